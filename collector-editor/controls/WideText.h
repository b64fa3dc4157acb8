#pragma once
// Wide text at the boundary of the editor's own controls: measuring and drawing it through the
// device context (which takes narrow text), and the names of dropped files as wide text.
#include "platform/win/DropFiles.h"

#include <string>

class CDC;

namespace hobrin {

// The extent of the first count characters (all when count is below 0).
bool MeasureWideText(CDC& dc, const char16_t* text, int count, int& width, int& height);
// Draws the first count characters at x, y with the text output options, clipping rectangle and
// character widths (each may be null).
bool DrawWideText(CDC& dc, int x, int y, unsigned options, const RECT* rect, const char16_t* text, int count,
                  const int* widths);
// The name of dropped file index as wide text, at most capacity characters with the terminating
// zero; with no buffer, the name's length. 0 when there is no such file.
unsigned DroppedFileName(HDROP drop, unsigned index, char16_t* buffer, unsigned capacity);

}  // namespace hobrin
