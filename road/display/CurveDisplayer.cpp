/*
 * Draws lines and arcs with a repeating line type, and builds, draws and measures cubic curves
 * between two points. The pen draws solid lines at once but collects patterned ones in a run,
 * since corners and the final dash depend on the points that follow; MoveTo, EndRun or a return to
 * the solid type draws what was collected. A run then passes through segments, parts and single
 * pattern repeats, with phase_ carrying the pattern position from each to the next. Curves are
 * reduced to one cubic form, which drawing, picking and extents all evaluate, and they reach the
 * surface as short lines through the pen.
 */
#include "road/display/CurveDisplayer.h"

#include "road/display/EntityManager.h"
#include "road/display/SymPatt.h"
#include "road/display/mapctrls.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// ---- Pen ----

const std::vector<TLineTypeDefinition>* TUDLTDisplayer::Table() const
{
    // Definitions given explicitly take precedence over the library's. With neither, Definitions
    // still reports DefinitionCount, so a type can be selected, but LineTo draws it solid.
    return FDefinitions ? FDefinitions : FLibraryLineTypes ? &LineTypeTable() : nullptr;
}

int TUDLTDisplayer::Definitions() const
{
    const std::vector<TLineTypeDefinition>* table = Table();
    return table ? static_cast<int>(table->size()) : DefinitionCount;
}

// Entries lie end to end, and kinds other than 0 and 2 only advance the position. Lengths 60 of
// kind 0, 40 of kind 1 and 100 of kind 2 give dashes 0 to 60 and 100 to 200, the second marked
// whole-or-nothing. An unknown pattern gives an empty definition.
TLineTypeDefinition LineTypeOfPattern(int pattern)
{
    TLineTypeDefinition d;
    TPatternRec p{};
    if (pattern < 1 || pattern > PatternCount() || !GetPattern(pattern, p))
        return d;
    // Clamped before the cast, because converting a double outside the byte range is undefined.
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); };
    double at = 0;
    for (int i = 0; i < std::min<int>(p.EntryCount, 10); ++i) {
        const TDashEntry& e = p.Entries[i];
        const double end = at + e.X;
        if (e.Kind == 0 || e.Kind == 2) {
            d.Dashes.push_back({static_cast<std::uint8_t>(e.Kind == 2 ? 1 : 0), byte(at), byte(end)});
            TLineTypeElement stroke;
            stroke.X1 = byte(at), stroke.Y1 = e.Y, stroke.X2 = byte(end), stroke.Y2 = e.Y;
            d.Elements.push_back(stroke);
        }
        at = end;
    }
    int n = p.FirstElement;
    // The elements form a chain of 1-based numbers. Counting to ElementCount as well ends the walk
    // even if the chain loops.
    for (int k = 0; k < p.ElementCount && n >= 1; ++k) {
        TPatternElementRec r{};
        if (!GetPatternElement(n, r))
            break;
        TLineTypeElement e;
        e.Arc = r.Kind == 1;
        e.Colour = r.ElementValue;
        e.X1 = r.X1, e.Y1 = r.Y1, e.X2 = r.X2, e.Y2 = r.Y2;
        if (e.Arc)
            e.CentreX = r.Real1, e.CentreY = r.Real2, e.Sweep = r.Real3;
        d.Elements.push_back(e);
        n = r.NextElement;
    }
    // The chain is renumbered to 0-based positions in the new vector, as gaps and strokes made
    // from entries have changed the places.
    for (std::size_t k = 0; k + 1 < d.Elements.size(); ++k)
        d.Elements[k].Next = static_cast<int>(k + 1);
    d.FirstElement = d.Elements.empty() ? -1 : 0;
    d.ElementCount = static_cast<int>(d.Elements.size());
    return d;
}

// The table is kept between calls and rebuilt when the pattern tables' state changes. A rebuild
// invalidates references to its entries, so callers should not hold one across calls.
const std::vector<TLineTypeDefinition>& LineTypeTable()
{
    static std::vector<TLineTypeDefinition> table;
    static std::array<std::uint64_t, 4> made{};
    const std::array<std::uint64_t, 4> now = PatternTablesState();
    if (now != made) {
        // There is at least one entry, and the first stays empty because pattern 1 is the solid
        // line. Pattern n is at index n - 1.
        table.assign(static_cast<std::size_t>(std::max(PatternCount(), 1)), TLineTypeDefinition{});
        for (int n = 2; n <= PatternCount(); ++n)
            table[static_cast<std::size_t>(n - 1)] = LineTypeOfPattern(n);
        made = now;
    }
    return table;
}

