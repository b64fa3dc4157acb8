// The timeline pane over a document of one receiver: the ruler above the label column and the
// main view, the ruler's boxes at the ends of the visible range, the document reaching its panes
// through its calls, and the library's classes in those calls from its loading on.
#include "framework/app/tActivePanelDrawer.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinHitTest.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "timeline/views/COmbrelLabelView.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CTickView.h"
#include "timeline/views/CTimelineView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace timeline_view_test {

using namespace timeline_groups;

TEST(TimelineWindows, TheLibrarysClassesAreInTheCallsFromItsLoadingOn)
{
    // The library filled them when it was loaded; a fresh set is filled the same way.
    tTimelineSeams seams;
    InstallTimelineWindows(seams);
    ASSERT_TRUE(seams.timelineViewClass && seams.mainViewClass);
    EXPECT_EQ(seams.timelineViewClass(), RUNTIME_CLASS(CTimelineView));
    EXPECT_EQ(seams.mainViewClass(), RUNTIME_CLASS(COmbrelMainView));
    EXPECT_TRUE(seams.openSeriesWindow && seams.closeWindows && seams.setScrollSizes && seams.updateRuler);
    // The dialogs' help goes to the main window (none here: nothing happens).
    ASSERT_TRUE(seams.help);
    seams.help(28);
}

class TimelineViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineWindows(tTimelineSeams::Get());
        previousBeep_ = win::setBeepHook([](UINT) {});
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{600, 2400, 1, 11, 21, 31}}, 0, {5, 9, 14}));
        doc.m_bAutoDelete = FALSE;
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Survey", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 500), nullptr));
        view = new CTimelineView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->CreateView(frame, 1, &context));
        view->MoveWindow(0, 0, 823, 300, FALSE);
        // The data group as the subsystem gives it; the view's initial update lays it out.
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        view->OnInitialUpdate();
        doc.SetDataGroup(&group);
        doc.SetScale(700, 1);
        doc.SetZoom(1.0, 0, 0);
        if (CTickView* ruler = view->Ruler()) ruler->OnInitialUpdate();
    }
    void TearDown() override
    {
        view->DestroyWindow();
        frame->DestroyWindow();
        doc.DropRows();
        win::setBeepHook(previousBeep_);
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineWindows(tTimelineSeams::Get());
    }

    Cdgroupobj group;
    CTimelineDoc doc;
    CFrameWnd* frame = nullptr;
    CTimelineView* view = nullptr;

private:
    win::BeepHook previousBeep_;
};

// Records the commands of the pop-up menus shown and chooses nothing.
class PopupFrontEnd : public CScriptedFrontEnd {
public:
    UINT TrackPopupMenu(CMenu& menu, UINT, int, int, CWnd*) override
    {
        shown.emplace_back();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            if (const UINT id = menu.GetMenuItemID(static_cast<int>(i)); id != 0 && id != static_cast<UINT>(-1))
                shown.back().push_back(id);
        return 0;
    }
    std::vector<std::vector<UINT>> shown;
};

TEST_F(TimelineViewTest, TheContextMenusOfferCommandsThePaneHandles)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    PopupFrontEnd menus;
    CFrontEndScope scope(menus);
    COmbrelMainView* main = view->MainView();
    COmbrelLabelView* labels = view->LabelView();
    ASSERT_TRUE(main && labels);
    // The label column below the rows, a receiver's label, the rows' background.
    CRect client;
    labels->GetClientRect(&client);
    labels->OnRButtonDown(0, CPoint(20, client.bottom - 5));
    EXPECT_EQ(labels->LastMenu(), COmbrelLabelView::kBackgroundMenu);
    // A receiver's label answers no object: no menu. A satellite label of the expanded row does.
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    labels->OnRButtonDown(0, CPoint(20, row->m_rcExtent.top + 5));
    EXPECT_EQ(labels->LastMenu(), 0u);
    EXPECT_EQ(menus.shown.size(), 1u);
    doc.m_bShowSatellites = 1;
    if (row->GetRowState() != 2) row->ToggleExpand();
    ASSERT_FALSE(row->m_svLabels.IsEmpty());
    const RECT label = static_cast<Cviewobj*>(row->m_svLabels.GetHead())->m_rcExtent;
    labels->OnRButtonDown(0, CPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2));
    EXPECT_EQ(labels->LastMenu(), COmbrelLabelView::kLabelMenu);
    main->OnRButtonDown(0, CPoint(5, client.bottom - 5));
    ASSERT_EQ(menus.shown.size(), 3u) << "each click with an object shows its menu";
    const std::vector<UINT> background = {120, 121, 32336, 32337, 32299, 32461, 32462};
    EXPECT_EQ(menus.shown[0], (std::vector<UINT>{32461, 32462, 32459}));
    EXPECT_EQ(menus.shown[1], (std::vector<UINT>{32271, 32318, 32282}));
    EXPECT_EQ(menus.shown[2], background);
    // Every item has a handler on the pane's route (the host view, its ruler, the document).
    for (const auto& items : menus.shown)
        for (UINT id : items) {
            AFX_CMDHANDLERINFO info;
            EXPECT_TRUE(view->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << id;
        }
}

