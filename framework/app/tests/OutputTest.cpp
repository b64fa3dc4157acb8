// Progress with Cancel, the HTML reporter and the system log, and the application object's state.
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/tOSDirectory.h"
#include "engine/macros/tMacroCustomization.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary mode, so the bytes are compared as written. A file that cannot be opened gives
// an empty string, and the searches in the tests then fail.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A test import: reads `total` records, reporting each; the user presses Cancel at record
// `cancelAt` (the front end posts the button's command, as a click does).
int RunImport(tProgressBar& bar, long total, long cancelAt)
{
    int read = 0;
    for (long i = 0; i < total; ++i) {
        // The command is posted, not sent: it waits in the queue until the bar's next report takes
        // it out, as a real click would.
        if (i == cancelAt) bar.Window()->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // The report made for the cancelled record already answers 0, so that record is not
        // counted. With cancelAt 40, records 0 to 39 are read and the result is 40.
        if (!bar.CountComplete(i)) break;
        ++read;
    }
    return read;
}

TEST(ProgressBar, CancelStopsTheWorkAtTheNextReport)
{
    // No dialog text is added after the reset, yet ShowProgress has to come up with a window.
    CUiResources::Reset();
    // The fourth argument decides whether Cancel is offered: 1 here, 0 for the bar in
    // CountsPercentagesAndCompletion, whose button stays hidden.
    tProgressBar bar("Importing", 1000, tDuration(-1.0), 1, "Reading records");
    ASSERT_TRUE(bar.ShowProgress());
    ASSERT_NE(bar.Window(), nullptr);
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Window()->GetWindowTextString(), "Importing");
    EXPECT_TRUE(bar.Window()->GetDlgItem(IDCANCEL)->IsWindowVisible());
    EXPECT_EQ(RunImport(bar, 1000, 40), 40);
    EXPECT_EQ(bar.CancelPressed(), 1);
    // The count of the cancelled report still stands: 40 of 1000 is 4 percent.
    EXPECT_EQ(bar.Percent(), 4);
    // The window stays until the caller kills it.
    EXPECT_TRUE(bar.Visible());
    bar.KillProgress();
    EXPECT_FALSE(bar.Visible());
    // Killing a bar that is already gone must do no harm.
    bar.KillProgress();
}

// A run that reports every record does not make the windows handle their events, and with them
// draw every view, at each record: 20,000 reports pump the front end a handful of times, while a
// Cancel posted meanwhile is still seen at the next report.
TEST(ProgressBar, ReportsOfEveryRecordPumpTheWindowsAFewTimesASecond)
{
    // Counts the pumps and passes them on. Without the base call the posted Cancel would not be
    // handled and the run would go through to the last record.
    struct CountingFrontEnd : CFrontEnd {
        void PumpPending() override
        {
            ++pumps;
            CFrontEnd::PumpPending();
        }
        int pumps = 0;
    } frontEnd;
    // Installed before the bar shows its window, so the pumps made on behalf of the bar go through
    // the counting front end.
    CFrontEndScope scope(frontEnd);
    CUiResources::Reset();
    tProgressBar bar("Importing", 20000, tDuration(-1.0), 1, "Reading records");
    ASSERT_TRUE(bar.ShowProgress());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunImport(bar, 20000, 15000), 15000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The allowance grows with the time taken, so a slow machine does not fail the test: a run of
    // 0.1 s may pump 4 times, one of a full second 22 times. Pumping at each report would give
    // about 15,000.
    EXPECT_LE(frontEnd.pumps, 2 + static_cast<int>(seconds * 20.0)) << seconds << " s";
    bar.KillProgress();
}

