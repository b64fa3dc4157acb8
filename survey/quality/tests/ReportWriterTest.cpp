// The recompute report writer against golden section lists: a system log whose OutputSection
// writes one line per section (its name, its flag and the values of its customisation).
#include "testing/RecomputeTestProject.h"

#include "framework/app/tReporterHTML.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/TempHeap.h"
#include "survey/quality/tRecomputeReportReporter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace report_writer_test {

using Lines = std::vector<std::string>;
using Recompute::tRecomputeReportReporter;
using Recompute::tReportMessage;
using Recompute::tReportPointRef;

// Every value name the writer gives, in one fixed order (a customisation keeps its values by name).
const char* const kNames[] = {
    "Point Name", "Point Handle", "Error Message", "ToleranceCount", "Survey Horizontal Tolerance",
    "Survey Vertical Tolerance", "Map Horizontal Tolerance", "Map Vertical Tolerance",
    "Unknown Horizontal Tolerance", "Unknown Vertical Tolerance", "Northing", "Easting", "Elevation", "EHeight",
    "NEQuality", "ElevationQuality", "EHeightQuality", "ObservationIcon", "Observation Handle",
    "Observation Table", "QualityIcon", "Used in Coordinate", "NEFlag", "NEColour", "Delta North", "NEQualityIcon",
    "Delta East", "H Dist", "EFlag", "EColour", "Delta Elevation", "EQualityIcon", "HFlag", "HColour",
    "Delta Height", "HQualityIcon", "Class", "Observation ID", "NESigmaSymbol", "ESigmaSymbol", "HSigmaSymbol",
    "Coordinate ID", "Hyper Link", "Backsight Point", "From Pt", "To Point", "Source", "Solution", "Quality",
    "Delta X", "Delta Y", "Delta Z", "Reference Variance", "Ratio", "RMS", "Slope Distance", "Horizontal Angle",
    "Vertical Angle", "Face", "Azimuth", "Horizontal Distance", "Vertical Distance", "Declination", "Latitude",
    "Longitude", "Quality Horiz", "Ellipsoidal Height", "Quality Height", "Quality Elevation", "Point ID", "Misclosure"};

// Stands in for the report file. The writer under test calls OutputSection on it, and the override
// turns the section into one line of text in memory, so a test can compare the whole report as a
// list of strings.
class RecordingLog : public desktopfw::tSysLog {
public:
    // Opens the log with a one-section template in the test's temporary folder. The opening
    // matters more than the template: a writer on a log that was not opened is inactive and sends
    // no sections.
    explicit RecordingLog(const std::string& folder)
    {
        InitFromText("<!--SECTION x-->\n", folder.c_str(), "Recompute.html", 0, "", nullptr, "");
    }
    // Leaves the log unopened, for the test of the inactive writer.
    RecordingLog() = default;

    // Builds the line as name, flag in brackets, an optional scope, then the values in the order
    // of kNames. That order does not depend on the order in which the writer set them, so the
    // golden files stay stable. A value whose name is not in kNames does not show up in the line.
    int OutputSection(const tString& section, tMacroCustomization* c, const tSurveyPacket*, int flag) override
    {
        std::string line = std::string(section.GetString()) + " [" + std::to_string(flag) + "]";
        // A section without a customisation gives just its name and flag. The scope is written
        // only when it differs from the usual one, which keeps the golden lines short.
        if (c) {
            if (c->ScopeName() != tString("$recompute")) line += " scope=" + std::string(c->ScopeName().GetString());
            for (const char* name : kNames) {
                tSurveyFieldTypes type = sftNone;
                // Lookup takes the name in lower case and reports the value's type through this
                // variable, which then decides how the untyped pointer is read.
                const void* v = c->Lookup(tString(name).Lower(), type);
                // A value that was not set is left out, while one set to an empty text still
                // appears as its name with nothing after the equals sign. The golden files
                // therefore tell the two apart.
                if (!v) continue;
                line += std::string(" | ") + name + "=";
                // A long is marked with a hash sign, so the number 5 reads #5 and the text 5 reads
                // 5. Types other than sftLong are read as tString.
                if (type == sftLong) line += "#" + std::to_string(*static_cast<const std::int32_t*>(v));
                else line += static_cast<const tString*>(v)->GetString();
            }
        }
        lines.push_back(line);
        return 1;
    }
    Lines lines;
};

