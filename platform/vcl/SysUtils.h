#pragma once
// The run-time library of the visual classes: its exceptions, the platform's decimal and thousands
// separators, the strict text-to-number conversions that raise a conversion error, and the small
// text helpers the controls share.
#include <stdexcept>
#include <string>

// The root of the run-time library's exceptions.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The separators of the user's number format (from the numeric locale at start-up; tests set
// them). Process-wide, as the run-time library's are.
extern char DecimalSeparator;
extern char ThousandSeparator;
// Sets both separators from the user's numeric locale (LC_NUMERIC of the environment).
void LoadNumberFormatFromLocale();

// Converts a whole text to a number: blanks around it are allowed, a sign, digits with one
// DecimalSeparator and an exponent; anything else raises EConvertError naming the text.
long double StrToFloat(const std::string& text);
// Converts a whole text to an integer (blanks around it and a sign allowed); EConvertError else.
long long StrToInt(const std::string& text);

// Fixed notation with the given decimals and the platform's decimal separator.
std::string FloatToStrFixedSep(long double value, int decimals, char separator);
// General notation with the given significant digits (no trailing zeros), "." as separator.
std::string FloatToStrGeneral(long double value, int digits);

// Blanks and control characters (bytes up to 32) removed at both ends, at the start, at the end.
std::string Trim(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string IntToStr(long long value);
std::string UpperCase(const std::string& text);
// Compares ASCII letters without regard to case; 0 when equal.
int CompareText(const std::string& a, const std::string& b);
