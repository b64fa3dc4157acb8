/*
 * Hands every caller the same table, built on first use.
 */
#include "timeline/model/tTimelineSeams.h"

tTimelineSeams& tTimelineSeams::Get()
{
    static tTimelineSeams seams;
    return seams;
}
