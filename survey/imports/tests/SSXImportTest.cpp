// The baseline result file import: fixtures written by tests/data/ssf/make_fixtures.py with
// Python's struct module (an encoder of its own), imported into a project and read back with
// sqlite3; the WGS coordinate against GeographicLib's CartConvert, the quality row against the
// north-east-up figures the script computes.
#include "survey/imports/tests/ImportsTestSupport.h"

#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/phase/ssf.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "survey/imports/ssf/tSSXFileImportFilter.h"
#include "testing/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace ssx_test {

const std::string kData = "tests/data/ssf/";
constexpr double kWeek = 604800.0;

// A filter whose Cancel is pressed at the given record.
class tCancellingFilter : public tSSXFileImportFilter {
public:
    explicit tCancellingFilter(int at) : at_(at) {}

protected:
    int CancelRequested() override { return ++seen_ >= at_ ? 1 : 0; }

private:
    int at_;
    int seen_ = 0;
};

class SSXImport : public imports_test::ProjectTest {
protected:
    int Import(const std::string& path, tSSXFileImportFilter* other = nullptr)
    {
        tString file(path);
        tFileImportFilterOptions options;
        tFileImportProgress progress;
        return (other ? *other : filter).ImportFile(0, file, 0, options, &progress, &reporter, &set);
    }
    // The row counts of the tables an import writes, as one line.
    std::string Counts()
    {
        std::string sql = "SELECT ";
        const char* tables[] = {"Point",      "[Antenna Method]", "[Antenna Setup]",  "[Point Obs]",
                                "[Point Obs Pair]", "Solution",   "Vector",           "[Vector Quality]",
                                "LLCoordinate",     "[Event Properties]"};
        for (std::size_t i = 0; i < std::size(tables); ++i)
            sql += std::string(i ? " || ' ' || " : "") + "(SELECT count(*) FROM " + tables[i] + ")";
        return Sql(sql + ";");
    }
    // The page cache setting of the project's connection.
    static std::int64_t CacheSize()
    {
        ado::Statement size(tAccessContext::Current()->Connection(), "PRAGMA cache_size");
        return size.Step() ? size.ColumnInt(0) : 0;
    }
    std::map<std::string, double> Expected()
    {
        std::map<std::string, double> values;
        std::ifstream in(kData + "expected.txt");
        std::string key;
        double value = 0;
        while (in >> key >> value) values[key] = value;
        return values;
    }

    tSSXFileImportFilter filter;
    tImportReporter reporter;
    tSelectionSet set;
};

TEST(SSXTexts, DescriptionsAndEventNames)
{
    EXPECT_EQ(tSSXFileImportFilter::JoinTexts({"A ", "B"}), "A, B");
    EXPECT_EQ(tSSXFileImportFilter::JoinTexts({"one  ", "", "three "}), "one,, three");
    EXPECT_EQ(tSSXFileImportFilter::JoinTexts({}), "");
    EXPECT_EQ(tSSXFileImportFilter::EventName(12, 3), "E12<3>");
    EXPECT_EQ(tSSXFileImportFilter::EventName(12, -1), "E12");
    EXPECT_EQ(tSSXFileImportFilter::EventName(12, 0), "E12");
}

