// The GPS records of the writing pass: the job that make_gps_job.py generates against its
// expected rows and GeographicLib's CartConvert, the antenna catalogue lookups as a table, and a
// table of short jobs for the reports (996, 997, 998, 885, 1002), the survey mode and the raw
// data file names that are refused.
#include "DCTestSupport.h"
#include "DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tFlagStore.h"
#include "base/taldrun/Taldrun.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/tTableQuery.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gpsreader_test {

// The catalogue of make_gps_job.py (CATALOGUE there), and an antenna of another group.
const char* const kCatalogue = R"(antenna 1
    name    "Geodetic L1/L2"
    groups  Survey
    old     3
    method  0 "Mount" vertical 0.0250
    method  1 "Notch" slant 0.1000 -0.0300
    method  2 "Reference point" reference
    default 0
end
antenna 5
    name    "Rover pole antenna"
    groups  Survey
    old     7
    method  0 "Pole tip" vertical 0.0
    method  1 "Bumper" slant 0.0800 -0.0350
    default 1
end
antenna 9
    name    "Field only antenna"
    groups  Field
    method  0 "Mount" vertical 0.0
end
)";

// Empty items are kept, because callers compare column counts and address cells by position. An
// empty text gives no items at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, separator)) out.push_back(item);
    // getline reports no item after a final separator, so "a|" would give one cell instead of two.
    // The missing empty one is added here.
    if (!text.empty() && text.back() == separator) out.emplace_back();
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines = Split(text, '\n');
    // Query output ends in a newline, for which Split adds an empty item. Only that one is
    // dropped, so empty rows in the middle remain.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::map<std::string, std::vector<std::vector<std::string>>> ReadExpected(const std::string& path)
{
    // Maps each section to its rows, and each row to its cells. A file that cannot be opened gives
    // an empty map, which the caller has to check.
    std::map<std::string, std::vector<std::vector<std::string>>> out;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '=') {
            section = line.substr(1);
            // The bare lookup creates the section even if no row follows, so at() finds it later
            // instead of throwing.
            out[section];
            continue;
        }
        out[section].push_back(Split(line, '|'));
    }
    return out;
}

// GeographicLib's CartConvert of a WGS 84 latitude, longitude (degrees) and height.
std::vector<double> CartConvert(const std::string& lat, const std::string& lon, const std::string& height)
{
    // Error output is merged into the text, so that if the tool is missing or rejects its input,
    // its message appears in the failure.
    const std::string command = "echo '" + lat + " " + lon + " " + height + "' | CartConvert -p 6 2>&1";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    std::istringstream in(text);
    // Three values are returned even when parsing fails, so callers may index the result. The
    // failure is recorded without ending the test.
    std::vector<double> xyz(3, 0.0);
    if (!(in >> xyz[0] >> xyz[1] >> xyz[2])) ADD_FAILURE() << "CartConvert: " << text;
    return xyz;
}

bool Near(const std::string& got, const std::string& want, double tolerance)
{
    // Null and empty cells match only the identical text. Without this strtod would turn both into
    // 0, and a null would pass for a zero.
    if (got == "null" || want == "null" || got.empty() || want.empty()) return got == want;
    const double a = std::strtod(got.c_str(), nullptr), b = std::strtod(want.c_str(), nullptr);
    // An absolute tolerance plus 1e-9 of the wanted value: for 250 with a tolerance of 1e-6 the
    // limit is 1.25e-6.
    return std::fabs(a - b) <= tolerance + 1e-9 * std::fabs(b);
}

// The calibration pass and the writing pass of one file, as the import filter runs them; the
// reader is kept for its raw data file list.
struct GPSRun {
    // These members outlive both passes. The antennas, pairs, dictionary choice and cancelled
    // lines are given to the calibration reader by reference and then to the writing reader by
    // address, so the second pass works with what the first left in them.
    tTolvarGeoParameters geo;
    tSDRRecordCodeC8 system;
    tTolvarSiteAdjustmentParameters site;
    tLLH firstLLH;
    tNEE firstNEE;
    tString firstName;
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    tImportReporter reporter;
    std::int32_t dictionaryChoice = 1;
    tCancelledLineSet cancelled;
    tSelectionSet set;
    tString setName;
    CValueDynamicArray<tRawFileStruct> rawFiles;

