#pragma once
// The solution log report (module logmngr): after every solution a readable report in the engine
// log at level 10 (span and statistics, each station's geodetic and earth-centred coordinates with
// their standard deviations, each vector with its components, length and precision, the
// observable groups with their ambiguities, the zenith delays), and a text chart of the
// satellites' tracking spans.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct EstimatorRun;

// One satellite of the tracking chart: its number and its spans (start, end pairs).
struct ChartSatellite {
    std::int16_t sv;
    const GpsTime* spans;  // 2 x count times
    int count;
};

// The whole report; 0 (a failing station or vector step is traced and the report goes on).
std::int16_t logmngr_report_solution(EstimatorRun* run);
std::int16_t logmngr_report_stations(EstimatorRun* run);
std::int16_t logmngr_report_vectors(EstimatorRun* run);
std::int16_t logmngr_report_groups(EstimatorRun* run, std::uint16_t vector);
std::int16_t logmngr_report_zenith_delays(EstimatorRun* run, std::uint16_t station);
// The chart of kind 1 to 5 (its title) over the satellites; 80 columns from the earliest start to
// the latest end. 0.
std::int16_t logmngr_tracking_chart(std::int16_t kind, const ChartSatellite* satellites, int count);
