/*
 * Runs the options dialog of the current road: start station, station interval, sample width,
 * natural surfaces, materials and position labels. Edits to secondary surfaces and to materials go
 * into the surface store as they are made and set surfacesChanged_, while the other fields wait
 * for OKButtonClick, which validates and applies them in turn. KeepSecondary writes the derivation
 * on show back to its surface, so handlers that move to another surface call it first. The flag
 * showing_ mutes change handlers while code fills the controls. RoadOptionsCommand opens the form
 * and saves surface changes that outlive a Cancel.
 */
#include "road/editor/RoadOptionsForm.h"

#include "platform/vcl/Dialogs.h"
#include "platform/win/WinUser.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/NatSurfaceEdit.h"
#include "road/editor/RoadDisplay.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr unsigned TextCaption = 21056, TextSurfaceUnreadable = 20400, TextInsertPrompt = 20401,
                   TextInsertCaption = 20402, TextRenamePrompt = 20403, TextRenameCaption = 20404,
                   TextStoreFailed = 20405, TextPrimaryMissing = 20406, TextNone = 23187,
                   TextAllFiles = 58415;
// Also the room for a source name in a definition: it starts at byte 10, and 10 + 34 = 44 is where
// the height offset begins.
constexpr int NameLength = 34;
constexpr int InputHelp = 3538;


// The source name and height offset of a parallel surface's definition.
std::string SourceName(const TNatSurfaceDefinition& d)
{
    // Byte 9 holds the name's length and the characters follow it. The cap at 34 keeps a larger
    // length from carrying the read on into the height offset.
    const auto* b = reinterpret_cast<const std::uint8_t*>(&d);
    const int len = std::min<int>(b[9], NameLength);
    return std::string(reinterpret_cast<const char*>(b + 10), static_cast<std::size_t>(len));
}
double HeightOffset(const TNatSurfaceDefinition& d)
{
    // Copied out as bytes because a double at byte 44 need not be aligned. An offset that is not
    // set reads as 0.
    double v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&d) + 44, sizeof v);
    return v == RoadNull ? 0 : v;
}
// The definition of a surface taken from a terrain model (kind 3), placed at the road's start
// station. It holds no terrain name: the surface's own name ties it to the model.
TNatSurfaceDefinition TerrainDefinition()
{
    TNatSurfaceDefinition d{};
    d.chainage = RoadModel().startStation;
    d.kind = 3;
    d.value1 = d.value2 = 0.001;
    return d;
}
TNatSurfaceDefinition ParallelDefinition(const std::string& source, double offset)
{
    // The record starts zeroed, so the bytes after a short name are the same on each call;
    // KeepSecondary compares records by their bytes and would otherwise see a change where there
    // is none.
    TNatSurfaceDefinition d{};
    d.chainage = RoadModel().startStation;
    d.kind = 1;
    auto* b = reinterpret_cast<std::uint8_t*>(&d);
    const std::size_t n = std::min<std::size_t>(source.size(), NameLength);
    b[9] = static_cast<std::uint8_t>(n);
    std::memcpy(b + 10, source.data(), n);
    std::memcpy(b + 44, &offset, sizeof offset);
    return d;
}

// The road's surfaces in display order.
std::vector<int> SurfacesInOrder()
{
    std::vector<int> out;
    TNatSurfHeader h;
    if (!GetNatSurfHeader(h)) return out;
    for (int p = 0; p < h.count && p < NatSurfaceMax; ++p) out.push_back(h.order[p]);
    return out;
}

// The primary surface is not marked as such: it is the first in display order whose first
// definition is of kind 3. A change of order or derivation can therefore make another surface the
// primary one. 0 when there is none.
int PrimarySurface()
{
    for (int n : SurfacesInOrder()) {
        const std::vector<TNatSurfaceDefinition> d = ReadNatSurfaceDefinitions(n);
        if (!d.empty() && d.front().kind == 3) return n;
    }
    return 0;
}

// The definitions of the surface stored again (the record keeps its number and place).
bool StoreDefinitions(int n, const std::vector<TNatSurfaceDefinition>& definitions)
{
    // The record is read first so that its name and material go back in along with the new
    // definitions.
    TNatSurfaceRecord r;
    return ReadNatSurface(n, r) && AddNatSurface(r, definitions);
}

// Every parallel surface that names the old surface names the new one.
void RetargetParallels(const std::string& from, const std::string& to)
{
    // A parallel surface holds its source by name, not by number, so a rename has to be followed
    // by this call or the link is lost. Case counts in the comparison.
    for (int n : SurfacesInOrder()) {
        std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(n);
        bool changed = false;
        for (TNatSurfaceDefinition& d : defs)
            if (d.kind == 1 && SourceName(d) == from) {
                const TNatSurfaceDefinition copy = ParallelDefinition(to, HeightOffset(d));
                // The 35 bytes from byte 9 are the length byte and the 34 characters of the name.
                // The chainage and the height offset keep their values.
                std::memcpy(reinterpret_cast<std::uint8_t*>(&d) + 9, reinterpret_cast<const std::uint8_t*>(&copy) + 9, 35);
                changed = true;
            }
        if (changed) StoreDefinitions(n, defs);
    }
}

void MarkSectionsStale() { RoadModel().naturalSectionsStale = true; }

// The road's display order with the named surfaces in the given order: the places they hold are
// filled by them in turn, the other surfaces keep theirs.
std::vector<int> OrderWithListed(const std::vector<std::string>& listed)
{
    // The list leaves out the primary surface, which must keep its place when others are dragged.
    // Example: order 4, 2, 7, 5 with lines naming 7, 2, 5. Surface 4 is not listed and stays; the
    // next three places take 7, 2 and 5 in turn, giving 4, 7, 2, 5.
    std::vector<int> order = SurfacesInOrder();
    std::vector<int> numbers;
    for (const std::string& name : listed) numbers.push_back(NatSurfaceNumber(name));
    std::size_t next = 0;
    for (int& n : order)
        if (next < numbers.size() && std::find(numbers.begin(), numbers.end(), n) != numbers.end()) n = numbers[next++];
    return order;
}

