// The text import's positions: earth-centred X, Y and Z become the point's WGS-84 latitude,
// longitude and height (checked against PROJ's cct), and every point is offered to the plane
// initialisation with the positions it gives.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacros.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace textimportpositions_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Keeps the trailing newline, so expected values compared with it end in "\n". The result is empty
// when the command prints nothing or cannot be started.
std::string Capture(const std::string& command)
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

// Builds a Point format of one section with no header or footer, so the first line of the file is
// already a record.
tASCIIFormatItem Format(const std::string& record)
{
    tASCIIFormatItem item;
    item.Name = "Positions";
    item.TableName = "Point";
    item.TableID = tTableQuery::TableIDFromCaption("Point");
    item.RecordTemplate = record.c_str();
    item.Extension = "txt";
    return item;
}

// Asks tMacros for the field's text and brackets it, so the templates follow the names the program
// itself uses for these codes.
std::string Key(int code) { return std::string("[") + tMacros::GetFieldCodeText(code).GetString() + "]"; }

struct Imported {
    int result;
    tImportReporter reporter;
};

// Gives each test a new project, open in the shell, whose database is also queried directly
// through sqlite3.
class Positions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start());
        folder = shell.dir.file("Projects/Ecef");
        MakeProject(folder);
        db = folder + "/qvx_v160.MDB";
        ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    }
    // The tests install lambdas that refer to their own locals. Google Test runs TearDown even
    // after a failed ASSERT_ in the body, so such a lambda is not left behind for a later import.
    void TearDown() override { tTextFileImportFilter::PlaneInitialisation() = saved; }

    int Import(const std::string& record, const std::string& content, tImportReporter& reporter)
    {
        tASCIIFormatList formats;
        formats.Add(Format(record));
        tTextFileImportFilter importer(3, &formats);
        const std::string path = shell.dir.file("positions.txt");
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before ImportFile opens the file.
        std::ofstream(path, std::ios::binary) << content;
        tString file(path.c_str());
        tSelectionSet made;
        tFileImportFilterOptions options;
        return importer.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
    }

    std::string Sql(const std::string& statement) { return Capture("sqlite3 '" + db + "' \"" + statement + "\""); }

    Shell shell;
    std::string folder, db;
    // Copied while the fixture is constructed, before a test can replace the hook.
    std::function<int(tLLH&, const tNEE&, const tString&)> saved = tTextFileImportFilter::PlaneInitialisation();
};

