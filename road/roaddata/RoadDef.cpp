/*
 * Keeps the road model and its RDEF definition file in step, copies a road's files to another
 * road, and runs the opening, saving and closing of the current road. The definition is a row of
 * fixed-size records in a fixed order, and counts in the header and string records tell how many
 * of each later kind to read. One shared file object serves reading and writing, and a failed
 * record closes it. The flag toBeSaved stands for the definition and modified for the road values
 * in RVAL; closing a road writes the definition first. Host functions in RoadDataSeams are
 * optional and tested before use.
 */
#include "road/roaddata/RoadDef.h"

#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/RoadSaveGuard.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"

#include "platform/win/CodePage.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Byte 0 of a record is its kind, which leaves 350 bytes for the content. WriteElement copies an
// element behind the kind byte without a check, so no table element may be larger than that.
constexpr int Rec = RDefRecordSize;  // 351
using TRecord = std::uint8_t[Rec];

// Capacities of the road model's tables.
constexpr int MaxIPs = AlignmentRecords;
// Table indexes run from 1 to these limits. The reader refuses a file whose counts exceed them,
// and the list walks use them to stop.
constexpr int MaxAnnotations = 1000;
constexpr int MaxTemplates = 1000;
constexpr int MaxRanges = 100;
constexpr int MaxEquations = 100;
constexpr int MaxSupers = 1000;

// The one definition file in use. The writing flag decides whether closing commits the file, and
// reportErrors keeps the caller's choice from opening for the errors of later reads and writes.
struct TRoadDefFile {
    std::unique_ptr<TRecordFile> file;
    bool writing = false;
    bool reportErrors = true;
};

// Shared by the functions that open, read, write and close, so a second definition cannot be
// opened while one is in use: opening replaces the file object held here.
TRoadDefFile& DefFile()
{
    static TRoadDefFile f;
    return f;
}

// Fields lie at odd offsets, such as a 16-bit number at 1 and a double at 49, so they are copied
// bytewise; reading them through a cast pointer would be undefined. Nothing checks the offset
// against the record's size. Set is the counterpart.
template <class T> T Get(const std::uint8_t* p, int at)
{
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}
template <class T> void Set(std::uint8_t* p, int at, T v) { std::memcpy(p + at, &v, sizeof v); }

// A short string of room characters copied between two records, its length byte clamped.
void CopyShort(std::uint8_t* to, const std::uint8_t* from, int room)
{
    // A length byte from a damaged record may exceed the field, for example 200 in a field of 16;
    // 16 characters are then copied and the neighbouring fields stay out of it.
    const int n = from[0] < room ? from[0] : room;
    std::memset(to, 0, static_cast<size_t>(room) + 1);
    to[0] = static_cast<std::uint8_t>(n);
    std::memcpy(to + 1, from + 1, static_cast<size_t>(n));
}

// Takes the same clamp as CopyShort, so a bad length byte yields at most room characters. The
// bytes stay in the file's ANSI code page; callers convert them to UTF-8 where they hand them on.
std::string ShortOf(const std::uint8_t* p, int room)
{
    const int n = p[0] < room ? p[0] : room;
    return std::string(reinterpret_cast<const char*>(p + 1), static_cast<size_t>(n));
}
void SetShortBytes(std::uint8_t* p, int room, const std::string& bytes)
{
    const std::string b = bytes.substr(0, static_cast<size_t>(room));
    // The whole field is cleared first, so no remains of a longer earlier text stay behind the new
    // one in the file.
    std::memset(p, 0, static_cast<size_t>(room) + 1);
    p[0] = static_cast<std::uint8_t>(b.size());
    std::memcpy(p + 1, b.data(), b.size());
}

void Condition(int kind, long double value = 0) { ReportRoadCondition(kind, value); }

// The hourglass while a road is closed or saved.
class TRdBusyCursor {
public:
    // The cursor is set and restored by constructor and destructor, so each of the many early
    // returns in CloseRoad and SaveRoadIfModified restores it without a call of its own.
    TRdBusyCursor()
    {
        if (RoadDataSeams().SetBusyCursor) RoadDataSeams().SetBusyCursor(true);
    }
    ~TRdBusyCursor()
    {
        if (RoadDataSeams().SetBusyCursor) RoadDataSeams().SetBusyCursor(false);
    }
    // A copy would call the restoring destructor a second time, while the work still runs.
    TRdBusyCursor(const TRdBusyCursor&) = delete;
    TRdBusyCursor& operator=(const TRdBusyCursor&) = delete;
};

// A reset function installed by the host replaces the plain one altogether; otherwise the tables
// are freed and made anew, which leaves an empty model and not a missing one.
void ResetModel()
{
    if (RoadDataSeams().ResetRoadModel) {
        RoadDataSeams().ResetRoadModel();
        return;
    }
    FreeRoadModelTables();
    CreateRoadModelTables();
}

// The elements of one list of a table, from its head along the next links (at most the table's
// capacity, so that a cycle ends).
std::vector<int> ListOf(TPagedArrayHandle table, int size, int nextAt, int first, int capacity)
{
    std::vector<int> out;
    std::vector<std::uint8_t> e(static_cast<size_t>(size));
    // The walk ends at a link of 0, at a negative one and at one beyond the capacity, so a broken
    // link shortens the list instead of reading outside the table. A list whose head is 0 gives an
    // empty result.
    for (int n = first; n > 0 && n <= capacity && static_cast<int>(out.size()) < capacity;) {
        out.push_back(n);
        PagedArrayGet(table, n, e.data());
        n = Get<std::int16_t>(e.data(), nextAt);
    }
    return out;
}

bool IsUsed(int slot) { return StringRecord(slot)[StringUsed] != 0; }

// The file number of a string slot (its place among the used strings); negative codes and
// unused slots as they are.
std::int16_t FileNumberOf(std::int16_t slot)
{
    // Negative references are codes and not slots, so they must pass unchanged; the test also
    // keeps them from being used as an index. The file numbers must have been set for the used
    // slots before this is called.
    if (slot < 0 || slot >= AlignmentCount || !IsUsed(slot)) return slot;
    return StringInt16(slot, StringFileNumber);
}

// Writes a table element as a record of the kind: byte 0 the kind, the element from 1.
bool WriteElement(int kind, const std::uint8_t* element, int size)
{
    TRecord r = {};
    r[0] = static_cast<std::uint8_t>(kind);
    std::memcpy(r + 1, element, static_cast<size_t>(size));
    return WriteRoadDefRecord(r);
}

// Links written from a record's running number: next as number + 1, previous as number - 1.
void RenumberLinks(std::uint8_t* e, int nextAt, int prevAt, int number)
{
    // A zero link marks an end of the list and must stay zero. The other links can be derived from
    // the number alone, because the elements are written in list order and so neighbours get
    // neighbouring numbers.
    if (Get<std::int16_t>(e, nextAt) != 0) Set<std::int16_t>(e, nextAt, static_cast<std::int16_t>(number + 1));
    if (Get<std::int16_t>(e, prevAt) != 0) Set<std::int16_t>(e, prevAt, static_cast<std::int16_t>(number - 1));
}

} // namespace