// The index is 0-based while lineType_ is 1-based, so index 3 selects type 4. Invalid indices fall
// back to solid. Another patterned type leaves the run open, and LineTo switches at the next
// point.
void TUDLTDisplayer::SetLineType(int index)
{
    if (index == -1)
        index = 0;
    if (index < 0 || index + 1 > Definitions())
        index = 0;
    if (index == 0) {
        // The run has to be drawn before its scaled dashes and elements are thrown away.
        EndRun();
        loadedType_ = 0;
        dashes_.clear();
        elements_.clear();
    }
    lineType_ = index + 1;
}

void TUDLTDisplayer::MoveTo(double x, double y)
{
    // EndRun sets the pen position to the run's last point, so the new position is stored after
    // it.
    EndRun();
    x_ = x, y_ = y;
}

void TUDLTDisplayer::DrawPiece(std::uint8_t colour, double x1, double y1, double x2, double y2)
{
    if (!FSurface)
        return;
    // Colour numbers start at 1; 0 and numbers past the table take the first colour.
    const TColor c = colour >= 1 && colour <= PlanColourCount ? PlanColours[colour - 1u] : PlanColours[0];
    FSurface->DrawLine(c, x1, y1, x2, y2);
}

void TUDLTDisplayer::LineTo(double x, double y)
{
    const bool patterned = lineType_ > 1 && Table() && lineType_ <= Definitions();
    if (!patterned && run_.empty()) {
        DrawPiece(colour_, x_, y_, x, y);
        x_ = x, y_ = y;
        return;
    }
    if (run_.empty()) {
        if (lineType_ != loadedType_ || patternWidth_ != loadedWidth_ || patternLength_ != loadedLength_)
            Load(patternWidth_);
        run_.push_back({colour_, patternWidth_, x_, y_});
        // Each new run starts the pattern afresh. When the line type changes within a run the
        // phase is kept, so the new type takes over where the old one stopped.
        phase_ = 0;
    } else if (lineType_ != loadedType_) {
        // The run so far keeps the line type it was collected with; the rest takes the new one.
        const RunPoint last = run_.back();
        DrawRun();
        run_.assign(1, last);
        if (patterned)
            Load(patternWidth_);
    }
    // Colour and width are stored with the point, so a segment is drawn with those in force when
    // its end point was added.
    run_.push_back({colour_, patternWidth_, x, y});
    x_ = x, y_ = y;
}

void TUDLTDisplayer::EndRun()
{
    if (run_.empty())
        return;
    if (run_.size() >= 2)
        DrawRun();
    x_ = run_.back().X, y_ = run_.back().Y;
    run_.clear();
}

