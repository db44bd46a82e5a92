#include "run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "host/color.h"
#include "host/error.h"
#include "host/files.h"
#include "host/foreign_call.h"
#include "host/worker.h"

namespace qhost {

volatile std::sig_atomic_t g_stop = 0;

namespace {

extern "C" void on_interrupt(int sig) {
    g_stop = 1;
    std::signal(sig, SIG_DFL);  // a second Ctrl-C ends the program at once
}

}  // namespace

void install_signal_handlers() {
    // Ctrl-C, kill and a closed terminal all end the run after the current
    // frame, so that every frame written is whole.
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
#if defined(SIGHUP)
    std::signal(SIGHUP, on_interrupt);
#endif
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe shows as a failed write instead
#endif
}

// ---------------------------------------------------------------------------

int terminal_columns() {
#if defined(_WIN32)
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    struct winsize ws;
    if (ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
#endif
    const char *env = std::getenv("COLUMNS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 80;
}

Progress::Progress(bool enabled) : on_(enabled) {
    if (on_) columns_ = terminal_columns();
}

void Progress::update(int frame, int total) {
    if (!on_ || frame == last_) return;
    last_ = frame;
    // One line that never reaches the last column, so the terminal never
    // wraps it: the counter, and a bar in what room is left.
    char counter[32];
    if (total > 0) std::snprintf(counter, sizeof counter, "%d/%d", frame, total);
    else std::snprintf(counter, sizeof counter, "frame %d", frame);
    const int room = columns_ - 1 - int(std::strlen(counter));
    std::string line = "\r";
    if (total > 0 && room >= 3 + 10) {
        const int bar = std::min(room - 3, 60);
        const int filled = int(int64_t(std::min(frame, total)) * bar / total);
        line += '[' + std::string(size_t(filled), '#') + std::string(size_t(bar - filled), '.') + "] ";
    }
    if (int(std::strlen(counter)) < columns_) line += counter;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void Progress::done() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

// ---------------------------------------------------------------------------

Pipeline::Pipeline(std::unique_ptr<Source> source, std::vector<std::unique_ptr<Filter>> chain, int max_frames)
    : source_(std::move(source)), chain_(std::move(chain)) {
    frames_ = std::make_unique<Frames>(source_->w(), source_->h());
    count_ = source_->count();
    if (max_frames >= 0 && (count_ < 0 || count_ > max_frames)) count_ = max_frames;
}

bool Pipeline::produce(int i) {
    if (!read(i, frames_->edit())) return false;
    filter(i);
    return true;
}

bool Pipeline::read(int i, PIXEL_YC *dst) {
    if (count_ >= 0 && i >= count_) return false;
    return source_->read(i, dst, frames_->max_w());
}

void Pipeline::filter(int i) {
    frames_->set_size(source_->w(), source_->h());
    for (auto &f : chain_) {
        const std::string wrong = frames_->call(f->record());
        if (!wrong.empty()) fail(kFailed, f->path(), wrong + " (frame " + std::to_string(i) + ")");
    }
}

int run_to_sinks(Pipeline &p, std::vector<std::unique_ptr<Sink>> &sinks, Progress &progress, bool *closed) {
    // Frame i is filtered here while frame i + 1 is read into the reader's
    // spare and frame i - 1 written from the writer's.
    constexpr int kReading = 0, kWriting = 1;
    Frames &f = p.frames();
    f.add_spares(1);  // the reader's; the writer's is made while the first frame is read
    bool have_next = false, gone = false;
    // Declared after the flags they set, so that they end (waiting for their
    // jobs) before the flags go, also when a frame throws.
    Worker reader, writer;
    const auto read_ahead = [&](int i) {
        reader.start([&p, &have_next, i, dst = f.spare(kReading)] { have_next = p.read(i, dst); });
    };
    int i = 0;
    *closed = false;
    read_ahead(0);
    f.add_spares(1);
    for (; !g_stop; ++i) {
        reader.wait();
        if (!have_next) break;
        f.take_spare(kReading);
        read_ahead(i + 1);
        p.filter(i);
        writer.wait();
        if (gone) break;
        if (i > 0) progress.update(i, p.count());
        f.take_spare(kWriting);
        // Every sink gets the frame, so that a file beside a pipe whose
        // reader went away ends on a whole frame.
        writer.start([&sinks, &gone, i, w = f.w(), h = f.h(), pitch = f.max_w(), src = f.spare(kWriting)] {
            for (auto &s : sinks)
                if (!s->write(i, src, w, h, pitch)) gone = true;
        });
    }
    writer.wait();
    try {
        reader.wait();  // a frame read ahead after Ctrl-C or a closed pipe: not needed, nor its errors
    } catch (const Error &) {
    }
    *closed = gone;
    if (i > 0 && !gone) progress.update(i, p.count());
    // An input without frames is refused, and an interrupted run that wrote
    // none leaves every output as it was.
    if (i == 0 && !g_stop && !*closed) fail(kBadInput, p.source().name(), "has no frames");
    if (i == 0) return i;
    for (auto &s : sinks)
        if (!s->finish()) *closed = true;
    return i;
}

// ---------------------------------------------------------------------------
// Export

size_t dib_bytes(int w, int h) { return size_t(h) * ((size_t(w) * 3 + 3) & ~size_t(3)); }

void to_dib(uint8_t *dib, const PIXEL_YC *src, int w, int h, int pitch) {
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y) {
        uint8_t *o = dib + size_t(h - 1 - y) * row;
        yc_to_bgr(o, src + ptrdiff_t(y) * pitch, w);
        std::memset(o + size_t(w) * 3, 0, row - size_t(w) * 3);
    }
}

namespace {

// The export in progress. The job's callbacks carry no context, so they find
// it here; there is one export at a time.
struct Export {
    Pipeline *p = nullptr;
    OutputPlugin *out = nullptr;
    std::vector<std::unique_ptr<Sink>> *sinks = nullptr;
    Progress *progress = nullptr;
    int w = 0, h = 0, count = 0;
    int current = -1;  // the frame whose picture is in dib
    int fetched = 0;
    std::vector<uint8_t> dib;
    std::exception_ptr error;
    std::vector<bool> reader_gone;  // per sink: its reader went away
};
Export *g_export = nullptr;

void make_frame(Export &e, int frame) {
    if (frame < 0 || frame >= e.count)
        fail(kFailed, e.out->path(), "asked for frame " + std::to_string(frame) + " of " + std::to_string(e.count));
    if (frame != e.current) {
        e.current = -1;
        if (!e.p->produce(frame)) fail(kBadInput, e.p->source().name(), "frame " + std::to_string(frame) + " is missing");
        const Frames &f = e.p->frames();
        if (f.w() != e.w || f.h() != e.h)
            fail(kFailed, "", "frame " + std::to_string(frame) + " came out " + std::to_string(f.w()) + "x" +
                                  std::to_string(f.h()) + ", the export is " + std::to_string(e.w) + "x" +
                                  std::to_string(e.h));
        to_dib(e.dib.data(), f.edit(), e.w, e.h, f.max_w());
        e.current = frame;
    }
}

// Called by the output plug-in (OUTPUT_JOB func_get_frame): the picture of a
// frame, valid until the next call into the job.
void *QP_CDECL job_get_frame(int frame) {
    Export &e = *g_export;
    try {
        make_frame(e, frame);
        const Frames &f = e.p->frames();
        for (size_t k = 0; k < e.sinks->size(); ++k)
            if (!e.reader_gone[k] && !(*e.sinks)[k]->write(frame, f.edit(), f.w(), f.h(), f.max_w()))
                e.reader_gone[k] = true;
        ++e.fetched;
    } catch (...) {
        // Nothing may unwind through the plug-in. It gets a black picture,
        // is asked to stop before the next frame, and the run fails.
        if (!e.error) e.error = std::current_exception();
        std::memset(e.dib.data(), 0, e.dib.size());
        e.current = -1;
    }
    return e.dib.data();
}

// Called by the output plug-in before every frame.
BOOL QP_CDECL job_stop_requested(void) { return g_stop || g_export->error ? TRUE : FALSE; }

// Called by the output plug-in with the frame about to be written.
BOOL QP_CDECL job_report_progress(int frame, int total) {
    g_export->progress->update(frame + 1, total);
    return TRUE;
}

// Called by the output plug-in once per frame, after fetching it.
BOOL QP_CDECL job_notify_frame(void) { return TRUE; }

}  // namespace

void check_export_path(const std::string &path) {
    if (path.size() > 259) fail(kBadInput, path, "is longer than 259 characters");
    const std::string folder = folder_of(path);
    if (!folder_exists(folder)) fail(kBadInput, path, "folder " + folder + " does not exist");
}

ExportResult run_export(Pipeline &p, OutputPlugin &out, const std::string &path,
                        std::vector<std::unique_ptr<Sink>> &sinks, Progress &progress) {
    check_export_path(path);
    if (p.count() < 0) fail(kFailed, p.source().name(), "frame count is unknown");
    if (p.count() == 0) fail(kBadInput, p.source().name(), "has no frames");

    Export e;
    e.p = &p;
    e.out = &out;
    e.sinks = &sinks;
    e.reader_gone.assign(sinks.size(), false);
    e.progress = &progress;
    e.count = p.count();
    // The first frame gives the size of the export.
    if (!p.produce(0)) fail(kBadInput, p.source().name(), "has no frames");
    e.w = p.frames().w();
    e.h = p.frames().h();
    e.dib.resize(dib_bytes(e.w, e.h));
    to_dib(e.dib.data(), p.frames().edit(), e.w, e.h, p.frames().max_w());
    e.current = 0;

    OUTPUT_JOB job{};
    job.w = e.w;
    job.h = e.h;
    job.frame_count = e.count;
    job.frame_bytes = int(dib_bytes(e.w, e.h));
    job.output_path = path.c_str();
    job.func_get_frame = job_get_frame;
    job.func_stop_requested = job_stop_requested;
    job.func_report_progress = job_report_progress;
    job.func_notify_frame = job_notify_frame;

    g_export = &e;
    const BOOL ok = foreign_call("func_output", out.table().func_output, &job);
    g_export = nullptr;
    if (e.error) std::rethrow_exception(e.error);
    // The other outputs take their names only when the export went well, or
    // was interrupted (they then hold the frames done).
    if ((ok || g_stop) && e.fetched > 0)
        for (auto &s : sinks) s->finish();
    return {ok != FALSE, e.fetched};
}

}  // namespace qhost
