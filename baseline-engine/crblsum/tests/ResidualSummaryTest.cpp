// The residual summary of result files written by the record writers: head ordinals, the stage
// list, the extent and satellite mask by stage pair, and one satellite's statistics against numpy.
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace residualsummary_test {

// Builds a file with three solution heads, the first two followed by residuals, and checks what
// the ressum functions make of it. The fixture writes the file anew for each test through
// writeStatic and put; the tests then ask for a solution by its ordinal among the heads, counted
// from 1. Most expected values follow from RESIDUALS, whose stage numbers index the two stage
// records that writeStatic puts before them. The record writers share the image buffer.
unsigned char image[SSF_MAX_DATA];

// Stamps the current version over the first 16 bits of the record, so R must begin with a 16-bit
// version; the 0 that callers put there is a placeholder. The record is taken by value and the
// caller's copy stays as it was. A failed ASSERT leaves put alone, not its caller.
template <typename R>
void put(std::FILE* f, std::int16_t type, R record)
{
    *reinterpret_cast<std::int16_t*>(&record) = ssftrans_current_version(type);
    ASSERT_EQ(pfssf_write(f, image, sizeof image, type, &record, sizeof record), 0) << type;
}

// The epoch counts intervals from the summary's start time, and the stage is a zero-based index
// into the stage records: 0 is kind 4, combination 1, and 1 is kind 4, combination 6, the
// iono-free one.
struct Res {
    std::uint16_t epoch;
    float value;
    std::uint8_t satellite;
    std::uint8_t stage;
};

void writeStatic(std::FILE* f, std::int16_t stageCount, const std::vector<Res>& residuals)
{
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 2000, 3600.0, 2000, 7200.0, 1, 4, 5, 0, 2, 3, &head);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head), 0);
    SsfSolutionSummary sum{};
    sum.startWeek = 2000;
    // This is 60 s before the week's end at 604800 s, so with 15 s intervals epoch 4 falls on the
    // start of the next week.
    sum.startSeconds = 604740;
    sum.interval = 15.0f;
    sum.obsEditMultiplier = 3.5f;
    sum.stageCount = stageCount;
    put(f, SSF_SOLUTION_SUMMARY, sum);
    // Two stage records are written whatever stageCount announces, which lets a test make the two
    // disagree.
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 1, 4, 400, 150, 0.003f});
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 6, 4, 400, 150, 0.004f});
    for (const Res& r : residuals) put(f, SSF_RESIDUAL, SsfResidual{0, r.epoch, r.value, {1, 2, 3}, r.satellite, r.stage});
}

// The last residual names stage 5, outside the two-stage list: it counts when no pair is asked for
// and drops out as soon as one is.
const std::vector<Res> RESIDUALS = {{0, 0.012f, 3, 0},  {0, -0.020f, 17, 0}, {1, 0.004f, 3, 0}, {2, -0.007f, 3, 1},
                                    {3, 0.031f, 3, 0},  {4, 0.090f, 5, 1},   {5, -0.002f, 3, 0}, {6, 0.015f, 17, 0},
                                    {7, 0.500f, 9, 5}};

class ResidualSummaryTest : public ::testing::Test {
protected:
    // Heads: static with residuals, a point solution, static without residuals.
    void SetUp() override
    {
        path = dir.file("res.ssf");
        std::FILE* f = std::fopen(path.c_str(), "w+b");
        ASSERT_NE(f, nullptr);
        writeStatic(f, 2, RESIDUALS);
        SsfPointSolution point{};
        ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &point, sizeof point), 0);
        // A value of 9.0 for satellite 3 would show up as the maximum if a walk over the first
        // solution ran on into this one.
        put(f, SSF_RESIDUAL, SsfResidual{0, 0, 9.0f, {0, 0, 0}, 3, 0});
        writeStatic(f, 2, {});
        std::fclose(f);
    }
    suite_testing::TempDir dir;
    std::string path;
};

