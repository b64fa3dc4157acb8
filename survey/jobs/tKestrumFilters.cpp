#include "survey/jobs/tKestrumFilters.h"

#include "engine/base/TempHeap.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/jobs/tBRVFileReader.h"
#include "survey/shell/tSurveySeams.h"

namespace kestrumfilters {
constexpr unsigned kName = 61358, kDescription = 61359, kFiles = 61360, kFileType = 61361;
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

void InstallKestrumSeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.importRow[13] = []() -> std::unique_ptr<tFileFilter> {
        return std::unique_ptr<tFileFilter>(tKestrumImportFilter::Create());
    };
    tDownloadSeams::Get().newKestrumFilter = []() -> tFileImportFilter* { return tKestrumImportFilter::Create(); };
}
