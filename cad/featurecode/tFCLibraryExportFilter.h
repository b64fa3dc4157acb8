#pragma once
// The export of a feature code library to the data collector: variant 0 the binary feature file
// (.FCX), or for later field software a data dictionary (.DDF) made by the library editor's
// converter; variant 1 the plain list of codes (.TXT). The file is written in the project's
// "Export" folder, sent to the device and deleted.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tString.h"

#include <functional>
#include <memory>

class tFCLibraryExportFilter : public tFileExportFilter {
public:
    static constexpr const char* kSection = "General";
    static constexpr const char* kVersionValue = "F&A Export Version";

    // Reads the version setting, brought back to the last supported version.
    tFCLibraryExportFilter();
    // Writes the version setting.
    ~tFCLibraryExportFilter() override;
    static std::unique_ptr<tFCLibraryExportFilter> Create();

    int FilterCount() override { return 2; }
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    int HasOptionsDlg(unsigned i) override { return i == 0 ? 1 : 0; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    // The save dialog proposes the name of the file GetFiles supplies: "Export.FCX" or "Export.TXT".
    tString ProposedFileName(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    tString Version() const { return version_; }
    void SetVersion(const tString& version) { version_ = version; }

    // The file name a library description gives: letters, digits, blanks, "-" and "_" kept,
    // others "_", no leading dot; empty gives "Export".
    static tString SafeFileName(const tString& description);

    // The field software version value of a version text: the main window's answer to the version
    // message, unless a test scripts it here.
    static std::function<int(const tString& version)>& VersionAnswer();

private:
    tString version_;
};

// Fills the CAD subsystem's export row of the feature library (when the library chooser is there).
void InstallFeatureLibraryExport();
