// The record index of the result files.
#include "baseline-engine/crssf/ssfindex.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Builds, stores, reads back and merges an index of where records of chosen types start in a
// result file. In memory an SsfIndex has one entry per type, each with its own malloc'ed offset
// array. On disk an entry becomes a run of chunk records, and header records behind all the chunks
// point back to the runs by negative distances. Building scans the whole file, writing starts at
// the current file position, and merging reads the old index, replaces matching types and rewrites
// the tail. Lookup works on the memory form alone.
const char SSFINDEX_MODULE[] = "SSFINDEX";

// These codes name the failed step in the trace. Callers see only -1 or a null pointer.
enum SsfindexLine : int {
    SSFINDEX_LINE_ARGUMENTS = 10,
    SSFINDEX_LINE_ALLOCATE = 20,
    SSFINDEX_LINE_CONVERT = 30,
    SSFINDEX_LINE_WRITE = 40,
    SSFINDEX_LINE_SEEK = 50,
    SSFINDEX_LINE_HEADER = 60,
    SSFINDEX_LINE_DISTANCE = 61,
    SSFINDEX_LINE_CHUNK = 70,
    SSFINDEX_LINE_CHUNK_TYPE = 71,
    SSFINDEX_LINE_CHUNK_COUNT = 72,
    SSFINDEX_LINE_OFFSET = 73,
    SSFINDEX_LINE_TRUNCATE = 80,
    SSFINDEX_LINE_TOO_MANY = 90,
};

constexpr int SSFINDEX_CHUNK_OFFSETS = 10;
constexpr int SSFINDEX_HEADER_ENTRIES = 4;
// Full sizes of the two records: header, data and trailer.
constexpr long SSFINDEX_CHUNK_RECORD = 4 + 50 + 2;
// Distances count from the end of a header, so the writer needs this size before the header is on
// disk. It must agree with what ssf_write_record produces.
constexpr long SSFINDEX_HEADER_RECORD = 4 + 44 + 2;

int ssfindex_fail(int line)
{
    trace_error(SSFINDEX_MODULE, line);
    return -1;
}

// count is the number of entries already filled, which lets ssfindex_build release a partly built
// array.
void ssfindex_free_entries(SsfIndexEntry* entries, int count)
{
    if (!entries) return;
    for (int i = 0; i < count; ++i) std::free(entries[i].offsets);
    std::free(entries);
}

// The record is first converted to its file image, and the image's length, not the size of the
// struct, goes into the file.
int ssfindex_write_one(std::FILE* file, std::int16_t type, const void* record, std::size_t size)
{
    unsigned char image[SSF_MAX_DATA];
    int length = 0;
    if (ssf_record_out(type, record, size, image, sizeof image, &length) != 0) return ssfindex_fail(SSFINDEX_LINE_CONVERT);
    if (ssf_write_record(file, image, type, static_cast<std::int16_t>(length)) != 0)
        return ssfindex_fail(SSFINDEX_LINE_WRITE);
    return 0;
}

// The caller's file position is restored before the size is returned.
long ssfindex_file_size(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return size;
}

// Positions the file at its first index header. The headers stand together at the end of the
// file, so they are looked for there first, stepping back over them; a file that does not end in
// a header is searched from its start. 0, or -1 when the file has no header.
int ssfindex_find_headers(std::FILE* file)
{
    long first = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        // At most 8192 headers: four entries each, 32767 entries in all.
        for (int k = 0; k <= 8192 && std::ftell(file) > 0; ++k) {
            if (ssf_step_back(file) != 0) break;
            const long at = std::ftell(file);
            unsigned char header[2];
            if (at < 0 || std::fread(header, 1, 2, file) != 2) break;
            // The type is stored low byte first. The first record of another type ends the
            // backward walk.
            if ((header[0] | (header[1] << 8)) != SSF_INDEX_HEADER) break;
            first = at;
            // Reading the two type bytes moved the file, so it must return to the record start
            // before the next step back. first ends up at the earliest header of the closing run.
            if (std::fseek(file, at, SEEK_SET) != 0) break;
        }
    }
    if (first >= 0) return std::fseek(file, first, SEEK_SET) == 0 ? 0 : -1;
    std::int16_t length = 0;
    return ssf_find_record(file, SSF_FROM_START, SSF_INDEX_HEADER, &length);
}

}  // namespace

