// Blue Book angle and height texts, GPS time to UTC, unit conversion and the session model.
#include "ngs-export/model/BlueBookFormat.h"

#include "engine/base/LeapSeconds.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bluebookformat_test {

using namespace nestrow;

TEST(BlueBookFormat, AngleTexts)
{
    struct Case {
        double value;
        bool latitude;
        const char* text;
    } cases[] = {
        {40.5, true, "4030 000000N"},        {-12.999999999, true, "1300 000000S"},
        {0.25, true, "0015 000000N"},        {33.12345, true, "33072442000N"},
        {45.0011, true, "4500 396000N"},     {-105.0, false, "10500 000000W"},
        {0.0, false, "00000 000000E"},       {-77.0102, false, "077003672000W"},
        {139.999999999999, false, "14000 000000E"},
    };
    for (const auto& c : cases) {
        std::string t = c.latitude ? FormatLatitude(c.value) : FormatLongitude(c.value);
        EXPECT_EQ(t, c.text) << c.value;
        EXPECT_EQ(t.size(), c.latitude ? 12u : 13u) << c.value;
    }
}

TEST(BlueBookFormat, HeightTexts)
{
    EXPECT_EQ(FormatHeight(12.3456), "  12346");
    EXPECT_EQ(FormatHeight(-1.2), "  -1200");
    EXPECT_EQ(FormatHeight(0.0), "   0000");
    // A negative value keeps its sign, also when it rounds to zero.
    EXPECT_EQ(FormatHeight(-0.0), "  -0000");
    EXPECT_EQ(FormatHeight(-0.0004), "  -0000");
    EXPECT_EQ(FormatHeight(-0.0006), "  -0001");
    EXPECT_EQ(FormatHeight(9999.9994), "9999999");
    // Too large for seven columns: the text grows, and the writer refuses it.
    EXPECT_EQ(FormatHeight(10000.0).size(), 8u);
}

void RemoveLeapKey()
{
    win::RegKey share;
    if (share.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", KEY_ALL_ACCESS) == ERROR_SUCCESS)
        share.deleteSubKey("UTC Leap Seconds", true);
}

TEST(BlueBookFormat, GpsSecondsToUtcUsesTheEnginesLeapSeconds)
{
    RemoveLeapKey();
    ResetLeapSecondTable();
    // 2005-04-02 00:00:00 GPS; 13 s ahead of UTC then.
    std::int64_t gps2005 = 1112400000LL - kGpsEpochUnix + 13;
    EXPECT_EQ(GpsSecondsToUtc(gps2005), 1112400000);
    // March 1981: no leap second yet.
    std::int64_t gps1981 = 352252800LL - kGpsEpochUnix;
    EXPECT_EQ(GpsSecondsToUtc(gps1981), 352252800);
    EXPECT_EQ(GpsSecondsToUtc(0), 315964800);
    // 2020: 18 s (the table the engine carries, not a registry count that stops in 1999).
    std::int64_t gps2020 = 1577836800LL - kGpsEpochUnix + 18;
    EXPECT_EQ(GpsSecondsToUtc(gps2020), 1577836800);
}

// The shared key comes first when it holds a table (two dated rows or more; its first row never
// answers); otherwise the engine's table answers.
TEST(BlueBookFormat, LeapSecondsComeFromTheSharedKeyThenTheEnginesTable)
{
    using Rows = std::vector<std::pair<const char*, DWORD>>;
    // The suite's table as it was installed: it stops at 1 January 1999.
    const Rows suite = {{"6 1 1980", 0}, {"1 7 1981", 1}, {"1 7 1982", 2}, {"1 7 1983", 3}, {"1 7 1985", 4},
                        {"1 1 1988", 5}, {"1 1 1990", 6}, {"1 1 1991", 7}, {"1 7 1992", 8}, {"1 7 1993", 9},
                        {"1 7 1994", 10}, {"1 1 1996", 11}, {"1 7 1997", 12}, {"1 1 1999", 13}};
    const std::int64_t march1981 = 352252800, april2005 = 1112400000, jan2020 = 1577836800;
    // 1 July 1981 00:00:00: the row starts at that instant, and counts only after it.
    const std::int64_t july1981 = 362793600;
    const struct {
        const char* name;
        bool key;
        Rows rows;
        std::int64_t t;
        int expected;
    } cases[] = {
        {"no key: the engine's table", false, {}, jan2020, 18},
        {"no key, 2005", false, {}, april2005, 13},
        {"the suite's table", true, suite, april2005, 13},
        {"the suite's table, 2020: the key wins", true, suite, jan2020, 13},
        {"the suite's table, 1981", true, suite, march1981, 0},
        {"at a row's start instant", true, suite, july1981, 0},
        {"just after it", true, suite, july1981 + 1, 1},
        {"a row the key adds", true, {{"6 1 1980", 0}, {"1 1 2017", 18}, {"1 1 2030", 19}}, jan2020, 18},
        {"rows in the key's order, not sorted", true, {{"6 1 1980", 0}, {"1 1 2017", 18}, {"1 1 1999", 13}}, jan2020, 13},
        {"the first row never answers", true, {{"1 1 2017", 18}, {"1 1 2030", 19}}, jan2020, 0},
        {"an empty key", true, {}, jan2020, 18},
        // The engine's table reads the key as well, and takes any row it holds.
        {"one row is no table: the engine's", true, {{"1 1 1999", 13}}, jan2020, 13},
        {"undated rows are passed over", true, {{"6 1 1980", 0}, {"soon", 30}, {"1 1 1999", 13}, {"31 4 2020", 30}}, jan2020, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveLeapKey();
        ResetLeapSecondTable();
        if (c.key) {
            win::RegKey key;
            ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, kLeapSecondsKey), ERROR_SUCCESS);
            for (const auto& [name, seconds] : c.rows)
                ASSERT_EQ(key.writeDword(name, seconds), ERROR_SUCCESS);
            if (std::string(c.name) == "undated rows are passed over")
                ASSERT_EQ(key.writeString("1 1 2017", "18"), ERROR_SUCCESS);
        }
        EXPECT_EQ(GetLeapSeconds(c.t), c.expected);
        EXPECT_EQ(GpsSecondsToUtc(c.t - kGpsEpochUnix), c.t - c.expected);
    }
    RemoveLeapKey();
    ResetLeapSecondTable();
}