// The list's lines with the line at source moved to target.
std::vector<std::string> MovedLines(const std::vector<std::string>& lines, int source, int target)
{
    // The line is taken out before it is put in, so target is its index in the finished list
    // whichever way it moves: A, B, C, D with source 0 and target 2 gives B, C, A, D. Both indices
    // must lie within the lines.
    std::vector<std::string> out = lines;
    const std::string moved = out[static_cast<std::size_t>(source)];
    out.erase(out.begin() + source);
    out.insert(out.begin() + target, moved);
    return out;
}

// A surface derived from another cannot lead the display order (the section computation starts
// from the first surface).
bool LeadsWithParallel(const std::vector<int>& order)
{
    if (order.empty()) return false;
    const std::vector<TNatSurfaceDefinition> d = ReadNatSurfaceDefinitions(order.front());
    return !d.empty() && d.front().kind == 1;
}

// The number of the road's surface of that name, 0 when it has none.
int SurfaceNamed(const std::string& name)
{
    const int n = NatSurfaceNumber(name);
    return n >= 1 && n <= NatSurfaceMax ? n : 0;
}

}  // namespace

// Replaces the road's surfaces with a single one at place 1. With no terrain given, it takes the
// old primary's name, or the language text for none, and carries no derivation. OKButtonClick
// saves the surfaces afterwards.
bool SetSingleRoadSurface(const std::string& terrain)
{
    if (!LoadNatSurfaces()) return false;
    std::string name = terrain;
    if (name.empty()) {
        // The old primary's name has to be read before the loop below deletes the surface that
        // bears it.
        const int primary = PrimarySurface();
        name = primary > 0 ? NatSurfaceName(primary) : LoadLangString(TextNone);
    }
    for (int n = NatSurfaceMax; n >= 1; --n)
        if (!NatSurfaceName(n).empty()) DeleteNatSurface(n);
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, name.substr(0, NameLength));
    r.place = 1;
    TNatSurfaceDefinition d = TerrainDefinition();
    if (terrain.empty()) {
        d.kind = NatSurfNoDefinition;
        d.value1 = d.value2 = RoadNull;
    }
    return AddNatSurface(r, {d});
}

std::string PrimaryRoadSurfaceName()
{
    const int n = PrimarySurface();
    return n > 0 ? NatSurfaceName(n) : std::string();
}

// Makes the terrain the road's primary surface. An existing primary is renamed rather than
// replaced, and the parallels that name it follow; otherwise a new surface is added at place 1. It
// returns true without a change when the names differ just in case, and refuses a name held by
// another surface with road error 54.
bool SetPrimaryRoadSurface(const std::string& terrain)
{
    if (!LoadNatSurfaces() || terrain.empty()) return false;
    const std::string name = terrain.substr(0, NameLength);
    const int primary = PrimarySurface();
    if (primary > 0) {
        const std::string old = NatSurfaceName(primary);
        if (UpperStr(old) == UpperStr(name)) return true;
        if (SurfaceNamed(name) != 0) {
            RoadError(54, name);
            return false;
        }
        if (!RenameNatSurface(primary, name)) return false;
        RetargetParallels(old, name);
        return true;
    }
    if (SurfaceNamed(name) != 0) {
        RoadError(54, name);
        return false;
    }
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, name);
    r.place = 1;
    return AddNatSurface(r, {TerrainDefinition()});
}

// Gives one interval and one width to every range of the road, so ranges that differed before no
// longer do. Records count from 1 and are changed in a copy that is put back.
void SetRangeIntervalAndWidth(double interval, double width)
{
    TRoadModel& m = RoadModel();
    for (int n = 1; n <= m.rangeCount && m.ranges != 0; ++n) {
        RangeRecord r;
        PagedArrayGet(m.ranges, n, &r);
        r.width1 = r.width2 = width;
        r.value56 = interval;
        PagedArrayPut(m.ranges, n, &r);
    }
}

namespace {

void Move(double& station, double d)
{
    // RoadNull marks a station that is not set; adding d would turn it into an ordinary number.
    if (station != RoadNull) station += d;
}
// Moves the double at byte at of a raw record. It is copied in and out because stations can start
// at odd bytes, such as 1 and 21 in a range.
void MoveAt(std::uint8_t* record, std::size_t at, double d)
{
    double v;
    std::memcpy(&v, record + at, sizeof v);
    Move(v, d);
    std::memcpy(record + at, &v, sizeof v);
}

// The records of a table, each with its number, to be moved and written back.
template <std::size_t Size> struct TMovedRecords {
    // Set by each Take, while Commit writes all the records to this one table, so an instance must
    // take from a single table. Without records Commit does nothing.
    TPagedArrayHandle table = 0;
    std::vector<std::pair<int, std::array<std::uint8_t, Size>>> records;
    // Keeps a copy of record n as the table has it; the caller then moves the stations in
    // records.back(). Size has to be the table's record size, since PagedArrayGet is given no
    // length.
    void Take(TPagedArrayHandle t, int n)
    {
        table = t;
        std::array<std::uint8_t, Size> r;
        PagedArrayGet(t, n, r.data());
        records.emplace_back(n, r);
    }
    void Commit() const
    {
        for (const auto& [n, r] : records) PagedArrayPut(table, n, r.data());
    }
};

// The numbers of a chain of records linked by the 16-bit field at nextAt, from first, as far as
// they stay in the table and do not loop.
std::vector<int> ChainNumbers(TPagedArrayHandle table, int first, std::size_t nextAt, std::size_t size)
{
    // A number outside the table, such as 0, ends the chain, and at most 1000 records are
    // followed. In a looping chain numbers come back more than once; MoveRoadStations still shifts
    // such a record by d once, because each Take reads the unmoved record and the copies are
    // equal.
    std::vector<int> out;
    std::vector<std::uint8_t> r(size);
    for (int n = first, steps = 0; table != 0 && n >= 1 && n <= PagedArrayHighestIndex(table) && steps < 1000; ++steps) {
        out.push_back(n);
        PagedArrayGet(table, n, r.data());
        std::int16_t next;
        std::memcpy(&next, r.data() + nextAt, sizeof next);
        n = next;
    }
    return out;
}

}  // namespace

