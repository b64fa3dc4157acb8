#pragma once
// The base of the record model's value converters: an object that holds one value with its display
// settings, formats it as text and parses text back. The format symbols give every sign, mark,
// hemisphere letter and unit text; one process-wide set can be installed at start-up.
//
// The data engine has converters and a tFormatError of the same names with other rules, hence the
// namespace.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>
#include <initializer_list>

namespace vorna {

// The codes of a parse result; the converters here give 0, 1, 3, 4, 5, 6, 18, 19, 20 and 22.
enum tFormatErrorCode : std::int32_t {
    kFormatOk = 0,
    kFormatResidualRubbish = 1,
    kFormatDecimalMinutes = 3,
    kFormatDecimalSeconds = 4,
    kFormatInvalidAngle = 5,
    kFormatInvalidDecimalAngle = 6,
    kFormatInvalidReal = 18,
    kFormatTooLarge = 19,
    kFormatInvalidNumber = 20,
    kFormatEmpty = 22,
};

class tFormatError {
public:
    explicit tFormatError(std::int32_t code = 0) : code_(code) {}
    virtual ~tFormatError() = default;
    std::int32_t Code() const { return code_; }
    bool Failed() const { return code_ != 0; }
    // Empty for 0, else "Osgret: " and the text of the code.
    virtual tCharString Message() const;

private:
    std::int32_t code_;
};

// Length unit abbreviations in the order of their symbol fields.
enum class tSymbolUnit : int { m, cm, ft, in, yd, km, mm, Nam, ch, l, mi, nm, USft, Count };

class tFormatSymbols {
public:
    tFormatSymbols();
    tFormatSymbols(const tFormatSymbols&) = default;
    tFormatSymbols& operator=(const tFormatSymbols&) = default;
    virtual ~tFormatSymbols() = default;

    const tWideString& DecimalPoint() const { return decimalPoint_; }
    const tWideString& ThousandsSeparator() const { return thousandsSeparator_; }
    const tWideString& MinusSign() const { return minusSign_; }
    const tWideString& PlusSign() const { return plusSign_; }
    const tWideString& DegreeMark() const { return degreeMark_; }
    const tWideString& MinuteMark() const { return minuteMark_; }
    const tWideString& SecondMark() const { return secondMark_; }
    const tWideString& North() const { return north_; }
    const tWideString& South() const { return south_; }
    const tWideString& East() const { return east_; }
    const tWideString& West() const { return west_; }
    const tWideString& NullText() const { return nullText_; }
    const tWideString& UnitText(tSymbolUnit u) const { return units_[static_cast<int>(u)]; }

    void DecimalPoint(const tWideString& v) { decimalPoint_ = v; }
    void ThousandsSeparator(const tWideString& v) { thousandsSeparator_ = v; }
    void MinusSign(const tWideString& v) { minusSign_ = v; }
    void PlusSign(const tWideString& v) { plusSign_ = v; }
    void DegreeMark(const tWideString& v) { degreeMark_ = v; }
    void MinuteMark(const tWideString& v) { minuteMark_ = v; }
    void SecondMark(const tWideString& v) { secondMark_ = v; }
    void North(const tWideString& v) { north_ = v; }
    void South(const tWideString& v) { south_ = v; }
    void East(const tWideString& v) { east_ = v; }
    void West(const tWideString& v) { west_ = v; }

private:
    tWideString decimalPoint_ = u".", thousandsSeparator_ = u",", minusSign_ = u"-", plusSign_ = u"+";
    tWideString degreeMark_ = tWideString(1, char16_t(1)), minuteMark_ = u"'", secondMark_ = u"\"";
    tWideString north_ = u"N", east_ = u"E", west_ = u"W", south_ = u"S";
    tWideString nullText_;
    tWideString units_[static_cast<int>(tSymbolUnit::Count)];
};

// Installs the process-wide symbols (the caller keeps them) and answers the ones replaced.
tFormatSymbols* SetDefaultSymbols(tFormatSymbols* symbols);
tFormatSymbols* DefaultSymbols();

// Type codes of the converters.
enum : std::int16_t {
    kConverterType = 0,
    kLongConverterType = 2,
    kRealConverterType = 4,
    kAngleConverterType = 9,
    kNumberConverterType = 25,
    kLengthConverterType = 28,
};

class tConverter {
public:
    tConverter() = default;
    // Copies ShowUnit, UnitSpace only with ShowUnit, and a deep copy of owned symbols.
    tConverter(const tConverter& other);
    tConverter& operator=(const tConverter&) = delete;
    virtual ~tConverter();

    // The converter when code is 0, its own type code or that of a base class; else null.
    virtual tConverter* IsKindOf(std::int16_t code);
    virtual std::int16_t TypeId() const { return kConverterType; }
    virtual tConverter* Clone() const = 0;

    // Narrow forms; text goes through ToWide / ToNarrow.
    tFormatError AsString(const tCharString& text) { return FromText(text); }
    tCharString AsString() const { return AsText(); }
    tFormatError FromText(const tCharString& text);
    tCharString AsText() const;
    virtual tFormatError FromWideText(const tWideString& text) = 0;
    virtual tWideString AsWideText() const = 0;
    virtual bool IsNull() const = 0;

    // Own symbols, else the installed default, else own default symbols made now.
    tFormatSymbols& Symbols() const;
    // Keeps a copy of symbols, unless they are the installed default.
    void SetSymbols(const tFormatSymbols& symbols);

    void ShowUnits(std::int32_t show, std::int32_t space)
    {
        showUnit_ = show;
        unitSpace_ = space;
    }
    std::int32_t ShowUnit() const { return showUnit_; }
    std::int32_t UnitSpace() const { return unitSpace_; }

protected:
    bool isKind(std::int16_t code, std::initializer_list<std::int16_t> kinds) const;

private:
    mutable tFormatSymbols* symbols_ = nullptr;
    std::int32_t showUnit_ = 0;
    std::int32_t unitSpace_ = 0;
};

class tNumberConverter : public tConverter {
public:
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kNumberConverterType; }

    std::int32_t Width() const { return width_; }
    void Width(std::int32_t v) { width_ = v; }
    // 0 always a sign, 1 the minus sign only, 2 never.
    std::int32_t SignDisplay() const { return signDisplay_; }
    void SignDisplay(std::int32_t v) { signDisplay_ = v; }
    std::int32_t Grouping() const { return grouping_; }
    void Grouping(std::int32_t v) { grouping_ = v; }

private:
    std::int32_t width_ = 0;
    std::int32_t signDisplay_ = 1;
    std::int32_t grouping_ = 0;
};

}  // namespace vorna
