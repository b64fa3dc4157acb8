/*
 * Holds one road template library in memory as a paged table of numbered records, and moves it to
 * and from library and exchange files. Records are chained by number: link A joins templates and
 * sub-elements, link B leads from a template to its elements and from a decision (kind 7) into its
 * second branch, link C goes back to the preceding sub-element. A sorted index finds elements by
 * name within a template. Lookups and edits load the library on first use and share three cursors,
 * so a template must be current before elements are inserted. Edits stay in memory until
 * SaveTemplateLibrary.
 */
#include "road/roaddata/TemplateLibrary.h"

#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace tmpl_lib {

namespace tlfs = std::filesystem;

// Differs from 0, which ends a chain. TlValid refuses both, so a cursor that was never set and a
// chain that has run out fail in the same way.
constexpr std::int32_t TlNoCursor = -1;
constexpr int TlFreeKind = 11;
// The table grows by this many free records at a time, so a run of insertions does not extend the
// free chain one record after another.
constexpr int TlFreeChunk = 100;
// Records beyond this number are never made: the record table stays below 2^31 bytes.
constexpr std::int32_t TlHighestRecord = 12000000;

#pragma pack(push, 1)
// One name of the index: template key, element key and the record that carries the name. Each key
// is a length byte and up to 20 characters, which with the record number gives 21 + 21 + 4 = 46
// bytes. The packing keeps the size equal to the element size the paged array is created with.
struct TlIndexEntry {
    std::uint8_t templ[21];
    std::uint8_t element[21];
    std::int32_t record;
};
#pragma pack(pop)
static_assert(sizeof(TlIndexEntry) == 46);

// Everything known about the loaded library, plus the list of library names found in the template
// folder. The two parts have separate lives: TlForget drops the library but keeps the names, so
// switching libraries needs no new scan.
struct TlState {
    TPagedArrayHandle table = 0;  // "RDTMTMPL:1"
    TPagedArrayHandle index = 0;  // "RDTMTMPL:2"
    // Entries in use. They occupy places 1 to indexCount of the index array, place 0 stays unused.
    int indexCount = 0;
    // Number of the first template, 0 for a library without templates. While loaded this is the
    // valid value; the copy in header record 0 is brought up to date when the file is written.
    std::int32_t head = 0;
    // The highest record number taken so far, free records below it included. Deleting does not
    // lower it, saving sets it to the last record written.
    std::int32_t count = 0;
    std::int32_t freeHead = -1;  // -1: no library loaded
    // One more than the highest record the table holds. Numbers 1 to nextNew - 1 have been written
    // at least once, either as real or as free records, which is what makes TlValid a sufficient
    // test before a read.
    std::int32_t nextNew = 0;
    // The current template, element (kind 2) and sub-element, as record numbers. A move to another
    // template clears the other two, because they would still point into the template left behind.
    std::int32_t curT = TlNoCursor, curE = TlNoCursor, curS = TlNoCursor;
    // Indexed by library number, so place 0 is unused. An empty name means that no usable library
    // of that number was found.
    std::vector<std::string> names = std::vector<std::string>(TemplateLibraryMax + 1);
    bool scanned = false;
    // Set before the default library is copied into the folder. ScanTemplateLibraries calls itself
    // after the copy, and this flag keeps it from doing so more than once.
    bool defaultCopied = false;
};

TlState& TlS()
{
    static TlState s;
    return s;
}

// TlBytes of a short string field (code page 1252).
std::string TlBytes(const std::uint8_t* field, int room)
{
    // The length byte comes from a file and may exceed the field, so it is cut to the room. A
    // length of 200 in a field of 20 reads 20 characters.
    const int n = field[0] < room ? field[0] : room;
    return std::string(reinterpret_cast<const char*>(field + 1), static_cast<size_t>(n));
}
// Stores a length byte and at most room characters, longer text is cut. The field needs room + 1
// bytes. It is cleared first so that no rest of a longer earlier text remains behind the new one.
void TlSetBytes(std::uint8_t* field, int room, const std::string& bytes)
{
    const size_t n = std::min(bytes.size(), static_cast<size_t>(room));
    std::memset(field, 0, static_cast<size_t>(room) + 1);
    field[0] = static_cast<std::uint8_t>(n);
    std::memcpy(field + 1, bytes.data(), n);
}
// The form in which names are compared: file code page, upper case, at most 20 bytes. Two names
// that differ in letter case or after the 20th byte are therefore the same name. TlKeyOf gives the
// same form from a stored record, and both sides of a comparison have to come from these two.
std::string TlKey(const std::string& utf8) { return UpperStr(win::Utf8ToAnsiFile(utf8)).substr(0, 20); }
std::string TlKeyOf(const TemplateElementRecord& r) { return UpperStr(TlBytes(r.name, 20)); }
// Offsets count from the start of the data part, not from the links in front of it. The body
// starts at 30, which is why body indices elsewhere are written as offset - 30.
std::uint8_t* TlDataAt(TemplateElementRecord& r, int offset) { return reinterpret_cast<std::uint8_t*>(&r) + offset; }
const std::uint8_t* TlDataAt(const TemplateElementRecord& r, int offset)
{
    return reinterpret_cast<const std::uint8_t*>(&r) + offset;
}

// The free chain doubles as the loaded mark: -1 means no library, 0 a library whose free records
// are used up.
bool TlLoaded() { return TlS().freeHead != -1; }
// Record 0 is the header and 0 is also the end of a chain, so it does not count as valid. Loops
// over links rely on this to stop.
bool TlValid(std::int32_t n) { return n >= 1 && n < TlS().nextNew; }

// Reads a copy, so a change has to go back through TlPut. A number outside the table gives a blank
// record with zero links and kind 0, which ends a walk rather than continuing it. Number 0 is
// allowed here, for the header.
TemplateLibraryRecord TlGet(std::int32_t n)
{
    TemplateLibraryRecord r{};
    if (TlS().table != 0 && n >= 0 && n < TlS().nextNew) PagedArrayGet(TlS().table, n, &r);
    return r;
}
void TlPut(std::int32_t n, const TemplateLibraryRecord& r)
{
    // The upper bound is the highest possible record, not nextNew, because TlChainFree writes new
    // records before nextNew is raised over them.
    if (TlS().table != 0 && n >= 0 && n <= TlHighestRecord) PagedArrayPut(TlS().table, n, &r);
}

// --- the name index ---------------------------------------------------------------------------

