// The "Edit VPIs" dialog headless: too few VIPs to move, a run raised by a delta (a delta of 0
// moves nothing), the preview marks, two VIPs moved to typed positions in one step, a station
// too near its neighbour refused, and closing back on the VIP the editor showed.
#include "road/display/DisplayForms.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/ShiftVertAlignForm.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/editor/VerticalShift.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/tests/RoadFormsTest.h"

#include <tuple>
#include <utility>
#include <vector>

namespace {

class ShiftVertAlignFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        RoadEditState() = TRoadEditState{};
        VIPEditState() = TVIPEditState{};
        VertShift() = TVertShift{};
        EditVerticalHooks() = TEditVerticalHooks{};
        EditVerticalHooks().RecomputeDependentEntries = [this](int) { ++dependants; };
        VertShiftHooks() = TVertShiftHooks{};
        VertShiftHooks().ClearMarks = [this] { marks.clear(); };
        VertShiftHooks().AddMark = [this](int style, int kind, double x, double y) { marks.emplace_back(style, kind, x, y); };
        VertShiftHooks().SetPickHook = [this](std::function<void(bool)> h) { pick = std::move(h); };
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.emplace_back(kind, static_cast<double>(value));
        };
        StringEntry(0).used = 1;
    }
    void TearDown() override
    {
        VertShiftHooks() = TVertShiftHooks{};
        EditVerticalHooks() = TEditVerticalHooks{};
        VertShift() = TVertShift{};
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        RoadEditState() = TRoadEditState{};
        RoadFormsTest::TearDown();
    }
    // VIPs of entry 0 at the stations and elevations, no curves, the grades between them.
    void Profile(const std::vector<std::pair<double, double>>& points)
    {
        TAlignmentEntry& c = RoadModel().verticalChains[0];
        for (const auto& [s, e] : points) {
            c.current = c.last;
            c.next = 0;
            ASSERT_TRUE(InsertVIPAtStation(s, e));
            ids.push_back(c.current);
        }
        for (std::size_t k = 0; k < ids.size(); ++k) {
            VertIPRecord v = Stored(k);
            const bool p = k > 0, n = k + 1 < ids.size();
            ComputeVIPGrades(p ? Stored(k - 1) : VertIPRecord{}, v, n ? Stored(k + 1) : VertIPRecord{}, true, n, p);
            PagedArrayPut(RoadModel().alignmentTable, ids[k], &v);
        }
        c.current = static_cast<std::int16_t>(ids.size() > 1 ? ids[1] : ids[0]);
    }
    VertIPRecord Stored(std::size_t k) const
    {
        VertIPRecord v{};
        PagedArrayGet(RoadModel().alignmentTable, ids[k], &v);
        return v;
    }
    std::vector<std::pair<double, double>> Positions() const
    {
        std::vector<std::pair<double, double>> out;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const VertIPRecord v = Stored(k);
            const double station = v.chainage, level = v.level;
            out.emplace_back(station, level);
        }
        return out;
    }
    std::vector<int> ids;
    std::vector<std::tuple<int, int, double, double>> marks;
    std::vector<std::pair<int, double>> conditions;
    std::function<void(bool)> pick;
    int dependants = 0;
};

}  // namespace

TEST_F(ShiftVertAlignFormTest, OneVIPIsTooFewToMove)
{
    Profile({{0, 100}});
    TShiftVertAlignForm f(nullptr);
    f.ShowSemiModal();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first, RoadConditionTooFewToMove);
    EXPECT_EQ(f.ShiftVertGrid->RowCount(), 2);
    f.HeightDelta->UserSetText("1");
    f.ShiftButClick(f.ShiftBut);
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{0, 100}})) << "the dialog stays but moves nothing";
    EXPECT_FALSE(VertShift().applied);
}

TEST_F(ShiftVertAlignFormTest, ARunMovesByTheDeltaAndItsNeighboursFollow)
{
    Profile({{0, 100}, {100, 102}, {200, 101}, {300, 104}});
    TShiftVertAlignForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_TRUE(conditions.empty());
    ASSERT_EQ(f.ShiftVertGrid->RowCount(), 5);
    EXPECT_EQ(f.ShiftVertGrid->Cells(0, 0), LoadLangString(TextVPINumber));
    EXPECT_EQ(f.ShiftVertGrid->ColWidths(0), 50);
    EXPECT_EQ(f.ShiftVertGrid->ColWidths(1), 72);
    EXPECT_EQ(f.ShiftVertGrid->ColWidths(2), 73);
    EXPECT_EQ(f.ShiftVertGrid->Cells(0, 2), "1");
    EXPECT_EQ(f.ShiftVertGrid->Cells(1, 2), FormatStation(3, 100));
    EXPECT_EQ(f.SelectedTop(), 2) << "the current VIP's row";
    // The current VIP alone is the run, marked where it is.
    EXPECT_EQ(marks, (std::vector<std::tuple<int, int, double, double>>{{ShiftMarkFirst, ShiftMarkPresent, 100, 102}}));
    // A delta of 0 moves nothing.
    const auto before = Positions();
    f.ShiftButClick(f.ShiftBut);
    EXPECT_EQ(Positions(), before);
    // The run of the second and third VIPs raised by 1.5: the marks show where they go.
    f.SelectRows(2, 3);
    f.ShiftVertGridClick(f.ShiftVertGrid);
    f.HeightDelta->UserSetText("1.5");
    EXPECT_EQ(marks, (std::vector<std::tuple<int, int, double, double>>{{ShiftMarkFirst, ShiftMarkPresent, 100, 102},
                                                                        {ShiftMarkFirst, ShiftMarkTarget, 100, 103.5},
                                                                        {ShiftMarkLast, ShiftMarkPresent, 200, 101},
                                                                        {ShiftMarkLast, ShiftMarkTarget, 200, 102.5}}));
    f.ShiftButClick(f.ShiftBut);
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{0, 100}, {100, 103.5}, {200, 102.5}, {300, 104}}));
    // The grades on both sides of the run follow its new elevations.
    EXPECT_NEAR(Stored(0).gradeOut, 0.035, 1e-12);
    EXPECT_NEAR(Stored(1).gradeIn, 0.035, 1e-12);
    EXPECT_NEAR(Stored(1).gradeOut, -0.01, 1e-12);
    EXPECT_NEAR(Stored(3).gradeIn, 0.015, 1e-12);
    EXPECT_EQ(f.ShiftVertGrid->Cells(2, 2), FormatDistance(ffFixed, 15, 3, 103.5));
    EXPECT_TRUE(RoadModified());
    EXPECT_TRUE(VertShift().applied);
    // Closing: the dependants follow, the editor's VIP is current again, the table goes.
    RoadModel().verticalChains[0].current = static_cast<std::int16_t>(ids[3]);
    f.CancelButClick(f.CancelBut);
    EXPECT_EQ(dependants, 1);
    EXPECT_EQ(RoadModel().verticalChains[0].current, ids[1]);
    EXPECT_FALSE(VertShift().tableExists);
    EXPECT_TRUE(marks.empty());
    EXPECT_FALSE(pick);
}

