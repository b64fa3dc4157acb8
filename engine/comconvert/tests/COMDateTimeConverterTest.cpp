// Dates, times and GPS times through the date-time converter.
#include "ConverterTestSupport.h"

#include "engine/base/LeapSeconds.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "platform/com/ClassFactory.h"

#include <memory>

namespace {

class DateTimeConverter : public cvt_testing::WithDisplaySettings {
protected:
    // The parts of a date value, through the component.
    void Decode(double v, long& y, long& mo, long& d, long& h, long& mi, long& s, long& ms)
    {
        LONG a[8];
        ASSERT_EQ(S_OK, cvt.Component()->Decode(v, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]));
        y = a[1]; mo = a[2]; d = a[3]; h = a[4]; mi = a[5]; s = a[6]; ms = a[7];
    }
    tTime At(unsigned y, unsigned mo, unsigned d, double secondsOfDay) { return tTime(tDate(y, mo, d), tDuration(secondsOfDay)); }

    tCOMDateTimeConverter cvt;
};

} // namespace

TEST_F(DateTimeConverter, DayRangeValuesReachTheLastMillisecond)
{
    const tTime t = At(2001, 3, 3, 12 * 3600 + 34 * 60 + 56.789);
    struct Case {
        bool dateOnly, startOfDay;
        long h, mi, s, ms;
    } cases[] = {
        {true, false, 23, 59, 59, 999},   // the end of the day, so day-range searches keep its last second
        {true, true, 0, 0, 0, 0},
        {false, true, 12, 34, 56, 789},
        {false, false, 12, 34, 56, 789},
    };
    for (const Case& c : cases) {
        long y, mo, d, h, mi, s, ms;
        Decode(cvt.DateValue(t, c.dateOnly, c.startOfDay), y, mo, d, h, mi, s, ms);
        EXPECT_EQ(2001, y);
        EXPECT_EQ(3, mo);
        EXPECT_EQ(3, d);
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.mi, mi);
        EXPECT_EQ(c.s, s);
        EXPECT_EQ(c.ms, ms) << c.dateOnly << c.startOfDay;
    }
    EXPECT_EQ(kNullDouble, cvt.DateValue(tTime(), true, false));
    EXPECT_EQ(kNullDouble, cvt.DateValue(tDate()));
    EXPECT_EQ(kNullDouble, cvt.DateValue(tTimeOfDay()));

    // Reading a date alone for the end of a range gives its last millisecond.
    cvt.PutStandardFormat(0);
    tTime end = At(1999, 1, 1, 0);
    ASSERT_TRUE(cvt.FromString("2001-03-03", end, true, false));
    EXPECT_NEAR(At(2001, 3, 3, 86399.999).Seconds(), end.Seconds(), 1e-6);
    tTime start = At(1999, 1, 1, 5000);
    ASSERT_TRUE(cvt.FromString("2001-03-03", start, true, true));
    EXPECT_NEAR(At(2001, 3, 3, 0).Seconds(), start.Seconds(), 1e-6);
}

