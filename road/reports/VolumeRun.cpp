/*
 * Steps along a road's measured stations, turns each one's natural and design lines into pieces of
 * cut and fill, and works out areas and volumes per surface and pass. BeginVolumeRun fills one
 * static run state, NextVolumeStation measures a station and puts it at the front of a window of
 * at most three, and StationVolumes answers from that window until the next step. Method 6 pairs
 * single pieces of the two newest stations; other methods feed summed areas to a TVolumeMethods
 * object per surface and pass. EndVolumeRun closes the files and clears the window.
 */
#include "road/reports/VolumeRun.h"

#include "road/display/MessageBoxes.h"
#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/Measures.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>

namespace volume_run {

// OffsetTol decides whether two strings touch, LevelTol whether two levels need a step between
// them, and StationTol how far a station may lie past the ends of the range.
constexpr double OffsetTol = 0.0001;
constexpr double LevelTol = 0.001;
constexpr double StationTol = 0.1;

// What one pair of pieces adds over the interval, before material factors. Both cut and fill are
// set when the two pieces differ in kind.
struct TPairVolume {
    int surface = 0, pass = 1;
    double cut = 0, fill = 0;
};

struct TVolumeRunState {
    bool active = false;
    int road = 0;
    int method = 0;
    bool prismoidal = false, secondPass = false;
    double start = 0, end = 0;
    // Also the key of the cached results: it is 1 at the first station, and a cached value holds
    // while its stored station number equals this count.
    int count = 0;  // stations measured
    // The tolerance setting found at the start, which CloseRun puts back. It has meaning only
    // while active is true.
    bool savedCoarse = false;
    // Material factors by surface number: factor 1, factor 2.
    double factor1[NatSurfaceMax + 1] = {}, factor2[NatSurfaceMax + 1] = {};
    std::vector<int> table;  // surface numbers in table order
    std::deque<TVolumeRunStation> window;  // front: the current station
    TSectionPosition pending{};
    bool havePending = false;
    // One method object per surface and pass, fed once a station.
    struct TFed {
        std::unique_ptr<TVolumeMethods> methods;
        // The count at which cut, fill and result were worked out, -1 before that. It keeps a
        // repeated question at one station from feeding the method object twice.
        int station = -1;
        bool result = false;
        double cut = 0, fill = 0;
        std::vector<TVolumeStation> windowAreas;
    };
    std::map<std::pair<int, int>, TFed> fed;
    // Method 6: the pair volumes of the current interval.
    int pairsStation = -1;
    std::vector<TPairVolume> pairs;
    std::string warnings;  // path, once made
    bool warnedThisStation = false;
    // Outline store mode: the road's outline files of kind 1 are open for writing.
    bool outlines = false;
};

TVolumeRunState& Run()
{
    static TVolumeRunState r;
    return r;
}

bool& OutlineMode()
{
    static bool on = false;
    return on;
}

// The piece head of the area file: surface (16-bit), pass, left and right crossings, centroid,
// area, cut or fill and a spare byte.
void PieceBlock(const TMeasuredPiece& p, std::uint8_t block[AcfBlockSize])
{
    // Zeroed first so that the bytes not filled below have a fixed value in the file.
    std::memset(block, 0, AcfBlockSize);
    const std::int16_t surface = static_cast<std::int16_t>(p.surface);
    std::memcpy(block, &surface, 2);
    block[2] = static_cast<std::uint8_t>(p.pass);
    const double values[7] = {p.left.offset, p.left.level, p.right.offset, p.right.level,
                              p.centroid.offset, p.centroid.level, p.area};
    // Copied as bytes because offset 3 is not aligned for a double. The seven values take 7 * 8 =
    // 56 bytes, so the kind follows at 3 + 56 = 59.
    std::memcpy(block + 3, values, sizeof values);
    block[59] = static_cast<std::uint8_t>(p.kind);
}

// The station record and every piece of area with its outline.
void StoreOutlines(const TVolumeRunStation& slot)
{
    // The station record goes first, so the pieces written after it belong to this station.
    WriteAdjStation(slot.position.station);
    for (const TMeasuredPiece& p : slot.pieces) {
        std::uint8_t block[AcfBlockSize];
        PieceBlock(p, block);
        // A piece without an outline is left out altogether, and no boundary is written for a
        // piece whose head could not be written.
        if (p.outline.empty() || !WriteAcfQuantity(block))
            continue;
        TCountedPointList list;
        if (!CountedListCreate(list))
            continue;
        bool ok = true;
        for (const TSectionPoint& q : p.outline)
            ok = ok && CountedListAppend(list, q);
        // An outline that could not be copied in full is not written; the list is freed in either
        // case.
        if (ok)
            WriteAreaBoundary(1, list.count, list, false);
        CountedListFree(list);
    }
}

// The volume record of the adjustment file: the interval's centroid path, the summary centroid,
// the width between its crossings, the volume and the area; the surface and cut (0) or fill (1).
void StoreVolume(int surface, int kind, double path, const TMeasuredPiece& summary, double volume, double area)
{
    // Seven doubles fill bytes 0 to 55, the surface number takes 56 and 57, and the kind is at 58;
    // the rest stays zero.
    std::uint8_t block[AdjBlockSize] = {};
    const double values[7] = {path, summary.centroid.offset, summary.centroid.level,
                              std::fabs(summary.right.offset - summary.left.offset), volume, area, 0};
    std::memcpy(block, values, sizeof values);
    const std::int16_t item = static_cast<std::int16_t>(surface);
    std::memcpy(block + 56, &item, 2);
    block[58] = static_cast<std::uint8_t>(kind);
    WriteAdjQuantity(block);
}

void Error(const std::string& text) { DQMShowError(text); }

std::string AtStation(unsigned text, double station)
{
    return LoadLangString(text) + " @ " + FormatStation(3, station);
}

bool LevelAt(const TSectionLine& l, double offset, double& level)
{
    // The first segment that spans the offset gives the level, whichever way it runs. From (0, 10)
    // to (4, 12), offset 1 gives 10 + 2 * 1 / 4 = 10.5. Where the line has a vertical step, the
    // segment leading up to it answers first, so the level before the step is returned. Beyond the
    // line the result is false and level is untouched.
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        const double lo = std::min(l[i].offset, l[i + 1].offset), hi = std::max(l[i].offset, l[i + 1].offset);
        if (offset < lo - 1e-6 || offset > hi + 1e-6)
            continue;
        const double w = l[i + 1].offset - l[i].offset;
        // A vertical segment has no width to divide by, so its first point's level is taken.
        level = std::fabs(w) <= 1e-6 ? l[i].level : l[i].level + (l[i + 1].level - l[i].level) * (offset - l[i].offset) / w;
        return true;
    }
    // A line of one point has no segment for the loop, and reaches just its own offset.
    if (l.size() == 1 && std::fabs(l[0].offset - offset) <= 1e-6) {
        level = l[0].level;
        return true;
    }
    return false;
}

