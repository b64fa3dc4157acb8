/*
 * Declares the import and export filters for BRV jobs, which the survey library uses through their
 * framework base classes. Neither has data members, so an instance can serve any number of files.
 * InstallKestrumSeams registers factories that call the static Create methods.
 */
#pragma once
// The Kestrum BRV job filters of the survey library's import and export lists.
#include "framework/plan/tFileFilter.h"

class tKestrumImportFilter : public tFileImportFilter {
public:
    static tFileImportFilter* Create();
    // The index is ignored by the implementations, as each filter offers a single file type.
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    // Goes together with DoOptionsDlg, which both filters implement; a change to one needs a look
    // at the other.
    int HasOptionsDlg(unsigned) override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned i) override;
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    int ImportFlagA() override { return 1; }
    tSourceType GetSourceType() override { return static_cast<tSourceType>(9); }
    tString GetFileType() override;
};

class tKestrumExportFilter : public tFileExportFilter {
public:
    static tFileExportFilter* Create();
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    int HasOptionsDlg(unsigned) override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
};

// Fills the survey library's filter rows and the device download entry with these.
void InstallKestrumSeams();
