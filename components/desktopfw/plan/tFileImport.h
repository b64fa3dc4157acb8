#pragma once
// Running import and export filters: the report an import writes, the progress it shows and
// the framework's file import and export runs.
#include "components/desktopfw/plan/tFileFilter.h"

#include <cstdint>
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
    const std::vector<Line>& Lines() const { return lines_; }
    int Count(Kind kind) const;
    // The lines as text: "Error: text (line 3, column 7)".
    std::string Text() const;

protected:
    virtual void Add(Line line) { lines_.push_back(std::move(line)); }

private:
    std::vector<Line> lines_;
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

// The framework's import run over a filter chosen in the import dialog.
class tFileImportDlg {
public:
    // Runs the filter's format `index` on each file in order: a file the filter does not
    // recognise is reported and fails the run; a cancelled or failed file ends it. Nonzero when
    // every file was imported.
    static int ProcessFiles(tFileFilter& filter, int index, const std::vector<std::string>& files,
                            tFileImportProgress* progress, tImportReporter* reporter, std::uint32_t flags = 0,
                            void* options = nullptr, tSelectionSet* made = nullptr);
};

// The framework's export run.
class tExportDlg {
public:
    // Nonzero when the filter wrote the file.
    static int Export(tFileFilter& filter, int index, const std::string& path, tFileImportProgress* progress,
                      tImportReporter* reporter);
};
