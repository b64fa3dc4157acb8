// Receiver rows and satellite labels over groups made in memory: which row is active, the
// presses of the label view and the main view, reordering satellite labels by dragging, the
// label's series window and its delete edit, and what a row draws.
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/TimelineDib.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace timeline_rows_test {

using namespace timeline_groups;

class TimelineRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        tTimelineSeams& seams = tTimelineSeams::Get();
        seams.openSeriesWindow = [this](CTimelineDoc&, Cvsvrowobj& row) { series.push_back(&row); };
        seams.openReceiverDialog = [this](CTimelineDoc&, Cvrowobj& row) { receiverDialogs.push_back(&row); };
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        doc.OnNewDocument();
        doc.m_bShowSatellites = 1;
    }
    void TearDown() override
    {
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
    }
    void Build() { doc.SetDataGroup(&group); }
    Cvrowobj* Row(int index) { return doc.RowAt(index); }
    static Cvsurvobj* SurveyOf(Cvrowobj* row, int index)
    {
        return static_cast<Cvsurvobj*>(row->m_surveys.GetAt(row->m_surveys.FindIndex(index)));
    }
    static Cvsvlabelobj* LabelOf(Cvrowobj* row, int index)
    {
        return static_cast<Cvsvlabelobj*>(row->m_svLabels.GetAt(row->m_svLabels.FindIndex(index)));
    }
    static std::vector<std::string> LabelOrder(Cvrowobj* row)
    {
        std::vector<std::string> ids;
        for (POSITION pos = row->m_svLabels.GetHeadPosition(); pos;)
            ids.push_back(static_cast<Cvsvlabelobj*>(row->m_svLabels.GetNext(pos))->GetSvid());
        return ids;
    }
    // The tracking row of the satellite in the survey.
    static Cvsvrowobj* TrackingRow(Cvsurvobj* survey, const std::string& svid)
    {
        for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
            if (svid == row->m_pSv->GetSVID()) return row;
        }
        return nullptr;
    }
    static POINT Inside(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    Cdgroupobj group;
    CTimelineDoc doc;
    std::vector<Cvsvrowobj*> series;
    std::vector<Cvrowobj*> receiverDialogs;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(TimelineRows, OneRowIsActiveAndDeactivatingDropsOnlyItsOwnLabelsFromTheSelection)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 3600, 1, 11, 21, 31}}, 0, {3, 7}));
    group.surveys.push_back(Survey(2, "RX-2", 0, 3600, {{0, 3600, 1, 12, 22, 32}}, 0, {3}));
    Build();
    Cvrowobj* first = Row(0);
    Cvrowobj* second = Row(1);
    ASSERT_EQ(doc.GetCurrentRow(), first);
    // Both rows expanded so that their labels lie inside them.
    second->ToggleExpand();
    first->ToggleExpand();

    // Making a survey of the other row current moves the active row and the current survey.
    SurveyOf(second, 0)->MakeCurrent();
    EXPECT_EQ(doc.GetCurrentRow(), second);
    EXPECT_EQ(second->m_bActive, 1);
    EXPECT_EQ(first->m_bActive, 0) << "only one row is active";
    EXPECT_EQ(SurveyOf(first, 0)->m_bCurrent, 0);

    // A selected label of each row; deactivating the second row keeps the first row's label.
    Cvsvlabelobj* mine = LabelOf(second, 0);
    Cvsvlabelobj* other = LabelOf(first, 1);
    other->Select(1, 0);
    mine->Select(1, 0);
    second->DeactivateRow();
    EXPECT_EQ(mine->m_bSelected, 0);
    EXPECT_EQ(other->m_bSelected, 1);
    EXPECT_EQ(doc.GetCurrentRow(), nullptr);
    EXPECT_EQ(doc.GetCurrentSurvey(), nullptr) << "the row's current survey is cleared with it";

    // A survey brought into the row after the dialog changed the receiver shows the whole type.
    second->UpdateLabel();
    EXPECT_EQ(second->GetLabel(), group.surveys[1]->GetReceiverType(1) + ":RX-2");
}

TEST_F(TimelineRows, PressesInTheLabelViewAndTheMainView)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 3600, 1, 11, 21, 31}}, 0, {3, 7}));
    group.surveys.push_back(Survey(2, "RX-2", 0, 3600, {{0, 3600, 1, 12, 22, 32}}, 0, {3}));
    Build();
    Cvrowobj* first = Row(0);
    Cvrowobj* second = Row(1);
    ASSERT_EQ(second->GetRowState(), 1);

    // A click on the button of an inactive row activates it, makes its first survey current and
    // expands it; a second click collapses it.
    const POINT button = Inside(second->m_button.m_rcExtent);
    EXPECT_EQ(second->OnLabelButtonDown(0, button.x, button.y, 1), nullptr);
    EXPECT_EQ(second->GetRowState(), 2);
    EXPECT_EQ(doc.GetCurrentRow(), second);
    EXPECT_EQ(doc.GetCurrentSurvey(), SurveyOf(second, 0));
    EXPECT_EQ(first->m_bActive, 0);

    // A single click on the label opens nothing; a double click opens the receiver dialog.
    const POINT label = Inside(second->m_label.m_rcExtent);
    second->OnLabelButtonDown(0, label.x, label.y, 1);
    EXPECT_TRUE(receiverDialogs.empty());
    second->OnLabelButtonDown(0, label.x, label.y, 2);
    ASSERT_EQ(receiverDialogs.size(), 1u);
    EXPECT_EQ(receiverDialogs[0], second);
    EXPECT_EQ(second->m_bDialogOpen, 1);

    // A click on a satellite label of the expanded row selects it and starts its drag.
    Cvsvlabelobj* sv = LabelOf(second, 0);
    const POINT at = Inside(sv->m_rcExtent);
    EXPECT_EQ(second->OnLabelButtonDown(0, at.x, at.y, 1), sv);
    EXPECT_EQ(sv->m_bSelected, 1);
    EXPECT_EQ(sv->m_nDragMode, 1);
    // Collapsed, the same place hits no label.
    second->OnLabelButtonDown(0, button.x, button.y, 1);
    EXPECT_EQ(second->OnLabelButtonDown(0, at.x, at.y, 1), nullptr);

    // In the main view a press on the other row's survey makes that survey current and selects
    // it; a press beside every survey deselects all unless Shift or Ctrl is held.
    Cvsurvobj* survey = SurveyOf(first, 0);
    const POINT inSurvey{survey->m_rcExtent.left + 40, survey->m_rcExtent.top + 2};
    EXPECT_EQ(first->OnRowButtonDown(0, inSurvey.x, inSurvey.y, 1), survey);
    EXPECT_EQ(doc.GetCurrentSurvey(), survey);
    EXPECT_EQ(doc.GetCurrentRow(), first);
    EXPECT_EQ(survey->m_bSelected, 1);
    const int beyond = survey->m_rcExtent.right + 50;
    EXPECT_EQ(first->OnRowButtonDown(MK_SHIFT, beyond, inSurvey.y, 1), nullptr);
    EXPECT_EQ(survey->m_bSelected, 1);
    EXPECT_EQ(first->OnRowButtonDown(0, beyond, inSurvey.y, 1), nullptr);
    EXPECT_EQ(survey->m_bSelected, 0);
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
}

