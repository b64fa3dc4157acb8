// Converters of published grid formats, checked against PROJ and GDAL where they read the same files.
#include "gridtool/convert/GridConverters.h"
#include "gridtool/convert/tests/convert_fixtures.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace convert_converters_test {

using namespace drummel;
using namespace convert_fixtures;

namespace {

// The shell's command -v exits with 0 when it finds the name, which lets a test skip on a machine
// without the tool instead of failing there.
bool haveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// Collects what the command prints on standard output until end of file. The exit status is
// dropped and a pipe that cannot be opened gives an empty string, so callers compare the count of
// numbers they get with the count they asked for.
std::string runTool(const std::string& command)
{
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Extraction stops at the first token that is not a number. An error text in the middle of a
// tool's output thus shortens the list, which the size checks in the tests turn into a failure.
std::vector<double> numbersOf(const std::string& text)
{
    std::vector<double> v;
    std::istringstream in(text);
    double d;
    while (in >> d)
        v.push_back(d);
    return v;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to make them comparable
    // with a literal list. Capitals sort before small letters: "GEO96.GGF" comes before
    // "conus.las".
    std::sort(names.begin(), names.end());
    return names;
}

// The stored value of a node of a grid file (row from the south, column from the west).
double storedNode(const std::string& path, int row, int column)
{
    // Takes the header from CGridFile but reads the value's bytes straight from the file, so a
    // test sees what was stored without any interpolation in between.
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    const gridfile::GridFileHeader& h = g.header();
    const int size = gridfile::valueSizeOf(h.valueType);
    // Files may keep their rows from the north. With 121 rows, row 0 is then record 120.
    const int record = g.rowsDescending() ? h.rowCount - 1 - row : row;
    std::ifstream in(path, std::ios::binary);
    // The cast comes before the multiplication so that the offset is computed in 64 bits. For row
    // record 1, column 2 of a grid with 241 columns of 4-byte values it is (241 + 2) * 4 = 972
    // bytes past the header.
    in.seekg(gridfile::kHeaderSize + (static_cast<long long>(record) * h.columnCount + column) * size);
    std::uint8_t b[16];
    in.read(reinterpret_cast<char*>(b), size);
    double v = gridfile::decodeValue(b, h.valueType);
    // Scaled files hold the value multiplied by the divisor, which has to be taken out again
    // before comparing.
    if (h.flags & gridfile::kScaled)
        v /= h.scaleDivisor;
    return v;
}

gridfile::GridFileHeader headerOf(const std::string& path)
{
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot stand
    // in a function that returns one.
    EXPECT_EQ(status, gridfile::kGridOk) << path;
    return g.header();
}

double interpolated(const std::string& path, double lat, double lon)
{
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    double v = NAN;
    // The status is checked here because a NaN would not show up in a caller's std::max: every
    // ordered comparison with NaN is false, so the earlier maximum would stay.
    EXPECT_EQ(g.Interpolate(lat, lon, v), gridfile::kGridOk) << path << " " << lat << " " << lon;
    return v;
}

} // namespace

// Converts published NTv2 files and compares the interpolated shifts with those PROJ applies to
// the same points. The stem is the expected start of the output names, which comes from the
// sub-grid's name and not from the file's.
TEST(Ntv2Converter, ProjDataGridsShiftLikeHgridshift)
{
    if (!haveTool("cct"))
        GTEST_SKIP() << "cct is not installed";
    const struct {
        const char* file;
        const char* stem;
    } grids[] = {{"BETA2007.gsb", "DHDN9"}, {"ntf_r93.gsb", "FRANC"}, {"nzgd2kgrid0005.gsb", "NZNAT"}};
    for (const auto& g : grids) {
        const std::string source = std::string("/usr/share/proj/") + g.file;
        // GTEST_SKIP returns from the whole test, so a missing grid also ends the loop for the
        // grids after it.
        if (!std::filesystem::exists(source))
            GTEST_SKIP() << source << " is not installed";
        // A new folder for each grid keeps the outputs and points.txt of one pass away from the
        // next.
        suite_testing::TempDir dir;
        ProgressModel progress;
        ConvertOutcome o = ConvertNtv2Grid(source, dir.path(), progress);
        ASSERT_TRUE(o.ok) << g.file << ": " << o.Text();
        ASSERT_EQ(o.written.size(), 2u);
        const std::string latGrid = dir.file(std::string(g.stem) + "lat.dgf");
        const std::string lonGrid = dir.file(std::string(g.stem) + "lon.dgf");
        // The latitude file is reported first, then the longitude file.
        EXPECT_EQ(o.written[0], latGrid);
        EXPECT_EQ(o.written[1], lonGrid);
        const gridfile::GridFileHeader h = headerOf(latGrid);
        EXPECT_NE(h.description.find("(latitude)"), std::string::npos);

        // The fixed seed repeats the same points on every run with the same standard library, so a
        // failure can be reproduced.
        std::mt19937 random(23);
        // The margin of 0.01 degree keeps the points off the outer edge of the grid.
        std::uniform_real_distribution<double> lat(h.minLat + 0.01, h.maxLat - 0.01), lon(h.minLon + 0.01, h.maxLon - 0.01);
        std::vector<std::pair<double, double>> points;
        std::ostringstream input;
        // Twelve digits leave nine decimals for a longitude such as 172 degrees. The rounding is
        // then at most 5e-10 degree, about 2e-6", which stays below the tolerance of 1e-5".
        input.precision(12);
        for (int i = 0; i < 300; ++i) {
            points.emplace_back(lat(random), lon(random));
            // cct takes longitude before latitude, then height and time, and answers with the same
            // four columns.
            input << points.back().second << " " << points.back().first << " 0 0\n";
        }
        const std::string inputFile = dir.write("points.txt", input.str());
        const std::vector<double> out =
            numbersOf(runTool("cct -d 12 +proj=hgridshift +grids=" + source + " < " + inputFile));
        ASSERT_EQ(out.size(), points.size() * 4) << g.file;
        double worst = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // PROJ returns shifted positions, not shifts. The difference in degrees times 3600 is
            // the shift in seconds of arc: 0.001 degree is 3.6".
            const double expectedLat = (out[4 * i + 1] - points[i].first) * 3600;
            const double expectedLonEast = (out[4 * i] - points[i].second) * 3600;
            const double ourLat = interpolated(latGrid, points[i].first, points[i].second);
            const double ourLonWest = interpolated(lonGrid, points[i].first, points[i].second);
            // The converted longitude grid keeps the shift positive west, as NTv2 has it, while
            // the difference of two longitudes is positive east. Hence the minus sign.
            worst = std::max({worst, std::fabs(ourLat - expectedLat), std::fabs(-ourLonWest - expectedLonEast)});
        }
        // Seconds of arc; 1e-5" is 0.3 mm on the ground, the precision of the stored 4-byte shifts.
        EXPECT_LT(worst, 1e-5) << g.file;
    }
}