TEST_F(ResidualSummaryTest, OrdinalsSeekingAndPresence)
{
    // The ordinal among heads of one kind is turned into the ordinal among all heads: the second
    // static solution is the third head.
    struct Case {
        int n, staticFlag, ordinal;
    } cases[] = {{1, 1, 1}, {2, 1, 3}, {1, 0, 2}, {2, 0, -1}, {0, 1, -1}};
    for (const Case& c : cases) EXPECT_EQ(ressum_solution_ordinal(path.c_str(), c.n, c.staticFlag), c.ordinal);
    EXPECT_EQ(ressum_solution_ordinal(dir.file("none.ssf").c_str(), 1, 1), -1);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(ressum_seek_solution(f, 2, 0), SSF_POINT_SOLUTION);
    // With a type given, only heads of that type count. The call before left the file at the
    // second head, so finding the second static solution shows that the count starts at the
    // beginning of the file.
    EXPECT_EQ(ressum_seek_solution(f, 2, SSF_SOLUTION), SSF_SOLUTION);
    EXPECT_EQ(ressum_seek_solution(f, 4, 0), -1);
    EXPECT_EQ(ressum_seek_solution(f, 1, 213), -1);
    std::fclose(f);
    EXPECT_EQ(ressum_has_residuals(path.c_str(), 1), 1);
    EXPECT_EQ(ressum_has_residuals(path.c_str(), 2), 1);
    EXPECT_EQ(ressum_has_residuals(path.c_str(), 3), 0);
    EXPECT_EQ(ressum_has_residuals(path.c_str(), 0), 0);
}

TEST_F(ResidualSummaryTest, ExtentAndMaskByStagePair)
{
    float low = 1, high = 1;
    std::uint32_t mask = 1;
    struct Case {
        bool any;
        StagePair pair;
        float low, high;
        std::uint32_t mask;
    } cases[] = {
        {true, {0, 0}, -0.020f, 0.500f, (1u << 2) | (1u << 4) | (1u << 8) | (1u << 16)},
        {false, {4, 1}, -0.020f, 0.090f, (1u << 2) | (1u << 4) | (1u << 16)},
        // Iono-free residuals belong to every combination of their kind.
        {false, {4, 2}, -0.007f, 0.090f, (1u << 2) | (1u << 4)},
        {false, {2, 1}, FLT_MAX, -FLT_MAX, 0},
    };
    // Satellite n sets bit n - 1. The pair (4, 1) takes stage 0 and the iono-free stage 1, giving
    // -0.020 from satellite 17 and 0.090 from satellite 5. The pair (2, 1) matches nothing, yet
    // the call returns 0 and leaves an inverted range, so a caller must look at the mask or at low
    // > high.
    for (const Case& c : cases) {
        ASSERT_EQ(ressum_extent(path.c_str(), 1, c.any ? nullptr : &c.pair, &low, &high, &mask), 0);
        EXPECT_FLOAT_EQ(low, c.low);
        EXPECT_FLOAT_EQ(high, c.high);
        EXPECT_EQ(mask, c.mask);
    }
    // Satellites 3 and 17 only, of the first stage.
    ASSERT_EQ(ressum_extent(path.c_str(), 1, &cases[1].pair, &low, &high, &mask), 0);
    // With satellite 5 masked out, 65540 is 65536 + 4, bits 16 and 2.
    EXPECT_EQ(mask & ~(1u << 4), 65540u);
    // A solution without any residuals fails and zeroes the outputs, unlike a pair that matches
    // none.
    EXPECT_EQ(ressum_extent(path.c_str(), 3, nullptr, &low, &high, &mask), -1);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(mask, 0u);
}

