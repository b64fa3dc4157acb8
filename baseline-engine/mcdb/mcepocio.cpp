// The synchronised epoch reader.
#include "baseline-engine/mcdb/mcepocio.h"

#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/ephcodec.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline-engine/nardo/nardo.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace mcepocio_impl {

const char* const kModule = "mcepocio";
constexpr int kEpochs = 20001;
constexpr int kKeyEpoch = 1008;
constexpr int kMaxSpanMoves = 1000000;

// One loaded observation file with its walk state. The struct has no destructor of its own: slot,
// set and horizon are raw handles that ~Context gives back, so a File may be copied or moved by
// the vector without closing anything. epochData.bySv holds pointers into epochData itself, so a
// File must stay where it is once an epoch has been read into it.
struct File {
    std::uint32_t id = 0;
    int slot = -1;                 // receiver data file, -1 while closed
    NardoAddress address = 0;      // the observation file record
    NardoAddress epoch = 0;        // its current epoch in set 20001
    bool found = false;
    bool positionLooked = false;
    bool hasPosition = false;
    double x = 0, y = 0, z = 0;    // best stored position of the occupation
    CursorSet* set = nullptr;
    HorizonCursor* horizon = nullptr;
    ObsEpoch epochData{};
};

// A satellite's span list (SpanItems of the context's copy); the list's current node is the
// satellite's cursor.
struct SvSpans {
    // Not owned: it points into Context::spanCopy and dies with that list.
    EngineList* spans = nullptr;
};

// Everything the reader knows between calls: one load fills it, position() and step() move the
// files through it, and the span functions change the selection in it. direction is 0 until a
// first or last succeeds and falls back to 0 when a step fails or leaves the window. Arrays of 33
// are indexed by satellite number directly, with entry 0 unused by the selection.
struct Context {
    std::vector<File> files;
    GpsTime start{}, end{};              // the window in force
    GpsTime loadStart{}, loadEnd{};      // the window given at load
    std::int32_t intervalMs = 0;
    std::int16_t direction = 0;
    bool enabled[33] = {};
    GpsTime svStart[33] = {}, svEnd[33] = {};
    SvSpans lists[33];
    EngineList* spanCopy = nullptr;      // the copy of the span lists in force (SatelliteSpans)
    bool spanLists = false;
    std::int16_t exempt = 0;
    GpsTime lastL1[33] = {}, lastL2[33] = {};
    // The reader's own buffers: two pairs of a summary and the epochs.
    std::uint8_t summary[2][MCEPOCIO_SUMMARY] = {};
    std::vector<ObsEpoch> epochs[2];
    // Index of the pair handed out last; deliver() flips it before it fills its own buffers again.
    int pair = 0;

    // Sole release point for the handles of all files and for the span copy. It also runs for a
    // half-built context when a load fails, hence the tests for handles that were never opened.
    ~Context()
    {
        list_destroy_nested(spanCopy);
        for (File& f : files) {
            if (f.slot >= 0) ephio_close(f.slot);
            if (f.set) ph_cursor_set_close(f.set);
            if (f.horizon) ph_horizon_cursor_free(f.horizon);
        }
    }
};

// A single context serves all callers; the pointer is null before the first load, after release()
// and after a load that failed beyond its argument checks.
std::unique_ptr<Context>& context()
{
    static std::unique_ptr<Context> c;
    return c;
}

void release() { context().reset(); }

// Records the error and returns -1, so a caller can leave with one return statement.
int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

// Weeks 0 and 30000 act as an open window: a real epoch time falls between them, so the ordinary
// comparisons need no special case for a missing limit.
GpsTime farStart() { return GpsTime{0, {}, 0.0}; }
GpsTime farEnd() { return GpsTime{30000, {}, 0.0}; }

// Back to the unrestricted selection. The entries in lists point into spanCopy, so they are
// cleared together with it; leaving one behind would give inSpanList() a dangling list.
void selectAll(Context& c)
{
    for (int sv = 1; sv <= 32; ++sv) {
        c.enabled[sv] = true;
        c.svStart[sv] = farStart();
        c.svEnd[sv] = farEnd();
        c.lists[sv] = SvSpans{};
    }
    list_destroy_nested(c.spanCopy);
    c.spanCopy = nullptr;
    c.spanLists = false;
    c.exempt = 0;
}

GpsTime timeOf(const McdbEpoch& e) { return GpsTime{e.week, {}, e.milliseconds * 0.001}; }

// Builds the six-byte key of the epoch index: week in two bytes, then milliseconds of the week in
// four. Rounding matters because seconds came from milliseconds times 0.001: a product such as
// 12299.9999999 must give 12300, or an exact lookup would miss.
void keyOf(const GpsTime& t, std::uint8_t key[6])
{
    mcdb_put16(key, static_cast<std::uint16_t>(t.week));
    mcdb_put32(key + 2, static_cast<std::uint32_t>(std::llround(t.seconds * 1000.0)));
}

