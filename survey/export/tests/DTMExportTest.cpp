// The terrain model file: grids read off the points (spacing, missing rows, uneven gaps, the
// tolerance of the last gap, shared cells, unknown values, selections), the written lines, and
// cancel in either progress window.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "components/converter/Converters.h"
#include "components/desktopfw/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "components/desktopfw/app/tDCExportDlgVersions.h"
#include "engine/settings/tAppConfig.h"
#include "survey/export/tDTMFileExportFilter.h"
#include "survey/export/tDTMFileExporter.h"
#include "survey/export/tSDRExporter.h"
#include "testing/FakeDravel.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dtm_export_test {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back("<no CR LF>" + text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class DTMExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CorvaneConverterRegisterClasses();
        settings_ = std::make_unique<tDisplaySettings>();
        previous_ = tDisplaySettings::Global(settings_.get());
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project_.Folder());
    }
    void TearDown() override
    {
        tDTMFileExporter::ProgressWatch() = nullptr;
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        tDisplaySettings::Global(previous_);
    }
    long Point(double north, double east, const std::string& elevation, bool select = false)
    {
        std::ostringstream sql;
        sql.precision(15);
        sql << "INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('P', " << north << ", " << east << ", "
            << elevation << ")";
        const long id = project_.Execute(sql.str());
        if (select) tSurveySubSystem::Client()->TheSelectionSet()->Append(ttPoint, id);
        return id;
    }
    // Prepares and writes; the file's lines, or "refused" when the grid was refused.
    std::vector<std::string> Run(int selected = 0)
    {
        const std::string file = dir_.file("model.dtx");
        std::filesystem::remove(file);
        tDTMFileExporter exporter(file, selected, "Site");
        if (!exporter.Prepare()) return {"refused"};
        if (!exporter.Write()) return {"not written"};
        return Lines(ReadAll(file));
    }
    PointsTestProject project_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
    std::unique_ptr<tSurveySubSystem> survey_;
    suite_testing::TempDir dir_;
};

TEST_F(DTMExport, AThreeByFourGridWritesItsCellsRowByRow)
{
    // Added out of order: the file still runs from the smallest northing and easting up.
    for (int r = 2; r >= 0; --r)
        for (int c = 0; c < 4; ++c) Point(1000 + 10 * r, 500 + 5 * c, std::to_string(r * 10 + c) + ".5");
    const std::vector<std::string> want = {"DTM 1.0", "Site", "4", "3", "1000.000", "500.000", "0.0", "5.000", "10.000",
                                           "0.500", "1.500", "2.500", "3.500", "10.500", "11.500", "12.500", "13.500",
                                           "20.500", "21.500", "22.500", "23.500"};
    EXPECT_EQ(Run(), want);
    EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(DTMExport, GridsAreCheckedForEvenSpacing)
{
    struct Case {
        const char* what;
        std::vector<double> northings;
        bool accepted;
        int rows;
    };
    const Case cases[] = {
        {"a missing row", {0, 10, 30}, true, 4},
        {"gaps 10 and 21.5", {0, 10, 31.5}, false, 0},
        {"last gap within 0.005", {0, 10, 20.008}, true, 3},
        {"last gap beyond 0.005", {0, 10, 20.02}, false, 0},
        {"one northing", {10}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project_.Execute("DELETE FROM Point");
        for (double n : c.northings)
            for (double e : {0.0, 2.0}) Point(n, e, "1");
        const std::string file = dir_.file("grid.dtx");
        tDTMFileExporter exporter(file, 0, "G");
        const std::size_t before = prompter_.Prompts().size();
        EXPECT_EQ(exporter.Prepare() != 0, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(exporter.Rows(), c.rows);
            EXPECT_EQ(prompter_.Prompts().size(), before);
            ASSERT_EQ(exporter.Write(), 1);
            EXPECT_EQ(Lines(ReadAll(file)).size(), 9u + 2u * static_cast<unsigned>(c.rows));
        } else {
            EXPECT_EQ(prompter_.Prompts().size(), before + 1) << "one message";
        }
    }
}

TEST_F(DTMExport, SharedCellsUnknownValuesAndSelections)
{
    Point(0, 0, "1");
    Point(0, 0, "99");  // the same cell: the first point read wins
    Point(0, 10, "NULL");
    Point(10, 0, "3", true);
    Point(10, 10, "4", true);
    const std::vector<std::string> cells = Run();
    ASSERT_EQ(cells.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 9, cells.end()),
              (std::vector<std::string>{"1.000", "", "3.000", "4.000"}));
    // An unknown northing refuses the grid.
    const long unknown = Point(20, 0, "1");
    project_.Execute("UPDATE Point SET Northing = NULL WHERE PointID = " + std::to_string(unknown));
    EXPECT_EQ(Run(), std::vector<std::string>{"refused"});
    // The selection: its two points form one row only, which is no grid; other records are passed over.
    tSurveySubSystem::Client()->TheSelectionSet()->Append(ttNote, 1);
    EXPECT_EQ(Run(1), std::vector<std::string>{"refused"});
    for (tSelectionSet* set = tSurveySubSystem::Client()->TheSelectionSet(); !set->IsEmpty();) set->RemoveAt(0);
    EXPECT_EQ(Run(1), std::vector<std::string>{"refused"}) << "an empty selection";
}

TEST_F(DTMExport, AFineGridFarFromTheOriginPutsEveryPointInItsOwnCell)
{
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) Point(5000000.1 + 0.1 * r, 300000.7 + 0.1 * c, std::to_string(r * 10 + c));
    const std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 109u);
    EXPECT_EQ(lines[2], "10");
    EXPECT_EQ(lines[3], "10");
    for (int i = 0; i < 100; ++i) EXPECT_EQ(lines[9 + static_cast<std::size_t>(i)], std::to_string(i) + ".000") << i;
}

