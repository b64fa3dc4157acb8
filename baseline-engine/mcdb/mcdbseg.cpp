// Segment record sets.
#include "baseline-engine/mcdb/mcdbseg.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstring>

namespace mcdbseg_impl {

// Keeps the segments of the database and their three kinds of sub-records, reached through record
// sets that belong to one file or to the system record. Opening a set finds its owner; moves and
// finds make a database record current and read it into a node. Field calls change that copy in
// memory until mcdbseg_write hands it to store, whereas sub-record fields act on the database at
// once through the segment's address. The database's current record is shared by all these steps,
// so code that relies on it after other calls must establish it again.
const char* const kModule = "mcdbseg";
constexpr int kType = 10011;
// A segment created for a file is connected to both this set and the file's set; one created under
// owner -1 is connected to this set only.
constexpr int kAllSegments = 20011;
constexpr int kFileSegments = 20012;
constexpr int kTaggedSet = 20013;
constexpr int kPositionSet = 20015;
constexpr int kSolRefSet = 20016;
// Ordered by segment id: store takes its last entry to find the next free id, and
// mcdbseg_find_by_key looks up single ids.
constexpr int kKeyId = 11000;
constexpr int kKeyFileTime = 11031;
constexpr double kTimeTolerance = 0.002;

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

// The highest id given while the database is open: ids are never given twice, also when the
// segment with the highest id was deleted.
std::int32_t& highestId()
{
    static std::int32_t id = 0;
    return id;
}

int ownerSet(const McdbSetHeader* h) { return h->ownerId == -1 ? kAllSegments : kFileSegments; }

// The owner of the segments as the current record: the system record for -1, else the file's
// record. Its address, or 0 (error set) when there is none.
std::uint32_t findOwner(std::int32_t owner)
{
    NardoTask* task = mcdb_task();
    NardoAddress address = 0;
    if (owner == -1) {
        // A failure here is only noted; whether the owner can be reached is decided by the next
        // call.
        if (nardo_first_member(kAllSegments, 0, task) != NARDO_OK) mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
        if (nardo_owner_to_current(kAllSegments, 0, task) != NARDO_OK) {
            fail(MCDB_E_CURRENCY, __LINE__);
            return 0;
        }
    } else if (mc_cdbi_find(static_cast<std::uint32_t>(owner), nullptr) != 0) {
        return 0;
    }
    // Both branches have left the owner as the current record, so its address must be taken before
    // anything else moves the position.
    if (nardo_current_address(&address, 0, task) != NARDO_OK) {
        fail(MCDB_E_ADDRESS, __LINE__);
        return 0;
    }
    return address;
}

// Reads the current record into a new buffer of the set.
McdbNode* readCurrent(McdbRecordSet* set, McdbSetHeader* h)
{
    return mcdbset_read_current<McdbSegment, MCDB_SEGMENT_IMAGE>(set, h, mcseg_from_image, MCDB_E_CURRENCY, kModule);
}

bool contains(const McdbSegment& s, std::int32_t file, const GpsTime& t)
{
    // Weeks are compared as unsigned 16-bit numbers, and this test applies in addition to the
    // tolerance. A time just before a week's end is therefore not in a segment that starts in the
    // next week, even when they are less than 0.002 s apart.
    const auto w = static_cast<std::uint16_t>(t.week);
    return s.fileId == file && static_cast<std::uint16_t>(s.start.week) <= w &&
           w <= static_cast<std::uint16_t>(s.end.week) && gps_time_compare_tol(&s.start, &t, kTimeTolerance) <= 0 &&
           gps_time_compare_tol(&t, &s.end, kTimeTolerance) <= 0;
}

// Stores a segment: the next id for a new one, then a rewrite or a new record in the owner's sets.
int store(McdbSetHeader* h, McdbSegment* s)
{
    NardoTask* task = mcdb_task();
    // Id 0 marks a segment that was never numbered; a rewrite keeps the id it has.
    if (s->id == 0) {
        const int status = nardo_key_last(kKeyId, 0, task);
        if (status == NARDO_NOT_FOUND) {
            s->id = 1;
        } else if (status != NARDO_OK) {
            return fail(MCDB_E_FIND, __LINE__);
        } else {
            std::uint8_t last[4];
            if (nardo_key_read(last, task) != NARDO_OK) return fail(MCDB_E_READ, __LINE__);
            s->id = static_cast<std::int32_t>(mcdb_get32(last)) + 1;
        }
        // If ids 1 to 8 were given and 8 was deleted, the last key yields 7 + 1 = 8; highestId is
        // 8, so the new segment gets 9.
        if (s->id <= highestId()) s->id = highestId() + 1;
        // Raised before the record is written, so a failed write leaves a gap in the numbers and
        // does not free the id for another segment.
        highestId() = s->id;
    }
    // Built only after the id is settled, because a new segment's id has to be part of what is
    // stored.
    std::uint8_t image[MCDB_SEGMENT_IMAGE];
    mcseg_to_image(s, image);
    // An address means the record exists: it is made current again, since other calls may have
    // moved the position, and overwritten in place with its set memberships untouched.
    if (s->address) {
        if (nardo_make_current(s->address, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
        if (nardo_write(image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    } else {
        if (nardo_create(kType, image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
        NardoAddress address = 0;
        // The address is fetched while the new record is still current; the clean-up after a
        // failed connect needs it to get back to the record.
        if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);
        bool connected = nardo_set_owner(ownerSet(h), h->ownerAddress, 0, task) == NARDO_OK;
        if (!connected) {
            // The record is in no set yet, so a plain delete is enough here. After a failed
            // connect it may already belong to one set, which is why that path disconnects as
            // well.
            nardo_delete(0, task);
            return fail(MCDB_E_SET_POSITION, __LINE__);
        }
        // For owner -1 the first connect already used the all-segments set, so the second is left
        // out.
        connected = nardo_connect(ownerSet(h), 0, task) == NARDO_OK &&
                    (h->ownerId == -1 || nardo_connect(kAllSegments, 0, task) == NARDO_OK);
        if (!connected) {
            nardo_make_current(address, 0, task);
            nardo_disconnect_delete(0, task);
            return fail(MCDB_E_CONNECT, __LINE__);
        }
        // Set only once the record is fully connected, so a segment whose creation failed keeps
        // address 0 and a later store creates it afresh under the id it already has.
        s->address = address;
    }
    h->currentMember = s->address;
    return 0;
}

// A sub-record field: 0 to 3 the motions of a read, 4 a rewrite, 5 a new record.
struct SubField {
    int set;
    int type;
    // Index into the segment's subMember array, and in writeSub also into the list of counts.
    int slot;
    int first;
};

// Each row covers six consecutive field numbers: 15 to 20, 22 to 27 and 30 to 35. The numbers
// between them are plain fields, so a new row must not overlap them.
const SubField kSubFields[] = {{kTaggedSet, 10012, 0, 15}, {kPositionSet, 10014, 1, 22}, {kSolRefSet, 10015, 2, 30}};

// Splits a field number into its table row and operation: 24 falls in the row starting at 22, so
// op is 2, the last position. When null is returned, op is left unchanged.
const SubField* subField(int field, int* op)
{
    for (const SubField& f : kSubFields)
        if (field >= f.first && field <= f.first + 5) {
            *op = field - f.first;
            return &f;
        }
    return nullptr;
}

// The slot decides what out must point to: McdbTagged for 0, PositionRecord for 1, McdbSolutionRef
// for 2. The caller's pointer is untyped, so a mismatch is not noticed.
int readSub(McdbSegment* s, const SubField& f, int motion, void* out)
{
    // Sized for the segment image, the largest of the four, so one buffer serves each kind of
    // sub-record.
    std::uint8_t image[MCDB_SEGMENT_IMAGE];
    if (mcdbset_read(f.set, s->address, &s->subMember[f.slot], motion, image, kModule) != 0) return -1;
    if (f.slot == 0) mcseg_tagged_from_image(image, static_cast<McdbTagged*>(out));
    if (f.slot == 1) mcseg_position_from_image(image, static_cast<PositionRecord*>(out));
    if (f.slot == 2) mcseg_solref_from_image(image, static_cast<McdbSolutionRef*>(out));
    return 0;
}

int writeSub(McdbSegment* s, const SubField& f, bool create, const void* in)
{
    std::uint8_t image[MCDB_SEGMENT_IMAGE];
    if (f.slot == 0) mcseg_tagged_to_image(static_cast<const McdbTagged*>(in), image);
    if (f.slot == 1) mcseg_position_to_image(static_cast<const PositionRecord*>(in), image);
    if (f.slot == 2) mcseg_solref_to_image(static_cast<const McdbSolutionRef*>(in), image);
    // A sub-record hangs on its segment's stored record, so the segment must have been stored
    // before one can be added.
    if (create && !s->address) return fail(MCDB_E_CURRENCY, __LINE__);
    if (mcdbset_write(f.set, f.type, s->address, &s->subMember[f.slot], image, create, kModule) != 0) return -1;
    if (create) {
        // Raises the count in the memory copy only, and only after the sub-record was written; the
        // segment itself has to be stored with mcdbseg_write to keep it.
        std::int32_t* counts[] = {&s->taggedCount, &s->positionCount, &s->solutionRefCount};
        ++*counts[f.slot];
    }
    return 0;
}

}  // namespace mcdbseg_impl

McdbRecordSet* mcdbseg_open(std::int32_t owner, std::int16_t mode)
{
    using namespace mcdbseg_impl;
    if (!mcdb_task()) {
        failNull(MCDB_E_NO_DATABASE, __LINE__);
        return nullptr;
    }
    std::uint32_t address = 0;
    // In any other mode no owner is looked up and the set is opened with address 0; mcdbseg_move
    // then refuses to walk it.
    if (mode == MCDB_READ || mode == MCDB_WRITE) {
        address = findOwner(owner);
        if (!address) {
            trace_error(kModule, __LINE__);
            return nullptr;
        }
    }
    return mcdbset_open(owner, mode, address, kType);
}

// Has to run when the database closes. Otherwise a counter of 50 from the old database would make
// the next segment 51 in a new one whose highest id is 3.
void mcdbseg_session_reset() { mcdbseg_impl::highestId() = 0; }

int mcdbseg_close(McdbRecordSet* set) { return mcdbset_close(set, mcdbseg_impl::kModule); }

McdbNode* mcdbseg_move(McdbRecordSet* set, int motion)
{
    using namespace mcdbseg_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || (h->mode != MCDB_READ && h->mode != MCDB_WRITE)) return nullptr;
    int error = 0;
    const int status = mcdbset_step(h, ownerSet(h), motion, &error);
    // The end of the walk is no error, so a loop can run until null; other failures record the
    // code that mcdbset_step supplied.
    if (status == NARDO_END_OF_SET) return nullptr;
    if (status != NARDO_OK) return failNull(error, __LINE__);
    return readCurrent(set, h);
}

// The search goes by id alone and does not check the owner, so a set opened for one file can also
// return a segment of another.
McdbNode* mcdbseg_find_by_key(McdbRecordSet* set, std::int32_t segmentId)
{
    using namespace mcdbseg_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h) return nullptr;
    std::uint8_t key[4];
    mcdb_put32(key, static_cast<std::uint32_t>(segmentId));
    if (nardo_key_find(kKeyId, key, 0, mcdb_task()) != NARDO_OK) return failNull(MCDB_E_FIND, __LINE__);
    return readCurrent(set, h);
}

McdbNode* mcdbseg_find_at_time(McdbRecordSet* set, const GpsTime* time)
{
    using namespace mcdbseg_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || !time) return nullptr;
    NardoTask* task = mcdb_task();
    // Ten bytes in the order of the key: owner id in 0 to 3, week in 4 and 5, milliseconds in 6 to
    // 9.
    std::uint8_t key[10];
    mcdb_put32(key, static_cast<std::uint32_t>(h->ownerId));
    mcdb_put16(key + 4, static_cast<std::uint16_t>(time->week));
    mcdb_put32(key + 6, mcdb_milliseconds(time->seconds));
    const int found = nardo_key_find(kKeyFileTime, key, 0, task);
    if (found != NARDO_OK && found != NARDO_NOT_FOUND) return failNull(MCDB_E_FIND, __LINE__);
    // The exact key, then the key after the time and the one before it.
    for (int candidate = found == NARDO_OK ? 0 : 1; candidate < 3; ++candidate) {
        if (candidate == 1 && nardo_key_next(kKeyFileTime, 0, task) != NARDO_OK) continue;
        if (candidate == 2 && nardo_key_prev(kKeyFileTime, 0, task) != NARDO_OK) continue;
        std::uint8_t image[MCDB_SEGMENT_IMAGE];
        if (nardo_read(image, 0, task) != NARDO_OK) return failNull(MCDB_E_READ, __LINE__);
        McdbSegment s;
        mcseg_from_image(image, &s);
        // A neighbouring key may belong to another file or to a span that misses the time, so the
        // record is checked before it becomes a node. In a set opened with -1, only segments whose
        // file id is -1 can match.
        if (contains(s, h->ownerId, *time)) return readCurrent(set, h);
    }
    trace_error(kModule, __LINE__);
    return nullptr;
}

McdbNode* mcdbseg_new(McdbRecordSet* set, const GpsTime* start)
{
    using namespace mcdbseg_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || !start) return nullptr;
    // The zeroed id and address are what make store assign a number and create a record.
    McdbSegment s{};
    s.fileId = h->ownerId;
    s.start = *start;
    // The segment starts with no duration; the caller sets its end through field 8 and stores it
    // again.
    s.end = *start;
    if (store(h, &s) != 0) return nullptr;
    return mcdbset_add_record(set, &s, sizeof s);
}

// The size copied depends on the field, and out must have room for it: 21 bytes for the name, 17
// for the point name, three doubles for the extremes. Field 1 writes a single byte, so a wider
// variable has to be cleared beforehand.
int mcdbseg_get_field(McdbNode* node, int field, void* out)
{
    using namespace mcdbseg_impl;
    if (!node || !node->record || !out) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSegment*>(node->record);
    auto copy = [out](const void* from, std::size_t n) {
        std::memcpy(out, from, n);
        return 0;
    };
    switch (field) {
    case 0: return copy(&s->id, 4);
    case 1: return copy(&s->kind, 1);
    case 2: return copy(&s->fileId, 4);
    case 3: return copy(&s->occupationId, 4);
    case 4: return copy(&s->flags, 4);
    case 5: return copy(&s->chain, 4);
    case 6: return copy(s->name, sizeof s->name);
    case 7: return copy(&s->start, sizeof(GpsTime));
    case 8: return copy(&s->end, sizeof(GpsTime));
    case 9: return copy(&s->spare9, 4);
    case 10: return copy(&s->antenna, sizeof(AntennaBlock));
    case 11: return copy(s->minimum, sizeof s->minimum);
    case 12: return copy(s->maximum, sizeof s->maximum);
    case 13: return copy(&s->loaderValue, 4);
    case 14: return copy(&s->taggedCount, 4);
    case 21: return copy(&s->positionCount, 4);
    case 28: return copy(&s->spare28, 4);
    case 29: return copy(&s->solutionRefCount, 4);
    case 36: return copy(&s->reservedValue, 4);
    case 42: return copy(s->pointName, sizeof s->pointName);
    case 37:
    case 38:
    case 39:
    case 40: return mcposit_epoch_position(s, field, static_cast<PositionRecord*>(out));
    default: break;
    }
    int op = 0;
    // Only the four motions are served here. Asking for a rewrite or add number, or for an unknown
    // field, returns 0 and leaves out as it was.
    if (const SubField* f = subField(field, &op); f && op < 4) return readSub(s, *f, op, out);
    return 0;
}

int mcdbseg_set_field(McdbNode* node, int field, const void* in)
{
    using namespace mcdbseg_impl;
    if (!node || !node->record || !in) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbSegment*>(node->record);
    auto copy = [in](void* to, std::size_t n) {
        std::memcpy(to, in, n);
        return 0;
    };
    // The id, the file id and the three sub-record counts have no case here, so setting them
    // changes nothing; store, mcdbseg_new and writeSub maintain them.
    switch (field) {
    case 1: return copy(&s->kind, 1);
    case 3: return copy(&s->occupationId, 4);
    case 4: return copy(&s->flags, 4);
    case 5: return copy(&s->chain, 4);
    case 6: mcdb_copy_text(s->name, static_cast<const char*>(in), 20); return 0;
    case 7: return copy(&s->start, sizeof(GpsTime));
    case 8: return copy(&s->end, sizeof(GpsTime));
    case 9: return copy(&s->spare9, 4);
    case 10: return copy(&s->antenna, sizeof(AntennaBlock));
    case 11: return copy(s->minimum, sizeof s->minimum);
    case 12: return copy(s->maximum, sizeof s->maximum);
    case 13: return copy(&s->loaderValue, 4);
    case 28: return copy(&s->spare28, 4);
    case 36: return copy(&s->reservedValue, 4);
    case 42: mcdb_copy_text(s->pointName, static_cast<const char*>(in), 16); return 0;
    default: break;
    }
    int op = 0;
    // Field 34 gives op 4 and rewrites the current solution reference; field 35 gives op 5 and
    // adds one.
    if (const SubField* f = subField(field, &op); f && op >= 4) return writeSub(s, *f, op == 5, in);
    return 0;
}

int mcdbseg_write(McdbRecordSet* set, McdbNode* node)
{
    using namespace mcdbseg_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h) return -1;
    // Comes before the node is checked, so in a set opened for reading even a null node yields 0.
    if (h->mode == MCDB_READ) return 0;
    if (!node || !node->record) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    return store(h, static_cast<McdbSegment*>(node->record));
}

