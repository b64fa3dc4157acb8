// Position arithmetic on an IP chain, on sound and on hand-broken chains.
#include "road/editor/IPChainWalk.h"
#include "road/roaddata/RoadGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class IPChainWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateRoadModelTables());
        // Records 7, 3, 9, 4, 12 in chain order.
        const int order[] = {7, 3, 9, 4, 12};
        for (int i = 0; i < 5; ++i) Link(order[i], i + 1 < 5 ? order[i + 1] : 0, i > 0 ? order[i - 1] : 0);
        chain = TAlignmentEntry{7, 0, 3, 12, 7, 5};
    }
    void TearDown() override { FreeRoadModelTables(); }
    static void Link(int n, int next, int previous)
    {
        std::uint8_t rec[298] = {};
        const std::int16_t a = static_cast<std::int16_t>(next), b = static_cast<std::int16_t>(previous);
        std::memcpy(rec, &a, 2);
        std::memcpy(rec + 2, &b, 2);
        TableRecordPut(RoadModel().alignmentTable, n, rec);
    }
    TAlignmentEntry chain{};
};

TEST_F(IPChainWalkTest, PositionsOfASoundChain)
{
    const int order[] = {7, 3, 9, 4, 12};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(IPRecordAtPosition(chain, i), order[i]) << i;
        EXPECT_EQ(PositionOfIPRecord(chain, order[i]), i) << i;
    }
    EXPECT_EQ(IPRecordAtPosition(chain, 5), 0);
    EXPECT_EQ(IPRecordAtPosition(chain, -1), 0);
    EXPECT_EQ(PositionOfIPRecord(chain, 8), -1);
}

TEST_F(IPChainWalkTest, BrokenChainsAnswerNotFound)
{
    // A next link outside the table, a loop and a previous link outside the table.
    Link(9, 2000, 3);
    EXPECT_EQ(PositionOfIPRecord(chain, 12), -1);
    EXPECT_EQ(IPRecordAtPosition(chain, 1), 3);
    Link(9, 7, 3);  // back to the start: the walk stops after count steps
    EXPECT_EQ(PositionOfIPRecord(chain, 12), -1);
    Link(4, 12, -3);
    EXPECT_EQ(IPRecordAtPosition(chain, 2), 0);  // 12 -> 4 -> -3
    // A chain whose count exceeds its records.
    TAlignmentEntry longer = chain;
    longer.count = 1000;
    Link(9, 4, 3);
    Link(4, 12, 9);
    EXPECT_EQ(PositionOfIPRecord(longer, 12), 4);
    EXPECT_EQ(IPRecordAtPosition(longer, 10), 0);
}

}  // namespace