TlIndexEntry TlGetEntry(int i)
{
    TlIndexEntry e{};
    PagedArrayGet(TlS().index, i, &e);
    return e;
}
// Orders by template first and element second, so the entries of one template lie side by side.
// TlIndexRemoveTemplate depends on that.
int TlCompareKey(const TlIndexEntry& e, const std::string& t, const std::string& el)
{
    const int c = TlBytes(e.templ, 20).compare(t);
    if (c != 0) return c;
    return TlBytes(e.element, 20).compare(el);
}
// The place 1..count + 1 where the key is or belongs.
bool TlIndexFind(const std::string& t, const std::string& el, int& place)
{
    // Halves the range of sorted places until the key is met. When it is not, lo has come to rest
    // on the first greater entry, or on indexCount + 1 when there is none, and that is where
    // TlIndexAdd inserts.
    int lo = 1, hi = TlS().indexCount;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = TlCompareKey(TlGetEntry(mid), t, el);
        if (c == 0) {
            place = mid;
            return true;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    place = lo;
    return false;
}
// Inserts in sorted order. An existing key is left as it is and gives false, so the first record
// with a name keeps it.
bool TlIndexAdd(const std::string& t, const std::string& el, std::int32_t record)
{
    int place;
    if (TlIndexFind(t, el, place)) return false;
    // Runs from the end downwards, because going upwards would overwrite each entry before it had
    // been moved.
    for (int i = TlS().indexCount; i >= place; --i) {
        const TlIndexEntry e = TlGetEntry(i);
        PagedArrayPut(TlS().index, i + 1, &e);
    }
    TlIndexEntry e{};
    TlSetBytes(e.templ, 20, t);
    TlSetBytes(e.element, 20, el);
    e.record = record;
    PagedArrayPut(TlS().index, place, &e);
    ++TlS().indexCount;
    return true;
}
void TlIndexRemoveAt(int place)
{
    for (int i = place; i < TlS().indexCount; ++i) {
        const TlIndexEntry e = TlGetEntry(i + 1);
        PagedArrayPut(TlS().index, i, &e);
    }
    --TlS().indexCount;
}
void TlIndexRemove(const std::string& t, const std::string& el, std::int32_t record)
{
    int place;
    // The record number is compared as well as the name. A record that shares its name with
    // another one is not in the index itself, and freeing it must not take away the other's entry.
    if (TlIndexFind(t, el, place) && TlGetEntry(place).record == record) TlIndexRemoveAt(place);
}
void TlIndexRemoveTemplate(const std::string& t)
{
    int place;
    // No name sorts before the empty one, so this finds the template's first entry. Removing it
    // moves the next one to the same place, therefore place does not advance.
    TlIndexFind(t, std::string(), place);
    while (place <= TlS().indexCount && TlBytes(TlGetEntry(place).templ, 20) == t) TlIndexRemoveAt(place);
}

// --- records: allocation and freeing ----------------------------------------------------------

void TlChainFree(std::int32_t from, int n, std::int32_t last)
{
    for (int i = 0; i < n; ++i) {
        TemplateLibraryRecord r{};
        r.data.kind = TlFreeKind;
        r.linkA = i + 1 < n ? from + i + 1 : last;
        TlPut(from + i, r);
    }
}

// Takes the first free record and hands it out blank; the caller writes the content. The library
// must be loaded, since freeHead is otherwise -1. False means that the table has reached its
// highest record number.
bool TlAllocate(std::int32_t& n)
{
    TlState& s = TlS();
    if (s.freeHead == 0) {
        // With the free chain used up the table is extended. If nextNew is 300, records 300 to 399
        // become free, the chain starts at 300 and nextNew becomes 400.
        if (s.nextNew + TlFreeChunk > TlHighestRecord) return false;
        TlChainFree(s.nextNew, TlFreeChunk, 0);
        s.freeHead = s.nextNew;
        s.nextNew += TlFreeChunk;
    }
    n = s.freeHead;
    const TemplateLibraryRecord r = TlGet(n);
    // A link that leads outside the table ends the free chain instead of being followed later.
    s.freeHead = TlValid(r.linkA) ? r.linkA : 0;
    if (n > s.count) s.count = n;
    TemplateLibraryRecord blank{};
    TlPut(n, blank);
    return true;
}

// Returns a record to the free chain and takes its name out of the index. templKey must be the key
// of the template that holds it, or the index entry stays. Records already free are passed over,
// so freeing twice does not tie the chain into a loop.
void TlFreeRecord(std::int32_t n, const std::string& templKey)
{
    TlState& s = TlS();
    if (!TlValid(n)) return;
    TemplateLibraryRecord r = TlGet(n);
    if (r.data.kind == TlFreeKind) return;
    if (r.data.name[0] != 0) TlIndexRemove(templKey, TlKeyOf(r.data), n);
    r = TemplateLibraryRecord{};
    r.data.kind = TlFreeKind;
    // The chain is kept in ascending order, so that low numbers are used again first and the end
    // of the table can be cut off when saving.
    if (s.freeHead == 0 || n < s.freeHead) {
        r.linkA = s.freeHead;
        TlPut(n, r);
        s.freeHead = n;
        return;
    }
    std::int32_t at = s.freeHead;
    for (std::int32_t steps = 0; steps < s.nextNew; ++steps) {
        TemplateLibraryRecord f = TlGet(at);
        // Looks for the last free record before n. With free records 3 and 9 and n = 5, the walk
        // stops at 3 because its link 9 is greater than 5, and the chain becomes 3, 5, 9.
        if (f.linkA == 0 || f.linkA > n || !TlValid(f.linkA)) {
            r.linkA = TlValid(f.linkA) ? f.linkA : 0;
            TlPut(n, r);
            f.linkA = n;
            TlPut(at, f);
            return;
        }
        at = f.linkA;
    }
}

// The records of one element (its sub-element chains, both branches of every decision), in
// the order of the exchange file: the element, then depth first with a decision's B chain
// before its A chain. Every record is taken once; false when a walk meets a record twice, a link
// outside the table or a record of a wrong kind.
bool TlElementRecords(std::int32_t element, std::vector<std::int32_t>& out, std::vector<std::uint8_t>* seen)
{
    // Holds the A branches still to be walked. A decision's B chain is followed at once and its A
    // chain comes off the stack later, which gives the order of the exchange file without
    // recursion.
    std::vector<std::int32_t> stack{element};
    bool first = true;
    while (!stack.empty()) {
        std::int32_t n = stack.back();
        stack.pop_back();
        while (n != 0) {
            // The size test bounds the walk when no seen table is given: a chain that loops
            // produces more records than the table has and ends here.
            if (!TlValid(n) || out.size() > static_cast<size_t>(TlS().nextNew)) return false;
            if (seen) {
                if ((*seen)[static_cast<size_t>(n)]) return false;
                (*seen)[static_cast<size_t>(n)] = 1;
            }
            const TemplateLibraryRecord r = TlGet(n);
            const int kind = r.data.kind;
            // The record the walk starts from has to be an element of kind 2, those after it have
            // to be sub-elements of kinds 3 to 10. A chain running into a free record or into
            // another template is caught by this.
            if (first ? kind != 2 : (kind < 3 || kind > 10)) return false;
            first = false;
            out.push_back(n);
            if (kind == 7) {
                if (r.linkA != 0) stack.push_back(r.linkA);
                n = r.linkB;
            } else {
                n = r.linkA;
            }
        }
    }
    return true;
}

// The elements of a template along their B links; false on a loop or a wrong kind.
bool TlTemplateElements(std::int32_t templ, std::vector<std::int32_t>& out, std::vector<std::uint8_t>* seen)
{
    std::int32_t n = TlGet(templ).linkB;
    while (n != 0) {
        if (!TlValid(n) || out.size() > static_cast<size_t>(TlS().nextNew)) return false;
        const TemplateLibraryRecord r = TlGet(n);
        if (r.data.kind != 2) return false;
        // Tests the mark without setting it. TlElementRecords marks the element as its first
        // record, and would refuse it if it were marked here already.
        if (seen && (*seen)[static_cast<size_t>(n)]) return false;
        out.push_back(n);
        n = r.linkB;
    }
    return true;
}

// The templates along the chain from the header; false on a loop or a wrong kind.
bool TlTemplates(std::vector<std::int32_t>& out, std::vector<std::uint8_t>* seen)
{
    std::int32_t n = TlS().head;
    while (n != 0) {
        if (!TlValid(n) || out.size() > static_cast<size_t>(TlS().nextNew)) return false;
        if (seen) {
            if ((*seen)[static_cast<size_t>(n)]) return false;
            (*seen)[static_cast<size_t>(n)] = 1;
        }
        const TemplateLibraryRecord r = TlGet(n);
        if (r.data.kind != 1) return false;
        out.push_back(n);
        n = r.linkA;
    }
    return true;
}

// Copies the template numbers into a list, so callers can insert, free or relink records while
// going over it. A damaged chain gives the part before the damage.
std::vector<std::int32_t> TlTemplateChain()
{
    std::vector<std::int32_t> t;
    TlTemplates(t, nullptr);
    return t;
}
std::vector<std::int32_t> TlElementChain(std::int32_t templ)
{
    std::vector<std::int32_t> e;
    TlTemplateElements(templ, e, nullptr);
    return e;
}

// Every record reached once: the whole library's structure as its walks see it.
bool TlCheckStructure()
{
    std::vector<std::uint8_t> seen(static_cast<size_t>(TlS().nextNew) + 1, 0);
    std::vector<std::int32_t> templates;
    if (!TlTemplates(templates, &seen)) return false;
    for (const std::int32_t t : templates) {
        std::vector<std::int32_t> elements;
        if (!TlTemplateElements(t, elements, &seen)) return false;
        for (const std::int32_t e : elements) {
            std::vector<std::int32_t> records;
            if (!TlElementRecords(e, records, &seen)) return false;
        }
    }
    return true;
}

std::string TlTemplateKey(std::int32_t templ) { return TlValid(templ) ? TlKeyOf(TlGet(templ).data) : std::string(); }
std::string TlCurrentTemplateKey() { return TlTemplateKey(TlS().curT); }

// Adds the named records of a template, branches included. When a name occurs twice the first
// record in walk order keeps it, the other is reported with error 64 and cannot be found by name.
// The template must have its final name, since that is part of the key.
void TlIndexTemplate(std::int32_t templ)
{
    const std::string tkey = TlTemplateKey(templ);
    for (const std::int32_t e : TlElementChain(templ)) {
        std::vector<std::int32_t> records;
        TlElementRecords(e, records, nullptr);
        for (const std::int32_t n : records) {
            const TemplateLibraryRecord r = TlGet(n);
            if (r.data.name[0] == 0) continue;
            if (!TlIndexAdd(tkey, TlKeyOf(r.data), n)) RoadError(64, TemplateRecordName(r.data));
        }
    }
}

// --- files --------------------------------------------------------------------------------------

bool TlReadWholeFile(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    std::error_code ec;
    if (!tlfs::exists(path, ec)) {
        missing = true;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The size of each kind's data from data 30, as the conversion copies it.
int TlKindDataSize(int kind)
{
    switch (kind) {
    case 1: return 53;
    case 2: return 43;
    case 3:
    case 4: return 96;
    case 5:
    case 8:
    case 9: return 21;
    case 6: return 88;
    case 7: return 91;
    case 10: return 136;
    default: return 0;
    }
}

// The number may lie at an odd address in the byte string, so it is copied and not read through a
// pointer.
std::int16_t TlI16(const std::string& b, size_t at)
{
    std::int16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Version of a library (178 and 168 bytes) or exchange file (182 and 170): 9, 6 to 8, or 0.
int TlDetectVersion(const std::string& b, int newSize, int oldSize, int newLinks, int oldLinks)
{
    // The size alone does not decide: 14952 bytes are 84 records of 178 as well as 89 of 168. The
    // first record must also be a header (kind 0) with a fitting version at the place its layout
    // gives it.
    if (!b.empty() && b.size() % static_cast<size_t>(newSize) == 0) {
        if (b[static_cast<size_t>(newLinks) + 29] == 0 && TlI16(b, static_cast<size_t>(newLinks) + 30) == 9) return 9;
    }
    if (!b.empty() && b.size() % static_cast<size_t>(oldSize) == 0) {
        const std::int16_t v = TlI16(b, static_cast<size_t>(oldLinks) + 26);
        if (b[static_cast<size_t>(oldLinks) + 25] == 0 && v >= 6 && v <= 8) return v;
    }
    return 0;
}

// One record of the old layout (links of int16, a 162-byte data part) as a new one; false for a
// kind that no library holds.
bool TlConvertOldRecord(const std::string& b, size_t at, int links, TemplateLibraryRecord& out, std::int32_t& own)
{
    out = TemplateLibraryRecord{};
    // A library record has three links. An exchange record has a fourth, its own number in the
    // source library, which goes to own; for library records own is 0.
    std::int32_t l[4] = {0, 0, 0, 0};
    for (int i = 0; i < links; ++i) l[i] = TlI16(b, at + 2 * static_cast<size_t>(i));
    const size_t d = at + 2 * static_cast<size_t>(links);
    const int kind = static_cast<unsigned char>(b[d + 25]);
    out.data.kind = static_cast<std::uint8_t>(kind);
    own = links == 4 ? l[3] : 0;
    if (kind == 0) {
        // The header: version and count as int16 at 26 and 28, the name at 30.
        std::int16_t version = TemplateLibraryVersion;
        std::memcpy(TlDataAt(out.data, TemplateField::Version), &version, 2);
        // The old count is 16 bits wide and the new one 32, so it is widened first; copying two
        // bytes into the four-byte field would depend on what the rest held.
        const std::int32_t count = TlI16(b, d + 28);
        std::memcpy(TlDataAt(out.data, TemplateField::RecordCount), &count, 4);
        std::memcpy(TlDataAt(out.data, TemplateField::LibraryName), b.data() + d + 30, 21);
        out.linkA = l[0];
        return true;
    }
    // A free record needs no links here. The loader chains free records anew.
    if (kind == TlFreeKind) return true;
    if (kind > 10) return false;
    out.linkA = l[0];
    out.linkB = l[1];
    out.linkC = l[2];
    std::memcpy(out.data.name, b.data() + d, 21);
    // The two widened numbers move the body from old offset 26 to new offset 30, so the parts are
    // copied one by one. Fields inside the body keep their order and size.
    out.data.number = TlI16(b, d + 21);
    out.data.owner = TlI16(b, d + 23);
    std::memcpy(out.data.body, b.data() + d + 26, static_cast<size_t>(TlKindDataSize(kind)));
    return true;
}

std::string TlHeaderName(const TemplateLibraryRecord& h)
{
    return win::AnsiFileToUtf8(TlBytes(TlDataAt(h.data, TemplateField::LibraryName), 20));
}
// Builds record 0: version, record count, library name and the first template as link A. The name
// is cut to 20 bytes in the file's code page.
TemplateLibraryRecord TlMakeHeader(const std::string& name, std::int32_t count, std::int32_t head)
{
    TemplateLibraryRecord h{};
    h.linkA = head;
    h.data.kind = 0;
    const std::int16_t version = TemplateLibraryVersion;
    std::memcpy(TlDataAt(h.data, TemplateField::Version), &version, 2);
    std::memcpy(TlDataAt(h.data, TemplateField::RecordCount), &count, 4);
    TlSetBytes(TlDataAt(h.data, TemplateField::LibraryName), 20, win::Utf8ToAnsiFile(name));
    return h;
}

bool TlWriteRecords(const std::string& path, const std::vector<TemplateLibraryRecord>& records)
{
    TRecordFile f(TemplateRecordSize);
    if (!f.Rewrite(path)) return false;
    for (const TemplateLibraryRecord& r : records)
        if (!f.Write(&r)) return false;
    return f.Commit();
}

// Converts a library file of version 6 to 8 in place: the converted records go to
// "Conver99.$$$" in the template folder, which then takes the old file's name.
bool TlConvertOldLibrary(const std::string& path, const std::string& bytes)
{
    std::vector<TemplateLibraryRecord> records;
    for (size_t at = 0; at + TemplateOldRecordSize <= bytes.size(); at += TemplateOldRecordSize) {
        TemplateLibraryRecord r;
        std::int32_t own;
        if (!TlConvertOldRecord(bytes, at, 3, r, own)) return false;
        // A library has to start with its header. This and a record that cannot be converted end
        // the work before anything is written, so the old file stays as it was.
        if (at == 0 && r.data.kind != 0) return false;
        records.push_back(r);
    }
    const std::string temp = TemplateFolder() + "Conver99.$$$";
    TRecordFile f(TemplateRecordSize);
    if (!f.Rewrite(temp)) return false;
    for (const TemplateLibraryRecord& r : records)
        if (!f.Write(&r)) return false;
    if (!f.Commit()) return false;
    std::error_code ec;
    tlfs::rename(temp, path, ec);
    if (ec) {
        tlfs::remove(temp, ec);
        return false;
    }
    return true;
}

std::string TlLibraryPath(int number) { return FindFileIgnoringCase(TemplateFolder() + TemplateLibraryFileName(number)); }

void TlShowInfo(const std::string& text) { VesqorShowInfo(text); }
void TlShowMessage(unsigned text) { RoadDataShowError(LoadLangString(text)); }

// Frees the memory of both tables. The index count goes with them because its entries no longer
// exist.
void TlReleaseTables()
{
    TlState& s = TlS();
    PagedArrayFree(s.table);
    PagedArrayFree(s.index);
    s.indexCount = 0;
}

// Marks the library as not loaded without writing it; unsaved edits are gone. The tables stay
// allocated and the next load fills them again. Names and scan flags are kept.
void TlForget()
{
    TlState& s = TlS();
    s.freeHead = -1;
    s.head = 0;
    s.count = 0;
    s.nextNew = 0;
    s.indexCount = 0;
    s.curT = s.curE = s.curS = TlNoCursor;
}

}  // namespace tmpl_lib

using namespace tmpl_lib;

// --- record fields --------------------------------------------------------------------------------

std::string TemplateText(const TemplateElementRecord& r, int offset, int room)
{
    // The field takes one length byte more than its room, hence the + 1. A field that would reach
    // past the record reads as empty and is not written by SetTemplateText.
    if (offset < 0 || offset + room + 1 > static_cast<int>(sizeof(r))) return std::string();
    return win::AnsiFileToUtf8(TlBytes(TlDataAt(r, offset), room));
}
void SetTemplateText(TemplateElementRecord& r, int offset, const std::string& utf8, int room)
{
    if (offset < 0 || offset + room + 1 > static_cast<int>(sizeof(r))) return;
    TlSetBytes(TlDataAt(r, offset), room, win::Utf8ToAnsiFile(utf8));
}
double TemplateDouble(const TemplateElementRecord& r, int offset)
{
    double v = 0;
    // Numbers stand at unaligned offsets in the packed record, so the eight bytes are copied. An
    // offset outside the record gives 0.
    if (offset >= 0 && offset + 8 <= static_cast<int>(sizeof(r))) std::memcpy(&v, TlDataAt(r, offset), 8);
    return v;
}
void SetTemplateDouble(TemplateElementRecord& r, int offset, double v)
{
    if (offset >= 0 && offset + 8 <= static_cast<int>(sizeof(r))) std::memcpy(TlDataAt(r, offset), &v, 8);
}
TemplateElementRecord MakeTemplateElement(int kind, const std::string& name)
{
    TemplateElementRecord r{};
    r.kind = static_cast<std::uint8_t>(kind);
    SetTemplateRecordName(r, name);
    return r;
}

// --- libraries ------------------------------------------------------------------------------------

std::string TemplateFolder()
{
    std::string folder = RoadProjectFolder();
    if (folder.empty()) {
        // Without a project the library folder: the setting's, else the program's own.
        folder = LibraryFilePath(std::string());
    }
    return folder;
}

std::string TemplateLibraryFileName(int number)
{
    char digits[8];
    // The number is brought into 0 to 9999 so that four digits are enough: 7 gives TEMPLA0007.DAT,
    // 10000 gives TEMPLA0000.DAT and -1 gives TEMPLA9999.DAT. The second modulo is there because
    // the remainder of a negative number is negative.
    std::snprintf(digits, sizeof digits, "%04d", ((number % 10000) + 10000) % 10000);
    return std::string("TEMPLA") + digits + ".DAT";
}

// Fills the list of library names from the headers in the template folder and converts libraries
// of versions 6 to 8 on the way. Gives the number of libraries found. Files that cannot be read or
// are of no known layout are passed over without a message.
int ScanTemplateLibraries()
{
    TlState& s = TlS();
    std::fill(s.names.begin(), s.names.end(), std::string());
    s.scanned = true;
    int found = 0;
    std::error_code ec;
    const std::string folder = TemplateFolder();
    tlfs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    std::vector<tlfs::path> files;
    for (; !ec && it != tlfs::directory_iterator(); it.increment(ec))
        if (DosMaskMatches("TEMPLA????.DAT", it->path().filename().string())) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const tlfs::path& p : files) {
        const std::string digits = p.filename().string().substr(6, 4);
        int n = 0;
        // A character that is no digit makes the number -1, and it stays -1 for the rest. "0012"
        // gives 12, "00A1" gives -1, and 0 is skipped too since library numbers start at 1.
        for (const char c : digits) n = std::isdigit(static_cast<unsigned char>(c)) && n >= 0 ? n * 10 + (c - '0') : -1;
        if (n <= 0) continue;
        std::string bytes;
        bool missing;
        if (!TlReadWholeFile(p.string(), bytes, missing)) continue;
        int version = TlDetectVersion(bytes, TemplateRecordSize, TemplateOldRecordSize, 12, 6);
        if (version >= 6 && version <= 8) {
            // The file is read again after the conversion, because the bytes held here are still
            // in the old layout and the header below is taken from them.
            if (!TlConvertOldLibrary(p.string(), bytes) || !TlReadWholeFile(p.string(), bytes, missing)) continue;
            version = TlDetectVersion(bytes, TemplateRecordSize, TemplateOldRecordSize, 12, 6);
        }
        if (version != 9) continue;
        TemplateLibraryRecord h;
        std::memcpy(&h, bytes.data(), sizeof h);
        if (s.names[static_cast<size_t>(n)].empty()) ++found;
        s.names[static_cast<size_t>(n)] = TlHeaderName(h);
    }
    // An empty folder gets the default library 1 from the library folder. Comparing the absolute
    // paths avoids copying a file onto itself when both folders are the same.
    if (found == 0 && !s.defaultCopied) {
        s.defaultCopied = true;
        const std::string source = FindFileIgnoringCase(LibraryFilePath(TemplateLibraryFileName(1)));
        if (tlfs::exists(source, ec) && tlfs::absolute(source, ec) != tlfs::absolute(folder + TemplateLibraryFileName(1), ec) &&
            NetCopyFile(source, folder + TemplateLibraryFileName(1), false))
            return ScanTemplateLibraries();
    }
    return found;
}

// Brings the current library into memory and does nothing when it is there already, so other
// methods call it at their start. On failure the error is reported and the library stays unloaded,
// so the next call tries again.
bool LoadTemplateLibrary()
{
    TlState& s = TlS();
    if (TlLoaded()) return true;
    if (!s.scanned) ScanTemplateLibraries();
    const int number = GetTemplateLibraryIndex();
    std::string path = TlLibraryPath(number);
    const std::string fileText = LoadLangString(TemplateLibraryFileText);
    std::string bytes;
    bool missing = false;
    if (!TlReadWholeFile(path, bytes, missing)) {
        if (!missing) {
            RoadError(1, path);
            return false;
        }
        // No file yet: a library with only its header, named by the language text.
        const std::string name = LoadLangString(TemplateNewLibraryNameText);
        if (!TlWriteRecords(path, {TlMakeHeader(name, 0, 0)})) {
            RoadError(1, path);
            return false;
        }
        s.names[static_cast<size_t>(number)] = name;
        if (!TlReadWholeFile(path, bytes, missing)) {
            RoadError(1, path);
            return false;
        }
    }
    // Old layouts are converted by the scan only; a file of one that came after the scan is
    // refused here (and converted by the next scan).
    const int version = TlDetectVersion(bytes, TemplateRecordSize, TemplateOldRecordSize, 12, 6);
    if (bytes.size() < static_cast<size_t>(TemplateRecordSize)) {
        RoadError(1, fileText);
        return false;
    }
    if (version != 9) {
        RoadError(3, fileText);
        return false;
    }
    TemplateLibraryRecord header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::int32_t n;
    std::memcpy(&n, TlDataAt(header.data, TemplateField::RecordCount), 4);
    const size_t inFile = bytes.size() / TemplateRecordSize;
    // Leaves room for the free records added behind those of the file, so that their numbers stay
    // within the highest one.
    if (n < 0 || n > TlHighestRecord - 2 * TlFreeChunk) {
        RoadError(3, fileText);
        return false;
    }
    // The header is not counted in n, so n records need n + 1 places in the file. Records beyond
    // that are ignored.
    if (static_cast<size_t>(n) + 1 > inFile) {
        // The file ends before its records do.
        RoadError(1, fileText);
        return false;
    }
    if (s.table == 0 && !PagedArrayCreate(s.table, n + 1000, TemplateRecordSize, "RDTMTMPL:1")) {
        RoadError(2, fileText);
        return false;
    }
    if (s.index == 0 && !PagedArrayCreate(s.index, n + 1000, static_cast<int>(sizeof(TlIndexEntry)), "RDTMTMPL:2")) {
        PagedArrayFree(s.table);
        RoadError(2, fileText);
        return false;
    }
    TlPut(0, header);
    // One free record more than a chunk is put behind the file's records. With n = 50 these are 51
    // to 151 and nextNew is 152. A table kept from an earlier library is overwritten up to there,
    // so none of its records can be reached.
    s.nextNew = n + 1 + TlFreeChunk + 1;
    TlChainFree(n + 1, TlFreeChunk + 1, 0);
    s.freeHead = n + 1;
    s.count = n;
    s.head = header.linkA;
    // Free records of the file go in front of the new ones, in file order.
    std::int32_t lastFree = 0, firstFree = 0;
    bool sound = header.linkA >= 0 && header.linkA <= n;
    for (std::int32_t i = 1; i <= n; ++i) {
        TemplateLibraryRecord r;
        std::memcpy(&r, bytes.data() + static_cast<size_t>(i) * TemplateRecordSize, sizeof r);
        if (r.data.kind == TlFreeKind) {
            r = TemplateLibraryRecord{};
            r.data.kind = TlFreeKind;
            // Each free record points at the first new one until a later free record of the file
            // is met and takes its place. With n = 50 and free records 4 and 7 the chain runs 4,
            // 7, 51 and on.
            r.linkA = n + 1;
            TlPut(i, r);
            if (lastFree != 0) {
                TemplateLibraryRecord prev = TlGet(lastFree);
                prev.linkA = i;
                TlPut(lastFree, prev);
            } else {
                firstFree = i;
            }
            lastFree = i;
            continue;
        }
        // Links, own numbers and owners must name records of the file.
        const auto inRange = [n](std::int32_t v) { return v >= 0 && v <= n; };
        if (r.data.kind < 1 || r.data.kind > 10 || !inRange(r.linkA) || !inRange(r.linkB) || !inRange(r.linkC) ||
            !inRange(r.data.owner) || !inRange(r.data.number))
            sound = false;
        // A record's own number is its place, whatever the file says: updates find it by it.
        r.data.number = i;
        TlPut(i, r);
    }
    if (firstFree != 0) s.freeHead = firstFree;
    s.curT = s.curE = s.curS = TlNoCursor;
    s.indexCount = 0;
    // Links that are in range can still form loops or cross, so the structure is walked before the
    // index is built. TlForget clears the half-loaded state, or TlLoaded would report a usable
    // library.
    if (!sound || !TlCheckStructure()) {
        TlForget();
        RoadError(3, fileText);
        return false;
    }
    for (const std::int32_t t : TlTemplateChain()) TlIndexTemplate(t);
    return true;
}

bool TemplateLibraryLoaded() { return TlLoaded(); }

// Throws away unsaved edits and reads the library again. The scan comes first, because it is the
// step that converts a file of an old layout, which the loader would refuse.
bool ReloadTemplateLibrary()
{
    ScanTemplateLibraries();
    TlForget();
    return LoadTemplateLibrary();
}

void FreeTemplateRecords()
{
    TlForget();
    TlReleaseTables();
}

// Writes header and records to the file of the current library number. It must therefore run
// before that number is changed, or the records would go into another library's file. A library
// that is not loaded is not written.
bool SaveTemplateLibrary()
{
    TlState& s = TlS();
    if (!TlLoaded()) return false;
    // Free records at the end are left out. If the table reaches to 151 but the last record in use
    // is 9, ten records are written, the header included.
    std::int32_t n = s.nextNew - 1;
    while (n > 0 && TlGet(n).data.kind == TlFreeKind) --n;
    const std::string path = TlLibraryPath(GetTemplateLibraryIndex());
    TRecordFile f(TemplateRecordSize);
    if (!f.Rewrite(path)) {
        TlShowInfo(LoadLangString(TemplateSaveFailedText));
        return false;
    }
    TemplateLibraryRecord header = TlGet(0);
    // A new header is made because the count and the first template may have changed since
    // loading; the library name is taken over from the old one.
    const TemplateLibraryRecord made = TlMakeHeader(TlHeaderName(header), n, s.head);
    bool ok = f.Write(&made);
    for (std::int32_t i = 1; ok && i <= n; ++i) {
        TemplateLibraryRecord r = TlGet(i);
        // Free records between used ones keep their place, since links are record numbers. Their
        // own links are not stored, the loader builds the free chain again.
        if (r.data.kind == TlFreeKind) {
            r = TemplateLibraryRecord{};
            r.data.kind = TlFreeKind;
        }
        ok = f.Write(&r);
    }
    // Written to a temporary file beside the library and renamed over it only when complete.
    if (!ok || !f.Commit()) {
        RoadError(1, LoadLangString(TemplateLibraryFileText));
        return false;
    }
    s.count = n;
    if (RoadDataSeams().TemplateLibraryChanged) RoadDataSeams().TemplateLibraryChanged();
    return true;
}

std::string TemplateLibraryName(int number)
{
    if (!TlS().scanned) ScanTemplateLibraries();
    if (number < 1 || number > TemplateLibraryMax) return std::string();
    return TlS().names[static_cast<size_t>(number)];
}

// Compares names exactly, letter case included. An unknown name gives the highest number instead
// of an error, so a caller has to check the name at the number returned, as SelectTemplateLibrary
// does.
int TemplateLibraryNumber(const std::string& name)
{
    if (!TlS().scanned) ScanTemplateLibraries();
    for (int k = 1; k <= TemplateLibraryMax; ++k)
        if (!TlS().names[static_cast<size_t>(k)].empty() && TlS().names[static_cast<size_t>(k)] == name) return k;
    return TemplateLibraryMax;
}

bool SelectTemplateLibrary(const std::string& name, bool saveFirst)
{
    // Saving comes before the change of number, because the file name is made from the current
    // number.
    if (saveFirst && TlLoaded()) SaveTemplateLibrary();
    const int k = TemplateLibraryNumber(name);
    if (TemplateLibraryName(k) != name) return false;
    SetTemplateLibraryIndex(k);
    TlForget();
    return LoadTemplateLibrary();
}

// Makes an empty library under the first free number and loads it. A name already taken, in any
// letter case, gives true with existed set, and neither the current library nor its number is
// changed.
bool CreateTemplateLibrary(const std::string& name, bool& existed)
{
    existed = false;
    if (!TlS().scanned) ScanTemplateLibraries();
    for (int k = 1; k <= TemplateLibraryMax; ++k)
        if (!TlS().names[static_cast<size_t>(k)].empty() && UpperStr(TlS().names[static_cast<size_t>(k)]) == UpperStr(name)) {
            existed = true;
            return true;
        }
    int k = 1;
    while (k <= TemplateLibraryMax && !TlS().names[static_cast<size_t>(k)].empty()) ++k;
    if (k > TemplateLibraryMax) {
        RoadError(112, "10000");
        return false;
    }
    if (TlLoaded()) SaveTemplateLibrary();
    const std::string path = TemplateFolder() + TemplateLibraryFileName(k);
    if (!TlWriteRecords(path, {TlMakeHeader(name, 0, 0)})) {
        RoadError(1, path);
        return false;
    }
    TlS().names[static_cast<size_t>(k)] = name;
    SetTemplateLibraryIndex(k);
    TlForget();
    return LoadTemplateLibrary();
}

// Deletes the current library's file, and name must be that library's name. Library 1 and the one
// numbered keptNumber are refused. The current number stays as it is, so the caller should select
// another library: loading with this number would create a new empty one.
bool DeleteTemplateLibrary(const std::string& name, bool confirm, int keptNumber)
{
    const int k = GetTemplateLibraryIndex();
    if (TemplateLibraryName(k) != name) return false;
    if (k == 1) {
        TlShowMessage(TemplateFirstLibraryText);
        return false;
    }
    if (k == keptNumber) {
        TlShowMessage(TemplateKeptLibraryText);
        return false;
    }
    // Without a confirm handler the question counts as refused, so nothing is deleted unasked
    // unless the caller passes confirm as false.
    if (confirm && !(RoadDataSeams().ConfirmOkCancel &&
                     RoadDataSeams().ConfirmOkCancel(LoadLangString(TemplateDeleteLibraryText))))
        return false;
    std::error_code ec;
    tlfs::remove(TlLibraryPath(k), ec);
    TlS().names[static_cast<size_t>(k)].clear();
    TlForget();
    return true;
}

bool RenameTemplateLibrary(const std::string& name, int number)
{
    if (!TlLoaded() || number < 1 || number > TemplateLibraryMax) return false;
    for (int k = 1; k <= TemplateLibraryMax; ++k)
        if (!TlS().names[static_cast<size_t>(k)].empty() && UpperStr(TlS().names[static_cast<size_t>(k)]) == UpperStr(name))
            return false;
    TlS().names[static_cast<size_t>(number)] = name;
    // The name goes into the header in memory and reaches the file with the next save. This is the
    // header of the loaded library, so number has to be its number.
    TemplateLibraryRecord h = TlGet(0);
    TlSetBytes(TlDataAt(h.data, TemplateField::LibraryName), 20, win::Utf8ToAnsiFile(name));
    TlPut(0, h);
    return true;
}

bool RestoreDefaultTemplateLibrary()
{
    const std::string source = FindFileIgnoringCase(LibraryFilePath(TemplateLibraryFileName(1)));
    if (!NetCopyFile(source, TlLibraryPath(GetTemplateLibraryIndex()), false)) return false;
    // The records in memory belong to the file just replaced. They are dropped here and the next
    // use loads the new ones.
    TlForget();
    return true;
}

int TemplateRecordCount() { return LoadTemplateLibrary() ? TlS().count : 0; }
int TemplateCount() { return LoadTemplateLibrary() ? static_cast<int>(TlTemplateChain().size()) : 0; }
int TemplateIndexOf(const std::string& name)
{
    if (!LoadTemplateLibrary()) return 0;
    const std::vector<std::int32_t> chain = TlTemplateChain();
    const std::string key = TlKey(name);
    for (size_t i = 0; i < chain.size(); ++i)
        if (TlTemplateKey(chain[i]) == key) return static_cast<int>(i) + 1;
    // Positions count from 1. An unknown name gives the last position, and 0 means an empty or
    // unloadable library, so a positive result does not prove that the name exists.
    return static_cast<int>(chain.size());
}

// --- cursors --------------------------------------------------------------------------------------

namespace tmpl_lib {
// Goes through the template chain, because templates themselves are not in the name index. 0 when
// there is none, which TlValid refuses.
std::int32_t TlFindTemplateRecord(const std::string& key)
{
    for (const std::int32_t t : TlTemplateChain())
        if (TlTemplateKey(t) == key) return t;
    return 0;
}
// Leaves out untouched when the number is no record. The cursor methods move a cursor after this
// has succeeded, so at the end of a chain they stay on the last record.
bool TlTake(std::int32_t n, TemplateElementRecord& out)
{
    if (!TlValid(n)) return false;
    out = TlGet(n).data;
    return true;
}
}  // namespace tmpl_lib

bool TemplateFind(const std::string& name, TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary()) return false;
    const std::int32_t t = TlFindTemplateRecord(TlKey(name));
    if (!TlTake(t, out)) return false;
    TlS().curT = t;
    TlS().curE = TlS().curS = TlNoCursor;
    return true;
}

bool TemplateFirst(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlTake(TlS().head, out)) return false;
    TlS().curT = TlS().head;
    TlS().curE = TlS().curS = TlNoCursor;
    return true;
}

