/*
 * Turns a format string and a list of value references into report text. FormatValues walks the
 * format, finds the record of a directive letter through Lookup, which builds it from
 * DefaultDirective on first use, and lets the routine in that record append the text of the next
 * argument. The routines convert metric values to display units and share two endings: FmtRealText
 * with JustifyNumber for numbers, FmtText for words. Records, money and station settings and the
 * output position live in one process-wide state, so a change made through a setter stays in force
 * for later calls until FreeFormatDirectives. Column counting runs between BeginOutputCount and
 * EndOutputCount.
 */
#include "road/reports/ValueFormat.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <memory>

namespace {

// Marks a vertical grade, with the sign giving the direction; it is compared for exact equality,
// so it must reach the formatter unscaled.
constexpr double GradeInfinity = 99999999.999;
constexpr double RadiansToDegrees = 57.29577951308232087679815481410517;

// The process-wide table and what the records of "h" and "k" read when they were made.
struct TFormatterState {
    // A slot stays empty until its letter is first looked up, which delays reading the settings
    // behind "h" and "k" until they are needed.
    std::array<std::unique_ptr<FormatDirective>, 26> slots;
    int stationStyle = 1;
    std::string moneySymbol;
    bool symbolInFront = true;
    char moneyDecimal = '.';
    // Not owned: it points at the caller's record between BeginOutputCount and EndOutputCount, and
    // null switches counting off.
    OutputPosition* position = nullptr;
    // The position record's column when the directive being formatted began.
    std::int32_t directiveColumn = 0;
};

TFormatterState& State()
{
    static TFormatterState state;
    return state;
}

// The length of the longest prefix of at most n bytes that ends on a character boundary.
size_t CutPoint(const std::string& text, size_t n)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // before a leading byte. With the bytes 61 C3 A9 and n = 2, text[2] is A9, a continuation, so
    // n becomes 1 and the two-byte character is dropped whole.
    if (text.size() <= n)
        return text.size();
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::string CutText(const std::string& text, size_t n) { return text.substr(0, CutPoint(text, n)); }

std::string ApplyCase(const FormatDirective& r, const std::string& text)
{
    switch (r.CaseMode) {
    case 0: return UpperStr(text);
    case 1: return LowerStr(text);
    case 2: return UpFirstChar(text);
    default: return text;
    }
}

std::string JustifyText(const FormatDirective& r, const std::string& text)
{
    // Width counts bytes. Texts longer than the width are cut here, unlike numbers, which
    // JustifyNumber lets run over.
    if (r.Width == 0)
        return text;
    const std::string t = CutText(text, r.Width);
    const size_t pad = r.Width - t.size();
    switch (r.Justify) {
    case 1: return std::string(pad, ' ') + t;
    case 2: {
        // An odd remainder leaves the extra blank on the right: width 10 with 7 bytes gives a pad
        // of 3, one blank before and two after.
        std::string field(r.Width, ' ');
        field.replace(pad / 2, t.size(), t);
        return field;
    }
    default: return t + std::string(pad, ' ');
    }
}

// A number wider than its field is returned whole, because losing digits would print a different
// value.
std::string PadLeftUncut(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Integer text with the sign modes of the signed integer kinds, then padded as a 0-decimal number.
std::string FmtSigned(const FormatDirective& r, long long v)
{
    // The argument is 64 bits wide so that negating the smallest 32-bit integer, -2147483648, does
    // not overflow.
    std::string t = std::to_string(v < 0 ? -v : v);
    if (v < 0) {
        if (r.SignMode != 3)
            t = "-" + t;
    } else if (r.SignMode == 0) {
        // Zero gets a blank instead of a plus, which keeps its digits in line with signed
        // neighbours.
        t = (v > 0 ? "+" : " ") + t;
    } else if (r.SignMode == 1) {
        t = " " + t;
    }
    // JustifyNumber right-aligns whatever has decimals, so a copy with none is used to let Justify
    // decide for integers. The copy also keeps the table's record unchanged.
    FormatDirective whole = r;
    whole.Decimals = 0;
    return JustifyNumber(whole, t);
}

// The default routine for letters without a built-in meaning. It ignores the value, but
// FormatValues has already consumed that argument, so the following directives stay in step.
void FmtUnknown(FormatDirective&, const FormatArg&, std::string& out) { out += UpFirstChar(LoadLangString(9317)); }

void FmtAngle(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double v = ArgReal(a);
    // The null test comes before the conversion to degrees, since a scaled null would no longer be
    // recognised and would print as an angle.
    if (IsRoadNull(v)) {
        out += FmtText(r, NullValueText());
        return;
    }
    out += FmtText(r, FormatAngleValue(0, GetAngleUnits(), false, 2, 0, r.Decimals, v * RadiansToDegrees));
}

void FmtDirection(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double v = ArgReal(a);
    if (IsRoadNull(v)) {
        out += FmtText(r, NullValueText());
        return;
    }
    out += FmtText(r, FormatAzimuth(Normalised360(v * RadiansToDegrees)));
}

void FmtBoolean(FormatDirective& r, const FormatArg& a, std::string& out)
{
    static const unsigned words[3][2] = {{8169, 7311}, {387, 381}, {721, 364}};
    // Word pairs hold the true word first and the false word second; a variant above 2 falls back
    // to the first pair.
    const unsigned variant = r.Variant > 2 ? 0 : r.Variant;
    const bool value = ArgInteger(a) != 0;
    std::string t = LowerStr(LoadLangString(words[variant][value ? 0 : 1]));
    // The true word of the first two pairs carries a trailing blank; it is part of the text, as
    // this routine does no padding.
    if (value && variant < 2)
        t += " ";
    // The word is already lower case here, so case modes 1 and 3 both leave it that way.
    if (r.CaseMode == 0)
        t = UpperStr(t);
    else if (r.CaseMode == 2)
        t = UpFirstChar(t);
    out += t;
}

std::string DistanceText(const FormatDirective& r, double metres)
{
    // Null goes to FmtReal undivided so that it is still recognised there and prints as the null
    // text.
    if (IsRoadNull(metres))
        return FmtReal(r, metres);
    return FmtReal(r, static_cast<double>(metres / CurrentDistanceFactor()));
}

void FmtCoordinate(FormatDirective& r, const FormatArg& a, std::string& out, bool withElevation)
{
    // For an argument that is not a coordinate, the east and elevation come back null and print as
    // the null text. Width applies to each ordinate separately, not to the whole group.
    const std::array<double, 3> c = ArgCoord(a);
    const std::string north = DistanceText(r, c[0]);
    const std::string east = DistanceText(r, c[1]);
    out += GetEastBeforeNorth() ? east + " " + north : north + " " + east;
    if (withElevation)
        out += " " + DistanceText(r, c[2]);
}

std::string WithUnit(const FormatDirective& r, const std::string& number, const std::string& unit)
{
    // The number has been padded before the unit is added, so digits still line up down a column.
    return r.UnitsFlag ? number + " " + FmtText(r, unit) : number;
}

void FmtDistance(FormatDirective& r, const FormatArg& a, std::string& out)
{
    out += WithUnit(r, DistanceText(r, ArgReal(a)), DistanceUnitText());
}

void FmtArea(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double v = ArgReal(a);
    const std::string n = IsRoadNull(v) ? FmtReal(r, v) : FmtReal(r, static_cast<double>(v * CurrentAreaFactor()));
    out += WithUnit(r, n, AreaUnitText());
}

void FmtVolume(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double v = ArgReal(a);
    const std::string n = IsRoadNull(v) ? FmtReal(r, v) : FmtReal(r, static_cast<double>(v * CurrentVolumeFactor()));
    out += WithUnit(r, n, VolumeUnitText());
}

void FmtFill(FormatDirective& r, const FormatArg& a, std::string& out)
{
    // For this letter Decimals holds the fill character. The record is the table's own, so
    // replacing 0 by a blank persists for later calls.
    if (r.Decimals == 0)
        r.Decimals = ' ';
    // Without a width, the fill is as long as the text argument; a numeric argument has no text
    // and then yields nothing.
    const size_t n = r.Width ? r.Width : ArgText(a).size();
    out += std::string(n, static_cast<char>(r.Decimals));
}

bool GradeIsInfinite(double g, std::string& sign)
{
    if (g == GradeInfinity || g == -GradeInfinity) {
        sign = g > 0 ? "+" : "-";
        return true;
    }
    return false;
}

void FmtPercent(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double g = ArgReal(a);
    std::string sign;
    if (GradeIsInfinite(g, sign)) {
        out += FmtText(r, sign + " " + LowerStr(LoadLangString(6465)));
        return;
    }
    // Justified as a number, so the null text lines up with the percentages around it.
    if (IsRoadNull(g)) {
        out += JustifyNumber(r, NullValueText());
        return;
    }
    // The percent sign is attached before padding and so counts towards the width. With 2 decimals
    // and sign mode 1, a grade of 0.025 becomes 2.5 and prints as " 2.50%".
    out += JustifyNumber(r, FmtRealText(r, g * 100) + "%");
}

void FmtRatio(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double g = ArgReal(a);
    std::string sign;
    if (GradeIsInfinite(g, sign)) {
        out += FmtText(r, sign + LowerStr(LoadLangString(6465)));
        return;
    }
    // A grade that counts as zero has no finite ratio; it is printed as a plain number, which also
    // keeps 1 / g from dividing by zero.
    if (IsRoadNull(g) || SignWithTolerance(g) == 0) {
        out += FmtReal(r, g);
        return;
    }
    // The length is printed without any sign prefix because the sign is carried by the 1. A grade
    // of -0.25 gives 1 / 0.25 = 4, so with 2 decimals the result is "4.00:-1" or "-1:4.00",
    // depending on the ratio style.
    FormatDirective run = r;
    run.SignMode = 2;
    const std::string length = FmtRealText(run, 1 / std::fabs(g));
    const std::string one = g < 0 ? "-1" : "1";
    out += JustifyNumber(r, GetGradeRatioStyle() ? length + ":" + one : one + ":" + length);
}

void FmtGrade(FormatDirective& r, const FormatArg& a, std::string& out)
{
    // Both branches work with the record of the calling letter, so widths and decimals set for "p"
    // or "t" have no effect on "g".
    if (GetGradeFormat() == 1)
        FmtRatio(r, a, out);
    else
        FmtPercent(r, a, out);
}

void FmtStation(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const double v = ArgReal(a);
    std::string t;
    if (IsRoadNull(v)) {
        t = NullValueText();
    } else {
        const int s = SignWithTolerance(v);
        if (s < 0)
            t = "-";
        else if (r.SignMode == 0)
            t = s > 0 ? "+" : " ";
        else if (r.SignMode == 1)
            t = " ";
        t += FormatStationValue(0, r.Decimals, State().stationStyle, v);
        if (r.UnitsFlag)
            t += " " + FmtText(r, DistanceUnitText());
        if (r.DecimalMark == 1)
            for (char& c : t)
                if (c == '.')
                    c = ',';
    }
    // Stations are right-aligned whatever Justify says, and a long one is not cut.
    out += PadLeftUncut(t, r.Width);
}

void FmtShortInt(FormatDirective& r, const FormatArg& a, std::string& out) { out += FmtSigned(r, ArgInteger(a)); }

void FmtCount(FormatDirective& r, const FormatArg& a, std::string& out)
{
    // A negative count stands for "no count" and prints a fixed word. Other values follow the text
    // rules, so SignMode has no effect on them.
    const std::int32_t v = ArgInteger(a);
    if (v < 0)
        out += JustifyNumber(r, LoadLangString(4767));
    else
        out += FmtText(r, std::to_string(v));
}

void FmtByte(FormatDirective& r, const FormatArg& a, std::string& out)
{
    // Just the low 8 bits are kept, so an integer argument of 300 prints as 44 and -1 as 255.
    const long long v = static_cast<std::uint8_t>(ArgInteger(a));
    std::string t = std::to_string(v);
    if (r.SignMode == 0)
        t = (v != 0 ? "+" : " ") + t;
    else if (r.SignMode == 1)
        t = " " + t;
    FormatDirective whole = r;
    whole.Decimals = 0;
    out += JustifyNumber(whole, t);
}

void FmtMoney(FormatDirective& r, const FormatArg& a, std::string& out)
{
    const TFormatterState& s = State();
    const double v = ArgReal(a);
    std::string t;
    if (IsRoadNull(v)) {
        t = LoadLangString(11813);
    } else {
        // The digits are made without width or minus sign, since the parentheses, the symbol and
        // the padding are added around them afterwards. With 2 decimals and the symbol "$" in
        // front, -1234.5 goes from "1234.50" to "(1234.50)" and then "$(1234.50)".
        FormatDirective bare = r;
        bare.Width = 0;
        bare.SignMode = 3;
        t = FmtReal(bare, v);
        // FmtRealText writes no thousands separators, so the first point found is the decimal
        // mark. This relies on DecimalMark being 0, as the default of "k" sets it; with another
        // mark nothing is replaced.
        const size_t dot = t.find('.');
        if (dot != std::string::npos)
            t[dot] = s.moneyDecimal;
        if (SignWithTolerance(v) < 0)
            t = "(" + t + ")";
        if (r.UnitsFlag)
            t = s.symbolInFront ? s.moneySymbol + t : t + s.moneySymbol;
    }
    out += PadLeftUncut(t, r.Width);
}

void FmtPlainReal(FormatDirective& r, const FormatArg& a, std::string& out) { out += FmtReal(r, ArgReal(a)); }

void FmtString(FormatDirective& r, const FormatArg& a, std::string& out) { out += FmtText(r, ArgText(a)); }

// Builds the starting record of a letter. For "h" and "k" it also refreshes the shared station and
// money settings, so these change when the record is made, not when a value is printed.
FormatDirective DefaultDirective(char letter)
{
    TFormatterState& s = State();
    FormatDirective r;
    r.DecimalMark = DecimalSeparator == ',' ? 1 : 0;
    r.Formatter = FmtUnknown;
    // An argument of -1 leaves the field at the default given in FormatDirective.
    auto set = [&r](int width, int decimals, int units, int justify, int caseMode, int signMode) {
        if (width >= 0) r.Width = static_cast<std::uint8_t>(width);
        if (decimals >= 0) r.Decimals = static_cast<std::uint8_t>(decimals);
        if (units >= 0) r.UnitsFlag = static_cast<std::uint8_t>(units);
        if (justify >= 0) r.Justify = static_cast<std::uint8_t>(justify);
        if (caseMode >= 0) r.CaseMode = static_cast<std::uint8_t>(caseMode);
        if (signMode >= 0) r.SignMode = static_cast<std::uint8_t>(signMode);
    };
    switch (letter) {
    case 'a': r.Formatter = FmtAngle; break;
    case 'b': r.Formatter = FmtBoolean; set(-1, -1, -1, -1, 2, -1); break;
    case 'c': r.Formatter = [](FormatDirective& d, const FormatArg& a, std::string& o) { FmtCoordinate(d, a, o, false); };
              set(14, 3, -1, -1, 2, 2); break;
    case 'd': r.Formatter = FmtDistance; set(-1, 3, 1, -1, 2, -1); break;
    case 'e': r.Formatter = FmtDirection; break;
    case 'f': r.Formatter = FmtFill; break;
    case 'g': r.Formatter = FmtGrade; set(-1, 2, -1, -1, -1, -1); break;
    case 'h': {
        r.Formatter = FmtStation;
        set(-1, 2, -1, -1, 2, -1);
        // Styles outside 0 to 4 are replaced by 1.
        const int style = ReadSysDatInteger(6314);
        s.stationStyle = style > 4 || style < 0 ? 1 : style;
        break;
    }
    case 'i': r.Formatter = FmtShortInt; break;
    case 'j': r.Formatter = FmtCount; break;
    case 'k': {
        r.Formatter = FmtMoney;
        // Limited to 0 to 9, the range FmtRealText can print.
        const int decimals = ReadSysDatInteger(30);
        set(-1, decimals < 0 ? 0 : decimals > 9 ? 9 : decimals, 1, -1, -1, 3);
        // Overrides the mark taken from DecimalSeparator above, because FmtMoney looks for a point
        // and puts its own decimal character there.
        r.DecimalMark = 0;
        s.moneySymbol = TruncStr(ReadSysDatString(420), 4);
        s.symbolInFront = ReadSysDatInteger(130) == 1;
        // Codes outside 1 to 127 do not fit one plain character and fall back to a point.
        const int c = ReadSysDatInteger(5914);
        s.moneyDecimal = c > 0 && c < 128 ? static_cast<char>(c) : '.';
        break;
    }
    case 'l': r.Formatter = FmtShortInt; break;
    case 'p': r.Formatter = FmtPercent; set(-1, 2, -1, -1, -1, -1); break;
    case 'q': r.Formatter = FmtArea; set(-1, 2, 1, -1, 2, -1); break;
    // Right justification matters once a caller sets Decimals to 0; with decimals present
    // JustifyNumber aligns right anyway.
    case 'r': r.Formatter = FmtPlainReal; set(-1, 3, -1, 1, -1, -1); break;
    case 's': r.Formatter = FmtString; break;
    case 't': r.Formatter = FmtRatio; set(-1, 2, -1, -1, -1, 2); break;
    case 'v': r.Formatter = FmtVolume; set(-1, 3, 1, -1, 2, -1); break;
    case 'y': r.Formatter = FmtByte; set(-1, -1, -1, -1, -1, 2); break;
    case 'z': r.Formatter = [](FormatDirective& d, const FormatArg& a, std::string& o) { FmtCoordinate(d, a, o, true); };
              set(14, 3, -1, -1, 2, 2); break;
    default: break;
    }
    return r;
}

// The record of a letter, made from its default on first use; null outside "a".."z".
FormatDirective* Lookup(char letter)
{
    if (letter < 'a' || letter > 'z')
        return nullptr;
    // Subtracting 'a' is valid as an index because of the range check above.
    std::unique_ptr<FormatDirective>& slot = State().slots[static_cast<size_t>(letter - 'a')];
    if (!slot)
        slot = std::make_unique<FormatDirective>(DefaultDirective(letter));
    return slot.get();
}

// Advances the counters by a length in bytes. Column counts from 0 and ColumnNo from 1, and both
// move together.
void CountText(size_t length)
{
    OutputPosition* p = State().position;
    if (!p)
        return;
    const auto n = static_cast<std::int32_t>(length);
    p->Column += n;
    p->ColumnNo += n;
    p->CharCount += n;
    p->ByteCount += n;
}

void CountLineBreak()
{
    OutputPosition* p = State().position;
    if (!p)
        return;
    // PageLine and Line both advance, but they restart differently at a page break, the first at 0
    // and the second at 1. The two bytes are the carriage return and line feed; CharCount leaves
    // breaks out.
    ++p->PageLine;
    ++p->Line;
    p->ByteCount += 2;
    p->Column = 0;
    p->ColumnNo = 1;
}

void CountPageBreak()
{
    OutputPosition* p = State().position;
    if (!p)
        return;
    p->PageLine = 0;
    p->Line = 1;
    p->Column = 0;
    p->ColumnNo = 1;
    ++p->ByteCount;
    ++p->Page;
}

// Applies a change to a letter's record, creating it from its default first, so that fields the
// change does not touch hold the built-in values. False means the letter is outside "a" to "z".
template <typename Change>
bool ChangeDirective(char letter, Change change)
{
    FormatDirective* r = Lookup(letter);
    if (!r)
        return false;
    change(*r);
    return true;
}

} // namespace

FormatArg ArgRef(const double& value) { return {FormatArg::Kind::Real, &value}; }
// The array decays to the address of its first element, which is why ArgReal reads the north from
// a coordinate.
FormatArg ArgRef(const double (&coordinate)[3]) { return {FormatArg::Kind::Coord, coordinate}; }
FormatArg ArgRef(const std::uint8_t& value) { return {FormatArg::Kind::Byte, &value}; }
FormatArg ArgRef(const std::int16_t& value) { return {FormatArg::Kind::Int16, &value}; }
FormatArg ArgRef(const std::int32_t& value) { return {FormatArg::Kind::Int32, &value}; }
FormatArg ArgRef(const std::string& value) { return {FormatArg::Kind::Text, &value}; }

double ArgReal(const FormatArg& arg)
{
    // A reference without an address reads as null, so it prints the null text rather than a zero.
    if (!arg.address)
        return RoadNull;
    switch (arg.kind) {
    case FormatArg::Kind::Real:
    case FormatArg::Kind::Coord: return *static_cast<const double*>(arg.address);
    case FormatArg::Kind::Byte: return *static_cast<const std::uint8_t*>(arg.address);
    case FormatArg::Kind::Int16: return *static_cast<const std::int16_t*>(arg.address);
    case FormatArg::Kind::Int32: return *static_cast<const std::int32_t*>(arg.address);
    default: return RoadNull;
    }
}

std::int32_t ArgInteger(const FormatArg& arg)
{
    if (!arg.address)
        return 0;
    switch (arg.kind) {
    case FormatArg::Kind::Real:
    case FormatArg::Kind::Coord: return ClampToInt(*static_cast<const double*>(arg.address));
    case FormatArg::Kind::Byte: return *static_cast<const std::uint8_t*>(arg.address);
    case FormatArg::Kind::Int16: return *static_cast<const std::int16_t*>(arg.address);
    case FormatArg::Kind::Int32: return *static_cast<const std::int32_t*>(arg.address);
    default: return 0;
    }
}

std::string ArgText(const FormatArg& arg)
{
    if (!arg.address || arg.kind != FormatArg::Kind::Text)
        return std::string();
    return *static_cast<const std::string*>(arg.address);
}

std::array<double, 3> ArgCoord(const FormatArg& arg)
{
    if (arg.address && arg.kind == FormatArg::Kind::Coord) {
        const auto* c = static_cast<const double*>(arg.address);
        return {c[0], c[1], c[2]};
    }
    return {ArgReal(arg), RoadNull, RoadNull};
}

std::string NullValueText() { return LoadLangString(3808); }

std::string DistanceUnitText()
{
    switch (GetDistanceUnits()) {
    case 0: return LoadLangString(1142);
    case 1: return LoadLangString(1251);
    case 7: return LoadLangString(692);
    default: return std::string();
    }
}

std::string AreaUnitText()
{
    // Indexed by the unit code, so the order must match the codes; the range check below guards
    // the lookup.
    static const unsigned texts[] = {4847, 2771, 4848, 9383, 9838};
    const int code = GetAreaUnits();
    return code >= 0 && code < 5 ? LoadLangString(texts[code]) : std::string();
}

std::string VolumeUnitText()
{
    static const unsigned texts[] = {11811, 11810, 11812};
    const int code = GetVolumeUnits();
    return code >= 0 && code < 3 ? LoadLangString(texts[code]) : std::string();
}

// Builds the number from a whole part and a rounded fraction, handled separately so that carry,
// sign and decimal mark can each follow the record. The result has no padding.
std::string FmtRealText(const FormatDirective& r, double x)
{
    if (IsRoadNull(x))
        return NullValueText();
    // More than 9 digits are not printed, which keeps the scale at 1000000000 or less.
    const int d = r.Decimals > 9 ? 9 : r.Decimals;
    const int s = SignWithTolerance(x);
    const long double whole = std::trunc(static_cast<long double>(x));
    // The whole part is limited to the 32-bit range, so larger values print as 2147483647 or its
    // negative, followed by their own fraction.
    long long n = whole > 2147483647.0L ? 2147483647LL : whole < -2147483647.0L ? -2147483647LL
                                                                                : static_cast<long long>(whole);
    long long scale = 1;
    for (int i = 0; i < d; ++i)
        scale *= 10;
    const long double fraction = std::fabs(static_cast<long double>(x) - whole);
    // Half rounds away from zero, on the absolute fraction. With 2 decimals, 1.996 gives 0.996 *
    // 100 + 0.5 = 100.1, so rounded is 100; that reaches the scale, the whole part becomes 2 and
    // the fraction "00". With 0 decimals the scale is 1, and 2.5 carries to 3 the same way.
    const auto rounded = static_cast<long long>(fraction * static_cast<long double>(scale) + 0.5L);
    // Adding the sign moves the carry away from zero: -1.996 goes from -1 to -2.
    if (rounded >= scale)
        n += s;
    std::string integer = std::to_string(n);
    // An integer zero has no sign, so -0.25 would otherwise print as 0.25.
    if (s == -1 && n == 0)
        integer = "-" + integer;
    std::string fractionText;
    if (d > 0) {
        static const char marks[3] = {'.', ',', ' '};
        std::string digits = std::to_string(rounded >= scale ? 0 : rounded);
        // Restores leading zeros lost in the conversion: 5 with 2 decimals becomes "05". The
        // subtraction cannot wrap, since a value below the scale has at most d digits.
        digits.insert(0, static_cast<size_t>(d) - digits.size(), '0');
        fractionText = std::string(1, marks[r.DecimalMark > 2 ? 0 : r.DecimalMark]) + digits;
    }
    std::string prefix;
    // The minus is already part of the integer text. Mode 0 marks positive values with a plus and
    // zero with a blank, mode 1 puts a blank where a minus would stand, and mode 3 removes the
    // minus for callers that show the sign another way.
    switch (r.SignMode) {
    case 0: prefix = s == 1 ? "+" : s == 0 ? " " : ""; break;
    case 1: prefix = x < 0 ? "" : " "; break;
    case 3:
        if (!integer.empty() && integer[0] == '-')
            integer.erase(0, 1);
        break;
    default: break;
    }
    return prefix + integer + fractionText;
}

std::string JustifyNumber(const FormatDirective& r, const std::string& text)
{
    if (r.Width == 0)
        return text;
    // Numbers with decimals are right-aligned whatever Justify says, so that decimal marks line up
    // in a column.
    if (r.Decimals > 0 || r.Justify == 1)
        return PadLeftUncut(text, r.Width);
    if (r.Justify == 2)
        return CentreStr(text, r.Width);
    return text.size() >= r.Width ? text : text + std::string(r.Width - text.size(), ' ');
}

std::string FmtReal(const FormatDirective& record, double value) { return JustifyNumber(record, FmtRealText(record, value)); }

std::string FmtText(const FormatDirective& r, const std::string& value)
{
    // Cut to 255 bytes, the largest value Width can hold, before the case rule is applied.
    const std::string text = ApplyCase(r, CutText(value, 255));
    // Without the flag a "|" is ordinary text and stays in the output.
    if (r.UnitsFlag == 0)
        return JustifyText(r, text);
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '|') {
            parts.back() += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '|') {
            parts.back() += '|';
            ++i;
        }
        parts.emplace_back();
    }
    const TFormatterState& s = State();
    // Continuation lines start under the column where the directive began. FormatValues records
    // that column before calling the routine; without a position record they start at the margin.
    const std::string indent(s.position && s.directiveColumn > 0 ? static_cast<size_t>(s.directiveColumn) : 0, ' ');
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += indent;
        // Width and justification apply to each part on its own, so a split text forms a column of
        // equal fields.
        out += JustifyText(r, parts[i]);
        if (i + 1 < parts.size())
            out += "\r\n";
    }
    return out;
}

