// Reading and writing the centre-line exchange file.
#include "road/editor/CentreLineFile.h"

#include "platform/win/CodePage.h"
#include "road/editor/DCRoadFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr double ClinePi = 3.14159265358979323846;
// Distance in metres within which ClineBlockVIPs takes two stations as the same one; the values it
// compares were already turned into metres by ReadVert.
constexpr double ClineNear = 0.001;
// Written as the first line, and compared on reading with the whole first line in capitals,
// untrimmed, so a space before or after it refuses the file.
const char* const ClineMark = "CLINE FILE V1.00";

// "Not set" is one exact value, so test it before scaling: multiplied by a unit factor it would no
// longer compare equal and would pass for a real number. This is why each reader wraps its factor
// in a test of this kind.
bool ClineSet(double v) { return v != ClineNull; }

std::string ClineUpper(std::string s)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string ClineTrim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Expects a line already trimmed and in capitals, and matches it whole: "SUPER" is a keyword,
// "SUPER,1" is not.
bool ClineKeyword(const std::string& line)
{
    for (const char* k : {"HORIZ", "SUBS", "VERT", "TEMPLATE", "SECTION", "SUPER"})
        if (line == k) return true;
    return false;
}

// The index of the line after the section's keyword line, or 0 when the file has none.
std::size_t ClineSection(const std::vector<std::string>& lines, const char* keyword)
{
    for (std::size_t n = 4; n < lines.size(); ++n)
        if (ClineUpper(ClineTrim(lines[n])) == keyword) return n + 1;
    return 0;
}

// A number of a field, read by the number rules from its own text.
double ClineFieldNumber(const std::string& field)
{
    std::size_t pos = 0;
    return ClineReadNumber(field, pos);
}

// Gives at least one field, so f[0] exists even for an empty line. A closing comma adds an empty
// last field: "a,b," gives "a", "b" and "".
std::vector<std::string> ClineFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t b = 0;
    for (;;) {
        const std::size_t e = line.find(',', b);
        fields.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return fields;
}

