// The Select Line form at a junction of a traced chain: it waits in its own message loop, the
// user's pick (posted to that loop here) gives the line's two ends, a line that does not leave the
// point is asked for again, and Cancel ends the step.
#include "road/editor/LineTrace.h"
#include "road/editor/tests/LineTraceReset.h"
#include "road/editor/SelectLineForm.h"
#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/win/Messages.h"

#include <deque>
#include <map>

namespace {

class SelectLineFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        ResetLineTrace();
        LineTraceHooks() = TLineTraceHooks{};
        SelectLineHooks() = TSelectLineHooks{};
        points = {{1, {0, 0}}, {2, {100, 0}}, {3, {200, 0}}, {4, {100, 100}}, {5, {500, 500}}, {6, {600, 600}}};
        for (auto [id, a, b] : {std::tuple{10, 1, 2}, std::tuple{11, 2, 3}, std::tuple{12, 2, 4}, std::tuple{13, 5, 6}}) {
            TTraceEntity e;
            e.id = id;
            e.point1 = a;
            e.point2 = b;
            e.p1 = points[a];
            e.p2 = points[b];
            entities.push_back(e);
        }
        TLineTraceHooks& h = LineTraceHooks();
        h.PointPosition = [this](std::int32_t id, TPlanePoint& at) {
            if (!points.count(id)) return false;
            at = points[id];
            return true;
        };
        h.AttachedEntities = [this](std::int32_t id) {
            std::vector<TTraceEntity> out;
            for (const TTraceEntity& e : entities)
                if (e.point1 == id || e.point2 == id) out.push_back(e);
            return out;
        };
        h.ShowMessage = [](const std::string&) {};
        h.TagEntity = [this](const TTraceEntity& e) { tagged.push_back(e); };
        h.ClearTags = [this] { tagged.clear(); };
        h.TaggedEntities = [this] { return tagged; };
        window = win::createWindow(&handler, "select line test");
    }
    void TearDown() override
    {
        DestroyWindow(window);
        LineTraceHooks() = TLineTraceHooks{};
        SelectLineHooks() = TSelectLineHooks{};
        ResetLineTrace();
        RoadFormsTest::TearDown();
    }
    // What the user does in the open form: pick the line between two points (0, 0: Cancel).
    void Answer(std::int32_t a, std::int32_t b)
    {
        answers.push_back({a, b});
        PostMessage(window, WM_USER + 1, 0, 0);
    }
    LRESULT OnMessage(UINT message)
    {
        if (message != WM_USER + 1 || answers.empty()) return 0;
        auto* form = dynamic_cast<TSelectLineForm*>(TSemiModality::Instance().Top());
        if (!form || !form->Visible()) return 0;
        ++formsSeen;
        startShown.push_back(form->StartNorthing->Text() + " " + form->StartEasting->Text());
        const std::int32_t a = answers.front().first, b = answers.front().second;
        answers.pop_front();
        if (a == 0) {
            form->OKButtonClick(form->ResButton1);
            return 0;
        }
        SelectLineHooks().PickLineAtCursor = [a, b](int& kind, std::int32_t& p1, std::int32_t& p2) {
            kind = 3;
            p1 = a;
            p2 = b;
            return true;
        };
        form->LinePt2->UserSetText("1");  // the pick fills the field in
        form->OKButtonClick(form->OKButton);
        return 0;
    }
    std::map<std::int32_t, TPlanePoint> points;
    std::vector<TTraceEntity> entities, tagged;
    std::deque<std::pair<std::int32_t, std::int32_t>> answers;
    std::vector<std::string> startShown;
    int formsSeen = 0;
    win::FunctionHandler handler{[this](HWND, UINT m, WPARAM, LPARAM) { return OnMessage(m); }};
    HWND window = nullptr;
};

}  // namespace

TEST_F(SelectLineFormTest, ThePickedLineIsFollowedAndOneAwayFromThePointAskedAgain)
{
    Answer(6, 5);  // a line elsewhere: does not leave point 2
    Answer(4, 2);  // drawn the other way round: still the line to point 4
    std::int32_t end = 4;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    EXPECT_EQ(formsSeen, 2);
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[1].id, 12);
    EXPECT_EQ(startShown[0], "100.000 0.000");
}

TEST_F(SelectLineFormTest, CancelEndsTheStep)
{
    Answer(0, 0);
    std::int32_t end = 4;
    EXPECT_FALSE(TraceLineChain(1, end, false));
    EXPECT_EQ(formsSeen, 1);
    EXPECT_TRUE(tagged.empty());
    // With nobody to answer, the form closes unanswered.
    end = 4;
    EXPECT_FALSE(TraceLineChain(1, end, false));
    EXPECT_EQ(formsSeen, 1);
}
