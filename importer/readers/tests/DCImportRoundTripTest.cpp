// A data collector file the SDMS reader writes, read by the desktop's data collector file import
// into a project made from the template: the points of the field file reach the project's rows.
#include "../../../survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/SDMSread.h"
#include "importer/readers/FBKCnv.h"
#include "importer/readers/KestrumRead.h"
#include "importer/readers/Leica16.h"
#include "importer/readers/NikonCnv.h"
#include "importer/readers/tests/GsiTestLines.h"
#include "importer/readers/TopconRead.h"
#include "importer/readers/ZeissForms.h"
#include "importer/readers/ZeissRead.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Registry.h"
#include "platform/mfc/Prompter.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace importer_roundtrip {

// Takes small field files all the way from instrument format to database rows. Each test writes a
// job into the temp directory, has a tessaly converter turn it into a data collector file, hands
// that file to Import and compares the project's rows with literal text. Messages of the
// conversion are read from the scripted prompter and those of the import from the reporter, so a
// failing line prints the one that belongs to its stage. The ASSERT on each conversion keeps
// Import from running on a file that was not written.
class SDMSIntoProject : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        // The seams are reached through a static Get(), so a hook set by another test in the same
        // process would still be in force here. Clearing these four makes the import run without
        // them.
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCImportSeams::Get().newStakeOutWriter = nullptr;
        tDCImportSeams::Get().deleteStakeOutWriter = nullptr;
        tDCImportSeams::Get().newStakeoutPointData = nullptr;
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp. The temp directory is a member,
        // destroyed after TearDown with the fixture object, so its files still exist while this
        // runs.
        tessaly::ResetFiles();
        WriterTest::TearDown();
    }
    // Both passes of the import over the file; true when the writing pass did not fail.
    bool Import(const std::string& path)
    {
        // The locals from here to cancelled are what the calibration pass works on. Four of them,
        // antennas, pairs, dictionaryChoice and cancelled, are handed on to the writing pass, so
        // they have to outlive the first reader and must not be reset in between.
        tTolvarGeoParameters geo;
        tSDRRecordCodeC8 system;
        tTolvarSiteAdjustmentParameters site;
        tLLH firstLLH;
        tNEE firstNEE;
        tString firstName;
        tArrayOfStrings antennas;
        tCalibrationPairList pairs;
        std::int32_t dictionaryChoice = 0;
        tCancelledLineSet cancelled;
        tSelectionSet set;
        tString setName;
        tSDRCalibrationReader calibration(geo, system, site, firstLLH, firstNEE, firstName, antennas, pairs, &reporter,
                                          dictionaryChoice, &cancelled);
        // The calibration pass has to read the whole file before the writing pass starts, because
        // that pass is given what this one collected. A failure here returns before the writing
        // reader is even built.
        if (!calibration.Open(path) || !calibration.ReadAll()) return false;
        tMapSDRFileReader reader(nullptr, &reporter);
        if (!reader.OpenForImport(&set, &setName, path, &antennas, &pairs, &dictionaryChoice, &cancelled)) return false;
        // The result is kept rather than returned at once, since the reader still has to be closed
        // and its writer ended on both outcomes.
        const bool ok = reader.ReadAll();
        reader.Close();
        // Exactly one of Finish and Abandon runs once ReadAll has returned, so a failed read does
        // not end the same way as a complete one. What Finish does is not part of the returned
        // value; the tests see it through their queries.
        if (ok)
            reader.ImportWriter().Finish();
        else
            reader.ImportWriter().Abandon();
        return ok;
    }
    // Shared by both passes, so its text covers the calibration pass as well as the writing pass.
    tImportReporter reporter;
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // Declared after prompter because members are built in order of declaration and destroyed in
    // reverse: the scope gets a finished prompter and is gone before the prompter is.
    CPrompterScope scope{prompter};
};

