/*
 * Keeps one road's natural cross-sections in a paged array of 96-byte elements, linked by element
 * number, and moves four cursors through them. Element 0 holds the file header; sections, their
 * surface lines, their points and the separate profile points take elements from a free list. A
 * first read through the section or profile functions loads the file, while the surface and point
 * functions work on what is already loaded, below the current section or line. Moving the section
 * cursor clears the surface and point cursors, and moving the surface cursor clears the point
 * cursor. Edits go through the element and list functions, which set the flag that saving checks.
 */
#include "road/roaddata/NatXS.h"

#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// These two share the field that otherwise holds the free-list head, so a head of 0 or more also
// means that the store is loaded.
constexpr std::int32_t NotLoaded = -1;
constexpr std::int32_t LoadFailed = -2;
// Marks an unset cursor or an empty list, whereas links inside elements use 0 for none. Tests are
// therefore written as n <= 0 or n > 0, which covers both.
constexpr std::int32_t None = -1;
constexpr int FreeBlock = 100;
// The highest element a paged array of 96-byte elements can address.
constexpr std::int32_t HighestElement = 22000000;

struct TNatXSStore {
    TPagedArrayHandle handle = 0;
    // 0 means loaded with an empty free list; the next allocation then links another block.
    std::int32_t freeHead = NotLoaded;
    // Elements from this number on have never been linked into the free list; it is the upper
    // bound for element number checks.
    std::int32_t nextUnused = 0;
    std::int32_t firstSection = None, lastSection = None, firstProfile = None, lastProfile = None;
    std::int32_t section = None, surface = None, point = None, profile = None;
    bool changed = false;
};

TNatXSStore& Store()
{
    static TNatXSStore store;
    return store;
}

bool Loaded() { return Store().freeHead >= 0; }

TNatXSElement Get(std::int32_t n)
{
    TNatXSElement e;
    PagedArrayGet(Store().handle, n, &e);
    return e;
}

void Put(std::int32_t n, const TNatXSElement& e) { PagedArrayPut(Store().handle, n, &e); }

// Copies bytes instead of casting, because the record is a plain byte array and the packed types
// put their doubles at odd offsets.
template <class T> T RecordOf(const TNatXSElement& e)
{
    T r;
    std::memcpy(&r, e.record, sizeof r);
    return r;
}

// Leaves out untouched when n is unset (-1) or an end-of-list link (0), so cursors and links can
// be passed in unchecked.
template <class T> bool CopyOut(std::int32_t n, T& out)
{
    if (n <= 0) return false;
    out = RecordOf<T>(Get(n));
    return true;
}

void ErrorWithText(int kind) { RoadError(kind, LoadLangString(NatXSFileText)); }

// Links the next block of never-used elements into the free list; false when the array can grow
// no more.
bool LinkFreeBlock()
{
    // Call this when the free list is empty, since the head is overwritten. With nextUnused at 1,
    // elements 1 to 100 are chained, element 100 ends the chain with 0, the head becomes 1 and
    // nextUnused 101.
    TNatXSStore& s = Store();
    if (s.nextUnused > HighestElement - FreeBlock) return false;
    TNatXSElement e{};
    for (int i = 0; i < FreeBlock; ++i) {
        const std::int32_t n = s.nextUnused + i;
        e.next = i + 1 < FreeBlock ? n + 1 : 0;
        Put(n, e);
    }
    s.freeHead = s.nextUnused;
    s.nextUnused += FreeBlock;
    return true;
}

// Element 0 is excluded because it holds the header and must never be linked or freed.
bool ValidElement(std::int32_t n) { return Loaded() && n > 0 && n < Store().nextUnused; }

// The natural surface order.
int SurfaceRank(int surface)
{
    // A hook, if installed, decides the rank. Otherwise it is the place in the display order when
    // the surface table is already loaded, or else the surface number itself; the table is not
    // loaded for this.
    if (RoadDataSeams().NatSurfaceRank) return RoadDataSeams().NatSurfaceRank(surface);
    return NatSurfacesLoaded() ? NatSurfacePlace(surface) : surface;
}

