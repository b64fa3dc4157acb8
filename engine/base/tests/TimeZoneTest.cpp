/*
 * Tests the conversion between universal and local time by switching the TZ variable of the
 * process and building zone objects under it. Each test calls Use before it constructs a zone that
 * is to follow the system, and TearDown puts UTC back because TZ would otherwise carry over to
 * later tests. Offsets are in seconds, positive to the east. Some expected values depend on the
 * day the test runs, and for these DaylightNow asks the C library.
 */
#include "engine/base/tQVXTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Sets TZ for one test and puts UTC back afterwards.
class ZoneTest : public ::testing::Test {
protected:
    void TearDown() override { Use("UTC"); }
    static void Use(const char* zone)
    {
        // The 1 replaces a value already set. tzset must follow, since localtime_r is not bound to
        // read TZ again by itself.
        setenv("TZ", zone, 1);
        tzset();
    }
    // The last argument is seconds after midnight, so 43200 is noon.
    static tTime Utc(unsigned y, unsigned m, unsigned d, double s = 0) { return tTime(tDate(y, m, d), tDuration(s)); }
    static bool DaylightNow()
    {
        const time_t now = std::time(nullptr);
        std::tm f{};
        localtime_r(&now, &f);
        // A negative flag means that the library does not know, so only a positive one counts as
        // daylight saving.
        return f.tm_isdst > 0;
    }
};

}  // namespace

TEST_F(ZoneTest, OneHourEastWithDaylightSaving)
{
    Use("Europe/Berlin");
    const tQVXTimeZone zone;
    EXPECT_EQ(zone.StandardOffset().Seconds(), 3600);
    EXPECT_EQ(zone.DaylightIncrement().Seconds(), 3600);
    EXPECT_STREQ(zone.Name(), "CET");
    EXPECT_EQ(zone.CurrentOffset().Seconds(), DaylightNow() ? 7200 : 3600);

    struct Case { tTime utc; double offset; };
    const Case cases[] = {
        {Utc(2024, 7, 1, 43200), 7200}, {Utc(2024, 1, 15, 43200), 3600},
        {Utc(2024, 3, 31, 3599), 3600}, {Utc(2024, 3, 31, 3600), 7200},  // the switch at 01:00 UTC
        {Utc(1965, 7, 1), 3600},                                          // no daylight saving then
        {Utc(2050, 7, 1), 7200},                                          // past January 2038
    };
    for (const auto& c : cases) {
        EXPECT_EQ((zone.FromUniversalTime(c.utc) - c.utc).Seconds(), c.offset) << c.utc.Date().Year() << "-" << c.utc.Date().Month();
        // The round trip is exact for these cases because none of them falls in the hour that
        // occurs twice in autumn.
        EXPECT_EQ(zone.ToUniversalTime(zone.FromUniversalTime(c.utc)), c.utc);
    }
    // The last hour of daylight saving recurs in standard time and reads back as standard time.
    const tTime lastHour = Utc(2024, 10, 27, 1800);  // 02:30 local summer time
    // 00:30 UTC becomes 02:30 local time, which occurs twice that night. Reading it as standard
    // time takes off 3600 seconds and not 7200, giving 01:30 UTC, one hour later than the start.
    EXPECT_EQ(zone.ToUniversalTime(zone.FromUniversalTime(lastHour)), lastHour + tDuration(3600.0));

    EXPECT_TRUE(zone.FromUniversalTime(tTime()).IsNull());
    EXPECT_TRUE(zone.ToUniversalTime(tTime()).IsNull());
}

TEST_F(ZoneTest, SouthernHemisphereAndZonesWithoutDaylightSaving)
{
    Use("Australia/Sydney");
    const tQVXTimeZone sydney;
    EXPECT_EQ(sydney.StandardOffset().Seconds(), 36000);
    EXPECT_EQ(sydney.DaylightIncrement().Seconds(), 3600);
    // January is summer there: 36000 + 3600 = 39600.
    EXPECT_EQ((sydney.FromUniversalTime(Utc(2024, 1, 10)) - Utc(2024, 1, 10)).Seconds(), 39600);
    EXPECT_EQ((sydney.FromUniversalTime(Utc(2024, 7, 10)) - Utc(2024, 7, 10)).Seconds(), 36000);

    Use("UTC");
    const tQVXTimeZone utc;
    EXPECT_STREQ(utc.Name(), "");
    for (const tTime t : {Utc(1950, 1, 1), Utc(2024, 7, 1), Utc(2100, 7, 1)}) EXPECT_EQ(utc.FromUniversalTime(t), t);

    Use("Asia/Kolkata");
    const tQVXTimeZone india;
    EXPECT_EQ(india.CurrentOffset().Seconds(), 19800);
    EXPECT_EQ(india.DaylightIncrement().Seconds(), 0);
}

TEST_F(ZoneTest, FixedZonesAndDayCounts)
{
    Use("Europe/Berlin");
    // An explicit offset takes no notice of TZ, so the July date below gets the plain -18000
    // without daylight saving.
    const tQVXTimeZone fixed("Survey", tDuration(-18000.0));
    EXPECT_EQ(fixed.FromUniversalTime(Utc(2024, 7, 1)), Utc(2024, 7, 1) - tDuration(18000.0));
    EXPECT_EQ(fixed.CurrentOffset().Seconds(), -18000);

    double days = 45000.5;
    UniversalToLocalDays(days);
    // A day has 86400 seconds, so an hour is 1/24 of a day. The expected offset is the one in
    // force now, whatever day the number stands for.
    EXPECT_DOUBLE_EQ(days, 45000.5 + (DaylightNow() ? 7200.0 : 3600.0) / 86400.0);
    LocalToUniversalDays(days);
    EXPECT_DOUBLE_EQ(days, 45000.5);
    double null = 1e308;
    UniversalToLocalDays(null);
    EXPECT_EQ(null, 1e308);
}
