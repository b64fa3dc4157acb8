/*
 * Finds the triangle of a terrain surface under a plan point, tells whether the point lies inside,
 * on a side or on a vertex, and works out heights on the triangle's plane. A query goes to the
 * surface manager's hook in RoadDataSeams when one is set, otherwise to a search over a bucket
 * grid built from the entity store's triangle table. That grid is one static object, rebuilt when
 * a query finds the table, its count or its stamp changed. A hit on a side or vertex is then
 * tested for lying on the surface's outer edge by following neighbour links.
 */
#include "road/roaddata/SurfaceAccessor.h"

#include "road/display/DQM.h"
#include "road/display/DQMStandIns.h"
#include "road/display/EntityManager.h"
#include "road/roaddata/RoadDataSeams.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// ReadReal10 and WriteReal10 copy raw bytes, which works only where long double has this 64-bit
// mantissa layout.
static_assert(LDBL_MANT_DIG == 64, "80-bit reals are read as the platform's long double");

long double ReadReal10(const std::uint8_t* bytes)
{
    // The value takes 10 bytes, while a long double is stored in more; starting from 0 gives the
    // padding bytes a defined content.
    long double v = 0;
    std::memcpy(&v, bytes, 10);
    return v;
}

void WriteReal10(std::uint8_t* bytes, long double value)
{
    std::uint8_t full[sizeof(long double)] = {};
    std::memcpy(full, &value, sizeof value);
    // Copying the full size of a long double would run into the next coordinate, which starts 10
    // bytes on.
    std::memcpy(bytes, full, 10);
}

// k runs from 1 to 3. A vertex is 30 packed bytes: north at 0, east at 10, height at 20;
// SetTriangleVertex must keep the same order.
ext_point TriangleVertex(const TTriangleRecord& t, int k)
{
    const std::uint8_t* v = t.Vertex[k - 1];
    return {ReadReal10(v), ReadReal10(v + 10), ReadReal10(v + 20)};
}

void SetTriangleVertex(TTriangleRecord& t, int k, const ext_point& p)
{
    std::uint8_t* v = t.Vertex[k - 1];
    WriteReal10(v, p.north);
    WriteReal10(v + 10, p.east);
    WriteReal10(v + 20, p.height);
}

TTriangleVertices TriangleVerticesOf(const TTriangleRecord& t)
{
    return {{TriangleVertex(t, 1), TriangleVertex(t, 2), TriangleVertex(t, 3)}};
}

// Gives 0 outside, 1 inside, 2 on a side and 3 on a vertex, with index the number of that side or
// vertex from 1. Side k runs from vertex k to the next, so side 3 joins vertex 3 to vertex 1.
int ClassifyPointInTriangle(const TTriangleVertices& t, const ext_point& p, int& index)
{
    index = 0;
    // Vertices go first because a vertex also lies on two sides and would otherwise be reported as
    // a side.
    if (vertex_of_triangle(p, t, index)) return 3;
    for (int k = 1; k <= 3; ++k) {
        if (point_on_seg(p, t.vertex[k - 1], t.vertex[k % 3])) {
            index = k;
            return 2;
        }
    }
    // The signs of the three cross products agree inside (the boundary counts).
    int pos = 0, neg = 0;
    // For vertices (north, east) (0,0), (0,10), (10,0) the point (2,2) gives 20, 60 and 20, so it
    // is inside; (8,8) gives 80, -60 and 80, mixed signs, so it is outside. Comparing signs with
    // each other makes the winding of the triangle irrelevant.
    for (int k = 0; k < 3; ++k) {
        const ext_point& a = t.vertex[k];
        const ext_point& b = t.vertex[(k + 1) % 3];
        const long double c = (b.east - a.east) * (p.north - a.north) - (b.north - a.north) * (p.east - a.east);
        if (c > 0) ++pos;
        else if (c < 0) ++neg;
    }
    return pos > 0 && neg > 0 ? 0 : 1;
}

