// The horizontal reading of an imported road: the elements of a centre-line file and of a data
// collector road put into the element chain and solved, their end point and bearing against the
// oracle's integration of the elements' curvature (tests/tools/elements.py).
#include "road/editor/RoadImport.h"

#include "road/editor/HorizontalElements.h"
#include "road/editor/NewRoad.h"
#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/editor/VIPFields.h"

#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double ImPi = 3.14159265358979323846;

// The importer works on program-wide state: the element chain, its hooks, the settings, the file
// names and the import state. SetUp puts these back to a known start so that no test sees the road
// of the one before. Messages and conditions land in the two vectors, where a failed assertion can
// print them.
class RoadImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetElementChain();
        ElementHooks() = TElementHooks{};
        SettingsA().spiralType = 0;
        // The copy has to be taken before the two handlers below replace the seams' own, since
        // TearDown puts it back.
        saved = RoadDataSeams();
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        // Only the kind of the condition is kept; the value that comes with it is dropped.
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
        RoadImportFiles() = TRoadImportFiles{};
        RoadImportState() = TRoadImportState{};
    }
    void TearDown() override
    {
        ResetElementChain();
        // The handlers set in SetUp capture this fixture, which is destroyed after the test, so
        // they must not stay in the seams.
        RoadDataSeams() = saved;
        RoadImportFiles() = TRoadImportFiles{};
        RoadImportState() = TRoadImportState{};
    }
    // The end north, east and heading of a chain from (n, e, heading) through pieces of
    // (length, curvature at start, curvature at end).
    static std::vector<double> Oracle(double n, double e, double heading, const std::vector<std::vector<double>>& pieces)
    {
        std::ostringstream line;
        // Seventeen significant digits bring a double back unchanged when the script reads it.
        line.precision(17);
        line << n << " " << e << " " << heading << " " << pieces.size();
        for (const auto& p : pieces) line << " " << p[0] << " " << p[1] << " " << p[2];
        suite_testing::TempDir dir;
        std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 tests/tools/elements.py < '" +
                                                            dir.write("chain.txt", line.str() + "\n") + "'"));
        std::vector<double> v;
        // The words are read as strings because stod accepts "nan", while extracting a double from
        // a stream may stop there and lose the words after it.
        for (std::string x; out >> x;) v.push_back(std::stod(x));  // "nan" for no centre
        // The answer is the first three of the last five words: of 14 words, those at indices 9,
        // 10 and 11.
        return v.size() >= 5 ? std::vector<double>(v.end() - 5, v.end() - 2) : std::vector<double>{};
    }
    // Compares the exit of the chain's tail element, so the chain must already be solved. A failed
    // size check leaves this helper only; the calling test goes on.
    static void ExpectEnd(const std::vector<double>& want)
    {
        ASSERT_EQ(want.size(), 3u) << "the oracle gave no answer";
        ElementRecord last;
        ReadElement(ElementChain().tail, last);
        EXPECT_NEAR(last.endPoint.north, want[0], 1e-4);
        EXPECT_NEAR(last.endPoint.east, want[1], 1e-4);
        // The remainder folds the difference into -π to π, so bearings a full turn apart count as
        // equal: 6.2831853 against 0 gives about -1e-8, not 6.28.
        EXPECT_NEAR(std::remainder(ElementExitBearing(ElementChain().tail) - want[2], 2 * ImPi), 0, 1e-7);
    }
    TRoadDataSeams saved;
    std::vector<std::string> errors;
    std::vector<int> conditions;
};