TEST(ProgressBar, CountsPercentagesAndCompletion)
{
    // Traced: 500 of 200 is held at 200, which is 100 percent; 1 of 3 is cut to 33; a total of 0
    // has nothing to divide by and stays at 0.
    struct Case {
        long total;
        long count;
        int percent;
    };
    // total -1: the caller reports percentages; counts outside the range are held inside it.
    for (const Case& c : {Case{200, 50, 25}, Case{200, 500, 100}, Case{200, -3, 0}, Case{-1, 37, 37},
                          Case{-1, 250, 100}, Case{0, 0, 0}, Case{3, 1, 33}}) {
        // These bars are not shown: counting works without a window, and CountComplete answers 1,
        // meaning go on.
        tProgressBar bar("t", c.total);
        EXPECT_EQ(bar.CountComplete(c.count), 1);
        EXPECT_EQ(bar.Percent(), c.percent) << c.total << " " << c.count;
    }
    tProgressBar bar("Scanning", 400, tDuration(-1.0), 0, "Pass 1");
    ASSERT_TRUE(bar.ShowProgress());
    EXPECT_FALSE(bar.Window()->GetDlgItem(IDCANCEL)->IsWindowVisible()) << "no Cancel offered";
    // A percentage is turned back into a count: 50 percent of 400 is 200, which control 30013
    // later shows as "200 of 400".
    bar.PercentComplete(50);
    EXPECT_EQ(bar.Count(), 200);
    EXPECT_EQ(static_cast<CProgressCtrl*>(bar.Window()->GetDlgItem(30012))->GetPos(), 50);
    bar.SetText("Pass 2");
    EXPECT_EQ(bar.Window()->GetDlgItem(30011)->GetWindowTextString(), "Pass 2");
    EXPECT_EQ(bar.Window()->GetDlgItem(30013)->GetWindowTextString(), "200 of 400");
    bar.ZoomToCompletion();
    EXPECT_EQ(bar.Percent(), 100);
    bar.KillProgress();

    // The global bar: installing answers the one before; a bar that goes leaves the slot.
    auto* global = new tProgressBar("Global", -1);
    // The call with a bar installs it and answers the bar installed before, here none; the call
    // without an argument just reads the slot.
    EXPECT_EQ(tGlobalProgress::GlobalProgress(global), nullptr);
    EXPECT_EQ(tGlobalProgress::GlobalProgress(), global);
    // The slot does not own the bar. The bar empties the slot as it is destroyed, so no pointer to
    // a deleted bar stays behind.
    delete global;
    EXPECT_EQ(tGlobalProgress::GlobalProgress(), nullptr);
}

// Points the reporter's shared settings at the test data and at a temporary folder, and replaces
// the viewer by one that notes the names it is given. Those settings are static, so TearDown has
// to put them back for the tests that follow.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tReporterBase::SetTemplateDirectory(SUITE_TEST_DATA);
        tReporterBase::SetReportsDirectory(dir.file("Reports").c_str());
        tReporterBase::SetViewer([](const tString& name) {
            // shown() is static, so this lambda needs no capture and does not depend on the
            // fixture object. The true it answers stands for a report that was displayed.
            shown().push_back(name.GetString());
            return true;
        });
        // The list outlives the single test, so it is emptied here; otherwise the size checks
        // would count earlier reports.
        shown().clear();
    }
    void TearDown() override
    {
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetTemplateDirectory("");
        tReporterBase::SetReportsDirectory("");
    }
    static std::vector<std::string>& shown()
    {
        static std::vector<std::string> names;
        return names;
    }
    suite_testing::TempDir dir;
};

