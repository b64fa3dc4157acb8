// The GIS exports of the export dialog on a project with two feature tables: the four rows and
// their answers, the written data sets read back through GDAL (and shapelib), the fixed fields,
// selections, the overwrite question, and runs that stop part-way leaving no files behind.
#include "testing/CommandOutput.h"
#include "../../shell/tests/CADTestSupport.h"

#include "cad/gis-export/tGISExportFilter.h"
#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-export/tGISOptionsDialogs.h"
#include "cad/gis-writers/tDXFSectionFile.h"
#include "cad/gis-writers/tGISDGNWriter.h"
#include "cad/gis-writers/tGISDXFWriter.h"
#include "cad/gis-writers/tGISShapeWriter.h"
#include "platform/mfc/TempHeap.h"
#include "base/converter/Converters.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <fstream>
#include <string>

namespace gis_export_test {

namespace fs = std::filesystem;

// Runs a command line and returns its text. Most callers add 2>&1, so a tool's complaint lands in
// that text: an sqlite3 call is taken as done when the result is empty, and a GDAL call when its
// JSON starts at the first character.
std::string Shell(const std::string& command) { return suite_testing::CommandOutput(command); }

// The data set as GeoJSON, with whatever GDAL wrote to its error stream in front.
std::string GeoJSON(const std::string& path, const std::string& layer = "")
{
    // The path is quoted for the shell and the layer is not, so an empty layer adds no argument.
    // /vsistdout/ is GDAL's name for standard output, which spares a temporary file for the JSON.
    return Shell("ogr2ogr -f GeoJSON /vsistdout/ '" + path + "' " + layer + " 2>&1");
}

// The point coordinates of a GeoJSON text, in order.
std::vector<std::array<double, 3>> Coordinates(const std::string& json)
{
    std::vector<std::array<double, 3>> out;
    // Matches a point with three numbers, spaced as GDAL prints them. A line string opens with a
    // second bracket and a flat point has two numbers, so neither is picked up and neither shifts
    // the indexes that ExpectAt uses.
    const std::regex point("\"coordinates\": \\[ ([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+) \\]");
    for (std::sregex_iterator i(json.begin(), json.end(), point), end; i != end; ++i)
        out.push_back({std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3])});
    return out;
}

// The vertices of every line string of a GeoJSON text, in order; a missing height is NaN. A line
// of no length is a point as DGN draws one, and is left out.
std::vector<std::vector<std::array<double, 3>>> LineStrings(const std::string& json)
{
    std::vector<std::vector<std::array<double, 3>>> out;
    // Group 1 takes the whole run of bracketed vertices of one line, for example "[ 500, 1000,
    // 12.5 ], [ 540, 1020, 3 ] ". The second expression then cuts that run into single vertices,
    // whose third number may be absent.
    const std::regex line("\"LineString\", \"coordinates\": \\[ ((?:\\[[^\\]]*\\],? ?)+)\\]");
    const std::regex vertex("\\[ ([-0-9.e]+), ([-0-9.e]+)(?:, ([-0-9.e]+))? \\]");
    for (std::sregex_iterator i(json.begin(), json.end(), line), end; i != end; ++i) {
        // A copy with a name of its own: the inner iterators point into this string while they
        // run, so it must outlive them.
        const std::string text = (*i)[1];
        auto& vertices = out.emplace_back();
        // The outer loop's end serves here too, because a default-made regex iterator equals one
        // that has run out, whatever text it searched.
        for (std::sregex_iterator v(text.begin(), text.end(), vertex); v != end; ++v)
            vertices.push_back({std::stod((*v)[1]), std::stod((*v)[2]), (*v)[3].matched ? std::stod((*v)[3]) : std::nan("")});
        // Compares easting and northing and leaves the height out. The line is added first and
        // taken off again here, so the reference to it must not be used after this step.
        if (vertices.size() == 2 && vertices[0][0] == vertices[1][0] && vertices[0][1] == vertices[1][1])
            out.pop_back();
    }
    return out;
}

// Checks one point of the JSON, in GeoJSON's order: x is the easting and y the northing, so B,
// stored as northing 1010 and easting 520, is expected at (520, 1010). The assertion on the index
// leaves this helper before an element is read out of range; the calling test carries on.
void ExpectAt(const std::string& json, std::size_t index, double x, double y, double z)
{
    const auto points = Coordinates(json);
    ASSERT_LT(index, points.size()) << json;
    EXPECT_NEAR(points[index][0], x, 1e-6) << json;
    EXPECT_NEAR(points[index][1], y, 1e-6) << json;
    EXPECT_NEAR(points[index][2], z, 1e-6) << json;
}

// Whether a file holds the suite's unknown real, as text or as the bytes of a double.
bool HoldsTheNullReal(const std::string& path)
{
    // Binary, so that the bytes of a double arrive unchanged. A file that cannot be opened reads
    // as empty and answers false, which is why the callers pass names taken from the directory
    // listing.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const double null = 1e308;
    // The double in this machine's byte order. On a little-endian machine that is also how a
    // shapefile keeps its coordinates and measures, so an unknown that slipped into one would be
    // found here.
    const std::string binary(reinterpret_cast<const char*>(&null), sizeof null);
    // The long form is the start of the value printed in full without an exponent. The leading
    // digits are enough, so it is found whatever number of decimals follows.
    for (const std::string& form : {std::string("1e+308"), std::string("1e308"), std::string("1E+308"),
                                    std::string("100000000000000001097906362944045541740492309677"), binary})
        if (bytes.find(form) != std::string::npos)
            return true;
    return false;
}

