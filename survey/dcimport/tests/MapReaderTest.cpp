// The writing pass of a data collector file import: three generated total-station jobs against the
// rows that make_reader_jobs.py computes for them, a second import of the same job, a feature
// with attribute values in a project with a data dictionary, the table of short jobs with the rows
// and reports each must give, and the end of an import after a failed pass.
#include "DCTestSupport.h"
#include "DCWriterTestSupport.h"

#include "engine/access/tFeatureTables.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tProjCfg.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "testing/DDFBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mapreader_test {

// The calibration pass and the writing pass of one file, as the import filter runs them.
struct ImportRun {
    // These first six fields are handed to the calibration pass alone. They live here so that the
    // object holds everything one import needs, and a new ImportRun starts each import without
    // values left by an earlier one.
    tTolvarGeoParameters geo;
    tSDRRecordCodeC8 system;
    tTolvarSiteAdjustmentParameters site;
    tLLH firstLLH;
    tNEE firstNEE;
    tString firstName;
    // The antenna list, the pairs, the dictionary choice and the cancelled lines link the two
    // passes: Calibrate hands them to the first reader and Run hands the same objects to the
    // second. The members must therefore outlive both readers, and the calibration pass has to
    // come first.
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    tImportReporter reporter;
    std::int32_t dictionaryChoice = 0;
    tCancelledLineSet cancelled;
    tSelectionSet set;
    tString setName;

    // Returns void because the gtest ASSERT macros need it. A failed ASSERT leaves this function
    // alone: Run still goes on with the writing pass, and the test counts as failed in any case.
    void Calibrate(const std::string& path)
    {
        tSDRCalibrationReader calibration(geo, system, site, firstLLH, firstNEE, firstName, antennas, pairs, &reporter,
                                          dictionaryChoice, &cancelled);
        ASSERT_TRUE(calibration.Open(path));
        ASSERT_TRUE(calibration.ReadAll());
    }
    // Both passes; the import is committed when the writing pass did not fail. Answers ReadAll's result.
    bool Run(const std::string& path, int choice = -1, tFileImportProgress* progress = nullptr,
             const std::function<void()>& betweenPasses = nullptr)
    {
        Calibrate(path);
        // Set after Calibrate so that it replaces whatever the calibration pass left. The default
        // of -1 keeps that value, while 0 is a real choice and overrides it.
        if (choice >= 0) dictionaryChoice = choice;
        // The hook runs while no reader is open, which lets a test change what the first pass
        // left, such as a calibration pair, before the second pass is given it.
        if (betweenPasses) betweenPasses();
        tMapSDRFileReader reader(progress, &reporter);
        EXPECT_TRUE(reader.OpenForImport(&set, &setName, path, &antennas, &pairs, &dictionaryChoice, &cancelled));
        // The result is kept because the reader is closed before the import is ended. Close comes
        // first on both ways out, then exactly one of Finish and Abandon follows, chosen by this
        // result.
        const bool ok = reader.ReadAll();
        reader.Close();
        if (ok)
            reader.ImportWriter().Finish();
        else
            reader.ImportWriter().Abandon();
        return ok;
    }
    // A report of that kind whose text holds the part, naming the line and record kind when given.
    bool Has(tImportReporter::Kind kind, const std::string& part, int line = -1, int recordKind = -1) const
    {
        for (const auto& l : reporter.Lines())
            if (l.kind == kind && l.text.find(part) != std::string::npos && (line < 0 || l.line == line) &&
                (recordKind < 0 || l.column == recordKind))
                return true;
        return false;
    }
};

// The queries of the sections of an expected-rows file, with the kind of each column: s text,
// i integer, a angle (1e-9 rad), d distance (0.1 mm).
struct Section {
    const char* sql;
    // One letter for each selected column, in the order of the SELECT. CompareRow takes the length
    // of this string as the number of columns, so a column added to a query needs its letter here,
    // or every row is answered with "columns differ".
    const char* columns;
};

const std::map<std::string, Section>& Sections()
{
    // The keys are the names that follow '=' in an expected-rows file. "reports" has no entry
    // because CheckRows handles it before it looks here; another unknown name makes at() throw.
    // The %s of "grid" is replaced by a list of quoted names before the query runs. Each ORDER BY
    // fixes the order in which the file must list its rows, since rows are compared by position.
    static const std::map<std::string, Section> sections = {
        // The coordinate a point holds, and whether a coordinate of it is of class 4.
        {"grid",
         {"SELECT p.Name, p.Northing, p.Easting, ifnull(p.Elevation, 'null'), (SELECT ifnull(max(c.CoordinateUsage), "
          "0) FROM NECoordinate c WHERE c.PointID = p.PointID) FROM Point p WHERE p.Name IN (%s) ORDER BY p.PointID;",
          "sdddi"}},
        {"llh",
         {"SELECT p.Name, c.Latitude, c.Longitude, c.EllipsoidHeight FROM LLCoordinate c JOIN Point p ON "
          "p.PointID = c.PointID ORDER BY c.LLCoordinateID;",
          "saad"}},
        {"setups",
         {"SELECT p.Name, ifnull(b.Name, '-'), t.InstrumentHeight FROM [Terrestrial Setup] t JOIN Point p ON "
          "p.PointID = t.PointID LEFT JOIN Point b ON b.PointID = t.BacksightPointID WHERE t.SetupType = 0 "
          "ORDER BY t.TerrestrialSetupID;",
          "ssd"}},
        {"obs",
         {"SELECT sp.Name, tp.Name, o.ObservationCode2, o.HorizontalAngle, o.VerticalAngle, o.Distance, "
          "ts.InstrumentHeight FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID "
          "= o.TerrestrialSetupID JOIN Point sp ON sp.PointID = s.PointID JOIN [Terrestrial Setup] ts ON "
          "ts.TerrestrialSetupID = o.TargetSetupID JOIN Point tp ON tp.PointID = ts.PointID ORDER BY "
          "o.TerrestrialObservationID;",
          "ssiaadd"}},
        {"reduced",
         {"SELECT f.Name, t.Name, ifnull(r.Azimuth, 'null'), ifnull(r.ReducedDistance1, 'null'), "
          "ifnull(r.ReducedDistance2, 'null') FROM [Reduced Observation] r JOIN Point f ON f.PointID = "
          "r.FromPointID JOIN Point t ON t.PointID = r.ToPointID ORDER BY r.ReducedObservationID;",
          "ssbdd"}},
        {"laser",
         {"SELECT sp.Name, tp.Name, l.Azimuth, l.LaserAngle1, l.LaserAngle2, l.SlopeDistance, ss.InstrumentHeight, "
          "ts.InstrumentHeight FROM [Laser Observation] l JOIN [Terrestrial Setup] ss ON ss.TerrestrialSetupID = "
          "l.InstrumentSetupID JOIN Point sp ON sp.PointID = ss.PointID JOIN [Terrestrial Setup] ts ON "
          "ts.TerrestrialSetupID = l.TargetSetupID JOIN Point tp ON tp.PointID = ts.PointID ORDER BY "
          "l.LaserObservationID;",
          "ssbaaddd"}},
        {"notes", {"SELECT Text FROM Note ORDER BY Text;", "s"}},
    };
    return sections;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, separator)) out.push_back(item);
    // getline gives no item for the empty text after a last separator, so it is added here: "a|b|"
    // gives "a", "b" and "". Without it a row whose last column is empty would come out one column
    // short. An empty text gives no items at all.
    if (!text.empty() && text.back() == separator) out.emplace_back();
    return out;
}