    bool Run(const std::string& path)
    {
        {
            // The inner block ends this reader's life before the writing reader opens the same
            // file.
            tSDRCalibrationReader calibration(geo, system, site, firstLLH, firstNEE, firstName, antennas, pairs,
                                              &reporter, dictionaryChoice, &cancelled);
            EXPECT_TRUE(calibration.Open(path));
            EXPECT_TRUE(calibration.ReadAll());
        }
        // Both passes write to one reporter, so message counts taken after a run cover the two
        // together.
        tMapSDRFileReader reader(nullptr, &reporter);
        EXPECT_TRUE(reader.OpenForImport(&set, &setName, path, &antennas, &pairs, &dictionaryChoice, &cancelled));
        const bool ok = reader.ReadAll();
        // The reader is closed first, and its writer is then ended in one of two ways: Finish
        // after a complete read, Abandon after a failed one.
        reader.Close();
        if (ok)
            reader.ImportWriter().Finish();
        else
            reader.ImportWriter().Abandon();
        // Copied out because the reader, which holds the list, is gone when Run returns.
        rawFiles = reader.RawFiles();
        return ok;
    }
    bool Has(tImportReporter::Kind kind, const std::string& part, int line = -1) const
    {
        // A negative line matches a message on any line. One hit is enough, so repeated messages
        // have to be caught by comparing counts.
        for (const auto& l : reporter.Lines())
            if (l.kind == kind && l.text.find(part) != std::string::npos && (line < 0 || l.line == line)) return true;
        return false;
    }
};

// Adds to the writer tests what GPS records need: the registered converters, a loaded antenna
// catalogue and seams at their defaults. The catalogue and the seams are global, so both are reset
// before and after each test.
class GPSReaderTest : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        // Assigning a fresh object resets all the seams at once, so a function installed by
        // another test cannot act here.
        tDCImportSeams::Get() = tDCImportSeams();
        catalogue.write("antennas.cat", kCatalogue);
        // Any catalogue still loaded is dropped first, so lookups see only the antennas defined
        // above.
        TaldrunUnloadCatalogue();
        ASSERT_EQ(TaldrunLoadCatalogue(catalogue.path().c_str()), 0);
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse, with the base class last.
        TaldrunUnloadCatalogue();
        tDCImportSeams::Get() = tDCImportSeams();
        WriterTest::TearDown();
    }
    std::string Write(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string bytes;
        // Records end in CR LF, and the stream is opened in binary mode so that no platform
        // translates the endings.
        for (const std::string& l : lines) bytes += l + "\r\n";
        const std::string path = project.Folder() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Value(const std::string& sql) const
    {
        std::string v = Sql(sql);
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }

    suite_testing::TempDir catalogue;
};

// ---- Fields of short "SDR33" lines (16 wide)

std::string R(double value, int decimals = 6)
{
    char text[64];
    // The star takes the number of decimals from the argument. 16 is a minimum width: R(1.5, 4)
    // gives ten blanks and "1.5000", but a longer number would push the following fields to the
    // right.
    std::snprintf(text, sizeof text, "%16.*f", decimals, value);
    return text;
}
std::string Blank() { return std::string(16, ' '); }
// Blanks are added before cutting, so the result has exactly 16 characters for short and long
// names alike. Text does the same for any width.
std::string Id(const std::string& name) { return (name + std::string(16, ' ')).substr(0, 16); }
std::string Text(const std::string& text, std::size_t width) { return (text + std::string(width, ' ')).substr(0, width); }

// SDR33 selects the wide fields that the helpers here produce. The tag part is 16 characters long,
// so the unit digits start at offset 40, as the reader expects.
const std::string kHeader = "00NMSDR33 V04-04.28 0001Short GPS job   111111";
// The same header with another tag. Jobs that differ only in this line show which rules depend on
// the format, such as those for infill and survey modes.
const std::string kOVHeader = "00NMOV V10-70       0001Short GPS job   111111";
const std::string kJob = "10NMSHORT           221111";

std::string Antenna(int number, const std::string& method, const std::string& name, double d1, double d2, double d3)
{
    char num[8];
    // The number must fill exactly three places, because the method character follows it directly.
    // The method is passed as a string so that a blank can be given too.
    std::snprintf(num, sizeof num, "%3d", number);
    return "E2NM" + Text("ANT", 8) + Text("MODEL", 10) + num + method + Text(name, 30) + Text("SN", 10) + R(d1, 4) +
           R(d2, 4) + R(d3, 4);
}
// The last character tells whether the height needs the antenna's offsets: "2" if it does, "1" if
// not.
std::string Height(double height, bool offsets) { return "57NM" + R(height, 4) + (offsets ? "2" : "1"); }
std::string BaseSetUp(const std::string& name) { return "73NM" + Id(name); }
std::string Vector(const std::string& rover, double x = 1, double y = 2, double z = 3)
{
    // The components come straight after the rover's name, and the 16 blanks of the empty id hold
    // a field's place. Without them the values after it would be read from the wrong columns.
    return "67NM" + Id(rover) + R(x, 4) + R(y, 4) + R(z, 4) + Id("") + "41" + R(0.01, 4) + R(0.02, 4);
}
std::string Interval(int event, double seconds)
{
    char week[8];
    // The week is fixed, so the length of an interval is simply the difference of the seconds.
    // Event 1 starts an interval and event 4 ends it.
    std::snprintf(week, sizeof week, "%4d", 2300);
    return "71NM" + std::to_string(event) + week + R(seconds, 3);
}

