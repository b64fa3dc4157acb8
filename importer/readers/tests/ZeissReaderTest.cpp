// The Zeiss reader over small REC500 and M5 files the tests write, with the settings forms scripted
// as a surveyor would answer them.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ZeissForms.h"
#include "importer/readers/ZeissRead.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace zeiss_test {

using namespace tessaly;

// The unit matters to M5 lines alone. Rec never reads it, so the REC500 tests give just a code and
// a value.
struct F {
    std::string code, value, unit = "m";
};

// A REC500 line: address, point field (27), then three fields of code and value.
std::string Rec(const std::string& point, const std::vector<F>& fields, int address = 1)
{
    // The address takes eight characters, so the point field starts at column 8 and, being 27
    // wide, ends just before column 35.
    char adr[16];
    std::snprintf(adr, sizeof adr, "%7d ", address);
    std::string line = adr + PadRight(point, 27);
    // The value widths differ from field to field. With one blank and a two-character code before
    // each value, the fields begin at columns 35, 50 and 66, and a full line is 78 characters
    // long.
    const int widths[] = {12, 13, 9};
    for (size_t k = 0; k < 3; ++k) {
        line += " ";
        // A field that is not given becomes blanks of the same width, so the line keeps its
        // length. Fields beyond the third are left out without a word.
        if (k < fields.size()) line += PadRight(fields[k].code, 2) + PadLeft(fields[k].value, widths[k]);
        else line += std::string(2 + static_cast<size_t>(widths[k]), ' ');
    }
    return line;
}

// An M5 line: "For M5|Adr nnnnn|", the record kind, the point field (27), three fields of
// code, value and unit, each ended by "|".
std::string M5(const std::string& point, const std::vector<F>& fields, int address = 1, const std::string& kind = "PI1")
{
    char adr[32];
    // With an address of up to five digits and a kind of up to three letters this prefix is 21
    // characters long, so the point field starts at column 21.
    std::snprintf(adr, sizeof adr, "For M5|Adr %05d|%-3s ", address, kind.c_str());
    std::string line = adr + PadRight(point, 27) + "|";
    for (size_t k = 0; k < 3; ++k) {
        // Given or blank, a field is 22 characters and a "|": 2 for the code, 14 for the value, 4
        // for the unit and two blanks between them.
        if (k < fields.size())
            line += PadRight(fields[k].code, 2) + " " + PadLeft(fields[k].value, 14) + " " + PadRight(fields[k].unit, 4) + "|";
        else
            line += std::string(22, ' ') + "|";
    }
    return line;
}

// substr throws when its start lies past the end of the string, so a line too short for a column
// reads as blank there.
std::string Trim(const std::string& l, size_t at, size_t n) { return TrimSpaces(l.size() > at ? l.substr(at, n) : ""); }

// An observation record: face, from, to, slope distance, zenith, horizontal angle.
std::string Obs(const std::string& l)
{
    // These are the columns WriteObservation fills: the face at 3, then fields of 16 characters
    // from column 4. The code, which starts at 84, is not part of this view; a test that needs it
    // reads it from the line.
    return l.substr(3, 1) + "|" + Trim(l, 4, 16) + "|" + Trim(l, 20, 16) + "|" + Trim(l, 36, 16) + "|" +
           Trim(l, 52, 16) + "|" + Trim(l, 68, 16);
}
// A coordinates record: name, north, east, elevation, code.
std::string Crd(const std::string& l)
{
    // The second and third values are north and east only because the converted files use the
    // north-east order; the record itself does not say which comes first.
    return Trim(l, 4, 16) + "|" + Trim(l, 20, 16) + "|" + Trim(l, 36, 16) + "|" + Trim(l, 52, 16) + "|" +
           Trim(l, 68, 16);
}