TEST_F(ResidualSummaryTest, StageListAndItsCapacity)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    StagePair pairs[6];
    ASSERT_EQ(ressum_seek_solution(f, 1, 0), SSF_SOLUTION);
    std::int16_t type = 0, length = 0;
    // The seek stops in front of the head, so the head record has to be read past before the stage
    // list.
    ASSERT_EQ(ssf_read_record(f, image, sizeof image, &type, &length), 0);
    ASSERT_EQ(ressum_read_stage_list(f, pairs, 6), 2);
    EXPECT_EQ(pairs[1].kind, 4);
    EXPECT_EQ(pairs[1].combination, 6);
    ASSERT_EQ(ressum_seek_solution(f, 1, 0), SSF_SOLUTION);
    ASSERT_EQ(ssf_read_record(f, image, sizeof image, &type, &length), 0);
    EXPECT_EQ(ressum_read_stage_list(f, pairs, 1), -1);  // two announced
    std::fclose(f);

    const std::string many = dir.file("many.ssf");
    f = std::fopen(many.c_str(), "w+b");
    // Seven stages are announced and two written; the extent fails even though no pair is given.
    writeStatic(f, 7, RESIDUALS);
    std::fclose(f);
    float low, high;
    std::uint32_t mask;
    EXPECT_EQ(ressum_extent(many.c_str(), 1, nullptr, &low, &high, &mask), -1);
}

TEST_F(ResidualSummaryTest, SatelliteStatisticsAgainstNumpy)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const StagePair pair{4, 1};
    ResidualSvStatistics s{};
    ASSERT_EQ(ressum_sv_statistics(f, 1, 3, &pair, &s), 0);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.ionoFreeTaken, 1);  // the iono-free residual of epoch 2
    std::ostringstream values;
    values.precision(9);
    // Both stages pass because the iono-free one belongs to the pair (4, 1). That leaves 0.012,
    // 0.004, -0.007, 0.031 and -0.002, with a mean of about 0.0076.
    for (const Res& r : RESIDUALS)
        if (r.satellite == 3 && r.stage <= 1) values << static_cast<double>(r.value) << ",";
    FILE* p = popen(("/usr/bin/python3 -c \"import numpy as n; a=n.array([" + values.str() +
                     "]); print('%.17g %.17g' % (a.mean(), a.std(ddof=1)))\"")
                        .c_str(),
                    "r");
    ASSERT_NE(p, nullptr);
    double mean = 0, sd = 0;
    ASSERT_EQ(std::fscanf(p, "%lf %lf", &mean, &sd), 2);
    pclose(p);
    EXPECT_NEAR(s.mean, mean, 1e-12);
    EXPECT_NEAR(s.deviation, sd, 1e-10);  // one pass over the sums
    EXPECT_NEAR(s.minimum, -0.007, 1e-7);
    EXPECT_NEAR(s.maximum, 0.031, 1e-7);
    // Epochs 0 to 5 from 604740 s at 15 s: the latest passes the week's end.
    EXPECT_EQ(s.earliest.week, 2000);
    EXPECT_DOUBLE_EQ(s.earliest.seconds, 604740.0);
    // 604740 + 5 * 15 = 604815 s, which is 15 s into week 2001.
    EXPECT_EQ(s.latest.week, 2001);
    EXPECT_DOUBLE_EQ(s.latest.seconds, 15.0);
    EXPECT_DOUBLE_EQ(s.figure, 3.5);
    EXPECT_GT(s.first, 0);

    const StagePair other{4, 2};
    ASSERT_EQ(ressum_sv_statistics(f, 1, 3, &other, &s), 0);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.ionoFreeTaken, 1);
    EXPECT_NEAR(s.mean, -0.007, 1e-7);
    // One value leaves n - 1 = 0 as the divisor, so the deviation is expected as a plain 0.
    EXPECT_EQ(s.deviation, 0.0);
    // The next solution's head stops the walk: no residuals of the point solution are taken.
    ASSERT_EQ(ressum_sv_statistics(f, 3, 3, &pair, &s), -1);
    std::fclose(f);
}

}  // namespace residualsummary_test