// ---- The generated job

TEST_F(GPSReaderTest, GeneratedJobGivesItsRowsAndCartConvertVectors)
{
    const auto expected = ReadExpected(dcimport_testing::Fixture("gps_job.expected"));
    // Stops here if the fixture is missing; otherwise the first at() below would throw instead of
    // giving a readable failure.
    ASSERT_FALSE(expected.empty());
    std::ifstream source(dcimport_testing::Fixture("gps_job.sdr"), std::ios::binary);
    std::stringstream bytes;
    bytes << source.rdbuf();
    // The job is copied into the project folder because the raw data files are created beside it,
    // and the import is expected to find them there.
    const std::string path = project.Folder() + "/gps_job.sdr";
    std::ofstream(path, std::ios::binary) << bytes.str();
    // The raw data files beside the job, in another letter case than the job names them.
    for (const auto& raw : expected.at("raw")) std::ofstream(project.Folder() + "/" + raw[1]) << "raw";

    GPSRun run;
    // The assertion is fatal, with the report as its message, because all the comparisons below
    // need a completed import.
    ASSERT_TRUE(run.Run(path)) << run.reporter.Text();

    // The base's Earth-centred position, and each vector of a 54 record against CartConvert.
    std::map<std::string, std::vector<double>> cart;
    // Each row gives a name, latitude, longitude and height. The first row is the base, from which
    // the vectors are measured.
    for (const auto& row : expected.at("cart")) cart[row[0]] = CartConvert(row[1], row[2], row[3]);
    const auto& base = expected.at("cart").front();
    double xyz[3];
    // WGSToECEF takes radians whereas the expected file has degrees. It must agree with the
    // outside tool to a millimetre, which checks the formula independently of the import.
    tMapSDRFileReader::WGSToECEF(std::strtod(base[1].c_str(), nullptr) * M_PI / 180,
                                 std::strtod(base[2].c_str(), nullptr) * M_PI / 180, std::strtod(base[3].c_str(), nullptr),
                                 xyz);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], cart[base[0]][static_cast<std::size_t>(i)], 1e-3) << i;

    // Vectors with their quality rows, in the job's order.
    const std::string vectorSql =
        "SELECT p.Name, v.DeltaX, v.DeltaY, v.DeltaZ, ifnull(q.CovarianceXX,'null'), ifnull(q.CovarianceXY,'null'), "
        "ifnull(q.CovarianceXZ,'null'), ifnull(q.CovarianceYY,'null'), ifnull(q.CovarianceYZ,'null'), "
        "ifnull(q.CovarianceZZ,'null'), ifnull(q.RMS,'null'), ifnull(q.QualityValue1,'null'), "
        "ifnull(q.QualityValue2,'null'), ifnull(q.QualityValue3,'null'), ifnull(q.QualityValue4,'null'), "
        "q.QualityCount1, q.QualityCount2, ifnull(q.QualityValue5,'null'), ifnull(q.QualityValue6,'null'), "
        "ifnull(q.QualityValue7,'null'), ifnull(q.QualityValue8,'null'), ifnull(q.SemiMajorAxis,'null'), "
        "ifnull(q.SemiMinorAxis,'null'), ifnull(q.ErrorEllipseOrientation,'null'), ifnull(q.QualityValue9,'null'), "
        "CASE WHEN pr.fAdjustmentEnabled THEN 1 ELSE 0 END, v.SolutionQuality, v.Quality, v.HorizontalPrecision, "
        "v.VerticalPrecision FROM Vector v JOIN [Point Obs Pair] pr ON pr.PointObsPairID = v.PointObsPairID "
        "JOIN [Point Obs] o ON o.PointObservationID = pr.PtObsID2 JOIN Point p ON p.PointID = o.PointID "
        "LEFT JOIN [Vector Quality] q ON q.VectorID = v.VectorID ORDER BY v.VectorID;";
    // One line per vector in the order written. The quality rows are joined with LEFT JOIN, so a
    // vector without them still appears, with "null" in those cells, and does not silently shift
    // the comparison.
    const std::vector<std::string> vectors = Lines(Sql(vectorSql));
    const auto& wanted = expected.at("vectors");
    // Sizes are asserted, here and for the columns below, because the loops index both sides by
    // the same number.
    ASSERT_EQ(vectors.size(), wanted.size()) << Sql(vectorSql) << run.reporter.Text();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::vector<std::string> got = Split(vectors[i], '|');
        ASSERT_EQ(got.size(), wanted[i].size()) << vectors[i];
        EXPECT_EQ(got[0], wanted[i][0]);
        for (std::size_t c = 1; c < got.size(); ++c) {
            // The word "cart" in a component cell asks for the value worked out by the tool: the
            // rover's Earth-centred coordinate minus the base's. Column 0 is the name, so column 1
            // is X and belongs to index 0.
            if (wanted[i][c] == "cart") {
                const double delta = cart[wanted[i][0]][c - 1] - cart[base[0]][c - 1];
                EXPECT_NEAR(std::strtod(got[c].c_str(), nullptr), delta, 1e-3) << wanted[i][0] << " component " << c;
            } else {
                // Columns 1 to 3 are the vector components and get 1e-4; the quality figures after
                // them must agree to 1e-12, plus the relative part that Near adds.
                EXPECT_TRUE(Near(got[c], wanted[i][c], c <= 3 ? 1e-4 : 1e-12))
                    << wanted[i][0] << " column " << c << ": " << got[c] << " != " << wanted[i][c];
            }
        }
    }

    // Occupations: the antenna set-up of each base, its times those of its first and last vector.
    for (const auto& row : expected.at("occupations")) {
        // A subquery for the base's occupation, pasted into the queries below. It gives one
        // definite id only if the base has a single occupation, which the count further down
        // confirms.
        const std::string obs = "(SELECT o.PointObservationID FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                                "WHERE p.Name = '" + row[0] + "')";
        EXPECT_EQ(Value("SELECT a.[Antenna Height] || ' ' || a.[Antenna Type] || ' ' || a.AntennaMethodID FROM "
                        "[Antenna Setup] a JOIN [Point Obs] o ON o.[AntennaSetup ID] = a.AntennaSetupID WHERE "
                        "o.PointObservationID = " + obs + ";"),
                  row[1] + " " + row[2] + " " + row[3]);
        // Finds a vector through its second observation, which belongs to the rover, and returns
        // one of its time columns.
        const auto vectorTime = [&](const std::string& rover, const char* column) {
            return Value("SELECT v." + std::string(column) + " FROM Vector v JOIN [Point Obs Pair] pr ON "
                         "pr.PointObsPairID = v.PointObsPairID JOIN [Point Obs] o ON o.PointObservationID = pr.PtObsID2 "
                         "JOIN Point p ON p.PointID = o.PointID WHERE p.Name = '" + rover + "';");
        };
        const std::string start = vectorTime(row[4], "StartTime"), end = vectorTime(row[5], "StopTime");
        // If the rover's name matched no vector the time would be empty, and the comparison below
        // would say little about the occupation.
        ASSERT_FALSE(start.empty());
        // The set-up starts with the base's first vector and stops with its last, and the
        // observation carries the start time. Such a check fails if only one vector's times are
        // stored.
        EXPECT_EQ(Value("SELECT a.StartTime || ' ' || a.StopTime || ' ' || o.Time FROM [Antenna Setup] a JOIN "
                        "[Point Obs] o ON o.[AntennaSetup ID] = a.AntennaSetupID WHERE o.PointObservationID = " + obs + ";"),
                  start + " " + end + " " + start)
            << row[0];
        // Every vector of the base shares its one occupation.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID WHERE p.Name = '" +
                        row[0] + "';"),
                  "1");
        // The raw data file the job names before the base is tied to the base's occupation.
        bool tied = false;
        // Names are compared in upper case, without their folder, since the file on disk and the
        // job differ in case. The loop does not break, so the last file of that name decides.
        for (const tRawFileStruct& raw : run.rawFiles)
            if (tOSFile::GetFile(raw.fileName).Upper() == tString(row[6] + ".DAT").Upper())
                tied = std::to_string(raw.pointObsId) == Value("SELECT " + obs + ";");
        EXPECT_TRUE(tied) << row[0];
    }
    // The raw files as found on disk, whatever the letter case the job gives.
    ASSERT_EQ(run.rawFiles.size(), expected.at("raw").size());
    // The full path must carry the name as it is on disk, and the order must be that of the
    // expected rows.
    for (std::size_t i = 0; i < run.rawFiles.size(); ++i)
        EXPECT_EQ(std::string(run.rawFiles[i].fileName.str()), project.Folder() + "/" + expected.at("raw")[i][1]);

    // Ground heights of the coordinates (metres).
    for (const auto& row : expected.at("coordinates"))
        EXPECT_TRUE(Near(Value("SELECT c.EllipsoidHeight FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID "
                               "WHERE p.Name = '" + row[0] + "';"),
                         row[1], 1e-6))
            << row[0];
    // The catalogue method's height: ordinal 12 against the catalogue entry's geometry (slant
    // 1.2 m to an edge of radius 0.1 m, 0.03 m above the reference point).
    EXPECT_NEAR(std::strtod(Value("SELECT c.EllipsoidHeight FROM LLCoordinate c JOIN Point p ON p.PointID = "
                                  "c.PointID WHERE p.Name = 'P2';").c_str(), nullptr),
                250.0 - (std::sqrt(1.2 * 1.2 - 0.1 * 0.1) - 0.03), 1e-9);
    // Latitude and longitude of a position as read, no datum applied (link 0). The access layer
    // that the import writes through stores radians today; the project database's unit is degrees,
    // which it will store once it converts like the record sets: either is accepted, nothing else.
    {
        const std::vector<std::string> cells =
            Split(Value("SELECT c.Latitude, c.Longitude, c.[CSIB Reference] FROM LLCoordinate c JOIN Point p ON "
                        "p.PointID = c.PointID WHERE p.Name = 'P1';"),
                  '|');
        ASSERT_EQ(cells.size(), 3u);
        // The two units cannot be confused: 47.5 degrees is 0.829 radians, and the tolerances are
        // 1e-12 and 1e-10.
        const auto radiansOrDegrees = [](const std::string& text, double degrees) {
            const double v = std::strtod(text.c_str(), nullptr);
            return std::fabs(v - degrees * M_PI / 180) < 1e-12 || std::fabs(v - degrees) < 1e-10;
        };
        EXPECT_TRUE(radiansOrDegrees(cells[0], 47.5)) << cells[0];
        EXPECT_TRUE(radiansOrDegrees(cells[1], 8.6)) << cells[1];
        EXPECT_EQ(cells[2], "0");
    }

    // The position solution and its occupation's antenna height; nothing of the "FD" position.
    for (const auto& row : expected.at("solutions")) {
        const std::string got =
            Value("SELECT s.EllipsoidHeight, s.Quality, s.SolutionType, s.ProcessorType, s.SolutionQuality, "
                  "s.CovarianceXX, s.CovarianceXY, s.CovarianceXZ, s.CovarianceYY, s.CovarianceYZ, s.CovarianceZZ, "
                  "s.HorizontalPrecision, s.VerticalPrecision, s.SolutionCount1, s.SolutionCount2, a.[Antenna Height] "
                  "FROM [Position Solution] s JOIN [Point Obs] o ON o.PointObservationID = s.PointObsID JOIN "
                  "[Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] JOIN Point p ON p.PointID = o.PointID "
                  "WHERE p.Name = '" + row[0] + "';");
        const std::vector<std::string> cells = Split(got, '|');
        // The expected row begins with the point's name, which the query does not return, so it
        // has one cell more and the loop reads it at c + 1.
        ASSERT_EQ(cells.size() + 1, row.size()) << got;
        for (std::size_t c = 0; c < cells.size(); ++c)
            EXPECT_TRUE(Near(cells[c], row[c + 1], 1e-12)) << row[0] << " column " << c << ": " << cells[c];
    }
    // The point itself must be absent, not just its solution.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Point WHERE Name = 'P4';"), "0");
    // Total row counts per table reveal surplus rows that the queries by point name would not see.
    for (const auto& row : expected.at("counts")) EXPECT_EQ(Value("SELECT COUNT(*) FROM [" + row[0] + "];"), row[1]);

    // The short intervals: named, stored selection sets of the rover points, flagged.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Selection Set Name];"), std::to_string(expected.at("sets").size()));
    for (const auto& row : expected.at("sets")) {
        // The members are joined with commas in the query's order by name, so the expected list
        // has to be sorted in the same way.
        std::string members;
        for (const std::string& name : Lines(Sql("SELECT p.Name FROM [Selection Set Data] d JOIN [Selection Set Name] n "
                                                 "ON n.[Selection set name ID] = d.[Selection set name ID] JOIN Point p "
                                                 "ON p.PointID = d.[Record ID] WHERE n.[Selection set name] = '" +
                                                 row[0] + "' AND d.[Table name] = 'Point' ORDER BY p.Name;")))
            members += (members.empty() ? "" : ",") + name;
        EXPECT_EQ(members, row[1]) << row[0];
        for (const std::string& name : Split(row[1], ',')) {
            // Flags are kept by record, so the point's id is needed to build the handle of table
            // view and id.
            const long id = std::atol(Value("SELECT PointID FROM Point WHERE Name = '" + name + "';").c_str());
            // A point may carry several flags. It is enough that one has the set's name as its
            // message and a status of 1.
            bool flagged = false;
            for (const tFlag& flag : tFlagStore::GetFlags(tRecordHandle(tTableQuery::ViewIDFromTableType(ttPoint), id)))
                flagged = flagged || (std::string(flag.Message().str()) == row[0] && flag.Status() == 1);
            EXPECT_TRUE(flagged) << name;
        }
    }

    // Each expected row holds the kind, line number and a part of the message. For errors the
    // total must match too, so an unexpected error fails the test, while for warnings only the
    // presence of the expected ones is checked.
    int errors = 0;
    for (const auto& row : expected.at("reports")) {
        if (row[0] == "E") ++errors;
        EXPECT_TRUE(run.Has(row[0] == "E" ? tImportReporter::ErrorLine : tImportReporter::WarningLine, row[2],
                            std::atoi(row[1].c_str())))
            << row[2] << "\n" << run.reporter.Text();
    }
    EXPECT_EQ(run.reporter.Count(tImportReporter::ErrorLine), errors) << run.reporter.Text();
}