// Counts hits, resuming one character after each, so overlapping ones count too. Callers look for
// "Feature" with both its quotes, which keeps the enclosing "FeatureCollection" out of the count.
int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Points A (two attribute records: a fence and a tree), B (none; null elevation), C (a fence
// whose post is no item of the menu), D (no coordinates).
const char* kPoints = "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES"
                      " (1, 'A', 1000, 500, 12.5), (2, 'B', 1010, 520, 1e308), (3, 'C', 1020, 540, 3),"
                      " (4, 'D', 1e308, 1e308, 1e308)";

// Gives each test its own project holding the points above, a dictionary with the features Fence
// Line and Tree, attribute records for A and C, and an empty output folder. A test asks Row for a
// filter, exports into the folder and reads the files back with outside tools.
class GISExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The commands started by Shell inherit this. Their output is matched as plain English
        // text with decimal points, which another locale could change.
        setenv("LC_ALL", "C", 1);
        CorvaneConverterRegisterClasses();
        // A failed assertion in SetUp keeps the test body from running, so the tests need not
        // check again that the project is open.
        ASSERT_TRUE(s_.Start());
        ASSERT_TRUE(s_.Open("gis", std::string(kPoints) + ";"));
        // Puts a reader in place that ignores the file name it is given and fills the dictionary
        // in memory. Fence Line gets one attribute each of text, number, menu and date, so that
        // its export passes through four kinds of field; Tree gets a single number.
        tFeatureTables::SetDictionaryIO(
            [](const tString&, CDataDictionary& d, long& checksum) {
                d.name = "Test";
                CDataFeature* fence = d.AddFeature();
                fence->name = "Fence Line";
                CFeatureAttribute* kind = fence->AddAttribute();
                kind->kind = CFeatureAttribute::Text;
                kind->name = "Kind";
                kind->textLength = 20;
                CFeatureAttribute* height = fence->AddAttribute();
                height->kind = CFeatureAttribute::Numeric;
                height->name = "Height";
                height->decimals = 2;
                CFeatureAttribute* post = fence->AddAttribute();
                post->kind = CFeatureAttribute::Menu;
                post->name = "Post";
                // All three texts of an item are the same, so the tests need not depend on which
                // of them is stored or exported. C's record below holds "Z", which is none of
                // these items.
                for (const char* item : {"A", "B", "C"}) {
                    CMenuOption* option = post->AddMenuOption();
                    option->name = item;
                    option->firstShortText = item;
                    option->secondShortText = item;
                }
                CFeatureAttribute* built = fence->AddAttribute();
                built->kind = CFeatureAttribute::Date;
                built->name = "Built";
                CDataFeature* tree = d.AddFeature();
                tree->name = "Tree";
                CFeatureAttribute* girth = tree->AddAttribute();
                girth->kind = CFeatureAttribute::Numeric;
                girth->name = "Girth";
                checksum = 1;
                return 1;
            },
            nullptr);
        ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
        // The reader is set through a static function and would outlast this fixture, so it is
        // taken out as soon as the import is done.
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        // Asked for rather than spelt out, because the feature's name holds a space; the SQL below
        // also puts the table name in brackets. Tree's table is written directly as FT_Tree.
        fence_ = tFeatureTables::FeatureTableName("Fence Line").GetString();
        // The SQL goes through a file because it is full of single quotes, which would clash with
        // the quoting of the shell command.
        const std::string script = s_.shell.dir.file("features.sql");
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before sqlite3 reads it. The date 36955 is the one read back later as
        // 2001-03-05, and 1e308 stands for an unknown height and an unknown date.
        std::ofstream(script) << "INSERT INTO [" << fence_ << "] (PointID, Kind, Height, Post, Built) VALUES"
                              << " (1, 'Wire', 1.25, 'B', 36955), (3, 'Rail', 1e308, 'Z', 1e308);"
                              << "INSERT INTO FT_Tree (PointID, Girth) VALUES (1, 0.8);\n";
        ASSERT_EQ(Shell("sqlite3 '" + s_.Database() + "' < '" + script + "' 2>&1"), "");
        // The feature rows went in through sqlite3, behind the back of the open project. Closing
        // and reopening it makes the program load the project with those rows in place.
        s_.shell.app->CloseProject();
        // Done while the project is closed. A file that is not there is no error: remove then just
        // returns false.
        fs::remove(s_.project + "/qvx_v160.DBS");
        ASSERT_NE(s_.shell.app->OpenDocumentFile(s_.project.c_str()), nullptr) << s_.shell.prompter.LastText();
        s_.shell.Pump();
        out_ = s_.shell.dir.file("out");
        fs::create_directories(out_);
    }

    // The filter of an export row: 4 DXF, 5 shapefile, 6 MIF, 7 DGN.
    template <class Filter>
    std::unique_ptr<Filter> Row(int row)
    {
        // The seam's maker gives a base pointer that owns the filter. The cast checks that the row
        // really makes the type the test asks for; a wrong type is reported and comes back as
        // null.
        std::unique_ptr<tFileFilter> made = tCADSeams::Current().exportRow[row]();
        auto* filter = dynamic_cast<Filter*>(made.get());
        EXPECT_NE(filter, nullptr);
        // Ownership moves from the base pointer to the typed one. Without the release, both would
        // delete the same filter.
        made.release();
        return std::unique_ptr<Filter>(filter);
    }
    // Turns on the eight fixed fields in this filter alone. The stored settings are not touched,
    // so a filter made later starts from them again.
    static void AllFields(tGISExportFilter& filter)
    {
        for (auto& f : filter.Fields().fields)
            f = 1;
    }
    std::string Out(const std::string& name) const { return out_ + "/" + name; }
    // Names without their folder, sorted because a directory is listed in no fixed order. The
    // tests compare the whole list, so a stray or leftover file fails them as much as a missing
    // one.
    std::vector<std::string> OutFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    cad_test::CADShell s_;
    // The table name the program gave the feature Fence Line.
    std::string fence_;
    // A folder inside the test's own directory. Several tests delete and recreate it between
    // formats, since OutFiles reports whatever lies in it.
    std::string out_;
};

TEST_F(GISExport, TheFourRowsAnswerTheExportDialog)
{
    // One export row with the answers expected of it. flagA is 1 for the two rows that write a set
    // of files for each class and 0 for the two that write a single drawing.
    struct Case {
        int row;
        unsigned name;
        const char* extension;
        int flagA;
        const char* filterEnd;
    };
    for (const Case& c : {Case{4, 50565, "dxf", 0, " (*.dxf)|*.dxf|"}, Case{5, 50568, "dbf", 1, "TODO|*.dbf|"},
                          Case{6, 50567, "mif", 1, "TODO|*.mif|"}, Case{7, 50566, "dgn", 0, " (*.dgn)|*.dgn|"}}) {
        SCOPED_TRACE(c.row);
        auto filter = Row<tGISExportFilter>(c.row);
        // Row returns null when the type does not fit, so this stops the test before the filter is
        // used.
        ASSERT_TRUE(filter);
        EXPECT_EQ(std::string(filter->FilterName(0).GetString()), LoadStr(c.name));
        EXPECT_EQ(std::string(filter->FilterDescription(0).GetString()), LoadStr(c.name));
        EXPECT_EQ(std::string(filter->FilterText(0).GetString()), c.extension);
        EXPECT_EQ(filter->FilterCategory(), 2);
        EXPECT_EQ(filter->UsesRecordChoice(0), 1);
        EXPECT_EQ(filter->FileDlgFlagA(), c.flagA);
        // Only the tail is compared, by cutting off as many characters as the expected ending has:
        // for DXF the last 15, " (*.dxf)|*.dxf|".
        const std::string text = filter->CommonDialogFileFilter(0).GetString();
        EXPECT_EQ(text.substr(text.size() - std::string(c.filterEnd).size()), c.filterEnd) << text;
    }
    // The list bar's Shapefile export names the shapefile row, so that it opens that writer.
    EXPECT_EQ(std::string(LoadStr(2182)), std::string(LoadStr(50568)));
    // Through the subsystem: the GIS rows follow the drawing export, in their order.
    tFilterArray filters;
    // Asks the subsystem for its whole list and then looks for the DXF row's name, so the test
    // does not depend on how many filters stand in front of the GIS ones.
    s_.cad->AppendExportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    std::vector<std::string> names;
    for (auto& f : filters)
        names.push_back(f->FilterName(0).GetString());
    const auto gis = std::find(names.begin(), names.end(), std::string(LoadStr(50565)));
    ASSERT_NE(gis, names.end());
    // The comparison below copies four names from the first GIS row on, so there must be that many
    // left.
    ASSERT_LE(gis + 4, names.end());
    EXPECT_EQ(std::vector<std::string>(gis, gis + 4),
              (std::vector<std::string>{LoadStr(50565), LoadStr(50568), LoadStr(50567), LoadStr(50566)}));
}