// Scales the selected definition for the pattern length and the width: dashes and line elements,
// arcs turned into line elements.
void TUDLTDisplayer::Load(double width)
{
    dashes_.clear();
    elements_.clear();
    // Recorded before the early return, so that a type without a definition isn't looked up again
    // for every run.
    loadedType_ = lineType_, loadedLength_ = patternLength_, loadedWidth_ = width;
    const std::vector<TLineTypeDefinition>* table = Table();
    if (!table || lineType_ < 1 || lineType_ > Definitions())
        return;
    const TLineTypeDefinition& d = (*table)[static_cast<std::size_t>(lineType_ - 1)];
    // A definition is 200 units long and 200 wide, with its centreline at 100. For a length of 50,
    // x = 120 becomes 30; for a width of 4, y = 200 becomes 2, half the width to one side.
    const double fx = patternLength_ / 200, fy = width / 200;
    for (std::size_t i = 0; i < d.Dashes.size() && i < 10; ++i)
        dashes_.push_back({d.Dashes[i].Kind, d.Dashes[i].Start * fx, d.Dashes[i].End * fx});
    // A pattern that is a single whole-or-nothing dash becomes an ordinary one, so that DrawRun
    // doesn't cut the line back where it ends inside that dash.
    if (dashes_.size() == 1 && dashes_[0].Kind == 1)
        dashes_[0].Kind = 0;
    auto add = [&](std::uint8_t colour, double x1, double y1, double x2, double y2) {
        elements_.push_back({colour, x1 * fx, (y1 - 100) * fy, x2 * fx, (y2 - 100) * fy});
    };
    int at = d.FirstElement;
    for (int n = 0; n < d.ElementCount; ++n) {
        if (at < 0 || at >= static_cast<int>(d.Elements.size())) {
            VesqorShowError(LoadLangString(2026));
            break;
        }
        const TLineTypeElement& e = d.Elements[static_cast<std::size_t>(at)];
        if (!e.Arc)
            add(e.Colour, e.X1, e.Y1, e.X2, e.Y2);
        else {
            const double r = std::hypot(e.X1 - e.CentreX, e.Y1 - e.CentreY);
            const double sweep = e.Sweep * 0.01745329252;
            // The step is just under one degree, so that truncation doesn't lose a chord: a sweep
            // of 90 divides to 90.000003 and gives 90 steps. Sweeps below two degrees are halved
            // instead, and a zero sweep ends as one straight element.
            double step = std::min(std::abs(sweep) / 2, 0.017453292);
            if (e.Sweep > 0)
                step = -step;
            const int steps = step == 0 ? 0 : static_cast<int>(std::abs(sweep / step));
            double a = std::atan2(e.Y1 - e.CentreY, e.X1 - e.CentreX);
            double px = e.X1, py = e.Y1;
            for (int i = 1; i <= steps; ++i) {
                a += step;
                // Intermediate points are rounded to the whole units in which elements are stored.
                double qx = std::clamp(std::round(e.CentreX + r * std::cos(a)), 0.0, 255.0);
                double qy = std::clamp(std::round(e.CentreY + r * std::sin(a)), 0.0, 255.0);
                // The last chord takes the stored end point, so accumulated rounding can't open a
                // gap to the next element.
                if (i == steps)
                    qx = e.X2, qy = e.Y2;
                add(e.Colour, px, py, qx, qy);
                px = qx, py = qy;
            }
            if (steps == 0)
                add(e.Colour, e.X1, e.Y1, e.X2, e.Y2);
        }
        at = e.Next;
        if (at < 0 && n + 1 < d.ElementCount) {
            VesqorShowError(LoadLangString(2026));
            break;
        }
    }
}

// Works in two passes: the lengths and directions of all segments come first, because the last
// dash needs the total and each corner needs the following direction. The segments are then drawn
// in order.
void TUDLTDisplayer::DrawRun()
{
    // The run without repeated points, so that every segment has a direction.
    std::vector<RunPoint> pts;
    for (const RunPoint& p : run_)
        if (pts.empty() || p.X != pts.back().X || p.Y != pts.back().Y)
            pts.push_back(p);
    if (pts.size() < 2 || elements_.empty() || loadedLength_ <= 0) {
        // A definition without elements draws nothing; only the pattern moves on.
        for (std::size_t i = 1; i < pts.size() && loadedLength_ > 0; ++i) {
            const double len = std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y);
            phase_ = std::fmod(phase_ + len / loadedLength_, 1.0);
        }
        return;
    }
    const std::size_t n = pts.size() - 1;
    std::vector<double> len(n), bearing(n);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = pts[i + 1].X - pts[i].X, dy = pts[i + 1].Y - pts[i].Y;
        len[i] = std::hypot(dx, dy);
        bearing[i] = std::atan2(dy, dx);
        total += len[i];
    }
    // A whole-or-nothing dash that the run's end falls inside is left out: drawing stops where it
    // begins.
    double limit = HUGE_VAL;
    const double L = loadedLength_;
    if (!dashes_.empty()) {
        // q is the pattern position at the run's end. With L = 10, phase 0, a total of 27 and a
        // whole-or-nothing dash from 5 to 9, q is 7, so drawing stops at 27 - 2 = 25.
        const double q = std::fmod(phase_ + total / L, 1.0) * L;
        const Dash* d = &dashes_.back();
        for (const Dash& c : dashes_)
            if (c.End >= q) {
                d = &c;
                break;
            }
        if (d->Kind == 1 && q > d->Start && q < d->End)
            limit = total - (q - d->Start);
    }
    double along = 0, startFactor = 0;
    havePiece_ = false;
    for (std::size_t i = 0; i < n; ++i) {
        double endFactor = 0;
        if (i + 1 < n) {
            double t = bearing[i + 1] - bearing[i];
            while (t < 0)
                t += 2 * M_PI;
            while (t >= 2 * M_PI)
                t -= 2 * M_PI;
            // Half the turn decides the slant of the joint. The cap of 1.5208 radians holds the
            // tangent to about 20, since a line doubling back would otherwise give an endless
            // spike.
            const double h = std::min(t <= M_PI ? t / 2 : (2 * M_PI - t) / 2, 1.5208);
            // The sign shortens the inner side and lengthens the outer one. A counterclockwise
            // right angle gives -1 here and +1 for the start of the next segment, so both slants
            // meet on one line. The ends of the run keep 0 and stay square.
            endFactor = t <= M_PI ? -std::tan(h) : std::tan(h);
        }
        if (pts[i + 1].Width != loadedWidth_)
            Load(pts[i + 1].Width);
        DrawSegment(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 1].Colour, startFactor, endFactor, limit,
                    along);
        startFactor = -endFactor;
    }
}

