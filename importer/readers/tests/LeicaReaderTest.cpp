// The GSI-16 reader over small measurement files the tests write: word units, faces, the order of
// stations, backsights and observations, point names, and its failures.
#include "importer/driver/Conversion.h"
#include "importer/driver/Mapsys.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/Leica16.h"
#include "importer/readers/tests/GsiTestLines.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace leica_reader {

using namespace tessaly;
using gsi_test::Line;
using gsi_test::W;

// A null value gives a blank field of 16 columns instead of a number, so a reading that is absent
// from the file still holds its place in the expected record.
std::string Num(double v, int decimals) { return IsNull(v) ? std::string(16, ' ') : PadRight(FormatFixed(v, decimals), 16); }

// Builds an expected observation record of 100 columns: tag and face in columns 0 to 3, then six
// fields of 16 for station, target, slope distance, vertical angle, horizontal angle and code. The
// tests compare whole strings, so values agree only as rounded here, three decimals for distances
// and five for angles: 12.3456 is expected as 12.346.
std::string Obs(const std::string& from, const std::string& to, double sd, double va, double hz, char face,
                const std::string& code = "")
{
    return std::string("09F") + face + PadLeft(from, 16) + PadLeft(to, 16) + Num(sd, 3) + Num(va, 5) + Num(hz, 5) +
           PadRight(code, 16);
}

