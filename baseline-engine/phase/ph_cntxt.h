#pragma once
// Query contexts: a window, a map kind, an observable and one or two observation files, through
// which the estimator reads and writes the phase maps. Differenced maps are derived on demand
// from the undifferenced ones (ph_map_difference) and stay in the store. Failures are traced
// under "ph_cntxt"; the status register (ph_gambi.h) tells why ph_context_map found no map.
#include "baseline-engine/phase/ph_creat.h"

#include <cstdint>

struct AmbiguityWork;

struct PhaseContext {
    GpsTime start;
    GpsTime end;
    std::int16_t kind;        // map kind 0 to 3
    std::int16_t observable;  // 1 L1, 2 L2, 3 wide lane, 4 narrow lane, 5 ionosphere-free
    std::int32_t file1;
    std::int32_t file2;
    std::int16_t cursor_mode;
    std::int16_t file_orientation;
    PhaseSvTable* sv_table;  // not owned
    std::int16_t sv_orientation;
    PhaseIndex* single;  // not owned
    PhaseIndex* pair;    // not owned
    AmbiguityWork* ambiguities;  // owned, count entries
    std::uint8_t reference_sv;
    std::int16_t count;
    std::int16_t filter;
    std::int32_t generation;
    std::int32_t window_id;
};

PhaseContext* ph_context_create(const GpsTime* start, const GpsTime* end, std::int16_t observable, std::int16_t kind,
                                std::int32_t file1, std::int32_t file2, std::int16_t cursorMode);
std::int16_t ph_context_free(PhaseContext* context);
std::int16_t ph_context_reset(PhaseContext* context, const GpsTime* start, const GpsTime* end,
                              std::int16_t observable, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                              std::int16_t cursorMode);
PhaseMap* ph_context_map(PhaseContext* context, std::int16_t sv1, std::int16_t sv2);

// Reasons: 0 success (or a map that cannot be walked), 1 no common span, 2 a first span cannot be
// reached, 3 appending failed.
std::int16_t ph_map_difference(PhaseMap* a, PhaseMap* b, PhaseMap* destination, std::int16_t slot, std::int32_t file1,
                               std::int32_t file2, std::int16_t sv1, std::int16_t sv2, std::int16_t* reason);
std::int16_t ph_sv_table_difference(PhaseSvTable* table1, PhaseSvTable* table2, PhaseSvTable* destination,
                                    std::int32_t file1, std::int32_t file2);

// The selection: ids and a window kept for the host.
std::int16_t ph_selection_set(const std::int32_t* ids, std::int16_t count, const GpsTime* start, const GpsTime* end);
int ph_selection_contains(std::int32_t id);
std::int16_t ph_selection_window(GpsTime* start, GpsTime* end);
void ph_selection_reset();

// Re-derives the chains of every combination map for the phase model in force.
std::int16_t ph_sane_all();
std::int16_t ph_sane_index(PhaseIndex* index, std::int16_t model);
std::int16_t ph_sane_sv_table(PhaseSvTable* table, std::int16_t model);
