// The project commands: a new project from a template, opening with the path limit, recent
// projects that vanished or are busy, copies that fail, and closing that a subsystem refuses.
#include "ShellTestSupport.h"

#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "platform/win/Registry.h"
#include "platform/win/WaitCursor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using shell_test::MakeProject;
using shell_test::Shell;
namespace fs = std::filesystem;

namespace {

// A subsystem that refuses to let the project close, or the application shut down.
class RefusingSubSystem : public tSubSystem {
public:
    // The tests create this with new and hand it to nothing else, so construction alone has to
    // make it known to the application. The two numbers are returned unchanged as its answers: 0
    // refuses, 1 agrees.
    RefusingSubSystem(int closeProject, int shutdown) : tSubSystem(nullptr, nullptr), close_(closeProject), shutdown_(shutdown) {}
    int CanCloseProject() override { return close_; }
    int CanShutdown() override { return shutdown_; }
    int close_;
    int shutdown_;
};

// The ASSERT macros return from the function they stand in, which is why this helper returns void.
// A failure here marks the test as failed, but the caller carries on with its next line.
void projectsTemplates(Shell& shell)
{
    // A machine setting: written as the installer does.
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Project Template Path", shell.dir.file("Template").c_str()), ERROR_SUCCESS);
}

} // namespace

// Runs the New Project command twice, as a plain project and as a template, with a fresh Shell in
// each pass. What must differ between the passes is the document's template flag and whether the
// folder enters the recent list.
TEST(ProjectCommands, NewProjectFromATemplate)
{
    for (int asTemplate = 0; asTemplate < 2; ++asTemplate) {
        SCOPED_TRACE(asTemplate ? "made as a template" : "a plain project");
        Shell shell;
        ASSERT_TRUE(shell.Start());
        projectsTemplates(shell);
        MakeProject(shell.dir.file("Template/Metric"));
        // Made read-only before the copy, so that a plain copy of the file's mode would carry 0444
        // into the new project. The check further down reads the mode bits rather than trying a
        // write, so it holds for root too.
        chmod(shell.dir.file("Template/Metric/qvx_v160.ini").c_str(), 0444);
        // A null value deletes the entry. Loading the list afterwards matters: otherwise a project
        // left over from an earlier test could still be in the list held in memory.
        shell.app->WriteProfileString("Recent File List", "File1", nullptr);
        shell.app->LoadStdProfileSettings(4);
        const std::string folder = shell.dir.file("Projects/Site " + std::to_string(asTemplate));
        // Stands in for the dialog: it fills in the choice and answers IDOK, as a user would. It
        // refers to folder and asTemplate by reference, so the command has to run while both are
        // in scope.
        tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
            c.folder = folder.c_str();
            c.templateName = "Metric";
            c.templateOption = asTemplate;
            return IDOK;
        };
        shell.app->OnNewProject();
        ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
        EXPECT_EQ(std::string(tTolvarDoc::TheDocument()->GetPathName()), folder);
        EXPECT_EQ(tTolvarDoc::TheDocument()->m_bTemplate, asTemplate);
        // The template's read-only files are writable in the new project.
        struct stat st{};
        ASSERT_EQ(stat((folder + "/qvx_v160.ini").c_str(), &st), 0);
        EXPECT_NE(st.st_mode & S_IWUSR, 0u);
        tString name;
        EXPECT_TRUE(tProjCfg::Get("General", "Project Template Name", name));
        EXPECT_EQ(name, "Metric");
        // The test system is transverse Mercator on 9 degrees east: not the default projection.
        tString isDefault;
        // Expects the entry to be absent, not to be present with the value 0: Get answers whether
        // it found one. The test on the default projection, further down, expects it to be found
        // with 1.
        EXPECT_FALSE(tProjCfg::Get("Projection", "Is Default Projection", isDefault));
        // A template is not entered in the recent file list.
        const bool listed = shell.app->m_pRecentFileList->GetCount() > 0 &&
                            std::string((*shell.app->m_pRecentFileList)[0]) == folder;
        // Pass 0 is a plain project and must be listed, pass 1 a template and must not. The count
        // is tested before the first entry is read, because the list may be empty.
        EXPECT_EQ(listed, !asTemplate);
        // The posted workspace command chooses "Survey" for a project without a saved workspace.
        shell.Pump();
        EXPECT_EQ(tDesktop::CurrentWorkspace(), "Survey");
    }
}

