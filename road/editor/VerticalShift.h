#pragma once
// The move of several VIPs of the vertical alignment the "Vertical Profile" dialog edits: a run of
// them raised or lowered by one elevation delta, or single VIPs given typed stations and
// elevations, previewed by marks in the long section before they are applied.
#include <array>
#include <functional>
#include <vector>

inline constexpr int RoadConditionTooFewToMove = 33;
// The long-section marks of the preview: the first VIP of the run and moved VIPs, the last one.
inline constexpr int ShiftMarkFirst = 3, ShiftMarkLast = 2;
// Where a mark stands: at the VIP's present position, at its target.
inline constexpr int ShiftMarkPresent = 0, ShiftMarkTarget = 2;

struct TVertShift {
    // Per VIP record: the elevation delta and the station delta of its own move.
    std::vector<std::array<double, 2>> table;
    bool tableExists = false;
    int first = 0, last = 0;
    double elevationDelta = 0, stationDelta = 0;
    double firstTargetStation = 0, firstTargetLevel = 0, lastTargetStation = 0, lastTargetLevel = 0;
    int entryAtStart = 0;
    bool applied = false;
};
TVertShift& VertShift();

// What the shift asks of the long section and the road table, finished elsewhere. Empty: no marks,
// nothing recomputed.
struct TVertShiftHooks {
    std::function<void()> ClearMarks;
    // A mark of the style at long-section x (station plus the entry's start offset) and elevation.
    std::function<void(int style, int kind, double x, double elevation)> AddMark;
    // The option flags of the long-section display while the shift runs.
    std::function<void(unsigned flags)> SetLongSectionOptions;
    // The long section's pick hook of the open dialog: installed (empty function: removed); the
    // hook is told whether the pick was in the long-section model.
    std::function<void(std::function<void(bool longSectionModel)> hook)> SetPickHook;
};
TVertShiftHooks& VertShiftHooks();

// The VIP handles of the edited entry's vertical alignment in chain order.
std::vector<int> ShiftVIPs();
// The shift table made for the alignment, every element zero.
void MakeVertShiftTable();
// The shift begins on the current VIP alone; false with fewer than two VIPs (road condition 33).
bool BeginVertShift();
// The run from first to last, its targets at the VIPs' present positions.
void SetVertShiftRange(int first, int last);
// The elevation delta of the run; its targets follow.
void SetVertShiftDelta(double elevationDelta);
// A VIP's own target; the moved VIPs are marked and the run becomes the whole alignment.
void SetVIPTarget(int vip, double station, double elevation);
// Moves the run: by the delta in force (uniform) or each VIP by its own target, then recomputes
// the grades and curves of the run and its neighbours. False when nothing moved.
bool ApplyVertShift(bool uniform);
// After the dialog: the dependants recomputed when anything moved, the entry at start selected
// again, the marks cleared and the table freed.
void EndVertShift();
// The preview of the run with the delta in force.
void DrawVertShiftMarks();
// A VIP's present position in the long section: the station and the profile's elevation there.
void VIPPresentPosition(int vip, double& station, double& elevation);
