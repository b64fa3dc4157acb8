#pragma once
// Keeping the road model in line with its master alignment: every record that refers to a place on
// the master (the range records, the station equations, the template changes of every string and
// the element records of the dependent strings) holds a position (IP, part of the IP and distance
// into it, with its station), which must be placed again after the master's IPs have changed.
#include "road/roaddata/RoadRecords.h"

// Position kinds: at the master start station, at its end station, elsewhere.
inline constexpr std::uint8_t PositionAtStart = 5, PositionAtEnd = 6, PositionElsewhere = 4;

// The default values of a range: the first (left and right) and the second; 50 and 20 in metres,
// else 150 and 50 feet (in metres).
void RangeDefaultValues(double& first, double& second);

// One range over the whole master alignment with the default values.
void ResetRanges();

// Every position found again from its station after the master alignment changed. Range records
// (their ends clamped to the master end station) and station equations from the first one that
// cannot be placed on are dropped; so are the template changes of a string from its first
// unplaceable one on, and the elements of a dependent string (ends clamped; a linear element whose
// two stations came together becomes a straight chord).
void RefreshPositions();

// Every position kept at its place on its IP (the distance into its part cut to the part's new
// length) after the master's IPs changed, its station taken from the IP; positions at the end
// station, or on the last IP, follow the new end. Ranges that shrank to nothing are dropped (the
// last one and one ending at the end station kept), a range is put first when the first no longer
// starts at the master start, and a road left without ranges gets the default one. Template
// changes beyond the new end are deleted. When records had to go on the way (ranges, station
// equations, template changes or offset-line elements beyond the new end), the road header's
// warning flag is set.
void FollowMasterChange();

// The road header's warning flag (kept in memory: no stored field holds it), set by
// FollowMasterChange; cleared by taking it and when another road opens.
bool RoadHeaderWarningSet();
bool TakeRoadHeaderWarning();
void ClearRoadHeaderWarning();

// Language text of the warning.
inline constexpr int TextRecordsBeyondMasterEnd = 10100;

// Every position on IP oldIP takes the IP, part and distance of the new position, its station kept.
void MovePositionsOnIP(int oldIP, const AlignmentPosition& now);

// Every position on IP oldIP (an IP just taken out of the master) found again from its station on
// the master as it is now (clamped to its end station); one that cannot be placed keeps its IP and
// is dropped by the next upkeep.
void RefindPositionsOnIP(int oldIP);

// Whether another used string takes the slot as its horizontal reference.
bool HasDependentStrings(int slot);

// The master's IPs changed: every position follows its place on its IP, and every dependent
// string is drawn again in the plan.
void RecomputeAfterMasterEdit();

// Deletes the string in the slot and, first, every string whose horizontal reference it is (and
// theirs): its horizontal and vertical records and its template changes go back to their tables,
// its VIP entities leave the long section, the current and marked strings lose it, its slot becomes
// free. Nothing for a free slot.
void DeleteString(int slot);
