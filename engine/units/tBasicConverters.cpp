/*
 * Converts lengths, temperatures and pressures between units by fixed arithmetic, and turns single
 * held values into text and back. Each value converter clones a field type converter of the shared
 * library when it is constructed, so settings made on it go to its own clone. The setters reach
 * the clone's component through a pointer checked by class id and do nothing when that component
 * is of another kind. Formatting reads the held value; parsing hands it to the clone as the target
 * and reports the outcome as a format error.
 */
#include "engine/units/tBasicConverters.h"

#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

#include <cfenv>
#include <cmath>

namespace {

tTypeConversionLibrary& BasicLibrary() { return *tTypeConversionLibrary::GetLibrary(); }

template <class T>
T* KindOf(tCOMConverterAbs<double>* converter, unsigned short classId)
{
    // The class id test must come before the cast, because static_cast itself checks nothing at
    // run time. A null converter or one of another kind gives null, which the setters take as "no
    // such setting".
    return converter && converter->IsKindOf(classId) ? static_cast<T*>(converter) : nullptr;
}

tFormatError Parsed(bool ok) { return tFormatError(ok ? feNoError : feNumberExpected); }

} // namespace

int FloatingPointError()
{
    int flags = std::fetestexcept(FE_ALL_EXCEPT);
    if (flags == 0)
        return 0;
    // Ordinary rounding raises "inexact", for instance 1.0 / 3.0, so it does not count as an
    // error. The clearing that follows still covers it, and the next call sees only what was
    // raised since.
    flags &= ~FE_INEXACT;
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags != 0 ? 1 : 0;
}

// ---- tRealConverter -----------------------------------------------------------------------------
tRealConverter::tRealConverter(double value)
    : m_value(value), m_clone(BasicLibrary().RealValueCvtr(sftDouble)->Clone())
{
    // This pointer is borrowed from the clone's component and is not deleted here; it is usable
    // only while m_clone lives. It stays null when the component is not a real converter, and then
    // the two defaults below have no effect.
    m_converter = KindOf<tCOMRealConverterAbs>(m_clone->Component(), kCvtRealConverterAbs);
    DecimalPlaces(3);
    DecimalFill(0);
}

tRealConverter::~tRealConverter() = default;

void tRealConverter::SignDisplay(tSignDisplay display)
{
    if (!m_converter)
        return;
    if (display == sdAlways) {
        m_converter->PutPositivePrefix("+");
        m_converter->PutNegativePrefix("-");
    } else if (display == sdNever) {
        m_converter->PutPositivePrefix("");
        m_converter->PutNegativePrefix("");
    }
}

void tRealConverter::DecimalPlaces(unsigned places)
{
    if (m_converter)
        m_converter->PutDecimalPlaces(static_cast<long>(places));
}

void tRealConverter::DecimalFill(int fill)
{
    // Any nonzero fill becomes -1, the COM value for true.
    if (m_converter)
        m_converter->PutTrailingZeros(fill ? -1 : 0);
}

void tRealConverter::AsDouble(double value)
{
    // The null real is tested first, so it can be stored whatever its magnitude. For other values
    // beyond the limit the previous value stays, without any report to the caller. The constructor
    // and text parsing do not pass through this limit.
    if (value != kNullDouble && std::fabs(value) > 1e101)
        return;
    m_value = value;
}

tString tRealConverter::AsString() const
{
    tString text;
    m_clone->ToString(m_value, text);
    return text;
}

tFormatError tRealConverter::AsString(const tString& text) { return Parsed(m_clone->FromString(text, m_value)); }

// ---- tLongConverter -----------------------------------------------------------------------------
tLongConverter::tLongConverter(long value) : m_value(value), m_clone(BasicLibrary().LongValueCvtr(sftLong)->Clone()) {}

tLongConverter::~tLongConverter() = default;

tCOMLongConverter* tLongConverter::GetConverter() const
{
    tCOMConverterAbs<long>* c = m_clone->Component();
    // The kind is checked on every call, as this class keeps no component pointer beside the
    // clone.
    return c && c->IsKindOf(kCvtLongConverter) ? static_cast<tCOMLongConverter*>(c) : nullptr;
}

tString tLongConverter::AsString() const
{
    tString text;
    m_clone->ToString(m_value, text);
    return text;
}

tFormatError tLongConverter::AsString(const tString& text) { return Parsed(m_clone->FromString(text, m_value)); }