class LeicaReader : public ::testing::Test {
protected:
    // GoogleTest runs this after each test, also after one that a failed ASSERT ended early.
    void TearDown() override { ResetFiles(); }
    // The records after header, job, units note and instrument of the converted `content`.
    std::vector<std::string> Records(const std::string& content)
    {
        // A result with fewer than four lines is returned as it is. Stepping four past the start
        // would leave the vector, and the short list makes the caller's comparison fail with its
        // content shown.
        std::vector<std::string> lines = All(content);
        return lines.size() < 4 ? lines : std::vector<std::string>(lines.begin() + 4, lines.end());
    }
    // Writes `content` as job.gsi, converts it to job.dc and returns the lines of the result. Both
    // names are the same on each call, so a later call within one test replaces the files of the
    // earlier one. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::vector<std::string> All(const std::string& content)
    {
        std::string in = dir.write("job.gsi", content);
        std::string out = dir.file("job.dc");
        EXPECT_TRUE(ConvertLeicaFile(in, out)) << prompter.LastText();
        return reader_test::CrLfLines(suite_testing::readFile(out));
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // Declared after the prompter it refers to. Members are destroyed in reverse order, so the
    // scope ends while the prompter still exists.
    CPrompterScope scope{prompter};
};

TEST_F(LeicaReader, WordUnitsBecomeTheFileUnits)
{
    const double n = kNull;
    // The angle unit of the file comes from its first angle word, which is why several cases start
    // with a zero word 21. Unit 2 makes a gon file and unit 3 a degree file, so a zenith of
    // 10000000 in unit 2, which is 100.00000 gon, is expected as 100 in the first and 90 in the
    // second. Unit 4 packs degrees, minutes, seconds and tenths: 12303305 is 123 degrees 3 minutes
    // 30.5 seconds. Unit 5 has four decimals: 16000000 is 1600 mils, a quarter circle, or 100 gon.
    struct Case {
        const char* what;
        std::string content;
        // The expected observation records, joined by a line feed where a case measures more than
        // one point.
        std::string observation;
    } cases[] = {
        {"100 gon zenith in a degree file", Line("1", {W(21, '3', "0"), W(22, '2', "10000000")}),
         Obs("S", "1", n, 90, 0, '1')},
        {"100 gon zenith in a gon file", Line("1", {W(21, '2', "0"), W(22, '2', "10000000")}),
         Obs("S", "1", n, 100, 0, '1')},
        {"DDDMMSSs angle", Line("1", {W(21, '4', "12303305")}), Obs("S", "1", n, n, 123 + 3 / 60.0 + 30.5 / 3600, '1')},
        {"mils in a gon file", Line("1", {W(21, '5', "16000000")}), Obs("S", "1", n, n, 100, '1')},
        {"thousandths of a foot in a feet file", Line("1", {W(21, '3', "0"), W(31, '1', "10000")}),
         Obs("S", "1", 10, n, 0, '1')},
        {"tenths of a mm, hundredths of a mm", Line("1", {W(21, '3', "0"), W(31, '6', "123456")}) +
                                                    Line("2", {W(21, '3', "0"), W(31, '8', "1234567")}),
         Obs("S", "1", 12.3456, n, 0, '1') + "\n" + Obs("S", "2", 12.34567, n, 0, '1')},
        {"negative sign, second face",
         Line("1", {W(21, '3', "4500000", '-'), W(22, '3', "27000000"), W(31, '0', "25000")}),
         Obs("S", "1", 25, 270, -45, '2')},
        {"no vertical angle: face 1", Line("1", {W(21, '3', "9000000"), W(31, '0', "5000"), W(32, '0', "4000")}),
         Obs("S", "1", 5, n, 90, '1')},
        {"slope from horizontal distance and height difference",
         Line("1", {W(21, '3', "0"), W(32, '0', "3000"), W(33, '0', "4000")}),
         Obs("S", "1", 5, 90 - 53.130102354155978, 0, '1')},
        {"leading zeros of the point number", Line("0001001", {W(21, '3', "0")}), Obs("S", "1001", n, n, 0, '1')},
        {"unreadable data is blank", Line("1", {W(21, '3', "12x4"), W(31, '0', "5000")}), Obs("S", "1", 5, n, n, '1')},
    };
    // Three cases derive what they expect. Height difference 4 over horizontal distance 3 gives
    // slope distance 5 and an elevation angle of 53.13010 degrees, so the zenith angle is
    // 36.86990. A zenith angle of 270 lies beyond the half circle and sets face 2, while the
    // horizontal angle of -45 stays negative. A word with a letter among its digits gives a blank
    // field, and the other words of its line are still used.
    for (const Case& c : cases) {
        // Measured from station S: its set-up and backsight records come first.
        std::vector<std::string> got = Records(Line("S", {W(88, '0', "1500")}) + c.content);
        // Stops the test before the first two records are indexed and erased, which a shorter
        // result would not allow.
        ASSERT_GE(got.size(), 2u) << c.what;
        EXPECT_EQ(got[0].substr(0, 20), "02TP" + PadLeft("S", 16)) << c.what;
        EXPECT_EQ(got[1].substr(0, 4), "07TP") << c.what;
        // Drops the set-up and backsight records, which are the same kind for each case, so that
        // only the observations are compared.
        got.erase(got.begin(), got.begin() + 2);
        std::string joined;
        for (const std::string& l : got) joined += (joined.empty() ? "" : "\n") + l;
        EXPECT_EQ(joined, c.observation) << c.what;
    }
}

TEST_F(LeicaReader, HeaderCarriesTheUnitsOfTheFirstSlopeDistanceAndAngle)
{
    // The two points disagree on purpose: gons and feet on the first line, degrees and metres on
    // the second. The header must follow the first line.
    std::vector<std::string> lines = All(Line("1", {W(21, '2', "0"), W(31, '1', "1000")}) +
                                         Line("2", {W(21, '3', "0"), W(31, '0', "1000")}));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(40, 6), "221111") << "gons, feet, mmHg, Celsius, north first, header flag";
    EXPECT_EQ(lines[1], "10NMjob.gsi         122212");
    // The units note is a note record too: a four-column tag and 60 columns of text make the 64.
    EXPECT_EQ(lines[2], PadRight("13DU2:Feet:", 64));
    EXPECT_EQ(lines[3].substr(0, 6), "01NMV ");
}

