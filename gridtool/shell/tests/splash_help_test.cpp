// The splash window over the starting program, gone with the map's first drawing, which asks for
// grids when none was named; and the help pages opened by Help > Index.
#include "geodesy/gridfile/GridFile.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/HelpIndex.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/shell/SplashWnd.h"
#include "base/graphics/globe/WorldMap.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Registry.h"
#include "platform/win/Screen.h"
#include "platform/win/UiThread.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Starting {
    suite_testing::TempDir dir;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CDrummelApp app;

    Starting()
    {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        dir.write("Map", std::string("\0\0", 2));
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        app.WriteProfileString("File", "Domestic", (dir.path() + "/").c_str());
        app.WriteProfileString("Map", "GridMode", "Geoid");
    }
    // A geoid grid of one value over 40..50 N, 0..20 E.
    std::string Grid(const char* name)
    {
        gridfile::GridFileHeader h;
        h.description = name;
        h.minLat = 40;
        h.maxLat = 50;
        h.minLon = 0;
        h.maxLon = 20;
        h.latInterval = h.lonInterval = 1;
        h.rowCount = 11;
        h.columnCount = 21;
        const std::string path = dir.file(std::string(name) + ".ggf");
        EXPECT_EQ(gridfile::writeGridFile(path, h, std::vector<double>(11 * 21, 12.5)), "");
        return path;
    }
    // A paint of the map, then what it left in the queue.
    void Paint()
    {
        app.View()->SendMessage(WM_PAINT);
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    int OpenGridsAsked() const
    {
        int n = 0;
        for (const CFileChoice& c : chooser.FileChoices())
            n += c.title == "Open Grid File";
        return n;
    }
};

} // namespace

