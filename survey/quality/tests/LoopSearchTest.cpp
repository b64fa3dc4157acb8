// The loop network, the loop search and the closure of each combination: networks built from test
// projects, misclosures against GeographicLib's CartConvert, the tests and statistics by hand.
#include "survey/quality/tests/LoopTestProject.h"

#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "survey/quality/tLoopClosureReportGenerator.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace loop_search_test {

using namespace LoopClosure;

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// "A: B: C: A" of a loop, with its number of combinations.
std::string Describe(const tLoop& loop)
{
    std::string text = loop.links.front()->from->Name().GetString();
    for (const tLoopLink* link : loop.links)
        text += std::string(": ") + link->to->Name().GetString();
    return text + " x" + std::to_string(loop.combinations.size());
}

std::string Describe(const tLoopClosureReportGenerator& generator)
{
    std::string all;
    for (const tLoop* loop : generator.Loops())
        all += (all.empty() ? "" : " | ") + Describe(*loop);
    return all;
}

std::unique_ptr<tLoopClosureReportGenerator> Generator(long maximumLegs, bool absolute = true, double h = 0.05,
                                                        double v = 0.05, double ppm = 10.0)
{
    return std::make_unique<tLoopClosureReportGenerator>(maximumLegs, absolute, h, v, ppm, true, true, true, true,
                                                         true, true, true, false, false, nullptr);
}

// Points A to G around 47.5 N 8.3 E, some hundred metres apart.
std::vector<long> Stations(LoopTestProject& p, int n)
{
    static const char* const names[] = {"A", "B", "C", "D", "E", "F", "G"};
    std::vector<long> ids;
    for (int k = 0; k < n; ++k)
        ids.push_back(p.Station(names[k], 47.5 + 0.003 * (k % 3), 8.3 + 0.004 * k, 400.0 + 5 * k));
    return ids;
}

class LoopSearch : public ::testing::Test {
protected:
    void SetUp() override { MosselLoadResources(); }

    long P(int i)
    {
        if (points.empty()) points = Stations(project, 5);
        return points[static_cast<std::size_t>(i)];
    }

    LoopTestProject project;
    std::vector<long> points;
};

// One search case: how the network is made, the settings, and the loops expected.
using Builder = std::function<void(LoopTestProject&, const std::vector<long>& pts, std::vector<long>& selected)>;
struct SearchCase {
    const char* name;
    Builder build;
    long maximumLegs;
    bool activeOnly;
    bool selectionOnly;
    const char* loops;
};

