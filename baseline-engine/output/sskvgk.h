#pragma once
// The vector sentence file of a kinematic output pass (module "sskout"): one "$PVRZ,VGK" line per
// written epoch with the rover's vector from the reference antenna as east, north and up.
#include "baseline-engine/util/gpstime.h"

#include <cstdio>
#include <string>

// With key "VGK" of section "FERRIX" of the settings file not 0: the next sentence file
// "ferrix%02d.vgk" in the data folder, created; null when the setting is off. *failed is set when
// the setting is on and the file cannot be made.
std::FILE* sskout_vgk_open(bool* failed);
// The sentence of one epoch (with its line end): UTC from the leap-second table, east, north and
// up of the vector at the reference antenna, quality 3, the satellite count, the PDOP and the
// NMEA checksum of the characters between '$' and '*'.
std::string sskout_vgk_sentence(const double* referenceAntenna, const double* vector, const GpsTime& time,
                                int satellites, double pdop);
// The UTC calendar of a GPS time: year, month, day, hour, minute and seconds with fraction.
void sskout_utc_calendar(const GpsTime& time, int* year, int* month, int* day, int* hour, int* minute,
                         double* seconds);
// The process-wide sentence file counter (tests).
int& sskout_vgk_counter();
