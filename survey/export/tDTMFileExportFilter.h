#pragma once
// tDTMFileExportFilter: the terrain model export in the export filter list. Variant 0 writes the
// "DTM 1.0" file where the user saves it; variant 1 writes it to a unique file of the project's
// Export folder, sends it to the connected data collector (upload kind 7) and deletes it. The
// field software version chosen is remembered in the application settings.
#include "components/desktopfw/app/tDravel.h"
#include "components/desktopfw/plan/tFileFilter.h"

#include <memory>

class tDTMFileExporter;

class tDTMFileExportFilter : public tFileExportFilter, public tFileUploadFilter {
public:
    tDTMFileExportFilter();
    // Stores the version setting.
    ~tDTMFileExportFilter() override;
    static std::unique_ptr<tDTMFileExportFilter> Create(int variant);

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int GetFiles(unsigned, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned) override;
    int FilterCategory() override { return 0; }
    int UsesRecordChoice(unsigned) override { return 1; }
    int NoSaveDialog() override { return variant_; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    void ProduceUploadFile(tString deviceName, long deviceVersion, tString& outPath, tString& extension,
                           int deviceType) override;

    int Variant() const { return variant_; }
    const tString& VersionText() const { return version_; }
    void SetVersionText(tString text) { version_ = std::move(text); }
    const tString& Name() const { return name_; }
    void SetName(tString name) { name_ = std::move(name); }

private:
    std::unique_ptr<tDTMFileExporter> writer_;
    tString version_;
    tString uploadPath_;
    tString name_;
    int variant_ = 0;
};
