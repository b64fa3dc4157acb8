/*
 * Reads files of length-prefixed binary records through a fixed table of slots, each holding at
 * most one open file. scan is the centre: it looks byte by byte for a plausible four-byte header
 * and notes its type, body length and position in the slot. The slot's status then steers the
 * rest: after a header, readBody or readRecord consumes the body, or nextHeader steps over it. The
 * plain functions at the end forward to one static table, apart from ephio_read_ephemeris, which
 * works on a caller's stream without a slot.
 */
#include "baseline-engine/observations/ephio.h"

#include "baseline-engine/util/enginelog.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace ephio_impl {

const char* const kModule = "ephio";

// A slot's file is used by one thread only (its table's owner): the stream needs no lock.

std::int16_t subtypeOf(int type, std::uint8_t more)
{
    switch (type) {
    case 5:
    case 16:
    case 19:
    case 20:
    case 25:
    case 30: return more;
    default: return 0;
    }
}

}  // namespace ephio_impl

// The length counts the four header bytes, so 4 means an empty body and anything less is rejected.
// Types 12, 17 and 102 use two length bytes, low byte first: 44 and 1 give 300. length is written
// only when the header is accepted.
bool ephio_valid_header(const std::uint8_t header[4], std::int32_t* length)
{
    if (header[0] != EPHIO_PREAMBLE) return false;
    const int type = header[3];
    if (type >= 32 && type != 101 && type != 102) return false;
    std::int32_t n;
    if (type <= 2)
        n = 82;
    else if (type == 12 || type == 17 || type == 102)
        n = header[1] + 256 * header[2];
    else
        n = header[1];
    if (n <= 3) return false;
    if (length) *length = n;
    return true;
}

EphioTable::EphioTable() = default;

EphioTable::~EphioTable() { closeAll(); }

void EphioTable::closeAll()
{
    for (int i = 0; i < EPHIO_SLOTS; ++i) close(i);
}

const EphioSlot* EphioTable::slot(int index) const
{
    return index >= 0 && index < EPHIO_SLOTS ? &slots_[index] : nullptr;
}

int EphioTable::open(const char* name, const char* mode)
{
    // Receiver data files are only read.
    if (name == nullptr || mode == nullptr || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0)) {
        trace_error(ephio_impl::kModule, __LINE__);
        return EPHIO_OPEN_FAILED;
    }
    for (int i = 0; i < EPHIO_SLOTS; ++i) {
        EphioSlot& s = slots_[i];
        if (s.file) continue;
        std::FILE* f = std::fopen(name, "rb");
        if (!f) {
            trace_error(ephio_impl::kModule, __LINE__);
            return EPHIO_OPEN_FAILED;
        }
        s = EphioSlot{};
        s.file = f;
        s.status = EPHIO_AT_START;
        return i;
    }
    trace_error(ephio_impl::kModule, __LINE__);
    return EPHIO_NO_FREE_SLOT;
}

void EphioTable::close(int slot)
{
    if (slot < 0 || slot >= EPHIO_SLOTS || !slots_[slot].file) return;
    // The stream must be closed before its buffer is freed. The body buffer is shared by all
    // slots, so closing one slot also ends the life of a body pointer obtained through another.
    std::fclose(slots_[slot].file);
    slots_[slot] = EphioSlot{};
    streams_[slot].reset();
    buffer_.reset();
}

int EphioTable::setStreamBuffer(int slot, std::size_t bytes)
{
    if (int code = check(slot)) return code;
    EphioSlot& s = slots_[slot];
    // setvbuf is allowed only before the first operation on a stream, so this must come straight
    // after open, and only once.
    if (s.status != EPHIO_AT_START || streams_[slot]) return EPHIO_SEEK_FAILURE;
    if (bytes < static_cast<std::size_t>(EPHIO_BUFFER_SIZE)) bytes = EPHIO_BUFFER_SIZE;
    std::unique_ptr<char[]> stream(new (std::nothrow) char[bytes]);
    if (!stream) return EPHIO_NO_MEMORY;
    if (std::setvbuf(s.file, stream.get(), _IOFBF, bytes) != 0) return EPHIO_SEEK_FAILURE;
    streams_[slot] = std::move(stream);
    return 0;
}

int EphioTable::check(int slot) const
{
    if (slot < 0 || slot >= EPHIO_SLOTS) return EPHIO_BAD_SLOT;
    if (!slots_[slot].file) return EPHIO_NOT_OPEN;
    return 0;
}