// With create the file is made for writing, else opened for reading; temporary takes RTMP in the
// project folder instead of the road's own RDEF. The error choice given here also governs the
// record calls that follow.
bool OpenRoadDefFile(bool create, bool temporary, bool reportErrors, int road)
{
    TRoadDefFile& f = DefFile();
    f.file = std::make_unique<TRecordFile>(Rec);
    f.writing = create;
    f.reportErrors = reportErrors;
    const std::string path = temporary ? RoadProjectFolder() + "RTMP" : RoadFileName(road, "RDEF");
    const bool ok = create ? f.file->Rewrite(FoundRoadFile(path)) : f.file->Reset(FoundRoadFile(path));
    if (!ok) {
        // The result code is fetched before the file object is dropped, as it is gone with it.
        const int io = f.file->IoResult();
        f.file.reset();
        if (reportErrors) Condition(RoadConditionIoError, io);
    }
    return ok;
}

// A failure reports and closes the file, so a caller only has to return false. Calling this with
// no file open ends the same way, with the code for a file that is not open.
bool ReadRoadDefRecord(std::uint8_t record[351])
{
    TRoadDefFile& f = DefFile();
    if (f.file && f.file->Read(record)) return true;
    RoadDefFileError(RoadConditionIoError, f.file ? f.file->IoResult() : IoFileNotOpen);
    return false;
}

bool WriteRoadDefRecord(const std::uint8_t record[351])
{
    TRoadDefFile& f = DefFile();
    if (f.file && f.file->Write(record)) return true;
    RoadDefFileError(RoadConditionIoError, f.file ? f.file->IoResult() : IoFileNotOpen);
    return false;
}

// A written file becomes the road's definition only through the commit here; a file opened for
// reading has nothing to commit and is just let go. False means no file was open or the commit
// failed.
bool CloseRoadDefFile()
{
    TRoadDefFile& f = DefFile();
    if (!f.file) return false;
    bool ok = true;
    if (f.writing) {
        ok = f.file->Commit();
        if (!ok && f.reportErrors) Condition(RoadConditionIoError, f.file->IoResult());
    }
    f.file.reset();
    return ok;
}

// Lets the file go without a commit, which gives up whatever was written to it. It may be called
// again when nothing is open, and the error paths rely on that.
void DiscardRoadDefFile()
{
    TRoadDefFile& f = DefFile();
    if (f.file) f.file->Close();
    f.file.reset();
}

// The caller's wish for silence covers input and output errors only: a wrong version or a damaged
// structure is told in any case. The file is closed whichever it is.
void RoadDefFileError(int kind, long double value)
{
    if (DefFile().reportErrors || kind != RoadConditionIoError) Condition(kind, value);
    DiscardRoadDefFile();
}

