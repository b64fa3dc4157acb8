// Basic unit conversions, value converters, format errors, scale converters, the time converter and
// the value formatting facade.
#include "../../comconvert/tests/ConverterTestSupport.h"

#include "engine/base/tMask.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/units/SurveyFieldTypeTable.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tRatioConverter.h"
#include "engine/units/tTimeConverter.h"

#include <cfenv>
#include <cmath>
#include <memory>

namespace units_value_converters_test {

namespace {

class ValueConverters : public cvt_testing::WithDisplaySettings {
protected:
    void SetUp() override
    {
        WithDisplaySettings::SetUp();
        tTypeConversionLibrary::DeleteLibrary();
    }
    void TearDown() override
    {
        tTypeConversionLibrary::DeleteLibrary();
        WithDisplaySettings::TearDown();
    }
    tTypeConversionLibrary& Library() { return *tTypeConversionLibrary::GetLibrary(); }
};

constexpr double kPi = 3.141592653589793;

} // namespace

TEST(UnitConversions, LengthsTemperaturesAndPressures)
{
    struct LengthCase {
        double value;
        int from, to;
        double expected;
    } lengths[] = {
        {1, 1, 0, 0.30480000000029017},
        {1, 1, 2, 12.0},
        {1, 0, 7, 3.28083333333},
        {1852, 0, 6, 1.0},
        {1, 10, 11, 100.0},
        {1, 10, 1, 66.0},
    };
    for (const LengthCase& c : lengths)
        EXPECT_NEAR(c.expected, tLengthConverter::UnitToUnit(c.value, static_cast<tLengthUnits>(c.from),
                                                             static_cast<tLengthUnits>(c.to)),
                    1e-9 * c.expected)
            << c.from << "->" << c.to;
    EXPECT_EQ(0.30480000000029017, tLengthConverter::UnitToUnit(1, luInternationalFeet, luMeters));
    EXPECT_EQ(kNullDouble, tLengthConverter::UnitToUnit(kNullDouble, luMeters, luUSSurveyFeet));
    // An unknown unit reports "no value" instead of a plausible 0.
    EXPECT_EQ(kNullDouble, tLengthConverter::UnitToUnit(5.0, static_cast<tLengthUnits>(13), luMeters));
    EXPECT_EQ(kNullDouble, tLengthConverter::UnitToUnit(5.0, luMeters, static_cast<tLengthUnits>(-1)));

    EXPECT_DOUBLE_EQ(32.0, tTemperatureConverter::UnitToUnit(0, tuCelsius, tuFahrenheit));
    EXPECT_EQ(26.850000000000023, tTemperatureConverter::UnitToUnit(300, tuKelvin, tuCelsius));
    EXPECT_DOUBLE_EQ(373.15, tTemperatureConverter::UnitToUnit(212, tuFahrenheit, tuKelvin));
    EXPECT_EQ(kNullDouble, tTemperatureConverter::UnitToUnit(1, static_cast<tTemperatureUnits>(3), tuCelsius));
    EXPECT_DOUBLE_EQ(100.0, tPressureConverter::UnitToUnit(1, puMillibar, puPascal));
    EXPECT_EQ(1.3333333333333335, tPressureConverter::UnitToUnit(1, puMillimetreMercury, puMillibar));
    EXPECT_NEAR(25.39999983236, tPressureConverter::UnitToUnit(1, puInchMercury, puMillimetreMercury), 1e-10);
    EXPECT_EQ(kNullDouble, tPressureConverter::UnitToUnit(1, puPascal, static_cast<tPressureUnits>(4)));
}

TEST(UnitConversions, FloatingPointStatus)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    EXPECT_EQ(0, FloatingPointError());
    EXPECT_EQ(0, std::fetestexcept(FE_ALL_EXCEPT));
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_EQ(1, FloatingPointError());
    EXPECT_EQ(0, FloatingPointError());
}

TEST(FormatErrors, Messages)
{
    EXPECT_EQ(tString(), tFormatError(feNoError).Message());
    EXPECT_EQ(tString("Osgret: Number Expected"), tFormatError(feNumberExpected).Message());
    EXPECT_EQ(tString("Osgret: Residual rubbish found"), tFormatError(feResidualRubbish).Message());
    EXPECT_EQ(tString("Osgret: Invalid Grade"), tFormatError(feInvalidGrade).Message());
    EXPECT_EQ(tString("Osgret: Unknown error code"), tFormatError(static_cast<tFormatErrorCode>(28)).Message());
    EXPECT_EQ(tString("Osgret: Unknown error code"), tFormatError(static_cast<tFormatErrorCode>(-1)).Message());
    EXPECT_EQ(24, tFormatError(feNumberExpected).ErrorCode());
}

