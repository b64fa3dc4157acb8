// The plan marks the road editor puts: the middle of the current IP's arc when the horizontal
// editor loads it, the points of an element, and the clearing before each.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/MarkManager.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/VerticalShift.h"
#include "road/roaddata/RoadAlignment.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

class PlanMarks : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        ResetHorizontalEdit();
        HorizontalEditHooks() = THorizontalEditHooks{};
        ElementHooks() = TElementHooks{};
        TransferHooks() = TTransferHooks{};
        EditVerticalHooks() = TEditVerticalHooks{};
        VertShiftHooks() = TVertShiftHooks{};
        EditorAddStationMark = nullptr;
        InstallPlanMarkHooks();
        marks = dynamic_cast<TMarkManager*>(ProgramModels().Plan->FMarkManager.get());
        ASSERT_NE(marks, nullptr);
    }
    void TearDown() override
    {
        HorizontalEditHooks() = THorizontalEditHooks{};
        ElementHooks() = TElementHooks{};
        TransferHooks() = TTransferHooks{};
        EditVerticalHooks() = TEditVerticalHooks{};
        VertShiftHooks() = TVertShiftHooks{};
        EditorAddStationMark = nullptr;
        EditorProjectTest::TearDown();
    }
    // The master: north 1000 m, then a right turn of 90 degrees on an arc of radius 200 and east
    // 1000 m.
    std::vector<int> Road()
    {
        std::vector<HorizIPRecord> ips(3);
        const double at[3][2] = {{0, 0}, {1000, 0}, {1000, 1000}};
        std::vector<int> numbers;
        int previous = 0;
        for (int i = 0; i < 3; ++i) {
            HorizIPRecord& r = ips[static_cast<std::size_t>(i)];
            r.north = at[i][0];
            r.east = at[i][1];
            r.entryOuterRadius = r.exitOuterRadius = RoadNull;
            r.curveType = i == 1 ? 0 : 3;
            r.radius = i == 1 ? 200 : 1;
            const int n = AllocAlignmentRecord();
            InsertIPAfter(0, n, previous, r);
            numbers.push_back(n);
            previous = n;
        }
        for (int i = 0; i < 3; ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[static_cast<std::size_t>(i)], ips[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 3; ++i) {
            HorizIPRecord& r = ips[static_cast<std::size_t>(i)];
            ComputeIPTangents(i > 0 ? &ips[static_cast<std::size_t>(i) - 1] : nullptr, r, i < 2 ? &ips[static_cast<std::size_t>(i) + 1] : nullptr, false);
            if (i == 1) {
                double value = 0;
                int error = 0;
                EXPECT_TRUE(ComputeIPCurve(ips[0], r, ips[2], 3, value, error, true)) << error;
            } else {
                r.ts = r.st = r.sc = r.cs = {r.north, r.east};
            }
            WriteIPRecord(RoadModel().alignmentTable, numbers[static_cast<std::size_t>(i)], r);
        }
        EXPECT_EQ(ComputeIPStations(0), TChainResult::Found);
        return numbers;
    }
    std::vector<std::pair<double, double>> Shown() const
    {
        std::vector<std::pair<double, double>> out;
        for (const TMark* m = marks->First(); m; m = m->Next.get()) out.emplace_back(m->X, m->Y);
        return out;
    }
    TMarkManager* marks = nullptr;
};

