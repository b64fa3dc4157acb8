/*
 * Turns the groups of a DXF drawing into points, lines, arcs and texts on a TDXFTarget. Load
 * drives it: header and layer table first, then after a rewind the text styles, then after another
 * rewind the blocks and the entities. Each entity reader consumes its own groups and pushes back
 * the next code-0 group, which is how the main loop finds the following entity. The layer entry
 * found last, the current line and point styles and a ring of recently stored points are shared
 * state, so a reader selects its layer before it stores points. INSERT entities replay stored
 * blocks through a placement matrix, recursively for nested ones.
 */
#include "road/exchange/dxf/DxfReader.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace vdxf {

namespace {

// DXF angles run counter-clockwise from east in degrees, while Polar takes bearings clockwise from
// north, so the readers convert with kHalfPi - angle * kPi / 180. An angle of 0 gives kHalfPi
// (east) and 90 gives 0 (north).
constexpr double kHalfPi = 1.570796327;
constexpr double kPi = 3.141592654;
// The largest difference in one coordinate at which two points still count as the same, in target
// units because the readers multiply by unit_ first.
constexpr double kShare = 0.0005;
// Only this many of the newest stored points are searched for a match; a point that has left the
// ring is stored again when it recurs.
constexpr std::size_t kRing = 100;
// The longest run of polyline vertices that is compressed in one go; BufferPoint splits longer
// ones.
constexpr std::size_t kRun = 200;
// Layer table entries at which ReadLayerTable gives up.
constexpr int kMaxLayers = 2048;

// Texts of the reader.
enum : unsigned {
    txFileMissing = 20316, txCannotOpen = 20317, txReadErrorText = 20318, txReadErrorBinary = 24127,
    txStepHeader = 7088, txStepTables = 7089, txStepEntities = 7090, txUnsupported = 23961, txNoSection = 23962,
    txTooManyDXFLayers = 20319, txTooManyLayers = 7085, txSingleLayer = 20510, txReading = 12414,
    txPass = 20314, txInsertCycle = 57750, txInsertTooDeep = 57751
};

std::string Upper(std::string s)
{
    // toupper is only defined for unsigned char values and EOF, hence the cast for bytes of 0x80
    // and above.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lang(unsigned n, const std::vector<std::string>& args = {})
{
    return FormatLangMessage(LoadLangString(n), args, true);
}

// Only regular files count, so a folder that happens to carry the wanted name is not taken for a
// drawing.
bool Exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A point at the distance on the bearing (radians clockwise from north; x east, y north).
void Polar(double cx, double cy, double bearing, double distance, double& x, double& y)
{
    x = cx + distance * std::sin(bearing);
    y = cy + distance * std::cos(bearing);
}

// Values from NullValue upwards mean "no value". Two absent heights are equal, but an absent one
// never equals a number, so a point without height is not merged with one that has a height. With
// numbers, 10.0000 and 10.0004 match and 10.0000 and 10.0006 do not.
bool SameCoord(double a, double b)
{
    const bool na = a >= NullValue, nb = b >= NullValue;
    if (na || nb)
        return na && nb;
    return std::fabs(a - b) <= kShare;
}

// True when the group gives one component of an extrusion direction that differs from (0, 0, 1).
// Each component comes in its own group, so callers combine the answers with "or"; one deviating
// component is enough to leave the entity out.
bool Extruded(const TDXFGroup& g)
{
    return (g.Code == 210 && g.Real != 0) || (g.Code == 220 && g.Real != 0) || (g.Code == 230 && g.Real != 1);
}

// Writes the character as UTF-8, which needs two bytes from 0x80 on; c must not exceed 255. For
// 0xE9 the first byte is 0xC0 | 3 = 0xC3 and the second 0x80 | 0x29 = 0xA9.
void AppendLatin1(std::string& out, unsigned c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// ---- target defaults ----------------------------------------------------------------------------

void TDXFTarget::ShowError(const std::string& text) { MessageDlg(text, mtError, mbOK, 0); }
void TDXFTarget::ShowWarning(const std::string& text) { MessageDlg(text, mtWarning, mbOK, 0); }
void TDXFTarget::ShowInfo(const std::string& text) { MessageDlg(text, mtInformation, mbOK, 0); }
bool TDXFTarget::ConfirmOKCancel(const std::string& text)
{
    // Any way of leaving the dialog other than OK counts as a refusal.
    return MessageDlg(text, mtConfirmation, mbOKCancel, 0) == mrOk;
}
// Does nothing by default, so a target without a message line need not override it.
void TDXFTarget::MessageLine(const std::string&) {}

// ---- conversions --------------------------------------------------------------------------------

int MapColour(int c)
{
    // The tables are indexed by position: firstEight by colour - 1, the two hue tables by the
    // group of 40 colours computed below. The results are the target's colour numbers, not DXF
    // ones.
    static const int firstEight[8] = {3, 4, 2, 6, 5, 7, 1, 15};
    static const int lowHue[6] = {3, 4, 2, 6, 5, 7};
    static const int highHue[6] = {10, 11, 9, 13, 12, 14};
    // Covers 0 and 256, which stand for "by block" and "by layer" in DXF, as well as negative
    // numbers. Callers that want the layer's colour must resolve it before they come here.
    if (c <= 0 || c > 255)
        return 1;
    if (c <= 8)
        return firstEight[c - 1];
    if (c == 9 || c >= 253)
        return 8;
    if (c >= 250)
        return 15;
    // Only 10 to 249 get this far, so g stays within 0 to 5. The last digit picks the table: 30
    // gives g = 0 and digit 0, hence lowHue[0] = 3; 57 gives g = 1 and digit 7, hence highHue[1] =
    // 11.
    const int g = (c - 10) / 40;
    return c % 10 < 5 ? lowHue[g] : highHue[g];
}

// Squared distance from p to the segment a-b, not to the endless line through it. The comparisons
// find an angle of 90 degrees or more at b or a, where that end is the nearest point. For a (0,0),
// b (10,0) and p (3,4) neither holds, and the cross product -40 gives 1600 / 100 = 16. For p
// (13,4), 100 + 25 <= 185 holds and the result is 25.
double SegmentDistance2(double px, double py, double ax, double ay, double bx, double by)
{
    const double ab = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    const double pb = (bx - px) * (bx - px) + (by - py) * (by - py);
    const double pa = (ax - px) * (ax - px) + (ay - py) * (ay - py);
    // When a and b coincide, ab is 0 and pa equals pb, so the function returns here and never
    // reaches the division by ab.
    if (ab + pb <= pa)
        return pb;
    if (ab + pa <= pb)
        return pa;
    const double cross = (by - ay) * (px - bx) - (bx - ax) * (py - by);
    return cross * cross / ab;
}

// Only names ending in .TTF or .FON are translated, and only by how they begin: "arialbd.ttf"
// becomes "Arial", "txt.shx" stays as it is. A font file that matches no prefix keeps its full
// name with the extension.
std::string MapFontName(const std::string& name)
{
    const std::string u = Upper(name);
    // The length test comes first because u.size() - 4 would wrap around for shorter names.
    const auto ends = [&](const char* e) { return u.size() >= 4 && u.compare(u.size() - 4, 4, e) == 0; };
    if (!ends(".TTF") && !ends(".FON"))
        return name;
    const auto starts = [&](const char* p) { return u.rfind(p, 0) == 0; };
    if (starts("ARIAL"))
        return "Arial";
    if (starts("COUR"))
        return "Courier New";
    if (starts("TIMES") || starts("ROMAN"))
        return "Times New Roman";
    if (starts("TAHOMA"))
        return "Tahoma";
    return name;
}

// Three passes, each reading the output of the one before: caret codes, then degree codes, then
// numbered codes. A character produced by a caret code can therefore become part of a percent
// code, but not the other way round.
std::string ConvertDXFText(const std::string& text)
{
    // Caret codes.
    std::string a;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '^' && i + 1 < text.size()) {
            const unsigned char n = static_cast<unsigned char>(text[++i]);
            // A caret followed by a space stands for the caret itself. Otherwise clearing bit 64
            // turns the letter into a control character: "^J" is 0x4A & 191 = 0x0A, a line feed. A
            // caret that ends the text has no partner and is copied.
            if (n == ' ')
                a += '^';
            else if (n < 0x80)
                a += static_cast<char>(n & 191);
            else
                a += static_cast<char>(n);
        } else if (c == 127) {
            // Byte 127 becomes the two UTF-8 bytes of U+00F8.
            a += "\xC3\xB8";
        } else {
            a += static_cast<char>(c);
        }
    }
    // Degree codes.
    std::string b;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.compare(i, 2, "%%") == 0 && i + 2 < a.size() && (a[i + 2] == 'd' || a[i + 2] == 'D')) {
            // The UTF-8 form of the degree sign, U+00B0. The check for a third character above
            // keeps a[i + 2] inside the string.
            b += "\xC2\xB0";
            i += 2;
        } else {
            b += a[i];
        }
    }
    // Numbered codes.
    std::string out;
    for (std::size_t i = 0; i < b.size();) {
        if (b.compare(i, 2, "%%") == 0 && i + 2 < b.size() && std::isdigit(static_cast<unsigned char>(b[i + 2]))) {
            std::size_t j = i + 2;
            unsigned long code = 0;
            while (j < b.size() && std::isdigit(static_cast<unsigned char>(b[j]))) {
                // The cap keeps a long run of digits from overflowing; the loop still consumes
                // every digit, so none of them lands in the text.
                code = std::min<unsigned long>(code * 10 + static_cast<unsigned>(b[j] - '0'), 1000000UL);
                ++j;
            }
            unsigned c = static_cast<unsigned>(code);
            if (code > 255)
                c = code & 255;
            else if (code < 32 || code >= 127)
                c = 0;
            if (c != 0)
                AppendLatin1(out, c);
            i = j;
        } else if (b.compare(i, 2, "%%") == 0) {
            // The pair is copied and skipped as one. Moving on by a single character would let
            // "%%%65" match again from its second percent sign and be read as code 65.
            out += "%%";
            i += 2;
        } else {
            out += b[i++];
        }
    }
    return out;
}

namespace {

// Splits paragraph text into lines that have one format each. The cursor i is shared by Walk, Code
// and Argument, and line holds both the text gathered so far and the format in force. s is a
// reference, so the text must outlive the parser.
struct TParagraphParser {
    const std::string& s;
    double unit;
    std::vector<TMTEXTLine> lines;
    TMTEXTLine line;
    std::size_t i = 0;

    // Takes the characters up to the next semicolon and moves the cursor behind it. Without a
    // semicolon the whole rest of the text is the argument.
    std::string Argument()
    {
        const std::size_t semi = s.find(';', i);
        std::string arg = s.substr(i, semi == std::string::npos ? std::string::npos : semi - i);
        i = semi == std::string::npos ? s.size() : semi + 1;
        return arg;
    }