TEST(LoopSearchCases, FindsEachLoopOnceFromItsFirstPoint)
{
    auto ring = [](int n) -> Builder {
        return [n](LoopTestProject& p, const std::vector<long>& pt, std::vector<long>&) {
            for (int i = 0; i < n; ++i)
                p.Measured(pt[static_cast<std::size_t>(i)], pt[static_cast<std::size_t>((i + 1) % n)]);
        };
    };
    auto twoOnBC = [](LoopTestProject& p, const std::vector<long>& pt, std::vector<long>&) {
        p.Measured(pt[0], pt[1]);
        const long bc = p.Measured(pt[1], pt[2]);
        p.Vector(bc, 1, 2, 3);
        p.Measured(pt[2], pt[0]);
    };
    auto twoTriangles = [](LoopTestProject& p, const std::vector<long>& pt, std::vector<long>& selected) {
        // Two triangles sharing the side A-C; the first is the selected one.
        selected.push_back(p.Measured(pt[0], pt[1]));
        selected.push_back(p.Measured(pt[1], pt[2]));
        selected.push_back(p.Measured(pt[2], pt[0]));
        p.Measured(pt[2], pt[3]);
        p.Measured(pt[3], pt[0]);
    };
    const SearchCase cases[] = {
        {"ring of three", ring(3), 3, false, false, "A: B: C: A x1"},
        {"below three legs", ring(3), 2, false, false, ""},
        {"ring of five with no limit", ring(5), kNoLegLimit, false, false, "A: B: C: D: E: A x1"},
        {"ring of five, three legs", ring(5), 3, false, false, ""},
        {"no cycle",
         [](LoopTestProject& p, const std::vector<long>& pt, std::vector<long>&) {
             p.Measured(pt[0], pt[1]);
             p.Measured(pt[1], pt[2]);
             p.Measured(pt[1], pt[3]);
         },
         kNoLegLimit, false, false, ""},
        {"two vectors on one side", twoOnBC, 3, false, false, "A: B: C: A x2"},
        {"active only", twoOnBC, 3, true, false, "A: B: C: A x1"},
        {"one point's occupations and a baseline of status 1 left out",
         [](LoopTestProject& p, const std::vector<long>& pt, std::vector<long>&) {
             p.Measured(pt[0], pt[1]);
             p.Vector(p.Baseline(pt[1], pt[1]), 0.1, 0.1, 0.1);
             p.Measured(pt[1], pt[2]);
             p.Vector(p.Baseline(pt[1], pt[2], 1), 1, 2, 3);
             p.Measured(pt[2], pt[0]);
         },
         3, false, false, "A: B: C: A x1"},
        {"selection only", twoTriangles, 3, false, true, "A: B: C: A x1"},
        {"whole database", twoTriangles, 4, false, false, "A: B: C: A x1 | A: B: C: D: A x1 | A: C: D: A x1"},
    };
    MosselLoadResources();
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopTestProject project;
        const std::vector<long> points = Stations(project, 5);
        std::vector<long> selected;
        c.build(project, points, selected);
        tSelectionSet* selection = KodrinClient::InternalClient()->TheSelectionSet();
        for (long id : selected)
            selection->Add(0, tRecordHandle(ttPointObsPair, id));
        // A point handle in the selection is no baseline.
        selection->Add(0, tRecordHandle(ttPoint, points.front()));

        tNetwork network;
        network.Load(c.activeOnly, c.selectionOnly);
        network.Prune();
        network.LoadPointNames();
        network.LoadSolutionInfo();
        auto generator = Generator(c.maximumLegs);
        tLoopFinder finder(generator.get());
        EXPECT_TRUE(finder.FindLoops(network, c.maximumLegs));
        EXPECT_EQ(Describe(*generator), c.loops);
        EXPECT_EQ(tGlobalProgress::GlobalProgress(), nullptr);
    }
}

TEST_F(LoopSearch, TwoVectorsOnOneSideTheFirstLoadedComesFirst)
{
    P(2);
    project.Measured(P(0), P(1));
    const long bc = project.Baseline(P(1), P(2));
    const tECEF b = LoopTestProject::Position(P(1)), c = LoopTestProject::Position(P(2));
    const long first = project.Vector(bc, c.X() - b.X(), c.Y() - b.Y(), c.Z() - b.Z());
    const long second = project.Vector(bc, c.X() - b.X() + 0.3, c.Y() - b.Y(), c.Z() - b.Z(), true);
    project.Measured(P(2), P(0));
    tNetwork network;
    network.Load(false, false);
    network.LoadSolutionInfo();
    auto generator = Generator(3);
    ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
    ASSERT_EQ(generator->Loops().size(), 1u);
    const tLoop& loop = *generator->Loops()[0];
    ASSERT_EQ(loop.combinations.size(), 2u);
    EXPECT_EQ(loop.LegsOf(0)[1]->vectorId, first);
    EXPECT_EQ(loop.LegsOf(1)[1]->vectorId, second);
    EXPECT_FALSE(loop.LegsOf(0)[1]->active) << "the second vector was made the active one";
    EXPECT_TRUE(loop.LegsOf(1)[1]->active);
    EXPECT_TRUE(loop.combinations[0].passed);
    EXPECT_FALSE(loop.combinations[1].passed);
    EXPECT_EQ(loop.combinations[0].handles.size(), 3u);
    EXPECT_EQ(loop.combinations[0].handles[1].recordID, bc);
    // The descriptions join the vectors' summaries in link order.
    const std::string d0 = loop.combinations[0].description.GetString();
    EXPECT_EQ(d0, std::string(loop.LegsOf(0)[0]->VectorSummary().GetString()) + " - " +
                      loop.LegsOf(0)[1]->VectorSummary().GetString() + " - " +
                      loop.LegsOf(0)[2]->VectorSummary().GetString());
    EXPECT_FALSE(loop.LegsOf(0)[0]->VectorSummary().IsEmpty());
    EXPECT_FALSE(loop.LegsOf(0)[0]->solutionType.IsEmpty());
    EXPECT_DOUBLE_EQ(loop.LegsOf(0)[0]->ratio, 12.5);
}

