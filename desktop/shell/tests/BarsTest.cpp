// The bars beside the views: cool bar bands per workspace, list window and utility panel sizes,
// and the list bar's plug-ins.
#include "desktop/shell/CMainCoolBar.h"
#include "desktop/shell/tListWindow.h"
#include "desktop/shell/tListbarPlugins.h"
#include "desktop/shell/tListbarView.h"

#include "framework/app/tDesktop.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The ids come out in the bar's own band order, not the order in which bands were shown, so a band
// shown late can stand in the middle of an expected list.
std::vector<int> barsVisible(const CMainCoolBar& bar)
{
    std::vector<int> out;
    for (const CMainCoolBar::Band& b : bar.Bands())
        if (!b.hidden) out.push_back(b.id);
    return out;
}

// The registry store, the desktop, the configuration, the posted texts and the importer are
// process-wide, so the fixture resets them around each test instead of holding them as members.
class BarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the configuration starts, so that no value left by an earlier test is
        // there when it initialises.
        win::RegistryStore::erase();
        tDesktop::Reset();
        tAppConfig::Initialise();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(CUiResources::LoadLibrary("brannock/Brannock"), nullptr);
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        tDesktop::Reset();
        tListbarPostedText::Reset();
        // The importer a test installs captures that test's local vector by reference, so it must
        // not outlive the test.
        SetDroppedFileImporter(nullptr);
    }
};

TEST_F(BarsTest, BandsFollowModuleSwitchesAndFailures)
{
    struct Case {
        bool adjust, timeline;
        std::vector<int> order;
    };
    // Band 33240 depends on the adjustment switch, 33241 and 33237 on the timeline switch. With
    // both on there are nine bands; the other rows lose one, two and three of them. Band 33236
    // comes from the argument of OnCreateBands and stands last.
    const Case cases[] = {
        {true, true, {33238, 33233, 33235, 33234, 33240, 33239, 33241, 33237, 33236}},
        {false, true, {33238, 33233, 33235, 33234, 33239, 33241, 33237, 33236}},
        {true, false, {33238, 33233, 33235, 33234, 33240, 33239, 33236}},
        {false, false, {33238, 33233, 33235, 33234, 33239, 33236}},
    };
    for (const Case& c : cases) {
        // The switches below only turn modules off; the reset turns them on again for the next
        // case.
        tDesktop::Reset();
        if (!c.adjust) tDesktop::NoNetAdjust();
        if (!c.timeline) tDesktop::NoTimeline();
        CMainCoolBar bar;
        ASSERT_TRUE(bar.OnCreateBands({{33236, 58103, 0, 222}}));
        std::vector<int> order;
        for (const CMainCoolBar::Band& b : bar.Bands()) order.push_back(b.id);
        EXPECT_EQ(order, c.order);
        // The error-ellipse band starts hidden; missing bands are never checked or toggled.
        EXPECT_FALSE(bar.BandChecked(33240));
        EXPECT_EQ(bar.BandExists(33240), c.adjust);
        bar.ToggleBand(33237);
        EXPECT_EQ(bar.BandChecked(33237), false);  // present: now hidden; missing: stays unchecked
        // Showing a missing band does nothing either: the band ends up checked only where the
        // timeline module created it.
        bar.ShowBand(CMainCoolBar::kToolbarD, true);
        EXPECT_EQ(bar.BandChecked(33237), c.timeline);
    }
    // A toolbar that does not load stops the creation; the bands inserted before it stay.
    tDesktop::Reset();
    CMainCoolBar bar;
    // Resource 9999 fails for 33242, so 33243 is not tried although its resource 58103 loads. The
    // nine bands left are the application's eight and 33236.
    EXPECT_FALSE(bar.OnCreateBands({{33236, 58103, 0, 222}, {33242, 9999, 0, 222}, {33243, 58103, 0, 222}}));
    EXPECT_EQ(bar.Bands().size(), 9u);
    EXPECT_TRUE(bar.BandExists(33236));
    EXPECT_FALSE(bar.BandExists(33242) || bar.BandExists(33243));
    CMainCoolBar none;
    // Refusing resource 101 leaves the bar empty, so this load fails before any band is inserted.
    none.loadToolbar = [](int resource) { return resource != 101; };
    EXPECT_FALSE(none.OnCreateBands());
    EXPECT_TRUE(none.Bands().empty());
}

