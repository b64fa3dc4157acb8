// The export settings, the append check and the converter library bridge.
#include "road/exchange/dc/tests/DcTest.h"

#include "platform/win/Registry.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/TdsBridge.h"
#include "road/shell/units/SysDat.h"

#include "platform/mfc/Chooser.h"

#include <filesystem>
#include <fstream>

namespace {

// Points the converter lookup at a folder by writing the "Directory" value under the machine key.
// A failed ASSERT returns from this helper only, and the calling test carries on.
void SetConverterFolder(const std::string& folder)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, TdsConverterKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size includes the terminating zero, as a REG_SZ value needs.
    ASSERT_EQ(RegSetValueEx(key, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                            static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A header line of the version text with the angle and distance digits.
std::string HeaderLine(const std::string& version, char angle, char distance)
{
    // Pads or cuts the version to 16 characters so the later fields keep their places: 4+16+4+16
    // puts the angle digit at offset 40 and the distance digit at 41, in a line of 46 characters.
    return "00NM" + (version + std::string(16, ' ')).substr(0, 16) + "0000" + std::string(16, ' ') + angle + distance +
           "1111";
}

} // namespace

// Starts each test from reset configuration, since the ranges and append settings are shared
// state.
class ExchangeTest : public DcTest {
protected:
    void SetUp() override
    {
        DcTest::SetUp();
        ResetDcConfigState();
    }
};

TEST_F(ExchangeTest, WriterIndexOfVersionText)
{
    // The same version is recognised in both spacings, the one stored in the settings and the one
    // found in file headers: both forms of V10-70 give 23. Index 0 means no writer, as for V04, an
    // empty text or a single letter.
    const std::pair<const char*, int> cases[] = {
        {"OV     V06-50 ", 18}, {"OV     V07 ", 19},   {"OV     V07-50 ", 20}, {"OV     V07-70 ", 21},
        {"OV     V10 ", 22},    {"OV     V10-70 ", 23}, {"OV     V04 ", 0},     {"SDR33  V04-03 ", 13},
        {"SDR33  V04 ", 0},     {"OV       V10-70", 23}, {"SDR33     V04-03", 13}, {"", 0},
        {"O", 0},
    };
    for (const auto& [text, index] : cases)
        EXPECT_EQ(WriterIndexOfVersionText(text), index) << '"' << text << '"';
}

TEST_F(ExchangeTest, ValidateExportSettingsSwitchesFormatAndVersionIntoRange)
{
    // The first six fields are the state before validation, the last three the state wanted after
    // it. Only the version text of the format that ends up chosen is corrected; the other one
    // stays as it was, here empty.
    struct Case {
        int dcMin, dcMax, sdrMin, sdrMax;
        int format;
        const char* dcVersion;
        const char* sdrVersion;
        int wantFormat;
        const char* wantDc;
        const char* wantSdr;
    };
    const Case cases[] = {
        // Only the SDR range: DC switches to SDR; its unknown text becomes the maximum's.
        {0, 0, 3343, 3343, 0, "", "", 1, "", "SDR33  V04-03 "},
        // Only the DC range: SDR switches to DC; a version below the minimum becomes the maximum.
        {10650, 11070, 0, 0, 1, "OV     V04 ", "", 0, "OV     V10-70 ", ""},
        // In range: kept.
        {10650, 11070, 3343, 3343, 0, "OV     V07 ", "", 0, "OV     V07 ", ""},
    };
    for (const Case& c : cases) {
        // All ranges and stored values are written on every pass, because validation changes the
        // stored ones and they would carry over into the next row.
        DcConfigState().dcMinVersion = c.dcMin;
        DcConfigState().dcMaxVersion = c.dcMax;
        DcConfigState().sdrMinVersion = c.sdrMin;
        DcConfigState().sdrMaxVersion = c.sdrMax;
        WriteDcExportFormat(c.format);
        WriteDcExportVersion(c.dcVersion);
        WriteSdrExportVersion(c.sdrVersion);
        ValidateExportSettings();
        EXPECT_EQ(ReadDcExportFormat(), c.wantFormat) << c.dcMin;
        EXPECT_EQ(ReadDcExportVersion(), c.wantDc) << c.dcMin;
        EXPECT_EQ(ReadSdrExportVersion(), c.wantSdr) << c.dcMin;
    }
}

TEST_F(ExchangeTest, AppendFileMustMatchVersionAndUnits)
{
    DcConfigState().dcMinVersion = 10650;
    DcConfigState().dcMaxVersion = 11070;
    WriteDcExportFormat(0);
    WriteDcExportVersion("OV     V07-50 ");
    struct Case {
        // The first line of an append file and the string number of the complaint it should give,
        // where 0 means the file fits.
        std::string line;
        unsigned text;
    };
    // Angle digits 1 and 4 both pass while 2 does not, and a carriage return left at the end of
    // the line does no harm. Lines too short to hold the digits, or of another record type, are
    // reported as a wrong version.
    const Case cases[] = {
        {HeaderLine("OV       V07-50", '1', '1'), 0},
        {HeaderLine("OV       V07-50", '4', '1'), 0},
        {HeaderLine("OV       V07-50", '1', '1') + "\r", 0},
        {HeaderLine("OV       V10   ", '1', '1'), DcAppendVersionText},
        {HeaderLine("OV       V07-50", '2', '1'), DcAppendAngleText},
        {HeaderLine("OV       V07-50", '1', '2'), DcAppendDistanceText},
        {HeaderLine("OV       V07-50", '1', '9'), DcAppendDistanceText},
        {"00NM", DcAppendVersionText},
        {"", DcAppendVersionText},
        {"13NMnote" + std::string(60, ' '), DcAppendVersionText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckAppendFirstLine(c.line, 20), c.text) << c.line;

    // A file that cannot be opened passes; one of another version fails with its text shown.
    EXPECT_TRUE(CheckAppendFileInfo(dir.file("missing.dc")));
    const std::string file = dir.file("old.dc");
    std::ofstream(file, std::ios::binary) << HeaderLine("SDR33     V04-03", '1', '1') << "\r\n";
    EXPECT_FALSE(CheckAppendFileInfo(file));
    EXPECT_EQ(prompter.LastText(), LoadLangString(DcAppendVersionText));
    // Opening the stream again truncates the file, so the matching header replaces the old one and
    // the same path now passes.
    std::ofstream(file, std::ios::binary) << HeaderLine("OV       V07-50", '1', '1') << "\r\n";
    EXPECT_TRUE(CheckAppendFileInfo(file));
}

TEST_F(ExchangeTest, LastVersionRecord)
{
    // A fresh local record, so Used is false until InterfaceVersion is asked for; that first read
    // is what marks it.
    tLastDCVersion v;
    EXPECT_FALSE(v.Used());
    EXPECT_EQ(v.InterfaceVersion(), 1070);
    EXPECT_TRUE(v.Used());
    EXPECT_EQ(v.LastDCVersion(), 11070);
}

TEST_F(ExchangeTest, ConverterPathComesOnlyFromTheConverterFolder)
{
    EXPECT_EQ(TdsConverterPath(), "") << "no key: no bare name for the loader to search";
    std::vector<std::string> errors, output;
    // With no path there is nothing to load, so the run fails with a single error line that
    // carries the bare library name.
    EXPECT_FALSE(RunTdsFileConvert(14, "a.dc", 1, "", 0, errors, output, "a.job"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], FormatLangMessage(LoadLangString(TdsLoadFailedText), {"TDSConvert.dll"}, true));

    SetConverterFolder(dir.path());
    EXPECT_EQ(TdsConverterPath(), dir.path() + "/TDSConvert.dll");
    // A folder stored with a trailing slash must not give a doubled one in the path.
    SetConverterFolder(dir.path() + "/");
    EXPECT_EQ(TdsConverterPath(), dir.path() + "/TDSConvert.dll");
    // Until now the folder held no library and the path used the standard spelling; once a file
    // exists in another case, its real name is returned.
    std::ofstream(dir.file("tdsconvert.DLL")) << "not a library";
    EXPECT_EQ(TdsConverterPath(), dir.path() + "/tdsconvert.DLL") << "found without regard to case";
    errors.clear();
    EXPECT_FALSE(RunTdsFileConvert(14, "a.dc", 1, "", 0, errors, output, "a.job"));
    ASSERT_EQ(errors.size(), 1u);
    // The file is found but cannot be loaded, and the error now names the folder it was tried in.
    EXPECT_NE(errors[0].find(dir.path()), std::string::npos) << errors[0];
}

TEST_F(ExchangeTest, ConversionThroughTheLibrary)
{
    SetConverterFolder(TEST_CONVERTER_DIR);
    const std::string source = dir.file("ROAD.dc");
    std::ofstream(source, std::ios::binary) << "00NM\r\n";
    std::vector<std::string> output;
    UseDistanceUnits(7);
    // The name has no folder or extension, so the result lands beside the source as FIELD.job. The
    // last two arguments, false and true, give target 1 here; true and false below give target 0
    // and the extension cr5.
    EXPECT_TRUE(ConvertDcToTdsFile(false, source, "FIELD", output, false, true));
    // The library echoes its arguments, which shows the unit mapping: distance unit 7 is passed as
    // 2, and unit 1 below as 0.
    EXPECT_EQ(output, (std::vector<std::string>{"converted 14 to 1 unit 2"}));
    EXPECT_EQ(suite_testing::readFile(dir.file("FIELD.job")), "00NM\r\n");
    EXPECT_TRUE(prompter.Prompts().empty());

    // Interactive: the chosen name takes the default extension.
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    // The chosen name already ends in txt; that extension is replaced, not added to, so the file
    // written is chosen.cr5.
    chooser.AnswerFile({CString(dir.file("chosen.txt").c_str())});
    output.clear();
    UseDistanceUnits(1);
    EXPECT_TRUE(ConvertDcToTdsFile(true, source, "", output, true, false));
    EXPECT_EQ(output, (std::vector<std::string>{"converted 14 to 0 unit 0"}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("chosen.cr5")));
    chooser.Cancel();
    EXPECT_FALSE(ConvertDcToTdsFile(true, source, "", output, true, false)) << "cancelled";

    // The library's error lines in one box; a raising library is contained.
    const std::string failing = dir.file("fail.dc");
    std::ofstream(failing) << "x";
    output.clear();
    EXPECT_FALSE(ConvertDcToTdsFile(false, failing, "F", output, false, true));
    EXPECT_TRUE(output.empty());
    // This is the first box of the whole test, so the conversions above ran silently, and two bad
    // records still make only one box.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(),
              LoadLangString(TdsErrorsText) + "\r\n\r\nline 3: bad record\r\n\r\nline 9: bad record");
    std::vector<std::string> errors;
    // The exception stops inside the bridge: the caller sees a plain false and no error lines.
    EXPECT_FALSE(RunTdsFileConvert(14, dir.file("throw.dc"), 1, "", 0, errors, output, dir.file("t.job")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExchangeTest, LibraryWithoutTheReleaseEntryPointConvertsNothing)
{
    SetConverterFolder(TEST_CONVERTER_NORELEASE_DIR);
    const std::string source = dir.file("ROAD.dc");
    std::ofstream(source) << "x";
    std::vector<std::string> errors, output;
    // The missing entry point is noticed before any conversion starts, so the call reports it and
    // R.job is never created.
    EXPECT_FALSE(RunTdsFileConvert(14, source, 1, "", 0, errors, output, dir.file("R.job")));
    EXPECT_EQ(errors, (std::vector<std::string>{LoadLangString(TdsReleaseMissingText)}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("R.job")));
}