std::string ClineFormat(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A bearing turned by half a turn, into 0 .. 2 pi.
double Turned(double bearing, bool turn)
{
    // One subtraction is enough for a bearing within 0 .. 2 pi: 270 degrees turns to 450 and comes
    // back as 90. ReadHoriz undoes this when it is given the same zeroAzimuth.
    if (!turn) return bearing;
    bearing += ClinePi;
    return bearing >= 2 * ClinePi ? bearing - 2 * ClinePi : bearing;
}

// Goes down the section line by line and adds an element for each PT, R., CL or CC line, in file
// order. A keyword line ends it, empty lines are passed over, and a line it does not know goes
// into the report without stopping the reading.
void ReadHoriz(const std::vector<std::string>& lines, std::size_t from, TClineFile& out, TClineReadReport& report,
               bool zeroAzimuth)
{
    const double df = ClineDistanceToMetres(out.distanceUnit), af = ClineAngleToRadians(out.angleUnit);
    auto distance = [df](double v) { return ClineSet(v) ? v * df : v; };
    for (std::size_t n = from; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string key = ClineUpper(ClineTrim(line));
        if (ClineKeyword(key)) break;
        if (ClineTrim(line).empty()) continue;
        // Taken from the untrimmed line, so the key has to stand in the first column; substr copes
        // with lines shorter than three characters.
        const std::string head = ClineUpper(line.substr(0, 3));
        // The first character after the key. Every ClineReadNumber below moves it on, so the order
        // of the calls is the order of the fields in the line.
        std::size_t pos = 3;
        TClineElement e;
        if (head == "RN,") {
            // A bare "RN," leaves the road name as it was.
            if (line.size() >= 4) out.roadName = ClineRoadName(win::AnsiFileToUtf8(line.substr(3)));
            continue;
        }
        if (line.compare(0, 2, "N,") == 0) {
            // The 16 are counted in the file's own bytes, before the conversion to UTF-8, which
            // can make the name longer.
            out.masterName = win::AnsiFileToUtf8(ClineTrim(line.substr(2)).substr(0, 16));
            continue;
        }
        if (head == "PT,") {
            e.type = 0;
            e.east = distance(ClineReadNumber(line, pos));
            e.north = distance(ClineReadNumber(line, pos));
        } else if (head == "R.,") {
            e.type = 1;
            e.length = distance(ClineReadNumber(line, pos));
            // "<CALCUL>" stands in place of a bearing that is not given, and WriteCentreLineText
            // puts it there for an unset one. The element then keeps the bearing it was made with.
            if (ClineUpper(line).find("<CALCUL>", pos) == std::string::npos) {
                e.bearing = ClineReadNumber(line, pos);
                if (ClineSet(e.bearing)) {
                    e.bearing *= af;
                    // The file's bearings lie half a turn from the stored ones. 90 degrees becomes
                    // -90 and is brought back into range as 270; the writer's Turned makes it 90
                    // again.
                    if (zeroAzimuth) {
                        e.bearing -= ClinePi;
                        if (e.bearing < 0) e.bearing += 2 * ClinePi;
                    }
                }
            }
        } else if (head == "CL,") {
            e.type = 3;
            // ClineReadNumber skips commas, so it would take the next field's number for an empty
            // length. In "CL,,50" the character at 3 is a comma, so the length is left alone,
            // reading goes on at 4 and 50 becomes the parameter.
            auto emptyField = [&](std::size_t i) { return i < line.size() && (line[i] == ' ' || line[i] == ','); };
            if (!(emptyField(2) && emptyField(3))) e.length = distance(ClineReadNumber(line, pos));
            else pos = 4;
            e.parameter = distance(ClineReadNumber(line, pos));
        } else if (head == "CC,") {
            e.type = 2;
            e.length = distance(ClineReadNumber(line, pos));
            e.radius = distance(ClineReadNumber(line, pos));
        } else {
            report.unknownLines.push_back(win::AnsiFileToUtf8(line));
            continue;
        }
        out.elements.push_back(e);
    }
}

// Reads one alignment after another: five header lines in fixed order, then element lines. A
// broken header ends the whole section; the alignments completed before it stay in out.subs,
// because each is added only after its elements.
void ReadSubs(const std::vector<std::string>& lines, std::size_t from, TClineFile& out, TClineReadReport& report)
{
    const double df = ClineDistanceToMetres(out.distanceUnit);
    auto distance = [df](double v) { return ClineSet(v) ? v * df : v; };
    std::size_t n = from;
    while (n < lines.size()) {
        while (n < lines.size() && ClineTrim(lines[n]).empty()) ++n;
        if (n >= lines.size() || ClineKeyword(ClineUpper(ClineTrim(lines[n])))) return;
        // The five header lines, each known by its first letter.
        TClineSubAlignment a;
        for (const char letter : {'N', 'M', 'R', 'S', 'W'}) {
            // Past the end of the file the text is empty, so a header cut short is reported like
            // one with a wrong letter.
            const std::string t = n < lines.size() ? ClineTrim(lines[n]) : std::string();
            if (t.empty() || std::toupper(static_cast<unsigned char>(t[0])) != letter) {
                report.subsHeaderBroken = true;
                return;  // the alignment being built goes
            }
            const std::size_t comma = t.find(',');
            const std::string rest = comma == std::string::npos ? std::string() : ClineTrim(t.substr(comma + 1));
            const std::string upper = ClineUpper(rest);
            switch (letter) {
            case 'N': a.name = win::AnsiFileToUtf8(rest.substr(0, 16)); break;
            case 'M':
                // Any other text gives 0, among them the "EXISTING ALIGNMENT" that the writer uses
                // for codes it has no words for. The sign matters later: from 0 up the writer puts
                // out the reference as a name, below 0 as a number.
                a.masterCode = upper == "USER DEFINITION" ? -1
                               : upper == "TOP SURF TRACE" ? -2
                               : upper == "TEMPLATE DEFN"  ? -50
                               : upper == "BOUNDARY LIMIT" ? -51
                                                           : 0;
                break;
            case 'R': {
                const std::size_t second = rest.find(',');
                // With no second comma, second is npos and substr takes the whole rest, so a line
                // without a mode still gives its reference.
                const std::string ref = ClineTrim(rest.substr(0, second));
                const std::string mode = second == std::string::npos ? std::string() : ClineUpper(ClineTrim(rest.substr(second + 1)));
                a.reference = win::AnsiFileToUtf8(ref);
                std::size_t pos = 0;
                // The reference is kept both as text and as a number, because which of them counts
                // depends on the master code.
                a.referenceValue = ClineReadNumber(ref, pos);
                // Only the beginning has to match. Anything else, a missing mode included, is 0,
                // which is written back as GRADEPERCENT.
                a.gradeMode = mode.rfind("GRADERATIO", 0) == 0 ? 1 : mode.rfind("HEIGHTDIFF", 0) == 0 ? 2 : 0;
                break;
            }
            case 'S': a.firstFlag = upper.rfind("Y", 0) == 0; break;
            case 'W': a.secondFlag = upper.rfind("Y", 0) == 0; break;
            default: break;
            }
            ++n;
        }
        // The element lines, up to an empty line, a keyword line or the next alignment's name.
        for (; n < lines.size(); ++n) {
            const std::string t = ClineTrim(lines[n]);
            if (t.empty() || ClineKeyword(ClineUpper(t))) break;
            // N is no element letter, so it can only open the next alignment. The line is left
            // unread for the outer loop, which takes it as the first header line.
            if (std::toupper(static_cast<unsigned char>(t[0])) == 'N') break;
            const std::vector<std::string> f = ClineFields(t);
            TClineSubElement e;
            // The code is the letter's place in this string: C is 0, P is 1, up to G as 5.
            // WriteCentreLineText turns codes back with the same string, and the tests for codes 1
            // and 4 rely on it, so the order must not change.
            const std::string letters = "CPLOAG";
            const std::size_t code = f[0].size() == 1 ? letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(f[0][0])))) : std::string::npos;
            if (code == std::string::npos) {
                ++report.unknownSubLetters;
                // A line with an unknown letter keeps its place in the list as an element with
                // default values; the report only counts it.
                a.elements.push_back(e);
                continue;
            }
            e.code = static_cast<int>(code);
            auto field = [&](std::size_t i) { return i < f.size() ? ClineFieldNumber(f[i]) : ClineNull; };
            auto mark = [&](std::size_t i, const char* m) { return i < f.size() && ClineUpper(ClineTrim(f[i])) == m; };
            // An S or E in place of the distance sets a flag, and the distance itself is then not
            // read.
            e.atStart = mark(1, "S");
            e.atEnd = mark(2, "E");
            if (!e.atStart) e.start = distance(field(1));
            if (!e.atEnd) e.end = distance(field(2));
            e.firstStart = distance(field(3));
            // A P line has one value for both ends: whatever its fifth field holds is ignored.
            e.firstEnd = e.code == 1 ? e.firstStart : distance(field(4));
            // These two are plain numbers, not distances, and so are not scaled; the writer puts
            // them out unscaled too.
            e.secondStart = field(5);
            e.secondEnd = field(6);
            if (e.code == 4) {
                e.extra1 = distance(field(7));
                e.extra2 = distance(field(8));
            }
            a.elements.push_back(e);
        }
        out.subs.push_back(std::move(a));
    }
}