// The expected-rows file: its sections, each a list of rows.
std::map<std::string, std::vector<std::string>> ReadExpected(const std::string& path)
{
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '=') {
            section = line.substr(1);
            // Naming the section creates it even if no row follows. CheckRows then still runs its
            // query and demands that it give no rows, instead of passing over the section.
            out[section];
            continue;
        }
        out[section].push_back(line);
    }
    return out;
}

// Differences between one row read and one expected, column by column; empty when they agree.
std::string CompareRow(const std::string& got, const std::string& want, const char* columns)
{
    const std::vector<std::string> g = Split(got, '|'), w = Split(want, '|');
    const std::size_t n = std::strlen(columns);
    // Checked before the loop because the loop indexes both rows by the column string.
    if (g.size() != n || w.size() != n) return "columns differ";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const char kind = columns[i];
        // A null on either side is compared as text. Through strtod it would become 0 and agree
        // with a real zero, so a missing value could pass for a measured one.
        if (kind == 's' || g[i] == "null" || w[i] == "null") {
            if (g[i] != w[i]) out += " column " + std::to_string(i) + ": " + g[i] + " != " + w[i];
            continue;
        }
        // The database keeps angles in degrees ('a') and azimuths as bearings in degrees ('b'); the
        // script's values are radians, azimuths counter-clockwise from east.
        constexpr double kRadian = 0.017453292519943295, kTwoPi = 6.283185307179586;
        double a = std::strtod(g[i].c_str(), nullptr);
        const double b = std::strtod(w[i].c_str(), nullptr);
        if (kind == 'a') a *= kRadian;
        // A bearing runs clockwise from north, so the angle counter-clockwise from east is a
        // quarter turn less the bearing: 0 degrees gives 1.5708 and 90 degrees gives 0.
        if (kind == 'b') a = kTwoPi / 4 - a * kRadian;
        double difference = a - b;
        // The conversion can land a full turn away from the expected value. A bearing of 270
        // degrees becomes -3.14159; against an expected 3.14159 the difference is -6.28319, which
        // remainder brings to 0. Only bearings are wrapped: for an 'a' column 0 and a full turn
        // stay different.
        if (kind == 'b') difference = std::remainder(difference, kTwoPi);
        const double tolerance = kind == 'a' || kind == 'b' ? 1e-9 : kind == 'd' ? 1e-4 : 0.0;
        // Written as "not within" so that a NaN, for which every comparison is false, counts as a
        // difference. Integer columns have a tolerance of 0 and must agree exactly.
        if (!(std::fabs(difference) <= tolerance)) out += " column " + std::to_string(i) + ": " + g[i] + " != " + w[i];
    }
    return out;
}

// Fixture for all tests here. Its helpers write a job into the project folder, run queries on the
// project and compare the results, so a test must finish its import before it calls CheckRows or
// Counts.
class MapReaderTest : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        // The seams are reached through one shared object, so what an earlier test put there would
        // still be in force. Each test starts from empty ones and installs what it needs itself.
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCImportSeams::Get().newStakeOutWriter = nullptr;
        tDCImportSeams::Get().deleteStakeOutWriter = nullptr;
        tDCImportSeams::Get().newStakeoutPointData = nullptr;
    }
    void TearDown() override
    {
        // The stake-out test installs functions that hold references to its local variables. Those
        // variables are gone once the test body ends, so the functions must not stay behind for a
        // later caller.
        tDCImportSeams::Get().newStakeOutWriter = nullptr;
        tDCImportSeams::Get().deleteStakeOutWriter = nullptr;
        tDCImportSeams::Get().newStakeoutPointData = nullptr;
        WriterTest::TearDown();
    }
    std::string Write(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        const std::string path = project.Folder() + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path and opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Checks every section of the expected-rows file against the project.
    void CheckRows(const std::string& expectedPath, const ImportRun& run)
    {
        const auto expected = ReadExpected(expectedPath);
        // ReadExpected does not tell a file it cannot open from an empty one: both give an empty
        // map. Without this check a missing fixture would pass with nothing compared.
        ASSERT_FALSE(expected.empty()) << expectedPath;
        for (const auto& [name, rows] : expected) {
            if (name == "reports") {
                int errors = 0;
                for (const std::string& row : rows) {
                    // A report row is the kind, the line number and a part of the text, separated
                    // by '|', so the text itself cannot contain that character. Any kind but "E"
                    // is taken as a warning.
                    const std::vector<std::string> f = Split(row, '|');
                    ASSERT_EQ(f.size(), 3u) << row;
                    const auto kind = f[0] == "E" ? tImportReporter::ErrorLine : tImportReporter::WarningLine;
                    if (f[0] == "E") ++errors;
                    EXPECT_TRUE(run.Has(kind, f[2], std::atoi(f[1].c_str()))) << row << "\n" << run.reporter.Text();
                }
                // Errors are counted exactly, so an error that the file does not list fails the
                // test. Warnings need only include the listed ones; further warnings pass.
                EXPECT_EQ(run.reporter.Count(tImportReporter::ErrorLine), errors) << run.reporter.Text();
                continue;
            }
            const Section& section = Sections().at(name);
            std::string sql = section.sql;
            if (name == "grid") {
                std::string names;
                // Builds the list for the IN clause: rows starting with P1 and P2 give 'P1','P2'.
                // Points the file does not name are left out of this comparison, and the rows
                // still come back in the order of PointID, not in the order of the list.
                for (const std::string& row : rows) names += (names.empty() ? "'" : ",'") + Split(row, '|')[0] + "'";
                sql.replace(sql.find("%s"), 2, names);
            }
            std::vector<std::string> got = Split(Sql(sql), '\n');
            // The query's output ends with a newline, for which Split adds an empty last item. It
            // is dropped so that the number of items equals the number of rows.
            if (!got.empty() && got.back().empty()) got.pop_back();
            // This has to be an ASSERT: the loop below indexes both lists by the expected size. A
            // mismatch ends the whole check, so later sections are not compared.
            ASSERT_EQ(got.size(), rows.size()) << name << ":\n" << Sql(sql) << run.reporter.Text();
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(CompareRow(got[i], rows[i], section.columns), "") << name << " row " << i << ": " << got[i];
        }
    }
    std::string Counts()
    {
        // Seven counts in one string, so that two states of the project can be compared at once
        // and a failure shows which table grew. Note is not among them, because its rows increase
        // with each import.
        return Sql("SELECT (SELECT COUNT(*) FROM Point) || ' ' || (SELECT COUNT(*) FROM NECoordinate) || ' ' || "
                   "(SELECT COUNT(*) FROM LLCoordinate) || ' ' || (SELECT COUNT(*) FROM [Terrestrial Setup]) || ' ' || "
                   "(SELECT COUNT(*) FROM [Terrestrial Observation]) || ' ' || (SELECT COUNT(*) FROM [Reduced "
                   "Observation]) || ' ' || (SELECT COUNT(*) FROM [Laser Observation]);");
    }
    // A data dictionary with the feature "Pole": "Height" (numeric) and "Photo" (file name).
    void ImportPoleDictionary()
    {
        using namespace suite_testing;
        DDFBytes file;
        file.Record(51, BeginDDBlock("Site", "", 0, 1))
            .Record(52, EntryBlock("0001", "Pole", 0x21))
            .Record(52, EntryBlock("0002", "Height", 0x40))
            .Record(54, NumericFormat(100, 0, 1e308, 2))
            .Record(52, EntryBlock("0003", "Photo", 0x40))
            .Record(54, FormatBlock(2, 0x20, Le16(60)))
            .Record(53, std::string(2, '\0'));
        const std::string path = project.Folder() + "/site.ddf";
        std::ofstream(path, std::ios::binary) << file.bytes;
        // Needs the project opened by SetUp and has to run before the import that is to fill
        // FT_Pole, since it is this dictionary that brings the feature into the project.
        ASSERT_EQ(tFeatureTables::ImportDataDictionary(path), 1);
        project.Reopen();
    }
};

