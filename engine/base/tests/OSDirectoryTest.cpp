/*
 * Checks the folder side of the engine against real files: where the standard folders lie, what
 * counts as a project or template, and how trees are listed, copied and deleted. tOSDirectory is
 * driven through static calls, so what one test sets would still be there for the next. The
 * FolderTest fixture therefore clears the registry settings and resets the folders, application
 * settings and resource modules around each test. Within a test the order of steps matters,
 * because later expectations build on the files, settings and open project left by earlier ones.
 */
#include "engine/base/ResourceStrings.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Chooser.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Copies the names out and sorts them by byte value, since a directory is read in no fixed order.
// Expected lists must follow that order: '.' comes before capitals and capitals before small
// letters, so ".hidden.dc", "B.DC", "a.dc".
std::vector<std::string> Sorted(const tArrayOfStrings& a)
{
    std::vector<std::string> out;
    for (int k = 0; k < a.GetSize(); ++k) out.push_back(a.GetAt(k).GetString());
    std::sort(out.begin(), out.end());
    return out;
}

// Removes the settings branches the tests write. A root whose Software key cannot be opened is
// passed over, as there is nothing to clear in it.
void ClearFolderSettings()
{
    // std::pair deduces const char* for both keys, so the two literals of different length still
    // make one initializer list.
    for (const auto& [root, key] : {std::pair{HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold"},
                                    std::pair{HKEY_LOCAL_MACHINE, "Software\\Corvane"}}) {
        win::RegKey k;
        // The key is opened at "Software", so the name to delete must be relative to it: substr(9)
        // drops the eight letters and the backslash, leaving "Corvane" for the second entry.
        if (k.open(root, "Software", KEY_ALL_ACCESS) == ERROR_SUCCESS) k.deleteSubKey(std::string(key).substr(9), true);
    }
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper; the
// calling test is marked as failed but carries on.
void SetSetting(HKEY root, const char* key, const char* name, const char* value)
{
    win::RegKey k;
    ASSERT_EQ(k.create(root, key), ERROR_SUCCESS);
    ASSERT_EQ(k.writeString(name, value), ERROR_SUCCESS);
}

// googletest builds a new fixture for each test, so the temporary folder is new every time, while
// the static state has to be reset by hand.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared on the way in as well as out, because a run that was killed never reached
        // TearDown and may have left its settings behind.
        ClearFolderSettings();
        tOSDirectory::Reset();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        // The two parts are joined as adjacent literals, so SUITE_SOURCE_DIR must expand to a
        // string literal.
        tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        tOSDirectory::Reset();
        ClearFolderSettings();
        tResourceModules::Reset();
    }
    // As a member it is destroyed after TearDown has run, so the folder still exists during the
    // whole cleanup.
    suite_testing::TempDir dir;
};

}  // namespace