// Reads blocks parted by empty lines, the first being the master's. It relies on out.masterName,
// so ReadHoriz has to run before it. A block refused by its name ends the section, and the blocks
// before it are kept.
void ReadVert(const std::vector<std::string>& lines, std::size_t from, TClineFile& out)
{
    const double df = ClineDistanceToMetres(out.distanceUnit);
    std::size_t n = from;
    while (n < lines.size()) {
        // A block: an optional name line, then lines up to an empty line or the end of the file.
        TClineVertBlock block;
        if (ClineKeyword(ClineUpper(ClineTrim(lines[n])))) break;
        if (lines[n].compare(0, 2, "N,") == 0 || lines[n].compare(0, 2, "n,") == 0) {
            block.name = win::AnsiFileToUtf8(ClineTrim(lines[n].substr(2)).substr(0, 16));
            ++n;
        }
        // No block stored yet means that this is the master's. Its name is compared without regard
        // to case, and only when both the block and the road have one; every later block must have
        // a name.
        const bool master = out.vertical.empty();
        if (master && !block.name.empty() && ClineUpper(block.name) != ClineUpper(out.masterName) &&
            !out.masterName.empty())
            return;  // the master's block must carry the master's name
        if (!master && block.name.empty()) return;
        for (; n < lines.size() && !ClineTrim(lines[n]).empty(); ++n) {
            if (ClineKeyword(ClineUpper(ClineTrim(lines[n])))) break;
            TClineVertLine l;
            const std::vector<std::string> fields = ClineFields(lines[n]);
            // Up to nine values, all of them lengths or heights, so one factor serves them all.
            // Fields the line does not have keep the values the TClineVertLine started with.
            for (std::size_t i = 0; i < 9 && i < fields.size(); ++i) {
                const double v = ClineFieldNumber(fields[i]);
                l.f[i] = ClineSet(v) ? v * df : v;
            }
            block.lines.push_back(l);
        }
        out.vertical.push_back(std::move(block));
        // The next non-empty line names another alignment or ends the section.
        while (n < lines.size() && ClineTrim(lines[n]).empty()) ++n;
        if (n >= lines.size() || lines[n].compare(0, 2, "N,") != 0) break;
    }
}

