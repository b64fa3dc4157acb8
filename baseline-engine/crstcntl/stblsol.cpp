// Static solution tables, solution numbers, the network table and the end-of-session clean-up.
#include "baseline-engine/crstcntl/stblsol.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace stblsol_impl {

// Keeps what a static session run produces in one shared State: numbers for result files, a table
// of baseline solutions, a table of point positions and the network plan. stblsol_init_list sizes
// the solution table from the enabled groups of the plan, after which stblsol_add appends entries
// and passes them on to the report window. statnet_seed_points hands the collected point positions
// to their stations. Of the two clean-up functions, statnet_free_plan keeps the points and
// statnet_free_all does not.
const char* const kModule = "STBLSOL";
const char* const kNetModule = "STATNET";

// Both tables are realloc blocks: entries below count are in use and capacity is what fits.
// Growing can move a block, so a pointer into it must not be kept across an add.
struct State {
    // Raised before each use, so 0 means that no number was drawn yet. Freeing the tables leaves
    // it alone.
    std::uint32_t counter = 0;
    StaticSolution* solutions = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    PointPosition* points = nullptr;
    std::int32_t pointCount = 0;
    std::int32_t pointCapacity = 0;
    // stblsol_free_network releases this table, so whoever hands it in gives up its ownership.
    DArray* network = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// The path of a result file in the data folder; false when it does not fit.
bool resultPath(std::uint32_t number, char* path, std::size_t size)
{
    if (projinfo_data_dir(path, static_cast<int>(size)) != 0) return false;
    char name[32];
    mcsolssf_result_name(number, name, sizeof name);
    const std::size_t used = std::strlen(path);
    // Folder and name are joined without adding a separator, and the 1 is for the terminating
    // zero: a folder of 250 characters and a name of 10 need 261 bytes, which just fits a buffer
    // of 261.
    if (used + std::strlen(name) + 1 > size) return false;
    std::memcpy(path + used, name, std::strlen(name) + 1);
    return true;
}

// Sets the table to exactly this capacity, larger or smaller, without touching count, so a caller
// that shrinks it must reset count as stblsol_init_list does. On failure the old block and
// capacity stay valid.
bool reserve(std::int32_t capacity)
{
    State& s = state();
    void* grown = std::realloc(s.solutions, sizeof(StaticSolution) * static_cast<std::size_t>(capacity));
    if (!grown) return false;
    s.solutions = static_cast<StaticSolution*>(grown);
    // realloc leaves the added tail undefined: going from 50 to 60 entries zeroes 50 to 59 and
    // keeps the rest.
    if (capacity > s.capacity)
        std::memset(s.solutions + s.capacity, 0, sizeof(StaticSolution) * static_cast<std::size_t>(capacity - s.capacity));
    s.capacity = capacity;
    return true;
}

}  // namespace stblsol_impl

// ---- network table

void stblsol_set_network(DArray* table) { stblsol_impl::state().network = table; }

DArray* stblsol_get_network() { return stblsol_impl::state().network; }

std::int32_t stblsol_group_count()
{
    DArray* t = stblsol_impl::state().network;
    return t ? darray_count(t) : 0;
}

std::int32_t stblsol_planned_count()
{
    DArray* t = stblsol_impl::state().network;
    if (!t) return 0;
    std::int32_t n = 0;
    // Reads the entries directly, not through darray_seek, so a walk in progress with
    // stblsol_group(-2) keeps its place.
    for (std::int32_t i = 0; i < t->count; ++i) {
        const auto* g = static_cast<const StaticGroup*>(t->entries[i]->data);
        if (g->enabled && g->baselines) n += darray_count(g->baselines);
    }
    return n;
}

StaticGroup* stblsol_group(std::int32_t index)
{
    DArray* t = stblsol_impl::state().network;
    if (!t || t->count == 0) return nullptr;
    // The position is kept with the array and not by the caller, so two interleaved walks would
    // disturb each other.
    if (index == -2) return static_cast<StaticGroup*>(darray_seek(t, DA_NEXT));
    if (index < 0 || index >= t->count) return nullptr;
    return static_cast<StaticGroup*>(darray_seek(t, index));
}

