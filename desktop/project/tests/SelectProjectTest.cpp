// The open project dialog: the listed projects, their details and thumbnails, browsing, and
// deleting into the trash.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/project/tSelectProject.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Chooser.h"
#include "platform/gdi/Dib.h"
#include "platform/win/WaitCursor.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// The outside upgrade library's view, scripted: "Old" is a project of an older version until it
// is upgraded, which makes it a project of this version.
struct ScriptedUpgrades : tUpgradeInterface {
    struct State {
        tString selected;
        int upgrades = 0;
        int calls = 0;
        bool listedUnderWaitCursor = false;   // the first call comes from the listing
    };
    explicit ScriptedUpgrades(State& state) : state(state) {}
    bool SelectProject(const tString& folder) override
    {
        state.selected = folder;
        if (state.calls++ == 0) state.listedUnderWaitCursor = win::waitCursorCount() > 0;
        return true;
    }
    tString StatusText() override { return tString("Version 1.2"); }
    bool NeedsUpgrade() override
    {
        return !state.upgrades && fs::path(state.selected.GetString()).filename() == "Old";
    }
    bool Upgrade() override
    {
        ++state.upgrades;
        MakeProject(state.selected.GetString());
        return true;
    }
    State& state;
};

TEST(SelectProject, AnOlderProjectIsListedAndUpgradedOnlyOnYes)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Projects projects(shell);
    fs::create_directories(projects.home + "/Old");
    ScriptedUpgrades::State state;
    auto saved = tUpgradeInterface::Factory();
    tUpgradeInterface::Factory() = [&] { return std::unique_ptr<tUpgradeInterface>(new ScriptedUpgrades(state)); };

    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectProject&>(w);
        EXPECT_EQ(comboItems(d), (std::vector<std::string>{"Bridge", "Canal", "Old"}));
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(1014));
        combo->UserSelect(indexOf(d, "Old"));
        EXPECT_EQ(details(d), (std::vector<std::string>{"Location=" + projects.home + "/Old", "Status=Version 1.2",
                                                         "=The project will be upgraded when it is opened."}));
        const size_t prompts = shell.prompter.Prompts().size();
        for (int answer : {IDNO, IDCANCEL}) {
            shell.prompter.Answer(answer);
            d.OnOK();
            EXPECT_EQ(state.upgrades, 0) << answer;
            EXPECT_EQ(d.Upgraded(), 0);
        }
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 2);
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("must be upgraded"), std::string::npos);
        EXPECT_EQ(shell.prompter.Prompts().back().type & MB_YESNOCANCEL, static_cast<UINT>(MB_YESNOCANCEL));
        shell.prompter.Answer(IDYES);
        d.OnOK();
    });
    tSelectProject dialog(0, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    tUpgradeInterface::Factory() = saved;
    EXPECT_EQ(state.upgrades, 1);
    EXPECT_EQ(dialog.Upgraded(), 1);
    EXPECT_EQ(std::string(dialog.SelectedProject().GetString()), projects.home + "/Old");
    EXPECT_TRUE(state.listedUnderWaitCursor) << "the listing asks the upgrade library without the wait cursor";
    EXPECT_EQ(win::waitCursorCount(), 0);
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

        // A trash that cannot be written keeps the project and says why.
        const int at = indexOf(d, "Dam");
        ASSERT_GE(at, 0);
        std::ofstream(shell.dir.file("notafolder")) << "x";
        setenv("XDG_DATA_HOME", shell.dir.file("notafolder").c_str(), 1);
        combo->UserSelect(at);
        d.OnOK();
        setenv("XDG_DATA_HOME", projects.trash.c_str(), 1);
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 3);
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString())
                      .find("The project " + projects.home + "/Dam could not be moved to the trash: Not a directory"),
                  std::string::npos)
            << shell.prompter.Prompts().back().text.GetString();
        EXPECT_TRUE(fs::exists(projects.home + "/Dam/qvx_v160.MDB"));
        EXPECT_NE(combo->FindStringExact(-1, "Dam"), CB_ERR);

        // The entry goes; the one now at its place (the new last, when it was the last) is selected.
        combo->UserSelect(at);
        d.OnOK();
        EXPECT_EQ(shell.prompter.Prompts().size(), prompts + 3);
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
    std::string reason;
    EXPECT_FALSE(MoveToTrash(dir.file("Nowhere").c_str(), nullptr, &reason));
    EXPECT_EQ(reason, "No such file or directory");
    unsetenv("XDG_DATA_HOME");
}

// A project on another file system than the user's trash (a second disk) goes to that file
// system's own trash instead of failing to move.
TEST(SelectProject, MoveToTrashOnAnotherFileSystemUsesItsOwnTrash)
{
    suite_testing::TempDir dir;
    struct stat home {}, shm {};
    if (::stat(dir.path().c_str(), &home) != 0 || ::stat("/dev/shm", &shm) != 0 || home.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    const std::string uid = std::to_string(::getuid());
    const std::string volumeTrash = "/dev/shm/.Trash-" + uid;
    const bool hadTrash = fs::exists(volumeTrash);
    const std::string site = "/dev/shm/select-project-" + std::to_string(::getpid());
    fs::create_directories(site);
    std::ofstream(site + "/qvx_v160.MDB") << "db";

    tString where;
    std::string reason;
    const bool moved = MoveToTrash(site.c_str(), &where, &reason);
    const std::string name = fs::path(site).filename().string();
    EXPECT_TRUE(moved) << reason;
    EXPECT_FALSE(fs::exists(site));
    EXPECT_EQ(std::string(where.GetString()), volumeTrash + "/files/" + name);
    EXPECT_TRUE(fs::exists(volumeTrash + "/files/" + name + "/qvx_v160.MDB"));
    std::ifstream info(volumeTrash + "/info/" + name + ".trashinfo");
    std::string first, path;
    std::getline(info, first);
    std::getline(info, path);
    EXPECT_EQ(path, "Path=" + site);
    EXPECT_EQ(fs::status(volumeTrash).permissions() & fs::perms::all, fs::perms::owner_all);

    std::error_code ec;
    fs::remove_all(site, ec);
    fs::remove_all(volumeTrash + "/files/" + name, ec);
    fs::remove(volumeTrash + "/info/" + name + ".trashinfo", ec);
    if (!hadTrash) fs::remove_all(volumeTrash, ec);
    unsetenv("XDG_DATA_HOME");
}

}  // namespace select_project_test