// Shifts the road's stations by d, for instance by 100 when the start goes from 0 to 100: a range
// from 0 to 500 then runs from 100 to 600. Copies of the table records are moved, the natural
// surfaces are stored and saved, then the copies are written and the derived data recomputed. On
// false, the road's tables and the model's stations have not been touched.
bool MoveRoadStations(double d)
{
    TRoadModel& m = RoadModel();
    // Everything is moved in copies first; the road changes only when the natural surfaces are saved.
    TMovedRecords<298> alignment;
    for (int s = 0; s < AlignmentCount; ++s) {
        if (s > 0 && !StringEntry(s).used) continue;
        // The table holds two record layouts of the same 298 bytes. A string of type 1 consists of
        // dependent elements, with a station at both ends; the other strings hold IPs, with one
        // middle station to move.
        const bool dependent = s > 0 && StringEntry(s).type == 1;
        for (int n : ChainNumbers(m.alignmentTable, m.ipChains[s].first, 0, 298)) {
            alignment.Take(m.alignmentTable, n);
            std::uint8_t* r = alignment.records.back().second.data();
            if (dependent) {
                MoveAt(r, offsetof(DependentElementRecord, start) + offsetof(AlignmentPosition, station), d);
                MoveAt(r, offsetof(DependentElementRecord, end) + offsetof(AlignmentPosition, station), d);
            } else {
                MoveAt(r, offsetof(HorizIPRecord, middleStation), d);
            }
        }
    }
    TMovedRecords<66> templates;
    TMovedRecords<180> annotations;
    for (int s = 0; s < AlignmentCount; ++s) {
        if (s > 0 && !StringEntry(s).used) continue;
        // Template changes link to the next record at byte 62 and have their station at byte 1;
        // the annotations below link at byte 176 and have theirs at byte 0.
        for (int n : ChainNumbers(m.templateChanges, m.templateChains[s].first, 62, 66)) {
            templates.Take(m.templateChanges, n);
            MoveAt(templates.records.back().second.data(), 1, d);
        }
        for (int n : ChainNumbers(m.annotations, m.annotationChains[s].first, 176, 180)) {
            annotations.Take(m.annotations, n);
            MoveAt(annotations.records.back().second.data(), 0, d);
        }
    }
    TMovedRecords<72> ranges;
    // Ranges, equations and superelevations are not chained: their records run from 1 to the
    // model's count. Two stations are moved in a range and in an equation, one in a
    // superelevation.
    for (int n = 1; n <= m.rangeCount && m.ranges != 0; ++n) {
        ranges.Take(m.ranges, n);
        MoveAt(ranges.records.back().second.data(), 1, d);
        MoveAt(ranges.records.back().second.data(), 21, d);
    }
    TMovedRecords<28> equations;
    for (int n = 1; n <= m.equationCount && m.equations != 0; ++n) {
        equations.Take(m.equations, n);
        MoveAt(equations.records.back().second.data(), 1, d);
        MoveAt(equations.records.back().second.data(), 20, d);
    }
    TMovedRecords<110> supers;
    for (int n = 1; n <= m.superCount && m.superelevations != 0; ++n) {
        supers.Take(m.superelevations, n);
        MoveAt(supers.records.back().second.data(), 34, d);
    }

    // The natural surfaces' definitions: stored moved and saved, put back when the save fails.
    std::vector<std::pair<int, std::vector<TNatSurfaceDefinition>>> before;
    bool surfacesMoved = false, stored = true;
    for (int n : SurfacesInOrder()) {
        std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(n);
        // The unmoved definitions are kept before the change, so that the restore below can put
        // back what was stored so far.
        before.emplace_back(n, defs);
        bool changed = false;
        for (TNatSurfaceDefinition& x : defs)
            if (x.chainage != RoadNull) {
                x.chainage += d;
                changed = true;
            }
        if (changed) {
            stored = stored && StoreDefinitions(n, defs);
            surfacesMoved = true;
        }
    }
    // The surfaces are saved before the tables are written: a failed save can still be undone
    // here, whereas tables already written would leave the road and its surfaces at different
    // stations.
    if (!stored || (surfacesMoved && !SaveNatSurfaces())) {
        for (const auto& [n, defs] : before) StoreDefinitions(n, defs);
        ShowMessage(LoadLangString(TextStoreFailed));
        return false;
    }
    alignment.Commit();
    templates.Commit();
    annotations.Commit();
    ranges.Commit();
    equations.Commit();
    supers.Commit();
    Move(m.startStation, d);
    Move(m.endStation, d);
    Move(m.masterStart, d);
    Move(m.masterEnd, d);
    // The master's ends are those of its first and last IP (a road read from its file may not have
    // them yet), so that the upkeep below measures against the moved alignment.
    const std::vector<HorizIPRecord> master = AlignmentChain<HorizIPRecord>(m.ipChains[0].first);
    if (!master.empty()) {
        m.masterStart = master.front().middleStation;
        m.masterEnd = master.back().middleStation;
    }
    // The road brought up to date: the sections out of date, every position placed again on its IP,
    // every string marked for recompute, the dependent strings drawn again where they now are and
    // their VIP curves computed again; then the current string made current again.
    RecomputeEverything();
    if (RoadDataSeams().MakeStringCurrent) RoadDataSeams().MakeStringCurrent(m.currentString);
    MarkRoadModified(true);
    return true;
}

// Stores the label options and redraws when something changed. Both kinds of label share one size.
// moved forces the redraw after a change of the start station even when the options are as before;
// false means nothing was done.
bool ApplyPositionLabelOptions(bool curveLabels, bool sectionLabels, double size, bool moved)
{
    TRoadEditState& st = RoadEditState();
    const bool changed = st.labels[0].on != curveLabels || st.labels[1].on != sectionLabels ||
                         !EqualWithinTol(st.labels[0].size, size, 1e-9) || !EqualWithinTol(st.labels[1].size, size, 1e-9);
    if (!moved && !changed) return false;
    st.labels[0].on = curveLabels, st.labels[1].on = sectionLabels;
    st.labels[0].size = st.labels[1].size = size;
    const int road = GetCurrentRoadIndex();
    if (curveLabels || sectionLabels) {
        // The redraw takes the road's old labels away first.
        UpdateRoadDisplay();
    } else {
        if (road > 0) RemoveRoadPlanEntities(road, false);
        if (VesqorSeams().RedrawAllDisplays) VesqorSeams().RedrawAllDisplays();
    }
    return true;
}

