/*
 * Keeps one triangulated ground surface in memory: its files are read into a paged triangle table
 * in the entity store, and the triangles are entered in the quad tree by their bounding boxes.
 * SelectSurface drives this order: unload the old surface, load the new one, widen the tree,
 * index. Drawing walks the table directly and works without the index, while height and point
 * queries take candidates from the tree and test them exactly. The Loaded flag gates every read of
 * the table and Indexed gates every query. Coordinates are passed north first in some calls and
 * east first in others, so argument order needs care.
 */
#include "road/display/SurfaceManager.h"
#include "road/shell/TraceFile.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/DisplayUtils.h"
#include "road/display/EntityManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/QuadTree.h"
#include "road/display/SurfaceParams.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include <algorithm>
#include <cstdio>
#include <cmath>

namespace {

constexpr std::int32_t SurfaceKindMask = 256;
constexpr unsigned TextLoadingPoints = 2429, TextLoadingTriangles = 2428, TextTableFailed = 2426,
                   TextUnloading = 1174, TextIndexing = 1188, TextVertexLost = 10173;
// DrawEdge compares these kinds with the last one drawn to decide whether the pen must change.
enum { EdgeMinor = 0, EdgeMajor = 1, EdgeTriangle = 2 };

}  // namespace

TSurfaceManager::~TSurfaceManager()
{
    // The table belongs to the store, so the store must outlive a manager that still has a surface
    // loaded. Tree entries are not taken out here; UnloadSurface does that.
    if (Loaded && FStore && FStore->SurfaceTriangleTable != 0) {
        PagedArrayFree(FStore->SurfaceTriangleTable);
        FStore->SurfaceTriangleCount = 0;
    }
}

// Answers 0 until Loaded is set, even when the table is already filled, so loops over the
// triangles then do nothing.
std::int32_t TSurfaceManager::TriangleCount() const { return FStore && Loaded ? FStore->SurfaceTriangleCount : 0; }

bool TSurfaceManager::ReadTriangle(std::int32_t n, TSurfaceTriangleRecord& t) const
{
    // Triangle numbers run from 1 to the count; 0 and numbers past the end are refused, and t is
    // then left untouched.
    if (!FStore || !Loaded || n < 1 || n > FStore->SurfaceTriangleCount || FStore->SurfaceTriangleTable == 0)
        return false;
    PagedArrayGet(FStore->SurfaceTriangleTable, n, &t);
    return true;
}

std::string TSurfaceManager::SurfaceFolder() const
{
    // The first folder that is known wins: the one set explicitly, the road project's, the open
    // project's data folder, then the current job's.
    if (!Folder.empty()) return Folder;
    const std::string road = RoadProjectFolder();
    if (!road.empty()) return road;
    return CurrentProject() ? CurrentProject()->DataDir : GetCurrentJobDir();
}

// Fills the table, its count and the extents but leaves Loaded alone: SelectSurface sets it on
// success, and until then ReadTriangle refuses every number. The caller unloads an indexed surface
// first, because its tree entries can no longer be worked out once the table is replaced.
bool TSurfaceManager::LoadSurface(const std::string& code)
{
    if (!FStore) return false;
    const std::string folder = SurfaceFolder();
    // The busy cursor for the whole load, put back on every way out.
    struct BusyCursor {
        BusyCursor() { PushCursor(2); }
        ~BusyCursor() { PopCursor(); }
    } busy;
    SetMessageText(LoadLangString(TextLoadingPoints) + " ... ");
    // Everything is read into this local first, so a failed read returns with the store's table
    // and the extents as they were.
    TSurfaceData data;
    TEntityManager* store = FStore;
    // The files' reader tells what fails, after clearing the message line.
    const bool ok = ReadSurfaceFiles(
        folder, code, data, [store](std::int32_t number) { return store->IsLive(ekPoint, number) ? number : 0; },
        [] { SetMessageText(LoadLangString(TextLoadingTriangles) + " ... "); });
    if (!ok) {
        ClearMessageText();
        return false;
    }
    const auto count = static_cast<std::int32_t>(data.Triangles.size());
    if (FStore->SurfaceTriangleTable != 0) PagedArrayFree(FStore->SurfaceTriangleTable);
    if (!PagedArrayCreate(FStore->SurfaceTriangleTable, count, static_cast<int>(sizeof(TSurfaceTriangleRecord)),
                          "DQMSURF:2")) {
        // The old table is already gone at this point, so the count must not go on describing it.
        FStore->SurfaceTriangleCount = 0;
        ClearMessageText();
        DQMShowError(LoadLangString(TextTableFailed));
        return false;
    }
    FStore->SurfaceTriangleCount = count;
    for (std::int32_t i = 1; i <= count; ++i)
        PagedArrayPut(FStore->SurfaceTriangleTable, i, &data.Triangles[static_cast<std::size_t>(i) - 1]);
    MinNorth = data.MinNorth, MinEast = data.MinEast, MaxNorth = data.MaxNorth, MaxEast = data.MaxEast;
    ClearMessageText();
    return true;
}