// t inside one of the satellite's spans, found from its cursor.
bool inSpanList(SvSpans& s, const GpsTime& t)
{
    // Walks from the span used last rather than from the head, which is cheap because epochs are
    // asked for in time order. It relies on spans sorted by time. With spans 0-100 and 200-300 and
    // the cursor on the first, t=150 lies before the next start and gives false without moving;
    // t=250 moves on to the second and gives true.
    const double tol = gps_time_tolerance;
    EngineList* list = s.spans;
    if (list_is_empty(list)) return false;
    constexpr auto kSize = static_cast<std::uint32_t>(sizeof(SpanItem));
    for (int moves = 0;; ++moves) {
        // Spans out of order could send the cursor back and forth between two neighbours for ever;
        // this limit ends such a walk with a logged error and the satellite counts as not
        // selected.
        if (moves >= kMaxSpanMoves) {
            log_printf(LOG_ERROR, "%s\n", res_string(638));
            return false;
        }
        const auto* span = static_cast<const SpanItem*>(list_current(list, kSize));
        // With no current node the cursor is put back on the first span, so that the next call has
        // a place to start from; this call still answers false.
        if (!span) {
            list_first(list, kSize);
            return false;
        }
        if (gps_time_compare_tol(&t, &span->start, tol) < 0) {
            // Before moving back, the previous span is only peeked at. If t lies in the gap
            // between the two, the cursor stays where it is.
            const auto* before = static_cast<const SpanItem*>(list_peek_prev(list, kSize));
            if (!before || gps_time_compare_tol(&t, &before->end, tol) > 0) return false;
            list_prev(list, kSize);
        } else if (gps_time_compare_tol(&t, &span->end, tol) > 0) {
            const auto* after = static_cast<const SpanItem*>(list_peek_next(list, kSize));
            if (!after || gps_time_compare_tol(&t, &after->start, tol) < 0) return false;
            list_next(list, kSize);
        } else {
            return true;
        }
    }
}

bool selected(Context& c, int sv, const GpsTime& t)
{
    // The range test has to come first, since sv indexes the arrays that follow and comes straight
    // from a file record.
    if (sv < 1 || sv > 32 || !ph_sv_used(static_cast<std::int16_t>(sv)) || !c.enabled[sv]) return false;
    if (gps_time_compare(&t, &c.svStart[sv]) < 0 || gps_time_compare(&t, &c.svEnd[sv]) > 0) return false;
    // The exempt satellite is held only to its outer start and end; gaps between spans do not drop
    // it.
    if (c.spanLists && sv != c.exempt) return inSpanList(c.lists[sv], t);
    return true;
}

