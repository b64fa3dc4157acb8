// The timeline document over groups made in memory: which commands are enabled for an empty, a
// static-only and a kinematic project, what the filter, expand, delete and remove commands do,
// zooms by a factor and to the selection computed by hand, the status bar text of a selection,
// surveys that come and go, and the document's dotted pen.
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/UiThread.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace timeline_doc_test {

using namespace timeline_groups;

class TimelineDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        previousBeep_ = win::setBeepHook([this](UINT) { ++beeps; });
        doc.OnNewDocument();
    }
    void TearDown() override
    {
        doc.DropRows();
        win::setBeepHook(previousBeep_);
        tTimelineSeams::Get() = tTimelineSeams();
    }
    // Whether the command is enabled now, and its check mark.
    std::pair<bool, int> State(UINT id)
    {
        CCmdUI ui(id);
        ui.m_bEnabled = false;
        doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return {ui.m_bEnabled, ui.m_nCheck};
    }
    bool Enabled(UINT id) { return State(id).first; }
    void Command(UINT id) { doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    Cvsurvobj* SurveyOf(int row, int index = 0)
    {
        Cvrowobj* r = doc.RowAt(row);
        return static_cast<Cvsurvobj*>(r->m_surveys.GetAt(r->m_surveys.FindIndex(index)));
    }

    Cdgroupobj group;
    CTimelineDoc doc;
    int beeps = 0;

private:
    win::BeepHook previousBeep_;
};

TEST_F(TimelineDocTest, CommandsAreEnabledByWhatTheProjectHolds)
{
    // 32454 occupations, 32455 events, 32456 baselines, 32458 kinematic, 32283 antennas,
    // 32459 satellites, 32298 ephemerides, 32462 collapse all, 32461 expand all.
    const UINT ids[] = {32454, 32455, 32456, 32458, 32283, 32459, 32298, 32462, 32461};
    struct Case {
        const char* what;
        std::vector<OccRow> occs;
        int events;
        std::vector<int> prns;
        bool enabled[9];
        int checked[7];
    };
    const Case cases[] = {
        {"empty", {}, 0, {}, {false, false, false, false, false, false, false, false, false}, {0, 0, 0, 0, 0, 0, 0}},
        {"static only", {{0, 1200, 1, 11, 21, 31}, {1800, 3600, 2, 12, 22, 32}}, 0, {}, {true, false, false, false, true, false, false, true, false}, {1, 0, 0, 0, 0, 0, 0}},
        {"kinematic", {{0, 1200, 3, 11, 21, 31}, {1800, 3600, 4, 12, 22, 0}}, 2, {5}, {true, true, false, true, true, true, true, true, false}, {1, 1, 0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.DropRows();
        group.surveys.clear();
        if (c.what != std::string("empty")) group.surveys.push_back(Survey(1, "RX-1", 0, 3600, c.occs, c.events, c.prns));
        doc.SetDataGroup(&group);
        for (int k = 0; k < 9; ++k) {
            const auto [enabled, check] = State(ids[k]);
            EXPECT_EQ(enabled, c.enabled[k]) << ids[k];
            if (k < 7) EXPECT_EQ(check, c.checked[k]) << ids[k];
        }
        // Nothing selected: the selection's commands are grey; the zoom to all only when zoomed.
        EXPECT_FALSE(Enabled(32271));
        EXPECT_FALSE(Enabled(32281));
        EXPECT_FALSE(Enabled(32776));
        EXPECT_FALSE(Enabled(32285));
        EXPECT_TRUE(Enabled(32286));
        EXPECT_TRUE(Enabled(32600));
        EXPECT_FALSE(Enabled(120));
        EXPECT_FALSE(Enabled(121));
        // Commands whose windows are not there are grey.
        EXPECT_FALSE(Enabled(32299));
        EXPECT_FALSE(Enabled(32282));
        EXPECT_FALSE(Enabled(32319));
        EXPECT_FALSE(Enabled(32336));
    }
    // A baseline between two occupations of the project: Show Baselines is lit and shows them (it
    // is on from the start, as the project holds some).
    doc.DropRows();
    group.surveys.clear();
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}, {1800, 3600, 2, 12, 22, 32}}));
    auto baseline = std::make_unique<Cdblobj>();
    baseline->fromStation_ = 31;
    baseline->toStation_ = 32;
    group.baselines.push_back(std::move(baseline));
    doc.SetDataGroup(&group);
    EXPECT_EQ(State(32456), std::make_pair(true, 1));
    Command(32456);
    EXPECT_EQ(State(32456), std::make_pair(true, 0));
    Command(32456);
    EXPECT_EQ(State(32456), std::make_pair(true, 1));
    // (The kinematic project again, for what follows.)
    group.baselines.clear();
    doc.DropRows();
    group.surveys.clear();
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, cases[2].occs, cases[2].events, cases[2].prns));
    doc.SetDataGroup(&group);
    // With the windows there, a current survey enables insert and the summary list; an occupation
    // with a station enables the plots, one without does not.
    tTimelineSeams::Get().insertObjectDialog = [](CTimelineDoc&) {};
    tTimelineSeams::Get().openSummaryList = [](CTimelineDoc&, Cvsurvobj&) {};
    int plots = 0;
    tTimelineSeams::Get().openPlanPlot = [&](CTimelineDoc&, Cvoccobj&, int which) { plots += which + 1; };
    EXPECT_TRUE(Enabled(32299));
    EXPECT_TRUE(Enabled(32282));
    auto* withStation = static_cast<Cvoccobj*>(SurveyOf(0)->m_occs.GetHead());
    auto* without = static_cast<Cvoccobj*>(SurveyOf(0)->m_occs.GetTail());
    withStation->Select(0, 0);
    EXPECT_TRUE(Enabled(32319));
    EXPECT_TRUE(Enabled(32320));
    Command(32319);
    Command(32320);
    EXPECT_EQ(plots, 3);
    without->Select(0, 0);
    EXPECT_FALSE(Enabled(32319));
    EXPECT_TRUE(Enabled(32285));
    EXPECT_TRUE(Enabled(32776)) << "occupations may be removed";
    EXPECT_FALSE(Enabled(32281)) << "but not delete-toggled";
    doc.DeselectAll();
}

