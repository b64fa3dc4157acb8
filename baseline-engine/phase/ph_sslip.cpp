// Slips set through a query context.
#include "baseline-engine/phase/ph_sslip.h"

#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_map.h"
#include "baseline-engine/util/enginelog.h"

namespace {
// Writes slips into the map a query context selects, and re-anchors the maps of the context's
// whole satellite table. Setting a slip touches one map, in the float or the fixed slot, after
// turning the whole cycles into the map's orientation.
const char* const PH_SSLIP_MODULE = "ph_sslip";
}  // namespace

std::int16_t ph_context_set_slip(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                 std::int16_t sv2, double whole, double fraction, std::int16_t slot, int relative)
{
    if (!c) {
        trace_error(PH_SSLIP_MODULE, __LINE__);
        return -1;
    }
    PhaseMap* map = ph_context_map(c, sv1, sv2);
    const int product = c->file_orientation * c->sv_orientation;
    // A missing map is handled like a bad argument here: it is traced, and this function records
    // no error code of its own.
    if (!map || (product != 1 && product != -1) || (slot != 0 && slot != 1)) {
        trace_error(PH_SSLIP_MODULE, __LINE__);
        return -1;
    }
    // Only the whole part takes the sign. With a product of -1, whole 3 and fraction 0.25 are
    // passed on as -3 and 0.25.
    const double w = product * whole;
    const std::int16_t r =
        slot == 0 ? ph_map_set_float_slip(map, c->observable, time1, time2, sv1, sv2, w, fraction, relative)
                  : ph_map_set_fixed_slip(map, c->observable, time1, time2, sv1, sv2, w, fraction, relative);
    if (r != 0) trace_error(PH_SSLIP_MODULE, __LINE__);
    return r == 0 ? 0 : -1;
}

std::int16_t ph_context_set_fixed_slip(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                       std::int16_t sv2, double whole, double fraction, int relative)
{
    return ph_context_set_slip(c, time1, time2, sv1, sv2, whole, fraction, 1, relative);
}

std::int16_t ph_sslip_propagation_off() { return ph_map_propagation_off(); }

std::int16_t ph_context_reanchor(PhaseContext* c)
{
    if (!c || !c->sv_table) {
        trace_error(PH_SSLIP_MODULE, __LINE__);
        return -1;
    }
    // Propagation is switched on before the slot is checked and is not switched off again, even
    // when the call fails later.
    ph_map_propagation_on();
    const std::int16_t slot = ph_map_slot_of(c->observable);
    if (slot < 0 || slot > 2) {
        trace_error(PH_SSLIP_MODULE, __LINE__);
        return -1;
    }
    // Entries without a map in this slot are skipped. A failure leaves the entries before it
    // re-anchored.
    for (std::int16_t i = 0; i < c->sv_table->count; ++i)
        if (PhaseMap* map = c->sv_table->entries[i].maps[slot])
            if (ph_map_reanchor(map, c->observable, 0) != 0) {
                trace_error(PH_SSLIP_MODULE, __LINE__);
                return -1;
            }
    return 0;
}
