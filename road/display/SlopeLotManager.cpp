/*
 * Draws the ticks of a slope lot, an area bounded by an upper and a lower line. BuildSlopePaths
 * turns the member list into one run of path records, upper line first; ElementsOf turns each part
 * into lines, arcs and curves with lengths; ComputeTicks steps along the upper line and casts a
 * ray to its right to find the lower one; DrawTick draws the result. The paths are rebuilt for
 * each drawing or extents call, and an area whose members do not form two joined lines gives a
 * beep instead.
 */
#include "road/display/SlopeLotManager.h"

#include "platform/win/UiThread.h"
#include "road/display/ArcRoutines.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DisplayUtils.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/StyleTables.h"
#include "road/display/mapctrls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double Far = 1e38;
// More stations than this on one slope lot are not drawn: a spacing far below the line's length
// would otherwise hold the user interface for minutes.
constexpr int MaxStations = 200000;

struct TVec {
    double X, Y;
};
// With x to the right and y up, heading (0, 1) gives (1, 0). ComputeTicks looks on this side
// alone, so the lower line has to lie right of the upper one in its direction of travel.
TVec Right(TVec d) { return {d.Y, -d.X}; }
// A zero vector gives (0, 1), so callers get a usable direction and no division by zero.
TVec Unit(double dx, double dy)
{
    const double l = std::hypot(dx, dy);
    return l > 0 ? TVec{dx / l, dy / l} : TVec{0, 1};
}
double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

} // namespace

// The fields lie packed in the area record: short spacing at byte 54, long spacing at 63, percent
// at 71 and two kept values at 73 and 77. They are copied bytewise because these offsets are not
// aligned for their types, and SetSlopeLotFields must use the same ones.
TSlopeLotFields SlopeLotFieldsOf(const TListRecord& area)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&area);
    TSlopeLotFields f;
    std::memcpy(&f.ShortSpacing, b + 54, 8);
    std::memcpy(&f.LongSpacing, b + 63, 8);
    std::uint16_t percent = 0;
    std::memcpy(&percent, b + 71, 2);
    f.ShortPercent = percent;
    std::memcpy(&f.Kept1, b + 73, 4);
    std::memcpy(&f.Kept2, b + 77, 4);
    return f;
}

void SetSlopeLotFields(TListRecord& area, const TSlopeLotFields& f)
{
    auto* b = reinterpret_cast<std::uint8_t*>(&area);
    b[53] = 0, b[62] = 0;
    std::memcpy(b + 54, &f.ShortSpacing, 8);
    std::memcpy(b + 63, &f.LongSpacing, 8);
    const auto percent = static_cast<std::uint16_t>(f.ShortPercent);
    std::memcpy(b + 71, &percent, 2);
    std::memcpy(b + 73, &f.Kept1, 4);
    std::memcpy(b + 77, &f.Kept2, 4);
}

// ---- Paths ----

TSlopePaths::~TSlopePaths()
{
    if (handle_ != 0)
        PagedArrayFree(handle_);
}

// Starts an empty run, freeing an earlier table. Three records per member is the upper bound: a
// curve takes three, an arc two, a line or start point one. Four members, point, line, arc and
// curve, need 1 + 1 + 2 + 3 = 7 of the 12 reserved.
bool TSlopePaths::Create(int vertexCount)
{
    if (handle_ != 0)
        PagedArrayFree(handle_);
    count_ = 0, UpperCount = 0, LowerCount = 0, ReadPosition = 0;
    capacity_ = std::max(1, vertexCount * 3);
    return PagedArrayCreate(handle_, capacity_, static_cast<int>(sizeof(TSlopePathRec)), "SLOPELOT:1");
}

bool TSlopePaths::Add(const TSlopePathRec& r)
{
    if (handle_ == 0 || count_ >= capacity_)
        return false;
    PagedArrayPut(handle_, count_++, &r);
    return true;
}

TSlopePathRec TSlopePaths::Get(int index) const
{
    TSlopePathRec r{};
    if (handle_ != 0 && index >= 0 && index < count_)
        PagedArrayGet(handle_, index, &r);
    return r;
}

