/*
 * Measures the cut and fill areas between a design line and the natural surfaces of one cross
 * section, and sums them up per surface. Places along a line are given as a segment index plus a
 * fraction; crossings are found in that form, and the paths between them are joined into rings
 * whose area and turning direction give size and kind. MeasureStationPieces first takes the layers
 * above the tie surface, then works from the lowest surface up to the tie, changing the design
 * line as it goes. SummarisePieces relies on the order in which the pieces were stored.
 */
#include "road/reports/SectionPieces.h"

#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cmath>

namespace section_pieces {

// Fine decides when two points count as the same one; the wider Near is used when a point is
// matched against those already in a line.
constexpr double Fine = 1e-6;
constexpr double Near = 0.001;

// A crossing of two lines: where it lies along each (segment index plus the fraction along it).
struct TCrossing {
    double a = 0, b = 0;
    TSectionPoint p;
};

// Turns a place along the line into a point: 2.25 lies a quarter of the way from point 2 to point
// 3. Places beyond the ends are clamped to them. The line must hold at least one point.
TSectionPoint PointAt(const TSectionLine& l, double param)
{
    if (l.size() == 1)
        return l[0];
    const auto last = static_cast<double>(l.size() - 1);
    param = std::clamp(param, 0.0, last);
    size_t i = static_cast<size_t>(std::floor(param));
    // At the far end the index steps back one segment, so the fraction becomes 1 and the read of
    // point i + 1 stays inside the line.
    if (i >= l.size() - 1)
        i = l.size() - 2;
    const double t = param - static_cast<double>(i);
    return {l[i].offset + (l[i + 1].offset - l[i].offset) * t, l[i].level + (l[i + 1].level - l[i].level) * t};
}

// The line from one place to another, in that direction, with both end points.
TSectionLine Path(const TSectionLine& l, double from, double to)
{
    TSectionLine out;
    const double lo = std::min(from, to), hi = std::max(from, to);
    out.push_back(PointAt(l, lo));
    // The end points come from PointAt, so a vertex that coincides with one is left out by the
    // small margin. From 0.5 to 2 the result is the point at 0.5, vertex 1 and the point at 2.
    for (size_t k = 0; k < l.size(); ++k) {
        const auto x = static_cast<double>(k);
        if (x > lo + 1e-12 && x < hi - 1e-12)
            out.push_back(l[k]);
    }
    out.push_back(PointAt(l, hi));
    // The points were gathered in rising order; a path asked for backwards is turned round here.
    if (from > to)
        std::reverse(out.begin(), out.end());
    return out;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool Same(const TSectionPoint& p, const TSectionPoint& q)
{
    return std::fabs(p.offset - q.offset) <= Fine && std::fabs(p.level - q.level) <= Fine;
}

// Every crossing of a with b (touching and overlapping stretches included), in a's order.
std::vector<TCrossing> Crossings(const TSectionLine& a, const TSectionLine& b)
{
    std::vector<TCrossing> found;
    // A crossing at a shared vertex is found by both neighbouring segments but is kept once, with
    // the places of the first find. Doubles would make empty pieces between consecutive crossings.
    auto add = [&found](double pa, double pb, const TSectionPoint& p) {
        for (const TCrossing& c : found)
            if (Same(c.p, p))
                return;
        found.push_back({pa, pb, p});
    };
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const TSectionPoint& p1 = a[i];
        const double rx = a[i + 1].offset - p1.offset, ry = a[i + 1].level - p1.level;
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            const TSectionPoint& q1 = b[j];
            const double sx = b[j + 1].offset - q1.offset, sy = b[j + 1].level - q1.level;
            const double qpx = q1.offset - p1.offset, qpy = q1.level - p1.level;
            const double denom = Cross(rx, ry, sx, sy);
            // Scales the parallel test to the longest side of the two segments, and to at least 1,
            // so long and short segments are judged alike.
            const double scale = std::max({std::fabs(rx), std::fabs(ry), std::fabs(sx), std::fabs(sy), 1.0});
            if (std::fabs(denom) <= 1e-12 * scale * scale) {
                // Parallel: only a shared stretch of one line meets the other.
                if (std::fabs(Cross(qpx, qpy, rx, ry)) > 1e-9 * scale * scale)
                    continue;
                const double rr = rx * rx + ry * ry;
                // A segment of no length has no direction to project on and would divide by zero.
                if (rr <= 0)
                    continue;
                // Where the two segments share a line, the ends of b's segment are projected on
                // a's, and those that fall within it become the crossings.
                for (const double u : {0.0, 1.0}) {
                    const double t = ((qpx + u * sx) * rx + (qpy + u * sy) * ry) / rr;
                    if (t >= -1e-9 && t <= 1 + 1e-9)
                        add(static_cast<double>(i) + std::clamp(t, 0.0, 1.0), static_cast<double>(j) + u,
                            {q1.offset + u * sx, q1.level + u * sy});
                }
                continue;
            }
            const double t = Cross(qpx, qpy, sx, sy) / denom, u = Cross(qpx, qpy, rx, ry) / denom;
            if (t < -1e-9 || t > 1 + 1e-9 || u < -1e-9 || u > 1 + 1e-9)
                continue;
            // The test above lets a place lie slightly outside its segment; clamping keeps it from
            // running into the neighbouring one.
            const double tc = std::clamp(t, 0.0, 1.0), uc = std::clamp(u, 0.0, 1.0);
            add(static_cast<double>(i) + tc, static_cast<double>(j) + uc, {p1.offset + tc * rx, p1.level + tc * ry});
        }
    }
    // Callers pair up consecutive crossings and take the outermost ones, which works only in order
    // along a.
    std::sort(found.begin(), found.end(), [](const TCrossing& x, const TCrossing& y) { return x.a < y.a; });
    return found;
}

