#pragma once
// The M5 job file format as data: the line layout, the value type identifiers with their unit
// categories and setting flags, the unit words and the text kinds (the program names of text
// lines), with the line cutter and the shape tests of a line's three value types. The M5 import,
// the M5 export and the digital level file reader share these.
//
// A data line: "For M5|" (0-6), "Adr " (7-10), the address (11-15), "|", the information type
// (17-18, "PI" for a point line), the marking digit (19), a blank, the 27-character information
// field (21-47), "|", and three value blocks at 49, 72 and 95, each the identifier (2), a blank,
// the value (14, right-aligned), a blank, the unit word (4) and "|".
#include <string>

namespace m5format {

constexpr const char* kLineStart = "For M5|";
constexpr int kInfoWidth = 27;
constexpr int kBlockStart[3] = {49, 72, 95};
constexpr int kValueTypeCount = 64;
constexpr int kTextKindCount = 80;
// The text kinds of the K200 instruments are 0 to 18, those of the others 19 to 79.
constexpr int kK200LastKind = 18;

// Value type indices (the identifier in the comment).
enum ValueType : int {
    vtEmpty = 0,
    vtE_ = 1,   // "E_"
    vtN_ = 2,   // "N_"
    vtEl = 3,   // "El"
    vtX = 4,    // "X"
    vtY = 5,    // "Y"
    vtZ = 6,    // "Z"
    vtde = 7,
    vtdn = 8,
    vtdx = 9,
    vtdy = 10,
    vtdz = 11,
    vtih = 12,
    vtth = 13,
    vtSD = 14,
    vtD = 15,
    vtHD = 16,
    vtE = 17,   // "E" (horizontal distance)
    vtHz = 18,
    vtV1 = 19,
    vtV2 = 20,
    vtV3 = 21,
    vtV4 = 22,
    vth = 23,
    vtOm = 24,
    vtom = 25,
    vtm = 26,
    vts = 27,
    vtdl = 28,
    vtdq = 29,
    vtdc = 30,
    vtdr = 31,
    vtda = 32,
    vte = 33,
    vtn = 34,
    vtx = 35,
    vty = 36,
    vtz = 37,
    vtTl = 38,
    vtTr = 39,
    vtTv = 40,
    vtTh = 41,
    vtTs = 42,
    vtT_ = 43,
    vtP = 44,
    vtA = 45,
    vtvn = 46,
    vtve = 47,
    vtvx = 48,
    vtvy = 49,
    vtvz = 50,
    vt49 = 51,
    vt20 = 52,
    vt21 = 53,
    vt22 = 54,
    vt05 = 55,
    vt01 = 56,
    vtER = 57,
    vtrk = 58,
    vt44 = 59,
    vt54 = 60,
    vt55 = 61,
    vt56 = 62,
    vt57 = 63,
};

// Unit categories: 0 plain number, 1 length, 2 angle, 3 gradient in percent, 4 temperature,
// 5 pressure.
struct tValueTypeInfo {
    const char* identifier;
    int category;
    int setting;
};
extern const tValueTypeInfo kValueTypes[kValueTypeCount];

struct tTextKindInfo {
    const char* english;
    const char* german;
    int startsProgram;  // flag A: the kind becomes the current program
    int ignored;        // flag B: the lines of the program are not imported
};
extern const tTextKindInfo kTextKinds[kTextKindCount];

// One line cut into its fields.
struct tM5Line {
    int address = 0;
    std::string infoType;
    bool point = false;
    std::string info;
    int textKind = -1;
    int types[3] = {0, 0, 0};
    std::string values[3];
};

// Blanks removed at both ends.
std::string Strip(const std::string& text);
// The piece of the text from pos, at most count characters (empty past its end).
std::string Cut(const std::string& text, std::size_t pos, std::size_t count);
// The integer a C conversion reads from the start of the text (0 when none).
int LeadingInt(const std::string& text);
// The real a C conversion reads from the start of the text; ok false when nothing reads as one.
double LeadingReal(const std::string& text, bool& ok);

// The value type of an identifier (blanks at both ends ignored, compared case-sensitively); -1
// when the table does not hold it.
int FindValueType(const std::string& identifier);
// The first kind of first..last whose English text, and then whose German text, begins the
// stripped information field; -1 when none.
int MatchTextKind(const std::string& strippedField, int first, int last);
// The unit word as compared: stripped and lower case.
std::string UnitWord(const std::string& text);

// The address (when asked), information type, point flag and information field. The text kind is
// left to the caller, who knows the instrument.
void DecodeHeader(const std::string& line, tM5Line& out, bool withAddress);
// The three value types and value texts (the 19 characters after each identifier).
void DecodeValues(const std::string& line, tM5Line& out);

// Shape tests of a line's three value types.
bool Has(const int types[3], int type);
bool IsIgnoredShape(const int types[3]);
bool IsCoordinateLine(const int types[3]);
bool IsCoordinateTriple(const int types[3], bool lineProgram);
bool IsLocatedLine(const int types[3], bool lineProgram);
bool IsPolarLine(const int types[3]);
// Angles without a distance: Hz, a vertical angle and an empty block.
bool IsAnglesOnlyLine(const int types[3]);
bool IsReducedLine(const int types[3]);
bool IsDifferenceLine(const int types[3]);
bool IsLineOffsetShape(const int types[3]);

} // namespace m5format
