// Queries across the epoch tracks and the cursor groups of the query contexts.
#include "baseline-engine/phase/ph_query.h"

#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/phase/ph_tq0.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>
#include <cstring>

namespace {

// The track queries belong to the observation map's module.
const char* const PH_QUERY_MODULE = "ph_obsmp";

// Traces the failing line and returns -1, so that a check can report and leave in one statement.
std::int16_t queryFail(int line)
{
    trace_error(PH_QUERY_MODULE, line);
    return -1;
}

bool querySvOk(std::int16_t sv) { return sv >= 1 && sv <= 32; }

// Converts seconds of the week to the whole milliseconds used in keys. The cast cuts fractions
// off, and the added 0.0005 lifts only products that land a hair below a whole number:
// 1000.9999999 becomes 1001, while 12345.6 becomes 12345.
std::uint32_t querySecondsKey(double seconds) { return static_cast<std::uint32_t>(seconds * 1000.0 + 0.0005); }

// The elevation mask set for the life of the object and restored on every exit.
class MaskOverride {
public:
    // Member initialisers run before the constructor body, so the old mask is saved before the new
    // one is set. The mask is global state that walkSpan reads, which is why the functions below
    // need only keep this object alive.
    explicit MaskOverride(float value) : saved_(ph_elevation_mask()) { ph_set_elevation_mask(value); }
    ~MaskOverride() { ph_set_elevation_mask(saved_); }
    // A copy would restore the mask a second time, possibly after someone else had changed it.
    MaskOverride(const MaskOverride&) = delete;
    MaskOverride& operator=(const MaskOverride&) = delete;

private:
    float saved_;
};

// The keys of a span relative to a track: false when the span lies wholly outside its weeks.
bool spanKeys(const EpochTrack* t, const GpsTime* start, const GpsTime* end, std::uint32_t* lower,
              std::uint32_t* upper)
{
    // A key can express only the reference week and the one after it, so the offset decides the
    // limit. With reference week 2200, a start in 2199 is clamped to key 0, one in 2201 at 10 s
    // becomes 10000 with PH_KEY_NEXT_WEEK set, and one in 2202 lies after anything the track can
    // hold.
    const int so = start->week - t->reference_week;
    if (so < 0)
        *lower = 0;
    else if (so > 1)
        return false;
    else
        *lower = querySecondsKey(start->seconds) | (so == 1 ? PH_KEY_NEXT_WEEK : 0u);
    const int eo = end->week - t->reference_week;
    // The end mirrors the start: an end before the reference week rules the whole track out, and
    // an end beyond the second week opens the upper limit to the largest key.
    if (eo < 0) return false;
    if (eo <= 1)
        *upper = querySecondsKey(end->seconds) | (eo == 1 ? PH_KEY_NEXT_WEEK : 0u);
    else
        *upper = 0xFFFFFFFFu;
    return true;
}

// Walks the records of the span at or above the mask.
template <typename Fn>
std::int16_t walkSpan(TrackCursor* c, const GpsTime* start, const GpsTime* end, Fn&& fn)
{
    if (!c || !c->track || !start || !end) return queryFail(__LINE__);
    const EpochTrack* t = c->track;
    std::uint32_t lower = 0, upper = 0;
    // A span outside the weeks of the track gives -1 without a trace, as it is an ordinary
    // outcome. Callers that go over many satellites read it as no records.
    if (!spanKeys(t, start, end, &lower, &upper)) return -1;
    const float mask = ph_elevation_mask();
    for (std::uint32_t n = 0; n < t->used; ++n) {
        const EpochRecord* r = ph_track_record(t, n);
        // Stopping here depends on keys rising with the index; a record out of order would hide
        // the ones behind it.
        if (r->key > upper) break;
        // Stored elevations are hundredths of the mask's unit, so 1523 stands for 15.23 and passes
        // a mask of 15. A record exactly at the mask is kept.
        if (r->key < lower || static_cast<float>(r->elevation * 0.01) < mask) continue;
        fn(*r);
    }
    return 0;
}

// Kind 0 asks for L1, kind 1 for L2, and the remaining case for both at the same epoch.
bool kindUsable(const EpochView& v, std::int16_t kind)
{
    switch (kind) {
    case 0: return ph_phase_usable(v.l1_phase);
    case 1: return ph_phase_usable(v.l2_phase);
    default: return ph_phase_usable(v.l1_phase) && ph_phase_usable(v.l2_phase);
    }
}

// Tests presence only, so a phase that is present and marked removed still passes. Removed marks
// are added to the caller's counter, never reset here, and only once the wanted phases have proved
// present; with kind 2 one epoch can add two.
bool kindPresent(const EpochView& v, std::int16_t kind, std::int32_t* removed)
{
    const bool l1 = kind == 0 || kind == 2, l2 = kind == 1 || kind == 2;
    if ((l1 && !(v.l1_phase & PH_PHASE_PRESENT)) || (l2 && !(v.l2_phase & PH_PHASE_PRESENT))) return false;
    if (removed) {
        if (l1 && (v.l1_phase & PH_PHASE_REMOVED)) ++*removed;
        if (l2 && (v.l2_phase & PH_PHASE_REMOVED)) ++*removed;
    }
    return true;
}

}  // namespace

// Counts into a local and stores it after a successful walk, so the caller's count keeps its old
// value on failure. The current elevation mask applies.
std::int16_t ph_track_count(TrackCursor* cursor, const GpsTime* start, const GpsTime* end, std::int32_t* count)
{
    if (!count) return queryFail(__LINE__);
    std::int32_t n = 0;
    if (walkSpan(cursor, start, end, [&](const EpochRecord&) { ++n; }) != 0) return -1;
    *count = n;
    return 0;
}

std::int16_t ph_cursor_set_count(CursorSet* set, std::int16_t sv, const GpsTime* start, const GpsTime* end,
                                 std::int32_t* count)
{
    if (!set || !querySvOk(sv)) return queryFail(__LINE__);
    // A satellite without a cursor is a normal case and is not traced, unlike a bad argument.
    if (!set->cursors[sv]) return -1;
    return ph_track_count(set->cursors[sv], start, end, count);
}

