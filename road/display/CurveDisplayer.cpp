#include "road/display/CurveDisplayer.h"

#include "road/display/EntityManager.h"
#include "road/display/mapctrls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- Pen ----

void TUDLTDisplayer::SetLineType(int index)
{
    if (index == -1)
        index = 0;
    if (index < 0 || index + 1 > DefinitionCount)
        index = 0;
    if (index == 0)
        EndRun();
    lineType_ = index + 1;
}

void TUDLTDisplayer::MoveTo(double x, double y)
{
    EndRun();
    x_ = x, y_ = y;
}

void TUDLTDisplayer::LineTo(double x, double y)
{
    // Without a line type table every line type is continuous.
    if (FSurface) {
        const TColor c = colour_ >= 1 && colour_ <= PlanColourCount ? PlanColours[colour_ - 1u] : PlanColours[0];
        FSurface->DrawLine(c, x_, y_, x, y);
    }
    x_ = x, y_ = y;
}

void TUDLTDisplayer::EndRun() {}

void TUDLTDisplayer::DrawArc(double sweep, double cx, double cy, double ex, double ey, double sx, double sy)
{
    double vx = sx - cx, vy = sy - cy;
    const double r = std::hypot(vx, vy);
    const double h = FSurface ? r * FSurface->PixelsPerUnitX : 0;
    double step = 1.0;
    if (h > 0 && h <= 180)
        step = std::min(180.0 / h, 10.0);
    double dir = sweep >= 0 ? 1 : -1;
    if (FSurface && FSurface->XAxesDirection() != FSurface->YAxesDirection())
        dir = -dir;
    const double a = dir * step * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // Counted in whole steps, so that rounding does not add a last sliver.
    for (int i = 1; i * step < std::abs(sweep) - 1e-9; ++i) {
        const double nx = vx * c - vy * s, ny = vx * s + vy * c;
        vx = nx, vy = ny;
        LineTo(cx + vx, cy + vy);
    }
    LineTo(ex, ey);
}

// ---- Curves ----

double TCurveDisplayer::ApproximateLength(double a, double b)
{
    const double s = std::min(std::abs(a), std::abs(b)), g = std::max(std::abs(a), std::abs(b));
    if (g == 0)
        return 0.00001;
    const double c = 0.70710678 * s;
    return g + s * c / (c + g);
}

TCurvePoint TCurveDisplayer::TangentPoint(int role, TCurvePoint p, TCurvePoint q, TCurvePoint h, TCurvePoint otherH)
{
    switch (role) {
    case 1: {
        const double ux = q.X - p.X, uy = q.Y - p.Y;
        const double vx = otherH.X - q.X, vy = otherH.Y - q.Y;
        const double dot = ux * vx + uy * vy, cross = ux * vy - vx * uy;
        const double n = ux * ux + uy * uy + 0.000001;
        return {p.X + (-dot * ux + cross * -uy) / n, p.Y + (-dot * uy + cross * ux) / n};
    }
    case 2: return {q.X + (h.X - p.X), q.Y + (h.Y - p.Y)};
    case 3: {
        const double dx = p.X - h.X, dy = p.Y - h.Y;
        const double side = (p.X - q.X) * (h.Y - q.Y) - (h.X - q.X) * (p.Y - q.Y);
        return side > 0 ? TCurvePoint{q.X - dy, q.Y + dx} : TCurvePoint{q.X + dy, q.Y - dx};
    }
    default: return h;  // role 0, and roles without a rule
    }
}

TCurveDisplayer::TCubic TCurveDisplayer::Construct(TCurvePoint p1, TCurvePoint p2, TCurvePoint t1, TCurvePoint t2,
                                                   double k)
{
    TCubic c;
    c.P1 = p1;
    c.C = {p2.X - p1.X, p2.Y - p1.Y};
    c.L = ApproximateLength(c.C.X, c.C.Y);
    const double ax = p1.X - t2.X, ay = p1.Y - t2.Y, la = ApproximateLength(ax, ay);
    const double bx = p2.X - t1.X, by = p2.Y - t1.Y, lb = ApproximateLength(bx, by);
    c.A = {c.C.X + ax * (k * c.L / la), c.C.Y + ay * (k * c.L / la)};
    c.B = {bx * (k * c.L / lb) - c.C.X, by * (k * c.L / lb) - c.C.Y};
    return c;
}

TCurvePoint TCurveDisplayer::TCubic::At(double t) const
{
    const double fb = t * (1 - t) * (1 - t), fa = (1 - t) * t * t;
    return {P1.X + t * C.X + fb * B.X + fa * A.X, P1.Y + t * C.Y + fb * B.Y + fa * A.Y};
}

TCurvePoint TCurveDisplayer::TCubic::Derivative(double t) const
{
    const double fb = 3 * t * t - 4 * t + 1, fa = 2 * t - 3 * t * t;
    return {C.X + fb * B.X + fa * A.X, C.Y + fb * B.Y + fa * A.Y};
}

bool TCurveDisplayer::PointOf(std::int32_t id, TCurvePoint& p)
{
    if (!FStore || FStore->EntityExists(id) == 0)
        return false;
    const int s1 = Configuration() ? Configuration()->XKind : 0;
    const int s2 = Configuration() ? Configuration()->YKind : 1;
    TPointRecord r;
    FStore->GetPointRecord(id, r);
    p = {r.Coords[s1], r.Coords[s2]};
    return p.X != NullValue && p.Y != NullValue;
}

