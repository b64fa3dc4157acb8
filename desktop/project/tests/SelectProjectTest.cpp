// The open project dialog: the listed projects, their details and thumbnails, browsing, and
// deleting into the trash.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/project/tSelectProject.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Chooser.h"
#include "platform/gdi/Dib.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace select_project_test {

using shell_test::MakeProject;
using shell_test::Shell;
namespace fs = std::filesystem;

void writeThumbnail(const std::string& folder)
{
    Bitmap picture;
    picture.width = picture.height = 16;
    picture.pixels.assign(256, 0x00FF0000u);
    std::optional<DibBlock> dib = BitmapToDIB(&picture, nullptr);
    ASSERT_TRUE(dib);
    ASSERT_TRUE(WriteBmpFile(folder + "/thmbnail.bmp", *dib));
}

struct Projects {
    explicit Projects(Shell& shell) : home(shell.dir.file("Projects")), trash(shell.dir.file("data"))
    {
        MakeProject(home + "/Bridge");
        MakeProject(home + "/Canal");
        fs::create_directories(home + "/Notes");
        writeThumbnail(home + "/Bridge");
        const std::string ini = home + "/Bridge/qvx_v160.ini";
        WritePrivateProfileString("Projection Details", "System", "Harbour Grid", ini.c_str());
        WritePrivateProfileString("Headers", "Title", "Bridge survey", ini.c_str());
        WritePrivateProfileString("Headers", "Client", "Port authority", ini.c_str());
        tAppConfig::Put("Paths", "Project Home Path", tString(home.c_str()));
        setenv("XDG_DATA_HOME", trash.c_str(), 1);
    }
    ~Projects() { unsetenv("XDG_DATA_HOME"); }
    std::string home;
    std::string trash;
};

std::vector<std::string> comboItems(tSelectProject& d)
{
    std::vector<std::string> out;
    auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(1014));
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        out.emplace_back(combo->GetLBText(i).GetString());
    std::sort(out.begin(), out.end());
    return out;
}

// The details list's rows as "item=value", each read under its caption: a value that stood under
// another caption than its own would read wrong here.
std::vector<std::string> details(tSelectProject& d)
{
    std::vector<std::string> rows;
    auto* list = dynamic_cast<CListCtrl*>(d.GetDlgItem(1281));
    if (!list) return rows;
    std::map<std::string, int> captions;
    for (int c = 0; c < list->GetColumnCount(); ++c) captions[list->GetColumn(c)->heading.GetString()] = c;
    EXPECT_EQ(captions.size(), 2u);
    if (!captions.count("Item") || !captions.count("Value")) {
        ADD_FAILURE() << "the details list has no Item and Value captions";
        return rows;
    }
    for (int i = 0; i < list->GetItemCount(); ++i)
        rows.push_back(std::string(list->GetItemText(i, captions["Item"]).GetString()) + "=" +
                       list->GetItemText(i, captions["Value"]).GetString());
    return rows;
}

int indexOf(tSelectProject& d, const char* name)
{
    auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(1014));
    return combo->FindStringExact(-1, name);
}


TEST(SelectProject, ListsProjectsWithDetailsAndThumbnail)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Projects projects(shell);
    bool ran = false;
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectProject&>(w);
        ran = true;
        EXPECT_EQ(std::string(d.GetWindowTextString().GetString()), "Open Project");
        EXPECT_EQ(comboItems(d), (std::vector<std::string>{"Bridge", "Canal"})) << "a folder that is no project is not listed";
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(1014));
        combo->UserSelect(indexOf(d, "Bridge"));
        EXPECT_EQ(details(d), (std::vector<std::string>{"Location=" + projects.home + "/Bridge", "System:=Harbour Grid",
                                                         "Title:=Bridge survey", "Client:=Port authority"}));
        ASSERT_NE(d.Thumbnail(), nullptr);
        EXPECT_EQ(d.Thumbnail()->width, 16);
        EXPECT_TRUE(d.GetDlgItem(7010)->IsWindowVisible());
        combo->UserSelect(indexOf(d, "Canal"));
        EXPECT_EQ(details(d), (std::vector<std::string>{"Location=" + projects.home + "/Canal"}));
        EXPECT_FALSE(d.GetDlgItem(7010)->IsWindowVisible()) << "no thumbnail file hides the picture";
        // A typed folder that holds no project lists it and keeps the dialog open.
        combo->SetWindowText(shell.dir.file("Projects/Notes").c_str());
        d.OnOK();
        EXPECT_EQ(std::string(d.HomeFolder().GetString()), projects.home + "/Notes");
        EXPECT_TRUE(comboItems(d).empty());
        // Browsing to a project folder lists its parent with the project chosen.
        {
            CScriptedChooser chooser;
            CChooserScope scope(chooser);
            chooser.AnswerFolder((projects.home + "/Canal").c_str());
            d.OnBrowse();
            EXPECT_EQ(chooser.Remaining(), 0);
        }
        EXPECT_EQ(std::string(d.HomeFolder().GetString()), projects.home);
        EXPECT_EQ(std::string(combo->GetLBText(combo->GetCurSel()).GetString()), "Canal");
        tString stored;
        tAppConfig::Get("Paths", "Project Home Path", stored);
        EXPECT_EQ(std::string(stored.GetString()), projects.home);
        d.OnOK();
    });
    tSelectProject dialog(0, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::string(dialog.SelectedProject().GetString()), projects.home + "/Canal");
    EXPECT_EQ(dialog.Upgraded(), 0);
}

