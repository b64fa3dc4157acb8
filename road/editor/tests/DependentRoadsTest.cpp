// The horizontal editor's road table services as the program wires them: a road given up with the
// strings that follow it (asked first), what lies on a removed master IP found again, and the IP
// shift's redraw hook run after each redraw of a plan window only.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/DisplayForms.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/IPChainCommit.h"
#include "road/editor/LSDisplayForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/display/EntityManager.h"
#include "road/display/DQM.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class DependentRoads : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        // Window placements are kept in the test's folder.
        if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
        DisplayManager()->RunFolder = [this] { return folder; };
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        ResetHorizontalEdit();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        IPShiftHooks() = TIPShiftHooks{};
        InstallHorizontalAdapters();
        TransferHooks().ConfirmOKCancel = [this](const std::string&) {
            ++asked;
            return answer;
        };
    }
    void TearDown() override
    {
        if (DisplayManager()) {
            delete DisplayManager();
            SetDisplayManager(nullptr);
        }
        ResetDisplayFormGlobals();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        IPShiftHooks() = TIPShiftHooks{};
        EditorProjectTest::TearDown();
    }
    // A used string in the slot with angle points at the points, following reference.
    std::vector<int> String(int slot, int reference, const std::vector<TPlanePoint>& points)
    {
        InitStringRecord(slot);
        StringEntry(slot).used = 1;
        StringEntry(slot).horizontalRef = static_cast<std::int16_t>(reference);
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
        return ids;
    }
    int asked = 0;
    bool answer = false;
};

}  // namespace

// Slot 3 is given up (one IP left); slot 4 follows it and slot 5 follows 4; slot 6 follows the
// master. Cancel keeps all of them, OK deletes the three and leaves the rest.
TEST_F(DependentRoads, GivingUpARoadWithDependantsAsksAndDeletesItsFollowers)
{
    String(0, 0, {{0, 0}, {0, 100}, {100, 100}});
    const std::vector<int> given = String(3, 0, {{10, 10}});
    String(4, 3, {{20, 0}, {20, 100}});
    String(5, 4, {{30, 0}, {30, 100}});
    String(6, 0, {{40, 0}, {40, 100}});
    ASSERT_TRUE(GoToIP(3, given[0]));
    EXPECT_FALSE(EndHorizontalEdit());
    EXPECT_EQ(asked, 1);
    for (int slot : {3, 4, 5, 6}) EXPECT_EQ(StringEntry(slot).used, 1) << slot;

    answer = true;
    ASSERT_TRUE(GoToIP(3, RoadModel().ipChains[3].first == 0 ? given[0] : RoadModel().ipChains[3].first));
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_EQ(asked, 2);
    for (int slot : {3, 4, 5}) {
        EXPECT_EQ(StringEntry(slot).used, 0) << slot;
        EXPECT_EQ(RoadModel().ipChains[slot].count, 0) << slot;
    }
    EXPECT_EQ(StringEntry(6).used, 1);
    EXPECT_EQ(StringEntry(0).used, 1);
    EXPECT_EQ(RoadModel().ipChains[6].count, 2);

    // A road nothing follows goes without a question.
    const std::vector<int> alone = String(7, 0, {{50, 50}});
    ASSERT_TRUE(GoToIP(7, alone[0]));
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(StringEntry(7).used, 0);
    EXPECT_EQ(StringEntry(6).used, 1);
}

