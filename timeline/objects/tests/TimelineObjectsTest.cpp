// The timeline's drawing objects over groups made in memory: the tree each object builds from its
// data objects, hit codes and extents, selection by click, Shift-click and rectangle, scrolling
// into sight, the pane an object repaints, and the deleted and removed states.
#include "framework/plan/tPlanView.h"
#include "components/ulvanta/Ulvanta.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "timeline/model/CRecordIndex.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace timeline_objects_test {

using namespace timeline_groups;

// What the seams saw the drawing objects ask of the panes.
struct PaneLog {
    std::vector<RECT> main, label;
    std::vector<POINT> scrolls;
    int rulerUpdates = 0;
    std::vector<int> labelScrolls;
    POINT scroll{0, 0};
    SIZE client{400, 200};
};

class TimelineObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        tTimelineSeams& seams = tTimelineSeams::Get();
        seams.invalidateMain = [this](CTimelineDoc&, const RECT& r) { panes.main.push_back(r); };
        seams.invalidateLabel = [this](CTimelineDoc&, const RECT& r) { panes.label.push_back(r); };
        seams.mainScrollPosition = [this](CTimelineDoc&) { return panes.scroll; };
        seams.mainClientSize = [this](CTimelineDoc&) { return panes.client; };
        seams.scrollMainTo = [this](CTimelineDoc&, POINT p) { panes.scrolls.push_back(p); };
        seams.updateRuler = [this](CTimelineDoc&) { ++panes.rulerUpdates; };
        seams.scrollLabelBy = [this](CTimelineDoc&, int dy) { panes.labelScrolls.push_back(dy); };
        doc.OnNewDocument();
    }
    void TearDown() override
    {
        doc.DropRows();
        tTimelineSeams::Get() = tTimelineSeams();
        tDataView::SetTimelinesSurveyPlanView(1);
    }
    void Build() { doc.SetDataGroup(&group); }
    Cvsurvobj* SurveyOf(int row, int index = 0)
    {
        Cvrowobj* r = doc.RowAt(row);
        return static_cast<Cvsurvobj*>(r->m_surveys.GetAt(r->m_surveys.FindIndex(index)));
    }
    static Cvoccobj* OccOf(Cvsurvobj* survey, int index)
    {
        return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(index)));
    }
    void ClearPanes()
    {
        panes.main.clear();
        panes.label.clear();
        panes.scrolls.clear();
        panes.labelScrolls.clear();
        panes.rulerUpdates = 0;
    }

    Cdgroupobj group;
    CTimelineDoc doc;
    PaneLog panes;
};

TEST(CviewobjTest, HitCodesByEdgeAndWidth)
{
    struct Case {
        RECT extent;
        int x, y;
        short code;
    };
    const Case cases[] = {
        {{100, 10, 126, 30}, 105, 20, 2},   // 5 inside the left edge of a 26-wide extent
        {{100, 10, 125, 30}, 105, 20, 1},   // 25 wide: no edges
        {{100, 10, 126, 30}, 121, 20, 3},   // 5 inside the right edge
        {{100, 10, 126, 30}, 113, 20, 1},   // the middle
        {{100, 10, 126, 30}, 100, 10, 2},   // the border is a hit (edges inclusive)
        {{100, 10, 126, 30}, 126, 30, 3},
        {{100, 10, 126, 30}, 99, 20, 0},    // outside
        {{100, 10, 126, 30}, 110, 31, 0},
        {{100, 10, 108, 30}, 104, 20, 1},   // narrow: both edges near, no edge codes
    };
    for (const Case& c : cases) {
        Cviewobj object;
        object.m_rcExtent = c.extent;
        EXPECT_EQ(object.GetHitCode(c.x, c.y), c.code) << c.extent.left << ".." << c.extent.right << " at " << c.x;
    }
    Cviewobj removed;
    removed.m_rcExtent = RECT{0, 0, 100, 100};
    removed.m_bRemoved = 1;
    EXPECT_EQ(removed.GetHitCode(50, 50), 0) << "a removed object is never hit";
    removed.m_bRemoved = 0;
    removed.m_bDrawn = 0;
    EXPECT_EQ(removed.OnButtonDown(0, 50, 50, 1), 0) << "an object not drawn is not hit";
}

