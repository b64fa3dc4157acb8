// The baseline report set written through recording templates (each section writes its name and
// "~name=value" line per value) and through the shipped templates, on rows written with sqlite3.
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/readers/tests/ResultFileFixture.h"
#include "baseline/reports/tBaselineReport.h"
#include "baseline/reports/tBaselineReportData.h"
#include "baseline/reports/tSelectedBaselines.h"
#include "baseline/reports/tests/Zone54Project.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include "baseline/reports/tVectorQualityDetails.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace baseline_report_set_test {

using namespace result_file_fixture;
namespace fs = std::filesystem;

// Runs whole report sets and reads the written pages back. The fixture fills a template folder and
// a reports folder, Solution adds database rows and a matching solution in memory, Run writes the
// set, and Sections and Values parse a page into section names and value lines. Viewer, folders,
// section mask and display settings are shared by the process, so the fixture or the test puts
// them back. A later group of tests uses the shipped templates in place of the recording ones and
// checks markup and links.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A template whose sections write "@section" and a "~name=value" line per value named.
std::string Recording(const std::map<std::string, std::vector<std::string>>& sections)
{
    // The "@" and "~" at the start of a line are what Sections and Values look for, so these marks
    // tie the templates to the two parsers.
    std::string text = "<!DOCTYPE html>\n<html><body>\n";
    // The map hands the sections over in the order of their names, not in the order listed by the
    // caller. The order seen on a page therefore comes from the report, not from the template.
    for (const auto& [section, names] : sections) {
        text += "<!--SECTION " + section + "-->\n@" + section + "\n";
        // The report replaces the bracketed field code by the value. A code it leaves alone stays
        // readable on the page, which is why several tests search for "[$".
        for (const std::string& name : names) text += "~" + name + "=[$Baseline." + name + "]\n";
    }
    // The footer closes the document and writes no "@" line, so it does not appear among the names
    // that Sections returns.
    return text + "<!--SECTION report footer-->\n</body></html>\n";
}

// These names are written as field codes into the summary section of the baseline page, and they
// are also the keys by which tests look the values up. A test that needs another value must have
// its name added here first.
const std::vector<std::string> kSummaryValues = {
    "Baseline Date", "Baseline Solution Type", "Baseline Solution Acceptablity", "Baseline Ephemeris",
    "Baseline Met Data", "Baseline Slope Distance", "Baseline Elevation Mask", "Baseline Variance Ratio",
    "Baseline Reference Variance", "Baseline RMS", "Baseline Variance Ratio Color",
    "Baseline Reference Variance Color", "Baseline RMS Color", "Baseline H Precision", "Baseline V Precision",
    "Baseline Start Time Standard", "Baseline Start Time Weeks", "Baseline Start Time Seconds",
    "Baseline Stop Time Standard", "Baseline Stop Time Weeks", "Baseline Stop Time Seconds",
    "Baseline Occupation Time"};

