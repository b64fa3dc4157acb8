/*
 * Holds the natural surfaces of the current road in one paged table, with their display order, the
 * current surface and a modified flag beside it in a single shared state. LoadNatSurfaces fills
 * the table from the road's NATSU file on first need, and the lookups call it themselves. Changes
 * are made in the table and set the flag; SaveNatSurfaces then rewrites the file from it. A
 * surface's number is its slot and stays fixed, while its place in the display is kept both in its
 * record and in the header's order, so adding, deleting and reordering update both. A road without
 * surfaces gets its first one from CreateDefaultNatSurface.
 */
#include "road/roaddata/NatSurf.h"

#include "road/display/StyleTables.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/RoadTypes.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

// Shares the handle variable with real table handles, so a handle has to be tested with SurfLoaded
// before the table is touched; testing for nonzero alone would let this mark through.
constexpr std::uint8_t Failed = 255;
// Slots 1 to 20 hold the surfaces and slots 21 to 420 their definitions: definition k of surface n
// lies at n * 20 + k, so surface 1 has 21 to 40 and surface 20 has 401 to 420. The 20 is written
// out in that formula and has to agree with NatSurfaceMax.
constexpr int TableRecords = 421;

struct TNatSurfState {
    TPagedArrayHandle handle = 0;  // 0 not loaded, 255 failed, else the table
    TNatSurfHeader header;
    // Number of the surface last found, read or added; 0 when there is none, as after deleting the
    // current one.
    int current = 0;
    // Set by every change to the table or header and cleared by a load or a successful save;
    // SaveNatSurfaces does nothing while it is false.
    bool modified = false;
};

TNatSurfState& State()
{
    static TNatSurfState state;
    return state;
}

// False both before loading and after a failed load; code that must tell the two apart looks at
// the handle itself.
bool SurfLoaded() { return State().handle != 0 && State().handle != Failed; }

// The leading bytes of the file's first record. The rest of that record is written as zeros, so
// that the header takes a full record like the ones after it.
struct TFileHeader {
    std::int16_t version;
    std::int16_t count;
};

void SurfError(int kind) { RoadError(kind, LoadLangString(NatSurfFileText)); }

// Reads a field made of a length byte and then the characters. The length is cut to the room, so a
// length byte of 200 in a 34-character field still reads 34 characters and stays inside the field.
std::string ShortString(const std::uint8_t* field, int room)
{
    const int n = field[0] < room ? field[0] : room;
    return win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(field + 1), static_cast<size_t>(n)));
}