TEST(Splash, ShownAtStartGoneAfterTheFirstDrawingWhichAsksForGridsOnlyWhenNoneIsOpen)
{
    struct Case {
        const char* name;
        bool named;       // a grid named on the command line
        bool answered;    // the user picks a grid in Open Grids
        int asked;
        int grids;
    };
    const Case cases[] = {
        {"no grid, the user picks one", false, true, 1, 1},
        {"no grid, the user cancels", false, false, 1, 0},
        {"a grid on the command line", true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Starting s;
        const std::string grid = s.Grid("Flat");
        if (c.named)
            s.app.files.push_back(grid);
        if (c.answered)
            s.chooser.AnswerFile({grid.c_str()});
        ASSERT_TRUE(s.app.InitInstance());
        CMainFrame& frame = *s.app.MainFrame();

        // The splash: a shown window of its own, 521 x 317 pixels in the middle of the screen.
        ASSERT_NE(frame.splash, nullptr);
        CSplashWnd* splash = frame.splash.get();
        EXPECT_TRUE(splash->IsWindowVisible());
        EXPECT_NE(std::find(s.frontEnd.Shown().begin(), s.frontEnd.Shown().end(), splash), s.frontEnd.Shown().end());
        CRect r;
        splash->GetWindowRect(&r);
        EXPECT_EQ(r, CRect((GetSystemMetrics(SM_CXSCREEN) - 521) / 2, (GetSystemMetrics(SM_CYSCREEN) - 317) / 2,
                           (GetSystemMetrics(SM_CXSCREEN) - 521) / 2 + 521, (GetSystemMetrics(SM_CYSCREEN) - 317) / 2 + 317));
        // Nothing is asked before the map is drawn, and Esc stops no drawing while the splash is up.
        EXPECT_EQ(s.OpenGridsAsked(), 0);
        ::PostMessage(frame.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_FALSE(s.app.View()->EscPressed());
        MSG msg{};
        EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));  // left for later

        // A grid named on the command line is centred at the first paint; the splash goes at the next.
        s.Paint();
        if (c.named)
            s.Paint();
        EXPECT_EQ(frame.splash, nullptr);
        EXPECT_EQ(s.OpenGridsAsked(), c.asked);
        EXPECT_EQ(s.app.Document()->GridCount(), c.grids);
        // Later drawings ask nothing.
        s.app.View()->Invalidate();
        s.Paint();
        s.Paint();
        EXPECT_EQ(s.OpenGridsAsked(), c.asked);
        EXPECT_TRUE(s.prompter.Prompts().empty());
        // With the splash gone, Esc stops a drawing with the warning sound and is taken off the queue.
        std::vector<UINT> beeps;
        win::BeepHook previous = win::setBeepHook([&](UINT type) { beeps.push_back(type); });
        ::PostMessage(frame.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(s.app.View()->EscPressed());
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
        EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
        EXPECT_FALSE(s.app.View()->EscPressed());
        win::setBeepHook(previous);
        frame.DestroyWindow();
    }
}

TEST(Startup, RegistersTheGridDocumentTypeWithTheProgram)
{
    Starting s;
    ASSERT_TRUE(s.app.InitInstance());
    win::RegKey type, command;
    std::string text;
    ASSERT_EQ(type.open(HKEY_CLASSES_ROOT, "Pallister.Document"), ERROR_SUCCESS);
    ASSERT_EQ(type.readString("", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Corvane Grid File");
    ASSERT_EQ(command.open(type.handle(), "shell\\open\\command"), ERROR_SUCCESS);
    ASSERT_EQ(command.readString("", text), ERROR_SUCCESS);
    EXPECT_NE(text.find("\"%1\""), std::string::npos) << text;
    s.app.MainFrame()->DestroyWindow();
}

TEST(Splash, PictureDrawsTheGlobeAndTheName)
{
    // The picture scales to its area: the globe's ocean left, the sky right, the name's white pixels.
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 521, 317));
    dc.SelectObject(&bitmap);
    CSplashPicture picture({});
    picture.Draw(dc, CRect(0, 0, 521, 317));
    const auto at = [&](int x, int y) { return dc.GetPixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(521 * 30 / 100 - 40, 158 + 50), RGB(36, 96, 160));  // ocean, clear of the lines
    EXPECT_NE(at(510, 10), RGB(36, 96, 160));                           // sky
    int white = 0;
    for (int y = 0; y < 317; ++y)
        for (int x = 521 * 60 / 100; x < 521; ++x)
            white += at(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 200);
}

TEST(HelpIndex, OpensTheShippedContentsPageOrSaysWhatIsWrong)
{
    Starting s;
    std::vector<std::string> opened;
    bool openerWorks = true;
    win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return openerWorks;
    });
    // First start: the help folder is the one shipped with the program's resources.
    s.app.WriteProfileString("File", "Help", nullptr);
    ASSERT_TRUE(s.app.InitInstance());
    const std::string index = HelpIndexPath();
    EXPECT_EQ(index, drummel::ResourceFolder() + "/drummel/help/Drummel.html");
    ASSERT_TRUE(std::filesystem::is_regular_file(index));
    // Every page the contents page links to ships beside it.
    const std::string contents = suite_testing::readFile(index);
    int links = 0;
    for (size_t at = contents.find("href=\""); at != std::string::npos; at = contents.find("href=\"", at + 1), ++links) {
        const size_t start = at + 6;
        const std::string target = contents.substr(start, contents.find('"', start) - start);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(index).parent_path() / target)) << target;
    }
    EXPECT_GE(links, 6);  // the style sheet and five pages

    // F1 reaches the view first and opens the contents page, without a message.
    CMainFrame& frame = *s.app.MainFrame();
    frame.SendMessage(WM_COMMAND, ID_HELP_INDEX);
    EXPECT_EQ(opened, std::vector<std::string>{index});
    EXPECT_TRUE(s.prompter.Prompts().empty());

    // A help folder without the page: the message names the page and nothing is opened.
    s.app.WriteProfileString("File", "Help", s.dir.file("nohelp").c_str());
    frame.SendMessage(WM_COMMAND, ID_HELP_INDEX);
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(s.prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(s.prompter.Prompts()[0].text.GetString()),
              drummel::LoadResourceText(59480) + "\n" + s.dir.file("nohelp") + "/Drummel.html");

    // The page is there but nothing can show it.
    s.dir.write("Drummel.html", "<html></html>");
    s.app.WriteProfileString("File", "Help", (s.dir.path() + "/").c_str());
    openerWorks = false;
    frame.SendMessage(WM_COMMAND, ID_HELP_INDEX);
    EXPECT_EQ(opened.back(), s.dir.file("Drummel.html"));
    ASSERT_EQ(s.prompter.Prompts().size(), 2u);
    // The message, then why the opener showed nothing.
    EXPECT_EQ(std::string(s.prompter.Prompts()[1].text.GetString()),
              drummel::LoadResourceText(59481) + "\n\n\"" + s.dir.file("Drummel.html") + "\" was not shown: no program took it.");
    win::setDocumentOpener({});
    frame.DestroyWindow();
}

