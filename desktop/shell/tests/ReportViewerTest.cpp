// A report the program writes is handed to the desktop's program for web pages; when none starts,
// the user is told where the page is instead of being left with nothing.
#include "ShellTestSupport.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/shell/tReportViewer.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Printers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

TEST(ReportViewerTest, AWrittenReportIsOpenedOrTheUserToldWhereItIsOnceASession)
{
    const std::filesystem::path page = std::filesystem::temp_directory_path() / "report-viewer-test.htm";
    std::ofstream(page) << "<html><body>report</body></html>\n";
    if (const tStringTable* res = tResourceModules::LoadLibrary("brannock/BrannockRes"))
        tResourceModules::SetResourceHandle(res);
    InstallReportViewer();
    ResetReportViewer();

    // In order: opened; not opened and the user offered the folder (Yes: the folder goes to the
    // opener, which cannot open it either: the user is told so); not opened again (the status bar
    // only); not opened, shown unattended, after a reset; kept back (a report the user did not ask
    // for, such as the recompute after saved processing results): not handed to the opener at all,
    // the status bar names it.
    struct Case {
        bool openerStarts;
        bool unattended;
        bool reset;
        int expected;
        int prompts;
        std::vector<std::string> opened;
        bool keptBack = false;
    };
    const std::string folder = page.parent_path().string();
    for (const Case& c : {Case{true, false, false, TRUE, 0, {page.string()}},
                          Case{false, false, false, FALSE, 2, {page.string(), folder}},
                          Case{false, false, false, FALSE, 0, {page.string()}},
                          Case{false, true, true, FALSE, 0, {page.string()}},
                          Case{true, false, true, TRUE, 0, {}, true}}) {
        if (c.reset) ResetReportViewer();
        std::vector<std::string> opened;
        const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
            opened.push_back(path);
            return c.openerStarts;
        });
        CScriptedPrompter prompter;
        prompter.Answer(IDYES);
        CPrompterScope scope{prompter};
        {
            std::optional<tReporterBase::tUnattended> unattended;
            if (c.unattended) unattended.emplace();
            std::optional<tReporterBase::tKeptBack> keptBack;
            if (c.keptBack) keptBack.emplace();
            EXPECT_EQ(tReporterBase::ExecReport(tString(page.string().c_str()), 0), c.expected);
        }
        win::setDocumentOpener(before);
        EXPECT_EQ(opened, c.opened);
        ASSERT_EQ(static_cast<int>(prompter.Prompts().size()), c.prompts);
        if (c.prompts) {
            const std::string told = "The report " + page.string() + " is written, but no program here opens web pages to show it.";
            // The opener's failure, naming the page, then the offer; the folder's failure likewise.
            EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()),
                      "\"" + page.string() + "\" was not shown: no program took it.\n\n" + told + "\n\nOpen the folder that holds it?");
            EXPECT_EQ(prompter.LastText(), told + "\n\n\"" + folder + "\" was not shown: no program took it.");
        }
    }
    // A page that is not there is not handed on.
    std::filesystem::remove(page);
    EXPECT_EQ(tReporterBase::ExecReport(tString(page.string().c_str()), 0), FALSE);
    tReporterBase::SetViewer(nullptr);
    ResetReportViewer();
}

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// The reports offered to print: every page of the reports folder and of the folders in it, by
// its title (or file name) with its file and time, newest first; pictures and deeper folders not.
TEST(ReportViewerTest, TheProjectsReportsAreOfferedByTheirTitlesNewestFirst)
{
    suite_testing::TempDir dir;
    const std::filesystem::path reports = dir.file("Reports");
    for (const char* folder : {"4", "7", "7/deeper"}) std::filesystem::create_directories(reports / folder);
    std::ofstream(reports / "4" / "Recompute.html") << "<html><head><TITLE>\n  Recompute\n</TITLE></head></html>";
    std::ofstream(reports / "7" / "FrameBL1.html") << "<html><head><title>Baseline Report</title></head></html>";
    std::ofstream(reports / "7" / "untitled.htm") << "<html><body>no title</body></html>";
    std::ofstream(reports / "7" / "BL1R0.jpg") << "picture";
    std::ofstream(reports / "7" / "deeper" / "hidden.html") << "<title>Too deep</title>";
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(reports / "4" / "Recompute.html", now - std::chrono::hours(2));
    std::filesystem::last_write_time(reports / "7" / "FrameBL1.html", now - std::chrono::hours(1));
    std::filesystem::last_write_time(reports / "7" / "untitled.htm", now - std::chrono::hours(3));
    std::vector<std::string> names;
    for (const tProjectReport& r : ProjectReports(reports.string())) names.push_back(r.name.substr(0, r.name.find(", ")));
    EXPECT_EQ(names, (std::vector<std::string>{"Baseline Report (FrameBL1.html", "Recompute (Recompute.html", "untitled (untitled.htm"}));
    EXPECT_TRUE(ProjectReports(dir.file("none")).empty());
}

