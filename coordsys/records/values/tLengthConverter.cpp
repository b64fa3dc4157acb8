// Length converter.
#include "coordsys/records/values/tLengthConverter.h"

#include "geodesy/engine/geo_value_strings.h"

namespace vorna {

namespace {

// The display factors are these decimal literals (the foot factors are truncated decimals).
constexpr double kLengthDisplayFactors[13] = {
    1, 3.28083989501, 39.37007874012, 1.0936132983366667, 0.001, 0.0006213711922367424,
    0.0005399568034557236, 3.28083333333, 1000, 0.999986403685, 0.0497096953789394, 4.97096953789394, 100,
};

// Symbol field of each unit code.
constexpr tSymbolUnit kLengthSymbols[13] = {
    tSymbolUnit::m, tSymbolUnit::ft, tSymbolUnit::in, tSymbolUnit::yd, tSymbolUnit::km, tSymbolUnit::mi,
    tSymbolUnit::nm, tSymbolUnit::USft, tSymbolUnit::mm, tSymbolUnit::Nam, tSymbolUnit::ch, tSymbolUnit::l,
    tSymbolUnit::cm,
};

// The order in which typed abbreviations are matched, as unit codes.
constexpr std::int32_t kLengthMatchOrder[13] = {0, 12, 1, 2, 3, 4, 8, 9, 10, 11, 5, 6, 7};

}  // namespace

tConverter* tLengthConverter::IsKindOf(std::int16_t code)
{
    return isKind(code, {kNumberConverterType, kRealConverterType, kLengthConverterType}) ? this : nullptr;
}

double tLengthConverter::DisplayFactor(std::int32_t unit)
{
    return unit >= 0 && unit < 13 ? kLengthDisplayFactors[unit] : 0;
}

// Taken from the same table as DisplayFactor, so showing a length and reading it back in the same
// unit cancels out, up to rounding and the digits shown.
double tLengthConverter::ParseFactor(std::int32_t unit)
{
    return unit >= 0 && unit < 13 ? 1.0 / kLengthDisplayFactors[unit] : 0;
}

tWideString tLengthConverter::UnitText(std::int32_t unit) const
{
    // Unit codes and symbol fields are numbered differently, so the code goes through
    // kLengthSymbols first: foot is unit code 1 but symbol field 2.
    return unit >= 0 && unit < 13 ? Symbols().UnitText(kLengthSymbols[unit]) : tWideString();
}

// Only the symbol side is upper-cased here, so the caller must pass upper-case text. The first
// match in kLengthMatchOrder wins, and unit is left untouched when nothing matches.
bool tLengthConverter::MatchUnit(const tWideString& text, std::int32_t& unit) const
{
    for (std::int32_t u : kLengthMatchOrder)
        if (text == ToUpper(UnitText(u))) {
            unit = u;
            return true;
        }
    return false;
}

tWideString tLengthConverter::AsWideText() const
{
    if (IsNull())
        return Symbols().NullText();
    // Formatted through the real converter on a copy holding the value in the display unit.
    tRealConverter shown(*this);
    // The copy is a plain tRealConverter, so its AsWideText formats just the number and does not
    // come back into this method. With unit code 1, 100 m is set as 328.083989501.
    shown.SetValue(Value() * DisplayFactor(unit_));
    tWideString out = shown.AsWideText();
    if (ShowUnit()) {
        if (UnitSpace())
            out += u" ";
        out += UnitText(unit_);
    }
    return out;
}

tFormatError tLengthConverter::FromWideText(const tWideString& text)
{
    const tFormatSymbols& sym = Symbols();
    tWideString t = text;
    // Spaces and every character of the separator go first, so "1,234.5 ft" is parsed as
    // "1234.5ft".
    Remove(t, u' ');
    for (char16_t c : sym.ThousandsSeparator())
        Remove(t, c);
    if (IsNullText(t)) {
        setValueUnchecked(kGeoNull);
        return tFormatError(kFormatOk);
    }
    // Sign, number and unit are taken off in that order, each step working on what the previous
    // one left. "-10 ft" gives negative, "10" and "FT", and is stored as about -3.048 m.
    const bool negative = TakeSign(t);
    const tWideString number = TakeNumber(t);
    const tWideString rest = ToUpper(Strip(t, 2, u' ', 1));
    // Without an abbreviation the number counts in the display unit. A typed one applies to this
    // parse only; unit_ does not change.
    std::int32_t unit = unit_;
    if (!rest.empty() && !MatchUnit(rest, unit))
        return tFormatError(kFormatResidualRubbish);
    // Stays null when there is a unit but no number; the test below then keeps the null marker
    // from being scaled or negated.
    double v = kGeoNull;
    if (!number.empty()) {
        tFormatError e = ParseReal(number, v);
        // Returning here, as for an unknown unit above, leaves the stored value as it was.
        if (e.Failed())
            return e;
    }
    if (v != kGeoNull) {
        v *= ParseFactor(unit);
        if (negative)
            v = -v;
    }
    // Any refusal by SetValue is reported as too large, whatever its own code.
    if (SetValue(v) != 0)
        return tFormatError(kFormatTooLarge);
    return tFormatError(kFormatOk);
}

}  // namespace vorna
