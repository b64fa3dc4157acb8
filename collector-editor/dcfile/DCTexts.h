#pragma once
// The editor's texts by number (its resource library), and the one-argument formatting its
// messages use: the first "%s" of the text is replaced by the argument.
#include "collector-editor/dcfile/DCLayout.h"

namespace hobrin {

tCharString LoadText(int id);
tCharString FormatText(int id, const tCharString& argument);
// The name of a record number (the first of its texts).
tCharString RecordName(int record);

}  // namespace hobrin
