// Run planning queries of the observables database.
#include "baseline-engine/mcdb/mcdbplan.h"

#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace mcdbplan_impl {

// Answers questions about the observation files, the planned work and the stored solutions without
// changing them. The file queries copy the file table into a vector through readAll and scan it in
// memory. The epoch estimate walks the static groups and the kinematic items, and the disk check
// builds on it. The solution queries go from a solution id to its vector and from there to the
// solution the run reported. No results are kept between calls, and the kinematic hooks are tested
// before use because they may be unset.
const char* const kModule = "mcdbutil";

// An empty table is a success with an empty vector, so the callers' loops simply do not run; false
// means the read itself failed.
bool readAll(std::vector<ObsFileInfo>* out)
{
    const std::int16_t count = mcqcdb_count();
    out->clear();
    if (count <= 0) return true;
    out->resize(static_cast<std::size_t>(count));
    std::int16_t n = 0;
    bool more = false;
    if (mcqcdb_read_all(out->data(), count, &n, &more) != 0) return false;
    // Trims the vector to the records delivered, so that callers do not scan the zeroed entries
    // left behind them.
    out->resize(static_cast<std::size_t>(n));
    return true;
}

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// The path ends with the name at a separator or is the name, letters without case.
bool endsWithName(const char* path, const char* name)
{
    const std::size_t lp = std::strlen(path), ln = std::strlen(name);
    // A longer name would make lp - k wrap below zero, and an empty one would pass the loop
    // without a single comparison.
    if (ln == 0 || ln > lp) return false;
    // Compares backwards from both ends; the casts matter because tolower is undefined for
    // negative char values.
    for (std::size_t k = 1; k <= ln; ++k)
        if (std::tolower(static_cast<unsigned char>(path[lp - k])) != std::tolower(static_cast<unsigned char>(name[ln - k])))
            return false;
    // With "/job/ax.dat" and "ax.dat" the lengths are 11 and 6, so path[4], a '/', is the
    // boundary. Testing ln == lp first keeps that index from falling below 0. A name that begins
    // with a separator brings its own boundary.
    return ln == lp || isSeparator(path[lp - ln - 1]) || isSeparator(name[0]);
}

}  // namespace mcdbplan_impl

int mcdbutil_database_span(GpsTime* start, GpsTime* end)
{
    using namespace mcdbplan_impl;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    *start = GPS_TIME_ZERO;
    *end = GPS_TIME_ZERO;
    if (!mcdb_is_open() || mcqcdb_count() <= 0) return 0;
    std::vector<ObsFileInfo> files;
    // A failed read leaves both results at zero, since start is raised to the latest time only
    // after it.
    if (!readAll(&files)) return trace_error(kModule, __LINE__), -1;
    *start = GPS_TIME_LATEST;
    // Start now holds the latest time and end still zero, so the files can only lower the one and
    // raise the other.
    for (const ObsFileInfo& f : files) {
        if (gps_time_compare(&f.start, start) < 0) *start = f.start;
        if (gps_time_compare(&f.end, end) > 0) *end = f.end;
    }
    return 0;
}

int mcdbutil_files_overlap()
{
    using namespace mcdbplan_impl;
    std::vector<ObsFileInfo> files;
    if (!readAll(&files)) return trace_error(kModule, __LINE__), 0;
    int overlap = 0;
    // Visits each pair once, 6 pairs for 4 files; after the first hit the remaining rounds skip
    // the time comparison.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j)
            if (!overlap && gps_time_overlap(&files[i].start, &files[i].end, &files[j].start, &files[j].end, nullptr,
                                             nullptr) == 0)
                overlap = 1;
    return overlap;
}

std::uint32_t mcdbutil_file_id_by_name(const char* name)
{
    using namespace mcdbplan_impl;
    if (!name) return trace_error(kModule, __LINE__), 0;
    std::vector<ObsFileInfo> files;
    if (!readAll(&files)) return trace_error(kModule, __LINE__), 0;
    const std::string copy(name);
    for (const ObsFileInfo& f : files)
        if (endsWithName(f.path, copy.c_str())) return f.id;
    return 0;
}

