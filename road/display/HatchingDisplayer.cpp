/*
 * Draws hatched areas and answers for their extents and whether they contain a point.
 * BuildBoundary first turns an area's member list into a flat run of moves, line ends and arc
 * centres. Hatch rotates that run until the hatch lines stand at constant x, collects the
 * crossings of each line in order and draws between pairs of them; AreaContains counts the same
 * kind of crossings without rotating. Outline draws the run itself in XOR mode. Areas with shape
 * code 3 are drawn and measured by the slope lot manager, though their boundary can be built here
 * too.
 */
#include "road/display/HatchingDisplayer.h"

#include "road/display/ArcRoutines.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DQMBase.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/SlopeLotManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/PagedArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

// The hatch settings lie in the record's Carried2 bytes, which begin at offset 53: unit at 53,
// spacing at 54 to 61, angle at 62 to 69, cross flag at 70. The doubles are copied bytewise
// because they sit at unaligned offsets.
THatchFields HatchFieldsOf(const TListRecord& area)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&area);
    THatchFields f;
    f.SpacingUnit = b[53];
    std::memcpy(&f.Spacing, b + 54, 8);
    std::memcpy(&f.Angle, b + 62, 8);
    f.Cross = b[70] != 0;
    return f;
}

// Must use the same offsets as HatchFieldsOf. The bytes from 71 to the end of the record keep
// their values.
void SetHatchFields(TListRecord& area, const THatchFields& f)
{
    auto* b = reinterpret_cast<std::uint8_t*>(&area);
    b[53] = f.SpacingUnit;
    std::memcpy(b + 54, &f.Spacing, 8);
    std::memcpy(b + 62, &f.Angle, 8);
    b[70] = f.Cross ? 1 : 0;
}

// ---- Boundary vertices ----

namespace {
// Does not return, so the callers go on only with a valid index. The count is read as unsigned
// throughout: a stored -25536 means 40000 members.
[[noreturn]] void VertexRangeError(const char* operation, const TListRecord& area, int n)
{
    DQMRunError(76, std::string(operation) + " range error: ent=list index=" + std::to_string(n) +
                        " first=" + std::to_string(area.FirstMember) +
                        " limit=" + std::to_string(static_cast<std::uint16_t>(area.MemberCount)));
}
}  // namespace

// Only detaches the list: the table's slots and MemberCount stay as they are. Afterwards GetVertex
// raises the range error, FindVertex finds nothing and BuildBoundary returns false.
void ReleaseVertices(TListRecord& area) { area.FirstMember = -1; }

// Vertices are numbered from 1 and stored in one consecutive run: with FirstMember 100, vertex 3
// is slot 102. MemberCount is not consulted here, so the caller must have the slot reserved for
// this list.
void PutVertex(TPagedArrayHandle table, const TListRecord& area, int n, const TListMember& vertex)
{
    if (table == 0 || area.FirstMember < 0 || n < 1)
        VertexRangeError("DQM_put", area, n);
    PagedArrayPut(table, area.FirstMember + n - 1, &vertex);
}

// Unlike PutVertex, also holds n to the member count, so a slot beyond the list's own run is not
// read.
TListMember GetVertex(TPagedArrayHandle table, const TListRecord& area, int n)
{
    if (table == 0 || area.FirstMember < 0 || n < 1 || n > static_cast<std::uint16_t>(area.MemberCount))
        VertexRangeError("DQM_get", area, n);
    TListMember v{};
    PagedArrayGet(table, area.FirstMember + n - 1, &v);
    return v;
}

// The search starts after index, which is also where the result goes. Start with 0 and call again
// with the same variable to walk the matches: with matches at 2 and 5 it yields 2, 5, then 0. A
// further call would begin again from the front.
int FindVertex(TPagedArrayHandle table, const TListRecord& area, int kind, std::int32_t number, int& index)
{
    const int count = static_cast<std::uint16_t>(area.MemberCount);
    if (area.FirstMember >= 0)
        for (int n = std::max(index, 0) + 1; n <= count; ++n) {
            const TListMember v = GetVertex(table, area, n);
            if (v.Kind == kind && v.Id == number)
                return index = n;
        }
    return index = 0;
}