TEST(SurveyFieldTypes, TableRows)
{
    EXPECT_EQ(0u, SurveyFieldTypeRow(0).storage);
    EXPECT_EQ(0u, SurveyFieldTypeRow(0).flags);
    EXPECT_EQ(kSftStoreDouble, SurveyFieldTypeRow(190).storage);
    EXPECT_EQ(kSftLength, SurveyFieldTypeRow(190).flags);
    for (int t = 0; t <= 190; ++t) {
        const tSurveyFieldTypeRow row = SurveyFieldTypeRow(t);
        if (t > 0) {
            EXPECT_EQ(1, __builtin_popcount(row.storage)) << t;
        }
        if (row.flags & kSftPointID) {
            EXPECT_TRUE(row.flags & kSftRecordID) << t;
        }
    }
    for (int t = 19; t <= 23; ++t)
        EXPECT_EQ(kSftRecordID | kSftSysRecordID | kSftChoiceList, SurveyFieldTypeRow(t).flags) << t;
    EXPECT_EQ(kSftLatitude, SurveyFieldTypeRow(118).flags);
    EXPECT_EQ(kSftStoreMemo, SurveyFieldTypeRow(189).storage);
    EXPECT_EQ(0u, SurveyFieldTypeRow(191).storage);
}

TEST_F(ValueConverters, RealConverterKeepsItsSettingsPrivate)
{
    tRealConverter real(2.5);
    EXPECT_EQ(3, real.GetConverter()->GetDecimalPlaces());
    EXPECT_EQ(0, real.GetConverter()->GetTrailingZeros());
    EXPECT_EQ(tString("2.5"), real.AsString());
    real.SignDisplay(sdAlways);
    EXPECT_EQ(tString("+2.5"), real.AsString());
    // The shared converter keeps its own settings.
    tCOMRealConverterAbs* shared = static_cast<tCOMRealConverterAbs*>(Library().RealValueCvtr(sftDouble)->Component());
    EXPECT_EQ(-1, shared->GetTrailingZeros());
    real.AsDouble(2e101);
    EXPECT_EQ(2.5, real.AsDouble());
    real.AsDouble(-1e101);
    EXPECT_EQ(-1e101, real.AsDouble());
    real.AsDouble(kNullDouble);
    EXPECT_EQ(tString("<null>"), real.AsString());
    EXPECT_EQ(0, real.AsString("12.75").ErrorCode());
    EXPECT_EQ(12.75, real.AsDouble());
    EXPECT_EQ(24, real.AsString("twelve").ErrorCode());
    real.SignDisplay(sdNever);
    real.AsDouble(-3);
    EXPECT_EQ(tString("3"), real.AsString());
}

TEST_F(ValueConverters, LengthAngleAndLatLongConverters)
{
    tLengthConverter length(1.0);
    length.GetConverter()->PutUnits(CORECVTLib::cvtUSSurveyFeet);
    length.ShowUnits(1, 0);
    EXPECT_EQ(tString("3.281 ftUS"), length.AsString());
    std::unique_ptr<tLengthConverter> copy(length.Clone());
    EXPECT_EQ(length.AsString(), copy->AsString());
    EXPECT_EQ(0, length.Tag());

    tAngleConverter angle(kPi / 3);
    angle.DecimalFillSize(2);
    EXPECT_EQ(tString("60.00"), angle.AsString());   // decimal degrees after construction
    angle.AngleFormat(afDMS);
    angle.DecimalPlaces(4);
    EXPECT_EQ(tString("60\xC2\xB0" "00'00\""), angle.AsString());
    std::unique_ptr<tAngleConverter> angleCopy(angle.Clone());
    EXPECT_EQ(angle.AsString(), angleCopy->AsString());
    angleCopy->DecimalPlaces(6);
    EXPECT_NE(angle.AsString(), angleCopy->AsString());

    tLatitudeConverter lat(-kPi / 4);
    ASSERT_NE(nullptr, lat.GetConverter());
    lat.DecimalPlaces(5);
    EXPECT_EQ(tString("45.00000S"), lat.AsString());
    tLongitudeConverter lon(kPi / 2);
    ASSERT_NE(nullptr, lon.GetConverter());
    EXPECT_EQ(0, lon.AsString("12 30 00 W").ErrorCode());
    EXPECT_NEAR(-12.5 * kPi / 180, lon.AsDouble(), 1e-12);
}

