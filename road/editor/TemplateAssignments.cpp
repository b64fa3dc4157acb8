/*
 * Keeps, for each alignment entry, a doubly linked list of template change records that say which
 * template holds on the left and right from a station on. The records of all entries share one
 * paged array in the road model, and an entry's chain holds the numbers of its first, last and
 * current record, with 0 for none. Editing and positioning set the current record, from which the
 * next assignment station is found. Entry 0, the master alignment, supplies the names for
 * interpolated templates and for the checks before a computation. Links are tested against the
 * table's range as they are followed, so that a damaged list ends early instead of leading
 * outside.
 */
#include "road/editor/TemplateAssignments.h"

#include "platform/win/CodePage.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double TaNull = 1e308;
constexpr double TaStationTol = 0.001;
constexpr double TaNameTol = 0.0001;
constexpr int TaNameRoom = 20;

TPagedArrayHandle TaTable() { return RoadModel().templateChanges; }
// Without a table the limit is 0, so TaInTable refuses every number and the callers need no test
// of their own.
int TaTableLimit() { return TaTable() == 0 ? 0 : PagedArrayHighestIndex(TaTable()); }
bool TaInTable(int n) { return n >= 1 && n <= TaTableLimit(); }

// Gives a copy of the record; a change to it must be written back with TaPut.
TemplateChangeRecord TaGet(int n)
{
    TemplateChangeRecord r{};
    PagedArrayGet(TaTable(), n, &r);
    return r;
}
void TaPut(int n, const TemplateChangeRecord& r) { PagedArrayPut(TaTable(), n, &r); }

bool TaEntryInUse(int entry) { return StringEntry(entry).used != 0; }

bool TaMasterHasIPs() { return RoadModel().ipChains[0].count > 0; }

struct TTaNamed {
    double station;
    std::string name;
};
// The master alignment's records with their names on one side.
std::vector<TTaNamed> TaMasterNames(int side)
{
    std::vector<TTaNamed> out;
    for (int n : AssignmentList(0)) {
        const TemplateChangeRecord r = TaGet(n);
        out.push_back({r.station, AssignmentTemplate(r, side)});
    }
    return out;
}
}  // namespace

// One cursor and one span serve the whole program. Both are handed out by reference, so what one
// caller writes the next one sees.
TAssignmentCursor& AssignmentCursor()
{
    static TAssignmentCursor cursor;
    return cursor;
}

TAssignmentSpan& AssignmentSpan()
{
    static TAssignmentSpan span;
    return span;
}

std::string AssignmentTemplate(const TemplateChangeRecord& rec, int side)
{
    const std::uint8_t* s = side < 0 ? rec.leftTemplate : rec.rightTemplate;
    // The first byte is the name's length. It is limited to 20 so that a damaged length does not
    // read past the field.
    const int length = s[0] > TaNameRoom ? TaNameRoom : s[0];
    return win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(s + 1), static_cast<std::size_t>(length)));
}