TEST(CviewobjTest, ExtentsFromTimesOnTheDocumentsScale)
{
    CTimelineDoc doc;
    doc.m_StartTime = kT0;
    doc.m_dSecPerPixel = 2.0;
    Cviewobj object(&doc, nullptr);
    const int top = 10, bottom = 30;
    // x = integer part of (t - origin) / seconds per unit + 0.5.
    object.TimeToExtent(CTimePlus(kT0 + 101), CTimePlus(kT0 + 399), &top, &bottom);
    EXPECT_EQ(object.m_rcExtent.left, 51);
    EXPECT_EQ(object.m_rcExtent.right, 200);
    EXPECT_EQ(object.m_rcExtent.top, 10);
    EXPECT_EQ(object.m_rcExtent.bottom, 30);

    // A null stop centres the present width on the start: 10 stays 10, 11 becomes 10.
    struct Case {
        int width, left, right;
    };
    for (const Case& c : {Case{10, 45, 55}, Case{11, 45, 55}}) {
        object.m_rcExtent = RECT{0, 10, c.width, 30};
        object.TimeToExtent(CTimePlus(kT0 + 100), CTimePlus(), nullptr, nullptr);
        EXPECT_EQ(object.m_rcExtent.left, c.left) << c.width;
        EXPECT_EQ(object.m_rcExtent.right, c.right) << c.width;
        EXPECT_EQ(object.m_rcExtent.top, 10) << "no top: the vertical extent stays";
    }
    // A negative top keeps the vertical extent; a top without a bottom keeps the height.
    const int negative = -1, newTop = 50, zero = 0;
    object.TimeToExtentCentred(CTimePlus(kT0 + 200), nullptr, &negative, nullptr);
    EXPECT_EQ(object.m_rcExtent.left, 95);
    EXPECT_EQ(object.m_rcExtent.right, 105);
    EXPECT_EQ(object.m_rcExtent.top, 10);
    object.TimeToExtentCentred(CTimePlus(kT0 + 200), nullptr, &newTop, &zero);
    EXPECT_EQ(object.m_rcExtent.top, 50);
    EXPECT_EQ(object.m_rcExtent.bottom, 70);
    const int dy = -5;
    EXPECT_EQ(object.OffsetExtentY(&dy), -5);
    EXPECT_EQ(object.m_rcExtent.top, 45);
    EXPECT_EQ(object.m_rcExtent.bottom, 65);
}

