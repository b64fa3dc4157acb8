// The survey workspace view: its two panes and the bar between them, placed by the view's pane
// arithmetic, inside the desktop application's survey workspace.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Frame.h"
#include "survey/shell/tSurveySpaceView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace survey_space_view_test {

// The timeline library's view, as the tests give it: it notes which view was the frame's active
// one when its window went.
class FakeTimelineView : public CView {
    DECLARE_DYNCREATE(FakeTimelineView)
public:
    void OnDraw(CDC*) override {}
    static CView*& ActiveWhenDestroyed()
    {
        static CView* view = nullptr;
        return view;
    }
    static int& Made()
    {
        static int made = 0;
        return made;
    }
    FakeTimelineView() { ++Made(); }

protected:
    void OnDestroyWindow() override
    {
        CFrameWnd* frame = GetParentFrame();
        ActiveWhenDestroyed() = frame ? frame->GetActiveView() : nullptr;
        CView::OnDestroyWindow();
    }
};

IMPLEMENT_DYNCREATE(FakeTimelineView, CView)

CRuntimeClass* FakeTimelineViewClass() { return RUNTIME_CLASS(FakeTimelineView); }

CRect Placement(const CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
}

struct OpenSurvey {
    survey_test::SurveyShell s;
    tSurveySpaceView* view = nullptr;
    CFrameWnd* frame = nullptr;

    explicit OpenSurvey(bool timeline)
    {
        tTimelineBinding::Reset();
        tTimelineBinding::SetResolver([timeline](const char* name) -> void* {
            return timeline && std::string(name) == "TimelineViewClass" ? reinterpret_cast<void*>(&FakeTimelineViewClass) : nullptr;
        });
        FakeTimelineView::Made() = 0;
        EXPECT_TRUE(s.Start());
        EXPECT_TRUE(s.Open("Panes"));
        frame = dynamic_cast<CFrameWnd*>(s.shell.Frame()->MDIGetActive());
        CView* active = frame ? frame->GetActiveView() : nullptr;
        view = active ? dynamic_cast<tSurveySpaceView*>(active->GetParent()) : nullptr;
    }
};

TEST(SurveySpaceView, PanesShareTheHeight)
{
    OpenSurvey o(true);
    ASSERT_NE(o.view, nullptr);
    tSurveySpaceView& v = *o.view;
    v.MoveWindow(0, 0, 400, 300);
    // Pane 0, the plan view window, fills the view; the bar lies just below it, out of reach.
    ASSERT_NE(dynamic_cast<tPlanViewWnd*>(v.Pane(0)), nullptr);
    EXPECT_EQ(v.Pane(1), nullptr);
    EXPECT_EQ(o.frame->GetActiveView(), v.Pane(0));
    EXPECT_EQ(Placement(v.Pane(0)), CRect(0, 0, 400, 300));
    EXPECT_EQ(Placement(&v.Splitter()), CRect(0, 300, 400, 305));
    EXPECT_EQ(tSurveySpaceView::FromPlanView(&static_cast<tPlanViewWnd*>(v.Pane(0))->PlanView()), &v);

    // The timeline comes in below with a third of the height; the plan view takes the rest.
    v.ShowPane(1, true);
    ASSERT_NE(dynamic_cast<FakeTimelineView*>(v.Pane(1)), nullptr);
    EXPECT_EQ(o.frame->GetActiveView(), v.Pane(1));
    EXPECT_EQ(Placement(v.Pane(0)), CRect(0, 0, 400, 197));
    EXPECT_EQ(Placement(&v.Splitter()), CRect(0, 197, 400, 202));
    EXPECT_EQ(Placement(v.Pane(1)), CRect(0, 202, 400, 300));
    CView* timeline = v.Pane(1);
    v.ShowPane(1, true);
    EXPECT_EQ(v.Pane(1), timeline);
    EXPECT_EQ(FakeTimelineView::Made(), 1);

    // The bar dragged down by 30 pixels: the timeline 30 shorter, the plan view 30 taller.
    v.Splitter().BeginTrack(199);
    v.Splitter().FinishTrack(229);
    EXPECT_EQ(Placement(v.Pane(0)), CRect(0, 0, 400, 227));
    EXPECT_EQ(Placement(&v.Splitter()), CRect(0, 227, 400, 232));
    EXPECT_EQ(Placement(v.Pane(1)), CRect(0, 232, 400, 300));
    // A larger view gives the plan view the difference.
    v.MoveWindow(0, 0, 500, 400);
    EXPECT_EQ(Placement(v.Pane(0)), CRect(0, 0, 500, 327));
    EXPECT_EQ(Placement(v.Pane(1)), CRect(0, 332, 500, 400));

    // Panes other than 0 and 1 are no panes.
    v.ShowPane(2, false);
    v.ShowPane(-1, true);
    EXPECT_NE(v.Pane(0), nullptr);
    EXPECT_NE(v.Pane(1), nullptr);

    // Hiding the plan view: the timeline takes the view; the last pane cannot be hidden.
    v.ShowPane(0, false);
    EXPECT_EQ(v.Pane(0), nullptr);
    EXPECT_EQ(Placement(v.Pane(1)), CRect(0, 0, 500, 400));
    EXPECT_EQ(Placement(&v.Splitter()), CRect(0, 400, 500, 405));
    v.ShowPane(1, false);
    EXPECT_EQ(v.Pane(1), timeline);

    // The plan view back: the timeline returns to its first share.
    v.ShowPane(0, true);
    ASSERT_NE(v.Pane(0), nullptr);
    EXPECT_EQ(o.frame->GetActiveView(), v.Pane(0));
    EXPECT_EQ(Placement(v.Pane(0)), CRect(0, 0, 500, 264));
    EXPECT_EQ(Placement(v.Pane(1)), CRect(0, 269, 500, 400));
}

