// Converters on text formats, the shared text readers, and every reader on truncated and garbage input.
#include "gridtool/convert/GridConverters.h"
#include "gridtool/convert/tests/convert_fixtures.h"

#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

using namespace drummel;
using namespace convert_fixtures;

namespace {

// Writes the text to t.txt and opens it in binary mode, so that CR LF reaches the readers as two
// characters on every platform. The caller closes the handle, and does so before the next call,
// because each call on the same folder writes the same file name again.
std::FILE* textFile(const suite_testing::TempDir& dir, const std::string& text)
{
    return std::fopen(dir.write("t.txt", text).c_str(), "rb");
}

// Counts the entries directly in the folder, subfolders included. The folder has to exist: the
// directory iterator throws when it cannot open it, so the tests create the folder before each
// conversion.
std::size_t filesIn(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Builds one AUSGEOID93 node line by fixed columns: the value in 3 to 11, the latitude from 13 and
// the longitude from 27, counted from 0. The latitude carries no sign or letter; the converter
// takes it as south, so "10 20 00.000" becomes -10.3333.
std::string ausGeoid93Line(double value, const std::string& lat, const std::string& lon)
{
    char v[16];
    std::snprintf(v, sizeof v, "%9.3f ", value);
    std::string line = "GEO" + std::string(v);
    line += lat;
    // A latitude such as "10 00 00.000" ends at column 25, so two blanks are added to bring the
    // longitude to column 27. A latitude text of more than 14 characters would be cut here.
    line.resize(27, ' ');
    return line + lon + "\r\n";
}

// Builds one 33-character Tokyo line: row and column in three places each, a blank, then the three
// values in 7, 9 and 9 places. Row 150 and column 170 run together as "150170", so the numbers can
// only be told apart by their columns, not by blanks.
std::string tokyoLine(int row, int column, double lat, double lon, double geoid)
{
    char b[64];
    std::snprintf(b, sizeof b, "%3d%3d %7.4f%9.4f%9.4f\n", row, column, lat, lon, geoid);
    return b;
}

// Builds a JGEOID96 file of 711 bytes: a header line of 549 bytes with its line end, then three
// rows of 54 bytes. The value of row r and column c is 30 + r + c / 10, which lets a test tell
// from a value which node it got.
std::string japan96File(bool withMissing)
{
    std::string text = "JGEOID96";
    char b[64];
    // 5 columns, 5 values a line, 3 rows; 20 00 00 to 20 02 00 north, 130 00 00 to 130 04 00 east.
    std::snprintf(b, sizeof b, "%4d%3d%4d%3d%02d%02d%3d%02d%02d%3d%02d%02d%3d%02d%02d", 5, 5, 3, 20, 0, 0, 130, 0, 0, 20, 2, 0, 130, 4, 0);
    text += b;
    // The 8-character name and the 39 characters of numbers fill only 47 columns; the blanks bring
    // the header to its full width, since the rows are expected after it.
    text.resize(547, ' ');
    text += "\r\n";
    for (int r = 0; r < 3; ++r) {
        text += "  LINE ";
        for (int c = 0; c < 5; ++c) {
            // 999 marks a node without a value. With withMissing set it replaces the value 31.2 of
            // the middle row's third column, the node at 20 01 north and 130 02 east.
            std::snprintf(b, sizeof b, "%9.3f", withMissing && r == 1 && c == 2 ? 999.0 : 30 + r + c / 10.0);
            text += b;
        }
        text += "\r\n";
    }
    return text;
}

// Opens a written grid and returns a copy of its header, which outlives the local grid object. A
// grid that does not open is recorded as a failure with its path, but the test goes on and the
// header is returned all the same.
gridfile::GridFileHeader headerOf(const std::string& path)
{
    std::int16_t status = 0;
    gridfile::CGridFile g(path, status);
    EXPECT_EQ(status, gridfile::kGridOk) << path;
    return g.header();
}

} // namespace

// Checks the readers on open files directly, without a converter. The handle keeps its position
// between calls, so a skip followed by a read shows that each reader stops where the next one has
// to begin.
TEST(ConverterTextReaders, NumbersAndLinesWithEitherLineEnd)
{
    suite_testing::TempDir dir;
    for (const std::string end : {"\r\n", "\n"}) {
        float v[4] = {};
        std::FILE* f = textFile(dir, "1 2" + end + "3");
        EXPECT_TRUE(ReadTextNumbers(f, 3, v));
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[2], 3);
        std::fclose(f);
        // The file is written and opened afresh because the first read used up its numbers. Asking
        // for four numbers where three are left has to fail rather than report a part of them as
        // success.
        f = textFile(dir, "1 2" + end + "3");
        EXPECT_FALSE(ReadTextNumbers(f, 4, v));
        std::fclose(f);
        f = textFile(dir, "a" + end + "b" + end + "7.5");
        EXPECT_TRUE(SkipTextLines(f, 2));
        EXPECT_TRUE(ReadTextNumbers(f, 1, v));
        EXPECT_EQ(v[0], 7.5);
        // The number 7.5 ends the file without a line end, so no line is left to skip and the skip
        // reports failure.
        EXPECT_FALSE(SkipTextLines(f, 1));
        std::fclose(f);
    }
    float v[2] = {};
    std::FILE* f = textFile(dir, "25.206478118896484375 2");  // full precision is read whole
    EXPECT_TRUE(ReadTextNumbers(f, 2, v));
    EXPECT_EQ(v[0], 25.206478118896484375f);
    std::fclose(f);
    // The word has 72 characters, above the limit of 64. Cut at the limit it would still be a
    // valid number, and its remainder would pass for the second value, so only a refusal shows the
    // fault in the input.
    f = textFile(dir, "1." + std::string(70, '1') + " 2");  // no number is that long: refused, not cut
    EXPECT_FALSE(ReadTextNumbers(f, 2, v));
    std::fclose(f);
    // The first word is a good number and the second is not: one bad word fails the whole read.
    f = textFile(dir, "1 x2");
    EXPECT_FALSE(ReadTextNumbers(f, 2, v));
    std::fclose(f);
    EXPECT_TRUE(IsNumberSeparator('\t'));
    EXPECT_FALSE(IsNumberSeparator(','));
}

