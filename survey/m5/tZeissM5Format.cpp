/*
 * Holds the tables of the M5 line format and the stateless functions that cut a line by fixed
 * columns and classify it. DecodeHeader and DecodeValues fill a tM5Line; the caller then strips
 * the information field and passes it to MatchTextKind with the range of kinds that suits the
 * instrument. Values stay as text until LeadingReal and UnitWord read them. The shape tests look
 * at the three value types alone, and several of them overlap, so the order in which a caller asks
 * them decides how a line is treated.
 */
#include "survey/m5/tZeissM5Format.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace m5format {

// The position of a row is its ValueType number: FindValueType returns the row index, and the
// shape tests compare it with the enum. A row inserted or moved here without the same change in
// the enum would make lines pass the wrong tests.
const tValueTypeInfo kValueTypes[kValueTypeCount] = {
    {"", 0, 0},   {"E_", 1, 0}, {"N_", 1, 0}, {"El", 1, 0}, {"X", 1, 0},  {"Y", 1, 0},  {"Z", 1, 0},  {"de", 1, 0},
    {"dn", 1, 0}, {"dx", 1, 0}, {"dy", 1, 0}, {"dz", 1, 0}, {"ih", 1, 0}, {"th", 1, 0}, {"SD", 1, 0}, {"D", 1, 0},
    {"HD", 1, 0}, {"E", 1, 0},  {"Hz", 2, 0}, {"V1", 2, 0}, {"V2", 2, 0}, {"V3", 2, 0}, {"V4", 3, 0}, {"h", 1, 0},
    {"Om", 2, 0}, {"om", 2, 0}, {"m", 0, 0},  {"s", 0, 0},  {"dl", 1, 0}, {"dq", 1, 0}, {"dc", 1, 0}, {"dr", 1, 0},
    {"da", 2, 0}, {"e", 1, 0},  {"n", 1, 0},  {"x", 1, 0},  {"y", 1, 0},  {"z", 1, 0},  {"Tl", 1, 0}, {"Tr", 1, 0},
    {"Tv", 1, 0}, {"Th", 1, 0}, {"Ts", 1, 0}, {"T_", 4, 0}, {"P", 5, 0},  {"A", 1, 0},  {"vn", 1, 0}, {"ve", 1, 0},
    {"vx", 1, 0}, {"vy", 1, 0}, {"vz", 1, 0}, {"49", 0, 1}, {"20", 0, 1}, {"21", 0, 1}, {"22", 0, 1}, {"05", 0, 1},
    {"01", 0, 1}, {"ER", 1, 1}, {"rk", 0, 1}, {"44", 0, 1}, {"54", 0, 1}, {"55", 1, 1}, {"56", 0, 1}, {"57", 0, 1},
};

namespace {
// Stands in the German column of kinds that have no German text. An empty text there would not do:
// MatchTextKind compares as many characters as the text has, and a comparison of no characters
// succeeds for any field.
constexpr const char* kNoGerman = "---------------------------";
}