// The master's middle IP is removed: a range on it is found again from its stations on the
// straight master that is left, and the master's upkeep runs when the element page is applied.
TEST_F(DependentRoads, ARangeOnARemovedMasterIPIsFoundAgain)
{
    TRoadModel& m = RoadModel();
    const std::vector<int> ips = String(0, 0, {{0, 0}, {0, 100}, {100, 100}});
    m.masterStart = 1000;
    RecomputeRoadIPs(0);
    ASSERT_NEAR(m.masterEnd, 1200, 1e-6);
    RangeRecord r{};
    r.start.station = 1110;
    r.end.station = 1150;
    ASSERT_EQ(FindHorizIPAtStation(r.start, 1110), TChainResult::Found);
    ASSERT_EQ(FindHorizIPAtStation(r.end, 1150), TChainResult::Found);
    r.start.kind = r.end.kind = PositionElsewhere;
    ASSERT_EQ(int{r.start.ip}, ips[1]);
    PagedArrayPut(m.ranges, 1, &r);
    m.rangeCount = 1;

    ASSERT_TRUE(GoToIP(0, ips[1]));
    RemoveCurrentIPRecord();
    ASSERT_EQ(m.ipChains[0].count, 2);
    ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
    RangeRecord after{};
    PagedArrayGet(m.ranges, 1, &after);
    EXPECT_NE(int{after.start.ip}, ips[1]);
    EXPECT_NE(int{after.end.ip}, ips[1]);
    EXPECT_NEAR(after.start.station, 1110, 1e-6);
    // The range follows the master's IPs once the master's upkeep runs.
    ASSERT_TRUE(TransferHooks().RecomputeDependentRoads);
    TransferHooks().RecomputeDependentRoads();
    // (A lead range from the master start is put first.)
    ASSERT_EQ(m.rangeCount, 2);
    PagedArrayGet(m.ranges, 2, &after);
    const double start = after.start.station, end = after.end.station;
    EXPECT_NEAR(start, 1110, 1e-6);
    // 1150 lies past the shorter master's end: at the end.
    EXPECT_NEAR(end, m.masterEnd, 1e-6);
    EXPECT_NEAR(m.masterEnd, 1000 + std::hypot(100.0, 100.0), 1e-6);
    EXPECT_TRUE(HorizontalEditHooks().RecomputeAfterMasterEdit);
    EXPECT_TRUE(IPShiftHooks().RecomputeAfterMasterEdit);
}

// Ending the edit of a changed chain: its stations are numbered again, the road is marked modified
// and the lines that follow it (and theirs) are drawn again; a line following another road is not.
TEST_F(DependentRoads, EndingAChangedChainCommitsItAndRedrawsItsFollowers)
{
    String(0, 0, {{0, 0}, {0, 100}, {100, 100}});
    const std::vector<int> edited = String(3, 0, {{10, 0}, {10, 100}});
    String(4, 3, {{20, 0}, {20, 100}});
    String(5, 4, {{30, 0}, {30, 100}, {30, 200}});
    String(6, 0, {{40, 0}, {40, 100}});
    // The IP points drawn in the plan, by their north.
    std::vector<double> norths;
    std::int32_t ids = 0;
    RoadDataSeams().AddPlanCadPoint = [&](std::uint32_t, const TPlanePoint& at, double, std::int32_t& id) {
        norths.push_back(at.north);
        id = --ids;
        return 0;
    };
    // The edited line's geometry is made, its last station then spoilt as an edit leaves it.
    RecomputeRoadIPs(3);
    EXPECT_EQ(norths, (std::vector<double>{10, 10}));
    norths.clear();
    HorizIPRecord last{};
    PagedArrayGet(RoadModel().alignmentTable, edited[1], &last);
    last.middleStation = 0;
    PagedArrayPut(RoadModel().alignmentTable, edited[1], &last);
    RoadFlags().modified = false;
    ASSERT_TRUE(GoToIP(3, edited[0]));
    HorizontalEdit().ipsChanged = true;
    EXPECT_TRUE(EndHorizontalEdit());
    PagedArrayGet(RoadModel().alignmentTable, edited[1], &last);
    EXPECT_NEAR(last.middleStation, 100, 1e-9);
    EXPECT_TRUE(RoadFlags().modified);
    // Strings 4 and 5 drawn, not 6 nor the master.
    EXPECT_EQ(norths, (std::vector<double>{20, 20, 30, 30, 30}));
    RoadDataSeams().AddPlanCadPoint = nullptr;
    EXPECT_FALSE(RoadHeaderWarningSet());
}

