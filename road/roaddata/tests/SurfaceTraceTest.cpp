// The walk of lines, arcs, spirals and lists over a gridded terrain model in a plan display model:
// every found point against the closed form of the terrain and the side crossings against an
// independent computation in Python; leaving and re-entering the model; the refusals.
#include "road/display/DQM.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/SurfaceAccessor.h"
#include "road/roaddata/SurfaceTrace.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace surface_trace_test {

// Corners (n0 + i s, e0 + j s); each cell cut by its diagonal from (i, j) to (i + 1, j + 1).
struct GridSpec {
    // With the default spec the corners run from 0 to 200 in north and in east, which makes 400
    // cells and 800 triangles. The paths compared with the oracle are laid out to stay inside that
    // square.
    double n0 = 0, e0 = 0, s = 10;
    int rows = 20, cols = 20;
};

using Terrain = std::function<double(double north, double east)>;

// Runs the Python script once for a whole batch: one request per input line, one answer per output
// line, in the same order. The vector is empty when the process can't be started, so callers
// compare its size with the number of requests before indexing it. Only text closed by a newline
// counts as an answer. The temporary directory lives until after pclose, so the request file
// exists for as long as the script may read it.
std::vector<std::string> RunOracle(const std::vector<std::string>& requests)
{
    std::string input;
    for (const std::string& r : requests) input += r + "\n";
    suite_testing::TempDir dir;
    const std::string cmd =
        "/usr/bin/python3 " SUITE_TEST_DATA "/trace_oracle.py < '" + dir.write("requests.txt", input) + "'";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    std::string line;
    // The character is kept as an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = std::fgetc(p)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(p);
    return lines;
}

// Reading stops at the first token that is not a number, so an empty line or a line of error text
// gives an empty vector. CheckAgainstOracle then rejects it for having fewer than five crossings.
std::vector<double> Numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    return v;
}

