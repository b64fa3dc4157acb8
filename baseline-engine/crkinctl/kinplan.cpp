// Planning of the kinematic vectors: which file pairs record together with common phase or code,
// the spans to solve, the base of each vector, the listing, and the run steps that solve them.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/mcdb/mcqobs.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kinplan_impl {

const char* const kModule = "KINLST";
const char* const kNetModule = "KINNET";

// Numbers handed to res_string. Several of the texts serve as log_printf or snprintf formats, so
// their placeholders must match the arguments at the call in number, order and type.
constexpr std::uint16_t TEXT_CAPTION = 59900;
constexpr std::uint16_t TEXT_WINDOW_CAPTION = 59901;
constexpr std::uint16_t TEXT_WINDOWS = 59902;
constexpr std::uint16_t TEXT_TOO_SHORT = 59903;
constexpr std::uint16_t TEXT_KIND_STOP_AND_GO = 59904;
constexpr std::uint16_t TEXT_KIND_CONTINUOUS = 59905;
constexpr std::uint16_t TEXT_NO_INIT = 59906;
constexpr std::uint16_t TEXT_INIT_STATIC = 59907;
constexpr std::uint16_t TEXT_INIT_KNOWN = 59908;
constexpr std::uint16_t TEXT_INIT_OBSERVED = 59909;
constexpr std::uint16_t TEXT_VECTOR = 59910;
constexpr std::uint16_t TEXT_INIT = 59911;
constexpr std::uint16_t TEXT_NO_WINDOW = 59912;
constexpr std::uint16_t TEXT_NO_SOLVER = 59913;
constexpr std::uint16_t TEXT_BASE_TOO_SHORT = 59945;
constexpr std::uint16_t TEXT_UNKNOWN = 400;

// An occupation without a control position counts in the choice of the base only if its spread is
// below this limit.
constexpr double kSpreadLimit = 500.0;
// The lowest qualityClass at which a station's given position counts as control.
constexpr std::int16_t kControlCode = 120;

// The two solving callbacks. They are null until kinnet_set_solver sets them, and the run steps
// test for that before calling.
struct Solver {
    KinSolveVector vector = nullptr;
    KinSolveWindows windows = nullptr;
};

Solver& solver()
{
    // A function-local static is built on first use, so the callbacks can be set even while other
    // static objects are still being constructed.
    static Solver s;
    return s;
}

bool moving(std::uint8_t kind)
{
    return kind == 2 || kind == 3;
}

bool bothMove(const SpanPair* p)
{
    return moving(p->firstKind) && moving(p->secondKind);
}

// The last entry number given out. kinlst_build resets it, and it runs on through the
// kinlst_add_pairs calls of one build, so entries of different pairs don't share a number.
std::int32_t& runningNumber()
{
    static std::int32_t n = 0;
    return n;
}

// The phase kind the enables leave of the raw kind (3 both frequencies, 1 L1, 2 L2).
int enabledPhaseKind(int raw, const auto_control_t* c)
{
    const bool l1 = c->L1Phase.Enable != 0;
    const bool l2 = c->L2FullPhase.Enable != 0 || c->L2HalfPhase.Enable != 0;
    switch (raw) {
    case 1: return l1 ? 1 : 0;
    case 2: return l2 ? 2 : 0;
    // Both frequencies reduce to one, L1 first: raw 3 gives 1 with L1 enabled, 2 with just L2
    // enabled, and 0 with neither. The result is therefore 0, 1 or 2, which fits the kinds the
    // span search accepts.
    case 3:
        if (!l1) return l2 ? 2 : 0;
        return 1;
    default: return 0;
    }
}

// The observation kinds of one file over the window.
bool fileKinds(std::uint32_t file, const GpsTime* start, const GpsTime* end, double interval, std::uint8_t* l1,
               std::uint8_t* l2)
{
    // The load must come first: mcqobs_observables takes no file and reports on the epochs just
    // loaded. That is also why the files are loaded one at a time here.
    if (mcepocio_load_epochs(&file, 1, start, end, interval, 0, false) != 0) return false;
    return mcqobs_observables(l1, l2) == 0;
}

constexpr std::uint8_t kPhaseBits = OBS_KIND_HALF_PHASE | OBS_KIND_FULL_PHASE;

void freePairs(LList* pairs)
{
    if (pairs) mcdbsegp_span_list_free(pairs);
}

