// Grid import templates, the template-driven import (against GDAL's crops of a real grid) and the
// DFHBF library loader with a stand-in library.
#include "gridtool/import/DfhbfLibrary.h"
#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/import/TemplateImport.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

using namespace drummel;

namespace {

// Counts the entries directly in the folder, subfolders included. The tests use it to show that a
// failed import left no output behind.
std::size_t filesIn(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// A template for 12 rows by 20 columns of geoid separations, the crop that the GDAL test cuts.
// Other tests start from it and spoil or stretch one part.
GridImportTemplate geoidTemplate(bool binary)
{
    GridImportTemplate t;
    t.description = binary ? "Golden binary grid" : "ASCII grid";
    t.fileType = binary ? 1 : 0;
    // The binary grid has a 56-byte header before its values, the text grid six header lines.
    t.startOfData = binary ? 56 : 6;
    t.leftMargin = t.rightMargin = 0;
    // One float a node: 4 bytes in the binary file, one number in the text file.
    t.recordLength = binary ? 4 : 1;
    t.columnAxis = 1;
    // The two formats hold the same rows in opposite directions, the binary one from the south and
    // the text one from the north, so both record orders get tested.
    t.rowLatitudes = binary ? GridImportAxisRange{62.25, 65.0, 0.25} : GridImportAxisRange{65.0, 62.25, 0.25};
    t.columnLongitudes = {20.0, 24.75, 0.25};
    t.hasGeoidSeparations = true;
    t.geoidField = {3, 0, 1.0};
    return t;
}

// Reads a finished grid back through the grid reader. NAN equals nothing, so a value that was
// never set cannot pass for an expected number.
double nodeValue(const std::string& path, double lat, double lon)
{
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    double v = NAN;
    EXPECT_EQ(g.Interpolate(lat, lon, v), gridfile::kGridOk) << path;
    return v;
}

// Returns the header by value, since the grid it came from closes at the end of the function.
gridfile::GridFileHeader headerOf(const std::string& path)
{
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    EXPECT_EQ(status, gridfile::kGridOk) << path;
    return g.header();
}

// Settings held in memory. Tests fill and inspect the map directly to see what the loader
// remembers, moves or forgets.
struct MapSettings : DfhbfSettings {
    std::map<std::string, std::string> values;
    std::string Get(const std::string& name, const std::string& fallback) override
    {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    void Set(const std::string& name, const std::string& value) override { values[name] = value; }
    void Remove(const std::string& name) override { values.erase(name); }
};

} // namespace

// Checks the byte layout at fixed positions, then what decoding refuses, then the naming and
// listing of template files in a folder.
TEST(GridImportTemplateFile, LayoutRoundTripAndListing)
{
    GridImportTemplate t = geoidTemplate(true);
    t.interpolationMethod = 2;
    t.rowEastings = {1, 2, 3};  // a range the axis does not use is stored all the same
    t.missingValue = -9999;
    const std::string bytes = EncodeTemplate(t);
    // 20 bytes of head, the description with one end byte, and 341 bytes of fields. The
    // description here has 18 characters, so the file has 380 bytes.
    ASSERT_EQ(bytes.size(), 20 + t.description.size() + 1 + 341);
    EXPECT_EQ(bytes.substr(0, 12), "VRZ GIT FILE");
    // The first byte after the description's end byte, 39 here; the positions below count from it.
    const std::size_t r = 20 + t.description.size() + 1;
    EXPECT_EQ(static_cast<unsigned char>(bytes[r + 1]), 2);  // interpolation method
    std::int32_t record = 0;
    // The distance of 15 fits three one-byte fields and three 4-byte numbers in front. The bytes
    // are copied because the position need not be aligned for an integer.
    std::memcpy(&record, bytes.data() + r + 15, 4);
    EXPECT_EQ(record, 4);
    GridImportTemplate back;
    ASSERT_TRUE(DecodeTemplate(bytes, back));
    EXPECT_EQ(back.description, t.description);
    EXPECT_EQ(back.rowEastings.interval, 3);
    EXPECT_EQ(back.missingValue, -9999);
    // Encoding again must give the same bytes, which also catches a lost field that is not
    // compared above.
    EXPECT_EQ(EncodeTemplate(back), bytes);
    std::string method3 = bytes;
    method3[r + 1] = 3;
    ASSERT_TRUE(DecodeTemplate(method3, back));
    EXPECT_EQ(back.interpolationMethod, 1);
    // The cuts are an empty file, one byte short of the head, the head alone, a description
    // without its end byte (r - 1), a stop among the fields and a file lacking just its last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(19), std::size_t(20), r - 1, r + 100, bytes.size() - 1})
        EXPECT_FALSE(DecodeTemplate(bytes.substr(0, cut), back)) << cut;
    EXPECT_FALSE(DecodeTemplate(bytes + "x", back));

    suite_testing::TempDir dir;
    const std::string folder = dir.path() + "/";
    long number = 0;
    EXPECT_EQ(NewTemplatePath(folder, 0, number), folder + "git.001");
    // Three digits are the least width, not a limit: 999 is followed by git.1000.
    EXPECT_EQ(NewTemplatePath(folder, 999, number), folder + "git.1000");
    EXPECT_EQ(number, 1000);
    // More templates than the old fixed table held all list.
    for (int i = 1; i <= 105; ++i) {
        t.description = "Template " + std::to_string(i);
        // The path takes the number after the one given, so i - 1 makes git.001 to git.105.
        ASSERT_TRUE(WriteTemplate(NewTemplatePath(folder, i - 1, number), t));
    }
    dir.write("git.900", "VRZ GIT FILE\1\2\3\4\5\6\7\x08");  // 20 bytes: no description
    dir.write("git.901", bytes.substr(0, r + 10));           // lists, but is no whole template
    dir.write("notes.txt", "x");
    const std::vector<TemplateListEntry> list = ListTemplates(folder);
    // Twelve built-in converters, the 105 templates written above and git.901. Neither git.900 nor
    // notes.txt may add an entry.
    ASSERT_EQ(list.size(), 12u + 105u + 1u);
    EXPECT_EQ(list[0].description, "NGS NADCON/Geoid Grid File (.las;.los;.geo)");
    EXPECT_TRUE(list[0].path.empty());
    EXPECT_EQ(list[12].path, folder + "git.001");
    EXPECT_EQ(list.back().path, folder + "git.901");
    EXPECT_FALSE(ReadTemplate(folder + "git.901", back));
    // Starts as true, so the false expected below must have been set by ReadTemplate.
    bool opened = true;
    EXPECT_FALSE(ReadTemplate(folder + "git.999", back, &opened));
    EXPECT_FALSE(opened);
    GridImportTemplate longName = t;
    // One character more than the limit of 255.
    longName.description.assign(256, 'x');
    EXPECT_FALSE(WriteTemplate(folder + "git.long", longName));
}

// Spoils one thing at a time in a valid template; CheckTemplate and the import must both refuse
// it, and no output file may appear.
TEST(GridImportTemplateFile, TemplatesThatCannotDriveAnImport)
{
    // The first case puts a 4-byte float at offset 1, so it would end at byte 5 of a 4-byte
    // record. The axis case leaves only a geoid field, which a northing axis does not produce.
    const struct {
        const char* what;
        void (*change)(GridImportTemplate&);
    } cases[] = {
        {"offset past the record", [](GridImportTemplate& t) { t.geoidField.offset = 1; }},
        {"double in a 4-byte record", [](GridImportTemplate& t) { t.geoidField.dataType = 4; }},
        {"record length over 32767", [](GridImportTemplate& t) { t.recordLength = 40000; }},
        {"record length unset", [](GridImportTemplate& t) { t.recordLength = -1; }},
        {"no value kind", [](GridImportTemplate& t) { t.hasGeoidSeparations = false; }},
        {"kind of another axis", [](GridImportTemplate& t) { t.columnAxis = 2; }},
        {"multiplier unset", [](GridImportTemplate& t) { t.geoidField.multiplier = 0; }},
        {"margin unset", [](GridImportTemplate& t) { t.leftMargin = -1; }},
    };
    // The unspoiled template has to pass, or the refusals below would prove nothing about the
    // changes.
    EXPECT_EQ(CheckTemplate(geoidTemplate(true)), "");
    suite_testing::TempDir dir;
    ProgressModel progress;
    for (const auto& c : cases) {
        GridImportTemplate t = geoidTemplate(true);
        c.change(t);
        EXPECT_NE(CheckTemplate(t), "") << c.what;
        // 2000 bytes are more than the 56 + 12 * 20 * 4 = 1016 that the template needs, so a
        // refusal cannot be due to a short file.
        ConvertOutcome o = ImportWithTemplate(t, dir.write("in.grd", std::string(2000, '\0')), {{TemplateKind::GeoidSeparations, dir.file("O.GGF"), "x"}}, progress);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.message, kMsgTemplateUnreadable) << c.what;
    }
    // in.grd is written again under the same name for each case, so it alone may remain.
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// A template read from a file may claim rows or text margins far longer than the foreign file:
// the import fails as for a short file, without taking room for them first.
TEST(TemplateImport, RowsAndMarginsLongerThanTheFileFailAsAShortFile)
{
    // An interval of 1e-6 over 359.75 degrees makes about 360 million columns, which the 32-bit
    // count still holds. The text cases therefore get as far as the comparison with the file's
    // size.
    const struct {
        const char* what;
        bool binary;
        void (*change)(GridImportTemplate&);
    } cases[] = {
        {"text left margin", false, [](GridImportTemplate& t) { t.leftMargin = 1000000000; }},
        {"text right margin", false, [](GridImportTemplate& t) { t.rightMargin = 2147483647; }},
        {"text row", false, [](GridImportTemplate& t) { t.columnLongitudes = {0, 359.75, 1e-6}; }},
        {"binary row", true, [](GridImportTemplate& t) {
             t.columnLongitudes = {0, 359.75, 1e-6};
             // About 360 million columns of 32767 bytes come to more than 10^13 bytes a row, far
             // beyond 32 bits; a product cut to 32 bits could look small enough to read.
             t.recordLength = 32767;
         }},
    };
    suite_testing::TempDir dir;
    ProgressModel progress;
    for (const auto& c : cases) {
        GridImportTemplate t = geoidTemplate(c.binary);
        c.change(t);
        // The template itself must be valid, so that the failure below comes from the file's size.
        ASSERT_EQ(CheckTemplate(t), "") << c.what;
        // The text has the six lines to skip and then just four numbers of the first row.
        const std::string foreign = dir.write("in.dat", c.binary ? std::string(200, '\0') : std::string("h\nh\nh\nh\nh\nh\n1 2 3 4\n"));
        ConvertOutcome o = ImportWithTemplate(t, foreign, {{TemplateKind::GeoidSeparations, dir.file("O.GGF"), "x"}}, progress);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.message, kMsgReadError) << c.what;
    }
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// Cuts the same window into a text and a binary grid, imports both and expects the same value at
// every node, although the two files list their rows in opposite order.
TEST(TemplateImport, GdalCropsOfOneGridImportAlike)
{
    const std::string gtx = "/usr/share/proj/egm96_15.gtx";
    if (std::system("command -v gdal_translate >/dev/null 2>&1") != 0 || !std::filesystem::exists(gtx))
        GTEST_SKIP() << "GDAL or proj-data is not installed";
    suite_testing::TempDir dir;
    // The window starts at column 800 and row 100 and is 20 columns by 12 rows. At a quarter
    // degree a cell its first row lies 100 * 0.25 = 25 degrees below the pole, at 65, as in the
    // text template.
    ASSERT_EQ(std::system(("gdal_translate -q -of AAIGrid -srcwin 800 100 20 12 " + gtx + " " + dir.file("crop.asc")).c_str()), 0);
    ASSERT_EQ(std::system(("gdal_translate -q -of GSBG -srcwin 800 100 20 12 " + gtx + " " + dir.file("crop.grd")).c_str()), 0);
    // The closing slash matters: a proposed path is the folder text followed directly by the name.
    const std::string out = dir.path() + "/out/";
    std::filesystem::create_directory(out);
    ProgressModel progress;
    std::vector<std::string> grids;
    for (bool binary : {false, true}) {
        const GridImportTemplate t = geoidTemplate(binary);
        std::vector<TemplateOutput> outputs = ProposedTemplateOutputs(t, dir.file(binary ? "crop.grd" : "crop.asc"), out);
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(outputs[0].path, out + "CROP_GEO.GGF");
        // Both crops propose CROP_GEO.GGF, so each import gets a path of its own and both grids
        // remain for the comparison.
        outputs[0].path = out + (binary ? "binary.ggf" : "text.ggf");
        outputs[0].description = t.description;
        ConvertOutcome o = ImportWithTemplate(t, dir.file(binary ? "crop.grd" : "crop.asc"), outputs, progress);
        ASSERT_TRUE(o.ok) << o.Text();
        grids.push_back(outputs[0].path);
    }
    const gridfile::GridFileHeader text = headerOf(grids[0]), binary = headerOf(grids[1]);
    // Text rows run from 65 down to 62.25, binary rows from 62.25 up to 65.
    EXPECT_EQ(text.recordOrder, 2);
    EXPECT_EQ(binary.recordOrder, 1);
    EXPECT_EQ(text.rowCount, 12);
    EXPECT_EQ(text.columnCount, 20);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 20; ++c) {
            const double lat = 62.25 + r * 0.25, lon = 20 + c * 0.25;
            const double a = nodeValue(grids[0], lat, lon), b = nodeValue(grids[1], lat, lon);
            // Compared as floats, the precision in which both imports store their values.
            EXPECT_EQ(static_cast<float>(a), static_cast<float>(b)) << lat << " " << lon;
        }
}

// Reads one small binary file first as parallels and then as meridians, then a text file with a
// margin, and ends with imports that must fail.
TEST(TemplateImport, FieldsAxesPolesAndFailures)
{
    suite_testing::TempDir dir;
    ProgressModel progress;
    // Binary: 128 bytes before the data, records of 8 bytes: latitude shift, longitude shift.
    GridImportTemplate t;
    t.fileType = 1;
    t.startOfData = 128;
    t.leftMargin = t.rightMargin = 0;
    t.recordLength = 8;
    t.columnAxis = 1;
    // Three rows: 90, 89.5 and 89. The first end lies exactly on the pole, which the pole value
    // depends on.
    t.rowLatitudes = {90, 89, 0.5};
    // Runs over zero: the columns are 350, 360 and 370, so three again.
    t.columnLongitudes = {350, 10, 10};
    t.hasLatShifts = t.hasLonShifts = true;
    t.latShiftField = {3, 0, 1};
    // The second float of a record starts at byte 4. Its multiplier of 100 makes this the scaled
    // output, while the latitude field stays unscaled.
    t.lonShiftField = {3, 4, 100};
    // The three numbers differ, so a pole value taken from the wrong kind would show. 3.5 belongs
    // to geoid separations, which this template does not make.
    t.northPole = {true, 1.5, 2.5, 3.5};
    std::string bytes(128, 'h');
    // Record i holds i and 100 * i, so a value tells its place: row r, column c holds 3 * r + c.
    for (int i = 0; i < 3 * 3; ++i) {
        const float lat = static_cast<float>(i), lon = static_cast<float>(100 * i);
        bytes.append(reinterpret_cast<const char*>(&lat), 4);
        bytes.append(reinterpret_cast<const char*>(&lon), 4);
    }
    // Two full stops in the name show that the proposal stops at the first.
    const std::string foreign = dir.write("north.grid.bin", bytes);
    const std::string out = dir.path() + "/out/";
    std::filesystem::create_directory(out);
    std::vector<TemplateOutput> outputs = ProposedTemplateOutputs(t, foreign, out);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].path, out + "NORTH_LAT.DGF");
    EXPECT_EQ(outputs[1].path, out + "NORTH_LON.DGF");
    outputs[0].description = "lat";
    outputs[1].description = "lon";
    ConvertOutcome o = ImportWithTemplate(t, foreign, outputs, progress);
    ASSERT_TRUE(o.ok) << o.Text();
    gridfile::GridFileHeader h = headerOf(outputs[0].path);
    EXPECT_EQ(h.minLon, 350);
    // The end at 10 is stored as 10 + 360.
    EXPECT_EQ(h.maxLon, 370);
    EXPECT_EQ(h.valueOrder, 1);
    EXPECT_EQ(h.recordOrder, 2);
    EXPECT_EQ(h.rowCount, 3);
    EXPECT_EQ(h.flags & gridfile::kHasNorthPoleValue, gridfile::kHasNorthPoleValue);
    EXPECT_EQ(h.northPoleValue, 1.5);
    EXPECT_EQ(h.flags & gridfile::kScaled, 0);
    EXPECT_EQ(nodeValue(outputs[0].path, 90, 350), 0);
    // The node is stored at longitude 370 and asked for as 10, so the reader has to match the two.
    // It is the last record, hence 8.
    EXPECT_EQ(nodeValue(outputs[0].path, 89, 10), 8);
    h = headerOf(outputs[1].path);
    EXPECT_EQ(h.flags & gridfile::kScaled, gridfile::kScaled);
    EXPECT_EQ(h.northPoleValue, 2.5);
    EXPECT_DOUBLE_EQ(nodeValue(outputs[1].path, 89, 10), 8);  // 800 stored, divided by 100

    // Column axis latitude: a foreign row is a meridian; the row longitudes run 350 down to 10.
    GridImportTemplate meridians = t;
    meridians.columnAxis = 0;
    // Row longitudes are not carried over zero: 350, 180 and 10 stay a descending range, which
    // gives the minimum 10 and order 2 below.
    meridians.rowLongitudes = {350, 10, 170};
    meridians.columnLatitudes = {-10, 10, 10};
    std::vector<TemplateOutput> mo = ProposedTemplateOutputs(meridians, foreign, out);
    // Names of their own keep the earlier outputs, which the Cancel check below removes and
    // counts.
    mo[0].path = out + "m_lat.dgf";
    mo[1].path = out + "m_lon.dgf";
    mo[0].description = mo[1].description = "m";
    ASSERT_TRUE(ImportWithTemplate(meridians, foreign, mo, progress).ok);
    h = headerOf(mo[0].path);
    EXPECT_EQ(h.minLon, 10);
    EXPECT_EQ(h.maxLon, 350);
    EXPECT_EQ(h.recordOrder, 2);
    EXPECT_EQ(h.flags & gridfile::kColumnRecords, gridfile::kColumnRecords);
    // The copied template still has north pole values, but its latitudes end at 10, so none is
    // stored.
    EXPECT_EQ(h.flags & gridfile::kHasNorthPoleValue, 0);
    EXPECT_EQ(nodeValue(mo[0].path, -10, 350), 0);  // the first record of the first meridian
    // The last record of the last meridian: third row, third column.
    EXPECT_EQ(nodeValue(mo[0].path, 10, 10), 8);

    // Text with LF-only lines, a prefix of lines, records of 3 values with the geoid third.
    GridImportTemplate text;
    text.fileType = 0;
    text.startOfData = 2;
    // Each row opens with one number outside the records, the 99 in the text below. Were it not
    // skipped, every value would shift by one place.
    text.leftMargin = 1;
    text.rightMargin = 0;
    text.recordLength = 3;
    text.columnAxis = 1;
    text.rowLatitudes = {30, 30.25, 0.25};
    text.columnLongitudes = {5, 5.5, 0.25};
    text.hasGeoidSeparations = true;
    // Offset 2 takes the third number of each triple: 10, 11 and 12 from the first row.
    text.geoidField = {3, 2, 1};
    const std::string textFile = dir.write("t.txt", "header one\nheader two\n"
                                                    "99 1 2 10  1 2 11  1 2 12\n"
                                                    "99 1 2 20  1 2 21  1 2 22\n");
    std::vector<TemplateOutput> to = ProposedTemplateOutputs(text, textFile, out);
    to[0].description = "t";
    o = ImportWithTemplate(text, textFile, to, progress);
    ASSERT_TRUE(o.ok) << o.Text();
    EXPECT_EQ(nodeValue(to[0].path, 30, 5), 10);
    EXPECT_EQ(nodeValue(to[0].path, 30.25, 5.5), 22);

    // Cut input and Cancel in the last row leave no outputs.
    const std::size_t before = filesIn(out);
    // Three bytes fewer leave one byte of the last float, so the last row cannot be read whole.
    o = ImportWithTemplate(t, dir.write("cut.bin", bytes.substr(0, bytes.size() - 3)), outputs, progress);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, kMsgReadError);
    // The second row has one triple where three are needed, so the failure comes after a complete
    // row has been written.
    o = ImportWithTemplate(text, dir.write("short.txt", "a\nb\n99 1 2 10 1 2 11 1 2 12\n99 1 2 20\n"), to, progress);
    EXPECT_EQ(o.message, kMsgReadError);
    struct CancelLastRow : ProgressModel {
        int checks = 0;
        // Three rows of three columns ask nine times, so Cancel comes after the last value but
        // before any output is finished.
        bool CheckCancel() override { return ++checks == 9; }
    } cancel;
    // The outputs of the first import go first, so that files at these paths could only come from
    // the cancelled one.
    std::filesystem::remove(outputs[0].path);
    std::filesystem::remove(outputs[1].path);
    o = ImportWithTemplate(t, foreign, outputs, cancel);
    EXPECT_FALSE(o.ok);
    // Cancel is no error and carries no message number.
    EXPECT_EQ(o.message, 0u);
    // Five files less the two removed: the cancelled import must have left nothing.
    EXPECT_EQ(filesIn(out), before - 2);
}