// Ends each line with a line feed, the last one too, so an empty list gives an empty text. Writing
// and comparing both go through here and so agree on the ending.
std::string Join(const Lines& lines)
{
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Compares with tests/data/<name>.txt; SUITE_WRITE_GOLDEN=1 writes the file instead.
void ExpectGolden(const std::string& name, const Lines& lines)
{
    const std::string path = std::string(SUITE_TEST_DATA) + "/" + name + ".txt";
    // The variable only has to exist; its value is not looked at. In this mode nothing is
    // compared, so the golden check cannot fail and the new files must be read through before they
    // are kept.
    if (std::getenv("SUITE_WRITE_GOLDEN")) {
        std::ofstream(path) << Join(lines);
        return;
    }
    std::ifstream in(path);
    // A missing golden file is a failure and not an empty report. The assertion leaves only this
    // helper; the calling test carries on with its remaining checks.
    ASSERT_TRUE(in.good()) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), Join(lines)) << name;
}

// The writer takes its sources as plain functions, which cannot capture a test's variables. The
// tests therefore hand their settings over through these globals, and SetUp puts them back to 0.
int g_flags[4] = {0, 0, 0, 0};
void Details(int flags[4])
{
    for (int i = 0; i < 4; ++i) flags[i] = g_flags[i];
}
int g_geoid = 0;
int Geoid() { return g_geoid; }
// Gives a source text that depends on nothing but the id, such as Source 5 for 5, so no source
// records are needed in the project.
tString Describe(long id) { return tString("Source ") + tConvert::Long(sftLong, id); }

// Builds a point reference without touching the project; the id need not belong to a stored point.
// A linked value of 1 makes the name an anchor link, 0 leaves it as text.
tReportPointRef Ref(long id, const char* name, int linked)
{
    tReportPointRef p;
    p.pointId = id;
    p.pointName = name;
    p.linked = linked;
    return p;
}

// Gives each test its own project, reports folder and empty report model, and connects the
// writer's static sources to the globals above.
class ReportWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        MosselLoadResources();
        tReporterBase::SetReportsDirectory(reports.path().c_str());
        for (int& f : g_flags) f = 0;
        g_geoid = 0;
        // These three setters are static, so what they install outlives the test and applies to
        // each writer built later. TearDown has to take them out again.
        tRecomputeReportReporter::SetDetailsSource(&Details);
        tRecomputeReportReporter::SetGeoidSource(&Geoid);
        Recompute::tSourceGroups::SetDescriber(&Describe);
    }
    void TearDown() override
    {
        tRecomputeReportReporter::SetDetailsSource(nullptr);
        tRecomputeReportReporter::SetGeoidSource(nullptr);
        Recompute::tSourceGroups::SetDescriber(nullptr);
        // UsedInCoordinate changes this setting, which is global. Resetting it here also covers a
        // test that stops early at a failed assertion.
        tDisplaySettings::Global()->PutEastBeforeNorth(0);
    }

    RecomputeTestProject project;
    suite_testing::TempDir reports;
    Recompute::tRecomputeReport model;
};

TEST_F(ReportWriter, HeaderVariantsAndTheIndex)
{
    RecordingLog log(reports.path());
    Lines all;
    // A, B, adjustment, local site.
    const int cases[][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) g_flags[i] = c[i];
        // The flags are in place before the writer is built, so the result does not depend on when
        // the writer asks for them. A new writer for each case keeps state from passing from one
        // to the next.
        tRecomputeReportReporter w(&model, nullptr, &log);
        // A marker line of the test's own, such as -- flags 0101, shows in the golden file where
        // each case begins.
        log.lines.push_back("-- flags " + std::to_string(c[0]) + std::to_string(c[1]) + std::to_string(c[2]) +
                            std::to_string(c[3]));
        w.ReportPreHeaderInfo();
        w.ReportHeaderInfo();
        // The entries are asked for out of order on purpose, and after a second pre-header one
        // more follows. The golden list thus records how the index rows depend on the calls before
        // them.
        for (int entry : {7, 0, 6, 3})
            w.ReportIndexEntry(entry);
        w.ReportPreHeaderInfo();
        w.ReportIndexEntry(1);
    }
    ExpectGolden("header_index", log.lines);
}