TEST_F(BarsTest, BandsPerWorkspace)
{
    CMainCoolBar bar;
    ASSERT_TRUE(bar.OnCreateBands({{33236, 58103, 0, 222}}));
    bar.ResetBands();
    EXPECT_EQ(barsVisible(bar), (std::vector<int>{33233, 33235}));

    tWorkspaceDescriptor survey;
    survey.Name = "Survey";
    // Zero ends the list. A negative id names a band that belongs to the workspace but starts
    // hidden: 33235 is missing from the visible bands below, yet the context menu lists it.
    survey.DefaultBands = {33238, 33233, -33235, 33234, 33240, 0};
    tWorkspaceDescriptor cad;
    cad.Name = "CAD";
    cad.DefaultBands = {33233, 33236, 0};
    tWorkspaceDescriptor plain;
    plain.Name = "Plain";
    for (const auto& w : {survey, cad, plain}) tDesktop::AddWorkspace(w);

    struct Step {
        const char* from;  // saved when left ("" for none)
        const char* to;
        int toggle;        // a band the user toggles after arriving (0 none)
        std::vector<int> visible;
    };
    // The rows form one chain, each starting from the state the previous one left. Band 33239,
    // toggled on in CAD, is back on the second visit there; 33240, toggled off in Survey, is still
    // off in the last row.
    const Step steps[] = {
        {"", "Survey", 0, {33238, 33233, 33234, 33240}},  // never saved: its default list
        {"Survey", "CAD", 33239, {33233, 33239, 33236}},
        {"CAD", "Survey", 33240, {33238, 33233, 33234}},  // back: as it was left
        {"Survey", "CAD", 0, {33233, 33239, 33236}},
        {"CAD", "Plain", 0, {33238, 33233, 33235, 33234, 33240, 33239, 33241, 33237, 33236}},  // no list: all
        {"Plain", "Survey", 0, {33238, 33233, 33234}},
    };
    for (const Step& s : steps) {
        // Saving must come before restoring, which replaces the visible bands. A toggle made after
        // arrival is therefore stored by the next row's save.
        bar.SaveWorkspaceBands(s.from);
        bar.RestoreWorkspaceBands(s.to);
        // ContextMenu depends on the current workspace, so it has to follow the bar; after the
        // last row it is Survey.
        ASSERT_TRUE(tDesktop::CurrentWorkspace(s.to));
        if (s.toggle) bar.ToggleBand(s.toggle);
        EXPECT_EQ(barsVisible(bar), s.visible) << s.from << " -> " << s.to;
    }

    // The context menu lists the bands of the current workspace's default list only.
    std::vector<int> listed;
    for (const CMainCoolBar::MenuItem& m : bar.ContextMenu()) listed.push_back(m.command);
    EXPECT_EQ(listed, (std::vector<int>{33238, 33233, 33235, 33234, 33240}));
    // The Toolbars menu gets the subsystem bands once, however often it is opened.
    std::vector<CMainCoolBar::MenuItem> menu = CMainCoolBar::ToolbarsMenu();
    bar.AppendSubsystemBands(menu);
    bar.AppendSubsystemBands(menu);
    ASSERT_EQ(menu.size(), 9u);
    EXPECT_EQ(menu[8].command, 33236);
    EXPECT_EQ(menu[8].text, "CAD Drawing");
    // No current workspace: no context menu.
    tDesktop::Reset();
    EXPECT_TRUE(bar.ContextMenu().empty());
}

