#pragma once
// A baseline drawn in the plan is a Line of the observation line work (the CAD survey data
// layers) between its two points. Picking that line picks the baseline too: the selection gets
// the Point Obs Pair and the Vector of every stored vector between the line's two points, so the
// commands that work on selected baselines (the baseline report, the properties) take it.
class tSelectionSet;

// Adds to the set the pair and the vector of each stored vector whose two points a line of the
// observation line work in the set joins. Lines of other line work add nothing.
void AddPickedBaselines(tSelectionSet& set);
// The selection handler that does it for every pick in the plan, installed while a project is
// open (the subsystem's open and close).
void InstallBaselinePicks();
void RemoveBaselinePicks();