TEST_F(ReportWriter, TolerancesClosuresAndEveryErrorCode)
{
    RecordingLog log(reports.path());
    tRecomputeReportReporter w(&model, nullptr, &log);
    w.StartToleranceSection();
    Recompute::tStationMisclosure misclosure;
    misclosure.horizontal = 0.0123;
    misclosure.height = 0.5;
    w.ReportStationToleranceError(Ref(4, "T<1", 1), misclosure);
    // The same call with a default misclosure and an unlinked point, to record what a row looks
    // like when no misclosure was set.
    w.ReportStationToleranceError(Ref(6, "T2", 0), Recompute::tStationMisclosure());
    w.ReportTooManyToleranceErrors(51);
    w.ReportPointOutOfTolerance(4);
    w.EndToleranceSection();
    w.ReportClosureHeader();
    w.ReportStationClosure(Ref(5, "C1", 0));
    w.StartErrorsSection();
    w.ReportStartErrorMessageSection();
    tReportMessage m;
    // The less-than sign in the name lets the golden rows show that names are escaped for HTML.
    m.point = Ref(12, "P<12", 1);
    // Runs from -1 to 20 to take in codes at both ends of the range. Code 5 is left out because
    // the writer reports it only once; CodeFiveIsWrittenOnce covers it.
    for (int code = -1; code <= 20; ++code)
        if (code != 5) w.ReportError(code, m);
    w.ReportEndErrorMessageSection();
    w.EndErrorsSection();
    ExpectGolden("errors", log.lines);
    // Reporting errors marks the log with the error type alone. The warning mark has to come from
    // a reported warning.
    EXPECT_TRUE(log.MessagesIssued(desktopfw::tSysLog::mtError));
    EXPECT_FALSE(log.MessagesIssued(desktopfw::tSysLog::mtWarning));
}

// In a project of US survey feet the misclosures and tolerances are feet, and say so.
TEST_F(ReportWriter, MisclosuresAndTolerancesCarryTheProjectsUnit)
{
    tDisplaySettings* display = tDisplaySettings::Global();
    ASSERT_NE(display, nullptr);
    // The distance unit is a global setting, so the old one is kept and put back before the checks
    // on the log. The assertion on the number of lines can then stop the test without leaving feet
    // behind for later tests.
    const tLengthUnits before = display->DistanceUnits();
    display->DistanceUnits(luUSSurveyFeet);
    tSystemEvent applied;
    applied.code = 4;
    // Changing the display setting is followed by this event, both here and after the restore, so
    // that the type settings follow the unit in each direction.
    tTypeSettings::OnSystemEvent(nullptr, &applied);
    RecordingLog log(reports.path());
    {
        tRecomputeReportReporter w(&model, nullptr, &log);
        w.StartToleranceSection();
        Recompute::tStationMisclosure misclosure;
        // Misclosures are given in metres. A US survey foot is 0.3048006096 m, so 0.040 m becomes
        // 0.131 ftUS and the vertical value below becomes exactly 1.000 ftUS.
        misclosure.horizontal = 0.040;
        misclosure.vertical = 0.3048006096012192;
        w.ReportStationToleranceError(Ref(4, "1", 0), misclosure);
        w.EndToleranceSection();
    }
    display->DistanceUnits(before);
    tTypeSettings::OnSystemEvent(nullptr, &applied);
    // One line each for the start, the misclosure and the end of the section. The tolerances are
    // looked for in the last one, where 0.098 ftUS is about 0.030 m.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[1].find("Misclosure=misclosure 0.131 ftUS horizontal, 1.000 ftUS vertical"), std::string::npos)
        << log.lines[1];
    EXPECT_NE(log.lines[2].find("Survey Horizontal Tolerance=0.098 ftUS"), std::string::npos) << log.lines[2];
}

