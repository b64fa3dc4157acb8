#pragma once
// One length with its own unit (metre, millimetre, foot, inch, US survey foot, US survey inch),
// its conversions, and the text form the library source uses ("2.5 mm").
#include <string>

class TMeasurement {
public:
    TMeasurement() = default;
    explicit TMeasurement(const std::string& text) { Parse(text); }
    // Unit and value from a source text; EConvertError when no unit text or no number is found.
    void Parse(const std::string& text);
    // The same for a text the user typed: the number in the user's decimal separator.
    void ParseLocal(const std::string& text);
    long double ToMetres() const;
    long double ToMillimetres() const { return ToMetres() * 1000.0L; }
    long double ToFeet() const { return ToMetres() / 0.3048L; }
    long double ToInches() const { return ToMetres() / 0.0254L; }
    long double ToUSFeet() const { return ToMetres() / 0.304800609601L; }
    long double ToUSInches() const { return ToMetres() / 0.0254000508000833333L; }
    // The value in that unit, as it stands (no conversion).
    void SetMetres(long double x) { Value = x; Unit = 0; }
    void SetMillimetres(long double x) { Value = x; Unit = 1; }
    void SetFeet(long double x) { Value = x; Unit = 2; }
    void SetInches(long double x) { Value = x; Unit = 3; }
    void SetUSFeet(long double x) { Value = x; Unit = 4; }
    void SetUSInches(long double x) { Value = x; Unit = 5; }
    // The value in the measurement system's coarse (lengths) or fine (sizes) unit, with the
    // user's decimal separator, a space and the unit's text.
    std::string FormatForSystem(bool fine) const;
    // The value in its own unit, with the user's decimal separator, a space and the unit's text.
    std::string FormatInOwnUnit() const;
    long double Value = 0;
    unsigned char Unit = 0;
};

// The form written into library source text: the number with "." and at most 4 decimals (up to
// three trailing zeros dropped), a space and the unit's text.
std::string SourceText(const TMeasurement& m);
// The unit's text (messages 22242 to 22246); empty for a unit above 5.
std::string UnitText(unsigned unit);
// The number of metres in one unit; 0 for a unit outside 0..5.
long double MetresPerUnit(unsigned unit);
// Fixed notation with 4 decimals and "."; 1e308 gives "?"; then up to three trailing zeros go.
std::string FormatFixed4Dot(long double x);

// The editor-wide measurement system: 0 metric, 1 international feet, 2 US survey feet.
extern unsigned char MeasurementSystem;
unsigned char GetMeasurementSystem();
void SetMeasurementSystem(unsigned char system);
// The unit texts of the system's coarse unit (metre, foot, US survey foot) and fine unit
// (millimetre, inch).
std::string CoarseUnitText();
std::string FineUnitText();
// The stored setting "MeasurementSystem" as the program reads it at start (the editor's
// settings object reads it): a value other than 0, 1 or 2 gives 0. At the end the program
// writes GetMeasurementSystem back.
void TakeStoredMeasurementSystem(int stored);
