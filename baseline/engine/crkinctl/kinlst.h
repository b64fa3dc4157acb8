#pragma once
// The kinematic list of a run (modules "KINLST" and "KINQRY"): the planned kinematic vectors, each
// a base and a rover observation file, the span to solve, the common occupations of the two files
// inside it and the vector's initialisation records, in planning order.
#include "baseline/engine/util/gpstime.h"

#include <cstdint>

struct DArray;
struct LList;

inline constexpr std::uint8_t KININIT_KNOWN_VECTOR = 1;
inline constexpr std::uint8_t KININIT_STATIC = 2;
inline constexpr std::uint8_t KININIT_OBSERVED = 3;

// An initialisation record of a planned vector.
struct KinInit {
    std::uint8_t kind;            // KININIT_*
    std::uint32_t baseSegment;
    std::uint32_t roverSegment;
    GpsTime start;                // the common stationary period
    GpsTime end;
    double* vector;               // dX, dY, dZ base to rover (kind 1 only, else null); owned
    std::int32_t active;          // 1; records from the first 0 on are skipped
};

inline constexpr std::uint32_t KINLST_ORIGIN_PHASE_SPAN = 0x1;

// A planned kinematic vector.
struct KinListEntry {
    std::int32_t number;          // running number from 1
    std::uint8_t kind;            // 1 a counted stationary occupation, 2 none, 0 before the base choice
    std::uint32_t base;           // observation file ids
    std::uint32_t rover;
    DArray* inits;                // KinInit records, null while none
    GpsTime start;
    GpsTime end;
    LList* pairs;                 // SpanPair records (first = base) in time order; owned
    std::uint32_t process;        // 1 solved, 0 only listed
    std::int32_t stationaryPairs;
    std::int32_t movingPairs;
    std::uint32_t baseSegment;    // the base file's occupation containing start
    std::uint32_t origin;         // KINLST_ORIGIN_*
};

// ---- list access
KinListEntry* kinlst_first();
KinListEntry* kinlst_next();
// The entry at a 0-based index; null for an index outside the list or without a list.
KinListEntry* kinlst_at(std::int32_t index);
std::int32_t kinlst_count();
// Appends a copy of the entry (its pairs and initialisation records change hands); -1 when the
// list cannot be made or grown.
int kinlst_append(const KinListEntry* entry);
// Frees every entry (initialisation records with their vectors, pair list) and the list.
int kinlst_free();

// ---- queries
// kinlst_next for index -1, else kinlst_at.
KinListEntry* kinqry_entry(std::int32_t index);
// The entry's segment pairs (0 when none); -1 for a null entry.
std::int32_t kinqry_pair_count(const KinListEntry* entry);
// The entry's initialisation records (0 when none); -1 for a null entry.
std::int32_t kinqry_init_count(const KinListEntry* entry);

// ---- initialisation sources
struct SpanPair;
// Builds the entry's initialisation records and its stationary and moving pair counts. 0 or -1.
int kinlst_build_inits(KinListEntry* entry);
// A known vector base to rover for the pair: control coordinates, then stored project
// solutions, then user vectors, each later source that has one replacing the earlier. 0 or -1.
int kinlst_known_vector(const SpanPair* pair, int* found, double* vector);
// The pair is stationary long enough for a static initialisation. 0 or -1.
int kinlst_static_init_ok(const SpanPair* pair, int* found);
// The two stations were also observed together outside the span. 0 or -1.
int kinlst_observed_elsewhere(const SpanPair* pair, const GpsTime* start, const GpsTime* end, int* found);

// ---- run steps
// Builds the index of observed baselines. 0 or -1.
int kinnet_build_observed();

// Frees the vector table, the kinematic list, the observed-baseline index and the user vector
// table.
int kinnet_free_all();
