#include "baseline/engine/crbatch/batch.h"
#include "baseline/engine/crbatch/bchstn.h"
#include "baseline/engine/crbatch/cmderr.h"
#include "baseline/engine/util/ferrixseams.h"
#include "baseline/engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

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

}  // namespace command_line_test
