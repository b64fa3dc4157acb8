// Loading a stored solution with its stations for the host and the reports.
#include "baseline-engine/mcdb/mcdbsolo.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace mcdbsolo_impl {

const char* const kModule = "mcdbsolo";
const char* const kPositionModule = "mccdb";

// Common failure exit of mcdbsolo_load: traces the caller's line, frees what has been built,
// closes the set and returns null for the caller to pass on. Either pointer may be null, so it
// serves at any stage before the set is closed.
LoadedSolution* failLoad(McdbRecordSet* set, LoadedSolution* loaded, int line)
{
    trace_error(kModule, line);
    mcdbsolo_free(loaded);
    if (set) mcdbsol_close(set);
    return nullptr;
}

}  // namespace mcdbsolo_impl

// Looks up the solution's entry for the file, has mcdbcdbp_update_antenna fill the antenna block
// and station name as of the solution's start, then takes the antenna offset off the stored
// position. Every output pointer may be null; name must hold 21 bytes. Returns 0 or -1; name and
// antenna are already written if the geodetic conversion then fails.
int mccdb_file_position(McdbNode* solution, std::int32_t fileId, char* name, AntennaBlock* antenna, double* xyz,
                        double* llh)
{
    using namespace mcdbsolo_impl;
    if (!solution || !solution->record) {
        trace_error(kPositionModule, __LINE__);
        return -1;
    }
    SolutionFileEntry e{};
    bool found = false;
    // Field 6 reads the first file entry and 7 each next one; a non-zero return ends the walk. The
    // first entry with the id wins.
    for (int f = 6; mcdbsol_get_field(solution, f, &e) == 0; f = 7)
        if (e.fileId == fileId) {
            found = true;
            break;
        }
    if (!found) {
        trace_error_text(kPositionModule, __LINE__, "no entry of the observation file\n");
        return -1;
    }
    const auto* s = static_cast<const McdbSolution*>(solution->record);
    AntennaBlock block{};
    char station[21] = {};
    if (mcdbcdbp_update_antenna(static_cast<std::uint32_t>(fileId), &s->summary.start, e.x, e.y, e.z, &block, nullptr,
                                station) != 0) {
        trace_error(kPositionModule, __LINE__);
        return -1;
    }
    if (name) std::memcpy(name, station, sizeof station);
    if (antenna) *antenna = block;
    // The entry holds the antenna position, so an x of 4000001.5 with an offset of 1.5 gives
    // 4000000.0 here.
    const double mark[3] = {e.x - block.offset[0], e.y - block.offset[1], e.z - block.offset[2]};
    if (!xyz && !llh) return 0;
    if (xyz) std::memcpy(xyz, mark, sizeof mark);
    if (llh && cartesian_to_geodetic(1, mark, nullptr, WGS84_A, WGS84_B, llh, nullptr) != 0) {
        trace_error(kPositionModule, __LINE__);
        return -1;
    }
    return 0;
}

