#include "host/files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "host/ansi_path.h"
#include "host/error.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qhost {

namespace {

// Larger pictures are refused as a size overflow rather than tried.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxArea = 8192LL * 4608;

#if defined(_WIN32)
void binary_mode(FILE *f) { _setmode(_fileno(f), _O_BINARY); }
#else
void binary_mode(FILE *) {}
#endif

// Frames go to a pipe whole: with the system's 64 KB a full HD frame takes
// some fifty turns of writer and reader, and on two cores beside the host's
// own threads those turns cost more than the frame's conversion. A larger
// pipe is advice; where the system refuses it, the small one serves.
void large_pipe(FILE *f) {
#if defined(F_SETPIPE_SZ)
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISFIFO(st.st_mode)) (void)fcntl(fileno(f), F_SETPIPE_SZ, 1 << 20);
#else
    (void)f;
#endif
}

}  // namespace

void check_size(const std::string &name, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) fail(kBadInput, name, "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is empty");
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxArea)
        fail(kBadInput, name, "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is too large");
}

std::string os_error() { return std::strerror(errno); }

#if defined(_WIN32)
int64_t tell64(FILE *f) { return _ftelli64(f); }
int seek64(FILE *f, int64_t pos, int whence) { return _fseeki64(f, pos, whence); }
#else
int64_t tell64(FILE *f) { return ftello(f); }
int seek64(FILE *f, int64_t pos, int whence) { return fseeko(f, off_t(pos), whence); }
#endif

bool file_exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IFDIR);
}

// ---------------------------------------------------------------------------

InFile::InFile(const std::string &path) : name_(path == "-" ? "<stdin>" : path) {
    if (path == "-") {
        f_ = stdin;
        binary_mode(f_);
    } else {
        f_ = std::fopen(path.c_str(), "rb");
        if (!f_) fail(kBadInput, path, "cannot open: " + os_error());
        seekable_ = seek64(f_, 0, SEEK_END) == 0;
        if (seekable_) size_ = tell64(f_), seek64(f_, 0, SEEK_SET);
    }
}

InFile::~InFile() {
    if (f_ && f_ != stdin) std::fclose(f_);
}

void InFile::spool() {
    FILE *tmp = std::tmpfile();
    if (!tmp) fail(kFailed, name_, "cannot make a temporary file: " + os_error());
    std::vector<char> buf(1 << 20);
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), f_)) > 0;)
        if (std::fwrite(buf.data(), 1, n, tmp) != n) fail(kFailed, name_, "cannot spool: " + os_error());
    if (std::ferror(f_)) fail(kBadInput, name_, "read error: " + os_error());
    if (f_ != stdin) std::fclose(f_);
    f_ = tmp;
    seekable_ = true;
    size_ = tell64(f_);
    seek64(f_, 0, SEEK_SET);
}

size_t InFile::read(void *p, size_t n) {
    const size_t got = std::fread(p, 1, n, f_);
    if (got < n && std::ferror(f_)) fail(kBadInput, name_, "read error: " + os_error());
    return got;
}

bool InFile::line(std::string &out, size_t max, const char *what) {
    out.clear();
    for (;;) {
        const int c = std::getc(f_);
        if (c == EOF) {
            if (std::ferror(f_)) fail(kBadInput, name_, "read error: " + os_error());
            if (out.empty()) return false;
            fail(kBadInput, name_, std::string(what) + " ends without a newline");
        }
        if (c == '\n') return true;
        if (out.size() == max) fail(kBadInput, name_, std::string(what) + " is longer than " + std::to_string(max) + " bytes");
        out += char(c);
    }
}

// ---------------------------------------------------------------------------

namespace {
// Set by the first write to stdout that met a reader gone away (EPIPE). The
// stream keeps its error flag, so every later write and flush fails too, on
// whichever thread; they answer the same instead of reading an errno that
// belongs to another write.
std::atomic<bool> stdout_gone{false};
}  // namespace

bool stdout_write(const void *p, size_t n) {
    static const bool ready = (binary_mode(stdout), large_pipe(stdout), true);
    (void)ready;
    if (stdout_gone) return false;
    if (n == 0 || std::fwrite(p, 1, n, stdout) == n) return true;
    if (errno == EPIPE) return !(stdout_gone = true);
    fail(kFailed, "<stdout>", "write failed: " + os_error());
}

bool stdout_flush() {
    if (stdout_gone) return false;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    if (errno == EPIPE) return !(stdout_gone = true);
    fail(kFailed, "<stdout>", "write failed: " + os_error());
}

bool same_file(const std::string &a, const std::string &b) {
    if (a.empty() || b.empty() || a == "-" || b == "-") return false;
#if defined(_WIN32)
    char fa[MAX_PATH], fb[MAX_PATH];
    if (!file_exists(a) || !file_exists(b) || !_fullpath(fa, a.c_str(), sizeof fa) || !_fullpath(fb, b.c_str(), sizeof fb))
        return false;
    return _stricmp(fa, fb) == 0;
#else
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

std::string folder_of(const std::string &path) {
    const size_t slash = find_last_ansi(path, "/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool folder_exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR);
}

namespace {

// A new file that did not exist before, opened for writing.
FILE *create_new(const std::string &path) {
#if defined(_WIN32)
    const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? nullptr : fdopen(fd, "wb");
#endif
}

bool rename_over(const std::string &from, const std::string &to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

int process_id() {
#if defined(_WIN32)
    return int(GetCurrentProcessId());
#else
    return int(getpid());
#endif
}

}  // namespace

OutFile::OutFile(const std::string &path) : name_(path == "-" ? "<stdout>" : path) {
    if (path == "-") {
        to_stdout_ = true;
        return;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR)) fail(kBadInput, path, "cannot create: it is a folder");
    // A hidden name beside the target, so that the rename stays on one file system.
    const std::string folder = folder_of(path);
    const std::string base = file_name_of(path);
    const std::string dir = path.substr(0, path.size() - base.size());
    for (int attempt = 0; attempt < 100 && !f_; ++attempt) {
        temp_ = dir + "." + base + "." + std::to_string(process_id()) + "-" + std::to_string(attempt) + ".part";
        f_ = create_new(temp_);
        if (!f_ && errno != EEXIST) break;
    }
    if (!f_) {
        const std::string why = os_error();
        fail(kBadInput, path, "cannot create: " + (folder_exists(folder) ? why : "folder " + folder + " does not exist"));
    }
}

OutFile::~OutFile() {
    // Only after an error elsewhere: that error is the one to report, and
    // the file of the target's name is left as it was.
    if (f_) {
        std::fclose(f_);
        std::remove(temp_.c_str());
    }
}

bool OutFile::write(const void *p, size_t n) {
    if (to_stdout_) return stdout_write(p, n);
    if (!f_) fail(kFailed, name_, "written after it was closed");
    if (std::fwrite(p, 1, n, f_) == n) return true;
    fail(kFailed, name_, "write failed: " + os_error());
}

bool OutFile::close() {
    if (to_stdout_) return stdout_flush();
    if (!f_) return true;
    FILE *f = f_;
    f_ = nullptr;
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const int flush_errno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!flushed || !closed) {
        const std::string why = std::strerror(flushed ? errno : flush_errno);
        std::remove(temp_.c_str());
        fail(kFailed, name_, "write failed: " + why);
    }
    if (!rename_over(temp_, name_)) {
        const std::string why = os_error();
        std::remove(temp_.c_str());
        fail(kFailed, name_, "cannot replace it: " + why);
    }
    return true;
}

}  // namespace qhost
