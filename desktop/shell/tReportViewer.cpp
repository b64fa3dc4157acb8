/*
 * Shows, lists and prints HTML report pages. InstallReportViewer hands ShowReportPage to the
 * reporter as its viewer; it opens a page with the desktop's own program and falls back to a
 * message. Printing takes another path: PrintProjectReport runs the dialog, which fills its list
 * from ProjectReports and stores the chosen path, and PrintReportPage renders that page to a PDF
 * that is either renamed to its target or given to lp. The only state kept between calls is
 * whether the folder was already offered, which ResetReportViewer clears.
 */
#include "desktop/shell/tReportViewer.h"

#include "framework/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Printers.h"
#include "platform/win/UiThread.h"

#include <chrono>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr UINT kReportNotShown = 62300;
constexpr UINT kOpenReportFolder = 62301;
constexpr UINT kReportWritten = 62302;
constexpr UINT kReportPrinted = 62303;
constexpr UINT kReportNotPrinted = 62304;
constexpr UINT kReportFiles = 62305;
// As the plot's print dialogs: no selection, no page numbers, copies by the device, no print to file.
constexpr DWORD kPrintDialogFlags = 1310732u;

struct ReportViewerState {
    bool offeredFolder = false;
};

ReportViewerState& ViewerState()
{
    static ReportViewerState state;
    return state;
}

tString Text(UINT id, const tString& path)
{
    CString pattern;
    tResourceModules::LoadString(id, pattern);
    return tString(Format(pattern.GetString(), path.GetString()));
}

} // namespace