int EphioTable::scan(EphioSlot& s, std::int32_t offset, std::int16_t* type, std::int16_t* subtype)
{
    // Unless the file stands at the offset already, go there (after an error it may stand anywhere).
    if (offset != s.position || s.status == EPHIO_AT_END || s.status == EPHIO_UNUSABLE) {
        if (offset < 0 || std::fseek(s.file, offset, SEEK_SET) != 0) {
            // Goes back to the old position so that the slot keeps its state after a refused
            // offset; only if that fails too does it become unusable.
            if (std::fseek(s.file, s.position, SEEK_SET) != 0) s.status = EPHIO_UNUSABLE;
            return EPHIO_SEEK_FAILURE;
        }
    }
    std::uint8_t h[4];
    if (offset > INT32_MAX - 4 || fread_unlocked(h, 1, 4, s.file) != 4) {
        // position keeps its old value while the stream has moved on, which is why the test above
        // forces a seek in this state.
        s.status = EPHIO_AT_END;
        return EPHIO_END;
    }
    std::int32_t length = 0;
    // h is a window sliding one byte at a time, and offset is the file position of its first byte.
    // With three stray bytes at 100, the header is found at 103 and position becomes 107, the
    // start of the body.
    while (!ephio_valid_header(h, &length)) {
        const int c = getc_unlocked(s.file);
        if (c == EOF || offset >= INT32_MAX - 4) {
            s.status = EPHIO_AT_END;
            return EPHIO_END;
        }
        h[0] = h[1];
        h[1] = h[2];
        h[2] = h[3];
        h[3] = static_cast<std::uint8_t>(c);
        ++offset;
    }
    std::memcpy(s.header, h, 4);
    // The body length is 16-bit: lengths above 32771 come out negative and are never read.
    s.bodyLength = static_cast<std::int16_t>(static_cast<std::uint16_t>(length - 4));
    s.type = h[3];
    s.subtype = ephio_impl::subtypeOf(h[3], h[2]);
    s.auxiliary = h[3] == 7 ? h[2] : 0;
    s.status = EPHIO_HEADER_READ;
    s.position = offset + 4;
    if (type) *type = s.type;
    if (subtype) *subtype = s.subtype;
    return 0;
}

int EphioTable::firstHeader(int slot, std::int16_t* type, std::int16_t* subtype)
{
    if (int code = check(slot)) return code;
    return scan(slots_[slot], 0, type, subtype);
}

// Works from any status of an open slot, so it also leads back from the end of the file. If no
// header stands at offset, the scan runs on to the next one.
int EphioTable::headerAt(int slot, std::int32_t offset, std::int16_t* type, std::int16_t* subtype)
{
    if (int code = check(slot)) return code;
    return scan(slots_[slot], offset, type, subtype);
}

int EphioTable::nextHeader(int slot, std::int16_t* type, std::int16_t* subtype)
{
    if (int code = check(slot)) return code;
    EphioSlot& s = slots_[slot];
    switch (s.status) {
    case EPHIO_AT_START: return scan(s, 0, type, subtype);
    case EPHIO_BETWEEN: return scan(s, s.position, type, subtype);
    case EPHIO_HEADER_READ:
        // The body was not read: step over it.
        if (s.bodyLength < 0) return EPHIO_READ_FAILURE;
        if (s.position > INT32_MAX - s.bodyLength) {
            s.status = EPHIO_AT_END;
            return EPHIO_END;
        }
        // With the body at 107 and 296 bytes long, the scan starts at 403.
        return scan(s, s.position + s.bodyLength, type, subtype);
    case EPHIO_AT_END: return EPHIO_END;
    default: return EPHIO_SLOT_UNUSABLE;
    }
}

// Leaves the slot between records wherever it lands; the target need not be a record boundary,
// since nextHeader searches from there. ftell supplies the new position because origin may be the
// current place or the end.
int EphioTable::seek(int slot, long offset, int origin)
{
    if (int code = check(slot)) return code;
    EphioSlot& s = slots_[slot];
    if (std::fseek(s.file, offset, origin) != 0) return EPHIO_SEEK_FAILURE;
    const long at = std::ftell(s.file);
    if (at < 0 || at > INT32_MAX) {
        if (std::fseek(s.file, s.position, SEEK_SET) != 0) s.status = EPHIO_UNUSABLE;
        return EPHIO_SEEK_FAILURE;
    }
    s.position = static_cast<std::int32_t>(at);
    s.status = EPHIO_BETWEEN;
    return 0;
}

// Needs a header read beforehand. The body is consumed before the codec is looked up, so after a
// missing codec or a failed decoding nextHeader goes on with the following record.
int EphioTable::readRecord(int slot, EphioRecord* record)
{
    const std::uint8_t* body = nullptr;
    std::int16_t length = 0;
    if (int code = readBody(slot, &body, &length)) return code;
    const EphioSlot& s = slots_[slot];
    const EphCodec codec = ephcodec_lookup(s.type);
    if (!codec) return EPHIO_NO_CODEC;
    if (codec(s.type, s.subtype, length, body, record) != 0) return EPHIO_NOT_DECODABLE;
    return 0;
}

