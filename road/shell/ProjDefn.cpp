/*
 * Reads and converts fixed-column text records, in which a two-character code decides what each
 * column holds. The copy goes line by line: version checks may refuse or rewrite a record, a table
 * then picks its 16-character number fields, and these are converted in place before the line is
 * written. The field formatters and parsers below share one set of modes, so the point name modes
 * must be set for the format version before names are formatted, parsed or compared. The unit
 * cache is a snapshot that the conversion here does not use; it asks the unit settings directly.
 */
#include "road/shell/ProjDefn.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Reads the file's lines (CR LF or LF); false when a line is longer than the reader takes.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, bool& opened)
{
    // Binary mode leaves the CR in place on every platform, so it is stripped by hand below. The
    // length limit applies without it.
    std::ifstream in(path, std::ios::binary);
    // Passed back separately so that the caller can tell a file that did not open from one with an
    // overlong line; both return false.
    opened = static_cast<bool>(in);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > ProjDefnMaxLine)
            return false;
        lines.push_back(line);
    }
    return true;
}

// Takes the 1-based column numbers of the record layout. A column outside the line gives a null
// character, which matches no expected code, so short lines need no length test of their own.
char CharAt(const std::string& line, std::size_t position)
{
    return position >= 1 && position <= line.size() ? line[position - 1] : '\0';
}

void ShowDamagedLine(const std::string& line)
{
    ErrorBox(FormatLangMessage(LoadLangString(55450), {TruncStr(line, 40)}, true));
}

// The 16-character field at a 1-based position converted: distances from metres to the current
// distance unit, angles from degrees to the current angle unit. False when the line ends before
// the field or the field holds no number.
bool ConvertField(std::string& line, std::size_t position, bool angle)
{
    // The whole field must lie in the line: one at column 38 needs at least 53 characters.
    if (position + 15 > line.size())
        return false;
    const std::string field = Trim(line.substr(position - 1, 16));
    // A blank field is valid and stays as it is; only "?" or a complete number is processed
    // further.
    if (field.empty())
        return true;
    std::string text;
    if (field == "?") {
        text = "?";
    } else {
        char* end = nullptr;
        errno = 0;
        const long double value = std::strtold(field.c_str(), &end);
        // The number must fill the trimmed field, so "12.5x" is refused, as are overflow, infinity
        // and NaN.
        if (end == field.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
            return false;
        long double converted = value;
        // A full circle is 400 in angle unit 1 and 6400 in unit 2, so 90 degrees becomes 100 or
        // 1600. Any other unit keeps degrees.
        if (angle) {
            if (GetAngleUnits() == 1)
                converted = value * 400.0L / 360.0L;
            else if (GetAngleUnits() == 2)
                converted = value * 6400.0L / 360.0L;
        } else {
            // The factor is metres per unit: with 0.3048, a field of 30.48 becomes 100.
            converted = value / CurrentDistanceFactor();
        }
        // 1e308 is the null real, which these records write as "?".
        if (static_cast<double>(converted) == 1e308)
            text = "?";
        else
            text = ReplaceChar(DecimalSeparator, '.', FloatToStrF(converted, ffFixed, 18, 18));
    }
    text = PadRight(text, 16);
    line.replace(position - 1, 16, text);
    return true;
}

struct TFieldList {
    std::vector<std::size_t> distances;
    std::vector<std::size_t> angles;
};

} // namespace

bool ReadGridOrientation(const std::string& projectFolder, int& gridOrientation, int& zeroAzimuth)
{
    std::string path = ProjectFileNoCase(projectFolder, "projdefn");
    std::vector<std::string> lines;
    bool opened = false;
    // The older file name is tried only when "projdefn" cannot be opened. If it opens but has an
    // overlong line, the read fails without a second try.
    if (!ReadLines(path, lines, opened)) {
        if (opened)
            return false;
        lines.clear();
        if (!ReadLines(ProjectFileNoCase(projectFolder, "projdefn77"), lines, opened))
            return false;
    }
    const std::string* last = nullptr;
    // No early exit, because the last matching record counts. Comparing two characters is also
    // valid on an empty or one-character line.
    for (const std::string& line : lines)
        if (line.compare(0, 2, "D4") == 0 || line.compare(0, 2, "78") == 0)
            last = &line;
    if (!last)
        return false;
    const char a = CharAt(*last, 5), g = CharAt(*last, 6);
    if ((a != '1' && a != '2') || g < '1' || g > '4')
        return false;
    // Both outputs are set only after both characters passed. For example, "D4" with "2" in column
    // 5 and "3" in column 6 gives zero azimuth 1 and grid orientation 2.
    zeroAzimuth = a == '1' ? 0 : 1;
    gridOrientation = g - '1';
    return true;
}

