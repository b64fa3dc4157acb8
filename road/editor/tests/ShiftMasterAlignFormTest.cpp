// The "Edit PIs" dialog over a road of five IPs: the row of the current IP, shift-by and position
// modes with their preview marks, applying, and closing back to the IP current before.
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/ShiftMasterAlignForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/tests/RoadFormsTest.h"

#include <tuple>

namespace {

// Runs the dialog against a real alignment table and replaces the plan's drawing services with
// recorders. The fixture builds a chain of IPs, computes their tangents and curves, and makes the
// middle one current; a test then opens the form, selects rows or types values, and compares the
// recorded marks and the stored records. The hooks, seams and model tables are global, so set-up
// clears them before installing its own and teardown releases them. The record numbers in ids
// follow chain order, so ids[i] is shown in grid row i + 1.
class ShiftFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        ResetIPShift();
        RoadFormsTest::SetUp();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        ResetHorizontalEdit();
        // The road editor's start-up (other tests run it) fills these with the plan's services.
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        IPShiftHooks() = TIPShiftHooks{};
        IPShiftHooks().AddMark = [this](int kind, const TPlanePoint& at, int flag) {
            marks.emplace_back(kind, at.north, at.east, flag);
        };
        IPShiftHooks().ClearMarks = [this] { marks.clear(); };
        // Keeps the callback the form registers, so a test can play the plan's redraw by calling
        // it and can see whether the form has let go of it.
        IPShiftHooks().SetPlanRedrawHook = [this](std::function<void()> h) { redraw = std::move(h); };
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
    }
    void TearDown() override
    {
        ResetIPShift();
        IPShiftHooks() = TIPShiftHooks{};
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    // IPs at the points, curves of radius 300 at the inner ones.
    void Road(const std::vector<TPlanePoint>& points)
    {
        int prev = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            HorizIPRecord r{};
            r.north = points[i].north;
            r.east = points[i].east;
            r.entryOuterRadius = r.exitOuterRadius = RoadNull;
            // The first and last IP get type 3 and radius 1, as there is no curve to fit at the
            // ends of the chain.
            r.curveType = i == 0 || i + 1 == points.size() ? 3 : 0;
            r.radius = i == 0 || i + 1 == points.size() ? 1 : 300;
            r.sequence = static_cast<std::int16_t>(i);
            const int n = AllocAlignmentRecord();
            InsertIPAfter(0, n, prev, r);
            ids.push_back(n);
            prev = n;
        }
        // A second pass is needed because the tangents of an IP depend on the one after it, which
        // is not in the table yet while the chain is being built.
        std::vector<HorizIPRecord> recs(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ReadIPRecord(RoadModel().alignmentTable, ids[i], recs[i]);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // A missing neighbour is passed as null at either end; the curve needs both neighbours
            // and is computed for inner IPs alone.
            ComputeIPTangents(i > 0 ? &recs[i - 1] : nullptr, recs[i], i + 1 < ids.size() ? &recs[i + 1] : nullptr, false);
            if (i > 0 && i + 1 < ids.size()) {
                double v;
                int e;
                ComputeIPCurve(recs[i - 1], recs[i], recs[i + 1], static_cast<int>(ids.size()), v, e, false);
            }
            WriteIPRecord(RoadModel().alignmentTable, ids[i], recs[i]);
        }
    }
    void FiveIPs()
    {
        Road({{0, 0}, {1000, 0}, {1600, 700}, {2600, 800}, {3500, 1600}});
        ASSERT_TRUE(GoToIP(0, ids[2]));
    }
    // Reads the table itself, so a check on it shows what was applied and not what the grid
    // displays.
    HorizIPRecord Stored(int n)
    {
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        return r;
    }
    std::vector<int> ids;
    std::vector<std::tuple<int, double, double, int>> marks;
    std::vector<int> conditions;
    std::function<void()> redraw;
};

}  // namespace

TEST_F(ShiftFormTest, OpeningShowsTheIPsAndSelectsTheCurrentOne)
{
    FiveIPs();
    TShiftMasterAlignForm f(nullptr);
    f.ShowSemiModal();
    // One heading row and five IPs. Row 3 is therefore the IP numbered 2, at north 1600 and east
    // 700, which FiveIPs made current.
    EXPECT_EQ(f.ShiftGrid->RowCount(), 6);
    EXPECT_EQ(f.ShiftGrid->Cells(0, 3), "2");
    EXPECT_EQ(f.ShiftGrid->Cells(f.EastColumn(), 3), "700.000");
    EXPECT_EQ(f.ShiftGrid->Cells(f.NorthColumn(), 3), "1600.000");
    EXPECT_EQ(f.ShiftGrid->Row(), 3);
    EXPECT_EQ(f.SelectedTop(), 3);
    EXPECT_TRUE(f.DeltaButton->Checked());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::make_tuple(MarkFirstIP, 1600.0, 700.0, MarkPresent));
    EXPECT_TRUE(static_cast<bool>(redraw));
    f.Close();
    EXPECT_FALSE(static_cast<bool>(redraw));
}

