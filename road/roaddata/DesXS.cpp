/*
 * Keeps a road's design cross-sections in memory as a numbered table of fixed-size elements,
 * linked into sections, their surfaces, lines and vertices, and their texts and points. The table
 * is filled from a file of 61-byte records on first use and written back depth first when it has
 * changed. Readers move through it with shared cursors: placing one on a section or surface clears
 * the cursors below it, so a caller goes from the outer level to the inner. The design builder
 * appends to the same table through its own set of element numbers, starting with a section and
 * then its surfaces, and it places the store's cursor on the new section for the line search. A
 * separate paged list holds the points of one displayed section and interpolates levels between
 * them.
 */
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignSection.h"

#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/CodePage.h"

#include <cmath>
#include <cstring>
#include <vector>

// The values lie packed in the record layout, often at odd offsets such as 1, 9 or 17. They are
// therefore copied bytewise, since reading through a cast pointer would be an unaligned access.
double TDesXSElement::DoubleAt(int offset) const
{
    double v;
    std::memcpy(&v, content + offset, sizeof v);
    return v;
}
std::int32_t TDesXSElement::Int32At(int offset) const
{
    std::int32_t v;
    std::memcpy(&v, content + offset, sizeof v);
    return v;
}
std::int16_t TDesXSElement::Int16At(int offset) const
{
    std::int16_t v;
    std::memcpy(&v, content + offset, sizeof v);
    return v;
}
void TDesXSElement::SetDoubleAt(int offset, double v) { std::memcpy(content + offset, &v, sizeof v); }
void TDesXSElement::SetInt32At(int offset, std::int32_t v) { std::memcpy(content + offset, &v, sizeof v); }
// Reads a length byte at offset and the characters after it. The length is capped at room, so a
// damaged length byte can't carry the read into the next fields; the ANSI bytes are converted to
// UTF-8.
std::string TDesXSElement::ShortStringAt(int offset, int room) const
{
    const int n = content[offset] < room ? content[offset] : room;
    return win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(content + offset + 1), static_cast<size_t>(n)));
}