// Seventeen significant digits are enough to carry a double through text and back unchanged, so
// the oracle computes on exactly the path that is traced here.
std::string Num(double v)
{
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

// Fixture holding a plan model, a gridded terrain and the entities laid over it. A test calls
// LoadGrid, builds points before the lines, arcs and lists that refer to them by id, and passes
// the returned record to Trace. LoadGrid also remembers the grid and the height function, which
// OnGridSide, GridRequest and the height checks rely on, so it has to come before them.
class SurfaceTraceTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        model = std::make_unique<TDQM>(nullptr, nullptr);
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        // Spirals are kept in the fixture's own map and not in the entity manager. The record is
        // copied at the moment of the call, so a change made to the map entry after Spiral()
        // returned is still seen by a later trace. An unknown id answers false and leaves the
        // buffer untouched.
        RoadDataSeams().GetSpiralEntity = [this](void*, std::int32_t id, void* record) {
            auto it = spirals.find(id);
            if (it == spirals.end()) return false;
            std::memcpy(record, &it->second, sizeof it->second);
            return true;
        };
        // The tests compare the tolerance with this same value after a trace, so the two have to
        // be changed together.
        set_geometric_tolerance(0.001L);
    }
    void TearDown() override
    {
        // The table's handle is held by the model's entity manager, so it has to be freed before
        // the model goes. A handle of 0 means the test never loaded a grid.
        if (model->FEntityManager->SurfaceTriangleTable != 0) PagedArrayFree(model->FEntityManager->SurfaceTriangleTable);
        model.reset();
        // The two seam functions capture this fixture, so they must not outlive it.
        RoadDataSeams().ShowError = nullptr;
        RoadDataSeams().GetSpiralEntity = nullptr;
        RoadUnitsTest::TearDown();
    }

    // The triangulated grid, without the cells the hole predicate names, as the model's terrain.
    void LoadGrid(const GridSpec& g, const Terrain& z, const std::function<bool(int, int)>& hole = nullptr)
    {
        // Triangles are first held as integer corner indices, so that shared sides can be matched
        // exactly and not by comparing coordinates.
        std::vector<std::array<std::array<int, 2>, 3>> tris;
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.cols; ++j) {
                if (hole && hole(i, j)) continue;
                // Both triangles of a cell run the same way round. Their common diagonal is the
                // third side of this one, from (i + 1, j + 1) back to (i, j), and the first side
                // of the next one.
                tris.push_back({{{i, j}, {i + 1, j}, {i + 1, j + 1}}});
                tris.push_back({{{i, j}, {i + 1, j + 1}, {i, j + 1}}});
            }
        std::map<std::array<int, 4>, std::pair<int, int>> sides;  // vertex pair -> (triangle, side)
        std::vector<TTriangleRecord> recs(tris.size());
        // Puts the two corners in a fixed order, because neighbouring triangles run along their
        // common side in opposite directions. The diagonal of cell (0, 0) is (1, 1) to (0, 0) in
        // one triangle and (0, 0) to (1, 1) in the other, and both give the key 0, 0, 1, 1.
        auto key = [](std::array<int, 2> a, std::array<int, 2> b) {
            if (b < a) std::swap(a, b);
            return std::array<int, 4>{a[0], a[1], b[0], b[1]};
        };
        for (std::size_t t = 0; t < tris.size(); ++t) {
            TTriangleRecord& r = recs[t];
            std::memset(&r, 0, sizeof r);
            for (int k = 0; k < 3; ++k) {
                const double n = g.n0 + tris[t][k][0] * g.s, e = g.e0 + tris[t][k][1] * g.s;
                SetTriangleVertex(r, k + 1, {n, e, z(n, e)});
                // Each side starts without a neighbour. Those that find no partner in the loop
                // below keep this value, and they form the outer edge of the grid or the rim of a
                // hole.
                r.Neighbour[k] = NoNeighbourTriangle;
            }
            // The first triangle to reach a side only registers it; the second links both records.
            // For cell (0, 0), triangle 0 registers the diagonal as its side 2, then triangle 1
            // finds it, sets its own Neighbour[0] to 1 and sets Neighbour[2] of triangle 0 to 2.
            // The stored numbers count from 1, hence the added ones.
            for (int k = 0; k < 3; ++k) {
                const auto id = key(tris[t][k], tris[t][(k + 1) % 3]);
                auto it = sides.find(id);
                if (it == sides.end()) {
                    sides[id] = {static_cast<int>(t), k};
                } else {
                    r.Neighbour[k] = it->second.first + 1;
                    recs[static_cast<std::size_t>(it->second.first)].Neighbour[it->second.second] = static_cast<int>(t) + 1;
                }
            }
        }
        TEntityManager& store = *model->FEntityManager;
        // A failed assertion leaves LoadGrid only, not the test that called it.
        ASSERT_TRUE(PagedArrayCreate(store.SurfaceTriangleTable, static_cast<int>(recs.size()), 131, "TRACETEST"));
        store.SurfaceTriangleCount = static_cast<std::int32_t>(recs.size());
        // Records are put at positions counted from 1, matching the neighbour numbers stored in
        // them.
        for (std::size_t t = 0; t < recs.size(); ++t) PagedArrayPut(store.SurfaceTriangleTable, static_cast<int>(t) + 1, &recs[t]);
        grid = g;
        terrain = z;
    }

    // Arguments come as north, east, but the record stores east first. The id to use in other
    // entities is the one AddEntity leaves in the record. Without a height argument the point
    // carries RoadNull, so it offers no height of its own to confuse with the terrain's.
    std::int32_t AddPoint(double north, double east, double height = RoadNull)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = east, p.Coords[1] = north, p.Coords[2] = height;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    // Entity records in a 187-byte buffer.
    using Record = std::array<std::uint8_t, TraceEntityRecordSize>;
    // Stores the line and also returns its bytes in a zero-filled trace buffer. Trace takes the
    // buffer, while a list refers to the stored entity through the id, which is read from the
    // record after AddEntity has run.
    Record Line(std::int32_t a, std::int32_t b, std::int32_t* id = nullptr)
    {
        TLineRecord l{};
        l.Point1 = a, l.Point2 = b;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekLine, &l, out), arStored);
        if (id) *id = l.OwnId;
        Record r{};
        std::memcpy(r.data(), &l, sizeof l);
        return r;
    }
    // No radius is passed: it follows from the centre and the end points, so both ends must lie
    // equally far from the centre. The sense picks which way round the arc runs from a to b.
    Record Arc(std::int32_t a, std::int32_t b, std::int32_t centre, bool increasing, std::int32_t* id = nullptr)
    {
        TArcRecord l{};
        l.Point1 = a, l.Point2 = b, l.Centre = centre, l.Sense = increasing ? 1 : 0;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekArc, &l, out), arStored);
        if (id) *id = l.OwnId;
        Record r{};
        std::memcpy(r.data(), &l, sizeof l);
        return r;
    }
    // A clothoid from its straight end (n, e) on the bearing, turning right; its end point added.
    Record Spiral(double n, double e, double bearing, double a2, double length, std::int32_t* id = nullptr,
                  ext_point* endOut = nullptr)
    {
        // Two records are used: this one only serves to compute the far end with
        // spiral_point_at_length, the entity record below is what a trace reads. Computing the
        // end, instead of having the caller supply it, keeps the stored end point on the curve.
        TSpiralRecord sp;
        sp.length = length, sp.a2 = a2, sp.tangent = bearing;
        const ext_point start{n, e, 0};
        ext_point end;
        long double b;
        spiral_point_at_length(sp, start, start, b, end, 1, false, length, length);
        TSpiralEntityRecord s{};
        // Ids run 1, 2, 3 and stay unique because nothing is ever erased from the map.
        s.OwnId = static_cast<std::int32_t>(spirals.size()) + 1;
        s.Point1 = AddPoint(n, e);
        s.Point2 = AddPoint(static_cast<double>(end.north), static_cast<double>(end.east));
        s.Length = length, s.A2 = a2, s.OuterRadius = RoadNull, s.Tangent = bearing;
        const std::int32_t own = s.OwnId;
        spirals[own] = s;
        if (id) *id = own;
        if (endOut) *endOut = end;
        Record r{};
        std::memcpy(r.data(), &s, sizeof s);
        return r;
    }
    // Members of one list take consecutive places in the shared member table, starting at
    // nextMember, which moves on past them so that the next list can't overwrite them. With
    // nextMember at 4, a list of two fills places 4 and 5 and leaves 6. The member number passed
    // to PutVertex counts from 1 within the list.
    Record List(const std::vector<std::pair<int, std::int32_t>>& members, std::int32_t* id = nullptr)
    {
        TListRecord l{};
        l.FirstMember = nextMember;
        l.MemberCount = static_cast<std::int16_t>(members.size());
        for (std::size_t n = 0; n < members.size(); ++n, ++nextMember)
            PutVertex(model->FEntityManager->MemberTable(), l, static_cast<int>(n + 1),
                      {static_cast<std::uint8_t>(members[n].first), members[n].second, 0, 0});
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekList, &l, out), arStored);
        if (id) *id = l.OwnId;
        Record r{};
        std::memcpy(r.data(), &l, sizeof l);
        return r;
    }

    // The chainage goes in as the start value and holds what the trace left in it on return. The
    // points are those handed to the receiver, including one it refused.
    struct Result {
        bool ok = false;
        std::vector<dqm_found_point> points;
        long double chainage = 0;
    };
    // Traces one record and collects the points found. An interval of 0 asks for no interval
    // points, a start shifts the chainages, and stop may end the trace early by answering false.
    Result Trace(int kind, const Record& rec, double interval = 0, dqm_point_group kinds = 15, int surface = 1,
                 long double start = 0, std::function<bool(const dqm_found_point&)> stop = nullptr)
    {
        Result r;
        r.chainage = start;
        TDQMSurfaceAccessor accessor(*model);
        auto next = [interval](int, const std::uint8_t*, long double& n, long double current, std::uint8_t value[10]) {
            // Gives the next multiple beyond the current chainage. With an interval of 25, a
            // chainage of 50 leads to 75. The small addition makes 49.99999999 count as 50
            // already, so rounding can't produce the same station twice.
            n = interval > 0 ? (std::floor(current / interval + 1e-9L) + 1) * interval : RoadNull;
            // An arbitrary mark, which the test without a model looks for in the found points to
            // see that the interval value travels with them.
            value[0] = 7;
        };
        r.ok = dqm_trace_entity(*model, accessor, kind, rec.data(), RoadNull, RoadNull, RoadNull, RoadNull, surface, kinds,
                                r.chainage, 1e-5L, 1e-5L, next, [&](const dqm_found_point& p) {
                                    // The point is recorded before stop is asked, so the point
                                    // that ends a trace is the last one in the result.
                                    r.points.push_back(p);
                                    return !stop || stop(p);
                                });
        return r;
    }

    // Whether the plan point lies on a side of the grid (a grid line or a cell diagonal).
    bool OnGridSide(long double n, long double e) const
    {
        // In units of cells, a whole u or v is a grid line and a whole difference is a diagonal,
        // since diagonals join (i, j) to (i + 1, j + 1). The point (15, 15) gives 1.5 and 1.5,
        // difference 0, and lies on a side; (12, 17) gives 1.2 and 1.7, difference -0.5, and does
        // not. The factor 10 turns the remainder into plan distance for cells of side 10.
        const long double u = (n - grid.n0) / grid.s, v = (e - grid.e0) / grid.s;
        auto whole = [](long double x) { return std::fabs(x - std::round(x)) * 10 < 1e-6L; };
        return whole(u) || whole(v) || whole(u - v);
    }

    std::string GridRequest() const
    {
        // This prefix describes a full grid only. A hole passed to LoadGrid does not appear in it,
        // so oracle comparisons are for grids without holes.
        return "GRID " + Num(grid.n0) + " " + Num(grid.e0) + " " + Num(grid.s) + " " + std::to_string(grid.rows) + " " +
               std::to_string(grid.cols);
    }

    // The checks every traced path must pass over a whole model: order, kinds, heights, and the
    // crossings of the oracle.
    void CheckAgainstOracle(const Result& r, double total, double interval, const std::vector<double>& crossings)
    {
        ASSERT_TRUE(r.ok);
        // An empty answer would let the loop over the crossings pass without checking anything.
        ASSERT_GE(crossings.size(), 5u) << "the oracle answered";
        ASSERT_GE(r.points.size(), 2u);
        EXPECT_TRUE(r.points.front().groups & dqm_entity_start_point);
        EXPECT_TRUE(r.points.back().groups & dqm_entity_end_point);
        EXPECT_NEAR(static_cast<double>(r.points.back().Chainage()), total, 1e-6);
        // Starting at -1 lets a first point at chainage 0 pass the strict comparison. Strictness
        // also means that two kinds of point at one place must arrive as a single point.
        long double last = -1;
        for (const dqm_found_point& p : r.points) {
            const long double c = p.Chainage();
            EXPECT_GT(c, last) << "chainages increase";
            last = c;
            EXPECT_LE(c, total + 1e-9);
            // Measures the distance to the nearest multiple of the interval. The test for a
            // positive interval comes first and keeps the division from running with 0.
            const bool atInterval = interval > 0 && std::fabs(c / interval - std::round(c / interval)) * interval < 1e-7;
            const bool onSide = OnGridSide(p.North(), p.East());
            EXPECT_TRUE(onSide || atInterval || (p.groups & (dqm_entity_start_point | dqm_entity_end_point)))
                << "a point at " << static_cast<double>(c) << " that is nothing";
            if (p.groups & dqm_triangle_intercept_point) EXPECT_TRUE(onSide) << static_cast<double>(c);
            // The start counts as an interval point even when no interval was asked for, hence the
            // exception for chainage 0.
            if (p.groups & dqm_interval_point) EXPECT_TRUE(atInterval || c == 0) << static_cast<double>(c);
            EXPECT_FALSE(p.groups & dqm_off_surface_point);
            EXPECT_NEAR(static_cast<double>(p.Height()), terrain(static_cast<double>(p.North()), static_cast<double>(p.East())),
                        1e-6)
                << "at chainage " << static_cast<double>(c);
        }
        // Every crossing of the oracle is a found point, and every triangle intercept a crossing.
        for (double x : crossings) {
            bool found = false;
            for (const dqm_found_point& p : r.points) found = found || std::fabs(static_cast<double>(p.Chainage()) - x) < 1e-4;
            EXPECT_TRUE(found) << "the crossing at " << x << " is missing";
        }
        // The converse of the loop above: together they show that the trace neither misses a
        // crossing nor invents one.
        for (const dqm_found_point& p : r.points) {
            // (An end lying along a side is an intercept that no crossing makes.)
            if (!(p.groups & dqm_triangle_intercept_point) ||
                (p.groups & (dqm_entity_start_point | dqm_entity_end_point)))
                continue;
            bool found = false;
            for (double x : crossings) found = found || std::fabs(static_cast<double>(p.Chainage()) - x) < 1e-4;
            EXPECT_TRUE(found) << "an intercept at " << static_cast<double>(p.Chainage()) << " that the oracle lacks";
        }
        // Whatever the trace does with the global tolerance while it runs, the value from SetUp
        // has to be back afterwards.
        EXPECT_EQ(geometric_tolerance(), 0.001L);
    }

    std::unique_ptr<TDQM> model;
    std::map<std::int32_t, TSpiralEntityRecord> spirals;
    std::vector<std::string> errors;
    // Next free place in the member table; List advances it by one per member.
    int nextMember = 0;
    GridSpec grid;
    Terrain terrain;
};