class TimelineLabelDrag : public TimelineRows {
protected:
    void SetUp() override
    {
        TimelineRows::SetUp();
        // One receiver, two files, five satellites (the second file tracks three of them).
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 3600, 1, 11, 21, 31}}, 0, {2, 5, 9, 14, 21}));
        group.surveys.push_back(Survey(2, "RX-1", 3600, 7200, {{3600, 7200, 1, 12, 22, 32}}, 0, {9, 2, 21}));
        Build();
        row = Row(0);
        ASSERT_EQ(row->GetRowState(), 2) << "a single row is expanded";
        ASSERT_EQ(LabelOrder(row), (std::vector<std::string>{"PRN  2", "PRN  5", "PRN  9", "PRN 14", "PRN 21"}));
        firstTop = LabelOf(row, 0)->GetTop();
        auto driver = std::make_unique<gdi::RecordingDriver>();
        recorder = driver.get();
        ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    // Every label lies one satellite line below the one above, with its tracking rows on its line.
    void ExpectStacked()
    {
        int top = firstTop;
        for (POSITION pos = row->m_svLabels.GetHeadPosition(); pos; top += row->SatelliteLine()) {
            auto* label = static_cast<Cvsvlabelobj*>(row->m_svLabels.GetNext(pos));
            EXPECT_EQ(label->GetTop(), top) << label->GetSvid();
            for (POSITION r = label->m_svRows.GetHeadPosition(); r;) {
                auto* tracking = static_cast<Cvsvrowobj*>(label->m_svRows.GetNext(r));
                EXPECT_EQ(tracking->m_rcExtent.top, top) << label->GetSvid();
                for (POSITION s = tracking->m_spans.GetHeadPosition(); s;)
                    EXPECT_EQ(static_cast<Cviewobj*>(tracking->m_spans.GetNext(s))->m_rcExtent.top, top);
            }
        }
    }

    Cvrowobj* row = nullptr;
    int firstTop = 0;
    gdi::RecordingDriver* recorder = nullptr;
    CDC dc;
};

TEST_F(TimelineLabelDrag, TheThirdLabelDroppedAboveTheFirstTakesItsTrackingRowsInEverySurvey)
{
    Cvsvlabelobj* third = LabelOf(row, 2);
    ASSERT_EQ(third->m_svRows.GetCount(), 2) << "PRN 9 is tracked in both files";
    third->Select(0, 0);
    row->DrawDropMark(&dc, third, firstTop - 3);
    EXPECT_EQ(row->m_nDropY, firstTop);
    EXPECT_EQ(row->m_pDropTarget, LabelOf(row, 0));
    // The mark: a box and a line left of the target label in the outline colour, 2 units wide.
    const int x = LabelOf(row, 0)->m_rcExtent.left;
    bool box = false, line = false;
    for (const std::string& call : recorder->Calls()) {
        if (call.find("Rectangle (" + std::to_string(x - 30) + "," + std::to_string(firstTop - 1) + "," + std::to_string(x - 10) + "," +
                            std::to_string(firstTop + 9) + ")") == 0 &&
            call.find("solid/2/" + gdi::DescribeColour(doc.m_crOutline)) != std::string::npos)
            box = true;
        if (call.find("Polyline (" + std::to_string(x - 10) + "," + std::to_string(firstTop - 1) + ") (" + std::to_string(x) + ",") == 0) line = true;
    }
    EXPECT_TRUE(box) << ::testing::PrintToString(recorder->Calls());
    EXPECT_TRUE(line) << ::testing::PrintToString(recorder->Calls());

    EXPECT_EQ(third->EndDrag(), 3);
    EXPECT_EQ(LabelOrder(row), (std::vector<std::string>{"PRN  9", "PRN  2", "PRN  5", "PRN 14", "PRN 21"}));
    ExpectStacked();
    EXPECT_EQ(TrackingRow(SurveyOf(row, 1), "PRN  9")->m_rcExtent.top, firstTop) << "the second file's row moves too";
    EXPECT_EQ(row->m_nDropY, 0);
    EXPECT_EQ(row->m_pDropTarget, nullptr);
    EXPECT_EQ(third->m_bSelected, 0);
}

TEST_F(TimelineLabelDrag, DropPositionsAroundTheDraggedLabel)
{
    struct Case {
        const char* what;
        int dragged;
        int overLabel;   // the label under the pointer (its middle)
        int dropAfter;   // the target, -1 for no drop position
        std::vector<std::string> order;
    };
    const std::vector<std::string> unchanged{"PRN  2", "PRN  5", "PRN  9", "PRN 14", "PRN 21"};
    const Case cases[] = {
        {"over itself", 2, 2, -1, unchanged},
        {"over the label just above", 2, 1, -1, unchanged},
        {"over the label below", 2, 3, 3, {"PRN  2", "PRN  5", "PRN 14", "PRN  9", "PRN 21"}},
        {"the last over the first", 4, 0, 0, {"PRN  2", "PRN 21", "PRN  5", "PRN  9", "PRN 14"}},
        {"the first over the last", 0, 4, 4, {"PRN  5", "PRN  9", "PRN 14", "PRN 21", "PRN  2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the first order.
        while (LabelOrder(row) != unchanged) {
            for (int k = 0; k < 5; ++k) {
                Cvsvlabelobj* label = LabelOf(row, k);
                if (label->GetSvid() != unchanged[k]) {
                    Cvsvlabelobj* wanted = nullptr;
                    for (int j = 0; j < 5; ++j)
                        if (LabelOf(row, j)->GetSvid() == unchanged[k]) wanted = LabelOf(row, j);
                    if (k == 0) row->DrawDropMark(&dc, wanted, firstTop - 3);
                    else row->DrawDropMark(&dc, wanted, Inside(LabelOf(row, k - 1)->m_rcExtent).y);
                    row->DropSvLabel(wanted);
                    break;
                }
            }
        }
        Cvsvlabelobj* dragged = LabelOf(row, c.dragged);
        Cvsvlabelobj* over = LabelOf(row, c.overLabel);
        row->DrawDropMark(&dc, dragged, Inside(over->m_rcExtent).y);
        if (c.dropAfter < 0) {
            EXPECT_EQ(row->m_nDropY, 0);
        } else {
            EXPECT_EQ(row->m_pDropTarget, LabelOf(row, c.dropAfter));
            EXPECT_EQ(row->m_nDropY, LabelOf(row, c.dropAfter)->m_rcExtent.bottom);
        }
        dragged->EndDrag();
        EXPECT_EQ(LabelOrder(row), c.order);
        ExpectStacked();
    }
}

TEST_F(TimelineLabelDrag, ALabelsDoubleClickOpensTheCurrentSurveysSeriesOrBeeps)
{
    Cvsvlabelobj* prn9 = LabelOf(row, 2);
    Cvsvlabelobj* prn5 = LabelOf(row, 1);
    // With the second file current: its tracking row of the satellite.
    SurveyOf(row, 1)->MakeCurrent();
    prn9->OnClick(0, 0, 0, 2);
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0], TrackingRow(SurveyOf(row, 1), "PRN  9"));
    // The current file did not track PRN 5: a warning beep.
    EXPECT_EQ(prn5->OpenSeriesWindow(), 0);
    EXPECT_EQ(beeps, (std::vector<UINT>{0x30}));
    // No current survey in a row of two surveys: nothing to choose, a beep.
    SurveyOf(row, 1)->ClearCurrent();
    EXPECT_EQ(prn9->OpenSeriesWindow(), 0);
    EXPECT_EQ(beeps.size(), 2u);
    EXPECT_EQ(series.size(), 1u);
}