TEST(SelectProject, DeleteGoesToTheTrashAndSparesTheOpenProjectAndOneInUse)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Projects projects(shell);
    MakeProject(projects.home + "/Dam");
    // The open project, named through a different spelling of its folder.
    ASSERT_NE(shell.app->OpenDocumentFile((projects.home + "/Bridge").c_str()), nullptr);
    fs::create_symlink(projects.home, shell.dir.file("Alias"));

    // Another program holds Canal's database under a lock.
    const int held = ::open((projects.home + "/Canal/qvx_v160.MDB").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);

    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectProject&>(w);
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(1014));
        EXPECT_TRUE(d.GetDlgItem(1009)->IsWindowVisible());
        const size_t prompts = shell.prompter.Prompts().size();

        combo->SetWindowText((shell.dir.file("Alias") + "/Bridge").c_str());
        d.OnOK();
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("is open"), std::string::npos);
        EXPECT_TRUE(fs::exists(projects.home + "/Bridge/qvx_v160.MDB"));

        combo->UserSelect(indexOf(d, "Canal"));
        d.OnOK();
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 2);
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("in use"), std::string::npos);
        EXPECT_TRUE(fs::exists(projects.home + "/Canal/qvx_v160.MDB"));

        // The entry goes; the one now at its place (the new last, when it was the last) is selected.
        const int at = indexOf(d, "Dam");
        ASSERT_GE(at, 0);
        combo->UserSelect(at);
        d.OnOK();
        EXPECT_EQ(shell.prompter.Prompts().size(), prompts + 2);
        EXPECT_FALSE(fs::exists(projects.home + "/Dam"));
        EXPECT_TRUE(fs::exists(projects.trash + "/Trash/files/Dam/qvx_v160.MDB"));
        std::ifstream info(projects.trash + "/Trash/info/Dam.trashinfo");
        std::string first, path;
        std::getline(info, first);
        std::getline(info, path);
        EXPECT_EQ(first, "[Trash Info]");
        EXPECT_EQ(path, "Path=" + projects.home + "/Dam");
        EXPECT_EQ(combo->FindStringExact(-1, "Dam"), CB_ERR);
        EXPECT_EQ(combo->GetCurSel(), at < combo->GetCount() ? at : combo->GetCount() - 1);
        d.EndDialog(IDCANCEL);
    });
    tSelectProject dialog(1, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ::close(held);
    shell.app->CloseProject();
}

TEST(SelectProject, DeletingWithNoProjectOpenTakesTheProjectOffTheListbar)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Projects projects(shell);
    MakeProject(projects.home + "/Dam");
    shell.app->AddToRecentFileList((projects.home + "/Dam").c_str());
    shell.app->AddToRecentFileList((projects.home + "/Canal").c_str());
    shell.app->SaveStdProfileSettings();
    tListbarView* bar = shell.Frame()->ListbarView();
    bar->ProjectClosed();
    auto shown = [&](const char* caption) {
        for (const tListItemDescr& item : bar->Items())
            if (std::string(item.Caption.GetString()) == caption) return true;
        return false;
    };
    ASSERT_TRUE(shown("Dam"));
    ASSERT_TRUE(shown("Canal"));

    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectProject&>(w);
        dynamic_cast<CComboBox*>(d.GetDlgItem(1014))->UserSelect(indexOf(d, "Dam"));
        d.OnOK();
        d.EndDialog(IDCANCEL);
    });
    tSelectProject dialog(1, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(fs::exists(projects.home + "/Dam"));
    EXPECT_FALSE(shown("Dam")) << "the list bar still offers the deleted project";
    EXPECT_TRUE(shown("Canal"));
}

TEST(SelectProject, MoveToTrashRenamesOnCollision)
{
    suite_testing::TempDir dir;
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    for (int i = 0; i < 2; ++i) {
        fs::create_directories(dir.file("Site"));
        std::ofstream(dir.file("Site/a.txt")) << i;
        tString where;
        ASSERT_TRUE(MoveToTrash(dir.file("Site").c_str(), &where));
        EXPECT_EQ(std::string(where.GetString()), dir.file(i ? "data/Trash/files/Site.2" : "data/Trash/files/Site"));
    }
    EXPECT_FALSE(MoveToTrash(dir.file("Nowhere").c_str()));
    unsetenv("XDG_DATA_HOME");
}

}  // namespace select_project_test