// A new entry: its pairs over the span, trimmed, its base chosen. 1 kept (numbered), 0 dropped,
// -1 failure.
int makeEntry(KinListEntry* e)
{
    // The entry owns this list from here on. It keeps it on a return of 1; on the other paths
    // below the list is freed and the pointer cleared, so callers have nothing to release after 0
    // or -1.
    e->pairs = mcdbsegp_overlaps(e->base, e->rover, e->start, e->end);
    if (!e->pairs) return trace_error(kModule, __LINE__), -1;
    // Trimming comes before the base is chosen, because that choice counts occupations within the
    // trimmed start and end. A window that can't be trimmed drops the entry and is not a failure
    // of the build.
    if (kinlst_trim_window(e->pairs, &e->start, &e->end) != 0) {
        freePairs(e->pairs);
        e->pairs = nullptr;
        return 0;
    }
    if (kinlst_choose_base(e) != 0) {
        freePairs(e->pairs);
        e->pairs = nullptr;
        return trace_error(kModule, __LINE__), -1;
    }
    // Needs the kind and baseSegment that kinlst_choose_base has just set. Entries of kind 2 are
    // dropped here as well, without a message.
    if (!kinlst_keep_entry(e)) {
        // A base occupied for less than the style's minimum is a reason the user can act on: said,
        // or a run of short sessions would end with nothing solved and no word why.
        if (e->kind == 1)
            log_printf(99 | LOG_HOST, res_string(TEXT_BASE_TOO_SHORT), static_cast<unsigned long>(e->base),
                       static_cast<unsigned long>(e->rover), static_cast<int>(e->start.week), e->start.seconds,
                       static_cast<int>(e->end.week), e->end.seconds,
                       static_cast<double>(mcdbutil_segment_duration(e->baseSegment)),
                       static_cast<unsigned>(current_controls()->MinRefObservationTime));
        freePairs(e->pairs);
        e->pairs = nullptr;
        return 0;
    }
    return 1;
}

const char* kindText(std::uint8_t kind)
{
    return res_string(kind == 1 ? TEXT_KIND_STOP_AND_GO : kind == 2 ? TEXT_KIND_CONTINUOUS : TEXT_UNKNOWN);
}

const char* initText(std::uint8_t kind)
{
    switch (kind) {
    case KININIT_KNOWN_VECTOR: return res_string(TEXT_INIT_KNOWN);
    case KININIT_STATIC: return res_string(TEXT_INIT_STATIC);
    case KININIT_OBSERVED: return res_string(TEXT_INIT_OBSERVED);
    default: return res_string(TEXT_UNKNOWN);
    }
}

// Makes the copy of the current block current with WLNL solved as WLL1, and puts the saved block
// back when it goes.
class ModelSwitch {
public:
    ModelSwitch()
    {
        copy_current_controls(&saved_);
        // PhaseModel 1 becomes 2 for the lifetime of the object; with other models the current
        // block is left as it is.
        if (saved_.PhaseModel == 1) {
            auto_control_t changed = saved_;
            changed.PhaseModel = 2;
            set_current_controls(&changed);
        }
    }
    // Runs on the early returns of the run steps too. The whole block is put back, so changes made
    // to the current controls in the meantime are lost.
    ~ModelSwitch() { set_current_controls(&saved_); }
    // A copy would put the saved block back a second time, at a moment of its own.
    ModelSwitch(const ModelSwitch&) = delete;
    ModelSwitch& operator=(const ModelSwitch&) = delete;

private:
    auto_control_t saved_{};
};

}  // namespace kinplan_impl

