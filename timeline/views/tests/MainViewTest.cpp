// The main timeline view over a receiver with one occupation: the times under a point, a band in
// each mouse mode (a zoom-out band wider than the window zooms nothing), Shift keeps the selection
// when a band starts, the wheel zooms about the point or goes to the window under it, the middle
// button pans, and the time under the cursor goes to the desktop's status bar as message 2260.
#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "engine/settings/tRequester.h"
#include "timeline/model/CTimelineSS.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "timeline/views/COmbrelMainView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace main_view_test {

using namespace timeline_groups;

// A status bar that keeps the texts of message 2260.
class StatusSink : public CStatusBar {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == COmbrelMainView::kStatusTimeMessage) {
            texts.push_back(reinterpret_cast<CString*>(wParam)->GetString());
            return 0;
        }
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> texts;
};

// A window that counts the wheel messages it is sent.
class WheelSink : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEWHEEL) ++wheels;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int wheels = 0;
};

class MainViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        COmbrelMainView::InstallPaneSeams(tTimelineSeams::Get());
        previousBeep_ = win::setBeepHook([](UINT) {});
        // One receiver over an hour with an occupation from 10 to 40 minutes.
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{600, 2400, 1, 11, 21, 31}}));
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        ASSERT_TRUE(parent.Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0));
        view = new COmbrelMainView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->CreateView(&parent, 1, &context));
        view->MoveWindow(0, 0, 600, 300, FALSE);
        doc.SetClientWidth(600);
        doc.SetDataGroup(&group);
        doc.SetScale(600, 0);
        doc.SetZoom(1.0, 0, 0);
        view->OnInitialUpdate();
        ASSERT_GT(doc.Rows().GetCount(), 0);
        row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
        survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    }
    void TearDown() override
    {
        tDesktop::PrepareDesktop(nullptr, nullptr, nullptr);
        view->DestroyWindow();
        parent.DestroyWindow();
        doc.DropRows();
        win::setBeepHook(previousBeep_);
        tTimelineSeams::Get() = tTimelineSeams();
    }
    // The device point of a logical one.
    CPoint Device(int x, int y) const
    {
        POINT p{x, y};
        view->DevicePointsFromLogical(&p, 1);
        return CPoint(p.x, p.y);
    }
    void Band(CPoint from, CPoint to, UINT flags = 0)
    {
        view->OnLButtonDown(flags, from);
        view->OnMouseMove(MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        view->OnMouseMove(MK_LBUTTON, to);
        view->OnLButtonUp(0, to);
    }
    // Below the rows: empty space.
    CPoint EmptySpace() const { return CPoint(300, 295); }

    Cdgroupobj group;
    CTimelineDoc doc;
    CWnd parent;
    COmbrelMainView* view = nullptr;
    Cvrowobj* row = nullptr;
    Cvsurvobj* survey = nullptr;

private:
    win::BeepHook previousBeep_;
};

TEST_F(MainViewTest, TheTimesUnderAPointAreTheOccupationsElseTheFiles)
{
    CTimePlus start, stop;
    const RECT& file = survey->m_rcExtent;
    const int y = (file.top + file.bottom) / 2;
    ASSERT_TRUE(view->GetTimesAt(Device(doc.TimeToX(kT0 + 1200), survey->m_occs.IsEmpty() ? y : static_cast<Cviewobj*>(survey->m_occs.GetHead())->m_rcExtent.top + 1), start, stop));
    EXPECT_EQ(start.GetTime(), kT0 + 600);
    EXPECT_EQ(stop.GetTime(), kT0 + 2400);
    ASSERT_TRUE(view->GetTimesAt(Device(doc.TimeToX(kT0 + 3000), file.top + 1), start, stop));
    EXPECT_EQ(start.GetTime(), kT0);
    EXPECT_EQ(stop.GetTime(), kT0 + 3600);
    CTimePlus kept(kT0 + 5);
    EXPECT_FALSE(view->GetTimesAt(CPoint(10, 299), kept, stop)) << "below the rows";
    EXPECT_EQ(kept.GetTime(), kT0 + 5);
}