TEST_F(GISExport, ShapefilesHoldAFeaturePerAttributeRecordAndPntPosnForTheRest)
{
    auto filter = Row<tGISShapeExportFilter>(5);
    AllFields(*filter);
    tExportOptions all;
    // Of the name "any.dbf" just the folder matters here: the files are named after the feature
    // classes, with "Fence Line" becoming "FenceLin", eight characters and no space.
    ASSERT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &all), 1) << s_.shell.prompter.LastText();
    // Two steps for each object of the project: four points make 8. D counts as well, although it
    // has no coordinates and is not written.
    EXPECT_EQ(filter->ProgressTotal(), 8);
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"FenceLin.dbf", "FenceLin.shp", "FenceLin.shx", "PntPosn.dbf", "PntPosn.shp",
                                                    "PntPosn.shx", "Tree.dbf", "Tree.shp", "Tree.shx"}));
    // B alone is a plain point, at elevation 0; A's two records and C's fence are features.
    const std::string points = GeoJSON(Out("PntPosn.shp"));
    // True when the text begins with "{", that is, when GDAL put no warning in front of the JSON.
    ASSERT_EQ(points.rfind("{", 0), 0u) << points;
    EXPECT_EQ(Occurrences(points, "\"Feature\""), 1) << points;
    EXPECT_NE(points.find("\"Point_Name\": \"B\""), std::string::npos) << points;
    ExpectAt(points, 0, 520, 1010, 0);
    const std::string fences = GeoJSON(Out("FenceLin.shp"));
    ASSERT_EQ(fences.rfind("{", 0), 0u) << fences;
    // One feature for each fence record, A's first and C's second, which is the order the two
    // position checks below rely on.
    EXPECT_EQ(Occurrences(fences, "\"Feature\""), 2) << fences;
    EXPECT_NE(fences.find("\"Kind\": \"Wire\""), std::string::npos) << fences;
    EXPECT_NE(fences.find("\"Post\": \"B\""), std::string::npos) << fences;
    EXPECT_NE(fences.find("\"Built\": \"2001-03-05\""), std::string::npos) << fences;
    ExpectAt(fences, 0, 500, 1000, 12.5);
    ExpectAt(fences, 1, 540, 1020, 3);
    // C's post "Z" is no item: the value is missing rather than the first item's.
    EXPECT_EQ(Occurrences(fences, "\"Post\": \"A\""), 0) << fences;
    EXPECT_NE(fences.find("\"Kind\": \"Rail\""), std::string::npos) << fences;
    const std::string trees = GeoJSON(Out("Tree.shp"));
    EXPECT_EQ(Occurrences(trees, "\"Feature\""), 1) << trees;
    EXPECT_NE(trees.find("\"Point_Name\": \"A\""), std::string::npos) << trees;
    // The field "Elev Obs" reads back with an underscore for its space. The value is A's
    // elevation, so a feature carries the fixed fields of its point beside its own attributes.
    EXPECT_NE(trees.find("\"Elev_Obs\": 12.5"), std::string::npos) << trees;
    // shapelib agrees on the record count.
    const std::string dump = Shell("dbfdump '" + Out("FenceLin.dbf") + "' 2>&1");
    EXPECT_NE(dump.find("Wire"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Rail"), std::string::npos) << dump;
}

TEST_F(GISExport, EachFormatWritesWhatGDALReads)
{
    struct Case {
        int row;
        const char* file;
        std::vector<std::string> made;
    };
    for (const Case& c : {Case{4, "plan.dxf", {"plan.dxf"}},
                          Case{6, "any.mif", {"FenceLin.mid", "FenceLin.mif", "PntPosn.mid", "PntPosn.mif", "Tree.mid", "Tree.mif"}},
                          Case{7, "plan.dgn", {"plan.dgn"}}}) {
        SCOPED_TRACE(c.file);
        // Each format starts from an empty folder, because the list of files is compared whole.
        fs::remove_all(out_);
        fs::create_directories(out_);
        auto filter = Row<tGISExportFilter>(c.row);
        tExportOptions all;
        ASSERT_EQ(filter->ExportFile(0, Out(c.file).c_str(), &all), 1) << s_.shell.prompter.LastText();
        EXPECT_EQ(OutFiles(), c.made);
        // The last name of the sorted list is the one GDAL opens: "Tree.mif" rather than its
        // companion "Tree.mid", or the drawing itself where there is one file.
        const std::string json = GeoJSON(Out(c.made.back()));
        ASSERT_EQ(json.rfind("{", 0), 0u) << json;
        EXPECT_GE(Occurrences(json, "\"Feature\""), 1) << json;
    }
}

// B's elevation and C's fence height are unknown, and so are every point's observation date, time
// and precisions: no format writes the suite's unknown real for them.
TEST_F(GISExport, UnknownValuesLeaveAsEachFormatsOwnNoData)
{
    // Written straight to the database while the project is open, this time without reopening it.
    // The export reads the point afresh when it runs, as the check for KERB at the end shows.
    ASSERT_EQ(Shell("sqlite3 '" + s_.Database() + "' \"UPDATE Point SET FeatureCode = 'KERB', Description = 'north side'"
                    " WHERE Name = 'B'\" 2>&1"), "");
    for (int row : {4, 5, 6, 7}) {
        SCOPED_TRACE(row);
        fs::remove_all(out_);
        fs::create_directories(out_);
        auto filter = Row<tGISExportFilter>(row);
        AllFields(*filter);
        tExportOptions all;
        const char* file = row == 4 ? "plan.dxf" : row == 5 ? "any.dbf" : row == 6 ? "any.mif" : "plan.dgn";
        ASSERT_EQ(filter->ExportFile(0, Out(file).c_str(), &all), 1) << s_.shell.prompter.LastText();
        // Every file of the run is searched, including index and attribute files, so an unknown is
        // caught in whichever part of a data set it turns up.
        for (const std::string& name : OutFiles())
            EXPECT_FALSE(HoldsTheNullReal(Out(name))) << name;
    }
    // The shapefile's measures are its no-data (below -1e38), and B carries its code and
    // description.
    fs::remove_all(out_);
    fs::create_directories(out_);
    auto shapes = Row<tGISExportFilter>(5);
    AllFields(*shapes);
    tExportOptions all;
    ASSERT_EQ(shapes->ExportFile(0, Out("any.dbf").c_str(), &all), 1);
    // ogrinfo prints fields by name and type. The shapefile's ten-character limit turns "Feature
    // Code" into Feature_Co and "Description" into Descriptio.
    const std::string info = Shell("ogrinfo -al '" + Out("PntPosn.shp") + "' 2>&1");
    EXPECT_NE(info.find("Feature_Co (String) = KERB"), std::string::npos) << info;
    EXPECT_NE(info.find("Descriptio (String) = north side"), std::string::npos) << info;
    EXPECT_EQ(info.find("e+308"), std::string::npos) << info;
}

TEST_F(GISExport, ASelectionExportsOnlyItsPoints)
{
    tSelectionSet* selection = s_.cad->TheClient()->TheSelectionSet();
    ASSERT_NE(selection, nullptr);
    selection->Append(static_cast<tTableType>(27), 2);
    selection->Append(static_cast<tTableType>(25), 1);
    selection->Append(static_cast<tTableType>(27), 99);
    selection->Append(static_cast<tTableType>(27), 1);
    auto filter = Row<tGISShapeExportFilter>(5);
    // The 1 makes the export follow the selection; default options, as in the tests above, take
    // the whole project.
    tExportOptions selected{1, 0};
    ASSERT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &selected), 1) << s_.shell.prompter.LastText();
    EXPECT_EQ(filter->ProgressTotal(), 8);
    // B is written as a plain point, and A gives one fence and one tree. C's fence is not
    // selected, so FenceLin holds one feature here instead of two.
    EXPECT_EQ(Occurrences(GeoJSON(Out("PntPosn.shp")), "\"Feature\""), 1);
    EXPECT_EQ(Occurrences(GeoJSON(Out("FenceLin.shp")), "\"Feature\""), 1);
    EXPECT_EQ(Occurrences(GeoJSON(Out("Tree.shp")), "\"Feature\""), 1);
}