// Gives the phase kind to plan the pair with, 1 or 2, or 0 for none. A failed load is traced and
// gives 0 as well, so kinlst_add_pairs then goes on to test the common code.
int kinlst_common_phase(const ObsFileInfo* files)
{
    using namespace kinplan_impl;
    if (!files) return trace_error(kModule, __LINE__), 0;
    GpsTime s{}, e{};
    if (gps_time_overlap(&files[0].start, &files[0].end, &files[1].start, &files[1].end, &s, &e) != 0) return 0;
    const double intervals[2] = {files[0].firstInterval, files[1].firstInterval};
    const double common = interval_lcm(intervals, 2, 0.001);
    // Common phase is looked for only over more than three common intervals: a shorter overlap
    // (a minute at 30 s is two) holds too few epochs for an on-the-fly start, and the pair is
    // planned from its common code. A file whose interval is unknown is left to the code too.
    if (!(common > 0) || !(gps_time_diff(&e, &s) > 3 * common)) return 0;
    std::uint8_t l1[2] = {}, l2[2] = {};
    for (int i = 0; i < 2; ++i)
        if (!fileKinds(files[i].id, &s, &e, common, &l1[i], &l2[i])) return trace_error(kModule, __LINE__), 0;
    // Both files need phase on the same frequency, half or full. One file with L1 and L2 and one
    // with L1 alone give raw 1; one with L1 alone and one with L2 alone give 0.
    const bool l1Common = (l1[0] & kPhaseBits) && (l1[1] & kPhaseBits);
    const bool l2Common = (l2[0] & kPhaseBits) && (l2[1] & kPhaseBits);
    const int raw = l1Common && l2Common ? 3 : l1Common ? 1 : l2Common ? 2 : 0;
    return kinlst_phase_kind(raw, current_controls());
}

int kinlst_phase_kind(int raw, const auto_control_t* controls)
{
    return controls ? kinplan_impl::enabledPhaseKind(raw, controls) : 0;
}

// Intersects the overlap of the two files with the start and stop times of the controls, and
// returns the length in seconds. Files at 0-600 and 300-900 with controls at 400-1000 give
// 400-600, so 200. A return of 0 can still come with a valid single instant; the zero start time
// is what marks the absence of a window.
double kinlst_common_window(const ObsFileInfo* files, GpsTime* start, GpsTime* end)
{
    using namespace kinplan_impl;
    if (!files || !start || !end) return trace_error(kModule, __LINE__), 0;
    *start = GPS_TIME_ZERO;
    *end = GPS_TIME_ZERO;
    GpsTime s{}, e{};
    if (gps_time_overlap(&files[0].start, &files[0].end, &files[1].start, &files[1].end, &s, &e) != 0) return 0;
    const auto* c = current_controls();
    // The outputs were passed to this call, so they are zeroed again when it fails;
    // kinlst_common_code relies on that zero start.
    if (gps_time_overlap(&s, &e, &c->StartTime, &c->StopTime, start, end) != 0) {
        *start = GPS_TIME_ZERO;
        *end = GPS_TIME_ZERO;
        return 0;
    }
    const double length = gps_time_diff(end, start);
    return length > 0 ? length : 0;
}

int kinlst_common_code(const ObsFileInfo* files)
{
    using namespace kinplan_impl;
    GpsTime s{}, e{};
    // A window of no length is a single common epoch (the files meet at one instant, or one of
    // them holds one epoch): its code still gives the epoch a position. Without a common window
    // both ends stay at the zero time.
    if (!(kinlst_common_window(files, &s, &e) > 0) && gps_time_compare(&s, &GPS_TIME_ZERO) == 0) return 0;
    const std::uint32_t ids[2] = {files[0].id, files[1].id};
    const double intervals[2] = {files[0].firstInterval, files[1].firstInterval};
    // Both files are loaded together at their common interval, because the summary below works on
    // the loaded epochs. A failure here counts as no common code.
    if (mcepocio_load_epochs(ids, 2, &s, &e, interval_lcm(intervals, 2, 0.001), 0, false) != 0) return 0;
    ObsSummary summaries[2] = {};
    std::int16_t count = 2;
    std::uint8_t l1All = 0, l2All = 0;
    // The summary always fills its satellite table and reference satellite (it refuses without them).
    std::int32_t table[33][12] = {};
    std::uint8_t referenceSv = 0;
    if (mcqobs_summary(summaries, &count, table, nullptr, nullptr, &l1All, &l2All, nullptr, 0, &referenceSv) != 0)
        return 0;
    const auto* c = current_controls();
    // A code helps only if it is both present and enabled, and one frequency is enough. P code on
    // L2 passes with L2PCode enabled, but not with just L2CCode enabled.
    const bool l1 = ((l1All & OBS_KIND_CA_CODE) && c->L1CCode.Enable) || ((l1All & OBS_KIND_P_CODE) && c->L1PCode.Enable);
    const bool l2 = ((l2All & OBS_KIND_CA_CODE) && c->L2CCode.Enable) || ((l2All & OBS_KIND_P_CODE) && c->L2PCode.Enable);
    return l1 || l2 ? 1 : 0;
}

