#pragma once
// The small pieces of the mapping-package interface file: the keyword rule, the value column, the
// point name fields, and scanners for the number lists, style definitions and tangent
// definitions inside values. Numbers are read without the locale (a point is the decimal
// separator whatever the user's settings).
#include "engine/base/tValueTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace sdrmap {

// The value of a field starts in column 17.
constexpr std::size_t kValueColumn = 16;

// A line matches a keyword when the two agree up to the end of the shorter; an empty line matches
// no keyword. Case counts.
bool Matches(std::string_view line, std::string_view keyword);

// Everything from column 17 on (empty for a shorter line).
std::string_view ValueFrom(std::string_view line, std::size_t column = kValueColumn);
// The value from column 17 with one trailing line feed removed.
std::string TextValue(std::string_view line);
// The text without one trailing line feed.
std::string_view WithoutLineFeed(std::string_view text);

// The name with every leading '0' removed ("007" names point 7).
std::string WithoutLeadingZeros(std::string name);

// A point name field from pos: leading blanks and control characters skipped, the name up to the
// next comma or control character, trailing blanks removed, leading zeros removed. pos is left on
// the character that ended the name (or the end).
std::string PointNameField(std::string_view text, std::size_t& pos);

// A scanf-like cursor over a value: numbers and words with the C rules of "%d", "%lf", "%[...]"
// and literal characters. Every read answers false and leaves the output alone when the text
// does not hold what is asked; the cursor then stays where it was.
class tScanner {
public:
    explicit tScanner(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}
    void SkipBlanks();
    // "%d", "%lf": blanks skipped first.
    bool Int(int& value);
    bool Real(double& value);
    // A literal character, not preceded by blanks (as in a format without a blank before it).
    bool Literal(char c);
    // A blank in the format: any run of blanks, none included.
    tScanner& Blanks()
    {
        SkipBlanks();
        return *this;
    }
    // "%[A-Za-z]": at least one letter.
    bool Letters(std::string& word);
    // "%[A-Za-z0-9 ]": at least one letter, digit or blank.
    bool NameChars(std::string& word);
    std::size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_;
};

// Up to `count` reals separated by commas ("%lf,%lf,%lf"), blanks allowed before a number and
// before its comma. Values not read are set to the null real. Answers how many were read.
int ScanRealList(std::string_view text, double* values, int count);

// A "%d, %[A-Za-z0-9 ]" table entry (symbol or line type name). False when it does not hold one.
bool ScanTableEntry(std::string_view text, int& number, std::string& name);

// A style definition that is blank: nothing but blanks and the line feed.
bool IsBlankDefinition(std::string_view text);

struct tLineDefinition {
    int linetype = 0;
    double length = kNullDouble;
    std::string unit;
    double width = kNullDouble;
    int colour = 0;
};
struct tPointDefinition {
    int symbol = 0;
    double size = kNullDouble;
    std::string unit;
    int colour = 0;
    double rotation = kNullDouble;
};
struct tTextDefinition {
    double height = kNullDouble;
    std::string unit;
    int font = 0;
    int colour = 0;
    int anchor = 0;
};
// "%d, %lf, %[A-Za-z], %lf, %*[A-Za-z], %d"; fields not read keep their null or zero.
void ScanLineDefinition(std::string_view text, tLineDefinition& def);
// "%d, %lf, %[A-Za-z], %d, %lf".
void ScanPointDefinition(std::string_view text, tPointDefinition& def);
// "%lf, %[A-Za-z], %d, %d, %d".
void ScanTextDefinition(std::string_view text, tTextDefinition& def);

// The tangent kinds of a curve end.
enum tTangentKind : int { tkNormal = 0, tkReflected = 1, tkStraight = 2, tkRadial = 3 };

struct tTangentDefinition {
    int kind = tkNormal;
    // The point the tangent passes through (straight), by name or by coordinates; the centre
    // coordinates of a radial tangent. Coordinates in the file's unit as read.
    std::string pointName;
    double east;
    double north;
    tTangentDefinition();
};
// Reads a tangent value (line feed removed) into the definition: its point is cleared first;
// an unknown value leaves the kind as it was.
void ScanTangent(std::string_view value, tTangentDefinition& def);

// The direction word of an arc: clockwise when it matches "Clockwise".
bool IsClockwise(std::string_view word);

} // namespace sdrmap