// Without a configuration the coordinate kinds 0 and 1 serve as x and y.
bool THatchingDisplayer::PointXY(std::int32_t id, double& x, double& y)
{
    return Entities && Entities->PointPlanXY(id, Configuration() ? Configuration()->XKind : 0,
                                 Configuration() ? Configuration()->YKind : 1, x, y);
}

// Walks the members in order and writes each ring as a move followed by line ends. An arc is
// written as start point, centre, end point, and the scanning and outline code relies on these
// three standing next to each other. Returns false for an empty or detached list, for an overflow,
// when no point could be placed, and with cutToView when the area lies outside the window.
bool THatchingDisplayer::BuildBoundary(const TListRecord& area, bool cutToView, THatchBoundary& bd)
{
    const int count = static_cast<std::uint16_t>(area.MemberCount);
    bd = THatchBoundary{};
    bd.Capacity = static_cast<std::size_t>(count) * 7;
    if (!Entities || area.FirstMember < 0 || count < 1)
        return false;
    bd.Segments.reserve(static_cast<std::size_t>(count) + 8);
    const TPagedArrayHandle members = Entities->MemberTable();
    bool ringOpen = false;
    std::int32_t ringFirst = 0, last = 0;
    bool haveLast = false;
    double lastX = 0, lastY = 0;
    // Once the capacity is reached nothing more is added, and the flag makes the whole boundary
    // fail below, so a truncated ring is not drawn.
    auto push = [&](std::uint8_t type, double x, double y) {
        if (bd.Segments.size() >= bd.Capacity) {
            bd.Overflow = true;
            return;
        }
        bd.Segments.push_back({type, x, y});
    };
    auto emit = [&](std::int32_t id) {
        if (haveLast && id == last)
            return;
        double x, y;
        if (!PointXY(id, x, y))
            return;
        if (!ringOpen)
            push(hbMove, x, y), ringOpen = true, ringFirst = id;
        else
            push(hbLineEnd, x, y);
        bd.MinX = std::min(bd.MinX, x), bd.MaxX = std::max(bd.MaxX, x);
        bd.MinY = std::min(bd.MinY, y), bd.MaxY = std::max(bd.MaxY, y);
        last = id, haveLast = true, lastX = x, lastY = y;
    };
    // Returns to the first point unless the ring already ended there. Clearing haveLast lets the
    // next ring start at the very point where this one stopped.
    auto closeRing = [&] {
        if (ringOpen && last != ringFirst)
            emit(ringFirst);
        ringOpen = false, haveLast = false;
    };
    // Adds one line, curve or arc, walked backwards when reversed; other kinds add nothing. A
    // curve counts as the straight chord between its end points.
    auto element = [&](const TListMember& m, bool reversed) {
        if (m.Kind != ekLine && m.Kind != ekCurve && m.Kind != ekArc)
            return;
        // A missing or deleted entity leaves a gap, bridged by the next point.
        TEntityBuffer b;
        if (m.Id < 1 || m.Id > Entities->Count(m.Kind) || !Entities->ReadLive(m.Kind, m.Id, b))
            return;
        if (m.Kind == ekLine || m.Kind == ekCurve) {
            std::int32_t p1 = m.Kind == ekLine ? b.As<TLineRecord>().Point1 : b.As<TCurveRecord>().Point1;
            std::int32_t p2 = m.Kind == ekLine ? b.As<TLineRecord>().Point2 : b.As<TCurveRecord>().Point2;
            if (reversed)
                std::swap(p1, p2);
            emit(p1), emit(p2);
            return;
        }
        const TArcRecord& a = b.As<TArcRecord>();
        std::int32_t p1 = a.Point1, p2 = a.Point2;
        bool clockwise = a.Sense != 0;
        // Walking an arc from its other end also turns its sense round; swapping the points alone
        // would give the complementary arc.
        if (reversed)
            std::swap(p1, p2), clockwise = !clockwise;
        double cx, cy, sx, sy, ex, ey;
        // Without all three positions the arc cannot be described, so whichever end points have
        // one are joined straight.
        if (!PointXY(a.Centre, cx, cy) || !PointXY(p1, sx, sy) || !PointXY(p2, ex, ey)) {
            emit(p1), emit(p2);
            return;
        }
        emit(p1);
        push(clockwise ? hbCentreClockwise : hbCentreAnticlockwise, cx, cy);
        haveLast = false;  // the end follows the centre even when it is the start (a full circle)
        emit(p2);
        double x1, y1, x2, y2;
        // An arc can reach beyond its end points, so its own extents widen the box; a half circle
        // from (-5,0) to (5,0) reaches 5 units to one side.
        ArcExtents(clockwise, true, x1, y1, x2, y2, cx, cy, sx, sy, ex, ey);
        bd.MinX = std::min({bd.MinX, x1, x2}), bd.MaxX = std::max({bd.MaxX, x1, x2});
        bd.MinY = std::min({bd.MinY, y1, y2}), bd.MaxY = std::max({bd.MaxY, y1, y2});
    };
    for (int n = 1; n <= count; ++n) {
        const TListMember v = GetVertex(members, area, n);
        // A point member after the first parts the upper line from the lower one. The lower
        // members are taken from the last but one down to n + 1, each against its stored
        // direction. With 7 members and the point at 4, the forward walk covers 1 to 3 and the
        // backward walk 6 and 5; member 7 is not used.
        if (area.ShapeCode == 3 && v.Kind == ekPoint && n > 1) {
            // The lower line walked backwards closes the upper line into one ring.
            for (int k = count - 1; k > n; --k) {
                const TListMember w = GetVertex(members, area, k);
                element(w, w.Reversed == 0);
            }
            closeRing();
            break;
        }
        // An ekNone member separates rings, which is how an area gets holes or several parts.
        if (v.Kind == ekNone)
            closeRing();
        else
            element(v, v.Reversed != 0);
    }
    (void)lastX, (void)lastY;
    if (bd.Overflow || bd.Segments.empty())
        return false;
    if (cutToView && FSurface) {
        double wx1, wy1, wx2, wy2;
        FSurface->GetWindow(wx1, wy1, wx2, wy2);
        // The window's corners may come in descending order, so they are sorted before the
        // comparison. A box that merely touches the window's edge counts as outside.
        if (wx1 > wx2)
            std::swap(wx1, wx2);
        if (wy1 > wy2)
            std::swap(wy1, wy2);
        if (bd.MaxX <= wx1 || bd.MaxY <= wy1 || bd.MinX >= wx2 || bd.MinY >= wy2)
            return false;
    }
    return true;
}

