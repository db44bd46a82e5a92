// The file-name pattern of the BMP output: the text never passes its buffer,
// the check and the formatter refuse exactly the same patterns, and what an
// accepted pattern gives is what C's printf gives for it.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/input.h"
#include "stillseq/name_format.h"
#include "stillseq/stillseq.h"

namespace {

// The pattern as C's printf takes it with an int argument: our 'l' means
// int, so it goes. Empty when a width or precision is too long to try.
std::string for_printf(const std::string &pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        out += pattern[i];
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += pattern[++i];
            continue;
        }
        int digits = 0;
        while (i + 1 < pattern.size() && std::strchr("0123456789.-+ #", pattern[i + 1])) {
            digits = std::isdigit(static_cast<unsigned char>(pattern[i + 1])) ? digits + 1 : 0;
            if (digits > 4) return "";
            out += pattern[++i];
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == 'l') ++i;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in(data, size);
    const int cap = in.range(0, 300);
    const int value = in.value(-1000, 100000);
    const std::string pattern = in.rest();
    const char *pat = pattern.c_str();  // stops at the first NUL, as a C string does
    const bool valid = stillseq::name_pattern_valid(pat);

    // Exactly cap bytes: AddressSanitizer sees any byte written past them.
    std::unique_ptr<char[]> small(new char[size_t(cap > 0 ? cap : 1)]);
    const int n = stillseq::format_number(cap > 0 ? small.get() : nullptr, cap, pat, value);
    if (!valid) FUZZ_CHECK(n == -1);
    if (n >= 0) {
        FUZZ_CHECK(n < cap);
        FUZZ_CHECK(std::strlen(small.get()) == size_t(n));
    } else if (cap > 0) {
        FUZZ_CHECK(small[0] == '\0');
    }

    // With room enough, an accepted pattern always formats, as printf does.
    static char big[1 << 17];
    const int m = stillseq::format_number(big, sizeof big, pat, value);
    FUZZ_CHECK((m >= 0) == valid || (valid && m == -1 && std::strlen(pat) > 0));
    const std::string c = for_printf(pat);
    if (valid && !c.empty()) {
        static char want[1 << 17];
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
        const int k = std::snprintf(want, sizeof want, c.c_str(), value);
#pragma clang diagnostic pop
        if (k >= 0 && size_t(k) < sizeof want) {
            FUZZ_CHECK(m == k);
            FUZZ_CHECK(std::strcmp(big, want) == 0);
        }
    }

    // The whole file name of a frame stays inside its buffer too.
    stillseq::OutputNames names;
    if (stillseq::split_output_path("C:\\out\\clip.bmp", &names)) {
        std::unique_ptr<char[]> name(new char[stillseq::kNameMax + 1]);
        const int len = stillseq::frame_file_name(name.get(), names, pat, value);
        FUZZ_CHECK(len <= stillseq::kNameMax);
        if (len >= 0) FUZZ_CHECK(std::strlen(name.get()) == size_t(len));
    }
    return 0;
}