// Shrinks the window to the part where at least one receiver stands, and returns -1 if no such
// unbroken part is left. Pairs of 0-50 both moving, 50-200 with one standing and 200-260 both
// moving turn a window of 0-260 into 50-200. Leading pairs are deleted from the list; trailing
// ones stay in it and are just left outside the end.
int kinlst_trim_window(LList* pairs, GpsTime* start, GpsTime* end)
{
    using namespace kinplan_impl;
    if (!pairs || !start || !end || pairs->count == 0) return trace_error(kModule, __LINE__), -1;
    // Leading pairs in which both receivers move go.
    while (pairs->head && bothMove(static_cast<SpanPair*>(pairs->head->element))) llist_delete(pairs, LLIST_FIRST);
    if (!pairs->head) return -1;
    const auto* first = static_cast<const SpanPair*>(pairs->head->element);
    // The window is only ever narrowed: a pair reaching beyond it leaves the given time as it is,
    // here and for the end below.
    if (gps_time_compare(&first->start, start) > 0) *start = first->start;
    const LListNode* last = pairs->tail;
    while (last && bothMove(static_cast<const SpanPair*>(last->element))) last = last->previous;
    if (!last) return -1;
    const auto* lastPair = static_cast<const SpanPair*>(last->element);
    if (gps_time_compare(&lastPair->end, end) < 0) *end = lastPair->end;
    // Looks for a gap inside the window, going back from the last usable pair to the one that
    // starts at or before the window. With one receiver standing at 0-100, both moving at 100-150
    // and one standing at 150-300, the entry is refused and not split.
    for (const LListNode* n = last; n; n = n->previous) {
        const auto* p = static_cast<const SpanPair*>(n->element);
        if (gps_time_compare(&p->start, start) <= 0) break;
        if (bothMove(p)) return -1;
    }
    return 0;
}

// The distance between the two coordinate triples in fields 11 and 12 of the segment. Differences
// of 300, 400 and 0 give 500. A distance can't be negative, so -1 is free to stand for a missing
// record or an unreadable field.
double kinlst_occupation_spread(std::uint32_t segment)
{
    using namespace kinplan_impl;
    const std::uint32_t file = mcdbutil_segment_file(segment);
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_READ);
    if (!set) return trace_error(kModule, __LINE__), -1;
    double spread = -1;
    if (McdbNode* node = mcdbseg_find_by_key(set, static_cast<std::int32_t>(segment))) {
        double a[3] = {}, b[3] = {};
        if (mcdbseg_get_field(node, 11, a) == 0 && mcdbseg_get_field(node, 12, b) == 0)
            spread = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    }
    mcdbseg_close(set);
    if (spread < 0) trace_error(kModule, __LINE__);
    return spread;
}

