/*
 * Moves IPs of the current horizontal entry while holding pending moves apart from the stored
 * records until ApplyIPShift writes them. BeginIPShift opens the session; a move is then either
 * one shift for a range, set through SelectShiftRange and PreviewIPShift, or an offset per IP that
 * MoveIPTo puts in a paged table. The flag given to ApplyIPShift picks which of the two is used.
 * Every step shares the state in IPShift(), and marks are redrawn from the stored positions plus
 * the pending moves. EndIPShift must close the session: it brings the stations up to date if
 * anything was applied and frees the table.
 */
#include "road/editor/HorizontalShift.h"

#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/IPChainWalk.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include <cmath>
#include <vector>

namespace {

constexpr double ShiftTol = 0.001;

TAlignmentEntry& ShiftChain() { return RoadModel().ipChains[CurrentHorizontalEntry()]; }

HorizIPRecord ShiftRead(int n)
{
    HorizIPRecord r{};
    ReadIPRecord(RoadModel().alignmentTable, n, r);
    return r;
}

TPlanePoint Present(int n)
{
    const HorizIPRecord r = ShiftRead(n);
    return {r.north, r.east};
}

int EntryKind()
{
    const TIPShiftHooks& h = IPShiftHooks();
    return h.EntryKind ? h.EntryKind(CurrentHorizontalEntry()) : 0;
}

void Mark(int kind, const TPlanePoint& at, int flag)
{
    if (IPShiftHooks().AddMark) IPShiftHooks().AddMark(kind, at, flag);
}

void ClearShiftMarks()
{
    if (IPShiftHooks().ClearMarks) IPShiftHooks().ClearMarks();
}

// Compares each axis on its own, not the distance: 0.0008 off in both north and east still counts
// as the same place.
bool Differs(const TPlanePoint& a, const TPlanePoint& b)
{
    return std::fabs(a.north - b.north) > ShiftTol || std::fabs(a.east - b.east) > ShiftTol;
}

void ShiftTablePut(int position, double east, double north)
{
    if (!IPShift().tableMade || position < 1) return;
    const double entry[2] = {east, north};
    PagedArrayPut(IPShift().table, position, entry);
}

void ZeroShiftTable()
{
    // Runs over positions 1 to count, not record numbers; without a table each put does nothing.
    for (int i = 1; i <= ShiftChain().count; ++i) ShiftTablePut(i, 0, 0);
}

// Recomputes an IP from its neighbours: its curve with both, else as an IP without the missing
// side; stored and redrawn.
void RecomputeShifted(int n)
{
    // Zero is the missing neighbour at a chain end, so callers can pass prev and next unchecked.
    if (n == 0) return;
    HorizIPRecord r = ShiftRead(n);
    const bool hasP = r.prev != 0, hasQ = r.next != 0;
    const HorizIPRecord p = hasP ? ShiftRead(r.prev) : HorizIPRecord{};
    const HorizIPRecord q = hasQ ? ShiftRead(r.next) : HorizIPRecord{};
    bool curved = false;
    if (hasP && hasQ) {
        ComputeIPTangents(&p, r, &q, false);
        // The curve is worked out on a copy, so a failed attempt leaves r as the tangents set it.
        HorizIPRecord trial = r;
        double value = 0;
        int error = 0;
        // Curve type 3 skips the curve computation and counts as curved, which keeps it out of the
        // fallback below.
        if (r.curveType == 3 || ComputeIPCurve(p, trial, q, ShiftChain().count, value, error, false)) {
            if (r.curveType != 3) r = trial;
            curved = true;
        }
    }
    if (!curved) {
        // The curve flag is saved around the second tangent computation, so that call cannot
        // change it in the stored record.
        const std::uint8_t defined = r.curveFlag;
        ComputeIPTangents(hasP ? &p : nullptr, r, hasQ ? &q : nullptr, hasP && hasQ);
        r.curveFlag = defined;
        // With no curve, all four curve points fall on the IP itself; an IP that has both
        // neighbours also gets a radius of 1.
        r.ts = r.st = r.sc = r.cs = TRecPoint{r.north, r.east};
        if (hasP && hasQ) r.radius = 1.0;
    }
    if (r.curveType == 3) r.ts = r.st = r.sc = r.cs = TRecPoint{r.north, r.east};
    if (HorizontalEditHooks().StoreAndDrawIP)
        HorizontalEditHooks().StoreAndDrawIP(n, r);
    else
        WriteIPRecord(RoadModel().alignmentTable, n, r);
}

}  // namespace