// Writes the model in one pass, and each step runs only while ok holds, so the first failure skips
// the rest. Slot and list numbers are rewritten on the way, because the file holds no gaps while
// the tables may.
bool WriteRoadDefFile()
{
    TRoadModel& m = RoadModel();
    if (m.alignmentTable == 0) return false;
    const int road = GetCurrentRoadIndex();
    if (!OpenRoadDefFile(true, false, true, road)) return false;

    // The used slots take file numbers 0, 1, 2 ... in slot order.
    std::vector<int> used;
    for (int slot = 0; slot < AlignmentCount; ++slot)
        if (IsUsed(slot)) {
            // With slots 0, 2 and 5 in use the numbers become 0, 1 and 2, and a reference to slot
            // 5 is written as 2. This must be done for every used slot before the header, since
            // the header and the string records already refer to them.
            SetStringInt16(slot, StringFileNumber, static_cast<std::int16_t>(used.size()));
            used.push_back(slot);
        }
    // The lists of every used string, and the position of each IP in its list.
    struct TLists {
        std::vector<int> horizontal, vertical, annotations, templates;
    };
    // The lists are collected before anything is written: the string records carry their lengths
    // and come ahead of the elements, and an IP may be referred to from a list other than its own.
    std::map<int, TLists> lists;
    std::map<int, int> ipPosition;
    for (int slot : used) {
        TLists& l = lists[slot];
        l.horizontal = ListOf(m.alignmentTable, RoadDefIPSize, 0, m.ipChains[slot].first, MaxIPs);
        l.vertical = ListOf(m.alignmentTable, RoadDefIPSize, 0, m.verticalChains[slot].first, MaxIPs);
        l.annotations = ListOf(m.annotations, RoadDefAnnotationSize, 176, m.annotationChains[slot].first, MaxAnnotations);
        l.templates = ListOf(m.templateChanges, RoadDefTemplateSize, 62, m.templateChains[slot].first, MaxTemplates);
        for (const auto* list : {&l.horizontal, &l.vertical})
            for (size_t i = 0; i < list->size(); ++i) ipPosition.emplace((*list)[i], static_cast<int>(i));
    }
    // A zero reference means none and stays zero. A reference to an IP that is in none of the
    // collected lists also becomes zero, so that the file does not carry a table index that means
    // nothing once it is read back.
    auto ipRef = [&](std::uint8_t* e, int at) {
        const std::int16_t ref = Get<std::int16_t>(e, at);
        if (ref == 0) return;
        const auto it = ipPosition.find(ref);
        Set<std::int16_t>(e, at, static_cast<std::int16_t>(it == ipPosition.end() ? 0 : it->second + 1));
    };

    // The reader meets this record first and checks its version and counts before it takes
    // anything else. There are no end marks in the file, so these counts must match the number of
    // records written below.
    TRecord r = {};
    r[0] = 1;
    Set<std::int16_t>(r, 1, RoadDefVersion);
    Set<std::int16_t>(r, 3, static_cast<std::int16_t>(road));
    SetShortBytes(r + 5, 16, m.roadName);
    Set<std::int16_t>(r, 22, static_cast<std::int16_t>(used.size()));
    Set<std::int16_t>(r, 24, m.rangeCount);
    Set<std::int16_t>(r, 26, m.equationCount);
    Set<double>(r, 28, m.startStation);
    Set<double>(r, 36, m.endStation);
    r[44] = m.naturalSectionsStale ? 1 : 0;
    Set<std::int16_t>(r, 45, FileNumberOf(m.currentString));
    Set<std::int16_t>(r, 47, FileNumberOf(m.markedString));
    for (int i = 0; i < 4; ++i) Set<double>(r, 49 + 8 * i, m.roadValues[i]);
    r[81] = 1;
    Set<std::int16_t>(r, 82, m.superCount);
    bool ok = WriteRoadDefRecord(r);
    // A road that names no template library was computed on the current one: it keeps that.
    if (SettingsA().templateLibrary < 1 || SettingsA().templateLibrary > 10000)
        SettingsA().templateLibrary = static_cast<std::int16_t>(GetTemplateLibraryIndex());

    // Each entry names the record kind, the block, its size and its place in the record. The
    // blocks B and C fit into one record of kind 3: B fills bytes 1 to 101 and C bytes 102 to 202.
    const struct {
        int kind;
        const std::uint8_t* block;
        int size;
        int at;
    } blocks[] = {{2, m.settingsA, 105, 1}, {3, m.settingsB, 101, 1}, {3, m.settingsC, 101, 102},
                  {4, m.settingsD, 131, 1}, {5, m.settingsE, 121, 1}};
    for (size_t i = 0; ok && i < std::size(blocks); ++i) {
        // The buffer is not cleared for C, as it still holds B, and the record goes out only once
        // both are in it.
        if (i != 2) std::memset(r, 0, Rec);
        r[0] = static_cast<std::uint8_t>(blocks[i].kind);
        std::memcpy(r + blocks[i].at, blocks[i].block, static_cast<size_t>(blocks[i].size));
        if (i != 1) ok = WriteRoadDefRecord(r);  // B and C share a record
    }

    for (size_t i = 0; ok && i < used.size(); ++i) {
        const int slot = used[i];
        const std::uint8_t* s = StringRecord(slot);
        const TLists& l = lists[slot];
        // The offsets on the left are those of the file and the ones on the right those of the
        // string record in memory. TRoadDefReader::Read holds the same table the other way round,
        // so a change here needs its match there.
        std::memset(r, 0, Rec);
        r[0] = 6;
        Set<std::int16_t>(r, 1, static_cast<std::int16_t>(i));
        CopyShort(r + 3, s + StringName, 16);
        r[20] = s[StringType];
        Set<std::int16_t>(r, 21, FileNumberOf(StringInt16(slot, StringHorizontalRef)));
        Set<std::int16_t>(r, 23, FileNumberOf(StringInt16(slot, StringVerticalRef)));
        r[25] = s[23];
        std::memcpy(r + 26, s + 24, 4);
        std::memcpy(r + 30, s + 28, 4);
        r[34] = s[32];
        r[35] = s[33];
        r[36] = s[34];
        r[37] = s[43];
        // The reader takes exactly these numbers of elements for the string, in the order
        // horizontal, vertical, annotations, templates. They come from the walked lists and not
        // from the counts in the chain heads, so they agree with what is written.
        Set<std::int16_t>(r, 38, static_cast<std::int16_t>(l.horizontal.size()));
        Set<std::int16_t>(r, 40, static_cast<std::int16_t>(l.vertical.size()));
        Set<std::int16_t>(r, 42, static_cast<std::int16_t>(l.annotations.size()));
        Set<std::int16_t>(r, 44, static_cast<std::int16_t>(l.templates.size()));
        const int bytes46[] = {51, 52, 50, 53, 54, 55};
        for (int k = 0; k < 6; ++k) r[46 + k] = s[bytes46[k]];
        CopyShort(r + 52, s + StringText56, 20);
        CopyShort(r + 73, s + StringText77, 16);
        std::memcpy(r + 90, s + 35, 4);
        std::memcpy(r + 94, s + 39, 4);
        std::memcpy(r + 98, s + StringStyle1, 39);
        std::memcpy(r + 137, s + StringStyle2, 39);
        std::memcpy(r + 176, s + StringStyle3, 39);
        r[215] = s[StringStyle4 + 2];
        r[216] = s[253];
        ok = WriteRoadDefRecord(r);
    }

    int ipNumber = 0;
    std::uint8_t e[RoadDefIPSize];
    for (size_t i = 0; ok && i < used.size(); ++i) {
        const int slot = used[i];
        const TLists& l = lists[slot];
        for (const auto* list : {&l.horizontal, &l.vertical})
            for (size_t k = 0; ok && k < list->size(); ++k) {
                PagedArrayGet(m.alignmentTable, (*list)[k], e);
                // One number runs through the IPs of all strings, because they share a table. If
                // the first string has 3 horizontal and 2 vertical IPs, the verticals get 4 and 5,
                // and the first vertical's next link is written as 5. The reader stores the IPs at
                // the same indexes.
                RenumberLinks(e, 0, 2, ++ipNumber);
                Set<std::int32_t>(e, 4, 0);
                Set<std::int32_t>(e, 8, 0);
                // The owning string is named by its file number, which is the slot it will have
                // after reading. The IP's place within its list at byte 26 needs no care here,
                // since the reader sets it again.
                Set<std::int16_t>(e, 24, static_cast<std::int16_t>(i));
                // An IP of kind 2 refers to two other IPs, at 38 and 58. In the other kinds these
                // bytes belong to other fields and must not be touched.
                if (e[28] == 2) {
                    ipRef(e, 38);
                    ipRef(e, 58);
                }
                ok = WriteElement(7, e, RoadDefIPSize);
            }
        int number = 0;
        for (size_t k = 0; ok && k < l.annotations.size(); ++k) {
            PagedArrayGet(m.annotations, l.annotations[k], e);
            RenumberLinks(e, 176, 178, ++number);
            ok = WriteElement(9, e, RoadDefAnnotationSize);
        }
        number = 0;
        for (size_t k = 0; ok && k < l.templates.size(); ++k) {
            PagedArrayGet(m.templateChanges, l.templates[k], e);
            RenumberLinks(e, 62, 64, ++number);
            ipRef(e, 9);
            ok = WriteElement(10, e, RoadDefTemplateSize);
        }
    }
    for (int n = 1; ok && n <= m.rangeCount; ++n) {
        PagedArrayGet(m.ranges, n, e);
        ipRef(e, 9);
        ipRef(e, 29);
        ok = WriteElement(11, e, RoadDefRangeSize);
    }
    for (int n = 1; ok && n <= m.equationCount; ++n) {
        PagedArrayGet(m.equations, n, e);
        ipRef(e, 9);
        ok = WriteElement(12, e, RoadDefEquationSize);
    }
    for (int n = 1; ok && n <= m.superCount; ++n) {
        PagedArrayGet(m.superelevations, n, e);
        ok = WriteElement(13, e, RoadDefSuperSize);
    }
    // A failed write has closed the file (the old one is untouched); else it takes its name now.
    return ok && CloseRoadDefFile();
}