TEST_F(SSXImport, ABaselineBecomesStationsSolutionAndVector)
{
    ASSERT_EQ(Import(kData + "baseline.ssf"), 0) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    // Two points, methods, set-ups and occupations; one pair, solution, vector and quality row;
    // the first station's WGS coordinate.
    EXPECT_EQ(Counts(), "2 2 2 2 1 1 1 1 1 0\n");
    EXPECT_EQ(Sql("SELECT Name, Description, HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, "
                  "GeoidDerived, VerticalFixed FROM Point ORDER BY PointID;"),
              "BASE1|A, B|2|4|2|3|1\nROVER1||2|4|2|3|1\n");
    // The antennas: kind 2 with its own offsets, kind 3 with the method byte at 5.
    EXPECT_EQ(Sql("SELECT AntennaINIMethodID, Offset2 FROM [Antenna Method] ORDER BY AntennaMethodID;"),
              "0|0.0625\n1|0.0500000007450581\n");
    const double start = 2000 * kWeek + 100000.0, end = 2000 * kWeek + 103600.0;
    EXPECT_EQ(Sql("SELECT printf('%.1f %.1f', StartTime, StopTime), [Antenna Type], [Antenna Height] FROM [Antenna Setup] "
                  "ORDER BY AntennaSetupID;"),
              "1209700000.0 1209703600.0|3|1.5\n1209700000.0 1209703600.0|3|1.6\n");
    EXPECT_DOUBLE_EQ(start, 1209700000.0);
    EXPECT_DOUBLE_EQ(end, 1209703600.0);
    // The solution from the stage record (type 5, its real) and the summary (code 4 gives 2,
    // the second real, the scale and its integer-second times).
    EXPECT_EQ(Sql("SELECT SolutionType, SolutionFrequency, printf('%.4f %.2f %.1f %.1f %.1f', RMS, Ratio, "
                  "ReferenceVariance, StartTime, StopTime), fSolutionFlag <> 0 FROM Solution;"),
              "5|2|0.0075 5.50 2.0 1209700010.0 1209703590.0|1\n");
    // The vector: components, source pair (0, 4) of an ".ssf", block 1, from the base's set-up times.
    const auto v = imports_test::Rows(Sql("SELECT printf('%.4f %.4f %.4f', DeltaX, DeltaY, DeltaZ), ProcessorType, "
                                          "SolutionQuality, SatelliteCount, Quality, printf('%.1f', StartTime), "
                                          "printf('%.3f', DeltaNorth) FROM Vector;"));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0][0], "792.4600 -442.5260 86.5790");
    EXPECT_EQ(v[0][1] + v[0][2] + v[0][3] + v[0][4], "0412");
    EXPECT_EQ(v[0][5], "1209700000.0");
    EXPECT_EQ(v[0][6], "-2694892.460");
    EXPECT_EQ(Sql("SELECT p.VectorID = v.VectorID FROM [Point Obs Pair] p, Vector v;"), "1\n");

    // The quality row: the covariance as stored, the north-east-up figures of the script.
    const auto q = imports_test::Rows(
        Sql("SELECT printf('%.17g', CovarianceXX), printf('%.17g', CovarianceXZ), printf('%.17g', CovarianceYY), "
            "printf('%.17g', QualityValue5), printf('%.17g', QualityValue6), printf('%.17g', QualityValue7), "
            "printf('%.17g', QualityValue8), printf('%.17g', SemiMajorAxis), printf('%.17g', SemiMinorAxis), "
            "printf('%.17g', QualityValue9), printf('%.17g', RMS), q.VectorID = v.VectorID "
            "FROM [Vector Quality] q, Vector v;"));
    ASSERT_EQ(q.size(), 1u);
    auto e = Expected();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_DOUBLE_EQ(std::stod(q[0][0]), 4e-6);
    EXPECT_DOUBLE_EQ(std::stod(q[0][1]), -2e-6);
    EXPECT_DOUBLE_EQ(std::stod(q[0][2]), 9e-6);
    // Standard deviations of the scaled covariance, each multiplied by the scale (2) again.
    EXPECT_NEAR(std::stod(q[0][3]), 2 * e["sigmaN"], 1e-9);
    EXPECT_NEAR(std::stod(q[0][4]), 2 * e["sigmaE"], 1e-9);
    EXPECT_NEAR(std::stod(q[0][5]), 2 * e["sigmaU"], 1e-9);
    EXPECT_NEAR(std::stod(q[0][6]), e["ne"], 1e-12);
    EXPECT_NEAR(std::stod(q[0][7]), e["major"], 1e-9);
    EXPECT_NEAR(std::stod(q[0][8]), e["minor"], 1e-9);
    EXPECT_EQ(q[0][9], "2");
    EXPECT_NEAR(std::stod(q[0][10]), 0.0075, 1e-9);
    EXPECT_EQ(q[0][11], "1");
    EXPECT_NEAR(std::stod(Sql("SELECT HorizontalPrecision FROM Vector;")), e["major"], 1e-9);

    // The first station's WGS coordinate against CartConvert of its Earth-centred position.
    const auto ll = imports_test::Rows(Sql("SELECT printf('%.12f %.12f %.6f', l.Latitude, l.Longitude, "
                                           "l.EllipsoidHeight), p.Name FROM LLCoordinate l JOIN Point p "
                                           "ON p.PointID = l.PointID;"));
    ASSERT_EQ(ll.size(), 1u);
    EXPECT_EQ(ll[0][1], "BASE1");
    std::istringstream got(ll[0][0]), oracle(imports_test::RunProgram(
        "echo '-2694892.460 -4297557.474 3854813.421' | CartConvert -r -p 12"));
    double la = 0, lo = 0, h = 0, la2 = 0, lo2 = 0, h2 = 0;
    ASSERT_TRUE(got >> la >> lo >> h);
    ASSERT_TRUE(oracle >> la2 >> lo2 >> h2);
    EXPECT_NEAR(la, la2, 1e-9);
    EXPECT_NEAR(lo, lo2, 1e-9);
    EXPECT_NEAR(h, h2, 1e-3);

    // Every created row is in the import's set.
    EXPECT_GE(set.GetSize(), 12);

    // The same file again reuses everything but the antenna set-ups; the existing first station
    // gets no second WGS coordinate.
    const int before = set.GetSize();
    ASSERT_EQ(Import(kData + "baseline.ssf"), 0) << reporter.Text();
    EXPECT_EQ(Counts(), "2 2 4 2 1 1 1 1 1 0\n");
    EXPECT_EQ(set.GetSize(), before + 2);
}

