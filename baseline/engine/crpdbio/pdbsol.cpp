// Stored baselines of the project database.
#include "baseline/engine/crpdbio/pdbsol.h"

#include "baseline/engine/crpdbio/projinfo.h"
#include "baseline/engine/crssf/ssfindex.h"
#include "baseline/engine/crssf/ssfrec.h"
#include "baseline/engine/crssf/ssftrans.h"
#include "baseline/engine/estimator/modmngr.h"
#include "baseline/engine/mcdb/mcdbssf.h"
#include "baseline/engine/phase/ssf.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/ferrixseams.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pdbsol_impl {

const char* const kModule = "PDBSOL";
const char* const kQdbModule = "PDBQDB";
constexpr double kDegree = 0.017453292519943;
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245;

struct Item {
    std::uint32_t key;
    GpsTime start;
    GpsTime end;
};

struct State {
    bool exists = false;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<Item>> index;
    std::int32_t reportFlag = 0;
};

State& state()
{
    static State s;
    return s;
}

std::pair<std::uint32_t, std::uint32_t> pairKey(std::uint32_t a, std::uint32_t b)
{
    return a > b ? std::pair{a, b} : std::pair{b, a};
}

std::uint32_t get32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t get16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
double getDouble(const unsigned char* p)
{
    std::uint64_t bits = static_cast<std::uint64_t>(get32(p)) | static_cast<std::uint64_t>(get32(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
void putDouble(unsigned char* p, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    put32(p, static_cast<std::uint32_t>(bits));
    put32(p + 4, static_cast<std::uint32_t>(bits >> 32));
}
float getFloat(const unsigned char* p)
{
    const std::uint32_t bits = get32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
void putFloat(unsigned char* p, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof v);
    put32(p, bits);
}

}  // namespace pdbsol_impl

void pdbsol_decode_baseline(const unsigned char* p, PdbBaseline* r)
{
    using namespace pdbsol_impl;
    if (!p || !r) return;
    *r = PdbBaseline{};
    r->key = get32(p);
    r->fromPoint = get32(p + 4);
    r->toPoint = get32(p + 8);
    r->fromOccupation = get32(p + 12);
    r->toOccupation = get32(p + 16);
    r->latitude = getDouble(p + 20);
    r->longitude = getDouble(p + 28);
    r->height = getDouble(p + 36);
    r->latitudeDelta = getDouble(p + 44);
    r->longitudeDelta = getDouble(p + 52);
    r->heightDelta = getDouble(p + 60);
    r->startUnix = get32(p + 68);
    r->endUnix = get32(p + 72);
    r->quality1 = getFloat(p + 76);
    r->quality2 = getFloat(p + 88);
    r->flags = get32(p + 96);
    r->entryFlags = get16(p + 104);
    r->number = get16(p + 106);
    r->solutionId = get32(p + 108);
}

void pdbsol_encode_baseline(const PdbBaseline* r, unsigned char* p)
{
    using namespace pdbsol_impl;
    if (!p || !r) return;
    std::memset(p, 0, PDB_BASELINE_BYTES);
    put32(p, r->key);
    put32(p + 4, r->fromPoint);
    put32(p + 8, r->toPoint);
    put32(p + 12, r->fromOccupation);
    put32(p + 16, r->toOccupation);
    putDouble(p + 20, r->latitude);
    putDouble(p + 28, r->longitude);
    putDouble(p + 36, r->height);
    putDouble(p + 44, r->latitudeDelta);
    putDouble(p + 52, r->longitudeDelta);
    putDouble(p + 60, r->heightDelta);
    put32(p + 68, r->startUnix);
    put32(p + 72, r->endUnix);
    putFloat(p + 76, r->quality1);
    putFloat(p + 88, r->quality2);
    put32(p + 96, r->flags);
    put16(p + 104, r->entryFlags);
    put16(p + 106, r->number);
    put32(p + 108, r->solutionId);
}

void pdbsol_baseline_span(const PdbBaseline* r, GpsTime* start, GpsTime* end)
{
    if (!r) return;
    if (start) unix_to_gps_time(r->startUnix, start);
    if (end) unix_to_gps_time(r->endUnix, end);
}

int pdbsol_index_add_baseline(std::uint32_t occupation1, std::uint32_t occupation2, const PdbBaseline* record)
{
    using namespace pdbsol_impl;
    if (!record) return trace_error(kModule, __LINE__), -1;
    State& s = state();
    s.exists = true;
    Item item{record->key, {}, {}};
    pdbsol_baseline_span(record, &item.start, &item.end);
    s.index[pairKey(occupation1, occupation2)].push_back(item);
    return 0;
}

int pdbsol_index_overlaps(std::uint32_t occupation1, std::uint32_t occupation2, const GpsTime* start,
                          const GpsTime* end)
{
    using namespace pdbsol_impl;
    if (!start || !end) return 0;
    const auto it = state().index.find(pairKey(occupation1, occupation2));
    if (it == state().index.end()) return 0;
    for (const Item& i : it->second)
        if (gps_time_overlap(&i.start, &i.end, start, end, nullptr, nullptr) == 0) return 1;
    return 0;
}

int pdbsol_index_keys(std::uint32_t occupation1, std::uint32_t occupation2, std::uint32_t* keys, int capacity)
{
    using namespace pdbsol_impl;
    const auto it = state().index.find(pairKey(occupation1, occupation2));
    if (it == state().index.end()) return 0;
    int n = 0;
    for (const Item& i : it->second) {
        if (keys && n < capacity) keys[n] = i.key;
        ++n;
    }
    return n;
}

int pdbsol_index_free()
{
    pdbsol_impl::state().index.clear();
    pdbsol_impl::state().exists = false;
    return 0;
}

int pdbsol_retire_kinematic(std::FILE* file, std::uint16_t number, bool pointSolution)
{
    using namespace pdbsol_impl;
    if (!file) return trace_error(kModule, __LINE__), -1;
    if (!pointSolution) {
        if (mcdbssf_set_solution_flag(file, nullptr, 0, nullptr, number + 1, 0) != 0)
            return trace_error(kModule, __LINE__), -1;
        return 0;
    }
    SsfIndex index{};
    std::int32_t offset = -1;
    // The solution number counts from 0: the first point solution is number 0.
    const int found = ssfindex_read(file, &index) == 0 ? ssfindex_lookup(&index, SSF_POINT_SOLUTION, number + 1, &offset) : -1;
    ssfindex_free(&index);
    if (found != 0 || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) return trace_error(kModule, __LINE__), -1;
    unsigned char image[1024];
    std::int16_t type = 0, length = 0;
    SsfPointSolution head{};
    if (ssf_read_record(file, image, sizeof image, &type, &length) != 0 || type != SSF_POINT_SOLUTION ||
        ssf_record_in(type, image, length, &head, sizeof head) != 0)
        return trace_error(kModule, __LINE__), -1;
    head.flags |= 1u;
    int outLength = 0;
    if (ssf_record_out(type, &head, sizeof head, image, sizeof image, &outLength) != 0 || outLength != length ||
        std::fseek(file, offset, SEEK_SET) != 0 ||
        ssf_write_record(file, image, type, static_cast<std::int16_t>(outLength)) != 0)
        return trace_error(kModule, __LINE__), -1;
    return 0;
}

int pdbsol_file_has_live_solution(std::FILE* file)
{
    if (!file) return 1;
    const std::int16_t types[2] = {SSF_SOLUTION, SSF_POINT_SOLUTION};
    std::int16_t found = 0;
    unsigned char image[1024];
    for (int mode = 2; ssf_find_record_of(file, mode, 2, types, &found) == 0; mode = 3) {
        const long at = std::ftell(file);
        std::int16_t type = 0, length = 0;
        if (at < 0 || ssf_read_record(file, image, sizeof image, &type, &length) != 0) return 1;
        if (type == SSF_SOLUTION) {
            SsfSolution s{};
            if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return 1;
            if (s.inProject != 0) return 1;
        } else {
            SsfPointSolution p{};
            if (ssf_record_in(type, image, length, &p, sizeof p) != 0) return 1;
            if (!(p.flags & 1u)) return 1;
        }
        if (std::fseek(file, at, SEEK_SET) != 0) return 1;
    }
    return 0;
}

int pdbsol_remove_static_file(std::uint32_t solutionId)
{
    using namespace pdbsol_impl;
    char path[300] = {};
    if (mcdbssf_path(nullptr, static_cast<std::int32_t>(solutionId), "ssf", path, sizeof path) != 0)
        return trace_error(kModule, __LINE__), -1;
    if (std::remove(path) == 0) return 0;
    const std::size_t n = std::strlen(path);
    if (n == 0) return trace_error(kModule, __LINE__), -1;
    path[n - 1] = 'x';
    if (std::remove(path) != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

std::int32_t pdblocks_lock(std::int32_t, std::int32_t)
{
    return 0;
}

std::int32_t pdblocks_unlock(std::int32_t)
{
    return 0;
}

std::int32_t pdblocks_held_mask(std::int32_t* mask)
{
    if (mask) *mask = 0;
    return 0;
}

std::int16_t pdbqdb_solution_code(const PdbBaseline* r)
{
    if (!r) return trace_error(pdbsol_impl::kQdbModule, __LINE__), -1;
    const std::uint32_t f = r->flags;
    const unsigned cls = (f >> 12) & 7u;
    const bool b15 = f & (1u << 15), b16 = f & (1u << 16), b1718 = f & (3u << 17), b30 = f & (1u << 30);
    switch (cls) {
    case 2: return 1;
    case 7: return 3;
    case 3:
        if (b1718) return b16 ? 4 : 2;
        if (!b16) return 0;
        if (!b15) return 5;
        return b30 ? 6 : 8;
    default: return 0;
    }
}

int pdbqdb_vector_xyz(const PdbBaseline* r, double* vector)
{
    using namespace pdbsol_impl;
    if (!r || !vector) return trace_error(kQdbModule, __LINE__), -1;
    const double points[6] = {r->latitude * kDegree,
                              r->longitude * kDegree,
                              r->height,
                              (r->latitude + r->latitudeDelta) * kDegree,
                              (r->longitude + r->longitudeDelta) * kDegree,
                              r->height + r->heightDelta};
    double xyz[6];
    if (geodetic_to_cartesian(2, points, nullptr, kA, kB, xyz, nullptr) != 0) return trace_error(kQdbModule, __LINE__), -1;
    for (int i = 0; i < 3; ++i) vector[i] = xyz[3 + i] - xyz[i];
    return 0;
}

void pdbqdb_set_report_flag(std::int32_t value)
{
    pdbsol_impl::state().reportFlag = value;
}

std::int32_t pdbqdb_report_flag()
{
    return pdbsol_impl::state().reportFlag;
}

namespace {
struct PdblocksInstaller {
    PdblocksInstaller()
    {
        FerrixSeams& s = ferrix_seams();
        s.pdblocks_lock = [](std::int32_t mode, std::int32_t* word) { return pdblocks_lock(mode, word ? *word : 0); };
        s.pdblocks_unlock = [](std::int32_t* word) { return pdblocks_unlock(word ? *word : 0); };
    }
} pdblocksInstaller;
}  // namespace