TEST_F(ShiftVertAlignFormTest, TypedPositionsMoveTogetherAndAStationTooNearItsNeighbourIsRefused)
{
    Profile({{0, 100}, {100, 102}, {200, 101}, {300, 104}});
    TShiftVertAlignForm f(nullptr);
    f.ShowSemiModal();
    f.PositionButton->SetChecked(true);
    f.PositionButtonClick(f.PositionButton);
    EXPECT_FALSE(f.HeightDelta->Enabled());
    TPellamGrid& g = *f.ShiftVertGrid;
    // Row 2 (VIP 1) to 120 at 103, row 3 (VIP 2) to elevation 99; selecting another cell commits.
    g.FocusCell(1, 2);
    g.SetCells(1, 2, FormatStation(3, 120));
    g.SetCells(2, 2, "103");
    ASSERT_TRUE(g.FocusCell(1, 3));
    g.SetCells(2, 3, "99");
    ASSERT_TRUE(g.FocusCell(1, 4));
    EXPECT_TRUE(conditions.empty());
    // Both moved VIPs are marked where they are and where they go, and the row now current where
    // its VIP is; nothing has moved yet.
    EXPECT_EQ(marks, (std::vector<std::tuple<int, int, double, double>>{{ShiftMarkFirst, ShiftMarkPresent, 100, 102},
                                                                        {ShiftMarkFirst, ShiftMarkTarget, 120, 103},
                                                                        {ShiftMarkFirst, ShiftMarkPresent, 200, 101},
                                                                        {ShiftMarkFirst, ShiftMarkTarget, 200, 99},
                                                                        {ShiftMarkFirst, ShiftMarkPresent, 300, 104}}));
    const double unmoved = Stored(1).chainage;
    EXPECT_EQ(unmoved, 100.0);
    f.ShiftButClick(f.ShiftBut);
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{0, 100}, {120, 103}, {200, 99}, {300, 104}}));
    EXPECT_NEAR(Stored(1).gradeIn, 3.0 / 120, 1e-12);
    EXPECT_NEAR(Stored(2).gradeOut, 0.05, 1e-12);
    // A station 0.003 after the previous VIP is refused and the row shows the VIP again.
    g.FocusCell(1, 3);
    g.SetCells(1, 3, FormatStation(3, 120.003));
    f.CommitRow(3);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first, RoadConditionVIPOutOfRange);
    EXPECT_NEAR(conditions[0].second, 120.003, 1e-9);
    EXPECT_EQ(g.Cells(1, 3), FormatStation(3, 200));
    // The column of VIP numbers cannot be selected.
    EXPECT_FALSE(g.FocusCell(0, 3));
    // A pick in the long section commits the current cell; one elsewhere does nothing.
    g.SetCells(2, 3, "98");
    ASSERT_TRUE(pick);
    pick(false);
    EXPECT_DOUBLE_EQ(VertShift().table[static_cast<std::size_t>(ids[2])][0], 0.0);
    pick(true);
    EXPECT_DOUBLE_EQ(VertShift().table[static_cast<std::size_t>(ids[2])][0], -1.0);
    f.CancelButClick(f.CancelBut);
}

// In the program the dialog's hook follows every pick in a display while it is open, and the
// hook before it comes back when it closes.
TEST_F(ShiftVertAlignFormTest, ThePicksHookIsTheDialogsWhileItIsOpen)
{
    Profile({{0, 100}, {100, 102}});
    VertShiftHooks().SetPickHook = nullptr;
    EditVerticalHooks().OpenShiftVIPs = nullptr;
    InstallShiftVertAlignCommand();
    int earlier = 0;
    DisplayFormGlobals().PickFinishedHook = [&](TDQMDisplayBaseForm*) { ++earlier; };
    {
        TShiftVertAlignForm f(nullptr);
        f.ShowSemiModal();
        ASSERT_TRUE(DisplayFormGlobals().PickFinishedHook);
        DisplayFormGlobals().PickFinishedHook(nullptr);  // not the long section's: nothing
        EXPECT_EQ(earlier, 0);
        f.CancelButClick(f.CancelBut);
    }
    ASSERT_TRUE(DisplayFormGlobals().PickFinishedHook);
    DisplayFormGlobals().PickFinishedHook(nullptr);
    EXPECT_EQ(earlier, 1);
    DisplayFormGlobals().PickFinishedHook = nullptr;
}
