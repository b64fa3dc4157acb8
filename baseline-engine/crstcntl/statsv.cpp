// Static baseline processing and the test-window slices.
#include "baseline-engine/crstcntl/statsv.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/sesfield.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace statsv_impl {

// Solves static baselines through the estimator and files each result under its own solution
// number. Two entries lead here: one walks the network table group by group and baseline by
// baseline, the other cuts the time two files share into equal slices and solves each slice as a
// baseline. The solution table must exist first; the network run reads its groups, while the slice
// run sizes it before the first solve. Result 0 lets the caller go on, 1 ends the whole run early
// and -1 is a failure; a baseline without solution has a code of its own, which the group loop
// passes over.
const char* const kModule = "STATSV";
// Failures met directly in the network loop are traced under this name, those of the baseline,
// group and slice code under the one above.
const char* const kNetModule = "STATNET";

inline constexpr std::uint16_t TEXT_CAPTION = 59210;
inline constexpr std::uint16_t TEXT_KEEP_FLOAT = 59211;
inline constexpr std::uint16_t TEXT_CANCEL = 412;

// Feeds the "baseline i of n" progress text. It outlives a run, so the network loop resets both
// counters before its first group.
struct State {
    std::int32_t started = 0;
    std::int32_t total = 0;
};

State& state()
{
    static State s;
    return s;
}

// Blocks the calling thread, so the no-solution status stays readable for a moment before the run
// goes on.
void halfSecondPause() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

// A null pointer and an empty text count as blank too; only spaces and tabs are skipped, so a line
// break makes the text non-blank.
bool blank(const char* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

std::string fileName(const ObsFileInfo& f) { return path_file_name(f.path); }

// Restores the from-station's fixed flag and the precise-ephemeris mark on every way out of a
// baseline once they were changed.
struct BaselineGuard {
    std::string station;
    bool flagCleared = false;
    // The flag value as it was before clearing, which is what gets put back, so a station that was
    // not fixed does not become fixed.
    bool fixed = false;
    bool preciseSet = false;
    // Safe to call twice: the first call drops the marker, so the destructor finds nothing left to
    // undo after an explicit restore.
    void restoreFlag()
    {
        if (flagCleared) mcdbutil_set_station_position(station.c_str(), nullptr, fixed);
        flagCleared = false;
    }
    void clearPrecise()
    {
        if (preciseSet) precise_eph_clear_used();
        preciseSet = false;
    }
    ~BaselineGuard()
    {
        clearPrecise();
        restoreFlag();
    }
};

}  // namespace statsv_impl

