/*
 * Moves a run of vertical IPs of the current alignment in station and level, all by one amount or
 * each by its own table entry, with marks at the present and target positions. BeginVertShift
 * picks the starting range, the setters record the amounts and redraw, ApplyVertShift writes the
 * VIPs and recomputes their curves, and EndVertShift updates dependent alignments and clears up.
 * They share the one state behind VertShift, and drawing goes through hooks that may be unset.
 */
#include "road/editor/VerticalShift.h"

#include "road/editor/DesignHeights.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/PagedArray.h"

#include <cmath>

namespace {

constexpr double ShiftTol = 0.001;
constexpr unsigned ShiftDisplayOptions = 2095998;

// Falls back to entry 0 when the current entry is out of range, so the result can index the chains
// directly.
int ShiftEntry()
{
    const int e = RoadEditState().currentEntry;
    return e >= 0 && e < AlignmentCount ? e : 0;
}

VertIPRecord ShiftRead(int n)
{
    VertIPRecord v{};
    if (n != 0) PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}
void ShiftWrite(int n, const VertIPRecord& v)
{
    if (n != 0) PagedArrayPut(RoadModel().alignmentTable, n, &v);
}
int ShiftNext(int n) { return n == 0 ? 0 : VIPGet<std::int16_t>(ShiftRead(n), vipfield::Next); }
int ShiftPrevious(int n) { return n == 0 ? 0 : VIPGet<std::int16_t>(ShiftRead(n), vipfield::Previous); }

// Indexed by record handle, not by place in the chain, and grown when a handle lies past the end.
// The first number is the level change, the second the station change. Growth can move the table,
// so a returned reference must not be held over another call.
std::array<double, 2>& Element(int vip)
{
    TVertShift& s = VertShift();
    if (vip >= static_cast<int>(s.table.size())) s.table.resize(static_cast<std::size_t>(vip) + 1, {0, 0});
    return s.table[static_cast<std::size_t>(vip < 0 ? 0 : vip)];
}

void ClearShiftMarks()
{
    if (VertShiftHooks().ClearMarks) VertShiftHooks().ClearMarks();
}

void Mark(int style, int kind, double station, double elevation)
{
    if (VertShiftHooks().AddMark) VertShiftHooks().AddMark(style, kind, AddStationOffset(station, ShiftEntry()), elevation);
}

// The run from first to last as handles, bounded by the chain.
std::vector<int> Run(int first, int last)
{
    std::vector<int> out;
    // In a chain 4, 7, 9 the run from 4 to 7 is {4, 7}. If last does not follow first, the run
    // goes on to the chain's end: 7 to 4 gives {7, 9}.
    for (int n = first, steps = 0; n != 0 && steps <= AlignmentRecords; n = ShiftNext(n), ++steps) {
        out.push_back(n);
        if (n == last) break;
    }
    return out;
}

// The grades of a stored VIP from its neighbours and, with both, its curve with its present
// settings; a curve that cannot be made becomes none.
void RecomputeShifted(int entry, int n)
{
    if (n == 0) return;
    VertIPRecord v = ShiftRead(n);
    const int p = VIPGet<std::int16_t>(v, vipfield::Previous), q = VIPGet<std::int16_t>(v, vipfield::Next);
    const VertIPRecord pv = p != 0 ? ShiftRead(p) : EmptyVIP(entry), nv = q != 0 ? ShiftRead(q) : EmptyVIP(entry);
    ComputeVIPGrades(pv, v, nv, false, q != 0, p != 0);
    if (p != 0 && q != 0) {
        // ComputeVerticalCurve changes its record even when it fails, so it gets a copy.
        VertIPRecord tried = v;
        double value = 0;
        int code = 0;
        if (ComputeVerticalCurve(pv, tried, nv, value, code, true)) {
            v = tried;
        } else {
            v.curveType = 3;
            ComputeVIPGrades(pv, v, nv, true, true, true);
        }
    }
    // Stored before the redraw, since the hook is given just the handle.
    ShiftWrite(n, v);
    if (EditVerticalHooks().DrawVIPLines) EditVerticalHooks().DrawVIPLines(n);
}

}  // namespace

TVertShift& VertShift()
{
    static TVertShift state;
    return state;
}

TVertShiftHooks& VertShiftHooks()
{
    static TVertShiftHooks hooks;
    return hooks;
}

std::vector<int> ShiftVIPs()
{
    std::vector<int> out;
    const TAlignmentEntry& c = RoadModel().verticalChains[ShiftEntry()];
    // The two limits end the walk even if the links form a ring.
    for (int n = c.first; n != 0 && static_cast<int>(out.size()) < c.count && out.size() <= AlignmentRecords; n = ShiftNext(n))
        out.push_back(n);
    return out;
}

void MakeVertShiftTable()
{
    TVertShift& s = VertShift();
    // Handles may be larger than the count, so this is a starting size; Element grows the table as
    // the loop clears each VIP's entry.
    s.table.assign(static_cast<std::size_t>(RoadModel().verticalChains[ShiftEntry()].count) + 1, {0, 0});
    for (int n : ShiftVIPs()) Element(n) = {0, 0};
    s.tableExists = true;
}

void VIPPresentPosition(int vip, double& station, double& elevation)
{
    const VertIPRecord v = ShiftRead(vip);
    station = v.chainage;
    double grade = 0;
    int kind = 0;
    // The design level at this station can differ from the VIP's own level, which serves as the
    // fallback.
    if (!DesignHeightFromVertical(ShiftEntry(), station, elevation, grade, kind)) elevation = v.level;
}