// The steps build on each other: there is one library instance, and the settings map carries over
// what the loader left in it. A failed search comes first, then the successful load that the grid
// checks need.
TEST(DfhbfLibrary, MissingWrongVersionAndFakeLibrary)
{
    DfhbfLibrary& lib = DfhbfLibrary::Instance();
    // Starts from an unloaded library, whatever ran before in the same process.
    lib.Unload();
    MapSettings settings;
    std::vector<unsigned> messages;
    // Nothing remembered, nothing on the search path, the choice cancelled.
    EXPECT_FALSE(lib.Load(settings, [] { return std::string(); }, messages));
    EXPECT_EQ(messages, std::vector<unsigned>{kMsgDfhbfNotFound});
    EXPECT_EQ(LoadResourceText(kMsgDfhbfNotFound), "The DFHBF DLL cannot be found.");

    // A remembered path that no longer loads is forgotten; a chosen library lacking an entry is the
    // wrong version and is not remembered.
    settings.values["DFHBF Location"] = "/no/such/library.so";
    messages.clear();
    EXPECT_FALSE(lib.Load(settings, [] { return std::string(FAKE_DFHBF_OLD); }, messages));
    // The refused library gives its own message first, and the search as a whole then still ends
    // as not found.
    EXPECT_EQ(messages, (std::vector<unsigned>{kMsgDfhbfWrongVersion, kMsgDfhbfNotFound}));
    EXPECT_EQ(settings.values.count("DFHBF Location"), 0u);

    // The old setting's name moves to the current one and loads the library.
    settings.values["DFHBH Location"] = FAKE_DFHBF;
    messages.clear();
    // There is no choice function this time, so the path has to come from the settings.
    ASSERT_TRUE(lib.Load(settings, nullptr, messages));
    EXPECT_EQ(settings.values.count("DFHBH Location"), 0u);
    EXPECT_EQ(settings.values["DFHBF Location"], FAKE_DFHBF);
    std::vector<std::string> names, locations;
    ASSERT_TRUE(lib.ListDatabases(names, locations));
    EXPECT_EQ(locations, (std::vector<std::string>{"/fake/db1", "/fake/db2"}));

    std::int16_t status = 0;
    {
        // The block closes this grid before the failing ones are opened and the library is
        // unloaded.
        CDfhbfGrid grid("/fake/db1", status);
        ASSERT_EQ(status, gridfile::kGridOk);
        // The long name is there to be cut: the header keeps its first 31 characters.
        EXPECT_EQ(grid.header().description, std::string("Fake height reference surface with a long name").substr(0, 31));
        EXPECT_EQ(grid.header().maxLat, 55);
        EXPECT_EQ(grid.header().minLon, 5);
        // The height is set on the library, not on the grid, and applies to the next
        // interpolation.
        lib.ellipsoidHeight = 0;
        double lat = 50, lon = 10, v = 0;
        ASSERT_EQ(grid.Interpolate(lat, lon, v), gridfile::kGridOk);
        // The fake gives 40 + 50 - 10 = 80 at this position. Height 0 yields 0 - 80 here, and
        // height 100 yields 100 - 80 = 20 below.
        EXPECT_EQ(v, -80);  // the negative of the height above the surface
        lib.ellipsoidHeight = 100;
        ASSERT_EQ(grid.Interpolate(lat, lon, v), gridfile::kGridOk);
        EXPECT_EQ(v, 20);
        // North of the fake's limit of 55.
        lat = 60;
        EXPECT_EQ(grid.Interpolate(lat, lon, v), gridfile::kGridOutside);
        // Inside the limits, but the fake answers with another code above 54, which must come out
        // as a missing value and not as outside.
        lat = 54.5;
        EXPECT_EQ(grid.Interpolate(lat, lon, v), gridfile::kGridMissingValue);
        EXPECT_EQ(v, -999);
        double lo = 0, hi = 0;
        EXPECT_EQ(grid.GetValueRange(lo, hi), gridfile::kGridNoValueRange);
    }
    // The fake lists this database but refuses to open it with -3.
    CDfhbfGrid failing("/fake/db2", status);
    EXPECT_EQ(status, gridfile::kGridOpenFailed);
    // The fake would open any other location, so this refusal must come from the path not being
    // among the listed databases.
    CDfhbfGrid unknown("/fake/none", status);
    EXPECT_EQ(status, gridfile::kGridOpenFailed);
    lib.Unload();
    EXPECT_FALSE(lib.Loaded());
}
