// The data collector record writer: lines checked byte by byte against hand-made golden lines, the
// dialects and units the header announces, over-long codes carried into notes, values that do not
// fit their fields, and whole files read back by the data collector reader (and the independent
// column cutter) giving the fields written.
#include "survey/dcimport/tests/DCTestSupport.h"
#include "survey/dcimport/tests/RecordingReader.h"
#include "survey/export/tSDRFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sdrwriter_test {

// Records hold angles in radians, so the tests build them from this constant. With angle unit 1 in
// the header, kPi itself goes out as 180.000000.
constexpr double kPi = 3.14159265358979323846;

// Builds the 00 record that a writer needs before the others, because its producer text and unit
// codes decide how the later lines are laid out and scaled. The header line is fixed columns:
// kind, sub code, 16 for the producer, 4 for the number, 16 for the text, then six digits at index
// 40. Those digits are angle, distance, pressure, temperature, coordinate order and unit6, so
// distance is index 41 and order is index 44.
tSDRRecordCode00 Header(const char* producer, int angle = 1, int distance = 1, int order = 1)
{
    tSDRRecordCode00 h;
    h.subCode = "NM";
    h.formatTag = producer;
    h.headerNumber = 0;
    h.headerText = "19-Dec-26 10:00";
    h.angleUnit = static_cast<std::int8_t>(angle);
    h.distanceUnit = static_cast<std::int8_t>(distance);
    // Pressure and temperature follow the distance code but stop at 2, so distance 3 gives 3 for
    // lengths and 2 for these two.
    h.pressureUnit = h.temperatureUnit = static_cast<std::int8_t>(distance >= 2 ? 2 : 1);
    h.coordinateOrder = static_cast<std::int8_t>(order);
    h.unit6 = 1;
    return h;
}

// Widens a golden value to its column width. With left true the text starts the field and blanks
// follow, as codes and notes are written; with false the blanks come first, as for wide point
// names. Text already at or over the width comes back whole, so Pad never hides an over-long value
// by cutting it.
std::string Pad(std::string s, std::size_t width, bool left = true)
{
    if (s.size() < width) s = left ? s + std::string(width - s.size(), ' ') : std::string(width - s.size(), ' ') + s;
    return s;
}

// The lines of a file; every line must end in CR LF.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        // These checks are EXPECT and not ASSERT because a gtest ASSERT returns without a value,
        // which a function giving back a vector cannot do.
        EXPECT_NE(end, std::string::npos) << "a line without CR LF: " << bytes.substr(start);
        // The loop has to stop here: npos + 2 wraps round to 1, so the search would start again
        // near the beginning of the file.
        if (end == std::string::npos) break;
        // A bare LF inside a line would otherwise pass unseen, since only the CR LF pair splits
        // lines.
        EXPECT_EQ(bytes.substr(start, end - start).find('\n'), std::string::npos);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Compares the reader's transcript (its record lines after the header) with the records
// expected, reals to the file's resolution.
void ExpectTranscript(const std::string& readerTranscript, const std::vector<std::string>& expected)
{
    std::istringstream got(readerTranscript);
    std::vector<std::string> transcript;
    // rfind with position 0 is a prefix test. Other transcript lines are dropped, so the caller
    // lists record lines only and leaves out the header.
    for (std::string l; std::getline(got, l);)
        if (l.rfind("OnRecord", 0) == 0 && l.rfind("OnRecord00", 0) != 0) transcript.push_back(l);
    ASSERT_EQ(transcript.size(), expected.size()) << readerTranscript;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Reals compare to the file's resolution (angles pass through degrees).
        std::istringstream a(expected[i]), b(transcript[i]);
        std::string ta, tb;
        while (a >> ta) {
            ASSERT_TRUE(b >> tb) << transcript[i];
            const auto eq = ta.find('=');
            // Tokens have the form name=value. The numeric comparison is used only when both sides
            // carry the same name, so a value under a different name falls through to the exact
            // comparison and fails there.
            if (eq != std::string::npos && tb.compare(0, eq + 1, ta, 0, eq + 1) == 0) {
                char* endA = nullptr;
                char* endB = nullptr;
                const double va = std::strtod(ta.c_str() + eq + 1, &endA);
                const double vb = std::strtod(tb.c_str() + eq + 1, &endB);
                // Both values must be numbers to their last character, and the expected one must
                // not be empty. A text such as 12X leaves strtod short of the end and is compared
                // as text.
                if (*endA == '\0' && *endB == '\0' && endA != ta.c_str() + eq + 1) {
                    // The tolerance is relative above 1 and absolute below it: 6378137 may differ
                    // by about 6.4e-5, while 0.0001 may differ by 1e-11. The text of the file
                    // keeps only a limited number of digits, so exact equality would fail.
                    EXPECT_NEAR(va, vb, 1e-11 * std::max(1.0, std::fabs(va))) << ta << " / " << tb;
                    continue;
                }
            }
            EXPECT_EQ(ta, tb) << expected[i] << "\n" << transcript[i];
        }
    }
}