// ---- Building ----

bool TSlopeLotManager::PointOf(std::int32_t id, double& x, double& y)
{
    return EntityManager && EntityManager->PointPlanXY(id, Configuration() ? Configuration()->XKind : 0,
                                 Configuration() ? Configuration()->YKind : 1, x, y);
}

// Accepts one shape of member list: a point, the upper elements, a point, the lower elements and
// an ekNone member to close. Each line needs at least one element. Anything else, also a list that
// ends without the closing member, returns false, and paths may then be half filled.
bool TSlopeLotManager::BuildSlopePaths(const TListRecord& area, TSlopePaths& paths)
{
    const int count = static_cast<std::uint16_t>(area.MemberCount);
    if (!EntityManager || area.FirstMember < 0 || count < 1 || !paths.Create(count))
        return false;
    paths.Fields = SlopeLotFieldsOf(area);
    int line = 0;  // 0 before the upper line, 1 upper, 2 lower
    bool hadElement = false;
    double px = 0, py = 0;
    auto add = [&](std::uint8_t type, double x, double y, const void* data = nullptr, int size = 0) {
        TSlopePathRec r{};
        r.Type = type, r.X = x, r.Y = y;
        if (data)
            std::memcpy(r.Data, data, size);
        return paths.Add(r);
    };
    for (int i = 0; i < count; ++i) {
        const TListMember m = GetVertex(EntityManager->MemberTable(), area, i + 1);
        if (m.Kind == ekNone) {
            if (line != 2 || !hadElement)
                return false;
            paths.LowerCount = paths.Count() - paths.UpperCount;
            return true;
        }
        if (m.Kind == ekPoint) {
            // The second point ends the upper line; its count is taken before the new start record
            // is added, so the lower line begins at index UpperCount.
            if (line == 1 && hadElement)
                paths.UpperCount = paths.Count();
            else if (line != 0)
                return false;
            if (!PointOf(m.Id, px, py) || !add(sptStart, px, py))
                return false;
            ++line, hadElement = false;
            continue;
        }
        if (line == 0 || (m.Kind != ekLine && m.Kind != ekArc && m.Kind != ekCurve) || !EntityManager->IsLive(m.Kind, m.Id))
            return false;
        TEntityBuffer b;
        EntityManager->GetEntity(m.Kind, m.Id, b.Bytes);
        std::int32_t first = 0, second = 0;
        if (m.Kind == ekLine)
            first = b.As<TLineRecord>().Point1, second = b.As<TLineRecord>().Point2;
        else if (m.Kind == ekArc)
            first = b.As<TArcRecord>().Point1, second = b.As<TArcRecord>().Point2;
        else
            first = b.As<TCurveRecord>().Point1, second = b.As<TCurveRecord>().Point2;
        // A reversed member is run backwards, so its ends change places and, below, an arc's
        // turning and a curve's handles change too.
        if (m.Reversed)
            std::swap(first, second);
        double sx, sy, ex, ey;
        // Elements join exactly: no tolerance.
        if (!PointOf(first, sx, sy) || !PointOf(second, ex, ey) || sx != px || sy != py)
            return false;
        bool ok = true;
        if (m.Kind == ekLine) {
            ok = add(sptLineEnd, ex, ey);
        } else if (m.Kind == ekArc) {
            double cx, cy;
            if (!PointOf(b.As<TArcRecord>().Centre, cx, cy))
                return false;
            // Reversal flips the turning: a nonzero Sense gives 1 run forwards and 0 run
            // backwards.
            const std::uint8_t turning = (b.As<TArcRecord>().Sense != 0) != (m.Reversed != 0) ? 1 : 0;
            ok = add(sptArcCentre, cx, cy, &turning, 1) && add(sptArcEnd, ex, ey);
        } else {
            const TCurveRecord& c = b.As<TCurveRecord>();
            // Tag 1 takes the handle from a point, Tag 2 from its own coordinates; any other tag
            // leaves it at the curve's end on that side.
            auto control = [&](const TCurveHandle& h, std::uint8_t role, std::uint8_t type, double endX, double endY) {
                double x = endX, y = endY;
                if (h.Tag == 1)
                    PointOf(h.P.Point, x, y);
                else if (h.Tag == 2)
                    x = h.XY[0], y = h.XY[1];
                return add(type, x, y, &role, 1);
            };
            const bool rev = m.Reversed != 0;
            // The curve's id and direction travel in the end record, since ElementsOf and
            // DrawOutlineOf fetch the stored curve by id rather than use the control points.
            std::uint8_t data[8];
            std::memcpy(data, &m.Id, 4);
            const std::int32_t reversed = rev ? 1 : 0;
            std::memcpy(data + 4, &reversed, 4);
            ok = control(rev ? c.Handle2 : c.Handle1, rev ? c.Role2 : c.Role1, sptControl1, sx, sy) &&
                 control(rev ? c.Handle1 : c.Handle2, rev ? c.Role1 : c.Role2, sptControl2, ex, ey) &&
                 add(sptCurveEnd, ex, ey, data, 8);
        }
        if (!ok)
            return false;
        px = ex, py = ey, hadElement = true;
    }
    return false;
}