    // Leaves colour untouched and answers false when the text does not begin with a number or
    // gives 0 or 256, so the colour set before stays in force. Characters after the number are
    // ignored.
    static bool ColourOf(const std::string& text, int& colour)
    {
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str())
            return false;
        if (v == 0 || v == 256)
            return false;
        colour = static_cast<int>(std::clamp<long>(v, -32768, 32767));
        return true;
    }

    void Code()
    {
        // Called with the cursor just behind a backslash; one that ends the text has no letter and
        // is dropped.
        if (i >= s.size())
            return;
        const char letter = s[i++];
        switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'A': case 'Q': case 'S': case 'T': case 'W':
            // These codes have no effect here, but their argument must be consumed or it would
            // show up as text.
            Argument();
            break;
        case 'C': {
            const std::string arg = Argument();
            // A line has a single colour, so a change counts only while the line is still empty.
            // "\C1;AB\C2;C" yields one line "ABC" in colour 1. The argument is read before the
            // test so that it is skipped in both cases.
            if (line.Text.empty())
                ColourOf(arg, line.Colour);
            break;
        }
        case 'F': {
            const std::string arg = Argument();
            if (!line.Text.empty())
                break;
            const std::size_t bar = arg.find('|');
            // Without a bar, find gives npos and substr returns the whole argument as the name.
            // "Arial|b1|i0" sets the font to Arial, bold on and italic off.
            const std::string name = arg.substr(0, bar);
            if (!name.empty())
                line.FontName = name;
            if (bar != std::string::npos) {
                const std::string opts = Upper(arg.substr(bar + 1));
                for (std::size_t k = 0; k < opts.size(); ++k) {
                    if ((opts[k] == 'B' || opts[k] == 'I') && k + 1 < opts.size() && (opts[k + 1] == '0' || opts[k + 1] == '1')) {
                        (opts[k] == 'B' ? line.Bold : line.Italic) = opts[k + 1] == '1';
                        ++k;
                    } else if (opts[k] == 'C' && k + 1 < opts.size() && std::isdigit(static_cast<unsigned char>(opts[k + 1]))) {
                        ColourOf(opts.substr(k + 1), line.Colour);
                    }
                }
            }
            break;
        }
        case 'H': {
            const std::string arg = Argument();
            // A height ending in x is a factor of the current height, not a height, and is passed
            // over. Others are in drawing units: "2.5" with a unit factor of 2 gives 5.
            if (line.Text.empty() && !arg.empty() && arg.back() != 'x' && arg.back() != 'X') {
                char* end = nullptr;
                const double v = std::strtod(arg.c_str(), &end);
                if (end != arg.c_str())
                    line.Height = v * unit;
            }
            break;
        }
        case 'L':
            // The switch works on the upper-case letter, so the case of the original letter
            // decides here: \L turns underlining on, \l turns it off.
            if (line.Text.empty())
                line.Underline = letter == 'L';
            break;
        case 'P':
            // The line is stored even when it is empty, so blank lines keep their place in the
            // paragraph. Only the text is cleared; font, colour and height carry over to the next
            // line.
            lines.push_back(line);
            line.Text.clear();
            break;
        case '\\': case '{': case '}':
            line.Text += letter;
            break;
        case '~':
            line.Text += ' ';
            break;
        default:
            break;
        }
    }

    // Walks up to the end of the text or a closing brace (consumed); answers true at a brace.
    bool Walk(int depth)
    {
        while (i < s.size()) {
            const char c = s[i++];
            if (c == '\\')
                Code();
            else if (c == '{') {
                // Each opening brace costs one level of recursion; the limit keeps a text full of
                // braces from exhausting the stack.
                if (depth < 64)
                    Walk(depth + 1);
            } else if (c == '}')
                return true;
            else
                line.Text += c;
        }
        return false;
    }
};

} // namespace

// The font, colour and height passed in hold until a code changes them. height is already in
// target units, whereas heights found in the text are multiplied by unitFactor.
std::vector<TMTEXTLine> ParseParagraphText(const std::string& text, const std::string& font, int colour, double height,
                                           double unitFactor)
{
    TParagraphParser p{text, unitFactor, {}, {}};
    p.line.FontName = font;
    p.line.Colour = colour;
    p.line.Height = height;
    p.Walk(0);
    // The last line has no \P to store it. An empty remainder is dropped, so "A\P" gives one line
    // and "A\PB" two.
    if (!p.line.Text.empty())
        p.lines.push_back(p.line);
    return p.lines;
}

// ---- blocks -------------------------------------------------------------------------------------

// A stored entity of a block. Kinds: 0 point, 1 line, 2 arc, 3 polyline, 4 text, 5 circle,
// 6 nested insert.
struct TBlockEntity {
    // Empty when the entity named no layer; InsertBlock then uses the layer of the insert.
    std::string layer;
    // A DXF colour number. 0 makes InsertBlock take the colour of the insert, 256 that of the
    // layer.
    int colour = 0;
    int kind = 0;
    // In target units and still in the block's own coordinates; the base point is taken off only
    // by Placement. Lines and arcs keep their ends in 1 and 2, arcs and circles their centre in c,
    // the other kinds their position in 1. A z of NullValue means no height was given.
    double x1 = 0, y1 = 0, z1 = NullValue, x2 = 0, y2 = 0, z2 = NullValue, cx = 0, cy = 0, cz = NullValue;
    double radius = 1;
    bool clockwise = false;
    // Text.
    std::string text, font;
    // Horizontal code plus four times the vertical code, computed as in ReadTextEntity.
    int alignment = 0;
    // The rotation is in radians, counter-clockwise from east. dx and dy lead from the alignment
    // point to the text's original insertion point.
    double height = 1, rotation = 0, dx = 0, dy = 0;
    // Insert.
    std::string block;
    double sx = 1, sy = 1;
    // Polyline members (kinds 1 and 2 only).
    std::vector<TBlockEntity> members;
};

struct TDXFBlock {
    std::string name;
    std::vector<TBlockEntity> entities;
    double bx = 0, by = 0, bz = 0;
    // Set from bit 1 of the block's flags; InsertBlock leaves such a block out when an INSERT
    // entity names it directly.
    bool anonymous = false;
};

// ---- reader -------------------------------------------------------------------------------------

TDXFReader::TDXFReader(TDXFTarget& target) : target_(target) {}
// Defined here rather than in the class because destroying the blocks needs the complete
// TDXFBlock, which only this file has.
TDXFReader::~TDXFReader() = default;

// Finds the file behind a name whose letter case may differ from the one on disk. The exact name
// is tried first, then the folder is scanned: "plans/site" becomes "plans/site.DXF" and may
// resolve to "plans/site.dxf". Returns an empty string when nothing fits; with several fits the
// first one in directory order wins.
std::string TDXFReader::ResolveFileName(const std::string& given)
{
    std::string name = given;
    const std::size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Looks at the base name alone, so a dot in a folder name does not count as an extension.
    if (base.find('.') == std::string::npos)
        name += ".DXF";
    if (Exists(name))
        return name;
    // A slash at position 0 means the root folder, for which substr would give an empty name.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
    const std::string wanted = Upper(slash == std::string::npos ? name : name.substr(slash + 1));
    std::string found;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (Upper(e->d_name) == wanted) {
                const std::string candidate = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + e->d_name;
                if (Exists(candidate)) {
                    found = candidate;
                    break;
                }
            }
        }
        ::closedir(d);
    }
    return found;
}