// Owns everything one report set needs: the project, the three temporary folders, the solutions
// with their rows, and the pair IDs. Its constructor redirects the reporter to these folders and
// its destructor takes the redirection back, so the tests do not affect each other through the
// reporter.
struct ReportSet : ::testing::Test {
    ReportSet()
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        const std::vector<std::string> heading = {"Baseline Name", "Baseline From Name", "Baseline To Name"};
        const std::vector<std::string> name = {"Baseline Name"};
        // The summary page repeats "Table Line" once for each baseline, so its list of names is
        // the set of columns that can be tested there.
        write("BaseSumm.html", Recording({{"report header", {}},
                                          {"Table Header", {}},
                                          {"Table Line", {"Baseline Name", "Baseline From Name", "Baseline To Name",
                                                          "Baseline Slope Distance", "Baseline Solution Type",
                                                          "Baseline Variance Ratio", "Baseline Reference Variance",
                                                          "Baseline RMS"}},
                                          {"Table Footer", {}}}));
        // Every section the baseline page can write needs an entry here, even one without values,
        // because the tests compare the full list of sections written.
        write("Baseline.html", Recording({{"report header", {}},
                                          {"Main Heading", heading},
                                          {"Baseline Summary", kSummaryValues},
                                          {"Baseline Components", {"From Name", "To Name", "Column 3 Label", "Column 3 X", "From X",
                                                                   "To Z", "Delta X", "Delta Northing", "Fwd Azimuth"}},
                                          {"Baseline Standard Errors", {"Sigma X", "Sigma Fwd Azimuth"}},
                                          {"Aposteriori Covariance Matrix", {"Aposteriori XX", "Aposteriori YX"}},
                                          {"Occupations Section", {"From Name", "From Antenna Measured", "To Name", "To dat File"}},
                                          {"Tracking Summary Section", {"From Summary", "From Summary Text", "To Summary",
                                                                        "To Summary Text", "Combined Summary", "Combined Summary Text"}},
                                          {"Residuals Section Start", {}},
                                          {"Residuals Section Item", {"Residual Item", "Residual Text"}},
                                          {"CK Quality Sect", {"RDOP Plot", "RMS Plot"}},
                                          {"No Processing Style Section", {"Processing Style", "Processing Style Text"}},
                                          {"Processing Style Section", {"Processing Style Name", "Elevation Mask"}},
                                          {"Processing Static Section", {}},
                                          {"Processing Kinematic Section", {"Min Known Point Ratio"}},
                                          {"Processing Global Section", {"Antenna Model"}},
                                          {"Quality Style Section", {"RMS Dual Flag", "Ref Single Fail", "Edit Multiplier"}},
                                          {"Tropo Style Section", {"Tropo Delay"}},
                                          {"Iono Style Section", {}},
                                          {"Events Style Section", {"Event Time Offset", "Events Interpolation"}},
                                          {"OTF Style Section", {"OTF Search Method"}}}));
        std::map<std::string, std::vector<std::string>> index = {{"report header", {}},
                                                                 {"Report Selector", {"Table", "Handle"}}};
        // The nine index entries differ in nothing but their name, so each records the baseline's
        // name alone.
        for (const char* s : {"Index Back", "Index Summary", "Index Components", "Index Occupations", "Index Tracking",
                              "Index Residuals", "CK Quality Index", "Index Style", "Index NoStyle"})
            index[s] = name;
        write("BaseIndex.html", Recording(index));
        write("Baseframe.html", Recording({{"report header", {}}, {"report body", name}}));
        // This call must come before AddTemplateDirectory, which puts the shipped folder behind
        // it. A template present in both folders is then taken from the recording ones.
        tReporterBase::SetTemplateDirectory(tString(templates.path().c_str()));
        // The shipped folder, after the recording templates, for the stock picture.
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/solvane/Reports").c_str()));
        tReporterBase::SetReportsDirectory(tString(reports.path().c_str()));
        tReporterBase::SetViewer(&Record);
        // The list is static because the viewer is a plain function without access to the fixture.
        // It outlives each test and has to be emptied here.
        shown.clear();
        // 0x007F sets seven bits, one for each section choice. The destructor sets the same value
        // again, since a test may change the mask.
        gBaselineReportSections = 0x007F;
    }
    ~ReportSet() override
    {
        gBaselineReportSections = 0x007F;
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetReportsDirectory(tString());
        tReporterBase::SetTemplateDirectory(tString());
        tResourceModules::Reset();
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(templates.file(name), std::ios::binary) << text;
    }
    static bool Record(const tString& file)
    {
        // Stands in for opening a browser: the path is kept and true is returned, so the report
        // goes on as if the page had been shown.
        shown.push_back(file.GetString());
        return true;
    }
    // A solution of one stored vector (several when rows > 1) on a new pair.
    FerrixSolution& Solution(int rows = 1)
    {
        const long sol = project.Sql("INSERT INTO Solution (SolutionType, SolutionFrequency, RMS, Ratio, ReferenceVariance, "
                                     "StartTime, StopTime) VALUES (4, 4, 0.012, 6.5, 1.25, 1000.0, 4600.0)");
        const long pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (0, 0)");
        // The vector starts half a second after the first full week of 604800 s and lasts 3600 s,
        // so week, seconds and duration all have simple expected values. The components 3, 4 and
        // 12 give a slope distance of 13.
        const long vector = project.Sql("INSERT INTO Vector (PointObsPairID, SolutionID, StartTime, StopTime, DeltaX, "
                                        "DeltaY, DeltaZ) VALUES (" + std::to_string(pair) + ", " + std::to_string(sol) +
                                        ", 604800.5, 608400.5, 3, 4, 12)");
        // The solution keeps a pointer to its rows and the caller a reference to the solution.
        // Both stay valid through later calls because a deque does not move its elements when one
        // is appended, and no row vector changes its size after this.
        auto& s = solutions.emplace_back();
        auto& r = rowSets.emplace_back(rows);
        // Each row gets the same vector ID. With several rows it is the count that makes a report
        // treat the solution as one without vector details.
        for (FerrixSolutionRow& row : r) {
            row = {};
            row.zero = static_cast<std::int32_t>(vector);
            row.ordinal = 1;
            std::memcpy(row.firstPosition, kBase, sizeof row.firstPosition);
        }
        s = {};
        s.kind = 1;
        s.rowCount = rows;
        s.rows = r.data();
        // The path names a file that is not created here. A test that needs residuals or station
        // names writes its own file and replaces the path.
        std::strncpy(s.resultFile, dir.file("none.ssf").c_str(), sizeof s.resultFile - 1);
        // The IDs are added in the order of the solutions, so Name(k) belongs to the k-th solution
        // a test has built.
        pairs.push_back(pair);
        return s;
    }
    // One run over the solutions.
    void Run(const std::vector<const FerrixSolution*>& list) { ReportBaselineSolutions(list); }
    std::string Page(const std::string& name) { return Read(reports.path() + "/7/" + name); }
    // The sections a page wrote, in order.
    static std::vector<std::string> Sections(const std::string& page)
    {
        // Takes just the lines that begin with "@", in page order and with repeats, so a section
        // written twice counts twice.
        std::vector<std::string> out;
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '@') out.push_back(line.substr(1));
        return out;
    }
    // The value lines of the first section of that name.
    static std::map<std::string, std::string> Values(const std::string& page, const std::string& section)
    {
        std::map<std::string, std::string> out;
        std::istringstream in(page);
        // Reading starts at the first matching section and stops at the next "@" line. A second
        // section of the same name is not merged into the first.
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '@') {
                if (inside) break;
                inside = line.substr(1) == section;
            } else if (inside && !line.empty() && line[0] == '~') {
                // The line is split at its first "=", so a value may contain one itself: "~Sigma
                // X=a=b" gives the key "Sigma X" and the value "a=b".
                const auto eq = line.find('=');
                out[line.substr(1, eq - 1)] = line.substr(eq + 1);
            }
        }
        return out;
    }
    // The file names and the baseline's shown name are both built from the ID of the pair, not
    // from that of the vector or the solution.
    std::string Name(std::size_t k) const { return "BL" + std::to_string(pairs[k]); }

    Zone54Project project;
    suite_testing::TempDir dir, templates, reports;
    std::deque<FerrixSolution> solutions;
    std::deque<std::vector<FerrixSolutionRow>> rowSets;
    std::vector<long> pairs;
    static inline std::vector<std::string> shown;
};

TEST_F(ReportSet, OneBaselineOpensItsFramePageAndTheSummaryHasOneRow)
{
    Run({&Solution()});
    const std::string name = Name(0);
    ASSERT_EQ(shown.size(), 2u);  // the frame page as written, then as the run's result
    EXPECT_EQ(shown.back(), reports.path() + "/7/Frame" + name + ".html");
    const std::string summary = Page("Summary.html");
    EXPECT_EQ(Sections(summary), (std::vector<std::string>{"report header", "Table Header", "Table Line", "Table Footer"}));
    // At throws for a name that was not written, so a missing value line fails the test and is not
    // mistaken for an empty value.
    const auto row = Values(summary, "Table Line");
    EXPECT_EQ(row.at("Baseline Name"), name);
    EXPECT_FALSE(row.at("Baseline Slope Distance").empty());
    EXPECT_EQ(Values(Page("Frame" + name + ".html"), "report body").at("Baseline Name"), name);
    // One vector row: no CK quality at all (no section, no index entry); residuals in any case.
    EXPECT_EQ(Sections(Page(name + ".html")),
              (std::vector<std::string>{"report header", "Main Heading", "Baseline Summary", "Baseline Components",
                                        "Baseline Standard Errors", "Aposteriori Covariance Matrix", "Occupations Section",
                                        "Tracking Summary Section", "Residuals Section Start", "Residuals Section Item",
                                        "No Processing Style Section"}));
    EXPECT_EQ(Sections(Page("Contents" + name + ".html")),
              (std::vector<std::string>{"report header", "Index Back", "Index Summary", "Index Components", "Index Occupations",
                                        "Index Tracking", "Index Residuals", "Index NoStyle", "Report Selector"}));
    const auto selector = Values(Page("Contents" + name + ".html"), "Report Selector");
    // The selector carries the ID of the pair as its handle, the same number that stands behind
    // "BL" in the page names.
    EXPECT_EQ(selector.at("Handle"), std::to_string(pairs[0]));
    EXPECT_FALSE(selector.at("Table").empty());
}