// Runs whole conversions on files in a temporary directory, with scripted answers in place of
// forms and prompts. A test queues its form answers first, then calls Convert, then picks records
// out of the returned lines by kind.
class ZeissReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        ResetZeissSettings();
        // A fixed seven units per character makes text widths in the forms the same on every
        // machine, whatever fonts it has.
        SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    }
    void TearDown() override
    {
        // Settings, registry store and measurer outlive the test object, so they are put back here
        // as well as in SetUp; otherwise the choices of one test would show up in tests outside
        // this fixture.
        ResetFiles();
        ResetZeissSettings();
        win::RegistryStore::erase();
        SetTextMeasurer(nullptr);
    }
    // A REC500 point field split after a 5-character name, X read as east: the layout of the
    // small files below, which put names such as 00123 at the start of the field.
    static void FiveCharacterNames()
    {
        ZeissSettings& s = TheRec500Settings();
        // The two lengths must fill the point field between them: 5 + 22 = 27.
        s.pointNameLen = 5;
        s.codeLen = 22;
        s.coordOrder = 2;
    }
    // The REC500 form answered with OK for the given units (-1: as shown).
    void AnswerRec500(int dist, int angle)
    {
        // The answer runs later, when the conversion opens its form, so the choices are captured
        // by value; references to the parameters would be dangling by then.
        frontEnd.Add([dist, angle](TCustomForm& form) {
            // The cast to a reference throws when another form opens, so a file taken for the
            // wrong format cannot pass unnoticed.
            auto& f = dynamic_cast<TREC500FileSettings&>(form);
            if (dist >= 0) f.DistCombo->UserSelect(dist);
            if (angle >= 0) f.AnglesCombo->UserSelect(angle);
            ClickAndCheck(f, *f.OKBtn);
        });
    }
    // Takes the changes to make on the M5 form before OK is clicked; without them the form is
    // accepted as it comes up. One call answers one conversion.
    void AnswerM5(std::function<void(TM5FileSettings&)> act = nullptr)
    {
        frontEnd.Add([act](TCustomForm& form) {
            auto& f = dynamic_cast<TM5FileSettings&>(form);
            if (act) act(f);
            ClickAndCheck(f, *f.OKBtn);
        });
    }
    // Writes the lines with CR LF ends, converts them to field.dc and returns that file's lines.
    // The input name matters to some tests, since it becomes the job name when the file gives no
    // project.
    std::vector<std::string> Convert(const std::vector<std::string>& lines, bool expectWritten = true,
                                     const std::string& name = "field.rec")
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        std::string in = dir.write(name, text);
        std::string out = dir.file("field.dc");
        // The last prompt goes into the failure message, because a refused file explains itself
        // there.
        EXPECT_EQ(ConvertZeissFile(in, out), expectWritten) << prompter.LastText();
        return reader_test::CrLfLines(suite_testing::readFile(out));
    }
    // Picks the records whose first two characters are the kind, in file order. The view is a
    // plain function pointer, so a lambda passed for it must not capture anything.
    static std::vector<std::string> Records(const std::vector<std::string>& lines, const std::string& kind,
                                            std::string (*view)(const std::string&) = nullptr)
    {
        std::vector<std::string> r;
        for (const std::string& l : lines)
            if (l.compare(0, 2, kind) == 0) r.push_back(view ? view(l) : l);
        return r;
    }
    suite_testing::TempDir dir;
    // The order of these members matters: each scope is declared after the object it refers to, so
    // it is destroyed first and never points at a dead prompter or front end.
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    TScriptedFormFrontEnd frontEnd;
    TFormFrontEndScope frontEndScope{frontEnd};
};

TEST_F(ZeissReader, Rec500AsksItsUnitsAndReadsAnglesAndFaces)
{
    FiveCharacterNames();
    AnswerRec500(0, 0);
    // The V1 angles straddle the change of face: 179.9999 is expected on face 1, while 200, and
    // 180 under the code "V ", are expected on face 2. The line for 00123 has a horizontal
    // distance of 3 and a height difference of 4, hence slope distance 5 and zenith angle
    // atan(3/4) = 36.86990.
    std::vector<std::string> lines = Convert({
        Rec("00001STN", {{"Hz", "123.4530"}, {"V1", "200"}, {"SD", "10"}}),
        Rec("", {{"Hz", "1"}, {"V ", "180"}, {"D", "11"}}),
        Rec("00003", {{"Hz", "2"}, {"V1", "179.9999"}, {"SD", "12"}}),
        Rec("00004", {{"Hz", "3"}, {"V2", "10"}, {"SD", "13"}}),
        Rec("00005", {{"Hz", "4"}, {"V3", "10"}, {"SD", "14"}}),
        Rec("00006", {{"Hz", "5"}, {"V4", "0"}, {"SD", "15"}}),
        Rec("00007", {{"Hz", "6"}, {"SD", "16"}}),
        Rec("00123TREE CODE", {{"HD", "3"}, {"h", "4"}}),
        Rec("00009", {{"HD", "3"}}),
    });
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    ASSERT_GE(lines.size(), 3u);
    // Column 40 follows 24 fixed characters and a date of 16. The last two digits stand for
    // north-east order and the header flag, both set.
    EXPECT_EQ(lines[0].substr(40, 6), "113111") << "degrees, metres, mbar, Celsius";
    EXPECT_EQ(lines[1].substr(4, 16), PadRight("field.rec", 16));
    EXPECT_EQ(Records(lines, "09", Obs), (std::vector<std::string>{
                                              "2||1|10.000|200.00000|123.45300",
                                              "2||1|11.000|180.00000|1.00000",
                                              "1||3|12.000|179.99990|2.00000",
                                              "1||4|13.000|440.00000|3.00000",
                                              "1||5|14.000|170.00000|4.00000",
                                              "1||6|15.000|90.00000|5.00000",
                                              "1||7|16.000||6.00000",
                                              "1||123|5.000|36.86990|",
                                          }))
        << "a blank point field keeps the name; leading zeros go; HD alone is no observation";
    // The last line is the record of point 123, because 00009 after it writes nothing. Column 84
    // is where the code of an observation starts.
    EXPECT_EQ(TrimSpaces(lines.back().substr(84)), "TREE CODE") << "the code beside the name 00123";
}