// The steps at one end of a run: the point on the tie surface and the one on the top surface, in
// the order the line runs from the end outward (reversed by the caller at a run's start).
std::vector<TSectionPoint> EndSteps(const TSectionPoint& end, std::vector<TSurfaceLine>& natural)
{
    std::vector<TSectionPoint> steps;
    if (natural.empty())
        return steps;
    // The natural lines stand in table order, so the first is the top surface; the first one
    // flagged as tie is the tie surface.
    TSurfaceLine& top = natural.front();
    TSurfaceLine* tie = nullptr;
    for (TSurfaceLine& s : natural)
        if (s.tie) {
            tie = &s;
            break;
        }
    auto onLine = [&](TSurfaceLine& s, TSectionPoint& p) {
        double level = 0;
        if (!LevelAt(s.line, end.offset, level)) {
            DQMShowError("rd_get_natural_xs_surface failed!");
            // With the end itself as the result the level difference is 0, so the tests below add
            // no step for this surface.
            p = end;
            return false;
        }
        p = {end.offset, level};
        // The point goes into the surface's own line, so the caller's natural lines change here
        // and have a vertex right at the end of the run.
        InsertAtOffset(p, s.line);
        return true;
    };
    TSectionPoint topPoint, tiePoint;
    onLine(top, topPoint);
    // An end already within 0.001 of the top surface needs no step, not even to the tie surface.
    if (std::fabs(topPoint.level - end.level) <= LevelTol)
        return steps;
    if (tie && tie != &top) {
        onLine(*tie, tiePoint);
        if (std::fabs(tiePoint.level - end.level) > LevelTol)
            steps.push_back(tiePoint);
    }
    // The top point comes last. For an end at level 98 with the tie surface at 99 and the top at
    // 100, the steps are 99 then 100; a tie level equal to the end's is left out.
    steps.push_back(topPoint);
    return steps;
}

TVolumeRunStation* Slot(int back)
{
    TVolumeRunState& r = Run();
    // 0 is the current station and 1 the one before it; back must not be negative. Null tells that
    // the window does not reach that far, as at the first station for back 1.
    return back < static_cast<int>(r.window.size()) ? &r.window[static_cast<size_t>(back)] : nullptr;
}

bool Wanted(const TVolumeRunState& r, int surface, int pieceSurface)
{
    // Surface 0 stands for every surface in the run's table, so a piece of a surface outside the
    // table is not counted under it.
    return surface == 0 ? std::find(r.table.begin(), r.table.end(), pieceSurface) != r.table.end()
                        : pieceSurface == surface;
}

TVolumeStation Areas(const TVolumeRunStation& s, int surface, int pass)
{
    const TPieceSummary sum = SummarisePieces(s.pieces, surface, pass, Run().table);
    TVolumeStation v;
    v.position = s.position;
    v.centroid = sum.summary.centroid;
    v.cutArea = sum.cutArea;
    v.fillArea = sum.fillArea;
    return v;
}

void Warn(double station)
{
    TVolumeRunState& r = Run();
    // The file is started with its heading at the first warning of the run, and later ones are
    // appended. The path is kept for CloseRun, which removes the file.
    if (r.warnings.empty()) {
        const TProject* project = CurrentProject();
        std::error_code ec;
        std::string base = project ? project->GetTempDir() : std::string();
        if (base.empty())
            base = std::filesystem::temp_directory_path(ec).string() + "/";
        std::filesystem::create_directories(base, ec);
        r.warnings = base + "VolmErr.$$$";
        if (std::FILE* f = std::fopen(r.warnings.c_str(), "wb")) {
            const std::string title = LoadLangString(11841);
            // Centres the title in 80 columns: a title of 20 characters gets (80 - 20) / 2 = 30
            // spaces, one of 80 or more gets none.
            const size_t pad = title.size() < 80 ? (80 - title.size()) / 2 : 0;
            std::fprintf(f, "\r\n%s%s\r\n\r\n", std::string(pad, ' ').c_str(), title.c_str());
            std::fclose(f);
        }
    }
    const std::string line = LoadLangString(10174) + " @ " + FormatStation(3, station);
    if (std::FILE* f = std::fopen(r.warnings.c_str(), "ab")) {
        std::fprintf(f, "%s\r\n", line.c_str());
        std::fclose(f);
    }
    // One message per station at most, however many surfaces warn; the next step or CloseRun ends
    // it. Method 6 leaves its warnings to the file alone.
    if (!r.warnedThisStation && r.method != 6) {
        r.warnedThisStation = true;
        BeginMessage(line);
    }
}