// Appends an index of the solution records to the result file of this number. The file must
// already exist, because mode "r+b" opens for update and never creates.
int statsv_index_result(std::uint32_t number)
{
    using namespace statsv_impl;
    std::FILE* file = mcdbssf_open(nullptr, static_cast<std::int32_t>(number), nullptr, "r+b");
    if (!file) return trace_error(kModule, __LINE__), -1;
    const std::int16_t types[] = {SSF_SOLUTION};
    SsfIndex* index = ssfindex_build(file, types, 1);
    if (!index) {
        std::fclose(file);
        return trace_error(kModule, __LINE__), -1;
    }
    const int rc = ssfindex_append(file, index);
    // The first call releases what the index holds, the second the index structure itself, so both
    // are needed and in this order.
    ssfindex_free(index);
    std::free(index);
    // The close stands first in the condition so that it runs even when the append failed. Its own
    // result counts as well, since buffered data may only reach the disk at this point.
    if (std::fclose(file) != 0 || rc != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Solves one baseline and adds it to the solution table. Returns 0 when solved or declined by the
// host, 1 to end the run, STATSV_NO_SOLUTION when there is nothing to store, and -1 on failure.
int statsv_baseline(std::uint16_t from, std::uint16_t to, int referenceStation, int firstInGroup, std::int32_t reference)
{
    using namespace statsv_impl;
    // The last element is the answer and starts at 1, so a host that leaves the query untouched
    // approves the pair; only a 0 written there declines it.
    std::int32_t query[4] = {QUERY_APPROVE_PAIR, 0, 0, 1};
    query[1] = mcdbutil_segment_point(static_cast<std::uint32_t>(stocclst_segment_id(from)));
    query[2] = mcdbutil_segment_point(static_cast<std::uint32_t>(stocclst_segment_id(to)));
    progress_ask_host(query);
    if (query[3] == 0) return 0;
    post_pause_state(PAUSE_STATE_BASELINE, 0);

    const auto* c = current_controls();
    OccupationInfo a{}, b{};
    if (statqry_occupation_info(from, &a) != 0 || statqry_occupation_info(to, &b) != 0)
        return trace_error(kModule, __LINE__), -1;
    // Turns the baseline round so that it starts at the better known station. This happens only if
    // the second station is fixed and its quality class is strictly higher: classes 2 and 5 swap,
    // 5 and 5 do not. Indices and occupation data swap together, so file order, logs and the
    // stored row all follow the new direction.
    if (!c->RefCoordSeedingEnable && reference == 0) {
        PositionRecord pa{}, pb{};
        bool fixedA = false, fixedB = false;
        if (mcdbutil_station_position(a.station, &pa, &fixedA) == 0 &&
            mcdbutil_station_position(b.station, &pb, &fixedB) == 0 && fixedB && pb.qualityClass > pa.qualityClass) {
            std::swap(from, to);
            std::swap(a, b);
        }
    }
    const std::uint32_t ids[2] = {static_cast<std::uint32_t>(a.fileId), static_cast<std::uint32_t>(b.fileId)};
    ObsFileInfo files[2] = {};
    if (mcqcdb_read_selected(ids, 2, files) != 0) return trace_error(kModule, __LINE__), -1;
    GpsTime s{}, e{}, ws{}, we{};
    // Intersects twice: first the two occupations, then that result with the processing window.
    // Occupations 10:00-11:00 and 10:30-11:30 give 10:30-11:00, and a window opening at 10:45
    // leaves 10:45-11:00.
    if (gps_time_overlap(&a.start, &a.stop, &b.start, &b.stop, &s, &e) != 0 ||
        gps_time_overlap(&s, &e, &c->StartTime, &c->StopTime, &ws, &we) != 0) {
        // Files without common time inside the processing window: this baseline has no
        // solution, for that reason, and the run goes on with the others.
        log_printf(LOG_ERROR | LOG_HOST, res_string(24013), a.station, b.station);
        log_printf(LOG_ERROR | LOG_HOST, "\n");
        char status[256];
        std::snprintf(status, sizeof status, res_string(24007), a.station, b.station);
        show_status_text(status);
        return STATSV_NO_SOLUTION;
    }
    s = ws;
    e = we;

    char text[64];
    log_printf(5, res_string(24016), a.station, b.station);
    log_printf(5, "\n");
    log_printf(5, res_string(24017), format_time_text(text, s.week, s.seconds, 48), s.week, s.seconds);
    log_printf(5, "\n");
    log_printf(5, res_string(24018), format_time_text(text, e.week, e.seconds, 48), e.week, e.seconds);
    log_printf(5, "\n");
    log_printf(5, res_string(24019), fileName(files[0]).c_str(), fileName(files[1]).c_str());
    log_printf(5, "\n");

    // Drawn only after the time check, so a baseline without common time uses up no number and
    // does not advance the progress count.
    const std::uint32_t n = stblsol_next_solution_id();
    char progress[256];
    std::snprintf(progress, sizeof progress, res_string(24006), a.station, b.station, ++state().started, state().total);
    progress_update(0, progress);

    BaselineGuard guard;
    // When the from-station is not the group's reference, its fixed flag is taken off for the
    // duration of the solve. The old value goes into the guard first, and the guard is armed only
    // once the change has succeeded.
    if (!referenceStation) {
        PositionRecord p{};
        bool fixed = false;
        if (mcdbutil_station_position(a.station, &p, &fixed) != 0) return trace_error(kModule, __LINE__), -1;
        guard.station = a.station;
        guard.fixed = fixed;
        if (mcdbutil_set_station_position(a.station, nullptr, false) != 0) return trace_error(kModule, __LINE__), -1;
        guard.flagCleared = true;
    }
    // Without precise ephemeris for the whole span the baseline is still processed, with a warning
    // in the log.
    if (c->Ephemeris == 1) {
        if (precise_eph_available(&s, &e)) {
            precise_eph_set_used();
            guard.preciseSet = true;
            log_printf(5, "%s\n", res_string(24020));
        } else {
            log_printf(LOG_WARNING | LOG_HOST, "%s\n", res_string(24021));
        }
    }
    ph_refresh_all();
    if (static_estimator().write_tracking(n, ids, &s, &e) != 0) return trace_error(kModule, __LINE__), -1;
    // Two identifiers are in play: n names the result file, while this one is filled by the
    // estimator and is what the fixed check and the solution table use.
    std::uint32_t stored = 0;
    std::int32_t produced = 0;
    // Epoch interval 0: the common multiple of the two files' intervals.
    const std::int16_t rc = static_estimator().process_baseline(n, s, e, ids[0], ids[1], 0.0, &stored, &produced);
    // Undone here rather than left to the destructor, so that the question box and the table
    // update below already see the station and ephemeris state as it was.
    guard.clearPrecise();
    guard.restoreFlag();
    if (rc == 1) return 1;
    if (rc != 0) return trace_error(kModule, __LINE__), -1;
    // The estimator can succeed and still yield nothing; the entry under n is then deleted so that
    // no empty solution stays behind.
    if (!produced) {
        mcdbsol_delete(static_cast<std::int32_t>(n));
        log_printf(LOG_ERROR | LOG_HOST, res_string(24014), a.station, b.station);
        log_printf(LOG_ERROR | LOG_HOST, "\n");
        char status[256];
        std::snprintf(status, sizeof status, res_string(24007), a.station, b.station);
        show_status_text(status);
        halfSecondPause();
        return STATSV_NO_SOLUTION;
    }
    if (c->FinalSolnType == 8 && c->StopOnFloatFinalSolution != 0 && !mcdbsol_is_fixed(stored)) {
        log_printf(LOG_WARNING, res_string(24015), a.station, b.station);
        char question[256];
        std::snprintf(question, sizeof question, res_string(24007), a.station, b.station);
        const std::string stop = res_string(TEXT_CANCEL), keep = res_string(TEXT_KEEP_FLOAT);
        const int button = button_box(engine_window(), question, res_string(TEXT_CAPTION), 3, 2, 1, stop.c_str(), keep.c_str());
        // Button 1 is stop and 2 is keep. Any value below 2 discards the float solution and ends
        // the whole run, not just this baseline.
        if (button < 2) {
            mcdbsol_delete(static_cast<std::int32_t>(n));
            return 1;
        }
    }
    if (stblsol_add(static_cast<std::int16_t>(from), static_cast<std::int16_t>(to), static_cast<std::int32_t>(stored), n,
                    firstInGroup) != 0)
        return trace_error(kModule, __LINE__), -1;
    if (statsv_index_result(n) != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Solves the group's baselines in list order. An empty list is fine and returns 0; a missing list
// is a failure.
int statsv_group(StaticGroup* group)
{
    using namespace statsv_impl;
    if (!group || !group->baselines) return trace_error(kModule, __LINE__), -1;
    int first = 1;
    for (std::int32_t i = 0; i < group->baselines->count; ++i) {
        const auto* b = static_cast<const StaticBaseline*>(group->baselines->entries[i]->data);
        SpanPair pair{};
        pair.firstSegment = stocclst_segment_id(b->from);
        pair.secondSegment = stocclst_segment_id(b->to);
        // Without coordinate seeding each baseline counts as starting from a reference, so no
        // fixed flag is touched. With seeding, only those whose from-station equals the group's
        // reference do.
        int referenceStation = 1;
        if (current_controls()->RefCoordSeedingEnable) {
            char station[21] = {};
            mcdbutil_segment_station(static_cast<std::uint32_t>(pair.firstSegment), station);
            referenceStation = std::strncmp(station, group->reference, sizeof station) == 0 ? 1 : 0;
        }
        // A pair that already shares a solution at any time is not solved again, and it leaves the
        // first-in-group mark for the next baseline.
        if (mcdbutil_pair_shares_solution(&pair, GPS_TIME_ZERO, GPS_TIME_LATEST) == 1) continue;
        const int rc = statsv_baseline(b->from, b->to, referenceStation, first, b->reference);
        // STATSV_NO_SOLUTION matches neither test and falls through to the next baseline, so its
        // value must stay different from -1 and 1.
        if (rc == -1) return trace_error(kModule, __LINE__), -1;
        if (rc == 1) return 1;
        first = 0;
    }
    return 0;
}

// Runs the enabled groups in table order. No table means nothing to do and returns 0; a cancel
// returns 1 at once and leaves the remaining groups unsolved.
int statnet_process()
{
    using namespace statsv_impl;
    DArray* table = stblsol_get_network();
    if (!table) return 0;
    state().started = 0;
    state().total = stblsol_planned_count();
    progress_set_title(res_string(24002));
    for (std::int32_t i = 0; i < table->count; ++i) {
        auto* g = static_cast<StaticGroup*>(table->entries[i]->data);
        if (!g->enabled) continue;
        const bool field = !blank(g->fieldSession);
        if (field) {
            FieldSessionInfo info{};
            if (session_field_by_name(g->fieldSession, &info) != 0) return trace_error(kNetModule, __LINE__), -1;
            session_free_field_info(&info);
            if (!blank(info.reference) &&
                mcdbutil_set_station_solved(info.reference, &info.referencePosition, true) != 0)
                return trace_error(kNetModule, __LINE__), -1;
        }
        const int rc = statsv_group(g);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kNetModule, __LINE__), -1;
        // Reached only when the whole group returned 0, so a cancelled or failed field session
        // seeds no references. Later groups run after this step.
        if (field && session_seed_references(g->fieldSession) != 0) return trace_error(kNetModule, __LINE__), -1;
    }
    return 0;
}

int statnet_process_only() { return statnet_process(); }

// Solves consecutive slices of one span. The estimator's result 1 stops at the current slice, and
// slices already stored stay in the table.
int statsv_slice_span(SliceRecord* slice)
{
    using namespace statsv_impl;
    if (!slice) return trace_error(kModule, __LINE__), -1;
    const double span = gps_time_diff(&slice->stop, &slice->start);
    // Rounds down, so a remainder is not processed: a span of 3700 with length 600 gives 6 slices
    // and leaves the last 100 out. A zero length or an empty span gives 0 slices, which also
    // avoids dividing by zero.
    const std::int32_t k = slice->length > 0 && span > 0 ? static_cast<std::int32_t>(span / slice->length) : 0;
    char remembered[256] = {};
    // Kept as the fixed front part of the progress text; appending to the current text instead
    // would make it grow with each slice.
    progress_get_text(remembered, sizeof remembered);
    bool precise = false;
    if (current_controls()->Ephemeris == 1 && precise_eph_available(&slice->start, &slice->stop)) {
        precise_eph_set_used();
        precise = true;
        log_printf(5, "%s\n", res_string(24020));
    }
    // Both ends start at the span's start and the end then moves one length on. Later they advance
    // together, so slices touch without gap: 0-600, 600-1200 and so on.
    GpsTime s = slice->start, e = slice->start;
    gps_time_add(&e, slice->length);
    int rc = 0;
    for (std::int32_t i = 1; i <= k; ++i) {
        ph_refresh_all();
        char text[320];
        char part[64];
        std::snprintf(part, sizeof part, res_string(24005), i, k);
        std::snprintf(text, sizeof text, "%s%s", remembered, part);
        progress_set_text(text);
        ++slice->counter;
        // Slices take the run's numbers, so that their result files never meet another's.
        const std::uint32_t n = stblsol_next_solution_id();
        if (static_estimator().write_tracking(n, slice->files, &slice->start, &slice->stop) != 0) {
            if (precise) precise_eph_clear_used();
            return trace_error(kModule, __LINE__), -1;
        }
        std::uint32_t stored = 0;
        std::int32_t produced = 0;
        rc = static_estimator().process_baseline(n, s, e, slice->files[0], slice->files[1], 0.0, &stored, &produced);
        if (rc != 0) {
            if (precise) precise_eph_clear_used();
            if (rc == 1) return 1;
            return trace_error(kModule, __LINE__), -1;
        }
        // A slice that stored nothing adds no row and the loop carries on with the next one.
        if (stored > 0 && stblsol_add(static_cast<std::int16_t>(slice->from), static_cast<std::int16_t>(slice->to),
                                      static_cast<std::int32_t>(stored), n, 0) != 0) {
            if (precise) precise_eph_clear_used();
            return trace_error(kModule, __LINE__), -1;
        }
        gps_time_add(&s, slice->length);
        gps_time_add(&e, slice->length);
    }
    if (precise) precise_eph_clear_used();
    return rc;
}

// Test-window run, for exactly two selected files. More than two shows a message and returns 0,
// fewer is a failure, and files without overlaps return 0.
int statsv_process_slices()
{
    using namespace statsv_impl;
    if (mcqcdb_count() > 2) {
        error_box(res_string(24009));
        return 0;
    }
    std::int32_t n = 0;
    if (!stocclst_get_list(&n)) return trace_error(kModule, __LINE__), -1;
    std::uint32_t ids[2] = {};
    std::int16_t count = 0;
    if (mcqcdb_count() < 2 || mcqcdb_list(ids, &count) != 0 || count != 2) return trace_error(kModule, __LINE__), -1;
    LList* list = mcdbsegp_overlaps(ids[0], ids[1], GPS_TIME_ZERO, GPS_TIME_LATEST);
    if (!list) return 0;
    const std::uint32_t length = current_controls()->MinOccupationTime;
    // The table is sized once for the slices of every span, so that no span empties it of the
    // slices before it.
    std::int32_t slices = 0;
    // This count must use the same pair filter and the same rounding down, per span, as the
    // solving below. With length 600, spans of 3700 and 1300 need 6 + 2 = 8 rows, whereas dividing
    // their sum would also give 8 but can differ for other spans.
    for (SpanPair* p = mcdbsegp_span_list_move(list, LLIST_FIRST); p; p = mcdbsegp_span_list_move(list, LLIST_NEXT))
        if (statsv_static_pair(p) && length > 0) {
            const double span = gps_time_diff(&p->end, &p->start);
            if (span > 0) slices += static_cast<std::int32_t>(span / length);
        }
    if (stblsol_init_list(1, slices) != 0) {
        mcdbsegp_span_list_free(list);
        return trace_error(kModule, __LINE__), -1;
    }
    int rc = 0;
    for (SpanPair* p = mcdbsegp_span_list_move(list, LLIST_FIRST); p; p = mcdbsegp_span_list_move(list, LLIST_NEXT)) {
        if (!statsv_static_pair(p)) continue;
        progress_set_title(res_string(24003));
        char text[128];
        std::snprintf(text, sizeof text, res_string(24004), static_cast<unsigned long>(length));
        progress_set_text(text);
        const std::int32_t from = stocclst_find_segment(p->firstSegment), to = stocclst_find_segment(p->secondSegment);
        // Checked while still signed, because the slice record holds 16-bit unsigned indices in
        // which a negative "not found" would look like a valid one.
        if (from < 0 || to < 0) {
            mcdbsegp_span_list_free(list);
            return trace_error(kModule, __LINE__), -1;
        }
        SliceRecord slice{0, p->start, p->end, {ids[0], ids[1]}, static_cast<std::uint16_t>(from),
                          static_cast<std::uint16_t>(to), length};
        rc = statsv_slice_span(&slice);
        // Leaves the loop instead of returning, so the span list is freed below and the 1 still
        // reaches the caller.
        if (rc == 1) break;
        if (rc != 0) {
            mcdbsegp_span_list_free(list);
            return trace_error(kModule, __LINE__), -1;
        }
    }
    mcdbsegp_span_list_free(list);
    return rc;
}
