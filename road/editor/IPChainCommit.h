#pragma once
// The end of an edit of a horizontal IP chain: its stations numbered again, the road marked
// modified, the lines that follow it drawn again; and the upkeep of what lies on the master
// alignment, with the warning when records beyond its new end had to go.

// The chain of the entry was changed: its stations are numbered again and the road is marked
// modified (its natural sections out of date when the master moved and the road has a terrain
// surface); every line that follows the entry, and the lines that follow those, is drawn again in
// the plan. The master's own followers are left to RecomputeAfterMasterEdit.
void CommitIPChain(int entry);

// The master's IPs changed: every record placed on the master follows it and the offset lines are
// drawn again (RecomputeAfterMasterEdit); the road header's warning (text 10100) is shown at once
// when records beyond the master's new end had to go, and the flag cleared.
void RecomputeMasterDependantsAndWarn();