TEST_F(RoadImportTest, ADataCollectorRoadEndsWhereItsRecordsLead)
{
    SetDCImportFileName("tests/data/tworoads.sdr");
    // The name must be one that the file holds: the same file with "Gamma" is refused in a later
    // test. The slash comes back as an underscore in the road's name.
    RoadImportState().name = "Zeta/Road";
    ASSERT_TRUE(ImportRoadHorizontal(TRoadImportKind::DataCollector)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(RoadModel().roadName, "Zeta_Road");
    // One more than the five pieces given to the oracle; the centre-line test has seven against
    // six in the same way.
    EXPECT_EQ(ElementChain().count, 6);
    const double k = 1.0 / 200;
    // A piece turns by its length times its mean curvature: 0.125 for each spiral and 0.5 for the
    // arc, 0.75 rad in all from the starting heading of π/2.
    ExpectEnd(Oracle(1000, 5000, ImPi / 2, {{100, 0, 0}, {50, 0, k}, {100, k, k}, {50, k, 0}, {150, 0, 0}}));
}

TEST_F(RoadImportTest, ACentreLineFileEndsWhereItsElementsLead)
{
    // The straight last, "<CALCUL>", takes its bearing from the spiral before it; the arc of 400
    // on 100 goes in as two; the spirals (A² 5000 on a radius of 100) are 50 long.
    suite_testing::TempDir dir;
    // PT gives east before north, so 5000,2000 is north 2000, east 5000 for the oracle. The
    // bearing of 30 is in degrees, π/6. The second CL leaves its length empty and must still come
    // out as long as the first.
    SetCentreLineFileName(dir.write("road.tdf", "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,0\r\n"
                                                "HORIZ\r\nRN,A/B:C\r\nN,MAIN\r\nPT,5000,2000,\r\nR.,100,30,\r\n"
                                                "CL,50,70.710678,\r\nCC,400,100,\r\nCL,,70.710678,\r\n"
                                                "R.,120,<CALCUL>,\r\n\r\n"));
    ASSERT_TRUE(ImportRoadHorizontal(TRoadImportKind::CentreLine))
        << (errors.empty() ? "" : errors[0]) << (conditions.empty() ? -1 : conditions[0]);
    EXPECT_EQ(RoadModel().roadName, "A_B_C");
    EXPECT_EQ(ElementChain().count, 7);
    // The spiral length is worked out from the parameter as the file rounds it, so the oracle gets
    // 49.9999998 or so and not a flat 50.
    const double k = 1.0 / 100, a = 70.710678 * 70.710678 / 100;
    // The two arc pieces turn 2 rad each and the spirals 0.25 each, 4.5 rad in all.
    ExpectEnd(Oracle(2000, 5000, ImPi / 6, {{100, 0, 0}, {a, 0, k}, {200, k, k}, {200, k, k}, {a, k, 0}, {120, 0, 0}}));
}

TEST_F(RoadImportTest, AFileThatDoesNotReadMakesNoRoad)
{
    suite_testing::TempDir dir;
    SetCentreLineFileName(dir.write("bad.tdf", "CLINE FILE V2\n"));
    EXPECT_FALSE(ImportRoadHorizontal(TRoadImportKind::CentreLine));
    // Nothing was written under this name, so this is the case of a file that cannot be opened.
    SetCentreLineFileName(dir.path() + "/missing.tdf");
    EXPECT_FALSE(ImportRoadHorizontal(TRoadImportKind::CentreLine));
    SetDCImportFileName("tests/data/tworoads.sdr");
    RoadImportState().name = "Gamma";
    EXPECT_FALSE(ImportRoadHorizontal(TRoadImportKind::DataCollector));
    EXPECT_FALSE(ImportRoadHorizontal(TRoadImportKind::None));
    // A chain that cannot be laid out: nothing fixes the bearing at its start point.
    SetCentreLineFileName(dir.write("two.tdf", "CLINE FILE V1.00\nMETRES\nDEGREES\nSTART CHAINAGE,0\nHORIZ\n"
                                               "PT,0,0,\nR.,<CALCUL>,<CALCUL>,\n"));
    EXPECT_FALSE(ImportRoadHorizontal(TRoadImportKind::CentreLine));
}

// The rows and template changes of the files as the road keeps them.
TEST_F(RoadImportTest, SuperelevationRowsAndTemplateChangesGoIntoTheRoad)
{
    // The tables are global and TearDown does not release them, so a test that stopped at a failed
    // ASSERT may have left its own behind.
    FreeRoadModelTables();
    ASSERT_TRUE(CreateRoadModelTables());
    // These limits cut the template changes further down, but not the superelevation rows: those
    // lie at 100 to 300, before the start, and all three are kept.
    RoadModel().masterStart = 1000;
    RoadModel().masterEnd = 1500;
    // Data collector rows in two runs: all of them, in file order.
    const std::vector<std::string> lines = {
        "00NMSDR33 V04-04                        11  1",
        "28KIR               ",
        "84KI0               0               0               0",
        "31KI0               500",
        "44KI100             3-2              3-2              0               0               2",
        "37KI300             10",
        "44KI200             34               3-4              0.5             0               1",
        "44KI300             3-2              3-2              0               0               2"};
    TDCHeader h;
    ASSERT_TRUE(ReadDCHeader(lines[0], false, h));
    TDCRoad road;
    ASSERT_TRUE(ReadDCRoad(lines, h, "R", false, road));
    // The 37KI row between the 44KI rows ends the first run, yet the last 44KI row still counts.
    ASSERT_EQ(road.supers.size(), 3u);
    ASSERT_TRUE(SupersIntoRoad(road.supers));
    EXPECT_EQ(RoadModel().superCount, 3);
    const TSuperTable table = LoadSuperTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(double(table[1].station), 200);
    // From the row "34", "3-4", "0.5", "0", "1": the leading 3 is a column of its own, which
    // leaves 4 for the left side, and the final 1 is the pivot.
    EXPECT_EQ(double(table[1].superLeft), 4);
    EXPECT_EQ(double(table[1].wideningLeft), 0.5);
    EXPECT_EQ(table[1].pivotCode, 1);
    EXPECT_EQ(table[1].type, 10);
    EXPECT_EQ(table[1].kind, 5);
    EXPECT_EQ(double(table[1].pivotValue), 0);
    const std::vector<TClineSuper> back = SupersFromRoad();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].station, 300);
    EXPECT_EQ(back[1].pivot, 1);
    // One row over the capacity is refused, and the count of the rows already there stays at 3.
    EXPECT_FALSE(SupersIntoRoad(std::vector<TClineSuper>(SuperRowCapacity + 1)));
    EXPECT_EQ(RoadModel().superCount, 3);

    // The first change applies from the road's start; a station after the end stops them.
    int text = -1;
    // With the road running from 1000 to 1500, 900 is moved up to 1000, 1250 stays, and 1600 ends
    // the list, so 1700 is not taken either. The call still succeeds; the number in text is what
    // tells that changes were dropped.
    ASSERT_TRUE(SectionsIntoRoad({{900, "T1", "T1"}, {1250, "T2", "T1"}, {1600, "T3", "T3"}, {1700, "T4", "T4"}}, text));
    EXPECT_EQ(text, 20437);
    const std::vector<int> list = AssignmentList(0);
    ASSERT_EQ(list.size(), 2u);
    TemplateChangeRecord r;
    PagedArrayGet(RoadModel().templateChanges, list[0], &r);
    EXPECT_EQ(double(r.station), 1000);
    EXPECT_EQ(AssignmentTemplate(r, -1), "T1");
    PagedArrayGet(RoadModel().templateChanges, list[1], &r);
    EXPECT_EQ(double(r.station), 1250);
    // Side -1 gives the first name of the change and side 1 the second.
    EXPECT_EQ(AssignmentTemplate(r, -1), "T2");
    EXPECT_EQ(AssignmentTemplate(r, 1), "T1");
    FreeRoadModelTables();
}

