#pragma once
// tDTMFileExportFilter: the terrain model export in the export filter list. Variant 0 writes the
// "DTM 1.0" file where the user saves it; variant 1 writes it to a unique file of the project's
// Export folder, sends it to the connected data collector (upload kind 7) and deletes it. The
// field software version chosen is remembered in the application settings.
#include "framework/app/tDialog.h"
#include "framework/app/tDravel.h"
#include "framework/plan/tFileFilter.h"

#include <memory>

class tDTMFileExporter;

// The terrain model export's options: the model's name and the field software version (newest
// first); the device list holds the one data collector the export is written for.
class tDTMExportDlg : public tDialog {
public:
    enum : UINT { IDD = 1537 };
    enum : int { kDevices = 1099, kVersions = 1241, kName = 1006 };
    explicit tDTMExportDlg(CWnd* parent = nullptr);
    void SetUp(tString version, tString name, const tArrayOfStrings* versions);
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    tString version;
    tString name;

private:
    const tArrayOfStrings* versions_ = nullptr;
};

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
    int HasOptionsDlg(unsigned) override { return 1; }
    // The name and version dialog; OK takes both.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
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