TEST_F(DTMExport, CancelInEitherWindowWritesNoFile)
{
    for (double n : {0.0, 10.0})
        for (double e : {0.0, 5.0}) Point(n, e, "1");
    const std::string file = dir_.file("cancel.dtx");
    tDTMFileExporter::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    {
        tDTMFileExporter exporter(file, 0, "C");
        EXPECT_EQ(exporter.Prepare(), 0);
    }
    tDTMFileExporter::ProgressWatch() = nullptr;
    tDTMFileExporter exporter(file, 0, "C");
    ASSERT_EQ(exporter.Prepare(), 1);
    tDTMFileExporter::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    EXPECT_EQ(exporter.Write(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(prompter_.Prompts().empty()) << "no message for a cancel";
    int left = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_.path())) left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, 0);
}

TEST(DTMFilter, TheVersionSettingIsReadAtCreationAndWrittenAtTheEnd)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    tSDRExporter::InstallVersions();
    tAppConfig::Initialise();
    struct Shut {
        ~Shut() { tAppConfig::Shutdown(); }
    } shut;
    const int newest = tDCExportDlgVersions::LastSuportedOVVer();
    ASSERT_GT(newest, 2);
    struct Case {
        std::string stored;  // empty: no setting
        tString want;
    };
    const Case cases[] = {
        {"", tDCExportDlgVersions::VersionString(newest)},
        {"OV V99-99", tDCExportDlgVersions::VersionString(newest)},
        {tDCExportDlgVersions::VersionString(1).str(), tDCExportDlgVersions::VersionString(1)},
        {tDCExportDlgVersions::VersionString(2).str(), tDCExportDlgVersions::VersionString(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        tAppConfig::Put("General", "DTM Export Version", tString(c.stored.c_str()));
        if (c.stored.empty()) tAppConfig::DeleteValue("General", "DTM Export Version");
        {
            auto filter = tDTMFileExportFilter::Create(0);
            EXPECT_EQ(filter->VersionText().str(), c.want.str());
            filter->SetVersionText(tDCExportDlgVersions::VersionString(3));
        }
        tString stored;
        ASSERT_TRUE(tAppConfig::Get("General", "DTM Export Version", stored));
        EXPECT_EQ(stored.str(), tDCExportDlgVersions::VersionString(3).str());
    }
}

TEST_F(DTMExport, TheUploadVariantSendsTheModelWithTheDevicesNameAndLeavesNoFile)
{
    suite_testing::FakeDravel device;
    for (double n : {0.0, 10.0})
        for (double e : {0.0, 5.0}) Point(n, e, "7");
    auto filter = tDTMFileExportFilter::Create(1);
    EXPECT_EQ(filter->NoSaveDialog(), 1);
    tArrayOfStrings files;
    ASSERT_EQ(filter->GetFiles(0, files), 1);
    ASSERT_EQ(files.GetSize(), 1);
    const std::string path = files[0].str();
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("EXPORT", 0), 0u) << path;
    tExportOptions options;
    ASSERT_EQ(filter->ExportFile(0, files[0], &options), 1) << prompter_.LastText();
    ASSERT_EQ(device.script().received.size(), 1u);
    const auto& got = device.script().received[0];
    EXPECT_EQ(got.kind, "7");
    const std::vector<std::string> lines = Lines(got.contents);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "DTM 1.0");
    EXPECT_EQ(lines[1], got.device) << "the name the device connection passed back";
    EXPECT_FALSE(std::filesystem::exists(path));

    // A grid that is refused sends nothing.
    Point(31.5, 0, "1");
    const std::size_t before = device.script().received.size();
    EXPECT_EQ(filter->ExportFile(0, files[0], &options), 0);
    EXPECT_EQ(device.script().received.size(), before);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DTMExport, TheFileVariantWritesWhereTheUserSaves)
{
    for (double n : {0.0, 10.0})
        for (double e : {0.0, 5.0}) Point(n, e, "7");
    auto filter = tDTMFileExportFilter::Create(0);
    EXPECT_EQ(filter->NoSaveDialog(), 0);
    tArrayOfStrings files;
    ASSERT_EQ(filter->GetFiles(0, files), 1);
    EXPECT_EQ(files.GetSize(), 0);
    const std::string file = dir_.file("saved.dtx");
    tExportOptions options;
    ASSERT_EQ(filter->ExportFile(0, tString(file.c_str()), &options), 1);
    const std::vector<std::string> lines = Lines(ReadAll(file));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], filter->Name().str());
}

} // namespace dtm_export_test
