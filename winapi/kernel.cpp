// Kernel services: time, strings, critical sections, the current directory,
// private profile files, and the reset between tests.
#include "winapi/internal.h"

#include <winapi_testing.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace winapi;

DWORD GetLastError(void) { return state().last_error; }
void SetLastError(DWORD code) { state().last_error = code; }

HMODULE GetModuleHandleA(LPCSTR name) {
    // Every module shares the one resource table, so any non-null handle does.
    static char self;
    // Only a null name yields a handle: the address of a function-local static, the same for the
    // whole run; any named module gives nullptr.
    return name ? nullptr : (HMODULE)&self;
}

// Time is simulated: the clock moves only through Sleep and through GetMessageA skipping ahead to
// a timer, and a reset sets it to 0.
DWORD GetTickCount(void) { return state().clock; }
void Sleep(DWORD ms) { state().clock += ms; }

// ---- Strings -----------------------------------------------------------------------

int lstrlenA(LPCSTR s) { return s ? (int)strlen(s) : 0; }

LPSTR lstrcpyA(LPSTR d, LPCSTR s) {
    if (!d || !s) return nullptr;
    return strcpy(d, s);
}

LPSTR lstrcpynA(LPSTR d, LPCSTR s, int size) {
    // A non-positive size leaves d untouched; otherwise at most size - 1 characters are copied and
    // d is terminated, so "hello" with size 3 gives "he".
    if (!d || !s || size <= 0) return d;
    int i = 0;
    for (; i < size - 1 && s[i]; ++i) d[i] = s[i];
    d[i] = 0;
    return d;
}

LPSTR lstrcatA(LPSTR d, LPCSTR s) {
    if (!d || !s) return nullptr;
    return strcat(d, s);
}

int lstrcmpA(LPCSTR a, LPCSTR b) {
    int r = strcmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : r > 0;
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
    int r = strcasecmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : r > 0;
}

// Each conversion is rebuilt as a small printf format and run through snprintf into a string,
// which is cut to 1023 characters; out must hold that much, as its size is never given.
int wsprintfA(LPSTR out, LPCSTR format, ...) {
    constexpr size_t kMax = 1024;
    std::string r;
    va_list ap;
    va_start(ap, format);
    for (const char *p = format; *p && r.size() < kMax; ++p) {
        if (*p != '%') {
            r.push_back(*p);
            continue;
        }
        std::string fmt(1, '%');
        // Flags, width and precision are copied into fmt as they stand, so "%-08.3d" builds
        // "%-08.3" before its letter is added.
        ++p;
        while (*p == '-' || *p == '0' || *p == '#') fmt.push_back(*p++);
        while (isdigit((unsigned char)*p)) fmt.push_back(*p++);
        if (*p == '.') {
            fmt.push_back(*p++);
            while (isdigit((unsigned char)*p)) fmt.push_back(*p++);
        }
        bool shrt = false;
        if (*p == 'l')
            ++p;  // long is 32-bit here, like int
        else if (*p == 'h') {
            shrt = true;
            ++p;
        }
        char buf[256];
        // %i becomes %d; only the six letters listed are appended, so '%' and unknown letters
        // never reach snprintf.
        char conv = *p == 'i' ? 'd' : *p;
        if (conv == 'd' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'c' || conv == 's') fmt.push_back(conv);
        switch (conv) {
        case 'd': {
            int v = va_arg(ap, int);
            if (shrt) v = (short)v;
            snprintf(buf, sizeof buf, fmt.c_str(), v);
            r.append(buf);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned v = va_arg(ap, unsigned);
            if (shrt) v = (unsigned short)v;
            snprintf(buf, sizeof buf, fmt.c_str(), v);
            r.append(buf);
            break;
        }
        case 'c':
            snprintf(buf, sizeof buf, fmt.c_str(), (char)va_arg(ap, int));
            r.append(buf);
            break;
        case 's': {
            const char *text = va_arg(ap, const char *);
            if (!text) text = "(null)";
            // Sized to the text plus 512 bytes, so a long string is not cut at the 256 bytes of
            // buf.
            std::vector<char> big(strlen(text) + 512);
            snprintf(big.data(), big.size(), fmt.c_str(), text);
            r.append(big.data());
            break;
        }
        case '%':
            r.push_back('%');
            break;
        // A format ending in a lone '%' reaches its terminator; stepping back lets the loop's ++p
        // land on it again and stop.
        case 0:
            --p;
            break;
        default:
            r.push_back(*p);
        }
    }
    va_end(ap);
    if (r.size() > kMax - 1) r.resize(kMax - 1);  // at most 1024 bytes with the terminator
    memcpy(out, r.c_str(), r.size() + 1);
    return (int)r.size();
}