TEST_F(TimelineDocTest, FilterExpandDeleteAndRemoveCommands)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}, 2, {3, 9}));
    group.surveys.push_back(Survey(2, "RX-2", 0, 3600, {{0, 1800, 1, 12, 22, 32}}, 1, {3}));
    doc.SetDataGroup(&group);
    const auto noOverlap = [&] {
        for (int k = 1; k < doc.Rows().GetCount(); ++k)
            if (doc.RowAt(k)->m_rcExtent.top != doc.RowAt(k - 1)->m_rcExtent.bottom + 2) return false;
        return true;
    };

    // Expanding every row stacks them; the satellites filter changes the expanded heights and
    // the rows are stacked again.
    Command(32461);
    EXPECT_EQ(doc.m_bAllExpanded, 1);
    EXPECT_FALSE(Enabled(32461));
    EXPECT_TRUE(Enabled(32462));
    EXPECT_TRUE(noOverlap());
    const int expanded = doc.RowAt(0)->m_rcExtent.bottom - doc.RowAt(0)->m_rcExtent.top;
    ASSERT_EQ(doc.m_bShowSatellites, 1);
    Command(32459);
    EXPECT_EQ(doc.m_bShowSatellites, 0);
    EXPECT_EQ(State(32459).second, 0);
    EXPECT_EQ(doc.RowAt(0)->m_rcExtent.bottom - doc.RowAt(0)->m_rcExtent.top, doc.RowAt(0)->m_nBaseHeight);
    EXPECT_LT(doc.RowAt(0)->m_nBaseHeight, expanded);
    EXPECT_TRUE(noOverlap()) << "no two rows overlap after the satellites are hidden";
    Command(32459);
    EXPECT_EQ(doc.RowAt(0)->m_rcExtent.bottom - doc.RowAt(0)->m_rcExtent.top, expanded);
    EXPECT_TRUE(noOverlap());
    // Hiding the events takes their room from rows whose every survey has events.
    Command(32455);
    EXPECT_EQ(doc.RowAt(0)->m_nBaseHeight, 43);
    EXPECT_EQ(doc.RowAt(0)->m_rcExtent.bottom - doc.RowAt(0)->m_rcExtent.top, expanded - 25);
    EXPECT_TRUE(noOverlap());
    Command(32462);
    EXPECT_EQ(doc.m_bAllCollapsed, 1);
    EXPECT_EQ(doc.RowAt(1)->m_rcExtent.top, 17);

    // The delete toggle acts on the selected objects that may be toggled, the remove command on
    // those that may be removed.
    auto* event = static_cast<Cvevtobj*>(SurveyOf(0)->m_events.GetHead());
    auto* occ = static_cast<Cvoccobj*>(SurveyOf(0)->m_occs.GetHead());
    event->Select(0, 0);
    occ->Select(1, 0);
    int editing = 0;
    tTimelineSeams::Get().summaryUpdateImage = [&](CTimelineDoc& d, Cviewobj&) { editing += d.m_bEditing; };
    ASSERT_TRUE(Enabled(32281));
    Command(32281);
    EXPECT_EQ(event->m_bDeleted, 1);
    EXPECT_EQ(event->m_pData->IsDeleted(), 1);
    EXPECT_EQ(occ->m_bDeleted, 0) << "an occupation is not delete-toggled";
    EXPECT_EQ(editing, 1) << "the toggle runs with the editing flag set";
    EXPECT_EQ(doc.m_bEditing, 0);
    const int occupations = SurveyOf(0)->m_occs.GetCount();
    Command(32776);
    EXPECT_EQ(event->m_bRemoved, 1);
    EXPECT_EQ(SurveyOf(0)->m_occs.GetCount(), occupations - 1) << "a removed occupation leaves its survey";
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_FALSE(Enabled(32776));
    Command(32285);   // does nothing
}