// ---- Catalogue lookups

struct Lookup {
    const char* what;
    int number;
    int method;  // -2 for an old 55 description
    const char* name;
    double d1, d2, d3;
    bool found;
    // On success the reader replaces number and method by those of the catalogue entry found. On
    // failure the values read must remain.
    int number1, digit1;  // after the lookup
    const char* name3;
};

// Calls OnRecordE2 directly, so each case tests the lookup without a whole job. The table shows a
// number taken from the catalogue, a name used when the number is unknown, and an old number
// translated to its present antenna.
TEST_F(GPSReaderTest, AntennaLookupsByNumberNameAndOldNumber)
{
    // Offsets must agree to within 1 mm: 0.1009 against 0.1000 passes, -0.0310 against -0.0300
    // does not. If they fit another method than the one given, that method replaces it, so method
    // 0 becomes 1. A blank method skips the check. Names must match exactly and belong to the
    // Survey group, and old number 7 leads to antenna 5 with its default method 1.
    const Lookup cases[] = {
        {"number, offsets of its method", 1, 1, "", 0.0, 0.1, -0.03, true, 1, 1, ""},
        {"number, offsets of another method within 1 mm", 1, 0, "", 0.0, 0.1009, -0.0309, true, 1, 1, ""},
        {"number, offsets 1 mm off", 1, 1, "", 0.0, 0.1, -0.031, false, 1, 1, ""},
        {"number, blank method: offsets not checked", 1, -1, "", 0.0, 9.0, 9.0, true, 1, -1, ""},
        {"name with the method's offsets", 99, 1, "Rover pole antenna", 0.0, 0.08, -0.035, true, 5, 1,
         "Rover pole antenna"},
        {"name with another method's offsets", 99, 0, "Rover pole antenna", 0.0, 0.08, -0.035, true, 5, 1,
         "Rover pole antenna"},
        {"name with no matching method: the values as read", 99, 0, "Rover pole antenna", 0.0, 0.5, 0.5, false, 99, 0,
         "Rover pole antenna"},
        {"name of another group", 99, 0, "Field only antenna", 0.0, 0.0, 0.0, false, 99, 0, "Field only antenna"},
        {"name differing in case", 99, 1, "rover pole antenna", 0.0, 0.08, -0.035, false, 99, 1, "rover pole antenna"},
        {"old number", 7, -2, "", 0.0, 0.0, 0.0, true, 5, 1, "Rover pole antenna"},
        {"unknown old number", 4, -2, "", 0.0, 0.0, 0.0, false, 4, -2, ""},
    };
    // The file has only the header and job records. One file serves all the cases, as the antenna
    // record is handed over in memory.
    const std::string path = Write("lookup.sdr", {kHeader, kJob});
    for (const Lookup& c : cases) {
        // Reporter and reader are new for each case, so the error count and the found state cannot
        // carry over from the one before.
        tImportReporter reporter;
        tSelectionSet set;
        tString setName;
        tMapSDRFileReader reader(nullptr, &reporter);
        // The lists of the calibration pass are passed as null here, as the lookup is tested
        // without them.
        ASSERT_TRUE(reader.OpenForImport(&set, &setName, path, nullptr, nullptr, nullptr, nullptr));
        tSDRRecordCodeE2 r;
        r.number1 = c.number;
        r.digit1 = c.method;
        r.text3 = c.name;
        r.distance1 = c.d1;
        r.distance2 = c.d2;
        r.distance3 = c.d3;
        reader.OnRecordE2(r);
        EXPECT_EQ(!reader.AntennaNotFound(), c.found) << c.what << "\n" << reporter.Text();
        EXPECT_EQ(reader.AntennaDescription().number1, c.number1) << c.what;
        EXPECT_EQ(reader.AntennaDescription().digit1, c.digit1) << c.what;
        EXPECT_EQ(std::string(reader.AntennaDescription().text3.str()), c.name3) << c.what;
        // A failed lookup gives one error and a successful one none, including those where the
        // method or number was replaced.
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), c.found ? 0 : 1) << c.what << "\n" << reporter.Text();
        if (!c.found) {
            char text[200];
            // The message must name the antenna with the values as read, offsets to four decimals,
            // so that the user can find it in the job.
            std::snprintf(text, sizeof text, "\"%s\" (type %d, method %d, offsets %.4f %.4f %.4f)", c.name3, c.number1,
                          c.digit1, c.d1, c.d2, c.d3);
            EXPECT_NE(reporter.Text().find(text), std::string::npos) << c.what << "\n" << reporter.Text();
        }
        // Only the lookup matters, so the writer is given up in each case instead of being
        // finished.
        reader.ImportWriter().Abandon();
    }
}

