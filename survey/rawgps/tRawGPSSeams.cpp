#include "survey/rawgps/tRawGPSSeams.h"

#include "survey/dcimport/tDCImportSeams.h"
#include "survey/rawgps/tAntennaSetupSubscriber.h"
#include "survey/rawgps/tDATEditorDlg.h"
#include "survey/rawgps/tDATFileImportFilter.h"
#include "survey/rawgps/tNMEAFileImportFilter.h"
#include "survey/rawgps/tNavMatchingDialog.h"
#include "survey/rawgps/tRINEXFileImportFilter.h"
#include "survey/rawgps/tReverseVector.h"
#include "survey/rawgps/tVectorConverter.h"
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
    InstallNavMatchingSeam();
    // The antenna set-up subscriber pair is filled only when empty, so an entry scripted before
    // the survey subsystem is made stays.
    tSurveySeams& survey = tSurveySeams::Current();
    if (!survey.startAntennaSetupSubscriber && !survey.stopAntennaSetupSubscriber) {
        survey.startAntennaSetupSubscriber = [] { tAntennaSetupSubscriber::Start(); };
        survey.stopAntennaSetupSubscriber = [] { tAntennaSetupSubscriber::Stop(); };
    }
    tSurveySeams::Current().reverseGPSVector = [](tRecordHandle handle) { ReverseVector(handle); };
    tSurveySeams::Current().convertVector = [](long vectorID, bool atGround, tSurveySeams::tVectorResults& results) {
        ConvertStoredVector(vectorID, atGround, results);
    };
    tDCImportSeams::Get().convertVector = [](tImportReporter* reporter, long basePointObsId, const tString& roverName,
                                             const tAntennaSetupTbl& roverSetup, const double components[3],
                                             double corrected[3], double second[3]) {
        ConvertVectorFromBase(reporter, basePointObsId, roverName, roverSetup, components, corrected, second);
    };
}

void ConvertStoredVector(long vectorID, bool atGround, tSurveySeams::tVectorResults& results)
{
    results = tSurveySeams::tVectorResults();
    tVectorConverter converter(nullptr);
    if (!converter.LoadVector(vectorID)) return;
    const tECEF xyz = atGround ? converter.Delta() : converter.AntennaDelta();
    const tNEE neu = atGround ? converter.DeltaNEU() : converter.AntennaDeltaNEU();
    if (atGround)
        converter.MarkSeparation(results.polar[0], results.polar[1], results.polar[2]);
    else
        converter.AntennaSeparation(results.polar[0], results.polar[1], results.polar[2]);
    results.neu[0] = neu.North();
    results.neu[1] = neu.East();
    results.neu[2] = neu.Elevation();
    results.xyz[0] = xyz.X();
    results.xyz[1] = xyz.Y();
    results.xyz[2] = xyz.Z();
}

void ConvertVectorFromBase(tImportReporter* reporter, long basePointObsId, const tString& roverName,
                           const tAntennaSetupTbl& roverSetup, const double components[3], double corrected[3],
                           double second[3])
{
    tVectorConverter converter(reporter);
    converter.ConvertFromBase(basePointObsId, roverSetup, tECEF(components[0], components[1], components[2]), 1,
                              &roverName);
    const tECEF delta = converter.Delta();
    corrected[0] = delta.X();
    corrected[1] = delta.Y();
    corrected[2] = delta.Z();
    const tNEE neu = converter.BaseFound() ? converter.DeltaNEU() : tNEE();
    second[0] = neu.North();
    second[1] = neu.East();
    second[2] = neu.Elevation();
}
