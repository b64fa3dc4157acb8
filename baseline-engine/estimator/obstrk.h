#pragma once
// Observation tracking (module obstrk): for one observation file or a pair over a span, the
// common satellites, the reference satellite and the satellites and observations each observable
// class offers (the ObservableTally of the run's files and baselines).
#include <cstdint>

struct EstimatorRun;
struct ObservableTally;
struct GpsTime;
struct SweepSvCounts;

// Either id may be 0 for a single file. The satellite list is allocated (freed by the caller,
// replacing what *svList held). 0, -1 when the satellites or the sweep cannot be had, 12 without
// memory.
std::int16_t obstrk_tally(EstimatorRun* run, const GpsTime* start, const GpsTime* end, std::uint32_t firstId,
                          std::uint32_t secondId, std::uint8_t** svList, std::uint16_t* svCount,
                          std::uint8_t* referenceSv, ObservableTally* tally);
// Adds the per-satellite epoch counts (33 rows) to the tally; with two or more files a satellite
// counts only in the classes the reference satellite also has (else logged at level 98).
void obstrk_combine(const SweepSvCounts* counts, std::int16_t fileCount, std::uint8_t referenceSv,
                    ObservableTally* tally);
// The sparse code classes and the choice of one L1 code.
void obstrk_thin(ObservableTally* tally);
// Clears the classes whose enable switch of the run's controls is off.
void obstrk_apply_enables(const EstimatorRun* run, ObservableTally* tally);
// The tally at level 5.
void obstrk_log_tally(const ObservableTally* tally);
