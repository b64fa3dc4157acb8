// The Nikon raw data reader over small raw data files the tests write: headers and units, older
// and V2.00 station set-ups and backsights, coordinates, atmosphere and stakeout comments, a
// resection, lines of any length, and its failures.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/NikonCnv.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace nikon_reader {

using namespace tessaly;

// Left-aligned in 16 columns; a null value leaves them blank.
std::string Num(double v, int decimals)
{
    return IsNull(v) ? std::string(16, ' ') : PadRight(FormatFixed(v, decimals), 16);
}
// Stands for an absent value in the expected records and as the default argument of the helpers
// below, so it must be declared before them.
const double n = kNull;

// The code field starts at column 84, after the tag and five fields of 16, and
// ASideShotWithoutItsTimeKeepsItsCode reads it from there.
std::string Obs(const std::string& from, const std::string& to, double sd, double va, double hz, char face = '1',
                const std::string& code = "")
{
    return std::string("09F") + face + PadLeft(from, 16) + PadLeft(to, 16) + Num(sd, 3) + Num(va, 5) + Num(hz, 5) +
           PadRight(code, 16);
}
// The instrument height is passed before the coordinates, so that these can be left out, but it
// stands after them in the record. The code field is always expected blank.
std::string Stn(const std::string& name, const std::string& type, double ih, double north = n, double east = n,
                double elev = n)
{
    return "02" + type + PadLeft(name, 16) + Num(north, 3) + Num(east, 3) + Num(elev, 3) + Num(ih, 3) +
           std::string(16, ' ');
}
// The arguments and the record differ in order: the circle reading is passed first, the azimuth is
// written first. Bs("1", "2", "TP", 20, 0) means circle 20 and azimuth 0.
std::string Bs(const std::string& stn, const std::string& bs, const std::string& type, double circle, double az = n)
{
    return "07" + type + PadLeft(stn, 16) + PadLeft(bs, 16) + Num(az, 5) + Num(circle, 5);
}
// A note record has room for 60 characters. Longer text is expected broken at a blank, with the
// blank kept at the end of the first record and the rest in NoteGoesOn.
std::string Note(const std::string& text) { return "13NM" + PadRight(text, 60); }
// The record a longer note goes on in, joined to it with a blank.
std::string NoteGoesOn(const std::string& text) { return "13NC" + PadRight(text, 60); }
// The tests expect this record only where a shot's target height differs from the one before it,
// and none for an empty height field.
std::string Th(double h) { return "03NM" + Num(h, 3); }

