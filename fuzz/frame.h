// A frame as a host lends it to a filter: max_h rows of `pitch` pixels, the
// room the filter documents before and after them, and poisoned guard zones
// around all of it, so that AddressSanitizer stops at the first pixel read or
// written outside what the filter was given.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/input.h"
#include "sdk/filter.h"

namespace fuzz {

class Frame {
  public:
    static constexpr size_t kGuard = 64;  // pixels on either side

    Frame(int pitch, int rows, size_t before, size_t after)
        : size_(before + size_t(pitch) * size_t(rows) + after), before_(before), mem_(kGuard + size_ + kGuard) {
        ASAN_POISON_MEMORY_REGION(mem_.data(), kGuard * sizeof(PIXEL_YC));
        ASAN_POISON_MEMORY_REGION(mem_.data() + kGuard + size_, kGuard * sizeof(PIXEL_YC));
    }
    ~Frame() { ASAN_UNPOISON_MEMORY_REGION(mem_.data(), mem_.size() * sizeof(PIXEL_YC)); }
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    // Pixel (0, 0).
    PIXEL_YC *origin() { return mem_.data() + kGuard + before_; }
    // Everything the filter may touch: room and rows.
    PIXEL_YC *begin() { return mem_.data() + kGuard; }
    size_t size() const { return size_; }

    // Fills the frame from a seed: pixels of every kind, in range or not.
    void fill(uint32_t seed, bool in_range) {
        uint32_t x = seed * 2654435761u + 1;
        for (size_t i = 0; i < size_; ++i) {
            x = x * 1664525u + 1013904223u;
            PIXEL_YC &p = begin()[i];
            if (in_range) {
                p.y = int16_t((x >> 8) % 4096);
                p.cb = int16_t(int((x >> 4) % 4097) - 2048);
                p.cr = int16_t(int((x >> 12) % 4097) - 2048);
            } else {
                p.y = int16_t(x >> 16);
                p.cb = int16_t(x);
                p.cr = int16_t(x >> 8);
            }
        }
    }

  private:
    size_t size_, before_;
    std::vector<PIXEL_YC> mem_;
};

// The w x h picture of a frame, rows pitch apart, packed.
inline std::vector<PIXEL_YC> picture(const PIXEL_YC *f, int pitch, int w, int h) {
    std::vector<PIXEL_YC> out;
    if (w <= 0 || h <= 0) return out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), f + ptrdiff_t(y) * pitch, f + ptrdiff_t(y) * pitch + w);
    return out;
}

inline bool same(const std::vector<PIXEL_YC> &a, const std::vector<PIXEL_YC> &b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(PIXEL_YC)) == 0);
}

// The rules of func_proc on the frame record, which every filter keeps:
// returns 1, max_w and max_h as they were, the frame pointers as they were or
// exchanged, and no flag bit but bit 0 changed.
inline void check_record_rules(int result, const FILTER_PROC_INFO &before, const FILTER_PROC_INFO &after) {
    FUZZ_CHECK(result == 1);
    FUZZ_CHECK(after.max_w == before.max_w);
    FUZZ_CHECK(after.max_h == before.max_h);
    const bool kept = after.ycp_edit == before.ycp_edit && after.ycp_temp == before.ycp_temp;
    const bool exchanged = after.ycp_edit == before.ycp_temp && after.ycp_temp == before.ycp_edit;
    FUZZ_CHECK(kept || exchanged);
    FUZZ_CHECK((after.flag & ~1) == (before.flag & ~1));
}

}  // namespace fuzz