TEST_F(ReportSet, TwoBaselinesShowTheSummaryAndAnEarlierRunIsGone)
{
    // A picture and a subfolder stand in for an earlier run. Both must be gone afterwards, which
    // shows that the folder is emptied and not just written over.
    fs::create_directories(reports.path() + "/7/images");
    std::ofstream(reports.path() + "/7/old.jpg") << "x";
    std::ofstream(reports.path() + "/7/images/older.jpg") << "x";
    // A braced list is evaluated from left to right, so the one-row solution is number 0 and the
    // three-row solution number 1.
    Run({&Solution(), &Solution(3)});
    EXPECT_FALSE(fs::exists(reports.path() + "/7/old.jpg"));
    EXPECT_FALSE(fs::exists(reports.path() + "/7/images"));
    EXPECT_EQ(shown.back(), reports.path() + "/7/Summary.html");
    const std::string summary = Page("Summary.html");
    // The five are the report header, the table header, two table lines and the table footer.
    EXPECT_EQ(Sections(summary).size(), 5u);
    // The solution of three vectors has no vector details: its slope distance is empty (never the
    // field code), in the summary row and on its page.
    const auto second = summary.substr(summary.rfind("@Table Line"));
    EXPECT_NE(second.find("~Baseline Slope Distance=\n"), std::string::npos) << second;
    EXPECT_EQ(Values(Page(Name(1) + ".html"), "Baseline Summary").at("Baseline Slope Distance"), "");
    // A field code left on a page would mean that a value was neither filled in nor blanked.
    for (std::size_t k : {0u, 1u}) EXPECT_EQ(Page(Name(k) + ".html").find("[$"), std::string::npos) << Name(k);
    for (std::size_t k : {0u, 1u})
        for (const std::string& page : {Name(k) + ".html", "Contents" + Name(k) + ".html", "Frame" + Name(k) + ".html"})
            EXPECT_TRUE(fs::exists(reports.path() + "/7/" + page)) << page;
}

TEST_F(ReportSet, MissingImagesGiveTheStockPictureAndItsText)
{
    // One solution with a single row and one with two. The second has the CK quality section, the
    // first has not, while the stock picture is expected in both.
    Run({&Solution(), &Solution(2)});
    for (std::size_t k : {0u, 1u}) {
        const std::string page = Page(Name(k) + ".html");
        const auto tracking = Values(page, "Tracking Summary Section");
        for (const char* image : {"From Summary", "To Summary", "Combined Summary"}) {
            EXPECT_EQ(tracking.at(image), "NoTrack.Gif") << image;
            // The text beside the picture may be any wording, but the field code must have been
            // replaced.
            EXPECT_EQ(tracking.at(std::string(image) + " Text").find("[$"), std::string::npos) << image;
        }
        const auto residual = Values(page, "Residuals Section Item");
        EXPECT_EQ(residual.at("Residual Item"), "NoTrack.Gif");
        EXPECT_EQ(residual.at("Residual Text"), LoadStr(61302));
    }
    EXPECT_TRUE(fs::exists(reports.path() + "/7/NoTrack.Gif"));
    // Two vector rows: the CK quality after the residuals, on the page and in the index.
    const auto sections = Sections(Page(Name(1) + ".html"));
    // The last section of the page is the one for a missing style, so the range that leaves it out
    // ends with the residuals and the CK quality.
    EXPECT_EQ(std::vector<std::string>(sections.end() - 3, sections.end() - 1),
              (std::vector<std::string>{"Residuals Section Item", "CK Quality Sect"}));
    const auto index = Sections(Page("Contents" + Name(1) + ".html"));
    // Here the report selector comes last, so the three entries before it are the ones compared.
    EXPECT_EQ(std::vector<std::string>(index.end() - 4, index.end() - 1),
              (std::vector<std::string>{"Index Residuals", "CK Quality Index", "Index NoStyle"}));
    const auto style = Values(Page(Name(1) + ".html"), "No Processing Style Section");
    EXPECT_EQ(style.at("Processing Style"), "NoTrack.Gif");
    EXPECT_EQ(style.at("Processing Style Text"), LoadStr(61319));
    EXPECT_EQ(Values(Page(Name(1) + ".html"), "CK Quality Sect").at("RMS Plot"), "NoTrack.Gif");
}

TEST_F(ReportSet, ResidualImagesAreSavedAsNumberedJpegs)
{
    std::vector<Residual> residuals;
    // Twelve residuals over four epochs belong to three satellites, and one picture is expected
    // for each satellite.
    for (std::uint16_t e = 0; e < 4; ++e)
        for (std::uint8_t sv : {3, 17, 31}) residuals.push_back({e, 0.002f * (e + 1), sv, 1});
    FerrixSolution& s = Solution();
    MakeResultFile(dir.file("r.ssf"), residuals, {}, true);
    // The shorter path replaces the one set by Solution. Since strncpy fills the rest of its range
    // with zeros, nothing of the old path is left behind the new one.
    std::strncpy(s.resultFile, dir.file("r.ssf").c_str(), sizeof s.resultFile - 1);
    Run({&s});
    const std::string page = Page(Name(0) + ".html");
    std::vector<std::string> items;
    std::istringstream in(page);
    // Values would return just the first of the repeated sections, so the lines are scanned
    // directly. The prefix "~Residual Item=" is 15 characters long, and what follows it is the
    // file name.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("~Residual Item=", 0) == 0) items.push_back(line.substr(15));
    ASSERT_EQ(items.size(), 3u);
    // The page names its pictures beside it by their names alone: it shows them wherever the
    // project's folder goes.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i], Name(0) + "R" + std::to_string(i) + ".jpg");
        const std::string file = reports.path() + "/7/" + items[i];
        // The content is checked and not just the extension: a file of another format named .jpg
        // would fail.
        EXPECT_NE(suite_testing::CommandOutput("identify '" + file + "' 2>&1").find("JPEG"), std::string::npos);
    }
    // Each item has its own values: no stock text, and no field code for the text a picture
    // does without.
    EXPECT_EQ(page.find("~Residual Text=No"), std::string::npos);
    EXPECT_EQ(page.find("[$"), std::string::npos) << page;
}