// The surface is linear, so interpolating inside a triangle reproduces it exactly and heights can
// be held to 1e-6. At (100, 100) it gives 3.1 - 1.7 + 112.5 = 113.9.
Terrain TiltedPlane() { return [](double n, double e) { return 0.031 * n - 0.017 * e + 112.5; }; }
// A ridge along the grid line east = 100, so that every triangle stays planar.
Terrain Ridge() { return [](double n, double e) { return 0.02 * n + 0.01 * e + 50 - 0.08 * std::fabs(e - 100); }; }

// For each terrain all requests go to the oracle in one run and the answers are taken by position:
// 0 the line, 1 and 2 the arcs, 3 the spiral, 4 to 6 the members of the list, 7 the diagonal and 8
// the line through vertices. A request added in between shifts every later index.
TEST_F(SurfaceTraceTest, PathsOverAPlaneAndARidgeMeetTheOracleAndTheTerrain)
{
    for (const auto& [name, z] : {std::pair<const char*, Terrain>{"plane", TiltedPlane()}, {"ridge", Ridge()}}) {
        SCOPED_TRACE(name);
        // Gives each terrain a fresh model. The first TearDown drops the one the test framework
        // had set up, and the framework's own TearDown later drops the last. The spiral map and
        // nextMember are not reset here, so their numbering carries on in the second pass.
        TearDown();
        SetUp();
        LoadGrid(GridSpec{}, z);
        const double pi = std::acos(-1.0);
        std::vector<std::string> requests;

        // A line.
        const Record line = Line(AddPoint(3.3, 7.1), AddPoint(187.2, 151.9));
        const double lineLength = std::hypot(187.2 - 3.3, 151.9 - 7.1);
        requests.push_back(GridRequest() + " LINE 3.3 7.1 187.2 151.9");
        // Arcs turning both ways.
        const double cn = 100.3, ce = 99.1, rad = 61.7, b0 = 0.3, sweep = 2.1;
        // Bearings are measured from north towards east, so the cosine gives the north part and
        // the sine the east part.
        auto on = [&](double b) { return std::pair<double, double>{cn + rad * std::cos(b), ce + rad * std::sin(b)}; };
        const auto a0 = on(b0), a1 = on(b0 + sweep), a2 = on(b0 - 1.7);
        const std::int32_t centre = AddPoint(cn, ce);
        // Both arcs share their start and centre. The sense and the end differ: one sweeps 2.1
        // radians up, the other 1.7 down, which the oracle is given as a negative sweep.
        const Record arcUp = Arc(AddPoint(a0.first, a0.second), AddPoint(a1.first, a1.second), centre, true);
        const Record arcDown = Arc(AddPoint(a0.first, a0.second), AddPoint(a2.first, a2.second), centre, false);
        requests.push_back(GridRequest() + " ARC " + Num(cn) + " " + Num(ce) + " " + Num(rad) + " " + Num(b0) + " " + Num(sweep));
        requests.push_back(GridRequest() + " ARC " + Num(cn) + " " + Num(ce) + " " + Num(rad) + " " + Num(b0) + " -1.7");
        // A spiral.
        const Record spiral = Spiral(20.3, 30.7, 0.6, 9600, 120);
        requests.push_back(GridRequest() + " SPIRAL 20.3 30.7 0.6 1 9600 120");
        // A list of a line, an arc and a spiral joined end to start.
        const double th = 0.4, lineL = 52.3, R = 70, phi = 0.9;
        // The list is built to join smoothly. The arc's centre lies R to the right of the line's
        // end, so the arc leaves on the line's bearing th. Seen from the centre, that start is at
        // th - pi / 2 and the end is phi further on, where the bearing has become th + phi, the
        // one on which the spiral begins.
        const double p1n = 11.1 + lineL * std::cos(th), p1e = 13.7 + lineL * std::sin(th);
        const double lcn = p1n + R * std::cos(th + pi / 2), lce = p1e + R * std::sin(th + pi / 2);
        const double p2n = lcn + R * std::cos(th - pi / 2 + phi), p2e = lce + R * std::sin(th - pi / 2 + phi);
        std::int32_t lineId = 0, arcId = 0, spiralId = 0;
        const std::int32_t p0 = AddPoint(11.1, 13.7), p1 = AddPoint(p1n, p1e), p2 = AddPoint(p2n, p2e);
        Line(p0, p1, &lineId);
        Arc(p1, p2, AddPoint(lcn, lce), true, &arcId);
        {
            Spiral(p2n, p2e, th + phi, 4000, 80, &spiralId);
            // Spiral() made a separate point at the same place. The change goes into the map
            // entry, which the seam copies from when the trace asks for the member; the record
            // Spiral() returned would still name the old point, so it is not used.
            TSpiralEntityRecord& s = spirals[spiralId];
            s.Point1 = p2;  // the arc's end point itself
        }
        // The empty member between the line and the arc has to be passed over without breaking the
        // join or adding length.
        const Record list = List({{ekLine, lineId}, {ekNone, 0}, {ekArc, arcId}, {EntityKindSpiral, spiralId}});
        requests.push_back(GridRequest() + " LINE 11.1 13.7 " + Num(p1n) + " " + Num(p1e));
        requests.push_back(GridRequest() + " ARC " + Num(lcn) + " " + Num(lce) + " " + Num(R) + " " + Num(th - pi / 2) +
                           " " + Num(phi));
        requests.push_back(GridRequest() + " SPIRAL " + Num(p2n) + " " + Num(p2e) + " " + Num(th + phi) + " 1 4000 80");

        // Lines through triangle vertices: one along the cells' diagonals, one across them.
        const Record diagonal = Line(AddPoint(3, 3), AddPoint(187, 187));
        requests.push_back(GridRequest() + " LINE 3 3 187 187");
        // The line follows east = 15 + north / 2, so it passes exactly through the vertices (10,
        // 20), (30, 30), (50, 40) and so on, where several triangles meet and the way onward is
        // least obvious.
        const Record throughVertices = Line(AddPoint(2, 16), AddPoint(162, 96));
        requests.push_back(GridRequest() + " LINE 2 16 162 96");

        const std::vector<std::string> answers = RunOracle(requests);
        ASSERT_EQ(answers.size(), requests.size());
        {
            SCOPED_TRACE("line");
            CheckAgainstOracle(Trace(ekLine, line, 25), lineLength, 25, Numbers(answers[0]));
        }
        {
            SCOPED_TRACE("arc, bearings increasing");
            CheckAgainstOracle(Trace(ekArc, arcUp, 20), rad * sweep, 20, Numbers(answers[1]));
        }
        {
            SCOPED_TRACE("arc, bearings decreasing");
            CheckAgainstOracle(Trace(ekArc, arcDown, 0), rad * 1.7, 0, Numbers(answers[2]));
        }
        {
            SCOPED_TRACE("spiral");
            CheckAgainstOracle(Trace(EntityKindSpiral, spiral, 30), 120, 30, Numbers(answers[3]));
        }
        {
            SCOPED_TRACE("list");
            // The oracle measures each member from its own start, so the lengths before it are
            // added: 52.3 for the arc, and 52.3 + 70 * 0.9 = 115.3 for the spiral. The whole list
            // is 195.3 long, and its interval stations are counted along the list, not afresh in
            // each member.
            std::vector<double> all = Numbers(answers[4]);
            for (double x : Numbers(answers[5])) all.push_back(lineL + x);
            for (double x : Numbers(answers[6])) all.push_back(lineL + R * phi + x);
            const Result r = Trace(ekList, list, 15);
            CheckAgainstOracle(r, lineL + R * phi + 80, 15, all);
            // The members' own kinds ride with their points.
            std::map<int, int> kinds;
            for (const dqm_found_point& p : r.points) ++kinds[p.kind];
            EXPECT_GT(kinds[ekLine], 0);
            EXPECT_GT(kinds[ekArc], 0);
            EXPECT_GT(kinds[EntityKindSpiral], 0);
            // Three kinds and no more: no point is labelled as the list itself or as the empty
            // member.
            EXPECT_EQ(kinds.size(), 3u);
        }
        {
            SCOPED_TRACE("along the diagonals");
            CheckAgainstOracle(Trace(ekLine, diagonal, 0), 184 * std::sqrt(2.0), 0, Numbers(answers[7]));
        }
        {
            SCOPED_TRACE("through vertices");
            CheckAgainstOracle(Trace(ekLine, throughVertices, 0), std::hypot(160.0, 80.0), 0, Numbers(answers[8]));
        }
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST_F(SurfaceTraceTest, LeavingAndReEnteringTheModelAroundAHole)
{
    // Cells 8..11 both ways are missing: a hole from 80 to 120 in north and east.
    LoadGrid(GridSpec{}, TiltedPlane(), [](int i, int j) { return i >= 8 && i <= 11 && j >= 8 && j <= 11; });
    struct Case {
        const char* name;
        double fromEast, toEast;
        std::vector<std::pair<double, double>> offModel;  // chainage ranges off the model
    };
    // The chainage is the east coordinate less the starting one. From 3.3 the hole at 80 to 120
    // becomes 76.7 to 116.7. From -20 the line enters the grid at 20, crosses the hole from 100 to
    // 140, leaves the grid at 220 and ends at 250.
    const Case cases[] = {
        {"starting and ending on the model", 3.3, 190.7, {{76.7, 116.7}}},
        {"starting and ending off it", -20, 230, {{0, 20}, {100, 140}, {220, 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Record line = Line(AddPoint(100.5, c.fromEast), AddPoint(100.5, c.toEast));
        const Result r = Trace(ekLine, line, 25);
        ASSERT_TRUE(r.ok);
        long double last = -1;
        std::vector<double> edges;
        for (const dqm_found_point& p : r.points) {
            const double ch = static_cast<double>(p.Chainage());
            // A surface edge point is never merged: an interval point at the same place stays beside it.
            EXPECT_GE(p.Chainage(), last);
            last = p.Chainage();
            bool inside = false;
            // The margin leaves out points lying on the boundary itself, which may be marked
            // either way.
            for (const auto& [a, b] : c.offModel) inside = inside || (ch > a + 1e-6 && ch < b - 1e-6);
            if (inside) {
                EXPECT_TRUE(p.groups & dqm_off_surface_point) << ch;
                EXPECT_EQ(p.Height(), static_cast<long double>(RoadNull)) << ch;
            } else if (!(p.groups & dqm_off_surface_point)) {
                // A boundary point marked as off the surface is skipped here; the other points
                // outside the gaps must have the terrain's height.
                EXPECT_NEAR(static_cast<double>(p.Height()), terrain(100.5, static_cast<double>(p.East())), 1e-6) << ch;
            }
            if (p.groups & dqm_surface_edge_point) edges.push_back(ch);
        }
        // The model's edges where the line leaves and comes back.
        std::vector<double> expected;
        // A gap that begins with the line or lasts to its end has no edge at that side, because
        // the line does not cross one there. The first case expects 76.7 and 116.7, the second 20,
        // 100, 140 and 220.
        for (const auto& [a, b] : c.offModel) {
            if (a > 0) expected.push_back(a);
            if (b < r.points.back().Chainage() - 1e-6) expected.push_back(b);
        }
        ASSERT_EQ(edges.size(), expected.size());
        for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], expected[i], 1e-6);
        if (c.fromEast < 0) {
            EXPECT_TRUE(r.points.front().groups & dqm_off_surface_point);
            EXPECT_TRUE(r.points.back().groups & dqm_off_surface_point);
        }
        EXPECT_EQ(geometric_tolerance(), 0.001L);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SurfaceTraceTest, RefusalsShowTheirMessagesAndPutTheToleranceBack)
{
    LoadGrid(GridSpec{}, TiltedPlane());
    const std::int32_t a = AddPoint(5, 5), b = AddPoint(50, 60), c = AddPoint(70, 60), d = AddPoint(90, 90);
    std::int32_t l1 = 0, l2 = 0;
    const Record line = Line(a, b, &l1);
    Line(c, d, &l2);
    // Eleven lists, each the only member of the one outside it.
    std::int32_t inner = 0;
    Record nested = List({{ekLine, l1}}, &inner);
    // Each round wraps the list so far in a new one. The old id is copied into the member list
    // before List writes the new id to the same variable.
    for (int depth = 2; depth <= 11; ++depth) nested = List({{ekList, inner}}, &inner);
    std::int32_t ten = 0;
    Record tenDeep = List({{ekLine, l1}}, &ten);
    for (int depth = 2; depth <= 10; ++depth) tenDeep = List({{ekList, ten}}, &ten);
    Record point{};
    struct Case {
        const char* name;
        int kind;
        Record rec;
        dqm_point_group kinds;
        const char* message;
    };
    // The two lines of the third case can't join, as the first ends at (50, 60) and the second
    // begins at (70, 60).
    const Case cases[] = {
        {"only edge and off-surface kinds", ekLine, line, dqm_surface_edge_point | dqm_off_surface_point,
         "DQM_trace_entity: - no point types selected"},
        {"lists eleven deep", ekList, nested, 15, "DQM_trace_entity: lists nested too deep"},
        {"members that do not join", ekList, List({{ekLine, l1}, {ekLine, l2}}), 15,
         "DQM_trace_entity - list entities do not join"},
        {"a point", ekPoint, point, 15, "DQM_trace_entity - entity not line, arc, or spiral"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each case so that exactly one message can be demanded of it.
        errors.clear();
        EXPECT_FALSE(Trace(k.kind, k.rec, 0, k.kinds).ok);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], k.message);
        EXPECT_EQ(geometric_tolerance(), 0.001L);
    }
    // Ten deep is still traced.
    errors.clear();
    // Together with the case of eleven this fixes the limit: ten lists inside each other pass, one
    // more is refused.
    EXPECT_TRUE(Trace(ekList, tenDeep).ok);
    EXPECT_TRUE(errors.empty());
    // A top-level line whose point was never made ends the trace without a message.
    TLineRecord ghost{};
    // Only the bytes of this line are handed to the trace; it is never stored, and no point with
    // that second id was added.
    ghost.Point1 = a, ghost.Point2 = 4242;
    Record g{};
    std::memcpy(g.data(), &ghost, sizeof ghost);
    EXPECT_FALSE(Trace(ekLine, g).ok);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(geometric_tolerance(), 0.001L);
}

TEST_F(SurfaceTraceTest, MergesWithoutModelAndStops)
{
    LoadGrid(GridSpec{}, TiltedPlane());
    // A line ending exactly on the grid line east = 50: one point there, the end with the intercept.
    const Record line = Line(AddPoint(5.5, 5.5), AddPoint(5.5, 50));
    Result r = Trace(ekLine, line);
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.points.size(), 2u);
    EXPECT_EQ(r.points.back().groups & (dqm_entity_end_point | dqm_triangle_intercept_point),
              dqm_entity_end_point | dqm_triangle_intercept_point);
    // Had the end and the crossing stayed separate, the last two points would lie practically on
    // top of each other.
    EXPECT_GT(r.points.back().Chainage() - r.points[r.points.size() - 2].Chainage(), 1e-5L);
    EXPECT_EQ(r.chainage, r.points.back().Chainage());
    // The start at chainage 0 is an interval point too.
    EXPECT_TRUE(r.points.front().groups & dqm_interval_point);

    // Without a model: every point off the surface, no heights, only the kinds asked for.
    r = Trace(ekLine, line, 10, dqm_entity_start_point | dqm_entity_end_point | dqm_interval_point, -1);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.points.size(), 6u);  // 0, 10, 20, 30, 40, 44.5
    for (const dqm_found_point& p : r.points) {
        // The mark for being off the surface is set although it was not among the kinds asked for:
        // the selection decides which points are reported, not whether this mark appears on them.
        EXPECT_TRUE(p.groups & dqm_off_surface_point);
        EXPECT_FALSE(p.groups & dqm_triangle_intercept_point);
        EXPECT_EQ(p.Height(), static_cast<long double>(RoadNull));
        EXPECT_EQ(p.interval[0], 7);
    }

    // A receiver that answers false stops the trace; the chainage is that of the point handed on.
    int calls = 0;
    // The chainages start at 100 here. The receiver accepts two points and refuses the third, so
    // three are recorded and the trace reports failure.
    r = Trace(ekLine, line, 10, 15, 1, 100, [&](const dqm_found_point&) { return ++calls < 3; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.chainage, r.points.back().Chainage());
    EXPECT_GE(r.points.front().Chainage(), 100);
    EXPECT_EQ(geometric_tolerance(), 0.001L);
}

TEST(SurfaceAccessor, HeightsEdgesAndTheTriangleUnderAPoint)
{
    TTriangleRecord t{};
    // The vertices are north, east, height. The plane rises 2 over 10 north and falls 1 over 10
    // east, so the height is 10 + 0.2 n - 0.1 e: 10.1 at (2, 3) and 11 at (20, 30), which is
    // outside.
    SetTriangleVertex(t, 1, {0, 0, 10});
    SetTriangleVertex(t, 2, {10, 0, 12});
    SetTriangleVertex(t, 3, {0, 10, 9});
    // The plane extrapolates outside the triangle; a degenerate one gives vertex 3's height.
    EXPECT_NEAR(PlaneHeightInTriangle(t, 2, 3), 10 + 0.2 * 2 - 0.1 * 3, 1e-12);
    EXPECT_NEAR(PlaneHeightInTriangle(t, 20, 30), 10 + 0.2 * 20 - 0.1 * 30, 1e-12);
    TTriangleRecord flat{};
    // The three vertices lie on one line in plan, so no single plane is fixed by them.
    SetTriangleVertex(flat, 1, {0, 0, 1});
    SetTriangleVertex(flat, 2, {5, 5, 2});
    SetTriangleVertex(flat, 3, {10, 10, 3});
    EXPECT_EQ(PlaneHeightInTriangle(flat, 1, 2), 3);
    // Ten-byte reals keep the extended precision.
    std::uint8_t b[10];
    // The literal has more digits than a double can hold, so a detour through double in either
    // direction would make the exact comparison fail.
    const long double v = 1234567.891234567891L;
    WriteReal10(b, v);
    EXPECT_EQ(ReadReal10(b), v);
    const TTriangleVertices tv = TriangleVerticesOf(t);
    int index = 0;
    // The results are 3 on a vertex, 2 on a side, 1 inside and 0 outside. The index names the
    // vertex or side, counted from 1: (5, 0) lies on side 1, between vertices 1 and 2, while (6,
    // 6) is beyond the slanting side, where north plus east is 10.
    EXPECT_EQ(ClassifyPointInTriangle(tv, {0, 0, 0}, index), 3);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ClassifyPointInTriangle(tv, {5, 0, 0}, index), 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ClassifyPointInTriangle(tv, {2, 2, 0}, index), 1);
    EXPECT_EQ(ClassifyPointInTriangle(tv, {6, 6, 0}, index), 0);
}

}  // namespace surface_trace_test

