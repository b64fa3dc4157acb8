// The stored calibration point pairs and settings: the exact lines written (three-digit exponents),
// read back by python3's configparser, the load's edge cases on a project whose points change, the
// settings' read-back, and undo of a save.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "engine/base/TempHeap.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/calibration/tCalibrationSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace calibration_store_test {

std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A key of the section "Calibration" as python3's configparser reads it ("<none>" when missing).
std::string IniValue(const std::string& folder, const std::string& key)
{
    return Run("/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
               "c.optionxform=str; c.read(sys.argv[1]); print(c.get('Calibration', sys.argv[2], fallback='<none>'))\" '" +
               folder + "/qvx_v160.ini' '" + key + "'");
}

// The numbers of "Point Coordinates" as python3 reads them with float(), each printed with 17
// significant digits ("-" for an empty place).
std::string PythonNumbers(const std::string& folder)
{
    return Run("/usr/bin/python3 -c \"import configparser,re,sys; c=configparser.RawConfigParser(); "
               "c.optionxform=str; c.read(sys.argv[1]); v=c.get('Calibration','Point Coordinates'); "
               "print(' '.join('-' if f=='' else '%.17g' % float(f) for f in re.split('[,;]', v)[:-1]))\" '" +
               folder + "/qvx_v160.ini'");
}

class CalibrationStore : public ::testing::Test {
protected:
    void SetUp() override { tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes")); }

    long Point(const char* name, double north, double east, double elevation)
    {
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Northing, Easting, Elevation, VerticalFixed, GeoidDerived) "
                      "VALUES ('%s', %.17g, %.17g, %.17g, 0, 0)",
                      name, north, east, elevation);
        return project.Execute(sql);
    }

    PointsTestProject project;
};

} // namespace calibration_store_test

using calibration_store_test::CalibrationStore;

TEST(CalibrationStoredReal, FormatsWithThreeExponentDigitsAndParsesAnyWidth)
{
    const struct {
        double value;
        const char* text;
    } written[] = {
        {1.0, "1.00000000000000e+000"},
        {0.0, "0.00000000000000e+000"},
        {-123456.789, "-1.23456789000000e+005"},
        {2.5e-7, "2.50000000000000e-007"},
        {1e-300, "1.00000000000000e-300"},
        {6.02214076e123, "6.02214076000000e+123"},
        {kNullDouble, ""},
    };
    for (const auto& c : written) {
        EXPECT_EQ(FormatStoredReal(c.value).str(), c.text) << c.value;
        if (!IsNullDouble(c.value)) EXPECT_EQ(ParseStoredReal(c.text), c.value) << c.text;
    }
    const struct {
        const char* text;
        double value;
    } read[] = {
        {"1.5e+00", 1.5}, {"1.5e+0000", 1.5}, {"  2.5e3 ", 2500.0}, {"-7", -7.0}, {"", kNullDouble},
        {"   ", kNullDouble}, {"abc", kNullDouble}, {"nan", kNullDouble}, {"inf", kNullDouble},
        {"-infinity", kNullDouble}, {"1e999", kNullDouble},
    };
    for (const auto& c : read) EXPECT_EQ(ParseStoredReal(c.text), c.value) << "'" << c.text << "'";

    const struct {
        const char* text;
        const char* field;
        const char* rest;
    } popped[] = {{"a;b;c", "c", "a;b"}, {"a;", "", "a"}, {"abc", "", "abc"}, {";x", "x", ""}, {"", "", ""}};
    for (const auto& c : popped) {
        tString text(c.text), field("old");
        PopLastField(text, field);
        EXPECT_EQ(field.str(), c.field) << c.text;
        EXPECT_EQ(text.str(), c.rest) << c.text;
    }
}