// ---- Geometry of the lines ----

std::vector<TSlopeLotManager::TElement> TSlopeLotManager::ElementsOf(const TSlopePaths& paths, int first, int count)
{
    std::vector<TElement> out;
    if (count < 1)
        return out;
    // The first record is the start; from there a line end takes one record, an arc two and a
    // curve three. Six records, start, centre, end, control, control, end, make two elements, each
    // starting where the last one stopped.
    TSlopePathRec start = paths.Get(first);
    double px = start.X, py = start.Y;
    for (int i = first + 1; i < first + count; ++i) {
        const TSlopePathRec r = paths.Get(i);
        TElement e;
        e.SX = px, e.SY = py;
        if (r.Type == sptLineEnd) {
            e.Kind = 1, e.EX = r.X, e.EY = r.Y;
            e.Length = std::hypot(e.EX - e.SX, e.EY - e.SY);
        } else if (r.Type == sptArcCentre && i + 1 < first + count) {
            const TSlopePathRec end = paths.Get(++i);
            e.Kind = 2, e.CX = r.X, e.CY = r.Y, e.EX = end.X, e.EY = end.Y, e.Turning = r.Data[0] != 0;
            e.Radius = std::hypot(e.SX - e.CX, e.SY - e.CY);
            // Sweep is in radians and carries the direction in its sign, so the arc length is the
            // radius times its size.
            e.Sweep = SweepAngle(e.Turning, e.CX, e.CY, e.SX, e.SY, e.EX, e.EY);
            e.Length = e.Radius * std::abs(e.Sweep);
        } else if (r.Type == sptControl1 && i + 2 < first + count) {
            const TSlopePathRec end = paths.Get(i + 2);
            i += 2;
            e.Kind = 3, e.EX = end.X, e.EY = end.Y;
            std::int32_t id = 0, reversed = 0;
            std::memcpy(&id, end.Data, 4);
            std::memcpy(&reversed, end.Data + 4, 4);
            TCurveDisplayer::TCubic cubic;
            bool straight = false, haveCurve = false;
            if (CurveDisplayer && EntityManager && EntityManager->IsLive(ekCurve, id)) {
                TCurveRecord c;
                EntityManager->GetEntity(ekCurve, id, &c);
                // A curve that is gone, or that CurveOf reports as straight, is treated as the
                // straight line between its ends.
                haveCurve = CurveDisplayer->CurveOf(c, cubic, straight) && !straight;
            }
            // Kept with the element: it outlives this loop.
            const auto at = [haveCurve, cubic, reversed, sx = e.SX, sy = e.SY, ex = e.EX, ey = e.EY](double t, double& x,
                                                                                                 double& y) {
                if (!haveCurve) {
                    x = sx + t * (ex - sx), y = sy + t * (ey - sy);
                    return;
                }
                // A curve run backwards is read from the far end: t = 0.25 evaluates at 0.75.
                const TCurvePoint p = cubic.At(reversed ? 1 - t : t);
                x = p.X, y = p.Y;
            };
            // Chords doubled from 4 while the length changes by more than 1 per cent.
            double previous = std::hypot(e.EX - e.SX, e.EY - e.SY);
            // With a chord of 10 and a length of 10.5 from 4 pieces, the change 0.5 exceeds 0.1,
            // so 8 pieces follow; 10.55 then differs by 0.05, below 0.105, and ends it. The count
            // stops at 2048 at the latest, the first doubling past 2000.
            for (int n = 4;; n *= 2) {
                e.PX.assign(n + 1, 0), e.PY.assign(n + 1, 0);
                double length = 0;
                for (int k = 0; k <= n; ++k) {
                    at(static_cast<double>(k) / n, e.PX[k], e.PY[k]);
                    if (k > 0)
                        length += std::hypot(e.PX[k] - e.PX[k - 1], e.PY[k] - e.PY[k - 1]);
                }
                // The ends are set exactly, so rounding in the cubic leaves no gap to the
                // neighbouring elements.
                e.PX.front() = e.SX, e.PY.front() = e.SY, e.PX.back() = e.EX, e.PY.back() = e.EY;
                const bool settled = std::abs(length - previous) <= 0.01 * previous;
                previous = length;
                e.Length = length;
                if (settled || n >= 2000)
                    break;
            }
            e.At = at;
        } else {
            continue;
        }
        px = e.EX, py = e.EY;
        out.push_back(std::move(e));
    }
    return out;
}

