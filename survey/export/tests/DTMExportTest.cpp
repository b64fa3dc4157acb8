// The terrain model file: grids read off the points (spacing, missing rows, uneven gaps, the
// tolerance of the last gap, shared cells, unknown values, selections), the written lines, and
// cancel in either progress window.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"
#include "framework/app/tDCExportDlgVersions.h"
#include "engine/settings/tAppConfig.h"
#include "survey/export/tDTMFileExportFilter.h"
#include "survey/export/tDTMFileExporter.h"
#include "survey/export/tSDRExporter.h"
#include "testing/FakeDravel.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dtm_export_test {

// Opens in binary mode so that CR LF pairs arrive unchanged, which Lines needs to tell a proper
// line end from a bare LF. A file that cannot be opened gives an empty string instead of an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at CR LF and nowhere else. "a\r\nb\r\n" gives a and b, with no empty line after the last
// end; "a\r\nb" gives a and "<no CR LF>b", which no expected list contains. An empty line in the
// middle is kept as "", the form an unknown cell takes in the model.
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
        // The call installs the new settings and hands back the pointer installed before. TearDown
        // puts that one back while settings_ still exists, because the global would otherwise
        // point at an object the fixture destroys.
        previous_ = tDisplaySettings::Global(settings_.get());
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project_.Folder());
    }
    void TearDown() override
    {
        // The progress hook is static and outlives the fixture. Clearing it here keeps a test that
        // stopped early from cancelling the exports of the next one.
        tDTMFileExporter::ProgressWatch() = nullptr;
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        tDisplaySettings::Global(previous_);
    }
    long Point(double north, double east, const std::string& elevation, bool select = false)
    {
        std::ostringstream sql;
        // The stream's default of six significant digits would turn 5000000.1 into 5e+06 and drop
        // the rows of a fine grid onto one northing.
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
        // A test may call Run several times on the same path; removing the file first means that
        // the lines read back were written by this call.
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
    // Nine header lines come first: format, name, columns, rows, smallest northing, smallest
    // easting, a 0.0, then the easting and northing spacings. The cells follow from index 9, so
    // the point with r = 1 and c = 2 stands at 9 + 1 * 4 + 2 = 15 with 12.500.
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
    // Each northing is laid out at two eastings, so the rows alone decide the result. With 0, 10
    // and 30 the spacing is 10 and 30 is three steps up, which makes four rows, the one at 20
    // without points. In 0, 10, 31.5 the second gap of 21.5 is no multiple of 10, and a single
    // northing has no gap at all.
    const Case cases[] = {
        {"a missing row", {0, 10, 30}, true, 4},
        {"gaps 10 and 21.5", {0, 10, 31.5}, false, 0},
        {"last gap within 0.005", {0, 10, 20.008}, true, 3},
        {"last gap beyond 0.005", {0, 10, 20.02}, false, 0},
        {"one northing", {10}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one project, so the points of the case before must go first or the
        // northings of both would mix in one grid.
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
            // Nine header lines plus two cells a row: the case with a missing row has 9 + 2 * 4 =
            // 17 lines, because the two cells without a point are written as empty lines.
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
    // The elevation goes into the SQL as text, so this stores a null height. The point still has
    // its place in the grid, but its cell is written as an empty line.
    Point(0, 10, "NULL");
    Point(10, 0, "3", true);
    Point(10, 10, "4", true);
    const std::vector<std::string> cells = Run();
    // Five points on a grid of two by two make 9 + 4 = 13 lines; the second point at 0, 0 adds no
    // cell of its own.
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
    // Sums such as 5000000.1 + 0.1 * r are off by about 1e-9 in a double, enough to put a point
    // one cell too low if its index were merely truncated. The heights number the cells from 0 to
    // 99, so a misplaced point shows up on its own line: r = 3 and c = 4 must give 34.000 at index
    // 43.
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
    // Without the hook the second exporter can finish Prepare. The hook then goes back in, so that
    // the cancel falls in Write, where a file might already have been started.
    tDTMFileExporter::ProgressWatch() = nullptr;
    tDTMFileExporter exporter(file, 0, "C");
    ASSERT_EQ(exporter.Prepare(), 1);
    tDTMFileExporter::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    EXPECT_EQ(exporter.Write(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(prompter_.Prompts().empty()) << "no message for a cancel";
    // Counts the regular files left in the folder under whatever name, so a temporary file that a
    // cancelled Write leaves behind is found as well.
    int left = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_.path())) left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, 0);
}

TEST(DTMFilter, TheVersionSettingIsReadAtCreationAndWrittenAtTheEnd)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    tSDRExporter::InstallVersions();
    tAppConfig::Initialise();
    // Shuts the settings down on each way out of the test, including the early return of a failed
    // ASSERT.
    struct Shut {
        ~Shut() { tAppConfig::Shutdown(); }
    } shut;
    const int newest = tDCExportDlgVersions::LastSuportedOVVer();
    // Above 2, so that the stored versions 1 and 2 differ from the newest one and a fall back to
    // the default cannot pass for reading the setting.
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
        // Puts a value even for the empty case, where the next line deletes it again; that case
        // then runs without a setting, whatever was stored before.
        tAppConfig::Put("General", "DTM Export Version", tString(c.stored.c_str()));
        if (c.stored.empty()) tAppConfig::DeleteValue("General", "DTM Export Version");
        {
            // The inner block destroys the filter before the setting is read back, so a version
            // that is stored at the end of the filter's life is there by then.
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
    // rfind with start position 0 looks at the beginning of the name only, so this is a test for
    // the prefix.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("EXPORT", 0), 0u) << path;
    tExportOptions options;
    // The wait cursor is shown while the grid is analysed and again while the device's file is
    // written.
    std::vector<bool> cursor;
    const auto previous = win::setWaitCursorObserver([&cursor](bool shown) { cursor.push_back(shown); });
    ASSERT_EQ(filter->ExportFile(0, files[0], &options), 1) << prompter_.LastText();
    win::setWaitCursorObserver(previous);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false, true, false}));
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
    // With rows at 0 and 10, the new point at 31.5 leaves a gap of 21.5 that the spacing of 10
    // does not divide. The device must therefore receive nothing more than it already has.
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
    // This variant succeeds with an empty list, since the path comes from the save dialog. The
    // upload variant, which has no such dialog, has to propose a file itself.
    EXPECT_EQ(files.GetSize(), 0);
    const std::string file = dir_.file("saved.dtx");
    tExportOptions options;
    ASSERT_EQ(filter->ExportFile(0, tString(file.c_str()), &options), 1);
    const std::vector<std::string> lines = Lines(ReadAll(file));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], filter->Name().str());
}

} // namespace dtm_export_test

