#pragma once
// The export filters that send the stakeout points of the current road to field software: a
// connected device, data collector and SDR files, a BRV area file and TDS files. Each opens the
// stakeout form with its own settings.
#include "road/exchange/SysImport.h"

#include <functional>
#include <string>

class TSetoutReportForm;

// The stakeout preparation: the form made first, the road checked without prompting, saved when
// modified, its sections opened and the codes collected; then the form's settings (the opener's
// on top of report only and the device flag cleared), its preparation and its modal run. True
// when the form closed with OK; the form is freed in every case.
bool RunStakeoutExport(const std::function<void(TSetoutReportForm&)>& settings);
// The stakeout report commands of the main form (report only).
void StakeoutReportCommand(bool openSections);

class TStakeoutFilter : public TExportBase {
public:
    // A road is open.
    bool IsEnabled() override;
};

class TStakeoutToDC : public TStakeoutFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
};

class TStakeoutToDCFile : public TStakeoutFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
};

class TStakeoutToSDRFile : public TStakeoutFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
};

class TStakeoutToBRVFile : public TStakeoutFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
};

// The points written to a data collector file in the temporary folder, which the converter then
// turns into TDS field software files (raw "cr5", or with jobFile "job" files).
class TStakeoutToTDSFile : public TStakeoutFilter {
public:
    explicit TStakeoutToTDSFile(bool jobFile = false) : jobFile_(jobFile) {}
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;

protected:
    bool jobFile_;
};

class TStakeoutToTDSRangerFile : public TStakeoutToTDSFile {
public:
    TStakeoutToTDSRangerFile() : TStakeoutToTDSFile(true) {}
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
};