// ---- Short jobs

struct Report {
    tImportReporter::Kind kind;
    const char* part;
    // -1 stands for any line, as in GPSRun::Has.
    int line = -1;
};

// One job with all that is expected of it. Since the counts of errors and warnings are compared as
// well, an empty report list claims that the job gives none.
struct ShortJob {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> rows;  // query, its output
    std::vector<Report> reports;                            // every error and warning the job must give
};

constexpr auto kError = tImportReporter::ErrorLine;
constexpr auto kWarning = tImportReporter::WarningLine;

// One line per occupation in the order written, base set-ups included: name, height, antenna type
// and method. "B1 1.45 0 0" is thus a base without type and method.
const char* const kRoverSetup =
    "SELECT p.Name || ' ' || a.[Antenna Height] || ' ' || a.[Antenna Type] || ' ' || a.AntennaMethodID FROM [Point "
    "Obs] o JOIN Point p ON p.PointID = o.PointID JOIN [Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] ORDER "
    "BY o.PointObservationID;";
const char* const kVectors = "SELECT COUNT(*) FROM Vector;";
const char* const kSets = "SELECT COUNT(*) FROM [Selection Set Name];";

std::vector<ShortJob> ShortJobs()
{
    // Number, method, name and offsets all agree with antenna 1 of the catalogue, so this record
    // reports nothing and later set-ups show type 1 and method 1.
    const std::string catalogueHit = Antenna(1, "1", "Geodetic L1/L2", 0.0, 0.1, -0.03);
    return {
        {"a height that needs offsets before any antenna description: 996, method of the empty description",
         {kHeader, kJob, Height(1.5, true), BaseSetUp("B"), Vector("R")},
         {{kRoverSetup, "B 1.5 0 0\nR 1.5 0 0\n"}},
         {{kError, "Line 3:", 3}}},
        {"GPS data before any antenna record: 997 for the set-up and for the vector",
         {kHeader, kJob, BaseSetUp("B"), Vector("R")},
         {{kVectors, "1\n"}},
         {{kError, "before any antenna height", 3}, {kError, "before any antenna height"}}},
        {"a vector before any base set-up: 998, not written",
         {kHeader, kJob, Height(1.5, false), Vector("R")},
         {{kVectors, "0\n"}, {"SELECT COUNT(*) FROM Point;", "0\n"}},
         {{kError, "no base set-up"}}},
        {"post-processed infill in a job whose header does not allow it: 82 and the two notes",
         {kHeader, kJob, "82NM1", "13SI" + Text("Postprocessed infill started", 60),
          "13SN" + Text("infill system adopted", 60), "13NM" + Text("Postprocessed infill started", 60)},
         {},
         {{kError, "infill", 3}, {kError, "infill", 4}, {kError, "infill", 5}}},
        {"infill in an OV 10.70 job: allowed",
         {kOVHeader, kJob, "82NM1", "13SI" + Text("Postprocessed infill started", 60)},
         {},
         {}},
        {"survey mode 4 sets up without antenna type and method, mode 3 with them",
         {kHeader, kJob, catalogueHit, Height(1.45, true), "82NM4", BaseSetUp("B1"), Vector("R1"), "82NM3", BaseSetUp("B2"),
          Vector("R2")},
         {{kRoverSetup, "B1 1.45 0 0\nR1 1.45 1 1\nB2 1.45 1 1\nR2 1.45 1 1\n"}},
         {}},
        {"survey modes are not read from an OV 7.50 or later job",
         {kOVHeader, kJob, catalogueHit, Height(1.45, false), "82NM4", BaseSetUp("B1"), Vector("R1")},
         {{kRoverSetup, "B1 1.45 1 -1\nR1 1.45 1 -1\n"}},
         {}},
        {"a base set-up's position is written whatever the base record's sub-code",
         {kHeader, kJob, Height(1.5, false), "53FD" + Id("BF") + "   47.4012345678    8.5012345678        523.4567" +
                                                 Id("BASE") + "2"},
         {{"SELECT p.Name FROM [Position Solution] s JOIN [Point Obs] o ON o.PointObservationID = s.PointObsID "
           "JOIN Point p ON p.PointID = o.PointID;",
           "BF\n"}},
         {}},
        {"an interval end without a start: 1002",
         {kHeader, kJob, Interval(4, 100.0)},
         {{kSets, "0\n"}},
         {{kError, "Line 3:", 3}}},
        {"an interval of 900 s: nothing saved; an empty short interval: nothing saved",
         {kHeader, kJob, Height(1.5, false), BaseSetUp("B"), Interval(1, 100.0), Vector("K1"), Interval(4, 1000.0),
          Interval(1, 2000.0), Interval(4, 2010.0)},
         {{kSets, "0\n"}},
         {}},
        {"raw data file names that are paths: refused",
         {kHeader, kJob, "72NM" + Text("/etc/passwd", 16), "72NM" + Text("..", 16), "72NM" + Text("sub\\r1", 16),
          "72NM" + Text("c:r1", 16)},
         {},
         {{kError, "/etc/passwd", 3}, {kError, "\"..\"", 4}, {kError, "sub\\r1", 5}, {kError, "c:r1", 6}}},
    };
}

