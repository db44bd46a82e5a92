// OutFile on POSIX systems.

#include "stillseq/out_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace stillseq {

bool OutFile::create(const char *path) {
    // O_TRUNC empties a file that already has this name, so a shorter frame leaves no old bytes
    // behind; 0666 is narrowed by the process umask.
    fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

size_t OutFile::write(const void *data, size_t n) {
    const char *p = static_cast<const char *>(data);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::write(fd_, p + done, n - done);
        // A signal that interrupts the call before anything is written only retries it; a short
        // count loops to send the rest.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    return done;
}

bool OutFile::close() {
    // Resetting fd_ makes a second close, such as the destructor's, return false instead of
    // closing again.
    if (fd_ < 0) return false;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
}

bool OutFile::remove(const char *path) { return ::unlink(path) == 0; }

}  // namespace stillseq
