// The status register of the phase store, the ambiguity mode and phase model, and the table of
// estimation windows.
#include "baseline/engine/phase/ph_gambi.h"

#include "baseline/engine/phase/ph_cntxt.h"
#include "baseline/engine/phase/ph_creat.h"
#include "baseline/engine/phase/ph_obsmp.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/gpstime.h"

#include <cstdlib>

namespace {

const char* const PH_GAMBI_MODULE = "ph_gambi";
// Entry 0 is not handed out, so the first block of 50 holds windows 1 to 49 and the next new
// window grows the table to 100.
constexpr std::int32_t PH_WINDOW_GROWTH = 50;

struct PhWindow {
    GpsTime start;
    GpsTime end;
};

struct PhAmbiguityState {
    std::int16_t code = 0;
    std::int16_t severity = 0;
    std::int32_t mode = 3;
    std::int32_t model = 3;
    PhWindow* windows = nullptr;
    std::int32_t window_capacity = 0;
    std::int32_t window_count = 0;  // entries in use, entry 0 included once the table exists
    bool trace_set = false;
    GpsTime trace_from{};
    GpsTime trace_to{};
};

PhAmbiguityState& phState()
{
    static PhAmbiguityState state;
    return state;
}

}  // namespace

void ph_status_set(std::int16_t code, std::int16_t severity)
{
    phState().code = code;
    phState().severity = severity;
}

std::int16_t ph_status_code() { return phState().code; }
std::int32_t ph_status_severity() { return phState().severity; }

void ph_set_ambiguity_mode(std::int32_t mode, std::int32_t phaseModel)
{
    PhAmbiguityState& s = phState();
    // The raw argument is compared, so a 7 while 1 is stored marks and rebuilds again although the
    // stored mode stays 1. The test for 3 makes the first call after load or reset do the work
    // even when 3 is passed.
    if (mode != s.mode || s.mode == 3) {
        // Any mode other than 2 is taken as 1, for the stored mode and for the marks alike.
        s.mode = mode == 2 ? 2 : 1;
        if (s.mode == 1)
            ph_remove_half_cycle_l2();
        else
            ph_restore_half_cycle_l2();
        // The rebuild follows the marking so that it runs with the new marks in place. A failure
        // is traced, and the new mode stays stored.
        if (ph_rebuild_maps() != 0) trace_error(PH_GAMBI_MODULE, __LINE__);
    }
    // The model is judged apart from the mode: a value outside 3 to 5 is traced and the old model
    // kept, while a mode change made above stands.
    if (phaseModel >= 3 && phaseModel <= 5)
        s.model = phaseModel;
    else
        trace_error(PH_GAMBI_MODULE, __LINE__);
}

void ph_ambiguity_mode(std::int32_t* mode, std::int32_t* phaseModel)
{
    if (mode) *mode = phState().mode;
    if (phaseModel) *phaseModel = phState().model;
}

// The same start and end give the same id again. Null arguments also return 0, so 0 can't be taken
// as a window.
std::int32_t ph_window_id(const PhaseContext* context, const GpsTime* end)
{
    if (!context || !end) {
        trace_error(PH_GAMBI_MODULE, __LINE__);
        return 0;
    }
    PhAmbiguityState& s = phState();
    for (std::int32_t i = 1; i < s.window_count; ++i)
        if (gps_time_compare(&s.windows[i].start, &context->start) == 0 && gps_time_compare(&s.windows[i].end, end) == 0)
            return i;
    if (s.window_count >= s.window_capacity) {
        const std::int32_t capacity = s.window_capacity + PH_WINDOW_GROWTH;
        // The result goes into a separate pointer, so when realloc fails the old table and the ids
        // in it remain usable.
        auto* grown = static_cast<PhWindow*>(std::realloc(s.windows, sizeof(PhWindow) * static_cast<std::size_t>(capacity)));
        if (!grown) return 0;
        s.windows = grown;
        // On the first allocation entry 0 is cleared and counted as used, which makes ids start at
        // 1 and leaves 0 free to mean failure.
        if (s.window_capacity == 0) {
            s.windows[0] = PhWindow{};
            s.window_count = 1;
        }
        s.window_capacity = capacity;
    }
    s.windows[s.window_count] = PhWindow{context->start, *end};
    return s.window_count++;
}

std::int16_t ph_window_bounds(std::int32_t id, GpsTime* start, GpsTime* end)
{
    const PhAmbiguityState& s = phState();
    // The count is 0 until the table exists, so before the first window every id is refused.
    // Either output may be null.
    if (id <= 0 || id >= s.window_count) return -1;
    if (start) *start = s.windows[id].start;
    if (end) *end = s.windows[id].end;
    return 0;
}

void ph_ambiguity_trace_window(const GpsTime* from, const GpsTime* to)
{
    if (!from || !to) return;
    phState().trace_set = true;
    phState().trace_from = *from;
    phState().trace_to = *to;
}

int ph_ambiguity_trace_window_get(GpsTime* from, GpsTime* to)
{
    // With no trace window set, the outputs are left untouched.
    if (!phState().trace_set) return 0;
    if (from) *from = phState().trace_from;
    if (to) *to = phState().trace_to;
    return 1;
}

void ph_gambi_reset_state()
{
    // The table must be freed before the assignment overwrites its pointer. Ids given out earlier
    // no longer refer to anything afterwards.
    std::free(phState().windows);
    phState() = PhAmbiguityState{};
}