// Lists the satellites that have records in every file within the span and at or above the current
// mask, keeping for each the smallest count over the files. The first file sets the candidates and
// later files can only lower or remove them. With counts 900 and 850 for satellite 5 and 880 and
// 860 for satellite 9, the results are 850 and 860, so 9 is the best. The svs array needs room for
// 32 entries.
std::int16_t ph_common_svs(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                           const GpsTime* end, std::int16_t* svs, std::int16_t* length, std::int16_t* best)
{
    if (!fileIds || fileCount <= 0 || !start || !end || !svs || !length || !best) return queryFail(__LINE__);
    std::int32_t counts[33] = {};
    for (int f = 0; f < fileCount; ++f) {
        CursorSet* set = ph_cursor_set_open(fileIds[f]);
        if (!set) return -1;
        for (std::int16_t sv = 1; sv <= 32; ++sv) {
            // A count of 0 after the first file means the satellite is already out, and it must
            // not come back through a later file. This is also why the ph_sv_used test below is
            // needed for the first file only.
            if (f > 0 && counts[sv] == 0) continue;
            std::int32_t n = 0;
            const bool ok = (f > 0 || ph_sv_used(sv)) && set->cursors[sv] &&
                            ph_cursor_set_count(set, sv, start, end, &n) == 0;
            if (!ok || n == 0)
                counts[sv] = 0;
            else
                counts[sv] = f == 0 ? n : (n < counts[sv] ? n : counts[sv]);
        }
        ph_cursor_set_close(set);
    }
    std::int16_t k = 0;
    std::int32_t most = 0;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        if (counts[sv] == 0) continue;
        svs[k++] = sv;
        // The strict comparison gives a tie to the lower satellite number. When no satellite is
        // common, best is not written, so check length before reading it.
        if (counts[sv] > most) {
            most = counts[sv];
            *best = sv;
        }
    }
    *length = k;
    return 0;
}

// Lists satellites with a record in at least one file, the union where ph_common_svs forms the
// intersection. The mask is held at 0 during the search and the ph_sv_used selection is not
// consulted, so low or deselected satellites are listed too.
std::int16_t ph_observed_svs(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                             const GpsTime* end, std::uint8_t* svs, std::int16_t* length)
{
    if (!fileIds || fileCount <= 0 || !start || !end || !svs || !length) return queryFail(__LINE__);
    MaskOverride mask(0.0f);
    bool seen[33] = {};
    for (int f = 0; f < fileCount; ++f) {
        CursorSet* set = ph_cursor_set_open(fileIds[f]);
        if (!set) return -1;
        for (std::int16_t sv = 1; sv <= 32; ++sv) {
            std::int32_t n = 0;
            if (set->cursors[sv] && ph_track_count(set->cursors[sv], start, end, &n) == 0 && n > 0) seen[sv] = true;
        }
        ph_cursor_set_close(set);
    }
    std::int16_t k = 0;
    for (int sv = 1; sv <= 32; ++sv)
        if (seen[sv]) svs[k++] = static_cast<std::uint8_t>(sv);
    *length = k;
    return 0;
}

// Fills eight rows in the order L1 full, L1 half, C1, P1, L2 full, L2 half, C2, P2. The test is
// presence, not usability, so disabled or removed observables count as well. Each present phase
// goes to exactly one of its two rows, full or half cycle.
std::int16_t ph_track_observable_counts(TrackCursor* cursor, const GpsTime* start, const GpsTime* end,
                                        std::int32_t counts[8])
{
    if (!counts) return queryFail(__LINE__);
    std::int32_t c[8] = {};
    const std::int16_t r = walkSpan(cursor, start, end, [&](const EpochRecord& rec) {
        EpochView v;
        ph_epoch_unpack(&rec, 0, &v);
        if (v.l1_phase & PH_PHASE_PRESENT) ++c[(v.l1_phase & PH_PHASE_FULL_CYCLE) ? 0 : 1];
        if (v.l1_code & PH_CODE_C) ++c[2];
        if (v.l1_code & PH_CODE_P) ++c[3];
        if (v.l2_phase & PH_PHASE_PRESENT) ++c[(v.l2_phase & PH_PHASE_FULL_CYCLE) ? 4 : 5];
        if (v.l2_code & PH_CODE_C) ++c[6];
        if (v.l2_code & PH_CODE_P) ++c[7];
    });
    if (r != 0) return -1;
    // The size has to come from the local array: the parameter counts is really a pointer, and its
    // sizeof would be that of a pointer.
    std::memcpy(counts, c, sizeof c);
    return 0;
}

std::int16_t ph_cursor_set_observable_counts(CursorSet* set, std::int16_t sv, const GpsTime* start,
                                             const GpsTime* end, std::int32_t counts[8])
{
    if (!set || !querySvOk(sv)) return queryFail(__LINE__);
    if (!set->cursors[sv]) return -1;
    return ph_track_observable_counts(set->cursors[sv], start, end, counts);
}

// Sums the rows of ph_track_observable_counts over all files and satellites with the mask held at
// 0. The totals are written at the end, so a file that cannot be opened leaves the caller's array
// untouched.
std::int16_t ph_observable_counts(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                                  const GpsTime* end, std::int32_t totals[8])
{
    if (!fileIds || fileCount <= 0 || !start || !end || !totals) return queryFail(__LINE__);
    MaskOverride mask(0.0f);
    std::int32_t sum[8] = {};
    for (int f = 0; f < fileCount; ++f) {
        CursorSet* set = ph_cursor_set_open(fileIds[f]);
        if (!set) return -1;
        for (std::int16_t sv = 1; sv <= 32; ++sv) {
            std::int32_t c[8];
            // A satellite without a cursor or with a track outside the span adds nothing and does
            // not fail the query.
            if (!set->cursors[sv] || ph_track_observable_counts(set->cursors[sv], start, end, c) != 0) continue;
            for (int i = 0; i < 8; ++i) sum[i] += c[i];
        }
        ph_cursor_set_close(set);
    }
    std::memcpy(totals, sum, sizeof sum);
    return 0;
}