// Flag A is 0 for the kinds that do not start a program; flag B marks the programs whose lines
// are not imported.
const tTextKindInfo kTextKinds[kTextKindCount] = {
    {"INPUT", "EINGABE", 0, 0},
    {"UN STAT", "L-STAT1", 1, 0},
    {"KN STAT", "L-STAT2", 1, 0},
    {"EL STAT", "Z-STAT", 1, 0},
    {"HOLD", "HOLD", 1, 0},
    {"Hz=0", "Hz=0", 1, 0},
    {"POLAR", "POLARP.", 1, 0},
    {"ST-OUT", "ABSTECK", 1, 0},
    {"SO P-LN", "ABG P-G", 1, 0},
    {"OBJ. HT", "OBJEKTH", 1, 0},
    {"CON.DST", "SPANNM.", 1, 0},
    {"STA+OFF", "PKT-GER", 1, 0},
    {"A=S", "A=S", 0, 0},
    {"B=S", "B=S", 0, 0},
    {"P=S", "P=S", 0, 0},
    {"A-B", "A-B", 0, 0},
    {"CONST.", "KONST.", 0, 0},
    {"INTERS.", "SCHNITT", 1, 0},
    {"START", "START", 1, 0},
    {"MEASURE", "MESSUNG", 1, 0},
    {"FREE STATIONING", "FREIE STATIONIERUNG", 1, 0},
    {"STAT. KNWN. PNT.:", "STAT. BEK. PUNKT:", 1, 0},
    {"STAT. KNWN. PNT.", "STAT. BEK. PUNKT", 1, 0},
    {"Eccentric Station", "Exzentrischer Standpunkt", 1, 0},
    {"HEIGHTSTATIONING", "HOEHENSTATIONIERUNG", 1, 0},
    {"SINGLE PNT ADJUST: s=free", "EINZELPUNKTAUSGL.: m = frei", 0, 0},
    {"Std Dev. before Adjust.", "Std.abw. a priori", 0, 0},
    {"Distance for unit weight", "Gewichtseinheitsstrecke", 0, 0},
    {"Set Hz", "Hz-Setzen", 1, 0},
    {"COORDINATES/DETAIL PNTS/", "KOORDINATEN/AUFNAHME/", 1, 0},
    {"INPUT VALUES", "EINGABEWERTE", 0, 0},
    {"NO REFLECTOR", "OHNE REFLEKTOR", 0, 0},
    {"NORMAL REFLECTOR", "NORMALER REFLEKTOR", 0, 0},
    {"360 RND REFLECTOR", "RUNDUM REFLEKTOR", 0, 0},
    {"REFLECT FOIL", "REFLEX FOLIE", 0, 0},
    {"GENER. INTERSECTION PT", "SENKR. SCHNITT PUNKT", 0, 0},
    {"PERP. INTERSECTION PT", "ALLG. SCHNITT PUNKT", 0, 0},
    {"HIDDEN POINT", "KANALSTAB", 1, 0},
    {"OBJECT HEIGHT", "OBJEKTHOEHE", 1, 0},
    {"COORDINATES/SETTING OUT/", "KOORDINATEN/ABSTECKUNG/", 1, 0},
    {"TRAVERSE POINT", "POLYGONPUNKT", 1, 0},
    {"TRAVERSE", "POLYGONZUG", 0, 0},
    {"COORDINATES PP", "KOORDINATEN PP", 1, 0},
    {"END POINT", "ENDPUNKT", 1, 0},
    {"AVERAGE FORESIGHT", "MITTEL VORBLICK", 0, 0},
    {"AVERAGE BACKSIGHT", "MITTEL RUECKBLICK", 0, 0},
    {"Arc Intersect", "Bogenschnitt", 1, 0},
    {"Error in Arc Intersect", "Geradenschnitt", 1, 0},
    {"Definition Intersect", "Definition Schnitt", 1, 1},
    {"P-P", "P-P", 0, 0},
    {"2KP-Radius", "2KP-Radius", 0, 0},
    {"MP-Radius", "MP-Radius", 0, 0},
    {"Radius", "Radius", 0, 0},
    {"Result", "Schnittpunktberechnung", 1, 0},
    {"Intersect.Ang.", "Schnittwinkel", 0, 0},
    {"Offset A:", "Abstaende:", 0, 0},
    {"Intersect Pt S1", "Schnittpunkt S1", 1, 0},
    {"SPECIAL/ POINT TO LINE", "SPEZIAL/ABST. PUNKT-GERADE", 1, 0},
    {"STATION", "STATION", 0, 0},
    {"Distance and offset", "Kleinpunktberechnung", 1, 1},
    {"Transformation on a line", "Transformation auf Linie", 1, 1},
    {"Distance Comparison", "Streckenvergleich", 1, 0},
    {"ADJUST/STANDARD/", "JUSTIERUNG/STANDARD/", 0, 0},
    {"START", "START", 1, 0},
    {"Basisstation fix", kNoGerman, 1, 0},
    {"Detail Points", kNoGerman, 1, 0},
    {"Ecc. Detail Pts", kNoGerman, 1, 0},
    {"Eccentric measurement", kNoGerman, 1, 0},
    {"SOLUTION", kNoGerman, 0, 0},
    {"HEIGHT:", kNoGerman, 0, 0},
    {"Excenter North/East", kNoGerman, 0, 0},
    {"Lengthen", kNoGerman, 0, 0},
    {"Intersection of lines", kNoGerman, 0, 0},
    {"Bilateration", kNoGerman, 0, 0},
    {"Line Offset", kNoGerman, 0, 0},
    {"Setting Out", kNoGerman, 1, 0},
    {"Transformation", kNoGerman, 1, 0},
    {"Position Parameter", kNoGerman, 0, 0},
    {"Height Parameter", kNoGerman, 0, 0},
    {"Corrections", kNoGerman, 0, 0},
};

