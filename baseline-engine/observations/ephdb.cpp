/*
 * Appends ephemeris records to a disk file and keeps an in-memory list per satellite that says
 * which record serves which time. An add writes the record first, then links a node holding its
 * file offset and recomputes the validity spans around it. A select walks those spans and leaves
 * the satellite's cursor on its choice; a read prefers that cursor, fetches the record by offset
 * and keeps a copy. One static Store holds the file, lists, cursors and copies, so closing it
 * invalidates node pointers handed out earlier.
 */
#include "baseline-engine/observations/ephdb.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

// The work file holds the records as they lie in memory, which is their little-endian layout.
static_assert(std::endian::native == std::endian::little);

namespace ephdb_impl {

constexpr double kHalfWeek = 302400.0;

struct Satellite {
    EphemerisNode* head = nullptr;
    EphemerisNode* cursor = nullptr;          // the node last selected or read
    std::unique_ptr<BroadcastEphemeris> cache; // the record last read from the file
    bool cached = false;
    std::int32_t cacheOffset = 0;               // where it was read
};

struct Store {
    Satellite satellites[33];
    std::FILE* file = nullptr;
    std::string path;       // given to ephdb_open; empty: a temporary file
    std::string openPath;   // the file in use
    bool read = false;      // a record has been read back: appends seek to the end first
    double before = EPHDB_BEFORE;
    double after = EPHDB_AFTER;
    long fileReads = 0;

    ~Store() { close(); }

    void freeIndex()
    {
        for (Satellite& s : satellites) {
            for (EphemerisNode* n = s.head; n;) {
                EphemerisNode* next = n->next;
                delete n;
                n = next;
            }
            s.head = s.cursor = nullptr;
            s.cache.reset();
            s.cached = false;
        }
    }

    // Can be repeated: with no file open it only clears what is left in memory. The read flag
    // survives, which costs a later add no more than a needless seek to the end.
    void close()
    {
        if (file) {
            std::fclose(file);
            file = nullptr;
            std::remove(openPath.c_str());
        }
        openPath.clear();
        freeIndex();
    }

    bool create()
    {
        if (!path.empty()) {
            file = std::fopen(path.c_str(), "w+b");
            if (!file) return false;
            openPath = path;
            return true;
        }
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error || folder.empty()) folder = "/tmp";
        std::string name = (folder / "ephemdb-XXXXXX").string();
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0) return false;
        file = ::fdopen(fd, "w+b");
        // Until fdopen succeeds the descriptor is owned here, so it must be closed and the new
        // file removed by hand.
        if (!file) {
            ::close(fd);
            ::unlink(buffer.data());
            return false;
        }
        openPath = buffer.data();
        return true;
    }
};

Store& store()
{
    static Store s;
    return s;
}

Satellite* satellite(int sv)
{
    if (sv < 1 || sv > 32) return nullptr;
    return &store().satellites[sv];
}

GpsTime plus(GpsTime t, double seconds)
{
    gps_time_add(&t, seconds);
    return t;
}

// The spans of two neighbours a (earlier) and b (later); either may be missing.
void deriveSpans(const Store& s, EphemerisNode* a, EphemerisNode* b)
{
    // Each side is capped separately. With the default limits, references 7200 s apart meet at
    // 3600 s; references 36000 s apart give h = 18000, so a ends 14401 s after its reference and b
    // starts 10801 s before its own, leaving a gap that ephdb_select gives to b.
    if (a && b) {
        const double h = gps_time_diff(&b->reference, &a->reference) / 2.0;
        a->validEnd = plus(a->reference, h <= s.after ? h : s.after);
        b->validStart = plus(b->reference, -(h <= s.before ? h : s.before));
    } else if (a) {
        a->validEnd = plus(a->reference, s.after);
    } else if (b) {
        b->validStart = plus(b->reference, -s.before);
    }
}

// Links the node into the list by reference time; equal times keep their arrival order.
void insert(Satellite& q, EphemerisNode* node)
{
    if (!q.head) {
        q.head = node;
        return;
    }
    if (gps_time_compare(&node->reference, &q.head->reference) < 0) {
        node->next = q.head;
        q.head->previous = node;
        q.head = node;
        return;
    }
    // The walk stops at the first later node or at the tail, and the comparison after it tells
    // which. Inserting 20 into 10, 20, 30 stops at 30 and links before it, behind the older 20.
    EphemerisNode* current = q.head;
    while (current->next && gps_time_compare(&node->reference, &current->reference) >= 0) current = current->next;
    if (gps_time_compare(&node->reference, &current->reference) < 0) {
        node->previous = current->previous;
        node->next = current;
        if (current->previous) current->previous->next = node;
        current->previous = node;
    } else {
        node->previous = current;
        node->next = current->next;
        if (current->next) current->next->previous = node;
        current->next = node;
    }
}