// ---- epoch checks

namespace {

std::uint32_t usableBits(const EpochView& v)
{
    std::uint32_t m = 0;
    if (ph_phase_usable(v.l1_phase)) m |= PH_USE_L1_PHASE;
    if (ph_phase_usable(v.l2_phase)) m |= PH_USE_L2_PHASE;
    if (ph_c_code_usable(v.l1_code)) m |= PH_USE_C1;
    if (ph_p_code_usable(v.l1_code)) m |= PH_USE_P1;
    if (ph_c_code_usable(v.l2_code)) m |= PH_USE_C2;
    if (ph_p_code_usable(v.l2_code)) m |= PH_USE_P2;
    return m;
}

// Derives the two combined code bits afresh from the individual ones. They are cleared first
// because they must describe what is left after masks have been intersected: if one file has only
// C1 and the other only P1, neither bit survives and L1 code must not be reported.
std::uint32_t withCodeBits(std::uint32_t m)
{
    m &= ~(PH_USE_L1_CODE | PH_USE_L2_CODE);
    if (m & (PH_USE_C1 | PH_USE_P1)) m |= PH_USE_L1_CODE;
    if (m & (PH_USE_C2 | PH_USE_P2)) m |= PH_USE_L2_CODE;
    return m;
}

}  // namespace

// Gives a bit mask of usable observables per satellite at one time. With two sets, a bit stays
// only where both files have that observable usable at that time.
std::int16_t ph_usable_masks(CursorSet* first, CursorSet* second, const GpsTime* time, std::uint32_t masks[33])
{
    if (!time || !masks || (!first && !second)) return queryFail(__LINE__);
    for (int sv = 0; sv <= 32; ++sv) masks[sv] = 0;
    if (!first) return 0;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        EpochView v;
        if (first->cursors[sv] && ph_cursor_seek(first->cursors[sv], time, &v) == 0)
            masks[sv] = withCodeBits(usableBits(v));
    }
    if (!second) return 0;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        EpochView v;
        if (!second->cursors[sv] || ph_cursor_seek(second->cursors[sv], time, &v) != 0) {
            // A satellite missing from the second set, or without an epoch there at this time,
            // loses what the first set contributed.
            masks[sv] = 0;
            continue;
        }
        masks[sv] = withCodeBits(masks[sv] & usableBits(v));
    }
    return 0;
}

// Opens and closes a cursor of its own for each call, so it disturbs no other cursor's position.
// The answer 0 covers a missing track and a missing epoch as well as an absent phase; removed
// marks are added to the counter that is passed in.
int ph_epoch_phase_state(const GpsTime* time, std::int32_t fileId, std::int16_t sv, std::int32_t* removed,
                         std::int16_t kind)
{
    if (!time) return 0;
    TrackCursor* c = ph_cursor_open(fileId, sv);
    if (!c) return 0;
    EpochView v;
    const bool found = ph_cursor_seek(c, time, &v) == 0;
    ph_cursor_close(c);
    return found && kindPresent(v, kind, removed) ? 1 : 0;
}

// Answers 1 when the phase is present at every combination of the given times, files and
// satellites and at least one of them is marked removed. Null or zero times, file id 0 and
// satellite 0 are left out, so two of each make eight lookups while one of each makes a single
// one.
int ph_phase_removed_at(const GpsTime* time1, const GpsTime* time2, std::int32_t fileId, std::int32_t secondFileId,
                        std::int16_t sv, std::int16_t secondSv, std::int16_t kind)
{
    const GpsTime* times[2] = {time1, time2};
    const std::int32_t files[2] = {fileId, secondFileId};
    const std::int16_t svs[2] = {sv, secondSv};
    std::int32_t removed = 0;
    for (const GpsTime* t : times) {
        if (!t || (t->week == 0 && t->seconds == 0.0)) continue;
        for (std::int32_t f : files) {
            if (f == 0) continue;
            for (std::int16_t s : svs) {
                if (s == 0) continue;
                // One combination without the phase settles the answer as 0, even if removed marks
                // have been counted before it.
                if (!ph_epoch_phase_state(t, f, s, &removed, kind)) return 0;
            }
        }
    }
    return removed > 0 ? 1 : 0;
}

// Decides separately for L1 and L2 whether the phase runs without interruption from its start
// epoch to the end epoch. Marks on the start record are not looked at, while those on the end
// record are: with records at keys 1000, 2000 and 3000 and an end of 3000, a break at 1000 is
// ignored and one at 2000 or 3000 is a gap.
std::int16_t ph_phase_gap_scan(TrackCursor* c, const GpsTime* l1Start, const GpsTime* l2Start, const EpochView* end,
                               int* l1Gap, int* l2Gap)
{
    if (!c || !c->track || !end || !l1Gap || !l2Gap) return queryFail(__LINE__);
    const GpsTime* starts[2] = {l1Start, l2Start};
    int* gaps[2] = {l1Gap, l2Gap};
    const std::uint32_t endKey = ph_time_to_key(c, &end->time);
    for (int k = 0; k < 2; ++k) {
        int gap = 0;
        const int byte = k;  // flags[0] L1, flags[1] L2
        const GpsTime* s = starts[k];
        // Week 0 means that no start is known. That case, a start not found in the track and a
        // start without the phase all count as a gap, which also keeps the loop below from using a
        // null record.
        EpochRecord* r = (s && s->week != 0) ? ph_cursor_find(c, s) : nullptr;
        if (!r || !(r->flags[byte] & PH_PHASE_PRESENT)) gap = 1;
        while (!gap && r->key < endKey) {
            // Steps on from the record that ph_cursor_find settled on, so both frequencies share
            // one cursor and the second pass has to find its own start again. Running off the
            // track before the end key counts as a gap.
            r = ph_cursor_move_record(c, 3);
            if (!r)
                gap = 1;
            else if ((c->track->gap_check && !(r->flags[byte] & PH_PHASE_PRESENT)) ||
                     (r->flags[byte] & (PH_PHASE_BREAK | PH_PHASE_BREAK2)))
                gap = 1;
        }
        *gaps[k] = gap;
    }
    return 0;
}