// Covers both AUSGEOID layouts. The 93 converter works with a fixed spacing of 10', while the 98
// converter has to find the spacing from the nodes themselves, which is why only the latter is
// given a file without one.
TEST(AusGeoidConverters, NodesMissingNodesAndTrailer)
{
    suite_testing::TempDir dir;
    ProgressModel progress;
    // A 3 x 3 grid of 10' from 10 to 10 20' south and 112 to 112 20' east.
    auto file93 = [&](bool leaveOut, bool duplicate) {
        std::string text;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Leaves out the centre node, 10 10' south and 112 10' east. The nodes around it
                // still span the same 3 x 3 grid, so the gap shows as a missing value and not as a
                // smaller grid.
                if (leaveOut && r == 1 && c == 1)
                    continue;
                text += ausGeoid93Line(-4.3 + r + c / 10.0, "10 " + std::to_string(r * 10) + " 00.000", "112 " + std::to_string(c * 10) + " 00.000");
            }
        // Adds a second line for the first node, the north-west corner, whose first line gave
        // -4.3.
        if (duplicate)
            text += ausGeoid93Line(7.5, "10 00 00.000", "112 00 00.000");
        return text;
    };
    const std::string full = dir.file("FULL.GGF");
    ConvertOutcome o = ConvertAusGeoid93Grid(dir.write("full.dat", file93(false, true)), full, "AUSGEOID93(full)", progress);
    ASSERT_TRUE(o.ok) << o.Text();
    gridfile::GridFileHeader h = headerOf(full);
    // An exact comparison: with every node given, the flag for missing values must stay off, even
    // though the header still holds a missing value.
    EXPECT_EQ(h.flags, gridfile::kWgs84Based);
    // The marker lies below the least value read, -4.3, so no node's value can be mistaken for it.
    EXPECT_EQ(h.missingValue, -6);
    EXPECT_EQ(h.rowCount, 3);
    EXPECT_EQ(h.columnCount, 3);
    // South latitudes are stored as negative numbers, so the southern edge at 10 20' is the
    // minimum, -10.3333.
    EXPECT_NEAR(h.minLat, -(10 + 20 / 60.0), 1e-12);
    std::int16_t status = 0;
    gridfile::CGridFile g(full, status);
    double lo = 0, hi = 0;
    ASSERT_EQ(g.GetValueRange(lo, hi), gridfile::kGridOk);
    EXPECT_NEAR(lo, -4.3, 1e-9);  // the least value of all lines, the replaced one too
    EXPECT_EQ(hi, 7.5);
    double lat = -10, lon = 112, v = 0;
    ASSERT_EQ(g.Interpolate(lat, lon, v), gridfile::kGridOk);
    EXPECT_EQ(v, 7.5);  // the later line for a node wins

    const std::string holed = dir.file("HOLED.GGF");
    ASSERT_TRUE(ConvertAusGeoid93Grid(dir.write("holed.dat", file93(true, false)), holed, "x", progress).ok);
    h = headerOf(holed);
    EXPECT_EQ(h.flags, gridfile::kWgs84Based | gridfile::kHasMissingValue);
    gridfile::CGridFile hg(holed, status);
    // The centre node, the one left out of the file.
    lat = -10 - 10 / 60.0, lon = 112 + 10 / 60.0;
    EXPECT_EQ(hg.Interpolate(lat, lon, v), gridfile::kGridMissingValue);

    // AUSGEOID98: a header line, then nodes 5' apart both ways.
    std::string text98 = "AUSGEOID98 header\n";
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            char b[96];
            std::snprintf(b, sizeof b, "GEO %8.3f S%2d %02d 00.000 E112 %02d 00.000\n", 1.0 + r + c, 20, r * 5, c * 5);
            text98 += b;
        }
    const std::string g98 = dir.file("G98.GGF");
    o = ConvertAusGeoid98Grid(dir.write("g98.dat", text98), g98, "AUSGEOID98(g98)", progress);
    ASSERT_TRUE(o.ok) << o.Text();
    h = headerOf(g98);
    // The nodes are 5' apart and 5 / 60 is 1 / 12 of a degree. The tolerance allows for rounding,
    // as the interval is worked out from angles read as text.
    EXPECT_NEAR(h.latInterval, 1 / 12.0, 1e-12);
    EXPECT_NEAR(h.lonInterval, 1 / 12.0, 1e-12);
    EXPECT_EQ(h.rowCount, 2);
    EXPECT_EQ(h.columnCount, 3);
    // A file whose latitude never changes has no interval to find: a failure, and nothing written.
    std::string flat = "header\n";
    for (int c = 0; c < 3; ++c)
        flat += "GEO 1.000 S20 00 00.000 E112 0" + std::to_string(c) + " 00.000\n";
    o = ConvertAusGeoid98Grid(dir.write("flat.dat", flat), dir.file("FLAT.GGF"), "x", progress);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, kMsgReadError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("FLAT.GGF")));
    // A node off the earth (the angle reader leaves 1112 east as 752) is refused in either layout,
    // not stretched into a grid hundreds of degrees wide.
    const struct {
        const char* what;
        bool format98;
        std::string text;
    } offEarth[] = {
        {"98: longitude 1112 east", true,
         "header\nGEO 1.000 S20 00 00.000 E112 00 00.000\nGEO 1.000 S20 05 00.000 E112 05 00.000\n"
         "GEO 1.000 S20 05 00.000 E1112 00 00.000\n"},
        {"98: latitude 95 south", true,
         "header\nGEO 1.000 S20 00 00.000 E112 00 00.000\nGEO 1.000 S95 00 00.000 E112 05 00.000\n"},
        {"93: latitude 95 south", false,
         ausGeoid93Line(1.0, "10 00 00.000", "112 00 00.000") + ausGeoid93Line(1.0, "95 00 00.000", "112 10 00.000")},
    };
    // Each round writes to the same output name, so a grid left behind by one round would also
    // fail the check of the next.
    for (const auto& c : offEarth) {
        const std::string out = dir.file("OFF.GGF");
        o = c.format98 ? ConvertAusGeoid98Grid(dir.write("off.dat", c.text), out, "x", progress)
                       : ConvertAusGeoid93Grid(dir.write("off.dat", c.text), out, "x", progress);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.message, kMsgReadError) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    }
}