char *_itoa(int value, char *buffer, int radix) {
    if (!buffer || radix < 2 || radix > 36) return buffer;
    char tmp[40];
    int n = 0;
    // Only base 10 gets a minus sign; other radixes show the 32-bit pattern, so -5 in base 16
    // gives "fffffffb".
    bool neg = radix == 10 && value < 0;
    unsigned v = neg ? 0u - (unsigned)value : (unsigned)value;
    // Digits come out least significant first into tmp and are copied back reversed; 32 binary
    // digits is the longest case.
    do {
        int d = (int)(v % (unsigned)radix);
        tmp[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
        v /= (unsigned)radix;
    } while (v);
    char *o = buffer;
    if (neg) *o++ = '-';
    while (n) *o++ = tmp[--n];
    *o = 0;
    return buffer;
}

// ---- Critical sections ------------------------------------------------------------------
// One thread: a section only counts its nesting, and checks its use.

static void *const kLive = (void *)&state;

// Misuse that would deadlock or corrupt memory on Windows stops the program here.
[[noreturn]] static void misuse(const char *what) {
    fprintf(stderr, "critical section: %s\n", what);
    abort();
}

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    // Zeroing clears RecursionCount; DebugInfo then holds the kLive sentinel, which marks the
    // section as initialised until it is deleted.
    memset(cs, 0, sizeof *cs);
    cs->DebugInfo = kLive;
    // LockCount starts at -1 for a free section and moves with RecursionCount, staying one below
    // it.
    cs->LockCount = -1;
    ++state().critical_sections;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    if (cs->DebugInfo != kLive) misuse("deleted without being initialised, or twice");
    cs->DebugInfo = nullptr;
    --state().critical_sections;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    if (cs->DebugInfo != kLive) misuse("entered without being initialised, or after deletion");
    ++cs->RecursionCount;
    ++cs->LockCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    // No other thread can hold the section, so trying always succeeds and needs a matching Leave.
    EnterCriticalSection(cs);
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    if (cs->DebugInfo != kLive || cs->RecursionCount <= 0) misuse("left without being entered");
    --cs->RecursionCount;
    --cs->LockCount;
}

int winapi_test_critical_sections(void) { return state().critical_sections; }

// ---- Current directory ---------------------------------------------------------------------

DWORD GetCurrentDirectoryA(DWORD size, LPSTR out) {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return 0;
    DWORD n = (DWORD)strlen(buf);
    // Null out or too small a buffer returns the size needed with the terminator: for "/tmp" a
    // size of 4 returns 5, while a size of 5 copies it and returns 4.
    if (!out || size <= n) return n + 1;
    memcpy(out, buf, n + 1);
    return n;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path) return FALSE;
    std::string p = path;
    // So "data\maps" reaches chdir as "data/maps"; the result is whether chdir succeeded.
    std::replace(p.begin(), p.end(), '\\', '/');
    return chdir(p.c_str()) == 0;
}

// ---- Private profile files ------------------------------------------------------------------
// The file is read and written whole on every call; lines keep their text,
// new lines are written with CRLF.

