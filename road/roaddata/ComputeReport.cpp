#include "road/roaddata/ComputeReport.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

TReportFaults& ReportFaults()
{
    static TReportFaults faults;
    return faults;
}

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// --- report files ---------------------------------------------------------------------------------

bool TReportText::Create(const std::string& path)
{
    Close();
    path_ = path;
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void TReportText::Fail()
{
    if (failed_) return;
    failed_ = true;
    // Said once; the report is left as it is and the computation goes on.
    RoadError(99, path_);
}

void TReportText::Write(const std::string& text)
{
    if (!file_ || failed_) return;
    if (ReportFaults().BeforeWrite) {
        if (const int err = ReportFaults().BeforeWrite(path_)) {
            errno = err;
            Fail();
            return;
        }
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) Fail();
}

void TReportText::CheckStream()
{
    if (file_ && !failed_ && (std::ferror(file_) || std::fflush(file_) != 0)) Fail();
}

bool TReportText::Close()
{
    if (!file_) return false;
    const bool ok = std::fclose(file_) == 0 && !failed_;
    file_ = nullptr;
    return ok;
}

std::string RoadReportDir()
{
    std::string dir;
    if (RoadDataSeams().GetRoadReportDir) {
        dir = RoadDataSeams().GetRoadReportDir();
    } else {
        dir = RoadProjectFolder() + "Reports/";
        // The road's name is one folder name, whatever it holds ("/", "..").
        const std::string road = win::AnsiFileToUtf8(RoadModel().roadName);
        if (!road.empty()) dir += SafeFileName(road) + "/";
    }
    std::replace(dir.begin(), dir.end(), '\\', '/');
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    return dir;
}

void WriteReportHeader(TReportText& f, const std::string& title)
{
    if (RoadDataSeams().WriteHtmlReportHeader) {
        if (f.File()) RoadDataSeams().WriteHtmlReportHeader(f.File(), title);
        f.CheckStream();
        return;
    }
    const std::string t = HtmlEscape(title);
    f.Write("<html>\n<head>\n<title>" + t + "</title>\n</head>\n<body>\n<a name=\"top\"></a>\n<h2>" + t +
            "</h2>\n<pre>\n");
}

void WriteReportBodyStart(TReportText& f)
{
    if (RoadDataSeams().WriteHtmlReportBodyStart) {
        if (f.File()) RoadDataSeams().WriteHtmlReportBodyStart(f.File());
        f.CheckStream();
        return;
    }
    f.Write("</pre>\n<hr>\n<pre>\n");
}

void WriteReportFooter(TReportText& f)
{
    if (RoadDataSeams().WriteHtmlReportFooter) {
        if (f.File()) RoadDataSeams().WriteHtmlReportFooter(f.File());
        f.CheckStream();
        return;
    }
    f.Write("</pre>\n<p><a href=\"#top\">" + HtmlEscape(LoadLangString(23060)) + "</a></p>\n</body>\n</html>\n");
}

void WriteReportFormatted(TReportText& f, const std::string& format, const std::vector<std::string>& texts,
                          const std::vector<double>& values)
{
    std::vector<std::string> escaped;
    for (const std::string& t : texts) escaped.push_back(HtmlEscape(t));
    if (RoadDataSeams().ReportWriteFormatted) {
        if (f.File()) RoadDataSeams().ReportWriteFormatted(f.File(), format, escaped, values);
        f.CheckStream();
        return;
    }
    std::string out;
    size_t ti = 0, vi = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            if (format[i + 1] == 's') out += ti < escaped.size() ? escaped[ti++] : std::string();
            else out += vi < values.size() ? TrimSpaces(FormatDistance(ffFixed, 15, 3, values[vi++])) : std::string();
            ++i;
        } else if (format[i] == '\\' && i + 1 < format.size() && format[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += format[i];
        }
    }
    f.Write(out);
}

namespace {

// A line of a report's body: the text as it stands, made safe for the block it goes into (the
// shared report frame shows its body as typed, so it takes no entities).
void CrBodyLine(TReportText& f, const std::string& text) { WriteReportFormatted(f, "%s\\n", {text}, {}); }

}  // namespace

// --- the template error report ---------------------------------------------------------------------

void TTemplateErrorReporter::SetTemplate(const std::string& name)
{
    template_ = name.substr(0, 255);
    headerWritten_ = false;
    skip_ = name == "$$$_Interp_Left" || name == "$$$_Interp_Right" ||
            std::find(reported_.begin(), reported_.end(), name) != reported_.end();
}

void TTemplateErrorReporter::Report(const std::string& element, double value)
{
    if (skip_) return;
    if (!open_) {
        const std::string road = win::AnsiFileToUtf8(RoadModel().roadName);
        if (!file_.Create(RoadReportDir() + SafeFileName(road + LoadLangString(TemplateErrorsSuffixText) + ".htm")))
            return;
        open_ = true;
        WriteReportHeader(file_, LoadLangString(TemplateErrorsTitleText));
        CrBodyLine(file_, LoadLangString(TemplateErrorsLineText));
    }
    if (!headerWritten_) {
        WriteReportFormatted(file_, "\\n%s\\n", {template_}, {});
        headerWritten_ = true;
        reported_.push_back(template_);
    }
    WriteReportFormatted(file_, "    %s (%d)\\n", {element}, {value});
}