namespace dtm_export_test {

// Returns what the command prints and drops its exit status, so callers judge a run by its output.
// If the pipe cannot be opened the result is empty.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// The same spot heights as XYZ through GDAL's XYZ driver and its ASCII grid: size, spacing, the
// origin half a cell inside the lower left corner, and every cell (GDAL's rows run north to south).
TEST_F(DTMExport, GDALReadsTheSameGridFromTheSamePoints)
{
    const int rows = 4, columns = 5;
    // The two spacings differ, as do the row and column counts, so exchanged axes would show in
    // the header as well as in the cells.
    const double north0 = 5000000.1, east0 = 300000.7, dn = 10.0, de = 2.5;
    std::ostringstream xyz;
    xyz.precision(12);
    // GDAL's XYZ driver takes lines row by row; heights from a plane with a bump, three decimals.
    for (int r = rows - 1; r >= 0; --r)
        for (int c = 0; c < columns; ++c) {
            char z[32];
            // One formatted text goes to both the database and the XYZ file, so both sides start
            // from the same rounded height. For r = 2 and c = 3 it is 100 + 0.5 - 0.375 + 1.5 =
            // 101.625.
            std::snprintf(z, sizeof z, "%.3f", 100.0 + 0.25 * r - 0.125 * c + (r == 2 && c == 3 ? 1.5 : 0.0));
            Point(north0 + dn * r, east0 + de * c, z);
            xyz << east0 + de * c << ' ' << north0 + dn * r << ' ' << z << '\n';
        }
    const std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 9u + rows * columns) << (lines.empty() ? "" : lines[0]);