namespace {

// One boundary element in the scan frame: a straight piece or an arc, with its range across the
// scan lines.
struct TScanEdge {
    // Position of the edge's end point in the segment run.
    int Index;
    bool Arc;
    bool Clockwise;
    double X1, Y1, X2, Y2;  // start and end
    double CX, CY, R;        // arcs
    // For an arc this is the range of its full circle, so it may be wider than the arc;
    // EdgeCrossings then sorts out the points that are not on it.
    double Lo, Hi;
};

// Makes an edge for each line end, from the segment before it or, after a centre, from the one two
// places back. A move makes no edge, so separate rings are not joined.
std::vector<TScanEdge> ScanEdges(const std::vector<THatchSegment>& segs)
{
    std::vector<TScanEdge> edges;
    edges.reserve(segs.size());
    for (std::size_t i = 1; i < segs.size(); ++i) {
        const THatchSegment& s = segs[i];
        if (s.Type == hbMove || s.Type == hbCentreClockwise || s.Type == hbCentreAnticlockwise)
            continue;
        const THatchSegment& before = segs[i - 1];
        TScanEdge e{};
        e.Index = static_cast<int>(i);
        if (before.Type == hbCentreClockwise || before.Type == hbCentreAnticlockwise) {
            if (i < 2)
                continue;
            const THatchSegment& start = segs[i - 2];
            e.Arc = true, e.Clockwise = before.Type == hbCentreClockwise;
            e.X1 = start.X, e.Y1 = start.Y, e.X2 = s.X, e.Y2 = s.Y, e.CX = before.X, e.CY = before.Y;
            e.R = std::hypot(start.X - before.X, start.Y - before.Y);
            e.Lo = e.CX - e.R, e.Hi = e.CX + e.R;
        } else {
            e.X1 = before.X, e.Y1 = before.Y, e.X2 = s.X, e.Y2 = s.Y;
            // A piece lying along the scan lines has no usable single crossing and is left out;
            // its neighbours supply the crossings at its ends.
            if (std::abs(e.X2 - e.X1) <= 0.0001)
                continue;
            e.Lo = std::min(e.X1, e.X2), e.Hi = std::max(e.X1, e.X2);
        }
        edges.push_back(e);
    }
    return edges;
}

// Adds the crossings of the line x = v with the edge to the sorted list of at most 20.
void EdgeCrossings(const TScanEdge& e, double v, double out[20], int& n)
{
    // Insertion keeps the list ascending, as the pairing in Hatch needs. Once 20 crossings are
    // held, further ones are dropped.
    auto keep = [&](double y) {
        if (n >= 20)
            return;
        int i = n++;
        while (i > 0 && out[i - 1] > y) {
            out[i] = out[i - 1];
            --i;
        }
        out[i] = y;
    };
    if (!e.Arc) {
        // Either condition requires X1 and X2 to differ, so the division cannot be by zero. The
        // piece from (0,0) to (10,20) crosses v = 5 at y = 10.
        if ((e.X1 < v && v <= e.X2) || (e.X2 <= v && v < e.X1))
            keep(e.Y1 + (e.Y2 - e.Y1) * (v - e.X1) / (e.X2 - e.X1));
        return;
    }
    const double dx = v - e.CX;
    if (std::abs(dx) > e.R)
        return;
    // Half the chord that the line cuts from the circle: radius 5 and distance 3 give 4, so the
    // candidates are 4 below and 4 above the centre.
    const double h = std::sqrt(e.R * e.R - dx * dx);
    for (double y : {e.CY - h, e.CY + h}) {
        // Equal start and end mean a full circle, where both candidates count. At a tangent h is
        // 0, the candidates coincide and the loop stops after one.
        if ((e.X1 == e.X2 && e.Y1 == e.Y2) || PointOnArc(e.Clockwise, true, v, y, e.CX, e.CY, e.X1, e.Y1, e.X2, e.Y2))
            keep(y);
        if (h == 0)
            break;
    }
}

} // namespace

