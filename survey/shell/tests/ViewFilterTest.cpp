// The view filter dialog on the survey plan view of an opened project: applying only what changed,
// the mode rules, the time window and the timeline, a pending recompute first, the stored selection
// set; and the plan view drawing by the settings.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tQuastelManager.h"
#include "framework/plan/tQuastelRecords.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Controls.h"
#include "survey/shell/tSurveyAddIn.h"
#include "survey/shell/tSurveySpaceView.h"
#include "survey/shell/tViewFilterDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace view_filter_test {

using survey_test::Sqlite;

// The empty OnDraw is there because CView leaves it pure virtual. The dynamic creation macros let
// the view be made from its runtime class alone, which is all that TimelineStandInClass answers.
class TimelineStandIn : public CView {
    DECLARE_DYNCREATE(TimelineStandIn)
public:
    void OnDraw(CDC*) override {}
};

IMPLEMENT_DYNCREATE(TimelineStandIn, CView)

CRuntimeClass* TimelineStandInClass() { return RUNTIME_CLASS(TimelineStandIn); }

// Each test gets its own started application and opened project. The reapply hook, the counting
// target and the recompute seam append to the one string calls, so comparing it checks the order
// of the effects as well as their number.
class ViewFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the resolver from the SurveyShell constructor, which finds nothing, and does so
        // before Start. Only TimelineViewClass resolves, to the address of a function that answers
        // the runtime class; other names still get null.
        tTimelineBinding::SetResolver([](const char* name) -> void* {
            return std::string(name) == "TimelineViewClass" ? reinterpret_cast<void*>(&TimelineStandInClass) : nullptr;
        });
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("ViewFilter"));
        plan = dynamic_cast<tSurveyPlanView*>(tDesktop::GetMasterView());
        ASSERT_NE(plan, nullptr);
        tDataView::SetActiveView(plan);
        // The hook only logs, and the setter hands back the one it replaces, kept for TearDown.
        previousReapply = tQuastelManager::SetReapplyViewOptions([this](CoreQuastel::t3DGraphicPort*) {
            calls += "reapply;";
        });
        // The current target is read before the counting one is installed, since Counting forwards
        // to it and TearDown puts it back.
        owner = Kodrin::Owner();
        counting = std::make_unique<Counting>(owner, calls);
        Kodrin::Owner(counting.get());
        ini = tProjCfg::FilePath(nullptr).GetString();
    }
    void TearDown() override
    {
        // Dialogs close and their messages are pumped while the test's hooks are still in place.
        // The hooks go afterwards, because both refer to members of the fixture and must not stay
        // installed once it is destroyed.
        tSemiModality::CloseAll();
        s.shell.Pump();
        Kodrin::Owner(owner);
        tQuastelManager::SetReapplyViewOptions(previousReapply);
        tQuastelManager::SetZoomDelayTimer(0, 0);
    }

    // The application's notification target, counting view status changes.
    class Counting : public KodrinNotificationTarget {
    public:
        Counting(KodrinNotificationTarget* next, std::string& calls) : next_(next), calls_(calls) {}
        void StatusBarMessage(tString text) override { next_->StatusBarMessage(text); }
        void UpdateStatusBar() override { next_->UpdateStatusBar(); }
        void ResetStatusBarMessage() override { next_->ResetStatusBarMessage(); }
        // The one notification that is logged and not passed on; the others go through to the
        // wrapped target unchanged.
        void ViewStatusChanged() override { calls_ += "status;"; }
        void ClearStatusIndicator(long i) override { next_->ClearStatusIndicator(i); }
        void ShowStatusIndicator(long i, long s, tString tip, long f) override { next_->ShowStatusIndicator(i, s, tip, f); }
        void ProgressBarStart(tString caption) override { next_->ProgressBarStart(caption); }
        void ProgressBarPercentComplete(long percent) override { next_->ProgressBarPercentComplete(percent); }
        void ProgressBarStop() override { next_->ProgressBarStop(); }
        int ProgressBarCancelPressed() override { return next_->ProgressBarCancelPressed(); }
        void HideLayer(long layer) override { next_->HideLayer(layer); }

    private:
        KodrinNotificationTarget* next_;
        // Refers to the fixture's own string, which is declared before the target and so destroyed
        // after it.
        std::string& calls_;
    };

    // Opens the dialog through the survey command, as the program installs it.
    tViewFilterDialog* Open()
    {
        // The dialog outlives this function when DoSemiModal succeeds, so it is deleted here only
        // on failure. Afterwards it is reached through tSemiModality::TheDialog.
        tSurveySeams::Current().viewFilterDialog = [] {
            auto* dialog = new tViewFilterDialog;
            if (!dialog->DoSemiModal()) delete dialog;
        };
        s.shell.app->m_pMainWnd->SendMessage(WM_COMMAND, tSurveyAddIn::kViewFilter, 0);
        s.shell.Pump();
        // Null when no dialog came up or another kind did, so callers assert on the answer before
        // using it.
        return dynamic_cast<tViewFilterDialog*>(tSemiModality::TheDialog());
    }
    static CButton& Box(CWnd& dlg, int id) { return *static_cast<CButton*>(dlg.GetDlgItem(id)); }
    static bool Enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != 0; }
    static std::string Text(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->GetWindowTextString().GetString(); }
    void StoreSet(const char* name, const tSelectionSet& set) { set.SaveToDatabase(tSelectionSet::ID(name), 1); }
    // Reads one key of the section Survey Plan View with Python's configparser, so the check does
    // not lean on the program's own settings code. Setting optionxform to str makes keys case
    // sensitive, and a missing key or section answers "absent", which tells it from a stored empty
    // value.
    std::string IniValue(const std::string& key)
    {
        const std::string command = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                                    "c.optionxform=str; c.read(sys.argv[1]); print(c.get('Survey Plan View', sys.argv[2], fallback='absent'))\" '" +
                                    ini + "' '" + key + "'";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        // Drops the newline that print adds, so that values compare exactly.
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    survey_test::SurveyShell s;
    tSurveyPlanView* plan = nullptr;
    std::string calls;
    std::string ini;
    KodrinNotificationTarget* owner = nullptr;
    std::unique_ptr<Counting> counting;
    tQuastelManager::tReapply previousReapply;
};

