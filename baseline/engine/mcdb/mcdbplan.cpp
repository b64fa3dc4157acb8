// Run planning queries of the observables database.
#include "baseline/engine/mcdb/mcdbplan.h"

#include "baseline/engine/mcdb/mcdb.h"
#include "baseline/engine/mcdb/mcdbsol.h"
#include "baseline/engine/mcdb/mcdbsolo.h"
#include "baseline/engine/mcdb/mcqcdb.h"
#include "baseline/engine/util/enginelog.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace mcdbplan_impl {

const char* const kModule = "mcdbutil";

// An empty database is a success with an empty list; false means that the read itself failed, and
// callers trace only that case.
bool readAll(std::vector<ObsFileInfo>* out)
{
    const std::int16_t count = mcqcdb_count();
    out->clear();
    if (count <= 0) return true;
    out->resize(static_cast<std::size_t>(count));
    std::int16_t n = 0;
    bool more = false;
    if (mcqcdb_read_all(out->data(), count, &n, &more) != 0) return false;
    // The list was sized by the count, so it is cut to the records really read. Otherwise blank
    // entries would take part in the spans and name searches.
    out->resize(static_cast<std::size_t>(n));
    return true;
}

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// The path ends with the name at a separator or is the name, letters without case.
bool endsWithName(const char* path, const char* name)
{
    const std::size_t lp = std::strlen(path), ln = std::strlen(name);
    if (ln == 0 || ln > lp) return false;
    // The comparison runs backwards from both ends. The casts matter because tolower is undefined
    // for negative values, which plain char can give for letters outside ASCII.
    for (std::size_t k = 1; k <= ln; ++k)
        if (std::tolower(static_cast<unsigned char>(path[lp - k])) != std::tolower(static_cast<unsigned char>(name[ln - k])))
            return false;
    // A matching tail counts only at a path boundary: "a.dat" fits "x/a.dat" but not "x/ba.dat",
    // where the character before the tail is b. A name that begins with a separator brings its own
    // boundary.
    return ln == lp || isSeparator(path[lp - ln - 1]) || isSeparator(name[0]);
}

}  // namespace mcdbplan_impl

// A closed or empty database answers 0 with both times zero, so a caller has to look at the times
// as well as at the result.
int mcdbutil_database_span(GpsTime* start, GpsTime* end)
{
    using namespace mcdbplan_impl;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    *start = GPS_TIME_ZERO;
    *end = GPS_TIME_ZERO;
    if (!mcdb_is_open() || mcqcdb_count() <= 0) return 0;
    std::vector<ObsFileInfo> files;
    if (!readAll(&files)) return trace_error(kModule, __LINE__), -1;
    *start = GPS_TIME_LATEST;
    // The start begins at the latest time and the end at zero, so the first file replaces both.
    // Files covering 10 to 20 and 15 to 30 give 10 to 30.
    for (const ObsFileInfo& f : files) {
        if (gps_time_compare(&f.start, start) < 0) *start = f.start;
        if (gps_time_compare(&f.end, end) > 0) *end = f.end;
    }
    return 0;
}

// The answer is 0 both when no two files overlap and when the records could not be read; the trace
// alone tells these apart.
int mcdbutil_files_overlap()
{
    using namespace mcdbplan_impl;
    std::vector<ObsFileInfo> files;
    if (!readAll(&files)) return trace_error(kModule, __LINE__), 0;
    int overlap = 0;
    // Starting j after i takes each pair once and keeps a file from being compared with itself.
    // Once an overlap is found the loops run on without further time comparisons.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j)
            if (!overlap && gps_time_overlap(&files[i].start, &files[i].end, &files[j].start, &files[j].end, nullptr,
                                             nullptr) == 0)
                overlap = 1;
    return overlap;
}

// The first match in database order wins when several files share a name in different folders. A
// result of 0 stands for no match, a null name or a failed read.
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

// The caller's buffer must be able to hold a whole stored path. For "/d/a.b.dat", flags 0 give
// "a.b", flags 1 give "a.b.dat" and flag 2 gives the full path, whatever bit 1 says. An unknown id
// leaves the text empty.
char* mcdbutil_file_name(std::uint32_t fileId, char* text, int flags)
{
    using namespace mcdbplan_impl;
    if (!text) return trace_error(kModule, __LINE__), nullptr;
    text[0] = '\0';
    ObsFileInfo info{};
    if (mcqcdb_read_selected(&fileId, 1, &info) != 0) return text;
    // The path is terminated by force before strlen and the scan below rely on it.
    info.path[sizeof info.path - 1] = '\0';
    if (flags & 2) {
        std::memcpy(text, info.path, std::strlen(info.path) + 1);
        return text;
    }
    const char* base = info.path;
    for (const char* c = info.path; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    std::string out(base);
    if (!(flags & 1)) {
        const std::size_t dot = out.rfind('.');
        if (dot != std::string::npos) out.erase(dot);
    }
    std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}

// Zero covers a set that cannot be opened, an unknown solution and an unreadable field. Once
// opened, the set is closed on every path.
std::uint32_t mcdbutil_solution_vector(std::uint32_t solutionId)
{
    McdbRecordSet* set = mcdbsol_open(-1, MCDB_READ);
    if (!set) return 0;
    std::uint32_t vector = 0;
    if (McdbNode* node = mcdbsol_find_by_key(set, static_cast<std::int32_t>(solutionId))) {
        std::int32_t v = 0;
        if (mcdbsol_get_field(node, 2, &v) == 0) vector = static_cast<std::uint32_t>(v);
    }
    mcdbsol_close(set);
    return vector;
}

// A solution that cannot be loaded also answers 0. The type is copied out before the loaded
// solution is freed.
int mcdbutil_solution_is_type8(std::uint32_t solutionId)
{
    using namespace mcdbplan_impl;
    LoadedSolution* s = mcdbsolo_load(static_cast<std::int32_t>(solutionId));
    if (!s) return trace_error(kModule, __LINE__), 0;
    const int fixed = s->summary.type == 8 ? 1 : 0;
    mcdbsolo_free(s);
    return fixed;
}

// The first pass looks only at rows of kind 4 and the second at the rest, so any usable row of
// kind 4 beats a larger value elsewhere. Kinds 2, 4, 4 with values 90, 5, 7 give index 2; if both
// rows of kind 4 had value 0, index 0 would win.
std::int32_t mcdbutil_representative_row(const RepresentativeRow* rows, std::int32_t count)
{
    using namespace mcdbplan_impl;
    if (!rows) return trace_error(kModule, __LINE__), -1;
    for (int pass = 0; pass < 2; ++pass) {
        std::int32_t best = -1;
        for (std::int32_t i = 0; i < count; ++i) {
            if ((rows[i].kind == 4) != (pass == 0) || rows[i].value == 0) continue;
            // The strict comparison keeps the earliest of equal rows.
            if (best < 0 || rows[i].value > rows[best].value) best = i;
        }
        if (best >= 0) return best;
    }
    return -1;
}
