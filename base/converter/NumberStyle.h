#pragma once
// The digit work of the converter component: number styles, and formatting and parsing of reals
// and integers under them. Texts are UTF-8 here; the component's interfaces carry UTF-16.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corecvt {

// A number is written as prefix, digits, suffix: the negative prefix and suffix for values below
// zero (after rounding), the positive ones otherwise. The signs are the regional minus and plus
// texts; the prefixes start out equal to them and follow them while they are equal.
struct NumberStyle {
    int decimalPlaces = 2;
    std::string positivePrefix;
    std::string negativePrefix = "-";
    std::string positiveSuffix;
    std::string negativeSuffix;
    std::string positiveSign;
    std::string negativeSign = "-";
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";
    int groupingSize = 0;     // digits per group; 0 writes no grouping separators
    int leadingZeros = 1;     // least count of digits before the decimal separator
    int trailingZeros = -1;   // -1 keeps the zeros after the decimal separator, 0 drops them
    int realFormat = 0;       // cvtRealFormats: 0 fixed, 1 scientific, 2 general
    bool lenient = false;

    // The separators of the user's regional settings (the C library's locale of the environment).
    void LoadRegional();
    void SetNegativeSign(const std::string& sign);
    void SetPositiveSign(const std::string& sign);
};

// Largest number of decimal places the component writes.
constexpr int kMaxDecimalPlaces = 15;

// The digits of |value| rounded to the given decimal places (at most kMaxDecimalPlaces), the exact
// value half to even: the whole part without shaping or grouping and the fraction without its
// separator (trailing zeros dropped when the style drops them). isZero tells whether every digit
// is 0. False for values that are not finite.
bool FixedDigits(double value, int decimals, const NumberStyle& style, std::string& intPart, std::string& frac,
                 bool& isZero);

// The digits of |value| with the given decimal places and style (no sign, prefix or suffix);
// isZero tells whether every written digit is 0. False for values that are not finite.
bool FormatMagnitude(double value, int decimals, const NumberStyle& style, std::string& digits, bool& isZero);

// A complete real: sign, prefixes and suffixes, digits. False for values that are not finite.
bool FormatReal(double value, const NumberStyle& style, std::string& text);
bool FormatInteger(std::int64_t value, const NumberStyle& style, std::string& text);

// Puts the prefix and suffix of the style around digits.
std::string WithSign(const std::string& digits, bool negative, const NumberStyle& style);

// Splits a text into its sign and the rest, removing the style's prefixes, suffixes and signs
// (and, when lenient, blanks and the plain '+' and '-' signs). False when the text is malformed.
bool SplitSign(std::string_view text, const NumberStyle& style, bool& negative, std::string& body);

// Digits per group that a reading accepts: the style's group size; three when lenient and the
// style sets none; 0 (no group separators) without a separator or, for numbers that may have a
// fraction, when it equals the decimal separator.
std::size_t GroupSizeForReading(const NumberStyle& style, bool allowFraction);

// An unsigned decimal number rewritten with a full stop and without group separators, ready for
// the C library. A group separator is accepted only between groups of the size above (1 to size
// digits first, then exactly size digits), never after the decimal separator; when lenient a full
// stop also serves as decimal separator and an exponent may follow. The whole text must be used.
bool NormaliseNumber(std::string_view text, const NumberStyle& style, bool allowFraction, std::string& norm);

// Reads an unsigned decimal number as NormaliseNumber writes it.
bool ParseMagnitude(std::string_view text, const NumberStyle& style, bool allowFraction, double& value);

bool ParseReal(std::string_view text, const NumberStyle& style, double& value);
bool ParseInteger(std::string_view text, const NumberStyle& style, std::int32_t& value);

// Text helpers.
std::string Trim(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace corecvt
