// Record sets over the registry and the generic sub-record sets.
#include "baseline-engine/mcdb/mcdbset.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/nardo/nardo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mcdbset_impl {

// Provides the groundwork that record modules share: opening and closing record sets, moving
// within a database set, keeping copies of records, and reading, writing and deleting sub-records.
// The database has one current position per task, so each move first makes the owner current and
// returns to the saved member before stepping. That saved member, in the set header or in the
// caller's variable, is the only memory of where a walk stands. The remaining functions convert
// numbers, times and text to and from the byte layout of record images.
const char* const kModule = "mcdbset";

int fail(std::int32_t code, const char* module, int line)
{
    mcdb_error_set(code, module ? module : kModule, line);
    return -1;
}

}  // namespace mcdbset_impl

// The line passed in is the caller's, so the trace points at the call that used the bad set.
McdbSetHeader* mcdbset_header(McdbRecordSet* set, const char* module, int line)
{
    if (mcdbiobf_is_set(set) != 0 || !set->state) {
        trace_error(module, line);
        return nullptr;
    }
    return static_cast<McdbSetHeader*>(set->state);
}

// The header is allocated before the set, so a failure at either step leaves no half-built set
// registered. From then on the set owns the header, and mcdbset_close frees it.
McdbRecordSet* mcdbset_open(std::int32_t ownerId, std::int16_t mode, std::uint32_t ownerAddress, std::int32_t recordType)
{
    auto* header = static_cast<McdbSetHeader*>(std::calloc(1, sizeof(McdbSetHeader)));
    if (!header) {
        mcdb_error_set(MCDB_E_MEMORY, mcdbset_impl::kModule, __LINE__);
        return nullptr;
    }
    McdbRecordSet* set = mcdbiobf_new_set();
    if (!set) {
        std::free(header);
        return nullptr;
    }
    header->ownerId = ownerId;
    header->mode = mode;
    header->ownerAddress = mode == MCDB_READ || mode == MCDB_WRITE ? ownerAddress : 0;
    header->recordType = recordType;
    set->state = header;
    return set;
}

int mcdbset_close(McdbRecordSet* set, const char* module)
{
    if (mcdbiobf_is_set(set) != 0) {
        trace_error(module, __LINE__);
        return -1;
    }
    // The records go while the buffer chain can still be walked. Node pointers handed out earlier
    // must not be used after this.
    for (McdbBuffer* b = set->buffers; b; b = b->next) std::free(b->record);
    std::free(set->state);
    set->state = nullptr;
    return mcdbiobf_free_set(set);
}

// Sets no error itself: before each stage the matching code is put in *error, so any return of -1
// already carries the right one. An unknown motion yields the find error.
int mcdbset_step(const McdbSetHeader* h, int ownerSet, int motion, int* error)
{
    NardoTask* task = mcdb_task();
    *error = MCDB_E_CURRENCY;
    if (nardo_make_current(h->ownerAddress, 0, task) != NARDO_OK) return -1;
    *error = MCDB_E_SET_POSITION;
    if (nardo_current_to_owner(ownerSet, 0, task) != NARDO_OK) return -1;
    // Without a saved member the position is the one left by moving to the owner.
    if (h->currentMember && nardo_set_member(ownerSet, h->currentMember, 0, task) != NARDO_OK) return -1;
    *error = MCDB_E_FIND;
    int status;
    switch (motion) {
    case MCDB_FIRST: status = nardo_first_member(ownerSet, 0, task); break;
    case MCDB_NEXT: status = nardo_next_member(ownerSet, 0, task); break;
    case MCDB_LAST: status = nardo_last_member(ownerSet, 0, task); break;
    case MCDB_PREVIOUS: status = nardo_prev_member(ownerSet, 0, task); break;
    default: return -1;
    }
    if (status == NARDO_END_OF_SET || status == NARDO_OK) return status;
    return -1;
}

// The record is copied byte by byte, so it must be a plain structure that owns nothing. Copying
// before the node is made means a failed allocation adds no empty node to the chain.
McdbNode* mcdbset_add_record(McdbRecordSet* set, const void* record, std::size_t size)
{
    void* copy = std::malloc(size);
    if (!copy) {
        mcdb_error_set(MCDB_E_MEMORY, mcdbset_impl::kModule, __LINE__);
        return nullptr;
    }
    McdbNode* node = mcdbiobf_new_buffer(set);
    if (!node) {
        std::free(copy);
        return nullptr;
    }
    std::memcpy(copy, record, size);
    node->record = copy;
    return node;
}