// Stations are multiples of each spacing from the start of the upper line, none at 0. Short 2 and
// long 10 on a length of 12 give short ticks at 2, 4, 6 and 8, a long one at 10 and a short one at
// 12.
std::vector<TSlopeLotManager::TTick> TSlopeLotManager::ComputeTicks(const TSlopePaths& paths)
{
    std::vector<TTick> ticks;
    const std::vector<TElement> upper = ElementsOf(paths, 0, paths.UpperCount);
    const std::vector<TElement> lower = ElementsOf(paths, paths.UpperCount, paths.LowerCount);
    if (upper.empty() || lower.empty())
        return ticks;
    double total = 0;
    for (const TElement& e : upper)
        total += e.Length;
    const double shortSpacing = paths.Fields.ShortSpacing, longSpacing = paths.Fields.LongSpacing;

    // The direction along an element at a distance from its start.
    auto along = [](const TElement& e, double d, double& x, double& y) -> TVec {
        if (e.Kind == 1) {
            const TVec u = Unit(e.EX - e.SX, e.EY - e.SY);
            x = e.SX + u.X * d, y = e.SY + u.Y * d;
            return u;
        }
        if (e.Kind == 2) {
            // The angle is distance over radius: 5 along a radius of 10 turns 0.5 radians, in the
            // direction of the sweep.
            const double a = e.Radius > 0 ? (e.Sweep >= 0 ? d : -d) / e.Radius : 0;
            const double vx = e.SX - e.CX, vy = e.SY - e.CY;
            const double rx = vx * std::cos(a) - vy * std::sin(a), ry = vx * std::sin(a) + vy * std::cos(a);
            x = e.CX + rx, y = e.CY + ry;
            return e.Sweep >= 0 ? Unit(-ry, rx) : Unit(ry, -rx);
        }
        // A curve: the parameter of the distance along its polyline, evaluated on the curve.
        const int n = static_cast<int>(e.PX.size()) - 1;
        double rest = d;
        int k = 0;
        for (; k < n - 1; ++k) {
            const double l = std::hypot(e.PX[k + 1] - e.PX[k], e.PY[k + 1] - e.PY[k]);
            if (rest <= l)
                break;
            rest -= l;
        }
        const double l = std::hypot(e.PX[k + 1] - e.PX[k], e.PY[k + 1] - e.PY[k]);
        const double f = l > 0 ? std::clamp(rest / l, 0.0, 1.0) : 0;
        // Chord and fraction become the curve parameter: halfway along the second of 4 chords is
        // (1 + 0.5) / 4 = 0.375.
        const double t = (k + f) / n;
        e.At(t, x, y);
        // The chord between the curve's points 0.01 of the parameter before and after.
        double ax, ay, bx, by;
        e.At(std::max(t - 0.01, 0.0), ax, ay);
        e.At(std::min(t + 0.01, 1.0), bx, by);
        return Unit(bx - ax, by - ay);
    };

    // The nearest point of the lower line on the ray.
    auto nearestHit = [&](double px, double py, TVec d, double& hx, double& hy) {
        double best = Far;
        auto segment = [&](double ax, double ay, double bx, double by) {
            const double ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
            const double denom = Cross(d.X, d.Y, ex, ey);
            if (len == 0 || std::abs(denom) < 1e-12 * len)
                return;
            const double t = Cross(ax - px, ay - py, ex, ey) / denom;
            const double s = Cross(ax - px, ay - py, d.X, d.Y) / denom;
            // A slack of 0.001 in length, turned into a fraction of the segment, lets a ray
            // through a joint hit although rounding puts it just past both ends. The same slack
            // behind the ray's start admits a lower line that touches the upper.
            const double tol = 0.001 / len;
            if (t < -0.001 || s < -tol || s > 1 + tol || t >= best)
                return;
            best = t, hx = px + t * d.X, hy = py + t * d.Y;
        };
        for (const TElement& e : lower) {
            if (e.Kind == 1) {
                segment(e.SX, e.SY, e.EX, e.EY);
            } else if (e.Kind == 3) {
                for (std::size_t k = 0; k + 1 < e.PX.size(); ++k)
                    segment(e.PX[k], e.PY[k], e.PX[k + 1], e.PY[k + 1]);
            } else {
                const double wx = px - e.CX, wy = py - e.CY;
                // Puts the ray into the circle's equation, t*t + 2*b*t + c = 0. With the centre 10
                // ahead and radius 3, b = -10, c = 91 and disc = 9, so t is 7 or 13, and the
                // nearer crossing wins if it lies on the arc.
                const double b = d.X * wx + d.Y * wy, c = wx * wx + wy * wy - e.Radius * e.Radius;
                const double disc = b * b - c;
                if (disc < 0)
                    continue;
                for (double t : {-b - std::sqrt(disc), -b + std::sqrt(disc)}) {
                    if (t < -0.001 || t >= best)
                        continue;
                    const double qx = px + t * d.X, qy = py + t * d.Y;
                    const bool nearEnd = std::hypot(qx - e.SX, qy - e.SY) <= 0.001 || std::hypot(qx - e.EX, qy - e.EY) <= 0.001;
                    if (nearEnd || PointOnArc(e.Turning, true, qx, qy, e.CX, e.CY, e.SX, e.SY, e.EX, e.EY))
                        best = t, hx = qx, hy = qy;
                }
            }
        }
        return best < Far;
    };

    int n = 1, m = 1;
    for (int guard = 0; guard < MaxStations; ++guard) {
        const double nextLong = longSpacing > 0 ? n * longSpacing : Far;
        double nextShort = shortSpacing > 0 ? m * shortSpacing : Far;
        double station;
        bool isLong;
        // Where both kinds meet within 0.001 the long tick wins, and the loop below moves m past
        // it so no short tick falls on the same place.
        if (nextShort < nextLong - 0.001) {
            station = nextShort, isLong = false, ++m;
        } else {
            station = nextLong, isLong = true, ++n;
            while (shortSpacing > 0 && m * shortSpacing <= station + 0.001)
                ++m;
        }
        if (station >= Far || station > total + 1e-9)
            break;
        // The element holding the station; at a joint the mean of both directions.
        double start = 0;
        std::size_t k = 0;
        // A station on a joint stays with the element that ends there, which the averaging below
        // relies on.
        while (k + 1 < upper.size() && station > start + upper[k].Length + 1e-9)
            start += upper[k++].Length;
        double x, y;
        TVec dir = along(upper[k], std::min(station - start, upper[k].Length), x, y);
        if (k + 1 < upper.size() && std::abs(station - (start + upper[k].Length)) <= 1e-9) {
            double nx, ny;
            const TVec next = along(upper[k + 1], 0, nx, ny);
            // The sum of two unit directions points midway: (1, 0) followed by (0, 1) gives the
            // diagonal, so the tick halves the corner.
            dir = Unit(dir.X + next.X, dir.Y + next.Y);
        }
        const TVec across = Right(dir);
        double hx, hy;
        if (nearestHit(x, y, across, hx, hy))
            ticks.push_back({x, y, hx, hy, isLong});
    }
    return ticks;
}

