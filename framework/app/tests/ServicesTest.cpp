// Framework dialogs, flags, field focus requests, list bar plug-ins and the coordinate system
// change watcher.
#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tGeneralStrDlg.h"
#include "framework/app/tListbarPluginBase.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace desktopfw_services_test {

template <class T>
T* Item(CWnd& w, int id)
{
    return static_cast<T*>(w.GetDlgItem(id));
}

constexpr int kTextEdit = 30022;

TEST(FrameworkDialogs, NameEntryRefusesEmptyTakenAndForbiddenNames)
{
    CUiResources::Reset();
    tArrayOfStrings used;
    used.Add("North Boundary");
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Each refusal keeps the dialog open; the next entry of the script is typed then.
    const Case cases[] = {{"   ", false}, {"north boundary", false}, {"Lot [7]", false}, {"A name of 25 characters!!", false},
                          {"  East Boundary ", true}};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    int refusals = 0;
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(w.GetWindowTextString(), "New heading");
        EXPECT_EQ(w.GetDlgItem(30021)->GetWindowTextString(), "Heading name:");
        for (const Case& c : cases) {
            Item<CEdit>(w, kTextEdit)->SetWindowText(c.typed);
            Item<CButton>(w, IDOK)->Click();
            if (!c.accepted) {
                EXPECT_FALSE(static_cast<CDialog&>(w).IsEnded()) << c.typed;
                ++refusals;
            }
        }
    });
    tGeneralStrDlg dlg("New heading", "Heading name:", &used, "[]=");
    dlg.MaximumChars(24);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.Text(), "East Boundary");
    EXPECT_EQ(refusals, 4);
    EXPECT_EQ(prompter.Prompts().size(), 4u);
}

int g_extraRuns = 0;

TEST(FrameworkDialogs, MessageDialogRunsItsExtraButtonAndAnswersOK)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    frontEnd.Add([](CWnd& w) {
        EXPECT_EQ(w.GetDlgItem(30031)->GetWindowTextString(), "Errors were written to the log.");
        CWnd* extra = w.GetDlgItem(30032);
        EXPECT_TRUE(extra->IsWindowVisible());
        Item<CButton>(w, 30032)->Click();
        Item<CButton>(w, 30032)->Click();
        EXPECT_FALSE(static_cast<CDialog&>(w).IsEnded());
        Item<CButton>(w, IDOK)->Click();
    });
    EXPECT_EQ(tMessageDlg::Msg("Errors were written to the log.", [] { ++g_extraRuns; }, "Show log"), IDOK);
    EXPECT_EQ(g_extraRuns, 2);
    frontEnd.Add([](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItem(30032)->IsWindowVisible()) << "no extra button without a caption";
        static_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    EXPECT_EQ(tMessageDlg::Msg("Plain"), IDCANCEL);
}

class IndicatorTarget : public KodrinNotificationTarget {
public:
    void StatusBarMessage(tString) override {}
    void UpdateStatusBar() override {}
    void ResetStatusBarMessage() override {}
    void ViewStatusChanged() override {}
    void ClearStatusIndicator(long indicator) override { calls.push_back(-indicator); }
    void ShowStatusIndicator(long indicator, long, tString, long) override { calls.push_back(indicator); }
    void ProgressBarStart(tString) override {}
    void ProgressBarPercentComplete(long) override {}
    void ProgressBarStop() override {}
    int ProgressBarCancelPressed() override { return 0; }
    void HideLayer(long) override {}
    std::vector<long> calls;
};