TEST_F(LeicaReader, StationThenBacksightThenObservations)
{
    // Words 84 and 85 hold east and north, as do 81 and 82 for a coordinate point, but the records
    // put north first: 84 of 1000000 and 85 of 2000000 become 2000 and then 1000. Leading zeros go
    // from point numbers and from codes, so 00000100 is station 100 and 00000STN is STN. Point 301
    // has distances but no angle and leaves no record, and the line that is no GSI is passed over.
    std::vector<std::string> got = Records(
        Line("00000100", {W(84, '0', "1000000"), W(85, '0', "2000000"), W(86, '0', "100000"), W(88, '0', "1550"),
                          W(71, '0', "00000STN")}) +
        Line("200", {W(21, '3', "4500000"), W(22, '3', "9000000"), W(31, '0', "100000"), W(87, '0', "1600")}) +
        Line("201", {W(21, '3', "9000000"), W(22, '3', "9000000"), W(31, '0', "50000"), W(87, '0', "1600"),
                     W(71, '0', "TREE"), W(72, '0', "00OAK")}) +
        Line("300", {W(81, '0', "5000000"), W(82, '0', "6000000"), W(83, '0', "12500")}) +
        Line("301", {W(32, '0', "1000"), W(33, '0', "1000")}) +
        "*410001+0000000000000041 " + W(42, '0', "HELLO") + " " + W(43, '0', "WORLD") + " \r\n" +
        "garbage line\r\n");
    // The first shot after the set-up gives two records, a backsight with its circle reading of 45
    // and no azimuth, and the observation itself. The target height of 1.6 is written once, before
    // the backsight, because the second shot has the same height. A remark in word 72 becomes a
    // note in front of its observation, while word 71 goes into the code field. A code line
    // becomes one note of its number and its words.
    std::vector<std::string> want = {
        "02TP" + PadLeft("100", 16) + Num(2000, 3) + Num(1000, 3) + Num(100, 3) + Num(1.55, 3) + PadRight("STN", 16),
        "03NM" + Num(1.6, 3),
        "07TP" + PadLeft("100", 16) + PadLeft("200", 16) + Num(kNull, 5) + Num(45, 5),
        Obs("100", "200", 100, 90, 45, '1'),
        "13NM" + PadRight("OAK", 60),
        Obs("100", "201", 50, 90, 90, '1', "TREE"),
        "08TP" + PadLeft("300", 16) + Num(6000, 3) + Num(5000, 3) + Num(12.5, 3) + std::string(16, ' '),
        "13NM" + PadRight("41 HELLO WORLD", 60),
    };
    EXPECT_EQ(got, want);
}

// Instruments that record the instrument height with every measurement: word 88 on a measured
// line is the station's, not a set-up on the point. A code line just before a set-up, and the
// set-up's own remarks, follow its station record.
TEST_F(LeicaReader, SetUpsAreTheLinesThatSetUpAndTheirNotesFollowThem)
{
    std::vector<std::string> got = Records(
        Line("100", {W(88, '0', "1550")}) +
        Line("200", {W(21, '3', "4500000"), W(22, '3', "9000000"), W(31, '0', "100000"), W(88, '0', "1550")}) +
        "*410002+000000000000000A " + W(42, '0', "NEW") + " \r\n" +
        Line("101", {W(84, '0', "1000000"), W(85, '0', "2000000"), W(86, '0', "100000"), W(72, '0', "PEG")}) +
        Line("201", {W(21, '3', "9000000"), W(22, '3', "9000000"), W(31, '0', "50000"), W(88, '0', "1600")}));
    // Both notes come between the station record of 101 and its backsight, the code line before
    // the set-up's own remark, in file order. Station 101 keeps a blank instrument height although
    // the shot after it has 1600 in word 88: a named set-up takes its height from its own line.
    std::vector<std::string> want = {
        "02TP" + PadLeft("100", 16) + Num(kNull, 3) + Num(kNull, 3) + Num(kNull, 3) + Num(1.55, 3) + std::string(16, ' '),
        "07TP" + PadLeft("100", 16) + PadLeft("200", 16) + Num(kNull, 5) + Num(45, 5),
        Obs("100", "200", 100, 90, 45, '1'),
        "02TP" + PadLeft("101", 16) + Num(2000, 3) + Num(1000, 3) + Num(100, 3) + Num(kNull, 3) + std::string(16, ' '),
        "13NM" + PadRight("A NEW", 60),
        "13NM" + PadRight("PEG", 60),
        "07TP" + PadLeft("101", 16) + PadLeft("201", 16) + Num(kNull, 5) + Num(90, 5),
        Obs("101", "201", 50, 90, 90, '1'),
    };
    EXPECT_EQ(got, want);
}

