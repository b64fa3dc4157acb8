// The datum grid computation: grids and parameters against a PROJ Helmert pipeline, the report, the
// passes, and the faults of failed passes.
#include "gridtool/datumgrid/DatumGrid.h"
#include "gridtool/datumgrid/SevenParameters.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

using namespace drummel;

namespace {

// The last number is the first eccentricity squared, not the flattening. Both ellipsoids must
// agree with the ones PROJ knows as GRS80 and bessel, or the comparison with cct breaks.
const DatumEllipsoid kGrs80{"GRS 1980", 6378137.0, 0.0066943800229008};
const DatumEllipsoid kBessel{"Bessel 1841", 6377397.155, 0.0066743722318021};
const char* kHelmert = "+proj=helmert +x=598.1 +y=73.7 +z=418.2 +rx=0.202 +ry=0.045 +rz=-2.455 +s=6.7 +convention=coordinate_frame +exact";

// Stands in for the user: it answers from preset values and records what the wizard showed, in
// order, so tests can check the sequence of passes and questions.
struct FakeUi : DatumGridUi {
    // With 6 a run goes on over existing files; with 7 it ends at the output files page.
    int yesNo = 6;
    int residualAnswer = 1;
    std::vector<std::string> messages, questions;
    std::vector<unsigned> captions, buttons;
    std::vector<std::vector<ResidualRow>> residuals;
    ProgressModel progress;
    int AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return yesNo;
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    int progressOpen = 0;  // progress windows of passes not yet closed
    // Hands out the same progress model for each pass, so a cancel requested before a pass starts
    // is still seen in it.
    IProgress& Progress(unsigned captionId) override
    {
        captions.push_back(captionId);
        ++progressOpen;
        return progress;
    }
    void EndProgress() override { --progressOpen; }
    int ShowResiduals(const std::vector<ResidualRow>& rows, unsigned buttonTextId) override
    {
        residuals.push_back(rows);
        buttons.push_back(buttonTextId);
        return residualAnswer;
    }
};

// Runs through the shell, which answers 0 when the program is found. It lets the comparison be
// skipped instead of failing on a machine without PROJ's tools.
bool haveCct() { return std::system("command -v cct >/dev/null 2>&1") == 0; }

// Feeds the input to cct through a file and returns its whole output as one flat list. A point
// yields four numbers, longitude, latitude, height and time, so value k of point i stands at 4 * i
// + k. If the command cannot be started the list is empty, which the callers' size assertions
// catch.
std::vector<double> cctNumbers(const std::string& pipeline, const std::string& input, const suite_testing::TempDir& dir)
{
    const std::string in = dir.write("cct-in.txt", input);
    std::string out;
    if (std::FILE* p = ::popen(("cct -d 12 " + pipeline + " < " + in).c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    // Tokens one by one: the time column reads "inf".
    std::vector<double> v;
    std::istringstream s(out);
    std::string token;
    // strtod turns "inf" into an infinity, where extracting doubles straight from the stream would
    // stop at it and lose the points that follow.
    while (s >> token)
        v.push_back(std::strtod(token.c_str(), nullptr));
    return v;
}

// Fills the source side only; the target side is left for give().
ControlPoint point(const std::string& name, double latDeg, double lonDeg, double h)
{
    ControlPoint p;
    p.name = name;
    p.fromLat = latDeg * kRadiansPerDegree;
    p.fromLon = lonDeg * kRadiansPerDegree;
    p.fromHeight = h;
    return p;
}

// Sets the target side from degrees. A component flagged false still has its number written, so a
// test can pass a deliberately wrong value and see whether a pass replaces it.
void give(ControlPoint& p, double latDeg, double lonDeg, double h, bool lat = true, bool lon = true, bool height = true)
{
    p.toLat = latDeg * kRadiansPerDegree;
    // Negative longitudes move into the range up to 360: -1 becomes 359.
    p.toLon = (lonDeg < 0 ? lonDeg + 360 : lonDeg) * kRadiansPerDegree;
    p.toHeight = h;
    p.toLatKnown = p.toLatGiven = lat;
    p.toLonKnown = p.toLonGiven = lon;
    p.toHeightKnown = p.toHeightGiven = height;
}

// Same points on both datums: identical ellipsoids and coordinates.
void sameDatum(CDatumGridWizard& w, const std::vector<ControlPoint>& pts)
{
    // Works on a copy of each point, so the caller's list keeps its target side unset.
    for (ControlPoint p : pts) {
        give(p, p.fromLat * kDegreesPerRadian, p.fromLon * kDegreesPerRadian, p.fromHeight);
        w.AddPoint(&p);
    }
}

// Puts the three grids and the report into the temporary folder, so that counting its entries
// shows whether a pass left anything behind.
void outputs(CDatumGridWizard& w, const suite_testing::TempDir& dir)
{
    w.settings.latFileName = dir.file("sitelat.dgf");
    w.settings.lonFileName = dir.file("sitelon.dgf");
    w.settings.hgtFileName = dir.file("sitehgt.dgf");
    w.settings.reportFileName = dir.file("report.asc");
}

// Counts entries of whatever name, so a leftover temporary file would show as well as a finished
// grid.
std::size_t filesIn(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Starting from NAN makes the caller's comparison fail too if the interpolation writes no value.
double gridValue(const std::string& path, double lat, double lon, std::int16_t expected = gridfile::kGridOk)
{
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    double v = NAN;
    EXPECT_EQ(g.Interpolate(lat, lon, v), expected) << path << " " << lat << " " << lon;
    return v;
}

} // namespace

// Uses cct as an independent reference twice: first to move the control points, from which the
// solver must recover the pipeline's parameters, then to move grid nodes, whose shifts the written
// grids must reproduce.
TEST(DatumGrid, HelmertPipelineGivesItsParametersAndGrids)
{
    if (!haveCct())
        GTEST_SKIP() << "cct is not installed";
    suite_testing::TempDir dir;
    // Goes from geodetic to earth-centred on GRS80, applies the Helmert step there, and returns to
    // geodetic on Bessel.
    const std::string pipeline = std::string("+proj=pipeline +step +proj=cart +ellps=GRS80 +step ") + kHelmert + " +step +inv +proj=cart +ellps=bessel";
    // Twelve points over about 1.5 x 2 degrees.
    std::vector<ControlPoint> pts;
    std::ostringstream in;
    in.precision(15);
    for (int i = 0; i < 12; ++i) {
        // The different remainders and quotients of i scatter the points so that they fix all
        // seven parameters. For i = 5 the latitude is 50 + 0.13 + 0.05 = 50.18, the longitude 8 +
        // 0.5 + 0.14 = 8.64 and the height 100 + 185 = 285.
        pts.push_back(point("P" + std::to_string(i + 1), 50.0 + 0.13 * (i % 4) + 0.05 * (i / 4), 8.0 + 0.5 * (i / 4) + 0.07 * (i % 3), 100.0 + 37 * i));
        in << pts.back().fromLon * kDegreesPerRadian << " " << pts.back().fromLat * kDegreesPerRadian << " " << pts.back().fromHeight << "\n";
    }
    const std::vector<double> moved = cctNumbers(pipeline, in.str(), dir);
    ASSERT_EQ(moved.size(), pts.size() * 4);
    CDatumGridWizard w;
    w.settings.from = kGrs80;
    w.settings.to = kBessel;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // cct puts longitude first while give() takes latitude first, hence the swapped indices.
        give(pts[i], moved[4 * i + 1], moved[4 * i], moved[4 * i + 2]);
        w.AddPoint(&pts[i]);
    }
    ASSERT_TRUE(w.PrepareControlPoints());

    // All points in one solution: the pipeline's seven parameters.
    CVector p{0, 0, 0, 0, 0, 0, 1};
    CMatrix residuals;
    // The start is no shift, no rotation and scale 1. Mask 0 leaves every parameter free, so the
    // zeros passed as fixed values are not used. Failures are negative, so a result above 0 means
    // convergence.
    ASSERT_GT(SolveSevenParameters(w.fromXYZ.data(), w.toXYZ.data(), 12, 0, CVector(7), p, residuals, 1e-5, 10), 0);
    // Arc-seconds in a radian, 180 * 3600 / pi, to bring the solved rotations into the pipeline's
    // unit.
    const double seconds = 206264.80624709636;
    EXPECT_NEAR(p[0], 598.1, 1e-3);
    EXPECT_NEAR(p[1], 73.7, 1e-3);
    EXPECT_NEAR(p[2], 418.2, 1e-3);
    EXPECT_NEAR(p[3] * seconds, 0.202, 1e-5);
    EXPECT_NEAR(p[4] * seconds, 0.045, 1e-5);
    EXPECT_NEAR(p[5] * seconds, -2.455, 1e-5);
    EXPECT_NEAR((p[6] - 1) * 1e6, 6.7, 1e-6);

    // The grids: at every node the shift the pipeline gives there (at the mean height).
    outputs(w, dir);
    w.settings.selectionMethod = 0;
    w.settings.nearestCount = 5;
    FakeUi ui;
    ASSERT_EQ(w.RunComputation(ui), kPassOk) << (ui.messages.empty() ? "" : ui.messages[0]);
    // Every point is complete on both datums, so one pass is enough and its residuals offer OK
    // rather than a next pass.
    EXPECT_EQ(ui.buttons, std::vector<unsigned>{kMsgButtonOk});
    // More than one group shows that nodes were solved from different sets of points, so the grid
    // check below covers more than a single solution.
    EXPECT_GT(w.Groups().size(), 1u);
    const DatumGridSettings& s = w.settings;
    double meanHeight = 0;
    // Heights run from 100 to 507 in steps of 37, so the mean is 303.5.
    for (const ControlPoint& cp : pts)
        meanHeight += cp.fromHeight / pts.size();
    std::ostringstream nodes;
    // The stream's default of six significant digits would turn 50.1234567 into 50.1235, about 5
    // metres away on the ground.
    nodes.precision(15);
    std::vector<std::pair<double, double>> where;
    // Every third row and column is enough to sample the grid and keeps the number of points sent
    // to cct small.
    for (int r = 0; r < w.Rows(); r += 3)
        for (int c = 0; c < w.Columns(); c += 3) {
            where.emplace_back(s.minLat + r * s.latInterval, s.minLon + c * s.lonInterval);
            nodes << where.back().second << " " << where.back().first << " " << meanHeight << "\n";
        }
    const std::vector<double> expected = cctNumbers(pipeline, nodes.str(), dir);
    ASSERT_EQ(expected.size(), where.size() * 4);
    for (std::size_t i = 0; i < where.size(); ++i) {
        const auto [lat, lon] = where[i];
        // The latitude and longitude grids hold arc-seconds, hence the factor 3600, and the height
        // grid metres. A tolerance of 2e-5 arc-seconds is about 0.6 mm in latitude.
        EXPECT_NEAR(gridValue(s.latFileName, lat, lon), (expected[4 * i + 1] - lat) * 3600, 2e-5) << lat << " " << lon;
        EXPECT_NEAR(gridValue(s.lonFileName, lat, lon), (expected[4 * i] - lon) * 3600, 2e-5) << lat << " " << lon;
        EXPECT_NEAR(gridValue(s.hgtFileName, lat, lon), expected[4 * i + 2] - meanHeight, 1e-3) << lat << " " << lon;
    }
    // The residuals of a transformation the points obey exactly are those of the grid interpolation.
    ASSERT_EQ(ui.residuals.size(), 1u);
    // Three rows of statistics come ahead of one row for each of the twelve points.
    ASSERT_EQ(ui.residuals[0].size(), 3u + 12u);
    EXPECT_EQ(ui.residuals[0][0].name, "Minimum");
    EXPECT_LT(ui.residuals[0][1].length, 0.01);
    // Grids carry the value-range trailer their headers announce.
    std::int16_t status = 0;
    gridfile::CGridFile g(s.latFileName, status);
    double lo = 0, hi = 0;
    EXPECT_EQ(g.GetValueRange(lo, hi), gridfile::kGridOk);
    EXPECT_LT(lo, hi);
}

// Checks the report byte by byte on a grid small enough to work out by hand, then a pass in which
// no node can be solved, then a report that cannot be written.
TEST(DatumGrid, ReportFileAndGroups)
{
    suite_testing::TempDir dir;
    CDatumGridWizard w;
    w.settings.from = w.settings.to = kGrs80;
    // Three points in the west, three in the east; each node takes its own side's three.
    sameDatum(w, {point("A", 45.0, 7.0, 10), point("B", 45.2, 7.1, 20), point("C", 45.1, 7.2, 30), point("D", 45.0, 9.0, 10),
                  point("E", 45.2, 9.1, 20), point("F", 45.1, 9.2, 30)});
    w.PrepareControlPoints();
    outputs(w, dir);
    // Latitudes 45.0, 45.1 and 45.2 with longitudes 7 and 9 give three rows of two nodes, one
    // column at each cluster of points.
    w.settings.minLat = 45.0;
    w.settings.maxLat = 45.2;
    w.settings.latInterval = 0.1;
    w.settings.minLon = 7.0;
    w.settings.maxLon = 9.0;
    w.settings.lonInterval = 2.0;
    FakeUi ui;
    ASSERT_EQ(w.ComputePass(kMsgPassThreeD, ui), kPassOk);
    const std::string report = suite_testing::readFile(w.settings.reportFileName);
    // Each map line is eight characters plus CR LF, so three lines make the 30 bytes compared. The
    // western column belongs to group 1 and the eastern to group 2.
    EXPECT_EQ(report.substr(0, 30), "  1   2 \r\n  1   2 \r\n  1   2 \r\n");
    EXPECT_NE(report.find("\r\n\r\nParameter Group #1\r\n--------------------\r\nStations : A, B, C\r\n"), std::string::npos);
    EXPECT_NE(report.find("Stations : D, E, F\r\n"), std::string::npos);
    EXPECT_NE(report.find("Scale Factor = 1.000000000000\r\n\r\n"), std::string::npos);
    // Same datum both sides: every residual and statistic below half a millimetre; zero shifts.
    for (const ResidualRow& row : ui.residuals.at(0))
        EXPECT_LT(std::fabs(row.length), 0.0005) << row.name;
    // Longitude 8 lies midway between the two columns, so the value mixes both groups; each must
    // be zero.
    EXPECT_NEAR(gridValue(w.settings.latFileName, 45.1, 8.0), 0, 1e-6);

    // No node within the radius of any point: all missing, the map all 0, no groups.
    w.settings.selectionMethod = 1;
    // The nodes at 45.0, 7.0 and 45.0, 9.0 coincide with points A and D, yet the map expects 0
    // there too: a single point makes no group.
    w.settings.searchRadius = 10;
    ASSERT_EQ(w.ComputePass(kMsgPassThreeD, ui), kPassOk);
    EXPECT_EQ(suite_testing::readFile(w.settings.reportFileName), "  0   0 \r\n  0   0 \r\n  0   0 \r\n\r\n");
    EXPECT_EQ(ui.residuals.back()[0].hasValue, false);

    // A report that cannot be written is said, and the pass still shows its residuals.
    w.settings.reportFileName = dir.file("no/such/folder/report.asc");
    const std::size_t shown = ui.residuals.size();
    ASSERT_EQ(w.ComputePass(kMsgPassThreeD, ui), kPassOk);
    ASSERT_FALSE(ui.messages.empty());
    // rfind with position 0 tests that the message begins with the resource text; what follows it
    // is left open.
    EXPECT_EQ(ui.messages.back().rfind(LoadResourceText(kMsgReportFailed), 0), 0u);
    EXPECT_EQ(ui.residuals.size(), shown + 1);
}

// Covers two ways for a pass to fail, an unsolvable set of points and a cancel. In both the folder
// must stay empty and the progress window must be closed again.
TEST(DatumGrid, FailedPassesLeaveNoGrids)
{
    suite_testing::TempDir dir;
    CDatumGridWizard w;
    w.settings.from = w.settings.to = kGrs80;
    // Points on one meridian are no line in space, but they have no spread in longitude: the default
    // extent still has two columns.
    sameDatum(w, {point("A", 45.0, 7.0, 10), point("B", 45.1, 7.0, 20), point("C", 45.2, 7.0, 30)});
    w.PrepareControlPoints();
    EXPECT_GT(w.settings.maxLon, w.settings.minLon);
    // Three points on one straight line in space: no parameters can be solved.
    const CVector a = GeodeticToXYZ(kGrs80.semiMajorAxis, kGrs80.eccentricitySquared, 45 * kRadiansPerDegree, 7 * kRadiansPerDegree, 0);
    const CVector b = GeodeticToXYZ(kGrs80.semiMajorAxis, kGrs80.eccentricitySquared, 45.1 * kRadiansPerDegree, 7.1 * kRadiansPerDegree, 0);
    std::vector<ControlPoint> line;
    // The values 0, 1 and 2 give a, b and a point as far again beyond b on the same chord. The
    // third lies roughly 29 m above the ellipsoid, so its height has to be kept. Rotation about
    // the line stays open, which makes the normal equations singular.
    for (double t : {0.0, 1.0, 2.0}) {
        double lat = 0, lon = 0, h = 0;
        XYZToGeodetic(kGrs80.semiMajorAxis, kGrs80.eccentricitySquared, a + t * (b - a), lat, lon, h);
        line.push_back(point("L" + std::to_string(int(t)), lat * kDegreesPerRadian, lon * kDegreesPerRadian, h));
    }
    w.RemoveAllPoints();
    sameDatum(w, line);
    w.PrepareControlPoints();
    outputs(w, dir);
    FakeUi ui;
    EXPECT_EQ(w.ComputePass(kMsgPassThreeD, ui), kPassBack);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], LoadResourceText(59462));
    EXPECT_EQ(filesIn(dir.path()), 0u);
    EXPECT_EQ(ui.progressOpen, 0);

