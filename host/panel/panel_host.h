// qhost panel mode: the host's side of one panel window, for the panel host
// and for every test of a panel plug-in.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "host/panel/video.h"
#include "sdk/filter.h"
#include "sdk/host.h"

namespace qhost {

// The video behind the host's service table, the run-time FILTER record built
// from the plug-in's table, and the window whose every message goes to the
// plug-in's window callback. The plug-in is entered at two places only:
// load() asks it for its table, call() hands it one message.
//
// One host exists at a time: its window procedure finds it without looking.
class PanelHost {
  public:
    using TableFunction = GET_FILTER_TABLE_FUNC;

    PanelHost();
    ~PanelHost();  // destroys the window
    PanelHost(const PanelHost &) = delete;
    PanelHost &operator=(const PanelHost &) = delete;

    // Asks the plug-in for its table and builds the run-time record from it,
    // as a host does, with this host's service table and the plug-in's module
    // handle. False when the plug-in offers no table or no window callback.
    bool load(TableFunction get_table, HINSTANCE module);

    // The panel window: created by this host, destroyed with it (or by
    // destroy_window). Messages from its creation on reach the plug-in.
    HWND create_window(const char *title, DWORD style, int x, int y, int width, int height);
    void destroy_window();
    HWND window() const { return hwnd_; }

    // Hands one message of hwnd to the plug-in's window callback, with the
    // video as the edit handle. TRUE: the plug-in changed the current frame,
    // the selection or a mark, and the host must bring its view up to date.
    BOOL call(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    // The same for a message of the panel window.
    BOOL call(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) { return call(hwnd_, message, wparam, lparam); }

    // Whether the plug-in is running now (inside call), and for how long
    // since the outermost call began.
    bool inside() const { return depth_ > 0; }
    std::chrono::steady_clock::duration time_inside() const;

    PanelVideo video;
    HOST_FUNC_TABLE table;
    FILTER filter = {};

    // TRUE results of messages that came through the window.
    int redraws = 0;
    // After a TRUE result, post WM_HOST_UPDATE to the panel window, as a host
    // that has brought its view up to date tells its filter windows. Off for
    // tests that count the panel's own messages.
    bool tell_panel = false;
    // WM_CLOSE of the window ends the thread's message loop (PostQuitMessage)
    // instead of destroying the window: the run that shows the panel to a
    // person ends when that person closes it, and the panel still gets its
    // exit message before its window goes.
    bool close_quits = false;
    // Sees every message of the window before the plug-in does.
    std::function<void(UINT message, WPARAM wparam, LPARAM lparam)> before_message;

  private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    HWND hwnd_ = nullptr;
    int depth_ = 0;
    std::chrono::steady_clock::time_point entered_{};
};

}  // namespace qhost