// Fixed-width fields of an "SDR33" or OV line: reals and point ids 16 wide.
std::string R(double value)
{
    char text[64];
    // The width is a minimum, not a limit. 100 becomes six spaces and "100.000000", 16 characters
    // in all; a value with more than nine digits before the point would be wider and push the
    // following fields out of their columns.
    std::snprintf(text, sizeof text, "%16.6f", value);
    return text;
}
std::string Blank() { return std::string(16, ' '); }
// Padded first and cut afterwards, so the result is always 16 characters: "P1" gets 14 spaces and
// a longer name loses its end. Id("") gives the same field as Blank().
std::string Id(const std::string& name) { return (name + std::string(16, ' ')).substr(0, 16); }

// Lines of a short "SDR33" job: atmosphere, curvature and refraction (0.142) and sea-level
// distances off, so that distances are stored as read.
const std::string kHeader = "00NMSDR33 V04-04.28 0001Edge cases      111111";
// The name fills the 16 columns before the digits, so a changed name must keep that width. It also
// becomes the name of the import's selection set, which the test of closing twice expects to be
// "EDGE".
const std::string kJob = "10NMEDGE            221111";
std::string Station(const std::string& name, double height = 1.5)
{
    // The three fields before the height are left blank, so the station comes without keyed
    // coordinates. The default height shows up as "1.5" in the results of kSetups.
    return "02NM" + Id(name) + Blank() + Blank() + Blank() + R(height) + Id("");
}
std::string Backsight(const std::string& from, const std::string& to, double reading = 0)
{
    // The field between the names and the reading is blank. The reading is in degrees, as kJob
    // sets, and is 0 unless a case gives another.
    return "07NM" + Id(from) + Id(to) + Blank() + R(reading);
}
std::string Obs(const std::string& sub, const std::string& from, const std::string& to, double d, double zenith,
                double horizontal)
{
    // The parameters follow the order of the record: distance, zenith angle, horizontal angle,
    // with angles in degrees. The sub code decides the face: with "F1" an observation is stored
    // with code 0, with "F2" as the other face, and "MR" depends on the format named in the
    // header.
    return "09" + sub + Id(from) + Id(to) + R(d) + R(zenith) + R(horizontal) + Id("");
}
std::string Grid(const std::string& name, const std::string& classes = "11")
{
    // Every point gets the same coordinates, so only the name tells two of them apart. The two
    // characters at the end are the classes; cases vary the second, as "17" for a deleted point or
    // "14" for class 4.
    return "69NM" + Id(name) + R(1000) + R(2000) + R(10) + Id("") + classes;
}
std::string Note(const std::string& text) { return "13NM" + text; }
// Takes a finished field instead of a number, because a blank and a zero mean different things to
// the reader: R(0) leaves the settings alone, while Blank() switches the correction off.
std::string Refraction(const std::string& field) { return "D2NM" + R(760) + R(20) + field + Blank(); }

// Target, face and distance of each observation; the station set-ups with backsight and height.
const char* const kObs = "SELECT tp.Name || ' ' || o.ObservationCode2 || ' ' || printf('%.6f', o.Distance) FROM "
                         "[Terrestrial Observation] o JOIN [Terrestrial Setup] ts ON ts.TerrestrialSetupID = "
                         "o.TargetSetupID JOIN Point tp ON tp.PointID = ts.PointID ORDER BY o.TerrestrialObservationID;";
// SetupType 0 keeps the stations' own set-ups; the set-ups made for targets are rows of the same
// table and would otherwise appear too. A station without a backsight shows '-'.
const char* const kSetups = "SELECT p.Name || '>' || ifnull(b.Name, '-') || ' ' || t.InstrumentHeight FROM [Terrestrial "
                            "Setup] t JOIN Point p ON p.PointID = t.PointID LEFT JOIN Point b ON b.PointID = "
                            "t.BacksightPointID WHERE t.SetupType = 0 ORDER BY t.TerrestrialSetupID;";
// Ordered by id and thus by the order of writing, unlike the "notes" section of the expected-rows
// files, which sorts by text.
const char* const kNotes = "SELECT Text FROM Note ORDER BY NoteID;";
const char* const kPoints = "SELECT Name FROM Point ORDER BY PointID;";
// Gives 0 for a point without any coordinate row as well as for one whose coordinates are not of
// class 4, so a 0 alone does not prove that a coordinate was stored.
const char* const kClassFour = "SELECT p.Name || ' ' || (SELECT ifnull(max(c.CoordinateUsage), 0) FROM NECoordinate c "
                               "WHERE c.PointID = p.PointID) FROM Point p ORDER BY p.PointID;";