TEST_F(ReportWriter, CodeFiveIsWrittenOnce)
{
    tReportMessage m;
    m.point = Ref(1, "A", 1);
    {
        // The block ends the first log and writer, so the second half starts with a writer that
        // has not yet seen code 5.
        RecordingLog log(reports.path());
        tRecomputeReportReporter w(&model, nullptr, &log);
        w.ReportError(5, m);
        w.ReportError(5, m);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Report Error [0]"), std::string::npos);
    }
    RecordingLog log(reports.path());
    tRecomputeReportReporter w(&model, nullptr, &log);
    // A warning with code 5 uses up the single report as well. The two errors after it write no
    // row and do not even mark the log as having errors; only the queued warning remains.
    w.ReportWarning(5, m);
    w.ReportError(5, m);
    w.ReportError(5, m);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(w.QueuedWarnings(), 1);
    EXPECT_FALSE(log.MessagesIssued(desktopfw::tSysLog::mtError));
}

TEST_F(ReportWriter, WarningsSection)
{
    RecordingLog log(reports.path());
    tRecomputeReportReporter w(&model, nullptr, &log);
    tReportMessage m;
    m.point = Ref(3, "W", 1);
    // Errors shown as warnings and true warnings wait in separate queues. Neither call writes its
    // message at once; ReportWarningsSection does that.
    w.ReportErrorAsWarning(15, m);
    w.ReportWarning(1, m);
    w.ReportWarningsSection();
    // No start of the warning messages: the second half waits, its queue kept.
    EXPECT_EQ(w.QueuedErrorsAsWarnings(), 0);
    EXPECT_EQ(w.QueuedWarnings(), 1);
    log.lines.push_back("-- with the warning messages started");
    // This start is what lets the true warnings out. Code 1 is still waiting from before and code
    // 2 joins it, so the next call writes both and leaves the queue empty.
    w.ReportStartWarningMessageSection();
    w.ReportWarning(2, m);
    w.ReportWarningsSection();
    EXPECT_EQ(w.QueuedWarnings(), 0);
    ExpectGolden("warnings", log.lines);
    EXPECT_TRUE(log.MessagesIssued(desktopfw::tSysLog::mtWarning));
}

TEST_F(ReportWriter, AnInactiveWriterWritesNothingYetMarksTheLogAndQueues)
{
    RecordingLog closed;  // never opened: the log holds no report
    tRecomputeReportReporter w(&model, nullptr, &closed);
    EXPECT_FALSE(w.IsActive());
    tReportMessage m;
    m.point = Ref(1, "A", 1);
    w.ReportPreHeaderInfo();
    w.ReportIndexEntry(0);
    w.ReportStationToleranceError(m.point, Recompute::tStationMisclosure());
    w.ReportError(3, m);
    w.ReportWarning(3, m);
    w.ReportErrorAsWarning(3, m);
    // On an active writer this call empties the queue of errors shown as warnings, as
    // WarningsSection shows. Here both queues must keep their entry, because nothing could be
    // written.
    w.ReportWarningsSection();
    w.StartSurveyDataSection();
    EXPECT_TRUE(closed.lines.empty());
    // The marks are set although no row was written, so a caller can still learn from the log that
    // there were errors or warnings.
    EXPECT_TRUE(closed.MessagesIssued(desktopfw::tSysLog::mtError));
    EXPECT_TRUE(closed.MessagesIssued(desktopfw::tSysLog::mtWarning));
    EXPECT_EQ(w.QueuedWarnings(), 1);
    EXPECT_EQ(w.QueuedErrorsAsWarnings(), 1);
    // After EndReport an open log gets nothing either.
    RecordingLog open(reports.path());
    tRecomputeReportReporter ended(&model, nullptr, &open);
    EXPECT_TRUE(ended.IsActive());
    // The writer falls silent although its log stays open: being active depends on the writer's
    // own state as well as on the log.
    ended.EndReport();
    ended.ReportError(1, m);
    ended.StartVectorsSection();
    EXPECT_TRUE(open.lines.empty());
}