bool TemplateNext(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    // Template to template runs over link A, element to element over link B. The same link has a
    // different meaning depending on the kind of record.
    const std::int32_t n = TlGet(TlS().curT).linkA;
    if (!TlTake(n, out)) return false;
    TlS().curT = n;
    TlS().curE = TlS().curS = TlNoCursor;
    return true;
}

bool TemplateFirstElement(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    const std::int32_t n = TlGet(TlS().curT).linkB;
    if (!TlTake(n, out)) return false;
    TlS().curE = TlS().curS = n;
    return true;
}

bool TemplateNextElement(TemplateElementRecord& out)
{
    // Starts from the element cursor, not the sub-element one, so the sub-elements of an element
    // can be walked in between without losing the place among the elements.
    if (!LoadTemplateLibrary() || !TlValid(TlS().curE)) return false;
    const std::int32_t n = TlGet(TlS().curE).linkB;
    if (!TlTake(n, out)) return false;
    TlS().curE = TlS().curS = n;
    return true;
}

bool TemplateCurrentElement(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlTake(TlS().curE, out)) return false;
    TlS().curS = TlS().curE;
    return true;
}

bool TemplateNextSubElement(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curS)) return false;
    // At a decision this goes into branch A. Branch B is reached through TemplateBranchB.
    const std::int32_t n = TlGet(TlS().curS).linkA;
    if (!TlTake(n, out)) return false;
    TlS().curS = n;
    return true;
}