namespace {

std::string profile_path(LPCSTR file) {
    std::string p = file ? file : "win.ini";
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream f(path, std::ios::binary);
    // A missing file reads as no lines, so lookups fall back to their defaults and a write creates
    // it.
    if (!f) return lines;
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool write_lines(const std::string &path, const std::vector<std::string> &lines) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    for (const std::string &l : lines) f << l << "\r\n";
    return (bool)f;
}

// "[name]" lines open sections; returns the name, or false.
bool section_name(const std::string &line, std::string *name) {
    std::string t = trim(line);
    // Text after the closing bracket is ignored, so "[ Maps ] x" names Maps; a '[' line with no
    // ']' is neither header nor entry.
    if (t.size() < 2 || t[0] != '[') return false;
    size_t e = t.find(']');
    if (e == std::string::npos) return false;
    *name = trim(t.substr(1, e - 1));
    return true;
}

// "key=value" lines; comments (';') and other lines are not entries.
bool entry(const std::string &line, std::string *key, std::string *value) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
        *key = t;
        *value = "";
        return true;
    }
    *key = trim(t.substr(0, eq));
    *value = trim(t.substr(eq + 1));
    return true;
}

bool same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Copies text into out of `size` bytes, NUL-terminated; returns the characters copied.
DWORD copy_out(const std::string &text, LPSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    // Cut to size - 1 characters: "hello" into 3 bytes gives "he" and returns 2.
    DWORD n = std::min<DWORD>((DWORD)text.size(), size - 1);
    memcpy(out, text.data(), n);
    out[n] = 0;
    return n;
}

// A double-NUL-terminated list of names; when it does not fit, the last name
// is cut and the result is size - 2, as documented.
DWORD copy_list(const std::vector<std::string> &names, LPSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    if (size == 1) {
        out[0] = 0;
        return 0;
    }
    std::string all;
    // Each name keeps its own NUL: {"ab", "c"} gives "ab\0c\0", 5 bytes, and the list's closing
    // NUL follows.
    for (const std::string &n : names) all += n + '\0';
    // With size 6 that list fits, out[5] closes it, and 5 is returned.
    if (all.size() + 1 <= size) {
        memcpy(out, all.data(), all.size());
        out[all.size()] = 0;
        if (all.empty()) out[1 < size ? 1 : 0] = 0;
        return (DWORD)all.size();
    }
    // With size 4 only "ab" is kept, followed by two NULs, and 2 is returned.
    memcpy(out, all.data(), size - 2);
    out[size - 2] = 0;
    out[size - 1] = 0;
    return size - 2;
}

}  // namespace