std::int16_t ph_phase_gap_check(CursorSet* set, std::int16_t sv, const GpsTime* l1Start, const GpsTime* l2Start,
                                const EpochView* end, int* l1Gap, int* l2Gap)
{
    if (!set || !querySvOk(sv) || !end || !l1Gap || !l2Gap) return queryFail(__LINE__);
    // With no track for the satellite, continuity cannot be shown, so both gaps are reported and
    // the call still succeeds.
    if (!set->cursors[sv]) {
        trace_error(PH_QUERY_MODULE, __LINE__);
        *l1Gap = *l2Gap = 1;
        return 0;
    }
    return ph_phase_gap_scan(set->cursors[sv], l1Start, l2Start, end, l1Gap, l2Gap);
}

// ---- cursor groups

CursorGroup* ph_group_open(std::int16_t kind, std::int32_t fileId, std::int32_t secondFileId, std::int16_t sv,
                           std::int16_t secondSv)
{
    if (kind < 0 || kind > 2) {
        trace_error(PH_QUERY_MODULE, __LINE__);
        return nullptr;
    }
    // Zeroed memory gives an inactive group without cursors, which ph_group_close can take at any
    // later stage.
    auto* g = static_cast<CursorGroup*>(std::calloc(1, sizeof(CursorGroup)));
    if (!g) {
        trace_error(PH_QUERY_MODULE, __LINE__);
        return nullptr;
    }
    g->kind = kind;
    if (fileId == 0 || sv == 0) return g;  // inactive: every step succeeds at once
    struct Key {
        std::int32_t file;
        std::int16_t sv;
    };
    Key keys[4];
    int n = 0;
    // Two satellites use one file or two, giving two or four tracks. A single satellite needs a
    // second file, since a group never consists of one track alone.
    if (secondSv != 0) {
        keys[n++] = {fileId, sv};
        keys[n++] = {fileId, secondSv};
        if (secondFileId != 0) {
            keys[n++] = {secondFileId, sv};
            keys[n++] = {secondFileId, secondSv};
        }
    } else {
        if (secondFileId == 0) {
            std::free(g);
            trace_error(PH_QUERY_MODULE, __LINE__);
            return nullptr;
        }
        keys[n++] = {fileId, sv};
        keys[n++] = {secondFileId, sv};
    }
    g->active = 1;
    for (int i = 0; i < n; ++i) {
        g->cursors[i] = ph_cursor_open(keys[i].file, keys[i].sv);
        // The count rises cursor by cursor, so that ph_group_close reaches the ones opened before
        // a failure.
        g->count = static_cast<std::int16_t>(i + 1);
        if (!g->cursors[i]) {
            ph_group_close(g);
            trace_error(PH_QUERY_MODULE, __LINE__);
            return nullptr;
        }
    }
    return g;
}

void ph_group_close(CursorGroup* group)
{
    if (!group) return;
    int n = group->count;
    // Limits the loop to the four slots of the array should the count ever be out of range.
    if (n > 4) {
        trace_error(PH_QUERY_MODULE, __LINE__);
        n = 4;
    }
    for (int i = 0; i < n; ++i) ph_cursor_close(group->cursors[i]);
    std::free(group);
}

// The first move differs from the later ones so that a caller can choose whether the current epoch
// may qualify: 2 then 3 accepts it, 3 then 3 starts beyond it. On -1 the cursor may already have
// moved, and view may hold an epoch that is not usable.
std::int16_t ph_cursor_step_to_usable(TrackCursor* cursor, std::int16_t firstMove, std::int16_t furtherMove,
                                      std::int16_t kind, EpochView* view)
{
    if (!view) return queryFail(__LINE__);
    if (ph_cursor_move(cursor, firstMove, view) != 0) return -1;
    while (!kindUsable(*view, kind))
        if (ph_cursor_move(cursor, furtherMove, view) != 0) return -1;
    return 0;
}

// Finds the first epoch at or beyond *time, in the given direction, at which every track of the
// group is usable. Direction 1 goes back and 3 goes forward, and limit itself still counts. The
// starting time can be the answer, so a caller that wants the following epoch must move the time
// first. On failure *time is unchanged, and an inactive group leaves it unchanged too.
std::int16_t ph_group_step(CursorGroup* g, std::int16_t direction, const GpsTime* limit, GpsTime* time)
{
    if (!g || !limit || !time || (direction != 1 && direction != 3)) return queryFail(__LINE__);
    if (!g->active) return 0;
    GpsTime t = *time;
    GpsTime epochs[4];
    for (int i = 0; i < g->count; ++i) {
        EpochView v;
        if (ph_cursor_seek_near(g->cursors[i], &t, &v) != 0) return -1;
        if (ph_cursor_step_to_usable(g->cursors[i], 2, direction, g->kind, &v) != 0) return -1;
        epochs[i] = v.time;
    }
    const bool back = direction == 1;
    // Works as a merge of the tracks. Going forward with one track at 10 and 30 and another at 20
    // and 30, t is 10, then 20, then 30, where both agree.
    while (back ? gps_time_compare(&t, limit) >= 0 : gps_time_compare(&t, limit) <= 0) {
        bool all = true;
        for (int i = 0; i < g->count; ++i)
            if (gps_time_compare(&epochs[i], &t) != 0) all = false;
        if (all) {
            *time = t;
            return 0;
        }
        for (int i = 0; i < g->count; ++i) {
            const int c = gps_time_compare(&epochs[i], &t);
            // Only tracks that t has reached or passed step on; the others already wait at a later
            // candidate, and moving them could skip a common epoch.
            if (back ? c >= 0 : c <= 0) {
                EpochView v;
                if (ph_cursor_step_to_usable(g->cursors[i], direction, direction, g->kind, &v) != 0) return -1;
                epochs[i] = v.time;
            }
        }
        // The next candidate is the epoch closest in the walking direction: the earliest going
        // forward, the latest going back.
        t = epochs[0];
        for (int i = 1; i < g->count; ++i) {
            const int c = gps_time_compare(&epochs[i], &t);
            if (back ? c > 0 : c < 0) t = epochs[i];
        }
    }
    return -1;
}

