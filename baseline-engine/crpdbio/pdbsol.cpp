// Stored baselines of the project database.
#include "baseline-engine/crpdbio/pdbsol.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pdbsol_impl {

// Indexes the project's stored baselines by occupation pair and uses the index to find, report and
// delete them. pdbsol_index_build fills it from the store; overlap tests and key lists need the
// index alone, while reporting and deleting read each record by its key. Store access goes through
// small wrappers that prefer an entry of pdb_project_store and otherwise call the database
// interface. Deletion retires kinematic solutions inside a shared result file but removes a static
// solution's file whole. The byte helpers convert between the fixed record image and PdbBaseline.
const char* const kModule = "PDBSOL";
const char* const kQdbModule = "PDBQDB";
// Radians per degree; a record keeps latitude and longitude in degrees, and the conversion to
// cartesian takes radians.
constexpr double kDegree = 0.017453292519943;
// The semi-axes of the WGS 84 ellipsoid in metres, the longer here and the shorter below.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245;

// The span is kept beside the key so that overlaps can be tested without reading the record from
// the store.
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

// The higher id goes first, so (3, 7) and (7, 3) both give {7, 3}. The direction is lost here and
// must be taken from the record, as pairSolutions does.
std::pair<std::uint32_t, std::uint32_t> pairKey(std::uint32_t a, std::uint32_t b)
{
    return a > b ? std::pair{a, b} : std::pair{b, a};
}

// Puts the value together byte by byte, lowest first, so neither the machine's byte order nor the
// alignment of p matters. The bytes 01 02 00 00 give 513. The casts before the shifts keep a high
// top byte out of the sign bit of an int.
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
// The lower four bytes come first. memcpy carries the bit pattern over unchanged, where a cast
// would convert the number.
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

// Reads the fixed layout up to byte 111, so p must hold at least 112 bytes. Bytes 80 to 87, 92 to
// 95 and 100 to 103 are not taken over. With a null argument nothing is written.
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
    // Clears the image first so that the bytes without a field are written as zeros rather than as
    // whatever the buffer held. The offsets below must match those of pdbsol_decode_baseline.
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

// The record holds Unix seconds and the engine compares GPS times. Either output may be null; with
// a null record both are left as they were.
void pdbsol_baseline_span(const PdbBaseline* r, GpsTime* start, GpsTime* end)
{
    if (!r) return;
    if (start) unix_to_gps_time(r->startUnix, start);
    if (end) unix_to_gps_time(r->endUnix, end);
}

// Adds to the index only, not to the store. Nothing checks for duplicates: the same record added
// twice gives two items.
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

// Answers 1 as soon as one stored span overlaps. gps_time_overlap reports an overlap with 0, hence
// the comparison. A null start or end answers 0, the same as no overlap.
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

// Returns the full count even when the buffer is too small: with five items and a capacity of 3 it
// writes three keys and returns 5. A null keys just counts.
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