namespace {

constexpr std::int32_t DNone = -1;
constexpr std::int32_t DHighest = 12000000;  // 170-byte elements below 2^31 bytes
constexpr int DRecord = DesXSRecordSize;      // 61

// The one table and its reading position. Element 0 is the header, so a real element number is
// above 0 and both 0 and DNone mean no element in the links and cursors.
struct TDesXSStore {
    TPagedArrayHandle handle = 0;
    // The head of the free list and the load state in one: above 0 the next free element, 0 loaded
    // with the list used up, -1 not loaded, -2 a load that failed and isn't tried again.
    std::int32_t freeHead = -1;
    // One more than the highest number handed to the free list so far. It bounds valid numbers and
    // also serves as the step budget of the loops that follow links.
    std::int32_t nextUnused = 0;
    std::int32_t firstSection = DNone, lastSection = DNone;
    std::int32_t section = DNone, surface = DNone, line = DNone, vertex = DNone, text = DNone, point = DNone;
    // The vertex the low and high line searches stand on. It is separate from the vertex cursor,
    // so such a search doesn't disturb a walk with NextDesXSVertex.
    std::int32_t marked = DNone;
    // Set by PutDesXSElement but not by the plain DPut. Code that changes links with DPut needs a
    // PutDesXSElement as well, or SaveDesXS will skip the write.
    bool changed = false;
};

TDesXSStore& DStore()
{
    static TDesXSStore store;
    return store;
}

bool DLoaded() { return DStore().freeHead >= 0; }

// Unpacks the 170 stored bytes: 150 of content, then five links of 4 bytes at 150, 154, 158, 162
// and 166. DPut must keep the same layout. The number isn't checked here; DCopy and
// GetDesXSElement do that.
TDesXSElement DGet(std::int32_t n)
{
    std::uint8_t raw[170];
    PagedArrayGet(DStore().handle, n, raw);
    TDesXSElement e;
    std::memcpy(e.content, raw, 150);
    std::memcpy(&e.next, raw + 150, 4);
    std::memcpy(&e.prev, raw + 154, 4);
    std::memcpy(&e.child, raw + 158, 4);
    std::memcpy(&e.firstPoint, raw + 162, 4);
    std::memcpy(&e.firstText, raw + 166, 4);
    return e;
}

void DPut(std::int32_t n, const TDesXSElement& e)
{
    std::uint8_t raw[170];
    std::memcpy(raw, e.content, 150);
    std::memcpy(raw + 150, &e.next, 4);
    std::memcpy(raw + 154, &e.prev, 4);
    std::memcpy(raw + 158, &e.child, 4);
    std::memcpy(raw + 162, &e.firstPoint, 4);
    std::memcpy(raw + 166, &e.firstText, 4);
    PagedArrayPut(DStore().handle, n, raw);
}

// Excludes 0, so the header can't be reached, freed or linked as an ordinary element.
// GetDesXSElement and PutDesXSElement have their own test because they do admit 0.
bool DValid(std::int32_t n) { return DLoaded() && n > 0 && n < DStore().nextUnused; }

bool DCopy(std::int32_t n, TDesXSElement& out)
{
    if (!DValid(n)) return false;
    out = DGet(n);
    return true;
}

void DError(int kind) { RoadError(kind, LoadLangString(DesXSFileText)); }
bool DInitStore(bool fromNatXS);

// Adds 100 elements as a new free list. It overwrites freeHead, so it may be called only when that
// list is empty. On a new store with nextUnused 1 it links 1 to 100, sets freeHead to 1 and
// nextUnused to 101.
bool DLinkFreeBlock()
{
    TDesXSStore& s = DStore();
    if (s.nextUnused > DHighest - 100) return false;
    TDesXSElement e;
    for (int i = 0; i < 100; ++i) {
        // The last element of the block gets next 0, which becomes freeHead once the block is used
        // up and makes AllocDesXSElement link another one.
        e.next = i + 1 < 100 ? s.nextUnused + i + 1 : 0;
        DPut(s.nextUnused + i, e);
    }
    s.freeHead = s.nextUnused;
    s.nextUnused += 100;
    return true;
}

// How many file records a kind takes.
int RecordsOfKind(int kind) { return kind == 1 ? 2 : kind == 6 ? 4 : 1; }

// The element content of a kind's records, and back.
void RecordsToContent(int kind, const std::uint8_t rec[4][61], TDesXSElement& e)
{
    // The records after the first repeat the kind in byte 0, so their data is taken from byte 1 on
    // and joined without gaps. A section fills 33 + 8 + 2 + 1 + 24 = 68 bytes of content; the rest
    // stays zero.
    std::memset(e.content, 0, sizeof e.content);
    if (kind == 1) {
        std::memcpy(e.content, rec[0], 33);
        std::memcpy(e.content + 33, rec[1] + 1, 8);
        std::memcpy(e.content + 41, rec[1] + 9, 2);
        e.content[43] = rec[1][11];
        std::memcpy(e.content + 44, rec[1] + 12, 24);
    } else if (kind == 6) {
        std::memcpy(e.content, rec[0], 25);
        std::memcpy(e.content + 25, rec[1] + 1, 60);
        // The text of 64 characters: its first 32 and the rest, each a short string of 32.
        const int a = rec[2][1] < 32 ? rec[2][1] : 32, b = rec[3][1] < 32 ? rec[3][1] : 32;
        // The parts are joined into one short string: lengths 32 and 8 give a length byte of 40,
        // with the second part copied to 86 + 32. Two full parts end at byte 149, the last of the
        // content.
        e.content[85] = static_cast<std::uint8_t>(a + b);
        std::memcpy(e.content + 86, rec[2] + 2, static_cast<size_t>(a));
        std::memcpy(e.content + 86 + a, rec[3] + 2, static_cast<size_t>(b));
    } else {
        std::memcpy(e.content, rec[0], 61);
    }
}

// The inverse of RecordsToContent, and the two must change together. The records are cleared
// first, so bytes a kind doesn't use are written as zero, and the kind goes into byte 0 of all
// four, though RecordsOfKind decides how many are written.
void ContentToRecords(int kind, const TDesXSElement& e, std::uint8_t rec[4][61])
{
    std::memset(rec, 0, 4 * 61);
    for (int i = 0; i < 4; ++i) rec[i][0] = static_cast<std::uint8_t>(kind);
    if (kind == 1) {
        std::memcpy(rec[0] + 1, e.content + 1, 32);
        std::memcpy(rec[1] + 1, e.content + 33, 8);
        std::memcpy(rec[1] + 9, e.content + 41, 2);
        rec[1][11] = e.content[43];
        std::memcpy(rec[1] + 12, e.content + 44, 24);
    } else if (kind == 6) {
        std::memcpy(rec[0] + 1, e.content + 1, 24);
        std::memcpy(rec[1] + 1, e.content + 25, 60);
        const int len = e.content[85] < 64 ? e.content[85] : 64;
        // The first part is filled before the second: a text of 40 characters is split into 32 and
        // 8, one of 20 into 20 and 0.
        const int a = len < 32 ? len : 32;
        rec[2][1] = static_cast<std::uint8_t>(a);
        std::memcpy(rec[2] + 2, e.content + 86, static_cast<size_t>(a));
        rec[3][1] = static_cast<std::uint8_t>(len - a);
        std::memcpy(rec[3] + 2, e.content + 86 + a, static_cast<size_t>(len - a));
    } else {
        std::memcpy(rec[0], e.content, 61);
        rec[0][0] = static_cast<std::uint8_t>(kind);
    }
}

// Appends n after last in a sibling list whose head lives in the parent's field.
void LinkAfter(std::int32_t last, std::int32_t n, TDesXSElement& e)
{
    // Only last is stored here. The new element gets its prev in e alone, so the caller must still
    // store e under n afterwards, as the load does at the end of each record.
    TDesXSElement p = DGet(last);
    p.next = n;
    DPut(last, p);
    e.prev = last;
}

// Rebuilds the tree from a flat sequence of records, where a record's parent is the latest one of
// the kind above it. False leaves a partly filled store behind; EnsureDesXSLoaded releases it.
bool DLoadFromFile()
{
    TDesXSStore& s = DStore();
    const std::string path = RoadDataFileName(GetCurrentRoadIndex(), "DESXS");
    TRecordFile file(DRecord);
    if (!file.Reset(FoundRoadFile(path))) {
        // Only a missing file is replaced by a new empty one. With another open error the file is
        // left alone and the load fails, so existing data isn't overwritten.
        if (file.IoResult() != IoFileNotFound || !CreateEmptyDesXSFile(path) || !file.Reset(path)) {
            RoadError(1, path);
            return false;
        }
    }
    std::uint8_t rec[4][61] = {};
    if (!file.Read(rec[0])) {
        DError(1);
        return false;
    }
    std::int16_t version;
    std::memcpy(&version, rec[0] + 1, 2);
    if (rec[0][0] != 0 || version != DesXSVersion) return false;  // another version: not loaded
    // Must come before the first DPut, since it creates the paged array. It also resets the whole
    // store, including the section list that the loop below builds up.
    if (!DInitStore(false)) return false;
    TDesXSElement header;
    RecordsToContent(0, rec, header);
    DPut(0, header);
    // The latest element of each kind under the current section. A new parent resets those below
    // it, so the next child goes into the parent's child field instead of being linked to a
    // sibling under the previous parent.
    std::int32_t lastSurface = DNone, lastLine = DNone, lastVertex = DNone, lastPoint = DNone, lastText = DNone;
    int prevKind = 0;
    while (!file.AtEnd()) {
        if (!file.Read(rec[0])) {
            DError(1);
            return false;
        }
        const int kind = rec[0][0];
        for (int i = 1; i < RecordsOfKind(kind); ++i) {
            if (!file.Read(rec[i])) {
                DError(1);
                return false;
            }
        }
        // Checked before an element is allocated, because the cases below read the parent with
        // DGet, which doesn't check its number.
        if (((kind == 2 || kind == 5 || kind == 6) && s.lastSection == DNone) || (kind == 3 && lastSurface == DNone) ||
            (kind == 4 && lastLine == DNone)) {
            // A record before its parent.
            DError(3);
            return false;
        }
        std::int32_t n;
        if (!AllocDesXSElement(n)) {
            DError(2);
            return false;
        }
        TDesXSElement e;
        RecordsToContent(kind, rec, e);
        if (kind == 4 || kind == 5) {
            std::int32_t id = e.Int32At(17);
            // A vertex or point without an id, or whose id no longer names an entity of the road,
            // gets a temporary one. FindDesXSLineByName can then tell it from others; a negative
            // id goes back to the file as 0.
            if (id == 0 || (id > 0 && !RoadEntityExists(id))) e.SetInt32At(17, NextTemporaryPointId());
        }
        switch (kind) {
        case 1:
            if (s.lastSection > 0)
                LinkAfter(s.lastSection, n, e);
            else
                s.firstSection = n;
            s.lastSection = n;
            lastSurface = lastLine = lastVertex = lastPoint = lastText = DNone;
            break;
        case 2:
            // For the kinds 2, 3, 4, 4, 3, 4 the second 3 follows a vertex while lastLine is set,
            // so it is linked as the sibling of the first line. Its own vertex then starts a new
            // list, because lastVertex was reset.
            if (prevKind == 1 || lastSurface == DNone) {
                TDesXSElement p = DGet(s.lastSection);
                p.child = n;
                DPut(s.lastSection, p);
            } else {
                LinkAfter(lastSurface, n, e);
            }
            lastSurface = n;
            lastLine = lastVertex = DNone;
            break;
        case 3:
            if (prevKind == 2 || lastLine == DNone) {
                TDesXSElement p = DGet(lastSurface);
                p.child = n;
                DPut(lastSurface, p);
            } else {
                LinkAfter(lastLine, n, e);
            }
            lastLine = n;
            lastVertex = DNone;
            break;
        case 4:
            if (prevKind == 3 || lastVertex == DNone) {
                TDesXSElement p = DGet(lastLine);
                p.child = n;
                DPut(lastLine, p);
            } else {
                LinkAfter(lastVertex, n, e);
            }
            lastVertex = n;
            break;
        case 5:
            // Points, like texts below, must follow one another directly in the file. The first of
            // a run is stored as the section's head, and a record of another kind in between would
            // make the next point a new head.
            if (prevKind == 5 && lastPoint != DNone) {
                LinkAfter(lastPoint, n, e);
            } else {
                TDesXSElement p = DGet(s.lastSection);
                p.firstPoint = n;
                DPut(s.lastSection, p);
            }
            lastPoint = n;
            break;
        case 6:
            if (prevKind == 6 && lastText != DNone) {
                LinkAfter(lastText, n, e);
            } else {
                TDesXSElement p = DGet(s.lastSection);
                p.firstText = n;
                DPut(s.lastSection, p);
            }
            lastText = n;
            break;
        default: break;
        }
        // Stored after the switch, because LinkAfter puts the prev link into e and not into the
        // table.
        DPut(n, e);
        prevKind = kind;
    }
    s.section = s.surface = s.line = s.vertex = s.text = s.point = s.marked = DNone;
    // DInitStore marks a store that replaces another as changed. What was just read equals the
    // file, so the mark is taken back.
    s.changed = false;
    return true;
}

// Works on a copy, so that a temporary id becomes 0 in the file while the element in memory keeps
// it for later searches.
bool WriteElement(TRecordFile& file, const TDesXSElement& element, int kind)
{
    TDesXSElement e = element;
    if ((kind == 4 || kind == 5) && e.Int32At(17) < 0) e.SetInt32At(17, 0);
    std::uint8_t rec[4][61];
    ContentToRecords(kind, e, rec);
    for (int i = 0; i < RecordsOfKind(kind); ++i)
        if (!file.Write(rec[i])) return false;
    return true;
}

// Writes a sibling list depth first, each surface followed by its lines and each line by its
// vertices, the order DLoadFromFile relies on. The budget is shared by all levels, so links that
// form a loop end in false and not in an endless file.
bool WriteSiblings(TRecordFile& file, std::int32_t first, int kind, long& budget)
{
    for (std::int32_t n = first; n > 0;) {
        if (!DValid(n) || --budget < 0) return false;
        const TDesXSElement e = DGet(n);
        if (!WriteElement(file, e, kind)) return false;
        if (kind == 2 || kind == 3)
            if (!WriteSiblings(file, e.child, kind + 1, budget)) return false;
        n = e.next;
    }
    return true;
}

// Advances a cursor, or places it on first when it is unset. At the end of the list it answers
// false and leaves the cursor on the last element, so another call fails again instead of starting
// over.
bool Step(std::int32_t& cursor, std::int32_t first, TDesXSElement& out)
{
    if (cursor <= 0) {
        if (first <= 0) return false;
        cursor = first;
        return DCopy(cursor, out);
    }
    const std::int32_t next = DGet(cursor).next;
    if (next <= 0) return false;
    cursor = next;
    return DCopy(cursor, out);
}

} // namespace