TEST_F(TimelineLabelDrag, DeletingALabelActsOnTheCurrentSurveysSpansOnly)
{
    Cvsvlabelobj* prn9 = LabelOf(row, 2);
    Cvsvrowobj* inFirst = TrackingRow(SurveyOf(row, 0), "PRN  9");
    Cvsvrowobj* inSecond = TrackingRow(SurveyOf(row, 1), "PRN  9");
    auto spansDeleted = [](Cvsvrowobj* tracking) {
        int deleted = 0;
        for (POSITION pos = tracking->m_spans.GetHeadPosition(); pos;) {
            auto* span = static_cast<Cvgpsobj*>(tracking->m_spans.GetNext(pos));
            deleted += span->m_bDeleted && span->m_pGps->IsDeleted();
        }
        return deleted;
    };
    SurveyOf(row, 1)->MakeCurrent();
    prn9->ToggleDelete();
    EXPECT_EQ(prn9->m_bDeleted, 1);
    EXPECT_EQ(spansDeleted(inSecond), 2);
    EXPECT_EQ(spansDeleted(inFirst), 0) << "the other file's spans stay";
    prn9->ToggleDelete();
    EXPECT_EQ(spansDeleted(inSecond), 0);
    // Without a current survey the label acts on every file.
    SurveyOf(row, 1)->ClearCurrent();
    prn9->MarkAsDeleted();
    EXPECT_EQ(spansDeleted(inFirst), 2);
    EXPECT_EQ(spansDeleted(inSecond), 2);
    prn9->UnDelete();
    EXPECT_EQ(spansDeleted(inFirst) + spansDeleted(inSecond), 0);
}

TEST_F(TimelineLabelDrag, TheLabelViewShowsTheActiveLabelTheReceiverAndTheSatellites)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    LabelOf(row, 0)->Select(0, 0);
    row->DrawRow(&dc, kInvLabel);
    const std::vector<std::string>& calls = recorder->Calls();
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const std::string& call : calls) n += call.find(text) != std::string::npos;
        return n;
    };
    // The active row's label cell and the selected satellite label are filled yellow.
    EXPECT_EQ(count("#ffff00"), 2) << ::testing::PrintToString(calls);
    EXPECT_EQ(count("\"" + row->GetLabel() + "\""), 1);
    for (const char* id : {"PRN  2", "PRN  5", "PRN  9", "PRN 14", "PRN 21"}) EXPECT_EQ(count(std::string("\"") + id + "\""), 1) << id;
    // The expand button's picture, 13 by 13 one unit inside the button: the minus of an expanded
    // row, the plus once the row is collapsed.
    ASSERT_NE(GlyphDib(31221), nullptr);
    ASSERT_NE(GlyphDib(31222), nullptr);
    const RECT b = row->m_button.m_rcExtent;
    const std::string at = "Blit (" + std::to_string(b.left + 1) + "," + std::to_string(b.top + 1);
    EXPECT_EQ(count(at), 1) << ::testing::PrintToString(calls);
    EXPECT_EQ(count("from 13x13"), 1);
    // Without satellites shown no label is drawn.
    recorder->Clear();
    doc.m_bShowSatellites = 0;
    row->DrawRow(&dc, kInvLabel);
    EXPECT_EQ(count("\"PRN  2\""), 0);
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

// HOME (102) has baselines to FAR1 twice and to FAR2, and one to a station not shown; FAR2 has
// only the one to HOME.
class StationBaselines : public TimelineRows {
protected:
    void SetUp() override
    {
        TimelineRows::SetUp();
        auto survey = Survey(1, "RX-1", 0, 7200, {{0, 1800, 1, 10, 20, 100}, {2000, 3800, 1, 11, 21, 101}, {4000, 5800, 1, 12, 22, 102}});
        group.surveys.push_back(std::move(survey));
        for (auto [from, to] : {std::pair{102L, 100L}, {101L, 102L}, {102L, 100L}, {102L, 555L}}) {
            auto bl = std::make_unique<Cdblobj>();
            bl->fromStation_ = from;
            bl->toStation_ = to;
            group.baselines.push_back(std::move(bl));
        }
        tTimelineSeams& seams = tTimelineSeams::Get();
        seams.openBaselineDialog = [this](CTimelineDoc&, Cvblobj& b, const RECT& r) { dialogs.push_back({&b, r}); };
        seams.openBaselineList = [this](CTimelineDoc&, Cvstatblobj& owner, CBaselineList* open, const RECT& r) {
            lists.push_back({&owner, open, r});
            return fakeList;
        };
        seams.toggleBaselineList = [this](CTimelineDoc&, CBaselineList& list) { toggled.push_back(&list); };
        seams.destroyBaselineList = [this](CTimelineDoc&, CBaselineList* list) { destroyed.push_back(list); };
        Build();
    }
    Cvstatblobj* BaselinesOf(long pointId)
    {
        Cvstatobj* station = doc.FindStation(pointId);
        return station ? station->m_pBaselines : nullptr;
    }
    static int Deleted(Cvstatblobj* marker)
    {
        int n = 0;
        for (POSITION pos = marker->m_baselines.GetHeadPosition(); pos;) {
            auto* b = static_cast<Cvblobj*>(marker->m_baselines.GetNext(pos));
            n += b->m_bDeleted && b->m_pBl->IsDeleted();
        }
        return n;
    }
    struct ListCall {
        Cvstatblobj* owner;
        CBaselineList* open;
        RECT rect;
    };
    int listStandIn = 0;
    CBaselineList* fakeList = reinterpret_cast<CBaselineList*>(&listStandIn);
    std::vector<std::pair<Cvblobj*, RECT>> dialogs;
    std::vector<ListCall> lists;
    std::vector<CBaselineList*> toggled, destroyed;
};

