#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace command_line_test {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        batch_reset_state();
        bchstn_init();
        ferrix_seams_reset();
        ferrix_seams().bchcdb_add = [this](const char* name, std::uint32_t id) {
            if (failAdds) return std::int16_t(-1);
            added.emplace_back(name);
            EXPECT_EQ(id, 0u);
            return std::int16_t(0);
        };
        ferrix_seams().bchcdb_set_ignore_errors = [this](int v) { ignoreErrors = v; };
        cmd_error_clear();
    }
    void TearDown() override
    {
        ferrix_seams_reset();
        bchstn_free();
        batch_reset_state();
    }
    std::vector<std::string> added;
    bool failAdds = false;
    int ignoreErrors = 0;
    suite_testing::TempDir dir;
};

TEST_F(CommandLine, WordsSetTheRunStateOrNameTheirProblem)
{
    const std::string existing = dir.write("cmd.c", "x");
    EXPECT_EQ(batch_command_word("autosave"), 0);
    EXPECT_EQ(batch_autosave(), 1);
    EXPECT_EQ(batch_command_word("removecmdfiles"), 0);
    EXPECT_EQ(batch_remove_command_files(), 1);
    EXPECT_EQ(batch_command_word("test"), 0);
    EXPECT_EQ(batch_echo_on(), 1);
    EXPECT_EQ(batch_command_word("dat2ses"), 0);
    EXPECT_EQ(batch_is_dat2ses(), 1);
    EXPECT_EQ(batch_command_word("version"), 0);
    EXPECT_EQ(batch_command_word("Iyes"), 0);
    EXPECT_EQ(ignoreErrors, 1);
    EXPECT_EQ(batch_command_word("S/tmp/sess_"), 0);
    EXPECT_STREQ(batch_session_name(), "/tmp/sess_");
    EXPECT_EQ(batch_command_word("bbase.site"), 0);
    EXPECT_STREQ(bchstn_site_file("Base"), "base.site");
    EXPECT_EQ(batch_command_word("rrover.site"), 0);
    EXPECT_STREQ(bchstn_site_file("Remote"), "rover.site");
    EXPECT_EQ(batch_command_word("l/var/log/"), 0);
    EXPECT_STREQ(batch_log_name(), "/var/log/ferrix.log");
    EXPECT_EQ(batch_command_word("sday.sum"), 0);
    EXPECT_STREQ(batch_summary_name(), "day.sum");
    EXPECT_EQ(batch_command_word("w77"), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(host_window()), 77u);
    EXPECT_EQ(batch_command_word(("c" + existing).c_str()), 0);
    EXPECT_EQ(cmd_error_is_set(), 0);

    EXPECT_EQ(batch_command_word("help"), 1);
    EXPECT_EQ(batch_command_word("?"), 1);
    EXPECT_EQ(batch_command_word("Test"), BATCH_EXIT_UNKNOWN_WORD);
    EXPECT_STREQ(cmd_error_text(), "Unknown command word \"Test\".");
    EXPECT_EQ(batch_command_word(""), BATCH_EXIT_UNKNOWN_WORD);
    EXPECT_EQ(batch_command_word("c/no/such/file"), BATCH_EXIT_FILE_C);
    EXPECT_STREQ(cmd_error_text(), "The command file /no/such/file does not exist.");
    EXPECT_EQ(batch_command_word("d/no/such/file"), BATCH_EXIT_FILE_D);
    batch_set_skip_file_checks(1);
    EXPECT_EQ(batch_command_word("d/no/such/file"), 0);
    EXPECT_STREQ(batch_file_d(), "/no/such/file");
}