bool TTemplateErrorReporter::Close()
{
    if (!open_) return false;
    WriteReportFooter(file_);
    const bool ok = file_.Close();
    open_ = false;
    closedWithoutError_ = ok;
    return ok;
}

// --- the computation report ----------------------------------------------------------------------------

TComputeReportState& ComputeReportState()
{
    static TComputeReportState state;
    return state;
}

void ResetComputeReport()
{
    ComputeReportState().report.Close();
    ComputeReportState() = TComputeReportState{};
}

std::string ComputeReportPath()
{
    return RoadReportDir() +
           SafeFileName(win::AnsiFileToUtf8(RoadModel().roadName) + LoadLangString(ComputeReportSuffixText) + ".htm");
}

bool OpenComputeReport()
{
    TComputeReportState& s = ComputeReportState();
    if (s.report.IsOpen()) return true;
    if (!s.report.Create(ComputeReportPath())) return false;
    WriteReportHeader(s.report, LoadLangString(ComputeReportTitleText));
    WriteReportBodyStart(s.report);
    if (s.report.Failed()) {
        // Not open: the next message tries again.
        s.report.Close();
        return false;
    }
    return true;
}

void ResetReportHeadings()
{
    TComputeReportState& s = ComputeReportState();
    s.lastStation = RoadNull;
    s.lastString = -1;
    s.lastSide = 0;
    s.lastElement.clear();
}