TEST_F(PlanMarks, TheWorkingIPMarksTheMiddleOfItsArc)
{
    const std::vector<int> ips = Road();
    ASSERT_TRUE(GoToIP(0, ips[1]));
    marks->AddDefaultMark(5, 5);  // an old mark goes
    LoadWorkingIP();
    // The arc's centre is 200 m to the right of the first straight, level with the turn's start;
    // its middle lies on the bisector, 200 m from the centre towards the IP.
    const double centreNorth = 800, centreEast = 200, half = 200 / std::sqrt(2.0);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].first, centreEast - half, 1e-6);
    EXPECT_NEAR(shown[0].second, centreNorth + half, 1e-6);
    // The transfer marks a record's arc middle the same way; an angle point at its IP point; a
    // record outside the table nothing.
    ClearPlanMarks();
    EXPECT_TRUE(MarkIPArcMidpoint(ips[0]));
    EXPECT_FALSE(MarkIPArcMidpoint(0));
    EXPECT_FALSE(MarkIPArcMidpoint(AlignmentRecords + 1));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NEAR(Shown()[0].first, 0, 1e-9);
    EXPECT_NEAR(Shown()[0].second, 0, 1e-9);
    TransferHooks().ClearPlanMarks();
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(TransferHooks().MarkArcMidpoint);
    TransferHooks().MarkArcMidpoint(ips[1]);
    EXPECT_EQ(Shown().size(), 1u);
    // An element's point, north first.
    ElementHooks().ClearPlanMarks();
    ElementHooks().MarkPlanPoint(TRecPoint{2000, 300});
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], (std::pair<double, double>{300, 2000}));
}

// The IP shift's preview in the plan: the current IP marked where it is, and again where the
// shift would put it.
TEST_F(PlanMarks, TheIPShiftMarksItsRangeInThePlan)
{
    IPShiftHooks() = TIPShiftHooks{};
    InstallPlanMarkHooks();
    const std::vector<int> ips = Road();
    ASSERT_TRUE(GoToIP(0, ips[1]));
    ResetIPShift();
    ASSERT_TRUE(BeginIPShift());
    PreviewIPShift(10, -20);
    std::vector<std::tuple<double, double, int, int>> shown;
    for (const TMark* m = marks->First(); m; m = m->Next.get()) shown.emplace_back(m->X, m->Y, m->Tag, m->Shape);
    std::sort(shown.begin(), shown.end());
    using M = std::tuple<double, double, int, int>;
    EXPECT_EQ(shown, (std::vector<M>{{-20, 1010, MarkFirstIP, MarkPreviewed}, {0, 1000, MarkFirstIP, MarkPresent}}));
    EndIPShift();
    EXPECT_TRUE(Shown().empty());
    ResetIPShift();
    IPShiftHooks() = TIPShiftHooks{};
}

// The long section's marks: the vertical editor's current VIP at its station plus the entry's
// start offset, the VPI shift's marks by style and kind, and the station marks of both views.
TEST_F(PlanMarks, TheLongSectionTakesTheVerticalEditorsMarks)
{
    auto* ls = dynamic_cast<TMarkManager*>(ProgramModels().LongSection->FMarkManager.get());
    ASSERT_NE(ls, nullptr);
    RoadEditState().currentEntry = 2;
    RoadEditState().stationOffsets[2] = 30;
    VertIPRecord vip{};
    vip.chainage = 100;
    vip.level = 55;
    ASSERT_TRUE(EditVerticalHooks().MarkCurrentVIP && EditVerticalHooks().ClearMarks);
    EditVerticalHooks().MarkCurrentVIP(vip);
    EditVerticalHooks().MarkCurrentVIP(vip);
    ASSERT_EQ(ls->Count(), 1) << "the mark before goes";
    EXPECT_EQ(ls->First()->X, 130.0);
    EXPECT_EQ(ls->First()->Y, 55.0);
    VertShiftHooks().AddMark(ShiftMarkLast, ShiftMarkTarget, 140, 56);
    ASSERT_EQ(ls->Count(), 2);
    EXPECT_EQ(ls->First()->Shape, ShiftMarkLast);
    EXPECT_EQ(ls->First()->Tag, ShiftMarkTarget);
    VertShiftHooks().ClearMarks();
    EXPECT_EQ(ls->Count(), 0);
    ASSERT_TRUE(EditorAddStationMark);
    EditorAddStationMark(true, 0, 10, 20);
    EditorAddStationMark(false, 3, 1000, 2000);
    EXPECT_EQ(ls->Count(), 1);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], (std::pair<double, double>{1000, 2000}));
    EXPECT_EQ(marks->First()->Shape, 3);
}

}  // namespace