TEST_F(TimelineDocTest, ZoomByAFactorAndToTheSelectionByHand)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 8000, {{1000, 2000, 1, 11, 21, 31}}));
    doc.SetDataGroup(&group);   // 800 pixels: 10 s a pixel
    doc.SetClientWidth(400);
    POINT scroll{0, 0};
    tTimelineSeams::Get().mainScrollPosition = [&](CTimelineDoc&) { return scroll; };
    tTimelineSeams::Get().scrollMainTo = [&](CTimelineDoc&, POINT p) { scroll = p; };
    ASSERT_DOUBLE_EQ(doc.m_dSecPerPixel, 10);

    EXPECT_EQ(doc.ZoomBy(0, 100), -1);
    // In by 2 about x 400 (t0 + 4000 s): 5 s a pixel, the time stays 400 pixels into the window.
    EXPECT_EQ(doc.ZoomBy(2, 400), 200);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 0.5);
    EXPECT_DOUBLE_EQ(doc.m_dSecPerPixel, 5);
    EXPECT_EQ(scroll.x, 800 - 400);
    EXPECT_EQ(doc.TimeToX(kT0 + 4000) - scroll.x, 400);
    EXPECT_DOUBLE_EQ(doc.m_dPrevZoom, 1);
    // Out by 4 from 0.5: never past the whole range.
    EXPECT_EQ(doc.ZoomBy(-4, 100), 100);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 1);
    // Out at zoom 1 with a pane narrower than the data: the scale is set to the pane.
    EXPECT_EQ(doc.ZoomBy(-2, 0), 100);
    EXPECT_DOUBLE_EQ(doc.m_dFullSecPerPixel, 20);
    EXPECT_EQ(doc.m_nTotalRight, 400);

    // The selected occupation (1000 s, 50 pixels) fills the 400-pixel pane: zoom 1/8, 800 %.
    auto* occ = static_cast<Cvoccobj*>(SurveyOf(0)->m_occs.GetHead());
    occ->Select(0, 0);
    ASSERT_EQ(occ->m_rcExtent.right - occ->m_rcExtent.left, 50);
    EXPECT_EQ(doc.ZoomToSelection(), 800);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 0.125);
    EXPECT_EQ(occ->m_rcExtent.left, 400) << "the objects took the new scale";
    EXPECT_EQ(scroll.x, occ->m_rcExtent.left) << "scrolled to the object's left";
    // Back to the previous zoom and its scroll position.
    Command(121);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 1);
    // A pane of no width counts as one pixel: the zoom stays finite.
    doc.SetClientWidth(0);
    doc.ZoomToSelection();
    EXPECT_TRUE(std::isfinite(doc.m_dZoom) && doc.m_dZoom > 0);
    doc.DeselectAll();
}

