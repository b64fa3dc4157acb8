#pragma once
// Import and export filters. Every subsystem appends its filters to a tFilterArray; the import and
// export dialogs list them and drive the chosen one only through the virtual operations below,
// declared in the order of their slots. Most have a default body here; the import filters' source
// reference handling and the filing of imported files are the framework's own bodies
// (tFileFilter.cpp, tRawDataFiling.cpp).
#include "engine/access/tSourceReference.h"
#include "engine/base/tFilterArray.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <string>
#include <vector>

class CWnd;
class tSelectionSet;
class tFileImportProgress;
class tImportReporter;

// What the framework's import run tells the filter about each file it hands over.
struct tFileImportFilterOptions {
    // The number of the file in the run, 1 for the first.
    std::int32_t m_nFileNumber = 0;
    // Nonzero: the filter keeps the text naming the program that produced the file; 0: it leaves
    // that text empty.
    std::int32_t m_bProducerText = 1;
};

// The block ExportFile receives: 1 for the selected records only, 0 for all; the second int is 0
// in every call.
struct tExportOptions {
    std::int32_t m_nSelectedOnly = 0;
    std::int32_t m_nReserved = 0;
};

// The result of ImportFile: 0 imported; every other value is a failure kind the filter defines.
// The framework's run ends at 1 and goes on with the next file after any other failure.
using tImportResult = int;
constexpr tImportResult kImportDone = 0;
constexpr tImportResult kImportStop = 1;

// Every per-entry operation takes the entry index i, 0 to FilterCount() - 1.
class tFileFilter {
public:
    virtual ~tFileFilter() = default;
    // The number of entries the filter offers in the filter list.
    virtual int FilterCount() { return 1; }
    virtual tString FilterName(unsigned i) = 0;
    // Shown in the status bar when the entry is selected.
    virtual tString FilterDescription(unsigned /*i*/) { return tString(); }
    // The application setting (an int, listed unless 0) that says whether the entry is listed.
    virtual tString FilterKey(unsigned i) { return FilterName(i); }
    // True: the Options button calls DoOptionsDlg; false: the generic export options dialog.
    virtual int HasOptionsDlg(unsigned /*i*/) { return 0; }
    // The filter's own settings; selectedOnly is the export dialog's record choice.
    virtual void DoOptionsDlg(unsigned /*i*/, int /*selectedOnly*/) {}
    // Supplies or checks the files of a run; 0 stops it. The bare base supplies nothing.
    virtual int GetFiles(unsigned /*i*/, tArrayOfStrings& /*files*/) { return 0; }
    virtual int AppendToExisting() { return 0; }
    virtual tString AppendFileName() { return tString(); }
    // The file dialog's filter: pairs of a text and a pattern, each followed by a bar.
    virtual tString CommonDialogFileFilter(unsigned /*i*/) { return tString(); }
    virtual tString FilterText(unsigned /*i*/) { return tString(); }
    // The file name (no folder) proposed in the save dialog.
    virtual tString DefaultFileName() { return tString(); }
    // The name proposed for entry i; a filter whose entries write different files answers per entry.
    virtual tString ProposedFileName(unsigned /*i*/) { return DefaultFileName(); }
    virtual int OffersCoordinateChoice(unsigned /*i*/) { return 0; }
    virtual int OffersUnitChoice(unsigned /*i*/) { return 0; }
    virtual int OffersOptions() { return 0; }
    virtual int OffersShortUnitList() { return 0; }
    // The tab of the filter dialog, 0 to 3; 4 (the default) counts as 0. See FilterTab.
    virtual int FilterCategory() { return 4; }
    virtual int FilterKindCode() { return 2; }
    // True: the record choice is set to the selected records and disabled.
    virtual int SelectionFixed() { return 0; }
    // True: "..." follows the entry's name and the record choice is disabled.
    virtual int NeedsParameters(unsigned /*i*/) { return 0; }
    virtual int UsesRecordChoice(unsigned /*i*/) { return 0; }
    // The user-defined-format tab's New, Edit and Delete buttons.
    virtual int NewFormat(int& /*i*/, CWnd* /*dialog*/) { return 0; }
    virtual int EditFormat(unsigned /*i*/, CWnd* /*dialog*/) { return 0; }
    virtual int DeleteFormat(unsigned /*i*/, CWnd* /*dialog*/) { return 0; }
    virtual int FileDlgFlagA() { return 0; }
    virtual int FileDlgFlagB() { return 0; }
    // True: the filter needs no output file from the user; GetFiles supplies a placeholder.
    virtual int NoSaveDialog() { return 0; }
    virtual int ReceiverImportFlag() { return 0; }
    // Runs instead of the export file dialog when SkipsFileDialog(i) is true; 0 stops the export.
    virtual int ExportWithoutFile(unsigned /*i*/) { return 1; }
    virtual int SkipsFileDialog(unsigned /*i*/) { return 0; }
    virtual int SortsSelection(unsigned /*i*/) { return 0; }
    // The last check before an export; 0 refuses (the filter has told the user why).
    virtual int CanExport() { return 1; }
    // Nonzero: the export filter dialog lets the entry ask for its query parameters (AskParameters)
    // before the export runs, and runs the export only when the user has confirmed them.
    virtual int NeedsQueryParameters(unsigned /*i*/) { return 0; }
    // Asks for the entry's parameters without blocking; asked only when NeedsQueryParameters is
    // nonzero. The parameter dialog reports back to the dialog it hid (message 2277 on OK).
    virtual int AskParameters(unsigned /*i*/) { return 1; }
};

