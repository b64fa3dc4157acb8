// Carrying observation edits into the phase maps.
#include "baseline-engine/phase/ph_edit.h"

#include "baseline-engine/phase/ph_cntxt.h"

#include "baseline-engine/util/enginelog.h"

#include <initializer_list>

namespace {

// Cuts an edited stretch of phase out of the stored maps of one file and satellite. The edit
// visits the single-file index with the caller's windows, then the pair index with windows
// obtained from a callback for each pair, and both paths end in the same table routine, which
// frees maps left empty. A separate query tells whether one span of a context's map holds two
// given times. Cuts made before a failure are not undone.
const char* const PH_EDIT_MODULE = "ph_edit";

std::int16_t phEditFail(int line)
{
    trace_error(PH_EDIT_MODULE, line);
    return -1;
}

bool phSlotValid(std::int16_t slot) { return slot >= 0 && slot < PH_SLOTS; }

// A missing pointer and the all-zero time both mean that there is no window.
bool phNullTime(const GpsTime* t) { return !t || (t->week == 0 && t->seconds == 0.0); }

std::int16_t phEditEntry(PhaseIndexEntry& e, std::int16_t sv, const GpsTime* epoch, std::int16_t slot1,
                         std::int16_t slot2, const GpsTime* w1s, const GpsTime* w1e, const GpsTime* w2s,
                         const GpsTime* w2e)
{
    for (PhaseSvTable* t : {e.sv_table, e.pair_table})
        if (t && ph_edit_sv_table(t, sv, epoch, slot1, slot2, w1s, w1e, w2s, w2e) != 0) return -1;
    return 0;
}

}  // namespace

// Window 1 applies to slot1 and window 2 to slot2; a slot not named is left alone. The satellite
// may stand on either side of an entry, so differences that use it as second satellite are cut
// too.
std::int16_t ph_edit_sv_table(PhaseSvTable* table, std::int16_t sv, const GpsTime*, std::int16_t slot1,
                              std::int16_t slot2, const GpsTime* window1Start, const GpsTime* window1End,
                              const GpsTime* window2Start, const GpsTime* window2End)
{
    if (!table || !phSlotValid(slot1) || !phSlotValid(slot2)) return phEditFail(__LINE__);
    for (int i = 0; i < table->count; ++i) {
        PhaseSvEntry& e = table->entries[i];
        if (e.sv1 != sv && e.sv2 != sv) continue;
        const std::int16_t slots[2] = {slot1, slot2};
        const GpsTime* starts[2] = {window1Start, window2Start};
        const GpsTime* ends[2] = {window1End, window2End};
        for (int k = 0; k < 2; ++k) {
            // Taken by reference so that the null set after freeing lands in the entry. If both
            // slots are the same and the first window empties the map, the second round finds null
            // and skips it.
            PhaseMap*& map = e.maps[slots[k]];
            if (!map) continue;
            if (ph_map_cut_window(map, starts[k], ends[k]) != 0) return phEditFail(__LINE__);
            if (ph_map_is_empty(map)) {
                ph_map_free(map);
                map = nullptr;
            }
        }
    }
    return 0;
}

std::int16_t ph_edit_apply(std::int32_t fileId, std::int16_t sv, const GpsTime* epoch, std::int16_t slot1,
                           std::int16_t slot2, const GpsTime* window1Start, const GpsTime* window1End,
                           const GpsTime* window2Start, const GpsTime* window2End, PhPhaseBoundsFn bounds,
                           std::int16_t observableCode)
{
    // Zero is the filler for an absent second file or satellite, so a zero id would match entries
    // that have none.
    if (fileId == 0 || sv == 0 || !phSlotValid(slot1) || !phSlotValid(slot2)) return phEditFail(__LINE__);
    PhaseStore& store = ph_store();
    if (PhaseIndex* single = store.single) {
        for (int i = 0; i < single->count; ++i) {
            PhaseIndexEntry& e = single->entries[i];
            if (e.file1 != fileId && e.file2 != fileId) continue;
            // Only the end of the first window decides whether there is anything to cut in this
            // index.
            if (phNullTime(window1End)) continue;
            if (phEditEntry(e, sv, epoch, slot1, slot2, window1Start, window1End, window2Start, window2End) != 0)
                return phEditFail(__LINE__);
        }
    }
    if (PhaseIndex* pair = store.pair) {
        for (int i = 0; i < pair->count; ++i) {
            PhaseIndexEntry& e = pair->entries[i];
            if (e.file1 != fileId && e.file2 != fileId) continue;
            // Zeroed afresh for each pair, so a callback that succeeds without setting the first
            // window's end makes the pair be skipped instead of reusing the previous pair's times.
            GpsTime w1s{}, w1e{}, w2s{}, w2e{};
            // Without a callback no pair map is edited, and the call still succeeds.
            if (!bounds || bounds(e.file1, e.file2, sv, epoch, observableCode, &w1s, &w1e, &w2s, &w2e) != 0) continue;
            if (phNullTime(&w1e)) continue;
            if (phEditEntry(e, sv, epoch, slot1, slot2, &w1s, &w1e, &w2s, &w2e) != 0) return phEditFail(__LINE__);
        }
    }
    return 0;
}

int ph_window_in_span(const PhaseContext* context, std::int16_t slot, std::int16_t sv, const GpsTime* time1,
                      const GpsTime* time2)
{
    if (slot < 0 || slot > 2 || !context || !time1 || !time2) {
        trace_error("ph_edit", __LINE__);
        return 0;
    }
    const PhaseSvTable* table = context->sv_table;
    if (!table)
        return 0;
    for (std::int16_t i = 0; i < table->count; ++i) {
        const PhaseSvEntry& e = table->entries[i];
        if (e.sv1 != sv || !e.maps[slot])
            continue;
        // Both times are tested against both ends, so their order does not matter and the ends
        // count as inside. For a span from 100 to 200 s, times 150 and 120 give 1, while 150 and
        // 210 give 0, even if the next span holds 210.
        for (const MapSpan* s = e.maps[slot]->head; s; s = s->next)
            if (gps_time_compare(&s->start, time1) <= 0 && gps_time_compare(&s->start, time2) <= 0 &&
                gps_time_compare(&s->end, time1) >= 0 && gps_time_compare(&s->end, time2) >= 0)
                return 1;
        return 0;  // only the first entry of the satellite counts
    }
    return 0;
}