bool TDXFReader::Open(const std::string& fileName)
{
    const std::string path = ResolveFileName(fileName);
    if (path.empty()) {
        target_.ShowError(Lang(txFileMissing, {fileName}));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        target_.ShowError(Lang(txCannotOpen, {fileName}));
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // Only a real read failure is caught here. An empty file passes, as the insertion then marks
    // the output stream and not the input, and Load rejects it because no SECTION group is found.
    if (in.bad()) {
        target_.ShowError(Lang(txCannotOpen, {fileName}));
        return false;
    }
    src_.Assign(all.str());
    return true;
}

// False means end of data or a malformed group; callers cannot tell which. The stored error is
// cleared after a failure, so the message for an unknown binary code appears once.
bool TDXFReader::ReadGroup(TDXFGroup& g)
{
    if (!src_.ReadGroup(g)) {
        if (src_.LastError().rfind("Unknown binary", 0) == 0)
            target_.ShowInfo(src_.LastError());
        src_.ClearError();
        return false;
    }
    return true;
}

void TDXFReader::ReadErrorReport(int stepText)
{
    // The counter means lines in a text file and groups in a binary one, hence the two different
    // messages.
    target_.ShowError(Lang(src_.Binary() ? txReadErrorBinary : txReadErrorText,
                           {LoadLangString(static_cast<unsigned>(stepText)), std::to_string(src_.Counter())}));
}

// Expects the x group and then the y group directly behind the variable's name; anything else
// fails the header. A z group that follows stays unread and is passed over by the loop in
// ReadHeader.
bool TDXFReader::ReadExtentPoint(double& x, double& y)
{
    TDXFGroup gx, gy;
    if (!ReadGroup(gx) || gx.Code != 10 || !ReadGroup(gy) || gy.Code != 20)
        return false;
    x = gx.Real * unit_;
    y = gy.Real * unit_;
    return true;
}

bool TDXFReader::ReadHeader()
{
    double box[4] = {NullValue, NullValue, NullValue, NullValue};  // min x, min y, max x, max y
    const auto widen = [&](double x, double y) {
        // The first value replaces the null; testing each side on its own lets min and max start
        // empty without a separate flag.
        box[0] = box[0] >= NullValue ? x : std::min(box[0], x);
        box[1] = box[1] >= NullValue ? y : std::min(box[1], y);
        box[2] = box[2] >= NullValue ? x : std::max(box[2], x);
        box[3] = box[3] >= NullValue ? y : std::max(box[3], y);
    };
    bool extMin = false, extMax = false;
    // A drawing without a HEADER section is not an error: the search fails, structured_ turns
    // false and the function still returns true.
    structured_ = src_.FindSection("SECTION", "HEADER", "ENTITIES");
    if (structured_) {
        TDXFGroup g;
        for (;;) {
            if (!ReadGroup(g))
                return false;
            if (g.Code == 0 && g.Str == "ENDSEC")
                break;
            if (g.Code != 9)
                continue;
            double x = 0, y = 0;
            if (g.Str == "$EXTMIN" || g.Str == "$EXTMAX" || g.Str == "$LIMMIN" || g.Str == "$LIMMAX") {
                // The drawing limits only help out while the matching extent has not been read.
                // The point is read in either case, so that its groups are consumed and checked.
                const bool take = g.Str == "$EXTMIN" || g.Str == "$EXTMAX" || (g.Str == "$LIMMIN" && !extMin) ||
                                  (g.Str == "$LIMMAX" && !extMax);
                if (!ReadExtentPoint(x, y))
                    return false;
                if (take)
                    widen(x, y);
                if (g.Str == "$EXTMIN")
                    extMin = true;
                if (g.Str == "$EXTMAX")
                    extMax = true;
            }
        }
    }
    // Both corners must have been read as extents before the box is handed on; otherwise Load asks
    // for a zoom to the full extent once the entities are in.
    if (extMin && extMax)
        target_.HeaderExtents(box[0], box[1], box[2], box[3]);
    extentsKnown_ = extMin && extMax;
    return true;
}

// 0 read, 1 failed, 2 too many layers.
int TDXFReader::ReadLayerTable()
{
    layers_.clear();
    // A failure here is not yet an error: when the search stopped at the ENTITIES section, Load
    // sees the flag and goes on with a single layer.
    if (!src_.FindSection("SECTION", "TABLES", "ENTITIES"))
        return 1;
    if (!src_.FindSection("TABLE", "LAYER", "ENTITIES")) {
        // There are tables but none for layers, so all entities will share the single layer that
        // PrepareLayers sets up.
        structured_ = false;
        return 0;
    }
    TDXFGroup g;
    for (;;) {
        if (!ReadGroup(g))
            return 1;
        if (g.Code == 0 && g.Str == "LAYER")
            break;
        if (g.Str == "ENDTAB")
            return 1;
        if (g.Code == 70) {
            // Group 70 is taken as the last one of the table's head, so the first entry must
            // follow at once.
            if (!ReadGroup(g) || g.Code != 0 || g.Str != "LAYER")
                return 1;
            break;
        }
    }
    // At an entry's "LAYER" group.
    while (static_cast<int>(layers_.size()) < kMaxLayers) {
        layer_record entry;
        // The colour for an entry that has no group 62.
        entry.colour = 7;
        for (;;) {
            if (!ReadGroup(g))
                return 1;
            if (g.Code == 0)
                break;
            if (g.Code == 2)
                entry.name = g.Str;
            else if (g.Code == 62) {
                // A layer that is off has its colour negated: -3 means colour 3 and off. 0 also
                // counts as off.
                entry.on = g.Int > 0;
                entry.colour = std::abs(g.Int);
            }
        }
        layers_.push_back(entry);
        // The group that ended the entry is already read. If it is another LAYER the loop
        // continues inside that entry; anything else ends the table.
        if (g.Str != "LAYER")
            break;
    }
    // Filling the list counts as too many even if the table ends right there, so at most 2047
    // entries are accepted.
    return static_cast<int>(layers_.size()) >= kMaxLayers ? 2 : 0;
}

bool TDXFReader::PrepareLayers()
{
    if (structured_) {
        int count = 0;
        // Names that differ only in case are counted once, and layers that are off are not counted
        // because they are never added.
        std::vector<std::string> seen;
        for (const layer_record& l : layers_) {
            if (!l.on)
                continue;
            const std::string u = Upper(l.name);
            if (std::find(seen.begin(), seen.end(), u) != seen.end())
                continue;
            seen.push_back(u);
            if (!target_.HasLayer(l.name))
                ++count;
        }
        // Checked before the first layer is added, so a refusal here adds no layer to the target.
        if (target_.LayerCount() + count > 1994) {
            target_.ShowError(LoadLangString(txTooManyLayers) + ".");
            return false;
        }
        for (layer_record& l : layers_) {
            if (!l.on) {
                // Entities read directly from such a layer are dropped, since FindDXFLayer answers
                // false for it.
                l.layer = 0;
                continue;
            }
            std::string name = prefix_.empty() ? l.name : prefix_ + "\t" + l.name;
            // The test is made on the full name, prefix included, because that is the name the
            // target will see.
            if (target_.IsReservedLayerName(name))
                name += "-DXF";
            l.layer = target_.FindOrAddLayer(name);
        }
        return true;
    }
    // A refusal ends the load without an error message; Load then abandons what was begun.
    if (!target_.ConfirmOKCancel(Lang(txSingleLayer)))
        return false;
    layer_record single;
    single.name = "Autocad";
    single.on = true;
    single.colour = 7;
    single.layer = target_.FindOrAddLayer(prefix_.empty() ? std::string("Autocad") : prefix_ + "\tAutocad");
    // Exactly one entry at index 0, which is what FindDXFLayer returns for any name while
    // structured_ is false.
    layers_.assign(1, single);
    return true;
}

// Makes the named entry current and hands out its colour; the answer is whether the layer is on.
// An unknown name gives false and leaves both colour and current entry as they were. A layer that
// is off still becomes current and still sets colour. Names are compared with case.
bool TDXFReader::FindDXFLayer(const std::string& name, int& colour)
{
    if (!structured_) {
        if (layers_.empty())
            return false;
        currentEntry_ = 0;
        colour = layers_[0].colour;
        return true;
    }
    // Neighbouring entities mostly share a layer, so the table is searched only when the name
    // changes.
    if (currentEntry_ < 0 || layers_[static_cast<std::size_t>(currentEntry_)].name != name) {
        int found = -1;
        for (std::size_t i = 0; i < layers_.size(); ++i)
            if (layers_[i].name == name) {
                found = static_cast<int>(i);
                break;
            }
        if (found < 0)
            return false;
        currentEntry_ = found;
    }
    const layer_record& l = layers_[static_cast<std::size_t>(currentEntry_)];
    colour = l.colour;
    return l.on;
}

// Carries the entry found by FindDXFLayer over to the target. currentLayer_ is also what
// AddPointOnce compares, so this must run before points of the entity are stored.
void TDXFReader::SelectDXFLayer()
{
    currentLayer_ = currentEntry_ >= 0 ? layers_[static_cast<std::size_t>(currentEntry_)].layer : 0;
    target_.SelectLayer(currentLayer_);
}

// Load ignores the result, as a drawing can do without styles; those read before a failure stay in
// styles_. They must be in place before the blocks and entities are read, because texts look up
// their font while being read.
bool TDXFReader::ReadTextStyles()
{
    if (src_.EntitiesReached())
        return false;
    if (structured_ && !src_.FindSection("TABLE", "STYLE", "ENTITIES"))
        return false;
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code != 0)
            continue;
        if (g.Str == "ENDTAB")
            return true;
        if (g.Str != "STYLE")
            continue;
        TDXFTextStyle st;
        bool atNext = false;  // the group that ended the style was read and belongs to the next one
        while (ReadGroup(g)) {
            if (g.Code == 0) {
                atNext = true;
                break;
            }
            switch (g.Code) {
            case 2: st.Name = g.Str; break;
            case 3: st.FontFile = g.Str; break;
            case 40: st.Height = g.Real; break;
            case 41: st.WidthFactor = g.Real; break;
            // Oblique angles come in degrees and are kept in radians.
            case 50: st.Oblique = g.Real * 3.1415926535897932385 / 180; break;
            case 70: st.Flags = g.Int; break;
            case 71: st.GenerationFlags = g.Int; break;
            default: break;
            }
        }
        styles_.push_back(st);
        // At the end of the data the last group read is the style's own "0 / STYLE": it is
        // not pushed back, or it would be read as a new style for ever.
        if (!atNext)
            return false;
        // Gives the group back so that the outer loop sees the next STYLE or the ENDTAB.
        src_.PushBackGroup(g);
    }
    return false;
}

bool TDXFReader::LoadDXF(const loaddescription& d)
{
    fileName_ = d.FileName;
    if (!Open(d.FileName))
        return false;
    return Load(d);
}

bool TDXFReader::LoadDXFBytes(const std::string& bytes, const loaddescription& d)
{
    fileName_ = d.FileName;
    // Same path as LoadDXF from here on; the file name in the description serves only for
    // messages.
    src_.Assign(bytes);
    return Load(d);
}

// Resets everything an earlier load may have left, so one reader can load several drawings. Once
// BeginLoad has been called, every failure ends in AbandonLoad; the check for the first section
// comes before it and returns directly.
bool TDXFReader::Load(const loaddescription& d)
{
    extentsKnown_ = false;
    unit_ = static_cast<double>(DistanceUnitFactor(d.Units));
    // Written as a negation so that a NaN factor, for which every comparison is false, also falls
    // back to 1.
    if (!(unit_ > 0) || !std::isfinite(unit_))
        unit_ = 1;
    tolerance_ = d.Tolerance;
    structured_ = true;
    currentEntry_ = -1;
    currentLayer_ = 0;
    layers_.clear();
    reported_.clear();
    insertWarnings_.clear();
    styles_.clear();
    blocks_.clear();
    insertStack_.clear();
    src_.Rewind();

    // Pass 1: a text file starts with SECTION after its comments.
    if (!src_.Binary()) {
        TDXFGroup g;
        bool ok = false;
        // Calls the source directly and not the reader's own ReadGroup, so a file that is no DXF
        // at all gives just the one message below.
        while (src_.ReadGroup(g)) {
            if (g.Code == 999)
                continue;
            ok = g.Code == 0 && g.Str == "SECTION";
            break;
        }
        if (!ok) {
            target_.ShowError(Lang(txNoSection));
            return false;
        }
        // The search for the header looks for this very SECTION group, so it has to be seen again.
        src_.PushBackGroup(g);
    }
    target_.BeginLoad();
    bool ok = false;
    if (!ReadHeader()) {
        ReadErrorReport(txStepHeader);
    } else {
        const int layersRead = ReadLayerTable();
        if (layersRead == 2)
            target_.ShowError(Lang(txTooManyDXFLayers, {std::to_string(kMaxLayers)}));
        else if (layersRead == 1 && !src_.EntitiesReached())
            ReadErrorReport(txStepTables);
        else {
            if (src_.EntitiesReached())
                structured_ = false;
            if (PrepareLayers()) {
                // The rewind also clears the entities flag. From here on the flag tells only
                // whether ReadBlocks ran into the ENTITIES section, which is what ReadEntities
                // needs to know.
                src_.Rewind();
                ReadTextStyles();
                // Pass 3: the blocks, then the entities in the same pass (a file without blocks
                // stops the search at its entities).
                src_.Rewind();
                ReadBlocks();
                // Must follow ReadBlocks without a rewind, since it continues from the position
                // where the blocks ended.
                ok = ReadEntities();
                if (!ok)
                    ReadErrorReport(txStepEntities);
                else if (!extentsKnown_)
                    target_.ZoomAllToFullExtent();
            }
        }
    }
    // Blocks and styles are needed only during the load and are freed whether it succeeded or not.
    blocks_.clear();
    styles_.clear();
    if (!ok)
        target_.AbandonLoad();
    return ok;
}