// The profile of a file's VIPs: grades, curve ends, K values and the heights along each curve
// against numpy (a parabola of unequal tangents as two parabolas meeting below the VIP; a circle
// tangent to both grade lines).
TEST_F(RoadImportTest, TheProfileOfAFilesVIPsFollowsItsCurves)
{
    FreeRoadModelTables();
    ASSERT_TRUE(CreateRoadModelTables());
    RoadModel().masterStart = 0;
    RoadModel().masterEnd = 2000;
    std::vector<TClineVIP> vips(6);
    // The grades between these points are 0.03, -0.03, 0.03, -0.02 and 0.01, so crests and sags
    // alternate.
    const double at[6][2] = {{0, 100}, {200, 106}, {500, 97}, {800, 106}, {1100, 100}, {1400, 103}};
    for (int n = 0; n < 6; ++n) {
        vips[n].station = at[n][0];
        vips[n].elevation = at[n][1];
    }
    vips[1].curveType = 0, vips[1].lengthIn = vips[1].lengthOut = 60;   // crest, symmetric
    // By the script's formula the curve passes 50 · 90 · 0.06 / (2 · 140), about 0.964, above the
    // VIP, at 97.964.
    vips[2].curveType = 1, vips[2].lengthIn = 50, vips[2].lengthOut = 90;  // sag, unequal
    // The tangent length is 4000 · tan(half the change of angle), about 100, so the circle spans
    // roughly 700 to 900 and clears its neighbours, which end at 590 and begin at 1060.
    vips[3].curveType = 2, vips[3].radius = 4000;                          // crest, circle
    vips[4].curveType = 0, vips[4].lengthIn = vips[4].lengthOut = 40;   // sag
    // This list hides the fixture's member of the same name; VIPsIntoRoad is handed it directly,
    // each condition with its value.
    std::vector<std::pair<int, double>> conditions;
    ASSERT_TRUE(VIPsIntoRoad(vips, conditions));
    EXPECT_TRUE(conditions.empty());
    std::vector<VertIPRecord> road;
    // The VIPs form a linked list by record number, with 0 as its end. The break on size keeps a
    // list that loops from running on, and the size check after it then fails.
    for (int n = RoadModel().verticalChains[0].first; n != 0;) {
        VertIPRecord v{};
        PagedArrayGet(RoadModel().alignmentTable, n, &v);
        road.push_back(v);
        n = VIPGet<std::int16_t>(v, vipfield::Next);
        if (road.size() > 10) break;
    }
    ASSERT_EQ(road.size(), 6u);

    std::ostringstream script;
    script.precision(17);
    script << "import numpy as np\n"
              "s = np.array([0, 200, 500, 800, 1100, 1400.]); z = np.array([100, 106, 97, 106, 100, 103.])\n"
              "g = np.diff(z) / np.diff(s)\n"
              "def parabola(k, l1, l2, x):\n"
              "    g1, g2 = g[k - 1], g[k]\n"
              "    e = l1 * l2 * (g2 - g1) / (2 * (l1 + l2))\n"
              "    b, t = s[k] - l1, s[k] + l2\n"
              "    zb, zt = z[k] - g1 * l1, z[k] + g2 * l2\n"
              "    return np.where(x <= s[k], zb + g1 * (x - b) + e * ((x - b) / l1) ** 2,\n"
              "                    zt - g2 * (t - x) + e * ((t - x) / l2) ** 2), b, t\n"
              "def circle(k, r, x):\n"
              "    a1, a2 = np.arctan(g[k - 1]), np.arctan(g[k])\n"
              "    t = r * np.tan(abs(a2 - a1) / 2)\n"
              "    p1 = np.array([s[k], z[k]]) - t * np.array([np.cos(a1), np.sin(a1)])\n"
              "    n1 = np.array([-np.sin(a1), np.cos(a1)]) * (1 if a2 > a1 else -1)\n"
              "    c = p1 + r * n1\n"
              "    p2 = np.array([s[k], z[k]]) + t * np.array([np.cos(a2), np.sin(a2)])\n"
              "    h = np.sqrt(r * r - (x - c[0]) ** 2)\n"
              "    return (c[1] - h) if a2 > a1 else (c[1] + h), p1[0], p2[0]\n"
              "print(' '.join('%.12f' % v for v in g))\n"
              "for k, f in [(1, lambda x: parabola(1, 60, 60, x)), (2, lambda x: parabola(2, 50, 90, x)),\n"
              "             (3, lambda x: circle(3, 4000, x)), (4, lambda x: parabola(4, 40, 40, x))]:\n"
              "    _, b, t = f(np.array([s[k]]))\n"
              "    xs = np.linspace(b, t, 9)\n"
              "    print('%.12f %.12f' % (b, t), ' '.join('%.12f %.12f' % (x, y) for x, y in zip(xs, f(xs)[0])))\n";
    suite_testing::TempDir dir;
    std::istringstream oracle(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("profile.py", script.str())));
    // The output must be read in the order the script prints it: five grades first, then for each
    // curve its two ends and nine pairs of station and height. Each grade is stored twice, leaving
    // one VIP and entering the next.
    for (int n = 0; n < 5; ++n) {
        double grade = 0;
        ASSERT_TRUE(oracle >> grade) << "numpy gave no answer";
        EXPECT_NEAR(road[n].gradeOut, grade, 1e-12) << n;
        EXPECT_NEAR(road[n + 1].gradeIn, grade, 1e-12) << n;
    }
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("VIP " + std::to_string(k));
        double bvc = 0, evc = 0;
        ASSERT_TRUE(oracle >> bvc >> evc);
        EXPECT_NEAR(road[k].bvcChainage, bvc, 1e-6);
        EXPECT_NEAR(road[k].evcChainage, evc, 1e-6);
        // The samples include both ends of the curve; for VIP 2 they run from 450 to 590 in steps
        // of 17.5.
        for (int i = 0; i < 9; ++i) {
            double x = 0, z = 0;
            ASSERT_TRUE(oracle >> x >> z);
            EXPECT_NEAR(static_cast<double>(VIPLevelAt(road[k], x)), z, 1e-6) << x;
        }
    }
    // K: the curve's length per percent of grade change.
    EXPECT_NEAR(VIPGet<double>(road[1], vipfield::KFactor), 120 / (std::fabs(road[1].gradeOut - road[1].gradeIn) * 100), 1e-9);
    // Type 3 is a VIP without a curve, which the first and last must be, having a grade on one
    // side only.
    EXPECT_EQ(road[0].curveType, 3);
    EXPECT_EQ(road[5].curveType, 3);
    FreeRoadModelTables();
}

