#pragma once
// Import and export filters. Every subsystem contributes its filters through the filter
// collection; the import and export dialogs list them by position in a tFilterArray and run the
// chosen one. The virtual operations keep the order the subsystems' filters were written
// against: destructor, FilterName, FilterDescription, HasOptionsDlg, DoOptionsDlg, GetFiles,
// CommonDialogFileFilter, RecognizeFile or ExportFile, ImportFile, FileTypeLabel,
// MoveCopyImportedFiles, MoveCopyImportedFile, GetSourceType, GetFileType, OpenSourceInfo,
// OpenSourceInfoEx, CloseSourceInfo.
#include "engine/base/tFilterArray.h"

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

class tFileFilter {
public:
    virtual ~tFileFilter() = default;
    virtual std::string FilterName(int index) const = 0;
    virtual std::string FilterDescription(int index) const { return FilterName(index); }
    virtual bool HasOptionsDlg(int /*index*/) const { return false; }
    // Shows the filter's options; 1 when the user confirmed them.
    virtual int DoOptionsDlg(int /*index*/, CWnd* /*parent*/) { return 0; }
    // Lets the filter add to or check the list of files before a run; 0 stops the run.
    virtual int GetFiles(int /*index*/, std::vector<std::string>& /*files*/) { return 1; }
    // The file dialog's filter text ("Description (*.ext)|*.ext|").
    virtual std::string CommonDialogFileFilter(int index) const = 0;
    // Import filters: whether the file is of the filter's format (the base accepts every file).
    virtual bool RecognizeFile(int /*index*/, const std::string& /*path*/) { return true; }
    // Export filters: writes the project's data to the file; 0 written, 1 declined, 2 failed.
    virtual int ExportFile(int /*index*/, const std::string& /*path*/, tFileImportProgress* /*progress*/,
                           tImportReporter* /*reporter*/) { return 2; }
    // Import filters: reads the file into the project; 0 imported, 1 cancelled or declined,
    // 2 failed. The selection set, when given, receives the records made.
    virtual int ImportFile(int /*index*/, const std::string& /*path*/, std::uint32_t /*flags*/,
                           tFileImportFilterOptions& /*options*/, tFileImportProgress* /*progress*/,
                           tImportReporter* /*reporter*/, tSelectionSet* /*made*/) { return 2; }
    // The short label of the file type.
    virtual std::string FileTypeLabel(int index) const { return FilterName(index); }
    // After an import: copies or moves the imported files into the project's raw data folder.
    virtual int MoveCopyImportedFiles(int /*index*/, const std::vector<std::string>& /*files*/) { return 1; }
    virtual int MoveCopyImportedFile(int /*index*/, const std::string& /*file*/) { return 1; }
    virtual int GetSourceType(int /*index*/) const { return 0; }
    virtual int GetFileType(int /*index*/) const { return 0; }
    virtual int OpenSourceInfo(int /*index*/, const std::string& /*path*/) { return 1; }
    virtual int OpenSourceInfoEx(int index, const std::string& path, std::uint32_t /*flags*/) { return OpenSourceInfo(index, path); }
    virtual void CloseSourceInfo(int /*index*/) {}

    // The number of formats (sub-filters) the filter offers.
    virtual int FormatCount() const { return 1; }
    virtual bool IsImport() const = 0;
};

class tFileImportFilter : public tFileFilter {
public:
    bool IsImport() const override { return true; }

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
};

class tFileExportFilter : public tFileFilter {
public:
    bool IsImport() const override { return false; }
};

// The filters of all subsystems: each subsystem of the store, first to last, appends its own
// through AppendImportFilters or AppendExportFilters with the device kind and flag unchanged.
class tFilterCollection {
public:
    static void ImportFilters(tFilterArray& filters, int deviceKind, int flag);
    static void ExportFilters(tFilterArray& filters, int deviceKind, int flag);
};