// One pass collects the offsets per requested type, and types without records get no entry. If
// nothing matches, the result is null without a trace, unlike the failures.
SsfIndex* ssfindex_build(std::FILE* file, const std::int16_t* types, std::int16_t ntypes)
{
    if (!file || !types || ntypes < 1) {
        ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
        return nullptr;
    }
    std::vector<std::vector<std::int32_t>> found(static_cast<std::size_t>(ntypes));
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        ssfindex_fail(SSFINDEX_LINE_SEEK);
        return nullptr;
    }
    unsigned char buffer[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    while (ssf_read_record(file, buffer, sizeof buffer, &type, &length) == 0) {
        // After the read the file stands behind the record, so its start lies the data length plus
        // 6 bytes back: 4 of header and 2 of trailer. A record with 50 data bytes that ends at 156
        // starts at 100.
        const long start = std::ftell(file) - length - 6;
        for (std::int16_t i = 0; i < ntypes; ++i)
            if (types[i] == type) {
                found[static_cast<std::size_t>(i)].push_back(static_cast<std::int32_t>(start));
                // A type listed twice collects everything under its first place; the second stays
                // empty and is dropped.
                break;
            }
    }
    int used = 0;
    for (const auto& f : found) used += f.empty() ? 0 : 1;
    if (used == 0) return nullptr;
    auto* index = static_cast<SsfIndex*>(std::calloc(1, sizeof(SsfIndex)));
    auto* entries = static_cast<SsfIndexEntry*>(std::calloc(static_cast<std::size_t>(used), sizeof(SsfIndexEntry)));
    if (!index || !entries) {
        std::free(index);
        std::free(entries);
        ssfindex_fail(SSFINDEX_LINE_ALLOCATE);
        return nullptr;
    }
    int k = 0;
    for (std::int16_t i = 0; i < ntypes; ++i) {
        const auto& f = found[static_cast<std::size_t>(i)];
        if (f.empty()) continue;
        auto* offsets = static_cast<std::int32_t*>(std::malloc(f.size() * sizeof(std::int32_t)));
        if (!offsets) {
            // Only the first k entries own an offset array at this point.
            ssfindex_free_entries(entries, k);
            std::free(index);
            ssfindex_fail(SSFINDEX_LINE_ALLOCATE);
            return nullptr;
        }
        std::memcpy(offsets, f.data(), f.size() * sizeof(std::int32_t));
        entries[k++] = SsfIndexEntry{types[i], static_cast<std::int32_t>(f.size()), offsets};
    }
    index->count = static_cast<std::int16_t>(used);
    index->entries = entries;
    return index;
}