TEST_F(ReportSet, ComponentsFollowTheWGSDisplayTypeAndNeedVectorDetails)
{
    tDisplaySettings* display = tDisplaySettings::Global();
    ASSERT_NE(display, nullptr);
    // The display settings are global and the test changes two of them, so both are kept here and
    // put back once the second page has been read.
    const tWGSDisplayTypes before = display->WGSDisplayType();
    const tLengthUnits units = display->LengthUnits();
    FerrixSolution& one = Solution();
    const long vector = one.rows[0].zero;
    // The variance XX of 4.0 must appear as a sigma of 2.0, and the covariance XY of 1.5 is the
    // one followed through the change of units below.
    project.Sql("INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, "
                "CovarianceYZ, CovarianceZZ) VALUES (" + std::to_string(vector) + ", 4.0, 1.5, 0.5, 9.0, 0.25, 16.0)");
    display->WGSDisplayType(static_cast<tWGSDisplayTypes>(1));
    Run({&one});
    auto v = Values(Page(Name(0) + ".html"), "Baseline Components");
    EXPECT_EQ(v.at("Column 3 Label"), "XYZ");
    EXPECT_EQ(v.at("Column 3 X"), "X");
    EXPECT_EQ(v.at("From X"), tConvert::CoordinateDelta(kBase[0]).GetString());
    // Components are compared as formatted text, using the same converter as the page, so the
    // check does not depend on the number of decimals in use.
    EXPECT_EQ(v.at("Delta X"), tConvert::CoordinateDelta(3.0).GetString());
    // The pair has no occupations: empty names.
    EXPECT_EQ(v.at("From Name"), "");
    // The azimuths are shown as azimuths: read back they are the details' own.
    {
        const tBaselineReportData data(one);
        ASSERT_NE(data.vectorQuality, nullptr);
        for (const auto& [name, azimuth] : {std::pair{"Fwd Azimuth", data.vectorQuality->forwardAzimuth}}) {
            // The page escapes the degree sign and the quote.
            std::string text = v.at(name);
            // The inner loop has to go on until no entity is left, since an angle can hold the
            // same sign more than once. It ends because the replacement never contains the entity
            // searched for.
            for (const auto& [entity, plain] : {std::pair{"&deg;", "\u00b0"}, std::pair{"&quot;", "\""}})
                for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
                    text.replace(at, std::strlen(entity), plain);
            double shown = kNullDouble;
            ASSERT_TRUE(tConvert::Azimuth(tString(text.c_str()), shown)) << name << " " << text;
            // The parsed angle and the azimuth add up to a quarter turn: a parsed 0 stands for an
            // azimuth of 90 degrees. Taking the remainder by a full turn lets angles on either
            // side of north compare as close. The tolerance of 3e-4 radians is about one minute of
            // arc.
            EXPECT_NEAR(std::remainder(M_PI / 2 - shown - azimuth, 2 * M_PI), 0.0, 3e-4) << name << " " << v.at(name);
        }
    }
    const auto errors = Values(Page(Name(0) + ".html"), "Baseline Standard Errors");
    EXPECT_EQ(errors.at("Sigma X"), tConvert::Length(2.0).GetString());
    // This text is kept so that the same element can be compared after the length unit has
    // changed.
    const std::string xxMetres = Values(Page(Name(0) + ".html"), "Aposteriori Covariance Matrix").at("Aposteriori XX");

    display->WGSDisplayType(static_cast<tWGSDisplayTypes>(0));
    display->LengthUnits(static_cast<tLengthUnits>(1));
    // The factor by which a length grows when it goes from unit 0 to unit 1, taken from the
    // converter so that the test holds no constant of its own.
    const double f = tLengthConverter::UnitToUnit(1.0, static_cast<tLengthUnits>(0), static_cast<tLengthUnits>(1));
    // The same solution is reported again, so the page has the same name and the values must be
    // read from it anew.
    Run({&one});
    v = Values(Page(Name(0) + ".html"), "Baseline Components");
    EXPECT_EQ(v.at("Column 3 Label"), LoadStr(59236));
    EXPECT_EQ(v.at("Column 3 X"), LoadStr(59237));
    EXPECT_NE(v.at("From X"), tConvert::CoordinateDelta(kBase[0]).GetString());
    const auto covariance = Values(Page(Name(0) + ".html"), "Aposteriori Covariance Matrix");
    EXPECT_NE(covariance.at("Aposteriori XX"), xxMetres);
    // A covariance is a product of two lengths and so scales with the square of the factor. The
    // element YX is filled from the stored XY of 1.5, as the matrix is symmetric.
    EXPECT_EQ(covariance.at("Aposteriori YX"),
              tConvert::Double(static_cast<tSurveyFieldTypes>(68), 1.5 * f * f).GetString());
    // The settings are restored before the last part, which looks at section names and not at
    // formatted values.
    display->WGSDisplayType(before);
    display->LengthUnits(units);

    // Several vectors: none of the vector sections and no index entry, even with the bit set.
    Run({&Solution(3)});
    // Index 1 is right because the test built one solution earlier; that one was reported twice
    // but has one pair.
    const auto sections = Sections(Page(Name(1) + ".html"));
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Baseline Components"), 0);
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Baseline Standard Errors"), 0);
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Aposteriori Covariance Matrix"), 0);
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Components Left Out"), 0);
    const auto index = Sections(Page("Contents" + Name(1) + ".html"));
    EXPECT_EQ(std::count(index.begin(), index.end(), "Index Components"), 0);
}

