/*
 * Checks three text helpers against literal inputs and expected results, with no project opened:
 * one makes a name valid, one leaves stored text as it is, one counts a name up.
 */
#include "engine/access/DatabaseNames.h"
#include "engine/access/tNameUtility.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseNames, ValidNamesReplaceForbiddenCharactersAndTrimSpaces)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Pole.Height [m]  ", "Pole_Height _m_"},
        {"\tTree", "_Tree"},                        // a tab becomes "_", not trimmed away
        {"a!b'c`d|e", "a_b_c_d_e"},
        {"   ", ""},
        {"", ""},
        {"H\xC3\xB6he [m]", "H\xC3\xB6he _m_"},     // multi-byte characters stay whole
    };
    // Inner spaces survive: the first row loses its outer spaces, then the dot and each bracket
    // become one underscore apiece.
    for (const Case& c : cases) EXPECT_EQ(MakeValidMDBName(c.in), tString(c.out)) << c.in;
}

TEST(DatabaseNames, StoredTextsKeepApostrophesAndBars)
{
    // Values reach the database as bound parameters; the user's text is stored as written.
    tString text("O'Neil|North");
    MakeStringSQLSafe(text);
    EXPECT_EQ(text, tString("O'Neil|North"));
}

// Leading zeros keep the width until the carry needs them, so A009 gives A010 but A99 grows to
// A100; a name without a final digit, like 9A, stays unchanged and returns 0.
TEST(NameUtility, NextIncrementsTheTrailingNumber)
{
    struct Case {
        const char* in;
        int changed;
        const char* out;
    } cases[] = {
        {"", 0, ""},       {"ABC", 0, "ABC"},   {"9A", 0, "9A"},     {"7", 1, "8"},
        {"9", 1, "10"},    {"99", 1, "100"},    {"X099", 1, "X100"}, {"X0", 1, "X1"},
        {"PT09", 1, "PT10"}, {"A99", 1, "A100"}, {"PT-9", 1, "PT-10"}, {"A009", 1, "A010"},
    };
    for (const Case& c : cases) {
        tString name(c.in);
        EXPECT_EQ(tNameUtility::Next(name), c.changed) << c.in;
        EXPECT_EQ(name, tString(c.out)) << c.in;
    }
}

}   // namespace