// Counts the occupations of both files within the entry's window, then sets kind, base, rover and
// baseSegment. The file with exactly one occupation becomes the base; the ties are settled below.
// Start and end must already be trimmed.
int kinlst_choose_base(KinListEntry* entry)
{
    using namespace kinplan_impl;
    if (!entry) return trace_error(kModule, __LINE__), -1;
    // The count of occupations, with the times and control data of the first one found. These
    // describe the file fully when n is 1, which is the case in which control, code and length are
    // compared.
    struct Count {
        int n = 0;
        GpsTime start = GPS_TIME_ZERO, end = GPS_TIME_ZERO;
        bool control = false;
        std::int16_t code = 0;
    } counts[2];
    // A copy of the ids, needed because base and rover are overwritten one after the other when
    // the roles are swapped.
    const std::uint32_t files[2] = {entry->base, entry->rover};
    for (int f = 0; f < 2; ++f) {
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(files[f]), MCDB_READ);
        if (!set) return trace_error(kModule, __LINE__), -1;
        std::vector<std::int32_t> segments;
        for (McdbNode* n = mcdbseg_move(set, MCDB_FIRST); n; n = mcdbseg_move(set, MCDB_NEXT)) {
            std::int32_t id = 0;
            std::uint8_t kind = 0;
            GpsTime s{}, e{};
            char station[21] = {};
            if (mcdbseg_get_field(n, 0, &id) != 0 || mcdbseg_get_field(n, 1, &kind) != 0 ||
                mcdbseg_get_field(n, 7, &s) != 0 || mcdbseg_get_field(n, 8, &e) != 0 ||
                mcdbseg_get_field(n, 6, station) != 0) {
                mcdbseg_close(set);
                return trace_error(kModule, __LINE__), -1;
            }
            // Kinds above 1 are not counted as occupations; kinds 2 and 3 are the moving ones.
            if (kind > 1) continue;
            GpsTime os{}, oe{};
            // The times kept are the part inside the window, so a long occupation that barely
            // reaches into it counts with just that part when lengths are compared.
            if (gps_time_overlap(&s, &e, &entry->start, &entry->end, &os, &oe) != 0) continue;
            PositionRecord p{};
            bool given = false;
            // The order of the tests matters: the position is looked up before its qualityClass is
            // read, and a segment without a station name is not looked up at all.
            const bool control = station[0] && mcdbutil_station_position(station, &p, &given) == 0 && given &&
                                 p.qualityClass >= kControlCode;
            // A control station is accepted without a look at its spread. For other segments an
            // unreadable spread fails the whole choice, after the open set is closed.
            if (!control) {
                const double spread = kinlst_occupation_spread(static_cast<std::uint32_t>(id));
                if (spread < 0) {
                    mcdbseg_close(set);
                    return trace_error(kModule, __LINE__), -1;
                }
                // Written as a negation so that a spread that is not a number is skipped too. A
                // spread of exactly 500 is skipped as well.
                if (!(spread < kSpreadLimit)) continue;
            }
            if (++counts[f].n == 1) {
                counts[f].start = os;
                counts[f].end = oe;
                counts[f].control = control;
                counts[f].code = control ? p.qualityClass : 0;
            }
        }
        mcdbseg_close(set);
    }
    int base = 0;
    // One occupation against five makes the first file the base, and none against one makes it the
    // second. With one in both files, a control position decides, then the higher qualityClass,
    // then the longer occupation.
    if (counts[0].n == 1 || counts[1].n == 1) {
        entry->kind = 1;
        if (counts[0].n == 1 && counts[1].n != 1) {
            base = 0;
        } else if (counts[1].n == 1 && counts[0].n != 1) {
            base = 1;
        } else if (counts[0].control != counts[1].control) {
            base = counts[0].control ? 0 : 1;
        } else if (counts[0].control && counts[0].code != counts[1].code) {
            base = counts[0].code > counts[1].code ? 0 : 1;
        } else {
            const double a = gps_time_diff(&counts[0].end, &counts[0].start);
            const double b = gps_time_diff(&counts[1].end, &counts[1].start);
            // Equal lengths keep the file that was given as the base.
            base = b > a ? 1 : 0;
        }
    } else {
        // Here neither file has exactly one occupation. The file whose recorded start is earlier
        // becomes the base, and equal starts keep the given order.
        entry->kind = 2;
        base = gps_time_compare(&counts[0].start, &counts[1].start) <= 0 ? 0 : 1;
    }
    if (base == 1) {
        entry->base = files[1];
        entry->rover = files[0];
        // The pairs were built with the old base as their first side. Their sides are swapped
        // along with the roles, so that first still means the base.
        for (LListNode* n = entry->pairs ? entry->pairs->head : nullptr; n; n = n->next) {
            auto* p = static_cast<SpanPair*>(n->element);
            std::swap(p->firstSegment, p->secondSegment);
            std::swap(p->firstKind, p->secondKind);
        }
    }
    // Must come after the swap, because the segment is looked up in the file that is now the base,
    // at the start of the trimmed window.
    entry->baseSegment = mcdbutil_segment_at_time(entry->base, entry->start);
    return 0;
}

int kinlst_keep_entry(const KinListEntry* entry)
{
    if (!entry || entry->kind != 1) return 0;
    // The duration is that of the whole segment, as the call is given no window. A segment exactly
    // as long as the minimum is kept.
    return mcdbutil_segment_duration(entry->baseSegment) >= current_controls()->MinRefObservationTime ? 1 : 0;
}

