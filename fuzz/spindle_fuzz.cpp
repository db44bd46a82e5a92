// spindle on random frames, tracks and check boxes: nothing outside the frame
// is touched (the filter asks for no room around it), the record rules hold,
// and every fast resampler gives the reference's bytes.
#include "fuzz/filter_driver.h"
#include "spindle/spindle.h"

namespace {

// The reference and every fast variant on the same source and parameters.
void check_variants(const fuzz::FilterCall &c) {
    if (c.w <= 0 || c.h <= 0) return;
    const spindle_params p = spindle_derive(c.track.data(), c.check.data(), c.w, c.h, c.pitch, c.rows);
    fuzz::Frame src(c.pitch, c.rows, 0, 0), want(c.pitch, c.rows, 0, 0);
    src.fill(c.seed, c.in_range_pixels);
    want.fill(1, true);
    spindle_resample_ref(want.origin(), src.origin(), c.pitch, c.w, c.h, &p);
    const std::vector<PIXEL_YC> ref = fuzz::picture(want.origin(), c.pitch, p.cols, p.rows);
    for (const spindle::Impl &v : spindle::kernels()) {
        if (!cpu::has(v.isa)) continue;
        fuzz::Frame got(c.pitch, c.rows, 0, 0);
        got.fill(2, true);
        v.resample(got.origin(), src.origin(), c.pitch, c.w, c.h, &p);
        if (!fuzz::same(ref, fuzz::picture(got.origin(), c.pitch, p.cols, p.rows))) fuzz::broken(v.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in(data, size);
    const fuzz::FilterCall c = fuzz::read_call(in, *GetFilterTable(), 700);
    fuzz::check_empty_untouched(c, 0, 0);
    fuzz::Call call(c, 0, 0);
    call.run();
    check_variants(c);
    return 0;
}
