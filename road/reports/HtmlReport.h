#pragma once
// The HTML frame of the road reports (head, title block, project table, section titles, rules,
// foot) around a preformatted "xmp" body written by the value formatter, the report folder of the
// current road with its background image, and the showing of a finished report in the desktop's
// viewer.
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "road/shell/units/StrFuncs.h"

// Texts outside the preformatted block go through the road data's HtmlEscape ("&", "<", ">" and
// '"' as entities).
// A text placed inside the preformatted block: every "</xmp" (any case) is broken up so that it
// cannot end the block.
std::string XmpSafe(const std::string& text);
// A literal text for the value formatter inside the block: XmpSafe, with "%" and "\" escaped.
std::string XmpLiteral(const std::string& text);
// SafeFileName, which makes a name fit to be one file or folder name, is in StrFuncs.h.

// A report file written under a temporary name beside its target and renamed over it when
// complete; a file not closed, or closed after a failed write, leaves the target as it was.
class TReportFile {
public:
    TReportFile() = default;
    TReportFile(const TReportFile&) = delete;
    TReportFile& operator=(const TReportFile&) = delete;
    ~TReportFile();
    bool Open(const std::string& name);
    // Flushes, closes and renames; false (the temporary file removed) when any step fails.
    bool Close();
    std::FILE* file = nullptr;

private:
    std::string target_, temp_;
};

// Each writes its lines with carriage return and line feed; a failed write raises EInOutError.
void WriteHtmlReportHeader(std::FILE* file, const std::string& title);
void WriteHtmlReportFooter(std::FILE* file);
void WriteHtmlSectionTitle(std::FILE* file, const std::string& text);
void WriteHtmlSubTitle(std::FILE* file, const std::string& text);
void WriteHtmlRule(std::FILE* file);

// The clock of the report heads (tests fix it; empty: the system clock).
void SetReportClock(std::function<std::time_t()> clock);

// The project's report folder, and with a current road its sub-folder named after the road
// (made safe as a file name), created on demand and ending with "/"; the background image is made
// present there. Empty without a project.
std::string GetRoadReportDir();
// Copies "backgrnd.gif" from the "System/" folder of the office program (the App Paths entry of
// the machine hive) into the folder when it has none; anything missing leaves the folder as it is.
void EnsureBackgroundImage(const std::string& folder);

// The viewer list of the program: a report is handed to the desktop's opener, which returns at
// once; a report shown again opens again (an earlier window is not replaced).
class TReporterList {
public:
    // False, after an error box naming the file, when the opener could not be started.
    bool Show(const std::string& fileName);
    int ShownCount() const { return shown_; }

private:
    int shown_ = 0;
};
TReporterList& ReporterList();
bool ShowReportFile(const std::string& fileName);
// Shows a finished report; an error raised while it opens is shown in an error box and gives false.
bool OpenReportFile(const std::string& fileName);

// Fills the shell's and the road data's seam entries of the report frame and formatter.
void InstallReportSeams();