TEST_F(ZeissReader, Rec500PointSplitAndCoordinates)
{
    FiveCharacterNames();
    // The distance unit stays as the form shows it, which the header below proves to be metres;
    // only the angle unit is changed.
    AnswerRec500(-1, 1);
    // The four lines differ in how east, north and height are named. With X as east, 100.5 lands
    // in the second coordinate. A Z beside small e and n gives no elevation, as point 124 shows,
    // while El and h do.
    std::vector<std::string> lines = Convert({
        Rec("00123TREE", {{"X", "100.5"}, {"Y", "200.25"}, {"Z", "3"}}),
        Rec("00124", {{"e", "10"}, {"n", "20"}, {"Z", "30"}}),
        Rec("00125", {{"E", "1"}, {"N", "2"}, {"El", "4"}}),
        Rec("00126", {{"e", "1"}, {"n", "2"}, {"h", "7"}}),
    });
    EXPECT_EQ(lines[0].substr(40, 2), "21") << "gons from the form";
    EXPECT_EQ(Records(lines, "08", Crd), (std::vector<std::string>{"123|200.250|100.500|3.000|TREE", "124|20.000|10.000||",
                                                                   "125|2.000|1.000|4.000|", "126|2.000|1.000|7.000|"}));
}

// The point field as the instruments write it: the number right-justified in the first 19
// characters and the code in the last 8; X the northing and Y the easting. The input line of the
// heights names no point. An M5 conversion whose form chose other settings before leaves the
// REC500 reading as it is.
TEST_F(ZeissReader, Rec500NamesAndAxesAsTheInstrumentWritesThem)
{
    // These choices differ from what the REC500 lines below need: a name of 5 characters would cut
    // into the right-justified numbers.
    AnswerM5([](TM5FileSettings& f) {
        f.TrackBar1->SetPosition(5);
        f.NEZRadioButton->SetChecked(true);
    });
    Convert({M5("00201", {{"X", "1", "m"}, {"Y", "2", "m"}}, 1)});
    // Proves that the M5 form's choice really was stored, without which the rest of the test would
    // show nothing.
    EXPECT_EQ(TheM5Settings().pointNameLen, 5);

    AnswerRec500(0, 0);
    // The number ends at character 19 and the code takes the 8 after it, so " 0863" loses its
    // blank and "00509" its zeros, while the A directly behind the number still counts as code.
    std::vector<std::string> lines = Convert({
        Rec("INPUT", {{"th", "1.300"}, {"ih", "1.486"}, {"Z", "0.000"}}),
        Rec(PadLeft("508", 19) + " 0863", {{"X", "77.688"}, {"Y", "-91.484"}, {"Z", "156.261"}}),
        Rec(PadLeft("00509", 19) + "A", {{"X", "78.045"}, {"Y", "-91.269"}, {"Z", "156.234"}}),
    });
    EXPECT_EQ(Records(lines, "08", Crd), (std::vector<std::string>{"508|77.688|-91.484|156.261|0863",
                                                                   "509|78.045|-91.269|156.234|A"}))
        << "names and codes from their columns, X north";
    EXPECT_EQ(Records(lines, "03").size(), 1u) << "the input line's target height";
    // A Z without X and Y makes no point and is kept as a note, the last one in the file. The
    // lambda cuts off the four characters of record kind.
    EXPECT_EQ(Records(lines, "13", [](const std::string& l) { return TrimSpaces(l.substr(4)); }).back(),
              "INPUT Z: 0.000");
}

