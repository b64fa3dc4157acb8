#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchctl.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace control_file_test {

class ControlFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        batch_reset_state();
        test_mode_set(0);
        ASSERT_EQ(bchctl_init(), 0);
    }
    void TearDown() override
    {
        bchctl_free();
        batch_reset_state();
        test_mode_set(0);
        log_reset_state();
        if (!settings.empty()) std::remove(settings.c_str());
        profile_reset_state();
    }
    int read(const std::string& text)
    {
        cmd_error_clear();
        return bchctl_read_file(dir.write("run.ctl", text).c_str());
    }
    std::string startEcho()
    {
        batch_set_test();
        const std::string log = dir.file("echo.log");
        log_set_file_name(log.c_str());
        log_set_level(10);
        EXPECT_EQ(log_open(LOG_REPLACE), 0);
        return log;
    }
    void installAccessCode(const char* code)
    {
        settings = win::profilePath(CORE_SETTINGS_FILE);
        profile_reset_state();
        ASSERT_TRUE(WritePrivateProfileString(CORE_SETTINGS_SECTION, CORE_TEST_CODE_KEY, code, CORE_SETTINGS_FILE));
    }
    static auto_control_t merged(const auto_control_t& start = auto_control_t{})
    {
        auto_control_t block = start;
        bchctl_merge(&block);
        return block;
    }

    suite_testing::TempDir dir;
    std::string settings;
};

TEST_F(ControlFile, AFileIsStagedEchoedAndMergedIntoTheBlock)
{
    const std::string log = startEcho();
    const std::string folder = dir.path() + "/data";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(read("REM batch controls\n"
                   "\n"
                   "   elevationmask=15\n"
                   "MaximumIterations ==  20 = ignored\n"
                   "SVsDisabled = 3, 17 31\n"
                   "SVsIgnoreHealth = 17,5\n"
                   "FinalSolution = optimal\n"
                   "SetupStartTime = 2100, 3600.5\n"
                   "LoadStopTime = 2101 , 0\n"
                   "LoadDecimationInterval = 15\n"
                   "SolveKinematicContinuous = 1\n"
                   "ForceKinematicProcessing = 0\n"
                   "EventInterpolationFunction = Quadratic\n"
                   "GenerateResiduals = 1\n"
                   "RatioCutoff = 2.5\n"
                   "IonoEstimationCutoff = 12.9\n"
                   "SetTropoModel = niell\n"
                   "DataDirectory = " + folder + "\n"
                   "\x1a"
                   "ElevationMask = 99\n"),
              0)
        << cmd_error_text();
    log_close();
    EXPECT_EQ(suite_testing::readFile(log), "Control file:\n"
                                            "\tElevationMask                       = 15\n"
                                            "\tMaximumIterations                   = 20\n"
                                            "\tSVsDisabled                         = 03 17 31\n"
                                            "\tSVsIgnoreHealth                     = 17 05\n"
                                            "\tFinalSolution                       = Fixed\n"
                                            "\tSetupStartTime                      = 2100 3600.50\n"
                                            "\tLoadStopTime                        = 2101 0.00\n"
                                            "\tLoadDecimationInterval              = 15.00\n"
                                            "\tSolveKinematicContinuous            = 1\n"
                                            "\tForceKinematicProcessing            = 0\n"
                                            "\tEventInterpolationFunction          = Quadratic\n"
                                            "\tGenerateResiduals                   = 1\n"
                                            "\tRatioCutoff                         = 2.5\n"
                                            "\tIonoEstimationCutoff                = 12.900\n"
                                            "\tSetTropoModel                       = Niell\n"
                                            "\tDataDirectory                       = " + folder + "/\n"
                                            "\n");
    EXPECT_EQ(bchctl_was_given("ELEVATIONMASK"), 1);
    EXPECT_EQ(bchctl_was_given("RatioTestEnable"), 0);
    EXPECT_STREQ(bchctl_directory(BCHCTL_DIR_DATA), (folder + "/").c_str());

    LoadWindow window{};
    bchctl_copy_load_window(&window);
    EXPECT_EQ(window.start.week, 0);
    EXPECT_EQ(window.stop.week, 2101);
    EXPECT_EQ(window.decimation, 15.0);

    auto_control_t start{};
    for (SvPair& sv : start.Satellites) sv.Enable = 0;
    start.Satellites[4].Enable = 1;
    start.nPointsToFit = 2;
    start.KinematicProcessing = KP_STOP_AND_GO;
    start.Iterations = 7;
    start.RatioTest = 1;
    const auto_control_t b = merged(start);
    EXPECT_EQ(b.ElevationMask, 15);
    EXPECT_EQ(b.Iterations, 20);
    EXPECT_EQ(b.RatioTest, 1);  // not given: kept
    EXPECT_EQ(b.FinalSolnType, 8);
    EXPECT_EQ(b.StartTime.week, 2100);
    EXPECT_EQ(b.StartTime.seconds, 3600.5);
    EXPECT_EQ(b.KinematicProcessing, KP_STOP_AND_GO | KP_CONTINUOUS);
    EXPECT_EQ(b.ForceKinematicProcessing, 0);
    EXPECT_EQ(b.CKPositionOutput, 1);
    EXPECT_EQ(b.FitOrder, 2);
    EXPECT_EQ(b.nPointsToFit, 3);
    EXPECT_EQ(b.ResidualOutput, 15);
    EXPECT_EQ(b.RatioCutoff, 2.5f);
    EXPECT_EQ(b.AmbIThreshold, 12);
    EXPECT_EQ(b.TropoModel, 7);
    // Ignore-health enables 5 and 17, then the disabled list turns off 3, 17 and 31.
    std::vector<int> enabled;
    for (int sv = 1; sv <= 32; ++sv)
        if (b.Satellites[sv].Enable) enabled.push_back(sv);
    EXPECT_EQ(enabled, (std::vector<int>{4, 5}));
    std::uint8_t ignore[33], disabled[33];
    bchctl_copy_sv_lists(ignore, disabled);
    EXPECT_EQ(disabled[3] + disabled[17] + disabled[31], 3);
    EXPECT_EQ(ignore[5] + ignore[17], 2);

    // A second file replaces the first.
    ASSERT_EQ(read("RatioTestEnable = 0\n"), 0);
    EXPECT_EQ(bchctl_was_given("ElevationMask"), 0);
    EXPECT_EQ(bchctl_directory(BCHCTL_DIR_DATA), nullptr);
    EXPECT_EQ(merged(start).RatioTest, 0);
    EXPECT_EQ(merged(start).Iterations, 7);
}