void SetAssignmentTemplate(TemplateChangeRecord& rec, int side, const std::string& name)
{
    std::uint8_t* s = side < 0 ? rec.leftTemplate : rec.rightTemplate;
    std::string bytes = win::Utf8ToAnsiFile(name);
    // The limit counts ANSI bytes, so the name is cut after the conversion from UTF-8.
    if (bytes.size() > TaNameRoom) bytes.resize(TaNameRoom);
    // Clears the length byte and all 20 name bytes, so nothing of a longer former name stays
    // behind a shorter one.
    std::memset(s, 0, TaNameRoom + 1);
    s[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(s + 1, bytes.data(), bytes.size());
}

std::vector<int> AssignmentList(int entry, bool* broken)
{
    std::vector<int> out;
    if (broken) *broken = false;
    if (TaTable() == 0) return out;
    const int limit = TaTableLimit();
    int n = RoadModel().templateChains[entry].first;
    while (n != 0) {
        // A sound list cannot have more records than the table, so reaching that number with a
        // link still to follow means a circle. With a limit of 3 and links 1, 2, 1 the result is
        // 1, 2, 1 and broken is set.
        if (!TaInTable(n) || static_cast<int>(out.size()) >= limit) {
            if (broken) *broken = true;
            break;
        }
        out.push_back(n);
        n = TaGet(n).next;
    }
    return out;
}

int InsertAssignment(int entry, TemplateChangeRecord& rec)
{
    // A link outside the table ends the list: the new record is linked where the list still holds.
    TAlignmentEntry& e = RoadModel().templateChains[entry];
    // The repairs go through a reference into the model and come before the linking, so that
    // AppendTemplateChange meets no link outside the table. If there is no current record and the
    // head is bad too, the entry starts again as an empty list.
    if (e.current != 0 && !TaInTable(e.current)) e.current = 0;
    if (e.current == 0 && e.first != 0 && !TaInTable(e.first)) e = TAlignmentEntry{};
    if (e.current != 0) {
        TemplateChangeRecord c = TaGet(e.current);
        if (c.next != 0 && !TaInTable(c.next)) {
            c.next = 0;
            TaPut(e.current, c);
            e.last = e.current;
        }
    }
    const int n = AllocTemplateChangeRecord();
    AppendTemplateChange(entry, n, rec);
    return n;
}

// Joins the two neighbours, or moves the entry's head or tail where there is none. Removing 8 from
// 5, 8, 9 links 5 with 9 and makes 5 current; removing the first record leaves current at 0.
void RemoveAssignment(int entry, int n)
{
    if (!TaInTable(n)) return;
    TAlignmentEntry& e = RoadModel().templateChains[entry];
    const TemplateChangeRecord r = TaGet(n);
    if (TaInTable(r.prev)) {
        TemplateChangeRecord p = TaGet(r.prev);
        p.next = r.next;
        TaPut(r.prev, p);
    } else {
        e.first = TaInTable(r.next) ? r.next : 0;
    }
    if (TaInTable(r.next)) {
        TemplateChangeRecord f = TaGet(r.next);
        f.prev = r.prev;
        TaPut(r.next, f);
    } else {
        e.last = TaInTable(r.prev) ? r.prev : 0;
    }
    if (e.count > 0) --e.count;
    e.current = TaInTable(r.prev) ? r.prev : 0;
    // Freed last, once no neighbour and no field of the entry refers to the record through the
    // links just rewritten.
    FreeTemplateChangeRecord(n);
}

void ClearAssignments(int entry)
{
    TAlignmentEntry& e = RoadModel().templateChains[entry];
    const int limit = TaTableLimit();
    // Removes from the tail, since each removal makes the previous record the new last one. The
    // step limit ends the loop if damaged links run in a circle.
    for (int steps = 0; e.last != 0 && TaInTable(e.last) && steps < limit; ++steps) RemoveAssignment(entry, e.last);
    // What a damaged list leaves is no longer reachable from the head.
    e = TAlignmentEntry{};
}

// Makes current, in each entry in use, the last record not after the station, and collects the
// range of the stations where those records begin. The lists must be in station order, because the
// search stops at the first later record.
void PositionAssignmentsAt(double s)
{
    TAssignmentSpan& span = AssignmentSpan();
    span = TAssignmentSpan{};
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (!TaEntryInUse(entry)) continue;
        const std::vector<int> list = AssignmentList(entry);
        if (list.empty()) continue;
        // The last record holds unless the loop finds otherwise. With records at 0, 100 and 200,
        // station 150 takes the one at 100 and station 250 the one at 200.
        int taken = list.back();
        double at = TaGet(taken).station;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const double x = TaGet(list[i]).station;
            if (std::fabs(x - s) <= TaStationTol) {
                taken = list[i];
                at = s;
                break;
            }
            if (x > s) {
                // Before the first record nothing is in force: current becomes 0 and the entry
                // counts from the road's start. AdvanceToNextAssignment then goes on with the
                // first record.
                taken = i > 0 ? list[i - 1] : 0;
                at = i > 0 ? TaGet(taken).station : RoadModel().masterStart;
                break;
            }
        }
        RoadModel().templateChains[entry].current = static_cast<std::int16_t>(taken);
        if (span.least == TaNull || at < span.least - TaStationTol) span.least = at;
        if (span.greatest == TaNull || at > span.greatest) span.greatest = at;
    }
}