TEST_F(ViewFilter, ApplyingNothingNewTellsNobodyAndTheThirdModeKeepsTheDependentFlags)
{
    // Set directly on the plan before the dialog opens, so one of the dependent flags starts off
    // and can be told from those that are on.
    plan->Settings().show[1] = 0;  // lines off
    tViewFilterDialog* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetSemiModalActivity(), tViewFilterDialog::kActivity);
    dlg->SendMessage(WM_COMMAND, tViewFilterDialog::kApply, 0);
    // The dialog holds what the plan holds, so Apply neither notifies nor writes the settings
    // file.
    EXPECT_EQ(calls, "");
    EXPECT_EQ(IniValue("Mode 1"), "absent");

    // The third mode unchecks and disables the five dependent boxes.
    Box(*dlg, tViewFilterDialog::kThirdMode).Click();
    for (int i : {1, 2, 3, 9, 10}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Enabled(*dlg, tViewFilterDialog::kShowControls[i]));
        EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[i]).GetCheck(), 0);
    }
    // A box outside the five dependent ones, so the same Apply carries a real flag change beside
    // the mode change.
    Box(*dlg, tViewFilterDialog::kShowControls[5]).Click();  // texts off
    dlg->SendMessage(WM_COMMAND, tViewFilterDialog::kApply, 0);
    // Two changes in one Apply still give a single reapply, followed by a single status
    // notification.
    EXPECT_EQ(calls, "reapply;status;");
    const tViewOptionsSettings& set = plan->Settings();
    EXPECT_EQ(set.mode[2], 1);
    EXPECT_EQ(set.show[1], 0);
    // The box for this flag reads 0 in the third mode, yet the stored flag stays 1: the forced
    // unchecking must not reach the settings.
    EXPECT_EQ(set.show[2], 1);
    EXPECT_EQ(set.show[3], 1);
    EXPECT_EQ(set.show[5], 0);
    // The settings read back from the project's settings file by an independent reader.
    EXPECT_EQ(IniValue("Mode 3"), "1");
    // Keys in the file count from 1 and the arrays from 0, so show[1] is "Show 2", show[5] is
    // "Show 6" and mode[2] is "Mode 3".
    EXPECT_EQ(IniValue("Show 2"), "0");
    EXPECT_EQ(IniValue("Show 4"), "1");
    EXPECT_EQ(IniValue("Show 6"), "0");

    // Back to the first mode: the boxes show the kept values again.
    Box(*dlg, tViewFilterDialog::kFirstMode).Click();
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[1]).GetCheck(), 0);
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[2]).GetCheck(), 1);
    EXPECT_TRUE(Enabled(*dlg, tViewFilterDialog::kShowControls[10]));

    // A mode click shows every member again: a box changed but not applied goes back to its value.
    Box(*dlg, tViewFilterDialog::kShowControls[0]).Click();
    Box(*dlg, tViewFilterDialog::kShowControls[2]).Click();
    ASSERT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[0]).GetCheck(), 0);
    Box(*dlg, tViewFilterDialog::kSecondMode).Click();
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[0]).GetCheck(), 1);
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[2]).GetCheck(), 1);
    // Stays off because it was applied earlier, while boxes 0 and 2 return to 1 since their clicks
    // were not.
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[5]).GetCheck(), 0);
    EXPECT_FALSE(Enabled(*dlg, tViewFilterDialog::kShowControls[10]));
}