bool TemplatePrevSubElement(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curS)) return false;
    // The first sub-element's link C is the element itself, so stepping back from there gives the
    // kind 2 record.
    const std::int32_t n = TlGet(TlS().curS).linkC;
    if (!TlTake(n, out)) return false;
    TlS().curS = n;
    return true;
}

bool TemplateBranchA(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curS)) return false;
    const TemplateLibraryRecord r = TlGet(TlS().curS);
    if (r.data.kind != 7 || !TlTake(r.linkA, out)) return false;
    TlS().curS = r.linkA;
    return true;
}

bool TemplateBranchB(TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curS)) return false;
    const TemplateLibraryRecord r = TlGet(TlS().curS);
    if (r.data.kind != 7 || !TlTake(r.linkB, out)) return false;
    TlS().curS = r.linkB;
    return true;
}

// Reads a record by number and sets the element cursors to match. The template cursor is not
// moved; a caller going on to edit by name has to make the right template current itself.
bool TemplateReadElement(std::int32_t n, TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlTake(n, out) || out.kind == TlFreeKind) return false;
    TlS().curS = n;
    TlS().curE = TlValid(out.owner) ? out.owner : n;
    return true;
}

bool TemplateFindElement(const std::string& name, TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    int place;
    if (!TlIndexFind(TlCurrentTemplateKey(), TlKey(name), place)) return false;
    const std::int32_t n = TlGetEntry(place).record;
    if (!TlTake(n, out)) return false;
    // Moves the sub-element cursor alone. The element cursor stays where it was, even when the
    // record found belongs to another element.
    TlS().curS = n;
    return true;
}

