// The Brisvane reader: its label list, the rewriting steps, the record builder over small jobs, and
// the set-up forms scripted as a surveyor would answer them.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/BRVForms.h"
#include "importer/readers/KestrumRead.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrum_test {

using namespace tessaly;
using Items = std::vector<std::string>;

// Runs the Brisvane reader from its smallest steps up to whole conversions and its two set-up
// forms. Label items such as "5=P1" are joined into a job file, converted to fixed-column records
// and shortened by View into text that the tests compare. Forms are answered by handlers queued on
// the scripted front end, and a form that finds no handler closes without OK. The registry, the
// reader's units and the files are shared state, so the fixture resets them around each test, and
// a test sets its registry values before it converts or makes a form.
std::string T(const std::string& l, size_t at, size_t n) { return TrimSpaces(l.size() > at ? l.substr(at, n) : ""); }

// The records after the header and job, each shortened to its kind and trimmed fields.
std::string RecordView(const std::string& l)
{
    // Blank fields keep their separating space, so two spaces in an expected text mean an empty
    // column: "STN S 1.000 2.000  1.500" has no elevation before the instrument height.
    const std::string kind = l.substr(0, 2);
    if (kind == "02") return "STN " + T(l, 4, 16) + " " + T(l, 20, 16) + " " + T(l, 36, 16) + " " + T(l, 52, 16) + " " + T(l, 68, 16);
    if (kind == "07") return "BKB " + T(l, 4, 16) + " " + T(l, 20, 16) + " az=" + T(l, 36, 16) + " hz=" + T(l, 52, 16);
    if (kind == "09") return "OBS" + l.substr(3, 1) + " " + T(l, 4, 16) + " " + T(l, 20, 16) + " " + T(l, 36, 16) + " " + T(l, 52, 16) + " " + T(l, 68, 16);
    if (kind == "08") return "PT" + l.substr(2, 2) + " " + T(l, 4, 16) + " " + T(l, 20, 16) + " " + T(l, 36, 16) + " " + T(l, 52, 16);
    if (kind == "13") return "NOTE " + T(l, 4, 60);
    if (kind == "05") return "ATM " + T(l, 4, 16) + " " + T(l, 20, 16);
    if (kind == "01") return "INST " + T(l, 27, 16) + " " + T(l, 43, 6);
    return TrimSpaces(l);
}
// The outer trim drops the separators of blank fields at the end, so a station without elevation
// and height reads "STN S 1.000 2.000".
std::string View(const std::string& l) { return TrimSpaces(RecordView(l)); }

// Call this inside the test, since SetUp erases the registry. With the value at 1 a conversion
// opens no set-up forms. A failed ASSERT leaves only this helper, and the calling test runs on.
void SetSkipDialogs(bool skip)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\BRV File Import", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD v = skip ? 1 : 0;
    RegSetValueEx(key, "SkipBRVInitializeDialogs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
}

class KestrumReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the test as well as after it, so neither stored form choices nor units
        // left in memory reach the next test.
        win::RegistryStore::erase();
        ResetKestrumReader();
        // Seven pixels a character, whatever the font, keeps text widths the same on each machine.
        SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    }
    void TearDown() override
    {
        ResetFiles();
        ResetKestrumReader();
        win::RegistryStore::erase();
        SetTextMeasurer(nullptr);
    }
    // Converts the items (one a line); the records after the header, job and units lines.
    std::vector<std::string> Convert(const Items& items, bool expectWritten = true, bool interactive = true)
    {
        // Both file names are fixed, so a second call within a test replaces the files of the
        // first.
        std::string text;
        for (const std::string& l : items) text += l + "\r\n";
        std::string in = dir.write("job.brv", text);
        std::string out = dir.file("job.dc");
        EXPECT_EQ(ConvertKestrumFile(in, out, interactive), expectWritten) << prompter.LastText();
        std::vector<std::string> lines = reader_test::CrLfLines(suite_testing::readFile(out));
        std::vector<std::string> r;
        // With fewer than three lines the loop does not run and the result is empty. The first two
        // lines are kept in header and job for tests that look at them.
        for (size_t i = 3; i < lines.size(); ++i) r.push_back(View(lines[i]));
        header = lines.empty() ? std::string() : lines[0];
        job = lines.size() > 1 ? lines[1] : std::string();
        return r;
    }
    std::string header, job;
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // Each scope refers to the object declared just before it, so this order also makes the scopes
    // end first.
    CPrompterScope scope{prompter};
    TScriptedFormFrontEnd frontEnd;
    TFormFrontEndScope frontEndScope{frontEnd};
};