void TDXFReader::ReportEntity(const std::string& name)
{
    // Each entity name is reported once per load, and no more than ten names in all, so a drawing
    // full of unsupported entities does not flood the user with dialogs.
    if (reported_.count(name) || reported_.size() >= 10)
        return;
    reported_.insert(name);
    target_.ShowWarning(Lang(txUnsupported, {name, fileName_}));
}

// Stops in front of the next code-0 group. At the end of the data nothing is pushed back, and the
// caller's next read fails.
void TDXFReader::SkipEntity()
{
    TDXFGroup g;
    while (ReadGroup(g))
        if (g.Code == 0) {
            src_.PushBackGroup(g);
            return;
        }
}

// Succeeds only on reaching ENDSEC; data that ends earlier makes the whole load fail.
bool TDXFReader::ReadEntities()
{
    target_.MessageLine(LoadLangString(txReading));
    lineStyle_ = target_.DefaultLineStyle();
    lineColour_ = target_.DefaultLineColour();
    lineChanged_ = false;
    symbolOne_ = target_.SymbolOnePointStyle();
    pointStyle_ = symbolOne_;
    pointColour_ = target_.DefaultPointColour();
    pointChanged_ = false;
    // The ring and its count start empty, or points of an earlier load could be matched and their
    // ids reused.
    ring_.assign(kRing, TDXFPoint());
    stored_ = 0;
    buffer_.clear();
    // When ReadBlocks stopped at the ENTITIES section its name group is already consumed, and
    // another search would run past it.
    if (structured_ && !src_.EntitiesReached()) {
        if (!src_.FindSection("SECTION", "ENTITIES", "EOF"))
            return false;
    }
    TDXFGroup g;
    for (long pass = 1;; ++pass) {
        if (pass % 1000 == 0)
            target_.MessageLine(LoadLangString(txPass) + std::to_string(pass));
        if (!ReadGroup(g)) {
            target_.MessageLine(std::string());
            return false;
        }
        if (g.Code != 0)
            continue;
        // A reference into g is enough: the readers called below use groups of their own and leave
        // this one alone.
        const std::string& v = g.Str;
        if (v == "POINT" || v == "SHAPE")
            ReadPointEntity();
        else if (v == "LINE" || v == "3DLINE")
            ReadLineEntity();
        else if (v == "POLYLINE")
            ReadPolylineEntity(false);
        else if (v == "LWPOLYLINE")
            ReadPolylineEntity(true);
        else if (v == "CIRCLE")
            ReadCircleEntity();
        else if (v == "ARC")
            ReadArcEntity();
        else if (v == "INSERT")
            ReadInsertEntity();
        else if (v == "TEXT")
            ReadTextEntity(false);
        else if (v == "MTEXT")
            ReadTextEntity(true);
        else if (v == "VIEWPORT")
            SkipEntity();
        else if (v == "ENDSEC") {
            target_.MessageLine(std::string());
            return true;
        } else {
            ReportEntity(v);
            SkipEntity();
        }
    }
}

// ---- styles and points --------------------------------------------------------------------------

void TDXFReader::SetLineColour(int dxfColour)
{
    // Compares mapped colours, so two DXF colours that map to the same target colour cause no
    // change.
    const int c = MapColour(dxfColour);
    if (c != lineColour_) {
        lineColour_ = c;
        lineChanged_ = true;
    }
}

void TDXFReader::ApplyLineColour()
{
    // Until a colour first differs from the default, the target's default style is used and no
    // style is requested. The flag then stays set for the rest of the load, so a return to the
    // default colour is looked up as well.
    if (lineChanged_)
        lineStyle_ = target_.LineStyleForColour(lineColour_);
}

void TDXFReader::SetPointColour(int dxfColour)
{
    const int c = MapColour(dxfColour);
    if (c != pointColour_) {
        pointColour_ = c;
        pointChanged_ = true;
    }
}

void TDXFReader::ApplyPointColour()
{
    if (pointChanged_)
        pointStyle_ = target_.PointStyleForColour(pointColour_);
}

// Stores a point unconditionally and puts its id into p. A negative id means the target did not
// take it; such a point stays out of the ring, and lines and arcs that use it are dropped later.
void TDXFReader::AddPointEntity(TDXFPoint& p, int pointStyle, const std::string& name)
{
    p.id = target_.AddPoint(p.x, p.y, p.z, pointStyle, name.substr(0, 16));
    if (p.id < 0)
        return;
    ++stored_;
    // The slot is the running number modulo the ring size: the 101st point lands in slot 0 and
    // replaces the oldest.
    ring_[static_cast<std::size_t>((stored_ - 1) % static_cast<long>(kRing))] = p;
}

// Reuses a recent point on the same layer that agrees in x, y and z, searching from the newest
// back. On a match p becomes the stored point, coordinates included, and the style and name passed
// in are not used. This is what lets connected lines share their end points.
void TDXFReader::AddPointOnce(TDXFPoint& p, int pointStyle, const std::string& name)
{
    p.layer = currentLayer_;
    const long n = std::min<long>(stored_, static_cast<long>(kRing));
    for (long k = 0; k < n; ++k) {
        const TDXFPoint& q = ring_[static_cast<std::size_t>((stored_ - 1 - k) % static_cast<long>(kRing))];
        if (q.layer == p.layer && SameCoord(q.x, p.x) && SameCoord(q.y, p.y) && SameCoord(q.z, p.z)) {
            p = q;
            return;
        }
    }
    AddPointEntity(p, pointStyle, name);
}

// Like AddPointOnce, for the second end of an arc. Sharing the id of the first end would describe
// a full circle, as ReadCircleEntity does on purpose, so a match lying at other's position is not
// reused.
void TDXFReader::AddPointUnlessOther(TDXFPoint& p, int pointStyle, const std::string& name, const TDXFPoint& other)
{
    p.layer = currentLayer_;
    const long n = std::min<long>(stored_, static_cast<long>(kRing));
    for (long k = 0; k < n; ++k) {
        const TDXFPoint& q = ring_[static_cast<std::size_t>((stored_ - 1 - k) % static_cast<long>(kRing))];
        if (q.layer == p.layer && SameCoord(q.x, p.x) && SameCoord(q.y, p.y) && SameCoord(q.z, p.z)) {
            if (q.x != other.x || q.y != other.y) {
                p = q;
                return;
            }
            // A second point at the same place: the coordinates are copied and the id is reset, so
            // AddPointEntity gives it its own.
            TDXFPoint at = q;
            at.id = -1;
            AddPointEntity(at, pointStyle, name);
            p = at;
            return;
        }
    }
    AddPointEntity(p, pointStyle, name);
}

void TDXFReader::AddLineEntity(std::int32_t first, const TDXFPoint& second)
{
    if (first < 0 || second.id < 0)
        return;
    target_.AddLine(first, second.id, lineStyle_);
}

void TDXFReader::AddArcEntity(const TDXFPoint& a, const TDXFPoint& b, const TDXFPoint& c, bool clockwise)
{
    if (a.id < 0 || b.id < 0 || c.id < 0)
        return;
    target_.AddArc(a.id, b.id, c.id, clockwise, lineStyle_);
}

// The one place where texts reach the target: empty ones are dropped, the length is limited to 100
// bytes and the font name is translated. mapColour is false when the caller has already mapped the
// colour; mapping twice would give a different one.
void TDXFReader::AddTextEntity(const std::string& text, double x, double y, int colour, int alignment, double bearing,
                               double height, int styleSet, const std::string& font, bool mapColour, double dx, double dy)
{
    if (text.empty())
        return;
    target_.AddText(text.substr(0, 100), x, y, alignment, bearing, mapColour ? MapColour(colour) : colour, height, styleSet,
                    MapFontName(font), dx, dy);
}

// ---- compression --------------------------------------------------------------------------------

void TDXFReader::BufferPoint(const TDXFPoint& p)
{
    // A full run is written out and its last point opens the next run, so the polyline continues
    // without a gap. The point is copied first because flushing empties the buffer; AddPointOnce
    // later finds it in the ring and reuses its id.
    if (buffer_.size() >= kRun) {
        const TDXFPoint last = buffer_.back();
        FlushCompression();
        buffer_.push_back(last);
    }
    buffer_.push_back(p);
}

// Thins the buffered run by the Douglas-Peucker method, with a list of open ranges in place of
// recursion, and then writes it. In each range the point farthest from the chord is kept if it
// lies farther off than the tolerance, and the range is split there. With a tolerance of 0 only
// the two ends would survive, so ReadPolylineEntity buffers only when it compresses.
void TDXFReader::FlushCompression()
{
    const std::size_t n = buffer_.size();
    std::vector<char> keep(n, 0);
    if (n > 0) {
        keep[0] = 1;
        keep[n - 1] = 1;
    }
    if (tolerance_ > 0 && n > 2) {
        const double tol2 = tolerance_ * tolerance_;
        struct Range { std::size_t a, b; bool first; };
        std::vector<Range> todo{{0, n - 1, true}};
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            if (r.b - r.a <= 1)
                continue;
            std::size_t c = r.a + 1;
            // Starting below zero lets a point at distance 0 be chosen, so c is meaningful even
            // when all points lie on the chord.
            double best = -1;
            for (std::size_t k = r.a + 1; k < r.b; ++k) {
                const double d = SegmentDistance2(buffer_[k].x, buffer_[k].y, buffer_[r.a].x, buffer_[r.a].y,
                                                  buffer_[r.b].x, buffer_[r.b].y);
                if (d > best) {
                    best = d;
                    c = k;
                }
            }
            // The first split is made whatever the distance, so a run of three or more points
            // keeps at least one inner point. A closed outline would otherwise shrink to its
            // coinciding ends. With tolerance 0.1 and (0,0), (5,0.05), (10,0), the middle point
            // stays although it is only 0.05 off.
            if (r.first || best > tol2) {
                keep[c] = 1;
                todo.push_back({c, r.b, false});
                todo.push_back({r.a, c, false});
            }
        }
    }
    std::vector<TDXFPoint> kept;
    for (std::size_t k = 0; k < n; ++k)
        if (keep[k])
            kept.push_back(buffer_[k]);
    buffer_.swap(kept);
    EmitBuffer();
}

// A single point makes no line and is dropped. The points are stored only now, which is when they
// get their ids.
void TDXFReader::EmitBuffer()
{
    if (buffer_.size() > 1) {
        std::int32_t previous = -1;
        for (std::size_t k = 0; k < buffer_.size(); ++k) {
            SelectDXFLayer();
            AddPointOnce(buffer_[k], symbolOne_, std::string());
            // Two neighbours closer than the matching distance end up as one stored point; the
            // line between them is then left out.
            if (k > 0 && buffer_[k].id != previous)
                AddLineEntity(previous, buffer_[k]);
            previous = buffer_[k].id;
        }
    }
    buffer_.clear();
}

