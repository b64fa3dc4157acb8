// The whole recompute report written with the real template from a model filled through the
// model's own calls on a test project's rows: valid HTML, links that reach their anchors, and the
// icons beside the report.
#include "testing/RecomputeTestProject.h"

#include "framework/app/tReporterHTML.h"
#include "engine/access/tAccessTable.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/quality/tRecomputeReportReporter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace full_report_test {

using namespace Recompute;

// Runs the command through the shell and returns its standard output; error output is included
// where the command itself redirects it with 2>&1. If the pipe cannot be opened the result is the
// empty string.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // fgets takes at most 511 characters at a time, so a longer line arrives in pieces that
        // the appending joins again.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Answers 0 to the projection check whatever the project holds, so the report does not depend on a
// calibration. The fixture installs it for its own lifetime.
int NoCalibration() { return 0; }

// The projection check and the reports directory are process-wide, so the fixture sets and resets
// them; the project and the model are its own members.
class FullReport : public ::testing::Test {
protected:
    FullReport() { SetCode15ProjectionCheck(&NoCalibration); }
    ~FullReport() override
    {
        // Both settings would outlive the test otherwise. The body of the destructor runs before
        // the members go, so the reports directory is reset while the temporary folder object
        // still exists.
        SetCode15ProjectionCheck(nullptr);
        tReporterBase::SetReportsDirectory("");
    }

    // Creates the point in the project and in the model under the same id. The adjusted coordinate
    // is the origin, so the coordinate of a later observation is at the same time its difference
    // from the point.
    long Point(const char* name, int control = 0)
    {
        const long id = project.AddPoint(name);
        report.AddPoint(id);
        // AddPoint has to come first, because the item found here is dereferenced at once.
        tReportItem& item = *report.FindItem(id);
        item.coordinate = tNEE(0, 0, 0);
        item.quality = {qNormal, qNormal, qNormal};
        item.controlPoint = control;
        return id;
    }
    // Gives the point an observation that stems from the record and lies offset to the north of
    // it. With 0.004, for instance, the observation is at (0.004, 0, 0) against the point's (0, 0,
    // 0).
    void Observe(long point, tRecordHandle record, double offset)
    {
        const tRecomputeCoordinate none;
        // Allocated here and handed to the model below; the test does not delete it.
        auto* o = new tReportObservation(point, record, none, 1, 0, 0, 0, 0);
        o->coordinate = tNEE(offset, 0, 0);
        o->horizontalQuality = o->verticalQuality = o->heightQuality = qNormal;
        report.AddContribution(point, o, 0);
    }

    RecomputeTestProject project;
    suite_testing::TempDir reports;
    tRecomputeReport report;
};