namespace {

// The reading of one file; any failure reports its condition and answers false.
class TRoadDefReader {
public:
    bool Read(bool& converted);

private:
    // The order of records is fixed, so a kind other than the expected one means that the file is
    // damaged, and reading stops there.
    bool Record(TRecord r, int kind)
    {
        if (!ReadRoadDefRecord(r)) return false;
        if (r[0] != kind) return Damaged();
        return true;
    }
    // Any fault in the structure is told under this one condition, whatever its cause. The file is
    // closed with it, so the callers return at once.
    bool Damaged()
    {
        RoadDefFileError(RoadConditionTooManyStrings, 0);
        return false;
    }
    bool ReadList(int slot, int kind, int count, int size, TPagedArrayHandle table, int& nextIndex, int capacity,
                  TAlignmentEntry& head, int nextAt, int prevAt, bool vertical);
    bool ReadOldSuper(const std::uint8_t* ip);

    TRoadModel& m = RoadModel();
    // The layout differs with the version in a few places, so it is kept for the list readers.
    int version = 0;
    // The lengths of the horizontal, vertical, annotation and template lists of each slot, kept
    // from the string records until the lists come later in the file.
    std::int16_t counts[AlignmentCount][4] = {};
};

// Reads one list into consecutive table places from nextIndex, which is passed on to the next list
// of the same table, and builds its chain head. Nothing is undone on failure; ReadRoadDefFile
// throws the half-filled model away.
bool TRoadDefReader::ReadList(int slot, int kind, int count, int size, TPagedArrayHandle table, int& nextIndex,
                              int capacity, TAlignmentEntry& head, int nextAt, int prevAt, bool vertical)
{
    // This is tested before the first element is stored. With a capacity of 1000 and nextIndex at
    // 998, a count of 3 ends at 1000 and fits, while 4 would end at 1001 and is refused.
    if (count < 0 || nextIndex + count - 1 > capacity) return Damaged();
    const int first = nextIndex;
    const int last = first + count - 1;
    TRecord r;
    for (int k = 0; k < count; ++k) {
        if (!Record(r, kind)) return false;
        std::uint8_t* e = r + 1;
        // Links stay inside the list.
        for (int at : {nextAt, prevAt}) {
            const std::int16_t link = Get<std::int16_t>(e, at);
            if (link != 0 && (link < first || link > last)) return Damaged();
        }
        if (kind == 7) {
            // The place within the list is counted afresh from 0, whatever the file holds.
            Set<std::int16_t>(e, 26, static_cast<std::int16_t>(k));
            if (vertical) std::memset(e + 229, 0, 4);
        }
        PagedArrayPut(table, nextIndex++, e);
        // A version-10 route IP may carry old superelevation records.
        if (kind == 7 && !vertical && slot == 0 && version == 10 && Get<std::int16_t>(e, 230) != 0)
            if (!ReadOldSuper(e)) return false;
        (void)size;
    }
    // An empty list leaves the head in its initial state. Otherwise the first element becomes the
    // current one: three elements from index 4 give first 4, last 6, current 4 and next 5.
    head = TAlignmentEntry{};
    if (count > 0) {
        head.first = static_cast<std::int16_t>(first);
        head.last = static_cast<std::int16_t>(last);
        head.current = static_cast<std::int16_t>(first);
        head.previous = 0;
        head.next = static_cast<std::int16_t>(count > 1 ? first + 1 : 0);
        head.count = static_cast<std::int16_t>(count);
    }
    return true;
}

// The records of a version-10 file that follow directly after their IP must be consumed here, or
// the next element would be read from the wrong record. Each is turned into a present
// superelevation record and added at the end of that table.
bool TRoadDefReader::ReadOldSuper(const std::uint8_t* ip)
{
    TRecord r;
    if (!ReadRoadDefRecord(r)) return false;
    // The leading record only tells how many follow, in its byte 2.
    const int count = r[2];
    const bool right = Get<double>(ip, 74) > 0;
    for (int k = 0; k < count; ++k) {
        if (!ReadRoadDefRecord(r)) return false;
        // The version-10 header yields no total to check beforehand, so the capacity is tested at
        // each record.
        if (m.superCount >= MaxSupers) return Damaged();
        std::uint8_t s[RoadDefSuperSize] = {};
        s[0] = 5;
        s[1] = r[43];
        Set<double>(s, 34, Get<double>(r, 76));
        // The four values are two pairs. Where the IP's value at 74 is not above zero, the members
        // of each pair change places, so the new record's first value comes from 52 instead of 44.
        const int from[4] = {44, 52, 60, 68}, swapped[4] = {52, 44, 68, 60};
        for (int i = 0; i < 4; ++i) Set<double>(s, 2 + 8 * i, Get<double>(r, right ? from[i] : swapped[i]));
        std::uint8_t pivot = r[93];
        if (right && (pivot == 1 || pivot == 2)) pivot = static_cast<std::uint8_t>(3 - pivot);
        s[42] = pivot;
        const double value = Get<double>(r, 94);
        // A null value is a mark and no number, so it is kept as it is; other values change their
        // sign.
        Set<double>(s, 43, IsRoadNull(value) ? value : -value);
        PagedArrayPut(m.superelevations, ++m.superCount, s);
    }
    return true;
}

// Reads and checks the file from start to end, and relies on an empty model: string slots must be
// unused and the superelevation count 0. Counts are checked before they are used, so a damaged
// file cannot fill a table past its end.
bool TRoadDefReader::Read(bool& converted)
{
    converted = false;
    const int road = GetCurrentRoadIndex();
    if (!OpenRoadDefFile(false, false, true, road)) return false;
    TRecord r;
    if (!ReadRoadDefRecord(r)) return false;
    version = Get<std::int16_t>(r, 1);
    if (r[0] != 1) return Damaged();
    // Tested before any other field is used, as the layout is known only for these versions.
    if (version < 10 || version > RoadDefVersion) {
        RoadDefFileError(RoadConditionWrongVersion, version);
        return false;
    }
    const int strings = Get<std::int16_t>(r, 22);
    // A definition without strings is told as a missing one and not as damage.
    if (strings == 0) {
        RoadDefFileError(RoadConditionNoRoadDefinition, 0);
        return false;
    }
    if (strings < 0 || strings > AlignmentCount) return Damaged();
    m.roadName = ShortOf(r + 5, 16);
    if (RoadDataSeams().SetRoadInfoString) RoadDataSeams().SetRoadInfoString(road, win::AnsiFileToUtf8(m.roadName));
    m.rangeCount = Get<std::int16_t>(r, 24);
    m.equationCount = Get<std::int16_t>(r, 26);
    m.startStation = Get<double>(r, 28);
    // The master alignment's stations are counted from the road's start station.
    m.masterStart = m.startStation;
    m.endStation = Get<double>(r, 36);
    // And end at its end station, which the definition keeps for them.
    m.masterEnd = m.endStation;
    m.naturalSectionsStale = r[44] == 1;
    // These are file numbers, and they serve directly as slots, because the strings are read into
    // the slots of their file numbers. A number outside the strings falls back to 0 further down.
    m.currentString = Get<std::int16_t>(r, 45);
    m.markedString = Get<std::int16_t>(r, 47);
    for (int i = 0; i < 4; ++i) m.roadValues[i] = Get<double>(r, 49 + 8 * i);
    const bool oldSuper = version == 10;
    // A version-10 file has no superelevation records of its own at the end; the count then grows
    // in ReadOldSuper.
    const int supers = oldSuper ? 0 : Get<std::int16_t>(r, 82);
    if (m.rangeCount < 0 || m.rangeCount > MaxRanges || m.equationCount < 0 || m.equationCount > MaxEquations ||
        supers < 0 || supers > MaxSupers)
        return Damaged();
    if (m.currentString < 0 || m.currentString >= strings) m.currentString = 0;
    if (m.markedString < 0 || m.markedString >= strings) m.markedString = 0;

    // The settings blocks, with their flag bytes kept to 0 and 1.
    if (!Record(r, 2)) return false;
    std::memcpy(m.settingsA, r + 1, sizeof m.settingsA);
    if (!Record(r, 3)) return false;
    std::memcpy(m.settingsB, r + 1, sizeof m.settingsB);
    std::memcpy(m.settingsC, r + 102, sizeof m.settingsC);
    if (!Record(r, 4)) return false;
    std::memcpy(m.settingsD, r + 1, sizeof m.settingsD);
    if (!Record(r, 5)) return false;
    std::memcpy(m.settingsE, r + 1, sizeof m.settingsE);
    // A flag byte other than 0 or 1 is taken as 0 and does not make the file invalid.
    for (int at : {99, 100})
        if (m.settingsA[at] > 1) m.settingsA[at] = 0;
    for (int at = 105; at <= 127; ++at)
        if (m.settingsD[at] > 1) m.settingsD[at] = 0;
    const int library = Get<std::int16_t>(m.settingsA, 103);
    if (library >= 1 && library <= 10000) {
        // A library number of the road that the project does not name is told, and used all the same.
        if (RoadDataSeams().TemplateLibraryName && RoadDataSeams().TemplateLibraryName(library).empty())
            RoadDataShowError(LoadLangString(23285));
        SetTemplateLibraryIndex(library);
        if (RoadDataSeams().ReloadTemplateLibrary) RoadDataSeams().ReloadTemplateLibrary();
    }

    // The string records: each names its slot by its file number.
    for (int i = 0; i < strings; ++i) {
        if (!Record(r, 6)) return false;
        const int slot = Get<std::int16_t>(r, 1);
        // A slot may come only once and must lie below the number of strings. As exactly that many
        // records are read, each slot from 0 up is filled in the end, whatever the order of the
        // records.
        if (slot < 0 || slot >= strings || IsUsed(slot)) return Damaged();
        const std::int16_t href = Get<std::int16_t>(r, 21), vref = Get<std::int16_t>(r, 23);
        // The vertical reference has no lower bound, since negative codes are allowed there and
        // are written unchanged by FileNumberOf. The horizontal one must name a string.
        if (href < 0 || href >= strings || vref >= strings) return Damaged();
        InitStringRecord(slot);
        std::uint8_t* s = StringRecord(slot);
        s[StringUsed] = 1;
        CopyShort(s + StringName, r + 3, 16);
        s[StringType] = r[20];
        SetStringInt16(slot, StringHorizontalRef, href);
        SetStringInt16(slot, StringVerticalRef, vref);
        s[23] = r[25] <= 2 ? r[25] : 0;
        std::memcpy(s + 24, r + 26, 4);
        std::memcpy(s + 28, r + 30, 4);
        s[32] = r[34];
        s[33] = r[35];
        s[34] = r[36];
        s[43] = r[37];
        // Taken unchecked here; ReadList refuses negative counts and those that do not fit.
        for (int k = 0; k < 4; ++k) counts[slot][k] = Get<std::int16_t>(r, 38 + 2 * k);
        const int bytes46[] = {51, 52, 50, 53, 54, 55};
        for (int k = 0; k < 6; ++k) s[bytes46[k]] = r[46 + k];
        CopyShort(s + StringText56, r + 52, 20);
        CopyShort(s + StringText77, r + 73, 16);
        std::memcpy(s + 35, r + 90, 4);
        std::memcpy(s + 39, r + 94, 4);
        std::memcpy(s + StringStyle1, r + 98, 39);
        std::memcpy(s + StringStyle2, r + 137, 39);
        std::memcpy(s + StringStyle3, r + 176, 39);
        // The file holds only one byte of the fourth style. The rest is filled from the second
        // style, and then the style's own byte is put over it, so the order of the two steps
        // matters.
        std::memcpy(s + StringStyle4, r + 137, 39);
        s[StringStyle4 + 2] = r[215];
        s[253] = r[216] <= 1 ? r[216] : 0;
        SetStringInt16(slot, StringFileNumber, static_cast<std::int16_t>(slot));
        ++m.stringCount;
    }

    // The lists of each string, at consecutive indexes from 1.
    int ip = 1, annotation = 1, templ = 1;
    for (int slot = 0; slot < strings; ++slot) {
        if (!IsUsed(slot)) continue;
        if (!ReadList(slot, 7, counts[slot][0], RoadDefIPSize, m.alignmentTable, ip, MaxIPs, m.ipChains[slot], 0, 2,
                      false) ||
            !ReadList(slot, 7, counts[slot][1], RoadDefIPSize, m.alignmentTable, ip, MaxIPs, m.verticalChains[slot], 0,
                      2, true) ||
            !ReadList(slot, 9, counts[slot][2], RoadDefAnnotationSize, m.annotations, annotation, MaxAnnotations,
                      m.annotationChains[slot], 176, 178, false) ||
            !ReadList(slot, 10, counts[slot][3], RoadDefTemplateSize, m.templateChanges, templ, MaxTemplates,
                      m.templateChains[slot], 62, 64, false))
            return false;
    }
    // Each counter stands one past the last element stored, so the total is one less, and 0 when
    // nothing was read.
    m.ipTotal = static_cast<std::int16_t>(ip - 1);
    m.annotationTotal = static_cast<std::int16_t>(annotation - 1);
    m.templateTotal = static_cast<std::int16_t>(templ - 1);
    m.highestUsed = m.ipTotal;
    m.templateHighestUsed = m.templateTotal;
    m.nextAnnotation = 1;
    // IP references of offset IPs, ranges and equations name IPs that were read.
    auto refOk = [&](const std::uint8_t* e, int at) {
        // Zero means no reference. The test can be made only when the lists of all strings are in,
        // because an IP may refer to one that comes later in the file.
        const std::int16_t ref = Get<std::int16_t>(e, at);
        return ref >= 0 && ref <= m.ipTotal;
    };
    std::uint8_t e[RoadDefIPSize];
    for (int n = 1; n <= m.ipTotal; ++n) {
        PagedArrayGet(m.alignmentTable, n, e);
        if (e[28] == 2 && (!refOk(e, 38) || !refOk(e, 58))) return Damaged();
    }
    for (int n = 1; n <= m.templateTotal; ++n) {
        PagedArrayGet(m.templateChanges, n, e);
        if (!refOk(e, 9)) return Damaged();
    }
    for (int n = 1; n <= m.rangeCount; ++n) {
        if (!Record(r, 11)) return false;
        if (!refOk(r + 1, 9) || !refOk(r + 1, 29)) return Damaged();
        PagedArrayPut(m.ranges, n, r + 1);
    }
    for (int n = 1; n <= m.equationCount; ++n) {
        if (!Record(r, 12)) return false;
        if (!refOk(r + 1, 9)) return Damaged();
        PagedArrayPut(m.equations, n, r + 1);
    }
    if (!oldSuper) {
        for (int n = 1; n <= supers; ++n) {
            if (!Record(r, 13)) return false;
            // In version 11 these four bytes are not taken from the file but set to zero.
            if (version == 11) std::memset(r + 1 + 52, 0, 4);
            PagedArrayPut(m.superelevations, n, r + 1);
        }
        m.superCount = static_cast<std::int16_t>(supers);
    }
    // The file was only read, so there is nothing to commit. It is closed before the work on the
    // model below.
    DiscardRoadDefFile();

    RemoveDuplicateTemplateChanges();
    SetCurrentRoadIndex(road);
    EnsureRoadNatSurfaces();
    // A road read from an older version is marked, and OpenRoadDefinition turns that into a
    // definition to be saved, so it is written in the present version at the next save.
    converted = version == 10 || version == 11;
    // The flag from the file is only ever raised here, never cleared: natural sections count as
    // stale too when they come from version 10 or when NATXS does not pass the test of not being
    // older than NATSU.
    if (version == 10 || !RoadFileIsNotOlder(road, "NATXS", "NATSU")) m.naturalSectionsStale = true;
    // A road whose file keeps no end station (the alignment editor wrote none) ends where its
    // master alignment does.
    if (!(m.endStation > m.startStation)) {
        // If the route is empty, or does not reach beyond the start station either, the end
        // station is left as it was read.
        const std::vector<HorizIPRecord> master = AlignmentChain<HorizIPRecord>(m.ipChains[0].first);
        if (!master.empty() && master.back().middleStation > m.startStation) m.endStation = master.back().middleStation;
    }
    return true;
}

} // namespace