TEST_F(TimelineDocTest, TheStatusBarNamesTheSelectedOccupationsStation)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}, {1800, 3600, 4, 12, 22, 0}}, 1));
    doc.SetDataGroup(&group);
    CWinApp app;
    auto* frame = new CFrameWnd;   // it deletes itself when its window goes
    ASSERT_TRUE(frame->Create(nullptr, "main"));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT panes[] = {0, 1, 2, 3};
    bar.SetIndicators(panes, 4);
    app.m_pMainWnd = frame;

    auto* withStation = static_cast<Cvoccobj*>(SurveyOf(0)->m_occs.GetHead());
    auto* without = static_cast<Cvoccobj*>(SurveyOf(0)->m_occs.GetTail());
    doc.ShowSelectionInStatusBar(withStation->m_pAntenna);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Station S31  antenna  1.500m  Slant");
    doc.ShowSelectionInStatusBar(without);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Station (no station)  antenna  1.500m  Slant");
    doc.ShowSelectionInStatusBar(static_cast<Cviewobj*>(SurveyOf(0)->m_events.GetHead()));
    EXPECT_EQ(std::string(bar.GetPaneText(0)), " ");
    bar.SetPaneText(2, "x");
    doc.ShowSelectionInStatusBar(nullptr);
    EXPECT_EQ(std::string(bar.GetPaneText(2)), " ");
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

// Two receivers giving the same type and serial number (many give 00000) record at the same
// time: each file gets its own row, with its own satellite labels, and a press on each bar
// reaches that file's occupation; a later file of either receiver joins the first row it fits.
TEST_F(TimelineDocTest, FilesOverlappingInTimeNeverShareARow)
{
    group.surveys.push_back(Survey(1, "00000", 0, 3600, {{0, 3600, 1, 11, 21, 31}}, 0, {3, 5}));
    group.surveys.push_back(Survey(2, "00000", 600, 4200, {{600, 4200, 1, 12, 22, 32}}, 0, {7}));
    group.surveys.push_back(Survey(3, "00000", 4200, 6000, {{4200, 6000, 1, 13, 23, 33}}));
    doc.SetDataGroup(&group);
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    EXPECT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 2) << "the file after both joins the first row";
    EXPECT_EQ(doc.RowAt(1)->m_surveys.GetCount(), 1);
    EXPECT_EQ(SurveyOf(0)->m_pSurv, group.surveys[0].get());
    EXPECT_EQ(SurveyOf(1)->m_pSurv, group.surveys[1].get());
    EXPECT_EQ(doc.RowAt(0)->m_svLabels.GetCount(), 2);
    EXPECT_EQ(doc.RowAt(1)->m_svLabels.GetCount(), 1);
    EXPECT_GT(doc.RowAt(1)->m_rcExtent.top, doc.RowAt(0)->m_rcExtent.top);
    for (int row = 0; row < 2; ++row) {
        auto* occ = static_cast<Cvoccobj*>(SurveyOf(row)->m_occs.GetHead());
        const RECT& bar = occ->m_inner.m_rcExtent;
        const int x = (bar.left + bar.right) / 2, y = (bar.top + bar.bottom) / 2;
        EXPECT_EQ(SurveyOf(row)->OnClick(MK_LBUTTON, x, y, 1), occ) << row;
        EXPECT_EQ(occ->m_pOcc, group.surveys[static_cast<size_t>(row)]->occupations[0].get()) << row;
    }
    // One added later at the time of both goes to a row of its own.
    group.surveys.push_back(Survey(4, "00000", 1000, 2000, {}));
    doc.AddSurvey(group.surveys.back().get());
    ASSERT_EQ(doc.Rows().GetCount(), 3);
    EXPECT_EQ(doc.RowAt(2)->m_surveys.GetCount(), 1);
}

