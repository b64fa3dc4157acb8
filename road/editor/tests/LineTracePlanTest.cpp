// Tracing line work of the plan model as the program wires it: at a junction the Select Line form
// takes the line under the plan's cursor, the followed lines are the plan's tags while the chain
// is built, and ending the trace clears them.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/TagManager.h"
#include "road/display/mapctrls.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/LineTrace.h"
#include "road/editor/tests/LineTraceReset.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/editor/SelectLineForm.h"

#include "platform/win/Messages.h"

#include <deque>
#include <set>

namespace {

class LineTracePlan : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
        window = DisplayManager()->CreateDisplay(
            [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(o); }, "PLAN", "Plan");
        ASSERT_NE(window, nullptr);
        window->MapSurface->ResizeTo(400, 400);
        window->MapSurface->SetWindow(-50, -150, 250, 150, 0);
        LineTraceHooks().ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        // A junction at (100, 0): lines on to (200, 0) and up to (100, 100), on a layer of their own.
        TLayerManager& layers = *Plan().FLayerManager;
        if (layers.IndexOfLayer("KERB") <= 0) layers.AddLayer("KERB");
        layers.SetCurrentLayer("KERB", true);
        p1 = Point(0, 0);
        p2 = Point(100, 0);
        p3 = Point(200, 0);
        p4 = Point(100, 100);
        l12 = Line(p1, p2);
        l23 = Line(p2, p3);
        l24 = Line(p2, p4);
        loop = win::createWindow(&handler, "line trace plan test");
    }
    void TearDown() override
    {
        DestroyWindow(loop);
        EndTrace();
        ResetLineTrace();
        delete DisplayManager();
        SetDisplayManager(nullptr);
        ResetDisplayFormGlobals();
        EditorProjectTest::TearDown();
    }
    std::int32_t Point(double east, double north)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = east;
        p.Coords[1] = north;
        p.Coords[2] = 10;
        std::int32_t id = 0;
        EXPECT_EQ(Plan().FEntityManager->AddEntity(ekPoint, &p, id), 0);
        return id;
    }
    std::int32_t Line(std::int32_t a, std::int32_t b)
    {
        TLineRecord l{};
        l.Point1 = a;
        l.Point2 = b;
        std::int32_t id = 0;
        EXPECT_EQ(Plan().FEntityManager->AddEntity(ekLine, &l, id), 0);
        return l.OwnId;
    }
    std::set<std::int32_t> TaggedLines()
    {
        std::set<std::int32_t> out;
        TSelection& tags = Plan().FTagManager->FTags;
        for (std::int32_t k = 1; k <= tags.Count(); ++k) {
            const TSelectionItem item = tags.Item(k);
            if (item.Kind == ekLine) out.insert(item.Id);
        }
        return out;
    }
    // The user's answer in the open form: the cursor over a plan position, then the pick.
    void Answer(double east, double north)
    {
        answers.push_back({east, north});
        PostMessage(loop, WM_USER + 1, 0, 0);
    }
    LRESULT OnMessage(UINT message)
    {
        if (message != WM_USER + 1 || answers.empty()) return 0;
        auto* form = dynamic_cast<TSelectLineForm*>(TSemiModality::Instance().Top());
        if (!form || !form->Visible()) return 0;
        ++formsSeen;
        tagsWhileAsked = TaggedLines();
        TMapDisplay& display = *Plan().CurrentView()->Display;
        display.CursorKnown = true;
        display.CursorWorldX = answers.front().first;
        display.CursorWorldY = answers.front().second;
        answers.pop_front();
        form->LinePt2->UserSetText("1");  // the pick fills the field in
        picked = {form->LinePt1->Text(), form->LinePt2->Text()};
        form->OKButtonClick(form->OKButton);
        return 0;
    }
    TDQMDisplayBaseForm* window = nullptr;
    std::int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, l12 = 0, l23 = 0, l24 = 0;
    std::vector<std::string> messages;
    std::deque<std::pair<double, double>> answers;
    std::set<std::int32_t> tagsWhileAsked;
    std::pair<std::string, std::string> picked;
    int formsSeen = 0;
    win::FunctionHandler handler{[this](HWND, UINT m, WPARAM, LPARAM) { return OnMessage(m); }};
    HWND loop = nullptr;
};

}  // namespace

