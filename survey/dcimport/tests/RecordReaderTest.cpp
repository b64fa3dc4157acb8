// The record reader: record codes, the line source, the format check and flags, notes, settings
// notes, stopping, progress, and what truncated or garbled files do.
#include "framework/plan/tFileImport.h"
#include "survey/dcimport/tSDRRecordCode.h"
#include "survey/dcimport/tests/DCTestSupport.h"
#include "survey/dcimport/tests/RecordingReader.h"

#include <random>
#include <string>
#include <vector>

namespace dcimport_reader_test {

using dcimport_testing::Fixture;
using dcimport_testing::tRecordingReader;

TEST(RecordCode, ParseAndFormat)
{
    struct Parse {
        const char* code;
        std::int32_t kind;
        bool ok;
    } parses[] = {
        {"00", 0, true},  {"09", 9, true},   {"13", 13, true},  {"A0", 100, true}, {"B6", 116, true},
        {"C6", 126, true}, {"E4", 144, true}, {"E5", 145, true}, {"1A", 20, true},  {"20", 20, true},
        {"0a", 0, false}, {"1", 10, false},  {"?5", 5, false},  {"", 0, false},    {"Z9", 359, true},
    };
    for (const Parse& p : parses) {
        tSDRRecordCode code;
        EXPECT_EQ(code.Parse(p.code), p.ok) << p.code;
        EXPECT_EQ(code.Kind(), p.kind) << p.code;
        EXPECT_EQ(code.Error(), !p.ok) << p.code;
        EXPECT_EQ(code.Code().str(), p.code);
    }
    struct Format {
        std::int32_t kind;
        const char* code;
        bool ok;
    } formats[] = {{100, "A0", true}, {9, "09", true}, {145, "E5", true}, {359, "Z9", true}, {360, "0", false}, {-5, "0", false}};
    for (const Format& f : formats) {
        tSDRRecordCode code;
        code.Parse("?");  // the flag of an earlier conversion does not carry over
        EXPECT_EQ(code.Format(f.kind), f.ok) << f.kind;
        EXPECT_EQ(code.Code().str(), f.code) << f.kind;
        EXPECT_EQ(code.Error(), !f.ok);
    }
}

class RecordReader : public dcimport_testing::DCReaderTest {
protected:
    static constexpr const char* kHeader = "00NMSDR33 V04-04.00 0001Test header     111111";
    static constexpr const char* kNarrowHeader = "00NMSDR20 V03-05    0001Test header     111111";

