// The inverse between two points of a project on UTM zone 32 (WGS 84), checked against the
// geodesic, projection and earth-centred tools of GeographicLib; picks in the plan view; the
// history and its report.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tFFI.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tPlanOverlays.h"
#include "desktop/edit/tInverseDialog.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace inverse_test {

using shell_test::MakeProject;
using shell_test::Shell;

constexpr double kDeg = std::numbers::pi / 180;

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

std::vector<double> numbers(const std::string& command)
{
    std::istringstream in(run(command));
    std::vector<double> out;
    for (double v; in >> v;)
        out.push_back(v);
    return out;
}

std::string fixed(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", v);
    return text;
}

std::string sql(const std::string& db, const std::string& statement) { return run("sqlite3 '" + db + "' \"" + statement + "\""); }

size_t lines()
{
    size_t n = 0;
    for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
        if (dynamic_cast<tInverseLine*>(tTopMostModel::TheModel().Get(i)))
            ++n;
    return n;
}

// Latitude, longitude (degrees), convergence (degrees) and scale of a UTM zone 32 grid position.
std::vector<double> Geographic(double east, double north)
{
    return numbers("echo " + fixed(east - 500000) + " " + fixed(north) +
                   " | TransverseMercatorProj -r -l 9 -p 12");
}

// A: 480000 / 5300000 at 100 m; B: 483000 / 5304000 at 150 m; C: no elevation; D deleted.
struct Opened {
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Inverse")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        sql(db, "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, HorizontalQuality) VALUES "
                "(1, 'A', 5300000, 480000, 100, 0), (2, 'B', 5304000, 483000, 150, 0), "
                "(3, 'C', 5301000, 481000, NULL, 0), (4, 'D', 10, 10, 10, 0)");
        sql(db, "DELETE FROM Point WHERE PointID = 4");
        // The positions on the ellipsoid that recomputation would have stored (in degrees).
        const struct {
            int id;
            double east, north, height;
        } stored[] = {{1, 480000, 5300000, 100}, {2, 483000, 5304000, 150}};
        for (const auto& s : stored) {
            const std::vector<double> g = Geographic(s.east, s.north);
            sql(db, "UPDATE Point SET Latitude = " + fixed(g.at(0)) + ", Longitude = " + fixed(g.at(1)) +
                        ", EllipsoidHeight = " + fixed(s.height) + " WHERE PointID = " + std::to_string(s.id));
        }
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
    }
    std::string folder, db;
    bool opened = false;
};

