#pragma once
// Dialog units: a horizontal unit is a quarter of the dialog font's average character width, a
// vertical unit an eighth of its height. The dialog font is the default GUI font of the drawing
// layer, which the front end's dialog font stands for.
#include "platform/win/Messages.h"
#include "platform/win/wintypes.h"

// The dialog base units in pixels: the average character width in the low word, the character
// height in the high word.
LONG GetDialogBaseUnits();
// Converts a rectangle from dialog units to pixels (every dialog uses the dialog font, so the
// window only has to exist or be null); TRUE.
BOOL MapDialogRect(HWND dialog, RECT* rect);