// Each setting is added after the folders have already been asked for, and the next call shows it.
// A folder kept from an earlier call would fail here.
TEST_F(FolderTest, FoldersFromHomeAndSettings)
{
    // Before Initialise the home folder is empty, and the others become bare relative names:
    // "System", not "/System".
    EXPECT_STREQ(tOSDirectory::Home(), "");
    EXPECT_STREQ(tOSDirectory::System(), "System");
    EXPECT_STREQ(tOSDirectory::Config(), "Config");
    EXPECT_STREQ(tOSDirectory::Share(), "");

    // Takes the path of the program, not of its folder, and drops the last component. Nothing is
    // created at that path by the test.
    tOSDirectory::Initialise("/opt/corvane/bin/brannock");
    EXPECT_STREQ(tOSDirectory::Home(), "/opt/corvane/bin");
    EXPECT_STREQ(tOSDirectory::System(), "/opt/corvane/bin/System");
    EXPECT_STREQ(tOSDirectory::Utility(), "/opt/corvane/bin/Utility");
    EXPECT_STREQ(tOSDirectory::Templates(), "/opt/corvane/bin/Template");
    // With no setting the projects folder lies under the user's home, so HOME must be set when the
    // test runs.
    EXPECT_EQ(std::string(tOSDirectory::Projects().GetString()), std::string(std::getenv("HOME")) + "/Corvane Fenwold/Projects");

    // A value under the 1.5 key is used while 1.6 has none, and its trailing separator is removed.
    SetSetting(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.5\\Paths", "Project Home Path", "/old/projects/");
    EXPECT_STREQ(tOSDirectory::Projects(), "/old/projects");
    // Both versions now hold a path and the 1.6 one wins.
    SetSetting(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths", "Project Home Path", "/new/projects");
    EXPECT_STREQ(tOSDirectory::Projects(), "/new/projects");
    SetSetting(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths", "Project Template Path", "/t/");
    EXPECT_STREQ(tOSDirectory::Templates(), "/t");
    SetSetting(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", "SharedFilesLocation", "/srv/share/");
    // The shared folder keeps its trailing separator, unlike the projects and templates paths.
    // Once it is set, Config moves from the home folder to below it, still with a single slash
    // between them.
    EXPECT_STREQ(tOSDirectory::Share(), "/srv/share/");
    EXPECT_STREQ(tOSDirectory::Config(), "/srv/share/Config");
}

// Builds a project one file at a time, so each refusal has a single cause, then breaks it again by
// locks and by a read-only file.
TEST_F(FolderTest, ProjectsAndTemplatesAreRecognised)
{
    const std::string project = dir.file("J1");
    std::filesystem::create_directory(project);
    dir.write("J1/QVX_V160.MDB", "db");
    EXPECT_EQ(tOSDirectory::IsProject(project.c_str()), 0);  // no options file yet
    dir.write("J1/options.ini", "");

    // Database and options file together make a project. Their contents are not looked at: one
    // holds "db" and the other is empty.
    EXPECT_EQ(tOSDirectory::IsProject(project.c_str()), 1);
    CString reason;
    // The stricter check also wants the project's own ini file, and gives its reason as text
    // naming the full path.
    EXPECT_EQ(tOSDirectory::IsUsefulProject(project.c_str(), reason), 0);
    EXPECT_STREQ(reason, ("The file " + dir.file("J1/qvx_v160.ini") + " does not exist.").c_str());
    dir.write("J1/qvx_v160.ini", "");
    // A marker value: if success cleared or rewrote the reason, the comparison below would fail.
    reason = "unchanged";
    EXPECT_EQ(tOSDirectory::IsUsefulProject((project + "/").c_str(), reason), 1);  // no calib.dat needed
    EXPECT_STREQ(reason, "unchanged");

    // The database held open under a lock by another program.
    const int fd = open(dir.file("J1/QVX_V160.MDB").c_str(), O_RDWR);
    // The struct keyword is needed because flock is also a function. The empty braces zero the
    // start and length, and a length of 0 reaches to the end of the file.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    // This lock belongs to the open file description. An ordinary F_SETLK lock belongs to the
    // process and would not conflict with a check made from this same process, so the database
    // would look free.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(tOSDirectory::IsUsefulProject(project.c_str(), reason), 0);
    EXPECT_STREQ(reason, ("The file " + dir.file("J1/QVX_V160.MDB") + " is being used by another program.").c_str());
    // Closing the only descriptor drops the lock, and the project is useful again with no other
    // change.
    close(fd);
    EXPECT_EQ(tOSDirectory::IsUsefulProject(project.c_str(), reason), 1);

    // A whole-file lock, and a lock on the database's shared-memory index alone, hold it too; the
    // project selection asks the same.
    for (const char* held : {"J1/QVX_V160.MDB", "J1/QVX_V160.MDB-shm"}) {
        SCOPED_TRACE(held);
        // Writes the index file only when it is missing, so the database keeps its contents.
        if (!std::filesystem::exists(dir.file(held))) dir.write(held, "");
        const int whole = open(dir.file(held).c_str(), O_RDWR);
        // flock locks and fcntl locks do not see each other on a local Linux file system, so the
        // check has to look for both kinds.
        ASSERT_EQ(flock(whole, LOCK_SH), 0);
        EXPECT_EQ(tOSDirectory::IsUsefulProject(project.c_str(), reason), 0);
        // The message names the database even when the lock is on the index beside it.
        EXPECT_STREQ(reason, ("The file " + dir.file("J1/QVX_V160.MDB") + " is being used by another program.").c_str());
        EXPECT_EQ(tOSDirectory::IsDatabaseInUse(dir.file("J1/QVX_V160.MDB").c_str()), 1);
        close(whole);
        // In the second round the index file still exists here, which shows that its presence
        // alone does not count as use.
        EXPECT_EQ(tOSDirectory::IsDatabaseInUse(dir.file("J1/QVX_V160.MDB").c_str()), 0);
    }
    std::filesystem::remove(dir.file("J1/QVX_V160.MDB-shm"));

    // A read-only calibration file makes the project not useful.
    dir.write("J1/calib.dat", "");
    tOSFile::SetFileAttributesA(dir.file("J1/calib.dat").c_str(), kFileAttributeReadOnly);
    EXPECT_EQ(tOSDirectory::IsUsefulProject(project.c_str(), reason), 0);
    EXPECT_STREQ(reason, ("Access to the file " + dir.file("J1/calib.dat") + " is denied.").c_str());

    // Neither "app" nor anything below it is created, so IsTemplate judges by the path alone:
    // exactly one level below the template folder, with or without a trailing slash.
    tOSDirectory::Initialise((dir.file("app") + "/program").c_str());
    const std::string templates = dir.file("app/Template");
    EXPECT_EQ(tOSDirectory::IsTemplate((templates + "/Survey").c_str()), 1);
    EXPECT_EQ(tOSDirectory::IsTemplate((templates + "/Survey/").c_str()), 1);
    EXPECT_EQ(tOSDirectory::IsTemplate((templates + "/Survey/Deeper").c_str()), 0);
    std::string upper = templates;
    // Turns ".../Template" into ".../TemplatE"; the comparison respects letter case.
    upper.back() = 'E';
    EXPECT_EQ(tOSDirectory::IsTemplate((upper + "/Survey").c_str()), 0);
}

TEST_F(FolderTest, ListingFlags)
{
    dir.write("a.dc", "");
    dir.write("B.DC", "");
    dir.write(".hidden.dc", "");
    dir.write("c.txt", "");
    std::filesystem::create_directory(dir.file("sub.dc"));
    const tString folder = dir.path().c_str();

    // The pattern ignores letter case, so "B.DC" matches "*.dc". The folder "sub.dc" matches too
    // but is left out by the flag.
    EXPECT_EQ(Sorted(tOSDirectory::List(folder, "*.dc", kListFiles)), (std::vector<std::string>{"B.DC", "a.dc"}));
    EXPECT_EQ(Sorted(tOSDirectory::List(folder, "*.dc", kListFiles | kListHidden)), (std::vector<std::string>{".hidden.dc", "B.DC", "a.dc"}));
    EXPECT_EQ(Sorted(tOSDirectory::List(folder, "*", kListFolders)), (std::vector<std::string>{"sub.dc"}));
    // With no flags both files and folders are listed, but the dot file is still held back until
    // kListHidden is given.
    EXPECT_EQ(Sorted(tOSDirectory::List(folder, "*.*", 0)), (std::vector<std::string>{"B.DC", "a.dc", "c.txt", "sub.dc"}));
    // This form takes the folder and the pattern in one string.
    EXPECT_EQ(Sorted(tOSDirectory::List(folder + "/?.txt", kListFiles | kListFolders)), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(tOSDirectory::List(folder, "*.xyz", 0).GetSize(), 0);
    // A missing folder gives an empty list, the same answer as a folder without matches.
    EXPECT_EQ(tOSDirectory::List(dir.file("missing").c_str(), "*", 0).GetSize(), 0);
}

TEST_F(FolderTest, CreateCopyDeleteTrees)
{
    const std::string root = dir.file("A");
    std::filesystem::create_directory(root);
    // The missing parent B is made on the way; asking again for a folder that exists also
    // succeeds.
    EXPECT_EQ(tOSDirectory::Create((root + "/B/C").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/B/C"));
    EXPECT_EQ(tOSDirectory::Create((root + "/B/C").c_str()), 1);

    dir.write("A/f1", "one");
    dir.write("A/.h", "hidden");
    dir.write("A/B/f2", "two");
    dir.write("A/B/C/ro", "read-only");
    tOSFile::SetFileAttributesA(dir.file("A/B/C/ro").c_str(), kFileAttributeReadOnly);

    const std::string copy = dir.file("Copy");
    std::filesystem::create_directory(copy);
    dir.write("Copy/f1", "old");
    // Copies into a folder that already exists: "f1" is overwritten, and the dot file and the
    // subfolders come along.
    EXPECT_EQ(tOSDirectory::Copy(root.c_str(), copy.c_str()), 1);
    EXPECT_EQ(suite_testing::readFile(copy + "/f1"), "one");
    EXPECT_EQ(suite_testing::readFile(copy + "/.h"), "hidden");
    EXPECT_EQ(suite_testing::readFile(copy + "/B/C/ro"), "read-only");
    // Copying again meets the read-only copy, which refuses to be overwritten.
    EXPECT_EQ(tOSDirectory::Copy(root.c_str(), copy.c_str()), 0);
    // A destination inside the source is refused; a missing source gives an empty destination.
    EXPECT_EQ(tOSDirectory::Copy(root.c_str(), (root + "/B/inner").c_str()), 0);
    EXPECT_EQ(tOSDirectory::Copy(dir.file("none").c_str(), dir.file("Empty").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("Empty")));

    // A missing folder is reported as failure, while an existing one accepts the call.
    EXPECT_EQ(tOSDirectory::SetFileAttributesA(dir.file("none").c_str(), 0), 0);
    EXPECT_EQ(tOSDirectory::SetFileAttributesA(dir.file("Empty").c_str(), 0), 1);

    // With 0 the folder is emptied but stays; with 1 it goes as well. The read-only file in each
    // tree does not stop the deletion, although tOSFile::Delete refuses such a file.
    EXPECT_EQ(tOSDirectory::Delete(copy.c_str(), 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(copy));
    EXPECT_TRUE(std::filesystem::is_empty(copy));
    EXPECT_EQ(tOSDirectory::Delete(root.c_str(), 1), 1);
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(tOSDirectory::Delete(root.c_str(), 1), 0);
}

// A link inside the tree, or the folder itself a link, goes as a link: the folder of files it
// points at, a linked file and what a dangling link names are left as they are.
TEST_F(FolderTest, DeleteRemovesLinksWithoutFollowingThem)
{
    dir.write("Kept/a.txt", "a");
    dir.write("Kept/Sub/b.txt", "b");
    dir.write("single.txt", "single");
    const std::string root = dir.file("Tree");
    std::filesystem::create_directories(root + "/Inner");
    dir.write("Tree/own.txt", "own");
    std::filesystem::create_directory_symlink(dir.file("Kept"), root + "/linked");
    // A link with a dot name one level down, so the rule is tested for hidden entries and below
    // the top folder too.
    std::filesystem::create_directory_symlink(dir.file("Kept"), root + "/Inner/.hidden");
    std::filesystem::create_symlink(dir.file("single.txt"), root + "/file-link");
    std::filesystem::create_symlink(dir.file("nowhere"), root + "/dangling");
    // Changing attributes through a link acts on its target. Clearing read-only on every entry
    // before removing it would therefore make this file writable, which the access check below
    // would notice.
    tOSFile::SetFileAttributesA(dir.file("single.txt").c_str(), kFileAttributeReadOnly);

    EXPECT_EQ(tOSDirectory::Delete(root.c_str(), 0), 1);
    EXPECT_TRUE(std::filesystem::is_empty(root));
    EXPECT_EQ(suite_testing::readFile(dir.file("Kept/a.txt")), "a");
    EXPECT_EQ(suite_testing::readFile(dir.file("Kept/Sub/b.txt")), "b");
    EXPECT_EQ(suite_testing::readFile(dir.file("single.txt")), "single");
    // The linked file keeps its attributes.
    EXPECT_EQ(::access(dir.file("single.txt").c_str(), W_OK), 0 == ::geteuid() ? 0 : -1);

    // The folder named is itself a link: only the link goes, and emptying it leaves it whole.
    const std::string link = dir.file("LinkToKept");
    std::filesystem::create_directory_symlink(dir.file("Kept"), link);
    EXPECT_EQ(tOSDirectory::Delete(link.c_str(), 0), 1);
    EXPECT_EQ(suite_testing::readFile(dir.file("Kept/a.txt")), "a");
    // A trailing slash normally makes the system resolve a link to its target, yet here too only
    // the link may go.
    EXPECT_EQ(tOSDirectory::Delete((link + "/").c_str(), 1), 1);
    // symlink_status looks at the link itself, so even a link left dangling would be found.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_EQ(suite_testing::readFile(dir.file("Kept/Sub/b.txt")), "b");
}

TEST_F(FolderTest, OpenProjectFolders)
{
    tOSDirectory::Initialise("/opt/app/program");
    // With no project open the project folders are empty strings and file names come back
    // unchanged; system files do not depend on a project.
    EXPECT_STREQ(tOSDirectory::CurrentProjectAdjust(), "");
    EXPECT_STREQ(tOSDirectory::CurrentProjectSubDir("Reports"), "");
    EXPECT_STREQ(tOSFile::ProjectFile("a.dc"), "a.dc");
    EXPECT_STREQ(tOSFile::CheckinFile("a.dc"), "a.dc");
    EXPECT_STREQ(tOSFile::SystemFile("geoid.ggf"), "/opt/app/System/geoid.ggf");

    const std::string project = dir.file("Jobs/J1");
    std::filesystem::create_directories(project);
    tOSDirectory::SetCurrentProject(project.c_str());
    // Asking for this folder also creates it, and the path ends in a slash. CurrentProjectSubDir
    // returns its path without one.
    EXPECT_EQ(std::string(tOSDirectory::CurrentProjectAdjust().GetString()), project + "/Adjust/");
    EXPECT_TRUE(std::filesystem::is_directory(project + "/Adjust"));
    EXPECT_EQ(std::string(tOSFile::CheckinFile("a.dc").GetString()), project + "/Checkin/a.dc");
    EXPECT_TRUE(std::filesystem::is_directory(project + "/Checkin"));
    EXPECT_EQ(std::string(tOSDirectory::CurrentProjectSubDir("Data Files/Corvane Files").GetString()), project + "/Data Files/Corvane Files");
    EXPECT_EQ(std::string(tOSDirectory::Precise().GetString()), project + "/Data Files/Precise Ephemeris");
    // Unlike Adjust and Checkin, asking for this folder does not create it.
    EXPECT_FALSE(std::filesystem::exists(project + "/Data Files/Precise Ephemeris"));
    EXPECT_STREQ(tOSFile::ProjectFile("/abs/x.dc"), "/abs/x.dc");
    EXPECT_STREQ(tOSFile::SystemFile("geoid.ggf"), "/opt/app/System/geoid.ggf");

    EXPECT_STREQ(tOSDirectory::Mirosk(), "");
    tOSDirectory::SetMiroskSource([] { return tString("/srv/geodetic"); });
    EXPECT_STREQ(tOSDirectory::Mirosk(), "/srv/geodetic");

    // The folder picker asks the platform's chooser, from the start folder without its separator.
    EXPECT_STREQ(tOSDirectory::Picker("/start/", nullptr), "");  // nobody to ask: cancelled
    // Notes the start folder of every request and leaves the answer to the scripted base class.
    struct Recording : CScriptedChooser {
        std::vector<std::string> starts;
        bool ChooseFolder(CFolderChoice& choice) override
        {
            // Recorded before the base class runs, because the choice is passed by a reference it
            // may write to.
            starts.emplace_back(choice.initialFolder.GetString());
            return CScriptedChooser::ChooseFolder(choice);
        }
    } chooser;
    {
        // The inner block ends this scope while the chooser still exists.
        CChooserScope scope(chooser);
        // Answers are used in the order given: the first Picker call gets the folder, the second
        // is cancelled and returns an empty string.
        chooser.AnswerFolder("/chosen/");
        chooser.Cancel();
        EXPECT_STREQ(tOSDirectory::Picker("/start/", nullptr), "/chosen");
        EXPECT_STREQ(tOSDirectory::Picker("/start", nullptr), "");
    }
    // Two entries, so the cancelled request was asked as well, and both spellings of the start
    // folder reached the chooser without a trailing slash.
    EXPECT_EQ(chooser.starts, (std::vector<std::string>{"/start", "/start"}));
    // An existing path comes back as it is, a missing one as an empty string.
    EXPECT_STREQ(tOSDirectory::ShortPathName(project.c_str()), project.c_str());
    EXPECT_STREQ(tOSDirectory::ShortPathName(dir.file("missing").c_str()), "");
}