TEST_F(TimelineObjects, TheTreeIsBuiltFromTheDataObjects)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1800, 1, 11, 21, 31}, {1900, 3600, 5, 12, 22, 0}}, 0, {5, 12}));
    group.surveys.push_back(Survey(2, "RX-2", 0, 3600, {{0, 3600, 3, 13, 23, 32}}, 2, {12}));
    group.surveys.push_back(Survey(3, "RX-1", 3600, 7200, {{3600, 7200, 4, 14, 24, 33}}, 1, {7, 5}));
    Build();

    // Two files of one receiver share a row; the other receiver's row lies 17 units lower.
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    Cvrowobj* first = doc.RowAt(0);
    Cvrowobj* second = doc.RowAt(1);
    EXPECT_EQ(first->m_surveys.GetCount(), 2);
    EXPECT_EQ(second->m_surveys.GetCount(), 1);
    EXPECT_EQ(second->m_rcExtent.top, 17);
    EXPECT_EQ(first->GetLabel(), group.surveys[0]->GetReceiverType(0).substr(0, 7) + ": RX-1");
    // The first row is current with its first survey.
    EXPECT_EQ(doc.GetCurrentRow(), first);
    EXPECT_EQ(doc.GetCurrentSurvey(), SurveyOf(0));
    EXPECT_EQ(first->m_bActive, 1);

    // A row's base height makes room for events once a survey of it has them.
    EXPECT_EQ(first->m_nBaseHeight, 68) << "its second file has an event";
    EXPECT_EQ(second->m_nBaseHeight, 68);
    // One label per satellite id, the first at top + collapsed height + 5, each next one line lower.
    ASSERT_EQ(first->m_svLabels.GetCount(), 3);
    int expectedTop = first->m_rcExtent.top + 15 + 5;
    for (POSITION pos = first->m_svLabels.GetHeadPosition(); pos; expectedTop += 22) {
        auto* label = static_cast<Cvsvlabelobj*>(first->m_svLabels.GetNext(pos));
        EXPECT_EQ(label->GetTop(), expectedTop) << label->GetSvid();
    }
    auto* prn5 = static_cast<Cvsvlabelobj*>(first->m_svLabels.GetHead());
    EXPECT_EQ(prn5->GetSvid(), "PRN  5");
    EXPECT_EQ(prn5->m_svRows.GetCount(), 2) << "the label collects both files' tracking rows of its satellite";
    {
        // The id is written whole inside its label, in a smaller font when the DC's is too wide
        // (the recording device's texts advance half their height a character).
        doc.m_bShowSatellites = 1;
        auto owned = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recording = owned.get();
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(std::move(owned)));
        prn5->Draw(&dc);
        std::string text;
        for (const std::string& call : recording->Calls())
            if (call.rfind("Text ", 0) == 0) text = call;
        ASSERT_NE(text.find("\"PRN  5\""), std::string::npos) << text;
        const size_t font = text.find("font=");
        ASSERT_NE(font, std::string::npos) << text;
        const size_t slash = text.find('/', font);
        const int height = std::stoi(text.substr(slash + 1));
        const RECT box = prn5->m_rcExtent;
        EXPECT_LE(6 + 6 * height / 2, box.right - box.left) << text;
        EXPECT_GE(height, 6) << text;
    }

    // Every member: kind, class number and command flags, and its place in the tree.
    Cvsurvobj* survey = SurveyOf(0);
    Cvoccobj* occ = OccOf(survey, 0);
    Cvoccobj* kinematic = OccOf(survey, 1);
    auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetHead());
    auto* span = static_cast<Cvgpsobj*>(svRow->m_spans.GetHead());
    auto* eph = static_cast<Cvephobj*>(svRow->m_ephs.GetHead());
    auto* event = static_cast<Cvevtobj*>(SurveyOf(1)->m_events.GetHead());
    Cvspanselobj spanSel(&doc, survey, CTimePlus(kT0), CTimePlus(kT0 + 60));
    struct Member {
        Cviewobj* object;
        short kind;
        int classNo, canRemove, canDelete;
        Cvsurvobj* survey;
        Cvrowobj* row;
    };
    const Member members[] = {
        {first, 1, 10, 1, 1, nullptr, first},
        {survey, 2, 11, 1, 0, survey, first},
        {svRow, 3, 19, 0, 0, survey, first},
        {eph, 4, 21, 0, 0, survey, first},
        {span, 5, 20, 0, 1, survey, first},
        {prn5, 6, 19, 0, 1, nullptr, first},
        {occ, 7, 13, 1, 0, survey, first},
        {kinematic, 7, 14, 1, 0, survey, first},
        {occ->m_pAntenna, 8, 15, 0, 0, survey, first},
        {event, 9, 18, 1, 1, SurveyOf(1), second},
        {occ->m_pStation, 10, 16, 0, 0, survey, first},
        {&spanSel, 13, 20, 0, 1, survey, first},
    };
    for (const Member& m : members) {
        ASSERT_NE(m.object, nullptr) << m.kind;
        EXPECT_EQ(m.object->m_nKind, m.kind);
        EXPECT_EQ(m.object->m_nClassNo, m.classNo) << m.kind;
        EXPECT_EQ(m.object->m_bCanRemove, m.canRemove) << m.kind;
        EXPECT_EQ(m.object->m_bCanDelete, m.canDelete) << m.kind;
        if (m.kind != 1 && m.kind != 6) EXPECT_EQ(m.object->GetSurveyObject(), m.survey) << m.kind;
        EXPECT_EQ(m.object->GetRowObject(), m.row) << m.kind;
    }
    EXPECT_EQ(kinematic->m_pStation, nullptr) << "an occupation without station data has no marker";
    EXPECT_EQ(doc.m_Stations.GetCount(), 3);
    EXPECT_STREQ(occ->m_pAntenna->m_szHeight, "1.500T");

    // Spans in time order; the tracking row spans its first to its last data.
    auto* later = static_cast<Cvgpsobj*>(svRow->m_spans.GetTail());
    EXPECT_LT(span->m_rcExtent.left, later->m_rcExtent.left);
    EXPECT_EQ(svRow->GetFirstTime(), CTimePlus(kT0));
    EXPECT_EQ(svRow->GetLastTime(), CTimePlus(kT0 + 900));
    EXPECT_EQ(svRow->m_rcExtent.left, span->m_rcExtent.left);
    EXPECT_EQ(svRow->m_rcExtent.right, later->m_rcExtent.right);
    EXPECT_EQ(span->m_rcExtent.bottom - span->m_rcExtent.top, doc.SvRowHeight());
    EXPECT_EQ(eph->m_rcExtent.right - eph->m_rcExtent.left, 16);
    EXPECT_EQ(eph->m_rcExtent.top, span->m_rcExtent.top + 2);

    // The row is expanded only when it is the only one: here both stay collapsed, and
    // occupations stand compact in their survey's strip.
    EXPECT_EQ(first->GetRowState(), 1);
    EXPECT_EQ(occ->m_rcExtent.bottom, survey->m_window.m_rcExtent.bottom);
    EXPECT_EQ(occ->m_rcExtent.bottom - occ->m_rcExtent.top, 7);
    // Expanding moves the row below by the difference and lays the bars out at full height.
    const int below = second->m_rcExtent.top;
    EXPECT_EQ(first->ToggleExpand(), 2);
    EXPECT_EQ(first->m_rcExtent.bottom - first->m_rcExtent.top, first->m_nExpandedHeight);
    EXPECT_EQ(second->m_rcExtent.top, below + first->m_nExpandedHeight - 15);
    EXPECT_EQ(occ->m_rcExtent.bottom, survey->GetOccBaseY() + 1);
    EXPECT_EQ(occ->m_rcExtent.top, occ->m_rcExtent.bottom - 24 + 1);

    // Dropping the rows deletes the tree; the station markers leave the document's list.
    doc.DropRows();
    EXPECT_TRUE(doc.m_Stations.IsEmpty());
    EXPECT_EQ(doc.GetCurrentSurvey(), nullptr);
}

