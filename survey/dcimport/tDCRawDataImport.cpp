#include "survey/dcimport/tDCRawDataImport.h"

#include "survey/dcimport/tDCImportSeams.h"

tDCRawDataSeams& tDCRawDataSeams::Get()
{
    static tDCRawDataSeams seams;
    return seams;
}

std::unique_ptr<tRawDataImportFilter> NewRawDataImportFilter(int variant, int ovAtLeast700)
{
    const tDCRawDataSeams& seams = tDCRawDataSeams::Get();
    if (seams.newRawDataImportFilter)
        if (tRawDataImportFilter* filter = seams.newRawDataImportFilter(variant, ovAtLeast700))
            return std::unique_ptr<tRawDataImportFilter>(filter);
    return std::make_unique<tNoRawDataImportFilter>();
}
