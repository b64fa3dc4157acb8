#pragma once
// The point's row of the Point Adjustment Info table, where an adjustment stored its confidence
// region; usable without a network.
#include "engine/schema/tTableRows.h"

class tErrorEllipseLookup {
public:
    // 1 and the row when the point has one, else 0.
    static int FindPointAdjustmentInfo(long pointID, tPointAdjustmentInfoTbl& row);
};