TEST_F(StationBaselines, OneBaselineOpensItsDialogAndMoreOpenTheList)
{
    Cvstatblobj* far2 = BaselinesOf(101);
    Cvstatblobj* home = BaselinesOf(102);
    ASSERT_NE(far2, nullptr);
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(far2->m_nCount, 1);
    ASSERT_EQ(home->m_nCount, 3) << "the baseline to a station not shown is dropped";

    far2->OpenDialog(nullptr);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, far2->m_baselines.GetHead());
    EXPECT_EQ(dialogs[0].second.left, far2->m_rcExtent.left);
    EXPECT_EQ(dialogs[0].second.bottom, far2->m_rcExtent.bottom);
    EXPECT_TRUE(lists.empty());

    // Three baselines: a list of three 21-pixel rows under the marker; asked again, the open list
    // is handed back to take the focus.
    home->OpenDialog(nullptr);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].open, nullptr);
    const RECT& e = home->m_rcExtent;
    EXPECT_EQ(lists[0].rect.left, e.left);
    EXPECT_EQ(lists[0].rect.top, e.top);
    EXPECT_EQ(lists[0].rect.right, e.left + 65);
    EXPECT_EQ(lists[0].rect.bottom, e.top + 3 * 21 + 2);
    EXPECT_EQ(home->m_bListCreated, 1);
    home->OpenDialog(nullptr);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].open, fakeList);
    EXPECT_TRUE(dialogs.size() == 1u) << "no baseline dialog for the marker of three";
}

TEST_F(StationBaselines, DeleteAndExcludeFollowTheListOrTheMarker)
{
    Cvstatblobj* home = BaselinesOf(102);
    ASSERT_NE(home, nullptr);
    home->OpenDialog(nullptr);
    // With the list open only its selected baselines toggle.
    home->ToggleDelete();
    EXPECT_EQ(toggled, (std::vector<CBaselineList*>{fakeList}));
    EXPECT_EQ(home->m_bDeleted, 0);
    EXPECT_EQ(Deleted(home), 0);
    // Deselecting closes the list; then the marker toggles with all its baselines.
    home->Deselect(1);
    EXPECT_EQ(destroyed, (std::vector<CBaselineList*>{fakeList}));
    EXPECT_EQ(home->m_bListCreated, 0);
    home->ToggleDelete();
    EXPECT_EQ(home->m_bDeleted, 1);
    EXPECT_EQ(Deleted(home), 3);
    home->ToggleDelete();
    EXPECT_EQ(Deleted(home), 0);
    home->MarkAsExcluded();
    int excluded = 0;
    for (POSITION pos = home->m_baselines.GetHeadPosition(); pos;) excluded += static_cast<Cvblobj*>(home->m_baselines.GetNext(pos))->m_bExcluded;
    EXPECT_EQ(excluded, 3);
    home->UnExclude();
    EXPECT_EQ(Deleted(home), 0);
    EXPECT_EQ(toggled.size(), 1u);
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

// One file tracking PRN 5 in two spans, 0 to 300 s and 600 to 900 s after kT0.
class TrackingWindow : public TimelineRows {
protected:
    void SetUp() override
    {
        TimelineRows::SetUp();
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 3600, 1, 11, 21, 31}}, 0, {5}));
        Build();
        tracking = TrackingRow(SurveyOf(Row(0), 0), "PRN  5");
        ASSERT_NE(tracking, nullptr);
        sv = tracking->m_pSv;
    }
    struct Piece {
        double start, stop;   // seconds after kT0
        int excluded;
        bool operator==(const Piece&) const = default;
    };
    // The spans on the row, and the satellite's data objects agree with them.
    std::vector<Piece> Pieces()
    {
        std::vector<Piece> pieces;
        for (POSITION pos = tracking->m_spans.GetHeadPosition(); pos;) {
            auto* span = static_cast<Cvgpsobj*>(tracking->m_spans.GetNext(pos));
            pieces.push_back({span->m_pGps->GetStartTime(1) - kT0, span->m_pGps->GetStopTime(1) - kT0, span->m_bExcluded});
            EXPECT_EQ(span->m_pGps->IsDeleted(), span->m_bExcluded || span->m_bDeleted);
            // The extent follows the data's times (as a span object made now from them).
            const Cvgpsobj fresh(tracking, span->m_pGps, &doc, tracking->m_rcExtent.top);
            EXPECT_EQ(span->m_rcExtent.left, fresh.m_rcExtent.left);
            EXPECT_EQ(span->m_rcExtent.right, fresh.m_rcExtent.right);
            EXPECT_EQ(span->m_rcExtent.top, tracking->m_rcExtent.top);
        }
        EXPECT_EQ(sv->tracking.size(), pieces.size()) << "one data object per span";
        return pieces;
    }
    Cvgpsobj* Span(int index) { return static_cast<Cvgpsobj*>(tracking->m_spans.GetAt(tracking->m_spans.FindIndex(index))); }

    Cvsvrowobj* tracking = nullptr;
    Cdsvobj* sv = nullptr;
};

