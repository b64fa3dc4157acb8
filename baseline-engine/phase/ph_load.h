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

// The epoch accumulator: a run of present epochs of a satellite is opened at its first epoch,
// counted while the satellite stays present without a break, and flushed into the satellite's map
// of the slot (0 L1, 1 L2) as a span that ends at the epoch before. Present and broken are indexed
// by slot and satellite (1 to 32). A span that cannot be appended, and a break of a satellite that
// is absent, are reported as text lines on the standard error stream.
std::int16_t ph_load_add_epoch(PhaseLoadState* state, const GpsTime* epoch, const std::uint8_t present[2][33],
                               const std::uint8_t broken[2][33]);
// Steps the runs of one slot to the state's current epoch.
std::int16_t ph_load_runs_step(PhaseLoadState* state, std::int16_t slot, const std::uint8_t present[33],
                               const std::uint8_t broken[33]);
// Flushes the open run of a satellite as a span ending at the given time and closes it.
std::int16_t ph_load_flush_run(PhaseLoadState* state, std::int16_t slot, std::int16_t sv, const GpsTime* end);
// Flushes every open run of a slot, or of both slots, ending at the last epoch added.
std::int16_t ph_load_flush_slot(PhaseLoadState* state, std::int16_t slot);
std::int16_t ph_load_flush_all(PhaseLoadState* state);