    // Cancel in the progress window.
    CDatumGridWizard v;
    v.settings.from = v.settings.to = kGrs80;
    sameDatum(v, {point("A", 45.0, 7.0, 10), point("B", 45.2, 7.1, 20), point("C", 45.1, 7.3, 30)});
    v.PrepareControlPoints();
    outputs(v, dir);
    // Requested before the pass begins. These three points do not lie on one line, so the failure
    // comes from the cancel and not from the solver.
    ui.progress.RequestCancel();
    EXPECT_EQ(v.ComputePass(kMsgPassThreeD, ui), kPassBack);
    // The folder is the one used for the first failure, still empty at that point, so the count
    // covers both wizards.
    EXPECT_EQ(filesIn(dir.path()), 0u);
    EXPECT_EQ(ui.progressOpen, 0);
}

// The points straddle the 180 degree meridian. XYZToGeodetic answers -178.5 for 181.5, so a plain
// difference of longitudes would be off by 360 degrees, or 1296000 arc-seconds.
TEST(DatumGrid, LongitudeShiftsEastOf180AreSmall)
{
    suite_testing::TempDir dir;
    CDatumGridWizard w;
    w.settings.from = w.settings.to = kGrs80;
    std::vector<ControlPoint> pts = {point("A", -40.0, 179.0, 0), point("B", -39.0, 181.0, 0), point("C", -40.5, 182.0, 0),
                                     point("D", -39.5, 179.5, 0)};
    for (ControlPoint& p : pts) {
        // Offsets both coordinates by a known small amount, and 2e-4 degrees of longitude times
        // 3600 gives the 0.72 arc-seconds expected below.
        give(p, p.fromLat * kDegreesPerRadian + 1e-4, p.fromLon * kDegreesPerRadian + 2e-4, p.fromHeight);
        w.AddPoint(&p);
    }
    w.PrepareControlPoints();
    EXPECT_GT(w.settings.maxLon, 180);
    outputs(w, dir);
    FakeUi ui;
    ASSERT_EQ(w.ComputePass(kMsgPassThreeD, ui), kPassOk);
    const double shift = gridValue(w.settings.lonFileName, -40, 181.5);
    EXPECT_NEAR(shift, 0.72, 0.01);  // 2e-4 degrees, not a whole turn less
}