TEST_F(BarsTest, StandardToolTips)
{
    EXPECT_STREQ(CMainCoolBar::StandardToolTipText(57643, true, "Undo Move Point", "Redo"), "Undo Move Point");
    EXPECT_STREQ(CMainCoolBar::StandardToolTipText(57644, true, "x", "Redo Delete"), "Redo Delete");
    // With the flag false the texts passed in are ignored and the command's standard text is used.
    EXPECT_STREQ(CMainCoolBar::StandardToolTipText(57643, false, "x", "y"), "Undo");
    EXPECT_STREQ(CMainCoolBar::StandardToolTipText(33233, true, "x", "y"), "");  // no line feed
    EXPECT_EQ(CMainCoolBar::StandardToolTipText(57643, true, std::string(200, 'u').c_str(), "").GetLength(), 79);
}

TEST_F(BarsTest, ListWindowAndUtilityPanelSizes)
{
    tAppConfig::Put("General", "ListWindow height", 5L);
    {
        tListWindow window;
        // A stored height of 5 is raised to the minimum of 20.
        EXPECT_EQ(window.DockedHeight(), 20);
        // Put while the window is alive, this 60 is overwritten by the window's own 20 when the
        // block ends.
        tAppConfig::Put("General", "ListWindow height", 60L);
    }
    {
        tListWindow window;
        EXPECT_EQ(window.DockedHeight(), 20);  // written back at destruction
    }
    tAppConfig::Put("General", "ListWindow height", 60L);
    {
        tListWindow window;
        EXPECT_EQ(window.DockedHeight(), 60);
        int layouts = 0;
        window.delayedLayout = [&layouts] { ++layouts; };
        // Dragging down shrinks the window: 60 - 100 = -40, held at 20. The next drag gives 20 +
        // 30 = 50. Each drag asks for one layout, even the one that hits the minimum.
        window.SplitterEndTrack(100);  // dragged 100 down on 60 pixels
        EXPECT_EQ(window.DockedHeight(), 20);
        window.SplitterEndTrack(-30);
        EXPECT_EQ(window.DockedHeight(), 50);
        EXPECT_EQ(layouts, 2);
        EXPECT_TRUE(window.OnContextMenu());
    }
    long stored = 0;
    tAppConfig::Get("General", "ListWindow height", stored);
    // The destructor stored the last height, 50, over the 60 put before the window was made.
    EXPECT_EQ(stored, 50);

    tUtilityPanel panel;
    EXPECT_EQ(panel.Sizes().dockedWidth, 400);
    EXPECT_EQ(panel.Sizes().floatingHeight, 74);
    // Dragging up by 30 takes the docked height from 74 to 104.
    panel.SplitterEndTrack(-30);
    EXPECT_EQ(panel.Sizes().dockedHeight, 104);
    // Without kLayoutLengthY the length is a width; with it, a height.
    panel.CalcDynamicLayout(250, 0);
    EXPECT_EQ(panel.Sizes().dockedWidth, 250);
    panel.CalcDynamicLayout(90, kLayoutLengthY);
    EXPECT_EQ(panel.Sizes().dockedHeight, 90);
    RECT tab{}, splitter{};
    // The tab keeps 3 pixels free at the left, right and bottom (500 - 3 = 497, 100 - 3 = 97). Its
    // top is 8: the splitter's 5 plus the same 3.
    tUtilityPanel::Layout(500, 100, tab, splitter);
    EXPECT_EQ(tab.left, 3);
    EXPECT_EQ(tab.top, 8);
    EXPECT_EQ(tab.right, 497);
    EXPECT_EQ(tab.bottom, 97);
    EXPECT_EQ(splitter.bottom, 5);
    int lower = 0, upper = 0;
    // Both limits lie 20 below the values given: 40 becomes 60 and 700 becomes 720.
    tUtilityPanel::SplitterLimits(40, 700, lower, upper);
    EXPECT_EQ(upper, 60);
    EXPECT_EQ(lower, 720);
}