// The field must have room + 1 bytes, one for the length. The cut is made after conversion to the
// file's code page, because the room counts stored bytes and not those of the UTF-8 text.
void SetShortString(std::uint8_t* field, int room, const std::string& text)
{
    std::string bytes = win::Utf8ToAnsiFile(text);
    if (bytes.size() > static_cast<size_t>(room)) bytes.resize(static_cast<size_t>(room));
    // Clearing the whole field first keeps the tail of a longer earlier text from staying behind a
    // shorter new one.
    std::memset(field, 0, static_cast<size_t>(room) + 1);
    field[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(field + 1, bytes.data(), bytes.size());
}

TNatSurfaceRecord GetRecord(int n)
{
    TNatSurfaceRecord r;
    PagedArrayGet(State().handle, n, &r);
    return r;
}

// The table copies a whole record from this address, so TNatSurfaceRecord has to be as long as a
// table record.
void PutRecord(int n, const TNatSurfaceRecord& r) { PagedArrayPut(State().handle, n, &r); }

TNatSurfaceDefinition GetDefinition(int n, int k)
{
    // The table hands out full records, so the read goes through a buffer of that size and the
    // definition is taken from its start; reading straight into a shorter struct would write past
    // it.
    std::uint8_t raw[185];
    PagedArrayGet(State().handle, n * 20 + k, raw);
    TNatSurfaceDefinition d;
    std::memcpy(&d, raw, sizeof d);
    return d;
}

void PutDefinition(int n, int k, const TNatSurfaceDefinition& d)
{
    // Zeroed so that the bytes behind the definition are defined when SaveNatSurfaces writes the
    // record out raw.
    std::uint8_t raw[185] = {};
    std::memcpy(raw, &d, sizeof d);
    PagedArrayPut(State().handle, n * 20 + k, raw);
}

// A slot is taken exactly when the number stored in it equals its own index. The tests run from
// left to right, so any n may be passed, even with no table loaded, without reaching GetRecord.
bool InUse(int n) { return SurfLoaded() && n >= 1 && n <= NatSurfaceMax && GetRecord(n).number == n; }

TNatSurfaceDefinition NoDefinition()
{
    TNatSurfaceDefinition d{};
    d.kind = NatSurfNoDefinition;
    return d;
}

// Upper case, cut to the 34 characters a name holds.
std::string NameKey(const std::string& name)
{
    std::string key = UpperCase(name);
    std::string bytes = win::Utf8ToAnsiFile(key);
    if (bytes.size() > 34) key = win::AnsiFileToUtf8(bytes.substr(0, 34));
    return key;
}

// Compares names without regard to case and only over the characters a record can hold, so a
// longer name finds the surface stored under its cut form. Gives 0 when nothing matches or the
// table cannot be loaded; among equal names the lowest number wins.
int FindByName(const std::string& name)
{
    if (!LoadNatSurfaces()) return 0;
    const std::string key = NameKey(name);
    for (int n = 1; n <= NatSurfaceMax; ++n) {
        const TNatSurfaceRecord r = GetRecord(n);
        if (r.number == n && NameKey(NatSurfaceRecordName(r)) == key) return n;
    }
    return 0;
}

// Asks for the current road on each call, while a loaded table stays that of the road it was read
// for. The table therefore has to be saved and freed before the current road changes.
std::string NatSuPath() { return RoadDataFileName(GetCurrentRoadIndex(), "NATSU"); }

// Writes a file of the header alone with a count of 0, which ReadTable accepts as a road without
// surfaces.
bool CreateEmptyFile(const std::string& path)
{
    std::uint8_t rec[185] = {};
    const TFileHeader h{NatSurfVersion, 0};
    std::memcpy(rec, &h, sizeof h);
    TRecordFile file(NatSuRecordSize);
    return file.Rewrite(path) && file.Write(rec) && file.Commit();
}

// The line display block names its symbol (offset 3 the number, 5 the name of up to 15
// characters): the number follows the program's symbol table, which may be ordered otherwise.
void RefreshSymbolNumber(TNatSurfaceRecord& r)
{
    const auto& find = RoadDataSeams().FindSymbol;
    if (!find) return;
    const std::uint8_t* name = r.lineBlock + 5;
    const int n = name[0] < 15 ? name[0] : 15;
    const std::string symbol =
        win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(name + 1), static_cast<size_t>(n)));
    // The name decides and the stored number is only a copy of its position in the symbol table.
    // The correction is made in memory and does not set the modified flag, so it reaches the file
    // with the next save made for another reason.
    const int number = find(UpperStr(TrimSpaces(symbol)));
    std::int16_t stored;
    std::memcpy(&stored, r.lineBlock + 3, 2);
    if (number != stored) {
        const std::int16_t value = static_cast<std::int16_t>(number);
        std::memcpy(r.lineBlock + 3, &value, 2);
    }
}