bool TCurveDisplayer::CurveOf(const TCurveRecord& r, TCubic& cubic, bool& straight)
{
    TCurvePoint p1, p2;
    if (!PointOf(r.Point1, p1) || !PointOf(r.Point2, p2))
        return false;
    auto handle = [&](const TCurveHandle& h, TCurvePoint end) {
        TCurvePoint p = end;
        if (h.Tag == 1) {
            if (!PointOf(h.P.Point, p))
                p = end;
        } else if (h.Tag == 2)
            p = {h.XY[0], h.XY[1]};
        return p;
    };
    const TCurvePoint h1 = handle(r.Handle1, p1), h2 = handle(r.Handle2, p2);
    const TCurvePoint t1 = TangentPoint(r.Role1, p1, p2, h1, h2);
    const TCurvePoint t2 = TangentPoint(r.Role2, p2, p1, h2, h1);
    straight = (t1.X == p1.X && t1.Y == p1.Y && t2.X == p2.X && t2.Y == p2.Y) || r.Tension == 0;
    cubic = Construct(p1, p2, t1, t2, r.Tension);
    return true;
}

void TCurveDisplayer::Draw(const TCubic& c, TCurvePoint p1, TCurvePoint p2, bool straight)
{
    if (!FPen)
        return;
    const double pixel = FSurface && FSurface->UnitsPerPixelY > 0 ? FSurface->UnitsPerPixelY
                         : Configuration() && Configuration()->PixelSize > 0 ? Configuration()->PixelSize
                                                                              : 1.0;
    FPen->MoveTo(p1.X, p1.Y);
    if (straight || c.L < 3 * pixel) {
        FPen->LineTo(p2.X, p2.Y);
    } else {
        const int n = std::clamp(static_cast<int>(std::lround(c.L / (6 * pixel))), 3, 20);
        for (int i = 1; i <= n; ++i) {
            const TCurvePoint p = c.At(static_cast<double>(i) / n);
            FPen->LineTo(p.X, p.Y);
        }
    }
    FPen->EndRun();
}

void TCurveDisplayer::DrawCurve(const TCurveRecord& r)
{
    TCubic c;
    bool straight = false;
    if (!CurveOf(r, c, straight))
        return;
    Draw(c, c.P1, {c.P1.X + c.C.X, c.P1.Y + c.C.Y}, straight);
}

void TCurveDisplayer::DrawCurveThrough(int role1, int role2, double tension, TCurvePoint p1, TCurvePoint p2,
                                       TCurvePoint h1, TCurvePoint h2)
{
    const TCurvePoint t1 = TangentPoint(role1, p1, p2, h1, h2), t2 = TangentPoint(role2, p2, p1, h2, h1);
    const bool straight = (t1.X == p1.X && t1.Y == p1.Y && t2.X == p2.X && t2.Y == p2.Y) || tension == 0;
    Draw(Construct(p1, p2, t1, t2, tension), p1, p2, straight);
}

bool TCurveDisplayer::CurvePointAt(const TCurveRecord& r, double t, double& x, double& y)
{
    if (!FStore)
        return false;
    TEntityBuffer b;
    std::memcpy(b.Bytes, &r, sizeof r);
    std::int32_t existing = 0;
    if (!FStore->Validate(ekCurve, b, existing))
        return false;
    TCubic c;
    bool straight = false;
    if (!CurveOf(b.As<TCurveRecord>(), c, straight))
        return false;
    const TCurvePoint p = c.At(t);
    x = p.X, y = p.Y;
    return true;
}

double TCurveDisplayer::CurveNearestPoint(const TCurveRecord& r, double x, double y, int& end)
{
    TCubic c;
    bool straight = false;
    end = 1;
    if (!CurveOf(r, c, straight))
        return NullValue;
    const double halfTolerance = (Configuration() ? Configuration()->PickTolerance : 0) / 2;
    // The search starts from the nearest of five curve points: from the middle alone it can settle
    // on a near end's local minimum and miss the curve by more than the pick tolerance.
    double t = 0.5, previous = 1.0, nearest = -1;
    for (double s : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const TCurvePoint p = c.At(s);
        const double d = (x - p.X) * (x - p.X) + (y - p.Y) * (y - p.Y);
        if (nearest < 0 || d < nearest)
            nearest = d, t = s;
    }
    for (int guard = 0; guard < 200; ++guard) {
        const TCurvePoint p = c.At(t), d = c.Derivative(t);
        const double step = ((x - p.X) * d.X + (y - p.Y) * d.Y) / c.L / ApproximateLength(d.X, d.Y);
        const double next = std::clamp(t + step, 0.0, 1.0);
        const double change = std::abs(next - t);
        t = next;
        if (!(change < previous) || halfTolerance > change * c.L)
            break;
        previous = change;
    }
    const TCurvePoint p = c.At(t);
    end = t > 0.5 ? 2 : 1;
    return (x - p.X) * (x - p.X) + (y - p.Y) * (y - p.Y);
}

void TCurveDisplayer::CurveExtent(const TCurveRecord& r, double& minX, double& minY, double& maxX, double& maxY)
{
    TCubic c;
    bool straight = false;
    if (!CurveOf(r, c, straight)) {
        minX = minY = maxX = maxY = NullValue;
        return;
    }
    minX = maxX = c.P1.X, minY = maxY = c.P1.Y;
    for (double t : {1.0, 0.2, 0.5, 0.8}) {
        const TCurvePoint p = c.At(t);
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
}
