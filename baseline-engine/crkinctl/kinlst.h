#pragma once
// The kinematic list of a run (modules "KINLST" and "KINQRY"): the planned kinematic vectors, each
// a base and a rover observation file, the span to solve, the common occupations of the two files
// inside it and the vector's initialisation records, in planning order.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <utility>
#include <vector>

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

// ---- planning
struct ObsFileInfo;
struct auto_control_t;
// Builds the list from the session's kinematic bases, else from every pair of database files.
int kinlst_build();
// Adds the kept entries of the pairs (first, partner) to the list. 0 or -1.
int kinlst_add_pairs(std::uint32_t first, const std::uint32_t* partners, std::int32_t count);
// The common carrier-phase kind of the two files (0 none, 1 L1, 2 L2) under the enables; 0 when
// their overlap is not longer than three common epoch intervals.
int kinlst_common_phase(const ObsFileInfo* files);
// The spans of continuous common carrier-phase tracking of the two files over the window, in
// time order, for phase kind 1 (L1) or 2 (L2): the periods in which at least
// KINLST_SPAN_SATELLITES satellites have usable phase in both files at once (the overlaps of the two
// files' phase spans of each satellite, an epoch's gap between them not counting as a break), cut to
// the window. 0, or -1 (traced) without a phase store, for another kind or when a file cannot be
// read. Fills the engine's entry ph_common_phase_spans when the engine is loaded.
inline constexpr int KINLST_SPAN_SATELLITES = 4;
int kinlst_common_phase_spans(std::uint32_t file1, std::uint32_t file2, const GpsTime* start, const GpsTime* end,
                              int kind, std::vector<std::pair<GpsTime, GpsTime>>* spans);
// The phase kind the control block's enables leave of a raw kind (3: phase on both frequencies).
int kinlst_phase_kind(int raw, const auto_control_t* controls);
// 1 when the two files share an enabled code over their common window.
int kinlst_common_code(const ObsFileInfo* files);
// The files' common span inside StartTime to StopTime into start and end (zero times when there
// is none); its length in seconds, 0 when none.
double kinlst_common_window(const ObsFileInfo* files, GpsTime* start, GpsTime* end);
// Drops the leading pairs in which both receivers move and narrows the span to the stationary
// pairs at its ends; -1 when no such span is left or both receivers move inside it.
int kinlst_trim_window(LList* pairs, GpsTime* start, GpsTime* end);
// Chooses base and rover, the entry's kind and base occupation; the pairs are turned to have the
// base first. 0 or -1.
int kinlst_choose_base(KinListEntry* entry);
// 1 when the entry is kept: a counted stationary occupation and a base occupation of at least
// MinRefObservationTime.
int kinlst_keep_entry(const KinListEntry* entry);
// The distance between the occupation's two stored positions (metres); -1 on failure.
double kinlst_occupation_spread(std::uint32_t segment);
// The listing of the vectors to solve, at level 10.
int kinlst_log();

// ---- run steps
// Empties the vector table, builds the list and lists it. 0 or -1.
int kinnet_build();
// Builds the index of observed baselines. 0 or -1.
int kinnet_build_observed();
// Builds each entry's initialisation records, sets the process flags and lists again. 0 or -1.
int kinnet_plan();
// The solver of one planned vector and of one entry's windows (window length, running window
// counter); 0 solved, 1 cancelled, else failure.
using KinSolveVector = int (*)(KinListEntry* entry);
using KinSolveWindows = int (*)(KinListEntry* entry, std::uint32_t window, std::int32_t* counter);
// Installs the solver the run steps call (null: none, and a step that needs it fails).
void kinnet_set_solver(KinSolveVector vector, KinSolveWindows windows);
// Solves the planned vectors in order; 0, 1 cancelled, or the solver's failure.
int kinnet_process();
// The windows of window seconds of every entry (spans truncated to whole windows); -1 for a
// window of 0 s.
std::int32_t kinnet_window_count(std::uint32_t window);
// Solves every entry in windows of MinOccupationTime; -1 (logged) when that is 0 s.
int kinnet_process_windows();

// Frees the vector table, the kinematic list, the observed-baseline index and the user vector
// table.
int kinnet_free_all();
