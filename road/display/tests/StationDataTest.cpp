// The road data folder lock between processes, and the file name services.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Profile.h"
#include "road/display/MessageBoxes.h"
#include "road/display/StationData.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/shell/VesqorSeams.h"
#include "testing/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The fixture gives a test its own temporary project folder with a small STATDAT.INI and names
// that folder as the project. The settings file matters as much as the folder: OpenStationDataLock
// refuses a folder that lacks it. The lock, the retry hook and the project folders are state of
// the whole process, so TearDown has to undo them.
class StationData : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        project = dir.file("project");
        std::filesystem::create_directory(project);
        SetProjectDirs(project, "", "", "", "");
        statdat = project + "/STATDAT.INI";
        std::ofstream(statdat) << "[Project]\nName=Test\n";
    }
    void TearDown() override
    {
        // The lock goes first, while the project folder is still named. Dropping the hook matters
        // as well, because the tests install lambdas that refer to their own local variables,
        // which are gone by now.
        CloseStationDataLock();
        SetStationLockRetry(nullptr);
        SetProjectDirs("", "", "", "", "");
        DisplayTest::TearDown();
    }
    // The helper returns void because ASSERT_TRUE can return only from a void function. A failed
    // assertion leaves this helper but not the test that called it.
    static void MachineSetting(const std::string& name, const std::string& value)
    {
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString(name, value);
    }
    suite_testing::TempDir dir;
    std::string project, statdat;
};

// A second process that takes the lock and then does what the test tells it: "S" saves a setting
// of "STATDAT.INI", "C" closes the lock; it answers each with the lower-case letter.
class LockHolder {
public:
    // The constructor returns once the child has reported, so State() is settled from the start:
    // 'L' for taken, 'F' for refused, 0 when a pipe or the fork failed or the child ended without
    // a word.
    explicit LockHolder(const std::string& statdat)
    {
        if (::pipe(toChild_) != 0 || ::pipe(fromChild_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild_[1]);
            ::close(fromChild_[0]);
            // The child works with copies of the project folders and the retry hook as they stood
            // at the fork. A hook that the test installs later reaches the parent alone.
            const bool taken = OpenStationDataLock();
            Send(fromChild_[1], taken ? 'L' : 'F');
            char c = 0;
            // The loop ends when the parent closes its end of the pipe. That works because the
            // child closed its own copy of the write end above; otherwise the read would wait for
            // ever. Leaving through _exit keeps the child from running the exit handlers it shares
            // with the test program.
            while (::read(toChild_[0], &c, 1) == 1) {
                if (c == 'S')
                    WritePrivateProfileString("Project", "Name", "Saved", statdat.c_str());
                else if (c == 'C')
                    CloseStationDataLock();
                // The answer goes out after the work is done, so the parent can rely on the
                // result. For 'S' it is 83 - 65 + 97 = 115, which is 's'.
                Send(fromChild_[1], static_cast<char>(c - 'A' + 'a'));
            }
            ::_exit(0);
        }
        ::close(toChild_[0]);
        ::close(fromChild_[1]);
        state_ = Receive();
    }
    ~LockHolder()
    {
        // This skips an object whose pipes or fork failed and one that Kill has already finished
        // with.
        if (pid_ <= 0) return;
        ::close(toChild_[1]);
        ::close(fromChild_[0]);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    char State() const { return state_; }
    // Blocks until the child has answered. A result of 0 means that the child ended instead. It
    // must not be called after Kill, which closes the pipes.
    char Tell(char c)
    {
        Send(toChild_[1], c);
        return Receive();
    }
    // SIGKILL gives the child no chance to release anything, so the system itself has to free the
    // lock. Waiting for the child's end means that the next attempt of this process cannot come
    // too early.
    void Kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(toChild_[1]);
        ::close(fromChild_[0]);
        // Without this the destructor would call kill with a stale number and close the
        // descriptors twice. The value -1 must not reach kill either, where it addresses all
        // processes the user may signal.
        pid_ = -1;
    }

private:
    static void Send(int fd, char c) { [[maybe_unused]] auto n = ::write(fd, &c, 1); }
    // A closed pipe and a read error both give 0, which is none of the letters the child sends.
    char Receive()
    {
        char c = 0;
        return ::read(fromChild_[0], &c, 1) == 1 ? c : 0;
    }
    int toChild_[2] = {-1, -1}, fromChild_[2] = {-1, -1};
    pid_t pid_ = -1;
    char state_ = 0;
};