TEST_F(ControlFile, BadLinesStopTheFileWithTheirMessage)
{
    struct Case {
        const char* line;
        int text;              // 22018, 22019 or 22020
        std::string detail;    // appended text, or empty
    };
    const std::string e22024 = bch_text(22024, 1, 32), e22041 = bch_text(22041, 3600),
                      e22042 = bch_text(22042, "/no/such/folder");
    const std::vector<Case> cases = {
        {"ElevationMask = 91", 22020, std::string(res_string(22026))},
        {"ElevationMask = x", 22020, ""},
        {"SetPhaseModel = L1L2", 22019, ""},
        {"SVsDisabled = 33", 22020, e22024},
        {"SVsDisabled = 3a", 22020, ""},
        {"SetTropoZenithModel = 1800", 22020, e22041},
        {"REMARK = 1", 22019, ""},
        {"SetupStartTime = 2100 3600", 22020, ""},
        {"ElevationMask 15", 22018, ""},
        {"ElevationMask =", 22018, ""},
        {"= 15", 22018, ""},
        {"SetupStartTime = -1, 0", 22020, std::string(res_string(22021))},
        {"SetupStartTime = 70000, 0", 22020, std::string(res_string(22021))},
        {"LoadStartTime = 10, 604800", 22020, std::string(res_string(22022))},
        {"FixedSolnCutoffPrecise = 70000", 22020, std::string(res_string(22047))},
        {"IntegerSearchTimeLimit = 5000000000", 22020, std::string(res_string(22045))},
        {"MaximumFixableCycleSlip = 60001", 22020, std::string(res_string(22028))},
        {"RatioCutoff = 0.5", 22020, std::string(res_string(22031))},
        {"ObsEnableL1Phase = 2", 22020, std::string(res_string(22025))},
        {"FinalSolution = Best", 22020, "The final solution is Code, Float or Fixed."},
        {"SetTestMode = WUMBI", 22020, ""},
        {"DataDirectory = /no/such/folder", 22020, e22042},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string expected;
        if (c.text == 22018)
            expected = bch_text(22018, 3);
        else if (c.text == 22019) {
            const std::string line = c.line;
            expected = bch_text(22019, line.substr(0, line.find(" =")).c_str(), 3);
        } else {
            const std::string line = c.line;
            expected = bch_text(22020, line.substr(0, line.find(" =")).c_str(), 3);
        }
        if (!c.detail.empty()) expected += ":\n  " + c.detail;
        ASSERT_EQ(read(std::string("MaximumIterations = 9\n\n") + c.line + "\nElevationMask = 5\n"), -1);
        EXPECT_EQ(std::string(cmd_error_text()), expected.substr(0, CMD_ERROR_TEXT_MAX));
        // The lines before stay staged and given; nothing after the failing line is read.
        EXPECT_EQ(bchctl_was_given("MaximumIterations"), 1);
        EXPECT_EQ(merged().Iterations, 9);
        EXPECT_EQ(bchctl_was_given("ElevationMask"), 0);
    }
    EXPECT_EQ(bch_text(22020, "ElevationMask", 3), "The ElevationMask keyword in line 3 of the control file is not valid");
    // Handlers called directly: an empty folder never becomes the root.
    cmd_error_clear();
    EXPECT_EQ(bchctl_handle("DataDirectory", ""), -1);
    EXPECT_EQ(bchctl_directory(BCHCTL_DIR_DATA), nullptr);
    EXPECT_EQ(bchctl_handle("ElevationMask", nullptr), -1);
    EXPECT_EQ(bchctl_read_file(dir.file("missing.ctl").c_str()), -1);
}

