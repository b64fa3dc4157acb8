// The report data of a processed solution, from rows written with sqlite3 and result files
// written with the engine's record writers.
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/readers/tests/ResultFileFixture.h"
#include "baseline/reports/tBaselineReportData.h"
#include "baseline/reports/tOccupationDetails.h"
#include "baseline/reports/tVectorQualityDetails.h"
#include "baseline/reports/tests/Zone54Project.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace baseline_report_data_test {

using namespace result_file_fixture;

// Checks what tBaselineReportData gathers for one solution. The fixture writes rows into a project
// database, points a one-row solution at a result file and a vector ID, and each test then
// constructs the report data and compares its members. The data is read during construction, so
// rows, files and hooks must be in place before that line. This helper writes a double with 17
// significant digits, enough for the value to come back unchanged from the SQL text.
std::string N(double v)
{
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// Holds one solution whose rows pointer refers to the row member beside it. A test that changes
// row therefore changes what the solution reports, without setting the pointer again.
struct ReportData : ::testing::Test {
    ReportData()
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        row.ordinal = 1;
        row.firstPosition[0] = kBase[0];
        row.firstPosition[1] = kBase[1];
        row.firstPosition[2] = kBase[2];
        solution.kind = 1;
        solution.rowCount = 1;
        solution.rows = &row;
    }
    ~ReportData() override { tResourceModules::Reset(); }

    // Start and edited start get the same time, as do stop and edited stop, so a test sees one
    // span whichever pair is read.
    long Segment(double start, double stop)
    {
        const long cdb = project.Sql("INSERT INTO CDB (Name) VALUES ('f')");
        return project.Sql("INSERT INTO Segment (CDBID, StartTime, EditStartTime, StopTime, EditStopTime, SegmentType) "
                           "VALUES (" + std::to_string(cdb) + ", " + N(start) + ", " + N(start) + ", " + N(stop) + ", " +
                           N(stop) + ", 0)");
    }
    // A stored vector of a new pair and solution; run 0 leaves the vector without a run.
    long Vector(double start, double stop, long run = 0)
    {
        // The solution runs from 1000 to 4600 whatever span the vector is given, so a test can
        // tell from the times alone which of the two rows was used.
        const long sol = project.Sql("INSERT INTO Solution (SolutionType, SolutionFrequency, RMS, Ratio, ReferenceVariance, "
                                     "StartTime, StopTime) VALUES (4, 4, 0.012, 6.5, 1.25, 1000.0, 4600.0)");
        const long pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (0, 0)");
        // The components 100, 50 and -100 have the length 150, since 10000 + 2500 + 10000 is
        // 22500.
        return project.Sql("INSERT INTO Vector (PointObsPairID, ProcessingRunID, SolutionID, StartTime, StopTime, "
                           "DeltaX, DeltaY, DeltaZ, HorizontalPrecision, VerticalPrecision) VALUES (" +
                           std::to_string(pair) + ", " + std::to_string(run) + ", " + std::to_string(sol) + ", " +
                           N(start) + ", " + N(stop) + ", 100, 50, -100, 0.004, 0.009)");
    }
    long Run(const char* name)
    {
        // The controls are stored as a blob literal, two hex digits a byte, so 512 bytes become
        // 1024 characters. Reading them as unsigned char keeps a byte above 127 from being widened
        // to a negative number and printed with more digits.
        const auto* block = reinterpret_cast<const unsigned char*>(ferrix_GetDefaultControlsPtr());
        std::string hex;
        char two[3];
        for (std::size_t i = 0; i < 512; ++i) {
            std::snprintf(two, sizeof two, "%02X", block[i]);
            hex += two;
        }
        const long controls = project.Sql(std::string("INSERT INTO [Processing Controls] (Name, Controls) VALUES ('") +
                                          name + "', X'" + hex + "')");
        return project.Sql("INSERT INTO [Processing Run] (ProcessingControlsID, TimeOfRun) VALUES (" +
                           std::to_string(controls) + ", 123456.5)");
    }
    void Use(const std::string& resultFile, long vector)
    {
        // The field is cleared and one byte is left unwritten, so the path is always terminated
        // and nothing of a longer earlier path remains.
        std::memset(solution.resultFile, 0, sizeof solution.resultFile);
        std::strncpy(solution.resultFile, resultFile.c_str(), sizeof solution.resultFile - 1);
        row.zero = static_cast<std::int32_t>(vector);
    }
    std::string File(const std::vector<Residual>& residuals = {})
    {
        const std::string path = dir.file("solution.ssf");
        MakeResultFile(path, residuals, {}, true);
        return path;
    }

    Zone54Project project;
    suite_testing::TempDir dir;
    FerrixSolutionRow row{};
    FerrixSolution solution{};
};