// Asks until it gets a name that no surface of the road has, or the user cancels. A blank answer
// asks again; a name in use shows road error 54 first, and on a rename the surface's present name
// counts as in use. A cancel leaves the caller's string alone.
bool AskNewSurfaceName(unsigned caption, unsigned prompt, std::string& name)
{
    for (;;) {
        std::string text;
        if (!ShowInputBoxLtd(LoadLangString(caption), LoadLangString(prompt), text, InputHelp, false, NameLength))
            return false;
        text = Trim(text);
        if (text.empty()) continue;
        if (SurfaceNamed(text) != 0) {
            RoadError(54, text);
            continue;
        }
        name = text.substr(0, NameLength);
        return true;
    }
}

// The handlers are registered under their names before ReadVesqorForm reads the form, so that its
// events can be tied to them. The controls are looked up after that, once the form has them.
TPellamOptionsForm::TPellamOptionsForm(TComponent* owner) : TPellamForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("PagesChange", TNotifyEvent([this](TObject* s) { PagesChange(s); }));
    RegisterMethod("DTMSurfaceListChange", TNotifyEvent([this](TObject* s) { DTMSurfaceListChange(s); }));
    RegisterMethod("SecondarySurfaceListClick", TNotifyEvent([this](TObject* s) { SecondarySurfaceListClick(s); }));
    RegisterMethod("SecondarySurfaceListKeyDown", TKeyEvent([this](TObject* s, unsigned short& k, TShiftState sh) {
                       SecondarySurfaceListKeyDown(s, k, sh);
                   }));
    RegisterMethod("DerivationClick", TNotifyEvent([this](TObject* s) { DerivationClick(s); }));
    RegisterMethod("PrimaryMaterialChange", TNotifyEvent([this](TObject* s) { PrimaryMaterialChange(s); }));
    RegisterMethod("SecondaryMaterialChange", TNotifyEvent([this](TObject* s) { SecondaryMaterialChange(s); }));
    RegisterMethod("AnnotBoxClick", TNotifyEvent([this](TObject* s) { AnnotBoxClick(s); }));
    RegisterMethod("InsertButtonClick", TNotifyEvent([this](TObject* s) { InsertButtonClick(s); }));
    RegisterMethod("DeleteButtonClick", TNotifyEvent([this](TObject* s) { DeleteButtonClick(s); }));
    RegisterMethod("RenameButtonClick", TNotifyEvent([this](TObject* s) { RenameButtonClick(s); }));
    RegisterMethod("OKButtonClick", TNotifyEvent([this](TObject* s) { OKButtonClick(s); }));
    RegisterMethod("PrimarySourceClick", TNotifyEvent([this](TObject* s) { PrimarySourceClick(s); }));
    RegisterMethod("BrowseButtonClick", TNotifyEvent([this](TObject* s) { BrowseButtonClick(s); }));
    RegisterMethod("SecondaryDTMSurfaceListChange", TNotifyEvent([this](TObject* s) { SecondaryDTMSurfaceListChange(s); }));
    ReadVesqorForm(*this, "PellamOptionsForm");
    Pages = Find<TPageControl>("Pages");
    ParamsTab = Find<TTabSheet>("ParamsTab");
    SurfacesTab = Find<TTabSheet>("SurfacesTab");
    StationsTab = Find<TTabSheet>("StationsTab");
    StartChain = Find<TChainageEdit>("StartChain");
    StationInterval = Find<TDistanceEdit>("StationInterval");
    DTMSurfaceList = Find<TComboBox>("DTMSurfaceList");
    SampleWidth = Find<TDistanceEdit>("SampleWidth");
    PrimaryDTMSurfaceList = Find<TComboBox>("PrimaryDTMSurfaceList");
    PrimaryMaterial = Find<TComboBox>("PrimaryMaterial");
    PrimaryDTM = Find<TRadioButton>("PrimaryDTM");
    PrimarySupplied = Find<TRadioButton>("PrimarySupplied");
    SuppliedFilename = Find<TEdit>("SuppliedFilename");
    BrowseButton = Find<TResButton>("BrowseButton");
    SecondaryMaterial = Find<TComboBox>("SecondaryMaterial");
    SecondarySurfaceList = Find<TListBox>("SecondarySurfaceList");
    SecondaryDTM = Find<TRadioButton>("SecondaryDTM");
    SecondaryParallel = Find<TRadioButton>("SecondaryParallel");
    SecondaryParallelName = Find<TComboBox>("SecondaryParallelName");
    SecondaryDTMSurfaceList = Find<TComboBox>("SecondaryDTMSurfaceList");
    SecondarySurfaceList->OnDragOver = [this](TObject* s, int from, int to, bool& accept) {
        SecondarySurfaceListDragOver(s, from, to, accept);
    };
    SecondarySurfaceList->OnDragDrop = [this](TObject* s, int from, int to) { SecondarySurfaceListDragDrop(s, from, to); };
    ParallelHeightDifference = Find<THeightEdit>("ParallelHeightDifference");
    ChainTol = Find<TDistanceEdit>("ChainTol");
    CLannotCheckBox = Find<TResCheckBox>("CLannotCheckBox");
    XSannotCheckBox = Find<TResCheckBox>("XSannotCheckBox");
    AnnotSize = Find<TDistanceEdit>("AnnotSize");
    AnnotSize->MinValue = 1;
    AnnotSize->MaxValue = 200;
    InsertButton = Find<TResButton>("InsertButton");
    DeleteButton = Find<TResButton>("DeleteButton");
    RenameButton = Find<TResButton>("RenameButton");
    OKButton = Find<TResButton>("OKButton");
    CancelButton = Find<TResButton>("CancelButton");
    for (TDistanceEdit* e : {StationInterval, SampleWidth}) {
        e->MinValue = 0.01L;
        e->MaxValue = 100000;
    }
    SetCaption(LoadLangString(TextCaption));
    HelpContext = HelpContextOfForm("TPellamOptionsForm");
    ParamsTab->HelpContext = HelpContextOfForm("TPellamOptionsForm.paramstab");
    SurfacesTab->HelpContext = HelpContextOfForm("TPellamOptionsForm.surfacestab");
}