// Rebuilds the epoch of a file from its current epoch record; 0, 1 when it keeps no satellite,
// -1 on failure.
int readEpoch(Context& c, File& f)
{
    // The rebuild joins three sources: the database record gives time, position and clock, the
    // receiver file gives the raw observations, and the phase store decides which of them are
    // usable. It moves the database's current record, so callers re-establish their own place
    // afterwards.
    NardoTask* task = mcdb_task();
    std::uint8_t image[MCDB_EPOCH_IMAGE];
    if (!task || nardo_make_current(f.epoch, 0, task) != NARDO_OK || nardo_read(image, 0, task) != NARDO_OK)
        return fail(7, __LINE__);
    McdbEpoch stored;
    mcepoch_from_image(image, &stored);
    // The receiver file is opened on first need and again after mcepocio_close_files(), which
    // leaves slot at -1.
    if (f.slot < 0) {
        ObsFileInfo info{};
        if (mcqcdb_read_selected(&f.id, 1, &info) != 0) return fail(22, __LINE__);
        // Forces an end on the path before it is used as a string, whatever the fixed-size field
        // holds.
        info.path[sizeof info.path - 1] = 0;
        const int slot = ephio_open(info.path, "rb");
        if (slot < 0) return fail(22, __LINE__);
        f.slot = slot;
        if (nardo_make_current(f.epoch, 0, task) != NARDO_OK) return fail(7, __LINE__);
    }
    std::int16_t type = 0, subtype = 0;
    // The stored offset must lead to a type 17 record, as the blocks are read through r17 below;
    // another type is an error and not an empty epoch.
    if (ephio_header_at(f.slot, stored.headerOffset, &type, &subtype) != 0 || type != 17) return fail(7, __LINE__);
    auto record = std::make_unique<EphioRecord>();
    if (ephio_read_record(f.slot, record.get()) != 0) return fail(7, __LINE__);
    const EphRec17& r = record->r17;

    ObsEpoch& e = f.epochData;
    // Clearing the whole epoch matters: the flags below are only ORed in, and bySv must be null
    // for satellites that are not kept.
    std::memset(&e, 0, sizeof e);
    e.owner = f.id;
    e.time = timeOf(stored);
    e.x = stored.x, e.y = stored.y, e.z = stored.z;
    e.clock = stored.clockNs * 1e-9;
    // Stored in tenths: 23 becomes 2.3.
    e.pdop = stored.pdopTenths * 0.1f;
    e.flags = static_cast<std::uint16_t>(stored.flags);
    const float mask = ph_elevation_mask();
    // Which observables each satellite has usable at the epoch: the phase store's own rules.
    std::uint32_t usable[33] = {};
    if (f.set && ph_usable_masks(f.set, nullptr, &e.time, usable) != 0) return fail(7, __LINE__);
    // Bounded three ways: by the record's own count, by the size of its block array and by the
    // room left in the output entries.
    for (int i = 0; i < r.count && i < EPH_MAX_SV_BLOCKS && e.count < OBSEPOCH_ENTRIES; ++i) {
        const EphSvBlock& b = r.blocks[i];
        const int sv = b.sv;
        if (!selected(c, sv, e.time)) continue;
        EpochView view{};
        if (!f.set || ph_cursor_set_seek(f.set, static_cast<std::int16_t>(sv), &e.time, &view) != 0) continue;
        if (view.elevation < mask) continue;
        // The horizon lookup takes whole numbers, so an elevation of 14.6 is tested as 15 here,
        // while the mask test above uses the unrounded value.
        if (!ph_above_horizon(f.horizon, static_cast<std::int16_t>(std::lround(view.azimuth)),
                              static_cast<std::int16_t>(std::lround(view.elevation))))
            continue;
        // Takes the next free entry without claiming it; the count rises only at the end of the
        // loop body. Every test that rejects a satellite therefore has to stand before this line,
        // or a partly filled entry would be reused with flags still set.
        SvObs& o = e.entries[e.count];
        o.sv = static_cast<std::uint8_t>(sv);
        o.elevation = view.elevation;
        o.azimuth = view.azimuth;
        // The record holds the L2 code as a difference from the L1 code, so the full value is
        // restored by adding the two.
        const double l2Code = b.code + b.l2CodeDifference;
        const std::uint32_t use = usable[sv];
        // A phase that is present but not usable leaves its value at zero and gets no phase flag,
        // yet it can still be marked continuous, because continuity depends only on the break
        // bits.
        auto phase = [](std::uint32_t w, bool isUsable, std::uint8_t& flags, double& value, double stored) {
            if (!(w & PH_PHASE_PRESENT)) return;
            if (isUsable) {
                flags |= SVOBS_PHASE;
                if (w & PH_PHASE_FULL_CYCLE) flags |= SVOBS_FULL_CYCLE;
                value = stored;
            }
            if (!(w & (PH_PHASE_BREAK | PH_PHASE_BREAK2))) flags |= SVOBS_CONTINUOUS;
        };
        // The record has one code value per band; the usable bits decide whether it is filed as
        // C/A, as P, as both or not at all. Inside this lambda c is the output value and hides the
        // context.
        auto code = [](bool cUsable, bool pUsable, std::uint8_t& flags, double& c, double& p, double stored) {
            if (cUsable) {
                flags |= SVOBS_CA_CODE;
                c = stored;
            }
            if (pUsable) {
                flags |= SVOBS_P_CODE;
                p = stored;
            }
        };
        phase(view.l1_phase, (use & PH_USE_L1_PHASE) != 0, o.l1Flags, o.l1Phase, b.l1Phase);
        code((use & PH_USE_C1) != 0, (use & PH_USE_P1) != 0, o.l1Flags, o.l1Ca, o.l1P, b.code);
        phase(view.l2_phase, (use & PH_USE_L2_PHASE) != 0, o.l2Flags, o.l2Phase, b.l2Phase);
        code((use & PH_USE_C2) != 0, (use & PH_USE_P2) != 0, o.l2Flags, o.l2C, o.l2P, l2Code);
        // With thinning, epochs between two kept ones are never delivered, so a break in one of
        // them would go unseen in this epoch's own word. The phase store is asked about the whole
        // stretch since the last kept phase, and a gap there clears the continuous flag.
        if (c.intervalMs > 0) {
            const bool l1Kept = o.l1Flags & SVOBS_PHASE, l2Kept = o.l2Flags & SVOBS_PHASE;
            if ((l1Kept && c.lastL1[sv].week) || (l2Kept && c.lastL2[sv].week)) {
                int l1Gap = 0, l2Gap = 0;
                view.time = e.time;
                // Week 0 means no earlier phase on that band. The epoch's own time then stands in
                // as the start, and the answer for that band is ignored below.
                const GpsTime* s1 = c.lastL1[sv].week ? &c.lastL1[sv] : nullptr;
                const GpsTime* s2 = c.lastL2[sv].week ? &c.lastL2[sv] : nullptr;
                if (ph_phase_gap_check(f.set, static_cast<std::int16_t>(sv), s1 ? s1 : &e.time, s2 ? s2 : &e.time,
                                       &view, &l1Gap, &l2Gap) == 0) {
                    if (l1Gap && s1) o.l1Flags &= static_cast<std::uint8_t>(~SVOBS_CONTINUOUS);
                    if (l2Gap && s2) o.l2Flags &= static_cast<std::uint8_t>(~SVOBS_CONTINUOUS);
                }
            }
            if (l1Kept) c.lastL1[sv] = e.time;
            if (l2Kept) c.lastL2[sv] = e.time;
        }
        // Points into this epoch's own entries, so a plain memory copy of the epoch would still
        // point at the original; copyEpoch() sets the pointers anew.
        e.bySv[sv] = &o;
        ++e.count;
    }
    // All-zero coordinates mean that no position was stored with the epoch. The file's best
    // position then serves as the starting value.
    if (e.x == 0 && e.y == 0 && e.z == 0) {
        if (!f.hasPosition && !f.positionLooked) {
            // Set before the lookup, so a file without a stored position is queried only once and
            // not at each epoch.
            f.positionLooked = true;
            PositionRecord best{};
            if (mcdbcdbp_best_position(f.id, &e.time, &best, nullptr, nullptr, nullptr) == 0 &&
                (best.x != 0 || best.y != 0 || best.z != 0)) {
                f.hasPosition = true;
                f.x = best.x, f.y = best.y, f.z = best.z;
            }
        }
        if (f.hasPosition) {
            e.x = f.x, e.y = f.y, e.z = f.z;
            mcnav_solve_epoch(&e);
            // The coordinates after the solution become the starting value for this file's next
            // epoch without a position.
            f.x = e.x, f.y = e.y, f.z = e.z;
        }
    }
    mcnav_epoch_geometry(&e);
    return e.count == 0 ? 1 : 0;
}