// Works as a small state machine: an "N," line opens a template, the next line that is not empty
// is its origin, and the lines after that are its content until the next name or a keyword.
void ReadTemplates(const std::vector<std::string>& lines, std::size_t from, TClineFile& out, TClineReadReport& report)
{
    const double df = ClineDistanceToMetres(out.distanceUnit);
    auto number = [](const std::vector<std::string>& f, std::size_t i) {
        const double v = i < f.size() ? ClineFieldNumber(f[i]) : ClineNull;
        return ClineSet(v) ? v : 0.0;  // an empty or unreadable number counts as 0
    };
    auto yes = [](const std::vector<std::string>& f, std::size_t i) {
        if (i >= f.size()) return false;
        // The first Y or N in the field, in either case, decides; a field with neither, or a
        // missing one, counts as no.
        const auto p = f[i].find_first_of("YyNn");
        return p != std::string::npos && (f[i][p] == 'Y' || f[i][p] == 'y');
    };
    // The rest of the line from field i: commas made ".", up to a final "CY" or "CN".
    auto code = [](const std::vector<std::string>& f, std::size_t i, int& construction) {
        std::size_t end = f.size();
        construction = -1;
        // The flag is looked for only when at least one field comes before it, so a lone "CY" is
        // the code itself. "A,B,CY" gives the code "A.B" and construction 1; without a flag
        // construction stays -1.
        if (end > i + 1) {
            const std::string last = ClineUpper(ClineTrim(f[end - 1]));
            if (last == "CY" || last == "CN") {
                construction = last == "CY" ? 1 : 0;
                --end;
            }
        }
        std::string text;
        for (std::size_t n = i; n < end; ++n) text += (n > i ? "." : "") + f[n];
        return win::AnsiFileToUtf8(ClineTrim(text));
    };
    // Points into out.templates, whose elements can move when it grows. It is valid only because
    // it is set anew straight after each emplace_back; do not add a template anywhere else in this
    // loop.
    TClineTemplate* current = nullptr;
    bool originNext = false;
    bool reported = false;
    for (std::size_t n = from; n < lines.size(); ++n) {
        const std::string t = ClineTrim(lines[n]);
        if (ClineKeyword(ClineUpper(t))) break;
        if (t.empty()) continue;
        const std::vector<std::string> f = ClineFields(lines[n]);
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        if (letter == 'N' && t.size() > 1 && t[1] == ',') {
            out.templates.emplace_back();
            current = &out.templates.back();
            current->name = win::AnsiFileToUtf8(ClineTrim(t.substr(2)).substr(0, 20));
            // The following line is taken as the origin whatever its letter is.
            originNext = true;
            reported = false;
            continue;
        }
        if (!current) continue;
        if (originNext) {
            current->originOffset = number(f, 1) * df;
            current->originHeight = number(f, 2) * df;
            originNext = false;
            continue;
        }
        TClineTemplateLine l;
        l.letter = letter;
        if (letter == 'D' || letter == 'G') {
            l.value1 = number(f, 1) * df;
            // The second value of a D line is a distance and is scaled; that of a G line is a
            // plain number.
            l.value2 = letter == 'D' ? number(f, 2) * df : number(f, 2);
            l.super = yes(f, 3);
            l.widen = yes(f, 4);
            l.code = code(f, 5, l.construction);
            // Offsets a hair below zero are taken as rounding: -0.0004 m becomes 0. From -0.001 m
            // down the value is kept and the template's name reported, once however many such
            // lines it has. WriteCentreLineFile refuses a template that still has a negative
            // offset.
            if (l.value1 <= -0.001) {
                if (!reported) report.negativeOffsets.push_back(current->name);
                reported = true;
            } else if (l.value1 < 0) {
                l.value1 = 0;
            }
        } else if (letter == 'B') {
            l.value1 = number(f, 1);
            l.value2 = number(f, 2);
            l.distance = number(f, 3) * df;
            // B lines have no construction flag, but code() still takes a closing CY or CN off the
            // text, so the result needs somewhere to go.
            int unused = -1;
            l.code = code(f, 4, unused);
        } else {
            continue;  // another letter adds nothing
        }
        current->lines.push_back(l);
    }
}

void ReadSections(const std::vector<std::string>& lines, std::size_t from, TClineFile& out)
{
    const double df = ClineDistanceToMetres(out.distanceUnit);
    for (std::size_t n = from; n < lines.size(); ++n) {
        const std::string t = ClineTrim(lines[n]);
        // Of the keywords only SUPER ends this list. An empty line ends it too, even one straight
        // after SECTION.
        if (t.empty() || ClineUpper(t) == "SUPER") break;
        const std::vector<std::string> f = ClineFields(lines[n]);
        TClineSection s;
        const double v = ClineFieldNumber(f[0]);
        s.station = ClineSet(v) ? v * df : v;
        if (f.size() > 1) s.first = win::AnsiFileToUtf8(ClineTrim(f[1]).substr(0, 20));
        if (f.size() > 2) s.second = win::AnsiFileToUtf8(ClineTrim(f[2]).substr(0, 20));
        out.sections.push_back(s);
    }
}

void ReadSupers(const std::vector<std::string>& lines, std::size_t from, TClineFile& out)
{
    const double df = ClineDistanceToMetres(out.distanceUnit);
    for (std::size_t n = from; n < lines.size(); ++n) {
        // The table runs to the first empty line or the end of the file; keywords are not looked
        // for.
        if (ClineTrim(lines[n]).empty()) break;
        const std::vector<std::string> f = ClineFields(lines[n]);
        auto number = [&](std::size_t i) { return i < f.size() ? ClineFieldNumber(f[i]) : ClineNull; };
        TClineSuper s;
        auto scaled = [](double v, double k) { return ClineSet(v) ? v * k : v; };
        s.station = scaled(number(0), df);
        // Crossfalls are ratios in the file and percentages here: 0.025 is stored as 2.5, and the
        // writer divides by 100 again.
        s.left = scaled(number(1), 100);
        s.right = scaled(number(2), 100);
        s.wideningLeft = scaled(number(3), df);
        s.wideningRight = scaled(number(4), df);
        const std::string pivot = f.size() > 5 ? ClineUpper(ClineTrim(f[5])) : std::string();
        // CROWN, any other word and a missing field all give 0, which is written as CROWN.
        s.pivot = pivot == "LEFT" ? 1 : pivot == "RIGHT" ? 2 : 0;
        out.supers.push_back(s);
    }
}

}  // namespace