TEST_F(ReportSet, TheStyleOfTheRunWithItsGroups)
{
    struct Case {
        unsigned long interval;
        // The interval in seconds is shown in whole hours with the rest dropped: 7199 / 3600 is
        // 1.99 and gives 1, 3600 gives 1, and 3599 gives 0.
        const char* hours;
    } cases[] = {{7199, "1"}, {3600, "1"}, {3599, "0"}};
    // The antenna model is a static value that the loop overwrites, so it is kept here and put
    // back after the last case.
    const tString model = tFerrixGeneralCtrl::AntennaModel();
    for (const Case& c : cases) {
        tNamedControls style(tString("Fine"), ferrix_GetDefaultControlsPtr());
        // The three settings changed here each surface in a different section of the page. The
        // rest of the block keeps its defaults.
        style.TropoControl().SetEstimatedZDelayInterval(c.interval);
        style.KinematicControl().SetFixedBLRejectionRatio(0.1);
        style.EventControl().SetTimeAdjustment(-2);
        const auto_control_t block = style.GetControls();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
        std::string hex;
        char two[3];
        // The whole block is written as hex, two digits a byte, and becomes a blob in the
        // database. The style on the page has thus been stored and read back, and is not the
        // object built here.
        for (std::size_t i = 0; i < sizeof block; ++i) {
            std::snprintf(two, sizeof two, "%02X", bytes[i]);
            hex += two;
        }
        const long controls = project.Sql("INSERT INTO [Processing Controls] (Name, Controls) VALUES ('Fine', X'" + hex + "')");
        const long run = project.Sql("INSERT INTO [Processing Run] (ProcessingControlsID, TimeOfRun) VALUES (" +
                                     std::to_string(controls) + ", 0)");
        FerrixSolution& s = Solution();
        // The vector leads to its run and the run to its controls. Without this link the page
        // would have the section for a missing style.
        project.Sql("UPDATE Vector SET ProcessingRunID = " + std::to_string(run) + " WHERE VectorID = " +
                    std::to_string(s.rows[0].zero));
        // The antenna model is the catalogue's at the time of writing.
        tFerrixGeneralCtrl::SetAntennaModel(tString(c.hours));
        Run({&s});
        const std::string page = Page(Name(pairs.size() - 1) + ".html");
        const auto sections = Sections(page);
        // A page with a style ends with nine sections, one for the style itself and eight for its
        // groups, in place of the single section for a missing style.
        const std::vector<std::string> tail(sections.end() - 9, sections.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"Processing Style Section", "Processing Static Section",
                                                  "Processing Kinematic Section", "Processing Global Section",
                                                  "Quality Style Section", "Tropo Style Section", "Iono Style Section",
                                                  "Events Style Section", "OTF Style Section"}));
        EXPECT_EQ(Values(page, "Processing Style Section").at("Processing Style Name"), "Fine");
        EXPECT_EQ(Values(page, "Tropo Style Section").at("Tropo Delay"), c.hours) << c.interval;
        EXPECT_EQ(Values(page, "Processing Global Section").at("Antenna Model"), c.hours);
        EXPECT_EQ(Values(page, "Events Style Section").at("Event Time Offset"), "-2");
        // The ratio is set as 0.1 but expected as the single-precision value widened again, about
        // 0.1000000015, because the controls hold it as a float.
        EXPECT_EQ(Values(page, "Processing Kinematic Section").at("Min Known Point Ratio"),
                  tConvert::Double(static_cast<tSurveyFieldTypes>(68), double(0.1f)).GetString());
        // The expected flag is read from the style object that was stored, so the test does not
        // fix the default value.
        EXPECT_EQ(Values(page, "Quality Style Section").at("RMS Dual Flag"),
                  tConvert::Double(static_cast<tSurveyFieldTypes>(68), style.SolutionFilters().FilterFlag(1, 0)).GetString());
    }
    tFerrixGeneralCtrl::SetAntennaModel(model);
}

TEST_F(ReportSet, TheToNameOfAKindZeroSolutionIsTheSeveralPointsText)
{
    const auto occupation = [&] {
        const long cdb = project.Sql("INSERT INTO CDB (Name) VALUES ('x')");
        // Both ends refer to the point ID 1 and have no segment, so they differ in nothing but the
        // CDB row made for each.
        return project.Sql("INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID], [Segment ID], SourceReferenceID) "
                           "VALUES (1, 0, 0, " + std::to_string(cdb) + ", 0, 0)");
    };
    // The file supplies the stations BASE and ROVER and their data file names. Both passes of the
    // loop read the same file.
    MakeResultFile(dir.file("ends.ssf"), {}, {}, true);
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        FerrixSolution& s = Solution();
        s.kind = kind;
        std::strncpy(s.resultFile, dir.file("ends.ssf").c_str(), sizeof s.resultFile - 1);
        // The order in which the two calls run is not fixed by the language. That does no harm
        // here, because the two occupations are alike.
        project.Sql("UPDATE [Point Obs Pair] SET PtObsID1 = " + std::to_string(occupation()) + ", PtObsID2 = " +
                    std::to_string(occupation()) + " WHERE PointObsPairID = " + std::to_string(pairs.back()));
        Run({&s});
        const std::string page = Page(Name(pairs.size() - 1) + ".html");
        const std::string to = kind == 0 ? "Several points" : "ROVER";
        // The point names are the result file's stations of that solution kind; this file holds
        // a static solution only, so kind 0 finds none and the heading's names are empty.
        const std::string rover = kind == 0 ? "" : "ROVER";
        EXPECT_EQ(Values(page, "Main Heading").at("Baseline To Name"), rover);
        EXPECT_EQ(Values(page, "Occupations Section").at("From Name"), kind == 0 ? "" : "BASE");
        EXPECT_EQ(Values(page, "Occupations Section").at("To Name"), to);
        // The data file name is the same for both kinds, so it does not depend on finding the
        // point names.
        EXPECT_EQ(Values(page, "Occupations Section").at("To dat File"), "ROVR0010.dat");
        EXPECT_EQ(Values(page, "Baseline Components").at("To Name"), to);
        // The summary takes its name as the heading does, so for kind 0 it is empty and not the
        // text for several points.
        EXPECT_EQ(Values(Page("Summary.html"), "Table Line").at("Baseline To Name"), rover);
    }
}

TEST_F(ReportSet, NoSectionsWriteOnlyTheHeadingAndTheIndexFrame)
{
    // With the mask at zero even the style sections are left out. The header, the heading and the
    // index frame do not depend on any bit.
    gBaselineReportSections = 0;
    Run({&Solution()});
    EXPECT_EQ(Sections(Page(Name(0) + ".html")), (std::vector<std::string>{"report header", "Main Heading"}));
    EXPECT_EQ(Sections(Page("Contents" + Name(0) + ".html")),
              (std::vector<std::string>{"report header", "Index Back", "Report Selector"}));
}

