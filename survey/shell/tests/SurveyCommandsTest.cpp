// The survey command target inside the desktop application: the update rules over small projects,
// the reversal and enabling of observations, the calibration points, the panes and the timeline
// link, and the report commands.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tQuastelManager.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tCRUDMonitor.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "survey/shell/tSurveyAddIn.h"
#include "framework/plan/tFileImport.h"
#include "engine/units/tConvert.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/panels/tTerrestrialSetupInsets.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "survey/shell/tSurveySpaceView.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace survey_commands_test {

using survey_test::Sqlite;

// The timeline library's view, as the tests give it.
class FakeTimeline : public CView {
    // Dynamic creation lets a view be built from its CRuntimeClass alone, which is all that the
    // resolver's function hands out.
    DECLARE_DYNCREATE(FakeTimeline)
public:
    // CView declares OnDraw pure virtual, so an override is needed before the class can be
    // instantiated, even though nothing is drawn.
    void OnDraw(CDC*) override {}
};

IMPLEMENT_DYNCREATE(FakeTimeline, CView)

CRuntimeClass* FakeTimelineClass() { return RUNTIME_CLASS(FakeTimeline); }

// The survey application on a project whose rows the statements insert before it opens.
class CommandProject {
public:
    // Installs the resolver before the application starts. Without the timeline every name
    // resolves to null, as if the library were absent. Each new project replaces the resolver, so
    // the choice of an earlier test does not carry over.
    explicit CommandProject(bool timeline = false)
    {
        tTimelineBinding::SetResolver([timeline](const char* name) -> void* {
            // The address of FakeTimelineClass is returned, not its result: the binding gets a
            // function to call, as it would from a symbol lookup. The flag is captured by value
            // because the lambda outlives the constructor's parameter.
            return timeline && std::string(name) == "TimelineViewClass" ? reinterpret_cast<void*>(&FakeTimelineClass) : nullptr;
        });
    }
    // The order matters: the application starts, the project is made, the rows go in through
    // SQLite and only then is the document opened, so the application meets them as existing data.
    // A refused statement is reported but does not stop the opening. The result is false when the
    // start, the document or the add-in is missing.
    bool Open(const std::vector<std::string>& statements)
    {
        if (!s.Start())
            return false;
        s.project = s.shell.dir.file("Commands");
        shell_test::MakeProject(s.project);
        // An accepted insert prints nothing, so any output here is an error text.
        for (const std::string& sql : statements)
            EXPECT_EQ(Sqlite(s.Database(), sql), "") << sql;
        const bool opened = s.shell.app->OpenDocumentFile(s.project.c_str()) != nullptr;
        s.shell.Pump();
        return opened && AddIn();
    }
    tSurveyAddIn* AddIn() const { return s.survey ? s.survey->AddIn() : nullptr; }
    KodrinClient* Client() const { return tSurveySubSystem::Client(); }

