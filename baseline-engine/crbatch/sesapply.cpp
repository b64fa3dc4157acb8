// Applying a session block, the batch observation file list and the result list.
#include "baseline-engine/crbatch/sesapply.h"

#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crbatch/bcheval.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sesapply_impl {

// Carries a session block into the database: station renames and positions, segment changes and
// initial vectors are applied in that order by session_apply, and observation edits by a call of
// their own. Beside this it keeps the batch observation file list, whose functions are also
// installed in the Ferrix seams, and after processing it gathers static and kinematic solutions
// into the block's result list. One process-wide State holds the file list, the ignore-errors flag
// and the cursors of the first/next queries. Entries that fail while applying go through
// entryError, which either logs them or stops the run with a command error.
const char* const kModule = "session";
const char* const kListModule = "BCHCDB";

inline constexpr std::uint16_t TEXT_STATION = 59212;
inline constexpr std::uint16_t TEXT_SEGMENT_STATION = 59213;
inline constexpr std::uint16_t TEXT_SEGMENT = 59214;
inline constexpr std::uint16_t TEXT_VECTOR = 59215;

// The cursors hold the index delivered last, so -1 makes the first "next" call start at entry 0.
// They are not tied to a block: queries on two blocks share them.
struct State {
    EngineList* files = nullptr;
    std::int32_t running = 0;
    int ignoreErrors = 0;
    std::int32_t kinematicCursor = -1;
    std::int32_t resultCursor = -1;
};

// A function-local static is built on first use, so the list works even when called while other
// static objects are being constructed.
State& state()
{
    static State s;
    return s;
}

// A failed entry: logged and passed over with the ignore-errors flag, else the command error.
int entryError(const char* text)
{
    // Returning 0 makes the caller go on with its next entry, which is why callers return only
    // when this gives non-zero.
    if (state().ignoreErrors) {
        log_printf(LOG_WARNING, "%s\n", text);
        return 0;
    }
    cmd_error_set(text);
    return -1;
}


std::string fileOnly(const char* path) { return path ? path_file_name(path) : ""; }

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// The longer name ends with the shorter at a folder separator, or they are the same; letters
// without case.
bool namesMatch(const char* a, const char* b)
{
    if (!a || !b) return false;
    const char* longer = std::strlen(a) >= std::strlen(b) ? a : b;
    const char* shorter = longer == a ? b : a;
    const std::size_t ll = std::strlen(longer), ls = std::strlen(shorter);
    if (ls == 0) return false;
    // Compares backwards from the ends without case. A slash and a backslash count as different
    // characters here.
    for (std::size_t k = 1; k <= ls; ++k)
        if (std::tolower(static_cast<unsigned char>(longer[ll - k])) != std::tolower(static_cast<unsigned char>(shorter[ls - k])))
            return false;
    // "C:\data\base.dat" matches "base.dat" because a separator stands before the common part;
    // "xbase.dat" does not. The index is valid because equal lengths are settled first.
    return ll == ls || isSeparator(longer[ll - ls - 1]) || isSeparator(shorter[0]);
}

// Leaves out all zeros when there is no segment or no name. Copying 16 bytes after clearing 17
// keeps the last byte as the terminator.
void fillName(char out[17], std::int32_t segment)
{
    std::memset(out, 0, 17);
    if (segment <= 0) return;
    char name[17] = {};
    if (mcdbutil_segment_name(static_cast<std::uint32_t>(segment), name)) std::memcpy(out, name, 16);
}

}  // namespace sesapply_impl

// ---- the batch observation file list

int bchcdb_add(const char* fileName, std::int32_t id)
{
    using namespace sesapply_impl;
    State& s = sesapply_impl::state();
    // A name that would be cut names another file: refused.
    if (!fileName || std::strlen(fileName) > 255) return trace_error(kListModule, __LINE__), -1;
    if (!s.files && !(s.files = list_create())) return trace_error(kListModule, __LINE__), -1;
    BatchObsFile f{};
    // An id of 0 asks for the next running number; a given id is used as it is and does not
    // advance the count. Adding 0, 7, 0 to a fresh state gives the ids 1, 7, 2.
    f.id = id != 0 ? id : s.running + 1;
    path_base_name(fileName, ".*", f.baseName);
    std::snprintf(f.fullName, sizeof f.fullName, "%s", fileName);
    // The widest span of time, so the entry starts out without a limit at either end.
    f.start = GPS_TIME_ZERO;
    f.end = GPS_TIME_LATEST;
    if (!list_append_copy(s.files, &f, sizeof f)) return trace_error(kListModule, __LINE__), -1;
    // Counted after the append has succeeded, so a failed add does not use up a number.
    if (id == 0) ++s.running;
    return 0;
}

