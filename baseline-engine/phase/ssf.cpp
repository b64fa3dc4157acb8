// The framing of the engine's binary result files.
#include "baseline-engine/phase/ssf.h"

#include "baseline-engine/util/enginelog.h"

#include <cstring>

// Writes, reads and searches framed records whose trailer allows walking backwards as well as
// forwards. ssf_write_record and ssf_read_record advance by one record and ssf_step_back goes back
// by one, while ssf_search serves both find functions and the block link. The functions share no
// state but the stream position, which a failed call leaves where it stopped, except in
// ssf_link_previous_block. Damage is traced through ssf_fail; expected ends return -1 silently.
static const char SSF_MODULE[] = "ssf";
static constexpr std::int16_t SSF_NOTHING = -9999;
// The smallest record: header, one data byte and trailer.
static constexpr long SSF_MIN_RECORD = 7;

// Callers pass a fixed number from SsfLine and not __LINE__, so traced lines do not shift when the
// code moves.
static int ssf_fail(int line)
{
    trace_error(SSF_MODULE, line);
    return -1;
}

static void ssf_put16(unsigned char* p, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xFF);
    p[1] = static_cast<unsigned char>(u >> 8);
}

// The bytes are joined as unsigned and the last cast gives the sign: FE FF becomes 0xFFFE, which
// is -2.
static std::int16_t ssf_get16(const unsigned char* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

int ssf_write_record(std::FILE* stream, const void* data, std::int16_t type, std::int16_t length)
{
    if (!stream || !data || length > SSF_MAX_DATA) return ssf_fail(SSF_LINE_WRITE_HEADER_CONVERSION);
    // A record without data cannot be read back: its data transfer fails, before its header is
    // written, so that no header without a record is left in the file.
    if (length < 1) return ssf_fail(SSF_LINE_WRITE_DATA);
    const long position = std::ftell(stream);
    unsigned char header[4], trailer[2];
    ssf_put16(header, type);
    // Counts the trailer along with the data, so a forward search can skip from the end of a
    // header to the next one in one step.
    ssf_put16(header + 2, static_cast<std::int16_t>(length + 2));
    if (std::fwrite(header, 1, 4, stream) != 4) return ssf_fail(SSF_LINE_WRITE_HEADER);
    const auto n = static_cast<std::size_t>(length);
    if (std::fwrite(data, 1, n, stream) != n) return ssf_fail(SSF_LINE_WRITE_DATA);
    // Ten data bytes make a record of 16 bytes with a trailer of 18. The 0 at offset 0 tells a
    // backward walk that nothing precedes.
    ssf_put16(trailer, static_cast<std::int16_t>(position <= 0 ? 0 : length + 8));
    if (std::fwrite(trailer, 1, 2, stream) != 2) return ssf_fail(SSF_LINE_WRITE_TRAILER);
    return 0;
}

int ssf_read_record(std::FILE* stream, void* buffer, std::int16_t bufferSize, std::int16_t* type,
                    std::int16_t* length)
{
    unsigned char header[4], trailer[2];
    if (!stream || std::fread(header, 1, 4, stream) != 4) return -1;
    const std::int16_t recordType = ssf_get16(header);
    const int recordLength = ssf_get16(header + 2);
    if (recordLength < 3) return ssf_fail(SSF_LINE_READ_BAD_LENGTH);
    const int n = recordLength - 2;
    if (!buffer || n > bufferSize) return ssf_fail(SSF_LINE_READ_TOO_LONG);
    // Reported before the data is read, so a truncated record fails with type and length already
    // set.
    if (type) *type = recordType;
    if (length) *length = static_cast<std::int16_t>(n);
    if (std::fread(buffer, 1, static_cast<std::size_t>(n), stream) != static_cast<std::size_t>(n))
        return ssf_fail(SSF_LINE_READ_DATA);
    if (std::fread(trailer, 1, 2, stream) != 2) return ssf_fail(SSF_LINE_READ_TRAILER);
    return 0;
}

int ssf_step_back(std::FILE* stream)
{
    if (!stream) return -1;
    const long position = std::ftell(stream);
    if (position <= 0) return -1;
    unsigned char bytes[2];
    if (std::fseek(stream, -2, SEEK_CUR) != 0) return ssf_fail(SSF_LINE_BACK_MOVE);
    if (std::fread(bytes, 1, 2, stream) != 2) return ssf_fail(SSF_LINE_BACK_TRAILER);
    const long t = ssf_get16(bytes);
    if (t == 0) return std::fseek(stream, 0, SEEK_SET) == 0 ? 0 : ssf_fail(SSF_LINE_BACK_MOVE_T);
    // The record must start after a whole record before it.
    if (t < SSF_MIN_RECORD + 2 || position - t + 2 < SSF_MIN_RECORD) return ssf_fail(SSF_LINE_BACK_BAD_TRAILER);
    // Goes two bytes further back than the record's start, onto the trailer before it, and the
    // read below then ends on the start. From position 40 with a trailer of 18 the seek goes to 22
    // and the read ends at 24, where the 16-byte record begins.
    if (std::fseek(stream, position - t, SEEK_SET) != 0) return ssf_fail(SSF_LINE_BACK_MOVE_T);
    if (std::fread(bytes, 1, 2, stream) != 2) return ssf_fail(SSF_LINE_BACK_PRECEDING);
    return 0;
}

namespace {
// Trace lines for one user of ssf_search, so that the shared search still shows which entry
// failed. The two tables below are filled by position and must follow this order.
struct SsfSearchLines {
    int start, header, badLength, skip, end, firstBack, trailer, badTrailer, zero, back, headerRead, found;
};
constexpr SsfSearchLines SSF_FIND_LINES = {SSF_LINE_FIND_START, SSF_LINE_FIND_HEADER, SSF_LINE_FIND_BAD_LENGTH,
                                           SSF_LINE_FIND_SKIP, SSF_LINE_FIND_END, SSF_LINE_FIND_FIRST_BACK,
                                           SSF_LINE_FIND_TRAILER, SSF_LINE_FIND_BAD_TRAILER, SSF_LINE_FIND_ZERO,
                                           SSF_LINE_FIND_BACK, SSF_LINE_FIND_HEADER_READ, SSF_LINE_FIND_FOUND};
constexpr SsfSearchLines SSF_OF_LINES = {SSF_LINE_OF_START, SSF_LINE_OF_HEADER, SSF_LINE_OF_BAD_LENGTH,
                                         SSF_LINE_OF_SKIP, SSF_LINE_OF_END, SSF_LINE_OF_FIRST_BACK,
                                         SSF_LINE_OF_TRAILER, SSF_LINE_OF_BAD_TRAILER, SSF_LINE_OF_ZERO,
                                         SSF_LINE_OF_BACK, SSF_LINE_OF_HEADER_READ, SSF_LINE_OF_FOUND};
}  // namespace

static bool ssf_type_in(std::int16_t type, std::int16_t count, const std::int16_t* types)
{
    for (std::int16_t i = 0; i < count; ++i)
        if (types[i] == type) return true;
    return false;
}

// The search of both entries: positions the stream at the first record whose type is in the set
// and reports its type and data length.
static int ssf_search(std::FILE* stream, int mode, std::int16_t count, const std::int16_t* types,
                      const SsfSearchLines& lines, std::int16_t* foundType, std::int16_t* foundLength)
{
    if (!stream || !types || count < 1 || mode < 0 || mode > 3) return -1;
    std::int16_t type = SSF_NOTHING, recordLength = SSF_NOTHING;
    unsigned char header[4], bytes[2];
    // Modes 0 and 1 go forward, 2 and 3 backward; 1 and 3 begin at the current position.
    if (mode <= SSF_FORWARD) {
        if (mode == SSF_FROM_START && std::fseek(stream, 0, SEEK_SET) != 0) return ssf_fail(lines.start);
        for (;;) {
            if (std::fread(header, 1, 4, stream) != 4) return -1;
            type = ssf_get16(header);
            recordLength = ssf_get16(header + 2);
            if (ssf_type_in(type, count, types)) break;
            if (recordLength < 3) return ssf_fail(lines.badLength);
            if (std::fseek(stream, recordLength, SEEK_CUR) != 0) return ssf_fail(lines.skip);
        }
    } else {
        if (mode == SSF_FROM_END && std::fseek(stream, 0, SEEK_END) != 0) return ssf_fail(lines.end);
        if (std::ftell(stream) <= 0) return -1;
        if (std::fseek(stream, -2, SEEK_CUR) != 0) return ssf_fail(lines.firstBack);
        for (;;) {
            if (std::fread(bytes, 1, 2, stream) != 2) return ssf_fail(lines.trailer);
            const long t = ssf_get16(bytes);
            const long end = std::ftell(stream);
            long start = 0;
            if (t != 0) {
                // The trailer is 2 more than the whole record and end lies just behind it: end 40
                // and t 18 give start 24.
                start = end - t + 2;
                if (t < SSF_MIN_RECORD + 2 || start < 0) return ssf_fail(lines.badTrailer);
            }
            if (std::fseek(stream, start, SEEK_SET) != 0) return ssf_fail(t == 0 ? lines.zero : lines.back);
            if (std::fread(header, 1, 4, stream) != 4) return ssf_fail(lines.headerRead);
            type = ssf_get16(header);
            recordLength = ssf_get16(header + 2);
            // A zero trailer marks the first record, so the walk stops there even without a match;
            // the check after the loops tells the two cases apart.
            if (ssf_type_in(type, count, types) || t == 0) break;
            // Nothing whole fits before this record: the readable records end here.
            if (start < SSF_MIN_RECORD) {
                // Start 0 is the regular beginning of the file, while 1 to 6 bytes in front cannot
                // hold a record and count as damage.
                if (start == 0) return -1;
                return ssf_fail(lines.badTrailer);
            }
            // Back over the four header bytes and two more, onto the trailer of the preceding
            // record.
            if (std::fseek(stream, -6, SEEK_CUR) != 0) return ssf_fail(lines.back);
        }
    }
    if (!ssf_type_in(type, count, types)) return -1;
    // Back over the header, so that the caller's next read gets the whole record.
    if (std::fseek(stream, -4, SEEK_CUR) != 0) return ssf_fail(lines.found);
    if (foundType) *foundType = type;
    if (foundLength) *foundLength = static_cast<std::int16_t>(recordLength - 2);
    return 0;
}

int ssf_find_record(std::FILE* stream, int mode, std::int16_t type, std::int16_t* length)
{
    return ssf_search(stream, mode, 1, &type, SSF_FIND_LINES, nullptr, length);
}

int ssf_find_record_of(std::FILE* stream, int mode, std::int16_t count, const std::int16_t* types,
                       std::int16_t* found)
{
    return ssf_search(stream, mode, count, types, SSF_OF_LINES, found, nullptr);
}

int ssf_link_previous_block(std::FILE* stream, std::int32_t* distance)
{
    if (distance) *distance = 0;
    if (!stream) return -1;
    const long position = std::ftell(stream);
    if (position < 0) return -1;
    std::int16_t found = 0, length = 0;
    int status = ssf_search(stream, SSF_BACKWARD, 4, SSF_BLOCK_TYPES, SSF_OF_LINES, &found, &length);
    // The distance goes into data bytes 2 to 5: a shorter record cannot hold it.
    if (status == 0 && length < 6) status = ssf_fail(SSF_LINE_LINK_MOVE);
    if (status == 0) {
        const long start = std::ftell(stream);
        const auto d = static_cast<std::int32_t>(position - start);
        if (distance) *distance = d;
        const auto u = static_cast<std::uint32_t>(d);
        const unsigned char bytes[4] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>((u >> 8) & 0xFF),
                                        static_cast<unsigned char>((u >> 16) & 0xFF), static_cast<unsigned char>(u >> 24)};
        // Four header bytes and two data bytes precede the field. C also requires a seek between
        // reading and writing on an update stream.
        if (std::fseek(stream, start + 6, SEEK_SET) != 0)
            status = ssf_fail(SSF_LINE_LINK_MOVE);
        else if (std::fwrite(bytes, 1, 4, stream) != 4)
            status = ssf_fail(SSF_LINE_LINK_WRITE);
    }
    // Runs after a failed search or write too; otherwise the caller would go on writing in the
    // middle of older records.
    if (std::fseek(stream, position, SEEK_SET) != 0) return ssf_fail(SSF_LINE_LINK_RETURN);
    return status;
}
