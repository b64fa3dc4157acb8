/*
 * Holds the scale between dialog units and pixels. The mean letter width and line height of the
 * default GUI font are measured on first use and kept, so the base-unit query and the rectangle
 * conversion work from the same two numbers.
 */
#include "platform/gdi/DialogUnits.h"

#include "platform/gdi/CDC.h"

#include <cmath>

namespace dialogunits_impl {

// These values stay in force when no DC can be created or a measurement fails.
struct BaseUnits {
    int cx = 8;
    int cy = 16;
};

// Measured once: the letters' mean advance and the line height of the default GUI font.
const BaseUnits& baseUnits()
{
    static const BaseUnits units = [] {
        BaseUnits u;
        CDC dc;
        if (!dc.CreateCompatibleDC(nullptr)) return u;
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        const CSize size = dc.GetTextExtent(letters, 52);
        TEXTMETRIC tm{};
        // 52 letters that measure 364 pixels together give a width of 7.
        if (size.cx > 0) u.cx = static_cast<int>(std::lround(size.cx / 52.0));
        if (dc.GetTextMetrics(&tm) && tm.tmHeight > 0) u.cy = static_cast<int>(tm.tmHeight);
        if (u.cx < 1) u.cx = 1;
        return u;
    }();
    return units;
}

int mulDiv(int value, int multiplier, int divisor)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * multiplier / divisor));
}

} // namespace dialogunits_impl

LONG GetDialogBaseUnits()
{
    const auto& u = dialogunits_impl::baseUnits();
    // A width of 8 and a height of 16 pack to 0x00100008.
    return static_cast<LONG>((static_cast<DWORD>(u.cy & 0xFFFF) << 16) | static_cast<DWORD>(u.cx & 0xFFFF));
}

BOOL MapDialogRect(HWND, RECT* rect)
{
    if (!rect) return FALSE;
    const auto& u = dialogunits_impl::baseUnits();
    // Halves round away from zero: 10 units at a width of 7 are 17.5, stored as 18.
    rect->left = dialogunits_impl::mulDiv(rect->left, u.cx, 4);
    rect->right = dialogunits_impl::mulDiv(rect->right, u.cx, 4);
    rect->top = dialogunits_impl::mulDiv(rect->top, u.cy, 8);
    rect->bottom = dialogunits_impl::mulDiv(rect->bottom, u.cy, 8);
    return TRUE;
}