double ClineDistanceToMetres(TClineDistanceUnit u)
{
    return u == TClineDistanceUnit::Feet ? 0.3048 : u == TClineDistanceUnit::USFeet ? 0.304800609601 : 1.0;
}

// The reciprocals of the factors in ClineDistanceToMetres, so a value read and written again keeps
// its number. The one for US feet belongs to the shortened 0.304800609601, which is why it differs
// from 3937/1200 in the last digits. Change the two functions together.
double ClineMetresToDistance(TClineDistanceUnit u)
{
    return u == TClineDistanceUnit::Feet ? 3.2808398950131235
                                         : u == TClineDistanceUnit::USFeet ? 3.2808333333356927 : 1.0;
}

double ClineAngleToRadians(TClineAngleUnit u)
{
    // Half a turn is 200 gons, 3200 mils or 180 degrees.
    return u == TClineAngleUnit::Gons ? ClinePi / 200 : u == TClineAngleUnit::Mils ? ClinePi / 3200 : ClinePi / 180;
}

// Reads the next number from pos on and leaves pos just behind it. Everything before the first
// digit or minus sign is skipped, commas too, so empty fields go unnoticed. In "PT,12.5,7" a call
// from 3 returns 12.5 with pos at 7, the next returns 7, and a third returns ClineNull.
double ClineReadNumber(const std::string& line, std::size_t& pos)
{
    while (pos < line.size() && line[pos] != '-' && !std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos >= line.size()) return ClineNull;
    std::size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
    const std::string text = line.substr(pos, end - pos);
    // Moved before the text is read, so a field that turns out unreadable is still passed and the
    // next call goes on after it.
    pos = end;
    // "." is the decimal separator whatever the locale: read with the C library's "C" rules.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // Without the eof test "12m" would read as 12; the whole text up to the space or comma has to
    // be a number.
    if (in.fail() || !in.eof() || !std::isfinite(v)) return ClineNull;
    return v;
}

std::string ClineRoadName(const std::string& text)
{
    std::u16string wide = win::utf8ToUtf16(text);
    // Counted in UTF-16 units, unlike the byte limits on the other names. The replacing below is
    // one for one, so "A/B" becomes "A_B" and the length stays.
    if (wide.size() > 16) wide.resize(16);
    for (char16_t& c : wide)
        if (std::u16string_view(u"\"()*/:<>?[\\]{|}").find(c) != std::u16string_view::npos) c = u'_';
    return win::utf16ToUtf8(wide);
}

// Both results are cleared first, so nothing from an earlier call remains after a failure. False
// means fewer than four lines, a wrong mark or no HORIZ section; the other sections may be
// missing, and doubtful content is noted in the report instead.
bool ReadCentreLineText(const std::string& text, TClineFile& out, TClineReadReport& report, bool zeroAzimuth,
                        bool withSubs)
{
    out = TClineFile{};
    report = TClineReadReport{};
    // The file's lines without their CR or LF, as the data collector reader splits them.
    const std::vector<std::string> lines = DCLines(text);
    if (lines.size() < 4 || ClineUpper(lines[0]) != ClineMark) return false;
    const std::string unit = ClineUpper(ClineTrim(lines[1]));
    // An unknown unit counts as metres, and an unknown angle unit below as degrees. Both must be
    // settled before the sections are read, since each reader takes its factors from out.
    out.distanceUnit = unit == "FEET"     ? TClineDistanceUnit::Feet
                       : unit == "USFEET" ? TClineDistanceUnit::USFeet
                                          : TClineDistanceUnit::Metres;
    const std::string angle = ClineUpper(ClineTrim(lines[2]));
    out.angleUnit = angle == "GONS" ? TClineAngleUnit::Gons : angle == "MILS" ? TClineAngleUnit::Mils : TClineAngleUnit::Degrees;
    std::size_t pos = lines[3].find(',');
    // The increment steps over the comma before the reading starts. With no comma or no number the
    // start station becomes 0.
    const double start = pos == std::string::npos ? ClineNull : ClineReadNumber(lines[3], ++pos);
    out.startStation = ClineSet(start) ? start * ClineDistanceToMetres(out.distanceUnit) : 0;
    const std::size_t horiz = ClineSection(lines, "HORIZ");
    if (horiz == 0) return false;
    ReadHoriz(lines, horiz, out, report, zeroAzimuth);
    if (withSubs)
        if (const std::size_t subs = ClineSection(lines, "SUBS")) ReadSubs(lines, subs, out, report);
    if (const std::size_t vert = ClineSection(lines, "VERT")) ReadVert(lines, vert, out);
    if (const std::size_t tpl = ClineSection(lines, "TEMPLATE")) ReadTemplates(lines, tpl, out, report);
    if (const std::size_t sec = ClineSection(lines, "SECTION")) ReadSections(lines, sec, out);
    if (const std::size_t sup = ClineSection(lines, "SUPER")) ReadSupers(lines, sup, out);
    return true;
}