int THatchingDisplayer::Crossings(const std::vector<THatchSegment>& segs, double v, double out[20])
{
    int n = 0;
    for (const TScanEdge& e : ScanEdges(segs))
        EdgeCrossings(e, v, out, n);
    return n;
}

// Draws one family of parallel lines. The boundary is turned by the angle so that these lines
// become x = v in the scan frame: angle 0 gives lines of constant x in the plane, a quarter turn
// lines of constant y.
void THatchingDisplayer::Hatch(const THatchBoundary& boundary, double angle, double spacing)
{
    if (!FSurface || !LineDrawer || spacing <= 0)
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    const int xd = FSurface->XAxesDirection() < 0 ? -1 : 1, yd = FSurface->YAxesDirection() < 0 ? -1 : 1;
    // Reversing exactly one axis mirrors the figure and so swaps the sense of its arcs; reversing
    // both is a half turn and leaves it.
    const bool flip = (xd < 0) != (yd < 0);
    std::vector<THatchSegment> rot = boundary.Segments;
    double minX = 1e37, maxX = -1e37;
    for (std::size_t i = 0; i < rot.size(); ++i) {
        THatchSegment& p = rot[i];
        const double x = (p.X * c - p.Y * s) * xd, y = (p.X * s + p.Y * c) * yd;
        p.X = x, p.Y = y;
        if (flip && p.Type == hbCentreClockwise)
            p.Type = hbCentreAnticlockwise;
        else if (flip && p.Type == hbCentreAnticlockwise)
            p.Type = hbCentreClockwise;
        // Centres are left out because they can lie outside the area and would stretch the scan
        // range.
        if (p.Type == hbMove || p.Type == hbLineEnd)
            minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
    // Arcs bulge beyond their end points.
    for (std::size_t i = 2; i < rot.size(); ++i)
        if (rot[i].Type == hbLineEnd && (rot[i - 1].Type == hbCentreClockwise || rot[i - 1].Type == hbCentreAnticlockwise)) {
            const THatchSegment &a = rot[i - 2], &cn = rot[i - 1], &e = rot[i];
            double x1, y1, x2, y2;
            ArcExtents(cn.Type == hbCentreClockwise, true, x1, y1, x2, y2, cn.X, cn.Y, a.X, a.Y, e.X, e.Y);
            minX = std::min({minX, x1, x2}), maxX = std::max({maxX, x1, x2});
        }
    // The scan range is cut to the window's rotated extent.
    double wx1, wy1, wx2, wy2;
    FSurface->GetWindow(wx1, wy1, wx2, wy2);
    double wMin = 1e37, wMax = -1e37;
    for (double X : {wx1, wx2})
        for (double Y : {wy1, wy2}) {
            const double x = (X * c - Y * s) * xd;
            wMin = std::min(wMin, x), wMax = std::max(wMax, x);
        }
    // Lines are counted from the area's own edge, and the start moves towards the window by whole
    // spacings only, so the pattern stays in place when the view is panned. With minX 0, spacing 2
    // and the window starting at 7, v goes from 2 to 8.
    double v = minX + spacing;
    if (wMin > v)
        v += std::ceil((wMin - v) / spacing) * spacing;
    const double end = std::min(maxX, wMax);
    // The edges whose range reaches the scan line, in boundary order (so that the first 20
    // crossings kept are those the whole boundary would give).
    std::vector<TScanEdge> edges = ScanEdges(rot);
    // By the start of their range (with their place in the boundary, for the active list's order).
    std::vector<std::pair<double, int>> byLo(edges.size());
    for (std::size_t i = 0; i < byLo.size(); ++i)
        byLo[i] = {edges[i].Lo, static_cast<int>(i)};
    std::sort(byLo.begin(), byLo.end());
    std::vector<int> active;
    std::size_t nextEdge = 0;
    double ys[20];
    // Since v only grows, each edge enters the active list once, when its range begins, and leaves
    // for good when v has passed its end. This spares testing the whole boundary for each line.
    for (; v < end; v += spacing) {
        while (nextEdge < byLo.size() && byLo[nextEdge].first <= v) {
            const int e = byLo[nextEdge++].second;
            active.insert(std::upper_bound(active.begin(), active.end(), e), e);
        }
        active.erase(std::remove_if(active.begin(), active.end(), [&](int e) { return edges[e].Hi < v; }), active.end());
        int n = 0;
        for (int e : active)
            EdgeCrossings(edges[e], v, ys, n);
        // Crossings are taken in pairs, the inside lying between the first and second, the third
        // and fourth. For 0, 3, 7, 10 the lines run 0 to 3 and 7 to 10, leaving a hole between. An
        // unpaired last crossing draws nothing.
        for (int k = 0; k + 1 < n; k += 2) {
            // Back to the plane.
            const double p = v * xd;
            const double q1 = ys[k] * yd, q2 = ys[k + 1] * yd;
            double x1 = p * c + q1 * s, y1 = -p * s + q1 * c;
            double x2 = p * c + q2 * s, y2 = -p * s + q2 * c;
            // Recorded before clipping, so the list holds the full pieces; a cross hatch adds its
            // second family to the same list.
            LastHatchLines.push_back({x1, y1, x2, y2});
            if (FSurface->ClipLineToWindow(x1, y1, x2, y2)) {
                LineDrawer->MoveTo(x1, y1);
                LineDrawer->LineTo(x2, y2);
            }
        }
    }
}

// Drawn in XOR mode, so a second call over the same picture takes the outline away again. Line
// type, colour and draw mode are restored at the end.
void THatchingDisplayer::Outline(const THatchBoundary& bd)
{
    if (!FSurface || !LineDrawer)
        return;
    const int lineType = LineDrawer->GetLineType();
    const std::uint8_t colour = LineDrawer->GetPenColour(), mode = FSurface->GetDrawMode();
    LineDrawer->SetLineType(0);
    LineDrawer->SetPenColour(16);
    FSurface->SetDrawMode(dmXor);
    const auto& s = bd.Segments;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].Type == hbMove) {
            LineDrawer->MoveTo(s[i].X, s[i].Y);
        } else if (s[i].Type == hbLineEnd) {
            double x1 = LineDrawer->PenX(), y1 = LineDrawer->PenY(), x2 = s[i].X, y2 = s[i].Y;
            if (FSurface->ClipLineToWindow(x1, y1, x2, y2)) {
                LineDrawer->MoveTo(x1, y1);
                LineDrawer->LineTo(x2, y2);
            }
            // Clipping may have left the pen at the window's edge; the next piece has to start
            // from the true vertex.
            LineDrawer->MoveTo(s[i].X, s[i].Y);
        } else if (i + 1 < s.size()) {
            const double sx = LineDrawer->PenX(), sy = LineDrawer->PenY();
            // Steps on to the arc's end point, so from here s[i - 1] is the centre and the pen
            // still stands at the start.
            const THatchSegment& e = s[++i];
            double sweep = SweepAngle(s[i - 1].Type == hbCentreClockwise, s[i - 1].X, s[i - 1].Y, sx, sy, e.X, e.Y) * 180 / M_PI;
            // With equal start and end the angle cannot tell no turn from a whole one; here it is
            // a full circle, negative when clockwise.
            if (sx == e.X && sy == e.Y)
                sweep = s[i - 1].Type == hbCentreClockwise ? -360 : 360;
            LineDrawer->DrawArc(sweep, s[i - 1].X, s[i - 1].Y, e.X, e.Y, sx, sy);
            LineDrawer->MoveTo(e.X, e.Y);
        }
    }
    LineDrawer->EndRun();
    LineDrawer->SetLineType(lineType);
    LineDrawer->SetPenColour(colour);
    FSurface->SetDrawMode(mode);
}