// ---- entity readers -----------------------------------------------------------------------------

template <class Field>
bool TDXFReader::ReadEntityGroups(int& colour, Field field)
{
    // Shared loop of the simple entity readers. It handles layer, colour and extrusion itself and
    // offers the other groups to field, which answers whether it used them. The result is false
    // for a layer that is unknown or off and for an extruded entity. The groups are consumed in
    // any case, so a caller can just return.
    bool found = false, extruded = false, layerSeen = false;
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code == 0) {
            src_.PushBackGroup(g);
            break;
        }
        if (g.Code == 8) {
            layerSeen = true;
            found = FindDXFLayer(g.Str, colour);
        } else if (g.Code == 62) {
            // 0 and 256 carry no colour of their own, so the one FindDXFLayer supplied stays. As
            // group 8 sets colour afresh, this relies on the layer coming before the colour.
            if (g.Int != 0 && g.Int != 256) colour = g.Int;
        } else if (!field(g)) {
            extruded = extruded || Extruded(g);
        }
    }
    if (!layerSeen)
        found = FindDXFLayer("0", colour);
    return found && !extruded;
}

void TDXFReader::ReadPointEntity()
{
    std::string name;
    TDXFPoint p;
    int colour = 7;
    const bool shown = ReadEntityGroups(colour, [&](const TDXFGroup& g) {
        switch (g.Code) {
        case 2: name = g.Str.substr(0, 16); return true;
        case 10: p.x = g.Real * unit_; return true;
        case 20: p.y = g.Real * unit_; return true;
        // Group 38 is the elevation, an alternative to a z coordinate. Without either, z keeps the
        // default of TDXFPoint.
        case 30: case 38: p.z = g.Real * unit_; return true;
        default: return false;
        }
    });
    if (!shown)
        return;
    SetPointColour(colour);
    ApplyPointColour();
    // Must come before AddPointOnce, which looks for matches on the current layer only.
    SelectDXFLayer();
    AddPointOnce(p, pointStyle_, name);
}

void TDXFReader::ReadLineEntity()
{
    TDXFPoint a, b;
    int colour = 7;
    const bool shown = ReadEntityGroups(colour, [&](const TDXFGroup& g) {
        switch (g.Code) {
        case 10: a.x = g.Real * unit_; return true;
        case 20: a.y = g.Real * unit_; return true;
        case 30: a.z = g.Real * unit_; return true;
        case 11: b.x = g.Real * unit_; return true;
        case 21: b.y = g.Real * unit_; return true;
        case 31: b.z = g.Real * unit_; return true;
        // One elevation serves both ends.
        case 38: a.z = b.z = g.Real * unit_; return true;
        default: return false;
        }
    });
    if (!shown)
        return;
    SetLineColour(colour);
    ApplyLineColour();
    SelectDXFLayer();
    AddPointOnce(a, symbolOne_, std::string());
    AddPointOnce(b, symbolOne_, std::string());
    AddLineEntity(a.id, b);
}

void TDXFReader::ReadCircleEntity()
{
    TDXFPoint c;
    double radius = 1;
    int colour = 7;
    const bool shown = ReadEntityGroups(colour, [&](const TDXFGroup& g) {
        switch (g.Code) {
        case 10: c.x = g.Real * unit_; return true;
        case 20: c.y = g.Real * unit_; return true;
        case 30: case 38: c.z = g.Real * unit_; return true;
        case 40: radius = g.Real * unit_; return true;
        default: return false;
        }
    });
    if (!shown)
        return;
    SetLineColour(colour);
    ApplyLineColour();
    SelectDXFLayer();
    AddPointOnce(c, symbolOne_, std::string());
    // A circle is stored as an arc whose start and end are the same point. That point is placed
    // due north of the centre: centre (10,20) and radius 5 give (10,25).
    TDXFPoint s;
    Polar(c.x, c.y, 0, radius, s.x, s.y);
    s.z = c.z;
    AddPointOnce(s, symbolOne_, std::string());
    AddArcEntity(s, s, c, true);
}

void TDXFReader::ReadArcEntity()
{
    TDXFPoint c;
    // Used when groups are missing: radius 1 and a start bearing of north to an end bearing of
    // south.
    double radius = 1, b0 = 0, b1 = kPi;
    int colour = 7;
    const bool shown = ReadEntityGroups(colour, [&](const TDXFGroup& g) {
        switch (g.Code) {
        case 10: c.x = g.Real * unit_; return true;
        case 20: c.y = g.Real * unit_; return true;
        case 30: case 38: c.z = g.Real * unit_; return true;
        case 40: radius = g.Real * unit_; return true;
        case 50: b0 = kHalfPi - g.Real * kPi / 180; return true;
        case 51: b1 = kHalfPi - g.Real * kPi / 180; return true;
        default: return false;
        }
    });
    // Equal angles draw nothing. Angles of 0 and 360 differ, so they pass and give a full turn.
    if (!shown || b0 == b1)
        return;
    SetLineColour(colour);
    ApplyLineColour();
    SelectDXFLayer();
    AddPointOnce(c, symbolOne_, std::string());
    TDXFPoint s, e;
    Polar(c.x, c.y, b0, radius, s.x, s.y);
    Polar(c.x, c.y, b1, radius, e.x, e.y);
    s.z = e.z = c.z;
    AddPointOnce(s, symbolOne_, std::string());
    // On a full turn the end falls on the start; it then gets a point of its own, which keeps the
    // two ids apart.
    AddPointUnlessOther(e, symbolOne_, std::string(), s);
    // DXF arcs run counter-clockwise from the start angle to the end angle.
    AddArcEntity(s, e, c, false);
}

// Draws the arc from a to b that a bulge describes; the bulge is the tangent of a quarter of the
// included angle t. The centre lies at distance r from a, at the angle h off the chord's bearing.
// For a (0,0), b (10,0) and bulge 0.4142: t is 90 degrees, h 45 degrees, r = 5 / 0.7071 = 7.07 and
// the centre (5,5).
void TDXFReader::AddBulgeArc(TDXFPoint& a, TDXFPoint& b, double bulge, bool closing)
{
    const double t = 4 * std::atan(std::fabs(bulge));
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double beta = std::atan2(dx, dy);
    const double h = kHalfPi - t / 2;
    const double r = (chord / 2) / std::cos(h);
    if (Compressing() && !closing) {
        const double s = std::fabs(r) - std::sqrt(std::max(0.0, r * r - (chord / 2) * (chord / 2)));
        // s is the arc's height above its chord, about 2.07 for chord 10 and radius 7.07. An arc
        // flatter than the tolerance is treated as a straight piece and joins the run. The max
        // above guards the root against a slightly negative value from rounding at half circles.
        if (tolerance_ > s) {
            BufferPoint(b);
            return;
        }
        // A real arc interrupts the run: what is buffered is written up to a, both ends get stored
        // points, and b opens the next run.
        FlushCompression();
        SelectDXFLayer();
        AddPointOnce(a, symbolOne_, std::string());
        AddPointUnlessOther(b, symbolOne_, std::string(), a);
        buffer_.assign(1, b);
    }
    TDXFPoint c;
    Polar(a.x, a.y, bulge > 0 ? beta - h : beta + h, r, c.x, c.y);
    c.z = NullValue;
    SelectDXFLayer();
    AddPointOnce(c, symbolOne_, std::string());
    // A positive bulge bends counter-clockwise, with the centre to the left of the direction of
    // travel for arcs below a half circle; a negative one goes clockwise.
    AddArcEntity(a, b, c, bulge < 0);
}