// A file that joins an expanded row makes it taller (its events and a new satellite): the rows
// below move down with it.
TEST_F(TimelineDocTest, AFileJoiningAnExpandedRowMovesTheRowsBelow)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}, 0, {3}));
    group.surveys.push_back(Survey(2, "RX-2", 0, 3600, {{0, 1800, 1, 12, 22, 32}}));
    doc.SetDataGroup(&group);
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    doc.RowAt(0)->ToggleExpand();
    ASSERT_EQ(doc.RowAt(0)->GetRowState(), 2);
    const int before = doc.RowAt(0)->m_rcExtent.bottom - doc.RowAt(0)->m_rcExtent.top;
    EXPECT_EQ(doc.RowAt(1)->m_rcExtent.top, doc.RowAt(0)->m_rcExtent.bottom + 2);
    group.surveys.push_back(Survey(3, "RX-1", 3600, 7200, {{3600, 5000, 1, 13, 23, 33}}, 1, {3, 4}));
    doc.AddSurvey(group.surveys.back().get());
    ASSERT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 2);
    EXPECT_GT(doc.RowAt(0)->m_rcExtent.bottom - doc.RowAt(0)->m_rcExtent.top, before);
    EXPECT_EQ(doc.RowAt(1)->m_rcExtent.top, doc.RowAt(0)->m_rcExtent.bottom + 2);
}

TEST_F(TimelineDocTest, SurveysComeAndGo)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}, 0, {3}));
    group.surveys.push_back(Survey(2, "RX-2", 0, 3600, {{0, 1800, 1, 12, 22, 32}}));
    doc.SetDataGroup(&group);
    ASSERT_EQ(doc.Rows().GetCount(), 2);

    // A file of a receiver shown joins its row; one of a new receiver gets a row below.
    group.surveys.push_back(Survey(3, "RX-1", 3600, 7200, {{3600, 5000, 1, 13, 23, 33}}, 1, {3, 4}));
    doc.AddSurvey(group.surveys.back().get());
    group.surveys.push_back(Survey(4, "RX-3", 7200, 9000, {}));
    doc.AddSurvey(group.surveys.back().get());
    ASSERT_EQ(doc.Rows().GetCount(), 3);
    EXPECT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 2);
    EXPECT_EQ(doc.RowAt(0)->m_svLabels.GetCount(), 2);
    EXPECT_EQ(doc.RowAt(2)->m_rcExtent.top, doc.RowAt(1)->m_rcExtent.bottom + 2);
    EXPECT_DOUBLE_EQ(doc.m_StopTime, kT0 + 9000) << "the time range follows the group";

    // Taking the later file out of its row drops its satellite label without other rows.
    doc.RemoveSurvey(SurveyOf(0, 1));
    EXPECT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 1);
    EXPECT_EQ(doc.RowAt(0)->m_svLabels.GetCount(), 1);
    EXPECT_EQ(group.surveys.size(), 3u) << "the file left the group";
    // A row's only file takes the row with it; the rows below move up.
    const int top = doc.RowAt(1)->m_rcExtent.top;
    doc.RemoveSurvey(SurveyOf(1));
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    EXPECT_EQ(doc.RowAt(1)->m_rcExtent.top, top);
    EXPECT_DOUBLE_EQ(doc.m_StopTime, kT0 + 9000);
    doc.RemoveSurvey(SurveyOf(1));
    EXPECT_DOUBLE_EQ(doc.m_StopTime, kT0 + 3600) << "the range is taken again when an end went";

    // The last survey of the only row: the main window is told to hide the timeline.
    CWinApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "main"));
    app.m_pMainWnd = frame;
    doc.RemoveSurvey(SurveyOf(0));
    EXPECT_TRUE(doc.Rows().IsEmpty());
    EXPECT_TRUE(group.surveys.empty());
    MSG msg;
    bool hide = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == 33212) hide = true;
    EXPECT_TRUE(hide);
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

