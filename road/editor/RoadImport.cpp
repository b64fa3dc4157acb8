// The road import's horizontal reading.
#include "road/editor/RoadImport.h"

#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/NewRoad.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadStrings.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <cmath>
#include <fstream>
#include <sstream>

// The file names and options live here for the whole program. They have to be set before
// ImportRoadHorizontal runs, which takes no path of its own.
TRoadImportFiles& RoadImportFiles()
{
    static TRoadImportFiles files;
    return files;
}

void SetCentreLineFileName(const std::string& fileName) { RoadImportFiles().centreLine = fileName; }
void SetDCImportFileName(const std::string& fileName) { RoadImportFiles().dataCollector = fileName; }

// Appends the elements to the element chain without solving it. On false, elements already
// inserted stay in the chain, so a caller that tries again must reset it first.
bool ElementsIntoChain(const std::vector<TClineElement>& elements)
{
    if (!CreateElementArray()) return false;
    // One element of the file can become several here, so chain positions need not match the
    // file's element numbers.
    for (const TClineElement& in : SplitLongArcs(elements)) {
        ElementRecord e = FreshElement(static_cast<std::uint8_t>(in.type));
        switch (in.type) {
        case etPoint:
            e.startPoint = e.endPoint = TRecPoint{in.north, in.east};
            e.givenBearing = in.bearing;
            break;
        case etLine:
            e.givenLength = in.length;
            e.givenBearing = in.bearing;
            break;
        case etArc:
            e.givenLength = in.length;
            e.givenRadius = in.radius;
            break;
        case etSpiral:
            // A spiral takes its radius from the arc beside it; the parameter A is kept as A².
            e.givenLength = in.length;
            // The null mark is tested before squaring, because its square would no longer be
            // recognised as null. A parameter of 100 is stored as 10000.
            if (in.parameter != ClineNull) e.givenSpiralParameter = in.parameter * in.parameter;
            break;
        default: continue;
        }
        // Insertion works from the current element, so current is moved to the tail each time to
        // keep the order of the file.
        ElementChain().current = ElementChain().tail;
        if (InsertElement(e, true) == 0) return false;
    }
    return true;
}

namespace {

// Returns a copy: changes reach the table only through PagedArrayPut. The number is not checked,
// so it must be that of an existing record.
VertIPRecord RoadVIP(int n)
{
    VertIPRecord v{};
    PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    // An empty file counts as read and gives an empty text: the failed copy marks the string
    // stream, not the file.
    return !in.bad();
}

}  // namespace

// The file is read completely into a local list before the chain is touched, so a file that cannot
// be read leaves the earlier chain alone. A failure after the reset does not bring that chain
// back.
bool ImportRoadHorizontal(TRoadImportKind kind)
{
    const TRoadImportFiles& files = RoadImportFiles();
    std::vector<TClineElement> elements;
    std::string name;
    if (kind == TRoadImportKind::CentreLine) {
        TClineFile file;
        TClineReadReport report;
        if (!ReadCentreLineFile(files.centreLine, file, report, files.zeroAzimuth)) return false;
        elements = file.elements;
        name = file.roadName;
    } else if (kind == TRoadImportKind::DataCollector) {
        std::string text;
        if (!ReadWholeFile(files.dataCollector, text)) return false;
        const std::vector<std::string> lines = DCLines(text);
        TDCHeader header;
        std::vector<std::string> names;
        int message = 0;
        // The scan comes first because it fills the header that ReadDCRoad needs. The road to read
        // is the one named in RoadImportState.
        if (!ScanDCRoads(lines, files.programUSFeet, header, names, message)) return false;
        TDCRoad road;
        if (!ReadDCRoad(lines, header, RoadImportState().name, files.zeroAzimuth, road)) return false;
        elements = road.elements;
        name = road.name;
    } else {
        return false;
    }
    // The new road's chain starts empty (an earlier import's chain may still be there).
    ResetElementChain();
    // The order matters: the elements must be in the chain before SolveElements can work on it. A
    // file without elements counts as a failure.
    if (elements.empty() || !ElementsIntoChain(elements) || !SolveElements()) return false;
    // The name is converted before it is cut, so the limit of 16 counts bytes of the ANSI text and
    // not of the UTF-8 text. An empty name leaves the road's name unchanged.
    if (!name.empty()) RoadModel().roadName = win::Utf8ToAnsiFile(name).substr(0, 16);
    return true;
}

