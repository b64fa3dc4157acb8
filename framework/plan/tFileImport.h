#pragma once
// Running import and export filters: the report an import writes, the progress it shows and
// the framework's file import and export runs.
#include "framework/plan/tFileFilter.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One line per message of an import: kind, text and where in the file (-1: not known).
class tImportReporter {
public:
    enum Kind { ErrorLine, WarningLine, InfoLine };
    struct Line {
        Kind kind;
        std::string text;
        int line;
        int column;
    };
    virtual ~tImportReporter() = default;
    void Error(const std::string& text, int line = -1, int column = -1) { Add({ErrorLine, text, line, column}); }
    void Warning(const std::string& text, int line = -1, int column = -1) { Add({WarningLine, text, line, column}); }
    void Info(const std::string& text, int line = -1, int column = -1) { Add({InfoLine, text, line, column}); }
    // A point the file marks as deleted, left out of the import: a warning naming the point and
    // the text of the class the deleted one stands for.
    void DeletedPoint(const std::string& pointName, const std::string& classText, int line = -1, int column = -1);
    // The file's last line, `text` from the byte `start` on, has no line end: it was read as it
    // stands, but the file may have been cut inside it. A warning naming the file, the line (1 the
    // first) and the start of its text.
    void UnendedLastLine(const std::string& file, int line, std::int64_t start, const std::string& text);
    // The name the imported file gives itself (a job's name), under which its report is kept;
    // empty until a filter names it.
    void InternalName(const std::string& name) { internalName_ = name; }
    const std::string& InternalName() const { return internalName_; }
    const std::vector<Line>& Lines() const { return lines_; }
    int Count(Kind kind) const;
    // The lines as text: "Error: text (line 3, column 7)".
    std::string Text() const;

protected:
    virtual void Add(Line line) { lines_.push_back(std::move(line)); }

private:
    std::vector<Line> lines_;
    std::string internalName_;
};

// Where progress is shown: a progress bar of the desktop implements it; tests record it.
class tProgressDisplay {
public:
    virtual ~tProgressDisplay() = default;
    virtual void ShowProgress(const std::string& title, std::int64_t count) = 0;
    virtual void CountComplete(std::int64_t done) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool CancelPressed() = 0;
    virtual void KillProgress() = 0;
};

class tProgressBar;

// The progress window of the framework's import and export runs: one bar per file, made when the
// filter names the file.
class tProgressBarDisplay : public tProgressDisplay {
public:
    tProgressBarDisplay();
    ~tProgressBarDisplay() override;
    void ShowProgress(const std::string& title, std::int64_t count) override;
    void CountComplete(std::int64_t done) override;
    void SetText(const std::string& text) override;
    bool CancelPressed() override;
    void KillProgress() override;

private:
    std::unique_ptr<tProgressBar> bar_;
};

// The progress of an import, as the filters report it.
class tFileImportProgress {
public:
    explicit tFileImportProgress(tProgressDisplay* display = nullptr) : display_(display) {}
    virtual ~tFileImportProgress() = default;
    // A new file with its size in the filter's units; 0 asks the filter to skip it.
    virtual int Titles(const std::string& file, std::int64_t size = 0);
    // How far the filter has read; 0 asks it to stop (the user cancelled).
    virtual int Progress(std::int64_t position);
    virtual void Refresh();
    virtual int CancelPressed();
    void Finish();

private:
    tProgressDisplay* display_;
    bool cancelled_ = false;
};

class CWnd;

// The framework's import of files through a filter chosen in the import dialog. DoModal asks for
// the files (the filter's file types, several at once; a filter that fetches its own files, a
// device's download, is asked through GetFiles alone), lets the filter check the list, imports
// them with a progress window that offers Cancel, and shows what the import reported. IDOK after a
// completed import; IDCANCEL when no file was chosen, the filter refused the list, or the import
// was cancelled or failed.
class tFileImportDlg {
public:
    explicit tFileImportDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
    virtual ~tFileImportDlg() = default;

    void SetFilter(tFileImportFilter* filter, unsigned index)
    {
        m_pFilter = filter;
        m_nIndex = index;
    }
    tFileImportFilter* Filter() const { return m_pFilter; }
    unsigned Index() const { return m_nIndex; }
    virtual INT_PTR DoModal();

