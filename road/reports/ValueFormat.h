#pragma once
// The report value formatter: a printf-like writer of survey values. A format holds literal text,
// backslash escapes and "%" directives of one lower-case letter; each letter has a directive
// record in a process-wide table of 26 (width, decimals, justification, case and sign rules,
// decimal mark, routine) and takes the next value of the argument list. Values are stored metric
// (metres, square and cubic metres, radians, fractions) and printed in the current display units.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// One value of an argument list: its kind and where it lives. The cell only refers to the value,
// which must outlive the formatting call.
struct FormatArg {
    enum class Kind : std::uint8_t { Real, Coord, Byte, Int16, Int32, Text };
    Kind kind = Kind::Real;
    const void* address = nullptr;
};
using FormatArgs = std::vector<FormatArg>;

FormatArg ArgRef(const double& value);
// North, east and elevation, in that order.
FormatArg ArgRef(const double (&coordinate)[3]);
FormatArg ArgRef(const std::uint8_t& value);
FormatArg ArgRef(const std::int16_t& value);
FormatArg ArgRef(const std::int32_t& value);
FormatArg ArgRef(const std::string& value);
// A cell never refers to a temporary.
FormatArg ArgRef(const double&&) = delete;
FormatArg ArgRef(const std::uint8_t&&) = delete;
FormatArg ArgRef(const std::int16_t&&) = delete;
FormatArg ArgRef(const std::int32_t&&) = delete;
FormatArg ArgRef(const std::string&&) = delete;

// A value read as the kind a routine expects: a real (an integer converted, a coordinate its
// north, a text the null value), an integer (a real truncated and clamped to 32 bits, a text 0),
// a text (empty for the numeric kinds) and a coordinate (a real as its north, the rest null).
double ArgReal(const FormatArg& arg);
std::int32_t ArgInteger(const FormatArg& arg);
std::string ArgText(const FormatArg& arg);
std::array<double, 3> ArgCoord(const FormatArg& arg);

struct FormatDirective;
using DirectiveFormatter = std::function<void(FormatDirective& record, const FormatArg& value, std::string& out)>;

// The directive record of one letter, copied by value.
struct FormatDirective {
    std::uint8_t Width = 0;        // field width; 0 = no padding
    std::uint8_t Decimals = 0;     // digits after the decimal mark; for "f" the fill character
    std::uint8_t Variant = 0;      // word pair of "b" (0, 1, 2)
    std::uint8_t DecimalMark = 0;  // 0 ".", 1 ",", 2 " "
    std::uint8_t UnitsFlag = 0;    // numbers: append the unit name; texts: split at "|"
    std::uint8_t Justify = 0;      // 0 left, 1 right, 2 centre
    std::uint8_t CaseMode = 3;     // 0 upper, 1 lower, 2 first letter upper, 3 unchanged
    std::uint8_t SignMode = 1;     // sign prefix rule
    DirectiveFormatter Formatter;
};

// The position counters a report writer reads to align its text.
struct OutputPosition {
    std::int32_t PageLine = 0;
    std::int32_t Column = 0;
    std::int32_t Line = 1;
    std::int32_t ColumnNo = 1;
    std::int16_t Page = 1;
    std::int32_t CharCount = 0;
    std::int32_t ByteCount = 0;
};

// The formatted text of a format over its arguments, counted into the registered position record.
std::string FormatValues(const std::string& format, const FormatArgs& args);
// Formats and writes to an open file (no line end added) and flushes it; a failed write or flush
// raises EInOutError.
void WriteFormatted(std::FILE* file, const std::string& format, const FormatArgs& args);

bool GetDirective(char letter, FormatDirective& record);
bool SetDirective(char letter, const FormatDirective& record);
bool SetDirectiveWidth(char letter, int width, int decimals);
bool SetDirectiveJustify(char letter, int justify);
bool SetDirectiveUnits(char letter, bool flag);
bool SetBooleanWords(int variant);
bool CopyDirective(char from, char to);
int GetDirectiveWidth(char letter);
// Throws every record away; each letter starts again from its built-in default (the station style
// of "h" and the money settings of "k" are read again then).
void FreeFormatDirectives();
// "%" and the letter, padded with spaces on the right to n + 2 characters.
std::string DirectiveField(char letter, int n);

void BeginOutputCount(OutputPosition& position);
void EndOutputCount();
// The registered record's Column when the directive being formatted began; -1 without a record.
int DirectiveStartColumn();

// The routines of the number and text rules, for reports that bind routines of their own.
std::string FmtRealText(const FormatDirective& record, double value);
std::string JustifyNumber(const FormatDirective& record, const std::string& text);
std::string FmtReal(const FormatDirective& record, double value);
std::string FmtText(const FormatDirective& record, const std::string& text);

// The unit names of the current settings (empty for an unknown code).
std::string DistanceUnitText();
std::string AreaUnitText();
std::string VolumeUnitText();
// The text printed for the null value.
std::string NullValueText();
