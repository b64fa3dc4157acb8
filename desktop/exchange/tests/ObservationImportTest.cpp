// The record field reader and the ASCII observation import: fields cut by separator with units,
// lists and hemispheres; a file with every record kind, feet, grads and corrections imported into
// a project and checked row by row; lines that fail end the import with a report naming them.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tAsciiObsImportFilter.h"
#include "desktop/exchange/tRecordFields.h"
#include "engine/access/tSelectionSet.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace obsimport_test {

using shell_test::MakeProject;
using shell_test::Shell;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNull = 1e308;

std::string Sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(RecordFields, CutsConvertsAndLists)
{
    tAsciiObsRecordFields f;
    tString text;
    f.SetSeparator(' ');
    f.SetLine("1 0 A");
    for (const char* want : {"1", "0", "A"}) {
        ASSERT_TRUE(f.GetNextField(text));
        EXPECT_EQ(std::string(text.GetString()), want);
    }
    text = "kept";
    EXPECT_FALSE(f.GetNextField(text));
    EXPECT_EQ(std::string(text.GetString()), "kept");

    double v = 0;
    f.SetSeparator(',');
    f.SetMissingValue("-");
    f.SetLine("5,,7,-");
    f.GetNextReal(v);
    EXPECT_EQ(v, 5);
    f.GetNextReal(v);
    EXPECT_EQ(v, kNull);
    f.GetNextReal(v);
    EXPECT_EQ(v, 7);
    f.GetNextReal(v);
    EXPECT_EQ(v, kNull) << "the missing-value marker";

    const char* const units[] = {"Meters", "International Feet", nullptr};
    long n = 5;
    f.SetLine("meters,Meter");
    EXPECT_TRUE(f.GetNextListed(n, units));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(f.GetNextListed(n, units));

    // Units: US survey feet, Celsius to kelvin, millibar to millimetres of mercury.
    f.SetDistanceUnits(2);
    f.SetPressureUnits(1);
    f.SetTemperatureUnits(0);
    f.SetLine("100,20,1013.25");
    f.GetNextDistanceValue(v);
    EXPECT_NEAR(v, 30.48006096, 1e-9);
    f.GetNextTemperature(v);
    EXPECT_NEAR(v, 293.15, 1e-9);
    f.GetNextPressure(v);
    EXPECT_NEAR(v, 759.9375, 1e-4);

    // Hemispheres in degrees whatever the angle unit; a single letter is an error.
    f.SetAngularUnits(2);
    f.SetLine("45.5S,10.5s,7W,N");
    f.GetNextLatitude(v);
    EXPECT_NEAR(v, -45.5 * kPi / 180, 1e-12);
    f.GetNextLatitude(v);
    EXPECT_NEAR(v, 10.5 * kPi / 180, 1e-12) << "only the capital letter negates";
    f.GetNextLongitude(v);
    EXPECT_NEAR(v, -7 * kPi / 180, 1e-12);
    EXPECT_FALSE(f.HasError());
    EXPECT_FALSE(f.GetNextLatitude(v));
    EXPECT_TRUE(f.HasError());

    // Azimuths in degrees, orientation code 1.
    f.SetAngularUnits(1);
    f.SetLine("0,90,180");
    for (double want : {kPi / 2, 0.0, 3 * kPi / 2}) {
        f.GetNextAzimuth(v);
        EXPECT_NEAR(v, want, 1e-12);
    }
}

struct ImportFixture {
    ImportFixture() : folder(shell.dir.file("Projects/Obs")), db(folder + "/qvx_v160.MDB")
    {
        EXPECT_TRUE(shell.Start());
        MakeProject(folder);
        EXPECT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    }
    tImportResult Import(const std::string& path, tImportReporter& reporter)
    {
        tAsciiObsImportFilter filter;
        return Import(filter, path, reporter);
    }
    tImportResult Import(tAsciiObsImportFilter& filter, const std::string& path, tImportReporter& reporter)
    {
        tString file(path.c_str());
        tFileImportFilterOptions options;
        return filter.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
    }
    tImportResult ImportText(const std::string& content, tImportReporter& reporter)
    {
        const std::string path = shell.dir.file("lines.obs");
        std::ofstream(path, std::ios::binary) << content;
        return Import(path, reporter);
    }
    Shell shell;
    std::string folder, db;
    tSelectionSet made;
};