// Fixture shared by the tests. It takes its temporary folder and file helpers from the reader's
// fixture, so a written file can be handed straight to the reader.
class FileWriter : public dcimport_testing::DCReaderTest {
protected:
    // Writes the records (the header first) into a new file and answers its lines.
    std::vector<std::string> WriteLines(std::vector<tSDR_BaseRecord*> records, int append = 0,
                                        const std::string& name = "out.dc")
    {
        tSDRFileWriter writer(append);
        const std::string path = dir_.file(name);
        EXPECT_EQ(writer.Open(path), 1);
        for (tSDR_BaseRecord* r : records) EXPECT_EQ(writer.WriteRecord(r), 1) << "kind " << r->kind;
        // Close must come before the file is read, because a writer dropped without Close leaves
        // nothing at the path.
        EXPECT_EQ(writer.Close(), 1);
        return Lines(suite_testing::readFile(path));
    }
};

TEST_F(FileWriter, NarrowDialectOfSDR2)
{
    tSDRRecordCode00 h = Header("SDR20 V03-05");
    tSDRRecordCode10 job;
    job.subCode = "NM";
    job.jobName = "JOB1";
    // Set on purpose although the narrow job line has no place for it: the golden line ends after
    // the 16 columns of the name.
    job.setting2 = 1;
    tSDRRecordCode08 p;
    p.subCode = "KI";
    p.pointId.number = 7;
    p.pointId.name = "7";
    p.north = 1234.5678;
    p.east = -12.25;
    p.code = "CODE";
    tSDRRecordCode03 length;
    length.subCode = "NM";
    length.distance1 = 1.5;
    const auto lines = WriteLines({&h, &job, &p, &length});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "00NMSDR20 V03-05    000019-Dec-26 10:00 111111");
    EXPECT_EQ(lines[1], "10NMJOB1            ") << "the narrow job line holds the job name alone";
    // The columns are 4 for the point number, 10 for each real and 16 for the code. 7 becomes
    // 0007, the minus sign of -12.250000 uses one of its ten columns, and the elevation, never
    // set, is ten blanks.
    EXPECT_EQ(lines[2], "08KI00071234.56780-12.250000          CODE            ");
    EXPECT_EQ(lines[3], "03NM1.50000000");
}

TEST_F(FileWriter, WideDialectOfFieldSoftwareWithLongNotes)
{
    tSDRRecordCode00 h = Header("OV V10-70");
    tSDRRecordCode10 job;
    job.subCode = "NM";
    job.jobName = "JOB1";
    job.setting1 = 0;
    job.setting2 = job.setting3 = job.setting4 = 1;
    job.refraction = 0.0;
    job.setting5 = 1;
    tSDRRecordCode08 p;
    p.subCode = "KI";
    p.pointId.number = 0;
    p.pointId.name = "PT100";
    p.north = 5000.125;
    p.east = kNullDouble;
    p.elevation = 0.5;
    p.code = "ABCDEFGHIJ KLMNOPQR";  // 19 characters
    const auto lines = WriteLines({&h, &job, &p});
    ASSERT_EQ(lines.size(), 4u);
    // The digits are setting1 to setting4, the coefficient, then setting5. A choice of 0 is
    // written as 1 and a choice of 1 as 2, which gives 1 2 2 2 1 2 for the values above.
    EXPECT_EQ(lines[1], "10NMJOB1            122212") << "six option digits; coefficient 0 gives 1";
    // Wide fields take 16 columns each, with the point name set to the right. The null east leaves
    // its column blank so that the elevation stays in place. The code column is blank too, since
    // 19 characters do not fit 16.
    EXPECT_EQ(lines[2], "08KI" + Pad("PT100", 16, false) + "5000.12500000000" + std::string(16, ' ') +
                            "0.50000000000000" + std::string(16, ' '));
    // This producer has a long note kind, so the code goes whole into a B6 line after its point,
    // filled to 100 columns, and nothing is cut.
    EXPECT_EQ(lines[3], "B6NM" + Pad("ABCDEFGHIJ KLMNOPQR", 100));
}