// The from end is where the project holds the from occupation's point, the to end that position
// plus the components; without a position of the point, the engine's own from end stands.
TEST_F(ReportSet, TheFromEndIsWhereTheProjectHoldsItsPoint)
{
    tDisplaySettings* display = tDisplaySettings::Global();
    ASSERT_NE(display, nullptr);
    const tWGSDisplayTypes before = display->WGSDisplayType();
    display->WGSDisplayType(static_cast<tWGSDisplayTypes>(1));
    // 35 N, 141 E, 50 m above the WGS-84 ellipsoid, earth-centred.
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f), deg = M_PI / 180;
    // The radius of curvature in the prime vertical, about 6385.17 km at 35 degrees. With the
    // height of 50 m it gives the three coordinates below.
    const double n = a / std::sqrt(1 - e2 * std::sin(35 * deg) * std::sin(35 * deg));
    const double held[3] = {(n + 50) * std::cos(35 * deg) * std::cos(141 * deg),
                            (n + 50) * std::cos(35 * deg) * std::sin(141 * deg), (n * (1 - e2) + 50) * std::sin(35 * deg)};
    struct Case {
        const char* point;
        bool positioned;
    } cases[] = {{"INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight) VALUES ('A', 35, 141, 50)", true},
                 {"INSERT INTO Point (Name) VALUES ('B')", false}};
    for (const Case& c : cases) {
        const long point = project.Sql(c.point);
        // The occupation ties the point to the pair. It is made for both cases, so the one
        // difference between them is whether the point has a position.
        const long occupation = project.Sql("INSERT INTO [Point Obs] (PointID, Type) VALUES (" + std::to_string(point) + ", 1)");
        FerrixSolution& s = Solution();
        project.Sql("UPDATE [Point Obs Pair] SET PtObsID1 = " + std::to_string(occupation) +
                    " WHERE PointObsPairID = " + std::to_string(pairs.back()));
        Run({&s});
        const auto v = Values(Page(Name(pairs.size() - 1) + ".html"), "Baseline Components");
        // The expected from end: the computed position for the point that has one, and for the
        // other the position the solution itself carries.
        const double* from = c.positioned ? held : kBase;
        EXPECT_EQ(v.at("From X"), tConvert::CoordinateDelta(from[0]).GetString()) << c.point;
        // The to end follows the from end: its Z is the chosen from Z plus the component 12,
        // wherever the from end came from.
        EXPECT_EQ(v.at("To Z"), tConvert::CoordinateDelta(from[2] + 12.0).GetString()) << c.point;
        EXPECT_EQ(v.at("Delta X"), tConvert::CoordinateDelta(3.0).GetString()) << c.point;
        const tBaselineReportData data(s);
        EXPECT_EQ(data.fromAsHeld, c.positioned) << c.point;
        ASSERT_NE(data.vectorQuality, nullptr);
        const auto ecef = data.vectorQuality->FromECEF();
        // The page texts are rounded, so the position is compared once more as numbers, to a
        // millimetre.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(ecef[k], c.positioned ? held[k] : kBase[k], 1e-3) << c.point << " " << k;
    }
    display->WGSDisplayType(before);
}

// The summary's meteorological data line agrees with the style's choice: a run whose style asks for
// the observed values and whose files have none says so; a style that takes none, none.
TEST_F(ReportSet, TheMeteorologicalDataLineFollowsTheStyle)
{
    // Neither pass has observed values to read, as the solution's result file is absent. The
    // style's choice is the one thing that differs between them.
    for (const bool observed : {true, false}) {
        tNamedControls style(tString("Met"), ferrix_GetDefaultControlsPtr());
        style.TropoControl().SetUseObservedMets(observed);
        // The changed style goes through the database as a hex blob, so the report sees the choice
        // as stored with the run.
        const auto_control_t block = style.GetControls();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
        std::string hex;
        char two[3];
        for (std::size_t i = 0; i < sizeof block; ++i) {
            std::snprintf(two, sizeof two, "%02X", bytes[i]);
            hex += two;
        }
        const long controls = project.Sql("INSERT INTO [Processing Controls] (Name, Controls) VALUES ('Met', X'" + hex + "')");
        const long run = project.Sql("INSERT INTO [Processing Run] (ProcessingControlsID, TimeOfRun) VALUES (" +
                                     std::to_string(controls) + ", 0)");
        FerrixSolution& s = Solution();
        project.Sql("UPDATE Vector SET ProcessingRunID = " + std::to_string(run) + " WHERE VectorID = " +
                    std::to_string(s.rows[0].zero));
        Run({&s});
        const auto v = Values(Page(Name(pairs.size() - 1) + ".html"), "Baseline Summary");
        // The two resource texts differ with the choice: one says that observed values were
        // wanted, the other that none were used.
        EXPECT_EQ(v.at("Baseline Met Data"), LoadStr(observed ? 59240 : 61292)) << observed;
    }
}

TEST_F(ReportSet, TheSummarySectionsValues)
{
    Run({&Solution()});
    const auto v = Values(Page(Name(0) + ".html"), "Baseline Summary");
    // 604800.5 s is one week of 604800 s and half a second, hence week 1 here and 0.500 seconds
    // below.
    EXPECT_EQ(v.at("Baseline Start Time Weeks"), "1");
    EXPECT_EQ(v.at("Baseline Stop Time Weeks"), "1");
    // Week 1 and half a second: 13 January 1980 without a time zone shift (the separators are
    // the converter's).
    const std::string start = v.at("Baseline Start Time Standard");
    EXPECT_EQ(start.rfind("80", 0), 0u) << start;
    // Times to the hundredth of a second.
    EXPECT_NE(start.find("13, 00:00:00.50"), std::string::npos) << start;
    EXPECT_EQ(v.at("Baseline Start Time Seconds"), "0.500");
    // The stop of 608400.5 less the start of 604800.5 is 3600 s, one hour.
    EXPECT_EQ(v.at("Baseline Occupation Time"), "01:00:00.00");
    // No run: an unnamed style with no filter on; nothing is flagged.
    EXPECT_EQ(v.at("Baseline Solution Acceptablity"), LoadStr(5156));
    // Black is the colour of a value that no filter flags, and the unnamed style has no filter
    // that could.
    for (const char* colour : {"Baseline Variance Ratio Color", "Baseline Reference Variance Color", "Baseline RMS Color"})
        EXPECT_EQ(v.at(colour), "black") << colour;
    EXPECT_EQ(v.at("Baseline Elevation Mask"), "0");
    EXPECT_EQ(v.at("Baseline Ephemeris"), LoadStr(61303));
    EXPECT_EQ(v.at("Baseline Met Data"), LoadStr(61292));
}