TEST_F(TimelineObjects, ClicksSelectAndShiftClickDeselects)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}, {1800, 3600, 1, 12, 22, 32}}));
    Build();
    Cvsurvobj* survey = SurveyOf(0);
    Cvoccobj* a = OccOf(survey, 0);
    Cvoccobj* b = OccOf(survey, 1);
    const int ay = (a->m_rcExtent.top + a->m_rcExtent.bottom) / 2;
    const int ax = (a->m_rcExtent.left + a->m_rcExtent.right) / 2;
    const int bx = (b->m_rcExtent.left + b->m_rcExtent.right) / 2;

    EXPECT_EQ(a->OnButtonDown(0, ax, ay, 1), 1);
    EXPECT_EQ(a->m_bSelected, 1);
    EXPECT_EQ(a->m_pData->IsSelected(), 1);
    EXPECT_EQ(doc.m_bOwnSelectionChange, 1);
    EXPECT_EQ(doc.GetNextSelected(1), a);
    EXPECT_EQ(doc.m_bSelCanRemove, 1);
    EXPECT_EQ(doc.m_bSelCanDelete, 0) << "occupations are not delete-toggled";

    // A plain click elsewhere replaces the selection; a Ctrl-click adds to it.
    b->OnButtonDown(0, bx, ay, 1);
    EXPECT_EQ(a->m_bSelected, 0);
    EXPECT_EQ(a->m_pData->IsSelected(), 0);
    EXPECT_EQ(doc.m_Selection.GetCount(), 1);
    a->OnButtonDown(MK_CONTROL, ax, ay, 1);
    EXPECT_EQ(doc.m_Selection.GetCount(), 2);
    EXPECT_EQ(doc.GetNextSelected(1), a) << "most recent first";
    EXPECT_EQ(doc.GetNextSelected(0), b);
    EXPECT_EQ(doc.GetNextSelected(0), nullptr);

    // Shift-click on a selected object deselects only it.
    EXPECT_EQ(a->OnButtonDown(MK_SHIFT, ax, ay, 1), 1);
    EXPECT_EQ(a->m_bSelected, 0);
    EXPECT_EQ(a->m_pData->IsSelected(), 0);
    EXPECT_EQ(b->m_bSelected, 1);
    EXPECT_EQ(doc.m_Selection.GetCount(), 1);

    doc.DeselectAll();
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_EQ(b->m_bSelected, 0);
    EXPECT_EQ(doc.m_bSelCanRemove, 0);

    // A rectangle selects what lies wholly inside it (antennas only while they are shown).
    RECT around = a->m_rcExtent;
    around.left -= 1;
    around.right += 1;
    around.top -= 40;
    around.bottom += 40;
    doc.m_bShowAntennas = 0;
    doc.SelectInRect(around);
    EXPECT_EQ(a->m_bSelected, 1);
    EXPECT_EQ(b->m_bSelected, 0);
    EXPECT_EQ(a->m_pAntenna->m_bSelected, 0);
    // An extent of no width lies inside when its four edges do.
    Cviewobj line(&doc, nullptr);
    line.m_rcExtent = RECT{10, 5, 10, 20};
    const RECT box{10, 5, 11, 20};
    EXPECT_EQ(line.SelectIfInside(&box), 1);
    EXPECT_EQ(line.m_bSelected, 1);
    EXPECT_EQ(a->m_bSelected, 1) << "a rectangle keeps the others";
    line.Deselect(1);
}

