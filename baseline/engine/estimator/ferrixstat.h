#pragma once
// The estimator's entries (modules ferrixstat and ferrixkin): one static baseline, one segment of
// kinematic control, one receiver's code position, a kinematic on-the-fly initialisation or a
// continuous kinematic span. Each builds a run, runs the pass sequence its observables allow, maps
// the result for the caller and frees the run.
//
// Results: 0 done (the outputs tell whether a solution resulted), 1 cancelled, -1 failure, or a
// pass result the mapping passes on (10 for the segment, kinematic and absolute entries).
#include "baseline/engine/mcdb/mcdbtypes.h"
#include "baseline/engine/util/gpstime.h"

#include <cstdint>

std::int16_t ferrixstat_process_baseline(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                         std::uint32_t firstFile, std::uint32_t secondFile, double interval,
                                         std::uint32_t* solutionId, std::int32_t* solutionAccepted);
std::int16_t ferrixstat_process_segment(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                        std::uint32_t firstFile, std::uint32_t secondFile,
                                        std::uint32_t* solutionId, std::int32_t* solutionAccepted);
std::int16_t ferrixstat_absolute_position(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t file, std::int32_t thin, std::int32_t* available,
                                          std::uint32_t* solutionId, PositionRecord* position);
std::int16_t ferrixkin_process_otf(std::uint32_t solutionNumber, GpsTime start, GpsTime end, std::uint32_t firstFile,
                                   std::uint32_t secondFile, std::uint32_t* solutionId,
                                   std::int32_t* solutionAccepted);
std::int16_t ferrixkin_process_continuous(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile,
                                          std::uint32_t* solutionId, std::int32_t* solutionAccepted);

// The names processing control and the engine shell use for them.
inline std::int16_t ferrixstat_solve_init(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile, double interval,
                                          std::int32_t /*unused*/, std::uint32_t* solutionId,
                                          std::int32_t* produced)
{
    return ferrixstat_process_baseline(solutionNumber, start, end, firstFile, secondFile, interval, solutionId,
                                       produced);
}
inline std::int16_t ferrixstat_solve_stop(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile,
                                          std::uint32_t* solutionId, std::int32_t* success)
{
    return ferrixstat_process_segment(solutionNumber, start, end, firstFile, secondFile, solutionId, success);
}
inline std::int16_t ferrixkin_otf_init(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                       std::uint32_t firstFile, std::uint32_t secondFile, std::uint32_t* solutionId,
                                       std::int32_t* initialised)
{
    return ferrixkin_process_otf(solutionNumber, start, end, firstFile, secondFile, solutionId, initialised);
}
inline std::int16_t ferrixkin_solve_span(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                         std::uint32_t firstFile, std::uint32_t secondFile, std::uint32_t* solutionId,
                                         std::int32_t* success)
{
    return ferrixkin_process_continuous(solutionNumber, start, end, firstFile, secondFile, solutionId, success);
}

// The position type code of an absolute position.
inline constexpr std::int16_t ABSOLUTE_POSITION_TYPE = 90;

struct EstimatorRun;
struct PassRequest;

// Shared by the entries: the satellites of the observable classes of the run's first baseline.
struct ObservableCounts {
    int l1_phase, l1_code, l2_phase, l2_code, dual_code, common;
    bool dual_phase() const { return l1_phase >= 4 && l2_phase >= 4; }
    bool any_phase() const { return l1_phase >= 4 || l2_phase >= 4; }
    bool any_code() const { return l1_code >= 4 || l2_code >= 4; }
};
ObservableCounts entry_observable_counts(const EstimatorRun* run);
// The opening of an entry: progress 0 % and the start time; the closing: 100 % and the elapsed
// time at level 10 (text 29073).
double entry_open();
void entry_close(double started);