EngineList* bchcdb_list() { return sesapply_impl::state().files; }

std::int32_t bchcdb_count() { return sesapply_impl::state().files ? list_length(sesapply_impl::state().files) : 0; }

// The running number is kept, so files added after a clear go on counting; bchcdb_reset_state
// starts again from 1.
void bchcdb_clear()
{
    list_destroy(sesapply_impl::state().files);
    sesapply_impl::state().files = nullptr;
}

void bchcdb_set_ignore_errors(int value) { sesapply_impl::state().ignoreErrors = value; }

int bchcdb_ignore_errors() { return sesapply_impl::state().ignoreErrors; }

void bchcdb_reset_state()
{
    // The list must be destroyed first, because the assignment overwrites the pointer to it.
    bchcdb_clear();
    sesapply_impl::state() = sesapply_impl::State{};
}

namespace sesapply_impl {

// Its constructor runs when the program's static objects are set up and fills the seams, through
// which other code reaches the file list without calling these functions directly.
const struct Installer {
    Installer()
    {
        FerrixSeams& seams = ferrix_seams();
        seams.bchcdb_add = [](const char* name, std::uint32_t id) {
            return static_cast<std::int16_t>(bchcdb_add(name, static_cast<std::int32_t>(id)));
        };
        seams.bchcdb_names = [](std::vector<std::string>* names) -> std::int16_t {
            EngineList* list = bchcdb_list();
            // Without a list this returns -1 and leaves the caller's names as they were.
            if (!list || !names) return -1;
            names->clear();
            for (ListNode* n = list->head; n; n = n->next) names->emplace_back(static_cast<BatchObsFile*>(n->data)->fullName);
            return 0;
        };
        seams.bchcdb_set_ignore_errors = [](int value) { bchcdb_set_ignore_errors(value); };
    }
} kInstaller;

}  // namespace sesapply_impl

// ---- applying a block

int session_load_batch_files(const FerrixSession* block)
{
    using namespace sesapply_impl;
    if (!block) return trace_error(kModule, __LINE__), -1;
    // The block's files replace the list instead of joining it. If an entry fails, those added
    // before it stay, and the ignore-errors flag plays no part.
    bchcdb_clear();
    for (std::int32_t i = 0; block->files && i < block->files->count; ++i) {
        const auto* f = static_cast<const FerrixSessionFile*>(session_entry(block->files, i));
        if (!f || bchcdb_add(f->fileName, f->id) != 0) return trace_error(kModule, __LINE__), -1;
    }
    return 0;
}

int session_apply_stations(const FerrixSession* block)
{
    using namespace sesapply_impl;
    if (!block) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t i = 0; block->stations && i < block->stations->count; ++i) {
        const auto* st = static_cast<const FerrixSessionStation*>(session_entry(block->stations, i));
        // Holds the name the station has after a rename, so the position below goes to the right
        // station and the error text shows that name.
        char working[SESSION_STATION_MAX + 1] = {};
        bool failed = false;
        if (!st->newName[0]) {
            std::memcpy(working, st->name, sizeof working);
        } else {
            std::memcpy(working, st->newName, sizeof working);
            failed = mcdbutil_rename_station(st->name, st->newName) != 0;
        }
        if (!failed && st->positionGiven) {
            // A position without any station name is meant for the first station of the database.
            if (!working[0]) mcdbutil_first_station_name(working);
            failed = mcdbutil_set_station_position(working, &st->position, true) != 0;
        }
        if (failed) {
            char text[256];
            std::snprintf(text, sizeof text, res_string(TEXT_STATION), working);
            if (entryError(text) != 0) return -1;
        }
    }
    return 0;
}