    std::ofstream(dir_.file("points.xyz")) << xyz.str();
    const std::string grid = dir_.file("points.asc");
    Shell("gdal_translate -q -of AAIGrid '" + dir_.file("points.xyz") + "' '" + grid + "' 2>&1");
    // Prints GDAL's grid in the order of the model file: columns, rows, northing and easting of
    // the lower left cell's centre, the two spacings, then the cells from the southern row up. A
    // corner at 4999995.1 with dy = 10 gives the centre 5000000.100. Square cells have one
    // cellsize entry in place of dx and dy.
    const std::string oracle = Shell("/usr/bin/python3 - '" + grid + "' <<'EOF'\n"
                                     "import sys\n"
                                     "head, cells = {}, []\n"
                                     "for line in open(sys.argv[1]):\n"
                                     "    parts = line.split()\n"
                                     "    if parts and parts[0][0].isalpha(): head[parts[0].lower()] = float(parts[1])\n"
                                     "    elif parts: cells.append([float(v) for v in parts])\n"
                                     "dx = head.get('dx', head.get('cellsize')); dy = head.get('dy', head.get('cellsize'))\n"
                                     "print(int(head['ncols'])); print(int(head['nrows']))\n"
                                     "print('%.3f' % (head['yllcorner'] + dy / 2)); print('%.3f' % (head['xllcorner'] + dx / 2))\n"
                                     "print('%.3f' % dx); print('%.3f' % dy)\n"
                                     "for row in reversed(cells):\n"
                                     "    for v in row: print('%.3f' % v)\n"
                                     "EOF");
    std::vector<std::string> want;
    std::istringstream in(oracle);
    for (std::string line; std::getline(in, line);) want.push_back(line);
    // Six header values and 20 cells. The check must come before the comparisons, which step six
    // entries into the list and would run past its end if a tool had printed nothing.
    ASSERT_EQ(want.size(), 6u + rows * columns) << oracle;
    // Index 6, the 0.0 of the header, is left out because the script prints nothing to compare it
    // with.
    const std::vector<std::string> ours = {lines[2], lines[3], lines[4], lines[5], lines[7], lines[8]};
    EXPECT_EQ(ours, std::vector<std::string>(want.begin(), want.begin() + 6));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()), std::vector<std::string>(want.begin() + 6, want.end()));
}

// On a project whose grid increases south and west the origin is written as that grid counts it;
// the spacings stay positive.
TEST_F(DTMExport, TheOriginFollowsAGridThatIncreasesSouthAndWest)
{
    tTolvarGeoParameters p = tSurveySubSystem::Client()->TheProjection()->GeoParameters();
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * M_PI / 180);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarAziParameters southWest;
    southWest.IncreasesSouth(1);
    southWest.IncreasesWest(1);
    p.AziParameters(southWest);
    tTolvarWorldTransformer transformer;
    ASSERT_EQ(transformer.Create(p), 1);
    tSurveySubSystem::Client()->SetProjection(&transformer, -1, false);
    // The largest stored northing is 5300000 + 10 = 5300010 and the largest easting 510000 + 2 * 5
    // = 510010; these are the values the origin must show, not 5300000 and 510000.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) Point(5300000 + 10 * r, 510000 + 5 * c, "1.0");
    const std::vector<std::string> lines = Run();
    ASSERT_GE(lines.size(), 9u);
    // The project stores the grid's own (orientated) coordinates; the model runs from the smallest
    // northing and easting in the normal sense, which is the largest corner as the grid counts.
    EXPECT_EQ(lines[4], "5300010.000");
    EXPECT_EQ(lines[5], "510010.000");
    EXPECT_EQ(lines[7], "5.000");
    EXPECT_EQ(lines[8], "10.000");
}

} // namespace dtm_export_test
