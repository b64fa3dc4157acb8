// Real field files of other makers through the installed converter and the desktop's import
// together: what comes into the project (rows read with sqlite3) against what the file holds.
#include "../../../survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/exchange/tWrapPluginFilters.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "importer/com/TessalyCom.h"
#include "importer/driver/TessalyText.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace field_files_import_test {

const std::string kField = "/work/shared/data/field/";

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string x; std::getline(in, x, ',');) f.push_back(x);
    return f;
}

class FieldFiles : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCImportSeams::Get().newStakeOutWriter = nullptr;
        tDCImportSeams::Get().deleteStakeOutWriter = nullptr;
        tDCImportSeams::Get().newStakeoutPointData = nullptr;
        tDesktop::Client(&project.Master());
        tOSDirectory::SetCurrentProject(project.Folder().c_str());
        registrar = std::make_unique<tPluginRegistrar>(TESSALY_MODULE);
        ASSERT_EQ(registrar->RegisterImporters(), 1);
        AppendImportPluginsOfTab(filters, 0);
        for (auto& f : filters)
            if (auto* w = dynamic_cast<tWrapPluginImportFilter*>(f.get()))
                if (w->ClassID() == tessaly::kConvertToSDRClass) converter = w;
        ASSERT_NE(converter, nullptr);
        converter->Filters().push_back(std::make_unique<tDataCollectorFileImportFilter>(1));
    }
    void TearDown() override
    {
        tOSDirectory::SetCurrentProject("");
        tDesktop::Client(nullptr);
        for (const tessaly::ConverterClassInfo& info : tessaly::ConverterClasses()) {
            RegDeleteTree(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(info.clsid)).c_str());
            RegDeleteTree(HKEY_CLASSES_ROOT, tessaly::ConverterProgId(info).c_str());
        }
        WriterTest::TearDown();
    }
    // Imports the file as the Import dialog does (the converter's open dialog picks it).
    tImportResult Import(const std::string& path)
    {
        chooser.AnswerFile({CString(path.c_str())});
        tString file = "intmed.dat";
        tFileImportFilterOptions options;
        tSelectionSet made;
        return converter->ImportFile(0, file, 0, options, nullptr, &reporter, &made);
    }
public:
    std::string Count(const char* table) { return Sql(std::string("SELECT COUNT(*) FROM ") + table + ";"); }
    using WriterTest::Sql;

protected:

    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    std::unique_ptr<tPluginRegistrar> registrar;
    tFilterArray filters;
    tWrapPluginImportFilter* converter = nullptr;
    tImportReporter reporter;
};

// A Nikon V2.00 file: every SS and CP shot of every set-up is one observation of the project with
// the file's slope distance (to the file's millimetre) and zenith angle; the set-ups are the
// file's ST records.
struct NikonCase {
    const char* what;
    std::string text;
};

// The rows an import adds: ids above those the project held before.
struct Before {
    std::string setup, observation;
};

void ExpectNikonFileInProject(FieldFiles& t, const std::string& text, const Before& before)
{
    int setups = 0;
    struct Shot {
        double distance, horizontal, zenith;  // metres, gon, gon
    };
    std::vector<Shot> shots;
    for (const std::string& l : Lines(text)) {
        const std::vector<std::string> f = Fields(l);
        if (f.empty()) continue;
        if (f[0] == "ST") ++setups;
        if (f[0] == "SS" && f.size() > 5) shots.push_back({std::stod(f[3]), std::stod(f[4]), std::stod(f[5])});
    }
    EXPECT_EQ(t.Count(("[Terrestrial Setup] WHERE SetupType = 0 AND TerrestrialSetupID > " + before.setup).c_str()),
              std::to_string(setups) + "\n");
    const std::vector<std::string> rows =
        Lines(t.Sql("SELECT Distance || ',' || HorizontalAngle || ',' || VerticalAngle FROM [Terrestrial "
                    "Observation] WHERE "
                    "TerrestrialObservationID > " + before.observation + " ORDER BY TerrestrialObservationID;"));
    ASSERT_EQ(rows.size(), shots.size());
    constexpr double kGon = 0.9;  // the project's angles are in degrees
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string> v = Fields(rows[i]);
        ASSERT_EQ(v.size(), 3u) << rows[i];
        EXPECT_NEAR(std::stod(v[0]), shots[i].distance, 0.0005) << "shot " << i;
        // The set-ups read their circle at 0 towards the azimuth: the angle stays the file's.
        EXPECT_NEAR(std::stod(v[1]), shots[i].horizontal * kGon, 0.00005 * kGon) << "shot " << i;
        // The import's vertical corrections move a zenith angle by well under a second of arc.
        EXPECT_NEAR(std::stod(v[2]), shots[i].zenith * kGon, 0.0003) << "shot " << i;
    }
}