// Gives the tree cells for the triangle's bounding box, with n as their number. Indexing and
// unloading both use it, so entries are looked for in the cells they were put in as long as the
// tree's extent has not changed between the two.
void TSurfaceManager::TriangleCells(const TSurfaceTriangleRecord& t, std::uint32_t cells[4], int& n) const
{
    // The box starts inside out, so the first vertex replaces all four limits. Axis 1 is east and
    // axis 2 is north, as in the queries.
    TQuadBox box{1e300, 1e300, -1e300, -1e300};
    for (int k = 1; k <= 3; ++k) {
        const TSurfaceVertex v = SurfaceVertex(t, k);
        box.Min1 = std::min(box.Min1, static_cast<double>(v.East));
        box.Min2 = std::min(box.Min2, static_cast<double>(v.North));
        box.Max1 = std::max(box.Max1, static_cast<double>(v.East));
        box.Max2 = std::max(box.Max2, static_cast<double>(v.North));
    }
    n = FQuadTree->CellsOfBox(box, cells);
}

// The tree entries go first, while the table is still readable and Loaded still true: the cells of
// each triangle are recomputed from its vertices, since no list of them is kept. Does nothing when
// no surface is loaded.
void TSurfaceManager::UnloadSurface(bool showProgress)
{
    if (!Loaded) return;
    if (Indexed && FQuadTree) {
        if (showProgress) SetMessageText(LoadLangString(TextUnloading));
        TSurfaceTriangleRecord t{};
        for (std::int32_t i = 1; i <= TriangleCount(); ++i) {
            if (!ReadTriangle(i, t)) continue;
            std::uint32_t cells[4];
            int n = 0;
            TriangleCells(t, cells, n);
            for (int c = 0; c < n; ++c) FQuadTree->RemoveCellEntry(cells[c], ekTriangle, i);
        }
        if (showProgress) ClearMessageText();
    }
    if (FStore && FStore->SurfaceTriangleTable != 0) PagedArrayFree(FStore->SurfaceTriangleTable);
    if (FStore) FStore->SurfaceTriangleCount = 0;
    Loaded = Indexed = false;
}

// Does not look at Indexed itself. SelectSurface calls it when the flag is false, Reindex when it
// is true but the entries have to go in again. The tree must already cover the surface, so
// CoverSurface comes before it.
void TSurfaceManager::IndexSurfaceTriangles()
{
    if (!FQuadTree || !Loaded) return;
    TSurfaceTriangleRecord t{};
    for (std::int32_t i = 1; i <= TriangleCount(); ++i) {
        if (!ReadTriangle(i, t)) continue;
        std::uint32_t cells[4];
        int n = 0;
        TriangleCells(t, cells, n);
        // A triangle whose box spans several cells is entered under the same number in each of
        // them.
        for (int c = 0; c < n; ++c) FQuadTree->InsertCellEntry(cells[c], ekTriangle, i);
    }
    Indexed = true;
}

