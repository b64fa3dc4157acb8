#include "road/shell/VesqorSeams.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/mfc/Prompter.h"

#include <limits>
#include <filesystem>

namespace {

using SettingsTest = RoadUnitsTest;

void WriteMachineSysDat(const std::string& name, const std::string& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, (std::string(VesqorProductKey) + "\\SYS_DAT").c_str(), 0,
                                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

TEST_F(SettingsTest, EveryNumberReadsItsDefaultFromAnEmptyRegistry)
{
    const struct {
        int number;
        int value;
    } integers[] = {{30, 2},    {31, 1},    {130, 1},   {331, 1},   {430, 2},   {530, 1},   {630, 1},
                    {730, 1},   {1417, 0},  {1430, 1},  {1502, 0},  {1906, 0},  {2006, 9},  {2106, 1},
                    {2411, 50}, {2511, 1},  {2531, 1},  {2731, 3},  {2831, 1},  {2930, 1},  {3106, 1},
                    {3117, 46}, {5914, 46}, {6014, 0},  {6114, 0},  {6214, 0},  {6314, 3},  {7021, 0},
                    {7022, 2},  {7029, 0},  {7030, 0},  {7031, 0},  {12345, NullIntegerSYSValue}};
    for (const auto& c : integers)
        EXPECT_EQ(c.value, ReadSysDatInteger(c.number)) << c.number;
    const struct {
        int number;
        long double value;
    } reals[] = {{22, NullFloatSYSValue}, {122, NullFloatSYSValue}, {607, 3.5}, {7023, -2},
                 {7024, RoadNull},        {7025, RoadNull},         {7026, RoadNull}, {7027, RoadNull},
                 {7028, 10},              {12345, NullFloatSYSValue}};
    for (const auto& c : reals)
        EXPECT_EQ(c.value, ReadSysDatFloat(c.number)) << c.number;
    const struct {
        int number;
        const char* value;
    } strings[] = {{8, "A1^Y^0^Border^Y^10^0^S^COM1"}, {9, "1^1 10^1 2^1 2^1^2^1^90^2^1^1"}, {420, "$"},
                   {7032, ""}, {7033, ""}, {7034, "Clay"}, {12345, NullStringSYSValue}};
    for (const auto& c : strings)
        EXPECT_EQ(c.value, ReadSysDatString(c.number)) << c.number;
}

TEST_F(SettingsTest, WrittenValuesReadBackAndTheMachineHiveIsSeenThrough)
{
    EXPECT_TRUE(WriteSysDatInteger(430, 8));
    EXPECT_EQ(8, ReadSysDatInteger(430));
    EXPECT_TRUE(WriteSysDatFloat(7023, RoadNull));
    EXPECT_TRUE(IsRoadNull(ReadSysDatFloat(7023)));
    EXPECT_EQ("?", ReadSysDatString(7023));
    EXPECT_TRUE(WriteSysDatFloat(7024, 2.125));
    EXPECT_EQ(2.125L, ReadSysDatFloat(7024));
    EXPECT_TRUE(WriteSysDatString(7034, "Sand"));
    EXPECT_EQ("Sand", ReadSysDatString(7034));

    // Only in the machine hive: read there, and the user hive is used again afterwards.
    WriteMachineSysDat("7032", "Batter A");
    EXPECT_EQ("Batter A", ReadSysDatString(7032));
    EXPECT_TRUE(WriteSysDatString(7032, "Batter B"));
    EXPECT_EQ("Batter B", ReadSysDatString(7032));
    EXPECT_EQ("Sand", ReadSysDatString(7034));
}

TEST_F(SettingsTest, ARealThatIsNoNumberIsReportedAndReadsZero)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    WriteSysDatString(7023, "steep");
    EXPECT_EQ(0, ReadSysDatFloat(7023));
    ASSERT_EQ(1u, prompter.Prompts().size());
    EXPECT_EQ(FormatLangMessage(LoadLangString(20627), {"7023"}, true), prompter.LastText());
    EXPECT_NE(std::string::npos, prompter.LastText().find("7023"));
}

TEST_F(SettingsTest, CurrencySymbolKeepsFourCharacters)
{
    EXPECT_EQ("$", GetCurrencySymbol());
    EXPECT_TRUE(SetCurrencySymbol("EURO$"));
    EXPECT_EQ("EURO", ReadSysDatString(420));
    WriteSysDatString(420, "ABCDEFG");
    EXPECT_EQ("ABCD", GetCurrencySymbol());
    // Lengths count bytes; a character is never cut in two.
    EXPECT_TRUE(SetCurrencySymbol("R\u20AC\u20AC"));
    EXPECT_EQ("R\u20AC", GetCurrencySymbol());
}

TEST_F(SettingsTest, UnitSettingsLoadFromTheNumberedSettings)
{
    ResetUnitSettings();
    EXPECT_FALSE(GetUnitSettingsLoaded());
    EXPECT_EQ(0, GetDistanceUnits());
    LoadUnitSettings();
    EXPECT_TRUE(GetUnitSettingsLoaded());
    EXPECT_EQ(1, GetDistanceUnits());
    EXPECT_EQ(0, GetAngleUnits());
    EXPECT_EQ(0, GetAzimuthFormat());
    EXPECT_EQ(2, GetAreaUnits());
    EXPECT_EQ(0, GetGradeFormat());
    EXPECT_EQ(0, GetGradeRatioStyle());
    EXPECT_EQ(1, GetSideSlopeFormat());
    EXPECT_EQ(0, GetVolumeUnits());
    EXPECT_TRUE(GetEastBeforeNorth());
    EXPECT_FALSE(GetAzimuthFromSouth());
    EXPECT_EQ(46, GetDecimalCharacter());

    WriteSysDatInteger(530, 2);
    WriteSysDatInteger(1430, 2);
    WriteSysDatInteger(2831, (1 << 16) | 2);
    WriteSysDatInteger(2930, 0);
    WriteSysDatInteger(7030, 3);
    WriteSysDatInteger(7031, 1);
    WriteSysDatInteger(3117, 59);
    WriteSysDatInteger(3106, 3);
    LoadUnitSettings();
    EXPECT_EQ(1, GetAngleUnits());
    EXPECT_EQ(1, GetAngleUnitsAlt());
    EXPECT_EQ(1, GetAzimuthFormat());
    EXPECT_EQ(1, GetGradeFormat());
    EXPECT_EQ(1, GetGradeRatioStyle());
    EXPECT_FALSE(GetEastBeforeNorth());
    EXPECT_EQ(3, GetGridOrientation());
    EXPECT_TRUE(GetAzimuthFromSouth());
    EXPECT_EQ(46, GetDecimalCharacter());
    EXPECT_EQ(2, GetVolumeUnits());
    SetAreaUnits(1);
    EXPECT_EQ(1, GetAreaUnits());

    for (int code = 0; code <= 10; ++code) {
        WriteSysDatInteger(430, code + 1);
        LoadUnitSettings();
        EXPECT_DOUBLE_EQ(code == 7 ? 0.304800609601 : 0.3048, static_cast<double>(GetFootFactor())) << code;
    }

    // A setting that cannot be lowered by one is the run-time overflow error.
    for (int number : {430, 530, 2731, 3106}) {
        WriteSysDatInteger(number, std::numeric_limits<int>::min());
        EXPECT_THROW(LoadUnitSettings(), EIntOverflow) << number;
        WriteSysDatInteger(number, 2);
    }
}

TEST_F(SettingsTest, ProductKeyValues)
{
    EXPECT_EQ(".\\", ReadMachineSetting("RunDir", ".\\"));
    EXPECT_EQ("x", ReadUserSetting("Last", "x"));
    EXPECT_TRUE(WriteUserSetting("Last", "road 3"));
    EXPECT_EQ("road 3", ReadUserSetting("Last", "x"));
    // A user value is no machine setting.
    EXPECT_EQ("none", ReadMachineSetting("Last", "none"));

    // Integers, and a value held only by the machine hive seen through the user's key.
    EXPECT_EQ(4, ReadUserSettingInt("Count", 4));
    EXPECT_TRUE(WriteUserSettingInt("Count", 12));
    EXPECT_EQ(12, ReadUserSettingInt("Count", 4));
    EXPECT_EQ(4, ReadUserSettingInt("Last", 4));  // a text is no integer
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
    machine.WriteString("LibraryDir", "/lib/roads/");
    machine.WriteInteger("Level", 3);
    EXPECT_EQ("/lib/roads/", ReadMachineSetting("LibraryDir", ""));
    EXPECT_EQ("/lib/roads/", ReadUserSetting("LibraryDir", ""));
    EXPECT_EQ(3, ReadUserSettingInt("Level", 0));
}

TEST_F(SettingsTest, SeeThroughReadsReturnToTheUserKey)
{
    // The whole product key only in the machine hive: opened there, read-only.
    {
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey("Software\\OnlyMachine", true));
        machine.WriteString("A", "m");
    }
    TSeeThruRegistry reg;
    ASSERT_TRUE(reg.OpenKeySeeThru("Software\\OnlyMachine", false));
    EXPECT_TRUE(reg.MachineFallback());
    EXPECT_EQ(HKEY_LOCAL_MACHINE, reg.RootKey());
    EXPECT_EQ("m", reg.ReadStringSeeThru("A"));
    EXPECT_THROW(reg.WriteString("A", "u"), ERegistryException);
    reg.CloseKeys();
    EXPECT_EQ(HKEY_CURRENT_USER, reg.RootKey());
    EXPECT_FALSE(reg.MachineFallback());
    EXPECT_FALSE(reg.OpenKeySeeThru("Software\\Nowhere", false));