// ---- related entries of a context


namespace {

const char* const PH_RELATED_MODULE = "ph_query";

std::int16_t relatedFail(int line)
{
    trace_error(PH_RELATED_MODULE, line);
    return -1;
}

bool relatedAppend(EngineList* list, std::int32_t f1, std::int32_t f2, std::uint8_t s1, std::uint8_t s2)
{
    const RelatedEntry e{f1, f2, s1, s2};
    return list_append_copy(list, &e, sizeof e) != nullptr;
}

}  // namespace

// Collects the index entries that involve the satellites of a context into a list that must arrive
// empty. Type 1 searches the table of the context's own file, while types 2 and 3 go through the
// pair index and read its sv_table or pair_table. Results keep the file and satellite order of the
// index, which may be the reverse of the context's. A failed append leaves the entries added so
// far in the list.
std::int16_t ph_context_related(const PhaseContext* context, std::int16_t type, std::int16_t a, std::int16_t b,
                                EngineList* list)
{
    if (!context || type < 1 || type > 3 || !list || !list_is_empty(list)) return relatedFail(__LINE__);
    if (type == 1) {
        if (context->kind != 0) return relatedFail(__LINE__);
        std::int16_t o = 1;
        PhaseSvTable* t = ph_index_sv_table(ph_store().single, 1, context->file1, 0, &o, 0);
        // Having no table for the file is not an error and leaves the list empty.
        for (int i = 0; t && i < t->count; ++i) {
            const PhaseSvEntry& e = t->entries[i];
            if ((e.sv1 == a || e.sv2 == a) && !relatedAppend(list, context->file1, 0, e.sv1, e.sv2))
                return relatedFail(__LINE__);
        }
        return 0;
    }
    if ((type == 2 && context->kind != 0) || (type == 3 && context->kind == 3)) return relatedFail(__LINE__);
    PhaseIndex* index = ph_store().pair;
    if (!index) return relatedFail(__LINE__);
    for (int i = 0; i < index->count; ++i) {
        const PhaseIndexEntry& ie = index->entries[i];
        // A context of kind 2 names two files and accepts them in either order; the other kinds
        // look for file1 on either side of the pair.
        const bool fileMatch = context->kind == 2
                                   ? ((ie.file1 == context->file1 && ie.file2 == context->file2) ||
                                      (ie.file1 == context->file2 && ie.file2 == context->file1))
                                   : (ie.file1 == context->file1 || ie.file2 == context->file1);
        if (!fileMatch) continue;
        const PhaseSvTable* t = type == 2 ? ie.sv_table : ie.pair_table;
        // Type 2 matches a as the first satellite. Type 3 wants the pair a and b in either order
        // for kind 1, and otherwise pairs that hold a together with another nonzero satellite.
        for (int k = 0; t && k < t->count; ++k) {
            const PhaseSvEntry& e = t->entries[k];
            bool svMatch = false;
            if (type == 2)
                svMatch = e.sv1 == a;
            else if (context->kind == 1)
                svMatch = (e.sv1 == a && e.sv2 == b) || (e.sv1 == b && e.sv2 == a);
            else
                svMatch = (e.sv1 == a && e.sv2 != 0) || (e.sv2 == a && e.sv1 != 0);
            if (svMatch && !relatedAppend(list, ie.file1, ie.file2, e.sv1, e.sv2)) return relatedFail(__LINE__);
        }
    }
    return 0;
}

// ---- tracking statistics


