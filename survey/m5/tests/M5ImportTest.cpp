// M5 jobs imported end to end through the framework's import run: the jobs and the rows they must
// give are written by make_m5_jobs.py (stations, backsights, both faces, prism offsets, distance
// and height components, coordinate differences, ignored programs, a K200 job that needs its lines
// re-ordered, a GPS job); the rows are read back with sqlite3, and the recompute then places the
// shots where the script surveyed them.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tFileImport.h"
#include "platform/mfc/Prompter.h"
#include "survey/m5/tZeissM5Filters.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace m5import_test {

// A test imports a generated job and then compares the project's rows, read by SQL, with the
// script's list of expected rows. Words splits both sides into fields, and the Check methods look
// for each expected row in any order. Where they also compare the number of rows, an extra row
// fails as well as a missing one. CheckRecompute has to come last, because the recompute gives
// positions to points that CheckPoints would then count. The later tests write small jobs of their
// own or call the filter directly to see how it answers a cancel or a failure.
std::vector<std::vector<std::string>> Words(const std::string& text, char separator)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Blank lines make no row, so callers may read the first field of each row without a
        // check.
        if (line.empty()) continue;
        std::vector<std::string> row;
        std::istringstream fields(line);
        // An empty field between two separators is kept, but one at the very end of a line is lost
        // and the row is a field shorter. Queries whose last column may be null therefore turn it
        // into "-".
        for (std::string w; std::getline(fields, w, separator);) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

// A missing value becomes 1e308: two missing values differ by 0 and agree, while a missing one
// against a real number is outside every tolerance.
double Num(const std::string& s) { return s == "-" || s.empty() ? 1e308 : std::stod(s); }
// The project file holds angles in degrees, and azimuths as bearings.
double Radians(const std::string& s) { return Num(s) * 3.14159265358979323846 / 180.0; }
// A stake-out row's difference bearing as the project file holds it (degrees clockwise from north).
double StoredBearing(const std::string& s)
{
    // A stored bearing may be negative, while the expected one is not: -90 degrees gives -1.5708
    // and, after one full turn is added, 4.7124.
    double a = Radians(s);
    while (a < 0) a += 2 * 3.14159265358979323846;
    return a;
}

