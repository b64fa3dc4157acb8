/*
 * Checks the lookups that turn solution codes into text, the texts for stages and angles, and the
 * splitting and rounding of degrees, minutes and seconds. The tests that need string resources
 * share a fixture, which puts the process-wide resource state into one of two modes: resource
 * numbers in angle brackets, or the real strings. A test has to pick its mode before its first
 * lookup, and the teardown undoes it so that nothing carries over to the next test.
 */
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/util/vsstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace mapssf_test {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

class Texts : public ::testing::Test {
protected:
    void TearDown() override
    {
        res_string_reset_state();
        unsetenv("GPSHOWVSIDS");
    }
    // With GPSHOWVSIDS set, a lookup gives its resource number, such as "<26004>", so a test can
    // pin the chosen resource without depending on its wording.
    void Numbers()
    {
        res_string_reset_state();
        setenv("GPSHOWVSIDS", "yes", 1);
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    }
    void Words()
    {
        res_string_reset_state();
        unsetenv("GPSHOWVSIDS");
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    }
};

// Just the low byte of a code counts: 0x105 reads as 5 and 257 (0x101) as 1. A code without a text
// of its own gives "<400>", also inside a gap, as 5 does between the tropo models 4 and 7.
TEST_F(Texts, ControlValuesByTheirLowByte)
{
    Numbers();
    const struct {
        const char* (*name)(int);
        int code;
        const char* expected;
    } cases[] = {
        {mapssf_static_net_name, 0, "<26004>"},      {mapssf_static_net_name, 4, "<26008>"},
        {mapssf_static_net_name, 5, "<400>"},        {mapssf_static_net_name, 0x105, "<400>"},
        {mapssf_ephemeris_name, 2, "<26003>"},       {mapssf_ephemeris_name, 257, "<26002>"},
        {mapssf_ck_pos_output_name, 0, "<419>"},     {mapssf_ck_pos_output_name, 1, "<418>"},
        {mapssf_ck_pos_output_name, 3, "<26010>"},   {mapssf_tropo_model_name, 3, "<26014>"},
        {mapssf_tropo_model_name, 4, "<26013>"},     {mapssf_tropo_model_name, 5, "<400>"},
        {mapssf_tropo_model_name, 7, "<26015>"},     {mapssf_tropo_model_name, 0x107, "<26015>"},
        {mapssf_iono_correction_name, 2, "<26018>"}, {mapssf_iono_correction_name, 3, "<400>"},
        {mapssf_final_solution_name, 5, "<26020>"},  {mapssf_final_solution_name, 1, "<400>"},
        {mapssf_final_frequency_name, 4, "<26024>"}, {mapssf_final_frequency_name, 3, "<400>"},
        {mapssf_phase_model_name, 3, "<26028>"},     {mapssf_phase_model_name, 0, "<400>"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.name(c.code), c.expected) << c.code << " " << c.expected;
}

// Each byte picks one text. For 0x0604 the low byte 4 gives 23014 + 4 = 23018 or 23024 + 4 =
// 23028, and the high byte 6 gives 23018 + 6 = 23024 or 23028 + 6 = 23034. 0x0201 collapses to a
// single text in both orders, and 0x0909 falls back to 23014 for both halves.
TEST_F(Texts, StagesByObservableOrByFrequency)
{
    Numbers();
    const struct {
        std::uint16_t stage;
        const char* observableFirst;
        const char* frequencyFirst;
    } cases[] = {
        {0x0101, "<23015><23019>", "<23029> <23025>"}, {0x0201, "<23017>", "<23027>"},
        {0x0701, "<23014>", "<23014> <23025>"},        {0x0302, "<23016><23021>", "<23031> <23026>"},
        {0x0604, "<23018><23024>", "<23034> <23028>"}, {0x0909, "<23014><23014>", "<23014> <23014>"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(stage_text(c.stage), c.observableFirst) << std::hex << c.stage;
        EXPECT_STREQ(stage_text_by_frequency(c.stage), c.frequencyFirst) << std::hex << c.stage;
    }
}

TEST_F(Texts, AnglesInDegreesMinutesAndSeconds)
{
    Words();
    char buffer[64];
    // Rounding has to carry: 59.996 seconds at two decimals becomes 60.00 and moves into the
    // minutes, and from 12 59 into the degrees as well. 3.2 rad is 183.35 degrees, which as a
    // signed longitude is 176.65 west. With the signed flag off, minus 10 minutes wraps to 359 50.
    const struct {
        double angle;
        int signedFlag, kind, decimals, symbols;
        const char* expected;
    } cases[] = {
        {-0.5 * kDegree, 1, ANGLE_LATITUDE, 2, 0, "0 30 00.00 S"},
        {(52.0 + 30.0 / 60.0 + 59.996 / 3600.0) * kDegree, 1, ANGLE_LATITUDE, 2, 0, "52 31 00.00 N"},
        {(12.0 + 59.0 / 60.0 + 59.996 / 3600.0) * kDegree, 1, ANGLE_LONGITUDE, 2, 0, "13 00 00.00 E"},
        {3.2, 1, ANGLE_LONGITUDE, 1, 0, "176 39 12.6 W"},
        {-(10.0 / 60.0) * kDegree, 1, 0, 1, 0, "-0 10 00.0"},
        {-(10.0 / 60.0) * kDegree, 0, 0, 1, 0, " 359 50 00.0"},
        {(45.0 + 6.0 / 60.0 + 7.25 / 3600.0) * kDegree, 1, 0, 2, 1, " 45° 06′ 07.25″"},
        {-0.5 * kDegree, 1, ANGLE_LATITUDE, 0, 1, "0° 30′ 00″ S"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(angle_text(c.angle, buffer, c.signedFlag, c.kind, c.decimals, c.symbols), c.expected)
            << c.angle << " kind " << c.kind;
    }
    EXPECT_EQ(angle_text(1.0, nullptr, 1, 0, 2, 0), nullptr);
}

TEST(Dms, SignOnTheFirstNonZeroComponentAndRoundingCarries)
{
    // A zero component cannot show a minus, so the sign sits on the first one that is not zero;
    // dms_sign moves it into the character and leaves magnitudes.
    const struct {
        DmsTriple in;
        char sign;
        DmsTriple out;
    } signs[] = {
        {{-5, 10, 1.5}, '-', {5, 10, 1.5}},
        {{0, -10, 1.5}, '-', {0, 10, 1.5}},
        {{0, 0, -1.5}, '-', {0, 0, 1.5}},
        {{5, 10, 1.5}, ' ', {5, 10, 1.5}},
    };
    for (const auto& c : signs) {
        DmsTriple t = c.in;
        // Starts as a character no case expects, so a call that leaves the sign unwritten fails.
        char sign = 'x';
        dms_sign(&t, &sign);
        EXPECT_EQ(sign, c.sign);
        EXPECT_EQ(t.degrees, c.out.degrees);
        EXPECT_EQ(t.minutes, c.out.minutes);
        EXPECT_EQ(t.seconds, c.out.seconds);
    }
    DmsTriple t{10, 59, 59.996};
    dms_round(&t, 2);
    EXPECT_EQ(t.degrees, 11);
    EXPECT_EQ(t.minutes, 0);
    EXPECT_EQ(t.seconds, 0.0);
    // 59.994 rounds down to 59.99, just short of a carry, so the minutes stay at 20.
    t = {10, 20, 59.994};
    dms_round(&t, 2);
    EXPECT_EQ(t.minutes, 20);
    EXPECT_DOUBLE_EQ(t.seconds, 59.99);

    EXPECT_EQ(detail_file_line(), 1);
    detail_set_file_line(0);
    EXPECT_EQ(detail_file_line(), 0);
    // The setting outlives the test, so the 1 it started with is put back.
    detail_set_file_line(1);
}

} // namespace mapssf_test
