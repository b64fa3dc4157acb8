// HTML reports from templates, and the system log.
#include "framework/app/tReporterHTML.h"

#include "framework/app/tProjectionModifier.h"

#include "engine/base/tOSDirectory.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace {

// One copy serves the whole process. An empty templateDir or reportsDir means not set, and the
// matching getter then works out the default. The counters unattended and keptBack are numbers
// rather than flags so that scopes can nest. The global log is only pointed to, not owned.
struct ReporterState {
    tString templateDir;
    std::vector<tString> moreTemplateDirs;
    tString reportsDir;
    tReporterBase::tViewer viewer = nullptr;
    int count = 0;
    int unattended = 0;
    int keptBack = 0;
    desktopfw::tSysLog* global = nullptr;
};

ReporterState& Reporting()
{
    // Built on first use, so a reporter that is itself a static object can count itself in its
    // constructor whatever the order of initialisation. The state is then also destroyed after
    // that reporter, whose destructor still needs it.
    static ReporterState state;
    return state;
}

std::string ReporterKey(const char* name)
{
    std::string key(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7F have where char is signed.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Works in one pass over the source, so the ampersand of an entity just written is not escaped
// again: "a<b & c" becomes "a&lt;b &amp; c". Text must therefore come here once only.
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

const char kSectionMark[] = "<!--SECTION ";

// The local time of a file's last change as "YYYY-MM-DD HH-MM-SS" (a name part); empty when unknown.
std::string FileTimeText(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return std::string();
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm local {};
    if (!localtime_r(&t, &local)) return std::string();
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local) ? std::string(text) : std::string();
}

// A report about to be written over an earlier one keeps the earlier one: it is also given its name
// with the time it was written ("Recompute 2026-05-04 10-20-30.html", a number added when that is
// taken too; a second link to the file, or a copy). The new report then replaces the name every
// command and page link knows, in one rename, so that name never goes missing. False when the
// earlier report could not be kept (it is then not written over).
bool KeepEarlierReport(const std::filesystem::path& file)
{
    // Nothing to keep is a success: the first report of a name has no file there, and the caller
    // goes on to write it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return true;
    const std::string stem = file.stem().string(), extension = file.extension().string();
    const std::string time = FileTimeText(file);
    const std::string base = stem + " " + (time.empty() ? std::string("earlier") : time);
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base + extension : base + " (" + std::to_string(n) + ")" + extension;
        const std::filesystem::path kept = file.parent_path() / name;
        if (std::filesystem::exists(kept, ec)) continue;
        // A link costs no copying, and it keeps the old contents only because the new report
        // arrives by a rename: the old file lives on under the kept name. Writing into the
        // existing file would change both names. Where a link cannot be made, the error is cleared
        // and a real copy decides the result.
        std::filesystem::create_hard_link(file, kept, ec);
        if (ec) {
            ec.clear();
            std::filesystem::copy_file(file, kept, ec);
        }
        return !ec;
    }
    return false;
}