// These producers get the start of a long code in the 16 columns, ended by a dash, and the rest in
// a 13 note straight after the point line. The dash uses a column, so at most 15 characters of the
// code stay in the field.
TEST_F(FileWriter, OverLongCodesWithoutLongNotesAreCutAtTheLastSpace)
{
    // In the first case the last space that leaves room is at index 13, so the field is ONE TWO
    // THREE- and the space itself is dropped. Twenty letters without a space are cut after 15.
    // Outer blanks go before the cut, or the third field would begin with two of them. Exactly 16
    // characters fit, so no dash and no note appear.
    const struct {
        const char* producer;
        const char* code;
        const char* field;
        const char* note;
    } cases[] = {
        {"SDR33 V04-04.00", "ONE TWO THREE FOUR FIVE", "ONE TWO THREE-", "FOUR FIVE"},
        {"SDR33 V04-04.00", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO-", "PQRST"},
        {"OV V06-50", "  ONE TWO THREE FOUR  ", "ONE TWO THREE-", "FOUR"},
        {"SDR33 V04-04.00", "EXACTLY SIXTEEN.", "EXACTLY SIXTEEN.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        tSDRRecordCode00 h = Header(c.producer);
        tSDRRecordCode08 p;
        p.subCode = "KI";
        p.pointId.name = "1";
        p.code = c.code;
        const auto lines = WriteLines({&h, &p});
        ASSERT_EQ(lines.size(), c.note ? 3u : 2u);
        // The code starts at 68: 4 for kind and sub code, 16 for the point name and three
        // coordinates of 16.
        EXPECT_EQ(lines[1].substr(4 + 16 + 48), Pad(c.field, 16));
        if (c.note) EXPECT_EQ(lines[2], "13NM" + Pad(c.note, 60));
    }
}

TEST_F(FileWriter, RealsAnglesAndLengthsInTheHeadersUnits)
{
    // A quarter circle is 100 in angle unit 2 and 1600 in unit 3. Reals fill their field, 10
    // columns narrow and 16 wide, counting sign and point, and small values stay in plain
    // notation. Converted lengths keep twelve significant digits and are then filled with zeros,
    // as in 3.28083333333000. Null is a blank field whatever the unit.
    const struct {
        const char* producer;
        int angle, distance;
        int kind;  // 3 length, 4 angle
        double value;
        const char* field;
        // The distance digit expected in the header line. Code 3 reaches the file as 3 for the OV
        // producer and as 2 for SDR33, yet the length is scaled by the same 3.280833 in both.
        char headerDistance;
    } cases[] = {
        {"SDR20 V03-05", 2, 1, 4, kPi / 2, "100.000000", '1'},
        {"SDR20 V03-05", 3, 1, 4, kPi / 2, "1600.00000", '1'},
        {"SDR20 V03-05", 1, 1, 4, kPi, "180.000000", '1'},
        {"SDR20 V03-05", 1, 1, 4, kNullDouble, "          ", '1'},
        {"SDR33 V04-04.00", 1, 3, 3, 1.0, "3.28083333333000", '2'},
        {"OV V10-70", 1, 3, 3, 1.0, "3.28083333333000", '3'},
        {"OV V10-70", 1, 2, 3, 1.0, "3.28083989501000", '2'},
        {"OV V10-70", 1, 1, 3, kNullDouble, "                ", '1'},
        {"OV V10-70", 1, 1, 3, -0.000125, "-0.0001250000000", '1'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.producer) + " " + c.field);
        tSDRRecordCode00 h = Header(c.producer, c.angle, c.distance);
        tSDRRecordCode03 length;
        length.subCode = "NM";
        length.distance1 = c.value;
        tSDRRecordCode04 angle;
        angle.subCode = "NM";
        angle.angle1 = c.value;
        // Both records carry the value and only the one of the wanted kind is written. The cast
        // gives the two branches of the conditional a common pointer type.
        const auto lines = WriteLines({&h, c.kind == 3 ? static_cast<tSDR_BaseRecord*>(&length) : &angle});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0][41], c.headerDistance) << "US feet are feet to other producers";
        // Only the first field after the sub code is compared; the lengths of the golden texts set
        // how far.
        EXPECT_EQ(lines[1].substr(4, std::string(c.field).size()), c.field);
    }
}