TEST_F(CalibrationStore, SavedLinesMatchTheGoldenFormAndReadBackToFifteenDigits)
{
    const long p = Point("P", 1000, 2000, 10), q = Point("Q", 1100, 2100, 12);
    tCalibrationPointEntries list;
    list.emplace_back(static_cast<std::int32_t>(p), static_cast<std::int32_t>(q), 3);
    tCalibAdjustmentPointListItem typed(0, 0, 1);
    typed.latitude = 0.83775804095727813;
    typed.longitude = -0.0017453292519943296;
    typed.easting = 512345.678901234;
    typed.northing = 2.5e-7;
    typed.elevation = 100;
    list.push_back(typed);
    tCalibAdjustmentPointListItem gpsTyped(0, static_cast<std::int32_t>(q), 2);
    gpsTyped.latitude = 1e-300;
    gpsTyped.longitude = 3.0;
    gpsTyped.height = -45.25;
    list.push_back(gpsTyped);
    ASSERT_TRUE(SaveCalibrationPointList(list));

    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point List"),
              std::to_string(p) + "," + std::to_string(q) + ",3;0,0,1;0," + std::to_string(q) + ",2;");
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point Coordinates"),
              "8.37758040957278e-001,-1.74532925199433e-003,;"
              "5.12345678901234e+005,2.50000000000000e-007,1.00000000000000e+002;"
              "1.00000000000000e-300,3.00000000000000e+000,-4.52500000000000e+001;");
    // python3's float() reads the three-digit exponents; each value agrees to 15 significant digits.
    const std::string numbers = calibration_store_test::PythonNumbers(project.Folder());
    const double expected[] = {typed.latitude, typed.longitude, kNullDouble, typed.easting, typed.northing,
                               typed.elevation, gpsTyped.latitude, gpsTyped.longitude, gpsTyped.height};
    std::string token;
    size_t i = 0;
    for (size_t at = 0; at <= numbers.size(); ++at) {
        if (at < numbers.size() && numbers[at] != ' ') {
            token += numbers[at];
            continue;
        }
        ASSERT_LT(i, std::size(expected)) << numbers;
        if (IsNullDouble(expected[i]))
            EXPECT_EQ(token, "-");
        else
            EXPECT_NEAR(std::stod(token), expected[i], std::fabs(expected[i]) * 5e-15) << token;
        token.clear();
        ++i;
    }
    EXPECT_EQ(i, std::size(expected)) << numbers;

    // Loaded back: the typed values as stored, the point sides from the points.
    tCalibrationPointEntries loaded;
    ASSERT_TRUE(LoadCalibrationPointList(loaded));
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].northing, 1100);
    EXPECT_EQ(loaded[0].controlIndicator[0], 1);
    EXPECT_NEAR(loaded[1].latitude, typed.latitude, 1e-15);
    EXPECT_EQ(loaded[1].height, kNullDouble);
    EXPECT_EQ(loaded[1].easting, typed.easting);
    EXPECT_EQ(loaded[2].height, -45.25);
    EXPECT_EQ(loaded[2].easting, 2100) << "the control side comes from its point";

    // The empty list stores two empty texts and loads as nothing.
    ASSERT_TRUE(SaveCalibrationPointList({}));
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point List"), "");
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point Coordinates"), "");
    loaded.clear();
    LoadCalibrationPointList(loaded);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(CalibrationStore, LoadingDropsPairsOfDeletedPointsAndEndsAtAnIncompleteGroup)
{
    const long a = Point("A", 1, 2, 3), b = Point("B", 4, 5, 6), c = Point("C", 7, 8, 9);
    const std::string sa = std::to_string(a), sb = std::to_string(b), sc = std::to_string(c);
    struct Case {
        std::string pointList, coordinates;
        std::vector<std::string> pairs;  // "gps,control,use" of each loaded pair
    };
    const Case cases[] = {
        // Separators are not told apart; the incomplete group at the end is dropped.
        {sa + "," + sb + ";3,4,2;", "", {sa + "," + sb + ",3"}},
        // A token that is not an integer ends the list.
        {sa + "," + sb + ",3;x,1,1;" + sb + "," + sa + ",2;", "", {sa + "," + sb + ",3"}},
        // The second pair names a deleted point: the others stay, in their order.
        {sa + "," + sb + ",3;999999," + sb + ",2;" + sc + "," + sa + ",1;", "",
         {sa + "," + sb + ",3", sc + "," + sa + ",1"}},
        {"", "", {}},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", k.pointList.c_str()));
        ASSERT_TRUE(tProjCfg::Put("Calibration", "Point Coordinates", k.coordinates.c_str()));
        tCalibrationPointEntries list;
        LoadCalibrationPointList(list);
        std::vector<std::string> got;
        for (const auto& item : list)
            got.push_back(std::to_string(item.gpsPointId) + "," + std::to_string(item.controlPointId) + "," +
                          std::to_string(item.use));
        EXPECT_EQ(got, k.pairs) << k.pointList;
    }

    // A short "Point Coordinates" leaves the rest null; pairs the list held before take part.
    tCalibrationPointEntries list;
    list.emplace_back(0, static_cast<std::int32_t>(a), 3);
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", "0,0,2;"));
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point Coordinates", "1e-1,2e-1,30;5,"));
    LoadCalibrationPointList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].latitude, 0.1);
    EXPECT_EQ(list[0].height, 30);
    EXPECT_EQ(list[0].northing, 1) << "from the point";
    EXPECT_EQ(list[1].latitude, 5);
    EXPECT_EQ(list[1].longitude, kNullDouble);
    EXPECT_EQ(list[1].height, kNullDouble);
    EXPECT_EQ(list[1].easting, kNullDouble);
}

