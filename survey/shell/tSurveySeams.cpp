/*
 * Holds the one shared table of entries and empties it by assignment.
 */
#include "survey/shell/tSurveySeams.h"

#include "framework/plan/tFileFilter.h"

tSurveySeams& tSurveySeams::Current()
{
    static tSurveySeams seams;
    return seams;
}

void tSurveySeams::Reset() { Current() = tSurveySeams(); }