// Removes spaces and tabs, but not line ends. For a text of blanks alone b reaches the end, the
// second loop does not run, and the result is empty.
std::string Strip(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return text.substr(b, e - b);
}

// The check is needed because substr throws when pos lies beyond the end. With it, a line that
// breaks off early decodes to empty fields instead of stopping the import.
std::string Cut(const std::string& text, std::size_t pos, std::size_t count)
{
    if (pos >= text.size()) return std::string();
    return text.substr(pos, count);
}

// As atoi reads it, but held at the int's limits where the digits name a larger number.
int LeadingInt(const std::string& text)
{
    // strtoll stops at the limits of long long when the digits run past them, so the clamp gets a
    // defined value even then. With a 32-bit int, 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT_MIN, INT_MAX));
}

// strtod skips leading blanks and stops at the first character that does not belong to the number,
// so a right-aligned value followed by its unit word can be passed as it is: "   12.345 m" gives
// 12.345. When nothing can be read, end stays at begin; the result is then 0.0 and ok tells it
// from a real zero.
double LeadingReal(const std::string& text, bool& ok)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    ok = end != begin;
    return ok ? value : 0.0;
}

// Case matters: "E" is 17 and "e" is 33, "Om" is 24 and "om" is 25. The -1 for an unknown
// identifier goes into tM5Line::types, so test for it before using a type as an index into
// kValueTypes.
int FindValueType(const std::string& identifier)
{
    const std::string id = Strip(identifier);
    for (int i = 0; i < kValueTypeCount; ++i)
        if (id == kValueTypes[i].identifier) return i;
    return -1;
}

// Both limits are included. The first match wins and only the beginning is compared, so a longer
// text has to stand before a shorter one that begins it: "TRAVERSE POINT 12" would be taken for
// "TRAVERSE" if those rows changed places. The range matters too: over the whole table
// "OBJEKTHOEHE" would stop at "OBJEKTH" of the K200 kinds.
int MatchTextKind(const std::string& field, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (field.compare(0, std::strlen(kTextKinds[i].english), kTextKinds[i].english) == 0) return i;
    for (int i = first; i <= last; ++i)
        if (field.compare(0, std::strlen(kTextKinds[i].german), kTextKinds[i].german) == 0) return i;
    return -1;
}

// The cast to unsigned char is required, because tolower is undefined for the negative values a
// plain char can hold.
std::string UnitWord(const std::string& text)
{
    std::string unit = Strip(text);
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return unit;
}

// Without withAddress the address keeps the value it had in out. The information field is stored
// with its blanks, so it needs Strip before MatchTextKind. Resetting textKind keeps the kind of an
// earlier line from surviving in a reused tM5Line.
void DecodeHeader(const std::string& line, tM5Line& out, bool withAddress)
{
    if (withAddress) out.address = LeadingInt(Cut(line, 11, 5));
    out.infoType = Cut(line, 17, 2);
    out.point = out.infoType == "PI";
    out.info = Cut(line, 21, kInfoWidth);
    out.textKind = -1;
}

// The 19 characters hold the value (14), a blank and the unit word (4). For the block at 49 they
// run from 52 to 70, just before the bar at 71 and the next block at 72.
void DecodeValues(const std::string& line, tM5Line& out)
{
    for (int b = 0; b < 3; ++b) {
        out.types[b] = FindValueType(Cut(line, static_cast<std::size_t>(kBlockStart[b]), 2));
        out.values[b] = Cut(line, static_cast<std::size_t>(kBlockStart[b] + 3), 19);
    }
}

// Looks in all three blocks, so tests built on it do not depend on the order of the values in the
// line.
bool Has(const int t[3], int type) { return t[0] == type || t[1] == type || t[2] == type; }

