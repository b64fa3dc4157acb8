// The RINEX import end to end over the GEONET pair: conversions through the conversion library
// loaded by its Windows names, the inner raw data import, the files filed in the project; and the
// runs that convert nothing, a missing library or entry, a failing conversion, a scripted match of
// navigation files and a review given up.
#include "RawGPSTestSupport.h"

#include "framework/app/tProgressBar.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Wnd.h"
#include "survey/rawgps/tDATEditorDlg.h"
#include "survey/rawgps/tRINEXFileImportFilter.h"
#include "survey/shell/tSurveySeams.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kGnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss";

class RINEXImportTest : public rawgps_testing::RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        tRINEXFileImportFilter::LibraryNames() = tRINEXFileImportFilter::tLibraryNames();
        project.Master().AntennaGroup(tString("SITE"));
    }
    void TearDown() override
    {
        tRINEXFileImportFilter::LibraryNames() = tRINEXFileImportFilter::tLibraryNames();
        RawImportTest::TearDown();
    }
    // A GEONET file copied into a folder under the given name.
    std::string Copy(const std::string& source, const std::string& name, const std::string& folder = "")
    {
        const std::string target = (folder.empty() ? Field() : folder) + "/" + name;
        fs::create_directories(fs::path(target).parent_path());
        fs::copy_file(kGnss + "/" + source, target, fs::copy_options::overwrite_existing);
        return target;
    }
    std::vector<std::string> Listing(const std::string& sub) const
    {
        std::vector<std::string> names;
        const fs::path folder = fs::path(project.Folder()) / sub;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The framework's run: PrepareFiles over all, then per file the import, then the filing.
    struct RunResult {
        int prepared = -1;
        std::vector<int> results;
    };
    RunResult RunImport(tRINEXFileImportFilter& filter, const std::vector<std::string>& paths, tImportReporter& reporter,
                        tSelectionSet& set)
    {
        RunResult r;
        tArrayOfStrings files, names;
        std::vector<tImportReporter*> reporters;
        for (const std::string& p : paths) {
            files.Add(tString(p));
            names.Add(tString(fs::path(p).filename().string()));
            reporters.push_back(&reporter);
        }
        r.prepared = filter.PrepareFiles(files, 0, reporters, names);
        if (r.prepared != 1) return r;
        for (const std::string& p : paths) {
            tString file(p);
            tFileImportFilterOptions options;
            filter.OpenSourceInfo(file, &reporter);
            r.results.push_back(filter.ImportFile(0, file, 0, options, nullptr, &reporter, &set));
            filter.CloseSourceInfo();
        }
        for (const std::string& p : paths) {
            tString file(p);
            filter.MoveCopyImportedFile(file, &reporter);
        }
        return r;
    }
};

TEST_F(RINEXImportTest, GeonetPairChosenTogetherIsConvertedImportedAndFiled)
{
    const std::vector<std::string> paths = {Copy("07590920.05o", "07590920.05o"), Copy("07590920.05n", "07590920.05n"),
                                            Copy("30400920.05o", "30400920.05o"), Copy("30400920.05n", "30400920.05n")};
    bool dialog = false;
    tRawGPSSeams::Get().matchNavigationFiles = [&](auto&, auto&) {
        dialog = true;
        return 1;
    };
    tImportReporter reporter;
    tSelectionSet set;
    {
        tRINEXFileImportFilter filter;
        const RunResult r = RunImport(filter, paths, reporter, set);
        ASSERT_EQ(r.prepared, 1) << reporter.Text();
        EXPECT_EQ(r.results, (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(filter.RawDataFiles().GetSize(), 2);
        EXPECT_EQ(project.Master().AntennaGroup().str(), "SITE");
    }
    EXPECT_FALSE(dialog);
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "2\n");
    // One segment per file over its epochs (00:00:00 to 00:59:30 GPS time).
    EXPECT_EQ(Sql("SELECT COUNT(*), ROUND(MIN(StopTime - StartTime), 1) FROM Segment;"), "2|3570.0\n");
    EXPECT_EQ(Listing("Data Files/RINEX Files"),
              (std::vector<std::string>{"07590920.05n", "07590920.05o", "30400920.05n", "30400920.05o"}));
    const std::vector<std::string> raw = Listing("Data Files/Corvane Files");
    EXPECT_NE(std::find(raw.begin(), raw.end(), "07590920.rnx"), raw.end());
    EXPECT_NE(std::find(raw.begin(), raw.end(), "30400920.rnx"), raw.end());
    EXPECT_EQ(Listing("Checkin"), std::vector<std::string>{});
    // The stations are named after their markers.
    EXPECT_EQ(Sql("SELECT Name FROM Point ORDER BY Name;"), "0759\n3040\n");
    EXPECT_TRUE(fs::exists(paths[0]));  // the user's own files stay where they were
    EXPECT_EQ(tGlobalProgress::GlobalProgress(), nullptr);
}

// What Review Raw Data shows of a converted file: the times of its first and last epochs
// (2005-04-02 00:00:00 to 00:59:30 GPS time, week 1316), once through the converter and the
// reader, not moved again by the difference of the two epochs.
TEST_F(RINEXImportTest, TheReviewShowsTheConvertedFilesOwnTimes)
{
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    InstallRawReviewSeam();
    std::string start, end;
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        start = d.Grid().GetValueRowCol(1, tMyGrid::kStart).GetString();
        end = d.Grid().GetValueRowCol(1, tMyGrid::kEnd).GetString();
        d.OnCancel();
    });
    tImportReporter reporter;
    tSelectionSet set;
    tRINEXFileImportFilter filter;
    RunImport(filter, {Copy("07590920.05o", "07590920.05o"), Copy("07590920.05n", "07590920.05n")}, reporter, set);
    EXPECT_EQ(front.Remaining(), 0) << "the review was shown";
    const double first = 1316 * 604800.0 + 518400.0;
    EXPECT_EQ(start, tConvert::GPSTime(tGPSTime(first)).str());
    EXPECT_EQ(end, tConvert::GPSTime(tGPSTime(first + 3570.0)).str());
    EXPECT_EQ(start.rfind("1316", 0), 0u) << start;
}

