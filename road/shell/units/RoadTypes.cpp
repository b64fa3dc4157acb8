#include "road/shell/units/RoadTypes.h"

#include <cstdio>

std::string RoadNumberText(int road)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", road);
    return buf;
}
