// The road export filters: the road preparation's check, the VNK filter's answer, and the files
// a connected device asks for through the save-as callback.
#include "road/exchange/dc/tests/DcTest.h"
#include "road/exchange/RoadTinFilters.h"

#include "platform/mfc/Chooser.h"
#include "road/exchange/DcRoadExport.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadExportFilters.h"
#include "road/exchange/SysImport.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/exchange/TdsBridge.h"
#include "road/exchange/VNKFile.h"
#include "road/roaddata/SectionCompute.h"
#include "platform/win/Registry.h"
#include "testing/FakeDravel.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Named apart: the tests of this folder build in unity batches.
namespace roadexport_test {

namespace {

vnk::TVnkHorizIP VPoint(double station, double n, double e)
{
    vnk::TVnkHorizIP ip;
    ip.ipStation = ip.tsStation = ip.scStation = ip.csStation = ip.stStation = station;
    ip.ipNorth = ip.tsNorth = ip.scNorth = ip.csNorth = ip.stNorth = n;
    ip.ipEast = ip.tsEast = ip.scEast = ip.csEast = ip.stEast = e;
    return ip;
}

// A straight road of 100 m: two IPs, a grade, no templates.
vnk::TVnkRoad VnkStraight(const std::string& name)
{
    vnk::TVnkRoad r;
    r.name = name;
    r.endStation = 100;
    r.ips = {VPoint(0, 1000, 2000), VPoint(100, 1100, 2000)};
    vnk::TVnkVerticalIP a, b;
    a.elevation = 50;
    b.station = b.startStation = b.endStation = 100;
    b.elevation = b.startElevation = b.endElevation = 51;
    r.vips = {a, b};
    return r;
}

dcw::TDcRoad DcStraight()
{
    dcw::TDcRoad r;
    r.name = "MAIN";
    r.endStation = 100;
    dcw::TDcHorizIP a, b;
    a.tsNorth = a.stNorth = 1000;
    a.tsEast = a.stEast = 2000;
    a.kind = b.kind = 3;
    b.tsStation = b.stStation = 100;
    b.tsNorth = b.stNorth = 1100;
    b.tsEast = b.stEast = 2000;
    r.ips = {a, b};
    dcw::TDcVerticalIP v, w;
    v.elevation = 50;
    w.station = w.startStation = w.endStation = 100;
    w.elevation = 51;
    r.vips = {v, w};
    return r;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TPreparedVNKFilter : public TExportRoadToVNKFile {
public:
    bool prepared = true;

protected:
    bool PrepareRoad() override { return prepared; }
};

class TPreparedDeviceFilter : public TExportRoadToDC {
public:
    std::string folder;

protected:
    bool PrepareRoad() override { return true; }
    std::string TempFolder() override { return folder; }
};

class TPreparedTDSFilter : public TExportRoadToTDSRangerFiles {
public:
    std::string folder;

protected:
    bool PrepareRoad() override { return true; }
    std::string TempFolder() override { return folder; }
};

class RoadExportFiltersTest : public DcTest {
protected:
    void SetUp() override
    {
        DcTest::SetUp();
        chooserScope = std::make_unique<CChooserScope>(chooser);
        vnk::VnkRoadSource() = [this](vnk::TVnkRoad& road) {
            road = vnkRoad;
            return true;
        };
        dcw::DcRoadSource() = [](dcw::TDcRoad& road) {
            road = DcStraight();
            return true;
        };
    }
    void TearDown() override
    {
        vnk::VnkRoadSource() = nullptr;
        dcw::DcRoadSource() = nullptr;
        ExchangeSeams() = TExchangeSeams();
        RoadSurfaceSeams() = TRoadSurfaceSeams();
        ResetSectionCompute();
        chooserScope.reset();
        DcTest::TearDown();
    }
    vnk::TVnkRoad vnkRoad = VnkStraight("MAIN");
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
};

} // namespace

TEST_F(RoadExportFiltersTest, PreparationStopsAtTheEditorsCheck)
{
    // No editor: nothing can be checked, and the road filters show greyed.
    EXPECT_FALSE(PrepareRoadForExport(true));
    TExportRoadToTDSRangerFiles ranger;
    EXPECT_FALSE(ranger.IsEnabled());
    std::vector<bool> asked;
    bool answer = false;
    ExchangeSeams().CheckRoadReadyForExport = [&](bool prompting) {
        asked.push_back(prompting);
        return answer;
    };
    // A refused check asks for no file and writes nothing.
    TExportRoadToVNKFile vnkFilter;
    EXPECT_FALSE(vnkFilter.Execute());
    TExportRoadToDCFile dcFilter;
    EXPECT_FALSE(dcFilter.Execute());
    EXPECT_EQ(asked, (std::vector<bool>{true, true}));
    EXPECT_TRUE(ranger.IsEnabled());
    // Checked, but no road to compute the sections of.
    answer = true;
    EXPECT_FALSE(vnkFilter.Execute());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(RoadExportFiltersTest, TheProgramChecksTheRoadThroughTheAlignmentEditor)
{
    InstallFilterDialogSeams();
    ASSERT_TRUE(static_cast<bool>(ExchangeSeams().CheckRoadReadyForExport));
    TExportRoadToDCFile dcFilter;
    EXPECT_TRUE(dcFilter.IsEnabled());
    // A road without a horizontal alignment: an error box without prompting; with prompting the
    // user's answer.
    RoadModel().ipChains[0].count = 0;
    EXPECT_FALSE(ExchangeSeams().CheckRoadReadyForExport(false));
    EXPECT_EQ(prompter.Count(LoadLangString(20448)), 1);
    std::vector<std::string> asked;
    for (const bool answer : {false, true}) {
        RoadDataSeams().ConfirmOkCancel = [&](const std::string& text) {
            asked.push_back(text);
            return answer;
        };
        EXPECT_EQ(ExchangeSeams().CheckRoadReadyForExport(true), answer);
    }
    EXPECT_EQ(asked, std::vector<std::string>(2, LoadLangString(20448) + "\n" + LoadLangString(20449)));
    // Going on, a road without natural cross-sections cannot have its station values written:
    // the export stops there with a message that says so, and no file is asked for.
    RoadDataSeams().ConfirmOkCancel = [](const std::string&) { return true; };
    RoadFlags().modified = true;
    EXPECT_FALSE(dcFilter.Execute());
    RoadDataSeams().ConfirmOkCancel = nullptr;
    EXPECT_EQ(prompter.Count(LoadLangString(20442)), 1);
    EXPECT_EQ(LoadLangString(20442).find("Language error"), std::string::npos);
    EXPECT_TRUE(chooser.FileChoices().empty());
}

TEST_F(RoadExportFiltersTest, VNKFilterAnswersWhetherTheFileWasWritten)
{
    const std::string target = dir.file("main.vnk");
    TPreparedVNKFilter filter;
    // Cancelled save dialog.
    EXPECT_FALSE(filter.Execute());
    // Written.
    chooser.AnswerFile({CString(target.c_str())});
    EXPECT_TRUE(filter.Execute());
    ASSERT_FALSE(chooser.FileChoices().empty());
    EXPECT_EQ(std::string(chooser.FileChoices().back().title.GetString()), "Export VNK File");
    const std::string written = Slurp(target);
    EXPECT_EQ(written.rfind(".are\r\n15=MAIN\r\n#1.are\r\n", 0), 0u) << written;
    // A road the format cannot hold: the export fails, the filter says so, the file stays.
    vnkRoad.name = "FAR TOO LONG A NAME";
    chooser.AnswerFile({CString(target.c_str())});
    EXPECT_FALSE(filter.Execute());
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(24191), {vnkRoad.name, "13"}, true));
    EXPECT_EQ(Slurp(target), written);
    // A failed preparation asks for no file.
    filter.prepared = false;
    chooser.AnswerFile({CString(target.c_str())});
    EXPECT_FALSE(filter.Execute());
}

TEST_F(RoadExportFiltersTest, DeviceRequestsAreWrittenByKindAndAnsweredWithEveryFileSoFar)
{
    struct Case {
        const char* text;
        long code;
        long version;
        long answer;
        std::string added;  // the file the request adds ("" none)
    };
    const Case cases[] = {
        {"job", 279, 0, 0, "JOB1.vnk"},   // a VNK road file, whatever the case of the text
        {"DC", 266, 1000, 0, "JOB1.DC"},  // the DC file of the device's version
        {"SDR", 271, 0, 0, "JOB1.DC"},    // SDR33
        {"XYZ", 999, 0, E_ABORT, ""},     // nothing this program writes
    };
    std::vector<std::string> written;
    size_t expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(RoadSaveAsForDevice(dir.path(), "JOB1", c.text, c.version, c.code, written), c.answer) << c.text;
        if (!c.added.empty()) {
            ++expected;
            ASSERT_EQ(written.size(), expected) << c.text;
            EXPECT_EQ(written.back(), dir.file(c.added)) << c.text;
            EXPECT_TRUE(std::filesystem::exists(written.back())) << c.text;
        }
    }
    EXPECT_EQ(written.size(), expected);
    EXPECT_EQ(prompter.LastText(), LoadLangString(24271));
    // The SDR request wrote an SDR33 file over the DC file of the same name.
    EXPECT_EQ(Slurp(dir.file("JOB1.DC")).rfind("00NMSDR33", 0), 0u) << Slurp(dir.file("JOB1.DC")).substr(0, 40);
    // A road the VNK file cannot hold aborts the request and adds nothing.
    vnkRoad.name = "FAR TOO LONG A NAME";
    EXPECT_EQ(RoadSaveAsForDevice(dir.path(), "JOB2", "VNK", 0, 279, written), E_ABORT);
    EXPECT_EQ(written.size(), expected);
}

