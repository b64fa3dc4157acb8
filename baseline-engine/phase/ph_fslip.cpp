// Flagging a cycle slip through a query context: the context's map and every related map are
// cut at the slip, and the phase inside the slip window is removed.
#include "baseline-engine/phase/ph_sslip.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/phase/ph_tq0.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <utility>

namespace {

// Marks a cycle slip by cutting the context's own map at the slip window, removing the phase
// inside it, and repeating this on the higher-order difference maps that use the same data. Each
// related map is reached through a short-lived context with the same window and observable. A
// status number travels beside the return value and tells the caller which failures may be passed
// over. Work done before a failure stays in place. The three entry points at the end differ only
// in the cut mode.
const char* const PH_FSLIP_MODULE = "ph_fslip";

std::int16_t fslipFail(int line, std::int32_t code)
{
    trace_error(PH_FSLIP_MODULE, line);
    error_set(code, 0, PH_FSLIP_MODULE, line);
    return -1;
}

// Removes the phase of the context's first file and satellite strictly inside the window.
bool fslipRemoveInside(const PhaseContext* c, std::int16_t frequency, std::int16_t sv, const GpsTime* t1,
                       const GpsTime* t2)
{
    return ph_remove_phase_range(c->file1, frequency, sv, t1, t2, 0, 0) == 0;
}

}  // namespace

// Status on failure: 1 no map, 2 bad arguments or a failed cut or removal, 3 the phase was already
// removed there, 5 the combination map could not be cut. Success does not reset it, so the caller
// must start it at 0. A status of 5 can also accompany a return of 0, when the status register
// shows no severity.
std::int16_t ph_context_cut(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                            std::int16_t sv2, std::int16_t slot, std::int16_t* status, std::int16_t cutMode,
                            int* covered)
{
    std::int16_t dummy = 0;
    if (!status) status = &dummy;
    if (!c || !time1 || !time2 || slot < 0 || slot > 2) {
        *status = 2;
        trace_error(PH_FSLIP_MODULE, __LINE__);
        return -1;
    }
    GpsTime t1 = *time1, t2 = *time2;
    // Only the local copies are swapped; the caller's times keep their order.
    if (gps_time_compare(&t1, &t2) > 0) std::swap(t1, t2);
    PhaseMap* map = ph_context_map(c, sv1, sv2);
    if (!map) {
        *status = 1;
        return -1;
    }
    const bool pairFiles = c->kind >= 2, pairSvs = c->kind == 1 || c->kind == 3;
    if (ph_map_cut(map, &t1, &t2, cutMode, covered) != 0) {
        // The cut comes before any removal, so phase found removed here was gone before this call.
        // The second file and satellite are passed as 0 for kinds that do not difference over
        // them.
        if (ph_phase_removed_at(&t1, &t2, c->file1, pairFiles ? c->file2 : 0, sv1, pairSvs ? sv2 : 0, slot)) {
            *status = 3;
        } else {
            *status = 2;
            trace_error(PH_FSLIP_MODULE, __LINE__);
        }
        return -1;
    }
    const std::int16_t own = ph_map_slot_of(c->observable);
    if (!fslipRemoveInside(c, own == 0 ? 0 : 1, sv1, &t1, &t2)) {
        *status = 2;
        trace_error(PH_FSLIP_MODULE, __LINE__);
        return -1;
    }
    std::int32_t model = 3;
    ph_ambiguity_mode(nullptr, &model);
    if (model == 4) return 0;
    // A slip on a single frequency also spoils the combination in slot 2, so that map is cut as
    // well. The second removal is on frequency 1: an observable in slot 0 loses the phase on both
    // frequencies.
    if (slot == 0 || slot == 1) {
        std::int16_t o = 1;
        PhaseMap* combined = ph_sv_table_map(c->sv_table, c->kind, 2, sv1, pairSvs ? sv2 : 0, &o, 0);
        if (combined && ph_map_cut(combined, &t1, &t2, cutMode, nullptr) != 0) {
            *status = 5;
            if (ph_status_severity() != 0) return -1;
        }
        if (!fslipRemoveInside(c, 1, sv1, &t1, &t2)) {
            *status = 2;
            trace_error(PH_FSLIP_MODULE, __LINE__);
            return -1;
        }
    }
    return 0;
}

// Runs ph_context_cut through a temporary context of another kind and frees it on either outcome.
// Status 6 means that no context could be made. No coverage is asked for, so the caller's covered
// value concerns its own map alone.
std::int16_t ph_related_cut(PhaseContext* c, std::int16_t slot, std::int16_t kind, const GpsTime* time1,
                            const GpsTime* time2, std::int32_t file1, std::int32_t file2, std::int16_t sv1,
                            std::int16_t sv2, std::int16_t cutMode, std::int16_t* status)
{
    std::int16_t dummy = 0;
    if (!status) status = &dummy;
    PhaseContext* t = c ? ph_context_create(&c->start, &c->end, c->observable, kind, file1, file2, 0) : nullptr;
    if (!t) {
        *status = 6;
        trace_error(PH_FSLIP_MODULE, __LINE__);
        return -1;
    }
    const std::int16_t r = ph_context_cut(t, time1, time2, sv1, sv2, slot, status, cutMode, nullptr);
    ph_context_free(t);
    return r;
}