// Reads the header, then for each surface its record followed directly by its definitions. On
// failure the table may exist half filled; LoadNatSurfaces frees it and marks the load as failed.
bool ReadTable(TRecordFile& file)
{
    TNatSurfState& s = State();
    std::uint8_t rec[185];
    if (!file.Read(rec)) {
        SurfError(1);
        return false;
    }
    TFileHeader h;
    std::memcpy(&h, rec, sizeof h);
    if (h.version != NatSurfVersion) {
        // A file of another version is refused; the program goes on without it.
        SurfError(3);
        return false;
    }
    if (h.count < 0 || h.count > NatSurfaceMax) {
        SurfError(3);
        return false;
    }
    if (!PagedArrayCreate(s.handle, TableRecords - 1, NatSuRecordSize, "RDNASURF:1")) {
        s.handle = 0;
        SurfError(2);
        return false;
    }
    // Marking every slot unused before reading gives InUse a defined answer for the gaps and lets
    // the loop below recognise a number that occurs twice.
    TNatSurfaceRecord unused{};
    unused.number = NatSurfaceUnused;
    for (int n = 1; n <= NatSurfaceMax; ++n) PutRecord(n, unused);
    s.header = TNatSurfHeader{};
    s.header.count = h.count;
    for (int i = 0; i < h.count; ++i) {
        TNatSurfaceRecord r;
        if (!file.Read(&r)) {
            SurfError(1);
            return false;
        }
        // Numbers from the file address the table and the display list: each is checked first.
        if (r.number < 1 || r.number > NatSurfaceMax || r.place < 1 || r.place > NatSurfaceMax ||
            r.definitionCount < 0 || r.definitionCount > NatSurfaceMax || GetRecord(r.number).number == r.number ||
            s.header.order[r.place - 1] != 0) {
            SurfError(3);
            return false;
        }
        // The order is rebuilt from the places in the records, since the file holds no list of its
        // own. A slot still 0 means the place is free, so a second surface claiming place 3 finds
        // order[2] filled and the file is refused.
        s.header.order[r.place - 1] = r.number;
        RefreshSymbolNumber(r);
        PutRecord(r.number, r);
        for (int k = 1; k <= r.definitionCount; ++k) {
            std::uint8_t raw[185];
            if (!file.Read(raw)) {
                SurfError(1);
                return false;
            }
            // Definitions are copied as raw records, so bytes beyond the definition struct survive
            // a load and a save.
            PagedArrayPut(s.handle, r.number * 20 + k, raw);
        }
    }
    return true;
}

// A surface record on its way into the table: unused bytes cleared as a writer sets them.
std::uint8_t ClampPlace(int place, int count) { return static_cast<std::uint8_t>(place < 1 ? 1 : place > count ? count : place); }

// Whether the materials library can be read as it is: a road made where there is none gets its
// surface without a material rather than a question about a library it did not ask for.
bool MaterialLibraryThere()
{
    // Three locations are tried: where the search finds the library, where it would be written,
    // and its plain library path. With the error code, a path that cannot be examined counts as
    // absent instead of throwing.
    const std::string name = LibraryFileStem("MATLIB", GetMaterialLibraryNumber());
    const std::string found = FindLibraryFile(name);
    std::error_code ec;
    return (!found.empty() && std::filesystem::exists(found, ec)) || std::filesystem::exists(LibraryWritePath(name), ec) ||
           std::filesystem::exists(LibraryFilePath(name), ec);
}

} // namespace

std::string NatSurfaceRecordName(const TNatSurfaceRecord& r) { return ShortString(r.name, 34); }
void SetNatSurfaceRecordName(TNatSurfaceRecord& r, const std::string& name) { SetShortString(r.name, 34, name); }
std::string NatSurfaceRecordMaterial(const TNatSurfaceRecord& r) { return ShortString(r.material, 20); }
void SetNatSurfaceRecordMaterial(TNatSurfaceRecord& r, const std::string& material) { SetShortString(r.material, 20, material); }

// Cheap to call repeatedly: a loaded table is kept as it is, and a failed load is remembered, so
// the error is shown once and not again by each later lookup. ResetNatSurfaces clears that memory.
bool LoadNatSurfaces()
{
    TNatSurfState& s = State();
    if (SurfLoaded()) return true;
    if (s.handle == Failed) return false;
    const std::string path = NatSuPath();
    TRecordFile file(NatSuRecordSize);
    if (!file.Reset(FoundRoadFile(path))) {
        // Only a missing file is replaced by an empty one. Any other open error ends the load, so
        // a file that exists but cannot be opened is not overwritten.
        if (file.IoResult() != IoFileNotFound || !CreateEmptyFile(path) || !file.Reset(path)) {
            RoadError(1, path);
            s.handle = Failed;
            return false;
        }
    }
    if (!ReadTable(file)) {
        // ReadTable can fail before the table is made, with the handle still 0, or after it; only
        // in the second case is there something to free.
        if (SurfLoaded()) PagedArrayFree(s.handle);
        s.header = TNatSurfHeader{};
        s.handle = Failed;
        return false;
    }
    s.modified = false;
    return true;
}