// Plans the vectors from one file to each of its partners: by spans of common phase where there is
// phase, otherwise as one entry over the common window. It appends to the list as it goes, so
// after -1 the entries of earlier partners are still in it.
int kinlst_add_pairs(std::uint32_t first, const std::uint32_t* partners, std::int32_t count)
{
    using namespace kinplan_impl;
    if (!partners && count > 0) return trace_error(kModule, __LINE__), -1;
    const auto* c = current_controls();
    for (std::int32_t k = 0; k < count; ++k) {
        ObsFileInfo files[2] = {};
        const std::uint32_t ids[2] = {first, partners[k]};
        if (mcqcdb_read_selected(ids, 2, files) != 0) return trace_error(kModule, __LINE__), -1;
        const int phase = kinlst_common_phase(files);
        // Code is tested only when there is no common phase, which saves the second load for pairs
        // with phase.
        const bool code = phase == 0 && kinlst_common_code(files) == 1;
        if (phase == 0 && !code) continue;
        const bool movers = files[0].segmentCounters[2] || files[0].segmentCounters[4] || files[1].segmentCounters[2] ||
                            files[1].segmentCounters[4];
        // Unless kinematic processing is forced, a pair goes on only if one of the files has a
        // nonzero counter 2 or 4.
        if (!c->ForceKinematicProcessing && !movers) continue;
        if (phase != 0) {
            // The search is reached through the seam that the installer fills. An empty seam is an
            // error here, not a pair without spans.
            const auto& spansOf = ferrix_seams().ph_common_phase_spans;
            std::vector<std::pair<GpsTime, GpsTime>> spans;
            if (!spansOf || spansOf(partners[k], first, &c->StartTime, &c->StopTime, phase, &spans) != 0)
                return trace_error(kModule, __LINE__), -1;
            // Entries are collected before the list is touched, so if one span fails, the pairs of
            // the others can be freed and nothing of this partner is listed.
            std::vector<KinListEntry> kept;
            for (const auto& [spanStart, spanEnd] : spans) {
                KinListEntry e{};
                e.base = first;
                e.rover = partners[k];
                e.start = spanStart;
                e.end = spanEnd;
                e.origin = KINLST_ORIGIN_PHASE_SPAN;
                // A span that starts no later than the previous kept entry ends is moved to just
                // behind it. The shift is a little more than the time tolerance, so comparison
                // sees two different times: a tolerance of 0.001 gives a shift of 0.0011001. A
                // span lying wholly inside the earlier one shrinks to a single instant.
                if (!kept.empty() && gps_time_compare(&kept.back().end, &e.start) >= 0) {
                    e.start = kept.back().end;
                    gps_time_add(&e.start, 1e-7 + 1.1 * gps_time_tolerance);
                    if (gps_time_diff(&e.end, &e.start) < 0) e.end = e.start;
                }
                const int made = makeEntry(&e);
                if (made < 0) {
                    for (KinListEntry& x : kept) freePairs(x.pairs);
                    return trace_error(kModule, __LINE__), -1;
                }
                if (made == 0) continue;
                // A first decision on length alone; kinnet_plan makes it again once the
                // initializations are known.
                e.process = c->FinalSolnType == 2 || gps_time_diff(&e.end, &e.start) >= c->MinOTFProcessTime ? 1 : 0;
                e.number = ++runningNumber();
                kept.push_back(e);
            }
            // Appending hands the pair list over to the stored entry. On failure, those from i on
            // are still owned here and are freed, while the ones before i belong to the list and
            // must not be.
            for (std::size_t i = 0; i < kept.size(); ++i)
                if (kinlst_append(&kept[i]) != 0) {
                    for (std::size_t j = i; j < kept.size(); ++j) freePairs(kept[j].pairs);
                    return trace_error(kModule, __LINE__), -1;
                }
        } else {
            KinListEntry e{};
            e.base = first;
            e.rover = partners[k];
            // The returned length is not tested, because a common window of one instant is a valid
            // entry when the pair is planned from code.
            kinlst_common_window(files, &e.start, &e.end);
            const int made = makeEntry(&e);
            if (made < 0) return trace_error(kModule, __LINE__), -1;
            if (made == 0) continue;
            // Entries from code are marked for solving whatever their length, until kinnet_plan
            // applies its own test to them.
            e.process = 1;
            e.number = ++runningNumber();
            if (kinlst_append(&e) != 0) {
                freePairs(e.pairs);
                return trace_error(kModule, __LINE__), -1;
            }
        }
    }
    return 0;
}