// The dialog tab a filter is listed on: its category, 4 and anything outside 0 to 3 counting as 0.
int FilterTab(tFileFilter& filter);

class tFileExportFilter : public tFileFilter {
public:
    int GetFiles(unsigned /*i*/, tArrayOfStrings& /*files*/) override { return 1; }
    // Writes the export; nonzero on success. A filter tells the user itself why it wrote nothing.
    virtual int ExportFile(unsigned i, tString fileName, tExportOptions* options) = 0;
    virtual void SetJobName(tString /*name*/) {}
    virtual tString JobName() { return tString(); }
    virtual int TextExportFlag() { return 0; }
    // The folder the save dialog opens in: the open project's "Export" sub-folder.
    virtual tString DefaultDirectory();
    virtual void SetLastEntry(unsigned /*i*/) {}
};

class tFileImportFilter : public tFileFilter {
public:
    // A filter destroyed with a source reference still open gives the default back.
    ~tFileImportFilter() override;

    int HasOptionsDlg(unsigned /*i*/) override { return 1; }
    // The framework's body: an import filter without settings of its own has nothing to show.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int GetFiles(unsigned /*i*/, tArrayOfStrings& /*files*/) override { return 1; }

    // Whether the filter accepts the file.
    virtual int RecognizeFile(tString /*file*/) { return 1; }
    // Imports one file; every record made goes into the import selection set.
    virtual tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                                     tFileImportProgress* progress, tImportReporter* reporter,
                                     tSelectionSet* importSet) = 0;
    virtual tString ShortFileTypeName() { return tString(); }
    // After the run: files the imported files in the project's raw data folder, replacing each
    // entry by the file's new path (framework bodies over DoMoveCopy).
    virtual void MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter);
    virtual void MoveCopyImportedFile(tString& file, tImportReporter* reporter);
    virtual int ImportFlagA() { return 0; }
    virtual int ImportFlagB() { return 0; }
    // Nonzero: the filter fetches its own files (a device's download): the import dialog shows no
    // file dialog and takes the list GetFiles fills.
    virtual int FetchesOwnFiles() { return 0; }
    // Called once with every chosen file, one reporter per file and the names under which the
    // files were chosen, before the per-file imports; 0 stops the run.
    virtual int PrepareFiles(tArrayOfStrings& /*files*/, int /*flag*/, std::vector<tImportReporter*>& /*reporters*/,
                             tArrayOfStrings& /*displayNames*/)
    {
        return 1;
    }
    // The kind and file type text of the source reference registered for each imported file.
    virtual tSourceType GetSourceType() = 0;
    virtual tString GetFileType() = 0;
    // Framework bodies: OpenSourceInfo adds a source reference row for the file and makes it the
    // default source reference of new rows until CloseSourceInfo gives the previous default back.
    // Without an open project nothing is registered.
    virtual void OpenSourceInfo(tString file, tImportReporter* reporter);
    virtual void OpenSourceInfoEx(tString file, tString chosenName, tImportReporter* reporter, tString fileType,
                                  tSourceType type);
    virtual void CloseSourceInfo();
    // The open source reference goes when no row of the project names it: the import of its file
    // failed or was cancelled and left nothing.
    void DropSourceIfUnused();

    // The project's raw data folder ("Data Files/Corvane Files" in the project folder), made when
    // missing. Nonzero with the folder; 0, reported, without an open project or when it cannot be
    // made.
    static int FullRawDataDirectory(std::string& folder, tImportReporter* reporter);
    // Files an imported file in the raw data folder under the name of `original`: a file already
    // there stays; one from the check-in folder (a device's download) is moved; any other is
    // copied, so that the user's own file stays where it was. A name another file has taken gets
    // " (2)", " (3)", ... before its extension; nothing is overwritten. Answers the new path, or
    // the file's own path, reported, when it could not be filed.
    static std::string DoMoveCopy(const std::string& rawFolder, const std::string& checkinFolder,
                                  const std::string& file, const std::string& original, tImportReporter* reporter);

protected:
    // The file whose source reference is open (empty when none is).
    tString m_sourceFile;

private:
    void ReleaseSource();

    // The open source reference, the default it replaced, and the files opened since the last
    // filing with the names they were chosen under and their references, so that a file is filed
    // under its chosen name and its reference moves along.
    struct Opened {
        tString file;
        tString chosen;
        long id;
    };
    long sourceId_ = 0;
    long previousSource_ = 0;
    bool sourceOpen_ = false;
    std::vector<Opened> opened_;
};

// The filters of all subsystems: each subsystem of the store, first to last, appends its own
// through AppendImportFilters or AppendExportFilters with the device kind and flag unchanged.
class tFilterCollection {
public:
    static void ImportFilters(tFilterArray& filters, int deviceKind, int flag);
    static void ExportFilters(tFilterArray& filters, int deviceKind, int flag);
};