// Both phase_ and along advance by the full length even when the segment is out of view, so the
// pattern further on doesn't depend on what is visible.
void TUDLTDisplayer::DrawSegment(double ax, double ay, double bx, double by, std::uint8_t colour, double s, double e,
                                 double limit, double& along)
{
    const double L = loadedLength_, half = loadedWidth_ / 2;
    const double length = std::hypot(bx - ax, by - ay);
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    // The outline: the pattern's width about the segment, its ends slanted by the corner factors.
    bool visible = true;
    if (FSurface) {
        const double nx = -uy * half, ny = ux * half;
        const double xs[4] = {ax + nx + ux * half * s, ax - nx - ux * half * s, bx + nx + ux * half * e,
                              bx - nx - ux * half * e};
        const double ys[4] = {ay + ny + uy * half * s, ay - ny - uy * half * s, by + ny + uy * half * e,
                              by - ny - uy * half * e};
        // A reversed axis puts the origin beyond the limit, so the two are ordered before the
        // comparison.
        const double w1 = std::min(FSurface->OriginX, FSurface->LimitX), w2 = std::max(FSurface->OriginX, FSurface->LimitX);
        const double h1 = std::min(FSurface->OriginY, FSurface->LimitY), h2 = std::max(FSurface->OriginY, FSurface->LimitY);
        visible = *std::max_element(xs, xs + 4) >= w1 && *std::min_element(xs, xs + 4) <= w2 &&
                  *std::max_element(ys, ys + 4) >= h1 && *std::min_element(ys, ys + 4) <= h2;
    }
    if (!visible) {
        phase_ = std::fmod(phase_ + length / L, 1.0);
        along += length;
        return;
    }
    // Gives the number of repeats set aside for a slanted end, from 1 to 5. A factor of 1 with
    // half-width 2 and L = 10 gives 1; a factor of 20 gives 40 / 10 + 1 = 5.
    auto partsOf = [&](double factor) {
        return std::min(5, static_cast<int>(std::abs(factor) * half / L + 1));
    };
    const int v = partsOf(s), u = partsOf(e);
    // The slant is confined to the ends, so the middle repeats keep their shape. A length of 45
    // with L = 10 and one repeat at each end splits into 10, 25 and 10. A shorter segment is
    // slanted over its whole length.
    if (length >= L && v + u <= length / L) {
        const double a = v * L, c = u * L, m = length - a - c;
        DrawPart(ax, ay, ux, uy, a, colour, s, 0, limit, along);
        DrawPart(ax + ux * a, ay + uy * a, ux, uy, m, colour, 0, 0, limit, along + a);
        DrawPart(ax + ux * (a + m), ay + uy * (a + m), ux, uy, c, colour, 0, e, limit, along + a + m);
    } else
        DrawPart(ax, ay, ux, uy, length, colour, s, e, limit, along);
    along += length;
}

