// The converter family over the component: class identities, the null value, the defaults of a
// new converter, cloning, and what every converter answers when the component is missing.
#include "ConverterTestSupport.h"

#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMAreaConverter.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "platform/com/ClassFactory.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

using Family = cvt_testing::WithDisplaySettings;

struct Member {
    const char* name;
    // Last part of the component class name, which the missing-component test hides. Grade names
    // "Real" because it runs on the plain real converter's class.
    const char* progId;
    // Returns a new object that the caller owns, so each use puts it straight into a unique_ptr.
    std::function<tCOMConverterAbs<double>*()> make;
    unsigned short classId;
    // Ids for which IsKindOf must return the object itself; any other id must give null.
    std::set<unsigned short> kinds;
};

// The converters whose value is a double. Id 1013 is in every row, 1014 is missing only from
// date-time, and 1015 marks the four angle converters. A new double converter needs a row here to
// be covered by the loops below.
std::vector<Member> RealMembers()
{
    return {
        {"real", "Real", [] { return new tCOMRealConverter(); }, 1001, {1001, 1013, 1014}},
        {"length", "Length", [] { return new tCOMLengthConverter(); }, 1008, {1008, 1013, 1014}},
        {"angle", "Angle", [] { return new tCOMAngleConverter(); }, 1003, {1003, 1013, 1014, 1015}},
        {"azimuth", "Azimuth", [] { return new tCOMAzimuthConverter(); }, 1004, {1004, 1013, 1014, 1015}},
        {"latitude", "Latitude", [] { return new tCOMLatitudeConverter(); }, 1005, {1005, 1013, 1014, 1015}},
        {"longitude", "Longitude", [] { return new tCOMLongitudeConverter(); }, 1006, {1006, 1013, 1014, 1015}},
        {"area", "Area", [] { return new tCOMAreaConverter(); }, 1007, {1007, 1013, 1014}},
        {"date-time", "DateTime", [] { return new tCOMDateTimeConverter(); }, 1010, {1010, 1013}},
        {"stationing", "Stationing", [] { return new tCOMStationingConverter(); }, 1018, {1018, 1013, 1014}},
        {"grade", "Real", [] { return new tCOMGradeConverter(); }, 1019, {1019, 1013, 1014}},
    };
}

// Includes ids that no row claims, such as 0 and 1012, so that wrong positive answers show up too.
// A new class id belongs here as well as in its row.
const unsigned short kAllIds[] = {0, 1001, 1003, 1004, 1005, 1006, 1007, 1008, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1018, 1019};

} // namespace

TEST_F(Family, ClassIdentitiesAndKinds)
{
    for (const Member& m : RealMembers()) {
        std::unique_ptr<tCOMConverterAbs<double>> c(m.make());
        EXPECT_EQ(m.classId, c->ClassID()) << m.name;
        // For date-time, 1010 and 1013 must give the object, while 1014 must give null.
        for (unsigned short id : kAllIds)
            EXPECT_EQ(m.kinds.count(id) ? c.get() : nullptr, c->IsKindOf(id)) << m.name << " " << id;
        // Cloning goes through the base pointer, so a class that inherited its parent's Clone
        // would give a copy with the parent's id.
        std::unique_ptr<tCOMConverterAbs<double>> copy(c->Clone());
        EXPECT_EQ(m.classId, copy->ClassID()) << m.name;
    }
    // The integer converter works on long, not double, so it cannot stand in the table and is
    // checked by hand.
    tCOMLongConverter integer;
    EXPECT_EQ(1011, integer.ClassID());
    for (unsigned short id : kAllIds)
        EXPECT_EQ(id == 1011 || id == 1013 || id == 1016 ? &integer : nullptr, integer.IsKindOf(id)) << id;
}