TEST_F(ReportData, OneVectorRowTakesTheVectorAndTheRunsStyle)
{
    // The vector's span of 2000 to 5600 differs from the solution's 1000 to 4600, so the two time
    // checks below prove that a single row takes the vector's own times.
    Use(File(), Vector(2000.0, 5600.0, Run("Static fine")));
    const tBaselineReportData data(solution);
    EXPECT_EQ(data.runTime, 123456.5);
    EXPECT_EQ(data.solutionType, 4);
    EXPECT_EQ(data.frequency, 4);
    EXPECT_EQ(data.ratio, 6.5);
    EXPECT_EQ(data.rms, 0.012);
    EXPECT_EQ(data.referenceVariance, 1.25);
    EXPECT_EQ(data.horizontalPrecision, 0.004);
    EXPECT_EQ(data.verticalPrecision, 0.009);
    EXPECT_EQ(data.startTime, 2000.0);
    EXPECT_EQ(data.stopTime, 5600.0);
    ASSERT_NE(data.vectorQuality, nullptr);
    EXPECT_EQ(data.vectorQuality->dX, 100.0);
    EXPECT_NEAR(data.vectorQuality->SlopeDistance(), 150.0, 1e-9);
    ASSERT_NE(data.style, nullptr);
    EXPECT_STREQ(data.style->Name().GetString(), "Static fine");
    EXPECT_NE(data.fromOccupation, nullptr);
    EXPECT_NE(data.toOccupation, nullptr);
    EXPECT_FALSE(data.windowFromSegments);
    // The default filters pass a dual-frequency RMS of 0.012 and a ratio of 6.5.
    EXPECT_FALSE(data.IsFlagged(-1));
    EXPECT_FALSE(data.IsRejected(-1));
    EXPECT_EQ(std::string(data.AcceptanceText(-1).GetString()), LoadStr(5156));
}

// A stored solution read back from its result file may give no from end: the vector row's own
// (beside its components) places the report's positions, not the earth's centre.
TEST_F(ReportData, AStoredSolutionWithoutAFromEndTakesTheVectorRows)
{
    const long id = Vector(2000.0, 5600.0);
    // The from end is placed in the DeltaNorth, DeltaEast and DeltaUp columns, which here hold an
    // earth-centred position and not differences.
    project.Sql("UPDATE Vector SET DeltaNorth = " + N(kBase[0]) + ", DeltaEast = " + N(kBase[1]) +
                ", DeltaUp = " + N(kBase[2]) + " WHERE VectorID = " + std::to_string(id));
    Use(File(), id);
    // A zero position in the solution's row is what makes the report data turn to the vector row.
    for (double& c : row.firstPosition) c = 0.0;
    const tBaselineReportData data(solution);
    ASSERT_NE(data.vectorQuality, nullptr);
    const auto from = data.vectorQuality->FromECEF();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(from[k], kBase[k], 1e-6);
    // At the earth's centre the height would be more than six thousand kilometres below the
    // ellipsoid, so this bound tells the two cases apart.
    EXPECT_LT(std::fabs(data.vectorQuality->FromWGS()[2]), 1000.0) << "a height on the earth";
    // With neither, the solution's (null) position stays: nothing is made up.
    project.Sql("UPDATE Vector SET DeltaNorth = 0, DeltaEast = 0, DeltaUp = 0 WHERE VectorID = " + std::to_string(id));
    const tBaselineReportData bare(solution);
    ASSERT_NE(bare.vectorQuality, nullptr);
    EXPECT_NEAR(bare.vectorQuality->FromECEF()[0], 0.0, 1e-6);
}