// A report printed from the project: File > Print Report chooses a page of the project's reports
// folder; the print dialog's PDF file receives the laid-out page (nothing half-written beside it), a
// printer queue of the machine gets it through the print system's lp (a stand-in here) and the
// job's own file goes; a queue that refuses the job and a page that cannot be laid out are told,
// naming the printer; Cancel prints nothing and says nothing.
TEST(ReportViewerTest, AReportPrintsToAPDFFileOrAPrinterQueue)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Printed");
    shell_test::MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    const std::filesystem::path reports = std::filesystem::path(project) / "Reports";
    std::filesystem::create_directories(reports);
    const std::filesystem::path page = reports / "Recompute.html";
    std::ofstream(page) << "<html><head><title>Recompute</title></head><body><table><tr><td>P1</td><td>100.125</td></tr>"
                           "</table></body></html>\n";

    // The layout as the front end makes it: here the page's bytes behind a PDF mark.
    bool lays = true;
    std::vector<std::string> laid;
    const win::PageRenderer before = win::setPageRenderer([&](const std::string& html, const std::string& pdf) {
        laid.push_back(html);
        if (!lays) return false;
        std::ofstream(pdf, std::ios::binary) << "%PDF-1.4\n" << FileText(html);
        return true;
    });
    const std::string bin = shell.dir.file("bin"), asked = shell.dir.file("lp.txt"), received = shell.dir.file("queue.pdf");
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/lp") << "#!/bin/sh\n[ \"$2\" = Refusing ] && exit 1\necho \"$@\" > '" << asked
                               << "'\neval last=\\${$#}\ncp \"$last\" '" << received << "'\n";
    std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    ASSERT_TRUE(win::AddPrinter({"Office printer", "CUPS", "Office", "A4", 300}));
    ASSERT_TRUE(win::AddPrinter({"Refusing printer", "CUPS", "Refusing", "A4", 300}));

    const std::string pdf = shell.dir.file("printed.pdf");
    struct Case {
        const char* what;
        const char* printer;  // as the dialog answers it; null: Cancel
        bool toFile;
        bool lays;
        bool printed;
    };
    for (const Case& c : {Case{"to a PDF file", "PDF", true, true, true}, Case{"to a queue", "Office printer", false, true, true},
                          Case{"to a queue that refuses it", "Refusing printer", false, true, false},
                          Case{"a page that is not laid out", "PDF", true, false, false}, Case{"cancelled", nullptr, false, true, false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(pdf);
        std::filesystem::remove(asked);
        lays = c.lays;
        laid.clear();
        CScriptedChooser chooser;
        if (c.printer) {
            CPrintChoice print;
            print.printerName = c.printer;
            print.outputFile = c.toFile ? pdf.c_str() : "";
            print.flags = c.toFile ? PD_PRINTTOFILE : 0;
            chooser.AnswerPrint(print);
        } else {
            chooser.Cancel();
        }
        CChooserScope scope{chooser};
        const std::size_t prompts = shell.prompter.Prompts().size();
        // The dialog offers the report by its title and file; it is chosen there.
        bool offered = false;
        shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tPrintReportDlg&>(w);
            auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(tPrintReportDlg::kList));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 1);
            EXPECT_EQ(std::string(list->GetText(0).GetString()).rfind("Recompute (Recompute.html, ", 0), 0u)
                << list->GetText(0).GetString();
            EXPECT_EQ(list->GetCurSel(), 0);
            offered = true;
            d.OnOK();
        });
        shell.Frame()->SendMessage(WM_COMMAND, 34190, 0);
        EXPECT_TRUE(offered);
        EXPECT_EQ(chooser.Remaining(), 0);
        const bool asks = c.printer && !c.printed;
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + (asks ? 1 : 0));
        if (asks)
            EXPECT_NE(shell.prompter.LastText().find(c.toFile ? pdf : std::string(c.printer)), std::string::npos)
                << shell.prompter.LastText();
        EXPECT_EQ(laid, c.printer ? std::vector<std::string>{page.string()} : std::vector<std::string>{});
        EXPECT_EQ(std::filesystem::exists(pdf), c.printed && c.toFile);
        EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
        if (c.printed && c.toFile)
            EXPECT_NE(FileText(pdf).find("<td>100.125</td>"), std::string::npos);
        if (c.printed && !c.toFile) {
            EXPECT_EQ(FileText(asked).substr(0, 13), "-d Office -- ");
            EXPECT_NE(FileText(received).find("<td>P1</td>"), std::string::npos);
            std::string job = FileText(asked).substr(13);
            while (!job.empty() && job.back() == '\n') job.pop_back();
            EXPECT_FALSE(std::filesystem::exists(job)) << job;
        }
    }
    setenv("PATH", path.c_str(), 1);
    win::setPageRenderer(before);
}