TEST_F(SSXImport, WithoutSummaryTheCovarianceStandsAndTheHeaderGivesTheSolution)
{
    ASSERT_EQ(Import(kData + "plain.ssf"), 0) << reporter.Text();
    // Header type 4 gives 6, observable 44 gives 4 with the vector's ratio; the statistics' real.
    EXPECT_EQ(Sql("SELECT SolutionType, SolutionFrequency, printf('%.3f %.2f %.1f', RMS, Ratio, ReferenceVariance) "
                  "FROM Solution;"),
              "6|4|0.012 7.25 1.0\n");
    // A scale of 1: the precisions are those of the file's covariance, not zero.
    auto e = Expected();
    const double sigmaN = std::stod(Sql("SELECT QualityValue5 FROM [Vector Quality];"));
    EXPECT_NEAR(sigmaN, e["sigmaN"] / std::sqrt(2.0), 1e-9);
    EXPECT_GT(std::stod(Sql("SELECT HorizontalPrecision FROM Vector;")), 0.001);
}

TEST_F(SSXImport, BlocksOfThreeStationsInactiveBlocksAndBareFiles)
{
    ASSERT_EQ(Import(kData + "three.ssf"), 0) << reporter.Text();
    // Each vector of a new pair has its solution row.
    EXPECT_EQ(Counts(), "3 1 3 3 2 2 2 2 1 0\n");
    EXPECT_EQ(Sql("SELECT group_concat(a.Name || '-' || b.Name) FROM [Point Obs Pair] p "
                  "JOIN [Point Obs] oa ON oa.PointObservationID = p.PtObsID1 JOIN Point a ON a.PointID = oa.PointID "
                  "JOIN [Point Obs] ob ON ob.PointObservationID = p.PtObsID2 JOIN Point b ON b.PointID = ob.PointID;"),
              "T1-T2,T1-T3\n");
    const std::string after = Counts();
    for (const char* file : {"inactive.ssf", "header-only.ssf"}) {
        EXPECT_EQ(Import(kData + file), 0) << file << reporter.Text();
        EXPECT_EQ(Counts(), after) << file;
    }
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
}

TEST_F(SSXImport, AStationOfTwoBlocksIsOnePoint)
{
    ASSERT_EQ(Import(kData + "shared-base.ssf"), 0) << reporter.Text();
    // The base of the second baseline is the point and occupation the first one made; it gets no
    // second WGS coordinate. Each block has its own set-ups.
    EXPECT_EQ(Counts(), "3 1 4 3 2 2 2 2 1 0\n");
    EXPECT_EQ(Sql("SELECT group_concat(Name) FROM (SELECT Name FROM Point ORDER BY PointID);"), "BASE1,ROVER1,ROVER2\n");
    EXPECT_EQ(Sql("SELECT group_concat(a.Name || '-' || b.Name) FROM [Point Obs Pair] p "
                  "JOIN [Point Obs] oa ON oa.PointObservationID = p.PtObsID1 JOIN Point a ON a.PointID = oa.PointID "
                  "JOIN [Point Obs] ob ON ob.PointObservationID = p.PtObsID2 JOIN Point b ON b.PointID = ob.PointID;"),
              "BASE1-ROVER1,BASE1-ROVER2\n");
    EXPECT_EQ(Sql("SELECT count(*) FROM Vector v JOIN [Point Obs Pair] p ON p.VectorID = v.VectorID;"), "2\n");
}