// The master shortened so that a template change lies beyond its new end: the change goes and the
// editor warns once (text 10100); the IP shift's upkeep warns at once; an upkeep that drops
// nothing does not.
TEST_F(DependentRoads, ATemplateChangeBeyondTheShortenedMasterIsDroppedWithAWarning)
{
    TRoadModel& m = RoadModel();
    const std::vector<int> ips = String(0, 0, {{0, 0}, {0, 100}, {0, 200}});
    m.masterStart = 1000;
    RecomputeRoadIPs(0);
    ASSERT_NEAR(m.masterEnd, 1200, 1e-6);
    auto addChange = [&](double station) {
        TemplateChangeRecord r{};
        AlignmentPosition p{};
        ASSERT_EQ(FindHorizIPAtStation(p, station), TChainResult::Found);
        p.kind = PositionElsewhere;
        std::memcpy(&r, &p, sizeof p);
        TAlignmentEntry& e = m.templateChains[0];
        e.current = e.last;
        AppendTemplateChange(0, AllocTemplateChangeRecord(), r);
    };
    addChange(1050);
    addChange(1150);
    ASSERT_EQ(m.templateChains[0].count, 2);
    std::vector<std::string> shown;
    RoadDataSeams().ShowError = [&](const std::string& t) { shown.push_back(t); };

    // The last IP moves back along the straight: the master ends at 1140.
    auto moveIP = [&](int ip, double east) {
        HorizIPRecord r{};
        PagedArrayGet(m.alignmentTable, ip, &r);
        r.east = east;
        PagedArrayPut(m.alignmentTable, ip, &r);
        RecomputeRoadIPs(0);
    };
    moveIP(ips[2], 140);
    ASSERT_EQ(m.templateChains[0].count, 2);
    ASSERT_TRUE(GoToIP(0, ips[0]));
    HorizontalEdit().ipsChanged = true;
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_NEAR(m.masterEnd, 1140, 1e-6);
    EXPECT_EQ(m.templateChains[0].count, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LoadLangString(TextRecordsBeyondMasterEnd));
    EXPECT_FALSE(RoadHeaderWarningSet());
    // Nothing more to drop: no warning.
    HorizontalEdit().ipsChanged = true;
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_EQ(shown.size(), 1u);

    // The IP shift's upkeep shows it itself.
    addChange(1120);
    ASSERT_EQ(m.templateChains[0].count, 2);
    moveIP(ips[2], 110);
    ASSERT_TRUE(IPShiftHooks().CommitIPChain);
    RoadFlags().modified = false;
    IPShiftHooks().CommitIPChain(0);
    EXPECT_TRUE(RoadFlags().modified) << "the shifted IPs are saved with the road";
    IPShiftHooks().RecomputeAfterMasterEdit();
    EXPECT_NEAR(m.masterEnd, 1110, 1e-6);
    EXPECT_EQ(m.templateChains[0].count, 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(RoadHeaderWarningSet());

    // Recomputing the whole road warns too.
    addChange(1105);
    moveIP(ips[2], 100);
    RecomputeEverything();
    EXPECT_EQ(m.templateChains[0].count, 1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], LoadLangString(TextRecordsBeyondMasterEnd));
    EXPECT_FALSE(RoadHeaderWarningSet());
    RoadDataSeams().ShowError = nullptr;
}

TEST_F(DependentRoads, TheShiftsRedrawHookRunsAfterEachRedrawOfAPlanWindow)
{
    if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
    TDQMDisplayBaseForm* plan = DisplayManager()->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(o); }, "PLAN", "Plan");
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->Model(), ProgramModels().Plan);
    int calls = 0;
    ASSERT_TRUE(IPShiftHooks().SetPlanRedrawHook);
    // The hook asks for a redraw itself (marks drawn again): it is not called again for that one.
    IPShiftHooks().SetPlanRedrawHook([&] {
        ++calls;
        plan->Refresh();
    });
    plan->Refresh();
    EXPECT_EQ(calls, 1);
    // A redraw the model asks for (a change of its drawing) runs it as well.
    ProgramModels().Plan->RedrawCurrentView();
    EXPECT_EQ(calls, 2);

    // A window of another model is not the plan's.
    TDQMDisplayBaseForm* ls = OpenLongSectionWindow("Long section");
    ASSERT_NE(ls, nullptr);
    ASSERT_NE(ls->Model(), ProgramModels().Plan);
    ls->Refresh();
    EXPECT_EQ(calls, 2);

    IPShiftHooks().SetPlanRedrawHook(nullptr);
    EXPECT_FALSE(DisplayFormGlobals().RedrawHook);
    plan->Refresh();
    EXPECT_EQ(calls, 2);
    CloseLongSectionWindow();
}