TEST_F(ViewFilter, TheTimeWindowFollowsTheTimelineOnlyWithRealWindows)
{
    // The timeline pane is offered once the project has an observation file.
    ASSERT_EQ(Sqlite(s.Database(), "INSERT INTO CDB (Name) VALUES ('obs1')"), "");
    // The row was inserted by the sqlite3 tool, outside the application, so the row counter is
    // handed an event directly before the pane command is sent.
    tSystemEvent reopened;
    reopened.code = 0;
    s.survey->AddIn()->RowCounter()->EventSubscriber(&reopened);
    s.shell.app->m_pMainWnd->SendMessage(WM_COMMAND, tSurveyAddIn::kTimelinePane2, 0);
    s.shell.Pump();
    ASSERT_TRUE(tSurveyAddIn::MasterSpaceView()->PaneShown(1));
    tDataView::SetActiveView(plan);
    tDataView::SetTimelinesSurveyPlanView(0);
    // A window of one hour, 3600 seconds, that differs from the one the timeline reports later, so
    // the two can be told apart.
    plan->Settings().windowStart = 1300000000;
    plan->Settings().windowEnd = 1300003600;
    tViewFilterDialog* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(Enabled(*dlg, tViewFilterDialog::kTimelineLink));
    const std::string typedStart = Text(*dlg, tViewFilterDialog::kStart);
    ASSERT_FALSE(typedStart.empty());

    // The graphics layer has no window: the typed times stay and the window goes on.
    Box(*dlg, tViewFilterDialog::kTimelineLink).Click();
    // Linking alone switches the window on and locks its boxes against editing, even though no
    // timeline window has been reported yet.
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kTimeWindow).GetCheck(), 1);
    EXPECT_FALSE(Enabled(*dlg, tViewFilterDialog::kTimeWindow));
    EXPECT_FALSE(Enabled(*dlg, tViewFilterDialog::kStart));
    EXPECT_EQ(Text(*dlg, tViewFilterDialog::kStart), typedStart);
    EXPECT_EQ(dlg->m_timeWindowOn, 1);

    // The timeline reports its window; then closes (zeros): the times stay.
    std::int32_t window[2] = {1300007200, 1300010800};
    // The event carries only a pointer to the array, so the array must live through the
    // publishing, and overwriting it changes what the same event delivers next.
    tSystemEvent event;
    event.code = 29;
    event.data = window;
    tDesktop::Client()->PublishSystemEvent(&event);
    // The first number is the start, 7200 seconds after the typed one.
    EXPECT_EQ(tConvert::GPSTimeToDouble(dlg->m_start), 1300007200.0);
    const std::string followed = Text(*dlg, tViewFilterDialog::kStart);
    EXPECT_NE(followed, typedStart);
    // A start and end of zero do not count as a window, so the last reported times remain and the
    // window stays on.
    window[0] = window[1] = 0;
    tDesktop::Client()->PublishSystemEvent(&event);
    EXPECT_EQ(Text(*dlg, tViewFilterDialog::kStart), followed);
    EXPECT_EQ(dlg->m_timeWindowOn, 1);
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    s.shell.Pump();
    EXPECT_EQ(plan->Settings().timelineLink, 1);
    // The end comes from the last real report, not from the 1300003600 set before the dialog
    // opened.
    EXPECT_EQ(plan->Settings().windowEnd, 1300010800.0);
    EXPECT_EQ(IniValue("Timeline Link"), "1");
    EXPECT_EQ(IniValue("Time Window"), "1");
}