namespace {

std::string CrLower(unsigned text) { return LowerStr(LoadLangString(text)); }
std::string CrDistance(int width, double v) { return PadLeft(TrimSpaces(FormatDistance(ffFixed, 15, 3, v)), width); }
std::string CrPoint(const TSectionPoint& p) { return CrDistance(18, p.offset) + ", " + CrDistance(18, p.level); }
std::string CrUpperFirst(std::string t)
{
    if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

void CrMessageLines(const std::string& message, bool headings = true)
{
    TComputeReportState& s = ComputeReportState();
    if (headings) WriteReportHeadings();
    std::string text;
    for (const char c : message)
        if (c != '\n') text += c;
    size_t start = 0;
    for (;;) {
        const size_t cr = text.find('\r', start);
        CrBodyLine(s.report, "     " + text.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
        if (cr == std::string::npos) break;
        start = cr + 1;
    }
}

void CrRoute(int message, const std::string& argument, bool error)
{
    TComputeReportState& s = ComputeReportState();
    const std::string text = FormatRoadMessage(message, argument);
    if (s.singleSection) {
        if (!s.messages || !s.messages->Add) return;
        std::string t;
        for (const char c : text)
            if (c != '\n') t += c;
        size_t start = 0;
        for (;;) {
            const size_t cr = t.find('\r', start);
            s.messages->Add(t.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
            if (cr == std::string::npos) break;
            start = cr + 1;
        }
        return;
    }
    if (s.display && s.ZoomToSection) s.ZoomToSection();
    CrMessageLines(text);
    if (error) s.errorsSeen = true;
    else s.warningsSeen = true;
}

}  // namespace

void WriteReportHeadings()
{
    TComputeReportState& s = ComputeReportState();
    if (s.station == s.lastStation && s.string == s.lastString && s.side == s.lastSide && s.elementName == s.lastElement)
        return;
    if (!OpenComputeReport()) return;
    if (s.station != s.lastStation) {
        CrBodyLine(s.report, "");
        CrBodyLine(s.report, LoadLangString(8132) + ": " + TrimSpaces(FormatStation(3, s.station)));
        s.lastStation = s.station;
        s.lastString = -1;
        s.lastSide = 0;
        s.lastElement.clear();
    }
    if (s.stationHeadingOnly) return;
    if (s.string != s.lastString || s.side != s.lastSide) {
        const std::string sideName = CrLower(s.side < 0 ? 1223 : 1400);
        const std::string stringName =
            s.stringHasRecord ? win::AnsiFileToUtf8(win::Utf8ToAnsiFile(s.stringName).substr(0, 16)) : LoadLangString(1535);
        CrBodyLine(s.report, "  " + LoadLangString(8135) + " " + s.templateName + " " + CrLower(8136) + " " +
                                      sideName + " " + CrLower(4094) + " " + CrLower(1818) + " " + stringName + " " +
                                      CrLower(1894) + " " + CrDistance(20, s.stringOffset) + ", " +
                                      CrDistance(20, s.stringLevel));
        s.lastString = s.string;
        s.lastSide = s.side;
        s.lastElement.clear();
    }
    CrBodyLine(s.report, "    " + LoadLangString(8138) + " " + s.elementName);
    s.lastElement = s.elementName;
}

void ReportComputeError(int message, const std::string& argument) { CrRoute(message, argument, true); }
void ReportComputeWarning(int message, const std::string& argument) { CrRoute(message, argument, false); }

void RoadComputeError(const std::string& text)
{
    if (ComputeReportState().computationOpen) ReportComputeError(99, text);
    else RoadError(99, text);
}
void RoadComputeWarning(const std::string& text)
{
    if (ComputeReportState().computationOpen) ReportComputeWarning(99, text);
    else RoadError(99, text);
}

void RoadComputeRunWarning(const std::string& text)
{
    TComputeReportState& s = ComputeReportState();
    if (!s.computationOpen || s.singleSection) {
        RoadComputeWarning(text);
        return;
    }
    // A warning of the whole run stands at the report's head, under no station; the next
    // station's heading is written again.
    if (!OpenComputeReport()) return;
    CrBodyLine(s.report, "");
    CrMessageLines(FormatRoadMessage(99, text), false);
    s.lastStation = RoadNull;
    s.warningsSeen = true;
}

std::string DesignLineMethodName(int method)
{
    unsigned text = 0;
    if (method >= 0 && method <= 9) text = 8148 + static_cast<unsigned>(method);
    else if (method >= 10 && method <= 12) text = 13682 + static_cast<unsigned>(method - 10);
    else if (method == 13) text = 1821;
    else if (method == 14) text = 1857;
    return text == 0 ? std::string() : CrUpperFirst(LoadLangString(text));
}

void TraceTemplateElement(const TTraceElement& e)
{
    TComputeReportState& s = ComputeReportState();
    if (s.singleSection) return;
    if (!(s.reportLevel == 0 || (s.reportLevel == 1 && e.kind == 7))) return;
    WriteReportHeadings();
    if (!s.report.IsOpen()) return;
    const auto line = [&](const std::string& t) { CrBodyLine(s.report, "      " + t); };
    const auto points = [&] {
        line(LoadLangString(8161) + ":");
        for (const TSectionPoint& p : e.points) line("        " + CrPoint(p));
    };
    switch (e.kind) {
    case 2:
        if (e.atDesignPoint) line(LoadLangString(8158) + ": " + e.name);
        line(LoadLangString(8159) + ": " + CrPoint(e.point));
        break;
    case 3:
        line(LoadLangString(8160) + ": " + DesignLineMethodName(e.method));
        points();
        break;
    case 4:
        line(LoadLangString(8162) + " " + DesignLineMethodName(e.method));
        line(LoadLangString(8163) + ": " + CrPoint(e.point));
        break;
    case 5:
        line(LoadLangString(8164) + ": " + e.name);
        line(LoadLangString(8165) + ": " + CrPoint(e.point));
        break;
    case 6: {
        char slope[64];
        if (e.cut) {
            std::snprintf(slope, sizeof slope, "%.3f", e.slope);
            line(e.materialCut ? LoadLangString(8171)
                               : LoadLangString(8170) + ": " + CrUpperFirst(LoadLangString(2768)) + ": " + slope);
        } else {
            std::snprintf(slope, sizeof slope, "%.3f", -e.slope);
            line(LoadLangString(8172) + ": " + CrUpperFirst(LoadLangString(2768)) + ": " + slope);
        }
        points();
        break;
    }
    case 7:
        line(LoadLangString(8166) + ": " + e.expression);
        line(LoadLangString(8167) + ": " + e.echo);
        line(LoadLangString(8168) + ": " + UpperStr(LoadLangString(e.result ? 8169 : 7311)));
        break;
    case 8: line(LoadLangString(8175) + ": " + e.name); break;
    case 9: line(LoadLangString(8174) + ": " + e.name); break;
    case 10:
        line(LoadLangString(8173) + ": " + e.name);
        line(LoadLangString(8165) + ": " + CrPoint(e.point));
        break;
    default: break;
    }
}

bool CloseComputeReports(TTemplateErrorReporter*& reporter)
{
    TComputeReportState& s = ComputeReportState();
    bool result = true;
    if (reporter) {
        if (reporter->IsOpen()) {
            const std::string path = reporter->Path();
            reporter->Close();
            const std::string q = LoadLangString(TemplateErrorsFoundText) + "\r\n\r\n" + LoadLangString(TemplateErrorsQuestionText);
            if (RoadDataSeams().AskYesNoCancel && RoadDataSeams().AskYesNoCancel(q) == 1) {
                if (RoadDataSeams().OpenReportFile) RoadDataSeams().OpenReportFile(path);
                result = false;
            }
        }
        delete reporter;
        reporter = nullptr;
    }
    if (s.report.IsOpen()) {
        WriteReportFooter(s.report);
        s.report.Close();
        if (s.wantsReport) {
            if (RoadDataSeams().OpenReportFile) RoadDataSeams().OpenReportFile(s.report.Path());
            result = false;
        }
    }
    return result;
}
