// HTML reports from templates, and the system log.
#include "components/desktopfw/app/tReporterHTML.h"

#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Registry.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// Builds HTML reports in memory from sectioned templates and saves them to a file when they end.
// Initialising parses the template, expands the opening text and opens the report; OutputSection
// and Write then append to the body until End adds the footer, closes the report and saves it.
// Show ends an open report first and passes the file to the installed viewer. The folders, the
// viewer, the count of live reporters and the global log are shared by the whole process.
// tReporter supplies a built-in page, and tSysLog tracks whether there is anything worth showing.
struct ReporterState {
    tString templateDir;
    tString reportsDir;
    tReporterBase::tViewer viewer = nullptr;
    int count = 0;
    desktopfw::tSysLog* global = nullptr;
};

ReporterState& Reporting()
{
    static ReporterState state;
    return state;
}

std::string ReporterKey(const char* name)
{
    std::string key(name);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string ReporterEscape(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p;
        }
    }
    return out;
}

// The closing blank belongs to the mark, so the section name starts directly after these 12
// characters.
const char kSectionMark[] = "<!--SECTION ";

// Splits a template into its opening text and its sections; false when a marker is not closed.
bool ReporterParse(const std::string& text, std::string& opening, std::map<std::string, std::string>& sections)
{
    size_t at = text.find(kSectionMark);
    // Without any marker the position is npos; the whole text becomes the opening and no section
    // is made.
    opening = text.substr(0, at);
    while (at != std::string::npos) {
        const size_t nameStart = at + sizeof kSectionMark - 1;
        const size_t close = text.find("-->", nameStart);
        if (close == std::string::npos) return false;
        std::string name = text.substr(nameStart, close - nameStart);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        // One line break after the marker is not part of the body. For "<!--SECTION a-->" followed
        // by CR, LF and X, the name starts at 12, the close is at 13, and the body start moves
        // from 16 to 18, at X.
        size_t bodyStart = close + 3;
        if (bodyStart < text.size() && text[bodyStart] == '\r') ++bodyStart;
        if (bodyStart < text.size() && text[bodyStart] == '\n') ++bodyStart;
        at = text.find(kSectionMark, bodyStart);
        // Names are stored in lower case; when a name occurs twice, the later section replaces the
        // earlier one.
        sections[ReporterKey(name.c_str())] = text.substr(bodyStart, at == std::string::npos ? std::string::npos : at - bodyStart);
    }
    return true;
}

}  // namespace

tReporterBase::tReporterBase() { ++Reporting().count; }

tReporterBase::~tReporterBase() { --Reporting().count; }

tString tReporterBase::TemplateDirectory()
{
    if (!Reporting().templateDir.IsEmpty()) return Reporting().templateDir;
    return tString((tResourceModules::Folder() + "/desktopfw/Reports").c_str());
}

void tReporterBase::SetTemplateDirectory(const tString& folder) { Reporting().templateDir = folder; }

tString tReporterBase::ReportsDirectory()
{
    if (!Reporting().reportsDir.IsEmpty()) return Reporting().reportsDir;
    return tString((win::RegistryStore::folder() + "/Reports").c_str());
}

void tReporterBase::SetReportsDirectory(const tString& folder) { Reporting().reportsDir = folder; }

tString tReporterBase::PrependTemplateDir(const tString& name) { return TemplateDirectory() + "/" + name; }

tString tReporterBase::Directory(int location)
{
    // Location 3 is the subfolder "3" of the reports folder; 0 and negative numbers mean the
    // reports folder itself.
    if (location <= 0) return ReportsDirectory();
    tString folder = ReportsDirectory();
    folder.AppendFormat("/%d", location);
    return folder;
}

tString tReporterBase::GetFullReportFileName(const tString& name, int location, int flag)
{
    const tString folder = Directory(location);
    if (flag) {
        std::error_code ec;
        // A failure here is not reported; the name is still returned, and a folder that is missing
        // shows up when End cannot save.
        std::filesystem::create_directories(folder.GetString(), ec);
    }
    return folder + "/" + name;
}

