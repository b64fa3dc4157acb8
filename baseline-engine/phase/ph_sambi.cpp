// Float and fixed ambiguity estimates set through a query context.
#include "baseline-engine/phase/ph_sslip.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/enginelog.h"

namespace {

// Stores an ambiguity estimate in the phase map that a query context selects for a satellite pair.
// Both shorter entry points end in ph_context_set_ambiguity and differ only in the slots value
// they pass. It settles the window id, looks up the map, turns the value into the map's
// orientation and then writes the float estimate, followed by the fixed one if asked.
const char* const PH_SAMBI_MODULE = "ph_sambi";

std::int16_t sambiBad(int line)
{
    trace_error(PH_SAMBI_MODULE, line);
    error_set_warning(-65535, 0, PH_SAMBI_MODULE, line);
    return -1;
}

}  // namespace

std::int16_t ph_context_set_ambiguity(PhaseContext* c, GpsTime* windowStart, GpsTime* windowEnd, std::int16_t sv1,
                                      std::int16_t sv2, double value, double quality, std::int16_t mode,
                                      std::int16_t slots, int extend, std::int32_t windowId)
{
    if (!c) return sambiBad(__LINE__);
    // A given id replaces the context's. With 0 the id already held is reused, and only a context
    // without one derives it from its end time, so later calls with 0 share that id.
    if (windowId != 0)
        c->window_id = windowId;
    else if (c->window_id == 0)
        c->window_id = ph_window_id(c, &c->end);
    PhaseMap* map = ph_context_map(c, sv1, sv2);
    if (!map) {
        error_set(33, 0, PH_SAMBI_MODULE, __LINE__);
        return -1;
    }
    const int product = c->file_orientation * c->sv_orientation;
    // The product may only flip the sign, so anything but 1 or -1 is refused. With orientations -1
    // and 1, a value of 5 is stored as -5.
    if (product != 1 && product != -1) return sambiBad(__LINE__);
    if (slots != 0 && slots != 1) return sambiBad(__LINE__);
    const double v = product * value;
    std::int16_t r = ph_map_set_float_ambiguity(map, c->observable, &c->start, &c->end, windowStart, windowEnd, sv1,
                                                sv2, v, quality, mode, extend, c->window_id);
    // The fixed estimate is tried only once the float one is in; if it then fails, the float
    // estimate stays.
    if (r == 0 && slots == 1)
        r = ph_map_set_fixed_ambiguity(map, c->observable, &c->start, &c->end, windowStart, windowEnd, sv1, sv2, v,
                                       quality, mode, extend, c->window_id);
    if (r != 0) {
        // Code 33 goes untraced, yet the caller still gets -1.
        if (error_last_code() != 33) trace_error(PH_SAMBI_MODULE, __LINE__);
        return -1;
    }
    return 0;
}

std::int16_t ph_context_set_float_ambiguity(PhaseContext* c, GpsTime* windowStart, GpsTime* windowEnd,
                                            std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                            std::int16_t mode, int extend, std::int32_t windowId)
{
    return ph_context_set_ambiguity(c, windowStart, windowEnd, sv1, sv2, value, quality, mode, 0, extend, windowId);
}

std::int16_t ph_context_set_ambiguities(PhaseContext* c, GpsTime* windowStart, GpsTime* windowEnd, std::int16_t sv1,
                                        std::int16_t sv2, double value, double quality, std::int16_t mode, int extend,
                                        std::int32_t windowId)
{
    return ph_context_set_ambiguity(c, windowStart, windowEnd, sv1, sv2, value, quality, mode, 1, extend, windowId);
}
