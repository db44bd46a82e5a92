// OutFile on Windows.

#include "stillseq/out_file.h"

namespace stillseq {

bool OutFile::create(const char *path) {
    // Share mode 0 lets no one else open the file while it is written, and CREATE_ALWAYS truncates
    // an existing file.
    handle_ = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle_ != INVALID_HANDLE_VALUE;
}

size_t OutFile::write(const void *data, size_t n) {
    const char *p = static_cast<const char *>(data);
    size_t done = 0;
    while (done < n) {
        // WriteFile takes a DWORD count, so each call gets at most 0x40000000 bytes: a 5 GiB frame
        // goes in five calls of 1 GiB.
        const DWORD chunk = n - done > 0x40000000 ? 0x40000000 : DWORD(n - done);
        DWORD written = 0;
        // A call that succeeds but writes nothing would loop forever, so it also ends the loop;
        // the caller compares the result with n.
        if (!WriteFile(handle_, p + done, chunk, &written, nullptr) || written == 0) break;
        done += written;
    }
    return done;
}

bool OutFile::close() {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    const bool ok = CloseHandle(handle_) != 0;
    // Resetting the handle makes the destructor's close return false rather than close it twice.
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
}

bool OutFile::remove(const char *path) { return DeleteFileA(path) != 0; }

}  // namespace stillseq