// Does not check that the point is in the triangle; outside it the plane is simply continued.
double PlaneHeightInTriangle(const TTriangleRecord& t, double north, double east)
{
    const ext_point a = TriangleVertex(t, 1), b = TriangleVertex(t, 2), c = TriangleVertex(t, 3);
    const double n1 = static_cast<double>(a.north), e1 = static_cast<double>(a.east), h1 = static_cast<double>(a.height);
    const double n2 = static_cast<double>(b.north), e2 = static_cast<double>(b.east), h2 = static_cast<double>(b.height);
    const double n3 = static_cast<double>(c.north), e3 = static_cast<double>(c.east), h3 = static_cast<double>(c.height);
    const double det = (e2 - e1) * (n3 - n1) - (e3 - e1) * (n2 - n1);
    const double scale = std::max({std::fabs(e2 - e1), std::fabs(n2 - n1), std::fabs(e3 - e1), std::fabs(n3 - n1)});
    // det is twice the signed plan area. Measured against the square of the longest coordinate
    // difference, the test does not depend on the triangle's size: at a scale of 100 the limit is
    // 1e-8. Such a sliver has no usable plane, and dividing by det would blow up, so the third
    // vertex's height is returned.
    if (scale == 0 || std::fabs(det) <= 1e-12 * scale * scale) return h3;
    // h = h1 + ge (e - e1) + gn (n - n1), solved over the two other vertices.
    const double ge = ((h2 - h1) * (n3 - n1) - (h3 - h1) * (n2 - n1)) / det;
    const double gn = ((e2 - e1) * (h3 - h1) - (e3 - e1) * (h2 - h1)) / det;
    // With (east, north, height) (0,0,10), (10,0,12), (0,10,11), det is 100, ge 0.2 and gn 0.1, so
    // the height at (5,5) is 10 + 1 + 0.5 = 11.5.
    return h1 + ge * (east - e1) + gn * (north - n1);
}

namespace surface_accessor_detail {

// A bucket grid over the plan extents of the triangle table, rebuilt when the table changes.
struct TriangleGrid {
    TPagedArrayHandle table = 0;
    std::uint64_t stamp = 0;
    // -1 matches no real count, so a new grid is never taken as fresh.
    std::int32_t count = -1;
    long double minN = 0, minE = 0, cell = 1;
    int rows = 0, cols = 0;
    std::vector<std::int32_t> start;  // rows * cols + 1
    std::vector<std::int32_t> ids;