void TPellamOptionsForm::FormShow(TObject*)
{
    showing_ = true;
    const bool skin = PellamState().SkinMode;
    StationsTab->TabVisible = false;
    SurfacesTab->TabVisible = !skin;
    Pages->SetActivePage(ParamsTab);
    TRoadModel& m = RoadModel();
    // The start, interval and width are remembered as shown, because OKButtonClick compares
    // against them to find what was edited.
    shownStart_ = m.startStation;
    StartChain->SetValue(shownStart_);
    const TRoadEditState& st = RoadEditState();
    ChainTol->SetValue(st.design.chainTol);
    ChainTol->SetVisible(!skin);
    if (auto* label = Find<TResLabel>("ChainTolLabel")) label->SetVisible(!skin);
    CLannotCheckBox->SetChecked(st.labels[0].on);
    XSannotCheckBox->SetChecked(st.labels[1].on);
    AnnotSize->SetValue(st.labels[0].size);
    AnnotBoxClick(nullptr);
    if (m.rangeCount <= 0) ResetRoadRanges();
    // The values shown come from three sources in rising order of weight: these fixed ones,
    // DefaultRangeValues, and the road's first range where its value is set and positive. Later
    // ranges with other values are not shown.
    double width = 50, interval = 20;
    DefaultRangeValues(width, interval);
    if (m.rangeCount > 0 && m.ranges != 0) {
        RangeRecord r;
        PagedArrayGet(m.ranges, 1, &r);
        if (r.value56 != RoadNull && r.value56 > 0) interval = r.value56;
        if (r.width2 != RoadNull && r.width2 > 0) width = r.width2;
    }
    shownInterval_ = interval, shownWidth_ = width;
    StationInterval->SetValue(interval);
    SampleWidth->SetValue(width);

    LoadNatSurfaces();
    std::vector<std::string> terrains;
    FillSurfaceList(terrains, false, true);
    const std::string primary = PrimaryRoadSurfaceName();
    DTMSurfaceList->Items.Clear();
    PrimaryDTMSurfaceList->Items.Clear();
    SecondaryDTMSurfaceList->Items.Clear();
    DTMSurfaceList->Items.Add(LoadLangString(TextNone));
    int chosen = 0, chosenPrimary = -1;
    for (std::size_t k = 0; k < terrains.size(); ++k) {
        DTMSurfaceList->Items.Add(terrains[k]);
        PrimaryDTMSurfaceList->Items.Add(terrains[k]);
        SecondaryDTMSurfaceList->Items.Add(terrains[k]);
        if (!primary.empty() && UpperStr(terrains[k]) == UpperStr(primary)) {
            chosen = static_cast<int>(k) + 1;
            chosenPrimary = static_cast<int>(k);
        }
    }
    DTMSurfaceList->SetItemIndex(chosen);
    PrimaryDTMSurfaceList->SetItemIndex(chosenPrimary);
    // The road's primary surface is taken from a terrain model: DTM is chosen, no file supplied.
    PrimaryDTM->SetChecked(true);
    SuppliedFilename->SetText("");
    PrimarySourceClick(nullptr);
    SampleWidth->SetEnabled(!skin || chosen > 0);
    // The one surface of the road is chosen here only in skin mode; otherwise on the Surfaces page.
    DTMSurfaceList->SetVisible(skin);
    if (auto* label = Find<TResLabel>("DTMSurfaceLabel")) label->SetVisible(skin);
    // Both material lists offer the materials library; the primary shows its surface's material.
    // Opening the options offers no new library: without one the lists stay empty.
    PrimaryMaterial->Items.Clear();
    SecondaryMaterial->Items.Clear();
    const std::vector<std::string> materials = MaterialLibraryPresent() ? MaterialNames() : std::vector<std::string>();
    for (const std::string& material : materials) {
        PrimaryMaterial->Items.Add(material);
        SecondaryMaterial->Items.Add(material);
    }
    TNatSurfaceRecord primaryRecord;
    const int primaryNumber = SurfaceNamed(Trim(primary));
    PrimaryMaterial->SetItemIndex(primaryNumber > 0 && ReadNatSurface(primaryNumber, primaryRecord)
                                      ? PrimaryMaterial->Items.IndexOf(NatSurfaceRecordMaterial(primaryRecord))
                                      : -1);
    FillSecondaryList();
    ShowSecondary(-1);
    // From here on this flag tells OKButtonClick and RoadOptionsCommand that the surfaces need
    // saving.
    surfacesChanged_ = false;
    UpdateButtons();
    showing_ = false;
}

// Refills two lists in display order. The secondary list omits the primary surface while the list
// of parallel sources includes it, so an index in one does not fit the other. An unnamed surface
// ends the fill with a message. ShowSecondary has to follow, since shownSecondary_ is an index
// into the old lines.
void TPellamOptionsForm::FillSecondaryList()
{
    const std::string primary = PrimaryRoadSurfaceName();
    SecondarySurfaceList->Items.Clear();
    SecondaryParallelName->Items.Clear();
    for (int n : SurfacesInOrder()) {
        const std::string name = NatSurfaceName(n);
        if (name.empty()) {
            ShowMessage(LoadLangString(TextSurfaceUnreadable));
            break;
        }
        SecondaryParallelName->Items.Add(name);
        if (name != primary) SecondarySurfaceList->Items.Add(name);
    }
}