class M5Import : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        // The projection modifier keeps its state between tests, so it is reset before and after
        // each one.
        tProjectionModifier::Reset();
        // The import and the recompute work on the project that the desktop names as its client.
        tDesktop::Client(&project.Master());
        // A new project's plane: the first station of a job becomes its origin.
        tTolvarGeoParameters p = project.Master().TheProjection()->GeoParameters();
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(0.0);
        p.ProjectionCentralLongitude(0.0);
        p.ProjectionFalseNorthing(0.0);
        p.ProjectionFalseEasting(0.0);
        // With scale 1 and no false origin, the plane leaves the script's coordinates and
        // distances as they are.
        p.ProjectionScaleFactor(1.0);
        tTolvarWorldTransformer plane;
        ASSERT_TRUE(plane.Create(p));
        tTolvarWorldTransformer* slot = &plane;
        ASSERT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 0), 1);
        // This checks the premise of the jobs: the conversion must leave the origin unset, or the
        // first station could not become it.
        ASSERT_EQ(project.Master().TheProjection()->DefaultProjectionWithUninitialisedNorthEastOrigin(), 1);
        // The paths stand in single quotes for the shell, so a blank in them does no harm.
        const std::string command = "/usr/bin/python3 '" + std::string(M5_SOURCE_DIR) + "/tests/make_m5_jobs.py' '" +
                                    jobs_.path() + "'";
        // The script's exit code is checked here because a failed assertion in SetUp keeps the
        // test body from running, so no test goes on with missing jobs.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override
    {
        // The desktop holds a plain pointer to the project, so it is cleared before the base class
        // takes the project down.
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        WriterTest::TearDown();
    }
    std::string Job(const std::string& name) const { return jobs_.path() + "/" + name + ".m5"; }
    // The first word of an expected line is its kind (point, setup, obs, note, stakeout, stakeline
    // or truth) and the rest are its values in a fixed order, with "-" for an unknown one. Angles
    // are in radians here, unlike in the project.
    std::vector<std::vector<std::string>> Expected(const std::string& name) const
    {
        std::ifstream in(jobs_.path() + "/" + name + ".expected");
        std::stringstream s;
        s << in.rdbuf();
        return Words(s.str(), ' ');
    }
    // This goes through the framework's run over a list of files, not straight to the filter, and
    // answers 1 when the one file was imported.
    int Import(tFileImportFilter& filter, const std::string& name)
    {
        tFileImportProgress progress;
        return tFileImportDlg::ProcessFiles(filter, 0, {Job(name)}, &progress, &reporter);
    }
    // Every expected row of the kind against the project's rows: the same count, and each one found
    // within the tolerance.
    void CheckPoints(const std::vector<std::vector<std::string>>& expected)
    {
        // Points known only from observations have no northing until the recompute, so they are
        // left out here.
        const auto rows = Words(Sql("SELECT Name, Northing, Easting, ifnull(Elevation, '-') FROM Point WHERE Northing IS "
                                    "NOT NULL;"),
                                '|');
        int want = 0;
        for (const auto& e : expected) {
            if (e[0] != "point") continue;
            ++want;
            bool found = false;
            for (const auto& r : rows)
                if (r[0] == e[1] && std::fabs(Num(r[1]) - Num(e[2])) < 1e-6 && std::fabs(Num(r[2]) - Num(e[3])) < 1e-6 &&
                    (e[4] == "-" ? r[3] == "-" : std::fabs(Num(r[3]) - Num(e[4])) < 1e-6))
                    found = true;
            EXPECT_TRUE(found) << "point " << e[1];
        }
        // Together with the search above, the count shows that no point with a position came in
        // beyond the expected ones.
        EXPECT_EQ(static_cast<int>(rows.size()), want) << Sql("SELECT Name FROM Point WHERE Northing IS NOT NULL;");
    }
    void CheckObservations(const std::vector<std::vector<std::string>>& expected)
    {
        // The inner join on the backsight leaves out setup rows that have none, so these do not
        // enter the count.
        const auto setups = Words(Sql("SELECT sp.Name, bp.Name, s.BacksightBearing, s.InstrumentHeight FROM "
                                      "[Terrestrial Setup] s JOIN Point sp ON sp.PointID = s.PointID JOIN Point bp ON "
                                      "bp.PointID = s.BacksightPointID;"),
                                  '|');
        // An observation refers to two setup rows: s is the instrument's, which also gives the
        // backsight, and t is the target's, whose point is the one observed.
        const auto obs = Words(Sql("SELECT sp.Name, bp.Name, tp.Name, o.ObservationCode2, o.HorizontalAngle, "
                                   "o.VerticalAngle, o.Distance FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s "
                                   "ON s.TerrestrialSetupID = o.TerrestrialSetupID JOIN Point sp ON sp.PointID = s.PointID "
                                   "JOIN Point bp ON bp.PointID = s.BacksightPointID JOIN [Terrestrial Setup] t ON "
                                   "t.TerrestrialSetupID = o.TargetSetupID JOIN Point tp ON tp.PointID = t.PointID;"),
                               '|');
        int wantSetups = 0, wantObs = 0;
        for (const auto& e : expected) {
            if (e[0] == "setup") {
                ++wantSetups;
                bool found = false;
                // An azimuth expected as "-" must be null in the project, which reads as an empty
                // field. Otherwise the stored degrees are turned into radians first, and the limit
                // of 1e-9 is in radians.
                for (const auto& r : setups)
                    if (r[0] == e[1] && r[1] == e[2] &&
                        (e[3] == "-" ? r[2].empty() : std::fabs(Radians(r[2]) - Num(e[3])) < 1e-9) &&
                        std::fabs(Num(r[3]) - Num(e[4])) < 1e-9)
                        found = true;
                EXPECT_TRUE(found) << "setup " << e[1] << " " << e[2] << " " << e[3] << " in\n"
                                   << Sql("SELECT PointID, BacksightPointID, BacksightBearing, InstrumentHeight FROM "
                                          "[Terrestrial Setup];");
            } else if (e[0] == "obs") {
                // The observation code is compared as text, so a shot in the other face does not
                // pass for this one even if its angles agree.
                ++wantObs;
                bool found = false;
                for (const auto& r : obs)
                    if (r[0] == e[1] && r[1] == e[2] && r[2] == e[3] && r[3] == e[4] &&
                        std::fabs(Radians(r[4]) - Num(e[5])) < 1e-9 && std::fabs(Radians(r[5]) - Num(e[6])) < 1e-9 &&
                        std::fabs(Num(r[6]) - Num(e[7])) < 1e-9)
                        found = true;
                EXPECT_TRUE(found) << "observation " << e[1] << " > " << e[3] << " face " << e[4] << " " << e[5] << " "
                                   << e[6] << " " << e[7];
            }
        }
        EXPECT_EQ(static_cast<int>(setups.size()), wantSetups);
        // On a mismatch the whole table is printed, since a surplus observation appears in none of
        // the messages above.
        EXPECT_EQ(static_cast<int>(obs.size()), wantObs)
            << Sql("SELECT o.ObservationCode2, o.HorizontalAngle, o.VerticalAngle, o.Distance FROM [Terrestrial Observation] o;");
    }
    void CheckNotes(const std::vector<std::vector<std::string>>& expected)
    {
        const std::string notes = Sql("SELECT Text FROM Note;");
        for (const auto& e : expected) {
            if (e[0] != "note") continue;
            std::string text;
            // Words has cut the note at its blanks, so it is joined again with single ones; field
            // 0 is the kind and is left out.
            for (std::size_t k = 1; k < e.size(); ++k) text += (k > 1 ? " " : "") + e[k];
            // The line end ties the match to the end of a note's line, so a note that goes on
            // after the expected text fails. Notes beyond the expected ones are not counted.
            EXPECT_NE(notes.find(text + "\n"), std::string::npos) << text << " in\n" << notes;
        }
    }
    void CheckStakeOut(const std::vector<std::vector<std::string>>& expected)
    {
        const auto points = Words(Sql("SELECT p.Name, s.PolarDeltaAzimuth, s.PolarDeltaLength, s.DeltaElevation FROM "
                                      "[StakeOut Point] s JOIN Point p ON p.PointID = s.ZorPointID;"),
                                  '|');
        // A line stake-out is a row of its own that hangs on a [StakeOut Point] row, and the
        // staked point's name is reached through that row.
        const auto lines = Words(Sql("SELECT p.Name, l.Station, l.LinearDelta1, l.LinearDeltaElevation FROM [StakeOut "
                                     "Linear] l JOIN [StakeOut Point] s ON s.StakeOutPointID = l.StakeOutPointID JOIN "
                                     "Point p ON p.PointID = s.ZorPointID;"),
                                 '|');
        int wantPoints = 0;
        for (const auto& e : expected) {
            if (e[0] == "stakeout") {
                ++wantPoints;
                bool found = false;
                for (const auto& r : points)
                    if (r[0] == e[1] && std::fabs(StoredBearing(r[1]) - Num(e[2])) < 1e-9 &&
                        std::fabs(Num(r[2]) - Num(e[3])) < 1e-9 && std::fabs(Num(r[3]) - Num(e[4])) < 1e-9)
                        found = true;
                EXPECT_TRUE(found) << "stake-out of " << e[1] << " in\n" << Sql("SELECT * FROM [StakeOut Point];");
            } else if (e[0] == "stakeline") {
                // Line stake-outs count as points too, because each has its [StakeOut Point] row;
                // the total below is taken from that table.
                ++wantPoints;
                bool found = false;
                for (const auto& r : lines)
                    if (r[0] == e[1] && std::fabs(Num(r[1]) - Num(e[2])) < 1e-9 &&
                        std::fabs(Num(r[2]) - Num(e[3])) < 1e-9 && std::fabs(Num(r[3]) - Num(e[4])) < 1e-9)
                        found = true;
                EXPECT_TRUE(found) << "line stake-out of " << e[1] << " in\n" << Sql("SELECT * FROM [StakeOut Linear];");
            }
        }
        EXPECT_EQ(static_cast<int>(points.size()), wantPoints);
    }
    void CheckRecompute(const std::vector<std::vector<std::string>>& expected)
    {
        suite_testing::TempDir reports;
        // The report goes into a folder that lives as long as this method, which is why the static
        // directory is set back at the end.
        tReporterBase::SetReportsDirectory(reports.path().c_str());
        desktopfw::tSysLog log;
        log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0, "recompute", "");
        ASSERT_EQ(Recompute::RecomputeProject(&log), 1);
        log.Close();
        for (const auto& e : expected) {
            if (e[0] != "truth") continue;
            const auto rows = Words(Sql("SELECT ifnull(Northing, '-'), ifnull(Easting, '-'), ifnull(Elevation, '-') FROM "
                                        "Point WHERE Name = '" + e[1] + "';"),
                                    '|');
            // The name must belong to exactly one point; a second row of the same name would leave
            // open which position is tested.
            ASSERT_EQ(rows.size(), 1u) << e[1];
            // One millimetre is allowed because these positions are computed from angles and
            // distances, unlike the 1e-6 for coordinates taken from the file. A point left without
            // a position reads as 1e308 and fails.
            EXPECT_NEAR(Num(rows[0][0]), Num(e[2]), 0.001) << e[1];
            EXPECT_NEAR(Num(rows[0][1]), Num(e[3]), 0.001) << e[1];
            EXPECT_NEAR(Num(rows[0][2]), Num(e[4]), 0.001) << e[1];
        }
        tReporterBase::SetReportsDirectory("");
    }

    suite_testing::TempDir jobs_;
    // One reporter serves all Import calls of a test, so its text grows from one import to the
    // next.
    tImportReporter reporter;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
};