TEST_F(ReportTest, ReportFromATemplateIsWellFormedHTML)
{
    tReporterHTML report;
    tMacroCustomization custom;
    // The title holds the four characters that HTML needs escaped: less-than, ampersand, quote and
    // greater-than.
    custom.Value("Title", sftString, tString("Points <& \"lines\">"));
    const tString path = tReporterBase::PrependTemplateDir("Report.html");
    // The number 18 picks the subfolder: the report ends up as Reports/18/points.html.
    ASSERT_EQ(report.InitReport(path, "points.html", 18, 0, 0, "report header", 0, &custom, "Selected records"), 1);
    EXPECT_EQ(tReporterBase::ReporterCount(), 1);
    const char* rows[][2] = {{"P1", "a < b"}, {"P&2", "R&D \"corner\""}, {"P3", ""}};
    for (auto& r : rows) {
        tMacroCustomization row;
        row.Value("Name", sftString, tString(r[0]));
        row.Value("Note", sftString, tString(r[1]));
        EXPECT_EQ(report.OutputSection("Row", &row), 1);
    }
    // An unknown section is refused, but the report stays usable and can still be shown.
    EXPECT_EQ(report.OutputSection("no such section"), 0);
    // Show completes the file by itself, without a call of End: the closing tags are looked for
    // below.
    ASSERT_EQ(report.Show(), 1);
    const std::string file = report.OutputFileName().GetString();
    EXPECT_EQ(file, dir.file("Reports") + "/18/points.html");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0], file);

    const std::string html = ReadAll(file);
    EXPECT_NE(html.find("<h1>Points &lt;&amp; &quot;lines&quot;&gt;</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>P&amp;2</td><td>R&amp;D &quot;corner&quot;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p>Selected records</p>"), std::string::npos);
    EXPECT_NE(html.find("</body></html>"), std::string::npos);

    // With --noout xmllint prints nothing but complaints, and 2>&1 brings them into the pipe,
    // which carries standard output alone. The tool must be installed where the tests run.
    FILE* pipe = popen(("xmllint --html --noout '" + file + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string complaints;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) complaints += buffer;
    // pclose hands back the command's exit status, so a checker that fails or is absent is noticed
    // even when nothing was read.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(complaints, "");

    // The icon lands beside the report, in its numbered folder, where the page can refer to it by
    // bare name.
    EXPECT_EQ(report.CopyIcon("Flag.png"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("Reports") + "/18/Flag.png"));
    EXPECT_EQ(report.CopyIcon("Missing.png"), 0);
}

// A report written again never replaces the earlier one: that one keeps its content under the
// report's name and the time it was written, a number added when that name is taken too.
TEST_F(ReportTest, AReportWrittenAgainKeepsTheEarlierOneUnderItsTime)
{
    const std::filesystem::path folder = dir.file("Reports") + "/2";
    // A tm counts years from 1900 and months from 0, so 4 is May. The -1 set for tm_isdst lets
    // mktime work out daylight saving, so that the local time reads 10:20:30 in any time zone.
    std::tm when{};
    when.tm_year = 2026 - 1900, when.tm_mon = 4, when.tm_mday = 4, when.tm_hour = 10, when.tm_min = 20, when.tm_sec = 30;
    when.tm_isdst = -1;
    const auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&when));
    // A failed ASSERT in here leaves the lambda, not the test; the comparison of the file names
    // further down then fails as well.
    auto write = [&](const char* title) {
        tReporterHTML report;
        tMacroCustomization custom;
        custom.Value("Title", sftString, tString(title));
        ASSERT_EQ(report.InitReport(tReporterBase::PrependTemplateDir("Report.html"), "points.html", 2, 0, 0,
                                    "report header", 0, &custom, ""), 1);
        ASSERT_EQ(report.End(), 1);
        // Each report gets the same write time, which forces the clash of names. Writing Second
        // moves First to the name with the time; writing Third finds that name taken and moves
        // Second to the one with (2).
        std::filesystem::last_write_time(folder / "points.html", std::chrono::file_clock::from_sys(stamp));
    };
    for (const char* title : {"First", "Second", "Third"})
        write(title);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. After sorting, the name with (2) comes first,
    // because a blank sorts before a dot.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"points 2026-05-04 10-20-30 (2).html", "points 2026-05-04 10-20-30.html",
                                               "points.html"}));
    EXPECT_NE(ReadAll((folder / "points.html").string()).find("Third"), std::string::npos);
    EXPECT_NE(ReadAll((folder / "points 2026-05-04 10-20-30.html").string()).find("First"), std::string::npos);
    EXPECT_NE(ReadAll((folder / "points 2026-05-04 10-20-30 (2).html").string()).find("Second"), std::string::npos);
}