bool CopyProjectionDefinition(std::ostream& out, int formatVersion)
{
    const std::string data = GetProjectDir();
    std::string projectFolder;
    if (!data.empty()) {
        // The data folder is the project folder's "Vantrel - Halvic" sub-folder.
        std::string d = data;
        // Trailing separators go first, so that the last part of the path is the sub-folder's name
        // and taking the folder of the path yields its parent.
        while (!d.empty() && (d.back() == '/' || d.back() == '\\'))
            d.pop_back();
        projectFolder = FolderOfPath(d);
    }
    return CopyProjectionDefinitionFrom(projectFolder, out, formatVersion);
}

// An empty folder name or a file that cannot be opened is no error: only the closing line is
// written. After a failure the records already written stay in the output and the closing line
// still follows, so callers must go by the result.
bool CopyProjectionDefinitionFrom(const std::string& projectFolder, std::ostream& out, int version)
{
    bool ok = true;
    if (!projectFolder.empty()) {
        const std::string path = ProjectFileNoCase(projectFolder, version > 21 ? "projdefn" : "projdefn77");
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (ok && in && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > ProjDefnMaxLine) {
                ShowDamagedLine(line);
                ok = false;
                break;
            }
            const std::string code = line.substr(0, 2);
            // Versions 16 and 17 get this record under code "63", and only with the kinds they
            // accept in column 5. The new code is as long as the old one, so the field columns
            // stay the same.
            if (code == "81" && (version == 16 || version == 17)) {
                const char c = CharAt(line, 5);
                if (version == 16 && c != '1') {
                    ErrorBox(LoadLangString(20633));
                    ok = false;
                    break;
                }
                if (version == 17 && c != '1' && c != '2') {
                    ErrorBox(LoadLangString(20634));
                    ok = false;
                    break;
                }
                line = "63" + (line.size() > 2 ? line.substr(2, 83) : std::string());
            } else if (code == "D4" && version >= 16 && version <= 19) {
                const char c5 = CharAt(line, 5), c6 = CharAt(line, 6);
                if (c6 == '3' || c6 == '4') {
                    ErrorBox(FormatLangMessage(LoadLangString(23059), {LoadLangString(c6 == '3' ? 23057 : 23058)}, true));
                    ok = false;
                    break;
                }
                // Up to version 18 the two characters collapse into one fixed record: "2" and "2"
                // give "13NA2", "2" and "1" give "13NA3", all else "13NA1". Version 19 keeps only
                // the first six columns under "78", which drops the distance at column 7.
                if (version <= 18)
                    line = c5 == '2' && c6 == '2' ? "13NA2" : c5 == '2' && c6 == '1' ? "13NA3" : "13NA1";
                else
                    line = "78" + (line.size() > 2 ? line.substr(2, 4) : std::string());
            } else if (code == "D8" && version < 23) {
                // Older versions refuse this record only if columns 5 to 36 hold text. A blank one
                // passes here and is left out by the table below.
                if (!Trim(line.size() > 4 ? line.substr(4, 32) : std::string()).empty()) {
                    ErrorBox(LoadLangString(24272));
                    ok = false;
                    break;
                }
            } else if ((code == "64" || code == "D0") && version < 23 && CharAt(line, 5) == 'H') {
                ErrorBox(LoadLangString(24272));
                ok = false;
                break;
            }

            // The code is read again because the steps above may have replaced it. Each entry
            // lists the starting columns of the distances, then of the angles. Codes not listed
            // are skipped silently, "57" among them, so the closing line is the only "57" record
            // written.
            const std::string now = line.substr(0, 2);
            bool write = true;
            TFieldList f;
            if (now == "64" || (now == "D0" && version >= 20)) {
                f = {{38, 54, 70, 86}, {118, 134}};
            } else if (now == "D0") {
                write = false;
            } else if (now == "65") {
                f = {{5}, {}};
            } else if (now == "49") {
                f = {{6, 86, 102, 118}, {38, 54, 70}};
            } else if (now == "50") {
                f = {{5, 21, 37, 53}, {69}};
            } else if (now == "81" || now == "63") {
                f = {{6, 22, 38}, {}};
            } else if (now == "78" || now == "13") {
            } else if (now == "D4") {
                f = {{7}, {}};
            } else if (now == "C8") {
                write = version >= 20;
            } else if (now == "D5") {
                write = version >= 22;
                f = {{37, 69, 85}, {}};
            } else if (now == "D8") {
                write = version >= 23;
            } else {
                write = false;
            }
            if (!write)
                continue;
            // Conversion stops at the first bad field, and the line is then not written at all.
            bool fieldsOk = true;
            for (std::size_t p : f.distances)
                fieldsOk = fieldsOk && ConvertField(line, p, false);
            for (std::size_t p : f.angles)
                fieldsOk = fieldsOk && ConvertField(line, p, true);
            if (!fieldsOk) {
                ShowDamagedLine(line);
                ok = false;
                break;
            }
            out << line << "\r\n";
            if (!out)
                ok = false;
        }
    }
    out << "57TP0.000000000000001\r\n";
    return ok && static_cast<bool>(out);
}

