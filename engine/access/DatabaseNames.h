#pragma once
// Texts that come from users or from the data dictionary, made fit for the project database.
#include "engine/base/tString.h"

// A name usable for a table, column or query: control characters and the characters
// ! ' . [ ] ` | become "_", then the spaces at both ends are removed. Bytes of multi-byte
// characters are kept as they are.
tString MakeValidMDBName(tString text);

// Kept for the importers that call it on the texts they store. Values reach the database only as
// bound parameters, so a stored text needs no change: the text is left exactly as the user wrote
// it (an apostrophe or a vertical bar in a name is kept).
void MakeStringSQLSafe(tString& text);