double CutFactor(const TVolumeRunState& r, int surface, bool factor2, bool factor1)
{
    // The chosen factors multiply, so 1.2 and 0.9 give 1.08. A number outside 1 to NatSurfaceMax,
    // such as surface 0, gives 1 and keeps the arrays from being read out of range. Note the
    // argument order, factor2 before factor1.
    double f = 1;
    if (surface >= 1 && surface <= NatSurfaceMax) {
        if (factor1)
            f *= r.factor1[surface];
        if (factor2)
            f *= r.factor2[surface];
    }
    return f;
}

// Method 6: the tie surface's pieces of the two stations paired from the left, a piece without a
// partner standing against one of no area; the other surfaces' pieces matched in order.
// The length-weighted centroid of a line; its first point for a line without length.
TSectionPoint LineCentroid(const TSectionLine& l)
{
    // Each segment's midpoint counts by its length. For (0, 0), (2, 0), (2, 4) the lengths are 2
    // and 4, so the offset is (1 * 2 + 2 * 4) / 6 = 1.67 and the level (0 * 2 + 2 * 4) / 6 = 1.33.
    double sx = 0, sy = 0, total = 0;
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        const double len = std::hypot(l[i + 1].offset - l[i].offset, l[i + 1].level - l[i].level);
        sx += (l[i].offset + l[i + 1].offset) / 2 * len;
        sy += (l[i].level + l[i + 1].level) / 2 * len;
        total += len;
    }
    if (total > 0)
        return {sx / total, sy / total};
    return l.empty() ? TSectionPoint{0, 0} : l.front();
}

const TSectionLine* NaturalLineOf(const TVolumeRunStation& s, int surface)
{
    // Searches the lines of pass 1, which are the ones method 6 works with.
    for (const TSurfaceLine& n : s.lines[0].natural)
        if (n.surface == surface)
            return &n.line;
    return nullptr;
}

// The piece between two offsets of a natural line and a design line, where both lines reach: its
// crossings on the design line, its outline along the natural line and back along the design line,
// its area, centroid and kind. False when the lines share no stretch of the offsets.
bool CutPiece(const TSectionLine& natural, const TSectionLine& design, double from, double to, TMeasuredPiece& out)
{
    if (natural.size() < 2 || design.size() < 2)
        return false;
    // The stretch is narrowed to what both lines cover, which relies on both running from left to
    // right. Every return of false comes before the first write to out, so the caller's piece is
    // then unchanged.
    const double lo = std::max({from, natural.front().offset, design.front().offset});
    const double hi = std::min({to, natural.back().offset, design.back().offset});
    double nl = 0, nh = 0, dl = 0, dh = 0;
    if (hi - lo <= 1e-6 || !LevelAt(natural, lo, nl) || !LevelAt(natural, hi, nh) || !LevelAt(design, lo, dl) ||
        !LevelAt(design, hi, dh))
        return false;
    // Copies are cut, so the station's own lines gain no points from this. The left end is
    // inserted before the right one; an insertion further right leaves the earlier index valid.
    TSectionLine n = natural, d = design;
    const int n0 = InsertAtOffset({lo, nl}, n);
    const int n1 = InsertAtOffset({hi, nh}, n);
    const int d0 = InsertAtOffset({lo, dl}, d);
    const int d1 = InsertAtOffset({hi, dh}, d);
    if (n1 < n0 || d1 < d0)
        return false;
    TSectionLine upper(n.begin() + n0, n.begin() + n1 + 1);
    TSectionLine lowerBack(d.begin() + d0, d.begin() + d1 + 1);
    // With the design part turned round, the two parts form one closed polygon: out along the
    // natural line, back along the design line.
    std::reverse(lowerBack.begin(), lowerBack.end());
    PolygonPiece(upper, lowerBack, out.area, out.centroid, out.kind);
    out.left = {lo, dl};
    // Surface and pass are not set here; they remain the caller's business.
    out.right = {hi, dh};
    out.outline = upper;
    out.outline.insert(out.outline.end(), lowerBack.begin(), lowerBack.end());
    return true;
}

// The partner of a tie-surface piece that has none at the other station, with the piece's surface
// and pass, placed by the other station's pieces of the surface (candidate: the first of them not
// yet paired, pieces.size() when none is left). A candidate to the left: no area, at its right
// crossing. A candidate wholly to the right: no area, at the right crossing of an earlier piece
// there that reaches the piece's left crossing, else on the other station's natural line at the
// piece's centroid offset, else at the candidate's left crossing. No piece of the surface there: a
// fill partner of no area at the centroid of that natural line. An overlapping candidate: the
// partner is cut out of the other station's lines between the piece's crossings and measured; when
// it has area, the candidate keeps only its part from the partner's right crossing on.
TMeasuredPiece PartnerOf(const TMeasuredPiece& p, const TVolumeRunStation& other, std::vector<TMeasuredPiece>& pieces,
                         size_t candidate)
{
    // Starting from a copy keeps surface, pass and, unless changed below, the kind. With equal
    // kinds the caller averages the areas: at scale 1 and without the prismoidal correction, 10
    // against 0 over a length of 20 gives (10 + 0) / 2 * 20 = 100.
    TMeasuredPiece z = p;
    z.area = 0;
    z.outline.clear();
    auto at = [&z](const TSectionPoint& q) { z.left = z.right = z.centroid = q; };
    const TSectionLine* line = NaturalLineOf(other, p.surface);
    if (pieces.empty()) {
        // A cut piece therefore gets a partner of the other kind here, and its volume goes through
        // the wedge formula instead of the average.
        z.kind = 1;
        if (line && !line->empty())
            at(LineCentroid(*line));
        return z;
    }
    // With no candidate left the last piece of the surface serves to place the partner. It is not
    // altered, as the trimming below needs a valid candidate.
    const TMeasuredPiece& c = candidate < pieces.size() ? pieces[candidate] : pieces.back();
    if (c.centroid.offset < p.centroid.offset) {
        at(c.right);
        return z;
    }
    if (c.left.offset > p.right.offset + 1e-6) {
        // Runs backward from the piece before the candidate, so the nearest one that reaches is
        // taken.
        for (size_t k = std::min(candidate, pieces.size()); k-- > 0;)
            if (pieces[k].right.offset >= p.left.offset - 1e-6) {
                at(pieces[k].right);
                return z;
            }
        double level = 0;
        if (line && !line->empty()) {
            if (LevelAt(*line, p.centroid.offset, level))
                at({p.centroid.offset, level});
            else
                at(p.centroid.offset < line->front().offset ? line->front() : line->back());
        } else {
            at(c.left);
        }
        return z;
    }
    const TSectionLine& design = other.lines[0].design;
    TMeasuredPiece cut;
    // The pieces overlap from here on. With the piece from 0 to 6 and the candidate from 4 to 10,
    // and both lines reaching that far, the partner is cut from 0 to 6 and the candidate is left
    // with 6 to 10.
    if (line && CutPiece(*line, design, p.left.offset, p.right.offset, cut)) {
        z.area = cut.area;
        z.kind = cut.kind;
        z.left = cut.left;
        z.right = cut.right;
        z.centroid = cut.centroid;
        z.outline = std::move(cut.outline);
        if (z.area > 0.01 && candidate < pieces.size()) {
            TMeasuredPiece& next = pieces[candidate];
            TMeasuredPiece rest;
            // The candidate's right crossing is not assigned, since the remainder is cut up to
            // that same offset. The change is made in the caller's vector, so its next comparison
            // sees the shortened piece.
            if (CutPiece(*line, design, z.right.offset, next.right.offset, rest)) {
                next.area = rest.area;
                next.kind = rest.kind;
                next.left = rest.left;
                next.centroid = rest.centroid;
                next.outline = std::move(rest.outline);
            }
        }
    }
    // Lines that share no stretch there: a partner of no area at the piece itself.
    return z;
}

