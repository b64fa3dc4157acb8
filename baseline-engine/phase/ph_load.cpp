// The state of building one observation file's maps.
#include "baseline-engine/phase/ph_load.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Gathers the presence and break flags of satellites, epoch by epoch, into runs and turns finished
// runs into spans of the store's maps. Epochs are added in time order to a state made for one
// file; each steps both slots, and a run that stops or breaks is flushed with the previous epoch
// as its end. After the last epoch the open runs need a final flush, and the combined maps are
// derived after that, since they read the finished slot 0 and 1 maps. Freeing the state leaves the
// maps with the store.
const char* const PH_LOAD_MODULE = "ph_load";
constexpr std::uint16_t PH_TEXT_SPAN_NOT_APPENDED = 771;
constexpr std::uint16_t PH_TEXT_BREAK_WHILE_ABSENT = 772;

void reportLine(std::uint16_t text, std::int16_t sv)
{
    std::fprintf(stderr, res_string(text), PH_LOAD_MODULE, static_cast<int>(sv));
}
}  // namespace

PhaseLoadState* ph_load_state_create(std::int32_t fileId)
{
    if (!ph_exists()) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return nullptr;
    }
    std::int16_t orientation = 1;
    PhaseSvTable* table = ph_index_sv_table(ph_store().single, 0, fileId, 0, &orientation, 1);
    // The zeroed memory leaves the runs closed, which the first added epoch relies on.
    auto* state = table ? static_cast<PhaseLoadState*>(std::calloc(1, sizeof(PhaseLoadState))) : nullptr;
    if (!state) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return nullptr;
    }
    state->file_id = fileId;
    state->table = table;
    return state;
}

// Runs still open are dropped here, so they have to be flushed first.
void ph_load_state_free(PhaseLoadState* state) { std::free(state); }

std::int16_t ph_load_derive_combined(PhaseLoadState* state)
{
    if (!state || !state->table) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return -1;
    }
    PhaseSvTable* table = state->table;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        std::int16_t orientation = 1;
        PhaseSvEntry* e = ph_sv_table_find(table, 0, sv, 0, &orientation);
        if (!e || !e->maps[0] || !e->maps[1]) continue;
        PhaseMap* combined = ph_sv_table_map(table, 0, 2, sv, 0, &orientation, 1);
        if (!combined) {
            trace_error(PH_LOAD_MODULE, __LINE__);
            return -1;
        }
        // Looked up again so that the call below does not rest on an entry pointer taken before
        // the map was made.
        e = ph_sv_table_find(table, 0, sv, 0, &orientation);
        std::int16_t reason = 0;
        if (ph_map_difference(e->maps[0], e->maps[1], combined, 2, 0, 0, 0, 0, &reason) != 0) {
            // The map was made before the overlap was tried, so a failure has to take it out
            // again. Reason 1 then goes on with the next satellite; other reasons end the whole
            // derivation.
            ph_sv_table_discard_map(table, 0, 2, sv, 0);
            if (reason != 1) {
                trace_error(PH_LOAD_MODULE, __LINE__);
                return -1;
            }
        }
    }
    return 0;
}

std::int16_t ph_load_flush_run(PhaseLoadState* state, std::int16_t slot, std::int16_t sv, const GpsTime* end)
{
    if (!state || !state->table || !end || slot < 0 || slot > 1 || sv < 1 || sv > 32) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return -1;
    }
    PhaseLoadRun& run = state->runs[sv][slot];
    if (!run.open) return 0;
    // Closed before the append, so a span that fails is reported once and not tried again at the
    // next flush.
    run.open = 0;
    std::int16_t orientation = 1;
    PhaseMap* map = ph_sv_table_map(state->table, 0, slot, sv, 0, &orientation, 1);
    if (!map || ph_map_append_span(map, slot, &run.start, end, run.epoch_count, run.half_cycle) != 0) {
        reportLine(PH_TEXT_SPAN_NOT_APPENDED, sv);
        return -1;
    }
    return 0;
}

// A satellite present at epochs 1 to 3, broken at 4 and absent at 5 gives a span 1 to 3 with count
// 3 and then a span 4 to 4 with count 1.
std::int16_t ph_load_runs_step(PhaseLoadState* state, std::int16_t slot, const std::uint8_t present[33],
                               const std::uint8_t broken[33])
{
    if (!state || !present || !broken || slot < 0 || slot > 1) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return -1;
    }
    std::int16_t status = 0;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        PhaseLoadRun& run = state->runs[sv][slot];
        if (!present[sv]) {
            if (broken[sv]) reportLine(PH_TEXT_BREAK_WHILE_ABSENT, sv);
            if (run.open && ph_load_flush_run(state, slot, sv, &state->previous) != 0) status = -1;
            continue;
        }
        // The flush clears the open mark, so the broken epoch itself reaches the else branch below
        // and starts the next run.
        if (run.open && broken[sv] && ph_load_flush_run(state, slot, sv, &state->previous) != 0) status = -1;
        if (run.open) {
            ++run.epoch_count;
        } else {
            run.open = 1;
            run.epoch_count = 1;
            run.start = state->current;
        }
    }
    return status;
}

std::int16_t ph_load_add_epoch(PhaseLoadState* state, const GpsTime* epoch, const std::uint8_t present[2][33],
                               const std::uint8_t broken[2][33])
{
    if (!state || !epoch || !present || !broken) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return -1;
    }
    // Has to come before the current time is replaced, since runs end here. At the first epoch
    // this is zero, but no run is open to use it.
    state->previous = state->current;
    state->current = *epoch;
    std::int16_t status = 0;
    for (std::int16_t slot = 0; slot < 2; ++slot)
        if (ph_load_runs_step(state, slot, present[slot], broken[slot]) != 0) status = -1;
    return status;
}

std::int16_t ph_load_flush_slot(PhaseLoadState* state, std::int16_t slot)
{
    if (!state || slot < 0 || slot > 1) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return -1;
    }
    std::int16_t status = 0;
    // An open run has already counted the last epoch, so it ends at the current time and not at
    // the previous one.
    for (std::int16_t sv = 1; sv <= 32; ++sv)
        if (ph_load_flush_run(state, slot, sv, &state->current) != 0) status = -1;
    return status;
}

std::int16_t ph_load_flush_all(PhaseLoadState* state)
{
    // Both calls are made before the results are tested, so a failure in slot 0 does not leave
    // slot 1 unflushed.
    const std::int16_t first = ph_load_flush_slot(state, 0);
    const std::int16_t second = ph_load_flush_slot(state, 1);
    return first == 0 && second == 0 ? 0 : -1;
}