class NikonReader : public ::testing::Test {
protected:
    void TearDown() override { ResetFiles(); }
    // Each call writes job.raw and job.dc anew in the same directory, so one test can convert many
    // contents one after the other.
    std::vector<std::string> All(const std::string& content)
    {
        std::string in = dir.write("job.raw", content);
        std::string out = dir.file("job.dc");
        EXPECT_TRUE(ConvertNikonFile(in, out)) << prompter.LastText();
        return reader_test::CrLfLines(suite_testing::readFile(out));
    }
    // The records after the header, job, units note and instrument records.
    std::vector<std::string> Body(const std::string& content)
    {
        std::vector<std::string> lines = All(content);
        size_t at = 0;
        // The number of leading records depends on the header, as the units note may be absent, so
        // they are recognised by their tags. The four characters 13DU keep ordinary notes, which
        // start with 13NM, in the result.
        while (at < lines.size() && (lines[at].compare(0, 2, "00") == 0 || lines[at].compare(0, 2, "10") == 0 ||
                                     lines[at].compare(0, 4, "13DU") == 0 || lines[at].compare(0, 2, "01") == 0))
            ++at;
        return std::vector<std::string>(lines.begin() + at, lines.end());
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

TEST_F(NikonReader, AHeaderOnlyFileWritesItsHeaderRecordsAndNothingElse)
{
    // The job name is the last part of the path in the first comment line, in capitals. A first
    // line without a path is used as it is, like JOB in the other tests.
    std::vector<std::string> lines = All("CO,C:\\JOBS\\Bridge\r\n"
                                         "CO,Description: North bank survey 2024\r\n"
                                         "CO,Client: Harbour board\r\n"
                                         "CO,Downloaded: 12-Mar-24 09:30\r\n"
                                         "CO,Software: Pre-install version 1.10\r\n"
                                         "CO,Instrument: Nikon DTM-A20\r\n"
                                         "CO,Dist Units: Feet\r\n"
                                         "CO,Angle Units: DDDMMSS\r\n"
                                         "CO,Zero VA: Horizontal\r\n"
                                         "CO,Temperature: 68 Fahrenheit\r\n"
                                         "CO,Pressure: 29.92 InHg\r\n"
                                         "CO,T-P Correction: ON\r\n"
                                         "CO,Dist Scale Correction: Scale 1.000250\r\n"
                                         "CO,Tilt Correction: VA:ON HA:OFF\r\n"
                                         "CO,Prism Constant: -30\r\n");
    // The text about atmospheric corrections has 64 characters, so it breaks before its last word.
    // The description is noted without its label, while client, software, instrument and tilt
    // lines keep theirs. Units, scale factor and prism constant go into records of their own and
    // leave no note. Temperature and pressure, two lines in the file, are joined in one record,
    // pressure first. The scale factor is written with 12 decimals.
    std::vector<std::string> want = {
        "00NMSDR33     V04   000012-Mar-24 09:30 122211",
        "10NMBRIDGE          121211",
        PadRight("13DU2:Feet:", 64),
        Note("Atmos. Korrekturen wurden von Instr. auf alle Strecken "), NoteGoesOn("angewandt"),
        "01NMw" + std::string(16, ' ') + "000000" + PadRight("Nikon DTM-A20", 16) + "000000" + "12" +
            std::string(32, ' ') + Num(-30, 3),
        "06NM" + Num(1.00025, 12),
        Note("North bank survey 2024"),
        Note("Client: Harbour board"),
        Note("Software: Pre-install version 1.10"),
        Note("Instrument: Nikon DTM-A20"),
        Note("Tilt Correction: VA:ON HA:OFF"),
        "05NM" + Num(29.92, 2) + Num(68, 1),
    };
    EXPECT_EQ(lines, want);
}

// The cases run in one test without a TearDown between them, so the order counts: the gon case
// comes after the one with 4000 mils to show that the factor 0.1 does not carry over to the next
// file.
TEST_F(NikonReader, HeaderValuesAndUnits)
{
    // With 4000 mils to the circle, 1000 becomes 100 gon, while with 6400 the values stay in mils.
    // There a vertical angle of 3200, just half the circle, is already face 2. With the vertical
    // angle counted from the horizontal, 95 is face 2 too, and the angle itself is written
    // unchanged. Without an angle unit, 123.03305 reads as 123 degrees 3 minutes 30.5 seconds.
    // Coordinates are written in the order of the file, north first or east first, and an empty or
    // unreadable one leaves its field blank.
    struct Case {
        const char* what;
        std::string header;
        std::string body;
        std::vector<std::string> want;
    } cases[] = {
        {"a 16-character description is no note", "CO,JOB\nCO,Description: ABCDEFGHIJKLMNOP\n", "SS,1,,10,0,90",
         {Obs("S", "1", 10, 90, 0)}},
        {"MILS 4000: gons with factor 0.1", "CO,JOB\nCO,Angle Units: Mils 4000\n", "SS,1,,10,1000,1000",
         {Obs("S", "1", 10, 100, 100)}},
        {"gons after a mils file: factor 1", "CO,JOB\nCO,Angle Units: Gons\n", "SS,1,,10,100,100",
         {Obs("S", "1", 10, 100, 100)}},
        {"MILS 6400: mils", "CO,JOB\nCO,Angle Units: Mils 6400\n", "SS,1,,10,1600,3200",
         {Obs("S", "1", 10, 3200, 1600, '2')}},
        {"DDD.MMSS angles; horizontal zero of the vertical angle gives face 2",
         "CO,JOB\nCO,Zero VA: Horizontal\n", "SS,1,,10,123.03305,95.0000",
         {Obs("S", "1", 10, 95, 123 + 3 / 60.0 + 30.5 / 3600, '2')}},
        {"ENZ: the first coordinate is east", "CO,JOB\nCO,Coord Order: ENZ\n", "UP,7,,5000,7000,12,TREE",
         {"08KI" + PadLeft("7", 16) + Num(5000, 3) + Num(7000, 3) + Num(12, 3) + PadRight("TREE", 16)}},
        {"NEZ and the record types", "CO,JOB\n",
         "UC,1,,7000,5000,1\nMC,2,B,7000,5000,1,\nCC,3,,7000,5000,1\nRE,4,,7000,5000,1\nMP,5,,,abc,1",
         {"08KI" + PadLeft("1", 16) + Num(7000, 3) + Num(5000, 3) + Num(1, 3) + std::string(16, ' '),
          "08TP" + PadLeft("B", 16) + Num(7000, 3) + Num(5000, 3) + Num(1, 3) + std::string(16, ' '),
          "08CG" + PadLeft("3", 16) + Num(7000, 3) + Num(5000, 3) + Num(1, 3) + std::string(16, ' '),
          "08RS" + PadLeft("4", 16) + Num(7000, 3) + Num(5000, 3) + Num(1, 3) + std::string(16, ' '),
          "08KI" + PadLeft("5", 16) + Num(n, 3) + Num(n, 3) + Num(1, 3) + std::string(16, ' ')}},
        {"unknown codes, '*' lines and empty lines are skipped", "CO,JOB\n", "XX,1,2\n*SS,1,,10,0,90\n\nSS,2,,5,0,90",
         {Obs("S", "2", 5, 90, 0)}},
    };
    // Each body follows a set-up on S, whose station and backsight records are left out here.
    for (const Case& c : cases) {
        std::vector<std::string> body = Body(c.header + "ST,S,,B,,1.5,0\n" + c.body + "\n");
        // Guards the two indexed records and the step past them in the last check.
        ASSERT_GE(body.size(), 2u) << c.what;
        // Tags 02 and 07, the station and its backsight, must come first whatever the header says.
        EXPECT_EQ(body[0].substr(0, 2) + body[1].substr(0, 2), "0207") << c.what;
        EXPECT_EQ(std::vector<std::string>(body.begin() + 2, body.end()), c.want) << c.what;
    }
}

// Covers how a set-up line and the line after it together give the station record, the backsight
// and its circle reading, and which lines become notes instead.
TEST_F(NikonReader, StationSetUpsAndBacksights)
{
    // This first line makes the file V2.00. There F1 and F2 lines have a target height after the
    // point name, and a set-up may have a circle reading after its azimuth; the older lines have
    // neither.
    const std::string v2 = "CO,Nikon RAW DATA FORMAT V2.00\nCO,JOB\n";
    // A backsight read in face 2 is turned by half a circle to give the circle reading: 200
    // becomes 20, and 10 becomes 190. The observation itself keeps the angle as read. In a V2.00
    // file the set-up's own reading is used, so 12.3000, 12 degrees 30 minutes, is 12.5. If no F1
    // follows, an observation without a distance is made up from it, with a level vertical angle
    // of 90 degrees or, in mils, 6400 / 4 = 1600.
    struct Case {
        const char* what;
        std::string content;
        // The records after the header in file order, except that comments just before a set-up
        // move behind its station record and still come before its backsight.
        std::vector<std::string> want;
    } cases[] = {
        {"older file, ST then SS: backsight without circle reading, then the SS",
         "CO,JOB\nST,1,,2,,1.500,45.0000\nSS,3,1.6,10,90,90,10:00,TREE\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", n, 45), Th(1.6), Obs("1", "3", 10, 90, 90, '1', "TREE")}},
        {"older file, F2 backsight 200 degrees: circle 20", "CO,JOB\nST,1,,2,,1.5,0\nF2,2,10,200.0000,270.0000\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", 20, 0), Obs("1", "2", 10, 270, 200, '2')}},
        {"older file, F2 backsight 10 degrees: circle 190", "CO,JOB\nST,1,,2,,1.5,0\nF2,2,10,10.0000,270.0000\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", 190, 0), Obs("1", "2", 10, 270, 10, '2')}},
        {"older file, F1 to another point than the backsight: no circle",
         "CO,JOB\nST,1,,2,B2,1.5,0\nF1,9,10,10.0000,90.0000\n",
         {Stn("1", "TP", 1.5), Bs("1", "B2", "TP", n, 0), Obs("1", "B2", 10, 90, 10)}},
        {"older file, azimuth raw data: the backsight observation is a note",
         "CO,JOB\nCO,HA Raw Data: Azimuth\nST,1,,2,,1.5,30.0000\nF1,2,10,30.0000,90.0000\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", 30, 30), Note("F1,2,10,30.0000,90.0000")}},
        {"V2.00 ST with a circle reading and no F1: a face 1 observation at 90 degrees",
         v2 + "ST,1,,2,,1.5,0.0000,12.3000\nSS,3,1.6,10,90,90,,\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", 12.5, 0), Obs("1", "2", n, 90, 12.5), Th(1.6),
          Obs("1", "3", 10, 90, 90)}},
        {"V2.00 in mils: the face 1 observation is level, a quarter circle of 6400 mils",
         v2 + "CO,Angle Units: Mils 6400\nST,1,,2,,1.5,0.0000,100.0000\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", 100, 0), Obs("1", "2", n, 1600, 100)}},
        {"V2.00 ST followed by F1: that line is the backsight observation",
         v2 + "ST,1,S1,2,B2,1.5,0.0000,0.0000\nF1,X,1.6,50,0.0000,90.0000,10:00\n",
         {Stn("S1", "TP", 1.5), Bs("S1", "B2", "TP", 0, 0), Th(1.6), Obs("S1", "B2", 50, 90, 0)}},
        {"CP writes its second name, SO its design point in the code",
         v2 + "ST,9,,B,,1.5,0.0000\nCP,1,A,1.6,10,0,90,10:00,WALL\nCO,SO Deltas: dN 0.01 dE 0.02\n"
              "SO,5,D5,1.7,20,0,90,10:01,PEG\n",
         {Stn("9", "TP", 1.5), Bs("9", "B", "TP", n, 0), Th(1.6), Obs("9", "A", 10, 90, 0, '1', "WALL"), Th(1.7),
          Obs("9", "5", 20, 90, 0, '1', "D5:PEG"), Note("SO Deltas: dN 0.01 dE 0.02")}},
        {"V2.00 ST oriented by its azimuth alone: the reading after it is a note of the station",
         v2 + "ST,1,,,,1.5,120.0000,0.0000\nF1,,1.6,,0.0000,90.0000,10:00\nSS,3,1.6,10,5.0000,90,,\n",
         {Stn("1", "TP", 1.5), Note("F1,,1.6,,0.0000,90.0000,10:00"), Bs("1", "", "TP", 0, 120), Th(1.6),
          Obs("1", "3", 10, 90, 5)}},
        {"comments just before a set-up follow its station record; others stay where they are",
         v2 + "ST,1,,2,,1.5,0.0000\nSS,3,1.6,10,5,90,,\nCO,After 3\nSS,4,1.6,11,6,90,,\nCO,Set-up on 4\n"
              "CO,Second line\nST,4,,3,,1.4,0.0000\n",
         {Stn("1", "TP", 1.5), Bs("1", "2", "TP", n, 0), Th(1.6), Obs("1", "3", 10, 90, 5), Note("After 3"),
          Obs("1", "4", 11, 90, 6), Stn("4", "TP", 1.4), Note("Set-up on 4"), Note("Second line"),
          Bs("4", "3", "TP", n, 0)}},
    };
    // Where a set-up names a backsight, the F1 or F2 line after it is taken as the reading to that
    // backsight whatever point it names: both F1,9 and F1,X are expected as observations to B2. A
    // second name in a field replaces the first, as with S1 for 1, and A for 1 in the CP line.
    for (const Case& c : cases) EXPECT_EQ(Body(c.content), c.want) << c.what;
}