TEST_F(Family, NewConvertersCarryTheFamilyDefaultsAndClonesCarrySettings)
{
    for (const Member& m : RealMembers()) {
        std::unique_ptr<tCOMConverterAbs<double>> c(m.make());
        EXPECT_TRUE(c->GetLenientParsing()) << m.name;
        // Converters without the real-number base have no decimal settings to check, so their row
        // ends here.
        auto* real = dynamic_cast<tCOMRealConverterAbs*>(c.get());
        if (!real)
            continue;
        EXPECT_EQ(3, real->GetDecimalPlaces()) << m.name;
        EXPECT_EQ(-1, real->GetTrailingZeros()) << m.name;
        // 5 differs from the default 3, so a clone that started from the defaults would be
        // noticed.
        real->PutDecimalPlaces(5);
        std::unique_ptr<tCOMRealConverterAbs> copy(static_cast<tCOMRealConverterAbs*>(real->Clone()));
        EXPECT_EQ(5, copy->GetDecimalPlaces()) << m.name;
        // If both objects shared one component, this change to 1 would also show in the original.
        copy->PutDecimalPlaces(1);
        EXPECT_EQ(5, real->GetDecimalPlaces()) << m.name << ": a clone is independent";
    }
}

TEST_F(Family, NullValueAndNullText)
{
    tCOMRealConverter real;
    tString text = "old";
    EXPECT_TRUE(real.ToString(kNullDouble, text));
    EXPECT_EQ(tString("<null>"), text);
    double v = 0;
    EXPECT_TRUE(real.FromString("", v));
    EXPECT_EQ(kNullDouble, v);
    // Reset before each read, or the null left by the previous one would let a read that stores
    // nothing pass.
    v = 0;
    EXPECT_TRUE(real.FromString("<null>", v));
    EXPECT_EQ(kNullDouble, v);
    // Another letter case goes to the component, which does not read it.
    v = 0;
    EXPECT_FALSE(real.FromString("<NULL>", v));
    // The null text is taken from the display settings at the time of the call: the existing
    // converter follows the change at once, and "<null>" becomes a text that cannot be read.
    Settings().NullString("-");
    EXPECT_TRUE(real.ToString(kNullDouble, text));
    EXPECT_EQ(tString("-"), text);
    EXPECT_FALSE(real.FromString("<null>", v));
    EXPECT_TRUE(real.FromString("-", v));
    EXPECT_EQ(kNullDouble, v);
    EXPECT_EQ(tString("1.250"), real.AsString(1.25));
    EXPECT_DOUBLE_EQ(-2.5, real.AsValue("-2.5"));
}

// With no component, null values and empty text still work because they are settled before the
// component is needed. Other calls give a fixed answer (false, 0, -2 or empty text) or do nothing,
// except FromString, which throws.
TEST_F(Family, WithoutTheComponentConvertersFailSoftly)
{
    for (const Member& m : RealMembers()) {
        // Must come before make(), because the component is created in the converter's
        // constructor.
        ScopedMissingClass missing(std::string("Corvane.Core.Converter.") + m.progId);
        std::unique_ptr<tCOMConverterAbs<double>> c(m.make());
        tString text = "kept";
        EXPECT_TRUE(c->ToString(kNullDouble, text)) << m.name;
        EXPECT_EQ(tString("<null>"), text) << m.name;
        // Set again so that the next check proves a failed write leaves the caller's text as it
        // was.
        text = "kept";
        EXPECT_FALSE(c->ToString(1.5, text)) << m.name;
        EXPECT_EQ(tString("kept"), text) << m.name;
        double v = 0;
        EXPECT_TRUE(c->FromString("", v)) << m.name;
        EXPECT_EQ(kNullDouble, v);
        // A plain try block rather than EXPECT_THROW, because the error code is checked too.
        try {
            c->FromString("1.5", v);
            ADD_FAILURE() << m.name << ": no component error";
        } catch (const _com_error& e) {
            EXPECT_EQ(E_POINTER, e.Error()) << m.name;
        }
        EXPECT_FALSE(c->LoadRegionalSettings(1024)) << m.name;
        // A new converter is lenient when it has its component, so false here comes from the
        // missing one.
        EXPECT_FALSE(c->GetLenientParsing()) << m.name;
        c->PutLenientParsing(true);
        // Cloning must also work with nothing to copy, and the clone then fails in the same way as
        // its source.
        std::unique_ptr<tCOMConverterAbs<double>> copy(c->Clone());
        EXPECT_FALSE(copy->ToString(1.5, text)) << m.name;
        if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(c.get())) {
            // AsValue turns the error that FromString throws into 0, while empty text still gives
            // the null value.
            EXPECT_EQ(0.0, real->AsValue("1.5")) << m.name;
            EXPECT_EQ(kNullDouble, real->AsValue("")) << m.name;
            EXPECT_EQ(tString(), real->AsString(1.5)) << m.name;
            EXPECT_EQ(0, real->GetDecimalPlaces()) << m.name;
            EXPECT_EQ(tString(), real->GetDecimalSeparator()) << m.name;
            // These setters return nothing to check; the test is that they do not throw.
            real->PutDecimalPlaces(4);
            real->NoGroupingSeparator();
            real->PutRealFormat(CORECVTLib::cvtScientific);
        }
        if (auto* angle = dynamic_cast<tCOMAngleConverterAbs*>(c.get())) {
            // -2 tells a missing component apart from a real unit or format number.
            EXPECT_EQ(-2, angle->GetAngleUnits()) << m.name;
            EXPECT_EQ(-2, angle->GetAngleFormat()) << m.name;
            EXPECT_EQ(tString(), angle->GetNorthSymbol()) << m.name;
            angle->PutNorthSymbol("N");
        }
    }
    {
        ScopedMissingClass missing("Corvane.Core.Converter.Length");
        tCOMLengthConverter length;
        double out = 7;
        // Null converts to null whatever the units, so this succeeds without the component.
        EXPECT_TRUE(length.Convert(CORECVTLib::cvtMeters, kNullDouble, CORECVTLib::cvtUSSurveyFeet, out));
        EXPECT_EQ(kNullDouble, out);
        out = 7;
        EXPECT_FALSE(length.Convert(CORECVTLib::cvtMeters, 1.0, CORECVTLib::cvtUSSurveyFeet, out));
        // A failed conversion leaves the output alone, hence the 7 put there beforehand.
        EXPECT_EQ(7, out);
        EXPECT_EQ(-2, length.GetUnits());
    }
    {
        ScopedMissingClass missing("Corvane.Core.Converter.Integer");
        tCOMLongConverter integer;
        tString text = "kept";
        EXPECT_FALSE(integer.ToString(5, text));
        EXPECT_EQ(tString(), integer.AsString(5));
        long v = 0;
        // Integers have no null text, so even empty text goes to the component and throws. AsValue
        // throws as well, unlike that of the real converters, which gives 0.
        EXPECT_THROW(integer.FromString("", v), _com_error);
        EXPECT_THROW(integer.AsValue("5"), _com_error);
        EXPECT_EQ(0, integer.GetGroupingSize());
    }
}