    // The state the update handler gives the item; -1 when no handler took it.
    struct State {
        int enabled = -1;
        int checked = 0;
    };
    // Asks the add-in directly, without a menu or toolbar. FALSE keeps DoUpdate from disabling an
    // item that has no handler, so such an item stays at -1 and can be told from a greyed one at
    // 0. The check mark is copied in either case.
    State Update(unsigned id)
    {
        CCmdUI ui(id);
        State state;
        if (ui.DoUpdate(AddIn(), FALSE))
            state.enabled = ui.m_bEnabled ? 1 : 0;
        state.checked = ui.m_nCheck;
        return state;
    }
    // False both for a greyed item and for one without a handler. Tests that need the difference
    // look at Update instead.
    bool Enabled(unsigned id) { return Update(id).enabled == 1; }
    // Sends the command without asking whether it is enabled, so a test can also check that a
    // handler refuses a selection its update handler would grey.
    void Command(unsigned id) { AddIn()->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

    // Builds a new set in the order given and makes it the client's selection. An empty list
    // clears the selection.
    void Select(const std::vector<tRecordHandle>& handles)
    {
        tSelectionSet set;
        for (tRecordHandle h : handles)
            set.Add(0, h);
        Client()->TheSelectionSet(set, 7);
    }
    // The text is SQLite's own output, so a single value ends with a line break: a count of none
    // reads "0\n".
    std::string Column(const std::string& sql) const { return Sqlite(s.Database(), sql); }

    survey_test::SurveyShell s;
};

// Rows chosen for their differences. Level run 2 is disabled (status 1) while runs 1 and 3 are
// enabled. Pairs 1 and 2 have vectors with SolutionQuality 5 and 4; pairs 3 and 4 have no vector
// and start at status 2. Pair 4 and the reduced observation have usage 2. Changing a value here
// shifts the expectations of several tests.
const std::vector<std::string> kObservationRows = {
    "INSERT INTO Point (PointID, Name) VALUES (1, 'A'), (2, 'B'), (3, 'C')",
    "INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID, DeltaElevation, ObservationStatus, ObservationUsage)"
    " VALUES (1, 1, 2, 1.5, 0, 0), (2, 2, 3, 0.5, 1, 0), (3, 1, 3, 2.0, 0, 0)",
    "INSERT INTO [Point Obs] (PointObservationID, PointID) VALUES (1, 1), (2, 2), (3, 3)",
    "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage)"
    " VALUES (1, 1, 2, 1, 0, 0), (2, 2, 3, 2, 0, 0), (3, 1, 3, 0, 2, 0), (4, 1, 2, 0, 2, 2)",
    "INSERT INTO Vector (VectorID, PointObsPairID, SolutionQuality) VALUES (1, 1, 5), (2, 2, 4)",
    "INSERT INTO [Terrestrial Observation] (TerrestrialObservationID, ObservationStatus, ObservationUsage) VALUES (1, 0, 0)",
    "INSERT INTO [Reduced Observation] (ReducedObservationID, FromPointID, ToPointID, ObservationStatus, ObservationUsage)"
    " VALUES (1, 1, 2, 0, 2)",
};

// Runs one table of selections against three commands, then sends the reverse command itself and
// looks at which records reached the seams.
TEST(SurveyCommands, SelectionRulesOfTheObservationCommands)
{
    CommandProject p;
    ASSERT_TRUE(p.Open(kObservationRows));
    std::vector<tRecordHandle> reversedRuns, reversedVectors;
    tSurveySeams& seams = tSurveySeams::Current();
    seams.reverseLevelRun = [&](tRecordHandle h) { reversedRuns.push_back(h); };
    seams.reverseGPSVector = [&](tRecordHandle h) { reversedVectors.push_back(h); };
    seams.reportPointDerivation = [](desktopfw::tSysLog*) {};

    const tRecordHandle run1(ttLevelRun, 1), run2(ttLevelRun, 2), run3(ttLevelRun, 3);
    const tRecordHandle pair1(ttPointObsPair, 1), pair2(ttPointObsPair, 2), point1(ttPoint, 1);
    const tRecordHandle terr1(ttTerrestrialObservation, 1), reduced1(ttReducedObservation, 1);
    // Reversal wants exactly one enabled record: runs 2 and 1 qualify through run 1, while runs 1
    // and 3 are one too many. A point beside a run rules it out as well, though derivation stays
    // available. Of the vector pairs, SolutionQuality 4 can be reversed and 5 cannot. The toggle
    // wants a single observation and is not offered for level runs.
    const struct {
        const char* what;
        std::vector<tRecordHandle> selection;
        bool derivation, reverse, toggle;
    } cases[] = {
        {"empty selection", {}, false, false, false},
        {"a disabled and an enabled level run", {run2, run1}, false, true, false},
        {"two enabled level runs", {run1, run3}, false, false, false},
        {"a vector pair of field method 5", {pair1}, false, false, true},
        {"a vector pair of field method 4", {pair2}, false, true, true},
        {"a point", {point1}, true, false, false},
        {"a point and a level run", {point1, run1}, true, false, false},
        {"one terrestrial observation", {terr1}, false, false, true},
        {"one reduced observation", {reduced1}, false, false, true},
        {"two observations", {terr1, reduced1}, false, false, false},
    };
    for (const auto& c : cases) {
        p.Select(c.selection);
        EXPECT_EQ(p.Enabled(tSurveyAddIn::kPointDerivation), c.derivation) << c.what;
        EXPECT_EQ(p.Enabled(tSurveyAddIn::kReverse), c.reverse) << c.what;
        EXPECT_EQ(p.Enabled(tSurveyAddIn::kEnableDisable), c.toggle) << c.what;
    }

    // The command reverses the one enabled record, in one undo step named by its text.
    p.Select({run2, run1});
    p.Command(tSurveyAddIn::kReverse);
    // Run 2 was selected first but is disabled, so it is passed over and run 1 alone reaches the
    // seam.
    EXPECT_EQ(reversedRuns, (std::vector<tRecordHandle>{run1}));
    p.Select({pair2});
    p.Command(tSurveyAddIn::kReverse);
    EXPECT_EQ(reversedVectors, (std::vector<tRecordHandle>{pair2}));
    p.Select({run1, run3});
    p.Command(tSurveyAddIn::kReverse);
    // The command was sent although its update would grey it. The count stays at the one earlier
    // reversal, so the handler applies the selection rule itself.
    EXPECT_EQ(reversedRuns.size(), 1u);

    // Without the part that reverses them, nothing is offered.
    seams.reverseLevelRun = nullptr;
    // This is the selection that was offered at the start, so the missing seam is the sole reason
    // for the refusal.
    p.Select({run2, run1});
    EXPECT_FALSE(p.Enabled(tSurveyAddIn::kReverse));
}

// Each record is toggled twice. A record of usage 2 first has its usage cleared with the status
// kept, so pair 4 goes from 2,2 to 2,0 and then to 1,0. With usage 0 the status becomes 1, or 0 if
// it was 1 already. Pair 3 therefore goes from 2 to 1 to 0 and does not return to 2.
TEST(SurveyCommands, EnableAndDisableOneObservation)
{
    CommandProject p;
    ASSERT_TRUE(p.Open(kObservationRows));
    // Joins status and usage into one text such as "1,0\n". The brackets are needed because the
    // table names contain spaces.
    const auto state = [&](const char* table, const char* id, int record) {
        return p.Column(std::string("SELECT ObservationStatus || ',' || ObservationUsage FROM [") + table + "] WHERE " + id +
                        " = " + std::to_string(record));
    };
    const struct {
        const char* what;
        tRecordHandle handle;
        const char* table;
        const char* id;
        std::vector<std::string> after;  // status,class after each run
    } cases[] = {
        {"enabled terrestrial observation", tRecordHandle(ttTerrestrialObservation, 1), "Terrestrial Observation",
         "TerrestrialObservationID", {"1,0\n", "0,0\n"}},
        {"processed vector pair", tRecordHandle(ttPointObsPair, 3), "Point Obs Pair", "PointObsPairID", {"1,0\n", "0,0\n"}},
        {"processed pair of class 2", tRecordHandle(ttPointObsPair, 4), "Point Obs Pair", "PointObsPairID", {"2,0\n", "1,0\n"}},
        {"reduced observation of class 2", tRecordHandle(ttReducedObservation, 1), "Reduced Observation",
         "ReducedObservationID", {"0,0\n", "1,0\n"}},
    };
    tUndoManager* undo = p.Client()->TheUndoManager();
    ASSERT_NE(undo, nullptr);
    for (const auto& c : cases) {
        p.Select({c.handle});
        // The selection is made once for both runs, so the second toggle also shows that the first
        // one left the selection usable.
        for (const std::string& expected : c.after) {
            p.Command(tSurveyAddIn::kEnableDisable);
            EXPECT_EQ(state(c.table, c.id, c.handle.recordID), expected) << c.what;
        }
    }
    tUndoRecord last;
    // CanUndo fills in the record of the step that would be undone next, here the last toggle of
    // the loop.
    ASSERT_TRUE(undo->CanUndo(&last));
    EXPECT_STREQ(last.name.GetString(), "Enable or Disable Observation");
}

// The command needs both a seam and a list that is not empty: it is refused without the function,
// then with a function that returns nothing, and accepted once there are pairs.
TEST(SurveyCommands, CalibrationPointsAreSelectedOnce)
{
    CommandProject p;
    ASSERT_TRUE(p.Open({"INSERT INTO Point (PointID, Name) VALUES (1, 'G1'), (2, 'N1'), (3, 'G2')"}));
    EXPECT_FALSE(p.Enabled(tSurveyAddIn::kCalibrationPoints));
    std::vector<tSurveySeams::tCalibrationPoint> list;
    // The list is captured by reference, so filling it later changes the answer without installing
    // the function again.
    tSurveySeams::Current().loadCalibrationPointList = [&](std::vector<tSurveySeams::tCalibrationPoint>& out) { out = list; };
    EXPECT_FALSE(p.Enabled(tSurveyAddIn::kCalibrationPoints));
    // Point 2 belongs to both entries, and the third field is 0 in each. The selection must hold
    // 1, 2 and 3, with neither a second 2 nor a record 0.
    list = {{1, 2, 0}, {3, 2, 0}};
    ASSERT_TRUE(p.Enabled(tSurveyAddIn::kCalibrationPoints));
    p.Command(tSurveyAddIn::kCalibrationPoints);
    const tSelectionSet* selected = p.Client()->TheSelectionSet();
    ASSERT_NE(selected, nullptr);
    // A multiset keeps duplicates, so a point selected twice would fail the comparison. A plain
    // set would hide it.
    std::multiset<int> ids;
    for (int i = 0; i < selected->GetSize(); ++i) {
        EXPECT_EQ(selected->GetAt(i).TableType(), ttPoint);
        ids.insert(selected->GetAt(i).recordID);
    }
    EXPECT_EQ(ids, (std::multiset<int>{1, 2, 3}));
}

// Counts the application's view status notices, handing everything on to the main frame.
class CountingTarget : public KodrinNotificationTarget {
public:
    // The next target is not owned and has to outlive this object, since the forwarded calls go
    // straight through the pointer.
    explicit CountingTarget(KodrinNotificationTarget* next) : next_(next) {}
    void StatusBarMessage(tString text) override { next_->StatusBarMessage(text); }
    void UpdateStatusBar() override { next_->UpdateStatusBar(); }
    void ResetStatusBarMessage() override { next_->ResetStatusBarMessage(); }
    // This notice stops here: it is counted and not passed to the next target, unlike the other
    // ones.
    void ViewStatusChanged() override { ++viewStatus; }
    void ClearStatusIndicator(long i) override { next_->ClearStatusIndicator(i); }
    void ShowStatusIndicator(long i, long s, tString tip, long f) override { next_->ShowStatusIndicator(i, s, tip, f); }
    void ProgressBarStart(tString caption) override { next_->ProgressBarStart(caption); }
    void ProgressBarPercentComplete(long percent) override { next_->ProgressBarPercentComplete(percent); }
    void ProgressBarStop() override { next_->ProgressBarStop(); }
    // The answer has to come from the next target, or a cancel pressed in the frame would be lost.
    int ProgressBarCancelPressed() override { return next_->ProgressBarCancelPressed(); }
    void HideLayer(long layer) override { next_->HideLayer(layer); }
    int viewStatus = 0;

private:
    KodrinNotificationTarget* next_;
};

// A global, because the view updater is installed as a plain function pointer and cannot capture a
// counter of the test.
int g_viewUpdates = 0;

// Shared by all tests of the program, since the viewer is a plain function too. Tests that use it
// clear it before they install the viewer.
std::vector<std::string>& Shown()
{
    static std::vector<std::string> shown;
    return shown;
}

bool NoteShown(const tString& file)
{
    // The folder is dropped, so expectations name the report alone and do not depend on the
    // temporary directory.
    Shown().push_back(std::filesystem::path(file.GetString()).filename().string());
    return true;
}

// Appends a point through the Point table's record set.
void AddPoint(const char* name)
{
    tZorPointRS rs;
    rs.OpenTable(3);
    // The name has to be written between AddNew and the update, as RowData is then the new row's
    // buffer.
    rs.AddNew(1);
    std::snprintf(rs.RowData().Name, sizeof rs.RowData().Name, "%s", name);
    EXPECT_NE(rs.UpdateAndMoveLast(), 0);
    rs.Close();
}
void CountViewUpdate(tDataView*, long) { ++g_viewUpdates; }

// Follows one plan view through showing the pane, linking, unlinking and hiding. Three counters
// tell how often the options were applied again, the view status was announced and the views were
// updated. The steps build on each other, so the expected counts are running totals.
TEST(SurveyCommands, PanesAndTheTimelineLink)
{
    CommandProject p(true);
    ASSERT_TRUE(p.Open({}));
    tSurveySpaceView* space = tSurveyAddIn::MasterSpaceView();
    ASSERT_NE(space, nullptr);
    auto* plan = dynamic_cast<tSurveyPlanView*>(tDesktop::GetMasterView());
    ASSERT_NE(plan, nullptr);
    tDataView::SetActiveView(plan);

    // Without observation files and with the pane hidden, the timeline pane is not offered; the link
    // is not offered while the pane is hidden.
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelinePane).enabled, 0);
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelineLink).enabled, 0);
    EXPECT_EQ(p.Update(tSurveyAddIn::kPlanPane).checked, 1);
    // Inserted behind the application's back, so the row counter does not know of it until it
    // receives the event below.
    ASSERT_EQ(Sqlite(p.s.Database(), "INSERT INTO CDB (Name) VALUES ('obs1')"), "");
    tSystemEvent reopened;  // the count is taken again as at a project's opening
    reopened.code = 0;
    p.AddIn()->RowCounter()->EventSubscriber(&reopened);
    ASSERT_EQ(p.AddIn()->RowCounter()->RowCount(), 1);

    int reapplied = 0;
    // The setter returns the function it replaces, which is kept so that the end of the test can
    // put it back.
    const auto previousReapply = tQuastelManager::SetReapplyViewOptions([&](CoreQuastel::t3DGraphicPort* port) {
        EXPECT_EQ(port, nullptr);
        ++reapplied;
    });
    KodrinNotificationTarget* owner = Kodrin::Owner();
    ASSERT_NE(owner, nullptr);
    // Wraps the real owner, so the frame still gets the other notices while the status changes are
    // counted.
    CountingTarget counting(owner);
    Kodrin::Owner(&counting);
    tDesktop::SetViewUpdater(&CountViewUpdate);
    g_viewUpdates = 0;

    // Show the timeline pane (34045 is the same command).
    p.Command(tSurveyAddIn::kTimelinePane2);
    ASSERT_TRUE(space->PaneShown(1));
    EXPECT_EQ(tDataView::GetTimelinesSurveyPlanView(), plan);
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelinePane).checked, 1);
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelinePane).enabled, 1);
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelineLink).enabled, 1);
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelineLink).checked, 0);
    // The counters only go up from zero, so a sum of zero means that none of the three moved:
    // showing the pane alone applies no options.
    EXPECT_EQ(reapplied + counting.viewStatus + g_viewUpdates, 0);

    // The timeline publishes its window; a typed window is on.
    std::int32_t window[2] = {1300000000, 1300003600};
    tSystemEvent event;
    event.code = 29;
    event.data = window;
    p.Client()->PublishSystemEvent(&event);
    tViewOptionsSettings& settings = plan->Settings();
    // Set by hand so that the link command meets a window that is already on. It must stay on and
    // not be toggled off.
    settings.timeWindowOn = 1;

    // Linking keeps the window on and takes the timeline's window.
    p.Command(tSurveyAddIn::kTimelineLink);
    EXPECT_EQ(settings.timelineLink, 1);
    EXPECT_EQ(settings.timeWindowOn, 1);
    EXPECT_EQ(settings.timelineLinkMirror, 1);
    EXPECT_EQ(settings.windowStart, 1300000000.0);
    EXPECT_EQ(settings.windowEnd, 1300003600.0);
    EXPECT_EQ(p.Update(tSurveyAddIn::kTimelineLink).checked, 1);
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(counting.viewStatus, 1);
    // The exact number of view updates is left open. One is enough to show that the views were
    // told.
    EXPECT_GE(g_viewUpdates, 1);

    // The options went to the project's settings file: read back by an independent reader.
    const std::string ini = tProjCfg::FilePath(nullptr).GetString();
    // Python's configparser lowers key names by default; setting optionxform to str keeps them as
    // written. A missing section or key raises an error, which leaves the captured output empty
    // and fails the comparison.
    const std::string read = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                             "c.optionxform=str; c.read(sys.argv[1]); s=c['Survey Plan View']; "
                             "print(s['Timeline Link'], s['Time Window'], s['Timeline Link Mirror'], s['Window Start'], "
                             "s['Window End'], s['Show 15'], s['Mode 1'])\" '" + ini + "'";
    std::string out;
    if (FILE* pipe = popen(read.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // The window limits are written without decimals although they are held as doubles. The last
    // two values belong to options the link does not touch, which shows that the whole set was
    // saved.
    EXPECT_EQ(out, "1 1 1 1300000000 1300003600 0 1\n");
    // A second view that never saw the commands loads the same file. Comparing whole settings
    // catches a field that is written but not read, or the reverse.
    tSurveyPlanView fresh;
    EXPECT_TRUE(fresh.LoadViewOptions(ini, "Survey Plan View"));
    EXPECT_TRUE(fresh.Settings() == settings);

    // Unlinking switches the window off with the link.
    p.Command(tSurveyAddIn::kTimelineLink);
    EXPECT_EQ(settings.timelineLink, 0);
    EXPECT_EQ(settings.timeWindowOn, 0);
    EXPECT_EQ(settings.timelineLinkMirror, 0);
    EXPECT_EQ(reapplied, 2);

    // Hiding the pane while unlinked leaves the options alone.
    p.Command(tSurveyAddIn::kTimelinePane);
    EXPECT_FALSE(space->PaneShown(1));
    EXPECT_EQ(reapplied, 2);
    EXPECT_EQ(counting.viewStatus, 2);

    // Hiding it while linked clears the link, the window and the mirror flag.
    p.Command(tSurveyAddIn::kTimelinePane);
    ASSERT_TRUE(space->PaneShown(1));
    // The plan is made the active view again, as at the beginning, so that the link command acts
    // on the settings watched here.
    tDataView::SetActiveView(plan);
    p.Command(tSurveyAddIn::kTimelineLink);
    ASSERT_EQ(settings.timelineLink, 1);
    p.Command(tSurveyAddIn::kTimelinePane);
    EXPECT_FALSE(space->PaneShown(1));
    EXPECT_EQ(settings.timelineLink, 0);
    EXPECT_EQ(settings.timeWindowOn, 0);
    EXPECT_EQ(settings.timelineLinkMirror, 0);
    // The fourth application: linking gave 1, unlinking 2, linking again 3, and hiding the linked
    // pane 4. Showing or hiding the unlinked pane added nothing.
    EXPECT_EQ(reapplied, 4);
    EXPECT_EQ(counting.viewStatus, 4);

    // The real owner goes back before the counting target leaves scope, or the application would
    // keep a pointer to a destroyed object.
    Kodrin::Owner(owner);
    tQuastelManager::SetReapplyViewOptions(previousReapply);
}

// The recompute command whose results the disk refuses when its step ends says so, and the
// project keeps what it had; run inside another command's step it leaves the telling to that one.
TEST(SurveyCommands, ARecomputeWhoseResultsAreRefusedSaysSo)
{
    // The test depends on a disk that can really be filled, so it stops here when the machine does
    // not provide one.
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    CommandProject p;
    ASSERT_TRUE(p.Open({}));
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    // The refused writes are expected, so their errors are kept out of the test's output until the
    // end.
    DatabaseErrorLog::Instance().SetEcho(false);
    suite_testing::FullDisk disk;
    const auto previous = tSurveySeams::Current().runRecompute;
    // The point is written while there is room, the disk is filled afterwards and the function
    // still reports success. The failure can therefore come only from the end of the step, not
    // from the recompute itself.
    tSurveySeams::Current().runRecompute = [&](desktopfw::tSysLog*) {
        AddPoint("R1");
        disk.Fill();
        return 1;
    };
    // Takes the place of the message boxes, so the text can be checked and nothing waits for a
    // click. It is declared before the scope that installs it and so outlives it.
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    p.Command(tSurveyAddIn::kRecompute);
    // Space is given back before the database is examined, so that the count below is read under
    // normal conditions.
    disk.Free();
    EXPECT_EQ(prompter.LastText(),
              "The recompute failed: the disk is full. Its results were not stored; the project is as it was before.");
    // The row that was added before the disk filled is gone as well: the step was undone as a
    // whole and left nothing to undo.
    EXPECT_EQ(p.Column("SELECT COUNT(*) FROM Point"), "0\n");
    EXPECT_FALSE(p.Client()->TheUndoManager()->CanUndo());

    // The first failure already prompted, so the nested run is measured against this number and
    // not against zero.
    const size_t prompts = prompter.Prompts().size();
    {
        tUndoAction running(*p.Client()->TheUndoManager(), "Import");
        p.Command(tSurveyAddIn::kRecompute);
        EXPECT_EQ(prompter.Prompts().size(), prompts);
        // The seam has filled the disk again. It has to be freed before the outer action ends,
        // since that is when the results are stored.
        disk.Free();
        EXPECT_TRUE(running.EndAction());
    }
    // The nested recompute's point survives, because the outer step ended with room on the disk.
    EXPECT_EQ(p.Column("SELECT COUNT(*) FROM Point"), "1\n");
    // The installed function refers to this test's disk object, so the earlier one is put back
    // before that object goes.
    tSurveySeams::Current().runRecompute = previous;
    tReporterBase::SetReportsDirectory("");
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

// Counts the runs through a replaced recompute function and follows the undo steps, the written
// report and the viewer. The counts are running totals: 1 nested, 2 on its own, still 2 when
// blocked, and 4 after the two viewer cases.
TEST(SurveyCommands, RecomputeWithItsReport)
{
    CommandProject p;
    ASSERT_TRUE(p.Open({}));
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    int runs = 0;
    // Without a recompute function the command is greyed, so the seam below is what makes it
    // available.
    EXPECT_EQ(p.Update(tSurveyAddIn::kRecomputeTool).enabled, 0);
    tSurveySeams::Current().runRecompute = [&](desktopfw::tSysLog* log) {
        ++runs;
        // Every run adds a point, so undoing a run can be seen in the Point table.
        AddPoint(("R" + std::to_string(runs)).c_str());
        // The three special characters are there for the report's escaping, which is checked
        // further down.
        log->Message("Point P1 computed from 2 observations <&>");
        return 1;
    };
    EXPECT_EQ(p.Update(tSurveyAddIn::kRecomputeTool).enabled, 1);
    // No report has been written in the fresh directory yet. The same item is expected to be
    // enabled once the file exists.
    EXPECT_EQ(p.Update(tSurveyAddIn::kLastRecomputeReport).enabled, 0);
    tUndoManager* undo = p.Client()->TheUndoManager();
    // Starts from an empty history, so the single undo below can show that nothing else was
    // recorded.
    undo->Clear();
    {
        // Within a running undo action the recompute adds no step of its own.
        tUndoAction running(*undo, "Import");
        AddPoint("I1");
        p.Command(tSurveyAddIn::kRecompute);
    }
    EXPECT_EQ(runs, 1);
    tUndoRecord last;
    ASSERT_TRUE(undo->CanUndo(&last));
    EXPECT_STREQ(last.name.GetString(), "Import");
    // One undo removes both points and leaves nothing further to undo, which a separate recompute
    // step would contradict.
    undo->Undo();
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(p.Column("SELECT COUNT(*) FROM Point"), "0\n");
    // On its own it is one undo step named by its text, and 145 runs the same.
    p.Command(tSurveyAddIn::kRecomputeTool);
    EXPECT_EQ(runs, 2);
    ASSERT_TRUE(undo->CanUndo(&last));
    EXPECT_STREQ(last.name.GetString(), "Recompute");

    const std::string report = reports.file("4/Recompute.html");
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(p.Update(tSurveyAddIn::kLastRecomputeReport).enabled, 1);
    // xmllint writes its complaints to the error stream, which is merged into the pipe. Empty
    // output therefore means that the report parsed without a remark.
    const std::string lint = "xmllint --html --noout '" + report + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(lint.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    EXPECT_EQ(out, "");
    const std::string html = suite_testing::readFile(report);
    EXPECT_NE(html.find("Recompute report"), std::string::npos);
    // The logged "<&>" has to arrive escaped, otherwise it would be read as markup.
    EXPECT_NE(html.find("&lt;&amp;&gt;"), std::string::npos);

    // A blocked recompute does nothing.
    {
        // The block lasts as long as this object, so the commands after the braces run again.
        tRecomputeBlocker blocker;
        p.Command(tSurveyAddIn::kRecompute);
    }
    EXPECT_EQ(runs, 2);

    // The errors the recompute reported are shown only when its log is the only open reporter.
    Shown().clear();
    tReporterBase::SetViewer(&NoteShown);
    p.Command(tSurveyAddIn::kRecompute);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Recompute.html"}));
    {
        // A second open log is enough to keep the report from being shown. The recompute itself
        // still runs, as the count of 4 tells.
        desktopfw::tSysLog other;
        p.Command(tSurveyAddIn::kRecompute);
    }
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(Shown().size(), 1u);
    tReporterBase::SetViewer(nullptr);
    tReporterBase::SetReportsDirectory("");
}

// Both report commands hand a log to their seam, then write and show it. The loop closure also
// runs with a global log in place, where the file is left to the log's owner.
TEST(SurveyCommands, LoopClosureAndPointDerivationLogs)
{
    CommandProject p;
    ASSERT_TRUE(p.Open({"INSERT INTO Point (PointID, Name) VALUES (1, 'A')"}));
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    std::vector<std::string>& shown = Shown();
    shown.clear();
    tReporterBase::SetViewer(&NoteShown);
    // The pointers serve for identity alone. The second one is compared with the global log, and
    // none is followed after its command has ended.
    std::vector<desktopfw::tSysLog*> logs;
    tSurveySeams& seams = tSurveySeams::Current();
    seams.runLoopClosureReport = [&](desktopfw::tSysLog* log) {
        logs.push_back(log);
        log->Message("loop 1");
        return true;
    };
    seams.reportPointDerivation = [&](desktopfw::tSysLog* log) { log->Message("P1"); };

    EXPECT_EQ(p.Update(tSurveyAddIn::kLoopClosure).enabled, 1);
    p.Command(tSurveyAddIn::kLoopClosure);
    EXPECT_EQ(shown, (std::vector<std::string>{"LoopClosure.html"}));
    EXPECT_TRUE(std::filesystem::exists(reports.file("11/LoopClosure.html")));

    // A batch's global log is written into, neither shown nor closed.
    desktopfw::tSysLog global;
    // Installing a global log returns the former one, which is put back before the derivation
    // command so that the command opens and shows a log of its own.
    desktopfw::tSysLog* previous = desktopfw::tSysLog::Global(&global);
    p.Command(tSurveyAddIn::kLoopClosure);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1], &global);
    EXPECT_EQ(shown.size(), 1u);
    desktopfw::tSysLog::Global(previous);

    p.Select({tRecordHandle(ttPoint, 1)});
    ASSERT_EQ(p.Update(tSurveyAddIn::kPointDerivation2).enabled, -1);  // no update entry of its own
    // The command works although the item has no update handler, so the two are routed separately.
    p.Command(tSurveyAddIn::kPointDerivation2);
    EXPECT_EQ(shown.back(), "PointDerivation.html");
    EXPECT_TRUE(std::filesystem::exists(reports.file("10/PointDerivation.html")));
    tReporterBase::SetViewer(nullptr);
    tReporterBase::SetReportsDirectory("");
}

// Opens the same menu over a missing folder, an empty one, a single report and 25 files. The
// viewer records which file a command opens, and a counter records how many names were looked at.
TEST(SurveyCommands, ReportSubmenuOfImportedFiles)
{
    CommandProject p;
    ASSERT_TRUE(p.Open({}));
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    std::vector<std::string>& shown = Shown();
    shown.clear();
    tReporterBase::SetViewer(&NoteShown);
    // The report name rule of the imports: name(rpt)(ext).html gives name.ext.
    int asked = 0;
    tSurveySeams::Current().reportDisplayName = [&](const tString& file) {
        ++asked;
        const std::string f = file.GetString();
        const size_t rpt = f.find("(rpt)(");
        const size_t close = f.rfind(").html");
        // Names that do not fit give an empty text and are left out of the menu. The last
        // condition keeps the unsigned length below from wrapping round when the closing part
        // comes before the opening one.
        if (rpt == std::string::npos || close == std::string::npos || close < rpt + 6)
            return tString();
        // For "Job1(rpt)(dc).html" the mark is at 4 and the closing part at 12. The extension is
        // thus the 12 - 4 - 6 = 2 characters from position 10, giving "Job1.dc".
        return tString((f.substr(0, rpt) + "." + f.substr(rpt + 6, close - rpt - 6)).c_str());
    };
    CMenu menu;
    menu.CreatePopupMenu();
    // The one item the update handler expands into the list. It has to be there already, as the
    // handler is reached through its ID.
    menu.AppendMenu(MF_STRING, tSurveyAddIn::kReportFirst, "placeholder");
    const auto items = [&] {
        std::vector<std::pair<UINT, std::string>> out;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            out.emplace_back(menu.GetMenuItemID(static_cast<int>(i)), text.GetString());
        }
        return out;
    };
    // Sets up the CCmdUI as the framework does for a menu about to open: with the menu and the
    // item's index, so that the handler can alter the items and not just their state.
    const auto openMenu = [&] {
        CCmdUI ui(tSurveyAddIn::kReportFirst);
        ui.m_pMenu = &menu;
        ui.m_nIndex = 0;
        ui.DoUpdate(p.AddIn(), FALSE);
        return ui.m_bEnabled;
    };

    // A missing folder and an empty one give the disabled placeholder.
    EXPECT_FALSE(openMenu());
    EXPECT_EQ(items(), (std::vector<std::pair<UINT, std::string>>{{34101, "None"}}));
    const std::string folder = reports.file("19");
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(openMenu());
    EXPECT_EQ(menu.GetMenuState(34101, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    // With nothing listed, asking for the first report must open nothing.
    p.AddIn()->RunListedReport(1);
    EXPECT_TRUE(shown.empty());

    // One report and a note.
    std::ofstream(folder + "/Job1(rpt)(dc).html") << "<html></html>";
    std::ofstream(folder + "/notes.html") << "<html></html>";
    EXPECT_TRUE(openMenu());
    // notes.html has no display name, so it neither appears nor takes an ID.
    EXPECT_EQ(items(), (std::vector<std::pair<UINT, std::string>>{{34101, "Job1.dc"}}));
    p.Command(tSurveyAddIn::kReportFirst);
    // The menu shows the display name, but the viewer gets the real file name.
    EXPECT_EQ(shown, (std::vector<std::string>{"Job1(rpt)(dc).html"}));
    // The next part counts names exactly, so the folder is emptied of both files first.
    std::filesystem::remove(folder + "/Job1(rpt)(dc).html");
    std::filesystem::remove(folder + "/notes.html");

    // 25 files, two of them not reports: in name order (case ignored) the first 20 reports are
    // listed; the names after the 22nd are not looked at.
    std::vector<std::string> names;
    for (int i = 1; i <= 25; ++i) {
        char name[64];
        // Odd numbers begin with "job" and even ones with "Job". A sort that minded case would put
        // all the even ones first, so the expected sequence shows that it does not.
        std::snprintf(name, sizeof name, i % 2 ? "job%02d(rpt)(dc).html" : "Job%02d(rpt)(sdr).html", i);
        names.push_back(name);
    }
    // Index 4 is file 5 and index 9 is file 10. Both fall among the names looked at, and neither
    // fits the report pattern.
    names[4] = "job05 notes.html";
    names[9] = "Job10.html";
    for (const std::string& n : names)
        std::ofstream(folder + "/" + n) << "<html></html>";
    asked = 0;
    EXPECT_TRUE(openMenu());
    // Twenty reports plus the two names that were turned down. The search stops as soon as the
    // menu is full.
    EXPECT_EQ(asked, 22);
    const auto list = items();
    ASSERT_EQ(list.size(), 20u);
    std::vector<std::pair<UINT, std::string>> expected;
    UINT id = 34101;
    for (int i = 1; i <= 22; ++i) {
        // The skipped files do not use up an ID: the listed reports run from 34101 to 34120
        // without a gap.
        if (i == 5 || i == 10)
            continue;
        char text[32];
        std::snprintf(text, sizeof text, i % 2 ? "job%02d.dc" : "Job%02d.sdr", i);
        expected.emplace_back(id++, text);
    }
    EXPECT_EQ(list, expected);
    // The list keeps the names not looked at behind the listed ones.
    EXPECT_EQ(p.AddIn()->ReportList().size(), 23u);
    // Positions count from 1. With files 5 and 10 left out, file 20 is the 18th report.
    p.AddIn()->RunListedReport(18);
    EXPECT_EQ(shown.back(), "Job20(rpt)(sdr).html");
    // Opening it again leaves the menu as it is.
    EXPECT_TRUE(openMenu());
    EXPECT_EQ(items(), expected);
    tReporterBase::SetViewer(nullptr);
    tReporterBase::SetReportsDirectory("");
}

// First checks that the commands are greyed while their seams are empty, then fills the seams and
// expects each command sent to reach its own function once, in the order sent.
TEST(SurveyCommands, SeamlessCommandsAreGreyed)
{
    CommandProject p;
    ASSERT_TRUE(p.Open({}));
    for (unsigned id : {tSurveyAddIn::kSiteCalibration, tSurveyAddIn::kCoordinateTransformation,
                        tSurveyAddIn::kHeightAdjustment, tSurveyAddIn::kRecomputeTool, tSurveyAddIn::kRecompute,
                        tSurveyAddIn::kIdleRecompute, tSurveyAddIn::kViewFilter, tSurveyAddIn::kCalibrationPoints})
        EXPECT_EQ(p.Update(id).enabled, 0) << id;
    std::vector<std::string> calls;
    tSurveySeams& seams = tSurveySeams::Current();
    // The text tells whether a parent window was passed. The expected "calibration" means that the
    // command gives none.
    seams.runSiteCalibration = [&](CWnd* parent) { calls.push_back(parent ? "calibration with parent" : "calibration"); };
    seams.runCoordinateTransformation = [&](CWnd*) { calls.push_back("transformation"); };
    seams.runHeightAdjustment = [&](CWnd*) { calls.push_back("height"); };
    seams.requestRecompute = [&](bool refresh) { calls.push_back(refresh ? "request refresh" : "request"); };
    seams.editLoopClosureSettings = [&] {
        calls.push_back("loop settings");
        return true;
    };
    seams.viewFilterDialog = [&] { calls.push_back("view filter"); };
    for (unsigned id : {tSurveyAddIn::kSiteCalibration, tSurveyAddIn::kCoordinateTransformation,
                        tSurveyAddIn::kHeightAdjustment, tSurveyAddIn::kIdleRecompute, tSurveyAddIn::kLoopClosureSettings,
                        tSurveyAddIn::kViewFilter}) {
        EXPECT_EQ(p.Update(id).enabled, 1) << id;
        p.Command(id);
    }
    // "request" without "refresh" shows that the idle recompute passes false.
    EXPECT_EQ(calls, (std::vector<std::string>{"calibration", "transformation", "height", "request", "loop settings",
                                               "view filter"}));
}

// The enabled state and check mark of every item of the frame's menu, after the frame's update.
std::map<UINT, std::pair<bool, bool>> MenuStates(CommandProject& p)
{
    std::map<UINT, std::pair<bool, bool>> states;
    tMainFrame* frame = p.s.shell.Frame();
    // The update has to run before the walk, since the states are read from the menu items
    // themselves.
    frame->UpdateCommandUI();
    // A std::function, because the lambda calls itself for submenus.
    std::function<void(const CMenu&)> walk = [&](const CMenu& menu) {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
                walk(*sub);
                continue;
            }
            const UINT id = menu.GetMenuItemID(static_cast<int>(i));
            const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
            // Separators have the ID 0 and are left out. An ID found twice in the menu keeps the
            // state of its later item.
            if (id != 0 && id != static_cast<UINT>(-1))
                states[id] = {(state & MF_GRAYED) == 0, (state & MF_CHECKED) != 0};
        }
    };
    if (CMenu* menu = frame->GetMenu())
        walk(*menu);
    return states;
}