// A drawing driver that notes where each text is drawn and measures texts as the screen's raster
// does (the fonts themselves, not an estimate).
class MeasuredTexts : public gdi::RecordingDriver {
public:
    MeasuredTexts() : raster_(gdi::MakeRasterDriver(pixel())) {}
    double TextWidth(const std::string& text, const gdi::FontAttrs& font) const override { return raster_->TextWidth(text, font); }
    gdi::FontMetrics Metrics(const gdi::FontAttrs& font) const override { return raster_->Metrics(font); }
    void Text(int x, int y, const std::string& text, const gdi::DrawAttrs& a) override
    {
        texts.push_back({x, y, text, raster_->TextWidth(text, a.font)});
    }
    struct Drawn {
        int x, y;
        std::string text;
        double width;
    };
    std::vector<Drawn> texts;

private:
    static std::shared_ptr<Bitmap> pixel()
    {
        auto bits = std::make_shared<Bitmap>();
        bits->width = bits->height = 1;
        bits->pixels.assign(1, 0xFFFFFF);
        return bits;
    }
    std::unique_ptr<gdi::DrawingDriver> raster_;
};

// Every text of the review, headers and cells, is drawn whole inside its cell: a right-aligned
// cell too narrow for its text (the receiver's catalogue name in the Receiver column) showed the
// end of the text and cut its start.
TEST_F(RINEXImportTest, EveryTextOfTheReviewFitsItsCell)
{
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    InstallRawReviewSeam();
    std::vector<std::string> problems;
    std::string receiver;
    int drawn = 0;
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        tMyGrid& grid = d.Grid();
        receiver = grid.GetValueRowCol(1, tMyGrid::kReceiver).GetString();
        // Wide enough to show every column.
        grid.MoveWindow(0, 0, 4000, 300);
        auto driver = std::make_unique<MeasuredTexts>();
        MeasuredTexts* measured = driver.get();
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
        grid.DrawGrid(&dc);
        for (const MeasuredTexts::Drawn& t : measured->texts) {
            ROWCOL row = GX_INVALID, col = GX_INVALID;
            for (ROWCOL r = 0; r <= grid.GetRowCount(); ++r)
                for (ROWCOL c = 0; c <= grid.GetColCount(); ++c) {
                    const CRect cell = grid.CalcRectFromRowCol(r, c);
                    if (t.x + t.width / 2 >= cell.left && t.x + t.width / 2 < cell.right && t.y >= cell.top && t.y < cell.bottom)
                        row = r, col = c;
                }
            ASSERT_NE(row, GX_INVALID) << t.text;
            ++drawn;
            const CRect cell = grid.CalcRectFromRowCol(row, col);
            if (t.x < cell.left + 3 || t.x + t.width > cell.right - 3)
                problems.push_back("\"" + t.text + "\" at " + std::to_string(t.x) + " to " + std::to_string(t.x + t.width) +
                                   " in cell " + std::to_string(row) + "," + std::to_string(col) + " (" +
                                   std::to_string(cell.left) + " to " + std::to_string(cell.right) + ")");
        }
        d.OnCancel();
    });
    tImportReporter reporter;
    tSelectionSet set;
    tRINEXFileImportFilter filter;
    RunImport(filter, {Copy("07590920.05o", "07590920.05o"), Copy("07590920.05n", "07590920.05n")}, reporter, set);
    EXPECT_EQ(front.Remaining(), 0) << "the review was shown";
    EXPECT_GE(receiver.size(), 20u) << "a long receiver name: " << receiver;
    EXPECT_GE(drawn, 2 * 10) << "the header row and the occupation's row";
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The receiver of a converted file as its header's REC # / TYPE / VERS line names it: the review's
// Serial column shows the serial number (the first 20 columns; the review shows at most 11
// characters), its Receiver column a catalogued type, and the project's equipment row keeps the
// type's name and the serial number in its first and second text columns, where the review and
// the baseline report read them.
TEST_F(RINEXImportTest, TheReviewAndTheProjectShowTheHeadersSerialNumber)
{
    struct Case {
        const char* serial;   // the header's first 20 columns
        const char* shown;    // in the review's Serial column
    };
    const Case cases[] = {{"5032K70412", "5032K70412"}, {"00000", "00000"}, {"", ""}, {"SN 1234567890", "SN 12345678"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        std::string text;
        {
            std::ifstream in(kGnss + "/07590920.05o");
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        const std::size_t line = text.find("REC # / TYPE / VERS");
        ASSERT_NE(line, std::string::npos);
        const std::size_t begin = text.rfind('\n', line) + 1;
        std::string serial = c.serial;
        serial.resize(20, ' ');
        text.replace(begin, 20, serial);
        // A marker of its own for each file: an occupation of its own, not joined to the last.
        const std::size_t marker = text.find("MARKER NAME");
        ASSERT_NE(marker, std::string::npos);
        text.replace(text.rfind('\n', marker) + 1, 4, "S00" + std::to_string(n + 1));
        const std::string folder = Field() + "/serial" + std::to_string(++n);
        fs::create_directories(folder);
        std::ofstream(folder + "/07590920.05o") << text;
        Copy("07590920.05n", "07590920.05n", folder);

        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        InstallRawReviewSeam();
        std::string shown, receiver;
        front.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tDATEditorDlg&>(w);
            shown = d.Grid().GetValueRowCol(1, tMyGrid::kSerial).GetString();
            receiver = d.Grid().GetValueRowCol(1, tMyGrid::kReceiver).GetString();
            d.OnOK();
        });
        const std::string before = Sql("SELECT COUNT(*) FROM CDB;");
        tImportReporter reporter;
        tSelectionSet set;
        tRINEXFileImportFilter filter;
        const RunResult r = RunImport(filter, {folder + "/07590920.05o", folder + "/07590920.05n"}, reporter, set);
        ASSERT_EQ(r.prepared, 1) << reporter.Text();
        EXPECT_EQ(front.Remaining(), 0) << "the review was shown";
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(receiver.empty());
        EXPECT_NE(receiver, "Unknown");
        EXPECT_NE(Sql("SELECT COUNT(*) FROM CDB;"), before);
        const std::string stored = Sql("SELECT ifnull(e.ModelName, '') || '|' || ifnull(e.SerialName, '') FROM CDB c JOIN [GPS Equipment Info] e "
                                       "ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID ORDER BY c.CDBID DESC LIMIT 1;");
        // The model column holds 21 characters of the type's name, the serial column the serial.
        EXPECT_EQ(stored, receiver.substr(0, 21) + "|" + std::string(c.serial).substr(0, 12) + "\n");
    }
}