// Reads the definition of the current road, whose index must be set before. The former model is
// gone even when the reading fails, so a caller must not count on it afterwards.
bool ReadRoadDefFile(bool& converted)
{
    // The file is read into an empty road model; a refused file leaves it empty again.
    FreeRoadModelTables();
    if (!CreateRoadModelTables()) {
        RoadError(2, RoadFileName(GetCurrentRoadIndex(), "RDEF"));
        return false;
    }
    TRoadDefReader reader;
    if (reader.Read(converted)) return true;
    DiscardRoadDefFile();
    converted = false;
    ResetModel();
    return false;
}

// Writes the definition only; the road values in RVAL have their own flag and are written by
// CloseRoad or SaveRoadIfModified. The project's entries for the road are updated only after the
// file is written, so a failed save leaves them and the toBeSaved flag alone.
bool SaveRoadDefinition()
{
    TRoadModel& m = RoadModel();
    if (m.alignmentTable == 0) return false;
    // This counts as success, so a road still without a route can be closed.
    if (m.ipChains[0].first <= 0) return true;  // no route yet: nothing to keep
    const auto& line = RoadDataSeams().ShowMessageText;
    if (line) line(LoadLangString(8663));
    const bool ok = WriteRoadDefFile();
    if (ok && RoadDataSeams().SetProjectCurrentRoad) RoadDataSeams().SetProjectCurrentRoad(GetCurrentRoadIndex());
    if (ok && RoadDataSeams().SetRoadInfoString)
        RoadDataSeams().SetRoadInfoString(GetCurrentRoadIndex(), win::AnsiFileToUtf8(m.roadName));
    if (ok && RoadDataSeams().SetRoadInfoFlag) RoadDataSeams().SetRoadInfoFlag(GetCurrentRoadIndex(), 5, 2);
    if (line) line(std::string());
    if (ok) RoadFlags().toBeSaved = false;
    return ok;
}