TEST(Flags, FlagsFollowTheirRecordsAndTheIndicatorTheStandingOnes)
{
    tFlagStore::Reset();
    IndicatorTarget target;
    KodrinNotificationTarget* before = Kodrin::Owner();
    Kodrin::Owner(&target);
    tSelectionSet set;
    set.Append(27, 10);
    set.Append(27, 11);
    tFlagStore::SetFlags(set, tFlag("Height differs", 1));
    tFlagStore::SetFlag(tRecordHandle(27, 11), tFlag("Duplicate name", 1));
    std::vector<tFlag> flags = tFlagStore::GetFlags(tRecordHandle(27, 11));
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].Message(), "Height differs");
    EXPECT_EQ(flags[1].Message(), "Duplicate name");
    EXPECT_TRUE(tFlagStore::GetFlags(tRecordHandle(27, 12)).empty());

    // The user switches one off: the record stays flagged by the other.
    tFlagStore::SetFlag(tRecordHandle(27, 10), tFlag("Height differs", 0));
    // The status of one flag: each record's own, the standing status for a flag it does not have.
    EXPECT_EQ(tFlagStore::GetFlagStatus(tRecordHandle(27, 10), "Height differs"), 0);
    EXPECT_EQ(tFlagStore::GetFlagStatus(tRecordHandle(27, 11), "Height differs"), 1);
    EXPECT_EQ(tFlagStore::GetFlagStatus(tRecordHandle(27, 10), "Duplicate name"), 1);
    EXPECT_EQ(tFlagStore::GetFlagStatus(tRecordHandle(27, 12), "Height differs"), 1);
    tSelectionSet flagged;
    tFlagStore::GetFlaggedRecords(flagged);
    ASSERT_EQ(flagged.GetSize(), 1);
    EXPECT_TRUE(flagged.GetAt(0) == tRecordHandle(27, 11));
    tFlagStore::SetStatusIndicator();

    tFlagStore::ClearFlags("Height differs");
    tFlagStore::ClearFlags("Duplicate name");
    EXPECT_TRUE(tFlagStore::GetFlags(tRecordHandle(27, 11)).empty());
    tFlagStore::SetStatusIndicator();
    EXPECT_EQ(target.calls, (std::vector<long>{tFlagStore::kIndicator, -tFlagStore::kIndicator}));
    Kodrin::Owner(before);
}

// Suppressions survive their messages being cleared and set again.
TEST(Flags, SuppressedFlagsAreCopiedAndPutBackInForce)
{
    tFlagStore::Reset();
    tFlagStore::SetFlag(tRecordHandle(27, 10), tFlag("Out of tolerance", 1));
    tFlagStore::SetFlag(tRecordHandle(27, 11), tFlag("Out of tolerance", 0));
    tFlagStore::SetFlag(tRecordHandle(27, 11), tFlag("Base check", 0));
    tFlagStore::SetFlag(tRecordHandle(27, 12), tFlag("Base check", 1));
    tSuppressedFlagList suppressed;
    tFlagStore::GetSuppressedFlags(suppressed);
    ASSERT_EQ(suppressed.size(), 2u);
    EXPECT_TRUE(suppressed[0].first == tRecordHandle(27, 11));
    EXPECT_EQ(suppressed[0].second.Message(), "Out of tolerance");
    EXPECT_EQ(suppressed[1].second.Message(), "Base check");

    tFlagStore::ClearFlags("Out of tolerance");
    tFlagStore::ClearFlags("Base check");
    tFlagStore::SetFlag(tRecordHandle(27, 11), tFlag("Out of tolerance", 1));
    tFlagStore::SetSuppressedFlags(suppressed);
    std::vector<tFlag> flags = tFlagStore::GetFlags(tRecordHandle(27, 11));
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].Status(), 0);
    EXPECT_EQ(flags[1].Message(), "Base check");
    EXPECT_EQ(flags[1].Status(), 0);
    tSelectionSet standing;
    tFlagStore::GetFlaggedRecords(standing);
    EXPECT_EQ(standing.GetSize(), 0);
    tFlagStore::Reset();
}

// The desktop's own status indicators reach the status bar's owner, and error codes have texts.
TEST(DesktopStatus, IndicatorsReachTheStatusBarOwnerAndErrorCodesReadAsText)
{
    IndicatorTarget target;
    KodrinNotificationTarget* before = Kodrin::Owner();
    Kodrin::Owner(&target);
    tDesktop::SetStatusIndicator(5106, 2028, "Processing", 145);
    tDesktop::RemoveStatusIndicator(5106);
    EXPECT_EQ(target.calls, (std::vector<long>{5106, -5106}));
    Kodrin::Owner(before);

    EXPECT_EQ(tDesktop::GetLastErrorString(ERROR_FILE_NOT_FOUND), "The file cannot be found.");
    EXPECT_EQ(tDesktop::GetLastErrorString(ERROR_ACCESS_DENIED), "Access is denied.");
    EXPECT_EQ(tDesktop::GetLastErrorString(4242), "Error 4242.");
}

