// The timeline in step with projects made by the raw data import: files imported while the
// timeline shows or not, work queued for a project that closes, the project's selection, and the
// selection set the baseline processing asks for, against SQL run by sqlite3 on the same file.
#include "../../../survey/rawgps/tests/RawGPSTestSupport.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace project_sync_test {

using namespace rawgps_testing;

// Builds the items of one file holding a single occupation: there is one station and no kEndObs,
// so the epochs on both sides of the event belong to it. The tests below count on exactly one new
// occupation per file made here.
std::string Static(const std::string& receiver, const std::string& station)
{
    return std::string("('ref', 'BASE', 35.5, 139.5, 60.0, 1.25, b'BASE'),('rx', 124, '") + receiver + "', 0)," +
           Station(station) + Epochs(5) + "('event', 0, 0)," + Epochs(5);
}

// Fixture with a project of one file, a.dat, whose two stations K1 and K2 give two occupations.
// The data group is built but not shown; a test that needs bars calls Show(), and DropRows() hides
// them again. Counts in the tests start from these numbers: one survey, two occupations.
class ProjectSync : public RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        // The hooks live in one shared object, so they are put back to their defaults before the
        // subsystem can call any left by another test.
        tTimelineSeams::Get() = tTimelineSeams();
        // Imported before the subsystem exists, so this file comes into the group through
        // BuildDataGroup and not through events. kEndObs ends the K1 occupation; without it the
        // epochs would not be split in two.
        ImportFile("a.dat", std::string(kReference) + Station("K1") + Epochs(5) + kEndObs + Station("K2") + Epochs(5));
        made.reset(static_cast<CTimelineSS*>(LoadTimelineSubSystem()));
        ASSERT_NE(made, nullptr);
        // Set after the null check, so a failed load leaves ss null and TearDown skips Close.
        ss = made.get();
        ss->Open(tString(project.Folder()));
        ss->BuildDataGroup();
        ASSERT_NE(ss->GetDataGroup(), nullptr);
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped at an ASSERT, hence the test for null. The subsystem is
        // closed and destroyed while the project still stands, since the base TearDown comes last.
        // Resetting the hooks drops lambdas that hold references to locals of the finished test
        // body.
        if (ss) ss->Close();
        made.reset();
        tTimelineSeams::Get() = tTimelineSeams();
        RawImportTest::TearDown();
    }
    // Imports through a nested or outermost undoable action, whichever the caller has open. An
    // ASSERT in here returns from this helper alone: the failure is recorded, but the calling test
    // goes on.
    void ImportFile(const std::string& name, const std::string& items, const std::string& options = "")
    {
        const std::string path = Dat(name, items, "", options);
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        // As the desktop imports: in one undoable action.
        tUndoManager* undo = project.Master().TheUndoManager();
        undo->BeginAction(ActionUndoable, "import");
        const int result = Import(filter, path, reporter);
        // The action is ended before the result is checked, because a failing ASSERT returns at
        // once and would leave the action open for the rest of the test.
        undo->EndAction();
        ASSERT_EQ(result, 0) << reporter.Text();
    }
    void Show() { ss->GetDocument()->SetDataGroup(ss->GetDataGroup()); }
    // Turns sqlite3's output into ids, for example "7\n3\n" into {3, 7}; empty output gives an
    // empty list. Sorting makes comparisons independent of row order, and lets callers take back()
    // as the highest id and front() as the lowest.
    static std::vector<long> Ids(const std::string& lines)
    {
        std::vector<long> ids;
        std::istringstream in(lines);
        for (long id; in >> id;) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Picks the record ids of one table out of a mixed set, in the same ascending order as the SQL
    // lists, so that both can be compared with ==.
    static std::vector<long> Ids(const tSelectionSet& set, tTableType type)
    {
        std::vector<long> ids;
        for (std::uint32_t k = 0; k < set.Count(); ++k)
            if (set[k].TableType() == type) ids.push_back(set[k].recordID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Counts the rows of Segment that the record index can find. The ids come from the table, so a
    // missing entry lowers the count, while an entry whose row is gone goes unnoticed.
    std::size_t OccupationsIndexed()
    {
        std::size_t n = 0;
        for (long id : Ids(Sql("SELECT SegmentID FROM Segment;"))) {
            RecordIndexEntry entry;
            if (ss->m_RecordIndex.Lookup(CRecordIndex::kSegment, id, entry)) ++n;
        }
        return n;
    }

    std::unique_ptr<CTimelineSS> made;
    // Plain pointer to what made owns; null until SetUp has loaded the subsystem.
    CTimelineSS* ss = nullptr;
};

// Both cases run on the same project, which therefore grows: the first import makes it two files
// and three occupations, the second three files and four occupations.
TEST_F(ProjectSync, AFileImportedInOneActionShowsWithItsOccupationsAtTheActionsEnd)
{
    struct Case {
        const char* what;
        bool shown;
    } cases[] = {{"timeline shown", true}, {"timeline hidden", false}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shown) Show();
        Cdgroupobj& group = *ss->GetDataGroup();
        const std::size_t before = group.surveys.size();
        // n is the case's number from 0 and k is already one higher, so the later 2 + k counts
        // this import too: 3, then 4. Each case gets its own file name, receiver and station (RX-8
        // with N1, RX-9 with N2), and the new receiver is why a row of its own is expected.
        const int n = k++;
        ImportFile("b" + std::to_string(n) + ".dat", Static("RX-" + std::to_string(8 + n), "N" + std::to_string(n + 1)));
        EXPECT_TRUE(ss->m_NewSurveyIDs.empty());
        EXPECT_TRUE(ss->m_NewPointObsRows.empty()) << "rows of a file not yet indexed are not queued";
        ASSERT_EQ(group.surveys.size(), before + 1);
        Cdsurvobj& added = *group.surveys.back();
        // The highest CDBID is the file just written, so this ties the last survey of the group to
        // the new row in the database.
        EXPECT_EQ(Ids(Sql("SELECT CDBID FROM CDB;")).back(), added.GetCDBID());
        EXPECT_EQ(added.occupations.size(), 1u);
        RecordIndexEntry entry;
        ASSERT_TRUE(ss->m_RecordIndex.Lookup(CRecordIndex::kCDB, added.GetCDBID(), entry));
        EXPECT_EQ(entry.data, &added);
        // The index entry has two halves: data is there in both cases, object is the timeline's
        // view of it and exists while the timeline shows.
        EXPECT_EQ(entry.object != nullptr, c.shown);
        EXPECT_EQ(OccupationsIndexed(), std::size_t(2 + k)) << "every occupation of the project is indexed";
        if (c.shown) EXPECT_EQ(ss->GetDocument()->Rows().GetCount(), 2);
        // Hides the timeline again, so that the second case really starts hidden.
        ss->GetDocument()->DropRows();
    }
}

TEST_F(ProjectSync, AFileImportedFromTheImportDialogShowsWhenTheImportEnds)
{
    // The import dialog writes without an undoable action and publishes event 20 at its end.
    Show();
    Cdgroupobj& group = *ss->GetDataGroup();
    const std::size_t before = group.surveys.size();
    // Import is called directly here. ImportFile would wrap it in an action, and the action's end
    // would bring the file in before event 20 is published.
    const std::string path = Dat("dialog.dat", Static("RX-20", "D1"));
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    EXPECT_EQ(group.surveys.size(), before) << "the file waits for the import's end";
    tSystemEvent imported{20, nullptr};
    project.Master().PublishSystemEvent(&imported);
    ASSERT_EQ(group.surveys.size(), before + 1);
    EXPECT_EQ(group.surveys.back()->occupations.size(), 1u);
    EXPECT_TRUE(ss->m_NewSurveyIDs.empty());
    EXPECT_EQ(ss->GetDocument()->Rows().GetCount(), 2);
    ss->GetDocument()->DropRows();
}

TEST_F(ProjectSync, WorkQueuedForAClosedProjectReachesNothingOfTheNext)
{
    Cdgroupobj& group = *ss->GetDataGroup();
    const long cdb = group.surveys.front()->GetCDBID();
    // An append and a flag deletion told without the action's end.
    tCRUDEvent append(eAfterAppend, tRecordHandle(ttCDB, cdb).viewID, cdb);
    // Handed straight to the subscriber without any table write. The file is one the group already
    // holds, so if this id outlived Close, working it off later would add the same file a second
    // time.
    ss->EventSubscriber(&append);
    ss->m_FlagSatellites.push_back(5);
    ss->m_nFlagSurveyID = cdb;
    ASSERT_EQ(ss->m_NewSurveyIDs.size(), 1u);
    ss->Close();
    EXPECT_TRUE(ss->m_NewSurveyIDs.empty());
    EXPECT_TRUE(ss->m_NewPointObsRows.empty());
    EXPECT_TRUE(ss->m_FlagSatellites.empty());
    // -1 stands for no survey; the satellites queued above belong to the survey named here, so
    // both have to be cleared together.
    EXPECT_EQ(ss->m_nFlagSurveyID, -1);
    ss->Open(tString(project.Folder()));
    ss->BuildDataGroup();
    // Counted after the project is open again. It is the same database, so a leftover id would
    // still name a real file and would show as a higher count after the event.
    const std::size_t surveys = ss->GetDataGroup()->surveys.size();
    tSystemEvent ended{23, nullptr};
    project.Master().PublishSystemEvent(&ended);
    EXPECT_EQ(ss->GetDataGroup()->surveys.size(), surveys) << "no file read twice";
}

TEST_F(ProjectSync, TheSelectSetGainsTheObservationsOfTheTimelinesSelectionOrOfItsPoints)
{
    const std::vector<long> points = Ids(Sql("SELECT PointID FROM Point WHERE Name = 'K1';"));
    // Must stop the test on failure, as points.front() is used from here on and is undefined on an
    // empty list.
    ASSERT_EQ(points.size(), 1u);
    // Hidden: the point observations of the set's points, as sqlite3 finds them.
    tSelectionSet set;
    set.Add(0, tRecordHandle(ttPoint, points.front()));
    // The return value tells whether the set gained anything: 1 here, 0 for the set below that
    // names an unknown point.
    EXPECT_EQ(ss->UpdateSelectSet(set), 1);
    const std::vector<long> expected =
        Ids(Sql("SELECT PointObservationID FROM [Point Obs] WHERE PointID = " + std::to_string(points.front()) + ";"));
    // Without this, two empty lists would compare equal and the next check would prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Ids(set, ttPointObs), expected);
    EXPECT_TRUE(Ids(set, ttPointObsPair).empty()) << "no type-4 segment: no pair";
    // A set naming nothing of the timeline's gains nothing.
    tSelectionSet none;
    none.Add(0, tRecordHandle(ttPoint, 999999));
    EXPECT_EQ(ss->UpdateSelectSet(none), 0);

    // Shown: the selected occupations' own observations.
    Show();
    // Row 0 holds the survey of a.dat; its occupations stand in start order, so the head is K1's
    // and the tail K2's.
    auto* survey = static_cast<Cvsurvobj*>(ss->GetDocument()->RowAt(0)->m_surveys.GetHead());
    auto* second = static_cast<Cvoccobj*>(survey->m_occs.GetTail());
    second->Select(0, 0);
    tSelectionSet chosen;
    // The set starts empty, so what it gains can come from nothing but the timeline's selection.
    EXPECT_EQ(ss->UpdateSelectSet(chosen), 1);
    EXPECT_EQ(Ids(chosen, ttPointObs), std::vector<long>{second->m_pOcc->GetObsData()->id});

    // The project's selection of the first point selects its occupation in the timeline.
    ss->GetDocument()->DeselectAll();
    // Points at the project's own selection. The test overwrites it in place and then calls
    // UpdateSelections itself to carry it over to the timeline.
    tSelectionSet* current = project.Master().TheSelectionSet();
    ASSERT_NE(current, nullptr);
    tSelectionSet byPoint;
    byPoint.Add(0, tRecordHandle(ttPoint, points.front()));
    *current = byPoint;
    ss->UpdateSelections();
    auto* first = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    EXPECT_TRUE(first->m_bSelected);
    EXPECT_FALSE(second->m_bSelected);
    EXPECT_EQ(*current, byPoint);
    // A Point Obs handle and a Segment handle select their occupations, both kept.
    tSelectionSet byHandles;
    byHandles.Add(0, tRecordHandle(ttPointObs, second->m_pOcc->GetObsData()->id));
    byHandles.Add(0, tRecordHandle(ttSegment, first->m_pOcc->GetOccID(0)));
    *current = byHandles;
    ss->UpdateSelections();
    EXPECT_TRUE(first->m_bSelected);
    EXPECT_TRUE(second->m_bSelected);
    EXPECT_EQ(*current, byHandles) << "the project's selection stays as it was made";
    // A set of other tables' handles leaves nothing selected.
    tSelectionSet other;
    other.Add(0, tRecordHandle(ttCDB, ss->GetDataGroup()->surveys.front()->GetCDBID()));
    *current = other;
    ss->UpdateSelections();
    // Both were selected by the step before, so this also shows that a new project selection
    // replaces the timeline's and is not added to it.
    EXPECT_FALSE(first->m_bSelected);
    EXPECT_FALSE(second->m_bSelected);
    *current = byPoint;
    // Selects the first occupation again, so that the following step has a selection that could be
    // lost.
    ss->UpdateSelections();
    // The timeline's own change is left alone once.
    ss->GetDocument()->m_bOwnSelectionChange = 1;
    *current = tSelectionSet();
    // With the flag set, the now empty project selection is not applied and the first occupation
    // stays selected. The call also clears the flag, so it covers one update and does not block
    // the next.
    ss->UpdateSelections();
    EXPECT_TRUE(first->m_bSelected);
    EXPECT_EQ(ss->GetDocument()->m_bOwnSelectionChange, 0);
    ss->GetDocument()->DropRows();
}

// Occupations written as Segment and Point Obs rows for the project's first file; a segment of
// type 4 without a point is a roving one.
class CountingWnd : public CWnd {
public:
    // Counts the messages and does not merely note them, so the test can tell one notice from two.
    LRESULT OnRefresh(WPARAM, LPARAM)
    {
        ++heard;
        return 0;
    }
    int heard = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
    ON_MESSAGE(WM_USER + 100, OnRefresh)
END_MESSAGE_MAP()

TEST_F(ProjectSync, NewDisplaySettingsReachTheMainWindowsOwnWindowsAndTheViewToolTheMouseMode)
{
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // The subsystem finds the windows to tell through the application's main window, so this has
    // to be set before the event is published.
    app.m_pMainWnd = &main;
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &main, 1));
    // One window for each relation to main: a popup it owns, a popup owned by one of its panes, a
    // child of it, and a popup with no owner. The first two are to hear the message, the last two
    // are not.
    CountingWnd sheet, onPane, child, stranger;
    ASSERT_TRUE(sheet.Create(nullptr, "sheet", WS_POPUP, CRect(0, 0, 50, 50), &main, 0));
    ASSERT_TRUE(onPane.Create(nullptr, "dialog of a pane", WS_POPUP, CRect(0, 0, 50, 50), &pane, 0));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 50, 50), &main, 2));
    ASSERT_TRUE(stranger.Create(nullptr, "stranger", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    tSystemEvent units{6, nullptr};
    project.Master().PublishSystemEvent(&units);
    // Delivers messages still waiting in the queue; the counts mean nothing until this has run.
    AfxPumpPending();
    EXPECT_EQ(sheet.heard, 1);
    EXPECT_EQ(onPane.heard, 1) << "owned through a pane of the main window";
    EXPECT_EQ(child.heard, 0);
    EXPECT_EQ(stranger.heard, 0);

    // The view tool sets the mouse mode while the timeline shows; unknown tools change nothing.
    std::vector<int> modes;
    tTimelineSeams::Get().setMouseMode = [&](CTimelineDoc&, int mode) { modes.push_back(mode); };
    // The tool's number itself travels in the data pointer; it is not an address and must not be
    // followed.
    tSystemEvent tool{15, reinterpret_cast<void*>(std::intptr_t{3})};
    project.Master().PublishSystemEvent(&tool);   // hidden: nothing
    Show();
    // Tool 3 gives mode 1, 4 gives 2 and 0 gives 0; 7 is unknown and gives no call. The exact list
    // compared below therefore also proves that the event sent while hidden added nothing.
    for (std::intptr_t data : {3, 4, 0, 7}) {
        tool.data = reinterpret_cast<void*>(data);
        project.Master().PublishSystemEvent(&tool);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
    ss->GetDocument()->DropRows();
    // Owned and child windows go before the pane and main they hang on, and all of them before
    // their C++ objects leave scope.
    for (CWnd* w : {static_cast<CWnd*>(&sheet), static_cast<CWnd*>(&onPane), static_cast<CWnd*>(&child),
                    static_cast<CWnd*>(&stranger), &pane, &main})
        w->DestroyWindow();
    // app is declared before main and so outlives it; the pointer would otherwise refer to a
    // destroyed window.
    app.m_pMainWnd = nullptr;
}

// Adds helpers that write rows through recordsets, as an editor other than the timeline would. The
// timeline learns of them through database events alone, so the tests put these writes inside an
// undoable action and check after its end.
class AppendedOccupations : public ProjectSync {
protected:
    // Writes one occupation of the project's first file as a Segment row and the Point Obs row
    // that refers to it. Returns the observation's id, not the segment's. Type 4 with point 0
    // makes a roving occupation, which has no station. The caller opens and ends the action.
    long AddOccupation(double start, double stop, int type, long pointId)
    {
        const long cdb = ss->GetDataGroup()->surveys.front()->GetCDBID();
        tSegmentRS segments;
        segments.OpenTable(3);
        segments.AddNew(1);
        tSegmentTbl& s = segments.RowData();
        s.CDBID = static_cast<std::int32_t>(cdb);
        // The recorded and the edited times start out equal. A later edit touches the edited ones,
        // which GetStartTime(0) reads.
        s.StartTime = s.EditStartTime = start;
        s.StopTime = s.EditStopTime = stop;
        s.SegmentType = type;
        // The Segment row is stored first because its new id is what links the observation to it
        // below.
        const long segment = segments.UpdateAndMoveLast();
        segments.Close();
        tPointObsRS observations;
        observations.OpenTable(3);
        observations.AddNew(1);
        tPointObsTbl& o = observations.RowData();
        o.CDBID = static_cast<std::int32_t>(cdb);
        o.SegmentID = static_cast<std::int32_t>(segment);
        o.PointID = static_cast<std::int32_t>(pointId);
        o.Time = start;
        o.Type = 1;
        const long observation = observations.UpdateAndMoveLast();
        observations.Close();
        return observation;
    }
    // Reads the database at each call, so the value drops once an earlier occupation is added;
    // tests that add several keep it in a local. With no Segment rows MIN gives an empty line and
    // std::stod throws.
    double FirstStart() { return std::stod(Sql("SELECT MIN(StartTime) FROM Segment;")); }
    Cdsurvobj& File() { return *ss->GetDataGroup()->surveys.front(); }
    tUndoManager& Undo() { return *project.Master().TheUndoManager(); }
};

// A Segment row edited elsewhere (another editor's action): the shown bar takes the new times and
// its type's look, and an open sheet's occupation page is told.
TEST_F(AppendedOccupations, AnEditedSegmentMovesTheBarAndRefreshesItsOpenSheet)
{
    Show();
    CTimelineDoc& doc = *ss->GetDocument();
    auto* survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    ASSERT_NE(occ, nullptr);
    std::vector<Cvoccobj*> refreshed;
    tTimelineSeams::Get().reloadOccupationPage = [&](CTimelineDoc&, Cvoccobj& o) { refreshed.push_back(&o); };
    // Marks the occupation's sheet as open though no dialog is made; the page reload is expected
    // for an occupation with this flag. It is cleared again before the rows are dropped.
    occ->m_bDialogOpen = 1;
    const long segment = occ->m_pOcc->GetOccID(0);
    const double start = occ->m_pOcc->GetStartTime(0);
    const LONG left = occ->m_inner.m_rcExtent.left;
    Undo().BeginAction(ActionUndoable, "edit");
    tSegmentRS segments;
    segments.OpenTable(3);
    ASSERT_TRUE(segments.SeekByHandle(segment));
    segments.Edit();
    // Only the start moves, by 600 seconds. The bar's left edge must then land where the
    // document's own time scale puts the new start.
    segments.RowData().EditStartTime += 600;
    segments.RowData().SegmentType = 3;
    segments.Update();
    segments.Close();
    Undo().EndAction();
    EXPECT_DOUBLE_EQ(occ->m_pOcc->GetStartTime(0), start + 600);
    EXPECT_EQ(occ->m_inner.m_rcExtent.left, doc.TimeToX(start + 600));
    // Guards the check above: at a very coarse scale the old and new start could fall on the same
    // pixel.
    EXPECT_GT(occ->m_inner.m_rcExtent.left, left);
    EXPECT_EQ(occ->m_nBarHeight, 19) << "the look of its new type";
    EXPECT_EQ(refreshed, std::vector<Cvoccobj*>{occ});
    occ->m_bDialogOpen = 0;
    tTimelineSeams::Get().reloadOccupationPage = nullptr;
    doc.DropRows();
}

TEST_F(AppendedOccupations, OccupationsAppendedToAFileJoinItInStartOrderAndRedrawItOnce)
{
    Show();
    auto* survey = static_cast<Cvsurvobj*>(ss->GetDocument()->RowAt(0)->m_surveys.GetHead());
    int redraws = 0;
    tTimelineSeams::Get().invalidateMain = [&](CTimelineDoc&, const RECT&) { ++redraws; };
    const long points = std::stol(Sql("SELECT MIN(PointID) FROM Point;"));
    const double t = FirstStart();
    Undo().BeginAction(ActionUndoable, "append");
    // Appended in the reverse of their start order (t - 50, then t - 100), so a timeline that
    // merely added them at an end of the list would fail the sorted check.
    AddOccupation(t - 50, t - 20, 1, points);
    AddOccupation(t - 100, t - 60, 1, points);
    EXPECT_EQ(survey->m_occs.GetCount(), 2) << "nothing before the action's end";
    // Cleared just before the end of the action, so that the count covers the redraw for both
    // occupations together.
    redraws = 0;
    Undo().EndAction();
    ASSERT_EQ(survey->m_occs.GetCount(), 4);
    std::vector<double> starts;
    for (POSITION pos = survey->m_occs.GetHeadPosition(); pos;)
        starts.push_back(static_cast<Cvoccobj*>(survey->m_occs.GetNext(pos))->m_pOcc->GetStartTime(1));
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
    ASSERT_EQ(File().occupations.size(), 4u);
    EXPECT_LT(File().occupations[0]->GetStartTime(1), File().occupations[1]->GetStartTime(1));
    EXPECT_EQ(OccupationsIndexed(), 4u);
    EXPECT_EQ(redraws, 1) << "the survey redrawn once";
    // Removed before DropRows, and before the counter it refers to leaves scope.
    tTimelineSeams::Get().invalidateMain = nullptr;
    ss->GetDocument()->DropRows();
}

TEST_F(AppendedOccupations, AFileAndOccupationsOfAnotherAddedInOneActionShowTogether)
{
    Show();
    auto* survey = static_cast<Cvsurvobj*>(ss->GetDocument()->RowAt(0)->m_surveys.GetHead());
    const double t = FirstStart();
    Undo().BeginAction(ActionUndoable, "both");
    // ImportFile begins and ends an action of its own inside "both", so one outer action covers a
    // new file as well as a change to an old one.
    ImportFile("b.dat", Static("RX-9", "N1"));
    AddOccupation(t - 100, t - 60, 4, 0);
    Undo().EndAction();
    EXPECT_EQ(ss->GetDataGroup()->surveys.size(), 2u);
    // The two occupations of a.dat and the roving one; that of b.dat belongs to the other survey.
    EXPECT_EQ(survey->m_occs.GetCount(), 3);
    EXPECT_TRUE(ss->m_NewPointObsRows.empty());
    ss->GetDocument()->DropRows();
}

TEST_F(AppendedOccupations, ARovingOccupationAddedAndDeletedWhileHiddenStaysGone)
{
    const double t = FirstStart();
    Undo().BeginAction(ActionUndoable, "add");
    const long observation = AddOccupation(t - 100, t - 60, 4, 0);
    Undo().EndAction();
    ASSERT_EQ(File().occupations.size(), 3u);
    EXPECT_EQ(OccupationsIndexed(), 3u) << "indexed without a station";
    Undo().BeginAction(ActionUndoable, "delete");
    // The test deletes the observation alone and does not touch the Segment row itself; losing its
    // observation is enough to take the occupation out of the file.
    tPointObsRS observations;
    observations.OpenTable(3);
    ASSERT_TRUE(observations.SeekByHandle(observation));
    observations.Delete();
    observations.Close();
    Undo().EndAction();
    EXPECT_EQ(File().occupations.size(), 2u);
    // Shown after the deletion, so the bars are built from the data group; an occupation left
    // behind there would come back as a third bar.
    Show();
    auto* survey = static_cast<Cvsurvobj*>(ss->GetDocument()->RowAt(0)->m_surveys.GetHead());
    EXPECT_EQ(survey->m_occs.GetCount(), 2);
    ss->GetDocument()->DropRows();
}

TEST_F(AppendedOccupations, PairsReachingARovingObservationOfTheSetJoinIt)
{
    const double t = FirstStart();
    // Read before the roving occupation is added, since AddOccupation also writes Type 1 and its
    // observation would be listed here as well.
    const std::vector<long> staticObs = Ids(Sql("SELECT PointObservationID FROM [Point Obs] WHERE Type <> 0;"));
    ASSERT_EQ(staticObs.size(), 2u);
    Undo().BeginAction(ActionUndoable, "pairs");
    const long roving = AddOccupation(t - 100, t - 60, 4, 0);
    tPointObsPairRS pairs;
    pairs.OpenTable(3);
    // Pairs from the roving observation to each static one, one of them the other way round, and
    // one between the static ones.
    const std::pair<long, long> ends[] = {{roving, staticObs[0]}, {staticObs[1], roving}, {staticObs[0], staticObs[1]}};
    for (auto [one, two] : ends) {
        pairs.AddNew(1);
        pairs.RowData().PtObsID1 = static_cast<std::int32_t>(one);
        pairs.RowData().PtObsID2 = static_cast<std::int32_t>(two);
        pairs.UpdateAndMoveLast();
    }
    pairs.Close();
    Undo().EndAction();
    struct Case {
        const char* what;
        std::vector<long> observations;
    } cases[] = {
        {"the roving observation and both static ones", {roving, staticObs[0], staticObs[1]}},
        {"the roving observation and the second", {roving, staticObs[1]}},
        {"the static ones alone", {staticObs[0], staticObs[1]}},
    };
    // The first case gains two pairs: the static ones' own pair has both ends in the set, but
    // neither is roving. The second gains the one pair with staticObs[1], and the third gains
    // none, so 0 is returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tSelectionSet set;
        std::string list;
        for (long id : c.observations) {
            set.Add(0, tRecordHandle(ttPointObs, id));
            list += (list.empty() ? "" : ",") + std::to_string(id);
        }
        // States the rule independently of the timeline: both ends of the pair are in the set, and
        // at least one of them belongs to a segment of type 4. Testing both ends matters because
        // the roving observation stands second in one of the pairs.
        const std::vector<long> expected = Ids(Sql(
            "SELECT p.PointObsPairID FROM [Point Obs Pair] p WHERE (p.PtObsID1 IN (" + list + ") AND p.PtObsID2 IN (" +
            list + ") AND (EXISTS (SELECT 1 FROM [Point Obs] o JOIN Segment s ON o.[Segment ID] = s.SegmentID WHERE "
            "s.SegmentType = 4 AND (o.PointObservationID = p.PtObsID1 OR o.PointObservationID = p.PtObsID2) AND "
            "o.PointObservationID IN (" + list + "))));"));
        EXPECT_EQ(ss->UpdateSelectSet(set), expected.empty() ? 0 : 1);
        EXPECT_EQ(Ids(set, ttPointObsPair), expected);
    }
}

TEST_F(AppendedOccupations, APointRowEditReachesEveryStationOnItAndFollowsUndoAndRedo)
{
    const long point = Ids(Sql("SELECT PointID FROM Point WHERE Name = 'K1';")).front();
    // A second occupation of K1, so that two stations stand on the point.
    const double t = FirstStart();
    Undo().BeginAction(ActionUndoable, "again");
    AddOccupation(t - 100, t - 60, 1, point);
    Undo().EndAction();
    // Lists "name/short name" for each occupation whose station stands on the point. Occupations
    // without a station, or on K2, are passed over, so two entries are expected throughout.
    auto names = [&] {
        std::vector<std::string> found;
        for (auto& occ : File().occupations)
            if (Cdstatobj* station = occ->GetStatInfo(); station && station->GetStatdbID(1) == point)
                found.push_back(std::string(station->point_.name) + "/" + station->point_.shortName);
        return found;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"K1/K1", "K1/K1"}));
    auto rename = [&](const char* name) {
        Undo().BeginAction(ActionUndoable, "rename");
        tZorPointRS points;
        points.OpenTable(3);
        ASSERT_TRUE(points.SeekByHandle(point));
        points.Edit();
        std::snprintf(points.RowData().Name, sizeof points.RowData().Name, "%s", name);
        points.Update();
        points.Close();
        Undo().EndAction();
    };
    std::vector<Cvoccobj*> refreshed;
    tTimelineSeams::Get().refreshOccupationPage = [&](CTimelineDoc&, Cvoccobj& occ) { refreshed.push_back(&occ); };
    int summaries = 0;
    tTimelineSeams::Get().refreshSummaries = [&](CTimelineDoc&) { ++summaries; };
    using Names = std::vector<std::string>;
    // 25 characters long, chosen to show the short name being cut: it keeps the first 16,
    // "NORTH-PILLAR-OF-", while the full name stays whole.
    const std::string longName = "NORTH-PILLAR-OF-THE-RIDGE";
    const Names renamed{longName + "/NORTH-PILLAR-OF-", longName + "/NORTH-PILLAR-OF-"};
    // Hidden: the data follows; shown: the markers update themselves (and the sheet's page).
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        if (shown) Show();
        // Cleared after Show, so that calls made while the rows are built do not count as answers
        // to the edit.
        refreshed.clear();
        summaries = 0;
        rename(longName.c_str());
        EXPECT_EQ(names(), renamed);
        EXPECT_EQ(refreshed.size(), shown ? 2u : 0u);
        // The open summaries of the document fill their rows again, once per edit.
        EXPECT_EQ(summaries, shown ? 1 : 0);
        for (int round = 0; round < 2; ++round) {
            Undo().Undo();
            EXPECT_EQ(names(), (Names{"K1/K1", "K1/K1"}));
            Undo().Redo();
            EXPECT_EQ(names(), renamed);
        }
        // One for the rename, then one for each undo and each redo of the two rounds: 1 + 2 * 2 =
        // 5.
        EXPECT_EQ(summaries, shown ? 5 : 0);
        // Puts the name back to K1, from which the shown pass has to start as well.
        Undo().Undo();
        if (shown) ss->GetDocument()->DropRows();
    }
    tTimelineSeams::Get().refreshOccupationPage = nullptr;
    tTimelineSeams::Get().refreshSummaries = nullptr;
}