TEST_F(TrackingWindow, TheUsedWindowCutsExcludesAndJoinsSpans)
{
    using P = std::vector<Piece>;
    ASSERT_EQ(Pieces(), (P{{0, 300, 0}, {600, 900, 0}}));
    struct Case {
        const char* what;
        double ws, we;
        P expected;
    };
    const Case cases[] = {
        {"a start inside the first span cuts it", 100, 3600, {{0, 100, 1}, {100, 300, 0}, {600, 900, 0}}},
        {"moved back, the two parts join", 0, 3600, {{0, 300, 0}, {600, 900, 0}}},
        {"a window inside one span cuts three", 650, 700, {{0, 300, 1}, {600, 650, 1}, {650, 700, 0}, {700, 900, 1}}},
        {"the whole file again: all joined", 0, 3600, {{0, 300, 0}, {600, 900, 0}}},
        {"a span ending at the window start is excluded uncut", 300, 3600, {{0, 300, 1}, {600, 900, 0}}},
        {"a stop inside the second span", 0, 800, {{0, 300, 0}, {600, 800, 0}, {800, 900, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tracking->ApplyWindow(kT0 + c.ws, kT0 + c.we);
        EXPECT_EQ(Pieces(), c.expected);
    }
    EXPECT_EQ(tracking->GetFirstTime().GetTime(), kT0);
    EXPECT_EQ(tracking->GetLastTime().GetTime(), kT0 + 900);
}

TEST_F(TrackingWindow, WhatTheSurveyorDidSurvivesTheWindow)
{
    // A deleted span cut by the window: both parts deleted, and taken in again it stays deleted.
    Span(0)->MarkAsDeleted();
    tracking->ApplyWindow(kT0 + 100, kT0 + 3600);
    ASSERT_EQ(tracking->m_spans.GetCount(), 3);
    EXPECT_EQ(Span(0)->m_bDeleted, 1);
    EXPECT_EQ(Span(1)->m_bDeleted, 1) << "the part from the window start on is deleted as the old span was";
    tracking->ApplyWindow(kT0, kT0 + 3600);
    ASSERT_EQ(tracking->m_spans.GetCount(), 2);
    EXPECT_EQ(Span(0)->m_bExcluded, 0);
    EXPECT_EQ(Span(0)->m_bDeleted, 1);
    EXPECT_EQ(Span(0)->m_pGps->IsDeleted(), 1) << "including a span does not undo the surveyor's delete";

    // Observable flags of one part keep it apart from its neighbour when they meet again.
    Span(0)->UnDelete();
    tracking->ApplyWindow(kT0 + 100, kT0 + 3600);
    Span(1)->m_pGps->data_.flags[2] = 1;
    tracking->ApplyWindow(kT0, kT0 + 3600);
    EXPECT_EQ(tracking->m_spans.GetCount(), 3) << "different observables do not join";
    EXPECT_EQ(Span(1)->m_pGps->data_.flags[2], 1);
    EXPECT_EQ(Span(0)->m_pGps->data_.flags[2], 0);
}

TEST_F(TrackingWindow, ASpanSelectionTakesTheSpansItsWindowMeetsAndCutsThemToItWhenDeleted)
{
    using P = std::vector<Piece>;
    Cvsurvobj* survey = SurveyOf(Row(0), 0);
    CObList none;
    auto* selection = new Cvspanselobj(survey, &doc, nullptr, CTimePlus(kT0 + 300), CTimePlus(kT0 + 600), &none);
    survey->m_spanSels.AddHead(selection);
    // The window's start is closed and its stop open for a span's start, the other way round for
    // its stop: touching spans stay out.
    EXPECT_EQ(selection->AddSpan(Span(0), nullptr, nullptr), 1) << "ends at the selection's start";
    EXPECT_EQ(selection->AddSpan(Span(1), nullptr, nullptr), 1) << "starts at the selection's stop";
    const CTimePlus from(kT0 + 100), to(kT0 + 700);
    EXPECT_EQ(selection->AddSpan(Span(0), &from, &to), 0);
    EXPECT_EQ(selection->AddSpan(Span(0), nullptr, nullptr), 2);
    EXPECT_EQ(selection->AddSpan(Span(1), nullptr, nullptr), 0);
    EXPECT_EQ(selection->m_svids.GetCount(), 1);
    EXPECT_EQ(selection->m_rcExtent.left, doc.TimeToX(kT0 + 100));
    EXPECT_EQ(selection->m_rcExtent.top, tracking->m_rcExtent.top);

    // Deleting cuts the spans at the window; only the parts inside are deleted, every observable
    // off; the parts outside keep their state.
    selection->MarkAsDeleted();
    EXPECT_EQ(Pieces(), (P{{0, 100, 0}, {100, 300, 0}, {600, 700, 0}, {700, 900, 0}}));
    const int deleted[] = {0, 1, 1, 0};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Span(k)->m_bDeleted, deleted[k]);
        EXPECT_EQ(Span(k)->m_pGps->IsAnyDisabled(), deleted[k]);
    }
    EXPECT_TRUE(selection->m_spans.Find(Span(1)) && selection->m_spans.Find(Span(2)));
    EXPECT_EQ(selection->m_bDeleted, 1);
    // Every span deleted makes the selection deleted; one undeleted span undeletes it.
    Span(1)->UnDelete();
    selection->SetSpans(selection->GetStart(), selection->GetStop(), nullptr);
    EXPECT_EQ(selection->m_bDeleted, 0);
    selection->UnDelete();
    EXPECT_EQ(Span(2)->m_bDeleted, 0);
    EXPECT_EQ(Span(2)->m_pGps->IsAnyDisabled(), 0);

    // Deselected with no dialog open, the survey removes it and the spans join again.
    selection->Select(0, 0);
    selection->Deselect(1);
    EXPECT_TRUE(survey->m_spanSels.IsEmpty());
    EXPECT_EQ(Pieces(), (P{{0, 300, 0}, {600, 900, 0}}));
    EXPECT_EQ(doc.m_bEditing, 0);

    // A selection made from one span runs over it; losing its last satellite removes it.
    auto* single = new Cvspanselobj(survey, &doc, Span(1), CTimePlus(), CTimePlus(), nullptr);
    survey->m_spanSels.AddHead(single);
    EXPECT_EQ(single->GetStart().GetTime(), kT0 + 600);
    EXPECT_EQ(single->GetStop().GetTime(), kT0 + 900);
    EXPECT_EQ(single->RemoveSatellite("PRN  5", 1), TRUE);
    EXPECT_TRUE(survey->m_spanSels.IsEmpty());
}

TEST_F(TrackingWindow, ASpanDrawsALinePerObservableAndGreysWhatIsDisabled)
{
    Cvgpsobj* span = Span(0);
    gpsobinfo_t& g = span->m_pGps->data_;
    g.code = 1;   // dual frequency: L1 P code and L2 code
    g.flag1 = g.flag2 = 1;
    span->m_pGps->SetDisabled(kUlvantaL2Phase, 1, 0);
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    span->Draw(&dc);
    const RECT& e = span->m_rcExtent;
    const std::string grey = gdi::DescribeColour(GetSysColor(COLOR_GRAYTEXT));
    // One line per observable at its height: L1 phase, L1 P code, L2 phase (wide, greyed), L2 code.
    const struct {
        int dy;
        const char* colour;
        int width;
    } lines[] = {{5, "#000000", 2}, {7, "#00ff00", 1}, {13, nullptr, 3}, {15, "#00ff00", 1}};
    std::vector<std::string> polylines;
    for (const std::string& call : recorder->Calls())
        if (call.rfind("Polyline", 0) == 0) polylines.push_back(call);
    ASSERT_EQ(polylines.size(), 4u) << ::testing::PrintToString(recorder->Calls());
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(polylines[k]);
        const int y = e.top + lines[k].dy;
        EXPECT_NE(polylines[k].find("(" + std::to_string(e.left) + "," + std::to_string(y) + ") (" +
                                    std::to_string(e.right) + "," + std::to_string(y) + ")"),
                  std::string::npos);
        EXPECT_NE(polylines[k].find(lines[k].colour ? lines[k].colour : grey.c_str()), std::string::npos);
        EXPECT_NE(polylines[k].find("/" + std::to_string(lines[k].width) + "/"), std::string::npos);
    }
    // Hidden satellites draw nothing.
    recorder->Clear();
    doc.m_bShowSatellites = 0;
    span->Draw(&dc);
    EXPECT_TRUE(recorder->Calls().empty());
}