TEST_F(ViewFilter, APendingRecomputeRunsBeforeTheOptionsChange)
{
    // Logs the first mode as it stands when the recompute runs. Clearing the needed mark and
    // answering 1 reports the work as done.
    tSurveySeams::Current().runRecompute = [this](desktopfw::tSysLog*) {
        calls += "recompute(mode1=" + std::to_string(plan->Settings().mode[0]) + ");";
        tSurveySubSystem::Client()->RecomputeNeeded(0);
        return 1;
    };
    tSurveySubSystem::Client()->RecomputeNeeded(1);
    tViewFilterDialog* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Box(*dlg, tViewFilterDialog::kSecondMode).Click();
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    s.shell.Pump();
    // mode1=1 shows that the recompute still saw the old mode although the second had been
    // clicked. The exact match also rules out a second recompute.
    EXPECT_EQ(calls, "recompute(mode1=1);reapply;status;");
    EXPECT_EQ(plan->Settings().mode[1], 1);
}

TEST_F(ViewFilter, TheStoredSelectionSetComesUpOnlyWhileItExists)
{
    // Only "Kept" is stored here; the name "Gone" in the settings refers to no set.
    tSelectionSet some;
    some.Append(ttPoint, 1);
    StoreSet("Kept", some);
    plan->Settings().selectionSetName = "Gone";
    plan->Settings().selectionSetFilterOn = 1;
    tViewFilterDialog* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // The settings ask for the filter, but with its set missing the dialog comes up with the
    // filter off and offers the stored set's name.
    EXPECT_EQ(dlg->m_selectionSetFilterOn, 0);
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kSelectionSetFilter).GetCheck(), 0);
    EXPECT_FALSE(Enabled(*dlg, tViewFilterDialog::kSelectionSetList));
    EXPECT_EQ(std::string(dlg->m_selectionSetName.GetString()), "Kept");
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    s.shell.Pump();

    // Only the name changes. The filter flag is still 1 because cancelling wrote nothing back, so
    // the box comes up checked this time.
    plan->Settings().selectionSetName = "Kept";
    dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kSelectionSetFilter).GetCheck(), 1);
    EXPECT_TRUE(Enabled(*dlg, tViewFilterDialog::kSelectionSetList));
    EXPECT_EQ(Text(*dlg, tViewFilterDialog::kSelectionSetList), "Kept");
}