TEST_F(LoopSearch, ACancelDuringTheSearchAnswersFalse)
{
    // Every pair of five points: many loops.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            project.Measured(P(i), P(j));
    tNetwork network;
    network.Load(false, false);
    auto all = Generator(5);
    {
        tNetwork whole;
        whole.Load(false, false);
        ASSERT_TRUE(tLoopFinder(all.get()).FindLoops(whole, 5));
    }
    // Cancel pressed while the search's progress window is up: the windows are pumped a few
    // times a second, so the press is seen at the first pump of the search.
    auto generator = Generator(5);
    CancellingFrontEnd canceller([] { return true; });
    CFrontEndScope scope(canceller);
    EXPECT_FALSE(tLoopFinder(generator.get()).FindLoops(network, 5));
    EXPECT_LT(generator->Loops().size(), all->Loops().size());
    EXPECT_EQ(tGlobalProgress::GlobalProgress(), nullptr);
}

// ---- misclosures

struct Local {
    double n, e, u;
};

// CartConvert's local cartesian coordinates (-l) of the earth-centred point, at the origin point.
Local LocalOf(const tECEF& origin, const tECEF& point)
{
    char o[128], p[128];
    std::snprintf(o, sizeof o, "%.6f %.6f %.6f", origin.X(), origin.Y(), origin.Z());
    std::snprintf(p, sizeof p, "%.6f %.6f %.6f", point.X(), point.Y(), point.Z());
    const std::string at = Shell(std::string("echo '") + o + "' | CartConvert -r -p 12");
    const std::string geodetic = Shell(std::string("echo '") + p + "' | CartConvert -r -p 12");
    std::istringstream enu(Shell("echo '" + geodetic + "' | CartConvert -p 9 -l " + at));
    Local l{1e308, 1e308, 1e308};
    enu >> l.e >> l.n >> l.u;
    return l;
}