GpsTime session_next_epoch(GpsTime time, float interval)
{
    // An unknown interval leaves the time alone; it also keeps a zero divisor out of fmod.
    if (interval <= 0) return time;
    const double i = interval;
    double r = std::fmod(time.seconds, i);
    if (r < 0) r += i;
    // A time within a millisecond of a multiple counts as lying on it and moves one full interval:
    // with 15 s, 30 becomes 45. Any other time goes up to the next multiple, so 37 also becomes
    // 45, from trunc(37 / 15) + 1 = 3.
    if (r < 0.001 || i - r < 0.001) gps_time_add(&time, i);
    else time.seconds = (std::trunc(time.seconds / i) + 1) * i;
    // The step can reach 604800 s, the length of a GPS week: 604790 with 15 s gives 40320 * 15 =
    // 604800.
    gps_time_normalize(&time);
    return time;
}

int session_apply_segments(const FerrixSession* block)
{
    using namespace sesapply_impl;
    if (!block) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t k = 0; block->segments && k < block->segments->count; ++k) {
        const auto* e = static_cast<const FerrixSessionSegment*>(session_entry(block->segments, k));
        const std::string file = fileOnly(e->fileName);
        char text[320];
        // Built before any work, since several of the failures below report this same text.
        std::snprintf(text, sizeof text, res_string(TEXT_SEGMENT), e->time.week, e->time.seconds, file.c_str());
        std::string name = e->fileName ? e->fileName : "";
        const std::uint32_t fileId = e->fileName ? mcdbutil_file_id_by_name(name.c_str()) : 0;
        ObsFileInfo info{};
        // File id 0 stands for a missing or unknown name. The file's record is needed for its
        // first interval, which fixes the epoch looked up next.
        if (!fileId || mcqcdb_read_selected(&fileId, 1, &info) != 0) {
            if (entryError(text) != 0) return -1;
            continue;
        }
        // The segment is sought one epoch after the entry's time, not at that time itself.
        const GpsTime epoch = session_next_epoch(e->time, info.firstInterval);
        const std::uint32_t segment = mcdbutil_segment_at_time(fileId, epoch);
        if (!segment) {
            if (entryError(text) != 0) return -1;
            continue;
        }
        if (e->newStation[0]) {
            // The occupation moves to the station of the new name, made when it is new.
            bool moved = false;
            if (McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE)) {
                // A station is created only if none of that name is found. The record set is
                // closed before the segment is moved.
                const bool there = mcdbstn_find_by_name(stations, e->newStation) || mcdbstn_new(stations, e->newStation);
                mcdbstn_close(stations);
                moved = there && mcdbutil_move_segment(segment, e->newStation) == 0;
            }
            if (!moved) {
                char renamed[320];
                std::snprintf(renamed, sizeof renamed, res_string(TEXT_SEGMENT_STATION), e->time.week, e->time.seconds,
                              file.c_str(), e->newStation);
                if (entryError(renamed) != 0) return -1;
                // The rest of the entry is skipped, so a segment that could not be moved gets
                // neither the point nor the antenna given for it.
                continue;
            }
        }
        if (e->hostOccupation > 0 && mcdbutil_set_segment_point(segment, e->hostOccupation) != 0) {
            if (entryError(text) != 0) return -1;
            continue;
        }
        if (e->antennaGiven) {
            AntennaBlock stored{};
            bool failed = mcdbutil_segment_antenna(segment, &stored) != 0;
            if (!failed) {
                // Starting from the stored block keeps the fields an entry does not carry. A
                // height method of 255 likewise keeps the stored one, while a setup code of 255
                // becomes 0.
                AntennaBlock block = stored;
                block.type = static_cast<std::uint16_t>(e->antenna.antenna_type);
                block.heightKind = e->antenna.height_method == 255 ? stored.heightKind : e->antenna.height_method;
                block.method = e->antenna.setup_code == 255 ? 0 : e->antenna.setup_code;
                block.measuredHeight = e->antenna.height;
                failed = mcdbutil_set_segment_antenna(segment, &block) != 0;
            }
            // This is the entry's last step, so an ignored failure simply runs on to the next
            // segment.
            if (failed && entryError(text) != 0) return -1;
        }
    }
    return 0;
}