TEST(SurveySpaceView, HidingTheActivePaneHandsActivationOver)
{
    OpenSurvey o(true);
    ASSERT_NE(o.view, nullptr);
    tSurveySpaceView& v = *o.view;
    v.MoveWindow(0, 0, 400, 300);
    v.ShowPane(1, true);
    ASSERT_EQ(o.frame->GetActiveView(), v.Pane(1));
    FakeTimelineView::ActiveWhenDestroyed() = nullptr;
    v.ShowPane(1, false);
    EXPECT_EQ(v.Pane(1), nullptr);
    EXPECT_EQ(FakeTimelineView::ActiveWhenDestroyed(), v.Pane(0));
    EXPECT_EQ(o.frame->GetActiveView(), v.Pane(0));
    EXPECT_EQ(Placement(v.Pane(0)), CRect(0, 0, 400, 300));
}

TEST(SurveySpaceView, WithoutTheTimelineLibraryPane1StaysAway)
{
    OpenSurvey o(false);
    ASSERT_NE(o.view, nullptr);
    EXPECT_EQ(o.view->PaneClass(1), nullptr);
    EXPECT_TRUE(tTimelineBinding::Bound());
    o.view->ShowPane(1, true);
    EXPECT_EQ(o.view->Pane(1), nullptr);
    EXPECT_EQ(FakeTimelineView::Made(), 0);
    EXPECT_NE(o.view->Pane(0), nullptr);
}

TEST(SurveySpaceView, TheTimelinePlaceholderPaintsItsNotice)
{
    tTimeline timeline;
    timeline.MoveWindow(0, 0, 300, 80);
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* rec = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    timeline.OnDraw(&dc);
    ASSERT_FALSE(rec->Calls().empty());
    const std::vector<std::string>& calls = rec->Calls();
    EXPECT_NE(calls.front().find("#ff8000"), std::string::npos) << calls.front();
    bool text = false;
    for (const std::string& call : calls)
        if (call.find("Timeline - Coming soon to a prototype near you!!!!!") != std::string::npos) {
            text = true;
            EXPECT_NE(call.find("bk=#ff8000"), std::string::npos) << call;
        }
    EXPECT_TRUE(text);
}

} // namespace survey_space_view_test