TEST(Inverse, ResultsAgreeWithGeographicLib)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tInverseDialog d;
    ASSERT_TRUE(d.Create(tInverseDialog::IDD));
    EXPECT_FALSE(d.Expanded) << "it opens collapsed";
    EXPECT_FALSE(d.GetDlgItem(1892)->IsWindowEnabled());
    d.GetDlgItem(1339)->SetWindowText("A");
    d.GetDlgItem(1647)->SetWindowText("B");
    EXPECT_EQ(d.FromID, 1);
    EXPECT_EQ(d.ToID, 2);
    d.OnCompute();
    const tInverseResults& r = d.Results;

    const std::vector<double> a = Geographic(480000, 5300000), b = Geographic(483000, 5304000);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    // Grid: the plane.
    EXPECT_NEAR(r.GridDistance, 5000.0, 1e-6);
    EXPECT_NEAR(r.GridAzimuth, std::atan2(3000.0, 4000.0), 1e-12);
    EXPECT_NEAR(r.DeltaElevation, 50.0, 1e-9);
    // Ellipsoid: the geodesic between the two positions.
    const std::vector<double> g =
        numbers("echo " + fixed(a[0]) + " " + fixed(a[1]) + " " + fixed(b[0]) + " " + fixed(b[1]) + " | GeodSolve -i -p 9");
    ASSERT_EQ(g.size(), 3u);
    EXPECT_NEAR(r.EllipsoidDistance, g[2], 1e-3);
    EXPECT_NEAR(r.NSForwardAzimuth, g[0] * kDeg, 1e-7);
    EXPECT_NEAR(r.NSBackAzimuth, std::fmod(g[1] * kDeg + 3 * std::numbers::pi, 2 * std::numbers::pi), 1e-7);
    // The grid scale of the line lies between the point scales of its ends.
    const std::vector<double> m = Geographic(481500, 5302000);
    EXPECT_NEAR(r.GridScaleFactor, (a[3] + 4 * m[3] + b[3]) / 6, 2e-8);
    // At the ground the line is longer than on the ellipsoid.
    ASSERT_FALSE(IsNullDouble(r.GroundDistance));
    EXPECT_GT(r.GroundDistance, r.EllipsoidDistance);
    EXPECT_NEAR(r.CombinedFactor, r.ElevationScaleFactor * r.GridScaleFactor, 1e-15);
    // Convergence: the bearing of grid north from true north at A; t-T the arc-to-chord
    // correction of a 5 km line (a few seconds), not twice the convergence.
    EXPECT_NEAR(d.From.Convergence, a[2] * kDeg, 1e-8);
    EXPECT_NEAR(r.TTCorrection, g[0] * kDeg - a[2] * kDeg - std::atan2(3000.0, 4000.0), 1e-7);
    EXPECT_LT(std::fabs(r.TTCorrection), 10.0 / 3600 * kDeg);
    // Earth-centred: CartConvert of the positions at their heights above the ellipsoid.
    const std::vector<double> xa = numbers("echo " + fixed(a[0]) + " " + fixed(a[1]) + " 100 | CartConvert -p 6");
    const std::vector<double> xb = numbers("echo " + fixed(b[0]) + " " + fixed(b[1]) + " 150 | CartConvert -p 6");
    ASSERT_EQ(xa.size(), 3u);
    ASSERT_EQ(xb.size(), 3u);
    EXPECT_NEAR(d.From.X, xa[0], 1e-3);
    EXPECT_NEAR(d.From.Y, xa[1], 1e-3);
    EXPECT_NEAR(d.From.Z, xa[2], 1e-3);
    EXPECT_NEAR(r.DeltaX, xb[0] - xa[0], 1e-3);
    EXPECT_NEAR(r.DeltaZ, xb[2] - xa[2], 1e-3);
    EXPECT_NEAR(r.SlopeDistance, std::hypot(xb[0] - xa[0], xb[1] - xa[1], xb[2] - xa[2]), 1e-3);
    // The line over the plan view, and Store enabled.
    ASSERT_TRUE(d.ResultLine->IsVisible());
    ASSERT_TRUE(d.ResultLine->From().has_value());
    EXPECT_DOUBLE_EQ(d.ResultLine->To()->x, 483000);
    EXPECT_TRUE(d.GetDlgItem(1904)->IsWindowEnabled());
    d.OnCancel();
}