TIPShift& IPShift()
{
    static TIPShift shift;
    return shift;
}

void ResetIPShift()
{
    TIPShift& s = IPShift();
    // The array is freed before the state is overwritten, since the only handle to it here is in
    // that state.
    if (s.table != 0) PagedArrayFree(s.table);
    s = TIPShift{};
}

TIPShiftHooks& IPShiftHooks()
{
    static TIPShiftHooks hooks;
    return hooks;
}

void ShiftTableGet(int position, double& east, double& north)
{
    east = north = 0;
    if (!IPShift().tableMade || position < 1) return;
    double entry[2] = {0, 0};
    PagedArrayGet(IPShift().table, position, entry);
    east = entry[0];
    north = entry[1];
}

bool BeginIPShift()
{
    const int kind = EntryKind();
    const int count = ShiftChain().count;
    // An entry of kind 0 needs at least two IPs, one of kind 1 just one.
    if ((kind == 0 && count < 2) || (kind == 1 && count == 0)) {
        ReportRoadCondition(33, 0);
        return false;
    }
    TIPShift& s = IPShift();
    if (IPShiftHooks().SetPickFilter) IPShiftHooks().SetPickFilter(2095998);
    s.moved = s.preview = false;
    s.entryAtStart = CurrentHorizontalEntry();
    if (kind == 0) SelectShiftRange(ShiftChain().current, ShiftChain().current);
    return true;
}

void MakeShiftTable()
{
    TIPShift& s = IPShift();
    if (s.tableMade) return;
    const int count = ShiftChain().count;
    // Each row is 16 bytes, two doubles with east first, and an empty chain still gets one row.
    // When creation fails the table stays unmade, so puts are ignored and gets answer zero.
    if (!PagedArrayCreate(s.table, count < 1 ? 1 : count, 16, "RDEDHSHF:1")) {
        s.table = 0;
        return;
    }
    // Must be set before the zeroing, because ShiftTablePut ignores calls until the table is
    // marked as made.
    s.tableMade = true;
    ZeroShiftTable();
}

void ShowShiftPreview()
{
    if (EntryKind() != 0) return;
    const TIPShift& s = IPShift();
    ClearShiftMarks();
    if (s.first == 0) return;
    const TPlanePoint a = Present(s.first);
    Mark(MarkFirstIP, a, MarkPresent);
    if (Differs(a, s.firstPreview)) Mark(MarkFirstIP, s.firstPreview, MarkPreviewed);
    if (s.last != 0 && s.last != s.first) {
        const TPlanePoint b = Present(s.last);
        Mark(MarkLastIP, b, MarkPresent);
        if (Differs(b, s.lastPreview)) Mark(MarkLastIP, s.lastPreview, MarkPreviewed);
    }
}

void SelectShiftRange(int first, int last)
{
    TIPShift& s = IPShift();
    s.first = first;
    s.last = last;
    // Previews start at the stored positions, so a new selection shows no previewed mark until a
    // shift is entered.
    s.firstPreview = Present(first);
    s.lastPreview = Present(last);
    ShowShiftPreview();
}

void PreviewIPShift(double northShift, double eastShift)
{
    TIPShift& s = IPShift();
    s.northShift = northShift;
    s.eastShift = eastShift;
    // Works from the stored positions, so previews replace each other: a shift of 2 followed by 3
    // shows 3, not 5.
    const TPlanePoint a = Present(s.first), b = Present(s.last);
    s.firstPreview = {a.north + northShift, a.east + eastShift};
    s.lastPreview = {b.north + northShift, b.east + eastShift};
    s.preview = true;
    ShowShiftPreview();
}

