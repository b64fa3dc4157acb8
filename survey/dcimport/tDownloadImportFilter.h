#pragma once
// The import filter that brings the files of the connected field device into the project. A
// download may bring several formats at once: data collector jobs, raw GPS receiver data, Kestrum,
// M5 and M5 GPS jobs, digital level files and four raw total-station formats. The device connection
// manager gives each downloaded file a kind; the filter hands every per-file operation to the
// import filter of that kind. The raw data files a downloaded job names are left out of the list,
// since the job's import brings them in itself, and so are the download's associated files.
#include "framework/app/tDravel.h"
#include "survey/dcimport/tDCFromOVImportFilter.h"

#include <memory>

// The raw total-station converter's import filter: SetRawFormat (0 to 3) selects which of the four
// raw formats the next import reads.
class tRawConverterImportFilter : public tFileImportFilter {
public:
    virtual void SetRawFormat(int format) = 0;
};

class tDownloadImportFilter : public tFileImportFilter {
public:
    tDownloadImportFilter();
    ~tDownloadImportFilter() override;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    // The survey import options sheet.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    // Downloads from the device and fills the list with the files to import; 0 when the download
    // failed (the caller's list is then unchanged and the user has been told why) or the user
    // stopped at the attribute question (the list is refilled all the same).
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    int FetchesOwnFiles() override { return 1; }
    // The per-file operations go to the filter of the file's kind; the file is the one the call
    // names, or for the operations without one the file of the last per-file call.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    void MoveCopyImportedFile(tString& file, tImportReporter* reporter) override;
    int ImportFlagA() override;
    int ImportFlagB() override;
    // Offers each kind's files to its filter, in a fixed order of the filters; answers 1 and leaves
    // the list as it was.
    int PrepareFiles(tArrayOfStrings& files, int check, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
    tSourceType GetSourceType() override;
    tString GetFileType() override;
    // The source reference of a file is opened and closed by the file's own filter (with its own
    // file type and source kind), which thus knows the reference when it imports and files the file.
    void OpenSourceInfo(tString file, tImportReporter* reporter) override;
    void OpenSourceInfoEx(tString file, tString chosenName, tImportReporter* reporter, tString fileType,
                          tSourceType type) override;
    void CloseSourceInfo() override;

    // The file the per-file operations without a file argument work on: the file of the last
    // per-file call or source reference.
    tString CurrentFileName() const;
    // The kind the download gave the file (paths compare without regard to case); 0 when the file
    // is not among the downloaded ones.
    int FileKind(tString file) const;
    // The filter of the current file; for a raw total-station file its raw format is set first.
    tFileImportFilter& FilterForCurrentFile();

    tDCFromOVImportFilter dcFilter;
    std::unique_ptr<tFileImportFilter> receiverDataFilter;
    std::unique_ptr<tFileImportFilter> kestrumFilter;
    std::unique_ptr<tFileImportFilter> levelFilter;
    std::unique_ptr<tFileImportFilter> m5Filter;
    std::unique_ptr<tFileImportFilter> m5GPSFilter;
    std::unique_ptr<tRawConverterImportFilter> rawConverterFilter;
    // The files of the last download with their kinds.
    tDownloadFileList downloadList;

private:
    tFileImportFilter& FilterForKind(int kind);
    tString currentFile_;
    // The filter that holds the open source reference, if any.
    tFileImportFilter* sourceFilter_ = nullptr;
};

// The survey subsystem's device download filter; the caller owns it.
tDownloadImportFilter* NewDownloadImportFilter();