std::int32_t DesXSState() { return DStore().freeHead; }
bool DesXSChanged() { return DStore().changed; }
bool DesXSLoaded() { return DLoaded(); }

namespace {

// A new store; its header takes the natural cross-section header's field at 37 when that header
// can be read (not while a file is being loaded, whose header replaces it).
bool DInitStore(bool fromNatXS)
{
    const bool existed = DStore().handle != 0;
    ReleaseDesXS();
    TDesXSStore& s = DStore();
    if (!PagedArrayCreate(s.handle, 32000, 170, "RDDEXSBA:1")) {
        s.handle = 0;
        DError(2);
        return false;
    }
    // Number 0 is kept back for the header and has to be reserved before the free block is linked,
    // or AllocDesXSElement would hand it out.
    s.nextUnused = 1;
    DLinkFreeBlock();
    // An empty store that replaces a loaded one differs from the file, so it counts as changed and
    // SaveDesXS will write it.
    s.changed = existed;
    TDesXSElement header;
    header.content[0] = 0;
    header.content[1] = DesXSVersion;
    // RoadNull marks the extents as not yet set; DWiden replaces it with the first value it is
    // given.
    for (int at : {5, 13, 21, 29}) header.SetDoubleAt(at, RoadNull);
    TNatXSHeader natural;
    if (fromNatXS && ReadNatXSHeader(natural)) std::memcpy(header.content + 46, &natural.field37, 2);
    DPut(0, header);
    return true;
}

} // namespace

bool InitDesXSStore() { return DInitStore(true); }

// Frees the table and returns the store to the state not loaded, dropping changes that weren't
// saved. The builder is reset with it, since it holds element numbers of the table that is gone.
void ReleaseDesXS()
{
    TDesXSStore& s = DStore();
    if (s.handle != 0) PagedArrayFree(s.handle);
    s = TDesXSStore{};
    ResetDesignSectionBuilder();
}

// Loads on first need and remembers a failure, so that later calls answer false without reading
// the file and reporting the error again. ReleaseDesXS or InitDesXSStore clears that memory.
bool EnsureDesXSLoaded()
{
    if (DLoaded()) return true;
    if (DStore().freeHead == -2) return false;
    const auto& line = RoadDataSeams().ShowMessageText;
    if (line) line(LoadLangString(8477) + "...");
    const bool ok = DLoadFromFile();
    if (line) line(std::string());
    if (!ok) {
        ReleaseDesXS();
        // Has to follow ReleaseDesXS, which sets freeHead back to -1 and would wipe out the mark
        // of the failed load.
        DStore().freeHead = -2;
    }
    return ok;
}

bool CreateEmptyDesXSFile(const std::string& path)
{
    std::uint8_t rec[61] = {};
    // The version is a 16-bit value at byte 1, low byte first. The section count at byte 3 stays 0
    // and the four extents start as RoadNull.
    rec[1] = DesXSVersion;
    const double null = RoadNull;
    for (int at : {5, 13, 21, 29}) std::memcpy(rec + at, &null, 8);
    TRecordFile file(DRecord);
    return file.Rewrite(path) && file.Write(rec) && file.Commit();
}

bool GetDesXSElement(std::int32_t n, TDesXSElement& out)
{
    if (!DLoaded() || n < 0 || n >= DStore().nextUnused) return false;
    out = DGet(n);
    return true;
}

bool PutDesXSElement(std::int32_t n, const TDesXSElement& element)
{
    if (!DLoaded() || n < 0 || n >= DStore().nextUnused) return false;
    DPut(n, element);
    DStore().changed = true;
    return true;
}

// Takes the head of the free list and, when that is 0, links another block first. The element
// isn't cleared or linked, so the caller must store its content and links. On failure n is left as
// it was.
bool AllocDesXSElement(std::int32_t& n)
{
    TDesXSStore& s = DStore();
    if (!DLoaded()) return false;
    if (s.freeHead == 0 && !DLinkFreeBlock()) return false;
    n = s.freeHead;
    s.freeHead = DGet(n).next;
    return true;
}

// Puts an element at the head of the free list, so it is the next to be handed out. Links pointing
// to it aren't touched: it must be out of its sibling and parent lists before it is freed.
void FreeDesXSElement(std::int32_t n)
{
    if (!DValid(n)) return;
    TDesXSElement e;
    e.next = DStore().freeHead;
    DPut(n, e);
    DStore().freeHead = n;
}