bool TemplateFindElementByText(const std::string& text, TemplateElementRecord& out)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    const std::string key = TlKey(text);
    // The text is the surface name held by kind 2 records, not the element name, so the index
    // cannot help and the elements are compared one by one.
    for (const std::int32_t e : TlElementChain(TlS().curT)) {
        const TemplateLibraryRecord r = TlGet(e);
        if (UpperStr(TlBytes(TlDataAt(r.data, TemplateField::SurfaceName), 20)) == key) {
            out = r.data;
            TlS().curE = TlS().curS = e;
            return true;
        }
    }
    return false;
}

// Counts along link A from the template's first element, which takes branch A at each decision and
// leaves out branch B and further elements. Kinds 2 and 5 are not counted. The template found
// becomes the current one.
int TemplateSubElementCount(const std::string& templateName)
{
    TemplateElementRecord t;
    if (!TemplateFind(templateName, t)) return 0;
    int count = 0;
    std::int32_t n = TlGet(TlS().curT).linkB;
    // The step limit ends the loop on a chain that runs in a circle.
    for (std::int32_t steps = 0; TlValid(n) && steps < TlS().nextNew; ++steps) {
        const TemplateLibraryRecord r = TlGet(n);
        if (r.data.kind != 2 && r.data.kind != 5) ++count;
        n = r.linkA;
    }
    return count;
}

std::int32_t TemplateCursor() { return TlS().curT; }
std::int32_t TemplateElementCursor() { return TlS().curE; }
std::int32_t TemplateSubElementCursor() { return TlS().curS; }

bool TemplateRecordLinks(std::int32_t n, std::int32_t& a, std::int32_t& b, std::int32_t& c)
{
    if (!LoadTemplateLibrary() || !TlValid(n)) return false;
    const TemplateLibraryRecord r = TlGet(n);
    a = r.linkA;
    b = r.linkB;
    c = r.linkC;
    return true;
}

// --- edits ----------------------------------------------------------------------------------------

bool TemplateCreate(const std::string& name)
{
    if (!LoadTemplateLibrary()) return false;
    const std::string key = TlKey(name);
    if (TlFindTemplateRecord(key) != 0) {
        RoadError(48, name);
        return false;
    }
    std::int32_t n;
    if (!TlAllocate(n)) {
        RoadError(2, LoadLangString(TemplateLibraryFileText));
        return false;
    }
    TemplateLibraryRecord r{};
    SetTemplateRecordName(r.data, name);
    r.data.number = n;
    r.data.kind = 1;
    // Before the first template whose name is greater, else at the end.
    std::int32_t prev = 0;
    for (const std::int32_t t : TlTemplateChain()) {
        // Keys are compared as upper case bytes. With templates A and C, a new B stops at C and is
        // linked in behind A; prev stays 0 when the new name belongs in front of the first.
        if (TlTemplateKey(t) > key) break;
        prev = t;
    }
    if (prev == 0) {
        r.linkA = TlS().head;
        TlS().head = n;
    } else {
        TemplateLibraryRecord p = TlGet(prev);
        r.linkA = p.linkA;
        p.linkA = n;
        TlPut(prev, p);
    }
    TlPut(n, r);
    TlS().curT = n;
    TlS().curE = TlS().curS = TlNoCursor;
    return true;
}

namespace tmpl_lib {
// Collects the numbers first and frees afterwards, because freeing a record wipes the links the
// walk needs.
void TlDeleteElementRecords(std::int32_t element, const std::string& tkey)
{
    std::vector<std::int32_t> records;
    TlElementRecords(element, records, nullptr);
    for (const std::int32_t n : records) TlFreeRecord(n, tkey);
}

void TlUnlinkTemplate(std::int32_t t)
{
    // The template's link is read here, so it has to be taken out of the chain before its record
    // is freed.
    const std::int32_t next = TlGet(t).linkA;
    if (TlS().head == t) {
        TlS().head = next;
        return;
    }
    for (const std::int32_t p : TlTemplateChain()) {
        TemplateLibraryRecord r = TlGet(p);
        if (r.linkA == t) {
            r.linkA = next;
            TlPut(p, r);
            return;
        }
    }
}
}  // namespace tmpl_lib

bool TemplateDelete(const std::string& name)
{
    if (!LoadTemplateLibrary()) return false;
    const std::string key = TlKey(name);
    const std::int32_t t = TlFindTemplateRecord(key);
    if (t == 0) {
        RoadError(49, name);
        return false;
    }
    for (const std::int32_t e : TlElementChain(t)) TlDeleteElementRecords(e, key);
    // Freeing the records has removed their own entries. This clears whatever is left under the
    // template's name, so that a later template of the same name starts with no element names.
    TlIndexRemoveTemplate(key);
    TlUnlinkTemplate(t);
    TlFreeRecord(t, key);
    TlS().curT = TlS().curE = TlS().curS = TlNoCursor;
    return true;
}

namespace tmpl_lib {
// Copies the records of a source element (held in another template, or in the same library)
// into the current template; the element itself is appended as a surface.
bool TlCopyElementInto(std::int32_t element)
{
    // A chain still to be copied: the next source record, the new record to insert behind, and
    // whether that goes into its branch A. The last matters when the new record is a decision.
    struct Step {
        std::int32_t source, after;
        bool intoA;
    };
    TemplateElementRecord data = TlGet(element).data;
    if (!TemplateInsertElement(0, true, true, false, data)) return false;
    std::vector<Step> stack{{TlGet(element).linkA, data.number, true}};
    int guard = 0;
    while (!stack.empty()) {
        Step st = stack.back();
        stack.pop_back();
        while (st.source != 0 && TlValid(st.source) && ++guard <= TlS().nextNew) {
            const TemplateLibraryRecord r = TlGet(st.source);
            TemplateElementRecord copy = r.data;
            if (!TemplateInsertElement(st.after, st.intoA, true, false, copy)) return false;
            if (r.data.kind == 7) {
                // Both branches are put aside with the new decision as their predecessor. A lies
                // on top and is copied first. An empty branch has source 0 and is dropped by the
                // inner loop.
                stack.push_back({r.linkB, copy.number, false});
                stack.push_back({r.linkA, copy.number, true});
                break;
            }
            // From here on the new record is the predecessor. Insertion returns its number in
            // copy.number, which differs from the source number.
            st.after = copy.number;
            st.intoA = true;
            st.source = r.linkA;
        }
    }
    return true;
}

void TlCopyPairs(std::int32_t from, std::int32_t to)
{
    const TemplateLibraryRecord s = TlGet(from);
    TemplateLibraryRecord t = TlGet(to);
    // Copies 32 bytes, four doubles, from ViewMin on; TemplateSetPairs writes the same kind of
    // values.
    std::memcpy(TlDataAt(t.data, TemplateField::ViewMin), TlDataAt(s.data, TemplateField::ViewMin), 32);
    TlPut(to, t);
}
}  // namespace tmpl_lib

bool TemplateCopy(const std::string& source, const std::string& target)
{
    if (!LoadTemplateLibrary()) return false;
    if (TlFindTemplateRecord(TlKey(target)) != 0) {
        RoadError(48, target);
        return false;
    }
    const std::int32_t src = TlFindTemplateRecord(TlKey(source));
    if (src == 0) {
        RoadError(49, source);
        return false;
    }
    if (!TemplateCreate(target)) return false;
    const std::int32_t made = TlS().curT;
    TlCopyPairs(src, made);
    // The chain is a list of the source's numbers taken beforehand. Inserting moves the shared
    // cursors, so the walk cannot run on them.
    for (const std::int32_t e : TlElementChain(src)) {
        TlS().curT = made;
        if (!TlCopyElementInto(e)) return false;
    }
    TlS().curT = made;
    return true;
}