void PieceByPiece(TVolumeRunState& r)
{
    r.pairs.clear();
    // a is the previous station and b the current one; at the first station there is no interval
    // and the pairs stay empty.
    const TVolumeRunStation* a = Slot(1);
    const TVolumeRunStation* b = Slot(0);
    if (!a || !b)
        return;
    // The current station's tie surface is used for both stations, so that the same surface is
    // paired across the interval.
    const int tie = TieSurface(b->lines[0].natural);
    auto piecesOf = [](const TVolumeRunStation& s, int surface, bool tieOnly) {
        // Copies are returned because PartnerOf may shorten a piece, and the window's pieces must
        // stay as measured.
        std::vector<TMeasuredPiece> out;
        for (const TMeasuredPiece& p : s.pieces)
            if (p.pass == 1 && (tieOnly ? p.surface == surface : p.surface != surface))
                out.push_back(p);
        return out;
    };
    auto station = [](const TVolumeRunStation& s, const TMeasuredPiece& p) {
        TVolumeStation v;
        v.position = s.position;
        v.centroid = p.centroid;
        (p.kind == 0 ? v.cutArea : v.fillArea) = p.area;
        return v;
    };
    // The first argument has to be the earlier station's piece and the second the later one's,
    // since each is measured against its own station's position.
    auto add = [&](const TMeasuredPiece& p1, const TMeasuredPiece& p2) {
        const TVolumeStation s1 = station(*a, p1), s2 = station(*b, p2);
        const TIntervalLengths g = IntervalLengths(0, s1, s2);
        const double a1 = g.k * p1.area, a2 = g.k * p2.area;
        // A pair with next to no scaled area or length is dropped, and gives no warning either.
        if (a1 + a2 < 0.01 || g.P < 0.01) {
            return;
        }
        if (g.warning)
            Warn(b->position.station);
        TPairVolume v;
        v.surface = p1.surface;
        v.pass = p1.pass;
        if (p1.kind == p2.kind) {
            // Like kinds use the average end area times the path length: scaled areas 10 and 14
            // over 20 give 240, before the correction when that is on.
            const double c = r.prismoidal ? PrismoidalCorrection(a1, a2) : 1;
            (p1.kind == 0 ? v.cut : v.fill) = (a1 + a2) / 2 * g.P * c;
        } else {
            // Cut facing fill has no common prism, so each side gets a wedge of its own, built
            // from its area and its width between crossings, and booked under its own kind.
            const TWedges w = WedgeVolumes(a1, a2, std::fabs(p1.left.offset - p1.right.offset),
                                           std::fabs(p2.left.offset - p2.right.offset), g.P);
            (p1.kind == 0 ? v.cut : v.fill) += w.V1;
            (p2.kind == 0 ? v.cut : v.fill) += w.V2;
        }
        r.pairs.push_back(v);
    };
    auto zero = [](const TMeasuredPiece& p) {
        TMeasuredPiece z = p;
        z.area = 0;
        return z;
    };
    std::vector<TMeasuredPiece> pa = piecesOf(*a, tie, true), pb = piecesOf(*b, tie, true);
    size_t i = 0, j = 0;
    // A merge from left to right: each pass through the loop uses up one piece of one station or
    // one of each, so no piece is added twice as itself.
    while (i < pa.size() || j < pb.size()) {
        if (i >= pa.size()) {
            add(PartnerOf(pb[j], *a, pa, i), pb[j]);
            ++j;
            continue;
        }
        if (j >= pb.size()) {
            add(pa[i], PartnerOf(pa[i], *b, pb, j));
            ++i;
            continue;
        }
        // PartnerOf may change the other list's current piece in place but does not resize it, so
        // these references hold for the whole pass.
        const TMeasuredPiece &p = pa[i], &q = pb[j];
        const TIntervalLengths g = IntervalLengths(0, station(*a, p), station(*b, q));
        const double apart = std::hypot(p.centroid.offset - q.centroid.offset, p.centroid.level - q.centroid.level);
        const bool qRight = q.centroid.offset >= p.centroid.offset;
        const TMeasuredPiece& left = qRight ? p : q;
        const TMeasuredPiece& right = qRight ? q : p;
        // Two pieces belong together when the right one's centroid is not beyond the left one's
        // right crossing and the centroids are nearer than the interval's L plus 0.0001. With the
        // left piece from 2 to 6, a centroid at 8 fails at once, while one at 5 goes on to the
        // distance test. On failure only the left piece is used up; the right one may still match
        // the next.
        if (right.centroid.offset > left.right.offset + 1e-6 || apart >= g.L + 0.0001) {
            // The left one has no partner at the other station.
            if (qRight) {
                add(p, PartnerOf(p, *b, pb, j));
                ++i;
            } else {
                add(PartnerOf(q, *a, pa, i), q);
                ++j;
            }
            continue;
        }
        add(p, q);
        ++i;
        ++j;
    }
    // The other surfaces' pieces in order by surface and pass.
    std::vector<TMeasuredPiece> oa = piecesOf(*a, tie, false), ob = piecesOf(*b, tie, false);
    for (const TMeasuredPiece& p : oa) {
        // Takes the first remaining piece of the same surface, and erasing it afterwards keeps it
        // from being matched twice. What is left over on either side stands against a copy of
        // itself without area.
        auto q = std::find_if(ob.begin(), ob.end(), [&](const TMeasuredPiece& x) { return x.surface == p.surface; });
        if (q == ob.end()) {
            add(p, zero(p));
            continue;
        }
        add(p, *q);
        ob.erase(q);
    }
    for (const TMeasuredPiece& q : ob)
        add(zero(q), q);
    // Fill counts only on the tie surface.
    for (TPairVolume& v : r.pairs)
        if (v.surface != tie)
            v.fill = 0;
}