TEST(ObservationImport, EveryRecordKindWithUnitsAndCorrections)
{
    ImportFixture o;
    tImportReporter reporter;
    ASSERT_EQ(o.Import(SUITE_SOURCE_DIR "/desktop/exchange/tests/data/every-record.obs", reporter), 0) << reporter.Text();
    const std::string& db = o.db;

    // Feet to metres; the same station twice is one point.
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Point WHERE Name = 'STN1'"), "1");
    EXPECT_EQ(Sql(db, "SELECT ROUND(Northing, 6), ROUND(Easting, 6), ROUND(Elevation, 6), FeatureCode, Description FROM Point WHERE Name = 'STN1'"),
              "304.8|609.6|15.24|CP|Control one");
    // A global geographic coordinate gets an elevation-only grid row; a local one keeps its
    // elevation and is marked local. The database keeps latitudes in degrees and azimuths as
    // bearings in degrees.
    EXPECT_EQ(Sql(db, "SELECT ROUND(c.Latitude, 8), ROUND(c.Longitude, 8), c.[CSIB Reference] FROM LLCoordinate c "
                      "JOIN Point p ON p.PointID = c.PointID ORDER BY p.Name"),
              "45.5|7.25|0\n-10.5|-20.25|-1");
    EXPECT_EQ(Sql(db, "SELECT ROUND(c.Elevation, 4), c.HorizontalQuality, c.EllipsoidHeightQuality, c.ElevationQuality "
                      "FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID WHERE p.Name = 'LOC1'"),
              "3.3528|0|0|0");
    EXPECT_EQ(Sql(db, "SELECT ROUND(c.Elevation, 4), c.ElevationQuality FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID "
                      "WHERE p.Name = 'GEO1'"),
              "76.2|2");
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE p.Name = 'GEO1'"), "1");
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE p.Name = 'LOC1'"), "0");
    EXPECT_EQ(Sql(db, "SELECT ROUND(c.Northing, 6), ROUND(c.Easting, 6), ROUND(c.Elevation, 6), c.ObservationStatus, c.HorizontalQuality "
                      "FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE p.Name = 'GRD1'"),
              "1524.0|1828.8|21.336|1|2");
    // Grads: 100 grads is east, 0 counter-clockwise from east in memory, a bearing of 90 degrees.
    EXPECT_EQ(Sql(db, "SELECT ROUND(Azimuth, 9), ROUND(ReducedDistance1, 7), Quality, ObservationUsage FROM [Reduced Observation]"),
              "90.0|152.4003048|1|1");
    // 50 grads (north-east) stays north-east: a bearing of 45 degrees.
    EXPECT_EQ(Sql(db, "SELECT ROUND(Azimuth, 9), AzimuthType FROM Azimuth"), "45.0|1");
    EXPECT_EQ(Sql(db, "SELECT ROUND(DeltaElevation, 7), ROUND(DeltaHeightStdError, 10), NumberOfTurns FROM [Level Run]"),
              "1.0668021|0.0006096012|4");
    EXPECT_EQ(Sql(db, "SELECT COUNT(*), MAX(Quality) FROM [Laser Observation]"), "1|3") << "a laser observation is of kind 3";
    EXPECT_EQ(Sql(db, "SELECT SolutionType, SolutionFrequency, ROUND(Ratio, 3) FROM Solution"), "4|6|1.5");
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Vector"), "1");
    // 2020-01-06 10:00 is the second day of GPS week 2087.
    const long day = (2087L * 7 + 1) * 86400;
    EXPECT_EQ(Sql(db, "SELECT StartTime, StopTime FROM [Position Solution]"),
              std::to_string(day + 36000) + ".0|" + std::to_string(day + 41400) + ".5");
    // One station set-up per set-up key; the correction changes only the observation after it.
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM [Terrestrial Setup] WHERE SetupType = 0"), "2");
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM [Terrestrial Observation]"), "3");
    EXPECT_EQ(Sql(db, "SELECT ROUND(Distance, 6) FROM [Terrestrial Observation] ORDER BY 1 LIMIT 2"), "304.80061\n609.601219");
    EXPECT_NE(Sql(db, "SELECT ROUND(Distance, 6) FROM [Terrestrial Observation] ORDER BY 1 DESC LIMIT 1"), "914.401829")
        << "the atmospheric correction applies after its record";
    EXPECT_NE(Sql(db, "SELECT ROUND(VerticalAngle, 9) FROM [Terrestrial Observation] ORDER BY Distance DESC LIMIT 1"),
              Sql(db, "SELECT ROUND(97 * " + std::to_string(kPi) + " / 200, 9)"));
}

