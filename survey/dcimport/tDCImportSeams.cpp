/*
 * Hands out one shared instance of each seam set, created on first use with its entries empty.
 */
#include "survey/dcimport/tDCImportSeams.h"

tDCImportSeams& tDCImportSeams::Get()
{
    static tDCImportSeams seams;
    return seams;
}

tDownloadSeams& tDownloadSeams::Get()
{
    static tDownloadSeams seams;
    return seams;
}

tImportOptionPageSeams& tImportOptionPageSeams::Get()
{
    static tImportOptionPageSeams seams;
    return seams;
}
