#pragma once
// The record stream of receiver data files (".dat").
//
// A file is a stream of records: a 4-byte header (preamble 116, length low byte, a byte that is
// the length's high byte, the subtype or an auxiliary byte by type, record type) and a body.
// Types 0, 1 and 2 are always 82 bytes long; types 12, 17 and 102 take byte 1 + 256 x byte 2;
// every other type byte 1. A header is valid when its preamble is 116, its type is below 32 or is
// 101 or 102, and its length is above 3. Header scans skip damaged bytes one at a time until a
// valid header appears.
//
// Files are read through the slots of an EphioTable. A slot is free, then open (status 1), then
// alternates between 3 (a header was read) and 2 (the body was read or the position moved) until 4
// (end of file or a read error). Bodies are read into one 4096-byte buffer shared by the table's
// slots; a body longer than EPHIO_RECORD_SIZE (1937) bytes is stepped over, never read.
//
// Slot operations answer 0 or a status code:
//   2 slot not open        3 end of file            4 slot index outside the table
//   5 no memory for the body buffer                 7 no decoder for the record type
//   9 no header read before a body read             11 read failure or impossible length
//   12 record not decodable (its body was consumed) 13 seek failure
//   15 slot unusable (status 0)                     16 record body too long, skipped
//
// The ephio_* functions act on the engine's own table, which only the engine's worker thread
// uses; other users of receiver data files make a table of their own.
#include "baseline-engine/observations/ephcodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

inline constexpr int EPHIO_SLOTS = 64;
inline constexpr int EPHIO_BUFFER_SIZE = 4096;
inline constexpr std::uint8_t EPHIO_PREAMBLE = 116;

enum : std::int16_t {
    EPHIO_UNUSABLE = 0,
    EPHIO_AT_START = 1,
    EPHIO_BETWEEN = 2,
    EPHIO_HEADER_READ = 3,
    EPHIO_AT_END = 4,
};

enum : int {
    EPHIO_NOT_OPEN = 2,
    EPHIO_END = 3,
    EPHIO_BAD_SLOT = 4,
    EPHIO_NO_MEMORY = 5,
    EPHIO_NO_CODEC = 7,
    EPHIO_NO_HEADER = 9,
    EPHIO_READ_FAILURE = 11,
    EPHIO_NOT_DECODABLE = 12,
    EPHIO_SEEK_FAILURE = 13,
    EPHIO_SLOT_UNUSABLE = 15,
    EPHIO_TOO_LONG = 16,
};

inline constexpr int EPHIO_NO_FREE_SLOT = -6;
inline constexpr int EPHIO_OPEN_FAILED = -10;

struct EphioSlot {
    std::FILE* file = nullptr;       // null: the slot is free
    std::int32_t position = 0;       // file offset behind the last header or body read
    std::int16_t status = 0;
    std::uint8_t header[4] = {};
    std::int16_t bodyLength = 0;     // record length - 4
    std::int16_t type = 0;
    std::int16_t subtype = 0;        // the third header byte for types 5, 16, 19, 20, 25, 30
    std::int16_t auxiliary = 0;      // the third header byte for type 7
};

// Whether 4 bytes form a valid record header, and the record's total length when they do.
bool ephio_valid_header(const std::uint8_t header[4], std::int32_t* length = nullptr);

class EphioTable {
public:
    EphioTable();
    ~EphioTable();
    EphioTable(const EphioTable&) = delete;
    EphioTable& operator=(const EphioTable&) = delete;

    // Mode "r" (or "rb"). The slot index, EPHIO_NO_FREE_SLOT or EPHIO_OPEN_FAILED.
    int open(const char* name, const char* mode);
    // Frees an open slot, its stream buffer and the shared body buffer; a bad or free slot is ignored.
    void close(int slot);
    // Gives an open slot's stream a buffer of `bytes` (at least EPHIO_BUFFER_SIZE) before its first
    // read, for a walk through the whole file in order: fewer and larger reads of the file than
    // the C library's default buffer makes. 0, EPHIO_BAD_SLOT, EPHIO_NOT_OPEN, EPHIO_NO_MEMORY, or
    // EPHIO_SEEK_FAILURE when the slot was read already (its stream keeps the buffer it has).
    int setStreamBuffer(int slot, std::size_t bytes);
    int firstHeader(int slot, std::int16_t* type, std::int16_t* subtype);
    int nextHeader(int slot, std::int16_t* type, std::int16_t* subtype);
    int headerAt(int slot, std::int32_t offset, std::int16_t* type, std::int16_t* subtype);
    int seek(int slot, long offset, int origin);
    int readRecord(int slot, EphioRecord* record);
    // The body of the record whose header was read, as it stands in the file: the reads, the
    // positions and the answers of readRecord short of decoding (so never EPHIO_NO_CODEC or
    // EPHIO_NOT_DECODABLE). The bytes stay valid until the table's next read or close.
    int readBody(int slot, const std::uint8_t** body, std::int16_t* length);
    // The slot's position; -1 for a bad or free slot.
    std::int32_t position(int slot) const;
    // The position less 4: right after a header scan, the offset of that header.
    std::int32_t headerPosition(int slot) const;
    // The slot's state (null for an index outside the table).
    const EphioSlot* slot(int index) const;
    // Closes every slot.
    void closeAll();

private:
    int check(int slot) const;
    int scan(EphioSlot& s, std::int32_t offset, std::int16_t* type, std::int16_t* subtype);

    EphioSlot slots_[EPHIO_SLOTS];
    std::unique_ptr<char[]> streams_[EPHIO_SLOTS];   // a slot's own stream buffer, if it was given one
    std::unique_ptr<std::uint8_t[]> buffer_;
};

// The engine's table (worker thread only).
EphioTable& ephio_table();

int ephio_open(const char* name, const char* mode);
void ephio_close(int slot);
int ephio_first_header(int slot, std::int16_t* type, std::int16_t* subtype);
int ephio_next_header(int slot, std::int16_t* type, std::int16_t* subtype);
int ephio_header_at(int slot, std::int32_t offset, std::int16_t* type, std::int16_t* subtype);
int ephio_seek(int slot, long offset, int origin);
int ephio_read_record(int slot, EphioRecord* record);
std::int32_t ephio_position(int slot);
std::int32_t ephio_header_position(int slot);
// Closes every slot of the engine's table (tests).
void ephio_reset_state();

// ---- ephemeris files (".eph" beside a receiver data file)
//
// A 4-byte header (116, 0, 0, 3), then per record a 320-byte body (the 25 values of the decoded
// ephemeris, then bytes not read) and a 16-byte trailer; 32 records end at byte 10756.
inline constexpr int EPHIO_EPHEMERIS_BODY = 320;
inline constexpr int EPHIO_EPHEMERIS_TRAILER = 16;

// The next record of an open ephemeris file; at file position 0 the header is read and checked
// first. 0, or -1 (end of file included) with the position where the failed read left it.
int ephio_read_ephemeris(std::FILE* file, std::uint8_t body[EPHIO_EPHEMERIS_BODY],
                         std::uint8_t trailer[EPHIO_EPHEMERIS_TRAILER]);