TEST(HelpIndex, AHelpFolderLeftAtTheStartFolderByEarlierBuildsGivesTheShippedPage)
{
    Starting s;
    std::vector<std::string> opened;
    win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    ASSERT_FALSE(std::filesystem::exists(CDrummelApp::StartFolder() + "Drummel.html"));
    s.app.WriteProfileString("File", "Help", CDrummelApp::StartFolder().c_str());
    ASSERT_TRUE(s.app.InitInstance());
    const std::string shipped = drummel::ResourceFolder() + "/drummel/help/Drummel.html";
    EXPECT_EQ(HelpIndexPath(), shipped);
    s.app.MainFrame()->SendMessage(WM_COMMAND, ID_HELP_INDEX);
    EXPECT_EQ(opened, std::vector<std::string>{shipped});
    EXPECT_TRUE(s.prompter.Prompts().empty());
    win::setDocumentOpener({});
    s.app.MainFrame()->DestroyWindow();
}

TEST(About, ShowsThePictureOverTheWholeDialogCentredOnTheScreen)
{
    Starting s;
    ASSERT_TRUE(s.app.InitInstance());
    // The size of the dialog's template, as a plain dialog of it opens.
    CDialog plain(IDD_ABOUT);
    ASSERT_TRUE(plain.Create(IDD_ABOUT));
    CRect templ;
    plain.GetWindowRect(&templ);
    plain.DestroyWindow();
    ASSERT_NE(templ.Width(), 527);
    bool shown = false;
    s.frontEnd.Add([&](CWnd& w) {
        shown = true;
        EXPECT_NE(dynamic_cast<CAboutDialog*>(&w), nullptr);
        CRect r;
        w.GetWindowRect(&r);
        // Placed as the template's size centred on the screen, then sized to the picture.
        const int left = (GetSystemMetrics(SM_CXSCREEN) - templ.Width()) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - templ.Height()) / 2;
        EXPECT_EQ(r, CRect(left, top, left + 527, top + 340));
        EXPECT_NE(dynamic_cast<CSplashPicture*>(w.GetDlgItem(1021)), nullptr);
        EXPECT_EQ(w.GetDlgItem(IDOK), nullptr);  // the picture only: Esc or the close box end it
        dynamic_cast<CDialog&>(w).PressEscape();
    });
    s.app.MainFrame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.frontEnd.Remaining(), 0);
    s.app.MainFrame()->DestroyWindow();
}

TEST(Splash, PaintingThePictureLeavesTheViewsColouredMapAtItsOwnPositions)
{
    // One coastline from 45 N 10 E to 46 N 11 E (arc minutes, 16-bit little-endian).
    Starting s;
    std::string map;
    for (int v : {1, 1, 2, 2760, 600, 2700, 660, 2700, 600, 2760, 660})
        map += {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    s.dir.write("Map", map);
    s.app.files.push_back(s.Grid("Flat"));
    ASSERT_TRUE(s.app.InitInstance());
    CDrummelView& view = *s.app.View();
    view.MoveWindow(0, 0, 600, 500);
    s.Paint();
    s.Paint();
    ASSERT_FALSE(view.MapMissing());

    // The splash or About picture projects the shared map onto its own globe; the colouring then
    // redraws the map over the view.
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 521, 317));
    dc.SelectObject(&bitmap);
    CSplashPicture picture([&]() { return view.worldMap.get(); });
    picture.Draw(dc, CRect(0, 0, 521, 317));
    ASSERT_TRUE(view.ColourGrids({0}, 1));

    ASSERT_EQ(view.worldMap->Records().size(), 1u);
    const drummel::MapPolyline& coast = view.worldMap->Records()[0];
    ASSERT_TRUE(coast.visible);
    for (const drummel::MapPoint& pt : coast.points) {
        bool visible = false;
        const POINT expected = view.projection.Project(pt.latitude, pt.longitude, visible);
        EXPECT_TRUE(visible);
        EXPECT_GT(expected.x, 0);
        EXPECT_EQ(pt.position.x, expected.x);
        EXPECT_EQ(pt.position.y, expected.y);
    }
    s.app.MainFrame()->DestroyWindow();
}
