// The surface trace of a 10 km alignment (lines, transition spirals and arcs in one list) over a
// terrain model of about 200,000 triangles in a plan display model, against a walk over the same
// triangles by their neighbour links alone (one segment test a side, along the polyline of the
// traced crossings) in the same run. The goal: within 5 times the walk.
#include "road/display/DQM.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/SurfaceAccessor.h"
#include "road/roaddata/SurfaceTrace.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCells = 316;  // 2 * 316 * 316 = 199,712 triangles
constexpr double kSpacing = 25;

double Terrain(double n, double e) { return 100 + 0.01 * n - 0.02 * e + 3 * std::sin(n / 300) * std::cos(e / 450); }

struct World {
    std::unique_ptr<TDQM> model;
    std::map<std::int32_t, TSpiralEntityRecord> spirals;
    std::vector<std::uint8_t> list = std::vector<std::uint8_t>(TraceEntityRecordSize, 0);
    std::vector<ext_point> polyline;  // the traced crossings
    std::int32_t firstTriangle = 0;
    int members = 0;

    World()
    {
        char folder[] = "/tmp/vesqor_traceXXXXXX";
        setenv("CORVANE_HOME", mkdtemp(folder), 1);
        model = std::make_unique<TDQM>(nullptr, nullptr);
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        BuildMesh();
        BuildAlignment();
        RoadDataSeams().GetSpiralEntity = [this](void*, std::int32_t id, void* record) {
            auto it = spirals.find(id);
            if (it == spirals.end()) return false;
            std::memcpy(record, &it->second, sizeof it->second);
            return true;
        };
    }