TEST_F(CalibrationStore, SettingsReadBackWithTheirPrefixesAndTexts)
{
    struct Case {
        const char* stored;
        int options[6];
        const char* texts[4];  // scale factor, slope, horizontal, vertical residual
    };
    const Case cases[] = {
        {"1,0,1,0,1,0;1.0001;3.5;0.012;0.020;EGM96", {1, 0, 1, 0, 1, 0}, {"1.0001", "3.5", "0.012", "0.020"}},
        {"0x1F,010,0,1,0,1;a;b;c;d;geoid", {31, 8, 0, 1, 0, 1}, {"a", "b", "c", "d"}},
        // Without a semicolon the texts stay empty; after a mismatch the options keep their values.
        {"1,1,1,1,1,1", {1, 1, 1, 1, 1, 1}, {"", "", "", ""}},
        {"1,2,x,4,5,6;;;;;", {1, 2, 7, 7, 7, 7}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", c.stored));
        tCalibrationSettings s;
        for (std::int32_t& o : s.option) o = 7;
        s.geoidName = "kept";
        ASSERT_EQ(LoadCalibrationSettings(s), 1) << c.stored;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(s.option[i], c.options[i]) << c.stored << " option " << i;
        EXPECT_EQ(s.scaleFactorText.str(), c.texts[0]) << c.stored;
        EXPECT_EQ(s.slopeText.str(), c.texts[1]) << c.stored;
        EXPECT_EQ(s.horizontalResidualText.str(), c.texts[2]) << c.stored;
        EXPECT_EQ(s.verticalResidualText.str(), c.texts[3]) << c.stored;
        EXPECT_EQ(s.geoidName.str(), "kept") << "the project's system names no geoid model";
    }

    // The stored form has no escape: ";" and line breaks of the texts are stored as blanks.
    tCalibrationSettings s;
    s.option[0] = 1;
    s.scaleFactorText = "1;2";
    s.slopeText = "a\nb";
    s.horizontalResidualText = "c\r\nd";
    s.verticalResidualText = "e";
    s.geoidName = "G;H";
    ASSERT_EQ(SaveCalibrationSettings(s), 1);
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Settings"), "1,0,0,0,0,1;1 2;a b;c  d;e;G H");
    tCalibrationSettings back;
    ASSERT_EQ(LoadCalibrationSettings(back), 1);
    EXPECT_EQ(back.scaleFactorText.str(), "1 2");
    EXPECT_EQ(back.horizontalResidualText.str(), "c  d");

    // Nothing stored: 0 and the record as it was.
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", ""));
    std::filesystem::remove(project.Folder() + "/qvx_v160.ini");
    tCalibrationSettings missing;
    missing.option[2] = 5;
    EXPECT_EQ(LoadCalibrationSettings(missing), 0);
    EXPECT_EQ(missing.option[2], 5);

    // A project ini file that cannot be written: the save says so.
    std::filesystem::create_directory(project.Folder() + "/qvx_v160.ini");
    EXPECT_EQ(SaveCalibrationSettings(tCalibrationSettings()), 0);
    std::filesystem::remove(project.Folder() + "/qvx_v160.ini");
}

TEST_F(CalibrationStore, OneUndoRestoresBothKeysOfTheList)
{
    const long p = Point("P", 1, 2, 3);
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", "0,0,2;"));
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point Coordinates", "1,2,3;4,5,6;"));
    tUndoManager* undo = project.Master().TheUndoManager();
    undo->BeginAction(ActionUndoable, "Save");
    tCalibrationPointEntries list;
    list.emplace_back(static_cast<std::int32_t>(p), static_cast<std::int32_t>(p), 3);
    ASSERT_TRUE(SaveCalibrationPointList(list));
    undo->EndAction();
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point List"),
              std::to_string(p) + "," + std::to_string(p) + ",3;");
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point Coordinates"), "");
    undo->Undo();
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point List"), "0,0,2;");
    EXPECT_EQ(calibration_store_test::IniValue(project.Folder(), "Point Coordinates"), "1,2,3;4,5,6;");
}