// Builds an NTv2 file with two sub-grids of different shape and checks that each becomes its own
// latitude and longitude pair, node by node against GDAL.
TEST(Ntv2Converter, TwoSubGridGdalFileGivesTwoPairs)
{
    const std::string source = "/usr/share/proj/ntf_r93.gsb";
    if (!haveTool("gdal_translate") || !haveTool("gdallocationinfo") || !std::filesystem::exists(source))
        GTEST_SKIP() << "GDAL or proj-data is not installed";
    suite_testing::TempDir dir;
    const std::string two = dir.file("two.gsb");
    // -srcwin takes the offsets and then width and height, so 30 40 means 30 columns and 40 rows.
    ASSERT_EQ(std::system(("gdal_translate -q -of NTv2 -srcwin 0 0 30 40 -mo SUB_NAME=PART0001 NTv2:0:" + source + " " + two).c_str()), 0);
    // This appends to the file the command above has created, so the two must run in this order.
    ASSERT_EQ(std::system(("gdal_translate -q -of NTv2 -srcwin 50 40 40 30 -mo SUB_NAME=SECND002 NTv2:0:" + source + " " + two +
                           " -co APPEND_SUBDATASET=YES").c_str()),
              0);
    // The outputs get a folder of their own so that the listing below does not contain two.gsb.
    const std::string out = dir.path() + "/out";
    std::filesystem::create_directory(out);
    ProgressModel progress;
    ConvertOutcome o = ConvertNtv2Grid(two, out, progress);
    ASSERT_TRUE(o.ok) << o.Text();
    // The stem is the sub-grid's name cut to five characters: PART0001 gives PART0 and SECND002
    // gives SECND.
    EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"PART0lat.dgf", "PART0lon.dgf", "SECNDlat.dgf", "SECNDlon.dgf"}));
    const struct {
        int sub;
        const char* stem;
        int rows, columns;
    } subs[] = {{0, "PART0", 40, 30}, {1, "SECND", 30, 40}};
    for (const auto& s : subs) {
        const std::string latGrid = out + "/" + s.stem + "lat.dgf", lonGrid = out + "/" + s.stem + "lon.dgf";
        const gridfile::GridFileHeader h = headerOf(latGrid);
        ASSERT_EQ(h.rowCount, s.rows);
        ASSERT_EQ(h.columnCount, s.columns);
        // Every fifth node against GDAL's reading of the same sub-grid (bands: latitude, longitude).
        std::ostringstream where;
        where.precision(12);
        // Filled in the same order as the text of coordinates, so that entry i belongs to GDAL's
        // answer i.
        std::vector<std::pair<int, int>> nodes;
        for (int r = 0; r < h.rowCount; r += 5)
            for (int c = 0; c < h.columnCount; c += 5) {
                nodes.emplace_back(r, c);
                where << h.minLon + c * h.lonInterval << " " << h.minLat + r * h.latInterval << "\n";
            }
        const std::string coords = dir.write("nodes.txt", where.str());
        const std::vector<double> gdal = numbersOf(
            runTool("gdallocationinfo -valonly -geoloc NTv2:" + std::to_string(s.sub) + ":" + two + " < " + coords));
        // GDAL prints four bands for each node, of which the first two are compared. Both
        // sub-grids give 8 * 6 = 48 nodes, so 192 numbers are expected.
        ASSERT_EQ(gdal.size(), nodes.size() * 4);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Both sides are narrowed to float, the type of the shifts in the source file, so that
            // the decimals GDAL prints do not matter and the comparison can be exact. The
            // longitude shift is compared without a change of sign, as both sides are positive
            // west.
            EXPECT_EQ(static_cast<float>(gdal[4 * i]), static_cast<float>(storedNode(latGrid, nodes[i].first, nodes[i].second)));
            EXPECT_EQ(static_cast<float>(gdal[4 * i + 1]), static_cast<float>(storedNode(lonGrid, nodes[i].first, nodes[i].second)));
        }
    }
}