    // One value only in the machine hive's SYS_DAT: read there, and the process-wide object is on
    // the user hive's key again afterwards, where writes go.
    WriteMachineSysDat("7033", "Plain");
    EXPECT_EQ("Plain", ReadSysDatString(7033));
    TSYSDATRegistry& sysdat = SysDatRegistry();
    EXPECT_EQ(HKEY_CURRENT_USER, sysdat.RootKey());
    EXPECT_EQ(std::string(VesqorProductKey) + "\\SYS_DAT", sysdat.CurrentPath());
    EXPECT_FALSE(sysdat.ValueFallbackActive());
    EXPECT_EQ(KEY_ALL_ACCESS, sysdat.Access());
    EXPECT_TRUE(WriteSysDatInteger(2411, 70));
    TRegistry user;
    ASSERT_TRUE(user.OpenKey(std::string(VesqorProductKey) + "\\SYS_DAT", false));
    EXPECT_EQ(70, user.ReadInteger("2411"));
    EXPECT_FALSE(user.ValueExists("7033"));
}

TEST_F(SettingsTest, ProjectFoldersAreMadeWhenAskedFor)
{
    const std::string base = win::RegistryStore::folder() + "/project-dirs";
    std::filesystem::remove_all(base);
    SetProjectDirs(base + "/roads", base + "/reports/a", base + "/export", "", base + "/checkin");
    EXPECT_TRUE(FolderExists(base + "/roads"));
    EXPECT_FALSE(FolderExists(base + "/reports"));
    EXPECT_EQ(base + "/roads", GetProjectDir());
    EXPECT_EQ(base + "/reports/a", GetReportsDir());
    EXPECT_TRUE(FolderExists(base + "/reports/a"));
    EXPECT_EQ("", GetDataFilesDir());
    EXPECT_EQ(base + "/export", GetExportDir());
    EXPECT_TRUE(FolderExists(base + "/export"));
    EXPECT_FALSE(FolderExists(base + "/checkin"));
    EXPECT_EQ(base + "/checkin", GetCheckinDir());
    EXPECT_TRUE(FolderExists(base + "/checkin"));
    SetProjectDirs("", "", "", "", "");
    EXPECT_EQ("", GetProjectDir());
    std::filesystem::remove_all(base);
}

}  // namespace