bool OpenForReading(TRecordFile& file, const std::string& path)
{
    std::string found = FoundRoadFile(path);
    if (!file.Reset(found)) {
        // A missing file is not an error: an empty one is created and opened. Any other failure to
        // open is reported with the path.
        if (file.IoResult() != IoFileNotFound || !CreateEmptyNatXSFile(path.c_str()) || !file.Reset(path)) {
            RoadError(1, path);
            return false;
        }
    }
    TNatXSHeader header;
    if (!file.Read(&header)) {
        ErrorWithText(1);
        return false;
    }
    if (header.kind != 0 || header.version != NatXSVersion) {
        // A file of another version is refused; the program goes on without it.
        ErrorWithText(3);
        return false;
    }
    // Goes back to the start because the caller reads the header record again to store it in
    // element 0.
    return file.SeekRecord(0);
}

bool LoadFromFile()
{
    TNatXSStore& s = Store();
    TRecordFile file(NatXSRecordSize);
    if (!OpenForReading(file, RoadDataFileName(GetCurrentRoadIndex(), "NATXS"))) return false;
    // Must come before any element is stored, as it creates the array and resets the list heads
    // that the loop below extends.
    if (!InitNatXSStore()) return false;
    TNatXSElement header{};
    if (!file.Read(header.record)) {
        ErrorWithText(1);
        return false;
    }
    Put(0, header);
    std::int32_t lastLine = None;   // of the current section
    std::int32_t lastPoint = None;  // of the current line
    while (!file.AtEnd()) {
        TNatXSElement e{};
        if (!file.Read(e.record)) {
            ErrorWithText(1);
            return false;
        }
        std::int32_t n;
        if (!AllocNatXSElement(n)) {
            ErrorWithText(2);
            return false;
        }
        const int kind = e.record[0];
        // Checked before linking, because the cases below use these numbers as elements to update.
        if ((kind == 2 && s.lastSection == None) || (kind == 3 && lastLine == None)) {
            // A surface line before any section, or a point before any line of its section.
            ErrorWithText(3);
            return false;
        }
        if (kind == 3 || kind == 4) {
            const std::size_t at = kind == 3 ? offsetof(TNatXSPoint, pointId) : offsetof(TNatXSProfilePoint, pointId);
            std::int32_t id;
            std::memcpy(&id, e.record + at, 4);
            // A point without an id, or with the id of an entity that no longer exists, gets a
            // fresh temporary id. Negative ids are left as they are.
            if (id == 0 || (id > 0 && !RoadEntityExists(id))) {
                id = NextTemporaryPointId();
                std::memcpy(e.record + at, &id, 4);
            }
        }
        switch (kind) {
        case 1:
            e.prev = s.lastSection > 0 ? s.lastSection : 0;
            if (s.lastSection > 0) {
                TNatXSElement p = Get(s.lastSection);
                p.next = n;
                Put(s.lastSection, p);
            } else {
                s.firstSection = n;
            }
            s.lastSection = n;
            // Without this reset, the first line of the new section would be chained to the last
            // line of the previous one.
            lastLine = None;
            lastPoint = None;
            break;
        case 2:
            // The first line hangs on its section as child and keeps prev 0; later lines are
            // chained to the line before. Points below follow the same pattern under their line.
            if (lastLine == None) {
                TNatXSElement p = Get(s.lastSection);
                p.child = n;
                Put(s.lastSection, p);
            } else {
                TNatXSElement p = Get(lastLine);
                p.next = n;
                Put(lastLine, p);
                e.prev = lastLine;
            }
            lastLine = n;
            lastPoint = None;
            break;
        case 3:
            if (lastPoint == None) {
                TNatXSElement p = Get(lastLine);
                p.child = n;
                Put(lastLine, p);
            } else {
                TNatXSElement p = Get(lastPoint);
                p.next = n;
                Put(lastPoint, p);
                e.prev = lastPoint;
            }
            lastPoint = n;
            break;
        case 4:
            e.prev = s.lastProfile > 0 ? s.lastProfile : 0;
            if (s.lastProfile > 0) {
                TNatXSElement p = Get(s.lastProfile);
                p.next = n;
                Put(s.lastProfile, p);
            } else {
                s.firstProfile = n;
            }
            s.lastProfile = n;
            break;
        default:
            break;  // takes an element and joins no list
        }
        // Stored after the neighbours have been linked to n; its own next and child stay 0 until a
        // later record fills them in.
        Put(n, e);
    }
    s.section = s.surface = s.point = s.profile = None;
    // Ids replaced while loading do not count as a change, so loading alone does not cause the
    // file to be rewritten.
    s.changed = false;
    return true;
}

