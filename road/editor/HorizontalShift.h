#pragma once
// Moving IPs of the current entry's horizontal alignment: a run of IPs by one shift, or single IPs
// to typed positions, with preview marks in the plan; the moved IPs and their neighbours are
// recomputed and the chain committed at the end.
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include <functional>

struct TIPShift {
    int first = 0, last = 0;                   // IP records of the range
    TPlanePoint firstPreview{}, lastPreview{};  // previewed positions
    TPagedArrayHandle table = 0;               // "RDEDHSHF:1": easting and northing shift by position
    bool tableMade = false;
    double eastShift = 0, northShift = 0;      // the working shift
    bool moved = false;
    bool preview = false;
    int entryAtStart = 0;
};
TIPShift& IPShift();
void ResetIPShift();

// What the shift asks of the plan and the road table, finished elsewhere.
struct TIPShiftHooks {
    // Plan marks: kind 3 first IP and single IPs, kind 2 last IP; flag 0 present, 2 previewed.
    // Empty: nothing shown.
    std::function<void(int kind, const TPlanePoint& at, int flag)> AddMark;
    std::function<void()> ClearMarks;
    // The entry's kind (0 an alignment of its own, 1 dependent). Empty: 0.
    std::function<int(int entry)> EntryKind;
    // Commits the chain (recompute flag, header, stations, dependants). Empty: the stations only.
    std::function<void(int entry)> CommitIPChain;
    // Entry 0: what depends on the master alignment. Empty: nothing.
    std::function<void()> RecomputeAfterMasterEdit;
    // Selects a road table entry. Empty: nothing.
    std::function<void(int entry)> SelectRoad;
    // The plan's pick filter. Empty: nothing.
    std::function<void(int mask)> SetPickFilter;
    // The plan display's redraw hook (empty function: none), and the horizontal editor's refresh
    // of its page after the shift. Empty: nothing.
    std::function<void(std::function<void()> hook)> SetPlanRedrawHook;
    std::function<void()> RefreshCurrentPage;
};
TIPShiftHooks& IPShiftHooks();

inline constexpr int MarkFirstIP = 3, MarkLastIP = 2, MarkPresent = 0, MarkPreviewed = 2;

// False (after road condition 33) when the alignment has too few IPs to move.
bool BeginIPShift();
void MakeShiftTable();
void SelectShiftRange(int first, int last);
void PreviewIPShift(double northShift, double eastShift);
void ShowShiftPreview();
// Stores the typed position of ip as its shift; the range becomes the whole chain. Answers the
// chain's last IP.
int MoveIPTo(int ip, double east, double north);
void ApplyIPShift(bool shiftMode);
void EndIPShift();
void MarkShiftIP(int ip);
// The shift table entry at a position (1 = the first IP).
void ShiftTableGet(int position, double& east, double& north);