TEST_F(DateTimeConverter, TypedValuesRoundTrip)
{
    cvt.PutStandardFormat(1);
    const tTime t = At(2010, 6, 7, 8 * 3600 + 9 * 60 + 10);
    tString text;
    ASSERT_TRUE(cvt.ToString(t, text));
    EXPECT_EQ(tString("2010-06-07 08:09:10"), text);
    tTime back;
    ASSERT_TRUE(cvt.FromString(text, back, false, true));
    EXPECT_EQ(t.Seconds(), back.Seconds());

    cvt.PutStandardFormat(0);
    ASSERT_TRUE(cvt.ToString(tDate(2024, 2, 29), text));
    EXPECT_EQ(tString("2024-02-29"), text);
    tDate date;
    ASSERT_TRUE(cvt.FromString("2024-02-29", date));
    EXPECT_EQ(tDate(2024, 2, 29), date);
    EXPECT_FALSE(cvt.FromString("2023-02-29", date));

    cvt.PutStandardFormat(2);
    ASSERT_TRUE(cvt.ToString(tTimeOfDay(13, 14, 15, 0), text));
    EXPECT_EQ(tString("13:14:15"), text);
    tTimeOfDay tod;
    ASSERT_TRUE(cvt.FromString("13:14:15", tod));
    EXPECT_EQ(13, tod.Hours());
    EXPECT_EQ(14, tod.Minutes());
    EXPECT_EQ(15, tod.Seconds());
    ASSERT_TRUE(cvt.FromString("<null>", tod));
    EXPECT_TRUE(tod.IsNull());

    // Null values show as the null text.
    EXPECT_TRUE(cvt.ToString(tTime(), text));
    EXPECT_EQ(tString("<null>"), text);
    tTime null = t;
    ASSERT_TRUE(cvt.FromString("", null, false, true));
    EXPECT_TRUE(null.IsNull());
}

TEST_F(DateTimeConverter, TheValueOnEntryIsTheDefaultOfAParse)
{
    cvt.PutStandardFormat(1);
    // A time of day alone takes its date from the value on entry.
    double v = 40000.5;   // 2009-07-06 12:00
    ASSERT_TRUE(cvt.FromString("08:30:00", v));
    long y, mo, d, h, mi, s, ms;
    Decode(v, y, mo, d, h, mi, s, ms);
    EXPECT_EQ(2009, y);
    EXPECT_EQ(7, mo);
    EXPECT_EQ(6, d);
    EXPECT_EQ(8, h);
    EXPECT_EQ(30, mi);
    // Values outside the date range are not handed over.
    tCOMDateTimeConverter fresh;
    fresh.PutStandardFormat(1);
    for (double entry : {kNullDouble, -657434.0, 2958465.0}) {
        double w = entry;
        ASSERT_TRUE(fresh.FromString("08:30:00", w));
        Decode(w, y, mo, d, h, mi, s, ms);
        EXPECT_EQ(1899, y) << entry;
    }
    // After a date-only read the switch is off again: a full text keeps its time of day.
    tTime t = At(2001, 1, 1, 0);
    ASSERT_TRUE(cvt.FromString("", t, true, false));
    tTime full = At(2001, 1, 1, 0);
    ASSERT_TRUE(cvt.FromString("2002-02-02 10:11:12", full, false, true));
    EXPECT_EQ(At(2002, 2, 2, 10 * 3600 + 11 * 60 + 12).Seconds(), full.Seconds());
}

TEST_F(DateTimeConverter, GPSTimeTexts)
{
    const tGPSTime gps(604800.5);
    struct Case {
        const char* mask;
        const char* options;
        int display;
        const char* text;
    } cases[] = {
        {"GPS Time", "", 0, "1/0.5"},
        {"GPS Week", "", 1, "1"},
        {"x GPS Seconds", "", 2, "/0.5"},
        {"GPS Week GPS Time", "", 0, "1/0.5"},
        {"gps time", "", 0, "1 / 0.5"},
        {"", "", 0, "1 / 0.5"},
        {"", "local: utc:", 0, "1980-01-13 00:00:00"},   // universal time, 19 leap seconds off
    };
    cvt.PutStandardFormat(1);
    for (const Case& c : cases) {
        cvt.PutFormat(c.mask);
        Settings().GPSTimeFormat(c.display);
        tString text;
        EXPECT_TRUE(cvt.GPSTimeToString(gps, text, c.options));
        if (c.options[0] == 0 || c.mask[0] != 0) {
            EXPECT_EQ(tString(c.text), text) << c.mask;
        }
    }
    // Universal time: the GPS instant less the leap seconds then in force.
    cvt.PutFormat("");
    tString text;
    ASSERT_TRUE(cvt.GPSTimeToString(gps, text, "utc:"));
    tString expected;
    cvt.ToString(AsUTCTime(gps), expected);
    EXPECT_EQ(expected, text);
    // Seconds are cut to hundredths, then shown with one decimal.
    Settings().GPSTimeFormat(0);
    ASSERT_TRUE(cvt.GPSTimeToString(tGPSTime(604800.0 + 12.349), text, ""));
    EXPECT_EQ(tString("1 / 12.3"), text);
    ASSERT_TRUE(cvt.GPSTimeToString(tGPSTime(), text, ""));
    EXPECT_EQ(tString("<null>"), text);

    // Reading universal time gives the GPS time with the leap seconds added.
    tGPSTime read;
    ASSERT_TRUE(cvt.UTCTimeFromString("2017-01-01 00:00:00", read));
    EXPECT_NEAR(AsGPSTime(At(2017, 1, 1, 0)).Time().Seconds(), read.Time().Seconds(), 1e-6);
}

