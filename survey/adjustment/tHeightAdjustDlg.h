#pragma once
// The height adjustment tool: changes the elevations of points of the open project by a constant
// or by an inclined plane (a correction at an origin and slopes to the north and east). Each point
// gets a new local coordinate record with the new elevation, its other positional evidence is
// retired and it is recomputed. One run is one undo action; texts and arcs are not touched.
#include "survey/adjustment/tAdjustmentOrigin.h"
#include "survey/adjustment/tAdjustmentPointList.h"
#include "survey/adjustment/tPointAdjustDlg.h"

#include "framework/app/tDialog.h"

class tRecordDeleter;
class tReporterBase;
class tTolvarSiteAdjustmentParameters;
class tZorPointRS;

class tHeightAdjustDlg : public tDialog {
    DECLARE_DYNAMIC(tHeightAdjustDlg)
public:
    enum { IDD = 178 };
    enum : int {
        kConstantRadio = 1205, kPlaneRadio = 1206, kConstant = 1213, kOriginPoint = 1207, kOriginEast = 1209,
        kOriginNorth = 1208, kHeightAtOrigin = 1210, kSlopeNorth = 1211, kSlopeEast = 1212, kReport = 1125,
        kCompute = 1214, kSelected = 1236, kAll = 1237
    };

    explicit tHeightAdjustDlg(CWnd* parent = nullptr);
    ~tHeightAdjustDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    int DoFFI(tFFI* ffi) override;
    void OnConstantFocus();
    void OnPlaneFocus();
    void OnOriginCoordinateChanged();
    // Button 1214: the pair dialog in height mode over the tool's pairs; coming back, the plane it
    // computed fills the fields.
    void OnComputeFromPoints();
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);

    // True until the dialog has opened: every field is then exchanged.
    bool m_initialising = true;
    double m_constant = 0;
    tAdjustmentOrigin m_origin;
    double m_heightAtOrigin = 0, m_slopeNorth = 0, m_slopeEast = 0;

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

private:
    tPointPairRun m_pairRun;

    DECLARE_MESSAGE_MAP()
};

void RunHeightAdjustment(CWnd* parent);