// Shots before any set-up are from a station the file does not name: they are taken from an
// assumed station named after the job (its comment lines), without coordinates, said once in a
// message and in a note after the station; the set-up after them is a station of its own.
TEST_F(NikonReader, ObservationsBeforeAnySetUpAreFromAnAssumedStation)
{
    // The MP line comes first to show that coordinates need no station: its record stays ahead of
    // the assumed one. SS, CP and SO are the three observations that the message counts.
    const std::vector<std::string> body = Body("CO,Nikon RAW DATA FORMAT V2.00\nCO,JOB\nMP,1,,100,200,10,\n"
                                               "SS,2,1.6,10,5,90,,\nCP,3,A,1.6,10,0,90,10:00,WALL\n"
                                               "SO,5,D5,1.7,20,0,90,10:01,PEG\nST,1,,2,,1.5,0.0000\n"
                                               "SS,6,1.6,12,7,90,,\n");
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), "3 observations of the file come before any station set-up (ST record): the "
                                   "file does not say where the instrument stood, so they are taken from an "
                                   "assumed station JOB without coordinates.");
    // The first element is indexed and skipped below, so an empty result must stop the test here.
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body[0].substr(0, 2), "08");
    // The assumed station has no backsight record, unlike one that a set-up line starts. The first
    // part of its note fills the 60 columns exactly, with its closing blank. The height 1.6 is
    // written once for points 2 and 3, then 1.7 for point 5, and 1.6 again for point 6 because it
    // changed back.
    EXPECT_EQ(std::vector<std::string>(body.begin() + 1, body.end()),
              (std::vector<std::string>{Stn("JOB", "TP", n),
                                        Note("No station set-up before the first shot: the shots are from "),
                                        NoteGoesOn("an assumed station JOB without coordinates."), Th(1.6),
                                        Obs("JOB", "2", 10, 90, 5), Obs("JOB", "A", 10, 90, 0, '1', "WALL"), Th(1.7),
                                        Obs("JOB", "5", 20, 90, 0, '1', "D5:PEG"), Stn("1", "TP", 1.5),
                                        Bs("1", "2", "TP", n, 0), Th(1.6), Obs("1", "6", 12, 90, 7)}));
}