// One filter imports the files of one run in turn: each file starts from the defaults, whatever
// the file before it set.
TEST(ObservationImport, EachFileOfARunStartsFromTheDefaults)
{
    ImportFixture o;
    tAsciiObsImportFilter filter;
    tImportReporter reporter;
    const std::string older = o.shell.dir.file("older.obs"), plain = o.shell.dir.file("plain.obs");
    std::ofstream(older, std::ios::binary) << "Source=Corvane Halvorn, Version 2.6\r\nSeparator=,\r\nCoordinateUnits=International Feet\r\n"
                                              "ElevationHeightUnits=International Feet\r\nDistanceUnits=International Feet\r\n"
                                              "AngularUnits=Grads\r\nTerrCorrn=1,0,1,900,40,1,0.5\r\n"
                                              "GridCoord=1,0,OLD,1000,2000,50,,A,A,A,E\r\n";
    std::ofstream(plain, std::ios::binary) << "Separator=,\r\nStation=1,0,NEW,,,,100,200,10\r\n"
                                              "TerrObs=1,0,NEW,,T1,90,,90,,100,,,1.5,1.5,,,K1,E\r\n";
    ASSERT_EQ(o.Import(filter, older, reporter), 0) << reporter.Text();
    EXPECT_EQ(filter.OlderSource(), 1);
    ASSERT_EQ(o.Import(filter, plain, reporter), 0) << reporter.Text();
    EXPECT_EQ(filter.OlderSource(), 0);
    // Read in metres and degrees, not as the first file's feet and grads; the older source's
    // ignoring of Station lines and its corrections are gone too.
    EXPECT_EQ(Sql(o.db, "SELECT ROUND(Northing, 6), ROUND(Easting, 6), ROUND(Elevation, 6) FROM Point WHERE Name = 'NEW'"),
              "100.0|200.0|10.0");
    // (The database keeps angles in degrees.)
    EXPECT_EQ(Sql(o.db, "SELECT ROUND(Distance, 9), ROUND(VerticalAngle, 9) FROM [Terrestrial Observation]"), "100.0|90.0");
}

TEST(ObservationImport, FailingLinesEndTheImportWithTheirLineNumber)
{
    ImportFixture o;
    struct Case {
        std::string content;
        int line;
        const char* says;
    };
    const std::string longText(5000, 'd');
    const Case cases[] = {
        {"Separator=,\r\nAngularUnits=Furlongs\r\nStation=1,0,Z1\r\n", 2, "unit"},
        {"Separator=,\r\nLLCoord=1,0,X,N,7E,1,1,C,C,C,E,W\r\n", 2, "one character"},
        {"Separator=,\r\nObsCoord=1,0,O,1N,1E,1,C,1,99 99 2020,10 00 00,01 01 2020,10 00 00,1,1,E\r\n", 2, "date"},
        {"Separator=,\r\nAzimuth=0,0,A,B,1,0,Grid,C,x,y,E\r\n", 2, "version 0"},
        {"Separator=,\r\nStationX=1,0,Z2\r\n", 2, "\"=\""},
    };
    for (const Case& c : cases) {
        tImportReporter reporter;
        EXPECT_EQ(o.ImportText(c.content, reporter), 2) << c.content;
        ASSERT_EQ(reporter.Lines().size(), 1u) << c.content;
        EXPECT_EQ(reporter.Lines()[0].line, c.line) << c.content;
        EXPECT_NE(reporter.Lines()[0].text.find(c.says), std::string::npos) << reporter.Lines()[0].text;
    }
    EXPECT_EQ(Sql(o.db, "SELECT COUNT(*) FROM Point WHERE Name = 'Z1'"), "0");

    // A line far longer than any buffer is one record; the line after it is a record of its own.
    tImportReporter reporter;
    EXPECT_EQ(o.ImportText("Separator=,\r\nStation=1,0,LONG,,,,1,2,3,0,0,0,code," + longText + "\r\nStation=1,0,AFTER,,,,1,2,3\r\n", reporter), 0)
        << reporter.Text();
    EXPECT_EQ(Sql(o.db, "SELECT Name, length(Description) FROM Point WHERE Name IN ('LONG', 'AFTER') ORDER BY 1"), "AFTER|0\nLONG|255");
    EXPECT_EQ(Sql(o.db, "SELECT COUNT(*) FROM Point WHERE Name LIKE 'ddd%'"), "0");

    // Header and section lines only: nothing imported, done.
    EXPECT_EQ(o.ImportText("[Section]\r\nSource=x\r\n\r\nSeparator=,\r\n", reporter), 0);
}

} // namespace obsimport_test
