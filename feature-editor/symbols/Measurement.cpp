#include "feature-editor/symbols/Measurement.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"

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
    static const unsigned numbers[] = {22242, 22243, 22244, 22246, 22245, 22246};
    return unit <= 5 ? LoadLangString(numbers[unit]) : std::string();
}

long double TMeasurement::ToMetres() const
{
    if (Unit == 1)
        return Value / 1000.0L;
    return Value * MetresPerUnit(Unit);
}

void TMeasurement::Parse(const std::string& text)
{
    const std::string low = lower(text);
    struct Probe { unsigned message; int unit; };
    const Probe probes[] = {{22243, 1}, {22242, 0}, {22245, 4}, {22244, 2}, {22246, MeasurementSystem == 2 ? 5 : 3}};
    int unit = -1;
    for (const Probe& p : probes) {
        const std::string u = lower(LoadLangString(p.message));
        if (!u.empty() && low.find(u) != std::string::npos) {
            unit = p.unit;
            break;
        }
    }
    if (unit < 0)
        throw EConvertError(FormatLangMessage(LoadLangString(22241), {text}, true));
    size_t n = 0;
    while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '-' || text[n] == '.'))
        ++n;
    const std::string number = text.substr(0, n);
    if (number.empty())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    char saved = DecimalSeparator;
    DecimalSeparator = '.';
    long double v = 0;
    try {
        v = StrToFloat(number);
    } catch (...) {
        DecimalSeparator = saved;
        throw;
    }
    DecimalSeparator = saved;
    Value = v;
    Unit = static_cast<unsigned char>(unit);
}

std::string FormatFixed4Dot(long double x)
{
    if (x >= 1e308L)
        return "?";
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.4Lf", x);
    std::string s = buf;
    for (int i = 0; i < 3 && !s.empty() && s.back() == '0'; ++i)
        s.pop_back();
    return s;
}

std::string SourceText(const TMeasurement& m)
{
    std::string unit = m.Unit <= 5 ? UnitText(m.Unit) : LoadLangString(22246);
    return FormatFixed4Dot(m.Value) + " " + unit;
}