// Sums cross products round the ring, the last point joining the first. The upper path (0,1) to
// (1,1) with the lower path back from (1,0) to (0,0) gives s = -1: area 1 and kind 0. With the
// first path below the second, the sign and the kind change.
void Polygon(const TSectionLine& ring, double& area, TSectionPoint& centroid, int& kind)
{
    double s = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TSectionPoint& p = ring[i];
        const TSectionPoint& q = ring[(i + 1) % ring.size()];
        const double w = p.offset * q.level - q.offset * p.level;
        s += w;
        cx += (p.offset + q.offset) * w;
        cy += (p.level + q.level) * w;
    }
    s /= 2;
    area = std::fabs(s);
    // The first path runs left to right: clockwise (a negative area) when it is the upper one.
    kind = s < 0 ? 0 : 1;
    // The centroid formula divides by the area, so a flat ring gets area 0 and the midpoint of its
    // first and last points instead.
    if (area <= 1e-12) {
        area = 0;
        centroid = {(ring.front().offset + ring.back().offset) / 2, (ring.front().level + ring.back().level) / 2};
        return;
    }
    centroid = {cx / (6 * s), cy / (6 * s)};
}

TSectionLine Join(TSectionLine a, const TSectionLine& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A ring without repeated points (consecutive ones, and the last on the first).
TSectionLine Outline(const TSectionLine& ring);

// The level of a line at an offset; false outside it.
bool LevelAt(const TSectionLine& l, double offset, double& level)
{
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        const double lo = std::min(l[i].offset, l[i + 1].offset), hi = std::max(l[i].offset, l[i + 1].offset);
        if (offset < lo - Fine || offset > hi + Fine)
            continue;
        const double w = l[i + 1].offset - l[i].offset;
        // On a vertical step there is no single level, and dividing by its width would fail, so
        // the level of its first point is taken.
        level = std::fabs(w) <= Fine ? l[i].level : l[i].level + (l[i + 1].level - l[i].level) * (offset - l[i].offset) / w;
        return true;
    }
    return false;
}

TSectionLine Outline(const TSectionLine& ring)
{
    TSectionLine out;
    for (const TSectionPoint& p : ring)
        if (out.empty() || !Same(out.back(), p))
            out.push_back(p);
    // The ring closes by itself, so a last point that repeats the first is dropped.
    if (out.size() > 1 && Same(out.front(), out.back()))
        out.pop_back();
    return out;
}

} // namespace section_pieces