// Hatches shape code 0, hands code 3 to the slope lots and draws nothing for other codes.
// LastHatchLines is emptied first, so after a skipped area it is empty.
void THatchingDisplayer::DrawArea(const TListRecord& area)
{
    LastHatchLines.clear();
    if (area.ShapeCode == 3) {
        if (SlopeLots)
            SlopeLots->DrawSlopeLot(area);
        return;
    }
    if (area.ShapeCode != 0 || !FSurface || (Configuration() && Configuration()->SuspendDrawing))
        return;
    THatchBoundary bd;
    if (!BuildBoundary(area, true, bd))
        return;
    const bool outline = (area.H.Flags & 32) != 0;
    // When erasing, the XOR outline goes first, while the hatch beneath it is still there to
    // cancel against. When drawing, it goes last, over the finished hatch.
    const std::uint8_t mode = FSurface->GetDrawMode();
    if (outline && mode == dmErase)
        Outline(bd);
    const THatchFields f = HatchFieldsOf(area);
    // The spacing in model units (millimetres on the drawing and screen pixels converted by the
    // model's scale and pixel size); the null value counts as 0.01 model units.
    double spacing = f.Spacing >= NullValue             ? 0.01
                     : f.SpacingUnit == 0 || !Configuration() ? f.Spacing
                                                        : WorldSize(*Configuration(), f.SpacingUnit, f.Spacing);
    double angle = f.Angle;
    bool cross = f.Cross;
    if (spacing <= FSurface->UnitsPerPixelY) {
        // Below one pixel: a solid fill.
        spacing = 0.9 * FSurface->UnitsPerPixelY, angle = 1.570796327, cross = false;
    }
    Hatch(bd, angle, spacing);
    if (cross)
        Hatch(bd, angle + 1.570796327, spacing);
    if (LineDrawer)
        LineDrawer->EndRun();
    if (outline && mode == dmCopy)
        Outline(bd);
}