bool ReadDesXSHeader(TDesXSElement& out)
{
    if (!EnsureDesXSLoaded()) return false;
    out = DGet(0);
    return true;
}

bool WriteDesXSHeader(const TDesXSElement& header) { return DLoaded() && PutDesXSElement(0, header); }

// Writes each section with its surfaces, then its texts, then its points. Elements that no list
// reaches aren't written. With nothing loaded or nothing changed it answers true without opening
// the file; after a failure the changed mark stays, so a later call tries again.
bool SaveDesXS()
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || !s.changed) return true;
    TRecordFile file(DRecord);
    bool ok = file.Rewrite(FoundRoadFile(RoadDataFileName(GetCurrentRoadIndex(), "DESXS")));
    // Each element takes one step and none is listed twice, so nextUnused is enough for a sound
    // table. Running out means that the links form a loop.
    long budget = s.nextUnused;
    ok = ok && WriteElement(file, DGet(0), 0);
    for (std::int32_t n = s.firstSection; ok && n > 0;) {
        if (!DValid(n) || --budget < 0) {
            ok = false;
            break;
        }
        const TDesXSElement sec = DGet(n);
        ok = WriteElement(file, sec, 1) && WriteSiblings(file, sec.child, 2, budget) &&
             WriteSiblings(file, sec.firstText, 6, budget) && WriteSiblings(file, sec.firstPoint, 5, budget);
        n = sec.next;
    }
    ok = ok && file.Commit();
    if (!ok) {
        file.Close();
        DError(1);
        return false;
    }
    s.changed = false;
    return true;
}

// Searches from the current section, or from the first, in stations that must ascend. It stops at
// the first section not below x within 0.001, or at the last one. With sections at 10, 20 and 30,
// x = 25 gives the one at 30 and answers false, but out and the cursor are set all the same.
bool FindDesXS(TDesXSElement& out, double x)
{
    if (!EnsureDesXSLoaded()) return false;
    TDesXSStore& s = DStore();
    if (s.firstSection <= 0) return false;
    std::int32_t n = s.section > 0 ? s.section : s.firstSection;
    auto st = [](std::int32_t m) { return DGet(m).DoubleAt(1); };
    if (st(n) < x - 0.001) {
        while (st(n) < x - 0.001 && DGet(n).next > 0) n = DGet(n).next;
    } else {
        while (st(n) > x + 0.001 && DGet(n).prev > 0) n = DGet(n).prev;
        // The backward walk stops at the first section not above x. If that lies below x, one step
        // forward gives the same result as a search from below: from 30 back to 20, then on to 30
        // for x = 25.
        if (st(n) < x - 0.001 && DGet(n).next > 0) n = DGet(n).next;
    }
    s.section = n;
    s.surface = s.line = s.vertex = s.text = s.point = s.marked = DNone;
    out = DGet(n);
    return std::fabs(out.DoubleAt(1) - x) <= 0.001;
}

bool FirstDesXS(TDesXSElement& out)
{
    if (!EnsureDesXSLoaded() || DStore().firstSection <= 0) return false;
    TDesXSStore& s = DStore();
    s.section = s.firstSection;
    s.surface = s.line = s.vertex = s.text = s.point = s.marked = DNone;
    return DCopy(s.section, out);
}

// Unlike the walks on the lower levels, this one unsets its cursor at the end. The call after a
// false answer therefore starts again at the first section.
bool NextDesXS(TDesXSElement& out)
{
    if (!EnsureDesXSLoaded()) return false;
    TDesXSStore& s = DStore();
    if (s.section <= 0) return FirstDesXS(out);
    const std::int32_t next = DGet(s.section).next;
    s.surface = s.line = s.vertex = s.text = s.point = s.marked = DNone;
    if (next <= 0) {
        s.section = DNone;
        return false;
    }
    s.section = next;
    return DCopy(next, out);
}

bool CurrentDesXS(TDesXSElement& out) { return DLoaded() && DCopy(DStore().section, out); }

bool FirstDesXSSurface(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.section <= 0) return false;
    s.surface = DNone;
    s.line = s.vertex = s.marked = DNone;
    return Step(s.surface, DGet(s.section).child, out);
}

bool NextDesXSSurface(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.section <= 0) return false;
    const std::int32_t keep = s.surface;
    const bool ok = Step(s.surface, DGet(s.section).child, out);
    // The line, vertex and marked cursors belong to the old surface. At the end of the list the
    // surface cursor hasn't moved, so they are kept.
    if (s.surface != keep) s.line = s.vertex = s.marked = DNone;
    return ok;
}

bool CurrentDesXSSurface(TDesXSElement& out) { return DLoaded() && DCopy(DStore().surface, out); }

bool FirstDesXSLine(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.surface <= 0) return false;
    s.line = s.vertex = DNone;
    return Step(s.line, DGet(s.surface).child, out);
}

bool NextDesXSLine(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.surface <= 0) return false;
    const std::int32_t keep = s.line;
    const bool ok = Step(s.line, DGet(s.surface).child, out);
    if (s.line != keep) s.vertex = DNone;
    return ok;
}

bool FirstDesXSVertex(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.line <= 0) return false;
    s.vertex = DNone;
    return Step(s.vertex, DGet(s.line).child, out);
}

bool NextDesXSVertex(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.line <= 0) return false;
    return Step(s.vertex, DGet(s.line).child, out);
}

// Needs a current vertex. At the first one it answers false and the cursor stays where it is.
bool PrevDesXSVertex(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.vertex <= 0) return false;
    const std::int32_t prev = DGet(s.vertex).prev;
    if (prev <= 0) return false;
    s.vertex = prev;
    return DCopy(prev, out);
}

bool FirstDesXSText(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.section <= 0) return false;
    s.text = DNone;
    return Step(s.text, DGet(s.section).firstText, out);
}

bool NextDesXSText(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    return DLoaded() && s.section > 0 && Step(s.text, DGet(s.section).firstText, out);
}

bool FirstDesXSPoint(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.section <= 0) return false;
    s.point = DNone;
    return Step(s.point, DGet(s.section).firstPoint, out);
}

bool NextDesXSPoint(TDesXSElement& out)
{
    TDesXSStore& s = DStore();
    return DLoaded() && s.section > 0 && Step(s.point, DGet(s.section).firstPoint, out);
}

// Looks in the current section for a vertex with the given id on a line of the given name,
// ignoring case. A current vertex with that id is answered at once, without comparing the name.
// The surface, line and vertex cursors move only on a hit.
bool FindDesXSLineByName(const std::string& name, std::int32_t id, TDesXSElement& vertex)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || s.section <= 0) return false;
    if (s.vertex > 0 && DGet(s.vertex).Int32At(17) == id) {
        vertex = DGet(s.vertex);
        return true;
    }
    const std::string key = UpperCase(name);
    long budget = s.nextUnused;
    for (std::int32_t f = DGet(s.section).child; f > 0 && --budget > 0; f = DGet(f).next)
        for (std::int32_t l = DGet(f).child; l > 0 && --budget > 0; l = DGet(l).next) {
            // Several lines may bear the same name on one or more surfaces, so a line of that name
            // without the id doesn't end the search.
            if (UpperCase(DGet(l).ShortStringAt(1, 20)) != key) continue;
            for (std::int32_t v = DGet(l).child; v > 0 && --budget > 0; v = DGet(v).next)
                if (DGet(v).Int32At(17) == id) {
                    s.surface = f;
                    s.line = l;
                    s.vertex = v;
                    vertex = DGet(v);
                    return true;
                }
        }
    return false;
}