TEST_F(ShiftFormTest, ShiftByModePreviewsAndMovesTheSelectedRun)
{
    FiveIPs();
    TShiftMasterAlignForm f(nullptr);
    f.ShowSemiModal();
    f.DeltaButton->SetChecked(true);
    f.DeltaButtonClick(f.DeltaButton);
    // Clicking the shift-by button puts the run back to the first IP, although the form opened on
    // the third.
    EXPECT_EQ(IPShift().first, ids[0]);
    EXPECT_EQ(IPShift().last, ids[0]);
    // A shift of 0, 0 is not previewed.
    f.SelectRows(2, 4);
    f.ShiftGridClick(f.ShiftGrid);
    // Rows 2 to 4 stand for ids[1] to ids[3]. The IP between the ends of the run gets no mark.
    EXPECT_EQ(marks.size(), 2u);  // the present positions of the run's ends only
    EXPECT_FALSE(IPShift().preview);
    f.EastDelta->UserSetText("20");
    f.NorthDelta->UserSetText("-10");
    // Typing alone does not redraw the marks here; the click makes the form read the two shifts.
    // North 1000, east 0 is previewed at 990, 20, and 2600, 800 at 2590, 820.
    f.ShiftGridClick(f.ShiftGrid);
    const std::vector<std::tuple<int, double, double, int>> want = {
        {MarkFirstIP, 1000, 0, MarkPresent}, {MarkFirstIP, 990, 20, MarkPreviewed},
        {MarkLastIP, 2600, 800, MarkPresent}, {MarkLastIP, 2590, 820, MarkPreviewed}};
    EXPECT_EQ(marks, want);
    f.OkButClick(f.OkBut);
    EXPECT_DOUBLE_EQ(+Stored(ids[1]).north, 990);
    EXPECT_DOUBLE_EQ(+Stored(ids[3]).east, 820);
    // The last IP lies outside the selected run and must keep its place.
    EXPECT_DOUBLE_EQ(+Stored(ids[4]).east, 1600);
    EXPECT_EQ(f.ShiftGrid->Cells(f.EastColumn(), 2), "20.000");
    f.Close();
}

TEST_F(ShiftFormTest, TypedPositionStaysMarkedOverARedrawAndIsApplied)
{
    FiveIPs();
    TShiftMasterAlignForm f(nullptr);
    f.ShowSemiModal();
    f.PositionButton->SetChecked(true);
    f.PositionButtonClick(f.PositionButton);
    EXPECT_FALSE(f.EastDelta->Enabled());
    // Row 4 is ids[3], stored at north 2600 and east 800. The typed values are its new position,
    // not a shift.
    ASSERT_TRUE(f.ShiftGrid->FocusCell(1, 4));
    f.ShiftGrid->SetCells(f.EastColumn(), 4, "830");
    f.ShiftGrid->SetCells(f.NorthColumn(), 4, "2590");
    ASSERT_TRUE(static_cast<bool>(redraw));
    // Two redraws in a row must still leave one pair of marks, so the old ones have to be cleared
    // each time, and the typed position must survive although it is not applied yet.
    redraw();
    redraw();
    const std::vector<std::tuple<int, double, double, int>> want = {{MarkFirstIP, 2600, 800, MarkPresent},
                                                                    {MarkFirstIP, 2590, 830, MarkPreviewed}};
    EXPECT_EQ(marks, want);
    EXPECT_EQ(f.ShiftGrid->Cells(f.EastColumn(), 4), "830.000");
    // Text that does not read as a distance commits nothing.
    f.ShiftGrid->SetCells(f.NorthColumn(), 2, "north");
    // The unreadable text stays in its cell, and the stored northing of that IP is still 1000
    // after OK.
    f.UpdateLastCell(2);
    EXPECT_EQ(f.ShiftGrid->Cells(f.NorthColumn(), 2), "north");
    f.OkButClick(f.OkBut);
    EXPECT_DOUBLE_EQ(+Stored(ids[3]).east, 830);
    EXPECT_DOUBLE_EQ(+Stored(ids[3]).north, 2590);
    EXPECT_DOUBLE_EQ(+Stored(ids[1]).north, 1000);
    f.Close();
}

TEST_F(ShiftFormTest, ClosingCommitsAndReturnsToTheIPCurrentBefore)
{
    FiveIPs();
    int refreshed = 0;
    IPShiftHooks().RefreshCurrentPage = [&] { ++refreshed; };
    TShiftMasterAlignForm f(nullptr);
    f.ShowSemiModal();
    // A run of one row, the last IP: its northing goes from 3500 to 3505.
    f.SelectRows(5, 5);
    f.EastDelta->UserSetText("5");
    f.NorthDelta->UserSetText("5");
    f.ShiftGridClick(f.ShiftGrid);
    f.OkButClick(f.OkBut);
    EXPECT_DOUBLE_EQ(+Stored(ids[4]).north, 3505);
    EXPECT_TRUE(IPShift().moved);
    // Moves the current IP away on purpose, so that finding ids[2] current after the close shows
    // that the form restored it.
    GoToIP(0, ids[4]);
    f.Close();
    EXPECT_EQ(RoadModel().ipChains[0].current, ids[2]);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(marks.empty());
    // Closing also gives up the shift table, besides the marks.
    EXPECT_FALSE(IPShift().tableMade);
}

TEST_F(ShiftFormTest, OneIPIsRefusedWhenTheDialogOpens)
{
    Road({{0, 0}});
    TShiftMasterAlignForm f(nullptr);
    f.ShowSemiModal();
    // A single IP leaves nothing to edit as a run, and opening reports condition 33 once. The form
    // can still be closed normally afterwards.
    EXPECT_EQ(conditions, std::vector<int>{33});
    f.Close();
}