int MoveIPTo(int ip, double east, double north)
{
    TIPShift& s = IPShift();
    MakeShiftTable();
    const TPlanePoint at = Present(ip);
    // The table keeps an offset, not the typed position: an IP at east 100 typed as 103.5 stores
    // 3.5. Typing again replaces it, as the record has not moved yet, and offsets of other IPs
    // stay pending.
    ShiftTablePut(PositionOfIPRecord(ShiftChain(), ip) + 1, east - at.east, north - at.north);
    ClearShiftMarks();
    s.first = ShiftChain().first;
    s.last = ShiftChain().last;
    int position = 1;
    // Position and record advance together along the links; the limit ends the walk even if the
    // links form a loop.
    for (int n = s.first; n != 0 && position <= AlignmentRecords; ++position) {
        const TPlanePoint here = Present(n);
        double de = 0, dn = 0;
        ShiftTableGet(position, de, dn);
        const TPlanePoint moved{here.north + dn, here.east + de};
        if (Differs(here, moved)) {
            Mark(MarkFirstIP, here, MarkPresent);
            Mark(MarkFirstIP, moved, MarkPreviewed);
        }
        n = ShiftRead(n).next;
    }
    s.preview = true;
    return s.last;
}

void ApplyIPShift(bool shiftMode)
{
    TIPShift& s = IPShift();
    if (EntryKind() != 0 || s.first == 0) return;
    if (shiftMode && s.eastShift == 0 && s.northShift == 0) return;
    if (s.preview) HorizontalEdit().closeWarningArmed = true;
    ClearShiftMarks();
    const TAlignmentEntry& chain = ShiftChain();
    int position = PositionOfIPRecord(chain, s.first) + 1;
    std::vector<int> range;
    // Writes every new position before any curve is recomputed, since RecomputeShifted reads the
    // neighbours' records and would otherwise mix old and new positions.
    for (int n = s.first; n != 0 && static_cast<int>(range.size()) < AlignmentRecords; ++position) {
        HorizIPRecord r = ShiftRead(n);
        double de = s.eastShift, dn = s.northShift;
        if (!shiftMode) ShiftTableGet(position, de, dn);
        r.north += dn;
        r.east += de;
        WriteIPRecord(RoadModel().alignmentTable, n, r);
        range.push_back(n);
        if (n == s.last) break;
        n = r.next;
    }
    for (int n : range) RecomputeShifted(n);
    if (!range.empty()) {
        // The IPs just outside the range did not move, but their tangents and curves depend on one
        // that did.
        RecomputeShifted(ShiftRead(range.front()).prev);
        RecomputeShifted(ShiftRead(range.back()).next);
    }
    if (chain.current != 0) GoToIP(CurrentHorizontalEntry(), chain.current);
    s.moved = true;
    // Pending moves are cleared once written, so applying again does not add them a second time.
    ZeroShiftTable();
    s.eastShift = s.northShift = 0;
    if (!shiftMode) {
        s.firstPreview = Present(s.first);
        s.lastPreview = Present(s.last);
    }
    ShowShiftPreview();
}

void EndIPShift()
{
    TIPShift& s = IPShift();
    const TIPShiftHooks& h = IPShiftHooks();
    const int entry = CurrentHorizontalEntry();
    // The commit waits until the session ends and is skipped if nothing was applied; it uses the
    // entry current now, before the starting entry is selected again.
    if (s.moved) {
        if (h.CommitIPChain)
            h.CommitIPChain(entry);
        else
            ComputeIPStations(entry);
        if (entry == 0 && h.RecomputeAfterMasterEdit) h.RecomputeAfterMasterEdit();
    }
    if (s.entryAtStart != entry && h.SelectRoad) h.SelectRoad(s.entryAtStart);
    ClearShiftMarks();
    if (s.table != 0) PagedArrayFree(s.table);
    s.table = 0;
    s.tableMade = false;
}

void MarkShiftIP(int ip)
{
    if (ip != 0) Mark(MarkFirstIP, Present(ip), MarkPresent);
}
