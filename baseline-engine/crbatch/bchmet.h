#pragma once
// Meteorological files of the batch roles (module "BCHMET"): one surface observation a line,
//
//   2001.12.31 23:59:59 H 15.0 0.5 1013.2
//
// date, time (taken as GPS time without leap seconds), the kind letter "H" (the second value a
// relative humidity from 0 to 1) or "T" (a temperature), and three values.
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct MetRecord {
    GpsTime time;
    double first;
    std::uint8_t kind;  // 'H' or 'T'
    double second;
    double third;
};

// The empty table; 0 or -1.
int bchmet_init();
void bchmet_free();
// Reads the role's file (bchstn_met_file) and stores its list under the role, also after a bad
// line; 0, or -1 with the command error set (text 22067 with the line and the role).
int bchmet_read(const char* role);
// Parses one line and appends its record; 0, or -1 for a line that does not read.
int bchmet_parse_line(const char* line, EngineList* list);
// The role's list of MetRecord, or null.
EngineList* bchmet_get(const char* role);
