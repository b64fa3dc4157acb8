// The settings summary of the log: the default block's summary with the texts shown by number
// (GPSHOWVSIDS) against a golden file, and the entries that change with the block (observables
// present, the kinematic kinds, the tests, the correction frequencies, the satellite lines) in the
// library's words.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace settings_summary_test {

class SettingsSummary : public ::testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("GPSHOWVSIDS");
        res_string_free();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        log_reset_state();
    }
    // The summary of the block as the log holds it.
    std::string Summary(const auto_control_t& block, bool ids)
    {
        if (ids) setenv("GPSHOWVSIDS", "yes", 1);
        res_string_free();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        log_reset_state();
        const std::string path = dir.file("ferrix.log");
        log_set_file_name(path.c_str());
        log_set_level(10);
        EXPECT_EQ(log_open(LOG_REPLACE), 0);
        ferrixcomm_log_settings(&block);
        log_close();
        unsetenv("GPSHOWVSIDS");
        return suite_testing::readFile(path);
    }
    suite_testing::TempDir dir;
};

TEST_F(SettingsSummary, DefaultBlockByTextNumber)
{
    // The built-in defaults: the host's default block follows the data of the last run.
    auto_control_t block;
    init_default_controls(&block);
    block.StartTime = GpsTime{1316, {}, 518400.0};
    block.StopTime = GpsTime{1316, {}, 522000.0};
    // The dates follow the user's date order: the C locale's month, day, year here; a day-first
    // locale puts the day first.
    const char* previous = std::getenv("LC_ALL");
    const std::string kept = previous ? previous : "";
    setenv("LC_ALL", "C", 1);
    const std::string got = Summary(block, true);
    if (previous) setenv("LC_ALL", kept.c_str(), 1); else unsetenv("LC_ALL");
    const std::string golden = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/interface/tests/data/settings-summary.txt";
    if (std::getenv("SUITE_WRITE_GOLDEN")) std::ofstream(golden) << got;
    EXPECT_EQ(got, suite_testing::readFile(golden));
}

TEST_F(SettingsSummary, EntriesThatFollowTheBlock)
{
    // The built-in defaults: the host's default block follows the data of the last run.
    auto_control_t block;
    init_default_controls(&block);
    block.L2XCode = ObsPair{1, 0};
    block.L1CCode = ObsPair{0, 1};
    block.ForceKinematicProcessing = 1;
    block.KinematicProcessing = KP_CONTINUOUS | KP_EVENTS;
    block.ObsEditTest = 1;
    block.ObsEditMultiplier = 3.5f;
    block.RatioTest = 2;
    block.RatioConfidenceLevel = 0.99f;
    block.RefVarTest = 1;  // no threshold form for this test
    block.AmbICorrectionFlags = 0x03;
    block.FinalICorrectionFlags = 0;
    for (int sv = 1; sv <= 32; ++sv) block.Satellites[sv] = SvPair{1, static_cast<std::uint8_t>(sv != 5)};
    const std::string got = Summary(block, false);
    auto line = [&got](const std::string& label) {
        const auto at = got.find(label);
        if (at == std::string::npos) return std::string("(missing " + label + ")");
        return got.substr(at, got.find('\n', at) - at);
    };
    EXPECT_EQ(line("L2 X-code"), "L2 X-code                      : Off");
    EXPECT_EQ(got.find("L1 C/A code"), std::string::npos);  // not present
    EXPECT_EQ(line("Kinematic kinds"), "Kinematic kinds                : Forced, Continuous, Events");
    EXPECT_EQ(line("Observation edit test"), "Observation edit test          : 3.5");
    EXPECT_EQ(line("Ratio test"), "Ratio test                     : 99.0 % confidence");
    EXPECT_EQ(line("Reference variance test"), "Reference variance test        : Unknown");
    EXPECT_NE(got.find("Correction frequencies         : L1, L2\n"), std::string::npos);
    EXPECT_NE(got.find("Correction frequencies         : \n"), std::string::npos);
    // Sixteen numbers a line; satellite 5 is present but not used.
    std::string present;
    for (int sv = 1; sv <= 16; ++sv) present += (sv < 10 ? "0" : "") + std::to_string(sv) + " ";
    EXPECT_EQ(line("Satellites present"), "Satellites present             : " + present);
    EXPECT_NE(got.find("Satellites used                : 01 02 03 04 06 07"), std::string::npos);
    std::istringstream lines(got);
    int continued = 0;
    for (std::string l; std::getline(lines, l);)
        if (l.rfind(std::string(33, ' ') + "17 18", 0) == 0 || l.rfind(std::string(33, ' ') + "18 19", 0) == 0)
            ++continued;
    EXPECT_EQ(continued, 2);
}

TEST_F(SettingsSummary, ValueTextsOfTheListedCodesAndUnknownForTheRest)
{
    auto_control_t block;
    init_default_controls(&block);
    block.Ephemeris = 2;
    block.StaticNetwork = 4;
    block.CKPositionOutput = 0;
    block.TropoModel = 7;  // a model the listing has no text for
    block.AmbICorrection = 0;
    block.FinalICorrection = 2;
    block.FinalSolnBand = 5;
    block.FinalSolnType = 3;
    const std::string got = Summary(block, false);
    auto line = [&got](const std::string& label) {
        const auto at = got.find(label);
        if (at == std::string::npos) return std::string("(missing " + label + ")");
        return got.substr(at, got.find('\n', at) - at);
    };
    EXPECT_EQ(line("Ephemeris"), "Ephemeris                      : Precise (rapid)");
    EXPECT_EQ(line("Static network"), "Static network                 : User defined");
    EXPECT_EQ(line("Position output"), "Position output                : None");
    EXPECT_EQ(line("Troposphere model"), "Troposphere model              : Unknown");
    EXPECT_EQ(line("Ambiguity pass correction"), "Ambiguity pass correction      : None");
    EXPECT_EQ(line("Final pass correction"), "Final pass correction          : Broadcast model");
    EXPECT_EQ(line("Solution "), "Solution                       : Narrow lane Partly fixed");
}

}  // namespace settings_summary_test