// Line searches ---------------------------------------------------------------------------------

namespace {

constexpr double DTol = 0.001;
// Stands for the grade of a vertical segment, so that comparing grades ranks a drop below any
// ordinary grade and a rise above it.
constexpr double VerticalGrade = 99999999.999;

TSectionPoint VertexPoint(const TDesXSElement& e) { return {e.DoubleAt(1), e.DoubleAt(9)}; }
bool SamePoint(const TSectionPoint& a, const TSectionPoint& b)
{
    return std::fabs(a.offset - b.offset) <= DTol && std::fabs(a.level - b.level) <= DTol;
}

// The line chosen so far by a low or high search: the vertex it starts from, its start level,
// the vertex its segment reaches and the grade of that segment.
struct TLineChoice {
    std::int32_t start = DNone;
    double level = 0;
    std::int32_t reached = DNone;
    double grade = 0;
};

// Offers the segment leaving the vertex start (whose point is the search's start A) to a choice.
void OfferLine(TLineChoice& choice, const TSectionPoint& a, std::int32_t start, bool low)
{
    std::int32_t v = start;
    double grade;
    if (!SegmentGradeFrom(a, v, grade)) return;
    const double level = DGet(start).DoubleAt(9);
    // The first segment offered is taken as it is; start, not level, tells whether there is a
    // choice yet. For a low search, starts at 10.000 and 10.0005 count as equal, so a grade of
    // -0.03 then replaces 0.02.
    bool take = choice.start == DNone;
    if (!take) {
        const bool notWorse = low ? level <= choice.level + DTol : level >= choice.level - DTol;
        if (notWorse) {
            if (std::fabs(level - choice.level) > DTol)
                take = true;  // a lower (higher) start: the grades are compared afresh
            else
                take = low ? grade < choice.grade : grade > choice.grade;
        }
    }
    if (take) choice = {start, level, v, grade};
}

// Considers the lines whose first vertex has the same offset as the surface's start point. The
// marked vertex becomes the chosen line's start, not the vertex its segment reaches, so
// NextLineVertex delivers that one next.
bool FirstLineVertex(TDesXSElement& out, bool low)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || !DValid(s.surface)) return false;
    const TDesXSElement surface = DGet(s.surface);
    const TSectionPoint a{surface.DoubleAt(1), surface.DoubleAt(9)};
    TLineChoice choice;
    long budget = s.nextUnused;
    for (std::int32_t l = surface.child; DValid(l) && --budget > 0; l = DGet(l).next) {
        const std::int32_t first = DGet(l).child;
        if (!DValid(first) || std::fabs(DGet(first).DoubleAt(1) - a.offset) > DTol) continue;
        OfferLine(choice, a, first, low);
    }
    if (choice.start == DNone) return false;
    s.marked = choice.start;
    out = DGet(choice.start);
    return true;
}

// Follows the marked line to its next vertex. At its end it looks for other lines of the surface
// that pass through or start at the same point and goes on along the lowest or highest of them. It
// needs a marked vertex from FirstLineVertex.
bool NextLineVertex(TDesXSElement& out, bool low)
{
    TDesXSStore& s = DStore();
    if (!DLoaded() || !DValid(s.surface) || !DValid(s.marked)) return false;
    const int side = DGet(s.surface).Int16At(38) < 0 ? LeftSide : RightSide;
    const TDesXSElement m = DGet(s.marked);
    const TSectionPoint mp = VertexPoint(m);
    std::int32_t chosen;
    if (DValid(m.next)) {
        chosen = m.next;
    } else {
        // The end of its line: the segments of every line leaving a vertex at the same point.
        TLineChoice choice;
        long budget = s.nextUnused;
        for (std::int32_t l = DGet(s.surface).child; DValid(l) && --budget > 0; l = DGet(l).next)
            for (std::int32_t v = DGet(l).child; DValid(v) && --budget > 0; v = DGet(v).next)
                if (v != s.marked && DValid(DGet(v).next) && SamePoint(VertexPoint(DGet(v)), mp))
                    OfferLine(choice, mp, v, low);
        if (choice.start == DNone) return false;
        chosen = choice.reached;
    }
    // The mark moves before the direction is tested, so it stands on the new vertex even when the
    // answer is false and out isn't set.
    s.marked = chosen;
    const TDesXSElement n = DGet(chosen);
    if (side * n.DoubleAt(1) < side * mp.offset) return false;  // back towards the origin
    out = n;
    return true;
}

} // namespace

// Gives the grade from a to the first vertex, from the given one on, that doesn't coincide with a,
// and sets vertex to it. The distance is unsigned, so a rise away from a is positive on both
// sides: from offset 0, level 100 to offset -4, level 99.9 it is -0.025. On false, vertex and
// grade are unchanged.
bool SegmentGradeFrom(const TSectionPoint& a, std::int32_t& vertex, double& grade)
{
    if (!DLoaded()) return false;
    long budget = DStore().nextUnused;
    std::int32_t v = vertex;
    while (DValid(v) && SamePoint(VertexPoint(DGet(v)), a) && --budget > 0) v = DGet(v).next;
    if (!DValid(v) || budget <= 0) return false;
    const TSectionPoint p = VertexPoint(DGet(v));
    if (std::fabs(a.offset - p.offset) > DTol)
        grade = (p.level - a.level) / std::fabs(a.offset - p.offset);
    else
        grade = p.level <= a.level + DTol ? -VerticalGrade : VerticalGrade;
    vertex = v;
    return true;
}

bool FirstLowLineVertex(TDesXSElement& out) { return FirstLineVertex(out, true); }
bool NextLowLineVertex(TDesXSElement& out) { return NextLineVertex(out, true); }
bool FirstHighLineVertex(TDesXSElement& out) { return FirstLineVertex(out, false); }
bool NextHighLineVertex(TDesXSElement& out) { return NextLineVertex(out, false); }

// Section display list --------------------------------------------------------------------------