TEST_F(ReportSet, AReportFolderOutsideTheReportsFolderDeletesNothing)
{
    // The prompter answers in place of a message box and keeps the texts, so the test does not
    // wait for a user and can read the refusal.
    CScriptedPrompter prompter{IDOK};
    CPrompterScope scope(prompter);
    // The file lies in the working directory, which is where a relative reports folder would lead
    // a deletion.
    const fs::path keep = fs::current_path() / "keep-me.txt";
    std::ofstream(keep) << "x";
    // One root is relative and the other is the root of the file system. Both must be refused
    // before anything is removed.
    for (const char* root : {"relative/reports", "/"}) {
        tReporterBase::SetReportsDirectory(tString(root));
        Run({&Solution()});
        EXPECT_TRUE(fs::exists(keep)) << root;
        // Nothing may be shown either, as no page was written. The list was empty from the start,
        // so this covers both roots.
        EXPECT_TRUE(shown.empty()) << root;
    }
    fs::remove(keep);
    // One message for each of the two roots.
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_NE(prompter.LastText().find("not a folder inside"), std::string::npos) << prompter.LastText();
}

}  // namespace baseline_report_set_test

namespace baseline_report_set_test {

// The links of a page: every href and src value.
std::vector<std::string> Links(const std::string& page)
{
    std::vector<std::string> out;
    // The choice between href and src does not capture, so group 1 is the text between the quotes.
    const std::regex link("(?:href|src)=\"([^\"]*)\"");
    // The iterator refers to the page and the expression without copying them; both live until the
    // loop is done.
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

TEST_F(ReportSet, TheShippedTemplatesMakeValidPagesThatLinkEachOther)
{
    // This replaces the recording templates by a folder that holds none, so each template is found
    // in the shipped folder added next.
    tReporterBase::SetTemplateDirectory(tString(dir.path().c_str()));
    tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/solvane/Reports").c_str()));
    // A covariance of sub-millimetre errors, whose elements are shown in full and not as zeros.
    FerrixSolution& first = Solution();
    project.Sql("INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, "
                "CovarianceYZ, CovarianceZZ) VALUES (" + std::to_string(first.rows[0].zero) +
                ", 2.5e-7, -1.25e-7, 0.5e-7, 3e-7, 0, 4e-7)");
    Run({&first, &Solution()});
    const std::string folder = reports.path() + "/7";
    // The row for Y shows the stored XY of -1.25e-7 and YY of 3e-7 in exponent form, and its third
    // cell is empty.
    EXPECT_NE(Page(Name(0) + ".html").find("<tr><th>Y</th><td>-1.250000E-07</td><td>3.000000E-07</td><td></td></tr>"),
              std::string::npos)
        << Page(Name(0) + ".html");
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        ++pages;
        // The stock picture is the one file allowed that is not a page, and it is left out of the
        // markup check.
        if (entry.path().extension() != ".html") {
            EXPECT_EQ(entry.path().filename(), "NoTrack.Gif");
            continue;
        }
        // The command's messages and its exit code are read as one text. Equality with "0" and a
        // line end therefore asks for a parse that both succeeds and prints nothing.
        EXPECT_EQ(suite_testing::CommandOutput("xmllint --html --noout '" + path + "' 2>&1; echo $?"), "0\n") << path;
        const std::string page = Read(path);
        EXPECT_EQ(page.find("[$"), std::string::npos) << path;
        for (std::string target : Links(page)) {
            // An anchor is cut off before the file is looked for. A link inside the same page
            // becomes empty and then names the folder, which exists.
            target = target.substr(0, target.find('#'));
            // A target that begins with a slash is taken as it is; any other is looked up beside
            // the page.
            EXPECT_TRUE(fs::exists(target[0] == '/' ? target : folder + "/" + target)) << path << " links " << target;
        }
    }
    // Two baselines with a page, a contents page and a frame page each make six files, the summary
    // is the seventh and the picture the eighth.
    EXPECT_EQ(pages, 8);  // and the stock picture
}

TEST(ReportKind, OfAStoredVectorType)
{
    // The types 4, 0 and 7 have no case of their own and show the fallback to kind 0.
    const std::pair<int, int> cases[] = {{1, 2}, {5, 3}, {6, 1}, {4, 0}, {0, 0}, {7, 0}};
    for (const auto& [type, kind] : cases) EXPECT_EQ(ReportKindOfVectorType(type), kind) << type;
}

// The report of the selection: a one-row record for each selected pair whose vector is a
// baseline; epochs, pairs without a vector and other records passed over; the walk stops at a
// pair or a vector that is not there.
TEST_F(ReportSet, TheSelectionReportsItsPairsBaselineVectors)
{
    const auto S = [](long v) { return std::to_string(v); };
    // The URL holds a path relative to the project, and the test later expects it expanded to a
    // full path below the project folder.
    const long source = project.Sql("INSERT INTO SourceReference (Url, Type, fFileIsAvailable) VALUES "
                                    "('file:\\Baseline Processing/run1.ssf', 32, 1)");
    const long run = project.Sql("INSERT INTO [Processing Run] (TimeOfRun) VALUES (1000.0)");
    const long sol = project.Sql("INSERT INTO Solution (SolutionType, SolutionFrequency, RMS, Ratio, ReferenceVariance) "
                                 "VALUES (4, 4, 0.01, 5.0, 1.1)");
    // The segment IDs need no rows behind them: they are passed on as numbers and come back as the
    // row's two occupations.
    const auto occupation = [&](long segment) {
        return project.Sql("INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID], [Segment ID], SourceReferenceID) "
                           "VALUES (0, 0, 0, 0, " + S(segment) + ", 0)");
    };
    // A pair with a vector of that stored type (0: no vector).
    const auto pair = [&](int type, long from, long to, int number) {
        // Pair and vector refer to each other, so the pair is inserted with a vector ID of 0 and
        // completed once the vector has its own ID.
        const long p = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID) VALUES (" +
                                   S(occupation(from)) + ", " + S(occupation(to)) + ", 0)");
        if (type == 0) return std::pair<long, long>(p, 0);
        // The stored type goes into SolutionQuality and the solution's number into SatelliteCount,
        // the two columns from which SelectedSolutions takes kind and ordinal.
        const long v = project.Sql("INSERT INTO Vector (PointObsPairID, ProcessingRunID, SolutionID, SourceReferenceID, "
                                   "ProcessorType, SolutionQuality, SatelliteCount) VALUES (" + S(p) + ", " + S(run) +
                                   ", " + S(sol) + ", " + S(source) + ", " + S(type == 4 ? 0 : 1) + ", " + S(type) +
                                   ", " + S(number) + ")");
        project.Sql("UPDATE [Point Obs Pair] SET VectorID = " + S(v) + " WHERE PointObsPairID = " + S(p));
        return std::pair<long, long>(p, v);
    };
    // Each pair gets its own segment IDs and, where it has a vector, its own number, so a row
    // filled from the wrong pair would show in the comparison.
    const auto a = pair(4, 11, 12, 3), epoch = pair(1, 13, 14, 1), bare = pair(0, 15, 16, 0), b = pair(6, 17, 18, 7);
    const auto q = pair(5, 19, 20, 2);
    const auto handle = [](long id) { return tRecordHandle(static_cast<tTableType>(52), id); };