// Makes the current road's definition the open model. A missing or refused file gives false and an
// empty model, and the road index stays as it is.
bool OpenRoadDefinition()
{
    bool converted = false;
    if (!RoadFileExists(GetCurrentRoadIndex(), "RDEF") || !ReadRoadDefFile(converted)) {
        ResetModel();
        return false;
    }
    TRoadModel& m = RoadModel();
    // The flags start from the state of the file: stale natural sections mean that the road values
    // are out of date, and a converted definition has to be saved. Values left from the road open
    // before are overwritten.
    RoadFlags().modified = m.naturalSectionsStale;
    RoadFlags().toBeSaved = converted;
    m.problemMark = false;
    DrawAllStrings();
    if (RoadDataSeams().ShowOpenedRoad) RoadDataSeams().ShowOpenedRoad(GetCurrentRoadIndex(), m.currentString);
    // The string the road was saved with is the editor's current one again.
    if (RoadDataSeams().MakeStringCurrent) RoadDataSeams().MakeStringCurrent(m.currentString);
    return true;
}

// True for changes in either the definition or the road values, whereas RoadHasChangesToSave looks
// at the definition alone.
bool RoadModified() { return RoadFlags().modified || RoadFlags().toBeSaved; }

bool RoadHasChangesToSave() { return RoadFlags().toBeSaved; }

// Drops the model without asking or saving, for the current road only. Index 0 then stands for no
// road, which CloseRoad takes as nothing to close.
void CloseRoadIfCurrent(int road)
{
    if (road != GetCurrentRoadIndex()) return;
    ResetModel();
    SetCurrentRoadIndex(0);
}