TEST_F(TrackingWindow, APressOnASpanStartsASelectionOfIt)
{
    Cvsurvobj* survey = SurveyOf(Row(0), 0);
    doc.m_bShowSatellites = 1;
    doc.m_bShowEphemerides = 0;
    const RECT& e = Span(1)->m_rcExtent;
    Cviewobj* took = Row(0)->BeginSpanSelection(0, (e.left + e.right) / 2, (e.top + e.bottom) / 2, 1)
                         ? static_cast<Cviewobj*>(survey->m_spanSels.GetHead())
                         : nullptr;
    ASSERT_NE(took, nullptr);
    EXPECT_EQ(took->m_nKind, kVoSpanSelection);
    EXPECT_EQ(static_cast<Cvspanselobj*>(took)->m_spans.GetCount(), 1);
    EXPECT_EQ(took->m_bSelected, 1);
    EXPECT_EQ(survey->m_bCurrent, 1);
    // Nothing under the point: no selection.
    EXPECT_FALSE(Row(0)->BeginSpanSelection(0, (e.left + e.right) / 2, e.bottom + 500, 1));
    doc.DeselectAll();
    EXPECT_TRUE(survey->m_spanSels.IsEmpty());
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

// The file of TrackingWindow with a 15-second epoch interval and an event a minute in, drawn at
// one second per unit.
class UsedWindowDrag : public TrackingWindow {
protected:
    void SetUp() override
    {
        TrackingWindow::SetUp();
        survey = SurveyOf(Row(0), 0);
        Cdsurvobj* data = survey->m_pSurv;
        data->cdb_.settings[0] = 15;
        auto event = std::make_unique<Cdevtobj>();
        event->data_.time = kT0 + 60;
        data->events.push_back(std::move(event));
        survey->m_events.AddTail(new Cvevtobj(survey, data->events.back().get(), &doc, survey->m_rcExtent.top));
        doc.m_StartTime = kT0;
        doc.m_dSecPerPixel = 1;
        survey->UpdateExtent();
    }
    // Drags an edge (mode 1 the start, 2 the stop) to the time and drops it.
    short Drop(short mode, double secondsAfterStart)
    {
        survey->SetDragMode(mode);
        survey->DragTo(doc.TimeToX(kT0 + secondsAfterStart), POINT{0, 0});
        return survey->EndDrag();
    }
    Cvsurvobj* survey = nullptr;
};

TEST_F(UsedWindowDrag, AnEdgeSnapsToTheNearestEpochAndTheWindowApplies)
{
    const RECT window = survey->m_window.m_rcExtent;
    EXPECT_EQ(survey->GetDragCode(window.left + 1, window.top + 1), 2);
    EXPECT_EQ(survey->GetDragCode(window.right - 1, window.top + 1), 3);

    struct Case {
        short mode;
        double droppedAt, expected;   // seconds after the file start
    };
    for (const Case& c : {Case{1, 607, 600}, Case{1, 608, 615}, Case{2, 3592, 3585}, Case{2, 3593, 3600}, Case{1, 7, 0}}) {
        SCOPED_TRACE(c.droppedAt);
        EXPECT_EQ(Drop(c.mode, c.droppedAt), 1);
        EXPECT_EQ((c.mode == 1 ? survey->m_pSurv->GetStartTime(1) : survey->m_pSurv->GetStopTime(1)) - kT0, c.expected);
        EXPECT_EQ(survey->m_nDragMode, 0);
        EXPECT_EQ(doc.m_bEditing, 0);
    }
    EXPECT_EQ(survey->m_window.m_rcExtent.left, doc.TimeToX(kT0));
    EXPECT_EQ(survey->m_window.m_rcExtent.right, doc.TimeToX(kT0 + 3600));

    // A start dropped inside the first span cuts it and excludes the event before the window.
    auto* event = static_cast<Cvevtobj*>(survey->m_events.GetHead());
    Drop(1, 107);
    EXPECT_EQ(survey->m_pSurv->GetStartTime(1) - kT0, 105);
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{0, 105, 1}, {105, 300, 0}, {600, 900, 0}}));
    EXPECT_EQ(event->m_bExcluded, 1);
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    EXPECT_EQ(occ->m_bExcluded, 0) << "the occupation still meets the window";
    // Dropped back at the file start: one span again and the event included.
    Drop(1, 0);
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{0, 300, 0}, {600, 900, 0}}));
    EXPECT_EQ(event->m_bExcluded, 0);
    // No edge dragged: nothing changes.
    survey->SetDragMode(0);
    EXPECT_EQ(survey->EndDrag(), 0);
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