// Does not seek: the caller must place the file where the index is to begin. All chunks are
// written first, because the headers that follow need their positions.
int ssfindex_write(std::FILE* file, const SsfIndex* index)
{
    if (!file || !index || index->count < 0 || (index->count > 0 && !index->entries))
        return ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
    // Rounds up: 5 entries need 2 headers, with 4 and 1 slots used.
    const int headers = (index->count + SSFINDEX_HEADER_ENTRIES - 1) / SSFINDEX_HEADER_ENTRIES;
    std::vector<SsfIndexHeader> h(static_cast<std::size_t>(headers));
    for (int i = 0; i < headers; ++i) {
        h[static_cast<std::size_t>(i)] = SsfIndexHeader{};
        const int left = index->count - i * SSFINDEX_HEADER_ENTRIES;
        h[static_cast<std::size_t>(i)].used =
            static_cast<std::uint16_t>(left >= SSFINDEX_HEADER_ENTRIES ? SSFINDEX_HEADER_ENTRIES : left);
    }
    for (int p = 0; p < index->count; ++p) {
        const SsfIndexEntry& e = index->entries[p];
        if (e.count < 0 || (e.count > 0 && !e.offsets)) return ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
        // The chunk ordinal is 16-bit.
        if (e.count > 65535 + SSFINDEX_CHUNK_OFFSETS) return ssfindex_fail(SSFINDEX_LINE_TOO_MANY);
        const long position = std::ftell(file);
        if (position < 0) return ssfindex_fail(SSFINDEX_LINE_SEEK);
        // Also rounded up: 23 offsets make 3 chunks holding 10, 10 and 3.
        const std::int32_t chunks = (e.count + SSFINDEX_CHUNK_OFFSETS - 1) / SSFINDEX_CHUNK_OFFSETS;
        // Entry 5 goes to slot 1 of header 1.
        SsfIndexHeaderEntry& slot = h[static_cast<std::size_t>(p / SSFINDEX_HEADER_ENTRIES)].entry[p % SSFINDEX_HEADER_ENTRIES];
        slot.type = static_cast<std::uint16_t>(e.type);
        slot.distance = static_cast<std::int32_t>(position);  // made relative below
        slot.chunks = static_cast<std::uint32_t>(chunks);
        for (std::int32_t k = 0; k < chunks; ++k) {
            SsfIndexChunk c{};
            c.type = static_cast<std::uint16_t>(e.type);
            // The ordinal is the zero-based place of the chunk's first offset within the entry, so
            // the third chunk carries 20.
            c.ordinal = static_cast<std::uint16_t>(k * SSFINDEX_CHUNK_OFFSETS);
            const std::int32_t n = e.count - k * SSFINDEX_CHUNK_OFFSETS;
            c.count = static_cast<std::uint32_t>(n > SSFINDEX_CHUNK_OFFSETS ? SSFINDEX_CHUNK_OFFSETS : n);
            std::memcpy(c.offsets, e.offsets + k * SSFINDEX_CHUNK_OFFSETS, c.count * sizeof(std::int32_t));
            if (ssfindex_write_one(file, SSF_INDEX_CHUNK, &c, sizeof c) != 0) return -1;
        }
    }
    for (int i = 0; i < headers; ++i) {
        SsfIndexHeader& header = h[static_cast<std::size_t>(i)];
        // The base is the end of this header, which is not written yet. A single chunk at 1000
        // puts the header at 1056 and its end at 1106, so the stored distance is -106.
        const long end = std::ftell(file) + SSFINDEX_HEADER_RECORD;
        for (int k = 0; k < header.used; ++k)
            header.entry[k].distance = static_cast<std::int32_t>(header.entry[k].distance - end);
        if (ssfindex_write_one(file, SSF_INDEX_HEADER, &header, sizeof header) != 0) return -1;
    }
    return 0;
}

// Adds the index behind whatever the file holds and does not look for an earlier one;
// ssfindex_merge handles that case.
int ssfindex_append(std::FILE* file, const SsfIndex* index)
{
    if (!file || !index) return ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
    if (std::fseek(file, 0, SEEK_END) != 0) return ssfindex_fail(SSFINDEX_LINE_SEEK);
    return ssfindex_write(file, index);
}