TEST_F(Family, IntegerConverter)
{
    tCOMLongConverter integer;
    EXPECT_TRUE(integer.GetLenientParsing());
    integer.PutGroupingSize(3);
    EXPECT_EQ(tString("-1,234,567"), integer.AsString(-1234567));
    // Switches grouping off by setting the group size to 0, so the next number has no commas.
    integer.NoGroupingSeparator();
    EXPECT_EQ(0, integer.GetGroupingSize());
    EXPECT_EQ(tString("1234567"), integer.AsString(1234567));
    long v = 0;
    EXPECT_TRUE(integer.FromString(" 42 ", v));
    EXPECT_EQ(42, v);
    // No null text for integers: the component reads it, and refuses it.
    EXPECT_FALSE(integer.FromString("<null>", v));
    EXPECT_FALSE(integer.FromString("", v));
}

TEST_F(Family, LengthConverterUnitsAndUnitTexts)
{
    tCOMLengthConverter length;
    // The unit list given to the component: 14 lines, the last empty, the ninth token 5.
    BSTR b = nullptr;
    ASSERT_EQ(S_OK, length.Component()->get_UnitTexts(&b));
    const std::string list = comcvt::TakeText(b).GetString();
    EXPECT_EQ("m\nft\nin\nyd\nkm\nmi\nnmi\nftUS\nmm\nmN\nch\nlk\ncm\n\n", list);
    double out = 0;
    // A US survey foot is 1200/3937 m, so 3937 of them make exactly 1200 m.
    ASSERT_TRUE(length.Convert(CORECVTLib::cvtUSSurveyFeet, 3937.0, CORECVTLib::cvtMeters, out));
    EXPECT_NEAR(1200.0, out, 1e-9);
    ASSERT_TRUE(length.Convert(CORECVTLib::cvtChains, 1.0, CORECVTLib::cvtLinks, out));
    EXPECT_NEAR(100.0, out, 1e-12);
    length.PutUnits(CORECVTLib::cvtUSSurveyFeet);
    // 7 is also the place of ftUS in the list above, counted from 0.
    EXPECT_EQ(7, length.GetUnits());
    length.ShowUnits(true);
    EXPECT_TRUE(length.GetShowUnits());
    // Values are held in metres: 1000 * 3937 / 1200 = 3280.8333, shown with the default three
    // decimals.
    EXPECT_EQ(tString("3280.833 ftUS"), length.AsString(1000.0));
    EXPECT_NEAR(1000.0, length.AsValue("3280.833333 ftUS"), 1e-6);
    // A unit written in the text wins over the one set: this reads as international feet although
    // US survey feet are selected.
    EXPECT_NEAR(0.3048, length.AsValue("1 ft"), 1e-12);
}