const char* const kNikonHeader = "CO,Nikon RAW data format V2.00\r\nCO,CUT\r\nCO,Dist Units: Metres\r\n"
                                 "CO,Angle Units: Gons\r\nCO,Zero VA: Zenith\r\nCO,Coord Order: NEZ\r\n"
                                 "CO,HA Raw data: Azimuth\r\n";

TEST_F(FieldFiles, NikonSetupsOrientedByAzimuthBringEveryObservation)
{
    const std::vector<NikonCase> cases = {
        {"the shared Nikon file (one Quick Station set-up)", Slurp(kField + "nikon_raw_v200.tops")},
        {"two azimuth-only set-ups, a backsight reading after the first",
         std::string(kNikonHeader) +
             "ST,1000,,,,1.430,0.0000,0.0000\r\nF1,,1.500,,0.0000,100.5344,13:47:08\r\n"
             "SS,1001,1.500,8.986,107.9916,102.3376,14:00:04,P\r\nSS,1002,1.500,7.706,110.4894,103.4372,14:00:51,P\r\n"
             "ST,1001,,,,1.550,125.5000,0.0000\r\nSS,1003,1.600,12.345,20.0000,99.1234,14:10:00,P\r\n"},
    };
    for (const NikonCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto last = [&](const char* table, const char* id) {
            std::string v = Sql(std::string("SELECT IFNULL(MAX(") + id + "), 0) FROM " + table + ";");
            while (!v.empty() && v.back() == '\n') v.pop_back();
            return v;
        };
        const Before before{last("[Terrestrial Setup]", "TerrestrialSetupID"),
                            last("[Terrestrial Observation]", "TerrestrialObservationID")};
        reporter = tImportReporter();
        const std::string path = dir.write("job.raw", c.text);
        ASSERT_EQ(Import(path), 0) << reporter.Text() << prompter.LastText();
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
        ExpectNikonFileInProject(*this, c.text, before);
        // The orientation the set-up record gave is the set-up's backsight azimuth.
        EXPECT_EQ(Count("[Terrestrial Setup] WHERE SetupType = 0 AND BacksightBearing IS NULL"), "0\n");
        EXPECT_EQ(Count("[Terrestrial Observation] o JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = "
                        "o.TargetSetupID JOIN Point p ON p.PointID = t.PointID WHERE p.Name = ''"),
                  "0\n")
            << "no observation to an unnamed point";
    }
}

TEST_F(FieldFiles, NikonObservationsWithoutStationComeFromAnAssumedStation)
{
    const std::string path = dir.write(
        "nostation.raw", std::string(kNikonHeader) + "MP,1,,100.000,200.000,10.000,ST\r\n"
                                                     "SS,2,1.500,8.986,107.9916,102.3376,14:00:04,P\r\n"
                                                     "SS,3,1.500,7.706,110.4894,103.4372,14:00:51,P\r\n"
                                                     "SS,4,1.500,7.620,105.5898,104.3960,14:01:30,P\r\n");
    const size_t before = prompter.Prompts().size();
    EXPECT_EQ(Import(path), 0) << reporter.Text();
    ASSERT_EQ(prompter.Prompts().size(), before + 1);
    EXPECT_EQ(prompter.LastText(), "3 observations of the file come before any station set-up (ST record): the "
                                   "file does not say where the instrument stood, so they are taken from an "
                                   "assumed station CUT without coordinates.");
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    // The three shots are in the project, from the assumed station.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] t ON "
                  "t.TerrestrialSetupID = o.TerrestrialSetupID JOIN Point p ON p.PointID = t.PointID WHERE p.Name = 'CUT';"),
              "3\n");
    EXPECT_EQ(Sql("SELECT Name FROM Point ORDER BY Name;"), "1\n2\n3\n4\nCUT\n");
}

