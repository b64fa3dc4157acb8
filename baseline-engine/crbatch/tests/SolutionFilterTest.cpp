#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/bcheval.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/util/inifile.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace solution_filter_test {

// A stored solution with one statistics row (kind, combination, used, rms).
LoadedSolution Solution(std::uint8_t kind, std::uint8_t combination, std::int32_t used, float rms)
{
    LoadedSolution s{};
    s.summary.statisticsCount = 1;
    s.summary.statistics[0].code[0] = kind;
    s.summary.statistics[0].code[1] = combination;
    s.summary.statistics[0].observations = used;
    s.summary.statistics[0].rms = rms;
    s.summary.type = 8;
    s.summary.ratio = 5;
    s.summary.varianceFactor = 1;
    s.summary.precisionFigure = 0.1f;
    return s;
}

class SolutionFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        bcheval_reset_state();
        blpcntl_reset_state();
        profile_reset_state();
        settings = dir.file("pelmora.ini");
    }
    void TearDown() override
    {
        bcheval_reset_state();
        blpcntl_reset_state();
        profile_reset_state();
    }
    void Load(const std::string& text)
    {
        std::ofstream(settings) << "[SolutionFilters]\n" << text;
        profile_reset_state();
        ASSERT_EQ(bcheval_load(settings.c_str()), 0);
    }
    suite_testing::TempDir dir;
    std::string settings;
};

TEST_F(SolutionFilters, WithoutTablesEverySolutionPasses)
{
    const LoadedSolution bad = Solution(4, 1, 100, 99.0f);
    EXPECT_EQ(bcheval_accept(&bad), 1);
    EXPECT_EQ(bcheval_rejected(&bad), 0);
    EXPECT_EQ(bcheval_flagged(&bad), 0);
    EXPECT_EQ(bcheval_accept(nullptr), 0);
}

TEST_F(SolutionFilters, TheRmsOfTheMainRowAgainstFlagAndRejectThresholds)
{
    Load("RMS=-1,1,0.03,0.04\nEnableFlagged=1\n");
    const LoadedSolution s = Solution(4, 1, 100, 0.035f);
    EXPECT_EQ(bcheval_enable_flagged(), 1);
    EXPECT_EQ(bcheval_accept(&s), 1);
    EXPECT_EQ(bcheval_flagged(&s), 1);
    EXPECT_EQ(bcheval_rejected(&s), 0);
    EXPECT_EQ(bcheval_enable_flagged(), 1);  // restored
    bcheval_set_enable_flagged(0);
    EXPECT_EQ(bcheval_accept(&s), 0);
    // A wide-lane main row is judged by table 1, which has no second set here.
    const LoadedSolution wide = Solution(4, 4, 100, 0.5f);
    EXPECT_EQ(bcheval_accept(&wide), 1);
    // The filters off.
    bcheval_enable(0);
    EXPECT_EQ(bcheval_accept(&s), 1);
}

TEST_F(SolutionFilters, ThresholdsInBothSensesRatioOnlyForFixedAndNoEarlyExit)
{
    Load("RMS=-1,1,0.03,0.04,1,0.05,0.06\nRatio=1,1,3,2\nRefVar=-1,1,2,2\nRDOP=-1,0,0.01,0.01\nSolnType=1,1,8,8\n");
    EXPECT_EQ(bcheval_enable_flagged(), 0);  // no key: the Flag thresholds
    bcheval_set_enable_flagged(1);
    current_controls()->FinalSolnType = 8;
    LoadedSolution s = Solution(4, 2, 100, 0.04f);
    s.summary.ratio = 2;          // at the threshold, sense +1
    s.summary.varianceFactor = 2; // at the threshold, sense -1
    EXPECT_EQ(bcheval_accept(&s), 1);
    s.summary.ratio = 1.5f;
    EXPECT_EQ(bcheval_accept(&s), 0);
    // Ratio is not looked at for a Float run.
    current_controls()->FinalSolnType = 5;
    EXPECT_EQ(bcheval_accept(&s), 1);
    // RDOP has Enable 0: skipped although it would fail.
    s.summary.precisionFigure = 5;
    EXPECT_EQ(bcheval_accept(&s), 1);
    s.summary.type = 5;
    EXPECT_EQ(bcheval_accept(&s), 0);
    // Table 1 for an iono-free row takes the second set of RMS.
    LoadedSolution iono = Solution(4, 6, 100, 0.06f);
    EXPECT_EQ(bcheval_accept(&iono), 1);
    iono.summary.statistics[0].rms = 0.061f;
    EXPECT_EQ(bcheval_accept(&iono), 0);
    // The main row is the phase row with most observations; a code row only without a used phase row.
    LoadedSolution two = Solution(2, 1, 500, 9.0f);
    two.summary.statisticsCount = 2;
    two.summary.statistics[1] = Solution(4, 1, 10, 0.01f).summary.statistics[0];
    EXPECT_EQ(bcheval_accept(&two), 1);
    two.summary.statistics[1].observations = 0;
    EXPECT_EQ(bcheval_accept(&two), 0);
    // No main row: table 0 without its RMS filter.
    LoadedSolution none = Solution(4, 6, 0, 99.0f);
    EXPECT_EQ(bcheval_accept(&none), 1);
}