// Without a folder set, reports go beside the open project, into its reports folder.
TEST_F(ReportTest, ReportsGoIntoTheOpenProjectsReportsFolder)
{
    // Takes back the folder SetUp chose, so that the open project decides.
    tReporterBase::SetReportsDirectory("");
    const std::string project = dir.file("North Field");
    std::filesystem::create_directories(project);
    tOSDirectory::SetCurrentProject(project.c_str());
    EXPECT_EQ(std::string(tReporterBase::Directory(4).GetString()), project + "/Reports/4");
    EXPECT_EQ(std::string(tReporterBase::GetFullReportFileName("Recompute.html", 4, 1).GetString()),
              project + "/Reports/4/Recompute.html");
    // The test made only the project's folder, so Reports/4 has to come from the two calls above.
    EXPECT_TRUE(std::filesystem::is_directory(project + "/Reports/4"));
    // The current project is shared state and would send the reports of later tests into this
    // folder.
    tOSDirectory::SetCurrentProject(tString());
}

TEST_F(ReportTest, FailuresAreReportedNotHidden)
{
    // One reporter goes through all the failures: an InitReport that failed must not prevent a
    // later one from succeeding.
    tReporterHTML report;
    // A missing template, a template whose section marker is not closed, no output name.
    EXPECT_EQ(report.InitReport(tReporterBase::PrependTemplateDir("None.html"), "a.html", 1, 0, 0, "report header", 0,
                                nullptr, ""), 0);
    EXPECT_EQ(report.InitReport(tReporterBase::PrependTemplateDir("Unclosed.html"), "a.html", 1, 0, 0, "report header",
                                0, nullptr, ""), 0);
    EXPECT_EQ(report.InitReport(tReporterBase::PrependTemplateDir("Report.html"), "", 1, 0, 0, "report header", 0,
                                nullptr, ""), 0);
    // After the failed starts no report is open, so there is nothing to write a section to or to
    // end.
    EXPECT_EQ(report.OutputSection("row"), 0);
    EXPECT_EQ(report.End(), 0);

    // The report cannot be saved where a folder stands: End and Show say so, nothing is shown.
    std::filesystem::create_directories(dir.file("Reports") + "/3/taken.html");
    // The start succeeds although the name is taken by a folder: the obstacle shows up when the
    // file is saved, so callers must look at the result of End or Show too.
    ASSERT_EQ(report.InitReport(tReporterBase::PrependTemplateDir("Report.html"), "taken.html", 3, 0, 0,
                                "report header", 0, nullptr, ""), 1);
    EXPECT_EQ(report.Show(), 0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(tReporterBase::ExecReport(tReporterBase::GetFullReportFileName("absent.html", 3, 0), 0), 0);
}

TEST_F(ReportTest, ReportWithoutTemplateWritesTheStandardPageAroundTheRows)
{
    tReporter report("Points / lines <all>", "", 6, 0, 1);
    ASSERT_TRUE(report.IsOpen());
    // The header is kept as given; its characters are escaped when the page is written, as the h1
    // below shows.
    EXPECT_EQ(report.Header(), "Points / lines <all>");
    EXPECT_EQ(report.WriteStandardHeader(), 1);
    // Write puts the text into the page as it stands, markup included, unlike the values passed
    // through a tMacroCustomization.
    report.Write("<table><tr><td>P1</td></tr></table>\n");
    // The increment operator ends the report; Show then has just the viewer to call.
    ++report;
    EXPECT_TRUE(report.Ended());
    ASSERT_EQ(report.Show(), 1);
    // The title names the file without reaching outside the report folder.
    EXPECT_EQ(report.OutputFileName(), tString((dir.file("Reports") + "/6/Points _ lines _all_.html").c_str()));
    const std::string html = ReadAll(report.OutputFileName().GetString());
    EXPECT_NE(html.find("<h1>Points / lines &lt;all&gt;</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>P1</td>"), std::string::npos);
    FILE* pipe = popen(("xmllint --html --noout '" + std::string(report.OutputFileName().GetString()) + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    std::string complaints;
    while (fgets(buffer, sizeof buffer, pipe)) complaints += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(complaints, "");
}

TEST_F(ReportTest, SystemLogIsShownOnlyWhenItHoldsMessages)
{
    using desktopfw::tSysLog;
    const tString path = tReporterBase::PrependTemplateDir("Report.html");
    {
        tSysLog quiet;
        // Starting the log does not count as a message, so DisplayErrorsIfAny answers 0 and the
        // viewer is not called.
        ASSERT_EQ(quiet.Init(path, "quiet.html", 5, 2, "report header", ""), 1);
        EXPECT_EQ(quiet.MessageIssued(), 0);
        EXPECT_EQ(quiet.DisplayErrorsIfAny(), 0);
        EXPECT_TRUE(shown().empty());
        EXPECT_TRUE(std::filesystem::exists(quiet.OutputFileName().GetString())) << "written all the same";
    }
    tSysLog log;
    // Installing answers the log that was global before, here none. From now on code that knows
    // nothing of this object reaches it through Global().
    EXPECT_EQ(tSysLog::Global(&log), nullptr);
    ASSERT_EQ(log.Init(path, "errors.html", 5, 2, "report header", ""), 1);
    tSysLog::Global()->Message("Point <P7> has no coordinates");
    EXPECT_EQ(log.MessageIssued(), 1);
    // Clears the mark but not the text: the message about P7 must still be in the file at the end.
    log.ClearMessageIssued();
    EXPECT_EQ(log.MessageIssued(), 0);
    tMacroCustomization row;
    row.Value("Name", sftString, tString("P8"));
    row.Value("Note", sftString, tString("duplicate"));
    // The section is asked for as "row" here and as "Row" in ReportFromATemplateIsWellFormedHTML,
    // with the same template, so case does not matter in section names.
    log.OutputSection("row", &row);
    // The engine reports through its side of the log.
    tKodrinSysLog* engineSide = &log;
    // Source and text are joined with a colon and escaped like any other message: the ampersand
    // arrives as an entity.
    engineSide->Report("Import", "line 3 & 4 unreadable");
    EXPECT_EQ(log.DisplayErrorsIfAny(), 1);
    ASSERT_EQ(shown().size(), 1u);
    const std::string html = ReadAll(shown()[0]);
    EXPECT_NE(html.find("<p>Point &lt;P7&gt; has no coordinates</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>P8</td>"), std::string::npos);
    EXPECT_NE(html.find("<p>Import: line 3 &amp; 4 unreadable</p>"), std::string::npos);
    EXPECT_EQ(log.Close(), 1);
}

// A status bar that keeps the framework's private messages.
class RecordingBar : public CStatusBar {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == DESKTOP_SB_POSITION) {
            // The position travels as the address of two doubles, x then y. They are copied at
            // once, because the sender's storage need not outlast the message.
            const auto* p = reinterpret_cast<const double*>(wParam);
            x = p[0];
            y = p[1];
        }
        if (message == DESKTOP_SB_TEXT) text = *reinterpret_cast<const CString*>(wParam);
        // The test is a range that includes both ends, so it relies on the private messages having
        // numbers from DESKTOP_SB_POSITION up to DESKTOP_SB_SUSPEND.
        if (message >= DESKTOP_SB_POSITION && message <= DESKTOP_SB_SUSPEND) messages.push_back(message);
        // The message still goes on to the real status bar after it has been noted.
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;
    double x = 0, y = 0;
    CString text;
};

TEST(Desktop, WorkspacesToolsSwitchesAndStatusMessages)
{
    // The desktop's state is static, so the test clears it at the start and again at the end.
    tDesktop::Reset();
    tWorkspaceDescriptor survey;
    survey.Name = "Survey";
    survey.Menu = 5;
    survey.DefaultBands = {33233, -33241};
    tDesktop::AddWorkspace(survey);
    tWorkspaceDescriptor cad;
    cad.Name = "CAD";
    tDesktop::AddWorkspace(cad);
    // Adding workspaces selects none of them.
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "");
    // The name is found whatever its case, and the stored spelling is what comes back. An unknown
    // name answers 0 and leaves the current workspace alone.
    EXPECT_EQ(tDesktop::CurrentWorkspace("survey"), 1);
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "Survey");
    EXPECT_EQ(tDesktop::CurrentWorkspace("Timeline"), 0);
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "Survey");
    survey.Menu = 7;
    tDesktop::AddWorkspace(survey);  // a known name is replaced, not added twice
    ASSERT_NE(tDesktop::Workspace("SURVEY"), nullptr);
    EXPECT_EQ(tDesktop::Workspace("SURVEY")->Menu, 7u);
    EXPECT_EQ(tDesktop::Workspace("Survey")->DefaultBands, (std::vector<int>{33233, -33241}));

    // The order matters: 8 comes last, so it is the tool that the refused values in the next loop
    // must answer with.
    for (int tool : {0, 3, 8}) EXPECT_EQ(tDesktop::ActiveMouseTool(tool), tool);
    for (int tool : {-1, 9}) EXPECT_EQ(tDesktop::ActiveMouseTool(tool), 8) << "out of range leaves the tool";

    // A sum of 3 means that all three switches start at 1. NoTimeline turns off its own and leaves
    // the other two.
    EXPECT_EQ(tDesktop::NetAdjustAllowed() + tDesktop::TimelineAllowed() + tDesktop::FerrixAllowed(), 3);
    tDesktop::NoTimeline();
    EXPECT_EQ(tDesktop::TimelineAllowed(), 0);
    EXPECT_EQ(tDesktop::NetAdjustAllowed(), 1);
    EXPECT_EQ(tDesktop::FerrixAllowed(), 1);

    // Before the hand-over the messages go nowhere.
    EXPECT_EQ(tDesktop::StatusPosition(1, 2), 0);
    CMDIFrameWnd& frame = *new CMDIFrameWnd;  // a frame deletes itself when destroyed
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    RecordingBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    // From here on the desktop holds pointers to both windows, so the status calls below have
    // somewhere to go.
    tDesktop::PrepareDesktop(&frame, &bar, nullptr);
    EXPECT_EQ(tDesktop::_FrameWnd(), &frame);
    tDesktop::StatusPosition(1234.5, -6.25);
    tDesktop::StatusText("Snap on");
    tDesktop::StatusGridChanged();
    tDesktop::StatusExtent(nullptr);
    tDesktop::SuspendStatusBar(true);
    // The numbers pin both the message values and the order of the five calls. The extent message
    // is sent even though its pointer is null.
    EXPECT_EQ(bar.messages, (std::vector<UINT>{2259, 2260, 2261, 2262, 2279}));
    EXPECT_EQ(bar.x, 1234.5);
    EXPECT_EQ(bar.y, -6.25);
    EXPECT_EQ(bar.text, "Snap on");
    // The bar is a local object inside a frame that deletes itself, so its window is destroyed
    // first. After the next line the reference frame must not be used; Reset then clears what the
    // desktop kept.
    bar.DestroyWindow();
    frame.DestroyWindow();
    tDesktop::Reset();
}