// Overwrites index without freeing its old contents. A file without headers gives success and a
// count of 0. After a failure the entries read so far remain in index, so the caller must still
// pass it to ssfindex_free.
int ssfindex_read(std::FILE* file, SsfIndex* index)
{
    if (!file || !index) return ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
    index->count = 0;
    index->entries = nullptr;
    const long size = ssfindex_file_size(file);
    if (size < 0) return ssfindex_fail(SSFINDEX_LINE_SEEK);
    std::int16_t length = 0;
    if (ssfindex_find_headers(file) != 0) return 0;
    unsigned char buffer[SSF_MAX_DATA];
    for (;;) {
        std::int16_t type = 0;
        const long start = std::ftell(file);
        // A record that cannot be read, as at the end of the file, finishes the index with
        // success.
        if (ssf_read_record(file, buffer, sizeof buffer, &type, &length) != 0) return 0;
        // The headers stand last and together: anything else ends the index.
        if (type != SSF_INDEX_HEADER) return 0;
        const long headerEnd = std::ftell(file);
        SsfIndexHeader header{};
        if (ssf_record_in(SSF_INDEX_HEADER, buffer, length, &header, sizeof header) != 0)
            return ssfindex_fail(SSFINDEX_LINE_CONVERT);
        // The total is limited because the entry count is 16-bit.
        if (header.used < 1 || header.used > SSFINDEX_HEADER_ENTRIES || index->count + header.used > 32767)
            return ssfindex_fail(SSFINDEX_LINE_HEADER);
        // Makes room for this header's entries at once, but count grows only as each one is
        // complete. ssfindex_free therefore never reaches an unfilled slot.
        auto* grown = static_cast<SsfIndexEntry*>(
            std::realloc(index->entries, static_cast<std::size_t>(index->count + header.used) * sizeof(SsfIndexEntry)));
        if (!grown) return ssfindex_fail(SSFINDEX_LINE_ALLOCATE);
        index->entries = grown;
        for (int k = 0; k < header.used; ++k) {
            const SsfIndexHeaderEntry& he = header.entry[k];
            // The chunks lie before this header, each a whole record inside the file.
            const long chunkStart = headerEnd + static_cast<long>(he.distance);
            // Rejects a bad distance or chunk count before memory is sized from it. With distance
            // -106 and a header from 1056 to 1106, the chunks start at 1000, and the 56 bytes up
            // to the header allow exactly one.
            if (he.distance >= 0 || chunkStart < 0 || he.chunks == 0 ||
                static_cast<long>(he.chunks) > (start - chunkStart) / SSFINDEX_CHUNK_RECORD)
                return ssfindex_fail(SSFINDEX_LINE_DISTANCE);
            SsfIndexEntry entry{static_cast<std::int16_t>(he.type), 0, nullptr};
            // Sized for full chunks. The last may hold fewer, and the limit of 10 per chunk
            // checked below keeps the writes inside the array.
            entry.offsets = static_cast<std::int32_t*>(
                std::malloc(static_cast<std::size_t>(he.chunks) * SSFINDEX_CHUNK_OFFSETS * sizeof(std::int32_t)));
            if (!entry.offsets) return ssfindex_fail(SSFINDEX_LINE_ALLOCATE);
            if (std::fseek(file, chunkStart, SEEK_SET) != 0) {
                std::free(entry.offsets);
                return ssfindex_fail(SSFINDEX_LINE_SEEK);
            }
            // Holds the trace code of the first problem; any nonzero value stops both loops, so
            // the array is freed in one place.
            int failure = 0;
            for (std::uint32_t c = 0; c < he.chunks && !failure; ++c) {
                std::int16_t chunkType = 0, chunkLength = 0;
                SsfIndexChunk chunk{};
                if (ssf_read_record(file, buffer, sizeof buffer, &chunkType, &chunkLength) != 0 ||
                    chunkType != SSF_INDEX_CHUNK)
                    failure = SSFINDEX_LINE_CHUNK;
                else if (ssf_record_in(SSF_INDEX_CHUNK, buffer, chunkLength, &chunk, sizeof chunk) != 0)
                    failure = SSFINDEX_LINE_CONVERT;
                else if (chunk.type != he.type)
                    failure = SSFINDEX_LINE_CHUNK_TYPE;
                else if (chunk.count < 1 || chunk.count > SSFINDEX_CHUNK_OFFSETS)
                    failure = SSFINDEX_LINE_CHUNK_COUNT;
                else
                    for (std::uint32_t i = 0; i < chunk.count && !failure; ++i) {
                        // An offset names a record start before the index.
                        if (chunk.offsets[i] < 0 || static_cast<long>(chunk.offsets[i]) + 7 > chunkStart)
                            failure = SSFINDEX_LINE_OFFSET;
                        else
                            entry.offsets[entry.count++] = chunk.offsets[i];
                    }
            }
            if (failure) {
                std::free(entry.offsets);
                return ssfindex_fail(failure);
            }
            // From here index owns the offset array.
            index->entries[index->count++] = entry;
        }
        // Reading the chunks moved the file back, so it must return to the end of this header to
        // find the next one.
        if (std::fseek(file, headerEnd, SEEK_SET) != 0) return ssfindex_fail(SSFINDEX_LINE_SEEK);
    }
}

