// The GEONET pair 0759-3040 from the engine's run to the saved vector and its report: the engine
// solves the pair through its exported interface; the solution it hands over goes to the
// desktop's processing session over a project holding the pair's rows, is saved there, and the
// saved vector is reported from the selection. The saved components are compared with rnx2rtkp's
// fixed static solution of the same RINEX files, the saved covariance is factorised by numpy, and
// the report's pages, links and pictures are read by xmllint, Python's HTML parser and ImageMagick
// (the report folder is copied into $FERRIX_REPORT_FOLDER when set, to be looked at).
#include "baseline-engine/interface/tests/GeonetRunFixture.h"
#include "baseline/results/tests/SolvaneProject.h"

#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline/reports/tBaselineReport.h"
#include "baseline/reports/tSelectedBaselines.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tProcessingDialog.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "baseline/styles/tNamedControls.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Messages.h"
#include "platform/win/WinBase.h"
#include "platform/win/WinUser.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace geonet_report_test {

namespace fs = std::filesystem;

// The desktop's main window as far as a run needs it: the engine's messages go to the subsystem.
class MainWindow : public win::MessageHandler {
public:
    explicit MainWindow(tFerrixSubSystem* subsystem) : subsystem_(subsystem) { window_ = win::createWindow(this, "Main"); }
    ~MainWindow() override
    {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    HWND window() const { return window_; }
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) return 0;
        long result = 0;
        if (subsystem_->OnRegisteredMessage(result, message, static_cast<unsigned long>(wParam), static_cast<long>(lParam)))
            return result;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    void Pump(const std::function<bool()>& done, ULONGLONG milliseconds = 60000)
    {
        const ULONGLONG end = GetTickCount64() + milliseconds;
        MSG msg{};
        while (!done() && GetTickCount64() < end) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                Sleep(1);
        }
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

private:
    tFerrixSubSystem* subsystem_;
    HWND window_ = nullptr;
};

// The desktop over a project of the pair: the two stations' raw files, occupations and segments
// and the pair of them, the subsystem opened on it, the processing session's host window, and
// the report's shipped templates, folder and a viewer that records the page it is asked to show.
struct Desktop {
    Desktop(const std::string& from, const std::string& to, const std::string& fromFile, const std::string& toFile)
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        kept = ferrix_seams();
        ferrix_seams_reset();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        const auto S = [](long v) { return std::to_string(v); };
        const auto station = [&](const std::string& name, const std::string& file, int type, long& segment) {
            const long source = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + file + "', 2)");
            const long cdb = project.Sql("INSERT INTO CDB (Name, StartTime, StopTime, DatFileExtFileRefID) VALUES ('" +
                                         name + "', 1000, 5000, " + S(source) + ")");
            const long setup = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime, [Antenna Height]) VALUES "
                                           "(1000, 5000, 0)");
            const long point = project.Sql("INSERT INTO Point (Name) VALUES ('" + name + "')");
            segment = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, "
                                  "SegmentType) VALUES (" + S(cdb) + ", 1000, 5000, 1000, 5000, " + S(type) + ")");
            return project.Sql("INSERT INTO [Point Obs] (PointID, Type, [AntennaSetup ID], [CDB ID], [Segment ID]) VALUES (" +
                               S(point) + ", " + S(type) + ", " + S(setup) + ", " + S(cdb) + ", " + S(segment) + ")");
        };
        const long a = station(from, fromFile, 1, fromSegment), b = station(to, toFile, 2, toSegment);
        pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, "
                           "ObservationUsage, fIsTrivial, fAdjustmentEnabled, fUserReversed) VALUES (" + S(a) + ", " +
                           S(b) + ", 0, 0, 0, 0, 0, 0)");
        subsystem = static_cast<tFerrixSubSystem*>(LoadFerrixSubSystem());
        subsystem->Open(tString(project.Folder()));
        main = std::make_unique<MainWindow>(subsystem);
        tProcessingSession::SetHostWindow(main->window());
        tProcessingSession::SetTimelineResolver([](const char*) -> void* { return nullptr; });
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        tReporterBase::SetTemplateDirectory(tString((tResourceModules::Folder() + "/solvane/Reports").c_str()));
        tReporterBase::SetReportsDirectory(tString(reports.path().c_str()));
        tReporterBase::SetViewer([](const tString& page) {
            Shown() = page.GetString();
            return true;
        });
        gBaselineReportSections = 0x007F;
    }
    ~Desktop()
    {
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetReportsDirectory(tString());
        tReporterBase::SetTemplateDirectory(tString());
        ferrix_run_shutdown();
        main->Pump([] { return false; }, 20);
        tProcessingSession::CloseSession();
        tProcessingSession::SetHostWindow(nullptr);
        tProcessingSession::SetTimelineResolver(nullptr);
        main.reset();
        subsystem->Close();
        delete subsystem;
        ferrix_seams() = kept;
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
    }
    static std::string& Shown()
    {
        static std::string page;
        return page;
    }
    // The run the session starts hands the solution over, as the engine's run would.
    void Hand(const FerrixSolution* solution)
    {
        ferrix_seams().run_session = [this, solution](FerrixSession*) {
            SendMessage(main->window(), RegisterWindowMessage(FERRIX_NOTIFY_NAME), FERRIX_SOLUTION,
                        reinterpret_cast<LPARAM>(solution));
            return 0;
        };
    }
    void RunToEnd()
    {
        main->Pump([] {
            return !ferrix_run_active() && tFerrixLibraryState::Get().session &&
                   tFerrixLibraryState::Get().session->state != tProcessingSession::kStateRunning;
        });
        main->Pump([] { return !ferrix_run_active(); });
    }

    SolvaneProject project;
    suite_testing::TempDir reports;
    FerrixSeams kept;
    tFerrixSubSystem* subsystem = nullptr;
    std::unique_ptr<MainWindow> main;
    long fromSegment = 0, toSegment = 0, pair = 0;
};