std::string FormatValues(const std::string& format, const FormatArgs& args)
{
    TFormatterState& s = State();
    std::string out;
    size_t next = 0;
    auto copy = [&out](const std::string& text) {
        out += text;
        CountText(text.size());
    };
    for (size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        const bool last = pos + 1 == format.size();
        // A "%" or backslash at the very end has no letter to follow it and is copied as literal
        // text.
        if ((c != '%' && c != '\\') || last) {
            copy(std::string(1, c));
            continue;
        }
        const char n = format[++pos];
        if (c == '\\') {
            switch (n) {
            case '%': copy("%"); break;
            // A backquote after the backslash writes an apostrophe; characters not listed here
            // stand for themselves, so a doubled backslash writes one.
            case '`': copy("'"); break;
            case 'f': out += '\f'; CountPageBreak(); break;
            case 'n': out += "\r\n"; CountLineBreak(); break;
            default: copy(std::string(1, n)); break;
            }
            continue;
        }
        // "%@" skips one argument without printing it.
        if (n == '@') {
            if (next < args.size())
                ++next;
            continue;
        }
        // Covers "%%", which prints a single percent sign; no argument is used up.
        if (n < 'a' || n > 'z') {
            copy(std::string(1, n));
            continue;
        }
        // When the arguments run out, the letter itself is printed: "%s %r" with one text argument
        // gives the text, a blank and "r".
        FormatDirective* record = next < args.size() ? Lookup(n) : nullptr;
        if (!record || !record->Formatter) {
            copy(std::string(1, n));
            continue;
        }
        // Must be taken before the routine runs, because FmtText and DirectiveStartColumn read it,
        // and the copy below then moves the position on.
        s.directiveColumn = s.position ? s.position->Column : 0;
        std::string text;
        // The routine receives the table's record, not a copy, so what it changes there stays
        // changed.
        record->Formatter(*record, args[next++], text);
        copy(text);
    }
    return out;
}

