#pragma once
// Position arithmetic on an IP chain of the road model's alignment table. The walks trust no link:
// they take at most the chain's count of steps and end at a link outside 1..1000.
#include "road/roaddata/RoadModel.h"

// The position of record (0 the chain's first record), or -1 when the walk does not meet it.
int PositionOfIPRecord(const TAlignmentEntry& chain, int record);
// The record at position n: forward from the first record in the chain's first half, backward
// from the last in the second; 0 when the chain holds fewer than n + 1 records or the walk breaks.
int IPRecordAtPosition(const TAlignmentEntry& chain, int n);