// Reads both polyline forms. The groups up to the next code 0 are collected first: for a
// LWPOLYLINE they include all vertices, for a POLYLINE only the head, with the vertices following
// as entities of their own.
void TDXFReader::ReadPolylineEntity(bool lightweight)
{
    std::vector<TDXFGroup> head;
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code == 0) {
            src_.PushBackGroup(g);
            break;
        }
        head.push_back(g);
    }
    int colour = 7, flags = 0, count = -1;
    double z = NullValue;
    bool found = false, extruded = false, layerSeen = false;
    std::size_t vertexStart = head.size();
    for (std::size_t k = 0; k < head.size(); ++k) {
        const TDXFGroup& h = head[k];
        extruded = extruded || Extruded(h);
        // The first x coordinate of a LWPOLYLINE starts its vertices. Later groups such as 70 or
        // 62 then no longer count as settings of the whole polyline. A POLYLINE keeps vertexStart
        // at the end, so its entire head is examined.
        if (lightweight && h.Code == 10 && vertexStart == head.size())
            vertexStart = k;
        if (k >= vertexStart)
            continue;
        switch (h.Code) {
        case 8: layerSeen = true; found = FindDXFLayer(h.Str, colour); break;
        case 38: z = h.Real * unit_; break;
        case 62: if (h.Int != 0 && h.Int != 256) colour = h.Int; break;
        case 70: flags = h.Int; break;
        case 90: count = h.Int; break;
        default: break;
        }
    }
    if (!layerSeen)
        found = FindDXFLayer("0", colour);
    if (!found || extruded) {
        // The vertices of a POLYLINE that is not drawn must still be consumed, or the main loop
        // would meet them as unsupported entities. The groups behind SEQEND are passed over there.
        if (!lightweight)
            while (ReadGroup(g))
                if (g.Code == 0 && g.Str == "SEQEND")
                    break;
        return;
    }
    // In a polyface mesh some VERTEX records are faces, which the vertex loop below would take for
    // points.
    if (!lightweight && (flags & 64)) {
        ReadPolyfaceMesh(colour);
        return;
    }
    const bool compress = tolerance_ > 0 && (!lightweight || count > 2);
    const double savedTolerance = tolerance_;
    // A zero tolerance also switches compression off inside AddBulgeArc. The old value is restored
    // at the end, so nothing in between may return early.
    if (!compress)
        tolerance_ = 0;
    buffer_.clear();
    target_.BeginPolyline();

    struct TVertex { TDXFPoint p; double bulge = 0; int flags = 0; };
    bool haveFirst = false;
    TDXFPoint first;
    TVertex prev;
    int vertexColour = colour;
    int vertices = 0;
    const auto handleVertex = [&](TVertex v) {
        // A vertex with exactly this flag takes no part: it is not stored and does not become
        // prev, so the next segment starts from the vertex before it.
        if (v.flags == 16)
            return;
        SelectDXFLayer();
        // Without compression the ids are needed at once for the lines. With it the points are
        // stored when the run is flushed.
        if (!compress)
            AddPointOnce(v.p, symbolOne_, std::string());
        if (!haveFirst) {
            haveFirst = true;
            first = v.p;
            if (compress)
                BufferPoint(v.p);
            prev = v;
            return;
        }
        // A repeated position draws nothing, but the vertex still becomes prev, so its bulge
        // applies to the next segment.
        if (v.p.x != prev.p.x || v.p.y != prev.p.y) {
            if (prev.bulge != 0)
                AddBulgeArc(prev.p, v.p, prev.bulge, false);
            else if (compress)
                BufferPoint(v.p);
            else
                AddLineEntity(prev.p.id, v.p);
        }
        prev = v;
    };
    // One vertex's groups; the colour is set for the segment that starts there.
    const auto vertexGroup = [&](TVertex& v, bool& seenX, const TDXFGroup& h) {
        switch (h.Code) {
        case 10: if (!seenX) { v.p.x = h.Real * unit_; seenX = true; } break;
        case 20: v.p.y = h.Real * unit_; break;
        // A height carries over to the following vertices until another one is given, since each
        // new vertex starts with z.
        case 30: z = h.Real * unit_; v.p.z = z; break;
        case 42: v.bulge = h.Real; break;
        case 62: if (h.Int != 0 && h.Int != 256) vertexColour = h.Int; break;
        case 70: v.flags = h.Int; break;
        default: break;
        }
    };
    if (lightweight) {
        std::size_t k = vertexStart;
        while (k < head.size() && (count < 0 || vertices < count)) {
            // Set before the vertex is read, while the segment drawn in handleVertex ends at that
            // vertex. A colour read with vertex 2 therefore shows on the segment from 2 to 3.
            SetLineColour(vertexColour);
            ApplyLineColour();
            TVertex v;
            v.p.z = z;
            bool seenX = false;
            vertexGroup(v, seenX, head[k++]);
            // The next group 10 opens the next vertex, so everything up to it belongs to this one.
            while (k < head.size() && head[k].Code != 10)
                vertexGroup(v, seenX, head[k++]);
            ++vertices;
            handleVertex(v);
        }
    } else {
        while (ReadGroup(g)) {
            if (g.Code != 0)
                continue;
            if (g.Str == "SEQEND") {
                SkipEntity();
                break;
            }
            if (g.Str != "VERTEX") {
                // Another entity without a SEQEND also ends the polyline and is left for the main
                // loop.
                src_.PushBackGroup(g);
                break;
            }
            SetLineColour(vertexColour);
            ApplyLineColour();
            TVertex v;
            v.p.z = z;
            bool seenX = false;
            while (ReadGroup(g)) {
                if (g.Code == 0) {
                    src_.PushBackGroup(g);
                    break;
                }
                vertexGroup(v, seenX, g);
            }
            handleVertex(v);
        }
    }
    // Writes the last run while the tolerance is still in force, and before the closing segment
    // looks for the stored ends.
    if (compress)
        FlushCompression();
    // Closes only a polyline whose flag asks for it and whose ends really differ, so one that
    // repeats its first vertex gets no segment of zero length.
    if (haveFirst && (flags & 1) &&
        (std::fabs(prev.p.x - first.x) > 0.00005 || std::fabs(prev.p.y - first.y) > 0.00005)) {
        TDXFPoint last = prev.p, start = first;
        if (compress) {
            // The stored points that stand for the two vertices.
            SelectDXFLayer();
            // In a compressed run the ids went to the buffer's copies, so both ends are looked up
            // again, or stored anew if they have left the ring.
            last.id = start.id = -1;
            AddPointOnce(last, symbolOne_, std::string());
            AddPointOnce(start, symbolOne_, std::string());
        }
        // The closing call bypasses compression: the last run is already written, and a point
        // buffered now would never be flushed.
        if (prev.bulge != 0)
            AddBulgeArc(last, start, prev.bulge, true);
        else
            AddLineEntity(last.id, start);
    }
    tolerance_ = savedTolerance;
    target_.EndPolyline();
}

// Draws the edges of a polyface mesh. The coordinate records come first and the faces after them,
// each face naming up to four records by number starting at 1, so all records are collected before
// any edge is drawn.
void TDXFReader::ReadPolyfaceMesh(int colour)
{
    SetLineColour(colour);
    ApplyLineColour();
    struct TMeshRecord { double x = 0, y = 0, z = NullValue; int flags = 0; int index[4] = {0, 0, 0, 0}; };
    std::vector<TMeshRecord> records;
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code != 0)
            continue;
        if (g.Str == "SEQEND") {
            SkipEntity();
            break;
        }
        if (g.Str != "VERTEX") {
            src_.PushBackGroup(g);
            break;
        }
        TMeshRecord r;
        while (ReadGroup(g)) {
            if (g.Code == 0) {
                src_.PushBackGroup(g);
                break;
            }
            switch (g.Code) {
            case 10: r.x = g.Real * unit_; break;
            case 20: r.y = g.Real * unit_; break;
            case 30: r.z = g.Real * unit_; break;
            case 70: r.flags = g.Int; break;
            // Taken as a signed 16-bit number, so an index stored as 65534 becomes -2.
            case 71: case 72: case 73: case 74: r.index[g.Code - 71] = static_cast<std::int16_t>(g.Int); break;
            default: break;
            }
        }
        records.push_back(r);
    }
    // A face carries flag 128 and a first index other than 0; coordinate records fail this test.
    const auto isFace = [](const TMeshRecord& r) { return (r.flags & 128) && r.index[0] != 0; };
    const auto edge = [&](int a, int b) {
        if (a == 0 || b == 0)
            return;
        const std::size_t ia = static_cast<std::size_t>(std::abs(a)), ib = static_cast<std::size_t>(std::abs(b));
        // An index beyond the records skips the edge rather than reading past the list.
        if (ia > records.size() || ib > records.size())
            return;
        const TMeshRecord &ra = records[ia - 1], &rb = records[ib - 1];
        SelectDXFLayer();
        TDXFPoint pa, pb;
        pa.x = ra.x; pa.y = ra.y; pa.z = ra.z;
        pb.x = rb.x; pb.y = rb.y; pb.z = rb.z;
        AddPointOnce(pa, symbolOne_, std::string());
        AddPointOnce(pb, symbolOne_, std::string());
        // A negative first index marks the edge as hidden: its points are stored but no line is
        // drawn. The indexes 1, -2, 3, 0 draw 1-2 and 3-1 and leave out 2-3. Ends merged into one
        // position give no line either.
        if ((pa.x != pb.x || pa.y != pb.y) && a > 0)
            AddLineEntity(pa.id, pb);
    };
    std::size_t k = 0;
    while (k < records.size() && !isFace(records[k]))
        ++k;
    for (; k < records.size() && isFace(records[k]); ++k) {
        const int* ix = records[k].index;
        edge(ix[0], ix[1]);
        edge(ix[1], ix[2]);
        // A zero fourth index means a triangle, which closes from the third corner back to the
        // first.
        if (ix[3] != 0) {
            edge(ix[2], ix[3]);
            edge(ix[3], ix[0]);
        } else {
            edge(ix[2], ix[0]);
        }
    }
}

void TDXFReader::ReadTextEntity(bool paragraph)
{
    std::string text, style = "Standard";
    double x = 0, y = 0, ax = NullValue, ay = NullValue, height = 1, bearing = kHalfPi;
    int colour = 7, h72 = 0, v73 = 0;
    const bool shown = ReadEntityGroups(colour, [&](const TDXFGroup& g) {
        switch (g.Code) {
        // Long paragraph text arrives in several groups; they are joined in the order in which
        // they come.
        case 1: case 3: text += g.Str; return true;
        case 7: style = g.Str; return true;
        case 10: x = g.Real * unit_; return true;
        case 20: y = g.Real * unit_; return true;
        case 11: ax = g.Real * unit_; return true;
        case 21: ay = g.Real * unit_; return true;
        case 40: height = g.Real * unit_; return true;
        case 50: bearing = kHalfPi - g.Real * kPi / 180; return true;
        // In paragraph text these groups have another meaning. They are swallowed without effect,
        // so the alignment stays 0.
        case 72: if (!paragraph) h72 = g.Int; return true;
        case 73: if (!paragraph) v73 = g.Int; return true;
        default: return false;
        }
    });
    if (!shown)
        return;
    SelectDXFLayer();
    double dx = 0, dy = 0;
    // An aligned text is anchored at its second point. x and y move there, and dx and dy keep the
    // way back to the first point: x = 10 with ax = 12 gives x = 12 and dx = -2. Both coordinates
    // must have been given.
    if ((h72 != 0 || v73 != 0) && ax < NullValue && ay < NullValue) {
        dx = x - ax;
        dy = y - ay;
        x = ax;
        y = ay;
    }
    const int horizontal = h72 == 1 || h72 == 4 ? 2 : (h72 == 2 ? 1 : 0);
    const int vertical = v73 == 1 ? 3 : (v73 == 2 ? 2 : (v73 == 3 ? 1 : 0));
    // Horizontal 1 and 4 become 2, and 2 becomes 1; vertical 1 becomes 3, 2 stays, 3 becomes 1. A
    // text with groups 72 = 1 and 73 = 2 gets 2 + 4 * 2 = 10.
    const int alignment = horizontal + 4 * vertical;
    std::string font = "Arial";
    for (const TDXFTextStyle& s : styles_)
        if (Upper(s.Name) == Upper(style)) {
            if (!s.FontFile.empty())
                font = s.FontFile;
            break;
        }
    if (!paragraph) {
        AddTextEntity(ConvertDXFText(text), x, y, colour, alignment, bearing, height, 0, font, true, dx, dy);
        return;
    }
    for (const TMTEXTLine& line : ParseParagraphText(text, font, colour, height, unit_)) {
        // One bit per property, so bold and underlined text gives 1 + 4 = 5.
        const int set = (line.Bold ? 1 : 0) | (line.Italic ? 2 : 0) | (line.Underline ? 4 : 0);
        AddTextEntity(ConvertDXFText(line.Text), x, y, line.Colour, alignment, bearing, line.Height, set, line.FontName,
                      true, dx, dy);
        // Each line moves the next one down by its own height. Empty lines do so too, although
        // AddTextEntity writes nothing for them.
        y -= line.Height;
    }
}

// ---- blocks and inserts -------------------------------------------------------------------------

bool TDXFReader::ReadBlocks()
{
    // When the drawing has no blocks the search stops at the ENTITIES section and sets the flag
    // that ReadEntities tests.
    if (!src_.FindSection("SECTION", "BLOCKS", "ENTITIES"))
        return false;
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code != 0)
            continue;
        if (g.Str == "ENDSEC")
            return true;
        if (g.Str == "BLOCK" && !ReadBlock())
            return false;
    }
    return false;
}