TEST_F(KestrumReader, LinesSplitIntoItems)
{
    // An item starts at a number followed by "=", so the blank in "5=A B" stays in the value while
    // the one before "127=" separates. Text before the first item is dropped, an empty value is
    // kept, and a closing bar adds no empty item. The pair "0=3 1=JOBA" becomes the single job
    // name item "50=JOBA".
    struct Case {
        std::string line;
        Items items;
    } cases[] = {
        {"12=1 7=90.0000", {"12=1", "7=90.0000"}},
        {"5=P1|7=10", {"5=P1", "7=10"}},
        {"0=3 1=JOBA", {"50=JOBA"}},
        {"  2=ST1 3=1.500 37=1000 38=2000 39=100\t", {"2=ST1", "3=1.500", "37=1000", "38=2000", "39=100"}},
        {"x,0=s/1 5=A B 127=", {"0=s/1", "5=A B", "127="}},
        {"5=P1|7=10|", {"5=P1", "7=10"}},
        {"no items here", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadKestrumLabels({c.line}), c.items) << c.line;

    // Label 50 gives the name as it stands and label 15 has its point turned into a blank. With
    // neither, a fixed default is used.
    EXPECT_EQ(FindKestrumJobName(ReadKestrumLabels({"0=3 1=JOBA"})), "JOBA");
    EXPECT_EQ(FindKestrumJobName({"5=1", "15=A.B"}), "A B");
    EXPECT_EQ(FindKestrumJobName({"5=1", "7=2"}), "Kestrum data");
}

TEST_F(KestrumReader, UnitsFromTheUnitsItemOrTheForm)
{
    KestrumUnits& u = TheKestrumUnits();
    // Set to a value other than the expected one, so that the 0 checked below must come from the
    // item.
    u.angleUnit = 1;
    EXPECT_TRUE(ChooseKestrumUnits({"23=2112"}, true));
    EXPECT_EQ(u.pressUnit, 0);
    EXPECT_EQ(u.tempUnit, 0);
    EXPECT_EQ(u.distUnit, 0);
    EXPECT_EQ(u.angleUnit, 0);
    EXPECT_FALSE(u.decimalDegrees);
    // The first digit is the pressure unit, 2 giving 0 and 4 giving 2. The last digit tells the
    // angle notation: 2 is degrees, minutes and seconds, 3 is decimal degrees.
    EXPECT_TRUE(ChooseKestrumUnits({"23=4223"}, true));
    EXPECT_EQ(u.pressUnit, 2);
    EXPECT_EQ(u.tempUnit, 1);
    EXPECT_EQ(u.distUnit, 1);
    EXPECT_TRUE(u.decimalDegrees);
    EXPECT_TRUE(ChooseKestrumUnits({"23=22"}, true)) << "a units item of the wrong length changes nothing";
    EXPECT_EQ(u.distUnit, 1);
    EXPECT_EQ(frontEnd.ModalRuns(), 0);

    // Without the item: the form, its choice kept in the registry, Cancel gives false.
    frontEnd.Add([](TCustomForm& f) {
        // The cast to a reference throws if another kind of form opens, so the handler also checks
        // which form it was given. The form starts from the units in force, here the distance unit
        // left by "23=4223".
        auto& form = dynamic_cast<TKestrumFileSettings&>(f);
        EXPECT_EQ(form.DistCombo->ItemIndex(), 1);
        EXPECT_EQ(form.Caption(), "Corvane Serie Cadris Dateieinstellungen");
        form.DistCombo->UserSelect(0);
        form.AnglesCombo->UserSelect(1);
        ClickAndCheck(form, *form.OKBtn);
    });
    EXPECT_TRUE(ChooseKestrumUnits({"5=1"}, true));
    EXPECT_EQ(u.distUnit, 0);
    EXPECT_EQ(u.angleUnit, 1);
    // Without interaction the units in force are kept and the answer is still true; false is left
    // for a form closed without OK.
    EXPECT_TRUE(ChooseKestrumUnits({"5=1"}, false)) << "not interactive: no form";
    EXPECT_FALSE(ChooseKestrumUnits({"5=1"}, true)) << "the form closed without OK";
    // Drops the units held in memory, so the angle choice found by the next form can only have
    // come from the registry.
    ResetKestrumReader();
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TKestrumFileSettings&>(f);
        EXPECT_EQ(form.AnglesCombo->ItemIndex(), 1) << "from the registry";
        ClickAndCheck(form, *form.OKBtn);
    });
    EXPECT_TRUE(ChooseKestrumUnits({"5=1"}, true));
}

