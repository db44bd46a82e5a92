// One call of a pixel filter's func_proc on frames that a fuzzer describes:
// geometry, frame contents, track and check-box values, in range and far out
// of it. The frames carry poisoned guard zones around the room the filter
// documents; the record rules are checked after the call.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/frame.h"
#include "fuzz/input.h"

extern "C" FILTER_DLL *GetFilterTable(void);

namespace fuzz {

struct FilterCall {
    int pitch = 0, rows = 0;  // max_w, max_h
    int w = 0, h = 0;
    std::vector<int> track, check;
    uint32_t seed = 0;
    bool in_range_pixels = true;
};

// Geometry: mostly small frames, now and then wide ones; pictures that fit the
// frame, and empty or negative sizes.
inline FilterCall read_call(Input &in, const FILTER_DLL &t, int wide_pitch) {
    FilterCall c;
    c.pitch = in.flag() && in.flag() ? in.range(1, wide_pitch) : in.range(1, 72);
    c.rows = in.range(1, 24);
    c.w = in.range(-3, c.pitch);
    c.h = in.range(-3, c.rows);
    c.seed = in.u32();
    c.in_range_pixels = in.byte() % 4 != 0;
    const int big = std::max(c.pitch, c.rows) * 2;
    for (int i = 0; i < t.track_n; ++i)
        c.track.push_back(t.track_s && t.track_e ? in.value(t.track_s[i], t.track_e[i]) : in.value(0, big));
    for (int i = 0; i < t.check_n; ++i) c.check.push_back(in.byte() % 16 == 0 ? int(in.u32()) : in.byte() & 1);
    return c;
}

// The two frames of one call and the record around them.
struct Call {
    std::unique_ptr<Frame> edit, temp;
    FILTER fp = {};
    FILTER_PROC_INFO fpip = {};
    std::vector<int> track, check;

    Call(const FilterCall &c, size_t before, size_t after) : track(c.track), check(c.check) {
        edit = std::make_unique<Frame>(c.pitch, c.rows, before, after);
        temp = std::make_unique<Frame>(c.pitch, c.rows, before, after);
        edit->fill(c.seed, c.in_range_pixels);
        temp->fill(c.seed ^ 0x5a5a5a5a, c.in_range_pixels);
        fp.track = track.data();
        fp.check = check.data();
        fpip.flag = 0x40;  // a host's own bit, which no filter may change
        fpip.ycp_edit = edit->origin();
        fpip.ycp_temp = temp->origin();
        fpip.w = c.w;
        fpip.h = c.h;
        fpip.max_w = c.pitch;
        fpip.max_h = c.rows;
    }

    // func_proc with the record rules checked; a picture that comes back with
    // a new size still fits the frame.
    void run() {
        const FILTER_PROC_INFO before = fpip;
        const int r = GetFilterTable()->func_proc(&fp, &fpip);
        check_record_rules(r, before, fpip);
        if (fpip.w != before.w || fpip.h != before.h) {
            FUZZ_CHECK(fpip.w >= 0 && fpip.w <= fpip.max_w);
            FUZZ_CHECK(fpip.h >= 0 && fpip.h <= fpip.max_h);
        }
    }

    // The result's picture.
    std::vector<PIXEL_YC> result() const { return picture(fpip.ycp_edit, fpip.max_w, fpip.w, fpip.h); }
};

// Both frames, room included.
inline std::vector<PIXEL_YC> everything(Call &c) {
    std::vector<PIXEL_YC> all(c.edit->begin(), c.edit->begin() + c.edit->size());
    all.insert(all.end(), c.temp->begin(), c.temp->begin() + c.temp->size());
    return all;
}

// An empty or negative size: the call returns 1 and touches no pixel.
inline void check_empty_untouched(const FilterCall &c, size_t before, size_t after) {
    if (c.w > 0 && c.h > 0) return;
    Call call(c, before, after);
    const std::vector<PIXEL_YC> was = everything(call);
    call.run();
    FUZZ_CHECK(same(was, everything(call)));
}

}  // namespace fuzz
