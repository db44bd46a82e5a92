// qhost panel mode: the open video behind the host's service table.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/media.h"
#include "sdk/host.h"

namespace qhost {

// The colour (0x00BBGGRR) of every pixel of frame f of a video without a
// source: the frame's number in red and green, blue 200. numbered_frame()
// reads it back: -1 for any colour that is not such a frame's.
uint32_t numbered_colour(int f);
int numbered_frame(uint32_t colour);

// The video a panel is shown, and what the panel asked of it. The frames are
// those of a source (the built-in sample clip or a file), or without one flat
// pictures whose colour tells their number (numbered_colour), handed out as
// 24-bit bottom-up DIB pixels; the frame states, step frames and selection
// are kept beside them. Every service answers for any frame number: one
// outside the video stands for the nearest frame, and a frame past the
// source's end shows its last frame.
struct PanelVideo {
    std::unique_ptr<Source> source;  // null: numbered pictures of w x h
    int w = 64, h = 32;              // what query_frame_size answers
    int open = 0;                    // what is_video_open answers
    int frames = 0;                  // what get_frame_count answers (0 or more)
    int current = 0;                 // get_current_frame, set_current_frame
    int sel_start = 0, sel_end = 0;  // get_selection, set_selection
    std::vector<FRAME_STATE> states;  // read_frame_state, write_frame_state: one per frame
    std::vector<int> step_frames;     // where is_step_frame answers TRUE, ascending

    // What the panel asked, in order: frames whose picture it fetched or
    // whose state or step it read (as asked, before any clamping), frames it
    // made current, selections it set.
    std::vector<int> fetched;
    std::vector<int> tested;
    std::vector<int> set_frames;
    std::vector<std::pair<int, int>> selections;
    // Called after the panel changed the current frame, the selection or a
    // frame's state through the services (the interactive host's preview
    // follows them); null: nobody watches.
    void (*changed)(void *context) = nullptr;
    void *changed_context = nullptr;

    // Takes the source: its size, and its frame count with the states of
    // set_frame_count.
    void attach(std::unique_ptr<Source> s);
    // The host now counts n frames (an edit made the video longer or
    // shorter; at least 1): key frames every 30, marks at 45, 100 and 210,
    // the second profile from the middle on, the second input file from two
    // thirds on, step frames every 10, the selection from a fifth to three
    // fifths, so that every service answers something worth seeing.
    void set_frame_count(int n);
    // n frames (0 or more) with nothing marked: no key frames, marks,
    // profiles, files or step frames.
    void set_plain_frames(int n);
    // Forgets what the panel asked.
    void clear_records();

    // The picture of frame f (clamped) as DIB pixels; valid until the next call.
    unsigned char *render(int f);

  private:
    std::vector<PIXEL_YC> picture_;  // the source's frame
    std::vector<unsigned char> image_;
};

// The service table over a PanelVideo passed as the edit handle.
HOST_FUNC_TABLE panel_host_table();

}  // namespace qhost