TEST_F(ControlFile, TheAccessCodeOpensTheTestKeywordsAndIsNeverEchoed)
{
    installAccessCode("QRSTU");
    const std::string log = startEcho();
    ASSERT_EQ(read("SetPhaseModel = WLL1\n"), -1);
    EXPECT_EQ(std::string(cmd_error_text()), bch_text(22019, "SetPhaseModel", 1));
    ASSERT_EQ(read("SetTestMode = qrstu\n"), -1);
    EXPECT_EQ(test_mode_enabled(), 0);
    ASSERT_EQ(read("SetTestMode = QRSTU\nsetphasemodel = wll1\nSetWLNLCutoff = 70000\n"), -1);
    EXPECT_EQ(test_mode_enabled(), 1);
    EXPECT_EQ(std::string(cmd_error_text()), bch_text(22020, "SetWLNLCutoff", 3) + ":\n  " + res_string(22044));
    EXPECT_EQ(merged().PhaseModel, 2);
    ASSERT_EQ(read("SetAntCalAzimuthFitOrder = 12\nSetTestWindowInterval = 300.7\n"), 0) << cmd_error_text();
    const auto_control_t b = merged();
    EXPECT_EQ(b.AzFitOrder, 12);
    EXPECT_EQ(b.MinOccupationTime, 300u);
    EXPECT_EQ(b.StaticNetwork, 0);  // the last keyword that stages it
    log_close();
    const std::string echo = suite_testing::readFile(log);
    EXPECT_EQ(echo.find("QRSTU"), std::string::npos);
    EXPECT_NE(echo.find("\tSetTestMode                         = *****\n"), std::string::npos);
    EXPECT_NE(echo.find("\tSetPhaseModel                       = WLL1\n"), std::string::npos);
}