int tReporterBase::ExecReport(const tString& fullName, int)
{
    std::error_code ec;
    // The error code form keeps a bad path from throwing; it simply counts as no file.
    if (!std::filesystem::is_regular_file(fullName.GetString(), ec)) return FALSE;
    return Reporting().viewer && Reporting().viewer(fullName) ? TRUE : FALSE;
}

void tReporterBase::SetViewer(tViewer viewer) { Reporting().viewer = viewer; }

int tReporterBase::ReporterCount() { return Reporting().count; }

int tReporterBase::InitReport(const tString& templatePath, const tString& outputName, int location, unsigned char,
                              int, const tString& headerSection, int, tMacroCustomization* customisation,
                              const tString& text)
{
    open_ = false;
    std::ifstream in(templatePath.GetString(), std::ios::binary);
    if (!in) return 0;
    std::stringstream all;
    all << in.rdbuf();
    const std::filesystem::path templateFile(templatePath.GetString());
    // The template's own folder is passed on because CopyIcon later takes its files from there.
    return InitFromText(all.str(), templateFile.parent_path().string().c_str(), outputName, location, headerSection,
                        customisation, text);
}

int tReporterBase::InitFromText(const std::string& templateText, const tString& templateFolder, const tString& outputName,
                                int location, const tString& headerSection, tMacroCustomization* customisation,
                                const tString& text)
{
    open_ = false;
    // Cleared so that Show cannot present the previous report's file if this start fails.
    saved_ = false;
    body_.clear();
    sections_.clear();
    if (!ReporterParse(templateText, opening_, sections_)) return 0;
    if (outputName.IsEmpty()) return 0;
    templateDir_ = templateFolder;
    output_ = GetFullReportFileName(outputName, location, 1);
    // The interpreter is made once and reused when the same reporter starts another report.
    if (!macros_) {
        macros_ = std::make_unique<tMacros>();
        macros_->InitialiseDoHTMLSubstitution(1);
    }
    // Has to be set before the header is written, since OutputSection refuses a closed report.
    open_ = true;
    body_ = macros_->Substitute(opening_.c_str(), nullptr, 0, nullptr, customisation).GetString();
    // The result is ignored: a template lacking the header section still gives an open report.
    if (!headerSection.IsEmpty()) OutputSection(headerSection, customisation);
    if (!text.IsEmpty()) body_ += "<p>" + ReporterEscape(text.GetString()) + "</p>\n";
    return 1;
}

bool tReporterBase::HasSection(const tString& section) const
{
    return sections_.count(ReporterKey(section)) != 0;
}

int tReporterBase::OutputSection(const tString& section, tMacroCustomization* customisation, const tSurveyPacket* packet,
                                 int)
{
    if (!open_) return 0;
    const auto found = sections_.find(ReporterKey(section));
    if (found == sections_.end()) return 0;
    body_ += macros_->Substitute(found->second.c_str(), packet, 0, nullptr, customisation).GetString();
    return 1;
}

void tReporterBase::Write(const tString& html)
{
    if (open_) body_ += html.GetString();
}

int tReporterBase::End()
{
    if (!open_) return 0;
    // Written before the report is closed, or it would be refused. A template without a footer is
    // fine.
    OutputSection("report footer");
    // Closed even if saving fails, so a further End answers 0 and does not try again.
    open_ = false;
    saved_ = win::replaceFileContents(output_.GetString(), body_, 0644, false).ok;
    return saved_ ? 1 : 0;
}

int tReporterBase::Show()
{
    if (open_) End();
    // A report that could not be saved is not shown (an older file of that name may lie there).
    if (!saved_) return 0;
    return ExecReport(output_, 0);
}

int tReporterBase::CopyIcon(const tString& name)
{
    // The output name is set by a successful start, so icons can only be copied after that.
    if (output_.IsEmpty() || name.IsEmpty()) return 0;
    const std::filesystem::path from = std::filesystem::path(templateDir_.GetString()) / name.GetString();
    const std::filesystem::path to = std::filesystem::path(output_.GetString()).parent_path() / name.GetString();
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? 0 : 1;
}

