// NMEA sentences and the NMEA file import: checksums made with pynmea2, positions compared with
// RTKLIB's NMEA output and its solution file of the same run.
#include "RawGPSTestSupport.h"

#include "survey/rawgps/tNMEAFileImportFilter.h"
#include "survey/rawgps/tNMEASentence.h"
#include "survey/shell/tSurveySeams.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

using rawgps_testing::Shell;

// Radians in one degree. Parsed positions are in radians and the expected ones in degrees, so the
// tests divide by this.
constexpr double kDeg = 0.017453292519943295;

// The checksum pynmea2 computes over the text between "$" and "*", as two uppercase digits.
std::vector<std::string> PyChecksums(const std::vector<std::string>& bodies, const std::string& folder)
{
    // The bodies go through a file rather than the command line, so their commas, signs and blanks
    // need no shell quoting.
    const std::string input = folder + "/bodies.txt";
    {
        // The inner scope closes the stream, so the text is on disk before Python opens it.
        std::ofstream out(input);
        for (const std::string& b : bodies) out << b << "\n";
    }
    // Each body ends in a newline, so the split leaves an empty last piece, which [:-1] drops: two
    // bodies give two checksums, in the same order.
    const std::string out = Shell("/usr/bin/python3 -c \"import sys, pynmea2\nfor l in open(sys.argv[1]).read()"
                                  ".split('\\n')[:-1]: print('%02X' % pynmea2.NMEASentence.checksum(l))\" '" +
                                  input + "'");
    std::vector<std::string> sums;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) sums.push_back(l);
    return sums;
}

// What the test puts after the body: "*" and the right checksum, the same in lower case, nothing,
// or the case's literal text as it stands.
enum Tail { kSum, kLowerSum, kNoSum, kLiteral };

// One sentence and what the parser should make of it. The defaults from ms on mean "not checked",
// so a row lists expected values only as far as it needs them.
struct SentenceCase {
    const char* name;
    const char* body;  // between "$" and "*"; a leading "!" drops the "$"
    Tail tail;
    const char* literal;
    // The answer of Parse: 0 for a position that was read, 1 for a line that is no position
    // sentence (RMC, GSA, no "$" in front), 2 for a position sentence that is refused.
    int result;
    // Compared with the part of the time below one second only: 092503.40 gives 400, and 092503
    // gives 0.
    long ms = -1;              // milliseconds of the time of day; -1 not checked
    double latitude = 1e308;   // degrees
    double longitude = 1e308;
    double height = 1e308;     // ellipsoid height
    // The project's quality, not the digit in the sentence: GGA fix 1 becomes 4, fix 2 becomes 3
    // and fix 4 becomes 2; GGK 3 becomes 2 and GGK 2 becomes 3.
    int quality = -1;
};

// NMEA packs degrees and minutes into one number: 4807.038 is 48 degrees and 7.038 minutes, or
// 48.1173 degrees, and 01131.000 is 11 degrees and 31 minutes.
const double kLat = 48 + 7.038 / 60, kLon = 11 + 31.0 / 60;

