// The control section of the detail report: the whole section against golden text for one run's
// controls, the kinematic kinds, the tests' values, observables without a line, the satellite
// list's line break and the bounded output.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crblsum/bldtl.h"
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/util/vsstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace controlsection_test {

class ControlSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        res_string_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        // With 0 set here, the expected start and stop texts can be formatted straight from the
        // GPS week and seconds.
        bldtl_set_local_time(0);
    }
    void TearDown() override { res_string_reset_state(); }

    static auto_control_t controls()
    {
        // Value-initialised, so each field not set below is 0. The expected "Off" for residual
        // output and observed meteorology rests on this.
        auto_control_t c{};
        c.StartTime = GpsTime{1316, {}, 518400.0};  // 2005-04-02 00:00:00 GPS
        // 3570 s after the start, which is 59 min 30 s.
        c.StopTime = GpsTime{1316, {}, 521970.0};
        c.ElevationMask = 15;
        c.Iterations = 3;
        c.MaxFixableCycleSlip = 600;
        c.AntPhaseCorrEnable = 1;
        // The first number says whether the observable is available and the second whether it is
        // enabled: {1, 0} below prints "Off", and {0, 1} prints nothing.
        c.L1Phase = {1, 1};
        c.L2FullPhase = {1, 0};
        c.L1CCode = {1, 1};
        c.L2XCode = {0, 1};  // not available: no line
        c.MinOccupationTime = 480;
        // A sum of bits: 1 is continuous, 2 events with marks, 4 events. So 3 prints the first
        // two, and the 6 used further down prints the last two.
        c.KinematicProcessing = 3;
        c.MinRefObservationTime = 60;
        c.MinStaticInitTime = 480;
        c.PDOPCutoff = 7;
        c.FixedBLRejectionRatio = 1.5f;
        c.MinOTFProcessTime = 900;
        // Test kind 1 prints the multiplier here, while kind 2 of the ratio test prints the
        // confidence level.
        c.ObsEditTest = 1;
        c.ObsEditMultiplier = 3.5f;
        c.RatioTest = 2;
        c.RatioConfidenceLevel = 95.0f;
        c.RefVarTest = 0;
        c.EstimatedZDelayInterval = 7200;
        // Bit 1 prints as "Threshold" and bit 2 as "Iono model", so 3 lists both and 2 only the
        // second.
        c.AmbICorrectionFlags = 3;
        c.FinalICorrectionFlags = 2;
        c.AmbIThreshold = 5;
        c.FinalIThreshold = 10;
        // Indexed by satellite number from 1; element 0 stays zero.
        for (int sv = 1; sv <= 32; ++sv) c.Satellites[sv] = {1, 1};
        // Present but disabled, which is what puts a satellite in the "Off:" list; together with
        // 31 it gives "07 31 ".
        c.Satellites[7] = {1, 0};
        c.Satellites[31] = {1, 0};
        c.Satellites[12] = {0, 0};  // not present: not listed
        return c;
    }
    static std::string text(int id) { return res_string(static_cast<std::uint16_t>(id)); }
    // Writes the section into an ample buffer and checks that the returned count is the text
    // length without its terminator.
    static std::string write(const auto_control_t& c)
    {
        char out[8192];
        const int n = bldtl_write_controls(out, sizeof out, &c);
        EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
        return out;
    }
};