// ---- Drawing ----

void TSlopeLotManager::DrawTick(double ux, double uy, double lx, double ly, bool longTick, int percent)
{
    if (!LineDrawer || !FSurface)
        return;
    // Shortened before clipping, so the percentage applies to the whole tick: 40 per cent of (0,
    // 0) to (10, 0) ends at (4, 0).
    if (!longTick)
        lx = ux + (lx - ux) * percent / 100.0, ly = uy + (ly - uy) * percent / 100.0;
    if (!FSurface->ClipLineToWindow(ux, uy, lx, ly))
        return;
    LineDrawer->MoveTo(ux, uy);
    LineDrawer->LineTo(lx, ly);
    LineDrawer->EndRun();
}

// Draws both lines and the two edges joining their ends in exclusive-or mode, so a second call
// over the same picture takes them away. Line type, colour and mode are put back at the end; a
// return added in between would leave them changed.
void TSlopeLotManager::DrawOutlineOf(const TSlopePaths& paths)
{
    if (!LineDrawer || !FSurface)
        return;
    const int lineType = LineDrawer->GetLineType();
    const std::uint8_t colour = LineDrawer->GetPenColour(), mode = FSurface->GetDrawMode();
    LineDrawer->SetLineType(0);
    LineDrawer->SetPenColour(16);
    FSurface->SetDrawMode(dmXor);
    auto drawLine = [&](int first, int count) {
        const TSlopePathRec s = paths.Get(first);
        LineDrawer->MoveTo(s.X, s.Y);
        for (int i = first + 1; i < first + count; ++i) {
            const TSlopePathRec r = paths.Get(i);
            if (r.Type == sptLineEnd) {
                LineDrawer->LineTo(r.X, r.Y);
            } else if (r.Type == sptArcCentre && i + 1 < first + count) {
                const TSlopePathRec e = paths.Get(++i);
                const double sx = LineDrawer->PenX(), sy = LineDrawer->PenY();
                double sweep = SweepAngle(r.Data[0] != 0, r.X, r.Y, sx, sy, e.X, e.Y) * 180 / M_PI;
                // Equal ends mean a full circle, which the angle between them cannot tell from no
                // arc at all.
                if (sx == e.X && sy == e.Y)
                    sweep = 360;
                LineDrawer->DrawArc(sweep, r.X, r.Y, e.X, e.Y, sx, sy);
            } else if (r.Type == sptCurveEnd) {
                std::int32_t id = 0;
                std::memcpy(&id, r.Data, 4);
                if (CurveDisplayer && EntityManager && EntityManager->IsLive(ekCurve, id)) {
                    // The curve is drawn as a whole by its own displayer, so the open run is
                    // finished first and the pen is set to the curve's end afterwards.
                    LineDrawer->EndRun();
                    TCurveRecord c;
                    EntityManager->GetEntity(ekCurve, id, &c);
                    CurveDisplayer->DrawCurve(c);
                } else {
                    LineDrawer->LineTo(r.X, r.Y);
                }
                LineDrawer->MoveTo(r.X, r.Y);
            }
        }
        LineDrawer->EndRun();
    };
    drawLine(0, paths.UpperCount);
    drawLine(paths.UpperCount, paths.LowerCount);
    const TSlopePathRec us = paths.Get(0), ue = paths.Get(paths.UpperCount - 1);
    const TSlopePathRec ls = paths.Get(paths.UpperCount), le = paths.Get(paths.Count() - 1);
    LineDrawer->MoveTo(us.X, us.Y);
    LineDrawer->LineTo(ls.X, ls.Y);
    LineDrawer->MoveTo(ue.X, ue.Y);
    LineDrawer->LineTo(le.X, le.Y);
    LineDrawer->EndRun();
    LineDrawer->SetLineType(lineType);
    LineDrawer->SetPenColour(colour);
    FSurface->SetDrawMode(mode);
}