TEST(ProjectCommands, NewProjectFromTheShippedDefaultTemplate)
{
    // The templates the build writes beside the program, as a fresh installation has them.
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"), ERROR_SUCCESS);
    // Made absolute so that the stored setting does not depend on the current directory of the
    // code that later reads it.
    const std::string shipped = fs::absolute(BRANNOCK_SHIPPED_TEMPLATES).string();
    // Stops here and prints the path if the build has not written the templates, instead of
    // failing later with a less direct symptom.
    ASSERT_TRUE(fs::exists(shipped + "/Default/qvx_v160.MDB")) << shipped;
    ASSERT_EQ(key.writeString("Project Template Path", shipped.c_str()), ERROR_SUCCESS);
    const std::string folder = shell.dir.file("Projects/First");
    tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
        c.folder = folder.c_str();
        c.templateName = "Default";
        return IDOK;
    };
    shell.app->OnNewProject();
    ASSERT_NE(tTolvarDoc::TheDocument(), nullptr) << "the shipped template opens as a project";
    // The text after << is evaluated only when the check fails, so Prompts()[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(shell.prompter.Prompts().empty()) << shell.prompter.Prompts()[0].text.GetString();
    const tTolvarWorldTransformer* projection = tTolvarApp::Client()->TheProjection();
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(static_cast<int>(projection->GeoParameters().ProjectionID()), 21);
    // Starts at 0 so that a lookup which finds nothing cannot pass the comparison with 1 below.
    int isDefault = 0;
    EXPECT_TRUE(tProjCfg::Get("Projection", "Is Default Projection", isDefault));
    EXPECT_EQ(isDefault, 1);
    tString name;
    EXPECT_TRUE(tProjCfg::Get("General", "Project Template Name", name));
    EXPECT_EQ(name, "Default");
    // The template itself is left as the build wrote it.
    shell.app->CloseProject();
    EXPECT_FALSE(fs::exists(shipped + "/Default/qvx_v160.MDB-wal"));
    // The default of -1 comes back when the entry is missing. The new project has 1 here, so -1
    // shows that the mark went into the copy and not into the template.
    EXPECT_EQ(GetPrivateProfileInt("Projection", "Is Default Projection", -1, (shipped + "/Default/qvx_v160.ini").c_str()), -1);
}

// The template path is set but no template called "Missing" is made under it, so the copy has no
// source. Afterwards there must be no document, no target folder and exactly one message, which
// names the target folder rather than the template.
TEST(ProjectCommands, NewProjectThatCannotBeMadeLeavesNothing)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    projectsTemplates(shell);
    const std::string folder = shell.dir.file("Projects/Nowhere");
    tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
        c.folder = folder.c_str();
        c.templateName = "Missing";
        return IDOK;
    };
    shell.app->OnNewProject();
    EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(shell.prompter.Prompts()[0].text, ("The project could not be copied to \"" + folder + "\".").c_str());
}

// New Project over a folder that holds a link to a folder of field files, and over a folder that
// is itself such a link: the links go, the field files stay.
TEST(ProjectCommands, NewProjectOverLinkedFoldersLeavesTheirFilesAlone)
{
    for (const bool folderIsLink : {false, true}) {
        SCOPED_TRACE(folderIsLink ? "the folder chosen is a link" : "the folder chosen holds a link");
        Shell shell;
        ASSERT_TRUE(shell.Start());
        projectsTemplates(shell);
        MakeProject(shell.dir.file("Template/Metric"));
        const std::string field = shell.dir.file("Field");
        // One file directly in the linked folder and one a level deeper, so that a deletion which
        // follows the link is noticed at either depth.
        shell.dir.write("Field/day1.dc", "field data");
        shell.dir.write("Field/Raw/day1.dat", "raw data");
        const std::string folder = shell.dir.file("Projects/Site");
        // The parent has to exist before a link can be created in it. In the other case the write
        // of old.txt needs it as well.
        fs::create_directories(shell.dir.file("Projects"));
        if (folderIsLink) {
            fs::create_directory_symlink(field, folder);
        } else {
            // An ordinary file beside the link: it must go along with the link, which shows that
            // the old contents were really cleared and not just left alone.
            shell.dir.write("Projects/Site/old.txt", "old");
            fs::create_directory_symlink(field, folder + "/Field data");
        }
        tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
            c.folder = folder.c_str();
            c.templateName = "Metric";
            return IDOK;
        };
        shell.app->OnNewProject();
        ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
        // The project must end up in a real folder. Had the link been kept, the project's files
        // would have landed in the field folder, which the last check of this loop looks for.
        EXPECT_FALSE(fs::is_symlink(folder));
        // symlink_status looks at the link itself. A plain exists(path) follows it, and would
        // report a link whose target had been deleted as gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/Field data")));
        EXPECT_FALSE(fs::exists(folder + "/old.txt"));
        EXPECT_TRUE(fs::exists(folder + "/qvx_v160.MDB"));
        EXPECT_EQ(suite_testing::readFile(field + "/day1.dc"), "field data");
        EXPECT_EQ(suite_testing::readFile(field + "/Raw/day1.dat"), "raw data");
        EXPECT_FALSE(fs::exists(field + "/qvx_v160.MDB"));
    }
}

