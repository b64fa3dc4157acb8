#pragma once
// Plain decimal numbers (tRealConverter) and signed 32-bit integers (tLongConverter): rounding,
// fixed and exponent layouts, grouping, signs, zero padding, and the text scanning steps the length
// and angle converters share.
#include "coordsys/records/values/tConverter.h"

namespace vorna {

class tRealConverter : public tNumberConverter {
public:
    explicit tRealConverter(double value = kGeoNull) : value_(value) {}
    tRealConverter(const tRealConverter&) = default;

    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kRealConverterType; }
    tConverter* Clone() const override { return new tRealConverter(*this); }
    // ParseReal, and the value when it is good.
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override { return FormatReal(value_); }
    bool IsNull() const override;

    double Value() const { return value_; }
    // 1 and nothing stored when TooLarge (v); else 0.
    int SetValue(double v);
    static bool TooLarge(double v);

    std::int32_t LeadingZeros() const { return leadingZeros_; }
    void LeadingZeros(std::int32_t v) { leadingZeros_ = v; }
    // Most decimals shown; 10000 shows what the value carries. With DecimalFill set, setting it
    // also sets DecimalFillSize (0 for 10000).
    std::int32_t DecimalPlaces() const { return decimalPlaces_; }
    void DecimalPlaces(std::int32_t n);
    std::int32_t DecimalFill() const { return decimalFill_; }
    void DecimalFill(std::int32_t v) { decimalFill_ = v; }
    std::int32_t DecimalFillSize() const { return decimalFillSize_; }
    void DecimalFillSize(std::int32_t v) { decimalFillSize_ = v; }
    // 0 fixed point, 1 exponent.
    std::int32_t Notation() const { return notation_; }
    void Notation(std::int32_t v) { notation_ = v; }
    // 0 truncate, 1 half up, 2 to 5 units of the last decimal, 3 to 25 units.
    std::int32_t Rounding() const { return rounding_; }
    void Rounding(std::int32_t v) { rounding_ = v; }

    // |x| rounded by the settings, with a small bias so that printing shows the rounded digits.
    double Round(double x) const;
    tWideString FormatReal(double x) const;
    tFormatError ParseReal(const tWideString& text, double& value) const;

    // Text steps shared by the length and angle converters.
    bool IsNullText(const tWideString& t) const;
    bool TakeSign(tWideString& t) const;
    static tWideString TakeDigits(tWideString& t);
    static tWideString TakeNonDigits(tWideString& t);
    tWideString TakeNumber(tWideString& t) const;
    static bool HasNonZeroDigit(const tWideString& t);
    static tWideString InsertGrouping(const tWideString& t, char16_t c);

protected:
    void setValueUnchecked(double v) { value_ = v; }

private:
    std::int32_t leadingZeros_ = 0;
    std::int32_t decimalPlaces_ = 3;
    std::int32_t decimalFill_ = 0;
    std::int32_t decimalFillSize_ = 0;
    std::int32_t notation_ = 0;
    std::int32_t rounding_ = 1;
    double value_;
};

class tLongConverter : public tNumberConverter {
public:
    explicit tLongConverter(std::int32_t value = 0) : value_(value) {}
    tLongConverter(const tLongConverter&) = default;

    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kLongConverterType; }
    tConverter* Clone() const override { return new tLongConverter(*this); }
    // Spaces at both ends are ignored; empty text 22, no number 20, more text 1, a number outside
    // 32 bits 19; the value changes only on success.
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override { return FormatLong(value_); }
    bool IsNull() const override { return false; }

    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t v) { value_ = v; }
    tWideString FormatLong(std::int32_t v) const;

private:
    std::int32_t value_;
};

}  // namespace vorna