// A Nikon file without station records whose set-ups are quick set-ups recorded as comments
// ("TI  HOLD Hz" with its circle, "TI  INPUT" with the target and instrument heights), three on
// one day: three set-ups with their heights, each with its own shots, and each set-up comment
// and the photo comment (longer than a note record) one note of the project.
const char* const kQuickSetups =
    "CO,Nikon RAW data format V2.00\r\nCO,QUICK\r\nCO,Dist Units: Metres\r\nCO,Angle Units: Gons\r\n"
    "CO,Zero VA: Zenith\r\nCO,Coord Order: NEZ\r\nCO,HA Raw data: Azimuth\r\n"
    "CO,TI  HOLD Hz 0.0000 g  04-Feb-2010 09:12:40\r\n"
    "CO,TI  INPUT  st QS1  bs --  th 2.000 m ih 1.500 m  04-Feb-2010 09:12:55\r\n"
    "SS,101,2.000,12.345,10.0000,99.5000,09:13:20,KERB\r\nSS,102,2.000,15.678,20.0000,100.2500,09:14:05,KERB\r\n"
    "CO,PHOTO:IMG_2010_02_04_0914_05_KERB_LINE_NORTH_SIDE_BY_THE_GATE_POST_A12\r\n"
    "CO,TI  HOLD Hz 0.0000 g  04-Feb-2010 11:40:02\r\n"
    "CO,TI  INPUT  st QS2  bs --  th 2.000 m ih 1.480 m  04-Feb-2010 11:40:31\r\n"
    "SS,201,2.000,22.222,110.0000,98.7500,11:41:00,TREE\r\n"
    "CO,TI  HOLD Hz 0.0000 g  04-Feb-2010 14:05:10\r\n"
    "CO,TI  INPUT  st QS3  bs --  th 2.000 m ih 1.520 m  04-Feb-2010 14:05:44\r\n"
    "SS,301,2.000,31.313,210.0000,101.0000,14:06:30,WALL\r\nSS,302,2.000,32.100,220.0000,101.5000,14:07:10,WALL\r\n"
    "SS,303,2.000,33.000,230.0000,102.0000,14:07:50,WALL\r\n";

TEST_F(FieldFiles, NikonQuickSetupsAreSetupsOfTheirOwnWithTheirHeights)
{
    EXPECT_EQ(Import(dir.write("quick.raw", kQuickSetups)), 0) << reporter.Text() << prompter.LastText();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    EXPECT_EQ(Sql("SELECT p.Name, printf('%.3f', t.InstrumentHeight), COUNT(o.TerrestrialObservationID) FROM "
                  "[Terrestrial Setup] t JOIN Point p ON p.PointID = t.PointID JOIN [Terrestrial Observation] o ON "
                  "o.TerrestrialSetupID = t.TerrestrialSetupID WHERE t.SetupType = 0 GROUP BY t.TerrestrialSetupID "
                  "ORDER BY t.TerrestrialSetupID;"),
              "QUICK-1|1.500|2\nQUICK-2|1.480|1\nQUICK-3|1.520|3\n");
    EXPECT_EQ(Sql("SELECT printf('%.3f', o.Distance) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] t ON "
                  "t.TerrestrialSetupID = o.TargetSetupID JOIN Point p ON p.PointID = t.PointID WHERE p.Name = '201';"),
              "22.222\n");
    // The set-up comments, 70 characters each, are whole notes.
    EXPECT_EQ(Sql("SELECT Text FROM Note WHERE Text LIKE 'TI  INPUT%' ORDER BY NoteID;"),
              "TI  INPUT  st QS1  bs --  th 2.000 m ih 1.500 m  04-Feb-2010 09:12:55\n"
              "TI  INPUT  st QS2  bs --  th 2.000 m ih 1.480 m  04-Feb-2010 11:40:31\n"
              "TI  INPUT  st QS3  bs --  th 2.000 m ih 1.520 m  04-Feb-2010 14:05:44\n");
    // A note of 71 characters without a blank, cut inside its word, is whole too.
    EXPECT_EQ(Sql("SELECT Text FROM Note WHERE Text NOT LIKE 'TI  %';"),
              "PHOTO:IMG_2010_02_04_0914_05_KERB_LINE_NORTH_SIDE_BY_THE_GATE_POST_A12\n");
}

