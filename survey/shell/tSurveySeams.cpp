#include "survey/shell/tSurveySeams.h"

#include "components/desktopfw/plan/tFileFilter.h"

tSurveySeams& tSurveySeams::Current()
{
    static tSurveySeams seams;
    return seams;
}

void tSurveySeams::Reset() { Current() = tSurveySeams(); }
