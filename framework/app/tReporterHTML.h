#pragma once
// HTML reports made from templates. A template is an HTML file cut into named sections by marker
// lines "<!--SECTION name-->" (names compare without regard to case); the text before the first
// marker starts every report. A section is written with its field codes expanded by the macro
// interpreter (HTML mode: values are escaped). InitReport writes the opening text and the header
// section; End writes the "report footer" section when the template has one and saves the file
// (a temporary file renamed into place).
//
// Report locations: every location is a folder below the reports folder (default: the open
// project's "Reports" folder; without a project "<settings folder>/Reports"); location 0 is the
// reports folder itself. A report is never written over an earlier one of the same name: that one
// is kept under its name and the time it was written.
//
// desktopfw::tSysLog: an HTML log over the same machinery; it remembers whether a message was
// written so that it is shown only when there is something to see. It is the log the data engine
// reports to (the engine's tSysLog names the engine's side of it), hence the namespace.
#include "engine/base/tString.h"
#include "engine/db/Kodrin.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class tMacroCustomization;
class tMacros;
class tSurveyPacket;

class tReporterBase {
public:
    // The note of a report showing grid values while the project's plane has no origin, and
    // whether a template shows grid values (a northing or easting column, and no place of its
    // own for the note).
    static constexpr const char* kPlaneWithoutOriginNote =
        "The project's plane has no origin yet: its grid values do not place the points.";
    static bool ShowsGridValues(const std::string& templateText);
    tReporterBase();
    virtual ~tReporterBase();
    tReporterBase(const tReporterBase&) = delete;
    tReporterBase& operator=(const tReporterBase&) = delete;

    // The template folder and the reports folder (tests and installations may set them).
    static tString TemplateDirectory();
    static void SetTemplateDirectory(const tString& folder);
    static tString ReportsDirectory();
    static void SetReportsDirectory(const tString& folder);
    // A library's own template folder, searched after the template folder (each folder once).
    static void AddTemplateDirectory(const tString& folder);
    // The template of that name in the first folder that holds it; the template folder's name for it
    // when none does.
    static tString PrependTemplateDir(const tString& name);
    // The folder of a report location.
    static tString Directory(int location);
    // The same; flag 1 also makes the folder when it is missing.
    static tString Directory(int location, int flag);
    // The full name of a report in a location; flag 1 also makes the folder (the report is about to
    // be written or shown), 0 only names it.
    static tString GetFullReportFileName(const tString& name, int location, int flag);
    // Shows a report file through the viewer the front end installed; FALSE when the file does not
    // exist or no viewer takes it.
    static int ExecReport(const tString& fullName, int flag);
    using tViewer = bool (*)(const tString& fullName);
    static void SetViewer(tViewer viewer);
    // While one lives, reports are shown without the user having asked for them (the program wrote
    // them by itself): a viewer must not stop the user with a question then.
    struct tUnattended {
        tUnattended();
        ~tUnattended();
        tUnattended(const tUnattended&) = delete;
        tUnattended& operator=(const tUnattended&) = delete;
    };
    static bool Unattended();
    // While one lives, a report the program writes as a consequence of another command (the
    // recompute after saved processing results) is written and kept but not opened: the viewer
    // names it in the status bar.
    struct tKeptBack {
        tKeptBack();
        ~tKeptBack();
        tKeptBack(const tKeptBack&) = delete;
        tKeptBack& operator=(const tKeptBack&) = delete;
    };
    static bool KeptBack();
    // Reporters alive now.
    static int ReporterCount();

    // Nonzero when the template was read and the header written. A nonempty text is written after
    // the header as a paragraph.
    int InitReport(const tString& templatePath, const tString& outputName, int location, unsigned char option,
                   int reportType, const tString& headerSection, int flags, tMacroCustomization* customisation,
                   const tString& text);
    // Nonzero when the section exists (it is then written). Virtual, so that a writer handed a
    // reporter reaches the reporter's own form.
    virtual int OutputSection(const tString& section, tMacroCustomization* customisation = nullptr,
                              const tSurveyPacket* packet = nullptr, int flag = 0);
    bool HasSection(const tString& section) const;
    // Writes text as it stands (HTML).
    void Write(const tString& html);
    // Writes the footer and saves the file; nonzero when it was saved. A second End does nothing.
    int End();
    int Show();
    tString OutputFileName() const { return output_; }
    bool IsOpen() const { return open_; }
    // Copies a file of the template folder (an icon the report shows) beside the report.
    int CopyIcon(const tString& name);
    // Copies the icon of that name from the first template folder that holds it into the folder;
    // 1 when copied.
    static int CopyIcon(const tString& name, const tString& folder);
    // The text written so far.
    const std::string& Body() const { return body_; }

protected:
    // InitReport on a template given as text.
    int InitFromText(const std::string& templateText, const tString& templateFolder, const tString& outputName,
                     int location, const tString& headerSection, tMacroCustomization* customisation, const tString& text);

private:
    std::string opening_;
    std::map<std::string, std::string> sections_;
    std::string body_;
    tString output_;
    tString templateDir_;
    bool open_ = false;
    bool saved_ = false;
    std::unique_ptr<tMacros> macros_;
};

class tReporterHTML : public tReporterBase {};

// tReporter: a report without a template file, for a table of records written by the caller: the
// framework's standard page (title, header line) around what the caller writes. The report file is
// named after the title (characters other than letters, digits, blank, '-', '_' and '.' become
// '_'). A nonzero last constructor argument writes the standard header at once. operator++ ends the
// report; Show ends it when still open and shows it.
//
// Text lines (WriteText, WriteLine and the rows of a tReportFormatter) go into a preformatted block
// of the page, so that the columns of a text table line up; HTML written with Write, a section or
// the end of the report closes the block first. Everything appears in the order it was written.
class tReportFormatter;

