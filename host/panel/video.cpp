// qhost panel mode: the video and the host services.

#include "host/panel/video.h"

#include <algorithm>

#include "host/color.h"

namespace qhost {

// Keeps only the low 16 bits of f: f = 300 (0x012C) gives red 0x2C, green 0x01 and blue 200, so
// 0x00C8012C, and frame 65836 gives the same colour as 300.
uint32_t numbered_colour(int f) { return uint32_t(f & 0xFF) | uint32_t((f >> 8) & 0xFF) << 8 | 200u << 16; }

// Everything above green must equal 200, so a colour with any bit above blue set also gives -1;
// 0x00C8012C reads back as 0x2C | 0x01 << 8 = 300.
int numbered_frame(uint32_t colour) {
    return (colour >> 16) == 200 ? int(colour & 0xFF) | int((colour >> 8) & 0xFF) << 8 : -1;
}

// w and h are taken from the source before picture_ is sized, since render() reads w x h of the
// source's pixels into it.
void PanelVideo::attach(std::unique_ptr<Source> s) {
    source = std::move(s);
    w = source->w();
    h = source->h();
    picture_.assign(size_t(w) * h, PIXEL_YC{});
    set_frame_count(source->count());
}

// With n = 300 this gives profile 1 from frame 150 and file 1 from frame 200, key frames at 0, 30
// ... 270, and the selection 60..180. Step frames 0, 10 ... 290 are pushed in rising order, which
// is_step_frame's binary search needs.
void PanelVideo::set_frame_count(int n) {
    set_plain_frames(n < 1 ? 1 : n);
    for (int f = 0; f < frames; ++f) {
        FRAME_STATE &s = states[size_t(f)];
        s.profile_no = f < frames / 2 ? 0 : 1;
        s.file_no = f < frames * 2 / 3 ? 0 : 1;
        if (f % 30 == 0) s.mark_bits |= FRAME_STATE_KEY;
        if (f % 10 == 0) step_frames.push_back(f);
    }
    // Marks land only inside the video, so 50 frames get just the one at 45.
    for (int f : {45, 100, 210})
        if (f < frames) states[size_t(f)].mark_bits |= FRAME_STATE_MARK;
    sel_start = frames / 5;
    sel_end = frames * 3 / 5;
}

// Clearing step_frames here lets set_frame_count push onto an empty list; the current frame moves
// onto the last frame, or to 0 when there are none.
void PanelVideo::set_plain_frames(int n) {
    frames = n < 0 ? 0 : n;
    states.assign(size_t(frames), FRAME_STATE{});
    step_frames.clear();
    if (current >= frames) current = frames > 0 ? frames - 1 : 0;
}

void PanelVideo::clear_records() {
    fetched.clear();
    tested.clear();
    set_frames.clear();
    selections.clear();
}

unsigned char *PanelVideo::render(int f) {
    // Rows are padded to a multiple of 4 bytes: w = 64 gives 192, and w = 5 gives 15, rounded up
    // to 16.
    const size_t stride = size_t(3 * w + 3) & ~size_t(3);
    image_.assign(stride * h, 0);
    if (!source) {
        const uint32_t c = numbered_colour(f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char *p = &image_[stride * y + 3 * size_t(x)];
                p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF;  // blue, green, red
            }
        return image_.data();
    }
    // A frame past the source's end reads its last frame.
    const int last = source->count() - 1;
    source->read(std::min(f, last), picture_.data(), w);
    for (int y = 0; y < h; ++y)  // bottom row first
        yc_to_bgr(&image_[stride * (h - 1 - y)], &picture_[size_t(y) * w], w);
    return image_.data();
}

namespace {

PanelVideo &video(void *editp) { return *static_cast<PanelVideo *>(editp); }
// The frame that stands for f: the nearest of the video's.
int clamp_frame(const PanelVideo &v, int f) { return std::max(0, std::min(f, v.frames - 1)); }
// The state of frame f, or none for a video whose states do not reach it.
FRAME_STATE *state(PanelVideo &v, int f) {
    // With no frames the clamp gives 0 and states is empty, so the answer is null.
    const size_t i = size_t(clamp_frame(v, f));
    return i < v.states.size() ? &v.states[i] : nullptr;
}
// Tells whoever watches that the panel changed what the host holds.
void changed(PanelVideo &v) {
    if (v.changed) v.changed(v.changed_context);
}

void *QP_CDECL get_frame_image(void *editp, int frame) {
    PanelVideo &v = video(editp);
    // The frame is recorded as asked; only the picture comes from the clamped one.
    v.fetched.push_back(frame);
    return v.render(clamp_frame(v, frame));
}
BOOL QP_CDECL is_video_open(void *editp) { return video(editp).open; }
int QP_CDECL get_current_frame(void *editp) { return video(editp).current; }
int QP_CDECL get_frame_count(void *editp) { return video(editp).frames; }
BOOL QP_CDECL query_frame_size(void *editp, int *w, int *h) {
    *w = video(editp).w;
    *h = video(editp).h;
    return TRUE;
}
BOOL QP_CDECL set_current_frame(void *editp, int frame) {
    PanelVideo &v = video(editp);
    v.set_frames.push_back(frame);
    // The frame is recorded as asked, kept clamped, and then the watcher is told.
    v.current = clamp_frame(v, frame);
    changed(v);
    return TRUE;
}
BOOL QP_CDECL read_frame_state(void *editp, int frame, FRAME_STATE *fs) {
    PanelVideo &v = video(editp);
    v.tested.push_back(frame);
    const FRAME_STATE *s = state(v, frame);
    *fs = s ? *s : FRAME_STATE{};
    return TRUE;
}
BOOL QP_CDECL write_frame_state(void *editp, int frame, FRAME_STATE *fs) {
    PanelVideo &v = video(editp);
    // A write with no state to hold it is dropped, but the watcher is still told.
    if (FRAME_STATE *s = state(v, frame)) *s = *fs;
    changed(v);
    return TRUE;
}
BOOL QP_CDECL is_step_frame(void *editp, int frame) {
    PanelVideo &v = video(editp);
    v.tested.push_back(frame);
    // The frame is not clamped, so only the exact numbers in step_frames answer TRUE.
    return std::binary_search(v.step_frames.begin(), v.step_frames.end(), frame);
}
BOOL QP_CDECL get_selection(void *editp, int *start, int *end) {
    *start = video(editp).sel_start;
    *end = video(editp).sel_end;
    return TRUE;
}
BOOL QP_CDECL set_selection(void *editp, int start, int end) {
    PanelVideo &v = video(editp);
    v.selections.push_back({start, end});
    // The selection is kept as given, neither clamped nor ordered.
    v.sel_start = start;
    v.sel_end = end;
    changed(v);
    return TRUE;
}

}  // namespace

HOST_FUNC_TABLE panel_host_table() {
    // Members not set here stay zero.
    HOST_FUNC_TABLE t = {};
    t.get_frame_image = get_frame_image;
    t.is_video_open = is_video_open;
    t.get_current_frame = get_current_frame;
    t.get_frame_count = get_frame_count;
    t.query_frame_size = query_frame_size;
    t.set_current_frame = set_current_frame;
    t.read_frame_state = read_frame_state;
    t.write_frame_state = write_frame_state;
    t.is_step_frame = is_step_frame;
    t.get_selection = get_selection;
    t.set_selection = set_selection;
    return t;
}

}  // namespace qhost