namespace {

// Three doubles, a length byte with 20 characters, and a flag byte: 24 + 21 + 1 = 46.
constexpr int DisplayEntrySize = 46;
constexpr int DisplayHighest = 999;

struct TSectionDisplayList {
    TPagedArrayHandle handle = 0;
    // The highest entry in use. Entries count from 1, so -1 means an empty list.
    int last = -1;
    int cursor = -1;
    double station = RoadNull;
};

TSectionDisplayList& DisplayList()
{
    static TSectionDisplayList list;
    return list;
}

void DisplayPut(int n, const TSectionDisplayEntry& e)
{
    std::uint8_t raw[DisplayEntrySize] = {};
    std::memcpy(raw, &e.point.offset, 8);
    std::memcpy(raw + 8, &e.point.level, 8);
    std::memcpy(raw + 16, &e.grade, 8);
    // The name is cut after the conversion, because the 20 places are bytes of the ANSI text and
    // not of the UTF-8 one.
    const std::string name = win::Utf8ToAnsiFile(e.name).substr(0, 20);
    raw[24] = static_cast<std::uint8_t>(name.size());
    std::memcpy(raw + 25, name.data(), name.size());
    raw[45] = e.lineRun ? 1 : 0;
    PagedArrayPut(DisplayList().handle, n, raw);
}

TSectionDisplayEntry DisplayGet(int n)
{
    std::uint8_t raw[DisplayEntrySize];
    PagedArrayGet(DisplayList().handle, n, raw);
    TSectionDisplayEntry e;
    std::memcpy(&e.point.offset, raw, 8);
    std::memcpy(&e.point.level, raw + 8, 8);
    std::memcpy(&e.grade, raw + 16, 8);
    const int len = raw[24] < 20 ? raw[24] : 20;
    e.name = win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(raw + 25), static_cast<size_t>(len)));
    e.lineRun = raw[45] != 0;
    return e;
}

bool DisplayValid(int n) { return DisplayList().handle != 0 && n >= 1 && n <= DisplayList().last; }

} // namespace

// Creates the list or, when there is one already, empties it and keeps its array. Either way the
// station is RoadNull again until the caller sets it.
bool CreateSectionDisplayList()
{
    TSectionDisplayList& l = DisplayList();
    if (l.handle != 0) {
        ClearSectionDisplayList();
        return true;
    }
    if (!PagedArrayCreate(l.handle, DisplayHighest, DisplayEntrySize, "RDDEXSBA:2")) {
        l.handle = 0;
        DError(2);
        return false;
    }
    ClearSectionDisplayList();
    return true;
}

bool SectionDisplayListExists() { return DisplayList().handle != 0; }

void FreeSectionDisplayList()
{
    TSectionDisplayList& l = DisplayList();
    if (l.handle != 0) PagedArrayFree(l.handle);
    l = TSectionDisplayList{};
}

void ClearSectionDisplayList()
{
    TSectionDisplayList& l = DisplayList();
    l.last = -1;
    l.cursor = -1;
    l.station = RoadNull;
}

double SectionDisplayStation() { return DisplayList().station; }
void SetSectionDisplayStation(double station) { DisplayList().station = station; }
int SectionDisplayCount() { return DisplayList().last < 0 ? 0 : DisplayList().last; }
int SectionDisplayCursor() { return DisplayList().cursor; }

bool GetSectionDisplayEntry(int n, TSectionDisplayEntry& out)
{
    if (!DisplayValid(n)) return false;
    out = DisplayGet(n);
    return true;
}

bool PutSectionDisplayEntry(int n, const TSectionDisplayEntry& entry)
{
    if (!DisplayValid(n)) return false;
    DisplayPut(n, entry);
    return true;
}

// Appends an entry without a name; SetLastSectionDisplayName fills that in for the latest one.
// False means that there is no list or that 999 entries are in use.
bool AddSectionDisplayEntry(const TSectionPoint& point, bool lineRun, double grade)
{
    TSectionDisplayList& l = DisplayList();
    if (l.handle == 0) return false;
    const int n = l.last < 1 ? 1 : l.last + 1;
    if (n > DisplayHighest) return false;
    DisplayPut(n, TSectionDisplayEntry{point, grade, std::string(), lineRun});
    l.last = n;
    return true;
}

bool SetLastSectionDisplayName(const std::string& name)
{
    TSectionDisplayList& l = DisplayList();
    if (!DisplayValid(l.last)) return false;
    TSectionDisplayEntry e = DisplayGet(l.last);
    e.name = name;
    DisplayPut(l.last, e);
    return true;
}

// Places the cursor on the first entry, from the second on, that has an offset of 0 or more after
// a negative one. Offsets 0, -3, -6, 0, 4, 8 give 4. If there is no such change of side it stays
// 0, in front of entry 1.
bool StartSectionDisplayWalk()
{
    TSectionDisplayList& l = DisplayList();
    if (l.handle == 0 || l.last < 1) return false;
    bool negative = false;
    l.cursor = 0;
    for (int n = 2; n <= l.last; ++n) {
        const double offset = DisplayGet(n).point.offset;
        if (offset < 0) {
            negative = true;
        } else if (negative) {
            l.cursor = n;
            break;
        }
    }
    return true;
}

bool PrevSectionDisplayEntry(TSectionDisplayEntry& out)
{
    TSectionDisplayList& l = DisplayList();
    if (l.handle == 0) return false;
    // The cursor moves even when no entry is there, so it can end outside the list. The range test
    // in GetSectionDisplayEntry makes that a false answer.
    --l.cursor;
    return GetSectionDisplayEntry(l.cursor, out);
}

bool NextSectionDisplayEntry(TSectionDisplayEntry& out)
{
    TSectionDisplayList& l = DisplayList();
    if (l.handle == 0) return false;
    ++l.cursor;
    return GetSectionDisplayEntry(l.cursor, out);
}

// Interpolates the level at offset x between the two entries around it. Outside the entries, on a
// segment marked lineRun, or with an empty list it answers RoadNull. Between level 100.0 at offset
// 0 and 100.4 at offset 4, x = 2 gives 100.2.
double SectionDisplayLevelAt(double x)
{
    constexpr double Tol = 0.0001;
    TSectionDisplayList& l = DisplayList();
    if (!StartSectionDisplayWalk()) return RoadNull;
    // Walk order: back from the start position to the first entry, then once from the start
    // position to the last (the start entry itself included).
    const int start = l.cursor;
    std::vector<TSectionDisplayEntry> order;
    TSectionDisplayEntry e;
    while (PrevSectionDisplayEntry(e)) order.push_back(e);
    // One below the start, because NextSectionDisplayEntry steps before it reads. For offsets 0,
    // -3, -6, 0, 4, 8 the backward part gives -6, -3, 0 and this one 0, 4, 8, which together
    // ascend.
    l.cursor = start < 1 ? 0 : start - 1;
    while (NextSectionDisplayEntry(e)) order.push_back(e);
    // Both walks have run the cursor off the ends of the list, so it is put back on the start
    // position.
    l.cursor = start;
    if (order.empty()) return RoadNull;
    TSectionDisplayEntry p = order[0];
    TSectionDisplayEntry q = p;
    bool haveQ = false;
    for (size_t i = 1; i < order.size(); ++i) {
        q = order[i];
        if (q.point.offset >= x) {
            haveQ = true;
            break;
        }
        p = q;
    }
    // No entry reaches x, so p is the last one. With q equal to it, the range test below lets
    // through only an x within the tolerance of that entry.
    if (!haveQ) q = p;
    const bool nearP = std::fabs(x - p.point.offset) <= Tol, nearQ = std::fabs(x - q.point.offset) <= Tol;
    // The flag of a segment is read from its outer end, which is p on the left of the centre and q
    // on the right. At an entry itself the flag doesn't count and the level is given.
    const TSectionDisplayEntry& onSide = x < 0 ? p : q;
    if (onSide.lineRun && !nearP && !nearQ) return RoadNull;
    if ((x < p.point.offset && !nearP) || (x > q.point.offset && !nearQ)) return RoadNull;
    // Two entries at the same offset form a vertical step. This gives the level of the first and
    // avoids a division by nearly zero.
    if (std::fabs(p.point.offset - q.point.offset) < Tol) return p.point.level;
    return p.point.level + (q.point.level - p.point.level) * (x - p.point.offset) / (q.point.offset - p.point.offset);
}