// The output exists beforehand with known text, so a conversion that opened it too early would be
// caught even though it returns false.
TEST_F(ZeissReader, ARec500FormLeftWithoutOkHandsOnNothing)
{
    std::string out = dir.write("field.dc", "kept");
    frontEnd.Add([](TCustomForm& form) { ClickAndCheck(form, *dynamic_cast<TREC500FileSettings&>(form).CancelBtn); });
    std::string in = dir.write("field.rec", Rec("00001", {{"Hz", "1"}}) + "\r\n");
    EXPECT_FALSE(ConvertZeissFile(in, out));
    EXPECT_EQ(suite_testing::readFile(out), "kept");
    // Closed by the window manager, the same.
    EXPECT_FALSE(ConvertZeissFile(in, out));
    EXPECT_EQ(suite_testing::readFile(out), "kept");
    // Only one answer was queued, so the count shows that the form came up again for the second
    // conversion and was not skipped.
    EXPECT_EQ(frontEnd.ModalRuns(), 2);
}

// A station set-up is spread over several lines: its start, instrument height, backsight reading,
// coordinates and finally "Om". The station and backsight records need values from all of them,
// and the shot after "Om" must carry the station's name.
TEST_F(ZeissReader, KnownStationWithOrientation)
{
    FiveCharacterNames();
    AnswerRec500(0, 0);
    std::vector<std::string> lines = Convert({
        Rec("KN STAT", {}),
        Rec("00010", {{"ih", "1.6"}}),
        Rec("00020", {{"Hz", "50"}, {"SD", "99"}}),
        Rec("00010", {{"X", "1000"}, {"Y", "2000"}, {"Z", "100"}}),
        Rec("00010", {{"Om", "80"}}),
        Rec("00030", {{"Hz", "10"}, {"V1", "90"}, {"SD", "20"}}),
    });
    // The first note is the distance unit that goes with the job record; the second keeps the text
    // that opened the set-up.
    EXPECT_EQ(Records(lines, "13"), (std::vector<std::string>{PadRight("13DU1:Meters:", 64),
                                                              "13NM" + PadRight(PadRight("KN STAT", 27), 60)}));
    EXPECT_EQ(Records(lines, "08", Crd), (std::vector<std::string>{"10|2000.000|1000.000|100.000|"}))
        << "station coordinates as a point at once";
    // The instrument height of 1.6 comes from a line before the coordinates, so it has to be
    // remembered until the station is written.
    EXPECT_EQ(Records(lines, "02"), (std::vector<std::string>{"02TP" + PadLeft("10", 16) + PadRight("2000.000", 16) +
                                                              PadRight("1000.000", 16) + PadRight("100.000", 16) +
                                                              PadRight("1.600", 16) + std::string(16, ' ')}));
    // The reading 50 less the orientation 80 is -30, and one turn of 360 added gives 330, which
    // stands as both azimuth and circle.
    EXPECT_EQ(Records(lines, "07"), (std::vector<std::string>{"07TP" + PadLeft("10", 16) + PadLeft("20", 16) +
                                                              PadRight("330.00000", 16) + PadRight("330.00000", 16)}))
        << "50 - 80 brought into one turn";
    EXPECT_EQ(Records(lines, "09", Obs), (std::vector<std::string>{"1|10|30|20.000|90.00000|10.00000"}))
        << "the distance in station mode was passed over";
    // No message may appear, since no observation was lost.
    EXPECT_TRUE(prompter.Prompts().empty());
}

