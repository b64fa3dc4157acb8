/*
 * Chooses a reader for a digital level file from the file's opening lines, then lets that reader
 * carry the import through reading, review and writing. The filter adds no state of its own, and
 * its texts come from string resources. InstallLevelImportSeams hands factories and helpers to
 * shared seam objects, through which other code reaches them.
 */
#include "survey/imports/level/tLevelFileImportFilter.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/imports/level/tLeicaLevelFileReader.h"
#include "survey/imports/level/tLevelFileImportDialog.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "survey/imports/level/tLevelReporter.h"
#include "survey/imports/level/tZeissLevelFileReader.h"
#include "survey/shell/tSurveySeams.h"

#include <memory>

namespace level_filter {
constexpr unsigned kName = 59455, kDescription = 59456, kDialogFilter = 59457, kFileType = 59458;
constexpr unsigned kNeitherKind = 55120;  // %1 the file
} // namespace level_filter

tString tLevelFileImportFilter::FilterName(unsigned) { return tString(LoadStr(level_filter::kName)); }
tString tLevelFileImportFilter::FilterDescription(unsigned) { return tString(LoadStr(level_filter::kDescription)); }
tString tLevelFileImportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(level_filter::kDialogFilter)); }
tString tLevelFileImportFilter::GetFileType() { return tString(LoadStr(level_filter::kFileType)); }

tImportResult tLevelFileImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                                 tFileImportProgress*, tImportReporter* reporter,
                                                 tSelectionSet* importSet)
{
    std::unique_ptr<tLevelFileReader> reader;
    // The kind decides the layout, not the file extension. Each import gets a fresh reader, so
    // line counters and carried elevations of one file do not reach the next.
    switch (LevelFileKind(file)) {
    case 1: reader = std::make_unique<tLeicaLevelFileReader>(importSet); break;
    case 2: reader = std::make_unique<tZeissLevelFileReader>(importSet); break;
    default:
        // Kind 0 also stands for a file that could not be opened, so this message covers that case
        // too.
        if (reporter)
            reporter->Error(tString(LoadStr(level_filter::kNeitherKind)).Replace("%1", file.GetString()).str(), -1, -1);
        return 2;
    }
    return reader->Import(file, reporter);
}

void tLevelFileImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    // The base call takes the path by reference and may change it, so the old path is copied
    // first; the report is moved with both names.
    const tString before = file;
    tFileImportFilter::MoveCopyImportedFile(file, reporter);
    MoveLevelReport(before, file, reporter);
}

void InstallLevelImportSeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.importRow[8] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tLevelFileImportFilter>(); };
    seams.reverseLevelRun = [](tRecordHandle handle) { ReverseLevelRun(handle); };
    seams.reportDisplayName = [](const tString& report) { return SourceFileName(report); };
    // Unlike the import row, this entry returns a bare pointer, and nothing here keeps or deletes
    // the filter.
    tDownloadSeams::Get().newLevelFilter = []() -> tFileImportFilter* { return new tLevelFileImportFilter(); };
    InstallLevelReviewSeam();
}