// Has no ORDER BY, so it suits jobs with a single observation, as each case that uses it has. "-1
// 0.13" is the flag set with its refraction, "0 null" the flag off and no refraction stored.
const char* const kCurvature = "SELECT o.fObservationFlag || ' ' || ifnull(o.ObservationValue3, 'null') FROM "
                               "[Terrestrial Observation] o;";

struct Report {
    tImportReporter::Kind kind;
    const char* part;
    // The -1 defaults make ImportRun::Has accept any line and any record kind, for cases where
    // only the text matters.
    int line = -1;
    int recordKind = -1;
};

struct EdgeCase {
    const char* what;
    std::vector<std::string> lines;
    // Compared as whole strings, so the newline after each row belongs to the expected value. An
    // empty string means that the query gives no rows, whereas a COUNT gives "0\n".
    std::vector<std::pair<const char*, const char*>> rows;  // query, its output
    std::vector<Report> reports;                           // every report the job must give
    // Handed to ImportRun::Run, where even the default 0 replaces what the calibration pass left.
    // With 1 a job's features are ignored although the dictionary has them.
    int dictionaryChoice = 0;
    bool dictionary = false;                               // the project has the "Pole" dictionary
};

constexpr auto kError = tImportReporter::ErrorLine;
constexpr auto kWarning = tImportReporter::WarningLine;