TEST(ProjectCommands, PathOf200CharactersOpensAnd201AreRefused)
{
    for (int length : {200, 201}) {
        SCOPED_TRACE(length);
        Shell shell;
        ASSERT_TRUE(shell.Start());
        // The limit counts characters: an "\xC3\xA9" is one of them in two bytes.
        std::string path = shell.dir.file("P\xC3\xA9");
        // Pads to length + 1 bytes. With one two-byte character and the rest ASCII, 201 bytes are
        // 200 characters and 202 bytes are 201. The subtraction is unsigned, so the path must not
        // be longer than length + 1 before it is padded.
        path += std::string(static_cast<size_t>(length) + 1 - path.size(), 'x');
        ASSERT_EQ(path.size(), static_cast<size_t>(length) + 1);
        // No project is made for 201 characters. The message expected below is still the one about
        // length, so the limit has to be tested before the folder is looked for.
        if (length == 200)
            MakeProject(path);
        tProjectDialogs::Current().selectProject = [&](int mode, CWnd*, tSelectProjectChoice& c) {
            EXPECT_EQ(mode, 0);
            c.path = path.c_str();
            return IDOK;
        };
        shell.app->OnOpenProject();
        if (length == 200) {
            EXPECT_NE(tTolvarDoc::TheDocument(), nullptr);
            EXPECT_TRUE(shell.prompter.Prompts().empty());
        } else {
            EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
            ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
            EXPECT_EQ(shell.prompter.Prompts()[0].text,
                      ("A project path may have at most 200 characters:\n" + path + "\nhas 201.").c_str());
        }
    }
}

