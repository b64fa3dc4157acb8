// Calendar checks and the editor's time zone.
#include "collector-editor/values/tCalendar.h"

#include <gtest/gtest.h>

namespace calendar_test {

TEST(Calendar, DatesAndDays)
{
    EXPECT_EQ(tTime(tDate(1960, 1, 1), tDuration(0.0)).Seconds(), 0.0);
    EXPECT_EQ(tTime(tDate(1959, 12, 31), tDuration(86399.0)).Seconds(), -1.0);
    const tTime before(-1.0);
    EXPECT_EQ(before.Date(), tDate(1959, 12, 31));
    EXPECT_EQ(before.TimeOfDay().AsDuration().Seconds(), 86399.0);

    const struct {
        unsigned y, m, d;
        int dayOfWeek;
    } days[] = {{1960, 1, 1, 5}, {2024, 1, 1, 1}, {2000, 2, 29, 2}, {1980, 1, 6, 7}};
    for (const auto& c : days)
        EXPECT_EQ(hobrin::DayOfWeek(tDate(c.y, c.m, c.d)), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;

    const struct {
        long y, m, d;
        bool valid;
    } dates[] = {
        {1900, 2, 29, false}, {2000, 2, 29, true}, {2004, 2, 29, true}, {2003, 2, 29, false}, {199, 1, 1, false},
        {200, 1, 1, true},    {2999, 12, 31, true}, {3000, 1, 1, false}, {2003, 1, 0, false}, {2003, 1, 32, false},
        {2003, 4, 31, false}, {2003, 13, 1, false}, {2003, 0, 1, false},
    };
    for (const auto& c : dates)
        EXPECT_EQ(hobrin::IsValidDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;

    const tDate odd(2001, 2, 30);
    EXPECT_EQ(odd.Year(), 2001u);
    EXPECT_EQ(odd.Month(), 2u);
    EXPECT_EQ(odd.Day(), 30u);
    EXPECT_FALSE(hobrin::IsValid(odd));

    EXPECT_TRUE(tTime(tDate(), tDuration(5.0)).IsNull());
    EXPECT_EQ(tTime(tDate(1960, 1, 2), tDuration()).Seconds(), 86400.0);
}

TEST(Calendar, EveryDateOfTheRangeRoundTrips)
{
    const tDate first(200, 3, 1), last(2999, 12, 31);
    long previous = first.JulianDay() - 1;
    for (long jd = first.JulianDay(); jd <= last.JulianDay(); ++jd) {
        const tDate d(jd);
        ASSERT_TRUE(hobrin::IsValid(d)) << jd;
        ASSERT_EQ(d.JulianDay(), jd);
        ASSERT_EQ(d.JulianDay(), previous + 1);
        previous = jd;
    }
}

TEST(Calendar, DurationSplits)
{
    std::int32_t whole = 0;
    tDuration rest = tDuration(3725.0).Split(tDuration::Hour, whole);
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(rest.Seconds(), 125.0);
    rest = rest.Split(tDuration::Minute, whole);
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(rest.Seconds(), 5.0);
    EXPECT_EQ(tTimeOfDay(1, 2, 3, 500).AsDuration().Seconds(), 3723.5);
}

TEST(Calendar, TimeZoneFromSystemInformation)
{
    using Info = hobrin::tZoneInformation;
    const struct {
        Info info;
        double offset;
        const char* name;
    } cases[] = {
        {{Info::NoDaylightSaving, -60, 0, 0, "CET"}, 3600, ""},
        {{Info::Standard, 300, 0, -60, "EST"}, -18000, "EST"},
        {{Info::Daylight, 300, 0, -60, "EST"}, -14400, "EST"},  // the daylight offset, the standard name
        {{Info::Failed, 300, 0, -60, "EST"}, 0, ""},
    };
    for (const auto& c : cases) {
        const hobrin::tQVXTimeZone zone(c.info);
        EXPECT_EQ(zone.Offset().Seconds(), c.offset) << c.info.result;
        EXPECT_EQ(zone.Name(), c.name) << c.info.result;
        EXPECT_EQ(zone.FromUniversalTime(tTime(1000.0)).Seconds(), 1000.0 + c.offset);
        EXPECT_EQ(zone.ToUniversalTime(tTime(1000.0)).Seconds(), 1000.0 - c.offset);
        EXPECT_TRUE(zone.FromUniversalTime(tTime()).IsNull());
    }
}

}  // namespace calendar_test