TEST_F(RINEXImportTest, RunsThatConvertNothingStopAndLeaveNothingBehind)
{
    fs::create_directories(Field() + "/cut");
    std::string cut;
    {
        std::ifstream in(kGnss + "/07590920.05o");
        std::stringstream s;
        s << in.rdbuf();
        // Cut inside the satellite list of an epoch line.
        const std::string text = s.str();
        cut = text.substr(0, text.find(" 05  4  2  0 10  0.0000000") + 40);
    }
    std::ofstream(Field() + "/cut/brok0920.05o") << cut;
    Copy("07590920.05n", "brok0920.05n", Field() + "/cut");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* library;
        const char* entry;
        std::vector<unsigned> prompts;  // texts of the message boxes, in order
        unsigned reported;              // the error line on the file's reporter, 0 none
    };
    const std::string obs = Copy("07590920.05o", "lone/lone0920.05o"), nav = Copy("07590920.05n", "navs/only0920.05n");
    const std::string paired = Copy("30400920.05o", "pair/3040.obs");
    Copy("30400920.05n", "pair/3040.nav");
    // A meteorological file beside its observation file that is no meteorological file.
    const std::string badMet = Copy("07590920.05o", "badmet/bmet0920.05o");
    Copy("07590920.05n", "badmet/bmet0920.05n");
    std::ofstream(Field() + "/badmet/bmet0920.05m") << "not a meteorological file\n";
    const Case cases[] = {
        {"only a navigation file", {nav}, nullptr, nullptr, {59156, 59178}, 0},
        {"no navigation file", {obs}, nullptr, nullptr, {59178}, 59174},
        {"library missing", {paired}, "NoSuchVexlor.dll", nullptr, {59170}, 0},
        {"entry missing", {paired}, nullptr, "_NoSuchEntry@20", {59171}, 0},
        {"conversion fails", {Field() + "/cut/brok0920.05o"}, nullptr, nullptr, {59178}, 59175},
        {"meteorological file damaged", {badMet}, nullptr, nullptr, {59178}, 59175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tRINEXFileImportFilter::LibraryNames() = tRINEXFileImportFilter::tLibraryNames();
        if (c.library) tRINEXFileImportFilter::LibraryNames().library = c.library;
        if (c.entry) tRINEXFileImportFilter::LibraryNames().entry = c.entry;
        const std::size_t before = prompter.Prompts().size();
        tImportReporter reporter;
        tSelectionSet set;
        tProgressBar outer(tString("outer"), 100);
        tGlobalProgress::GlobalProgress(&outer);
        {
            tRINEXFileImportFilter filter;
            tArrayOfStrings files, names;
            std::vector<tImportReporter*> reporters;
            for (const std::string& f : c.files) {
                files.Add(tString(f));
                names.Add(tString(f));
                reporters.push_back(&reporter);
            }
            EXPECT_EQ(filter.PrepareFiles(files, 0, reporters, names), 0);
            // The bar that was installed before is installed again.
            EXPECT_EQ(tGlobalProgress::GlobalProgress(), &outer);
            for (const std::string& f : c.files) {
                tString file(f);
                tFileImportFilterOptions options;
                const int expected = tRINEXFileImportFilter::IsObservationFile(file) && c.reported ? 2 : 0;
                EXPECT_EQ(filter.ImportFile(0, file, 0, options, nullptr, &reporter, &set), expected);
            }
        }
        tGlobalProgress::GlobalProgress(nullptr);
        ASSERT_EQ(prompter.Prompts().size() - before, c.prompts.size());
        for (std::size_t k = 0; k < c.prompts.size(); ++k) {
            const std::string text = prompter.Prompts()[before + k].text.GetString();
            if (c.prompts[k] == 59170 || c.prompts[k] == 59171)
                EXPECT_NE(text.find(c.library ? c.library : "Vexlor32.dll"), std::string::npos) << text;
            else
                EXPECT_EQ(text, std::string(LoadStr(c.prompts[k])));
        }
        if (c.reported) EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, Text(c.reported, c.files[0]))) << reporter.Text();
        EXPECT_EQ(Listing("Checkin"), std::vector<std::string>{});
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "0\n");
        EXPECT_EQ(project.Master().AntennaGroup().str(), "SITE");
    }
}