// A satellite label dragged with the mouse in the label column drops where the row marks it.
TEST_F(TimelineViewTest, ASatelliteLabelDraggedAboveTheFirstBecomesTheFirst)
{
    COmbrelLabelView* labels = view->LabelView();
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    doc.m_bShowSatellites = 1;
    if (row->GetRowState() != 2) row->ToggleExpand();
    ASSERT_GE(row->m_svLabels.GetCount(), 3);
    auto* last = static_cast<Cviewobj*>(row->m_svLabels.GetTail());
    const RECT first = static_cast<Cviewobj*>(row->m_svLabels.GetHead())->m_rcExtent;
    const RECT from = last->m_rcExtent;
    labels->OnLButtonDown(MK_LBUTTON, CPoint((from.left + from.right) / 2, (from.top + from.bottom) / 2));
    labels->OnMouseMove(MK_LBUTTON, CPoint((from.left + from.right) / 2, first.top - 2));
    labels->OnLButtonUp(0, CPoint((from.left + from.right) / 2, first.top - 2));
    EXPECT_EQ(row->m_svLabels.GetHead(), static_cast<CObject*>(last));
    EXPECT_EQ(last->m_rcExtent.top, first.top);
}

// A label wider than the column shows whole as the tip; a short one, or no row, shows none.
TEST_F(TimelineViewTest, ALongLabelShowsWholeAsTheTip)
{
    COmbrelLabelView* labels = view->LabelView();
    ASSERT_NE(labels, nullptr);
    ASSERT_NE(labels->ToolTip().GetSafeHwnd(), nullptr);
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    const CPoint onRow(20, row->m_rcExtent.top + 3);
    CClientDC dc(labels);
    ASSERT_LE(dc.GetTextExtent(row->GetLabel()).cx, COmbrelLabelView::kTipWidth) << row->GetLabel();
    labels->OnMouseMove(0, onRow);
    EXPECT_FALSE(labels->ToolTip().IsTipShown()) << "a short label has no tip";
    std::strcpy(group.surveys[0]->receiver_.text1, "5240A01234-SERIAL-OF-A-LONG-RECEIVER");
    row->UpdateLabel();
    ASSERT_GT(dc.GetTextExtent(row->GetLabel()).cx, COmbrelLabelView::kTipWidth);
    labels->OnMouseMove(0, onRow);
    EXPECT_TRUE(labels->ToolTip().IsTipShown());
    EXPECT_EQ(std::string(labels->ToolTip().GetShownText().GetString()), row->GetLabel());
    CRect client;
    labels->GetClientRect(&client);
    labels->OnMouseMove(0, CPoint(20, client.bottom - 2));
    EXPECT_FALSE(labels->ToolTip().IsTipShown()) << "below the rows";
    // A button released over the label takes its tip text (the release itself shows no tip).
    auto tip = [&] {
        CString text;
        labels->ToolTip().GetText(text, labels);
        return std::string(text.GetString());
    };
    ASSERT_EQ(tip(), "");
    labels->OnLButtonUp(0, onRow);
    EXPECT_EQ(tip(), row->GetLabel());
    EXPECT_FALSE(labels->ToolTip().IsTipShown());
    labels->OnMouseMove(0, CPoint(20, client.bottom - 2));
    labels->OnRButtonUp(0, onRow);
    EXPECT_EQ(tip(), row->GetLabel());
}

