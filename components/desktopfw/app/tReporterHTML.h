#pragma once
// HTML reports made from templates. A template is an HTML file cut into named sections by marker
// lines "<!--SECTION name-->" (names compare without regard to case); the text before the first
// marker starts every report. A section is written with its field codes expanded by the macro
// interpreter (HTML mode: values are escaped). InitReport writes the opening text and the header
// section; End writes the "report footer" section when the template has one and saves the file
// (a temporary file renamed into place).
//
// Report locations: every location is a folder below the reports folder (default
// "<settings folder>/Reports"); location 0 is the reports folder itself.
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
    tReporterBase();
    virtual ~tReporterBase();
    tReporterBase(const tReporterBase&) = delete;
    tReporterBase& operator=(const tReporterBase&) = delete;

    // The template folder and the reports folder (tests and installations may set them).
    static tString TemplateDirectory();
    static void SetTemplateDirectory(const tString& folder);
    static tString ReportsDirectory();
    static void SetReportsDirectory(const tString& folder);
    static tString PrependTemplateDir(const tString& name);
    // The folder of a report location.
    static tString Directory(int location);
    // The full name of a report in a location; flag 1 also makes the folder (the report is about to
    // be written or shown), 0 only names it.
    static tString GetFullReportFileName(const tString& name, int location, int flag);
    // Shows a report file through the viewer the front end installed; FALSE when the file does not
    // exist or no viewer takes it.
    static int ExecReport(const tString& fullName, int flag);
    using tViewer = bool (*)(const tString& fullName);
    static void SetViewer(tViewer viewer);
    // Reporters alive now.
    static int ReporterCount();

    // Nonzero when the template was read and the header written. A nonempty text is written after
    // the header as a paragraph.
    int InitReport(const tString& templatePath, const tString& outputName, int location, unsigned char option,
                   int reportType, const tString& headerSection, int flags, tMacroCustomization* customisation,
                   const tString& text);
    // Nonzero when the section exists (it is then written).
    int OutputSection(const tString& section, tMacroCustomization* customisation = nullptr,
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
// '_'). operator++ ends the report; Show then shows it.
class tReporter : public tReporterBase {
public:
    tReporter(const tString& title, const tString& text, int location, unsigned char option, int flag);
    // The line under the title.
    tString Header() const { return header_; }
    // Writes the standard header (title and header line); nonzero when the report is open.
    int WriteStandardHeader();
    tReporter& operator++();
    bool Ended() const { return ended_; }

private:
    tString title_;
    tString header_;
    bool ended_ = false;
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
                      const tSurveyPacket* packet = nullptr, int flag = 0);
    // Writes one message line (escaped) and marks the log.
    void Message(const tString& text);
    int MessageIssued() const { return issued_ ? 1 : 0; }
    void SetMessagesIssued(int on) { issued_ = on != 0; }
    void ClearMessageIssued() { issued_ = false; }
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
    int displayMode_ = 2;
};

}  // namespace desktopfw
