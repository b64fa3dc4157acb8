#include "survey/rawgps/tRawGPSSeams.h"

#include "survey/dcimport/tDCImportSeams.h"
#include "survey/rawgps/tDATEditorDlg.h"
#include "survey/rawgps/tDATFileImportFilter.h"
#include "survey/rawgps/tNMEAFileImportFilter.h"
#include "survey/rawgps/tRINEXFileImportFilter.h"
#include "survey/rawgps/tReverseVector.h"
#include "survey/shell/tSurveySeams.h"

tRawGPSSeams& tRawGPSSeams::Get()
{
    static tRawGPSSeams seams;
    return seams;
}

void InstallRawGPSSeams()
{
    // The raw data file filter: the first of the rows offered for device kind 1.
    tSurveySeams::Current().importRow[3] = []() -> std::unique_ptr<tFileFilter> {
        return std::make_unique<tDATFileImportFilter>(0, 0);
    };
    tSurveySeams::Current().importRow[4] = []() -> std::unique_ptr<tFileFilter> {
        return std::unique_ptr<tFileFilter>(tNMEAFileImportFilter::Create());
    };
    tSurveySeams::Current().importRow[7] = []() -> std::unique_ptr<tFileFilter> {
        return std::unique_ptr<tFileFilter>(tRINEXFileImportFilter::Create());
    };
    // The data collector import's filter matches stations by name; the second argument is kept
    // by the filter and changes nothing.
    tDCRawDataSeams::Get().newRawDataImportFilter = [](int, int ovAtLeast700) -> tRawDataImportFilter* {
        return new tDATFileImportFilter(1, ovAtLeast700);
    };
    tDownloadSeams::Get().newReceiverDataFilter = []() -> tFileImportFilter* {
        return tDATFromReceiverImportFilter::Create();
    };
    InstallRawReviewSeam();
    tSurveySeams::Current().reverseGPSVector = [](tRecordHandle handle) { ReverseVector(handle); };
}