TEST_F(ReportWriter, DerivationRows)
{
    RecordingLog log(reports.path());
    // Set before the writer is built, so that the geoid variants of the height icons can appear in
    // the rows.
    g_geoid = 1;
    tRecomputeReportReporter w(&model, nullptr, &log);
    tZorPointTbl row{};
    row.PointID = 7;
    std::strcpy(row.Name, "R<7");
    row.Northing = 1000.0;
    row.Easting = 2000.0;
    row.Elevation = 30.0;
    // The ellipsoid height is null while the other values are set, which puts the null text into a
    // result row.
    row.EllipsoidHeight = kNullDouble;
    row.HorizontalQuality = 1;
    row.ElevationQuality = 2;
    row.EllipsoidHeightQuality = 3;
    row.GeoidDerived = 1;
    w.StartPointDerivation();
    w.ReportPointResult(row);
    w.ReportEndPointResult();
    w.ReportStartPointComponents();

    Recompute::tPointComponent terrestrial;
    terrestrial.record = tRecordHandle(ttTerrestrialObservation, 5);
    terrestrial.idText = "Obs 5";
    terrestrial.recordQuality = static_cast<tQuality>(2);
    // The deltas 3 and 4 give a horizontal distance of 5, which is checked below on its own, apart
    // from the golden file.
    terrestrial.dNorth = 3.0;
    terrestrial.dEast = 4.0;
    terrestrial.usedHorizontal = 1;
    terrestrial.isHorizontalSource = 1;
    terrestrial.horizontalExceeded = 1;
    w.ReportPointComponent(terrestrial);

    Recompute::tPointComponent grid;
    grid.record = tRecordHandle(ttNECoordinate, 9);
    grid.idText = "Grid 9";
    grid.dNorth = kNullDouble;
    grid.dEast = 4.0;
    // A coordinate carries three separate qualities, where the terrestrial observation above has a
    // single one for the whole record. The three differ here so that a mix-up would show.
    grid.horizontalQuality = static_cast<tQuality>(0);
    grid.verticalQuality = static_cast<tQuality>(1);
    grid.heightQuality = static_cast<tQuality>(4);
    grid.heightDerived = 1;
    grid.usedElevation = 1;
    grid.noElevationSource = 1;
    grid.usedHorizontal = 1;  // no horizontal text: noHorizontalSource clear
    grid.isBacksight = 1;
    grid.observationFlag = 1;
    w.ReportPointComponent(grid);

    Recompute::tPointComponent none;  // a null handle writes no row
    w.ReportPointComponent(none);
    w.ReportEndPointComponents();
    w.EndPointDerivation();
    w.StartStartingPointSection();
    w.ReportStartingPointDetails(row);
    w.EndStartingPoints();
    w.ReportTraverseHeader();
    w.StartTraverseLeg(row);
    w.StartTraverseLegs();
    Recompute::tTraverseLeg leg;
    leg.point = Ref(8, "L8", 1);
    leg.sourceRecord = tRecordHandle(ttReducedObservation, 31);
    leg.sourceIdText = "RED 31";
    w.ReportTraverseLeg(leg);
    w.EndTraverseBlock();
    w.EndTraverse();
    w.EndTraverseSection();
    ExpectGolden("derivations", log.lines);

    // "H Dist" of the deltas 3 and 4 is a length of 5; the null delta gives the null text.
    EXPECT_NE(log.lines[4].find("H Dist=" + std::string(tConvert::Length(5.0).GetString()) + " |"), std::string::npos);
    // Counted from 0, rows 4 and 5 are the two components, after the four calls that open the
    // derivation and report its result. The bar after the distance closes the match, so a longer
    // text with the same beginning does not pass.
    EXPECT_NE(log.lines[5].find("H Dist=" + std::string(tConvert::Length(kNullDouble).GetString()) + " |"),
              std::string::npos);
}

