#pragma once
// The encoders of receiver data file records: the other direction of the decoders in ephcodec.h,
// at the little-endian offsets those decoders read. Each answers the whole record (its 4-byte
// header and its body), or an empty text when the body does not fit the record's length byte.
//
// Records written: the receiver time record (type 19, subtype 5), the receiver reference (type 5,
// subtype 0), the receiver (type 5, subtype 2), measurement epochs (type 17) and broadcast
// ephemerides (type 21); and the ephemeris companion file (".eph": a header and one record per
// satellite 1 to 32).
#include "baseline/engine/observations/ephcodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datwriter {

using Bytes = std::string;

// The header and body of one record; third is the subtype or auxiliary byte (ignored for types
// 12, 17 and 102, whose third byte is the length's high byte). Empty when the body is too long.
Bytes Record(int type, const Bytes& body, int third = 0);

// Type 19 subtype 5: the GPS week and the time of week (seconds; written in milliseconds).
Bytes TimeRecord(int week, double secondsOfWeek);

// Type 5 subtype 0. The name is stored with its length less one; latitude and longitude degrees.
Bytes Reference(const std::string& code, int positionFlag, double latitude, double longitude, double height,
                double antennaHeight, const std::string& name);

// Type 5 subtype 2 without its extension: firmware version x 100, name (12), type code.
Bytes Receiver(int firmwareX100, const std::string& name, int typeCode);

// Type 21: the 186-byte broadcast ephemeris body as it stands.
Bytes Ephemeris(const BroadcastEphemeris& e);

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