// The station's name as written, leading zeros dropped: a name of zeros is the point 0 and keeps
// its name on the station, its orientation and its shots.
TEST_F(ZeissReader, AStationNamedZeroKeepsItsName)
{
    // Both spellings must end as "0": dropping leading zeros has to stop at the last one, or the
    // name would be blank and be taken for a missing one.
    for (const char* written : {"00000", "0"}) {
        // Both rounds share one fixture, so settings kept by the first conversion are cleared
        // before the second.
        ResetZeissSettings();
        FiveCharacterNames();
        AnswerRec500(0, 0);
        std::vector<std::string> lines = Convert({
            Rec("KN STAT", {}),
            Rec(written, {{"ih", "1.6"}}),
            Rec("00020", {{"Hz", "50"}, {"SD", "99"}}),
            Rec(written, {{"X", "1000"}, {"Y", "2000"}, {"Z", "100"}}),
            Rec(written, {{"Om", "80"}}),
            Rec("00030", {{"Hz", "10"}, {"V1", "90"}, {"SD", "20"}}),
        });
        EXPECT_EQ(Records(lines, "08", Crd), (std::vector<std::string>{"0|2000.000|1000.000|100.000|"})) << written;
        const std::vector<std::string> stations = Records(lines, "02");
        // The assertion guards the index below; when it fails it ends the whole test, so the
        // second spelling is not tried.
        ASSERT_EQ(stations.size(), 1u) << written;
        EXPECT_EQ(TrimSpaces(stations[0].substr(4, 16)), "0") << written;
        const std::vector<std::string> backsights = Records(lines, "07");
        ASSERT_EQ(backsights.size(), 1u) << written;
        EXPECT_EQ(TrimSpaces(backsights[0].substr(4, 16)), "0") << written;
        EXPECT_EQ(Records(lines, "09", Obs), (std::vector<std::string>{"1|0|30|20.000|90.00000|10.00000"})) << written;
    }
}

TEST_F(ZeissReader, AStationNeverOrientedSaysWhatWasLeftOut)
{
    AnswerRec500(0, 0);
    // The first line is measured before the set-up and is still converted. Of the lines after
    // "FREE STATION", 00002 and 00003 carry measurements and are counted, while 00004 has just a
    // target height and is not, which gives the 2 in the message.
    std::vector<std::string> lines = Convert({
        Rec("00001", {{"Hz", "1"}, {"V1", "90"}, {"SD", "5"}}),
        Rec("FREE STATION", {}),
        Rec("00002", {{"Hz", "1"}, {"V1", "90"}, {"SD", "5"}}),
        Rec("00003", {{"V1", "90"}, {"SD", "5"}}),
        Rec("00004", {{"th", "1.5"}}),
    });
    EXPECT_EQ(Records(lines, "09").size(), 1u);
    // The line number counts from 1 in the input file, so the user can find the set-up there.
    EXPECT_EQ(prompter.LastText(), "The station set-up that begins on line 2 is never followed by an orientation "
                                   "(\"Om\"); 2 observation lines after it were not converted.");
}

TEST_F(ZeissReader, HiddenPointGroupsAndPerpendicularIntersections)
{
    FiveCharacterNames();
    AnswerRec500(0, 0);
    // Of the first four lines only the last comes out, point 2 with distance 4. The second group
    // is broken off after 00006 by the intersection line, and both of its lines are kept as
    // ordinary observations.
    std::vector<std::string> lines = Convert({
        Rec("00001HIDDEN POINT", {{"Hz", "1"}, {"SD", "1"}}),
        Rec("00002", {{"Hz", "2"}, {"SD", "2"}}),
        Rec("00002", {{"Hz", "3"}, {"SD", "3"}}),
        Rec("00002", {{"Hz", "4"}, {"SD", "4"}}),
        Rec("00005HIDDEN POINT", {{"Hz", "5"}, {"SD", "5"}}),
        Rec("00006", {{"Hz", "6"}, {"SD", "6"}}),
        Rec("00007PERP. INTERSECTION PT", {{"Hz", "7"}, {"V1", "90"}, {"SD", "7"}}),
    });
    EXPECT_EQ(Records(lines, "09", Obs), (std::vector<std::string>{"1||2|4.000||4.00000", "1||5|5.000||5.00000",
                                                                   "1||6|6.000||6.00000"}));
    auto notes = Records(lines, "13");
    ASSERT_EQ(notes.size(), 3u);
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows
    // it, and the zeros of the minutes would become part of it.
    EXPECT_EQ(TrimSpaces(notes[1].substr(4)), "PERP. INTERSECTION PT   Hz: 7\xB0" "00'00\" Vt: 90\xB0" "00'00\"");
    EXPECT_EQ(TrimSpaces(notes[2].substr(4)), "PERP. INTERSECTION PT   SD: 7.000");
}