// A side shot written without its time field has its code where the time would be; with the
// time field, the code follows it.
TEST_F(NikonReader, ASideShotWithoutItsTimeKeepsItsCode)
{
    // The four shots cover a code in the place of the time, both fields, a time alone and both
    // empty. A time alone must not end up as a code, so 1004 is expected without one. The
    // distances differ so that the shots can be told apart.
    const std::vector<std::string> body = Body("CO,Nikon RAW DATA FORMAT V2.00\nCO,JOB\nCO,Angle Units: Gons\n"
                                               "ST,1,,,,1.430,0.0000,0.0000\n"
                                               "SS,1002,3.610,7.34,69.3716,102.932,SPIGOLO\n"
                                               "SS,1003,3.610,7.35,69.3716,102.932,10:12:39,MURO\n"
                                               "SS,1004,3.610,7.36,69.3716,102.932,10:12:40\n"
                                               "SS,1005,3.610,7.37,69.3716,102.932,,\n");
    // Only the target name and the code of each observation are kept, as "1002:SPIGOLO", so the
    // check does not depend on angles or distances.
    std::vector<std::string> codes;
    for (const std::string& l : body)
        if (l.compare(0, 2, "09") == 0) codes.push_back(TrimSpaces(l.substr(20, 16)) + ":" + TrimSpaces(l.substr(84)));
    EXPECT_EQ(codes, (std::vector<std::string>{"1002:SPIGOLO", "1003:MURO", "1004:", "1005:"}));
}