// Writes a sibling list from first and, for each, its children to the given depth; false on a
// write error or a list that runs longer than the elements handed out (a loop).
bool WriteList(TRecordFile& file, std::int32_t first, std::uint8_t kind, int depth, long& budget)
{
    for (std::int32_t n = first; n > 0;) {
        // The budget is shared by the whole recursion, so a loop at any level uses it up and ends
        // the walk.
        if (!ValidElement(n) || --budget < 0) return false;
        TNatXSElement e = Get(n);
        // The kind is set from the level in the tree, not from what the element holds: sections
        // start at 1, and each step down adds 1, giving 2 for lines and 3 for points.
        e.record[0] = kind;
        if (kind == 3 || kind == 4) {
            const std::size_t at = kind == 3 ? offsetof(TNatXSPoint, pointId) : offsetof(TNatXSProfilePoint, pointId);
            std::int32_t id;
            std::memcpy(&id, e.record + at, 4);
            // This changes the local copy; the element in the store keeps its temporary id.
            // Loading gives such a point a new one.
            if (id < 0) {
                id = 0;  // temporary ids are not kept in the file
                std::memcpy(e.record + at, &id, 4);
            }
        }
        if (!file.Write(e.record)) return false;
        // Children are written directly after their parent and before its next sibling, the order
        // from which LoadFromFile works out who belongs to whom.
        if (depth > 0 && !WriteList(file, e.child, static_cast<std::uint8_t>(kind + 1), depth - 1, budget))
            return false;
        n = e.next;
    }
    return true;
}

} // namespace

TNatXSHeader NewNatXSHeader()
{
    TNatXSHeader h{};
    h.kind = 0;
    h.version = NatXSVersion;
    h.leftLimit = h.rightLimit = h.lowest = h.highest = RoadNull;
    return h;
}

std::int32_t NatXSState() { return Store().freeHead; }
bool NatXSChanged() { return Store().changed; }
std::int32_t NatXSSectionCursor() { return Store().section; }

// Replaces whatever is loaded, unsaved changes included, with an empty store that holds a new
// header. If the array cannot be created, the state stays not loaded.
bool InitNatXSStore()
{
    ReleaseNatXS();
    TNatXSStore& s = Store();
    if (!PagedArrayCreate(s.handle, 32000, static_cast<int>(sizeof(TNatXSElement)), "RDNAXSBA:1")) {
        s.handle = 0;
        ErrorWithText(2);
        return false;
    }
    // Element 0 is set aside for the header, which is what lets 0 mean none in the links.
    s.nextUnused = 1;
    // Sets the free-list head to 1, and from here on the store counts as loaded.
    LinkFreeBlock();
    s.firstSection = s.lastSection = s.firstProfile = s.lastProfile = None;
    s.section = s.surface = s.point = s.profile = None;
    s.changed = false;
    TNatXSElement header{};
    const TNatXSHeader h = NewNatXSHeader();
    std::memcpy(header.record, &h, sizeof h);
    Put(0, header);
    return true;
}

// Drops unsaved changes and also forgets a failed load, so the next EnsureNatXSLoaded tries the
// file again.
void ReleaseNatXS()
{
    TNatXSStore& s = Store();
    if (s.handle != 0) PagedArrayFree(s.handle);
    s = TNatXSStore{};
}

bool EnsureNatXSLoaded()
{
    TNatXSStore& s = Store();
    if (Loaded()) return true;
    if (s.freeHead == LoadFailed) return false;
    if (!LoadFromFile()) {
        // Release comes first because it resets the state to not loaded; the failed mark set after
        // it keeps later calls from trying, and reporting, again.
        ReleaseNatXS();
        Store().freeHead = LoadFailed;
        return false;
    }
    return true;
}