void stblsol_free_network()
{
    using namespace stblsol_impl;
    // A reference to the pointer in State, so the assignment at the end clears the shared one and
    // a second call returns at once.
    DArray*& t = stblsol_impl::state().network;
    if (!t) return;
    for (std::int32_t i = 0; i < t->count; ++i) {
        auto* g = static_cast<StaticGroup*>(t->entries[i]->data);
        if (g->baselines) darray_free(g->baselines);
        g->baselines = nullptr;
    }
    darray_free(t);
    t = nullptr;
}

// ---- solution numbers

std::uint32_t stblsol_next_solution_id()
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    // A number whose result file is there belongs to another run (of this engine or another):
    // it is passed over, at most a million times.
    for (int tries = 0; tries < 1000000; ++tries) {
        // The counter also moves on for a number passed over: with base 5000 and counter 0, an
        // existing file for 5001 leads to 5002, and the next call starts at 5003.
        const std::uint32_t number = static_cast<std::uint32_t>(stblsol_number_base()) + ++s.counter;
        char path[4096];
        if (!resultPath(number, path, sizeof path)) return number;
        std::error_code ec;
        // With an error code given, exists does not throw for a failed look-up but returns false,
        // and the number is taken.
        if (!std::filesystem::exists(path, ec)) return number;
    }
    return static_cast<std::uint32_t>(stblsol_number_base()) + ++s.counter;
}

// ---- solution table

int stblsol_init_list(int grow, std::int32_t size)
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    if (grow) {
        std::int32_t capacity = size;
        if (capacity <= 0) {
            capacity = stblsol_planned_count();
            // The pair count comes through an optional hook and adds nothing when none is set; 12
            // planned baselines and 5 pairs give a capacity of 17.
            if (const auto& pairs = ferrix_seams().kinvect_count_static_pairs; pairs) capacity += pairs();
        }
        if (capacity <= 0) {
            // With nothing planned the table is removed, not just emptied, which makes stblsol_add
            // refuse entries.
            stblsol_free_list();
            report_clear();
            return 0;
        }
        if (!reserve(capacity)) return trace_error(kModule, __LINE__), -1;
    }
    // Clears the whole capacity, because realloc carries old entries over and a call with grow at
    // 0 reuses the table at its present size.
    if (s.solutions) std::memset(s.solutions, 0, sizeof(StaticSolution) * static_cast<std::size_t>(s.capacity));
    s.count = 0;
    report_clear();
    return 0;
}

int stblsol_add(std::int16_t from, std::int16_t to, std::int32_t storedId, std::uint32_t number,
                std::int32_t firstInGroup)
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    // The plan sized the table: without one no solution was planned.
    if (!s.solutions) return trace_error(kModule, __LINE__), -1;
    // A full table grows (by a tenth, at least 10) rather than lose the solution.
    if (s.count >= s.capacity) {
        // A capacity of 50 grows by 10 to 60, one of 250 by 25 to 275.
        const std::int32_t more = s.capacity / 10 > 10 ? s.capacity / 10 : 10;
        if (!reserve(s.capacity + more)) return trace_error(kModule, __LINE__), -1;
    }
    // Stored before the host and the report window hear of it, so the entry stays even when the
    // last call returns a failure.
    s.solutions[s.count++] = StaticSolution{from, to, storedId, number, firstInGroup, 1};
    report_solution(storedId, REPORT_STORED_SOLUTION);
    return blrprt_add_solution_rows(storedId, 0, 0, 0);
}

StaticSolution* stblsol_get_list(std::int32_t* count)
{
    using namespace stblsol_impl;
    if (count) *count = stblsol_impl::state().count;
    return stblsol_impl::state().solutions;
}

std::int32_t stblsol_capacity() { return stblsol_impl::state().capacity; }

void stblsol_free_list()
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    std::free(s.solutions);
    s.solutions = nullptr;
    s.count = 0;
    s.capacity = 0;
}

// ---- point table