int InsertAtOffset(const TSectionPoint& p, TSectionLine& line)
{
    // A point that is already there within 0.001 in both directions is not added again; its index
    // is returned.
    for (size_t i = 0; i < line.size(); ++i)
        if (std::fabs(line[i].offset - p.offset) <= section_pieces::Near &&
            std::fabs(line[i].level - p.level) <= section_pieces::Near)
            return static_cast<int>(i);
    // The line may run in either direction; its two ends decide which way offsets are compared.
    const bool backwards = line.size() > 1 && line.back().offset < line.front().offset;
    auto past = [&](const TSectionPoint& q) {
        return backwards ? q.offset <= p.offset + section_pieces::Fine : q.offset >= p.offset - section_pieces::Fine;
    };
    size_t at = 0;
    while (at < line.size() && !past(line[at]))
        ++at;
    // On a vertical step the point goes in elevation order, the way the step runs.
    size_t end = at;
    while (end < line.size() && std::fabs(line[end].offset - p.offset) <= section_pieces::Fine)
        ++end;
    // Two or more points at the same offset form a vertical step. On a step rising from level 0 to
    // 4, a point at level 3 goes between the two.
    if (end - at >= 2) {
        const bool rising = line[end - 1].level > line[at].level;
        while (at < end && (rising ? line[at].level < p.level : line[at].level > p.level))
            ++at;
    }
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), p);
    return static_cast<int>(at);
}

int TieSurface(const std::vector<TSurfaceLine>& surfaces)
{
    for (const TSurfaceLine& s : surfaces)
        if (s.tie)
            return s.surface;
    return -1;
}

// The two paths have to run in opposite directions, the first left to right and the second back,
// or the ring crosses itself and the kind is meaningless.
void PolygonPiece(const TSectionLine& upperPath, const TSectionLine& lowerPathBack, double& area,
                  TSectionPoint& centroid, int& kind)
{
    section_pieces::Polygon(section_pieces::Join(upperPath, lowerPathBack), area, centroid, kind);
}