// Rebuilds the list from nothing. Kinematic sessions come first if there are any, otherwise all
// selected files are paired with each other.
int kinlst_build()
{
    using namespace kinplan_impl;
    kinlst_free();
    runningNumber() = 0;
    std::uint32_t* ids = nullptr;
    std::int32_t n = session_first_kinematic_ids(&ids);
    if (n > 0 && ids) {
        while (n > 0 && ids) {
            // Within a session the first id is paired with the others, and the others not with
            // each other: ids 7, 3 and 9 give 7-3 and 7-9.
            const int rc = kinlst_add_pairs(ids[0], ids + 1, n - 1);
            // The array belongs to this function and is released before the next call overwrites
            // the pointer, also when adding the pairs failed.
            std::free(ids);
            ids = nullptr;
            if (rc != 0) return trace_error(kModule, __LINE__), -1;
            n = session_next_kinematic_ids(&ids);
        }
        std::free(ids);
        // The loop ends on 0 when the sessions are used up and on a negative number when reading
        // the next one failed, which makes the build fail.
        return n < 0 ? (trace_error(kModule, __LINE__), -1) : 0;
    }
    std::free(ids);
    const std::int16_t count = mcqcdb_count();
    if (count < 2) return 0;
    std::vector<std::uint32_t> files(static_cast<std::size_t>(count));
    std::int16_t listed = count;
    if (mcqcdb_list(files.data(), &listed) != 0) return trace_error(kModule, __LINE__), -1;
    // Each file is paired with the ones after it, so a pair comes up once: four files give 3 + 2 +
    // 1 = 6 pairs.
    for (std::int16_t i = 0; i + 1 < listed; ++i)
        if (kinlst_add_pairs(files[static_cast<std::size_t>(i)], files.data() + i + 1, listed - i - 1) != 0)
            return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Lists the entries marked for solving, with their initializations. It changes nothing and returns
// 0, so the results of kinnet_build and kinnet_plan depend on the steps before it.
int kinlst_log()
{
    using namespace kinplan_impl;
    for (std::int32_t i = 0; i < kinlst_count(); ++i) {
        const KinListEntry* e = kinlst_at(i);
        if (!e || e->process != 1) continue;
        log_printf(10, res_string(TEXT_VECTOR), e->number, kindText(e->kind), static_cast<unsigned long>(e->base),
                   static_cast<unsigned long>(e->rover), static_cast<int>(e->start.week), e->start.seconds,
                   static_cast<int>(e->end.week), e->end.seconds);
        if (!e->inits || e->inits->count == 0) {
            log_printf(10, res_string(TEXT_INIT), res_string(TEXT_NO_INIT));
            log_text(10, "\n");
            continue;
        }
        for (std::int32_t k = 0; k < e->inits->count; ++k) {
            const auto* init = static_cast<const KinInit*>(e->inits->entries[k]->data);
            // The listing ends at the first inactive initialization, so active ones placed after
            // it would not be shown.
            if (!init->active) break;
            log_printf(10, res_string(TEXT_INIT), initText(init->kind));
            log_printf(10, " %lu %lu\n", static_cast<unsigned long>(init->baseSegment),
                       static_cast<unsigned long>(init->roverSegment));
            // The vector is optional; initializations without one are listed with their segments
            // alone.
            if (init->vector)
                log_printf(10, "\t\t%10.3f %10.3f %10.3f\n", init->vector[0], init->vector[1], init->vector[2]);
        }
    }
    return 0;
}

int kinnet_build()
{
    using namespace kinplan_impl;
    // The solved vectors of an earlier run go before the list is rebuilt.
    kinvect_free_all();
    if (kinlst_build() != 0) return trace_error(kNetModule, __LINE__), -1;
    return kinlst_log();
}

// Runs on the list that kinnet_build left: adds the initializations, decides again what is solved,
// and logs the result.
int kinnet_plan()
{
    using namespace kinplan_impl;
    const auto* c = current_controls();
    for (std::int32_t i = 0; i < kinlst_count(); ++i) {
        KinListEntry* e = kinlst_at(i);
        if (!e) continue;
        if (kinlst_build_inits(e) != 0) return trace_error(kNetModule, __LINE__), -1;
        // Follows kinlst_build_inits because it counts what that call found. An entry too short
        // for an on-the-fly start is still solved if it has an initialization, and this replaces
        // the flag set when the entry was made.
        e->process = c->FinalSolnType == 2 || gps_time_diff(&e->end, &e->start) >= c->MinOTFProcessTime ||
                             kinqry_init_count(e) > 0
                         ? 1
                         : 0;
    }
    return kinlst_log();
}

// Replaces both callbacks at once. Passing null takes one away, and the run step that needs it
// then stops with a message.
void kinnet_set_solver(KinSolveVector vector, KinSolveWindows windows)
{
    kinplan_impl::solver() = {vector, windows};
}

// Solves the marked entries in list order. It returns 0 when done, 1 when the solver asked to
// stop, and otherwise the error. An empty list is finished before any storage is set up.
int kinnet_process()
{
    using namespace kinplan_impl;
    progress_set_title(res_string(TEXT_CAPTION));
    const std::int32_t n = kinlst_count();
    if (n == 0) return 0;
    if (kinvect_init(n) != 0) return trace_error(kNetModule, __LINE__), -1;
    // Must stand before the controls are read and stay alive through the loop, so that the solver
    // works under the switched model.
    ModelSwitch model;
    const auto* c = current_controls();
    for (std::int32_t i = 0; i < n; ++i) {
        KinListEntry* e = kinlst_at(i);
        if (!e) return trace_error(kNetModule, __LINE__), -1;
        const double span = gps_time_diff(&e->end, &e->start);
        if (e->process == 1) {
            if (!solver().vector) {
                log_printf(99, "%s", res_string(TEXT_NO_SOLVER));
                return trace_error(kNetModule, __LINE__), -1;
            }
            const int rc = solver().vector(e);
            // A 1 from the solver ends the run without an error trace; the remaining entries stay
            // unsolved.
            if (rc == 1) return 1;
            // Entries not marked for solving are passed over, and the user is told if the reason
            // is their length.
            if (rc != 0) return trace_error(kNetModule, __LINE__), rc;
        } else if (span < c->MinOTFProcessTime) {
            log_printf(99 | LOG_HOST, res_string(TEXT_TOO_SHORT), e->number, static_cast<int>(e->start.week),
                       e->start.seconds, span);
        }
    }
    return 0;
}

// Counts the whole windows that fit, entry by entry. A span of 100 s with a window of 30 s gives
// 3, and two spans of 50 s give 1 + 1 = 2, not 3, because remainders are not joined. A window of 0
// gives -1 and avoids the division.
std::int32_t kinnet_window_count(std::uint32_t window)
{
    if (window == 0) return -1;
    // Summed in 64 bits and capped at the end, so many long spans with a short window can't
    // overflow the result.
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < kinlst_count(); ++i) {
        const KinListEntry* e = kinlst_at(i);
        if (!e) continue;
        const double span = gps_time_diff(&e->end, &e->start);
        if (span > 0) total += static_cast<std::int64_t>(span / window);
    }
    return total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total);
}

