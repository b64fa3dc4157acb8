// Grid files dropped on the main window, and the recent grid files of the File menu.
#include "geodesy/gridfile/GridFile.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/MainFrame.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/DropFiles.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct RunningTool {
    suite_testing::TempDir dir;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CDrummelApp app;

    RunningTool()
    {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        win::resetDropTargets();
        dir.write("Map", std::string("\0\0", 2));
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        app.WriteProfileString("File", "Domestic", (dir.path() + "/").c_str());
        app.WriteProfileString("Map", "GridMode", "Geoid");
    }
    ~RunningTool() { win::resetDropTargets(); }
    // A geoid grid of one value over lat..lat+10 N, 0..20 E.
    std::string Grid(const char* name, double lat = 40)
    {
        gridfile::GridFileHeader h;
        h.description = name;
        h.minLat = lat;
        h.maxLat = lat + 10;
        h.minLon = 0;
        h.maxLon = 20;
        h.latInterval = h.lonInterval = 1;
        h.rowCount = 11;
        h.columnCount = 21;
        const std::string path = dir.file(std::string(name) + ".ggf");
        EXPECT_EQ(gridfile::writeGridFile(path, h, std::vector<double>(11 * 21, 12.5)), "");
        return path;
    }
    std::vector<std::string> Recent() const
    {
        std::vector<std::string> names;
        for (int i = 0; app.m_pRecentFileList && i < app.m_pRecentFileList->GetCount(); ++i)
            names.emplace_back((*app.m_pRecentFileList)[i]);
        return names;
    }
    // The File menu's recent grid file items after a command update: text, and "-" when grayed.
    std::vector<std::string> RecentItems()
    {
        CMainFrame& frame = *app.MainFrame();
        frame.UpdateCommandUI();
        std::vector<std::string> items;
        CMenu* file = frame.GetMenu() ? frame.GetMenu()->GetSubMenu(0) : nullptr;
        EXPECT_NE(file, nullptr);
        for (UINT i = 0; file && i < file->GetMenuItemCount(); ++i) {
            const UINT id = file->GetMenuItemID(static_cast<int>(i));
            if (id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_FILE16)
                continue;
            EXPECT_EQ(id, ID_FILE_MRU_FILE1 + items.size());
            CString text;
            file->GetMenuString(i, text, MF_BYPOSITION);
            items.push_back(std::string(text.GetString()) + ((file->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) ? " -" : ""));
        }
        return items;
    }
};

} // namespace

TEST(DroppedFiles, GridsOpenAndOtherFilesAreRefusedWithAMessage)
{
    RunningTool t;
    const std::string north = t.Grid("North", 40);
    const std::string south = t.Grid("South", 10);
    const std::string text = t.dir.write("notes.txt", "not a grid\n");
    ASSERT_TRUE(t.app.InitInstance());
    CMainFrame& frame = *t.app.MainFrame();
    EXPECT_TRUE(win::acceptsDroppedFiles(frame.GetSafeHwnd()));
    t.prompter.Answer(IDOK);

    ASSERT_TRUE(win::dropFiles(frame.GetSafeHwnd(), {north, text, south}, POINT{100, 100}));

    // Both grids are open and on the recent list, newest first; the text file was refused.
    EXPECT_EQ(t.app.Document()->GridCount(), 2);
    ASSERT_EQ(t.prompter.Prompts().size(), 1u);
    EXPECT_EQ(t.prompter.Prompts()[0].text, ("Error reading grid file.\n" + text).c_str());
    EXPECT_EQ(t.Recent(), (std::vector<std::string>{south, north}));
    frame.DestroyWindow();
}

TEST(RecentGridFiles, ChosenEntryOpensAndVanishedFileLeavesTheList)
{
    RunningTool t;
    const std::string north = t.Grid("North", 40);
    const std::string south = t.Grid("South", 10);
    t.app.files = {north, south};
    ASSERT_TRUE(t.app.InitInstance());
    CMainFrame& frame = *t.app.MainFrame();
    ASSERT_EQ(t.Recent(), (std::vector<std::string>{south, north}));
    EXPECT_EQ(t.RecentItems(), (std::vector<std::string>{"&1 South.ggf", "&2 North.ggf"}));
    EXPECT_EQ(t.RecentItems(), (std::vector<std::string>{"&1 South.ggf", "&2 North.ggf"})); // stable

    // Closing the grids and choosing the second entry opens North again, now first on the list.
    t.app.Document()->CloseGrids();
    EXPECT_EQ(t.app.Document()->GridCount(), 0);
    frame.SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(t.app.Document()->GridCount(), 1);
    EXPECT_EQ(t.Recent(), (std::vector<std::string>{north, south}));
    EXPECT_TRUE(t.prompter.Prompts().empty());

    // South is gone from the disk: choosing it says so, opens nothing and takes it off the list.
    std::filesystem::remove(south);
    t.prompter.Answer(IDOK);
    frame.SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(t.prompter.Prompts().size(), 1u);
    EXPECT_EQ(t.prompter.Prompts()[0].text, ("Error reading grid file.\n" + south).c_str());
    EXPECT_EQ(t.app.Document()->GridCount(), 1);
    EXPECT_EQ(t.Recent(), (std::vector<std::string>{north}));
    EXPECT_EQ(t.RecentItems(), (std::vector<std::string>{"&1 North.ggf"}));

    // Choosing the grid that is open keeps it open once and on the list.
    frame.SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(t.app.Document()->GridCount(), 1);
    EXPECT_EQ(t.Recent(), (std::vector<std::string>{north}));
    EXPECT_EQ(t.prompter.Prompts().size(), 1u);

    // A grid opened from the list, closed, and chosen again opens again.
    t.app.Document()->CloseGrids();
    frame.SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(t.app.Document()->GridCount(), 1);

    // An empty list leaves the grayed placeholder.
    t.app.m_pRecentFileList->Remove(0);
    EXPECT_EQ(t.RecentItems(), (std::vector<std::string>{"Recent Grid Files -"}));
    frame.DestroyWindow();
}