// Shows the surface on a line of the secondary list, or clears the controls for an index outside
// it. Edits to the surface shown before are not stored here, so KeepSecondary comes first where
// they matter.
void TPellamOptionsForm::ShowSecondary(int index)
{
    // The old flag is restored at the end rather than cleared, because FormShow calls this with
    // showing_ already set. Without the flag, a DerivationClick raised by the radio buttons would
    // blank the source and height.
    const bool was = showing_;
    showing_ = true;
    shownSecondary_ = index >= 0 && index < SecondarySurfaceList->Items.Count() ? index : -1;
    SecondarySurfaceList->SetItemIndex(shownSecondary_);
    // 0 stands for no derivation: both radio buttons are then off, and KeepSecondary leaves the
    // surface as it is.
    int kind = 0;
    std::string source;
    double offset = 0;
    if (shownSecondary_ >= 0) {
        const int n = SurfaceNamed(SecondarySurfaceList->Items.Get(shownSecondary_));
        const std::vector<TNatSurfaceDefinition> d = n > 0 ? ReadNatSurfaceDefinitions(n) : std::vector<TNatSurfaceDefinition>{};
        if (!d.empty()) {
            kind = d.front().kind;
            if (kind == 1) source = Trim(SourceName(d.front())), offset = HeightOffset(d.front());
        }
    }
    TNatSurfaceRecord shown;
    const int shownNumber = shownSecondary_ >= 0 ? SurfaceNamed(SecondarySurfaceList->Items.Get(shownSecondary_)) : 0;
    SecondaryMaterial->SetItemIndex(shownNumber > 0 && ReadNatSurface(shownNumber, shown)
                                        ? SecondaryMaterial->Items.IndexOf(NatSurfaceRecordMaterial(shown))
                                        : -1);
    SecondaryMaterial->SetEnabled(shownNumber > 0);
    SecondaryDTM->SetChecked(kind == 3);
    SecondaryParallel->SetChecked(kind == 1);
    SecondaryParallelName->SetItemIndex(source.empty() ? -1 : SecondaryParallelName->Items.IndexOf(source));
    ParallelHeightDifference->SetValue(offset);
    SecondaryParallelName->SetEnabled(kind == 1);
    ParallelHeightDifference->SetEnabled(kind == 1);
    ShowSecondaryTerrain();
    SecondaryDTMSurfaceList->SetEnabled(kind == 3);
    UpdateButtons();
    showing_ = was;
}

// Selects the terrain whose name equals that of the surface shown, outer blanks and case ignored.
// There is no selection when the surface is not from a terrain model or no terrain bears its name.
void TPellamOptionsForm::ShowSecondaryTerrain()
{
    int at = -1;
    if (shownSecondary_ >= 0 && SecondaryDTM->Checked()) {
        const std::string name = UpperStr(Trim(SecondarySurfaceList->Items.Get(shownSecondary_)));
        for (int k = 0; k < SecondaryDTMSurfaceList->Items.Count() && at < 0; ++k)
            if (UpperStr(Trim(SecondaryDTMSurfaceList->Items.Get(k))) == name) at = k;
    }
    const bool was = showing_;
    showing_ = true;
    SecondaryDTMSurfaceList->SetItemIndex(at);
    showing_ = was;
}

// Writes the derivation on show into the first definition of its surface; later definitions stay.
// It returns true also when there is nothing to write, and false just when the store fails, so
// that a caller can stop. Unchanged input is not stored, so mere browsing does not set
// surfacesChanged_.
bool TPellamOptionsForm::KeepSecondary()
{
    if (shownSecondary_ < 0) return true;
    const int n = SurfaceNamed(SecondarySurfaceList->Items.Get(shownSecondary_));
    if (n <= 0) return true;
    std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(n);
    TNatSurfaceDefinition d;
    if (SecondaryParallel->Checked()) {
        const int at = SecondaryParallelName->ItemIndex();
        const std::string source = at >= 0 ? SecondaryParallelName->Items.Get(at) : std::string();
        d = ParallelDefinition(source, static_cast<double>(ParallelHeightDifference->Value()));
    } else if (SecondaryDTM->Checked()) {
        d = TerrainDefinition();
    } else {
        return true;
    }
    // Both builders set the chainage to the road's start. The stored one is put back so that
    // editing the derivation does not move it and an unedited surface can compare equal below.
    if (!defs.empty()) d.chainage = defs.front().chainage;
    const bool same = !defs.empty() && std::memcmp(&defs.front(), &d, sizeof d) == 0;
    if (same) return true;
    if (defs.empty()) defs.push_back(d);
    else defs.front() = d;
    if (!StoreDefinitions(n, defs)) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return false;
    }
    surfacesChanged_ = true;
    return true;
}

void TPellamOptionsForm::UpdateButtons()
{
    const bool surfaces = Pages->ActivePage() == SurfacesTab;
    InsertButton->SetVisible(surfaces);
    DeleteButton->SetVisible(surfaces);
    RenameButton->SetVisible(surfaces);
    DeleteButton->SetEnabled(shownSecondary_ >= 0);
    RenameButton->SetEnabled(shownSecondary_ >= 0);
}

void TPellamOptionsForm::PagesChange(TObject*) { UpdateButtons(); }

void TPellamOptionsForm::DTMSurfaceListChange(TObject*) { SampleWidth->SetEnabled(DTMSurfaceList->ItemIndex() > 0); }

void TPellamOptionsForm::SecondarySurfaceListClick(TObject*)
{
    const int index = SecondarySurfaceList->ItemIndex();
    // A click on the line already shown must not reload the controls, which would drop edits not
    // yet kept.
    if (index == shownSecondary_) return;
    // The edits belong to the surface in shownSecondary_, so they are stored before the form moves
    // on. When that fails the selection goes back, or the list would mark one surface while the
    // controls show another.
    if (!KeepSecondary()) {
        SecondarySurfaceList->SetItemIndex(shownSecondary_);
        return;
    }
    ShowSecondary(index);
}

void TPellamOptionsForm::SecondarySurfaceListKeyDown(TObject*, unsigned short& key, TShiftState)
{
    if (key == VK_INSERT) {
        InsertButtonClick(nullptr);
        key = 0;
    } else if (key == VK_DELETE) {
        DeleteButtonClick(nullptr);
        key = 0;
    }
}

void TPellamOptionsForm::AnnotBoxClick(TObject*)
{
    // OKButtonClick goes by this state: a disabled size is neither validated nor applied.
    AnnotSize->SetEnabled(CLannotCheckBox->Checked() || XSannotCheckBox->Checked());
}