bool TemplateCopyElement(const std::string& source, const std::string& target, const std::string& element,
                         bool createTarget)
{
    if (!LoadTemplateLibrary()) return false;
    const std::int32_t src = TlFindTemplateRecord(TlKey(source));
    if (src == 0) {
        RoadError(49, source);
        return false;
    }
    if (createTarget) {
        if (!TemplateCreate(target)) return false;
        TlCopyPairs(src, TlS().curT);
    }
    const std::int32_t dest = TlFindTemplateRecord(TlKey(target));
    if (dest == 0) {
        RoadError(49, target);
        return false;
    }
    const std::string key = TlKey(element);
    for (const std::int32_t e : TlElementChain(src)) {
        // Compares the names of the kind 2 elements only. A sub-element's name finds nothing and
        // gives false without a message.
        if (TlKeyOf(TlGet(e).data) != key) continue;
        TlS().curT = dest;
        return TlCopyElementInto(e);
    }
    return false;
}

bool TemplateRename(std::int32_t record, const std::string& name)
{
    if (!LoadTemplateLibrary() || !TlValid(record) || TlGet(record).data.kind != 1) return false;
    TemplateLibraryRecord r = TlGet(record);
    const std::string oldKey = TlKeyOf(r.data);
    SetTemplateRecordName(r.data, name);
    TlPut(record, r);
    // The template name is the first part of its elements' keys, so the entries are removed under
    // the old key and added under the new one. Without this TemplateFindElement would find nothing
    // in the renamed template.
    TlIndexRemoveTemplate(oldKey);
    const std::string tkey = TlKeyOf(r.data);
    for (const std::int32_t e : TlElementChain(record)) {
        std::vector<std::int32_t> records;
        TlElementRecords(e, records, nullptr);
        for (const std::int32_t n : records) {
            const TemplateLibraryRecord x = TlGet(n);
            if (x.data.name[0] == 0) continue;
            if (!TlIndexAdd(tkey, TlKeyOf(x.data), n)) {
                RoadError(64, TemplateRecordName(x.data));
                return false;
            }
        }
    }
    return true;
}

bool TemplateSetText(std::int32_t record, const std::string& text)
{
    if (!LoadTemplateLibrary() || !TlValid(record)) return false;
    TemplateLibraryRecord r = TlGet(record);
    SetTemplateText(r.data, TemplateField::TemplateName, text, 20);
    TlPut(record, r);
    return true;
}

bool TemplateSetPairs(double a1, double a2, double b1, double b2)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    TemplateLibraryRecord r = TlGet(TlS().curT);
    SetTemplateDouble(r.data, TemplateField::ViewMin, a1);
    SetTemplateDouble(r.data, TemplateField::ViewMin + 8, a2);
    SetTemplateDouble(r.data, TemplateField::ViewMax, b1);
    SetTemplateDouble(r.data, TemplateField::ViewMax + 8, b2);
    TlPut(TlS().curT, r);
    return true;
}

// Inserts data into the current template. Kind 2 is appended behind the last element and after is
// ignored; other kinds go directly behind record after. data is changed: number and owner are
// filled in for the caller. skipNameCheck allows a name that is already taken, and such a record
// is then not found by name.
bool TemplateInsertElement(std::int32_t after, bool intoA, bool continueOnA, bool skipNameCheck,
                           TemplateElementRecord& data)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    const std::string tkey = TlCurrentTemplateKey();
    if (data.name[0] == 0) {
        RoadError(56, std::string());
        return false;
    }
    int place;
    if (!skipNameCheck && TlIndexFind(tkey, TlKeyOf(data), place)) {
        RoadError(47, TemplateRecordName(data));
        return false;
    }
    if (data.kind != 2) {
        if (after == 0) {
            RoadError(55, std::string());
            return false;
        }
        if (!TlValid(after)) return false;
        TemplateLibraryRecord a = TlGet(after);
        if (a.data.kind == TlFreeKind) return false;
        std::int32_t n;
        if (!TlAllocate(n)) {
            RoadError(2, LoadLangString(TemplateLibraryFileText));
            return false;
        }
        if (!TlIndexAdd(tkey, TlKeyOf(data), n) && !skipNameCheck) {
            TlFreeRecord(n, tkey);
            return false;
        }
        // Owner and links are taken from a fresh copy, read after the allocation has changed the
        // table.
        a = TlGet(after);
        data.owner = a.data.owner;
        data.number = n;
        // intoA matters for a decision alone. Behind another kind there is one successor, on link
        // A.
        const bool intoB = a.data.kind == 7 && !intoA;
        const std::int32_t s = intoB ? a.linkB : a.linkA;
        if (intoB) a.linkB = n;
        else a.linkA = n;
        TlPut(after, a);
        TemplateLibraryRecord r{};
        r.data = data;
        // The former successor s follows the new record. With a chain 5, 8 and a new record 12
        // behind 5 it becomes 5, 12, 8. A new decision takes s into branch A or, with continueOnA
        // false, into branch B.
        if (data.kind == 7 && !continueOnA) r.linkB = s;
        else r.linkA = s;
        r.linkC = after;
        TlPut(n, r);
        if (TlValid(s)) {
            TemplateLibraryRecord x = TlGet(s);
            // The successor's back link has to name the new record, because TemplatePrevSubElement
            // and TemplateDeleteRecord go back over it.
            x.linkC = n;
            TlPut(s, x);
        }
        TlS().curS = n;
        TlS().curE = data.owner;
        return true;
    }
    const std::string text = UpperStr(TlBytes(TlDataAt(data, TemplateField::SurfaceName), 20));
    const std::vector<std::int32_t> elements = TlElementChain(TlS().curT);
    // Surface names are unique within a template, regardless of letter case, since
    // TemplateFindElementByText returns the first match.
    for (const std::int32_t e : elements)
        if (UpperStr(TlBytes(TlDataAt(TlGet(e).data, TemplateField::SurfaceName), 20)) == text) {
            RoadError(54, TemplateText(data, TemplateField::SurfaceName));
            return false;
        }
    std::int32_t n;
    if (!TlAllocate(n)) {
        RoadError(2, LoadLangString(TemplateLibraryFileText));
        return false;
    }
    TlIndexAdd(tkey, TlKeyOf(data), n);
    data.number = n;
    // An element is its own owner. Sub-elements inherit this number from the record they are put
    // behind.
    data.owner = n;
    TemplateLibraryRecord r{};
    r.data = data;
    TlPut(n, r);
    if (elements.empty()) {
        TemplateLibraryRecord t = TlGet(TlS().curT);
        t.linkB = n;
        TlPut(TlS().curT, t);
    } else {
        TemplateLibraryRecord last = TlGet(elements.back());
        last.linkB = n;
        TlPut(elements.back(), last);
    }
    TlS().curE = TlS().curS = n;
    return true;
}

// Takes one record out and closes the gap. An element must have no sub-elements left (error 60),
// and a decision must have at least one empty branch (error 61), since a single place cannot take
// two chains. The current template must be the one that holds the record.
bool TemplateDeleteRecord(std::int32_t n)
{
    if (!LoadTemplateLibrary() || !TlValid(n)) return false;
    const TemplateLibraryRecord r = TlGet(n);
    const std::string tkey = TlCurrentTemplateKey();
    if (r.data.kind == TlFreeKind || r.data.kind < 2) return false;
    if (r.data.kind == 2) {
        if (r.linkA != 0) {
            RoadError(60, std::string());
            return false;
        }
        if (!TlValid(TlS().curT)) return false;
        TemplateLibraryRecord t = TlGet(TlS().curT);
        if (t.linkB == n) {
            t.linkB = r.linkB;
            TlPut(TlS().curT, t);
        } else {
            bool found = false;
            for (const std::int32_t e : TlElementChain(TlS().curT)) {
                TemplateLibraryRecord x = TlGet(e);
                if (x.linkB == n) {
                    x.linkB = r.linkB;
                    TlPut(e, x);
                    found = true;
                    break;
                }
            }
            if (!found) return false;
        }
        TlS().curE = TlS().curS = TlNoCursor;
    } else {
        if (r.data.kind == 7 && r.linkA != 0 && r.linkB != 0) {
            RoadError(61, std::string());
            return false;
        }
        // What moves up into the gap: for a decision with an empty branch A it is branch B,
        // otherwise the chain on link A.
        const std::int32_t s = r.data.kind == 7 && r.linkA == 0 ? r.linkB : r.linkA;
        const std::int32_t before = r.linkC;
        if (TlValid(before)) {
            TemplateLibraryRecord b = TlGet(before);
            // The predecessor may be a decision, and then the link to replace is the one that led
            // here. If its link A is not n, the record stood in branch B.
            if (b.data.kind == 7 && b.linkA != n) b.linkB = s;
            else b.linkA = s;
            TlPut(before, b);
        }
        if (TlValid(s)) {
            TemplateLibraryRecord x = TlGet(s);
            x.linkC = before;
            TlPut(s, x);
        }
        TlS().curE = r.data.owner;
        TlS().curS = before;
    }
    TlFreeRecord(n, tkey);
    return true;
}

bool TemplateRenameElement(std::int32_t n, const std::string& name)
{
    if (!LoadTemplateLibrary() || !TlValid(n) || !TlValid(TlS().curT)) return false;
    const std::string tkey = TlCurrentTemplateKey();
    TemplateLibraryRecord r = TlGet(n);
    // The element's own name (in any letter case) is no other element's.
    const bool own = r.data.name[0] != 0 && TlKeyOf(r.data) == TlKey(name);
    int place;
    if (!own && TlIndexFind(tkey, TlKey(name), place)) {
        RoadError(47, name);
        return false;
    }
    // The old entry goes first, while the record still carries the name it was entered under.
    if (r.data.name[0] != 0) TlIndexRemove(tkey, TlKeyOf(r.data), n);
    SetTemplateRecordName(r.data, name);
    TlIndexAdd(tkey, TlKeyOf(r.data), n);
    TlPut(n, r);
    return true;
}

// Replaces the data of the record that data.number names. The links stay, so the record keeps its
// place. Name and kind must be unchanged, the name to the letter, because the index and the
// structure are not touched here.
bool TemplateUpdateElement(const TemplateElementRecord& data)
{
    if (!LoadTemplateLibrary() || !TlValid(data.number)) return false;
    TemplateLibraryRecord r = TlGet(data.number);
    if (TlBytes(r.data.name, 20) != TlBytes(data.name, 20) || r.data.kind != data.kind) return false;
    r.data = data;
    TlPut(data.number, r);
    return true;
}