TEST(Inverse, MissingPointsGiveNullsNotTheGridOrigin)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    // A point whose row is gone holds no position at all.
    tInversePoint gone;
    gone.Load(4);
    EXPECT_EQ(gone.RecordID, 4);
    for (double v : {gone.East, gone.North, gone.Elevation, gone.X, gone.Convergence})
        EXPECT_TRUE(IsNullDouble(v)) << v;
    tInversePoint a;
    a.Load(1);
    tInverseResults r;
    r.Compute(a, gone);
    for (double v : {r.GridDistance, r.GridAzimuth, r.EllipsoidDistance, r.GroundDistance, r.DeltaElevation, r.SlopeDistance})
        EXPECT_TRUE(IsNullDouble(v)) << v;

    tInverseDialog d;
    ASSERT_TRUE(d.Create(tInverseDialog::IDD));
    // Only From: all null, no line, Store stays off.
    d.GetDlgItem(1339)->SetWindowText("A");
    d.OnCompute();
    EXPECT_TRUE(IsNullDouble(d.Results.GridDistance));
    EXPECT_FALSE(d.ResultLine->IsVisible());
    EXPECT_FALSE(d.GetDlgItem(1904)->IsWindowEnabled());
    // The same point twice: distances 0, no scale factor (no division by 0).
    d.GetDlgItem(1647)->SetWindowText("A");
    d.OnCompute();
    EXPECT_NEAR(d.Results.GridDistance, 0, 1e-9);
    EXPECT_TRUE(IsNullDouble(d.Results.GridScaleFactor));
    EXPECT_TRUE(IsNullDouble(d.Results.ElevationScaleFactor));
    EXPECT_TRUE(IsNullDouble(d.Results.CombinedFactor));
    // A deleted point picked as To: nothing is computed against the origin.
    d.ToID = 4;
    d.FromID = 1;
    d.From.Load(1);
    d.To.Load(4);
    d.Results.Compute(d.From, d.To);
    EXPECT_TRUE(IsNullDouble(d.Results.GridDistance));
    d.OnCancel();
}

// A pick: the cursor over a point (preview), then a click (commit), with the focus on a control.
void pick(tInverseDialog& d, int focus, const char* name, bool click)
{
    d.GetDlgItem(focus)->SetFocus();
    tFFI cursor(tFFI::kCursor, focus);
    cursor.SetPointID(name);
    d.DoFFI(&cursor);
    if (click) {
        tFFI clicked(tFFI::kClick, focus);
        clicked.SetPointID(name);
        d.DoFFI(&clicked);
    }
}

TEST(Inverse, PicksFillFromThenToAndFollowTheRadioButtons)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tInverseDialog d;
    ASSERT_TRUE(d.Create(tInverseDialog::IDD));
    ASSERT_EQ(lines(), 2u);
    pick(d, 1339, "A", true);
    EXPECT_EQ(d.FromID, 1);
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(1647)) << "the To edit is next";
    pick(d, 1647, "B", false);
    EXPECT_TRUE(d.PreviewLine->IsVisible()) << "the pair a click would make is previewed";
    EXPECT_FALSE(d.ResultLine->IsVisible());
    pick(d, 1647, "B", true);
    EXPECT_EQ(d.ToID, 2);
    EXPECT_TRUE(d.ResultLine->IsVisible());
    EXPECT_FALSE(d.PreviewLine->IsVisible());
    EXPECT_NEAR(d.Results.GridDistance, 5000, 1e-6);

    struct Case {
        int radio;
        long from, to;
    } cases[] = {{1394, 1, 3}, {1395, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        d.FromID = 1;
        d.ToID = 2;
        d.CheckRadioButton(1394, 1395, c.radio);
        pick(d, c.radio, "C", true);
        EXPECT_EQ(d.FromID, c.from);
        EXPECT_EQ(d.ToID, c.to);
        EXPECT_STREQ(d.GetDlgItem(1339)->GetWindowTextString().GetString(), c.from == 1 ? "A" : "B");
    }
    // C has no elevation: the ellipsoid and ground distances need one, the grid does not.
    EXPECT_FALSE(IsNullDouble(d.Results.GridDistance));
    EXPECT_TRUE(IsNullDouble(d.Results.DeltaElevation));

    // A double-click starts again from the picked point.
    d.GetDlgItem(1647)->SetFocus();
    tFFI over(tFFI::kCursor, 1647);
    over.SetPointID("A");
    d.DoFFI(&over);
    ASSERT_NE(over.DoubleClickHandler(), nullptr);
    over.DoubleClickHandler()(over.DoubleClickDialog());
    EXPECT_EQ(d.FromID, 1);
    EXPECT_EQ(d.ToID, 0);
    EXPECT_TRUE(IsNullDouble(d.Results.GridDistance));
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(1647));
    // Event 3 hides the preview.
    pick(d, 1647, "B", false);
    EXPECT_TRUE(d.PreviewLine->IsVisible());
    tFFI clear(tFFI::kClear, 1647);
    d.DoFFI(&clear);
    EXPECT_FALSE(d.PreviewLine->IsVisible());
    d.OnCancel();
}