bool ReadCentreLineFile(const std::string& path, TClineFile& out, TClineReadReport& report, bool zeroAzimuth,
                        bool withSubs)
{
    // Opened in binary so that DCLines gets the line ends just as they stand in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    return ReadCentreLineText(text.str(), out, report, zeroAzimuth, withSubs);
}

// Replaces each arc that turns through half a turn or more by equal shorter ones of the same
// radius, and copies everything else unchanged.
std::vector<TClineElement> SplitLongArcs(const std::vector<TClineElement>& elements)
{
    std::vector<TClineElement> out;
    for (const TClineElement& e : elements) {
        if (e.type == 2 && ClineSet(e.length) && ClineSet(e.radius) && e.radius != 0 &&
            std::fabs(e.length / e.radius) >= ClinePi && std::fabs(e.length / e.radius) < 1000 * ClinePi) {
            // (An arc of a thousand half turns or more is no road's: it stays whole for the
            // element solver to refuse.)
            const int parts = static_cast<int>(std::floor(std::fabs(e.length / e.radius) / ClinePi)) + 1;
            TClineElement part = e;
            part.length = e.length / parts;
            for (int n = 0; n < parts; ++n) out.push_back(part);
        } else {
            out.push_back(e);
        }
    }
    return out;
}

// Per line, fields 0 and 1 are the start point, 2 and 3 the VIP, 4 and 5 the end point, 6 the
// radius, 7 and 8 the curve lengths. The list is the first line's start, one VIP per line, and the
// last line's end. A VIP that cannot be worked out is left out and a message number added to
// texts.
std::vector<TClineVIP> ClineBlockVIPs(const TClineVertBlock& block, std::vector<int>& texts)
{
    std::vector<TClineVIP> vips;
    std::vector<const TClineVertLine*> source;  // the line each VIP came from (null: an end point)
    // Leaves out a point with an unset value or at the station of the one before, so the first of
    // two wins. vips and source grow together here and must stay the same length, since the curve
    // loop uses one index for both.
    auto add = [&](double s, double e, const TClineVertLine* line) {
        if (!ClineSet(s) || !ClineSet(e)) return;
        if (!vips.empty() && std::fabs(vips.back().station - s) <= ClineNear) return;
        TClineVIP v;
        v.station = s;
        v.elevation = e;
        vips.push_back(v);
        source.push_back(line);
    };
    const std::size_t count = block.lines.size();
    for (std::size_t n = 0; n < count; ++n) {
        const double* f = block.lines[n].f;
        if (n == 0) add(f[0], f[1], nullptr);
        if (ClineSet(f[2]) && ClineSet(f[3])) {
            add(f[2], f[3], &block.lines[n]);
        } else if (ClineSet(f[6])) {
            // The VIP where the tangents of the circle of that radius through the first and third
            // points meet.
            if (!ClineSet(f[0]) || !ClineSet(f[1]) || !ClineSet(f[4]) || !ClineSet(f[5])) {
                texts.push_back(1949);
            } else {
                const double R = f[6];
                const double ds = f[4] - f[0], de = f[5] - f[1];
                const double c = std::hypot(ds, de);
                // A chord longer than the diameter fits no such circle and would take the argument
                // of acos below -1; a chord of zero has no direction.
                if (std::fabs(2 * R) < c || c == 0) {
                    texts.push_back(1950);
                } else {
                    const double b = std::atan2(de, ds);
                    // The cosine rule gives the angle at the centre, and half of it is the angle
                    // between chord and tangent. Radius 100 over a level chord of 100 gives 60
                    // degrees, so 30 here and d = 50 / cos 30 = 57.74.
                    const double half = std::acos((2 * R * R - c * c) / (2 * R * R)) / 2;
                    const double d = (c / 2) / std::cos(half);
                    // The sign of the radius picks the side: with those numbers a positive one
                    // puts the VIP 50 along and 28.87 below the chord, a negative one as far
                    // above.
                    const double dir = R >= 0 ? b - half : b + half;
                    add(f[0] + d * std::cos(dir), f[1] + d * std::sin(dir), &block.lines[n]);
                }
            }
        }
        if (n + 1 == count) add(f[4], f[5], nullptr);
    }
    // The curves of the VIPs between the ends, from their lines' curve values.
    for (std::size_t k = 1; k + 1 < vips.size(); ++k) {
        const TClineVertLine* line = source[k];
        if (!line) continue;
        const double radius = line->f[6], first = line->f[7], second = line->f[8];
        TClineVIP& v = vips[k];
        // True for the second to last line of the block. A single length of 0 normally sets no
        // curve, but on that line it is stored as a curve of type 0.
        const bool beforeLast = line + 1 == &block.lines.back();
        // The radius comes before the lengths when a line has both. The types set here decide
        // which fields the writer fills: 2 the radius, 1 both lengths, 0 one length.
        if (ClineSet(radius)) {
            v.curveType = 2;
            v.radius = radius;
        } else if (ClineSet(first) && ClineSet(second)) {
            v.curveType = 1;
            v.lengthIn = first;
            v.lengthOut = second;
        } else if (ClineSet(first) && (first != 0 || beforeLast)) {
            v.curveType = 0;
            v.lengthIn = v.lengthOut = first;
        }
    }
    return vips;
}