void CloseRun(bool closeSections)
{
    TVolumeRunState& r = Run();
    CloseMeasuresFile();
    // Each method object is ended before the map that owns it is cleared.
    for (auto& f : r.fed)
        if (f.second.methods)
            f.second.methods->End();
    r.fed.clear();
    r.window.clear();
    r.pairs.clear();
    r.pairsStation = -1;
    if (r.warnedThisStation) {
        EndMessage();
        r.warnedThisStation = false;
    }
    if (!r.warnings.empty()) {
        std::error_code ec;
        std::filesystem::remove(r.warnings, ec);
        r.warnings.clear();
    }
    // A run that failed to start has not saved the tolerance, so there is nothing to put back.
    if (r.active)
        SetCoarsePointTolerance(r.savedCoarse);
    std::string notWritten;
    if (r.outlines && !CloseAdjFiles(&notWritten))
        Error(FormatLangMessage(LoadLangString(58462), {notWritten}, true));
    r.outlines = false;
    r.active = false;
    // BeginVolumeRun closes a former run without this, because the new run looks up the same
    // sections.
    if (closeSections) {
        ReleaseNatXS();
        ReleaseDesXS();
    }
}

bool ReadStationRecord(TSectionPosition& position)
{
    TMeasureRecord station{};
    std::vector<TMeasureRecord> measures;
    // The station's measures are read along with it and dropped; this run takes its lines from the
    // cross-sections.
    if (ReadNextMeasureStation(station, measures) != MeasuresReady)
        return false;
    // The position starts at byte 1 of the record, which is not aligned for its doubles, hence the
    // byte copy.
    std::memcpy(&position, station.data() + 1, sizeof position);
    return true;
}

bool MeasureStation(TVolumeRunState& r, TVolumeRunStation& slot)
{
    const double station = slot.position.station;
    std::string error;
    // Needs the natural and the design section at this station to be current already;
    // NextVolumeStation sees to that.
    if (!BuildStationLines(1, station, slot.lines[0], error)) {
        Error(error);
        return false;
    }
    int lines = 2 + static_cast<int>(slot.lines[0].natural.size());
    int changed = 0;
    TSectionLine design = slot.lines[0].design;
    if (!MeasureStationPieces(slot.lines[0].natural, design, 1, station, slot.pieces, error, &changed,
                              &slot.lines[0].strings)) {
        Error(error);
        return false;
    }
    lines += changed;
    slot.lines[0].design = design;
    if (r.secondPass) {
        // Pass 0 does not read the natural lines, so it needs those of pass 1 beforehand, with the
        // points that pass has put into them.
        slot.lines[1].natural = slot.lines[0].natural;
        if (!BuildStationLines(0, station, slot.lines[1], error)) {
            Error(error);
            return false;
        }
        std::vector<TMeasuredPiece> second;
        TSectionLine design2 = slot.lines[1].design;
        if (!MeasureStationPieces(slot.lines[1].natural, design2, 0, station, second, error, &changed,
                                  &slot.lines[1].strings)) {
            Error(error);
            return false;
        }
        lines += changed;
        slot.lines[1].design = design2;
        // The limit holds for both passes together, since their pieces go into one list and are
        // told apart by their pass.
        if (slot.pieces.size() + second.size() > static_cast<size_t>(MaxStationPieces)) {
            Error(FormatLangMessage(LoadLangString(57070), {FormatStation(3, station), std::to_string(MaxStationPieces)}, true));
            return false;
        }
        slot.pieces.insert(slot.pieces.end(), second.begin(), second.end());
    }
    // The section lines of the window's three stations share one table.
    int windowLines = lines;
    for (size_t k = 1; k < r.window.size(); ++k)
        windowLines += 2 + static_cast<int>(r.window[k].lines[0].natural.size()) * 2;
    if (lines > MaxWindowLines / 3 && windowLines > MaxWindowLines) {
        Error(FormatLangMessage(LoadLangString(59709), {FormatStation(3, station), std::to_string(MaxWindowLines)}, true));
        return false;
    }
    return true;
}

} // namespace volume_run