// Drops the table with any unsaved changes. After a failed load it returns at once, so the failure
// mark stays.
void FreeNatSurfaces()
{
    TNatSurfState& s = State();
    if (!SurfLoaded()) return;
    PagedArrayFree(s.handle);
    s = TNatSurfState{};
}

void ResetNatSurfaces()
{
    FreeNatSurfaces();
    // Also clears the failure mark, which FreeNatSurfaces leaves, so that the next call of
    // LoadNatSurfaces tries the file again.
    State() = TNatSurfState{};
}

bool NatSurfacesLoaded() { return SurfLoaded(); }
bool NatSurfacesFailed() { return State().handle == Failed; }
TPagedArrayHandle NatSurfaceTable() { return State().handle; }
bool NatSurfacesModified() { return State().modified; }
int CurrentNatSurface() { return State().current; }

// Tries the name as given, then with underscores turned into blanks, so OLD_GROUND finds a surface
// named "Old ground". The current surface changes only on success.
bool FindNatSurface(const std::string& name)
{
    int n = FindByName(name);
    if (n == 0) {
        std::string blanks = name;
        for (char& c : blanks)
            if (c == '_') c = ' ';
        if (blanks != name) n = FindByName(blanks);
    }
    if (n != 0) State().current = n;
    return n != 0;
}

// Unlike FindNatSurface, this neither tries blanks for underscores nor changes the current
// surface.
int NatSurfaceNumber(const std::string& name)
{
    const int n = FindByName(name);
    return n != 0 ? n : NatSurfaceUnused;
}

// Makes n the current surface as a side effect; NatSurfaceName reads the same record without doing
// so. On failure out is left untouched.
bool ReadNatSurface(int n, TNatSurfaceRecord& out)
{
    if (!LoadNatSurfaces() || !InUse(n)) return false;
    out = GetRecord(n);
    State().current = n;
    return true;
}

std::string NatSurfaceName(int n)
{
    if (!LoadNatSurfaces() || !InUse(n)) return std::string();
    return NatSurfaceRecordName(GetRecord(n));
}

// Finds the line style matching the surface's display, adding it when needed, by making those
// attributes current for a moment. For an unknown surface, or when no style can be added, the
// style current at the call is returned.
int NatSurfaceLineStyle(int n)
{
    const int current = GetCurrentLineStyle();
    if (!LoadNatSurfaces() || !InUse(n)) return current;
    const TNatSurfaceRecord r = GetRecord(n);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&r);  // by record offsets
    TLineStyleRecord saved;
    GetCurrentLineAttributes(saved);
    TLineStyleRecord style = saved;
    style[0] = 1;
    style[1] = 0;
    style[2] = b[61];
    // Record bytes 80 to 97 go to style bytes 19 to 36 without a gap, each 61 lower; the
    // attributes not set here keep their values from the saved style.
    std::memcpy(&style[19], b + 80, 4);
    std::memcpy(&style[23], b + 84, 4);
    style[27] = b[88];
    std::memcpy(&style[28], b + 89, 4);
    std::memcpy(&style[32], b + 93, 4);
    style[36] = b[97];
    SetCurrentLineAttributes(style);
    // The number has to be taken before the two restoring calls below, which put the former style
    // back.
    const int found = FindOrAddLineStyle() ? GetCurrentLineStyle() : current;
    // The drawing's working style is left as it was.
    SetCurrentLineAttributes(saved);
    SetCurrentLineStyle(current);
    return found;
}