// Marks one solution of a kinematic result file as no longer in the project. An ordinary solution
// has its flag set to 0 by number; a point solution's head is read, changed and written back in
// place.
int pdbsol_retire_kinematic(std::FILE* file, std::uint16_t number, bool pointSolution)
{
    using namespace pdbsol_impl;
    if (!file) return trace_error(kModule, __LINE__), -1;
    if (!pointSolution) {
        // The file's solutions count from 1 while number counts from 0, so number 0 addresses the
        // first one.
        if (mcdbssf_set_solution_flag(file, nullptr, 0, nullptr, number + 1, 0) != 0)
            return trace_error(kModule, __LINE__), -1;
        return 0;
    }
    SsfIndex index{};
    // Stays negative unless the lookup sets it, so a missed lookup cannot be taken for an offset
    // in the file.
    std::int32_t offset = -1;
    // The solution number counts from 0: the first point solution is number 0.
    const int found = ssfindex_read(file, &index) == 0 ? ssfindex_lookup(&index, SSF_POINT_SOLUTION, number + 1, &offset) : -1;
    // Freed before the result is tested, so each path releases it; found and offset hold all that
    // is needed from it.
    ssfindex_free(&index);
    if (found != 0 || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) return trace_error(kModule, __LINE__), -1;
    unsigned char image[1024];
    std::int16_t type = 0, length = 0;
    SsfPointSolution head{};
    // The type is checked as well, so a record of another kind at the offset is not overwritten.
    if (ssf_read_record(file, image, sizeof image, &type, &length) != 0 || type != SSF_POINT_SOLUTION ||
        ssf_record_in(type, image, length, &head, sizeof head) != 0)
        return trace_error(kModule, __LINE__), -1;
    // Bit 0 marks a retired point solution; pdbsol_file_has_live_solution tests the same bit.
    head.flags |= 1u;
    int outLength = 0;
    // The record is overwritten where it stands, so its length must not change or the records
    // behind it would be damaged. The second seek is needed because reading moved the position,
    // and C asks for one between a read and a write on the same stream.
    if (ssf_record_out(type, &head, sizeof head, image, sizeof image, &outLength) != 0 || outLength != length ||
        std::fseek(file, offset, SEEK_SET) != 0 ||
        ssf_write_record(file, image, type, static_cast<std::int16_t>(outLength)) != 0)
        return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Any doubt counts as live: a null file, a failed read or a failed decode answers 1.
// removeKinematic deletes the file on 0, so an unreadable file is kept.
int pdbsol_file_has_live_solution(std::FILE* file)
{
    if (!file) return 1;
    const std::int16_t types[2] = {SSF_SOLUTION, SSF_POINT_SOLUTION};
    std::int16_t found = 0;
    unsigned char image[1024];
    // The first search uses mode 2 and each later one mode 3; the loop ends when no further
    // solution of either type is found.
    for (int mode = 2; ssf_find_record_of(file, mode, 2, types, &found) == 0; mode = 3) {
        const long at = std::ftell(file);
        std::int16_t type = 0, length = 0;
        if (at < 0 || ssf_read_record(file, image, sizeof image, &type, &length) != 0) return 1;
        if (type == SSF_SOLUTION) {
            SsfSolution s{};
            if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return 1;
            // The two types mark life in opposite ways: a solution lives while inProject is not 0,
            // a point solution while bit 0 of its flags is clear.
            if (s.inProject != 0) return 1;
        } else {
            SsfPointSolution p{};
            if (ssf_record_in(type, image, length, &p, sizeof p) != 0) return 1;
            if (!(p.flags & 1u)) return 1;
        }
        // Reading went past the record, so the position goes back to its start before the next
        // search.
        if (std::fseek(file, at, SEEK_SET) != 0) return 1;
    }
    return 0;
}

// Tries the file under its first name and then with the last letter changed to x, so a path ending
// in ssf is next tried as ssx. It is a failure only when neither can be removed.
int pdbsol_remove_static_file(std::uint32_t solutionId)
{
    using namespace pdbsol_impl;
    char path[300] = {};
    if (mcdbssf_path(nullptr, static_cast<std::int32_t>(solutionId), "ssf", path, sizeof path) != 0)
        return trace_error(kModule, __LINE__), -1;
    if (std::remove(path) == 0) return 0;
    const std::size_t n = std::strlen(path);
    // An empty path would make the index n - 1 below wrap round.
    if (n == 0) return trace_error(kModule, __LINE__), -1;
    path[n - 1] = 'x';
    if (std::remove(path) != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Answers 0, which the callers take as granted, whatever the mode and mask. Callers still pair it
// with pdblocks_unlock on each way out after a grant.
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
    // Bits 12 to 14 hold a class from 0 to 7; only 2, 3 and 7 give a code other than 0.
    const unsigned cls = (f >> 12) & 7u;
    const bool b15 = f & (1u << 15), b16 = f & (1u << 16), b1718 = f & (3u << 17), b30 = f & (1u << 30);
    switch (cls) {
    case 2: return 1;
    case 7: return 3;
    case 3:
        // Bits 17 and 18 outrank bits 15 and 30. Flags 0x23000 give 2 and 0x33000 give 4. Without
        // them, 0x13000 gives 5, 0x1B000 gives 8, and 0x4001B000 with bit 30 added gives 6.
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
    // The record stores the second point as differences from the first, so the sums are formed in
    // degrees before the conversion; heights are not scaled.
    const double points[6] = {r->latitude * kDegree,
                              r->longitude * kDegree,
                              r->height,
                              (r->latitude + r->latitudeDelta) * kDegree,
                              (r->longitude + r->longitudeDelta) * kDegree,
                              r->height + r->heightDelta};
    double xyz[6];
    if (geodetic_to_cartesian(2, points, nullptr, kA, kB, xyz, nullptr) != 0) return trace_error(kQdbModule, __LINE__), -1;
    // The first three values belong to the from point, so the vector runs from it to the to point,
    // in the record's own direction.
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

// The project database interface's baseline and lock calls (no store answers them).
FERRIX_API std::int32_t db_ListBL(void*, ...);
FERRIX_API std::int32_t db_ReadBL(void*, ...);
FERRIX_API std::int32_t db_DeleteBL(void*, ...);
FERRIX_API std::int32_t db_GetCDBownerofOCC(void*, ...);
FERRIX_API std::int32_t db_ListRecordLockHolders(void*, ...);

// One store shared by all wrappers below. They look at its entries on each call, so a changed
// entry takes effect at once.
PdbProjectStore& pdb_project_store()
{
    static PdbProjectStore store;
    return store;
}

void pdb_project_store_reset() { pdb_project_store() = PdbProjectStore{}; }

namespace pdbsol_impl {

const char* const kLocksModule = "PDBLOCKS";
// The record lock kinds by bit of a lock mask.
constexpr std::int32_t kLockKinds[8] = {10003, 10010, 10004, 10005, 10002, 10001, 10006, 10000};

std::int32_t listBaselines(std::vector<PdbBaseline>* out)
{
    const auto& entry = pdb_project_store().list_baselines;
    if (entry) return entry(out);
    void* list = nullptr;
    return db_ListBL(nullptr, &list, projinfo_project_id());
}

// With next set, the record that follows key is wanted instead of the one at key; removeStatic
// walks a solution's records this way.
std::int32_t readBaseline(std::uint32_t key, bool next, PdbBaseline* out)
{
    const auto& entry = pdb_project_store().read_baseline;
    if (entry) return entry(key, next, out);
    unsigned char image[PDB_BASELINE_BYTES] = {};
    return db_ReadBL(nullptr, image, key, next ? 1 : 0);
}

std::int32_t deleteBaseline(std::uint32_t key)
{
    const auto& entry = pdb_project_store().delete_baseline;
    if (entry) return entry(key);
    return db_DeleteBL(nullptr, key);
}

std::int32_t occupationOwner(std::int32_t occupation, std::uint32_t* fileId)
{
    const auto& entry = pdb_project_store().occupation_owner;
    if (entry) return entry(occupation, fileId);
    return db_GetCDBownerofOCC(nullptr, fileId, occupation);
}

std::int32_t lockHolders(std::int32_t kind, std::vector<std::string>* holders)
{
    const auto& entry = pdb_project_store().lock_holders;
    if (entry) return entry(kind, holders);
    void* list = nullptr;
    return db_ListRecordLockHolders(nullptr, &list, projinfo_project_id(), kind);
}

// The occupation ids of the point; an empty list when it cannot be opened.
bool pointOccupations(const DbPointRecord& point, std::vector<std::int32_t>* ids)
{
    DbList* list = nullptr;
    // On failure ids is left as it was. On success the occupations are appended, without clearing
    // what the list already held.
    if (db_ListOCCinPoint(nullptr, &list, &point, DB_LIST_OCCUPATIONS) != DB_OK || !list) return false;
    DbOccupationRecord occupation{};
    while (db_GetNextOCC(nullptr, list, &occupation) == DB_OK) ids->push_back(occupation.id);
    db_FreeList(nullptr, &list);
    return true;
}

// The stored baselines of one occupation pair, the first occupation's direction kept. 0 or -1.
int pairSolutions(std::int32_t first, std::int32_t second, std::vector<ProjectSolution>* out)
{
    const auto it = state().index.find(pairKey(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)));
    if (it == state().index.end()) return 0;
    // Mask 129 is bits 0 and 7. A refused lock is reported to the user and counts as no solutions,
    // not as a failure.
    if (pdblocks_lock(1, 129) != 0) {
        pdblocks_report_holders(129);
        return 0;
    }
    int status = 0;
    for (const Item& item : it->second) {
        PdbBaseline r{};
        if (readBaseline(item.key, false, &r) != 0) {
            // The comma expression writes the trace and yields -1. The loop is left with break
            // instead of a return so that the unlock at the end still runs.
            status = (trace_error(kModule, __LINE__), -1);
            break;
        }
        // Point solutions with the top flag bit set are left out of the report; either mark alone
        // does not exclude a record.
        if ((r.flags & 0x80000000u) && (r.entryFlags & PDB_ENTRY_POINT_SOLUTION)) continue;
        DbPointRecord fromPoint{}, toPoint{};
        fromPoint.id = static_cast<std::int32_t>(r.fromPoint);
        toPoint.id = static_cast<std::int32_t>(r.toPoint);
        if (db_ReadPoint(nullptr, &fromPoint, DB_BY_ID) != DB_OK || db_ReadPoint(nullptr, &toPoint, DB_BY_ID) != DB_OK) {
            status = (trace_error(kModule, __LINE__), -1);
            break;
        }
        // Start at 0 because the results of the two lookups are not checked: an owner that is not
        // filled in stays 0.
        std::uint32_t fromOwner = 0, toOwner = 0;
        occupationOwner(static_cast<std::int32_t>(r.fromOccupation), &fromOwner);
        occupationOwner(static_cast<std::int32_t>(r.toOccupation), &toOwner);
        ProjectSolution p{};
        p.code = pdbqdb_solution_code(&r);
        pdbsol_baseline_span(&r, &p.start, &p.end);
        if (pdbqdb_vector_xyz(&r, p.vector) != 0) {
            status = (trace_error(kModule, __LINE__), -1);
            break;
        }
        p.quality[0] = r.quality1;
        p.quality[1] = r.quality2;
        // The index does not keep direction, so a record of this pair may run either way. If it
        // runs from 7 to 3 and was asked for as (3, 7), the owners and names change places and {1,
        // 2, 3} becomes {-1, -2, -3}; the three must turn together.
        const bool forward = r.fromOccupation == static_cast<std::uint32_t>(first) &&
                             r.toOccupation == static_cast<std::uint32_t>(second);
        p.owners[0] = forward ? fromOwner : toOwner;
        p.owners[1] = forward ? toOwner : fromOwner;
        // Takes at most 20 characters of the point's name, whether or not a terminator follows
        // them.
        std::snprintf(p.names[0], sizeof p.names[0], "%.20s", forward ? fromPoint.name : toPoint.name);
        std::snprintf(p.names[1], sizeof p.names[1], "%.20s", forward ? toPoint.name : fromPoint.name);
        if (!forward)
            for (double& v : p.vector) v = -v;
        out->push_back(p);
    }
    pdblocks_unlock(129);
    return status;
}

// Retires a kinematic solution in its ".ssk" file and deletes its baseline record; the file goes
// when none of its solutions lives. 0 or -1.
int removeKinematic(const PdbBaseline& r)
{
    // Opened for reading and writing without truncation, as the solution is changed in place.
    std::FILE* file = mcdbssf_open(nullptr, static_cast<std::int32_t>(r.solutionId), "ssk", "r+b");
    if (!file) return trace_error(kModule, __LINE__), -1;
    // The order matters: the record is deleted only once the solution in the file has been
    // retired, so a failure to retire it leaves the record stored.
    if (pdbsol_retire_kinematic(file, r.number, (r.entryFlags & PDB_ENTRY_POINT_SOLUTION) != 0) != 0 ||
        deleteBaseline(r.key) != 0) {
        std::fclose(file);
        return trace_error(kModule, __LINE__), -1;
    }
    // Looked up while the file is still open, then closed before the removal, since Windows may
    // refuse to remove an open file.
    const bool live = pdbsol_file_has_live_solution(file) != 0;
    std::fclose(file);
    if (!live) {
        char path[300] = {};
        if (mcdbssf_path(nullptr, static_cast<std::int32_t>(r.solutionId), "ssk", path, sizeof path) != 0 ||
            std::remove(path) != 0)
            return trace_error(kModule, __LINE__), -1;
    }
    return 0;
}

// Deletes a static solution's result file and every baseline record of its solution id. 0 or -1.
int removeStatic(const PdbBaseline& solution)
{
    // The result is not used: a file that cannot be removed must not keep the records from being
    // deleted.
    pdbsol_remove_static_file(solution.solutionId);
    PdbBaseline r{};
    // The solution id itself serves as the key of the first record to read; the others are reached
    // by stepping on from there.
    if (readBaseline(solution.solutionId, false, &r) != 0) return trace_error(kModule, __LINE__), -1;
    while (r.solutionId == solution.solutionId) {
        if (deleteBaseline(r.key) != 0) return trace_error(kModule, __LINE__), -1;
        // Kept aside because the next read overwrites r. The step to the following record starts
        // from a key that has just been deleted. A failing read means the walk is over and is no
        // error.
        const std::uint32_t key = r.key;
        if (readBaseline(key, true, &r) != 0) break;
    }
    return 0;
}

}  // namespace pdbsol_impl

int pdbsol_index_build()
{
    using namespace pdbsol_impl;
    if (projinfo_project_id() == 0) return trace_error(kModule, __LINE__), -1;
    // Starts from an empty index; otherwise a second build would enter each baseline twice.
    pdbsol_index_free();
    // Set before the lock and the listing, so the index counts as existing, though empty, when
    // either of them fails.
    state().exists = true;
    if (pdblocks_lock(1, 1) != 0) {
        pdblocks_report_holders(1);
        return 0;
    }
    std::vector<PdbBaseline> baselines;
    // A failed listing is treated like an empty one, and the build still returns 0.
    if (listBaselines(&baselines) == DB_OK)
        for (const PdbBaseline& b : baselines)
            if (pdbsol_index_add_baseline(b.fromOccupation, b.toOccupation, &b) != 0) {
                trace_error(kModule, __LINE__);
                break;
            }
    pdblocks_unlock(1);
    return 0;
}

// Deletes the pair's stored solutions whose span overlaps the given one, in the store, in the
// result files and in the index. Returns 0 also when there is nothing to delete or the lock is
// refused.
int pdbsol_delete_superseded(std::uint32_t occupation1, std::uint32_t occupation2, const GpsTime* start,
                             const GpsTime* end)
{
    using namespace pdbsol_impl;
    if (projinfo_project_id() == 0) return trace_error(kModule, __LINE__), -1;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    const auto key = pairKey(occupation1, occupation2);
    const auto it = state().index.find(key);
    if (it == state().index.end()) return 0;
    // Mode 2 is asked for here, where records are deleted; the methods that only read ask for mode
    // 1.
    if (pdblocks_lock(2, 1) != 0) {
        pdblocks_report_holders(1);
        return 0;
    }
    int status = 0;
    // A reference into the map, valid until the pair's entry is erased at the end.
    std::vector<Item>& items = it->second;
    for (auto i = items.begin(); i != items.end();) {
        if (gps_time_overlap(&i->start, &i->end, start, end, nullptr, nullptr) != 0) {
            ++i;
            continue;
        }
        PdbBaseline r{};
        // When the record can no longer be read there is nothing to delete, and only the item is
        // dropped.
        if (readBaseline(i->key, false, &r) == 0) {
            // Bits 8 to 11 hold a kind and 3 stands for kinematic, as in flags 0x300.
            const bool kinematic = ((r.flags >> 8) & 0xFu) == 3;
            if ((kinematic ? removeKinematic(r) : removeStatic(r)) != 0) {
                // The solution is still stored: its item stays.
                status = (trace_error(kModule, __LINE__), -1);
                break;
            }
        }
        // erase returns the item after the removed one, so i is not advanced here as it is in the
        // branch without overlap.
        i = items.erase(i);
    }
    pdblocks_unlock(1);
    // Drops the pair once its last item is gone. This ends the life of items, so it must be the
    // last use of it.
    if (items.empty()) state().index.erase(key);
    return status;
}

// Collects the stored solutions between two named points by trying each occupation of the first
// with each of the second. Results are appended to out, so those found before a failure remain in
// it.
int pdbsol_previous_solutions(const char* point1, const char* point2, std::vector<ProjectSolution>* out)
{
    using namespace pdbsol_impl;
    if (!point1 || !point2 || !out || projinfo_project_id() == 0) return trace_error(kModule, __LINE__), -1;
    // Mask 192 is bits 6 and 7 and stays held while pairSolutions takes and gives back its own
    // lock.
    if (pdblocks_lock(1, 192) != 0) {
        pdblocks_report_holders(192);
        return 0;
    }
    // Each return after the lock goes through this so that the lock is given back.
    auto done = [](int status) {
        pdblocks_unlock(192);
        return status;
    };
    const std::int32_t id1 = mcdbutil_station_point_id(point1), id2 = mcdbutil_station_point_id(point2);
    // A name without a point in the database means no earlier solutions, not a failure.
    if (id1 <= 0 || id2 <= 0) return done(0);
    DbPointRecord a{}, b{};
    a.id = id1;
    b.id = id2;
    if (db_ReadPoint(nullptr, &a, DB_BY_ID) != DB_OK || db_ReadPoint(nullptr, &b, DB_BY_ID) != DB_OK)
        return done((trace_error(kModule, __LINE__), -1));
    std::vector<std::int32_t> first;
    // The result can be ignored: if the list does not open, first stays empty and the loop does
    // nothing.
    pointOccupations(a, &first);
    for (std::int32_t o1 : first) {
        std::vector<std::int32_t> second;
        if (!pointOccupations(b, &second)) continue;
        for (std::int32_t o2 : second)
            if (pairSolutions(o1, o2, out) != 0) return done((trace_error(kModule, __LINE__), -1));
    }
    return done(0);
}

// Shows at most one message, for the lowest bit of the mask whose holders can be listed. With mask
// 129 it asks for kind 10003 (bit 0), and for kind 10000 (bit 7) only if the first query fails.
std::int32_t pdblocks_report_holders(std::int32_t mask)
{
    using namespace pdbsol_impl;
    if (projinfo_project_id() == 0) return trace_error(kLocksModule, __LINE__), -1;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1 << bit))) continue;
        std::vector<std::string> holders;
        if (lockHolders(kLockKinds[bit], &holders) != DB_OK) continue;
        // An empty list shows no message but still ends the search, because the query itself
        // succeeded.
        if (!holders.empty()) {
            char text[300];
            // The holder's name is cut to 20 characters and snprintf keeps the whole text within
            // the buffer.
            std::snprintf(text, sizeof text, res_string(PDB_TEXT_LOCK_HOLDER), holders.front().substr(0, 20).c_str());
            error_box(text);
        }
        break;
    }
    return 0;
}

namespace {
// The constructor runs during static initialisation and connects the engine's entries to the
// methods above.
struct PdblocksInstaller {
    PdblocksInstaller()
    {
        FerrixSeams& s = ferrix_seams();
        s.pdbsol_previous_solutions = [](const char* from, const char* to, std::vector<ProjectSolution>* out) {
            return pdbsol_previous_solutions(from, to, out);
        };
        // The engine hands the mask over by pointer; a null pointer is read as mask 0.
        s.pdblocks_lock = [](std::int32_t mode, std::int32_t* word) { return pdblocks_lock(mode, word ? *word : 0); };
        s.pdblocks_unlock = [](std::int32_t* word) { return pdblocks_unlock(word ? *word : 0); };
    }
} pdblocksInstaller;
}  // namespace