// (value + 0.001) truncated toward zero; false when that is no 32-bit integer.
bool integral(double value, std::int32_t* out)
{
    // The small addition absorbs rounding noise just below a whole number: 2.9995 becomes 3.0005
    // and gives 3, while 2.5 gives 2.
    const double v = std::trunc(value + 0.001);
    // Tested before the cast, because converting a NaN or an out-of-range double to an integer is
    // undefined behaviour.
    if (!std::isfinite(v) || v < static_cast<double>(INT32_MIN) || v > static_cast<double>(INT32_MAX)) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

int convert(int sv, std::uint8_t sourceByte, const double* v, BroadcastEphemeris* out)
{
    std::int32_t week, tot, iodc, toc, iode, toe;
    if (!integral(v[0], &week) || !integral(v[1], &tot) || !integral(v[3], &iodc) || !integral(v[4], &toc) ||
        !integral(v[8], &iode) || !integral(v[16], &toe))
        return -1;
    BroadcastEphemeris e;
    std::memset(&e, 0, sizeof e);
    e.sv = static_cast<std::uint8_t>(sv);
    e.sourceByte = sourceByte;
    e.week = static_cast<std::int16_t>(week);
    e.iodc = static_cast<std::int16_t>(iodc);
    e.iode = static_cast<std::uint8_t>(iode);
    e.tot = tot;
    e.toc = toc;
    e.toe = toe;
    e.tgd = v[2];
    e.af2 = v[5];
    e.af1 = v[6];
    e.af0 = v[7];
    e.crs = v[9];
    e.deltaN = v[10];
    e.m0 = v[11];
    e.cuc = v[12];
    e.e = v[13];
    e.cus = v[14];
    e.sqrtA = v[15];
    e.cic = v[17];
    e.omega0 = v[18];
    e.cis = v[19];
    e.i0 = v[20];
    e.crc = v[21];
    e.omega = v[22];
    e.omegaDot = v[23];
    e.idot = v[24];
    std::memcpy(out, &e, sizeof e);
    return 0;
}

}  // namespace ephdb_impl

int ephdb_open(const char* path)
{
    using namespace ephdb_impl;
    Store& s = store();
    // Closing comes first because it deletes the old file, which may have the same path as the new
    // one.
    s.close();
    // Stored even if create then fails, so the next ephdb_add tries this path again.
    s.path = path ? path : "";
    return s.create() ? 0 : -1;
}

void ephdb_close() { ephdb_impl::store().close(); }

int ephdb_add(const BroadcastEphemeris* ephemeris)
{
    using namespace ephdb_impl;
    if (!ephemeris) return -1;
    Store& s = store();
    if (!s.file && !s.create()) return -1;
    BroadcastEphemeris record;
    std::memcpy(&record, ephemeris, sizeof record);
    Satellite* q = satellite(record.sv);
    if (!q) return -1;

    // The week of the time of ephemeris: the transmission week, unless the two times lie more
    // than half a week apart.
    int week = record.week;
    // The week belongs to tot. With tot 604000 and toe 7200, d is -596800, so toe lies in the next
    // week; with tot 100 and toe 600000, d is 599900 and it lies in the previous one.
    const double d = static_cast<double>(record.toe) - static_cast<double>(record.tot);
    if (d > kHalfWeek) --week;
    else if (d < -kHalfWeek) ++week;
    const GpsTime reference{static_cast<std::int16_t>(week), {}, static_cast<double>(record.toe)};

    for (const EphemerisNode* n = q->head; n; n = n->next)
        if (n->iodc == record.iodc && gps_time_compare(&n->reference, &reference) == 0) return 0;

    // Allocated before the write, so running out of memory leaves no record in the file without a
    // node. The smart pointer frees the node on each early return until release hands it to the
    // list.
    std::unique_ptr<EphemerisNode> node(new (std::nothrow) EphemerisNode);
    if (!node) return -1;
    // Until a first read the position is already at the end. Afterwards the seek is needed both
    // for the position and because a C stream must be repositioned between reading and writing.
    if (s.read && std::fseek(s.file, 0, SEEK_END) != 0) return -1;
    const long offset = std::ftell(s.file);
    if (offset < 0 || offset > INT32_MAX - static_cast<long>(sizeof record)) return -1;
    const std::int16_t receivedWeek = record.week;
    // ephdb_read rebuilds the reference time from the stored record, so the week is replaced
    // before writing; the received week survives only in the node.
    record.week = static_cast<std::int16_t>(week);
    // Written through at once, so that a failed write leaves the index as it was.
    if (std::fwrite(&record, sizeof record, 1, s.file) != 1 || std::fflush(s.file) != 0) return -1;

    node->reference = reference;
    node->transmission = GpsTime{receivedWeek, {}, static_cast<double>(record.tot)};
    node->fileOffset = static_cast<std::int32_t>(offset);
    node->iodc = record.iodc;
    EphemerisNode* n = node.release();
    insert(*q, n);
    // Only the borders next to the new node can change. A missing neighbour gives the full limit
    // on that side: a lone node runs from 10801 s before its reference to 14401 s after.
    deriveSpans(s, n->previous, n);
    deriveSpans(s, n, n->next);
    return 0;
}