// The project's lines: A to C on the layer "Fences", B (unknown elevation) to A on a layer that is
// gone, C to D (D has no coordinates: left out). Each format writes the two as lines between their
// ends, named by them; a selection exports only its lines.
TEST_F(GISExport, LinesLeaveAsLineFeaturesBetweenTheirEnds)
{
    ASSERT_EQ(Shell("sqlite3 '" + s_.Database() + "' \"UPDATE Point SET FeatureCode = 'FENCE' WHERE Name = 'A';"
                    " INSERT INTO Layer (LayerID, Name) VALUES (50, 'Fences');"
                    " INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES"
                    " (1, 1, 3, 50), (2, 2, 1, 77), (3, 3, 4, 50)\" 2>&1"), "");
    struct Case {
        int row;
        const char* file;
        const char* lines;  // the data set GDAL reads the lines from
        bool fields;        // whether it carries the line's fields
    };
    for (const Case& c : {Case{5, "any.dbf", "Lines.shp", true}, Case{6, "any.mif", "Lines.mif", true},
                          Case{4, "plan.dxf", "plan.dxf", false}, Case{7, "plan.dgn", "plan.dgn", false}}) {
        SCOPED_TRACE(c.file);
        fs::remove_all(out_);
        fs::create_directories(out_);
        auto filter = Row<tGISExportFilter>(c.row);
        tExportOptions all;
        ASSERT_EQ(filter->ExportFile(0, Out(c.file).c_str(), &all), 1) << s_.shell.prompter.LastText();
        // Two steps for each of the four points and three lines: 2 * (4 + 3) = 14. The line to D
        // is counted although it is left out of the files.
        EXPECT_EQ(filter->ProgressTotal(), 14);
        for (const std::string& name : OutFiles())
            EXPECT_FALSE(HoldsTheNullReal(Out(name))) << name;
        const std::string json = GeoJSON(Out(c.lines));
        ASSERT_EQ(json.rfind("{", 0), 0u) << json;
        // A to C with their heights, B (at 0: its elevation is unknown) to A; MapInfo is flat.
        const auto lines = LineStrings(json);
        // A DXF or DGN holds the points in the same file as the lines. LineStrings has dropped the
        // zero-length ones that DGN draws for points, so what remains is the two real lines.
        ASSERT_EQ(lines.size(), 2u) << json;
        // Easting, northing, height of each end, in the order of the line records. B's unknown
        // elevation appears as 0.
        const std::vector<std::array<double, 3>> ends[2] = {{{500, 1000, 12.5}, {540, 1020, 3}}, {{520, 1010, 0}, {500, 1000, 12.5}}};
        // Both ends of both lines are compared on each axis. A height that the format does not
        // keep came back as NaN and is passed over.
        for (int l = 0; l < 2; ++l) {
            ASSERT_EQ(lines[l].size(), 2u) << json;
            for (int v = 0; v < 2; ++v)
                for (int axis = 0; axis < 3; ++axis)
                    if (!std::isnan(lines[l][v][axis]))
                        EXPECT_NEAR(lines[l][v][axis], ends[l][v][axis], 1e-6) << json;
        }
        if (!c.fields)
            continue;
        // (The shapefile cuts "Feature Code" to ten characters, MapInfo keeps it whole.)
        EXPECT_TRUE(std::regex_search(json, std::regex("\"From_Point\": \"A\", \"To_Point\": \"C\", \"Feature_Co(de)?\": "
                                                       "\"FENCE\", \"Layer\": \"Fences\"")))
            << json;
        EXPECT_NE(json.find("\"From_Point\": \"B\", \"To_Point\": \"A\""), std::string::npos) << json;
    }

    fs::remove_all(out_);
    fs::create_directories(out_);
    tSelectionSet* selection = s_.cad->TheClient()->TheSelectionSet();
    ASSERT_NE(selection, nullptr);
    selection->Append(static_cast<tTableType>(25), 2);
    auto filter = Row<tGISShapeExportFilter>(5);
    tExportOptions selected{1, 0};
    ASSERT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &selected), 1) << s_.shell.prompter.LastText();
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"Lines.dbf", "Lines.shp", "Lines.shx"}));
    const std::string shapes = Shell("ogrinfo -ro -al '" + Out("Lines.shp") + "' 2>&1");
    EXPECT_NE(shapes.find("Geometry: 3D Line String"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("Feature Count: 1"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("From_Point (String) = B"), std::string::npos) << shapes;
}

// Curves and arcs leave as line features along the vertices the plan draws them through: a
// curve from A to C leaving north and arriving north-east (the table keeps bearings clockwise
// from north, in degrees) with billow 0.25, and a quarter arc about
// F from G to H (counter-clockwise, the minor way); a curve to D (no coordinates) is left out.
TEST_F(GISExport, CurvesAndArcsLeaveAsLinesOfTheirFitVertices)
{
    // F, G and H become points 5 to 7. The arc's own centre coordinates are unknown, so its centre
    // has to come from point F, and curve 2 ends at D.
    ASSERT_EQ(Shell("sqlite3 '" + s_.Database() + "' \"INSERT INTO Layer (LayerID, Name) VALUES (51, 'Kerbs');"
                    " INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES"
                    " (5, 'F', 1000, 600, 1e308), (6, 'G', 1000, 620, 4), (7, 'H', 1020, 600, 8);"
                    " INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, StartBearing, EndBearing, Billow, LayerID,"
                    " LineStyleID) VALUES (1, 1, 3, 0, 45, 0.25, 51, 0), (2, 3, 4, 0, 0, 0.3, 51, 0);"
                    " INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag,"
                    " LayerID, LineStyleID) VALUES (1, 6, 7, 5, 1e308, 1e308, 1, 51, 0)\" 2>&1"),
              "");
    // The cubic of the curve, as an oracle of its own.
    const double chord = std::hypot(40.0, 20.0), reach = 0.25 * chord;
    // The second point lies due north of A, at about (500, 1011.18). The third lies back from C
    // against its 45 degree bearing, by 11.18 * 0.7071 = 7.91 on each axis, at about (532.09,
    // 1012.09).
    const double p[4][2] = {{500, 1000}, {500, 1000 + reach}, {540 - reach * std::sqrt(0.5), 1020 - reach * std::sqrt(0.5)}, {540, 1020}};
    // The cubic Bezier form for one axis, 0 for easting and 1 for northing. It gives A at t = 0, C
    // at t = 1 and about (517.04, 1011.23) halfway.
    const auto cubic = [&](double t, int axis) {
        const double u = 1 - t;
        return u * u * u * p[0][axis] + 3 * u * u * t * p[1][axis] + 3 * u * t * t * p[2][axis] + t * t * t * p[3][axis];
    };
    struct Case {
        int row;
        const char* file;
        const char* lines;
        bool flat;    // MapInfo is flat
        double near;  // the coordinates as the format keeps them
    };
    for (const Case& c : {Case{5, "any.dbf", "Lines.shp", false, 1e-6}, Case{6, "any.mif", "Lines.mif", true, 1e-3},
                          Case{4, "plan.dxf", "plan.dxf", false, 1e-3}, Case{7, "plan.dgn", "plan.dgn", false, 1e-3}}) {
        SCOPED_TRACE(c.file);
        fs::remove_all(out_);
        fs::create_directories(out_);
        auto filter = Row<tGISExportFilter>(c.row);
        tExportOptions all;
        ASSERT_EQ(filter->ExportFile(0, Out(c.file).c_str(), &all), 1) << s_.shell.prompter.LastText();
        // Seven points, two curves and one arc, two steps each, make 20. The curve to D is counted
        // although it is not written.
        EXPECT_EQ(filter->ProgressTotal(), 2 * (7 + 2 + 1));
        const std::string json = GeoJSON(Out(c.lines));
        const auto lines = LineStrings(json);
        ASSERT_EQ(lines.size(), 2u) << json;
        const double near = c.near;
        // The curve: nine vertices, its ends on A and C, each on the cubic, the height running
        // from A's 12.5 to C's 3.
        const auto& curve = lines[0];
        ASSERT_EQ(curve.size(), 9u) << json;
        // Two passes are needed: the height at a vertex depends on its share of the whole length
        // in plan, so the total must be known before the first height can be checked. Halfway
        // along, it would be 12.5 - 9.5 / 2 = 7.75.
        double along = 0, length = 0;
        for (std::size_t v = 1; v < curve.size(); ++v)
            length += std::hypot(curve[v][0] - curve[v - 1][0], curve[v][1] - curve[v - 1][1]);
        // The vertices lie at equal steps of the curve's parameter, not of its length: vertex v
        // belongs to t = v / 8, so the nine of them run from 0 to 1.
        for (std::size_t v = 0; v < curve.size(); ++v) {
            if (v > 0)
                along += std::hypot(curve[v][0] - curve[v - 1][0], curve[v][1] - curve[v - 1][1]);
            EXPECT_NEAR(curve[v][0], cubic(v / 8.0, 0), near) << v;
            EXPECT_NEAR(curve[v][1], cubic(v / 8.0, 1), near) << v;
            if (!c.flat && !std::isnan(curve[v][2]))
                EXPECT_NEAR(curve[v][2], 12.5 + (3 - 12.5) * along / length, 1e-3) << v;
        }
        // The arc: every vertex 20 m from F, no more than two degrees apart, G to H through the
        // north-east.
        const auto& arc = lines[1];
        // A quarter circle in steps of at most two degrees needs 90 / 2 = 45 pieces, hence at
        // least 46 vertices.
        ASSERT_GE(arc.size(), 46u) << json;
        EXPECT_NEAR(arc.front()[0], 620, near);
        EXPECT_NEAR(arc.front()[1], 1000, near);
        EXPECT_NEAR(arc.back()[0], 600, near);
        EXPECT_NEAR(arc.back()[1], 1020, near);
        // The distance check keeps the vertices on the circle, and the two bounds keep them in the
        // quarter north-east of F. An arc drawn the long way round would pass the first check and
        // fail these. The distance gets twice the tolerance because both rounded coordinates enter
        // it.
        for (const auto& vertex : arc) {
            EXPECT_NEAR(std::hypot(vertex[0] - 600, vertex[1] - 1000), 20, 2 * near);
            EXPECT_GE(vertex[0], 600 - near);
            EXPECT_GE(vertex[1], 1000 - near);
        }
        // The fields are read from the shapefile alone. A has no feature code in this test, so the
        // curve's Feature_Co must be null and not some default text.
        if (c.row == 5) {
            const std::string shapes = Shell("ogrinfo -ro -al '" + Out("Lines.shp") + "' 2>&1");
            EXPECT_NE(shapes.find("Feature Count: 2"), std::string::npos) << shapes;
            EXPECT_TRUE(std::regex_search(json, std::regex("\"From_Point\": \"A\", \"To_Point\": \"C\", \"Feature_Co\": "
                                                           "null, \"Layer\": \"Kerbs\""))) << json;
            EXPECT_NE(json.find("\"From_Point\": \"G\", \"To_Point\": \"H\""), std::string::npos) << json;
        }
    }

    // A selection of the curve alone exports it alone.
    fs::remove_all(out_);
    fs::create_directories(out_);
    tSelectionSet* selection = s_.cad->TheClient()->TheSelectionSet();
    ASSERT_NE(selection, nullptr);
    // Table 20 holds the curves. The arc shares the data set "Lines" with them, so a feature count
    // of 1 shows that it was not selected along with the curve.
    selection->Append(static_cast<tTableType>(20), 1);
    auto filter = Row<tGISShapeExportFilter>(5);
    tExportOptions selected{1, 0};
    ASSERT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &selected), 1) << s_.shell.prompter.LastText();
    const std::string shapes = Shell("ogrinfo -ro -al '" + Out("Lines.shp") + "' 2>&1");
    EXPECT_NE(shapes.find("Feature Count: 1"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("To_Point (String) = C"), std::string::npos) << shapes;
}