int mcdbset_delete_all(int set, std::uint32_t ownerAddress, const char* module)
{
    using mcdbset_impl::fail;
    NardoTask* task = mcdb_task();
    if (nardo_set_owner(set, ownerAddress, 0, task) != NARDO_OK) return fail(MCDB_E_SET_POSITION, module, __LINE__);
    for (;;) {
        // Each deletion removes the member just found, so asking for the first one again walks
        // through the whole set. Members deleted before a failure stay deleted.
        const int status = nardo_first_member(set, 0, task);
        if (status == NARDO_END_OF_SET) return 0;
        if (status != NARDO_OK) return fail(MCDB_E_FIND, module, __LINE__);
        if (nardo_disconnect_delete(0, task) != NARDO_OK) return fail(MCDB_E_WRITE, module, __LINE__);
    }
}

int mcdbset_read(int set, std::uint32_t ownerAddress, std::uint32_t* savedMember, int motion, void* image,
                 const char* module)
{
    using mcdbset_impl::fail;
    NardoTask* task = mcdb_task();
    if (nardo_make_current(ownerAddress, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, module, __LINE__);
    if (nardo_current_to_owner(set, 0, task) != NARDO_OK) return fail(MCDB_E_SET_POSITION, module, __LINE__);
    // Zero means nothing has been read yet. At the end of the set the saved member is left as it
    // was, so a caller can still step back from the last one read.
    if (*savedMember && nardo_set_member(set, *savedMember, 0, task) != NARDO_OK)
        return fail(MCDB_E_SET_POSITION, module, __LINE__);
    int status;
    switch (motion) {
    case MCDB_FIRST: status = nardo_first_member(set, 0, task); break;
    case MCDB_NEXT: status = nardo_next_member(set, 0, task); break;
    case MCDB_LAST: status = nardo_last_member(set, 0, task); break;
    case MCDB_PREVIOUS: status = nardo_prev_member(set, 0, task); break;
    default: status = NARDO_BAD_ARGUMENT; break;
    }
    if (status == NARDO_END_OF_SET) {
        // The end of a walk (or an empty set): noted, not traced.
        mcdb_error_note(MCDB_E_FIND, module ? module : mcdbset_impl::kModule, __LINE__);
        return -1;
    }
    if (status != NARDO_OK) return fail(MCDB_E_FIND, module, __LINE__);
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, module, __LINE__);
    *savedMember = address;
    // The saved member has already moved on here, so after a failed read a further next goes past
    // this record. The image buffer must be large enough for the record type.
    if (nardo_read(image, 0, task) != NARDO_OK) return fail(MCDB_E_READ, module, __LINE__);
    return 0;
}

// On creation the saved member changes only after the record has been connected, so it does not
// point at a record outside the set.
int mcdbset_write(int set, int recordType, std::uint32_t ownerAddress, std::uint32_t* savedMember, const void* image,
                  bool create, const char* module)
{
    using mcdbset_impl::fail;
    NardoTask* task = mcdb_task();
    if (!create) {
        if (!*savedMember) return 0;
        if (nardo_make_current(*savedMember, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, module, __LINE__);
        if (nardo_write(image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, module, __LINE__);
        return 0;
    }
    if (nardo_create(recordType, image, 0, task) != NARDO_OK) return fail(MCDB_E_WRITE, module, __LINE__);
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, module, __LINE__);
    if (nardo_set_owner(set, ownerAddress, 0, task) != NARDO_OK) return fail(MCDB_E_SET_POSITION, module, __LINE__);
    if (nardo_connect(set, 0, task) != NARDO_OK) {
        // A record that could not be connected would not be reachable through its owner, so it is
        // removed again.
        nardo_delete(0, task);
        return fail(MCDB_E_CONNECT, module, __LINE__);
    }
    *savedMember = address;
    return 0;
}

// Low byte first whatever the machine's byte order: 0x1234 is stored as 34 12.
void mcdb_put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void mcdb_put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void mcdb_put_float(std::uint8_t* p, float v)
{
    std::uint32_t bits;
    // Copying the bits keeps the value exact and avoids reading a float through an integer
    // pointer.
    std::memcpy(&bits, &v, 4);
    mcdb_put32(p, bits);
}

void mcdb_put_double(std::uint8_t* p, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::uint16_t mcdb_get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t mcdb_get32(const std::uint8_t* p)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float mcdb_get_float(const std::uint8_t* p)
{
    const std::uint32_t bits = mcdb_get32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double mcdb_get_double(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    // Starts with the highest byte, so each shift makes room for the next lower one.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::uint32_t mcdb_milliseconds(double seconds)
{
    const double ms = seconds * 1000.0 + 0.5;
    // Written as a negation so that NaN gives 0 as well as negative times. 0.0126 s gives 13.1 and
    // is stored as 13; values too large for 32 bits become the maximum.
    if (!(ms >= 0)) return 0;
    if (ms >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(ms);
}

// The output needs room for chars + 1 bytes: with chars 8, ABCDEFGHIJ becomes ABCDEFGH and a NUL.
// A null input gives an empty text.
void mcdb_copy_text(char* out, const char* in, std::size_t chars)
{
    const std::size_t n = in ? strnlen(in, chars) : 0;
    if (n) std::memcpy(out, in, n);
    out[n] = '\0';
}
