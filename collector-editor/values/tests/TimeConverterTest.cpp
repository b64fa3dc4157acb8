// The date and time converter: masks, writing, and tables of texts read under several masks.
#include "collector-editor/values/tTimeConverter.h"

#include <gtest/gtest.h>

#include <memory>

namespace timeconverter_test {

// A clock that always answers 20 July 2011 10:00.
class FixedClock : public tClock {
public:
    // Fixes the current month at July and the current year at 2011, which the reading cases with
    // an empty month or year depend on.
    tTime Now() override { return tTime(tDate(2011, 7, 20), tDuration(36000.0)); }
};

// Builds the expected values. Hours, minutes and seconds are summed into one duration in seconds,
// so fractions such as 1.999 pass through unrounded, and a call with only a date means midnight.
tTime At(unsigned y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0, double s = 0)
{
    return tTime(tDate(y, mo, d), tDuration(h * 3600.0 + mi * 60.0 + s));
}

// The converter under test, bound to the fixed clock. The clock is a member so that the pointer
// handed over stays valid while a test uses the converter.
struct Converter : hobrin::tTimeConverter {
    FixedClock clock;
    Converter()
    {
        Clock(&clock);
        // With no bias and no daylight saving, shown text and stored value agree, so the other
        // tests can compare them without a shift.
        TimeZone(hobrin::tQVXTimeZone(hobrin::tZoneInformation{hobrin::tZoneInformation::NoDaylightSaving, 0, 0, 0, ""}));
    }
};

// Piece n is the literal text before field n, and the piece after the last field is the tail. A
// mask without braces is therefore a single piece, and an unclosed brace still yields its field.
TEST(TimeConverter, MaskSplitsIntoPiecesAndFields)
{
    const hobrin::tMask m("<{DD}-{MMM}>{}{hh}");
    ASSERT_EQ(m.FieldCount(), 2u);
    EXPECT_EQ(m.Piece(0), "<");
    EXPECT_EQ(m.Field(0), "DD");
    EXPECT_EQ(m.Piece(1), "-");
    EXPECT_EQ(m.Field(1), "MMM");
    EXPECT_EQ(m.Piece(2), ">");  // the empty field ends the mask
    EXPECT_EQ(hobrin::tMask("plain").Piece(0), "plain");
    EXPECT_EQ(hobrin::tMask("{YYYY").Field(0), "YYYY");

    // Case separates months from minutes: M and MM give 1 and 2, m and mm give 13 and 14. Other
    // names are taken in either case, while the mixed "Mm" gives 0 like an unknown name.
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"M", 1}, {"MM", 2}, {"MMM", 3}, {"MMMM", 4}, {"d", 5}, {"DD", 6}, {"ddd", 7}, {"DDDD", 8},
                 {"yy", 9}, {"YYYY", 10}, {"h", 11}, {"hh", 12}, {"m", 13}, {"mm", 14}, {"s", 15}, {"SS", 16},
                 {"nnn", 17}, {"xm", 18}, {"TZ", 19}, {"Mm", 0}, {"QQ", 0}, {"MMMMM", 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(hobrin::tTimeConverter::KindOf(k.name), k.kind) << k.name;

    Converter c;
    EXPECT_TRUE(c.MaskValid());
    // An unknown field makes Format answer false, and its position is counted from one, so QQ is
    // field 2.
    EXPECT_FALSE(c.Format(hobrin::tMask("{DD} {QQ} {hh}")));
    EXPECT_EQ(c.FirstUnknownField(), 2);
    std::string many;
    // Twenty-one fields are refused even though each of them is a known one.
    for (int i = 0; i < 21; ++i)
        many += "{ss}.";
    EXPECT_FALSE(c.Format(hobrin::tMask(many)));
}

TEST(TimeConverter, Writes)
{
    Converter c;
    c.SetValue(At(2003, 3, 5, 14, 7, 9));
    EXPECT_EQ(c.AsText(), "05-Mar-2003 14:07:09");
    // Two results need arithmetic. With no hour field, 2:03 becomes 2 * 60 + 3 = 123 minutes. For
    // 1.9996 seconds the whole second stays 1 while 999.6 milliseconds round to 1000, without a
    // carry into the seconds.
    const struct {
        const char* mask;
        tTime value;
        const char* text;
    } cases[] = {
        {"{D}/{M}/{YY}", At(2003, 3, 5), "5/3/03"},
        {"{DDDD} {DD} {MMMM} {YYYY}", At(2003, 3, 5), "Wednesday 05 March 2003"},
        {"{DDD}", At(2024, 1, 7), "Sun"},
        {"{hh}:{mm} {XM}", At(1960, 1, 1, 0, 30), "12:30 am"},
        {"{hh}:{mm} {XM}", At(1960, 1, 1, 12, 30), "12:30 pm"},
        {"{hh}:{mm} {XM}", At(1960, 1, 1, 23, 5), "11:05 pm"},
        {"{mm}", At(1960, 1, 1, 2, 3), "123"},                       // no hours: minutes of the day
        {"{ss}.{NNN}", At(1960, 1, 1, 0, 0, 1.9996), "01.1000"},    // rounded milliseconds
        {"{hh}{QQ}:{mm}", At(1960, 1, 1, 4, 5), "04:05"},            // an unknown field writes nothing
    };
    for (const auto& k : cases) {
        // The result is not checked because the mask with QQ answers false and still takes effect,
        // as its expected text shows.
        c.Format(hobrin::tMask(k.mask));
        c.SetValue(k.value);
        EXPECT_EQ(c.AsText(), k.text) << k.mask;
    }
    c.SetValue(tTime());
    EXPECT_EQ(c.AsText(), "");
}

TEST(TimeConverter, ShowsLocalTimeThroughTheZone)
{
    Converter c;
    // The two biases of -60 minutes add up, so local time runs two hours ahead: 23:30 on 5 March
    // shows as 01:30 on 6 March. Reading must undo the same shift.
    c.TimeZone(hobrin::tQVXTimeZone(hobrin::tZoneInformation{hobrin::tZoneInformation::Daylight, -60, 0, -60, "CET"}));
    c.SetValue(At(2003, 3, 5, 23, 30));
    EXPECT_EQ(c.AsText(), "06-Mar-2003 01:30:00");
    ASSERT_FALSE(c.FromText("06-Mar-2003 01:30:00").Failed());
    EXPECT_EQ(c.Value(), At(2003, 3, 5, 23, 30));
    c.UniversalTime(true);
    EXPECT_EQ(c.AsText(), "05-Mar-2003 23:30:00");
}

TEST(TimeConverter, Reads)
{
    // No successful case expects this value, so finding it after a failed read proves that the
    // converter kept what it held before.
    const tTime keep = At(1999, 9, 9);
    const char* const defaultMask = "{DD}-{MMM}-{YYYY} {hh}:{mm}:{ss}";
    const struct {
        const char* mask;
        const char* text;
        int error;
        tTime value;
    } cases[] = {
        {defaultMask, "05-Mar-2003 14:07:09", 0, At(2003, 3, 5, 14, 7, 9)},
        {defaultMask, "1-jan-03 1:2:3", 0, At(2003, 1, 1, 1, 2, 3)},
        {defaultMask, "1-jan-1903 1:2:3", 0, At(1903, 1, 1, 1, 2, 3)},
        {defaultMask, "1-jan-75 1:2:3", 0, At(1975, 1, 1, 1, 2, 3)},
        {defaultMask, "  1-03-2003 1:2:3  ", 0, At(2003, 3, 1, 1, 2, 3)},
        {defaultMask, "31-Feb-2003 10:00:00", 7, keep},
        {defaultMask, "01-Jan-2003 24:00:00", 12, keep},
        {defaultMask, "01-Jan-2003 10:60:00", 13, keep},
        {defaultMask, "01-Jan-2003 10:00:61", 14, keep},
        {defaultMask, "01-Jan-2003 10:00:00x", 1, keep},
        {defaultMask, "01-Foo-2003 10:00:00", 17, keep},
        {defaultMask, "01-Jan-0150 10:00:00", 16, keep},
        {defaultMask, "xx-Jan-2003 10:00:00", 7, keep},
        {defaultMask, "01-Jan-2003 :00:00", 10, keep},
        {defaultMask, "", 0, tTime()},
        {"{DD}-{MMM}", "15-Sep", 1, keep},                  // the final p counts as afternoon
        {"{DD}-{MMM}", "15-Jan", 0, At(1960, 1, 15)},       // no year field: the starting year
        {"{hh}:{mm} {XM}", "12:30 am", 0, At(1960, 1, 1, 0, 30)},
        {"{hh}:{mm} {XM}", "12:30 pm", 0, At(1960, 1, 1, 12, 30)},
        {"{hh}:{mm} {XM}", "1:30 PM", 0, At(1960, 1, 1, 13, 30)},
        {"{ss}.{NNN}", "01.1000", 15, keep},
        {"{ss}.{NNN}", "01.999", 0, At(1960, 1, 1, 0, 0, 1.999)},
        {"{DD} {QQ}", "01 02", 11, keep},
        {"{DD}/{MM}", "01/", 0, At(1960, 7, 1)},             // an empty month is the current month
        {"{MMMM} {D}, {YYYY}", "SEPTEMBER 3, 2001", 0, At(2001, 9, 3)},
        {"{DDD} {DD}-{MM}-{YYYY}", "Wed 05-03-2003", 0, At(2003, 3, 5)},
        {"{DD}.{MM}.{YY}", "05.03.", 0, At(2011, 3, 5)},     // no year digits: the current year
    };
    for (const auto& k : cases) {
        // A fresh converter for each case keeps masks and values from leaking into the next one.
        Converter c;
        // Only the case that expects error 11 may have its mask refused; the read is still tried
        // and must report the unknown field.
        ASSERT_TRUE(c.Format(hobrin::tMask(k.mask)) || k.error == 11) << k.mask;
        c.SetValue(keep);
        EXPECT_EQ(c.FromText(k.text).Code(), k.error) << k.mask << " <- " << k.text;
        EXPECT_NEAR(c.Value().Seconds(), k.value.Seconds(), 1e-6) << k.mask << " <- " << k.text;
    }
}

TEST(TimeConverter, ValueOperations)
{
    Converter c;
    c.SetValue(tDate());
    EXPECT_TRUE(c.IsNull());
    c.SetValue(tDate(2003, 3, 11));
    EXPECT_EQ(c.Value(), At(2003, 3, 11));
    // A time of day alone counts as 3600 + 120 + 3 = 3723 seconds, while a default date or time of
    // day makes the value null.
    c.SetValue(tTimeOfDay(1, 2, 3, 0));
    EXPECT_EQ(c.Value().Seconds(), 3723.0);
    c.SetValue(tTimeOfDay());
    EXPECT_TRUE(c.IsNull());
    // The caller owns the clone, which must carry over the null state.
    std::unique_ptr<vorna::tConverter> copy(c.Clone());
    EXPECT_TRUE(copy->IsNull());
}

}  // namespace timeconverter_test