bool SupersIntoRoad(const std::vector<TClineSuper>& rows)
{
    // The whole table is built first and handed over in one call, with the rows in the order of
    // the file.
    TSuperTable table;
    table.reserve(rows.size());
    for (const TClineSuper& in : rows) {
        SuperelevationRecord r = EmptySuperRow(static_cast<std::uint8_t>(in.pivot));
        r.station = in.station;
        r.superLeft = in.left;
        r.superRight = in.right;
        r.wideningLeft = in.wideningLeft;
        r.wideningRight = in.wideningRight;
        table.push_back(r);
    }
    return StoreSuperTable(table);
}

std::vector<TClineSuper> SupersFromRoad()
{
    std::vector<TClineSuper> rows;
    for (const SuperelevationRecord& r : LoadSuperTable()) {
        TClineSuper s;
        s.station = r.station;
        s.left = r.superLeft;
        s.right = r.superRight;
        s.wideningLeft = r.wideningLeft;
        s.wideningRight = r.wideningRight;
        // Only pivot codes 1 and 2 are passed on; any other code becomes 0.
        s.pivot = r.pivotCode == 1 || r.pivotCode == 2 ? r.pivotCode : 0;
        rows.push_back(s);
    }
    return rows;
}

bool SectionsIntoRoad(const std::vector<TClineSection>& sections, int& text)
{
    text = 0;
    TRoadModel& m = RoadModel();
    for (std::size_t n = 0; n < sections.size(); ++n) {
        // The first section applies from the start of the road, whatever station the file gives
        // it. Later sections without a station are skipped.
        const double station = n == 0 ? m.masterStart : sections[n].station;
        if (station == ClineNull) continue;
        // With the road ending at 1000, a section at 1000.0005 is still taken, while one at
        // 1000.002 sets the message and ends the reading. The return value stays true in that
        // case, so callers must look at text as well.
        if (station > m.masterEnd + 0.001) {
            text = 20437;
            break;
        }
        TemplateChangeRecord r{};
        r.station = station;
        SetAssignmentTemplate(r, -1, sections[n].first);
        SetAssignmentTemplate(r, 1, sections[n].second);
        // The table holds 1000 records; a full table takes no more.
        if (m.templateFreeHead == 0 && m.templateHighestUsed >= 1000) return false;
        // Insertion goes behind the current record, so current is set to the last one to append.
        m.templateChains[0].current = m.templateChains[0].last;
        if (InsertAssignment(0, r) == 0) return false;
    }
    return true;
}

// Works in two passes: all VIPs are inserted first and the curves computed afterwards, because a
// curve needs the grades to both neighbours. Curves that cannot be built are reported in
// conditions and do not make the call fail.
bool VIPsIntoRoad(const std::vector<TClineVIP>& vips, std::vector<std::pair<int, double>>& conditions, int entry)
{
    TRoadModel& m = RoadModel();
    if (entry < 0 || entry >= AlignmentCount) return false;
    TAlignmentEntry& chain = m.verticalChains[entry];
    std::vector<std::pair<int, const TClineVIP*>> added;
    for (const TClineVIP& v : vips) {
        if (v.station == ClineNull || v.elevation == ClineNull) continue;
        // A VIP within 0.001 of the chain's last one is dropped, so the earlier one stays. Two
        // VIPs at one station would leave no length to take a grade over.
        if (chain.last != 0 && std::fabs(RoadVIP(chain.last).chainage - v.station) <= 0.001) continue;
        chain.current = chain.last;
        chain.next = 0;
        if (!InsertVIPAfterCurrent(entry, v.station, v.elevation)) return false;
        // The new record's number is read from chain.current, so this relies on the insertion
        // making the new VIP current. The stored pointer refers to the caller's list, which must
        // not change during the call.
        added.emplace_back(chain.current, &v);
    }
    for (std::size_t k = 0; k < added.size(); ++k) {
        VertIPRecord vip = RoadVIP(added[k].first);
        const bool hasPrevious = k > 0, hasNext = k + 1 < added.size();
        // The neighbours are read from the table again in each round: the previous VIP already has
        // its computed values, the next one only its station and level.
        const VertIPRecord previous = hasPrevious ? RoadVIP(added[k - 1].first) : VertIPRecord{};
        const VertIPRecord next = hasNext ? RoadVIP(added[k + 1].first) : VertIPRecord{};
        const TClineVIP& in = *added[k].second;
        // The first and last VIP have a grade on one side only and so cannot hold a curve; type 3
        // means no curve.
        vip.curveType = static_cast<std::uint8_t>(hasPrevious && hasNext ? in.curveType : 3);
        vip.length1 = in.lengthIn;
        vip.length2 = in.lengthOut;
        vip.radius = in.radius;
        ComputeVIPGrades(previous, vip, next, false, hasNext, hasPrevious);
        if (hasPrevious && hasNext) {
            double value = 0;
            int error = 0;
            bool ok = ComputeVerticalCurve(previous, vip, next, value, error, true);
            // A circular curve too long for its place: the VIP is moved towards the chord a little
            // at a time (down on a crest, up in a sag) until the arc fits.
            const bool crest = vip.gradeIn > vip.gradeOut;
            // Kept so that the VIP can be put back when moving it does not help.
            const double level = vip.level;
            // Only an overlap of a curve of type 2 is retried; other errors go straight to the
            // report. A hundred steps of 0.0001 limit the shift to 0.01, so a crest VIP at 50 is
            // never lowered beyond 49.99.
            for (int retry = 0; !ok && vip.curveType == 2 && (error == VCurveOverlapsPrevious || error == VCurveOverlapsNext) &&
                                retry < 100;
                 ++retry) {
                vip.level += crest ? -0.0001 : 0.0001;
                // Moving the level changes both grades, so they must be renewed before the curve
                // is tried again.
                ComputeVIPGrades(previous, vip, next, false, true, true);
                ok = ComputeVerticalCurve(previous, vip, next, value, error, true);
            }
            if (!ok) {
                // The VIP goes back to its own elevation, without a curve.
                conditions.emplace_back(VerticalCurveConditionText(error), value);
                vip.level = level;
                vip.curveType = 3;
                ComputeVIPGrades(previous, vip, next, false, true, true);
            }
        }
        // Its curve (or the lack of one) is computed: the road's readers take its values.
        VIPSet<std::uint8_t>(vip, vipfield::CurveComputed, 1);
        // Written back within the loop, because the next VIP reads this one as its previous
        // neighbour.
        PagedArrayPut(m.alignmentTable, added[k].first, &vip);
    }
    return true;
}

