#pragma once
// Observation summaries of the epoch reader's files over its window (module "mcqobs"): the
// observables present, the reader's file ids, and the choice of the reference satellite from the
// phase store's per-satellite statistics.
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// Observable bits of the flag bytes: carrier phase, squared phase, C/A (C2) code, P code.
inline constexpr std::uint8_t MCQOBS_PHASE = 2;
inline constexpr std::uint8_t MCQOBS_SQUARED = 1;
inline constexpr std::uint8_t MCQOBS_CA = 4;
inline constexpr std::uint8_t MCQOBS_P = 8;

// What one observation file holds over the reader's window.
struct ObsSummary {
    GpsTime start, end;            // first and last used epoch
    std::uint8_t l1Svs[32], l2Svs[32];  // ascending
    std::int32_t fileId;
    std::int32_t epochs;
    std::uint32_t l1Mask, l2Mask;
    std::int16_t l1Count, l2Count;
    std::uint8_t l1Present, l2Present;        // observable bits any satellite observation carried
    std::uint8_t l1Throughout, l2Throughout;  // bits every satellite observation carried
    // Satellite observations with L1 phase, squared L1, L2 phase, squared L2, C1, C2, P1, P2.
    std::int32_t counts[8];
};

// Summaries of the reader's files (one ObsSummary each, room for mcepocio_file_count()) over its
// window, from the phase store's walk: the file count, the 33 x 12 satellite table of common counts,
// the OR and AND of the files' present bytes, the eight common-epoch counts (L1 phase, squared L1,
// C1, P1, L2 phase, squared L2, C2, P2) and the reference satellite by mode. The bytes and counts
// are optional. 0, or -1 (26 no epoch walked, 65 the phase store failed, 48 memory).
int mcqobs_summary(ObsSummary* summaries, std::int16_t* fileCount, std::int32_t table[33][12], std::uint8_t* l1Any,
                   std::uint8_t* l2Any, std::uint8_t* l1All, std::uint8_t* l2All, std::int32_t common[8],
                   std::int16_t referenceMode, std::uint8_t* referenceSv);

// The observable bits present anywhere in the reader's window over all its files (counted with the
// elevation mask switched off). 0, or -1 (code 26 when the count fails).
int mcqobs_observables(std::uint8_t* l1, std::uint8_t* l2);
// The reader's file ids in a new array (delete[] by the caller) and their number; null when the
// reader has no files or on failure (48 memory, 38 a count that changed).
std::uint32_t* mcqobs_file_ids(std::int16_t* n);
// The score of one satellite on one frequency by mode (-4 span, -3 value, -2 elevation sum, -1
// elevation maximum, else span times the elevation product), scaled by the unbroken share of its
// epochs; the elevation product s x m / 90 to the second output.
void mcqobs_sv_score(double* score, double* elevationProduct, std::int16_t mode, std::uint16_t epochs,
                     std::uint32_t breaks, std::uint32_t elevationSum, std::uint32_t value, std::uint32_t elevationMax,
                     const GpsTime* first, const GpsTime* last);
// The reference satellite: a mode above 0 is the satellite itself; else the best L2 score, L2
// elevation product, L1 score, L1 elevation product (strictly greater wins, so the lower number
// keeps a tie). 0; -1 with sv 0 and text 698 logged when no satellite qualifies, and for null
// arguments (traced).
int mcqobs_reference_sv(const SweepSvStats stats[33], std::int16_t mode, std::uint8_t* sv);