TEST_F(M5Import, AK500JobGivesItsStationsObservationsAndPoints)
{
    tZeissM5ImportFilter filter;
    filter.options.Instrument = 1;
    ASSERT_EQ(Import(filter, "k500_stations"), 1) << reporter.Text();
    const auto expected = Expected("k500_stations");
    CheckPoints(expected);
    CheckObservations(expected);
    CheckNotes(expected);
    CheckStakeOut(expected);
    // Of the two lines before the first data line the blank one is dropped silently.
    EXPECT_NE(reporter.Text().find("not an M5 line: Job K500 stations"), std::string::npos) << reporter.Text();
    // The second search starts one character after the first hit, so it finds only another
    // occurrence.
    EXPECT_EQ(reporter.Text().find("not an M5 line", reporter.Text().find("not an M5 line") + 1), std::string::npos);
    // The dropped line is reported, but not as an error.
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    // The recompute comes after the other checks because it changes the rows they read.
    CheckRecompute(expected);
}

// Point lines as a K500 instrument writes them: the point number right-justified in the first 19
// characters of the information field and the code after it, X the northing and Y the easting.
// With the settings a new installation has, every point comes in with its name and its code, and
// so it does when the filter was left at K200 and the file names its K500 instrument; a number
// longer than 14 characters keeps every digit.
TEST_F(M5Import, AK500InstrumentsPointNumbersAndCodesComeInAsItWritesThem)
{
    // A block is an identifier of 2, a value right-justified in 14 and a unit in 4, with blanks
    // between and a closing bar: 23 characters in all.
    auto block = [](const char* id, const char* value, const char* unit) {
        char b[32];
        std::snprintf(b, sizeof b, "%-2s %14s %-4s|", id, value, unit);
        return std::string(b);
    };
    // Writes a job of point lines after an optional first line. Each point gives number, code, X,
    // Y and Z as texts, so the digits reach the file exactly as written here.
    auto job = [&](const std::string& name, const std::string& first,
                   const std::vector<std::array<const char*, 5>>& points) {
        std::string text = first;
        // The address is raised before it is printed: the points start at 1, or at 2 when the
        // first line has taken address 1.
        int address = first.empty() ? 0 : 1;
        for (const auto& p : points) {
            char head[64];
            // 19 characters for the number and 8 for the code fill the 27 of the information
            // field.
            std::snprintf(head, sizeof head, "For M5|Adr %5d|PI1 %19s%-8s|", ++address, p[0], p[1]);
            text += head + block("X", p[2], "m") + block("Y", p[3], "m") + block("Z", p[4], "m") + " \r\n";
        }
        std::ofstream(Job(name), std::ios::binary) << text;
    };
    job("as_written", "",
        {{{"1100", "NTR", "21.259", "59.620", "11.256"}},
         {{"1101", "", "21.735", "50.712", "11.312"}},
         {{"123456789012345678", "SOS", "8.763", "49.915", "11.336"}}});
    // A text line whose first block names the instrument; the other two blocks are 22 blanks and a
    // bar, so the columns stay in place.
    job("names_k500", "For M5|Adr     1|TI1 " + std::string(27, ' ') + "|" + block("01", "K500 V2.1", "") +
                          std::string(22, ' ') + "|" + std::string(22, ' ') + "| \r\n",
        {{{"A61111", "67R", "10.750", "51.494", "11.246"}}});

    tZeissM5ImportFilter filter;
    // The test is about the settings of a new installation, so it first makes sure that the filter
    // starts with them.
    ASSERT_EQ(filter.options.Instrument, 1);
    ASSERT_EQ(filter.options.UseDefaults, 1);
    ASSERT_EQ(Import(filter, "as_written"), 1) << reporter.Text();
    filter.options.Instrument = 0;
    // The filter now really has the K200 columns; only the instrument named in the file can bring
    // the second job in correctly.
    tZeissM5FileOptions::ApplyDefaults(filter.options);
    ASSERT_EQ(Import(filter, "names_k500"), 1) << reporter.Text();
    // Both jobs went into the same project, so four points are expected. The names sort as text,
    // which puts the 18-digit number after 1101.
    EXPECT_EQ(Sql("SELECT Name, FeatureCode, round(Northing, 3), round(Easting, 3), round(Elevation, 3) FROM Point "
                  "ORDER BY Name;"),
              "1100|NTR|21.259|59.62|11.256\n1101||21.735|50.712|11.312\n123456789012345678|SOS|8.763|49.915|11.336\n"
              "A61111|67R|10.75|51.494|11.246\n");
}

