// Where there is no dialog, the pattern is edited on the controlling terminal.
// Like every path from the plug-in's entry points it allocates nothing: it
// works in fixed buffers, so that it has no failure to pass to the host.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "stillseq/stillseq.h"

namespace stillseq {

namespace {

void say(int fd, const char *text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t r = ::write(fd, text, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;
        text += r;
        left -= size_t(r);
    }
}

}  // namespace

bool edit_pattern_line(int in, int out) {
    say(out, "Numbered file names: %d = the number (as in printf)\nPattern [");
    say(out, name_pattern);
    say(out, "], Enter keeps it: ");
    char line[kConfigSize + 1];  // one byte over tells a line that is too long
    size_t len = 0;
    bool too_long = false;
    for (;;) {
        char c;
        const ssize_t r = ::read(in, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            say(out, "\n");
            return false;  // end of input before a whole line: nothing changes
        }
        if (c == '\n') break;
        if (len < sizeof line - 1)
            line[len++] = c;
        else
            too_long = true;
    }
    if (!too_long && len > 0 && line[len - 1] == '\r') --len;
    if (len == 0) return false;
    if (too_long || len > size_t(kConfigSize - 1)) {
        say(out, "Too long (at most 255 characters); the pattern stays as it was.\n");
        return false;
    }
    std::memcpy(name_pattern, line, len);
    name_pattern[len] = '\0';
    return true;
}

BOOL QP_CDECL config(HWND, HINSTANCE) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return TRUE;  // no controlling terminal: nothing to ask
    edit_pattern_line(tty, tty);
    ::close(tty);
    return TRUE;
}

}  // namespace stillseq