void TUDLTDisplayer::DrawPart(double ax, double ay, double ux, double uy, double length, std::uint8_t colour,
                              double s, double e, double limit, double along)
{
    const double L = loadedLength_, p = phase_, share = length / L;
    // The part ends inside the current repeat, so one piece is enough and the phase just moves on.
    if (1 - p > share) {
        DrawRepeat(ax, ay, ux, uy, length, colour, s, e, p * L, (p + share) * L, -p * L, limit, along);
        phase_ = p + share;
        return;
    }
    DrawRepeat(ax, ay, ux, uy, length, colour, s, e, p * L, L, -p * L, limit, along);
    // What is left after finishing the first repeat, in repeats. With L = 10, phase 0.7 and length
    // 25, positions 7 to 10 come first, then g = 2.2: two whole repeats at offsets 3 and 13,
    // positions 0 to 2 at offset 23, and a new phase of 0.2.
    const double g = (p * L + length - L) / L;
    const int whole = static_cast<int>(g);
    for (int j = 0; j < whole; ++j)
        DrawRepeat(ax, ay, ux, uy, length, colour, s, e, 0, L, L - p * L + j * L, limit, along);
    const double rest = g - whole;
    DrawRepeat(ax, ay, ux, uy, length, colour, s, e, 0, rest * L, L - p * L + whole * L, limit, along);
    phase_ = rest;
}

// The pattern positions b .. c of one repeat placed at offset o along a part that starts at a in
// the direction u; positions beyond the run's limit are left out.
void TUDLTDisplayer::DrawRepeat(double ax, double ay, double ux, double uy, double length, std::uint8_t colour,
                                double s, double e, double b, double c, double o, double limit, double along)
{
    // The run's limit is turned into a pattern position. With a limit of 25, along 0 and offset
    // 20, a repeat meant to reach 7 stops at 5.
    c = std::min(c, limit - along - o);
    if (c <= b)
        return;
    auto place = [&](double x, double y, double& wx, double& wy) {
        // k is the fraction of the part already covered. It blends the slant from s at the start
        // to e at the end, each multiplied by the distance from the centreline, so points on the
        // centreline don't shift.
        const double k = (x + o) / length;
        const double shifted = x + (1 - k) * y * s + k * y * e;
        wx = ax + ux * (o + shifted) - uy * y;
        wy = ay + uy * (o + shifted) + ux * y;
    };
    for (const Element& el : elements_) {
        double x1 = el.X1, y1 = el.Y1, x2 = el.X2, y2 = el.Y2;
        // The clipping below assumes that x1 is the smaller position.
        if (x1 > x2)
            std::swap(x1, x2), std::swap(y1, y2);
        // An element across the line where a part of the repeat ends is drawn with the next part.
        if (x2 < b || x1 > c || (x1 == x2 && x1 == c && c < loadedLength_))
            continue;
        if (x1 < b) {
            // The offset is interpolated before x1 changes, because it needs the old position. The
            // divisor can't be zero here, as x1 < b <= x2.
            y1 += (y2 - y1) * (b - x1) / (x2 - x1);
            x1 = b;
        }
        if (x2 > c) {
            y2 = y1 + (y2 - y1) * (c - x1) / (x2 - x1);
            x2 = c;
        }
        if (x1 == x2 && y1 == y2)
            continue;
        double sx, sy, ex, ey;
        // A piece that continues the previous one starts exactly at its end point. This hides
        // small differences between the two placements where repeats, parts or segments meet.
        if (havePiece_ && std::abs(pieceEnd_[0] - (along + o + x1)) < 1e-9 && std::abs(pieceEnd_[1] - y1) < 1e-9)
            sx = pieceEnd_[2], sy = pieceEnd_[3];
        else
            place(x1, y1, sx, sy);
        place(x2, y2, ex, ey);
        // An element colour of 0 means the segment's own colour.
        DrawPiece(el.Colour ? el.Colour : colour, sx, sy, ex, ey);
        havePiece_ = true;
        pieceEnd_[0] = along + o + x2, pieceEnd_[1] = y2, pieceEnd_[2] = ex, pieceEnd_[3] = ey;
    }
}