// Layer numbers can be negative, so visibility is looked up by magnitude. No shape code besides 3
// is singled out, so areas that DrawArea leaves undrawn can still be outlined.
void THatchingDisplayer::DrawOutline(const TListRecord& area)
{
    if (Layers && !Layers->IsSetVisible(std::abs(area.H.Layer)))
        return;
    if (area.ShapeCode == 3) {
        if (SlopeLots)
            SlopeLots->DrawSlopeLotOutline(area);
        return;
    }
    THatchBoundary bd;
    if (BuildBoundary(area, true, bd))
        Outline(bd);
}

// The erase request is passed on through the surface's draw mode, which DrawArea reads to place
// the outline; the earlier mode is put back afterwards.
void THatchingDisplayer::DrawEntity(int kind, std::int32_t, const void* record, bool erase)
{
    if (kind != ekList || !record || !FSurface)
        return;
    TListRecord area;
    std::memcpy(&area, record, sizeof area);
    const std::uint8_t mode = FSurface->GetDrawMode();
    if (erase)
        FSurface->SetDrawMode(dmErase);
    DrawArea(area);
    if (erase)
        FSurface->SetDrawMode(mode);
}

// The results are zeroed first, so an unsuitable shape or a failed boundary returns false with
// zeros. SlopeLotExtents takes both minima before both maxima, unlike this method. The boundary is
// not cut to the view, since extents must not depend on it.
bool THatchingDisplayer::AreaExtents(const TListRecord& area, double& minX, double& maxX, double& minY, double& maxY)
{
    minX = maxX = minY = maxY = 0;
    if (area.ShapeCode == 3)
        return SlopeLots && SlopeLots->SlopeLotExtents(area, minX, minY, maxX, maxY);
    if (area.ShapeCode != 0 && area.ShapeCode != 2)
        return false;
    THatchBoundary bd;
    if (!BuildBoundary(area, false, bd))
        return false;
    minX = bd.MinX, maxX = bd.MaxX, minY = bd.MinY, maxY = bd.MaxY;
    return true;
}

// Counts how many crossings of the line through x lie below y; an odd number means inside. In a
// square from 0 to 10 the point (5,3) has one below it and is inside, while (5,12) has two and is
// outside.
bool THatchingDisplayer::AreaContains(const TListRecord& area, double x, double y)
{
    THatchBoundary bd;
    if (!BuildBoundary(area, false, bd))
        return false;
    double ys[20];
    const int n = Crossings(bd.Segments, x, ys);
    int below = 0;
    for (int i = 0; i < n; ++i)
        below += ys[i] < y;
    return below % 2 == 1;
}
