// The progress window over the running program: the main window takes no input while it is up and
// gets it back when it closes (unless it had none before), Enter leaves the window open, and two
// presses of Cancel give one answer.
#include "gridtool/shell/ProgressWindow.h"

#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/MainFrame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

TEST(ProgressWindow, TheMainWindowWaitsWhileItIsUpAndEnterLeavesItOpen)
{
    suite_testing::TempDir dir;
    dir.write("Map", std::string("\0\0", 2));  // an empty world map
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    CDrummelApp app;
    app.SetRegistryKey("Corvane");
    app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsWindowEnabled());
    {
        CProgressWindow progress;
        ASSERT_TRUE(progress.Create(app.View()));
        EXPECT_FALSE(frame->IsWindowEnabled());
        // Enter does not close the window; Cancel pressed twice is one request.
        progress.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(progress.GetSafeHwnd());
        progress.SendMessage(WM_COMMAND, IDCANCEL, 0);
        progress.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(progress.GetSafeHwnd());
        EXPECT_TRUE(progress.CheckCancel());
        EXPECT_FALSE(progress.CheckCancel());
    }
    EXPECT_TRUE(frame->IsWindowEnabled());
    // Closed before it is destroyed (as the datum wizard does before its residuals): input at once.
    {
        CProgressWindow progress;
        ASSERT_TRUE(progress.Create(app.View()));
        progress.DestroyWindow();
        EXPECT_TRUE(frame->IsWindowEnabled());
    }
    // A main window that took no input before keeps taking none.
    frame->EnableWindow(FALSE);
    {
        CProgressWindow progress;
        ASSERT_TRUE(progress.Create(app.View()));
    }
    EXPECT_FALSE(frame->IsWindowEnabled());
    frame->EnableWindow(TRUE);
}
