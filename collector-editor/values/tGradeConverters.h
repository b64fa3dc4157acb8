#pragma once
// Converters the editor adds to the record model's value library: a grade held as a ratio of a
// vertical and a horizontal component, written as a percentage or as two numbers around the ratio
// separator, and a 32-bit integer written in octal, unsigned decimal or hexadecimal.
#include "coordsys/records/values/tRealConverter.h"

namespace hobrin {

using vorna::tFormatError;

// The vertical component first; 1e308 in either component makes the ratio null.
class tRatio {
public:
    tRatio() = default;
    tRatio(double vertical, double horizontal) : vertical_(vertical), horizontal_(horizontal) {}
    bool IsNull() const { return vertical_ == kGeoNull || horizontal_ == kGeoNull; }
    double Vertical() const { return vertical_; }
    double Horizontal() const { return horizontal_; }
    // The ratio scaled so that the vertical (horizontal) component becomes x; unchanged when it is
    // null or that component is 0.
    tRatio ScaledToVertical(double x) const;
    tRatio ScaledToHorizontal(double x) const;
    // Type 0 scales the vertical to 1, type 1 the horizontal, type 3 the smaller component (the
    // vertical when equal); other types and a zero component leave it as it is.
    tRatio Normalised(int type) const;
    bool operator==(const tRatio&) const = default;

private:
    double vertical_ = kGeoNull;
    double horizontal_ = kGeoNull;
};

enum : std::int16_t {
    kGradeConverterType = 5,
    kGradeRatioConverterType = 6,
    kGradePercentConverterType = 7,
};

// Shared by the grade converters: decimal places and fill of the numbers they write. Its kind is
// 5; unlike the other number converters it does not answer for the number converter's kind.
class tGradeConverterBase : public vorna::tNumberConverter {
public:
    // Holds the ratio, with 0 decimal places.
    explicit tGradeConverterBase(const tRatio& r = tRatio()) : value_(r) {}
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kGradeConverterType; }
    bool IsNull() const override { return value_.IsNull(); }
    const tRatio& Value() const { return value_; }
    void SetValue(const tRatio& r) { value_ = r; }
    std::int32_t DecimalPlaces() const { return decimals_; }
    void DecimalPlaces(std::int32_t n) { decimals_ = n; }
    std::int32_t DecimalFill() const { return fill_; }
    void DecimalFill(std::int32_t v) { fill_ = v; }

protected:
    // x written with the decimal places (10000 as many as needed), filled when fill is on.
    tWideString number(double x, std::int32_t decimals) const;
    tFormatError readNumber(const tWideString& text, double& value) const;
    tRatio value_;

private:
    std::int32_t decimals_ = 0;
    std::int32_t fill_ = 0;
};

// A grade as a percentage of the horizontal: (1, 50) is 2%.
class tGradePercentConverter : public tGradeConverterBase {
public:
    explicit tGradePercentConverter(const tRatio& r = tRatio()) : tGradeConverterBase(r) {}
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kGradePercentConverterType; }
    tConverter* Clone() const override { return new tGradePercentConverter(*this); }
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override;
};

// A grade as two numbers around the ratio separator: with type 0, (2, 9) is 1:4.500.
class tGradeRatioConverter : public tGradeConverterBase {
public:
    explicit tGradeRatioConverter(const tRatio& r = tRatio()) : tGradeConverterBase(r) {}
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kGradeRatioConverterType; }
    tConverter* Clone() const override { return new tGradeRatioConverter(*this); }
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override;
    std::int32_t RatioType() const { return type_; }
    void RatioType(std::int32_t t) { type_ = t; }

private:
    std::int32_t type_ = 0;
};

// A 32-bit integer in octal (radix 0), unsigned decimal (1) or hexadecimal (2).
class tRadixConverter : public vorna::tNumberConverter {
public:
    enum : std::int16_t { kRadixConverterType = 3 };
    explicit tRadixConverter(std::int32_t value = 0);
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kRadixConverterType; }
    tConverter* Clone() const override { return new tRadixConverter(*this); }
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override;
    bool IsNull() const override { return false; }
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t v) { value_ = v; }
    std::int32_t Radix() const { return radix_; }
    void Radix(std::int32_t r) { radix_ = r; }

private:
    std::int32_t value_;
    std::int32_t radix_ = 1;
};

}  // namespace hobrin