int session_apply_init_vectors(const FerrixSession* block)
{
    using namespace sesapply_impl;
    if (!block) return trace_error(kModule, __LINE__), -1;
    const FerrixSeams& seams = ferrix_seams();
    for (std::int32_t k = 0; block->initVectors && k < block->initVectors->count; ++k) {
        const auto* v = static_cast<const FerrixInitVector*>(session_entry(block->initVectors, k));
        const double vector[3] = {v->dx, v->dy, v->dz};
        // Stays -1 when the needed seam is not installed, so a vector that nobody can take is
        // reported as failed.
        int rc = -1;
        std::string from = v->from ? v->from : "", to = v->to ? v->to : "";
        if (v->kind == INIT_VECTOR_FILES) {
            if (seams.usrfbl_add_files) rc = seams.usrfbl_add_files(from.c_str(), to.c_str(), &v->time, vector);
            // The seam has already received the full names; from here on they serve the error
            // text, which shows file names without folders.
            from = fileOnly(from.c_str());
            to = fileOnly(to.c_str());
        } else if (seams.usrfbl_add_stations) {
            rc = seams.usrfbl_add_stations(from.c_str(), to.c_str(), vector);
        }
        if (rc != 0) {
            char text[600];
            std::snprintf(text, sizeof text, res_string(TEXT_VECTOR), from.c_str(), to.c_str());
            if (entryError(text) != 0) return -1;
        }
    }
    return 0;
}

int session_apply(const FerrixSession* block)
{
    using namespace sesapply_impl;
    if (!block) return trace_error(kModule, __LINE__), -1;
    // Stations go first, so a segment's new station name is looked up among names already changed.
    // The first failing part stops the run, and nothing here undoes what was applied before it.
    if (block->stations && session_apply_stations(block) != 0) return -1;
    if (block->segments && session_apply_segments(block) != 0) return -1;
    if (block->initVectors && session_apply_init_vectors(block) != 0) return -1;
    return 0;
}

int session_apply_obs_edits(DArray* edits)
{
    using namespace sesapply_impl;
    if (!edits) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t k = 0; k < edits->count; ++k) {
        const auto* e = static_cast<const ObsEdit*>(session_entry(edits, k));
        for (int frequency = 1; frequency <= 2; ++frequency) {
            // A zero flag skips that frequency. Each flagged one is applied for kinds 1 and 4, so
            // an edit with both flags set makes four calls.
            if ((frequency == 1 ? e->l1 : e->l2) == 0) continue;
            for (std::uint8_t kind : {std::uint8_t{1}, std::uint8_t{4}}) {
                const ObsCode code{kind, static_cast<std::uint8_t>(frequency)};
                if (obsedit_apply(e->firstFile, e->secondFile, &code, e->sv, &e->start, &e->end, 0) != 0)
                    return trace_error(kModule, __LINE__), -1;
            }
        }
    }
    return 0;
}

// ---- queries of the current session

namespace sesapply_impl {

// Delivers the file ids of one kinematic base and its rovers in a new array that the caller must
// release with free. The result is the number of ids, 0 when there is nothing to deliver, or -1; a
// base with three rovers gives 4, with the base's id first. *ids is null unless the result is
// positive.
std::int32_t kinematicIds(std::int32_t index, std::uint32_t** ids)
{
    if (!ids) return trace_error(kModule, __LINE__), -1;
    *ids = nullptr;
    FerrixSession* s = session_current();
    if (!s || !s->kinematicBases || index < 0 || index >= s->kinematicBases->count) return 0;
    // Moved only for an index in range, so calls past the end go on returning 0. It moves before
    // the rovers are counted, so the next call goes past a base without any.
    state().kinematicCursor = index;
    const auto* base = static_cast<const FerrixKinematicBase*>(session_entry(s->kinematicBases, index));
    const std::int32_t rovers = base->rovers ? base->rovers->count : 0;
    if (rovers == 0) return 0;
    auto fileIdOf = [&](std::int32_t number) -> std::uint32_t {
        const auto* f = static_cast<const FerrixSessionFile*>(session_entry(s->files, number));
        if (!f || !f->fileName) return 0;
        std::string name(f->fileName);
        return mcdbutil_file_id_by_name(name.c_str());
    };
    auto* out = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(rovers) + 1, sizeof(std::uint32_t)));
    if (!out) return trace_error(kModule, __LINE__), -1;
    out[0] = fileIdOf(base->baseFile);
    bool failed = out[0] == 0;
    for (std::int32_t r = 0; !failed && r < rovers; ++r) {
        out[r + 1] = fileIdOf(*static_cast<const std::int32_t*>(session_entry(base->rovers, r)));
        failed = out[r + 1] == 0;
    }
    // One unknown file spoils the whole group: the array is released and no partial list is
    // returned.
    if (failed) {
        std::free(out);
        return trace_error(kModule, __LINE__), -1;
    }
    *ids = out;
    return rovers + 1;
}

}  // namespace sesapply_impl

