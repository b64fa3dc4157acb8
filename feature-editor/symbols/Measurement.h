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
    long double ToMetres() const;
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