TEST_F(ZeissReader, M5UnitsComeFromTheFile)
{
    AnswerM5();
    // The first units found, grd and m, become those of the output and later values are converted
    // to them: 90.3000 DMS is 90.5 degrees, or 90.5 / 0.9 = 100.55556 gons; 1600 of 6400 mils is
    // 100 gons; 10 ft is 3.048 m. Upper and lower case count the same.
    std::vector<std::string> lines = Convert({
        M5("", {}, 1, "TI1"),
        M5("P1", {{"Hz", "100.0000", "grd"}, {"V1", "100", "GRD"}, {"SD", "10", "m"}}, 2),
        M5("P2", {{"Hz", "90.3000", "DMS"}, {"V1", "1600", "MIL"}, {"SD", "10", "ft"}}, 3),
    });
    EXPECT_EQ(frontEnd.ModalRuns(), 1) << "only the M5 form";
    EXPECT_EQ(lines[0].substr(40, 2), "21") << "gons and metres from GRD and M";
    EXPECT_EQ(Records(lines, "09", Obs),
              (std::vector<std::string>{"1||P1|10.000|100.00000|100.00000", "1||P2|3.048|100.00000|100.55556"}));

    // Each conversion opens the form once more, so each needs an answer of its own.
    AnswerM5();
    lines = Convert({M5("P1", {{"Hz", "1600", "MIL"}, {"SD", "1", "FT"}}, 1)});
    EXPECT_EQ(lines[0].substr(40, 2), "22") << "MIL gives gons, FT feet";
    EXPECT_EQ(Records(lines, "09", Obs), (std::vector<std::string>{"1||P1|1.000||100.00000"}));

    AnswerM5();
    lines = Convert({M5("P1", {{"Hz", "123.4530", "DMS"}}, 1)});
    EXPECT_EQ(lines[0].substr(40, 2), "11") << "no distance unit: metres";
    // DMS packs minutes and seconds behind the point: 123 degrees 45 minutes 30 seconds is
    // 123.75833. The REC500 test reads the same digits as decimal degrees.
    EXPECT_EQ(Records(lines, "09", Obs), (std::vector<std::string>{"1||P1|||123.75833"}));
}