// Answers whether a surface is loaded, not whether it is indexed: with prepare set it still
// answers true when the axes or a missing tree kept the index from being built.
bool TSurfaceManager::SelectSurface(const std::string& code, bool prepare)
{
    // The same code again costs nothing unless Reload is set. After a failed load Loaded stays
    // false, so the next call tries the files again.
    if (!Loaded || code != SurfaceCode || Reload) {
        if (Loaded) {
            SetMessageText(LoadLangString(TextUnloading));
            // The progress message is already shown here, so UnloadSurface is told not to handle
            // it.
            UnloadSurface(false);
            ClearMessageText();
        }
        if (LoadSurface(code)) {
            Loaded = true;
            SurfaceCode = code;
        }
    }
    // Tree boxes are in east and north, so the index is built only for this pair of axis kinds;
    // without a configuration plan axes are assumed.
    const bool planAxes = !Configuration() || (Configuration()->XKind == 0 && Configuration()->YKind == 1);
    if (Loaded && prepare && !Indexed && planAxes && FQuadTree) {
        SetMessageText(LoadLangString(TextIndexing));
        CoverSurface();
        IndexSurfaceTriangles();
        ClearMessageText();
    }
    Reload = false;
    return Loaded;
}

// Takes the positive pen colours for both contour kinds; the negative colours, the intervals and
// the show flags in the record are not used here.
void TSurfaceManager::ApplySurfaceParams(const TSurfaceParamsRec& p)
{
    MajorColour = p.MajorPosPenColour;
    MajorStyle = p.MajorLineStyle;
    MinorColour = p.MinorPosPenColour;
    MinorStyle = p.MinorLineStyle;
    TriangleColour = p.TrianglePenColour;
    TriangleStyle = p.TriangleLineStyle;
}

// Takes each end as north, east and turns it into x = east, y = north for the window.
void TSurfaceManager::DrawEdge(TMapSurface* surface, int kind, double n1, double e1, double n2, double e2,
                               int& lastKind)
{
    double x1 = e1, y1 = n1, x2 = e2, y2 = n2;
    // An edge outside the window returns before the pen is touched, so lastKind keeps naming the
    // kind the pen is really set to.
    if (!surface->ClipLineToWindow(x1, y1, x2, y2)) return;
    // Pen colour and style are set only when the kind changes, which spares two calls for each
    // piece in a run of minor contours.
    if (kind != lastKind) {
        const std::int16_t colour = kind == EdgeMajor ? MajorColour : kind == EdgeMinor ? MinorColour : TriangleColour;
        const std::uint8_t style = kind == EdgeMajor ? MajorStyle : kind == EdgeMinor ? MinorStyle : TriangleStyle;
        FPen->SetPenColour(static_cast<std::uint8_t>(colour));
        surface->SetPenStyle(style);
        lastKind = kind;
    }
    FPen->MoveTo(x1, y1);
    FPen->LineTo(x2, y2);
}

void TSurfaceManager::DrawSurface(TMapSurface* surface)
{
    if (!ContoursShown || !Loaded || !surface || !FPen) return;
    Drawing = true;
    // An interval near zero would cut a triangle into a huge number of pieces. The replacement is
    // stored, so 0.005 becomes 1.0 for later drawings too.
    if (ContourInterval < 0.01) ContourInterval = 1.0;
    double w1, w2, w3, w4;
    surface->GetWindow(w1, w2, w3, w4);
    // The window's corners may come in either order, so they are sorted before triangles are
    // compared with them.
    const double minE = std::min(w1, w3), maxE = std::max(w1, w3), minN = std::min(w2, w4), maxN = std::max(w2, w4);
    // The pen is borrowed: it is pointed at this surface for the drawing and given back its former
    // one at the end.
    TMapSurface* previous = FPen->FSurface;
    FPen->FSurface = surface;
    surface->SetDrawMode(4);
    FPen->SetLineType(0);
    FPen->SetPenColour(static_cast<std::uint8_t>(MinorColour));
    surface->SetPenStyle(MinorStyle);
    surface->SetPenWidth(1);
    // Matches the minor colour and style just set; starting with another kind would let the first
    // minor edge skip its pen change or cause a needless one.
    int lastKind = EdgeMinor;
    TSurfaceTriangleRecord t{};
    // ContoursShown is tested again for each triangle, so clearing it during the drawing stops the
    // loop and still runs the restoring steps below.
    for (std::int32_t i = 1; i <= TriangleCount() && ContoursShown; ++i) {
        if (!ReadTriangle(i, t)) continue;
        const TSurfaceVertex v[3] = {SurfaceVertex(t, 1), SurfaceVertex(t, 2), SurfaceVertex(t, 3)};
        const double te[3] = {static_cast<double>(v[0].East), static_cast<double>(v[1].East), static_cast<double>(v[2].East)};
        const double tn[3] = {static_cast<double>(v[0].North), static_cast<double>(v[1].North),
                              static_cast<double>(v[2].North)};
        // Skips triangles whose box lies wholly outside the window. The comparisons are strict, so
        // one that just touches the border is still drawn.
        if (std::min({te[0], te[1], te[2]}) > maxE || std::max({te[0], te[1], te[2]}) < minE ||
            std::min({tn[0], tn[1], tn[2]}) > maxN || std::max({tn[0], tn[1], tn[2]}) < minN)
            continue;
        // Sides go down before the contours, so the contours lie on top. The remainder closes the
        // outline: for k = 2 the next vertex is (2 + 1) % 3 = 0.
        if (ShowTriangles)
            for (int k = 0; k < 3; ++k)
                DrawEdge(surface, EdgeTriangle, tn[k], te[k], tn[(k + 1) % 3], te[(k + 1) % 3], lastKind);
        for (const TSurfaceContourPiece& p : SurfaceTriangleContours(t, ContourInterval, MajorEvery))
            DrawEdge(surface, p.Major ? EdgeMajor : EdgeMinor, static_cast<double>(p.North1),
                     static_cast<double>(p.East1), static_cast<double>(p.North2), static_cast<double>(p.East2), lastKind);
    }
    // The run is ended while the pen still points at this surface, before the former one is put
    // back.
    FPen->EndRun();
    FPen->FSurface = previous;
    surface->ResetPenStyle();
    Drawing = false;
}

