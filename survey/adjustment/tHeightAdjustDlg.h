#pragma once
// The height adjustment tool: changes the elevations of points of the open project by a constant
// or by an inclined plane (a correction at an origin and slopes to the north and east). Each point
// gets a new local coordinate record with the new elevation, its other positional evidence is
// retired and it is recomputed. One run is one undo action; texts and arcs are not touched.
#include "survey/adjustment/tAdjustmentPointList.h"

class tRecordDeleter;
class tReporterBase;
class tTolvarSiteAdjustmentParameters;
class tZorPointRS;

class tHeightAdjustDlg {
public:
    // Constant mode when the parameters' height origin northing is null. 1 when every point was
    // handled; 0 when a point of elevation or height quality 0 or 1 stopped the run (every change
    // undone, message 2111 shown).
    static int ApplyHeightAdjustment(tTolvarSiteAdjustmentParameters& parameters, bool report, bool selectionOnly,
                                     long originPoint = 0);
    static int AdjustPointHeight(tZorPointRS& points, long sourceReference, bool constant,
                                 const tTolvarSiteAdjustmentParameters& parameters, tRecordDeleter& deleter,
                                 tReporterBase* reporter);

    static bool& ReportFlag();
    static tAdjustmentPointList& PointPairs();
    static void ClearPointPairs();
};