// Runs both passes over each job, compares the query results, then the messages, and clears the
// project for the next one.
TEST_F(GPSReaderTest, ShortJobsGiveTheirRowsAndReports)
{
    int n = 0;
    for (const ShortJob& job : ShortJobs()) {
        // Adds the job's description to each failure in this pass, as the checks below are the
        // same for all jobs.
        SCOPED_TRACE(job.what);
        const std::string path = Write("short" + std::to_string(n++) + ".sdr", job.lines);
        GPSRun run;
        // The result is not looked at, because what counts for these jobs is the rows and the
        // reports they leave.
        run.Run(path);
        // Sql is used and not Value, so the expected texts include the newline after each row.
        for (const auto& [sql, output] : job.rows) EXPECT_EQ(Sql(sql), output) << sql;
        std::size_t errors = 0, warnings = 0;
        for (const Report& r : job.reports) {
            (r.kind == kError ? errors : warnings) += 1;
            EXPECT_TRUE(run.Has(r.kind, r.part, r.line)) << r.part << "\n" << run.reporter.Text();
        }
        // The search above proves that the expected messages are there; the counts prove that
        // there are no others and that two expected alike really occurred twice.
        EXPECT_EQ(static_cast<std::size_t>(run.reporter.Count(kError)), errors) << run.reporter.Text();
        EXPECT_EQ(static_cast<std::size_t>(run.reporter.Count(kWarning)), warnings) << run.reporter.Text();
        // The next job starts from an empty project.
        for (const char* table : {"Vector", "[Vector Quality]", "Solution", "[Point Obs Pair]", "[Point Obs]",
                                  "[Antenna Setup]", "[Position Solution]", "LLCoordinate", "[Selection Set Data]",
                                  "[Selection Set Name]", "Note", "Point"})
            project.Execute(std::string("DELETE FROM ") + table);
    }
}