TEST_F(LineTracePlan, TheLineUnderTheCursorIsFollowedAndTheChainIsThePlansTags)
{
    ASSERT_NE(Plan().CurrentView(), nullptr);
    SetTraceMode(false, false);
    Answer(100, 60);  // over the line up to (100, 100)
    std::int32_t end = p4;
    EXPECT_TRUE(TraceLineChain(p1, end, false)) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(formsSeen, 1);
    EXPECT_EQ(tagsWhileAsked, std::set<std::int32_t>{l12});
    EXPECT_EQ(picked, (std::pair{std::to_string(p2), std::to_string(p4)}));
    ASSERT_EQ(TracedEntities().size(), 2u);
    EXPECT_EQ(TracedEntities()[1].id, l24);
    EXPECT_EQ(TaggedLines(), (std::set<std::int32_t>{l12, l24}));
    EndTrace();
    EXPECT_TRUE(TaggedLines().empty());
    // The candidates' layer went without taking the plan's lines with it.
    for (std::int32_t id : {l12, l23, l24}) EXPECT_NE(Plan().FEntityManager->EntityExists(id), 0) << id;
}

TEST_F(LineTracePlan, NothingUnderTheCursorEmptiesTheAnswerAndAChainStoppedShortLeavesNoTags)
{
    // Nothing is under the cursor: the form answers no line, so the trace stops short.
    Answer(20, 120);
    std::int32_t end = p4;
    EXPECT_FALSE(TraceLineChain(p1, end, false));
    EXPECT_EQ(formsSeen, 1);
    EXPECT_EQ(picked, (std::pair{std::string(), std::string()}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(TaggedLines().empty());
    EXPECT_TRUE(TracedEntities().empty());
}

// The route built from the chain walks the plan's tags: the traced lines, in the order they were
// followed, give an IP at each end and at the corner, and the tags are gone afterwards.
TEST_F(LineTracePlan, TheAlignmentIsBuiltFromThePlansTagsInTheOrderTheyWereFollowed)
{
    ASSERT_TRUE(RDEDInitialise());
    editor_test::OpenSmallRoad(1, "Trace", 0);
    RoadModel().ipChains[0] = TAlignmentEntry{};
    // The editor's state and services as the program gives them to a new build.
    ResetHorizontalEdit();
    CurrentIPRecords() = TCurrentIPRecords{};
    ResetAlignmentBuild();
    ResetElementTransfer();
    HorizontalEditHooks() = THorizontalEditHooks{};
    TransferHooks() = TTransferHooks{};
    AlignmentBuildHooks() = TAlignmentBuildHooks{};
    InstallHorizontalAdapters();
    Answer(100, 60);
    std::int32_t end = p4;
    ASSERT_TRUE(TraceLineChain(p1, end, false)) << (messages.empty() ? "" : messages[0]);
    ASSERT_EQ(TaggedLines(), (std::set<std::int32_t>{l12, l24}));
    // The two layers the tracing draws on.
    TLayerManager& layers = *Plan().FLayerManager;
    for (int text : {23173, 23174}) {
        layers.AddLayer(LoadLangString(static_cast<unsigned>(text)));
        ASSERT_GT(layers.IndexOfLayer(LoadLangString(static_cast<unsigned>(text))), 0);
    }
    BuildAlignmentFromLines(CurrentHorizontalEntry(), "");
    const std::vector<HorizIPRecord> ips = AlignmentChain<HorizIPRecord>(RoadModel().ipChains[0].first);
    ASSERT_EQ(ips.size(), 3u);
    const double expected[3][2] = {{0, 0}, {100, 0}, {100, 100}};  // east, north
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ips[k].east, expected[k][0], 1e-9) << k;
        EXPECT_NEAR(ips[k].north, expected[k][1], 1e-9) << k;
    }
    EXPECT_TRUE(TaggedLines().empty());
    for (int text : {23173, 23174}) EXPECT_LE(layers.IndexOfLayer(LoadLangString(static_cast<unsigned>(text))), 0) << text;
}

// The points near a position, where a trace finds none to follow: only those of the default layer,
// and the current layers are left as they were.
TEST_F(LineTracePlan, PointsNearAPositionAreThoseOfTheDefaultLayer)
{
    TLayerManager& layers = *Plan().FLayerManager;
    layers.SetCurrentLayer(DefaultLayerName(), true);
    const std::int32_t onDefault = Point(100, 0.0003);
    layers.SetCurrentLayer("KERB", true);
    const std::vector<std::int16_t> before = layers.CurrentLayers();
    LineTraceHooks() = TLineTraceHooks{};
    LineTraceHooks().ShowMessage = [this](const std::string& text) { messages.push_back(text); };
    InstallHorizontalAdapters();
    ASSERT_TRUE(LineTraceHooks().PointsNear);
    const std::vector<std::int32_t> near = LineTraceHooks().PointsNear({0.0, 100.0}, 0.0005);
    EXPECT_EQ(near, std::vector<std::int32_t>{onDefault}) << "p2 of layer KERB lies there too";
    EXPECT_EQ(layers.CurrentLayers(), before);
}
