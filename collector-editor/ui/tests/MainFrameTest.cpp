// The main frame: bars, the window placement through the settings file, and the record pane.
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "collector-editor/ui/tMainFrame.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Profile.h"
#include "platform/win/Screen.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace mainframe_test {

TEST(MainFrame, PlacementText)
{
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(hobrin::tMainFrame::PlacementFromText("2,3,-1,-1,-8,-8,10,20,810,620", p));
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.ptMaxPosition.x, -8);
    EXPECT_EQ(p.rcNormalPosition.right, 810);
    EXPECT_EQ(hobrin::tMainFrame::PlacementText(p), "2,3,-1,-1,-8,-8,10,20,810,620");
    for (const char* bad : {"", "1,2,3", "a,b,c,d,e,f,g,h,i,j", "1,1,0,0,0,0,0,0,0"})
        EXPECT_FALSE(hobrin::tMainFrame::PlacementFromText(bad, p)) << bad;
}

TEST(MainFrame, PlacementBarsAndRecordPane)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string file = dir.write("pane.dc", suite_testing::readFile("../dcfile/tests/data/kind18.dc"));
    {
        hobrin::tHobrinApp app;
        app.commandLine = file;
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->ToolBar().GetCount(), 17);
        EXPECT_EQ(frame->StatusBar().GetCount(), 5);
        // The command-line file is open: the pane names the current record, counted from 1.
        auto* view = dynamic_cast<hobrin::tFennickView*>(frame->MDIGetActive()->GetActiveView());
        ASSERT_NE(view, nullptr);
        view->SetCurrent(2, 1);
        frame->UpdateRecordPane();
        EXPECT_EQ(std::string(frame->StatusBar().GetPaneText(hobrin::tMainFrame::kRecordPane).GetString()), "Record 3 ");
        // View Tool Bar hides the tool bar; the status bar stays.
        ASSERT_TRUE(frame->ToolBar().IsVisible());
        frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
        EXPECT_FALSE(frame->ToolBar().IsVisible());
        EXPECT_TRUE(frame->StatusBar().IsVisible());
        // Maximized on close: the placement is written, and the next frame takes it.
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->SendMessage(WM_CLOSE, 0, 0);
        app.ExitInstance();
    }
    char text[256] = {};
    GetPrivateProfileString("Settings", "Window position", "", text, sizeof text, hobrin::SettingsFile().c_str());
    WINDOWPLACEMENT stored{};
    ASSERT_TRUE(hobrin::tMainFrame::PlacementFromText(text, stored)) << text;
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    GetPrivateProfileString("Settings", "Toolbar", "", text, sizeof text, hobrin::SettingsFile().c_str());
    EXPECT_STREQ(text, "Off");
    GetPrivateProfileString("Settings", "Status bar", "", text, sizeof text, hobrin::SettingsFile().c_str());
    EXPECT_STREQ(text, "On");
    {
        hobrin::tHobrinApp app;
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
        WINDOWPLACEMENT now{};
        now.length = sizeof now;
        ASSERT_TRUE(frame->GetWindowPlacement(&now));
        EXPECT_EQ(now.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
        // The bars as they were left: the tool bar hidden; View Status Bar hides the other too.
        EXPECT_FALSE(frame->ToolBar().IsVisible());
        EXPECT_TRUE(frame->StatusBar().IsVisible());
        frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
        EXPECT_FALSE(frame->StatusBar().IsVisible());
        EXPECT_FALSE(app.statusBarShown);
        // No document: the pane is empty and takes no room.
        frame->UpdateRecordPane();
        UINT id = 0, style = 0;
        int width = -1;
        frame->StatusBar().GetPaneInfo(hobrin::tMainFrame::kRecordPane, id, style, width);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(std::string(frame->StatusBar().GetPaneText(hobrin::tMainFrame::kRecordPane).GetString()), "");
        frame->DestroyWindow();
        app.ExitInstance();
    }
    hobrin::SetProgramFolder("");
    tResourceModules::Reset();
    CUiResources::Reset();
}

}  // namespace mainframe_test