// The tip names what lies under the mouse: the occupation's station, else the file; nothing
// below the rows, and no tip while a button is held.
TEST_F(MainViewTest, TheTipNamesTheStationOrTheFileUnderTheMouse)
{
    ASSERT_NE(view->ToolTip().GetSafeHwnd(), nullptr);
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
    ASSERT_NE(strings, nullptr);
    tResourceModules::AddExtension(strings);
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    ASSERT_NE(occ->m_pStation, nullptr);
    std::strcpy(occ->m_pStation->m_pStat->GetPointData()->name, "GEONET 0759");
    auto tip = [&] {
        CString text;
        view->ToolTip().GetText(text, view);
        return std::string(text.GetString());
    };
    const CPoint onOccupation = Device(doc.TimeToX(kT0 + 1200), occ->m_rcExtent.top + 1);
    view->OnMouseMove(0, onOccupation);
    EXPECT_EQ(tip(), "GEONET 0759");
    EXPECT_TRUE(view->ToolTip().IsTipShown());
    EXPECT_STREQ(view->ToolTip().GetShownText(), "GEONET 0759");
    // An occupation without a station says what kind it is.
    Cvstatobj* station = occ->m_pStation;
    occ->m_pStation = nullptr;
    for (int type : {4, 5}) {
        occ->m_pOcc->segment_.segmentType = type;
        view->OnMouseMove(0, onOccupation);
        EXPECT_EQ(tip(), type == 5 ? "Continuous kinematic" : "Kinematic") << type;
    }
    occ->m_pStation = station;
    // The file's bar before the occupation.
    view->OnMouseMove(0, Device(doc.TimeToX(kT0 + 300), occ->m_rcExtent.top + 1));
    EXPECT_EQ(tip(), "RX-11.dat");
    // Below the rows: no tip.
    view->OnMouseMove(0, EmptySpace());
    EXPECT_EQ(tip(), "");
    EXPECT_FALSE(view->ToolTip().IsTipShown());
    EXPECT_FALSE(view->ToolTip().IsActive());
    // A button held: the tip stays as it was.
    view->OnMouseMove(MK_LBUTTON, onOccupation);
    EXPECT_FALSE(view->ToolTip().IsTipShown());
    // Each button's release with no button held any more takes the tip text of what lies under
    // it (the release itself, relayed, shows no tip).
    for (int button = 0; button < 3; ++button) {
        SCOPED_TRACE(button);
        view->OnMouseMove(0, EmptySpace());
        ASSERT_EQ(tip(), "");
        if (button == 0) view->OnLButtonUp(0, onOccupation);
        else if (button == 1) view->OnRButtonUp(0, onOccupation);
        else view->OnMButtonUp(0, onOccupation);
        EXPECT_EQ(tip(), "GEONET 0759");
        EXPECT_FALSE(view->ToolTip().IsTipShown());
    }
    tResourceModules::RemoveExtension(strings);
}