TEST(BlueBookFormat, UnitsAndNumbers)
{
    EXPECT_NEAR(ConvertToMetres(328.0839895, 1), 100.0, 1e-9);
    EXPECT_NEAR(ConvertToMetres(3937.0, 7), 1200.0, 1e-9);
    EXPECT_NEAR(ConvertToMetres(1.0, 5), 1609.344, 1e-9);
    EXPECT_NEAR(ConvertToMetres(100.0, 11), 20.1168, 1e-9);
    EXPECT_NEAR(ConvertToMetres(1234.0, 8), 1.234, 1e-12);
    EXPECT_EQ(ConvertToMetres(5.0, 0), 5.0);
    EXPECT_EQ(ConvertToMetres(5.0, 99), 5.0);
    EXPECT_EQ(NumberAtStart("  25.0C"), 25.0);
    EXPECT_EQ(NumberAtStart("1013.25MB"), 1013.25);
    EXPECT_EQ(NumberAtStart("MB"), 0.0);
    EXPECT_EQ(NumberAtStart(""), 0.0);
}


CPointObsPair Baseline(const char* from, const char* to, tUtcSeconds start, tUtcSeconds stop)
{
    CPointObsPair p;
    p.from.point.name = from;
    p.to.point.name = to;
    p.vector.start = start;
    p.vector.stop = stop;
    return p;
}


TEST(ExportModel, SessionsAndEquipmentNumbers)
{
    CSession s;
    s.baselines.push_back(Baseline("A", "B", 36000, 39600));   // 10:00-11:00
    EXPECT_TRUE(s.OverlapsSession(Baseline("B", "C", 37800, 41400)));
    s.baselines.push_back(Baseline("B", "C", 37800, 41400));
    // 11:15-12:00 overlaps B-C but not A-B.
    EXPECT_FALSE(s.OverlapsSession(Baseline("C", "D", 40500, 43200)));
    EXPECT_EQ(s.EarliestStart(), 36000);
    EXPECT_EQ(s.LatestStop(), 41400);
    s.BuildOccupations();
    ASSERT_EQ(s.occupations.size(), 3u);
    EXPECT_EQ(s.Occupation(s.occupations[2]).point.name, "C");

    std::vector<CEquipmentInfo> list(2);
    list[0].idList.Add(1004);
    list[0].idList.Add(7);
    list[1].idList.Add(12);
    EXPECT_EQ(list[0].idList.Add(7), 1);   // already held: its position
    EXPECT_EQ(ResolveEquipmentId(list, 7), 4);
    EXPECT_EQ(ResolveEquipmentId(list, 1004), 4);
    EXPECT_EQ(ResolveEquipmentId(list, 12), 12);
    EXPECT_EQ(ResolveEquipmentId(list, 99), 0);
    EXPECT_EQ(AntennaTypeValue(0), kAntennaTypeZero);
    EXPECT_EQ(AntennaTypeOfValue(-7), 7);
}

}  // namespace bluebookformat_test
