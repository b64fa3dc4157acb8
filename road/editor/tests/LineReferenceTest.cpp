// A line's height from its reference as the road model gives it: its own carried heights (between
// the IPs that carry one, along the line), and a line following that one at a wider offset with
// the crossfall of its superelevation.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/DesignHeights.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/LineReference.h"
#include "road/editor/Superelevation.h"
#include "road/roaddata/RoadAlignment.h"

#include <cmath>
#include <vector>

namespace {

class LineReference : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        TransferHooks() = TTransferHooks{};
        InstallSuperelevationServices();
        EditorLineReferenceAt = LineReferenceAt;
        // The master runs east from the origin for 300 m; line 3 10 m south of it with carried
        // heights 50, 60, none and 80 at every 100 m; line 4 20 m south, following line 3 with its
        // superelevation; line 5 the same without.
        String(0, -99, {{0, 0}, {0, 300}});
        const std::vector<int> carried = String(3, -3, {{-10, 0}, {-10, 100}, {-10, 200}, {-10, 300}});
        const double values[] = {50, 60, RoadNull, 80};
        for (std::size_t i = 0; i < carried.size(); ++i) {
            HorizIPRecord r{};
            PagedArrayGet(RoadModel().alignmentTable, carried[i], &r);
            HIPSet<double>(r, hipfield::CarriedValue, values[i]);
            PagedArrayPut(RoadModel().alignmentTable, carried[i], &r);
        }
        String(4, 3, {{-20, 0}, {-20, 300}});
        StringEntry(4).byte33 = 1;
        String(5, 3, {{-20, 0}, {-20, 300}});
        TSuperTable rows(2, EmptySuperRow(0));
        rows[0].station = 0, rows[1].station = 300;
        for (SuperelevationRecord& r : rows) r.superLeft = r.superRight = -2;
        ASSERT_TRUE(StoreSuperTable(rows));
    }
    void TearDown() override
    {
        EditorLineReferenceAt = nullptr;
        EditorProjectTest::TearDown();
    }
    std::vector<int> String(int slot, int code, const std::vector<TPlanePoint>& points)
    {
        InitStringRecord(slot);
        StringEntry(slot).used = 1;
        StringEntry(slot).verticalRef = static_cast<std::int16_t>(code);
        std::vector<int> ids;
        int prev = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            HorizIPRecord r{};
            r.north = points[i].north;
            r.east = points[i].east;
            r.entryOuterRadius = r.exitOuterRadius = RoadNull;
            r.curveType = 3;
            r.radius = 1;
            r.sequence = static_cast<std::int16_t>(i);
            const int n = AllocAlignmentRecord();
            InsertIPAfter(slot, n, prev, r);
            ids.push_back(n);
            prev = n;
        }
        RecomputeRoadIPs(slot);
        return ids;
    }
};

}  // namespace

TEST_F(LineReference, CarriedHeightsAreInterpolatedAlongTheLineBetweenTheIPsThatCarryOne)
{
    TLineReference ref;
    ASSERT_TRUE(LineReferenceAt(3, 50, ref));
    EXPECT_TRUE(ref.inUse);
    EXPECT_EQ(ref.code, -3);
    EXPECT_NEAR(std::fabs(ref.offset), 10, 1e-9);
    EXPECT_TRUE(IsRoadNull(ref.sideValueLeft));
    EXPECT_TRUE(IsRoadNull(ref.sideValueRight));
    // The IP without a value is passed over.
    const struct {
        double station, height;
    } cases[] = {{0, 50}, {50, 55}, {100, 60}, {150, 65}, {250, 75}, {300, 80}};
    for (const auto& c : cases) {
        double h = RoadNull;
        DesignHeightAtStation(3, c.station, h);
        EXPECT_NEAR(h, c.height, 1e-9) << c.station;
    }
    // The master itself at offset 0 along its length.
    ASSERT_TRUE(LineReferenceAt(0, 150, ref));
    EXPECT_EQ(ref.offset, 0);
    EXPECT_FALSE(LineReferenceAt(0, 300.01, ref));
    // Nothing for a free slot or beyond the master.
    EXPECT_FALSE(LineReferenceAt(7, 50, ref));
    double h = 0;
    DesignHeightAtStation(3, 400, h);
    EXPECT_TRUE(IsRoadNull(h));
    // A road without a route places nothing, and its chain is not walked.
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    RoadModel().ipChains[0].count = 1;
    EXPECT_FALSE(LineReferenceAt(3, 50, ref));
    EXPECT_TRUE(IsRoadNull(CarriedHeightAt(3, 50)));
    EXPECT_TRUE(conditions.empty());
    RoadDataSeams().RoadCondition = nullptr;
}

TEST_F(LineReference, AFollowingLineTakesItsCrossfallAcrossTheOffsetBetween)
{
    TLineReference ref;
    ASSERT_TRUE(LineReferenceAt(4, 150, ref));
    EXPECT_EQ(ref.code, 3);
    EXPECT_NEAR(std::fabs(ref.offset), 20, 1e-9);
    EXPECT_NEAR(ref.sideValueLeft, -2, 1e-12);
    EXPECT_NEAR(ref.sideValueRight, -2, 1e-12);
    // 10 m beyond line 3 at -2 %.
    double h = RoadNull;
    DesignHeightAtStation(4, 150, h);
    EXPECT_NEAR(h, 65 - 0.2, 1e-9);
    DesignHeightAtStation(4, 50, h);
    EXPECT_NEAR(h, 55 - 0.2, 1e-9);
    // Without superelevation the grade would come from the line's record values, which no record
    // of the road keeps: no height.
    DesignHeightAtStation(5, 150, h);
    EXPECT_TRUE(IsRoadNull(h));
}
