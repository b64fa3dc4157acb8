#pragma once
// The number conversions of the program's run-time library: the platform's decimal and thousands
// separators and the strict text-to-number conversion that raises a conversion error.
#include <stdexcept>
#include <string>

// A text that is not a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
