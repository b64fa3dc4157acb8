#pragma once
// The template regions of the open road (records 1 to the region count of the road model's table
// "RDEDINIT:4") as the Templates window edits them: ordered, contiguous, the first starting at the
// road's start and the last ending at its end; and the copy of regions and assignment lists that
// Cancel puts back.
#include "road/roaddata/RoadRecords.h"

#include <vector>

// The kind of a region station: 5 at the road's start, 6 at its end, 4 otherwise (within 0.001).
int RegionStationKind(double station);

std::vector<RangeRecord> ReadRegions();
void WriteRegions(const std::vector<RangeRecord>& regions);

// A road without regions gets one from its start to its end; a master list without assignments
// one at the road's start with no template on either side.
void EnsureTemplateRegions();
// Makes a region boundary at the station when no region starts there.
void AddRegionBoundary(double station);
// Makes a boundary at every assignment station of every alignment in use.
void AddAssignmentBoundaries();

// The limits a region's start may be typed within: the road's start and end, and for rows after
// the first the previous region's start and this region's end. index from 0.
void RegionStationLimits(int index, double& low, double& high);
bool RegionStationAllowed(int index, double station);

// A typed or picked start station of region index (not the first): within the limits, the
// assignments at the old station move with it (copied when other regions start there too), every
// alignment in use gets one at the new station, and the region before ends there. False outside
// the limits (nothing changes).
bool CommitRegionStation(int index, double station);

// Inserts a region after index (-1: as the first) starting where the previous one ends; appended
// at the end it ends at the road's end and the master list gets a copy of the assignment in force
// at its start when it has none there. Answers the new region's index.
int InsertRegion(int after);
// Deletes region index (not the first): the previous region takes its end, and the assignments at
// its start go from every alignment unless another region starts there. False for the first.
bool DeleteRegion(int index);

// The regions' order: conditions 75 (a region of no length, or starting where the one before
// starts), 27 (not starting where the one before ends) and 28 (starting before the one before).
bool ValidateTemplateRegions();

// What Cancel puts back: the regions and every alignment's assignment records in list order.
struct TTemplateStateCopy {
    std::vector<RangeRecord> regions;
    std::vector<std::vector<TemplateChangeRecord>> lists;
};
TTemplateStateCopy CopyTemplateState();
void RestoreTemplateState(const TTemplateStateCopy& copy);

inline constexpr int RegionConditionNoLength = 75, RegionConditionGap = 27, RegionConditionOrder = 28;