// Gives -1 for an owner that is not among the loaded files; position() relies on this, since the
// epoch index also leads to records of other files.
int fileIndex(const Context& c, NardoAddress owner)
{
    for (std::size_t i = 0; i < c.files.size(); ++i)
        if (c.files[i].address == owner) return static_cast<int>(i);
    return -1;
}

// One step of a file's chain in direction d; the first file is thinned to the interval. Epochs that
// keep no satellite are stepped over. 0, or -1 (34 at the end of the chain).
int stepFile(Context& c, std::size_t index, int d)
{
    File& f = c.files[index];
    NardoTask* task = mcdb_task();
    // Other files and readEpoch() share the same set, so its owner and member are put back to this
    // file's last epoch before each walk.
    if (!task || nardo_set_owner(kEpochs, f.address, 0, task) != NARDO_OK ||
        nardo_set_member(kEpochs, f.epoch, 0, task) != NARDO_OK)
        return fail(36, __LINE__);
    for (;;) {
        const int status = d > 0 ? nardo_next_member(kEpochs, 0, task) : nardo_prev_member(kEpochs, 0, task);
        if (status != NARDO_OK) {
            f.found = false;
            // Reaching the end is only noted, while another status is set as an error. Both return
            // -1, so callers stop in either case.
            if (status != NARDO_END_OF_SET) return fail(34, __LINE__);
            // The end of the file's chain: every walk comes to it.
            mcdb_error_note(34, kModule, __LINE__);
            return -1;
        }
        NardoAddress at = 0;
        std::uint8_t image[MCDB_EPOCH_IMAGE];
        if (nardo_current_address(&at, 0, task) != NARDO_OK || nardo_read(image, 0, task) != NARDO_OK)
            return fail(7, __LINE__);
        // Only the first file is thinned, because synchronise() then brings the others to its
        // times. With an interval of 15000 ms an epoch at 30002 gives n=2 and is 2 ms off, which
        // is compared with the tolerance; one at 37000 also gives n=2, is 7000 ms off and is
        // skipped.
        if (index == 0 && c.intervalMs > 0) {
            McdbEpoch e;
            mcepoch_from_image(image, &e);
            // Receiver epochs lie a few milliseconds off their nominal times: a multiple of the
            // interval within the epoch tolerance is kept.
            const double n = std::round(static_cast<double>(e.milliseconds) / c.intervalMs);
            if (std::fabs(e.milliseconds - n * c.intervalMs) > gps_time_tolerance * 1000.0 + 1e-9) continue;
        }
        f.epoch = at;
        const int read = readEpoch(c, f);
        if (read < 0) return -1;
        // Reading the epoch moved the database position, and the loop may go on to the next
        // member, so the place in the chain is restored first.
        if (nardo_set_owner(kEpochs, f.address, 0, task) != NARDO_OK ||
            nardo_set_member(kEpochs, f.epoch, 0, task) != NARDO_OK)
            return fail(35, __LINE__);
        if (read == 0) return 0;
    }
}

// Brings every file to a common time in direction d. 0, or -1 with the error of the step.
int synchronise(Context& c, int d)
{
    GpsTime previous{};
    bool repeated = false;
    for (;;) {
        // The target is the time furthest along in direction d. Forward with files at 100, 105 and
        // 105.05 it becomes 105: 5 s ahead replaces 100, but 0.05 s is within the 0.1 s limit and
        // does not. Backward, the sign of d makes the earliest time win.
        GpsTime t = c.files[0].epochData.time;
        for (std::size_t i = 1; i < c.files.size(); ++i) {
            const GpsTime& u = c.files[i].epochData.time;
            const double diff = gps_time_diff(&u, &t) * d;
            if (diff > 0.1) t = u;
        }
        // A file passed a target that the new times would not move (epochs closer than 0.1 s but
        // further apart than the epoch tolerance): the first file moves on, so every round makes
        // progress and the walk ends at the end of the data.
        if (repeated && gps_time_diff(&t, &previous) == 0.0) {
            if (stepFile(c, 0, d) != 0) return -1;
            repeated = false;
            continue;
        }
        previous = t;
        bool repeat = false;
        for (std::size_t i = 0; i < c.files.size() && !repeat; ++i) {
            for (;;) {
                const GpsTime& u = c.files[i].epochData.time;
                const int cmp = gps_time_compare(&u, &t);
                // Files behind the target step until they meet it; a file already there is left
                // alone.
                if (cmp == 0) break;
                if (cmp * d > 0) {  // passed the target: the round starts again from the later time
                    mcdb_error_set(37, kModule, __LINE__);
                    repeat = true;
                    break;
                }
                if (stepFile(c, i, d) != 0) return -1;
            }
        }
        if (!repeat) return 0;
        repeated = true;
    }
}