// Checks the same rules through the real frame menu instead of through the add-in alone.
TEST(SurveyCommands, TheFramesMenuShowsTheUpdates)
{
    CommandProject p;
    ASSERT_TRUE(p.Open(kObservationRows));
    // An empty function is enough: the reverse item depends on the seam being there, and this test
    // does not send the command.
    tSurveySeams::Current().reverseLevelRun = [](tRecordHandle) {};
    p.Select({tRecordHandle(ttLevelRun, 2), tRecordHandle(ttLevelRun, 1)});
    auto states = MenuStates(p);
    const struct {
        UINT id;
        bool enabled, checked;
    } first[] = {
        {tSurveyAddIn::kReverse, true, false},       {tSurveyAddIn::kEnableDisable, false, false},
        {tSurveyAddIn::kPointDerivation, false, false}, {tSurveyAddIn::kSiteCalibration, false, false},
        {tSurveyAddIn::kLastRecomputeReport, false, false}, {tSurveyAddIn::kCalibrationPoints, false, false},
        {tSurveyAddIn::kReportFirst, false, false},  {tSurveyAddIn::kPlanPane, true, true},
        {tSurveyAddIn::kTimelinePane, false, false}, {tSurveyAddIn::kTimelineLink, false, false},
    };
    for (const auto& c : first) {
        // Checked before the lookup, because indexing the map with a missing ID would add an entry
        // of false and false, which looks like a greyed item.
        ASSERT_TRUE(states.count(c.id)) << c.id;
        EXPECT_EQ(states[c.id].first, c.enabled) << c.id;
        EXPECT_EQ(states[c.id].second, c.checked) << c.id;
    }
    EXPECT_EQ(states.count(33210), 0u);

    p.Select({tRecordHandle(ttTerrestrialObservation, 1)});
    // The map is a copy of the states at one moment, so it has to be taken again after the
    // selection changes.
    states = MenuStates(p);
    EXPECT_TRUE(states[tSurveyAddIn::kEnableDisable].first);
    EXPECT_FALSE(states[tSurveyAddIn::kReverse].first);
}


