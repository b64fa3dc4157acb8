// Converter base, format symbols and format errors.
#include "coordsys/records/values/tConverter.h"

#include "geodesy/engine/geo_value_strings.h"

namespace vorna {

namespace {

// Borrowed pointer that nothing here deletes, so an installed set must outlive the converters that
// fall back on it.
tFormatSymbols* gDefaultSymbols = nullptr;

// Indexed directly by error code, so position matters: entry 18 must stay the text of
// kFormatInvalidReal. Inserting in the middle would shift the later messages.
const char* const kFormatErrorTexts[] = {
    "",
    "Residual rubbish found",
    "Zero-To-Zero Not allowed",
    "Decimal Minutes Must Be 2 or More Digits",
    "Decimal Seconds Must Be 2, 4 Or More Digits",
    "Invalid Angle",
    "Invalid Decimal Styled Angle",
    "Invalid Day",
    "Invalid Weeks Number",
    "Invalid Days Number",
    "Invalid Hours Number",
    "Invalid Format Mask",
    "Invalid Hour",
    "Invalid Minute",
    "Invalid Second",
    "Invalid Milliseconds",
    "Invalid Year",
    "Invalid Month",
    "Invalid Floating Point Number",
    "Number Is Too Large",
    "Invalid Number",
    "Enum value not known",
    "Empty String",
    "Out of Range",
    "Number Expected",
    "Invalid Duration Unit",
    "Invalid Duration Separator",
    "Invalid Grade",
};

}  // namespace

tCharString tFormatError::Message() const
{
    if (code_ == 0)
        return tCharString();
    const std::int32_t count = static_cast<std::int32_t>(sizeof kFormatErrorTexts / sizeof *kFormatErrorTexts);
    // The bounds check covers negative codes as well as codes from 28 up, which have no entry in
    // the table.
    return tCharString("Osgret: ") + (code_ > 0 && code_ < count ? kFormatErrorTexts[code_] : "Unknown error code");
}

tFormatSymbols::tFormatSymbols()
{
    // Must follow the order of tSymbolUnit, because UnitText indexes units_ by the enum value.
    static const char16_t* const names[] = {u"m", u"cm", u"ft", u"in", u"yd", u"km", u"mm",
                                            u"Nam", u"ch", u"l", u"mi", u"nm", u"USft"};
    for (int i = 0; i < static_cast<int>(tSymbolUnit::Count); ++i)
        units_[i] = names[i];
}

tFormatSymbols* SetDefaultSymbols(tFormatSymbols* symbols)
{
    tFormatSymbols* previous = gDefaultSymbols;
    gDefaultSymbols = symbols;
    return previous;
}

tFormatSymbols* DefaultSymbols() { return gDefaultSymbols; }

// A source without its own symbols yields a copy without them, so the copy still follows whichever
// default is installed when it is used.
tConverter::tConverter(const tConverter& other)
    : symbols_(other.symbols_ ? new tFormatSymbols(*other.symbols_) : nullptr),
      showUnit_(other.showUnit_),
      unitSpace_(other.showUnit_ ? other.unitSpace_ : 0)
{
}

tConverter::~tConverter() { delete symbols_; }

// Nothing walks the class chain here: each override has to list its own code and those of its
// bases, while code 0 matches every converter.
bool tConverter::isKind(std::int16_t code, std::initializer_list<std::int16_t> kinds) const
{
    if (code == kConverterType)
        return true;
    for (std::int16_t k : kinds)
        if (k == code)
            return true;
    return false;
}

tConverter* tConverter::IsKindOf(std::int16_t code) { return isKind(code, {}) ? this : nullptr; }

tConverter* tNumberConverter::IsKindOf(std::int16_t code)
{
    return isKind(code, {kNumberConverterType}) ? this : nullptr;
}

tFormatError tConverter::FromText(const tCharString& text) { return FromWideText(ToWide(text)); }

tCharString tConverter::AsText() const { return ToNarrow(AsWideText()); }

tFormatSymbols& tConverter::Symbols() const
{
    if (symbols_)
        return *symbols_;
    if (gDefaultSymbols)
        return *gDefaultSymbols;
    // Created on first need inside a const method, hence the mutable field. From then on this
    // converter keeps its own set, and a default installed later no longer reaches it.
    symbols_ = new tFormatSymbols();
    return *symbols_;
}

void tConverter::SetSymbols(const tFormatSymbols& symbols)
{
    // Compared by address, not content: an equal set stored elsewhere is still copied.
    if (&symbols == gDefaultSymbols)
        return;
    // Copied before the delete, since the argument may be this converter's own set as returned by
    // Symbols().
    tFormatSymbols* copy = new tFormatSymbols(symbols);
    delete symbols_;
    symbols_ = copy;
}

}  // namespace vorna
