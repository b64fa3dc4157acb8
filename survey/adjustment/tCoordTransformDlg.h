#pragma once
// The coordinate transformation tool: moves the grid positions of points, texts and arcs of the
// open project by a plane similarity about an origin (shift to the origin, rotate, scale,
// translate, shift back). A point keeps its history: it gets a new local coordinate record with
// the moved position, its other positional evidence is retired and it is recomputed from the new
// record. Texts and arcs are moved in place. One run is one undo action, and every selected
// record changes or none does.
#include "survey/adjustment/tAdjustmentOrigin.h"
#include "survey/adjustment/tAdjustmentPointList.h"
#include "survey/adjustment/tPointAdjustDlg.h"

#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "engine/geodesy/tTolvarGeoParameters.h"

class tHorizontalPlaneAdjuster;
class tPointConverter;
class tRecordDeleter;
class tReporterBase;
class tZorPointRS;
struct tZorPointTbl;
class tTextRS;
class tArcRS;

class tCoordTransformDlg : public tDialog {
    DECLARE_DYNAMIC(tCoordTransformDlg)
public:
    enum { IDD = 255 };
    enum : int {
        kReport = 1125, kCompute = 1214, kSelected = 1236, kAll = 1237, kShiftEast = 1221, kShiftNorth = 1220,
        kScale = 1081, kRotation = 1047, kOriginPoint = 1207, kOriginEast = 1209, kOriginNorth = 1208
    };

    explicit tCoordTransformDlg(CWnd* parent = nullptr);
    ~tCoordTransformDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    int DoFFI(tFFI* ffi) override;
    void OnOriginCoordinateChanged();
    // Button 1214: the pair dialog in coordinate mode over the tool's pairs; coming back, the
    // parameters it computed fill the fields.
    void OnComputeFromPoints();
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);

    // The fields as exchanged: translation, scale, rotation (radians) and the origin.
    double m_translationEast = 0, m_translationNorth = 0, m_scale = 1.0, m_rotation = 0;
    tAdjustmentOrigin m_origin;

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
    // `stored`: the row was read through the deleter (ReadStoredPoint), as stored. `shown`, when a
    // secondary system is in use, converts the stored grid position into that system, where the
    // similarity works and the report shows it, and `back` converts the result back.
    static int TransformPoint(const tZorPointTbl& read, bool stored, const tHorizontalPlaneAdjuster& adjuster,
                              tRecordDeleter& deleter, tReporterBase* reporter, long sourceReference,
                              tPointConverter* shown = nullptr, tPointConverter* back = nullptr);
    static void TransformText(tTextRS& texts, const tHorizontalPlaneAdjuster& adjuster);
    static void TransformArc(tArcRS& arcs, const tHorizontalPlaneAdjuster& adjuster);

    // The tool's state kept while the program runs: the report choice and the point pairs.
    static bool& ReportFlag();
    static tAdjustmentPointList& PointPairs();
    static void ClearPointPairs();

private:
    tPointPairRun m_pairRun;

    DECLARE_MESSAGE_MAP()
};

// Opens the tool as the survey command does: made on the heap, semi-modal, owning itself.
void RunCoordinateTransformation(CWnd* parent);