TEST_F(GISExport, ExistingFilesOfTheWritersNamesAreReplacedOnlyWhenAllowed)
{
    // The file the old check looked for does not count; the writer's own name does.
    std::ofstream(Out("Fence Line.shp")) << "mine";
    auto filter = Row<tGISShapeExportFilter>(5);
    tExportOptions all;
    // The first run finds no file under a name it will write, so it must finish without asking. It
    // also leaves the nine files that the second run then collides with.
    ASSERT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &all), 1);
    EXPECT_EQ(s_.shell.prompter.Prompts().size(), 0u) << s_.shell.prompter.LastText();

    s_.shell.prompter.Answer(IDNO);
    std::ofstream(Out("FenceLin.dbf"), std::ios::trunc) << "mine";
    // Taken before the refused run. An unchanged time afterwards shows that the answer No came
    // before any file was written again, and the text "mine" shows the same for FenceLin.dbf.
    const auto before = fs::last_write_time(Out("PntPosn.shp"));
    EXPECT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &all), 0);
    ASSERT_EQ(s_.shell.prompter.Prompts().size(), 1u);
    const CPrompt& asked = s_.shell.prompter.Prompts().back();
    // No is the default button, so a hasty Enter keeps the existing files.
    EXPECT_EQ(MessageBoxDefaultButton(asked.type), IDNO);
    const std::string text = asked.text.GetString();
    // The question names every file about to be replaced, class by class with .shp, .shx and .dbf
    // for each. "Fence Line.shp" is in the folder but not in the list.
    EXPECT_EQ(text, std::string(LoadStr(59)) + "PntPosn.shp\nPntPosn.shx\nPntPosn.dbf\nFenceLin.shp\nFenceLin.shx\nFenceLin.dbf\n"
                        "Tree.shp\nTree.shx\nTree.dbf\n" + LoadStr(61));
    EXPECT_EQ(fs::last_write_time(Out("PntPosn.shp")), before);
    std::ifstream mine(Out("FenceLin.dbf"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");

    // The same filter object runs again after the refusal, and this time the file holding "mine"
    // gives way to a real one with both fences.
    s_.shell.prompter.Answer(IDYES);
    EXPECT_EQ(filter->ExportFile(0, Out("any.dbf").c_str(), &all), 1);
    EXPECT_EQ(Occurrences(GeoJSON(Out("FenceLin.shp")), "\"Feature\""), 2);
}

// A filter whose writer stops the run part-way: Cancel pressed after some features, or a batch
// that cannot be written.
template <class Writer, class Settings>
class StoppingWriter : public Writer {
public:
    // Mode 0 presses Cancel and any other mode reports a full disk; both happen at the feature
    // numbered after.
    StoppingWriter(const tString& folder, Settings** f, const tGISFeatureSchema* schema, int mode, int after)
        : Writer(folder, f, schema), mode_(mode), after_(after)
    {
    }
    // The real writer takes the feature first, so batches are flushed as in a normal run. The
    // counts then match exactly once. Cancel just presses the button and returns the writer's own
    // result, leaving the export to notice it, while the other mode returns a message, which ends
    // the run as an error.
    tOptionalString AddFeature(tGISFeature** feature) override
    {
        tOptionalString result = Writer::AddFeature(feature);
        Seen() = ++count_;
        if (count_ == static_cast<std::size_t>(after_)) {
            if (mode_ == 0)
                tGISExportProgress::Current().bar->PressCancel();
            else
                return tOptionalString(tString("The disk is full."));
        }
        return result;
    }

    // How many features the last such writer was given, kept after the run has dropped it.
    static std::size_t& Seen()
    {
        // One counter for each combination of template arguments, so the shapefile and DXF runs do
        // not mix. A new writer's first feature sets it back to 1.
        static std::size_t seen = 0;
        return seen;
    }

private:
    int mode_, after_;
    std::size_t count_ = 0;
};

template <class Filter, class Writer, class Settings>
class StoppingFilter : public Filter {
public:
    // Used in place of the real filter to test what ExportFile does when its writer stops.
    // Everything but CreateWriter comes from the base filter.
    StoppingFilter(int mode, int after) : mode_(mode), after_(after) {}
    tGISFormatWriter* CreateWriter(const tString& folder) override
    {
        // MakeWriterSettings returns the common base type and the cast is not checked, so the
        // Settings argument has to be the type that this Filter really makes. The "this->" is
        // needed because the base class depends on a template argument.
        auto* settings = static_cast<Settings*>(this->MakeWriterSettings());
        return new StoppingWriter<Writer, Settings>(folder, &settings, this->definitions_.get(), mode_, after_);
    }

private:
    int mode_, after_;
};
using StoppingShapeFilter = StoppingFilter<tGISShapeExportFilter, tGISShapeWriter, tGISCoordinateFormatter>;
using StoppingDXFFilter = StoppingFilter<tGISDXFExportFilter, tGISDXFWriter, tGISDXFWriterSettings>;

TEST_F(GISExport, ARunThatStopsLeavesNoFilesOfIt)
{
    // 600 more points: the writer flushes its first batch of 500 before the stop.
    ASSERT_EQ(Shell("sqlite3 '" + s_.Database() +
                  "' \"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 609)"
                  " INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) SELECT i, 'P' || i, 2000 + i, 3000 + i, 1 FROM n\" 2>&1"),
              "");
    struct Case {
        int mode;
        const char* shown;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "The disk is full."}}) {
        SCOPED_TRACE(c.mode);
        StoppingShapeFilter filter(c.mode, 550);
        tExportOptions all;
        // Prompts pile up over the cases, so each case counts from where it began.
        const std::size_t prompts = s_.shell.prompter.Prompts().size();
        EXPECT_EQ(filter.ExportFile(0, Out("any.dbf").c_str(), &all), 0);
        EXPECT_EQ(OutFiles(), std::vector<std::string>{});
        // A cancelled run ends without a message, since the user asked for it. A failed batch
        // gives exactly one, with the writer's own text.
        if (*c.shown) {
            ASSERT_EQ(s_.shell.prompter.Prompts().size(), prompts + 1);
            EXPECT_EQ(s_.shell.prompter.LastText(), c.shown);
        } else {
            EXPECT_EQ(s_.shell.prompter.Prompts().size(), prompts);
        }
        // The writer had flushed its first batch before the stop, and went with its working files.
        EXPECT_EQ(filter.Writer(), nullptr);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_GE((StoppingWriter<tGISShapeWriter, tGISCoordinateFormatter>::Seen()), 550u);
    }
    // A drawing is written beside the one it replaces: a stopped run drops its working file and
    // leaves the old drawing alone.
    std::ofstream(Out("plan.dxf")) << "mine";
    // Mode 0 again, so the drawing is stopped by Cancel at its 550th feature.
    StoppingDXFFilter dxf(0, 550);
    tExportOptions all;
    EXPECT_EQ(dxf.ExportFile(0, Out("plan.dxf").c_str(), &all), 0);
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"plan.dxf"});
    std::ifstream mine(Out("plan.dxf"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
}

TEST_F(GISExport, WriterSettingsFollowTheFileFormat)
{
    struct Case {
        int format;
        const char* end;
        int oem;
    };
    auto filter = Row<tGISMIFExportFilter>(6);
    // Formats 0 and 1 both end lines with CR LF and differ in the OEM characters, which 0 alone
    // turns on. 2 gives LF and 3 gives CR. 7 is no known format and leaves the terminator empty.
    for (const Case& c : {Case{0, "\r\n", 1}, Case{1, "\r\n", 0}, Case{2, "\n", 0}, Case{3, "\r", 0}, Case{7, "", 0}}) {
        SCOPED_TRACE(c.format);
        filter->General().fileFormat = c.format;
        // Alternates the dimensions with the format so that both values are met: formats 0 and 2
        // write heights, while 1, 3 and 7 have dimensions 1 and do not.
        filter->General().dimensions = c.format % 2;
        std::unique_ptr<tGISCoordinateFormatter> s(filter->MakeWriterSettings());
        EXPECT_EQ(std::string(s->Settings().LineTerminator.GetString()), c.end);
        EXPECT_EQ(s->Settings().OemText, c.oem);
        EXPECT_EQ(s->Settings().WriteHeights, c.format % 2 ? 0 : 1);
        EXPECT_EQ(s->Settings().CoordinateKind, 3);
    }
}

TEST_F(GISExport, TheDXFSettingsReachTheWriterAsTheyAreMeant)
{
    // Two of these values arrive turned round: Auto Text Size 1 becomes fixedTextSize 0, and Block
    // Origin 0 becomes vertexPlacement 1. The whole number 12 becomes the real text size 12.0.
    tAppConfig::Put("General", "GIS DXF Use Blocks", 1L);
    tAppConfig::Put("General", "GIS DXF Use Underscores", 1L);
    tAppConfig::Put("General", "GIS DXF Use One Layer", 0L);
    tAppConfig::Put("General", "GIS DXF Auto Text Size", 1L);
    tAppConfig::Put("General", "GIS DXF Text Size", 12L);
    tAppConfig::Put("General", "GIS DXF Block Origin", 0L);
    tAppConfig::Put("General", "GIS DXF Layer Name", "Fence and Posts");
    auto filter = Row<tGISDXFExportFilter>(4);
    std::unique_ptr<tGISCoordinateFormatter> made(filter->MakeWriterSettings());
    // A cast to a reference throws when the type is wrong, so a filter that made other settings
    // fails the test here.
    auto& s = dynamic_cast<tGISDXFWriterSettings&>(*made);
    EXPECT_EQ(s.useBlocks, 1);
    EXPECT_EQ(std::string(s.layerName.GetString()), "Fence_and_Posts");
    EXPECT_EQ(s.vertexPlacement, 1);
    EXPECT_EQ(s.fixedTextSize, 0);
    EXPECT_EQ(s.textSize, 12.0);
    // The underscores are put in for the writer only; the stored layer name must keep its spaces
    // for the dialog to show.
    tString stored;
    ASSERT_TRUE(tAppConfig::Get("General", "GIS DXF Layer Name", stored));
    EXPECT_EQ(std::string(stored.GetString()), "Fence and Posts");
}

TEST_F(GISExport, SettingsGroupsLoadWholeOrTakeTheirDefaults)
{
    // With one value of the group gone, the stored format 2 must not be used on its own: the load
    // falls back to 0 until the dimensions exist too.
    tAppConfig::DeleteValue("General", "GIS Dimensions");
    tAppConfig::Put("General", "GIS File Format", 2L);
    EXPECT_EQ(tGISExportSettings::LoadGeneral().fileFormat, 0);
    tAppConfig::Put("General", "GIS Dimensions", 1L);
    EXPECT_EQ(tGISExportSettings::LoadGeneral().fileFormat, 2);
    EXPECT_EQ(tGISExportSettings::LoadGeneral().dimensions, 1);

    // Every DXF value but the layer name: all defaults.
    tGISDXFOptions dxf;
    // Both values differ from the defaults, 0 and 10, so the fallback after the layer name is
    // deleted can be told from a real load.
    dxf.useBlocks = 1;
    dxf.textSize = 30;
    dxf.layerName = "L";
    tGISExportSettings::StoreDXF(dxf);
    EXPECT_EQ(tGISExportSettings::LoadDXF().textSize, 30);
    ASSERT_TRUE(tAppConfig::DeleteValue("General", "GIS DXF Layer Name"));
    EXPECT_EQ(tGISExportSettings::LoadDXF().textSize, 10);
    EXPECT_EQ(tGISExportSettings::LoadDXF().useBlocks, 0);
    EXPECT_EQ(std::string(tGISExportSettings::LoadDXF().layerName.GetString()), LoadStr(55331));

    // The DGN origin goes through the length texts and back in metres.
    tGISDGNOptions dgn = tGISExportSettings::LoadDGN();
    // Loaded before anything is stored, so this is the default. The struct is then changed and
    // stored whole, which keeps the values not set here.
    EXPECT_EQ(dgn.snappable, 1);
    dgn.origin[0] = 1000;
    dgn.origin[1] = 2000.5;
    dgn.uor = 500;
    tGISExportSettings::StoreDGN(dgn);
    const tGISDGNOptions back = tGISExportSettings::LoadDGN();
    EXPECT_NEAR(back.origin[0], 1000, 1e-6);
    EXPECT_NEAR(back.origin[1], 2000.5, 1e-6);
    EXPECT_EQ(back.uor, 500);
    // The origin lives in the project's settings. One text that is no length drops the whole
    // group, so uor goes back to 1000 although 500 is still stored.
    ASSERT_TRUE(tProjCfg::Put("General", "GIS DGN Global Origin Y", "not a length"));
    EXPECT_EQ(tGISExportSettings::LoadDGN().uor, 1000);

    // 0 and 40 share one label, while 8 and 12 have their own.
    for (const auto& [units, text] : std::vector<std::pair<int, unsigned>>{{0, 50071}, {8, 50080}, {12, 50079}, {40, 50071}})
        EXPECT_EQ(std::string(tGISExportSettings::UnitLabel(units).GetString()), LoadStr(text)) << units;
}

// The user's stored choice wins; where the user has stored none, the project's options (what a
// project's template gave it) choose; the two later fields load on their own.
TEST_F(GISExport, FieldChoicesComeFromTheUserElseFromTheProjectsOptions)
{
    // In the order of the fields array, so that names[i] is the stored name of fields[i].
    const char* names[] = {"GIS PointName", "GIS Date", "GIS Time", "GIS Elevation", "GIS H Precision",
                           "GIS V Precision", "GIS Code", "GIS Description"};
    for (const char* name : names)
        tAppConfig::DeleteValue("General", name);
    tAppConfig::DeleteValue("General", "GIS Menu Type");
    // Packs a load into one text: eight digits for the fields in order, a slash, and the menu
    // type. "10010011/2" is name, elevation, code and description on, with menu type 2.
    auto loaded = [] {
        const tGISFieldSelections s = tGISExportSettings::LoadFieldSelections();
        std::string out;
        for (int f : s.fields)
            out += std::to_string(f);
        return out + "/" + std::to_string(s.menuType);
    };
    EXPECT_EQ(loaded(), "00000000/0");
    const char* project[] = {"1", "0", "0", "1", "0", "0", "1", "1"};
    for (int i = 0; i < 8; ++i)
        tProjOptns::Put("GIS Export", names[i], project[i]);
    tProjOptns::Put("GIS Export", "GIS Menu Type", "2");
    EXPECT_EQ(loaded(), "10010011/2");
    // A project value that is no number leaves its group off.
    tProjOptns::Put("GIS Export", "GIS Code", "yes");
    // The unreadable code also switches off the description, which loads together with it. The
    // first six and the menu type are a group of their own and stay as they were.
    EXPECT_EQ(loaded(), "10010000/2");
    tProjOptns::Put("GIS Export", "GIS Code", "1");
    // Settings stored before the code and description existed: the six and the menu type are the
    // user's, the two later ones the project's.
    for (int i = 0; i < 6; ++i)
        tAppConfig::Put("General", names[i], 0);
    // With this the older group is complete for the user, so its zeros win over the project's
    // ones, while the last two digits still come from the project: "00000011/1".
    tAppConfig::Put("General", "GIS Menu Type", 1L);
    EXPECT_EQ(loaded(), "00000011/1");
    // All fields off. Storing writes all eight, so even a zero counts as the user's choice and the
    // project's options no longer show.
    tGISFieldSelections none;
    tGISExportSettings::StoreFieldSelections(none);
    EXPECT_EQ(loaded(), "00000000/0");
}

TEST_F(GISExport, FeatureClassesComeFromTheViewsWithTheFixedFieldsLast)
{
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    const std::int32_t none[8] = {0, 0, 0, 0, 0, 0, 0, 0}, all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Writes each definition as its name and type number, so one comparison covers names, order
    // and types. In the lists below 2 is text, 3 a number, 4 a date, 5 a time and 6 a menu.
    auto names = [](const tGISFeatureDefn& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.Definitions().Count(); ++i)
            out.push_back(std::string(d.Definitions().At(i)->Name().GetString()) + ":" +
                          std::to_string(d.Definitions().At(i)->TypeID()));
        return out;
    };
    const tGISFeatureDefnList bare(views, none);
    // The two features and in front of them PntPosn, the class for points without a record. It has
    // no attributes of its own, so without the fixed fields its list is empty.
    ASSERT_EQ(bare.Count(), 3);
    EXPECT_EQ(std::string(bare.At(0)->Name().GetString()), "PntPosn");
    EXPECT_EQ(bare.At(0)->Definitions().Count(), 0);
    const tGISFeatureDefn* fence = bare.FindByName("Fence Line");
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(names(*fence), (std::vector<std::string>{"Kind:2", "Height:3", "Post:6", "Built:4"}));
    // IsKindOf answers with null for another kind, and the cast below is not checked, so the test
    // for null has to come first.
    const auto* post = fence->Definitions().At(2)->IsKindOf(tGISAttributeDefn::kMenu);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(static_cast<const tGISMenuAttributeDefn*>(post)->Items().Count(), 3);

    const tGISFeatureDefnList full(views, all);
    const std::vector<std::string> fixed{"Point Name:2", "Date Obs:4",   "Time Obs:5",      "Elev Obs:3",
                                         "H Prec Obs:3", "V Prec Obs:3", "Feature Code:2", "Description:2"};
    EXPECT_EQ(names(*full.At(0)), fixed);
    // A feature's own attributes come first and the eight fixed fields follow, so the positions of
    // the own attributes do not change when fixed fields are switched on.
    std::vector<std::string> tree{"Girth:3"};
    tree.insert(tree.end(), fixed.begin(), fixed.end());
    EXPECT_EQ(names(*full.FindByName("Tree")), tree);
}