// The last tenth of a second of a week shows as the start of the next week, never as second
// 604800 of the week that is ending.
TEST_F(DateTimeConverter, GPSSecondsCarryIntoTheNextWeek)
{
    struct Case {
        double sinceEpoch;
        const char* mask;
        const char* text;
    } cases[] = {
        {604799.96, "", "1 / 0.0"},
        {604799.96, "GPS Time", "1/0.0"},
        {604799.96, "GPS Week", "1"},
        {604799.96, "GPS Seconds", "/0.0"},
        {604799.999, "", "1 / 0.0"},
        {2001 * 604800.0 - 0.01, "", "2001 / 0.0"},
        {2001 * 604800.0 - 0.02, "GPS Time", "2001/0.0"},
        {604799.94, "", "0 / 604799.9"},             // cut to hundredths first: no carry
        {604799.5, "GPS Time", "0/604799.5"},
        {604800.0, "", "1 / 0.0"},
    };
    cvt.PutStandardFormat(1);
    Settings().GPSTimeFormat(0);
    for (const Case& c : cases) {
        cvt.PutFormat(c.mask);
        tString text;
        ASSERT_TRUE(cvt.GPSTimeToString(tGPSTime(c.sinceEpoch), text, ""));
        EXPECT_EQ(tString(c.text), text) << c.sinceEpoch << " '" << c.mask << "'";
    }
}

TEST_F(DateTimeConverter, WithoutTheComponent)
{
    ScopedMissingClass missing("Corvane.Core.Converter.DateTime");
    tCOMDateTimeConverter none;
    tString text = "kept";
    EXPECT_FALSE(none.ToString(tDate(2001, 1, 1), text));
    EXPECT_EQ(tString("kept"), text);
    EXPECT_TRUE(none.ToString(At(2001, 1, 1, 0), text));   // the encoding fails: the null text
    EXPECT_EQ(tString("<null>"), text);
    EXPECT_EQ(kNullDouble, none.AsValue("2001-01-01"));
    EXPECT_EQ(kNullDouble, none.DateValue(tDate(2001, 1, 1)));
    tDate date(2000, 1, 1);
    EXPECT_FALSE(none.FromString("2001-01-01", date));
    EXPECT_EQ(tDate(2000, 1, 1), date);
    tGPSTime gps(100.0);
    EXPECT_FALSE(none.UTCTimeFromString("2001-01-01", gps));
    EXPECT_EQ(100.0, gps.SinceEpoch().Seconds());
    EXPECT_EQ(tString(), none.GetFormat());
    EXPECT_EQ(-2, none.GetStandardFormat());
    ASSERT_TRUE(none.GPSTimeToString(tGPSTime(604800.5), text, ""));
    EXPECT_EQ(tString("1 / 0.5"), text);
    double v = 0;
    EXPECT_THROW(none.FromString("2001", v), _com_error);
    std::unique_ptr<tCOMDateTimeConverter> copy(none.Clone());
    EXPECT_FALSE(copy->HasComponent());
}