TEST_F(TimelineViewTest, TheRulerIsAboveTheLabelsAndTheMainView)
{
    CTickView* ruler = view->Ruler();
    COmbrelMainView* main = view->MainView();
    COmbrelLabelView* labels = view->LabelView();
    ASSERT_TRUE(ruler && main && labels);
    CRect r, m, l;

    ruler->GetWindowRect(&r);
    main->GetWindowRect(&m);
    labels->GetWindowRect(&l);
    EXPECT_EQ(r.Height(), 27);
    // Window rectangles are in their parents' coordinates: the main view's splitter lies below.
    CRect below;
    main->GetParent()->GetWindowRect(&below);
    EXPECT_LE(r.bottom, below.top);
    EXPECT_EQ(m.bottom - m.top, below.Height());
    EXPECT_LE(l.right, m.left);
    EXPECT_EQ(l.Width(), 105);
    EXPECT_EQ(l.top, m.top);
    // The ruler shows the range the main view shows, from the start of the file.
    ASSERT_NE(ruler->StartBox().GetSafeHwnd(), nullptr);
    EXPECT_EQ(ruler->VisibleStart().GetGPSTime(), CTimePlus(kT0).GetGPSTime());
    EXPECT_GT(ruler->VisibleEnd().GetTime(), ruler->VisibleStart().GetTime());
    EXPECT_GT(ruler->Interval(), 0);
    // The ruler starts over the main view, right of the labels.
    EXPECT_EQ(ruler->RulerRect().left, 105 + CSplitterWnd::kBar);
}

TEST_F(TimelineViewTest, TheDocumentReachesItsPanes)
{
    COmbrelMainView* main = view->MainView();
    ASSERT_NE(main, nullptr);
    // Zooming by four makes the content wider than the window: the main view scrolls.
    doc.ZoomBy(4.0, 0);
    ASSERT_GT(doc.GetTotalSize().cx, 700);
    EXPECT_GT(main->GetScrollLimit32(SB_HORZ), 0);
    tTimelineSeams::Get().scrollMainTo(doc, POINT{200, 0});
    EXPECT_EQ(tTimelineSeams::Get().mainScrollPosition(doc).x, 200);
    // The document's zoom-out mode reaches the view, and back.
    tTimelineSeams::Get().setMouseMode(doc, 2);
    EXPECT_EQ(main->MouseMode(), -1);
    EXPECT_EQ(tTimelineSeams::Get().mouseMode(doc), 2);
    tTimelineSeams::Get().setMouseMode(doc, 0);
    EXPECT_EQ(main->MouseMode(), 0);
}

TEST_F(TimelineViewTest, TheHostDrawsThePaneFrameAndPassesTheMouseOn)
{
    // The host draws the pane frame's band around the panes; the panes draw themselves.
    const auto record = [](const auto& draw) {
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recorder = driver.get();
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
        draw(dc);
        return recorder->Calls();
    };
    int bands = 0;
    for (const std::string& call : record([&](CDC& dc) { view->OnDraw(&dc); }))
        bands += call.rfind("FillRect", 0) == 0;
    EXPECT_EQ(bands, 4);
    POINT at{0, 0};
    view->Ruler()->ClientToScreen(&at);
    POINT host{0, 0};
    view->ClientToScreen(&host);
    EXPECT_EQ(at.x - host.x, tActivePanelDrawer::kBorder);
    EXPECT_EQ(at.y - host.y, tActivePanelDrawer::kBorder);

    int rulerTicks = 0, labelTexts = 0;
    for (const std::string& call : record([&](CDC& dc) { view->Ruler()->OnDraw(&dc); }))
        // The ruler's labelled ticks are the 2-pixel lines.
        rulerTicks += call.rfind("Polyline", 0) == 0 && call.find("pen=solid/2/") != std::string::npos;
    const std::string label = static_cast<Cvrowobj*>(doc.Rows().GetHead())->GetLabel();
    for (const std::string& call : record([&](CDC& dc) { view->LabelView()->OnDraw(&dc); }))
        labelTexts += call.rfind("Text", 0) == 0 && call.find(label) != std::string::npos;
    EXPECT_GT(rulerTicks, 2);
    EXPECT_EQ(labelTexts, 1);

    // The wheel over the pane zooms the main view; a press in the label column reaches the labels.
    const double before = doc.m_dSecPerPixel;
    CRect main;
    view->MainView()->GetClientRect(&main);
    POINT screen{main.Width() / 2, 10};
    view->MainView()->ClientToScreen(&screen);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
    EXPECT_NEAR(doc.m_dSecPerPixel, before / 2, before * 1e-6);
    POINT origin{0, 0};
    EXPECT_EQ(view->PaneAt(POINT{20, 40}, origin), view->LabelView());
    EXPECT_EQ(origin.y, tActivePanelDrawer::kBorder + 27 + CSplitterWnd::kBar);
    EXPECT_EQ(view->PaneAt(POINT{300, 10}, origin), view->Ruler());
}