// The surfaces must be listed from top to bottom and the design line must not be empty. The design
// line is changed in place, and changedLines counts the surfaces whose cut altered it. On false
// the error text is set, but pieces stored and changes made to the design line up to then remain,
// so the caller should use neither.
bool MeasureStationPieces(const std::vector<TSurfaceLine>& surfaces, TSectionLine& design, int pass, double station,
                          std::vector<TMeasuredPiece>& pieces, std::string& error, int* changedLines,
                          const std::vector<TSectionLine>* strings)
{
    using namespace section_pieces;
    pieces.clear();
    error.clear();
    if (changedLines)
        *changedLines = 0;
    auto partsFit = [&](size_t parts) {
        if (parts <= static_cast<size_t>(MaxCentroidParts))
            return true;
        error = FormatLangMessage(LoadLangString(59710), {FormatStation(3, station), std::to_string(MaxCentroidParts)}, true);
        return false;
    };
    int tie = -1;
    for (size_t i = 0; i < surfaces.size() && tie < 0; ++i)
        if (surfaces[i].tie)
            tie = static_cast<int>(i);
    if (tie < 0) {
        error = LoadLangString(9187);
        return false;
    }
    auto store = [&](const TMeasuredPiece& piece) {
        if (pieces.size() >= static_cast<size_t>(MaxStationPieces)) {
            error = FormatLangMessage(LoadLangString(57070), {FormatStation(3, station), std::to_string(MaxStationPieces)}, true);
            return false;
        }
        pieces.push_back(piece);
        return true;
    };

    // The offset span of each run of design strings (strings that touch end to start make one
    // run): the layers are stripped under the runs only, not under the ground between two of them.
    std::vector<std::pair<double, double>> spans;
    if (strings) {
        for (const TSectionLine& s : *strings)
            if (!s.empty() && std::fabs(s.back().offset - s.front().offset) > 1e-6)
                spans.push_back(std::minmax(s.front().offset, s.back().offset));
        // Merging looks only at the last run, so the spans must be sorted by their start. Spans 0
        // to 3, 3 to 5 and 7 to 9 become the runs 0 to 5 and 7 to 9.
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<double, double>> runs;
        for (const auto& span : spans)
            if (!runs.empty() && span.first <= runs.back().second + 0.0001)
                runs.back().second = std::max(runs.back().second, span.second);
            else
                runs.push_back(span);
        spans = runs;
    }
    // Without usable strings the whole design line counts as a single run.
    if (spans.empty() && !design.empty())
        spans.push_back(std::minmax(design.front().offset, design.back().offset));
    // The first and the last crossing along the design line that lie within a span.
    auto within = [](const std::vector<TCrossing>& all, const std::pair<double, double>& span, TCrossing& first,
                     TCrossing& last) {
        int n = 0;
        for (const TCrossing& c : all)
            if (c.p.offset >= span.first - 1e-6 && c.p.offset <= span.second + 1e-6) {
                if (n++ == 0)
                    first = c;
                last = c;
            }
        return n >= 2;
    };

    // Layers above the tie surface: between each surface and the next one down, within each design
    // string inside the string's outermost crossings with both.
    for (int i = 0; i < tie; ++i) {
        const TSectionLine& upper = surfaces[static_cast<size_t>(i)].line;
        const TSectionLine& lower = surfaces[static_cast<size_t>(i) + 1].line;
        // The design line comes first, so in these crossings a is the place along the design line
        // and b the place along the surface. This loop has to run before the next one, which
        // alters the design line.
        const std::vector<TCrossing> cu = Crossings(design, upper), cl = Crossings(design, lower);
        for (const auto& span : spans) {
            TCrossing uL{}, uR{}, lL{}, lR{};
            if (!within(cu, span, uL, uR) || !within(cl, span, lL, lR))
                continue;
            // The ring follows the upper surface to its last crossing, the design line to the
            // lower surface, that surface back to its first crossing, and the design line up to
            // the start.
            const TSectionLine ring = Join(Join(Path(upper, uL.b, uR.b), Path(design, uR.a, lR.a)),
                                           Join(Path(lower, lR.b, lL.b), Path(design, lL.a, uL.a)));
            if (!partsFit(ring.size()))
                return false;
            TMeasuredPiece piece;
            piece.surface = surfaces[static_cast<size_t>(i)].surface;
            piece.pass = pass;
            piece.left = uL.p;
            piece.right = uR.p;
            int kind = 0;
            Polygon(ring, piece.area, piece.centroid, kind);
            piece.outline = Outline(ring);
            // A stripped layer is always cut, so the kind found from the turning direction is not
            // used.
            piece.kind = 0;
            if (!store(piece))
                return false;
        }
    }

    // Cut and fill from the lowest surface up to the tie surface; cut below a surface is taken out
    // of the design line before the surface above it is measured.
    for (int i = static_cast<int>(surfaces.size()) - 1; i >= tie; --i) {
        const TSurfaceLine& s = surfaces[static_cast<size_t>(i)];
        // Here the surface comes first: a is the place along the surface and b the place along the
        // design line, the reverse of the loop above.
        const std::vector<TCrossing> x = Crossings(s.line, design);
        // Without two crossings no area is enclosed. A fill piece over the whole design width is
        // stored all the same, so the surface has an entry; its centroid lies at mid-width on the
        // surface, or at the mean design level where the surface does not reach.
        if (x.size() < 2 || s.line.size() < 2) {
            TMeasuredPiece piece;
            piece.surface = s.surface;
            piece.pass = pass;
            piece.kind = 1;
            piece.left = design.front();
            piece.right = design.back();
            const double mid = (design.front().offset + design.back().offset) / 2;
            double level = 0;
            piece.centroid = {mid, LevelAt(s.line, mid, level) ? level : (design.front().level + design.back().level) / 2};
            if (!store(piece))
                return false;
            continue;
        }
        struct TSplice {
            double from, to;
            TSectionLine points;
        };
        std::vector<TSplice> splices;
        for (size_t k = 0; k + 1 < x.size(); ++k) {
            const TCrossing &c1 = x[k], &c2 = x[k + 1];
            // Between two runs of strings the design line only joins them: nothing is dug or
            // filled there.
            const double middle = (c1.p.offset + c2.p.offset) / 2;
            if (std::none_of(spans.begin(), spans.end(), [middle](const std::pair<double, double>& span) {
                    return middle >= span.first - 1e-6 && middle <= span.second + 1e-6;
                }))
                continue;
            // The surface goes first and the design line returns, so kind 0 means the surface lies
            // above the design: cut.
            const TSectionLine natural = Path(s.line, c1.a, c2.a);
            const TSectionLine back = Path(design, c2.b, c1.b);
            if (!partsFit(natural.size() + back.size()))
                return false;
            TMeasuredPiece piece;
            piece.surface = s.surface;
            piece.pass = pass;
            piece.left = c1.p;
            piece.right = c2.p;
            PolygonPiece(natural, back, piece.area, piece.centroid, piece.kind);
            piece.outline = Outline(Join(natural, back));
            if (piece.area <= 0)
                continue;
            // Cut is stored for each surface handled here, fill for the tie surface only. A
            // stretch is spliced only where the design line runs the same way as the surface,
            // since the rebuilding below needs places that increase.
            if (piece.kind == 0) {
                if (!store(piece))
                    return false;
                if (c1.b < c2.b)
                    splices.push_back({c1.b, c2.b, natural});
            } else if (s.tie && !store(piece)) {
                return false;
            }
        }
        if (splices.empty())
            continue;
        TSectionLine changed;
        double at = 0;
        // Each cut stretch of the design line is replaced by the surface above it. A splice from
        // 1.5 to 4 in a line ending at 6 gives design 0 to 1.5, the surface points, then design 4
        // to 6. The last point of each part is left off because the next part starts there.
        for (const TSplice& sp : splices) {
            TSectionLine before = Path(design, at, sp.from);
            changed.insert(changed.end(), before.begin(), before.end() - 1);
            changed.insert(changed.end(), sp.points.begin(), sp.points.end() - 1);
            at = sp.to;
        }
        const TSectionLine rest = Path(design, at, static_cast<double>(design.size() - 1));
        changed.insert(changed.end(), rest.begin(), rest.end());
        // Points that ended up on one another are kept once.
        TSectionLine clean;
        for (const TSectionPoint& p : changed)
            if (clean.empty() || !Same(clean.back(), p))
                clean.push_back(p);
        // The surface above is now measured against the filled-up line, so ground already counted
        // as cut below is not counted again.
        design = clean;
        if (changedLines)
            ++*changedLines;
    }
    // The ends of the measured pieces become points of the design line; pieces of practically no
    // area, such as the entries for surfaces without crossings, add none.
    for (const TMeasuredPiece& p : pieces)
        if (p.area >= 1e-6) {
            InsertAtOffset(p.left, design);
            InsertAtOffset(p.right, design);
        }
    return true;
}