TEST_F(Positions, EarthCentredCoordinatesAgreeWithProj)
{
    struct Case {
        const char* name;
        double x, y, z;
    };
    // Each case strains a different part of the conversion. POLE lies only about 2236 m from the
    // axis, where latitude is near 90 degrees and longitude is sensitive; HIGH must give latitude
    // 0, longitude 0 and height 8848.
    const std::vector<Case> cases = {
        {"SF", -2694685.473, -4293642.366, 3857878.924},   // northern, western hemisphere
        {"SYD", -4646736.540, 2553208.626, -3534408.917},  // southern, eastern
        {"POLE", 1000.0, 2000.0, 6356752.3},               // next to the pole
        {"HIGH", 6378137.0 + 8848.0, 0.0, 0.0},            // on the equator, high above it
    };
    std::ostringstream file, proj;
    // The default six digits would write -2694685.473 as -2.69469e+06, metres off. Twelve keep
    // every digit of the cases, and both streams need the same values for the comparison to hold.
    file.precision(12);
    proj.precision(12);
    for (const Case& c : cases) {
        file << c.name << ',' << c.x << ',' << c.y << ',' << c.z << "\r\n";
        proj << c.x << ' ' << c.y << ' ' << c.z << '\n';
    }
    std::vector<tLLH> offered;
    // Answers 1 so that the offers go on, and records each one. The grid position must be null
    // because the file gives only X, Y and Z.
    tTextFileImportFilter::PlaneInitialisation() = [&](tLLH& geographic, const tNEE& grid, const tString&) {
        offered.push_back(geographic);
        EXPECT_TRUE(IsNullDouble(grid.North()));
        return 1;
    };
    tImportReporter reporter;
    EXPECT_EQ(Import("[Name]," + Key(52) + "," + Key(53) + "," + Key(54), file.str(), reporter), kTextImportDone)
        << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    // Stops the test here because offered[0] is read further down.
    ASSERT_EQ(offered.size(), cases.size());

    // PROJ: geographic longitude, latitude (degrees) and height of each earth-centred position.
    const std::string input = shell.dir.file("ecef.txt");
    std::ofstream(input) << proj.str();
    // With -I, cct runs the cart projection backwards, from X, Y, Z to longitude, latitude and
    // height. It answers in input order, so each pass of the loop must read exactly one row.
    std::istringstream oracle(Capture("cct -d 11 -I +proj=cart +ellps=WGS84 '" + input + "'"));
    const double radius = 6378137.0;
    for (const Case& c : cases) {
        double lon = 0, lat = 0, h = 0;
        std::string time;
        // The fourth column is a time. It is read as text because cct can print "inf" there, which
        // would not parse as a number, and it must be consumed to reach the next row.
        ASSERT_TRUE(oracle >> lon >> lat >> h >> time) << "cct gave no answer for " << c.name;
        std::istringstream row(Sql(std::string("SELECT LLCoordinate.Latitude, LLCoordinate.Longitude, "
                                               "LLCoordinate.EllipsoidHeight FROM LLCoordinate JOIN Point USING "
                                               "(PointID) WHERE Point.Name = '") +
                                   c.name + "'"));
        std::string text;
        ASSERT_TRUE(std::getline(row, text)) << c.name;
        double storedLat = 0, storedLon = 0, storedHeight = 0;
        // sqlite3 separates columns with a bar and prints NULL as nothing, so a missing value
        // yields fewer than three conversions and fails here.
        ASSERT_EQ(std::sscanf(text.c_str(), "%lf|%lf|%lf", &storedLat, &storedLon, &storedHeight), 3) << text;
        // The database keeps degrees. Within a millimetre on the ground (the longitude's metre
        // shrinks with the latitude).
        const double degrees = 180.0 / M_PI;
        // Dividing by degrees turns the difference into radians, and the radius turns that into
        // metres. The limit of 1e-3 m is about 9e-9 degrees, well above the 11 decimals asked of
        // cct.
        EXPECT_LT(std::fabs(storedLat - lat) / degrees * radius, 1e-3) << c.name << ' ' << text;
        // The cosine matters most for POLE: at about 2.2 km from the axis, a millimetre is roughly
        // 2.6e-5 degrees of longitude.
        EXPECT_LT(std::fabs(storedLon - lon) / degrees * radius * std::cos(lat / degrees), 1e-3) << c.name << ' ' << text;
        EXPECT_LT(std::fabs(storedHeight - h), 1e-3) << c.name;
    }
    // The hook receives radians, unlike the database, hence the conversion. Entry 0 is SF, the
    // first line of the file.
    EXPECT_NEAR(offered[0].Latitude() * 180.0 / M_PI, 37.4583764329, 1e-8);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate"), "0\n") << "no grid row for an earth-centred position";
}

// Each point is offered with the positions it gives; a grid position comes back read in the plane
// the offer may have initialised, and a stop (0) writes the point all the same.
TEST_F(Positions, PointsAreOfferedToThePlaneInitialisation)
{
    std::vector<std::string> names;
    std::vector<tNEE> grids;
    tTextFileImportFilter::PlaneInitialisation() = [&](tLLH& geographic, const tNEE& grid, const tString& name) {
        names.emplace_back(name.GetString());
        grids.push_back(grid);
        EXPECT_TRUE(IsNullDouble(geographic.Latitude()));
        // The name is already added, so the size is 1 for A, which answers 1, and 2 for B, which
        // answers 0.
        return names.size() == 1 ? 1 : 0;
    };
    tImportReporter reporter;
    EXPECT_EQ(Import("[Name],[Northing],[Easting],[Elevation]", "A,5000,2000,10\r\nB,5100,2100,11\r\n", reporter),
              kTextImportDone)
        << reporter.Text();
    // Both vectors grow together in the hook, so this check also covers the grids[1] reads below.
    ASSERT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_NEAR(grids[0].North(), 5000, 1e-6);
    EXPECT_NEAR(grids[1].East(), 2100, 1e-6);
    EXPECT_NEAR(grids[1].Elevation(), 11, 1e-6);
    // B is in the table although its offer was answered with 0, and both points keep the
    // coordinates from the file.
    EXPECT_EQ(Sql("SELECT Name, ROUND(Northing, 4), ROUND(Easting, 4) FROM Point ORDER BY 1"),
              "A|5000.0|2000.0\nB|5100.0|2100.0\n");
}

} // namespace textimportpositions_test
