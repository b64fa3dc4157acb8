#include "survey/jobs/tKestrumFilters.h"

#include "engine/base/TempHeap.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/jobs/tBRVExporter.h"
#include "survey/jobs/tBRVFileReader.h"
#include "survey/shell/tSurveySeams.h"

namespace kestrumfilters {
constexpr unsigned kName = 61358, kDescription = 61359, kFiles = 61360, kFileType = 61361;
constexpr unsigned kExportFiles = 61382, kExportDescription = 61383, kExportName = 61384;
} // namespace kestrumfilters

tFileImportFilter* tKestrumImportFilter::Create() { return new tKestrumImportFilter; }
tString tKestrumImportFilter::FilterName(unsigned) { return LoadStr(kestrumfilters::kName); }
tString tKestrumImportFilter::FilterDescription(unsigned) { return LoadStr(kestrumfilters::kDescription); }
tString tKestrumImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(kestrumfilters::kFiles); }
tString tKestrumImportFilter::GetFileType() { return LoadStr(kestrumfilters::kFileType); }

void tKestrumImportFilter::DoOptionsDlg(unsigned, int) {}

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

void tKestrumExportFilter::DoOptionsDlg(unsigned, int) {}

int tKestrumExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    tBRVExporter exporter;
    return exporter.Export(fileName, options);
}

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
}
