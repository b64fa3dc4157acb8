#pragma once
// The run-time library of the visual classes: its exceptions, the platform's decimal and thousands
// separators, the strict text-to-number conversions that raise a conversion error, and the small
// text helpers the controls share.
#include <ctime>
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

// An integer computation whose result does not fit its type (the run-time overflow check).
class EIntOverflow : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The separators of the user's number format (from the numeric locale at start-up; tests set
// them). Process-wide, as the run-time library's are.
extern char DecimalSeparator;
extern char ThousandSeparator;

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
std::string UpperCase(const std::string& text);
// Compares ASCII letters without regard to case; 0 when equal.
int CompareText(const std::string& a, const std::string& b);

// The forms of FloatToStrF: shortest of fixed and exponent notation with precision significant
// digits; d.ddd"E"+dd with precision digits and at least digits exponent digits; fixed with digits
// decimals; fixed with thousands separators. Fixed forms whose integer part needs more than
// precision digits fall back to the general form. Not-a-number and infinities show as "NAN",
// "INF" and "-INF". The decimal point is DecimalSeparator.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

// The date and time formats of the user (tests set them): the short date pattern (as for
// FormatDateTime), the separators its "/" and ":" stand for, and the words of "ampm".
extern std::string ShortDateFormat;
extern char DateSeparator;
extern char TimeSeparator;
extern std::string TimeAMString;
extern std::string TimePMString;

// The local time when formatted by pattern: d dd ddd dddd (day, names), ddddd (the short date),
// m mm mmm mmmm (month; minutes right after an hour), yy yyyy, h hh, n nn (minutes), s ss,
// am/pm a/p ampm (and a 12-hour clock), "/" and ":" (the separators), texts in single or
// double quotes as they stand; any other character as it stands.
std::string FormatDateTime(const std::string& format, std::time_t when);