namespace {

// Reads one stored entity's groups (up to the next code 0, pushed back by the caller's loop).
void StoredGroup(TBlockEntity& e, const TDXFGroup& g, double unit, bool& seenX)
{
    // Applies the meanings shared by all kinds without knowing which kind it is. Group 40
    // therefore fills both radius and height, and each kind later uses its own. Only the first
    // group 10 counts, so a later one cannot overwrite the position.
    switch (g.Code) {
    case 8: e.layer = g.Str; break;
    case 62: e.colour = g.Int; break;
    case 10: if (!seenX) { e.x1 = g.Real * unit; seenX = true; } break;
    case 20: e.y1 = g.Real * unit; break;
    case 30: e.z1 = g.Real * unit; break;
    case 11: e.x2 = g.Real * unit; break;
    case 21: e.y2 = g.Real * unit; break;
    case 31: e.z2 = g.Real * unit; break;
    case 38: e.z1 = e.z2 = g.Real * unit; break;
    case 40: e.radius = g.Real * unit; e.height = g.Real * unit; break;
    case 41: e.sx = g.Real; break;
    case 42: e.sy = g.Real; break;
    case 1: e.text = g.Str; break;
    case 2: e.block = g.Str; break;
    case 7: e.font = g.Str; break;
    default: break;
    }
}

} // namespace

// Reads one block up to ENDBLK. The block is listed before it is filled; b stays valid because the
// list holds a pointer to it. False means that the data ended inside the block.
bool TDXFReader::ReadBlock()
{
    auto block = std::make_unique<TDXFBlock>();
    TDXFBlock& b = *block;
    blocks_.push_back(std::move(block));
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code == 0)
            break;
        switch (g.Code) {
        case 2: b.name = g.Str; break;
        case 10: b.bx = g.Real * unit_; break;
        case 20: b.by = g.Real * unit_; break;
        case 30: b.bz = g.Real * unit_; break;
        case 70: b.anonymous = (g.Int & 1) != 0; break;
        default: break;
        }
    }
    if (g.Code != 0)
        return false;
    // g is the first entity's code-0 group.
    for (;;) {
        // At the top of the loop g always holds a code-0 group not yet dealt with. Each branch
        // must leave it so, even those that store nothing.
        if (g.Code == 0 && g.Str == "ENDBLK")
            return true;
        const std::string kind = g.Code == 0 ? g.Str : std::string();
        TBlockEntity e;
        bool seenX = false;
        std::vector<TDXFGroup> groups;
        bool more = false;
        while ((more = ReadGroup(g)) && g.Code != 0)
            groups.push_back(g);
        if (!more)
            return false;
        if (kind == "POINT" || kind == "LINE" || kind == "3DLINE" || kind == "CIRCLE" || kind == "ARC") {
            double b0 = 0, b1 = kPi;
            for (const TDXFGroup& x : groups) {
                StoredGroup(e, x, unit_, seenX);
                if (x.Code == 50)
                    b0 = kHalfPi - x.Real * kPi / 180;
                if (x.Code == 51)
                    b1 = kHalfPi - x.Real * kPi / 180;
            }
            if (kind == "POINT")
                e.kind = 0;
            else if (kind == "CIRCLE") {
                e.kind = 5;
                // Groups 10 and 20 of a circle or an arc give the centre, so the coordinates move
                // from the first point to c.
                e.cx = e.x1; e.cy = e.y1; e.cz = e.z1;
            } else if (kind == "ARC") {
                if (b0 == b1)
                    continue;
                e.kind = 2;
                e.cx = e.x1; e.cy = e.y1; e.cz = e.z1;
                // The ends are computed only after all groups are read, so the order of centre,
                // radius and angles does not matter.
                Polar(e.cx, e.cy, b0, e.radius, e.x1, e.y1);
                Polar(e.cx, e.cy, b1, e.radius, e.x2, e.y2);
                e.z1 = e.z2 = e.cz;
                e.clockwise = false;
            } else
                e.kind = 1;
            b.entities.push_back(std::move(e));
        } else if (kind == "TEXT") {
            double ax = 0, ay = 0;
            int h72 = 0, v73 = 0;
            for (const TDXFGroup& x : groups) {
                StoredGroup(e, x, unit_, seenX);
                if (x.Code == 11) ax = x.Real * unit_;
                if (x.Code == 21) ay = x.Real * unit_;
                if (x.Code == 50) e.rotation = x.Real * kPi / 180;
                if (x.Code == 72) h72 = x.Int;
                if (x.Code == 73) v73 = x.Int;
            }
            if (h72 != 0 || v73 != 0) {
                e.dx = e.x1 - ax;
                e.dy = e.y1 - ay;
                e.x1 = ax;
                e.y1 = ay;
            }
            const int horizontal = h72 == 1 || h72 == 4 ? 2 : (h72 == 2 ? 1 : 0);
            const int vertical = v73 == 1 ? 3 : (v73 == 2 ? 2 : (v73 == 3 ? 1 : 0));
            e.alignment = horizontal + 4 * vertical;
            std::string font = "Arial";
            // Finds the font at once, so the stored entity carries the font itself in place of the
            // style name. A text without a style uses "Standard".
            for (const TDXFTextStyle& s : styles_)
                if (Upper(s.Name) == Upper(e.font.empty() ? std::string("Standard") : e.font)) {
                    if (!s.FontFile.empty())
                        font = s.FontFile;
                    break;
                }
            e.font = font;
            e.text = ConvertDXFText(e.text);
            e.kind = 4;
            if (!e.text.empty())
                b.entities.push_back(std::move(e));
        } else if (kind == "INSERT") {
            int follows = 0;
            for (const TDXFGroup& x : groups) {
                StoredGroup(e, x, unit_, seenX);
                if (x.Code == 50) e.rotation = x.Real * kPi / 180;
                if (x.Code == 66) follows = x.Int;
            }
            // Attributes follow as entities up to SEQEND. They are not stored; they and the groups
            // of SEQEND are consumed so that g ends on the next entity.
            if (follows == 1) {
                while (g.Code != 0 || g.Str != "SEQEND")
                    if (!ReadGroup(g))
                        return false;
                while ((more = ReadGroup(g)) && g.Code != 0) {
                }
                if (!more)
                    return false;
            }
            e.kind = 6;
            b.entities.push_back(std::move(e));
        } else if (kind == "POLYLINE" || kind == "LWPOLYLINE") {
            const bool lw = kind == "LWPOLYLINE";
            int flags = 0, count = -1, colour = 0;
            double z = NullValue;
            std::size_t k = 0;
            // For a LWPOLYLINE k stops at the first vertex and the loop further down takes over
            // from there; for a POLYLINE all groups belong to the head.
            for (; k < groups.size(); ++k) {
                const TDXFGroup& x = groups[k];
                if (lw && x.Code == 10)
                    break;
                if (x.Code == 8) e.layer = x.Str;
                if (x.Code == 38) z = x.Real * unit_;
                if (x.Code == 62) colour = x.Int;
                if (x.Code == 70) flags = x.Int;
                if (x.Code == 90) count = x.Int;
            }
            e.colour = colour;
            struct V { double x = 0, y = 0, z = NullValue, bulge = 0; int flags = 0, colour = 0; };
            std::vector<V> vs;
            const auto vgroup = [&](V& v, bool& sx, const TDXFGroup& x) {
                if (x.Code == 10 && !sx) { v.x = x.Real * unit_; sx = true; }
                if (x.Code == 20) v.y = x.Real * unit_;
                // As in ReadPolylineEntity, a height stays in force for the vertices that follow.
                if (x.Code == 30) { z = x.Real * unit_; v.z = z; }
                if (x.Code == 42) v.bulge = x.Real;
                if (x.Code == 62) v.colour = x.Int;
                if (x.Code == 70) v.flags = x.Int;
            };
            if (lw) {
                while (k < groups.size() && (count < 0 || static_cast<int>(vs.size()) < count)) {
                    V v;
                    v.z = z;
                    bool sx = false;
                    vgroup(v, sx, groups[k++]);
                    while (k < groups.size() && groups[k].Code != 10)
                        vgroup(v, sx, groups[k++]);
                    vs.push_back(v);
                }
            } else {
                // The vertices follow as VERTEX entities up to SEQEND.
                while (g.Code == 0 && g.Str == "VERTEX") {
                    V v;
                    v.z = z;
                    bool sx = false;
                    while ((more = ReadGroup(g)) && g.Code != 0)
                        vgroup(v, sx, g);
                    if (!more)
                        return false;
                    vs.push_back(v);
                }
                if (g.Code == 0 && g.Str == "SEQEND") {
                    while ((more = ReadGroup(g)) && g.Code != 0) {
                    }
                    if (!more)
                        return false;
                }
            }
            int current = colour;
            // Stores one segment as a line or an arc. The arc's centre is found as in AddBulgeArc,
            // for example midway between the ends for a bulge of 1, where t is a half turn and h
            // is 0. No tolerance is applied here: block polylines are stored uncompressed.
            const auto member = [&](const V& from, const V& to) {
                TBlockEntity m;
                m.layer = e.layer;
                m.colour = current;
                m.x1 = from.x; m.y1 = from.y; m.z1 = from.z;
                m.x2 = to.x; m.y2 = to.y; m.z2 = to.z;
                if (from.bulge != 0) {
                    const double t = 4 * std::atan(std::fabs(from.bulge));
                    const double dx = to.x - from.x, dy = to.y - from.y;
                    const double chord = std::sqrt(dx * dx + dy * dy);
                    const double beta = std::atan2(dx, dy);
                    const double h = kHalfPi - t / 2;
                    const double r = (chord / 2) / std::cos(h);
                    Polar(from.x, from.y, from.bulge > 0 ? beta - h : beta + h, r, m.cx, m.cy);
                    m.cz = NullValue;
                    m.kind = 2;
                    m.clockwise = from.bulge < 0;
                } else {
                    m.kind = 1;
                }
                e.members.push_back(m);
            };
            bool haveFirst = false;
            V first, prev;
            for (const V& v : vs) {
                if (v.colour != 0 && v.colour != 256)
                    current = v.colour;
                if (v.flags == 16)
                    continue;
                if (!haveFirst) {
                    haveFirst = true;
                    first = prev = v;
                    continue;
                }
                if (v.x != prev.x || v.y != prev.y)
                    member(prev, v);
                prev = v;
            }
            // The closing segment goes back to the first vertex and bends by the bulge of the last
            // one.
            if (haveFirst && (flags & 1) && (prev.x != first.x || prev.y != first.y))
                member(prev, first);
            e.kind = 3;
            b.entities.push_back(std::move(e));
        }
        // Other entities are skipped; g holds the next code-0 group.
    }
}

