#pragma once
// The framework's separator: a static control painted as an etched line, vertical when the control
// is taller than wide, otherwise horizontal through the middle with the window text over it
// (placed by the static's alignment style).
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class CDC;

inline constexpr DWORD SS_SEPARATOR_NOPREFIX = 0x0080;  // SS_NOPREFIX

class CSeparator : public CStatic {
public:
    // The text as painted (padded with two blanks on the side(s) away from the line's end) and the
    // DrawText format for the style.
    static tString PaintedText(const tString& text, DWORD style, UINT& format);
    // Paints the control into the DC, in client coordinates.
    void Paint(CDC* dc);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