TEST_F(Family, AreaAndStationingConverters)
{
    tCOMAreaConverter area;
    BSTR b = nullptr;
    ASSERT_EQ(S_OK, area.Component()->get_UnitTexts(&b));
    // The bytes C2 B2 are the UTF-8 form of the superscript two.
    EXPECT_EQ("m\xC2\xB2\nha\nft\xC2\xB2\nac\nkm\xC2\xB2\nftUS\xC2\xB2\n\n", std::string(comcvt::TakeText(b).GetString()));
    area.PutUnits(arHectares);
    // Area values are in square metres: 15000 / 10000 = 1.5 hectares.
    EXPECT_EQ(tString("1.500"), area.AsString(15000.0));
    EXPECT_FALSE(area.GetShowUnitsSecond());
    std::unique_ptr<tCOMAreaConverter> copy(area.Clone());
    EXPECT_EQ(arHectares, copy->GetUnits());

    tCOMStationingConverter st;
    // engine is the type put in, component the style the component must then hold, and back what
    // the getter returns. The last row shows an unknown type, 7, ending up as type 0.
    struct Case {
        long engine;
        long component;
        long back;
        const char* text;
    } cases[] = {
        {0, 1, 0, "1234.567"},
        {1, 4, 1, "1+234.567"},
        {2, 5, 2, "0+1234.567"},
        {3, 3, 3, "12+34.567"},
        {7, 1, 0, "1234.567"},
    };
    for (const Case& c : cases) {
        st.PutStationingType(c.engine);
        LONG raw = 0;
        // Read directly from the component, because matching mistakes in the setter and getter
        // would cancel out in a round trip.
        st.Component()->get_StationingType(&raw);
        EXPECT_EQ(c.component, raw) << c.engine;
        EXPECT_EQ(c.back, st.GetStationingType()) << c.engine;
        EXPECT_EQ(tString(c.text), st.AsString(1234.567)) << c.engine;
    }
    // The stationing converter ignores both grouping calls, so the getters still answer 0 and
    // empty text.
    st.PutGroupingSize(3);
    st.PutGroupingSeparator(",");
    EXPECT_EQ(0, st.GetGroupingSize());
    EXPECT_EQ(tString(), st.GetGroupingSeparator());
    st.ShowUnits(true);
    EXPECT_TRUE(st.GetShowUnits());
}

TEST_F(Family, AngleBranch)
{
    tCOMAngleConverter angle;
    tCOMAzimuthConverter azimuth;
    tCOMLatitudeConverter latitude;
    tCOMLongitudeConverter longitude;
    // The real format does nothing in the angle branch.
    for (tCOMAngleConverterAbs* c : std::initializer_list<tCOMAngleConverterAbs*>{&angle, &azimuth, &latitude, &longitude}) {
        const tString before = c->AsString(0.5);
        c->PutRealFormat(CORECVTLib::cvtScientific);
        EXPECT_EQ(before, c->AsString(0.5));
    }
    double out = 0;
    EXPECT_TRUE(angle.Convert(CORECVTLib::cvtDegrees, 180.0, CORECVTLib::cvtRadians, out));
    EXPECT_DOUBLE_EQ(3.141592653589793, out);
    // Null passes through a conversion unchanged instead of being scaled as a number.
    EXPECT_TRUE(angle.Convert(CORECVTLib::cvtGrads, kNullDouble, CORECVTLib::cvtMils, out));
    EXPECT_EQ(kNullDouble, out);

    azimuth.PutAngleFormat(0);
    azimuth.PutDecimalPlaces(4);
    azimuth.PutAzimuthFormat(true);
    // A quarter of pi is 45 degrees, written from north towards east. The literal is split because
    // the zeros after \xB0 would otherwise be read as more digits of the hex escape.
    EXPECT_EQ(tString("N 45\xC2\xB0" "00'00\" E"), azimuth.AsString(3.141592653589793 / 4));
    azimuth.PutSouthAzimuth(true);
    EXPECT_TRUE(azimuth.GetSouthAzimuth());

    // Each hemisphere converter keeps only its own pair of symbols.
    const tString before = latitude.AsString(-0.5);
    // Ignored by the latitude converter: the getter stays empty and the text of a southern value
    // does not change.
    latitude.PutEastSymbol("X");
    EXPECT_EQ(tString(), latitude.GetEastSymbol());
    EXPECT_EQ(before, latitude.AsString(-0.5));
    latitude.PutNorthSymbol("+");
    EXPECT_EQ(tString("+"), latitude.GetNorthSymbol());
    latitude.PutUsePrefix(true);
    EXPECT_TRUE(latitude.GetUsePrefix());
    longitude.PutNorthSymbol("X");
    EXPECT_EQ(tString(), longitude.GetNorthSymbol());
    EXPECT_EQ(tString("E"), longitude.GetEastSymbol());
    const tString lonBefore = longitude.AsString(1.0);
    // Accepted through the shared angle interface, but it has no effect on a longitude's text.
    longitude.PutAzimuthFormat(true);
    EXPECT_EQ(lonBefore, longitude.AsString(1.0));
}

