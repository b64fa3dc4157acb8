// An alignment built from a range of named plan points through the program's entries: the points
// of the range in its order with their heights, an IP at each and a vertical IP at each height.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/PointNames.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/RoadPoints.h"
#include "road/roaddata/RoadAlignment.h"

namespace {

// Runs the build through the program's own adapters and plan model, with real named points in
// place of supplied ones.
class AlignmentFromPoints : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        StringEntry(0).used = 1;
        ResetAlignmentBuild();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        // Must follow the resets above, which would otherwise wipe the hooks it installs,
        // PointsOfRange among them.
        InstallHorizontalAdapters();
        ASSERT_NE(PlanPointNameSource(), nullptr);
    }
    void TearDown() override
    {
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        EditorProjectTest::TearDown();
    }
    // Adds a point to the plan and names it. The height is set afterwards by reading the record,
    // changing its third coordinate and putting the record back, as the point is created from
    // north and east alone.
    std::int32_t Point(const std::string& name, double north, double east, double height)
    {
        TLayerManager& layers = *ProgramModels().Plan->FLayerManager;
        // The layer is made by the first point and reused by the later ones; an index of 0 or less
        // counts as not found.
        if (layers.IndexOfLayer("Survey") <= 0) layers.AddLayer("Survey");
        const std::int32_t id = AddPlanLayerPoint({north, east}, "Survey", 0);
        EXPECT_GT(id, 0);
        TPointRecord p;
        ProgramModels().Plan->FEntityManager->GetPointRecord(id, p);
        p.Coords[2] = height;
        ProgramModels().Plan->FEntityManager->PutPointRecord(id, p);
        PlanPointNameSource()->SetPointName(id, name);
        return id;
    }
};

}  // namespace

TEST_F(AlignmentFromPoints, ARangeOfNamedPointsGivesIPsAndVerticalIPs)
{
    Point("P1", 0, 0, 100);
    // P3 is added before P2, so a range returned in order of creation would fail the checks below.
    // Q has a name outside the range and must be left out.
    Point("P3", 600, 300, 106);
    Point("P2", 400, 0, 102);
    Point("Q", 50, 50, 1);
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    ASSERT_TRUE(h.PointsOfRange);
    std::vector<TRangePoint> points;
    ASSERT_TRUE(h.PointsOfRange("P1-P3", points));
    ASSERT_EQ(points.size(), 3u);
    // North 400 is P2's, which shows it has come between P1 and P3.
    EXPECT_EQ(points[1].at.north, 400.0);
    EXPECT_EQ(points[2].height, 106.0);
    // A range without its end, or made of blanks, is refused.
    EXPECT_FALSE(h.PointsOfRange("P1-", points));
    EXPECT_FALSE(h.PointsOfRange("  ", points));

    ResetElementTransfer();
    BuildAlignmentFromLines(0, "P1-P3");
    const TRoadModel& m = RoadModel();
    ASSERT_EQ(m.ipChains[0].count, 3);
    std::vector<std::pair<double, double>> ips;
    // The limit of 10 ends the walk even if the chain were linked in a loop.
    for (int n = m.ipChains[0].first; n != 0 && ips.size() < 10;) {
        HorizIPRecord r{};
        ReadIPRecord(m.alignmentTable, n, r);
        const double north = r.north, east = r.east;
        ips.emplace_back(north, east);
        n = r.next;
    }
    // Compared exactly, without a tolerance: the coordinates must reach the IP records unchanged
    // and in range order.
    EXPECT_EQ(ips, (std::vector<std::pair<double, double>>{{0, 0}, {400, 0}, {600, 300}}));
    EXPECT_EQ(m.verticalChains[0].count, 3) << "a vertical IP at each point's height";
    EXPECT_EQ(ElementTransfer().markedIP, m.ipChains[0].first) << "the first IP, current when built, is marked";
    EXPECT_FALSE(RoadEditState().verticalMode) << "the editor is back in plan mode";
}