TEST(Desktop, ViewsAndUpdates)
{
    tDesktop::Reset();
    // Views are the plan half's; here any two addresses stand for them.
    int a = 0, b = 0;
    // The pointers are compared and passed along but must not be followed, since there is an int
    // behind them, not a view.
    auto* va = reinterpret_cast<tDataView*>(&a);
    auto* vb = reinterpret_cast<tDataView*>(&b);
    // Static, so that the updater below can reach it without a capture; hence it has to be emptied
    // before use.
    static std::vector<std::pair<tDataView*, long>> updates;
    updates.clear();
    tDesktop::SetViewUpdater([](tDataView* v, long hint) { updates.emplace_back(v, hint); });
    tDesktop::SetMasterView(va);
    tDesktop::SetActiveView(vb);
    EXPECT_EQ(tDesktop::GetMasterView(), va);
    EXPECT_EQ(tDesktop::ActiveView(), vb);
    // The master and the active view are told once each, which makes two entries.
    tDesktop::UpdateAllViews(3);
    EXPECT_EQ(updates.size(), 2u);
    // Unregistering also clears the master's place. The next update therefore reaches vb alone and
    // brings the entries to three.
    tDesktop::UnregisterView(va);
    EXPECT_EQ(tDesktop::GetMasterView(), nullptr);
    tDesktop::UpdateAllViews(4);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates.back(), std::make_pair(vb, 4L));
    // Closing forgets the active view, though it was not unregistered.
    tDesktop::Close();
    EXPECT_EQ(tDesktop::ActiveView(), nullptr);
    tDesktop::Reset();
}

}  // namespace
