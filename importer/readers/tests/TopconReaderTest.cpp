// The Topcon reader over small FC-5 streams and GTS-700 keyword files the tests write.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/TopconRead.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace topcon_test {

using namespace tessaly;

// An FC-5 file: each line ends with four check characters, which the reader drops.
std::string Fc5(const std::vector<std::string>& lines)
{
    std::string text;
    // Where a test splits a field between two entries, the text joins up again only once these
    // four characters and the line end are gone.
    for (const std::string& l : lines) text += l + "CCCC\r\n";
    return text;
}

// An underscore starts a field and the character after it tells its kind: ! and " give the two
// parts of the job name, # the instrument number and $ the date. No field here makes a record, so
// a test that expects output has to add one.
const std::string kFirst = "_!JOB1_\"SITE_#4711_$01-02-03";

// The columns of an observation record that the tests look at.
struct Obs {
    // Held as text, trimmed of blanks, so an empty string means a blank column and differs from a
    // zero such as 0.00000.
    std::string face, from, to, slope, vert, horiz, code;
    bool operator==(const Obs&) const = default;
};
// GoogleTest finds this operator through the namespace of Obs and uses it to print observations
// when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Obs& o)
{
    return os << o.face << "|" << o.from << "|" << o.to << "|" << o.slope << "|" << o.vert << "|" << o.horiz << "|"
              << o.code;
}
// substr throws when it starts beyond the end of the string, so a record that stops before the
// column gives "" instead.
std::string Col(const std::string& l, size_t at, size_t n) { return TrimSpaces(l.size() > at ? l.substr(at, n) : ""); }
Obs ObsOf(const std::string& l)
{
    // The values follow the order of the members of Obs: the face is the single character in
    // column 3, and the six fields of 16 columns start at column 4. The vertical angle comes
    // before the horizontal one.
    return {l.substr(3, 1), Col(l, 4, 16), Col(l, 20, 16), Col(l, 36, 16), Col(l, 52, 16), Col(l, 68, 16),
            Col(l, 84, 16)};
}

// The tests feed whole files through Convert, then pick records by their first two characters with
// Records, or as parsed columns with Observations. Both keep the order of the file, so the
// expected lists check the order of the records too.
class TopconReader : public ::testing::Test {
protected:
    void TearDown() override { ResetFiles(); }
    std::vector<std::string> Convert(const std::string& content, bool expectWritten = true)
    {
        std::string in = dir.write("field.raw", content);
        std::string out = dir.file("field.dc");
        // Does not stop the test on a mismatch: the lines of whatever output exists are returned
        // all the same.
        EXPECT_EQ(ConvertTopconFile(in, out), expectWritten) << prompter.LastText();
        return reader_test::CrLfLines(suite_testing::readFile(out));
    }
    // The records of one kind ("09", "02" ...).
    static std::vector<std::string> Records(const std::vector<std::string>& lines, const std::string& kind)
    {
        std::vector<std::string> r;
        // The kind has to be exactly two characters, since two characters of the line are compared
        // with the whole of it. Unit notes (13DU) and text notes (13NM) therefore both come under
        // "13".
        for (const std::string& l : lines)
            if (l.compare(0, 2, kind) == 0) r.push_back(l);
        return r;
    }
    static std::vector<Obs> Observations(const std::vector<std::string>& lines)
    {
        std::vector<Obs> r;
        for (const std::string& l : Records(lines, "09")) r.push_back(ObsOf(l));
        return r;
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // Built after prompter and destroyed before it, as it refers to it.
    CPrompterScope scope{prompter};
};

TEST_F(TopconReader, Fc5FirstLineGivesHeaderJobAndInstrument)
{
    // The second line is a set-up: ' gives the station name, ( its code and ) the instrument
    // height.
    std::vector<std::string> lines = Convert(Fc5({kFirst, "_'S1_(C_)1.5_"}));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "00NMSDR33     V04   0000" + PadRight("01-02-03", 16) + "113111");
    // Both parts joined with " - " take 11 characters, so five blanks fill the field of 16.
    EXPECT_EQ(lines[1], "10NMJOB1 - SITE" + std::string(5, ' ') + "121111");
    EXPECT_EQ(lines[3].substr(0, 6), "01NME ");
    // The instrument number 4711 is filled up with zeros to six digits.
    EXPECT_NE(lines[3].find("004711"), std::string::npos) << lines[3];
    // The 48 blanks are the three coordinate columns, which a set-up without coordinates leaves
    // empty.
    EXPECT_EQ(lines[4], "02TP" + PadLeft("S1", 16) + std::string(48, ' ') + PadRight("1.500", 16) + PadRight("C", 16));

