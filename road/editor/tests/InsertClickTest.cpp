// Presses in the display windows while Insert PI or Insert VPIs is open, as the program wires them:
// a left press in a window of the dialog's model inserts at the point pressed and goes no further,
// other windows and buttons keep their own handling, and the press hook before the dialog (which
// is not asked meanwhile) comes back when it closes.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/DisplayForms.h"
#include "road/display/mapctrls.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/InsertIPForm.h"
#include "road/editor/InsertVIPsForm.h"
#include "road/editor/LSDisplayForm.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadGeometry.h"

#include <vector>

namespace {

class InsertClick : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
        // Window placements are kept in the test's folder.
        DisplayManager()->RunFolder = [this] { return folder; };
        DisplayFormGlobals().MouseDownHook = [this](TDQMDisplayBaseForm*, TMouseButton, TShiftState, double, double) {
            ++earlierPresses;
            return false;
        };
    }
    void TearDown() override
    {
        CloseLongSectionWindow();
        delete DisplayManager();
        SetDisplayManager(nullptr);
        ResetDisplayFormGlobals();
        EditorProjectTest::TearDown();
    }
    TDQMDisplayBaseForm* OpenPlan()
    {
        TDQMDisplayBaseForm* f = DisplayManager()->CreateDisplay(
            [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(o); }, "PLAN", "Plan");
        return f;
    }
    // The window's own handling of a press: counted.
    void Watch(TDQMDisplayBaseForm* w)
    {
        w->OnDisplayMouseDown = [this](TDQMDisplayBaseForm*, TMouseButton, TShiftState, double, double) {
            ++ownPresses;
        };
    }
    static void Press(TDQMDisplayBaseForm* w, TMouseButton b, double x, double y)
    {
        w->SurfaceMouseDown(b, 0, x, y);
        w->SurfaceMouseUp(b, 0, x, y);
    }
    std::vector<double> VIPStations(int entry)
    {
        std::vector<double> out;
        const TAlignmentEntry& c = RoadModel().verticalChains[entry];
        for (int n = c.first; n != 0 && out.size() < 1000;) {
            VertIPRecord v{};
            PagedArrayGet(RoadModel().alignmentTable, n, &v);
            const double station = v.chainage;
            out.push_back(station);
            n = VIPGet<std::int16_t>(v, vipfield::Next);
        }
        return out;
    }
    int IPCount() { return RoadModel().ipChains[CurrentHorizontalEntry()].count; }
    int earlierPresses = 0, ownPresses = 0;
};

TEST_F(InsertClick, APressInTheLongSectionInsertsAVIPThereAndOnlyThere)
{
    editor_test::OpenSmallRoad(1, "Main", 500);
    RoadEditState().currentEntry = 0;
    ASSERT_TRUE(EditVerticalHooks().OpenLongSection);
    EditVerticalHooks().OpenLongSection("Long Section");
    TLSDQMDisplayForm* ls = LongSectionWindow();
    ASSERT_NE(ls, nullptr);
    TDQMDisplayBaseForm* plan = OpenPlan();
    ASSERT_NE(plan, nullptr);
    Watch(ls);
    Watch(plan);
    {
        TInsertVIPsForm f(nullptr);
        f.ShowSemiModal();
        Press(ls, mbLeft, AddStationOffset(120, 0), 31.5);
        ASSERT_EQ(VIPStations(0), std::vector<double>{120});
        EXPECT_EQ(ownPresses, 0) << "a press the dialog took goes no further";
        // The plan and the right button are not the dialog's; the earlier hook waits.
        Press(plan, mbLeft, 200, 40);
        Press(ls, mbRight, AddStationOffset(300, 0), 40);
        EXPECT_EQ(VIPStations(0), std::vector<double>{120});
        EXPECT_EQ(ownPresses, 2);
        EXPECT_EQ(earlierPresses, 0);
        Press(ls, mbLeft, AddStationOffset(300, 0), 40);
        EXPECT_EQ(VIPStations(0), (std::vector<double>{120, 300}));
        f.CloseBut->Click();
    }
    // Closed: the earlier hook is back.
    Press(ls, mbLeft, AddStationOffset(400, 0), 40);
    EXPECT_EQ(VIPStations(0), (std::vector<double>{120, 300}));
    EXPECT_EQ(earlierPresses, 1);
}

TEST_F(InsertClick, APressInThePlanInsertsAPIAtThePointPressed)
{
    editor_test::OpenSmallRoad(1, "Main", 500);
    TDQMDisplayBaseForm* plan = OpenPlan();
    ASSERT_NE(plan, nullptr);
    EditVerticalHooks().OpenLongSection("Long Section");
    TLSDQMDisplayForm* ls = LongSectionWindow();
    ASSERT_NE(ls, nullptr);
    Watch(ls);
    Watch(plan);
    const int before = IPCount();
    {
        TInsertIPForm f(nullptr);
        f.ShowSemiModal();
        Press(plan, mbLeft, 250, 40);
        ASSERT_EQ(IPCount(), before + 1);
        const TAlignmentEntry& chain = RoadModel().ipChains[CurrentHorizontalEntry()];
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, chain.current, r);
        const double east = r.east, north = r.north;
        EXPECT_DOUBLE_EQ(east, 250);
        EXPECT_DOUBLE_EQ(north, 40);
        EXPECT_EQ(ownPresses, 0);
        Press(ls, mbLeft, 100, 10);
        EXPECT_EQ(IPCount(), before + 1) << "the long section is not the plan";
        EXPECT_EQ(ownPresses, 1);
        f.CloseBut->Click();
    }
    Press(plan, mbLeft, 300, 40);
    EXPECT_EQ(IPCount(), before + 1);
    EXPECT_EQ(earlierPresses, 1);
}

}  // namespace
