/*
 * Looks up a point's adjustment row through a short-lived recordset; the caller's row is
 * overwritten only when a match is found.
 */
#include "adjust/shell/tErrorEllipseLookup.h"

#include "engine/db/tTableRS.h"

int tErrorEllipseLookup::FindPointAdjustmentInfo(long pointID, tPointAdjustmentInfoTbl& row)
{
    tPointAdjustmentInfoRS rs;
    rs.OpenDynaset(3);
    if (!rs.IsOpen()) return 0;
    // Column 1 is the point.
    rs.FindFirstByField(1, pointID);
    const int found = rs.GetMatchingData();
    if (found) row = rs.RowData();
    rs.Close();
    return found ? 1 : 0;
}
