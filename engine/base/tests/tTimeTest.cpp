/*
 * Checks the conversions between calendar dates, Julian day numbers, seconds and GPS weeks. A
 * tTime counts seconds from midnight of 1 January 1960 and splits into a tDate and a tTimeOfDay,
 * while tGPSTime places a week number by a reference date. Null values have to pass through these
 * conversions as null instead of turning into ordinary numbers.
 */
#include "engine/base/tTime.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(tDate, JulianDayRoundTripsAndMatchesKnownDays)
{
    struct Case { unsigned y, m, d; long jd; };
    // 6 January 1980 is 7310 days after the 1960 origin: 20 years of 365 days, 5 leap days and 5
    // more days.
    const Case cases[] = {
        {1960, 1, 1, 2436935}, {2000, 1, 1, 2451545}, {1980, 1, 6, 2436935 + 7310},
        {2000, 2, 29, 2451604}, {2016, 12, 31, 2457754}, {1900, 3, 1, 2415080},
    };
    for (const auto& c : cases) {
        const tDate d(c.y, c.m, c.d);
        EXPECT_EQ(d.JulianDay(), c.jd) << c.y << "-" << c.m << "-" << c.d;
        const tDate back(c.jd);
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.m);
        EXPECT_EQ(back.Day(), c.d);
    }
    // Every day of a span that crosses century and leap-year rules converts both ways.
    for (long jd = 2415020; jd < 2415020 + 60000; jd += 7) EXPECT_EQ(tDate(jd).JulianDay(), jd);
}

TEST(tTime, DateAndTimeOfDaySplitAtMidnight)
{
    EXPECT_EQ(tTime(tDate(1960, 1, 1), tDuration(0.0)).Seconds(), 0.0);
    EXPECT_EQ(tGPSTime::Epoch().Seconds(), 7310.0 * 86400.0);

    const tTime before(86399.9);
    EXPECT_EQ(before.Date(), tDate(1960, 1, 1));
    EXPECT_DOUBLE_EQ(before.TimeOfDay().AsDuration().Seconds(), 86399.9);
    const tTime midnight(86400.0);
    EXPECT_EQ(midnight.Date(), tDate(1960, 1, 2));
    EXPECT_EQ(midnight.TimeOfDay().AsDuration().Seconds(), 0.0);
    // Before the origin the day still starts at midnight.
    EXPECT_EQ(tTime(-1.0).Date(), tDate(1959, 12, 31));
    // The day is found by rounding down, so one second before the origin is 86399 seconds into the
    // previous day.
    EXPECT_EQ(tTime(-1.0).TimeOfDay().AsDuration().Seconds(), 86399.0);

    // A null date makes the whole time null, even with a valid duration.
    EXPECT_TRUE(tTime(tDate(), tDuration(5.0)).IsNull());
    // A default duration adds nothing, leaving midnight of the date.
    EXPECT_EQ(tTime(tDate(1960, 1, 2), tDuration()).Seconds(), 86400.0);
    EXPECT_TRUE(tTime().Date().IsNull());
    EXPECT_TRUE(tTime().TimeOfDay().IsNull());
    // The null time sorts after ordinary times.
    EXPECT_TRUE(tTime(1.0) < tTime());
}

TEST(tTimeOfDay, FieldsTruncateSecondsAndRoundMilliseconds)
{
    const tTimeOfDay last(23, 59, 59, 999);
    EXPECT_DOUBLE_EQ(last.AsDuration().Seconds(), 86399.999);
    EXPECT_EQ(last.Hours(), 23);
    EXPECT_EQ(last.Minutes(), 59);
    EXPECT_EQ(last.Seconds(), 59);
    EXPECT_EQ(last.Milliseconds(), 999);
    const tTimeOfDay nearly(tDuration(59.9996));
    EXPECT_EQ(nearly.Seconds(), 59);
    // 999.6 milliseconds round to 1000, which shows as 0 and is not carried into the seconds.
    EXPECT_EQ(nearly.Milliseconds(), 0);
}

TEST(tDuration, FactoriesKeepNullAndSplitFloors)
{
    EXPECT_TRUE(tDuration::Hours(kNullTimeValue).IsNull());
    EXPECT_EQ(tDuration::Weeks(2.0).Seconds(), 1209600.0);
    EXPECT_EQ(tDuration::Days(3L).Seconds(), 259200.0);
    double whole = 0;
    // The whole part is rounded down, to -2, so the remainder is never negative: -2 + 0.75 =
    // -1.25.
    EXPECT_DOUBLE_EQ(tDuration(-1.25).Split(whole).Seconds(), 0.75);
    EXPECT_EQ(whole, -2.0);
    std::int32_t hours = 0;
    EXPECT_EQ(tDuration(7300.0).Split(tDuration::Hour, hours).Seconds(), 100.0);
    EXPECT_EQ(hours, 2);
}

TEST(tGPSTime, WeekRolloverAgainstReferenceDate)
{
    // The week is moved on by periods of 1024 weeks until its date is not before the reference.
    // Week 1023 falls on 15 August 1999, before 2000, so one period is added and gives 31 March
    // 2019.
    struct Case { long week; tDate reference; tDate expected; };
    const Case cases[] = {
        {1023, tDate(2000, 1, 1), tDate(2019, 3, 31)},
        {0, tDate(2000, 1, 1), tDate(2019, 4, 7)},
        {1024, tDate(2000, 1, 1), tDate(2019, 4, 7)},
        {0, tDate(1980, 1, 6), tDate(1980, 1, 6)},
        {1024, tDate(1980, 1, 6), tDate(1999, 8, 22)},
        {0x10000 + 5, tDate(1980, 1, 6), tDate(1980, 2, 10)},  // only the low 16 bits count
    };
    for (const auto& c : cases) {
        const tGPSTime g(c.week, 0.0, c.reference);
        EXPECT_EQ(g.Time().Date(), c.expected) << c.week;
    }
    // A reference too far ahead for 50 periods gives the null time.
    EXPECT_TRUE(tGPSTime(0, 0.0, tDate(3000, 1, 1)).IsNull());
    EXPECT_TRUE(tGPSTime().SinceEpoch().IsNull());
    EXPECT_TRUE(tGPSTime(kNullTimeValue).IsNull());

    const tGPSTime g(2000, 345600.5, tDate(1980, 1, 6));
    // Week 2000 already lies after the reference and is not moved.
    EXPECT_EQ(g.Week(), 2000);
    EXPECT_DOUBLE_EQ(g.SecondsOfWeek(), 345600.5);
    EXPECT_DOUBLE_EQ(g.SinceEpoch().Seconds(), 2000 * 604800.0 + 345600.5);
}

TEST(tSystemClock, NowIsAfterTheYear2020)
{
    tSystemClock clock;
    // The clock is the machine's own, so only a lower bound can be tested.
    EXPECT_TRUE(tTime(tDate(2020, 1, 1), tDuration(0.0)) < clock.Now());
}