TEST(Inverse, TheDialogsLinesGoWithIt)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    {
        tInverseDialog d;
        EXPECT_EQ(lines(), 2u);
    }
    EXPECT_EQ(lines(), 0u);
}

struct Reports {
    explicit Reports(Shell& shell) : folder(shell.dir.file("Reports"))
    {
        tReporterBase::SetTemplateDirectory(SUITE_SOURCE_DIR "/resources/desktopfw/Reports");
        tReporterBase::SetReportsDirectory(folder.c_str());
        tReporterBase::SetViewer([](const tString& name) {
            shown.push_back(name.GetString());
            return true;
        });
        shown.clear();
    }
    ~Reports()
    {
        tReporterBase::SetTemplateDirectory("");
        tReporterBase::SetReportsDirectory("");
        tReporterBase::SetViewer(nullptr);
    }
    std::string folder;
    static inline std::vector<std::string> shown;
};

std::string read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The section names in the order they appear in the report (by the table heads and cells the
// template gives them).
std::vector<std::string> order(const std::string& html)
{
    std::vector<std::string> out;
    const std::vector<std::pair<std::string, std::string>> marks = {
        {"<th>Grid azimuth</th>", "Brief Header"},
        {"<tr><td>A</td><td>B</td>", "Brief Detail"},
        {"</tbody>\n</table>\n<table>\n<thead><tr><th></th>", "Brief Footer"},
        {"<th>From: A</th>", "Detailed"},
    };
    for (size_t at = 0; at < html.size(); ++at)
        for (const auto& [mark, name] : marks)
            if (html.compare(at, mark.size(), mark) == 0)
                out.push_back(name);
    return out;
}

TEST(Inverse, HistoryReportsBriefBlocksAndDetails)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    Reports reports(shell);
    tInverseDialog d;
    ASSERT_TRUE(d.Create(tInverseDialog::IDD));
    EXPECT_FALSE(d.GetDlgItem(1905)->IsWindowEnabled());
    EXPECT_TRUE(d.Report(true).IsEmpty()) << "nothing to report";
    d.GetDlgItem(1339)->SetWindowText("A");
    d.GetDlgItem(1647)->SetWindowText("B");
    d.OnCompute();
    d.OnStore();
    d.OnStore();
    EXPECT_TRUE(d.GetDlgItem(1905)->IsWindowEnabled());
    d.OnExpand();
    EXPECT_TRUE(d.Expanded);
    EXPECT_TRUE(d.GetDlgItem(1892)->IsWindowEnabled());
    d.OnStore();
    const std::string file = d.Report(true).GetString();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(Reports::shown.size(), 1u);
    std::string html = read(file);
    EXPECT_EQ(order(html), (std::vector<std::string>{"Brief Header", "Brief Detail", "Brief Detail", "Brief Footer", "Detailed"}));
    EXPECT_EQ(html.find("[$"), std::string::npos) << "every field code is filled";
    EXPECT_EQ(run("xmllint --html --noout '" + file + "' 2>&1"), "");

    // Detailed first, then brief: the footer closes the brief block after the last record.
    d.History.clear();
    d.OnStore();
    d.OnExpand();
    d.OnStore();
    d.OnOK();
    EXPECT_EQ(Reports::shown.size(), 1u) << "OK writes without showing";
    html = read(file);
    EXPECT_EQ(order(html), (std::vector<std::string>{"Detailed", "Brief Header", "Brief Detail"}));
    const size_t last = html.rfind("<tr><td>A</td><td>B</td>");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(html.find("</tbody>\n</table>", last), std::string::npos) << "the footer closes the brief block";
    EXPECT_EQ(run("xmllint --html --noout '" + file + "' 2>&1"), "");
    EXPECT_FALSE(d.ResultLine->IsVisible()) << "OK hides the lines";
    EXPECT_FALSE(d.IsEnded());
    d.OnCancel();
}