// Order 2 swaps the columns of a point record but not those of a D6 line, so a reader or writer
// that applied the header's order to every kind would exchange north and east in lines.
TEST_F(FileWriter, CoordinateOrderPutsEastFirstExceptInLinesAndArcs)
{
    tSDRRecordCode00 h = Header("OV V10-70", 1, 1, 2);
    tSDRRecordCode08 p;
    p.subCode = "KI";
    p.pointId.name = "A";
    p.north = 100.0;
    p.east = 200.0;
    p.elevation = 3.0;
    tSDRRecordCodeD6 line;
    line.subCode = "KI";
    line.pointId.name = "A";
    line.north = 100.0;
    line.east = 200.0;
    line.pointId2.name = "B";
    line.north2 = 110.0;
    line.east2 = 210.0;
    const auto lines = WriteLines({&h, &p, &line});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(40, 6), "111121");
    EXPECT_EQ(lines[1].substr(20, 48), "200.000000000000100.0000000000003.00000000000000");
    EXPECT_EQ(lines[2].substr(4 + 16 + 42 + 16, 32), "100.000000000000200.000000000000");
    // The second pair starts 64 columns after the first: three coordinates of 16 and the second
    // point's name of 16 lie between them.
    EXPECT_EQ(lines[2].substr(4 + 16 + 42 + 80, 32), "110.000000000000210.000000000000");
}

// Runs the same records through both dialects, since the time field changes width with them: four
// digits of week, then seconds in 10 columns narrow or 16 wide.
TEST_F(FileWriter, GPSTimesAndKindsOutsideTheTable)
{
    for (const bool wide : {false, true}) {
        tSDRRecordCode00 h = Header(wide ? "OV V10-70" : "SDR20 V03-05");
        tSDRRecordCode71 r;
        r.subCode = "NM";
        r.digit1 = 1;
        r.gpsTime = tGPSTime(1234, 345600.5, tDate(1980, 1, 6));
        r.digit2 = 2;
        r.number1 = 3;
        r.pointId.number = 5;
        r.pointId.name = "5";
        // A copy that differs only in its time. Week 987 has three digits and must be filled to
        // 0987, or the seconds would move one column to the left.
        tSDRRecordCode71 early = r;
        early.gpsTime = tGPSTime(987, 0.25, tDate(1980, 1, 6));
        tSDR_BaseRecord outside;
        // A kind with no layout of its own. WriteRecord still answers 1, but the line holds the
        // kind alone, without even the sub code.
        outside.kind = 14;
        outside.subCode = "NM";
        const auto lines = WriteLines({&h, &r, &early, &outside});
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1].substr(0, 5), "71NM1");
        EXPECT_EQ(lines[1].substr(5, wide ? 20 : 14), wide ? "1234345600.500000000" : "1234345600.500");
        // After the time come digit2 as 2 and number1 as 0003. The sixth character belongs to the
        // point: a blank before the right-set name in the wide dialect, the first zero of 0005 in
        // the narrow one.
        EXPECT_EQ(lines[1].substr(5 + (wide ? 20 : 14), 6), wide ? "20003 " : "200030");
        EXPECT_EQ(lines[2].substr(5, 8), "09870.25");
        EXPECT_EQ(lines[3], "14");
    }
}