// Succeeds at most once per header, as it leaves the status in which a body is expected. The bytes
// lie in the shared buffer and must be used before the next read or close on this table. With null
// outputs the body is consumed all the same.
int EphioTable::readBody(int slot, const std::uint8_t** body, std::int16_t* length)
{
    if (int code = check(slot)) return code;
    EphioSlot& s = slots_[slot];
    if (s.status != EPHIO_HEADER_READ) return EPHIO_NO_HEADER;
    if (!buffer_) {
        buffer_.reset(new (std::nothrow) std::uint8_t[EPHIO_BUFFER_SIZE]);
        if (!buffer_) return EPHIO_NO_MEMORY;
    }
    // Compared without sign: negative lengths count as huge.
    if (static_cast<std::uint16_t>(s.bodyLength) > static_cast<std::uint16_t>(EPHIO_RECORD_SIZE)) {
        if (s.bodyLength < 4) {
            s.status = EPHIO_AT_END;
            return EPHIO_READ_FAILURE;
        }
        if (s.position > INT32_MAX - s.bodyLength) {
            s.status = EPHIO_AT_END;
            return EPHIO_READ_FAILURE;
        }
        // An oversized body is stepped over, not read, so the caller can carry on with the next
        // header after EPHIO_TOO_LONG.
        const std::int32_t behind = s.position + s.bodyLength;
        if (std::fseek(s.file, behind, SEEK_SET) != 0) {
            s.status = EPHIO_AT_END;
            return EPHIO_READ_FAILURE;
        }
        s.position = behind;
        s.status = EPHIO_BETWEEN;
        return EPHIO_TOO_LONG;
    }
    const std::size_t n = static_cast<std::size_t>(s.bodyLength);
    if (s.position > INT32_MAX - s.bodyLength || fread_unlocked(buffer_.get(), 1, n, s.file) != n) {
        s.status = EPHIO_AT_END;
        return EPHIO_READ_FAILURE;
    }
    s.status = EPHIO_BETWEEN;
    s.position += s.bodyLength;
    if (body) *body = buffer_.get();
    if (length) *length = s.bodyLength;
    return 0;
}

std::int32_t EphioTable::position(int slot) const
{
    if (check(slot)) return -1;
    return slots_[slot].position;
}

// Gives the header's offset only while its body is unread, since reading the body or seeking moves
// position.
std::int32_t EphioTable::headerPosition(int slot) const
{
    if (check(slot)) return -1;
    return slots_[slot].position - 4;
}

EphioTable& ephio_table()
{
    static EphioTable table;
    return table;
}

int ephio_open(const char* name, const char* mode) { return ephio_table().open(name, mode); }
void ephio_close(int slot) { ephio_table().close(slot); }
int ephio_first_header(int slot, std::int16_t* type, std::int16_t* subtype)
{
    return ephio_table().firstHeader(slot, type, subtype);
}
int ephio_next_header(int slot, std::int16_t* type, std::int16_t* subtype)
{
    return ephio_table().nextHeader(slot, type, subtype);
}
int ephio_header_at(int slot, std::int32_t offset, std::int16_t* type, std::int16_t* subtype)
{
    return ephio_table().headerAt(slot, offset, type, subtype);
}
int ephio_seek(int slot, long offset, int origin) { return ephio_table().seek(slot, offset, origin); }
int ephio_read_record(int slot, EphioRecord* record) { return ephio_table().readRecord(slot, record); }
std::int32_t ephio_position(int slot) { return ephio_table().position(slot); }
std::int32_t ephio_header_position(int slot) { return ephio_table().headerPosition(slot); }
void ephio_reset_state() { ephio_table().closeAll(); }

// The header stands only at the start of the file, so it is checked at offset 0 and later calls
// read body and trailer back to back. End of file and read errors both give -1, and the outputs
// may then be partly filled.
int ephio_read_ephemeris(std::FILE* file, std::uint8_t body[EPHIO_EPHEMERIS_BODY],
                         std::uint8_t trailer[EPHIO_EPHEMERIS_TRAILER])
{
    if (!file || !body || !trailer) return -1;
    if (std::ftell(file) == 0) {
        std::uint8_t header[4];
        static const std::uint8_t expected[4] = {EPHIO_PREAMBLE, 0, 0, 3};
        if (std::fread(header, 1, sizeof header, file) != sizeof header || std::memcmp(header, expected, 4) != 0)
            return -1;
    }
    if (std::fread(body, 1, EPHIO_EPHEMERIS_BODY, file) != static_cast<std::size_t>(EPHIO_EPHEMERIS_BODY)) return -1;
    if (std::fread(trailer, 1, EPHIO_EPHEMERIS_TRAILER, file) != static_cast<std::size_t>(EPHIO_EPHEMERIS_TRAILER))
        return -1;
    return 0;
}