// Each case puts a failing project ahead of a good one, opens the failing entry, and then checks
// three things: the message, the saved list, and that the good project still opens from wherever
// it now stands.
TEST(ProjectCommands, ARecentProjectThatFailsToOpenLeavesTheListUnlessItIsBusy)
{
    // The failing entry is the first of two; the second opens.
    enum class Failure { Vanished, ReadOnly, HeldByAnotherProgram };
    struct Case {
        Failure failure;
        const char* reason;  // the end of the message the failed open shows ("" when none)
        bool staysListed;
    };
    for (const Case c : {Case{Failure::Vanished, "", false}, Case{Failure::ReadOnly, " is denied.", false},
                         Case{Failure::HeldByAnotherProgram, " is being used by another program.", true}}) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        Shell shell;
        ASSERT_TRUE(shell.Start());
        const std::string kept = shell.dir.file("Kept");
        MakeProject(kept);
        const std::string failing = shell.dir.file("Failing");
        int holder = -1;
        if (c.failure != Failure::Vanished) {
            MakeProject(failing);
            // The lookup ignores case, so the lock or the mode change is applied to the file under
            // the spelling it has on disk.
            const std::string database = std::string(tOSFile::FindNoCase(failing.c_str(), "qvx_v160.MDB"));
            if (c.failure == Failure::ReadOnly) {
                ASSERT_EQ(chmod(database.c_str(), 0444), 0);
            } else {
                // Another copy of the program reads the database: it holds a lock on it.
                holder = open(database.c_str(), O_RDWR | O_CLOEXEC);
                // Zeroed on purpose: a start and length of 0 cover the whole file to its end, and
                // an open file description lock requires l_pid to be 0.
                struct flock lock {};
                // A read lock can be shared with other readers and conflicts only with a write
                // lock.
                lock.l_type = F_RDLCK;
                lock.l_whence = SEEK_SET;
                // This kind of lock belongs to the open file, not to the process, so it conflicts
                // with the shell's own open in this same process. An ordinary F_SETLK lock would
                // not, and would also be dropped as soon as the process closed any descriptor on
                // the file.
                ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
            }
        }
        // Start from an empty list whatever earlier tests of this process left in the profile.
        shell.app->WriteProfileString("Recent File List", nullptr, nullptr);
        shell.app->LoadStdProfileSettings(4);
        // The last project added comes first, so after these two calls the failing one is entry 1
        // and the kept one entry 2.
        shell.app->AddToRecentFileList(kept.c_str());
        shell.app->AddToRecentFileList(failing.c_str());
        // Saved before the failing open, so the profile starts with both entries and the checks
        // below see what the command changed.
        shell.app->SaveStdProfileSettings();
        EXPECT_FALSE(shell.app->OnRecentProject(brannock::ID_RECENT_FIRST));
        EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
        EXPECT_FALSE(shell.Frame()->ListbarView()->ProjectOpen()) << "the list bar shows its no-project items";
        // The case with an empty reason has no expectation about messages. For the others only the
        // end of the text is compared, so the wording before it is left open.
        if (*c.reason) {
            ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
            const std::string text = shell.prompter.Prompts()[0].text.GetString();
            EXPECT_TRUE(text.ends_with(c.reason)) << text;
        }
        // The list is saved with the failing project in its place, or without it.
        const std::vector<std::string> listed = c.staysListed ? std::vector<std::string>{failing, kept}
                                                              : std::vector<std::string>{kept, ""};
        EXPECT_EQ(std::string(shell.app->GetProfileString("Recent File List", "File1", "")), listed[0]);
        // A missing entry reads as "", the default passed in. After a removal the kept project has
        // moved up to File1 and nothing is left in File2.
        EXPECT_EQ(std::string(shell.app->GetProfileString("Recent File List", "File2", "")), listed[1]);
        // The kept project is the second entry when the failing one stayed, and the first when it
        // was removed.
        EXPECT_TRUE(shell.app->OnRecentProject(brannock::ID_RECENT_FIRST + (c.staysListed ? 1 : 0)));
        EXPECT_NE(tTolvarDoc::TheDocument(), nullptr);
        if (holder >= 0) {
            // Once the other copy lets it go, the busy project opens from its entry.
            close(holder);
            // The index is 1 again: opening the kept project moved it to the front, so {failing,
            // kept} has become {kept, failing}.
            EXPECT_TRUE(shell.app->OnRecentProject(brannock::ID_RECENT_FIRST + 1));
            EXPECT_EQ(std::string(tTolvarDoc::TheDocument()->GetPathName()), failing);
        }
    }
}

TEST(ProjectCommands, TheFileMenuListsTheRecentProjects)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    shell.app->WriteProfileString("Recent File List", nullptr, nullptr);
    shell.app->LoadStdProfileSettings(4);
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    auto recentItems = [&] {
        // The menu is brought up to date here, so each call sees the list as it stands at that
        // moment. Without this, the second call could still read the items of the empty list.
        frame->UpdateCommandUI();
        std::vector<std::string> items;
        CMenu* file = frame->GetMenu() ? frame->GetMenu()->GetSubMenu(0) : nullptr;
        // A missing menu gives an empty result, which fails the comparison in the test instead of
        // dereferencing null.
        for (UINT i = 0; file && i < file->GetMenuItemCount(); ++i) {
            const UINT id = file->GetMenuItemID(static_cast<int>(i));
            if (id < brannock::ID_RECENT_FIRST || id > brannock::ID_RECENT_LAST)
                continue;
            CString text;
            file->GetMenuString(i, text, MF_BYPOSITION);
            // Greyed items get " -" appended, so that text and state can be compared as one
            // string.
            items.push_back(std::string(text.GetString()) + ((file->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) ? " -" : ""));
        }
        return items;
    };
    // With no recent project, a greyed placeholder takes up an id of the recent range.
    EXPECT_EQ(recentItems(), (std::vector<std::string>{"Recent Projects -"}));
    shell.app->AddToRecentFileList(shell.dir.file("North & South").c_str());
    shell.app->AddToRecentFileList(shell.dir.file("Harbour").c_str());
    // Newest first. The & before the digit marks the access key, and a & within a project's name
    // is doubled so that the menu shows it as a character.
    EXPECT_EQ(recentItems(), (std::vector<std::string>{"&1 Harbour", "&2 North && South"}));
}

