/*
 * Checks the life of a database session: naming, creating, opening, closing, discarding and
 * removing its set of files, together with the phase store that is held in memory while a session
 * is open. The tests watch both the engine's state and the disk, by file size, inode and the
 * number of open descriptors, so that a step which fails must also undo what it began. Others
 * write a settings file and look at what the open passed on, or change environment variables and
 * look at the folders that result. Folders, settings and hooks are process-wide state, which is
 * why the tests reset it between cases.
 */
#include "McdbFixture.h"

#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/ferrixseams.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace mcdb_test {

namespace {

// The count includes the dot entries and the descriptor that opendir itself holds, so it serves
// only for comparison with another count taken here.
int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// A failure returns a text that no expected path can equal, so it shows in the comparison.
std::string FileName(const char* name, int kind)
{
    char buffer[4096];
    return mcdb_file_name(name, kind, buffer, sizeof buffer) == 0 ? std::string(buffer) : std::string("<failed>");
}

}  // namespace

using McdbSession = McdbTest;

// The folder part of the name is dropped, whichever slash separates it, and the data folder takes
// its place: C:\jobs\day2 becomes day2.atd in the data folder.
TEST_F(McdbSession, EveryFileOfTheSetIsTheDataFolderAndTheNamesFilePart)
{
    const std::string d = dir.path() + "/";
    const struct {
        const char* name;
        int kind;
        std::string expected;
    } cases[] = {
        {"run", MCDB_FILE_D01, d + "run.d01"},          {"run", MCDB_FILE_K12, d + "run.k12"},
        {"run", MCDB_FILE_MARKER, d + "run.xcx"},       {"run", MCDB_FILE_ACTIVITY, d + "run.taf"},
        {"runs/day1", MCDB_FILE_D11, d + "day1.d11"},   {"C:\\jobs\\day2", MCDB_FILE_PHASE, d + "day2.atd"},
        {"runs/day1", MCDB_FILE_ACTIVITY, d + "day1.taf"}, {"runs/day1", MCDB_FILE_OBS, d + "day1.obs"},
        {"runs/day1", MCDB_FILE_MOD, d + "day1.mod"},   {"runs/day1", MCDB_FILE_SCRATCH, d + "day1.r21"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileName(c.name, c.kind), c.expected) << c.name << " " << c.kind;

    // No folder anywhere: the current directory.
    projinfo_free_all();
    // Without a data folder a database file is named with a leading ./ while the marker gets the
    // bare name.
    EXPECT_EQ(FileName("run", MCDB_FILE_D02), "./run.d02");
    EXPECT_EQ(FileName("run", MCDB_FILE_MARKER), "run.xcx");
    // Eight bytes would hold run.d01 and its terminator, but not ./run.d01, which needs ten. The
    // call then fails and leaves an empty string, not a cut name.
    char small[8];
    EXPECT_EQ(mcdb_file_name("run", MCDB_FILE_D01, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

TEST_F(McdbSession, CreateLeavesAClosedEmptyDatabaseThatOpensClosesAndIsRemoved)
{
    ASSERT_EQ(mcdb_create("run"), 0) << mcdb_last_error();
    EXPECT_FALSE(mcdb_is_open());
    for (const char* ext : {".xcx", ".atd", ".d01", ".d02", ".k01", ".d11", ".d12", ".k11", ".k12"})
        EXPECT_TRUE(Exists(Path(std::string("run") + ext))) << ext;
    // Create needs a phase store in memory to write its file, and takes it down again before it
    // returns.
    EXPECT_FALSE(ph_exists());

    ASSERT_EQ(mcdb_open("run"), 0);
    EXPECT_TRUE(mcdb_is_open());
    EXPECT_TRUE(ph_exists());
    EXPECT_NE(ph_svctl(), nullptr);
    EXPECT_NE(ph_obsmp_get(), nullptr);
    // A second open is refused and the first session goes on.
    EXPECT_EQ(mcdb_open("other"), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_ALREADY_OPEN);
    EXPECT_TRUE(mcdb_is_open());
    EXPECT_STREQ(mcdb_name(), "run");
    // The refusal comes before any file of the second name is made.
    EXPECT_FALSE(Exists(Path("other.d01")));

    EXPECT_EQ(mcdb_close(), 0);
    EXPECT_FALSE(mcdb_is_open());
    EXPECT_FALSE(ph_exists());
    EXPECT_EQ(ph_svctl(), nullptr);
    // The scratch file lasts no longer than the session.
    EXPECT_FALSE(Exists(Path("run.r21")));
    // A close with nothing open succeeds, so a caller need not ask first.
    EXPECT_EQ(mcdb_close(), 0);

    EXPECT_EQ(mcdb_remove_files("run"), 0);
    for (const char* ext : {".xcx", ".atd", ".taf", ".d01", ".k12"})
        EXPECT_FALSE(Exists(Path(std::string("run") + ext))) << ext;
    // Nothing left to remove: the marker is missing.
    EXPECT_EQ(mcdb_remove_files("run"), -1);
}

TEST_F(McdbSession, ADiscardedSessionWritesNeitherTheDatabaseNorThePhaseStore)
{
    // A file that is replaced by a newly written one gets another inode, which shows a rewrite
    // even when the content is the same. 0 stands for a missing file.
    const auto inode = [&](const char* file) {
        struct stat st {};
        return ::stat(Path(file).c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto size = [&](const char* file) { return std::filesystem::file_size(Path(file)); };
    ASSERT_EQ(mcdb_create("run"), 0) << mcdb_last_error();
    EXPECT_EQ(size("run.d01"), 0u) << "a new database is its empty file";
    const ino_t phase = inode("run.atd");

    ASSERT_EQ(mcdb_open("run"), 0);
    EXPECT_EQ(mcdb_discard(), 0);
    EXPECT_FALSE(mcdb_is_open());
    EXPECT_FALSE(ph_exists());
    EXPECT_EQ(ph_svctl(), nullptr);
    EXPECT_FALSE(Exists(Path("run.r21")));
    // The database file is still the empty one from the create, so the discard did not write it.
    EXPECT_EQ(size("run.d01"), 0u);
    EXPECT_EQ(inode("run.atd"), phase) << "the phase store was not written again";
    EXPECT_EQ(mcdb_discard(), 0) << "nothing open";

    // The same session closed writes both.
    ASSERT_EQ(mcdb_open("run"), 0);
    EXPECT_EQ(mcdb_close(), 0);
    // This is the counterpart to the checks above: a close does change both the size and the
    // inode, so those checks are able to notice a write.
    EXPECT_GT(size("run.d01"), 0u);
    EXPECT_NE(inode("run.atd"), phase);
    ASSERT_EQ(mcdb_open("run"), 0) << "and what it wrote opens";
    EXPECT_EQ(mcdb_discard(), 0);
    EXPECT_EQ(mcdb_remove_files("run"), 0);
    // The removal takes the whole set, including the files that the later sessions added.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

namespace {
// The clean-up is registered as a plain function, which cannot capture a local, so its count lives
// here and the test sets it to 0 first.
int gCleanups = 0;
void CountCleanup() { ++gCleanups; }
}  // namespace

TEST_F(McdbSession, CreateFailsWithoutItsFolderOrWithAPhaseStoreInMemoryAndCloseRunsTheCleanUps)
{
    // A missing folder is not made: the create fails, and no phase store stays in memory.
    UseDataFolder(dir.path() + "/missing");
    EXPECT_EQ(mcdb_create("run"), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_CREATE_FAILED);
    EXPECT_FALSE(ph_exists());
    UseDataFolder(dir.path());
    // Create does not take over a phase store that is already in memory. It fails with the
    // companion code and leaves that store alone, so it has to be destroyed before the next create
    // can succeed.
    ASSERT_EQ(ph_create(1), 0);
    EXPECT_EQ(mcdb_create("run"), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_COMPANION);
    EXPECT_TRUE(ph_exists());
    ph_destroy();
    ASSERT_EQ(mcdb_create("run"), 0);
    // A create that succeeds also clears the code left by the failure before it.
    EXPECT_EQ(mcdb_last_error(), 0);

    gCleanups = 0;
    ASSERT_EQ(mcdb_open("run"), 0);
    // Registered while the session is open, the function is run once by the close, which also
    // empties the list.
    mcmemory_register_cleanup(CountCleanup);
    EXPECT_EQ(mcdb_close(), 0);
    EXPECT_EQ(gCleanups, 1);
    EXPECT_EQ(mcmemory_cleanup_count(), 0);
}

TEST_F(McdbSession, CloseOfADatabaseNeverOpenedTouchesNoFile)
{
    EXPECT_EQ(mcdb_close(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Each case breaks one thing the open depends on, expects its error code and a complete undo,
// repairs the damage and opens again. The cases share one database, so a repair that falls short
// would show in the open that follows it.
TEST_F(McdbSession, EachFailingStepOfTheOpenLeavesItsCodeAndNothingOpen)
{
    const struct {
        const char* what;
        std::int32_t code;
        // Puts the database or the settings into the state that makes the open fail.
        std::function<void()> spoil;
        // Takes that state away again, before the open that must succeed.
        std::function<void()> mend;
    } cases[] = {
        {"identity refused", MCDB_E_IDENTITY, [] { mcdb_set_user_identity("12ab"); },
         [] { mcdb_set_user_identity("10001"); }},
        {"damaged database file", MCDB_E_NO_DATABASE,
         [this] { dir.write("run.d01", "this is no database image"); }, [this] { std::filesystem::remove(Path("run.d01")); }},
        {"phase store missing", MCDB_E_COMPANION, [this] { std::filesystem::remove(Path("run.atd")); },
         [this] {
             // Builds an empty phase store, writes it as the missing file and destroys it, so that
             // the next open starts with none in memory.
             ph_create(1);
             ASSERT_EQ(ph_store_write(Path("run.atd").c_str()), 0);
             ph_destroy();
         }},
        {"scratch file cannot be made", MCDB_E_COMPANION,
         [this] { std::filesystem::create_directory(Path("run.r21")); },
         [this] { std::filesystem::remove(Path("run.r21")); }},
    };
    ASSERT_EQ(mcdb_create("run"), 0);
    for (const auto& c : cases) {
        c.spoil();
        // Counted after the damage is done, so that a difference can come only from the failed
        // open.
        const int before = OpenDescriptors();
        // Cleared first, so that the code read below was set by this open and not by an earlier
        // case.
        mcdb_error_clear();
        EXPECT_EQ(mcdb_open("run"), -1) << c.what;
        EXPECT_EQ(mcdb_last_error(), c.code) << c.what;
        EXPECT_FALSE(mcdb_is_open()) << c.what;
        EXPECT_EQ(mcdb_task(), nullptr) << c.what;
        EXPECT_FALSE(ph_exists()) << c.what;
        EXPECT_EQ(ph_svctl(), nullptr) << c.what;
        EXPECT_EQ(ph_obsmp_get(), nullptr) << c.what;
        EXPECT_EQ(OpenDescriptors(), before) << c.what;
        // For the damaged file the repair only deletes run.d01; the next open succeeds without it.
        c.mend();
        // The undo left nothing behind that blocks the next open.
        ASSERT_EQ(mcdb_open("run"), 0) << c.what << " " << mcdb_last_error();
        // The close writes the files again, so the next case starts from a full set.
        ASSERT_EQ(mcdb_close(), 0) << c.what;
    }
    // A file name the engine cannot bind.
    const std::string deep(4088, 'd');
    UseDataFolder("/tmp");
    setenv("DBFCORE", ("/tmp/" + deep).c_str(), 1);
    // Drops the folder held by the project information, so that the lookup goes on to DBFCORE.
    projinfo_free_all();
    EXPECT_EQ(mcdb_open("run"), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_BAD_FILE);
    EXPECT_EQ(mcdb_task(), nullptr);
    // A folder longer than a path can be is not cut to something else: the open fails.
    setenv("DBFCORE", ("/tmp/" + std::string(5000, 'd')).c_str(), 1);
    projinfo_free_all();
    EXPECT_EQ(mcdb_open("run"), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FILE);
    EXPECT_EQ(mcdb_task(), nullptr);
    // The buffer has room for the whole folder, so this failure comes from the length of the
    // folder itself and not from the caller's space.
    char buffer[8192];
    EXPECT_EQ(mcdb_data_dir(buffer, sizeof buffer), -1);
}

TEST_F(McdbSession, ErrorMessagesNameTheModuleOnlyWhenItsNameIsValid)
{
    // Valid codes end at 71: 72 and -1 are the first values outside the range on either side.
    EXPECT_STREQ(mcdb_error_message(72), "Error out of range for MCDB errors.");
    EXPECT_STREQ(mcdb_error_message(-1), "Error out of range for MCDB errors.");
    const struct {
        std::int32_t code;
        int text;
    } numbers[] = {{0, 320}, {37, 357}, {38, 380}, {39, 358}, {60, 379}, {61, 381}, {71, 391}};
    for (const auto& n : numbers) EXPECT_EQ(mcdb_error_text_number(n.code), n.text) << n.code;

    // Text 323 belongs to code 3, which is 320 plus the code.
    const std::string text3 = res_string(323);
    ASSERT_FALSE(text3.empty());
    const struct {
        // A module name counts as valid up to 15 characters and without control characters.
        // Otherwise the name and the line number are both left out, and the rest of the message
        // stays.
        const char* module;
        std::string expected;
    } cases[] = {
        {"mcopen.c", text3 + " (F=mcopen.c L=77) (db_status=0)"},
        {"fifteen_chars15", text3 + " (F=fifteen_chars15 L=77) (db_status=0)"},
        {"sixteen_chars_16", text3 + " (db_status=0)"},
        {"bad\tname", text3 + " (db_status=0)"},
        {nullptr, text3 + " (db_status=0)"},
    };
    for (const auto& c : cases) {
        mcdb_error_note(3, c.module, 77);
        EXPECT_EQ(mcdb_error_message(3), c.expected) << (c.module ? c.module : "null");
    }
}

TEST_F(McdbSession, SettingsOfPelmoraReachThePhaseStoreTheBuilderAndTheHalfCycleSwitch)
{
    // The settings file is read from the folder in CORVANE_HOME, not from the test's data folder,
    // so the test deletes it itself at the end.
    const std::string settings = std::string(std::getenv("CORVANE_HOME")) + "/pelmora.ini";
    // The start value is neither 0 nor 1, so the first case fails if the open never calls the
    // hook.
    int halfCycle = -1;
    ferrix_seams().control_set_half_cycle = [&](int on) { halfCycle = on; };
    int floatSearch = -1;
    ferrix_seams().control_float_search_hook = [&](int on) { floatSearch = on; };
    struct Case {
        const char* ini;
        double strip;
        double span[3];
        bool writePositions, avoid, half;
        // Text that the log must contain after the open. Null means that the log must not mention
        // the span filter at all.
        const char* logged;
    };
    // A value that cannot be used leaves the default: a strip fraction of 1.5 or an empty one
    // stays 0.02. Two span values in place of three are dropped together, whereas with 1.5,100,200
    // only the fraction falls back to 0.03. The switches answer to TRUE and FALSE alone, with
    // lower case false accepted too; yes and no change nothing.
    const Case cases[] = {
        {"", 0.02, {0.03, 180, 360}, true, false, false, nullptr},
        {"StripShortSpanFraction=0.5\n", 0.5, {0.03, 180, 360}, true, false, false, nullptr},
        {"StripShortSpanFraction=1.5\n", 0.02, {0.03, 180, 360}, true, false, false, nullptr},
        {"StripShortSpanFraction=\n", 0.02, {0.03, 180, 360}, true, false, false, nullptr},
        {"SpanFilter=0.25,100,200\n", 0.02, {0.25, 100, 200}, true, false, false, nullptr},
        {"SpanFilter=0.25,100\n", 0.02, {0.03, 180, 360}, true, false, false, "needs three values"},
        {"SpanFilter=1.5,100,200\n", 0.02, {0.03, 100, 200}, true, false, false, "outside 0 to 1"},
        {"WriteSegmentPositions=FALSE\n", 0.02, {0.03, 180, 360}, false, false, false, nullptr},
        {"WriteSegmentPositions=false\n", 0.02, {0.03, 180, 360}, false, false, false, nullptr},
        {"AvoidPositionEstimation=yes\n", 0.02, {0.03, 180, 360}, true, false, false, nullptr},
        {"AvoidPositionEstimation=TRUE\nHalfCycleL2=TRUE\n", 0.02, {0.03, 180, 360}, true, true, true, nullptr},
        {"CtrlEnableFloatSearch=false\n", 0.02, {0.03, 180, 360}, true, false, false, nullptr},
        {"CtrlEnableFloatSearch=no\n", 0.02, {0.03, 180, 360}, true, false, false, nullptr},
    };
    ASSERT_EQ(mcdb_create("run"), 0);
    const std::string log = Path("ferrix.log");
    log_set_file_name(log.c_str());
    for (const Case& c : cases) {
        // Without this, a filter taken from the case before could pass for the default.
        ph_span_filter_reset();
        {
            std::FILE* f = std::fopen(settings.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fprintf(f, "[FERRIX]\n%s", c.ini);
            std::fclose(f);
        }
        // The file has just been rewritten, so the profile state is reset between the write and
        // the open that reads it.
        profile_reset_state();
        // Each case starts a new log, so a message from an earlier case cannot be found in it.
        std::filesystem::remove(log);
        ASSERT_EQ(mcdb_open("run"), 0) << c.ini;
        EXPECT_DOUBLE_EQ(ph_strip_fraction(), c.strip) << c.ini;
        EXPECT_DOUBLE_EQ(ph_strip_max_length(), 3600.0);
        double span[3];
        ph_span_filter_get(&span[0], &span[1], &span[2]);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(span[k], c.span[k]) << c.ini << " " << k;
        EXPECT_EQ(mcdb_settings()->writeSegmentPositions, c.writePositions) << c.ini;
        // No case sets this switch, so it keeps its default throughout, as does
        // acceptOldPositions.
        EXPECT_TRUE(mcdb_settings()->averagePositions);
        EXPECT_EQ(mcdb_settings()->avoidPositionEstimation, c.avoid) << c.ini;
        EXPECT_FALSE(mcdb_settings()->acceptOldPositions);
        EXPECT_EQ(halfCycle, c.half ? 1 : 0) << c.ini;
        // Only false turns the search off; the case with no still expects 1.
        EXPECT_EQ(floatSearch, std::string(c.ini) == "CtrlEnableFloatSearch=false\n" ? 0 : 1) << c.ini;
        // The log is closed before it is read, so that all of its lines are in the file.
        log_close();
        const std::string written = suite_testing::readFile(log);
        if (c.logged)
            EXPECT_NE(written.find(c.logged), std::string::npos) << c.ini << written;
        else
            EXPECT_EQ(written.find("span filter"), std::string::npos) << c.ini << written;
        ASSERT_EQ(mcdb_close(), 0);
    }
    log_reset_state();

    // The trace window: two pairs, the second repeating the first when empty.
    const struct {
        // An empty start means no window, whatever the end says. A start that is not empty but
        // cannot be read counts as week 0, second 0, and the window is still set.
        const char* ini;
        bool set;
        GpsTime from, to;
    } windows[] = {
        {"AmbiguityTraceStart=1850,3600.5\nAmbiguityTraceEnd=1851,7.25\n", true, {1850, {}, 3600.5}, {1851, {}, 7.25}},
        {"AmbiguityTraceStart=1850,3600.5\nAmbiguityTraceEnd=\n", true, {1850, {}, 3600.5}, {1850, {}, 3600.5}},
        {"AmbiguityTraceStart=junk\nAmbiguityTraceEnd=1851,7.25\n", true, {0, {}, 0}, {1851, {}, 7.25}},
        {"AmbiguityTraceStart=\nAmbiguityTraceEnd=1851,7.25\n", false, {}, {}},
    };
    for (const auto& w : windows) {
        // The last case expects no window, so the one set by the case before must be gone.
        ph_gambi_reset_state();
        std::FILE* f = std::fopen(settings.c_str(), "w");
        std::fprintf(f, "[FERRIX]\n%s", w.ini);
        std::fclose(f);
        profile_reset_state();
        ASSERT_EQ(mcdb_open("run"), 0);
        GpsTime from{}, to{};
        EXPECT_EQ(ph_ambiguity_trace_window_get(&from, &to), w.set ? 1 : 0) << w.ini;
        if (w.set) {
            EXPECT_EQ(from.week, w.from.week) << w.ini;
            EXPECT_DOUBLE_EQ(from.seconds, w.from.seconds) << w.ini;
            EXPECT_EQ(to.week, w.to.week) << w.ini;
            EXPECT_DOUBLE_EQ(to.seconds, w.to.seconds) << w.ini;
        }
        ASSERT_EQ(mcdb_close(), 0);
    }
    // Left in place, the file would give its settings to later tests that open a session.
    std::filesystem::remove(settings);
}

TEST_F(McdbSession, FoldersResolveOverTheProjectTheEnvironmentAndCorlith)
{
    char buffer[4096];
    // The three helpers share one buffer, and each returns a copy, so a result outlives the next
    // call.
    auto data = [&] { return mcdb_data_dir(buffer, sizeof buffer) == 0 ? std::string(buffer) : "<failed>"; };
    auto schema = [&] { return mcdb_schema_dir(buffer, sizeof buffer) == 0 ? std::string(buffer) : "<failed>"; };
    auto precise = [&] { return mcdb_precise_dir(buffer, sizeof buffer) == 0 ? std::string(buffer) : "<failed>"; };

    EXPECT_EQ(data(), dir.path() + "/");
    projinfo_free_all();
    // With no folder known the call succeeds and gives an empty string; it is not a failure.
    EXPECT_EQ(data(), "");
    setenv("CORLITH", "/opt/corlith", 1);
    // CORLITH names a root to which dbf/ is added, while DBFCORE below is taken as the folder
    // itself and goes before it.
    EXPECT_EQ(data(), "/opt/corlith/dbf/");
    setenv("DBFCORE", "/srv/dbf", 1);
    projinfo_free_all();
    EXPECT_EQ(data(), "/srv/dbf/");
    setenv("DBDCORE", "/srv/ferrix/dbd", 1);
    projinfo_free_all();
    EXPECT_EQ(schema(), "/srv/ferrix/dbd/");
    // This folder is derived from the schema folder: /srv/ferrix/dbd/ has the parent /srv/ferrix,
    // to which /precise is added, without a closing slash.
    EXPECT_EQ(precise(), "/srv/ferrix/precise");

    const struct {
        const char* in;
        // A closing slash is ignored, then the last part is cut off along with the slash before
        // it. A folder directly under the root therefore gives an empty string, and C:dbd keeps
        // its drive.
        const char* out;
    } parents[] = {{"/a/b/dbd/", "/a/b"}, {"/a/b/dbd", "/a/b"}, {"C:\\x\\dbd\\", "C:\\x"}, {"C:dbd", "C:"},
                   {"/dbd/", ""},         {"dbd", ""}};
    for (const auto& p : parents) {
        // The function shortens its argument in place, so the literal is first copied to a
        // writable buffer.
        std::snprintf(buffer, sizeof buffer, "%s", p.in);
        mcdb_parent_dir(buffer);
        EXPECT_STREQ(buffer, p.out) << p.in;
    }
    // The name and its terminator take 12 bytes, but the call asks for room for 13 and refuses 12.
    char name[13];
    EXPECT_EQ(mcdb_schema_file_name(name, 13), 0);
    EXPECT_STREQ(name, "mcdb027.dbd");
    EXPECT_EQ(mcdb_schema_file_name(name, 12), -1);
    // The listing the run driver looks for lies in the schema folder of the engine's resources.
    EXPECT_TRUE(Exists(std::string(SUITE_SOURCE_DIR) + "/resources/ferrix/dbd/mcdb027.dbd"));
}

TEST_F(McdbSession, ADataFolderLongerThanTheOldLimitIsUsedWhole)
{
    std::string folder = dir.path();
    while (folder.size() < 300) folder += "/" + std::string(40, 'f');
    // Every round above adds 41 characters until the length is 300 or more, so the path is long
    // while each single folder name stays within what a file system takes.
    std::filesystem::create_directories(folder);
    projinfo_free_all();
    setenv("DBFCORE", folder.c_str(), 1);
    char buffer[4096];
    ASSERT_EQ(mcdb_data_dir(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), folder + "/");
    // 261 bytes cannot hold this folder, and the call refuses instead of returning the beginning
    // of it.
    char small[261];
    EXPECT_EQ(mcdb_data_dir(small, sizeof small), -1);
    ASSERT_EQ(mcdb_create("run"), 0) << mcdb_last_error();
    EXPECT_TRUE(Exists(folder + "/run.d01"));
    EXPECT_TRUE(Exists(folder + "/run.xcx"));
    EXPECT_EQ(mcdb_remove_files("run"), 0);
}

TEST_F(McdbSession, TheDiskHasRoomForAByteButNotForAnExabyte)
{
    EXPECT_TRUE(mcdb_disk_has_room(1));
    EXPECT_FALSE(mcdb_disk_has_room(1e18));
    double free = 0;
    EXPECT_EQ(mcdb_disk_free(&free), 0);
    EXPECT_GT(free, 0);
    // The probe leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    UseDataFolder("/nonexistent/folder");
    EXPECT_FALSE(mcdb_disk_has_room(1));
    EXPECT_EQ(mcdb_disk_free(&free), -1);
    // On failure the result is set to 0, so the positive value from the first call does not
    // survive.
    EXPECT_EQ(free, 0);
}

// The planner enables a satellite by its health in the phase store, not by the use switch that
// the controls applied last set: otherwise a satellite once switched off would stay off in every
// block derived from the data.
TEST(PlannerSeams, TheSatelliteMarkIsTheHealthFlag)
{
    // No database is opened here, so the hooks are reset and installed by hand and the satellite
    // table is created directly.
    ferrix_seams_reset();
    mcdb_install_seams();
    ASSERT_EQ(ph_svctl_create(), 0);
    // Satellite 3 is only switched off, 5 is marked unhealthy and 7 is left as created; only 5 may
    // be reported as not healthy.
    ph_sv_set_used(3, 0);
    ph_sv_set_unhealthy(5);
    const auto& healthy = ferrix_seams().ph_sv_healthy;
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy(3), 1) << "switched off, still healthy";
    EXPECT_EQ(healthy(5), 0);
    EXPECT_EQ(healthy(7), 1);
    // No session close will drop the table made above, so it is reset here for the tests that
    // follow.
    ph_svctl_reset_state();
}

}  // namespace mcdb_test
