// The state of building one observation file's maps.
#include "baseline-engine/phase/ph_load.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>

namespace {
const char* const PH_LOAD_MODULE = "ph_load";
}  // namespace

PhaseLoadState* ph_load_state_create(std::int32_t fileId)
{
    if (!ph_exists()) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return nullptr;
    }
    std::int16_t orientation = 1;
    PhaseSvTable* table = ph_index_sv_table(ph_store().single, 0, fileId, 0, &orientation, 1);
    auto* state = table ? static_cast<PhaseLoadState*>(std::calloc(1, sizeof(PhaseLoadState))) : nullptr;
    if (!state) {
        trace_error(PH_LOAD_MODULE, __LINE__);
        return nullptr;
    }
    state->file_id = fileId;
    state->table = table;
    return state;
}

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
        e = ph_sv_table_find(table, 0, sv, 0, &orientation);
        std::int16_t reason = 0;
        if (ph_map_difference(e->maps[0], e->maps[1], combined, 2, 0, 0, 0, 0, &reason) != 0) {
            ph_sv_table_discard_map(table, 0, 2, sv, 0);
            if (reason != 1) {
                trace_error(PH_LOAD_MODULE, __LINE__);
                return -1;
            }
        }
    }
    return 0;
}