namespace surface_trace_test {

// Uses a small grid of 30 by 30, where inner and outer sides and vertices can all be named by
// hand.
TEST_F(SurfaceTraceTest, TheAccessorFindsTrianglesAndTheModelsEdge)
{
    LoadGrid(GridSpec{0, 0, 10, 3, 3}, TiltedPlane());
    TDQMSurfaceAccessor accessor(*model);
    struct Case {
        const char* name;
        double north, east;
        bool onModel, intercept, edge, onVertex;
    };
    const Case cases[] = {
        {"inside a triangle", 12, 17, true, false, false, false},
        {"on an inner side", 15, 10, true, true, false, false},
        {"on a diagonal", 15, 15.0, true, true, false, false},
        {"on the outer side", 0, 15, true, true, true, false},
        {"on an inner vertex", 10, 20, true, true, false, true},
        {"on a corner of the model", 30, 30, true, true, true, true},
        {"on an outer vertex between corners", 0, 20, true, true, true, true},
        {"off the model", -1, 15, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ent_key location{0, 0};
        // The groups go in and come out. The first two bits are set beforehand so that the
        // accessor has to clear them where they don't apply, and the third must come back
        // unchanged.
        dqm_point_group groups = dqm_triangle_intercept_point | dqm_surface_edge_point | dqm_entity_start_point;
        int side = -1;
        // Starts as the opposite of the expected value, so a call that failed to write it would be
        // noticed.
        bool onVertex = !c.onVertex;
        TTriangleRecord t{};
        accessor.FindTriangleUnderPoint({c.north, c.east, 0}, location, false, groups, side, onVertex, t);
        EXPECT_EQ(location.what, c.onModel ? ekTriangle : ekNone);
        EXPECT_EQ((groups & dqm_triangle_intercept_point) != 0, c.intercept);
        EXPECT_EQ((groups & dqm_surface_edge_point) != 0, c.edge);
        EXPECT_TRUE(groups & dqm_entity_start_point) << "other kinds are kept";
        if (!c.onModel) continue;
        EXPECT_EQ(onVertex, c.onVertex);
        const TTriangleVertices tv = TriangleVerticesOf(t);
        int index = 0;
        // A point on a side or vertex belongs to several triangles and the accessor may return one
        // or another. The side is therefore checked against the triangle that came back and not
        // against a fixed number.
        const int where = ClassifyPointInTriangle(tv, {c.north, c.east, 0}, index);
        EXPECT_NE(where, 0) << "the triangle holds the point";
        if (c.intercept) EXPECT_EQ(side, index);
        EXPECT_NEAR(static_cast<double>(accessor.HeightInTriangle(t, c.north, c.east)), terrain(c.north, c.east), 1e-9);
    }
    // The surface manager's own search is asked first when it is there.
    int asked = 0;
    RoadDataSeams().FindTriangleUnderPoint = [&](void* m, long double, long double, bool, std::int32_t& id,
                                                 int& where, int& index, bool&) {
        EXPECT_EQ(m, model.get());
        ++asked;
        id = 5, where = 0, index = 0;
        return true;
    };
    ent_key location{0, 0};
    dqm_point_group groups = dqm_triangle_intercept_point;
    int side = 0;
    bool onVertex = false;
    TTriangleRecord t{};
    accessor.FindTriangleUnderPoint({1, 1, 0}, location, false, groups, side, onVertex, t);
    // The function refers to local variables of this test, so it is removed as soon as the call is
    // done; the fixture's TearDown does not reset this seam.
    RoadDataSeams().FindTriangleUnderPoint = nullptr;
    EXPECT_EQ(asked, 1);
    const std::int32_t found = location.index;
    EXPECT_EQ(found, 5);
    EXPECT_EQ(groups, 0);
}

}  // namespace surface_trace_test

#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/NaturalSections.h"
#include "road/roaddata/RoadContext.h"

namespace surface_trace_test {

// Adds a road data directory of its own and three natural surfaces to the traced model: GROUND on
// the terrain, SUB 1.5 below GROUND, and LOST, whose source does not exist.
class NaturalSectionsTest : public SurfaceTraceTest {
protected:
    void SetUp() override
    {
        SurfaceTraceTest::SetUp();
        ResetRoadContext();
        ResetNatSurfaces();
        ResetNatXSDatabase();
        // The directory and the road index are set before the sections are loaded, so the run
        // reads and writes in this fixture's temporary directory.
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(1);
        RoadDataSeams().NatSurfaceRank = [](int surface) { return surface; };
        RoadDataSeams().PlanModel = [this]() -> void* { return model.get(); };
        // The number is filled in for any name; the answer alone tells whether the surface exists,
        // and it does so for GROUND only.
        RoadDataSeams().FindTerrainSurfaceByName = [](const std::string& name, int& number) {
            number = 1;
            return name == "GROUND";
        };
        ASSERT_TRUE(EnsureNatXSLoaded());
        AddSurface("GROUND", 1, 3, "", 0);
        AddSurface("SUB", 2, 1, "GROUND", -1.5);
        AddSurface("LOST", 3, 1, "NOWHERE", -3);
    }
    void TearDown() override
    {
        // The sections are released first, while the road's directory and index are still set. The
        // base TearDown comes last because it destroys the model that the PlanModel seam hands
        // out.
        ReleaseNatXS();
        ResetNatXSDatabase();
        ResetNatSurfaces();
        ResetRoadContext();
        RoadDataSeams().NatSurfaceRank = nullptr;
        RoadDataSeams().PlanModel = nullptr;
        RoadDataSeams().FindTerrainSurfaceByName = nullptr;
        SurfaceTraceTest::TearDown();
    }
    // Surfaces of kind 1 are defined by a source name and an offset, written straight into the
    // definition's bytes: the name's length at 9, its characters from 10, the offset as a double
    // at 44. GROUND thus puts 6 at byte 9 and fills 10 to 15. A name has room for 34 characters
    // before it would reach the offset. For other kinds the last two arguments are ignored.
    static void AddSurface(const std::string& name, int number, int kind, const std::string& source, double offset)
    {
        TNatSurfaceRecord r{};
        SetNatSurfaceRecordName(r, name);
        r.number = static_cast<std::uint8_t>(number), r.place = static_cast<std::uint8_t>(number);
        TNatSurfaceDefinition d{};
        d.chainage = 0;
        d.kind = static_cast<std::uint8_t>(kind);
        d.value1 = 0.001, d.value2 = 0.001;
        if (kind == 1) {
            auto* b = reinterpret_cast<std::uint8_t*>(&d);
            b[9] = static_cast<std::uint8_t>(source.size());
            std::memcpy(b + 10, source.data(), source.size());
            std::memcpy(b + 44, &offset, sizeof offset);
        }
        ASSERT_TRUE(AddNatSurface(r, {d}));
    }
    suite_testing::TempDir dir;
};

TEST_F(NaturalSectionsTest, SectionsOverATiltedPlaneWithAParallelSurfaceBelow)
{
    LoadGrid(GridSpec{}, TiltedPlane());
    const double n0 = 20.5, e0 = 30.5, n1 = 170.5, e1 = 160.5;
    Record line = Line(AddPoint(n0, e0), AddPoint(n1, e1));
    int handed = 0;
    TNaturalSectionCalls calls;
    // Hands out the one line on the first call and answers false from then on, which ends the
    // alignment.
    calls.nextEntity = [&](int& kind, std::uint8_t rec[TraceEntityRecordSize]) {
        if (handed++ > 0) return false;
        kind = ekLine;
        std::memcpy(rec, line.data(), TraceEntityRecordSize);
        return true;
    };
    // The same rounding guard as in Trace, with a fixed interval of 25.
    calls.interval = [](int, const std::uint8_t*, long double& n, long double c, std::uint8_t v[10]) {
        n = (std::floor(c / 25 + 1e-9L) + 1) * 25;
        v[0] = 1;
    };
    calls.section = [](TNatXSSection& s, double) {
        s.leftLimit = -20;
        s.rightLimit = 20;
    };
    long double chainage = 0;
    ASSERT_TRUE(compute_natural_sections(calls, chainage));
    // The missing source is named once, then its surface is left out.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], FormatRoadMessage(43, "LOST"));

    const double length = std::hypot(n1 - n0, e1 - e0), bearing = std::atan2(e1 - e0, n1 - n0);
    ReleaseNatXS();  // read back from the saved file
    std::vector<double> stations;
    TNatXSSection s;
    // The readers work on a current position: FirstNatXS and NextNatXS choose the section,
    // FindNatXSSurface a line in it, and the point readers walk that line. The calls therefore
    // have to stay nested in this order.
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
        const double station = s.station, direction = s.direction, north = s.north, east = s.east;
        stations.push_back(station);
        // A section looks to the right of the alignment, a quarter turn past its bearing, so
        // positive offsets lie on the right and the plan position of a point is found by going its
        // offset along this direction.
        EXPECT_NEAR(direction, bearing + std::acos(-1.0) / 2, 1e-9);
        EXPECT_NEAR(north, n0 + station * std::cos(bearing), 1e-9);
        EXPECT_NEAR(east, e0 + station * std::sin(bearing), 1e-9);
        for (int surface : {1, 2}) {
            SCOPED_TRACE(surface);
            TNatXSSurfaceLine l;
            ASSERT_TRUE(FindNatXSSurface(surface, l)) << station;
            TNatXSPoint p;
            int count = 0;
            double first = 0, last = 0;
            for (bool any = FirstNatXSPoint(p); any; any = NextNatXSPoint(p), ++count) {
                const double o = p.offset, h = p.height;
                if (count == 0) first = o;
                last = o;
                const double pn = north + o * std::cos(direction), pe = east + o * std::sin(direction);
                EXPECT_NEAR(h, terrain(pn, pe) - (surface == 2 ? 1.5 : 0), 1e-6) << station << " " << o;
            }
            EXPECT_GT(count, 5);
            // The line reaches exactly to the limits set by the section callback, even where they
            // fall inside a triangle.
            EXPECT_NEAR(first, -20, 1e-9);
            EXPECT_NEAR(last, 20, 1e-9);
        }
        TNatXSSurfaceLine lost;
        EXPECT_FALSE(FindNatXSSurface(3, lost));
    }
    // The alignment covers 150 north and 130 east, about 198.49 in all, so the last full interval
    // is 175 and the end adds a ninth section.
    const std::vector<double> expected{0, 25, 50, 75, 100, 125, 150, 175, length};
    ASSERT_EQ(stations.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(stations[k], expected[k], 1e-6);

    // The profile: the side crossings of the alignment, on the ground and on the surface below it.
    int onGround = 0, below = 0;
    double previous = -1;
    TNatXSProfilePoint pp;
    for (bool more = FirstNatXSProfilePoint(pp); more; more = NextNatXSProfilePoint(pp)) {
        const double station = pp.station, h = pp.height, pn = pp.north, pe = pp.east;
        // Equal stations are allowed because the ground and the surface below it each have a point
        // at the same crossing.
        EXPECT_GE(station, previous);
        previous = station;
        EXPECT_TRUE(OnGridSide(pn, pe));
        EXPECT_NEAR(h, terrain(pn, pe) - (pp.surface == 2 ? 1.5 : 0), 1e-6);
        (pp.surface == 1 ? onGround : below) += 1;
    }
    // The alignment crosses 15 grid lines of constant north and 13 of constant east, besides the
    // diagonals, so 20 is a cautious lower bound.
    EXPECT_GT(onGround, 20);
    EXPECT_EQ(onGround, below);
    EXPECT_EQ(geometric_tolerance(), 0.001L);
}

}  // namespace surface_trace_test

namespace surface_trace_test {

// The two legs are about 113.14 and 100 long, with bearings of 45 and about 323.13 degrees. The
// section at the corner has to lie square to their mean direction.
TEST_F(NaturalSectionsTest, ACornerGetsTheBisectorAndARunReplacesTheSectionsBefore)
{
    LoadGrid(GridSpec{}, TiltedPlane());
    const std::int32_t a = AddPoint(20.5, 20.5), b = AddPoint(100.5, 100.5), c = AddPoint(180.5, 40.5);
    std::vector<Record> entities{Line(a, b), Line(b, c)};
    std::size_t handed = 0;
    TNaturalSectionCalls calls;
    calls.nextEntity = [&](int& kind, std::uint8_t rec[TraceEntityRecordSize]) {
        if (handed >= entities.size()) return false;
        kind = ekLine;
        std::memcpy(rec, entities[handed++].data(), TraceEntityRecordSize);
        return true;
    };
    calls.section = [](TNatXSSection& s, double) {
        s.leftLimit = -10;
        s.rightLimit = 10;
    };
    int progress = 0;
    calls.progress = [&](const TNatXSSection&) { ++progress; };
    auto sections = [] {
        std::vector<std::pair<double, double>> out;
        TNatXSSection s;
        for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
            const double station = s.station, direction = s.direction;
            out.push_back({station, direction});
        }
        return out;
    };
    // The second run uses the same callbacks with their counters set back. Three sections must
    // remain after it, not six.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        handed = 0;
        progress = 0;
        long double chainage = 0;
        ASSERT_TRUE(compute_natural_sections(calls, chainage));
        const auto got = sections();
        // The start, the corner and the end: no interval procedure.
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(progress, 3);
        const double pi = std::acos(-1.0);
        const double in = std::atan2(80.0, 80.0), out = std::atan2(-60.0, 80.0) + 2 * pi;
        EXPECT_NEAR(got[0].second, in + pi / 2, 1e-9);
        EXPECT_NEAR(got[1].first, std::hypot(80.0, 80.0), 1e-6);
        // The second bearing is brought back to -36.87 degrees before averaging, as the plain mean
        // with 323.13 would point the opposite way. The mean is about 4.07, the quarter turn makes
        // it 94.07, and fmod keeps the result within one full turn.
        EXPECT_NEAR(got[1].second, std::fmod((in + out - 2 * pi) / 2 + pi / 2 + 2 * pi, 2 * pi), 1e-9);
        EXPECT_NEAR(got[2].first, std::hypot(80.0, 80.0) + 100, 1e-6);
        EXPECT_NEAR(static_cast<double>(chainage), got[2].first, 1e-6);
    }

    // Without natural surfaces nothing is made and the run fails.
    clear_db();
    ResetNatSurfaces();
    // The entities are made available again, so the run can't fail merely because none are left to
    // hand out.
    handed = 0;
    long double chainage = 0;
    EXPECT_FALSE(compute_natural_sections(calls, chainage));
    EXPECT_TRUE(sections().empty());
}

}  // namespace surface_trace_test