TEST_F(FileWriter, AppendingKeepsTheFileAndWritesNoHeader)
{
    const std::string path = Write("job.dc", "00NMSDR20 V03-05    000019-Dec-26 10:00 111111\r\n08KI0001\r\n");
    tSDRFileWriter writer(1);
    ASSERT_EQ(writer.Open(path), 1);
    tSDRRecordCode00 h = Header("SDR20 V03-05");
    tSDRRecordCode08 p;
    p.subCode = "KI";
    p.pointId.number = 2;
    p.north = 1.0;
    // The header is accepted but adds no line. It still has to be given, because the writer takes
    // the dialect for the following records from it.
    EXPECT_EQ(writer.WriteRecord(&h), 1);
    EXPECT_EQ(writer.WriteRecord(&p), 1);
    EXPECT_EQ(writer.Close(), 1);
    const auto lines = Lines(suite_testing::readFile(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "08KI0001");
    EXPECT_EQ(lines[2].substr(0, 18), "08KI00021.00000000") << "the header's narrow dialect";
}

// A value that does not fit must never be shortened, as a cut coordinate would still read as a
// valid one. The refusal spoils the whole file: WriteRecord answers 0, Close answers 0 as well,
// and the file already at the path keeps its bytes.
TEST_F(FileWriter, ValuesWiderThanTheirFieldsWriteNoFile)
{
    const struct {
        const char* why;
        const char* producer;
        long number;
        double north;
        const char* message;
    } cases[] = {
        {"point 12345 in the narrow point field", "SDR20 V03-05", 12345, 1.0, "point number 12345"},
        {"an integer part of eleven digits", "SDR20 V03-05", 12, 12345678901.0, "12345678901"},
        {"an integer part of seventeen digits", "OV V10-70", 12, -1234567890123456.0, "-1234567890123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = Write("kept.dc", "an older file\r\n");
        tSDRFileWriter writer(0);
        ASSERT_EQ(writer.Open(path), 1);
        tSDRRecordCode00 h = Header(c.producer);
        tSDRRecordCode08 p;
        p.subCode = "KI";
        p.pointId.number = static_cast<std::int32_t>(c.number);
        // The X sets the name apart from the number, so finding 12345X in the error text shows
        // that the point is named there and not merely its number repeated.
        p.pointId.name = tString(std::to_string(c.number) + "X");
        p.north = c.north;
        EXPECT_EQ(writer.WriteRecord(&h), 1);
        EXPECT_EQ(writer.WriteRecord(&p), 0);
        EXPECT_NE(writer.ErrorText().str().find(std::to_string(c.number) + "X"), std::string::npos) << writer.ErrorText();
        EXPECT_NE(writer.ErrorText().str().find(c.message), std::string::npos) << writer.ErrorText();
        EXPECT_EQ(writer.Close(), 0);
        EXPECT_EQ(suite_testing::readFile(path), "an older file\r\n");
    }
    // The widest integer part that fits is written whole.
    tSDRRecordCode00 h = Header("SDR20 V03-05");
    tSDRRecordCode03 length;
    length.subCode = "NM";
    length.distance1 = 1234567890.75;
    const auto lines = WriteLines({&h, &length});
    // Ten digits fill the field, so the point and the fraction are left out. The fraction is cut
    // and not rounded, as .75 would otherwise give 1234567891.
    EXPECT_EQ(lines[1], "03NM1234567890");
}

// The path must hold either a complete new file or what was there before. The cases are a write
// that fails midway, with and without an older file, a writer destroyed before Close, and a file
// that cannot be opened.
TEST_F(FileWriter, AFailedWriteLeavesNoFileAndKeepsTheOlderOne)
{
    for (const bool older : {true, false}) {
        // A fresh folder for each pass, so that the count of entries below sees only what this
        // writer left.
        suite_testing::TempDir dir;
        const std::string path = dir.file("job.dc");
        // The unnamed stream closes at the end of this statement, so the older file is complete
        // before the writer opens the path.
        if (older) std::ofstream(path, std::ios::binary) << "older\r\n";
        tSDRFileWriter writer(0);
        // The limit lies between the two records: a header line is 46 characters and CR LF, 48
        // bytes, and fits; the note line, filled to 60 columns as in the over-long code cases,
        // passes 60 bytes and fails.
        writer.FailAfterBytes(60);
        ASSERT_EQ(writer.Open(path), 1);
        tSDRRecordCode00 h = Header("OV V10-70");
        tSDRRecordCode13 note;
        note.subCode = "NM";
        note.text = "a note";
        EXPECT_EQ(writer.WriteRecord(&h), 1);
        EXPECT_EQ(writer.WriteRecord(&note), 0) << "the disk is full";
        EXPECT_EQ(writer.Close(), 0);
        // An empty text stands for a missing file here and would also fit an empty one; the count
        // of entries below tells the two apart.
        EXPECT_EQ(suite_testing::readFile(path), older ? "older\r\n" : "");
        std::ostringstream listing;
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) ++files, listing << e.path() << ' ';
        EXPECT_EQ(files, older ? 1 : 0) << "no temporary file is left: " << listing.str();
    }
    // A writer given up without Close leaves nothing either.
    suite_testing::TempDir dir;
    {
        // The inner block ends the writer's life while the folder still exists, so its destructor
        // has cleaned up before the folder is examined.
        tSDRFileWriter writer(0);
        ASSERT_EQ(writer.Open(dir.file("job.dc")), 1);
        tSDRRecordCode00 h = Header("OV V10-70");
        EXPECT_EQ(writer.WriteRecord(&h), 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    tSDRFileWriter closed(0);
    tSDRRecordCode00 h = Header("OV V10-70");
    EXPECT_EQ(closed.WriteRecord(&h), 0) << "no file is open";
    EXPECT_EQ(closed.Open(dir.file("missing/folder/job.dc")), 0);
}

// A file of every record the data collector exporter writes, read back by the reader.
TEST_F(FileWriter, EveryExportedRecordReadsBackAsWritten)
{
    // The records are the same in both passes, so with order 2 the reader has to put the swapped
    // columns back for the transcript to match.
    for (const int order : {1, 2}) {
        SCOPED_TRACE("coordinate order " + std::to_string(order));
        tSDRRecordCode00 h = Header("OV V10-70", 1, 1, order);
        tSDRRecordCode10 job;
        job.subCode = "NM";
        job.jobName = "ROUNDTRIP";
        job.setting2 = job.setting3 = job.setting4 = job.setting5 = 1;
        job.refraction = 0;
        tSDRRecordCode02 station;
        station.subCode = "KI";
        station.pointId.name = "STN1";
        station.north = 1000.25;
        station.east = 2000.5;
        station.elevation = 30.125;
        station.distance1 = 1.5;
        station.code = "STATION";
        tSDRRecordCode08 p08;
        p08.subCode = "KI";
        // The blank inside the name must survive, although blanks also fill the field in front of
        // it.
        p08.pointId.name = "P 1";
        p08.north = -5.5;
        p08.east = 7.75;
        // 21 characters, over the 16 of the field, so this producer puts the code in a B6 line.
        // The reader must join it to its point again and report no separate note.
        p08.code = "A VERY LONG CODE TEXT";
        tSDRRecordCode09 obs;
        obs.subCode = "F1";
        obs.fromId.name = "STN1";
        obs.toId.name = "P 1";
        obs.distance1 = 12.345;
        obs.angle1 = 1.25;
        obs.angle2 = 0.5;
        obs.code = "OBS";
        tSDRRecordCode66 wgs;
        wgs.subCode = "TM";
        wgs.pointId.name = "G1";
        wgs.angle1 = 0.7;
        wgs.angle2 = -1.9;
        wgs.distance1 = 55.5;
        wgs.code = "GPS";
        wgs.digit1 = 1;
        wgs.digit2 = 2;
        tSDRRecordCode13 note;
        note.subCode = "NM";
        note.text = "a note";
        tSDRRecordCode87 feature;
        feature.subCode = "TM";
        feature.name = "Tree";
        tSDRRecordCode88 numeric;
        numeric.subCode = "TM";
        numeric.name = "Height";
        numeric.value1 = 12.5;
        tSDRRecordCode89 text;
        text.subCode = "TM";
        text.name = "Species";
        text.text1 = "Oak";
        tSDRRecordCode90 date;
        date.subCode = "TM";
        date.name = "Planted";
        date.date = 45000.0;
        tSDRRecordCode91 time;
        time.subCode = "TM";
        time.name = "Seen";
        time.time = 0.75;
        tSDRRecordCode92 menu;
        menu.subCode = "TM";
        menu.name = "Health";
        menu.name2 = "Good";
        menu.number1 = 2;
        tSDRRecordCode96 file;
        file.subCode = "TM";
        file.name = "Photo";
        file.text1 = "tree.jpg";
        tSDRRecordCodeC8 names;
        names.subCode = "TM";
        names.digit1 = 4;
        names.text1 = "System";
        names.text2 = "Zone";
        names.text3 = "Datum";
        tSDRRecordCode65 ellipsoid;
        ellipsoid.subCode = "TM";
        ellipsoid.distance1 = 6378137.0;
        ellipsoid.value1 = 298.257223563;
        tSDRRecordCode81 geoid;
        geoid.subCode = "TM";
        geoid.digit1 = 3;
        geoid.distance1 = 100.0;
        geoid.distance2 = 200.0;
        geoid.distance3 = 0.5;
        geoid.value1 = 0.0001;
        // 301 digits before the point, far more than the 17 columns that make a coordinate fail,
        // yet the record must be written and must read back as the same number.
        geoid.value2 = 9.999999e300;
        geoid.text1 = "GEOID";
        tSDRRecordCode95 dictionary;
        dictionary.subCode = "TM";
        dictionary.text1 = "trees.ddf";
        dictionary.choice1 = 1;
        dictionary.number1 = 123;
        dictionary.text2 = "TREES";
        tSDRRecordCodeD6 line;
        line.subCode = "KI";
        line.pointId.name = "STN1";
        line.north = 1000.25;
        line.east = 2000.5;
        line.elevation = 30.125;
        line.pointId2.name = "P 1";
        line.north2 = -5.5;
        line.east2 = 7.75;
        std::vector<tSDR_BaseRecord*> records = {&h,       &job,  &station, &p08,  &obs,  &wgs,   &note,
                                                 &feature, &numeric, &text, &date, &time, &menu, &file,
                                                 &names,   &ellipsoid, &geoid, &dictionary, &line};
        const std::string path = dir_.file("all.dc");
        tSDRFileWriter writer(0);
        ASSERT_EQ(writer.Open(path), 1);
        for (tSDR_BaseRecord* r : records) ASSERT_EQ(writer.WriteRecord(r), 1) << r->kind;
        ASSERT_EQ(writer.Close(), 1);

        dcimport_testing::tRecordingReader reader;
        ASSERT_TRUE(reader.Open(path));
        ASSERT_TRUE(reader.ReadAll());
        // What the reader makes of each record: 08 lines come as 69 records, codes are made safe
        // for the database, and the long code of the 08 line comes back from its note.
        tSDRRecordCode69 as69;
        as69.subCode = p08.subCode;
        as69.pointId = p08.pointId;
        as69.north = p08.north;
        as69.east = p08.east;
        as69.elevation = p08.elevation;
        as69.code = p08.code;
        as69.digit1 = 1;
        as69.digit2 = 2;
        // The job record's coefficient digit reads back as the coefficient it stands for.
        job.refraction = 0.142;
        // The D6 line is written last but has no entry here, so the count check also requires that
        // reading it adds no OnRecord line.
        const std::vector<std::string> expected = {
            dcimport_testing::Describe("OnRecord10", job),    dcimport_testing::Describe("OnRecord02", station),
            dcimport_testing::Describe("OnRecord69", as69),   dcimport_testing::Describe("OnRecord09", obs),
            dcimport_testing::Describe("OnRecord66", wgs),    dcimport_testing::Describe("OnRecord13", note),
            dcimport_testing::Describe("OnRecord87", feature), dcimport_testing::Describe("OnRecord88", numeric),
            dcimport_testing::Describe("OnRecord89", text),   dcimport_testing::Describe("OnRecord90", date),
            dcimport_testing::Describe("OnRecord91", time),   dcimport_testing::Describe("OnRecord92", menu),
            dcimport_testing::Describe("OnRecord96", file),   dcimport_testing::Describe("OnRecordC8", names),
            dcimport_testing::Describe("OnRecord65", ellipsoid), dcimport_testing::Describe("OnRecord81", geoid),
            dcimport_testing::Describe("OnRecord95", dictionary)};
        ExpectTranscript(reader.transcript, expected);
        // The independent column cutter agrees with the reader on the 02, 08, 09 and 66 lines.
        const std::string transcriptPath = Write("all.transcript", reader.transcript);
        // The script runs as a separate program with its own column positions, so an error shared
        // by writer and reader can still show. It needs python3 at this path; without it the shell
        // answers a non-zero status and the check fails.
        const std::string command = "/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) +
                                    "/survey/dcimport/tests/cut_columns.py " + path + " " + transcriptPath;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

// The coordinate system block: what the writer formats the reader reads back. The reader takes
// the rotations of the datum and plane adjustment records as complements of a right angle (its
// calibration reader turns them back).
TEST_F(FileWriter, CoordinateSystemRecordsReadBackAsWritten)
{
    // Turns the angles below from degrees, in which they are easy to read, into the radians that
    // the records hold.
    constexpr double kDeg = kPi / 180;
    tSDRRecordCode00 h = Header("OV V10-70");
    tSDRRecordCodeD5 site;
    site.subCode = "TM";
    site.angle1 = 45.125 * kDeg;
    site.angle2 = -9.25 * kDeg;
    site.distance1 = 350.5;
    site.value1 = 1.0001;
    site.distance2 = 10.25;
    site.distance3 = -20.5;
    tSDRRecordCodeD8 shift;
    shift.subCode = "TM";
    shift.text1 = "Site shift grid";
    tSDRRecordCode64 projection;
    projection.subCode = "TM";
    projection.digit1 = 6;
    projection.angle1 = 45 * kDeg;
    projection.angle2 = 9 * kDeg;
    projection.distance1 = 200000;
    projection.distance2 = 600000;
    projection.distance3 = 0;
    projection.distance4 = 0;
    projection.value1 = 0.9996;
    projection.angle3 = 44 * kDeg;
    projection.angle4 = 46 * kDeg;
    tSDRRecordCodeD0 oblique;
    oblique.subCode = "TM";
    oblique.digit1 = 15;
    oblique.angle1 = 47.5 * kDeg;
    oblique.angle2 = 8.5 * kDeg;
    oblique.distance1 = 1000;
    oblique.distance2 = 2000;
    oblique.distance3 = 0;
    oblique.distance4 = 0;
    oblique.value1 = 1;
    oblique.angle3 = 30 * kDeg;
    oblique.angle4 = 2 * kDeg;
    oblique.digit2 = 1;
    oblique.digit3 = 2;
    oblique.choice1 = 1;
    oblique.digit4 = 0;
    oblique.text1 = "North grid";
    oblique.text2 = "East grid";
    tSDRRecordCode49 datum;
    datum.subCode = "TM";
    datum.digit1 = 2;
    datum.distance1 = 6378137.0;
    datum.value1 = 298.257223563;
    datum.angle1 = 1e-5;
    datum.angle2 = -2e-5;
    datum.angle3 = 3e-5;
    datum.distance2 = -100;
    datum.distance3 = 50;
    datum.distance4 = -20;
    datum.value2 = 1.5;
    tSDRRecordCode74 datumName;
    datumName.subCode = "TM";
    datumName.text1 = "Site Datum";
    tSDRRecordCode57 target;
    target.subCode = "TP";
    target.distance1 = 1.75;
    target.choice1 = 0;
    tSDRRecordCode78 azimuths;
    azimuths.subCode = "NM";
    azimuths.choice1 = 1;
    azimuths.digit1 = 2;
    tSDRRecordCodeD4 azimuthsD4;
    azimuthsD4.subCode = "NM";
    azimuthsD4.choice1 = 1;
    azimuthsD4.digit1 = 3;
    azimuthsD4.distance1 = 100;
    tSDRRecordCode50 plane;
    plane.subCode = "TM";
    plane.distance1 = 1000;
    plane.distance2 = 2000;
    plane.distance3 = 1.5;
    plane.distance4 = -2.25;
    plane.angle1 = 0.0001;
    plane.value1 = 1.00002;
    tSDRRecordCode63 vertical;
    vertical.subCode = "TM";
    vertical.digit1 = 3;
    vertical.distance1 = 1000;
    vertical.distance2 = 2000;
    vertical.distance3 = 1.5;
    // 1/128 and, below, -1/256: both are exact in binary and short in decimal, so the digits in
    // the file hold them without rounding.
    vertical.value1 = 0.0078125;
    vertical.value2 = -0.00390625;
    const std::string path = dir_.file("system.dc");
    tSDRFileWriter writer(0);
    ASSERT_EQ(writer.Open(path), 1);
    // The vector type is spelled out because the pointers are to different record types, and a
    // bare braced list would have no single element type.
    for (tSDR_BaseRecord* r : std::vector<tSDR_BaseRecord*>{&h, &site, &shift, &projection, &oblique, &datum, &datumName,
                                                            &target, &azimuths, &azimuthsD4, &plane, &vertical})
        ASSERT_EQ(writer.WriteRecord(r), 1) << r->kind;
    ASSERT_EQ(writer.Close(), 1);

    dcimport_testing::tRecordingReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.ReadAll());
    // This must come after the writing, since it changes the records in place to what the reader
    // reports: a plane angle of 0.0001 is expected as about 1.5706963. The angles of the site and
    // projection records are left alone, as they read back as written.
    for (double* a : {&datum.angle1, &datum.angle2, &datum.angle3, &plane.angle1}) *a = kPi / 2 - *a;
    // Eleven entries for twelve records, in the order written: ExpectTranscript drops the header's
    // own line.
    ExpectTranscript(reader.transcript,
                     {dcimport_testing::Describe("OnRecordD5", site), dcimport_testing::Describe("OnRecordD8", shift),
                      dcimport_testing::Describe("OnRecord64", projection),
                      dcimport_testing::Describe("OnRecordD0", oblique), dcimport_testing::Describe("OnRecord49", datum),
                      dcimport_testing::Describe("OnRecord74", datumName),
                      dcimport_testing::Describe("OnRecord57", target), dcimport_testing::Describe("OnRecord78", azimuths),
                      dcimport_testing::Describe("OnRecordD4", azimuthsD4),
                      dcimport_testing::Describe("OnRecord50", plane), dcimport_testing::Describe("OnRecord63", vertical)});
}

}  // namespace sdrwriter_test
