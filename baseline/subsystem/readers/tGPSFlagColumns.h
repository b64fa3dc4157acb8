#pragma once
// The columns of a [GPS Flags] row by their role, as the receiver data import writes them (1-based
// column positions of the table, the record set's tGPSFlagTbl in the same order): the file and
// satellite, the flagged span, the tracking flags of the two frequencies with their break counts,
// and the five observation edit flags.
namespace gps_flag_columns {

inline constexpr int kID = 1;
inline constexpr int kFile = 2;       // CDBID
inline constexpr int kSatellite = 3;  // SVID
inline constexpr int kStartWeek = 4;
inline constexpr int kStartSeconds = 5;
inline constexpr int kEndWeek = 6;
inline constexpr int kEndSeconds = 7;
inline constexpr int kCode = 8;
inline constexpr int kFirstCount = 9;    // > 0: a break at the start of the frequency-1 span
inline constexpr int kSecondCount = 10;  // > 0: a break at the start of the frequency-2 span
inline constexpr int kSecondKindType = 11;
inline constexpr int kFirstTracked = 12;   // frequency 1 tracked over the span
inline constexpr int kSecondTracked = 13;  // frequency 2 tracked over the span
// The five consecutive edit flags e1 to e5 (fFlag3 to fFlag7 of the row structure).
inline constexpr int kEditFlag1 = 16;
inline constexpr int kEditFlag2 = 17;
inline constexpr int kEditFlag3 = 18;
inline constexpr int kEditFlag4 = 19;
inline constexpr int kEditFlag5 = 20;

}  // namespace gps_flag_columns