// Splits a template into its opening text and its sections; false when a marker is not closed.
bool ReporterParse(const std::string& text, std::string& opening, std::map<std::string, std::string>& sections)
{
    size_t at = text.find(kSectionMark);
    // Without a marker, at is npos: substr then takes the whole text as the opening, the loop does
    // not run, and the template simply has no sections.
    opening = text.substr(0, at);
    while (at != std::string::npos) {
        // sizeof counts the terminating null, hence the minus 1: the marker has 12 characters, so
        // the name starts 12 after its beginning.
        const size_t nameStart = at + sizeof kSectionMark - 1;
        const size_t close = text.find("-->", nameStart);
        if (close == std::string::npos) return false;
        std::string name = text.substr(nameStart, close - nameStart);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        size_t bodyStart = close + 3;
        // One line end after the marker, CR LF or LF, belongs to the marker line and is left out
        // of the section. Further blank lines stay in it.
        if (bodyStart < text.size() && text[bodyStart] == '\r') ++bodyStart;
        if (bodyStart < text.size() && text[bodyStart] == '\n') ++bodyStart;
        at = text.find(kSectionMark, bodyStart);
        // The body runs to the next marker or to the end of the text. When a name occurs twice,
        // the later section replaces the earlier one.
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

// Worked out at each call, so while no folder is set the answer follows the project open at that
// moment. A report under way is not moved by this, since InitFromText fixes its full name in
// output_ at the start.
tString tReporterBase::ReportsDirectory()
{
    if (!Reporting().reportsDir.IsEmpty()) return Reporting().reportsDir;
    // Beside the open project: its reports folder; without a project, the settings folder's.
    if (!tOSDirectory::CurrentProject().IsEmpty()) {
        const tString folder = tOSDirectory::CurrentProjectSubDir("Reports");
        if (!folder.IsEmpty()) return folder;
    }
    return tString((win::RegistryStore::folder() + "/Reports").c_str());
}

void tReporterBase::SetReportsDirectory(const tString& folder) { Reporting().reportsDir = folder; }

void tReporterBase::AddTemplateDirectory(const tString& folder)
{
    for (const tString& known : Reporting().moreTemplateDirs)
        if (known.Compare(folder.GetString()) == 0) return;
    Reporting().moreTemplateDirs.push_back(folder);
}

tString tReporterBase::PrependTemplateDir(const tString& name)
{
    const tString first = TemplateDirectory() + "/" + name;
    std::error_code ec;
    if (std::filesystem::exists(first.GetString(), ec)) return first;
    for (const tString& folder : Reporting().moreTemplateDirs) {
        const tString candidate = folder + "/" + name;
        if (std::filesystem::exists(candidate.GetString(), ec)) return candidate;
    }
    // Found nowhere: the caller still gets a usable path to name or to try, and learns of the
    // absence when opening it, as InitReport does by answering 0.
    return first;
}

// Location 3 is the subfolder "3" of the reports folder. Zero and negative locations both give the
// reports folder itself.
tString tReporterBase::Directory(int location)
{
    if (location <= 0) return ReportsDirectory();
    tString folder = ReportsDirectory();
    folder.AppendFormat("/%d", location);
    return folder;
}

tString tReporterBase::Directory(int location, int flag)
{
    const tString folder = Directory(location);
    if (flag == 1) {
        std::error_code ec;
        std::filesystem::create_directories(folder.GetString(), ec);
    }
    return folder;
}

tString tReporterBase::GetFullReportFileName(const tString& name, int location, int flag)
{
    const tString folder = Directory(location);
    if (flag) {
        std::error_code ec;
        std::filesystem::create_directories(folder.GetString(), ec);
    }
    return folder + "/" + name;
}

int tReporterBase::ExecReport(const tString& fullName, int)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullName.GetString(), ec)) return FALSE;
    return Reporting().viewer && Reporting().viewer(fullName) ? TRUE : FALSE;
}

void tReporterBase::SetViewer(tViewer viewer) { Reporting().viewer = viewer; }

tReporterBase::tUnattended::tUnattended() { ++Reporting().unattended; }
tReporterBase::tUnattended::~tUnattended() { --Reporting().unattended; }
bool tReporterBase::Unattended() { return Reporting().unattended > 0; }

tReporterBase::tKeptBack::tKeptBack() { ++Reporting().keptBack; }
tReporterBase::tKeptBack::~tKeptBack() { --Reporting().keptBack; }
bool tReporterBase::KeptBack() { return Reporting().keptBack > 0; }

int tReporterBase::ReporterCount() { return Reporting().count; }

int tReporterBase::InitReport(const tString& templatePath, const tString& outputName, int location, unsigned char,
                              int, const tString& headerSection, int, tMacroCustomization* customisation,
                              const tString& text)
{
    // Closed before the template is read, so a template that cannot be opened leaves the reporter
    // closed, even when it had a report open before.
    open_ = false;
    std::ifstream in(templatePath.GetString(), std::ios::binary);
    if (!in) return 0;
    std::stringstream all;
    all << in.rdbuf();
    const std::filesystem::path templateFile(templatePath.GetString());
    // The template's own folder is passed on because CopyIcon(name) later takes the icons from
    // there.
    return InitFromText(all.str(), templateFile.parent_path().string().c_str(), outputName, location, headerSection,
                        customisation, text);
}