// Every format the importer has a reader for comes in through the makers' import, picked under
// all files (recognised by its contents): a GSI-8 job with CR line ends and no '*', the shared
// REC 500 job, an M5 job and a Brisvane job. What each brings is counted against the file.
TEST_F(FieldFiles, EveryFormatTheImporterReadsComesInThroughTheMakersImport)
{
    TScriptedFormFrontEnd forms;
    TFormFrontEndScope formScope(forms);
    const auto confirm = [](TCustomForm& form) {
        auto* ok = dynamic_cast<TButton*>(form.FindComponent("OKBtn"));
        ASSERT_NE(ok, nullptr) << form.Name();
        ClickAndCheck(form, *ok);
    };
    const auto run = [&](const std::string& path) {
        reporter = tImportReporter();
        tFileImportFilterOptions options;
        tSelectionSet made;
        chooser.AnswerFile({CString(path.c_str())});
        return tFileImportDlg::ProcessFiles(*converter, 0, {"intmed.dat"}, nullptr, &reporter, 0, &options, &made);
    };
    const auto observations = [&] { return std::stoi(Count("[Terrestrial Observation]")); };
    {
        SCOPED_TRACE("Leica GSI-8, CR line ends, no '*' (the shared GSI-8 job so rewritten)");
        std::string text = Slurp(kField + "leica_gsi8_ertola.gsi");
        size_t shots = 0, stations = 0;
        for (const std::string& l : Lines(text)) {
            shots += l.find(" 31..") != std::string::npos;
            stations += l.find(" 84..") != std::string::npos;
        }
        ASSERT_EQ(shots, 694u);
        ASSERT_EQ(stations, 4u);
        std::string cr;
        for (const std::string& l : Lines(text)) cr += l + "\r";
        const int before = observations();
        EXPECT_EQ(run(dir.write("ertola.gsi", cr)), 1) << reporter.Text() << prompter.LastText();
        // Every shot is an observation of the project but those the project's import refuses and
        // names: face-two shots before any face-two backsight reading.
        int refused = 0;
        for (const auto& line : reporter.Lines())
            refused += line.text.find("is not written: no backsight reading") != std::string::npos;
        EXPECT_EQ(observations() - before + refused, static_cast<int>(shots)) << reporter.Text();
        EXPECT_EQ(refused, 9) << reporter.Text();
        // The first shot of the file: 30.485 m to point 1 from the unnamed station.
        EXPECT_EQ(Sql("SELECT printf('%.3f', o.Distance) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] t "
                      "ON t.TerrestrialSetupID = o.TargetSetupID JOIN Point p ON p.PointID = t.PointID WHERE p.Name = '1' "
                      "ORDER BY o.TerrestrialObservationID LIMIT 1;"),
                  "30.485\n");
        // The set-ups the file records (words 84 to 88), each with its instrument height.
        EXPECT_EQ(Sql("SELECT DISTINCT p.Name, printf('%.3f', t.InstrumentHeight) FROM [Terrestrial Setup] t JOIN Point p "
                      "ON p.PointID = t.PointID WHERE t.SetupType = 0 AND p.Name LIKE 'STAZLIB%' ORDER BY 1;"),
                  "STAZLIB3|1.350\nSTAZLIB4|1.330\n");
    }
    {
        SCOPED_TRACE("the shared Zeiss REC 500 job, its units confirmed in its form");
        const std::string text = Slurp(kField + "zeiss_elta_r55-REC_500.tops");
        // Its coordinate lines (X and Y fields): a point each, named in the first 19 characters of
        // the point field; 506 is given twice (codes A and S), one point of the project with a
        // coordinate row for each place. (507, a height alone, the project's import leaves out.)
        std::set<std::string> names;
        for (const std::string& l : Lines(text)) {
            if (l.size() < 40 || l.find(" X ") == std::string::npos) continue;
            std::string name = l.substr(8, 19);
            name.erase(0, name.find_first_not_of(" 0"));
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty()) names.insert(name);
        }
        forms.Add(confirm);
        const int before = std::stoi(Count("Point"));
        EXPECT_EQ(run(dir.write("elta.rec", text)), 1) << reporter.Text() << prompter.LastText();
        EXPECT_EQ(std::stoi(Count("Point")) - before, static_cast<int>(names.size())) << reporter.Text();
        EXPECT_EQ(names.size(), 122u);
        EXPECT_EQ(Sql("SELECT COUNT(DISTINCT p.PointID) || ' ' || COUNT(DISTINCT printf('%.3f %.3f', c.Northing, "
                      "c.Easting)) FROM Point p JOIN NECoordinate c ON c.PointID = p.PointID WHERE p.Name = '506';"),
                  "1 2\n");
        EXPECT_EQ(Sql("SELECT printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) FROM Point "
                      "WHERE Name = '508';"),
                  "77.688|-91.484|156.261\n");
    }
    {
        SCOPED_TRACE("a Zeiss M5 job of coordinates");
        auto m5 = [](int adr, const std::string& point, const std::string& x, const std::string& y, const std::string& z) {
            char head[32];
            std::snprintf(head, sizeof head, "For M5|Adr %05d|PI1 ", adr);
            // The point number right-justified in the first 19 characters, as the instrument writes it.
            std::string l = head + tessaly::PadRight(tessaly::PadLeft(point, 19), 27) + "|";
            for (const auto& [c, v] : {std::pair{"X", x}, std::pair{"Y", y}, std::pair{"Z", z}})
                l += tessaly::PadRight(c, 2) + " " + tessaly::PadLeft(v, 14) + " m   |";
            return l + "\r\n";
        };
        // X is the northing (the reader's settings as installed).
        const std::string text = m5(1, "5001", "1000.000", "2000.000", "10.000") +
                                 m5(2, "5002", "1010.500", "2020.250", "11.125");
        forms.Add(confirm);
        EXPECT_EQ(run(dir.write("m5job.dat", text)), 1) << reporter.Text() << prompter.LastText();
        EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                      "FROM Point WHERE Name IN ('5001', '5002') ORDER BY Name;"),
                  "5001|1000.000|2000.000|10.000\n5002|1010.500|2020.250|11.125\n")
            << reporter.Text();
    }
    {
        SCOPED_TRACE("a Brisvane job: a station at known coordinates and two shots");
        const std::string text = "50=BRISV\r\n23=2112\r\n2=B1\r\n3=1.500\r\n37=1000\r\n38=2000\r\n39=100\r\n62=B2\r\n"
                                 "5=B2\r\n7=0.0000\r\n8=90.0000\r\n9=100.000\r\n5=B3\r\n7=90.0000\r\n8=90.0000\r\n"
                                 "9=50.000\r\n";
        for (int i = 0; i < 4; ++i) forms.Add(confirm);
        const int before = observations();
        EXPECT_EQ(run(dir.write("brisv.are", text)), 1) << reporter.Text() << prompter.LastText();
        EXPECT_EQ(observations() - before, 2) << reporter.Text();
        EXPECT_EQ(Sql("SELECT printf('%.3f', o.Distance) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] t ON "
                      "t.TerrestrialSetupID = o.TargetSetupID JOIN Point p ON p.PointID = t.PointID WHERE p.Name IN "
                      "('B2', 'B3') ORDER BY p.Name;"),
                  "100.000\n50.000\n");
    }
    {
        SCOPED_TRACE("a Brisvane area file: points with their codes and coordinates");
        const std::string text = "0=SITE AREA\r\n5=2001\r\n4=KERB\r\n37=5100.125\r\n38=3200.250\r\n39=41.375\r\n"
                                 "0=SITE AREA\r\n5=2002\r\n4=TREE\r\n37=5102.500\r\n38=3204.750\r\n39=41.420\r\n";
        for (int i = 0; i < 2; ++i) forms.Add(confirm);
        const int runs = forms.ModalRuns();
        EXPECT_EQ(run(dir.write("site.are", text)), 1) << reporter.Text() << prompter.LastText();
        EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation), "
                      "FeatureCode FROM Point WHERE Name LIKE '200_' ORDER BY Name;"),
                  "2001|5100.125|3200.250|41.375|KERB\n2002|5102.500|3204.750|41.420|TREE\n")
            << reporter.Text();
        EXPECT_EQ(forms.ModalRuns() - runs, 1) << "the units form";
    }
}