// The grid azimuth is the bearing atan2(ΔE, ΔN), in the dialog and in both forms of the report,
// whichever quadrant the line points into.
TEST(Inverse, TheGridAzimuthShownAndReportedIsTheBearing)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    Reports reports(shell);
    tInverseDialog d;
    ASSERT_TRUE(d.Create(tInverseDialog::IDD));
    const struct {
        const char *from, *to;
        double bearing;
        const char* shown;
    } cases[] = {
        {"A", "B", std::atan2(3000.0, 4000.0), "36°52.19386'"},
        {"B", "A", std::atan2(-3000.0, -4000.0) + 2 * std::numbers::pi, "216°52.19386'"},
    };
    for (const auto& c : cases) {
        d.GetDlgItem(1339)->SetWindowText(c.from);
        d.GetDlgItem(1647)->SetWindowText(c.to);
        d.OnCompute();
        EXPECT_NEAR(d.Results.GridAzimuth, c.bearing, 1e-12) << c.from << c.to;
        EXPECT_EQ(std::string(d.GetDlgItem(1897)->GetWindowTextString().GetString()), c.shown) << c.from << c.to;
        // Compute reads the shown values back before it computes again: they stay bearings.
        d.OnCompute();
        EXPECT_NEAR(d.Results.GridAzimuth, c.bearing, 1e-12) << c.from << c.to;
        d.OnStore();
    }
    d.OnExpand();
    d.OnStore();
    const std::string html = read(d.Report(false).GetString());
    EXPECT_NE(html.find("<tr><td>A</td><td>B</td><td class=\"n\">36&deg;52'</td>"), std::string::npos) << "the brief row";
    EXPECT_NE(html.find("<tr><td>B</td><td>A</td><td class=\"n\">216&deg;52'</td>"), std::string::npos) << "the brief row";
    EXPECT_NE(html.find("<tr><td>Grid azimuth</td><td class=\"n\">216&deg;52'</td></tr>"), std::string::npos) << "the detailed record";
    EXPECT_EQ(html.find("53&deg;08'"), std::string::npos) << "never 90° less the bearing";
    EXPECT_EQ(html.find("233&deg;08'"), std::string::npos) << "never 90° less the bearing";
    d.OnCancel();
}

// Opening another project ends the dialog the way Cancel does: the old project's results and
// lines go with it, and its history is written to the old project's report.
TEST(Inverse, OpeningAnotherProjectClosesTheDialog)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    Reports reports(shell);
    auto* d = new tInverseDialog(nullptr);
    ASSERT_TRUE(d->DoSemiModal());
    d->GetDlgItem(1339)->SetWindowText("A");
    d->GetDlgItem(1647)->SetWindowText("B");
    d->OnCompute();
    d->OnStore();
    ASSERT_EQ(tSemiModality::TheDialog(), d);
    const std::string other = shell.dir.file("Projects/Other");
    MakeProject(other);
    ASSERT_NE(shell.app->OpenDocumentFile(other.c_str()), nullptr);
    shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << "the dialog is closed";
    EXPECT_EQ(lines(), 0u) << "its lines are gone from the plan";
    const std::string found = run("find '" + reports.folder + "' -name Inverse.html");
    ASSERT_FALSE(found.empty()) << "Cancel writes the report";
    EXPECT_NE(read(found.substr(0, found.find('\n'))).find("<tr><td>A</td><td>B</td>"), std::string::npos)
        << "the stored inverse is reported as Cancel reports it";
}

}  // namespace inverse_test