// The tree gives triangles from the cells at the point, which need not contain it, so each is
// tested exactly and the first that holds the point gives the height. NullValue means no index or
// no such triangle.
double TSurfaceManager::SurfaceHeightAt(double north, double east)
{
    if (!Indexed || !FQuadTree) return NullValue;
    TQuadQuery q;
    // The box has no size and is given east first, the tree's axis order, although the arguments
    // come north first.
    FQuadTree->BeginQuery(SurfaceKindMask, 0, {east, north, east, north}, true, q);
    int kind = 0;
    std::int32_t id = 0;
    TEntityBuffer b;
    while (FQuadTree->NextMatch(q, kind, id, b.Bytes)) {
        if (kind != ekTriangle) continue;
        TSurfaceTriangleRecord t{};
        if (!ReadTriangle(id, t)) continue;
        if (SurfaceTriangleHolds(t, north, east)) return static_cast<double>(HeightInTriangle(t, north, east));
    }
    return NullValue;
}

namespace {

std::string TracePointLine(double north, double east)
{
    char line[128];
    std::snprintf(line, sizeof line, "\tpoint north = %6.4f, east = %6.4f", north, east);
    return line;
}

// The one line buffer is reused for each part, so every part is added to text before the next
// overwrites it; the last is joined on writing.
void TraceTriangle(std::int32_t number, const TSurfaceTriangleRecord& t)
{
    char line[256];
    std::snprintf(line, sizeof line, "\ttriangle %d:", static_cast<int>(number));
    std::string text = line;
    for (int k = 1; k <= 3; ++k) {
        const TSurfaceVertex v = SurfaceVertex(t, k);
        std::snprintf(line, sizeof line, " (%6.4f, %6.4f, %6.4f)", static_cast<double>(v.North),
                      static_cast<double>(v.East), static_cast<double>(v.Elevation));
        text += line;
    }
    std::snprintf(line, sizeof line, " neighbours %d %d %d", static_cast<int>(t.Neighbour[0]),
                  static_cast<int>(t.Neighbour[1]), static_cast<int>(t.Neighbour[2]));
    ProgramTrace().WriteLine(text + line);
}

} // namespace