// A station set-up imported from a data collector job with its backsight shows, once the project
// is recomputed, the backsight azimuth the recompute found, with its derivation and quality.
TEST(SurveyCommands, TheSetUpShowsTheBacksightAzimuthOfTheRecomputeAfterAnImport)
{
    CommandProject p;
    ASSERT_TRUE(p.Open({}));
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    // The recompute entries the survey library fills when it loads (the shell's tests reset them).
    Recompute::InstallRecomputeSeams();

    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    const std::string job = std::string(SUITE_SOURCE_DIR) + "/survey/dcimport/tests/data/reader_sdr33.sdr";
    // A result of 1 stands for the one file given. The reporter's text is added to explain a
    // failure.
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {job}, nullptr, &reporter), 1) << reporter.Text();
    // Both points are joined by name, so a set-up without a backsight gives no row. The bar
    // separates the two IDs and also serves to recognise that a row came back.
    const std::string row = p.Column("SELECT s.TerrestrialSetupID || '|' || s.BacksightPointID FROM [Terrestrial Setup] s "
                                     "JOIN Point a ON a.PointID = s.PointID JOIN Point b ON b.PointID = s.BacksightPointID "
                                     "WHERE a.Name = 'ST1' AND b.Name = 'BS1' LIMIT 1");
    ASSERT_NE(row.find('|'), std::string::npos) << "no station set-up with its backsight: " << row;
    // Reads the number before the bar. The assertion above guarantees that there is one, as stol
    // throws on empty text.
    const long setup = std::stol(row.substr(0, row.find('|')));

    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
    tTerrestrialSetupInset inset(tRecordHandle(ttTerrestrialSetup, setup));
    inset.ReloadData();
    ASSERT_TRUE(inset.CreatePanel(&host));
    EXPECT_EQ(inset.BacksightQuality(), 4) << "nothing before the first recompute";
    // Kept so that the text after the recompute can be shown to have changed, and not merely to be
    // right.
    const std::string before = inset.GetDlgItem(1454)->GetWindowTextString().GetString();

    // The recompute command, then its end (system event 17) as the property sheet passes it on.
    p.Command(tSurveyAddIn::kRecompute);
    p.s.shell.Pump();
    ASSERT_TRUE(std::filesystem::exists(reports.file("4/Recompute.html"))) << "the recompute ran";
    tSystemEvent finished;
    finished.code = 17;
    // The inset sits in a plain host window without a property sheet, so the event has to be
    // handed to it directly.
    inset.HandleEvent(&finished);
    // The job gives the set-up's backsight azimuth: the recompute takes it as given (code 3), of
    // control quality.
    EXPECT_EQ(inset.BacksightCode(), 3);
    EXPECT_EQ(inset.BacksightQuality(), 2);
    EXPECT_NE(inset.BacksightAzimuth(), 1e308);
    // The selector control has to agree with the inset's value, so the new quality has reached the
    // display too.
    EXPECT_EQ(inset.QualitySelector().GetQuality(), 2);
    const std::string shown = inset.GetDlgItem(1454)->GetWindowTextString().GetString();
    // The expected text comes from the same conversion the display settings govern, so the check
    // does not depend on one angle format.
    EXPECT_EQ(shown, std::string(tConvert::Azimuth(inset.BacksightAzimuth()).GetString()));
    EXPECT_NE(shown, before);

    inset.DestroyWindow();
    host.DestroyWindow();
    tReporterBase::SetReportsDirectory("");
}