// ---- tLengthConverter ---------------------------------------------------------------------------
double tLengthConverter::UnitsPerMetre(tLengthUnits unit)
{
    // Factors count units in one metre, so a small unit has a large factor. The two feet differ:
    // the international foot is 0.3048 m, the US survey foot 1200/3937 m. A chain is 66
    // international feet and a link a hundredth of it.
    switch (unit) {
    case luMeters: return 1.0;
    case luInternationalFeet: return 3.28083989501;
    case luInches: return 39.37007874012;
    case luYards: return 1.0936132983366667;
    case luKilometers: return 0.001;
    case luInternationalMiles: return 0.0006213711922367424;
    case luNauticalMiles: return 0.0005399568034557236;
    case luUSSurveyFeet: return 3.28083333333;
    case luMillimeters: return 1000.0;
    case luNamibianMeters: return 0.999986403685;
    case luChains: return 0.0497096953789394;
    case luLinks: return 4.97096953789394;
    case luCentimeters: return 100.0;
    // Zero marks an unknown unit; UnitToUnit must test for it before it divides.
    default: return 0.0;
    }
}

double tLengthConverter::UnitToUnit(double value, tLengthUnits from, tLengthUnits to)
{
    // Without this test the null real would be scaled into what looks like a real measurement.
    if (value == kNullDouble)
        return kNullDouble;
    const double f = UnitsPerMetre(from), t = UnitsPerMetre(to);
    if (f == 0.0 || t == 0.0)
        return kNullDouble;
    // The value goes through metres: 100 international feet / 3.28083989501 is 30.48 m, and times
    // 100 gives 3048 cm.
    return value / f * t;
}

tLengthConverter::tLengthConverter(double value)
    : m_value(value), m_clone(BasicLibrary().RealValueCvtr(sftDistance)->Clone())
{
}

tLengthConverter::~tLengthConverter() = default;

tCOMLengthConverter* tLengthConverter::GetConverter() const
{
    // m_clone is empty between the NoClone constructor and the reset in Clone, hence the extra
    // test.
    return m_clone ? KindOf<tCOMLengthConverter>(m_clone->Component(), kCvtLengthConverter) : nullptr;
}

void tLengthConverter::ShowUnits(int units, int secondUnits)
{
    if (tCOMLengthConverter* c = GetConverter()) {
        c->PutShowUnits(units != 0);
        c->PutShowUnitsSecond(secondUnits != 0);
    }
}

void tLengthConverter::DecimalFill(int fill)
{
    if (tCOMLengthConverter* c = GetConverter())
        c->PutTrailingZeros(fill ? -1 : 0);
}

void tLengthConverter::DecimalPlaces(unsigned places)
{
    if (tCOMLengthConverter* c = GetConverter())
        c->PutDecimalPlaces(static_cast<long>(places));
}

// The caller owns the returned object. The settings travel with the clone of this object's own
// clone, not of the library's converter. The tag is not carried over, so the copy starts with tag
// 0.
tLengthConverter* tLengthConverter::Clone() const
{
    auto* copy = new tLengthConverter(NoClone{});
    copy->m_clone.reset(m_clone->Clone());
    copy->m_value = m_value;
    return copy;
}

tString tLengthConverter::AsString() const
{
    tString text;
    m_clone->ToString(m_value, text);
    return text;
}

tFormatError tLengthConverter::AsString(const tString& text) { return Parsed(m_clone->FromString(text, m_value)); }

// ---- Temperature and pressure -------------------------------------------------------------------
double tTemperatureConverter::UnitToUnit(double value, tTemperatureUnits from, tTemperatureUnits to)
{
    if (value == kNullDouble)
        return kNullDouble;
    // Celsius is the pivot, so each unit needs one formula in and one out. For example 212
    // Fahrenheit gives (212 - 32) * 5 / 9 = 100 Celsius, and then 373.15 kelvin.
    double celsius = 0.0;
    switch (from) {
    case tuCelsius: celsius = value; break;
    case tuKelvin: celsius = value - 273.15; break;
    case tuFahrenheit: celsius = (value - 32.0) * 5.0 / 9.0; break;
    default: return kNullDouble;
    }
    switch (to) {
    case tuCelsius: return celsius;
    case tuKelvin: return celsius + 273.15;
    case tuFahrenheit: return celsius * 9.0 / 5.0 + 32.0;
    default: return kNullDouble;
    }
}

