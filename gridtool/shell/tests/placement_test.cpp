// The main window's placement: taken from the settings at start, remembered on every move and on
// maximizing, so that the next start shows the window where the user left it.
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/MainFrame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Started {
    suite_testing::TempDir dir;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CDrummelApp app;

    explicit Started(const char* state = nullptr, const char* entry = nullptr, const char* size = nullptr)
    {
        dir.write("Map", std::string("\0\0", 2));
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        // Every test writes the section it reads: the settings outlive one program.
        for (const char* e : {"State", "Restored Size", "Maximized Size", "Saved Size"})
            app.WriteProfileString("Window", e, "");
        if (state)
            app.WriteProfileString("Window", "State", state);
        if (entry)
            app.WriteProfileString("Window", entry, size);
        EXPECT_TRUE(app.InitInstance());
    }
    CRect rect() const
    {
        CRect r;
        app.MainFrame()->GetWindowRect(&r);
        return r;
    }
    std::string setting(const char* entry) { return app.GetProfileString("Window", entry, "").GetString(); }
};

} // namespace

TEST(WindowPlacement, TakenFromTheSettingsAtStart)
{
    struct Case {
        const char* state;
        const char* entry;
        const char* size;
        CRect expected;
    };
    const CRect framework(0, 0, 800, 600);
    const Case cases[] = {
        {"Maximized", "Maximized Size", "0,0,800,600", CRect(0, 0, 800, 600)},
        {"Restored", "Restored Size", "10,20,640,480", CRect(10, 20, 650, 500)},
        {"Restored", "Maximized Size", "10,20,640,480", framework},  // the restored size is missing
        {"Restored", "Restored Size", "10,20,640", framework},       // not four numbers
        {"Restored", "Restored Size", "10,20,640,480,9", framework},
        {"Minimized", "Restored Size", "10,20,640,480", framework},  // another state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.entry + " " + c.size);
        Started s(c.state, c.entry, c.size);
        EXPECT_EQ(s.rect(), c.expected);
    }
}

TEST(WindowPlacement, MovingThenMaximizingKeepsTheRestoredSize)
{
    Started s;
    CMainFrame& frame = *s.app.MainFrame();
    frame.MoveWindow(50, 60, 700, 500);
    EXPECT_EQ(s.setting("State"), "Restored");
    EXPECT_EQ(s.setting("Restored Size"), "50,60,700,500");
    frame.MoveWindow(70, 80, 700, 500);
    EXPECT_EQ(s.setting("Saved Size"), "50,60,700,500");
    EXPECT_EQ(s.setting("Restored Size"), "70,80,700,500");
    // Maximizing: the show state changes, then the window moves and grows.
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.MoveWindow(0, 0, 1280, 1000);
    EXPECT_EQ(s.setting("State"), "Maximized");
    EXPECT_EQ(s.setting("Maximized Size"), "0,0,1280,1000");
    EXPECT_EQ(s.setting("Restored Size"), "70,80,700,500");
    // Restoring puts the window back and says so.
    frame.ShowWindow(SW_SHOWNORMAL);
    frame.MoveWindow(70, 80, 700, 500);
    EXPECT_EQ(s.setting("State"), "Restored");
    EXPECT_EQ(s.setting("Restored Size"), "70,80,700,500");
}

TEST(WindowPlacement, MaximizedStateHeardBeforeTheNewPlaceKeepsTheRestoredSize)
{
    // The window system may tell the state first, as a size change of the window still in its old
    // place, and the maximized place later.
    Started s;
    CMainFrame& frame = *s.app.MainFrame();
    frame.MoveWindow(50, 60, 640, 480);
    frame.MoveWindow(50, 60, 700, 500);
    ASSERT_EQ(s.setting("Restored Size"), "50,60,700,500");
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(700, 500));
    EXPECT_EQ(s.setting("State"), "Maximized");
    EXPECT_EQ(s.setting("Restored Size"), "50,60,700,500");
    frame.MoveWindow(0, 0, 1280, 1000);
    EXPECT_EQ(s.setting("Maximized Size"), "0,0,1280,1000");
    EXPECT_EQ(s.setting("Restored Size"), "50,60,700,500");
}
