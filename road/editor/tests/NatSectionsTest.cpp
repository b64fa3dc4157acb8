// Natural section stations: intervals of the template ranges with the key stations between them.
#include "road/editor/NatSections.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NatSectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NatSectionState() = TNatSectionState{};
        TSectionRange r;
        r.start = 0;
        r.end = 200;
        r.leftWidth = 30;
        r.rightWidth = 25;
        r.interval[0] = 10;
        r.interval[1] = 20;
        NatSectionState().ranges = {r};
        NatSectionState().roadEnd = 200;
    }
    void TearDown() override { NatSectionState() = TNatSectionState{}; }
};

TEST_F(NatSectionsTest, RegularStations)
{
    struct Case {
        double c;
        int kind;
        double next;
        int isKey;
    };
    const Case cases[] = {
        {40, 0, 60, 0}, {40.0004, 0, 60, 0}, {-15, 0, 0, 0}, {59.9995, 0, 79.9995, 0},
        {40, 3, 50, 0}, {190, 0, 200, 0},    {-45, 0, 0, 1}, {59.9995, 3, 69.9995, 0},
    };
    for (const Case& k : cases) {
        double next = 0;
        int isKey = -1;
        NextSectionStation(k.kind, next, isKey, k.c);
        EXPECT_NEAR(next, k.next, 1e-9) << k.c;
        EXPECT_EQ(isKey, k.isKey) << k.c;
    }
    double left = 0, right = 0;
    SampleWidthsAtStation(left, right, 100);
    EXPECT_EQ(left, -30);
    EXPECT_EQ(right, 25);
    // A range without widths (a region a template assignment made) samples the default width
    // either side, not a section of no width; a width it holds is kept.
    double width = 0, interval = 0;
    DefaultRangeValues(width, interval);
    ASSERT_GT(width, 0);
    struct Widths {
        double left, right, wantLeft, wantRight;
    };
    const Widths widths[] = {{0, 0, -width, width}, {-0.0, 12, -width, 12}, {1e308, 0, -width, width}, {7, -3, -7, width}};
    for (const Widths& w : widths) {
        NatSectionState().ranges[0].leftWidth = w.left;
        NatSectionState().ranges[0].rightWidth = w.right;
        SampleWidthsAtStation(left, right, 100);
        EXPECT_EQ(left, w.wantLeft) << w.left;
        EXPECT_EQ(right, w.wantRight) << w.right;
    }
}

TEST_F(NatSectionsTest, KeyStationsComeBetweenTheIntervals)
{
    ASSERT_TRUE(CreateRoadModelTables());
    // One VIP with a curve from 30 to 52.3 and one without at 120.
    VertIPRecord a{}, b{};
    a.curveType = 0;
    a.bvcChainage = 30;
    a.evcChainage = 52.3;
    b.curveType = 3;
    b.chainage = 120;
    VIPSet<std::int16_t>(a, vipfield::Next, 2);
    TableRecordPut(RoadModel().alignmentTable, 1, &a);
    TableRecordPut(RoadModel().alignmentTable, 2, &b);
    RoadModel().verticalChains[0] = TAlignmentEntry{0, 0, 0, 2, 1, 2};
    // The VIP at 120 falls on an interval station and is taken as that.
    // A superelevation station half a millimetre from the curve's start is the same key.
    BuildKeyStations({30.0005, 150}, {75});
    RoadModel().verticalChains[0] = TAlignmentEntry{};
    FreeRoadModelTables();

    const std::vector<TKeyStation>& keys = NatSectionState().keys;
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].station, 30);
    EXPECT_EQ(keys[0].kind, 4);

    std::vector<std::pair<double, int>> walk;
    double c = 0;
    for (int guard = 0; guard < 50 && c < 200 - 0.001; ++guard) {
        double next = 0;
        int isKey = 0;
        NextSectionStation(0, next, isKey, c);
        walk.emplace_back(next, isKey);
        c = next;
    }
    const std::vector<std::pair<double, int>> expected = {
        {20, 0}, {30, 4}, {40, 0}, {52.3, 4}, {60, 0}, {75, 1}, {80, 0}, {100, 0}, {120, 0},
        {140, 0}, {150, 5}, {160, 0}, {180, 0}, {200, 0},
    };
    ASSERT_EQ(walk.size(), expected.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_NEAR(walk[i].first, expected[i].first, 1e-9) << i;
        EXPECT_EQ(walk[i].second, expected[i].second) << i << " at " << walk[i].first;
    }
}

}  // namespace