    void BuildMesh()
    {
        TEntityManager& store = *model->FEntityManager;
        const int count = 2 * kCells * kCells;
        PagedArrayCreate(store.SurfaceTriangleTable, count, 131, "BENCHTRACE");
        store.SurfaceTriangleCount = count;
        // Cell (i, j): triangle A = 2 c + 1 over (i,j) (i+1,j) (i+1,j+1), B = 2 c + 2 over (i,j)
        // (i+1,j+1) (i,j+1); A's side 3 and B's side 1 are the diagonal.
        auto id = [](int i, int j, int which) {
            if (i < 0 || j < 0 || i >= kCells || j >= kCells) return NoNeighbourTriangle;
            return 2 * (i * kCells + j) + which;
        };
        auto at = [](int i, int j) {
            const double n = i * kSpacing, e = j * kSpacing;
            return ext_point{n, e, Terrain(n, e)};
        };
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                TTriangleRecord a{}, b{};
                SetTriangleVertex(a, 1, at(i, j));
                SetTriangleVertex(a, 2, at(i + 1, j));
                SetTriangleVertex(a, 3, at(i + 1, j + 1));
                a.Neighbour[0] = id(i, j - 1, 2);  // (i,j)-(i+1,j): the cell to the west, its B
                a.Neighbour[1] = id(i + 1, j, 2);  // (i+1,j)-(i+1,j+1): the cell to the north, its B
                a.Neighbour[2] = id(i, j, 2);
                SetTriangleVertex(b, 1, at(i, j));
                SetTriangleVertex(b, 2, at(i + 1, j + 1));
                SetTriangleVertex(b, 3, at(i, j + 1));
                b.Neighbour[0] = id(i, j, 1);
                b.Neighbour[1] = id(i, j + 1, 1);  // (i+1,j+1)-(i,j+1): the cell to the east, its A
                b.Neighbour[2] = id(i - 1, j, 1);  // (i,j+1)-(i,j): the cell to the south, its A
                PagedArrayPut(store.SurfaceTriangleTable, id(i, j, 1), &a);
                PagedArrayPut(store.SurfaceTriangleTable, id(i, j, 2), &b);
            }
    }

    std::int32_t AddPoint(const ext_point& p)
    {
        TPointRecord r;
        TEntityManager::InitEntityRecord(r);
        r.Coords[0] = static_cast<double>(p.east), r.Coords[1] = static_cast<double>(p.north), r.Coords[2] = RoadNull;
        std::int32_t out = 0;
        model->FEntityManager->AddEntity(ekPoint, &r, out);
        return r.Id;
    }

    void AddMember(int kind, std::int32_t id)
    {
        // The lists' members one after the other from the table's start.
        TListRecord all{};
        all.FirstMember = 0;
        PutVertex(model->FEntityManager->MemberTable(), all, ++members, {static_cast<std::uint8_t>(kind), id, 0, 0});
    }

    // Straights, spirals and arcs zigzagging over the model, each joined to the last: 10 km.
    void BuildAlignment()
    {
        // Turning left and right in turn about a mean bearing of 45 degrees: it stays on the model.
        ext_point p{250, 250, 0};
        double bearing = 1.1;
        std::int32_t pid = AddPoint(p);
        double walked = 0;
        for (int k = 0; walked < 10000; ++k) {
            // A straight.
            const double len = 1400;
            ext_point q{p.north + len * std::cos(bearing), p.east + len * std::sin(bearing), 0};
            TLineRecord l{};
            l.Point1 = pid, l.Point2 = AddPoint(q);
            std::int32_t out = 0;
            model->FEntityManager->AddEntity(ekLine, &l, out);
            AddMember(ekLine, l.OwnId);
            p = q, pid = l.Point2, walked += len;
            // A spiral into the turn.
            TSpiralRecord sp;
            sp.length = 150, sp.a2 = 150 * 600, sp.tangent = bearing;
            const int turn = k % 2 == 0 ? -1 : 1;
            ext_point e;
            long double b;
            spiral_point_at_length(sp, p, p, b, e, turn, false, 150, 150);
            TSpiralEntityRecord s{};
            s.OwnId = static_cast<std::int32_t>(spirals.size()) + 1;
            s.Point1 = pid, s.Point2 = AddPoint(e);
            s.Length = 150, s.A2 = 150 * 600, s.OuterRadius = RoadNull, s.Tangent = bearing;
            const std::int32_t own = s.OwnId;
            spirals[own] = s;
            AddMember(EntityKindSpiral, own);
            p = e, pid = s.Point2, walked += 150;
            bearing = static_cast<double>(b);
            // An arc of 600 m radius turning on through 0.5 rad.
            const double r = 600, phi = 0.5;
            const double side = turn > 0 ? std::acos(-1.0) / 2 : -std::acos(-1.0) / 2;
            const ext_point c{p.north + r * std::cos(bearing + side), p.east + r * std::sin(bearing + side), 0};
            const double radial = bearing + side + std::acos(-1.0);
            const double endRadial = radial + turn * phi;
            const ext_point a{c.north + r * std::cos(endRadial), c.east + r * std::sin(endRadial), 0};
            TArcRecord arc{};
            arc.Point1 = pid, arc.Point2 = AddPoint(a), arc.Centre = AddPoint(c), arc.Sense = turn > 0 ? 1 : 0;
            model->FEntityManager->AddEntity(ekArc, &arc, out);
            AddMember(ekArc, arc.OwnId);
            p = a, pid = arc.Point2, walked += r * phi;
            bearing += turn * phi;
        }
        TListRecord l{};
        l.FirstMember = 0;
        l.MemberCount = static_cast<std::int16_t>(members);
        std::int32_t out = 0;
        model->FEntityManager->AddEntity(ekList, &l, out);
        std::memcpy(list.data(), &l, sizeof l);
    }

    std::size_t Trace(bool keep)
    {
        TDQMSurfaceAccessor accessor(*model);
        long double chainage = 0;
        std::size_t n = 0;
        if (keep) polyline.clear();
        lastOk = dqm_trace_entity(*model, accessor, ekList, list.data(), RoadNull, RoadNull, RoadNull, RoadNull, 1,
                         dqm_entity_start_point | dqm_entity_end_point | dqm_triangle_intercept_point, chainage, 1e-4L,
                         1e-4L, nullptr, [&](const dqm_found_point& p) {
                             ++n;
                             if (keep) {
                                 if (polyline.empty()) firstTriangle = p.triangle;
                                 polyline.push_back({p.North(), p.East(), 0});
                             }
                             return true;
                         });
        lastChainage = static_cast<double>(chainage);
        return n;
    }
    bool lastOk = false;
    double lastChainage = 0;

    // From the first triangle on, across the side that the polyline's current segment leaves by.
    std::size_t Walk()
    {
        TEntityManager& store = *model->FEntityManager;
        std::int32_t id = firstTriangle, from = 0;
        std::size_t visited = 0;
        TTriangleRecord t;
        for (std::size_t k = 0; k + 1 < polyline.size() && id != NoNeighbourTriangle; ++k) {
            const ext_point& a = polyline[k];
            const ext_point& b = polyline[k + 1];
            const long double mn = (a.north + b.north) / 2, me = (a.east + b.east) / 2;
            store.GetEntity(ekTriangle, id, &t);
            ++visited;
            // Leave by the side that the segment's midpoint lies beyond, unless it is inside.
            for (int side = 1; side <= 3; ++side) {
                const ext_point v1 = TriangleVertex(t, side), v2 = TriangleVertex(t, side % 3 + 1),
                                v3 = TriangleVertex(t, (side + 1) % 3 + 1);
                auto cross = [&](long double n, long double e) {
                    return (v2.east - v1.east) * (n - v1.north) - (v2.north - v1.north) * (e - v1.east);
                };
                if ((cross(mn, me) > 0) != (cross(v3.north, v3.east) > 0) && t.Neighbour[side - 1] != from) {
                    from = id;
                    id = t.Neighbour[side - 1];
                    break;
                }
            }
        }
        return visited;
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

void BM_TraceAlignment(benchmark::State& state)
{
    World& w = TheWorld();
    std::size_t points = 0;
    for (auto _ : state) benchmark::DoNotOptimize(points = w.Trace(false));
    state.counters["points"] = static_cast<double>(points);
    state.counters["chainage"] = w.lastChainage;
    if (!w.lastOk) state.SkipWithError("the trace failed");
}
BENCHMARK(BM_TraceAlignment)->Unit(benchmark::kMillisecond);

void BM_NeighbourWalk(benchmark::State& state)
{
    World& w = TheWorld();
    w.Trace(true);
    std::size_t visited = 0;
    for (auto _ : state) benchmark::DoNotOptimize(visited = w.Walk());
    state.counters["triangles"] = static_cast<double>(visited);
}
BENCHMARK(BM_NeighbourWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