// Builds the table anew on each call. The tests are numbered by position, so a case inserted in
// the middle shifts the numbers of those after it.
std::vector<EdgeCase> EdgeCases()
{
    // The SDR1 case has its own layout: point numbers 4 wide and reals 10 wide, so R, Id and the
    // record helpers built on them do not fit. Its points come out named without leading zeros,
    // 0002 as "2".
    const std::string narrow = "00NMSDR10 V01-01    0001Edge cases      111111";
    // The counterpart of R for the narrow layout: 50 becomes three spaces and "50.0000", ten
    // characters.
    auto n = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%10.4f", v);
        return std::string(text);
    };
    const std::string blank10(10, ' ');
    return {
        {"an M1 observation is face one and the record after it is skipped, its point made current",
         {kHeader, kJob, Station("S"), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0),
          Obs("M1", "S", "P1", 100, 90, 30), Obs("F1", "S", "P1", 77, 91, 31), Note("After the skipped one")},
         {{kObs, "B 0 50.000000\nP1 0 100.000000\n"}, {kNotes, "After the skipped one\n"}},
         {}},
        {"MR is face one in an SDR33 file",
         {kHeader, kJob, Station("S"), Backsight("S", "B"), Obs("MR", "S", "B", 50, 90, 0),
          Obs("MR", "S", "P1", 100, 90, 30)},
         {{kObs, "B 0 50.000000\nP1 0 100.000000\n"}},
         {}},
        {"MR is face two in an SDR1 file",
         {narrow, "10NMEDGE1", "02NM0001" + blank10 + blank10 + blank10 + n(1.5), "07NM00010002" + blank10 + n(0),
          "09MR00010002" + n(50) + n(270) + n(180), "09MR00010003" + n(100) + n(270) + n(210)},
         {{kObs, "2 1 50.000000\n3 1 100.000000\n"}},
         {}},
        {"an observation before any backsight makes its target the backsight",
         {kHeader, kJob, Station("S"), Obs("F1", "S", "P1", 100, 90, 10)},
         {{kObs, "P1 0 100.000000\n"}, {kSetups, "S>P1 1.5\n"}},
         {{kError, "from S to P1 comes before any backsight", 4, 9}}},
        {"an observation from another station is reported with its line and not written",
         {kHeader, kJob, Station("S"), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0),
          Obs("F1", "X", "P1", 100, 90, 30)},
         {{kObs, "B 0 50.000000\n"}},
         {{kError, "Line 6: the observation's station", 6, 9}}},
        {"an observation that a later C4 record cancels is not written; the C4 observation is",
         {kHeader, kJob, Station("S"), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0),
          Obs("F1", "S", "P1", 100, 90, 30),
          "C4NM" + Id("P1") + Id("") + Id("") + R(31) + R(90) + R(99.5) + Blank() + Blank() + Blank() + " 1 1"},
         {{kObs, "B 0 50.000000\nP1 3 99.500000\n"}},
         {}},
        {"the backsight read again 11 minutes off starts a set-up with the same height",
         {kHeader, kJob, Station("S", 1.25), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0),
          Obs("F1", "S", "P1", 100, 90, 30), Obs("F1", "S", "B", 50, 90, 11.0 / 60)},
         {{kSetups, "S>B 1.25\n"},
          {"SELECT printf('%.6f', HorizontalAngle * 0.017453292519943295) FROM [Terrestrial Observation] "
           "ORDER BY TerrestrialObservationID;",
           "0.000000\n0.523599\n0.000000\n"}},
         {}},
        {"a refraction of 0 changes no setting",
         {kHeader, kJob, Refraction(R(0)), Station("S"), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0)},
         {{kCurvature, "0 0.142\n"}},
         {}},
        {"a refraction switches the curvature and refraction correction on",
         {kHeader, kJob, Refraction(R(0.13)), Station("S"), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0)},
         {{kCurvature, "-1 0.13\n"}},
         {}},
        {"a D2 without refraction switches it off",
         {kHeader, "10NMEDGE            222111", Refraction(Blank()), Station("S"), Backsight("S", "B"),
          Obs("F1", "S", "B", 50, 90, 0)},
         {{kCurvature, "0 null\n"}},
         {}},
        {"an 80 without zenith angle gives a reduced observation without distances",
         {kHeader, kJob, Station("S"), "80NM" + Id("S") + Id("P5") + R(100) + Blank() + R(45) + Id("") + "11"},
         {{"SELECT (SELECT COUNT(*) FROM [Reduced Observation]) || ' ' || (SELECT COUNT(*) FROM Azimuth WHERE "
           "Azimuth IS NOT NULL);",
           "0 1\n"}},
         {}},
        {"a laser observation without angles is reported and not written",
         {kHeader, kJob, "93NM" + Id("S"), "85NM" + Id("P7") + Blank() + Blank() + R(50) + Blank() + Id("") + "11"},
         {{"SELECT COUNT(*) FROM [Laser Observation];", "0\n"}},
         {{kWarning, "from S to P7 has no horizontal angle"}}},
        {"a laser observation without laser station and vertical angle",
         {kHeader, kJob, "85NM" + Id("P7") + R(30) + Blank() + R(50) + Blank() + Id("") + "11"},
         {{"SELECT printf('%.12f', LaserAngle2 * 0.017453292519943295) FROM [Laser Observation];", "1.570796326795\n"}},
         {{kError, "to P7 has no laser station"}, {kWarning, "to P7 has no vertical angle"}}},
        {"an E0 scales the distances and a following 02 removes the scale",
         {kHeader, kJob, "E0NM" + Id("S") + R(1.5) + R(1.001) + "1", Backsight("S", "B"),
          Obs("F1", "S", "B", 50, 90, 0), Obs("F1", "S", "P1", 100, 90, 30), Station("S"), Backsight("S", "B"),
          Obs("F1", "S", "B", 50, 90, 0), Obs("F1", "S", "P1", 100, 90, 30)},
         {{kObs, "B 0 50.050000\nP1 0 100.100000\nB 0 50.000000\nP1 0 100.000000\n"}},
         {}},
        // A name shot or keyed again is the same point; names compare without letter case.
        {"a point name placed twice is one point",
         {kHeader, kJob, Station("S"), Backsight("S", "B"), Obs("F1", "S", "B", 50, 90, 0),
          Obs("F1", "S", "P1", 100, 90, 30), Obs("F2", "S", "B", 50, 270, 180), Obs("F2", "S", "P1", 100, 270, 210),
          Obs("F1", "S", "P2", 80, 90, 40),
          Obs("F1", "S", "p1", 100.4, 90, 30.01), Obs("F1", "S", "B", 50, 90, 0), Grid("P3"), Grid("P3"), Grid("P4")},
         {{kPoints, "S\nB\nP1\nP2\nP3\nP4\n"}},
         {}},
        {"a deleted point of class 7 is reported with the text of class 2 and its note is of no point",
         {kHeader, kJob, Grid("P1", "17"), Note("After the deleted point")},
         {{kPoints, ""}, {kNotes, "After the deleted point\n"}},
         {{kWarning, "Point P1 (Keyed-in point)"}}},
        {"a class-4 point of an antenna set-up is stored as class 1",
         {kHeader, kJob, "57NM" + R(1.5) + "1", "73NM" + Id("A1"), Grid("A1", "14")},
         {{kClassFour, "A1 0\n"}},
         {}},
        {"a name that differs in letter case from an antenna set-up keeps class 4",
         {kHeader, kJob, "57NM" + R(1.5) + "1", "73NM" + Id("a1"), Grid("A1", "14")},
         {{kClassFour, "A1 1\n"}},
         {}},
        {"notes after the header and after a point",
         {kHeader, kJob, Note("Of no point"), Grid("P1"), Note("Of P1")},
         {{kNotes, "Of no point\nOf P1\n"}},
         {}},
        {"a feature without a current point is ignored with its attributes",
         {kHeader, kJob, "87NMPole", "88NM" + Id("Height") + "    " + R(7.25), Grid("P1")},
         {{kPoints, "P1\n"}, {"SELECT COUNT(*) FROM FT_Pole;", "0\n"}},
         {},
         0,
         true},
        {"a feature of a point fills its row, the attribute of no column reported",
         {kHeader, kJob, Grid("P1"), "87NMPole", "88NM" + Id("Height") + "    " + R(7.25),
          "89NM" + Id("Colour") + "    green"},
         {{"SELECT p.Name || ' ' || f.Height FROM FT_Pole f JOIN Point p ON p.PointID = f.PointID;", "P1 7.25\n"}},
         {{kWarning, "Colour"}},
         0,
         true},
        {"with the project's dictionary chosen features are ignored",
         {kHeader, kJob, Grid("P1"), "87NMPole", "88NM" + Id("Height") + "    " + R(7.25)},
         {{kPoints, "P1\n"}, {"SELECT COUNT(*) FROM FT_Pole;", "0\n"}},
         {},
         1,
         true},
        {"an OV 7.00 68 record of an antenna set-up point is left out and its notes are of no point",
         {"00NMOV V07-00       0001Edge cases      111111", kJob, "57NM" + R(1.5) + "1", "73NM" + Id("G1"),
          "68NM" + Id("G1") + R(47) + R(8) + R(500) + Id("") + "11", Note("After G1")},
         {{"SELECT COUNT(*) FROM LLCoordinate;", "0\n"}, {kPoints, ""}, {kNotes, "After G1\n"}},
         {}},
        {"an OV 6.00 70 record of an antenna set-up point is left out; an SDR33 one is written",
         {"00NMOV V06-00       0001Edge cases      111111", kJob, "57NM" + R(1.5) + "1", "73NM" + Id("A1"),
          "70NM" + Id("A1") + Id("S") + R(45) + R(100) + R(1) + Id("") + "11",
          "70NM" + Id("P2") + Id("S") + R(45) + R(100) + R(1) + Id("") + "11"},
         {{"SELECT t.Name FROM [Reduced Observation] r JOIN Point t ON t.PointID = r.ToPointID;", "P2\n"}},
         {}},
        {"an SDR33 70 record of an antenna set-up point is written",
         {kHeader, kJob, "57NM" + R(1.5) + "1", "73NM" + Id("A1"), "70NM" + Id("A1") + Id("S") + R(45) + R(100) + R(1) + Id("") + "11"},
         {{"SELECT t.Name FROM [Reduced Observation] r JOIN Point t ON t.PointID = r.ToPointID;", "A1\n"}},
         {}},
        // What waits for a point that is never written.
        {"a note of a point never written is reported and kept as a note of no point",
         {kHeader, kJob, "C1NM" + Id("P9"), Note("Lost note")},
         {{kNotes, "Lost note\n"}},
         {{kWarning, "The note \"Lost note\" of point P9"}}},
        {"a code line of a point never written is reported and kept as a note of no point",
         {kHeader, kJob, "C1NM" + Id("P9"), "B6NMKERB LINE"},
         {{kNotes, "KERB LINE\n"}},
         {{kWarning, "The code line \"KERB LINE\" of point P9"}}},
        {"a code line without a point is reported and kept as a note of no point",
         {kHeader, kJob, "B6NMLONE LINE"},
         {{kNotes, "LONE LINE\n"}},
         {{kWarning, "The code line \"LONE LINE\" follows no point"}}},
        {"a feature of a point never written is reported",
         {kHeader, kJob, "C1NM" + Id("P9"), "87NMPole", "88NM" + Id("Height") + "    " + R(7.25)},
         {{kPoints, ""}},
         {{kWarning, "The feature Pole of point P9"}}},
        {"a stake-out run without a stake-out writer is reported once with its point",
         {kHeader, kJob, Grid("P1"), "A0NM" + Id("SO-P1") + "3", "A2NM" + Id("SO-P1") + R(2.25)},
         {{kPoints, "P1\n"}},
         {{kWarning, "The stake-out records of point P1"}}},
    };
}