TEST_F(FullReport, ValidHtmlWithLinksAndIcons)
{
    MosselLoadResources();
    // Set before the log is opened, so that the report goes to the temporary folder.
    tReporterBase::SetReportsDirectory(reports.path().c_str());

    // The names of A and B contain characters that HTML reserves, which makes the escaping visible
    // in the output. A alone is a control point.
    const long a = Point("A<1>", 1), b = Point("B & C"), c = Point("C"), d = Point("D");
    // A terrestrial observation from A (backsight B) to C.
    tTerrestrialSetupTbl setup{};
    setup.PointID = static_cast<std::int32_t>(a);
    setup.BacksightPointID = static_cast<std::int32_t>(b);
    // The braces above set the fields to zero, and zero would read as a measured value. Fields
    // without a measurement therefore get kNullDouble explicitly.
    setup.StartTime = setup.StopTime = setup.InstrumentHeight = setup.SetupDistance1 = kNullDouble;
    setup.SetupDistance2 = setup.BacksightBearing = setup.SetupAngle = setup.SetupValue = kNullDouble;
    tTerrestrialObservationTbl obs{};
    // Append returns the id of the new row, so the setup must be stored before the observation
    // that refers to it.
    obs.TerrestrialSetupID = static_cast<std::int32_t>(tAccessTable(ttTerrestrialSetup).Append(&setup));
    obs.Time = obs.HorizontalAngleStdError = obs.VerticalAngleStdError = obs.DistanceStdError = kNullDouble;
    obs.HorizontalAngle = 1.0;
    obs.VerticalAngle = 1.5;
    obs.Distance = 25.0;
    obs.ObservationValue1 = obs.ObservationValue2 = obs.ObservationValue3 = obs.ObservationDistance = kNullDouble;
    // Its target point is C.
    tTerrestrialSetupTbl target{};
    target.PointID = static_cast<std::int32_t>(c);
    target.StartTime = target.StopTime = target.InstrumentHeight = target.SetupDistance1 = kNullDouble;
    target.SetupDistance2 = target.BacksightBearing = target.SetupAngle = target.SetupValue = kNullDouble;
    // The target is a setup row of its own, linked by id. It too must exist before the observation
    // is appended two lines down.
    obs.TargetSetupID = static_cast<std::int32_t>(tAccessTable(ttTerrestrialSetup).Append(&target));
    const long terrestrial = tAccessTable(ttTerrestrialObservation).Append(&obs);
    Observe(c, tRecordHandle(ttTerrestrialObservation, terrestrial), 0.004);
    // A reduced observation, a level run and an azimuth from A to D.
    tReducedObservationTbl red{};
    red.FromPointID = static_cast<std::int32_t>(a);
    red.ToPointID = static_cast<std::int32_t>(d);
    red.Azimuth = 0.5;
    red.ReducedDistance1 = 30;
    red.ReducedDistance2 = 1;
    const long reduced = tAccessTable(ttReducedObservation).Append(&red);
    Observe(d, tRecordHandle(ttReducedObservation, reduced), 0.001);
    tLevelRunTbl level{};
    level.FromPointID = static_cast<std::int32_t>(a);
    level.ToPointID = static_cast<std::int32_t>(d);
    level.DeltaElevation = 0.5;
    level.DeltaHeightStdError = level.Distance = level.BacksightDistance = level.ForesightDistance = kNullDouble;
    Observe(d, tRecordHandle(ttLevelRun, tAccessTable(ttLevelRun).Append(&level)), 0.0);
    tAzimuthTbl azimuth{};
    azimuth.FromPointID = static_cast<std::int32_t>(a);
    azimuth.ToPointID = static_cast<std::int32_t>(d);
    azimuth.Azimuth = 0.7;
    azimuth.AzimuthStandardError = kNullDouble;
    Observe(d, tRecordHandle(ttAzimuth, tAccessTable(ttAzimuth).Append(&azimuth)), 0.0);
    // Coordinates of A: grid, lat/long and a position solution.
    Observe(a, tRecordHandle(ttNECoordinate, project.Add(RecomputeTestProject::Grid(a, 5000, 1000, 10, 0))), 0.0);
    Observe(a, tRecordHandle(ttLLCoordinate, project.Add(RecomputeTestProject::Geodetic(a, 0.8, 0.15, 40, 1))), 0.0);
    Observe(a, tRecordHandle(ttPositionSolution, project.AddSolution(a, 0.8, 0.15, 40, 1, 0, 1.5)), 0.0);
    // A traverse A, C, D; errors and a warning; a calibration residual.
    for (long p : {a, c, d}) report.CountStationObservation(p);
    // Each traverse contribution names the station before it: C comes from A and D from C, which
    // gives the chain A, C, D.
    report.AddContribution(c, new tTraverseContribution(a), 1);
    report.AddContribution(d, new tTraverseContribution(c), 1);
    report.SetHorizontalSource(c, tRecordHandle(ttTerrestrialObservation, terrestrial), a);
    report.SetHorizontalSource(d, tRecordHandle(ttReducedObservation, reduced), c);
    report.AddPointError(c, 3);
    report.AddPointError(d, 18);
    report.AddPointError(b, 16);
    report.AddGeneralError(6);
    // The two residuals differ in component and in last argument: A is 0.002 off in the first
    // component, D in the second.
    report.AddContribution(a, new tReportCalibRecord(tNEE(0.002, 0, 0), kNullDouble, 0), 0);
    report.AddContribution(d, new tReportCalibRecord(tNEE(0, 0.002, 0), kNullDouble, 1), 0);
    // Finish closes the filling of the model, so it follows the last contribution and precedes the
    // writer.
    report.Finish();

    desktopfw::tSysLog log;
    ASSERT_TRUE(log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0,
                         "recompute report header", ""));
    {
        // The block ends the writer's life before the log is ended.
        tRecomputeReportReporter writer(&report, nullptr, &log);
        writer.ReportAll();
    }
    ASSERT_TRUE(log.End());
    // Read after End, when the report file is complete.
    const std::string file = log.OutputFileName().GetString();
    const std::string html = suite_testing::readFile(file);
    for (const char* section : {"Errors", "Warnings", "Derivations", "Traverses", "Closures", "SurveyData"})
        EXPECT_NE(html.find(std::string("id=\"") + section + "\""), std::string::npos) << section;
    // The closing quote is left out on purpose: the anchors of the rows begin with the table's
    // name and may go on after it, while the section ids above must match whole.
    for (const char* row : {"Terrestrial", "Reduced", "Level", "Azimuth", "NECoordinate", "LLCoordinate",
                            "PositionSolution"})
        EXPECT_NE(html.find(std::string("id=\"") + row), std::string::npos) << row;
    // The opening bracket is escaped and the closing one stays as it is.
    EXPECT_NE(html.find("A&lt;1>"), std::string::npos);
    EXPECT_EQ(html.find("[$Recompute"), std::string::npos) << "every field code is filled";
    // Each message names its point once ("C" in the text, not again before it).
    const size_t disagree = html.find("disagree beyond the tolerances");
    ASSERT_NE(disagree, std::string::npos);
    // Searching backwards from the text finds the start of its own paragraph, and the search for
    // the end tag goes forward from the same place, so the message is exactly one paragraph.
    const size_t start = html.rfind("<p class=\"message\">", disagree);
    ASSERT_NE(start, std::string::npos);
    const std::string message = html.substr(start, html.find("</p>", disagree) - start);
    size_t named = 0;
    // Restarting one character after each hit counts all the links whose text is C.
    for (size_t at = message.find(">C</a>"); at != std::string::npos; at = message.find(">C</a>", at + 1)) ++named;
    EXPECT_EQ(named, 1u) << message;

    // A valid file makes xmllint print nothing; the redirection brings its complaints into the
    // compared text.
    EXPECT_EQ(Output("xmllint --html --noout '" + file + "' 2>&1"), "");
    std::string icons;
    for (const char* name : tRecomputeReportReporter::IconFiles())
        icons += std::string(" '") + name + "'";
    // Nothing but the count line: no link without its anchor, no image but the icons, every icon a GIF.
    const std::string faults =
        Output("/usr/bin/python3 " SUITE_SOURCE_DIR "/survey/quality/tests/check_report.py '" + file + "'" + icons);
    // With position 0, rfind tests for a prefix. The blank after the zero in the next check ends
    // the number, and a single newline means that no fault line follows the counts.
    EXPECT_EQ(faults.rfind("links=", 0), 0u) << faults;
    EXPECT_EQ(faults.find("links=0 "), std::string::npos);
    EXPECT_EQ(std::count(faults.begin(), faults.end(), '\n'), 1);
}

}  // namespace full_report_test
