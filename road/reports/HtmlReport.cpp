/*
 * Writes the HTML around a report's preformatted text, places the finished file and hands it to
 * the desktop. The report header leaves an "xmp" block open; section titles, sub titles and rules
 * close it and open a new one, and the footer closes the last, so the header must come first and
 * the footer last. Text outside the block gets entities, while text inside goes through XmpSafe,
 * because the block shows entities as they stand. A failed write throws from Line, and TReportFile
 * then discards the temporary file. InstallReportSeams hands these functions to the shell, the
 * alignment editors and the road data.
 */
#include "road/reports/HtmlReport.h"
#include "road/reports/VolumeReport.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/CodePage.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Registry.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/exchange/TemplateReport.h"
#include "road/reports/AlignmentReport.h"
#include "road/reports/ValueFormat.h"
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <filesystem>
#include <unistd.h>
#include <system_error>
#include <sys/stat.h>

namespace html_report {

std::function<std::time_t()>& Clock()
{
    // Built on first use, so setting or reading the clock does not depend on the order in which
    // static objects are built.
    static std::function<std::time_t()> clock;
    return clock;
}

std::time_t Now() { return Clock() ? Clock()() : std::time(nullptr); }

void Line(std::FILE* file, const std::string& text)
{
    // Text and line end go out in one write, so one length check covers both.
    const std::string line = text + "\r\n";
    // A null file counts as a failed write. The stream buffers its output, so a full disk may show
    // only at the flush in TReportFile::Close.
    if (!file || std::fwrite(line.data(), 1, line.size(), file) != line.size())
        throw EInOutError(RuntimeErrorText(101));
}

void Lines(std::FILE* file, std::initializer_list<std::string> lines)
{
    for (const std::string& l : lines)
        Line(file, l);
}

std::string ProjectName()
{
    const TProject* p = CurrentProject();
    return p ? p->Name : std::string();
}

// The current road's name as the road files keep it (code page 1252), in UTF-8.
std::string RoadName() { return win::AnsiFileToUtf8(RoadModel().roadName); }

std::string UnitName()
{
    // For any other unit code the header still writes its units row, with an empty second cell.
    switch (GetDistanceUnits()) {
    case 0: return LoadLangString(20237);
    case 1: return LoadLangString(20236);
    case 7: return LoadLangString(20238);
    default: return std::string();
    }
}

// The road data hands its texts escaped for a "pre" block; the "xmp" block shows text as it
// stands, so the entities are turned back before the text is made safe for the block.
std::string Unescape(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string out;
    // A single pass from left to right: what an entity turns into is not looked at again, so an
    // escaped ampersand followed by "lt;" stays text and does not become a less-than sign.
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& [entity, c] : entities)
                if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += c;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
        // An ampersand that begins none of the four entities is copied as it is.
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace html_report

TReportFile::~TReportFile()
{
    // After Close both members are empty and nothing happens here. Otherwise, for instance when an
    // exception from Line passed the caller, the unfinished temporary file is closed and then
    // removed.
    if (file)
        std::fclose(file);
    if (!temp_.empty())
        std::remove(temp_.c_str());
}

bool TReportFile::Open(const std::string& name)
{
    target_ = name;
    // mkstemp writes the real name over the six X characters, so it needs a writable buffer. The
    // temporary file stands in the target's folder because rename works only within one file
    // system.
    std::string pattern = name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    temp_ = pattern;
    // The file gets the permissions an ordinary new file would have, not the temporary one's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // From here the stream owns the descriptor and fclose closes it too; only when fdopen fails
    // must the descriptor be closed by itself.
    file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        std::remove(temp_.c_str());
        temp_.clear();
    }
    return file != nullptr;
}

bool TReportFile::Close()
{
    // Call this only after an Open that gave true, since the stream is not tested for null.
    bool ok = std::fflush(file) == 0;
    // fclose comes first in the expression so that the stream is closed even when the flush has
    // failed.
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok)
        std::remove(temp_.c_str());
    // Cleared so that the destructor does not try to remove the file again.
    temp_.clear();
    return ok;
}

std::string XmpSafe(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // The blank lands between the less-than sign and the slash, which ends its meaning as a
        // closing tag. The substr call cannot go out of range, because the first test has already
        // found two characters at i.
        if (text.compare(i, 2, "</") == 0 && LowerStr(text.substr(i + 2, 3)) == "xmp")
            out += ' ';
    }
    return out;
}

