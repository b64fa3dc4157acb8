#pragma once
// Record names of the project: the automatic point name proposed for the next new point, the
// successor of a name (PT9 gives PT10) and unique names within a table (STN, STN-1, STN-2, ...).
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"

class tSurveyPacket;

// One per project server, owned by the master client.
class tNameUtility : public tMasterContextUser {
public:
    tNameUtility();
    ~tNameUtility() override;

    static tString DuplicateSeparator() { return "-"; }
    // Adds one to the trailing number of the name, keeping its width (PT09 gives PT10, 99 gives
    // 100, A99 gives A100). 0 and the name unchanged when it is empty or does not end in a digit.
    static int Next(tString& name);

    // The project's automatic point name, when the view has a name field.
    int AutoName(int viewID, tString& name);
    // The storage size of the view's name field.
    int AutoNameLength(int viewID, unsigned& length);
    // Makes the name unique among the records of the view: base, separator and 1, 2, ... where the
    // base is the name up to its first separator; 1 when the name was changed.
    int MakeUniqueName(int viewID, tString& name);
    // Replaces the automatic point name by its successor.
    void AdvanceAutoName(int viewID);

    // Gives the packet's name a unique form within the view's table; 1 when it was changed.
    int AdjustName(tSurveyPacket* packet, int viewID);
};
