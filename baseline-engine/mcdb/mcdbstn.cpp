// Station record sets, the station image and the occupations.
#include "baseline-engine/mcdb/mcdbstn.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstring>

namespace mcdbstn_impl {

// Turns a station record into its stored byte image and back, walks and searches the station set,
// and links segments to stations as their occupations. Opening yields a record set; moves,
// searches and new stations yield nodes of it, whose fields are changed in memory and reach the
// database through the write call, while linking an occupation takes effect at once. The database
// calls act on the task's current record and set owner, shared state that other calls move, so
// that position has to be set up before a read, write or connect.
const char* const kModule = "mcdbstn";
const char* const kOccModule = "mcocc";
constexpr int kType = 10013;
constexpr int kStations = 20017;
constexpr int kOccupations = 20018;
constexpr int kKeyName = 13020;
constexpr int kKeySegment = 11000;
// The read call is given no length, so a buffer of this size has to take a whole segment record.
constexpr int kSegmentImage = 160;

int fail(std::int32_t code, int line, const char* module = kModule)
{
    mcdb_error_set(code, module, line);
    return -1;
}

McdbNode* failNull(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return nullptr;
}

// A position is not one block in the image: its flag lies apart from the class and the doubles.
// Offsets such as 66 are not multiples of eight, so a structure cannot simply be laid over the
// bytes.
void putPosition(std::uint8_t* image, int classAt, int geoAt, int xyzAt, int flagAt, const PositionRecord& p)
{
    mcdb_put16(image + classAt, static_cast<std::uint16_t>(p.qualityClass));
    mcdb_put_double(image + geoAt, p.latitude);
    mcdb_put_double(image + geoAt + 8, p.longitude);
    mcdb_put_double(image + geoAt + 16, p.height);
    mcdb_put_double(image + xyzAt, p.x);
    mcdb_put_double(image + xyzAt + 8, p.y);
    mcdb_put_double(image + xyzAt + 16, p.z);
    mcdb_put_double(image + xyzAt + 24, p.sigma);
    image[flagAt] = p.flag;
}

void getPosition(const std::uint8_t* image, int classAt, int geoAt, int xyzAt, int flagAt, PositionRecord& p)
{
    std::memset(&p, 0, sizeof p);
    p.qualityClass = static_cast<std::int16_t>(mcdb_get16(image + classAt));
    p.latitude = mcdb_get_double(image + geoAt);
    p.longitude = mcdb_get_double(image + geoAt + 8);
    p.height = mcdb_get_double(image + geoAt + 16);
    p.x = mcdb_get_double(image + xyzAt);
    p.y = mcdb_get_double(image + xyzAt + 8);
    p.z = mcdb_get_double(image + xyzAt + 16);
    p.sigma = mcdb_get_double(image + xyzAt + 24);
    p.flag = image[flagAt];
}

McdbNode* readCurrent(McdbRecordSet* set, McdbSetHeader* h)
{
    return mcdbset_read_current<McdbStation, MCDB_STATION_IMAGE>(set, h, mcstn_from_image, MCDB_E_CURRENCY, kModule);
}

// Writes a station and leaves it as the place from which the next move starts. An address of 0
// marks a station not yet in the database, which is created and connected to the station set; one
// with an address is made current and overwritten in place.
int store(McdbSetHeader* h, McdbStation* s)
{
    NardoTask* task = mcdb_task();
    std::uint8_t image[MCDB_STATION_IMAGE];
    mcstn_to_image(s, image);
    if (s->address) {
        if (nardo_make_current(s->address, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
        if (nardo_write(image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    } else {
        if (nardo_create(kType, image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
        NardoAddress address = 0;
        if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);
        // If the owner cannot be set or the connect fails, the new record is deleted again, or it
        // would stay in the database outside the station set, where moves do not reach it.
        if (nardo_set_owner(kStations, h->ownerAddress, 0, task) != NARDO_OK) {
            nardo_delete(0, task);
            return fail(MCDB_E_SET_POSITION, __LINE__);
        }
        if (nardo_connect(kStations, 0, task) != NARDO_OK) {
            nardo_delete(0, task);
            return fail(MCDB_E_CONNECT, __LINE__);
        }
        s->address = address;
    }
    h->currentMember = s->address;
    return 0;
}

// The station as the owner of its occupations.
int ownOccupations(std::uint32_t station)
{
    NardoTask* task = mcdb_task();
    if (nardo_make_current(station, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__, kOccModule);
    if (nardo_current_to_owner(kOccupations, 0, task) != NARDO_OK)
        return fail(MCDB_E_SET_POSITION, __LINE__, kOccModule);
    return 0;
}

// The station has to be stored already, as it is found by its address. The order matters: the
// station becomes owner of the occupation set first, then the key search makes the segment
// current, and the connect joins that segment to that owner.
int addOccupation(McdbStation* s, std::int32_t segmentId)
{
    NardoTask* task = mcdb_task();
    if (ownOccupations(s->address) != 0) return -1;
    std::uint8_t key[4];
    mcdb_put32(key, static_cast<std::uint32_t>(segmentId));
    if (nardo_key_find(kKeySegment, key, 0, task) != NARDO_OK) return fail(MCDB_E_FIND, __LINE__, kOccModule);
    if (nardo_connect(kOccupations, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__, kOccModule);
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__, kOccModule);
    s->occupationMember = address;
    return 0;
}

}  // namespace mcdbstn_impl

void mcstn_to_image(const McdbStation* s, std::uint8_t image[MCDB_STATION_IMAGE])
{
    using namespace mcdbstn_impl;
    std::memset(image, 0, MCDB_STATION_IMAGE);
    mcdb_put32(image + 0, static_cast<std::uint32_t>(s->pointId));
    mcdb_put16(image + 4, static_cast<std::uint16_t>(s->flags));
    // The given position has its class at 6 and its doubles from 8 to 63; the solved one starts at
    // 64 and runs to 121, right before the value at 122. These offsets are the stored format, so
    // mcstn_from_image has to use the same ones.
    putPosition(image, 6, 8, 32, 209, s->given);
    putPosition(image, 64, 66, 90, 210, s->solved);
    mcdb_put16(image + 122, static_cast<std::uint16_t>(s->value));
    mcdb_copy_text(reinterpret_cast<char*>(image + 124), s->code, 8);
    mcdb_copy_text(reinterpret_cast<char*>(image + 134), s->name, 20);
    mcdb_copy_text(reinterpret_cast<char*>(image + 156), s->description, 50);
    image[208] = s->positionKind;
}

void mcstn_from_image(const std::uint8_t image[MCDB_STATION_IMAGE], McdbStation* s)
{
    using namespace mcdbstn_impl;
    // The image holds neither the address nor the place in the occupations, so both are zero
    // afterwards. The address has to be filled in before the record reaches store, which would
    // otherwise create a second station.
    std::memset(s, 0, sizeof *s);
    s->pointId = static_cast<std::int32_t>(mcdb_get32(image + 0));
    s->flags = static_cast<std::int16_t>(mcdb_get16(image + 4));
    getPosition(image, 6, 8, 32, 209, s->given);
    getPosition(image, 64, 66, 90, 210, s->solved);
    s->value = static_cast<std::int16_t>(mcdb_get16(image + 122));
    mcdb_copy_text(s->code, reinterpret_cast<const char*>(image + 124), 8);
    mcdb_copy_text(s->name, reinterpret_cast<const char*>(image + 134), 20);
    mcdb_copy_text(s->description, reinterpret_cast<const char*>(image + 156), 50);
    s->positionKind = image[208];
}

McdbRecordSet* mcdbstn_open(std::int32_t owner, std::int16_t mode)
{
    using namespace mcdbstn_impl;
    NardoTask* task = mcdb_task();
    if (!task) {
        fail(MCDB_E_NO_DATABASE, __LINE__);
        return nullptr;
    }
    if (owner != -1) {
        fail(MCDB_E_FIND, __LINE__);
        return nullptr;
    }
    NardoAddress system = 0;
    if (nardo_owner_to_current(kStations, 0, task) != NARDO_OK || nardo_current_address(&system, 0, task) != NARDO_OK) {
        fail(MCDB_E_CURRENCY, __LINE__);
        return nullptr;
    }
    return mcdbset_open(owner, mode, system, kType);
}

int mcdbstn_close(McdbRecordSet* set) { return mcdbset_close(set, mcdbstn_impl::kModule); }

McdbNode* mcdbstn_new(McdbRecordSet* set, const char* name)
{
    using namespace mcdbstn_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || !name) return nullptr;
    McdbStation s{};
    mcdb_copy_text(s.name, name, 20);
    // Stored before it is added to the set, so that the node's record already carries its address
    // and a later write overwrites the station instead of creating another.
    if (store(h, &s) != 0) return nullptr;
    return mcdbset_add_record(set, &s, sizeof s);
}

McdbNode* mcdbstn_move(McdbRecordSet* set, int motion)
{
    using namespace mcdbstn_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || (h->mode != MCDB_READ && h->mode != MCDB_WRITE)) return nullptr;
    NardoTask* task = mcdb_task();
    // Other calls on the task may have moved the current record since the last motion, so the
    // owner and the last member are set anew from the header before stepping.
    if (nardo_make_current(h->ownerAddress, 0, task) != NARDO_OK) return failNull(MCDB_E_CURRENCY, __LINE__);
    if (nardo_current_to_owner(kStations, 0, task) != NARDO_OK) return failNull(MCDB_E_SET_POSITION, __LINE__);
    if (h->currentMember && nardo_set_member(kStations, h->currentMember, 0, task) != NARDO_OK)
        return failNull(MCDB_E_SET_POSITION, __LINE__);
    int status;
    switch (motion) {
    case MCDB_FIRST: status = nardo_first_member(kStations, 0, task); break;
    case MCDB_NEXT: status = nardo_next_member(kStations, 0, task); break;
    case MCDB_LAST: status = nardo_last_member(kStations, 0, task); break;
    case MCDB_PREVIOUS: status = nardo_prev_member(kStations, 0, task); break;
    default: return failNull(MCDB_E_FIND, __LINE__);
    }
    if (status == NARDO_END_OF_SET) return nullptr;
    if (status != NARDO_OK) return failNull(MCDB_E_FIND, __LINE__);
    return readCurrent(set, h);
}

McdbNode* mcdbstn_find_by_name(McdbRecordSet* set, const char* name)
{
    using namespace mcdbstn_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h || !name) return nullptr;
    // The key is 20 bytes padded with zeros, not a terminated string: BASE1 gives five characters
    // and 15 zeros, a name of 20 characters fills it, and a longer one is cut to its first 20.
    char key[20] = {};
    std::memcpy(key, name, strnlen(name, sizeof key));
    const int status = nardo_key_find(kKeyName, key, 0, mcdb_task());
    if (status == NARDO_NOT_FOUND) {
        // Callers ask before they add a station: a name not in the table is no failure.
        mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
        return nullptr;
    }
    if (status != NARDO_OK) return failNull(MCDB_E_FIND, __LINE__);
    return readCurrent(set, h);
}

// Copies a member at its full size without knowing the size of the output. Texts come as their
// whole array, so the caller's buffer must be as large as the member, not just as the text.
int mcdbstn_get_field(McdbNode* node, int field, void* out)
{
    using namespace mcdbstn_impl;
    if (!node || !node->record || !out) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbStation*>(node->record);
    auto copy = [out](const void* from, std::size_t n) {
        std::memcpy(out, from, n);
        return 0;
    };
    switch (field) {
    case 0: return copy(s->code, sizeof s->code);
    case 1: return copy(s->name, sizeof s->name);
    case 2: return copy(&s->pointId, 4);
    case 3: return copy(&s->flags, 2);
    case 4: return copy(&s->positionKind, 1);
    case 5: return copy(&s->given, sizeof(PositionRecord));
    case 6: return copy(&s->solved, sizeof(PositionRecord));
    case 7: return copy(&s->value, 2);
    case 14: return copy(s->description, sizeof s->description);
    // These four read a segment from the station's occupations and give its id, the first four
    // bytes of the image. The place in the set is kept in the node and passed by address, so a
    // read can go on from the one before.
    case 8:
    case 9:
    case 10:
    case 11: {
        std::uint8_t image[kSegmentImage];
        if (mcdbset_read(kOccupations, s->address, &s->occupationMember, field - 8, image, kOccModule) != 0)
            return -1;
        const std::int32_t id = static_cast<std::int32_t>(mcdb_get32(image));
        return copy(&id, 4);
    }
    // A field not listed counts as success and leaves the output untouched, so the result does not
    // tell the caller that nothing was copied.
    default: return 0;
    }
}

// Changes the record in memory, which needs mcdbstn_write to reach the database; field 13 is the
// exception and connects the segment at once.
int mcdbstn_set_field(McdbNode* node, int field, const void* in)
{
    using namespace mcdbstn_impl;
    if (!node || !node->record || !in) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    auto* s = static_cast<McdbStation*>(node->record);
    auto copy = [in](void* to, std::size_t n) {
        std::memcpy(to, in, n);
        return 0;
    };
    switch (field) {
    case 0: mcdb_copy_text(s->code, static_cast<const char*>(in), 8); return 0;
    case 1: mcdb_copy_text(s->name, static_cast<const char*>(in), 20); return 0;
    case 14: mcdb_copy_text(s->description, static_cast<const char*>(in), 50); return 0;
    case 2: return copy(&s->pointId, 4);
    case 3: return copy(&s->flags, 2);
    case 4: return copy(&s->positionKind, 1);
    case 5: return copy(&s->given, sizeof(PositionRecord));
    case 6: return copy(&s->solved, sizeof(PositionRecord));
    case 7: return copy(&s->value, 2);
    case 13: {
        std::int32_t id;
        std::memcpy(&id, in, 4);
        return addOccupation(s, id);
    }
    default: return 0;
    }
}

int mcdbstn_write(McdbRecordSet* set, McdbNode* node)
{
    using namespace mcdbstn_impl;
    McdbSetHeader* h = mcdbset_header(set, kModule, __LINE__);
    if (!h) return -1;
    // On a set opened for reading the call succeeds without writing, so changes to the node stay
    // in memory.
    if (h->mode == MCDB_READ) return 0;
    if (!node || !node->record) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    return store(h, static_cast<McdbStation*>(node->record));
}

int mcdbstn_clear_solved_positions()
{
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_WRITE);
    if (!set) return -1;
    int result = 0;
    // Writing a station leaves it as the current member, so the next move goes on from the station
    // just cleared.
    for (McdbNode* node = mcdbstn_move(set, MCDB_FIRST); node; node = mcdbstn_move(set, MCDB_NEXT)) {
        auto* s = static_cast<McdbStation*>(node->record);
        s->flags = static_cast<std::int16_t>(s->flags & ~STATION_SOLVED);
        std::memset(&s->solved, 0, sizeof s->solved);
        if (mcdbstn_write(set, node) != 0) {
            result = -1;
            break;
        }
    }
    mcdbstn_close(set);
    return result;
}

int mcdbstn_remove_occupation(const char* name, std::int32_t segmentId)
{
    using namespace mcdbstn_impl;
    NardoTask* task = mcdb_task();
    if (!task || !name) return fail(MCDB_E_NO_DATABASE, __LINE__, kOccModule);
    char key[20] = {};
    std::memcpy(key, name, strnlen(name, sizeof key));
    if (nardo_key_find(kKeyName, key, 0, task) != NARDO_OK) return fail(MCDB_E_FIND, __LINE__, kOccModule);
    if (nardo_current_to_owner(kOccupations, 0, task) != NARDO_OK)
        return fail(MCDB_E_SET_POSITION, __LINE__, kOccModule);
    for (int status = nardo_first_member(kOccupations, 0, task); status == NARDO_OK;
         status = nardo_next_member(kOccupations, 0, task)) {
        std::uint8_t image[kSegmentImage];
        if (nardo_read(image, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__, kOccModule);
        if (static_cast<std::int32_t>(mcdb_get32(image)) != segmentId) continue;
        // Takes the segment out of the station's occupations but leaves the segment record itself
        // in the database. The walk ends here, as its place was the member just removed.
        if (nardo_disconnect(kOccupations, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__, kOccModule);
        return 0;
    }
    // A segment that is no occupation of the station is no failure, so removing the same one twice
    // gives 0 both times.
    return 0;
}