// A point number given twice with different positions (the shared K500 job gives point 0 as its
// first orientation point at 0/0 and again as its station): both positions reach the project, as
// the point and a second coordinate of it, and the report names the point once.
TEST_F(M5Import, APointGivenTwiceKeepsBothPositionsAndIsNamedOnce)
{
    auto block = [](const char* id, const char* value, const char* unit) {
        char b[32];
        std::snprintf(b, sizeof b, "%-2s %14s %-4s|", id, value, unit);
        return std::string(b);
    };
    auto line = [&](int address, const char* name, const char* code, const std::string& blocks) {
        char head[64];
        std::snprintf(head, sizeof head, "For M5|Adr %5d|PI1 %19s%-8s|", address, name, code);
        return head + blocks + " \r\n";
    };
    // As wide as a filled block, 22 blanks and the bar, so a missing elevation shifts nothing.
    const std::string empty = std::string(22, ' ') + "|";
    // Point 0 comes first without an elevation and then with one, with another point in between,
    // so the two positions do not stand in neighbouring lines.
    std::ofstream(Job("twice"), std::ios::binary)
        << line(1, "0", "A", block("X", "0.000", "m") + block("Y", "0.000", "m") + empty)
        << line(2, "7", "", block("X", "10.000", "m") + block("Y", "20.000", "m") + block("Z", "1.000", "m"))
        << line(3, "0", "S", block("X", "23.926", "m") + block("Y", "46.475", "m") + block("Z", "0.000", "m"));
    tZeissM5ImportFilter filter;
    ASSERT_EQ(Import(filter, "twice"), 1) << reporter.Text();
    EXPECT_EQ(Sql("SELECT round(c.Northing, 3), round(c.Easting, 3) FROM NECoordinate c JOIN Point p ON "
                  "p.PointID = c.PointID WHERE p.Name = '0' ORDER BY c.Northing;"),
              "0.0|0.0\n23.926|46.475\n")
        << Sql("SELECT * FROM Point;") << reporter.Text();
    // The second position must not create a second point of the same name.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name = '0';"), "1\n");
    // The point's own position is the later one; the earlier stays beside it, set apart.
    EXPECT_EQ(Sql("SELECT round(c.Northing, 3), c.ObservationStatus FROM NECoordinate c JOIN Point p ON p.PointID = "
                  "c.PointID WHERE p.Name = '0' ORDER BY c.ObservationStatus;"),
              "23.926|0\n0.0|3\n");
    // The code follows the later line as well: S replaces A.
    EXPECT_EQ(Sql("SELECT FeatureCode FROM Point WHERE Name = '0';"), "S\n");
    const std::string text = reporter.Text();
    // The first position was given without an elevation, so the message has no H for it.
    const std::string named = "Point 0 is given twice at different positions (N 0.000 E 0.000 and N 23.926 E 46.475 H "
                              "0.000)";
    EXPECT_NE(text.find(named), std::string::npos) << text;
    // The search goes on just behind the first hit and must find nothing more.
    EXPECT_EQ(text.find("given twice", text.find("given twice") + 1), std::string::npos) << text;
    // Each warning once.
    for (const auto& line : reporter.Lines())
        EXPECT_EQ(std::count_if(reporter.Lines().begin(), reporter.Lines().end(),
                                [&](const tImportReporter::Line& other) { return other.text == line.text; }),
                  1)
            << text;
    // The recompute places the point at its own position and keeps the set-apart one beside it.
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    desktopfw::tSysLog log;
    log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0, "recompute", "");
    ASSERT_EQ(Recompute::RecomputeProject(&log), 1);
    log.Close();
    // The set-apart row takes no part in the result: a mean of both rows would give a northing of
    // 11.963.
    EXPECT_EQ(Sql("SELECT round(Northing, 3), round(Easting, 3) FROM Point WHERE Name = '0';"), "23.926|46.475\n");
    // The recompute must not remove the set-apart coordinate either.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE p.Name = '0';"),
              "2\n");
}

