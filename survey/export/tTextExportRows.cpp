#include "survey/export/tTextExportRows.h"

#include "survey/export/tCSVFileExportFilter.h"
#include "survey/export/tDTMFileExportFilter.h"
#include "survey/export/tSDMSFileExportFilter.h"
#include "survey/export/tSDRAttributeNoteExportFilter.h"
#include "survey/shell/tSurveySeams.h"

void InstallTextExportRows()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.exportRow[13] = []() -> std::unique_ptr<tFileFilter> { return tDTMFileExportFilter::Create(1); };
    seams.exportRow[14] = []() -> std::unique_ptr<tFileFilter> { return tDTMFileExportFilter::Create(0); };
    seams.exportRow[15] = []() -> std::unique_ptr<tFileFilter> { return tSDMSFileExportFilter::Create(); };
    seams.exportRow[16] = []() -> std::unique_ptr<tFileFilter> { return tSDRAttributeNoteExportFilter::Create(); };
    seams.exportRow[18] = []() -> std::unique_ptr<tFileFilter> { return tCSVFileExportFilter::Create(); };
}
