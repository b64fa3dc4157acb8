/*
 * Checks the offset between GPS time and UTC, the conversions built on it and the leap second
 * table behind both. The table comes from rows under a registry key when they are usable,
 * otherwise from a built-in list. It is kept between lookups, so the fixture clears the key and
 * resets the table around each of its tests, and a test that needs rows writes them before its
 * first lookup.
 */
#include "engine/base/LeapSeconds.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kLeapKey = "Software\\Corvane\\Share\\UTC Leap Seconds";

tTime Utc(unsigned y, unsigned m, unsigned d, double secondsOfDay = 0) { return tTime(tDate(y, m, d), tDuration(secondsOfDay)); }

class LeapSecondsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key is cleared before the reset, so a table read afterwards cannot hold rows of an
        // earlier test.
        ClearRegistry();
        ResetLeapSecondTable();
    }
    void TearDown() override
    {
        ClearRegistry();
        ResetLeapSecondTable();
    }
    static void ClearRegistry()
    {
        win::RegKey share;
        // The share key may not exist yet; then there are no rows to remove.
        if (share.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", KEY_ALL_ACCESS) == ERROR_SUCCESS)
            share.deleteSubKey("UTC Leap Seconds", true);
    }
    static void SetRow(const char* name, DWORD seconds)
    {
        win::RegKey key;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, kLeapKey), ERROR_SUCCESS);
        ASSERT_EQ(key.writeDword(name, seconds), ERROR_SUCCESS);
    }
};

}  // namespace

TEST_F(LeapSecondsTest, BuiltInListAgreesWithTheSystemLeapSecondFile)
{
    // Each line of the file: seconds since 1900-01-01, TAI minus UTC from then on. GPS runs
    // 19 s behind TAI.
    std::ifstream in("/usr/share/zoneinfo/leap-seconds.list");
    if (!in) GTEST_SKIP() << "tzdata's leap-seconds.list is not installed";
    // 60 years of 365 days plus 14 leap days, 1904 to 1956 as 1900 had none, make 21914 days. The
    // file counts from 1900, the tTime constructor from 1960.
    const double from1900To1960 = 21914.0 * 86400.0;
    int checked = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double ntp = 0, taiMinusUtc = 0;
        if (!(fields >> ntp >> taiMinusUtc)) continue;
        const tTime start(ntp - from1900To1960);
        if (start < Utc(1980, 1, 6)) continue;
        // For 2017 the file gives 37: 37 - 19 is 18 from that moment on, and 37 - 20 is 17 one
        // second earlier.
        EXPECT_EQ(LeapSecondsAt(start), taiMinusUtc - 19) << start.Date().Year();
        EXPECT_EQ(LeapSecondsAt(start - tDuration(1.0)), taiMinusUtc - 20) << start.Date().Year();
        ++checked;
    }
    // There were 18 leap seconds from 1981 to 2016, so a smaller count means that lines of the
    // file were not understood.
    EXPECT_GE(checked, 18);
    EXPECT_EQ(LeapSecondTable().size(), static_cast<size_t>(checked) + 1);  // and the epoch row
}

TEST_F(LeapSecondsTest, OffsetsAroundLeapSeconds)
{
    // The offset changes at midnight UTC, after the inserted second: 23:59:59 on 30 June 2015
    // still has 16, and 1 July has 17.
    struct Case { tTime utc; double seconds; };
    const Case cases[] = {
        {Utc(1979, 12, 31), 0},           {Utc(1981, 6, 30, 86399), 0}, {Utc(1981, 7, 1), 1},
        {Utc(1999, 1, 1), 13},            {Utc(2015, 6, 30, 86399), 16}, {Utc(2015, 7, 1), 17},
        {Utc(2016, 12, 31, 86399.5), 17}, {Utc(2017, 1, 1), 18},         {Utc(2026, 12, 16), 18},
    };
    for (const auto& c : cases) EXPECT_EQ(LeapSecondsAt(c.utc), c.seconds) << c.utc.Date().Year();
    // Before the epoch the scales agree.
    EXPECT_EQ(AsGPSTime(Utc(1970, 1, 1)).Time(), Utc(1970, 1, 1));
    EXPECT_EQ(UTCCorrection(tGPSTime(Utc(1979, 1, 1))), 0);
}

