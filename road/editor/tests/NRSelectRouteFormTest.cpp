// The Select Route dialog: a chain traced between two picked points built into PIs, a range of
// points, a blank range refused, OK before any pick, and Cancel taking the traced chain away.
#include "road/editor/AlignmentBuild.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/LineTrace.h"
#include "road/editor/tests/LineTraceReset.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/tests/RoadFormsTest.h"

#include <map>

namespace {

// Runs the dialog against an in-memory plan: the hooks answer from the point and entity tables,
// and what the form asks for lands in vectors and counters that the tests read back. Road model
// tables and global edit state are rebuilt for each test, because the form builds into the shared
// model rather than into a result of its own.
class SelectRouteTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        PagedArrayResetAll();
        CurrentIPRecords() = TCurrentIPRecords{};
        ASSERT_TRUE(CreateRoadModelTables());
        ResetHorizontalEdit();
        ResetAlignmentBuild();
        ResetLineTrace();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        LineTraceHooks() = TLineTraceHooks{};
        SelectRouteHooks() = TSelectRouteHooks{};
        points = {{1, {0, 0}}, {2, {100, 0}}, {3, {100, 100}}};
        for (auto [id, a, b] : {std::tuple{10, 1, 2}, std::tuple{11, 2, 3}}) {
            TTraceEntity e;
            e.id = id;
            e.point1 = a;
            e.point2 = b;
            e.p1 = points[a];
            e.p2 = points[b];
            e.height1 = e.height2 = 5;
            entities.push_back(e);
        }
        LineTraceHooks().PointPosition = [this](std::int32_t id, TPlanePoint& at) {
            // The check comes first because operator[] on the map would insert an unknown id as a
            // new point.
            if (!points.count(id)) return false;
            at = points[id];
            return true;
        };
        LineTraceHooks().AttachedEntities = [this](std::int32_t id) {
            std::vector<TTraceEntity> out;
            for (const TTraceEntity& e : entities)
                if (e.point1 == id || e.point2 == id) out.push_back(e);
            return out;
        };
        TLineTraceHooks& h = LineTraceHooks();
        // The trace keeps its followed entities in this list through the three tag hooks, so the
        // size of tagged shows how many lines are being followed.
        h.TagEntity = [this](const TTraceEntity& e) { tagged.push_back(e); };
        h.ClearTags = [this] { tagged.clear(); };
        h.TaggedEntities = [this] { return tagged; };
        // Stands for the pick filter in force before the dialog opens; the first test expects it
        // to be the last one set after OK.
        SelectRouteHooks().PickFilter = [] { return 7; };
        SelectRouteHooks().SetPickFilter = [this](int m) { filters.push_back(m); };
        SelectRouteHooks().AddMark = [this](int, std::int32_t p) { marks.push_back(p); };
        SelectRouteHooks().ClearMarks = [this] { marks.clear(); };
        SelectRouteHooks().RemoveChainLayers = [this] { ++removed; };
        SelectRouteHooks().RefreshIPSelector = [this] { ++refreshed; };
    }
    void TearDown() override
    {
        // These lambdas capture the fixture, so they must go before it does: the next SetUp calls
        // ResetLineTrace before installing its own hooks, and that would call a leftover
        // ClearTags.
        SelectRouteHooks() = TSelectRouteHooks{};
        LineTraceHooks() = TLineTraceHooks{};
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        ResetLineTrace();
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    std::map<std::int32_t, TPlanePoint> points;
    std::vector<TTraceEntity> entities, tagged;
    std::vector<int> filters;
    std::vector<std::int32_t> marks;
    int removed = 0, refreshed = 0;
};

}  // namespace

TEST_F(SelectRouteTest, TracedChainBetweenPickedPointsBecomesThePIs)
{
    TNRSelectRouteForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_TRUE(TNRSelectRouteForm::RouteSelection);
    EXPECT_EQ(f.PageControl1->ActivePage(), f.LinesTabSheet);
    f.StartLinePoint->SetText("1");
    EXPECT_EQ(f.StartPointId(), 1);
    EXPECT_EQ(prompter.LastText(), "");  // no trace before the end is picked
    EXPECT_EQ(marks, std::vector<std::int32_t>{1});
    // Filling in the end point is what starts the trace, before OK is pressed.
    f.EndLinePoint->SetText("3");
    EXPECT_EQ(marks, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(tagged.size(), 2u);
    f.OKButtonClick(f.OKButton);
    EXPECT_FALSE(f.Visible());
    // Two lines joined at point 2 give three IPs: start, corner and end.
    EXPECT_EQ(RoadModel().ipChains[0].count, 3);
    EXPECT_EQ(RoadModel().verticalChains[0].count, 3);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(TNRSelectRouteForm::RouteSelection);
    ASSERT_FALSE(filters.empty());
    EXPECT_EQ(filters.back(), 7);
}

TEST_F(SelectRouteTest, RangePageNeedsARange)
{
    AlignmentBuildHooks().PointsOfRange = [](const std::string& names, std::vector<TRangePoint>& out) {
        // Only the exact text matches, so the later entry with blanks around it succeeds only if
        // the form trims it first.
        if (names != "1-3") return false;
        out = {{{0, 0}, 1}, {{100, 0}, 2}, {{100, 100}, 3}};
        return true;
    };
    TNRSelectRouteForm f(nullptr);
    f.ShowSemiModal();
    f.PageControl1->SetActivePage(f.RangeTabSheet);
    f.PageControl1Change(f.PageControl1);
    EXPECT_EQ(filters.back(), 2095998);
    // Blanks alone count as no range: the dialog stays open with nothing built, and the same form
    // then accepts a corrected entry.
    f.PointRangeEdit->UserSetText("   ");
    f.OKButtonClick(f.OKButton);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(RoadModel().ipChains[0].count, 0);
    f.PointRangeEdit->UserSetText(" 1-3 ");
    f.OKButtonClick(f.OKButton);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(RoadModel().ipChains[0].count, 3);
}

TEST_F(SelectRouteTest, OKBeforeAnyPickBuildsNothingAndCancelTakesTheChainAway)
{
    {
        // The inner scope destroys the first form before the second is created. Unlike a blank
        // range, OK with no points picked closes the dialog.
        TNRSelectRouteForm f(nullptr);
        f.ShowSemiModal();
        f.OKButtonClick(f.OKButton);
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(RoadModel().ipChains[0].count, 0);
        EXPECT_EQ(refreshed, 0);
    }
    TNRSelectRouteForm f(nullptr);
    f.ShowSemiModal();
    f.StartLinePoint->SetText("1");
    f.EndLinePoint->SetText("3");
    ASSERT_EQ(tagged.size(), 2u);
    f.CancelButClick(f.CancelBut);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(tagged.empty());
    // The counter runs over both forms, so 1 also shows that the earlier OK without picks removed
    // no chain layers.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(RoadModel().ipChains[0].count, 0);
}
