#pragma once
// tCodedFileExportFilter: the common base of the export filters that write project records as
// lines of text, one record at a time. A derived filter registers one process per table (a
// function that turns a record of that table into text) and overrides the head and the end of the
// file; the base drives an export over the current selection set or over whole tables.
//
// The file is written to a temporary file beside the target and renamed into place only when the
// export succeeded; a failed export leaves the target as it was and tells the user once, naming
// the file and the reason. Lines are written as CR LF: every "\n" of a text becomes "\r\n".
#include "framework/plan/tFileFilter.h"
#include "engine/base/tString.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class tProgressBar;
class tSurveyPacket;

class tCodedFileExportFilter : public tFileExportFilter {
public:
    using Process = int (*)(tCodedFileExportFilter* filter, tSurveyPacket* packet);
    struct tProcessInfo {
        long tableID = 0;
        Process process = nullptr;
    };

    tCodedFileExportFilter(tString name, tString description, tString key);
    ~tCodedFileExportFilter() override;

    tString FilterName(unsigned) override { return name_; }
    tString FilterDescription(unsigned) override { return description_; }
    tString FilterKey(unsigned) override { return key_; }
    tString CommonDialogFileFilter(unsigned) override { return name_ + " (*.txt)|*.txt|"; }
    int FilterCategory() override { return 1; }
    int SelectionFixed() override { return 1; }
    int UsesRecordChoice(unsigned) override { return 1; }
    // Writes the export; nonzero on success. The entry index is not used.
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    // Writes the text to the output; 0 when no file is open or the write failed.
    virtual int WriteText(const tString& text);
    // Called once before the first record; 0 stops the export.
    virtual int WriteHeader() { return 1; }
    // Called once after the last record of an export that has not failed.
    virtual int WriteTrailer() { return 1; }

    void AddProcess(long tableID, Process process);
    const std::vector<tProcessInfo>& Processes() const { return processes_; }
    int HasDataDictionary() const { return dataDictionary_; }
    // The file of the current or last export.
    const tString& OutputFileName() const { return outputFile_; }

    // An easting (69) or northing (70) in the grid orientation of the coordinate system in use
    // (the active secondary system, else the project's); other values as they are.
    static double Orientated(int fieldType, double value);

    // For tests: sees the progress bar after every record (a test presses its Cancel from here).
    static std::function<void(tProgressBar&)>& ProgressWatch();

protected:
    // Called at the start of every export, before the head: per-export state goes back to its
    // state at construction.
    virtual void ResetExportState() {}
    // A process answering 0 may give the reason here; it goes into the message to the user.
    void SetFailure(const tString& reason) { failure_ = reason; }

private:
    int SelectionExport();
    int TableExport();
    void Report(const tString& file, const tString& reason) const;

    tString outputFile_;
    int dataDictionary_ = 0;
    tString name_;
    tString description_;
    tString key_;
    std::vector<tProcessInfo> processes_;
    std::FILE* stream_ = nullptr;
    bool writeFailed_ = false;
    tString failure_;
};
