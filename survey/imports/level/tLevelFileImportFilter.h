#pragma once
// The import filter of digital level files: Leica files of 16-character words and Zeiss files in
// the M5 line layout, read into set-ups and runs, reviewed and written as level runs with a
// report beside the imported file.
#include "framework/plan/tFileFilter.h"

class tLevelFileImportFilter : public tFileImportFilter {
public:
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    // 0 imported, 1 cancelled, 2 failed (also for a file of neither kind, reported).
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    // Files the imported file, then gives its report the name that follows the file's new name.
    void MoveCopyImportedFile(tString& file, tImportReporter* reporter) override;
    tSourceType GetSourceType() override { return static_cast<tSourceType>(0); }
    tString GetFileType() override;
};

// Fills the survey library's entries of the level import: its import filter row, the device
// download's level filter, the reversal of level runs and the names of level reports.
void InstallLevelImportSeams();