// A file in a format the importer has no reader for is refused, the refusal naming what the file
// is (and the import that reads it, where there is one); the import report gives the same reason.
TEST_F(FieldFiles, FormatsTheImportDoesNotReadAreNamed)
{
    const struct {
        const char* what;
        std::string path;
        const char* message;
    } cases[] = {
        {"a Zeiss R5 job (a layout none of the readers takes)", kField + "zeiss_elta_r55-R5.tops",
         "The file's format is not one this import reads (detected: Zeiss R5 job: this import reads the REC 500 and "
         "M5 forms)."},
        {"a TDS RW5 raw file", dir.write("site.rw5", "JB,NMSITE,DT06-12-2024,TM09:30:00\r\nMO,AD0,UN2,SF1.00000000\r\n"
                                                      "SP,PN1,N 5000.0000,E 5000.0000,EL100.0000,--STN\r\n"),
         "The file's format is not one this import reads (detected: TDS raw data file): Import reads it as \"TDS Raw "
         "Data (RW5)\"."},
        {"a Leica TCR 705 coordinate list", dir.write("tcr705.txt", "1,100.000,200.000,10.000,TREE\r\n"
                                                                    "2,110.500,210.250,11.125,WALL\r\n"),
         "The file's format is not one this import reads (detected: Leica TCR 700 coordinate list (name, "
         "coordinates, code separated by commas): no field book of observations)."},
        {"a Leica TCR 1205 coordinate list", dir.write("tcr1205.txt", "  1001   100.000   200.000  10.000 MEAS TREE\r\n"
                                                                      "  1002   110.500   210.250  11.125 MEAS\r\n"),
         "The file's format is not one this import reads (detected: Leica TCR 1200 coordinate list (name, "
         "coordinates, MEAS): no field book of observations)."},
        {"a data collector file", kField + "sokkia_sdr33.tops",
         "The file's format is not one this import reads (detected: data collector file (SDR): Import reads it as "
         "\"Data Collector Files\")."},
        {"text of no field file format", dir.write("notes.txt", "shopping list\r\nmilk\r\n"),
         "The file's format is not one this import reads (detected: none of the formats it knows)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter = tImportReporter();
        std::vector<std::string> files{c.path};
        tFileImportFilterOptions options;
        tSelectionSet made;
        chooser.AnswerFile({CString(c.path.c_str())});
        const std::string sources = Count("SourceReference");
        EXPECT_EQ(tFileImportDlg::ProcessFiles(*converter, 0, {"intmed.dat"}, nullptr, &reporter, 0, &options, &made),
                  0);
        EXPECT_EQ(prompter.LastText(), c.message);
        EXPECT_EQ(Count("SourceReference"), sources) << "a refused import leaves no source reference";
        EXPECT_EQ(reporter.Text().find("cancelled"), std::string::npos) << reporter.Text();
        EXPECT_NE(reporter.Text().find("failed"), std::string::npos) << reporter.Text();
        // The report gives the reason, before its line that the import failed.
        EXPECT_NE(reporter.Text().find(c.message), std::string::npos) << reporter.Text();
        EXPECT_LT(reporter.Text().find(c.message), reporter.Text().find("failed")) << reporter.Text();
        EXPECT_EQ(Count("[Terrestrial Observation]"), "0\n");
    }
}

// A chooser that picks each file under the filter of the given number, as a user choosing the
// format in the open dialog's list does.
class FilterChooser : public CDefaultChooser {
public:
    std::string path;
    int filterIndex = 1;
    bool ChooseFile(CFileChoice& choice) override
    {
        choice.chosen = {CString(path.c_str())};
        choice.filterIndex = filterIndex;
        return true;
    }
};

// The FC-5 stream of a Topcon file as the reader joins it: each line without its STX and ETX
// marks and its four check characters.
std::string Fc5Stream(const std::string& text)
{
    std::string stream;
    for (std::string l : Lines(text)) {
        if (!l.empty() && l.front() == '\x02') l.erase(0, 1);
        if (!l.empty() && l.back() == '\x03') l.pop_back();
        stream += l.size() >= 4 ? l.substr(0, l.size() - 4) : std::string();
    }
    return stream;
}

// The shared files of other makers through the import as a user runs it: set-ups, observations
// and points in the project counted against the file and each value compared with the file's;
// a file the project cannot take says why.
TEST_F(FieldFiles, SharedFilesOfOtherMakersComeInWholeOrSayWhy)
{
    {
        SCOPED_TRACE("Topcon GTS-229 (FC-5 stream without a job header), picked under all files");
        const std::string text = Slurp(kField + "topcon_gts_229");
        const std::string stream = Fc5Stream(text);
        // "_ ?": slope distance (9 digits and 'm', thousandths), zenith (7 digits) and horizontal
        // angle (8 digits and 'g', gons times 10000).
        struct Shot {
            double distance, zenith, horizontal;
        };
        std::vector<Shot> shots;
        size_t setups = 0;
        for (size_t at = stream.find("_'"); at != std::string::npos; at = stream.find("_'", at + 2)) ++setups;
        for (size_t at = stream.find("_ ?"); at != std::string::npos; at = stream.find("_ ?", at + 3)) {
            const std::string v = stream.substr(at + 3, 26);
            ASSERT_EQ(v[9], 'm') << v;
            ASSERT_EQ(v[25], 'g') << v;
            shots.push_back({std::stod(v.substr(0, 9)) / 1000, std::stod(v.substr(10, 7)) / 10000,
                             std::stod(v.substr(17, 8)) / 10000});
        }
        ASSERT_EQ(setups, 1u);
        ASSERT_EQ(shots.size(), 53u);
        FilterChooser pick;
        pick.path = dir.write("gts229.txt", text);
        pick.filterIndex = 1;  // all files: the format is recognised from the file's first line
        CChooserScope scope(pick);
        reporter = tImportReporter();
        tString file = "intmed.dat";
        tFileImportFilterOptions options;
        tSelectionSet made;
        ASSERT_EQ(converter->ImportFile(0, file, 0, options, nullptr, &reporter, &made), 0)
            << reporter.Text() << prompter.LastText();
        // The file's one set-up has no name and no backsight: it is the data collector file's
        // default station, and its first observation is taken as the backsight (told once).
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << reporter.Text();
        EXPECT_NE(reporter.Text().find("The observation from STN1 to 1 comes before any backsight; 1 is taken as the "
                                       "backsight."),
                  std::string::npos)
            << reporter.Text();
        EXPECT_EQ(Count("[Terrestrial Setup] WHERE SetupType = 0"), std::to_string(setups) + "\n");
        const std::vector<std::string> rows = Lines(
            Sql("SELECT Distance || ',' || HorizontalAngle || ',' || VerticalAngle FROM [Terrestrial Observation] "
                "ORDER BY TerrestrialObservationID;"));
        ASSERT_EQ(rows.size(), shots.size());
        constexpr double kGon = 0.9;
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::vector<std::string> v = Fields(rows[i]);
            ASSERT_EQ(v.size(), 3u) << rows[i];
            EXPECT_NEAR(std::stod(v[0]), shots[i].distance, 0.0005) << "shot " << i;
            // The circle reads 0 towards the backsight, the first point.
            const double turned = std::fmod((shots[i].horizontal - shots[0].horizontal) * kGon + 360, 360);
            EXPECT_NEAR(std::stod(v[1]), turned, 0.00005 * kGon) << "shot " << i;
            EXPECT_NEAR(std::stod(v[2]), shots[i].zenith * kGon, 0.0003) << "shot " << i;
        }
    }
    {
        SCOPED_TRACE("Leica GSI-16 measured from no station the file names");
        // Every line a measurement (words 11 21 22 31 51 87 88), none a set-up: the shots of one
        // set-up the file does not name, whose instrument height each line repeats. They come
        // from the data collector file's default station, the first shot its backsight.
        const std::string text = Slurp(kField + "leica_gsi16_gurob.gsi");
        struct Shot {
            std::string name;
            double distance, zenith;  // metres, degrees
        };
        std::vector<Shot> shots;
        const auto dms = [](const std::string& digits) {
            const long long v = std::stoll(digits);
            return v / 100000 + (v / 1000 % 100) / 60.0 + (v % 1000) / 36000.0;
        };
        for (const std::string& l : Lines(text)) {
            if (l.compare(0, 3, "*11") != 0 || l.find(" 31..") == std::string::npos) continue;
            std::string name = l.substr(8, 16);
            name.erase(0, name.find_first_not_of('0'));
            const size_t za = l.find(" 22.024+"), sd = l.find(" 31...0+");
            ASSERT_NE(za, std::string::npos) << l;
            ASSERT_NE(sd, std::string::npos) << l;
            shots.push_back({name, std::stod(l.substr(sd + 8, 16)) / 1000, dms(l.substr(za + 8, 16))});
        }
        ASSERT_EQ(shots.size(), 343u);
        reporter = tImportReporter();
        const std::string before = Count("[Terrestrial Observation]");
        const std::string setupsBefore = Count("[Terrestrial Setup] WHERE SetupType = 0");
        EXPECT_EQ(Import(dir.write("gurob.gsi", text)), 0) << reporter.Text() << prompter.LastText();
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
        EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
        EXPECT_EQ(std::stoi(Count("[Terrestrial Setup] WHERE SetupType = 0")), std::stoi(setupsBefore) + 1);
        const std::vector<std::string> rows = Lines(
            Sql("SELECT p.Name || ',' || o.Distance || ',' || o.VerticalAngle FROM [Terrestrial Observation] o "
                "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
                "JOIN Point p ON p.PointID = t.PointID "
                "WHERE o.TerrestrialObservationID > (SELECT MAX(TerrestrialObservationID) FROM "
                "[Terrestrial Observation] WHERE TerrestrialObservationID <= " + std::to_string(std::stoi(before)) + ") "
                "ORDER BY o.TerrestrialObservationID;"));
        ASSERT_EQ(rows.size(), shots.size()) << Count("[Terrestrial Observation]");
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::vector<std::string> v = Fields(rows[i]);
            ASSERT_EQ(v.size(), 3u) << rows[i];
            EXPECT_EQ(v[0], shots[i].name) << "shot " << i;
            EXPECT_NEAR(std::stod(v[1]), shots[i].distance, 0.0005) << "shot " << i;
            // The job asks for the curvature and refraction correction: the zenith angle stored is
            // the file's less (1 - k) d / 2R.
            const double corrected = shots[i].zenith - (1 - 0.13) * shots[i].distance / (2 * 6378137.0) * 180 / M_PI;
            EXPECT_NEAR(std::stod(v[2]), corrected, 0.00005) << "shot " << i << ": " << shots[i].zenith;
        }
    }
}