// Reads a stored number, or gives -9 when there is none. No test stores -9, so it can serve as the
// sign that nothing was written.
long Stored(const char* name)
{
    long value = -9;
    tAppConfig::Get("General", name, value);
    return value;
}

TEST_F(GISExport, TheGeneralOptionsStoreWhatTheirFormatAllows)
{
    struct Case {
        int row;
        long format, dimensions;
    };
    // Whatever was stored: MapInfo is written with Windows characters in two dimensions, a
    // shapefile with format 0 (its dimensions as chosen).
    for (const Case& c : {Case{6, 1, 1}, Case{5, 0, 0}}) {
        SCOPED_TRACE(c.row);
        tAppConfig::Put("General", "GIS File Format", 2L);
        tAppConfig::Put("General", "GIS Dimensions", 0L);
        auto filter = Row<tGISExportFilter>(c.row);
        ASSERT_EQ(filter->HasOptionsDlg(0), 1);
        // Queues what to do with the next dialog. It has to be queued before DoOptionsDlg, which
        // opens the dialog and returns when it has closed, so the references captured here stay
        // valid.
        s_.shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tGISOptionsDlg&>(w);
            // The third format cannot be chosen for either row, even though it is the one stored.
            // OK must therefore replace the stored 2.
            EXPECT_EQ(d.GetDlgItem(tGISOptionsDlg::kFormats[2])->IsWindowEnabled(), FALSE);
            d.OnOK();
        });
        filter->DoOptionsDlg(0, 0);
        EXPECT_EQ(Stored("GIS File Format"), c.format);
        EXPECT_EQ(Stored("GIS Dimensions"), c.dimensions);
        EXPECT_EQ(filter->General().fileFormat, c.format);
    }
}