void TPellamOptionsForm::PrimarySourceClick(TObject*)
{
    const bool supplied = PrimarySupplied->Checked();
    PrimaryDTMSurfaceList->SetEnabled(!supplied);
    SuppliedFilename->SetEnabled(supplied);
    BrowseButton->SetEnabled(supplied);
}

void TPellamOptionsForm::BrowseButtonClick(TObject*)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = LoadLangString(TextAllFiles);
    dialog.FileName = Trim(SuppliedFilename->Text());
    dialog.Options = ofHideReadOnly | ofEnableSizing | ofFileMustExist;
    if (dialog.Execute()) SuppliedFilename->SetText(dialog.FileName);
}

// Follows the user's choice between terrain and parallel. A newly chosen parallel starts with no
// source and a height of 0. Nothing is stored until KeepSecondary runs.
void TPellamOptionsForm::DerivationClick(TObject*)
{
    if (showing_) return;
    const bool parallel = SecondaryParallel->Checked();
    SecondaryParallelName->SetEnabled(parallel);
    ParallelHeightDifference->SetEnabled(parallel);
    SecondaryDTMSurfaceList->SetEnabled(SecondaryDTM->Checked());
    ShowSecondaryTerrain();
    if (parallel) {
        SecondaryParallelName->SetItemIndex(-1);
        ParallelHeightDifference->SetValue(0);
    }
}

// A surface from a terrain model bears the model's name, so choosing another terrain means
// renaming the surface. When the choice is refused or fails, ShowSecondaryTerrain sets the list
// back to the terrain still in force.
void TPellamOptionsForm::SecondaryDTMSurfaceListChange(TObject*)
{
    if (showing_ || shownSecondary_ < 0 || !SecondaryDTM->Checked()) return;
    const int at = SecondaryDTMSurfaceList->ItemIndex();
    if (at < 0) return;
    const std::string old = SecondarySurfaceList->Items.Get(shownSecondary_);
    const std::string terrain = Trim(SecondaryDTMSurfaceList->Items.Get(at)).substr(0, NameLength);
    if (UpperStr(terrain) == UpperStr(Trim(old))) return;
    // The derivation shown is kept first: the surface is one taken from a terrain model.
    if (!KeepSecondary()) {
        ShowSecondaryTerrain();
        return;
    }
    if (SurfaceNamed(terrain) != 0) {
        RoadError(54, terrain);
        ShowSecondaryTerrain();
        return;
    }
    const int n = SurfaceNamed(old);
    if (n <= 0 || !RenameNatSurface(n, terrain)) {
        ShowMessage(LoadLangString(TextStoreFailed));
        ShowSecondaryTerrain();
        return;
    }
    RetargetParallels(old, terrain);
    surfacesChanged_ = true;
    const int shown = shownSecondary_;
    FillSecondaryList();
    ShowSecondary(shown);
}

// Tries the move on a copy of the lines and accepts it unless the resulting display order would
// start with a parallel surface.
void TPellamOptionsForm::SecondarySurfaceListDragOver(TObject*, int source, int target, bool& accept)
{
    const std::vector<std::string> lines = SecondarySurfaceList->Items.Items();
    accept = source != target && !LeadsWithParallel(OrderWithListed(MovedLines(lines, source, target)));
}

void TPellamOptionsForm::SecondarySurfaceListDragDrop(TObject*, int source, int target)
{
    // Kept before the lines shift, because shownSecondary_ finds its surface by line number.
    if (!KeepSecondary()) return;
    const std::vector<int> order = OrderWithListed(MovedLines(SecondarySurfaceList->Items.Items(), source, target));
    if (!SetNatSurfaceOrder(order)) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return;
    }
    // The order changed: the surfaces are saved when the form closes.
    surfacesChanged_ = true;
    // The index fits the old lines, so it is dropped until ShowSecondary selects the moved
    // surface, which now stands at target.
    shownSecondary_ = -1;
    FillSecondaryList();
    ShowSecondary(target);
}

namespace {

// The surface's material set and the surface stored again with its definitions.
bool StoreMaterial(int n, const std::string& material)
{
    TNatSurfaceRecord r;
    if (!ReadNatSurface(n, r)) return false;
    SetNatSurfaceRecordMaterial(r, material);
    return AddNatSurface(r, ReadNatSurfaceDefinitions(n));
}

}  // namespace

void TPellamOptionsForm::PrimaryMaterialChange(TObject*)
{
    if (showing_) return;
    const int at = PrimaryMaterial->ItemIndex();
    if (at < 0) return;
    // The material goes to the primary surface the road has now. A terrain just picked in the
    // primary list does not count yet, as it takes effect on OK.
    const int n = SurfaceNamed(Trim(PrimaryRoadSurfaceName()));
    if (n <= 0) {
        ShowMessage(LoadLangString(TextPrimaryMissing));
        return;
    }
    if (!StoreMaterial(n, PrimaryMaterial->Items.Get(at))) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return;
    }
    surfacesChanged_ = true;
}

void TPellamOptionsForm::SecondaryMaterialChange(TObject*)
{
    if (showing_ || shownSecondary_ < 0) return;
    const int at = SecondaryMaterial->ItemIndex();
    const int n = SurfaceNamed(SecondarySurfaceList->Items.Get(shownSecondary_));
    if (at < 0 || n <= 0) return;
    if (!StoreMaterial(n, SecondaryMaterial->Items.Get(at))) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return;
    }
    surfacesChanged_ = true;
}

// Adds a surface from a terrain model at the end of the display order: with three surfaces in
// place the new one gets place 4. An existing primary stays the primary one, because it comes
// earlier in the order.
void TPellamOptionsForm::InsertButtonClick(TObject*)
{
    if (!KeepSecondary()) return;
    std::string name;
    if (!AskNewSurfaceName(TextInsertCaption, TextInsertPrompt, name)) return;
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, name);
    r.number = NatSurfaceUnused;
    r.place = static_cast<std::uint8_t>(SurfacesInOrder().size() + 1);
    if (!AddNatSurface(r, {TerrainDefinition()})) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return;
    }
    surfacesChanged_ = true;
    FillSecondaryList();
    ShowSecondary(SecondarySurfaceList->Items.IndexOf(name));
}