TEST_F(BarsTest, PluginMessagesReachTheirPlugins)
{
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    std::vector<std::string> imported;
    SetDroppedFileImporter([&imported](const tArrayOfStrings& files, int filter) {
        EXPECT_EQ(filter, -1);
        for (int i = 0; i < files.GetSize(); ++i) imported.push_back(files[i].GetString());
        return 1;
    });
    // Registering the same string again yields the same message number, which is how the test gets
    // the numbers the dispatcher compares with.
    const UINT import = RegisterWindowMessage("Lumaric_Listbar_msg_ImportFile");
    const UINT ferrix = RegisterWindowMessage("Lumaric_Listbar_msg_StartFerrix");
    const UINT run = RegisterWindowMessage("Lumaric_Listbar_msg_Run");
    bool handled = false;
    EXPECT_EQ(DispatchListbarPlugin(frame.GetSafeHwnd(), import, 1, tListbarPostedText::Post("/data/job.dc"), handled), 1);
    EXPECT_TRUE(handled);
    EXPECT_EQ(imported, (std::vector<std::string>{"/data/job.dc"}));
    // The run plug-in starts the program the text names.
    EXPECT_EQ(DispatchListbarPlugin(frame.GetSafeHwnd(), run, 1, tListbarPostedText::Post("/bin/true"), handled), 1);
    // So does a program on the search path, one with arguments, and an address (which the
    // desktop's opener takes); a program that is nowhere does not run.
    {
        // A stub opener placed first on the search path takes the address, so the test starts no
        // browser and does not depend on an installed one.
        suite_testing::TempDir bin;
        const std::string opener = bin.write("xdg-open", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
        for (const char* command : {"true", "true --job \"Site 12\"", "/bin/true -x", "https://example.com/help"})
            EXPECT_EQ(DispatchListbarPlugin(frame.GetSafeHwnd(), run, 1, tListbarPostedText::Post(command), handled), 1)
                << command;
        EXPECT_EQ(DispatchListbarPlugin(frame.GetSafeHwnd(), run, 1, tListbarPostedText::Post("no-such-program -x"), handled), 0);
        // The path belongs to the whole process and must be back before the temporary directory
        // goes and other tests run.
        setenv("PATH", oldPath.c_str(), 1);
    }
    // An lParam the list bar did not post reaches no plug-in.
    CString stray("/data/other.dc");
    // The message is still reported as handled, since its number is a plug-in's; only the result 0
    // and the unchanged import list show that the text was refused.
    EXPECT_EQ(DispatchListbarPlugin(frame.GetSafeHwnd(), import, 1, reinterpret_cast<LPARAM>(&stray), handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(imported.size(), 1u);
    // Another message is not the plug-ins'.
    DispatchListbarPlugin(frame.GetSafeHwnd(), WM_COMMAND, 1, 0, handled);
    // The flag was true from the call before, so the dispatcher must clear it itself for a message
    // it does not know.
    EXPECT_FALSE(handled);
    // The processing plug-in sends command 33338; with nobody handling it nothing happens.
    EXPECT_EQ(DispatchListbarPlugin(frame.GetSafeHwnd(), ferrix, 1, tListbarPostedText::Post(""), handled), 1);
    tStartFerrixListbarPlugin plugin(frame.GetSafeHwnd());
    EXPECT_STREQ(plugin.EditProperties("keep"), "keep");
    EXPECT_EQ(plugin.Flag(), 1);
    EXPECT_FALSE(plugin.Name().IsEmpty());
    // Each posted text was taken up by its dispatch, including the one whose program could not be
    // started.
    EXPECT_EQ(tListbarPostedText::Pending(), 0);
    frame.DestroyWindow();
}

} // namespace