TEST_F(RoadImportTest, ACircularCurveTooLongForItsPlaceIsLeftOut)
{
    FreeRoadModelTables();
    ASSERT_TRUE(CreateRoadModelTables());
    RoadModel().masterEnd = 1000;
    std::vector<TClineVIP> vips(3);
    vips[0].station = 0, vips[0].elevation = 10;
    // The grades are 0.05 and -0.05, so a radius of 5000 needs tangents of 250, while the
    // neighbouring VIPs are only 100 away.
    vips[1].station = 100, vips[1].elevation = 15, vips[1].curveType = 2, vips[1].radius = 5000;
    vips[2].station = 200, vips[2].elevation = 10;
    TClineVIP repeated = vips[2];
    repeated.station += 0.0005;  // refused: within 0.001 of the VIP before
    vips.push_back(repeated);
    std::vector<std::pair<int, double>> conditions;
    ASSERT_TRUE(VIPsIntoRoad(vips, conditions));
    // Four VIPs went in. The repeated one is dropped and the one with the impossible curve stays
    // as a plain VIP.
    EXPECT_EQ(RoadModel().verticalChains[0].count, 3);
    ASSERT_EQ(conditions.size(), 1u);
    // Either number is accepted, so the test does not settle which side of the VIP is reported as
    // too short.
    EXPECT_TRUE(conditions[0].first == 2599 || conditions[0].first == 2600) << conditions[0].first;
    VertIPRecord v{};
    // The lambda fetches the first record of the chain, whose Next is the number of the middle
    // VIP.
    PagedArrayGet(RoadModel().alignmentTable, VIPGet<std::int16_t>([&] {
                      VertIPRecord f{};
                      PagedArrayGet(RoadModel().alignmentTable, RoadModel().verticalChains[0].first, &f);
                      return f;
                  }(), vipfield::Next), &v);
    EXPECT_EQ(v.curveType, 3);
    EXPECT_DOUBLE_EQ(v.level, 15);  // back at its own elevation
    FreeRoadModelTables();
}

}  // namespace