TEST_F(TimelineDocTest, TheDottedPenIsOnePixelOnOneOff)
{
    // The extended pen's rules.
    const LOGBRUSH solid{BS_SOLID, 0x123456, 0}, hatched{BS_HATCHED, 0, 0};
    const DWORD dots[2] = {1, 1};
    struct Case {
        int style, width;
        const LOGBRUSH* brush;
        int count;
        bool made;
    };
    const Case cases[] = {
        {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, true},
        {PS_COSMETIC | PS_USERSTYLE, 2, &solid, 2, false},     // cosmetic pens are one pixel wide
        {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 0, false},     // a user style needs its lengths
        {PS_COSMETIC | PS_SOLID, 1, &solid, 2, false},         // lengths only for a user style
        {PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, &solid, 0, true},
        {PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, &hatched, 0, false},
        {PS_GEOMETRIC, 1, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        CPen pen;
        EXPECT_EQ(pen.CreatePen(c.style, c.width, c.brush, c.count, dots) != 0, c.made) << c.style << " " << c.width;
    }

    ASSERT_NE(doc.m_penDotted.GetSafeHandle(), nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 20, 3));
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.PatBlt(0, 0, 20, 3, WHITENESS);
    CPen* oldPen = dc.SelectObject(&doc.m_penDotted);
    dc.MoveTo(0, 1);
    dc.LineTo(20, 1);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBitmap);
    const auto pixels = bitmap.GetBits();
    int grey = 0, white = 0;
    for (int x = 2; x < 18; ++x) {
        const std::uint32_t p = pixels->Pixel(x, 1) & 0xFFFFFF;
        const std::uint32_t next = pixels->Pixel(x + 1, 1) & 0xFFFFFF;
        if (p == 0xFFFFFF) ++white;
        else ++grey;
        EXPECT_NE(p == 0xFFFFFF, next == 0xFFFFFF) << "pixels alternate at " << x;
    }
    EXPECT_EQ(grey, 8);
    EXPECT_EQ(white, 8);
}

TEST_F(TimelineDocTest, PrintingWritesOnePageWithTheHeadingAndThePanes)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}));
    doc.SetDataGroup(&group);
    suite_testing::TempDir dir;
    const std::string pdf = dir.file("timeline.pdf");
    ASSERT_TRUE(win::AddPrinter({"Timeline printer", "PDF", pdf, "A4", 100}));
    ASSERT_TRUE(win::AddPrinter({"Nowhere", "PDF", dir.file("no/such/folder/x.pdf"), "A4", 100}));
    ASSERT_TRUE(win::AddPrinter({"No port", "PDF", "", "A4", 100}));
    int drawn = 0;
    tTimelineSeams& seams = tTimelineSeams::Get();
    seams.printRuler = [&](CTimelineDoc&, CDC& dc) { ++drawn, dc.TextOut(0, 5, "RULERBAND", 9); };
    seams.drawLabelView = [&](CTimelineDoc& d, CDC& dc) {
        ++drawn;
        const std::string label = d.RowAt(0)->GetLabel();
        dc.TextOut(4, 2, label.c_str(), static_cast<int>(label.size()));
    };
    seams.drawMainView = [&](CTimelineDoc&, CDC& dc) { ++drawn, dc.TextOut(10, 2, "MAINVIEW", 8); };
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    CScriptedPrompter prompter;
    CPrompter* previous = AfxSetPrompter(&prompter);

    // Cancelled: nothing printed.
    chooser.Cancel();
    Command(33417);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(suite_testing::readFile(pdf).empty());

    CPrintChoice choice;
    choice.printerName = "Timeline printer";
    chooser.AnswerPrint(choice);
    Command(33417);
    EXPECT_EQ(drawn, 3);
    const std::string text = suite_testing::CommandOutput("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(text.find("Observation timeline"), std::string::npos) << text;
    EXPECT_NE(text.find("RULERBAND"), std::string::npos) << text;
    EXPECT_NE(text.find("MAINVIEW"), std::string::npos) << text;
    EXPECT_NE(text.find("RX-1"), std::string::npos) << text;
    EXPECT_EQ(suite_testing::CommandOutput("pdfinfo '" + pdf + "' | awk '/^Pages:/{print $2}'"), "1\n");
    // The page as a picture, for looking at.
    suite_testing::CommandOutput("pdftoppm -png -r 40 -singlefile '" + pdf + "' '" + dir.file("page") + "'");
    EXPECT_FALSE(suite_testing::readFile(dir.file("page.png")).empty());
    if (const char* keep = std::getenv("TIMELINE_PRINT_PNG"))
        suite_testing::CommandOutput("cp '" + dir.file("page.png") + "' '" + keep + "'");

    // A job that cannot start is told with the platform's message, nothing is drawn; one that
    // cannot be written is told too.
    choice.printerName = "No port";
    chooser.AnswerPrint(choice);
    drawn = 0;
    Command(33417);
    EXPECT_EQ(drawn, 0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), "The print job could not be started.");
    choice.printerName = "Nowhere";
    chooser.AnswerPrint(choice);
    Command(33417);
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(prompter.LastText(), "The print job could not be written.");
    AfxSetPrompter(previous);
}

} // namespace timeline_doc_test