TSectionLine JoinDesignStrings(const std::vector<TSectionLine>& strings, std::vector<TSurfaceLine>& natural)
{
    using namespace volume_run;
    // A string whose two ends share an offset covers no width and is dropped. The others must run
    // from left to right, as the sorting and joining compare front with back.
    std::vector<TSectionLine> kept;
    for (const TSectionLine& s : strings)
        if (!s.empty() && std::fabs(s.front().offset - s.back().offset) > OffsetTol)
            kept.push_back(s);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TSectionLine& x, const TSectionLine& y) { return x.front().offset < y.front().offset; });
    TSectionLine line;
    size_t k = 0;
    while (k < kept.size()) {
        // One run: strings that touch end to start.
        TSectionLine run = kept[k];
        size_t next = k + 1;
        // Strings from 0 to 4 and 4 to 9 form one run; one starting at 5 begins a new run with end
        // steps of its own.
        while (next < kept.size() && std::fabs(kept[next].front().offset - run.back().offset) <= OffsetTol) {
            const TSectionLine& s = kept[next];
            // Equal levels make the shared point a duplicate, and it is dropped. If one string
            // ends at (4, 10.0) and the next starts at (4, 10.5), both points stay and form a
            // vertical step.
            const bool same = std::fabs(s.front().level - run.back().level) <= LevelTol;
            run.insert(run.end(), s.begin() + (same ? 1 : 0), s.end());
            ++next;
        }
        std::vector<TSectionPoint> before = EndSteps(run.front(), natural), after = EndSteps(run.back(), natural);
        // EndSteps lists from the end outward, so at the start of a run the order is turned to go
        // from the top surface down to the run. Where the surfaces reach both ends, a gap between
        // runs is thus crossed from top surface to top surface.
        line.insert(line.end(), before.rbegin(), before.rend());
        line.insert(line.end(), run.begin(), run.end());
        line.insert(line.end(), after.begin(), after.end());
        k = next;
    }
    return line;
}

bool BuildStationLines(int pass, double station, TStationLines& lines, std::string& error)
{
    using namespace volume_run;
    error.clear();
    // Only pass 1 replaces the natural lines; any other pass uses those already in lines.
    if (pass == 1) {
        lines.natural.clear();
        TNatSurfHeader header;
        TNatXSSection section{};
        // Nothing is looked up here: the current section must already lie within 0.001 of the
        // station.
        if (!GetNatSurfHeader(header) || !CurrentNatXS(section) || std::fabs(section.station - station) > 0.001) {
            error = AtStation(9189, station);
            return false;
        }
        // The section's surface lines by surface number, then in the order of the table.
        std::map<int, TSectionLine> bySurface;
        TNatXSSurfaceLine surfaceLine{};
        for (bool more = FirstNatXSSurface(surfaceLine); more; more = NextNatXSSurface(surfaceLine)) {
            TSectionLine points;
            TNatXSPoint p{};
            for (bool m = FirstNatXSPoint(p); m; m = NextNatXSPoint(p))
                points.push_back({p.offset, p.height});
            if (points.empty()) {
                error = LoadLangString(9188);
                return false;
            }
            // The stable sort keeps points at one offset in their stored order, so a vertical face
            // is not turned over.
            std::stable_sort(points.begin(), points.end(),
                             [](const TSectionPoint& a, const TSectionPoint& b) { return a.offset < b.offset; });
            // A second line with the same surface number replaces the first.
            bySurface[surfaceLine.surface] = points;
        }
        if (bySurface.empty()) {
            error = AtStation(9189, station);
            return false;
        }
        // The table decides the order, which makes the first line the top surface for EndSteps. A
        // surface in the section but not in the table is left out, and if none remains text 9192
        // results.
        for (int place = 0; place < header.count && place < NatSurfaceMax; ++place) {
            const int n = header.order[place];
            auto found = bySurface.find(n);
            if (found == bySurface.end())
                continue;
            TNatSurfaceRecord record{};
            const bool known = ReadNatSurface(n, record);
            lines.natural.push_back({n, known && record.defaultFlag != 0, found->second});
        }
        // As in the section computation, without a surface marked as the default the top one
        // takes its place.
        if (!lines.natural.empty() &&
            std::none_of(lines.natural.begin(), lines.natural.end(), [](const auto& l) { return l.tie; }))
            lines.natural.front().tie = true;
        if (lines.natural.empty()) {
            error = LoadLangString(9192);
            return false;
        }
    }
    TDesXSElement section;
    if (!CurrentDesXS(section) || std::fabs(section.DoubleAt(1) - station) > 0.001) {
        error = AtStation(9191, station);
        return false;
    }
    lines.strings.clear();
    TDesXSElement surface;
    for (bool more = FirstDesXSSurface(surface); more; more = NextDesXSSurface(surface)) {
        TSectionLine points;
        TDesXSElement v;
        // Pass 1 follows the low line of each design surface, any other pass the high line.
        const bool low = pass == 1;
        for (bool m = low ? FirstLowLineVertex(v) : FirstHighLineVertex(v); m;
             m = low ? NextLowLineVertex(v) : NextHighLineVertex(v)) {
            const TSectionPoint p{v.DoubleAt(1), v.DoubleAt(9)};
            // Repeated vertices are skipped, so no segment of zero length enters the string.
            if (points.empty() || std::fabs(points.back().offset - p.offset) > 1e-9 ||
                std::fabs(points.back().level - p.level) > 1e-9)
                points.push_back(p);
        }
        // A closed string loses its repeated last point, as JoinDesignStrings would otherwise see
        // equal end offsets and drop it. A string of two points is left alone.
        if (points.size() > 2 && std::fabs(points.front().offset - points.back().offset) <= OffsetTol &&
            std::fabs(points.front().level - points.back().level) <= OffsetTol)
            points.pop_back();
        if (points.empty())
            continue;
        // A string walked outward to the left runs right to left.
        if (points.back().offset < points.front().offset)
            std::reverse(points.begin(), points.end());
        lines.strings.push_back(points);
    }
    if (lines.strings.empty()) {
        error = AtStation(9190, station);
        return false;
    }
    // May also insert points into the natural lines, so these have to be complete by now.
    lines.design = JoinDesignStrings(lines.strings, lines.natural);
    if (lines.design.size() < 2) {
        error = AtStation(9190, station);
        return false;
    }
    return true;
}

