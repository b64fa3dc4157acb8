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

std::string RoadProjectFolder()
{
    std::string folder = RoadDataSeams().ProjectFolder ? RoadDataSeams().ProjectFolder() : std::string();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

bool RoadEntityExists(long id) { return RoadDataSeams().EntityExists && RoadDataSeams().EntityExists(id); }
