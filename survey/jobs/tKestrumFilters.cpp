/*
 * Connects the BRV reader and exporter to the survey library's lists of file filters. The filter
 * classes hold no data: names come from string resources, the option dialogs are shown and closed,
 * and the work goes to ImportBRVFile or to a tBRVExporter. InstallKestrumSeams puts factories for
 * the filters and their option pages into shared tables, so it has to run before anything looks
 * there for them.
 */
#include "survey/jobs/tKestrumFilters.h"

#include "engine/base/TempHeap.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/export/tExportSeams.h"
#include "survey/jobs/CKestrumOptionsDlg.h"
#include "survey/jobs/CQuenbyOptionsDlg.h"
#include "survey/jobs/tBRVExporter.h"
#include "survey/jobs/tBRVFileReader.h"
#include "survey/shell/tSurveySeams.h"

namespace kestrumfilters {
// String resource numbers, loaded at each call. The filters ignore the index they are given, so
// every index yields the same texts.
constexpr unsigned kName = 61358, kDescription = 61359, kFiles = 61360, kFileType = 61361;
constexpr unsigned kSheetCaption = 290;
constexpr unsigned kExportFiles = 61382, kExportDescription = 61383, kExportName = 61384;
} // namespace kestrumfilters

// The object comes from new and the caller has to release it; the row factories below wrap it in a
// unique_ptr at once.
tFileImportFilter* tKestrumImportFilter::Create() { return new tKestrumImportFilter; }
tString tKestrumImportFilter::FilterName(unsigned) { return LoadStr(kestrumfilters::kName); }
tString tKestrumImportFilter::FilterDescription(unsigned) { return LoadStr(kestrumfilters::kDescription); }
tString tKestrumImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(kestrumfilters::kFiles); }
tString tKestrumImportFilter::GetFileType() { return LoadStr(kestrumfilters::kFileType); }

void tKestrumImportFilter::DoOptionsDlg(unsigned, int)
{
    CKestrumImportOptions sheet(LoadStr(kestrumfilters::kSheetCaption));
    sheet.DoModal();
}

// Index, flags and options are not used. The argument order changes on the way: the selection set
// goes ahead of the reporter and the progress.
tImportResult tKestrumImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                               tFileImportProgress* progress, tImportReporter* reporter,
                                               tSelectionSet* importSet)
{
    return ImportBRVFile(file.str(), importSet, reporter, progress);
}

tFileExportFilter* tKestrumExportFilter::Create() { return new tKestrumExportFilter; }
tString tKestrumExportFilter::FilterName(unsigned) { return LoadStr(kestrumfilters::kExportName); }
tString tKestrumExportFilter::FilterDescription(unsigned) { return LoadStr(kestrumfilters::kExportDescription); }
tString tKestrumExportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(kestrumfilters::kExportFiles); }

void tKestrumExportFilter::DoOptionsDlg(unsigned, int)
{
    // The switches must be set before DoModal, which shows the dialog. Only the length choice is
    // left enabled.
    CKestrumOptionsDlg dialog(nullptr);
    dialog.regionEnabled = false;
    dialog.lengthEnabled = true;
    dialog.angleEnabled = false;
    dialog.DoModal();
}

// Each export gets its own exporter, so nothing carries over from one file to the next.
int tKestrumExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    tBRVExporter exporter;
    return exporter.Export(fileName, options);
}

// Slots 13 and 10 are fixed places in the rows, and what stood there is replaced. The lambdas
// capture nothing and create a new object at each call.
void InstallKestrumSeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.importRow[13] = []() -> std::unique_ptr<tFileFilter> {
        return std::unique_ptr<tFileFilter>(tKestrumImportFilter::Create());
    };
    seams.exportRow[10] = []() -> std::unique_ptr<tFileFilter> {
        return std::unique_ptr<tFileFilter>(tKestrumExportFilter::Create());
    };
    tDownloadSeams::Get().newKestrumFilter = []() -> tFileImportFilter* { return tKestrumImportFilter::Create(); };
    tImportOptionPageSeams::Get().newKestrumOptionsPage = []() -> CPropertyPage* {
        return new CKestrumImportOptionsDlg(7529, 50575);
    };
    tImportOptionPageSeams::Get().newInstrumentSeriesPage = []() -> CPropertyPage* {
        return new CQuenbyOptionsDlg(7549, 50574);
    };
    // The device upload sheet's page: only the length unit is chosen there.
    tExportSeams& exports = tExportSeams::Get();
    exports.newKestrumExportPage = []() -> CPropertyPage* {
        auto* page = new CKestrumOptionsTab(7553, 50575);
        page->regionEnabled = false;
        page->angleEnabled = false;
        page->lengthEnabled = true;
        return page;
    };
    exports.newQuenbyExportPage = []() -> CPropertyPage* { return new CQuenbyExportOptionsTab(7555, 50574); };
    // Takes the same path as ExportFile, so both entries write with the same exporter class.
    exports.writeBRVFile = [](const tString& path, tExportOptions* options) {
        tBRVExporter exporter;
        return exporter.Export(path, options);
    };
}
