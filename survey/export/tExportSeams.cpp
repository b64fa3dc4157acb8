#include "survey/export/tExportSeams.h"

tExportSeams& tExportSeams::Get()
{
    static tExportSeams seams;
    return seams;
}
