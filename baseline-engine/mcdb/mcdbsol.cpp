// Stored solution record sets, their linking to segments and stations, and their deletion.
#include "baseline-engine/mcdb/mcdbsol.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/nardo/nardo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mcdbsol_impl {

// Stores solutions with their sub-records and keeps segments and stations in step with them. A
// caller opens a set for one vector or for all solutions, makes or reads a node, adds sub-records
// through numbered fields and then writes the node. Writing also reads the stored file entries
// back and links each to its segment and, for positioning solutions, its station, so the entries
// must exist before the write. Deletion undoes this in reverse: references, sub-records, then the
// solutions. The image functions at the end fix the byte layout on which all of this depends.
const char* const kModule = "mcdbsol";
// Separate tag for errors raised by the two collecting functions near the end.
const char* const kImageModule = "mcsol";
// Record types start at 10000 and sets at 20000. A solution is a member of 20005, owned by the
// system record, and, when opened under a vector, also of 20004, owned by that vector's record.
constexpr int kVectorType = 10004;
constexpr int kType = 10005;
constexpr int kVectorSolutions = 20004;
constexpr int kAllSolutions = 20005;
// Emptied only when every solution is deleted.
constexpr int kSystemAny = 20003;
// The solution references of a segment; the segment record is the owner.
constexpr int kSolRefSet = 20016;
// Key that finds a vector's record from its id, given as four bytes with the low byte first.
constexpr int kKeyVector = 4000;
// Key over solution ids. It serves lookups and also gives the last id in use when a new one is
// needed.
constexpr int kKeyId = 5000;

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

McdbNode* failNull(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return nullptr;
}

McdbRecordSet* failSet(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return nullptr;
}

// An owner id of -1 means all solutions, so the walk goes through the system record's set.
int ownerSet(const McdbSetHeader* h) { return h->ownerId == -1 ? kAllSolutions : kVectorSolutions; }

// The system record's address (the owner of set 20005); 0 when it cannot be had.
std::uint32_t systemAddress()
{
    NardoAddress address = 0;
    if (nardo_get_owner(kAllSolutions, &address, 0, mcdb_task()) != NARDO_OK) return 0;
    return address;
}

// The owner of a vector's solutions made current: its address, or 0 (error set).
std::uint32_t findOwner(std::int32_t vectorId)
{
    NardoTask* task = mcdb_task();
    if (vectorId == -1) {
        // An empty set is not an error here: the miss is only noted, and the owner is still made
        // current below.
        if (nardo_first_member(kAllSolutions, 0, task) != NARDO_OK) mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
        if (nardo_owner_to_current(kAllSolutions, 0, task) != NARDO_OK) {
            fail(MCDB_E_CURRENCY, __LINE__);
            return 0;
        }
    } else {
        std::uint8_t key[4];
        // The key must have the same byte order as the image in which the id was stored.
        mcdb_put32(key, static_cast<std::uint32_t>(vectorId));
        const int status = nardo_key_find(kKeyVector, key, 0, task);
        if (status == NARDO_NOT_FOUND) {
            // No solution of the vector stored yet: the writer then makes the vector's set.
            mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
            return 0;
        }
        if (status != NARDO_OK) {
            fail(MCDB_E_FIND, __LINE__);
            return 0;
        }
    }
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) {
        fail(MCDB_E_ADDRESS, __LINE__);
        return 0;
    }
    return address;
}

McdbNode* readCurrent(McdbRecordSet* set, McdbSetHeader* h)
{
    return mcdbset_read_current<McdbSolution, MCDB_SOLUTION_IMAGE>(set, h, mcsol_from_image, MCDB_E_READ, kModule);
}

