// The BMP reader and the numbered-sequence finder on any bytes: the layout
// that the reader reports lies inside the file, the pictures it converts
// are what the plain colour conversion makes, and every fast conversion
// (both ways) equals the plain one.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "host/color.h"
#include "host/error.h"
#include "host/formats.h"
#include "host/media.h"

namespace {

std::string scratch(const std::string &name) {
    return fuzz::scratch_dir() + "/" + name;
}

bool same(const PIXEL_YC *a, const PIXEL_YC *b, size_t n) { return std::memcmp(a, b, n * sizeof(PIXEL_YC)) == 0; }

// Every fast conversion of the build that this CPU runs, both ways, against
// the plain one, on the bytes as BGR and as working pixels.
void check_conversions(const std::vector<uint8_t> &bytes) {
    const int w = int(bytes.size() / 6);
    if (w == 0) return;
    // One element more than the row on each side of the comparison: a
    // conversion that writes past the row changes it.
    const PIXEL_YC mark = {0x1234, 0x1234, 0x1234};
    std::vector<PIXEL_YC> want(size_t(w) + 1, mark), got(size_t(w) + 1);
    std::vector<uint8_t> bgr_want(size_t(w) * 3 + 1, 0xA5), bgr_got(size_t(w) * 3 + 1);
    PIXEL_YC yc[1024];
    std::memcpy(yc, bytes.data(), size_t(w) * sizeof(PIXEL_YC));
    qhost::bgr_to_yc_ref(want.data(), bytes.data(), w);
    qhost::yc_to_bgr_ref(bgr_want.data(), yc, w);
    std::vector<qhost::BgrKernels> fast = {{"chosen", qhost::bgr_to_yc, qhost::yc_to_bgr, cpu::Isa::kPlain}};
    for (const qhost::BgrKernels &k : qhost::bgr_kernel_table())
        if (cpu::has(k.isa)) fast.push_back(k);
    for (const qhost::BgrKernels &f : fast) {
        got.assign(got.size(), mark);
        f.in(got.data(), bytes.data(), w);
        if (!same(want.data(), got.data(), size_t(w) + 1)) fuzz::broken(f.name);
        bgr_got.assign(bgr_got.size(), 0xA5);
        f.out(bgr_got.data(), yc, w);
        if (bgr_got != bgr_want) fuzz::broken(f.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in(data, size);
    const int frames = in.range(0, 3);  // files of a numbered sequence
    const std::string pattern = in.flag() ? "seq_%d.bmp" : in.flag() ? "seq_%03d.bmp" : "seq_%%_%1d.bmp";
    const std::string rest = in.rest();
    const std::vector<uint8_t> file(rest.begin(), rest.end());

    if (file.size() <= 6 * 1024) check_conversions(file);

    qhost::BmpLayout b;
    try {
        b = qhost::parse_bmp("x.bmp", file);
    } catch (const qhost::Error &) {
        return 0;
    }
    // Inside the file: every row's pixels, the last one perhaps unpadded.
    FUZZ_CHECK(b.w > 0 && b.h > 0);
    FUZZ_CHECK(b.row >= size_t(b.w) * 3);
    FUZZ_CHECK(b.offset <= file.size());
    FUZZ_CHECK(b.offset + b.row * size_t(b.h - 1) + size_t(b.w) * 3 <= file.size());
    if (int64_t(b.w) * b.h > 65536) return 0;

    // The picture, row by row, is the plain conversion of the rows the layout names.
    const qhost::Picture pic = qhost::decode_bmp("x.bmp", file);
    FUZZ_CHECK(pic.w == b.w && pic.h == b.h && pic.px.size() == size_t(b.w) * size_t(b.h));
    std::vector<PIXEL_YC> row(size_t(b.w));
    for (int y = 0; y < b.h; ++y) {
        const size_t file_row = size_t(b.bottom_up ? b.h - 1 - y : y);
        qhost::bgr_to_yc_ref(row.data(), &file[b.offset + file_row * b.row], b.w);
        FUZZ_CHECK(same(row.data(), &pic.px[size_t(y) * size_t(b.w)], row.size()));
    }

    // A numbered sequence of this file: the finder reads every file of it.
    if (frames == 0) return 0;
    FUZZ_CHECK(qhost::is_sequence_pattern(pattern));
    const std::string base = scratch(pattern);
    std::vector<std::string> names;
    for (int i = 1; i <= frames; ++i) {  // starting at 1: the finder looks for 0 to 4
        char name[4096];
        std::snprintf(name, sizeof name, base.c_str(), i);
        FILE *f = std::fopen(name, "wb");
        if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0)
            fuzz::broken("cannot write scratch file");
        names.push_back(name);
    }
    try {
        std::unique_ptr<qhost::Source> s = qhost::open_bmp_source(base, true, qhost::Rate{});
        FUZZ_CHECK(s->count() == frames && s->w() == b.w && s->h() == b.h);
        std::vector<PIXEL_YC> px(size_t(b.w) * size_t(b.h));
        for (int i = 0; i < frames; ++i) {
            FUZZ_CHECK(s->read(i, px.data(), b.w));
            FUZZ_CHECK(same(px.data(), pic.px.data(), px.size()));
        }
        FUZZ_CHECK(!s->read(frames, px.data(), b.w));
    } catch (const qhost::Error &) {
        fuzz::broken("a sequence of good files was refused");
    }
    for (const std::string &n : names) std::remove(n.c_str());
    return 0;
}