bool CreateEmptyNatXSFile(const char* path)
{
    TRecordFile file(NatXSRecordSize);
    const TNatXSHeader h = NewNatXSHeader();
    return file.Rewrite(path) && file.Write(&h) && file.Commit();
}

// Takes the head of the free list and links a new block when the list is empty. The element itself
// is not cleared and its next still holds the free-list link, so the caller must store a complete
// element in it. The changed flag is not touched.
bool AllocNatXSElement(std::int32_t& n)
{
    TNatXSStore& s = Store();
    if (!Loaded()) return false;
    if (s.freeHead == 0 && !LinkFreeBlock()) return false;
    n = s.freeHead;
    TNatXSElement e = Get(n);
    s.freeHead = e.next;
    return true;
}

// Clears the element and puts it at the front of the free list, so it is the next one handed out:
// freeing 7 with head 12 gives 7 next 12 and head 7. Neighbours and children are not touched, so
// unlink the element first and free its children separately, and free each element once.
void FreeNatXSElement(std::int32_t n)
{
    if (!ValidElement(n)) return;
    TNatXSElement e{};
    e.next = Store().freeHead;
    Put(n, e);
    Store().freeHead = n;
}

bool GetNatXSElement(std::int32_t n, TNatXSElement& out)
{
    // Unlike ValidElement this accepts 0, so the header can be read and replaced by number.
    if (!Loaded() || n < 0 || n >= Store().nextUnused) return false;
    out = Get(n);
    return true;
}

bool PutNatXSElement(std::int32_t n, const TNatXSElement& element)
{
    if (!Loaded() || n < 0 || n >= Store().nextUnused) return false;
    Put(n, element);
    Store().changed = true;
    return true;
}

TNatXSLists NatXSLists()
{
    const TNatXSStore& s = Store();
    return {s.firstSection, s.lastSection, s.firstProfile, s.lastProfile};
}

void SetNatXSLists(const TNatXSLists& lists)
{
    TNatXSStore& s = Store();
    s.firstSection = lists.firstSection;
    s.lastSection = lists.lastSection;
    s.firstProfile = lists.firstProfile;
    s.lastProfile = lists.lastProfile;
    s.changed = true;
}

TNatXSCursors GetNatXSCursors()
{
    const TNatXSStore& s = Store();
    return {s.section, s.surface, s.point, s.profile};
}

void SetNatXSCursors(const TNatXSCursors& c)
{
    TNatXSStore& s = Store();
    if (!Loaded()) return;
    // A number that is out of range, such as one saved before the store was reloaded with fewer
    // elements, becomes an unset cursor.
    auto valid = [](std::int32_t n) { return n > 0 && n < Store().nextUnused ? n : None; };
    s.section = valid(c.section);
    s.surface = valid(c.surface);
    s.point = valid(c.point);
    s.profile = valid(c.profile);
}

// Returns true without writing when nothing is loaded or changed. After a failure the changed flag
// stays set, so a later call tries again.
bool SaveNatXS()
{
    TNatXSStore& s = Store();
    if (!Loaded() || !s.changed) return true;
    TRecordFile file(NatXSRecordSize);
    const std::string path = FoundRoadFile(RoadDataFileName(GetCurrentRoadIndex(), "NATXS"));
    bool ok = file.Rewrite(path);
    if (ok) {
        TNatXSElement header = Get(0);
        header.record[0] = 0;
        // Both lists draw on this one budget. With nextUnused at 101 there are at most 100
        // elements to write, so lists without a loop cannot run out.
        long budget = s.nextUnused;
        // Sections go out with depth 2, for their lines and points, and profile points with depth
        // 0. The header is written as element 0 holds it; its count and limits are not
        // recalculated here.
        ok = file.Write(header.record) && WriteList(file, s.firstSection, 1, 2, budget) &&
             WriteList(file, s.firstProfile, 4, 0, budget) && file.Commit();
    }
    if (!ok) {
        file.Close();
        ErrorWithText(1);
        return false;
    }
    s.changed = false;
    return true;
}

