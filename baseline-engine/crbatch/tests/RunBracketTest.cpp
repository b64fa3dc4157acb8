#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchctl.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace run_bracket_test {

class RunBracket : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        batch_reset_state();
    }
    void TearDown() override
    {
        batch_free();
        batch_reset_state();
        log_reset_state();
    }
    std::string folder(const char* name)
    {
        const std::string path = dir.file(name);
        ::mkdir(path.c_str(), 0755);
        return path;
    }
    suite_testing::TempDir dir;
};

TEST_F(RunBracket, InitBuildsEveryTableAndFreeLeavesTheModeAndFlags)
{
    batch_set_skip_file_checks(1);
    batch_set_test();
    ASSERT_EQ(batch_set_session_name("old"), 0);
    ASSERT_EQ(batch_init(), 0);
    EXPECT_STREQ(batch_log_name(), "ferrix.log");
    EXPECT_STREQ(batch_summary_name(), "ferrix.sum");
    EXPECT_STREQ(batch_session_name(), "old");
    EXPECT_EQ(session_read_file(dir.write("a.ses", "Session A\n").c_str()), 0) << cmd_error_text();
    EXPECT_EQ(session_count(), 1);
    EXPECT_EQ(bchctl_read_file(dir.write("a.ctl", "ElevationMask = 10\n").c_str()), 0) << cmd_error_text();
    EXPECT_EQ(bchstn_set_site_file("Base", "base.site"), 0);

    batch_free();
    EXPECT_EQ(batch_log_name(), nullptr);
    EXPECT_EQ(batch_summary_name(), nullptr);
    EXPECT_EQ(batch_session_name(), nullptr);
    EXPECT_EQ(session_count(), 0);
    EXPECT_EQ(bchstn_site_file("Base"), nullptr);
    EXPECT_EQ(batch_skip_file_checks(), 1);
    EXPECT_EQ(batch_mode(), BATCH_MODE_TEST);

    // The next run starts from empty tables again.
    ASSERT_EQ(batch_init(), 0);
    EXPECT_EQ(session_count(), 0);
    EXPECT_EQ(bchctl_was_given("ElevationMask"), 0);
}

TEST_F(RunBracket, DirectoriesGoBeforeNamesThatAreNotExplicit)
{
    ASSERT_EQ(batch_init(), 0);
    const std::string data = folder("data"), site = folder("site"), logs = folder("logs"), sums = folder("sums");
    ASSERT_EQ(bchctl_read_file(dir.write("run.ctl", "DataDirectory = " + data + "\nSiteDirectory = " + site +
                                                        "\nLogDirectory = " + logs + "\nSummaryDirectory = " + sums +
                                                        "\n")
                                   .c_str()),
              0)
        << cmd_error_text();
    bchstn_set_met_file("Base", "base.met");
    bchstn_set_met_file("Remote", "/abs/remote.met");
    bchstn_set_site_file("Base", "./here.site");
    bchstn_set_site_file("Remote", "remote.site");
    const std::string oldLog = dir.file("ferrix.log");
    ASSERT_EQ(batch_set_log_name("run.log"), 0);
    log_set_file_name(oldLog.c_str());
    log_set_level(10);
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    log_text(1, "before the move");

    ASSERT_EQ(batch_apply_directories(), 0);
    EXPECT_EQ(std::string(bchstn_met_file("Base")), data + "/base.met");
    EXPECT_STREQ(bchstn_met_file("Remote"), "/abs/remote.met");
    EXPECT_STREQ(bchstn_site_file("Base"), "./here.site");
    EXPECT_EQ(std::string(bchstn_site_file("Remote")), site + "/remote.site");
    EXPECT_EQ(std::string(batch_log_name()), logs + "/run.log");
    EXPECT_EQ(std::string(batch_summary_name()), sums + "/ferrix.sum");
    EXPECT_EQ(std::string(log_file_name()), logs + "/run.log");
    EXPECT_TRUE(log_is_open());
    log_text(1, "after the move");
    log_close();
    EXPECT_EQ(suite_testing::readFile(logs + "/run.log"), "before the move\nafter the move\n");

    // Without folders nothing changes.
    bchctl_reset();
    ASSERT_EQ(batch_apply_directories(), 0);
    EXPECT_EQ(std::string(batch_log_name()), logs + "/run.log");
}

}  // namespace run_bracket_test