// Builds the text in the order the reader expects, turning metres and radians back into the file's
// units. The vertical points come from vips, one list per block of file.vertical, and not from the
// blocks' own lines.
std::string WriteCentreLineText(const TClineFile& file, const std::vector<std::vector<TClineVIP>>& vips,
                                const TClineWriteOptions& options)
{
    const bool zeroAzimuth = options.zeroAzimuth;
    const double k = ClineMetresToDistance(file.distanceUnit);
    const double ak = 1 / ClineAngleToRadians(file.angleUnit);
    std::string out;
    // Every line ends with CR LF, whatever the platform.
    auto line = [&out](const std::string& s) { out += s + "\r\n"; };
    // A value not set writes an empty field.
    auto d = [k](const char* format, double v) { return ClineSet(v) ? ClineFormat(format, v * k) : std::string(); };
    auto plain = [](const char* format, double v) { return ClineSet(v) ? ClineFormat(format, v) : std::string(); };
    line(ClineMark);
    line(file.distanceUnit == TClineDistanceUnit::Feet     ? "FEET"
         : file.distanceUnit == TClineDistanceUnit::USFeet ? "USFEET"
                                                           : "METRES");
    line(file.angleUnit == TClineAngleUnit::Gons ? "GONS" : file.angleUnit == TClineAngleUnit::Mils ? "MILS" : "DEGREES");
    line("START CHAINAGE," + d("%5.4f", file.startStation));
    line("HORIZ");
    line("RN," + win::Utf8ToAnsiFile(file.roadName));
    line("N," + ClineUpper(win::Utf8ToAnsiFile(file.masterName)));
    for (const TClineElement& e : file.elements) {
        switch (e.type) {
        case 0: line("PT," + d("%.6f", e.east) + "," + d("%.6f", e.north) + ","); break;
        case 1:
            line("R.," + d("%.6f", e.length) + "," +
                 (ClineSet(e.bearing) ? ClineFormat("%.8f", Turned(e.bearing, zeroAzimuth) * ak) : std::string("<CALCUL>")) +
                 ",");
            break;
        case 2: line("CC," + d("%.6f", e.length) + "," + d("%.6f", e.radius) + ","); break;
        case 3: line("CL," + d("%.6f", e.length) + "," + d("%.6f", e.parameter) + ","); break;
        default: break;
        }
    }
    line("");
    if (options.withSubs) {
        line("SUBS");
        for (const TClineSubAlignment& a : file.subs) {
            line("N," + ClineUpper(win::Utf8ToAnsiFile(a.name)));
            const char* kind = a.masterCode == -1    ? "USER DEFINITION"
                               : a.masterCode == -2  ? "TOP SURF TRACE"
                               : a.masterCode == -50 ? "TEMPLATE DEFN"
                               : a.masterCode == -51 ? "BOUNDARY LIMIT"
                                                     : "EXISTING ALIGNMENT";
            line(std::string("M,") + kind);
            std::string reference;
            // A name from code 0 up, with MASTER for an empty one, and a number below 0.
            if (a.masterCode >= 0)
                reference = ClineUpper(a.reference) == "MASTER" || a.reference.empty()
                                ? std::string("MASTER")
                                : ClineUpper(win::Utf8ToAnsiFile(a.reference));
            else
                reference = d("%5.2f", a.referenceValue);
            line("R," + reference + (a.gradeMode == 1 ? ",GRADERATIO" : a.gradeMode == 2 ? ",HEIGHTDIFF" : ",GRADEPERCENT"));
            line(a.firstFlag ? "S,YES" : "S,NO");
            line(a.secondFlag ? "W,YES" : "W,NO");
            const char* const letters = "CPLOAG";
            for (const TClineSubElement& e : a.elements) {
                // Also keeps the index inside the six letters.
                if (e.code < 0 || e.code > 5) continue;
                // Every field followed by a comma; the plain numbers as empty fields when an "A"
                // line's further distances come after them.
                std::string l = std::string(1, letters[e.code]) + "," + d("%.4f", e.start) + "," + d("%.4f", e.end) + "," +
                                d("%.4f", e.firstStart) + "," + d("%.4f", e.firstEnd) + ",";
                // An A line with only the further distances ends in "2.0000,,,3.0000,4.0000,": the
                // two empty fields keep them at 7 and 8, where ReadSubs looks for them.
                const bool extras = e.code == 4 && (ClineSet(e.extra1) || ClineSet(e.extra2));
                if (ClineSet(e.secondStart) || ClineSet(e.secondEnd) || extras)
                    l += plain("%.4f", e.secondStart) + "," + plain("%.4f", e.secondEnd) + ",";
                if (extras) l += d("%.4f", e.extra1) + "," + d("%.4f", e.extra2) + ",";
                line(l);
            }
            line("");
        }
    }
    line("VERT");
    // Stops at the shorter of the two lists, so a block without its points is not written.
    for (std::size_t b = 0; b < file.vertical.size() && b < vips.size(); ++b) {
        line("N," + ClineUpper(win::Utf8ToAnsiFile(file.vertical[b].name)));
        const std::vector<TClineVIP>& list = vips[b];
        for (std::size_t n = 0; n < list.size(); ++n) {
            const TClineVIP& v = list[n];
            // The point goes into fields 2 and 3, with the start and end points empty, and the
            // text stops where field 6, the radius, begins. Read back, ClineBlockVIPs takes the
            // end points from these fields too.
            std::string l = ",," + d("%.4f", v.station) + "," + d("%.4f", v.elevation) + ",,,";
            if (n > 0 && n + 1 < list.size()) {
                // Without a radius the comma still has to be written, or the lengths would land in
                // field 6 and be read as one. The two end points get no curve.
                l += v.curveType == 2 ? d("%.4f", v.radius) + "," : std::string(",");
                if (v.curveType == 0) l += d("%.4f", v.lengthIn) + ",";
                if (v.curveType == 1) l += d("%.4f", v.lengthIn) + "," + d("%.4f", v.lengthOut) + ",";
            }
            line(l);
        }
        line("");
    }
    line("TEMPLATE");
    for (const TClineTemplate& t : file.templates) {
        line("N," + win::Utf8ToAnsiFile(t.name));
        // Must follow the name directly, as ReadTemplates takes the line after it as the origin.
        line("O," + ClineFormat("%.3f", t.originOffset * k) + "," + ClineFormat("%.3f", t.originHeight * k));
        for (const TClineTemplateLine& l : t.lines) {
            const std::string code = win::Utf8ToAnsiFile(l.code);
            if (l.letter == 'B') {
                line("B," + ClineFormat("%.5f", l.value1) + "," + ClineFormat("%.5f", l.value2) + "," +
                     ClineFormat("%.3f", l.distance * k) + "," + code);
                continue;
            }
            std::string text = std::string(1, l.letter) + "," + ClineFormat("%.3f", l.value1 * k) + "," +
                               (l.letter == 'G' ? ClineFormat("%.5f", l.value2) : ClineFormat("%.3f", l.value2 * k)) +
                               "," + (l.super ? "Y" : "N") + "," + (l.widen ? "Y" : "N") + "," + code;
            // Comes last because code() looks for the flag at the end of the line. Unless
            // construction is 1 it is written as CN, so a flag that was missing on reading comes
            // back as 0.
            if (options.constructionLines) text += l.construction == 1 ? ",CY" : ",CN";
            line(text);
        }
        line("");
    }
    line("SECTION");
    for (const TClineSection& s : file.sections)
        line(d("%.3f", s.station) + "," + win::Utf8ToAnsiFile(s.first) + "," + win::Utf8ToAnsiFile(s.second));
    line("");
    line("SUPER");
    // Every row of a table that has rows, one row as well as many.
    for (const TClineSuper& s : file.supers)
        line(d("%.3f", s.station) + "," + plain("%.5f", ClineSet(s.left) ? s.left / 100 : s.left) + "," +
             plain("%.5f", ClineSet(s.right) ? s.right / 100 : s.right) +
             "," + d("%.3f", s.wideningLeft) + "," + d("%.3f", s.wideningRight) + "," +
             (s.pivot == 1 ? "LEFT" : s.pivot == 2 ? "RIGHT" : "CROWN"));
    line("");
    return out;
}

// Returns 0 when the file is written, 22048 for a negative offset on a D or G line, and -1 when
// the file cannot be written.
int WriteCentreLineFile(const std::string& path, const TClineFile& file,
                        const std::vector<std::vector<TClineVIP>>& vips, const TClineWriteOptions& options)
{
    // Done before any file is opened, so a refusal leaves the disk as it was.
    for (const TClineTemplate& t : file.templates)
        for (const TClineTemplateLine& l : t.lines)
            if ((l.letter == 'D' || l.letter == 'G') && l.value1 < 0) return 22048;
    const std::string text = WriteCentreLineText(file, vips, options);
    // The text goes into a file beside the target and is renamed only once complete, so a failed
    // write leaves an existing file at path untouched.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return -1;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Brings out write errors, such as a full disk, while the target can still be spared. The
        // block then closes the stream before the rename.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return -1;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return -1;
    }
    return 0;
}
