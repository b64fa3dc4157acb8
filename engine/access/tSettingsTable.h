#pragma once
// Named integer settings of a project kept as rows of a name and value view (the Database Setting
// table through view -6): the name in field 1, the value as text in the first field of survey
// field type 168. Writing a setting publishes no change event.
#include "engine/base/tString.h"

class tSettingsTable {
public:
    // 1 and the value when a row of the name exists and its text is a whole number; otherwise 0
    // and the value unchanged.
    static int Get(int viewID, const tString& name, long& value);
    // Writes the value as "%li"; 1 when a value was written.
    static int Put(int viewID, const tString& name, long value);
    static int GetText(int viewID, const tString& name, tString& text);
    static int PutText(int viewID, const tString& name, const tString& text);
};