// Cancels reading at its n-th progress report.
class CancellingProgress : public tFileImportProgress {
public:
    explicit CancellingProgress(int at) : at_(at) {}
    // Answers 1 to go on and 0 to stop. With at_ = 7 the first six calls answer 1 and the seventh,
    // like any later one, answers 0.
    int Progress(std::int64_t) override { return ++calls_ < at_ ? 1 : 0; }

private:
    int at_;
    int calls_ = 0;
};

// One short job of the table on a project of its own.
class MapReaderEdgeTest : public MapReaderTest, public ::testing::WithParamInterface<std::size_t> {};

} // namespace mapreader_test

using mapreader_test::ImportRun;
using mapreader_test::MapReaderEdgeTest;
using mapreader_test::MapReaderTest;

// Each generated job on a project of its own.
TEST_F(MapReaderTest, AnSDR33JobInMetresAndDegreesLeavesTheRowsTheScriptComputes)
{
    ImportRun run;
    // An ASSERT, because a failed pass has been abandoned by Run and its rows would not be worth
    // comparing.
    ASSERT_TRUE(run.Run(dcimport_testing::Fixture("reader_sdr33.sdr")));
    CheckRows(dcimport_testing::Fixture("reader_sdr33.expected"), run);
}

TEST_F(MapReaderTest, AnOVJobLeavesTheRowsTheScriptComputes)
{
    ImportRun run;
    ASSERT_TRUE(run.Run(dcimport_testing::Fixture("reader_ov.sdr")));
    CheckRows(dcimport_testing::Fixture("reader_ov.expected"), run);
}

TEST_F(MapReaderTest, AnSDR2JobInUSSurveyFeetAndGonsLeavesTheRowsTheScriptComputes)
{
    ImportRun run;
    // CompareRow takes stored angles as degrees whatever unit the job uses, so for a job in other
    // units this also checks the conversion done on the way into the project.
    ASSERT_TRUE(run.Run(dcimport_testing::Fixture("reader_sdr2.sdr")));
    CheckRows(dcimport_testing::Fixture("reader_sdr2.expected"), run);
}

// Points, coordinates, set-ups and observations are found again. (Notes are rows of a text only,
// which the record database writer appends for every import.)
TEST_F(MapReaderTest, ASecondImportOfAJobAddsNoRow)
{
    // All three jobs go into one project before the counts are taken. The second round must
    // therefore find each job's rows among those of the other two.
    const char* const jobs[] = {"reader_sdr33.sdr", "reader_ov.sdr", "reader_sdr2.sdr"};
    for (const char* job : jobs) {
        ImportRun first;
        ASSERT_TRUE(first.Run(dcimport_testing::Fixture(job))) << job;
    }
    const std::string counts = Counts();
    // If the query failed, the same error text would come back each time and compare equal to
    // itself. Searching for "rror" finds the word with a capital or a small first letter.
    ASSERT_EQ(counts.find("rror"), std::string::npos) << counts;
    for (const char* job : jobs) {
        ImportRun second;
        ASSERT_TRUE(second.Run(dcimport_testing::Fixture(job))) << job;
        // Compared after each job, not once at the end, so that a failure names the job that added
        // rows.
        EXPECT_EQ(Counts(), counts) << job;
    }
}

TEST_F(MapReaderTest, AFeatureWithItsAttributesFillsItsRowInAProjectWithADictionary)
{
    // Comes before the import, since the feature can only be stored if its table exists when the
    // job is read.
    ImportPoleDictionary();
    ImportRun run;
    ASSERT_TRUE(run.Run(dcimport_testing::Fixture("reader_sdr33.sdr")));
    EXPECT_EQ(Sql("SELECT p.Name, f.Height, f.Photo FROM FT_Pole f JOIN Point p ON p.PointID = f.PointID;"),
              "P8|7.25|pole 1.jpg\n");
    EXPECT_FALSE(run.Has(tImportReporter::WarningLine, "Pole")) << run.reporter.Text();
}

TEST_P(MapReaderEdgeTest, ShortJobGivesItsRowsAndReports)
{
    // Copied, not bound by reference: at() returns a reference into the temporary vector, which is
    // destroyed at the end of this statement.
    const mapreader_test::EdgeCase c = mapreader_test::EdgeCases().at(GetParam());
    // The test's own name holds only a number; the trace adds the description of the case to each
    // failure.
    SCOPED_TRACE(c.what);
    if (c.dictionary) ImportPoleDictionary();
    ImportRun run;
    ASSERT_TRUE(run.Run(Write("edge.sdr", c.lines), c.dictionaryChoice));
    for (const auto& [sql, rows] : c.rows) EXPECT_EQ(Sql(sql), rows) << sql;
    // Together with the search below this demands exactly the listed reports: the count catches an
    // extra one and the search a missing one. A case with an empty list must import without any
    // report.
    EXPECT_EQ(run.reporter.Lines().size(), c.reports.size()) << run.reporter.Text();
    for (const mapreader_test::Report& r : c.reports)
        EXPECT_TRUE(run.Has(r.kind, r.part, r.line, r.recordKind)) << r.part << "\n" << run.reporter.Text();
}

// The end of the range is excluded, so the indexes run from 0 to the size less one, and a new row
// of the table gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Table, MapReaderEdgeTest, ::testing::Range<std::size_t>(0, mapreader_test::EdgeCases().size()));