TEST_F(RINEXImportTest, AMeteorologicalFileTravelsWithItsObservationFile)
{
    const std::string obs = Copy("07590920.05o", "met/07590920.05o");
    Copy("07590920.05n", "met/07590920.05n");
    std::ofstream(Field() + "/met/07590920.05m")
        << "     2.10           METEOROLOGICAL DATA                     RINEX VERSION / TYPE\n"
           "0759                                                        MARKER NAME\n"
           "     3    PR    TD    HR                                    # / TYPES OF OBSERV\n"
           "                                                            END OF HEADER\n"
           " 05  4  2  0  0  0 1013.2   15.3   55.0\n"
           " 05  4  2  0 30  0 1012.8   16.1   53.0\n";
    tImportReporter reporter;
    tSelectionSet set;
    {
        tRINEXFileImportFilter filter;
        const RunResult r = RunImport(filter, {obs}, reporter, set);
        ASSERT_EQ(r.prepared, 1) << reporter.Text();
        EXPECT_EQ(r.results, std::vector<int>{0});
    }
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "1\n");
    EXPECT_EQ(Sql("SELECT Name FROM Point;"), "0759\n");
    EXPECT_EQ(Listing("Data Files/RINEX Files"),
              (std::vector<std::string>{"07590920.05m", "07590920.05n", "07590920.05o"}));
    EXPECT_EQ(Listing("Checkin"), std::vector<std::string>{});
}