TEST_F(TimelineViewTest, APressInAnyPaneMakesTheHostTheActiveView)
{
    // The host routes the commands the timeline leaves alone to the project's document: its panes
    // activate it, the main view below two splitters too.
    for (CView* pane : {static_cast<CView*>(view->MainView()), static_cast<CView*>(view->LabelView()),
                        static_cast<CView*>(view->Ruler())}) {
        frame->SetActiveView(nullptr);
        pane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 30));
        pane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 30));
        EXPECT_EQ(frame->GetActiveView(), view) << pane->GetRuntimeClass()->m_lpszClassName;
        EXPECT_TRUE(view->IsActivePane());
    }
}

TEST_F(TimelineViewTest, ThePaneFrameIsTheBorderAndHelpNamesTheSelectedObject)
{
    // Hit tests in screen coordinates: the pane frame's band is the border, the panes client.
    POINT host{0, 0};
    view->ClientToScreen(&host);
    const auto hit = [&](int x, int y) {
        return view->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(host.x + x, host.y + y));
    };
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(hit(0, 0), HTBORDER);
    EXPECT_EQ(hit(client.right - 1, client.bottom / 2), HTBORDER);
    EXPECT_EQ(hit(client.right / 2, client.bottom / 2), HTCLIENT);
    EXPECT_EQ(hit(client.right + 3, 5), HTNOWHERE);

    std::vector<unsigned> opened;
    tTimelineSeams::Get().help = [&](unsigned context) { opened.push_back(context); };
    // F1 with the focus in the pane: the desktop walks up from the focus and the host answers.
    view->MainView()->SetFocus();
    EXPECT_EQ(view->SendMessage(WM_COMMANDHELP, 0, 0), TRUE);
    // Over the main view (a child): the request reaches the host; nothing selected gives 1.
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* occupation = static_cast<Cviewobj*>(static_cast<Cvsurvobj*>(row->m_surveys.GetHead())->m_occs.GetHead());
    occupation->Select(0, 0);
    HELPINFO info;
    info.MousePos = POINT{host.x + client.right / 2, host.y + client.bottom / 2};
    EXPECT_EQ(view->MainView()->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    // Outside the view the request goes on to the frame, which leaves it.
    info.MousePos = POINT{host.x + client.right + 20, host.y};
    EXPECT_EQ(view->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), FALSE);
    EXPECT_EQ(opened, (std::vector<unsigned>{1u, static_cast<unsigned>(occupation->m_nClassNo)}));
    EXPECT_EQ(occupation->m_nClassNo, 13);

    // The focus leaving the host redraws the pane frame.
    view->SetFocus();
    view->ClearNeedsPaint();
    frame->SetFocus();
    EXPECT_TRUE(view->NeedsPaint());
    tTimelineSeams::Get().help = nullptr;
}