// Empties additions once the old index has been read, even if a later step fails. If that read
// fails, additions is left untouched and still belongs to the caller.
int ssfindex_merge(std::FILE* file, SsfIndex* additions)
{
    if (!file || !additions || additions->count < 0) return ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
    SsfIndex existing{0, nullptr};
    if (ssfindex_read(file, &existing) != 0) {
        ssfindex_free(&existing);
        return -1;
    }
    if (existing.count == 0) {
        ssfindex_free(&existing);
        const int status = ssfindex_append(file, additions);
        ssfindex_free(additions);
        return status;
    }
    std::vector<SsfIndexEntry> merged;
    for (int i = 0; i < existing.count; ++i) {
        bool replaced = false;
        // A type present in both is replaced as a whole, its offsets are not joined. Old types 5
        // and 7 with an added 7 give 5 followed by the new 7.
        for (int k = 0; k < additions->count; ++k) replaced = replaced || additions->entries[k].type == existing.entries[i].type;
        if (replaced)
            std::free(existing.entries[i].offsets);
        else
            merged.push_back(existing.entries[i]);
    }
    // Only the array goes: the offset arrays were either freed above or are now held by merged.
    std::free(existing.entries);
    for (int k = 0; k < additions->count; ++k) merged.push_back(additions->entries[k]);
    std::free(additions->entries);
    // Cleared so that a later ssfindex_free by the caller cannot free the moved arrays again.
    additions->entries = nullptr;
    additions->count = 0;

    int status = 0;
    std::int16_t length = 0;
    // The new tail starts where the old one did: at its first chunk.
    if (merged.size() > 32767) status = ssfindex_fail(SSFINDEX_LINE_TOO_MANY);
    else if (ssf_find_record(file, SSF_FROM_START, SSF_INDEX_CHUNK, &length) != 0) status = ssfindex_fail(SSFINDEX_LINE_SEEK);
    if (status == 0) {
        // out merely borrows the vector's storage and must not be given to ssfindex_free.
        const SsfIndex out{static_cast<std::int16_t>(merged.size()), merged.data()};
        status = ssfindex_write(file, &out);
    }
    if (status == 0) {
        // A shorter tail leaves no bytes of the old one behind.
        const long end = std::ftell(file);
        // The stream is flushed first, since bytes still buffered would otherwise reach the file
        // after it was cut.
        if (end < 0 || std::fflush(file) != 0 || ftruncate(fileno(file), end) != 0)
            status = ssfindex_fail(SSFINDEX_LINE_TRUNCATE);
    }
    // Runs on success and failure alike, as merged owns every remaining offset array.
    for (SsfIndexEntry& e : merged) std::free(e.offsets);
    return status;
}

// Frees the contents but not the SsfIndex itself, so one from ssfindex_build still needs
// std::free. The cleared fields make a repeated call harmless.
void ssfindex_free(SsfIndex* index)
{
    if (!index) {
        ssfindex_fail(SSFINDEX_LINE_ARGUMENTS);
        return;
    }
    ssfindex_free_entries(index->entries, index->count);
    index->entries = nullptr;
    index->count = 0;
}

// Ordinals count from 1: an entry with 3 offsets accepts 1 to 3. A failed lookup returns -1
// without a trace and leaves offset unchanged.
int ssfindex_lookup(const SsfIndex* index, std::int16_t type, std::int32_t ordinal, std::int32_t* offset)
{
    if (!index || !offset) return -1;
    for (int i = 0; i < index->count; ++i) {
        const SsfIndexEntry& e = index->entries[i];
        if (e.type != type) continue;
        if (ordinal < 1 || ordinal > e.count) return -1;
        *offset = e.offsets[ordinal - 1];
        return 0;
    }
    return -1;
}
