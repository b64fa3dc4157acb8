#pragma once
// The cursor a window shows while the pointer is over it, as the window's mouse handling sets it:
// a cursor resource number of the program or a standard cursor number (IDC_ARROW 32512, ...); 0
// when the window set none. The front end reads it after each mouse message it passes on and
// shows the matching pointer.
#include "platform/win/Messages.h"

namespace win {

void setWindowCursor(HWND window, unsigned cursor);
// 0 for a window that set none or is gone.
unsigned windowCursor(HWND window);

} // namespace win