// A station of more observations than the writer puts in one statement, and a second station
// that meets some of its targets again: each table's new rows take consecutive ids in the order
// the file gives them (the station's point and set-up before its targets', each target's point
// and set-up before its observation), and the import's set holds the new points and observations
// in that order.
TEST_F(MapReaderTest, TheRowsOfALongStationTakeTheirIdsInTheOrderOfTheFile)
{
    using namespace mapreader_test;
    std::vector<std::string> lines = {kHeader, kJob, Grid("P1"), Grid("P2"), Grid("P3"), Station("S1"),
                                      Backsight("S1", "P1"), Obs("F1", "S1", "P1", 50, 90, 0)};
    // The expected orders are built along with the lines. In targets, "S1:-" is the station's own
    // set-up and "P1:S1" the set-up of P1 as a target from S1. P1 to P3 are keyed in ahead of the
    // station, so they take the first ids.
    std::string points = "P1 P2 P3 S1", observations = "S1>P1", targets = "S1:- P1:S1";
    for (int i = 1; i <= 150; ++i) {
        // For i = 7 the file gets a shot to N7 at distance 27, and the three lists get N7, S1>N7
        // and N7:S1.
        const std::string name = "N" + std::to_string(i);
        lines.push_back(Obs("F1", "S1", name, 20 + i, 90, i));
        points += " " + name;
        observations += " S1>" + name;
        targets += " " + name + ":S1";
    }
    lines.insert(lines.end(), {Obs("F1", "S1", "P2", 70, 90, 200), Station("S2"), Backsight("S2", "P1"),
                               Obs("F1", "S2", "P1", 50, 90, 0), Obs("F1", "S2", "N7", 30, 90, 10),
                               Obs("F1", "S2", "M1", 40, 90, 20)});
    // Five more shots and records add only two points, S2 and M1, because P2, P1 and N7 exist
    // already. Each of the four shots still adds an observation and a target set-up of its own,
    // and S2 adds its station set-up.
    points += " S2 M1";
    observations += " S1>P2 S2>P1 S2>N7 S2>M1";
    targets += " P2:S1 S2:- P1:S2 N7:S2 M1:S2";
    ImportRun run;
    ASSERT_TRUE(run.Run(Write("long_station.sdr", lines)));
    // P2 and N7 are shot again (a coordinate record and a shot, two shots): each stays one point.
    EXPECT_TRUE(run.reporter.Lines().empty()) << run.reporter.Text();
    // The inner query sorts before the names are joined, so the string shows the points by
    // ascending id. The same form is used for the observations and set-ups below.
    EXPECT_EQ(Sql("SELECT group_concat(Name, ' ') FROM (SELECT Name FROM Point ORDER BY PointID);"), points + "\n");
    EXPECT_EQ(Sql("SELECT group_concat(n, ' ') FROM (SELECT sp.Name || '>' || tp.Name AS n FROM [Terrestrial "
                  "Observation] o JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.TerrestrialSetupID JOIN "
                  "Point sp ON sp.PointID = s.PointID JOIN [Terrestrial Setup] ts ON ts.TerrestrialSetupID = "
                  "o.TargetSetupID JOIN Point tp ON tp.PointID = ts.PointID ORDER BY o.TerrestrialObservationID);"),
              observations + "\n");
    // Each set-up by its point, and the station whose observation it is the target of ('-' for a
    // station's own).
    EXPECT_EQ(Sql("SELECT group_concat(n, ' ') FROM (SELECT p.Name || ':' || ifnull((SELECT sp.Name FROM [Terrestrial "
                  "Observation] o JOIN [Terrestrial Setup] i ON i.TerrestrialSetupID = o.TerrestrialSetupID JOIN Point "
                  "sp ON sp.PointID = i.PointID WHERE o.TargetSetupID = t.TerrestrialSetupID), '-') AS n FROM "
                  "[Terrestrial Setup] t JOIN Point p ON p.PointID = t.PointID ORDER BY t.TerrestrialSetupID);"),
              targets + "\n");
    // No id left out: the rows of each table are numbered one after another.
    for (const char* table : {"Point", "[Terrestrial Setup]", "[Terrestrial Observation]"})
        EXPECT_EQ(Sql(std::string("SELECT MAX(rowid) - MIN(rowid) + 1 - COUNT(*) FROM ") + table + ";"), "0\n") << table;
    // The import's set: every new point and observation, in the order written.
    std::map<std::string, std::string> pointId;
    // Splits each row at its first space into name and id, which works because the names in this
    // job contain no space. The empty item after the last newline is skipped.
    for (const std::string& row : Split(Sql("SELECT Name || ' ' || PointID FROM Point;"), '\n'))
        if (!row.empty()) pointId[row.substr(0, row.find(' '))] = row.substr(row.find(' ') + 1);
    std::vector<std::string> observationIds =
        Split(Sql("SELECT TerrestrialObservationID FROM [Terrestrial Observation] ORDER BY 1;"), '\n');
    if (!observationIds.empty() && observationIds.back().empty()) observationIds.pop_back();
    // One shot to the backsight, 150 in the loop and four at the end make 155. The exact count
    // also keeps observationIds.at from running past the end below.
    ASSERT_EQ(observationIds.size(), 155u);
    std::size_t next = 0;
    const auto p = [&](const std::string& name) { return " p" + pointId[name]; };
    // Each call uses up one id, so calls must be made in the order of the file, and an expression
    // may contain only one of them.
    const auto o = [&] { return " o" + observationIds.at(next++); };
    // A point enters the set once, when it is new, and an observation every time. The first shot
    // thus adds only its observation, P1 being there already. The tail is the shot to P2, then S2,
    // the shots to P1 and N7, then M1 and its shot.
    std::string expected = p("P1") + p("P2") + p("P3") + p("S1") + o();
    for (int i = 1; i <= 150; ++i) expected += p("N" + std::to_string(i)) + o();
    // One piece after another: the operands of a + are taken in an order the compiler chooses.
    for (const std::string& name : {"", "S2", "", "", "M1", ""}) expected += name.empty() ? o() : p(name);
    std::string set;
    for (int i = 0; i < run.set.GetSize(); ++i) {
        const tRecordHandle h = run.set.GetAt(i);
        // Everything that is not a point is written as an observation, so a handle of a third
        // table would show up as a mismatch in the comparison.
        set += std::string(h.TableType() == ttPoint ? " p" : " o") + std::to_string(h.recordID);
    }
    EXPECT_EQ(set, expected);
}

TEST_F(MapReaderTest, AStakeOutRunReachesTheStakeOutWriterOnceItsPointIsWritten)
{
    struct Recorded : tAdditionalPointData {
        // Takes the size of the list at once and keeps no pointer to it, because the factory below
        // deletes the list as soon as this object is made.
        Recorded(std::vector<std::string>& log, tStakeOutList* list) : log_(log), size_(list->GetSize()) {}
        void WriteForPoint(long pointId) override { log_.push_back(std::to_string(pointId) + ":" + std::to_string(size_)); }
        std::vector<std::string>& log_;
        int size_;
    };
    std::vector<std::string> log;
    // Serves only as a recognisable address. No writer stands behind it, so the functions below
    // compare the pointer and must not use it as an object.
    tStakeOutWriter* const writer = reinterpret_cast<tStakeOutWriter*>(&log);
    int made = 0, deleted = 0;
    tDCImportSeams& seams = tDCImportSeams::Get();
    seams.newStakeOutWriter = [&] { ++made; return writer; };
    seams.deleteStakeOutWriter = [&](tStakeOutWriter* w) { EXPECT_EQ(w, writer); ++deleted; };
    // The list comes as a reference to the caller's pointer. This function takes it over: it reads
    // the size through Recorded, deletes the list and sets the caller's pointer to null so that it
    // cannot be used or deleted again.
    seams.newStakeoutPointData = [&](tStakeOutList*& list, tStakeOutWriter* w, tPointConverter*, tSelectionSet* set) {
        EXPECT_EQ(w, writer);
        EXPECT_NE(set, nullptr);
        tAdditionalPointData* data = new Recorded(log, list);
        delete list;
        list = nullptr;
        return data;
    };
    using namespace mapreader_test;
    ImportRun run;
    ASSERT_TRUE(run.Run(Write("stake.sdr", {kHeader, kJob, Grid("P1"), "A0NM" + Id("SO-P1") + "3",
                                            "A2NM" + Id("SO-P1") + R(2.25), Grid("P2"), Grid("P3")})));
    // One writer serves the whole import and has been given back by the time Run returns.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(deleted, 1);
    const std::string p1 = Sql("SELECT PointID FROM Point WHERE Name = 'P1';");
    // P2 and P3 have no stake-out records and must cause no call, so there is a single entry.
    ASSERT_EQ(log.size(), 1u);
    // The entry is the point's id and the number of items in the list, here 2 for the A0 and A2
    // records: id 5 would give "5:2". The newline that ends the query's answer is cut off before
    // the comparison.
    EXPECT_EQ(log[0] + "\n", p1.substr(0, p1.size() - 1) + ":2\n");
    EXPECT_TRUE(run.reporter.Lines().empty()) << run.reporter.Text();
}