// An object that counts its dialogs and belongs to a survey.
class DialogProbe : public Cviewobj {
public:
    DialogProbe(CTimelineDoc* doc, Cvsurvobj* survey) : Cviewobj(doc, nullptr), survey_(survey)
    {
        m_nKind = kVoBaseline;
        m_rcExtent = RECT{0, 0, 100, 20};
    }
    CWnd* OpenDialog(CWnd*) override
    {
        ++opened;
        return nullptr;
    }
    Cvsurvobj* GetSurveyObject() override { return survey_; }
    int opened = 0;

private:
    Cvsurvobj* survey_;
};

TEST_F(TimelineObjects, DoubleClicksOpenTheObjectsDialogOrThoseOfTheWholeSelection)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {}));
    Build();
    DialogProbe one(&doc, SurveyOf(0)), two(&doc, SurveyOf(0));
    one.OnButtonDown(0, 50, 10, 2);
    EXPECT_EQ(one.opened, 1) << "a double click opens the object's own dialog";
    two.OnButtonDown(MK_CONTROL, 50, 10, 1);
    ASSERT_EQ(doc.m_Selection.GetCount(), 2);
    two.OnButtonDown(MK_SHIFT, 50, 10, 2);
    EXPECT_EQ(doc.m_Selection.GetCount(), 1) << "the Shift press deselected it first";
    EXPECT_EQ(one.opened, 2) << "then the remaining selection's dialogs opened";
    EXPECT_EQ(two.opened, 0);
    one.opened = two.opened = 0;
    // Shift-double-click on an unselected object selects it and opens the dialogs of the selection.
    doc.DeselectAll();
    one.OnButtonDown(MK_CONTROL, 50, 10, 1);
    two.OnButtonDown(MK_SHIFT, 50, 10, 2);
    EXPECT_EQ(one.opened, 1);
    EXPECT_EQ(two.opened, 1);
    doc.DeselectAll();
}

TEST_F(TimelineObjects, InvalidateRepaintsTheObjectsOwnPane)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}, 1, {3}));
    Build();
    Cvrowobj* row = doc.RowAt(0);
    Cvsurvobj* survey = SurveyOf(0);
    Cvoccobj* occ = OccOf(survey, 0);
    auto* label = static_cast<Cviewobj*>(row->m_svLabels.GetHead());
    auto* event = static_cast<Cviewobj*>(survey->m_events.GetHead());
    struct Case {
        Cviewobj* object;
        short where;
        bool main, label;
    };
    const Case cases[] = {
        {row, 0, false, true},   {label, 0, false, true}, {occ, 0, true, false},  {event, 0, true, false},
        {survey, 0, true, false}, {row, 1, true, false},  {occ, 2, false, true},  {occ, 3, true, true},
    };
    for (const Case& c : cases) {
        ClearPanes();
        c.object->Invalidate(c.where);
        EXPECT_EQ(panes.main.size(), c.main ? 1u : 0u) << "kind " << c.object->m_nKind << " where " << c.where;
        EXPECT_EQ(panes.label.size(), c.label ? 1u : 0u) << "kind " << c.object->m_nKind << " where " << c.where;
    }
    // Left and right are replaced by the arguments that are not -1.
    ClearPanes();
    occ->Invalidate(1, 7, -1);
    ASSERT_EQ(panes.main.size(), 1u);
    EXPECT_EQ(panes.main[0].left, 7);
    EXPECT_EQ(panes.main[0].right, occ->m_rcExtent.right);
    EXPECT_EQ(panes.main[0].top, occ->m_rcExtent.top);
}

