// The FBK field book reader over small field books the tests write: its tokens, the units in force
// at each record, left angles, bearings, scale factor and deflection runs, atmosphere records,
// offsets, and its failures.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/FBKCnv.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fbk_reader {

using namespace tessaly;

// Formats a number as the converter's records hold it: left-justified in 16 characters, or 16
// blanks for a null, so that a missing value keeps its column. The record builders below put these
// fields together with point names right-justified in 16, and the tests compare whole converted
// lines with the result. A wrong width, a wrong number of decimals or a blank in place of a zero
// therefore fails a test.
std::string Num(double v, int decimals)
{
    return IsNull(v) ? std::string(16, ' ') : PadRight(FormatFixed(v, decimals), 16);
}
// Short name for the null value, which Num writes as a blank field.
const double n = kNull;

std::string Obs(const std::string& from, const std::string& to, double sd, double va, double hz, char face = '1',
                const std::string& code = "")
{
    // Slope distance has three decimals and the angles five. The vertical angle stands before the
    // horizontal one.
    return std::string("09F") + face + PadLeft(from, 16) + PadLeft(to, 16) + Num(sd, 3) + Num(va, 5) + Num(hz, 5) +
           PadRight(code, 16);
}
std::string Reduced(const std::string& from, const std::string& to, double hd, double vd, double hz,
                    const std::string& code = "")
{
    // The order in the record is not that of the parameters: the direction is written first, then
    // the horizontal distance and the height difference.
    return "11TP" + PadLeft(from, 16) + PadLeft(to, 16) + Num(hz, 5) + Num(hd, 3) + Num(vd, 5) + PadRight(code, 16);
}
std::string Stn(const std::string& name, double ih, const std::string& code = "")
{
    // Three blank fields stand between the name and the instrument height, so the height is always
    // the fourth number.
    return "02TP" + PadLeft(name, 16) + Num(n, 3) + Num(n, 3) + Num(n, 3) + Num(ih, 3) + PadRight(code, 16);
}
// The azimuth is the last parameter but comes before the circle reading in the record. By default
// it is blank, for a backsight whose direction the file does not give.
std::string Bs(const std::string& stn, const std::string& bs, double circle, double az = n)
{
    return "07TP" + PadLeft(stn, 16) + PadLeft(bs, 16) + Num(az, 5) + Num(circle, 5);
}

// The instrument record of a zenith instrument with the EDM offset, prism offset and constant.
std::string Instrument(double edm, double prism, double constant)
{
    // The literal 11 is for zenith angles; ANGLE VERT NADIR makes it 13, so the header test spells
    // that record out itself.
    return "01NM1" + std::string(16, ' ') + "000000" + std::string(16, ' ') + "000000" + "11" + Num(edm, 3) +
           Num(prism, 3) + Num(constant, 3);
}

