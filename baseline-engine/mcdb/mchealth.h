#pragma once
// Broadcast ephemerides of a receiver data file load: the satellite health table (module
// "mchealth"), the ephemeris coverage table with its look-ahead into the file (module
// "mcephchk"), and the ephemeris file beside a receiver data file (module "mcldeph").
//
// Both tables hold 33 entries indexed by satellite number (entry 0 unused) and live for one file
// load. Module state for the engine's worker thread only.
#include "baseline-engine/observations/ephcodec.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct SvHealth {
    std::int16_t maxHealth;
    std::int32_t unhealthySeen;
    std::int32_t ephemerisSeen;
    std::int32_t observationCount;
    GpsTime firstObserved;
    GpsTime lastObserved;
};

struct SvEphCoverage {
    std::int32_t valid;
    GpsTime coveredFrom;
    GpsTime coveredTo;
};

// The window of an ephemeris about its time of ephemeris.
inline constexpr double EPHCHK_BEFORE = 10801.0;
inline constexpr double EPHCHK_AFTER = 14401.0;
// Ephemeris file records read at most (the n-th for satellite n).
inline constexpr int MCLDEPH_RECORDS = 32;

// ---- health
int mchealth_open();
void mchealth_close();
void mchealth_record(std::int16_t sv, std::int16_t health);
void mchealth_count_observation(std::int16_t sv, const GpsTime* time);
int mchealth_any_unhealthy();
int mchealth_observed_without_ephemeris();
int mchealth_unhealthy_observed();
// The table (null when closed) and the unhealthy count (tests).
const SvHealth* mchealth_table();
std::int16_t mchealth_unhealthy_count();

// ---- coverage
int mcephchk_open();
void mcephchk_close();
int mcephchk_add_decoded(const EphRec3* record);
int mcephchk_add_integer(const BroadcastEphemeris* record);
// 1 when the satellite has a healthy ephemeris (after a look-ahead in the file of the slot when
// the time lies outside what is known), else 0.
int mcephchk_has_ephemeris(int slot, std::int16_t sv, const GpsTime* time);
const SvEphCoverage* mcephchk_table();
int mcephchk_lookahead_finished();

// ---- ephemeris file
// 0 when read to its end or its 32nd record; -1 when it cannot be opened (error 16) or the store
// refuses a record.
int mcldeph_load(const char* fileName);