TEST_F(TimelineObjects, SelectingScrollsTheObjectIntoSightUnlessThePlanViewIsLinked)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {}));
    Build();
    Cviewobj object(&doc, nullptr);
    panes.scroll = POINT{0, 0};
    panes.client = SIZE{400, 200};

    struct Case {
        RECT extent;
        bool scrolls;
        POINT to;
    };
    const Case cases[] = {
        {{500, 10, 600, 30}, true, {550 - 200, 0}},   // right of the visible area: centred horizontally
        {{350, 10, 450, 30}, false, {0, 0}},          // partly visible: stays
        {{100, 300, 200, 340}, true, {0, 320 - 100}}, // below: centred vertically
    };
    for (const Case& c : cases) {
        ClearPanes();
        object.m_rcExtent = c.extent;
        object.Select(0, 1);
        ASSERT_EQ(panes.scrolls.size(), c.scrolls ? 1u : 0u) << c.extent.left;
        if (c.scrolls) {
            EXPECT_EQ(panes.scrolls[0].x, c.to.x);
            EXPECT_EQ(panes.scrolls[0].y, c.to.y);
            // A new x updates the ruler; a new y scrolls the label view by the difference.
            EXPECT_EQ(panes.rulerUpdates, c.to.x != 0 ? 1 : 0);
            EXPECT_EQ(panes.labelScrolls.size(), c.to.y != 0 ? 1u : 0u);
            if (c.to.y) EXPECT_EQ(panes.labelScrolls[0], -c.to.y);
        }
        EXPECT_EQ(object.m_bSelected, 1);
        object.Deselect(1);
    }

    // While the plan view of the timeline's survey follows the timeline, nothing scrolls.
    tDorxQuastelDrawing model;
    tSurveyPlanView plan(&model);
    tDataView::SetActiveView(&plan);
    tDataView::SetTimelinesSurveyPlanView(0);
    plan.Settings().timelineLink = 1;
    EXPECT_EQ(object.IsLinkedToPlanView(), 1);
    ClearPanes();
    object.m_rcExtent = RECT{500, 10, 600, 30};
    object.Select(0, 1);
    EXPECT_TRUE(panes.scrolls.empty());
    object.Deselect(1);
    plan.Settings().timelineLink = 0;
    EXPECT_EQ(object.IsLinkedToPlanView(), 0);
    tDataView::SetTimelinesSurveyPlanView(1);
    tDataView::SetActiveView(nullptr);
}

TEST_F(TimelineObjects, AnAntennaSetUpGoesToTheLaterOccupationsOrToAllOfTheFile)
{
    group.surveys.push_back(
        Survey(1, "RX-1", 0, 3600, {{0, 600, 1, 11, 21, 31}, {900, 1500, 1, 12, 22, 32}, {1800, 2400, 1, 13, 23, 33}, {2700, 3300, 1, 14, 24, 34}}));
    auto& occs = group.surveys[0]->occupations;
    occs[2]->antenna_.setup_.antennaHeight = 1.84;
    occs[2]->antenna_.setup_.antennaType = 7;
    occs[2]->antenna_.method_.method = 0;
    Build();
    Cvsurvobj* survey = SurveyOf(0);
    Cdantobj* given = OccOf(survey, 2)->m_pAntenna->m_pAnt;
    struct Case {
        int all;
        std::vector<double> heights;
    } cases[] = {
        {0, {1.5, 1.5, 1.84, 1.84}},
        {1, {1.84, 1.84, 1.84, 1.84}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all);
        for (int k : {0, 1, 3}) {
            occs[k]->antenna_.setup_.antennaHeight = 1.5;
            occs[k]->antenna_.setup_.antennaType = 3;
            occs[k]->antenna_.method_.method = 1;
        }
        survey->ApplyAntennaSetup(c.all, given);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const bool took = c.heights[k] == 1.84;
            EXPECT_DOUBLE_EQ(occs[k]->antenna_.setup_.antennaHeight, c.heights[k]);
            EXPECT_EQ(occs[k]->antenna_.setup_.antennaType, took ? 7 : 3);
            EXPECT_EQ(occs[k]->antenna_.method_.method, took ? 0 : 1);
            EXPECT_STREQ(OccOf(survey, k)->m_pAntenna->m_szHeight, took ? "1.840U" : "1.500T");
        }
    }
    // No set-up: nothing changes.
    survey->ApplyAntennaSetup(1, nullptr);
    EXPECT_DOUBLE_EQ(occs[0]->antenna_.setup_.antennaHeight, 1.84);
}