double tPressureConverter::UnitToUnit(double value, tPressureUnits from, tPressureUnits to)
{
    if (value == kNullDouble)
        return kNullDouble;
    // Gives units per pascal, with 0 for an unknown unit. 1013.25 millibar / 0.01 is 101325 Pa,
    // and times 0.0075 gives 759.9375 mm of mercury.
    auto factor = [](tPressureUnits unit) {
        switch (unit) {
        case puPascal: return 1.0;
        case puMillibar: return 0.01;
        case puMillimetreMercury: return 0.0075;
        case puInchMercury: return 0.0002952755925;
        default: return 0.0;
        }
    };
    const double f = factor(from), t = factor(to);
    if (f == 0.0 || t == 0.0)
        return kNullDouble;
    return value / f * t;
}

// ---- Angles -------------------------------------------------------------------------------------
tAngleConverter::tAngleConverter(double value) : m_value(value)
{
    UseClone(sftAngle);
}

tAngleConverter::~tAngleConverter() = default;

void tAngleConverter::UseClone(tSurveyFieldTypes type)
{
    // Replacing the clone destroys the earlier one, so m_converter has to be fetched again
    // straight away or it would dangle. The format is set last because AngleFormat works through
    // that pointer; latitudes and longitudes therefore start in decimal degrees too.
    m_clone.reset(BasicLibrary().RealValueCvtr(type)->Clone());
    m_converter = KindOf<tCOMAngleConverterAbs>(m_clone->Component(), kCvtAngleConverterAbs);
    AngleFormat(afDecimalDegrees);
}

void tAngleConverter::ShowUnits(int units, int secondUnits)
{
    if (m_converter) {
        m_converter->PutShowUnits(units != 0);
        m_converter->PutShowUnitsSecond(secondUnits != 0);
    }
}

void tAngleConverter::DecimalPlaces(unsigned places)
{
    if (m_converter)
        m_converter->PutDecimalPlaces(static_cast<long>(places));
}

void tAngleConverter::DecimalFill(int fill)
{
    if (m_converter)
        m_converter->PutTrailingZeros(fill ? -1 : 0);
}

void tAngleConverter::DecimalFillSize(unsigned places)
{
    // Together the two settings ask for a fixed number of decimals, padded with zeros.
    DecimalPlaces(places);
    DecimalFill(1);
}

void tAngleConverter::AngleFormat(tAngleFormat format)
{
    // The component does not receive the tAngleFormat number as it stands; it is translated first.
    if (m_converter)
        m_converter->PutAngleFormat(tDisplaySettings::ComAngleFormatSwap(format));
}

tAngleConverter* tAngleConverter::Clone() const
{
    auto* copy = new tAngleConverter(m_value, NoClone{});
    copy->m_clone.reset(m_clone->Clone());
    // The pointer must come from the copy's own clone; copying m_converter would tie the copy to
    // this object's lifetime. UseClone is not used here, since it would start from the library's
    // converter and reset the angle format. The result is a plain tAngleConverter even when called
    // on a latitude or longitude.
    copy->m_converter = KindOf<tCOMAngleConverterAbs>(copy->m_clone->Component(), kCvtAngleConverterAbs);
    return copy;
}

tString tAngleConverter::AsString() const
{
    tString text;
    m_clone->ToString(m_value, text);
    return text;
}

tFormatError tAngleConverter::AsString(const tString& text) { return Parsed(m_clone->FromString(text, m_value)); }

tLatitudeConverter::tLatitudeConverter(double value) : tAngleConverter(value, NoClone{})
{
    // The NoClone base constructor leaves the clone empty, so this call must follow before any
    // formatting. It is the same field type that tConvert::Latitude uses.
    UseClone(static_cast<tSurveyFieldTypes>(121));
}

tLatitudeConverter::~tLatitudeConverter() = default;

// Hides the base method, which is not virtual: through a tAngleConverter pointer the caller gets
// the general angle interface instead.
tCOMLatitudeConverter* tLatitudeConverter::GetConverter() const
{
    return m_converter && m_converter->IsKindOf(kCvtLatitudeConverter) ? static_cast<tCOMLatitudeConverter*>(m_converter)
                                                                        : nullptr;
}

tLongitudeConverter::tLongitudeConverter(double value) : tAngleConverter(value, NoClone{})
{
    UseClone(static_cast<tSurveyFieldTypes>(122));
}

tLongitudeConverter::~tLongitudeConverter() = default;

tCOMLongitudeConverter* tLongitudeConverter::GetConverter() const
{
    return m_converter && m_converter->IsKindOf(kCvtLongitudeConverter)
               ? static_cast<tCOMLongitudeConverter*>(m_converter)
               : nullptr;
}