TEST_F(CalibrationStore, UseChecksFollowTheCoordinatesOfThePair)
{
    const long p = Point("P", 5000, 3000, 50);
    tCalibAdjustmentPointListItem all(0, 0, 2);
    all.latitude = 0.8;
    all.longitude = 0.1;
    all.height = 100;
    all.northing = 1;
    all.easting = 2;
    all.elevation = 3;
    std::int32_t available = -1;
    EXPECT_EQ(all.CheckUse(&available), 1) << "use 2 on a pair with all six coordinates";
    EXPECT_EQ(available, 3);

    tCalibAdjustmentPointListItem noElevation = all;
    noElevation.use = 3;
    noElevation.elevation = kNullDouble;
    EXPECT_EQ(noElevation.CheckUse(&available), 0);
    EXPECT_EQ(available, 2);
    noElevation.use = 0;
    EXPECT_EQ(noElevation.CheckUse(), 1) << "use 0 is always consistent";

    // Vertical only, no WGS-84 position: derived from the typed grid position; without any
    // horizontal source the pair can be used for nothing.
    tCalibAdjustmentPointListItem vertical(0, 0, 1);
    vertical.height = 100;
    vertical.northing = 5000;
    vertical.easting = 3000;
    vertical.elevation = 50;
    EXPECT_EQ(vertical.CheckUse(&available), 1);
    EXPECT_EQ(available, 1);
    EXPECT_EQ(vertical.latitude, kNullDouble) << "the pair itself is not changed";
    tCalibAdjustmentPointListItem completed = vertical;
    ASSERT_EQ(completed.CompleteWGSPosition(), 1);
    EXPECT_FALSE(IsNullDouble(completed.latitude));
    vertical.northing = vertical.easting = kNullDouble;
    EXPECT_EQ(vertical.CheckUse(&available), 0);
    EXPECT_EQ(available, 0);
    // ... unless the pair names a point.
    vertical.controlPointId = static_cast<std::int32_t>(p);
    EXPECT_EQ(vertical.CheckUse(&available), 1);

    // Both sides on one point with a use its coordinates do not give.
    tCalibrationPointEntries list;
    tCalibAdjustmentPointListItem same = all;
    same.gpsPointId = same.controlPointId = static_cast<std::int32_t>(p);
    list.push_back(same);
    tCalibAdjustmentPointListItem typedOnly = noElevation;
    typedOnly.use = 3;
    list.push_back(typedOnly);
    EXPECT_EQ(AnyInconsistentSamePoint(list), 0) << "a typed pair is never the same point";
    tCalibAdjustmentPointListItem sameWithoutElevation = typedOnly;
    sameWithoutElevation.gpsPointId = sameWithoutElevation.controlPointId = static_cast<std::int32_t>(p);
    list.push_back(sameWithoutElevation);
    EXPECT_EQ(AnyInconsistentSamePoint(list), 1);
}

namespace calibration_store_test {

// The desktop's own table, searched first, gives 1012 another text; the calibration's "no geoid"
// entry must still read as the data engine's.
TEST_F(CalibrationStore, NoGeoidEntryIsTheEngineTextWhenTheApplicationTableAnswersFirst)
{
    const tStringTable* application = tResourceModules::LoadLibrary("brannock/BrannockRes");
    ASSERT_NE(application, nullptr);
    const tStringTable* earlier = tResourceModules::ResourceHandle();
    tResourceModules::SetResourceHandle(application);
    const std::string chained = LoadStr(1012);
    tCalibrationSettings s;
    tResourceModules::SetResourceHandle(earlier);
    EXPECT_NE(chained, "No geoid model") << "the application's table no longer shadows the number";
    EXPECT_EQ(s.geoidName.str(), "No geoid model");
}

} // namespace calibration_store_test
