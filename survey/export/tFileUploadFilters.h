#pragma once
// Export filters that send an existing file to the connected field device unchanged: a data
// dictionary, text or ".pco" file chosen by the user; the antenna definitions of the configuration
// folder; a background drawing, the chooser starting on the first drawing the project has ticked.
#include "framework/plan/tFileFilter.h"

class tDDFExportFilter : public tFileExportFilter {
public:
    static tFileExportFilter* Create() { return new tDDFExportFilter; }
    int FilterCount() override { return 3; }
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int FilterCategory() override { return 0; }
    int NoSaveDialog() override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
};

class tAntennaExportFilter : public tFileExportFilter {
public:
    static tFileExportFilter* Create() { return new tAntennaExportFilter; }
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned) override;
    int FilterCategory() override { return 0; }
    int NoSaveDialog() override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
};

class tBackgroundFileExportFilter : public tFileExportFilter {
public:
    static tFileExportFilter* Create() { return new tBackgroundFileExportFilter; }
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned) override;
    int FilterCategory() override { return 0; }
    int NoSaveDialog() override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    // Appends the project's ticked background files that are DXF files and exist.
    static void CollectTickedFiles(tArrayOfStrings& files);
};
