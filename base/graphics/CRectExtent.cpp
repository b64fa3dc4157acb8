/*
 * Keeps a rectangle as two corners and an emptiness flag, and turns device coordinates into
 * integer points. The flag, not the coordinates, decides whether an extent is empty, so Orient and
 * Inflate leave an empty one alone and Include replaces its values with the first point. Inflate,
 * Include and Contains work on ascending corners, the order that Orient gives in mode 0.
 */
#include "base/graphics/CRectExtent.h"

#include "platform/win/wintypes.h"

#include <algorithm>
#include <utility>

namespace CoreQuastel {

CRectExtent::CRectExtent(int mode)
{
    const double v = mode == Null ? kNullReal : 0.0;
    x1 = y1 = x2 = y2 = v;
    empty_ = mode == Null;
}

CRectExtent::CRectExtent(double ax1, double ay1, double ax2, double ay2)
    : x1(ax1), y1(ay1), x2(ax2), y2(ay2), empty_(false)
{
}

void CRectExtent::Orient(int mode)
{
    if (empty_) return;
    // Mode 1 turns (0, 0, 10, 5) into (10, 0, 0, 5).
    const bool xAscending = mode == 0 || mode == 3;
    const bool yAscending = mode == 0 || mode == 1;
    if (xAscending ? x1 > x2 : x1 < x2) std::swap(x1, x2);
    if (yAscending ? y1 > y2 : y1 < y2) std::swap(y1, y2);
}

void CRectExtent::Inflate(double d)
{
    if (empty_) return;
    x1 -= d;
    y1 -= d;
    x2 += d;
    y2 += d;
}

void CRectExtent::Include(double x, double y)
{
    if (empty_) {
        // The null values must be overwritten here, as std::max would keep 1e308 as the upper
        // corner.
        x1 = x2 = x;
        y1 = y2 = y;
        empty_ = false;
        return;
    }
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
}

bool CRectExtent::Contains(double x, double y) const
{
    if (empty_) return false;
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

C2DCoord CRectExtent::Centre() const
{
    return {(x1 + x2) / 2.0, (y1 + y2) / 2.0};
}

bool AsDevicePoint(double x, double y, POINT& out, double upper, double lower)
{
    out.x = -1;
    out.y = -1;
    // A coordinate a 32-bit device point cannot hold is outside whatever bounds were given.
    constexpr double kMin = -2147483648.0;
    constexpr double kMax = 2147483647.0;
    // A negated range test, so that a NaN, which fails these comparisons, is refused before the
    // cast.
    if (!(x >= lower && x <= upper && x >= kMin && x <= kMax)) return false;
    out.x = static_cast<LONG>(x);
    if (!(y >= lower && y <= upper && y >= kMin && y <= kMax)) return false;
    out.y = static_cast<LONG>(y);
    return true;
}

}  // namespace CoreQuastel