TDCFieldModes& DCFieldModes()
{
    static TDCFieldModes modes;
    return modes;
}

// Versions 12 and 13 use names in the shorter layout, 14 to 23 the 16-character one. Outside 12 to
// 23 points are numbers and the second flag has no effect. The null and overflow rules are left
// alone.
void SetDCPointNameModes(int version)
{
    DCFieldModes().alphanumeric = version >= 12 && version <= 23;
    DCFieldModes().sixteenChars = version > 13;
}

namespace {

// With width 4, "12345" stays whole under rule 0, becomes empty under rule 1 and "****" under rule
// 2.
std::string Overflow(const std::string& text, int width)
{
    if (static_cast<int>(text.size()) <= width)
        return text;
    switch (DCFieldModes().overflowRule) {
    case 1: return std::string();
    case 2: return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
    default: return text;
    }
}

// False means rule 0: the caller formats the null like an ordinary value.
bool NullText(int width, std::string& text)
{
    switch (DCFieldModes().nullRule) {
    case 1: text.clear(); return true;
    case 2: text = "<NULL>"; return true;
    case 3: text = std::string(static_cast<std::size_t>(std::max(width, 0)), ' '); return true;
    default: return false;
    }
}

std::string FixedDot(int decimals, double value)
{
    // The buffer holds even the null real, whose 309 digits, point and at most 30 decimals come to
    // 340 characters.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, std::min(decimals, 30)), value);
    return buffer;
}

} // namespace

std::string FormatIntegerField(std::int32_t value, int width)
{
    std::string text;
    if (value == DCNullInteger && NullText(width, text))
        return text;
    text = Overflow(Trim(std::to_string(value)), width);
    // Filled with zeros on the left, so 42 in width 4 gives "0042". A text emptied by the overflow
    // rule stays empty.
    if (!text.empty() && static_cast<int>(text.size()) < width)
        text = std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
    return text;
}

std::string FormatRealField(int width, int decimals, double value)
{
    std::string text;
    if (value == DCNullReal) {
        if (NullText(width, text))
            return text;
        return PadLeft(FixedDot(decimals, value), width);
    }
    text = Overflow(FixedDot(decimals, value), width);
    // Reals are left-aligned, unlike integers: 2.5 with three decimals in width 8 gives "2.500"
    // and three blanks.
    if (!text.empty())
        text = PadRight(text, width).substr(0, static_cast<std::size_t>(std::max(width, 0)));
    return text;
}

