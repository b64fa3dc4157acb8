// The superelevation diagram's working data: the run-off around the current curve that the
// diagram zooms to, the defaults file, and the range checks of the widening and offset columns.
#include "road/roaddata/SuperWorkspace.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using road_geometry_test::IPAt;
using road_geometry_test::RoadAlignmentTest;

SuperelevationRecord Row(int kind, double station, double left, double right)
{
    SuperelevationRecord r = InitSuperRecord();
    r.type = static_cast<std::uint8_t>(kind);
    r.station = station;
    r.superLeft = left;
    r.superRight = right;
    return r;
}

// A curve to the left whose arc runs from 100 to 200, high side right, with the run-off either
// side and a further curve from 400.
std::vector<SuperelevationRecord> CurveRecords()
{
    return {Row(10, -100, -2, -2), Row(0, -50, -2, -2), Row(0, 0, -2, -2),   Row(10, 40, -2, 1),
            Row(4, 60, -2, 0),     Row(5, 80, -2, 2),   Row(6, 100, -6, 6),  Row(7, 200, -6, 6),
            Row(8, 220, -2, 2),    Row(10, 240, -2, 0), Row(4, 260, -2, -2), Row(2, 400, -2, -2),
            Row(10, 500, -2, -2),  Row(10, 600, -3, -3), Row(10, 700, -8, -8)};
}

class SuperWorkspaceTest : public RoadAlignmentTest {
protected:
    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        LoadLanguageLibrary("vesqor");
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    std::vector<std::string> errors;
};

TEST_F(SuperWorkspaceTest, ANewRecordHoldsNoValues)
{
    const SuperelevationRecord r = InitSuperRecord();
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(r.type, 10);
    EXPECT_EQ(double{r.superLeft}, RoadNull);
    EXPECT_EQ(double{r.superRight}, RoadNull);
    EXPECT_EQ(double{r.station}, RoadNull);
    EXPECT_EQ(double{r.wideningLeft}, 0);
    EXPECT_EQ(double{r.wideningRight}, 0);
    const std::uint8_t* pivot = reinterpret_cast<const std::uint8_t*>(&r) + 42;
    EXPECT_EQ(std::vector<std::uint8_t>(pivot, pivot + 13), std::vector<std::uint8_t>(13, 0));
}

TEST_F(SuperWorkspaceTest, TheRunOffEndsWhereTheHighSideRisesAgainOrAnotherCurveBegins)
{
    const std::vector<SuperelevationRecord> records = CurveRecords();
    // Backward from the arc start: the kind 10 record at 40 rises on the high side (1 above 0).
    EXPECT_EQ(SuperRangeBackward(records, 100), 5);
    // Forward from the arc end: the kind 2 record at 400 ends it, excluded.
    EXPECT_EQ(SuperRangeForward(records, 200), 11);
    // A station 0.5 past a record still starts there; none at or after the station: the count.
    EXPECT_EQ(SuperRangeForward(records, 200.5), 11);
    EXPECT_EQ(SuperRangeForward(records, 800), 15);

    struct Case {
        const char* what;
        std::vector<SuperelevationRecord> records;
        int last;
    } cases[] = {
        {"kind 9 ends it, included", {Row(6, 200, 2, -4), Row(4, 210, 1, -3), Row(9, 220, 0, 0), Row(4, 230, 0, 0)}, 3},
        {"a negative high side that stays within 0.01",
         {Row(6, 200, 2, -4), Row(10, 210, -1, 0), Row(10, 220, -1.005, 3), Row(4, 230, 0, 0)},
         2},
        {"a kind 10 record without a value is included",
         {Row(6, 200, 2, -4), Row(10, 210, RoadNull, 5), Row(1, 220, 0, 0)},
         2},
    };
    for (const Case& c : cases) EXPECT_EQ(SuperRangeForward(c.records, 200), c.last) << c.what;
}

TEST_F(SuperWorkspaceTest, WalkingBackOnlyAMissingLeftValueLetsAKindTenRecordIn)
{
    // The arc starts at 100 (record 4, high side right at 6); the walk goes back from record 3.
    struct Case {
        const char* what;
        SuperelevationRecord before;
        int first;
    } cases[] = {
        {"no left value: included", Row(10, 50, RoadNull, 9), 2},
        {"left set, the high side missing: ends there", Row(10, 50, -2, RoadNull), 4},
        {"both set, the high side falling: included", Row(10, 50, -2, 3), 2},
        {"both set, the high side rising: ends there", Row(10, 50, -2, 7), 4},
    };
    for (const Case& c : cases) {
        const std::vector<SuperelevationRecord> records = {Row(7, 0, -2, -2), Row(4, 20, -2, 0), c.before,
                                                           Row(6, 100, -6, 6)};
        EXPECT_EQ(SuperRangeBackward(records, 100), c.first) << c.what;
    }
}