TEST_F(M5Import, AK200KnownStationIsReorderedAndTakesItsFirstTargetAsBacksight)
{
    tZeissM5ImportFilter filter;
    filter.options.Instrument = 0;
    // Changing the instrument alone leaves the other options as they were; this call brings in the
    // ones that go with a K200.
    tZeissM5FileOptions::ApplyDefaults(filter.options);
    ASSERT_EQ(Import(filter, "k200_known_station"), 1) << reporter.Text();
    const auto expected = Expected("k200_known_station");
    CheckPoints(expected);
    CheckObservations(expected);
    // The backsight comes after the orientation: the reader says it takes it as the backsight.
    EXPECT_NE(reporter.Text().find("taken as the backsight"), std::string::npos) << reporter.Text();
    // This also tests the chosen backsight: with a wrong one the orientation, and with it the
    // computed positions, would be off.
    CheckRecompute(expected);
}

TEST_F(M5Import, AGPSJobGivesItsPoints)
{
    tZeissQuenbyGPSImportFilter filter;
    ASSERT_EQ(Import(filter, "quenby_gps"), 1) << reporter.Text();
    CheckPoints(Expected("quenby_gps"));
    // The job holds positions only, so no observation may come out of it.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Terrestrial Observation];"), "0\n");
}

// A GPS job that lacks only its final line end, as a hand-edited one may: every point reaches the
// project, the last one with its coordinates, and the report says that its record may be cut.
TEST_F(M5Import, AJobWithoutItsFinalLineEndGivesEveryPointAndSaysSo)
{
    std::ifstream in(Job("quenby_gps"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two bytes taken off next must be exactly the line end, or the last record itself would
    // be damaged.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    bytes.resize(bytes.size() - 2);
    std::ofstream(Job("unended"), std::ios::binary) << bytes;
    // The byte after the last remaining line feed is where the unended record begins, counted from
    // 0.
    const std::size_t last = bytes.rfind('\n') + 1;
    const int line = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;

    tZeissQuenbyGPSImportFilter filter;
    ASSERT_EQ(Import(filter, "unended"), 1) << reporter.Text();
    CheckPoints(Expected("quenby_gps"));
    // The message must give the file, the line, the byte and the first 40 characters of the
    // record, so that a user can find the place.
    EXPECT_NE(reporter.Text().find("Warning: The file " + Job("unended") + " ends without a line end: its last record, "
                                   "at line " + std::to_string(line) + " (byte " + std::to_string(last) +
                                   "), was read as it stands and may be cut (\"" + bytes.substr(last, 40) + "...\")."),
              std::string::npos)
        << reporter.Text();
}

TEST_F(M5Import, AFileWithoutM5LinesFailsAndWritesNothing)
{
    tZeissM5ImportFilter filter;
    const std::string path = jobs_.path() + "/garbage.m5";
    // The length is given because the literal has 14 characters and the fifteenth byte is its
    // closing zero, which goes into the file as well.
    std::ofstream(path, std::ios::binary) << std::string("\x01\x02 not a job\r\n", 15);
    tImportReporter r;
    tFileImportProgress progress;
    tString file(path.c_str());
    tFileImportFilterOptions options;
    // The filter is called directly to see its own answer: 2 stands for a failed import.
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, &progress, &r, nullptr), 2);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "0\n");
}

} // namespace m5import_test