// A span joins a selection window when it starts inside it (the stop excluded), stops inside
// it (the start excluded) or covers it; touching it at either edge is not enough.
TEST_F(TimelineObjects, ASpanJoinsASelectionWindowItOverlaps)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1800, 1, 11, 21, 31}}, 0, {5}));
    Build();
    Cvsurvobj* survey = SurveyOf(0);
    ASSERT_FALSE(survey->m_svRows.IsEmpty());
    auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetHead());
    ASSERT_FALSE(svRow->m_spans.IsEmpty());
    auto* span = static_cast<Cvgpsobj*>(svRow->m_spans.GetHead());
    const double a = span->m_pGps->GetStartTime(1), b = span->m_pGps->GetStopTime(1);
    ASSERT_LT(a + 2, b);
    const struct {
        const char* what;
        double from, to;
        short answer;
    } cases[] = {
        {"starts at the window's stop", a - 60, a, 1},
        {"stops at the window's start", b, b + 60, 1},
        {"starts inside", a - 60, a + 1, 0},
        {"stops inside", b - 1, b + 60, 0},
        {"inside", a - 60, b + 60, 0},
        {"covers", a + 1, b - 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cvspanselobj selection(&doc, survey, CTimePlus(c.from), CTimePlus(c.to));
        EXPECT_EQ(selection.AddSpan(span, nullptr, nullptr), c.answer);
        if (c.answer == 0) {
            EXPECT_EQ(selection.AddSpan(span, nullptr, nullptr), 2) << "listed once";
            EXPECT_EQ(selection.m_rcExtent.top, span->m_rcExtent.top);
            EXPECT_EQ(selection.m_rcExtent.bottom, span->m_rcExtent.bottom);
        }
    }
}

TEST_F(TimelineObjects, DeletedExcludedAndRemovedStates)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}, 1));
    Build();
    auto* event = static_cast<Cvevtobj*>(SurveyOf(0)->m_events.GetHead());
    int imageUpdates = 0, rowsRemoved = 0;
    tTimelineSeams::Get().summaryUpdateImage = [&](CTimelineDoc&, Cviewobj& o) {
        EXPECT_EQ(&o, event);
        ++imageUpdates;
    };
    tTimelineSeams::Get().summaryRemove = [&](CTimelineDoc&, Cviewobj&) { ++rowsRemoved; };

    event->ToggleDelete();
    EXPECT_EQ(event->m_bDeleted, 1);
    EXPECT_EQ(event->m_pData->IsDeleted(), 1);
    event->ToggleDelete();
    EXPECT_EQ(event->m_bDeleted, 0);
    EXPECT_EQ(event->m_pData->IsDeleted(), 0);
    event->MarkAsExcluded();
    EXPECT_EQ(event->m_bExcluded, 1);
    EXPECT_EQ(event->m_pData->IsDeleted(), 1) << "an excluded object's data is marked deleted";
    event->UnExclude();
    EXPECT_EQ(event->m_pData->IsDeleted(), 0);
    EXPECT_EQ(imageUpdates, 4) << "the current survey's summary list recomputes the row image each time";

    // Removing takes the object out of the selection; it is not hit until restored.
    event->Select(0, 1);
    const int x = event->m_rcExtent.left + 1, y = event->m_rcExtent.top + 1;
    event->Remove(1);
    EXPECT_EQ(event->m_bRemoved, 1);
    EXPECT_EQ(event->m_bSelected, 0);
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_EQ(event->GetHitCode(x, y), 0);
    EXPECT_EQ(rowsRemoved, 1);
    event->Restore();
    EXPECT_EQ(event->m_bRemoved, 0);
    EXPECT_EQ(event->m_pData->IsDeleted(), 0);
    EXPECT_NE(event->GetHitCode(x, y), 0);

    // Without a current survey the summary list is not asked.
    doc.SetCurrentSurvey(nullptr);
    imageUpdates = 0;
    event->MarkAsDeleted();
    EXPECT_EQ(imageUpdates, 0);
}