// Both limits belong to the window.
bool inWindow(const Context& c, const GpsTime& t)
{
    return gps_time_compare(&t, &c.start) >= 0 && gps_time_compare(&t, &c.end) <= 0;
}

// The output buffers checked and chosen; 0 or -1.
int buffers(Context& c, std::uint8_t** summary, ObsEpoch** epochs, std::uint8_t** sumOut, ObsEpoch** epOut)
{
    // The epochs pointer is required, the summary is optional. A caller's buffer must carry the
    // right tag and have room for one ObsEpoch per file; a null one leads deliver() to the
    // reader's own storage.
    if (!epochs) return fail(44, __LINE__);
    const auto n = static_cast<std::int32_t>(c.files.size());
    // The reader's own buffers handed out before count as none given.
    auto own = [&](const void* p) {
        // Callers often pass back the pointer from the last call. Those buffers are plain members
        // without a tag, so they must be recognised before the tag test.
        for (int k = 0; k < 2; ++k)
            if ((!c.epochs[k].empty() && p == c.epochs[k].data()) || p == c.summary[k]) return true;
        return false;
    };
    if (*epochs && !own(*epochs)) {
        if (mc_cdbid_tag(*epochs) != MCEPOCIO_EPOCHS_TAG) return fail(45, __LINE__);
        if (mc_cdbid_size(*epochs) < n * static_cast<std::int32_t>(sizeof(ObsEpoch))) return fail(46, __LINE__);
        *epOut = *epochs;
    } else {
        *epOut = nullptr;
    }
    *sumOut = nullptr;
    if (summary && *summary && !own(*summary)) {
        if (mc_cdbid_tag(*summary) != MCEPOCIO_SUMMARY_TAG) return fail(45, __LINE__);
        if (mc_cdbid_size(*summary) < MCEPOCIO_SUMMARY) return fail(46, __LINE__);
        *sumOut = *summary;
    }
    return 0;
}

void copyEpoch(ObsEpoch& to, const ObsEpoch& from)
{
    std::memcpy(&to, &from, sizeof to);
    // The copied pointers still refer to the source epoch. They are dropped and rebuilt from the
    // entries, so the copy stays valid when the file moves on.
    std::memset(to.bySv, 0, sizeof to.bySv);
    for (int i = 0; i < to.count; ++i) to.bySv[to.entries[i].sv] = &to.entries[i];
}

void makeSummary(const Context& c, std::uint8_t out[MCEPOCIO_SUMMARY])
{
    // Layout: bytes 0-11 satellites seen by at least one file, 12-23 those seen by all files,
    // 24-35 and 36-47 the L1 and L2 flags common to all files for the latter, byte 48 the first
    // count and byte 49 the second.
    std::memset(out, 0, MCEPOCIO_SUMMARY);
    int any = 0, all = 0;
    for (int sv = 1; sv <= 32; ++sv) {
        int seen = 0;
        std::uint8_t l1And = 0xFF, l2And = 0xFF, l1Or = 0, l2Or = 0;
        for (const File& f : c.files) {
            const SvObs* o = f.epochData.bySv[sv];
            if (!o) continue;
            ++seen;
            l1And &= o->l1Flags, l2And &= o->l2Flags;
            l1Or |= o->l1Flags, l2Or |= o->l2Flags;
        }
        if (seen == 0) continue;
        // The count goes on past the twelve listed: with 14 satellites seen, byte 48 holds 14
        // while only the 12 lowest numbers are stored. The count of common satellites stops at 12.
        if (any < 12) out[any] = static_cast<std::uint8_t>(sv);
        ++any;
        if (seen == static_cast<int>(c.files.size()) && all < 12) {
            // Files that disagree on full cycles share no phase.
            if ((l1And ^ l1Or) & SVOBS_FULL_CYCLE) l1And &= static_cast<std::uint8_t>(~(SVOBS_PHASE | SVOBS_FULL_CYCLE));
            // XOR of the AND and OR masks shows the bits on which files differ. If one file has
            // full cycles and another has not, the phase and full-cycle bits go, while shared code
            // bits stay.
            if ((l2And ^ l2Or) & SVOBS_FULL_CYCLE) l2And &= static_cast<std::uint8_t>(~(SVOBS_PHASE | SVOBS_FULL_CYCLE));
            out[12 + all] = static_cast<std::uint8_t>(sv);
            out[24 + all] = l1And;
            out[36 + all] = l2And;
            ++all;
        }
    }
    out[48] = static_cast<std::uint8_t>(any);
    out[49] = static_cast<std::uint8_t>(all);
}

int deliver(Context& c, std::uint8_t** summary, ObsEpoch** epochs, std::uint8_t* sumOut, ObsEpoch* epOut,
            std::int16_t* count)
{
    const std::size_t n = c.files.size();
    // Flipping the pair keeps the previous result intact for one more call: the first delivery
    // uses pair 1, the second pair 0, and the third overwrites pair 1. If only one output falls
    // back to own storage, the pair flips all the same.
    if (!epOut || (summary && !sumOut)) {
        c.pair ^= 1;
        c.epochs[c.pair].resize(n);
    }
    ObsEpoch* target = epOut ? epOut : c.epochs[c.pair].data();
    for (std::size_t i = 0; i < n; ++i) copyEpoch(target[i], c.files[i].epochData);
    *epochs = target;
    if (summary) {
        std::uint8_t* s = sumOut ? sumOut : c.summary[c.pair];
        makeSummary(c, s);
        *summary = s;
    }
    if (count) *count = static_cast<std::int16_t>(n);
    return 0;
}