    tSelectionSet selection;
    // Of these four, a is kept. The epoch has kind 2 and q kind 3, and the bare pair has no
    // vector.
    for (long p : {a.first, epoch.first, bare.first, q.first}) selection.Append(static_cast<tTableType>(52), p);
    // A record of another table in the middle must not end the walk, as b comes after it and is
    // still expected.
    selection.Append(static_cast<tTableType>(27), 1);
    selection.Append(static_cast<tTableType>(52), b.first);
    EXPECT_EQ(ReportableSelectedPairs(selection), 2);
    const tSelectedSolutions chosen = SelectedSolutions(selection);
    ASSERT_EQ(chosen.records.size(), 2u);
    const std::string path = project.Folder() + "/Baseline Processing/run1.ssf";
    struct Expected {
        long vector;
        // Type 4 becomes kind 0 and type 6 kind 1. The numbers 3 and 7 and the segment IDs are
        // those given to a and b above.
        int kind, number, from, to;
    } const expected[] = {{a.second, 0, 3, 11, 12}, {b.second, 1, 7, 17, 18}};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const FerrixSolution& r = chosen.records[k];
        EXPECT_EQ(r.hostField, sol);
        EXPECT_EQ(r.kind, 1);  // a stored solution, whatever its vector's kind
        EXPECT_EQ(r.rows[0].kind, expected[k].kind);
        EXPECT_EQ(std::string(r.resultFile), path);
        ASSERT_EQ(r.rowCount, 1);
        EXPECT_EQ(r.rows[0].zero, expected[k].vector);
        EXPECT_EQ(r.rows[0].ordinal, expected[k].number);
        EXPECT_EQ(r.rows[0].firstOccupation, expected[k].from);
        EXPECT_EQ(r.rows[0].secondOccupation, expected[k].to);
    }
    // Only epochs and quick-kinematic vectors: nothing to report.
    tSelectionSet epochs;
    epochs.Add(0, handle(epoch.first));
    epochs.Add(0, handle(q.first));
    EXPECT_EQ(ReportableSelectedPairs(epochs), 0);
    // A pair that is not there, or a pair whose vector is not there, ends the walk.
    const long lost = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID) VALUES (0, 0, 999999)");
    for (long stop : {987654L, lost}) {
        tSelectionSet broken;
        // The missing entry stands between two good ones. The count of 1 shows that a was kept
        // before the stop and that b was not reached.
        for (long p : {a.first, stop, b.first}) broken.Append(static_cast<tTableType>(52), p);
        EXPECT_EQ(ReportableSelectedPairs(broken), 1) << stop;
    }
    // The report of the two: a summary of two rows, shown.
    ReportSelectedBaselines(selection);
    EXPECT_EQ(shown.back(), reports.path() + "/7/Summary.html");
    const std::string summary = Page("Summary.html");
    // A summary of two baselines has five section marks: the header, the table header, two lines
    // and the footer.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '@'), 5);
    // Values reads the first table line, which must be that of a, the pair selected first.
    EXPECT_EQ(Values(summary, "Table Line").at("Baseline Name"), "BL" + S(a.first));
}


// The style's coded choices as the page words them: an OTF search method other than 2 or 3 (1
// among them) has one text, any fit order but 1 is the higher-order interpolation.
TEST_F(ReportSet, StyleChoicesFallBackToTheirOtherText)
{
    const auto text = [](const tString& t) { return std::string(t.GetString()); };
    // The text for 0 serves as the reference. The values 1 and 7 must share it, while 2 and 3 must
    // differ from it and from each other.
    const std::string other = text(tBaselineReport::OTFSearchText(0));
    EXPECT_EQ(text(tBaselineReport::OTFSearchText(1)), other);
    EXPECT_EQ(text(tBaselineReport::OTFSearchText(7)), other);
    EXPECT_NE(text(tBaselineReport::OTFSearchText(2)), other);
    EXPECT_NE(text(tBaselineReport::OTFSearchText(3)), other);
    EXPECT_NE(text(tBaselineReport::OTFSearchText(2)), text(tBaselineReport::OTFSearchText(3)));
    EXPECT_STREQ(tBaselineReport::InterpolationText(0).GetString(), "Higher order");
    EXPECT_STREQ(tBaselineReport::InterpolationText(2).GetString(), "Higher order");
    EXPECT_STREQ(tBaselineReport::InterpolationText(1).GetString(), "Linear");
    // Any value but zero should read as yes, so -1 is used here and not 1.
    EXPECT_STREQ(tBaselineReport::YesNoText(-1).GetString(), "Yes");
    EXPECT_STRNE(tBaselineReport::YesNoText(0).GetString(), "Yes");
    EXPECT_NE(text(tBaselineReport::EphemerisText(0)), text(tBaselineReport::EphemerisText(2)));
    // The values 1 and 2 share one text, and 0 has a different one.
    EXPECT_EQ(text(tBaselineReport::EphemerisText(1)), text(tBaselineReport::EphemerisText(2)));
}

}  // namespace baseline_report_set_test
