// The values read after a matched code word.
#include "cad/featurecode/tFCArgumentValues.h"

#include <gtest/gtest.h>

namespace {

// Parsing starts at position 2, just behind the code PT. In an expected pair the first number is
// the kind (0 a number, 1 a word, 2 the rest of the text) and the second the slot that receives
// it.
TEST(FeatureCodeArguments, ParseArgumentCases)
{
    using E = tFCArgumentValues::tExpected;
    struct Case {
        const char* name;
        E expected;
        const char* text;
        unsigned from;
        int answer;
        unsigned position;
        int realSlot;  // -1: no number expected
        double real;
        int textSlot;  // -1: no text expected
        const char* word;
    } cases[] = {
        {"number after the code", {{0, 0}}, "PT 1.5", 2, 1, 6, 0, 1.5, -1, ""},
        {"signed number", {{0, 4}}, "PT -2 X", 2, 1, 5, 4, -2.0, -1, ""},
        {"minus and a letter is taken and dropped", {{0, 0}}, "PT -x", 2, 0, 5, -1, 0, -1, ""},
        {"a letter is no number", {{0, 0}}, "PT x", 2, 0, 3, -1, 0, -1, ""},
        {"word after two spaces", {{1, 3}}, "PT  WORD", 2, 1, 8, -1, 0, 3, "WORD"},
        {"rest needs white space before it", {{2, 0}}, "PTX rest", 2, 0, 2, -1, 0, -1, ""},
        {"rest of the text", {{2, 1}}, "PT  the rest ", 2, 1, 13, -1, 0, 1, "the rest"},
        {"nothing left", {{0, 0}, {1, 0}}, "PT   ", 2, 0, 5, -1, 0, -1, ""},
        {"second pair after a dropped token", {{0, 0}, {1, 2}}, "PT -a b", 2, 1, 7, -1, 0, 2, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tFCArgumentValues values;
        unsigned position = c.from;
        EXPECT_EQ(values.ParseArgument(c.expected, c.text, position), c.answer);
        // The end position shows what was consumed: "PT -x" is used up to 5 although nothing is
        // stored, while "PT x" stops at 3, before the letter.
        EXPECT_EQ(position, c.position);
        // Goes through all ten slots, so a value stored in a wrong slot fails as well as a missing
        // one.
        for (int slot = 0; slot < 10; ++slot) {
            double r = 0;
            tString t;
            EXPECT_EQ(values.GetReal(slot, r), slot == c.realSlot ? 1 : 0) << slot;
            if (slot == c.realSlot)
                EXPECT_DOUBLE_EQ(r, c.real);
            EXPECT_EQ(values.GetText(slot, t), slot == c.textSlot ? 1 : 0) << slot;
            if (slot == c.textSlot)
                EXPECT_STREQ(t.GetString(), c.word);
        }
    }
}

// The second call goes on from where the first stopped and uses the same values. Its 2 is read but
// dropped because slot 0 already holds 1, and W still reaches slot 5.
TEST(FeatureCodeArguments, AFilledNumberSlotDropsASecondNumber)
{
    tFCArgumentValues values;
    unsigned position = 2;
    ASSERT_EQ(values.ParseArgument({{0, 0}}, "PT 1 2 W", position), 1);
    EXPECT_EQ(values.ParseArgument({{0, 0}, {1, 5}}, "PT 1 2 W", position), 1);
    double r = 0;
    tString t;
    ASSERT_EQ(values.GetReal(0, r), 1);
    EXPECT_EQ(r, 1.0);
    ASSERT_EQ(values.GetText(5, t), 1);
    EXPECT_STREQ(t.GetString(), "W");
    // 8 is the length of the text, so the dropped number was consumed too.
    EXPECT_EQ(position, 8u);
}

} // namespace
