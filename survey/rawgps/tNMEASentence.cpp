/*
 * Parses one line of a receiver's log into a position: time, coordinates, height and quality.
 * Parse identifies the kind of sentence, then runs the parser for it, which reads the fields
 * strictly from left to right. All of them share one cursor and one running checksum, so every
 * field must be consumed in its place, even an unwanted one. The checksum is compared last, when
 * the whole body has been passed. Grid positions are also converted through the project's
 * coordinate system before they are accepted.
 */
#include "survey/rawgps/tNMEASentence.h"

#include "engine/geodesy/tTolvarWorldCoord.h"

#include <cstdlib>
#include <cstring>

namespace nmea {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at the start of text (after its leading blanks), 0 when there is none.
std::size_t NumberLength(const char* text, bool real)
{
    // Takes a sign, digits, and for reals a point and an exponent: "-.5" has length 3 and "12.5M"
    // length 4. At least one digit is needed, so a lone sign or point counts as no number.
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    std::size_t digits = 0;
    while (IsDigit(text[i])) ++i, ++digits;
    if (real && text[i] == '.') {
        ++i;
        while (IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (real && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is taken only when a digit follows it; in "1e" the number is just "1".
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') ++j;
        if (IsDigit(text[j])) {
            while (IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}
} // namespace

// Hands strtod only the part measured above, so forms it would otherwise accept, such as "inf" or
// hexadecimal, are not read as numbers. A field without a number gives 0.
double ReadNumber(const char* text)
{
    text = SkipBlanks(text);
    const std::size_t n = NumberLength(text, true);
    if (n == 0) return 0.0;
    const std::string number(text, n);
    return std::strtod(number.c_str(), nullptr);
}

long ReadInteger(const char* text)
{
    text = SkipBlanks(text);
    const std::size_t n = NumberLength(text, false);
    if (n == 0) return 0;
    const std::string number(text, n);
    return std::strtol(number.c_str(), nullptr, 10);
}

} // namespace nmea

namespace nmea_sentence {
constexpr double kDegree = 0.017453292519943295;

bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The caller must have checked that both characters exist and are digits; ReadTime and ReadDate do
// so first.
long TwoDigits(const std::string& text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }
} // namespace nmea_sentence

// A null line is treated as an empty one, which is then not recognised as a sentence.
tNMEASentence::tNMEASentence(const char* line) : line_(line ? line : ""), cursor_(line_) {}

tNMEASentence::~tNMEASentence() = default;

// Returns 0 for a good sentence, 1 for a line of another kind and 2 for a recognised sentence with
// a bad field or checksum. The values are fit for use only after 0, since a failed parse can leave
// some of them filled.
int tNMEASentence::Parse()
{
    if (!IdentifySentence()) return 1;
    bool good = false;
    switch (kind_) {
    case kGGK: good = ParseGGK(); break;
    case kGGA: good = ParseGGA(); break;
    case kPJK: good = ParsePJK(); break;
    default: break;
    }
    return good && ChecksumOK() ? 0 : 2;
}

// ---- field primitives

void tNMEASentence::Advance()
{
    const char c = *cursor_;
    if (c == '\0') return;  // never past the end of the line
    // The checksum is the exclusive or of the characters between '$' and '*', commas included, so
    // these two marks are passed over without being added.
    if (c != '$' && c != '*') checksum_ ^= static_cast<std::uint8_t>(c);
    ++cursor_;
}

// Reads up to a comma, an asterisk or the end of the line and steps over the separator. At the end
// of the line it gives an empty text, so a short sentence runs into empty fields and not past its
// end.
void tNMEASentence::ReadField(std::string& text)
{
    text.clear();
    while (*cursor_ != ',' && *cursor_ != '*' && *cursor_ != '\0') {
        text += *cursor_;
        Advance();
    }
    if (*cursor_ != '\0') Advance();
}

// Goes through ReadField because the characters of an ignored field still count towards the
// checksum.
void tNMEASentence::SkipField()
{
    std::string scratch;
    ReadField(scratch);
}

// ---- the sentences

bool tNMEASentence::IdentifySentence()
{
    if (line_[0] != '$') return false;
    cursor_ = line_;
    Advance();
    std::string field;
    ReadField(field);
    // GGA is looked for within the first field, so any prefix before it will do, as in "$GPGGA" or
    // "$GNGGA". For the other two kinds the name stands in the second field. Either way the cursor
    // is left on the first data field.
    if (field.find("GGA") != std::string::npos) {
        kind_ = kGGA;
        return true;
    }
    ReadField(field);
    if (field.find("GGK") != std::string::npos) {
        kind_ = kGGK;
        return true;
    }
    if (field.find("PJK") != std::string::npos) {
        kind_ = kPJK;
        return true;
    }
    return false;
}

// The order of the calls is the order of the fields in the sentence; moving one would read another
// field's text.
bool tNMEASentence::ParseGGK()
{
    if (!ReadTime() || !ReadDate() || !ReadLatitude() || !ReadLongitude() || !ReadPositionQuality()) return false;
    SkipField();  // satellites
    SkipField();  // DOP
    if (!ReadEllipsoidHeight()) return false;
    SkipField();  // unit
    return ReadChecksumText();
}

bool tNMEASentence::ParseGGA()
{
    if (!ReadTime() || !ReadLatitude() || !ReadLongitude() || !ReadFixQuality()) return false;
    SkipField();  // satellites
    SkipField();  // HDOP
    if (!ReadAltitude()) return false;
    SkipField();  // unit
    if (!ReadGeoidSeparation()) return false;
    SkipField();  // unit
    SkipField();  // age of corrections
    SkipField();  // reference station
    if (!ReadChecksumText()) return false;
    // The altitude is above the geoid, so adding the separation gives the height above the
    // ellipsoid: 545.4 + 46.9 = 592.3. The elevation served only as a holder and is set to null,
    // which keeps the writer from making a grid row.
    position_.ellipsoidHeight = position_.elevation + geoidSeparation_;
    position_.elevation = kNullDouble;
    return true;
}

bool tNMEASentence::ParsePJK()
{
    if (!ReadTime() || !ReadDate() || !ReadNorth() || !ReadEast() || !ReadPositionQuality()) return false;
    SkipField();  // satellites
    SkipField();  // DOP
    // The conversion needs the north, east and height already read, and replaces them with the
    // project's grid values.
    if (!ReadLocalHeight() || !ConvertLocalGrid()) return false;
    SkipField();  // unit
    return ReadChecksumText();
}

// ---- the fields

bool tNMEASentence::ReadTime()
{
    using namespace nmea_sentence;
    std::string field;
    ReadField(field);
    long milliseconds = 0;
    const std::size_t point = field.find('.');
    if (point != std::string::npos) {
        // The digits after the point are a decimal fraction of the second, cut to whole
        // milliseconds (".5" is 500 ms, ".123" 123 ms, ".1239" 123 ms).
        const char* fraction = field.c_str() + point + 1;
        while (*fraction == ' ' || *fraction == '\t') ++fraction;
        const bool negative = *fraction == '-';
        if (*fraction == '+' || *fraction == '-') ++fraction;
        // Worth 100, 10 and 1 for the first three digits, then 0 by integer division, so further
        // digits add nothing.
        long scale = 100;
        for (; *fraction >= '0' && *fraction <= '9'; ++fraction) {
            milliseconds += (*fraction - '0') * scale;
            scale /= 10;
        }
        if (negative && milliseconds != 0) return false;
        // Cuts the fraction off, so that exactly the six digits HHMMSS must remain; "9301" or a
        // blank inside is refused.
        field.resize(point);
    }
    if (field.size() != 6 || !AllDigits(field)) return false;
    const long hours = TwoDigits(field, 0), minutes = TwoDigits(field, 2), seconds = TwoDigits(field, 4);
    if (!InRange(hours, 0, 23) || !InRange(minutes, 0, 59) || !InRange(seconds, 0, 59)) return false;
    timeOfDay_ = std::make_unique<tTimeOfDay>(static_cast<std::uint32_t>(hours), static_cast<std::uint32_t>(minutes),
                                              static_cast<std::uint32_t>(seconds),
                                              static_cast<std::uint32_t>(milliseconds));
    if (timeOfDay_->IsNull()) return false;
    // A borrowed pointer: the time belongs to this sentence and is gone when the sentence is
    // destroyed.
    position_.timeOfDay = timeOfDay_.get();
    return true;
}

bool tNMEASentence::ReadDate()
{
    using namespace nmea_sentence;
    std::string field;
    ReadField(field);
    if (field.size() != 6 || !AllDigits(field)) return false;
    // The order is month, day, year. Two-digit years up to 80 fall in the 2000s, so 80 gives 2080
    // and 81 gives 1981.
    const long month = TwoDigits(field, 0), day = TwoDigits(field, 2), yy = TwoDigits(field, 4);
    if (!InRange(month, 1, 12) || !InRange(day, 1, 31)) return false;
    const long year = yy <= 80 ? 2000 + yy : 1900 + yy;
    // The date is checked, not kept.
    return year * 10000 + month * 100 + day != 0;
}

// Reads a value and its hemisphere letter into signed radians. The first degreeDigits characters
// are degrees and the rest minutes: "4807.038" with 'N' is 48 + 7.038 / 60 = 48.1173 degrees,
// about 0.8398 radians. South and west are negative.
bool tNMEASentence::ReadAngle(double& angle, int degreeDigits, char positive, char negative)
{
    std::string value, hemisphere;
    ReadField(value);
    ReadField(hemisphere);
    if (hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative)) return false;
    // Limited to the text's length, so a short or empty value does not lead the minutes past its
    // end.
    const std::size_t cut = std::min<std::size_t>(value.size(), static_cast<std::size_t>(degreeDigits));
    const double degrees = nmea::ReadNumber(value.substr(0, cut).c_str());
    const double minutes = nmea::ReadNumber(value.c_str() + cut);
    double result = degrees + minutes / 60.0;
    if (hemisphere[0] == negative) result = -result;
    angle = result * nmea_sentence::kDegree;
    return angle != kNullDouble;
}

bool tNMEASentence::ReadLatitude() { return ReadAngle(position_.latitude, 2, 'N', 'S'); }
bool tNMEASentence::ReadLongitude() { return ReadAngle(position_.longitude, 3, 'E', 'W'); }

bool tNMEASentence::ReadGrid(double& value, const char* axis)
{
    std::string text, letter;
    ReadField(text);
    ReadField(letter);
    // The letter must be exactly the expected axis, which also catches north and east given in the
    // opposite order.
    if (letter != axis) return false;
    // The value keeps its sign: a grid south or west of the origin is negative.
    value = nmea::ReadNumber(text.c_str());
    return value != kNullDouble;
}

bool tNMEASentence::ReadNorth() { return ReadGrid(position_.north, "N"); }
bool tNMEASentence::ReadEast() { return ReadGrid(position_.east, "E"); }

bool tNMEASentence::ReadPositionQuality()
{
    std::string field;
    ReadField(field);
    if (field.size() != 1) return false;
    const long value = nmea::ReadInteger(field.c_str());
    if (!InRange(value, 1, 7)) return false;
    // Maps the sentence's code to the project's quality: 1 gives 4, 3 and 7 give 2, and 2, 4, 5
    // and 6 give 3.
    position_.quality = value == 1 ? 4 : (value == 3 || value == 7) ? 2 : 3;
    return true;
}

bool tNMEASentence::ReadFixQuality()
{
    std::string field;
    ReadField(field);
    if (field.size() != 1) return false;
    const long value = nmea::ReadInteger(field.c_str());
    if (!InRange(value, 1, 8)) return false;
    // GGA numbers its fixes differently, hence a second mapping: 4 gives 2; 2, 3 and 5 give 3; 1,
    // 6, 7 and 8 give 4.
    position_.quality = value == 4 ? 2 : (value == 2 || value == 3 || value == 5) ? 3 : 4;
    return true;
}

bool tNMEASentence::ReadEllipsoidHeight()
{
    std::string field;
    ReadField(field);
    // The height may carry the prefix "EHT" or be a plain number; the prefix anywhere but at the
    // start makes the field bad.
    const std::size_t at = field.find("EHT");
    if (at == 0) {
        position_.ellipsoidHeight = nmea::ReadNumber(field.c_str() + 3);
        return true;
    }
    if (at != std::string::npos) return false;
    position_.ellipsoidHeight = nmea::ReadNumber(field.c_str());
    return true;
}

bool tNMEASentence::ReadLocalHeight()
{
    // Reset first, because ConvertLocalGrid chooses its way by whether this height is null. "EHT"
    // fills it, "GHT" fills the elevation directly, and a field without either prefix is refused.
    position_.localEllipsoidHeight = kNullDouble;
    std::string field;
    ReadField(field);
    if (field.compare(0, 3, "EHT") == 0) {
        position_.localEllipsoidHeight = nmea::ReadNumber(field.c_str() + 3);
        return true;
    }
    if (field.compare(0, 3, "GHT") == 0) {
        position_.elevation = nmea::ReadNumber(field.c_str() + 3);
        return true;
    }
    return false;
}

bool tNMEASentence::ReadAltitude()
{
    std::string field;
    ReadField(field);
    position_.elevation = nmea::ReadNumber(field.c_str());
    return true;
}

bool tNMEASentence::ReadGeoidSeparation()
{
    std::string field;
    ReadField(field);
    geoidSeparation_ = nmea::ReadNumber(field.c_str());
    return true;
}

// Takes at most two characters after the asterisk. A sentence without a checksum is accepted, one
// with a single character is not.
bool tNMEASentence::ReadChecksumText()
{
    checksumText_.assign(cursor_, std::min<std::size_t>(std::strlen(cursor_), 2));
    return checksumText_.empty() || checksumText_.size() == 2;
}

bool tNMEASentence::ChecksumOK() const
{
    if (checksumText_.empty()) return true;
    static const char kHex[] = "0123456789ABCDEF";
    // The high four bits give the first digit and the low four the second: a sum of 0x47 must read
    // "47".
    const char expected[2] = {kHex[checksum_ >> 4], kHex[checksum_ & 0x0F]};
    return checksumText_[0] == expected[0] && checksumText_[1] == expected[1];
}

bool tNMEASentence::ConvertLocalGrid()
{
    // The import's coordinate system: the active secondary system, or the project's.
    tTolvarWorldCoord coordinate(-3L);
    // Entered with height 0, as only the horizontal position is known to be a grid value here. An
    // elevation read from "GHT" is left out of the conversion and stays as read.
    coordinate.AsOrientatedNEE(tNEE(position_.north, position_.east, 0.0), kNullDouble);
    if (position_.localEllipsoidHeight != kNullDouble) {
        tLLH local = coordinate.AsLocalLLH();
        if (local.Latitude() == kNullDouble || local.Longitude() == kNullDouble) return false;
        // An ellipsoid height can be set only on the geographic form, so the position goes there,
        // takes the height and is put back; the grid form read below then yields the matching
        // elevation.
        local.SetHeight(position_.localEllipsoidHeight);
        coordinate.AsLocalLLH(local, kNullDouble);
    }
    const tNEE grid = coordinate.AsNEE();
    // Without a system that converts the position there is nothing to write.
    if (grid.North() == kNullDouble || grid.East() == kNullDouble) return false;
    position_.north = grid.North();
    position_.east = grid.East();
    if (position_.localEllipsoidHeight != kNullDouble) position_.elevation = grid.Elevation();
    return true;
}