bool GetNatSurfHeader(TNatSurfHeader& out)
{
    if (!LoadNatSurfaces()) {
        out = TNatSurfHeader{};
        return false;
    }
    out = State().header;
    return true;
}

// Takes over count and order as given and leaves the place in each record alone. A caller that
// changes the order must set those places too, because the next load rebuilds the order from them.
void SetNatSurfHeader(const TNatSurfHeader& header)
{
    if (!SurfLoaded()) return;
    State().header = header;
    State().modified = true;
}

// The inverse of the header's order, counted from 1: with the order 4, 1, 2, surface 1 has place
// 2.
int NatSurfacePlace(int n)
{
    if (n < 1 || n > NatSurfaceMax || !LoadNatSurfaces()) return NatSurfaceUnused;
    const TNatSurfHeader& h = State().header;
    for (int i = 0; i < h.count && i < NatSurfaceMax; ++i)
        if (h.order[i] == n) return i + 1;
    return NatSurfaceUnused;
}

std::vector<TNatSurfaceDefinition> ReadNatSurfaceDefinitions(int n)
{
    std::vector<TNatSurfaceDefinition> defs;
    if (LoadNatSurfaces() && InUse(n)) {
        const int count = GetRecord(n).definitionCount;
        for (int k = 1; k <= count && k <= NatSurfaceMax; ++k) defs.push_back(GetDefinition(n, k));
    }
    // The result is never empty: a surface without definitions, or an unknown one, gives a single
    // entry of the kind NatSurfNoDefinition.
    if (defs.empty()) defs.push_back(NoDefinition());
    return defs;
}

// A definition holds from its chainage up to the next one. With definitions at 0, 100 and 250,
// chainage 180 gives the one at 100, chainage 100 gives it too, and -5 gives none.
TNatSurfaceDefinition NatSurfaceDefinitionAt(int n, double chainage)
{
    TNatSurfaceDefinition answer = NoDefinition();
    if (!LoadNatSurfaces() || !InUse(n)) return answer;
    const int count = GetRecord(n).definitionCount;
    for (int k = 1; k <= count && k <= NatSurfaceMax; ++k) {
        const TNatSurfaceDefinition d = GetDefinition(n, k);
        // Stopping at the first definition beyond the chainage relies on the definitions being
        // stored in ascending chainage.
        if (d.chainage > chainage) break;
        answer = d;
    }
    return answer;
}

bool FirstSurfaceDefined()
{
    if (!LoadNatSurfaces() || State().header.count < 1) return false;
    // First means first in the display order, which need not be surface number 1.
    const int n = State().header.order[0];
    return InUse(n) && GetRecord(n).definitionCount > 0 && GetDefinition(n, 1).kind != NatSurfNoDefinition;
}

bool NatSurfaceMaterial(int n, TMaterialRecord& material)
{
    TNatSurfaceRecord r{};
    // Going through ReadNatSurface makes n the current surface, even when its material is then not
    // found.
    if (!ReadNatSurface(n, r)) return false;
    const std::string name = NatSurfaceRecordMaterial(r);
    return !TrimSpaces(name).empty() && FindMaterial(name, material);
}