int position(int d, std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count)
{
    Context* cp = context().get();
    if (!cp) return fail(60, __LINE__);
    Context& c = *cp;
    // Cleared first, so that a failure anywhere below leaves step() refusing to run until a new
    // positioning succeeds.
    c.direction = 0;
    if (c.files.empty()) return fail(32, __LINE__);
    std::uint8_t* sumOut = nullptr;
    ObsEpoch* epOut = nullptr;
    if (buffers(c, summary, epochs, &sumOut, &epOut) != 0) return -1;
    // A new walk must not be tested for phase gaps against epochs of the previous one.
    for (int sv = 0; sv <= 32; ++sv) c.lastL1[sv] = c.lastL2[sv] = GpsTime{};
    for (File& f : c.files) f.found = false;
    NardoTask* task = mcdb_task();
    if (!task) return fail(MCDB_E_NO_DATABASE, __LINE__);
    std::uint8_t key[6];
    // A forward walk enters the time index at the window's start, a backward walk at its end.
    keyOf(d > 0 ? c.start : c.end, key);
    int status = nardo_key_find(kKeyEpoch, key, 0, task);
    if (status == NARDO_NOT_FOUND) {
        // Without an exact match, the neighbour in the walking direction is the first candidate.
        status = d > 0 ? nardo_key_next(kKeyEpoch, 0, task) : nardo_key_prev(kKeyEpoch, 0, task);
    } else if (status == NARDO_OK && d < 0) {
        // The last entry with exactly that time.
        for (;;) {
            // Several files can have an epoch at the same time. Going backward from any but the
            // last equal entry would miss those behind it, so the index is followed to the first
            // different key and then one back, or to its last entry if the equal keys reach the
            // end.
            if (nardo_key_next(kKeyEpoch, 0, task) != NARDO_OK) {
                status = nardo_key_last(kKeyEpoch, 0, task);
                break;
            }
            std::uint8_t value[6];
            if (nardo_key_read(value, task) != NARDO_OK) return fail(28, __LINE__);
            if (std::memcmp(value, key, 6) != 0) {
                status = nardo_key_prev(kKeyEpoch, 0, task);
                break;
            }
        }
    }
    if (status != NARDO_OK) return fail(26, __LINE__);
    std::size_t have = 0;
    // Walks the common time index until each file has its first epoch. Entries of files not
    // loaded, and of files already found, are passed over.
    for (long entries = 0; have < c.files.size(); ++entries) {
        if (entries > 0) {
            if ((d > 0 ? nardo_key_next(kKeyEpoch, 0, task) : nardo_key_prev(kKeyEpoch, 0, task)) != NARDO_OK)
                return fail(26, __LINE__);
        }
        if (entries % 50 == 49) pump_messages();
        NardoAddress epoch = 0, owner = 0;
        std::uint8_t image[MCDB_EPOCH_IMAGE];
        if (nardo_current_address(&epoch, 0, task) != NARDO_OK || nardo_read(image, 0, task) != NARDO_OK)
            return fail(28, __LINE__);
        McdbEpoch stored;
        mcepoch_from_image(image, &stored);
        const GpsTime t = timeOf(stored);
        // Only the first candidate is tested here: if it already lies beyond the far limit, the
        // window holds no epochs. Later ones are covered by the window test after synchronising.
        if (entries == 0 && (d > 0 ? gps_time_compare(&t, &c.end) > 0 : gps_time_compare(&t, &c.start) < 0))
            return fail(26, __LINE__);
        if (nardo_set_member(kEpochs, epoch, 0, task) != NARDO_OK ||
            nardo_get_owner(kEpochs, &owner, 0, task) != NARDO_OK)
            return fail(9, __LINE__);
        const int i = fileIndex(c, owner);
        if (i < 0 || c.files[i].found) continue;
        // The key position is noted and taken up again after the epoch is read.
        File& f = c.files[i];
        f.epoch = epoch;
        const int read = readEpoch(c, f);
        if (read < 0) return -1;
        // readEpoch() moved the index position. The record image begins with the key bytes, so it
        // can serve as the key for finding the way back.
        if (nardo_key_find(kKeyEpoch, image, 0, task) != NARDO_OK) return fail(5, __LINE__);
        for (;;) {  // back onto this very entry among equal times
            NardoAddress at = 0;
            if (nardo_current_address(&at, 0, task) != NARDO_OK) return fail(5, __LINE__);
            if (at == epoch) break;
            if (nardo_key_next(kKeyEpoch, 0, task) != NARDO_OK) return fail(5, __LINE__);
        }
        if (read == 1) {
            // An epoch without a kept satellite is stepped over in the file's own chain.
            if (stepFile(c, static_cast<std::size_t>(i), d) != 0) return fail(26, __LINE__);
        }
        f.found = true;
        ++have;
    }
    // The files' first epochs can differ in time; after this they agree, so testing the first file
    // against the window speaks for all.
    if (synchronise(c, d) != 0) return -1;
    if (!inWindow(c, c.files[0].epochData.time)) return fail(33, __LINE__);
    c.direction = static_cast<std::int16_t>(d);
    return deliver(c, summary, epochs, sumOut, epOut, count);
}

