// jump: the four settings dialogs. Not built yet: none opens.

#include "jump/panel.h"

namespace jump {

void run_dialog(HWND, FILTER *, int) {}

}  // namespace jump