TEST_F(NikonReader, AtmosphereComments)
{
    // The comment gives a 05NM record, pressure before temperature, and no note. A metre file has
    // its pressure in mbar, so 750 mmHg is expected as 1000.00, a factor of 4/3; the rounded
    // 1.33322 would give 999.92. A temperature without a number drops the whole record, the
    // readable pressure too. The XX line writes nothing; it puts the comment behind a first line
    // that is not a comment.
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> want;
    } cases[] = {
        {"68 F and 29.92 inHg in a Fahrenheit and inHg file",
         "CO,JOB\nCO,Dist Units: Feet\nST,S,,B,,1.5,0\nSS,1,,10,0,90\nCO,Temp:68F Press:29.92inHg\n",
         {Stn("S", "TP", 1.5), Bs("S", "B", "TP", n, 0), Obs("S", "1", 10, 90, 0),
          "05NM" + Num(29.92, 2) + Num(68, 1)}},
        {"Celsius and hPa spelt out in a metre file",
         "CO,JOB\nXX\nCO,Temperature: 20 Centigrade Pressure: 1013 hPa\n", {"05NM" + Num(1013, 2) + Num(20, 1)}},
        {"mmHg into mbar", "CO,JOB\nXX\nCO,Temp:10C Press:750mmHg\n", {"05NM" + Num(1000, 2) + Num(10, 1)}},
        {"an unreadable temperature writes nothing", "CO,JOB\nXX\nCO,Temp:xxC Press:750mmHg\nCO,residuals: 0.1\n",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Body(c.content), c.want) << c.what;
}

