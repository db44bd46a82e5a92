/*
 * Keeps one loaded shared library, whose handle is owned by a Module, freed on close, destruction
 * or reassignment, and passed on by move. `open` loads the library and on failure records the
 * system's error text. `symbol` and the two table getters look up exports only while a library is
 * loaded, returning null otherwise.
 */
#include "host/module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host/ansi_path.h"
#include "host/foreign_call.h"

namespace qhost {

// The self-check keeps a self-move from closing the handle it would take; nulling other's handle
// stops its destructor freeing it.
Module &Module::operator=(Module &&other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Module::~Module() { close(); }

void Module::close() {
    if (!handle_) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    // Clearing the handle makes a second close a no-op.
    handle_ = nullptr;
}

bool Module::open(const std::string &path) {
    // Any earlier library is released first, so a failed open leaves the module empty.
    close();
#if defined(_WIN32)
    // A bare name would be looked for beside the program first; a plug-in is
    // always named by its file.
    const std::string file = find_first_ansi(path, "/\\:") == std::string::npos ? ".\\" + path : path;
    handle_ = reinterpret_cast<void *>(LoadLibraryA(file.c_str()));
    if (!handle_) {
        const DWORD code = GetLastError();
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                       sizeof text, nullptr);
        error_ = text;
        // Trims the message's trailing newline and full stop, so "text.\r\n" becomes "text (error
        // N)".
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == '\r' || error_.back() == '.'))
            error_.pop_back();
        error_ += " (error " + std::to_string(code) + ")";
    }
#else
    // A name without a slash would be looked up on the library path; a plug-in
    // is always named by its file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved symbols fail here rather than at first call.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = dlerror();
#endif
    return handle_ != nullptr;
}

void *Module::symbol(const char *name) const {
    if (!handle_) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

FILTER_DLL *Module::filter_table() const {
    auto get = reinterpret_cast<GET_FILTER_TABLE_FUNC>(symbol("GetFilterTable"));
    // A missing export yields null, as an unloaded module does.
    return get ? foreign_call("GetFilterTable", get) : nullptr;
}

OUTPUT_DLL *Module::output_table() const {
    auto get = reinterpret_cast<GET_OUTPUT_PLUGIN_TABLE_FUNC>(symbol("GetOutputPluginTable"));
    return get ? foreign_call("GetOutputPluginTable", get) : nullptr;
}

}  // namespace qhost