TEST_F(ViewFilter, WithoutASurveyPlanViewTheDefaultsShowAndApplyingStoresNothing)
{
    // Gives the plan a mode other than the default, so a dialog that still read this plan would
    // come up in the third mode.
    plan->Settings().mode[0] = 0;
    plan->Settings().mode[2] = 1;
    tDataView* master = tDesktop::GetMasterView();
    // Both the active view and the master view are cleared. The plan object itself lives on, so
    // its settings can still be checked below.
    tDataView::SetActiveView(nullptr);
    tDesktop::SetMasterView(nullptr);
    tViewFilterDialog* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kFirstMode).GetCheck(), 1);
    EXPECT_EQ(Box(*dlg, tViewFilterDialog::kShowControls[14]).GetCheck(), 0);
    // No active view and no timeline: there is nothing to link to.
    ASSERT_EQ(tDataView::GetTimelinesSurveyPlanView(), nullptr);
    EXPECT_FALSE(Enabled(*dlg, tViewFilterDialog::kTimelineLink));
    Box(*dlg, tViewFilterDialog::kSecondMode).Click();
    dlg->SendMessage(WM_COMMAND, tViewFilterDialog::kApply, 0);
    EXPECT_EQ(calls, "");
    EXPECT_EQ(IniValue("Mode 2"), "absent");
    EXPECT_EQ(plan->Settings().mode[2], 1);
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    s.shell.Pump();
    // Puts the master view back before TearDown, so the application closes with the view it
    // opened.
    tDesktop::SetMasterView(master);
}

TEST_F(ViewFilter, ThePlanDrawsOnlyTheRecordsTheSettingsLet)
{
    tRecordFinder finder;
    long ids[3];
    for (int i = 0; i < 3; ++i) {
        tZorPointTbl row;
        finder.Initialise(row);
        std::snprintf(row.Name, sizeof row.Name, "F%d", i);
        row.Northing = 1000 + 10 * i;
        row.Easting = 2000 + 10 * i;
        // Append answers the new record's ID, which ties the drawn entities and the selection set
        // to the same records.
        ids[i] = tAccessTable(ttPoint).Append(&row);
    }
    // Leaves out the middle point, so the filtered drawing should show two of three.
    tSelectionSet two;
    two.Append(ttPoint, ids[0]);
    two.Append(ttPoint, ids[2]);
    StoreSet("Two", two);

    tDorxQuastelDrawing model;
    const tQuastelTables tables = tQuastelTables::Current();
    for (int i = 0; i < 3; ++i) {
        tQuastelEntity e;
        e.kind = tQuastelEntity::Point;
        // Easting comes first here, so point 1 lies at 2010, 1010. The table and record IDs set
        // below link the entity to its record.
        e.coords = {{2000.0 + 10 * i, 1000.0 + 10 * i}};
        e.tableID = static_cast<std::int32_t>(tables.point);
        e.recordID = static_cast<std::int32_t>(ids[i]);
        model.AddEntity(e);
    }
    tSurveyPlanView view(&model, nullptr);
    tViewOptions options;
    options.pointSize = 1;
    view.SetOptions(options);
    const auto drawn = [&] {
        auto owned = std::make_unique<gdi::RecordingDriver>();
        // The driver is moved into the device context, so the plain pointer is taken first and is
        // good only while dc lives.
        gdi::RecordingDriver* recording = owned.get();
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(std::move(owned)));
        view.SetDeviceSize(200, 200);
        view.FullExtent();
        view.Draw(dc, CRect(0, 0, 200, 200));
        int pixels = 0;
        // Counts the calls that begin with "SetPixel "; the trailing space keeps longer call names
        // out. With three points the count is 3, one call for each.
        for (const std::string& call : recording->Calls())
            pixels += call.rfind("SetPixel ", 0) == 0;
        return pixels;
    };
    EXPECT_EQ(drawn(), 3);
    view.Settings().selectionSetName = "Two";
    view.Settings().selectionSetFilterOn = 1;
    EXPECT_EQ(drawn(), 2);
    view.Settings().selectionSetName = "Gone";
    // A filter naming a set that does not exist hides every point instead of being ignored.
    EXPECT_EQ(drawn(), 0);
    EXPECT_FALSE(tSelectionSet::Exists("Gone"));
    // The filter is switched off first, so the zero that follows comes from the show flag alone.
    view.Settings().selectionSetFilterOn = 0;
    view.Settings().show[4] = 0;  // points not measured by GPS
    EXPECT_EQ(drawn(), 0);
}

} // namespace view_filter_test