class FBKReader : public ::testing::Test {
protected:
    void TearDown() override { ResetFiles(); }
    std::vector<std::string> All(const std::string& content)
    {
        std::string in = dir.write("job.fbk", content);
        std::string out = dir.file("job.dc");
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(ConvertFBKFile(in, out)) << prompter.LastText();
        return reader_test::CrLfLines(suite_testing::readFile(out));
    }
    // The records after header, job, units note, instrument and scale factor.
    std::vector<std::string> Body(const std::string& content)
    {
        std::vector<std::string> lines = All(content);
        // With fewer than five lines the whole output is returned, so the iterator stays in range
        // and the failed comparison shows what was written.
        return lines.size() < 5 ? lines : std::vector<std::string>(lines.begin() + 5, lines.end());
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

// Blanks, tabs and control characters before a token are skipped. A quote opens a quoted token
// only at the token's start: STN"A"1.5 stays one token with its quotes. A quote left open runs to
// the end of the line.
TEST_F(FBKReader, TokensRunToBlanksOrQuotes)
{
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"AD 2 90.3030 100", {"AD", "2", "90.3030", "100"}},
        {"  \t\x01NE \"PT 7\"  10 20", {"NE", "PT 7", "10", "20"}},
        {"JOB \"open quote", {"JOB", "open quote"}},
        {"STN\"A\"1.5", {"STN\"A\"1.5"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        size_t pos = 0;
        // The position is passed by reference and moves on with each call. An empty token marks
        // the end of the line.
        for (std::string t = NextFBKToken(c.line, pos); !t.empty(); t = NextFBKToken(c.line, pos)) got.push_back(t);
        EXPECT_EQ(got, c.tokens) << c.line;
    }
}

TEST_F(FBKReader, HeaderJobInstrumentAndScaleComeFromTheirPasses)
{
    std::vector<std::string> lines = All("JOB Bridge north bank\nATMOS ON\nCR ON\nUNITS FOOT GRAD\n"
                                         "PRESS 29.92 INCH\nTEMP 68 F\nANGLE VERT NADIR\nPRISM CONSTANT -30\n"
                                         "EDM OFFSET 3.048\nPRISM OFFSET 0\nSF 1.0002\nSTN 1 5.0\n");
    ASSERT_GE(lines.size(), 7u);
    // FOOT, GRAD, INCH and F turn the first four digits into 2222; without unit records they are
    // 1131, as the second half of the test shows.
    EXPECT_EQ(lines[0].substr(40, 6), "222211") << lines[0];
    // The job name is cut to 16 characters, here in the middle of "bank".
    EXPECT_EQ(lines[1], "10NMBridge north ban122211");
    EXPECT_EQ(lines[2], PadRight("13DU2:Feet:", 64));
    // The EDM offset is read in millimetres and written in the file's unit: 3.048 mm is 0.003048
    // m, and 0.003048 / 0.3048 = 0.01 ft. The prism constant stays -30. An offset of 0 is written
    // as 0, while one the file never gives is blank, as in the second half.
    EXPECT_EQ(lines[3], "01NM1" + std::string(16, ' ') + "000000" + std::string(16, ' ') + "000000" + "13" +
                            Num(0.01, 3) + Num(0, 3) + Num(-30, 3));
    EXPECT_EQ(lines[4], "06NM" + Num(1.0002, 12));
    EXPECT_EQ(lines[5], "05NM" + Num(29.92, 2) + Num(68, 1)) << "ATMOS ON in the record pass";
    EXPECT_EQ(lines[6], Stn("1", 5));

    lines = All("STN 1 1.5\nAD 2 90.3030 100\n");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(40, 6), "113111") << "metres, degrees, mbar, Celsius";
    EXPECT_EQ(lines[1], "10NMFBK data        121111");
    EXPECT_EQ(lines[3], "01NM1" + std::string(16, ' ') + "000000" + std::string(16, ' ') + "000000" + "11" +
                            Num(n, 3) + Num(n, 3) + Num(n, 3));
    EXPECT_EQ(lines[4], "06NM" + Num(1, 12));
    // 90.3030 is degrees, minutes and seconds: 90 + 30/60 + 30/3600 = 90.50833. AD gives no
    // vertical angle, so the shot counts as level, 90.
    EXPECT_EQ(lines[6], Obs("1", "2", 100, 90, 90.50833));
}

// The first UNITS record fixes the units of the output and later ones change how input is read:
// 90.0000 DMS becomes 100 gon and 30.48 m becomes 100 ft. A left angle is taken from 360, except
// that 0 stays 0. Bearings of 30 in quadrants 1 to 4 give 30, 180 - 30 = 150, 180 + 30 = 210 and
// 360 - 30 = 330.
TEST_F(FBKReader, RecordsInTheUnitsInForce)
{
    struct Case {
        const char* what;
        std::string content;
        // Distances after a changed scale factor are multiplied by its ratio to the first one: 100
        // * 1.0001 / 1.0 = 100.01. A deflection run sets the backsight circle to 180, so -20 is
        // written as 340, and the next AD needs the station and the 0 backsight again. AD VD with
        // 3 across and 4 up is a slope distance of 5 at 90 - 53.13 degrees.
        std::vector<std::string> want;
    } cases[] = {
        {"FOOT GRAD declared; a later metre DMS record converts into feet and gons",
         "UNITS FOOT GRAD\nSTN 1 1.5\nAD 2 100 50\nUNITS METER DMS\nAD 3 90.0000 30.48\n",
         {Stn("1", 1.5), Obs("1", "2", 50, 100, 100), Obs("1", "3", 100, 100, 100)}},
        {"angles to the left: 90 becomes 270, 0 stays 0",
         "STN 1 1.5\nHORIZ ANGLE LEFT\nAD 2 90 10\nAD 3 0 10\nHORIZ ANGLE RIGHT\nAD 4 90 10\n",
         {Stn("1", 1.5), Obs("1", "2", 10, 90, 270), Obs("1", "3", 10, 90, 0), Obs("1", "4", 10, 90, 90)}},
        {"bearings by quadrant", "STN 1 1.5\nBD 2 30 3 10\nBD 3 30 2 10 WALL\nBD 4 30 4 10\nBD 5 30 1 10\n",
         {Stn("1", 1.5), Reduced("1", "2", 10, n, 210), Reduced("1", "3", 10, n, 150, "WALL"),
          Reduced("1", "4", 10, n, 330), Reduced("1", "5", 10, n, 30)}},
        {"scale factor runs", "SF 1.0\nSTN 1 1.5\nAD 2 0 100\nSF 1.0001\nAD 3 0 100\nSF 1.0\nAD 4 0 100\n",
         {Stn("1", 1.5), Obs("1", "2", 100, 90, 0), Obs("1", "3", 100.01, 90, 0), Obs("1", "4", 100, 90, 0)}},
        {"a deflection run writes station and backsight again, the next AD once more",
         "STN 1 1.5\nBS 2 0\nDD 3 10 50\nDD 4 -20 60\nAD 5 30 70\n",
         {Stn("1", 1.5), Bs("1", "2", 0), Stn("1", 1.5), Bs("1", "2", 180), Obs("1", "3", 50, 90, 10),
          Obs("1", "4", 60, 90, 340), Stn("1", 1.5), Bs("1", "2", 0), Obs("1", "5", 70, 90, 30)}},
        {"vertical angles, VD and NULL", "STN 1 1.5\nAD VA 2 0 100 95 TREE\nAD VA 3 0 NULL NULL\nAD VD 4 0 3 4\n",
         {Stn("1", 1.5), Obs("1", "2", 100, 95, 0, '1', "TREE"), Obs("1", "3", n, n, 0),
          Obs("1", "4", 5, 90 - 53.130102354156, 0)}},
        {"coordinates with and without elevation", "NE 1 7000 5000 12.5 TREE\nNE SS 2 7100 5100 WALL\n",
         {"08TP" + PadLeft("1", 16) + Num(7000, 3) + Num(5000, 3) + Num(12.5, 3) + PadRight("TREE", 16),
          "08TP" + PadLeft("2", 16) + Num(7100, 3) + Num(5100, 3) + Num(n, 3) + PadRight("WALL", 16)}},
        {"an azimuth sets the backsight", "STN 1 1.5\nAZ 1 9 45.3000\nBS 9 10\n",
         {Stn("1", 1.5), Reduced("1", "9", n, n, 45.5), Bs("1", "9", 10, 45.5)}},
        {"a record whose number does not read writes nothing", "STN 1 x\nAD 2 abc 10\nNE 3 7000\nPRISM 1.6\n",
         {"03NM" + Num(1.6, 3)}},
        {"a stadia shot writes its own instrument and rod height; the next observation puts both back",
         "STN 1 1.5\nPRISM 1.6\nSTADIA 2 0 100 2.0 95\nAD 3 0 50\n",
         {Stn("1", 1.5), "03NM" + Num(1.6, 3), Instrument(n, n, 0), "03NM" + Num(2.0, 3),
          Obs("1", "2", 100 * std::sin(95 * M_PI / 180), 95, 0), Instrument(n, n, n), "03NM" + Num(1.6, 3),
          Obs("1", "3", 50, 90, 0)}},
        {"an offset point from the last observation", "STN 1 1.5\nAD 2 0 100\nPOINT OFFSET 2L 5\n",
         {Stn("1", 1.5), Obs("1", "2", 100, 90, 0), Obs("1", "2L", std::sqrt(10025.0), 90, 2.86241)}},
    };
    // The offset case turns 5 sideways at 100 into sqrt(100² + 5²) and atan(5 / 100) = 2.86241
    // degrees. In the stadia case the instrument and rod records must be written twice, or the
    // next AD would be reduced with the stadia values.
    for (const Case& c : cases) EXPECT_EQ(Body(c.content), c.want) << c.what;
}

TEST_F(FBKReader, AtmosphereRecordsInTheDeclaredUnits)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> want;
    } cases[] = {
        {"760 mmHg in an mbar file", "PRESS 1000 MB\nTEMP 15 C\nATMOS ON\nPRESS 760 MM\n",
         {"05NM" + Num(1000, 2) + Num(15, 1), "05NM" + Num(760 / 0.75, 2) + Num(15, 1)}},
        {"293.16 K in a Celsius file", "PRESS 1000 MB\nTEMP 15 C\nATMOS ON\nTEMP 293.16 K\nTEMP 20\n",
         {"05NM" + Num(1000, 2) + Num(15, 1), "05NM" + Num(1000, 2) + Num(20, 1)}},
        {"correction off: no values, later changes unwritten", "ATMOS OFF\nPRESS 990\nTEMP 10\n",
         {"05NM" + Num(n, 2) + Num(n, 1)}},
        {"inHg into mmHg", "PRESS 760 MM\nATMOS ON\nPRESS 29.92 INCH\n",
         {"05NM" + Num(760, 2) + Num(n, 1), "05NM" + Num(29.92 * 25.4, 2) + Num(n, 1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(Body(c.content), c.want) << c.what;
}

// Observations before any STN record: the file does not say where the instrument stood. They
// are left out with one message; the coordinates and what comes after the set-up still convert.
TEST_F(FBKReader, ObservationsBeforeAnyStationAreToldOnceAndLeftOut)
{
    // The count is compared before and after, so the test shows that two skipped observations lead
    // to one message, not one each.
    const size_t before = prompter.Prompts().size();
    EXPECT_EQ(Body("AD 2 0 100\nBD 3 30 3 10\nNE 4 7000 5000 12.5\nSTN 1 1.5\nAD 5 0 50\n"),
              (std::vector<std::string>{"08TP" + PadLeft("4", 16) + Num(7000, 3) + Num(5000, 3) + Num(12.5, 3) +
                                            std::string(16, ' '),
                                        Stn("1", 1.5), Obs("1", "5", 50, 90, 0)}));
    ASSERT_EQ(prompter.Prompts().size(), before + 1);
    EXPECT_EQ(prompter.LastText(), "2 observations of the file come before any station set-up: the file does not "
                                   "say where the instrument stood, so they are not imported.");
}

TEST_F(FBKReader, FilesWithoutFbkRecordsWriteNothing)
{
    // The output file exists beforehand, so the test can tell that a refused input leaves it as it
    // was instead of emptying it.
    std::string out = dir.write("job.dc", "kept");
    // The garbage string needs an explicit length because it begins with a zero byte, where a
    // plain literal would end and repeat the empty case. The last input shows that record names
    // are case-sensitive: a lower-case ad is not an FBK record.
    for (const std::string& content : {std::string(), std::string("\0\x01\xFF garbage\r\r\n", 13),
                                       std::string("CO,Nikon RAW DATA\nST,1\n"), std::string("ad 1 2 3\n")}) {
        std::string in = dir.write("job.fbk", content);
        EXPECT_FALSE(ConvertFBKFile(in, out)) << content;
        EXPECT_EQ(prompter.LastText(), "The file holds no FBK records");
        EXPECT_EQ(suite_testing::readFile(out), "kept");
    }
    // An input that cannot be opened has its own message, apart from one that opens but holds no
    // records.
    EXPECT_FALSE(ConvertFBKFile(dir.file("none.fbk"), out));
    EXPECT_EQ(prompter.LastText(), "Error opening input file");
}

} // namespace fbk_reader
