/*
 * Reads a length text into a value and a unit number, converts between units by way of metres, and
 * writes it back with unit texts taken from the language messages. The unit number 0 to 5 is the
 * index that the factor table, the text table and the format methods share. The global
 * MeasurementSystem picks the display units and also decides how an inch text is read, so it
 * should be set before texts are parsed.
 */
#include "feature-editor/symbols/Measurement.h"

#include "platform/vcl/SysUtils.h"
#include "feature-editor/model/EditorUtils.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

unsigned char MeasurementSystem = 0;

namespace {
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
} // namespace

long double MetresPerUnit(unsigned unit)
{
    switch (unit) {
    case 0: return 1.0L;
    case 1: return 0.001L;
    case 2: return 0.3048L;
    case 3: return 0.0254L;
    case 4: return 0.304800609601L;
    case 5: return 0.304800609601L / 12.0L;
    default: return 0.0L;
    }
}

std::string UnitText(unsigned unit)
{
    // Units 3 and 5 share message 22246, so the text alone cannot tell the two inches apart;
    // unitOf settles that by the measurement system.
    static const unsigned numbers[] = {22242, 22243, 22244, 22246, 22245, 22246};
    return unit <= 5 ? LoadLangString(numbers[unit]) : std::string();
}

long double TMeasurement::ToMetres() const
{
    // Dividing by 1000 rounds once, whereas 0.001 has no exact binary form and would add its own
    // error.
    if (Unit == 1)
        return Value / 1000.0L;
    return Value * MetresPerUnit(Unit);
}

namespace lintrove_measurement {
int unitOf(const std::string& text)
{
    const std::string low = lower(text);
    struct Probe { unsigned message; int unit; };
    // The first text found anywhere in the input wins, so order matters when one unit text
    // contains another: with "mm" and "m", "2.5 mm" has to meet the millimetre first.
    const Probe probes[] = {{22243, 1}, {22242, 0}, {22245, 4}, {22244, 2}, {22246, MeasurementSystem == 2 ? 5 : 3}};
    for (const Probe& p : probes) {
        const std::string u = lower(LoadLangString(p.message));
        // An empty unit text would be found in any input, so it is skipped.
        if (!u.empty() && low.find(u) != std::string::npos)
            return p.unit;
    }
    throw EConvertError(FormatLangMessage(LoadLangString(22241), {text}, true));
}

// The leading run of "-", digits and the separator, converted with that separator.
long double leadingNumber(const std::string& text, char separator)
{
    // "2.5 mm" stops at the space and gives "2.5"; a text that starts with a space gives an empty
    // run and the error below.
    size_t n = 0;
    while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '-' || text[n] == separator))
        ++n;
    const std::string number = text.substr(0, n);
    if (number.empty())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    // StrToFloat reads the global separator, so it is swapped for the call and put back on both
    // ways out.
    const char saved = DecimalSeparator;
    DecimalSeparator = separator;
    try {
        const long double v = StrToFloat(number);
        DecimalSeparator = saved;
        return v;
    } catch (...) {
        DecimalSeparator = saved;
        throw;
    }
}
} // namespace lintrove_measurement

void TMeasurement::Parse(const std::string& text)
{
    const int unit = lintrove_measurement::unitOf(text);
    // The unit is taken before the number is read: a text without a number keeps it.
    Unit = static_cast<unsigned char>(unit);
    Value = lintrove_measurement::leadingNumber(text, '.');
}

void TMeasurement::ParseLocal(const std::string& text)
{
    const int unit = lintrove_measurement::unitOf(text);
    Unit = static_cast<unsigned char>(unit);
    Value = lintrove_measurement::leadingNumber(text, DecimalSeparator);
}

std::string TMeasurement::FormatForSystem(bool fine) const
{
    static const unsigned char coarse[3] = {0, 2, 4}, small[3] = {1, 3, 5};
    // A system above 2 counts as metric, which keeps the table index in range.
    const unsigned system = MeasurementSystem <= 2 ? MeasurementSystem : 0;
    const unsigned unit = fine ? small[system] : coarse[system];
    // With system 1 and fine false, 3.048 metres gives 3.048 / 0.3048 = 10 feet.
    const long double value = ToMetres() / MetresPerUnit(unit);
    return FormatFixed4(value) + " " + UnitText(unit);
}

std::string TMeasurement::FormatInOwnUnit() const
{
    const bool own = Unit == 0 || Unit == 1 || Unit == 2 || Unit == 4;
    return FormatFixed4(Value) + " " + (own ? UnitText(Unit) : LoadLangString(22246));
}

unsigned char GetMeasurementSystem() { return MeasurementSystem; }
void SetMeasurementSystem(unsigned char system) { MeasurementSystem = system; }

std::string CoarseUnitText()
{
    return LoadLangString(MeasurementSystem == 1 ? 22244 : MeasurementSystem == 2 ? 22245 : 22242);
}

std::string FineUnitText() { return LoadLangString(MeasurementSystem == 1 || MeasurementSystem == 2 ? 22246 : 22243); }

void TakeStoredMeasurementSystem(int stored)
{
    // The range is tested before narrowing; otherwise 257 would turn into 1.
    MeasurementSystem = static_cast<unsigned char>(stored >= 0 && stored <= 2 ? stored : 0);
}

std::string FormatFixed4Dot(long double x)
{
    if (x >= 1e308L)
        return "?";
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.4Lf", x);
    std::string s = buf;
    // At most three zeros go, so one decimal stays: 2.5 gives "2.5" and 3 gives "3.0".
    for (int i = 0; i < 3 && !s.empty() && s.back() == '0'; ++i)
        s.pop_back();
    return s;
}

std::string SourceText(const TMeasurement& m)
{
    std::string unit = m.Unit <= 5 ? UnitText(m.Unit) : LoadLangString(22246);
    return FormatFixed4Dot(m.Value) + " " + unit;
}