// Building design cross-sections --------------------------------------------------------------------


namespace {

// The elements that the next Add calls attach to. They are numbers in the store and lose their
// meaning when it is released, which is why ReleaseDesXS resets them.
struct TDesignBuilder {
    std::int32_t section = DNone, surface = DNone, text = DNone, point = DNone, line = DNone, lastVertex = DNone;
    // Set when a section is begun. The header's extents can then no longer be relied on and are
    // rebuilt from the sections by RecomputeTableExtents.
    bool recompute = false;
    // Makes AddDesignLinePoint look up the previous vertex before it appends. It is a setting and
    // not a position, so a reset keeps it.
    bool checking = true;
};

TDesignBuilder& DBuild()
{
    static TDesignBuilder b;
    return b;
}

bool DAlloc(std::int32_t& n)
{
    if (AllocDesXSElement(n)) return true;
    RoadError(32, std::string());
    return false;
}

// The last of a chain along its next links (bounded by the table).
std::int32_t DLastOf(std::int32_t first)
{
    std::int32_t n = first;
    for (std::int32_t budget = DStore().nextUnused; DValid(n) && DGet(n).next > 0 && --budget > 0;) n = DGet(n).next;
    return n;
}

// Stretches the extents at the four given offsets to include p, taking RoadNull as not yet set.
// Sections and header keep theirs at different offsets, hence the parameters. changed is only ever
// set, so one flag can gather several calls.
void DWiden(TDesXSElement& e, int minX, int maxX, int minY, int maxY, const TSectionPoint& p, bool& changed)
{
    const auto lower = [&](int at, double v) {
        const double m = e.DoubleAt(at);
        if (m == RoadNull || m > v) {
            e.SetDoubleAt(at, v);
            changed = true;
        }
    };
    const auto higher = [&](int at, double v) {
        const double m = e.DoubleAt(at);
        if (m == RoadNull || m <= v) {
            if (m != v) changed = true;
            e.SetDoubleAt(at, v);
        }
    };
    lower(minX, p.offset);
    higher(maxX, p.offset);
    lower(minY, p.level);
    higher(maxY, p.level);
}

} // namespace

void ResetDesignSectionBuilder()
{
    const bool checking = DBuild().checking;
    DBuild() = TDesignBuilder{};
    DBuild().checking = checking;
}

// Inserts a new section by station, keeping the ascending order that FindDesXS needs. If the file
// can't be loaded it starts a new store. The caller's links and extents are dropped; surfaces,
// texts and points are added by the calls that follow.
bool BeginDesignSection(const TDesXSElement& section)
{
    if (!DLoaded() && !EnsureDesXSLoaded() && !InitDesXSStore()) return false;
    std::int32_t n;
    if (!DAlloc(n)) return false;
    TDesXSStore& s = DStore();
    TDesignBuilder& b = DBuild();
    TDesXSElement e = section;
    e.content[0] = 1;
    for (const int at : {9, 17, 25, 33}) e.SetDoubleAt(at, RoadNull);
    e.next = e.prev = e.child = e.firstPoint = e.firstText = 0;
    const double x = e.DoubleAt(1);
    const auto st = [](std::int32_t m) { return DGet(m).DoubleAt(1); };
    if (!DValid(s.firstSection)) {
        s.firstSection = s.lastSection = n;
    } else {
        // Starts at the section built last when it isn't beyond x, which saves a scan from the
        // first one when sections are built in ascending order.
        std::int32_t p = DValid(b.section) && st(b.section) <= x ? b.section : s.firstSection;
        if (p == s.firstSection && st(p) > x + 0.001) {
            // Below every section: the new first.
            e.next = p;
            TDesXSElement f = DGet(p);
            f.prev = n;
            DPut(p, f);
            s.firstSection = n;
        } else {
            // Stops at the last section before x: with sections at 10, 20 and 30, x = 25 moves p
            // from 10 to 20, and the new section goes between 20 and 30.
            for (std::int32_t budget = s.nextUnused; DGet(p).next > 0 && st(DGet(p).next) < x - 0.001 && --budget > 0;)
                p = DGet(p).next;
            TDesXSElement before = DGet(p);
            e.prev = p;
            e.next = before.next;
            if (before.next > 0) {
                TDesXSElement after = DGet(before.next);
                after.prev = n;
                DPut(before.next, after);
            } else {
                s.lastSection = n;
            }
            before.next = n;
            DPut(p, before);
        }
    }
    PutDesXSElement(n, e);
    TDesXSElement header = DGet(0);
    std::int16_t count;
    // The header's 16-bit count of sections, at byte 3. It isn't aligned there, so it is copied
    // out and back.
    std::memcpy(&count, header.content + 3, 2);
    ++count;
    std::memcpy(header.content + 3, &count, 2);
    PutDesXSElement(0, header);
    b.section = n;
    // The surface, line and vertex of the previous section must not receive the new section's
    // elements. AddDesignLinePoint fails until a surface has been added.
    b.surface = b.text = b.point = b.line = b.lastVertex = DNone;
    b.recompute = true;
    // The store's cursor on the new section, for the searches of its lines.
    s.section = n;
    s.surface = s.line = s.vertex = s.text = s.point = s.marked = DNone;
    return true;
}

// Appends a surface to the section begun last and makes it the one that new lines go to. The
// caller's links are cleared, so a surface copied from another section can be passed without
// bringing its lines along.
bool AddDesignSurface(const TDesXSElement& surface)
{
    TDesignBuilder& b = DBuild();
    if (!DValid(b.section)) return false;
    std::int32_t n;
    if (!DAlloc(n)) return false;
    TDesXSElement e = surface;
    e.content[0] = 2;
    e.next = e.prev = e.child = e.firstPoint = e.firstText = 0;
    PutDesXSElement(n, e);
    TDesXSElement sec = DGet(b.section);
    if (sec.child <= 0) {
        sec.child = n;
        PutDesXSElement(b.section, sec);
    } else {
        const std::int32_t last = DLastOf(sec.child);
        TDesXSElement l = DGet(last);
        l.next = n;
        PutDesXSElement(last, l);
    }
    b.surface = n;
    b.line = DNone;
    return true;
}

bool AddDesignText(const TDesXSElement& text)
{
    TDesignBuilder& b = DBuild();
    if (!DValid(b.section)) return false;
    std::int32_t n;
    if (!DAlloc(n)) return false;
    TDesXSElement e = text;
    e.content[0] = 6;
    e.next = e.prev = e.child = e.firstPoint = e.firstText = 0;
    PutDesXSElement(n, e);
    TDesXSElement sec = DGet(b.section);
    if (sec.firstText <= 0) {
        sec.firstText = n;
        PutDesXSElement(b.section, sec);
    } else {
        const std::int32_t last = DLastOf(sec.firstText);
        TDesXSElement l = DGet(last);
        l.next = n;
        PutDesXSElement(last, l);
    }
    b.text = n;
    return true;
}