TEST_F(LoopSearch, MisclosuresAgreeWithCartConvertAtTheStartPoint)
{
    const long a = project.Station("A", 47.5, 8.3, 420.0);
    const long b = project.Station("B", 47.51, 8.32, 455.0);
    const long c = project.Station("C", 47.495, 8.335, 390.0);
    const long d = project.Station("D", 47.485, 8.31, 410.0);
    // Errors (metres, earth-centred) of each vector. C-A is stored from C, against both loops.
    struct Side {
        long from, to;
        double ex, ey, ez;
    };
    const Side sides[] = {{a, b, 0.010, -0.004, 0.002},
                          {b, c, -0.003, 0.006, 0.001},
                          {c, a, 0.002, 0.002, -0.008},
                          {c, d, 0.004, 0.000, 0.003},
                          {d, a, -0.001, 0.005, 0.004}};
    double length[5];
    for (int i = 0; i < 5; ++i) {
        const Side& s = sides[i];
        project.Measured(s.from, s.to, s.ex, s.ey, s.ez);
        const tECEF p = LoopTestProject::Position(s.from), q = LoopTestProject::Position(s.to);
        const double dx = q.X() - p.X() + s.ex, dy = q.Y() - p.Y() + s.ey, dz = q.Z() - p.Z() + s.ez;
        length[i] = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    tNetwork network;
    network.Load(false, false);
    network.Prune();
    network.LoadPointNames();
    auto generator = Generator(3, true, 0.012, 0.01);
    ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
    ASSERT_EQ(Describe(*generator), "A: B: C: A x1 | A: C: D: A x1");

    const tECEF origin = LoopTestProject::Position(a);
    // The loops' misclosures: A-B-C-A adds the errors of A-B, B-C and C-A (stored C to A, with
    // the loop); A-C-D-A runs C-A backwards.
    struct Expected {
        double mx, my, mz, length;
    };
    const Expected expected[] = {
        {0.010 - 0.003 + 0.002, -0.004 + 0.006 + 0.002, 0.002 + 0.001 - 0.008, length[0] + length[1] + length[2]},
        {-0.002 + 0.004 - 0.001, -0.002 + 0.000 + 0.005, 0.008 + 0.003 + 0.004, length[2] + length[3] + length[4]},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const tLoop& loop = *generator->Loops()[static_cast<std::size_t>(i)];
        const Expected& x = expected[i];
        // The start point's position: loop 2 reaches it from C along the C-A vector, error included.
        const double shift[3] = {i == 1 ? 0.002 : 0.0, i == 1 ? 0.002 : 0.0, i == 1 ? -0.008 : 0.0};
        EXPECT_NEAR(loop.reference[0], origin.X() + shift[0], 1e-6);
        EXPECT_NEAR(loop.reference[1], origin.Y() + shift[1], 1e-6);
        EXPECT_NEAR(loop.reference[2], origin.Z() + shift[2], 1e-6);
        const Local l = LocalOf(origin, tECEF(origin.X() + x.mx, origin.Y() + x.my, origin.Z() + x.mz));
        const tLoopCombination& combination = loop.combinations[0];
        EXPECT_NEAR(combination.dN, l.n, 1e-6);
        EXPECT_NEAR(combination.dE, l.e, 1e-6);
        EXPECT_NEAR(combination.dU, l.u, 1e-6);
        EXPECT_NEAR(combination.Horizontal(), std::sqrt(l.n * l.n + l.e * l.e), 1e-6);
        EXPECT_NEAR(combination.totalLength, x.length, 1e-6);
        const double e = std::sqrt(x.mx * x.mx + x.my * x.my + x.mz * x.mz);
        EXPECT_NEAR(combination.ppm, e / x.length * 1e6, 1e-6);
    }
    // Loop 1 closes within 0.012 m horizontally and 0.01 m vertically (|dU| about 0.005); loop 2
    // has a vertical misclosure of about 0.015 m.
    EXPECT_TRUE(generator->Loops()[0]->combinations[0].passed);
    EXPECT_FALSE(generator->Loops()[1]->combinations[0].passed);
    EXPECT_LT(generator->Loops()[1]->combinations[0].Horizontal(), 0.012);
    EXPECT_EQ(generator->Settings().passedCount, 1);
    EXPECT_EQ(generator->Settings().failedCount, 1);
    // The failed loop's legs count once, its occupations once for each leg.
    EXPECT_EQ(generator->LegTally().Sorted().size(), 3u);
    EXPECT_EQ(generator->OccupationTally().Sorted().size(), 6u);
}

TEST(LoopClosureTest, ToleranceTestsAndStatisticsByHand)
{
    struct Case {
        bool absolute;
        double dN, dE, dU, ppm;
        bool passes;
    };
    // Horizontal tolerance 5, vertical 2, ppm 10.
    const Case cases[] = {
        {true, 3, 4, 0, 99, true},    // horizontal exactly at the tolerance
        {true, 3, 4.0001, 0, 0, false},
        {true, 1, 1, -2, 0, true},    // vertical exactly at the tolerance
        {true, 1, 1, -2.5, 0, false}, // inside horizontally, outside vertically
        {false, 30, 40, 9, 10, true}, // ppm exactly at the tolerance
        {false, 0, 0, 0, 10.5, false},
    };
    for (const Case& c : cases) {
        tLoopClosureSettings settings(3, c.absolute, 5.0, 2.0, 10.0, false, false);
        tLoopCombination combination;
        combination.dN = c.dN;
        combination.dE = c.dE;
        combination.dU = c.dU;
        combination.ppm = c.ppm;
        settings.Test(combination);
        EXPECT_EQ(combination.passed, c.passes) << c.dN << " " << c.dE << " " << c.dU << " " << c.ppm;
        EXPECT_EQ(settings.passedCount + settings.failedCount, 1);
    }

    // Statistics: best and worst by magnitude with their sign, mean, population deviation.
    tClosureStatistic s;
    EXPECT_EQ(s.Best(), 1e308);
    EXPECT_EQ(s.Worst(), 1e308);
    EXPECT_EQ(s.Mean(), 1e308);
    EXPECT_EQ(s.StdDev(), 1e308);
    for (double x : {-0.004, 0.002, -0.001, 0.003})
        s.Add(x);
    EXPECT_DOUBLE_EQ(s.Best(), -0.001);
    EXPECT_DOUBLE_EQ(s.Worst(), -0.004);
    EXPECT_NEAR(s.Mean(), 0.0, 1e-15);
    // Sum of squares 3.0e-5 over 4: variance 7.5e-6.
    EXPECT_NEAR(s.StdDev(), std::sqrt(7.5e-6), 1e-12);
    tClosureStatistic one;
    one.Add(2.5);
    EXPECT_EQ(one.StdDev(), 0.0);
}

TEST_F(LoopSearch, ALegInTwoFailedCombinationsCountsTwice)
{
    // A-B-C with two vectors on B-C, both failing (the A-B vector carries a large error).
    P(2);
    project.Measured(P(0), P(1), 0.5, 0, 0);
    const long bc = project.Measured(P(1), P(2));
    const tECEF b = LoopTestProject::Position(P(1)), c = LoopTestProject::Position(P(2));
    project.Vector(bc, c.X() - b.X(), c.Y() - b.Y() + 0.01, c.Z() - b.Z());
    project.Measured(P(2), P(0));
    tNetwork network;
    network.Load(false, false);
    auto generator = Generator(3);
    ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
    ASSERT_EQ(generator->Loops().size(), 1u);
    const tLoop& loop = *generator->Loops()[0];
    EXPECT_EQ(loop.failed, 2);
    const tLoopLeg* ab = loop.LegsOf(0)[0];
    EXPECT_EQ(generator->LegTally().Count(ab), 2);
    EXPECT_EQ(generator->OccupationTally().Count(ab->fromOccupation), 2);
    EXPECT_EQ(generator->OccupationTally().Count(ab->toOccupation), 2);
    EXPECT_EQ(generator->LegTally().Count(loop.LegsOf(1)[1]), 1);
    // Worst first; equal counts in load order.
    // Worst first; equal counts in load order: A-B and C-A (2), then the two B-C vectors (1).
    const auto sorted = generator->LegTally().Sorted();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].first, ab);
    EXPECT_EQ(sorted[1].first, loop.LegsOf(0)[2]);
    EXPECT_EQ(sorted[1].second, 2);
    EXPECT_EQ(sorted[2].first, loop.LegsOf(0)[1]);
    EXPECT_EQ(sorted[3].first, loop.LegsOf(1)[1]);
    EXPECT_EQ(sorted[3].second, 1);
}

