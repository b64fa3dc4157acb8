#pragma once
// What a receiver data file holds before it is loaded: its start time.
#include "baseline-engine/util/gpstime.h"

class EphioTable;

// The start time of a receiver data file, from the first records that carry a time: the receiver
// time record (type 19, subtype 5; the first one), unless a position record (type 12) lies more
// than half a week after it; else the last type 12 time; else the last receiver reference time
// (type 5, subtype 1); else the latest broadcast ephemeris (type 21, then type 3). Only times with
// a positive week count. The walk stops after 100 records once a time of types 3, 5, 12 or 21 is
// known and a requested flag is set (or none was requested).
// hasType7 and hasType17 (each optional) tell whether the file holds records of those types.
// 0, or -1 when the file cannot be opened or holds no start time.
int datutils_start_time(const char* fileName, GpsTime* start, int* hasType7, int* hasType17);
// The same through a table of the caller's.
int datutils_start_time(EphioTable& table, const char* fileName, GpsTime* start, int* hasType7, int* hasType17);
