// The survey subsystem's entries that the coordinate adjustment tools own: closing the survey
// subsystem forgets the point pairs of both tools; commands 150 and 151 open them.
#include "survey/adjustment/tAdjustmentSeams.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/adjustment/tHeightAdjustDlg.h"
#include "survey/shell/tSurveySeams.h"

void InstallAdjustmentSurveySeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.clearCoordTransformPointList = [] { tCoordTransformDlg::ClearPointPairs(); };
    seams.clearHeightAdjustPointList = [] { tHeightAdjustDlg::ClearPointPairs(); };
    seams.runCoordinateTransformation = &RunCoordinateTransformation;
    seams.runHeightAdjustment = &RunHeightAdjustment;
}

namespace adjustment_seams_detail {
// Filled when the library loads.
const int g_installed = (InstallAdjustmentSurveySeams(), 1);
}  // namespace adjustment_seams_detail