TEST_F(SDMSIntoProject, ThePointsOfTheFieldFileBecomeProjectPoints)
{
    // In this format X is the easting and Y the northing, so XC 5000.125 and YC 7000.250 must come
    // out as northing 7000.250, easting 5000.125. Point 102 uses the tags XX and YY instead of XC
    // and YC and has no ZC, which covers the second spelling and a missing height in one record.
    const std::string in = dir.write("site.sdm", "NM:Site\r\nDT:12-Mar-24 09:30\r\n"
                                                 "AC\r\nPN:101\r\nXC:5000.125\r\nYC:7000.250\r\nZC:12.5\r\nFE:TREE\r\n"
                                                 "AC\r\nPN:102\r\nXX:5010\r\nYY:7020.5\r\n"
                                                 "AC\r\nPN:103\r\nXC:-999999\r\nYC:7030\r\nZC:1\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertSDMSFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    // The CASE is needed because SQLite's printf turns NULL into 0.000 under %.3f, which would
    // make a missing elevation look like a height of zero. Sql gives columns joined by a bar and
    // one line per row; ORDER BY fixes the order of the rows.
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), CASE WHEN Elevation IS NULL "
                  "THEN 'null' ELSE printf('%.3f', Elevation) END FROM Point WHERE Name IN ('101','102') ORDER BY Name;"),
              "101|7000.250|5000.125|12.500\n102|7020.500|5010.000|null\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, AGts700JobBecomesProjectPoints)
{
    // The XYZ lines give easting before northing: S1 is at northing 7000, easting 5000. B1 lies
    // 100 further east at the same northing, so the azimuth 90.0000 in the BKB line and the
    // distance 100.000 in its SD line agree with the coordinates. P1 has no XYZ line and is
    // checked through its observation.
    const std::string in = dir.write("site.gts", "GTS-700\r\nJOB SITE\r\nDATE 12/03/24\r\nUNITS M,D\r\n"
                                                 "STN S1,1.500,STN\r\nXYZ 5000.000,7000.000,12.000\r\n"
                                                 "BKB B1,90.0000,0.0000\r\nXYZ 5100.000,7000.000,13.000\r\n"
                                                 "BS B1,1.600,BS\r\nSD 0.0000,90.0000,100.000\r\n"
                                                 "FS P1,1.600,TREE\r\nSD 90.0000,90.0000,50.000\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertTopconFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('S1','B1') ORDER BY Name;"),
              "B1|7000.000|5100.000|13.000\nS1|7000.000|5000.000|12.000\n")
        << reporter.Text();
    // The stored angle is the circle reading of the file, 0 to the backsight and 90 to P1, not an
    // azimuth; with the backsight at azimuth 90 the direction to P1 would be 180. Sorting by
    // distance puts the 50 m shot first although the file has it last. Distance > 0 also drops
    // rows whose distance is NULL, since that comparison is not true in SQL.
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle) FROM [Terrestrial Observation] "
                  "WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000\n100.000|0.000000\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, AZeissRec500JobBecomesProjectPoints)
{
    // Known station 10 at 1000/2000, oriented to 20; then a point by coordinates and one observed.
    auto rec = [](const std::string& point, const std::string& c1, const std::string& v1, const std::string& c2 = "",
                  const std::string& v2 = "", const std::string& c3 = "", const std::string& v3 = "") {
        // Lays out a fixed-column record of 78 characters before the line end: 8 of lead-in, 27
        // for the point, then three pairs of a two-character code and a right-justified value 12,
        // 13 and 9 wide, each after one blank. Unused pairs stay as blanks, so the later columns
        // do not move.
        return "      1 " + tessaly::PadRight(point, 27) + " " + tessaly::PadRight(c1, 2) + tessaly::PadLeft(v1, 12) +
               " " + tessaly::PadRight(c2, 2) + tessaly::PadLeft(v2, 13) + " " + tessaly::PadRight(c3, 2) +
               tessaly::PadLeft(v3, 9) + "\r\n";
    };
    // As the instrument writes them: the point number right-justified in 19 characters, X the
    // northing and Y the easting.
    const auto pt = [](const std::string& number) { return tessaly::PadLeft(number, 19); };
    // Point 10 first appears with its instrument height, then with its coordinates, and the Om
    // record carries the orientation of 90. Point 30 is given by X, Y and Z, while 40 is given by
    // angles and a slope distance, so the two take different ways into the project.
    const std::string in = dir.write("site.rec", rec("KN STAT", "", "", "", "", "", "") + rec(pt("10"), "ih", "1.5") +
                                                     rec(pt("20"), "Hz", "0") + rec(pt("10"), "X", "1000", "Y", "2000", "Z", "10") +
                                                     rec(pt("10"), "Om", "90") + rec(pt("30"), "X", "1050", "Y", "2100", "Z", "11") +
                                                     rec(pt("40"), "Hz", "45", "V1", "90", "SD", "70"));
    // This conversion opens a settings form. The scripted front end has to be in place, with its
    // handler added, before ConvertZeissFile is called, as the form is answered from inside that
    // call.
    TScriptedFormFrontEnd frontEnd;
    TFormFrontEndScope frontEndScope(frontEnd);
    // Gives every character a width of 7, so the form can measure text without a real font. It is
    // taken out again right after the conversion.
    SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    frontEnd.Add([](TCustomForm& f) {
        // The cast is to a reference, so a form of another type throws std::bad_cast instead of
        // being answered with the wrong controls.
        auto& form = dynamic_cast<tessaly::TREC500FileSettings&>(f);
        form.AnglesCombo->UserSelect(0);
        form.DistCombo->UserSelect(0);
        ClickAndCheck(form, *form.OKBtn);
    });
    // Two tests in this suite convert Zeiss files. The reset before the conversion keeps one from
    // starting with the settings the other left behind.
    tessaly::ResetZeissSettings();
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertZeissFile(in, out)) << prompter.LastText();
    SetTextMeasurer(nullptr);
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('10','30') ORDER BY Name;"),
              "10|1000.000|2000.000|10.000\n30|1050.000|2100.000|11.000\n")
        << reporter.Text();
    // Only the shot to 40 has a distance; the Hz record to 20 has none and is filtered out. The
    // 70.000 and 90.000000 are the SD and V1 values of the file, unchanged.
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', VerticalAngle) FROM [Terrestrial Observation] "
                  "WHERE Distance > 0 ORDER BY Distance;"),
              "70.000|90.000000\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, ABrisvaneJobBecomesProjectPoints)
{
    // Starts from an empty registry store, so that the value written below is the one setting the
    // reader can find there.
    win::RegistryStore::erase();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\BRV File Import", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // With this value at 1 the conversion runs without its dialogs, which is why this test scripts
    // no form front end, unlike the Zeiss ones.
    DWORD skip = 1;
    RegSetValueEx(key, "SkipBRVInitializeDialogs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&skip), sizeof skip);
    RegCloseKey(key);
    // Comes after the value has been written, so the reader starts over with the setting already
    // in the registry.
    tessaly::ResetKestrumReader();
    // Each field is a numeric code, an equals sign and a value. Codes 37, 38 and 39 are northing,
    // easting and elevation, and 7, 8 and 9 are horizontal angle, vertical angle and distance.
    // Code 2 names the station and 5 the observed point: 5=3 with 7=90.0000 and 9=50.000 becomes
    // the row 50.000|90.000000, while 5=4 carries coordinates and becomes a point.
    const std::string in = dir.write("job.brv", "50=JOB1 23=2112\r\n2=1 3=1.500 37=1000 38=2000 39=100\r\n"
                                                "62=2 5=2 7=0.0000 8=90.0000 9=100.000\r\n"
                                                "5=3 7=90.0000 8=90.0000 9=50.000\r\n"
                                                "5=4 37=900 38=2100 39=99\r\n");
    const std::string out = dir.file("job.dc");
    ASSERT_TRUE(tessaly::ConvertKestrumFile(in, out, true)) << prompter.LastText();
    // Erased again before the checks, so that the skip setting does not reach later tests.
    win::RegistryStore::erase();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('1','4') ORDER BY Name;"),
              "1|1000.000|2000.000|100.000\n4|900.000|2100.000|99.000\n")
        << reporter.Text();
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle) FROM [Terrestrial Observation] "
                  "WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000\n100.000|0.000000\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, AnFc5StreamAndAnM5JobBecomeProjectPoints)
{
    // The numbers are in thousandths without a decimal point. After U come three runs of nine
    // digits, northing, easting and height: 007000250 is 7000.250, 005000125 is 5000.125 and
    // 000012500 is 12.500. Point 102 gives the same values as labelled fields with the easting
    // first, g, then f for the northing and h for the height, so a reader going by position would
    // swap them.
    const std::string fc5 = dir.write("site.fc5", "_!SITE_$12-03-24CCCC\r\n"
                                                  "_+101_ U007000250005000125000012500m_*TREECCCC\r\n"
                                                  "_+102_ g005010000m_ f007020500m_ h000013000m_*WALL_CCCC\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertTopconFile(fc5, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('101','102') ORDER BY Name;"),
              "101|7000.250|5000.125|12.500\n102|7020.500|5010.000|13.000\n")
        << reporter.Text();

    // Builds one M5 line: a 21-character head with the address padded to five digits, a
    // 27-character point field, then three value blocks of 23 characters, each closed by a bar.
    // The head fits its 32-byte buffer with room for the terminator.
    auto m5 = [](int adr, const std::string& point, const std::string& x, const std::string& y, const std::string& z) {
        char head[32];
        std::snprintf(head, sizeof head, "For M5|Adr %05d|PI1 ", adr);
        // The point number right-justified in the first 19 characters, as the instrument writes it.
        std::string l = head + tessaly::PadRight(tessaly::PadLeft(point, 19), 27) + "|";
        for (const auto& [c, v] : {std::pair{"X", x}, std::pair{"Y", y}, std::pair{"Z", z}})
            l += tessaly::PadRight(c, 2) + " " + tessaly::PadLeft(v, 14) + " m   |";
        return l + "\r\n";
    };
    // X is the northing and Y the easting here, so 201 must come out as northing 6000.500, easting
    // 8000.250.
    const std::string m5in = dir.write("job.dat", m5(1, "201", "6000.500", "8000.250", "20.000") +
                                                      m5(2, "202", "6010.000", "8010.000", "21.500"));
    win::RegistryStore::erase();
    tessaly::ResetZeissSettings();
    TScriptedFormFrontEnd frontEnd;
    TFormFrontEndScope frontEndScope(frontEnd);
    SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    // Accepts the form as it opens, without choosing anything, so the expected rows rest on its
    // initial settings.
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<tessaly::TM5FileSettings&>(f);
        ClickAndCheck(form, *form.OKBtn);
    });
    const std::string out2 = dir.file("job.dc");
    ASSERT_TRUE(tessaly::ConvertZeissFile(m5in, out2)) << prompter.LastText();
    SetTextMeasurer(nullptr);
    win::RegistryStore::erase();
    // The second import goes into the same project as the first, since SetUp ran once for this
    // test. The query therefore names 201 and 202, leaving out the two points already there.
    ASSERT_TRUE(Import(out2)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('201','202') ORDER BY Name;"),
              "201|6000.500|8000.250|20.000\n202|6010.000|8010.000|21.500\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, AGsi16JobBecomesProjectPoints)
{
    using gsi_test::Line;
    using gsi_test::W;
    // Words 84 to 86 give the station's easting, northing and height and 81 to 83 those of a
    // point, all in thousandths: 5000000 becomes 5000.000. Angles carry the unit digit 3 and five
    // decimals, so 9000000 is 90 degrees. Word 31 is the slope distance, 100000 for 100.000.
    const std::string in = dir.write(
        "site.gsi",
        Line("1", {W(84, '0', "5000000"), W(85, '0', "7000000"), W(86, '0', "12000"), W(88, '0', "1500")}) +
            Line("2", {W(21, '3', "0"), W(22, '3', "9000000"), W(31, '0', "100000"), W(87, '0', "1600")}) +
            Line("3", {W(21, '3', "9000000"), W(22, '3', "9000000"), W(31, '0', "50000"), W(87, '0', "1600")}) +
            Line("4", {W(81, '0', "5100000"), W(82, '0', "7100000"), W(83, '0', "13000")}));
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertLeicaFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('1','4') ORDER BY Name;"),
              "1|7000.000|5000.000|12.000\n4|7100.000|5100.000|13.000\n")
        << reporter.Text();
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle), printf('%.3f', VerticalAngle) "
                  "FROM [Terrestrial Observation] WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000|90.000\n100.000|0.000000|90.000\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, ANikonJobBecomesProjectPoints)
{
    // UP and MC records give northing before easting. The ST record sets up on 1 with 2 as
    // backsight, and F1 is the shot to that backsight. Point 2 has no coordinates in the file, so
    // the query asks for 1 and 4, the two that have them.
    const std::string in = dir.write("site.raw", "CO,Nikon RAW DATA FORMAT V2.00\r\nCO,SITE\r\n"
                                                 "CO,Dist Units: Metres\r\nCO,Angle Units: DDDMMSS\r\n"
                                                 "UP,1,,7000.000,5000.000,12.000,STN\r\n"
                                                 "ST,1,,2,,1.500,0.0000,0.0000\r\n"
                                                 "F1,2,1.600,100.000,0.0000,90.0000,10:00\r\n"
                                                 "SS,3,1.600,50.000,90.0000,90.0000,10:01,TREE\r\n"
                                                 "MC,4,,7100.000,5100.000,13.000,PEG\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertNikonFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('1','4') ORDER BY Name;"),
              "1|7000.000|5000.000|12.000\n4|7100.000|5100.000|13.000\n")
        << reporter.Text();
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle), printf('%.3f', VerticalAngle) "
                  "FROM [Terrestrial Observation] WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000|90.000\n100.000|0.000000|90.000\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, AnFbkFieldBookBecomesProjectPoints)
{
    // Point 2 lies 100 due north of point 1, which fits a backsight reading of 0. The AD VA record
    // holds angle, distance and vertical angle in that order, so 90.0000 50.000 90.0000 is a level
    // shot of 50 at a right angle to the backsight.
    const std::string in = dir.write("site.fbk", "JOB SITE\r\nUNITS METER DMS\r\n"
                                                 "NE 1 7000.000 5000.000 12.000 STN\r\n"
                                                 "NE 2 7100.000 5000.000 13.000 BS\r\n"
                                                 "STN 1 1.500\r\nBS 2 0.0000\r\nPRISM 1.600\r\n"
                                                 "AD VA 3 90.0000 50.000 90.0000 TREE\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertFBKFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('1','2') ORDER BY Name;"),
              "1|7000.000|5000.000|12.000\n2|7100.000|5000.000|13.000\n")
        << reporter.Text();
    // One row is expected, as the BS record of this format has no distance and the two NE points
    // are not observed at all.
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle), printf('%.3f', VerticalAngle) "
                  "FROM [Terrestrial Observation] WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000|90.000\n")
        << reporter.Text();
}

} // namespace importer_roundtrip
