// Reads a fuzzer's bytes as a sequence of choices. Past the end every choice
// is 0, so a short input is a valid one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace fuzz {

class Input {
  public:
    Input(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}

    size_t left() const { return size_t(end_ - p_); }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    bool flag() { return byte() & 1; }
    // lo .. hi inclusive (hi - lo below 2^32).
    int range(int lo, int hi) {
        const uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
        const uint64_t raw = span <= 256 ? byte() : span <= 65536 ? (byte() | byte() << 8) : u32();
        return int(lo + int64_t(raw % span));
    }
    // A value the host would pass (lo .. hi), or now and then any 32-bit value,
    // or one of the values that break careless arithmetic.
    int value(int lo, int hi) {
        static const int edges[] = {0, -1, 1, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 65535, 65536, -65536};
        switch (byte() % 8) {
        case 0: return int(u32());
        case 1: return edges[byte() % (sizeof edges / sizeof edges[0])];
        default: return range(lo, hi);
        }
    }
    // The rest of the bytes.
    std::string rest() {
        std::string s(reinterpret_cast<const char *>(p_), left());
        p_ = end_;
        return s;
    }

  private:
    const uint8_t *p_, *end_;
};

// A finding: prints what broke and stops the run, so libFuzzer keeps the input.
[[noreturn]] inline void broken(const char *what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}
#define FUZZ_CHECK(cond)                                                  \
    do {                                                                  \
        if (!(cond)) ::fuzz::broken(__FILE__ ": " #cond);                 \
    } while (0)

}  // namespace fuzz
