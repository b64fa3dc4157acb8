#pragma once
// The meteorological file beside a receiver data file: surface weather readings, one a line, read
// into the observation file's met store (module "mcldmet").
//
// A line " year.month.day hour:minute:second kind first second third " is a reading: kind H
// (dry temperature, relative humidity, pressure) or T (dry and wet-bulb temperatures, pressure).
// Date and time are GPS time. Lines of more than 159 characters, readings before 1980 (a
// two-digit year is a year of the first century) or after the last GPS week a time holds (9
// January 2608) and readings out of range are bad lines.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr int MET_LINE_CHARS = 159;

struct MetReading {
    GpsTime time;
    double first;
    char kind;
    double second;
    double third;
};

// 0, or -1 when the line is not a reading whose humidity lies from 0 to the limit.
int mcldmet_parse(const char* line, MetReading* reading, double humidityLimit);
// 0 when loaded (also when empty), 1 when cancelled through the progress display, -1 on failure
// (logged with the line number and the path).
int mcldmet_load(std::uint32_t fileId, const char* path);