TEST(ProjectCommands, ARefusedCloseKeepsAllOpen)
{
    struct Case {
        int closeProject;
        int shutdown;
        // Messages expected after all three attempts together. A subsystem that refuses the
        // project close brings no message from the application; one that refuses the shutdown
        // brings one in total, not one for each attempt.
        size_t messages;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(c.closeProject ? "shutdown refused" : "project close refused");
        Shell shell;
        ASSERT_TRUE(shell.Start());
        const std::string project = shell.dir.file("Open");
        MakeProject(project);
        ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
        shell.Pump();
        // Created after the project is open, so that the refusal applies only to the attempts that
        // follow.
        auto* refusing = new RefusingSubSystem(c.closeProject, c.shutdown);
        // The main window's close, the child frame's close, and another project's open.
        shell.Frame()->SendMessage(WM_CLOSE);
        ASSERT_NE(shell.Frame(), nullptr);
        EXPECT_TRUE(::IsWindow(shell.Frame()->m_hWnd));
        ASSERT_EQ(shell.Frame()->MDIChildren().size(), 1u);
        shell.Frame()->MDIChildren()[0]->SendMessage(WM_CLOSE);
        EXPECT_EQ(shell.Frame()->MDIChildren().size(), 1u);
        const std::string other = shell.dir.file("Other");
        MakeProject(other);
        // A refused open returns the document that is still open, not null, so a caller cannot
        // take a non-null result as proof that the requested project was opened.
        EXPECT_EQ(shell.app->OpenDocumentFile(other.c_str()), tTolvarDoc::TheDocument());
        ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
        EXPECT_EQ(std::string(tTolvarDoc::TheDocument()->GetPathName()), project);
        EXPECT_EQ(shell.prompter.Prompts().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(shell.prompter.Prompts()[0].text, "The application cannot close now: a part of it is still busy.");
        }
        // Withdraws the refusal while the Shell still exists, before the Shell itself is taken
        // down at the end of the pass.
        delete refusing;
    }
}

TEST(ProjectCommands, AFailedCopyLeavesNoPartialCopy)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string source = shell.dir.file("Source");
    MakeProject(source);
    // A sub-folder with a file whose reading fails (the process's memory file answers an I/O error
    // at offset 0) stops the copy after the project files.
    fs::create_directories(source + "/Data Files");
    // The link is followed when the file is read. Unlike a file with its permissions removed, this
    // one fails for root as well.
    fs::create_symlink("/proc/self/mem", source + "/Data Files/lost.dat");
    tProjectDialogs::Current().selectProject = [&](int mode, CWnd*, tSelectProjectChoice& c) {
        EXPECT_EQ(mode, 4);
        c.path = source.c_str();
        return IDOK;
    };
    tString proposed;
    // Accepts the proposal unchanged: the folder offered is the one that holds the source, with a
    // trailing slash, and the name is "Copy of " plus the source's name.
    tProjectDialogs::Current().copyProjectTo = [&](tString& folder, tString& name) {
        proposed = name;
        EXPECT_EQ(std::string(folder), shell.dir.path() + "/");
        return IDOK;
    };
    shell.app->OnCopyProject();
    EXPECT_EQ(proposed, "Copy of Source");
    EXPECT_FALSE(fs::exists(shell.dir.file("Copy of Source")));
    // The copy must be gone under this second name too, not just under its final one.
    EXPECT_FALSE(fs::exists(shell.dir.file("Copy of Source.copying")));
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_NE(shell.prompter.Prompts()[0].text.Find("could not be copied"), -1);

    // Without the unreadable file the copy is whole and carries its new title; the copying shows
    // the wait cursor.
    fs::remove_all(source + "/Data Files");
    std::vector<bool> cursor;
    // The setter returns the observer it replaces. That one is put back right after the copy,
    // because this lambda writes to the local vector by reference.
    const win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool shown) { cursor.push_back(shown); });
    shell.app->OnCopyProject();
    win::setWaitCursorObserver(before);
    // Shown once and hidden once: the cursor neither flickers between files nor stays on
    // afterwards.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_TRUE(fs::exists(shell.dir.file("Copy of Source/qvx_v160.MDB")));
    char title[64] = {};
    GetPrivateProfileString("Headers", "Title", "", title, sizeof title,
                            (shell.dir.file("Copy of Source/") + tProjCfg::FileName().GetString()).c_str());
    EXPECT_STREQ(title, "Copy of Source");
}