// One pass serves three queries: a null section lists section names, a null key lists the
// section's keys, and otherwise the first matching key's value or the default is copied out.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size, LPCSTR file) {
    std::vector<std::string> lines = read_lines(profile_path(file));
    std::string cur;
    bool in = false;
    std::vector<std::string> names;
    for (const std::string &l : lines) {
        std::string name, k, v;
        // Membership is recomputed at each header, so a section name that appears twice is
        // searched in both places.
        if (section_name(l, &name)) {
            cur = name;
            in = section && same(name, section);
            if (!section) names.push_back(name);
            continue;
        }
        if (!in || !entry(l, &k, &v)) continue;
        if (!key) {
            names.push_back(k);
            continue;
        }
        if (same(k, key)) {
            // A value in a matching pair of quotes loses them: 'abc' gives abc.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return copy_out(v, out, size);
        }
    }
    if (!section || !key) return copy_list(names, out, size);
    std::string d = def ? def : "";
    while (!d.empty() && d.back() == ' ') d.pop_back();  // trailing blanks of the default go
    return copy_out(d, out, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
    char buf[256];
    const char *marker = "\x01";  // no value can hold it: tells "missing" from "empty"
    GetPrivateProfileStringA(section, key, marker, buf, sizeof buf, file);
    if (strcmp(buf, marker) == 0 || buf[0] == 0) return (UINT)def;
    // A leading signed integer, decimal or with a 0x, 0o or 0b prefix, as the
    // platform's string-to-integer conversion reads it; the rest is ignored.
    const char *p = buf;
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        // Without a prefix the base is 10, so "010" reads as 10.
        base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    unsigned v = 0;
    for (;; ++p) {
        int c = tolower((unsigned char)*p);
        // Letters map to 10..35 and anything else to 99, so reading stops at the first non-digit
        // of the base: "0b102" gives 2, and "-0x10" gives -16 as a UINT.
        unsigned d = isdigit(c) ? (unsigned)(c - '0') : (c >= 'a' && c <= 'z') ? (unsigned)(c - 'a' + 10) : 99;
        if (d >= base) break;
        v = v * base + d;
    }
    return neg ? 0u - v : v;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section) return file ? TRUE : FALSE;  // a flush request: nothing is cached
    std::string path = profile_path(file);
    std::vector<std::string> lines = read_lines(path);
    // The section's extent: its header line and the line after its last entry.
    int head = -1, end = (int)lines.size();
    // head ends as the first matching header's index, or -1; end as the next header after it, or
    // the line count, so trailing blank and comment lines belong to the section.
    for (int i = 0; i < (int)lines.size(); ++i) {
        std::string name;
        if (!section_name(lines[i], &name)) continue;
        if (head >= 0) {
            end = i;
            break;
        }
        if (same(name, section)) head = i;
    }
    if (!key) {  // delete the section
        // The header and everything up to the next header go, comments included; the file is
        // rewritten even when no such section exists.
        if (head >= 0) lines.erase(lines.begin() + head, lines.begin() + end);
        return write_lines(path, lines);
    }
    // last is the section's last entry, so a new key goes after it and before any trailing blank
    // or comment lines.
    int found = -1, last = head;
    for (int i = head + 1; head >= 0 && i < end; ++i) {
        std::string k, v;
        if (!entry(lines[i], &k, &v)) continue;
        last = i;
        if (same(k, key)) {
            found = i;
            break;
        }
    }
    std::string line(key);
    line.push_back('=');
    line.append(value ? value : "");
    if (!value) {
        if (found >= 0) lines.erase(lines.begin() + found);
    } else if (found >= 0) {
        lines[found] = line;
    } else if (head >= 0) {
        // Adding y=2 to a in "[a]", "x=1", "", "[b]" gives "[a]", "x=1", "y=2", "", "[b]".
        lines.insert(lines.begin() + last + 1, line);
    } else {
        std::string header(1, '[');
        header.append(section).push_back(']');
        lines.push_back(header);
        lines.push_back(line);
    }
    if (!value && head < 0) return TRUE;
    return write_lines(path, lines);
}

// ---- Reset --------------------------------------------------------------------------------

void winapi_test_reset(void) {
    // Returns the shared state to a fresh start: no windows, queued messages, timers, objects,
    // image lists, menus or dialog state, a clock of 0, a 1920 by 1080 screen, nothing focused or
    // captured, and the UTF-8 code page.
    State &s = state();
    s.windows.clear();
    s.queue.clear();
    s.timers.clear();
    s.objects.clear();
    free_image_lists();
    free_menus();
    free_dialog_state();
    forget_clicks();
    s.window_dcs = 0;
    s.critical_sections = 0;
    s.clock = 0;
    s.screen_w = 1920;
    s.screen_h = 1080;
    s.cursor_pos = POINT{0, 0};
    s.cursor = nullptr;
    s.capture = nullptr;
    s.focus = nullptr;
    s.active = nullptr;
    s.quit = false;
    s.quit_code = 0;
    s.last_error = 0;
    s.keys.clear();
    s.idle = nullptr;
    s.idle_context = nullptr;
    winapi_test_set_code_page(CP_UTF8);
}
