// Overlapping segment spans of two observation files and common solutions of two segments.
#include "baseline-engine/mcdb/mcdbsegp.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace mcdbsegp_impl {

// Pairs the segments of two observation files by time and finds a solution that two segments both
// reference. For the pairs, the second file's segments are copied into memory once; each segment
// of the first file is clipped to the requested span, clipped again against those copies and moved
// to the common epoch grid. For the common solution, the first segment's references are filtered
// by kind and span, then sought among the second's. Results are lists of heap records released
// through freeList, and early exits go through fail, which closes the record sets it is given.
const char* const kModule = "mcdbsegp";

// Frees the records first and the list after them, because the records are reachable only through
// the list. A null list is accepted, so error paths can call it before a list exists.
void freeList(LList* list)
{
    if (!list) return;
    for (void* e = llist_move(list, LLIST_FIRST); e; e = llist_move(list, LLIST_NEXT)) std::free(e);
    llist_free(list);
}

// The time moved to the grid: up (rounded up) or down, whole multiples of the interval of week.
// A time within the epoch synchronisation tolerance of a grid epoch is that epoch: receivers' time
// tags lie milliseconds off the grid, and a segment that ends 4 ms before its last grid epoch
// still holds it.
void toGrid(GpsTime* t, double interval, bool up)
{
    const double steps = t->seconds / interval;
    // The tolerance is turned into a fraction of a step; a negative setting counts as zero, and
    // 1e-9 absorbs the rounding of the division. With an interval of 15 s and a tolerance of 0.02
    // s the slack is about 0.0013: 899.996 s rounded down gives floor(60.001) = 60, so 900 s,
    // while 100 s rounded up gives 7 steps, 105 s.
    const double slack = std::max(gps_time_tolerance, 0.0) / interval + 1e-9;
    const double k = up ? std::ceil(steps - slack) : std::floor(steps + slack);
    t->seconds = k * interval;
    // Rounding up near the end of a week can reach 604800 s, which belongs to the next week.
    gps_time_normalize(t);
}

// A segment of the second file that may pair.
struct Candidate {
    GpsTime start;
    GpsTime end;
    std::int32_t id;
    std::uint8_t kind;
};

