#pragma once
// The reports of the section computation: the road report frame (folder, header, body start,
// footer; through the road reports when they are there), the template error report, and the
// computation report with its headings, messages, element traces and the routing of errors and
// warnings (to the report, or to the message list of the single-section display). Names from
// libraries and users are written HTML-escaped. A report that cannot be written any more is
// reported once and left; the computation goes on.
#include "road/shell/units/RoadTypes.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The texts of the reports.
inline constexpr unsigned ComputeReportSuffixText = 20407;
inline constexpr unsigned ComputeReportTitleText = 23159;
inline constexpr unsigned ComputeReportQuestionText = 20409;
inline constexpr unsigned TemplateErrorsSuffixText = 24274;
inline constexpr unsigned TemplateErrorsTitleText = 24275;
inline constexpr unsigned TemplateErrorsLineText = 24276;
inline constexpr unsigned TemplateErrorsFoundText = 22048;
inline constexpr unsigned TemplateErrorsQuestionText = 24273;

// Faults for tests: called before each piece of text written to a report; a non-zero answer is an
// errno value that the write fails with.
struct TReportFaults {
    std::function<int(const std::string& path)> BeforeWrite;
};
TReportFaults& ReportFaults();

std::string HtmlEscape(const std::string& text);

// A report text file: every write is checked; the first failure is reported (road message 99
// with the file's name) and nothing more is written to it.
class TReportText {
public:
    ~TReportText() { Close(); }
    bool Create(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    bool Failed() const { return failed_; }
    const std::string& Path() const { return path_; }
    // Writes the text as it is (no escaping).
    void Write(const std::string& text);
    void WriteLine(const std::string& text) { Write(text + "\n"); }
    std::FILE* File() { return failed_ ? nullptr : file_; }
    // The result of the stream after a frame writer of the road reports wrote to it.
    void CheckStream();
    bool Close();

private:
    void Fail();
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

// The report folder of the current road (made when missing), ending with "/".
std::string RoadReportDir();
void WriteReportHeader(TReportText& f, const std::string& title);
void WriteReportBodyStart(TReportText& f);
void WriteReportFooter(TReportText& f);
// The road report formatter: "%s" the texts (escaped), "%d" the values as distances.
void WriteReportFormatted(TReportText& f, const std::string& format, const std::vector<std::string>& texts,
                          const std::vector<double>& values);

// The findings of impossible element values, one report per run; interpolated transition
// templates are never reported, and a template once per report.
class TTemplateErrorReporter {
public:
    TTemplateErrorReporter() = default;
    ~TTemplateErrorReporter() { Close(); }
    void SetTemplate(const std::string& name);
    void Report(const std::string& element, double value);
    bool Close();
    bool IsOpen() const { return open_; }
    std::string Path() const { return file_.Path(); }

private:
    TReportText file_;
    bool open_ = false;
    bool closedWithoutError_ = false;
    std::string template_;
    bool headerWritten_ = false;
    bool skip_ = false;
    std::vector<std::string> reported_;
};

// What the headings and traces of the computation report name: set by the computation as it
// goes. The single-section display gives a message list instead of the report.
struct TComputeMessageList {
    std::function<void()> Clear;
    std::function<void(const std::string& line)> Add;
};
struct TComputeReportState {
    bool computationOpen = false;
    bool singleSection = false;
    TComputeMessageList* messages = nullptr;
    int reportLevel = 2;
    bool display = false;
    std::function<void()> ZoomToSection;  // the display's zoom before a message
    // The place being computed.
    double station = RoadNull;
    int string = 0;
    int side = 0;
    bool stationHeadingOnly = false;  // surfaces loaded, slopes tested, measures computed
    std::string templateName, stringName, elementName;
    bool stringHasRecord = true;
    double stringOffset = 0, stringLevel = 0;
    bool trialMode = false;
    // The headings written last.
    double lastStation = RoadNull;
    int lastString = -1;
    int lastSide = 0;
    std::string lastElement;
    bool errorsSeen = false, warningsSeen = false, wantsReport = false;
    TReportText report;
};
TComputeReportState& ComputeReportState();
// Closes a report and clears everything (tests, program end).
void ResetComputeReport();
// The path of the computation report of the current road.
std::string ComputeReportPath();

bool OpenComputeReport();
void ResetReportHeadings();
void WriteReportHeadings();
void ReportComputeError(int message, const std::string& argument);
void ReportComputeWarning(int message, const std::string& argument);
// Road message 99 with the text: to the report while a computation is open, else to the road
// error display.
void RoadComputeError(const std::string& text);
void RoadComputeWarning(const std::string& text);
// A warning of the whole run (not of a station): at the report's head, under no station heading.
void RoadComputeRunWarning(const std::string& text);

// An element carried out, for its trace.
struct TTraceElement {
    int kind = 0;
    std::string name;                 // design point, go-to target, chained template, text
    bool atDesignPoint = false;       // a start at a design point
    TSectionPoint point;              // the start, the current or the placement point
    int method = 0;                   // design lines
    std::vector<TSectionPoint> points;
    bool cut = false, materialCut = false;
    double slope = 0;                 // a batter's cut slope, or its fill slope as stored
    std::string expression, echo;     // decisions
    bool result = false;
};
void TraceTemplateElement(const TTraceElement& e);
// The method name of a design line method (first letter upper-cased).
std::string DesignLineMethodName(int method);

// The end of a computation's reporting: offers the template error report and the computation
// report (false when the user is sent to one), closes both.
bool CloseComputeReports(TTemplateErrorReporter*& reporter);