TEST_F(KestrumReader, RewritingSteps)
{
    // The empty backsight takes the name of the point before it, and the zero coordinates that
    // follow are removed, as they would otherwise place that backsight at the origin.
    Items a{"5=101", "62=", "37=0", "38=0", "39=0", "7=1"};
    FixEmptyBacksights(a);
    EXPECT_EQ(a, (Items{"5=101", "62=101", "7=1"}));
    // With no point before it the backsight gets a numbered name, counted up within the list.
    // Coordinates other than zero stay.
    Items b{"62=", "37=5", "7=1", "62=", "39=0"};
    FixEmptyBacksights(b);
    EXPECT_EQ(b, (Items{"62=AutoBS1", "37=5", "7=1", "62=AutoBS2", "39=0"})) << "the last item is never removed";
    // After a set-up's start the backsight is the point before that start; a start that is the
    // first item counts as none.
    Items s{"5=A", "0=s/1", "5=B", "62="};
    FixEmptyBacksights(s);
    EXPECT_EQ(s, (Items{"5=A", "0=s/1", "5=B", "62=A"}));
    Items f{"0=s/1", "5=B", "62="};
    FixEmptyBacksights(f);
    EXPECT_EQ(f, (Items{"0=s/1", "5=B", "62=B"}));

    // Needed for the next case: in this unit 45.3000 is read as 45 degrees 30 minutes, not as 45.3
    // degrees.
    TheKestrumUnits().angleUnit = 0;
    // Two points followed by an azimuth and a distance are a computed result, not a shot. The
    // points and their values are replaced by "-1=" texts, so that they do not turn into
    // observations.
    Items c{"2=S", "5=A", "5=B", "7=45.3000", "11=25.000", "10=1.2", "14=4.8", "5=C"};
    MergeInverseResults(c);
    // The literal is split after the degree sign because a hex escape takes in each hex digit that
    // follows; "\xB030" would be one escape.
    EXPECT_EQ(c, (Items{"2=S", "-1=A - B: Azimuth: 45\xC2\xB0" "30'00\"  HD: 25.000", "-1=A - B:   DHT: 1.2  Grade: 4.8%",
                        "5=C"}));
    // An azimuth that is no number is shown as "?" and the distance is still reported. Without a
    // height difference or grade there is no second text.
    Items d{"5=A", "5=B", "7=x", "11=2"};
    MergeInverseResults(d);
    EXPECT_EQ(d, (Items{"-1=A - B: Azimuth: ?  HD: 2"}));
    // A grade two places after the distance without a height difference: the item between stays.
    Items g{"5=A", "5=B", "7=x", "11=2", "9=3", "14=4.8", "5=C"};
    MergeInverseResults(g);
    EXPECT_EQ(g, (Items{"-1=A - B: Azimuth: ?  HD: 2", "-1=A - B:   Grade: 4.8%", "9=3", "5=C"}));

    // The height moves up to stand directly behind its station, ahead of the reading 7=1. The
    // second height, which comes after point Q, stays where it is.
    Items e{"2=S", "7=1", "3=1.5", "5=P", "2=T", "5=Q", "3=2"};
    ReorderInstrumentHeights(e);
    EXPECT_EQ(e, (Items{"2=S", "3=1.5", "7=1", "5=P", "2=T", "5=Q", "3=2"}));
}

// One station with height and coordinates, its backsight 2 and two shots. In the shots label 7 is
// the horizontal angle, 8 the zenith angle and 9 the slope distance.
const Items kWorked{"50=JOB1", "23=2112", "2=1", "3=1.500", "37=1000", "38=2000", "39=100", "62=2", "5=2",
                    "7=0.0000", "8=90.0000", "9=100.000", "5=3", "7=90.0000", "8=90.0000", "9=50.000"};