// Runs all three passes: four complete points give the first grids, from which the missing height
// of TWO and the missing position of ONE are then filled in. It then repeats the run and steps
// back in the middle.
TEST(DatumGrid, PassesCompletePointsAndEnd)
{
    suite_testing::TempDir dir;
    CDatumGridWizard w;
    w.settings.from = w.settings.to = kGrs80;
    sameDatum(w, {point("A", 45.0, 7.0, 10), point("B", 45.4, 7.1, 20), point("C", 45.1, 7.5, 30), point("D", 45.3, 7.4, 40)});
    ControlPoint two = point("TWO", 45.2, 7.2, 50), one = point("ONE", 45.25, 7.3, 60), far = point("FAR", 44.0, 7.3, 60);
    give(two, 45.2, 7.2, 0, true, true, false);
    // The zeros for latitude and longitude are placeholders flagged as unknown.
    give(one, 0, 0, 60, false, false, true);
    give(far, 44.0, 7.3, 0, true, true, false);  // outside the grid: cannot be completed
    w.AddPoint(&two);
    w.AddPoint(&one);
    w.PrepareControlPoints();
    w.AddPoint(&far);  // added after the extent was set
    w.PrepareControlPoints();
    // The southern edge is set by hand so that FAR at latitude 44.0 is certain to fall outside,
    // whatever extent the preparation chose.
    w.settings.minLat = 44.9;
    w.settings.maxLat = 45.5;
    w.settings.latInterval = 0.05;
    outputs(w, dir);
    FakeUi ui;
    EXPECT_EQ(w.RunComputation(ui), kPassOk);
    // The order matters: complete points first, then those lacking a height, then those with only
    // a height.
    EXPECT_EQ(ui.captions, (std::vector<unsigned>{kMsgPassThreeD, kMsgPassTwoD, kMsgPassOneD}));
    EXPECT_EQ(ui.buttons, (std::vector<unsigned>{kMsgButtonNextPass, kMsgButtonNextPass, kMsgButtonOk}));
    ASSERT_EQ(ui.messages.size(), 1u);
    // One message lists the points that could not be completed; the line break before the name
    // shows that FAR starts a line of its own.
    EXPECT_NE(ui.messages[0].find("\nFAR"), std::string::npos);
    EXPECT_TRUE(w.points[4].Is3D());
    // The target height was entered as 0 and flagged unknown, so reading 50 proves that the pass
    // replaced it.
    EXPECT_NEAR(w.points[4].toHeight, 50, 1e-3);  // same datum: the completed height is its own
    EXPECT_TRUE(w.points[5].Is3D());
    EXPECT_FALSE(w.overwriteConfirmed);

    // Back in the residuals of the second pass: the completed points are 2D and 1D again.
    CDatumGridWizard again = w;
    // The copy carries the points completed above. Without the reset there would be nothing left
    // to complete and the later passes would not come up again.
    again.ResetFilledComponents();
    ui = FakeUi();
    ui.yesNo = 6;
    again.settings.reportFileName = dir.file("report2.asc");
    // Calls the base first so that the count includes the current display: it is 2 at the second
    // pass, which is answered with back, while the first goes on.
    struct BackSecond : FakeUi {
        int ShowResiduals(const std::vector<ResidualRow>& rows, unsigned id) override
        {
            FakeUi::ShowResiduals(rows, id);
            return residuals.size() == 2 ? kPassBack : kPassOk;
        }
    } back;
    EXPECT_EQ(again.RunComputation(back), kPassBack);
    EXPECT_TRUE(again.points[4].Is2D());
    EXPECT_TRUE(again.points[5].Is1D());
    EXPECT_EQ(back.questions.size(), 1u);  // the files exist: asked once, not again between passes
    // The grids still exist, so the question comes up again in this new run, and the answer 7
    // leads to the output files page instead of a pass.
    back.yesNo = 7;
    EXPECT_EQ(again.RunComputation(back), kComputationOutputFilesPage);
}

