#pragma once
// Basic unit and value converters: static conversions between length, temperature and pressure
// units, and small converters that hold one value and format or parse it with a private copy of
// the field type converter of one survey field type.

#include "engine/base/tString.h"
#include "engine/units/UnitTypes.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tFormatError.h"

#include <memory>

class tCOMRealConverterAbs;
class tCOMLengthConverter;
class tCOMLongConverter;
class tCOMAngleConverterAbs;
class tCOMLatitudeConverter;
class tCOMLongitudeConverter;

enum tTemperatureUnits : int { tuCelsius = 0, tuKelvin = 1, tuFahrenheit = 2 };
enum tPressureUnits : int { puPascal = 0, puMillibar = 1, puMillimetreMercury = 2, puInchMercury = 3 };
// 0 a sign on every number, 2 no sign at all; other values leave the signs as they are.
enum tSignDisplay : int { sdAlways = 0, sdNegativeOnly = 1, sdNever = 2 };

// 1 when the floating-point status of the calling thread holds any exception flag other than
// "inexact", else 0; any flag set is cleared.
int FloatingPointError();

class tRealConverter {
public:
    explicit tRealConverter(double value = 0.0);
    ~tRealConverter();
    tRealConverter(const tRealConverter&) = delete;
    tRealConverter& operator=(const tRealConverter&) = delete;

    virtual tFormatError AsString(const tString& text);
    virtual tString AsString() const;

    void SignDisplay(tSignDisplay display);
    void DecimalPlaces(unsigned places);
    void DecimalFill(int fill);
    void ShowUnits(int, int) {}
    // A value beyond +-1e101 (other than the null real) is ignored.
    void AsDouble(double value);
    double AsDouble() const { return m_value; }
    tCOMRealConverterAbs* GetConverter() const { return m_converter; }

private:
    double m_value;
    std::unique_ptr<tTypedConverterBase<double>> m_clone;
    tCOMRealConverterAbs* m_converter = nullptr;
};

class tLongConverter {
public:
    explicit tLongConverter(long value = 0);
    ~tLongConverter();
    tLongConverter(const tLongConverter&) = delete;
    tLongConverter& operator=(const tLongConverter&) = delete;

    virtual tFormatError AsString(const tString& text);
    virtual tString AsString() const;
    long AsLong() const { return m_value; }
    tCOMLongConverter* GetConverter() const;

private:
    long m_value;
    std::unique_ptr<tTypedConverterBase<long>> m_clone;
};

class tLengthConverter {
public:
    explicit tLengthConverter(double value = 0.0);
    ~tLengthConverter();
    tLengthConverter(const tLengthConverter&) = delete;
    tLengthConverter& operator=(const tLengthConverter&) = delete;

    // value in unit `from` expressed in unit `to`; the null real stays null. A unit number outside
    // the enumeration gives the null real (no value), never a number.
    static double UnitToUnit(double value, tLengthUnits from, tLengthUnits to);
    // Units per metre of a length unit; 0 outside the enumeration.
    static double UnitsPerMetre(tLengthUnits unit);

    virtual tFormatError AsString(const tString& text);
    virtual tString AsString() const;

    void ShowUnits(int units, int secondUnits);
    void DecimalFill(int fill);
    void DecimalPlaces(unsigned places);
    // A copy with every formatting setting and the value.
    tLengthConverter* Clone() const;
    double AsDouble() const { return m_value; }
    void AsDouble(double value) { m_value = value; }
    int Tag() const { return m_tag; }
    void Tag(int tag) { m_tag = tag; }
    tCOMLengthConverter* GetConverter() const;

private:
    struct NoClone {};
    explicit tLengthConverter(NoClone) {}
    double m_value = 0.0;
    std::unique_ptr<tTypedConverterBase<double>> m_clone;
    int m_tag = 0;
};

class tTemperatureConverter {
public:
    // A unit number outside the enumeration gives the null real.
    static double UnitToUnit(double value, tTemperatureUnits from, tTemperatureUnits to);
};

class tPressureConverter {
public:
    // Factors per pascal; a unit number outside the enumeration gives the null real.
    static double UnitToUnit(double value, tPressureUnits from, tPressureUnits to);
};

class tAngleConverter {
public:
    explicit tAngleConverter(double value = 0.0);
    virtual ~tAngleConverter();
    tAngleConverter(const tAngleConverter&) = delete;
    tAngleConverter& operator=(const tAngleConverter&) = delete;

    virtual tFormatError AsString(const tString& text);
    virtual tString AsString() const;

    tCOMAngleConverterAbs* GetConverter() const { return m_converter; }
    void ShowUnits(int units, int secondUnits);
    void DecimalPlaces(unsigned places);
    void DecimalFill(int fill);
    void DecimalFillSize(unsigned places);
    void AngleFormat(tAngleFormat format);
    // A copy with the value and every formatting setting.
    tAngleConverter* Clone() const;
    double AsDouble() const { return m_value; }
    void AsDouble(double value) { m_value = value; }

protected:
    struct NoClone {};
    tAngleConverter(double value, NoClone) : m_value(value) {}
    // Takes a clone of the converter of a field type.
    void UseClone(tSurveyFieldTypes type);

    double m_value;
    tCOMAngleConverterAbs* m_converter = nullptr;
    std::unique_ptr<tTypedConverterBase<double>> m_clone;
};

class tLatitudeConverter : public tAngleConverter {
public:
    explicit tLatitudeConverter(double value = 0.0);
    ~tLatitudeConverter() override;
    tCOMLatitudeConverter* GetConverter() const;
};

class tLongitudeConverter : public tAngleConverter {
public:
    explicit tLongitudeConverter(double value = 0.0);
    ~tLongitudeConverter() override;
    tCOMLongitudeConverter* GetConverter() const;
};