TEST_F(KestrumReader, TheWorkedExampleInItsOrder)
{
    SetSkipDialogs(true);
    // The backsight record comes before the shot it is taken from, with that shot's horizontal
    // angle and, as no form was shown, an empty azimuth.
    EXPECT_EQ(Convert(kWorked), (std::vector<std::string>{"STN 1 1000.000 2000.000 100.000 1.500",
                                                          "BKB 1 2 az= hz=0.00000",
                                                          "OBS1 1 2 100.000 90.00000 0.00000",
                                                          "OBS1 1 3 50.000 90.00000 90.00000"}));
    EXPECT_EQ(header.substr(40, 6), "111111");
    EXPECT_EQ(job.substr(4, 16), PadRight("JOB1", 16));
    EXPECT_EQ(frontEnd.ModalRuns(), 0);

    // With the forms: the orientation form once, for station 1 and backsight 2; its azimuth is
    // written with the backsight.
    SetSkipDialogs(false);
    // One handler is enough: the station has its coordinates, so the form for them does not open.
    // The entry 45 30 00 is 45 + 30/60, written as 45.50000.
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TInitOrientationForm&>(f);
        EXPECT_EQ(form.PointFld->Text(), "1");
        EXPECT_EQ(form.BSPointFld->Text(), "2");
        form.AzFld->UserSetText("45 30 00");
        ClickAndCheck(form, *form.OKBtn);
    });
    EXPECT_EQ(Convert(kWorked)[1], "BKB 1 2 az=45.50000 hz=0.00000");
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
}

// A code belongs to the shot it is given with and carries on to the shots after it, but a
// station set up later and a backsight's coordinates record take no code they did not give: the
// point shot with FIX keeps FIX when its coordinates come again as the next station's backsight.
TEST_F(KestrumReader, StationsAndCoordinatesKeepTheirOwnCodes)
{
    SetSkipDialogs(true);
    // The conversion is written out here instead of using Convert, because RecordView leaves out
    // the code columns.
    std::string text;
    for (const char* l : {"23=2113", "2=S1", "3=1.5", "37=100", "38=200", "39=10", "62=9", "5=9", "7=0", "8=90", "9=10",
                          "5=6", "4=FIX", "7=10", "8=90", "9=20", "5=7", "4=REP-CHIODO", "7=20", "8=90", "9=30",
                          "5=8", "7=30", "8=90", "9=40", "2=S2", "3=1.6", "37=120", "38=220", "39=11", "62=6",
                          "5=6", "37=119.7", "38=203.4", "39=10.2", "4=OWN", "5=10", "37=1", "38=2", "39=3"})
        text += std::string(l) + "\r\n";
    const std::string out = dir.file("job.dc");
    ASSERT_TRUE(ConvertKestrumFile(dir.write("job.brv", text), out, true)) << prompter.LastText();
    std::vector<std::string> codes;
    // The code sits at column 84 in station and observation records but at column 68 in coordinate
    // records.
    for (const std::string& l : reader_test::CrLfLines(suite_testing::readFile(out))) {
        const std::string kind = l.substr(0, 2);
        if (kind == "02") codes.push_back("STN " + T(l, 4, 16) + " [" + T(l, 84, 16) + "]");
        if (kind == "08") codes.push_back("PT " + T(l, 4, 16) + " [" + T(l, 68, 16) + "]");
        if (kind == "09") codes.push_back("OBS " + T(l, 20, 16) + " [" + T(l, 84, 16) + "]");
    }
    // Point 8 gives no code and takes over REP-CHIODO from point 7. Station S2 and the coordinates
    // of point 6 stay blank, although REP-CHIODO was the last code in use and point 6 was shot
    // with FIX. OWN follows the finished coordinates of point 6 and so goes to point 10.
    EXPECT_EQ(codes, (std::vector<std::string>{"STN S1 []", "OBS 9 []", "OBS 6 [FIX]", "OBS 7 [REP-CHIODO]",
                                               "OBS 8 [REP-CHIODO]", "STN S2 []", "PT 6 []", "PT 10 [OWN]"}));
}

