#pragma once
// The M5 job filters of the survey library's import and export lists: M5 jobs of the K200 and K500
// series, and the Quenby GPS variant of the format. Their options are loaded when a filter is made
// and again after its options dialog, whatever the dialog's answer.
#include "framework/plan/tFileFilter.h"
#include "survey/m5/tZeissM5FileExporter.h"
#include "survey/m5/tZeissM5FileOptions.h"

class tZeissM5ImportFilter : public tFileImportFilter {
public:
    tZeissM5ImportFilter();
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned i) override;
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    int ImportFlagA() override { return 1; }
    tSourceType GetSourceType() override { return static_cast<tSourceType>(10); }
    tString GetFileType() override;

    tZeissM5FileOptions options;

protected:
    virtual int StoredInstrument() const { return -1; }
};

class tZeissQuenbyGPSImportFilter : public tZeissM5ImportFilter {
public:
    tZeissQuenbyGPSImportFilter();
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    void DoOptionsDlg(unsigned i, int selectedOnly) override;

protected:
    int StoredInstrument() const override { return 2; }
};

class tZeissM5ExportFilter : public tFileExportFilter {
public:
    tZeissM5ExportFilter() = default;
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    int HasOptionsDlg(unsigned) override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned i) override;
    // The export takes the dialog's record choice (all points or the selection) and writes the
    // selection in its order, which the dialog may first sort.
    int UsesRecordChoice(unsigned) override { return 1; }
    int SortsSelection(unsigned) override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    tZeissM5FileExporter& Exporter() { return exporter_; }

protected:
    virtual int StoredInstrument() const { return -1; }
    tZeissM5FileExporter exporter_;
};

class tZeissQuenbyGPSExportFilter : public tZeissM5ExportFilter {
public:
    tZeissQuenbyGPSExportFilter();
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    void DoOptionsDlg(unsigned i, int selectedOnly) override;

protected:
    int StoredInstrument() const override { return 2; }
};

// Fills the survey library's filter rows and the download and option page entries with these.
void InstallZeissM5Seams();
