#pragma once
// The state of building one observation file's maps: its undifferenced satellite table and, per
// satellite and for the L1 and L2 slots, the run of epochs being gathered. Failures are traced
// under "ph_load".
#include "baseline-engine/phase/ph_creat.h"

#include <cstdint>

struct PhaseLoadRun {
    std::int32_t open;
    std::int32_t half_cycle;
    std::int32_t epoch_count;
    GpsTime start;
    PhaseMap* map;
};

struct PhaseLoadState {
    std::int32_t file_id;
    PhaseSvTable* table;  // kind 0 of the single-file index, owned by the store
    GpsTime current;
    GpsTime previous;
    PhaseLoadRun runs[33][2];
};

// Needs a present store; makes the file's kind 0 table when it has none.
PhaseLoadState* ph_load_state_create(std::int32_t fileId);
void ph_load_state_free(PhaseLoadState* state);
// Builds the combination (slot 2) maps of the file from the overlaps of its L1 and L2 maps.
std::int16_t ph_load_derive_combined(PhaseLoadState* state);