TEST_F(NikonReader, AResectionBecomesAResectionStation)
{
    // The shots come before the line that names their station: RE gives R1 and its coordinates,
    // and the ST line after it the instrument height of 1.45. The reader therefore cannot write
    // the station until it has read on past the shots.
    std::vector<std::string> got = Body("CO,Nikon RAW DATA FORMAT V2.00\nCO,JOB\nXX\n"
                                        "CO,Start Resection at 10:00\n"
                                        "F1,A,1.6,100,10.0000,90.0000,10:00\n"
                                        "F1,B,1.6,120,50.0000,90.0000,10:01\n"
                                        "RE,R1,,7000,5000,100,\n"
                                        "ST,R1,,A,,1.45,0.0000,10.0000\n");
    // The resection station goes ahead of its shots, with the first of them, A, as a backsight
    // without an azimuth, and the RE coordinates follow the shots. The ST line then starts R1
    // again as an ordinary station. No F1 comes after it, so its circle reading of 10 gives the
    // last observation, which has no distance.
    std::vector<std::string> want = {
        Note("Start Resection at 10:00"),
        Stn("R1", "RS", 1.45),
        Bs("R1", "A", "RS", 10),
        Th(1.6),
        Obs("R1", "A", 100, 90, 10),
        Obs("R1", "B", 120, 90, 50),
        "08RS" + PadLeft("R1", 16) + Num(7000, 3) + Num(5000, 3) + Num(100, 3) + std::string(16, ' '),
        Stn("R1", "TP", 1.45),
        Bs("R1", "A", "TP", 10, 0),
        Obs("R1", "A", n, 90, 10),
    };
    EXPECT_EQ(got, want);
    // Without an RE line the resection is dropped; the comment stays a note, and the observation
    // then has no station of the file: it is from the assumed one.
    EXPECT_EQ(Body("CO,JOB\nXX\nCO,Start Resection\nF1,A,100,10.0000,90.0000\n"),
              (std::vector<std::string>{Note("Start Resection"), Stn("JOB", "TP", n),
                                        Note("No station set-up before the first shot: the shots are from "),
                                        NoteGoesOn("an assumed station JOB without coordinates."),
                                        Obs("JOB", "A", 100, 90, 10)}));
    // One shot is reported in the singular; three are "3 observations" in the test of the assumed
    // station.
    EXPECT_NE(prompter.LastText().find("1 observation of the file comes before any station set-up"),
              std::string::npos);
}

TEST_F(NikonReader, LinesOfAnyLengthSplitAtTheirCommas)
{
    // The field of 280 characters brings the line to 320. It has no colons and does not look like
    // a time, yet the field after it is still taken as the code.
    const std::string longTime(280, 'T');
    const std::string line = "SS,P1,1.600,12.345,10.0000,90.0000," + longTime + ",TREE";
    ASSERT_GT(line.size(), 300u);
    std::vector<std::string> fields = SplitNikonFields(line);
    // The record code SS is not among the fields, so the point name is field 0, the time field 5
    // and the code field 6.
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[5], longTime);
    EXPECT_EQ(fields[6], "TREE");
    EXPECT_EQ(Body("CO,JOB\nST,S,,B,,1.5,0\n" + line + "\n"),
              (std::vector<std::string>{Stn("S", "TP", 1.5), Bs("S", "B", "TP", n, 0), Th(1.6),
                                        Obs("S", "P1", 12.345, 90, 10, '1', "TREE")}));
    // A line that is only a record code gives one empty field, not an empty list. Blanks around a
    // field are removed, and an empty field between commas keeps its place so that those after it
    // do not shift.
    EXPECT_EQ(SplitNikonFields("SS"), std::vector<std::string>{""});
    EXPECT_EQ(SplitNikonFields("SS, a ,,b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(NikonReader, EmptyGarbageAndMissingInputWriteNothing)
{
    // Known content in the output file shows whether a refused input has touched it.
    std::string out = dir.write("job.dc", "kept");
    // The explicit length keeps the leading zero byte in the string. COMMENT and SSS begin like
    // the record codes CO and SS but are not those codes, so they do not make the file a Nikon
    // one.
    for (const std::string& content : {std::string(), std::string("\0\x01\xFF garbage\r\r\n", 13),
                                       std::string("PT:1234\nNM:Job\n"), std::string("COMMENT\nSSS\n")}) {
        std::string in = dir.write("job.raw", content);
        EXPECT_FALSE(ConvertNikonFile(in, out)) << content;
        EXPECT_EQ(prompter.LastText(), "The file holds no Nikon raw data");
        EXPECT_EQ(suite_testing::readFile(out), "kept");
    }
    EXPECT_FALSE(ConvertNikonFile(dir.file("none.raw"), out));
    EXPECT_EQ(prompter.LastText(), "Error opening input file");
    // Records cut short convert what they hold.
    std::string in = dir.write("cut.raw", "CO,JOB\nSS,1,1.6,10\nST,2\nUP,3,,1");
    ASSERT_TRUE(ConvertNikonFile(in, dir.file("cut.dc"))) << prompter.LastText();
}

} // namespace nikon_reader
