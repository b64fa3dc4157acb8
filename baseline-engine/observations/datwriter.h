#pragma once
// The encoders of receiver data file records: the other direction of the decoders in ephcodec.h,
// at the little-endian offsets those decoders read. Each answers the whole record (its 4-byte
// header and its body), or an empty text when the body does not fit the record's length byte.
//
// Records written: the receiver time record (type 19, subtype 5) and events (type 19, subtype 0),
// the receiver reference (type 5, subtype 0), the receiver (type 5, subtype 2), meteorological
// data (type 15), data collector notes (type 16), measurement epochs (type 17), broadcast
// ephemerides (type 21) and broadcast ionosphere coefficients (type 0); and the ephemeris companion file (".eph": a header and one record per
// satellite 1 to 32).
#include "baseline-engine/observations/ephcodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datwriter {

using Bytes = std::string;

// The header and body of one record; third is the subtype or auxiliary byte (ignored for types
// 12, 17 and 102, whose third byte is the length's high byte). Empty when the body is too long.
Bytes Record(int type, const Bytes& body, int third = 0);

// Type 19 subtype 5: the GPS week and the time of week (seconds; written in milliseconds). With
// subtype 0 (or 2, 4) the same body is an event at that time.
Bytes TimeRecord(int week, double secondsOfWeek, int subtype = 5);

// Type 15: one meteorological reading at a time of week (milliseconds, at offset 104). The
// readings by slot: 0 dry temperature (degrees C), 1 pressure (mbar), 2 relative humidity
// (percent), 3 to 5 wet, dry and total zenith delays (mm), 6 wind direction (degrees), 7 wind
// speed (m/s), 8 rain increment (1/10 mm), 9 hail indicator; 10 to 12 unused. The two flag bytes
// at 112 and 113 hold bit n for a reading present in slot n (n from 0 to 7, then 8 to 12).
inline constexpr int kMetSlots = 13;
Bytes Meteo(double towMilliseconds, const double (&values)[kMetSlots], unsigned presentMask);

// Type 16: a data collector note of the subtype (its entry code), a body of 250 blanks with
// each field's text at its offset (cut at the end of the body).
struct NoteField {
    int offset;
    std::string text;
};
Bytes Note(int subtype, const std::vector<NoteField>& fields);
// The notes the conversion writes: the station (subtype 3: the name at 0, 50 wide, which the
// segment loader takes as the station's name; the antenna height at 50, 8 wide; the height
// method character at 58 ("V" vertical, a digit a slant method); the code at 59, 8 wide; the
// name again as the point name at 67, 16 wide), the antenna set-up (subtype 27: height at 0, 6
// wide; the antenna's two-character code at 6) and the segment notes without body (1 static,
// 2 roving, 48 start and 49 end of an observation).
Bytes StationNote(const std::string& name, const std::string& code, double height, char method = 'V');
Bytes AntennaNote(double height, const std::string& code);

// Type 5 subtype 0. The name is stored with its length less one; latitude and longitude degrees.
Bytes Reference(const std::string& code, int positionFlag, double latitude, double longitude, double height,
                double antennaHeight, const std::string& name);

// Type 5 subtype 2 without its extension: firmware version x 100, name (12), type code (16 bits at
// 36: the receiver catalogue's type number).
Bytes Receiver(int firmwareX100, const std::string& name, int typeCode);

// Type 21: the 186-byte broadcast ephemeris body as it stands.
Bytes Ephemeris(const BroadcastEphemeris& e);

// Type 0: the broadcast ionosphere model's coefficients for a GPS week and day of the week: i16
// week at 0, i16 day (0 to 6) at 2, two i16 0 at 4 and 6, alpha[0..3] (s, s/semicircle,
// s/semicircle^2, s/semicircle^3) and beta[0..3] (s, ...) as doubles from 8, six bytes 0 at 72.
Bytes Ionosphere(int week, int day, const double (&alpha)[4], const double (&beta)[4]);

// One satellite block of a type 17 record: 72 bytes when bit 0 of flags A is set, else 48.
struct SvBlock {
    int sv = 0;
    int flagsA = 0, flagsB = 0, flagsC = 0;
    int elevation = 0, azimuth = 0;   // whole degrees
    double code = 0;                  // metres
    double l1 = 0;                    // cycles
    double l2 = 0;                    // cycles
    double l2CodeDifference = 0;      // metres
};
Bytes SvBlockBytes(const SvBlock& b);
// Type 17: the epoch (time of week and clock offset, both in milliseconds) and its blocks.
Bytes Epoch(double towMilliseconds, double clockMilliseconds, const std::vector<SvBlock>& blocks);

// The ephemeris companion file: header (116, 0, 0, 3) and 32 records of 336 bytes, the n-th for
// satellite n: its first ephemeris in the list (25 doubles, EphRec3's order), zero without one.
Bytes EphemerisFile(const std::vector<BroadcastEphemeris>& ephemerides);

} // namespace datwriter