std::string XmpLiteral(const std::string& text)
{
    std::string out;
    for (char c : XmpSafe(text)) {
        // The formatter would read these two characters as a directive and an escape; "5%"
        // therefore goes out as "5\%" and prints as "5%".
        if (c == '%' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

void SetReportClock(std::function<std::time_t()> clock) { html_report::Clock() = std::move(clock); }

void WriteHtmlReportHeader(std::FILE* file, const std::string& title)
{
    using html_report::Line;
    const std::string t = HtmlEscape(title);
    const std::string project = HtmlEscape(html_report::ProjectName());
    // Tests the project itself and not its name, so an open project with an empty name still gets
    // its lines.
    const bool projectOpen = CurrentProject() != nullptr;
    html_report::Lines(file, {"<html>", "<head>", "<title>", t, "</title>", "</head>",
                              "<body BACKGROUND=\"backgrnd.gif\">", "<a NAME=\"Top\"></a>",
                              "<FONT FACE=\"Arial\" SIZE=2>", "<center>", "<b><Font size= +3>" + t + "</b></font>"});
    if (projectOpen)
        Line(file, "<I><b><FONT SIZE= +1><P>" + HtmlEscape(LoadLangString(23042)) + " " + project +
                       "</P></b></I></FONT>");
    html_report::Lines(file, {"</center>", "<P>", "<TABLE>"});
    if (projectOpen) {
        Line(file, "<TR><TD><B>" + HtmlEscape(LoadLangString(23043)) + "</B></TD>      <TD>" + project + "</TD></TR>");
        const std::string road = html_report::RoadName();
        if (!road.empty())
            Line(file, "<TR><TD><B>" + HtmlEscape(UpFirstChar(LoadLangString(2944))) + "</B></TD>      <TD>" +
                           HtmlEscape(road) + "</TD></TR>");
    }
    Line(file, "<TR><TD><B>" + HtmlEscape(LoadLangString(1534)) + "</B></TD>             <TD>" +
                   HtmlEscape(html_report::UnitName()) + "</TD></TR>");
    // Read once, so that date and time belong to the same moment even around midnight.
    const std::time_t now = html_report::Now();
    Line(file, "<TR><TD><B>" + HtmlEscape(LoadLangString(2249)) + "</B></TD>      <TD>" +
                   HtmlEscape(DateText(now) + " " + TimeText(now)) + "</TD></TR>");
    html_report::Lines(file, {"</TABLE>", "</font>", "<p>", "<xmp>"});
}

void WriteHtmlReportFooter(std::FILE* file)
{
    // The link leads to the anchor "Top" that the header writes.
    html_report::Lines(file, {"</xmp>", "<font FACE=\"Arial\" SIZE=2>",
                              "<P><A HREF=\"#Top\"><B>" + HtmlEscape(LoadLangString(23060)) + "</B></A></P>", "</font>",
                              "</body>", "</html>"});
}

void WriteHtmlSectionTitle(std::FILE* file, const std::string& text)
{
    // The block must be closed first, since inside it the tags would show as plain text.
    html_report::Lines(file, {"</xmp>", "<HR WIDTH=\"100%\">", "<FONT FACE=\"Arial\" SIZE=2>", "<center>",
                              "<p><b><Font size= +2>" + HtmlEscape(text) + "</b></font>", "</center>", "</font>", "<p>",
                              "<xmp>"});
}

void WriteHtmlSubTitle(std::FILE* file, const std::string& text)
{
    html_report::Lines(file, {"</xmp>", "<FONT FACE=\"Arial\" SIZE=2>",
                              "<p><b><Font size= +1>" + HtmlEscape(text) + "</b></font>", "</font>", "<p>", "<xmp>"});
}

void WriteHtmlRule(std::FILE* file) { html_report::Lines(file, {"</xmp>", "<HR WIDTH=\"100%\">", "<p>", "<xmp>"}); }

std::string GetRoadReportDir()
{
    // Without a project there is no report folder, and nothing is made in the working folder.
    const std::string reports = GetReportsDir();
    if (reports.empty())
        return std::string();
    std::string dir = AddTrailingBackslash(reports);
    const std::string road = html_report::RoadName();
    // With road index 0 or an unnamed road, the project's report folder itself is used.
    if (GetCurrentRoadIndex() != 0 && !road.empty()) {
        dir += SafeFileName(road) + "/";
        ForceFolders(dir);
    }
    // The header names the image without a folder, so it has to lie beside the reports in
    // whichever folder was chosen.
    EnsureBackgroundImage(dir);
    return dir;
}

void EnsureBackgroundImage(const std::string& folder)
{
    namespace fs = std::filesystem;
    // File system failures are reported here and not thrown, so a report is still made when its
    // background image cannot be.
    std::error_code ec;
    const fs::path target = fs::path(folder) / "backgrnd.gif";
    if (folder.empty() || fs::exists(target, ec))
        return;
    win::RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Brannock.exe") !=
        ERROR_SUCCESS)
        return;
    std::string program;
    if (key.readString("", program) != ERROR_SUCCESS || program.empty())
        return;
    const fs::path source = fs::path(FolderOfPath(program)) / "System" / "backgrnd.gif";
    if (!fs::is_regular_file(source, ec))
        return;
    // Copied beside the target first, then renamed into place.
    const fs::path temporary = fs::path(folder) / "backgrnd.gif.tmp";
    if (fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec) && !ec)
        fs::rename(temporary, target, ec);
    // Set when either the copy or the rename failed; the leftover copy is then removed.
    if (ec)
        fs::remove(temporary, ec);
}

TReporterList& ReporterList()
{
    static TReporterList list;
    return list;
}

bool TReporterList::Show(const std::string& fileName)
{
    std::error_code ec;
    // A full path does not depend on the working folder of the program that opens it. If it cannot
    // be formed, the name goes out as given.
    const std::string path = std::filesystem::absolute(fileName, ec).string();
    std::string failure;
    if (!win::openDocument(ec ? fileName : path, failure)) {
        ErrorBox(FormatLangMessage(LoadLangString(23275), {fileName}, true) + "\n\n" + failure);
        return false;
    }
    ++shown_;
    return true;
}

bool ShowReportFile(const std::string& fileName) { return ReporterList().Show(fileName); }

bool OpenReportFile(const std::string& fileName)
{
    // ShowReportFile lets exceptions through; the road data gets this version and so receives
    // false instead.
    try {
        return ShowReportFile(fileName);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }
}

void InstallReportSeams()
{
    VesqorSeams().FreeFormatDirectives = FreeFormatDirectives;
    VesqorSeams().Commands["ReportsRoad"] = [] { WriteAlignmentReport(); };
    InstallVolumeReportSeams();
    InstallTemplateReportSeams();
    // The alignment editors' own reports: one section of an alignment; a failed write is left
    // in the file's error state, which the editor checks.
    auto section = [](bool horizontal) {
        // The flag is captured by value because the returned function lives on after this call.
        return [horizontal](std::FILE* file, int entry) {
            OutputPosition position;
            FreeFormatDirectives();
            BeginOutputCount(position);
            try {
                WriteAlignmentSection(file, entry, horizontal);
            } catch (const EInOutError&) {
            }
            // Reached after a failed write as well, so the count begun on the local position ends
            // before that variable goes away.
            EndOutputCount();
            FreeFormatDirectives();
        };
    };
    EditRoadHooks().WriteAlignmentReportBody = section(true);
    EditVerticalHooks().WriteAlignmentReportBody = section(false);
    TRoadDataSeams& road = RoadDataSeams();
    road.GetRoadReportDir = GetRoadReportDir;
    road.WriteHtmlReportHeader = WriteHtmlReportHeader;
    road.WriteHtmlReportFooter = WriteHtmlReportFooter;
    road.WriteHtmlReportBodyStart = WriteHtmlRule;
    road.OpenReportFile = OpenReportFile;
    // "%s" takes the next text, every other directive the next value, in the format's order.
    road.ReportWriteFormatted = [](std::FILE* file, const std::string& format, const std::vector<std::string>& texts,
                                   const std::vector<double>& values) {
        std::vector<std::string> safe;
        // Entities are turned back first and the block made safe second. In the other order a
        // closing tag written with entities would pass XmpSafe unnoticed.
        for (const std::string& t : texts)
            safe.push_back(XmpSafe(html_report::Unescape(t)));
        FormatArgs args;
        size_t ti = 0, vi = 0;
        static const double none = 1e308;
        static const std::string empty;
        // Collects one argument per directive. The format "%s: %a, %s" with the texts A and B and
        // the value 5 gives A, 5, B.
        for (size_t i = 0; i + 1 < format.size(); ++i) {
            // A backslash makes the next character literal, so an escaped percent sign takes no
            // argument.
            if (format[i] == '\\') {
                ++i;
                continue;
            }
            if (format[i] != '%')
                continue;
            const char c = format[++i];
            if (c == 's')
                args.push_back(ti < safe.size() ? ArgRef(safe[ti++]) : ArgRef(empty));
            else if ((c >= 'a' && c <= 'z') || c == '@')
                args.push_back(vi < values.size() ? ArgRef(values[vi++]) : ArgRef(none));
        }
        WriteFormatted(file, format, args);
    };
}
