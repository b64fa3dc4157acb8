// The BRV job format: lines cut into items by the separator rule, the units item, and the region
// table of national characters (against the instrument's table as published, and reversible).
#include "survey/jobs/tBRVFormat.h"

#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brvformat_test {

using Items = std::vector<std::pair<int, std::string>>;

Items Cut(const std::string& line, int* fault = nullptr)
{
    const brvformat::tLineItems out = brvformat::CutLine(line);
    if (fault) *fault = out.fault;
    Items items;
    for (const auto& i : out.items) items.emplace_back(i.code, i.value);
    return items;
}

TEST(BRVFormat, LinesAreCutIntoItemsByTheSeparatorRule)
{
    struct Case {
        std::string line;
        Items items;
        int fault;
    };
    const std::vector<Case> cases = {
        {"5=P1 4=TREE", {{5, "P1"}, {4, "TREE"}}, 0},
        {"5=P1 4=TREE ", {{5, "P1"}, {4, "TREE"}}, 0},
        {"5=P1;4=X;6=1.5;", {{5, "P1"}, {4, "X"}, {6, "1.5"}}, 0},
        // The letter in front of the next code is the separator...
        {"5=A12=7", {{5, ""}, {12, "7"}}, 0},
        // ...and digits in front of it belong to the next code.
        {"5=12=7", {{5, ""}, {2, "7"}}, 0},
        {"5==", {{5, "="}}, 0},
        {"5=   lead", {{5, "   lead"}}, 0},
        {"9=1.234\t ", {{9, "1.234"}}, 0},
        {"0=P21.5", {{0, "P21.5"}}, 0},
        {" 5=P1", {}, 1},
        {"X", {}, 1},
        {"12", {}, 2},
        {"5=P1 4", {{5, "P1 4"}}, 0},
        {"5=P1 4=", {{5, "P1"}, {4, ""}}, 0},
    };
    for (const auto& c : cases) {
        int fault = -1;
        EXPECT_EQ(Cut(c.line, &fault), c.items) << c.line;
        EXPECT_EQ(fault, c.fault) << c.line;
    }
}

TEST(BRVFormat, UnitsItemChangesOnlyThePositionsItGives)
{
    struct Case {
        const char* value;
        int pressure, temperature, length, angleUnit, angleFormat;
    };
    // Start: millibar, Celsius, metres, grads with format 5 (a value no digit sets).
    const Case cases[] = {
        {"1212", 1, 2, 0, 1, 2},
        {"1", 1, 0, 0, 2, 5},
        {"2", 2, 0, 0, 2, 5},
        {"3123", 3, 0, 7, 1, 0},
        {"4", 1, 0, 0, 2, 5},
        {"11x4", 1, 0, 0, 3, 5},
        {"xxxx", 1, 0, 0, 2, 5},
        {"", 1, 0, 0, 2, 5},
        {"99", 1, 0, 0, 2, 5},
    };
    for (const auto& c : cases) {
        brvformat::tUnits u;
        u.angleUnit = 2;
        u.angleFormat = 5;
        brvformat::ApplyUnits(c.value, u);
        EXPECT_EQ(u.pressure, c.pressure) << c.value;
        EXPECT_EQ(u.temperature, c.temperature) << c.value;
        EXPECT_EQ(u.length, c.length) << c.value;
        EXPECT_EQ(u.angleUnit, c.angleUnit) << c.value;
        EXPECT_EQ(u.angleFormat, c.angleFormat) << c.value;
    }
}

TEST(BRVFormat, RegionTableIsTheInstrumentsTable)
{
    // Rows # @ [ \ ] ^ ` { | } ~, regions 0 to 6.
    const unsigned golden[11][7] = {
        {0, 0, 0, 0, 0, 0, 0},
        {0xC9, 0xA7, 0xE0, 0, 0xC9, 0, 0xC9},
        {0xC6, 0xC6, 0xBA, 0xBA, 0xC6, 0xCD, 0xC4},
        {0xD8, 0xD6, 0xC7, 0, 0xD8, 0xD1, 0xD6},
        {0xC5, 0xDC, 0xA7, 0xE9, 0xC5, 0xBF, 0xC5},
        {0xDC, 0, 0, 0, 0xDC, 0, 0xDC},
        {0xE9, 0, 0, 0xF9, 0xE9, 0, 0xE9},
        {0xE6, 0xE4, 0xE9, 0xE0, 0xE6, 0xEB, 0xE4},
        {0xF8, 0xF6, 0xF9, 0xF6, 0xF8, 0xF1, 0xF6},
        {0xE5, 0xFC, 0xE8, 0xE8, 0xE5, 0, 0xE5},
        {0xFC, 0, 0xEB, 0, 0xFC, 0xCC, 0xFC},
    };
    const tBRVRegionTable table;
    EXPECT_EQ(std::string("#@[\\]^`{|}~"), [&] {
        std::string s;
        for (int r = 0; r < 11; ++r) s += tBRVRegionTable::Position(r);
        return s;
    }());
    for (int r = 0; r < 11; ++r) {
        for (int region = 0; region < 7; ++region) EXPECT_EQ(table.Byte(r, region), golden[r][region]) << r << " " << region;
        for (int region : {7, 8, 9, -1, 10}) EXPECT_EQ(table.Byte(r, region), 0u);
    }
    // The at sign in region 0 is the capital E acute; in region 8 it stays.
    EXPECT_EQ(table.ToNational("@BC", 0), "\xC3\x89" "BC");
    EXPECT_EQ(table.ToNational("@BC", 8), "@BC");
}

TEST(BRVFormat, NationalLettersGoBackToTheirASCIIPositionsInEveryRegion)
{
    std::string printable;
    for (char c = 0x20; c < 0x7F; ++c) printable += c;
    const tBRVRegionTable table;
    for (int region = -1; region <= 10; ++region) {
        const std::string national = table.ToNational(printable, region);
        EXPECT_EQ(table.ToASCII(national, region), printable) << region;
        EXPECT_TRUE(win::isValidUtf8(national));
        // Every national letter is one of Windows-1252.
        EXPECT_EQ(win::AnsiFileToUtf8(win::Utf8ToAnsiFile(national)), national) << region;
    }
}

TEST(BRVFormat, TextsAreCutAtAWholeCharacter)
{
    EXPECT_EQ(brvformat::CutUtf8("abc", 5), "abc");
    EXPECT_EQ(brvformat::CutUtf8("ab\xC3\x89", 3), "ab");
    EXPECT_EQ(brvformat::CutUtf8("ab\xC3\x89", 4), "ab\xC3\x89");
    EXPECT_EQ(brvformat::FileTextToUtf8("\xC9" "BC"), "\xC3\x89" "BC");
    EXPECT_EQ(brvformat::FileTextToUtf8("\xC3\x89" "BC"), "\xC3\x89" "BC");
}

} // namespace brvformat_test