    void Build(TEntityManager& store)
    {
        table = store.SurfaceTriangleTable;
        stamp = PagedArrayStamp(table);
        count = store.SurfaceTriangleCount;
        start.clear();
        ids.clear();
        rows = cols = 0;
        if (count <= 0) return;
        struct Box {
            long double n0, e0, n1, e1;
        };
        // Triangle ids start at 1, so slot 0 stays unused.
        std::vector<Box> boxes(static_cast<std::size_t>(count) + 1);
        long double lo[2] = {LDBL_MAX, LDBL_MAX}, hi[2] = {-LDBL_MAX, -LDBL_MAX};
        TTriangleRecord t;
        for (std::int32_t i = 1; i <= count; ++i) {
            PagedArrayGet(table, i, &t);
            Box b{LDBL_MAX, LDBL_MAX, -LDBL_MAX, -LDBL_MAX};
            for (int k = 1; k <= 3; ++k) {
                const ext_point v = TriangleVertex(t, k);
                b.n0 = std::min(b.n0, v.north), b.n1 = std::max(b.n1, v.north);
                b.e0 = std::min(b.e0, v.east), b.e1 = std::max(b.e1, v.east);
            }
            boxes[static_cast<std::size_t>(i)] = b;
            lo[0] = std::min(lo[0], b.n0), hi[0] = std::max(hi[0], b.n1);
            lo[1] = std::min(lo[1], b.e0), hi[1] = std::max(hi[1], b.e1);
        }
        // The lower limit keeps the cell size above zero when all vertices share one north or one
        // east.
        const long double spanN = std::max(hi[0] - lo[0], 1e-3L), spanE = std::max(hi[1] - lo[1], 1e-3L);
        // About two triangles a cell.
        cell = std::sqrt(spanN * spanE / std::max<long double>(1, count / 2.0L));
        rows = std::clamp(static_cast<int>(spanN / cell) + 1, 1, 4096);
        cols = std::clamp(static_cast<int>(spanE / cell) + 1, 1, 4096);
        // The cell is resized to the final row and column numbers, here 100 / 11, about 9.09.
        // Taking the larger quotient makes the grid cover both spans even where 4096 capped one;
        // the tiny factor keeps the far border within the last cell.
        cell = std::max(spanN / rows, spanE / cols) * (1 + 1e-9L);
        minN = lo[0], minE = lo[1];
        std::vector<std::int32_t> counts(static_cast<std::size_t>(rows) * cols + 1, 0);
        auto range = [&](const Box& b, int& r0, int& r1, int& c0, int& c1) {
            // A point within tolerance of a side can fall in the neighbouring cell; the padding
            // lists the triangle there too.
            const long double pad = 2 * geometric_tolerance();
            r0 = Row(b.n0 - pad), r1 = Row(b.n1 + pad), c0 = Col(b.e0 - pad), c1 = Col(b.e1 + pad);
        };
        // First pass counts the entries of each cell, the running sum turns the counts into start
        // positions, and the second pass writes the ids. Both passes must use the same ranges, or
        // ids would land in another cell's part.
        for (std::int32_t i = 1; i <= count; ++i) {
            int r0, r1, c0, c1;
            range(boxes[static_cast<std::size_t>(i)], r0, r1, c0, c1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) ++counts[static_cast<std::size_t>(r) * cols + c];
        }
        start.assign(counts.size(), 0);
        std::int32_t total = 0;
        for (std::size_t k = 0; k + 1 < counts.size(); ++k) {
            start[k] = total;
            total += counts[k];
        }
        start.back() = total;
        ids.assign(static_cast<std::size_t>(total), 0);
        // fill is the next free position of each cell; start itself must stay unchanged for the
        // lookups. As triangles are taken in id order, the ids in a cell ascend.
        std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
        for (std::int32_t i = 1; i <= count; ++i) {
            int r0, r1, c0, c1;
            range(boxes[static_cast<std::size_t>(i)], r0, r1, c0, c1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) ids[static_cast<std::size_t>(fill[static_cast<std::size_t>(r) * cols + c]++)] = i;
        }
    }
    // Clamping puts points slightly outside the extents into the border cells, so Row and Col give
    // a valid index whatever the coordinate's side. They need minN, minE, cell, rows and cols set
    // first.
    int Row(long double n) const { return std::clamp(static_cast<int>(std::floor((n - minN) / cell)), 0, rows - 1); }
    int Col(long double e) const { return std::clamp(static_cast<int>(std::floor((e - minE) / cell)), 0, cols - 1); }
    bool Fresh(const TEntityManager& store) const
    {
        return table == store.SurfaceTriangleTable && count == store.SurfaceTriangleCount &&
               stamp == PagedArrayStamp(table);
    }
};

TriangleGrid& Grid()
{
    // One grid serves all models, so searches that alternate between models with different tables
    // rebuild it at each change.
    static TriangleGrid grid;
    return grid;
}

// The first triangle (by id) that holds the point: where 1 on a side, 2 on a vertex, 0 inside.
bool SearchTriangle(TDQM& model, const ext_point& p, std::int32_t& id, int& where, int& index)
{
    TEntityManager* store = model.FEntityManager.get();
    if (!store || store->SurfaceTriangleTable == 0 || store->SurfaceTriangleCount <= 0) return false;
    TriangleGrid& g = Grid();
    if (!g.Fresh(*store)) g.Build(*store);
    if (g.rows == 0) return false;
    const long double tol = geometric_tolerance();
    // Must come before the cell lookup: the clamping in Row and Col would give a far-off point a
    // border cell.
    if (p.north < g.minN - tol || p.east < g.minE - tol || p.north > g.minN + g.rows * g.cell + tol ||
        p.east > g.minE + g.cols * g.cell + tol)
        return false;
    const std::size_t c = static_cast<std::size_t>(g.Row(p.north)) * g.cols + g.Col(p.east);
    TTriangleRecord t;
    for (std::int32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
        const std::int32_t i = g.ids[static_cast<std::size_t>(k)];
        PagedArrayGet(store->SurfaceTriangleTable, i, &t);
        const int r = ClassifyPointInTriangle(TriangleVerticesOf(t), p, index);
        if (r == 0) continue;
        // The classes 1, 2 and 3 become where 0, 1 and 2. id and where are written on a hit alone,
        // while index is overwritten by each triangle tried.
        id = i;
        where = r == 1 ? 0 : r == 2 ? 1 : 2;
        return true;
    }
    return false;
}

}  // namespace surface_accessor_detail

using surface_accessor_detail::SearchTriangle;

// For a side it is enough that no neighbour lies across it. A vertex is on the edge when the ring
// of triangles around it is open, which takes a walk from neighbour to neighbour.
bool TriangleEdgeTest(TDQM& model, std::int32_t id, const TTriangleRecord& t, bool onVertex, int index)
{
    if (!onVertex) return index >= 1 && index <= 3 && t.Neighbour[index - 1] == NoNeighbourTriangle;
    if (index < 1 || index > 3) return false;
    // Around the vertex across the side leaving it, until the walk comes back or meets the edge.
    const ext_point v = TriangleVertex(t, index);
    // Vertex 1 gives side 3, vertex 2 side 1 and vertex 3 side 2. If this side is open the answer
    // is known without a walk.
    const int before = (index + 1) % 3 + 1;  // the side that ends at the vertex
    if (t.Neighbour[before - 1] == NoNeighbourTriangle) return true;
    TEntityManager* store = model.FEntityManager.get();
    TTriangleRecord cur = t;
    std::int32_t curId = id;
    int out = index;
    // The walk ends with true at a side without a neighbour and with false on returning to the
    // starting triangle. The step limit stops it if the links circle without passing the start; an
    // unreadable neighbour, or one that lacks the vertex, also gives false.
    for (int step = 0; step < 1000; ++step) {
        const std::int32_t n = cur.Neighbour[out - 1];
        if (n == NoNeighbourTriangle) return true;
        if (n == id || !store) return false;
        TTriangleRecord next;
        try {
            store->GetEntity(ekTriangle, n, &next);
        } catch (const EDQMRunError&) {
            return false;
        }
        int w = 0;
        // The same vertex may have another number in the neighbour, so it is looked up again by
        // its coordinates.
        if (!vertex_of_triangle(v, TriangleVerticesOf(next), w)) return false;
        // Of the two sides at w, leave by the one that does not lead back.
        const int a = w, b = (w + 1) % 3 + 1;
        out = next.Neighbour[a - 1] == curId ? b : a;
        cur = next;
        curId = n;
    }
    return false;
}

