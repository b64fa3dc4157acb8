#pragma once
// GPS and UTC time: the table of GPS minus UTC offsets (the leap seconds inserted into UTC since
// the GPS epoch) and the conversions between UTC times and GPS times.
//
// The table comes from the machine-wide settings section "UTC Leap Seconds" (one REG_DWORD value
// per row, named by the date the offset starts, as "1 1 2017", holding the total offset), so a
// computer can carry leap seconds announced after this build. When that section gives no usable
// row the built-in list applies (baseline-engine/util/leapseconds.h, the baseline engine's own),
// which is complete up to the leap second of 1 January 2017 (18 s).
// The table is loaded on the first lookup and kept for the process; rows keep the order in which
// they were read and are never sorted.
#include "engine/base/tTime.h"

#include <vector>

struct tLeapSecondEntry {
    tTime start;     // the UTC instant (00:00 of a day) from which the offset applies
    double seconds;  // GPS minus UTC from that instant on
};

// The GPS time of a UTC time; null for null.
tGPSTime AsGPSTime(tTime utc);
// GPS minus UTC at a GPS time.
double UTCCorrection(tGPSTime gps);
// The UTC time of a GPS time; null for null. An inserted leap second reads as a repeated first
// second of the new day.
tTime AsUTCTime(tGPSTime gps);
// GPS minus UTC at a UTC time: the seconds of the last row, in table order, that starts no later.
double LeapSecondsAt(tTime utc);

// Fills the table from the registry section, or from the built-in list when the section gives
// no row.
void LoadLeapSecondTable();
// The table as loaded (empty before the first lookup).
const std::vector<tLeapSecondEntry>& LeapSecondTable();
// Empties the table so that the next lookup loads it again.
void ResetLeapSecondTable();
// Reads a date written as day, month and four-digit year separated by blanks ("6 1 1980") as the
// UTC instant 00:00 of that day; false for anything else.
bool ParseLeapSecondDate(const char* text, tTime& start);
