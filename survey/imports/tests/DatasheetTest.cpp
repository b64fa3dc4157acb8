// NGS control datasheets: the value parsers against a table of texts, and whole datasheets
// imported into a project, the rows read back with sqlite3 and the positions checked against
// GeographicLib's GeoConvert reading the same texts.
#include "survey/imports/tests/ImportsTestSupport.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/imports/datasheet/tDataSheetFileImportFilter.h"
#include "survey/imports/datasheet/tDataSheetFileReader.h"
#include "testing/TempDir.h"

#include <cmath>
#include <fstream>

namespace datasheet_test {

constexpr double kDeg = 180.0 / 3.14159265358979323846;

TEST(DatasheetValues, PositionsReadDecimalFieldsAndCheckTheHemisphere)
{
    struct Case {
        const char* text;
        bool ok;
        double latitude, longitude;  // degrees
    } cases[] = {
        {"40 05 12.34567(N)    105 12 34.56789(W)     ADJUSTED", true, 40 + (5 + 12.34567 / 60) / 60,
         -(105 + (12 + 34.56789 / 60) / 60)},
        // Leading zeros are decimal, not octal.
        {"40 05 00.00000(N) 008 09 00.0(E)", true, 40 + 5 / 60.0, 8 + 9 / 60.0},
        {"01 00 00(s) 009 00 00(w)", true, -1, -9},
        {"40 05 12.3(X) 105 12 34.5(W)", false, 0, 0},
        {"40 05 12.3(N) 105 12 34.5(N)", false, 0, 0},
        {"40 05 12.3(N)", false, 0, 0},
        {"40 xx 12.3(N) 105 12 34.5(W)", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        double lat = 1e308, lon = 1e308;
        EXPECT_EQ(datasheet::ParsePosition(c.text, lat, lon), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(lat, 1e308) << c.text;
            continue;
        }
        EXPECT_NEAR(lat * kDeg, c.latitude, 1e-12) << c.text;
        EXPECT_NEAR(lon * kDeg, c.longitude, 1e-12) << c.text;
    }
}

TEST(DatasheetValues, HeightsUnitsSourcesAndNames)
{
    using datasheet::HeightUnit;
    struct Case {
        const char* text;
        bool ok;
        double height;
        HeightUnit unit;
    } cases[] = {
        {"1234.567 (meters) ADJUSTED", true, 1234.567, HeightUnit::Metres},
        {"12.3    (feet) VERTCON", true, 12.3, HeightUnit::Feet},
        {"-250. ( cm)", true, -250, HeightUnit::Centimetres},
        {"10 (furlongs)", true, 10, HeightUnit::Unknown},
        {"abc (meters)", false, 0, HeightUnit::Unknown},
        {"12.5 meters", false, 0, HeightUnit::Unknown},
        {"12.5 (", false, 0, HeightUnit::Unknown},
    };
    for (const Case& c : cases) {
        double h = 1e308;
        HeightUnit unit = HeightUnit::Unknown;
        EXPECT_EQ(datasheet::ParseHeight(c.text, h, unit), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(h, c.height) << c.text;
            EXPECT_EQ(unit, c.unit) << c.text;
        }
    }
    // The first source word of the list wins, whatever its place in the value.
    EXPECT_EQ(datasheet::SourceClass("x (meters) ADJUSTED"), 0);
    EXPECT_EQ(datasheet::SourceClass("x GPS OBS ADJ UNCH"), 0);
    EXPECT_EQ(datasheet::SourceClass("x COMPUTED LEVELING"), 2);
    EXPECT_EQ(datasheet::SourceClass("x H LEVEL"), 3);
    EXPECT_EQ(datasheet::SourceClass("x SCALED"), 4);
    EXPECT_EQ(datasheet::SourceClass("ADJUSTED"), 4);  // the words begin with a blank
    EXPECT_EQ(datasheet::PointName("A(1)"), "A_1_");
    EXPECT_EQ(datasheet::PointName("{a}[b]%c=d'e|f"), "_a__b__c_d_e_f");
    EXPECT_EQ(datasheet::PointName(std::string(400, 'x')).size(), 255u);
}

class DatasheetImport : public imports_test::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        tProjectionModifier::Reset();
    }
    void TearDown() override
    {
        tProjectionModifier::Reset();
        ProjectTest::TearDown();
    }
    void Datum(const char* name)
    {
        tTolvarGeoParameters p = project.Master().TheProjection()->GeoParameters();
        p.DatumName(name);
        tTolvarWorldTransformer system;
        ASSERT_TRUE(system.Create(p));
        tTolvarWorldTransformer* slot = &system;
        ASSERT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 0), 1);
        ASSERT_EQ(project.Master().TheProjection()->GeoParameters().DatumName().str(), name);
    }
    int Import(const std::string& path)
    {
        tString file(path);
        tFileImportFilterOptions options;
        tFileImportProgress progress;
        return filter.ImportFile(0, file, 0, options, &progress, &reporter, &set);
    }
    std::string Points() { return Sql("SELECT count(*) FROM Point;"); }

    tDataSheetFileImportFilter filter;
    tImportReporter reporter;
    tSelectionSet set;
    CScriptedPrompter prompter;
};