// The project's coordinate system as a CSIB in hexadecimal: UTM zone 33 on WGS 84, with azimuths
// counted from south when asked.
std::string Zone33Csib(bool southAzimuth)
{
    tTolvarGeoParameters p;
    p.ZoneName("Zone 33");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // The central meridian of zone 33 is 33 * 6 - 183 = 15 degrees, given here in radians.
    p.ProjectionCentralLongitude(15.0 * 3.14159265358979323846 / 180);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    // The azimuth settings are taken out as a copy, so the change takes effect only when they are
    // put back.
    tTolvarAziParameters azimuths = p.AziParameters();
    azimuths.SouthAzimuth(southAzimuth ? 1 : 0);
    p.AziParameters(azimuths);
    tTolvarWorldTransformer transformer;
    // An empty result marks a failure, here and below. The caller asserts on it before the text
    // goes into a statement.
    if (transformer.Create(p) != 1)
        return {};
    const COleVariant csib = transformer.GetCompatibleCSIB();
    if (csib.vt != (VT_ARRAY | VT_UI1) || !csib.parray)
        return {};
    // These starting values describe an empty array: if the bounds were not filled in, the count
    // below would come to 0.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(csib.parray, 1, &lo);
    SafeArrayGetUBound(csib.parray, 1, &hi);
    void* data = nullptr;
    SafeArrayAccessData(csib.parray, &data);
    // The stored blob is the block's byte count (four bytes, little-endian), then the block.
    const auto n = static_cast<std::uint32_t>(hi - lo + 1);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes.append(static_cast<const char*>(data), n);
    std::string hex;
    char digits[3];
    // Unsigned characters keep bytes from 0x80 upwards positive. A sign-extended value would print
    // more than two digits and be cut off in the small buffer.
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        hex += digits;
    }
    // The data pointer is valid only while the array is locked, so the lock is released after the
    // bytes have been copied.
    SafeArrayUnaccessData(csib.parray);
    return hex;
}