    // The files of the last run and what it reported.
    const std::vector<std::string>& Files() const { return m_files; }
    const tImportReporter& Reporter() const { return m_reporter; }

    // Passed to the filter's ImportFile: the flags as given, the options filled per file, the
    // selection set that receives the records made (none when null).
    std::uint32_t m_nFlags = 0;
    tFileImportFilterOptions m_options;
    tSelectionSet* m_pMade = nullptr;

    // Runs the filter's entry `index` over the files: RecognizeFile for each (a file the filter
    // does not recognise is reported and stops the run before anything is imported); PrepareFiles
    // once with every file, one reporter per file and the display names (the files themselves
    // when none are given); then per file OpenSourceInfo (OpenSourceInfoEx when the file was
    // chosen under another name), ImportFile and CloseSourceInfo, even when ImportFile throws.
    // Result 1 (or a cancelled progress) ends the run; any other failure is reported and the run
    // goes on with the next file. Last, MoveCopyImportedFiles over the imported files. Nonzero
    // when every file was imported. Without options the defaults are passed.
    static int ProcessFiles(tFileImportFilter& filter, unsigned index, const std::vector<std::string>& files,
                            tFileImportProgress* progress, tImportReporter* reporter, std::uint32_t flags = 0,
                            tFileImportFilterOptions* options = nullptr, tSelectionSet* made = nullptr,
                            const std::vector<std::string>* displayNames = nullptr);
    // ProcessFiles as the dialog runs it: a filter that raises ends the run as failed, with the
    // reason in the report (what it wrote in its import's transaction was rolled back on the way);
    // then the progress ends, the report's messages are shown when it holds any, and the run's
    // report is written into the reports of imported files and shown.
    // The report location of imported files' reports, and the name of a file's report there.
    static constexpr int kImportReportLocation = 19;
    static tString ImportReportName(const std::string& file);
    // Writes a run's report (the filter, the files, the records made by table unless `made` is
    // null (a stopped run's were rolled back), every message); the file written, empty when none was.
    static tString WriteImportReport(const tString& filterName, const std::vector<std::string>& files,
                                     const tImportReporter& reporter, const std::map<std::string, int>* made,
                                     bool completed);
    static int ProcessFilesAndReport(tFileImportFilter& filter, unsigned index, const std::vector<std::string>& files,
                                     tFileImportProgress* progress, tImportReporter& reporter, std::uint32_t flags = 0,
                                     tFileImportFilterOptions* options = nullptr, tSelectionSet* made = nullptr);

private:
    CWnd* m_pParent;
    tFileImportFilter* m_pFilter = nullptr;
    unsigned m_nIndex = 0;
    std::vector<std::string> m_files;
    tImportReporter m_reporter;
};

// The framework's export through a filter chosen in the export dialog. DoModal runs the export:
// CanExport (0 stops: the filter has told the user); a filter that needs no save dialog names a
// placeholder through GetFiles (an empty list exports nothing); a filter that skips the file
// dialog runs ExportWithoutFile instead and is handed the proposed path; otherwise the save
// dialog opens in DefaultDirectory with the filter's file types and DefaultFileName (an existing
// file is replaced only when the user agrees). Last, ExportFile with {selected only, 0}. IDOK
// when the filter answered success. The two filter flags are kept as given, for the caller.
class tExportDlg {
public:
    tExportDlg(tFileExportFilter* filter, unsigned index, int flagA = 0, int flagB = 0, int selectedOnly = 0,
               CWnd* parent = nullptr)
        : m_nFlagA(flagA), m_nFlagB(flagB), m_nSelectedOnly(selectedOnly), m_pParent(parent), m_pFilter(filter),
          m_nIndex(index)
    {
    }
    virtual ~tExportDlg() = default;
    virtual INT_PTR DoModal();

    // The file handed to ExportFile in the last run (empty when the run stopped before).
    const std::string& Path() const { return m_path; }

    int m_nFlagA;
    int m_nFlagB;
    int m_nSelectedOnly;

    // Has the filter write entry `index` to the path; nonzero when it answered success.
    static int Export(tFileExportFilter& filter, unsigned index, const std::string& path, int selectedOnly);

private:
    CWnd* m_pParent;
    tFileExportFilter* m_pFilter;
    unsigned m_nIndex;
    std::string m_path;
};