    // Job names: the second part alone, the two too long to join, blanks only.
    struct Case {
        std::string first;
        std::string job;
    } cases[] = {{"_\"SITE ONLY", "SITE ONLY"},
                 {"_!ABCDEFGH_\"IJKLMN", "ABCDEFGH"},
                 {"_!   ", "FC-5 Data"}};
    for (const Case& c : cases) {
        // The station is there because a file that yields no records is refused and would have no
        // job line to look at.
        lines = Convert(Fc5({c.first, "_'S1_(C_)1.5_"}));
        ASSERT_GE(lines.size(), 2u) << c.first;
        EXPECT_EQ(lines[1].substr(4, 16), PadRight(c.job, 16)) << c.first;
    }
}

TEST_F(TopconReader, Fc5FieldsUnitsAndCompounds)
{
    // In the streams + starts a point, a is its horizontal angle, b the vertical angle, c the
    // slope distance and * the code. In the first case 1234567g is 123.4567 gons, times 0.9 gives
    // 111.11103 degrees; 1234530d is 123 degrees 45 minutes 30 seconds, or 123.75833; and
    // +00123456m is 123.456 metres. TREE, after the back-quote, goes neither into the name nor
    // into the code.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // The _ R case is a 3-4-5 triangle: 3.000 across and 4.000 up give a slope distance of
        // 5.000, while the vertical angle stays the recorded 90. In the _ ? case the vertical
        // angle of 270 makes the face 2. The last two cases check that values are cleared between
        // points: point 3 has no values and still gets a record, all blank, and the 20 degrees
        // read with coordinate point P do not turn up in point 4.
        std::vector<Obs> expected;
    } cases[] = {
        {"a back-quote ends the point name; 'g' gons and 'd' packed degrees",
         {kFirst, "_'S1_(C_)1.5_+1001`TREE_ a1234567g_ b1234530d_ c+00123456m_*TR_,1.6_"},
         {{"1", "S1", "1001", "123.456", "123.75833", "111.11103", "TR"}}},
        {"a field split across two lines is joined",
         {kFirst, "_'S1_(C_)1.5_+1001_ a0900000d_ b09", "00000d_ c+00010000m_*X_,0_"},
         {{"1", "S1", "1001", "10.000", "90.00000", "90.00000", "X"}}},
        {"a field carried over three lines, and a slope distance split by a line end",
         {kFirst, "_'S1_(C_)1.5_+1002_ a01", "00000d", "_ b0900000d c", "+00020000m_*X_,0_"},
         {{"1", "S1", "1002", "20.000", "90.00000", "10.00000", "X"}}},
        {"_ R: the slope distance from the horizontal distance and height difference",
         {kFirst, "_'S1_(C_)1.5_+7_ R000003000m090000000450000d+00004000_*X_,0_"},
         {{"1", "S1", "7", "5.000", "90.00000", "45.00000", "X"}}},
        {"_ ?: slope distance, vertical angle, horizontal angle with its letter",
         {kFirst, "_'S1_(C_)1.5_+8_ ?000012345m270000000100000d_*X_,0_"},
         {{"2", "S1", "8", "12.345", "270.00000", "10.00000", "X"}}},
        {"a slope distance inside another value becomes its own field",
         {kFirst, "_'S1_(C_)1.5_+9_ a0100000d_ b0900000d c+00020000m_*X_,0_"},
         {{"1", "S1", "9", "20.000", "90.00000", "10.00000", "X"}}},
        {"an observation without a vertical angle has it blank, never the last one's",
         {kFirst, "_'S1_(C_)1.5_+1_ a0100000d_ b0800000d_ c+00010000m_*X_,0_+2_ a0200000d_ c+00020000m_+3_"},
         {{"1", "S1", "1", "10.000", "80.00000", "10.00000", "X"},
          {"1", "S1", "2", "20.000", "", "20.00000", ""},
          {"1", "S1", "3", "", "", "", ""}}},
        {"coordinates between observations leave no angle behind",
         {kFirst, "_'S1_(C_)1.5_+1_ a0100000d_ b0800000d_ c+00010000m_*X_,0_+P_ a0200000d_ g001000000m_+4_"
                  " c+00030000m_*Y_,0_"},
         {{"1", "S1", "1", "10.000", "80.00000", "10.00000", "X"}, {"1", "S1", "4", "30.000", "", "", "Y"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = Convert(Fc5(c.lines));
        // The whole list is compared, so an extra observation fails as well as a missing one.
        EXPECT_EQ(Observations(lines), c.expected) << c.what;
    }
}

TEST_F(TopconReader, Fc5CoordinatesAndAtmosphere)
{
    // The U field packs three values of nine digits in thousandths: 001000000, 002000000 and
    // 000100500 are 1000.000, 2000.000 and 100.500. P2 has its coordinates in separate fields, g
    // before f, yet f goes into the first column (north) and g into the second (east).
    std::vector<std::string> lines =
        Convert(Fc5({kFirst, "_+P1_ U001000000002000000000100500m_*CP_+P2_ g000500000m_ f000600000m_ h000001000m_*T2_%"
                             "21_&1013_"}));
    auto coords = Records(lines, "08");
    // Fatal, because the next lines index both records.
    ASSERT_EQ(coords.size(), 2u);
    EXPECT_EQ(coords[0], "08TP" + PadLeft("P1", 16) + PadRight("1000.000", 16) + PadRight("2000.000", 16) +
                             PadRight("100.500", 16) + PadRight("CP", 16));
    EXPECT_EQ(coords[1].substr(20, 48), PadRight("600.000", 16) + PadRight("500.000", 16) + PadRight("1.000", 16));
    // The pressure from & comes before the temperature from %, the reverse of their order in the
    // stream.
    EXPECT_EQ(Records(lines, "05"), (std::vector<std::string>{"05NM" + PadRight("1013.00", 16) + PadRight("21.0", 16)}));
}

TEST_F(TopconReader, UnitLettersInTheFilesUnits)
{
    // Unit 0 asks for degrees or metres, unit 1 for gons or feet. The letter m depends on the
    // function: 1600000m as an angle is 1600 mils, a quarter of the 6400 in a circle and so 90
    // degrees, while 123456m as a distance is 123.456 metres, or 405.039370 feet.
    struct Case {
        std::string value;
        int unit;
        bool angle;
        double expected;
    } cases[] = {
        {"1234567g", 0, true, 111.111030}, {"1234530d", 0, true, 123.758333}, {"1234530d", 1, true, 137.509259},
        {"1234567g", 1, true, 123.4567},   {"1600000m", 0, true, 90.0},       {"123456m", 0, false, 123.456},
        {"123456m", 1, false, 405.039370}, {"1000f", 0, false, 0.3048},       {"1000f", 1, false, 1.0},
    };
    for (const Case& c : cases) {
        double v = 0;
        ASSERT_TRUE(c.angle ? topcon::AngleWithUnit(c.value, c.unit, v) : topcon::DistanceWithUnit(c.value, c.unit, v))
            << c.value;
        // The tolerance is half a unit of the sixth decimal, the precision to which the expected
        // values are written.
        EXPECT_NEAR(v, c.expected, 5e-7) << c.value << " unit " << c.unit;
    }
    double v = 7;
    // A letter among the digits and an empty value are both refused through the return value.
    EXPECT_FALSE(topcon::AngleWithUnit("12x4d", 0, v));
    EXPECT_FALSE(topcon::DistanceWithUnit("", 0, v));
    char face = '1';
    // 210 gons lies past the half circle of 200 and means face 2. Converted first, it would be 189
    // and fall below that limit.
    ASSERT_TRUE(topcon::AngleWithUnit("2100000g", 0, v, &face));
    EXPECT_EQ(face, '2') << "the face is decided in gons, before the conversion to degrees";
    // The variable still holds '2' from the call before, so this shows that the face is set back
    // as well.
    ASSERT_TRUE(topcon::AngleWithUnit("1900000g", 0, v, &face));
    EXPECT_EQ(face, '1');
}

TEST_F(TopconReader, Fc5WithoutRecordsSaysSoAndHandsOnNothing)
{
    std::string out = dir.write("field.dc", "kept");
    // A job line alone, an empty file, binary data, more header fields, and a station field with
    // no closing underscore all count as having no records. The binary string is given its length
    // of 13 because of the NUL characters inside it.
    for (const std::string& content : {Fc5({kFirst}), std::string(), std::string("\x01\xff garbage\0\0\x03", 13),
                                       Fc5({kFirst, "_!again_#x_"}), Fc5({kFirst, "_'never ended"})}) {
        std::string in = dir.write("field.raw", content);
        EXPECT_FALSE(ConvertTopconFile(in, out));
        EXPECT_EQ(prompter.LastText(), "Keine Datensätze gefunden");
        // The earlier content survives every round, so the output is not touched before a record
        // has been found.
        EXPECT_EQ(suite_testing::readFile(out), "kept");
    }
}

// The first line also holds valid FC-5 fields, to check which format is chosen. XYZ gives east
// before north, the reverse of the records, and HV, SD and HD begin with the horizontal angle. An
// XYZ belongs to the STN or BKB line just before it. The S2, S3 and S4 set-ups cover an unreadable
// height, a note between station and coordinates, and a station with nothing after it.
const char* const kGts = "GTS-700 _'S1_+2_\r\n"
                         "JOB  C:\\MYJOB,river bank\r\n"
                         "DATE 01/02/03,10:15:00\r\n"
                         "NAME surveyor A\r\n"
                         "UNITS M,D\r\n"
                         "INST GTS-701\r\n"
                         "SCALE 1.0001\r\n"
                         "SCALE 1.5\r\n"
                         "ATMOS 21.5,1013.2\r\n"
                         "STN S1,1.500,STC\r\n"
                         "XYZ 1000.000,2000.000,100.000\r\n"
                         "BKB B1,45.3000,0.0000\r\n"
                         "XYZ 1100.000,2100.000,101.000\r\n"
                         "BS B1,1.600,BC\r\n"
                         "HV 0.0000,90.0000\r\n"
                         "FS P1,1.600,PC\r\n"
                         "SD 90.3000,270.0000,50.000\r\n"
                         "HD 45.0000,100.000,0.000\r\n"
                         "HD 45.0000,3,-4\r\n"
                         "STN S2,x\r\n"
                         "BS S1\r\n"
                         "HV 1,2\r\n"
                         "STN S3,1\r\n"
                         "NOTE between\r\n"
                         "XYZ 1,2,3\r\n"
                         "SS Q\r\n"
                         "STN S4\r\n";

TEST_F(TopconReader, Gts700Records)
{
    std::vector<std::string> lines = Convert(kGts);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "00NMSDR33     V04   0000" + PadRight("01-02-03", 16) + "113111")
        << "GTS-700 wins over the FC-5 fields of line 1, the date with dashes";
    // The folder in front of MYJOB is dropped. The text after the comma becomes a note, as does
    // the NAME line.
    EXPECT_EQ(lines[1], "10NM" + PadRight("MYJOB", 16) + "121111");
    EXPECT_EQ(Records(lines, "13"),
              (std::vector<std::string>{PadRight("13DU1:Meters:", 64), "13NM" + PadRight("river bank", 60),
                                        "13NM" + PadRight("surveyor A", 60), "13NM" + PadRight("between", 60)}));
    // Of the two SCALE lines only 1.0001 leaves a record.
    EXPECT_EQ(Records(lines, "06"), (std::vector<std::string>{"06NM" + PadRight("1.000100000000", 16)}));
    EXPECT_EQ(Records(lines, "05"), (std::vector<std::string>{"05NM" + PadRight("1013.20", 16) + PadRight("21.5", 16)}));
    EXPECT_EQ(Records(lines, "02"),
              (std::vector<std::string>{
                  "02TP" + PadLeft("S1", 16) + PadRight("2000.000", 16) + PadRight("1000.000", 16) +
                      PadRight("100.000", 16) + PadRight("1.500", 16) + PadRight("STC", 16),
                  "02TP" + PadLeft("S2", 16) + std::string(48, ' ') + PadRight("0.000", 16) + std::string(16, ' '),
                  "02TP" + PadLeft("S3", 16) + std::string(48, ' ') + PadRight("1.000", 16) + std::string(16, ' ')}))
        << "STN XYZ with coordinates, STN BS without, an XYZ not right after STN leaves it pending, S4 never written";
    EXPECT_EQ(Records(lines, "08"), (std::vector<std::string>{"08TP" + PadLeft("B1", 16) + PadRight("2100.000", 16) +
                                                              PadRight("1100.000", 16) + PadRight("101.000", 16) +
                                                              std::string(16, ' ')}));
    // Angles are packed as degrees, minutes and seconds: 45.3000 is 45 degrees 30 minutes, written
    // as 45.50000.
    EXPECT_EQ(Records(lines, "07"), (std::vector<std::string>{"07TP" + PadLeft("S1", 16) + PadLeft("B1", 16) +
                                                              PadRight("45.50000", 16) + PadRight("0.00000", 16)}));
    // HV gives angles without a distance, so the slope column stays blank. For HD the slope
    // distance and vertical angle are computed: 3 across and 4 down give 5.000 and 90 + 53.13010 =
    // 143.13010, as the angle counts from the zenith. The SS line has no measurement after it and
    // gives no observation.
    EXPECT_EQ(Observations(lines), (std::vector<Obs>{{"1", "S1", "B1", "", "90.00000", "0.00000", "BC"},
                                                     {"2", "S1", "P1", "50.000", "270.00000", "90.50000", "PC"},
                                                     {"1", "S1", "P1", "100.000", "90.00000", "45.00000", "PC"},
                                                     {"1", "S1", "P1", "5.000", "143.13010", "45.00000", "PC"},
                                                     {"1", "S2", "S1", "", "2.00000", "1.00000", ""}}));
    // The backsight and the foresight both name a target height of 1.600, and a single record
    // covers the two.
    EXPECT_EQ(Records(lines, "03"), (std::vector<std::string>{"03NM" + PadRight("1.600", 16)}));
    EXPECT_EQ(Records(lines, "01"), (std::vector<std::string>{"01NMI" + std::string(16, ' ') + "000000" +
                                                              PadRight("GTS-701", 16) + "000000" + "11" +
                                                              std::string(48, ' ')}));
}

// A note met while a set-up waits for its station record is the set-up's: it follows the station
// record, not the last point of the set-up before.
TEST_F(TopconReader, Gts700NotesOfAWaitingSetUpFollowItsStationRecord)
{
    // The XYZ line has an unreadable east value, so S2 gets no coordinates from it and is still
    // waiting when the foresight comes.
    std::vector<std::string> lines =
        Convert("GTS-700\nSTN S1,1.5\nBS B1\nHV 0,90\nSTN S2,1.6\nNOTE peg found\nXYZ x,2,3\nFS P\nHV 10,90\n");
    // Reduces the file to its order: stations with their names, notes with their text and
    // observations as a bare 09. Comparing four characters for 13NM leaves out the unit note,
    // 13DU, which would otherwise appear in the list.
    std::vector<std::string> kinds;
    for (const std::string& l : lines)
        if (l.compare(0, 2, "02") == 0 || l.compare(0, 2, "09") == 0 || l.compare(0, 4, "13NM") == 0)
            kinds.push_back(l.substr(0, 2) + (l.compare(0, 2, "02") == 0 ? TrimSpaces(l.substr(4, 16)) : "") +
                            (l.compare(0, 4, "13NM") == 0 ? TrimSpaces(l.substr(4)) : ""));
    EXPECT_EQ(kinds, (std::vector<std::string>{"02S1", "09", "02S2", "13peg found", "09"}));
}

TEST_F(TopconReader, Gts700InGonsAndFeet)
{
    std::vector<std::string> lines = Convert("GTS-700\nUNITS F,G\nSTN S1\nFS P\nHD 50,100,0\nSD 1,250,2\n");
    ASSERT_GE(lines.size(), 3u);
    // Column 40 is the angle unit and column 41 the distance unit; 2 stands for gons in the first
    // and feet in the second.
    EXPECT_EQ(lines[0].substr(40, 2), "22");
    // Values stay in the file's units. A height difference of 0 gives a vertical angle of 100, the
    // right angle in gons, where the degree test above gets 90. The vertical angle of 250 lies
    // past 200 and gives face 2.
    EXPECT_EQ(Observations(lines), (std::vector<Obs>{{"1", "S1", "P", "100.000", "100.00000", "50.00000", ""},
                                                     {"2", "S1", "P", "2.000", "250.00000", "1.00000", ""}}));
}

} // namespace topcon_test