namespace m5import_test {

// Cancels at the given line (progress reports, one per line).
class CancelAt : public tFileImportProgress {
public:
    explicit CancelAt(int line) : line_(line) {}
    int Progress(std::int64_t) override { return ++reports_ < line_ ? 1 : 0; }
    // Agrees with Progress from the same report on, whichever of the two the import asks.
    int CancelPressed() override { return reports_ >= line_; }

private:
    int line_;
    int reports_ = 0;
};

TEST_F(M5Import, ACancelKeepsWhatWasWrittenAndADatabaseErrorLeavesNothing)
{
    tZeissM5ImportFilter filter;
    {
        CancelAt cancel(6);
        tString file(Job("k500_stations").c_str());
        tFileImportFilterOptions options;
        // A cancelled import answers 1, not the 2 of a failure, and what was read before the
        // cancel is committed.
        EXPECT_EQ(filter.ImportFile(0, file, 0, options, &cancel, &reporter, nullptr), 1);
        // The control points before the station stay.
        EXPECT_EQ(Sql("SELECT Name FROM Point ORDER BY Name;"), "CP1\nCP2\nCP3\n");
    }
    // The points of the cancelled run are removed, so that the counts below speak of the second
    // run alone.
    project.Execute("DELETE FROM Point");
    // The trigger lets points be written and refuses the first observation. By then the control
    // points are already in the open transaction, so a count of 0 proves that it was rolled back.
    project.Execute("CREATE TRIGGER refuse BEFORE INSERT ON [Terrestrial Observation] BEGIN SELECT RAISE(ABORT, "
                    "'refused by the test'); END");
    // A reporter of its own keeps the first run's messages out of the text searched below.
    tImportReporter failed;
    tString file(Job("k500_stations").c_str());
    tFileImportFilterOptions options;
    // The progress is null here, so the import also has to run without one.
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, nullptr, &failed, nullptr), 2);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Note;"), "0\n");
    // The database's own message has to reach the report, not just the failure code.
    EXPECT_NE(failed.Text().find("refused by the test"), std::string::npos) << failed.Text();
}

} // namespace m5import_test