TEST_F(TimelineObjects, TheRemoveCommandTakesSurveysOutOfTheirRowsAndTheLastOneTheRow)
{
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}}, 1));
    group.surveys.push_back(Survey(2, "RX-1", 3600, 7200, {}));
    group.surveys.push_back(Survey(3, "RX-2", 0, 9000, {{600, 1800, 1, 12, 22, 32}}));
    Build();
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    ASSERT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 2);
    EXPECT_DOUBLE_EQ(doc.m_StopTime, kT0 + 9000);

    // The survey and its occupation selected together: the occupation goes first, then the
    // survey; the row keeps the other survey.
    Cvsurvobj* first = SurveyOf(0, 0);
    Cdsurvobj* firstData = first->m_pSurv;
    OccOf(first, 0)->Select(1, 0);
    first->Select(1, 0);
    doc.UpdateSelectionFlags();
    doc.OnRemove();
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    ASSERT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 1);
    EXPECT_EQ(SurveyOf(0, 0)->m_pSurv->cdb_.id, 2);
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_EQ(group.surveys.size(), 2u);
    for (auto& s : group.surveys) EXPECT_NE(s.get(), firstData);

    // The other receiver's only survey: its row goes and the time range shrinks to what is left.
    SurveyOf(1)->Select(0, 0);
    doc.UpdateSelectionFlags();
    doc.OnRemove();
    ASSERT_EQ(doc.Rows().GetCount(), 1);
    EXPECT_EQ(group.surveys.size(), 1u);
    EXPECT_DOUBLE_EQ(doc.m_StartTime, kT0 + 3600);
    EXPECT_DOUBLE_EQ(doc.m_StopTime, kT0 + 7200);
}

TEST_F(TimelineObjects, TheRecordIndexMapsRecordsToTheirObjects)
{
    group.surveys.push_back(Survey(7, "RX-1", 0, 3600, {{0, 1200, 1, 11, 21, 31}, {1800, 3600, 4, 12, 22, 0}}));
    Build();
    EXPECT_EQ(CRecordIndex::MakeKey(35, 12), "T35R12");

    CRecordIndex index;
    Cvsurvobj* survey = SurveyOf(0);
    Cvoccobj* withStation = OccOf(survey, 0);
    Cvoccobj* without = OccOf(survey, 1);
    index.AddReceiverRow(doc.RowAt(0));
    // The survey, then per occupation its segment, antenna set-up and (when it has one) station.
    EXPECT_EQ(index.GetCount(), 1 + 3 + 2);
    struct Case {
        int type;
        long id;
        Cdataobj* data;
        Cviewobj* object;
    };
    const Case cases[] = {
        {18, 7, survey->m_pSurv, survey},
        {35, 11, withStation->m_pOcc, withStation},
        {14, 21, withStation->m_pOcc->GetAntInfo(), withStation->m_pAntenna},
        {27, 31, withStation->m_pOcc->GetStatInfo(), withStation->m_pStation},
        {35, 12, without->m_pOcc, without},
    };
    for (const Case& c : cases) {
        RecordIndexEntry entry;
        ASSERT_TRUE(index.Lookup(c.type, c.id, entry)) << c.type << "/" << c.id;
        EXPECT_EQ(entry.tableType, c.type);
        EXPECT_EQ(entry.recordId, c.id);
        EXPECT_EQ(entry.data, c.data);
        EXPECT_EQ(entry.object, c.object);
    }

    // Added again from the data alone: one entry per key, holding the later call's pointers.
    index.AddOccupationData(withStation->m_pOcc);
    EXPECT_EQ(index.GetCount(), 6);
    RecordIndexEntry entry;
    ASSERT_TRUE(index.Lookup("T35R11", entry));
    EXPECT_EQ(entry.object, nullptr);

    // An occupation without a station leaves with two entries; removing a key not there does nothing.
    index.RemoveOccupationData(without->m_pOcc);
    EXPECT_EQ(index.GetCount(), 4);
    index.RemoveOccupationData(without->m_pOcc);
    EXPECT_EQ(index.GetCount(), 4);
    // The last removal leaves an empty map without a bucket table.
    EXPECT_TRUE(index.HasBucketTable());
    index.RemoveSurveyData(survey->m_pSurv);
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_FALSE(index.HasBucketTable());
    index.AddSurveyData(survey->m_pSurv);
    EXPECT_EQ(index.GetCount(), 6);
    EXPECT_TRUE(index.Lookup(14, 22, entry));
    EXPECT_EQ(entry.object, nullptr);
}

} // namespace timeline_objects_test