// Measurements before any set-up line: shots from one set-up the file never names. They are from
// the data collector file's unnamed station at the instrument height of the first shot, the first
// shot its backsight as after a set-up line; coordinates and notes come as they stand, and nothing
// is refused.
TEST_F(LeicaReader, MeasurementsBeforeAnySetUpAreFromOneUnnamedStation)
{
    // Point 4 has no slope distance, only 3 horizontal and 4 in height, and is expected with 5 and
    // a zenith angle of 36.86990 like a shot from a named station. The set-up on 100 ends the
    // unnamed station, and point 5, the first shot after it, becomes the backsight of 100.
    std::vector<std::string> got = Records(
        Line("1", {W(21, '3', "4500000"), W(31, '0', "100000"), W(88, '0', "1550")}) +
        Line("2", {W(21, '3', "9000000"), W(31, '0', "50000"), W(72, '0', "FENCE"), W(88, '0', "1550")}) +
        Line("3", {W(81, '0', "5000000"), W(82, '0', "6000000"), W(83, '0', "12500")}) +
        Line("4", {W(32, '0', "3000"), W(33, '0', "4000"), W(21, '3', "0")}) +
        Line("100", {W(84, '0', "1000000"), W(85, '0', "2000000"), W(86, '0', "100000")}) +
        Line("5", {W(21, '3', "1000000"), W(31, '0', "20000")}));
    // The instrument height of 1.55 in the first record comes from word 88 of shot 1, because no
    // set-up line gives one. Shots without word 22 have a blank vertical angle and are written as
    // face 1.
    std::vector<std::string> want = {
        "02TP" + PadLeft("STN1", 16) + Num(kNull, 3) + Num(kNull, 3) + Num(kNull, 3) + Num(1.55, 3) + std::string(16, ' '),
        "07TP" + PadLeft("STN1", 16) + PadLeft("1", 16) + Num(kNull, 5) + Num(45, 5),
        Obs("STN1", "1", 100, kNull, 45, '1'),
        "13NM" + PadRight("FENCE", 60),
        Obs("STN1", "2", 50, kNull, 90, '1'),
        "08TP" + PadLeft("3", 16) + Num(6000, 3) + Num(5000, 3) + Num(12.5, 3) + std::string(16, ' '),
        Obs("STN1", "4", 5, 36.86990, 0, '1'),
        "02TP" + PadLeft("100", 16) + Num(2000, 3) + Num(1000, 3) + Num(100, 3) + Num(kNull, 3) + std::string(16, ' '),
        "07TP" + PadLeft("100", 16) + PadLeft("5", 16) + Num(kNull, 5) + Num(10, 5),
        Obs("100", "5", 20, kNull, 10, '1'),
    };
    EXPECT_EQ(got, want);
    // No message may come up for the invented station name STN1.
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
}