// Walks the template changes of string 0 and leaves one at each station. Of three changes at one
// station the first two are unlinked, each with its own message, and the last remains. Only the
// links change; the dropped records keep their places in the table.
void RemoveDuplicateTemplateChanges()
{
    TRoadModel& m = RoadModel();
    if (m.templateChanges == 0) return;
    TAlignmentEntry& head = m.templateChains[0];
    TemplateChangeRecord a, b;
    // Ends the walk if the links form a ring.
    int guard = MaxTemplates;
    for (int n = head.first; n > 0 && --guard > 0;) {
        PagedArrayGet(m.templateChanges, n, &a);
        const int next = a.next;
        if (next <= 0) break;
        PagedArrayGet(m.templateChanges, next, &b);
        if (CompareStations(a.station, b.station) != 0) {
            n = next;
            continue;
        }
        std::string text;
        FormatMessageString(LoadLangString(23284), {FormatStationDefault(a.station)}, text, 256);
        RoadDataShowError(text);
        // The earlier of the two leaves the chain.
        b.prev = a.prev;
        // Both neighbours must be joined anew: the later change gets the dropped one's previous
        // link, and the one before it, or the head if there is none, gets the new next link. The
        // last link of the head can stay, as the dropped change always has a successor.
        PagedArrayPut(m.templateChanges, next, &b);
        if (a.prev > 0) {
            TemplateChangeRecord p;
            PagedArrayGet(m.templateChanges, a.prev, &p);
            p.next = static_cast<std::int16_t>(next);
            PagedArrayPut(m.templateChanges, a.prev, &p);
        } else {
            head.first = static_cast<std::int16_t>(next);
        }
        if (head.current == n) head.current = static_cast<std::int16_t>(next);
        if (head.count > 0) --head.count;
        // The survivor is compared with its own successor next, which catches longer runs of equal
        // stations.
        n = next;
    }
}

// Sets the start values of an IP record of the given kind. Only the bytes named here are written,
// so the rest keeps what the caller passed in. An unknown kind gets just the common part.
void InitAlignmentRecord(int kind, std::uint8_t record[RoadDefIPSize], int string)
{
    std::uint8_t* e = record;
    e[28] = static_cast<std::uint8_t>(kind);
    Set<std::int16_t>(e, 0, 0);
    Set<std::int16_t>(e, 2, 0);
    Set<std::int32_t>(e, 4, 0);
    Set<std::int32_t>(e, 8, 0);
    Set<std::int16_t>(e, 26, 0);
    // This comes before the part for each kind, because bytes 49 to 56 have other uses there: kind
    // 1 puts null values over them and kind 2 sets byte 49 to 4.
    std::memset(e + 49, 0, 8);
    Set<std::int16_t>(e, 24, static_cast<std::int16_t>(string));
    if (kind == 0) {
        Set<std::int32_t>(e, 29, 0);
        Set<std::int16_t>(e, 230, 0);
        e[57] = 0;
        e[82] = 3;
        e[83] = RoadModel().settingsA[57];  // byte 58 of the block as the file holds it
        std::memset(e + 108, 0, 16);
        std::memset(e + 140, 0, 8);
        Set<double>(e, 84, 1.0);
        for (int at : {124, 132, 248, 256, 264}) Set<double>(e, at, RoadNull);
    } else if (kind == 1) {
        e[122] = 3;
        e[65] = 0;
        for (int at : {123, 131, 139}) Set<double>(e, at, 1.0);
        for (int at : {47, 55}) Set<double>(e, at, RoadNull);
        Set<std::int16_t>(e, 211, 0);
        std::memset(e + 213, 0, 20);
    } else if (kind == 2) {
        e[29] = 4;
        e[49] = 4;
        for (int at : {110, 118}) Set<double>(e, at, RoadNull);
    }
}

namespace {

// The records of a whole file; false when it is missing (exists false) or cannot be read whole.
bool ReadWholeFile(const std::string& path, int size, std::vector<std::vector<std::uint8_t>>& records, bool& exists)
{
    TRecordFile f(size);
    exists = true;
    if (!f.Reset(FoundRoadFile(path))) {
        // This lets the callers tell a missing file, which may be acceptable, from one that is
        // there but cannot be read.
        exists = f.IoResult() != IoFileNotFound;
        return false;
    }
    std::vector<std::uint8_t> r(static_cast<size_t>(size));
    while (!f.AtEnd()) {
        if (!f.Read(r.data())) return false;
        records.push_back(r);
    }
    return true;
}

} // namespace

// Copies the definition, and the two natural section files if the source has them, to another
// road. An empty newName keeps the source's name.
bool CopyRoadFiles(int fromRoad, int toRoad, const std::string& newName)
{
    // The source is read whole and checked before anything of the target is touched.
    std::vector<std::vector<std::uint8_t>> def, natsu, natxs;
    bool exists = false;
    // A definition that exists but holds no record is treated as a read error; it must be caught
    // here, as the header is taken from the first record below.
    if (!ReadWholeFile(RoadFileName(fromRoad, "RDEF"), Rec, def, exists) || def.empty()) {
        Condition(exists ? RoadConditionIoError : RoadConditionNoRoadDefinition, 0);
        return false;
    }
    std::uint8_t* h = def[0].data();
    const int version = Get<std::int16_t>(h, 1), strings = Get<std::int16_t>(h, 22);
    if (h[0] != 1 || version < 10 || version > RoadDefVersion) {
        Condition(RoadConditionWrongVersion, version);
        return false;
    }
    if (strings <= 0 || strings > AlignmentCount) {
        Condition(strings == 0 ? RoadConditionNoRoadDefinition : RoadConditionTooManyStrings, 0);
        return false;
    }
    const bool withNatSu = ReadWholeFile(RoadFileName(fromRoad, "NATSU"), NatSuRecordSize, natsu, exists);
    // A road may lack this file, and the copy then goes on without it; a file that is there but
    // unreadable stops the copy. The same holds for NATXS.
    if (!withNatSu && exists) {
        Condition(RoadConditionIoError, 0);
        return false;
    }
    const bool withNatXS = ReadWholeFile(RoadFileName(fromRoad, "NATXS"), NatXSRecordSize, natxs, exists);
    if (!withNatXS && exists) {
        Condition(RoadConditionIoError, 0);
        return false;
    }
    // Only the header differs from the source: it gets the target's road number and a set stale
    // flag, so the copied road opens with its natural sections marked for renewal.
    Set<std::int16_t>(h, 3, static_cast<std::int16_t>(toRoad));
    h[44] = 1;
    if (!newName.empty()) SetShortBytes(h + 5, 16, win::Utf8ToAnsiFile(newName));

    // Each file goes to a temporary name first; the target's old files go only when all are made.
    TRecordFile outDef(Rec), outSu(NatSuRecordSize), outXS(NatXSRecordSize);
    auto write = [](TRecordFile& f, const std::string& path, const std::vector<std::vector<std::uint8_t>>& recs) {
        if (!f.Rewrite(path)) return false;
        for (const auto& r : recs)
            if (!f.Write(r.data())) return false;
        return true;
    };
    bool ok = write(outDef, RoadFileName(toRoad, "RDEF"), def);
    if (ok && withNatSu) ok = write(outSu, RoadFileName(toRoad, "NATSU"), natsu);
    if (ok && withNatXS) ok = write(outXS, RoadFileName(toRoad, "NATXS"), natxs);
    if (!ok) {
        Condition(RoadConditionIoError, 0);
        return false;  // the temporary files go with the closing of the three
    }
    DeleteRoadFiles(toRoad, true);
    ok = outDef.Commit() && (!withNatSu || outSu.Commit()) && (!withNatXS || outXS.Commit());
    if (!ok) {
        Condition(RoadConditionIoError, 0);
        return false;
    }
    // The name is taken from the header as written, so the project shows the source's name if no
    // new one was given, and a long name as cut to 16 bytes.
    if (RoadDataSeams().SetRoadInfoString)
        RoadDataSeams().SetRoadInfoString(toRoad, win::AnsiFileToUtf8(ShortOf(h + 5, 16)));
    if (RoadDataSeams().SetRoadInfoFlag) RoadDataSeams().SetRoadInfoFlag(toRoad, 5, 2);
    return true;
}