TEST_F(ZeissReader, M5ProjectNameAndSettings)
{
    AnswerM5();
    std::vector<std::string> lines = Convert({M5("project", {}, 1, "TI1"),
                                              M5("proj.-nr.  SITE 42", {}, 2, "TI1"),
                                              M5("P1", {{"X", "1", "m"}, {"Y", "2", "m"}}, 3)},
                                             true, "m5job.dat");
    // The project text replaces the file name m5job.dat, which would otherwise be the job name.
    EXPECT_EQ(lines[1].substr(4, 16), PadRight("SITE 42", 16)) << "a blank project value is passed over";

    // Point name length 8, code first, YXZ: saved, and taken again by the next conversion.
    AnswerM5([](TM5FileSettings& f) {
        f.PtNameFirst->Toggle();
        // The track bar sets the length of the left part, whichever that is. With the code first
        // it gives a code of 8 and a name of 27 - 8 = 19.
        f.TrackBar1->SetPosition(8);
        f.YXZRadioButton->SetChecked(true);
    });
    lines = Convert({M5("CODE8...ABCDEFGHIJKLMNOPQRS", {{"X", "1", "m"}, {"Y", "2", "m"}}, 1)});
    EXPECT_EQ(Records(lines, "08", Crd), (std::vector<std::string>{"ABCDEFGHIJKLMNOP|1.000|2.000||CODE8..."}))
        << "the code is 8 characters, the name 19 (cut to 16); X is north";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\M5 File Import", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    DWORD v = 0, type = 0, size = sizeof v;
    ASSERT_EQ(RegQueryValueEx(key, "PointNameLen", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    // The registry holds the length of the name, not the position of the track bar.
    EXPECT_EQ(v, 19u);
    // A coordinate order of 5 in the registry is ignored.
    v = 5;
    RegSetValueEx(key, "CoordSystem", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    // Clears the settings in memory, so that the code-first choice and the position 8 seen in the
    // next form can only come from the registry.
    ResetZeissSettings();
    // Set to a known order, which must survive because the stored 5 is refused.
    TheM5Settings().coordOrder = 0;
    AnswerM5([](TM5FileSettings& f) {
        EXPECT_FALSE(f.PtNameFirst->Checked());
        EXPECT_EQ(f.TrackBar1->Position(), 8);
        EXPECT_TRUE(f.XYZRadioButton->Checked()) << "5 ignored: the order stays XYZ";
        f.PtNameFirst->Toggle();
    });
    lines = Convert({M5("ABCDEFGHIJKLMNOPQRSCODE8...", {{"X", "1", "m"}, {"Y", "2", "m"}}, 1)});
    // The code is now the other 19 characters, cut to 16 in the record, so it ends at CODE8
    // without the dots.
    EXPECT_EQ(Records(lines, "08", Crd), (std::vector<std::string>{"ABCDEFGH|2.000|1.000||IJKLMNOPQRSCODE8"}))
        << "name first with the track bar at 8: an 8-character name; X is east";
}

TEST_F(ZeissReader, M5TrackBarKeepsBothPartsAndCancelDeletesTheOutput)
{
    // The form is used here without a conversion, to see its limits directly. Neither part may
    // become empty, so the bar runs from 1 to 26, and the two lengths in the labels add up to 27.
    TM5FileSettings form(nullptr);
    form.PtNameFirst->SetChecked(true);
    form.TrackBar1->SetPosition(0);
    EXPECT_EQ(form.TrackBar1->Position(), 1);
    EXPECT_EQ(form.LeftLabel->Caption(), "Punkt (1)");
    EXPECT_EQ(form.RightLabel->Caption(), "Code (26)");
    form.TrackBar1->SetPosition(27);
    EXPECT_EQ(form.TrackBar1->Position(), 26);
    // Toggling swaps the labels but leaves the bar at 26, so the 26 now belongs to the code.
    form.PtNameFirst->Toggle();
    EXPECT_EQ(form.LeftLabel->Caption(), "Code (26)");
    EXPECT_EQ(form.RightLabel->Caption(), "Punkt (1)");
    EXPECT_EQ(form.Caption(), "Corvane Arvik/Bellun/Cadris Quenby M5-Dateieinstellungen ");

    std::string out = dir.write("field.dc", "kept");
    frontEnd.Add([](TCustomForm& f) { ClickAndCheck(f, *dynamic_cast<TM5FileSettings&>(f).CancelBtn); });
    std::string in = dir.write("field.dat", M5("P1", {{"Hz", "1", "GRD"}}) + "\r\n");
    EXPECT_FALSE(ConvertZeissFile(in, out));
    EXPECT_EQ(suite_testing::readFile(out), "kept");
}

TEST_F(ZeissReader, GarbageAndEmptyFiles)
{
    std::string out = dir.write("field.dc", "kept");
    // No form answer is queued: a file of nothing but line ends is refused.
    std::string in = dir.write("field.rec", "\r\n\n");
    EXPECT_FALSE(ConvertZeissFile(in, out));
    EXPECT_EQ(suite_testing::readFile(out), "kept");
    // The explicit length of 20 keeps the zero byte inside the first text; without it the string
    // would end there. The last text is a REC500 line cut off inside its second field.
    for (const std::string& junk : {std::string("\x01\xff\x00garbage For M5|||\n", 20), std::string("For M5|x"),
                                    std::string(300, 'V'), std::string("HIDDEN POINT\nHIDDEN POINT\n"),
                                    Rec("00001", {{"Hz", "x"}, {"V9", "1e400"}, {"SD", "-"}}).substr(0, 60)}) {
        TScriptedFormFrontEnd okToAll;
        TFormFrontEndScope okScope(okToAll);
        // Junk may be taken for either format before it is refused, so this answer accepts both
        // forms. The pointer casts give null for the other form instead of throwing.
        okToAll.Add([](TCustomForm& f) {
            if (auto* rec = dynamic_cast<TREC500FileSettings*>(&f)) ClickAndCheck(f, *rec->OKBtn);
            if (auto* m5 = dynamic_cast<TM5FileSettings*>(&f)) ClickAndCheck(f, *m5->OKBtn);
        });
        // Nothing of it is a Zeiss record: refused with its reason, the output left as it was.
        in = dir.write("field.rec", junk);
        EXPECT_FALSE(ConvertZeissFile(in, out));
        EXPECT_NE(prompter.LastText().find("not a Zeiss REC500 or M5 file"), std::string::npos) << prompter.LastText();
        EXPECT_EQ(suite_testing::readFile(out), "kept");
    }
}

} // namespace zeiss_test