// A copy of a handed-over solution the session can own, its rows' occupations the project's
// segments of the stations they name.
FerrixSolution* ForTheProject(const FerrixSolution& solution, const std::string& from, long fromSegment, long toSegment)
{
    auto* s = static_cast<FerrixSolution*>(std::calloc(1, sizeof(FerrixSolution)));
    std::memcpy(s, &solution, sizeof *s);
    s->rows = static_cast<FerrixSolutionRow*>(std::calloc(static_cast<std::size_t>(solution.rowCount), sizeof *s->rows));
    std::memcpy(s->rows, solution.rows, sizeof *s->rows * static_cast<std::size_t>(solution.rowCount));
    for (std::int32_t i = 0; i < solution.rowCount; ++i) {
        FerrixSolutionRow& r = s->rows[i];
        const bool forward = from == r.firstStation;
        r.firstOccupation = static_cast<std::int32_t>(forward ? fromSegment : toSegment);
        r.secondOccupation = static_cast<std::int32_t>(forward ? toSegment : fromSegment);
    }
    return s;
}

// Reads the report folder and the project with Python: every page through xmllint, every picture
// and link a file, every JPEG one for ImageMagick; the saved vector's covariance (metres squared)
// Cholesky-factorised by numpy and set against the body page's figures. Prints "name value"
// lines, and "fault ..." lines for what failed.
const char* const kCheckScript = R"(import html.parser, os, re, sqlite3, subprocess, sys
import numpy
folder, database, pair = sys.argv[1], sys.argv[2], int(sys.argv[3])

class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.rows, self.row, self.cell = [], [], None, None
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if (tag, name) in (("img", "src"), ("a", "href"), ("frame", "src"), ("iframe", "src")) and value:
                self.links.append(value)
        if tag == "tr":
            self.row = []
        if tag in ("td", "th"):
            self.cell = ""
    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None and self.row is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        if tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data