void TPellamOptionsForm::DeleteButtonClick(TObject*)
{
    if (shownSecondary_ < 0) return;
    const int at = shownSecondary_;
    const int n = SurfaceNamed(SecondarySurfaceList->Items.Get(at));
    if (n <= 0 || !DeleteNatSurface(n)) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return;
    }
    surfacesChanged_ = true;
    // The surface's lines leave the road's natural cross-sections, which are saved at once.
    TNatXSSection section;
    if (FirstNatXS(section)) {
        // remove_surface_line is given just the surface number, so it works on the section the
        // walk has reached. The do loop covers the first section, which FirstNatXS has already
        // fetched.
        do remove_surface_line(n);
        while (NextNatXS(section));
        if (!save_db()) {
            ShowMessage(LoadLangString(TextStoreFailed));
            return;
        }
    }
    shownSecondary_ = -1;
    FillSecondaryList();
    const int count = SecondarySurfaceList->Items.Count();
    ShowSecondary(count == 0 ? -1 : std::min(at, count - 1));
}

void TPellamOptionsForm::RenameButtonClick(TObject*)
{
    if (shownSecondary_ < 0 || !KeepSecondary()) return;
    const std::string old = SecondarySurfaceList->Items.Get(shownSecondary_);
    std::string name;
    if (!AskNewSurfaceName(TextRenameCaption, TextRenamePrompt, name)) return;
    const int n = SurfaceNamed(old);
    if (n <= 0 || !RenameNatSurface(n, name)) {
        ShowMessage(LoadLangString(TextStoreFailed));
        return;
    }
    RetargetParallels(old, name);
    surfacesChanged_ = true;
    const int at = shownSecondary_;
    FillSecondaryList();
    ShowSecondary(at);
}

void TPellamOptionsForm::OKButtonClick(TObject*)
{
    // Each early return below leaves the form open, because mrNone stands until the last steps set
    // mrOk.
    SetModalResult(mrNone);
    if (!StartChain->Validate() || !StationInterval->Validate() || !SampleWidth->Validate()) return;
    if ((!PellamState().SkinMode && !ChainTol->Validate()) || (AnnotSize->Enabled() && !AnnotSize->Validate())) return;
    const bool skin = PellamState().SkinMode;
    if (skin) {
        const int at = DTMSurfaceList->ItemIndex();
        const std::string chosen = at > 0 ? DTMSurfaceList->Items.Get(at) : std::string();
        const std::string before = PrimaryRoadSurfaceName();
        // In skin mode the road has one surface. It is rebuilt when the terrain differs or when
        // the road holds more or fewer than one, so an unchanged choice keeps the present record
        // with its material.
        if (UpperStr(chosen) != UpperStr(before) || SurfacesInOrder().size() != 1) {
            if (!SetSingleRoadSurface(chosen)) {
                ShowMessage(LoadLangString(TextStoreFailed));
                return;
            }
            surfacesChanged_ = true;
        }
    } else {
        if (!KeepSecondary()) return;
        // A supplied file leaves the road's primary surface as it is: only a terrain model chosen
        // with DTM becomes it.
        const int at = PrimaryDTM->Checked() ? PrimaryDTMSurfaceList->ItemIndex() : -1;
        if (at >= 0) {
            const std::string chosen = PrimaryDTMSurfaceList->Items.Get(at);
            if (UpperStr(chosen) != UpperStr(PrimaryRoadSurfaceName())) {
                if (!SetPrimaryRoadSurface(chosen)) return;
                surfacesChanged_ = true;
            }
        }
    }
    const double start = static_cast<double>(StartChain->Value());
    bool moved = false;
    if (start != shownStart_) {
        if (!MoveRoadStations(start - shownStart_)) return;
        // Set as soon as the move is done, because a later step can still fail and keep the form
        // open. With the start changed from 0 to 100, a second OK finds 100 equal to 100 and does
        // not shift the road again.
        shownStart_ = start;
        moved = true;
    }
    RoadEditState().design.chainTol = static_cast<double>(ChainTol->Value());
    const double interval = static_cast<double>(StationInterval->Value());
    const double width = static_cast<double>(SampleWidth->Value());
    // An OK with both values untouched must not spread the first range's values over the others.
    if (!EqualWithinTol(interval, shownInterval_, 1e-9) || !EqualWithinTol(width, shownWidth_, 1e-9)) {
        SetRangeIntervalAndWidth(interval, width);
        MarkSectionsStale();
    }
    // The edits already sit in the surface store. When the save fails, the form stays open with
    // the flag still set, so the next OK tries again.
    if (surfacesChanged_) {
        if (!SaveNatSurfaces()) {
            ShowMessage(LoadLangString(TextStoreFailed));
            return;
        }
        MarkSectionsStale();
    }
    // A disabled size field has not been validated, so the stored size is used in its place.
    const double size = AnnotSize->Enabled() ? static_cast<double>(AnnotSize->Value()) : RoadEditState().labels[0].size;
    ApplyPositionLabelOptions(CLannotCheckBox->Checked(), XSannotCheckBox->Checked(), size, moved);
    MarkRoadModified(true);
    SetModalResult(mrOk);
    CallUpdateMainFormState(2);
}

// Opens the form for the current road. It returns false without a road and also after a Cancel,
// even when surface changes were saved.
bool RoadOptionsCommand()
{
    if (GetCurrentRoadIndex() <= 0) return false;
    TPellamOptionsForm form(nullptr);
    const bool ok = form.ShowModal() == mrOk;
    // Surfaces inserted, deleted or renamed before a Cancel are kept: they are saved too.
    if (!ok && form.SurfacesChanged()) {
        if (!SaveNatSurfaces()) ShowMessage(LoadLangString(TextStoreFailed));
        // The sections were computed from the surfaces as they were, so they go stale here just as
        // they do on OK.
        MarkSectionsStale();
        MarkRoadModified(true);
    }
    return ok;
}

void RegisterRoadOptionsForm() { RegisterVclClass("TPellamOptionsForm", "TPellamForm", nullptr); }
