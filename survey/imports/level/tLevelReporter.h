#pragma once
// The report of a confirmed level import, from the template "LevelReport.html": the reviewed grid
// row by row, then one line per level run written. It is written under a hidden name while the
// import runs; the filter gives it its final name once the imported file has been filed.
#include "framework/app/tReporterHTML.h"
#include "engine/base/tString.h"

#include <memory>

class tImportReporter;

// One row of the review grid, as display texts.
struct tLevelReportRow {
    int rowKind = 0;  // 0 ordinary, 1 followed by its continuation row, 2 the continuation row
    int checked = 0;
    tString name;
    tString bs, is, fs;
    int knownFlag = 0;
    tString elevation;
    tString distance;
    tString description;
    tString designDifference;
};

class tLevelReporter {
public:
    tLevelReporter();
    ~tLevelReporter();
    tLevelReporter(const tLevelReporter&) = delete;
    tLevelReporter& operator=(const tLevelReporter&) = delete;

    void Begin(const tString& sourceFileName);
    void AddRow(const tLevelReportRow& row);
    void NewRun();
    void AddLevelRun(long levelRunID, const tString& fromName, const tString& toName, double heightDifference);
    // Ends the report and saves it; nonzero when it was saved (also when it was not begun).
    int End();

    bool Begun() const { return begun_; }
    tReporterHTML& Html() { return *html_; }

private:
    std::unique_ptr<tReporterHTML> html_;
    int dataStarted_ = 0;
    int obsStarted_ = 0;
    bool begun_ = false;
};

// The hidden (final 0) or final report file name of an imported file, in report location 19.
tString LevelReportFileName(const tString& file, int final);
// The imported file's name for a final report name ("Job 1(rpt)(dat).html" gives "Job 1.dat");
// empty for a name not of that form.
tString SourceFileName(const tString& reportFileName);
// Gives the hidden report of `oldFile` its final name after the file was filed as `newFile`
// (made unique); a failed move is reported and answers false.
bool MoveLevelReport(const tString& oldFile, const tString& newFile, tImportReporter* reporter);
