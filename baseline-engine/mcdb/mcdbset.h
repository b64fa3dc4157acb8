#pragma once
// Record sets of the observables database and the sub-record sets every record module uses.
//
// A record set is a set node of the registry (mcdbiobf): its state block is the header below and
// its buffer chain holds the records read, newest first, in memory form; a buffer node is the
// handle of a record that callers pass to get, set and write. The currency a set's operations
// need is re-established from its header on every call, so several sets may be walked in turn.
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbiobf.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstdint>

inline constexpr std::int16_t MCDB_READ = 0;
inline constexpr std::int16_t MCDB_WRITE = 2;

// Motions of the moves.
inline constexpr int MCDB_FIRST = 0;
inline constexpr int MCDB_NEXT = 1;
inline constexpr int MCDB_LAST = 2;
inline constexpr int MCDB_PREVIOUS = 3;

struct McdbSetHeader {
    std::int32_t ownerId;          // -1: all records of the type
    std::int16_t mode;             // MCDB_READ, MCDB_WRITE, other: no owner
    std::uint32_t ownerAddress;    // 0 unless the mode is read or write
    std::uint32_t currentMember;   // the last record read, 0 before the first
    std::int32_t recordType;       // of the records the set holds
};

using McdbRecordSet = McdbSetNode;
using McdbNode = McdbBuffer;

// The header of a registered set; null (traced under the module) for one that is not.
McdbSetHeader* mcdbset_header(McdbRecordSet* set, const char* module, int line);
// A registered set with its header; null when memory runs out (error 47).
McdbRecordSet* mcdbset_open(std::int32_t ownerId, std::int16_t mode, std::uint32_t ownerAddress, std::int32_t recordType);
// Frees every record, the header and the set; -1 for a set that is not registered.
int mcdbset_close(McdbRecordSet* set, const char* module);
// Moves a set of records under an owner (`ownerSet`, the database's set) by the motion: the owner
// made current, the set placed at the header's current member, then the move. Answers
// NARDO_OK, NARDO_END_OF_SET, or -1 with the MCDB error (currency, set position, find) in
// `error`.
int mcdbset_step(const McdbSetHeader* h, int ownerSet, int motion, int* error);
// A buffer node holding a copy of the record (size bytes); null on failure (error 47).
McdbNode* mcdbset_add_record(McdbRecordSet* set, const void* record, std::size_t size);
// The database's current member as a new node of the set: its image decoded by fromImage, its
// address kept in the record's address field and made the header's current member. Null with
// the module's error set: MCDB_E_ADDRESS without a current member, readError when the image
// cannot be read.
template <class Record, std::size_t ImageSize>
McdbNode* mcdbset_read_current(McdbRecordSet* set, McdbSetHeader* h,
                               void (*fromImage)(const std::uint8_t*, Record*), std::int32_t readError,
                               const char* module)
{
    NardoTask* task = mcdb_task();
    std::uint8_t image[ImageSize];
    NardoAddress address = 0;
    if (nardo_current_address(&address, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_ADDRESS, module, __LINE__);
        return nullptr;
    }
    if (nardo_read(image, 0, task) != NARDO_OK) {
        mcdb_error_set(readError, module, __LINE__);
        return nullptr;
    }
    Record r;
    fromImage(image, &r);
    r.address = address;
    McdbNode* node = mcdbset_add_record(set, &r, sizeof r);
    if (node) h->currentMember = address;
    return node;
}

// The members of a sub-record set under one owner.
// Deletes every member; 0 or -1.
int mcdbset_delete_all(int set, std::uint32_t ownerAddress, const char* module);
// Moves (MCDB_FIRST ...) from the saved member and reads the member's image; the saved member
// becomes the one read. -1 with error 6 at the end of the set.
int mcdbset_read(int set, std::uint32_t ownerAddress, std::uint32_t* savedMember, int motion, void* image,
                 const char* module);
// create: a new record of the type under the owner, which becomes the saved member; otherwise
// the saved member is rewritten (nothing when none was read). 0 or -1.
int mcdbset_write(int set, int recordType, std::uint32_t ownerAddress, std::uint32_t* savedMember, const void* image,
                  bool create, const char* module);

// Little-endian image codecs.
void mcdb_put16(std::uint8_t* p, std::uint16_t v);
void mcdb_put32(std::uint8_t* p, std::uint32_t v);
void mcdb_put_float(std::uint8_t* p, float v);
void mcdb_put_double(std::uint8_t* p, double v);
std::uint16_t mcdb_get16(const std::uint8_t* p);
std::uint32_t mcdb_get32(const std::uint8_t* p);
float mcdb_get_float(const std::uint8_t* p);
double mcdb_get_double(const std::uint8_t* p);
// Seconds of week to stored milliseconds: x 1000 + 0.5, truncated.
std::uint32_t mcdb_milliseconds(double seconds);
// Copies a text cut to at most chars characters and a NUL.
void mcdb_copy_text(char* out, const char* in, std::size_t chars);
