// The progress window over the running program: the main window takes no input while it is up and
// gets it back when it closes (unless it had none before), Enter leaves the window open, and two
// presses of Cancel give one answer.
#include "gridtool/shell/ProgressWindow.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelApp.h"
#include "platform/mfc/Controls.h"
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

// The title is the caption string (1009 "Writing Grid..." unless another is given) or the caller's
// own text; the bar is 401 and the percentage 402, which reads "100.0%" until the first report.
TEST(ProgressWindow, TitleBarAndPercentage)
{
    suite_testing::TempDir dir;
    dir.write("Map", std::string("\0\0", 2));
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    CDrummelApp app;
    app.SetRegistryKey("Corvane");
    app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
    ASSERT_TRUE(app.InitInstance());
    const auto title = [](CWnd& w) { return std::string(w.GetWindowTextString().GetString()); };
    {
        CProgressWindow progress;
        ASSERT_TRUE(progress.Create(app.View()));
        EXPECT_EQ(title(progress), drummel::LoadResourceText(1009));
        EXPECT_EQ(title(progress), "Writing Grid...");
        ASSERT_NE(dynamic_cast<CProgressCtrl*>(progress.GetDlgItem(401)), nullptr);
        ASSERT_NE(progress.GetDlgItem(402), nullptr);
        EXPECT_EQ(title(*progress.GetDlgItem(402)), "100.0%");
        EXPECT_EQ(progress.GetDlgItem(1000), nullptr);
        progress.SetPos(42);
        EXPECT_EQ(title(*progress.GetDlgItem(402)), "42%");
        progress.SetText("Importing grid.gsb ");
        EXPECT_EQ(title(progress), "Importing grid.gsb ");
    }
    {
        CProgressWindow progress(1033);
        ASSERT_TRUE(progress.Create(app.View()));
        EXPECT_EQ(title(progress), drummel::LoadResourceText(1033));
    }
}