TEST_F(ControlFile, MoreSpecificKeywordsOverruleTheGeneralOnes)
{
    struct Case {
        const char* text;
        int finalThreshold, ambThreshold, ambCorrection;
    };
    const std::vector<Case> cases = {
        {"OptimalPass = L1BelowCutoff\n", 5, 0, 0},
        {"OptimalPass = IonoFree\n", 0, 0, 0},
        {"L1FinalPassCutoff = 8.5\nOptimalPass = L1BelowCutoff\n", 8, 0, 0},
        {"SetFinalPassIonoCutoff = 9\nL1FinalPassCutoff = 4\nOptimalPass = IonoFree\n", 0, 0, 0},
        {"SetFinalPassIonoCorrection = None\nL1FinalPassCutoff = 4\nOptimalPass = L1BelowCutoff\n", 4, 0, 0},
        {"SetAmbPassIonoCorrection = BroadcastModel\nIonoEstimationEnable = 1\n", 0, 0, 2},
        {"IonoEstimationEnable = 1\nSetAmbPassIonoCutoff = 7\nIonoEstimationCutoff = 3\n", 0, 7, 1},
        {"IonoEstimationCutoff = 3\nSetAmbPassIonoCutoff = 7\n", 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(read(c.text), 0) << cmd_error_text();
        const auto_control_t b = merged();
        EXPECT_EQ(b.FinalIThreshold, c.finalThreshold);
        EXPECT_EQ(b.AmbIThreshold, c.ambThreshold);
        EXPECT_EQ(b.AmbICorrection, c.ambCorrection);
    }
    ASSERT_EQ(read("SetAmbPassIonoCorrection = ionofree\n"), 0);
    EXPECT_EQ(merged().AmbICorrectionFlags, 3);
    ASSERT_EQ(read("SetTropoZenithModel = 0\n"), 0);
    ASSERT_EQ(read("SetTropoZenithModel = 3600\nComputeEventPositions = 0\n"), 0);
    auto_control_t start{};
    start.KinematicProcessing = KP_EVENTS | KP_CONTINUOUS;
    const auto_control_t b = merged(start);
    EXPECT_EQ(b.EstimatedZDelayInterval, 3600u);
    EXPECT_EQ(b.KinematicProcessing, KP_CONTINUOUS);
}

TEST_F(ControlFile, GivenFlagsAndDirectorySlots)
{
    EXPECT_EQ(bchctl_set_given("ratiotestenable", 1), 0);
    EXPECT_EQ(bchctl_was_given("RatioTestEnable"), 1);
    EXPECT_EQ(bchctl_set_given("NoSuchKeyword", 1), -1);
    EXPECT_EQ(bchctl_was_given("NoSuchKeyword"), 0);
    EXPECT_STREQ(bchctl_keyword(0), "SetTestMode");
    EXPECT_STREQ(bchctl_keyword(BCHCTL_KEYWORDS - 1), "SetStaticNetwork");
    EXPECT_EQ(bchctl_keyword(BCHCTL_KEYWORDS), nullptr);
    const struct {
        const char *given, *stored;
    } cases[] = {{"/data", "/data/"}, {"/data/", "/data/"}, {"C:\\data\\", "C:\\data\\"}, {"", ""}};
    for (const auto& c : cases) {
        ASSERT_EQ(bchctl_set_directory(BCHCTL_DIR_COMMON, c.given), 0);
        EXPECT_STREQ(bchctl_directory(BCHCTL_DIR_COMMON), c.stored);
    }
    EXPECT_EQ(bchctl_set_directory(BCHCTL_DIRECTORIES, "/x"), -1);
    EXPECT_EQ(bchctl_directory(BCHCTL_DIRECTORIES), nullptr);
    bchctl_reset();
    EXPECT_EQ(bchctl_directory(BCHCTL_DIR_COMMON), nullptr);
    EXPECT_EQ(bchctl_was_given("RatioTestEnable"), 0);
    LoadWindow window{};
    bchctl_copy_load_window(&window);
    EXPECT_EQ(window.stop.week, 30000);
}

}  // namespace control_file_test