// Adds a surface, or replaces the one of the same name when the record carries that surface's own
// number and place. Definitions beyond NatSurfaceMax are dropped. The change stays in memory until
// SaveNatSurfaces.
bool AddNatSurface(const TNatSurfaceRecord& record, const std::vector<TNatSurfaceDefinition>& definitions)
{
    if (!LoadNatSurfaces()) return false;
    TNatSurfState& s = State();
    if (s.header.count >= NatSurfaceMax) {
        SurfError(4);
        return false;
    }
    const size_t defCount = definitions.size() < NatSurfaceMax ? definitions.size() : NatSurfaceMax;
    const int same = FindByName(NatSurfaceRecordName(record));
    if (same != 0) {
        const TNatSurfaceRecord old = GetRecord(same);
        // A record read from the table and edited still has the stored number and place; any other
        // record with this name is a second surface of that name and is refused.
        if (record.number != old.number || record.place != old.place) {
            RoadError(16, NatSurfaceRecordName(record));
            return false;
        }
        TNatSurfaceRecord r = record;
        r.definitionCount = static_cast<std::int16_t>(defCount);
        for (size_t k = 0; k < defCount; ++k) PutDefinition(same, static_cast<int>(k) + 1, definitions[k]);
        PutRecord(same, r);
        s.modified = true;
        return true;
    }
    // With three surfaces, place 0 becomes 1 and place 9 becomes 4, directly after the last, so
    // the order never gets a gap.
    const int place = ClampPlace(record.place, s.header.count + 1);
    if (place == 1) {
        const int kind = definitions.empty() ? NatSurfNoDefinition : definitions[0].kind;
        // The surface put first may have only these kinds in its first definition; an empty list
        // counts as NatSurfNoDefinition. The test comes before the first write, so a refusal
        // leaves the table unchanged.
        if (kind != 0 && kind != 3 && kind != 5 && kind != 6 && kind != 7) {
            RoadError(104, std::string());
            return false;
        }
    }
    // The lowest free slot is taken, so the number of a deleted surface is given out again.
    int n = 1;
    while (n <= NatSurfaceMax && GetRecord(n).number == n) ++n;
    if (n > NatSurfaceMax) {
        SurfError(4);
        return false;
    }
    for (size_t k = 0; k < defCount; ++k) PutDefinition(n, static_cast<int>(k) + 1, definitions[k]);
    TNatSurfaceRecord r = record;
    // A road's first surface is its default one (where side slopes end and fill is measured)
    // until another is made so: a road of one surface always has its default.
    bool flagged = false;
    for (int at = 0; at < s.header.count; ++at)
        if (InUse(s.header.order[at]) && GetRecord(s.header.order[at]).defaultFlag != 0) flagged = true;
    if (!flagged) r.defaultFlag = 1;
    r.number = static_cast<std::uint8_t>(n);
    r.place = static_cast<std::uint8_t>(place);
    r.definitionCount = static_cast<std::int16_t>(defCount);
    PutRecord(n, r);
    // Runs from the end so that no entry is overwritten before it has moved. With the order 1, 2,
    // 3 and surface 4 going to place 2, 3 moves to place 4, then 2 to place 3, and the result is
    // 1, 4, 2, 3.
    for (int at = s.header.count; at >= place; --at) {
        const int moved = s.header.order[at - 1];
        if (InUse(moved)) {
            TNatSurfaceRecord m = GetRecord(moved);
            m.place = static_cast<std::uint8_t>(at + 1);
            PutRecord(moved, m);
        }
        s.header.order[at] = static_cast<std::uint8_t>(moved);
    }
    s.header.order[place - 1] = static_cast<std::uint8_t>(n);
    ++s.header.count;
    s.current = n;
    s.modified = true;
    return true;
}

bool DeleteNatSurface(int n)
{
    if (!LoadNatSurfaces() || !InUse(n)) return false;
    TNatSurfState& s = State();
    const int place = NatSurfacePlace(n);
    TNatSurfaceRecord r = GetRecord(n);
    // Changing the number is enough to free the slot. The old definitions stay in the table but
    // are not reached, as reading them starts from a slot in use.
    r.number = NatSurfaceUnused;
    PutRecord(n, r);
    if (place != NatSurfaceUnused) {
        // Closes the gap from the front: with the order 1, 4, 2, 3 and surface 4 deleted, 2 moves
        // to place 2 and 3 to place 3. The numbers of the other surfaces do not change.
        for (int at = place; at < s.header.count; ++at) {
            const int moved = s.header.order[at];
            if (InUse(moved)) {
                TNatSurfaceRecord m = GetRecord(moved);
                m.place = static_cast<std::uint8_t>(at);
                PutRecord(moved, m);
            }
            s.header.order[at - 1] = static_cast<std::uint8_t>(moved);
        }
        s.header.order[s.header.count - 1] = 0;
        --s.header.count;
    }
    if (s.current == n) s.current = 0;
    s.modified = true;
    return true;
}

