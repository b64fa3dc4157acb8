/*
 * Gives the display code a cursor stack, geometry tests and annotation rotation, all working on
 * state held in function-local statics. Each static is built on first use and then shared by every
 * caller, with no locking around later changes. Annotation points pass through the angle swap
 * before they are turned, unless the caller marks the angle absolute.
 */
#include "road/display/DisplayUtils.h"

#include "road/display/DisplaySeams.h"
#include "platform/vcl/Forms.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <array>
#include <cmath>
#include <cstring>

TDisplaySeams& DisplaySeams()
{
    static TDisplaySeams seams;
    return seams;
}

namespace {

struct TCursorStack {
    std::array<std::int16_t, 40> saved{};
    std::uint8_t depth = 0;
};

TCursorStack& CursorStack()
{
    static TCursorStack stack;
    return stack;
}

constexpr double kNullValue = 1e308;

} // namespace

void SetCursorKind(int kind)
{
    if (kind == 1)
        Screen()->Cursor = crDefault;
    else if (kind == 0 || kind == 2)
        Screen()->Cursor = crHourGlass;
}

void PushCursor(int kind)
{
    TCursorStack& s = CursorStack();
    const auto cursor = static_cast<std::int16_t>(Screen()->Cursor);
    // At depth 40 the newest cursor overwrites entry 39 and the depth stays 40, so the index never
    // leaves the array.
    if (s.depth >= s.saved.size())
        s.saved[s.saved.size() - 1] = cursor;
    else
        s.saved[s.depth++] = cursor;
    SetCursorKind(kind);
}

void PopCursor()
{
    TCursorStack& s = CursorStack();
    // A pop without a matching push leaves the screen cursor alone.
    if (s.depth == 0)
        return;
    Screen()->Cursor = s.saved[--s.depth];
}

int CursorStackDepth() { return CursorStack().depth; }

void ResetCursorStack() { CursorStack() = TCursorStack(); }

void OrderPair(double& a, double& b)
{
    if (a > b && a != kNullValue && b != kNullValue)
        std::swap(a, b);
}

bool RectanglesOverlap(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                       double by2)
{
    OrderPair(ax1, ax2);
    OrderPair(ay1, ay2);
    OrderPair(bx1, bx2);
    OrderPair(by1, by2);
    // The strict comparisons make a shared edge count: x ranges 0 to 5 and 5 to 9 overlap.
    return !(bx1 > ax2 || ax1 > bx2 || by1 > ay2 || ay1 > by2);
}

bool SameBytes(const void* a, const void* b, int count)
{
    // A count of zero or less compares equal without reading either pointer.
    return count <= 0 || std::memcmp(a, b, static_cast<size_t>(count)) == 0;
}

int ArrangementOf(int layout) { return layout & 3; }

void FormatFixed(int decimals, std::string& text, double value) { text = FloatToStrPadded(decimals, decimals, value); }

std::uint16_t HiWordOf(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
std::uint16_t LoWordOf(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

namespace {

int& Setting1417State()
{
    static int state = -1;
    return state;
}

} // namespace

bool Setting1417On()
{
    int& s = Setting1417State();
    // Minus 1 means not read yet; a later change of the setting goes unseen until the reset.
    if (s < 0)
        s = ReadSysDatInteger(1417) == 1 ? 1 : 0;
    return s == 1;
}

void ResetSetting1417() { Setting1417State() = -1; }

void InitRoadRecord169(std::uint8_t* record)
{
    std::memset(record, 0, 169);
    record[57] = 1;
}

TDisplayCounters& DisplayCounters()
{
    static TDisplayCounters counters;
    return counters;
}

void ClearDisplayCounters() { DisplayCounters() = TDisplayCounters(); }

void SwapAngleAxes(double& angle)
{
    const double s = std::sin(angle), c = std::cos(angle);
    // Near a multiple of a quarter turn the angle is returned untouched, not swapped.
    if (std::fabs(s) < 0.0001 || std::fabs(c) < 0.0001)
        return;
    const bool negative = angle < 0;
    // The direction of (s, c) measured from the first axis towards the second.
    double a = std::atan2(c, s);
    if (a < 0)
        a += 2 * M_PI;
    // A negative input stays negative: -30 degrees gives 120, then -240.
    if (negative)
        a -= 6.283185308;
    angle = a;
}

void TransformAnnotationPoint(bool absolute, int signU, int signV, double angle, double u0, double v0, double u,
                              double v, double& outU, double& outV)
{
    if (!absolute) {
        const double rotation = DisplaySeams().AnnotationRotation ? DisplaySeams().AnnotationRotation() : 0;
        // The rotation must be added before the swap, which reverses the direction in which angles
        // grow.
        angle += rotation * 0.01745329252;
        SwapAngleAxes(angle);
    }
    const double du = u - u0, dv = v - v0, s = std::sin(angle), c = std::cos(angle);
    // With both signs 1, a positive angle turns clockwise: (1, 0) about the origin at 90 degrees
    // lands on (0, -1).
    outU = u0 + signU * (du * c + dv * s);
    outV = v0 + signV * (dv * c - du * s);
}
