#pragma once
// The survey subsystem's command target: the commands of the "Survey" workspace. While a project
// is open it counts the rows of the observation file table (table type 18), which the timeline
// pane command reads.
//
// Commands that act on the master view find the survey workspace view that holds it; a master
// view outside a survey workspace view leaves them without effect and their items unchecked.
// Commands that call into later parts of the survey library go through tSurveySeams; while their
// entry is empty they are greyed and do nothing.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"
#include "platform/mfc/CmdTarget.h"

#include <memory>
#include <vector>

class CMenu;
class tCRUDCounter;
class tSurveySpaceView;

class tSurveyAddIn : public CCmdTarget {
public:
    tSurveyAddIn();
    ~tSurveyAddIn() override;

    // A project opened: a new row counter replaces any earlier one.
    void OpenProject();
    // The project closes: the row counter goes.
    void CloseProject();
    // Null while no project is open.
    tCRUDCounter* RowCounter() const { return rowCounter_.get(); }

    // The survey workspace view of the master view; null when the master view is not in one.
    static tSurveySpaceView* MasterSpaceView();

    // The level run or GPS vector pair the reverse command works on: the only selected record of
    // those that is not disabled, when it has status 0. An empty handle when there is none.
    tRecordHandle FindReversible() const;

    // The report submenu: the report files of imported files in the reports folder, sorted by name
    // (letter case ignored); of the first 20, those whose names are not report names are dropped.
    // The menu's items from the position of the first report item on are made from the list.
    void UpdateReportList(CMenu* menu, unsigned position);
    const std::vector<tString>& ReportList() const { return reportList_; }
    // Shows report n (1 to 20) of the list; nothing when the list is shorter.
    void RunListedReport(unsigned n);

    // Command ids.
    enum : unsigned {
        kRecomputeTool = 145,
        kSiteCalibration = 149,
        kCoordinateTransformation = 150,
        kHeightAdjustment = 151,
        kLastRecomputeReport = 33145,
        kLastCalibrationReport = 33148,
        kPlanPane = 33211,
        kTimelinePane = 33212,
        kViewFilter = 33270,
        kReverse = 33423,
        kPointDerivation = 34005,
        kLoopClosure = 34007,
        kLastTransformationReport = 34008,
        kLastHeightAdjustmentReport = 34009,
        kLastInverseReport = 34011,
        kShowTimelineBar = 34013,
        kHideTimelineBar = 34014,
        kEnableDisable = 34015,
        kLoopClosureSettings = 34018,
        kShowTimelineBar2 = 34020,
        kHideTimelineBar2 = 34021,
        kTimelineLink = 34034,
        kTimelinePane2 = 34045,
        kCalibrationPoints = 34047,
        kReportFirst = 34101,
        kReportLast = 34120,
        kRecompute = 34162,
        kPointDerivation2 = 34163,
        kIdleRecompute = 34164,
    };
    // Text numbers.
    enum : unsigned {
        kTextRecomputeUndo = 1032,
        kTextLoopClosureName = 2188,
        kTextPointDerivationName = 2190,
        kTextNoReports = 50011,
        kTextRecomputeName = 50381,
        kTextReverseUndo = 50413,
        kTextEnableDisableUndo = 50414,
        kTextCalibrationName = 503,
        kTextTransformationName = 1253,
        kTextHeightAdjustmentName = 1294,
        kTextInverseName = 50235,
    };
    static constexpr unsigned kMaxListedReports = 20;
    // The section of the project settings file that keeps the survey plan view's options.
    static constexpr const char* kViewOptionsSection = "Survey Plan View";

protected:
    // Tools.
    void OnSiteCalibration();
    void OnCoordinateTransformation();
    void OnHeightAdjustment();
    void OnUpdateSiteCalibration(CCmdUI* ui);
    void OnUpdateCoordinateTransformation(CCmdUI* ui);
    void OnUpdateHeightAdjustment(CCmdUI* ui);
    // Panes and the timeline link.
    void OnPlanPane();
    void OnUpdatePlanPane(CCmdUI* ui);
    void OnTimelinePane();
    void OnUpdateTimelinePane(CCmdUI* ui);
    void OnTimelineLink();
    void OnUpdateTimelineLink(CCmdUI* ui);
    void OnViewFilter();
    void OnUpdateViewFilter(CCmdUI* ui);
    // Observations.
    void OnReverse();
    void OnUpdateReverse(CCmdUI* ui);
    void OnEnableDisable();
    void OnUpdateEnableDisable(CCmdUI* ui);
    void OnCalibrationPoints();
    void OnUpdateCalibrationPoints(CCmdUI* ui);
    // Reports.
    void OnRecompute();
    void OnUpdateRecompute(CCmdUI* ui);
    void OnIdleRecompute();
    void OnUpdateIdleRecompute(CCmdUI* ui);
    void OnPointDerivation();
    void OnUpdatePointDerivation(CCmdUI* ui);
    void OnLoopClosure();
    void OnUpdateLoopClosure(CCmdUI* ui);
    void OnLoopClosureSettings();
    void OnUpdateLoopClosureSettings(CCmdUI* ui);
    void OnLastRecomputeReport();
    void OnLastCalibrationReport();
    void OnLastTransformationReport();
    void OnLastHeightAdjustmentReport();
    void OnLastInverseReport();
    void OnUpdateLastRecomputeReport(CCmdUI* ui);
    void OnUpdateLastCalibrationReport(CCmdUI* ui);
    void OnUpdateLastTransformationReport(CCmdUI* ui);
    void OnUpdateLastHeightAdjustmentReport(CCmdUI* ui);
    void OnUpdateLastInverseReport(CCmdUI* ui);
    void OnUpdateReportList(CCmdUI* ui);
    void OnListedReport(UINT id);

    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<tCRUDCounter> rowCounter_;
    std::vector<tString> reportList_;
};