TEST_F(GISExport, FieldsConfirmedThenOptionsCancelledKeepTheStores)
{
    tAppConfig::Put("General", "GIS File Format", 0L);
    tAppConfig::Put("General", "GIS Dimensions", 0L);
    for (const char* name : {"GIS PointName", "GIS Date", "GIS Time", "GIS Elevation", "GIS H Precision", "GIS V Precision"})
        tAppConfig::Put("General", name, 0);
    tAppConfig::Put("General", "GIS Menu Type", 0L);
    auto filter = Row<tGISExportFilter>(6);
    // Opens the options, confirms the fields dialog inside them, then leaves the options by OK or
    // Cancel.
    auto fieldsThen = [&](bool confirm) {
        s_.shell.frontEnd.Add([&, confirm](CWnd& w) {
            auto& d = dynamic_cast<tGISOptionsDlg&>(w);
            // Queued from inside the first dialog and before OnFields, so that it meets the fields
            // dialog which that call opens.
            s_.shell.frontEnd.Add([](CWnd& f) {
                auto& fields = dynamic_cast<tGISFieldsDlg&>(f);
                fields.CheckDlgButton(8505, BST_CHECKED);
                fields.CheckDlgButton(1551, BST_CHECKED);
                // The third of three buttons, which is stored as menu type 2.
                fields.CheckRadioButton(1568, 1570, 1570);
                fields.OnOK();
            });
            d.OnFields();
            if (confirm)
                d.OnOK();
            else
                d.OnCancel();
        });
        filter->DoOptionsDlg(0, 0);
    };
    // The fields dialog was confirmed, but its choices are still pending in the options dialog.
    // Cancel there must drop them both from the store and from the filter.
    fieldsThen(false);
    EXPECT_EQ(Stored("GIS PointName"), 0);
    EXPECT_EQ(Stored("GIS Menu Type"), 0);
    EXPECT_EQ(Stored("GIS File Format"), 0);
    EXPECT_EQ(filter->Fields().fields[0], 0);
    // The same filter and the same clicks, ended by OK. The two ticked boxes arrive as the point
    // name and the horizontal precision, the date stays off, and the format becomes 1, as MapInfo
    // requires.
    fieldsThen(true);
    EXPECT_EQ(Stored("GIS PointName"), 1);
    EXPECT_EQ(Stored("GIS Date"), 0);
    EXPECT_EQ(Stored("GIS H Precision"), 1);
    EXPECT_EQ(Stored("GIS Menu Type"), 2);
    EXPECT_EQ(Stored("GIS File Format"), 1);
}