TEST_F(ReportWriter, UsedInCoordinate)
{
    // One row of flags and the text expected from it. For each part of the coordinate there are
    // three flags: the record is its source, the record was used for it, and the part has no
    // source.
    struct Case {
        int isH, usedH, noH, isE, usedE, noE, isEll, usedHt, noEll, obs, eastFirst;
        std::string expected;
    };
    // The expected words come from the same string resources as the report, so the test does not
    // depend on their wording. The first two are the horizontal text in its two orders, north
    // first and east first.
    const std::string ne = LoadStr(50395), en = LoadStr(50573), el = LoadStr(50396), ht = LoadStr(50397),
                      ob = LoadStr(61229);
    // A part is named when the record is its source, or when the record was used and the part has
    // no source. In the second case usedHorizontal alone gives an empty text; the third adds
    // noHorizontalSource and gives the horizontal one. The texts are joined in the order
    // horizontal, elevation, height, observation.
    const std::vector<Case> cases = {
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, el},
        {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, ne},
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, en},
        {1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, ne + el + ht + ob},
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, ht},
    };
    for (const auto& c : cases) {
        RecordingLog log(reports.path());
        tRecomputeReportReporter w(&model, nullptr, &log);
        // The order is set after the writer is built and still takes effect, so the writer must
        // read it while reporting and not keep it from its construction.
        tDisplaySettings::Global()->PutEastBeforeNorth(c.eastFirst);
        Recompute::tPointComponent p;
        // The record must not be a null handle, since such a component writes no row and the count
        // below would fail.
        p.record = tRecordHandle(ttLevelRun, 2);
        p.isHorizontalSource = c.isH;
        p.usedHorizontal = c.usedH;
        p.noHorizontalSource = c.noH;
        p.isElevationSource = c.isE;
        p.usedElevation = c.usedE;
        p.noElevationSource = c.noE;
        p.isEllipsoidSource = c.isEll;
        p.usedHeight = c.usedHt;
        p.noEllipsoidSource = c.noEll;
        p.observationFlag = c.obs;
        w.ReportPointComponent(p);
        ASSERT_EQ(log.lines.size(), 1u);
        // The bars on both sides pin the whole value. Without them an expected empty text would
        // match any value.
        EXPECT_NE(log.lines[0].find("| Used in Coordinate=" + c.expected + " |"), std::string::npos)
            << log.lines[0];
    }
}

