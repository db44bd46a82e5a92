// jump: the popup menu of commands. Not built yet: nothing is shown.

#include "jump/panel.h"

namespace jump {

int show_popup_menu(HWND, FILTER *, int, int) { return 0; }

}  // namespace jump