// Builds a self-contained copy of the solution, which the caller releases with mcdbsolo_free. Any
// failure gives null, never a partial result.
LoadedSolution* mcdbsolo_load(std::int32_t solutionId)
{
    using namespace mcdbsolo_impl;
    if (solutionId == 0) {
        trace_error_text(kModule, __LINE__, "Invalid solution ID\n");
        return nullptr;
    }
    // Only the solution id is known, so the set spans all vectors (-1).
    McdbRecordSet* set = mcdbsol_open(-1, MCDB_READ);
    if (!set) return failLoad(nullptr, nullptr, __LINE__);
    McdbNode* node = mcdbsol_find_by_key(set, solutionId);
    if (!node) return failLoad(set, nullptr, __LINE__);
    // Zeroed memory keeps the three array pointers null until they are allocated, so a partly
    // built solution can be freed at any point.
    auto* loaded = static_cast<LoadedSolution*>(std::calloc(1, sizeof(LoadedSolution)));
    if (!loaded) {
        mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
        return failLoad(set, nullptr, __LINE__);
    }
    mcdbsol_get_field(node, 5, &loaded->summary);
    const SolutionSummary& m = loaded->summary;
    // A count of zero or less gives null without being an error, which is why the check below
    // tests each count along with its pointer.
    auto allocate = [](std::int16_t count, std::size_t size) -> void* {
        return count > 0 ? std::calloc(static_cast<std::size_t>(count), size) : nullptr;
    };
    loaded->vectors = static_cast<LoadedVector*>(allocate(m.vectorCount, sizeof(LoadedVector)));
    loaded->matrixValues = static_cast<SolutionMatrixValues*>(allocate(m.matrixValuesCount, sizeof(SolutionMatrixValues)));
    loaded->parameters = static_cast<SolutionParameter*>(allocate(m.parameterCount, sizeof(SolutionParameter)));
    if ((m.vectorCount > 0 && !loaded->vectors) || (m.matrixValuesCount > 0 && !loaded->matrixValues) ||
        (m.parameterCount > 0 && !loaded->parameters)) {
        mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
        return failLoad(set, loaded, __LINE__);
    }
    // The vector entries, at most as many as counted; the record walk is re-read per entry since
    // the position look-ups move the database's currency.
    std::vector<SolutionVectorEntry> entries;
    SolutionVectorEntry v{};
    // The count is tested before the read, so entries never outgrows the vectors array. With a
    // count of 3 and two stored entries, the third element stays zeroed.
    for (int f = 12; static_cast<int>(entries.size()) < m.vectorCount && mcdbsol_get_field(node, f, &v) == 0; f = 13)
        entries.push_back(v);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        LoadedVector& out = loaded->vectors[k];
        const SolutionVectorEntry& in = entries[k];
        double secondXyz[3], secondLlh[3];
        char first[21] = {}, second[21] = {};
        out.firstFileId = in.firstFileId;
        out.secondFileId = in.secondFileId;
        // Both files of a vector need a file entry in this same solution; one missing fails the
        // whole load.
        if (mccdb_file_position(node, in.firstFileId, first, &out.firstAntenna, out.firstXyz, out.firstLlh) != 0 ||
            mccdb_file_position(node, in.secondFileId, second, &out.secondAntenna, secondXyz, secondLlh) != 0)
            return failLoad(set, loaded, __LINE__);
        std::memcpy(out.firstName, first, sizeof first);
        std::memcpy(out.secondName, second, sizeof second);
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            // Differences run from first to second station and come from the reduced positions,
            // not from the entry's dx, dy, dz. Stations at (10, 20, 30) and (13, 24, 30) give (3,
            // 4, 0) and length 5.
            out.deltaXyz[i] = secondXyz[i] - out.firstXyz[i];
            out.deltaLlh[i] = secondLlh[i] - out.firstLlh[i];
            sum += out.deltaXyz[i] * out.deltaXyz[i];
        }
        out.length = std::sqrt(sum);
        std::memcpy(out.covariance, in.covariance, sizeof out.covariance);
    }
    std::int16_t n = 0;
    // Zero filters match every record. The arrays were sized from the same summary counts that
    // bound the collectors' output, and both calls need the node, so they come before the close.
    if (m.matrixValuesCount > 0 && mcsol_collect_10009(node, 0, 0, 0, &n, loaded->matrixValues) != 0)
        return failLoad(set, loaded, __LINE__);
    if (m.parameterCount > 0 && mcsol_collect_10010(node, 0, 0, &n, loaded->parameters) != 0)
        return failLoad(set, loaded, __LINE__);
    // failLoad would close the set a second time, so this branch frees the solution itself.
    if (mcdbsol_close(set) != 0) {
        trace_error(kModule, __LINE__);
        mcdbsolo_free(loaded);
        return nullptr;
    }
    return loaded;
}

void mcdbsolo_free(LoadedSolution* solution)
{
    if (!solution) return;
    // The arrays go before the structure that holds their pointers; free ignores those left null.
    std::free(solution->vectors);
    std::free(solution->matrixValues);
    std::free(solution->parameters);
    std::free(solution);
}
