#pragma once
// Text and number helpers of the field file importer. Texts are UTF-8 in memory and Windows-1252
// in the files, where every character is one byte: widths and cuts therefore count characters,
// which are the bytes of the file's code page.
#include <string>

namespace tessaly {

// "No value" for every real of the importer.
inline constexpr double kNull = 1e308;
inline bool IsNull(double v) { return v >= 1e307; }

// The number of characters of a UTF-8 text.
int CharCount(const std::string& text);
// The text cut to at most n characters (a negative n leaves it unchanged).
std::string CutChars(const std::string& text, int n);
// The text cut to n characters and right-justified (PadLeft) or left-justified (PadRight) in n.
std::string PadLeft(const std::string& text, int n);
std::string PadRight(const std::string& text, int n);
// Without leading and trailing spaces (character 32 only).
std::string TrimSpaces(const std::string& text);
// Upper-cased by the rules of Windows-1252: ASCII and the accented Latin-1 letters.
std::string UpperStr(const std::string& text);

// The value in fixed-point notation with exactly `decimals` decimals and "." whatever the locale;
// values of 10^18 and more in exponent notation.
std::string FormatFixed(double value, int decimals);
// A number field: FormatFixed left-justified in `width` characters; null gives blanks.
std::string NumberField(double value, int decimals, int width = 16);
// Reads a whole text as a number with "." (blanks around it allowed); false when it is no number.
bool ParseFloatDot(const std::string& text, double& value);

} // namespace tessaly