std::int16_t ph_context_flag_slip(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                  std::int16_t sv2, std::int16_t cutMode, int* covered)
{
    if (!c) return fslipFail(__LINE__, 0);
    const std::int16_t slot = ph_map_slot_of(c->observable);
    std::int16_t status = 0;
    if (ph_context_cut(c, time1, time2, sv1, sv2, slot, &status, cutMode, covered) != 0) {
        // Phase already removed at the slip gets its own error code, 32, and no trace; every other
        // failure, a missing map included, is reported with code 0.
        if (status == 3) {
            error_set(32, 0, PH_FSLIP_MODULE, __LINE__);
            return -1;
        }
        return fslipFail(__LINE__, 0);
    }
    // The related maps: the context's file and satellite lead every related cut, so that the
    // phase removed inside the window is the one of the slipped satellite in the context's file.
    struct Pass {
        std::int16_t type;
        std::int16_t kind;
    };
    Pass passes[3];
    int passCount = 0;
    // Kind 0 feeds kinds 1, 2 and 3, while kinds 1 and 2 feed only kind 3. A double difference has
    // nothing above it, so it makes no pass.
    if (c->kind == 0) {
        passes[passCount++] = {1, 1};
        passes[passCount++] = {2, 2};
    }
    if (c->kind != 3) passes[passCount++] = {3, 3};
    for (int p = 0; p < passCount; ++p) {
        EngineList* list = list_create();
        if (!list) return fslipFail(__LINE__, 0);
        if (ph_context_related(c, passes[p].type, sv1, sv2, list) != 0) {
            list_destroy(list);
            return fslipFail(__LINE__, 0);
        }
        for (auto* e = static_cast<RelatedEntry*>(list_first(list, sizeof(RelatedEntry))); e;
             e = static_cast<RelatedEntry*>(list_next(list, sizeof(RelatedEntry)))) {
            std::int32_t f1 = e->file1, f2 = e->file2;
            std::int16_t s1 = e->sv1, s2 = e->sv2;
            // ph_context_cut removes phase from the first file and first satellite. With context
            // file 7, an entry for files 4 and 7 is turned into 7 and 4; otherwise file 4 would
            // lose its phase.
            if (f2 != 0 && f2 == c->file1 && f1 != c->file1) std::swap(f1, f2);
            if (s2 == sv1 && s1 != sv1) std::swap(s1, s2);
            std::int16_t st = 0;
            if (ph_related_cut(c, slot, passes[p].kind, time1, time2, f1, f2, s1, s2, cutMode, &st) != 0) {
                // A related map that does not exist needs no cut, and a double difference may lack
                // a usable combination cut. Any other status ends the whole operation, and the
                // list must be destroyed on that path too.
                const bool passOver = st == 1 || (passes[p].kind == 3 && st == 5);
                if (!passOver) {
                    list_destroy(list);
                    return fslipFail(__LINE__, 0);
                }
            }
        }
        list_destroy(list);
    }
    std::int32_t mode = 3;
    ph_ambiguity_mode(&mode, nullptr);
    // The L1 maps are flagged in a nested call, with cut mode 1 whatever mode the caller chose.
    // The nested context has observable 1, so this branch is not entered again.
    if (c->observable == 5 && mode == 2) {
        PhaseContext* l1 = ph_context_create(&c->start, &c->end, 1, c->kind, c->file1, c->file2, c->cursor_mode);
        if (!l1) return fslipFail(__LINE__, 0);
        const GpsTime a = *time1, b = *time2;
        const std::int16_t r = ph_flag_slip_keep_earlier(l1, &a, &b, sv1, sv2, nullptr);
        ph_context_free(l1);
        if (r != 0) return fslipFail(__LINE__, 0);
    }
    return 0;
}

// Passes cut mode 1; the keep-later variant passes 0 and the keep-both variant 2. The mode reaches
// ph_map_cut unchanged for the context's map and the related ones.
std::int16_t ph_flag_slip_keep_earlier(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                       std::int16_t sv2, int* covered)
{
    return ph_context_flag_slip(c, time1, time2, sv1, sv2, 1, covered);
}

std::int16_t ph_flag_slip_keep_later(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                     std::int16_t sv2, int* covered)
{
    return ph_context_flag_slip(c, time1, time2, sv1, sv2, 0, covered);
}

std::int16_t ph_flag_slip_keep_both(PhaseContext* c, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                    std::int16_t sv2, int* covered)
{
    return ph_context_flag_slip(c, time1, time2, sv1, sv2, 2, covered);
}
