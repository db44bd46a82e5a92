// jump: clicks, double-clicks, the wheel and Mouse-Scroll mode. Not built
// yet: the mouse does not move the view.

#include "jump/panel.h"

namespace jump {

BOOL on_mouse(HWND, UINT, WPARAM, LPARAM, void *, FILTER *) { return FALSE; }
void start_mouse_scroll(HWND, int, int) {}

}  // namespace jump
