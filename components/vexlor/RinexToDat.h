#pragma once
// The other direction of the conversion library: RINEX 2.10/2.11 observation files (with their GPS
// navigation file) to a receiver data file (".dat" records, see the baseline engine's datwriter.h)
// and its ephemeris companion (the output's name with the extension "eph").
//
// What is written: one receiver time record (type 19, subtype 5) at the first epoch, the receiver
// reference (type 5, subtype 0: MARKER NAME, APPROX POSITION XYZ as a navigated position,
// ANTENNA: DELTA H as the antenna height), the receiver (type 5, subtype 2: the serial number of
// REC # / TYPE / VERS in its name field, its firmware version, and the type number of its receiver
// type in the receiver catalogue; a type the catalogue does not hold takes the generic single- or
// dual-frequency receiver by the file's observation types), the navigation header's ION ALPHA and
// ION BETA as one broadcast ionosphere record (type 0, under the week and day of the first epoch;
// none when either line is missing or all eight values are zero), one broadcast ephemeris (type
// 21) per navigation record, one meteorological record (type 15) per reading of the meteorological file,
// and then the observation file's body in its order:
// - at its start the first occupation, a static one without a segment note (the engine's loader
//   makes it a static segment): station note 3 (MARKER NAME as the station's name, its first 8
//   characters as its code, DELTA H as a vertical antenna height), antenna set-up note 27 with
//   DELTA H and the code of ANT # / TYPE in the antenna catalogue's group "RINEX", of type 0 when
//   not held there;
// - epoch flag 2 (the antenna starts moving): notes 49 and 2; flag 3 (a new site occupation):
//   note 49 unless moving, then 48, then the station and set-up notes of its header records
//   (MARKER NAME, ANTENNA: DELTA H/E/N, ANT # / TYPE; what they leave out stays as it was);
//   flag 5 (an external event): an event (type 19, subtype 0) at its time; flag 4 is read over;
// - one measurement epoch (type 17) per epoch of flag 0 or 1: code C1 (P2 - C1 beside it), phases
//   negated, the loss-of-lock bits of L1 and L2. Cycle slip records (flag 6) make no epoch.
// Satellites of other systems are left out with one warning. A malformed line is an error that
// names its line; nothing is read past the end of a line.
#include <cstdint>

extern "C" {

// The progress callback: a cancel flag the caller may set to 1, the percent done, a value that is
// not used, the caller's context.
typedef void (*VexlorRinexProgress)(std::int32_t* cancel, std::uint16_t percent, std::int32_t unused, void* context);
// The message callback: severity (99 and more errors, 98 warnings, lower: information), the text,
// the caller's context.
typedef void (*VexlorRinexMessage)(std::uint8_t severity, const char* text, void* context);

// files: the observation file, the navigation file (or null), the meteorological file (or null)
// and the receiver data file to write. message: a buffer of 256 characters that receives what was
// done or why not (always terminated, never overrun; may be null). 0 written; any other value a
// failure after which no output file is left (VEXLOR_* answers of Vexlor.h).
std::int16_t DoRinexToDAT(const char* const* files, char* message, VexlorRinexProgress progress,
                          VexlorRinexMessage log, void* context);

}  // extern "C"