bool FindAssignmentAt(int entry, int& n, double station)
{
    for (int r : AssignmentList(entry))
        if (std::fabs(TaGet(r).station - station) <= TaStationTol) {
            n = r;
            return true;
        }
    return false;
}

// Looks at the record after each entry's current one and sets the cursor to the nearest of their
// stations. The current records are not moved, so a second call without repositioning gives the
// same answer.
void AdvanceToNextAssignment()
{
    const TRoadModel& m = RoadModel();
    double best = TaNull;
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (!TaEntryInUse(entry)) continue;
        const TAlignmentEntry& e = m.templateChains[entry];
        const int following = TaInTable(e.current) ? TaGet(e.current).next : e.first;
        if (!TaInTable(following)) continue;
        const double x = TaGet(following).station;
        if (best == TaNull || x < best - TaStationTol) best = x;
    }
    TAssignmentCursor& c = AssignmentCursor();
    if (best == TaNull) {
        c = {6, m.masterEnd};
        return;
    }
    // The cursor's first value is 6 at the road's end, also when no record follows, and 4
    // otherwise. Next records at 120 and 80 on a road ending at 500 give 4 and 80.
    c = {std::fabs(best - m.masterEnd) <= TaStationTol ? 6 : 4, best};
}

// name is an in-out value: each early return leaves it as the caller passed it, including when a
// record at the station itself names a template.
void InterpolatedTemplateName(int side, std::string& name, double s)
{
    const std::vector<TTaNamed> list = TaMasterNames(side);
    int before = -1, after = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const TTaNamed& r = list[static_cast<std::size_t>(i)];
        if (std::fabs(r.station - s) <= TaNameTol) {
            if (!r.name.empty() && r.name != "*") return;
            // An empty name or a "*" at the station decides nothing, so the record is ignored and
            // its neighbours are used.
            continue;
        }
        if (r.station < s) before = i;
        else if (after < 0) after = i;
    }
    if (before < 0 || after < 0) return;
    // A continuation takes the nearest template named before it (the earlier record) or after it
    // (the later one).
    while (before >= 0 && list[static_cast<std::size_t>(before)].name == "*") --before;
    while (after < static_cast<int>(list.size()) && list[static_cast<std::size_t>(after)].name == "*") ++after;
    if (before < 0 || after >= static_cast<int>(list.size())) return;
    const TTaNamed& a = list[static_cast<std::size_t>(before)];
    const TTaNamed& b = list[static_cast<std::size_t>(after)];
    if (a.name.empty() || b.name.empty()) return;
    // The same template on both sides, compared in upper case, needs no transition. Otherwise one
    // is built over the stations of the named records: A at 0, "*" at 100 and B at 200 give, at
    // 150, a transition from A at 0 to B at 200.
    if (UpperStr(a.name) == UpperStr(b.name)) {
        name = a.name;
        return;
    }
    std::string made = BuildTransitionTemplate(a.name, b.name, side < 0 ? "$$$_Interp_Left" : "$$$_Interp_Right", s,
                                               a.station, b.station);
    if (made.size() > TaNameRoom) made.resize(TaNameRoom);
    name = made;
}

// A run of "*" must lie between two named records, on each side separately. The names A, *, B
// pass; A, * followed by an empty name fails at the empty record, and a "*" in the first or last
// record fails there.
bool CheckAssignmentContinuity()
{
    bool broken = false;
    const std::vector<int> list = AssignmentList(0, &broken);
    for (int side : {-1, 1}) {
        bool named = false, starRun = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TemplateChangeRecord r = TaGet(list[i]);
            const std::string t = AssignmentTemplate(r, side);
            bool fault = false;
            if (t == "*") {
                fault = i == 0 || i + 1 == list.size() || !named;
                starRun = true;
            } else {
                fault = t.empty() && starRun;
                named = named || !t.empty();
                starRun = false;
            }
            if (fault) {
                ReportRoadCondition(AssignmentCondition, r.station);
                return false;
            }
        }
    }
    if (broken) {
        // The list ends at a link outside the table or runs in a circle: reported where it breaks.
        ReportRoadCondition(AssignmentCondition, list.empty() ? RoadModel().masterStart : TaGet(list.back()).station);
        return false;
    }
    return true;
}