TEST_F(ReportWriter, SurveyDataRows)
{
    RecordingLog log(reports.path());
    tRecomputeReportReporter w(&model, nullptr, &log);
    // The same item serves all the observation and coordinate rows below, so the differences
    // between those rows come from the records.
    Recompute::tSurveyDataItem item;
    item.summaryText = "Summary <1>";
    item.sourceDescription = "Job.raw";
    item.fromPoint = Ref(1, "F1", 1);
    item.toPoint = Ref(2, "T2", 1);
    // A linked point with an empty name; for such a point OutputPointField shows the id instead.
    item.backsightPoint = Ref(3, "", 1);

    w.StartSurveyDataSection();
    w.StartVectorsSection();
    tVectorTbl v{};
    v.VectorID = 7;
    v.DeltaX = 3;
    v.DeltaY = 4;
    v.DeltaZ = 12;
    v.Quality = 1;
    tSolutionTbl s{};
    s.RMS = 0.01;
    s.Ratio = 5.5;
    s.ReferenceVariance = 1.2;
    s.SolutionType = 1;
    // First without a quality record, then with one whose RMS is 0.02 against 0.01 in the
    // solution, so the golden rows show which of the two is reported. The second row also has a
    // null DeltaZ.
    w.ReportVectorObservation(item, v, s, nullptr);
    tVectorQualityTbl q{};
    q.RMS = 0.02;
    v.DeltaZ = kNullDouble;
    w.ReportVectorObservation(item, v, s, &q);
    w.EndVectorsSection();
    w.StartObservationsSection();
    w.StartConventionalSection();
    tTerrestrialObservationTbl t{};
    t.TerrestrialObservationID = 11;
    t.HorizontalAngle = 1.0;
    t.VerticalAngle = 1.5;
    t.Distance = 100.0;
    t.Quality = 2;
    w.ReportConventionalObservation(item, t);
    w.EndConventionalSection();
    w.StartREDSection();
    tReducedObservationTbl r{};
    r.ReducedObservationID = 12;
    r.Azimuth = 0.5;
    r.ReducedDistance1 = 50;
    r.ReducedDistance2 = 2;
    w.ReportREDObservation(item, r);
    w.EndREDSection();
    w.StartAzimuthSection();
    tAzimuthTbl a{};
    a.AzimuthID = 13;
    a.Azimuth = 1.0;
    a.Quality = 3;
    w.ReportAzimuthObservation(item, a);
    w.EndAzimuthSection();
    w.StartLevelSection();
    tLevelRunTbl l{};
    l.LevelRunID = 14;
    l.DeltaElevation = 0.25;
    w.ReportLevelObservation(item, l);
    w.EndLevelSection();
    w.StartLaserSection();
    tLaserObservationTbl z{};
    z.LaserObservationID = 15;
    z.Azimuth = 0.1;
    z.LaserAngle1 = 0.2;
    z.LaserAngle2 = 0.3;
    z.SlopeDistance = 20;
    w.ReportLaserObservation(item, z);
    w.EndLaserSection();
    w.StartCoordinatesSection();
    w.StartNEESection();
    tNECoordinateTbl g{};
    g.NECoordinateID = 16;
    g.Northing = 100;
    g.Easting = 200;
    g.Elevation = 3;
    g.EllipsoidHeight = 4;
    g.HorizontalQuality = 0;
    g.ElevationQuality = 1;
    g.EllipsoidHeightQuality = 2;
    g.HorizSourceRefID = 5;
    g.ElevationSourceRefID = 5;
    g.EllipsoidHeightSourceRefID = 6;
    w.ReportNEECoordinate(item, g);
    // The same coordinate again, now with a source for the horizontal part alone; the row before
    // had source 5 for two parts and 6 for the third.
    g.ElevationSourceRefID = 0;
    g.EllipsoidHeightSourceRefID = 0;
    w.ReportNEECoordinate(item, g);
    w.EndNEESection();
    w.StartLLHSection();
    tLLCoordinateTbl ll{};
    ll.LLCoordinateID = 17;
    ll.Latitude = 0.8;
    ll.Longitude = 0.15;
    ll.Elevation = 3;
    ll.EllipsoidHeight = 4;
    ll.HorizSourceRefID = 5;
    ll.ElevationSourceRefID = 6;
    ll.EllipsoidHeightSourceRefID = 7;
    w.ReportLLHCoordinate(item, ll);
    w.EndLLHSection();
    w.StartPSSection();
    tPositionSolutionTbl ps{};
    ps.PositionSolutionID = 18;
    ps.Latitude = 0.8;
    ps.Longitude = 0.15;
    ps.EllipsoidHeight = 50;
    w.ReportPositionSolution(item, ps);
    w.EndPSSection();
    w.StartCalibrationSection();
    Recompute::tCalibrationResidual res;
    res.point = Ref(2, "T2", 1);
    res.idText = "Cal 2";
    res.dNorth = 0.01;
    res.dEast = -0.02;
    res.dElevation = 0.03;
    w.ReportCalibrationPoint(res);
    w.EndCalibrationSection();
    w.StartFieldDerivedSection();
    w.ReportFieldDerivedPoint(res);
    w.EndFieldDerivedSection();
    w.PointDataNotAvailable();
    w.EndSurveyDataSection();
    w.EndObservationsSection();
    w.EndCoordinatesSection();
    ExpectGolden("survey_data", log.lines);
}