void DrawVertShiftMarks()
{
    const TVertShift& s = VertShift();
    ClearShiftMarks();
    auto markOf = [&](int vip, int style) {
        if (vip == 0) return;
        double station = 0, elevation = 0;
        VIPPresentPosition(vip, station, elevation);
        Mark(style, ShiftMarkPresent, station, elevation);
        // A station change alone draws no target mark.
        if (s.elevationDelta != 0) Mark(style, ShiftMarkTarget, station + s.stationDelta, elevation + s.elevationDelta);
    };
    markOf(s.first, ShiftMarkFirst);
    if (s.last != s.first) markOf(s.last, ShiftMarkLast);
}

bool BeginVertShift()
{
    TVertShift& s = VertShift();
    const TAlignmentEntry& c = RoadModel().verticalChains[ShiftEntry()];
    if (c.count <= 1) {
        ReportRoadCondition(RoadConditionTooFewToMove, 0);
        return false;
    }
    if (VertShiftHooks().SetLongSectionOptions) VertShiftHooks().SetLongSectionOptions(ShiftDisplayOptions);
    s.applied = false;
    s.entryAtStart = ShiftEntry();
    // With no current VIP the shift starts at the chain's first.
    const int current = c.current != 0 ? c.current : c.first;
    SetVertShiftRange(current, current);
    return true;
}

void SetVertShiftRange(int first, int last)
{
    TVertShift& s = VertShift();
    s.first = first;
    s.last = last;
    VIPPresentPosition(first, s.firstTargetStation, s.firstTargetLevel);
    VIPPresentPosition(last, s.lastTargetStation, s.lastTargetLevel);
    DrawVertShiftMarks();
}

void SetVertShiftDelta(double elevationDelta)
{
    TVertShift& s = VertShift();
    s.elevationDelta = elevationDelta;
    // Targets are measured from the present position each time, so repeated calls do not add up:
    // from level 20, changes of 0.5 and then 0.8 give 20.8.
    double station = 0, elevation = 0;
    VIPPresentPosition(s.first, station, elevation);
    s.firstTargetStation = station + s.stationDelta;
    s.firstTargetLevel = elevation + s.elevationDelta;
    VIPPresentPosition(s.last, station, elevation);
    s.lastTargetStation = station + s.stationDelta;
    s.lastTargetLevel = elevation + s.elevationDelta;
    DrawVertShiftMarks();
}

void SetVIPTarget(int vip, double station, double elevation)
{
    if (vip == 0) return;
    const VertIPRecord v = ShiftRead(vip);
    // Kept as differences from the VIP's own values: one at station 1000 and level 20 with a
    // target of 1005 and 20.5 stores {0.5, 5}.
    Element(vip) = {elevation - v.level, station - v.chainage};
    ClearShiftMarks();
    const std::vector<int> all = ShiftVIPs();
    const int entry = ShiftEntry();
    const bool marks = StringEntry(entry).type != 1;
    for (int n : all) {
        const std::array<double, 2> d = Element(n);
        if (!marks || (std::fabs(d[0]) <= ShiftTol && std::fabs(d[1]) <= ShiftTol)) continue;
        double s = 0, e = 0;
        VIPPresentPosition(n, s, e);
        Mark(ShiftMarkFirst, ShiftMarkPresent, s, e);
        Mark(ShiftMarkFirst, ShiftMarkTarget, s + d[1], e + d[0]);
    }
    // The range becomes the whole chain, so that ApplyVertShift(false) reaches each VIP with a
    // target.
    if (!all.empty()) {
        VertShift().first = all.front();
        VertShift().last = all.back();
    }
}

bool ApplyVertShift(bool uniform)
{
    TVertShift& s = VertShift();
    if (uniform && s.elevationDelta == 0) return false;
    const int entry = ShiftEntry();
    const std::vector<int> run = Run(s.first, s.last);
    if (run.empty()) return false;
    ClearShiftMarks();
    // All moves are written before any curve is recomputed, because grades are read from the
    // neighbours' stored positions.
    for (int n : run) {
        VertIPRecord v = ShiftRead(n);
        const std::array<double, 2> d = uniform ? std::array<double, 2>{s.elevationDelta, s.stationDelta} : Element(n);
        v.chainage += d[1];
        v.level += d[0];
        ShiftWrite(n, v);
    }
    // The VIPs next to the run stay put, but their grades towards it change. In a chain 2, 4, 7, 9
    // with 4 and 7 shifted, 2 and 9 are recomputed too.
    std::vector<int> touched = run;
    if (!run.empty()) {
        if (const int p = ShiftPrevious(run.front())) touched.push_back(p);
        if (const int q = ShiftNext(run.back())) touched.push_back(q);
    }
    for (int n : touched) RecomputeShifted(entry, n);
    // Zeroed before drawing, so the marks show the new positions without targets.
    s.elevationDelta = 0;
    DrawVertShiftMarks();
    s.applied = true;
    s.stationDelta = 0;
    // Clears the applied changes, which a second table shift would otherwise add again.
    for (int n : ShiftVIPs()) {
        Element(n) = {0, 0};
        if (n == s.last) break;
    }
    return true;
}

void EndVertShift()
{
    TVertShift& s = VertShift();
    // Comes before the selection goes back, because ShiftEntry follows the current alignment.
    if (s.applied && EditVerticalHooks().RecomputeDependentEntries) EditVerticalHooks().RecomputeDependentEntries(ShiftEntry());
    if (s.entryAtStart != ShiftEntry()) SelectRoad(s.entryAtStart);
    ClearShiftMarks();
    s.table.clear();
    s.tableExists = false;
}