// BeginVolumeRun reads this switch, so a change during a run takes effect at the next one.
void SetOutlineStore(bool on) { volume_run::OutlineMode() = on; }
bool OutlineStoreOn() { return volume_run::OutlineMode(); }

int BeginVolumeRun(int road, int method, bool prismoidal, double endStation, double startStation, bool secondPass)
{
    using namespace volume_run;
    TVolumeRunState& r = Run();
    // The former run is closed before its state is overwritten, so its files, message and
    // tolerance are not left behind. The result is 0 when ready, 2 when there are no usable
    // measures in the range and 3 for a second pass with method 6. The end station comes before
    // the start in the arguments.
    if (r.active)
        CloseRun(false);
    // Method 6 pairs the pieces of pass 1 alone, so it has no volumes to give for a second pass.
    if (secondPass && method == 6)
        return 3;
    r = TVolumeRunState{};
    r.road = road;
    r.method = method;
    r.prismoidal = prismoidal;
    r.secondPass = secondPass;
    // Factor 1 leaves the cut as measured for a surface without a material.
    for (int s = 0; s <= NatSurfaceMax; ++s)
        r.factor1[s] = r.factor2[s] = 1;
    TNatSurfHeader header;
    if (GetNatSurfHeader(header))
        for (int place = 0; place < header.count && place < NatSurfaceMax; ++place) {
            const int n = header.order[place];
            TNatSurfaceRecord record{};
            if (n < 1 || n > NatSurfaceMax || !ReadNatSurface(n, record))
                continue;
            r.table.push_back(n);
            TMaterialRecord material{};
            if (NatSurfaceMaterial(n, material)) {
                r.factor1[n] = StoredMaterialFactor(LibraryDouble(material.data(), LibraryField::MaterialFactor1));
                r.factor2[n] = StoredMaterialFactor(LibraryDouble(material.data(), LibraryField::MaterialFactor2));
            }
        }
    TMeasureRecord head{};
    const int opened = OpenMeasuresFile(road, head);
    if (opened != MeasuresReady) {
        Error(LoadLangString(opened == MeasuresCannotOpen     ? 9183
                             : opened == MeasuresNoHeader     ? 9184
                             : opened == MeasuresWrongVersion ? 9185
                                                              : 9186));
        CloseMeasuresFile();
        return 2;
    }
    const double first = MeasureDouble(head, 9), last = MeasureDouble(head, 17);
    // With measures from 100 to 200, a start of 200.05 is still accepted and one of 200.2 is
    // refused. This refusal shows no message.
    if (first >= endStation + StationTol || last <= startStation - StationTol) {
        CloseMeasuresFile();
        return 2;
    }
    r.end = std::min(endStation, last);
    r.start = std::max(startStation, first);
    // The first station record is read here, so a run without one fails at its start;
    // NextVolumeStation picks it up from pending.
    if (SeekMeasureStation(r.start) != MeasuresReady || !ReadStationRecord(r.pending)) {
        CloseMeasuresFile();
        return 2;
    }
    r.havePending = true;
    // Saved before the switch below; the failures above return earlier and have nothing to
    // restore.
    r.savedCoarse = CoarsePointToleranceOn();
    // Methods 0 and 1 compare points coarsely, for this run only.
    if (method == 0 || method == 1)
        UseCoarsePointTolerance();
    if (OutlineMode()) {
        // Without its files the run keeps no outlines.
        double start = r.start, end = r.end;
        r.outlines = OpenAdjFiles(road, true, start, 1, end);
        if (!r.outlines)
            CloseAdjFiles();
    }
    r.active = true;
    return 0;
}

bool NextVolumeStation(double& station)
{
    using namespace volume_run;
    TVolumeRunState& r = Run();
    if (!r.active)
        return false;
    // Ends the message the previous station's warning began, so at most one is open at a time.
    if (r.warnedThisStation) {
        EndMessage();
        r.warnedThisStation = false;
    }
    TVolumeRunStation slot;
    if (r.count == 0) {
        slot.position = r.pending;
        TNatXSSection natural{};
        TDesXSElement design;
        // Besides checking that both sections exist, the lookups make them current for
        // BuildStationLines.
        if (!FindNatXS(natural, slot.position.station) || !FindDesXS(design, slot.position.station)) {
            Error(AtStation(8459, slot.position.station));
            return false;
        }
    } else {
        // Stops when the current station is within 0.1 of the end, so no further section is read.
        if (r.window.front().position.station >= r.end - StationTol)
            return false;
        TDesXSElement design;
        // The design sections set the pace. A missing natural section at the next station is
        // reported, while a missing measure record ends the run quietly.
        if (!NextDesXS(design))
            return false;
        const double next = design.DoubleAt(1);
        if (next > r.end + StationTol)
            return false;
        TNatXSSection natural{};
        if (!FindNatXS(natural, next)) {
            Error(AtStation(9189, next));
            return false;
        }
        if (SeekMeasureStation(next) != MeasuresReady || !ReadStationRecord(slot.position) ||
            std::fabs(slot.position.station - next) > 0.001)
            return false;
        // BuildStationLines compares the current design section with the station, so it is looked
        // up again after the other reads.
        FindDesXS(design, next);
    }
    // A station that fails is not put into the window, and the count and earlier stations remain
    // as they were.
    if (!MeasureStation(r, slot))
        return false;
    if (r.outlines)
        StoreOutlines(slot);
    // The slot is empty after the move, so its outlines are stored before this and the station is
    // read from the window after it.
    r.window.push_front(std::move(slot));
    if (r.window.size() > 3)
        r.window.pop_back();
    // Makes the results cached for the previous station out of date.
    ++r.count;
    station = r.window.front().position.station;
    return true;
}

