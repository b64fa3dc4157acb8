// Re-deriving the chains of the combination maps for the phase model in force.
#include "baseline-engine/phase/ph_cntxt.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/enginelog.h"

namespace {
// Hands the phase model in force to the maps in slot 2 of the satellite tables, reached through
// the store's single and pair indexes. The first failure ends the walk, and maps handled before it
// keep their new chains.
const char* const PH_SANE_MODULE = "ph_sane";
}  // namespace

std::int16_t ph_sane_sv_table(PhaseSvTable* table, std::int16_t model)
{
    if (!table) return 0;
    for (int i = 0; i < table->count; ++i)
        if (table->entries[i].maps[2] && ph_map_propagate_model(table->entries[i].maps[2], model) != 0) {
            trace_error(PH_SANE_MODULE, __LINE__);
            return -1;
        }
    return 0;
}

std::int16_t ph_sane_index(PhaseIndex* index, std::int16_t model)
{
    if (!index) return 0;
    // Either table of an entry may be null, which ph_sane_sv_table counts as success.
    for (int i = 0; i < index->count; ++i)
        for (PhaseSvTable* t : {index->entries[i].sv_table, index->entries[i].pair_table})
            if (ph_sane_sv_table(t, model) != 0) {
                trace_error(PH_SANE_MODULE, __LINE__);
                return -1;
            }
    return 0;
}

std::int16_t ph_sane_all()
{
    // Model 3 applies unless ph_ambiguity_mode writes another.
    std::int32_t model = 3;
    ph_ambiguity_mode(nullptr, &model);
    const auto m = static_cast<std::int16_t>(model);
    if (ph_sane_index(ph_store().single, m) != 0 || ph_sane_index(ph_store().pair, m) != 0) return -1;
    return 0;
}