TEST_F(KestrumReader, RecordsOfTheLabelTable)
{
    SetSkipDialogs(true);
    // Worked numbers: a rise of 1 over 10 horizontal gives a slope of 10.050, the root of 101, and
    // a zenith angle of 84.28941, whose tangent is 10. A rise of 1 on a slope of 2 gives 60, whose
    // cosine is 0.5. With first units digit 1 the pressure 29.92 times 33.8639 is written as
    // 1013.21; with digit 3, 760 divided by 25.4 is written as 29.92. Label 48 adds to the
    // station's second coordinate: 20 + 5 = 25.000, while the text in 47 cannot be added and
    // becomes a note.
    struct Case {
        const char* what;
        Items items;
        std::vector<std::string> records;
    } cases[] = {
        {"automatic names run on through both passes",
         {"23=2113", "2=S", "37=1", "38=2", "7=10", "8=90", "9=5", "61=", "7=20", "8=90", "9=6"},
         {"STN S 1.000 2.000", "BKB S AUTO0003 az= hz=10.00000", "OBS1 S AUTO0003 5.000 90.00000 10.00000",
          "OBS1 S AUTO0004 6.000 90.00000 20.00000"}},
        {"a vertical and a horizontal distance give the zenith angle and the slope distance",
         {"23=2113", "2=S", "37=1", "38=2", "62=B", "5=B", "7=0", "10=1.000", "11=10.000"},
         {"STN S 1.000 2.000", "BKB S B az= hz=0.00000", "OBS1 S B 10.050 84.28941 0.00000"}},
        {"a vertical distance with a slope distance gives the zenith angle from both",
         {"23=2113", "2=S", "37=1", "38=2", "62=B", "5=B", "7=0", "9=2", "10=1"},
         {"STN S 1.000 2.000", "BKB S B az= hz=0.00000", "OBS1 S B 2.000 60.00000 0.00000"}},
        {"a backsight with a horizontal angle alone is held until its distance",
         {"23=2113", "2=S", "37=1", "38=2", "62=B", "5=B", "7=30", "61=", "8=90", "9=7"},
         {"STN S 1.000 2.000", "BKB S B az= hz=30.00000", "OBS1 S B 7.000 90.00000 30.00000"}},
        {"instrument numbers and names",
         {"23=2113", "55=1234", "55=TS-A1"},
         {"INST  001234", "INST TS-A1 000000"}},
        {"atmosphere in mbar; notes of 90 to 99 after the next record and at the end",
         {"23=1113", "56=20", "74=29.92", "91=first", "2=S", "3=1", "37=1", "38=2", "39=3", "99=last"},
         {"ATM 1013.21 20.0", "STN S 1.000 2.000 3.000 1.000", "NOTE 91=first", "NOTE 99=last"}},
        {"pressure in inHg; unsupported and differential labels",
         {"23=3113", "74=760", "56=1", "2=S", "37=10", "38=20", "39=30", "3=1", "48=5", "126=x", "47=z"},
         {"ATM 29.92 1.0", "STN S 10.000 20.000 30.000 1.000", "NOTE Unsupported record type: 126=x",
          "NOTE No associated station coordinate value: 47=z", "PTTP AUTO0002  25.000"}},
    };
    // Automatic names start again with each conversion. Two unnamed points use up numbers 1 and 2
    // in the first pass and are written as 3 and 4; the single one in the last case is written as
    // AUTO0002.
    for (const Case& c : cases) EXPECT_EQ(Convert(c.items), c.records) << c.what;
}

TEST_F(KestrumReader, TheStationFormAndItsCancel)
{
    // Opens because S1 has no coordinates in the items. The elevation is left unanswered and stays
    // blank in the station record.
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TInitCoordsForm&>(f);
        EXPECT_EQ(form.PointFld->Text(), "S1");
        EXPECT_EQ(form.Ord1Fld->Text(), "?");
        form.Ord1Fld->UserSetText("500");
        form.Ord2Fld->UserSetText("600.5");
        ClickAndCheck(form, *form.OKBtn);
    });
    // Answering with coordinates instead of an azimuth puts a point record for B ahead of the
    // backsight record, whose azimuth then stays empty.
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TInitOrientationForm&>(f);
        form.CoordEntryRadioBtn->SetChecked(true);
        form.Ord1Fld->UserSetText("510");
        form.Ord2Fld->UserSetText("610");
        ClickAndCheck(form, *form.OKBtn);
    });
    // S2 has no coordinates either, but the form does not open again, so its record holds only the
    // height. S2 names no backsight, and the first point shot from it, C, becomes one.
    EXPECT_EQ(Convert({"23=2113", "2=S1", "3=1.5", "62=B", "5=B", "7=0", "8=90", "9=10", "2=S2", "3=1", "5=C",
                       "7=0", "8=90", "9=1"}),
              (std::vector<std::string>{"STN S1 500.000 600.500  1.500", "PTTP B 510.000 610.000", "BKB S1 B az= hz=0.00000",
                                        "OBS1 S1 B 10.000 90.00000 0.00000", "STN S2    1.000",
                                        "BKB S2 C az= hz=0.00000", "OBS1 S2 C 1.000 90.00000 0.00000"}))
        << "each form once per conversion";
    EXPECT_EQ(frontEnd.ModalRuns(), 2);

    // No handler is left in the queue, so the station form of this second conversion closes
    // without OK. The text written beforehand shows that the output file is not touched.
    std::string out = dir.write("job.dc", "kept");
    std::string in = dir.write("job.brv", "23=2113\r\n2=S1\r\n7=1\r\n8=90\r\n9=1\r\n");
    EXPECT_FALSE(ConvertKestrumFile(in, out, true));
    EXPECT_EQ(suite_testing::readFile(out), "kept") << "a cancelled station form hands on nothing";
    EXPECT_EQ(prompter.Prompts().size(), 0u) << "and says nothing";
}