// Unlike the tests built on Has, this one depends on position: one distance type filling all three
// blocks, or Hz in the middle with both neighbours empty.
bool IsIgnoredShape(const int t[3])
{
    return (t[0] == vtHD && t[1] == vtHD && t[2] == vtHD) || (t[0] == vtE && t[1] == vtE && t[2] == vtE) ||
           (t[0] == vtEmpty && t[1] == vtHz && t[2] == vtEmpty);
}

// The two families may be mixed here: E_, Y and El pass, although IsCoordinateTriple rejects them
// because it wants both axes from one family.
bool IsCoordinateLine(const int t[3])
{
    return (Has(t, vtE_) || Has(t, vtX)) && (Has(t, vtN_) || Has(t, vtY)) &&
           (Has(t, vtEl) || Has(t, vtZ) || Has(t, vtEmpty));
}

bool IsCoordinateTriple(const int t[3], bool lineProgram)
{
    if (((Has(t, vtE_) && Has(t, vtN_)) || (Has(t, vtX) && Has(t, vtY))) &&
        (Has(t, vtEl) || Has(t, vtZ) || Has(t, vtEmpty)))
        return true;
    // In a line program the lower-case types do not count as a position: x, y and z pass outside
    // one and fail inside it. IsReducedLine accepts them in either case.
    if (lineProgram) return false;
    return (Has(t, vtx) && Has(t, vty) && (Has(t, vtz) || Has(t, vtEmpty))) ||
           (Has(t, vte) && Has(t, vtn) && (Has(t, vtz) || Has(t, vth) || Has(t, vtEmpty)));
}

// Besides coordinates, a direction with a horizontal distance (HD or E) fixes a place, with or
// without the height difference h.
bool IsLocatedLine(const int t[3], bool lineProgram)
{
    return IsCoordinateTriple(t, lineProgram) ||
           (Has(t, vtHz) && (Has(t, vtHD) || Has(t, vtE)) && (Has(t, vth) || Has(t, vtEmpty)));
}

namespace {
bool HasVertical(const int t[3]) { return Has(t, vtV1) || Has(t, vtV2) || Has(t, vtV3) || Has(t, vtV4); }
}

// An empty block is accepted in place of the distance, so whatever IsAnglesOnlyLine accepts passes
// here as well.
bool IsPolarLine(const int t[3])
{
    return Has(t, vtHz) && HasVertical(t) && (Has(t, vtSD) || Has(t, vtD) || Has(t, vtEmpty));
}

bool IsAnglesOnlyLine(const int t[3]) { return Has(t, vtHz) && HasVertical(t) && Has(t, vtEmpty); }

// The first form is a distance set with a height, the second a pair of lower-case coordinates.
// Outside a line program the second form also passes IsCoordinateTriple.
bool IsReducedLine(const int t[3])
{
    if ((Has(t, vtSD) || Has(t, vtD)) && (Has(t, vtHD) || Has(t, vtE)) && (Has(t, vtEl) || Has(t, vtZ) || Has(t, vth)))
        return true;
    return ((Has(t, vtx) && Has(t, vty)) || (Has(t, vte) && Has(t, vtn))) &&
           (Has(t, vtz) || Has(t, vth) || Has(t, vtEmpty));
}

bool IsDifferenceLine(const int t[3])
{
    const bool east = Has(t, vtde) || Has(t, vtdx);
    if (east && (Has(t, vtdn) || Has(t, vtdy)) && (Has(t, vtdz) || Has(t, vth) || Has(t, vtEmpty))) return true;
    // A height difference may stand without the pair, but not beside de or dx: dz, dx and an empty
    // block are half a pair and are rejected.
    if (Has(t, vtdz) && Has(t, vtEmpty) && !east) return true;
    return Has(t, vtdl) && (Has(t, vtdq) || Has(t, vtdc));
}

// A narrower case of the last form of IsDifferenceLine, with da in the remaining block. A caller
// that tells the two apart has to ask this one first.
bool IsLineOffsetShape(const int t[3]) { return Has(t, vtdl) && Has(t, vtda) && (Has(t, vtdq) || Has(t, vtdc)); }

} // namespace m5format