std::string FormatPointNameField(const TDCPointName& name)
{
    const TDCFieldModes& m = DCFieldModes();
    if (!m.alphanumeric)
        return FormatIntegerField(name.number, 4);
    const std::string n = TruncStr(name.name, 16);
    if (m.sixteenChars) {
        const std::string r = PadLeft(n, 16);
        std::size_t cut = 8;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
        // character's first byte instead of splitting it. The part kept can then exceed eight
        // bytes.
        while (cut > 0 && (static_cast<unsigned char>(r[cut]) & 0xC0) == 0x80)
            --cut;
        return std::string(8, ' ') + PadRight(r.substr(cut), std::max<int>(8, static_cast<int>(r.size() - cut)));
    }
    // A name that already starts with two blanks is not given the two-blank prefix again.
    if (n.size() >= 2 && n.compare(0, 2, "  ") == 0)
        return PadLeft(n, 16);
    return "  " + PadLeft(n, 14);
}

std::string PadText16(const std::string& text) { return PadRight(text, 16); }
std::string PadText60(const std::string& text) { return PadRight(text, 60); }

// Blank text is a valid null, not an error. On failure the value stays unchanged.
bool ParseRealField(const std::string& text, double& value)
{
    const std::string t = Trim(text);
    if (t.empty()) {
        value = DCNullReal;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseIntegerField(const std::string& text, std::int32_t& value)
{
    const std::string t = Trim(text);
    if (t.empty()) {
        value = DCNullInteger;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    // Read as 64 bits first, so that a number beyond 32 bits is refused by the range test and not
    // cut down.
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (end == t.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ParsePointNameField(const std::string& text, TDCPointName& name)
{
    if (DCFieldModes().alphanumeric) {
        name.name = TruncStr(text, 16);
        return true;
    }
    std::int32_t v = 0;
    const std::string t = Trim(text);
    // Blank text is refused here, although the integer parser would accept it as null. Zero is
    // allowed, unlike in the point number check further down.
    if (t.empty() || !ParseIntegerField(t, v) || v < 0 || v > 9999)
        return false;
    name.number = v;
    return true;
}

bool PointNamesEqual(const TDCPointName& a, const TDCPointName& b)
{
    // Only the member of the current mode is compared. Names match regardless of case and outer
    // blanks, so " p1" equals "P1 ".
    if (DCFieldModes().alphanumeric)
        return CompareText(Trim(a.name), Trim(b.name)) == 0;
    return a.number == b.number;
}

namespace {

bool PointNumberText(const std::string& text, int& number)
{
    std::int32_t v = 0;
    const std::string t = Trim(text);
    if (t.empty() || !ParseIntegerField(t, v) || v < 1 || v > 9999)
        return false;
    number = v;
    return true;
}

} // namespace

bool PointNumberOf(const TDCPointName& name, int& number)
{
    const std::string own = TruncStr(name.name, 14);
    if (PointNumberText(own, number))
        return true;
    // Starts as the name itself and is kept between rounds, so a refused entry is offered again
    // for correction.
    std::string answer = own;
    for (;;) {
        if (!ShowInputBoxLtd(FormatLangMessage(LoadLangString(20631), {own}, true), LoadLangString(20632), answer, 0,
                             false, 14))
            return false;
        if (Trim(answer).empty())
            return false;
        if (PointNumberText(answer, number))
            return true;
    }
}

TDCUnitCache& DCUnitCache()
{
    static TDCUnitCache cache;
    return cache;
}

// Must be called again after a change of the unit settings, since the cache does not follow them
// by itself.
void RefreshDCUnitCache()
{
    TDCUnitCache& c = DCUnitCache();
    c.distance = GetDistanceUnits();
    c.angle = GetAngleUnits();
    c.azimuth = GetAzimuthFormat();
    c.code630 = GetUnitCode630();
    c.code730 = GetUnitCode730();
    c.eastBeforeNorth = GetEastBeforeNorth();
}