// GeoConvert's reading of a degrees-minutes-seconds pair, in degrees.
void Oracle(const std::string& dms, double& latitude, double& longitude)
{
    const std::string out = imports_test::RunProgram("echo '" + dms + "' | GeoConvert -g -p 9");
    std::istringstream in(out);
    ASSERT_TRUE(in >> latitude >> longitude) << out;
}

TEST_F(DatasheetImport, StationsBecomePointsWithTheirCoordinates)
{
    CPrompterScope scope(prompter);
    Datum("NAD 1983 (Conus)");
    ASSERT_EQ(Import("tests/data/datasheet/stations.dat"), 0) << reporter.Text();
    EXPECT_TRUE(prompter.Prompts().empty());
    const auto rows = imports_test::Rows(
        Sql("SELECT p.Name, p.Description, printf('%.15g', l.Latitude), printf('%.15g', l.Longitude), "
            "ifnull(l.Elevation, '-'), ifnull(l.EllipsoidHeight, '-'), l.HorizontalQuality, l.ElevationQuality, "
            "l.EllipsoidHeightQuality, l.[CSIB Reference], l.ObservationStatus "
            "FROM Point p JOIN LLCoordinate l ON l.PointID = p.PointID ORDER BY p.Description;"));
    ASSERT_EQ(rows.size(), 3u) << Sql("SELECT * FROM LLCoordinate;");
    struct Expect {
        const char* name;
        const char* pid;
        const char* dms;
        double elevation, ellipsoid;  // 1e308: null
        const char* qualities;
    } expected[] = {
        // The current ('*') values; the superseded ones after them are not taken. Feet to metres.
        {"A_1_", "AB1234", "40:05:12.34567N 008:12:34.56789W", 12.3 / 3.28083989501, -15.38, "0 4 3"},
        // A position before the station's '*' line stays; centimetres; an unknown unit as it is.
        {"B_2__x", "CD5678", "38:53:22.08364N 009:02:06.86736E", 2.5, 10.0, "0 2 4"},
        // A malformed position and height leave them null; the later POSITION line is taken.
        {"BROKEN", "EF9012", "40:05:00.00000S 105:12:00.00000W", 1e308, 1e308, "4 4 4"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& r = rows[i];
        const Expect& e = expected[i];
        ASSERT_EQ(r.size(), 11u) << "[" << r[0] << "]";
        EXPECT_EQ(r[0], e.name);
        EXPECT_EQ(r[1], e.pid);
        double lat = 0, lon = 0;
        Oracle(e.dms, lat, lon);
        // The project file keeps angles in degrees.
        EXPECT_NEAR(std::stod(r[2]), lat, 1e-9) << e.pid;
        EXPECT_NEAR(std::stod(r[3]), lon, 1e-9) << e.pid;
        if (e.elevation == 1e308)
            EXPECT_EQ(r[4], "-");
        else
            EXPECT_NEAR(std::stod(r[4]), e.elevation, 1e-9) << e.pid;
        if (e.ellipsoid == 1e308)
            EXPECT_EQ(r[5], "-");
        else
            EXPECT_NEAR(std::stod(r[5]), e.ellipsoid, 1e-9) << e.pid;
        EXPECT_EQ(r[6] + " " + r[7] + " " + r[8], e.qualities) << e.pid;
        EXPECT_EQ(r[9], "-1");
        EXPECT_EQ(r[10], "0");
    }
    EXPECT_NEAR(12.3 / 3.28083989501, 3.7490400, 1e-7);
    // Three warnings (the unknown unit, the malformed position and height), one closing line.
    EXPECT_EQ(reporter.Count(tImportReporter::WarningLine), 3) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    ASSERT_EQ(reporter.Count(tImportReporter::InfoLine), 1);
    EXPECT_NE(reporter.Lines().back().text.find("3 points"), std::string::npos) << reporter.Text();
    // The new points are in the import's set.
    EXPECT_EQ(set.GetSize() >= 3, true);

    // A second import reuses the equal coordinates.
    EXPECT_EQ(Import("tests/data/datasheet/stations.dat"), 0) << reporter.Text();
    EXPECT_EQ(Sql("SELECT count(*) FROM LLCoordinate;"), "3\n");
}

TEST_F(DatasheetImport, TheDatumQuestionAndFilesWithoutStations)
{
    suite_testing::TempDir dir;
    const std::string empty = dir.path() + "/empty.dat";
    std::ofstream(empty) << " NO STATION HERE\n 12345678 not a pid\n";
    {
        CPrompterScope scope(prompter);
        Datum("NAD 1983 (Conus)");
        // No station: an error line, answer 2.
        EXPECT_EQ(Import(empty), 2);
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << reporter.Text();
        EXPECT_NE(reporter.Text().find(empty), std::string::npos) << reporter.Text();
        EXPECT_EQ(Import(dir.path() + "/missing.dat"), 2);
        EXPECT_TRUE(prompter.Prompts().empty());
    }
    // A datum that has "NAD 1983" only later in its name asks; No, or the box closed from its
    // Help button, ends the import with 1.
    Datum("Local NAD 1983");
    for (const int answer : {IDNO, IDHELP}) {
        SCOPED_TRACE(answer);
        CScriptedPrompter declined{answer};
        {
            CPrompterScope scope(declined);
            EXPECT_EQ(Import("tests/data/datasheet/stations.dat"), 1);
        }
        ASSERT_EQ(declined.Prompts().size(), 1u);
        EXPECT_EQ(declined.Prompts()[0].text.str(), LoadStr(2076));
        EXPECT_EQ(Points(), "0\n");
    }
    CScriptedPrompter accepted{IDYES};
    {
        CPrompterScope scope(accepted);
        EXPECT_EQ(Import("tests/data/datasheet/stations.dat"), 0) << reporter.Text();
    }
    EXPECT_EQ(accepted.Prompts().size(), 1u);
    EXPECT_EQ(Points(), "3\n");
}

// Cancel during the second station: the first, written when the second began, stays and the
// answer is 1. A cancel as the last line is read still writes the last station. A file that opens
// but cannot be read reports text 1600 and answers 2.
TEST_F(DatasheetImport, CancelKeepsWhatWasWrittenAndAReadErrorIsReported)
{
    CPrompterScope scope(prompter);
    Datum("NAD 1983 (Conus)");
    // Cancelled once the first 16 lines are read: line 16 began the second station.
    struct CancelAt : tFileImportProgress {
        std::int64_t read = 0, at = 0;
        int Progress(std::int64_t position) override
        {
            read = position;
            return tFileImportProgress::Progress(position);
        }
        int CancelPressed() override { return read >= at; }
    };
    const std::string bytes = suite_testing::readFile("tests/data/datasheet/stations.dat");
    CancelAt progress;
    progress.at = static_cast<std::int64_t>(bytes.find(" CD5678  NAD 83"));
    progress.read = -1;
    tString file("tests/data/datasheet/stations.dat");
    tFileImportFilterOptions options;
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, &progress, &reporter, &set), 1);
    EXPECT_EQ(Sql("SELECT Description FROM Point;"), "AB1234\n");

    // Cancelled as the last line is read: the end of the file comes first, so the last station
    // is written too, and the answer is still 1.
    CancelAt atEnd;
    atEnd.at = static_cast<std::int64_t>(bytes.size());
    atEnd.read = -1;
    tImportReporter last;
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, &atEnd, &last, &set), 1);
    EXPECT_EQ(Sql("SELECT group_concat(Description, ' ') FROM (SELECT DISTINCT Description FROM Point "
                  "ORDER BY Description);"),
              "AB1234 CD5678 EF9012\n");
    EXPECT_EQ(last.Count(tImportReporter::InfoLine), 1) << last.Text();
    const std::string points = Sql("SELECT count(*) FROM Point;");

    suite_testing::TempDir dir;
    tImportReporter errors;
    tString folder(dir.path());
    tFileImportProgress plain;
    EXPECT_EQ(filter.ImportFile(0, folder, 0, options, &plain, &errors, &set), 2);
    ASSERT_EQ(errors.Count(tImportReporter::ErrorLine), 1) << errors.Text();
    EXPECT_EQ(errors.Lines().back().text, LoadStr(1600));
    EXPECT_EQ(Sql("SELECT count(*) FROM Point;"), points);
}

} // namespace datasheet_test