TEST(Ntv2Converter, NamesGeometryAndFailingSubGrids)
{
    // 40 to 50 degrees north by 5', 140 to 120 degrees west (positive west) by 5'.
    auto subGrid = [](const std::string& name, int rows = 0) {
        // Limits and intervals are in seconds of arc. Ten degrees at 300" give 10 * 12 + 1 = 121
        // rows, and twenty degrees give 20 * 12 + 1 = 241 columns.
        Ntv2SubGrid g{name, 40 * 3600.0, 50 * 3600.0, 120 * 3600.0, 140 * 3600.0, 300, 300, {}, {}};
        // Zero rows stands for the full 121. A smaller number writes fewer nodes while the limits
        // stay the same.
        const int nodes = (rows ? rows : 121) * 241;
        for (int i = 0; i < nodes; ++i) {
            g.latShift.push_back(static_cast<float>(i % 241));  // east to west: 0 is the easternmost
            // The longitude shift is minus the row from the south, so the two shifts together tell
            // which node a stored value came from. Node 241 is the first of the second row and has
            // shifts 0 and -1.
            g.lonShift.push_back(static_cast<float>(-(i / 241)));
        }
        return g;
    };
    suite_testing::TempDir dir;
    ProgressModel progress;
    {
        // The three names agree in their first five characters, which forces the converter to look
        // for another stem.
        const std::string in = dir.write("abc.gsb", ntv2File({subGrid("ABCDE001"), subGrid("ABCDE002"), subGrid("ABCDE003")}));
        const std::string out = dir.path() + "/a";
        std::filesystem::create_directory(out);
        ConvertOutcome o = ConvertNtv2Grid(in, out, progress);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, kMsgDuplicateName);
        // The first sub-grid gets ABCDE, the second falls back to ABCD, and the third finds no
        // free name and ends the conversion. The pairs already complete stay on disk and in the
        // written list.
        EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"ABCDElat.dgf", "ABCDElon.dgf", "ABCDlat.dgf", "ABCDlon.dgf"}));
        EXPECT_EQ(o.written.size(), 4u);
        const gridfile::GridFileHeader h = headerOf(out + "/ABCDElat.dgf");
        EXPECT_EQ(h.rowCount, 121);
        EXPECT_EQ(h.columnCount, 241);
        // West longitudes are positive seconds in the source and negative degrees in the result,
        // so the western limit of 140 * 3600 becomes the minimum -140.
        EXPECT_EQ(h.minLon, -140);
        EXPECT_EQ(h.maxLon, -120);
        // The description keeps the full name although the file name is shortened.
        EXPECT_EQ(h.description, "ABCDE001 (latitude)");
        // Rows run west to east: the file's last (westernmost) node comes first.
        EXPECT_EQ(storedNode(out + "/ABCDElat.dgf", 0, 0), 240);
        EXPECT_EQ(storedNode(out + "/ABCDElat.dgf", 0, 240), 0);
        // Row 120 is the northernmost and its shift was made as -120. The sign is unchanged, so
        // the stored shift is still positive west.
        EXPECT_EQ(storedNode(out + "/ABCDElon.dgf", 120, 7), -120);
    }
    {
        // A name with blanks; a sub-grid cut short after a complete one: the complete pair stays, the
        // failing pair leaves nothing.
        Ntv2SubGrid cut = subGrid("CUT00002", 60);
        // The header announces 121 * 241 = 29161 nodes while 60 * 241 = 14460 are there. The short
        // sub-grid stands last, so that no later sub-grid's nodes fill the gap.
        cut.gsCount = 121 * 241;
        std::string bytes = ntv2File({subGrid("CAN 1   "), cut});
        const std::string in = dir.write("cut.gsb", bytes);
        const std::string out = dir.path() + "/b";
        std::filesystem::create_directory(out);
        ConvertOutcome o = ConvertNtv2Grid(in, out, progress);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, kMsgReadError);
        EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"CAN1lat.dgf", "CAN1lon.dgf"}));
        // The blanks go from the inside of the name as well as from its end.
        EXPECT_EQ(headerOf(out + "/CAN1lon.dgf").description, "CAN1 (longitude)");
    }
    {
        // No sub-grid at all: nothing was converted, which is no success.
        const std::string in = dir.write("none.gsb", std::string(11 * 16, 'x'));
        const std::string out = dir.path() + "/c";
        std::filesystem::create_directory(out);
        ConvertOutcome o = ConvertNtv2Grid(in, out, progress);
        EXPECT_FALSE(o.ok);
        // The input is 176 bytes of 'x', as long as the eleven 16-byte records of an NTv2 overview
        // header, with no sub-grid after it.
        EXPECT_EQ(o.message, kMsgReadError);
        EXPECT_TRUE(folderEntries(out).empty());
    }
    {
        // An output that cannot be created stops the conversion at once.
        const std::string in = dir.write("one.gsb", ntv2File({subGrid("ABCDE001"), subGrid("XYZ00002")}));
        ConvertOutcome o = ConvertNtv2Grid(in, dir.path() + "/missing/folder", progress);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, kMsgCannotOpen);
        // The second sub-grid would fail in the same way, and no file may be reported as written.
        EXPECT_TRUE(o.written.empty());
    }
    {
        // Cancel: the pair being written goes, nothing is said.
        const std::string in = dir.write("c.gsb", ntv2File({subGrid("ABCDE001")}));
        const std::string out = dir.path() + "/d";
        std::filesystem::create_directory(out);
        // Requested before the call, so the conversion meets it during its first pair. This block
        // stands last because all blocks share the one progress object.
        progress.RequestCancel();
        ConvertOutcome o = ConvertNtv2Grid(in, out, progress);
        EXPECT_FALSE(o.ok);
        // A cancelled conversion is told from a failed one by ok being false with message 0.
        EXPECT_EQ(o.message, 0u);
        EXPECT_TRUE(folderEntries(out).empty());
    }
}

