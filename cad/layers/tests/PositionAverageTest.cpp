// Position averages: every sample, or only the samples of the best solution class seen so far.
#include "cad/layers/tPositionAverage.h"

#include <gtest/gtest.h>

namespace cad_position_test {

constexpr double kNull = 1e308;

tPositionTriple P(double a, double b, double c)
{
    tPositionTriple t;
    t.v[0] = a;
    t.v[1] = b;
    t.v[2] = c;
    return t;
}

TEST(PositionAverage, SolutionClasses)
{
    struct Case {
        int flags, expected;
    };
    const Case cases[] = {
        {0, 2}, {8, 1}, {8 | 32 | 64 | 256, 1}, {2 | 32, 3}, {2, 4}, {2 | 64 | 32, 5}, {2 | 64, 6},
        {2 | 256 | 32, 7}, {2 | 512 | 64 | 32, 7}, {2 | 256, 8}, {2 | 512 | 64, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tClassedPositionAverage::SolutionClass(c.flags), c.expected) << c.flags;
}

TEST(PositionAverage, TheClassedAverageKeepsTheBestClassOnly)
{
    tPositionAverage plain;
    tClassedPositionAverage classed(1);
    EXPECT_EQ(plain.Mean().v[0], kNull);
    EXPECT_EQ(classed.Mean().v[2], kNull);
    // Classes 4, 4, 8, 4: only the class 8 sample stays in the classed average.
    const int flags[] = {2, 2, 2 | 256, 2};
    const double times[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        const tPositionTriple sample = P(1.0 + i, 2.0 + i, 3.0 + i);
        plain.Add(sample);
        EXPECT_EQ(classed.AddClassed(sample, static_cast<std::uint16_t>(flags[i]), times[i], 1), i == 3 ? 0 : 1) << i;
    }
    EXPECT_EQ(plain.Count(), 4);
    EXPECT_DOUBLE_EQ(plain.Mean().v[0], 2.5);
    EXPECT_EQ(classed.Count(), 1);
    EXPECT_EQ(classed.BestClass(), 8);
    // The all-weighted flag is still set: the plain means all the same, not sums over a weight of 0.
    EXPECT_EQ(classed.AllWeighted(), 1);
    EXPECT_EQ(classed.Mean().v[0], 3.0);
    EXPECT_EQ(classed.Mean().v[2], 5.0);
    EXPECT_EQ(classed.Earliest(), 30.0);
    EXPECT_EQ(classed.Latest(), 30.0);

    // A sample of the best class is averaged with it; one without its weight flag clears the flag.
    EXPECT_EQ(classed.AddClassed(P(5, 6, 7), 2 | 512, 25, 0), 1);
    EXPECT_EQ(classed.Mean().v[0], 4.0);
    EXPECT_EQ(classed.AllWeighted(), 0);
    EXPECT_EQ(classed.Earliest(), 25.0);
    EXPECT_EQ(classed.Latest(), 30.0);
    EXPECT_EQ(classed.Flags(), 2 | 256 | 512);

    // After a reset the first sample of any class is taken.
    classed.Reset();
    EXPECT_EQ(classed.AllWeighted(), 1);
    EXPECT_EQ(classed.Mean().v[1], kNull);
    EXPECT_EQ(classed.Earliest(), kNull);
    EXPECT_EQ(classed.AddClassed(P(9, 9, 9), 8, 1, 1), 1);
    EXPECT_EQ(classed.BestClass(), 1);
    plain.Reset();
    EXPECT_EQ(plain.Mean().v[0], kNull);
}

} // namespace cad_position_test