TEST_F(SSXImport, BrokenFilesFailWholeWithOneError)
{
    // Rows of an earlier import stay; nothing of a failing file does.
    const std::int64_t cacheBefore = CacheSize();
    ASSERT_EQ(Import(kData + "three.ssf"), 0) << reporter.Text();
    EXPECT_EQ(CacheSize(), cacheBefore);
    const std::string before = Counts();
    const int selected = set.GetSize();
    suite_testing::TempDir dir;
    const char* files[] = {
        "no-header.ssf", "two-headers.ssf", "short-length.ssf", "too-long.ssf", "truncated.ssf",
        // Blocks that miss a record, at the end of the file or before the next block.
        "no-position.ssf", "no-components-then-block.ssf",
        // More records than the block counts; texts before their station or event.
        "extra-station.ssf", "text-first.ssf", "event-text-first.ssk", "extra-event.ssk",
    };
    for (const char* file : files) {
        tImportReporter fresh;
        reporter = fresh;
        EXPECT_EQ(Import(kData + file), 2) << file;
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << file << reporter.Text();
        EXPECT_EQ(reporter.Lines().size(), 1u) << file << reporter.Text();
        EXPECT_NE(reporter.Text().find(file), std::string::npos) << reporter.Text();
        EXPECT_EQ(Counts(), before) << file;
        EXPECT_EQ(set.GetSize(), selected) << file;
    }
    EXPECT_EQ(Import(dir.path() + "/missing.ssf"), 2);
    // A cancel, at the first record or in the middle of the file.
    for (int at : {1, 12}) {
        tCancellingFilter cancelling(at);
        EXPECT_EQ(Import(kData + "baseline.ssf", &cancelling), 2) << at;
        EXPECT_EQ(Counts(), before) << at;
    }
    // The import's larger page cache is the connection's own again, whichever way it ended.
    EXPECT_EQ(CacheSize(), cacheBefore);
}

TEST_F(SSXImport, AFailureKeepsTheWholeBlocksWrittenBeforeIt)
{
    // A whole baseline, then a block that ends without its records: the file fails with one
    // error, and the baseline stays in the project and in the import's selection.
    EXPECT_EQ(Import(kData + "good-then-bad.ssf"), 2);
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << reporter.Text();
    EXPECT_EQ(Counts(), "2 2 2 2 1 1 1 1 1 0\n");
    EXPECT_GT(set.GetSize(), 0);
}