// A GGA height is the altitude plus the geoid separation, 545.4 + 46.9 = 592.3; without a
// separation the altitude stands alone. A missing checksum is accepted, but one that is wrong, too
// short or in lower case refuses the sentence. A fraction of a second is cut, not rounded, after
// three digits.
const SentenceCase kCases[] = {
    {"gga", "GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 400, kLat, kLon, 592.3, 4},
    {"gn talker, rtk fix", "GNGGA,092503.40,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 400, kLat,
     kLon, 592.3, 2},
    {"dgps", "GPGGA,092503.40,4807.038,S,01131.000,W,2,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 400, -kLat, -kLon, 592.3, 3},
    {"lowercase checksum", "GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kLowerSum, "", 2},
    {"no checksum", "GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kNoSum, "", 0, 400},
    {"wrong checksum", "GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kLiteral, "*00", 2},
    {"one checksum digit", "GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kLiteral, "*6", 2},
    {"no fix", "GPGGA,092503.40,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", kSum, "", 2},
    {"empty time", "GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 2},
    {"milliseconds", "GPGGA,092503.123,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 123},
    {"tenths", "GPGGA,092503.5,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 500},
    {"fraction cut to milliseconds", "GPGGA,092503.12391,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 0,
     123},
    {"two zeros", "GPGGA,092503.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 0},
    {"whole seconds", "GPGGA,092503,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 0, 0},
    {"hour 24", "GPGGA,242503,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 2},
    {"seven time digits", "GPGGA,0925030,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 2},
    {"lowercase hemisphere", "GPGGA,092503,4807.038,n,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 2},
    {"no geoid separation", "GPGGA,092503,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,", kSum, "", 0, 0, kLat, kLon,
     545.4},
    {"one field more", "GPGGA,092503,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,X", kSum, "", 2},
    {"cut after the altitude", "GPGGA,092503,4807.038,N,01131.000,E,1,08,0.9,545.4,M", kNoSum, "", 0, 0, kLat, kLon,
     545.4},
    {"ggk", "PVRZ,GGK,172814.00,071296,3723.46587704,N,12202.26957864,W,3,06,1.7,EHT-6.777,M", kSum, "", 0, 0,
     37 + 23.46587704 / 60, -(122 + 2.26957864 / 60), -6.777, 2},
    {"ggk plain height", "PVRZ,GGK,172814.00,071296,3723.46587704,N,12202.26957864,W,2,06,1.7,12.345,M", kSum, "", 0,
     0, 1e308, 1e308, 12.345, 3},
    {"ggk height after number", "PVRZ,GGK,172814.00,071296,3723.46587704,N,12202.26957864,W,3,06,1.7,12EHT,M", kSum,
     "", 2},
    {"ggk month 13", "PVRZ,GGK,172814.00,131296,3723.46587704,N,12202.26957864,W,3,06,1.7,EHT1,M", kSum, "", 2},
    {"ggk quality 8", "PVRZ,GGK,172814.00,071296,3723.46587704,N,12202.26957864,W,8,06,1.7,EHT1,M", kSum, "", 2},
    {"rmc", "GPRMC,092503,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", kSum, "", 1},
    {"gsa", "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", kSum, "", 1},
    {"no dollar", "!GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 1},
    {"leading blank", "! $GPGGA,092503.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", kSum, "", 1},
};

TEST(NMEASentence, CasesAgainstPynmea2Checksums)
{
    suite_testing::TempDir dir;
    std::vector<std::string> bodies;
    // The "!" is a mark of the table and never reaches the parser or the checksum.
    for (const SentenceCase& c : kCases) bodies.push_back(c.body[0] == '!' ? std::string(c.body + 1) : c.body);
    // The checksum covers the text after the "$": the cases without one use the body as written.
    for (std::string& b : bodies)
        if (!b.empty() && b[0] == ' ') b.erase(0, 2);
    // One call covers the whole table, so Python starts once; sums[i] belongs to kCases[i].
    const std::vector<std::string> sums = PyChecksums(bodies, dir.path());
    // Stops here when Python or pynmea2 gave no output, before sums is indexed below.
    ASSERT_EQ(sums.size(), std::size(kCases));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const SentenceCase& c = kCases[i];
        SCOPED_TRACE(c.name);
        // A "!" case is taken without adding a "$", so the leading blank case keeps its own " $"
        // and the parser sees the blank first.
        std::string line = c.body[0] == '!' ? std::string(c.body + 1) : "$" + std::string(c.body);
        if (c.tail == kSum) line += "*" + sums[i];
        if (c.tail == kLowerSum) {
            std::string lower = sums[i];
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // A checksum of two digits reads the same in lower case, and the case would then prove
            // nothing.
            ASSERT_NE(lower, sums[i]) << "the case needs a checksum with a letter";
            line += "*" + lower;
        }
        if (c.tail == kLiteral) line += c.literal;
        tNMEASentence sentence(line.c_str());
        EXPECT_EQ(sentence.Parse(), c.result) << line;
        // The values are looked at only after an answer of 0; for the other answers the test
        // expects nothing of them.
        if (c.result != 0) continue;
        const tNMEAPosition& p = sentence.Values();
        ASSERT_NE(p.timeOfDay, nullptr);
        if (c.ms >= 0) EXPECT_NEAR(std::fmod(p.timeOfDay->AsDuration().Seconds(), 1.0) * 1000.0, c.ms, 1e-6);
        if (c.latitude != 1e308) EXPECT_NEAR(p.latitude / kDeg, c.latitude, 1e-12);
        if (c.longitude != 1e308) EXPECT_NEAR(p.longitude / kDeg, c.longitude, 1e-12);
        if (c.height != 1e308) EXPECT_NEAR(p.ellipsoidHeight, c.height, 1e-9);
        if (c.quality >= 0) EXPECT_EQ(p.quality, c.quality);
        // GGA and GGK give a height above the ellipsoid, so the elevation and the grid values must
        // stay null rather than become 0.
        EXPECT_EQ(p.elevation, kNullDouble);
        EXPECT_EQ(p.north, kNullDouble);
    }
}

TEST(NMEASentence, NumbersReadFromTheStartOfAText)
{
    // The longest number at the start counts and the rest is ignored: "1e" is 1 because its
    // exponent has no digits. Text without a number gives 0, and so do "inf" and "0x10", which the
    // C library's strtod would read as infinity and 16.
    const std::pair<const char*, double> numbers[] = {
        {"12.5", 12.5}, {"  -3", -3}, {"+4.5e2x", 450}, {"7.", 7}, {".25", 0.25}, {"1e", 1}, {"", 0}, {"abc", 0},
        {"-", 0}, {"inf", 0}, {"0x10", 0},
    };
    for (const auto& [text, value] : numbers) EXPECT_EQ(nmea::ReadNumber(text), value) << text;
    // The integer reader stops at the decimal point, so 12.9 is 12 and not 13.
    EXPECT_EQ(nmea::ReadInteger("12.9"), 12);
    EXPECT_EQ(nmea::ReadInteger(" -7x"), -7);
    EXPECT_EQ(nmea::ReadInteger("x"), 0);
}

// ---- the import

class ScriptedProgress : public tFileImportProgress {
public:
    explicit ScriptedProgress(int cancelAtCall) : cancelAt_(cancelAtCall) {}
    int Progress(std::int64_t position) override
    {
        positions.push_back(position);
        // The position is stored before the count is compared, so with 3 the third call itself
        // already answers 0. The flag is never reset, so CancelPressed goes on answering 1.
        if (cancelAt_ > 0 && static_cast<int>(positions.size()) >= cancelAt_) cancelled_ = true;
        return cancelled_ ? 0 : 1;
    }
    int CancelPressed() override { return cancelled_ ? 1 : 0; }
    std::vector<std::int64_t> positions;

private:
    int cancelAt_;
    bool cancelled_ = false;
};

class NMEAImportTest : public rawgps_testing::RawImportTest {
protected:
    // Imports one file with a filter made for this call. Nothing the filter counts itself outlives
    // the call; what two calls share is the selection set and the project.
    int Run(const std::string& path, tImportReporter& reporter, tSelectionSet& set,
            tFileImportProgress* progress = nullptr)
    {
        tNMEAFileImportFilter filter;
        tString file(path);
        tFileImportFilterOptions options;
        filter.OpenSourceInfo(file, &reporter);
        const int result = filter.ImportFile(0, file, 0, options, progress, &reporter, &set);
        filter.CloseSourceInfo();
        return result;
    }
    // Builds a full sentence from the text between "$" and "*"; one body in gives one checksum,
    // hence the [0].
    std::string Checked(const std::string& body, const std::string& folder)
    {
        return "$" + body + "*" + PyChecksums({body}, folder)[0];
    }
};

TEST_F(NMEAImportTest, RtklibGGAFixesBecomePointsAtTheSolutionsOfItsPositionFile)
{
    // The GEONET pair kept with the receiver data tests.
    const std::string gnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss/";
    const std::string nmea = Field() + "/0759.nmea", pos = Field() + "/0759.pos";
    // Both runs solve single-point positions (-p 0) with no elevation mask (-m 0) from the same
    // observations. This one writes NMEA (-n); the next writes a position file with calendar times
    // (-t) in UTC (-u).
    Shell("rnx2rtkp -p 0 -m 0 -n -o '" + nmea + "' " + gnss + "07590920.05o " + gnss + "07590920.05n 2>/dev/null");
    Shell("rnx2rtkp -p 0 -m 0 -t -u -o '" + pos + "' " + gnss + "07590920.05o " + gnss + "07590920.05n 2>/dev/null");
    // The solutions by time of day (UTC, as the GGA times).
    std::map<std::string, std::array<double, 3>> solutions;
    {
        std::ifstream in(pos);
        for (std::string l; std::getline(in, l);) {
            // Lines starting with "%" are the header of the position file.
            if (l.empty() || l[0] == '%') continue;
            std::istringstream fields(l);
            std::string date, time;
            double lat, lon, h;
            fields >> date >> time >> lat >> lon >> h;
            // The file prints the time to the millisecond (an epoch may read 46.999): to the nearest second.
            const long second = std::lround(std::stol(time.substr(0, 2)) * 3600.0 + std::stol(time.substr(3, 2)) * 60.0 +
                                            std::stod(time.substr(6)));
            char name[8];
            // The key has the form of the imported point names: 09:05:46.999 rounds to second
            // 32747 of the day and becomes "090547".
            std::snprintf(name, sizeof name, "%02ld%02ld%02ld", second / 3600, second / 60 % 60, second % 60);
            solutions[name] = {lat, lon, h};
        }
    }
    // Solutions falling on the same second would overwrite each other in the map, so 120 entries
    // also show that the names are distinct.
    ASSERT_EQ(solutions.size(), 120u);

    tImportReporter reporter;
    tSelectionSet set;
    EXPECT_EQ(Run(nmea, reporter, set), 0);
    EXPECT_EQ(reporter.Lines().size(), 0u) << reporter.Text();
    std::vector<std::string> rows;
    {
        std::istringstream lines(Sql("SELECT p.Name, c.Latitude, c.Longitude, c.EllipsoidHeight, c.Elevation IS NULL, "
                                     "c.HorizontalQuality, c.EllipsoidHeightQuality, c.[CSIB Reference], p.Description "
                                     "FROM Point p JOIN LLCoordinate c ON c.PointID = p.PointID ORDER BY p.PointID;"));
        for (std::string l; std::getline(lines, l);) rows.push_back(l);
    }
    ASSERT_EQ(rows.size(), 120u);
    // A latitude and longitude fix must not leave a grid coordinate behind as well.
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate")[0], "0");
    for (const std::string& row : rows) {
        std::vector<std::string> f;
        std::istringstream cells(row);
        for (std::string c; std::getline(cells, c, '|');) f.push_back(c);
        ASSERT_EQ(f.size(), 9u);
        SCOPED_TRACE(f[0]);
        // Checked before the look-up below, since operator[] would add a solution of zeros for an
        // unknown name.
        ASSERT_TRUE(solutions.count(f[0]));
        const auto& s = solutions[f[0]];
        // The project stores latitudes and longitudes in degrees.
        EXPECT_NEAR(std::stod(f[1]), s[0], 3e-9);
        EXPECT_NEAR(std::stod(f[2]), s[1], 3e-9);
        // The height is the sum of two printed numbers, so it gets 2 mm; the 3e-9 degrees allowed
        // above are about 0.3 mm on the ground.
        EXPECT_NEAR(std::stod(f[3]), s[2], 0.002);
        // The elevation is null in the database: only the height above the ellipsoid is stored.
        EXPECT_EQ(f[4], "1");
        EXPECT_EQ(f[5], "4");  // a single-point solution (fix quality 1)
        EXPECT_EQ(f[6], "4");
        EXPECT_EQ(f[7], "0");
        EXPECT_EQ(f[8], std::string(LoadStr(1183)));
    }
    // Every new point and nothing else is in the import's set.
    EXPECT_EQ(set.Count(), 120u);
}

TEST_F(NMEAImportTest, ReportsCountNonEmptyLinesAndTheRunGoesOn)
{
    // The fraction .4 is there to show that the point name drops it.
    const std::string good = Checked("GPGGA,090503.4,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", Field());
    const std::string bad = "$GPGGA,090504,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00";
    const std::string other = "$GPRMC,090505,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
    // Blank lines, a line of spaces, a sentence of another kind and 1500 characters without a "$"
    // surround the bad sentence; none of them may be reported or end the run.
    const std::string path =
        Put("blank.nmea", good + "\r\n\r\n   \r\n" + other + "\n\n" + bad + "   \r\n" + std::string(1500, 'x') + "\n");
    tImportReporter reporter;
    tSelectionSet set;
    EXPECT_EQ(Run(path, reporter, set), 0);
    ASSERT_EQ(reporter.Lines().size(), 1u) << reporter.Text();
    // The bad sentence is the sixth line of the file but the third that is not blank, after the
    // good one and the RMC.
    EXPECT_EQ(reporter.Lines()[0].line, 3);
    // The message quotes the sentence without the blanks that follow it in the file.
    EXPECT_EQ(reporter.Lines()[0].text, Text(1184, "3", bad));
    // 9 h 5 min 3.4 s: the digit pairs of hours, minutes and whole seconds.
    EXPECT_EQ(project.Rows("SELECT Name FROM Point"), std::vector<std::string>{"090503"});
}

TEST_F(NMEAImportTest, NothingImportedInTheRunIsAnError)
{
    const std::string empty = Put("empty.nmea", "");
    // A well-formed line that holds no position: it is passed over without a message of its own,
    // so only the message for the whole file appears.
    const std::string noFix = Put("rmc.nmea", "$GPRMC,090505,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\n");
    const std::string good = Put("good.nmea", "$GPGGA,090503,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\n");
    // Never created, so the import has to cope with a file that cannot be opened.
    const std::string missing = Field() + "/missing.nmea";
    const std::string name = std::string(LoadStr(898));
    for (const std::string& path : {empty, noFix, missing}) {
        SCOPED_TRACE(path);
        tImportReporter reporter;
        tSelectionSet set;
        EXPECT_EQ(Run(path, reporter, set), 2);
        ASSERT_EQ(reporter.Lines().size(), 1u);
        EXPECT_EQ(reporter.Lines()[0].text, Text(2162, path, name));
        // The message concerns the file as a whole, so it carries no line number.
        EXPECT_EQ(reporter.Lines()[0].line, -1);
    }
    // After a file that imported a point the run's set is not empty: an empty file is no error.
    tImportReporter reporter;
    tSelectionSet set;
    // Each Run makes a new filter, so the second call can know of the first file's point only
    // through the shared set.
    EXPECT_EQ(Run(good, reporter, set), 0);
    EXPECT_EQ(Run(empty, reporter, set), 0);
    EXPECT_EQ(reporter.Lines().size(), 0u) << reporter.Text();
}

TEST_F(NMEAImportTest, WithoutASelectionSetTheRunCountsWhatTheFilterWrote)
{
    const std::string empty = Put("empty.nmea", "");
    const std::string good = Put("good.nmea", "$GPGGA,090503,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\n");
    // One filter serves all the calls here, unlike in Run: with no selection set, the count of
    // what was written has to live in the filter.
    tNMEAFileImportFilter filter;
    tFileImportFilterOptions options;
    tArrayOfStrings files, names;
    std::vector<tImportReporter*> reporters;
    const auto run = [&](const std::string& path, tImportReporter& reporter) {
        tString file(path);
        filter.OpenSourceInfo(file, &reporter);
        const int result = filter.ImportFile(0, file, 0, options, nullptr, &reporter, nullptr);
        filter.CloseSourceInfo();
        return result;
    };
    tImportReporter first;
    // PrepareFiles begins a run. It is called once before the two files, so the empty second file
    // is judged together with the good first one.
    EXPECT_EQ(filter.PrepareFiles(files, 0, reporters, names), 1);
    EXPECT_EQ(run(good, first), 0);
    EXPECT_EQ(run(empty, first), 0);
    EXPECT_EQ(first.Lines().size(), 0u) << first.Text();
    EXPECT_EQ(project.Rows("SELECT Name FROM Point"), std::vector<std::string>{"090503"});
    // A new run starts counting again.
    tImportReporter second;
    EXPECT_EQ(filter.PrepareFiles(files, 0, reporters, names), 1);
    // The point of the first run is still in the project, yet the answer is 2: what counts is what
    // this run wrote, not what the project holds.
    EXPECT_EQ(run(empty, second), 2);
    EXPECT_EQ(second.Count(tImportReporter::ErrorLine), 1);
}

TEST_F(NMEAImportTest, CancelKeepsThePointsWrittenAndAnswersOne)
{
    std::string text;
    // Seconds 10 to 19 all have two digits, so the ten lines are equally long and a tenth of the
    // text is one line.
    for (int s = 10; s < 20; ++s)
        text += "$GPGGA,0905" + std::to_string(s) + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\n";
    const std::string path = Put("ten.nmea", text);
    ScriptedProgress progress(3);
    tImportReporter reporter;
    tSelectionSet set;
    EXPECT_EQ(Run(path, reporter, set, &progress), 1);
    // The third point is there although the third progress call cancelled: a point is written
    // before its progress is reported, and a cancel takes nothing back.
    EXPECT_EQ(project.Rows("SELECT Name FROM Point ORDER BY Name"),
              (std::vector<std::string>{"090510", "090511", "090512"}));
    // Progress goes by the position in the file.
    ASSERT_EQ(progress.positions.size(), 3u);
    // The first position reported is the end of the first line, its newline included.
    EXPECT_EQ(progress.positions[0], static_cast<std::int64_t>(text.size() / 10));
}

TEST_F(NMEAImportTest, PJKGridPositionsOnTheProjectsSystem)
{
    // The test project's system is UTM zone 32 on WGS 84, without a geoid model.
    const std::string ght =
        Checked("PVRZ,PJK,090503.00,081796,+5334123.456,N,-1234.500,E,3,05,2.7,GHT+28.345,M", Field());
    const std::string eht = Checked("PVRZ,PJK,090504.00,081796,5334123.456,N,612345.678,E,2,05,2.7,EHT12.3,M", Field());
    const std::string plain = Checked("PVRZ,PJK,090505.00,081796,5334123.456,N,612345.678,E,2,05,2.7,12.3,M", Field());
    const std::string path = Put("pjk.nmea", ght + "\n" + eht + "\n" + plain + "\n");
    tImportReporter reporter;
    tSelectionSet set;
    EXPECT_EQ(Run(path, reporter, set), 0);
    ASSERT_EQ(reporter.Lines().size(), 1u) << reporter.Text();
    EXPECT_EQ(reporter.Lines()[0].line, 3);
    // Grid positions go into the point's own northing, easting and elevation, with no geographic
    // coordinate row.
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM LLCoordinate")[0], "0");
    // Two rows for three sentences: 090505 left no point. The PJK qualities 3 and 2 are stored as
    // 2 and 3, as with GGK.
    const std::vector<std::string> rows =
        project.Rows("SELECT Name, ROUND(Northing, 4), ROUND(Easting, 4), ROUND(Elevation, 4), HorizontalQuality, "
                     "ElevationQuality FROM Point ORDER BY Name");
    // The sign of a grid value is kept; GHT is the elevation as it stands, EHT a height above the
    // ellipsoid that becomes the elevation (no geoid: the same value).
    EXPECT_EQ(rows, (std::vector<std::string>{"090503|5334123.456|-1234.5|28.345|2|2",
                                              "090504|5334123.456|612345.678|12.3|3|3"}));
}

// The grid a PJK sentence gives is placed through the project's transverse Mercator: the local
// position where its EHT height is applied is the one PROJ's cs2cs finds for that grid.
TEST_F(NMEAImportTest, PJKGridOnTheTransverseMercatorAgainstCs2cs)
{
    const std::string path =
        Put("tm.nmea", Checked("PVRZ,PJK,090504.00,081796,5334123.456,N,612345.678,E,2,05,2.7,EHT12.3,M", Field()) + "\n");
    tImportReporter reporter;
    tSelectionSet set;
    ASSERT_EQ(Run(path, reporter, set), 0) << reporter.Text();
    std::istringstream row(Sql("SELECT Northing, Easting, Elevation FROM Point;"));
    double north = 0, east = 0, elevation = 0;
    char bar = 0;
    // The query prints its columns with "|" between them; bar takes up these separators.
    row >> north >> bar >> east >> bar >> elevation;
    EXPECT_NEAR(north, 5334123.456, 1e-6);
    EXPECT_NEAR(east, 612345.678, 1e-6);
    tTolvarWorldCoord coordinate(-3L);
    // The stored grid values go back through the project's projection, and the local position is
    // then asked of the same object, so the order of these two calls matters.
    coordinate.AsOrientatedNEE(tNEE(north, east, elevation), kNullDouble);
    const tLLH local = coordinate.AsLocalLLH();
    std::istringstream proj(Shell("echo '612345.678 5334123.456' | cs2cs -f %.12f +proj=utm +zone=32 +datum=WGS84 "
                                  "+to +proj=longlat +datum=WGS84"));
    double lon = 0, lat = 0;
    // cs2cs takes the easting before the northing and answers longitude before latitude, in
    // decimal degrees, so the longitude is read first.
    proj >> lon >> lat;
    EXPECT_NEAR(local.Latitude() / kDeg, lat, 1e-9);
    EXPECT_NEAR(local.Longitude() / kDeg, lon, 1e-9);
    // No geoid model: the height above the ellipsoid is the elevation.
    EXPECT_NEAR(elevation, 12.3, 1e-9);
}

TEST_F(NMEAImportTest, TheFilterAndItsRowInTheImportList)
{
    // Fills the import list; the entry tested next is looked up only after this.
    InstallRawGPSSeams();
    // Ends the test if the entry is not filled, before it is called to make the filter.
    ASSERT_TRUE(tSurveySeams::Current().importRow[4]);
    std::unique_ptr<tFileFilter> row = tSurveySeams::Current().importRow[4]();
    // The list hands out the base type. The cast shows which filter was made, while row keeps
    // ownership of it.
    auto* filter = dynamic_cast<tNMEAFileImportFilter*>(row.get());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->FilterName(0).str(), std::string(LoadStr(898)));
    EXPECT_FALSE(filter->FilterName(0).IsEmpty());
    // The same number as the filter's index in the import list.
    EXPECT_EQ(filter->GetSourceType(), 4);
    EXPECT_EQ(filter->FilterCategory(), 1);
    EXPECT_EQ(filter->OffersCoordinateChoice(0), 1);
    EXPECT_EQ(filter->ImportFlagA(), 1);
    EXPECT_FALSE(filter->CommonDialogFileFilter(0).IsEmpty());
    EXPECT_FALSE(filter->GetFileType().IsEmpty());
}

} // namespace