TEST_F(StationData, TheFolderIsHeldByOneProcessAtATime)
{
    // The holder is made before the hook is set, so the questions counted below are those of this
    // process.
    LockHolder holder(statdat);
    ASSERT_EQ('L', holder.State());
    int asked = 0;
    // Answering false means No: the attempt ends after one question. The hook receives the folder
    // with a slash at its end, although the project was set without one.
    SetStationLockRetry([&](const std::string& folder) {
        EXPECT_EQ(project + "/", folder);
        ++asked;
        return false;
    });
    EXPECT_FALSE(OpenStationDataLock());
    EXPECT_EQ(1, asked);
    // A saved setting rewrites the file by rename; the folder stays held.
    ASSERT_EQ('s', holder.Tell('S'));
    char name[32] = {};
    GetPrivateProfileString("Project", "Name", "", name, sizeof name, statdat.c_str());
    EXPECT_STREQ("Saved", name);
    EXPECT_FALSE(OpenStationDataLock());
    EXPECT_EQ(2, asked);
    // Yes once the first program has closed its project.
    SetStationLockRetry([&](const std::string&) {
        // The holder lets go inside the question, before the answer is given, so the attempt that
        // follows a Yes succeeds. The count goes from 2 to 3, which shows that one question was
        // enough.
        ++asked;
        EXPECT_EQ('c', holder.Tell('C'));
        return true;
    });
    EXPECT_TRUE(OpenStationDataLock());
    EXPECT_EQ(3, asked);
    EXPECT_TRUE(StationDataLockHeld());
    CloseStationDataLock();
    EXPECT_FALSE(StationDataLockHeld());
    CloseStationDataLock();  // closed already: nothing
}

TEST_F(StationData, AKilledHolderFreesTheFolderAndTheQuestionIsAsked)
{
    {
        LockHolder holder(statdat);
        ASSERT_EQ('L', holder.State());
        // The standard question, answered No.
        CScriptedPrompter prompter{IDNO};
        // No retry hook is set in this test, so the question comes as a message box, which the
        // scripted prompter answers.
        CPrompterScope scope(prompter);
        EXPECT_FALSE(OpenStationDataLock());
        ASSERT_EQ(1u, prompter.Prompts().size());
        EXPECT_NE(std::string::npos, prompter.LastText().find(project + "/")) << prompter.LastText();
        // The low four bits hold the kind of buttons. Masking them out leaves an icon flag in the
        // same number free to change.
        EXPECT_EQ(MB_YESNO, prompter.Prompts()[0].type & 0x0F);
        holder.Kill();
        EXPECT_TRUE(OpenStationDataLock());
        // Still one prompt: with the holder gone, the second attempt took the lock without a
        // question.
        EXPECT_EQ(1u, prompter.Prompts().size());
    }
    // Released here so that the refusals below come from the missing settings file and not from a
    // lock still held.
    CloseStationDataLock();
    // Without the settings file the folder is no project of the program: no lock, no question.
    std::filesystem::remove(statdat);
    SetStationLockRetry([](const std::string&) {
        ADD_FAILURE() << "asked";
        return false;
    });
    EXPECT_FALSE(OpenStationDataLock());
    LockHolder none(statdat);
    EXPECT_EQ('F', none.State());
}

// The shell's start and end of a project take and release the lock.
TEST_F(StationData, AnOpenProjectHoldsItsFolder)
{
    InstallDisplayModelSeams();
    ASSERT_TRUE(VesqorSeams().StartPlanDisplay && VesqorSeams().StopPlanDisplay);
    int asked = 0;
    SetStationLockRetry([&](const std::string&) {
        ++asked;
        return false;
    });
    // Another program's try (flock of util-linux, which inherits nothing of this process).
    const std::string tryLock = "flock -n '" + project + "' true";
    VesqorSeams().StartPlanDisplay(project + "/");
    EXPECT_TRUE(StationDataLockHeld());
    // With -n the command fails at once instead of waiting, so a status other than 0 means the
    // folder is held. The 0 after the stop shows that the command itself works.
    EXPECT_NE(0, std::system(tryLock.c_str()));
    VesqorSeams().StopPlanDisplay();
    EXPECT_FALSE(StationDataLockHeld());
    EXPECT_EQ(0, std::system(tryLock.c_str()));
    LockHolder next(statdat);
    EXPECT_EQ('L', next.State());
    // Held by the other program: the project opens without the lock once the user gives up.
    VesqorSeams().StartPlanDisplay(project + "/");
    EXPECT_FALSE(StationDataLockHeld());
    // One question in all: the first start found the folder free and did not ask.
    EXPECT_EQ(1, asked);
}