TEST_F(LeapSecondsTest, GpsToUtcAndBackAcross2015And2017)
{
    // The steps run from 10 s before midnight to almost 20 s after it, across the change. Half
    // seconds are exact in binary, so the round trip can be compared for equality.
    for (const tTime base : {Utc(2015, 6, 30, 86390), Utc(2016, 12, 31, 86390)}) {
        for (double s = 0; s < 30; s += 0.5) {
            const tTime utc = base + tDuration(s);
            const tGPSTime gps = AsGPSTime(utc);
            EXPECT_EQ(AsUTCTime(gps), utc) << s;
        }
    }
    // The inserted second 2016-12-31 23:59:60 reads as a repeated first second of 2017.
    const tGPSTime inserted(Utc(2017, 1, 1, 17));
    EXPECT_EQ(UTCCorrection(inserted), 17);
    // GPS 00:00:17 less 17 and GPS 00:00:18 less 18 both give midnight, so two GPS seconds share
    // one UTC time; the way back from UTC gives the later one.
    EXPECT_EQ(AsUTCTime(inserted), Utc(2017, 1, 1));
    const tGPSTime next(Utc(2017, 1, 1, 18));
    EXPECT_EQ(UTCCorrection(next), 18);
    EXPECT_EQ(AsUTCTime(next), Utc(2017, 1, 1));

    // GPS week and seconds of week: week 1930 began on 1 January 2017.
    const tGPSTime newYear = AsGPSTime(Utc(2017, 1, 1));
    EXPECT_EQ(newYear.Week(), 1930);
    // GPS is 18 s ahead, so the week is already 18 s old at midnight UTC.
    EXPECT_EQ(newYear.SecondsOfWeek(), 18);
    EXPECT_EQ(AsGPSTime(Utc(2015, 7, 1, 3600)).Week(), 1851);
    // 1 July 2015 was a Wednesday, three full days after the week began on Sunday; with the hour
    // and the offset of 17 this makes 262817.
    EXPECT_EQ(AsGPSTime(Utc(2015, 7, 1, 3600)).SecondsOfWeek(), 3 * 86400 + 3600 + 17);

    EXPECT_TRUE(AsGPSTime(tTime()).IsNull());
    EXPECT_TRUE(AsUTCTime(tGPSTime()).IsNull());
    // A null GPS time gets the newest offset, not 0.
    EXPECT_EQ(UTCCorrection(tGPSTime()), 18);
}

TEST_F(LeapSecondsTest, RegistryRowsReplaceTheBuiltInList)
{
    SetRow("1 1 2006", 14);
    // The built-in rows are not mixed in: they would give 13 for this date.
    EXPECT_EQ(LeapSecondsAt(Utc(2005, 12, 31)), 0);
    EXPECT_EQ(LeapSecondsAt(Utc(2006, 1, 1)), 14);
    EXPECT_EQ(LeapSecondsAt(Utc(2020, 1, 1)), 14);
    EXPECT_EQ(LeapSecondTable().size(), 1u);
}

TEST_F(LeapSecondsTest, RegistryRowsKeepTheirStoredOrder)
{
    SetRow("1 1 2006", 14);
    SetRow("1 1 1999", 13);
    // Both rows have begun by 2007, and the 1999 row decides because it is stored last; the rows
    // are not sorted by date.
    EXPECT_EQ(LeapSecondsAt(Utc(2007, 1, 1)), 13);
}

TEST_F(LeapSecondsTest, UnusableRegistryValuesGiveTheBuiltInList)
{
    // A text value, a name that is no date and 31 February are all passed over. With no usable row
    // left the built-in 18 applies; a 40 would show that a bad row was taken.
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, kLeapKey), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("1 1 2006", "14"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeDword("not a date", 40), ERROR_SUCCESS);
    ASSERT_EQ(key.writeDword("31 2 2020", 40), ERROR_SUCCESS);
    EXPECT_EQ(LeapSecondsAt(Utc(2020, 1, 1)), 18);
}

TEST(LeapSecondDate, Parsing)
{
    // The order is day, month, year, so 6 1 1980 is 6 January. Extra spaces and leading zeros are
    // accepted; a two-digit year, month 13, other separators and missing or extra fields are
    // refused.
    struct Case { const char* text; bool ok; tDate date; };
    const Case cases[] = {
        {"6 1 1980", true, tDate(1980, 1, 6)}, {" 01  07 2015 ", true, tDate(2015, 7, 1)},
        {"1 1 99", false, tDate()}, {"1 13 2000", false, tDate()}, {"1-1-2000", false, tDate()},
        {"1 1", false, tDate()}, {"", false, tDate()}, {"1 1 2000 x", false, tDate()},
    };
    for (const auto& c : cases) {
        tTime t;
        EXPECT_EQ(ParseLeapSecondDate(c.text, t), c.ok) << c.text;
        // The time is examined only after a success; what a refused text leaves in it is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(t.Date(), c.date) << c.text;
            EXPECT_EQ(t.TimeOfDay().AsDuration().Seconds(), 0);
        }
    }
}