// Inserts a point into the section's list by offset and gives it a new temporary id; the caller's
// own element isn't changed.
bool AddDesignPoint(const TDesXSElement& point)
{
    TDesignBuilder& b = DBuild();
    if (!DValid(b.section)) return false;
    std::int32_t n;
    if (!DAlloc(n)) return false;
    TDesXSElement e = point;
    e.content[0] = 5;
    e.SetInt32At(17, NextTemporaryPointId());
    e.next = e.prev = e.child = e.firstPoint = e.firstText = 0;
    const double x = e.DoubleAt(1);
    TDesXSElement sec = DGet(b.section);
    // Offset order: a point left of the centre passes points further right than itself, one at
    // or right of it points further left.
    std::int32_t before = 0, at = sec.firstPoint;
    for (std::int32_t budget = DStore().nextUnused; DValid(at) && --budget > 0; at = DGet(at).next) {
        const double o = DGet(at).DoubleAt(1);
        // Strict comparisons: with points at 2 and 5 a new one at 3 passes 2 and lands before 5,
        // and one at 5 lands before the existing 5.
        const bool passes = x < 0 ? o > x : o < x;
        if (!passes) break;
        before = at;
    }
    const std::int32_t after = before > 0 ? DGet(before).next : sec.firstPoint;
    e.prev = before;
    e.next = after > 0 ? after : 0;
    PutDesXSElement(n, e);
    if (before > 0) {
        TDesXSElement p = DGet(before);
        p.next = n;
        PutDesXSElement(before, p);
    } else {
        sec.firstPoint = n;
        PutDesXSElement(b.section, sec);
    }
    if (after > 0) {
        TDesXSElement q = DGet(after);
        q.prev = n;
        PutDesXSElement(after, q);
    }
    b.point = n;
    return true;
}

// Replaces the content of the point added last but keeps its links, so its place in the list stays
// the same even if the offset differs.
bool UpdateCurrentPoint(const TDesXSElement& point)
{
    TDesignBuilder& b = DBuild();
    if (!DValid(b.point)) return false;
    TDesXSElement e = DGet(b.point);
    std::memcpy(e.content, point.content, sizeof e.content);
    e.content[0] = 5;
    return PutDesXSElement(b.point, e);
}

// With previous 0 it starts a new line on the current surface, with point as its first vertex;
// otherwise it adds point after the vertex added last. The new id is written into point, so the
// caller can pass it as previous next time.
bool AddDesignLinePoint(const std::string& surfaceName, TDesXSElement& point, std::int32_t previous)
{
    TDesignBuilder& b = DBuild();
    if (!DValid(b.section)) return false;
    if (previous != 0) {
        TDesXSElement found;
        // A check that the line has a vertex with the id previous. It searches the section under
        // the store's cursor, which BeginDesignSection placed on the new one, and moves the
        // cursors to the vertex found.
        if (b.checking && !FindDesXSLineByName(surfaceName, previous, found)) {
            RoadError(20, (previous < 0 ? LoadLangString(3784) : std::to_string(previous)) + "|" + surfaceName);
            return false;
        }
        if (!DValid(b.lastVertex)) return false;
        std::int32_t n;
        if (!DAlloc(n)) return false;
        TDesXSElement last = DGet(b.lastVertex);
        point.content[0] = 4;
        point.SetInt32At(17, NextTemporaryPointId());
        point.prev = b.lastVertex;
        point.next = last.next;
        point.child = point.firstPoint = point.firstText = 0;
        PutDesXSElement(n, point);
        if (last.next > 0) {
            TDesXSElement after = DGet(last.next);
            after.prev = n;
            PutDesXSElement(last.next, after);
        }
        last.next = n;
        PutDesXSElement(b.lastVertex, last);
        b.lastVertex = n;
    } else {
        if (!DValid(b.surface)) return false;
        std::int32_t line, n;
        if (!DAlloc(line)) return false;
        if (!DAlloc(n)) {
            // The line element isn't linked yet, so it can go straight back to the free list and
            // isn't lost when there is no room for its first vertex.
            FreeDesXSElement(line);
            return false;
        }
        TDesXSElement l;
        l.content[0] = 3;
        const std::string bytes = win::Utf8ToAnsiFile(surfaceName).substr(0, 20);
        l.content[1] = static_cast<std::uint8_t>(bytes.size());
        std::memcpy(l.content + 2, bytes.data(), bytes.size());
        l.child = n;
        PutDesXSElement(line, l);
        point.content[0] = 4;
        point.SetInt32At(17, NextTemporaryPointId());
        point.next = point.prev = point.child = point.firstPoint = point.firstText = 0;
        PutDesXSElement(n, point);
        TDesXSElement f = DGet(b.surface);
        if (f.child <= 0) {
            f.child = line;
            PutDesXSElement(b.surface, f);
        } else {
            const std::int32_t lastLine = DLastOf(f.child);
            TDesXSElement ll = DGet(lastLine);
            ll.next = line;
            PutDesXSElement(lastLine, ll);
        }
        b.line = line;
        b.lastVertex = n;
    }
    UpdateExtents({point.DoubleAt(1), point.DoubleAt(9)});
    return true;
}

void UpdateExtents(const TSectionPoint& p)
{
    TDesignBuilder& b = DBuild();
    if (!DValid(b.section)) return;
    TDesXSElement sec = DGet(b.section);
    bool changed = false;
    DWiden(sec, 9, 17, 25, 33, p, changed);
    // The header already covers the section's extents, so a point inside the section can't widen
    // the header either.
    if (!changed) return;
    PutDesXSElement(b.section, sec);
    TDesXSElement header = DGet(0);
    bool headerChanged = false;
    DWiden(header, 5, 13, 21, 29, p, headerChanged);
    if (headerChanged) PutDesXSElement(0, header);
}

// Rebuilds the header's extents when sections were begun since the last time, then saves in either
// case. It is the closing step after building, and its answer is that of SaveDesXS.
bool RecomputeTableExtents()
{
    if (!DLoaded()) return false;
    TDesignBuilder& b = DBuild();
    if (b.recompute) {
        TDesXSElement header = DGet(0);
        for (const int at : {5, 13, 21, 29}) header.SetDoubleAt(at, RoadNull);
        bool changed = false;
        for (std::int32_t n = DStore().firstSection, budget = DStore().nextUnused; DValid(n) && --budget > 0;
             n = DGet(n).next) {
            const TDesXSElement sec = DGet(n);
            // A section without line points still has RoadNull as its extents, and DWiden would
            // take that as a measured value.
            if (sec.DoubleAt(9) == RoadNull) continue;
            // Two opposite corners cover a section: offsets -12 to 9 and levels 98 to 103 are
            // passed as (-12, 98) and (9, 103).
            DWiden(header, 5, 13, 21, 29, {sec.DoubleAt(9), sec.DoubleAt(25)}, changed);
            DWiden(header, 5, 13, 21, 29, {sec.DoubleAt(17), sec.DoubleAt(33)}, changed);
        }
        PutDesXSElement(0, header);
        b.recompute = false;
    }
    return SaveDesXS();
}