TEST_F(ReportWriter, SourceGroups)
{
    struct Case {
        long a, b, c;
        std::vector<std::string> groups;
    };
    // The three digits tell which parts share a source: horizontal, height, elevation. Equal ids
    // join even when they are not neighbours, so 5, 6, 5 gives 101 for source 5 and 010 for source
    // 6.
    const std::vector<Case> cases = {
        {5, 0, 0, {"111 Source 5"}},
        // The elevation takes the horizontal source while that is still 0.
        {0, 7, 0, {"110 Source 7", "001 Source 0"}},
        {5, 6, 5, {"101 Source 5", "010 Source 6"}},
        {5, 5, 6, {"110 Source 5", "001 Source 6"}},
        {5, 6, 6, {"100 Source 5", "011 Source 6"}},
        {5, 6, 7, {"100 Source 5", "010 Source 6", "001 Source 7"}},
    };
    for (const auto& c : cases) {
        const Recompute::tSourceGroups groups(c.a, c.b, c.c);
        std::vector<std::string> got;
        for (int i = 0; i < groups.GetSize(); ++i)
            got.push_back(std::to_string(groups[i].horizontal) + std::to_string(groups[i].height) +
                          std::to_string(groups[i].elevation) + " " + groups[i].sourceDescription.GetString());
        // Comparing the whole lists checks the number of groups and their order too: a group
        // stands where its first part comes.
        EXPECT_EQ(got, c.groups) << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(ReportWriter, PointFieldIconsAndAnchors)
{
    tMacroCustomization c;
    EXPECT_STREQ(tRecomputeReportReporter::OutputPointField(c, "P", Ref(12, "a<b", 1)).GetString(),
                 "<a href=\"#Point12\">a&lt;b</a>");
    // The field was stored as P and is found as p. It must count as HTML, or the anchor tags would
    // be escaped and shown as text.
    EXPECT_TRUE(c.IsHTMLValue("p"));
    EXPECT_STREQ(tRecomputeReportReporter::OutputPointField(c, "P", Ref(12, "a<b", 0)).GetString(), "a&lt;b");
    // "&" too, so that the text stays HTML.
    EXPECT_STREQ(tRecomputeReportReporter::OutputPointField(c, "P", Ref(12, "B & C", 1)).GetString(),
                 "<a href=\"#Point12\">B &amp; C</a>");
    EXPECT_STREQ(tRecomputeReportReporter::OutputPointField(c, "P", Ref(12, "", 1)).GetString(),
                 "<a href=\"#Point12\">12</a>");

    // Pins the number of icon files, so adding or removing an icon means changing this figure.
    EXPECT_EQ(tRecomputeReportReporter::IconFiles().size(), 34u);
    EXPECT_STREQ(tRecomputeReportReporter::RecordIconName(tRecordHandle(ttLevelRun, 1)).GetString(), "level.Gif");
    // A point is not an observation and gets this general icon; likewise a table without an anchor
    // name of its own gets Other, as two lines below.
    EXPECT_STREQ(tRecomputeReportReporter::RecordIconName(tRecordHandle(ttPoint, 1)).GetString(), "excl.gif");
    EXPECT_STREQ(tRecomputeReportReporter::TableAnchor(ttPoint, 12).GetString(), "Point12");
    EXPECT_STREQ(tRecomputeReportReporter::TableAnchor(ttPointObsPair, 3).GetString(), "Other3");
    EXPECT_TRUE(tRecomputeReportReporter::IsNullHandle(tRecordHandle()));
    EXPECT_FALSE(tRecomputeReportReporter::HasOverallQuality(tRecordHandle(ttAzimuth, 1)));
    EXPECT_TRUE(tRecomputeReportReporter::HasOverallQuality(tRecordHandle(ttLevelRun, 1)));

    RecordingLog log(reports.path());
    // Built while the geoid source still returns 0. The second writer is built after the change to
    // 1, which lets the two be compared.
    tRecomputeReportReporter plain(&model, nullptr, &log);
    EXPECT_STREQ(plain.QualityIconName(1, true).GetString(), "ellipse.gif");
    EXPECT_STREQ(plain.QualityIconName(9, true).GetString(), "question.gif");
    g_geoid = 1;
    tRecomputeReportReporter geoid(&model, nullptr, &log);
    EXPECT_STREQ(geoid.QualityIconName(1, true).GetString(), "geoidellipse.gif");
    EXPECT_STREQ(geoid.QualityIconName(4, true).GetString(), "geoidquestion.gif");
    // The geoid form applies to heights with a quality that is not negative: 4 gives the geoid
    // question mark, -1 the plain one. With false as the second argument the geoid setting plays
    // no part.
    EXPECT_STREQ(geoid.QualityIconName(-1, true).GetString(), "question.gif");
    EXPECT_STREQ(geoid.QualityIconName(3, false).GetString(), "globe.gif");

    // A vector that is not in the project links nowhere; other records link to themselves.
    long id = -1, view = -1;
    // Both variables start at -1, so reading 0 afterwards proves that the call set them and did
    // not just leave them alone.
    tRecomputeReportReporter::LinkTarget(tRecordHandle(ttVector, 999), id, view);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(view, 0);
    const tRecordHandle red(ttReducedObservation, 4);
    tRecomputeReportReporter::LinkTarget(red, id, view);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(view, red.viewID);
}

}  // namespace report_writer_test