namespace {

std::string UpperText(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The used alignment of that name (exact), -1 when there is none; "MASTER" is the master.
int AlignmentNamed(const std::string& name)
{
    // Only this word is matched regardless of case. If two alignments share a name, the lower slot
    // wins.
    if (UpperText(name) == "MASTER") return 0;
    for (int s = 0; s < AlignmentCount; ++s)
        if ((s == 0 || StringEntry(s).used) && StringNameOf(s) == name) return s;
    return -1;
}

void SetAlignmentName(int slot, const std::string& name)
{
    // The field is a length byte followed by up to 16 characters, 17 bytes in all. It is cleared
    // first so that nothing of a longer old name remains: KERB is stored as 4, its four letters
    // and twelve zeros.
    std::string bytes = win::Utf8ToAnsiFile(name).substr(0, 16);
    std::uint8_t* field = StringRecord(slot) + StringName;
    std::memset(field, 0, 17);
    field[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(field + 1, bytes.data(), bytes.size());
}

// The elements of one alignment join: each ends where the next starts, at the same offset.
bool ElementsJoin(int slot)
{
    const TRoadModel& m = RoadModel();
    DependentElementRecord previous{};
    bool first = true;
    // The step count limits the walk to the size of the table, so links that run in a circle
    // cannot hang it. A chain with no element or just one counts as joined.
    for (int n = m.ipChains[slot].first, steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        DependentElementRecord e{};
        PagedArrayGet(m.alignmentTable, n, &e);
        if (!first && (std::fabs(previous.end.station - e.start.station) > 0.001 ||
                       std::fabs(previous.endOffset - e.startOffset) > 0.001))
            return false;
        previous = e;
        first = false;
        n = e.next;
    }
    return true;
}

}  // namespace

// Each alignment gets a string slot, its settings and then its chain of elements. The result lists
// the slots made; problems go to messages as text number and detail, and most of them do not stop
// the import.
std::vector<int> SubsIntoRoad(const std::vector<TClineSubAlignment>& subs,
                              std::vector<std::pair<int, std::string>>& messages)
{
    TRoadModel& m = RoadModel();
    std::vector<int> made;
    for (const TClineSubAlignment& in : subs) {
        const int slot = AllocateStringSlot();
        // Slot 0 is the master, so it can stand for no free slot. The alignments made so far are
        // kept and returned.
        if (slot == 0) {
            messages.emplace_back(-16, std::string());
            messages.emplace_back(1948, std::string());
            break;
        }
        InitStringRecord(slot);
        InitStringStyles(slot, 0);
        StringEntry(slot).type = 1;  // offsets from the master alignment
        SetAlignmentName(slot, in.name);
        SetStringInt16(slot, StringHorizontalRef, 0);
        if (in.masterCode == 0) {
            // It follows an existing alignment: that alignment's slot is its vertical reference.
            int followed = AlignmentNamed(in.reference);
            // Names are looked up among the slots that exist now, including those made earlier in
            // this loop. An alignment that follows one listed further down is therefore reported
            // and tied to the master instead. SubsFromRoad orders its output to suit this.
            if (followed < 0) {
                messages.emplace_back(20436, in.reference);
                followed = 0;
            }
            SetStringInt16(slot, StringVerticalRef, static_cast<std::int16_t>(followed));
            SetStringVerticalKind(slot, 3);
        } else {
            // Codes -1, -2 and -50 become kinds 0, 1 and 4; every other non-zero code becomes 5.
            const int kind = in.masterCode == -1 ? 0 : in.masterCode == -2 ? 1 : in.masterCode == -50 ? 4 : 5;
            SetStringVerticalKind(slot, kind);
            SetStringDouble(slot, StringReferenceValue, in.referenceValue);
        }
        StringRecord(slot)[StringGradeMode] = static_cast<std::uint8_t>(in.gradeMode);
        StringRecord(slot)[StringSuperFlag] = in.firstFlag ? 1 : 0;
        StringRecord(slot)[StringWidenFlag] = in.secondFlag ? 1 : 0;
        TAlignmentEntry& chain = m.ipChains[slot];
        for (const TClineSubElement& el : in.elements) {
            if (el.code < 0) {
                messages.emplace_back(1944, std::string());
                continue;
            }
            // A missing station, or the flag for the road's start or end, takes the master's own
            // limit.
            double start = el.atStart || el.start == ClineNull ? m.masterStart : el.start;
            double end = el.atEnd || el.end == ClineNull ? m.masterEnd : el.end;
            // A start before the road is moved without a message, an end beyond it with one. On a
            // road from 0 to 1000, an element from 950 to 1200 becomes 950 to 1000, and one from
            // 1100 to 1200 shrinks to zero length at 1000.
            if (start < m.masterStart) start = m.masterStart;
            if (end > m.masterEnd + 0.001) {
                messages.emplace_back(1945, std::string());
                end = m.masterEnd;
            }
            if (start > m.masterEnd) start = m.masterEnd;
            const int n = AllocAlignmentRecord();
            if (n == 0) break;
            DependentElementRecord e{};
            FindHorizIPAtStation(e.start, start);
            FindHorizIPAtStation(e.end, end);
            // Set after the lookup, so the record holds exactly the limited station whatever the
            // lookup left there.
            e.start.station = start;
            e.end.station = end;
            e.startOffset = el.firstStart;
            e.endOffset = el.firstEnd;
            e.startValue = el.secondStart;
            e.endValue = el.secondEnd;
            e.transition = static_cast<std::uint8_t>(el.code);
            // Only transition code 4 uses the two radii; for the others they are stored as null.
            e.radius1 = el.code == 4 ? el.extra1 : RoadNull;
            e.radius2 = el.code == 4 ? el.extra2 : RoadNull;
            e.prev = chain.last;
            e.next = 0;
            PagedArrayPut(m.alignmentTable, n, &e);
            // Links are record numbers, not pointers. The old last record has to be read, changed
            // and put back, or the chain would end before the new element.
            if (chain.last != 0) {
                DependentElementRecord before{};
                PagedArrayGet(m.alignmentTable, chain.last, &before);
                before.next = static_cast<std::int16_t>(n);
                PagedArrayPut(m.alignmentTable, chain.last, &before);
            } else {
                chain.first = static_cast<std::int16_t>(n);
            }
            chain.last = chain.current = static_cast<std::int16_t>(n);
            ++chain.count;
        }
        // A gap or a jump in offset is only reported; the alignment is kept and still counts as
        // made.
        if (!ElementsJoin(slot)) messages.emplace_back(-11, std::string());
        made.push_back(slot);
    }
    return made;
}

// Returns the alignments in an order that SubsIntoRoad can read back, each one behind the one it
// follows. The list in slots runs parallel to the result, so equal positions mean the same
// alignment.
std::vector<TClineSubAlignment> SubsFromRoad(std::vector<int>& slots)
{
    const TRoadModel& m = RoadModel();
    slots.clear();
    // The dependent alignments whose kind the file can say, each after the alignment it follows.
    std::vector<int> pending;
    for (int s = 1; s < AlignmentCount; ++s) {
        const StringEntryRecord& e = StringEntry(s);
        const int code = e.verticalRef;
        if (!e.used || e.type != 1) continue;
        if (code >= 0 || code == -1 || code == -2 || code == -50 || code == -51) pending.push_back(s);
    }
    // Each pass moves out the alignments that are ready, and the loop ends when a pass moves none.
    // If slot 3 follows slot 5 and 5 follows the master, the first pass takes 5 and the second
    // takes 3.
    for (bool moved = true; moved && !pending.empty();) {
        moved = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const int code = StringEntry(*it).verticalRef;
            // An alignment is also ready when the one it follows is not waiting at all, since
            // waiting for it would never end.
            const bool ready = code <= 0 || std::find(slots.begin(), slots.end(), code) != slots.end() ||
                               std::find(pending.begin(), pending.end(), code) == pending.end();
            if (!ready) {
                ++it;
                continue;
            }
            slots.push_back(*it);
            // Erasing makes the old iterator invalid, so the loop goes on from the one that erase
            // returns.
            it = pending.erase(it);
            moved = true;
        }
    }
    // (Alignments that follow each other round in a ring: written in slot order all the same.)
    slots.insert(slots.end(), pending.begin(), pending.end());
    std::vector<TClineSubAlignment> out;
    for (int s : slots) {
        TClineSubAlignment a;
        a.name = StringNameOf(s);
        const int code = StringEntry(s).verticalRef;
        // The one field serves two purposes: from 0 up it is the slot that is followed, below 0 a
        // code that goes with a reference value.
        if (code >= 0) {
            a.masterCode = 0;
            a.reference = code == 0 ? std::string("MASTER") : StringNameOf(code);
        } else {
            a.masterCode = code;
            a.referenceValue = StringDouble(s, StringReferenceValue);
        }
        a.gradeMode = StringRecord(s)[StringGradeMode];
        a.firstFlag = StringRecord(s)[StringSuperFlag] != 0;
        a.secondFlag = StringRecord(s)[StringWidenFlag] != 0;
        for (int n = m.ipChains[s].first, steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
            DependentElementRecord e{};
            PagedArrayGet(m.alignmentTable, n, &e);
            TClineSubElement el;
            // Transition codes above 5 are written as 1.
            el.code = e.transition <= 5 ? e.transition : 1;
            el.start = e.start.station;
            el.end = e.end.station;
            el.firstStart = e.startOffset;
            el.firstEnd = e.endOffset;
            el.secondStart = e.startValue;
            el.secondEnd = e.endValue;
            if (el.code == 4) {
                el.extra1 = e.radius1;
                el.extra2 = e.radius2;
            }
            a.elements.push_back(el);
            n = e.next;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Follows the chain in its linked order and copies the stored values. The elevation is therefore
// the level in the table, including any small shift VIPsIntoRoad made to fit a curve. An entry
// outside the table gives an empty list.
std::vector<TClineVIP> VIPsFromRoad(int entry)
{
    std::vector<TClineVIP> vips;
    if (entry < 0 || entry >= AlignmentCount) return vips;
    const TRoadModel& m = RoadModel();
    for (int v = m.verticalChains[entry].first, guard = 0; v != 0 && guard < AlignmentRecords; ++guard) {
        VertIPRecord r{};
        PagedArrayGet(m.alignmentTable, v, &r);
        TClineVIP out;
        out.station = r.chainage;
        out.elevation = r.level;
        out.curveType = r.curveType;
        out.lengthIn = r.length1;
        out.lengthOut = r.length2;
        out.radius = r.radius;
        vips.push_back(out);
        v = VIPGet<std::int16_t>(r, vipfield::Next);
    }
    return vips;
}

// Ignores case, unlike AlignmentNamed, and considers only alignments with the reference code -1.
// The search starts at slot 1, so 0 can stand for not found.
int UserDefinedAlignment(const std::string& name)
{
    for (int s = 1; s < AlignmentCount; ++s)
        if (StringEntry(s).used && StringEntry(s).verticalRef == -1 && UpperText(StringNameOf(s)) == UpperText(name))
            return s;
    return 0;
}

// The horizontal import is set every time, while the other two are filled only when still empty,
// so a function put there earlier stays.
void InstallRoadImportServices()
{
    EditorImportHorizontal = ImportRoadHorizontal;
    // The imported chain becomes the master alignment's IP records.
    if (!EditorElementsToIPs) EditorElementsToIPs = ElementsToIPs;
    // The wrapper fixes the entry to 0, the master.
    if (!EditorRecomputeRoadIPs) EditorRecomputeRoadIPs = [] { RecomputeRoadIPs(0); };
}