namespace volume_run {

bool Volumes(int surface, bool factor2, bool factor1, double& cutArea, double& fillArea, double& cutVolume,
             double& fillVolume, int pass);

// The volume records of a surface at the current station (outline store mode): the cut, and
// for the tie surface the fill, with the summary centroid and the centroid path since the
// previous station (0 at the first).
void StoreStationVolumes(int surface, int pass, bool result, double cutVolume, double fillVolume)
{
    TVolumeRunState& r = Run();
    // The total over all surfaces has no record of its own; records are written for single
    // surfaces.
    if (!r.outlines || surface == 0 || r.window.empty())
        return;
    const TVolumeRunStation& now = r.window.front();
    const TPieceSummary sum = SummarisePieces(now.pieces, surface, pass, r.table);
    double path = 0;
    if (r.window.size() > 1)
        path = IntervalLengths(r.method, Areas(r.window[1], surface, pass), Areas(now, surface, pass)).P;
    // Without a volume result the record still carries the station's areas, with volumes of 0.
    if (!result)
        cutVolume = fillVolume = 0;
    StoreVolume(surface, 0, path, sum.summary, cutVolume, sum.cutArea);
    if (surface == TieSurface(now.lines[0].natural))
        StoreVolume(surface, 1, path, sum.summary, fillVolume, sum.fillArea);
}

}  // namespace volume_run

bool StationVolumes(int surface, bool factor2, bool factor1, double& cutArea, double& fillArea, double& cutVolume,
                    double& fillVolume, int pass)
{
    const bool result = volume_run::Volumes(surface, factor2, factor1, cutArea, fillArea, cutVolume, fillVolume, pass);
    // Writes records at each call in outline store mode, so a surface and pass should be asked for
    // once per station there.
    volume_run::StoreStationVolumes(surface, pass, result, cutVolume, fillVolume);
    return result;
}

bool volume_run::Volumes(int surface, bool factor2, bool factor1, double& cutArea, double& fillArea, double& cutVolume,
                         double& fillVolume, int pass)
{
    using namespace volume_run;
    TVolumeRunState& r = Run();
    cutArea = fillArea = cutVolume = fillVolume = 0;
    if (!r.active || r.window.empty())
        return false;
    // The areas are set before any return for a missing interval, so they are valid at the first
    // station although the result is false.
    const TVolumeStation now = Areas(r.window.front(), surface, pass);
    cutArea = now.cutArea;
    fillArea = now.fillArea;
    if (r.method == 6) {
        if (r.count < 2)
            return false;
        // The pairs cover all surfaces, so they are made once per station and shared by the calls
        // for each surface.
        if (r.pairsStation != r.count) {
            PieceByPiece(r);
            r.pairsStation = r.count;
        }
        for (const TPairVolume& v : r.pairs)
            if (Wanted(r, surface, v.surface) && v.pass == pass) {
                // Material factors apply to cut; fill is added as measured.
                cutVolume += v.cut * CutFactor(r, v.surface, factor2, factor1);
                fillVolume += v.fill;
            }
        return true;
    }
    TVolumeRunState::TFed& f = r.fed[{surface, pass}];
    if (!f.methods) {
        f.methods = std::make_unique<TVolumeMethods>(r.method, r.prismoidal, r.end, false);
        // A surface first asked for after the run's start takes the window's earlier stations.
        const int earlier = static_cast<int>(r.window.size()) - 1;
        // At count 5 with three stations in the window, earlier is 2, so 5 - 1 - 2 = 2 stations
        // are skipped, stations 3 and 4 are added from the window, oldest first, and station 5
        // follows below.
        f.methods->SkipStations(r.count - 1 - earlier);
        double c = 0, l = 0;
        for (int back = earlier; back >= 1; --back)
            f.methods->Add(Areas(r.window[static_cast<size_t>(back)], surface, pass), c, l);
    }
    // This is the one place that feeds the current station, so a surface once asked for has to be
    // asked for at each later station too.
    if (f.station != r.count) {
        f.station = r.count;
        // A longer warning list after the call means that this station raised a warning.
        const size_t warned = f.methods->WarningStations().size();
        f.result = f.methods->Add(now, f.cut, f.fill);
        if (f.methods->WarningStations().size() > warned)
            Warn(now.position.station);
    }
    double factor = 1;
    if (surface != 0) {
        factor = CutFactor(r, surface, factor2, factor1);
    } else if (factor1 || factor2) {
        // Every surface's factor, weighted by its share of the cut at the two ends.
        double weighted = 0, total = 0;
        for (int back = 0; back < 2 && back < static_cast<int>(r.window.size()); ++back)
            for (const int s : r.table) {
                // With cut areas of 30 at factor 1.2 and 10 at factor 1.0 the common factor is (36
                // + 10) / 40 = 1.15. Without any cut it is 1, which avoids a division by zero.
                const double a = Areas(r.window[static_cast<size_t>(back)], s, pass).cutArea;
                weighted += a * CutFactor(r, s, factor2, factor1);
                total += a;
            }
        factor = total > 0 ? weighted / total : 1;
    }
    // The cached volumes are kept without factors, so calls with different factor choices can
    // share one method object.
    cutVolume = f.cut * factor;
    fillVolume = f.fill;
    return f.result;
}

void EndVolumeRun(bool closeSections) { volume_run::CloseRun(closeSections); }

bool VolumeRunActive() { return volume_run::Run().active; }
// The pointer refers to the run's own window, so it must not be used once its station has left the
// window or the run is closed.
const TVolumeRunStation* VolumeRunSlot(int back) { return volume_run::Slot(back); }
// Empty until the first warning. CloseRun deletes the file, so its text has to be taken before
// EndVolumeRun.
std::string VolumeWarningsFile() { return volume_run::Run().warnings; }