// The backsight azimuth of a data collector job lands in the project in the project's own
// azimuth convention: in a system whose azimuths count from south it is the north-based one
// turned by half a turn. The job's 07 record gives the backsight ST1 to BS1 at 26.5650511771
// degrees; the set-up row holds the bearing in degrees.
TEST(SurveyCommands, AnImportedBacksightAzimuthFollowsTheProjectsZoneOrientation)
{
    const struct {
        bool south;
        double bearing;
    } cases[] = {{false, 26.5650511771}, {true, 206.5650511771}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.south ? "azimuths from south" : "azimuths from north");
        // Each case gets its own application and project, so the first coordinate system cannot
        // influence the second.
        CommandProject p;
        // The system is made once the application has started, as the project open makes it.
        ASSERT_TRUE(p.s.Start());
        const std::string csib = Zone33Csib(c.south);
        ASSERT_FALSE(csib.empty());
        p.s.project = p.s.shell.dir.file("Commands");
        shell_test::MakeProject(p.s.project);
        // Written as a blob literal before the document opens, since the project takes its
        // coordinate system from there when it is opened.
        EXPECT_EQ(Sqlite(p.s.Database(), "UPDATE CSIB SET CSIB = X'" + csib + "'"), "");
        ASSERT_NE(p.s.shell.app->OpenDocumentFile(p.s.project.c_str()), nullptr);
        p.s.shell.Pump();
        ASSERT_NE(p.AddIn(), nullptr);
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tDataCollectorFileImportFilter filter(1);
        tImportReporter reporter;
        const std::string job = std::string(SUITE_SOURCE_DIR) + "/survey/dcimport/tests/data/reader_sdr33.sdr";
        ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {job}, nullptr, &reporter), 1) << reporter.Text();
        // Nine decimals are printed so that the rounding of the text stays below the tolerance of
        // 1e-8. Set-ups of ST1 without a bearing are passed over.
        const std::string stored = p.Column("SELECT printf('%.9f', s.BacksightBearing) FROM [Terrestrial Setup] s "
                                            "JOIN Point a ON a.PointID = s.PointID WHERE a.Name = 'ST1' "
                                            "AND s.BacksightBearing IS NOT NULL LIMIT 1");
        // Without a matching row the text is empty, and stod would throw instead of failing the
        // test with a message.
        ASSERT_FALSE(stored.empty());
        EXPECT_NEAR(std::stod(stored), c.bearing, 1e-8);
    }
}

} // namespace survey_commands_test