bool ReadNatXSHeader(TNatXSHeader& out)
{
    if (!EnsureNatXSLoaded()) return false;
    out = RecordOf<TNatXSHeader>(Get(0));
    return true;
}

// With no sections it returns false and leaves the cursors as they were.
bool FirstNatXS(TNatXSSection& out)
{
    if (!EnsureNatXSLoaded() || Store().firstSection <= 0) return false;
    Store().section = Store().firstSection;
    Store().surface = Store().point = None;
    return CopyOut(Store().section, out);
}

bool LastNatXS(TNatXSSection& out)
{
    if (!EnsureNatXSLoaded() || Store().lastSection <= 0) return false;
    Store().section = Store().lastSection;
    Store().surface = Store().point = None;
    return CopyOut(Store().section, out);
}

bool NextNatXS(TNatXSSection& out)
{
    if (!EnsureNatXSLoaded()) return false;
    TNatXSStore& s = Store();
    // Without a current section the walk starts at the first one, so a loop can call this function
    // from the beginning.
    if (s.section <= 0) return FirstNatXS(out);
    const std::int32_t next = Get(s.section).next;
    s.surface = s.point = None;
    if (next <= 0) {
        // Running off the end unsets the cursor, so one more call starts again at the first
        // section. The surface, point and profile walks differ: they stay on their last element.
        s.section = None;
        return false;
    }
    s.section = next;
    return CopyOut(next, out);
}

bool CurrentNatXS(TNatXSSection& out) { return Loaded() && CopyOut(Store().section, out); }

// Searches from the current section, or from the first if none is set, and relies on the sections
// being in station order. Returns true within 0.001 of x. On a miss the cursor and out still get a
// section: the next one after x, or the last one if x lies beyond it.
bool FindNatXS(TNatXSSection& out, double x)
{
    if (!EnsureNatXSLoaded()) return false;
    TNatXSStore& s = Store();
    if (s.firstSection <= 0) return false;
    std::int32_t n = s.section > 0 ? s.section : s.firstSection;
    auto station = [](std::int32_t m) { return RecordOf<TNatXSSection>(Get(m)).station; };
    if (station(n) < x - 0.001) {
        while (station(n) < x - 0.001 && Get(n).next > 0) n = Get(n).next;
    } else {
        while (station(n) > x + 0.001 && Get(n).prev > 0) n = Get(n).prev;
        // Makes a backward search end where a forward one does. With stations 0, 10 and 20 and x =
        // 12, starting from 20 steps back to 10 and then forward to 20; starting from 0 also stops
        // at 20.
        if (station(n) < x - 0.001 && Get(n).next > 0) n = Get(n).next;
    }
    s.section = n;
    s.surface = s.point = None;
    out = RecordOf<TNatXSSection>(Get(n));
    return std::fabs(out.station - x) <= 0.001;
}

// Walks like FindNatXS but by sequence number, with no final step forward. On a miss the section
// depends on the starting side: among 1, 3 and 5, looking for 4 stops at 5 coming from 1, and at 3
// coming from 5.
bool FindNatXSByNumber(int number, TNatXSSection& out)
{
    if (!EnsureNatXSLoaded()) return false;
    TNatXSStore& s = Store();
    if (s.firstSection <= 0) return false;
    std::int32_t n = s.section > 0 ? s.section : s.firstSection;
    auto seq = [](std::int32_t m) { return RecordOf<TNatXSSection>(Get(m)).sequence; };
    if (seq(n) < number) {
        while (seq(n) < number && Get(n).next > 0) n = Get(n).next;
    } else {
        while (seq(n) > number && Get(n).prev > 0) n = Get(n).prev;
    }
    s.section = n;
    s.surface = s.point = None;
    out = RecordOf<TNatXSSection>(Get(n));
    return out.sequence == number;
}

// Moves the section cursor even when it returns false; number is set on a hit alone.
bool NatXSNumberAtStation(double station, int& number)
{
    TNatXSSection sec;
    if (!FindNatXS(sec, station)) return false;
    number = sec.sequence;
    return true;
}

