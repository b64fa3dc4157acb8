// The survey subsystem's entries that the coordinate adjustment tools own: closing the survey
// subsystem forgets the point pairs of both tools.
#include "survey/adjustment/tAdjustmentSeams.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/adjustment/tHeightAdjustDlg.h"
#include "survey/shell/tSurveySeams.h"

void InstallAdjustmentSurveySeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.clearCoordTransformPointList = [] { tCoordTransformDlg::ClearPointPairs(); };
    seams.clearHeightAdjustPointList = [] { tHeightAdjustDlg::ClearPointPairs(); };
}

namespace adjustment_seams_detail {
// Filled when the library loads.
const int g_installed = (InstallAdjustmentSurveySeams(), 1);
}  // namespace adjustment_seams_detail