TEST_F(Family, GradeTexts)
{
    tCOMGradeConverter grade;
    // Format type 0 shows percent and 1 a ratio; ratio type 1 swaps the two sides. So 0.05 gives
    // 5.000%, and -0.4 gives -1:2.500 or 2.500:-1, since 1 / 0.4 = 2.5. The values of plus and
    // minus 9.999999e300 mark a vertical grade and show as a ratio even in percent format. Zero
    // shows as percent even in ratio format, having no finite 1:n form.
    struct Case {
        long formatType, ratioType;
        bool showUnits;
        double value;
        const char* text;
    } cases[] = {
        {0, 0, true, 0.05, "5.000%"},
        {0, 0, false, 0.05, "5.000"},
        {1, 0, true, -0.4, "-1:2.500"},
        {1, 1, true, -0.4, "2.500:-1"},
        {0, 0, true, 9.999999e300, "1:0"},
        {1, 1, false, 9.999999e300, "0:1"},
        {0, 0, true, -9.999999e300, "-1:0"},
        {0, 1, true, -9.999999e300, "0:-1"},
        {1, 0, true, 0.0, "0.000%"},
        {1, 0, false, 0.0, "0.000"},
        {0, 0, false, kNullDouble, "<null>"},
    };
    for (const Case& c : cases) {
        grade.PutGradeDisplay(c.formatType, c.ratioType);
        grade.PutShowUnits(c.showUnits);
        tString text;
        EXPECT_TRUE(grade.ToString(c.value, text)) << c.text;
        EXPECT_EQ(tString(c.text), text);
    }
    // Not a marker: an ordinary, very steep grade.
    grade.PutGradeDisplay(0, 0);
    tString text;
    // Just below the marker value, so this must go through the ordinary formatting.
    EXPECT_TRUE(grade.ToString(9.9999989e300, text));
    EXPECT_NE(tString("1:0"), text);
    // Reading back is the plain number.
    double v = 0;
    // Reading does not undo the percent display: "5" gives 5.0, not 0.05.
    EXPECT_TRUE(grade.FromString("5", v));
    EXPECT_DOUBLE_EQ(5.0, v);

    grade.PutGradeDisplay(1, 1);
    std::unique_ptr<tCOMGradeConverter> copy(grade.Clone());
    EXPECT_EQ(1, copy->GetGradeFormatType());
    EXPECT_EQ(1, copy->GetGradeRatioType());
    EXPECT_EQ(grade.AsString(-0.4), copy->AsString(-0.4));
    {
        // The display types live in the converter itself, so a clone keeps them without a
        // component. The vertical marker's text needs no component either, but zero throws and an
        // ordinary grade returns false.
        ScopedMissingClass missing("Corvane.Core.Converter.Real");
        tCOMGradeConverter none;
        none.PutGradeDisplay(1, 1);
        std::unique_ptr<tCOMGradeConverter> noneCopy(none.Clone());
        EXPECT_EQ(1, noneCopy->GetGradeRatioType());
        EXPECT_TRUE(none.ToString(9.999999e300, text));
        EXPECT_THROW(none.ToString(0.0, text), _com_error);
        EXPECT_FALSE(none.ToString(0.5, text));
    }
}

