#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace coreutil_test {

TEST(CoreValues, RunningFlagAndFileVersion)
{
    coreutil_reset_state();
    EXPECT_EQ(coreutil_running(), 0);
    coreutil_set_running(1);
    EXPECT_EQ(coreutil_running(), 1);
    coreutil_set_running(0);
    const char* version = coreutil_file_version();
    EXPECT_STREQ(version, "3.13");
    EXPECT_EQ(coreutil_file_version(), version);  // kept
}

TEST(CoreValues, TheTestCodeIsASettingNeverLogged)
{
    suite_testing::TempDir dir;
    log_set_file_name(dir.file("ferrix.log").c_str());
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    const std::string settings = win::profilePath(CORE_SETTINGS_FILE);
    std::remove(settings.c_str());
    profile_reset_state();
    // No setting and no engine texts: nothing matches, not even the stand-in of a missing text.
    const ResModule* before = res_string_instance();
    vs_RegisterInstance(nullptr);
    EXPECT_EQ(coreutil_test_code_matches(res_string(CORE_DELIVERED_TEST_CODE_TEXT)), 0);
    // No setting: the code the engine is delivered with, five upper-case letters, and nothing else.
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    const std::string delivered = res_string(CORE_DELIVERED_TEST_CODE_TEXT);
    ASSERT_EQ(delivered.size(), 5u);
    for (char c : delivered) EXPECT_TRUE(c >= 'A' && c <= 'Z') << delivered;
    EXPECT_EQ(coreutil_test_code_matches(delivered.c_str()), 1);
    EXPECT_EQ(coreutil_test_code_matches("QRSTU"), 0);
    EXPECT_EQ(coreutil_test_code_matches(""), 0);
    ASSERT_TRUE(WritePrivateProfileString(CORE_SETTINGS_SECTION, CORE_TEST_CODE_KEY, "QRSTU", CORE_SETTINGS_FILE));
    const struct {
        const char* text;
        int matches;
    } cases[] = {{"QRSTU", 1}, {"qrstu", 0}, {"QRSTUV", 0}, {"QRST", 0}, {nullptr, 0}};
    for (const auto& c : cases) EXPECT_EQ(coreutil_test_code_matches(c.text), c.matches) << (c.text ? c.text : "null");
    EXPECT_EQ(coreutil_test_code_matches(delivered.c_str()), 0) << "the installation's code takes its place";
    log_close();
    EXPECT_EQ(suite_testing::readFile(dir.file("ferrix.log")).find("QRSTU"), std::string::npos);
    EXPECT_EQ(suite_testing::readFile(dir.file("ferrix.log")).find(delivered), std::string::npos);
    vs_RegisterInstance(before);
    log_reset_state();
    std::remove(settings.c_str());
    profile_reset_state();

    EXPECT_EQ(test_mode_enabled(), 0);
    EXPECT_EQ(test_mode_set(1), 0);
    EXPECT_EQ(test_mode_set(0), 1);
    test_mode_enable();
    EXPECT_EQ(test_mode_enabled(), 1);
    test_mode_set(0);
}

} // namespace coreutil_test