TEST_F(ValueConverters, ScaleConverters)
{
    tScaleConverter scale(tRatio(2, 1000), 3);
    EXPECT_EQ(tString("1.000:500.000"), scale.AsString());
    scale.Ratio(tRatio(1000, 2));
    EXPECT_EQ(tString("500.000:1.000"), scale.AsString());
    scale.Ratio(tRatio(0, 500));
    EXPECT_EQ(tString("0.000:500.000"), scale.AsString());
    scale.Mode(0);
    scale.Ratio(tRatio(1, 2500.4));
    EXPECT_EQ(tString("1:2500"), scale.AsString());
    scale.Mode(1);
    EXPECT_EQ(tString("0.000:1"), scale.ToString(tRatio(1, 2500.4)));
    for (const char* text : {"1:500", "500", ":500", "  1 :  500  "}) {
        scale.Ratio(tRatio());
        EXPECT_EQ(0, scale.AsString(text).ErrorCode()) << text;
        EXPECT_EQ(1.0, scale.Ratio().Numerator()) << text;
        EXPECT_EQ(500.0, scale.Ratio().Denominator()) << text;
    }
    EXPECT_EQ(2, scale.AsString("0:0").ErrorCode());
    EXPECT_EQ(500.0, scale.Ratio().Denominator());
    EXPECT_EQ(20, scale.AsString("1:abc").ErrorCode());
    EXPECT_EQ(500.0, scale.Ratio().Denominator());
    EXPECT_EQ(0, scale.AsString("1:").ErrorCode());
    EXPECT_TRUE(scale.Ratio().IsNull());
    EXPECT_EQ(tString("<null>"), scale.AsString());
    EXPECT_EQ(0, scale.AsString("<NULL>").ErrorCode());
    EXPECT_EQ(6, scale.ClassID());
    EXPECT_EQ(&scale, scale.IsKindOf(5));
    EXPECT_EQ(nullptr, scale.IsKindOf(8));

    tScaleInchToFeetConverter inch(tRatio(1, 1200), 3);
    const tString text = inch.AsString();
    EXPECT_EQ(tString("1.000\" = 100.000 ft"), text);
    ASSERT_EQ(0, inch.AsString(text).ErrorCode());
    EXPECT_NEAR(0.0254, inch.Ratio().Numerator(), 1e-12);
    EXPECT_NEAR(30.48, inch.Ratio().Denominator(), 1e-9);
    EXPECT_EQ(&inch, inch.IsKindOf(8));
}

TEST_F(ValueConverters, TimeConverterMasks)
{
    tTimeConverter time;
    tCOMDateTimeConverter* c = time.GetConverter();
    ASSERT_NE(nullptr, c);
    c->PutDateSeparator("/");
    c->PutTimeSeparator(".");
    EXPECT_EQ(1, time.Format(tMask("{DD}-{MM}-{YYYY}")));
    EXPECT_EQ(tString("dd-MM-yyyy"), c->GetFormat());
    EXPECT_EQ(-1, c->GetStandardFormat());
    EXPECT_EQ(tString("03-03-2001"), time.ToString(tDate(2001, 3, 3)));
    EXPECT_EQ(1, time.Format(tMask("{YYYY}{MM}{DD}")));
    EXPECT_EQ(tString("yyyyMMdd"), c->GetFormat());
    BSTR b = nullptr;
    c->Component()->get_TimeSeparator(&b);
    EXPECT_EQ(tString("."), comcvt::TakeText(b));   // left as it was
    EXPECT_EQ(0, time.Format(tMask("{DD}-{MMM}-{YYYY} {hh}:{mm}:{ss}{xm}")));
    EXPECT_EQ(0, time.Format(tMask("{dd}-{mm}-{yyyy}")));
    EXPECT_EQ(tString("yyyyMMdd"), c->GetFormat());
    EXPECT_EQ(1, time.Format(tMask("{hh}:{mm}:{ss}{xm}")));
    EXPECT_EQ(tString("01:02:03PM"), time.ToString(tTimeOfDay(13, 2, 3, 0)));
    std::unique_ptr<tTimeConverter> copy(time.Clone());
    EXPECT_EQ(tString("hh:mm:sstt"), copy->GetConverter()->GetFormat());
    copy->Format(tMask("{YYYY}-{MM}-{DD}"));
    EXPECT_EQ(tString("hh:mm:sstt"), c->GetFormat());
}