bool TemplateChangeElementKind(const TemplateElementRecord& data)
{
    if (!LoadTemplateLibrary() || !TlValid(data.number)) return false;
    TemplateLibraryRecord r = TlGet(data.number);
    // Kinds 3 to 10 can stand in a sub-element chain. Changing to or from a template or an element
    // would put a record into a chain whose walks refuse it.
    const auto element = [](int kind) { return kind >= 3 && kind <= 10; };
    if (TlBytes(r.data.name, 20) != TlBytes(data.name, 20) || !element(r.data.kind) || !element(data.kind)) return false;
    r.data = data;
    TlPut(data.number, r);
    return true;
}

bool TemplateHasSingleSuccessor(std::int32_t n)
{
    if (!LoadTemplateLibrary() || !TlValid(n)) return false;
    const TemplateLibraryRecord r = TlGet(n);
    // Also true when both links are empty.
    return r.linkA == 0 || r.linkB == 0;
}

bool TemplateMoveBranchBToA(std::int32_t n)
{
    if (!LoadTemplateLibrary() || !TlValid(n)) return false;
    TemplateLibraryRecord r = TlGet(n);
    // Overwrites link A, so branch A must be empty beforehand or its records are no longer
    // reached. The back link of the moved chain still fits, as it names this record either way.
    r.linkA = r.linkB;
    r.linkB = 0;
    TlPut(n, r);
    return true;
}

std::string IncrementElementName(const std::string& name)
{
    std::string s = win::Utf8ToAnsiFile(name).substr(0, 20);
    for (int round = 0; round < 2; ++round) {
        // Counts up from the last character with a carry to the left: "A9" becomes "B0", "AZ"
        // becomes "BA". A character other than Z, z and 9 goes to the next code and ends the
        // carry.
        for (size_t i = s.size(); i-- > 0;) {
            char& c = s[i];
            if (c == 'Z') c = 'A';
            else if (c == 'z') c = 'a';
            else if (c == '9') c = '0';
            else {
                ++c;
                return win::AnsiFileToUtf8(s);
            }
        }
        // Every character wrapped: the first goes, "1" is appended, and the step is made again.
        if (!s.empty()) s.erase(0, 1);
        s += '1';
        if (s.size() > 20) s.resize(20);
    }
    return win::AnsiFileToUtf8(s);
}

void MakeUniqueElementName(TemplateElementRecord& data)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return;
    const std::string tkey = TlCurrentTemplateKey();
    int place;
    // Counts the name up until it is free in the current template. The limit bounds the search
    // should the names come back in a circle.
    for (int guard = 0; guard < 100000 && TlIndexFind(tkey, TlKeyOf(data), place); ++guard)
        SetTemplateRecordName(data, IncrementElementName(TemplateRecordName(data)));
}

// --- the exchange file ------------------------------------------------------------------------------

namespace tmpl_lib {
#pragma pack(push, 1)
// A library record with its own number added. The links of an exchange file keep the numbers of
// the library it came from, and the number lets the import match them.
struct TlExchangeRecord {
    std::int32_t linkA, linkB, linkC, number;
    TemplateElementRecord data;
};
#pragma pack(pop)
static_assert(sizeof(TlExchangeRecord) == TemplateExchangeRecordSize);

// The records of an exchange file, converted from the old layout when it is one; false for a
// file that is none.
bool TlReadExchange(const std::string& file, std::vector<TlExchangeRecord>& out)
{
    std::string bytes;
    bool missing;
    if (!TlReadWholeFile(FindFileIgnoringCase(file), bytes, missing)) return false;
    const int version = TlDetectVersion(bytes, TemplateExchangeRecordSize, TemplateOldExchangeRecordSize, 16, 8);
    out.clear();
    if (version == 9) {
        for (size_t at = 0; at + TemplateExchangeRecordSize <= bytes.size(); at += TemplateExchangeRecordSize) {
            TlExchangeRecord r;
            std::memcpy(&r, bytes.data() + at, sizeof r);
            out.push_back(r);
        }
        return true;
    }
    if (version < 6 || version > 8) return false;
    for (size_t at = 0; at + TemplateOldExchangeRecordSize <= bytes.size(); at += TemplateOldExchangeRecordSize) {
        TemplateLibraryRecord r;
        std::int32_t own;
        if (!TlConvertOldRecord(bytes, at, 4, r, own)) return false;
        TlExchangeRecord x{r.linkA, r.linkB, r.linkC, own, r.data};
        out.push_back(x);
    }
    return true;
}
}  // namespace tmpl_lib

bool TemplateExport(const std::string& file)
{
    if (!LoadTemplateLibrary() || !TlValid(TlS().curT)) return false;
    // The template comes first and its elements follow. The import takes the record after the
    // header as the template.
    std::vector<std::int32_t> records{TlS().curT};
    for (const std::int32_t e : TlElementChain(TlS().curT)) TlElementRecords(e, records, nullptr);
    TRecordFile f(TemplateExchangeRecordSize);
    if (!f.Rewrite(file)) {
        RoadError(1, file);
        return false;
    }
    TlExchangeRecord header{};
    header.data.kind = 0;
    const std::int16_t version = TemplateLibraryVersion;
    std::memcpy(TlDataAt(header.data, TemplateField::Version), &version, 2);
    bool ok = f.Write(&header);
    for (const std::int32_t n : records) {
        if (!ok) break;
        const TemplateLibraryRecord r = TlGet(n);
        TlExchangeRecord x{r.linkA, r.linkB, r.linkC, n, r.data};
        ok = f.Write(&x);
    }
    if (!ok || !f.Commit()) {
        RoadError(1, file);
        return false;
    }
    return true;
}

bool ReadExchangeTemplateName(const std::string& file, std::string& name, bool& exists)
{
    name.clear();
    exists = false;
    std::vector<TlExchangeRecord> records;
    if (!TlReadExchange(file, records) || records.size() < 2 || records[1].data.kind != 1) return false;
    name = TemplateRecordName(records[1].data);
    const std::string bytes = win::Utf8ToAnsiFile(name);
    // The suggested name is limited to 16 bytes, counted in the file's code page, and the user is
    // told when it is cut. Whether it exists is tested with the cut name.
    if (bytes.size() > 16) {
        RoadDataShowError(LoadLangString(TemplateNameCutText));
        name = win::AnsiFileToUtf8(bytes.substr(0, 16));
    }
    if (LoadTemplateLibrary()) exists = TlFindTemplateRecord(TlKey(name)) != 0;
    return true;
}

bool TemplateImport(const std::string& file, const std::string& name, bool eraseFile)
{
    if (!LoadTemplateLibrary()) return false;
    std::vector<TlExchangeRecord> records;
    if (!TlReadExchange(file, records) || records.size() < 2 || records[1].data.kind != 1) {
        RoadError(3, file);
        return false;
    }
    if (!TemplateCreate(name)) return false;
    const std::int32_t t = TlS().curT;
    const std::string tkey = TlCurrentTemplateKey();
    // Pairs of number in the file and number here, starting with the template. The unary plus
    // makes a plain copy of the value, as a field of a packed record cannot be bound to the
    // reference emplace_back and its like take.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs{{+records[1].number, t}};
    std::vector<std::int32_t> made;
    // Undoes the import: the records taken and the new template are freed again.
    const auto undo = [&] {
        for (const std::int32_t n : made) TlFreeRecord(n, tkey);
        TlIndexRemoveTemplate(tkey);
        // The template is unlinked before it is freed, as its link to the next template would be
        // lost otherwise.
        TlUnlinkTemplate(t);
        TlFreeRecord(t, tkey);
        TlS().curT = TlS().curE = TlS().curS = TlNoCursor;
    };
    TemplateLibraryRecord tr = TlGet(t);
    // Still the number from the file, replaced once the pairs are complete. Link A is left alone,
    // because TemplateCreate has already put the template into this library's chain.
    tr.linkB = records[1].linkB;
    tr.linkC = records[1].linkC;
    TlPut(t, tr);
    for (size_t i = 2; i < records.size(); ++i) {
        if (made.size() >= static_cast<size_t>(TemplateImportMax)) {
            TlShowMessage(TemplateImportTooLongText);
            undo();
            return false;
        }
        std::int32_t n;
        if (!TlAllocate(n)) {
            TlShowMessage(TemplateImportNoRoomText);
            undo();
            return false;
        }
        made.push_back(n);
        TemplateLibraryRecord r{records[i].linkA, records[i].linkB, records[i].linkC, records[i].data};
        // Stored with the links of the file at first. They may name records further on that have
        // no number here yet, so translation waits for a second pass.
        TlPut(n, r);
        pairs.emplace_back(+records[i].number, n);
    }
    // Links through the pairs; a link that names no record of the file makes the file damaged.
    bool sound = true;
    const auto translate = [&](std::int32_t v) {
        // 0 means no link and stays 0. If the file's record 40 was given number 7 here, a link to
        // 40 becomes 7.
        if (v == 0) return v;
        for (const auto& p : pairs)
            if (p.first == v) return p.second;
        sound = false;
        return std::int32_t{0};
    };
    tr = TlGet(t);
    tr.linkB = translate(tr.linkB);
    tr.linkC = 0;
    TlPut(t, tr);
    for (const std::int32_t n : made) {
        TemplateLibraryRecord r = TlGet(n);
        r.linkA = translate(r.linkA);
        r.linkB = translate(r.linkB);
        r.linkC = translate(r.linkC);
        r.data.number = n;
        r.data.owner = translate(r.data.owner);
        if (r.data.kind < 2 || r.data.kind > 10) sound = false;
        TlPut(n, r);
    }
    if (sound) {
        // The imported chains must reach each record once, as a loaded library's do.
        std::vector<std::uint8_t> seen(static_cast<size_t>(TlS().nextNew) + 1, 0);
        std::vector<std::int32_t> elements;
        // Checks the new template alone, the rest of the library was checked when it was loaded.
        sound = TlTemplateElements(t, elements, &seen);
        for (size_t i = 0; sound && i < elements.size(); ++i) {
            std::vector<std::int32_t> recs;
            sound = TlElementRecords(elements[i], recs, &seen);
        }
    }
    if (!sound) {
        undo();
        RoadError(3, file);
        return false;
    }
    // Names are entered after the checks have passed. Duplicates within the file are reported
    // there but do not undo the import.
    TlIndexTemplate(t);
    if (eraseFile) {
        std::error_code ec;
        tlfs::remove(FindFileIgnoringCase(file), ec);
    }
    TlS().curT = t;
    TlS().curE = TlS().curS = TlNoCursor;
    return true;
}

// --- the transition template ----------------------------------------------------------------------