int stblsol_point_add(const PointPosition* entry)
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    if (!entry) return trace_error(kModule, __LINE__), -1;
    // With this control on, the first entry of the same station is overwritten whole, number and
    // duration included. With it off, a station already present gets a further entry.
    if (current_controls()->StaticNetwork != 0)
        for (std::int32_t i = 0; i < s.pointCount; ++i)
            if (std::strncmp(s.points[i].station, entry->station, sizeof entry->station) == 0) {
                s.points[i] = *entry;
                report_refresh_points();
                return 0;
            }
    if (s.pointCount >= s.pointCapacity) {
        const std::int32_t capacity = s.pointCapacity + POINT_TABLE_STEP;
        void* grown = std::realloc(s.points, sizeof(PointPosition) * static_cast<std::size_t>(capacity));
        if (!grown) return trace_error(kModule, __LINE__), -1;
        s.points = static_cast<PointPosition*>(grown);
        s.pointCapacity = capacity;
    }
    s.points[s.pointCount++] = *entry;
    return report_add_point(entry);
}

int stblsol_point_remove(std::int32_t fileId, const char* station)
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    if (!station) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t i = 0; i < s.pointCount; ++i) {
        if (s.points[i].fileId != fileId || std::strncmp(s.points[i].station, station, sizeof s.points[i].station) != 0)
            continue;
        // Saved now because the move below overwrites this slot.
        const std::uint32_t number = s.points[i].number;
        // With 5 entries and i at 1, entries 2 to 4 move down to 1 to 3; for the last entry the
        // length is 0.
        std::memmove(s.points + i, s.points + i + 1, sizeof(PointPosition) * static_cast<std::size_t>(s.pointCount - i - 1));
        --s.pointCount;
        char path[261];
        if (number != 0 && resultPath(number, path, sizeof path)) std::remove(path);  // 0: no result file
        break;
    }
    report_refresh_points();
    return 0;
}

std::int32_t stblsol_point_count() { return stblsol_impl::state().pointCount; }

std::int32_t stblsol_point_capacity() { return stblsol_impl::state().pointCapacity; }

std::int32_t stblsol_point_list(PointPosition** table)
{
    using namespace stblsol_impl;
    if (!table) return trace_error(kModule, __LINE__), -1;
    *table = stblsol_impl::state().points;
    return stblsol_impl::state().pointCount;
}

// Copies the entry out, so the result outlives later changes to the table. A bad index returns -1
// without a trace, unlike a null out.
int stblsol_point_get(std::int32_t index, PointPosition* out)
{
    using namespace stblsol_impl;
    const State& s = stblsol_impl::state();
    if (!out) return trace_error(kModule, __LINE__), -1;
    if (!s.points || index < 0 || index >= s.pointCount) return -1;
    *out = s.points[index];
    return 0;
}

void stblsol_point_free()
{
    using namespace stblsol_impl;
    State& s = stblsol_impl::state();
    std::free(s.points);
    s.points = nullptr;
    s.pointCount = 0;
    s.pointCapacity = 0;
}

void stblsol_point_reset() { stblsol_point_free(); }

// An empty table counts as success. After a failure, the points before the failing one stay
// seeded.
int statnet_seed_points()
{
    using namespace stblsol_impl;
    const State& s = stblsol_impl::state();
    for (std::int32_t i = 0; i < s.pointCount; ++i)
        if (mcdbutil_set_station_solved(s.points[i].station, &s.points[i].position, true) != 0)
            return trace_error(kNetModule, __LINE__), -1;
    return 0;
}

// Afterwards stblsol_add fails until stblsol_init_list has made a new table.
void statnet_free_plan()
{
    stblsol_free_list();
    statgrph_free();
    statadj_free();
    stocclst_free();
    stblsol_free_network();
}

void statnet_free_all()
{
    stblsol_free_list();
    stblsol_point_free();
    statgrph_free();
    statadj_free();
    stocclst_free();
    stblsol_free_network();
}

void stblsol_reset_state()
{
    statnet_free_all();
    stblsol_impl::state().counter = 0;
    // With base and counter both at 0, the next number tried is 1.
    stblsol_set_number_base(0);
}