TEST_F(ValueConverters, FacadeFormatsAndParses)
{
    EXPECT_EQ(tString("1.500"), tConvert::Real(1.5));
    double v = 0;
    EXPECT_EQ(1, tConvert::Real("<null>", v));
    EXPECT_EQ(kNullDouble, v);
    EXPECT_EQ(1, tConvert::Angle("12.5", v));
    EXPECT_EQ(0, tConvert::Angle("twelve", v));
    long n = 5;
    EXPECT_EQ(1, tConvert::AntennaType("<null>", n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(tString("5"), tConvert::Colour(5));
    EXPECT_EQ(tConvert::Long(sftLong, 5), tConvert::Short(sftDistance, 5));
    EXPECT_EQ(tConvert::Height(12.25), tConvert::ElevationDelta(12.25));
    signed char byte = 1;
    EXPECT_EQ(1, tConvert::Byte("300", sftLong, byte));
    EXPECT_EQ(44, byte);
    bool flag = false;
    EXPECT_EQ(1, tConvert::Boolean("7", sftLong, flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(0, tConvert::Boolean("x", sftLong, flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(42, tConvert::Long("42"));
    EXPECT_EQ(2.25, tConvert::Double("2.25"));
}

TEST_F(ValueConverters, FacadePunctuation)
{
    auto* real = static_cast<tCOMRealConverterAbs*>(Library().RealValueCvtr(sftDouble)->Component());
    real->PutGroupingSeparator(",");
    real->PutDecimalSeparator(".");
    EXPECT_EQ(tString("12345.6"), tConvert::UserToStandardPunctuation("12,345.6"));
    real->PutGroupingSeparator(".");
    real->PutDecimalSeparator(",");
    EXPECT_EQ(tString("1,2.3"), tConvert::StandardToUserPunctuation("1.2.3"));
    double v = 0;
    EXPECT_EQ(1, tConvert::LocaleIndependentDouble("2.5", v));
    EXPECT_EQ(2.5, v);
}

TEST_F(ValueConverters, FacadeScalesSpansAndGPSTimes)
{
    EXPECT_EQ(tString("<null>"), tConvert::Scale(0.0));
    EXPECT_EQ(tString("<null>"), tConvert::Scale(kNullDouble));
    EXPECT_EQ(tString("1.000:1000.000"), tConvert::Scale(0.001));
    double factor = 7;
    EXPECT_EQ(1, tConvert::Scale("1:500", factor));
    EXPECT_DOUBLE_EQ(0.002, factor);
    EXPECT_EQ(0, tConvert::Scale("1:0", factor));
    EXPECT_DOUBLE_EQ(0.002, factor);
    EXPECT_EQ(1, tConvert::Scale("<null>", factor));
    EXPECT_EQ(kNullDouble, factor);
    Settings().ScaleInchToFeet(1);
    EXPECT_EQ(tString("1.000\" = 83.333 ft"), tConvert::Scale(0.001));

    EXPECT_EQ(tString(), tConvert::GPSTimeSpan(100, 99));
    EXPECT_EQ(tString("59 s"), tConvert::GPSTimeSpan(0, 59.9));
    EXPECT_EQ(tString("00:01:00"), tConvert::GPSTimeSpan(0, 60));
    EXPECT_EQ(tString("23:59:59"), tConvert::GPSTimeSpan(0, 86399));
    EXPECT_EQ(tString("1 days 00:00:00"), tConvert::GPSTimeSpan(0, 86400));

    EXPECT_TRUE(tConvert::DoubleToGPSTime(kNullDouble).IsNull());
    EXPECT_EQ(kNullDouble, tConvert::GPSTimeToDouble(tGPSTime()));
    EXPECT_EQ(12345.5, tConvert::GPSTimeToDouble(tConvert::DoubleToGPSTime(12345.5)));
}

TEST_F(ValueConverters, FacadePartsPerMillionAndEngineNumbers)
{
    const tString text = tConvert::PPM(0.0000025, 0);
    EXPECT_EQ(tConvert::Real(2.5) + "ppm", text);
    double v = 0;
    EXPECT_EQ(1, tConvert::PPM(text.Upper(), v, 0));
    EXPECT_NEAR(0.0000025, v, 1e-18);
    EXPECT_EQ(tString("<null>"), tConvert::PPM(kNullDouble, 0));

    EXPECT_EQ(5.0, tConvert::NullAsZero(kNullDouble, 5));
    EXPECT_EQ(0.0, tConvert::NullAsZero(0, 5));
    EXPECT_DOUBLE_EQ(kPi, tConvert::DLLLatLongToRadians(180));
    EXPECT_NEAR(2 * kPi - kPi / 2, tConvert::DLLAngleToRadians(-90), 1e-15);
    EXPECT_NEAR(2 * kPi - 1.0 / 3600 * kPi / 180, tConvert::DLLResidualToRadians(-1), 1e-12);
    EXPECT_EQ(1.0, tConvert::DLLToScale(0));
    EXPECT_EQ(1.0, tConvert::DLLToScale(-2));
    EXPECT_EQ(kNullDouble, tConvert::DLLToScale(kNullDouble));
    EXPECT_EQ(0.0, tConvert::RadiansToDLLAngle(kNullDouble));
    EXPECT_DOUBLE_EQ(180.0, tConvert::RadiansToDLLAngle(kPi));
    EXPECT_EQ(kNullDouble, tConvert::DLLAngleToRadians(kNullDouble));
}

}  // namespace units_value_converters_test
