// The file that one frame is written to: CreateFileA / WriteFile / CloseHandle
// / DeleteFileA on Windows, open / write / close / unlink elsewhere.
#pragma once

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace stillseq {

class OutFile {
  public:
    OutFile() = default;
    OutFile(const OutFile &) = delete;
    OutFile &operator=(const OutFile &) = delete;
    ~OutFile() { close(); }

    // Creates path for writing, replacing a file of that name. False on failure.
    bool create(const char *path);
    // Writes n bytes; returns how many were written (n unless an error stopped it).
    size_t write(const void *data, size_t n);
    // Closes the file; false when it was not open or closing reported an error.
    bool close();
    // Deletes the closed file at path; false when it could not.
    static bool remove(const char *path);

  private:
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

}  // namespace stillseq
