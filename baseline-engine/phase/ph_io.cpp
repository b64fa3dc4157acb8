// Reading and writing the store file.
#include "baseline-engine/phase/ph_io.h"

#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const PH_IO_MODULE = "ph_io";

std::int16_t phIoFail(int line)
{
    // The line is passed in by the caller, so the trace points at the check that failed and not at
    // this helper.
    trace_error(PH_IO_MODULE, line);
    return -1;
}

// Data lengths by record type.
constexpr int PH_RECORD_LENGTH[13] = {36, 4, 12, 16, 12, 16, 20, 20, 20, 88, 112, 56, 64};

// ---- encoding

class Out {
public:
    Out() { bytes_.reserve(1 << 16); }
    void begin(int type)
    {
        // Remembers where the frame starts, because its length is known only in end. There is one
        // such position, so frames cannot nest: each begin needs its end before the next begin.
        start_ = bytes_.size();
        bytes_.push_back(PH_FRAME_MARK);
        bytes_.push_back(static_cast<std::uint8_t>(type));
        bytes_.push_back(0);
        bytes_.push_back(0);
    }
    void end()
    {
        // The length leaves out the 4 frame bytes and is stored low byte first; an ambiguity
        // record of 112 bytes gets 112 and 0. Two bytes hold at most 65535, far above the longest
        // record.
        const std::size_t length = bytes_.size() - start_ - 4;
        bytes_[start_ + 2] = static_cast<std::uint8_t>(length & 0xFF);
        bytes_[start_ + 3] = static_cast<std::uint8_t>(length >> 8);
    }
    void zeros(int n) { bytes_.insert(bytes_.end(), static_cast<std::size_t>(n), 0); }
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { u(v, 2); }
    void i16(std::int16_t v) { u(static_cast<std::uint16_t>(v), 2); }
    void u32(std::uint32_t v) { u(v, 4); }
    void i32(std::int32_t v) { u(static_cast<std::uint32_t>(v), 4); }
    void f64(double v)
    {
        // Copies the bit pattern, so a double comes back exactly as it was, with no rounding
        // through text.
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u(bits, 8);
    }
    void time(const GpsTime& t)
    {
        // A time takes 16 bytes: the week in 2, 6 of padding, the seconds in 8. In::time relies on
        // the seconds being at offset 8.
        i16(t.week);
        zeros(6);
        f64(t.seconds);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void u(std::uint64_t v, int n)
    {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + static_cast<std::size_t>(n));
        std::uint8_t* p = bytes_.data() + at;
        // Shifting by value gives low byte first on any host, so the file does not depend on the
        // machine's byte order.
        for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t> bytes_;
    std::size_t start_ = 0;
};

void putMap(Out& o, const PhaseMap* map, int slot)
{
    // The record type carries the slot: 6, 7 and 8 are slots 0, 1 and 2, and applyRecord subtracts
    // 6 again.
    o.begin(6 + slot);
    o.zeros(8);
    o.u32(map->change_count);
    o.i32(map->slip_stamp);
    o.i32(map->ambiguity_stamp);
    o.end();
    // The order is part of the format, because records hold no links: a span, its ambiguities, the
    // gap after it, that gap's slips, then the next span. The reader attaches each record to the
    // latest one of the level above.
    for (const MapSpan* s = map->head; s; s = s->next) {
        o.begin(9);
        // The zero runs hold places that the reader skips. They must keep their size: they put id
        // at 16, the times at 24 and 40, length at 56, slot at 68 and flags at 72, for 88 bytes in
        // all.
        o.zeros(16);
        o.i32(s->id);
        o.zeros(4);
        o.time(s->start);
        o.time(s->end);
        o.f64(s->length);
        o.i32(s->epoch_count);
        o.i16(s->slot);
        o.zeros(2);
        o.u32(s->flags);
        o.zeros(12);
        o.end();
        for (const SpanAmbiguity* a = s->ambiguities; a; a = a->next) {
            o.begin(10);
            o.zeros(8);
            o.i16(a->observable);
            o.zeros(6);
            // Each slot takes 48 bytes, so the two start at offsets 16 and 64, the positions
            // applyAmbiguity computes.
            for (const AmbiguitySlot& k : a->slot) {
                o.i32(k.anchor);
                o.zeros(4);
                o.f64(k.offset);
                o.f64(k.reserved);
                o.f64(k.estimate);
                o.f64(k.quality);
                o.u8(k.flags);
                o.zeros(3);
                o.i32(k.window_id);
            }
            o.end();
        }
        if (const MapGap* g = s->gap_after) {
            o.begin(11);
            o.zeros(8);
            o.time(g->from);
            o.time(g->to);
            o.f64(g->length);
            o.zeros(8);
            o.end();
            for (const GapSlip* p = g->slips; p; p = p->next) {
                o.begin(12);
                o.zeros(8);
                o.i16(p->observable);
                o.zeros(6);
                // Each slot takes 24 bytes, padding included, so the two start at 16 and 40.
                for (const SlipSlot& k : p->slot) {
                    o.f64(k.whole);
                    o.f64(k.fraction);
                    o.u8(k.known);
                    o.zeros(7);
                }
                o.end();
            }
        }
    }
}

void putTable(Out& o, const PhaseSvTable* t)
{
    o.begin(4);
    o.zeros(4);
    o.i16(t->kind);
    // Capacity matters on reading, since the table is allocated from it and takes no more entries
    // than that. The count is written too, but the reader rebuilds it from the entry records.
    o.i16(t->capacity);
    o.i16(t->count);
    o.zeros(2);
    o.end();
    for (int i = 0; i < t->count; ++i) {
        const PhaseSvEntry& e = t->entries[i];
        o.begin(5);
        o.u8(e.sv1);
        o.u8(e.sv2);
        o.zeros(14);
        o.end();
        // Absent maps leave no record, so an empty slot is read back as null.
        for (int slot = 0; slot < PH_SLOTS; ++slot)
            if (e.maps[slot]) putMap(o, e.maps[slot], slot);
    }
}

void putIndex(Out& o, const PhaseIndex* index)
{
    o.begin(2);
    o.zeros(4);
    o.i16(index->kind);
    o.i16(index->capacity);
    o.i16(index->count);
    o.zeros(2);
    o.end();
    for (int i = 0; i < index->count; ++i) {
        const PhaseIndexEntry& e = index->entries[i];
        o.begin(3);
        o.i32(e.file1);
        o.i32(e.file2);
        o.zeros(8);
        o.end();
        // An entry's two tables need no marker of their own: the kind inside each table record
        // tells the reader where it belongs.
        if (e.sv_table) putTable(o, e.sv_table);
        if (e.pair_table) putTable(o, e.pair_table);
    }
}

// ---- decoding

struct In {
    const std::uint8_t* p;
    std::uint64_t u(int at, int n) const
    {
        std::uint64_t v = 0;
        // Starts at the highest byte and works down, undoing the low-byte-first order: bytes 112
        // and 0 give 112. There is no bounds check here; offsets stay inside the record because
        // ph_store_read compares its length with the table before decoding.
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[at + i];
        return v;
    }
    std::uint8_t u8(int at) const { return p[at]; }
    std::int16_t i16(int at) const { return static_cast<std::int16_t>(u(at, 2)); }
    std::uint32_t u32(int at) const { return static_cast<std::uint32_t>(u(at, 4)); }
    std::int32_t i32(int at) const { return static_cast<std::int32_t>(u32(at)); }
    double f64(int at) const
    {
        const std::uint64_t bits = u(at, 8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // False for a time whose seconds are not finite.
    bool time(int at, GpsTime* t) const
    {
        // Clears the whole structure first, so nothing in it is left uninitialised beside the two
        // fields that are read.
        std::memset(t, 0, sizeof *t);
        t->week = i16(at);
        t->seconds = f64(at + 8);
        return std::isfinite(t->seconds);
    }
};

// What the records so far have built, for the next record to hang on.
struct PhReader {
    // These pointers own nothing. Each built object is linked into the store at once, so after a
    // failure phReadFail can free everything through the indexes.
    PhaseIndex* index = nullptr;
    PhaseIndexEntry* entry = nullptr;
    PhaseSvTable* table = nullptr;
    PhaseSvEntry* sv = nullptr;
    PhaseMap* map = nullptr;
    MapSpan* span = nullptr;
    SpanAmbiguity* ambiguity = nullptr;
    MapGap* gap = nullptr;
    GapSlip* slip = nullptr;
};

bool applyIndex(PhReader& r, const In& in)
{
    const std::int16_t kind = in.i16(4);
    const std::int16_t capacity = in.i16(6);
    PhaseStore& s = ph_store();
    // Refers to the store's own pointer. Any kind but single selects the pair slot here, and the
    // next line rejects unknown kinds before the slot is used. It also rejects a second index of
    // the same kind.
    PhaseIndex*& slot = kind == PH_INDEX_SINGLE ? s.single : s.pair;
    if ((kind != PH_INDEX_SINGLE && kind != PH_INDEX_PAIR) || slot || capacity < 0) return false;
    slot = ph_index_new(kind, capacity);
    if (!slot) return false;
    // Forgets everything hung on the previous index, so an entry, table or map record must first
    // build its new parents here.
    r = PhReader{};
    r.index = slot;
    return true;
}

bool applyEntry(PhReader& r, const In& in)
{
    // A record beyond the declared capacity is refused rather than grown for, so the append below
    // does not reallocate.
    if (!r.index || r.index->count >= r.index->capacity) return false;
    r.entry = ph_index_append(r.index, in.i32(0), in.i32(4));
    // With table, satellite entry and map cleared, a table must come before the next satellite
    // entry, and a map before the next span.
    r.table = nullptr;
    r.sv = nullptr;
    r.map = nullptr;
    return r.entry != nullptr;
}

bool applyTable(PhReader& r, const In& in)
{
    const std::int16_t kind = in.i16(4);
    const std::int16_t capacity = in.i16(6);
    if (!r.entry || capacity < 0) return false;
    // The single-file index holds kinds 0 and 1, the file-pair index kinds 2 and 3.
    const bool fits = r.index->kind == PH_INDEX_SINGLE ? (kind == 0 || kind == 1) : (kind == 2 || kind == 3);
    if (!fits) return false;
    PhaseSvTable*& slot = (kind == 1 || kind == 3) ? r.entry->pair_table : r.entry->sv_table;
    // One table of each sort per entry; a second would replace the first and leak it.
    if (slot) return false;
    slot = ph_sv_table_new(kind, capacity);
    r.table = slot;
    r.sv = nullptr;
    r.map = nullptr;
    return slot != nullptr;
}

bool applySvEntry(PhReader& r, const In& in)
{
    if (!r.table || r.table->count >= r.table->capacity) return false;
    const std::uint8_t sv1 = in.u8(0);
    const std::uint8_t sv2 = in.u8(1);
    // Satellite numbers run from 1 to 32. A second number of 0 is accepted because
    // single-satellite entries are stored that way.
    if (sv1 < 1 || sv1 > 32 || sv2 > 32) return false;
    r.sv = ph_sv_table_append(r.table, sv1, sv2);
    r.map = nullptr;
    return r.sv != nullptr;
}

bool applyMap(PhReader& r, const In& in, int slot)
{
    // A repeated map record for the same slot is refused, since overwriting the pointer would lose
    // the first map.
    if (!r.sv || r.sv->maps[slot]) return false;
    PhaseMap* map = ph_map_new();
    if (!map) return false;
    map->change_count = in.u32(8);
    map->slip_stamp = in.i32(12);
    map->ambiguity_stamp = in.i32(16);
    r.sv->maps[slot] = map;
    r.map = map;
    // Starts a fresh chain: with no previous span, the next span record becomes the map's head.
    r.span = nullptr;
    r.ambiguity = nullptr;
    r.gap = nullptr;
    r.slip = nullptr;
    return true;
}

bool applySpan(PhReader& r, const In& in)
{
    // Two spans without a gap between them break the map's links.
    if (!r.map || (r.span && !r.gap)) return false;
    GpsTime start, end;
    const std::int16_t slot = in.i16(68);
    // Checked before the allocation, so a rejected record leaves nothing to free.
    if (!in.time(24, &start) || !in.time(40, &end) || slot < 0 || slot >= PH_SLOTS) return false;
    auto* span = static_cast<MapSpan*>(std::calloc(1, sizeof(MapSpan)));
    if (!span) return false;
    span->id = in.i32(16);
    span->start = start;
    span->end = end;
    span->length = in.f64(56);
    span->epoch_count = in.i32(64);
    span->slot = slot;
    span->flags = in.u32(72);
    span->previous = r.span;
    // Appends at the tail and keeps head, tail and both directions in step. Records 9, 11, 9 give
    // span A, a gap and span B, where the gap's before is A and its after is B.
    if (r.span) r.span->next = span;
    else r.map->head = span;
    r.map->tail = span;
    if (r.gap) {
        span->gap_before = r.gap;
        r.gap->after = span;
    }
    r.span = span;
    // The gap is now closed on both sides. Clearing it makes another gap record necessary before
    // the next span and stops slips from being added to it.
    r.gap = nullptr;
    r.ambiguity = nullptr;
    r.slip = nullptr;
    return true;
}

bool applyAmbiguity(PhReader& r, const In& in)
{
    if (!r.span) return false;
    auto* a = static_cast<SpanAmbiguity*>(std::calloc(1, sizeof(SpanAmbiguity)));
    if (!a) return false;
    a->observable = in.i16(8);
    for (int k = 0; k < 2; ++k) {
        // 16 leading bytes, then 48 per slot: k = 0 starts at 16 and k = 1 at 64, which ends at
        // 112.
        const int at = 16 + 48 * k;
        AmbiguitySlot& s = a->slot[k];
        s.anchor = in.i32(at);
        s.offset = in.f64(at + 8);
        s.reserved = in.f64(at + 16);
        s.estimate = in.f64(at + 24);
        s.quality = in.f64(at + 32);
        s.flags = in.u8(at + 40);
        s.window_id = in.i32(at + 44);
    }
    // The list keeps file order; the first record after a span becomes the head of its list.
    a->previous = r.ambiguity;
    if (r.ambiguity) r.ambiguity->next = a;
    else r.span->ambiguities = a;
    r.ambiguity = a;
    return true;
}

bool applyGap(PhReader& r, const In& in)
{
    // Each span has at most one gap after it, so a second gap record in a row fails.
    if (!r.span || r.span->gap_after) return false;
    GpsTime from, to;
    if (!in.time(8, &from) || !in.time(24, &to)) return false;
    auto* g = static_cast<MapGap*>(std::calloc(1, sizeof(MapGap)));
    if (!g) return false;
    g->from = from;
    g->to = to;
    g->length = in.f64(40);
    // The after link stays null until the next span record fills it in.
    g->before = r.span;
    r.span->gap_after = g;
    r.gap = g;
    r.slip = nullptr;
    return true;
}

bool applySlip(PhReader& r, const In& in)
{
    // Slips belong to the gap read last, and only until the next span arrives.
    if (!r.gap) return false;
    auto* s = static_cast<GapSlip*>(std::calloc(1, sizeof(GapSlip)));
    if (!s) return false;
    s->observable = in.i16(8);
    for (int k = 0; k < 2; ++k) {
        const int at = 16 + 24 * k;
        s->slot[k].whole = in.f64(at);
        s->slot[k].fraction = in.f64(at + 8);
        s->slot[k].known = in.u8(at + 16);
    }
    s->previous = r.slip;
    if (r.slip) r.slip->next = s;
    else r.gap->slips = s;
    r.slip = s;
    return true;
}

bool applyRecord(PhReader& r, int type, const In& in)
{
    // Types 0 and 1, the opening and closing records, are handled in ph_store_read and count as
    // errors here.
    switch (type) {
    case 2: return applyIndex(r, in);
    case 3: return applyEntry(r, in);
    case 4: return applyTable(r, in);
    case 5: return applySvEntry(r, in);
    case 6:
    case 7:
    case 8: return applyMap(r, in, type - 6);
    case 9: return applySpan(r, in);
    case 10: return applyAmbiguity(r, in);
    case 11: return applyGap(r, in);
    case 12: return applySlip(r, in);
    default: return false;
    }
}

// One frame: type and length set to -1 first; false on any shortfall or a bad frame.
bool readFrame(std::FILE* f, std::uint8_t* buffer, int* type, int* length)
{
    *type = -1;
    *length = -1;
    std::uint8_t frame[4];
    if (std::fread(frame, 1, 4, f) != 4) return false;
    const int t = frame[1];
    const int n = frame[2] | (frame[3] << 8);
    // The length is tested before the payload is read, so a damaged frame cannot run past the
    // buffer. Type and length stay -1 on every failure.
    if (frame[0] != PH_FRAME_MARK || t >= PH_RECORD_TYPES || n > PH_READ_BUFFER) return false;
    if (n > 0 && std::fread(buffer, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n)) return false;
    *type = t;
    *length = n;
    return true;
}

// A gap's span after comes with the next span; a map left with a dangling gap is damaged.
bool mapsClosed(const PhaseIndex* index)
{
    // Only the tail needs a look: applySpan gives each earlier gap its after span when the next
    // span is linked.
    for (int i = 0; i < index->count; ++i)
        for (const PhaseSvTable* t : {index->entries[i].sv_table, index->entries[i].pair_table}) {
            if (!t) continue;
            for (int j = 0; j < t->count; ++j)
                for (const PhaseMap* m : t->entries[j].maps)
                    if (m && m->tail && m->tail->gap_after) return false;
        }
    return true;
}

std::int16_t phReadFail(std::FILE* f, int line)
{
    if (f) std::fclose(f);
    PhaseStore& s = ph_store();
    if (s.header || s.single || s.pair) {
        // A half-read store has only the indexes made so far.
        std::free(s.header);
        s.header = nullptr;
        // The read may have stopped before either index was made, so each is tested. Resetting the
        // pointers leaves the store empty and allows another read.
        if (s.single) ph_index_free(s.single);
        if (s.pair) ph_index_free(s.pair);
        s.single = s.pair = nullptr;
    }
    return phIoFail(line);
}

}  // namespace

std::int16_t ph_store_read(const char* path)
{
    PhaseStore& s = ph_store();
    // Uses phIoFail and not phReadFail: a store is already loaded here, and phReadFail would free
    // it.
    if (s.header || s.single || s.pair) return phIoFail(__LINE__);
    if (!path) return phIoFail(__LINE__);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return phIoFail(__LINE__);
    // Static, so it takes no stack but is shared by all calls; two reads must not run at once.
    static std::uint8_t buffer[PH_READ_BUFFER];
    PhReader reader;
    int type = -1;
    int length = -1;
    if (!readFrame(f, buffer, &type, &length) || type != 0 || length != PH_RECORD_LENGTH[0])
        return phReadFail(f, __LINE__);
    // A view of the buffer, not a copy: each readFrame changes what it shows, so the apply
    // functions copy out what they keep.
    const In in{buffer};
    if (in.u32(0) != PH_STORE_MAGIC) return phReadFail(f, __LINE__);
    s.header = static_cast<PhaseStoreHeader*>(std::calloc(1, sizeof(PhaseStoreHeader)));
    if (!s.header) return phReadFail(f, __LINE__);
    s.header->magic = PH_STORE_MAGIC;
    for (int i = 0; i < 4; ++i) s.header->reserved1[i] = in.u32(4 + 4 * i);
    s.header->created = in.i32(20);
    for (int i = 0; i < 2; ++i) s.header->reserved2[i] = in.u32(24 + 4 * i);
    s.header->span_serial = in.u32(32);
    // Held back until the whole file has been accepted; a failed read never reaches
    // ph_set_span_serial.
    const auto serial = static_cast<std::int32_t>(s.header->span_serial);
    for (;;) {
        if (!readFrame(f, buffer, &type, &length)) return phReadFail(f, __LINE__);
        // A second opening record is an error, and the exact length is required because decoding
        // uses fixed offsets.
        if (type == 0 || type > 12 || length != PH_RECORD_LENGTH[type]) return phReadFail(f, __LINE__);
        // Leaves the closing record in the buffer, where its magic is checked below. Anything
        // after it in the file is not read.
        if (type == 1) break;
        if (!applyRecord(reader, type, in)) return phReadFail(f, __LINE__);
    }
    // The order matters: mapsClosed dereferences its index, so ph_exists is asked first.
    if (!ph_exists() || in.u32(0) != PH_STORE_MAGIC || !mapsClosed(s.single) || !mapsClosed(s.pair))
        return phReadFail(f, __LINE__);
    std::fclose(f);
    ph_set_span_serial(serial);
    return 0;
}

std::int16_t ph_store_write(const char* path, bool sync)
{
    if (!ph_exists() || !path) return phIoFail(__LINE__);
    PhaseStore& s = ph_store();
    // Brings the header up to date, so that a later read restores the serial as it stands now. The
    // header in memory changes even if the write then fails.
    s.header->span_serial = static_cast<std::uint32_t>(ph_span_serial());
    // The whole file is built in memory first, so no file is touched until encoding is complete.
    Out o;
    o.begin(0);
    o.u32(s.header->magic);
    for (std::uint32_t v : s.header->reserved1) o.u32(v);
    o.i32(s.header->created);
    for (std::uint32_t v : s.header->reserved2) o.u32(v);
    o.u32(s.header->span_serial);
    o.end();
    putIndex(o, s.single);
    putIndex(o, s.pair);
    o.begin(1);
    o.u32(PH_STORE_MAGIC);
    o.end();

    // Into a temporary file beside the target, then renamed over it.
    std::string temporary = std::string(path) + ".XXXXXX";
    // mkstemp fills in the X characters in place, hence the writable string. The file sits in the
    // target's directory because rename works only within one file system.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return phIoFail(__LINE__);
    const std::vector<std::uint8_t>& bytes = o.bytes();
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped. A
        // return of 0 or less ends the attempt.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // mkstemp creates a file only its owner can open, so the mode is widened here. With sync set,
    // the data is forced to disk before the rename makes it visible under the final name.
    ok = ok && ::fchmod(fd, 0644) == 0 && (!sync || ::fsync(fd) == 0);
    // close comes first in the expression so that the descriptor is released even when an earlier
    // step failed; its own error counts too.
    ok = ::close(fd) == 0 && ok;
    // Until the rename succeeds the old file stays complete under its name, so a failure costs
    // only the temporary file, which is removed.
    if (!ok || std::rename(temporary.c_str(), path) != 0) {
        ::unlink(temporary.c_str());
        return phIoFail(__LINE__);
    }
    return 0;
}

std::int16_t ph_store_file_create(const char* path)
{
    // Leaves a file of zero bytes, emptying one that already exists. ph_store_read fails on it,
    // having no opening record, until ph_store_write replaces it.
    std::FILE* f = path ? std::fopen(path, "wb") : nullptr;
    if (!f) return phIoFail(__LINE__);
    return std::fclose(f) == 0 ? 0 : phIoFail(__LINE__);
}
