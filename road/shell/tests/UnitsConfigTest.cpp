// The office units of qvx_v160.ini as the desktop writes them, mapped onto the numbered settings;
// STATDAT.INI and the grid lines seeded from the office file.
#include "road/shell/tests/ShellTest.h"

#include "engine/units/tDisplaySettings.h"
#include "platform/win/Profile.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

namespace vesqor_units_test {

// The desktop's settings written into a project folder's office settings file.
class ProfileStore : public tDisplaySettingsStore {
public:
    explicit ProfileStore(std::string file) : file_(std::move(file)) {}
    int Get(const char* section, const char* key, tString& value) override
    {
        char buffer[256] = {};
        const DWORD n = GetPrivateProfileString(section, key, "\x01", buffer, sizeof buffer, file_.c_str());
        if (n == 1 && buffer[0] == '\x01')
            return 0;
        value = buffer;
        return 1;
    }
    int Put(const char* section, const char* key, const tString& value) override
    {
        return WritePrivateProfileString(section, key, value.GetString(), file_.c_str()) ? 1 : 0;
    }

private:
    std::string file_;
};

struct DesktopUnits {
    int coordinate = 0, east = 0, angle = 0, azimuth = 0, area = 0, ratio = 0, grade = 0, side = 0, volume = 0,
        stationing = 0;
};

// Saves the settings through the desktop's own code; the file name in the case the desktop uses.
void WriteDesktopUnits(const std::string& projectFolder, const DesktopUnits& u)
{
    ProfileStore store(projectFolder + "qvx_v160.ini");
    tDisplaySettingsStore* before = tDisplaySettings::Store(&store);
    tDisplaySettings s;
    s.CoordinateUnits(static_cast<tLengthUnits>(u.coordinate));
    s.PutEastBeforeNorth(u.east);
    s.AngleUnits(static_cast<tAngleUnits>(u.angle));
    s.AzimuthFormat(static_cast<tAzimuthFormat>(u.azimuth));
    s.AreaUnits(static_cast<tAreaUnits>(u.area));
    s.GradeRatioDisplay(static_cast<tGradeRatioTypes>(u.ratio));
    s.GradeFormatDisplay(static_cast<tGradeFormatTypes>(u.grade));
    s.SideSlopeGradeFormatDisplay(static_cast<tGradeFormatTypes>(u.side));
    s.VolumeDisplay(static_cast<tVolumeTypes>(u.volume));
    s.StationingDisplay(static_cast<tStationingTypes>(u.stationing));
    ASSERT_EQ(s.SaveSettings(), 1);
    tDisplaySettings::Store(before);
}

} // namespace vesqor_units_test

using namespace vesqor_units_test;

TEST_F(ShellTest, EveryDesktopUnitChoiceGivesItsNumberedSetting)
{
    const std::string folder = job;
    struct Case {
        DesktopUnits units;
        int setting;
        int expected;
    };
    const Case cases[] = {
        {{0}, 430, 2},
        {{1}, 430, 1},
        {{7}, 430, 8},
        {{0, 1}, 2930, 1},
        {{0, 0}, 2930, 0},
        {{0, 0, 0}, 530, 1},
        {{0, 0, 1}, 530, 2},
        {{0, 0, 0, 0}, 1430, 1},
        {{0, 0, 0, 1}, 1430, 2},
        {{0, 0, 0, 0, 0}, 2731, 3},
        {{0, 0, 0, 0, 1}, 2731, 2},
        {{0, 0, 0, 0, 2}, 2731, 1},
        {{0, 0, 0, 0, 3}, 2731, 4},
        {{0, 0, 0, 0, 0, 0, 0}, 2831, 1},
        {{0, 0, 0, 0, 0, 0, 1}, 2831, 2},
        {{0, 0, 0, 0, 0, 1, 0}, 2831, 65537},
        {{0, 0, 0, 0, 0, 1, 1}, 2831, 65538},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 7022, 1},
        {{0, 0, 0, 0, 0, 0, 0, 1}, 7022, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 3106, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0, 1}, 3106, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 2}, 3106, 3},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6314, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 6314, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 6314, 3},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 6314, 4},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder + "qvx_v160.ini");
        WriteSysDatInteger(c.setting, -5);
        WriteDesktopUnits(folder, c.units);
        // The program looks for the file by its upper-case name.
        EXPECT_TRUE(LoadUnitsConfiguration(folder));
        EXPECT_EQ(ReadSysDatInteger(c.setting), c.expected) << "setting " << c.setting;
    }
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(ShellTest, UnsupportedCoordinateUnitsRefuseAndOtherKeysStillMap)
{
    WriteText(job + "QVX_V160.INI", "[Units]\nCoordinate=2\nAngle Units=1\n");
    WriteSysDatInteger(430, 1);
    EXPECT_FALSE(LoadUnitsConfiguration(job));
    EXPECT_EQ(prompter.LastText(), LoadLangString(23274));
    EXPECT_EQ(ReadSysDatInteger(430), 1) << "nothing written for the coordinate units";
    EXPECT_EQ(ReadSysDatInteger(530), 2);
    // Out-of-range values of the other keys leave their settings alone.
    WriteText(job + "QVX_V160.INI", "[Units]\nCoordinate=0\nArea=9\nGrade Ratio Style=5\nGrade Format=1\n");
    WriteSysDatInteger(2731, 4);
    EXPECT_TRUE(LoadUnitsConfiguration(job));
    EXPECT_EQ(ReadSysDatInteger(2731), 4);
    EXPECT_EQ(ReadSysDatInteger(2831), 2) << "a ratio style other than 0 or 1 counts as 0";
    // The desktop's new projects have no [Units] yet: metres, as the desktop reads them.
    WriteText(job + "QVX_V160.INI", "[Grid Lines]\nNumber Lines=5\n");
    WriteSysDatInteger(430, 1);
    EXPECT_TRUE(LoadUnitsConfiguration(job));
    EXPECT_EQ(ReadSysDatInteger(430), 2);
    // No file: nothing changes and the answer is yes.
    std::filesystem::remove(job + "QVX_V160.INI");
    EXPECT_TRUE(LoadUnitsConfiguration(job));
}