// The pen must already stand at the start point, which comes last in the parameters; it is used
// here only for the radius and first direction. The sweep is in degrees, and the chords go through
// LineTo, so a pattern runs on along the arc.
void TUDLTDisplayer::DrawArc(double sweep, double cx, double cy, double ex, double ey, double sx, double sy)
{
    double vx = sx - cx, vy = sy - cy;
    const double r = std::hypot(vx, vy);
    const double h = FSurface ? r * FSurface->PixelsPerUnitX : 0;
    double step = 1.0;
    // Up to 180 pixels of radius, a chord covers about 3.14 pixels or 10 degrees, whichever is
    // less: 60 pixels give 3 degrees, 10 pixels give 10. Larger radii use 1 degree.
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
    // The given end point is used as it stands, so rounding from the repeated rotation doesn't
    // reach it.
    LineTo(ex, ey);
}

// ---- Curves ----

double TCurveDisplayer::ApproximateLength(double a, double b)
{
    // Estimates the hypotenuse without a square root. Legs 3 and 4 give about 5.04; it is exact
    // when one leg is zero and nearly exact for equal legs.
    const double s = std::min(std::abs(a), std::abs(b)), g = std::max(std::abs(a), std::abs(b));
    // Never returns zero, because Construct and CurveNearestPoint divide by the result.
    if (g == 0)
        return 0.00001;
    const double c = 0.70710678 * s;
    return g + s * c / (c + g);
}

// Gives the point that fixes the tangent at end p, where q is the other end. Construct makes the
// curve at the first end run parallel to the line from this point to q, and at the second end to
// the line from q to it, so the rules below return points to be used that way.
TCurvePoint TCurveDisplayer::TangentPoint(int role, TCurvePoint p, TCurvePoint q, TCurvePoint h, TCurvePoint otherH)
{
    switch (role) {
    case 1: {
        // Mirrors the other end's handle across the perpendicular bisector of the chord. For p (0,
        // 0), q (10, 0) and the other handle (13, 4), the result is (-3, 4). The small addend
        // keeps the division valid when both ends coincide.
        const double ux = q.X - p.X, uy = q.Y - p.Y;
        const double vx = otherH.X - q.X, vy = otherH.Y - q.Y;
        const double dot = ux * vx + uy * vy, cross = ux * vy - vx * uy;
        const double n = ux * ux + uy * uy + 0.000001;
        return {p.X + (-dot * ux + cross * -uy) / n, p.Y + (-dot * uy + cross * ux) / n};
    }
    // Makes the tangent lie along the line through the handle and p, by carrying that offset over
    // to q.
    case 2: return {q.X + (h.X - p.X), q.Y + (h.Y - p.Y)};
    case 3: {
        // Treats the handle as a circle's centre, so the tangent is square to the radius, and side
        // picks the sense of turning. For p (0, 0), q (10, 10) and handle (10, 0) the result is
        // (10, 0), and the curve leaves p straight up.
        const double dx = p.X - h.X, dy = p.Y - h.Y;
        const double side = (p.X - q.X) * (h.Y - q.Y) - (h.X - q.X) * (p.Y - q.Y);
        return side > 0 ? TCurvePoint{q.X - dy, q.Y + dx} : TCurvePoint{q.X + dy, q.Y - dx};
    }
    default: return h;  // role 0, and roles without a rule
    }
}

// A and B are corrections to the straight chord C, chosen so that the derivative at each end has
// the tangent's direction and a length of k times the chord. A larger k therefore bows the curve
// more. Lengths are the approximate ones.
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
    // Both weights vanish at 0 and 1, so the curve meets its end points whatever A and B are. At
    // 0.5 each weight is 0.125.
    const double fb = t * (1 - t) * (1 - t), fa = (1 - t) * t * t;
    return {P1.X + t * C.X + fb * B.X + fa * A.X, P1.Y + t * C.Y + fb * B.Y + fa * A.Y};
}