TEST_F(UsedWindowDrag, APressOnTheSurveyGoesToTheFirstChildHitThenToTheWindow)
{
    const RECT window = survey->m_window.m_rcExtent;
    // The window's right edge: the survey is selected and its stop is being dragged.
    EXPECT_EQ(survey->OnClick(0, window.right - 2, window.top + 2, 1), survey);
    EXPECT_EQ(survey->m_bSelected, 1);
    EXPECT_EQ(survey->m_nDragMode, 2);
    survey->SetDragMode(0);
    // The occupation bar's left edge: the occupation, its start being dragged.
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    const RECT& bar = occ->m_inner.m_rcExtent;
    EXPECT_EQ(survey->OnClick(0, bar.left + 2, (bar.top + bar.bottom) / 2, 1), occ);
    EXPECT_EQ(occ->m_nDragMode, 1);
    EXPECT_EQ(occ->m_bSelected, 1);
    EXPECT_EQ(survey->m_bSelected, 0) << "the occupation's click replaced the selection";
    // The middle of the strip: selected without a drag.
    survey->OnClick(0, (window.left + window.right) / 2, window.top + 2, 1);
    EXPECT_EQ(survey->m_nDragMode, 0);
    EXPECT_EQ(survey->m_bSelected, 1);
    // Below everything: a miss; Shift keeps the selection, a plain press clears it.
    const int below = survey->m_rcExtent.bottom + 40;
    EXPECT_EQ(survey->OnClick(MK_SHIFT, window.left + 50, below, 1), nullptr);
    EXPECT_EQ(survey->m_bSelected, 1);
    EXPECT_EQ(survey->OnClick(0, window.left + 50, below, 1), nullptr);
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

TEST_F(TimelineRows, TheOccupationSheetStepsToDrawnOccupationsWithoutADialog)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 4000,
                                   {{0, 900, 1, 11, 21, 31}, {1000, 1900, 1, 12, 22, 32}, {2000, 2900, 1, 13, 23, 33}, {3000, 3900, 1, 14, 24, 34}},
                                   0, {3, 17}));
    group.surveys.push_back(Survey(2, "RX-1", 4000, 5000, {{4000, 4900, 1, 15, 25, 35}}));
    Build();
    Cvsurvobj* survey = SurveyOf(Row(0), 0);
    auto occ = [&](int k) { return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))); };
    occ(3)->m_bDialogOpen = 1;
    occ(1)->m_bDrawn = 0;
    struct Case {
        int from, direction, expected;
    };
    // Towards the start (direction > 0) from the first wraps to the last with a dialog, so on to 2.
    for (const Case& c : {Case{2, 1, 0}, Case{0, 1, 2}, Case{0, -1, 2}, Case{2, -1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.direction);
        EXPECT_EQ(survey->GetNeighbourOccupation(occ(c.from), c.direction), occ(c.expected));
    }
    occ(2)->m_bDialogOpen = 1;
    EXPECT_EQ(survey->GetNeighbourOccupation(occ(0), 1), occ(0)) << "no other qualifies";
    EXPECT_EQ(survey->GetNeighbourOccupation(static_cast<Cvoccobj*>(SurveyOf(Row(0), 1)->m_occs.GetHead()), 1), nullptr)
        << "another file's occupation";

    EXPECT_EQ(survey->FindSvRowByPrn(17), TrackingRow(survey, "PRN 17"));
    EXPECT_EQ(survey->FindSvRowByPrn(3), TrackingRow(survey, "PRN  3"));
    EXPECT_EQ(survey->FindSvRowByPrn(7), nullptr);
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

TEST_F(TimelineLabelDrag, ASpanSelectionHoldsTheSpansOfItsRowsOverItsTime)
{
    Cvsurvobj* survey = SurveyOf(row, 0);
    Cvsvrowobj* prn5 = TrackingRow(survey, "PRN  5");
    Cvsvrowobj* prn9 = TrackingRow(survey, "PRN  9");
    auto spansOf = [](Cvspanselobj* selection) {
        std::vector<std::pair<std::string, double>> spans;
        for (POSITION pos = selection->m_spans.GetHeadPosition(); pos;) {
            auto* span = static_cast<Cvgpsobj*>(selection->m_spans.GetNext(pos));
            spans.push_back({span->m_pSvRow->m_pSv->GetSVID(), span->m_pGps->GetStartTime(1) - kT0});
        }
        return spans;
    };
    // Two satellites, from before the data to 650 s: both spans of each, the start narrowed to
    // the data's first epoch.
    Cvspanselobj* selection = survey->SelectSpans(nullptr, kT0 - 100, kT0 + 650, prn5->m_rcExtent.top, prn9->m_rcExtent.bottom);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(survey->m_spanSels.GetHead(), selection);
    EXPECT_EQ(spansOf(selection), (std::vector<std::pair<std::string, double>>{{"PRN  5", 0}, {"PRN  5", 600}, {"PRN  9", 0}, {"PRN  9", 600}}));
    EXPECT_EQ(selection->m_svids.GetCount(), 2);
    EXPECT_EQ(selection->m_tStart.GetTime(), kT0);
    EXPECT_EQ(selection->m_tStop.GetTime(), kT0 + 650);
    // Between the spans nothing is found.
    EXPECT_EQ(survey->SelectSpans(nullptr, kT0 + 350, kT0 + 550, prn5->m_rcExtent.top, prn9->m_rcExtent.bottom), nullptr);
    EXPECT_EQ(survey->m_spanSels.GetCount(), 1);
    // A band inside one line takes that line's spans; added to the selection, each span once.
    EXPECT_EQ(survey->SelectSpans(selection, kT0 + 700, kT0 + 800, prn9->m_rcExtent.top + 5, prn9->m_rcExtent.bottom - 5), selection);
    EXPECT_EQ(selection->m_spans.GetCount(), 4);
    Cvsvrowobj* prn14 = TrackingRow(survey, "PRN 14");
    survey->SelectSpans(selection, kT0 + 700, kT0 + 800, prn14->m_rcExtent.top + 5, prn14->m_rcExtent.bottom - 5);
    EXPECT_EQ(selection->m_spans.GetCount(), 5);
    EXPECT_EQ(selection->m_svids.GetCount(), 3);
}

// A rectangle drawn over the satellite lines of an expanded row selects their spans under it as
// one span selection; with the satellites hidden it selects none.
TEST_F(TimelineLabelDrag, ARectangleOverTheSatelliteLinesSelectsTheirSpans)
{
    Cvsurvobj* survey = SurveyOf(row, 0);
    Cvsvrowobj* prn5 = TrackingRow(survey, "PRN  5");
    Cvsvrowobj* prn9 = TrackingRow(survey, "PRN  9");
    CTimelineDoc* doc = survey->m_pDoc;
    RECT band{doc->TimeToX(kT0 + 100), prn5->m_rcExtent.top, doc->TimeToX(kT0 + 200), prn9->m_rcExtent.bottom};

    doc->m_bShowSatellites = 0;
    doc->SelectInRect(band);
    EXPECT_EQ(survey->m_spanSels.GetCount(), 0);

    doc->m_bShowSatellites = 1;
    doc->SelectInRect(band);
    ASSERT_EQ(survey->m_spanSels.GetCount(), 1);
    auto* selection = static_cast<Cvspanselobj*>(survey->m_spanSels.GetHead());
    EXPECT_EQ(selection->m_bSelected, 1);
    EXPECT_EQ(selection->m_svids.GetCount(), 2) << "PRN 5 and PRN 9";
}

} // namespace timeline_rows_test