bool RenameNatSurface(int n, const std::string& name)
{
    if (!LoadNatSurfaces() || !InUse(n)) return false;
    TNatSurfaceRecord r = GetRecord(n);
    SetNatSurfaceRecordName(r, name);
    PutRecord(n, r);
    State().modified = true;
    return true;
}

// True also when there was nothing to save, so false means that a write failed.
bool SaveNatSurfaces()
{
    TNatSurfState& s = State();
    if (!SurfLoaded() || !s.modified) return true;
    TRecordFile file(NatSuRecordSize);
    const std::string path = FoundRoadFile(NatSuPath());
    std::uint8_t rec[185] = {};
    const TFileHeader h{NatSurfVersion, s.header.count};
    std::memcpy(rec, &h, sizeof h);
    bool ok = file.Rewrite(path) && file.Write(rec);
    // Surfaces are written by number, not by place, and free slots are skipped. The display order
    // survives because each record carries its place.
    for (int n = 1; ok && n <= NatSurfaceMax; ++n) {
        if (!InUse(n)) continue;
        const TNatSurfaceRecord r = GetRecord(n);
        ok = file.Write(&r);
        for (int k = 1; ok && k <= r.definitionCount && k <= NatSurfaceMax; ++k) {
            std::uint8_t raw[185];
            PagedArrayGet(s.handle, n * 20 + k, raw);
            ok = file.Write(raw);
        }
    }
    ok = ok && file.Commit();
    if (!ok) {
        file.Close();
        SurfError(1);
        return false;  // the old file stays, and so does the modified flag
    }
    s.modified = false;
    return true;
}