pages = sorted(f for f in os.listdir(folder) if f.endswith(".html"))
print("pages", " ".join(pages))
parsed = {}
for name in pages:
    path = os.path.join(folder, name)
    r = subprocess.run(["xmllint", "--html", "--noout", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0 or r.stdout.strip():
        print("fault xmllint", name, r.stdout.strip()[:200].replace("\n", " "))
    text = open(path, encoding="utf-8", errors="replace").read()
    if "[$" in text:
        print("fault field code in", name)
    page = Page()
    page.feed(text)
    parsed[name] = page
    for link in page.links:
        target = link.split("#")[0]
        if target and not os.path.isfile(target if os.path.isabs(target) else os.path.join(folder, target)):
            print("fault", name, "names", link)
jpegs = sorted(f for f in os.listdir(folder) if f.lower().endswith(".jpg"))
for f in jpegs:
    r = subprocess.run(["identify", os.path.join(folder, f)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0 or " JPEG " not in r.stdout:
        print("fault no JPEG", f)
print("jpegs", len(jpegs))

db = sqlite3.connect(database)
rows = db.execute("SELECT q.CovarianceXX, q.CovarianceXY, q.CovarianceXZ, q.CovarianceYY, q.CovarianceYZ, "
                  "q.CovarianceZZ FROM [Vector Quality] q JOIN Vector v ON v.VectorID = q.VectorID "
                  "WHERE v.PointObsPairID = ?", (pair,)).fetchall()
print("quality rows", len(rows))
if len(rows) == 1:
    xx, xy, xz, yy, yz, zz = (float(v) for v in rows[0])
    c = numpy.array([[xx, xy, xz], [xy, yy, yz], [xz, yz, zz]])
    try:
        lower = numpy.linalg.cholesky(c)
        print("cholesky positive", all(lower[i][i] > 0 for i in range(3)))
        print("sigmas mm", " ".join("%.2f" % (1000 * v) for v in numpy.sqrt(numpy.diag(c))))
    except numpy.linalg.LinAlgError:
        print("fault covariance not positive definite", c.tolist())
    # The body page's covariance table: X row, Y row, Z row of the lower triangle.
    body = [n for n in pages if n != "Summary.html" and not n.startswith(("Contents", "Frame"))]
    found = None
    for r in parsed[body[0]].rows if len(body) == 1 else []:
        if r[:1] in (["X"], ["Y"], ["Z"]) and len(r) == 4:
            found = (found or []) + [r]
    if not found or len(found) != 3:
        print("fault no covariance table in", body)
    else:
        shown = [float(found[0][1]), float(found[1][1]), float(found[1][2]),
                 float(found[2][1]), float(found[2][2]), float(found[2][3])]
        stored = [xx, xy, yy, xz, yz, zz]
        same = all(abs(a - b) <= 1e-5 * max(abs(b), 1e-30) for a, b in zip(shown, stored))
        print("covariance as stored", same, " ".join(found[2][1:]))
        if not same:
            print("fault page", shown, "stored", stored)
)";

class GeonetReport : public geonet_run_test::GeonetRun {
protected:
    GeonetReport() : GeonetRun(false) {}
};

TEST_F(GeonetReport, TheSavedVectorAgreesWithRnx2rtkpAndItsReportReads)
{
    double fixed[3], mean[3];
    if (!geonet_oracle::Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    // rnx2rtkp's vector from 0759 (at its header position) to 3040.
    const double expected[3] = {fixed[0] - files[0].x, fixed[1] - files[0].y, fixed[2] - files[0].z};
    const double expectedLength = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);

    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    {
        // A clean log of a successful run: no trace of an error, the engine's atmosphere table
        // found, every ambiguity line a satellite's, the reference changes each on a line.
        const std::string log = suite_testing::readFile(Path("ferrix.log"));
        ASSERT_NE(log.find("Elapsed processing time"), std::string::npos) << log;
        std::istringstream lines(log);
        std::string line, faults;
        while (std::getline(lines, line)) {
            if (line.find("TRACE") != std::string::npos || line.find("msis90.dat") != std::string::npos ||
                std::regex_search(line, std::regex("satellite 3[3-9]\\b")) ||
                std::regex_search(line, std::regex("Reference satellite changed.*\\..+")))
                faults += line + "\n";
        }
        EXPECT_EQ(faults, "") << log;
    }
    ASSERT_FALSE(host.solutions().empty());
    const FerrixSolution& solved = *host.solutions().back();
    ASSERT_EQ(solved.rowCount, 1);
    const float cutoff = ferrix_GetControls()->FixedBLRejectionRatio;

    Desktop desktop(files[0].marker, files[1].marker, files[0].dat, files[1].dat);
    SolvaneProject& project = desktop.project;
    // The engine writes its result file into the project's processing folder.
    const fs::path processing = fs::path(project.Folder()) / "Baseline Processing";
    fs::create_directories(processing);
    fs::copy_file(Path(solved.resultFile), processing / fs::path(solved.resultFile).filename(),
                  fs::copy_options::overwrite_existing);
    desktop.Hand(ForTheProject(solved, files[0].marker, desktop.fromSegment, desktop.toSegment));

    // A style made through the library, from the system's default, whose reference variance
    // filter takes the pair's solution (its variance factor is about 22), made the active one.
    {
        tFerrixStyleLibrary library;
        ASSERT_EQ(library.NewStyle(tString("GEONET"), 0), 1);
        tNamedControls style{tString("GEONET")};
        style.Read();
        for (int frequency = 0; frequency < 2; ++frequency) {
            style.SolutionFilters().SetFilterFlag(frequency, 2, 40.0);
            style.SolutionFilters().SetFilterReject(frequency, 2, 60.0);
        }
        style.Write();
        library.ActivateStyle(tString("GEONET"));
        EXPECT_EQ(std::string(library.ActiveControls().Name().GetString()), "GEONET");
    }

    // Process, then Save.
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    desktop.RunToEnd();
    tProcessingSession* session = tFerrixLibraryState::Get().session;
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->solutions, 1);
    EXPECT_EQ(session->acceptedSolutions, 1);
    // The dialog's list names the solution by the codes the project stores: a fixed one "Fixed".
    ASSERT_NE(session->dialog, nullptr);
    // Finished: the run's percentage is back at 0.
    EXPECT_EQ(session->state, tProcessingSession::kStateFinished);
    session->dialog->SendMessage(tProcessingDialog::kIdleMessage, 0, 0);
    EXPECT_EQ(session->dialog->Progress().GetPos(), 0);
    ASSERT_EQ(session->dialog->List().GetItemCount(), 1);
    const std::string listed = session->dialog->List().GetItemText(0, 5).GetString();
    EXPECT_NE(listed.find("Fixed"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Wide lane"), std::string::npos) << listed;
    session->SaveResults();

    // One vector on the pair, fixed, from the pair's first end 0759 (its from end's position in
    // DeltaNorth to DeltaUp), its ratio at least the run's rejection cut-off.
    const std::string S = std::to_string(desktop.pair);
    EXPECT_EQ(project.Query("SELECT count(*) FROM Vector WHERE PointObsPairID = " + S), "1\n");
    std::istringstream saved(project.Query(
        "SELECT v.DeltaX, v.DeltaY, v.DeltaZ, v.DeltaNorth, v.DeltaEast, v.DeltaUp, s.SolutionType, s.Ratio, "
        "p.VectorID = v.VectorID FROM Vector v JOIN Solution s ON s.SolutionID = v.SolutionID JOIN [Point Obs Pair] p "
        "ON p.PointObsPairID = v.PointObsPairID WHERE v.PointObsPairID = " + S));
    double d[3], from[3], ratio = 0;
    int type = 0, held = 0;
    char bar;
    ASSERT_TRUE(saved >> d[0] >> bar >> d[1] >> bar >> d[2] >> bar >> from[0] >> bar >> from[1] >> bar >> from[2] >> bar >>
                type >> bar >> ratio >> bar >> held);
    EXPECT_EQ(type, 4);  // fixed
    EXPECT_GE(ratio, cutoff);
    EXPECT_EQ(held, 1);
    EXPECT_LT(std::fabs(from[0] - files[0].x) + std::fabs(from[1] - files[0].y) + std::fabs(from[2] - files[0].z), 5.0);
    double worst = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(std::fabs(d[k] - expected[k]), 0.005) << "component " << k;
        worst = std::max(worst, std::fabs(d[k] - expected[k]));
    }
    std::printf("saved vector - rnx2rtkp fixed static vector: %.4f %.4f %.4f m (largest %.4f m); ratio %.1f, cut-off %.1f\n",
                d[0] - expected[0], d[1] - expected[1], d[2] - expected[2], worst, ratio, cutoff);

    // The report of the selected pair (34006): its frame page is shown.
    tSelectionSet selection;
    selection.Append(static_cast<tTableType>(52), desktop.pair);
    ASSERT_EQ(ReportableSelectedPairs(selection), 1);
    ReportSelectedBaselines(selection);
    const std::string folder = desktop.reports.path() + "/7";
    const std::string name = "BL" + S;
    EXPECT_EQ(Desktop::Shown(), folder + "/Frame" + name + ".html");
    // Nothing selected, or a selection without a pair: nothing to report, the command stays dark.
    {
        EXPECT_EQ(ReportableSelectedPairs(tSelectionSet()), 0);
        tSelectionSet point;
        point.Append(static_cast<tTableType>(1), 1);
        EXPECT_EQ(ReportableSelectedPairs(point), 0);
    }

    // The pages and pictures kept for looking at, when a folder is named.
    if (const char* keep = std::getenv("FERRIX_REPORT_FOLDER"))
        fs::copy(folder, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    const std::string script = dir.path() + "/check_report.py";
    std::ofstream(script) << kCheckScript;
    const std::string checked = suite_testing::CommandOutput("/usr/bin/python3 '" + script + "' '" + folder + "' '" +
                                                             project.Database() + "' " + S + " 2>&1");
    std::printf("%s", checked.c_str());
    EXPECT_EQ(checked.find("fault"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("Traceback"), std::string::npos) << checked;
    EXPECT_NE(checked.find("pages " + name + ".html Contents" + name + ".html Frame" + name + ".html Summary.html\n"),
              std::string::npos)
        << checked;
    EXPECT_NE(checked.find("quality rows 1\ncholesky positive True\n"), std::string::npos) << checked;
    EXPECT_NE(checked.find("covariance as stored True "), std::string::npos) << checked;
    const std::smatch jpegs = [&] {
        std::smatch m;
        std::regex_search(checked, m, std::regex("jpegs (\\d+)"));
        return m;
    }();
    ASSERT_FALSE(jpegs.empty());
    // The combined tracking chart and a residual plot per satellite at least; the two receivers'
    // own charts are the stock picture here, since the project holds none of the tracking flags
    // an import writes.
    EXPECT_TRUE(fs::exists(folder + "/" + name + "CSumm.jpg"));
    EXPECT_TRUE(fs::exists(folder + "/" + name + "R0.jpg"));
    EXPECT_GE(std::stoi(jpegs[1]), 6);

    // The body page names the run's style, and the solution as the list did.
    const std::string body = suite_testing::readFile(folder + "/" + name + ".html");
    EXPECT_NE(body.find("GEONET"), std::string::npos);
    EXPECT_NE(body.find(listed), std::string::npos) << listed;

    // The summary's slope distance: the saved vector's length as the converter writes it, within
    // the comparison's 5 mm of rnx2rtkp's length (the two texts may differ in the last figure).
    const std::string summary = suite_testing::readFile(folder + "/Summary.html");
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const std::string ours = tConvert::Length(length).GetString(), theirs = tConvert::Length(expectedLength).GetString();
    EXPECT_NE(summary.find(ours), std::string::npos) << ours << "\n" << summary;
    EXPECT_LT(std::fabs(length - expectedLength), 0.005);
    std::printf("summary slope distance %s, rnx2rtkp's length %s (%.4f against %.4f m)\n", ours.c_str(), theirs.c_str(),
                length, expectedLength);
}

}  // namespace geonet_report_test
