#pragma once
// The data collector file export filters: the field software DC file (kind 2), the SDR file
// (kind 3) and the code list of a feature code library as an SDR33 file. Their settings (version,
// output mode, features, lines and curves) are application settings of section "General"; the job
// name is a key of the project ini file. The append flag and file live in the filter only.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tString.h"

class tSDRFileWriter;

// What one DC or SDR export hands to the exporter.
struct tDCExportRun {
    tString fileName;
    int selectionOnly = 0;
    tString jobName;
    tString version;
    int output = 1;
    int features = 1;
    int linesAndCurves = 0;
    int append = 0;
};

class tDCExportFilter : public tFileExportFilter {
public:
    static constexpr int kDCFile = 2;
    static constexpr int kSDRFile = 3;
    // The size of the buffer the feature code library chooser copies its path into.
    static constexpr int kLibraryPathSize = 500;

    explicit tDCExportFilter(int kind);

    // Reads the stored settings of the kind; a missing or out-of-range value gives every setting
    // of the kind its default. A missing or empty job name becomes the expanded project field
    // code and is written back.
    void LoadSettings();

    int HasOptionsDlg(unsigned) override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int AppendToExisting() override { return append_; }
    tString AppendFileName() override { return appendFile_; }
    tString DefaultFileName() override;
    int OffersCoordinateChoice(unsigned) override { return 1; }
    int OffersUnitChoice(unsigned) override { return 1; }
    int OffersShortUnitList() override { return 1; }
    int UsesRecordChoice(unsigned) override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    void SetJobName(tString name) override { jobName_ = name; }
    tString JobName() override { return jobName_; }

    int Kind() const { return kind_; }
    const tString& Version() const { return version_; }
    int Output() const { return output_; }
    int Features() const { return features_; }
    int LinesAndCurves() const { return linesAndCurves_; }
    void SetAppend(int append, const tString& file)
    {
        append_ = append;
        appendFile_ = file;
    }

    // The field code "[" text 355 "." text 426 "]" expanded by the project's macros.
    static tString JobNameMacro();
    // The stored version, output, features and lines and curves of the kind, or all their
    // defaults when one is missing or the output is out of range.
    static void ReadStoredSettings(int kind, tString& version, int& output, int& features, int& linesAndCurves);
    static const char* JobNameKey(int kind);

protected:
    // Runs the exporter over the writer; answers its result.
    virtual int RunExporter(const tDCExportRun& run, tSDRFileWriter* writer);
    // The record writer of one export (appending or creating the file).
    virtual tSDRFileWriter* MakeWriter(int append);

    int kind_;
    tString version_;
    tString defaultFileName_;
    tString jobName_;
    int output_ = 1;
    int features_ = 1;
    int append_ = 0;
    tString appendFile_;
    int linesAndCurves_ = 0;
};

class tDCFileExportFilter : public tDCExportFilter {
public:
    tDCFileExportFilter() : tDCExportFilter(kDCFile) {}
    // A new filter with its settings loaded, owned by the caller (the drag-and-drop export).
    static tFileExportFilter* Create();

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    tString CommonDialogFileFilter(unsigned) override;
    // Versions before 7.50 cannot hold a grid whose axes increase north-west or south-east.
    int CanExport() override;
    // The same check for a version enumerator: 0 (after message 241) when the version cannot hold
    // the grid of the export's coordinate system.
    static int CheckGridAxes(int versionEnum);
};

class tSDRFileExportFilter : public tDCExportFilter {
public:
    tSDRFileExportFilter() : tDCExportFilter(kSDRFile) {}
    static tFileExportFilter* Create();

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    tString CommonDialogFileFilter(unsigned) override;
};

class tSDR33FCLExportFilter : public tDCExportFilter {
public:
    tSDR33FCLExportFilter() : tDCExportFilter(kSDRFile) {}
    static tFileExportFilter* Create();

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int HasOptionsDlg(unsigned) override { return 0; }
    tString CommonDialogFileFilter(unsigned) override;
    tString DefaultFileName() override;
    int OffersCoordinateChoice(unsigned) override { return 0; }
    // Asks the CAD subsystem for the feature code library to export.
    int CanExport() override;
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    const tString& LibraryFile() const { return libraryFile_; }

private:
    tString libraryFile_;
};