// ---- the faults

TEST_F(LoopSearch, AVectorWithANullComponentTakesNoPart)
{
    P(2);
    project.Measured(P(0), P(1));
    const long bc = project.Measured(P(1), P(2));
    project.Vector(bc, 10, 20, 1e308);
    project.Measured(P(2), P(0));
    tNetwork network;
    network.Load(false, false);
    network.LoadPointNames();
    EXPECT_EQ(network.Legs().size(), 3u);
    auto generator = Generator(3);
    ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
    EXPECT_EQ(Describe(*generator), "A: B: C: A x1");
    EXPECT_EQ(generator->Settings().failedCount, 0);
    EXPECT_LT(generator->Settings().horizontal.Worst(), 1e-6);
}

// A vector between two points without a stored position takes part: its loop is oriented at the
// loop's start point, carried there from a point of the loop that has one; a loop without any such
// point keeps its misclosure in X, Y and Z, and passes an absolute test only within both tolerances.
TEST_F(LoopSearch, VectorsBetweenPointsWithoutAPositionStillCloseTheirLoops)
{
    const long a = project.Station("A", 47.5, 8.3, 420.0);
    const long b = project.Station("B", 47.51, 8.32, 455.0);
    const long c = project.Station("C", 47.495, 8.335, 390.0);
    const tECEF pa = LoopTestProject::Position(a), pb = LoopTestProject::Position(b), pc = LoopTestProject::Position(c);
    const auto unplace = [](long point) {
        tZorPointTbl row{};
        tAccessTable(ttPoint).Read(point, &row);
        row.Latitude = row.Longitude = row.EllipsoidHeight = row.Northing = row.Easting = row.Elevation = 1e308;
        tAccessTable(ttPoint).Update(&row);
    };
    // Loaded B-C first, so that the search starts at B: B-C and C-A (stored from C) carry the errors.
    const auto vector = [&](long from, long to, const tECEF& p, const tECEF& q, double ex, double ey, double ez) {
        project.Vector(project.Baseline(from, to), q.X() - p.X() + ex, q.Y() - p.Y() + ey, q.Z() - p.Z() + ez);
    };
    vector(b, c, pb, pc, 0.004, -0.002, 0.001);
    vector(c, a, pc, pa, 0.002, 0.003, -0.006);
    vector(a, b, pa, pb, 0.0, 0.0, 0.0);
    const double mx = 0.006, my = 0.001, mz = -0.005;
    unplace(b);
    unplace(c);

    {
        tNetwork network;
        network.Load(false, false);
        network.Prune();
        network.LoadPointNames();
        EXPECT_EQ(network.Legs().size(), 3u);
        auto generator = Generator(3, true, 0.005, 0.01);
        ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
        ASSERT_EQ(Describe(*generator), "B: C: A: B x1");
        const tLoop& loop = *generator->Loops()[0];
        // B's position as the loop carries it back from A: A less the C-A and B-C vectors.
        EXPECT_NEAR(loop.reference[0], pb.X() - 0.006, 1e-6);
        EXPECT_NEAR(loop.reference[1], pb.Y() - 0.001, 1e-6);
        EXPECT_NEAR(loop.reference[2], pb.Z() + 0.005, 1e-6);
        const tLoopCombination& combination = loop.combinations[0];
        EXPECT_TRUE(combination.oriented);
        const Local l = LocalOf(pb, tECEF(pb.X() + mx, pb.Y() + my, pb.Z() + mz));
        EXPECT_NEAR(combination.dN, l.n, 1e-6);
        EXPECT_NEAR(combination.dE, l.e, 1e-6);
        EXPECT_NEAR(combination.dU, l.u, 1e-6);
        EXPECT_EQ(combination.passed, l.n * l.n + l.e * l.e <= 0.005 * 0.005 && std::fabs(l.u) <= 0.01);
    }

    unplace(a);
    const double length3d = std::sqrt(mx * mx + my * my + mz * mz);  // about 0.0079 m
    const struct {
        double horizontal, vertical;
        bool passed;
    } tolerances[] = {{0.01, 0.01, true}, {0.01, 0.005, false}, {0.005, 0.01, false}};
    for (const auto& t : tolerances) {
        SCOPED_TRACE(t.horizontal + t.vertical * 10);
        tNetwork network;
        network.Load(false, false);
        network.Prune();
        network.LoadPointNames();
        auto generator = Generator(3, true, t.horizontal, t.vertical);
        ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
        ASSERT_EQ(Describe(*generator), "B: C: A: B x1");
        const tLoop& loop = *generator->Loops()[0];
        EXPECT_EQ(loop.reference[0], 1e308);
        const tLoopCombination& combination = loop.combinations[0];
        EXPECT_FALSE(combination.oriented);
        EXPECT_NEAR(combination.dX, mx, 1e-9);
        EXPECT_NEAR(combination.dY, my, 1e-9);
        EXPECT_NEAR(combination.dZ, mz, 1e-9);
        EXPECT_NEAR(combination.Length3D(), length3d, 1e-9);
        EXPECT_EQ(combination.passed, t.passed);
        // Its ppm and length count; horizontal and vertical statistics have nothing of it.
        EXPECT_EQ(generator->Settings().ppm.Count(), 1);
        EXPECT_EQ(generator->Settings().horizontal.Count(), 0);
        EXPECT_EQ(generator->Settings().vertical.Count(), 0);
    }
}