TEST_F(KestrumReader, GarbageAndEmptyFilesHandOnNothing)
{
    SetSkipDialogs(true);
    // Written once for the whole loop: after an input that converts, the file no longer holds
    // "kept", so an input that may convert belongs at the end of the list.
    std::string out = dir.write("job.dc", "kept");
    // The binary text is given with its length of 7 because it contains a zero byte, where a plain
    // literal would end.
    for (const std::string& junk : {std::string(), std::string("no items\n"), std::string("\x01\xff=\x00==\n", 7),
                                    std::string("23=2113\n5=") + std::string(5000, '=') + "\n"}) {
        std::string in = dir.write("job.brv", junk);
        // Either outcome is accepted. A refusal must leave the old file alone, and a written file
        // must begin with the header record.
        bool written = ConvertKestrumFile(in, out, false);
        if (!written) EXPECT_EQ(suite_testing::readFile(out), "kept");
        else EXPECT_EQ(suite_testing::readFile(out).substr(0, 4), "00NM");
    }
}

// ---------------------------------------------------------------------------------------------

class BRVForms : public KestrumReader {
protected:
    // The last project's office settings file, through the office suite's recent project entry.
    void OfficeSettings(const std::string& units)
    {
        // The settings are found in two steps: the registry names the home folder and the last
        // project, and the ini file lies in that project's folder. Call this before making the
        // form that is to use them.
        std::string folder = dir.path() + "/project";
        dir.write("project/qvx_v160.ini", "[Units]\r\n" + units);
        HKEY key = nullptr;
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths", 0, nullptr, 0,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // The size of a string value counts its closing zero, hence the added 1.
        RegSetValueEx(key, "Project Home Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.path().c_str()),
                      static_cast<DWORD>(dir.path().size() + 1));
        RegCloseKey(key);
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Corvane Fenwold\\Recent File List",
                       0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueEx(key, "File1", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                      static_cast<DWORD>(folder.size() + 1));
        RegCloseKey(key);
    }
};

TEST_F(BRVForms, AzimuthTexts)
{
    // Unit 0 takes degrees, minutes and seconds, separated or packed: 123.45305 is 123 degrees, 45
    // minutes and 30.5 seconds. Minutes need two digits, so "10.3" is refused, and 60 or more is
    // refused, as in 10.30601 with its 60.1 seconds. The minus sign covers the whole angle: 10
    // degrees 30 minutes with a minus is -10.5, not -9.5.
    struct Case {
        std::string text;
        int unit;
        bool ok;
        double value;
    } cases[] = {
        {"123\xC2\xB0" "45'30", 0, true, 123 + 45.5 / 60},
        {"123 45 30", 0, true, 123 + 45.5 / 60},
        {"123.4530", 0, true, 123 + 45.5 / 60},
        {"123.45305", 0, true, 123 + (45 + 30.5 / 60) / 60},
        {"123\xC2\xB0" "45'30\"", 0, true, 123 + 45.5 / 60},
        {"123\xC2\xB0" "5'00", 0, false, 0},
        {"12\xC2\xB0" "61'", 0, false, 0},
        {"-10\xC2\xB0" "30'", 0, true, -10.5},
        {"10.3", 0, false, 0},
        {"10.30601", 0, false, 0},
        {"abc", 0, false, 0},
        {"123.4567", 1, true, 123.4567},
        {"1600.5", 2, true, 1600.5},
        {"12x", 2, false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TInitOrientationForm::ParseAzimuth(c.text, c.unit, v), c.ok) << c.text;
        if (c.ok) EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    }
    double v = 0;
    // An empty azimuth is accepted and means no value, so callers must test for null and not rely
    // on the result alone.
    EXPECT_TRUE(TInitOrientationForm::ParseAzimuth("", 0, v));
    EXPECT_TRUE(IsNull(v));

    TInitOrientationForm form(nullptr, false);
    // 59.964 seconds round up to 60, which carries through the minutes and degrees to 360 and is
    // shown as 0.
    EXPECT_EQ(form.FormatAzimuth(0, 359.99999), "0\xC2\xB0" "00'00\"");
    EXPECT_EQ(form.FormatAzimuth(0, 123.5), "123\xC2\xB0" "30'00\"");
    EXPECT_EQ(form.FormatAzimuth(0, -10.5), "-10\xC2\xB0" "30'00\"");
    EXPECT_EQ(form.FormatAzimuth(1, 123.4567), "123.4567");
    EXPECT_EQ(form.FormatAzimuth(2, 1600.5), "1600.500") << "mils: a plain number with the form's decimals";
}