TCurvePoint TCurveDisplayer::TCubic::Derivative(double t) const
{
    // These are the derivatives of the two weights in At and must change with them. The result is
    // C + B at 0 and C - A at 1.
    const double fb = 3 * t * t - 4 * t + 1, fa = 2 * t - 3 * t * t;
    return {C.X + fb * B.X + fa * A.X, C.Y + fb * B.Y + fa * A.Y};
}

// The configuration chooses which two stored coordinates serve as x and y, the first two by
// default. A missing entity or a null coordinate gives false, though p may already have been
// overwritten.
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

// A curve without a usable end point fails, while an unusable handle only falls back to its own
// end.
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
    // With each tangent point on its own end, both tangents follow the chord. If only one is, the
    // curve still bends.
    straight = (t1.X == p1.X && t1.Y == p1.Y && t2.X == p2.X && t2.Y == p2.Y) || r.Tension == 0;
    cubic = Construct(p1, p2, t1, t2, r.Tension);
    return true;
}

void TCurveDisplayer::Draw(const TCubic& c, TCurvePoint p1, TCurvePoint p2, bool straight)
{
    if (!FPen)
        return;
    // Takes the surface's pixel size when it has one, then the configured size, then 1, so that
    // the division below never meets zero.
    const double pixel = FSurface && FSurface->UnitsPerPixelY > 0 ? FSurface->UnitsPerPixelY
                         : Configuration() && Configuration()->PixelSize > 0 ? Configuration()->PixelSize
                                                                              : 1.0;
    FPen->MoveTo(p1.X, p1.Y);
    if (straight || c.L < 3 * pixel) {
        FPen->LineTo(p2.X, p2.Y);
    } else {
        // One chord for about 6 pixels of straight distance, from 3 to 20: 60 pixels give 10
        // chords, 600 give 20.
        const int n = std::clamp(static_cast<int>(std::lround(c.L / (6 * pixel))), 3, 20);
        for (int i = 1; i <= n; ++i) {
            const TCurvePoint p = c.At(static_cast<double>(i) / n);
            FPen->LineTo(p.X, p.Y);
        }
    }
    // A patterned pen has only collected the points so far, so without this the curve would not
    // appear yet.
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

// Takes coordinates directly and needs no store. Its tangent rules and straightness test have to
// match those of CurveOf, or the same curve would look different through the two routes.
void TCurveDisplayer::DrawCurveThrough(int role1, int role2, double tension, TCurvePoint p1, TCurvePoint p2,
                                       TCurvePoint h1, TCurvePoint h2)
{
    const TCurvePoint t1 = TangentPoint(role1, p1, p2, h1, h2), t2 = TangentPoint(role2, p2, p1, h2, h1);
    const bool straight = (t1.X == p1.X && t1.Y == p1.Y && t2.X == p2.X && t2.Y == p2.Y) || tension == 0;
    Draw(Construct(p1, p2, t1, t2, tension), p1, p2, straight);
}

// Validation works on a copy, so the caller's record is unchanged, and the curve is built from the
// validated copy. Values of t outside 0 to 1 are not clamped and extend the cubic beyond its ends.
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

// Returns the square of the distance, so a caller compares it with a squared tolerance, or
// NullValue when the curve can't be built. The nearer end by parameter, 1 or 2, comes back in end;
// exactly 0.5 counts as 1.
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
        // The miss is projected on the tangent and divided by the chord length to make a change of
        // t. On a straight curve of length 100, a point 10 further along moves t by about 0.1.
        const double step = ((x - p.X) * d.X + (y - p.Y) * d.Y) / c.L / ApproximateLength(d.X, d.Y);
        const double next = std::clamp(t + step, 0.0, 1.0);
        const double change = std::abs(next - t);
        t = next;
        // Stops once the steps no longer shrink, which also ends a search that swings to and fro,
        // or once a step covers less than half the pick tolerance. The guard bounds slow cases.
        if (!(change < previous) || halfTolerance > change * c.L)
            break;
        previous = change;
    }
    const TCurvePoint p = c.At(t);
    end = t > 0.5 ? 2 : 1;
    return (x - p.X) * (x - p.X) + (y - p.Y) * (y - p.Y);
}

// The box encloses the start and four further curve points, so it is an estimate taken from
// samples. A curve that can't be built sets all four values to NullValue.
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