// While a semi-modal dialog is open its field-picking tool takes the mouse: no band starts,
// nothing is selected, the tool's cross shows; the pane's cursor comes back after.
TEST_F(MainViewTest, ASemiModalDialogTakesTheMouseFromThePane)
{
    CWnd dialog;
    ASSERT_TRUE(dialog.Create(nullptr, "pick", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    view->SetZoomMode(TRUE);
    view->OnMouseMove(0, EmptySpace());
    EXPECT_EQ(view->CurrentCursor(), COmbrelMainView::kZoomInCursor);
    tSemiModality::Add(&dialog, 0, [] { return false; });
    view->OnMouseMove(0, EmptySpace());
    EXPECT_EQ(view->CurrentCursor(), static_cast<UINT>(tDorxMouseTool::kCursorCross));
    view->OnLButtonDown(0, EmptySpace());
    view->OnMouseMove(MK_LBUTTON, CPoint(350, 290));
    EXPECT_FALSE(view->Tracking()) << "no band under the dialog";
    view->OnLButtonUp(0, CPoint(350, 290));
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    view->OnLButtonDown(0, Device(doc.TimeToX(kT0 + 1200), occ->m_rcExtent.top + 1));
    view->OnLButtonUp(0, Device(doc.TimeToX(kT0 + 1200), occ->m_rcExtent.top + 1));
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    tSemiModality::Remove(&dialog);
    view->OnMouseMove(0, EmptySpace());
    EXPECT_EQ(view->CurrentCursor(), COmbrelMainView::kZoomInCursor);
    view->SetSelectMode();
    view->OnLButtonDown(0, EmptySpace());
    EXPECT_TRUE(view->Tracking()) << "the pane has the mouse again";
    view->OnLButtonUp(0, EmptySpace());
    dialog.DestroyWindow();
}

TEST_F(MainViewTest, BandsSelectZoomInOrZoomOutAndTooWideZoomsNothing)
{
    const double full = doc.m_dSecPerPixel;
    // Zoom in: the band's time range fills the window.
    view->SetZoomMode(TRUE);
    Band(CPoint(100, EmptySpace().y - 5), CPoint(250, EmptySpace().y));
    EXPECT_NEAR(doc.m_dSecPerPixel, full * 150 / 600, full * 0.02);
    const double zoomed = doc.m_dSecPerPixel;
    // Zoom out with a band wider than the window: 600 / 650 is 0, no zoom.
    view->SetZoomMode(FALSE);
    view->MoveWindow(0, 0, 600, 300, FALSE);
    Band(CPoint(-20, EmptySpace().y - 5), CPoint(630, EmptySpace().y));
    EXPECT_DOUBLE_EQ(doc.m_dSecPerPixel, zoomed);
    // Zoom out with a band of a third of the window: three times out.
    Band(CPoint(100, EmptySpace().y - 5), CPoint(300, EmptySpace().y));
    EXPECT_NEAR(doc.m_dSecPerPixel, std::min(full, zoomed * 3), full * 0.02);
    EXPECT_FALSE(view->Tracking());
}

TEST_F(MainViewTest, ShiftKeepsTheSelectionWhenABandStarts)
{
    doc.AddToSelection(survey, 0);
    ASSERT_NE(doc.GetNextSelected(TRUE), nullptr);
    view->OnLButtonDown(MK_SHIFT, CPoint(5, 295));
    EXPECT_TRUE(view->Tracking());
    EXPECT_NE(doc.GetNextSelected(TRUE), nullptr);
    view->OnLButtonUp(0, CPoint(5, 295));
    view->OnLButtonDown(0, CPoint(5, 295));
    EXPECT_TRUE(view->Tracking());
    EXPECT_EQ(doc.GetNextSelected(TRUE), nullptr);
    view->OnLButtonUp(0, CPoint(5, 295));
}

TEST_F(MainViewTest, TheWheelZoomsAboutThePointOrGoesToTheWindowUnderIt)
{
    // The wheel's point is on the screen: with the pane away from the screen's corner, a window
    // rectangle (its parent's coordinates) is not where the view lies.
    parent.MoveWindow(120, 80, 900, 400);
    const auto screen = [](const CWnd& wnd, int x, int y) {
        POINT p{x, y};
        wnd.ClientToScreen(&p);
        return CPoint(p.x, p.y);
    };
    const double full = doc.m_dSecPerPixel;
    EXPECT_TRUE(view->OnMouseWheel(0, 120, screen(*view, 300, 10)));
    EXPECT_NEAR(doc.m_dSecPerPixel, full / 2, full * 1e-6);
    EXPECT_TRUE(view->OnMouseWheel(0, -120, screen(*view, 300, 10)));
    EXPECT_NEAR(doc.m_dSecPerPixel, full, full * 1e-6);

    WheelSink other;
    ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(650, 0, 850, 200), &parent, 2));
    EXPECT_TRUE(view->OnMouseWheel(0, 120, screen(other, 5, 5)));
    EXPECT_EQ(other.wheels, 1);
    EXPECT_NEAR(doc.m_dSecPerPixel, full, full * 1e-6) << "the view does not zoom";
    other.DestroyWindow();
    EXPECT_FALSE(view->OnMouseWheel(0, 120, CPoint(-5000, -5000))) << "over no window";
}

TEST_F(MainViewTest, TheMiddleButtonPansOnlyContentWiderThanTheWindow)
{
    view->OnMouseMove(MK_MBUTTON, CPoint(300, 10));   // not wider: no pan
    EXPECT_EQ(view->GetScrollPosition32().x, 0);
    doc.ZoomBy(4.0, 0);
    ASSERT_GT(doc.GetTotalSize().cx, 600);
    view->OnMButtonDown(MK_MBUTTON, CPoint(300, 10));
    view->OnMouseMove(MK_MBUTTON, CPoint(200, 10));
    EXPECT_EQ(view->GetScrollPosition32().x, 100);
    view->OnMButtonUp(0, CPoint(200, 10));
    EXPECT_EQ(view->PanAnchor().x, -1);
    // A middle double click lets go of the mouse as the release does.
    view->OnMButtonDown(MK_MBUTTON, CPoint(300, 10));
    ASSERT_EQ(CWnd::GetCapture(), view);
    view->SendMessage(WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(300, 10));
    EXPECT_NE(CWnd::GetCapture(), view);
}