int ephdb_add_decoded(const EphRec3* decoded)
{
    BroadcastEphemeris e;
    if (ephdb_from_decoded(decoded, &e) != 0) return -1;
    return ephdb_add(&e);
}

int ephdb_add_values(int sv, const double values[EPHDB_VALUES])
{
    BroadcastEphemeris e;
    if (ephdb_from_values(sv, values, &e) != 0) return -1;
    return ephdb_add(&e);
}

int ephdb_select(int sv, const GpsTime* t, std::int16_t* iodc, GpsTime* reference)
{
    using namespace ephdb_impl;
    Satellite* q = satellite(sv);
    if (!q || !q->head || !t) return -1;
    EphemerisNode* chosen = nullptr;
    EphemerisNode* c = q->cursor;
    // The cursor is tried only once a record has been read back. Both ends count as inside, so a
    // time on a shared border stays with the cursor's node, whereas the walk below gives it to the
    // earlier one.
    if (store().read && c && gps_time_compare(&c->validStart, t) <= 0 && gps_time_compare(t, &c->validEnd) <= 0) {
        chosen = c;
    } else {
        // The list is in time order, so the first span not yet over is the answer. validStart is
        // not tested, so times in a gap get the following ephemeris.
        for (EphemerisNode* n = q->head; n; n = n->next)
            if (gps_time_compare(t, &n->validEnd) <= 0) {
                chosen = n;
                break;
            }
    }
    q->cursor = chosen;
    if (!chosen) return -1;
    if (iodc) *iodc = chosen->iodc;
    if (reference) *reference = chosen->reference;
    return 0;
}

int ephdb_read(int sv, std::int16_t iodc, BroadcastEphemeris* ephemeris, GpsTime* reference)
{
    using namespace ephdb_impl;
    Store& s = store();
    Satellite* q = satellite(sv);
    if (!q || !ephemeris) return -1;
    // The cached record answers unless the cursor holds another ephemeris with the same IODC (an
    // IODC may come again with another time of ephemeris).
    const EphemerisNode* c = q->cursor;
    const bool hit = q->cached && q->cache->iodc == iodc && !(c && c->iodc == iodc && c->fileOffset != q->cacheOffset);
    if (!hit) {
        const bool allocated = !q->cache;
        if (allocated) {
            q->cache.reset(new (std::nothrow) BroadcastEphemeris);
            if (!q->cache) return -1;
        }
        EphemerisNode* node = q->cursor && q->cursor->iodc == iodc ? q->cursor : nullptr;
        for (EphemerisNode* n = q->head; n && !node; n = n->next)
            if (n->iodc == iodc) node = n;
        if (!node) {
            if (allocated) q->cache.reset();
            return -1;
        }
        // Moved only after a match, so an unknown IODC leaves the cursor and the cached record as
        // they were.
        q->cursor = node;
        // Set before the seek, because even a failed read may move the file position and the next
        // add must then return to the end.
        s.read = true;
        // The cache holds only a record read whole.
        q->cached = false;
        BroadcastEphemeris record;
        if (!s.file || std::fseek(s.file, node->fileOffset, SEEK_SET) != 0 ||
            std::fread(&record, sizeof record, 1, s.file) != 1)
            return -1;
        ++s.fileReads;
        std::memcpy(q->cache.get(), &record, sizeof record);
        q->cached = true;
        q->cacheOffset = node->fileOffset;
    }
    std::memcpy(ephemeris, q->cache.get(), sizeof *ephemeris);
    if (reference) *reference = GpsTime{ephemeris->week, {}, static_cast<double>(ephemeris->toe)};
    return 0;
}

int ephdb_from_decoded(const EphRec3* decoded, BroadcastEphemeris* out)
{
    if (!decoded || !out) return -1;
    // The values lie unaligned behind the two leading bytes.
    double values[EPHDB_VALUES];
    std::memcpy(values, reinterpret_cast<const unsigned char*>(decoded) + offsetof(EphRec3, values), sizeof values);
    return ephdb_impl::convert(decoded->sv, decoded->sourceByte, values, out);
}

int ephdb_from_values(int sv, const double values[EPHDB_VALUES], BroadcastEphemeris* out)
{
    if (!values || !out || sv < 0 || sv > 255) return -1;
    double copy[EPHDB_VALUES];
    std::memcpy(copy, values, sizeof copy);
    return ephdb_impl::convert(sv, 0, copy, out);
}

// The nodes stay owned by the store: closing or reopening it frees them, and a later add can
// change their spans and links.
const EphemerisNode* ephdb_first_node(int sv)
{
    const ephdb_impl::Satellite* q = ephdb_impl::satellite(sv);
    return q ? q->head : nullptr;
}

const char* ephdb_file_path()
{
    const ephdb_impl::Store& s = ephdb_impl::store();
    return s.file ? s.openPath.c_str() : nullptr;
}

long ephdb_file_reads() { return ephdb_impl::store().fileReads; }

void ephdb_reset_state()
{
    ephdb_impl::Store& s = ephdb_impl::store();
    s.close();
    s.path.clear();
    s.read = false;
    s.fileReads = 0;
}
