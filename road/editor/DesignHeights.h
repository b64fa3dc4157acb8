#pragma once
// The design height of every road line at a station of the master alignment: from its own vertical
// alignment, else from the natural surface, its carried heights or the line it follows.
#include "road/editor/EditorSeams.h"
#include "road/roaddata/RoadRecords.h"

#include <vector>

// The entry's VIPs in chain order from the road model's table. A link outside the table or a chain
// longer than its count ends the walk: a damaged chain gives the VIPs read so far. The records'
// numbers in the table go into numbers when given.
std::vector<VertIPRecord> VIPChainOf(int entry, std::vector<int>* numbers = nullptr);

// The slope of the vertical alignment at a station within the VIP's reach.
double GradeAtStation(const VertIPRecord& vip, double station);
// The curve elevation at a station; before the start of a parabola the grade-in line serves.
double VIPElevationAt(const VertIPRecord& vip, double station);

// From the entry's own VIP chain (in the road model's tables). kind: 3 on a grade, else the curve
// type of the curve the station lies in.
bool DesignHeightFromVertical(int entry, double station, double& height, double& grade, int& kind);
// The combination: null when no height can be given.
void DesignHeightAtStation(int entry, double station, double& height);
// The same with the kind: 3 on a grade, 0 to 2 inside a curve, 4 from the reference.
void DesignHeightWithKind(int entry, double station, double& height, int& kind);
bool HasReferenceHeight(int entry, double station);

// Fills the road value file's seams with the design heights: the elevation of an alignment's own
// vertical alignment at a station, a line's profile level, and where a line crosses a section of
// the master alignment, with its level.
void InstallRoadValueServices();

// The most parent levels a reference height follows.
inline constexpr int MaxReferenceDepth = 76;
