#pragma once
// One line of an NMEA 0183 log: the GGA fix sentence and the receivers' proprietary GGK
// (geographic position with date) and PJK (local grid position with date) sentences are read;
// every other line is passed over.
//
// The checksum is the exclusive-or of exactly the characters the field sequence of the sentence
// consumes between the leading "$" and the "*" (commas included). PJK's north and east are taken
// in the orientated grid axes of the import's coordinate system (the active secondary system, or
// the project's) and converted to its grid; an "EHT" height is a height above that system's
// ellipsoid and gives the elevation, a "GHT" height is the elevation itself.
#include "engine/base/tString.h"
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <memory>
#include <string>

struct tNMEAPosition {
    double latitude = kNullDouble;        // radians, north positive
    double longitude = kNullDouble;       // radians, east positive
    double ellipsoidHeight = kNullDouble;
    double localEllipsoidHeight = kNullDouble;
    double north = kNullDouble;
    double east = kNullDouble;
    double elevation = kNullDouble;
    int quality = 3;                      // a coordinate quality: 2 fixed, 3 other solutions, 4 the rest
    // Owned by the sentence; valid while it lives. Null when the sentence had no good time.
    const tTimeOfDay* timeOfDay = nullptr;
};

class tNMEASentence {
public:
    enum Kind { kGGK = 0, kGGA = 1, kPJK = 2 };

    // The line must outlive the sentence (trailing line feeds and blanks already removed).
    explicit tNMEASentence(const char* line);
    virtual ~tNMEASentence();
    tNMEASentence(const tNMEASentence&) = delete;
    tNMEASentence& operator=(const tNMEASentence&) = delete;

    // 0 a read sentence with good fields and an accepted checksum; 1 not a read sentence; 2 a read
    // sentence that is bad. Called once per object.
    int Parse();
    const char* Line() const { return line_; }
    const tNMEAPosition& Values() const { return position_; }
    int SentenceKind() const { return kind_; }

protected:
    bool IdentifySentence();
    bool ParseGGK();
    bool ParseGGA();
    bool ParsePJK();
    bool ReadTime();
    bool ReadDate();
    bool ReadLatitude();
    bool ReadLongitude();
    bool ReadNorth();
    bool ReadEast();
    bool ReadPositionQuality();
    bool ReadFixQuality();
    bool ReadEllipsoidHeight();
    bool ReadLocalHeight();
    bool ReadAltitude();
    bool ReadGeoidSeparation();
    bool ReadChecksumText();
    bool ChecksumOK() const;
    bool ConvertLocalGrid();

    void ReadField(std::string& text);
    void SkipField();
    void Advance();
    static bool InRange(long value, long lower, long upper) { return lower <= value && value <= upper; }

private:
    bool ReadAngle(double& angle, int degreeDigits, char positive, char negative);
    bool ReadGrid(double& value, const char* axis);

    const char* line_;
    const char* cursor_;
    std::string checksumText_;
    std::uint8_t checksum_ = 0;
    double geoidSeparation_ = kNullDouble;
    int kind_ = kGGA;
    tNMEAPosition position_;
    std::unique_ptr<tTimeOfDay> timeOfDay_;
};

namespace nmea {
// The number at the start of a text: leading blanks, an optional sign, digits with an optional
// point and exponent; reading ends at the first other character; 0 without a number.
double ReadNumber(const char* text);
// The same without point and exponent.
long ReadInteger(const char* text);
} // namespace nmea
