/*
 * Tests points against circular arcs, finds an arc's bounding box and its sweep, and holds two
 * small packing and scaling helpers. ArcExtents relies on PointOnArc, which compares pseudo
 * angles; SweepAngle uses bearings in radians.
 */
#include "road/display/ArcRoutines.h"

#include "road/shell/units/NetFind.h"

#include <algorithm>
#include <cmath>

namespace {

// A number from 0 to 4 that grows with the counter-clockwise angle of (dx, dy) from the x axis,
// reached without trigonometry: the quadrant, then the share of |dy| in |dx| + |dy|.
double PseudoAngle(double dx, double dy)
{
    const double sum = std::fabs(dx) + std::fabs(dy);
    // Coinciding points would otherwise divide by zero.
    if (sum == 0)
        return 0;
    const double p = dy / sum; // -1 .. 1
    // The diagonals give 0.5, 1.5, 2.5 and 3.5 in turn.
    if (dx >= 0)
        return p >= 0 ? p : 4 + p;
    return 2 - p;
}

double TurnFrom(double from, double to)
{
    // Wraps at 4: from 3.5 to 0.5 is 1.
    const double d = to - from;
    return d < 0 ? d + 4 : d;
}

} // namespace

void PackTextLayout(std::uint16_t& word, std::uint32_t value)
{
    const std::uint32_t b0 = value & 0xFF, b1 = (value >> 8) & 0xFF, b2 = (value >> 16) & 0xFF, b3 = value >> 24;
    // The fields stay apart only while b0 < 16, b1 < 4 and b2 < 2; larger bytes overlap the next.
    word = static_cast<std::uint16_t>(b0 | (b1 << 4) | (b2 << 6) | (b3 << 7));
}

void ScalePair(double& a, double& b, double u, double v, double factor)
{
    // The pair is swapped as well as scaled: u 1, v 2, factor 10 give a 20, b 10.
    a = v * factor;
    b = u * factor;
}

bool PointOnArc(bool turning, bool axesAgree, double px, double py, double cx, double cy, double sx, double sy,
                double ex, double ey)
{
    const bool clockwise = axesAgree ? turning : !turning;
    const double s = PseudoAngle(sx - cx, sy - cy), e = PseudoAngle(ex - cx, ey - cy),
                 p = PseudoAngle(px - cx, py - cy);
    // Clockwise turns are measured backwards, towards the start. Both ends count as on the arc.
    if (clockwise)
        return TurnFrom(p, s) <= TurnFrom(e, s);
    return TurnFrom(s, p) <= TurnFrom(s, e);
}

void ArcExtents(bool turning, bool axesAgree, double& minX, double& minY, double& maxX, double& maxY, double cx,
                double cy, double sx, double sy, double ex, double ey)
{
    minX = std::min(sx, ex);
    maxX = std::max(sx, ex);
    minY = std::min(sy, ey);
    maxY = std::max(sy, ey);
    const double r = std::hypot(sx - cx, sy - cy);
    const double xs[4] = {cx + r, cx - r, cx, cx};
    const double ys[4] = {cy, cy, cy + r, cy - r};
    // An arc can pass its end points only at these four extremes, so those it contains widen the
    // box.
    for (int i = 0; i < 4; ++i)
        if (PointOnArc(turning, axesAgree, xs[i], ys[i], cx, cy, sx, sy, ex, ey)) {
            minX = std::min(minX, xs[i]);
            maxX = std::max(maxX, xs[i]);
            minY = std::min(minY, ys[i]);
            maxY = std::max(maxY, ys[i]);
        }
}

// Expects both angles within one turn: from 3π/2 to π/2 gives π.
double AngleFromTo(double a, double b) { return a <= b ? b - a : b + (2 * M_PI - a); }

double SweepAngle(bool turning, double cx, double cy, double sx, double sy, double ex, double ey)
{
    double toEnd = static_cast<double>(BearingFromDifferences(ex - cx, ey - cy));
    double toStart = static_cast<double>(BearingFromDifferences(sx - cx, sy - cy));
    NormaliseAngle2Pi(toEnd);
    NormaliseAngle2Pi(toStart);
    const double g = AngleFromTo(toStart, toEnd);
    // With g = π/2 the result is -π/2 or 3π/2; equal bearings give zero or a full turn.
    return turning ? -g : 2 * M_PI - g;
}