TEST_F(CommandLine, ArgumentsTakeTwoFilesAndStopAtTheFirstBadWord)
{
    const char* words[] = {"ferrix", "-test", "base.dat", "-Sday_", "rover.dat", "third.dat"};
    EXPECT_EQ(batch_parse_args(6, words), 0);
    EXPECT_EQ(added, (std::vector<std::string>{"base.dat", "rover.dat"}));
    EXPECT_STREQ(batch_session_name(), "day_");

    added.clear();
    const char* bad[] = {"ferrix", "a.dat", "-x", "b.dat"};
    EXPECT_EQ(batch_parse_args(4, bad), BATCH_EXIT_UNKNOWN_WORD);
    EXPECT_EQ(added, (std::vector<std::string>{"a.dat"}));

    failAdds = true;
    EXPECT_EQ(batch_parse_args(4, bad), -1);
    // Without the session application there is no list to add to.
    ferrix_seams_reset();
    EXPECT_EQ(batch_parse_args(2, bad), -1);
}

TEST_F(CommandLine, TheListFileTakesTheFirstWordOfWholeLines)
{
    const std::string longName = "/data/" + std::string(120, 'f') + ".dat";
    const std::string list = dir.write("files.lst", "  base.dat  comment\n\n" + longName + "\r\nrover.dat\n\x1a" "after.dat\n");
    ASSERT_EQ(batch_read_file_list(list.c_str()), 0);
    EXPECT_EQ(added, (std::vector<std::string>{"base.dat", longName, "rover.dat"}));

    added.clear();
    const std::string nul = dir.write("nul.lst", std::string("one.dat\n\n\0two\n", 14));
    EXPECT_EQ(batch_read_file_list(nul.c_str()), BATCH_EXIT_LIST_LINE);
    EXPECT_STREQ(cmd_error_text(), "Line 3 of the file list names no file.");
    EXPECT_EQ(added, (std::vector<std::string>{"one.dat"}));

    EXPECT_EQ(batch_read_file_list(dir.file("missing.lst").c_str()), -1);
    failAdds = true;
    EXPECT_EQ(batch_read_file_list(list.c_str()), -1);
}

TEST_F(CommandLine, TheFileCheckNamesTheFirstMissingInput)
{
    const std::string base = dir.write("base.dat", "x");
    const std::string site = dir.write("base.site", "Name = A\n");
    std::vector<std::string> names = {base};
    ferrix_seams().bchcdb_names = [&names](std::vector<std::string>* out) {
        *out = names;
        return std::int16_t(0);
    };
    bchstn_set_site_file("Base", site.c_str());
    ASSERT_EQ(batch_set_summary_name((dir.path() + "/").c_str()), 0);
    ASSERT_EQ(batch_set_session_name("bare_session_name"), 0);
    EXPECT_EQ(batch_check_files(), 0);
    EXPECT_EQ(cmd_error_is_set(), 0);

    struct Case {
        const char* name;
        std::function<void()> change;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        // Without a project the observation file directory is the working folder.
        {"observation file without folder", [&] { names = {base, "no-such-rover.dat"}; }, 145,
         "The receiver data file no-such-rover.dat does not exist."},
        {"observation file with folder", [&] { names = {dir.file("gone.dat")}; }, 145,
         "The receiver data file gone.dat does not exist."},
        {"site file", [&] { bchstn_set_site_file("Remote", dir.file("r.site").c_str()); }, 143,
         "The site file of the Remote station does not exist."},
        {"summary folder", [&] { batch_set_summary_name("/no/such/folder/day.sum"); }, 147,
         "/no/such/folder/: this folder does not exist."},
        {"session folder", [&] { batch_set_session_name("/no/session/folder/s_"); }, 148,
         "/no/session/folder/: this folder does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        names = {base};
        bchstn_init();
        bchstn_set_site_file("Base", site.c_str());
        batch_set_summary_name((dir.path() + "/").c_str());
        batch_set_session_name("bare_session_name");
        c.change();
        cmd_error_clear();
        EXPECT_EQ(batch_check_files(), c.code);
        EXPECT_EQ(std::string(cmd_error_text()), c.message);
    }
}

}  // namespace command_line_test