// No length is passed, so text must have room for the whole path field of ObsFileInfo, terminator
// included.
char* mcdbutil_file_name(std::uint32_t fileId, char* text, int flags)
{
    using namespace mcdbplan_impl;
    if (!text) return trace_error(kModule, __LINE__), nullptr;
    text[0] = '\0';
    ObsFileInfo info{};
    if (mcqcdb_read_selected(&fileId, 1, &info) != 0) return text;
    info.path[sizeof info.path - 1] = '\0';
    // Tested before flag 1, so flags 3 also gives the whole path.
    if (flags & 2) {
        std::memcpy(text, info.path, std::strlen(info.path) + 1);
        return text;
    }
    const char* base = info.path;
    for (const char* c = info.path; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    std::string out(base);
    // Only the last extension goes: "a.b.dat" becomes "a.b", and a name such as ".dat" becomes
    // empty.
    if (!(flags & 1)) {
        const std::size_t dot = out.rfind('.');
        if (dot != std::string::npos) out.erase(dot);
    }
    std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}

namespace mcdbplan_impl {

std::int32_t epochsOf(double seconds, double a, double b)
{
    const double intervals[2] = {a, b};
    double common = interval_lcm(intervals, 2, 0.1);
    // Without a common interval the larger one is used; if that is not positive either, the next
    // test returns 0 and avoids a division by zero.
    if (common <= 0) common = a > b ? a : b;
    if (common <= 0 || seconds <= 0) return 0;
    // 95 s at a common interval of 30 s is 3.17, hence 4 epochs, while 90 s gives 3. The small
    // subtraction keeps a quotient that rounding left just above 3 from becoming 4.
    return static_cast<std::int32_t>(std::ceil(seconds / common - 1e-9));
}

}  // namespace mcdbplan_impl

std::int32_t mcdbutil_max_epochs()
{
    using namespace mcdbplan_impl;
    std::int32_t best = 0;
    std::int32_t n = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    if (!table) return 0;
    for (std::int32_t g = 0; g < stblsol_group_count(); ++g) {
        const StaticGroup* group = stblsol_group(g);
        if (!group || !group->enabled || !group->baselines) continue;
        for (std::int32_t i = 0; i < group->baselines->count; ++i) {
            const StaticBaseline* b = statqry_group_baseline(group->baselines, i);
            // Occupation numbers run from 1 to n and index the table directly, so anything outside
            // that range must be dropped before the intervals are read.
            if (!b || b->from < 1 || b->to < 1 || b->from > n || b->to > n) continue;
            const std::int32_t e = epochsOf(gps_time_diff(&b->stop, &b->start), table[b->from].interval, table[b->to].interval);
            if (e > best) best = e;
        }
    }
    if (const auto& items = ferrix_seams().kinqry_plan_items; items)
        for (const KinPlanItem& k : items()) {
            // Both files must be readable to know their intervals; otherwise the item is left out
            // and the search goes on.
            ObsFileInfo info[2] = {};
            if (mcqcdb_read_selected(&k.files[0], 1, &info[0]) != 0 || mcqcdb_read_selected(&k.files[1], 1, &info[1]) != 0)
                continue;
            const std::int32_t e = epochsOf(gps_time_diff(&k.end, &k.start), info[0].secondInterval, info[1].secondInterval);
            if (e > best) best = e;
        }
    return best;
}

int mcdbutil_check_disk_for_processing(std::int32_t* bytes)
{
    double stations = 0;
    if (EngineList* list = statstn_get_list()) stations = list_length(list);
    double vectors = statqry_planned_baseline_count();
    if (const auto& items = ferrix_seams().kinqry_plan_items; items)
        for (const KinPlanItem& k : items()) vectors += k.vectors + k.spanPairs;
    // Computed in double so that a large plan cannot overflow. For 4 stations, 6 vectors and 1000
    // epochs it is 16384 + 344064 + 1536000 = 1896448 bytes. The figure handed to the caller is
    // capped at the largest 32-bit value, but the disk is tested against the full need.
    const double need = 4096.0 * stations + 57344.0 * vectors + 1536.0 * mcdbutil_max_epochs();
    if (bytes) *bytes = need > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(need);
    return mcdb_disk_has_room(need) ? 0 : -1;
}

std::uint32_t mcdbutil_reported_solution(std::uint32_t solutionId)
{
    const std::uint32_t vector = mcdbutil_solution_vector(solutionId);
    if (vector == 0) return 0;
    std::int32_t count = 0;
    // A run stores each static solution under its solution number as vector.
    if (const StaticSolution* table = stblsol_get_list(&count))
        for (std::int32_t i = 0; i < count; ++i)
            if (table[i].number == vector) {
                // A static entry without a stored id ends the search, and the kinematic hook is
                // asked instead.
                if (table[i].storedId != 0) return static_cast<std::uint32_t>(table[i].storedId);
                break;
            }
    const auto& kinematic = ferrix_seams().kinvect_reported_solution;
    return kinematic ? kinematic(vector, solutionId) : 0;
}

std::uint32_t mcdbutil_solution_vector(std::uint32_t solutionId)
{
    McdbRecordSet* set = mcdbsol_open(-1, MCDB_READ);
    if (!set) return 0;
    std::uint32_t vector = 0;
    // An unknown id and an unreadable field both leave vector at 0, and either way the set is
    // closed below.
    if (McdbNode* node = mcdbsol_find_by_key(set, static_cast<std::int32_t>(solutionId))) {
        std::int32_t v = 0;
        if (mcdbsol_get_field(node, 2, &v) == 0) vector = static_cast<std::uint32_t>(v);
    }
    mcdbsol_close(set);
    return vector;
}

int mcdbutil_solution_is_type8(std::uint32_t solutionId)
{
    using namespace mcdbplan_impl;
    LoadedSolution* s = mcdbsolo_load(static_cast<std::int32_t>(solutionId));
    if (!s) return trace_error(kModule, __LINE__), 0;
    // The type is taken before the loaded solution is freed; a solution that fails to load also
    // answers 0.
    const int fixed = s->summary.type == 8 ? 1 : 0;
    mcdbsolo_free(s);
    return fixed;
}

std::int32_t mcdbutil_representative_row(const RepresentativeRow* rows, std::int32_t count)
{
    using namespace mcdbplan_impl;
    if (!rows) return trace_error(kModule, __LINE__), -1;
    // The first pass looks at kind 4 only, the second at the other kinds, so a kind 4 row of value
    // 1 beats another kind of value 900. For the rows (4, 0), (1, 7), (2, 7) the first pass finds
    // nothing, as value 0 does not count, and the second returns row 1 because an equal value does
    // not replace the best.
    for (int pass = 0; pass < 2; ++pass) {
        std::int32_t best = -1;
        for (std::int32_t i = 0; i < count; ++i) {
            if ((rows[i].kind == 4) != (pass == 0) || rows[i].value == 0) continue;
            if (best < 0 || rows[i].value > rows[best].value) best = i;
        }
        if (best >= 0) return best;
    }
    return -1;
}