namespace {

// GPS_TIME_LATEST stands for no time throughout the sweep; being the latest value, it also loses
// every search for a minimum.
bool sweepLatest(const GpsTime& t) { return t.week == GPS_TIME_LATEST.week && t.seconds == GPS_TIME_LATEST.seconds; }

int sweepCmp(const GpsTime& a, const GpsTime& b) { return gps_time_compare(&a, &b); }

// Per observable (L1 full, L1 half, C1, P1, L2 full, L2 half, C2, P2) the files where it was usable.
struct SweepAccumulator {
    // Cleared for each satellite at each epoch. An entry equal to the number of files means that
    // every file had the observable there.
    int files[8];
    int l1Any;  // files with usable L1 phase of either kind
    int l2Any;
};

// Adds one satellite of one file at one epoch to the running statistics of the file, and notes in
// acc which observables it offered so that ph_sweep_step can compare the files.
void sweepFileStatsAdd(SweepFileStats& fs, SweepAccumulator& acc, const EpochView& v, std::uint32_t bit, bool used,
                       float mask)
{
    // A deselected satellite or one below the mask is recorded as unusable and contributes nothing
    // more. A satellite that rises through the mask during the span ends up in both usable_svs and
    // unusable_svs.
    if (!used || v.elevation < mask) {
        ++fs.unusable_sv_epochs;
        fs.unusable_svs |= bit;
        return;
    }
    fs.usable_svs |= bit;
    // Week 0 marks a first epoch not yet set, which relies on the statistics starting out zeroed.
    if (fs.first_epoch.week == 0) fs.first_epoch = v.time;
    fs.last_epoch = v.time;
    if (ph_phase_usable(v.l1_phase)) {
        fs.l1_svs |= bit;
        const bool full = v.l1_phase & PH_PHASE_FULL_CYCLE;
        ++(full ? fs.l1_full : fs.l1_half);
        ++acc.files[full ? 0 : 1];
        ++acc.l1Any;
    }
    if (ph_c_code_usable(v.l1_code)) {
        fs.l1_svs |= bit;
        ++fs.c1;
        ++acc.files[2];
    }
    if (ph_p_code_usable(v.l1_code)) {
        fs.l1_svs |= bit;
        ++fs.p1;
        ++acc.files[3];
    }
    if ((v.l2_phase & PH_PHASE_PRESENT) && (v.l2_phase & PH_PHASE_ENABLED)) {
        fs.l2_svs |= bit;
        const bool full = v.l2_phase & PH_PHASE_FULL_CYCLE;
        ++(full ? fs.l2_full : fs.l2_half);
        ++acc.files[full ? 4 : 5];
        ++acc.l2Any;
    }
    if (ph_c_code_usable(v.l2_code)) {
        fs.l2_svs |= bit;
        ++fs.c2;
        ++acc.files[6];
    }
    if (ph_p_code_usable(v.l2_code)) {
        fs.l2_svs |= bit;
        ++fs.p2;
        ++acc.files[7];
    }
}

// Gathers the state of one satellite at one epoch over the files; sweepSvClose then evaluates and
// clears it. Phase counts here by presence, and a file with either break mark adds one to the
// marks.
void sweepSvStatsAdd(SweepSvStats& s, const EpochView& v, bool used, float mask, bool& lowestSet)
{
    if (!used || v.elevation < mask) return;
    s.seen = 1;
    if (s.first_epoch.week == 0) s.first_epoch = v.time;
    s.last_epoch = v.time;
    if (v.l1_phase & PH_PHASE_PRESENT) {
        ++s.l1_files;
        if (v.l1_phase & (PH_PHASE_BREAK | PH_PHASE_BREAK2)) ++s.l1_marks;
    }
    if (v.l2_phase & PH_PHASE_PRESENT) {
        ++s.l2_files;
        if (v.l2_phase & (PH_PHASE_BREAK | PH_PHASE_BREAK2)) ++s.l2_marks;
    }
    // The cast drops the fraction, so 15.9 is kept as 15. The flag is needed because 0 is a
    // possible elevation and cannot stand for not set.
    const auto elevation = static_cast<std::int16_t>(v.elevation);
    if (!lowestSet || elevation < s.lowest_elevation) s.lowest_elevation = elevation;
    lowestSet = true;
}

// Judges one frequency of a satellite at the end of an epoch. With files per epoch of 2, 1, 1, 2
// and a minimum of 2, two epochs count, the outage begins at the second, and the fourth ends it
// with one restart. A break mark without an outage also counts as one restart, however many files
// carry it. The highest value is the maximum over the lowest elevations of the epochs.
void sweepSvCloseOne(std::int16_t files, std::int16_t marks, std::int16_t lowest, std::int16_t minimum,
                     std::int16_t& epochs, std::int32_t& sum, std::int16_t& highest, std::uint8_t& outage,
                     std::int16_t& restarts)
{
    if (files >= minimum) {
        ++epochs;
        sum += lowest;
        if (lowest > highest) highest = lowest;
    }
    if (files < minimum) {
        outage = 1;
    } else if (outage || marks > 0) {
        outage = 0;
        ++restarts;
    }
}

void sweepSvClose(SweepSvStats& s, std::int16_t minimum)
{
    // Before its first sighting a satellite is not in outage, so its first appearance alone is no
    // restart. As seen stays set, later epochs without any data do count as an outage.
    if (!s.seen) return;
    sweepSvCloseOne(s.l1_files, s.l1_marks, s.lowest_elevation, minimum, s.l1_epochs, s.l1_elevation_sum,
                    s.l1_highest, s.l1_outage, s.l1_restarts);
    sweepSvCloseOne(s.l2_files, s.l2_marks, s.lowest_elevation, minimum, s.l2_epochs, s.l2_elevation_sum,
                    s.l2_highest, s.l2_outage, s.l2_restarts);
    // The per-epoch fields start again for the next epoch; the outage flags stay, because they
    // carry over from one epoch to the next.
    s.l1_files = s.l2_files = 0;
    s.l1_marks = s.l2_marks = 0;
    s.lowest_elevation = 0;
}

}  // namespace

// Folds one track's next two times into the two smallest distinct times seen so far, current and
// restart; both start as GPS_TIME_LATEST. From current 30 with no restart, adding 20 and 40 makes
// current 20, restart takes the replaced 30, and 40 is dropped as later.
void ph_time_min2(GpsTime* current, GpsTime* restart, const GpsTime* next, const GpsTime* after)
{
    if (!current || !restart || !next) return;
    if (sweepCmp(*next, *current) < 0) {
        // The epoch that was current stays a candidate for the restart, so that no epoch is skipped.
        const GpsTime replaced = *current;
        *current = *next;
        if (sweepCmp(replaced, *current) > 0 && sweepCmp(replaced, *restart) < 0) *restart = replaced;
    }
    // The time after next matters only when next itself did not become the restart, since it is
    // the later of the two.
    if (sweepCmp(*next, *current) > 0 && sweepCmp(*next, *restart) < 0)
        *restart = *next;
    else if (after && sweepCmp(*after, *current) > 0 && sweepCmp(*after, *restart) < 0)
        *restart = *after;
}