// Turns an allocation failure of the vector into false, so the caller can close its sets and
// return null instead of letting an exception pass.
bool keep(std::vector<Candidate>& to, const Candidate& c)
{
    try {
        to.push_back(c);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Sets no error code, only traces; the caller sets one first where the failing call has not. Pass
// null for sets that are already closed, or they would be closed twice.
LList* fail(LList* list, McdbRecordSet* a, McdbRecordSet* b, int line)
{
    trace_error(kModule, line);
    freeList(list);
    if (a) mcdbseg_close(a);
    if (b) mcdbseg_close(b);
    return nullptr;
}

}  // namespace mcdbsegp_impl

LList* mcdbsegp_overlaps(std::uint32_t firstFile, std::uint32_t secondFile, GpsTime start, GpsTime end)
{
    using namespace mcdbsegp_impl;
    const std::uint32_t ids[2] = {firstFile, secondFile};
    ObsFileInfo info[2];
    std::memset(info, 0, sizeof info);
    if (mcqcdb_read_selected(ids, 2, info) != 0) return fail(nullptr, nullptr, nullptr, __LINE__);
    const double intervals[2] = {info[0].firstInterval, info[1].firstInterval};
    // The common interval decides the grid of the cut below; 0 means there is no common grid and
    // spans stay as they overlap.
    const double common = interval_lcm(intervals, 2, 0.1);
    McdbRecordSet* a = mcdbseg_open(static_cast<std::int32_t>(firstFile), MCDB_READ);
    if (!a) return fail(nullptr, nullptr, nullptr, __LINE__);
    McdbRecordSet* b = mcdbseg_open(static_cast<std::int32_t>(secondFile), MCDB_READ);
    if (!b) return fail(nullptr, a, nullptr, __LINE__);
    LList* list = llist_new();
    if (!list) {
        mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
        return fail(nullptr, a, b, __LINE__);
    }
    McdbNode* first = mcdbseg_move(a, MCDB_FIRST);
    if (!first) return fail(list, a, b, __LINE__);
    // The second file's segments that may pair, read once in their order.
    std::vector<Candidate> seconds;
    for (McdbNode* second = mcdbseg_move(b, MCDB_FIRST); second; second = mcdbseg_move(b, MCDB_NEXT)) {
        const auto* s2 = static_cast<const McdbSegment*>(second->record);
        // Flagged segments are dropped here, so the pairing loop need not test the second file
        // again.
        if (s2->flags & SEGMENT_NO_PAIRING) continue;
        if (!keep(seconds, {s2->start, s2->end, s2->id, s2->kind})) {
            mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
            return fail(list, a, b, __LINE__);
        }
    }
    for (; first; first = mcdbseg_move(a, MCDB_NEXT)) {
        const auto* s1 = static_cast<const McdbSegment*>(first->record);
        if (s1->flags & SEGMENT_NO_PAIRING) continue;
        GpsTime cs, ce;
        const int o1 = gps_time_overlap(&s1->start, &s1->end, &start, &end, &cs, &ce);
        // Stopping here, and in the inner loop, relies on both files' segments coming in order of
        // start time; with unordered segments later overlaps would be lost.
        if (o1 == -1) break;  // starts after the requested span
        if (o1 == 1) continue;
        for (const Candidate& s2 : seconds) {
            GpsTime ps, pe;
            // The second segment is compared with the part of the first already clipped to the
            // request, so the resulting span lies inside all three.
            const int o2 = gps_time_overlap(&s2.start, &s2.end, &cs, &ce, &ps, &pe);
            if (o2 == -1) break;
            if (o2 == 1) continue;
            if (common != 0) {
                // The start goes up and the end down, so the cut adds nothing beyond the
                // tolerance. On a 15 s grid, 100 to 130 s becomes 105 to 120 s; a span of a single
                // epoch, start equal to end, is kept.
                toGrid(&ps, common, true);
                toGrid(&pe, common, false);
                // The cut can leave a span that starts after it ends: no span at all.
                if (gps_time_compare(&ps, &pe) > 0) continue;
            }
            auto* pair = static_cast<SpanPair*>(std::calloc(1, sizeof(SpanPair)));
            // The record is filled in after the insertion, so the list must hold this very
            // pointer. If the insertion fails the list does not own it, and it is freed here.
            if (!pair || llist_insert(list, pair, LLIST_AT_TAIL) != 0) {
                std::free(pair);
                mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
                return fail(list, a, b, __LINE__);
            }
            pair->start = ps;
            pair->end = pe;
            pair->firstSegment = s1->id;
            pair->secondSegment = s2.id;
            pair->firstKind = s1->kind;
            pair->secondKind = s2.kind;
        }
    }
    const bool closed = mcdbseg_close(a) == 0;
    // Both sets are closed even if the first close fails, hence the saved result. An empty list is
    // still returned as a list when no segments overlap.
    if (mcdbseg_close(b) != 0 || !closed) return fail(list, nullptr, nullptr, __LINE__);
    llist_rewind(list);
    return list;
}

LList* mcdbsegp_common_solution(const std::int32_t segments[2], std::uint16_t minKind, GpsTime start, GpsTime end)
{
    using namespace mcdbsegp_impl;
    if (!segments) return fail(nullptr, nullptr, nullptr, __LINE__);
    McdbRecordSet* all = mcdbseg_open(-1, MCDB_READ);
    if (!all) return fail(nullptr, nullptr, nullptr, __LINE__);
    McdbNode* first = mcdbseg_find_by_key(all, segments[0]);
    McdbNode* second = first ? mcdbseg_find_by_key(all, segments[1]) : nullptr;
    if (!second) return fail(nullptr, all, nullptr, __LINE__);
    McdbRecordSet* solutions = mcdbsol_open(-1, MCDB_READ);
    if (!solutions) return fail(nullptr, all, nullptr, __LINE__);
    LList* list = llist_new();
    bool failed = list == nullptr;
    McdbSolutionRef ref{};
    // Field 30 starts the walk of the references and 31 continues it. The walk ends at the first
    // match, so the list holds at most one record.
    for (int f = 30; !failed && list->count == 0 && mcdbseg_get_field(first, f, &ref) == 0; f = 31) {
        if (static_cast<std::uint16_t>(ref.kind) < minKind) continue;
        McdbNode* solution = mcdbsol_find_by_key(solutions, ref.solutionId);
        SolutionSummary summary{};
        // A reference whose solution cannot be found or read is passed over, not treated as a
        // failure.
        if (!solution || mcdbsol_get_field(solution, 5, &summary) != 0) continue;
        if (gps_time_overlap(&summary.start, &summary.end, &start, &end, nullptr, nullptr) != 0) continue;
        McdbSolutionRef other{};
        // The second segment's references are walked from the start again for each candidate of
        // the first.
        for (int g = 30; mcdbseg_get_field(second, g, &other) == 0; g = 31) {
            if (other.solutionId != ref.solutionId) continue;
            auto* record = static_cast<CommonSolution*>(std::calloc(1, sizeof(CommonSolution)));
            if (!record || llist_insert(list, record, LLIST_AT_TAIL) != 0) {
                std::free(record);
                mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
                failed = true;
                break;
            }
            record->solutionId = ref.solutionId;
            record->precisionMm = ref.precisionMm;
            record->kind = ref.kind;
            break;
        }
    }
    if (mcdbsol_close(solutions) != 0) failed = true;
    if (mcdbseg_close(all) != 0) failed = true;
    // Testing failed first keeps a null list from being dereferenced. Null is returned both for a
    // failure and for no match, but only a failure is traced.
    if (failed || list->count == 0) {
        if (failed) trace_error(kModule, __LINE__);
        freeList(list);
        return nullptr;
    }
    llist_rewind(list);
    return list;
}

SpanPair* mcdbsegp_span_list_move(LList* list, int motion)
{
    return list ? static_cast<SpanPair*>(llist_move(list, motion)) : nullptr;
}

CommonSolution* mcdbsegp_solution_list_move(LList* list, int motion)
{
    return list ? static_cast<CommonSolution*>(llist_move(list, motion)) : nullptr;
}

void mcdbsegp_span_list_free(LList* list) { mcdbsegp_impl::freeList(list); }

void mcdbsegp_solution_list_free(LList* list) { mcdbsegp_impl::freeList(list); }
