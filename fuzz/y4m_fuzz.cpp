// The y4m reader on any bytes: the file reader, the streaming reader (stdin)
// and the spooled one (stdin copied to a temporary file) agree on the header
// and on every frame, they fail on the same files, and what they read,
// written back in the same layout, reads back identical.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "host/error.h"
#include "host/formats.h"
#include "host/media.h"

static bool operator==(const PIXEL_YC &a, const PIXEL_YC &b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

namespace {

using qhost::Source;

// A file of this process's scratch directory.
std::string scratch(const char *name) {
    return fuzz::scratch_dir() + "/" + name;
}

void put(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) fuzz::broken("cannot write scratch file");
}

// Makes the file stdin, as a pipe would be read: the reader takes "-" for a
// stream and never seeks it.
void as_stdin(const std::string &path) {
    FILE *f = std::freopen(path.c_str(), "rb", stdin);
    if (!f) fuzz::broken("cannot reopen stdin");
}

struct Read {
    bool opened = false, failed = false;
    int w = 0, h = 0, num = 0, den = 0;
    qhost::Chroma chroma{};
    bool full = false;
    std::vector<std::vector<PIXEL_YC>> frames;
};

// Every frame of a source, in order, until the end or an error.
Read read_all(const std::string &path, bool need_count) {
    Read r;
    try {
        std::unique_ptr<Source> s = qhost::open_y4m_source(path, need_count);
        r.opened = true;
        r.w = s->w(), r.h = s->h(), r.num = s->rate().num, r.den = s->rate().den;
        r.chroma = s->chroma(), r.full = s->full_range();
        const int count = s->count();
        for (int i = 0;; ++i) {
            std::vector<PIXEL_YC> px(size_t(r.w) * size_t(r.h));
            if (!s->read(i, px.data(), r.w)) break;
            r.frames.push_back(std::move(px));
        }
        if (count >= 0) FUZZ_CHECK(size_t(count) == r.frames.size());
    } catch (const qhost::Error &) {
        r.failed = true;
    }
    return r;
}

bool same_header(const Read &a, const Read &b) {
    return a.w == b.w && a.h == b.h && a.num == b.num && a.den == b.den && a.chroma == b.chroma && a.full == b.full;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Pictures of more than 64K pixels are refused before any reader sees
    // them: the readers take them (up to the host's own limit), but one such
    // input costs more than thousands of small ones.
    const std::string head(reinterpret_cast<const char *>(data), std::min(size, size_t(200)));
    try {
        const qhost::Y4mHeader h = qhost::parse_y4m_header("x", head.substr(0, head.find('\n')));
        if (int64_t(h.w) * h.h > 65536) return 0;
    } catch (const qhost::Error &) {
    }
    const std::string in = scratch("in.y4m");
    put(in, data, size);

    const Read file = read_all(in, false);
    as_stdin(in);
    const Read stream = read_all("-", false);
    as_stdin(in);
    const Read spooled = read_all("-", true);

    // The file reader indexes every frame first: it fails on a truncated
    // frame that a stream meets only when it gets there.
    FUZZ_CHECK(file.opened == spooled.opened && file.failed == spooled.failed);
    if (file.opened) FUZZ_CHECK(stream.opened);
    if (!file.opened) FUZZ_CHECK(!stream.opened || stream.failed);
    if (file.opened) {
        FUZZ_CHECK(same_header(file, stream) && same_header(file, spooled));
        FUZZ_CHECK(file.frames == spooled.frames);
        if (!file.failed) FUZZ_CHECK(!stream.failed && file.frames == stream.frames);
        const size_t common = std::min(file.frames.size(), stream.frames.size());
        for (size_t i = 0; i < common; ++i) FUZZ_CHECK(file.frames[i] == stream.frames[i]);
    }
    if (!file.opened || file.failed || file.frames.empty()) return 0;

    // Written back in the same layout, read back: the same pixels.
    const std::string out = scratch("out.y4m");
    {
        qhost::SinkOptions opt;
        opt.path = out;
        opt.chroma = file.chroma;
        opt.rate = {file.num, file.den};
        opt.full_range = file.full;
        std::unique_ptr<qhost::Sink> sink = qhost::open_y4m_sink(opt);
        for (size_t i = 0; i < file.frames.size(); ++i)
            FUZZ_CHECK(sink->write(int(i), file.frames[i].data(), file.w, file.h, file.w));
        FUZZ_CHECK(sink->finish());
    }
    const Read back = read_all(out, false);
    FUZZ_CHECK(back.opened && !back.failed && same_header(file, back));
    FUZZ_CHECK(back.frames == file.frames);
    return 0;
}