TEST_F(SolutionFilters, SettingsValuesParseFormatAndRoundTrip)
{
    BatchFilterEntry e[2] = {};
    int second = -1;
    struct Case {
        const char* text;
        int rc;
    } cases[] = {{"-1,1,0.03,0.04", 0}, {"-1,1,0.03,0.04,1,0.05,0.06", 0}, {"-1,1,0.03", -1},
                 {"-1,1,0.03,0.04,1", -1}, {"-1,1,0.03,0.04,1,0.05", -1}, {"x", -1}};
    for (const Case& c : cases) EXPECT_EQ(bcheval_parse(c.text, e, &second), c.rc) << c.text;
    ASSERT_EQ(bcheval_parse("-1,1,0.03,0.04", e, &second), 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(e[1].Enable, -1);
    EXPECT_EQ(e[1].Pass, 0);
    char text[160];
    bcheval_format(text, sizeof text, e, 0);
    EXPECT_STREQ(text, "-1,1,0.030000,0.040000");
    ASSERT_EQ(bcheval_parse("3,2,1,2,0,3,4", e, &second), 0);
    bcheval_format(text, sizeof text, e, second);
    EXPECT_STREQ(text, "1,2,1.000000,2.000000,0,3.000000,4.000000");

    // A five-field value makes the load fail.
    std::ofstream(settings) << "[SolutionFilters]\nRatio=1,1,3,2,1\n";
    profile_reset_state();
    EXPECT_EQ(bcheval_load(settings.c_str()), -1);

    // Only the filters that were set are written, with a second set when table 1 has one.
    Load("RMS=-1,1,0.03,0.04\nEnableFlagged=0\n");
    EXPECT_EQ(bcheval_enable_flagged(), 0);
    BatchFilterEntry rms{};
    ASSERT_EQ(bcheval_get_filter(BCHEVAL_RMS, 0, &rms), 0);
    EXPECT_EQ(rms.set, 0);
    EXPECT_EQ(bcheval_set_filter(BCHEVAL_RMS, 0, &rms), 0);
    BatchFilterEntry ratio0{0, 1, 1, 3, 2}, ratio1{0, 1, 1, 4, 3};
    EXPECT_EQ(bcheval_set_filter(BCHEVAL_RATIO, 0, &ratio0), 0);
    EXPECT_EQ(bcheval_set_filter(BCHEVAL_RATIO, 1, &ratio1), 0);
    EXPECT_EQ(bcheval_set_filter(5, 0, &ratio1), -1);
    EXPECT_EQ(bcheval_set_filter(0, 2, &ratio1), -1);
    bcheval_set_enable_flagged(1);
    const std::string saved = dir.file("saved.ini");
    ASSERT_EQ(bcheval_save(saved.c_str()), 0);
    const std::string read = suite_testing::CommandOutput(
        "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
        "c.read(sys.argv[1]); s=c['SolutionFilters']; print(sorted(s.keys())); print(s['RMS']); print(s['Ratio']); "
        "print(s['EnableFlagged'])\" " + saved);
    EXPECT_EQ(read, "['EnableFlagged', 'RMS', 'Ratio']\n-1,1,0.030000,0.040000\n1,1,3.000000,2.000000,1,4.000000,3.000000\n1\n");

    int kind = -1;
    std::int16_t en0 = 0, en1 = 0;
    double f0 = 0, f1 = 0, r0 = 0, r1 = 0;
    EXPECT_EQ(bcheval_next_filter(-1, &kind, &en0, &en1, &f0, &f1, &r0, &r1), 0);
    EXPECT_EQ(bcheval_next_filter(-2, &kind, &en0, &en1, &f0, &f1, &r0, &r1), 1);
    EXPECT_DOUBLE_EQ(f1, 4);
    EXPECT_EQ(bcheval_next_filter(4, &kind, &en0, &en1, &f0, &f1, &r0, &r1), 4);
    EXPECT_EQ(bcheval_next_filter(-2, &kind, &en0, &en1, &f0, &f1, &r0, &r1), -1);
}

TEST(RepresentativeRow, PhaseRowsFirstThenAnyUsedRow)
{
    const RepresentativeRow a[] = {{4, 0}, {1, 7}}, b[] = {{4, 3}, {1, 7}}, c[] = {{2, 0}, {4, 0}},
                            d[] = {{4, 5}, {4, 5}, {4, 6}};
    EXPECT_EQ(mcdbutil_representative_row(a, 2), 1);
    EXPECT_EQ(mcdbutil_representative_row(b, 2), 0);
    EXPECT_EQ(mcdbutil_representative_row(c, 2), -1);
    EXPECT_EQ(mcdbutil_representative_row(d, 3), 2);
    EXPECT_EQ(mcdbutil_representative_row(nullptr, 0), -1);
}

}  // namespace solution_filter_test
