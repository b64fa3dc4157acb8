#pragma once
// Completion of a kinematic solution's result file (module "KINSSF"): event records for the
// rover's event marks in the solved span, and the record index of the file.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// Appends an event record (220) for every event mark of the rover's occupations between start
// and end (both included) and, when any was appended, rewrites the last point solution head with
// their distance and count. 0, also without marks; -1 on failure.
int kinssf_add_events(std::uint32_t solutionNumber, std::uint32_t roverFile, const GpsTime* start, const GpsTime* end);
// Appends the index of the file's solution heads (112) and point solutions (238). 0 or -1.
int kinssf_index(std::uint32_t solutionNumber);