std::int32_t session_first_kinematic_ids(std::uint32_t** ids) { return sesapply_impl::kinematicIds(0, ids); }

std::int32_t session_next_kinematic_ids(std::uint32_t** ids)
{
    return sesapply_impl::kinematicIds(sesapply_impl::state().kinematicCursor + 1, ids);
}

int session_file_dc_names(const FerrixSession* block, const char* fileName, char* dcName, char* extraName)
{
    using namespace sesapply_impl;
    if (!block || !fileName) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t i = 0; block->files && i < block->files->count; ++i) {
        const auto* f = static_cast<const FerrixSessionFile*>(session_entry(block->files, i));
        // The first matching entry wins, even if a later one matches too.
        if (!f || !namesMatch(f->fileName, fileName)) continue;
        // Each output may be null when it is not wanted; otherwise it must have room for 256
        // bytes. A name missing from the entry gives an empty string.
        if (dcName) std::snprintf(dcName, 256, "%s", f->dcFileName ? f->dcFileName : "");
        if (extraName) std::snprintf(extraName, 256, "%s", f->extraName ? f->extraName : "");
        return 0;
    }
    return -1;
}

// ---- the result list

namespace sesapply_impl {

// The name status of a kinematic pair's second occupation.
std::uint8_t pairStatus(std::int32_t second, const char* secondName)
{
    if (!secondName[0]) return 0;
    const std::uint32_t id = static_cast<std::uint32_t>(second);
    const std::int32_t field5 = mcdbutil_segment_field5(id);
    if (mcdbutil_segment_kind(id) == 0 || (mcdbutil_segment_kind(id) == 1 && field5 == 0)) return 1;
    // A missing neighbour counts as value 0. With 7 here, 7 before and 9 after, the result is 4;
    // with 9 before and 7 after it is 3, with 7 on both sides 2, and with neither 5.
    const std::uint32_t before = mcdbutil_previous_segment(id), after = mcdbutil_next_segment(id);
    const std::int32_t b = before ? mcdbutil_segment_field5(before) : 0;
    const std::int32_t a = after ? mcdbutil_segment_field5(after) : 0;
    if (field5 == b && field5 == a) return 2;
    if (field5 == b) return 4;
    if (field5 == a) return 3;
    return 5;
}

// Completes an entry whose part kind and kind the caller has set; r is taken by value, so the
// caller's copy stays as it was. Appending comes last, so a failure on the way leaves no
// half-filled entry in the list.
int appendResult(FerrixSession* block, SessionResult r, std::int32_t vectorId, std::int32_t solutionId,
                 std::uint32_t number, std::int32_t first, std::int32_t second, bool kinematicPair)
{
    r.solutionIndex = static_cast<std::uint32_t>(mcsolssf_solution_index(vectorId, solutionId, r.partKind));
    if (r.solutionIndex == 0) return trace_error(kModule, __LINE__), -1;
    if (mcsolssf_file_name(number, r.resultFile, sizeof r.resultFile) != 0) return trace_error(kModule, __LINE__), -1;
    // Loaded for the acceptance test below and freed right after it; nothing between the two may
    // return early, or the solution would leak.
    LoadedSolution* loaded = mcdbsolo_load(solutionId);
    if (!loaded) return trace_error(kModule, __LINE__), -1;
    fillName(r.firstName, first);
    fillName(r.secondName, second);
    r.secondOccupation = second > 0 ? mcdbutil_segment_point(static_cast<std::uint32_t>(second)) : 0;
    // A static result uses just 0 or 1, for a second name that is missing or present; the finer
    // codes apply to kinematic pairs.
    r.nameStatus = kinematicPair ? pairStatus(second, r.secondName) : (r.secondName[0] ? 1 : 0);
    r.accepted = bcheval_accept(loaded);
    mcdbsolo_free(loaded);
    if (!block->results && !(block->results = darray_new(0))) return trace_error(kModule, __LINE__), -1;
    if (!darray_append(block->results, &r, sizeof r, 1)) return trace_error(kModule, __LINE__), -1;
    return 0;
}

}  // namespace sesapply_impl