TEST_F(AppendedOccupations, UndoAndRedoOfATimelineEditBringTheTimelineBackEachTime)
{
    Show();
    auto* survey = static_cast<Cvsurvobj*>(ss->GetDocument()->RowAt(0)->m_surveys.GetHead());
    Undo().BeginAction(ActionUndoable, "add");
    // Both arguments are worked out before the row is written, so the two calls of FirstStart give
    // the same time.
    const long observation = AddOccupation(FirstStart() - 100, FirstStart() - 60, 4, 0);
    Undo().EndAction();
    ASSERT_EQ(survey->m_occs.GetCount(), 3);
    // A time edit of the timeline, then the removal of an occupation, each its own action.
    auto* last = static_cast<Cvoccobj*>(survey->m_occs.GetTail());
    const double start = last->m_pOcc->GetStartTime(0);
    // Leaves room for the start to move by 2 seconds without reaching the stop.
    ASSERT_GT(last->m_pOcc->GetStopTime(0) - start, 3);
    ASSERT_EQ(last->SetTimes(CTimePlus(start + 2), CTimePlus(), 1, 1, 3), 1);
    const double moved = last->m_pOcc->GetStartTime(0);
    // If the edit had changed nothing, the undo and redo checks below would pass without proving
    // anything.
    ASSERT_NE(moved, start);
    Undo().BeginAction(ActionUndoable, "remove");
    tPointObsRS observations;
    observations.OpenTable(3);
    ASSERT_TRUE(observations.SeekByHandle(observation));
    observations.Delete();
    observations.Close();
    Undo().EndAction();
    ASSERT_EQ(survey->m_occs.GetCount(), 2);
    // Three actions are now on the stack: add, time edit, remove. A round undoes the last two and
    // redoes them, ending where it began; the second round shows that a redone action can be
    // undone again. The pointer last is used throughout, so its occupation has to remain the same
    // object.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo().Undo();
        EXPECT_EQ(survey->m_occs.GetCount(), 3) << "the removed occupation is back";
        EXPECT_EQ(OccupationsIndexed(), 3u);
        Undo().Undo();
        EXPECT_EQ(last->m_pOcc->GetStartTime(0), start);
        Undo().Redo();
        EXPECT_EQ(last->m_pOcc->GetStartTime(0), moved);
        Undo().Redo();
        EXPECT_EQ(survey->m_occs.GetCount(), 2);
        EXPECT_EQ(OccupationsIndexed(), 2u);
    }
    // The added occupation goes with its action's undo and comes back with the redo.
    Undo().Undo();
    // The three undos take back the removal, the time edit and the addition in turn, leaving the
    // two imported occupations.
    Undo().Undo();
    Undo().Undo();
    EXPECT_EQ(survey->m_occs.GetCount(), 2);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs];"), "2\n");
    // A single redo repeats the addition alone, so the count is 3 and the later removal is still
    // undone.
    Undo().Redo();
    EXPECT_EQ(survey->m_occs.GetCount(), 3);
    EXPECT_EQ(OccupationsIndexed(), 3u);
    ss->GetDocument()->DropRows();
}

} // namespace project_sync_test