int mcdbseg_delete_of_file(std::int32_t owner)
{
    using namespace mcdbseg_impl;
    NardoTask* task = mcdb_task();
    if (!task) return fail(MCDB_E_NO_DATABASE, __LINE__);
    const std::uint32_t ownerAddress = findOwner(owner);
    if (!ownerAddress) return -1;
    const int set = owner == -1 ? kAllSegments : kFileSegments;
    // Each round takes the first member anew, because the previous one has been deleted. A failure
    // returns at once, and the segments removed in earlier rounds stay removed.
    for (;;) {
        // Repeated in each round, since the deletions below move the database's position away from
        // this set.
        if (nardo_set_owner(set, ownerAddress, 0, task) != NARDO_OK) return fail(MCDB_E_SET_POSITION, __LINE__);
        const int status = nardo_first_member(set, 0, task);
        if (status == NARDO_END_OF_SET) return 0;
        if (status != NARDO_OK) return fail(MCDB_E_FIND, __LINE__);
        NardoAddress address = 0;
        if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);
        std::uint8_t image[MCDB_SEGMENT_IMAGE];
        if (nardo_read(image, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
        McdbSegment s;
        mcseg_from_image(image, &s);
        // Needs the name and id from the image, so it runs before the record is gone; a segment
        // without a station name is passed over.
        if (s.name[0]) mcdbstn_remove_occupation(s.name, s.id);
        // Sub-records go first, while the segment that owns them still exists at this address.
        for (int sub : {kTaggedSet, kPositionSet, kSolRefSet})
            if (mcdbset_delete_all(sub, address, kModule) != 0) return -1;
        // Deleting the sub-records has moved the position, and the next call deletes whatever
        // record is current.
        if (nardo_make_current(address, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
        if (nardo_disconnect_delete(0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    }
}

int mcdbseg_clear_solution_refs(std::int32_t owner)
{
    using namespace mcdbseg_impl;
    // Reading mode is enough, as the references are deleted by segment address and no segment is
    // written back.
    McdbRecordSet* set = mcdbseg_open(owner, MCDB_READ);
    if (!set) return -1;
    int result = 0;
    for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
        auto* s = static_cast<McdbSegment*>(node->record);
        if (mcdbset_delete_all(kSolRefSet, s->address, kModule) != 0) {
            // Leaves the loop instead of returning, so that the set is still closed.
            result = -1;
            break;
        }
    }
    mcdbseg_close(set);
    return result;
}