TEST_F(SSXImport, AKinematicBlockWritesItsBasePositionsAndEvents)
{
    ASSERT_EQ(Import(kData + "kinematic.ssk"), 0) << reporter.Text();
    // The base, five positions and five events (the kind 5 one is left out); three antennas
    // (the first two of one method, without offsets);
    // vectors for the positions and events of kinds above 0; one base coordinate.
    EXPECT_EQ(Counts(), "11 2 3 11 10 1 8 8 1 5\n");
    EXPECT_EQ(Sql("SELECT Name, Description, FeatureCode FROM Point WHERE PointID = (SELECT min(PointID) FROM Point);"),
              "KBASE|kinematic base|" + std::string(LoadStr(50410)) + "\n");
    EXPECT_EQ(Sql("SELECT group_concat(Name, ' ') FROM (SELECT Name FROM Point WHERE Name LIKE 'E%' ORDER BY PointID);"),
              "E10 E11 E12 E13 E12<3>\n");
    EXPECT_EQ(Sql("SELECT Description FROM Point WHERE Name = 'E11';"), "event text\n");
    // Event properties: value, number, mark of value 18 (1 gives 2), value 16.
    EXPECT_EQ(Sql("SELECT group_concat(EventValue1 || ',' || EventValue2 || ',' || EventValue3 || ',' || EventValue4, ' ') "
                  "FROM (SELECT * FROM [Event Properties] ORDER BY EventPropertiesID);"),
              "0,10,2,7 -2,11,2,7 -1,12,2,7 -1,13,2,7 3,12,2,7\n");
    // Position vectors carry the file's pair (1, 1), event vectors (1, 5).
    EXPECT_EQ(Sql("SELECT ProcessorType || SolutionQuality, count(*) FROM Vector GROUP BY 1 ORDER BY 1;"),
              "11|4\n15|4\n");
    // The positions of kinds 3 and 4 use the antenna their record names (the third).
    EXPECT_EQ(Sql("SELECT count(*) FROM [Point Obs] o JOIN [Antenna Setup] s ON s.AntennaSetupID = o.[AntennaSetup ID] "
                  "WHERE s.[Antenna Height] > 1.85 AND s.[Antenna Height] < 1.95;"),
              "2\n");
    // A second import: new positions and events, the base, its occupation, methods and solution kept.
    ASSERT_EQ(Import(kData + "kinematic.ssk"), 0) << reporter.Text();
    EXPECT_EQ(Counts(), "21 2 6 21 20 1 16 16 1 10\n");
}

TEST_F(SSXImport, TheEnginesOwnResultFileImports)
{
    // A static baseline written by the baseline engine's record writers.
    suite_testing::TempDir dir;
    const std::string path = dir.path() + "/engine.ssf";
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    unsigned char image[SSF_MAX_DATA];
    SsfPositionHeader h{};
    ASSERT_EQ(pfssf_open_header(f, &h), 0);
    std::fseek(f, 0, SEEK_END);
    SsfSolution solution{};
    solssf_fill_solution("FERRIX 2.0", 1, 1500, 3600.0, 1500, 7200.0, 6, 4, 5, 0, 2, 7, &solution);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &solution, sizeof solution), 0);
    const double positions[2][3] = {{-2694892.460, -4297557.474, 3854813.421}, {-2694100.0, -4298000.0, 3854900.0}};
    const char* names[2] = {"ENG1", "ENG2"};
    for (int i = 0; i < 2; ++i) {
        SsfStation station{};
        ASSERT_EQ(stassf_fill_station(static_cast<std::int16_t>(i + 1), "STATION00001", names[i], 0, 3, 1.25, &station), 0);
        ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION, &station, sizeof station), 0);
        stassf_free_station(&station);
        SsfStationXyz xyz{};
        ASSERT_EQ(stassf_fill_xyz(positions[i][0], positions[i][1], positions[i][2], &xyz), 0);
        ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_XYZ, &xyz, sizeof xyz), 0);
    }
    SsfVector vector{};
    ASSERT_EQ(vecssf_fill_vector(1, 2, 1, 0, &vector), 0);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR, &vector, sizeof vector), 0);
    SsfVectorComponents components{};
    ASSERT_EQ(vecssf_fill_components(792.46, -442.526, 86.579, 0.001, 0.001, 0.002, 0.0, &components), 0);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR_COMPONENTS, &components, sizeof components), 0);
    EngineMatrix* m = nullptr;
    ASSERT_EQ(mmalloc(3, 3, 2, &m), 0);
    const double c[3][3] = {{4e-6, 1e-6, -2e-6}, {1e-6, 9e-6, 3e-6}, {-2e-6, 3e-6, 1.6e-5}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m->row[i][j] = c[i][j];
    SsfCovariance covariance{};
    ASSERT_EQ(vecssf_fill_covariance(m, &covariance), 0);
    mfree(&m);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_COVARIANCE, &covariance, sizeof covariance), 0);
    vecssf_free_covariance(&covariance);
    std::fclose(f);

    ASSERT_EQ(Import(path), 0) << reporter.Text();
    EXPECT_EQ(Counts(), "2 1 2 2 1 1 1 1 1 0\n");
    EXPECT_EQ(Sql("SELECT group_concat(Name) FROM Point;"), "ENG1,ENG2\n");
    // The engine's codes: combination 6 is frequency code 4 (type 6), its model code 34 (3).
    EXPECT_EQ(Sql("SELECT SolutionType, SolutionFrequency, printf('%.1f', StartTime) FROM Solution;"),
              "6|3|907203600.0\n");
    EXPECT_EQ(Sql("SELECT printf('%.3f %.3f %.3f', DeltaX, DeltaY, DeltaZ) FROM Vector;"), "792.460 -442.526 86.579\n");
    EXPECT_EQ(Sql("SELECT printf('%.12g %.12g %.12g', CovarianceXX, CovarianceXZ, CovarianceZZ) FROM [Vector Quality];"),
              "4e-06 -2e-06 1.6e-05\n");
}