// A processed vector carries the position of its from end: its loop is oriented there even when
// none of the loop's points holds a position yet.
TEST_F(LoopSearch, AVectorsStoredFromEndOrientsItsLoop)
{
    const long a = project.Station("A", 47.5, 8.3, 420.0);
    const long b = project.Station("B", 47.51, 8.32, 455.0);
    const long c = project.Station("C", 47.495, 8.335, 390.0);
    const tECEF pa = LoopTestProject::Position(a), pb = LoopTestProject::Position(b), pc = LoopTestProject::Position(c);
    for (long point : {a, b, c}) {
        tZorPointTbl row{};
        tAccessTable(ttPoint).Read(point, &row);
        row.Latitude = row.Longitude = row.EllipsoidHeight = row.Northing = row.Easting = row.Elevation = 1e308;
        tAccessTable(ttPoint).Update(&row);
    }
    const auto vector = [&](long from, long to, const tECEF& p, const tECEF& q, double ex, double ey, double ez) {
        project.Vector(project.Baseline(from, to), q.X() - p.X() + ex, q.Y() - p.Y() + ey, q.Z() - p.Z() + ez, false, 4,
                       &p);
    };
    vector(b, c, pb, pc, 0.004, -0.002, 0.001);
    vector(c, a, pc, pa, 0.002, 0.003, -0.006);
    vector(a, b, pa, pb, 0.0, 0.0, 0.0);

    tNetwork network;
    network.Load(false, false);
    network.Prune();
    network.LoadPointNames();
    auto generator = Generator(3, true, 0.005, 0.01);
    ASSERT_TRUE(tLoopFinder(generator.get()).FindLoops(network, 3));
    ASSERT_EQ(Describe(*generator), "B: C: A: B x1");
    const tLoop& loop = *generator->Loops()[0];
    EXPECT_NEAR(loop.reference[0], pb.X(), 1e-6);
    EXPECT_NEAR(loop.reference[1], pb.Y(), 1e-6);
    EXPECT_NEAR(loop.reference[2], pb.Z(), 1e-6);
    const tLoopCombination& combination = loop.combinations[0];
    EXPECT_TRUE(combination.oriented);
    const Local l = LocalOf(pb, tECEF(pb.X() + 0.006, pb.Y() + 0.001, pb.Z() - 0.005));
    EXPECT_NEAR(combination.dN, l.n, 1e-6);
    EXPECT_NEAR(combination.dE, l.e, 1e-6);
    EXPECT_NEAR(combination.dU, l.u, 1e-6);
    EXPECT_EQ(generator->Settings().horizontal.Count(), 1) << "an oriented loop counts in the statistics";
}