void WriteFormatted(std::FILE* file, const std::string& format, const FormatArgs& args)
{
    // The position counters advance during formatting, before the write, so after a failure they
    // include text that may not be in the file.
    const std::string text = FormatValues(format, args);
    // A null file is reported in the same way as a failed write. Flushing here brings buffered
    // write errors out in this call.
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0)
        throw EInOutError(RuntimeErrorText(101));
}

bool GetDirective(char letter, FormatDirective& record)
{
    const FormatDirective* r = Lookup(letter);
    if (!r)
        return false;
    record = *r;
    return true;
}

bool SetDirective(char letter, const FormatDirective& record)
{
    // Replaces the whole record, including its routine. Lookup still builds the default first,
    // which for "h" and "k" reads their shared settings.
    return ChangeDirective(letter, [&record](FormatDirective& r) { r = record; });
}

bool SetDirectiveWidth(char letter, int width, int decimals)
{
    return ChangeDirective(letter, [=](FormatDirective& r) {
        // Clamped before the conversion to 8 bits; otherwise a width of 300 would wrap to 44.
        r.Width = static_cast<std::uint8_t>(width < 0 ? 0 : width > 255 ? 255 : width);
        r.Decimals = static_cast<std::uint8_t>(decimals < 0 ? 0 : decimals > 255 ? 255 : decimals);
    });
}