TEST_F(RoadExportFiltersTest, TdsRequestsConvertTheTemporaryDcFileAndDeleteIt)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, TdsConverterKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string folder = TEST_CONVERTER_DIR;
    ASSERT_EQ(RegSetValueEx(key, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                            static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const struct {
        const char* job;
        const char* text;
        long code;
        long answer;
        const char* target;  // the converted file ("" none)
    } cases[] = {
        {"ROAD", "cr5", 286, 0, "ROAD.cr5"},
        {"ROAD", "JOB", 284, 0, "ROAD.job"},
        {"fail", "CR5", 286, E_ABORT, ""},  // the converter refuses: the DC file goes all the same
    };
    for (const auto& c : cases) {
        std::vector<std::string> written;
        EXPECT_EQ(RoadSaveAsForDevice(dir.path(), c.job, c.text, 1070, c.code, written), c.answer) << c.text;
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(c.job) + ".DC"))) << c.text;
        if (*c.target) {
            // The converter's output lines are the files the transfer names.
            EXPECT_EQ(written.size(), 1u) << c.text;
            EXPECT_TRUE(std::filesystem::exists(dir.file(c.target))) << c.text;
            std::filesystem::remove(dir.file(c.target));
        } else {
            EXPECT_TRUE(written.empty());
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(RoadExportFiltersTest, TdsFilterAnswersTheConversionAndDeletesTheTemporaryFile)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, TdsConverterKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string converter = TEST_CONVERTER_DIR;
    ASSERT_EQ(RegSetValueEx(key, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(converter.c_str()),
                            static_cast<DWORD>(converter.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string work = dir.file("temp");
    std::filesystem::create_directory(work);
    TPreparedTDSFilter filter;
    filter.folder = work;
    // The chosen file takes the job file's extension.
    chooser.AnswerFile({CString(dir.file("out.txt").c_str())});
    EXPECT_TRUE(filter.Execute());
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.job")));
    EXPECT_TRUE(std::filesystem::is_empty(work));
    // A cancelled dialog: false, and the temporary file goes all the same.
    chooser.Cancel();
    EXPECT_FALSE(filter.Execute());
    EXPECT_TRUE(std::filesystem::is_empty(work));
    // No road: no file to convert.
    dcw::DcRoadSource() = nullptr;
    EXPECT_FALSE(filter.Execute());
    EXPECT_EQ(prompter.LastText(), LoadLangString(dcw::DcNoRoadText));
}

TEST_F(RoadExportFiltersTest, DeviceTransferSendsTheFilesAndDeletesThemAfterwards)
{
    suite_testing::FakeDravel fake;
    fake.script().saveRequests = {{"ROAD", "VNK", 1070, 279}, {"ROAD", "DC", 1070, 0}};
    TPreparedDeviceFilter filter;
    filter.folder = dir.path();
    EXPECT_TRUE(filter.Execute());
    // The second request's answer holds both files.
    ASSERT_EQ(fake.script().saved.size(), 3u);
    EXPECT_EQ(fake.script().saved[0].path, dir.file("ROAD.vnk"));
    EXPECT_EQ(fake.script().saved[0].contents.rfind(".are\r\n", 0), 0u);
    EXPECT_EQ(fake.script().saved[1].path, dir.file("ROAD.vnk"));
    EXPECT_EQ(fake.script().saved[2].path, dir.file("ROAD.DC"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace roadexport_test
