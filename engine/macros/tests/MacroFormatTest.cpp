// Formatting of reals through copies of the registered converters: hemisphere symbols, stations,
// grades, dates and date-time masks with fractions of a second.
#include "../../comconvert/tests/ConverterTestSupport.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroEngine.h"
#include "engine/macros/tMacros.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/base/tTime.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

// Each test runs with a fresh conversion library and with the previous display settings set aside.
// Tests may therefore change registered converters freely: TearDown deletes the library and the
// changes go with it.
class MacroFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        cvt_testing::LoadUnitTexts();
        tTypeConversionLibrary::DeleteLibrary();
        // The call hands back the settings that were in place. They are kept so that TearDown can
        // reinstall them.
        previous_ = tDisplaySettings::Global(nullptr);
        settings_ = std::make_unique<tTypeSettings>();
    }
    void TearDown() override
    {
        settings_.reset();
        tTypeConversionLibrary::DeleteLibrary();
        // Reinstalling the earlier settings returns the ones the test ran with, which are deleted
        // here.
        delete tDisplaySettings::Global(previous_);
    }

    template <class C>
    C* Shared(int type)
    {
        // This gives the registered converter itself, not a copy, so a Put call through the result
        // changes what later formatting starts from. The result is null when the type has no
        // converter of reals or its component is of another class, hence the assertions after each
        // use.
        auto* typed = dynamic_cast<tTypedConverterBase<double>*>(
            tTypeConversionLibrary::GetLibrary()->Registered(static_cast<tSurveyFieldTypes>(type)));
        return typed ? dynamic_cast<C*>(typed->Component()) : nullptr;
    }

    std::string Format(double value, int type, const char* format, int decimals = -1)
    {
        // The value goes straight to the engine's formatter without a template around it. The
        // format therefore starts with the colon that would follow the macro name, as in ":dm.mm".
        return macros_.Engine()->FormatValue(&value, static_cast<tSurveyFieldTypes>(type), 0, decimals,
                                             tString(format), &customisation_).GetString();
    }

    tMacros macros_;
    tMacroCustomization customisation_;
    std::unique_ptr<tTypeSettings> settings_;
    tDisplaySettings* previous_ = nullptr;
};

constexpr int kLatitude = 118;
constexpr int kLongitude = 119;
constexpr int kStation = 155;
constexpr int kGrade = 104;

TEST_F(MacroFormat, HemisphereSymbolsOnACopyOnly)
{
    auto* latitude = Shared<tCOMLatitudeConverter>(kLatitude);
    auto* longitude = Shared<tCOMLongitudeConverter>(kLongitude);
    ASSERT_NE(latitude, nullptr);
    ASSERT_NE(longitude, nullptr);
    // Whole lower-case words make the source of a symbol visible in the output: "south" can only
    // come from the registered converter, while a capital 'S' can't be part of it.
    latitude->PutNorthSymbol("north");
    latitude->PutSouthSymbol("south");
    longitude->PutEastSymbol("east");
    longitude->PutWestSymbol("west");
    // The keyword is fetched by its code, so the test follows whatever text the keyword table
    // holds.
    const std::string english = tMacros::GetFieldCodeText(190).GetString();

    // With an empty format the symbols of the registered converter must show. The negative
    // latitude selects the southern one.
    const std::string own = Format(-0.5, kLatitude, "");
    EXPECT_NE(own.find("south"), std::string::npos) << own;

    const std::string letters = Format(-0.5, kLatitude, (":" + english).c_str());
    EXPECT_EQ(letters.find("south"), std::string::npos) << letters;
    EXPECT_NE(letters.find('S'), std::string::npos) << letters;
    const std::string east = Format(0.5, kLongitude, (":" + english).c_str());
    EXPECT_EQ(east.find("east"), std::string::npos) << east;
    EXPECT_NE(east.find('E'), std::string::npos) << east;

    // The signed form wins over the letters and puts the sign in front.
    const std::string signedText = Format(-0.5, kLatitude, (":+d.dd:" + english).c_str());
    EXPECT_EQ(signedText.find("south"), std::string::npos) << signedText;
    EXPECT_EQ(signedText.find('S'), std::string::npos) << signedText;
    // Searching backwards from index 0 can only match at the very start, so a result of 0 means
    // the text begins with the minus sign.
    EXPECT_EQ(signedText.rfind('-', 0), 0u) << signedText;

    // The registered converters keep their own symbols.
    EXPECT_EQ(latitude->GetSouthSymbol(), tString("south"));
    EXPECT_EQ(longitude->GetEastSymbol(), tString("east"));
}