namespace timeline_rows_test {

// Two satellites, each tracked over [0, 300] and [600, 900] of a one-hour file.
class SelectionsAndWindow : public TimelineRows {
protected:
    void SetUp() override
    {
        TimelineRows::SetUp();
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {}, 0, {5, 9}));
        Build();
        survey = SurveyOf(Row(0), 0);
        prn5 = TrackingRow(survey, "PRN  5");
        prn9 = TrackingRow(survey, "PRN  9");
        ASSERT_TRUE(prn5 && prn9);
    }
    struct Held {
        double start, stop;                                   // seconds after kT0
        std::vector<std::pair<std::string, double>> spans;    // satellite, start after kT0
        bool operator==(const Held&) const = default;
        friend void PrintTo(const Held& h, std::ostream* os)
        {
            *os << "[" << h.start << ", " << h.stop << "]";
            for (const auto& [svid, start] : h.spans) *os << " " << svid << "@" << start;
        }
    };
    // The survey's selections, newest first, each with its window and spans.
    std::vector<Held> Selections()
    {
        std::vector<Held> held;
        for (POSITION pos = survey->m_spanSels.GetHeadPosition(); pos;) {
            auto* selection = static_cast<Cvspanselobj*>(survey->m_spanSels.GetNext(pos));
            Held h{selection->m_tStart.GetTime() - kT0, selection->m_tStop.GetTime() - kT0, {}};
            for (POSITION s = selection->m_spans.GetHeadPosition(); s;) {
                auto* span = static_cast<Cvgpsobj*>(selection->m_spans.GetNext(s));
                EXPECT_TRUE(span->m_pSvRow->m_spans.Find(span)) << "a span the rows still hold";
                h.spans.push_back({span->m_pSvRow->m_pSv->GetSVID(), span->m_pGps->GetStartTime(1) - kT0});
            }
            held.push_back(h);
        }
        return held;
    }
    void Window(double ws, double we)
    {
        survey->m_pSurv->SetStartTime(kT0 + ws, 0);
        survey->m_pSurv->SetStopTime(kT0 + we, 0);
        survey->ApplyWindow();
    }
    Cvsurvobj* survey = nullptr;
    Cvsvrowobj *prn5 = nullptr, *prn9 = nullptr;
};

TEST_F(SelectionsAndWindow, ASelectionAcrossAWindowEdgeIsCutThereAndKeepsItsSpansWhenTheyJoinAgain)
{
    using H = std::vector<Held>;
    Cvspanselobj* selection = survey->SelectSpans(nullptr, kT0 + 100, kT0 + 700, prn5->m_rcExtent.top, prn9->m_rcExtent.bottom);
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(Selections(), (H{{100, 700, {{"PRN  5", 0}, {"PRN  5", 600}, {"PRN  9", 0}, {"PRN  9", 600}}}}));

    // The window's start at 200: the rows cut their first spans there, the selection is cut in
    // two, the new part (from 200) selected and first in the list.
    Window(200, 3600);
    EXPECT_EQ(Selections(), (H{{200, 700, {{"PRN  5", 200}, {"PRN  5", 600}, {"PRN  9", 200}, {"PRN  9", 600}}},
                               {100, 200, {{"PRN  5", 0}, {"PRN  9", 0}}}}));
    auto* later = static_cast<Cvspanselobj*>(survey->m_spanSels.GetHead());
    EXPECT_EQ(later->m_bSelected, 1);
    EXPECT_TRUE(doc.m_Selection.Find(later));
    EXPECT_EQ(later->m_rcExtent.top, prn5->m_rcExtent.top);
    EXPECT_EQ(later->m_rcExtent.bottom, prn9->m_rcExtent.bottom);
    EXPECT_NEAR(later->m_rcExtent.left, doc.TimeToX(kT0 + 200), 1);

    // The stop at 650 cuts the newer one at its stop; a selection meets one edge a pass.
    Window(200, 650);
    EXPECT_EQ(Selections(), (H{{650, 700, {{"PRN  5", 650}, {"PRN  9", 650}}},
                               {200, 650, {{"PRN  5", 200}, {"PRN  5", 600}, {"PRN  9", 200}, {"PRN  9", 600}}},
                               {100, 200, {{"PRN  5", 0}, {"PRN  9", 0}}}}));

    // The whole file again: the rows join their spans, and every selection holds the joined
    // span in place of the one that went (none left without its spans).
    Window(0, 3600);
    EXPECT_EQ(prn5->m_spans.GetCount(), 2);
    EXPECT_EQ(Selections(), (H{{650, 700, {{"PRN  5", 600}, {"PRN  9", 600}}},
                               {200, 650, {{"PRN  5", 0}, {"PRN  5", 600}, {"PRN  9", 0}, {"PRN  9", 600}}},
                               {100, 200, {{"PRN  5", 0}, {"PRN  9", 0}}}}));

    // A selection whose data all lies on one side of the edge is not cut.
    EXPECT_EQ(survey->SplitSpanSelection(selection, kT0 + 400), nullptr);
}

TEST_F(SelectionsAndWindow, SelectionsOpenedTogetherMergeIntoTheFirstWhichOpensOneDialog)
{
    std::vector<Cvspanselobj*> opened;
    tTimelineSeams::Get().openObservableDialog = [&](CTimelineDoc&, Cvspanselobj& selection, CObservableDlg* open, CWnd*) {
        opened.push_back(&selection);
        return open;   // no dialog is made here
    };
    Cvspanselobj* first = survey->SelectSpans(nullptr, kT0 + 100, kT0 + 200, prn5->m_rcExtent.top, prn5->m_rcExtent.bottom);
    Cvspanselobj* second = survey->SelectSpans(nullptr, kT0 + 650, kT0 + 700, prn9->m_rcExtent.top, prn9->m_rcExtent.bottom);
    ASSERT_TRUE(first && second);
    first->Select(1, 0);
    second->Select(1, 0);
    doc.OpenSelectedDialogs();
    ASSERT_EQ(survey->m_spanSels.GetCount(), 1) << "the further selection merged and went";
    // The document lists the newest selected first: the second serves both.
    Cvspanselobj* merged = static_cast<Cvspanselobj*>(survey->m_spanSels.GetHead());
    EXPECT_EQ(merged, second);
    EXPECT_EQ(opened, std::vector<Cvspanselobj*>{merged});
    EXPECT_EQ(Selections(), (std::vector<Held>{{100, 700, {{"PRN  9", 600}, {"PRN  5", 0}}}}));
    EXPECT_EQ(merged->m_rcExtent.top, prn5->m_rcExtent.top);
    EXPECT_EQ(merged->m_rcExtent.bottom, prn9->m_rcExtent.bottom);
    EXPECT_NEAR(merged->m_rcExtent.left, doc.TimeToX(kT0 + 100), 1);
    EXPECT_NEAR(merged->m_rcExtent.right, doc.TimeToX(kT0 + 700), 1);
    EXPECT_EQ(merged->m_svids.GetCount(), 2);
}

TEST_F(SelectionsAndWindow, AnEditOfTheFileRecordIsReadAgainIntoTheWindowAndTheOpenDialog)
{
    int reloads = 0;
    tTimelineSeams::Get().reloadSurveyDialog = [&](CTimelineDoc&, Cvsurvobj& which) {
        EXPECT_EQ(&which, survey);
        ++reloads;
    };
    survey->m_pSurv->cdb_.editStart = kT0 + 300;
    survey->UpdateAfterEdit();
    EXPECT_EQ(reloads, 0) << "no dialog open";
    EXPECT_NEAR(survey->m_window.m_rcExtent.left, doc.TimeToX(kT0 + 300), 1);
    EXPECT_EQ(survey->m_strSession, "RX-11");
}

} // namespace timeline_rows_test