// When the host opens it takes the height of its rows: its first height less 50, or the rows' and
// 50 when that is less, and 30 more when they are wider than the host (their width at the first
// scale, before the host's is set); it moves to (0, 0), the panes fill it, and wider data shows
// its end.
TEST(TimelineHost, TakesTheHeightOfItsRowsWhenItOpens)
{
    tTimelineSeams::Get() = tTimelineSeams();
    InstallTimelineWindows(tTimelineSeams::Get());
    const win::BeepHook previous = win::setBeepHook([](UINT) {});
    struct Case {
        const char* what;
        int width, height;
        double stop;  // seconds of data from 0
    };
    const Case cases[] = {
        {"room for the rows", 823, 300, 3600},
        {"less room than the rows", 823, 80, 3600},
        {"narrower than the rows", 500, 600, 3600},
        {"two days of data", 823, 300, 172800},
    };
    for (const Case& c : cases) {
        Cdgroupobj group;
        group.surveys.push_back(Survey(1, "RX-1", 0, c.stop, {{600, 2400, 1, 11, 21, 31}}, 0, {5, 9, 14}));
        CTimelineDoc doc;
        doc.m_bAutoDelete = FALSE;
        auto* frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Survey", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), nullptr));
        auto* view = new CTimelineView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->CreateView(frame, 1, &context));
        view->MoveWindow(0, 40, c.width, c.height, FALSE);
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        const SIZE total = doc.GetTotalSize();
        view->OnInitialUpdate();

        int expected = std::min(c.height - 50, static_cast<int>(total.cy) + 50);
        if (total.cx > c.width) expected += 30;
        CRect host;
        view->GetWindowRect(&host);
        const auto box = [](const CRect& r) { return std::vector<long>{r.left, r.top, r.right, r.bottom}; };
        EXPECT_EQ(box(host), box(CRect(0, 0, c.width, expected))) << c.what << ": rows " << total.cx << " x " << total.cy;
        CRect panes, inside;
        view->GetClientRect(&inside);
        tActivePanelDrawer::OnNcCalcSize(view, FALSE, &inside);
        ASSERT_TRUE(view->MainView() && view->MainView()->GetParent() && view->MainView()->GetParent()->GetParent());
        view->MainView()->GetParent()->GetParent()->GetWindowRect(&panes);
        EXPECT_EQ(box(panes), box(inside)) << c.what;
        if (c.stop > 86400) {
            // Data wider than the main view opens on its end.
            COmbrelMainView* main = view->MainView();
            EXPECT_GT(main->GetScrollLimit32(SB_HORZ), 0) << c.what;
            EXPECT_EQ(main->GetScrollPosition32().x, main->GetScrollLimit32(SB_HORZ)) << c.what;
        }

        view->DestroyWindow();
        frame->DestroyWindow();
        doc.DropRows();
    }
    win::setBeepHook(previous);
    tTimelineSeams::Get() = tTimelineSeams();
    InstallTimelineWindows(tTimelineSeams::Get());
}

TEST(StandAloneTimeline, FramesOverFilesShareOneToolBar)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    const win::BeepHook previous = win::setBeepHook([](UINT) {});
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr));
    Cdgroupobj group;
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{600, 2400, 1, 11, 21, 31}}));
    group.surveys.push_back(Survey(2, "RX-2", 300, 3000, {}));
    CTimelineDoc first, second;
    for (CTimelineDoc* doc : {&first, &second}) {
        doc->OnNewDocument();
        doc->SetDataGroup(&group);
    }
    CTLMainFrame* a = CTLMainFrame::Open(main, first);
    CTLMainFrame* b = CTLMainFrame::Open(main, second);
    ASSERT_TRUE(a && b);
    int bars = 0;
    for (CControlBar* bar : main->ControlBars()) bars += bar->GetDlgCtrlID() == static_cast<int>(CTLMainFrame::kToolBar);
    EXPECT_EQ(bars, 1);
    CToolBar* shared = CTLMainFrame::SharedToolBar(main, false);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetCount(), 27);
    // Its buttons show pictures: one image of the strip for each of the 21 buttons.
    EXPECT_EQ(shared->GetImageList().GetImageCount(), 21);
    ASSERT_TRUE(a->MainView() && a->Ruler());
    EXPECT_EQ(first.Rows().GetCount(), 2);
    EXPECT_GT(a->Ruler()->Interval(), 0);
    a->OnClose();
    b->OnClose();
    first.DropRows();
    second.DropRows();
    main->DestroyWindow();
    win::setBeepHook(previous);
}

} // namespace timeline_view_test
