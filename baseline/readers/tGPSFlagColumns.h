#pragma once
// The columns of a [GPS Flags] row as the baseline processing library reads them, named after the
// receiver data import that writes them (the satellite's tracked spans of an observation file):
// the span, the two break counts, the two flag bytes that say which kinds of span the row gives,
// the type of the second kind, and the five edit flags that follow.
#include "engine/schema/tTableRows.h"

#include <cstdint>

namespace gps_flag_columns {

// Column names of the table.
inline constexpr const char* kTable = "GPS Flags";
inline constexpr const char* kID = "GPSFlagID";
inline constexpr const char* kFile = "CDBID";
inline constexpr const char* kSatellite = "SVID";
inline constexpr const char* kStartWeek = "StartWeek";
inline constexpr const char* kStartSeconds = "StartSeconds";
inline constexpr const char* kEndWeek = "StopWeek";
inline constexpr const char* kEndSeconds = "StopSeconds";
inline constexpr const char* kSecondKindType = "FlagCode";
inline constexpr const char* kFirstCount = "FlagCount1";
inline constexpr const char* kSecondCount = "FlagCount2";
inline constexpr const char* kFirstFlag = "fFlag1";
inline constexpr const char* kSecondFlag = "fFlag2";
// The five edit flags, in the row's order.
inline constexpr const char* kEditFlags[5] = {"fFlag3", "fFlag4", "fFlag5", "fFlag6", "fFlag7"};

// The same columns read from a row of the record set.
inline std::int16_t Satellite(const tGPSFlagTbl& row) { return row.SVID; }
inline std::int16_t FirstCount(const tGPSFlagTbl& row) { return row.FlagCount1; }
inline std::int16_t SecondCount(const tGPSFlagTbl& row) { return row.FlagCount2; }
inline bool FirstFlag(const tGPSFlagTbl& row) { return row.fFlag1 != 0; }
inline bool SecondFlag(const tGPSFlagTbl& row) { return row.fFlag2 != 0; }
inline std::int16_t SecondKindType(const tGPSFlagTbl& row) { return row.FlagCode; }
// Edit flag k (0 to 4) of the row, in the order of kEditFlags.
inline bool EditFlag(const tGPSFlagTbl& row, int k)
{
    const unsigned char flags[5] = {row.fFlag3, row.fFlag4, row.fFlag5, row.fFlag6, row.fFlag7};
    return k >= 0 && k < 5 && flags[k] != 0;
}

}  // namespace gps_flag_columns