TEST_F(ControlSectionTest, WholeSection)
{
    const std::string got = write(controls());
    // Dates in the user's order; names through the control value texts.
    char start[40], stop[40];
    // The date order is taken from the locale on both sides, so the comparison doesn't depend on
    // the machine's settings.
    format_time_text(start, 1316, 518400.0, locale_date_order() | 0x30);
    format_time_text(stop, 1316, 521970.0, locale_date_order() | 0x30);
    // Code 0 is looked up for these names because controls() leaves their fields at zero.
    const std::string ephemeris = mapssf_ephemeris_name(0), network = mapssf_static_net_name(0);
    const std::string tropo = mapssf_tropo_model_name(0), iono = mapssf_iono_correction_name(0);
    const std::string band = mapssf_final_frequency_name(0), type = mapssf_final_solution_name(0);
    // The order of the parts matters as much as their wording, since the whole string is compared.
    // Lines holding two values separate them with a tab, the ambiguity value first and the final
    // one second.
    const std::string want = std::string("\033/2;3.000,4.500\033/") +
        "\nProcessing controls\n\nTime span\n"
        "Start time\t" + start + "\nGPS time\t(1316 518400)\n"
        "Stop time\t" + stop + "\nGPS time\t(1316 521970)\n"
        "Elevation mask\t15 deg\nIterations\t3\nLargest fixable cycle slip\t600 cycles\n"
        "Ephemeris\t" + ephemeris + "\nResidual output\tOff\nAntenna phase correction\t" + text(418) + "\n"
        "\nObservables\nL1 phase\t" + text(418) + "\nL2 full-cycle phase\tOff\nL1 C/A code\t" + text(418) + "\n"
        "\nStatic processing\nNetwork\t" + network + "\nShortest occupation\t480 s\n"
        "\nKinematic processing\nKinematic kinds\tContinuous, Events with marks\n"
        "Shortest reference observation\t60 s\nShortest static initialisation\t480 s\nPDOP cutoff\t7\n"
        "Fixed baseline rejection ratio\t1.5\nShortest on-the-fly time\t900 s\nPosition output\t" + text(419) + "\n"
        "\nQuality control\nObservation editing\tmultiplier 3.5\nRatio test\tconfidence 95.00 %\n"
        "Reference variance test\tOff\n"
        "\nTroposphere\nModel\t" + tropo + "\nZenith delay interval\t7200 s\nObserved meteorology\tOff\n"
        "\nIonosphere\nCorrection (ambiguity, final)\t" + iono + "\t" + iono + "\n"
        "Options (ambiguity, final)\tThreshold, Iono model\tIono model\n"
        "Thresholds (ambiguity, final)\t5\t10\n"
        "\nFinal solution\nBand and type\t" + band + "\t" + type + "\n"
        "\nSatellites\nOff:\t07 31 \n";
    EXPECT_EQ(got, want);
}

TEST_F(ControlSectionTest, KindsTestsAndSatelliteLines)
{
    // Each row pairs a bit sum and the forced flag with the whole line expected. Zero gives text
    // 419 alone, and the forced kind is listed before the others.
    struct Kinds {
        int processing, forced;
        std::string line;
    } kinds[] = {{0, 0, "Kinematic kinds\t" + text(419) + "\n"},
                 {3, 0, "Kinematic kinds\tContinuous, Events with marks\n"},
                 {6, 0, "Kinematic kinds\tEvents with marks, Events\n"},
                 {1, 1, "Kinematic kinds\tForced kinematic, Continuous\n"}};
    for (const Kinds& k : kinds) {
        auto_control_t c = controls();
        c.KinematicProcessing = static_cast<std::uint8_t>(k.processing);
        c.ForceKinematicProcessing = static_cast<std::uint8_t>(k.forced);
        EXPECT_NE(write(c).find(k.line), std::string::npos) << k.processing;
    }
    auto_control_t c = controls();
    // Like the reference variance value below, 3 is a test kind without a description, so text 400
    // stands in its place.
    c.RatioTest = 3;
    c.RefVarTest = 1;  // only 0 and 2 have a value
    const std::string odd = write(c);
    EXPECT_NE(odd.find("Ratio test\t" + text(400) + "\n"), std::string::npos);
    EXPECT_NE(odd.find("Reference variance test\t" + text(400) + "\n"), std::string::npos);
    // Twenty satellites present and disabled: sixteen, a break with a tab, four.
    for (int sv = 1; sv <= 32; ++sv) c.Satellites[sv] = {static_cast<std::uint8_t>(sv <= 20), 0};
    // Each number takes two digits and a trailing space, also before a line break. The tab that
    // opens the second line puts it under the first number instead of under "Off:".
    EXPECT_NE(write(c).find("Off:\t01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 \n\t17 18 19 20 \n"),
              std::string::npos);
}

TEST_F(ControlSectionTest, TooSmallBufferAndNullArguments)
{
    const auto_control_t c = controls();
    // Larger than the capacity of 120 passed below, so that an overrun lands in bytes the test can
    // inspect.
    char out[200];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(bldtl_write_controls(out, 120, &c), -1);
    // Even on failure the text is terminated inside the capacity.
    EXPECT_LT(std::strlen(out), 120u);
    EXPECT_EQ(out[150], 'x');  // nothing past the capacity
    EXPECT_EQ(bldtl_write_controls(nullptr, 100, &c), -1);
    EXPECT_EQ(bldtl_write_controls(out, sizeof out, nullptr), -1);
}

}  // namespace controlsection_test