// Writes a solution record, new or existing, and leaves it as the header's current member. An
// address of 0 marks a solution not yet stored; it is filled in only once all connections have
// succeeded.
int store(McdbSetHeader* h, McdbSolution* s)
{
    NardoTask* task = mcdb_task();
    if (s->id == 0) {
        const int status = nardo_key_last(kKeyId, 0, task);
        if (status == NARDO_NOT_FOUND) {
            s->id = 1;
        } else if (status != NARDO_OK) {
            return fail(MCDB_E_FIND, __LINE__);
        } else {
            std::uint8_t last[4];
            if (nardo_key_read(last, task) != NARDO_OK) return fail(MCDB_E_READ, __LINE__);
            // The new id follows the last one in the key: after 41 comes 42, and an empty key
            // starts at 1. Id 0 therefore means that none has been given.
            s->id = static_cast<std::int32_t>(mcdb_get32(last)) + 1;
        }
    }
    std::uint8_t image[MCDB_SOLUTION_IMAGE];
    mcsol_to_image(s, image);
    // An existing record is rewritten in place; its set memberships need no change.
    if (s->address) {
        if (nardo_make_current(s->address, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
        if (nardo_write(image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
        h->currentMember = s->address;
        return 0;
    }
    if (nardo_create(kType, image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);
    // Finding and setting the owner can move the current record, so the new record's address is
    // kept and made current again before it is connected.
    const std::uint32_t system = systemAddress();
    if (!system || nardo_set_owner(kAllSolutions, system, 0, task) != NARDO_OK ||
        nardo_make_current(address, 0, task) != NARDO_OK || nardo_connect(kAllSolutions, 0, task) != NARDO_OK) {
        nardo_make_current(address, 0, task);
        // The record belongs to no set yet, so a plain delete is enough. It is made current first
        // because the failed step may have left another record current.
        nardo_delete(0, task);
        return fail(MCDB_E_CONNECT, __LINE__);
    }
    if (h->ownerId != -1) {
        if (nardo_set_owner(kVectorSolutions, h->ownerAddress, 0, task) != NARDO_OK) {
            nardo_make_current(address, 0, task);
            // By now the record is a member of the set of all solutions and must be disconnected
            // from it as well as deleted.
            nardo_disconnect_delete(0, task);
            return fail(MCDB_E_SET_POSITION, __LINE__);
        }
        if (nardo_make_current(address, 0, task) != NARDO_OK || nardo_connect(kVectorSolutions, 0, task) != NARDO_OK) {
            nardo_make_current(address, 0, task);
            nardo_disconnect_delete(0, task);
            return fail(MCDB_E_CONNECT, __LINE__);
        }
    }
    s->address = address;
    h->currentMember = address;
    return 0;
}

// The sub-record kinds: set, record type, image size, first field number.
struct SubField {
    int set;
    int type;
    int slot;
    int first;
};

// Each kind takes six consecutive field numbers: first, next, last, previous, rewrite, create. The
// first four offsets equal the MCDB motions and are passed on as such, so the order must not
// change.
const SubField kSubFields[] = {{20006, 10006, 0, 6},
                               {20007, 10007, 1, 12},
                               {20008, 10008, 2, 18},
                               {20009, 10009, 3, 24},
                               {20010, 10010, 4, 30}};

// Splits a field number into kind and operation. Field 13 is 12 + 1, the next record of set 20007;
// field 35 is 30 + 5, a new record in set 20010. Null for a number outside 6 to 35.
const SubField* subField(int field, int* op)
{
    for (const SubField& f : kSubFields)
        if (field >= f.first && field <= f.first + 5) {
            *op = field - f.first;
            return &f;
        }
    return nullptr;
}

// The output must be the structure that belongs to the slot, as the type is lost in the void
// pointer.
void decode(int slot, const std::uint8_t* image, void* out)
{
    switch (slot) {
    case 0: mcsol_file_entry_from_image(image, static_cast<SolutionFileEntry*>(out)); break;
    case 1: mcsol_vector_entry_from_image(image, static_cast<SolutionVectorEntry*>(out)); break;
    // The matrix has no codec of its own: nine doubles in a row, 72 bytes.
    case 2:
        for (int i = 0; i < 9; ++i) static_cast<SolutionMatrix*>(out)->m[i] = mcdb_get_double(image + 8 * i);
        break;
    case 3: mcsol_matrix_values_from_image(image, static_cast<SolutionMatrixValues*>(out)); break;
    default: mcsol_parameter_from_image(image, static_cast<SolutionParameter*>(out)); break;
    }
}

// Mirror of decode; the two must change together or stored records are misread.
void encode(int slot, const void* in, std::uint8_t* image)
{
    switch (slot) {
    case 0: mcsol_file_entry_to_image(static_cast<const SolutionFileEntry*>(in), image); break;
    case 1: mcsol_vector_entry_to_image(static_cast<const SolutionVectorEntry*>(in), image); break;
    case 2:
        for (int i = 0; i < 9; ++i) mcdb_put_double(image + 8 * i, static_cast<const SolutionMatrix*>(in)->m[i]);
        break;
    case 3: mcsol_matrix_values_to_image(static_cast<const SolutionMatrixValues*>(in), image); break;
    default: mcsol_parameter_to_image(static_cast<const SolutionParameter*>(in), image); break;
    }
}

int readSub(McdbSolution* s, const SubField& f, int motion, void* out)
{
    // Sized for the vector entry, whose codec uses 104 bytes, the most of the five kinds; the file
    // entry comes next with 102.
    std::uint8_t image[MCDB_VECTOR_ENTRY_IMAGE];
    // Each kind has its own saved member, so walks over different kinds of one solution do not
    // disturb each other. On failure the output is left untouched.
    if (mcdbset_read(f.set, s->address, &s->subMember[f.slot], motion, image, kModule) != 0) return -1;
    decode(f.slot, image, out);
    return 0;
}

int writeSub(McdbSolution* s, const SubField& f, bool create, const void* in)
{
    std::uint8_t image[MCDB_VECTOR_ENTRY_IMAGE];
    encode(f.slot, in, image);
    // A new sub-record needs its solution as owner, so the solution must have been stored first. A
    // rewrite needs only the saved member, and does nothing when there is none.
    if (create && !s->address) return fail(MCDB_E_CURRENCY, __LINE__);
    return mcdbset_write(f.set, f.type, s->address, &s->subMember[f.slot], image, create, kModule);
}

// The file entries of a stored solution, in set order; false when a read fails.
bool fileEntries(const McdbSolution& s, std::vector<SolutionFileEntry>& out)
{
    // The walk keeps its own position, so the solution's saved members stay as the caller left
    // them.
    std::uint32_t member = 0;
    SolutionFileEntry e;
    std::uint8_t image[MCDB_FILE_ENTRY_IMAGE];
    for (int motion = MCDB_FIRST;; motion = MCDB_NEXT) {
        NardoTask* task = mcdb_task();
        // Currency is set up again on every pass, so the walk does not depend on what the task did
        // in between.
        if (nardo_make_current(s.address, 0, task) != NARDO_OK || nardo_current_to_owner(20006, 0, task) != NARDO_OK)
            return fail(MCDB_E_CURRENCY, __LINE__), false;
        if (member && nardo_set_member(20006, member, 0, task) != NARDO_OK)
            return fail(MCDB_E_SET_POSITION, __LINE__), false;
        const int status = motion == MCDB_FIRST ? nardo_first_member(20006, 0, task) : nardo_next_member(20006, 0, task);
        // The only successful way out; a solution without file entries gives an empty vector.
        if (status == NARDO_END_OF_SET) return true;
        if (status != NARDO_OK) return fail(MCDB_E_FIND, __LINE__), false;
        NardoAddress address = 0;
        if (nardo_current_address(&address, 0, task) != NARDO_OK || nardo_read(image, 0, task) != NARDO_OK)
            return fail(MCDB_E_READ, __LINE__), false;
        member = address;
        mcsol_file_entry_from_image(image, &e);
        out.push_back(e);
    }
}

// Sum of the three variances on the diagonal of a 3 x 3 matrix, the same whether it is stored by
// rows or by columns.
double diagonalSum(const double* c) { return c[0] + c[4] + c[8]; }

// Adds the solution reference to the segment of the entry's file at the solution's start and,
// for a positioning solution, stores the station's solved position.
int linkEntry(const McdbSolution& s, const SolutionFileEntry& e)
{
    McdbRecordSet* segments = mcdbseg_open(e.fileId, MCDB_WRITE);
    if (!segments) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    int result = -1;
    McdbNode* node = mcdbseg_find_at_time(segments, &s.summary.start);
    if (!node) {
        trace_error(kModule, __LINE__);
        mcdbseg_close(segments);
        return -1;
    }
    auto* seg = static_cast<McdbSegment*>(node->record);
    const double sum = diagonalSum(e.covariance);
    McdbSolutionRef ref{};
    ref.solutionId = s.id;
    // Root of the summed variances in millimetres, rounded. Three variances of 0.000004 give
    // 0.00346, so 3.46 + 0.5 is cut to 3. A sum that is negative or NaN counts as 0, which keeps
    // the root defined.
    ref.precisionMm = static_cast<std::int32_t>(std::sqrt(sum > 0 ? sum : 0.0) * 1000.0 + 0.5);
    ref.kind = s.summary.type;
    if (mcdbseg_set_field(node, 35, &ref) != 0) {
        trace_error(kModule, __LINE__);
        mcdbseg_close(segments);
        return -1;
    }
    // Runs once; break serves as a jump to the close below, with result still -1.
    do {
        // A station is updated only if the solution carries positions, the entry's class is below
        // the limit and the segment has a name to look the station up by.
        if ((s.summary.flags & SOLUTION_POSITIONS) && e.qualityClass < SOLUTION_NO_POSITION_CLASS && seg->name[0]) {
            McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
            if (!stations) {
                trace_error(kModule, __LINE__);
                break;
            }
            McdbNode* station = mcdbstn_find_by_name(stations, seg->name);
            bool ok = station != nullptr;
            if (ok) {
                // Works on a copy: the offset is computed for the solved place, stored back in the
                // segment, and then subtracted so that the station gets the position of the mark
                // rather than of the antenna.
                AntennaBlock antenna = seg->antenna;
                antenna_height_to_offset(e.x, e.y, e.z, &antenna);
                mcdbseg_set_field(node, 10, &antenna);
                PositionRecord p{};
                p.time = s.summary.start;
                p.qualityClass = e.qualityClass;
                p.x = e.x - antenna.offset[0];
                p.y = e.y - antenna.offset[1];
                p.z = e.z - antenna.offset[2];
                p.sigma = sum;
                std::int16_t flags = 0;
                // The station's flags are read before the solved bit is added, so the other bits
                // survive.
                ok = mcdbstn_set_field(station, 6, &p) == 0 && mcdbstn_get_field(station, 3, &flags) == 0;
                flags = static_cast<std::int16_t>(flags | STATION_SOLVED);
                // The chain stops at the first failure, so the station is not written with only
                // part of its fields set.
                ok = ok && mcdbstn_set_field(station, 3, &flags) == 0 && mcdbstn_write(stations, station) == 0;
            }
            if (mcdbstn_close(stations) != 0) ok = false;
            if (!ok) {
                trace_error(kModule, __LINE__);
                break;
            }
        }
        // Needed also when no station was touched, as the segment has received the new reference.
        if (mcdbseg_write(segments, node) != 0) {
            trace_error(kModule, __LINE__);
            break;
        }
        result = 0;
    } while (false);
    if (mcdbseg_close(segments) != 0) result = -1;
    return result;
}

// All entries are read before the first is linked, so the walk is not mixed with the segment and
// station work. A failure stops the linking; entries already linked stay so.
int link(const McdbSolution& s)
{
    std::vector<SolutionFileEntry> entries;
    if (!fileEntries(s, entries)) return -1;
    for (const SolutionFileEntry& e : entries)
        if (linkEntry(s, e) != 0) return -1;
    return 0;
}

// Removes from every segment of the file the references to the given solutions.
int removeReferences(std::int32_t fileId, const std::vector<std::int32_t>& ids)
{
    McdbRecordSet* segments = mcdbseg_open(fileId, MCDB_READ);
    if (!segments) return -1;
    // Only the addresses are kept, so the segment set can be closed before the references are
    // changed.
    std::vector<std::uint32_t> addresses;
    for (McdbNode* n = mcdbseg_move(segments, MCDB_FIRST); n; n = mcdbseg_move(segments, MCDB_NEXT))
        addresses.push_back(static_cast<McdbSegment*>(n->record)->address);
    mcdbseg_close(segments);
    NardoTask* task = mcdb_task();
    for (std::uint32_t address : addresses) {
        // Deleting a member loses the set's position: start again from the first after each.
        for (bool again = true; again;) {
            again = false;
            if (nardo_set_owner(kSolRefSet, address, 0, task) != NARDO_OK) return fail(MCDB_E_SET_POSITION, __LINE__);
            for (int status = nardo_first_member(kSolRefSet, 0, task); status != NARDO_END_OF_SET;
                 status = nardo_next_member(kSolRefSet, 0, task)) {
                if (status != NARDO_OK) return fail(MCDB_E_FIND, __LINE__);
                std::uint8_t image[MCDB_SOLREF_IMAGE];
                if (nardo_read(image, 0, task) != NARDO_OK) return fail(MCDB_E_READ, __LINE__);
                // The solution id is the first four bytes of a reference image.
                const auto id = static_cast<std::int32_t>(mcdb_get32(image));
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
                if (nardo_disconnect_delete(0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
                again = true;
                break;
            }
        }
    }
    return 0;
}

// A filter of 0 lets everything through, so entries whose value is 0 cannot be singled out.
template <class T>
bool matches(const T& value, std::int32_t filter)
{
    return filter == 0 || static_cast<std::int32_t>(value) == filter;
}

}  // namespace mcdbsol_impl

McdbRecordSet* mcdbsol_open(std::int32_t vectorId, std::int16_t mode)
{
    using namespace mcdbsol_impl;
    if (!mcdb_task()) return failSet(MCDB_E_NO_DATABASE, __LINE__);
    std::uint32_t address = 0;
    if (mode == MCDB_READ || mode == MCDB_WRITE) {
        address = findOwner(vectorId);
        if (!address) {
            // A vector without a stored record is an ordinary answer and is not traced; the caller
            // can tell it from a real failure by the MCDB_E_FIND left as last error.
            if (mcdb_last_error() != MCDB_E_FIND) trace_error(kModule, __LINE__);
            return nullptr;
        }
    }
    return mcdbset_open(vectorId, mode, address, kType);
}

// Creates the record that will own a vector's solutions and opens a set on it; mcdbsol_open is the
// one to use when that record exists.
McdbRecordSet* mcdbsol_open_vector(std::int32_t vectorId, std::int16_t mode)
{
    using namespace mcdbsol_impl;
    NardoTask* task = mcdb_task();
    if (!task) return failSet(MCDB_E_NO_DATABASE, __LINE__);
    // One buffer serves as key and as record image, since the id stands in its first four bytes;
    // the rest is stored as zeros.
    std::uint8_t image[MCDB_VECTOR_IMAGE] = {};
    mcdb_put32(image, static_cast<std::uint32_t>(vectorId));
    // -1 stands for all solutions and so cannot be the id of a vector.
    if (vectorId == -1 || nardo_key_find(kKeyVector, image, 0, task) == NARDO_OK) {
        trace_error_text(kModule, __LINE__, "vector exists already\n");
        return nullptr;
    }
    if (nardo_create(kVectorType, image, 0, task) != NARDO_OK) return failSet(MCDB_E_WRITE, __LINE__);
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) return failSet(MCDB_E_ADDRESS, __LINE__);
    return mcdbset_open(vectorId, mode, address, kType);
}

// Stores the record at once, so the returned node already has an id and an address and can take
// sub-records. The end starts out equal to the start; the caller sets the rest of the summary and
// writes the node.
McdbNode* mcdbsol_new(McdbRecordSet* set, const GpsTime* start)
{
    using namespace mcdbsol_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || !start) return nullptr;
    // In other modes the set has no owner to which the record could be connected.
    if (h->mode != MCDB_READ && h->mode != MCDB_WRITE) return failNull(MCDB_E_CURRENCY, __LINE__);
    McdbSolution s{};
    s.vectorId = h->ownerId;
    s.summary.start = *start;
    s.summary.end = *start;
    if (store(h, &s) != 0) return nullptr;
    return mcdbset_add_record(set, &s, sizeof s);
}

int mcdbsol_close(McdbRecordSet* set) { return mcdbset_close(set, mcdbsol_impl::kModule); }

McdbNode* mcdbsol_move(McdbRecordSet* set, int motion)
{
    using namespace mcdbsol_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || (h->mode != MCDB_READ && h->mode != MCDB_WRITE)) return nullptr;
    int error = 0;
    const int status = mcdbset_step(h, ownerSet(h), motion, &error);
    // The end of the walk returns null without setting an error, unlike a failed move.
    if (status == NARDO_END_OF_SET) return nullptr;
    if (status != NARDO_OK) return failNull(error, __LINE__);
    return readCurrent(set, h);
}

// Searches all solutions by id, whatever owner the set was opened with. The record found becomes
// the current member, so a later move starts from it.
McdbNode* mcdbsol_find_by_key(McdbRecordSet* set, std::int32_t solutionId)
{
    using namespace mcdbsol_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h) return nullptr;
    std::uint8_t key[4];
    mcdb_put32(key, static_cast<std::uint32_t>(solutionId));
    if (nardo_key_find(kKeyId, key, 0, mcdb_task()) != NARDO_OK) return failNull(MCDB_E_FIND, __LINE__);
    return readCurrent(set, h);
}

// Fields 1 to 5 are copied from memory; the higher ones move through a kind of sub-record and read
// it from the database. The output must have the size of the field asked for.
int mcdbsol_get_field(McdbNode* node, int field, void* out)
{
    using namespace mcdbsol_impl;
    if (!node || !node->record || !out) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSolution*>(node->record);
    switch (field) {
    case 1: std::memcpy(out, &s->id, 4); return 0;
    case 2: std::memcpy(out, &s->vectorId, 4); return 0;
    case 3: std::memcpy(out, &s->stored, 4); return 0;
    case 4: std::memcpy(out, &s->value, 4); return 0;
    case 5: std::memcpy(out, &s->summary, sizeof s->summary); return 0;
    default: break;
    }
    int op = 0;
    if (field > 33) return 0;
    // Only the four motions read. The numbers for rewrite and create, like unknown fields, return
    // 0 and leave the output as it was, so 0 alone does not prove that something was read.
    if (const SubField* f = subField(field, &op); f && op < 4) return readSub(s, *f, op, out);
    return 0;
}

// Fields 2, 4 and 5 change only the copy in memory until mcdbsol_write, whereas sub-records go to
// the database at once. Other numbers are ignored and return 0.
int mcdbsol_set_field(McdbNode* node, int field, const void* in)
{
    using namespace mcdbsol_impl;
    if (!node || !node->record || !in) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSolution*>(node->record);
    switch (field) {
    case 2: std::memcpy(&s->vectorId, in, 4); return 0;
    case 4: std::memcpy(&s->value, in, 4); return 0;
    case 5: std::memcpy(&s->summary, in, sizeof s->summary); return 0;
    default: break;
    }
    int op = 0;
    // Field 11 creates a file entry, field 10 rewrites the one last read or created.
    if (const SubField* f = subField(field, &op); f && op >= 4) return writeSub(s, *f, op == 5, in);
    return 0;
}

int mcdbsol_write(McdbRecordSet* set, McdbNode* node)
{
    using namespace mcdbsol_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h) return -1;
    // A set opened for reading reports success without storing anything.
    if (h->mode == MCDB_READ) return 0;
    if (!node || !node->record) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSolution*>(node->record);
    // Storing comes first because the references need the solution's id, and the file entries are
    // read through its address.
    if (store(h, s) != 0) return -1;
    if (s->summary.type == SOLUTION_TYPE_UNLINKED) return 0;
    if (link(*s) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    return 0;
}

// Deletes the solutions of one vector, or all of them for -1. A vector that has no record gives
// -1. For a single vector, the vector's own record stays and can be opened again.
int mcdbsol_delete(std::int32_t vectorId)
{
    using namespace mcdbsol_impl;
    NardoTask* task = mcdb_task();
    if (!task) return fail(MCDB_E_NO_DATABASE, __LINE__);
    McdbRecordSet* set = mcdbsol_open(vectorId, MCDB_READ);
    if (!set) return -1;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    int result = 0;
    // The solutions and the files their entries name; then their sub-records.
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> files;
    std::vector<std::uint32_t> addresses;
    // Everything needed later is gathered before the first deletion, as the walk and the file
    // entries depend on records that are about to go.
    for (McdbNode* n = mcdbsol_move(set, MCDB_FIRST); n; n = mcdbsol_move(set, MCDB_NEXT)) {
        const auto* s = static_cast<McdbSolution*>(n->record);
        std::vector<SolutionFileEntry> entries;
        if (!fileEntries(*s, entries)) {
            result = -1;
            break;
        }
        ids.push_back(s->id);
        addresses.push_back(s->address);
        // Each file is listed once, however many solutions name it, so its segments are gone
        // through only once.
        for (const SolutionFileEntry& e : entries)
            if (std::find(files.begin(), files.end(), e.fileId) == files.end()) files.push_back(e.fileId);
    }
    // References: only those to the deleted solutions, unless every solution goes.
    for (std::int32_t file : files) {
        if (result != 0) break;
        // When all solutions go, every reference can be cleared without comparing ids.
        const int rc = vectorId == -1 ? mcdbseg_clear_solution_refs(file) : removeReferences(file, ids);
        if (rc != 0) result = -1;
    }
    for (std::uint32_t address : addresses) {
        if (result != 0) break;
        // The sub-records hang on the solution as their owner, so they are deleted before it.
        for (const SubField& f : kSubFields)
            if (mcdbset_delete_all(f.set, address, kModule) != 0) {
                result = -1;
                break;
            }
    }
    if (result == 0) {
        const int owned = ownerSet(h);
        if (nardo_make_current(h->ownerAddress, 0, task) != NARDO_OK ||
            nardo_current_to_owner(owned, 0, task) != NARDO_OK) {
            result = fail(MCDB_E_CURRENCY, __LINE__);
        }
        while (result == 0) {
            // The owner is set again on each pass, because deleting a member loses the position in
            // the set. The first member is taken until none is left.
            if (nardo_set_owner(owned, h->ownerAddress, 0, task) != NARDO_OK) {
                result = fail(MCDB_E_SET_POSITION, __LINE__);
                break;
            }
            const int status = nardo_first_member(owned, 0, task);
            if (status == NARDO_END_OF_SET) break;
            if (status != NARDO_OK || nardo_disconnect_delete(0, task) != NARDO_OK) result = fail(MCDB_E_SET_POSITION, __LINE__);
        }
    }
    // With no solution left, nothing supports the stations' solved positions any more, so they are
    // cleared too.
    if (result == 0 && vectorId == -1) {
        if (mcdbset_delete_all(kSystemAny, h->ownerAddress, kModule) != 0 || mcdbstn_clear_solved_positions() != 0)
            result = -1;
    }
    if (mcdbsol_close(set) != 0) result = -1;
    return result;
}

int mcsol_collect_10009(McdbNode* node, std::int32_t first, std::int32_t second, std::int32_t third,
                        std::int16_t* count, SolutionMatrixValues* out)
{
    using namespace mcdbsol_impl;
    if (!node || !node->record || !count || !out) {
        trace_error(kImageModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSolution*>(node->record);
    *count = 0;
    // The summary's count limits how many entries are returned, and the output must have room for
    // that many. A negative count is taken as 0.
    const int room = std::max<int>(0, s->summary.matrixValuesCount);
    std::uint32_t member = 0;
    std::uint8_t image[MCDB_MATRIX_VALUES_IMAGE];
    for (int motion = MCDB_FIRST; *count < room; motion = MCDB_NEXT) {
        if (mcdbset_read(20009, s->address, &member, motion, image, kImageModule) != 0) {
            // MCDB_E_FIND is how the end of the set is reported, so what has been gathered stands;
            // any other error fails the call.
            if (mcdb_last_error() != MCDB_E_FIND) return -1;
            break;
        }
        SolutionMatrixValues e;
        mcsol_matrix_values_from_image(image, &e);
        // Only the low byte of the first value is compared: a stored 0x0103 matches a filter of 3.
        // The other two are compared in full, and 0 switches each filter off.
        const bool keep = (first == 0 || static_cast<std::uint8_t>(e.first) == static_cast<std::uint8_t>(first)) &&
                          matches(e.second, second) && matches(e.third, third);
        if (keep) out[(*count)++] = e;
    }
    return 0;
}

int mcsol_collect_10010(McdbNode* node, std::int32_t first, std::int32_t second, std::int16_t* count,
                        SolutionParameter* out)
{
    using namespace mcdbsol_impl;
    if (!node || !node->record || !count || !out) {
        trace_error(kImageModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSolution*>(node->record);
    *count = 0;
    // As for the matrix values, the count in the summary is the room the caller must provide.
    const int room = std::max<int>(0, s->summary.parameterCount);
    std::uint32_t member = 0;
    std::uint8_t image[MCDB_PARAMETER_IMAGE];
    for (int motion = MCDB_FIRST; *count < room; motion = MCDB_NEXT) {
        if (mcdbset_read(20010, s->address, &member, motion, image, kImageModule) != 0) {
            if (mcdb_last_error() != MCDB_E_FIND) return -1;
            break;
        }
        SolutionParameter e;
        mcsol_parameter_from_image(image, &e);
        // Rejected entries do not count against the room, so the walk goes on until enough matches
        // are found or the set ends.
        if (matches(e.first, first) && matches(e.second, second)) out[(*count)++] = e;
    }
    return 0;
}

// ---- images

std::uint32_t mcsol_milliseconds(double seconds)
{
    const double ms = std::round(seconds * 1000.0);
    if (!(ms >= -2147483648.0)) return 0;
    if (ms >= 4294967295.0) return 0xFFFFFFFFu;
    // Goes through the signed type because converting a negative double directly to an unsigned
    // integer is undefined.
    if (ms < 0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(ms));
    return static_cast<std::uint32_t>(ms);
}

// The offsets are the stored format and must match mcsol_from_image. Many are not multiples of
// four, so values are placed byte by byte instead of copying the structure.
void mcsol_to_image(const McdbSolution* s, std::uint8_t* p)
{
    const SolutionSummary& m = s->summary;
    // Bytes between the fields, such as 189, 220 and 221, are thus stored as zeros.
    std::memset(p, 0, MCDB_SOLUTION_IMAGE);
    // Takes the raw bits of any four-byte value, so floats are stored without conversion.
    auto put32 = [](std::uint8_t* at, const void* v) {
        std::uint32_t bits;
        std::memcpy(&bits, v, 4);
        mcdb_put32(at, bits);
    };
    mcdb_put32(p + 0, static_cast<std::uint32_t>(s->id));
    mcdb_put32(p + 4, static_cast<std::uint32_t>(s->vectorId));
    mcdb_put32(p + 8, static_cast<std::uint32_t>(s->stored));
    mcdb_put32(p + 12, static_cast<std::uint32_t>(s->value));
    mcdb_put16(p + 16, static_cast<std::uint16_t>(m.start.week));
    mcdb_put32(p + 18, mcsol_milliseconds(m.start.seconds));
    mcdb_put16(p + 22, static_cast<std::uint16_t>(m.end.week));
    mcdb_put32(p + 24, mcsol_milliseconds(m.end.seconds));
    mcdb_put32(p + 28, static_cast<std::uint32_t>(m.flags));
    mcdb_put16(p + 32, static_cast<std::uint16_t>(m.type));
    put32(p + 34, &m.interval);
    for (int i = 0; i < 5; ++i) mcdb_put16(p + 38 + 2 * i, static_cast<std::uint16_t>(m.options[i]));
    for (int i = 0; i < 6; ++i) put32(p + 48 + 4 * i, &m.tests[i]);
    put32(p + 72, &m.varianceFactor);
    mcdb_put16(p + 76, static_cast<std::uint16_t>(m.varianceTestPassed));
    put32(p + 78, &m.ratio);
    put32(p + 82, &m.spareF);
    mcdb_put16(p + 86, static_cast<std::uint16_t>(m.fixed));
    put32(p + 88, &m.precisionFigure);
    mcdb_put16(p + 92, static_cast<std::uint16_t>(m.statisticsCount));
    // The statistics are stored by column, not entry by entry: entry 2 has its codes at 96 and 102
    // and its values at 114, 138 and 162.
    for (int i = 0; i < 6; ++i) {
        const SolutionStatistics& e = m.statistics[i];
        p[94 + i] = e.code[0];
        p[100 + i] = e.code[1];
        put32(p + 106 + 4 * i, &e.observations);
        put32(p + 130 + 4 * i, &e.seconds);
        put32(p + 154 + 4 * i, &e.rms);
    }
    mcdb_put16(p + 178, static_cast<std::uint16_t>(m.stationCount));
    mcdb_put32(p + 180, static_cast<std::uint32_t>(m.referenceFileId));
    mcdb_put16(p + 184, static_cast<std::uint16_t>(m.solutionCode));
    mcdb_put16(p + 186, static_cast<std::uint16_t>(m.satelliteCount));
    p[188] = m.referenceSatellite;
    std::memcpy(p + 190, m.satellites, 30);
    mcdb_put16(p + 222, static_cast<std::uint16_t>(m.vectorCount));
    mcdb_put16(p + 224, static_cast<std::uint16_t>(m.matrixValuesCount));
    mcdb_put16(p + 226, static_cast<std::uint16_t>(m.parameterCount));
}

void mcsol_from_image(const std::uint8_t* p, McdbSolution* s)
{
    // Also clears the address and the saved members, so walks over sub-records start afresh. The
    // address is not part of the image; the reader fills it in.
    std::memset(s, 0, sizeof *s);
    SolutionSummary& m = s->summary;
    auto get32 = [](const std::uint8_t* at, void* v) {
        const std::uint32_t bits = mcdb_get32(at);
        std::memcpy(v, &bits, 4);
    };
    // Restores the sign: 0xFFFF is read as -1.
    auto i16 = [](const std::uint8_t* at) { return static_cast<std::int16_t>(mcdb_get16(at)); };
    s->id = static_cast<std::int32_t>(mcdb_get32(p + 0));
    s->vectorId = static_cast<std::int32_t>(mcdb_get32(p + 4));
    s->stored = static_cast<std::int32_t>(mcdb_get32(p + 8));
    s->value = static_cast<std::int32_t>(mcdb_get32(p + 12));
    m.start = GPS_TIME_ZERO;
    m.start.week = i16(p + 16);
    m.start.seconds = mcdb_get32(p + 18) / 1000.0;
    m.end = GPS_TIME_ZERO;
    m.end.week = i16(p + 22);
    m.end.seconds = mcdb_get32(p + 24) / 1000.0;
    m.flags = static_cast<std::int32_t>(mcdb_get32(p + 28));
    // Not stored by itself but derived from the flags, so a change made to it alone is lost on
    // writing.
    m.accepted = m.flags & SOLUTION_POSITIONS;
    m.type = i16(p + 32);
    get32(p + 34, &m.interval);
    for (int i = 0; i < 5; ++i) m.options[i] = i16(p + 38 + 2 * i);
    for (int i = 0; i < 6; ++i) get32(p + 48 + 4 * i, &m.tests[i]);
    get32(p + 72, &m.varianceFactor);
    m.varianceTestPassed = i16(p + 76);
    get32(p + 78, &m.ratio);
    get32(p + 82, &m.spareF);
    m.fixed = i16(p + 86);
    get32(p + 88, &m.precisionFigure);
    m.statisticsCount = i16(p + 92);
    for (int i = 0; i < 6; ++i) {
        SolutionStatistics& e = m.statistics[i];
        e.code[0] = p[94 + i];
        e.code[1] = p[100 + i];
        get32(p + 106 + 4 * i, &e.observations);
        get32(p + 130 + 4 * i, &e.seconds);
        get32(p + 154 + 4 * i, &e.rms);
    }
    m.stationCount = i16(p + 178);
    m.referenceFileId = static_cast<std::int32_t>(mcdb_get32(p + 180));
    m.solutionCode = i16(p + 184);
    m.satelliteCount = i16(p + 186);
    m.referenceSatellite = p[188];
    std::memcpy(m.satellites, p + 190, 30);
    m.vectorCount = i16(p + 222);
    m.matrixValuesCount = i16(p + 224);
    m.parameterCount = i16(p + 226);
}

// Takes 102 bytes: the covariance starts at 30, and its nine doubles end at 102.
void mcsol_file_entry_to_image(const SolutionFileEntry* e, std::uint8_t* p)
{
    mcdb_put32(p, static_cast<std::uint32_t>(e->fileId));
    mcdb_put16(p + 4, static_cast<std::uint16_t>(e->qualityClass));
    mcdb_put_double(p + 6, e->x);
    mcdb_put_double(p + 14, e->y);
    mcdb_put_double(p + 22, e->z);
    for (int i = 0; i < 9; ++i) mcdb_put_double(p + 30 + 8 * i, e->covariance[i]);
}

void mcsol_file_entry_from_image(const std::uint8_t* p, SolutionFileEntry* e)
{
    e->fileId = static_cast<std::int32_t>(mcdb_get32(p));
    e->qualityClass = static_cast<std::int16_t>(mcdb_get16(p + 4));
    e->x = mcdb_get_double(p + 6);
    e->y = mcdb_get_double(p + 14);
    e->z = mcdb_get_double(p + 22);
    for (int i = 0; i < 9; ++i) e->covariance[i] = mcdb_get_double(p + 30 + 8 * i);
}

// Takes 104 bytes, two more than a file entry, as a second id stands where the class would be.
void mcsol_vector_entry_to_image(const SolutionVectorEntry* e, std::uint8_t* p)
{
    mcdb_put32(p, static_cast<std::uint32_t>(e->firstFileId));
    mcdb_put32(p + 4, static_cast<std::uint32_t>(e->secondFileId));
    mcdb_put_double(p + 8, e->dx);
    mcdb_put_double(p + 16, e->dy);
    mcdb_put_double(p + 24, e->dz);
    for (int i = 0; i < 9; ++i) mcdb_put_double(p + 32 + 8 * i, e->covariance[i]);
}

void mcsol_vector_entry_from_image(const std::uint8_t* p, SolutionVectorEntry* e)
{
    e->firstFileId = static_cast<std::int32_t>(mcdb_get32(p));
    e->secondFileId = static_cast<std::int32_t>(mcdb_get32(p + 4));
    e->dx = mcdb_get_double(p + 8);
    e->dy = mcdb_get_double(p + 16);
    e->dz = mcdb_get_double(p + 24);
    for (int i = 0; i < 9; ++i) e->covariance[i] = mcdb_get_double(p + 32 + 8 * i);
}

// Takes 58 bytes. The values u1 and u2 occupy 16 bits each in the image.
void mcsol_matrix_values_to_image(const SolutionMatrixValues* e, std::uint8_t* p)
{
    mcdb_put16(p, static_cast<std::uint16_t>(e->first));
    mcdb_put32(p + 2, static_cast<std::uint32_t>(e->second));
    mcdb_put32(p + 6, static_cast<std::uint32_t>(e->third));
    mcdb_put16(p + 10, e->u1);
    mcdb_put16(p + 12, e->u2);
    mcdb_put16(p + 14, static_cast<std::uint16_t>(e->i1));
    mcdb_put_double(p + 16, e->d1);
    mcdb_put16(p + 24, static_cast<std::uint16_t>(e->i2));
    for (int i = 0; i < 4; ++i) mcdb_put_double(p + 26 + 8 * i, e->values[i]);
}

void mcsol_matrix_values_from_image(const std::uint8_t* p, SolutionMatrixValues* e)
{
    e->first = static_cast<std::int16_t>(mcdb_get16(p));
    e->second = static_cast<std::int32_t>(mcdb_get32(p + 2));
    e->third = static_cast<std::int32_t>(mcdb_get32(p + 6));
    // Only the low byte is kept on reading, here and for u2.
    e->u1 = static_cast<std::uint8_t>(mcdb_get16(p + 10));
    e->u2 = static_cast<std::uint8_t>(mcdb_get16(p + 12));
    e->i1 = static_cast<std::int16_t>(mcdb_get16(p + 14));
    e->d1 = mcdb_get_double(p + 16);
    e->i2 = static_cast<std::int16_t>(mcdb_get16(p + 24));
    for (int i = 0; i < 4; ++i) e->values[i] = mcdb_get_double(p + 26 + 8 * i);
}

// Takes 44 bytes, ending with three doubles from offset 20.
void mcsol_parameter_to_image(const SolutionParameter* e, std::uint8_t* p)
{
    mcdb_put32(p, static_cast<std::uint32_t>(e->first));
    mcdb_put32(p + 4, static_cast<std::uint32_t>(e->second));
    mcdb_put16(p + 8, static_cast<std::uint16_t>(e->i1));
    mcdb_put_double(p + 10, e->d1);
    mcdb_put16(p + 18, static_cast<std::uint16_t>(e->i2));
    for (int i = 0; i < 3; ++i) mcdb_put_double(p + 20 + 8 * i, e->values[i]);
}

void mcsol_parameter_from_image(const std::uint8_t* p, SolutionParameter* e)
{
    e->first = static_cast<std::int32_t>(mcdb_get32(p));
    e->second = static_cast<std::int32_t>(mcdb_get32(p + 4));
    e->i1 = static_cast<std::int16_t>(mcdb_get16(p + 8));
    e->d1 = mcdb_get_double(p + 10);
    e->i2 = static_cast<std::int16_t>(mcdb_get16(p + 18));
    for (int i = 0; i < 3; ++i) e->values[i] = mcdb_get_double(p + 20 + 8 * i);
}