int step(int d, std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count)
{
    Context* cp = context().get();
    if (!cp) return fail(60, __LINE__);
    Context& c = *cp;
    // Also rejects a change of direction: after mcepocio_first() only next is allowed, after
    // mcepocio_last() only prev. Once a walk has ended, both are refused.
    if (c.direction != d) return fail(22, __LINE__);
    std::uint8_t* sumOut = nullptr;
    ObsEpoch* epOut = nullptr;
    // Checked before any file moves, so a rejected buffer does not cost the caller an epoch and
    // the call can be repeated.
    if (buffers(c, summary, epochs, &sumOut, &epOut) != 0) return -1;
    // The first file leads by one step and synchronise() draws the others after it.
    if (stepFile(c, 0, d) != 0 || synchronise(c, d) != 0) {
        c.direction = 0;
        return -1;
    }
    if (!inWindow(c, c.files[0].epochData.time)) {
        c.direction = 0;
        return fail(33, __LINE__);
    }
    return deliver(c, summary, epochs, sumOut, epOut, count);
}

}  // namespace mcepocio_impl

int mcepocio_load_epochs(const std::uint32_t* files, std::int16_t count, const GpsTime* start, const GpsTime* end,
                         double interval, std::int32_t /*unused*/, bool keepSelection)
{
    using namespace mcepocio_impl;
    // These argument checks come before the old context is taken out, so a call they reject leaves
    // the current load usable. A later failure leaves none.
    if (!files || count <= 0) return fail(18, __LINE__);
    const GpsTime s = start ? *start : farStart();
    const GpsTime e = end ? *end : farEnd();
    if (gps_time_compare(&s, &e) > 0) return fail(21, __LINE__);
    auto& slot = context();
    std::unique_ptr<Context> previous = std::move(slot);
    auto c = std::make_unique<Context>();
    if (previous && keepSelection) {
        std::memcpy(c->enabled, previous->enabled, sizeof c->enabled);
        std::memcpy(c->svStart, previous->svStart, sizeof c->svStart);
        std::memcpy(c->svEnd, previous->svEnd, sizeof c->svEnd);
        // The lists point into spanCopy, which changes owner below. Clearing the pointer in the
        // old context keeps its destructor from freeing lists that are now in use here.
        for (int sv = 0; sv <= 32; ++sv) c->lists[sv] = previous->lists[sv];
        c->spanCopy = previous->spanCopy;
        previous->spanCopy = nullptr;
        c->spanLists = previous->spanLists;
        c->exempt = previous->exempt;
    } else {
        selectAll(*c);
    }
    // The old files and cursors are closed before new ones are opened.
    previous.reset();
    NardoTask* task = mcdb_task();
    if (!task) return fail(MCDB_E_NO_DATABASE, __LINE__);
    // Sized once, before any handle or epoch is stored, so the Files do not move afterwards.
    c->files.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        File& f = c->files[i];
        f.id = files[i];
        // The lookup leaves the file's record current, and its address becomes the owner used for
        // the epoch chain.
        if (mc_cdbi_find(f.id, nullptr) != 0 || nardo_current_address(&f.address, 0, task) != NARDO_OK)
            return fail(22, __LINE__);
        f.set = ph_cursor_set_open(static_cast<std::int32_t>(f.id));
        f.horizon = ph_horizon_cursor_create(static_cast<std::int32_t>(f.id));
        if (!f.set || !f.horizon) return fail(65, __LINE__);
    }
    c->start = c->loadStart = s;
    c->end = c->loadEnd = e;
    // Seconds to whole milliseconds, sign ignored. The small addition keeps a product such as
    // 289.9999999999 from being cut to 289. An interval under one millisecond becomes 0, which
    // means no thinning.
    c->intervalMs = static_cast<std::int32_t>(std::trunc(std::fabs(interval) * 1000.0 + 1e-9));
    static bool registered = false;
    // Registered once for the process; release() looks up the context when called, so it serves
    // later loads too.
    if (!registered) {
        mcmemory_register_cleanup(&release);
        registered = true;
    }
    // Published only when complete; until here a failure destroys the new context and closes what
    // it had opened.
    slot = std::move(c);
    return 0;
}

int mcepocio_first(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count)
{
    return mcepocio_impl::position(1, summary, epochs, count);
}

int mcepocio_last(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count)
{
    return mcepocio_impl::position(-1, summary, epochs, count);
}

int mcepocio_next(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count)
{
    return mcepocio_impl::step(1, summary, epochs, count);
}

int mcepocio_prev(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count)
{
    return mcepocio_impl::step(-1, summary, epochs, count);
}

void mcepocio_close_files()
{
    // Closes the receiver files but keeps the load and the walk: readEpoch() opens a file again
    // when it next needs it.
    if (auto* c = mcepocio_impl::context().get())
        for (auto& f : c->files)
            if (f.slot >= 0) {
                ephio_close(f.slot);
                f.slot = -1;
            }
}