TEST(ProjectCommands, CompactReplacesTheDatabaseWhole)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Compact");
    MakeProject(project);
    // Starts at -1, which shows up in the comparison below if the dialog is not asked at all.
    int asked = -1;
    tProjectDialogs::Current().selectProject = [&](int mode, CWnd*, tSelectProjectChoice& c) {
        asked = mode;
        c.path = project.c_str();
        return IDOK;
    };
    shell.app->OnCompactProject();
    EXPECT_EQ(asked, 2);
    // No second database may be left beside the real one when the command has finished.
    EXPECT_FALSE(fs::exists(project + "/qvx_v160.MDB.compacted"));
    // The compacted database still opens as the project.
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    // The prompts have been collected since the start, so this covers the compacting as well as
    // the open.
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

// Builds a template whose projection is the default one by opening it as a project, setting the
// projection and closing it. A project made from it must then carry the mark that the "Metric"
// template's projects lack.
TEST(ProjectCommands, NewProjectOnTheDefaultProjectionIsMarked)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    projectsTemplates(shell);
    const std::string templ = shell.dir.file("Template/Default");
    MakeProject(templ);
    // The template's system: transverse Mercator (21) at latitude and longitude 0.
    ASSERT_NE(shell.app->OpenDocumentFile(templ.c_str()), nullptr);
    {
        tTolvarGeoParameters p;
        p.ZoneName("Default");
        p.EllipsoidSemiMajorAxis(6378137.0);
        p.EllipsoidSemiMinorAxis(6356752.314245179);
        p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(0.0);
        p.ProjectionCentralLongitude(0.0);
        p.ProjectionFalseNorthing(0.0);
        p.ProjectionFalseEasting(500000.0);
        p.ProjectionScaleFactor(0.9996);
        tTolvarWorldTransformer origin;
        ASSERT_EQ(origin.Create(p), 1);
        tUndoManager* undo = tTolvarApp::Client()->TheUndoManager();
        undo->BeginAction(ActionUndoable);
        tTolvarApp::Client()->SetProjection(&origin, 0, false);
        undo->EndAction();
    }
    // Closed before New Project runs, so that the template is a finished folder on disk, with the
    // projection in it, when it is copied.
    shell.app->CloseProject();
    const std::string folder = shell.dir.file("Projects/On Default");
    tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
        c.folder = folder.c_str();
        c.templateName = "Default";
        return IDOK;
    };
    shell.app->OnNewProject();
    ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
    int isDefault = 0;
    EXPECT_TRUE(tProjCfg::Get("Projection", "Is Default Projection", isDefault));
    EXPECT_EQ(isDefault, 1);
}

TEST(ProjectCommands, MessagePaneReturnsToIdleAfterAnOpen)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tStatusBar* bar = shell.Frame()->StatusBar();
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    // A fresh project has no schema cache: the engine says it loads the schema.
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    EXPECT_EQ(std::string(bar->GetPaneText(0)), std::string(bar->IdleMessage()));
    EXPECT_NE(std::string(bar->GetPaneText(0)), "Loading the project schema...");

    // A project that cannot be opened leaves the idle text as well.
    shell.app->CloseProject();
    // Puts a text into the pane by hand. Otherwise it would already show the idle text, and the
    // failed open would have nothing to prove.
    Kodrin::StatusBarMessage(tString("Reading the project schema..."));
    const std::string broken = shell.dir.file("Broken");
    fs::create_directories(broken);
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole text is on disk before the open reads it.
    std::ofstream(broken + "/qvx_v160.MDB") << "not a database";
    shell.app->OpenDocumentFile(broken.c_str());
    EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
    // No Pump comes before this check, so the idle text has to be back by the time the failed open
    // returns.
    EXPECT_EQ(std::string(bar->GetPaneText(0)), std::string(bar->IdleMessage()));
}

TEST(ProjectCommands, EveryOpenRewritesTheProjectDefinition)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    std::vector<std::string> written;
    // Records whether a document existed at the moment of the call, so a definition written too
    // early would appear as "none" in the list.
    tDesktopDialogs::Current().writeProjectDefinition = [&] {
        written.push_back(tTolvarDoc::TheDocument() ? "open" : "none");
    };
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.app->CloseProject();
    const std::string broken = shell.dir.file("Broken");
    fs::create_directories(broken);
    std::ofstream(broken + "/qvx_v160.MDB") << "not a database";
    // A call during this failed open would add a third entry to the list.
    shell.app->OpenDocumentFile(broken.c_str());
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    // The callback refers to a local vector that is destroyed before the Shell, being declared
    // after it. Clearing it keeps the Shell's closing from calling into a vector that is gone.
    tDesktopDialogs::Current().writeProjectDefinition = nullptr;
    EXPECT_EQ(written, (std::vector<std::string>{"open", "open"})) << "once per project opened, none for a failed open";
}