// Tells which of the current road's data files are temporary and may be erased when the road is
// closed or its changes are dropped.
TRoadFileMarks& RoadFileMarks()
{
    static TRoadFileMarks marks;
    return marks;
}

// The values are let go before their file is erased. Clearing the mark afterwards makes a second
// call harmless, and a file written by a full save is not touched, as its mark is off.
void EraseRValIfTemporary()
{
    if (!RoadFileMarks().temporaryRVal) return;
    DiscardRValFile();
    EraseFile(FoundRoadFile(RoadDataFileName(GetCurrentRoadIndex(), "RVAL")));
    RoadFileMarks().temporaryRVal = false;
}

void EraseNatXSIfTemporary()
{
    if (!RoadFileMarks().temporaryNatXS) return;
    ReleaseNatXS();
    EraseFile(FoundRoadFile(RoadDataFileName(GetCurrentRoadIndex(), "NATXS")));
    RoadFileMarks().temporaryNatXS = false;
}

// Without a definition the NATSU file belongs to no saved road, as when a new road is given up
// before its first save. A road with a definition keeps the file.
void EraseOrphanNatSu()
{
    const int road = GetCurrentRoadIndex();
    if (!RoadFileExists(road, "RDEF") && RoadFileExists(road, "NATSU"))
        EraseFile(FoundRoadFile(RoadFileName(road, "NATSU")));
}

// The files are deleted only after the new road was made, since they are those of the road index
// current from then on; leftovers under that index would otherwise appear as the new road's data.
bool NewRoadAndClearFiles()
{
    if (!RoadDataSeams().CreateNewRoad || !RoadDataSeams().CreateNewRoad()) return false;
    DeleteRoadFiles(GetCurrentRoadIndex(), false);
    return true;
}

// Removes what was written only provisionally and tells the handler. The flags and the model are
// not changed here.
void DiscardRoadChanges()
{
    EraseRValIfTemporary();
    EraseNatXSIfTemporary();
    EraseOrphanNatSu();
    if (RoadChangedHandler) RoadChangedHandler();
}

// Returns false when the user cancels or a save fails, and the caller must then keep the road
// open. The model itself is not freed here. With ask the force argument is overwritten; without
// it, force demands a save even when the definition is unchanged.
bool CloseRoad(bool ask, bool force)
{
    if (GetCurrentRoadIndex() <= 0) return true;
    const TRdBusyCursor busy;
    TRoadModel& m = RoadModel();
    TRoadFlags& flags = RoadFlags();
    // This goes before the question, whatever the answer will be. After a cancelled close the
    // values are not lost for good, as SaveRoadIfModified writes them again when the file is
    // missing.
    EraseRValIfTemporary();
    if (ask) force = flags.toBeSaved || flags.modified;
    if (!flags.toBeSaved && !force) return true;
    if (ask) {
        std::string text;
        FormatMessageString(LoadLangString(20327), {win::AnsiFileToUtf8(m.roadName)}, text, 512);
        // The answer 0 cancels, 2 closes without saving, and anything else saves. With no one to
        // ask, the road is saved.
        const int answer = RoadDataSeams().AskYesNoCancel ? RoadDataSeams().AskYesNoCancel(text) : 1;
        if (answer == 0) return false;
        if (answer == 2) {
            EraseNatXSIfTemporary();
            EraseOrphanNatSu();
            if (RoadChangedHandler) RoadChangedHandler();
            if (RoadDataSeams().RemoveStationLabels) RoadDataSeams().RemoveStationLabels();
            flags.modified = flags.toBeSaved = false;
            return true;
        }
    }
    // From here the road's files are written: the project does not close under the save.
    const TRoadSaveScope saving;
    // The update precedes the save because the stale flag is part of the definition's header.
    if (m.naturalSectionsStale && RoadDataSeams().UpdateNaturalSectionsIfStale) RoadDataSeams().UpdateNaturalSectionsIfStale();
    if (m.problemMark) RoadDataShowError(LoadLangString(10155));
    m.problemMark = false;
    // If this fails the road values are not written either, so they do not get ahead of the
    // definition.
    if (!SaveRoadDefinition()) return false;
    if (force) {
        TNatXSSection first;
        // Sections that are still stale cannot give valid road values, so an old RVAL is erased
        // and the modified flag stays as it is.
        if (m.naturalSectionsStale) {
            EraseFile(FoundRoadFile(RoadDataFileName(GetCurrentRoadIndex(), "RVAL")));
        } else if (m.alignmentTable != 0 && EnsureNatXSLoaded() && !FirstNatXS(first)) {
            // A road without natural cross-sections has no road values: once its definition is
            // saved nothing of it is left to save. The commands that need the values still write
            // them first and refuse while there are no sections.
            EraseFile(FoundRoadFile(RoadDataFileName(GetCurrentRoadIndex(), "RVAL")));
            flags.modified = false;
            RoadFileMarks().temporaryRVal = false;
            if (RoadDataSeams().RValWritten) RoadDataSeams().RValWritten();
        } else if (WriteRValFile()) {
            flags.modified = false;
            RoadFileMarks().temporaryRVal = false;
            if (RoadDataSeams().RValWritten) RoadDataSeams().RValWritten();
        } else {
            // The definition is saved by now, but the modified flag stays set, so the next attempt
            // asks and writes again.
            return false;
        }
    }
    return true;
}

// Brings the road values in RVAL up to date for work that needs them, without saving the
// definition: toBeSaved stays as it was.
bool SaveRoadIfModified()
{
    const TRdBusyCursor busy;
    // A missing RVAL is written even for an unmodified road, so success always means that the file
    // is there.
    if (!RoadFlags().modified && RValFileExists()) return true;
    const TRoadSaveScope saving;
    if (RoadDataSeams().UpdateNaturalSectionsIfStale) RoadDataSeams().UpdateNaturalSectionsIfStale();
    if (!WriteRValFile()) {
        RoadDataShowError(LoadLangString(20442));
        return false;
    }
    RoadFlags().modified = false;
    // The values may belong to changes the user has yet to save, so the file is marked temporary;
    // CloseRoad and DiscardRoadChanges erase it, and a full save writes a lasting one.
    RoadFileMarks().temporaryRVal = true;
    return true;
}