// Every real-valued converter reads back what it writes, with the family's defaults (regional
// settings of the plain locale, three decimals, lenient reading) and with groups of three digits.
TEST_F(Family, EveryConverterReadsBackWhatItWrites)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 rng(26);
    // Drawing the exponent spreads the values evenly over the decades from 0.01 to about 3.2
    // million.
    std::uniform_real_distribution<double> exponent(-2.0, 6.5);
    std::bernoulli_distribution negative(0.5);
    constexpr double kPiValue = 3.14159265358979323846;
    struct Ranged {
        const char* name;
        std::function<tCOMRealConverterAbs*()> make;
        double limit;       // largest magnitude of a value, 0 for any
        // Scales the allowed error, which is half of the third decimal of this unit.
        double unit;        // value units per shown unit
        double circle;      // values that are one turn apart read alike; 0 for none
    };
    // One arc second in radians. The angle rows use 100 of these as their unit, so the allowed
    // error is 0.0005 * 100 = 0.05 seconds, half of the tenth that is shown.
    const double second = kPiValue / 180.0 / 3600.0;
    const Ranged members[] = {
        {"real", [] { return new tCOMRealConverter(); }, 0, 1, 0},
        {"length", [] { return new tCOMLengthConverter(); }, 0, 1, 0},
        {"area", [] { return new tCOMAreaConverter(); }, 0, 1, 0},
        {"stationing", [] { return new tCOMStationingConverter(); }, 0, 1, 0},
        {"angle", [] { return new tCOMAngleConverter(); }, 60.0, 0.1 * second * 1e3, 0},
        {"azimuth", [] { return new tCOMAzimuthConverter(); }, 6.0, 0.1 * second * 1e3, 2 * kPiValue},
        {"latitude", [] { return new tCOMLatitudeConverter(); }, kPiValue / 2, 0.1 * second * 1e3, 0},
        {"longitude", [] { return new tCOMLongitudeConverter(); }, kPiValue, 0.1 * second * 1e3, 0},
    };
    for (const Ranged& m : members)
        for (long group : {0L, 3L})
            for (long stationing : {0L, 1L, 2L, 3L}) {
                // Only the stationing converter has styles, so the others run once for each group
                // size.
                if (stationing != 0 && std::string(m.name) != "stationing")
                    continue;
                std::unique_ptr<tCOMRealConverterAbs> c(m.make());
                c->PutGroupingSize(group);
                if (auto* st = dynamic_cast<tCOMStationingConverter*>(c.get()))
                    st->PutStationingType(stationing);
                if (auto* angle = dynamic_cast<tCOMAngleConverterAbs*>(c.get()))
                    angle->PutDecimalPlaces(5);   // seconds to tenths in the sexagesimal form
                for (int n = 0; n < 5000; ++n) {
                    double x = std::pow(10.0, exponent(rng));
                    // Folds large values into the converter's range: with a limit of pi, 4.0
                    // becomes about 0.858.
                    if (m.limit > 0)
                        x = std::fmod(x, m.limit);
                    // The random draw stands first so that it happens for every value; converters
                    // that wrap at a full turn keep positive values.
                    if (negative(rng) && m.circle == 0)
                        x = -x;
                    tString text;
                    ASSERT_TRUE(c->ToString(x, text)) << m.name;
                    double back = 0;
                    ASSERT_TRUE(c->FromString(text, back)) << m.name << " '" << text.GetString() << "'";
                    double d = std::fabs(back - x);
                    // Brings a difference of a whole turn, about 6.283, down to nearly 0.
                    if (m.circle > 0)
                        d = std::fabs(std::remainder(back - x, m.circle));
                    // Half of the last shown digit is the most that rounding can lose: 1234.5678
                    // shows as 1234.568, which is 0.0002 off and within 0.0005. The small extra
                    // terms allow for floating-point error, the last one growing with the value.
                    ASSERT_LE(d, 0.5e-3 * m.unit * (1 + 1e-9) + 1e-15 * std::fabs(x))
                        << m.name << " group " << group << " '" << text.GetString() << "' for " << x;
                }
            }
}
