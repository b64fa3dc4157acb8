#pragma once
// The upload of project data to a connected field device. The export asks the device connection
// to upload a "DC" file; the connection calls the filter back for the file in the form the device
// takes (a DC file of its version, an SDR file, a BRV or M5 job, a TDS raw file), written into the
// project's "Export" folder and deleted once sent.
#include "framework/app/tDravel.h"
#include "framework/plan/tFileFilter.h"

class tSurveyDevicesExportFilter : public tFileExportFilter, public tFileUploadFilter {
public:
    static constexpr int kFixedSettings = 4;

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int HasOptionsDlg(unsigned) override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    int NoSaveDialog() override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    void ProduceUploadFile(tString deviceName, long deviceVersion, tString& outPath, tString& extension,
                           int deviceType) override;
    virtual int WriteDCFile(tString path, tString jobName, tString version, int output, int linesAndCurves,
                            int features);
    // Reads the settings of the kind (2 DC, 3 SDR, 4 fixed) and remembers the kind.
    void LoadDeviceSettings(int kind);

    int Kind() const { return kind_; }
    const tString& ProducedFile() const { return producedFile_; }

    // The settings LoadDeviceSettings read.
    tString version;
    int output = 1;
    int features = 1;
    int linesAndCurves = 0;

private:
    int kind_ = 2;
    int selectedOnly_ = 0;
    int reserved_ = 0;
    tString producedFile_;
};