TEST_F(StationData, FileNames)
{
    // An empty name, a single character, a leading slash or backslash and a drive letter leave the
    // name as it is. The plain name "ab.dat" gets the project folder in front.
    struct {
        const char* name;
        std::string expanded;
    } data[] = {{"", ""}, {"\\x", "\\x"}, {"c:x", "c:x"}, {"/x", "/x"}, {"x", "x"}, {"ab.dat", project + "/ab.dat"}};
    for (const auto& d : data) EXPECT_EQ(d.expanded, ExpandDataPath(d.name)) << d.name;

    // No folders are set for the machine yet, so these are the fallbacks: the vesqor folder beside
    // the program's modules, and the current folder.
    EXPECT_EQ(tResourceModules::Folder() + "/vesqor/SYMBOLS.DAT", LibraryFilePath("SYMBOLS.DAT"));
    EXPECT_EQ("./RUN.DAT", RunFilePath("RUN.DAT"));
    // One folder is given without a closing slash and one with it; both must yield a path with a
    // single slash between folder and name. A name that brings its own folder ignores the setting.
    MachineSetting("LibraryDir", "/lib/roads");
    MachineSetting("RunDir", "/run/roads/");
    EXPECT_EQ("/lib/roads/SYMBOLS.DAT", LibraryFilePath("SYMBOLS.DAT"));
    EXPECT_EQ("/elsewhere/SYMBOLS.DAT", LibraryFilePath("/elsewhere/SYMBOLS.DAT"));
    EXPECT_EQ("/run/roads/RUN.DAT", RunFilePath("RUN.DAT"));
    EXPECT_EQ("sub/RUN.DAT", RunFilePath("sub/RUN.DAT"));

    std::ofstream(dir.file("ABC1.TDF")) << "x";
    std::ofstream(dir.file("ABC2.TDF")) << "x";
    // The prefix is cut to three characters and the first free number follows: ABC1 and ABC2
    // exist, so the answer is ABC3. The name is only returned; no file is created.
    EXPECT_EQ(dir.path() + "/ABC3.TDF", MakeTempFileName(dir.path(), "ABCDEF", ".TDF"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ABC3.TDF")));
    EXPECT_EQ(0u, MakeTempFileName("", "T", ".TMP").find(GetTempDir()));
    EXPECT_EQ('/', GetTempDir().back());
    EXPECT_TRUE(FileExistsByOpen(statdat));
    EXPECT_FALSE(FileExistsByOpen(dir.file("none")));
    EXPECT_FALSE(FileExistsByOpen(dir.path())) << "a folder is no file";
    EXPECT_EQ("/a/long name/of a file.txt", ShortPathName("/a/long name/of a file.txt"));

    std::uint8_t mode = 0;
    SetFileModeShared(mode);
    // The shared mode is the read-write value 2 with 64 added.
    EXPECT_EQ(66, mode);
    SetFileModeReadWrite(mode);
    EXPECT_EQ(2, mode);
    SetRunFileModeShared();
    EXPECT_EQ(66, RunFileMode());
    SetRunFileModeDefault();
    EXPECT_EQ(2, RunFileMode());

    // The shared search, names compared without regard to case.
    std::string name = dir.path() + "/abc*.tdf";
    // Starting with true proves that the search clears the flag itself. The name goes in as folder
    // and pattern and comes back as the bare name of the file found.
    bool done = true;
    FindFileFirst(0, name, done);
    ASSERT_FALSE(done);
    // A set is used because a folder search promises no order.
    std::set<std::string> names{name};
    FindFileNext(name, done);
    ASSERT_FALSE(done);
    names.insert(name);
    FindFileNext(name, done);
    EXPECT_TRUE(done);
    FindFileClose();
    EXPECT_EQ((std::set<std::string>{"ABC1.TDF", "ABC2.TDF"}), names);
}

}  // namespace

// Without a language library every text is its "Language error" stand-in, which shows the
// lower-casing, the cuts at 15 and 4 characters and the split of text 2.
TEST(UnitTexts, NamesAreCutAndSplitAsTheyAreLoaded)
{
    // The unit texts are shared by the whole process, so the test clears them before loading and
    // again at its end.
    ResetUnitTexts();
    LoadUnitTexts();
    const TUnitTexts& t = UnitTexts();
    EXPECT_EQ(t.Suffix, "| (" + [] {
        std::string s = LoadLangString(9830);
        // The cast to unsigned char is needed because tolower is undefined for the negative values
        // a plain char can hold.
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }() + ")");
    EXPECT_EQ(t.Text9981, LoadLangString(9981));
    ASSERT_EQ(t.ShortNames.size(), 26u);
    EXPECT_EQ(t.ShortNames[0], LoadLangString(473).substr(0, 15));
    // The two texts are joined first and cut afterwards. With a first text of 14 characters, the
    // slash would be the last character left.
    EXPECT_EQ(t.ShortNames[25], (LoadLangString(5490) + "/" + LoadLangString(5491)).substr(0, 15));
    for (const std::string& n : t.ShortNames)
        EXPECT_LE(n.size(), 15u);
    EXPECT_EQ(t.Short4[0], LoadLangString(721).substr(0, 4));
    const std::string two = LoadLangString(2);
    // Without a comma, find returns npos and substr gives the whole text, so the expectation holds
    // for such a text too.
    EXPECT_EQ(t.Text2First, two.substr(0, two.find(',')));
    ResetUnitTexts();
}