    // Reads the lines (joined with CRLF) and answers the transcript; ok gets ReadAll's answer.
    std::string Run(const std::string& bytes, bool* ok = nullptr, bool lineNumbers = false)
    {
        tRecordingReader reader;
        reader.withLineNumbers = lineNumbers;
        EXPECT_TRUE(reader.Open(Write("job.sdr", bytes)));
        const bool result = reader.ReadAll();
        if (ok) *ok = result;
        return reader.transcript;
    }
    static std::string Lines(std::initializer_list<std::string> lines, const char* end = "\r\n")
    {
        std::string s;
        for (const auto& l : lines) s += l + end;
        return s;
    }
    // The lines that ReadLine hands out, after the header has been checked.
    std::vector<std::string> LinesRead(const std::string& bytes)
    {
        tSDRFileReaderBase reader;
        EXPECT_TRUE(reader.Open(Write("lines.sdr", bytes)));
        std::vector<std::string> lines;
        while (reader.ReadLine()) lines.emplace_back(reader.CurrentLine());
        return lines;
    }
};

TEST_F(RecordReader, LineSource)
{
    const std::string h = kNarrowHeader;
    const std::string longLine = "13NT" + std::string(1019, 'x') + "99tail";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CRLF and LF alike", h + "\r\n03NM1\n03NM2\r\n", {h, "03NM1", "03NM2"}},
        {"no line end at the end", h + "\r\n03NM1", {h, "03NM1"}},
        {"empty and blank lines skipped", h + "\r\n\r\n   \r\n\t\n03NM1\r\n\r\n", {h, "03NM1"}},
        {"a lone CR stays in the line", h + "\r\n03NM1\r2\r\n", {h, "03NM1\r2"}},
        {"STX line dropped", "\x02\r\n" + h + "\r\n\x02junk\r\n03NM1\r\n", {h, "03NM1"}},
        {"ETX ends the data", h + "\r\n03NM1\r\n\x03\r\n03NM2\r\n", {h, "03NM1"}},
        {"Ctrl-Z ends the data", h + "\r\n03NM1\x1A" "03NM2\r\n", {h, "03NM1"}},
        {"Ctrl-Z after a CR", h + "\r\n03NM1\r\x1A\n03NM2\r\n", {h, "03NM1\r"}},
        {"long line split at 1023 bytes", h + "\r\n" + longLine + "\r\n", {h, longLine.substr(0, 1023), "99tail"}},
        {"a NUL byte ends the line", h + "\r\n03NM1" + std::string(1, '\0') + "junk\r\n", {h, "03NM1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LinesRead(c.bytes), c.lines) << c.what;
}

// Lines read where they lie in the block are cut as the copied ones are: around the 1,023 bytes
// a line holds, with either line end, and with a NUL or a Ctrl-Z inside them.
TEST_F(RecordReader, LineLengthsAroundTheCut)
{
    const std::string h = kNarrowHeader;
    const auto line = [](std::size_t n) { return "13NT" + std::string(n - 4, 'y'); };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"1,022 bytes and CRLF", h + "\r\n" + line(1022) + "\r\n03NM1\r\n", {h, line(1022), "03NM1"}},
        {"1,022 bytes and LF", h + "\r\n" + line(1022) + "\n03NM1\n", {h, line(1022), "03NM1"}},
        {"1,023 bytes and CRLF", h + "\r\n" + line(1023) + "\r\n03NM1\r\n", {h, line(1023), "03NM1"}},
        {"1,023 bytes and LF", h + "\r\n" + line(1023) + "\n03NM1\n", {h, line(1023), "03NM1"}},
        {"1,022 bytes, a lone CR and LF", h + "\r\n" + line(1022) + "\r\r\n03NM1\r\n", {h, line(1022) + "\r", "03NM1"}},
        {"a NUL and a Ctrl-Z after it", h + "\r\n03NM1" + std::string(1, '\0') + "ab\x1A" "cd\r\n03NM2\r\n", {h, "03NM1"}},
        {"two NULs", h + "\r\n03NM1" + std::string(1, '\0') + "a" + std::string(1, '\0') + "b\r\n03NM2\r\n", {h, "03NM1", "03NM2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LinesRead(c.bytes), c.lines) << c.what;
}

// The file is read in blocks of 64 KiB: a line end, a lone carriage return and a line cut at
// 1023 bytes read alike where a block ends inside them.
TEST_F(RecordReader, LineSourceAcrossReadBlocks)
{
    constexpr std::size_t kBlock = 64 * 1024;
    const std::string h = kNarrowHeader;
    // Lines before the byte at `at` of the file, the last of them ending there.
    const auto filled = [&](std::size_t at, std::vector<std::string>& lines) {
        std::string bytes = h + "\r\n";
        lines = {h};
        while (bytes.size() + 1023 < at) {
            const std::string line = "13NT" + std::string(1000, 'f');
            bytes += line + "\r\n";
            lines.push_back(line);
        }
        const std::string last = "13NT" + std::string(at - bytes.size() - 4, 'l');
        bytes += last;
        lines.push_back(last);
        return bytes;
    };
    struct Case {
        const char* what;
        std::size_t at;       // where the last filled line ends
        std::string after;    // the bytes from there
        std::vector<std::string> more;   // the lines read from there
        std::string lastTail; // added to the last filled line
    } cases[] = {
        {"a CRLF across the blocks", kBlock - 1, "\r\n03NM1\r\n", {"03NM1"}, ""},
        {"a CRLF after the block", kBlock, "\r\n03NM1\r\n", {"03NM1"}, ""},
        {"a lone CR at the end of the block", kBlock - 1, "\r2\r\n03NM1\r\n", {"03NM1"}, "\r2"},
        {"a lone CR at the end of the file", kBlock - 1, "\r", {}, "\r"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const std::string bytes = filled(c.at, lines) + c.after;
        lines.back() += c.lastTail;
        lines.insert(lines.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(LinesRead(bytes), lines) << c.what;
    }
    // A line of 1,023 bytes and more whose cut falls on the end of a block.
    std::vector<std::string> lines;
    std::string bytes = filled(kBlock - 1025, lines) + "\r\n";
    const std::string longLine = "13NT" + std::string(1019, 'x') + "99tail";
    bytes += longLine + "\r\n";
    lines.push_back(longLine.substr(0, 1023));
    lines.push_back("99tail");
    ASSERT_EQ(bytes.size() - longLine.size() - 2 + 1023, kBlock);
    EXPECT_EQ(LinesRead(bytes), lines);
}

TEST_F(RecordReader, FormatCheck)
{
    struct Case {
        const char* what;
        std::string first;
        bool opens;
    } cases[] = {
        {"valid", "00NMSDR33 V04-04.00 0123Any text        111111", true},
        {"digits as sub-code", "00A1SDR33 V04-04.00 9999", true},
        {"one-character sub-code", "00N SDR33 V04-04.00 0123", false},
        {"punctuation in the sub-code", "00N.SDR33 V04-04.00 0123", false},
        {"negative number", "00NMSDR33 V04-04.00 -123", false},
        {"not a header", "02NMSDR33 V04-04.00 0123", false},
        {"code missing", "  NMSDR33 V04-04.00 0123", false},
    };
    for (const Case& c : cases) {
        tSDRFileReaderBase reader;
        EXPECT_EQ(reader.Open(Write("check.sdr", c.first + "\r\n03NM1\r\n")), c.opens) << c.what;
    }
    tSDRFileReaderBase reader;
    EXPECT_FALSE(reader.Open(Write("empty.sdr", "")));
    EXPECT_FALSE(reader.Open(dir_.file("missing.sdr")));
}

TEST_F(RecordReader, FormatTagsChooseWidthsAndFlags)
{
    struct Case {
        const char* tag;
        int realWidth, idWidth;
        bool later, extended, ov;
    } cases[] = {
        {"SDR1 V01        ", 10, 4, false, false, false}, {"SDR20 V03-05    ", 10, 4, true, false, false},
        {"SDR33 V04-04.00 ", 16, 16, true, true, false},   {"OV V10-70       ", 16, 16, true, true, true},
        {"XYZ             ", 10, 4, false, false, false},
    };
    for (const Case& c : cases) {
        tRecordingReader reader;
        ASSERT_TRUE(reader.Open(Write("tag.sdr", std::string("00NM") + c.tag + "0001Header          111111\r\n")));
        ASSERT_TRUE(reader.ReadRecord());
        EXPECT_EQ(reader.RealFieldWidth(), c.realWidth) << c.tag;
        EXPECT_EQ(reader.PointIdWidth(), c.idWidth) << c.tag;
        EXPECT_EQ(reader.IsLaterThanSDR1(), c.later) << c.tag;
        EXPECT_EQ(reader.IsExtendedFormat(), c.extended) << c.tag;
        EXPECT_EQ(reader.IsOVFile(), c.ov) << c.tag;
    }
}

TEST_F(RecordReader, OVVersions)
{
    struct Case {
        const char* tag;
        int flags;  // how many of 4.00, 6.00, ..., 10.70 are set
        bool aborts;
    } cases[] = {
        {"OV V10-70", 8, false}, {"OV V10-00", 7, false}, {"OV V07-70", 6, false}, {"OV V07-50", 5, false},
        {"OV V07-00", 4, false}, {"OV V06-50", 3, false}, {"OV V06", 2, false},    {"OV V04", 1, false},
        {"OV V03-00", 0, false}, {"OV v02-00", 0, false}, {"OV V05-00", 0, true},  {"OV V10-71", 0, true},
        {"OV 10-70", 0, true},
    };
    for (const Case& c : cases) {
        std::string tag = c.tag;
        tag.resize(16, ' ');
        bool ok = true;
        tRecordingReader reader;
        ASSERT_TRUE(reader.Open(Write("ov.sdr", "00NM" + tag + "0001Header          111111\r\n03NM         1\r\n")));
        ok = reader.ReadAll();
        const bool flags[] = {reader.OVAtLeast400(), reader.OVAtLeast600(), reader.OVAtLeast650(), reader.OVAtLeast700(),
                              reader.OVAtLeast750(), reader.OVAtLeast770(), reader.OVAtLeast1000(), reader.OVAtLeast1070()};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(flags[i], i < c.flags) << c.tag << " flag " << i;
        EXPECT_EQ(ok, !c.aborts) << c.tag;
        EXPECT_EQ(reader.UnsupportedVersion(), c.aborts) << c.tag;
        // The header's handler runs either way; an unknown version reads nothing after it.
        EXPECT_EQ(reader.transcript.rfind("OnRecord00 ", 0), 0u) << c.tag;
        EXPECT_EQ(reader.transcript.find("OnRecord03") != std::string::npos, !c.aborts) << c.tag;
    }
}

TEST_F(RecordReader, NotesFollowingARecord)
{
    const std::string t = Run(Lines({kNarrowHeader, "02NM0012   100.000   200.000    10.000     1.500STN", "",
                                     "B6NMNote of the station", "03NM     1.500", "B6NMNote on its own",
                                     "02NM0013   100.000   200.000    10.000     1.500NOTELESS", "", "03NM     2.000"}));
    EXPECT_NE(t.find("OnRecord02 kind=2 sub=\"NM\" pointId=12/\"12\" north=100 east=200 elevation=10 distance1=1.5 "
                     "code=\"Note of the station\""),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("OnRecordB6 kind=116 sub=\"NM\" text=\"Note on its own\""), std::string::npos) << t;
    // An empty line after a record that takes a note does not end the data.
    EXPECT_NE(t.find("code=\"NOTELESS\""), std::string::npos) << t;
    EXPECT_NE(t.find("OnRecord03 kind=3 sub=\"NM\" distance1=2\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("OnRecordB6 kind=116 sub=\"NM\" text=\"Note of"), std::string::npos) << t;
}

// Long and short notes and note texts one after the other: each record holds its own text only.
TEST_F(RecordReader, EachNoteHoldsItsOwnText)
{
    const std::string t = Run(Lines({kNarrowHeader, "09F100120013   123.456   90.0000   45.0000FIRST",
                                     "B6NMA note of a good many more bytes than fit in place",
                                     "09F100120014     1.000    2.0000    3.0000SECOND", "B6NMShort",
                                     "09F100120015     1.000    2.0000    3.0000PLAIN",
                                     "13NTA note record of a good many bytes", "13NTBrief", "13NT", "03NM1"}));
    const std::vector<std::string> expected = {
        "code=\"A note of a good many more bytes than fit in place\"", "code=\"Short\"", "code=\"PLAIN\"",
        "OnRecord13 kind=13 sub=\"NT\" text=\"A note record of a good many bytes\"\n",
        "OnRecord13 kind=13 sub=\"NT\" text=\"Brief\"\n", "OnRecord13 kind=13 sub=\"NT\" text=\"\"\n",
        "OnRecord03 kind=3"};
    std::size_t at = 0;
    for (const std::string& part : expected) {
        at = t.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << "\n" << t;
    }
}

// Puts a value into every field a record has, as a handler that works in the record might.
class tFieldScribbler {
public:
    void D(const char*, double& v) { v = 77.5; }
    void A(const char*, double& v) { v = 1.25; }
    void AZ(const char*, double& v) { v = 2.5; }
    void NEZ(const char*, double& n, const char*, double& e, const char*, double& z) { n = e = z = 9.75; }
    void PI(const char*, tSDRPointId& v)
    {
        v.number = 4242;
        v.name = "SCRIBBLED NAME OF MANY BYTES";
    }
    void T(const char*, tString& v, int) { v = "SCRIBBLED TEXT OF MANY BYTES"; }
    void TQ(const char*, tString& v, int) { v = "SCRIBBLED CODE OF MANY BYTES"; }
    void DG(const char*, std::int8_t& v) { v = 7; }
    template <class T> void Set(const char*, T& v) { v = T(9); }
};

// Records its records, then scribbles over every field of each of them.
class tScribblingReader : public tRecordingReader {
public:
    template <class R>
    void Scribble(R& r)
    {
        r.kind = 200;
        r.subCode = "ZZ";
        tFieldScribbler s;
        r.Visit(s);
    }
    void OnRecord02(tSDRRecordCode02& r) override { tRecordingReader::OnRecord02(r), Scribble(r); }
    void OnRecord03(tSDRRecordCode03& r) override { tRecordingReader::OnRecord03(r), Scribble(r); }
    void OnRecord07(tSDRRecordCode07& r) override { tRecordingReader::OnRecord07(r), Scribble(r); }
    void OnRecord13(tSDRRecordCode13& r) override { tRecordingReader::OnRecord13(r), Scribble(r); }
    void OnRecord09(tSDRRecordCode09& r, tStakeOutList& l) override { tRecordingReader::OnRecord09(r, l), Scribble(r); }
    void OnRecord09MC(tSDRRecordCode09& r, tStakeOutList& l) override { tRecordingReader::OnRecord09MC(r, l), Scribble(r); }
    void OnRecord11(tSDRRecordCode11& r, tStakeOutList& l) override { tRecordingReader::OnRecord11(r, l), Scribble(r); }
    void OnRecord69(tSDRRecordCode69& r, tStakeOutList& l) override { tRecordingReader::OnRecord69(r, l), Scribble(r); }
};

// A record of a kind read before starts as a new record would: what a handler left in the last
// one (or what a full line filled in) is not seen in the next one, down to a line cut short
// after its sub-code.
TEST_F(RecordReader, EachRecordStartsAfresh)
{
    const std::string bytes = Lines(
        {kNarrowHeader, "02NM0012   100.000   200.000    10.000     1.500STN", "B6NMNote of the station",
         "02NM", "02NM0013", "03NM     1.500", "03NM", "07NM00120013   45.0000    0.0000", "07NM",
         "08KI0014  1500.000  2500.000   150.000CTRL", "08NM", "08KI0015",
         "09F100120013   123.456   90.0000   45.0000FIRST", "B6NMA note", "09F1", "09MC00120014     1.000    2.0000    3.0000AZ",
         "09MC", "11NM00120016  123.4567    33.300    -1.500SIDE", "11NM", "13NTA note record", "13NT", "03NM1"});
    tRecordingReader plain;
    ASSERT_TRUE(plain.Open(Write("plain.sdr", bytes)));
    ASSERT_TRUE(plain.ReadAll());
    tScribblingReader scribbling;
    ASSERT_TRUE(scribbling.Open(Write("scribbled.sdr", bytes)));
    ASSERT_TRUE(scribbling.ReadAll());
    EXPECT_EQ(scribbling.transcript, plain.transcript);
    // The short lines read as empty records.
    EXPECT_NE(plain.transcript.find("OnRecord02 kind=2 sub=\"NM\" pointId=-1/\"\" north=null"), std::string::npos)
        << plain.transcript;
    EXPECT_EQ(plain.transcript.find("SCRIBBLED"), std::string::npos);
}

TEST_F(RecordReader, DistanceUnitNote)
{
    const std::string t = Run(Lines({kNarrowHeader, "03NM       100", "13DU2 feet", "03NM       100", "13DUx", "03NM       100",
                                     "13DU3", "03NM       100", "13DU1", "03NM       100"}));
    EXPECT_EQ(t.find("OnRecord13"), std::string::npos) << t;
    EXPECT_NE(t.find("distance1=100\nOnRecord03 kind=3 sub=\"NM\" distance1=30.480000000029015\n"
                     "OnRecord03 kind=3 sub=\"NM\" distance1=30.480000000029015\n"
                     "OnRecord03 kind=3 sub=\"NM\" distance1=30.480060960152887\n"
                     "OnRecord03 kind=3 sub=\"NM\" distance1=100\n"),
              std::string::npos)
        << t;
}

TEST_F(RecordReader, SettingsNotesSetTheJobRecordInTurn)
{
    struct Probe : tRecordingReader {
        std::vector<std::int32_t> settings;
        void OnRecord13(tSDRRecordCode13& r) override
        {
            tRecordingReader::OnRecord13(r);
            settings.push_back(JobRecord().setting5 * 100 + JobRecord().setting4 * 10 + JobRecord().setting3);
        }
    };
    Probe reader;
    ASSERT_TRUE(reader.Open(Write("cp.sdr", Lines({kHeader, "10NMJOB             111111", "13CPSea level: No",
                                                   "13CPC and R: Yes", "13CPAtmos: No", "13CPNo colon no change",
                                                   "13CPSea level: Yes", "13CPC and R: YES"}))));
    EXPECT_TRUE(reader.ReadAll());
    // Job record settings start as 0 (file character 1); each note sets 5, 4, 3, then 5 again; an
    // upper-case N or E after the colon gives 0.
    EXPECT_EQ(reader.settings, (std::vector<std::int32_t>{0, 10, 10, 10, 110, 100}));
}

TEST_F(RecordReader, JobRecordSettingsCarryOverInNarrowFiles)
{
    const std::string t = Run(Lines({kNarrowHeader, "05NM       760        20", "10NMJOB             222212",
                                     "11NM   1   2        90       100         5CODE"}));
    // Before any job record the refraction coefficient is 0.2; a narrow job record reads its name only.
    EXPECT_NE(t.find("value1=null refraction=0.20000000000000001"), std::string::npos) << t;
    EXPECT_NE(t.find("setting1=1 setting2=1 setting3=1 setting4=1 refraction=0.20000000000000001 setting5=1"), std::string::npos) << t;
    EXPECT_NE(t.find("flag1=1 flag2=1 jobSetting5=1"), std::string::npos) << t;
}

// A 24 line's latitude and longitude are sixteen characters wide in a narrow file too; its point id
// and height keep the narrow widths, and so do the lines after it. A 52 line reads its angles at
// the file's width, and its solution code 5 gives class 2.
TEST_F(RecordReader, PositionLinesOfANarrowFile)
{
    const std::string t = Run(Lines({kNarrowHeader, "24NM0024            47.5          8.2500     500.0CODE24",
                                     "52SO0052      47.5      8.25     400.0CODE52          5", "03NM     1.250"}));
    EXPECT_NE(t.find("OnRecord66 kind=66 sub=\"NM\" pointId=24/\"24\" angle1=0.82903139469730658 "
                     "angle2=0.14398966328953219 distance1=500 code=\"CODE24\" digit1=1 digit2=1 distance2=0 distance3=0"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("OnRecord66 kind=66 sub=\"SO\" pointId=52/\"52\" angle1=0.82903139469730658 "
                     "angle2=0.14398966328953219 distance1=400 code=\"CODE52\" digit1=1 digit2=2 distance2=0 distance3=0"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("OnRecord03 kind=3 sub=\"NM\" distance1=1.25\n"), std::string::npos) << t;
}

TEST_F(RecordReader, HeaderInFeetWithUSFeetDisplay)
{
    Settings().CoordinateUnits(static_cast<tLengthUnits>(7));
    const std::string t = Run(Lines({"00NMSDR20 V03-05    0001Test header     121111", "03NM       100"}));
    EXPECT_NE(t.find("distanceUnit=3"), std::string::npos) << t;
    EXPECT_NE(t.find("distance1=30.480060960152887"), std::string::npos) << t;
}

TEST_F(RecordReader, AHandlerEndsReadingAfterItsRecord)
{
    struct Stopper : tRecordingReader {
        void OnRecord03(tSDRRecordCode03& r) override
        {
            tRecordingReader::OnRecord03(r);
            SetKeepReading(false);
        }
    };
    Stopper reader;
    ASSERT_TRUE(reader.Open(Write("stop.sdr", Lines({kNarrowHeader, "03NM1", "03NM2", "03NM3"}))));
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(reader.transcript.find("OnRecord03 kind=3 sub=\"NM\" distance1=2"), std::string::npos);
    EXPECT_NE(reader.transcript.find("distance1=1\nOnEndOfFile\n"), std::string::npos) << reader.transcript;
}

TEST_F(RecordReader, CancellingInTheProgressWindowFailsTheRead)
{
    struct Cancel : tFileImportProgress {
        int calls = 0;
        int Progress(std::int64_t) override { return ++calls < 2; }
    } progress;
    tRecordingReader reader;
    reader.SetProgress(&progress);
    ASSERT_TRUE(reader.Open(Write("cancel.sdr", Lines({kNarrowHeader, "03NM1", "03NM2", "03NM3"}))));
    EXPECT_FALSE(reader.ReadAll());
    EXPECT_EQ(progress.calls, 2);
    EXPECT_NE(reader.transcript.find("distance1=1\nOnEndOfFile\n"), std::string::npos) << reader.transcript;
}

TEST_F(RecordReader, LineNumbersCountTheFilesLines)
{
    const std::string t = Run(Lines({kNarrowHeader, "", "03NM1", "02NM0012", "B6NMNote", "03NM2"}), nullptr, true);
    EXPECT_NE(t.find("distance1=1 @3\n"), std::string::npos) << t;
    EXPECT_NE(t.find("code=\"Note\" @5\n"), std::string::npos) << t;
    EXPECT_NE(t.find("distance1=2 @6\n"), std::string::npos) << t;
    EXPECT_EQ(tSDRFileReaderBase::CurrentRecordKind(), 3);
}

TEST_F(RecordReader, CodesOutsideTheTableGoToTheUnknownHandler)
{
    // "1A" is kind 20, which has no handler; group and stake-out codes alone have none either.
    // Lines whose code is garbled ("zz", "0", "?0", "A?") are not records and are skipped.
    const std::string t = Run(Lines({kNarrowHeader, "1A", "zz", "0", "62NM", "?0NM", "A0NM", "A?NM", "03NM1"}));
    EXPECT_EQ(t.substr(t.find('\n') + 1),
              "OnUnknownRecord kind=20\nOnUnknownRecord kind=62\nOnUnknownRecord kind=100\n"
              "OnRecord03 kind=3 sub=\"NM\" distance1=1\nOnEndOfFile\n")
        << t;
    EXPECT_NE(t.find("angleUnit=1 distanceUnit=1"), std::string::npos);
}

// A line read ahead after a measurement (for its note, then for its stake-out run) and handed
// back is read by its code again each time: garbled and blank codes stay no record, and the line
// after them is read as it stands.
TEST_F(RecordReader, LinesReadAheadKeepTheirCodes)
{
    const std::string t = Run(Lines({kNarrowHeader, "09F100120013   123.456   90.0000   45.0000CODE", "zz", "  NM",
                                     "B6NMStanding alone", "11NM00120014   12.5000    33.300    -1.500SIDE", "?0NM",
                                     "03NM1"}));
    const std::size_t measured = t.find("OnRecord09 kind=9 sub=\"F1\"");
    const std::size_t note = t.find("OnRecordB6 kind=116 sub=\"NM\" text=\"Standing alone\"");
    const std::size_t side = t.find("OnRecord11 kind=11");
    const std::size_t last = t.find("OnRecord03 kind=3 sub=\"NM\" distance1=1\n");
    ASSERT_NE(measured, std::string::npos) << t;
    EXPECT_NE(t.find("code=\"CODE\"", measured), std::string::npos) << t;
    ASSERT_NE(note, std::string::npos) << t;
    ASSERT_NE(side, std::string::npos) << t;
    ASSERT_NE(last, std::string::npos) << t;
    EXPECT_LT(measured, note);
    EXPECT_LT(note, side);
    EXPECT_LT(side, last);
    EXPECT_EQ(t.find("OnRecord09", measured + 1), std::string::npos) << t;
    EXPECT_EQ(t.find("OnRecord11", side + 1), std::string::npos) << t;
    EXPECT_EQ(t.find("OnUnknownRecord"), std::string::npos) << t;
}

// A last line without its line end is read as a record when it holds every field its kind's
// layout reads (a note or a long text at its end may be of any length), wherever it stands (alone,
// or in a stake-out run); else it is left out as a record the file was cut inside.
TEST_F(RecordReader, ALastLineWithoutItsLineEndIsReadWhenItsFieldsAreWhole)
{
    const std::string h = std::string(kNarrowHeader) + "\r\n";
    // A narrow coordinate record of point 1 (54 bytes), ended.
    const std::string point = "08KI0001    1200.0    2300.0    103.25PEG             \r\n";
    ASSERT_EQ(point.size(), 56u);
    enum End { kWhole, kCut, kNeither };
    struct Case {
        const char* what;
        std::string bytes;
        End end;
        int line;               // the last line, for kWhole and kCut
        const char* read;       // a record of the transcript, or what it must not hold (for kCut)
    } cases[] = {
        {"all of its one field", h + "03NM     1.500", kWhole, 2, "OnRecord03 kind=3 sub=\"NM\" distance1=1.5"},
        {"its field and a carriage return", h + "03NM     1.500\r", kWhole, 2, "OnRecord03 kind=3 sub=\"NM\" distance1=1.5"},
        {"its field cut", h + "03NM     1.5", kCut, 2, "OnRecord03"},
        {"a note of any length", h + "13NMFence post", kWhole, 2, "OnRecord13 kind=13 sub=\"NM\" text=\"Fence post\""},
        {"a note cut in its sub-code", h + "13N", kCut, 2, "OnRecord13"},
        {"an attribute text of any length", h + "89NMColour              red", kWhole, 2, "OnRecord89 kind=89 sub=\"NM\" name=\"Colour\" text1=\"red\""},
        {"an attribute cut in its name", h + "89NMColour", kCut, 2, "OnRecord89"},
        {"a stake-out record in its run", h + point + "A0NMSO-1            3", kWhole, 3,
         "  stake-out A0 kind=100 sub=\"NM\" text1=\"SO-1\" digit1=3"},
        {"a stake-out record cut", h + point + "A0NMSO-1", kCut, 3, "stake-out"},
        {"a header alone", std::string(kNarrowHeader), kWhole, 1, "OnRecord00 kind=0 sub=\"NM\" formatTag=\"SDR20 V03-05\""},
        {"a code without a layout", h + "1ANM     1.500", kCut, 2, "OnUnknownRecord"},
        {"a Ctrl-Z end mark", h + "03NM1\x1A", kNeither, 0, "OnRecord03 kind=3 sub=\"NM\" distance1=1"},
        {"an end-of-text line", h + "03NM1\r\n\x03" "58903", kNeither, 0, "OnRecord03 kind=3 sub=\"NM\" distance1=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tRecordingReader reader;
        ASSERT_TRUE(reader.Open(Write("end.sdr", c.bytes)));
        EXPECT_TRUE(reader.ReadAll());
        const std::string& t = reader.transcript;
        const std::size_t start = c.bytes.rfind('\n') + 1;  // 0 where there is no line end
        const std::string last = c.bytes.substr(start);
        const auto& whole = reader.UnendedRecord();
        const auto& cut = reader.CutRecord();
        EXPECT_EQ(whole.line, c.end == kWhole ? c.line : 0);
        EXPECT_EQ(cut.line, c.end == kCut ? c.line : 0);
        if (c.end != kNeither) {
            const auto& noted = c.end == kWhole ? whole : cut;
            EXPECT_EQ(noted.byte, static_cast<std::int64_t>(start));
            EXPECT_EQ(noted.text, last);
        }
        EXPECT_EQ(t.find(c.read) != std::string::npos, c.end != kCut) << t;
        EXPECT_NE(t.find("OnEndOfFile"), std::string::npos) << t;
    }
}

// Every prefix of every fixture, and random bytes behind a valid header, read without a fault.
TEST_F(RecordReader, TruncatedAndGarbledFilesReadSafely)
{
    for (const char* name : {"narrow.sdr", "wide.sdr", "ov1070.sdr"}) {
        const std::string bytes = suite_testing::readFile(Fixture(name));
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t n = 0; n <= bytes.size(); n += 1 + bytes.size() / 150) {
            tRecordingReader reader;
            if (reader.Open(Write("cut.sdr", bytes.substr(0, n)))) reader.ReadAll();
        }
    }
    std::mt19937 random(54);
    for (int round = 0; round < 100; ++round) {
        std::string bytes = std::string(kHeader) + "\r\n";
        const int n = static_cast<int>(random() % 3000);
        for (int i = 0; i < n; ++i) {
            // Mostly record-like text, with line ends and any byte among it.
            const unsigned pick = random() % 16;
            if (pick == 0)
                bytes += "\r\n";
            else if (pick == 1)
                bytes += static_cast<char>(random() % 256);
            else
                bytes += "0123456789ABCDE  .-+"[random() % 20];
        }
        tRecordingReader reader;
        ASSERT_TRUE(reader.Open(Write("random.sdr", bytes)));
        reader.ReadAll();
    }
}

}  // namespace dcimport_reader_test