// A file cut inside its last line converts the whole lines before it, as the file without that
// line does, and the user is told where it ends and what was left out; an end of file mark after
// the last line end is no cut.
TEST_F(LeicaReader, AFileCutInsideALineConvertsItsWholeLinesAndSaysWhatWasLeftOut)
{
    const std::string first =
        Line("S", {W(88, '0', "1500")}) + Line("1", {W(21, '3', "4500000"), W(31, '0', "100000")});
    const std::string last = Line("300", {W(81, '0', "5000000"), W(82, '0', "6000000"), W(83, '0', "12500")});
    const std::vector<std::string> whole = Records(first);
    // The prompter keeps the messages of all conversions in the test, so the checks below count
    // from here.
    const size_t prompts = prompter.Prompts().size();
    // The first 40 characters end inside the line. The result must equal that of the two whole
    // lines alone, with exactly one message more.
    EXPECT_EQ(Records(first + last.substr(0, 40)), whole);
    ASSERT_EQ(prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(prompter.LastText(), "The file " + dir.file("job.gsi") + " ends inside a record at line 3 (byte " +
                                       std::to_string(first.size()) + "): that record was left out (\"" +
                                       last.substr(0, 40) + "\").");
    // The end of file mark follows a complete line, so nothing counts as left out and the number
    // of messages stays the same.
    EXPECT_EQ(Records(first + "\x1a"), whole);
    EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
    // Shows that the third line adds a record when it is whole. Without this, the comparisons with
    // the shorter file would also hold for a line that never writes anything.
    EXPECT_NE(Records(first + last), whole);
    // Only the final line feed missing, its carriage return left: a carriage return alone ends a
    // line (instruments that write CR line ends), and the line is read without a warning.
    const size_t before = prompter.Prompts().size();
    EXPECT_EQ(Records(first + last.substr(0, last.size() - 1)), Records(first + last));
    EXPECT_EQ(prompter.Prompts().size(), before) << prompter.LastText();
    // Without any line end the last line is read, with a warning.
    EXPECT_EQ(Records(first + last.substr(0, last.size() - 2)), Records(first + last));
    // Position 0 means that the message starts with this text; what follows it is left open.
    EXPECT_EQ(prompter.LastText().find("The file " + dir.file("job.gsi") + " ends without a line end"), 0u)
        << prompter.LastText();
}

TEST_F(LeicaReader, InputWithoutGsiLinesAndUnreadableInputWriteNothing)
{
    // The output file exists beforehand with known content, so a failed conversion that creates,
    // empties or replaces it would show.
    std::string out = dir.write("job.dc", "kept");
    // The explicit length of 16 keeps the leading zero byte and all that follows it in the string;
    // built from the literal alone, the string would be empty.
    for (const std::string& content : {std::string(), std::string("\0\x01\xFF garbage\r\r\n*1", 16),
                                       std::string("PT:1234\nNM:Job\n"), std::string("*21.324+000")}) {
        std::string in = dir.write("job.gsi", content);
        EXPECT_FALSE(ConvertLeicaFile(in, out)) << content;
        EXPECT_EQ(prompter.LastText(), "The file holds no GSI data");
        EXPECT_EQ(suite_testing::readFile(out), "kept");
    }
    // A line cut short inside its words is not converted: its last word may have lost digits.
    std::string in = dir.write("cut.gsi", "*110001+0000000000000007 21.323+00000000045");
    EXPECT_FALSE(ConvertLeicaFile(in, dir.file("cut.dc")));
    // The message about the cut comes before the one that no GSI data is left, so it is the last
    // but one. The size check also keeps the unsigned subtraction from wrapping round.
    ASSERT_GE(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[prompter.Prompts().size() - 2].text.GetString()),
              "The file " + in + " ends inside a record at line 1 (byte 0): that record was left out "
              "(\"*110001+0000000000000007 21.323+00000000...\").");
    EXPECT_EQ(prompter.LastText(), "The file holds no GSI data");
    EXPECT_FALSE(ConvertLeicaFile(dir.file("none.gsi"), out));
    EXPECT_EQ(prompter.LastText(), "Error opening input file");
}