TEST(LoopNetworkPrune, OnePassInPointOrderLeavesASpurPointLookedAtBeforeItsTip)
{
    // The ring's five points and a spur of two points hanging off the ring's third point: the
    // spur's tip numbered before or after the spur's point next to the ring. The prune is one pass
    // in the order of the point ids: a tip numbered first goes, then the spur's other point with
    // it; a tip numbered last goes after its neighbour was looked at, which stays as a dead end.
    for (bool tipFirst : {false, true}) {
        SCOPED_TRACE(tipFirst);
        MosselLoadResources();
        LoopTestProject project;
        std::vector<long> ring;
        for (int i = 0; i < 5; ++i)
            ring.push_back(project.Station(("R" + std::to_string(i)).c_str(), 47.5 + 0.002 * (i % 2), 8.3 + 0.003 * i, 400));
        long tip = 0, near = 0;
        if (tipFirst) tip = project.Station("S2", 47.52, 8.36, 400);
        near = project.Station("S1", 47.51, 8.35, 400);
        if (!tipFirst) tip = project.Station("S2", 47.52, 8.36, 400);
        for (int i = 0; i < 5; ++i)
            project.Measured(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>((i + 1) % 5)]);
        project.Measured(ring[2], near);
        project.Measured(near, tip);
        tNetwork network;
        network.Load(false, false);
        ASSERT_EQ(network.NodeCount(), 7);
        network.Prune();
        std::vector<long> kept;
        for (const tLoopNode* node : network.NodeList())
            kept.push_back(node->PointId());
        std::vector<long> want = ring;
        if (!tipFirst) want.push_back(near);
        EXPECT_EQ(kept, want);
        for (const tLoopNode* node : network.NodeList())
            EXPECT_EQ(node->Links().size(), node->PointId() == near ? 1u : !tipFirst && node->PointId() == ring[2] ? 3u : 2u)
                << node->PointId();
    }
}

}  // namespace loop_search_test