TEST_F(MainViewTest, TheTimeUnderTheCursorGoesToTheStatusBar)
{
    StatusSink bar;
    ASSERT_TRUE(bar.Create(&parent));
    tDesktop::PrepareDesktop(nullptr, &bar, nullptr);
    // 2005-04-02 00:30:00 GPS time lies at x 300 of the hour.
    view->OnMouseMove(0, Device(doc.TimeToX(kT0 + 1800), 5));
    ASSERT_EQ(bar.texts.size(), 1u);
    EXPECT_EQ(bar.texts[0], "00:30:00.0  2005/04/02");
    bar.DestroyWindow();
}

TEST_F(MainViewTest, ARequesterGetsTheOccupationsStartAndStopInGPSSeconds)
{
    const auto* occ = static_cast<Cviewobj*>(survey->m_occs.GetHead());
    const CPoint point = Device(doc.TimeToX(kT0 + 1200), occ->m_rcExtent.top + 1);
    CTimelineRequesterExtension extension;
    const double gpsStart = CTimePlus(kT0 + 600).GetGPSTime() - 315964800.0;
    struct Case {
        int flags;
        bool answered;
    };
    for (const Case& c : {Case{0, true}, Case{0x08, false}, Case{0x20, false}}) {
        tRequester requester;
        requester.SetContext(view, point, c.flags);
        extension.ContextChanged(&requester);
        double start = 0, stop = 0;
        EXPECT_EQ(requester.GetInfo(static_cast<tSurveyFieldTypes>(79), start, 0) != 0, c.answered) << c.flags;
        EXPECT_EQ(requester.GetInfo(static_cast<tSurveyFieldTypes>(80), stop, 0) != 0, c.answered) << c.flags;
        if (!c.answered) continue;
        EXPECT_EQ(start, gpsStart);
        EXPECT_EQ(stop, gpsStart + 1800);
        EXPECT_EQ(requester.GetInfo(static_cast<tSurveyFieldTypes>(77), start, 0), 0) << "no time of a point here";
    }
}

TEST_F(MainViewTest, ADialogBesideAnObjectIsPlacedOnTheScreenUnderIt)
{
    // The pane's window stands away from the screen's corner and is scrolled, so logical, client
    // and screen coordinates all differ.
    parent.MoveWindow(100, 50, 900, 400, FALSE);
    doc.ZoomBy(4.0, 0);
    view->ScrollToPosition(CPoint(500, 0));
    ASSERT_EQ(view->GetScrollPosition32().x, 500);
    const tTimelineSeams& seams = tTimelineSeams::Get();
    ASSERT_TRUE(seams.mainToScreen && seams.mainVisibleLeftOnScreen);
    const RECT screen = seams.mainToScreen(doc, RECT{300, 20, 360, 40});
    EXPECT_EQ(screen.left, 100 + 300 - 500);
    EXPECT_EQ(screen.top, 50 + 20);
    EXPECT_EQ(screen.right, 100 + 360 - 500);
    EXPECT_EQ(screen.bottom, 50 + 40);
    EXPECT_EQ(seams.mainVisibleLeftOnScreen(doc), 100);

    // The occupation starts left of what the pane shows: its dialog starts at the pane's visible
    // left edge, under the occupation.
    CWnd dialog;
    ASSERT_TRUE(dialog.Create(nullptr, "dialog", 0, CRect(0, 0, 120, 80), nullptr, 0));
    auto* occ = static_cast<Cviewobj*>(survey->m_occs.GetHead());
    ASSERT_LT(occ->m_rcExtent.left, 500);
    occ->PlaceDialog(&dialog, RECT{});
    CRect placed;
    dialog.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 50 + occ->m_rcExtent.bottom);
    EXPECT_EQ(placed.Width(), 120);
    dialog.DestroyWindow();
}

} // namespace main_view_test