// Surface 0 stands for all the surfaces in tableSurfaces together; any other number selects that
// surface alone. When nothing matches, any stays as it was created.
TPieceSummary SummarisePieces(const std::vector<TMeasuredPiece>& pieces, int surface, int pass,
                              const std::vector<int>& tableSurfaces)
{
    TPieceSummary sum;
    double weightedOffset = 0, weightedLevel = 0;
    for (const TMeasuredPiece& p : pieces) {
        const bool wanted = surface == 0 ? std::find(tableSurfaces.begin(), tableSurfaces.end(), p.surface) !=
                                               tableSurfaces.end()
                                         : p.surface == surface;
        if (!wanted || p.pass != pass)
            continue;
        // The left end comes from the first matching piece and the right end from the last, so the
        // result depends on the order of the pieces.
        if (!sum.any) {
            sum.summary.surface = surface;
            sum.summary.pass = pass;
            sum.summary.left = p.left;
        }
        sum.any = true;
        sum.summary.right = p.right;
        (p.kind == 0 ? sum.cutArea : sum.fillArea) += p.area;
        sum.summary.area += p.area;
        // Each centroid counts by its area: areas 2 and 6 at offsets 1 and 5 give (2 + 30) / 8 =
        // 4. When the total area is 0 the midpoint between the left and right ends is used.
        weightedOffset += p.area * p.centroid.offset;
        weightedLevel += p.area * p.centroid.level;
    }
    if (sum.summary.area > 0)
        sum.summary.centroid = {weightedOffset / sum.summary.area, weightedLevel / sum.summary.area};
    else if (sum.any)
        sum.summary.centroid = {(sum.summary.left.offset + sum.summary.right.offset) / 2,
                                (sum.summary.left.level + sum.summary.right.level) / 2};
    return sum;
}
