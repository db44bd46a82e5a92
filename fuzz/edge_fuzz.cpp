// edge on random frames, tracks and check box. Frames whose pitch leaves the
// documented room get it (two rows and two pixels before, two rows after);
// narrower ones get none, and the filter must then keep to the picture. The
// record rules hold, every kernel gives the plain kernel's samples, and a
// frame without the room comes out as the same picture with the room would.
#include "edge/edge.h"
#include "fuzz/filter_driver.h"

namespace {

size_t room_before(int pitch) { return 2 * size_t(pitch) + 2; }
size_t room_after(int pitch) { return 2 * size_t(pitch); }

// The picture filtered by the plain kernel in a frame with the room.
std::vector<PIXEL_YC> expected(const std::vector<PIXEL_YC> &pic, int w, int h, const edge::Params &p) {
    const int pitch = w + 5;
    fuzz::Frame src(pitch, h, room_before(pitch), room_after(pitch)), dst(pitch, h, 0, 0);
    for (int y = 0; y < h; ++y) std::copy_n(&pic[size_t(y) * size_t(w)], w, src.origin() + ptrdiff_t(y) * pitch);
    edge::kernel_c(dst.origin(), src.origin(), pitch, w, h, &p);
    return fuzz::picture(dst.origin(), pitch, w, h);
}

// Every kernel of the build against the plain one, frames with the room.
void check_kernels(const fuzz::FilterCall &c, const edge::Params &p) {
    if (c.w <= 0 || c.h <= 0 || c.pitch < edge::room_pitch(c.w, p.range)) return;
    std::vector<PIXEL_YC> want;
    for (const edge::Impl &impl : edge::kernels()) {
        if (!cpu::has(impl.isa)) continue;
        fuzz::Frame src(c.pitch, c.rows, room_before(c.pitch), room_after(c.pitch)), dst(c.pitch, c.rows, 0, 0);
        src.fill(c.seed, c.in_range_pixels);
        impl.kernel(dst.origin(), src.origin(), c.pitch, c.w, c.h, &p);
        const std::vector<PIXEL_YC> got = fuzz::picture(dst.origin(), c.pitch, c.w, c.h);
        if (want.empty())
            want = got;
        else if (!fuzz::same(want, got))
            fuzz::broken(impl.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in(data, size);
    const fuzz::FilterCall c = fuzz::read_call(in, *GetFilterTable(), 2300);
    const edge::Params p = {c.track[0], c.track[1], c.track[2], c.track[3], c.check[0] != 0};
    const bool room = c.pitch >= edge::room_pitch(c.w, p.range);
    const size_t before = room ? room_before(c.pitch) : 0, after = room ? room_after(c.pitch) : 0;
    fuzz::check_empty_untouched(c, before, after);

    fuzz::Call call(c, before, after);
    const std::vector<PIXEL_YC> input = fuzz::picture(call.fpip.ycp_edit, c.pitch, c.w, c.h);
    call.run();
    if (c.w > 0 && c.h > 0 && p.lower < p.upper) FUZZ_CHECK(fuzz::same(call.result(), expected(input, c.w, c.h, p)));
    check_kernels(c, p);
    return 0;
}