// The vector converter of the raw GPS data import, when it is there, corrects the components and
// gives the second triple.
TEST_F(GPSReaderTest, VectorConverterSeamCorrectsTheComponents)
{
    // Starts at a value that no stored observation has, so if the function is never called the
    // last comparison fails.
    long seenBase = -1;
    // The function gets the base's observation, the rover's name and set-up and the components as
    // read, and fills two triples. It refers to a local variable of this test, and TearDown takes
    // it out again.
    tDCImportSeams::Get().convertVector = [&](tImportReporter*, long basePointObsId, const tString& rover,
                                              const tAntennaSetupTbl& setup, const double in[3], double out[3],
                                              double second[3]) {
        seenBase = basePointObsId;
        EXPECT_EQ(std::string(rover.str()), "R");
        EXPECT_DOUBLE_EQ(setup.AntennaHeight, 1.5);
        for (int i = 0; i < 3; ++i) {
            // The outputs differ from the input and from each other, so the stored row shows where
            // each came from: 1, 2, 3 must become 1.5, 2.5, 3.5 in DeltaX to DeltaZ, and 10, 20,
            // 30 must land in DeltaNorth, DeltaEast and DeltaUp.
            out[i] = in[i] + 0.5;
            second[i] = 10.0 * (i + 1);
        }
    };
    GPSRun run;
    run.Run(Write("seam.sdr", {kHeader, kJob, Height(1.5, false), BaseSetUp("B"), Vector("R", 1, 2, 3)}));
    EXPECT_EQ(Sql("SELECT DeltaX, DeltaY, DeltaZ, DeltaNorth, DeltaEast, DeltaUp FROM Vector;"),
              "1.5|2.5|3.5|10.0|20.0|30.0\n");
    // The id passed in must be that of the base's occupation and not the rover's. It is read back
    // from the database, since ids are assigned during the import.
    EXPECT_EQ(std::to_string(seenBase), Value("SELECT o.PointObservationID FROM [Point Obs] o JOIN Point p ON "
                                              "p.PointID = o.PointID WHERE p.Name = 'B';"));
}

} // namespace gpsreader_test
