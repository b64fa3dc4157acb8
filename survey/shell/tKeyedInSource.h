#pragma once
// The keyed-in source: every value a user types into the survey dialogs and panels is attributed to
// one shared source reference row, an edit (source type 150) described by text 81, found or added
// on first use.

// The row's id; 0 without an open project.
long KeyedInSourceReference();
