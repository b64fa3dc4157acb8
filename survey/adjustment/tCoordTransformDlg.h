#pragma once
// The coordinate transformation tool: moves the grid positions of points, texts and arcs of the
// open project by a plane similarity about an origin (shift to the origin, rotate, scale,
// translate, shift back). A point keeps its history: it gets a new local coordinate record with
// the moved position, its other positional evidence is retired and it is recomputed from the new
// record. Texts and arcs are moved in place. One run is one undo action, and every selected
// record changes or none does.
#include "survey/adjustment/tAdjustmentPointList.h"

#include "engine/base/tString.h"

class tHorizontalPlaneAdjuster;
class tRecordDeleter;
class tReporterBase;
class tTolvarSiteAdjustmentParameters;
class tZorPointRS;
class tTextRS;
class tArcRS;

class tCoordTransformDlg {
public:
    // The run: 1 when every record was handled, 0 when a point refused the move (every change of
    // the run is undone and message 2110 shown). With selectionOnly the records of the current
    // selection set are handled in its order and the survey recompute is asked for afterwards.
    static int ApplyTransformation(tTolvarSiteAdjustmentParameters parameters, bool report, bool selectionOnly,
                                   long originPoint = 0);

    // The position an origin point gives: false (nothing written) when the point has no grid
    // position, so that rotation and scale never act about the grid's own origin by accident.
    static bool OriginFromPoint(long pointID, double& easting, double& northing);
    // The message that refuses an origin point without a grid position.
    static tString OriginWithoutPositionMessage(long pointID);

    // The per-record steps. TransformPoint answers 0 for a point of quality 0 or 1 in any of its
    // three coordinates (the run stops); a point without a grid position is left as it is.
    static int TransformPoint(tZorPointRS& points, const tHorizontalPlaneAdjuster& adjuster, tRecordDeleter& deleter,
                              tReporterBase* reporter, long sourceReference);
    static void TransformText(tTextRS& texts, const tHorizontalPlaneAdjuster& adjuster);
    static void TransformArc(tArcRS& arcs, const tHorizontalPlaneAdjuster& adjuster);

    // The tool's state kept while the program runs: the report choice and the point pairs.
    static bool& ReportFlag();
    static tAdjustmentPointList& PointPairs();
    static void ClearPointPairs();
};