TEST_F(ReportData, SeveralVectorRowsTakeTheSolutionsTimesAndNoVectorQuality)
{
    // The copies are made before Use sets the vector ID on row, so the ID has to be carried over
    // to rows[0] afterwards.
    FerrixSolutionRow rows[3] = {row, row, row};
    solution.rows = rows;
    solution.rowCount = 3;
    Use(File(), Vector(2000.0, 5600.0));
    rows[0].zero = row.zero;
    const tBaselineReportData data(solution);
    EXPECT_EQ(data.horizontalPrecision, 0.0);
    EXPECT_EQ(data.verticalPrecision, 0.0);
    // These are the solution's times, not the vector's 2000 and 5600, and the precisions above
    // stay 0 although the vector row holds 0.004 and 0.009.
    EXPECT_EQ(data.startTime, 1000.0);
    EXPECT_EQ(data.stopTime, 4600.0);
    EXPECT_EQ(data.vectorQuality, nullptr);
    // No run: an unnamed style with every filter off, so nothing flags the solution.
    ASSERT_NE(data.style, nullptr);
    EXPECT_TRUE(data.style->Name().IsEmpty());
    EXPECT_EQ(data.runTime, 0.0);
    EXPECT_FALSE(data.IsFlagged(-1));
    EXPECT_EQ(std::string(data.AcceptanceText(-1).GetString()), LoadStr(5156));
}

TEST_F(ReportData, AnUnknownVectorLeavesDefaultsAndAFlagIsExplained)
{
    // Neither the file nor the vector exists. Construction must still succeed, leaving zeros and
    // null images.
    Use(dir.file("none.ssf"), 9999);
    const tBaselineReportData missing(solution);
    EXPECT_EQ(missing.solutionType, 0);
    EXPECT_EQ(missing.ephemerisIndicator, 0);
    EXPECT_FALSE(missing.metData);
    EXPECT_EQ(missing.residualImages, nullptr);
    EXPECT_EQ(missing.rmsImage, nullptr);
    EXPECT_EQ(missing.rdopImage, nullptr);

    // A ratio of 6.5 with the default style and an RMS of 0.025: flagged by the RMS filter.
    const long vector = Vector(2000.0, 5600.0, Run("Default"));
    // Raising the RMS from 0.012 to 0.025 while the ratio stays at 6.5 leaves the RMS filter as
    // the one cause of the flag.
    project.Sql("UPDATE Solution SET RMS = 0.025 WHERE SolutionID = (SELECT SolutionID FROM Vector WHERE VectorID = " +
                std::to_string(vector) + ")");
    Use(File(), vector);
    const tBaselineReportData flagged(solution);
    EXPECT_TRUE(flagged.IsFlagged(-1));
    EXPECT_FALSE(flagged.IsRejected(-1));
    EXPECT_EQ(std::string(flagged.AcceptanceText(-1).GetString()), LoadStr(5151));
}

