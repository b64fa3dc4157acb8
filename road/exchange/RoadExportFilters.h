#pragma once
// The export filters that send the current road to field software: a VNK road file, data
// collector and SDR33 files, TDS files and a connected field device.
#include "road/exchange/SysImport.h"

#include <string>
#include <vector>

// The first step of every road export: the road checked (asking when prompting), saved when
// modified, and its design sections computed. False at the first step that fails.
bool PrepareRoadForExport(bool prompting);
// Whether the road can be checked at all (the editor's entry is filled); the road filters are
// greyed without it.
bool RoadExportAvailable();
// Its steps 1 to 3 and 4 to 6, for the filters that ask for options between them.
bool PrepareRoadForExportBegin(bool prompting);
bool PrepareRoadForExportEnd();
// The data collector options of a filter: the version ranges, the job name (not editable).
void PrepareDcOptions(int dcMin, int dcMax, int sdrMin, int sdrMax);
// The options form with "&Append to file" enabled, shown modally.
void ShowDcOptions();

// The common part of the road filters: greyed without the editor's check; the preparation and the
// temporary folder (a test replaces them).
class TRoadExportFilter : public TExportBase {
public:
    bool IsEnabled() override { return RoadExportAvailable(); }

protected:
    virtual bool PrepareRoad() { return PrepareRoadForExport(true); }
    // The project's temporary folder.
    virtual std::string TempFolder();
};

class TExportRoadToVNKFile : public TRoadExportFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // True only when the file was written.
    bool Execute() override;
};

class TExportRoadToDCFile : public TRoadExportFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
};

class TExportRoadToSDR33File : public TRoadExportFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
};

// TDS field software files: raw "cr5" files, or with jobFile "job" files (the Ranger variant).
class TExportRoadToTDSFiles : public TRoadExportFilter {
public:
    explicit TExportRoadToTDSFiles(bool jobFile = false) : jobFile_(jobFile) {}
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;

protected:
    bool jobFile_;
};

class TExportRoadToTDSRangerFiles : public TExportRoadToTDSFiles {
public:
    TExportRoadToTDSRangerFiles() : TExportRoadToTDSFiles(true) {}
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
};

// The current road to a connected field device: the device asks for each file through the
// save-as callback, which writes it into the project's temporary folder.
class TExportRoadToDC : public TRoadExportFilter {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
};

// The files the device asks for, written by kind; answers 0 with every file written so far in
// the transfer, or E_ABORT. The written names are kept for the transfer to delete afterwards.
long RoadSaveAsForDevice(const std::string& tempDir, const std::string& jobName, const std::string& fileTypeText,
                         long deviceVersion, long fileTypeCode, std::vector<std::string>& written);
