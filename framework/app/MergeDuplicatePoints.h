#pragma once
// The framework's merge of duplicate points: the point records of a selection are fused into the
// first of them by the engine's group merge (coordinates reduced to one row per family, records
// that refer to an absorbed point pointed at the survivor), as one undo step. What the coordinate
// merger discarded is reported to the user.
#include "engine/base/tString.h"

#include <vector>

class tSelectionSet;

// The point records of the selection, in its order, each once.
std::vector<long> SelectedPointIDs(const tSelectionSet& selection);

// Whether the merge can run: the selection (the desktop client's current one when null) holds at
// least two point records.
int CanMergeDuplicatePoints(const tSelectionSet* selection = nullptr);

// Merges the selected points (the desktop client's current selection when null) into the first.
// Answers the number of points absorbed; 0 when fewer than two points are selected or no project is
// open. The report of the discarded components goes to `report` when given; otherwise it is shown
// to the user when it is not empty.
int MergeDuplicatePoints(const tSelectionSet* selection = nullptr, tString* report = nullptr);

// The merge report as text: one line per point whose components were discarded, empty when
// nothing was discarded.
tString MergeDuplicatePointsReport();
