#include "road/roaddata/RoadDataSeams.h"

#include "road/shell/VesqorSeams.h"

TRoadDataSeams& RoadDataSeams()
{
    static TRoadDataSeams seams;
    return seams;
}

void RoadDataShowError(const std::string& text)
{
    if (RoadDataSeams().ShowError)
        RoadDataSeams().ShowError(text);
    else
        VesqorShowError(text);
}

void RoadDataCondition(int kind, long double value)
{
    if (RoadDataSeams().RoadCondition)
        RoadDataSeams().RoadCondition(kind, value);
}