// A project whose default plane has no origin is offered the reference station of the file's
// first baseline: each answer, and a plane already placed.
struct SSXPlaneCase {
    const char* what;
    bool placed;
    int answer;  // 0: no question expected
    int result;
    const char* counts;
    bool initialised;
};

class SSXPlaneOrigin : public SSXImport, public ::testing::WithParamInterface<SSXPlaneCase> {
protected:
    void SetUp() override
    {
        SSXImport::SetUp();
        previous_ = AfxSetPrompter(&prompter);
        tProjectionModifier::Reset();
    }
    void TearDown() override
    {
        tProjectionModifier::Reset();
        AfxSetPrompter(previous_);
        SSXImport::TearDown();
    }
    CScriptedPrompter prompter;

private:
    CPrompter* previous_ = nullptr;
};

TEST_P(SSXPlaneOrigin, TheFirstBaselinesReferencePlacesThePlane)
{
    const SSXPlaneCase& c = GetParam();
    tTolvarGeoParameters p = project.Master().TheProjection()->GeoParameters();
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(c.placed ? 0.6 : 0.0);
    p.ProjectionCentralLongitude(c.placed ? 2.4 : 0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    p.ProjectionScaleFactor(1.0);
    {
        tTolvarWorldTransformer t;
        ASSERT_TRUE(t.Create(p));
        project.Master().SetProjection(&t, -1, false);
    }
    if (c.answer) prompter.Answer(c.answer);
    EXPECT_EQ(Import(kData + "baseline.ssf"), c.result) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    ASSERT_EQ(prompter.Prompts().size(), c.answer ? 1u : 0u);
    if (c.answer)
        EXPECT_EQ(prompter.LastText(), "The project's coordinate system has no origin yet. Take point BASE1 as its origin?");
    EXPECT_EQ(Counts(), c.counts);
    EXPECT_EQ(project.Master().TheProjection()->DefaultProjectionWithUninitialisedNorthEastOrigin(), c.initialised ? 0 : 1);
    const tTolvarGeoParameters after = project.Master().TheProjection()->GeoParameters();
    if (c.placed)
        EXPECT_EQ(after.ProjectionCentralLatitude(), 0.6) << "a placed plane never moves";
    else if (c.initialised) {
        // The plane's centre is the reference station's position (stored in degrees).
        const std::string position =
            Sql("SELECT printf('%.12f %.12f', c.Latitude, c.Longitude) FROM LLCoordinate c JOIN Point p ON "
                "p.PointID = c.PointID WHERE p.Name = 'BASE1';");
        char expected[64];
        const double degrees = 180.0 / 3.141592653589793;
        std::snprintf(expected, sizeof expected, "%.12f %.12f\n", after.ProjectionCentralLatitude() * degrees,
                      after.ProjectionCentralLongitude() * degrees);
        EXPECT_EQ(position, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SSXPlaneOrigin,
    ::testing::Values(SSXPlaneCase{"yes", false, IDYES, 0, "2 2 2 2 1 1 1 1 1 0\n", true},
                      SSXPlaneCase{"no", false, IDNO, 0, "2 2 2 2 1 1 1 1 1 0\n", false},
                      SSXPlaneCase{"cancel", false, IDCANCEL, 1, "0 0 0 0 0 0 0 0 0 0\n", false},
                      SSXPlaneCase{"placed", true, 0, 0, "2 2 2 2 1 1 1 1 1 0\n", true}),
    [](const ::testing::TestParamInfo<SSXPlaneCase>& info) { return std::string(info.param.what); });

} // namespace ssx_test