// Does nothing when the road already has a surface. Otherwise it copies the file of a neighbouring
// road, except in skin mode, and builds a single surface when there is nothing to copy or the copy
// fails or holds none.
void CreateDefaultNatSurface(double chainage)
{
    if (!LoadNatSurfaces() || State().header.count > 0) return;
    const int road = GetCurrentRoadIndex();
    const bool skin = RoadDataSeams().SkinMode && RoadDataSeams().SkinMode();
    if (!skin) {
        // The nearest road below with a natural surface file, else the nearest above.
        bool has[256] = {};
        std::string folder = RoadProjectFolder();
        if (folder.empty()) folder = "./";
        NetSearchRec rec;
        for (int code = NetFindFirst(folder + "NATSU*.", 0, rec); code == 0; code = NetFindNext(rec)) {
            if (rec.Name.size() < 3) continue;
            const std::string digits = rec.Name.substr(rec.Name.size() - 3);
            if (!std::isdigit(static_cast<unsigned char>(digits[0])) || !std::isdigit(static_cast<unsigned char>(digits[1])) ||
                !std::isdigit(static_cast<unsigned char>(digits[2])))
                continue;
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 255 && n != road) has[n] = true;
        }
        NetFindClose(rec);
        int from = 0;
        // Any road below is preferred to one above, even a nearer one: for road 5 with files of
        // roads 2 and 6, road 2 is taken.
        for (int n = road - 1; n >= 1 && from == 0; --n)
            if (has[n]) from = n;
        for (int n = road + 1; n <= 255 && from == 0; ++n)
            if (has[n]) from = n;
        if (from != 0) {
            TRecordFile in(NatSuRecordSize), out(NatSuRecordSize);
            bool ok = in.Reset(FoundRoadFile(RoadFileName(from, "NATSU"))) && out.Rewrite(NatSuPath());
            std::uint8_t raw[185];
            for (long i = 0; ok && !in.AtEnd(); ++i) {
                if (!in.Read(raw)) break;  // a part record at the end is not copied
                if (i == 2) {
                    std::memcpy(raw, &chainage, sizeof chainage);
                }
                ok = out.Write(raw);
            }
            ok = ok && out.Commit();
            if (!ok) {
                out.Close();
                SurfError(1);
            } else {
                // The empty table is still loaded, and LoadNatSurfaces would return at once with
                // it; freeing it makes the copied file be read.
                FreeNatSurfaces();
                if (LoadNatSurfaces() && State().header.count > 0) return;
            }
        }
    }
    if (!LoadNatSurfaces()) return;
    TNatSurfaceRecord r{};
    r.place = 1;
    r.defaultFlag = 1;
    // Drawn as a string is by default, unless its material has a display of its own.
    std::uint8_t block[39];
    CurrentLineStyleBlock(block);
    std::memcpy(r.lineBlock, block, sizeof block);
    CurrentPointStyleBlock(block);
    std::memcpy(r.pointBlock, block, sizeof block);
    // The default material of the settings when the library has it, else the library's first.
    std::string batter, other, material;
    ReadDefaultNames(batter, 20, other, 20, material, 20);
    TMaterialRecord m{};
    // The default material is looked up only when the settings name one; if there is none or the
    // library lacks it, the first material is used. Without a library the surface keeps an empty
    // material and the display blocks set above.
    if (MaterialLibraryThere() && ((!material.empty() && FindMaterial(material, m)) || FirstMaterial(m))) {
        std::memcpy(r.material, m.data(), sizeof r.material);
        // The bytes come straight from the material record, so the length byte is limited to the
        // 20 characters the field holds.
        r.material[0] = std::min<std::uint8_t>(r.material[0], 20);
        std::memcpy(r.lineBlock, m.data() + MaterialDisplayBlock, sizeof r.lineBlock);
    }
    TNatSurfaceDefinition d = NoDefinition();
    d.chainage = chainage;
    // Named after the project's current terrain surface when it has one, with the material of
    // that name and a definition by that surface; else the plain default name, not defined.
    std::string name = RoadDataSeams().CurrentTerrainSurfaceName ? RoadDataSeams().CurrentTerrainSurfaceName() : "";
    if (!name.empty()) {
        // A material named like the terrain surface replaces the one chosen above, together with
        // its line display; if there is none, the earlier choice stays.
        if (MaterialLibraryThere() && FindMaterial(name, m)) {
            std::memcpy(r.material, m.data(), sizeof r.material);
            r.material[0] = std::min<std::uint8_t>(r.material[0], 20);
            std::memcpy(r.lineBlock, m.data() + MaterialDisplayBlock, sizeof r.lineBlock);
        }
        d.kind = 3;
        d.value1 = d.value2 = 0.001;
    } else {
        name = LoadLangString(2738);
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    SetNatSurfaceRecordName(r, name);
    // AddNatSurface gives the surface its number and counts it in the header, so the record's
    // number can stay 0 here. The file is written at once, without waiting for a later save.
    if (AddNatSurface(r, {d})) SaveNatSurfaces();
}

// Takes the surface numbers in their new display order. The list must hold exactly the numbers now
// in the order, each once; otherwise nothing is changed and the result is false.
bool SetNatSurfaceOrder(const std::vector<int>& order)
{
    if (!LoadNatSurfaces()) return false;
    TNatSurfState& s = State();
    if (static_cast<int>(order.size()) != s.header.count) return false;
    std::vector<int> now(s.header.order, s.header.order + std::min<int>(s.header.count, NatSurfaceMax));
    std::vector<int> given = order;
    std::sort(now.begin(), now.end());
    std::sort(given.begin(), given.end());
    // Comparing sorted copies catches repeated and foreign numbers: for surfaces 1, 2, 3 the list
    // 3, 1, 2 passes, while 1, 1, 2 has the right length but is refused.
    if (now != given) return false;
    for (std::size_t at = 0; at < order.size(); ++at) {
        const int n = order[at];
        if (InUse(n)) {
            TNatSurfaceRecord r = GetRecord(n);
            r.place = static_cast<std::uint8_t>(at + 1);
            PutRecord(n, r);
        }
        s.header.order[at] = static_cast<std::uint8_t>(n);
    }
    s.modified = true;
    return true;
}