// The end-of-import work follows a pass that did not fail; after a cancelled pass the calibration
// pairs and the pending feature of the last point are not written (the filter rolls back).
TEST_F(MapReaderTest, TheEndOfAnImportIsWrittenOnlyAfterAPassThatDidNotFail)
{
    using namespace mapreader_test;
    ImportPoleDictionary();
    // The last point's feature is still pending when reading stops; its attribute "Colour" has no
    // column, which the completed import reports.
    const std::string path =
        Write("pairs.sdr", {kHeader, kJob, "B1NM" + Id("G1") + Id("C1") + "2", Grid("C1"), Grid("P1"), "87NMPole",
                            "89NM" + Id("Colour") + "    green"});
    // The geographic point's record id comes from the GPS records; here it is given.
    auto giveFirstPoint = [](ImportRun& run) {
        // Holds a reference to the caller's run, so the returned function may be used only while
        // that object lives. Run calls it between the passes, when the pairs are filled but the
        // writing reader has not yet been given them.
        return [&run] {
            ASSERT_EQ(run.pairs.size(), 1u);
            run.pairs[0].firstPoint.number = 77;
        };
    };
    {
        // The cancelled import comes first, on the project that the completed one uses afterwards.
        // Anything it left behind would show in the checks here before the second run could hide
        // it.
        ImportRun cancelled;
        CancellingProgress progress(7);
        // A choice of -1 leaves the dictionary choice as the calibration pass set it. The result
        // is false because the seventh progress report answers 0, and Run then calls Abandon
        // instead of Finish.
        EXPECT_FALSE(cancelled.Run(path, -1, &progress, giveFirstPoint(cancelled)));
        tCalibrationPointEntries entries;
        LoadCalibrationPointList(entries);
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(cancelled.reporter.Lines().empty()) << cancelled.reporter.Text();
        // The job had keyed-in points before the stop, so a count of 0 shows that Abandon took
        // back rows and did not merely leave out the closing work.
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "0\n");
    }
    {
        ImportRun completed;
        EXPECT_TRUE(completed.Run(path, -1, nullptr, giveFirstPoint(completed)));
        // The stored pair (its GPS point 77 is given, not written, so a load would drop it).
        tString stored;
        ASSERT_TRUE(tProjCfg::Get("Calibration", "Point List", stored));
        std::string control = Sql("SELECT PointID FROM Point WHERE Name = 'C1';");
        if (!control.empty() && control.back() == '\n') control.pop_back();
        // The setting holds the pair as two record ids and a further number. If C1 got id 3, the
        // text would be "77,3,1;", with the 77 that giveFirstPoint put in.
        EXPECT_EQ(stored.str(), "77," + control + ",1;");
        EXPECT_TRUE(completed.Has(kWarning, "Colour")) << completed.reporter.Text();
    }
}

TEST_F(MapReaderTest, ClosingTwiceOrWithoutReadingEndsTheImportOnce)
{
    using namespace mapreader_test;
    const std::string path = Write("short.sdr", {kHeader, kJob});
    ImportRun run;
    // The passes are driven by hand here because ImportRun::Run closes the reader itself, and this
    // test needs to act between reading and closing.
    run.Calibrate(path);
    tMapSDRFileReader reader(nullptr, &run.reporter);
    ASSERT_TRUE(reader.OpenForImport(&run.set, &run.setName, path, &run.antennas, &run.pairs, &run.dictionaryChoice,
                                     &run.cancelled));
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(run.setName, tString("EDGE"));
    // A marker: if either Close wrote the set name again, the value would go back to "EDGE" and
    // the check below would fail.
    run.setName = "changed";
    reader.Close();
    reader.Close();
    EXPECT_EQ(run.setName, tString("changed"));
    EXPECT_TRUE(reader.RawFiles().empty());
    EXPECT_TRUE(run.reporter.Lines().empty()) << run.reporter.Text();
    // Close has let go of the point converter. The reader further down, which failed to open and
    // has not been closed, still has its own.
    EXPECT_EQ(reader.PointConverterSlot(), nullptr);
    // Finish works after Close, in the same order as in ImportRun::Run.
    reader.ImportWriter().Finish();
    // A file that does not open: false, and the reader still closes cleanly.
    tMapSDRFileReader missing(nullptr, &run.reporter);
    EXPECT_FALSE(missing.OpenForImport(&run.set, &run.setName, project.Folder() + "/none.sdr", &run.antennas, &run.pairs,
                                       &run.dictionaryChoice, &run.cancelled));
    EXPECT_NE(missing.PointConverterSlot(), nullptr);
}

TEST_F(MapReaderTest, TheInfillFlagFollowsTheHeadersOVTagAndVersion)
{
    struct Case {
        const char* tag;
        bool infill;
    } cases[] = {{"OV V10-70", true}, {"OV V02-00", false}, {"SDR33 V04-04.28", false}};
    for (const Case& c : cases) {
        tMapSDRFileReader reader(nullptr, nullptr);
        tSDRRecordCode00 header;
        header.formatTag = c.tag;
        // The header is passed straight to the handler with no file open and no reporter, so the
        // flag depends on the tag alone. The two OV cases differ only in the version, and the
        // SDR33 case shows that a version above 2 is not enough without the OV tag.
        reader.OnRecord00(header);
        EXPECT_EQ(reader.InfillCapable(), c.infill) << c.tag;
    }
}
