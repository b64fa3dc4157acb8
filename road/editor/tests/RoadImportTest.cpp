// The horizontal reading of an imported road: the elements of a centre-line file and of a data
// collector road put into the element chain and solved, their end point and bearing against the
// oracle's integration of the elements' curvature (tests/tools/elements.py).
#include "road/editor/RoadImport.h"

#include "road/editor/HorizontalElements.h"
#include "road/editor/NewRoad.h"
#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"

#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double ImPi = 3.14159265358979323846;

class RoadImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetElementChain();
        ElementHooks() = TElementHooks{};
        SettingsA().spiralType = 0;
        saved = RoadDataSeams();
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
        RoadImportFiles() = TRoadImportFiles{};
        RoadImportState() = TRoadImportState{};
    }
    void TearDown() override
    {
        ResetElementChain();
        RoadDataSeams() = saved;
        RoadImportFiles() = TRoadImportFiles{};
        RoadImportState() = TRoadImportState{};
    }
    // The end north, east and heading of a chain from (n, e, heading) through pieces of
    // (length, curvature at start, curvature at end).
    static std::vector<double> Oracle(double n, double e, double heading, const std::vector<std::vector<double>>& pieces)
    {
        std::ostringstream line;
        line.precision(17);
        line << n << " " << e << " " << heading << " " << pieces.size();
        for (const auto& p : pieces) line << " " << p[0] << " " << p[1] << " " << p[2];
        suite_testing::TempDir dir;
        std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 tests/tools/elements.py < '" +
                                                            dir.write("chain.txt", line.str() + "\n") + "'"));
        std::vector<double> v;
        for (std::string x; out >> x;) v.push_back(std::stod(x));  // "nan" for no centre
        return v.size() >= 5 ? std::vector<double>(v.end() - 5, v.end() - 2) : std::vector<double>{};
    }
    static void ExpectEnd(const std::vector<double>& want)
    {
        ASSERT_EQ(want.size(), 3u) << "the oracle gave no answer";
        ElementRecord last;
        ReadElement(ElementChain().tail, last);
        EXPECT_NEAR(last.endPoint.north, want[0], 1e-4);
        EXPECT_NEAR(last.endPoint.east, want[1], 1e-4);
        EXPECT_NEAR(std::remainder(ElementExitBearing(ElementChain().tail) - want[2], 2 * ImPi), 0, 1e-7);
    }
    TRoadDataSeams saved;
    std::vector<std::string> errors;
    std::vector<int> conditions;
};

TEST_F(RoadImportTest, ADataCollectorRoadEndsWhereItsRecordsLead)
{
    SetDCImportFileName("tests/data/tworoads.sdr");
    RoadImportState().name = "Zeta/Road";
    ASSERT_TRUE(ImportRoadHorizontal(TRoadImportKind::DataCollector)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(RoadModel().roadName, "Zeta_Road");
    EXPECT_EQ(ElementChain().count, 6);
    const double k = 1.0 / 200;
    ExpectEnd(Oracle(1000, 5000, ImPi / 2, {{100, 0, 0}, {50, 0, k}, {100, k, k}, {50, k, 0}, {150, 0, 0}}));
}

TEST_F(RoadImportTest, ACentreLineFileEndsWhereItsElementsLead)
{
    // The straight last, "<CALCUL>", takes its bearing from the spiral before it; the arc of 400
    // on 100 goes in as two; the spirals (A² 5000 on a radius of 100) are 50 long.
    suite_testing::TempDir dir;
    SetCentreLineFileName(dir.write("road.tdf", "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,0\r\n"
                                                "HORIZ\r\nRN,A/B:C\r\nN,MAIN\r\nPT,5000,2000,\r\nR.,100,30,\r\n"
                                                "CL,50,70.710678,\r\nCC,400,100,\r\nCL,,70.710678,\r\n"
                                                "R.,120,<CALCUL>,\r\n\r\n"));
    ASSERT_TRUE(ImportRoadHorizontal(TRoadImportKind::CentreLine))
        << (errors.empty() ? "" : errors[0]) << (conditions.empty() ? -1 : conditions[0]);
    EXPECT_EQ(RoadModel().roadName, "A_B_C");
    EXPECT_EQ(ElementChain().count, 7);
    const double k = 1.0 / 100, a = 70.710678 * 70.710678 / 100;
    ExpectEnd(Oracle(2000, 5000, ImPi / 6, {{100, 0, 0}, {a, 0, k}, {200, k, k}, {200, k, k}, {a, k, 0}, {120, 0, 0}}));
}

TEST_F(RoadImportTest, AFileThatDoesNotReadMakesNoRoad)
{
    suite_testing::TempDir dir;
    SetCentreLineFileName(dir.write("bad.tdf", "CLINE FILE V2\n"));
    EXPECT_FALSE(ImportRoadHorizontal(TRoadImportKind::CentreLine));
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
    FreeRoadModelTables();
    ASSERT_TRUE(CreateRoadModelTables());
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
    ASSERT_EQ(road.supers.size(), 3u);
    ASSERT_TRUE(SupersIntoRoad(road.supers));
    EXPECT_EQ(RoadModel().superCount, 3);
    const TSuperTable table = LoadSuperTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(double(table[1].station), 200);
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
    EXPECT_FALSE(SupersIntoRoad(std::vector<TClineSuper>(SuperRowCapacity + 1)));
    EXPECT_EQ(RoadModel().superCount, 3);

    // The first change applies from the road's start; a station after the end stops them.
    int text = -1;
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
    EXPECT_EQ(AssignmentTemplate(r, -1), "T2");
    EXPECT_EQ(AssignmentTemplate(r, 1), "T1");
    FreeRoadModelTables();
}

}  // namespace