int mcepocio_set_span_lists(EngineList* list, std::int16_t exemptSv)
{
    using namespace mcepocio_impl;
    Context* c = context().get();
    if (!c) return fail(60, __LINE__);
    // An empty list lifts the restriction and brings back the window given at load.
    if (list_is_empty(list)) {
        selectAll(*c);
        c->start = c->loadStart;
        c->end = c->loadEnd;
        return 0;
    }
    // The copy is complete before the old one is destroyed, so a failure here leaves the selection
    // unchanged.
    EngineList* copy = list_create();
    if (!copy || ph_satellite_spans_copy(copy, list) != 0) {
        list_destroy_nested(copy);
        return fail(48, __LINE__);
    }
    list_destroy_nested(c->spanCopy);
    c->spanCopy = copy;
    for (int sv = 1; sv <= 32; ++sv) {
        // With span lists in force, a satellite that is neither listed nor exempt is not used.
        c->enabled[sv] = false;
        c->lists[sv] = SvSpans{};
    }
    c->exempt = exemptSv;
    if (exemptSv >= 1 && exemptSv <= 32) {
        c->enabled[exemptSv] = true;
        c->svStart[exemptSv] = farStart();
        c->svEnd[exemptSv] = farEnd();
    }
    constexpr auto kItem = static_cast<std::uint32_t>(sizeof(SatelliteSpans));
    constexpr auto kSpan = static_cast<std::uint32_t>(sizeof(SpanItem));
    bool any = false;
    GpsTime first{}, last{};
    // The walk below moves the copy's current node, so the items are taken first.
    std::vector<SatelliteSpans*> items;
    for (auto* it = static_cast<SatelliteSpans*>(list_first(copy, kItem)); it;
         it = static_cast<SatelliteSpans*>(list_next(copy, kItem)))
        items.push_back(it);
    for (SatelliteSpans* item : items) {
        if (item->sv < 1 || item->sv > 32) {
            log_printf(LOG_ERROR, "%s %d\n", res_string(632), item->sv);
            continue;
        }
        const auto* head = static_cast<const SpanItem*>(list_first(item->spans, kSpan));
        const auto* tail = static_cast<const SpanItem*>(list_last(item->spans, kSpan));
        if (!head || !tail) {
            log_printf(LOG_ERROR, "%s %d\n", res_string(637), item->sv);
            continue;
        }
        // The outer limits are the first span's start and the last span's end, which again relies
        // on sorted spans.
        const GpsTime from = head->start, to = tail->end;
        // Fetching the tail left the cursor at the end, while walks usually begin at the front.
        list_first(item->spans, kSpan);
        c->lists[item->sv].spans = item->spans;
        c->enabled[item->sv] = true;
        c->svStart[item->sv] = from;
        c->svEnd[item->sv] = to;
        if (!any || gps_time_compare(&from, &first) < 0) first = from;
        if (!any || gps_time_compare(&to, &last) > 0) last = to;
        any = true;
    }
    // The window becomes the range that covers all listed spans: 100-200 for one satellite and
    // 150-400 for another give 100-400. The exempt satellite's open limits do not widen it.
    c->start = any ? first : c->loadStart;
    c->end = any ? last : c->loadEnd;
    c->spanLists = true;
    return 0;
}

int mcepocio_window(GpsTime* start, GpsTime* end)
{
    using namespace mcepocio_impl;
    Context* c = context().get();
    if (!c) return fail(60, __LINE__);
    if (start) *start = c->start;
    if (end) *end = c->end;
    return 0;
}

int mcepocio_file_list(std::uint32_t* files, std::int16_t capacity, std::int16_t* count)
{
    using namespace mcepocio_impl;
    Context* c = context().get();
    if (!c) return fail(60, __LINE__);
    if (!files || !count) return fail(44, __LINE__);
    const auto n = static_cast<std::int16_t>(c->files.size());
    // A short array is refused before anything is written, so the caller never gets a partial
    // list. The order is that of the load, which is also the order of the delivered epochs.
    if (capacity < n) return fail(22, __LINE__);
    for (int i = 0; i < n; ++i) files[i] = c->files[i].id;
    *count = n;
    return 0;
}

std::int16_t mcepocio_file_count()
{
    using namespace mcepocio_impl;
    Context* c = context().get();
    if (!c) return static_cast<std::int16_t>(fail(60, __LINE__));
    return static_cast<std::int16_t>(c->files.size());
}

int mcepocio_reset_window(EngineList* svTable, std::int16_t exemptSv)
{
    using namespace mcepocio_impl;
    if (!mcdb_is_open()) return fail(48, __LINE__);
    // A new selection is proved by positioning on its first common epoch; if there is none the
    // call fails, although the selection stays in force. On success the reader stands on that
    // epoch and mcepocio_next() gives the one after it.
    if (mcepocio_set_span_lists(svTable, exemptSv) != 0) return -1;
    ObsEpoch* epochs = nullptr;
    if (position(1, nullptr, &epochs, nullptr) != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

int mcepocio_reset_results()
{
    ph_refresh_all();
    mcdbsol_delete(-1);
    return 0;
}

void mcepocio_release_epochs() { mcepocio_impl::release(); }

std::int32_t mcepocio_interval_ms()
{
    // 0 means either no load or no thinning.
    auto* c = mcepocio_impl::context().get();
    return c ? c->intervalMs : 0;
}

std::int16_t mcepocio_direction()
{
    // 1 after first or next, -1 after last or prev, 0 with no load or no valid position.
    auto* c = mcepocio_impl::context().get();
    return c ? c->direction : 0;
}
