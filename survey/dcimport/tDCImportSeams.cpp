#include "survey/dcimport/tDCImportSeams.h"

tDCImportSeams& tDCImportSeams::Get()
{
    static tDCImportSeams seams;
    return seams;
}