class tReporter : public tReporterBase {
public:
    tReporter(const tString& title, const tString& text, int location, unsigned char option, int flag);
    ~tReporter() override;
    // The line under the title.
    tString Header() const { return header_; }
    // Writes the standard header (title and header line) unless it was written; nonzero when the
    // report is open.
    int WriteStandardHeader();
    // One line of text, as it stands.
    void WriteText(const tString& line);
    // count empty lines; rows that a formatter of this report holds come before them.
    void WriteLine(int count);
    void Write(const tString& html);
    int OutputSection(const tString& section, tMacroCustomization* customisation = nullptr,
                      const tSurveyPacket* packet = nullptr, int flag = 0) override;
    int End();
    int Show();
    tReporter& operator++();
    bool Ended() const { return ended_; }

private:
    friend class tReportFormatter;
    // Writes the open text block into the page.
    void CloseText();

    tString title_;
    tString header_;
    bool ended_ = false;
    bool headerWritten_ = false;
    std::string text_;
    bool textOpen_ = false;
    tReportFormatter* formatter_ = nullptr;
};

// tReportFormatter: a text table on a tReporter. Rows are given with Data, one text per column; a
// column is as wide as ColumnWidth made it (characters; texts longer than that continue on the
// following lines of the row, broken after a blank where there is one) or, with width 0, as its
// longest text among the rows written together. Columns without a width take the default width.
// Rows are held and written to the report each time TransferAfter's count of rows is held, or by
// Transfer (always, for a count of 0 or less, so that fitted columns see every row).
//
// Constructor: the report (it must outlive the formatter, or end first), the blanks before the first
// column, the blanks between columns beyond the one always there, flags (kRuleUnderFirstRow: a rule
// under the first row written) and the default column width.
class tReportFormatter {
public:
    enum : int { kRuleUnderFirstRow = 1 };

    tReportFormatter(tReporter* reporter, int indent, int gap, int flags, int defaultWidth);
    // Rows still held are written.
    ~tReportFormatter();
    tReportFormatter(const tReportFormatter&) = delete;
    tReportFormatter& operator=(const tReportFormatter&) = delete;

    void ColumnWidth(int column, int width);
    int ColumnWidthOf(int column) const;
    void TransferAfter(int rows);
    void Data(const std::vector<tString>& texts);
    template <class... Rest>
    void Data(const tString& first, const Rest&... rest)
    {
        Data(std::vector<tString>{first, tString(rest)...});
    }
    // Writes the rows held; close nonzero also ends the text block, so that what the report gets
    // next stands below the table. Answers the rows written.
    int Transfer(int close);
    int HeldRows() const { return static_cast<int>(held_.size()); }
    // The lines that rows make, without a report.
    std::vector<std::string> Format(const std::vector<std::vector<tString>>& rows) const;

private:
    friend class tReporter;
    void Detach() { reporter_ = nullptr; }

    tReporter* reporter_;
    int indent_;
    int gap_;
    int flags_;
    int defaultWidth_;
    std::vector<int> widths_;
    int transferAfter_ = 1;
    std::vector<std::vector<tString>> held_;
    bool ruled_ = false;
};

namespace desktopfw {

class tSysLog : public tReporterBase, public tKodrinSysLog {
public:
    tSysLog();
    ~tSysLog() override;

    // The engine's report: the caption (when not empty) and the text as one message.
    void Report(const CString& caption, const char* text) override;

    int Init(const tString& templatePath, const tString& outputName, int location, unsigned char option,
             const tString& headerSection, const tString& text);
    // Writes a section and marks the log as holding messages.
    int OutputSection(const tString& section, tMacroCustomization* customisation = nullptr,
                      const tSurveyPacket* packet = nullptr, int flag = 0) override;
    // Writes one message line (escaped) and marks the log.
    void Message(const tString& text);
    int MessageIssued() const { return issued_ ? 1 : 0; }
    void SetMessagesIssued(int on) { issued_ = on != 0; }
    // A report writing into the log records that it issued messages of a type: the log then holds
    // messages, and remembers the type.
    enum tMessageType : int { mtError = 0, mtWarning = 1 };
    void SetMessagesIssued(const CString& name, tMessageType type);
    int MessagesIssued(tMessageType type) const { return (issuedTypes_ >> static_cast<int>(type)) & 1; }
    void ClearMessageIssued()
    {
        issued_ = false;
        issuedTypes_ = 0;
    }
    // An error line and a message line under a heading: written (escaped) while the log is open,
    // and marked as issued for the heading as category and the line's type.
    void ErrorLine(const tString& heading, const tString& line);
    void MessageLine(const tString& heading, const tString& line);
    // Whether a line of the type was issued under the category since its mark was last cleared.
    static int MessageIssued(const tString& category, tMessageType type);
    static void ClearMessageIssued(const tString& category, tMessageType type);
    // 2 when the log shows itself only when it holds messages (the default), 1 always.
    int GetLogDisplayMode() const { return displayMode_; }
    void SetLogDisplayMode(int mode) { displayMode_ = mode; }
    // Ends the log and shows it when a message was written (or always, in mode 1); nonzero when shown.
    int DisplayErrorsIfAny();
    int ShowFile();
    int Close();

    // The process-wide log; installing answers the one before (the caller keeps ownership).
    static tSysLog* Global();
    static tSysLog* Global(tSysLog* log);

private:
    bool issued_ = false;
    int issuedTypes_ = 0;
    int displayMode_ = 2;
};

}  // namespace desktopfw
