#pragma once
// The solver of one planned kinematic vector (module "KINSOLV"): positions of both receivers,
// the vector's initialisations, the on-the-fly initialisation, its kinematic spans and
// stop-and-go occupations, the vector table and the completion of its result file.
#include "baseline-engine/mcdb/mcdbtypes.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <functional>

struct KinListEntry;
struct KinInit;

// All: 0 done, 1 cancelled, -1 (or the estimator's failure code) on failure.
int kinsolv_solve_vector(KinListEntry* entry);
// The entry in consecutive windows of W seconds; a final part shorter than W is not solved.
// -1 (logged) for W = 0.
int kinsolv_solve_windows(KinListEntry* entry, std::uint32_t window, std::int32_t total, std::int32_t* counter);
int kinsolv_solve_init(std::uint32_t number, const GpsTime* start, const GpsTime* end, const KinInit* init, int* done);
int kinsolv_solve_span(std::uint32_t number, const GpsTime* start, const GpsTime* end, std::uint32_t base,
                       std::uint32_t rover, int events);
int kinsolv_solve_stop(std::uint32_t number, const GpsTime* start, const GpsTime* end, std::uint32_t base,
                       std::uint32_t rover);
// Makes sure the file's occupation at start has a usable stored position (one less than 15 s from
// start for a single instant), estimating an absolute position otherwise.
int kinsolv_ensure_position(std::uint32_t file, const GpsTime* start, const GpsTime* end);
// The common epoch interval of the two files; 0.0 when a file cannot be read.
double kinsolv_common_interval(std::uint32_t a, std::uint32_t b);
int kinsolv_mark_occupation(std::uint32_t occupation, int on);
// The vector a to b of the best accepted stored solution outside the span; 0 found, -1 not.
int kinsolv_stored_vector(const GpsTime* start, const GpsTime* end, const char* a, const char* b, double* vector);

// The estimator's entries, the tracking writer and the event interpolation the solver calls; the
// defaults are the engine's own.
struct KinSolvEntries {
    using Pair = std::function<std::int16_t(std::uint32_t number, GpsTime start, GpsTime end, std::uint32_t base,
                                            std::uint32_t rover, std::uint32_t* solutionId, std::int32_t* success)>;
    Pair otf;
    Pair span;
    Pair stop;
    Pair init;
    std::function<std::int16_t(GpsTime start, GpsTime end, std::uint32_t file, std::int32_t* available,
                               PositionRecord* position)>
        absolute;
    std::function<int(const char* path, int fitOrder, int points, int missing)> interpolate;
    // Writes the tracking of the two files over the span into the solution's result file.
    std::function<int(std::uint32_t number, std::uint32_t a, std::uint32_t b, const GpsTime* start, const GpsTime* end)>
        tracking;
};
// Replaces the entries (tests); null restores the defaults.
void kinsolv_set_entries(const KinSolvEntries* entries);
// Makes this solver the one the kinematic run steps call (done when the engine loads).
void kinsolv_install();
