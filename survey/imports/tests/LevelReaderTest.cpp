// Digital level file readers: the file kind, the Leica words and the Zeiss lines as tables of
// lines and records, and the line loop over scripted records.
#include "framework/plan/tFileImport.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/imports/level/tLeicaLevelFileReader.h"
#include "survey/imports/level/tLevelFileReader.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "survey/imports/level/tZeissLevelFileReader.h"
#include "survey/imports/tests/LevelTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace levelreader_test {

using leveltest::Block;
using leveltest::T;
using leveltest::W;
using leveltest::Z;

// Stands for "no value" in readings, distances and elevations. The tests compare it with ==, so a
// reader has to hand over exactly this number and must not scale it or calculate with it.
constexpr double kNull = 1e308;
// Feet in a metre. Values in feet are divided by it: 12.345 ft gives about 3.7628 m.
constexpr double kFoot = 3.28083989501;

// gtest builds a new fixture for each test, so files written by one test are not seen by another.
// Within a test the cases of a table share the directory.
class LevelReaders : public ::testing::Test {
protected:
    void SetUp() override { tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes")); }
    // Gives back the path to read. Calls that leave out the name write to the same level.dat, so a
    // case has to read its file before the next case writes one.
    std::string File(const std::string& content, const std::string& name = "level.dat")
    {
        return dir_.write(name, content);
    }
    std::string Messages() const
    {
        std::string all;
        for (const auto& l : reporter_.Lines()) all += l.text + "\n";
        return all;
    }
    suite_testing::TempDir dir_;
    tImportReporter reporter_;
};

// ---- file kind

TEST_F(LevelReaders, FileKindFromTheFirstSignificantLine)
{
    // Kind 2 is a line that begins "For M5|Adr", kind 1 a Leica 41 word with "?", and 0 is
    // neither. Starred lines, blank lines and the "0 header" line are passed over on the way to
    // the deciding line. A 110001 line is not passed over: it decides for 0 even though a 410001
    // line follows. "For M5|Ad" is one letter short of the prefix and gives 0.
    const struct {
        std::string content;
        int kind;
    } cases[] = {
        {"For M5|Adr     1|TO  Start-Line BF\n", 2},
        {"For M5|Adr whatever follows\n41....+?......1 \n", 2},
        {"410001+?......1 \n", 1},
        {"*410001+0000000000000000 \n\n0 header\r\n\r\n410001+?......1 \r\n", 1},
        {"\n\n410001+?......1 \n", 1},
        {"110001+000000A1 \n410001+?......1 \n", 0},
        {"****\n", 0},
        {"", 0},
        {"For M5|Ad\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelFileKind(tString(File(c.content).c_str())), c.kind) << c.content;
    // A file that cannot be opened gives the same 0 as an unknown format, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(LevelFileKind(tString((dir_.path() + "/missing.gsi").c_str())), 0);
}

// ---- reading lines

class ScriptedReader : public tLevelFileReader {
public:
    // The two vectors go by the same index. states may be shorter than records; an index past its
    // end, or a negative entry, leaves lineState as the line loop has it.
    explicit ScriptedReader(std::vector<tLevelFileRecord> records, std::vector<int> states = {})
        : tLevelFileReader(nullptr), records_(std::move(records)), states_(std::move(states))
    {
    }
    // Nothing is skipped, so that the line "0" also reaches ParseLine and picks record 0.
    bool IsSkippedLine() override { return false; }
    // The line's number picks the record; a state given for it is set as a reader would.
    bool ParseLine(tLevelFileRecord& record) override
    {
        // stoi stops at the line end, so "3\n" gives 3. A line without a leading number, or a
        // number past the last record, throws, so the files for this reader hold just the numbers
        // 0, 1, 2 and so on.
        const std::size_t i = static_cast<std::size_t>(std::stoi(currentLine));
        record = records_.at(i);
        // Set after the record is filled, so the line loop finds the record and the new state
        // together when ParseLine returns.
        if (i < states_.size() && states_[i] >= 0) lineState = states_[i];
        return true;
    }

private:
    std::vector<tLevelFileRecord> records_;
    std::vector<int> states_;
};

// Calls ReadLine directly on a file opened here, without Read, to see the raw pieces before any
// parsing.
TEST_F(LevelReaders, LongLinesAreReadInPiecesAndCrLfEndsAsLf)
{
    const std::string longLine(300, 'x');
    ScriptedReader reader({});
    reader.file = std::fopen(File(longLine + "\nab\r\n\ncd").c_str(), "rt");
    std::vector<std::pair<int, std::string>> lines;
    while (reader.ReadLine()) lines.emplace_back(reader.lineNumber, reader.currentLine);
    // A piece holds at most 255 characters, so the 300 x's come as 255 and 45. The line number
    // counts pieces: "ab", the second line of the file, is number 3. The carriage return is gone
    // from "ab\n", an empty line still counts, and the last line is delivered without a line end.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, std::string(255, 'x')}, {2, std::string(45, 'x') + "\n"}, {3, "ab\n"}, {4, "\n"}, {5, "cd"}};
    EXPECT_EQ(lines, expected);
}

// ---- the line loop

tLevelFileRecord R(int kind, const char* name, double reading = 1.0, double fileElevation = kNull)
{
    // Fields not set here keep the record's own defaults.
    tLevelFileRecord r;
    r.kind = kind;
    r.name = name;
    r.reading = reading;
    r.fileElevation = fileElevation;
    // The side follows from the kind: 1 for the backsights (1 and 4), 0 for the foresights (2 and
    // 3), 3 for a stake-out (6), 2 for the rest. So R(1, "A") shows as "A/1" in Setups and R(5,
    // "I") as "I/2". Control records such as 9 and 11 fall to 2 as well.
    r.side = kind == 1 || kind == 4 ? 1 : kind == 2 || kind == 3 ? 0 : kind == 6 ? 3 : 2;
    return r;
}

// The set-ups as text: "|" between set-ups, each observation its name and side, "*" with the
// start elevation for an observation that starts a run.
std::string Setups(const tLevelObsWriter& writer)
{
    // The elevation is shown for run starts alone and is cut to a whole number, 100.0 as "*100",
    // so expected elevations in the tables have to be whole. A bare "*" is a run whose start
    // elevation is unknown.
    std::string s;
    for (const auto& setup : writer.Setups()) {
        s += "|";
        for (const auto& o : setup->Observations()) {
            s += " " + o->name.str() + "/" + std::to_string(o->side);
            if (o->startsRun) s += o->elevation == kNull ? "*" : "*" + std::to_string(static_cast<int>(o->elevation));
        }
    }
    return s;
}

// Read runs its real loop here while the records come from the script, so set-ups and runs are
// tested apart from any file format.
TEST_F(LevelReaders, LineLoopMakesSetupsAndRuns)
{
    const struct {
        const char* what;
        // Kinds used below: 1 backsight, 2 foresight, 3 and 4 their second readings, 5
        // intermediate sight, 7 single reading, 9 known elevation, 10 elevation carried to a later
        // run, 11 drop the last observation, 0 nothing to record.
        std::vector<tLevelFileRecord> records;
        // State 3 breaks off a run and state 4 takes it up again; -1 sets nothing. In the
        // continued run, record 2 leaves 101 for B2, state 3 on record 3 interrupts, the run C to
        // D comes between, and state 4 on record 6 makes the next backsight B2 start with 101:
        // "B2/1*101". Without record 10 the same path gives a bare "*" and one error.
        std::vector<int> states;
        std::string setups;
        int warnings;
        int errors;
    } cases[] = {
        {"a backsight to the last foresight point is a new set-up",
         {R(1, "A"), R(2, "T"), R(1, "T"), R(2, "C")}, {}, "| A/1* T/0| T/1 C/0", 0, 0},
        {"a backsight to another point starts a new run",
         {R(1, "A"), R(2, "T"), R(1, "X"), R(2, "Y")}, {}, "| A/1* T/0| X/1* Y/0", 0, 0},
        {"a repeated backsight opens nothing and is refused with a warning",
         {R(1, "A"), R(1, "A"), R(2, "B")}, {}, "| A/1* B/0", 1, 0},
        {"second readings and single readings never reach the writer",
         {R(1, "A"), R(2, "B"), R(3, "B"), R(4, "A"), R(7, "S"), R(5, "I")}, {}, "| A/1* B/0 I/2", 0, 0},
        {"a known elevation starts the run at its point",
         {R(9, "A", kNull, 100), R(1, "A"), R(2, "B")}, {}, "| A/1*100 B/0", 0, 0},
        {"a known elevation of another point is not used",
         {R(9, "A", kNull, 100), R(1, "Z"), R(2, "B")}, {}, "| Z/1* B/0", 0, 0},
        {"drop the last observation",
         {R(1, "A"), R(2, "B"), R(11, ""), R(2, "C")}, {}, "| A/1* C/0", 0, 0},
        {"a continued run takes the carried elevation",
         {R(1, "A"), R(2, "B2"), R(10, "B2", kNull, 101), R(0, ""), R(1, "C"), R(2, "D"), R(0, ""), R(1, "B2"),
          R(2, "E")},
         {-1, -1, -1, 3, -1, -1, 4}, "| A/1* B2/0| C/1* D/0| B2/1*101 E/0", 0, 0},
        {"a continued run without a carried elevation starts unknown, reported",
         {R(1, "A"), R(2, "B2"), R(0, ""), R(1, "C"), R(2, "D"), R(0, ""), R(1, "B9"), R(2, "E")},
         {-1, -1, 3, -1, -1, 4}, "| A/1* B2/0| C/1* D/0| B9/1* E/0", 0, 1},
    };
    for (const auto& c : cases) {
        std::string lines;
        // Line i of the file holds the number i, which ScriptedReader turns back into record i.
        for (std::size_t i = 0; i < c.records.size(); ++i) lines += std::to_string(i) + "\n";
        // A new reporter for each case keeps the counts below from adding up over the table.
        tImportReporter reporter;
        ScriptedReader reader(c.records, c.states);
        tLevelObsWriter writer(&reporter, nullptr);
        ASSERT_TRUE(reader.Read(tString(File(lines).c_str()), &reporter, writer)) << c.what;
        EXPECT_EQ(Setups(writer), c.setups) << c.what;
        EXPECT_EQ(reporter.Count(tImportReporter::WarningLine), c.warnings) << c.what;
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), c.errors) << c.what << reporter.Text();
    }
}

TEST_F(LevelReaders, RefusedBacksightIsWarnedWithItsLineAndPoint)
{
    tImportReporter reporter;
    ScriptedReader reader({R(1, "BM7"), R(1, "BM7")});
    tLevelObsWriter writer(&reporter, nullptr);
    ASSERT_TRUE(reader.Read(tString(File("0\n1\n").c_str()), &reporter, writer));
    ASSERT_EQ(reporter.Lines().size(), 1u);
    EXPECT_EQ(reporter.Lines()[0].line, 2);
    EXPECT_NE(reporter.Lines()[0].text.find("BM7"), std::string::npos) << reporter.Lines()[0].text;
}

TEST_F(LevelReaders, MissingCarriedElevationNamesTheLineBefore)
{
    tImportReporter reporter;
    ScriptedReader reader({R(0, ""), R(1, "P")}, {4});
    tLevelObsWriter writer(&reporter, nullptr);
    ASSERT_TRUE(reader.Read(tString(File("0\n1\n").c_str()), &reporter, writer));
    ASSERT_EQ(reporter.Lines().size(), 1u);
    EXPECT_NE(reporter.Lines()[0].text.find("1"), std::string::npos) << reporter.Lines()[0].text;
}

// A level file whose last line has no line end, a hand-edited one or a copy broken off inside it:
// the line is read as it stands, and the report says its record may be cut, naming the line and
// where it starts; a file ending with its line end says nothing of it.
TEST_F(LevelReaders, ALastLineWithoutItsLineEndIsReadAndToldOf)
{
    const std::string head = W("410001", "?......1") + "\r\n" + W("110001", "00000LV1") + W("83..10", "00100000") +
                             "\r\n" + W("110001", "00000LV1") + W("32...0", "00020000") + W("331..0", "00001500") + "\r\n";
    const std::string last = W("110001", "00000LV2") + W("32...0", "00020000") + W("332..0", "00000512");
    const std::string cut = last.substr(0, last.size() - 4);  // inside the foresight's digits
    // The set-ups with each observation's reading in tenths of millimetres.
    const auto read = [&](const std::string& content, tImportReporter& reporter) {
        // Writes, reads and prints in one call. Two calls can therefore stand in one comparison,
        // although both use level.dat and the order in which they run is not fixed.
        tLeicaLevelFileReader reader(nullptr);
        tLevelObsWriter writer(&reporter, nullptr);
        EXPECT_TRUE(reader.Read(tString(File(content).c_str()), &reporter, writer)) << reporter.Text();
        std::string s = Setups(writer);
        // A missing reading is printed as "-" because 1e308 times 10000 overflows, and lround has
        // no defined result for that.
        for (const auto& setup : writer.Setups())
            for (const auto& o : setup->Observations())
                s += " " + (o->reading == kNull ? std::string("-") : std::to_string(std::lround(o->reading * 10000)));
        return s;
    };
    // The byte is the offset of the line's start counted from 0, which equals the size of all that
    // stands before it, with "\r\n" as two bytes. The text quotes the first 40 characters of the
    // line.
    const auto told = [&](const std::string& line) {
        return "The file " + dir_.file("level.dat") + " ends without a line end: its last record, at line 4 (byte " +
               std::to_string(head.size()) + "), was read as it stands and may be cut (\"" + line.substr(0, 40) + "...\").";
    };
    // The file with its line end is the measure: its set-ups must come out again when the line end
    // is missing. The foresight 00000512 is 0.512 m, hence 5120.
    tImportReporter whole;
    const std::string wholeSetups = read(head + last + "\r\n", whole);
    ASSERT_EQ(wholeSetups, "| LV1/1*100 LV2/0 15000 5120");
    EXPECT_EQ(whole.Text().find("line end"), std::string::npos) << whole.Text();

    tImportReporter unended;
    EXPECT_EQ(read(head + last, unended), wholeSetups);
    ASSERT_EQ(unended.Count(tImportReporter::WarningLine), 1) << unended.Text();
    EXPECT_EQ(unended.Lines().back().text, told(last));
    // The warning carries the line number as a field too, not only within its text.
    EXPECT_EQ(unended.Lines().back().line, 4);

    tImportReporter cutOff, cutEnded;
    // The cut line has to read the same with and without a line end: the missing end adds a
    // warning but does not change the record. What the shortened word yields is left open.
    EXPECT_EQ(read(head + cut, cutOff), read(head + cut + "\n", cutEnded));
    EXPECT_NE(cutOff.Text().find(told(cut)), std::string::npos) << cutOff.Text();
    EXPECT_EQ(cutEnded.Text().find("line end"), std::string::npos) << cutEnded.Text();

    // Blanks and an end of file mark after the last line end, an empty file and garbage ended by a
    // line end: no word of a cut record.
    for (const std::string& content : {head + last + "\r\n \x1a", std::string(), std::string("\x01\xff garbage\r\n")}) {
        tImportReporter reporter;
        tLeicaLevelFileReader reader(nullptr);
        tLevelObsWriter writer(&reporter, nullptr);
        // The result of Read is not tested, as empty input and garbage may be refused; what counts
        // is that the report does not speak of a line end.
        reader.Read(tString(File(content).c_str()), &reporter, writer);
        EXPECT_EQ(reporter.Text().find("line end"), std::string::npos) << reporter.Text();
    }
}

// ---- Leica

struct LeicaRecord {
    // The tables fill this struct by position, so the order of the fields must match both the
    // braces below and the return value of Parse.
    std::string name;
    int kind, side;
    double reading, distance, designElevation, fileElevation;
    int readingCount;
};

// Feeds one line past the file and the line loop, so it counts the line itself. IsSkippedLine is
// not asked. What the reader remembers stays in it between calls, so tests that need carried
// values pass the same reader again.
LeicaRecord Parse(tLeicaLevelFileReader& reader, const std::string& line)
{
    reader.currentLine = line;
    ++reader.lineNumber;
    tLevelFileRecord r;
    EXPECT_TRUE(reader.ParseLine(r));
    return {r.name.str(), r.kind, r.side, r.reading, r.distance, r.designElevation, r.fileElevation, r.readingCount};
}

void ExpectNear(double actual, double expected, const std::string& what)
{
    // A missing value must be the marker itself; calculated values get a small tolerance because a
    // conversion can differ in the last bit.
    if (expected == kNull) EXPECT_EQ(actual, kNull) << what;
    else EXPECT_NEAR(actual, expected, 1e-12) << what;
}

TEST_F(LevelReaders, LeicaWordsMakeRecords)
{
    // Names lose leading zeros and trailing blanks, but inner blanks stay: "00TP1 A " becomes "TP1
    // A", and eight zeros become an empty name. Word 52 takes its count from the first four
    // digits, so "0003 0000" gives 3 while "00000003" gives 0.
    const struct {
        // The last character of a word's index is its unit. With the digits 00012345: unit 0 is
        // millimetres, 12.345 m; 1 is thousandths of a foot, 12.345 / 3.28083989501; 6 is tenths
        // of millimetres, 1.2345 m; 7 is ten-thousandths of a foot; 8 is hundredths of
        // millimetres, 0.12345 m. Unit 2 gives no value and no message.
        std::string line;
        // Words 330, 331, 332, 333, 335 and 336 give the kinds 7, 1, 2, 5, 4 and 3. Word 334 alone
        // gives a reading but leaves the kind at 0. Word 83 makes a known elevation, kind 9, when
        // a 1 stands before its unit digit, as in 83..16; with a 0 there the elevation is kept and
        // the kind stays 0.
        LeicaRecord expected;
        // Lines put in the report. In the line control cases "?......2" is followed by the unknown
        // word 99 and still expects 0, since reading stops at word 41; the same word in a normal
        // line is reported.
        int messages;
    } cases[] = {
        // A point, a distance in millimetres and a backsight in tenths of millimetres.
        {W("110001", "0000A123") + W("32...0", "00012345") + W("331.06", "00123456") + "\n",
         {"A123", 1, 1, 12.3456, 12.345, kNull, kNull, 0}, 0},
        {W("110001", "00000000") + "\n", {"", 0, 1, kNull, kNull, kNull, kNull, 0}, 0},
        {W("110001", "00TP1 A ") + "\n", {"TP1 A", 0, 1, kNull, kNull, kNull, kNull, 0}, 0},
        {W("330..6", "00012345") + "\n", {"", 7, 2, 1.2345, kNull, kNull, kNull, 0}, 0},
        {W("332..6", "00012345") + "\n", {"", 2, 0, 1.2345, kNull, kNull, kNull, 0}, 0},
        {W("333..6", "00012345") + "\n", {"", 5, 2, 1.2345, kNull, kNull, kNull, 0}, 0},
        {W("334..6", "00012345") + "\n", {"", 0, 1, 1.2345, kNull, kNull, kNull, 0}, 0},
        {W("335..6", "00012345") + "\n", {"", 4, 1, 1.2345, kNull, kNull, kNull, 0}, 0},
        {W("336..6", "00012345") + "\n", {"", 3, 0, 1.2345, kNull, kNull, kNull, 0}, 0},
        {W("338..6", "00012345") + "\n", {"", 0, 1, 1.2345, kNull, kNull, kNull, 0}, 1},
        // Unit digits.
        {W("32...0", "00012345") + "\n", {"", 0, 1, kNull, 12.345, kNull, kNull, 0}, 0},
        {W("32...1", "00012345") + "\n", {"", 0, 1, kNull, 12.345 / kFoot, kNull, kNull, 0}, 0},
        {W("32...6", "00012345") + "\n", {"", 0, 1, kNull, 1.2345, kNull, kNull, 0}, 0},
        {W("32...7", "00012345") + "\n", {"", 0, 1, kNull, 1.2345 / kFoot, kNull, kNull, 0}, 0},
        {W("32...8", "00012345") + "\n", {"", 0, 1, kNull, 0.12345, kNull, kNull, 0}, 0},
        {W("32...2", "00012345") + "\n", {"", 0, 1, kNull, kNull, kNull, kNull, 0}, 0},
        {W("83..16", "00012345", '-') + "\n", {"", 9, 1, kNull, kNull, kNull, -1.2345, 0}, 0},
        {W("83..06", "01000000") + "\n", {"", 0, 1, kNull, kNull, kNull, 100.0, 0}, 0},
        {W("520..0", "00000003") + "\n", {"", 0, 1, kNull, kNull, kNull, kNull, 0}, 0},
        {"520..0+0003 0000 \n", {"", 0, 1, kNull, kNull, kNull, kNull, 3}, 0},
        {W("57...0", "00000003") + "\n", {"", 0, 1, kNull, kNull, kNull, kNull, 0}, 0},
        // Line control: the rest of the line is not read.
        {W("410001", "?......2") + W("99....", "0") + "\n", {"", 12, 1, kNull, kNull, kNull, kNull, 0}, 0},
        {W("410001", "!......0") + "\n", {"", 11, 1, kNull, kNull, kNull, kNull, 0}, 0},
        {W("410001", "?......5") + "\n", {"", 12, 1, kNull, kNull, kNull, kNull, 0}, 1},
        {W("410001", "A......1") + "\n", {"", 0, 1, kNull, kNull, kNull, kNull, 0}, 1},
        // Unknown words are reported and skipped; a short trailing fragment ends the line.
        {W("99....", "0") + W("xx....", "0") + W("32...0", "00001000") + "3200", {"", 0, 1, kNull, 1.0, kNull, kNull, 0}, 2},
        {W("370..0", "0") + "\n", {"", 0, 1, kNull, kNull, kNull, kNull, 0}, 1},
    };
    for (const auto& c : cases) {
        tImportReporter reporter;
        // A new reader for each case, so that no distance or reading of an earlier line is carried
        // into this one.
        tLeicaLevelFileReader reader(nullptr);
        // Read is given the reporter as an argument; a direct call of ParseLine goes round that,
        // so it is set by hand.
        reader.reporter = &reporter;
        const LeicaRecord r = Parse(reader, c.line);
        EXPECT_EQ(r.name, c.expected.name) << c.line;
        EXPECT_EQ(r.kind, c.expected.kind) << c.line;
        EXPECT_EQ(r.side, c.expected.side) << c.line;
        ExpectNear(r.reading, c.expected.reading, c.line);
        ExpectNear(r.distance, c.expected.distance, c.line);
        ExpectNear(r.fileElevation, c.expected.fileElevation, c.line);
        EXPECT_EQ(r.readingCount, c.expected.readingCount) << c.line;
        EXPECT_EQ(static_cast<int>(reporter.Lines().size()), c.messages) << c.line << reporter.Text();
    }
}

// Every unit digit through Debian's totalopenstation: it gives the elevation word's value in the
// file's own unit, which our reader turns into metres (feet divided by 3.28083989501).
TEST_F(LevelReaders, LeicaUnitDigitsAgreeWithTotalOpenStation)
{
    std::string file;
    const char units[] = {'0', '1', '6', '7', '8'};
    std::vector<double> ours;
    for (char u : units) {
        // The point name ends in the unit digit, "A16" for unit 6, so a row of the other program's
        // output can be matched to its unit. The minus sign makes the test cover negative
        // elevations as well.
        const std::string head = std::string("83..1") + u;
        const std::string line = W(std::string("11000") + u, std::string("0000A1") + u) + W(std::string("81..1") + u, "00012345") +
                                 W(std::string("82..1") + u, "00023456") + W(head, "00123456", '-') + "\n";
        file += line;
        tLeicaLevelFileReader reader(nullptr);
        // For unit 0 this is -123.456 m; for unit 1 the file says -123.456 ft and the reader gives
        // about -37.629 m.
        ours.push_back(Parse(reader, line).fileElevation);
    }
    const std::string path = File(file, "units.gsi");
    std::string out;
    // Error output is taken in too, so if the program is absent its complaint lands in out and is
    // shown by the assertions below.
    if (FILE* pipe = popen(("totalopenstation-cli-parser -i '" + path + "' -f leica_gsi -t csv 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);  // the header
    for (std::size_t i = 0; i < std::size(units); ++i) {
        ASSERT_TRUE(std::getline(lines, line)) << out;
        // pid, type, name, x, y, z, ...
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        ASSERT_GE(fields.size(), 6u) << line;
        // The CSV keeps the quotes around the name. Comparing it first makes sure that the row
        // belongs to this unit before the elevations are compared.
        EXPECT_EQ(fields[2], std::string("\"A1") + units[i] + "\"");
        const double theirs = std::stod(fields[5]);
        const bool feet = units[i] == '1' || units[i] == '7';
        // The feet are put back by multiplying, as the other program leaves values in the file's
        // unit.
        EXPECT_NEAR(feet ? ours[i] * kFoot : ours[i], theirs, 1e-9) << units[i];
    }
}

TEST_F(LevelReaders, LeicaLineControlSetsMethodAndLineState)
{
    tLeicaLevelFileReader reader(nullptr);
    // Set to something other than 0 beforehand, so that the reset by the line start can be seen.
    reader.lineState = 1;
    Parse(reader, W("410001", "?......2") + "\n");
    EXPECT_EQ(reader.lineState, 0);
    EXPECT_EQ(reader.method, 2);
    reader.lineState = 1;
    Parse(reader, W("410001", "?......1") + "\n");
    EXPECT_EQ(reader.method, 1);
    // An unknown method character must not overwrite the method: it stays at the 1 set by the line
    // before.
    Parse(reader, W("410001", "?......x") + "\n");
    EXPECT_EQ(reader.method, 1);
}

TEST_F(LevelReaders, LeicaStakeOutCarriesLastReadingAndDistance)
{
    tLeicaLevelFileReader reader(nullptr);
    // Gives the distance of 25 m that the stake-out line, which has no word 32, takes over.
    Parse(reader, W("110001", "000000P1") + W("32...0", "00025000") + W("331..0", "00001500") + "\n");
    // Word 374 makes this a stake-out, kind 6 and side 3. The design elevation is the elevation of
    // word 83 plus the difference: 100.000 + 0.300 = 100.3. The reading 1.25 comes from the line's
    // own word 334.
    const LeicaRecord r = Parse(reader, W("110001", "000000S1") + W("334..0", "00001250") + W("374..0", "00000300") +
                                            W("83..00", "00100000") + "\n");
    EXPECT_EQ(r.kind, 6);
    EXPECT_EQ(r.side, 3);
    EXPECT_DOUBLE_EQ(r.reading, 1.25);
    EXPECT_DOUBLE_EQ(r.distance, 25.0);
    EXPECT_DOUBLE_EQ(r.designElevation, 100.3);
    // The stake-out difference belongs to its line only: word 83 of the next line is known.
    const LeicaRecord next = Parse(reader, W("110001", "000000S2") + W("83..10", "00100000") + "\n");
    // Had the 0.300 been kept, this line would be taken for a stake-out as well and would get a
    // design elevation.
    EXPECT_EQ(next.kind, 9);
    EXPECT_EQ(next.designElevation, kNull);
}

TEST_F(LevelReaders, LeicaSkipsLongWordsAndEmptyLines)
{
    tLeicaLevelFileReader reader(nullptr);
    // In turn: a starred line with 16-digit words, a line too short for a word, a bare line end
    // and an empty text.
    for (const char* line : {"*110001+0000000000000A12 \n", "0\n", "\n", ""}) {
        reader.currentLine = line;
        EXPECT_TRUE(reader.IsSkippedLine()) << line;
    }
    reader.currentLine = W("110001", "1") + "\n";
    EXPECT_FALSE(reader.IsSkippedLine());
}

// ---- Zeiss

std::string ZeissLine(int language)
{
    // The index into this table is not the reader's language number: the third row, Italian, is
    // language 5 there.
    struct Words {
        const char *start, *method, *end, *bs, *fs, *dist;
    };
    const Words words[] = {{"Zugbeginn", "RV", "Zugende", "Lr", "Lv", "E"},
                           {"Start-Line", "BF", "End-Line", "Rb", "Rf", "HD"},
                           {"Inizio-Linea", "IA", "Fine-Linea", "Rb", "Rf", "HD"}};
    const Words& w = words[language];
    // One closed example in three languages. The numbers agree: 100 + 1.5 - 0.5 + 1.2 - 1.0 =
    // 101.2, the elevation given for B2 near the end.
    return T(1, std::string(w.start) + "  " + w.method) + Z(2, "KD1", "A1", "", Block(), Block(), Block("Z", "100.00000", "m")) +
           Z(3, "KD1", "A1", "bench", Block(w.bs, "1.50000", "m"), Block(w.dist, "20.000", "m")) +
           Z(4, "KD1", "T1", "", Block(w.fs, "0.50000", "m"), Block(w.dist, "20.000", "m")) +
           Z(5, "KD1", "T1", "", Block(w.bs, "1.20000", "m"), Block(w.dist, "15.000", "m")) +
           Z(6, "KD1", "B2", "end", Block(w.fs, "1.00000", "m"), Block(w.dist, "15.000", "m")) +
           Z(7, "KD2", "B2", "", Block(), Block(), Block("Z", "101.20000", "m")) + T(8, w.end);
}

std::string Observations(const tLevelObsWriter& writer)
{
    std::string s;
    // snprintf cuts at the buffer's size. A reading or distance of 1e308 would fill it with
    // digits, so this helper suits files in which both are present. A missing elevation is printed
    // as -1.
    char b[160];
    for (const auto& setup : writer.Setups()) {
        s += "|";
        for (const auto& o : setup->Observations()) {
            std::snprintf(b, sizeof b, " %s(%s)/%d r%.5f d%.3f e%.3f%s", o->name.GetString(), o->description.GetString(),
                          o->side, o->reading, o->distance, o->elevation == kNull ? -1.0 : o->elevation,
                          o->startsRun ? "*" : "");
            s += b;
        }
    }
    return s;
}

TEST_F(LevelReaders, ZeissLanguagesGiveTheSameRecords)
{
    std::string first;
    for (int language : {0, 1, 2}) {
        tImportReporter reporter;
        tZeissLevelFileReader reader(nullptr);
        tLevelObsWriter writer(&reporter, nullptr);
        ASSERT_TRUE(reader.Read(tString(File(ZeissLine(language)).c_str()), &reporter, writer)) << Messages();
        EXPECT_EQ(reader.language, language == 2 ? 5 : language);
        EXPECT_TRUE(reporter.Lines().empty()) << reporter.Text();
        const std::string obs = Observations(writer);
        // The German result becomes the measure for the other two languages; the comparison with a
        // fixed text after the loop keeps all three from being wrong in the same way.
        if (first.empty()) first = obs;
        EXPECT_EQ(obs, first) << language;
    }
    // Only A1 has an elevation: reading a file does not carry heights along the run, and the
    // closing elevation of B2 adds no observation.
    EXPECT_EQ(first, "| A1(bench)/1 r1.50000 d20.000 e100.000* T1()/0 r0.50000 d20.000 e-1.000| T1()/1 r1.20000 "
                     "d15.000 e-1.000 B2(end)/0 r1.00000 d15.000 e-1.000");
}

TEST_F(LevelReaders, ZeissTextRowsInEveryLanguage)
{
    // Every language's texts find their own rows once the language is known; rows 1 to 8 only
    // after the line-start word.
    for (int lang = 0; lang < tZeissLevelFileReader::kLanguages; ++lang) {
        // The language is still unknown here. The first loop has to come before the rows from 9
        // on, because its line-start word settles the language by which those are found.
        tZeissLevelFileReader reader(nullptr);
        const std::string start = tZeissLevelFileReader::kTexts[lang][0];
        for (int row = 1; row <= 8; ++row) {
            const std::string method = tZeissLevelFileReader::kTexts[lang][row];
            EXPECT_EQ(reader.TextRow(start + start + " " + method), row) << lang << " " << row;
        }
        EXPECT_EQ(reader.language, lang);
        for (int row = 9; row <= 31; ++row) {
            const int found = reader.TextRow(tZeissLevelFileReader::kTexts[lang][row]);
            // A text equal to an earlier row's text keeps that row.
            EXPECT_TRUE(found == row || (found < row && std::string(tZeissLevelFileReader::kTexts[lang][found]) ==
                                                            tZeissLevelFileReader::kTexts[lang][row]))
                << lang << " " << row;
        }
        // Text after a known phrase, here a unit, does not keep the row from being found.
        EXPECT_EQ(reader.TextRow(std::string(tZeissLevelFileReader::kTexts[lang][19]) + " m"), 19);
        // A name ending in .DAT has a row of its own, 32, past the rows of the language table.
        EXPECT_EQ(reader.TextRow("JOB7.DAT"), 32);
    }
    // While the language is unknown the English form is tried first, then the German one.
    tZeissLevelFileReader unknown(nullptr);
    // With no language set, "Rb" and "Lr" both mean 9, and "HD" and "E" both mean 5. Blanks give
    // 27 and an unknown identifier 28.
    for (const auto& [block, number] : std::vector<std::pair<std::string, int>>{
             {"Rb 1", 9}, {"Lr 1", 9}, {"HD 1", 5}, {"E  1", 5}, {"Z  1", 26}, {"   1", 27}, {"?? 1", 28}})
        EXPECT_EQ(unknown.IdentifierNumber(block), number) << block;
    // Once the language is German the English form is no longer tried, so "Rb" counts as unknown.
    unknown.language = 0;
    EXPECT_EQ(unknown.IdentifierNumber("Rb 1"), 28);
    // The padded rows are 21 characters; the double blanks stay.
    EXPECT_STREQ(tZeissLevelFileReader::kTexts[1][20], "Curva  ON/Refract  ON");
    EXPECT_STREQ(tZeissLevelFileReader::kTexts[1][10], "End-Line             ");
    EXPECT_STREQ(tZeissLevelFileReader::kTexts[7][3], "TPPT");
}

TEST_F(LevelReaders, ZeissBlocksValuesAndUnits)
{
    // Feet and inches become metres, 12.5 ft about 3.81 and 12.5 inch about 0.3175, while a value
    // in mm or without a unit keeps its number. Number signs, an empty block and a block too short
    // for a value all give the marker.
    const struct {
        std::string block;
        double value;
    } cases[] = {
        {Block("Z", "2345.12345", "m"), 2345.12345},
        {Block("Z", "12.5", "ft"), 12.5 / 3.28083989501},
        {Block("Z", "12.5", "inch"), 12.5 / 39.37007874012},
        {Block("Z", "12.5", "mm"), 12.5},
        {Block("Z", "-0.25", ""), -0.25},
        {Block("Z", "#####", "m"), kNull},
        {Block(), kNull},
        {"Z", kNull},
    };
    for (const auto& c : cases) {
        const double v = tZeissLevelFileReader::BlockValue(c.block);
        // Compared without tolerance: the result must be the same double as the single division
        // written in the table.
        if (c.value == kNull) EXPECT_EQ(v, kNull) << c.block;
        else EXPECT_EQ(v, c.value) << c.block;
    }
}

TEST_F(LevelReaders, ZeissLinesThatFailOrAreReported)
{
    const struct {
        const char* what;
        std::string file;
        // What Read returns. A sequence the reader cannot interpret ends the import with false and
        // one message; unknown content is merely reported and reading goes on.
        bool ok;
        // In the case with unknown content the three messages come from XX1, Hz and "Some other
        // text"; the .DAT name and the line that is not M5 pass without one.
        int messages;
        // Left empty where Read fails, since the set-ups are then not compared. In the RVVR case
        // the second readings are absent, and the fifth reading, a backsight to B, opens the next
        // set-up. Rz has no side of its own: the sight mode before it makes it 2, 3 or 4.
        std::string setups;
    } cases[] = {
        {"a fourth reading of a double-reading set-up must be a backsight",
         T(1, "Zugbeginn RVVR") + Z(2, "KD1", "A", "", Block("Lr", "1.0", "m")) + Z(3, "KD1", "B", "", Block("Lv", "1.0", "m")) +
             Z(4, "KD1", "B", "", Block("Lv", "1.0", "m")) + Z(5, "KD1", "B", "", Block("Lv", "1.0", "m")),
         false, 1, ""},
        {"a double-reading set-up in order",
         T(1, "Zugbeginn RVVR") + Z(2, "KD1", "A", "", Block("Lr", "1.0", "m")) + Z(3, "KD1", "B", "", Block("Lv", "1.0", "m")) +
             Z(4, "KD1", "B", "", Block("Lv", "1.0", "m")) + Z(5, "KD1", "A", "", Block("Lr", "1.0", "m")) +
             Z(6, "KD1", "B", "", Block("Lr", "1.0", "m")),
         true, 0, "| A/1* B/0| B/1"},
        {"an intermediate reading before any sight mode",
         T(1, "Start-Line BF") + Z(2, "KD1", "A", "", Block("Rb", "1.0", "m")) + Z(3, "KD1", "I", "", Block("Rz", "1.0", "m")),
         false, 1, ""},
        {"an unsupported method", T(1, "Start-Line aBF"), false, 1, ""},
        {"a reading after the end of the line",
         T(1, "Start-Line BF") + T(2, "End-Line") + Z(3, "KD1", "A", "", Block("Rb", "1.0", "m")), false, 1, ""},
        {"a description with ##### yields nothing",
         T(1, "Start-Line BF") + Z(2, "KD1", "A", "#####", Block("Rb", "1.0", "m")) + Z(3, "KD1", "A", "", Block("Rb", "1.0", "m")),
         true, 0, "| A/1*"},
        {"unknown kinds, identifiers and texts are reported and reading goes on",
         T(1, "Start-Line BF") + "For M5|Adr     2|XX1 whatever\n" + Z(3, "KD1", "A", "", Block("Hz", "1.0", "gon"), Block("Rb", "1.0", "m")) +
             T(4, "Some other text") + T(5, "JOB1.DAT") + "not an M5 line\n",
         true, 3, "| A/1*"},
        {"a file naming its .DAT file leaves the language to the identifiers",
         T(1, "ROUTE.dat") + T(2, "Zugbeginn RV") + Z(3, "KD1", "A", "", Block("Lr", "1.0", "m")) + Z(4, "KD1", "B", "", Block("Lv", "1.0", "m")),
         true, 0, "| A/1* B/0"},
        {"intermediate, stake-out and visual sights by sight mode; stake-out design from the last elevation",
         T(1, "Start-Line BF") + Z(2, "KD1", "A", "", Block("Rb", "1.0", "m"), Block(), Block("Z", "50.0", "m")) +
             T(3, "Intermediate sight.") + Z(4, "KD1", "I", "", Block("Rz", "1.0", "m")) + T(5, "Stake out") +
             Z(6, "KD1", "S", "", Block("Rz", "1.0", "m")) + T(7, "Visual measurement") + Z(8, "KD1", "V", "", Block("Rz", "1.0", "m")) +
             T(9, "End of stake out") + Z(10, "KD1", "B", "", Block("Rf", "1.0", "m")),
         true, 0, "| A/1* I/2 S/3 V/4 B/0"},
    };
    for (const auto& c : cases) {
        tImportReporter reporter;
        tZeissLevelFileReader reader(nullptr);
        tLevelObsWriter writer(&reporter, nullptr);
        EXPECT_EQ(reader.Read(tString(File(c.file).c_str()), &reporter, writer), c.ok) << c.what;
        EXPECT_EQ(static_cast<int>(reporter.Lines().size()), c.messages) << c.what << "\n" << reporter.Text();
        if (c.ok) EXPECT_EQ(Setups(writer), c.setups) << c.what;
    }
}

TEST_F(LevelReaders, ZeissStakeOutTakesTheLastElevationAndKeepsEveryDigit)
{
    // The elevation belongs to point Q, yet the stake-out of S takes it as its design elevation:
    // the last one read counts, whatever its point.
    const std::string file = T(1, "Start-Line BF") + Z(2, "KD1", "A", "", Block("Rb", "1.0", "m")) +
                             Z(3, "KD2", "Q", "", Block(), Block(), Block("Z", "2345.12345", "m")) + T(4, "Stake out") +
                             Z(5, "KD1", "S", "", Block("Rz", "1.0", "m"));
    tImportReporter reporter;
    tZeissLevelFileReader reader(nullptr);
    tLevelObsWriter writer(&reporter, nullptr);
    ASSERT_TRUE(reader.Read(tString(File(file).c_str()), &reporter, writer)) << reporter.Text();
    // A stake-out opens no set-up of its own, so A and S lie together in the first one, in the
    // order of the file.
    const auto& obs = writer.Setups().front()->Observations();
    ASSERT_EQ(obs.size(), 2u);
    // Exact comparison, so a detour through float or through rounded text would fail here.
    EXPECT_EQ(obs[1]->designElevation, 2345.12345);
    EXPECT_EQ(reader.lastElevation, 2345.12345);
}

} // namespace levelreader_test