// The column test wants the word directly before the closing tag, in any case: "<th>Grid
// Northing</th>" counts, "<th>Northing (m)</th>" does not. The note's own field is looked for
// first, in the text as it stands, because its spelling there is exact.
bool tReporterBase::ShowsGridValues(const std::string& templateText)
{
    if (templateText.find("Grid Note]") != std::string::npos) return false;
    std::string lower = templateText;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("northing</th>") != std::string::npos || lower.find("easting</th>") != std::string::npos;
}

int tReporterBase::InitFromText(const std::string& templateText, const tString& templateFolder, const tString& outputName,
                                int location, const tString& headerSection, tMacroCustomization* customisation,
                                const tString& text)
{
    open_ = false;
    // Forgets the result of an earlier report on this object. Otherwise Show could open a file
    // although the new report was not saved. The sections are emptied as well, because
    // ReporterParse only adds to the map.
    saved_ = false;
    body_.clear();
    sections_.clear();
    if (!ReporterParse(templateText, opening_, sections_)) return 0;
    if (outputName.IsEmpty()) return 0;
    templateDir_ = templateFolder;
    output_ = GetFullReportFileName(outputName, location, 1);
    if (!macros_) {
        macros_ = std::make_unique<tMacros>();
        macros_->InitialiseDoHTMLSubstitution(1);
    }
    // Must come before the header is written, since OutputSection refuses while the report is
    // closed. It comes after macros_ is made, so an open report has its interpreter and
    // OutputSection need not test for one.
    open_ = true;
    body_ = macros_->Substitute(opening_.c_str(), nullptr, 0, nullptr, customisation).GetString();
    // The base's own form: the header is not a message of a log.
    if (!headerSection.IsEmpty()) tReporterBase::OutputSection(headerSection, customisation);
    if (!text.IsEmpty()) body_ += "<p>" + ReporterEscape(text.GetString()) + "</p>\n";
    // Grid values of a plane without an origin place nothing on the earth: a report that shows
    // them (its template has a northing or easting column) says so under its header, unless the
    // template gives the note a place of its own.
    if (tProjectionModifier::PlaneWithoutOrigin() && ShowsGridValues(templateText))
        body_ += "<p class=\"note\">" + ReporterEscape(kPlaneWithoutOriginNote) + "</p>\n";
    return 1;
}

bool tReporterBase::HasSection(const tString& section) const
{
    return sections_.count(ReporterKey(section)) != 0;
}

// Answers 0 both for a closed report and for a section the template does not have, and leaves the
// page untouched in either case. Optional sections can thus be written without asking HasSection
// first.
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
    // The footer needs the report still open, so open_ is cleared only afterwards. Its result is
    // ignored because a template may have no footer. The base form is named so that the footer
    // does not mark a tSysLog as holding messages.
    tReporterBase::OutputSection("report footer");
    open_ = false;
    // The order matters: the earlier report gets its second name before the new contents take over
    // the old one, and if that fails nothing is written. The report is closed either way, so a
    // failed save is not tried again by another End, which answers 0.
    saved_ = KeepEarlierReport(output_.GetString()) && win::replaceFileContents(output_.GetString(), body_, 0644, false).ok;
    return saved_ ? 1 : 0;
}

int tReporterBase::Show()
{
    if (open_) End();
    // A report that could not be saved is not shown (an older file of that name may lie there).
    if (!saved_) return 0;
    return ExecReport(output_, 0);
}

// Works only after a report was started, since output_ and templateDir_ are set there. An icon of
// the same name already beside the report is overwritten.
int tReporterBase::CopyIcon(const tString& name)
{
    if (output_.IsEmpty() || name.IsEmpty()) return 0;
    const std::filesystem::path from = std::filesystem::path(templateDir_.GetString()) / name.GetString();
    const std::filesystem::path to = std::filesystem::path(output_.GetString()).parent_path() / name.GetString();
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? 0 : 1;
}