TEST(DatumGrid, NiceIntervalsAndDefaultExtent)
{
    const struct {
        double in, out;
    } cases[] = {{15.0, 10.0}, {1.5 / 60, 1 / 60.0}, {40.0, 30.0}, {0.4, 0.25}, {1e-20, 0.00000001 / 3600}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NiceIntervalBelow(c.in), c.out) << c.in;
    CDatumGridWizard w;
    w.settings.from = w.settings.to = kGrs80;
    sameDatum(w, {point("A", 40.1, 7.0, 0), point("B", 46.1, 7.5, 0), point("C", 43.0, 8.0, 0)});
    ASSERT_TRUE(w.PrepareControlPoints());
    EXPECT_EQ(w.settings.latInterval, 0.25);
    // The extent is widened outward to multiples of the interval: 40.1 / 0.25 = 160.4 goes down to
    // 160, which is 40.0, and 46.1 / 0.25 = 184.4 goes up to 185, which is 46.25.
    EXPECT_NEAR(w.settings.minLat, 40.0, 1e-12);
    EXPECT_NEAR(w.settings.maxLat, 46.25, 1e-12);
    CDatumGridWizard two;
    sameDatum(two, {point("A", 40.1, 7.0, 0), point("B", 46.1, 7.5, 0)});
    // Two points cannot fix seven parameters, so preparation already answers false before any pass
    // is run.
    EXPECT_FALSE(two.PrepareControlPoints());
}
