#pragma once
// The end of an edit of a horizontal IP chain: its stations numbered again, the road marked
// modified, the lines that follow it drawn again; and the upkeep of what lies on the master
// alignment, with the warning when records beyond its new end had to go.

// Language text of the warning.
inline constexpr int TextRecordsBeyondMasterEnd = 10100;

// The chain of the entry was changed: its stations are numbered again and the road is marked
// modified (its natural sections out of date when the master moved and the road has a terrain
// surface); every line that follows the entry, and the lines that follow those, is drawn again in
// the plan. The master's own followers are left to RecomputeMasterDependants.
void CommitIPChain(int entry);

// The master's IPs changed: every record placed on the master follows it and the offset lines are
// drawn again. When range records, station equations, template changes or offset elements were
// dropped on the way (they lay beyond the master's new end), the road header's warning flag is set.
void RecomputeMasterDependants();
// The same, the warning shown at once (text 10100) when the flag is set; the flag is cleared.
void RecomputeMasterDependantsAndWarn();

// The road header's warning flag: set by RecomputeMasterDependants, cleared by taking it and when
// another road opens.
bool RoadHeaderWarningSet();
bool TakeRoadHeaderWarning();
void ClearRoadHeaderWarning();