bool ShowReportPage(const tString& fullName)
{
    // Comes first, so that each way out below has already named the file.
    Kodrin::StatusBarMessage(Text(kReportWritten, fullName));
    // A report the user did not ask for stays in its folder: the status bar has named it.
    if (tReporterBase::KeptBack())
        return true;
    std::string failure;
    if (win::openDocument(fullName.GetString(), failure))
        return true;
    // Nothing shows web pages here. The user who asked for the report is told where it is, and
    // offered its folder, once a session; after that, and for the reports the program writes by
    // itself, the status bar says where it is.
    ReportViewerState& state = ViewerState();
    if (tReporterBase::Unattended() || state.offeredFolder)
        return false;
    // Set before the box opens, so that answering No also uses up the session's one offer.
    state.offeredFolder = true;
    // Why the opener failed comes first: the question closes the box.
    const std::string offer = failure + "\n\n" + Text(kOpenReportFolder, fullName).GetString();
    if (AfxMessageBox(offer.c_str(), MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        const std::string folder = std::filesystem::path(fullName.GetString()).parent_path().string();
        if (!win::openDocument(folder, failure))
            AfxMessageBox((std::string(Text(kReportNotShown, fullName).GetString()) + "\n\n" + failure).c_str(),
                          MB_OK | MB_ICONINFORMATION);
    }
    return false;
}

namespace {

tString Text2(UINT id, const tString& first, const tString& second)
{
    CString pattern;
    tResourceModules::LoadString(id, pattern);
    return tString(Format(pattern.GetString(), first.GetString(), second.GetString()));
}

// lp of the print system takes the file for the queue; false unless it answers 0.
bool SubmitToQueue(const std::string& queue, const std::string& file)
{
    // posix_spawnp wants writable strings, so each argument lives in a variable that outlasts the
    // call. No shell is involved, so spaces in a queue or file name need no quoting, and "--"
    // keeps a path that starts with a dash from being read as an option.
    std::string program = "lp", dash = "-d", name = queue, end = "--", path = file;
    char* argv[] = {program.data(), dash.data(), name.data(), end.data(), path.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    // Blocks until lp has ended; a child that could not be started, was killed by a signal or
    // answered nonzero counts as refused.
    return ::posix_spawnp(&pid, "lp", nullptr, nullptr, argv, environ) == 0 && ::waitpid(pid, &status, 0) == pid &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool PrintReportPage(const tString& fullName)
{
    CPrintDialog dialog(FALSE, kPrintDialogFlags);
    // Proposes the PDF beside the page: loops.html is offered as loops.pdf in the same folder.
    dialog.m_choice.outputFile = (std::filesystem::path(fullName.GetString()).replace_extension(".pdf")).string().c_str();
    if (dialog.DoModal() != IDOK)
        return false;
    const std::string printerName = dialog.GetDeviceName().GetString();
    // From here on either target (a file to write) or queue (a printer queue) is filled, not both.
    // When both stay empty, as for a printer that GetPrinter does not find, there is nowhere to
    // print and the call fails.
    std::string target = dialog.PrintToFile() ? std::string(dialog.m_choice.outputFile.GetString()) : std::string();
    std::string queue;
    win::PrinterInfo printer;
    if (target.empty() && win::GetPrinter(printerName, printer)) {
        // Only a CUPS printer's port is a queue name; the port of another driver is taken as the
        // path of the output file.
        if (printer.driver == "CUPS")
            queue = printer.port;
        else
            target = printer.port;
    }
    const tString where(queue.empty() ? target.c_str() : printerName.c_str());
    auto failed = [&]() {
        AfxMessageBox(Text2(kReportNotPrinted, fullName, where).GetString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    if (queue.empty() && target.empty())
        return failed();
    // The pages are laid out into a file of their own first: a PDF file then takes its place, a
    // queue's job is handed to the print system and removed.
    std::error_code ec;
    // For the target out/a.pdf the pages go to out/a.pdf.part. Being in the same folder, it can be
    // renamed over an older a.pdf in one step, and a failed layout leaves that older file as it
    // was. A queue's job goes to the temporary folder, with the process id in its name to keep two
    // running programs apart.
    const std::string laid = queue.empty() ? target + ".part"
                                           : (std::filesystem::temp_directory_path(ec) /
                                              ("report-job-" + std::to_string(::getpid()) + ".pdf")).string();
    // ec is still clear for a file target; for a queue it tells whether the temporary folder was
    // found.
    bool ok = !ec && win::renderPage(fullName.GetString(), laid) && std::filesystem::exists(laid, ec);
    if (ok && !queue.empty())
        ok = SubmitToQueue(queue, laid);
    else if (ok)
        std::filesystem::rename(laid, target, ec), ok = !ec;
    // Runs on success and failure alike. After a rename nothing is left under this name and the
    // call does nothing; otherwise it clears away the queue's job or a half-written file.
    std::filesystem::remove(laid, ec);
    if (!ok)
        return failed();
    Kodrin::StatusBarMessage(Text2(kReportPrinted, fullName, where));
    return true;
}

std::vector<tProjectReport> ProjectReports(const std::string& folder)
{
    std::vector<tProjectReport> reports;
    std::vector<std::filesystem::file_time_type> times;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the list is then
    // empty, or holds what was found before the error.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Depth 0 is the folder itself and depth 1 the folders in it. So a.html and x/a.html are
        // listed, while x/y/a.html is passed over and nothing below it is entered.
        if (it.depth() > 1) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code kind;
        const std::filesystem::path path = it->path();
        std::string ext = path.extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!it->is_regular_file(kind) || (ext != ".html" && ext != ".htm")) continue;
        // Its title, from the first bytes of the page; a page without one goes by its file name.
        std::string head(4096, '\0');
        std::ifstream in(path, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
        // The tags are searched in a lower-case copy of the same length, so the positions also fit
        // head, which keeps the title's capitals. In "<title>Abc</title>" open is 0 and close is
        // 10, and substr(7, 3) gives Abc. A title that does not end within the bytes read counts
        // as none.
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string title;
        const std::size_t open = lower.find("<title>");
        const std::size_t close = open == std::string::npos ? open : lower.find("</title>", open);
        if (close != std::string::npos) title = head.substr(open + 7, close - open - 7);
        std::string clean;
        for (char c : title) clean += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        while (!clean.empty() && clean.front() == ' ') clean.erase(clean.begin());
        while (!clean.empty() && clean.back() == ' ') clean.pop_back();
        const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, kind);
        // The file clock may count from another starting point than the system clock, so the time
        // is carried over by its age: a file written 60 seconds ago becomes the system time now
        // less 60 seconds.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now().time_since_epoch());
        const std::time_t when = static_cast<std::time_t>(seconds.count());
        char stamp[32] = "";
        if (std::tm local{}; localtime_r(&when, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);
        tProjectReport report;
        report.path = path.string();
        report.name = (clean.empty() ? path.stem().string() : clean) + " (" + path.filename().string() + ", " + stamp + ")";
        // Newest first.
        std::size_t at = 0;
        while (at < times.size() && times[at] >= written) ++at;
        // times runs parallel to reports, so both must take the insertion at the same index. With
        // times 9 and 5, a page of time 7 goes in at index 1; equal times keep the order in which
        // they were found.
        times.insert(times.begin() + static_cast<std::ptrdiff_t>(at), written);
        reports.insert(reports.begin() + static_cast<std::ptrdiff_t>(at), std::move(report));
    }
    return reports;
}

BEGIN_MESSAGE_MAP(tPrintReportDlg, CDialog)
    ON_LBN_DBLCLK(tPrintReportDlg::kList, OnOK)
    ON_BN_CLICKED(tPrintReportDlg::kOtherFile, OnOtherFile)
END_MESSAGE_MAP()

tPrintReportDlg::tPrintReportDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL tPrintReportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    reports_ = ProjectReports(tOSDirectory::CurrentProjectSubDir("Reports").GetString());
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList))) {
        // Each row carries its index into reports_, so the choice stays right even if the list box
        // orders its rows differently.
        for (std::size_t k = 0; k < reports_.size(); ++k)
            list->SetItemData(list->AddString(reports_[k].name.c_str()), static_cast<DWORD_PTR>(k));
        list->SetCurSel(reports_.empty() ? -1 : 0);
    }
    return TRUE;
}

void tPrintReportDlg::OnOK()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList));
    const int at = list ? list->GetCurSel() : -1;
    // Without a selected row the dialog beeps and stays open.
    if (at < 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const auto k = static_cast<std::size_t>(list->GetItemData(at));
    // Also catches the error value of GetItemData, which is far above any index once it is
    // unsigned.
    if (k >= reports_.size()) return;
    chosen_ = tString(reports_[k].path.c_str());
    EndDialog(IDOK);
}

void tPrintReportDlg::OnOtherFile()
{
    CString filter;
    tResourceModules::LoadString(kReportFiles, filter);
    CFileDialog chooser(TRUE, "html", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.GetString(), this);
    chooser.m_choice.initialFolder = tOSDirectory::CurrentProjectSubDir("Reports").GetString();
    // Cancelling the file chooser returns to the report list, which stays open.
    if (chooser.DoModal() != IDOK)
        return;
    // Stored before the dialog ends, because PrintProjectReport reads Chosen after DoModal
    // returns.
    chosen_ = tString(chooser.GetPathName().GetString());
    EndDialog(IDOK);
}

void PrintProjectReport()
{
    tPrintReportDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK || dialog.Chosen().IsEmpty())
        return;
    PrintReportPage(dialog.Chosen());
}

void ResetReportViewer() { ViewerState() = ReportViewerState(); }

void InstallReportViewer() { tReporterBase::SetViewer(&ShowReportPage); }
