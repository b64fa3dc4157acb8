// The position kind a station gets through a solution, over every kind group and solution type.
#include "baseline-engine/interface/ferrixcomm.h"

#include <gtest/gtest.h>

TEST(DerivedPositionKind, KindByGroupAndSolutionType)
{
    struct Case {
        std::int16_t kind;
        std::int16_t expected[9];  // solution types 0 to 8
    };
    const Case cases[] = {
        {90, {90, 88, 90, 90, 90, 90, 90, 90, 90}},
        {128, {128, 88, 128, 128, 128, 128, 128, 128, 128}},
        {160, {0, 88, 124, 160, 160, 160, 160, 0, 160}},
        {166, {0, 88, 124, 160, 160, 160, 160, 0, 160}},
        {172, {0, 88, 124, 170, 170, 170, 170, 0, 170}},
        {184, {0, 88, 124, 170, 170, 170, 180, 0, 180}},
        {204, {0, 88, 126, 172, 172, 172, 182, 0, 182}},
        {246, {0, 88, 128, 174, 174, 174, 184, 0, 184}},
        {100, {88, 88, 88, 88, 88, 88, 88, 88, 88}},
        {0, {88, 88, 88, 88, 88, 88, 88, 88, 88}},
    };
    for (const Case& c : cases)
        for (std::int16_t type = 0; type <= 8; ++type)
            EXPECT_EQ(ferrixcomm_derived_position_kind(c.kind, type), c.expected[type]) << c.kind << " type " << type;
    EXPECT_EQ(ferrixcomm_derived_position_kind(184, 9), 0);
    EXPECT_EQ(obs_code_for_station(184, 8), 180);
}