TEST_F(LeicaReader, AWriteFailurePartWayLeavesTheOldFile)
{
    std::string content = Line("S", {W(88, '0', "1500")});
    // 2999 shots of about 100 bytes each make an output near 300000 bytes, far beyond the 32768
    // that the child may write, so the failure comes after part of the output has been produced.
    // The input is written here in the parent, where the limit does not apply.
    for (int i = 1; i < 3000; ++i)
        content += Line(std::to_string(i), {W(21, '3', "4500000"), W(22, '3', "9000000"), W(31, '0', "100000")});
    std::string in = dir.write("big.gsi", content);
    std::string out = dir.write("big.dc", "previous job");
    // The file size limit and the ignored signal hold for a whole process, so the conversion runs
    // in a child and the other tests keep their own settings.
    suite_testing::ChildResult r = suite_testing::RunChild(
        [&](int fd) {
            // By default this signal ends the process when a write passes the limit. Ignored, it
            // lets the write fail with an error that the converter can report.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{32768, 32768};
            // The child's status tells the outcomes apart: 3 if the limit could not be set, 1 if
            // the conversion claims success, 0 for the expected failure.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
            CScriptedPrompter childPrompter;
            CPrompterScope childScope(childPrompter);
            bool written = ConvertLeicaFile(in, out);
            // The parent cannot see the child's prompter, so the last message is sent through the
            // descriptor and arrives as the text of the result.
            suite_testing::Say(fd, childPrompter.LastText());
            return written ? 1 : 0;
        },
        60);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("I/O error"), std::string::npos) << r.text;
    // The previous output must survive whole, so the converter may not write over it before the
    // new content is complete.
    EXPECT_EQ(suite_testing::readFile(out), "previous job");
}

TEST_F(LeicaReader, WithoutTheOfficeSuiteTheMapsysJobListNamesTheFile)
{
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    SetMapsysRoot(dir.path());
    std::filesystem::create_directories(dir.file("mapsys"));
    std::filesystem::create_directories(dir.file("jobs"));
    // The counter is five digits at byte 1475 of sys.dat. The other bytes are filler that is not a
    // digit, so a number read from any other place would not give 00041.
    std::string sys(1472 + 64, '\x7f');
    sys.replace(1472 + 3, 5, "00041");
    dir.write("mapsys/sys.dat", sys);
    // The first line is the directory for jobs, with its separator at the end, and the second is
    // the extension. Together with the counter they give jobs/SDR00041.DC.
    dir.write("mapsys/current.job", dir.file("jobs/") + "\r\nDC\r\nold3\r\nold4\r\nold job\r\n");
    const std::string in = dir.write("bridge.gsi", Line("1", {W(81, '0', "5100000"), W(82, '0', "7100000")}));

    // No office key: the job list's next number, without a dialog.
    EXPECT_TRUE(ConvertLeicaFile(in, "")) << prompter.LastText();
    EXPECT_TRUE(std::filesystem::exists(dir.file("jobs/SDR00041.DC")));
    EXPECT_EQ(Conversion().OutputFileName, dir.file("jobs/SDR00041.DC"));
    EXPECT_NE(suite_testing::readFile(dir.file("mapsys/current.job")).find("bridge.gsi"), std::string::npos);
    EXPECT_TRUE(chooser.FileChoices().empty());

    // A driver output name already set is kept; the job counter does not move.
    Conversion().OutputFileName = dir.file("given.dc");
    EXPECT_TRUE(ConvertLeicaFile(in, ""));
    EXPECT_TRUE(std::filesystem::exists(dir.file("given.dc")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("jobs/SDR00042.DC")));

    // With the office suite's paths the save dialog asks (and is cancelled here: nothing written).
    Conversion().OutputFileName.clear();
    win::RegKey paths;
    ASSERT_EQ(paths.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths"), ERROR_SUCCESS);
    ASSERT_EQ(paths.writeString("Project Home Path", dir.path()), ERROR_SUCCESS);
    paths.close();
    EXPECT_FALSE(ConvertLeicaFile(in, ""));
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    // The dialog proposes the name of the input file with the extension changed to dc.
    EXPECT_EQ(std::string(chooser.FileChoices()[0].fileName.GetString()), "bridge.dc");
    EXPECT_FALSE(std::filesystem::exists(dir.file("jobs/SDR00042.DC")));

    // The registry key, the root directory and the conversion state outlive the fixture, whose
    // TearDown covers none of them directly. Left in place, the key would send a later conversion
    // without an output name to the dialog.
    RegDeleteTree(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold");
    SetMapsysRoot("");
    Conversion() = ConversionState();
}

} // namespace leica_reader