TEST_F(SuperWorkspaceTest, TheDiagramWindowSpansTheRunOffAndTwoRecordsEitherSide)
{
    TSuperWindow w;
    ASSERT_TRUE(SuperZoomWindow(CurveRecords(), 100, 200, 4, w));
    // Records 3 to 13.
    EXPECT_DOUBLE_EQ(w.stationMin, 0);
    EXPECT_DOUBLE_EQ(w.stationMax, 500);
    EXPECT_DOUBLE_EQ(w.valueMin, -9);
    EXPECT_DOUBLE_EQ(w.valueMax, 9);
    // An alignment of two IPs shows every record.
    ASSERT_TRUE(SuperZoomWindow(CurveRecords(), 100, 200, 2, w));
    EXPECT_DOUBLE_EQ(w.stationMin, -100);
    EXPECT_DOUBLE_EQ(w.stationMax, 700);
    EXPECT_DOUBLE_EQ(w.valueMin, -12);
    // Eight records or fewer start at the first.
    const std::vector<SuperelevationRecord> all = CurveRecords();
    const std::vector<SuperelevationRecord> few(all.begin() + 4, all.begin() + 12);
    ASSERT_TRUE(SuperZoomWindow(few, 100, 200, 4, w));
    EXPECT_DOUBLE_EQ(w.stationMin, 60);
    // Nothing to span.
    EXPECT_FALSE(SuperZoomWindow({}, 100, 200, 4, w));
    EXPECT_FALSE(SuperZoomWindow({Row(6, 100, -6, 6)}, 100, 200, 4, w));
}

TEST_F(SuperWorkspaceTest, TheNearestCurveIsSoughtAmongTheInnerIPs)
{
    const std::vector<int> ips =
        BuildMaster({IPAt(0, 0), IPAt(0, 100), IPAt(100, 100), IPAt(100, 200), IPAt(200, 200)}, 0);
    RoadModel().ipChains[0].current = static_cast<std::int16_t>(ips[1]);
    int ip = 0;
    EXPECT_TRUE(NearestCurveIP(ip, 290));
    EXPECT_EQ(ip, ips[3]);
    // The last IP lies nearest to 400, but it carries no curve.
    EXPECT_TRUE(NearestCurveIP(ip, 400));
    EXPECT_EQ(ip, ips[3]);
    // Nothing nearer than the current IP itself.
    EXPECT_FALSE(NearestCurveIP(ip, 110));
    RoadModel().ipChains[0].current = 0;
    EXPECT_FALSE(NearestCurveIP(ip, 290));
}

TEST_F(SuperWorkspaceTest, TheDefaultsFileGivesItsTwoValuesOrItsMessage)
{
    suite_testing::TempDir dir;
    double first = 0, second = 0;
    EXPECT_FALSE(ReadSuperedDefaults(dir.path(), first, second));
    EXPECT_TRUE(errors.empty());

    auto record = [](int version, double a, double b) {
        std::string bytes(17, '\0');
        bytes[0] = static_cast<char>(version);
        std::memcpy(&bytes[1], &a, 8);
        std::memcpy(&bytes[9], &b, 8);
        return bytes;
    };
    dir.write("supered.dat", record(2, 4.5, 7.25) + record(2, 1, 1));
    ASSERT_TRUE(ReadSuperedDefaults(dir.path(), first, second));
    EXPECT_DOUBLE_EQ(second, 4.5);
    EXPECT_DOUBLE_EQ(first, 7.25);
    EXPECT_TRUE(errors.empty());

    for (const std::string& bad : {record(3, 4.5, 7.25), record(2, 4.5, 7.25).substr(0, 12), std::string()}) {
        errors.clear();
        first = second = -1;
        dir.write("supered.dat", bad);
        EXPECT_FALSE(ReadSuperedDefaults(dir.path(), first, second));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], LoadLangString(9631));
        EXPECT_EQ(first, -1);
    }
}

TEST_F(SuperWorkspaceTest, WideningsAndOffsetsOutsideTheirRangesAreRefusedWithTheirMessage)
{
    struct Case {
        bool skip;
        int column;
        double value;
        bool valid;
    } cases[] = {
        {false, 3, 0, true},     {false, 3, 20, true},     {false, 4, 20.01, false}, {false, 3, -0.01, false},
        {true, 4, -5, true},     {false, 4, RoadNull, true}, {false, 6, -300, true}, {false, 6, 300.5, false},
        {false, 6, RoadNull, true}, {false, 5, 1e6, true},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_EQ(CheckSuperValue(c.skip, c.column, c.value), c.valid) << c.column << " " << c.value;
        EXPECT_EQ(errors.size(), c.valid ? 0u : 1u);
    }
    CheckWidening(25);
    EXPECT_EQ(errors.back(), "The value must lie between 0 and 20.000 m.");
    // In feet the largest widening is 60 feet.
    UseDistanceUnits(0);
    EXPECT_NEAR(MaxWidening(), 60 * static_cast<double>(GetFootFactor()), 1e-12);
    EXPECT_TRUE(CheckWidening(18.2));
    EXPECT_FALSE(CheckWidening(18.3));
}

TEST_F(SuperWorkspaceTest, PercentsOutsideAHundredAreNamed)
{
    EXPECT_EQ(FormatSuperPercent(-2.04), "-2.0%");
    EXPECT_EQ(FormatSuperPercent(100), "100.0%");
    EXPECT_EQ(FormatSuperPercent(100.5), LoadLangString(6359));
    EXPECT_EQ(FormatSuperPercent(-101), LoadLangString(6359));
}

}  // namespace