namespace {
bool TaMasterNamesATemplate()
{
    for (int n : AssignmentList(0)) {
        const TemplateChangeRecord r = TaGet(n);
        if (!AssignmentTemplate(r, -1).empty() || !AssignmentTemplate(r, 1).empty()) return true;
    }
    return false;
}

bool TaAskOkCancel(unsigned first, unsigned second)
{
    const std::string text = LoadLangString(first) + "\n" + LoadLangString(second);
    return RoadDataSeams().ConfirmOkCancel && RoadDataSeams().ConfirmOkCancel(text);
}
}  // namespace

bool ConfirmTemplatesForCompute(bool ask)
{
    // A "*" counts as a name here.
    const bool templates = TaMasterNamesATemplate();
    const bool ips = TaMasterHasIPs();
    // A broken sequence of names refuses in both modes; the user is not asked whether to go on.
    if (templates && !CheckAssignmentContinuity()) return false;
    if (ask) {
        if (ips && templates) return true;
        // The missing alignment is named first when both are missing. With ask set, OK lets the
        // computation go on without them; otherwise the lack is shown as an error and refused.
        return ips ? TaAskOkCancel(NoTemplatesText, NoTemplatesAskText) : TaAskOkCancel(NoAlignmentText, NoAlignmentAskText);
    }
    if (!ips) {
        RoadDataShowError(LoadLangString(NoAlignmentText));
        return false;
    }
    if (!templates) {
        RoadDataShowError(LoadLangString(NoTemplatesText));
        return false;
    }
    return true;
}

bool HasTemplateAssignments() { return TaMasterNamesATemplate() && TaMasterHasIPs(); }

bool SectionsReady(bool ask) { return ConfirmTemplatesForCompute(ask); }

bool RoadHasSections() { return TaMasterNamesATemplate() && TemplateCount() > 0; }

void InstallTemplateAssignmentServices()
{
    RoadDataSeams().InterpolateStationTemplate = [](int side, std::string& name, double station) {
        InterpolatedTemplateName(side, name, station);
    };
    // The road value file's template names of a template change record, as stored ("*" kept).
    RoadDataSeams().TemplateNames = [](const std::uint8_t record[66], std::string& left, std::string& right) {
        TemplateChangeRecord r{};
        // Copied into a record of its own instead of being read through a cast, since a byte
        // buffer need not be aligned for the structure.
        std::memcpy(&r, record, sizeof r);
        left = AssignmentTemplate(r, -1);
        right = AssignmentTemplate(r, 1);
    };
    TVesqorSeams& v = VesqorSeams();
    // The menus ask at every state change: a library that failed to load is not read again (and
    // its error not shown again) until another library is current.
    v.RoadHasSections = [] {
        static int failedLibrary = 0;
        // The tests that need no library come first, so a road without assignments never causes
        // one to be loaded.
        if (GetCurrentRoadIndex() <= 0 || !TaMasterNamesATemplate()) return false;
        if (!TemplateLibraryLoaded()) {
            if (failedLibrary == GetTemplateLibraryIndex()) return false;
            if (!LoadTemplateLibrary()) {
                failedLibrary = GetTemplateLibraryIndex();
                return false;
            }
        }
        // Forgets the failure once a library is loaded, so that a later failure of the same one is
        // met with a new attempt.
        failedLibrary = 0;
        return RoadHasSections();
    };
    // The surface is asked for only when there is a current road.
    v.FirstNatSurfaceDefined = [] { return GetCurrentRoadIndex() > 0 && FirstSurfaceDefined(); };
    v.SectionsReady = SectionsReady;
}
