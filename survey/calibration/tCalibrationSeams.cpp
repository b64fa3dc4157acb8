#include "survey/calibration/tCalibrationSeams.h"

#include "survey/calibration/tCalibrationDlg.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/calibration/tCalibrationSettings.h"
#include "survey/shell/tSurveySeams.h"

tCalibrationSeams& tCalibrationSeams::Get()
{
    static tCalibrationSeams seams;
    return seams;
}

void InstallCalibrationSurveySeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.deleteCalibrationCoordinates = [](tString* calibrationName) {
        ResetSiteCalibration(nullptr);
        if (calibrationName) SaveCalibrationPointList({});
    };
    seams.loadCalibrationPointList = [](std::vector<tSurveySeams::tCalibrationPoint>& points) {
        tCalibrationPointEntries list;
        LoadCalibrationPointList(list);
        for (const tCalibAdjustmentPointListItem& item : list) {
            tSurveySeams::tCalibrationPoint point;
            point.globalPointID = item.gpsPointId;
            point.gridPointID = item.controlPointId;
            point.third = item.use;
            points.push_back(point);
        }
    };
    seams.runSiteCalibration = &RunSiteCalibration;
}

namespace calibration_seams_detail {
// The survey subsystem's entries are filled when the library loads.
const int g_installed = (InstallCalibrationSurveySeams(), 1);
}  // namespace calibration_seams_detail