bool SetDirectiveJustify(char letter, int justify)
{
    return ChangeDirective(letter, [=](FormatDirective& r) { r.Justify = static_cast<std::uint8_t>(justify); });
}

bool SetDirectiveUnits(char letter, bool flag)
{
    return ChangeDirective(letter, [=](FormatDirective& r) { r.UnitsFlag = flag ? 1 : 0; });
}

bool SetBooleanWords(int variant)
{
    return ChangeDirective('b', [=](FormatDirective& r) { r.Variant = static_cast<std::uint8_t>(variant); });
}

bool CopyDirective(char from, char to)
{
    FormatDirective record;
    // The routine is copied with the settings, so the target letter afterwards prints its values
    // the way the source letter does.
    return GetDirective(from, record) && SetDirective(to, record);
}

int GetDirectiveWidth(char letter)
{
    FormatDirective record;
    return GetDirective(letter, record) ? record.Width : 0;
}

// Must not be called from within a directive routine, because FormatValues is still running that
// routine out of its record.
void FreeFormatDirectives()
{
    for (auto& slot : State().slots)
        slot.reset();
}

std::string DirectiveField(char letter, int n)
{
    std::string field = std::string("%") + letter;
    // A negative n + 2 would turn into a huge size, so it is taken as 0. With n = 5 the field is 7
    // characters, "%" and the letter plus 5 blanks; a small n still returns the two characters.
    const size_t width = n + 2 > 0 ? static_cast<size_t>(n + 2) : 0;
    if (field.size() < width)
        field.append(width - field.size(), ' ');
    return field;
}

void BeginOutputCount(OutputPosition& position)
{
    // Clears the caller's counters and keeps their address, so the record must stay alive until
    // EndOutputCount. A second call replaces the first record; they do not nest.
    position = OutputPosition{};
    State().position = &position;
}

void EndOutputCount() { State().position = nullptr; }

int DirectiveStartColumn() { return State().position ? State().directiveColumn : -1; }