int session_build_results(FerrixSession* block)
{
    using namespace sesapply_impl;
    if (!block) return trace_error(kModule, __LINE__), -1;
    // Made even when no solution follows, so that a successful build leaves an empty list and not
    // a null one.
    if (!block->results && !(block->results = darray_new(0))) return trace_error(kModule, __LINE__), -1;
    std::int32_t count = 0;
    const StaticSolution* table = stblsol_get_list(&count);
    for (std::int32_t i = 0; table && i < count; ++i) {
        SessionResult r{};
        r.partKind = 1;
        r.kind = 0;
        // The static table gives the stored solution's id, while appendResult also needs its
        // vector, which is looked up from that id.
        const std::int32_t vector = static_cast<std::int32_t>(mcdbutil_solution_vector(static_cast<std::uint32_t>(table[i].storedId)));
        if (appendResult(block, r, vector, table[i].storedId, table[i].number, statqry_segment_of(table[i].from),
                         statqry_segment_of(table[i].to), false) != 0)
            return -1;
    }
    const auto& items = ferrix_seams().kinvect_result_items;
    // Without a kinematic source the static results alone make a complete list.
    if (!items) return 0;
    for (const KinResultItem& k : items()) {
        SessionResult r{};
        r.partKind = k.pair ? k.partKind : 1;
        r.kind = 1;
        LoadedSolution* loaded = mcdbsolo_load(k.solutionId);
        if (!loaded) return trace_error(kModule, __LINE__), -1;
        // Copied out before the solution is freed. This start time decides which segment of each
        // of the two files the result belongs to.
        const GpsTime start = loaded->summary.start;
        mcdbsolo_free(loaded);
        const auto a = static_cast<std::int32_t>(mcdbutil_segment_at_time(k.files[0], start));
        const auto b = static_cast<std::int32_t>(mcdbutil_segment_at_time(k.files[1], start));
        if (appendResult(block, r, k.vectorId, k.solutionId, k.number, a, b, k.pair != 0) != 0) return -1;
    }
    return 0;
}

std::int32_t session_result_count(const FerrixSession* block)
{
    return block && block->results ? block->results->count : 0;
}

namespace sesapply_impl {

// Copies the entry into out, so changes made there do not reach the list. The cursor moves only on
// success, and a "next" call after the last entry therefore keeps returning null.
SessionResult* resultAt(FerrixSession* block, std::int32_t index, SessionResult* out)
{
    if (!block || !out || !block->results || index < 0 || index >= block->results->count) return nullptr;
    state().resultCursor = index;
    *out = *static_cast<const SessionResult*>(session_entry(block->results, index));
    return out;
}

}  // namespace sesapply_impl

SessionResult* session_first_result(FerrixSession* block, SessionResult* out)
{
    return sesapply_impl::resultAt(block, 0, out);
}

SessionResult* session_next_result(FerrixSession* block, SessionResult* out)
{
    return sesapply_impl::resultAt(block, sesapply_impl::state().resultCursor + 1, out);
}

int session_set_result_accepted(FerrixSession* block, std::int32_t n, std::int32_t value)
{
    using namespace sesapply_impl;
    if (!block || !block->results || n < 0 || n >= block->results->count) return trace_error(kModule, __LINE__), -1;
    // Changes the entry in the list itself; a SessionResult copied out earlier keeps its old
    // value.
    static_cast<SessionResult*>(session_entry(block->results, n))->accepted = value;
    return 0;
}