TEST(FieldFocus, ValuesReachOnlyTheFieldTheRequestIsFor)
{
    tFFI request(tFFI::kCursor, 1295);
    request.SetPosition(5000.25, 2000.5, 12.0, tFFI::kPositionSet | tFFI::kPositionOnPoint);
    double north = -1, east = -1, elevation = -1;
    EXPECT_EQ(FFI_Northing(&request, 1078, north), 0);
    EXPECT_EQ(north, -1) << "another field's value is left alone";
    EXPECT_EQ(FFI_Easting(&request, 1295, east), 1);
    EXPECT_EQ(east, 2000.5);
    FFI_Flags(&request, 1295, 3);
    FFI_Cursor(&request, 1295, 266);
    EXPECT_EQ(request.DeclaredFlags(1295), 3u);
    EXPECT_EQ(request.Cursor(), 266u);
    EXPECT_EQ(FFI_KeepFocus(&request, 1295), 0);
    request.SetKeepFocus(true);
    EXPECT_EQ(_FFI_KeepFocus(&request, 1295), 1);

    tFFI clear(tFFI::kClear, 1296);
    EXPECT_EQ(FFI_Elevation(&clear, 1296, elevation), 0) << "a clearing request carries no position";
    tString id;
    tFFI pick(tFFI::kClick, 1286);
    pick.SetPointID("P12");
    EXPECT_EQ(FFI_PointID(&pick, 1286, id), 1);
    EXPECT_EQ(id, "P12");
    EXPECT_EQ(FFI_PointID(nullptr, 1286, id), 0);
}

class EchoPlugin : public tListbarPluginBase {
public:
    EchoPlugin() : tListbarPluginBase("Echo", 1) {}
    int Run(const CString& parameters) override
    {
        ran = parameters;
        return 1;
    }
    CString ran;
};

TEST(ListbarPlugins, DispatchRunsWithTheItemsTextAndRunStartsPrograms)
{
    EchoPlugin echo;
    CString text("C:/jobs/boundary.txt");
    EXPECT_EQ(echo.Dispatch(1, reinterpret_cast<LPARAM>(&text)), 1);
    EXPECT_EQ(echo.ran, text);
    EXPECT_EQ(echo.Dispatch(2, reinterpret_cast<LPARAM>(&text)), 0);
    EXPECT_EQ(echo.Dispatch(1, 0), 0);

    suite_testing::TempDir dir;
    tRunListbarPlugin run;
    CString missing((dir.file("no-such-program")).c_str());
    EXPECT_EQ(run.Dispatch(1, reinterpret_cast<LPARAM>(&missing)), 0);
    CString present("/bin/true");
    EXPECT_EQ(run.Dispatch(1, reinterpret_cast<LPARAM>(&present)), 1);
    CString empty;
    EXPECT_EQ(run.Run(empty), 0);

    // The base's properties editor asks in the text entry dialog; Cancel keeps the text.
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    frontEnd.Add([](CWnd& w) {
        Item<CEdit>(w, kTextEdit)->SetWindowText("/usr/bin/env");
        Item<CButton>(w, IDOK)->Click();
    });
    EXPECT_EQ(echo.EditProperties("old"), "/usr/bin/env");
    frontEnd.Add([](CWnd& w) { Item<CButton>(w, IDCANCEL)->Click(); });
    EXPECT_EQ(echo.EditProperties("old"), "old");
}

TEST(ProjectionModifier, ChangesAreRefusedWhileTheWatcherIsPaused)
{
    tProjectionModifier::Reset();
    tProjectionModifier::Start();
    EXPECT_TRUE(tProjectionModifier::Started());
    EXPECT_EQ(tProjectionModifier::AllowProjectionChange(), 1);
    tProjectionModifier::PauseSubscriber();
    tProjectionModifier::PauseSubscriber();
    tProjectionModifier::UnPauseSubscriber();
    EXPECT_EQ(tProjectionModifier::AllowProjectionChange(), 0);
    tProjectionModifier::UnPauseSubscriber();
    tProjectionModifier::UnPauseSubscriber();  // one too many is harmless
    EXPECT_EQ(tProjectionModifier::AllowProjectionChange(), 1);
    tProjectionModifier::Stop();
    EXPECT_FALSE(tProjectionModifier::Started());
}

}  // namespace