int tReporterBase::CopyIcon(const tString& name, const tString& folder)
{
    if (name.IsEmpty() || folder.IsEmpty()) return 0;
    const tString from = PrependTemplateDir(name);
    const std::filesystem::path to = std::filesystem::path(folder.GetString()) / name.GetString();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from.GetString(), ec)) return 0;
    std::filesystem::copy_file(from.GetString(), to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? 0 : 1;
}

namespace {

// The standard page of a report without a template.
const char kStandardPage[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>[Title]</title></head>\n<body>\n"
    "<!--SECTION standard header-->\n<h1>[Title]</h1>\n<p>[Header]</p>\n"
    "<!--SECTION report footer-->\n</body></html>\n";

// A title such as "Check: A/B" gives "Check_ A_B.html". Bytes from 0x80 up are kept so that the
// characters of a UTF-8 title stay whole. An empty title, or one of dots alone, becomes
// "Report.html".
tString ReporterFileName(const tString& title)
{
    std::string name;
    for (const char* p = title.GetString(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        name += (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.' || c >= 0x80) ? *p : '_';
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "Report";
    return tString((name + ".html").c_str());
}

}  // namespace

tReporter::tReporter(const tString& title, const tString& text, int location, unsigned char, int flag)
    : title_(title), header_(text.IsEmpty() ? title : text)
{
    tMacroCustomization custom;
    custom.Value("Title", sftString, title_);
    custom.Value("Header", sftString, header_);
    // The header section is passed empty, so only the page's opening is written here. The header
    // follows at once when flag is set, or later when the caller asks through WriteStandardHeader.
    // The field values are needed already now because the opening holds [Title] too.
    InitFromText(kStandardPage, TemplateDirectory(), ReporterFileName(title), location, "", &custom, "");
    if (flag) WriteStandardHeader();
}

tReporter::~tReporter()
{
    // The formatter may live longer than the report. Detached, it drops the rows it still holds
    // instead of writing to a destroyed object. The report is not saved here; that is for End,
    // Show or operator++.
    if (formatter_) formatter_->Detach();
}

int tReporter::WriteStandardHeader()
{
    if (!IsOpen()) return 0;
    if (headerWritten_) return 1;
    tMacroCustomization custom;
    custom.Value("Title", sftString, title_);
    custom.Value("Header", sftString, header_);
    headerWritten_ = OutputSection("standard header", &custom) != 0;
    return headerWritten_ ? 1 : 0;
}

// The lines are gathered unescaped in text_ and escaped together when CloseText makes them one
// block. Escaping them here as well would show entities in the page.
void tReporter::WriteText(const tString& line)
{
    if (!IsOpen()) return;
    text_ += line.GetString();
    text_ += '\n';
    textOpen_ = true;
}

void tReporter::WriteLine(int count)
{
    if (formatter_ && formatter_->HeldRows() > 0) {
        // Rows wait in the formatter, so an empty line written straight to the text would come out
        // above them. An empty row keeps its place, and Format makes one blank line of it. It
        // counts as a held row: with TransferAfter(3), one row and one empty line held, the next
        // Data writes all three.
        for (int i = 0; i < count; ++i) formatter_->held_.emplace_back();
        return;
    }
    for (int i = 0; i < count; ++i) WriteText(tString());
}

void tReporter::CloseText()
{
    if (!textOpen_) return;
    textOpen_ = false;
    tReporterBase::Write(tString(("<pre>" + ReporterEscape(text_.c_str()) + "</pre>\n").c_str()));
    text_.clear();
}

void tReporter::Write(const tString& html)
{
    CloseText();
    tReporterBase::Write(html);
}

int tReporter::OutputSection(const tString& section, tMacroCustomization* customisation, const tSurveyPacket* packet,
                             int flag)
{
    CloseText();
    return tReporterBase::OutputSection(section, customisation, packet, flag);
}

int tReporter::End()
{
    // Held rows go into the text block first, then the block goes into the page, then the base
    // adds the footer and saves. The base writes the footer by its own form, which does not close
    // the block, so text left open here would be missing from the file.
    if (formatter_) formatter_->Transfer(1);
    CloseText();
    return tReporterBase::End();
}

int tReporter::Show()
{
    // End is not virtual, so the base's Show would run the base's End and lose held rows and open
    // text. Ending here first means the base finds the report closed and only shows it.
    if (IsOpen()) ended_ = End() != 0;
    return tReporterBase::Show();
}

tReporter& tReporter::operator++()
{
    // ended_ becomes true only when the file was saved. After a failed save a further ++ calls End
    // again, but the report is closed by then and is not written a second time.
    if (!ended_) ended_ = End() != 0;
    return *this;
}

// ---- text tables

namespace {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> FormatterCharacters(const std::string& text)
{
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        // The lead byte tells the length: 0xC3 0xA9 is one character of two bytes, so an accented
        // letter takes one place of the column width. A byte below 0xC0 stands alone.
        size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // A sequence cut off by the end of the text is taken as far as it goes.
        n = std::min(n, text.size() - i);
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// The lines of a cell: pieces of at most width characters, broken after the last blank that lets
// a piece fill its line, and at line ends of the text.
std::vector<std::vector<std::string>> FormatterPieces(const std::string& text, int width)
{
    std::vector<std::vector<std::string>> pieces;
    std::vector<std::string> line;
    const auto chars = FormatterCharacters(text);
    size_t i = 0;
    while (i < chars.size()) {
        // Line ends are handled before the width test, so a line that is exactly full and then
        // ends does not leave an empty line after it.
        if (chars[i] == "\n") {
            pieces.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        // width must be at least 1: at 0 the empty line would count as full forever. Format
        // ensures this by giving fitted columns a width of 1 or more.
        if (static_cast<int>(line.size()) == width) {
            // Break after the last blank of the line when there is one.
            size_t cut = line.size();
            // With width 5, "aaa bbb" fills up as "aaa b". The blank is the fourth character, so
            // "aaa " is finished and "b" starts the next line, which becomes "bbb". A blank in
            // first place is not used as a break, and without another the full line is cut as it
            // is.
            for (size_t k = line.size(); k > 1; --k)
                if (line[k - 1] == " ") {
                    cut = k;
                    break;
                }
            std::vector<std::string> rest(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
            line.resize(cut);
            pieces.push_back(line);
            line = rest;
            continue;
        }
        line.push_back(chars[i++]);
    }
    // An empty text still gives one empty line, so the cell takes its place in the row. A line end
    // closing the text adds no further line.
    if (!line.empty() || pieces.empty()) pieces.push_back(line);
    return pieces;
}

}  // namespace

tReportFormatter::tReportFormatter(tReporter* reporter, int indent, int gap, int flags, int defaultWidth)
    : reporter_(reporter), indent_(std::max(0, indent)), gap_(std::max(0, gap)), flags_(flags),
      defaultWidth_(std::max(1, defaultWidth))
{
    if (reporter_) {
        // A report knows one formatter, the newest. The one before is cut off, and rows it still
        // holds no longer reach the report, so it should be transferred first.
        if (reporter_->formatter_) reporter_->formatter_->Detach();
        reporter_->formatter_ = this;
    }
}

tReportFormatter::~tReportFormatter()
{
    Transfer(0);
    if (reporter_ && reporter_->formatter_ == this) reporter_->formatter_ = nullptr;
}

void tReportFormatter::ColumnWidth(int column, int width)
{
    if (column < 0) return;
    // Columns skipped over get -1, meaning no width given, as 0 already means fitted.
    // ColumnWidth(2, 10) on a new table gives -1, -1, 10: the first two columns then use the
    // default width.
    if (static_cast<size_t>(column) >= widths_.size()) widths_.resize(static_cast<size_t>(column) + 1, -1);
    widths_[static_cast<size_t>(column)] = std::max(0, width);
}

int tReportFormatter::ColumnWidthOf(int column) const
{
    if (column < 0) return 0;
    return static_cast<size_t>(column) < widths_.size() && widths_[static_cast<size_t>(column)] >= 0
               ? widths_[static_cast<size_t>(column)]
               : defaultWidth_;
}

void tReportFormatter::TransferAfter(int rows) { transferAfter_ = rows; }

void tReportFormatter::Data(const std::vector<tString>& texts)
{
    held_.push_back(texts);
    // With the initial count of 1 a row is written as soon as it is given, so a fitted column is
    // then measured on that row alone. For a common width over the table, set the count to 0 and
    // call Transfer at the end.
    if (transferAfter_ > 0 && static_cast<int>(held_.size()) >= transferAfter_) Transfer(0);
}

std::vector<std::string> tReportFormatter::Format(const std::vector<std::vector<tString>>& rows) const
{
    size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    std::vector<int> width(columns);
    for (size_t c = 0; c < columns; ++c) {
        width[c] = ColumnWidthOf(static_cast<int>(c));
        if (width[c] == 0) {
            // Fitted to the longest line of its texts.
            width[c] = 1;
            // The huge width leaves only the text's own line ends as breaks: a column holding "ab"
            // and "longer\nx" becomes 6 wide.
            for (const auto& row : rows)
                if (c < row.size())
                    for (const auto& piece : FormatterPieces(row[c].GetString(), 1 << 30))
                        width[c] = std::max(width[c], static_cast<int>(piece.size()));
        }
    }
    std::vector<std::string> lines;
    // ruled_ is set by Transfer once rows were written, so a table written in several portions
    // gets its rule only under the very first row.
    bool first = !ruled_;
    for (const auto& row : rows) {
        std::vector<std::vector<std::vector<std::string>>> cells;
        size_t height = 1;
        for (size_t c = 0; c < row.size(); ++c) {
            cells.push_back(FormatterPieces(row[c].GetString(), width[c]));
            height = std::max(height, cells.back().size());
        }
        for (size_t h = 0; h < height; ++h) {
            std::string line(static_cast<size_t>(indent_), ' ');
            for (size_t c = 0; c < cells.size(); ++c) {
                if (c > 0) line.append(static_cast<size_t>(1 + gap_), ' ');
                // A cell with fewer lines than its row is filled with blanks on the remaining
                // ones, which keeps the columns to its right in place. The count is of characters,
                // as the byte length would pad accented text too little.
                int used = 0;
                if (h < cells[c].size())
                    for (const std::string& ch : cells[c][h]) {
                        line += ch;
                        ++used;
                    }
                line.append(static_cast<size_t>(std::max(0, width[c] - used)), ' ');
            }
            // Removes the padding at the end of the line. A line of blanks only has no last
            // character to find, so it is erased from the start.
            line.erase(line.find_last_not_of(' ') == std::string::npos ? 0 : line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        if (first && (flags_ & kRuleUnderFirstRow)) {
            int total = 0;
            // The rule spans the columns and the blanks between them: widths 4 and 6 with a gap of
            // 1 give 4 + 2 + 6 = 12 dashes, after the indent.
            for (size_t c = 0; c < columns; ++c) total += width[c] + (c > 0 ? 1 + gap_ : 0);
            lines.push_back(std::string(static_cast<size_t>(indent_), ' ') + std::string(static_cast<size_t>(total), '-'));
        }
        first = false;
    }
    return lines;
}

// The rows are emptied even without a report, and the answer is then 0. With close at 0 the text
// block stays open, so the next portion of the table or a following text line continues in the
// same block.
int tReportFormatter::Transfer(int close)
{
    const int rows = static_cast<int>(held_.size());
    if (reporter_ && rows > 0) {
        for (const std::string& line : Format(held_)) reporter_->WriteText(tString(line.c_str()));
        ruled_ = true;
    }
    held_.clear();
    if (reporter_ && close) reporter_->CloseText();
    return reporter_ ? rows : 0;
}

namespace desktopfw {

tSysLog::tSysLog() = default;

void tSysLog::Report(const CString& caption, const char* text)
{
    tString line;
    if (!caption.IsEmpty()) line = tString(caption) + ": ";
    line += text ? text : "";
    Message(line);
}


tSysLog::~tSysLog()
{
    // Only the installed log takes itself out; destroying another one leaves the installed log in
    // place.
    if (Reporting().global == this) Reporting().global = nullptr;
}

int tSysLog::Init(const tString& templatePath, const tString& outputName, int location, unsigned char option,
                  const tString& headerSection, const tString& text)
{
    // Cleared before the header is written. The header and the opening text do not mark the log,
    // so a log holding nothing else still counts as empty for DisplayErrorsIfAny.
    issued_ = false;
    issuedTypes_ = 0;
    return InitReport(templatePath, outputName, location, option, 0, headerSection, 0, nullptr, text);
}

int tSysLog::OutputSection(const tString& section, tMacroCustomization* customisation, const tSurveyPacket* packet,
                           int flag)
{
    const int written = tReporterBase::OutputSection(section, customisation, packet, flag);
    if (written) issued_ = true;
    return written;
}

void tSysLog::SetMessagesIssued(const CString&, tMessageType type)
{
    issued_ = true;
    // One bit per type: an error sets 1, a warning 2, both together 3. The name is not recorded
    // here; marks by category are kept by WriteLogLine.
    issuedTypes_ |= 1 << static_cast<int>(type);
}

void tSysLog::Message(const tString& text)
{
    if (!IsOpen()) return;
    Write(tString(("<p>" + ReporterEscape(text.GetString()) + "</p>\n").c_str()));
    issued_ = true;
}

namespace {
// The issued marks of the log lines: one set of type bits per category.
std::map<std::string, int>& IssuedMarks()
{
    // Shared by all logs of the process, which is why the questions by category are static. Init
    // does not clear these marks, and categories are compared with regard to case.
    static std::map<std::string, int> marks;
    return marks;
}

void WriteLogLine(tSysLog& log, const char* style, const tString& heading, const tString& line,
                  tSysLog::tMessageType type)
{
    // Marked before the test for an open log, so a caller can learn that an error was issued even
    // when no log was there to take the line. The log's own marks are set only when the line is
    // written.
    IssuedMarks()[heading.GetString()] |= 1 << static_cast<int>(type);
    if (!log.IsOpen()) return;
    std::string html = std::string("<p class=\"") + style + "\">";
    if (!heading.IsEmpty()) html += "<b>" + ReporterEscape(heading.GetString()) + "</b>: ";
    html += ReporterEscape(line.GetString()) + "</p>\n";
    log.Write(tString(html.c_str()));
    log.SetMessagesIssued(heading, type);
}
}  // namespace

void tSysLog::ErrorLine(const tString& heading, const tString& line)
{
    WriteLogLine(*this, "error", heading, line, mtError);
}

void tSysLog::MessageLine(const tString& heading, const tString& line)
{
    WriteLogLine(*this, "message", heading, line, mtWarning);
}

int tSysLog::MessageIssued(const tString& category, tMessageType type)
{
    // Looked up with find, since indexing the map would add an entry for each category merely
    // asked about.
    const auto found = IssuedMarks().find(category.GetString());
    return found != IssuedMarks().end() && (found->second >> static_cast<int>(type)) & 1 ? 1 : 0;
}

void tSysLog::ClearMessageIssued(const tString& category, tMessageType type)
{
    const auto found = IssuedMarks().find(category.GetString());
    if (found != IssuedMarks().end()) found->second &= ~(1 << static_cast<int>(type));
}

int tSysLog::DisplayErrorsIfAny()
{
    // A log without messages is still ended, and so saved, but not shown. In mode 1 it is shown
    // regardless.
    if (!issued_ && displayMode_ != 1) {
        End();
        return 0;
    }
    return ShowFile();
}

int tSysLog::ShowFile() { return Show(); }

int tSysLog::Close() { return IsOpen() ? End() : 1; }

tSysLog* tSysLog::Global() { return Reporting().global; }

// Passing null removes the log. A caller installing its own for a while can keep the answer and
// put it back afterwards.
tSysLog* tSysLog::Global(tSysLog* log)
{
    tSysLog* before = Reporting().global;
    Reporting().global = log;
    return before;
}

}  // namespace desktopfw