// Looks up the first two epochs of a track inside a window and answers how many it found: 0, 1 or
// 2. Only that many outputs are written, so the answer has to be read before the times. The window
// is widened by the key tolerance at its limits.
std::int16_t ph_track_next_times(TrackCursor* c, const GpsTime* from, const GpsTime* end, GpsTime* next,
                                 GpsTime* after)
{
    if (!c || !c->track || c->track->used == 0 || !from || !end) return queryFail(__LINE__);
    const EpochTrack* t = c->track;
    const std::uint32_t d = ph_key_tolerance();
    std::uint32_t lower = 0;
    const int fo = from->week - t->reference_week;
    // Week 0 means no starting time, and the window then begins at the first record.
    if (from->week == 0)
        lower = ph_track_record(t, 0)->key;
    else if (fo < 0)
        lower = 0;
    else if (fo > 1)
        return 0;
    else
        lower = querySecondsKey(from->seconds) | (fo == 1 ? PH_KEY_NEXT_WEEK : 0u);
    // Without this test the unsigned subtraction would wrap to a huge key near the start of the
    // week.
    if (lower >= d) lower -= d;
    std::uint32_t upper = 0xFFFFFFFFu;
    const int eo = end->week - t->reference_week;
    if (!sweepLatest(*end) && eo <= 1) {
        if (eo < 0) return 0;
        upper = (querySecondsKey(end->seconds) | (eo == 1 ? PH_KEY_NEXT_WEEK : 0u)) + d;
    }
    // The search resumes at the cursor's position, which spares a scan of the whole track for each
    // epoch. It goes back only for records beyond the upper limit, so successive calls on a cursor
    // have to go forward in time, as the sweep's do.
    std::uint32_t i = c->position < t->used ? c->position : t->used - 1;
    while (i > 0 && ph_track_record(t, i)->key > upper) --i;
    while (i + 1 < t->used && ph_track_record(t, i)->key < lower) ++i;
    c->position = i;
    auto within = [&](std::uint32_t k) { return k >= lower && k <= upper; };
    if (!within(ph_track_record(t, i)->key)) return 0;
    if (next) *next = ph_time_from_key(t->reference_week, ph_track_record(t, i)->key);
    if (i + 1 >= t->used || !within(ph_track_record(t, i + 1)->key)) return 1;
    if (after) *after = ph_time_from_key(t->reference_week, ph_track_record(t, i + 1)->key);
    return 2;
}

// Reduces all satellites of a file to its two earliest times in the window. Both outputs become
// GPS_TIME_LATEST first, which is also the result for a null set.
void ph_cursor_set_next_times(CursorSet* set, const GpsTime* from, const GpsTime* end, GpsTime* next,
                              GpsTime* restart)
{
    *next = GPS_TIME_LATEST;
    *restart = GPS_TIME_LATEST;
    if (!set) return;
    for (int sv = 1; sv <= 32; ++sv) {
        if (!set->cursors[sv]) continue;
        GpsTime n{}, m{};
        const std::int16_t k = ph_track_next_times(set->cursors[sv], from, end, &n, &m);
        // Zero and -1 are treated alike, so an empty track does not stop the others.
        if (k > 0) ph_time_min2(next, restart, &n, k > 1 ? &m : nullptr);
    }
}

EpochSweep* ph_sweep_create(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                            const GpsTime* end)
{
    if (!fileIds || fileCount <= 0 || !start || !end) {
        trace_error(PH_QUERY_MODULE, __LINE__);
        return nullptr;
    }
    // Zeroed allocation leaves the sets null and started at 0, so that the first advance begins at
    // start.
    auto* s = static_cast<EpochSweep*>(std::calloc(1, sizeof(EpochSweep)));
    auto* files = s ? static_cast<EpochSweepFile*>(std::calloc(static_cast<std::size_t>(fileCount),
                                                               sizeof(EpochSweepFile)))
                    : nullptr;
    if (!files) {
        std::free(s);
        trace_error(PH_QUERY_MODULE, __LINE__);
        return nullptr;
    }
    s->files = files;
    s->file_count = fileCount;
    s->start = *start;
    s->end = *end;
    s->current = s->restart = GPS_TIME_LATEST;
    for (int i = 0; i < fileCount; ++i) {
        files[i].file_id = fileIds[i];
        files[i].set = ph_cursor_set_open(fileIds[i]);
        // The sweep already owns the file array and its count here, so ph_sweep_free releases the
        // sets opened so far along with both allocations.
        if (!files[i].set) {
            ph_sweep_free(s);
            return nullptr;
        }
    }
    return s;
}

void ph_sweep_free(EpochSweep* sweep)
{
    if (!sweep) return;
    for (int i = 0; i < sweep->file_count; ++i) ph_cursor_set_close(sweep->files[i].set);
    std::free(sweep->files);
    std::free(sweep);
}

// Moves to the next epoch shared by at least two files, or simply to the next epoch when there is
// a single file. Returns -1 when no epoch is left, without a trace. If one file has epochs at 0,
// 15 and 30 and the other at 15 and 30, the first advance passes over 0 and stops at 15.
std::int16_t ph_sweep_advance(EpochSweep* s)
{
    if (!s) return queryFail(__LINE__);
    GpsTime t = s->started ? s->restart : s->start;
    s->started = 1;
    for (;;) {
        if (sweepLatest(t)) return -1;
        GpsTime c = GPS_TIME_LATEST, r = GPS_TIME_LATEST;
        for (int i = 0; i < s->file_count; ++i) {
            EpochSweepFile& f = s->files[i];
            ph_cursor_set_next_times(f.set, &t, &s->end, &f.next, &f.after);
            if (!sweepLatest(f.next)) ph_time_min2(&c, &r, &f.next, sweepLatest(f.after) ? nullptr : &f.after);
        }
        if (sweepLatest(c)) return -1;
        int parts = 0;
        for (int i = 0; i < s->file_count; ++i) {
            EpochSweepFile& f = s->files[i];
            // Files are compared with the earliest time within the tolerance, because receivers
            // need not stamp the same epoch to exactly the same value.
            f.taking_part = !sweepLatest(f.next) && gps_time_compare_tol(&f.next, &c, gps_time_tolerance) == 0;
            parts += f.taking_part;
        }
        if (parts < 2 && parts != s->file_count) {
            // The restart is the second smallest time over all files, so the search goes on there
            // without missing an epoch that some file still has.
            t = r;
            continue;
        }
        s->current = c;
        s->restart = r;
        return 0;
    }
}

