/*
 * Fills shared tables of callbacks, through which filters are created and observations reduced
 * without the caller naming the classes behind them. The result file import installs its own row
 * first, then the datasheet and TDS entries are assigned here. The assignments create no filter or
 * page: each lambda builds a fresh object when it is called.
 */
#include "survey/imports/tOtherImportSeams.h"

#include "survey/dcimport/tDCImportSeams.h"
#include "survey/export/tExportSeams.h"
#include "survey/imports/datasheet/tDataSheetFileImportFilter.h"
#include "survey/imports/rawconvert/CTDSSettingsDlg.h"
#include "survey/imports/rawconvert/tTDSFilters.h"
#include "survey/imports/ssf/tSSXFileImportFilter.h"
#include "survey/imports/tTerrObsValues.h"
#include "survey/shell/tSurveySeams.h"

void InstallOtherImportSeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    InstallSSXImportSeams();
    seams.importRow[5] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tDataSheetFileImportFilter>(); };
    // The TDS raw file rows, one per raw file kind.
    seams.importRow[9] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tTDSFileImportFilter>(0); };
    // The constructor argument follows the row: import rows 9 to 12 pass 0 to 3, and export rows 8
    // and 9 pass 0 and 1.
    seams.importRow[10] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tTDSFileImportFilter>(1); };
    seams.importRow[11] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tTDSFileImportFilter>(2); };
    seams.importRow[12] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tTDSFileImportFilter>(3); };
    seams.exportRow[8] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tTDSExportFilter>(0); };
    seams.exportRow[9] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tTDSExportFilter>(1); };
    // Handed out as a raw pointer, unlike the rows' unique_ptr, so nothing here deletes it.
    tDownloadSeams::Get().newRawConverterFilter = []() -> tRawConverterImportFilter* { return new tTDSFileImportFilter; };
    tImportOptionPageSeams::Get().newConverterSettingsPage = []() -> CPropertyPage* { return new CTDSSettingsDlg(50577); };
    tExportSeams::Get().writeTDSFile = [](int variant, const tString& path, tExportOptions* options) {
        tTDSExportFilter filter(variant);
        return filter.ExportFile(0, path, options);
    };
    // Both triples describe the same line: mark to mark when atGround is set, otherwise instrument
    // to target.
    seams.reduceTerrObs = [](long observationID, bool atGround, tSurveySeams::tTerrObsValues& out) {
        tTerrObsValues values;
        values.Load(observationID);
        if (atGround) {
            values.AtGround(out.observed[0], out.observed[1], out.observed[2]);
            values.GroundComponents(out.reduced[0], out.reduced[1], out.reduced[2]);
        } else {
            values.Observed(out.observed[0], out.observed[1], out.observed[2]);
            values.Reduced(out.reduced[0], out.reduced[1], out.reduced[2]);
        }
    };
}