// Rewrites PROJ's binary EGM96 grid as the text format the converter reads, converts that, and
// compares the nodes with GDAL's reading of the binary grid.
TEST(GeoidConverters, Egm96TextGridFromGtxMatchesGdal)
{
    const std::string gtx = "/usr/share/proj/egm96_15.gtx";
    if (!haveTool("gdallocationinfo") || !std::filesystem::exists(gtx))
        GTEST_SKIP() << "GDAL or proj-data is not installed";
    // The GTX grid (big-endian header and values, rows from the south, -180 to 179.75) rewritten as
    // the 15' text grid (rows from the north, 0 to 360 inclusive).
    const std::string bytes = suite_testing::readFile(gtx);
    // A 40-byte header, then 180 / 0.25 + 1 = 721 rows of 360 / 0.25 = 1440 floats. The column at
    // 180 degrees is not repeated, and gtxValue relies on this layout.
    ASSERT_EQ(bytes.size(), 40u + 721u * 1440u * 4u);
    auto gtxValue = [&](int rowFromSouth, int column) {
        std::uint8_t b[4];
        std::memcpy(b, &bytes[40 + (static_cast<std::size_t>(rowFromSouth) * 1440 + column) * 4], 4);
        return static_cast<float>(gridfile::decodeValue(b, gridfile::kTypeFloat, true));
    };
    suite_testing::TempDir dir;
    const std::string text = dir.file("WW15MGH.GRD");
    {
        std::FILE* f = std::fopen(text.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // South, north, west and east limits, then the two intervals.
        std::fprintf(f, " -90.000000   90.000000     .000000  360.000000     .250000     .250000\n\n");
        for (int r = 720; r >= 0; --r) {
            // The text starts at 0 degrees and the GTX at -180, half a row or 720 columns apart.
            // Column 0 reads GTX column 720, column 720 (180 degrees) wraps to GTX column 0, and
            // column 1440 repeats column 0. Eight values go on a line, and the last one stands
            // alone.
            for (int c = 0; c <= 1440; ++c)
                std::fprintf(f, "%9.3f%s", gtxValue(r, (c + 720) % 1440), c % 8 == 7 || c == 1440 ? "\n" : "");
            std::fprintf(f, "\n");
        }
        // Closing flushes the buffered text, which has to be on disk before the converter opens
        // it.
        std::fclose(f);
    }
    const std::string grid = dir.file("EGM96.GGF");
    ProgressModel progress;
    ConvertOutcome o = ConvertEgm96Grid(text, grid, "Earth Geoid Model 96 (EGM96)", progress);
    ASSERT_TRUE(o.ok) << o.Text();
    const gridfile::GridFileHeader h = headerOf(grid);
    // The repeated column at 360 degrees is kept.
    EXPECT_EQ(h.columnCount, 1441);
    // Equality, not a bit test: no other flag, such as kScaled, may be set.
    EXPECT_EQ(h.flags, gridfile::kHasNorthPoleValue | gridfile::kHasSouthPoleValue);
    // Exact comparison with a double works because the pole value comes from decimal text.
    // Narrowed to float, 13.606 would no longer be equal.
    EXPECT_EQ(h.northPoleValue, 13.606);
    EXPECT_EQ(h.southPoleValue, -29.534);

    std::mt19937 random(96);
    std::uniform_int_distribution<int> row(0, 720), column(0, 1440);
    // The four corners and the middle are always included, since random picks would seldom reach
    // them.
    std::vector<std::pair<int, int>> nodes = {{0, 0}, {720, 1440}, {360, 720}, {0, 1440}, {720, 0}};
    for (int i = 0; i < 1500; ++i)
        nodes.emplace_back(row(random), column(random));
    std::ostringstream where;
    for (const auto& [r, c] : nodes) {
        // Brings 0 to 360 into the GTX range of -180 to 179.75: 270 becomes -90, 180 becomes -180
        // and 360 becomes 0.
        const double lon = c * 0.25 >= 180 ? c * 0.25 - 360 : c * 0.25;
        where << lon << " " << -90 + r * 0.25 << "\n";
    }
    const std::vector<double> gdal = numbersOf(runTool("gdallocationinfo -valonly -geoloc " + gtx + " < " + dir.write("n.txt", where.str())));
    ASSERT_EQ(gdal.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        ASSERT_NEAR(storedNode(grid, nodes[i].first, nodes[i].second), gdal[i], 0.0005)  // the text holds 3 decimals
            << nodes[i].first << " " << nodes[i].second;
}

TEST(GeoidConverters, Geoid99BothByteOrdersReadLikeGdal)
{
    // Steps of 1.25 from -30 are exact in a float, so the values can be compared for equality
    // later.
    std::vector<float> values;
    for (int i = 0; i < 5 * 7; ++i)
        values.push_back(-30.0f + 1.25f * i);
    suite_testing::TempDir dir;
    const std::string le = dir.write("g99le.bin", geoid99File(30.0, 260.0, 0.5, 0.25, 5, 7, values, false));
    const std::string be = dir.write("g99be.bin", geoid99File(30.0, 260.0, 0.5, 0.25, 5, 7, values, true));
    ProgressModel progress;
    ASSERT_TRUE(ConvertGeoid99Grid(le, dir.file("LE.GGF"), "le", progress).ok);
    // Both conversions get the same description, so the byte order of the input is all that
    // differs and the two outputs must match byte for byte.
    ASSERT_TRUE(ConvertGeoid99Grid(be, dir.file("BE.GGF"), "le", progress).ok);
    EXPECT_EQ(suite_testing::readFile(dir.file("LE.GGF")), suite_testing::readFile(dir.file("BE.GGF")));
    const gridfile::GridFileHeader h = headerOf(dir.file("LE.GGF"));
    // The limits follow from origin, interval and count: 30 + 4 * 0.5 = 32 and 260 + 6 * 0.25 =
    // 261.5.
    EXPECT_EQ(h.maxLat, 32.0);
    EXPECT_EQ(h.maxLon, 261.5);
    EXPECT_EQ(h.interpolationMethod, gridfile::kMethodBiquadratic);
    // A plain return, not a skip, because the checks above have already run and should count.
    if (!haveTool("gdallocationinfo"))
        return;
    // LE.GGF serves for both inputs, as the two converted files were found equal above.
    for (const std::string& file : {le, be}) {
        std::ostringstream where;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                where << 260 + c * 0.25 << " " << 30 + r * 0.5 << "\n";
        const std::vector<double> gdal = numbersOf(runTool("gdallocationinfo -valonly -geoloc " + file + " < " + dir.write("w.txt", where.str())));
        ASSERT_EQ(gdal.size(), 35u);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                EXPECT_EQ(static_cast<float>(storedNode(dir.file("LE.GGF"), r, c)), static_cast<float>(gdal[r * 7 + c]));
    }
}

TEST(NadconConverters, ShiftAndGeoidGridsReadLikeGdal)
{
    const int columns = 25, rows = 4;
    std::vector<float> values;
    for (int i = 0; i < columns * rows; ++i)
        values.push_back(0.5f + 0.01f * i);
    // The interval stored as the float nearest 1/60 degree becomes exactly 60 seconds of arc.
    const std::string bytes = nadconFile(columns, rows, -100.0f, 1.0f / 60, 30.0f, 0.25f, values);
    suite_testing::TempDir dir;
    ProgressModel progress;
    // The same bytes are written under each name, so the differences in points, method and sign
    // come from the extension and the converter chosen.
    const struct {
        const char* input;
        bool hpgn;
        int points;
        std::uint8_t method;
        double sign;
    } cases[] = {{"conus.las", false, 2, gridfile::kMethodBilinear, 1},
                 {"conus.los", false, 2, gridfile::kMethodBilinear, 1},
                 {"geo96.geo", false, 3, gridfile::kMethodBiquadratic, 1},
                 {"wyhpgn.las", true, 2, gridfile::kMethodBilinear, -1}};
    for (const auto& c : cases) {
        const std::string in = dir.write(c.input, bytes);
        const ConverterKind kind = c.hpgn ? ConverterKind::Hpgn : ConverterKind::Nadcon;
        // The folder is put in front of the name as it stands, so it needs its trailing slash.
        const std::string out = ProposedOutputPath(kind, in, dir.path() + "/");
        ConvertOutcome o = c.hpgn ? ConvertHpgnGrid(in, out, "d", progress) : ConvertNadconGrid(in, out, "d", progress);
        ASSERT_TRUE(o.ok) << c.input << ": " << o.Text();
        const gridfile::GridFileHeader h = headerOf(out);
        EXPECT_EQ(h.interpolationPoints, c.points) << c.input;
        EXPECT_EQ(h.interpolationMethod, c.method) << c.input;
        // The float nearest 1/60 differs from the double 1.0 / 60, so this fails if the interval
        // is merely widened.
        EXPECT_EQ(h.lonInterval, 1.0 / 60);
        EXPECT_EQ(h.maxLon, -100.0 + 24.0 / 60);
        EXPECT_EQ(h.maxLat, 30.75);
        // Columns 0, 6, 12, 18 and 24 are compared, which includes both edges. The HPGN latitude
        // shift is expected with its sign reversed.
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < columns; col += 6)
                EXPECT_EQ(storedNode(out, r, col), c.sign * values[r * columns + col]) << c.input;
    }
    // Capitals in the output names keep them apart from the inputs in the same folder.
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"CONUSLAT.DGF", "CONUSLON.DGF", "GEO96.GGF", "WYHPGNLAT.DGF",
                                                                   "conus.las", "conus.los", "geo96.geo", "wyhpgn.las"}));
    if (!haveTool("gdallocationinfo"))
        return;
    std::ostringstream where;
    where.precision(12);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
            where << -100.0 + col / 60.0 << " " << 30 + r * 0.25 << "\n";
    const std::vector<double> gdal =
        numbersOf(runTool("gdallocationinfo -valonly -geoloc " + dir.file("conus.las") + " < " + dir.write("w.txt", where.str())));
    ASSERT_EQ(gdal.size(), static_cast<std::size_t>(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
            EXPECT_EQ(static_cast<float>(storedNode(dir.file("CONUSLAT.DGF"), r, col)), static_cast<float>(gdal[r * columns + col]));
}

TEST(Converters, ProposedNamesAndListTexts)
{
    const struct {
        ConverterKind kind;
        const char* input;
        const char* folder;
        const char* proposed;
    } cases[] = {
        {ConverterKind::Nadcon, "/x/conus.las", "/out/", "/out/CONUSLAT.DGF"},
        {ConverterKind::Nadcon, "/x/conus.los", "/out/", "/out/CONUSLON.DGF"},
        {ConverterKind::Nadcon, "/x/geo96.geo", "", "GEO96.GGF"},
        {ConverterKind::Nadcon, "/x/conus.dat", "/out/", "/out/CONUS"},
        {ConverterKind::Hpgn, "/x/wyhpgn.los", "/out/", "/out/WYHPGNLON.DGF"},
        {ConverterKind::Hpgn, "/x/wy.bin", "", "WY"},
        {ConverterKind::Gsd95, "/x/gsd95.bin", "/o/", "/o/GSD95.GGF"},
        {ConverterKind::Geoid99, "/x/g2012.bin", "", "G2012.GGF"},
        {ConverterKind::AusGeoid98, "/x/ausgeoid98.dat", "", "AUSGEOID98.GGF"},
    };
    // The stem is put in capitals. For Nadcon and Hpgn the input's extension picks the ending: las
    // gives LAT.DGF, los gives LON.DGF, and an unknown one adds nothing, so conus.dat becomes
    // CONUS.
    for (const auto& c : cases)
        EXPECT_EQ(ProposedOutputPath(c.kind, c.input, c.folder), c.proposed) << c.input;
    // Unlike the file name, the description keeps the stem's own case.
    EXPECT_EQ(ProposedDescription(ConverterKind::AusGeoid93, "/x/ag93.dat"), "AUSGEOID93(ag93)");
    EXPECT_EQ(ConverterForListText("NTv2 Canada"), ConverterKind::Ntv2);
    EXPECT_EQ(ConverterForListText("Japan 96"), ConverterKind::Japan96);
    // The lookup is case-sensitive, and a text that matches no entry gives Template.
    EXPECT_EQ(ConverterForListText("ntv2 canada"), ConverterKind::Template);
    // Adding or removing a converter means changing this count too.
    EXPECT_EQ(ConverterTable().size(), 12u);
}

}  // namespace convert_converters_test