// Solves the entries in windows of MinOccupationTime. Unlike kinnet_process it doesn't look at the
// process flag, so entries too short for a vector of their own are handed over as well.
int kinnet_process_windows()
{
    using namespace kinplan_impl;
    progress_set_title(res_string(TEXT_WINDOW_CAPTION));
    ModelSwitch model;
    const std::uint32_t window = current_controls()->MinOccupationTime;
    // A window of 0 s would never advance: refused.
    if (window == 0) {
        log_printf(99, "%s", res_string(TEXT_NO_WINDOW));
        return -1;
    }
    const std::int32_t total = kinnet_window_count(window);
    // The storage is set up for the windows of all entries together, before the first one is
    // solved.
    if (kinvect_init(total) != 0) return trace_error(kNetModule, __LINE__), -1;
    // One counter for the whole run: the solver gets its address with each entry, so it isn't
    // reset between entries.
    std::int32_t counter = 0;
    char text[160];
    for (std::int32_t i = 0; i < kinlst_count(); ++i) {
        KinListEntry* e = kinlst_at(i);
        if (!e) return trace_error(kNetModule, __LINE__), -1;
        std::snprintf(text, sizeof text, res_string(TEXT_WINDOWS), static_cast<unsigned long>(window));
        progress_set_text(text);
        // Tested inside the loop, so an empty list ends with 0 even when no solver is set.
        if (!solver().windows) {
            log_printf(99, "%s", res_string(TEXT_NO_SOLVER));
            return trace_error(kNetModule, __LINE__), -1;
        }
        const int rc = solver().windows(e, window, &counter);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kNetModule, __LINE__), rc;
    }
    return 0;
}