// Looks through the lines of the current section, which are expected in rank order. On a miss it
// returns false, but the cursor and out hold the line where the search stopped: the first of equal
// or higher rank, or else the last line. That tells a caller where the surface would belong.
bool FindNatXSSurface(int surface, TNatXSSurfaceLine& out)
{
    TNatXSStore& s = Store();
    if (!Loaded() || s.section <= 0) return false;
    std::int32_t n = Get(s.section).child;
    s.point = None;
    if (n <= 0) {
        s.surface = None;
        return false;
    }
    const int rank = SurfaceRank(surface);
    for (;;) {
        const TNatXSElement e = Get(n);
        if (e.record[1] == surface || SurfaceRank(e.record[1]) >= rank || e.next <= 0) break;
        n = e.next;
    }
    s.surface = n;
    out = RecordOf<TNatXSSurfaceLine>(Get(n));
    return out.surface == surface;
}

bool FirstNatXSSurface(TNatXSSurfaceLine& out)
{
    TNatXSStore& s = Store();
    if (!Loaded() || s.section <= 0) return false;
    s.point = None;
    s.surface = Get(s.section).child > 0 ? Get(s.section).child : None;
    return CopyOut(s.surface, out);
}

bool LastNatXSSurface(TNatXSSurfaceLine& out)
{
    if (!FirstNatXSSurface(out)) return false;
    TNatXSStore& s = Store();
    // The step limit ends the walk even if the links form a loop.
    for (long steps = s.nextUnused; Get(s.surface).next > 0 && steps > 0; --steps) s.surface = Get(s.surface).next;
    return CopyOut(s.surface, out);
}

bool NextNatXSSurface(TNatXSSurfaceLine& out)
{
    TNatXSStore& s = Store();
    if (!Loaded() || s.section <= 0) return false;
    if (s.surface <= 0) return FirstNatXSSurface(out);
    const std::int32_t next = Get(s.surface).next;
    // At the last line the cursor stays put and out is unchanged, so repeated calls keep returning
    // false.
    if (next <= 0) return false;
    s.point = None;
    s.surface = next;
    return CopyOut(next, out);
}

bool PrevNatXSSurface(TNatXSSurfaceLine& out)
{
    TNatXSStore& s = Store();
    if (!Loaded() || s.section <= 0) return false;
    // Without a current line the backward walk starts at the last line, mirroring
    // NextNatXSSurface.
    if (s.surface <= 0) return LastNatXSSurface(out);
    const std::int32_t prev = Get(s.surface).prev;
    if (prev <= 0) return false;
    s.point = None;
    s.surface = prev;
    return CopyOut(prev, out);
}

bool CurrentNatXSSurface(TNatXSSurfaceLine& out) { return Loaded() && CopyOut(Store().surface, out); }

bool FirstNatXSPoint(TNatXSPoint& out)
{
    TNatXSStore& s = Store();
    if (!Loaded() || s.surface <= 0) return false;
    // A line without points unsets the point cursor, and CopyOut then returns false.
    s.point = Get(s.surface).child > 0 ? Get(s.surface).child : None;
    return CopyOut(s.point, out);
}

bool NextNatXSPoint(TNatXSPoint& out)
{
    TNatXSStore& s = Store();
    if (!Loaded() || s.surface <= 0) return false;
    if (s.point <= 0) return FirstNatXSPoint(out);
    const std::int32_t next = Get(s.point).next;
    if (next <= 0) return false;
    s.point = next;
    return CopyOut(next, out);
}

// The profile cursor is independent of the other three, so this walk can run inside a walk over
// the sections.
bool FirstNatXSProfilePoint(TNatXSProfilePoint& out)
{
    if (!EnsureNatXSLoaded()) return false;
    Store().profile = Store().firstProfile > 0 ? Store().firstProfile : None;
    return CopyOut(Store().profile, out);
}

bool NextNatXSProfilePoint(TNatXSProfilePoint& out)
{
    if (!EnsureNatXSLoaded()) return false;
    TNatXSStore& s = Store();
    if (s.profile <= 0) return FirstNatXSProfilePoint(out);
    const std::int32_t next = Get(s.profile).next;
    if (next <= 0) return false;
    s.profile = next;
    return CopyOut(next, out);
}
