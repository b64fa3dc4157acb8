#pragma once
// The export dialog's entry for the map interface file: its name, description and file types,
// and the export itself through the map interface file writer.
#include "framework/plan/tFileFilter.h"

#include <memory>

class tVeldranExportFilter : public tFileExportFilter {
public:
    tVeldranExportFilter();
    ~tVeldranExportFilter() override;
    static std::unique_ptr<tFileExportFilter> Create();

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    tString CommonDialogFileFilter(unsigned) override;
    // Listed on the CAD tab, with the export dialog's record choice.
    int FilterCategory() override { return 1; }
    int UsesRecordChoice(unsigned) override { return 1; }
    // Nonzero when the file was written (the writer tells the user why not).
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

private:
    tString version_;
    tString unused_;
};

// Fills the map interface file row of the CAD subsystem's export filters (when it is empty).
void InstallMapInterfaceExport();
