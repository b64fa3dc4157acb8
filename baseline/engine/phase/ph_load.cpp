// The state of building one observation file's maps.
#include "baseline/engine/phase/ph_load.h"

#include "baseline/engine/phase/ph_index.h"
#include "baseline/engine/util/enginelog.h"

#include <cstdlib>

namespace {
const char* const PH_LOAD_MODULE = "ph_load";
}  // namespace

// The state borrows the table that the index returns. A null table and a failed allocation end in
// the same error branch, and the members not set here are zero.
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

// Frees the state alone; the table it points to is left as it is.
void ph_load_state_free(PhaseLoadState* state) { std::free(state); }