std::string BuildTransitionTemplate(const std::string& a, const std::string& b, const std::string& newName,
                                    double x, double xA, double xB)
{
    // The result when the library cannot be loaded: the caller goes on with the first template.
    std::string result = a;
    if (!LoadTemplateLibrary()) return result;
    // An earlier transition of this name is removed before the two templates are looked up. If a
    // or b has that very name it is then not found and the transition fails, rather than working
    // on freed records.
    if (TlFindTemplateRecord(TlKey(newName)) != 0) TemplateDelete(newName);
    const std::int32_t ta = TlFindTemplateRecord(TlKey(a));
    const std::int32_t tb = TlFindTemplateRecord(TlKey(b));
    // The share of b: with xA = 100, xB = 140 and x = 110 it is 0.25, and a value of 4 in a and 8
    // in b becomes 5. Equal stations give 0, which is template a.
    const double t = xB != xA ? (x - xA) / (xB - xA) : 0.0;
    const auto lerp = [t](double va, double vb) { return va + (vb - va) * t; };
    const auto fail = [&] {
        const std::string text = FormatTypedArgs(LoadLangString(TemplateTransitionFailedText),
                                                 {a, b, static_cast<long double>(x), newName});
        RoadDataShowError(text);
        return a;
    };
    if (ta == 0 || tb == 0) return fail();
    const std::int32_t fa = TlGet(ta).linkB, fb = TlGet(tb).linkB;
    if (!TlValid(fa) || !TlValid(fb)) return fail();
    const bool skin = RoadDataSeams().SkinMode && RoadDataSeams().SkinMode();
    // The first surfaces of both templates have to carry the same name, except in skin mode.
    if (!skin && UpperStr(TlBytes(TlDataAt(TlGet(fa).data, TemplateField::SurfaceName), 20)) !=
                     UpperStr(TlBytes(TlDataAt(TlGet(fb).data, TemplateField::SurfaceName), 20)))
        return fail();
    if (!TemplateCreate(newName)) return fail();
    const std::int32_t made = TlS().curT;
    // The records of each template along link A from its first element.
    const auto chain = [](std::int32_t first) {
        std::vector<std::int32_t> out;
        for (std::int32_t n = first; TlValid(n) && out.size() <= static_cast<size_t>(TlS().nextNew); n = TlGet(n).linkA)
            out.push_back(n);
        return out;
    };
    const std::vector<std::int32_t> ra = chain(fa), rb = chain(fb);
    size_t ib = 0;
    bool ok = true, hadBatter = false;
    // Appends a record behind the one inserted last, which the sub-element cursor remembers. Names
    // are made unique first because records of both templates meet in one, where the same name may
    // occur twice.
    const auto insert = [&](TemplateElementRecord data) {
        TlS().curT = made;
        MakeUniqueElementName(data);
        if (data.kind == 2) return TemplateInsertElement(0, true, true, false, data);
        return TlValid(TlS().curS) && TemplateInsertElement(TlS().curS, true, true, false, data);
    };
    // A line pair in the form (offset, height difference): form 0 holds (grade, offset).
    const auto lineForm = [](TemplateElementRecord& r) {
        if (r.body[TemplateField::Method - 30] != 0 && r.kind != 3 && r.kind != 4) return;
        std::uint8_t& form = r.body[TemplateField::Method - 30];
        if (form == 0) {
            const double p = TemplateDouble(r, TemplateField::LineValue1);
            const double q = TemplateDouble(r, TemplateField::LineValue2);
            SetTemplateDouble(r, TemplateField::LineValue1, q);
            // A grade of 0.02 over an offset of 5 becomes offset 5 and height 0.1. Both lines need
            // this form before they are mixed, since a grade and an offset cannot be interpolated
            // against each other.
            SetTemplateDouble(r, TemplateField::LineValue2, p * q);
            form = 1;
        }
    };
    // A line that b has and a lacks grows from nothing: its offset and height are multiplied by t,
    // so with t = 0.25 an offset of 4 becomes 1. Lines of other methods are taken over unscaled.
    const auto scaledFromB = [&](std::int32_t n) {
        TemplateElementRecord r = TlGet(n).data;
        lineForm(r);
        if (r.body[TemplateField::Method - 30] <= 1) {
            r.body[TemplateField::Method - 30] = 1;
            SetTemplateDouble(r, TemplateField::LineValue1, TemplateDouble(r, TemplateField::LineValue1) * t);
            SetTemplateDouble(r, TemplateField::LineValue2, TemplateDouble(r, TemplateField::LineValue2) * t);
        }
        r.kind = 3;
        return r;
    };
    // Walks a's records and keeps ib on the matching record of b. Kinds 2 to 6 are handled;
    // another kind in a, such as a decision, makes the transition fail.
    for (size_t ia = 0; ok && ia < ra.size(); ++ia) {
        TemplateElementRecord r = TlGet(ra[ia]).data;
        switch (r.kind) {
        case 2:
            // Start values are mixed when b is at an element with start type 0. Otherwise a's
            // values stay, and the line case below steps over b's element.
            if (ib < rb.size() && TlGet(rb[ib]).data.kind == 2 && TlGet(rb[ib]).data.body[TemplateField::StartType - 30] == 0) {
                const TemplateElementRecord& q = TlGet(rb[ib]).data;
                SetTemplateDouble(r, TemplateField::StartOffset,
                                  lerp(TemplateDouble(r, TemplateField::StartOffset), TemplateDouble(q, TemplateField::StartOffset)));
                SetTemplateDouble(r, TemplateField::StartHeight,
                                  lerp(TemplateDouble(r, TemplateField::StartHeight), TemplateDouble(q, TemplateField::StartHeight)));
                ++ib;
            }
            break;
        case 3:
        case 4: {
            while (ib < rb.size() && (TlGet(rb[ib]).data.kind == 2 || TlGet(rb[ib]).data.kind == 5)) ++ib;
            // The partner when b has no line left or has reached its batter: a line of zero
            // length. a's line then shrinks towards it, an offset of 4 becoming 3 at t = 0.25.
            TemplateElementRecord q{};
            q.kind = 3;
            q.body[TemplateField::Method - 30] = 1;
            bool advance = false;
            if (ib < rb.size()) {
                const int kb = TlGet(rb[ib]).data.kind;
                if (kb == 3 || kb == 4) {
                    q = TlGet(rb[ib]).data;
                    advance = true;
                } else if (kb != 6) {
                    ok = false;
                    break;
                }
            }
            if (q.kind == 4) r.kind = 4;
            lineForm(r);
            lineForm(q);
            // Values are mixed when both lines are in the offset and height form. With another
            // method on either side a's line stays as it is.
            if (r.body[TemplateField::Method - 30] <= 1 && q.body[TemplateField::Method - 30] <= 1) {
                SetTemplateDouble(r, TemplateField::LineValue1,
                                  lerp(TemplateDouble(r, TemplateField::LineValue1), TemplateDouble(q, TemplateField::LineValue1)));
                SetTemplateDouble(r, TemplateField::LineValue2,
                                  lerp(TemplateDouble(r, TemplateField::LineValue2), TemplateDouble(q, TemplateField::LineValue2)));
            }
            if (advance) ++ib;
            break;
        }
        case 5: break;
        case 6:
            hadBatter = true;
            // Lines of b that a has no partner for have to come before the batter, so they are
            // inserted here, scaled, and the batter follows them.
            while (ok && ib < rb.size() && (TlGet(rb[ib]).data.kind == 3 || TlGet(rb[ib]).data.kind == 4)) {
                ok = insert(scaledFromB(rb[ib]));
                ++ib;
            }
            if (ib < rb.size() && TlGet(rb[ib]).data.kind == 6) {
                const TemplateElementRecord q = TlGet(rb[ib]).data;
                for (const int off : {TemplateField::CutSlope, TemplateField::FillSlope, TemplateField::DitchWidth})
                    SetTemplateDouble(r, off, lerp(TemplateDouble(r, off), TemplateDouble(q, off)));
            }
            // Nothing of b is used after the batter. Further lines of a are mixed with the zero
            // line.
            ib = rb.size();
            break;
        default: ok = false; break;
        }
        if (ok) ok = insert(r);
    }
    // Without a batter in a the remaining lines of b are appended at the end. b's records of other
    // kinds are left out.
    if (ok && !hadBatter)
        for (; ok && ib < rb.size(); ++ib) {
            const int kb = TlGet(rb[ib]).data.kind;
            if (kb == 3 || kb == 4) ok = insert(scaledFromB(rb[ib]));
        }
    if (!ok) {
        // Removes the half-built template, so no incomplete one is found under this name later.
        TemplateDelete(newName);
        return fail();
    }
    TlS().curT = made;
    return newName;
}

void InterpolateStationTemplate(int side, std::string& name, double station)
{
    // A handler, when set, does the whole work and the template changes below are not looked at.
    if (RoadDataSeams().InterpolateStationTemplate) {
        RoadDataSeams().InterpolateStationTemplate(side, name, station);
        return;
    }
    TRoadModel& m = RoadModel();
    if (m.templateChanges == 0) return;
    struct Change {
        double station;
        std::string name;  // "*" resolved to the one before; empty when there is none
        bool star;
    };
    std::vector<Change> changes;
    std::int16_t n = m.templateChains[0].first;
    // The chain ends at 0. The step limit ends it too, should it run in a circle.
    for (int steps = 0; n > 0 && steps < AlignmentRecords; ++steps) {
        TemplateChangeRecord r;
        PagedArrayGet(m.templateChanges, n, &r);
        const std::string t = win::AnsiFileToUtf8(TlBytes(side < 0 ? r.leftTemplate : r.rightTemplate, 20));
        const bool star = t == "*";
        // A star repeats the template of the change before it, so with A at 0 and a star at 50 the
        // template stays A up to 50 and a transition to a later B starts at 50.
        changes.push_back({r.station, star ? (changes.empty() ? std::string() : changes.back().name) : t, star});
        n = r.next;
    }
    const Change* before = nullptr;
    const Change* after = nullptr;
    for (const Change& c : changes) {
        // A named change at the station itself settles the template, and name stays as the caller
        // gave it. A star there is passed over, so the changes on both sides decide.
        if (std::fabs(c.station - station) <= 0.0001) {
            if (!c.star) return;
            continue;
        }
        if (c.station < station) before = &c;
        else if (!after) after = &c;
    }
    // A station before the first or after the last change has nothing to interpolate between, and
    // name is left unchanged.
    if (!before || !after || before->name.empty() || after->name.empty()) return;
    if (UpperStr(before->name) == UpperStr(after->name)) {
        name = before->name;
        return;
    }
    name = BuildTransitionTemplate(before->name, after->name, side < 0 ? "$$$_Interp_Left" : "$$$_Interp_Right", station,
                                   before->station, after->station);
}

// Back to the state before first use. The folder is scanned again on the next access, and an empty
// one may receive the default library once more.
void ResetTemplateLibrary()
{
    FreeTemplateRecords();
    TlState& s = TlS();
    std::fill(s.names.begin(), s.names.end(), std::string());
    s.scanned = false;
    s.defaultCopied = false;
}