TEST_F(ShellTest, GridLinesAreSeededFromTheOfficeFileUntilApplied)
{
    UseDistanceUnits(0); // international feet: u = 0.3048
    const double u = static_cast<double>(CurrentDistanceFactor());
    const std::string data = job + "Vantrel - Halvic/";
    std::filesystem::create_directories(data);
    WriteText(job + "QVX_V160.INI",
              "[Grid Lines]\nDisplay Grid=1\nAbsolute Grid=1\nGrid Line Interval=50\nNumber Lines=7\n"
              "Line Color=6\nLine Style=1\nLabel Grid=1\n");
    // A new project: the office values for all four views, the interval only where it belongs.
    TStatdatIni s;
    s.Load(job, data);
    EXPECT_TRUE(std::filesystem::exists(data + "STATDAT.INI"));
    EXPECT_TRUE(s.Horz.Display);
    EXPECT_FALSE(s.Super.FixedNumber);
    EXPECT_EQ(s.XS.NumberOfLines, 7);
    EXPECT_EQ(s.LineColor, 6);
    EXPECT_EQ(s.LineStyle, 2);
    EXPECT_TRUE(s.LabelGrid);
    EXPECT_DOUBLE_EQ(s.Horz.XInterval, 50);
    EXPECT_DOUBLE_EQ(s.Vert.XInterval, 50);
    EXPECT_DOUBLE_EQ(s.Super.XInterval, 50);
    EXPECT_DOUBLE_EQ(s.Vert.YInterval, 10 * u);
    EXPECT_DOUBLE_EQ(s.XS.XInterval, 10 * u);
    EXPECT_DOUBLE_EQ(s.XS.YInterval, 1 * u);
    EXPECT_DOUBLE_EQ(s.Super.YInterval, 5.0);

    // Saved without applying: no grid lines in STATDAT.INI, so the office file seeds them again.
    s.LastRoadEdited = 3;
    s.CurrentSurface = "S01";
    s.Save(data);
    EXPECT_EQ(ReadText(data + "STATDAT.INI").find("Grid Lines"), std::string::npos);
    WriteText(job + "QVX_V160.INI", "[Grid Lines]\nNumber Lines=9\n");
    TStatdatIni again;
    again.Load(job, data);
    EXPECT_EQ(again.LastRoadEdited, 3);
    EXPECT_EQ(again.CurrentSurface, "S01");
    EXPECT_EQ(again.Horz.NumberOfLines, 9);

    // Applied once: the project's own values win from then on.
    again.Horz.NumberOfLines = 12;
    again.Horz.FixedNumber = false;
    again.MarkGridModified();
    again.Save(data);
    TStatdatIni third;
    third.Load(job, data);
    EXPECT_EQ(third.Horz.NumberOfLines, 12);
    EXPECT_FALSE(third.Horz.FixedNumber);
    EXPECT_EQ(third.Vert.NumberOfLines, 9);

    // "Horz Absolute Grid" = 0 in the project's own file means a fixed number of lines.
    WriteText(data + "STATDAT.INI", "[Grid Lines]\nHorz Display Grid=0\nHorz Absolute Grid=0\n");
    TStatdatIni fourth;
    fourth.Load(job, data);
    EXPECT_TRUE(fourth.Horz.FixedNumber);
    EXPECT_FALSE(fourth.Vert.FixedNumber) << "a missing absolute-grid key reads as interval lines";
}

TEST_F(ShellTest, StatdatThatCannotBeCreatedIsAnInputOutputError)
{
    TStatdatIni s;
    EXPECT_THROW(s.Load(job, job + "missing/folder/"), EInOutError);
}
