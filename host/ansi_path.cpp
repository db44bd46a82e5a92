#include "host/ansi_path.h"

#include <cstring>

#include <windows.h>

namespace qhost {

namespace {

// Calls found(offset) for each character of text that is one of chars, in
// order, until it returns true.
template <class Found>
void each_of(const std::string &text, const char *chars, Found found) {
    const char *const begin = text.c_str(), *const end = begin + text.size();
    for (const char *p = begin; p < end; p = *p ? CharNextA(p) : p + 1)
        if (*p && std::strchr(chars, *p) && found(size_t(p - begin))) return;
}

}  // namespace

size_t find_first_ansi(const std::string &text, const char *chars, size_t from) {
    size_t at = std::string::npos;
    each_of(text, chars, [&](size_t i) { return i >= from && (at = i, true); });
    return at;
}

size_t find_last_ansi(const std::string &text, const char *chars) {
    size_t at = std::string::npos;
    each_of(text, chars, [&](size_t i) { return at = i, false; });
    return at;
}

std::string file_name_of(const std::string &path) {
    const size_t slash = find_last_ansi(path, "/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qhost
