/*
 * Cuts the text of interface file lines into names, numbers, style definitions and tangents. The
 * style definition scanners run a tScanner from left to right and stop at the first piece that
 * does not fit, so what was read before it stays and the rest keeps its earlier value. Tangents go
 * another way: the keyword rule picks the kind, then the text after the keyword is tested for a
 * point name or a coordinate pair. Nothing is reported here; a caller sees a short value only by
 * the result or by fields still unset.
 */
#include "survey/imports/mapfile/tSDRMapFormat.h"

#include "engine/base/tValueTypes.h"

#include <charconv>

namespace sdrmap {

namespace format_detail {

// The same set as isspace in the C locale, written out so that the answer does not change with the
// locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters where char is signed: a byte from 128 up would be negative there, count as a
// control character and cut an accented name short.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

} // namespace format_detail

bool Matches(std::string_view line, std::string_view keyword)
{
    if (line.empty()) return false;
    // Only the common length is compared, so "Clock" and "Clockwise arc" both match "Clockwise". A
    // one-letter line matches every keyword with that first letter, which makes the order of tests
    // in a caller significant.
    const std::size_t n = line.size() < keyword.size() ? line.size() : keyword.size();
    return line.compare(0, n, keyword.substr(0, n)) == 0;
}

std::string_view ValueFrom(std::string_view line, std::size_t column)
{
    return line.size() > column ? line.substr(column) : std::string_view();
}

std::string_view WithoutLineFeed(std::string_view text)
{
    // One line feed goes and no more: "abc\r\n" keeps its carriage return. The result still points
    // into the caller's text.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return text;
}

std::string TextValue(std::string_view line) { return std::string(WithoutLineFeed(ValueFrom(line))); }

std::string WithoutLeadingZeros(std::string name)
{
    // A name of zeros alone becomes empty, "100" is untouched and "00A0" gives "A0".
    const std::size_t first = name.find_first_not_of('0');
    return first == std::string::npos ? std::string() : name.substr(first);
}

// For " 007 ,12" the blank is skipped, "007 " is cut at the comma, trimmed to "007" and returned
// as "7", with pos on the comma. Blanks inside a name are kept.
std::string PointNameField(std::string_view text, std::size_t& pos)
{
    using format_detail::IsControl;
    while (pos < text.size() && (text[pos] == ' ' || IsControl(text[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && !IsControl(text[pos])) ++pos;
    std::string_view name = text.substr(start, pos - start);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return WithoutLeadingZeros(std::string(name));
}

// ---- tScanner

void tScanner::SkipBlanks()
{
    while (pos_ < text_.size() && format_detail::IsBlank(text_[pos_])) ++pos_;
}

bool tScanner::Int(int& value)
{
    const std::size_t start = pos_;
    SkipBlanks();
    std::size_t p = pos_;
    bool negative = false;
    // The sign is taken by hand because from_chars does not accept a leading plus.
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    long long v = 0;
    const auto [end, ec] = std::from_chars(text_.data() + p, text_.data() + text_.size(), v);
    // A number that overflows long long fails here too. The cursor goes back to before the skipped
    // blanks, so another kind of read can be tried from the same place.
    if (ec != std::errc() || end == text_.data() + p) {
        pos_ = start;
        return false;
    }
    value = static_cast<int>(negative ? -v : v);
    pos_ = static_cast<std::size_t>(end - text_.data());
    return true;
}

bool tScanner::Real(double& value)
{
    const std::size_t start = pos_;
    SkipBlanks();
    std::size_t p = pos_;
    bool negative = false;
    // As in Int, from_chars would refuse the plus. It would accept a minus, though, so without the
    // test below "+-5" would be read as -5.
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    // A second sign is not a number.
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        pos_ = start;
        return false;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text_.data() + p, text_.data() + text_.size(), v);
    if (ec != std::errc() || end == text_.data() + p) {
        pos_ = start;
        return false;
    }
    value = negative ? -v : v;
    pos_ = static_cast<std::size_t>(end - text_.data());
    return true;
}

bool tScanner::Literal(char c)
{
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    return false;
}

bool tScanner::Letters(std::string& word)
{
    std::size_t p = pos_;
    while (p < text_.size() && format_detail::IsLetter(text_[p])) ++p;
    if (p == pos_) return false;
    word.assign(text_.substr(pos_, p - pos_));
    pos_ = p;
    return true;
}

bool tScanner::NameChars(std::string& word)
{
    using namespace format_detail;
    // A local index runs ahead and pos_ moves only on success. Blanks belong to the word, so
    // "Fence Line" is read whole and trailing blanks stay in it, while a hyphen ends it.
    std::size_t p = pos_;
    while (p < text_.size() && (IsLetter(text_[p]) || IsDigit(text_[p]) || text_[p] == ' ')) ++p;
    if (p == pos_) return false;
    word.assign(text_.substr(pos_, p - pos_));
    pos_ = p;
    return true;
}

// ---- values

int ScanRealList(std::string_view text, double* values, int count)
{
    // All values are set to null before scanning, so an early return leaves no old number behind.
    // With count 3, "10.5, 20" gives 10.5, 20 and null, and the answer is 2.
    for (int k = 0; k < count; ++k) values[k] = kNullDouble;
    tScanner s(text);
    for (int k = 0; k < count; ++k) {
        if (k > 0 && !s.Blanks().Literal(',')) return k;
        if (!s.Real(values[k])) return k;
    }
    return count;
}

bool ScanTableEntry(std::string_view text, int& number, std::string& name)
{
    tScanner s(text);
    int n = 0;
    std::string word;
    // Read into locals first, so that a number without a usable name changes neither output. The
    // comma must follow the number directly: "3, Fence" is an entry, "3 , Fence" is not.
    if (!s.Int(n) || !s.Literal(',') || !s.Blanks().NameChars(word)) return false;
    number = n;
    name = word;
    return true;
}

bool IsBlankDefinition(std::string_view text)
{
    // A tab or a carriage return counts as content. Empty text is blank.
    for (char c : text)
        if (c != ' ' && c != '\n') return false;
    return true;
}

void ScanLineDefinition(std::string_view text, tLineDefinition& def)
{
    tScanner s(text);
    std::string skipped;
    // Each step needs the one before it. "2, 5.0, , 0.3" sets the line type and the length, then
    // finds no unit word and leaves width and colour at their defaults.
    if (!s.Int(def.linetype) || !s.Literal(',')) return;
    if (!s.Real(def.length) || !s.Literal(',')) return;
    if (!s.Blanks().Letters(def.unit) || !s.Literal(',')) return;
    if (!s.Real(def.width) || !s.Literal(',')) return;
    // The second unit word is read only to get past it; if it is missing, the colour after it is
    // not reached.
    if (!s.Blanks().Letters(skipped) || !s.Literal(',')) return;
    s.Int(def.colour);
}

void ScanPointDefinition(std::string_view text, tPointDefinition& def)
{
    tScanner s(text);
    if (!s.Int(def.symbol) || !s.Literal(',')) return;
    if (!s.Real(def.size) || !s.Literal(',')) return;
    if (!s.Blanks().Letters(def.unit) || !s.Literal(',')) return;
    if (!s.Int(def.colour) || !s.Literal(',')) return;
    // The last field may be absent: rotation then stays null, which PointStyleHandle takes as
    // unturned.
    s.Real(def.rotation);
}

void ScanTextDefinition(std::string_view text, tTextDefinition& def)
{
    tScanner s(text);
    if (!s.Real(def.height) || !s.Literal(',')) return;
    if (!s.Blanks().Letters(def.unit) || !s.Literal(',')) return;
    // The font number must parse even though TextStyleHandle does not use it, or the colour and
    // the anchor behind it are lost.
    if (!s.Int(def.font) || !s.Literal(',')) return;
    if (!s.Int(def.colour) || !s.Literal(',')) return;
    s.Int(def.anchor);
}

tTangentDefinition::tTangentDefinition() : east(kNullDouble), north(kNullDouble) {}

namespace format_detail {

// After the kind's word: commas and blanks skipped.
std::size_t AfterWord(std::string_view value, std::size_t length)
{
    // The keyword may have matched a shorter value, so the length is held to the end of the text.
    std::size_t p = length < value.size() ? length : value.size();
    while (p < value.size() && (value[p] == ',' || value[p] == ' ')) ++p;
    return p;
}

bool StartsWith(std::string_view text, std::size_t pos, std::string_view word)
{
    // Unlike Matches, this needs the whole word. The test of pos comes first because substr throws
    // beyond the end.
    return pos <= text.size() && text.substr(pos).substr(0, word.size()) == word;
}

// " %lf, %lf": easting, then northing.
void ScanPair(std::string_view value, std::size_t pos, tTangentDefinition& def)
{
    tScanner s(value, pos);
    double east = kNullDouble, north = kNullDouble;
    // The easting is stored as soon as it is read, so a broken northing leaves a definition with
    // only one of the two.
    if (!s.Real(east)) return;
    def.east = east;
    if (!s.Literal(',') || !s.Real(north)) return;
    def.north = north;
}

} // namespace format_detail

void ScanTangent(std::string_view value, tTangentDefinition& def)
{
    using namespace format_detail;
    def.pointName.clear();
    def.east = def.north = kNullDouble;
    constexpr std::string_view kNormal = "Normal Tan", kReflected = "Reflected Tan", kStraight = "Straight Tan",
                               kRadial = "Radial Tan";
    // The order decides for shortened values: "R" fits both "Reflected Tan" and "Radial Tan" and
    // becomes reflected.
    if (Matches(value, kNormal)) {
        def.kind = tkNormal;
    } else if (Matches(value, kReflected)) {
        def.kind = tkReflected;
    } else if (Matches(value, kStraight)) {
        def.kind = tkStraight;
        // For "Straight Tan, Tan pt = 007" the keyword is 12 characters long, p moves past the
        // comma and blank to 14, and the name read after the equals sign is "7". If neither form
        // follows, the kind is set without a point.
        const std::size_t p = AfterWord(value, kStraight.size());
        constexpr std::string_view kByName = "Tan pt =", kByCoords = "Tan pt coords (X,Y) =";
        if (StartsWith(value, p, kByName)) {
            std::size_t q = p + kByName.size();
            def.pointName = PointNameField(value, q);
        } else if (StartsWith(value, p, kByCoords)) {
            ScanPair(value, p + kByCoords.size(), def);
        }
    } else if (Matches(value, kRadial)) {
        def.kind = tkRadial;
        const std::size_t p = AfterWord(value, kRadial.size());
        constexpr std::string_view kCentre = "Cent pt coords (X,Y) =";
        if (StartsWith(value, p, kCentre)) ScanPair(value, p + kCentre.size(), def);
    }
}

// "C" is enough for clockwise, while "Counter" fails at its second letter.
bool IsClockwise(std::string_view word) { return !word.empty() && Matches(word, "Clockwise"); }

} // namespace sdrmap