// When nothing is found, number is 0 but triangle may hold the last candidate read, so callers
// must look at Found before using it.
TTrianglePlace TSurfaceManager::FindTriangleUnderPoint(double north, double east, std::int32_t& number,
                                                       TSurfaceTriangleRecord& triangle, std::uint8_t& flags,
                                                       bool trace)
{
    TTrianglePlace place;
    number = 0;
    if (Indexed && FQuadTree) {
        TQuadQuery q;
        // A margin of 0.001 on each side also brings in triangles from a neighbouring cell when
        // the point lies on or very near a cell border.
        FQuadTree->BeginQuery(SurfaceKindMask, 0, {east - 0.001, north - 0.001, east + 0.001, north + 0.001}, true, q);
        int kind = 0;
        std::int32_t id = 0;
        TEntityBuffer b;
        while (!place.Found && FQuadTree->NextMatch(q, kind, id, b.Bytes)) {
            if (kind != ekTriangle || !ReadTriangle(id, triangle)) continue;
            place = PlaceOnTriangle(triangle, north, east);
            if (place.Found) number = id;
        }
    }
    // Both result bits are cleared first so that nothing remains from an earlier call; the other
    // bits pass through, so 31 becomes 7.
    flags = static_cast<std::uint8_t>(flags & ~(8u | 16u));
    if (trace) {
        if (place.Found) {
            ProgramTrace().WriteLine("find_triangle_under_point: found triangle under point");
            ProgramTrace().WriteLine(TracePointLine(north, east));
            TraceTriangle(number, triangle);
            if (place.Number == 0)
                ProgramTrace().WriteLine("\tpoint is inside triangle");
            else
                ProgramTrace().WriteLine(std::string(place.OnVertex ? "\tpoint is on vertex " : "\tpoint is on side ") +
                                         std::to_string(place.Number));
        } else {
            ProgramTrace().WriteLine("find_triangle_under_point: no triangle under point");
            ProgramTrace().WriteLine(TracePointLine(north, east));
        }
    }
    // Number 0 with Found set means strictly inside, where no vertex or side needs classifying.
    if (!place.Found || place.Number == 0) return place;
    flags = static_cast<std::uint8_t>(flags | 8u);
    auto read = [this](std::int32_t n, TSurfaceTriangleRecord& t) { return ReadTriangle(n, t); };
    // The message is shown once for the life of the manager unless ErrorShown is reset from
    // outside; otherwise repeated queries could raise it again and again.
    auto lost = [this] {
        if (!ErrorShown) {
            ErrorShown = true;
            DQMShowError(LoadLangString(TextVertexLost));
        }
    };
    // Needs the neighbouring triangles, so it gets a reader for the table and the triangle count
    // along with the one found.
    if (ClassifyBoundaryContact(place.OnVertex, place.Number, triangle, number, read, TriangleCount(), lost))
        flags = static_cast<std::uint8_t>(flags | 16u);
    return place;
}

bool TSurfaceManager::GetExtents(double& minX, double& minY, double& maxX, double& maxY) const
{
    if (!Loaded) return false;
    // X is east and Y is north, so the pairs cross over here.
    minX = MinEast, minY = MinNorth, maxX = MaxEast, maxY = MaxNorth;
    return true;
}

bool TSurfaceManager::HeightAt(double x, double y, double& height) const
{
    // Swaps x, y into north, east. The cast is needed because SurfaceHeightAt is not const; on a
    // false answer height holds NullValue.
    height = const_cast<TSurfaceManager*>(this)->SurfaceHeightAt(y, x);
    return height != NullValue;
}

// Puts the triangles of an already indexed surface into the tree again. A surface not yet indexed
// is left for SelectSurface to prepare.
void TSurfaceManager::Reindex()
{
    if (!Loaded || !Indexed || !FQuadTree) return;
    CoverSurface();
    IndexSurfaceTriangles();
}

void TSurfaceManager::CoverSurface()
{
    // The tree grows to hold the surface as well as what it holds (a tree made anew drops the
    // entries it does not find in the store, so this comes before the triangles go in).
    if (!FQuadTree->ExtentSet()) {
        FQuadTree->SetExtent(MinEast, MinNorth, MaxEast, MaxNorth);
        return;
    }
    const TQuadBox e = FQuadTree->Extent();
    // Takes the union of both boxes, so the tree never shrinks: an east range of 0 to 100 with a
    // surface from 50 to 250 becomes 0 to 250.
    FQuadTree->EnsureExtent(std::min(e.Min1, MinEast), std::min(e.Min2, MinNorth), std::max(e.Max1, MaxEast),
                            std::max(e.Max2, MaxNorth));
}