// Each case gives two segments and a vector with an empty span at 3000. In the first, 1000 to 5000
// and 2000 to 8000 overlap from 2000 to 5000, which gives a start of 2000 and a length of 3000.
// The third has the same segments but kind 1, so they are not used and the vector's empty span
// stays.
TEST_F(ReportData, AnEmptySpanOfAKindZeroSolutionIsTheSegmentsOverlap)
{
    struct Case {
        int kind;
        double from[2], to[2];
        bool fromSegments;
        double start, length;
    } cases[] = {
        {0, {1000, 5000}, {2000, 8000}, true, 2000, 3000},
        {0, {1000, 2000}, {3000, 4000}, true, 0, 0},  // disjoint: the null span
        {1, {1000, 5000}, {2000, 8000}, false, 3000, 0},
    };
    for (const Case& c : cases) {
        row.firstOccupation = static_cast<std::int32_t>(Segment(c.from[0], c.from[1]));
        row.secondOccupation = static_cast<std::int32_t>(Segment(c.to[0], c.to[1]));
        solution.kind = c.kind;
        // The result file is absent, so the window can come from the vector or the segments alone.
        Use(dir.file("none.ssf"), Vector(3000.0, 3000.0));
        const tBaselineReportData data(solution);
        EXPECT_EQ(data.windowFromSegments, c.fromSegments) << c.from[0] << " " << c.to[0];
        EXPECT_EQ(data.window.Length(), c.length) << c.from[0] << " " << c.to[0];
        // The start is compared just for a span with a length; for the empty ones the length is
        // the whole check.
        if (c.length > 0) EXPECT_EQ(data.window.Start().TotalSeconds(), c.start);
    }
}

TEST_F(ReportData, ABareResultFileNameIsInTheBaselineProcessingFolder)
{
    // The current project is process-wide state that the bare name is resolved against, so it is
    // set before any path is asked for and reset once the data has been built.
    tOSDirectory::SetCurrentProject(tString(project.Folder().c_str()));
    const tString folder = tOSDirectory::CurrentProjectSubDir(tString("Baseline Processing"));
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_STREQ(tBaselineReportData::ResultFilePath("job.ssf").GetString(),
                 tOSDirectory::Join(folder, tString("job.ssf")).GetString());
    EXPECT_STREQ(tBaselineReportData::ResultFilePath("/data/job.ssf").GetString(), "/data/job.ssf");

    // The report reads a bare name from there.
    const std::string stored = tOSDirectory::Join(folder, tString("job.ssf")).GetString();
    // Two epochs of the one satellite 5 make one image, not two.
    std::vector<Residual> residuals{{0, 0.002f, 5, 1}, {1, 0.003f, 5, 1}};
    MakeResultFile(stored, residuals, {}, true);
    Use("job.ssf", Vector(3600.0, 7200.0));
    const tBaselineReportData data(solution);
    tOSDirectory::Reset();
    ASSERT_NE(data.residualImages, nullptr);
    EXPECT_EQ(data.residualImages->size(), 1u);
}

// Lets every drawing succeed but that of satellite 17.
bool FailSeventeen(int satellite) { return satellite != 17; }

TEST_F(ReportData, OneResidualImagePerSatelliteAndAFailedDrawingIsNotKept)
{
    std::vector<Residual> residuals;
    // Four epochs of three satellites give twelve residuals, which must be grouped into three
    // images. The satellites are not in ascending order within an epoch.
    for (std::uint16_t e = 0; e < 4; ++e)
        for (std::uint8_t sv : {31, 3, 17}) residuals.push_back({e, 0.002f * (e + 1), sv, 1});
    Use(File(residuals), Vector(3600.0, 7200.0));
    {
        const tBaselineReportData data(solution);
        ASSERT_NE(data.residualImages, nullptr);
        EXPECT_EQ(data.residualImages->size(), 3u);
    }
    // The hook is static and would affect every later report, so it is cleared straight after
    // construction, before an assertion can leave the test. With satellite 17 refused, two of the
    // three images remain.
    tBaselineReportData::residualDrawingCheck = &FailSeventeen;
    const tBaselineReportData data(solution);
    tBaselineReportData::residualDrawingCheck = nullptr;
    ASSERT_NE(data.residualImages, nullptr);
    EXPECT_EQ(data.residualImages->size(), 2u);
}

}  // namespace baseline_report_data_test