// Covers the two formats read by fixed columns. The Tokyo converter names three grids itself in a
// folder, so its failures are checked by counting the files left there.
TEST(TokyoAndJapanConverters, FixedLayouts)
{
    suite_testing::TempDir dir;
    ProgressModel progress;
    // The lines give the table's first node, its last one at row 150 and column 170, and then the
    // first node again with other values. The second set has to replace the first.
    const std::string coe = dir.write("tky2wgs.coe", "title\r\nheader\r\n" + tokyoLine(0, 0, 9.9, 1.5, 3.0) + tokyoLine(150, 170, 1, 2, 3) +
                                                        tokyoLine(0, 0, 11.5, 1.5, 33.25));
    const std::string out = dir.path() + "/out";
    std::filesystem::create_directory(out);
    ConvertOutcome o = ConvertTokyoGrid(coe, out, progress);
    ASSERT_TRUE(o.ok) << o.Text();
    ASSERT_EQ(o.written.size(), 3u);
    // In the order of the written files: latitude shift, longitude shift, geoid height. The
    // longitude shift is stored with its sign reversed, so 1.5 in the text becomes -1.5 in the
    // grid.
    const double expected[3] = {11.5, -1.5, 33.25};
    for (int k = 0; k < 3; ++k) {
        std::int16_t status = 0;
        gridfile::CGridFile g(o.written[k], status);
        ASSERT_EQ(status, gridfile::kGridOk);
        double lat = 31, lon = 129, v = 0;
        // The south-west node holds the later line's values; its neighbours are missing.
        EXPECT_EQ(g.Interpolate(lat, lon, v), gridfile::kGridMissingValue);
        EXPECT_EQ(g.header().rowCount, 151);
        std::ifstream in(o.written[k], std::ios::binary);
        // Interpolation reports a missing value even at the node itself, so its value is read from
        // the file. The first value after the header belongs to the south-west node.
        in.seekg(gridfile::kHeaderSize);
        std::uint8_t b[4];
        in.read(reinterpret_cast<char*>(b), 4);
        EXPECT_EQ(gridfile::decodeValue(b, gridfile::kTypeFloat), static_cast<float>(expected[k]));
    }
    // A node outside the table, or a line that is not one, fails and leaves none of the three.
    for (const std::string& bad : {tokyoLine(151, 0, 1, 1, 1), tokyoLine(0, 171, 1, 1, 1), std::string("  x  y garbage\n")}) {
        const std::string folder = dir.path() + "/bad";
        std::filesystem::create_directories(folder);
        // A good line comes before the bad one, so the failure strikes after a node has been
        // accepted. Rows end at 150 and columns at 170, so 151 and 171 are the first numbers
        // outside the table.
        o = ConvertTokyoGrid(dir.write("bad.coe", "a\nb\n" + tokyoLine(1, 1, 1, 1, 1) + bad), folder, progress);
        EXPECT_FALSE(o.ok) << bad;
        EXPECT_EQ(o.message, kMsgReadError);
        EXPECT_EQ(filesIn(folder), 0u);
    }
    // A file without its two leading lines fails without a message; a grid that cannot be created
    // is named in capitals for the two shift grids.
    for (const std::string& text : {std::string(), std::string("title only\n")}) {
        const std::string folder = dir.path() + "/short";
        std::filesystem::create_directories(folder);
        o = ConvertTokyoGrid(dir.write("short.coe", text), folder, progress);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, 0u) << o.Text();
        EXPECT_EQ(filesIn(folder), 0u);
    }
    o = ConvertTokyoGrid(coe, dir.path() + "/no/such/folder", progress);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, kMsgCannotOpen);
    // The latitude grid is the first to be created, so it is the one named when the folder does
    // not exist.
    EXPECT_EQ(o.detail, dir.path() + "/no/such/folder/TOKYOLAT.DGF");

    const std::string jgeoid = dir.file("JGEOID96.GGF");
    o = ConvertJapan96Grid(dir.write("jgeoid96.dat", japan96File(true)), jgeoid, "Japan 96", progress);
    ASSERT_TRUE(o.ok) << o.Text();
    const gridfile::GridFileHeader h = headerOf(jgeoid);
    EXPECT_EQ(h.rowCount, 3);
    EXPECT_EQ(h.columnCount, 5);
    // The header gives only the edges and the counts. Two minutes between 3 rows make 2 / (3 - 1)
    // = 1', and four minutes between 5 columns make 4 / (5 - 1) = 1'.
    EXPECT_NEAR(h.latInterval, 1 / 60.0, 1e-15);
    EXPECT_EQ(h.flags, gridfile::kHasMissingValue | gridfile::kWgs84Based);
    std::int16_t status = 0;
    gridfile::CGridFile g(jgeoid, status);
    double lat = 20, lon = 130, v = 0;
    // The first value of the first row is expected at 20 north and 130 east, which fixes the order
    // of the rows as south to north.
    ASSERT_EQ(g.Interpolate(lat, lon, v), gridfile::kGridOk);
    EXPECT_FLOAT_EQ(v, 30.0f);
    lat = 20 + 1 / 60.0, lon = 130 + 2 / 60.0;
    EXPECT_EQ(g.Interpolate(lat, lon, v), gridfile::kGridMissingValue);
}