// Ignores case and returns the first block of that name, or nullptr. The pointer stays good until
// the blocks are cleared at the end of the load.
TDXFBlock* TDXFReader::FindBlock(const std::string& name)
{
    const std::string u = Upper(name);
    for (auto& b : blocks_)
        if (Upper(b->name) == u)
            return b.get();
    return nullptr;
}

void TDXFReader::ReadInsertEntity()
{
    // Does not use ReadEntityGroups because it also needs the name of the layer, which InsertBlock
    // passes on to stored entities that have none.
    std::string name;
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
    int colour = 7, follows = 0;
    bool found = false, extruded = false, layerSeen = false;
    std::string layer;
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code == 0)
            break;
        switch (g.Code) {
        case 2: name = g.Str; break;
        case 8: layerSeen = true; layer = g.Str; found = FindDXFLayer(g.Str, colour); break;
        case 10: x = g.Real * unit_; break;
        case 20: y = g.Real * unit_; break;
        case 41: sx = g.Real; break;
        case 42: sy = g.Real; break;
        case 50: rotation = g.Real * kPi / 180; break;
        case 62: if (g.Int != 0 && g.Int != 256) colour = g.Int; break;
        case 66: follows = g.Int; break;
        default: extruded = extruded || Extruded(g); break;
        }
    }
    if (g.Code != 0)
        return;
    if (follows == 1) {
        // Skips the attached attributes, which the main loop would otherwise report as
        // unsupported. This happens before the tests below, so the source is at the next entity
        // even if the insert is not drawn.
        while (g.Code != 0 || g.Str != "SEQEND")
            if (!ReadGroup(g))
                return;
        SkipEntity();
    } else {
        src_.PushBackGroup(g);
    }
    if (!layerSeen) {
        layer = "0";
        found = FindDXFLayer(layer, colour);
    }
    if (!found || extruded)
        return;
    // An insert that names an unknown block draws nothing and gives no message.
    if (TDXFBlock* b = FindBlock(name))
        InsertBlock(*b, colour, layer, Placement(b->bx, b->by, rotation, sx, sy, x, y), 1);
}

// Guards the recursion of InsertBlock. A block already on the stack would contain itself: if A
// holds B and B holds A, the inner A is left out and the rest is drawn. Each block name is warned
// about once per load, whichever of the two reasons applied. On false nothing is pushed, so
// LeaveBlock must not be called.
bool TDXFReader::EnterBlock(TDXFBlock& block, int depth)
{
    const bool cycle = std::find(insertStack_.begin(), insertStack_.end(), &block) != insertStack_.end();
    if (cycle || depth > MaxInsertDepth) {
        if (insertWarnings_.insert(Upper(block.name)).second)
            target_.ShowWarning(Lang(cycle ? txInsertCycle : txInsertTooDeep, {block.name, std::to_string(MaxInsertDepth)}));
        return false;
    }
    insertStack_.push_back(&block);
    return true;
}

void TDXFReader::LeaveBlock(TDXFBlock&) { insertStack_.pop_back(); }

TDXFReader::TPlacement TDXFReader::Placement(double bx, double by, double r, double sx, double sy, double x, double y)
{
    // Translate by the base point, scale, rotate, translate to the insertion point.
    const double cr = std::cos(r), sr = std::sin(r);
    // A block point (bx, by) maps to (a*bx + b*by + e, c*bx + d*by + f). With base (1,0), a
    // quarter turn, scale 2 and insertion at (10,10): a = 0, b = -2, c = 2, d = 0, e = 10, f = 8.
    // The block point (3,0) then goes to (10,14), which is 2 units scaled to 4 and turned north.
    TPlacement m;
    m.a = cr * sx;
    m.b = -sr * sy;
    m.c = sr * sx;
    m.d = cr * sy;
    m.e = x - m.a * bx - m.b * by;
    m.f = y - m.c * bx - m.d * by;
    return m;
}

void TDXFReader::InsertBlock(TDXFBlock& block, int insColour, const std::string& insLayer, const TPlacement& m, int depth)
{
    // Only a direct insert of such a block is left out; nested in another block it is drawn. The
    // test precedes EnterBlock, so the stack stays balanced.
    if (depth == 1 && block.anonymous)
        return;
    if (!EnterBlock(block, depth))
        return;
    const auto transform = [&](double bx, double by, double& px, double& py) {
        px = m.a * bx + m.b * by + m.e;
        py = m.c * bx + m.d * by + m.f;
    };
    // Scales along the block's axes; arcs and circles need the two equal and the axes square.
    const double scaleX = std::hypot(m.a, m.c), scaleY = std::hypot(m.b, m.d);
    const double det = m.a * m.d - m.b * m.c;
    // Unequal scales or skewed axes, which nested inserts can produce, would turn a circle into an
    // ellipse. Arcs and circles are left out in that case; lines, points and texts are still
    // drawn.
    const bool uniform = std::fabs(scaleX - scaleY) <= 0.0001 &&
                         std::fabs(m.a * m.b + m.c * m.d) <= 1e-9 * std::max(1.0, scaleX * scaleY);
    const bool mirrored = det < 0;
    // hypot loses the sign, so a mirror is put back as a negative x scale for the text offsets. An
    // insert with scales -1 and 1 has det = -1 and gets sx = -1, sy = 1.
    const double sx = mirrored ? -scaleX : scaleX, sy = scaleY;

    // The layer and colour of one stored entity.
    const auto attributes = [&](const TBlockEntity& e, bool line) {
        const std::string& layer = e.layer.empty() ? insLayer : e.layer;
        // A fallback for a layer that is not in the table, as FindDXFLayer then leaves layerColour
        // untouched.
        int layerColour = currentEntry_ >= 0 ? layers_[static_cast<std::size_t>(currentEntry_)].colour : 7;
        FindDXFLayer(layer, layerColour);
        SelectDXFLayer();
        // The entity's own colour comes first, then that of the insert for 0, and the layer's if
        // the result still says "by block" or "by layer".
        int colour = e.colour != 0 ? e.colour : insColour;
        if (colour == 0 || colour == 256)
            colour = layerColour;
        if (line) {
            SetLineColour(colour);
            ApplyLineColour();
        } else {
            SetPointColour(colour);
            ApplyPointColour();
        }
        return colour;
    };
    // A lambda cannot name itself, so it receives itself as self to draw the members of a
    // polyline.
    const auto insertOne = [&](const TBlockEntity& e, auto& self) -> void {
        switch (e.kind) {
        case 0: {
            TDXFPoint p;
            transform(e.x1, e.y1, p.x, p.y);
            p.z = e.z1;
            attributes(e, false);
            AddPointOnce(p, 1, std::string());
            break;
        }
        case 1: {
            TDXFPoint a, b;
            transform(e.x1, e.y1, a.x, a.y);
            transform(e.x2, e.y2, b.x, b.y);
            a.z = e.z1;
            b.z = e.z2;
            attributes(e, true);
            AddPointOnce(a, symbolOne_, std::string());
            AddPointOnce(b, symbolOne_, std::string());
            AddLineEntity(a.id, b);
            break;
        }
        case 2: {
            if (!uniform)
                break;
            TDXFPoint a, b, c;
            transform(e.x1, e.y1, a.x, a.y);
            transform(e.x2, e.y2, b.x, b.y);
            transform(e.cx, e.cy, c.x, c.y);
            a.z = e.z1;
            b.z = e.z2;
            c.z = e.cz;
            // Selects the layer and the line style, so it must precede the points and the arc.
            attributes(e, true);
            AddPointOnce(c, symbolOne_, std::string());
            AddPointOnce(a, symbolOne_, std::string());
            AddPointOnce(b, symbolOne_, std::string());
            // A mirror turns the arc's sense: its ends swap.
            if (!mirrored)
                AddArcEntity(a, b, c, e.clockwise);
            else
                AddArcEntity(b, a, c, e.clockwise);
            break;
        }
        case 5: {
            if (!uniform)
                break;
            TDXFPoint c, s;
            transform(e.cx, e.cy, c.x, c.y);
            c.z = e.cz;
            attributes(e, true);
            AddPointOnce(c, symbolOne_, std::string());
            // The two scales are equal here, so either fits. The start point is set due north of
            // the transformed centre, since the insert's rotation makes no difference to a circle.
            Polar(c.x, c.y, 0, e.radius * scaleX, s.x, s.y);
            s.z = c.z;
            AddPointOnce(s, symbolOne_, std::string());
            AddArcEntity(s, s, c, true);
            break;
        }
        case 4: {
            double px = 0, py = 0;
            transform(e.x1, e.y1, px, py);
            const int colour = attributes(e, false);
            // The direction of the text's base line in the plan.
            const double ux = std::cos(e.rotation), uy = std::sin(e.rotation);
            // Sends the direction of the base line through the matrix without the translation and
            // measures its angle again, so rotation and mirroring of all nested inserts are
            // included. A level text in an insert turned by 90 degrees gives an angle of 90
            // degrees and thus a bearing of 0.
            const double angle = std::atan2(m.c * ux + m.d * uy, m.a * ux + m.b * uy);
            AddTextEntity(e.text, px, py, MapColour(colour), e.alignment, kHalfPi - angle, scaleX * e.height, 0, e.font,
                          false, e.dx * sx, e.dy * sy);
            break;
        }
        case 3:
            // Inside this loop m is a member and hides the placement; the nested call still uses
            // the placement the lambdas captured. Members are lines and arcs only, so this goes
            // one level deep.
            for (const TBlockEntity& m : e.members)
                self(m, self);
            break;
        case 6: {
            TDXFBlock* nested = FindBlock(e.block);
            if (!nested)
                break;
            // The nested placement inside this one.
            const TPlacement n = Placement(nested->bx, nested->by, e.rotation, e.sx, e.sy, e.x1, e.y1);
            TPlacement both;
            // The product of the two placements, with the nested one applied first. If this one
            // scales by 2 and moves by (10,0) and the nested one moves by (3,0), then e = 2 * 3 +
            // 10 = 16, and the nested point (1,0) lands at x = 18.
            both.a = m.a * n.a + m.b * n.c;
            both.b = m.a * n.b + m.b * n.d;
            both.c = m.c * n.a + m.d * n.c;
            both.d = m.c * n.b + m.d * n.d;
            both.e = m.a * n.e + m.b * n.f + m.e;
            both.f = m.c * n.e + m.d * n.f + m.f;
            // The increased depth is what EnterBlock checks against its limit. Colour and layer of
            // the outermost insert are passed down unchanged.
            InsertBlock(*nested, insColour, insLayer, both, depth + 1);
            break;
        }
        default:
            break;
        }
    };
    for (const TBlockEntity& e : block.entities)
        insertOne(e, insertOne);
    // Matches the EnterBlock above; the loop must have no early return, or the block would stay on
    // the stack and later inserts of it would pass for a cycle.
    LeaveBlock(block);
}

} // namespace vdxf