// A Sokkia SDR33 file is the data collector file itself: the desktop's own import reads it, the
// set-up and every coordinate record becoming a point with the file's values.
TEST_F(FieldFiles, TheSharedSokkiaFileComesInThroughTheDataCollectorImport)
{
    const std::string text = Slurp(kField + "sokkia_sdr33.tops");
    struct Point {
        std::string name;
        double north, east, elevation;
    };
    std::vector<Point> points;
    size_t setups = 0;
    const auto name = [](const std::string& l) {
        std::string n = l.substr(4, 16);
        n.erase(0, n.find_first_not_of(' '));
        return n;
    };
    for (const std::string& l : Lines(text)) {
        if (l.compare(0, 4, "02TP") == 0) ++setups;
        if (l.compare(0, 4, "02TP") == 0 || l.compare(0, 4, "08TP") == 0)
            points.push_back({name(l), std::stod(l.substr(20, 16)), std::stod(l.substr(36, 16)), std::stod(l.substr(52, 16))});
    }
    ASSERT_EQ(setups, 1u);
    ASSERT_EQ(points.size(), 13u);
    tDataCollectorFileImportFilter sdr(1);
    tString file(dir.write("JOB3.sdr", text).c_str());
    tFileImportFilterOptions options;
    tSelectionSet made;
    reporter = tImportReporter();
    ASSERT_EQ(sdr.ImportFile(0, file, 0, options, nullptr, &reporter, &made), 0) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    // The set-up measured nothing: its station comes in as a point with its coordinates, and no
    // set-up without observations is made.
    EXPECT_EQ(Count("[Terrestrial Setup] WHERE SetupType = 0"), "0\n");
    EXPECT_EQ(Count("[Terrestrial Observation]"), "0\n");
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        const std::vector<std::string> v = Fields(Lines(Sql("SELECT Northing || ',' || Easting || ',' || Elevation FROM "
                                                              "Point WHERE Name = '" + p.name.substr(p.name.find_first_not_of('0')) +
                                                              "' OR Name = '" + p.name + "';"))
                                                      .at(0));
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(std::stod(v[0]), p.north, 0.0005);
        EXPECT_NEAR(std::stod(v[1]), p.east, 0.0005);
        EXPECT_NEAR(std::stod(v[2]), p.elevation, 0.0005);
    }
}

// What the Data Files list holds after a conversion: the converted file under the source's name
// with its own extension, the source file under its own name; neither takes the other's.
TEST_F(FieldFiles, TheConvertedAndTheSourceFileKeepTheirOwnNames)
{
    const std::string path = dir.write("site7.raw", Slurp(kField + "nikon_raw_v200.tops"));
    chooser.AnswerFile({CString(path.c_str())});
    tFileImportFilterOptions options;
    tSelectionSet made;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(*converter, 0, {"intmed.dat"}, nullptr, &reporter, 0, &options, &made), 1)
        << reporter.Text() << prompter.LastText();
    const std::filesystem::path filed = std::filesystem::path(project.Folder()) / "Data Files" / "Corvane Files";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(filed)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"site7.dc", "site7.raw"}));
    EXPECT_EQ(Slurp((filed / "site7.raw").string()), Slurp(path));
    EXPECT_EQ(Slurp((filed / "site7.dc").string()).compare(0, 4, "00NM"), 0);
    // The project's source references name the files where they now lie.
    EXPECT_EQ(Count("SourceReference WHERE Url LIKE '%Corvane Files/site7.dc'"), "1\n") << Sql("SELECT Url, Description FROM SourceReference;");
}

} // namespace field_files_import_test