// Every reader, given a cut or a scrambled copy of an input it converts, fails with a message and
// leaves no output behind.
TEST(Converters, TruncatedAndGarbageInputFailCleanly)
{
    using Convert = std::function<ConvertOutcome(const std::string&, const std::string&, IProgress&)>;
    // Gives the converters that write one named file the same shape as those that take a folder,
    // so that one table can drive both. The output becomes OUT.GGF in the folder, and counting the
    // folder's files then works for every case.
    auto single = [](ConvertOutcome (*f)(const std::string&, const std::string&, const std::string&, IProgress&)) {
        return Convert([f](const std::string& in, const std::string& folder, IProgress& p) { return f(in, folder + "/OUT.GGF", "d", p); });
    };
    // The values of a grid of 25 columns and 4 rows. The fixture cuts its header to one record of
    // 4 * columns + 4 bytes, and the header fields take 96, so fewer than 23 columns would lose
    // some of them.
    std::vector<float> values(25 * 4, 1.5f);
    std::string egm = " -90.0 90.0 0.0 360.0 .25 .25\n";
    // At a spacing of .25 the grid has 180 / .25 + 1 = 721 rows and 360 / .25 + 1 = 1441 columns.
    // They are written eight to a line, which leaves a single value on the last line, without a
    // line end.
    for (int i = 0; i < 721 * 1441; ++i)
        egm += (i % 8 == 7) ? "   -1.25\n" : "   -1.25";
    // These three layouts are recognised by their size, so a repeated byte is enough for a file
    // that converts.
    std::string osu(721 * 2880, '\1'), gsd(372 * 2304, '\2'), alaska(2048 + 421 * 2048, '\0');
    // One degree each way at 1800 seconds gives 3 x 3 nodes, hence the 9 shifts assigned below.
    // The count field of the fixture is left at -1, which writes the number of shifts.
    Ntv2SubGrid sub{"ABCDE001", 40 * 3600.0, 41 * 3600.0, 120 * 3600.0, 121 * 3600.0, 1800, 1800, {}, {}};
    sub.latShift.assign(9, 0.25f);
    sub.lonShift.assign(9, -0.25f);
    std::string aus93;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            aus93 += ausGeoid93Line(1.0, "10 " + std::to_string(r * 10) + " 00.000", "112 " + std::to_string(c * 10) + " 00.000");
    std::string aus98 = "header\n";
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            char b[96];
            std::snprintf(b, sizeof b, "GEO %8.3f S%2d %02d 00.000 E112 %02d 00.000\n", 1.0 + r + c, 20, r * 5, c * 5);
            aus98 += b;
        }
    const struct {
        const char* name;
        Convert convert;
        std::string valid;
        // The lengths fall within a header, at its end or among the values: for the NTv2 file 11 *
        // 16 + 8 ends inside the first sub-grid record. The text formats have no -1, because
        // losing the last character may do no harm: "-1.25" cut to "-1.2" is still a number.
        std::vector<long> cuts;  // lengths of the cut copies; a negative one counts back from the end
        // False where random bytes of the right length cannot be told from real values; such a
        // copy would convert, so it is not tried.
        bool garbageDetectable;
    } cases[] = {
        {"nadcon.las", single(ConvertNadconGrid), nadconFile(25, 4, -100, 0.25f, 30, 0.25f, values), {0, 1, 70, 300, -1}, true},
        {"wyhpgn.las", single(ConvertHpgnGrid), nadconFile(25, 4, -100, 0.25f, 30, 0.25f, values), {0, 64, 104, -1}, true},
        {"g.bin", single(ConvertGeoid99Grid), geoid99File(30, 260, 0.5, 0.25, 5, 7, std::vector<float>(35, 2.0f), true), {0, 30, 44, 100, -1}, true},
        {"gsd95.bin", single(ConvertGsd95Grid), gsd, {0, 1000, -1}, false},
        {"osu91a.geo", single(ConvertOsu91aGrid), osu, {0, 2880 * 720, -1}, false},
        {"ak.geo", single(ConvertAlaska94Grid), alaska, {0, 2047, 4000, -1}, false},
        {"ww15mgh.grd", single(ConvertEgm96Grid), egm, {0, 20, 400000}, true},
        {"jgeoid96.dat", single(ConvertJapan96Grid), japan96File(false), {0, 40, 560, 600}, true},
        {"ag93.dat", single(ConvertAusGeoid93Grid), aus93, {0, 20}, true},
        {"ag98.dat", single(ConvertAusGeoid98Grid), aus98, {0, 7, 30}, true},
        {"tky2wgs.coe", [](const std::string& in, const std::string& folder, IProgress& p) { return ConvertTokyoGrid(in, folder, p); },
         "a\nb\n" + tokyoLine(3, 4, 1, 2, 3) + tokyoLine(5, 6, 1, 2, 3) + tokyoLine(7, 8, 1, 2, 3) + tokyoLine(9, 9, 1, 2, 3),
         {0, 2, 14, 20}, true},
        {"grid.gsb", [](const std::string& in, const std::string& folder, IProgress& p) { return ConvertNtv2Grid(in, folder, p); },
         ntv2File({sub}), {0, 11 * 16 + 8, 11 * 16 + 100, 11 * 16 + 11 * 16 + 50, 16 + 2 * 16 + 5}, true},
    };
    // The fixed seed gives the same garbage in every run, so a failure can be repeated. Adding or
    // moving a case changes the bytes the later cases get.
    std::mt19937 random(54);
    for (const auto& c : cases) {
        suite_testing::TempDir dir;
        ProgressModel progress;
        const std::string out = dir.path() + "/out";
        std::filesystem::create_directory(out);
        // The valid input converts.
        ConvertOutcome o = c.convert(dir.write(c.name, c.valid), out, progress);
        // Stops the test at once: if the full input did not convert, the failures of its cut
        // copies would prove nothing.
        ASSERT_TRUE(o.ok) << c.name << ": " << o.Text();
        std::filesystem::remove_all(out);
        std::vector<std::string> inputs;
        for (long cut : c.cuts)
            inputs.push_back(c.valid.substr(0, cut < 0 ? c.valid.size() + cut : cut));
        if (c.garbageDetectable) {
            std::string garbage(c.valid.size(), '\0');
            // Random bytes in lines, so that text readers meet lines of garbage too.
            for (std::size_t k = 0; k < garbage.size(); ++k)
                garbage[k] = k % 40 == 39 ? '\n' : static_cast<char>(random() & 0xFF);
            inputs.push_back(garbage);
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            std::filesystem::create_directory(out);
            const std::string path = dir.write(c.name, inputs[i]);
            o = c.convert(path, out, progress);
            EXPECT_FALSE(o.ok) << c.name << " input " << i << " of " << inputs[i].size() << " bytes";
            // The Tokyo file without its two leading lines is the one failure without a message.
            const bool silent = std::string(c.name) == "tky2wgs.coe" && std::count(inputs[i].begin(), inputs[i].end(), '\n') < 2;
            // Compares both ways: a missing message fails the check, and so does a message where
            // none is expected.
            EXPECT_EQ(o.message == 0u, silent) << c.name << " input " << i;
            // A file that cannot be read is named in the message.
            if (o.message == kMsgReadError)
                EXPECT_NE(o.Text().find(path), std::string::npos) << c.name << " input " << i << ": " << o.Text();
            EXPECT_EQ(filesIn(out), 0u) << c.name << " input " << i;
            std::filesystem::remove_all(out);
        }
    }
}

