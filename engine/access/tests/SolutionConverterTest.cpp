/*
 * Checks, from tables of cases, how a solution's type and frequency map to a quality number and to
 * a text. Both are cast from plain integers, so numbers such as -1 and 9 can be tried too.
 */
#include "engine/access/tSolutionConverter.h"
#include "AccessTestProject.h"

#include <gtest/gtest.h>

namespace {

TEST(SolutionConverter, QualityFollowsTheTypeAlone)
{
    // Type 4 gives 2 under frequency 0 as under 6; types 1 to 3 give 3; 0, 7 and -1 give 4.
    struct Case {
        int type, frequency, quality;
    } cases[] = {{4, 0, 2}, {4, 6, 2}, {3, 0, 3}, {1, 1, 3}, {2, 4, 3}, {0, 1, 4}, {7, 1, 4}, {-1, 1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(tSolutionConverter::ZorQuality(static_cast<tSolutionType>(c.type),
                                                 static_cast<tSolutionFrequency>(c.frequency)),
                  c.quality)
            << c.type << "/" << c.frequency;
}

TEST(SolutionConverter, DescriptionsJoinFrequencyAndTypeWithOneBlank)
{
    // The blank stays when a part has no text, so 9/9 gives the blank alone.
    struct Case {
        int type, frequency;
        const char* text;
    } cases[] = {{0, 0, " "}, {4, 0, " Fixed"}, {0, 1, "L1 "}, {3, 6, "Iono-free Float"}, {9, 9, " "}};
    for (const Case& c : cases)
        EXPECT_EQ(tSolutionConverter::Description(static_cast<tSolutionType>(c.type),
                                                  static_cast<tSolutionFrequency>(c.frequency)),
                  tString(c.text))
            << c.type << "/" << c.frequency;
}

}   // namespace