bool LoadModelTerrainSurface(TDQM& model, int surface)
{
    // Gives a three-digit name for surfaces 0 to 999: 7 becomes 1007, then "007".
    const std::string name = std::to_string(surface + 1000).substr(1);
    if (RoadDataSeams().LoadTerrainSurface) {
        if (!RoadDataSeams().LoadTerrainSurface(&model, name)) return false;
    }
    const TEntityManager* store = model.FEntityManager.get();
    const bool stored = store && store->SurfaceTriangleTable != 0 && store->SurfaceTriangleCount > 0;
    // Without a load hook nothing is loaded here, and the answer tells whether the model already
    // holds a surface.
    return stored || (model.FSurfaceManager && model.FSurfaceManager->SurfacesLoaded());
}

void TDQMSurfaceAccessor::GetTriangle(std::int32_t id, TTriangleRecord& triangle)
{
    // A failed read is not caught here, unlike in TriangleEdgeTest.
    model_.FEntityManager->GetEntity(ekTriangle, id, &triangle);
}

void TDQMSurfaceAccessor::MarkSurfaceEdge(bool onVertex, int index, dqm_point_group& groups,
                                          const ent_key& location, const TTriangleRecord& triangle)
{
    // The flag is set or cleared in either case, so a value left from an earlier point does not
    // survive.
    if (location.what == ekTriangle && TriangleEdgeTest(model_, location.index, triangle, onVertex, index))
        groups |= dqm_surface_edge_point;
    else
        groups &= static_cast<dqm_point_group>(~dqm_surface_edge_point);
}

void TDQMSurfaceAccessor::FindTriangleUnderPoint(const ext_point& point, ent_key& location, bool trace,
                                                 dqm_point_group& groups, int& side, bool& onVertex,
                                                 TTriangleRecord& triangle)
{
    std::int32_t id = 0;
    int where = 0, index = 0;
    bool onEdge = false;
    // trace reaches the hook alone; the grid search has no use for it.
    const bool manager = static_cast<bool>(RoadDataSeams().FindTriangleUnderPoint);
    const bool found = manager ? RoadDataSeams().FindTriangleUnderPoint(&model_, point.north, point.east, trace, id,
                                                                        where, index, onEdge)
                               : SearchTriangle(model_, point, id, where, index);
    constexpr auto cleared = static_cast<dqm_point_group>(~(dqm_triangle_intercept_point | dqm_surface_edge_point));
    if (!found) {
        // On a miss side, onVertex and triangle keep their former values, so callers have to look
        // at location.what before using them.
        location.what = 21;
        groups &= cleared;
        return;
    }
    // Location and triangle must be filled before MarkSurfaceEdge, which starts its walk from
    // them.
    location = {ekTriangle, id};
    GetTriangle(id, triangle);
    if (where == 0) {
        groups &= cleared;
        side = 0;
        onVertex = false;
        return;
    }
    onVertex = where == 2;
    side = index;
    groups |= dqm_triangle_intercept_point;
    // The hook reports the edge itself through onEdge; after the grid search it has to be worked
    // out from the neighbour links.
    if (!manager)
        MarkSurfaceEdge(onVertex, index, groups, location, triangle);
    else if (onEdge)
        groups |= dqm_surface_edge_point;
    else
        groups &= static_cast<dqm_point_group>(~dqm_surface_edge_point);
}

long double TDQMSurfaceAccessor::HeightInTriangle(const TTriangleRecord& triangle, long double north, long double east)
{
    // The result has double precision: the point is narrowed here and the vertices in
    // PlaneHeightInTriangle.
    return PlaneHeightInTriangle(triangle, static_cast<double>(north), static_cast<double>(east));
}