// A header (or, for node files, the spread of the nodes) that describes a grid larger than the file
// can hold is refused before anything is allocated or written, with the reason: the readers never
// loop over a size the file cannot have.
TEST(Converters, AGridLargerThanItsFileIsRefused)
{
    using Convert = std::function<ConvertOutcome(const std::string&, const std::string&, IProgress&)>;
    // The same adapter as in the test above: a folder goes in, and the grid is written to OUT.GGF
    // inside it.
    auto single = [](ConvertOutcome (*f)(const std::string&, const std::string&, const std::string&, IProgress&)) {
        return Convert([f](const std::string& in, const std::string& folder, IProgress& p) { return f(in, folder + "/OUT.GGF", "d", p); });
    };
    std::string japan = "JGEOID96";
    {
        char b[64];
        // Announces 9999 columns and 9999 rows, close to a hundred million nodes, in a file that
        // is only 600 bytes long.
        std::snprintf(b, sizeof b, "%4d%3d%4d%3d%02d%02d%3d%02d%02d%3d%02d%02d%3d%02d%02d", 9999, 5, 9999, 20, 0, 0, 130, 0, 0, 40, 0, 0,
                      150, 0, 0);
        japan += b;
        japan.resize(600, ' ');
    }
    Ntv2SubGrid wide{"WIDE0001", 40 * 3600.0, 41 * 3600.0, 120 * 3600.0, 121 * 3600.0, 1, 1, {0.25f}, {0.25f}};
    // One degree at steps of one second gives 3601 nodes each way, 12,967,201 in all. The count
    // agrees with the edges and intervals, so the only contradiction is the length of the file,
    // which holds a single node.
    wide.gsCount = 3601 * 3601;
    const struct {
        const char* name;
        Convert convert;
        // Some inputs lie far from the needed size and others just below it: the two AUSGEOID93
        // lines span 421 x 421 nodes, the NADCON file keeps its header and one of three rows, and
        // the GSD95 file lacks two bytes.
        std::string input;
    } cases[] = {
        // Three node lines a third of an arc second apart, then one a degree away: over a hundred
        // million nodes from 108 bytes.
        {"ag98.dat", single(ConvertAusGeoid98Grid),
         "h\nGEO 1 S20 00 00.000 E112 00 00.000\nGEO 1 S20 00 00.360 E112 00 00.360\nGEO 1 S21 10 00.000 E113 10 00.000\n"},
        // Two nodes 70 degrees apart at the fixed spacing of 10'.
        {"ag93.dat", single(ConvertAusGeoid93Grid),
         ausGeoid93Line(1.0, "10 00 00.000", "112 00 00.000") + ausGeoid93Line(1.0, "80 00 00.000", "182 00 00.000")},
        {"jgeoid96.dat", single(ConvertJapan96Grid), japan},
        {"grid.las", single(ConvertNadconGrid), nadconFile(2000, 3, -100, 0.25f, 30, 0.25f, std::vector<float>(6000, 1.0f)).substr(0, 8004 * 2)},
        {"g.bin", single(ConvertGeoid99Grid), geoid99File(30, 260, 0.5, 0.25, 4000, 4000, std::vector<float>(10, 2.0f), false)},
        {"gsd95.bin", single(ConvertGsd95Grid), std::string(372 * 2304 - 2, '\2')},
        {"ak.geo", single(ConvertAlaska94Grid), std::string(2048 + 420 * 2048, '\0')},
        {"ww15mgh.grd", single(ConvertEgm96Grid), " -90.0 90.0 0.0 360.0 .25 .25\n" + std::string(1000, '1')},
        {"grid.gsb", [](const std::string& in, const std::string& folder, IProgress& p) { return ConvertNtv2Grid(in, folder, p); },
         ntv2File({wide})},
    };
    for (const auto& c : cases) {
        suite_testing::TempDir dir;
        ProgressModel progress;
        const std::string out = dir.path() + "/out";
        std::filesystem::create_directory(out);
        const ConvertOutcome o = c.convert(dir.write(c.name, c.input), out, progress);
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_EQ(o.message, kMsgReadError) << c.name;
        // A read that runs out of data halfway could end with the same message number, so the
        // wording of the detail is checked as well. A change to that text in the converters has to
        // be made here too.
        EXPECT_NE(o.Text().find("larger than the file can hold"), std::string::npos) << c.name << ": " << o.Text();
        EXPECT_EQ(filesIn(out), 0u) << c.name;
    }
}