TEST_F(RINEXImportTest, NamesCasesTheMatchingSeamAndAReviewGivenUp)
{
    // Upper-case short extensions find the companion of their own case.
    const std::string upper = Copy("07590920.05o", "UP/SITE0920.05O");
    Copy("07590920.05n", "UP/SITE0920.05N");
    EXPECT_EQ(tRINEXFileImportFilter::FindNavigationFile(tString(upper)).str(), Field() + "/UP/SITE0920.05N");
    EXPECT_TRUE(tRINEXFileImportFilter::IsObservationFile(tString("A.OBS")));
    EXPECT_TRUE(tRINEXFileImportFilter::IsNavigationFile(tString("a.98N")));
    EXPECT_FALSE(tRINEXFileImportFilter::IsObservationFile(tString("a.dat")));
    // A companion of the other case is found too.
    const std::string mixed = Copy("07590920.05o", "MIX/site0920.05O");
    Copy("07590920.05n", "MIX/site0920.05n");
    std::ofstream(Field() + "/MIX/site0920.05m") << "met";
    EXPECT_EQ(tRINEXFileImportFilter::FindNavigationFile(tString(mixed)).str(), Field() + "/MIX/site0920.05n");
    EXPECT_EQ(tRINEXFileImportFilter::FindMeteoFile(tString(mixed)).str(), Field() + "/MIX/site0920.05m");

    // The navigation file lies elsewhere: the matching seam chooses it; one name in two folders
    // gets two raw data files.
    const std::string a = Copy("07590920.05o", "one/same0920.05o"), b = Copy("30400920.05o", "two/same0920.05o");
    const std::string navA = Copy("07590920.05n", "navs/a.nav");
    Copy("30400920.05n", "two/same0920.05n");
    int calls = 0;
    tRawGPSSeams::Get().matchNavigationFiles = [&](std::vector<_RinexFileImport>& observations,
                                                   std::vector<_RinexFileImport>& navigations) {
        ++calls;
        EXPECT_EQ(navigations.size(), 1u);
        for (_RinexFileImport& r : observations)
            if (!r.hasNavigation) {
                r.navigationFile = navigations[0].file;
                r.hasNavigation = 1;
            }
        return 1;
    };
    tImportReporter reporter;
    tSelectionSet set;
    {
        tRINEXFileImportFilter filter;
        const RunResult r = RunImport(filter, {a, b, navA}, reporter, set);
        ASSERT_EQ(r.prepared, 1) << reporter.Text();
        EXPECT_EQ(r.results, (std::vector<int>{0, 0, 0}));
        ASSERT_EQ(filter.RawDataFiles().GetSize(), 2);
        EXPECT_NE(filter.RawDataFiles()[0], filter.RawDataFiles()[1]);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "2\n");

    // The review given up: nothing stays in Checkin and the antenna group is back.
    tRawGPSSeams::Get().reviewFiles = [](std::vector<tGroupStruct>&, int) { return 0; };
    tImportReporter second;
    {
        tRINEXFileImportFilter filter;
        const RunResult r = RunImport(filter, {upper}, second, set);
        EXPECT_EQ(r.prepared, 0);
        EXPECT_EQ(project.Master().AntennaGroup().str(), "SITE");
    }
    EXPECT_EQ(Listing("Checkin"), std::vector<std::string>{});
}

TEST_F(RINEXImportTest, TheFilterAndItsRowInTheImportList)
{
    InstallRawGPSSeams();
    ASSERT_TRUE(tSurveySeams::Current().importRow[7]);
    std::unique_ptr<tFileFilter> row = tSurveySeams::Current().importRow[7]();
    auto* filter = dynamic_cast<tRINEXFileImportFilter*>(row.get());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetSourceType(), 103);
    EXPECT_EQ(filter->FilterName(0).str(), std::string(LoadStr(59169)));
    EXPECT_EQ(filter->CommonDialogFileFilter(0).str(), std::string(LoadStr(59167)) + LoadStr(59168));
    EXPECT_FALSE(filter->GetFileType().IsEmpty());
}

} // namespace