TEST_F(BRVForms, EastBeforeNorthNullTextAndRefusedEntries)
{
    // The settings are in place before either form is made, and both forms below follow them.
    OfficeSettings("East before North=1\r\nNull String=-\r\nCoordinate Decimal Places=2\r\n");
    TInitCoordsForm form(nullptr, false);
    form.Show();
    EXPECT_EQ(form.Ord1Hdg->Caption(), "Rechtswert:");
    EXPECT_EQ(form.Ord2Hdg->Caption(), "Hochwert:");
    EXPECT_EQ(form.Caption(), "Ursprüngliche Standpunktkoordinaten eingeben");
    // The fields were already filled by Show, so FormShow is called again to turn the new values
    // into text.
    form.FOrd1 = 2000; // easting first
    form.FOrd2 = kNull;
    form.FormShow();
    // The focus is put on the second field, so that finding it on the first one later proves that
    // the refusal moved it.
    form.Ord2Fld->SetFocus();
    EXPECT_EQ(form.Ord1Fld->Text(), "2000.00");
    EXPECT_EQ(form.Ord2Fld->Text(), "-");
    EXPECT_EQ(form.ElevFld->Text(), "-");

    form.Ord1Fld->UserSetText("20x0");
    form.OKBtnClick();
    EXPECT_EQ(form.ModalResult(), mrNone) << "OK keeps the form open";
    EXPECT_EQ(prompter.LastText(), "Ungültiger Rechtswert");
    EXPECT_EQ(form.ActiveControl(), form.Ord1Fld);
    EXPECT_EQ(form.FOrd1, 2000) << "the value stays";
    // The dash is the null text from the settings and counts as no value, as does an empty entry
    // in this form.
    form.Ord1Fld->UserSetText("2100.456");
    form.Ord2Fld->UserSetText("-");
    form.ElevFld->UserSetText("");
    form.OKBtnClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    // The value keeps all the digits entered; the two decimals apply only to the text shown,
    // 2100.46.
    EXPECT_EQ(form.FOrd1, 2100.456);
    EXPECT_EQ(form.Ord1Fld->Text(), "2100.46");
    EXPECT_TRUE(IsNull(form.FOrd2)) << "a dash is no value";
    EXPECT_TRUE(IsNull(form.FElevation));
    EXPECT_EQ(form.ElevFld->Text(), "-");

    TInitOrientationForm orient(nullptr, true);
    orient.Show();
    EXPECT_EQ(orient.FormStyle(), fsStayOnTop);
    EXPECT_EQ(orient.Ord1Hdg->Caption(), "Rechtswert:");
    EXPECT_EQ(orient.AzFld->Text(), "-");
    EXPECT_TRUE(orient.AzimuthGroup->Enabled());
    EXPECT_FALSE(orient.CoordGroup->Enabled());
    orient.AzFld->UserSetText("12\xC2\xB0" "61'");
    orient.OKBtnClick();
    EXPECT_EQ(orient.ModalResult(), mrNone);
    EXPECT_EQ(prompter.LastText(), "Ungültiger Azimutwert");
    // From here OK checks the coordinates and not the azimuth: the entry refused above is still in
    // its field when the form closes with OK below.
    orient.CoordEntryRadioBtn->SetChecked(true);
    EXPECT_FALSE(orient.AzimuthGroup->Enabled());
    EXPECT_TRUE(orient.CoordGroup->Enabled());
    // Unlike the station form, this one refuses an empty coordinate.
    orient.Ord2Fld->UserSetText("");
    orient.OKBtnClick();
    EXPECT_EQ(orient.ModalResult(), mrNone) << "an empty entry is no number here";
    EXPECT_EQ(prompter.LastText(), "Ungülter Hochwert");
    orient.Ord2Fld->UserSetText("7");
    orient.OKBtnClick();
    EXPECT_EQ(orient.ModalResult(), mrOk);
    EXPECT_EQ(orient.FOrd2, 7);
}