TEST_F(GISExport, TheDXFOptionsStoreWhatTheDialogShows)
{
    struct Case {
        const char* size;
        const char* layer;
        long storedSize;
        bool closes;
    };
    // A size loses its fraction, 12.7 becoming 12, and text that is no number, a negative size or
    // one too large becomes 0. An empty layer name is refused, so nothing is stored and Stored
    // gives -9.
    for (const Case& c : {Case{"12.7", "Survey", 12, true}, Case{"abc", "Survey", 0, true}, Case{"-3", "Survey", 0, true},
                         Case{"1e20", "Survey", 0, true}, Case{"5", "", -9, false}}) {
        SCOPED_TRACE(c.size);
        // Removed for each case, as a size left by the case before would hide that nothing was
        // stored.
        tAppConfig::DeleteValue("General", "GIS DXF Text Size");
        auto filter = Row<tGISDXFExportFilter>(4);
        ASSERT_EQ(filter->HasOptionsDlg(0), 1);
        const std::size_t prompts = s_.shell.prompter.Prompts().size();
        s_.shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tGISDXFOptionsDlg&>(w);
            // Automatic size: the size edit waits for the other choice.
            EXPECT_EQ(d.GetDlgItem(tGISDXFOptionsDlg::kTextSize)->IsWindowEnabled(), FALSE);
            EXPECT_EQ(d.GetDlgItem(tGISDXFOptionsDlg::kFormatUnix)->IsWindowEnabled(), FALSE);
            // This sets the marks without calling the dialog's handler, so the test calls
            // OnTextSizeChoice itself, as a click would.
            d.CheckRadioButton(tGISDXFOptionsDlg::kAutoSize, tGISDXFOptionsDlg::kFixedSize, tGISDXFOptionsDlg::kFixedSize);
            d.OnTextSizeChoice();
            EXPECT_EQ(d.GetDlgItem(tGISDXFOptionsDlg::kTextSize)->IsWindowEnabled(), TRUE);
            d.SetDlgItemText(tGISDXFOptionsDlg::kTextSize, c.size);
            d.SetDlgItemText(tGISDXFOptionsDlg::kLayerName, c.layer);
            d.OnOK();
            // A refused OK shows one message and leaves the dialog open. Cancel is then needed for
            // DoOptionsDlg to return.
            if (!c.closes) {
                EXPECT_EQ(s_.shell.prompter.Prompts().size(), prompts + 1);
                EXPECT_EQ(s_.shell.prompter.LastText(), LoadStr(224));
                d.OnCancel();
            }
        });
        filter->DoOptionsDlg(0, 0);
        EXPECT_EQ(Stored("GIS DXF Text Size"), c.storedSize);
        if (c.closes)
            EXPECT_EQ(Stored("GIS DXF Auto Text Size"), 0);
    }
}

TEST_F(GISExport, TheDGNOriginShowsInDisplayUnitsAndIsStoredInMetres)
{
    // The origin is stored in metres and shown in feet: 1000 / 0.3048 = 3280.839895.
    tDisplaySettings::Global()->CoordinateUnits(luInternationalFeet);
    tGISDGNOptions stored = tGISExportSettings::LoadDGN();
    stored.origin[0] = 1000;
    tGISExportSettings::StoreDGN(stored);
    tAppConfig::Put("General", "GIS File Format", 0L);
    auto filter = Row<tGISDGNExportFilter>(7);
    ASSERT_EQ(filter->HasOptionsDlg(0), 1);
    s_.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tGISDGNOptionsDlg&>(w);
        CString shown;
        d.GetDlgItemText(tGISDGNOptionsDlg::kOriginX, shown);
        EXPECT_NEAR(std::atof(shown.GetString()), 3280.839895, 1e-6) << shown.GetString();
        EXPECT_EQ(d.GetDlgItem(tGISDGNOptionsDlg::kOriginX)->IsWindowEnabled(), FALSE);
        // A label of three characters keeps the dialog open.
        d.SetDlgItemText(tGISDGNOptionsDlg::kMasterUnits, "ftx");
        // Marks the third file format, which the end of the test finds in the filter as 2.
        d.CheckRadioButton(1515, 1517, 1517);
        d.OnOK();
        // The window still exists after the first OK, so the label was refused. With two letters
        // the second OK goes through.
        EXPECT_TRUE(d.GetSafeHwnd() != nullptr);
        d.SetDlgItemText(tGISDGNOptionsDlg::kMasterUnits, "ft");
        d.OnOK();
    });
    filter->DoOptionsDlg(0, 0);
    // Zero shows that the dialog really opened and its checks ran.
    EXPECT_EQ(s_.shell.frontEnd.Remaining(), 0);
    const tGISDGNOptions back = tGISExportSettings::LoadDGN();
    // The origin went from metres to feet for display and back again on OK, and must not have
    // drifted or been stored in feet.
    EXPECT_NEAR(back.origin[0], 1000, 1e-6);
    EXPECT_EQ(std::string(back.masterUnits.GetString()), "ft");
    // The writer places the origin in the output units, feet here.
    std::unique_ptr<tGISFormatWriter> writer(filter->CreateWriter(tString(".")));
    auto* dgn = dynamic_cast<tGISDGNWriter*>(writer.get());
    ASSERT_NE(dgn, nullptr);
    EXPECT_NEAR(dgn->DGNSettings().globalOrigin[0], 3280.839895, 1e-6);
    // The file format chosen there stays with the filter.
    EXPECT_EQ(filter->General().fileFormat, 2);
    EXPECT_EQ(Stored("GIS File Format"), 0);
}

}  // namespace gis_export_test