// Advances the sweep by one epoch and adds it to the statistics. The counts, file statistics and
// both totals only grow, so they have to be zeroed before the first step, while masks is rewritten
// each time. The fileStats array needs one entry per file; epoch may be null.
std::int16_t ph_sweep_step(EpochSweep* s, SweepSvCounts counts[33], SweepSvStats svStats[33],
                           SweepFileStats* fileStats, SweepFileStats* someTotals, SweepFileStats* everyTotals,
                           std::uint32_t masks[4], GpsTime* epoch)
{
    if (!s || !counts || !svStats || !fileStats || !someTotals || !everyTotals || !masks) return queryFail(__LINE__);
    if (ph_sweep_advance(s) != 0) return -1;
    if (epoch) *epoch = s->current;
    const float mask = ph_elevation_mask();
    for (int k = 0; k < 4; ++k) masks[k] = 0;
    for (int i = 0; i < s->file_count; ++i) fileStats[i].seen_this_epoch = 0;
    bool someNoted[8] = {}, everyNoted[8] = {};
    const int all = s->file_count;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        const bool used = ph_sv_used(sv) != 0;
        const std::uint32_t bit = sv_bit(sv);
        SweepAccumulator acc{};
        int found = 0;
        bool lowestSet = false;
        for (int i = 0; i < s->file_count; ++i) {
            EpochSweepFile& f = s->files[i];
            EpochView v;
            // Each file is searched at its own next time rather than at the common one, since the
            // two may differ within the tolerance.
            if (!f.taking_part || !f.set->cursors[sv] || ph_cursor_set_seek(f.set, sv, &f.next, &v) != 0) continue;
            SweepFileStats& fs = fileStats[i];
            sweepFileStatsAdd(fs, acc, v, bit, used, mask);
            ++fs.sv_epochs;
            if (!fs.seen_this_epoch) {
                fs.seen_this_epoch = 1;
                ++fs.epochs;
            }
            sweepSvStatsAdd(svStats[sv], v, used, mask, lowestSet);
            ++found;
        }
        // Has to come before the continue below: a satellite found in no file at this epoch must
        // still be closed so that its outage is noticed.
        sweepSvClose(svStats[sv], static_cast<std::int16_t>(s->file_count == 1 ? 1 : 2));
        // With several files, a satellite seen by fewer than two of them gives nothing to compare
        // and stays out of the counts and masks.
        if (found < 2 && s->file_count != 1) continue;
        bool some[8], every[8];
        for (int o = 0; o < 8; ++o) {
            some[o] = acc.files[o] > 0;
            every[o] = acc.files[o] == all;
        }
        // The half-cycle rows need a half-cycle epoch somewhere and usable phase everywhere.
        every[1] = some[1] && acc.l1Any == all;
        // With three files, two on full cycle and one on half, files[4] is 2, files[5] is 1 and
        // l2Any is 3: the full row fails and the half row holds.
        every[5] = some[5] && acc.l2Any == all;
        for (int o = 0; o < 8; ++o) {
            if (every[o]) ++counts[sv].count[o];
            if (some[o]) someNoted[o] = true;
            if (every[o]) everyNoted[o] = true;
        }
        // The last four rows count epochs where an L2 code and an L1 code are both available in
        // every file: P2 with C1, P2 with P1, C2 with C1 and C2 with P1.
        if (every[7] && every[2]) ++counts[sv].count[8];
        if (every[7] && every[3]) ++counts[sv].count[9];
        if (every[6] && every[2]) ++counts[sv].count[10];
        if (every[6] && every[3]) ++counts[sv].count[11];
        // Masks 0 and 1 describe L1 phase in some file and in every file; masks 2 and 3 do the
        // same for L2.
        if (some[0] || some[1]) masks[0] |= bit;
        if (every[0] || every[1]) masks[1] |= bit;
        if (some[4] || some[5]) masks[2] |= bit;
        if (every[4] || every[5]) masks[3] |= bit;
    }
    // The field order has to match the observable order of SweepAccumulator, because the same
    // index is used for both.
    std::int32_t* someFields[8] = {&someTotals->l1_full, &someTotals->l1_half, &someTotals->c1, &someTotals->p1,
                                   &someTotals->l2_full, &someTotals->l2_half, &someTotals->c2, &someTotals->p2};
    std::int32_t* everyFields[8] = {&everyTotals->l1_full, &everyTotals->l1_half, &everyTotals->c1,
                                    &everyTotals->p1,      &everyTotals->l2_full, &everyTotals->l2_half,
                                    &everyTotals->c2,      &everyTotals->p2};
    // Each total rises by at most one per epoch, however many satellites qualified, so it counts
    // epochs and not observations.
    for (int o = 0; o < 8; ++o) {
        if (someNoted[o]) ++*someFields[o];
        if (everyNoted[o]) ++*everyFields[o];
    }
    ++s->epochs;
    return 0;
}

// Steps through the whole sweep and fails if not a single epoch was processed. Only svStats is
// cleared here; the other statistics have to arrive zeroed. Afterwards masks describes the last
// epoch alone.
std::int16_t ph_sweep_run(EpochSweep* s, SweepSvCounts counts[33], SweepSvStats svStats[33],
                          SweepFileStats* fileStats, SweepFileStats* someTotals, SweepFileStats* everyTotals,
                          std::uint32_t masks[4])
{
    if (!s || !svStats) return queryFail(__LINE__);
    // The array parameter is a pointer, so the size is spelled out for all 33 entries, slot 0
    // included.
    std::memset(svStats, 0, sizeof(SweepSvStats) * 33);
    std::int32_t processed = 0;
    while (ph_sweep_step(s, counts, svStats, fileStats, someTotals, everyTotals, masks, nullptr) == 0) {
        // Lets waiting messages through after every 50 epochs, so that a long sweep does not hold
        // them up.
        if (++processed % 50 == 0) pump_messages();
    }
    return processed > 0 ? 0 : -1;
}