// Each angle keyword gives the form it spells, whatever the converter numbers its formats.
TEST_F(MacroFormat, AngleKeywordsGiveTheFormTheySpell)
{
    struct Case {
        const char* format;
        bool minutes, seconds;
    };
    // The minute and second marks tell the forms apart: decimal degrees show neither, dm.mm only
    // the minute mark and dms.ss both.
    const Case cases[] = {{":d.dd", false, false}, {":+d.dd", false, false}, {":dm.mm", true, false}, {":dms.ss", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The value is in radians: 0.6537 is about 37.4543 degrees, or 37 degrees and 27.26
        // minutes.
        const std::string text = Format(0.6537, kLatitude, c.format, 4);
        EXPECT_EQ(text.find('\'') != std::string::npos, c.minutes) << text;
        EXPECT_EQ(text.find('"') != std::string::npos, c.seconds) << text;
        if (!c.minutes) {
            // Parsing starts at the first digit, because a sign or a hemisphere symbol may stand
            // in front and std::stod fails on a leading letter.
            const std::size_t digits = text.find_first_of("0123456789");
            ASSERT_NE(digits, std::string::npos) << text;
            const std::size_t point = text.find('.');
            ASSERT_NE(point, std::string::npos) << text;
            // When the digits run to the end of the text the search gives npos, which the minimum
            // turns into the text's length.
            const std::size_t end = std::min(text.find_first_not_of("0123456789", point + 1), text.size());
            EXPECT_EQ(end - point - 1, 4u) << text;
            // Four decimals round by at most 0.00005, so a tolerance of 0.0001 accepts the
            // rounding but not a value left in radians.
            EXPECT_NEAR(std::stod(text.substr(digits)), 0.6537 * 180.0 / M_PI, 1e-4) << "decimal degrees: " << text;
        }
    }
}

TEST_F(MacroFormat, StationAndGradeStylesByKeyword)
{
    auto* station = Shared<tCOMStationingConverter>(kStation);
    ASSERT_NE(station, nullptr);
    // The style is remembered before any formatting and compared after the loop, which shows that
    // the style keywords change a copy and not the registered converter.
    const long sharedStyle = station->GetStationingType();
    const char* const stationKeywords[] = {"stnhundreds", "stnthousands", "stnfeet", "stnmetric"};
    for (int style = 0; style < 4; ++style) {
        // The expected text comes from a clone set up by hand. The test thus compares the keywords
        // with the converter's own settings and needs no knowledge of how a station is written.
        // Clone hands over a new object, which the unique_ptr deletes.
        std::unique_ptr<tCOMStationingConverter> expected(station->Clone());
        expected->PutStationingType(style);
        expected->PutDecimalPlaces(2);
        expected->PutTrailingZeros(-1);
        expected->PutShowUnits(false);
        tString text;
        expected->ToString(1234.5, text);
        // For style 0 the format is ":stnhundreds:" followed by the keyword of code 181. The
        // number of decimals is passed separately as 2.
        const std::string format = std::string(":") + stationKeywords[style] + ":" +
                                   tMacros::GetFieldCodeText(181).GetString();
        EXPECT_EQ(Format(1234.5, kStation, format.c_str(), 2), text.GetString()) << stationKeywords[style];
    }
    EXPECT_EQ(station->GetStationingType(), sharedStyle);

    auto* grade = Shared<tCOMGradeConverter>(kGrade);
    ASSERT_NE(grade, nullptr);
    // The shared ratio side is set to 1 first. Only then does "percent", expected as format 0 with
    // ratio 1, show that the ratio side is kept, and "ratio1x" show that it is replaced by 0.
    grade->PutGradeDisplay(1, 1);
    struct Case {
        const char* keyword;
        long format;
        long ratio;
    };
    // "percent" keeps the ratio side; the two ratio keywords set both.
    const Case cases[] = {{"percent", 0, 1}, {"ratio1x", 1, 0}, {"ratiox1", 1, 1}};
    for (const Case& k : cases) {
        std::unique_ptr<tCOMGradeConverter> expected(grade->Clone());
        expected->PutGradeDisplay(k.format, k.ratio);
        expected->PutDecimalPlaces(1);
        expected->PutTrailingZeros(-1);
        expected->PutShowUnits(false);
        tString text;
        expected->ToString(0.05, text);
        const std::string format = std::string(":") + k.keyword + ":" + tMacros::GetFieldCodeText(181).GetString();
        EXPECT_EQ(Format(0.05, kGrade, format.c_str(), 1), text.GetString()) << k.keyword;
    }
    // Three keywords have been applied by now, two of them asking for other settings than 1 and 1,
    // and the registered converter must still hold both.
    EXPECT_EQ(grade->GetGradeFormatType(), 1);
    EXPECT_EQ(grade->GetGradeRatioType(), 1);
    // This guards against the comparisons above passing with keywords that make no difference: 5
    // percent must read differently as a ratio.
    EXPECT_NE(Format(0.05, kGrade, ":ratio1x", 1), Format(0.05, kGrade, ":percent", 1));
}

TEST(MacroText, SecondFractionPlaceholders)
{
    // This test doesn't use the fixture, so it loads the unit texts itself.
    cvt_testing::LoadUnitTexts();
    struct Case {
        const char* mask;
        double seconds;
        const char* expected;
    };
    // The digits are the decimals of the second: 12.25 gives 250000 for six letters and 2500 for
    // four. In "nnnn|nnnnnn" each run is replaced by its own length. The null real 1e308 has no
    // fraction to show and leaves the mask as it is.
    const Case cases[] = {
        {"HH:mm:ss.nnnnnn", 12.25, "HH:mm:ss.250000"},
        {"HH:mm:ss.nnnnn", 12.25, "HH:mm:ss.25000"},
        {"HH:mm:ss.nnnn", 12.25, "HH:mm:ss.2500"},
        // Three letters stay for the date converter; seven are six digits and one letter.
        {"ss.nnn", 12.25, "ss.nnn"},
        {"ss.nnnnnnn", 12.25, "ss.250000n"},
        {"nnnn|nnnnnn", 7.5, "5000|500000"},
        {"ss.nnnn", 1e308, "ss.nnnn"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(macrotext::ExpandSecondFractions(k.mask, k.seconds), tString(k.expected)) << k.mask;
}

// The engine's search in its four modes and its removal of one character.
TEST_F(MacroFormat, SearchModesAndCharacterRemoval)
{
    // The last two rows show how the start bounds a match of several characters. From index 2
    // forwards the "bc" at 1 is already passed, so 4 is found. From index 3 backwards the one at 4
    // lies beyond the start, so 1 is found.
    struct Case {
        const char* text;
        const char* what;
        int start, backwards, anyOf;
        int found, position;
    } cases[] = {
        {"a,b,c", ",", 4, 1, 0, 1, 3},   // backwards from index 4: the comma at 3
        {"a,b,c", ",", 4, 0, 0, 0, 5},   // forwards from 4: none, position at the end
        {"a,b,c", ",", 6, 0, 0, 0, -1},  // a forward search beyond the end
        {"a,b;c", ";,", 2, 0, 1, 1, 3},  // any of the characters, forwards
        {"a,b;c", ";,", 2, 1, 1, 1, 1},  // any of the characters, backwards
        {"abcabc", "bc", 2, 0, 0, 1, 4},
        {"abcabc", "bc", 3, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a search that left the position unset would fail the check below.
        int position = 99;
        EXPECT_EQ(macrotext::Search(c.text, c.what, position, c.start, c.backwards, c.anyOf), c.found) << c.text << " " << c.start;
        EXPECT_EQ(position, c.position) << c.text << " " << c.start;
    }
    // Mode 0 strips the leading characters, 1 the trailing ones and 2 both. Mode 3 shortens each
    // run to a single character, and mode 4 removes the character everywhere.
    const struct {
        int mode;
        const char* expected;
    } removals[] = {{0, "a--b---c--"}, {1, "--a--b---c"}, {2, "a--b---c"}, {3, "-a-b-c-"}, {4, "abc"}};
    for (const auto& r : removals)
        EXPECT_EQ(macrotext::RemoveChar("--a--b---c--", r.mode, '-'), tString(r.expected)) << r.mode;
}

TEST_F(MacroFormat, DatesTimesAndMasks)
{
    // Dates and times of day keep their fixed patterns whatever the format asks for.
    const std::regex date("[0-9]{2}-[0-9]{2}-[0-9]{4}");
    const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    // The fraction of the day is the time: 0.75 of 24 hours is 18:00:00.
    const double day = 45000.75;
    EXPECT_TRUE(std::regex_match(Format(day, sftFeatureDate, ""), date)) << Format(day, sftFeatureDate, "");
    EXPECT_TRUE(std::regex_match(Format(day, sftFeatureDate, ":<yyyy>"), date));
    EXPECT_EQ(Format(day, sftFeatureTime, ":<HH>"), "18:00:00");

    // A mask keeps its colons, and four n are the first four decimals of the second; "utc:" is
    // the date converter's own word for the form of a GPS time.
    const std::string gps = Format(1234567.25, sftGPSTime, ":utc:<HH:mm:ss.nnnn>");
    // 1234567.25 seconds are 14 whole days and 24967.25 seconds, which is 6 hours, 56 minutes and
    // 7.25 seconds.
    EXPECT_EQ(gps, "06:56:07.2500");
}

// A clock that stays where the test puts it, installed for the scope.
class FixedClock : public tClock {
public:
    // The clock is installed by address, so the object must outlive every call that asks for the
    // time. The destructor installs null rather than an earlier clock, so two of these must not be
    // nested.
    explicit FixedClock(const tTime& now) : now_(now) { tConvert::SetClock(this); }
    ~FixedClock() override { tConvert::SetClock(nullptr); }
    tTime Now() override { return now_; }

private:
    tTime now_;
};

TEST_F(MacroFormat, TheCurrentDateAndTimeComeFromTheClockInLocalTime)
{
    // Half a minute before the year ends, a time zone ahead of UTC moves the day, month and year
    // as well, so the conversion has to carry into the date.
    const tTime utc(tDate(2026, 12, 31), tDuration(23 * 3600.0 + 59 * 60.0 + 30.0));
    const FixedClock clock(utc);
    // The expected text is built with the machine's own zone, which lets the test run anywhere.
    const tTime local = tQVXTimeZone().FromUniversalTime(utc);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04u.%02u.%02u %02ld.%02ld.%02ld", local.Date().Year(),
                  local.Date().Month(), local.Date().Day(), local.TimeOfDay().Hours(), local.TimeOfDay().Minutes(),
                  local.TimeOfDay().Seconds());
    const tString date = tMacros::GetFieldCodeText(14), time = tMacros::GetFieldCodeText(15);
    // The date macro and the time macro get the same mask with both parts in it, and both must
    // fill it completely.
    EXPECT_EQ(macros_.Substitute("[" + date + ":<yyyy.MM.dd HH.mm.ss>]", nullptr), tString(expected));
    EXPECT_EQ(macros_.Substitute("[" + time + ":<yyyy.MM.dd HH.mm.ss>]", nullptr), tString(expected));
    // Without a mask each converter shows the time in its own form; the shared ones keep theirs.
    EXPECT_FALSE(macros_.Substitute("[" + date + "]", nullptr).IsEmpty());
    // The masks above must have been set on copies: the registered converters of types 84 and 83
    // must not have taken them over.
    EXPECT_NE(Shared<tCOMDateTimeConverter>(84)->GetFormat(), tString("yyyy.MM.dd HH.mm.ss"));
    EXPECT_NE(Shared<tCOMDateTimeConverter>(83)->GetFormat(), tString("yyyy.MM.dd HH.mm.ss"));
}

}  // namespace