namespace {

// The standard page of a report without a template.
const char kStandardPage[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>[Title]</title></head>\n<body>\n"
    "<!--SECTION standard header-->\n<h1>[Title]</h1>\n<p>[Header]</p>\n"
    "<!--SECTION report footer-->\n</body></html>\n";

tString ReporterFileName(const tString& title)
{
    std::string name;
    for (const char* p = title.GetString(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Bytes from 0x80 up are kept, so multi-byte UTF-8 letters stay whole. "Points: A/B"
        // becomes "Points_ A_B".
        name += (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.' || c >= 0x80) ? *p : '_';
    }
    // An empty title or one made only of dots would give no usable name.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "Report";
    return tString((name + ".html").c_str());
}

}  // namespace

tReporter::tReporter(const tString& title, const tString& text, int location, unsigned char, int)
    : title_(title), header_(text.IsEmpty() ? title : text)
{
    tMacroCustomization custom;
    custom.Value("Title", sftString, title_);
    custom.Value("Header", sftString, header_);
    // No header section is named here, so the body holds just the opening of the page until the
    // caller asks for WriteStandardHeader.
    InitFromText(kStandardPage, TemplateDirectory(), ReporterFileName(title), location, "", &custom, "");
}

int tReporter::WriteStandardHeader()
{
    if (!IsOpen()) return 0;
    tMacroCustomization custom;
    custom.Value("Title", sftString, title_);
    custom.Value("Header", sftString, header_);
    return OutputSection("standard header", &custom);
}

tReporter& tReporter::operator++()
{
    // Set only when saving succeeded, so Ended stays false after a failed save.
    if (!ended_) ended_ = End() != 0;
    return *this;
}

namespace desktopfw {

tSysLog::tSysLog() = default;

void tSysLog::Report(const CString& caption, const char* text)
{
    tString line;
    if (!caption.IsEmpty()) line = tString(caption) + ": ";
    // A null text is written as an empty one; the caption still appears.
    line += text ? text : "";
    Message(line);
}


tSysLog::~tSysLog()
{
    // Takes itself out only if it is the installed log, so a log installed later stays in place.
    if (Reporting().global == this) Reporting().global = nullptr;
}

int tSysLog::Init(const tString& templatePath, const tString& outputName, int location, unsigned char option,
                  const tString& headerSection, const tString& text)
{
    issued_ = false;
    return InitReport(templatePath, outputName, location, option, 0, headerSection, 0, nullptr, text);
}

int tSysLog::OutputSection(const tString& section, tMacroCustomization* customisation, const tSurveyPacket* packet,
                           int flag)
{
    // The base function is not virtual, so the header and footer that the base class writes itself
    // do not come through here and do not mark the log.
    const int written = tReporterBase::OutputSection(section, customisation, packet, flag);
    if (written) issued_ = true;
    return written;
}

void tSysLog::Message(const tString& text)
{
    if (!IsOpen()) return;
    Write(tString(("<p>" + ReporterEscape(text.GetString()) + "</p>\n").c_str()));
    issued_ = true;
}

int tSysLog::DisplayErrorsIfAny()
{
    // In any mode but 1 a log without messages is still ended and saved, but not shown.
    if (!issued_ && displayMode_ != 1) {
        End();
        return 0;
    }
    return ShowFile();
}

int tSysLog::ShowFile() { return Show(); }

// A log that is already closed counts as success.
int tSysLog::Close() { return IsOpen() ? End() : 1; }

tSysLog* tSysLog::Global() { return Reporting().global; }

tSysLog* tSysLog::Global(tSysLog* log)
{
    // The previous log is handed back so that the caller can reinstall it afterwards.
    tSysLog* before = Reporting().global;
    Reporting().global = log;
    return before;
}

}  // namespace desktopfw
