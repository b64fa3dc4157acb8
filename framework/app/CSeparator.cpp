// The framework's separator.
#include "framework/app/CSeparator.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"

// Draws an etched line across the middle of the control and, when horizontal, its window text on
// top. DefWindowProc takes over WM_PAINT completely, so the base static never paints, and Paint
// gets the padded text and its alignment flags from PaintedText.
tString CSeparator::PaintedText(const tString& text, DWORD style, UINT& format)
{
    format = DT_SINGLELINE | DT_VCENTER;
    if (style & SS_SEPARATOR_NOPREFIX) format |= DT_NOPREFIX;
    // The low two bits hold the alignment; "Ab" becomes "  Ab" for SS_RIGHT and "  Ab  " for
    // SS_CENTER.
    switch (style & 0x3) {
    case SS_CENTER:
        format |= DT_CENTER;
        return tString("  ") + text + "  ";
    case SS_RIGHT:
        format |= DT_RIGHT;
        return tString("  ") + text;
    default:
        format |= DT_LEFT;
        return text + "  ";
    }
}

void CSeparator::Paint(CDC* dc)
{
    if (!dc) return;
    CRect r;
    GetClientRect(&r);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(&r, face);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // A square control counts as horizontal.
    if (r.Height() > r.Width()) {
        const int x = r.Width() / 2;
        dc->Draw3dRect(x, r.top, 2, r.Height(), shadow, light);
        return;
    }
    const int y = r.Height() / 2;
    dc->Draw3dRect(r.left, y, r.Width(), 2, shadow, light);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    UINT format = 0;
    const tString painted = PaintedText(text, GetStyle(), format);
    // The opaque face-coloured background covers the line behind the text and its blanks, which
    // leaves the gap around the words.
    dc->SetBkColor(face);
    dc->SetBkMode(OPAQUE);
    dc->DrawText(painted.GetString(), &r, format);
}

LRESULT CSeparator::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        Paint(&dc);
        return 0;
    }
    return CStatic::DefWindowProc(message, wParam, lParam);
}