// The station's coordinates follow the user's decimal separator; the backsight's take ".".
TEST_F(BRVForms, StationCoordinatesTakeTheUsersDecimalSeparator)
{
    // The separator is global to the program, so it is put back at the end. Keep to EXPECT in this
    // test: a failed ASSERT would return before that.
    const char saved = DecimalSeparator;
    DecimalSeparator = ',';
    TInitCoordsForm form(nullptr, false);
    form.Show();
    form.FOrd1 = 5000.5;
    form.FormShow();
    EXPECT_EQ(form.Ord1Fld->Text(), "5000,500");
    form.Ord1Fld->UserSetText("5100,25");
    // The blanks around the number are ignored, and the "?" below is the default null text.
    form.Ord2Fld->UserSetText(" 2000,125 ");
    form.ElevFld->UserSetText("?");
    form.OKBtnClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(form.FOrd1, 5100.25);
    EXPECT_EQ(form.FOrd2, 2000.125);
    EXPECT_EQ(form.Ord1Fld->Text(), "5100,250");
    // The accepted OK above left mrOk in the form. It is cleared so that mrNone after the next
    // click shows a refusal.
    form.SetModalResult(mrNone);
    form.Ord1Fld->UserSetText("5100.25");
    form.OKBtnClick();
    EXPECT_EQ(form.ModalResult(), mrNone) << "a point is no decimal separator here";
    EXPECT_EQ(prompter.LastText(), "Ungülter Hochwert");

    TInitOrientationForm orient(nullptr, false);
    orient.Show();
    orient.CoordEntryRadioBtn->SetChecked(true);
    // The separator is still a comma here, yet the point is read as 7.5.
    orient.Ord1Fld->UserSetText("7.5");
    orient.Ord2Fld->UserSetText("8");
    orient.ElevFld->UserSetText("?");
    orient.OKBtnClick();
    EXPECT_EQ(orient.ModalResult(), mrOk);
    EXPECT_EQ(orient.FOrd1, 7.5);
    DecimalSeparator = saved;
}

TEST_F(BRVForms, WithoutTheLastProjectTheDefaultsHold)
{
    // SetUp has erased the registry, so no last project is found: north comes first, "?" stands
    // for no value and numbers have three decimals.
    TInitCoordsForm form(nullptr, false);
    EXPECT_FALSE(form.FEastBeforeNorth);
    EXPECT_EQ(form.FNullText, "?");
    EXPECT_EQ(form.FDecimals, 3);
    EXPECT_EQ(form.Ord1Hdg->Caption(), "Hochwert:");
    EXPECT_EQ(form.Label1->Caption(), "Es wurden keine Koordinaten für den Instrumentenstandpunkt gefunden");
    // The untouched first field passes with its null text, so the message is about the second one.
    form.Ord2Fld->UserSetText("abc");
    form.OKBtnClick();
    EXPECT_EQ(prompter.LastText(), "Ungültiger Rechtswert") << "north first: the second field is the easting";
}

} // namespace kestrum_test
namespace kestrum_test {

// A shot from a station to its backsight after the backsight closed is a check of the set-up: it
// is kept as a note, so that the import reduces the station's angles to the backsight reading and
// not to the check's. At a new station the old backsight is a point like any other.
TEST_F(KestrumReader, ACheckShotToTheBacksightIsANoteNotAnOrientation)
{
    SetSkipDialogs(true);
    // The first shot has no "5=" item and takes its name from the backsight, B. The next one names
    // B again after that set-up is complete, which makes it the check. At station T the backsight
    // is S, so B is an ordinary point.
    const Items items{"23=2113", "2=S", "3=1.5", "37=1", "38=2", "62=B", "7=0", "8=90", "9=10",
                      "5=B", "7=0.0025", "8=90", "9=10", "5=P", "7=90", "8=90", "9=20",
                      "2=T", "3=1.5", "37=5", "38=5", "62=S", "7=0", "8=90", "9=8", "5=B", "7=45", "8=90", "9=12"};
    // The units item makes the angles decimal degrees, so 0.0025 is 9 seconds in the note. The
    // written file holds the degree sign as the single byte B0, while the rewritten items and the
    // form texts have it in two bytes.
    EXPECT_EQ(Convert(items), (std::vector<std::string>{
                                  "STN S 1.000 2.000  1.500", "BKB S B az= hz=0.00000",
                                  "OBS1 S B 10.000 90.00000 0.00000",
                                  "NOTE Check shot S - B: HA: 0\xb0" "00'09\" VA: 90\xb0" "00'00\" SD: 10.000",
                                  "OBS1 S P 20.000 90.00000 90.00000",
                                  "STN T 5.000 5.000  1.500", "BKB T S az= hz=0.00000",
                                  "OBS1 T S 8.000 90.00000 0.00000", "OBS1 T B 12.000 90.00000 45.00000"}));
}
}  // namespace kestrum_test