void TSlopeLotManager::DrawSlopeLotOutline(const TListRecord& area)
{
    if (area.ShapeCode != 3)
        return;
    TSlopePaths paths;
    if (!BuildSlopePaths(area, paths)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    DrawOutlineOf(paths);
}

void TSlopeLotManager::DrawSlopeLot(const TListRecord& area)
{
    if (area.ShapeCode != 3 || (Configuration() && Configuration()->SuspendDrawing))
        return;
    TSlopePaths paths;
    if (!BuildSlopePaths(area, paths)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The cursor is pushed after the early returns, so each push meets its pop at the end.
    PushCursor(0);
    const bool outline = (area.H.Flags & 32) != 0;
    const std::uint8_t mode = FSurface ? FSurface->GetDrawMode() : dmCopy;
    // Exclusive-or needs the reverse order for erasing: the outline comes off first, giving back
    // the ticks under it, and the ticks follow. Drawing puts the ticks down first and the outline
    // last.
    if (outline && mode == dmErase)
        DrawOutlineOf(paths);

    // A line style without a pattern length gets one repeat of its line type over each tick.
    TLineStyleRec style{};
    const int applied = LineStyleTable().Applied;
    const bool fitPattern = applied > 0 && LineDrawer && (GetLineStyle(applied, style), style.PatternLength.Value == 0);
    const double savedLength = LineDrawer ? LineDrawer->PatternLength() : 0;
    const double savedWidth = LineDrawer ? LineDrawer->PatternWidth() : 0;
    for (const TTick& t : ComputeTicks(paths)) {
        if (fitPattern) {
            double length = std::hypot(t.X2 - t.X1, t.Y2 - t.Y1);
            if (!t.Long)
                length *= paths.Fields.ShortPercent / 100.0;
            // Slightly under the tick's length, so one repeat fits in spite of rounding: a short
            // tick of 20 at 50 per cent gets 10 * 0.9999 = 9.999.
            const double amount = length * 0.9999;
            LineDrawer->SetPatternLength(amount);
            LineDrawer->SetPatternWidth(style.PatternSize.Value * amount);
        }
        DrawTick(t.X1, t.Y1, t.X2, t.Y2, t.Long, paths.Fields.ShortPercent);
    }
    if (fitPattern) {
        LineDrawer->SetPatternLength(savedLength);
        LineDrawer->SetPatternWidth(savedWidth);
    }

    if (outline && mode == dmCopy)
        DrawOutlineOf(paths);
    PopCursor();
}

bool TSlopeLotManager::SlopeLotExtents(const TListRecord& area, double& minX, double& minY, double& maxX, double& maxY)
{
    minX = minY = maxX = maxY = 0;
    if (area.ShapeCode != 3)
        return false;
    TSlopePaths paths;
    if (!BuildSlopePaths(area, paths)) {
        MessageBeep(0xFFFFFFFF);
        return false;
    }
    bool first = true;
    for (int i = 0; i < paths.Count(); ++i) {
        const TSlopePathRec r = paths.Get(i);
        // Arc centres and control points need not lie on the line and could stretch the box far
        // beyond it.
        if (r.Type == sptArcCentre || r.Type == sptControl1 || r.Type == sptControl2)
            continue;
        const double x = r.X, y = r.Y;
        if (first)
            minX = maxX = x, minY = maxY = y, first = false;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    return true;
}
