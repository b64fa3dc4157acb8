// The grid generator: text grids in, grid files out and back, the lattice's orientation and the
// dateline, and refusal of malformed texts and files.
#include "coordsys/grids/Quillet.h"
#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

using suite_testing::TempDir;
using namespace quillet;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Creates the class by its ProgID and, when a folder is given, sets it through whichever settings
// interface the object answers. Asking for the other gives a null pointer, so the same helper
// serves shift grids too.
template <class I = IGridFile2>
_com_ptr_t<I> make(const char* cls, const std::string& outputDir = {})
{
    _com_ptr_t<I> p;
    EXPECT_EQ(p.CreateInstance((std::string("Corvane.Quillet.") + cls).c_str()), S_OK);
    if (!outputDir.empty()) {
        _com_ptr_t<IGridSettings> s(p.GetInterfacePtr());
        _com_ptr_t<IShiftGridSettings> t(p.GetInterfacePtr());
        if (s)
            s->put_OutputDirectoryPath(_bstr_t(outputDir.c_str()));
        else
            t->put_OutputDirectoryPath(_bstr_t(outputDir.c_str()));
    }
    return p;
}

// A text grid: header, optional fill line, and one node line per (first, second) pair.
std::string textGrid(const std::string& header, const std::vector<std::pair<double, double>>& nodes,
                     const std::string& fill = {})
{
    std::ostringstream s;
    // 17 significant digits carry a double through text without loss, which the tight comparisons
    // of limits need.
    s.precision(17);
    s << header << "\n";
    if (!fill.empty())
        s << fill << "\n";
    // The first two numbers can be 0 because the loader requires them but takes a node's place
    // from the line order alone.
    for (const auto& [a, b] : nodes)
        s << "0,0," << a << "," << b << "\n";
    return s.str();
}

// 3 rows and 4 columns of latitudes and longitudes in radians around 47N 8E.
std::vector<std::pair<double, double>> nodes3x4()
{
    std::vector<std::pair<double, double>> n;
    // Rows form the outer loop, as the loader expects. Both values grow with their index, so the
    // lattice runs neither south nor west; row 1, column 2 holds 0.821 and 0.144.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            n.push_back({0.82 + 0.001 * r, 0.14 + 0.002 * c});
    return n;
}

// North minimum and maximum, east minimum and maximum, north step, east step: 2000 / 1000 + 1 = 3
// rows and 3000 / 1000 + 1 = 4 columns.
const std::string kHeader3x4 = "200000 202000 600000 603000 1000 1000";

std::string read(const std::string& path) { return suite_testing::readFile(path); }

// Pins the byte layout of the three formats on one lattice, then checks it from two other sides:
// the gridfile reader interpolates in the pair, and each class reads its own files and writes them
// again.
TEST(Quillet, FileSizesAndLayoutsOfTheThreeKinds)
{
    TempDir dir;
    const std::string text = dir.write("g.txt", textGrid(kHeader3x4, nodes3x4()));
    for (const char* cls : {"GridFile", "CombinedProjectionGridFile", "ShiftGridFile"}) {
        auto g = make(cls, dir.path());
        ASSERT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), S_OK) << cls;
        ASSERT_EQ(g->GenerateGridFilesWithDescription(_bstr_t("OUT"), _bstr_t("Test grid"), VARIANT_FALSE), S_OK);
    }
    const std::string lat = read(dir.file("OUT.lat")), lon = read(dir.file("OUT.lon"));
    // 146 header bytes, 12 values and 2 extremes of 8 bytes each make 258; the containers put 45
    // or 42 bytes before two such grids, giving 561 and 558.
    ASSERT_EQ(lat.size(), 258u);
    ASSERT_EQ(lon.size(), 258u);
    const std::string pjg = read(dir.file("OUT.pjg")), sgf = read(dir.file("OUT.sgf"));
    ASSERT_EQ(pjg.size(), 561u);
    ASSERT_EQ(sgf.size(), 558u);
    auto i32 = [](const std::string& b, std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    EXPECT_EQ(i32(pjg, 0), 1);
    EXPECT_EQ(std::string(pjg.data() + 4, 33), std::string("Corvane Combined Projection Grid\0", 33));
    // The two offsets follow the 33-byte mark, at 4 + 33 = 37 and at 41, and the second grid
    // starts at 45 + 258 = 303. The shift container's mark is 3 bytes shorter, which moves its
    // positions by the same amount.
    EXPECT_EQ(i32(pjg, 37), 45);
    EXPECT_EQ(i32(pjg, 41), 303);
    EXPECT_EQ(i32(sgf, 0), 1);
    EXPECT_EQ(std::string(sgf.data() + 4, 30), std::string("Corvane Projection Shift Grid\0", 30));
    EXPECT_EQ(i32(sgf, 34), 42);
    EXPECT_EQ(i32(sgf, 38), 300);
    // The containers hold the same grids as the pair.
    EXPECT_EQ(pjg.substr(45, 258), lat);
    EXPECT_EQ(pjg.substr(303), lon);
    EXPECT_EQ(sgf.substr(42, 258), lat);
    // Header bytes the generator fixes.
    const unsigned char* h = reinterpret_cast<const unsigned char*>(lat.data());
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(std::string(lat.data() + 2, 14), std::string("VRZ GRID FILE\0", 14));
    EXPECT_EQ(std::string(lat.data() + 16, 10), std::string("Test grid\0", 10));
    EXPECT_EQ(h[138], 0x20);
    EXPECT_EQ(h[140], 8);
    EXPECT_EQ(h[141], 0x10);
    EXPECT_EQ(h[142], 1);
    EXPECT_EQ(h[143], 1);
    EXPECT_EQ(i32(lat, 96), 3);
    EXPECT_EQ(i32(lat, 100), 4);

    // The suite's grid reader reads the pair.
    for (const char* ext : {".lat", ".lon"}) {
        std::int16_t status = 0;
        gridfile::CGridFile grid(dir.file(std::string("OUT") + ext), status);
        ASSERT_EQ(status, gridfile::kGridOk) << ext;
        EXPECT_EQ(grid.header().rowCount, 3);
        EXPECT_EQ(grid.header().columnCount, 4);
        EXPECT_EQ(grid.header().description, "Test grid");
        ASSERT_TRUE(grid.Prepare());
        // This point is exactly the node of row 1, column 2, so the expected value is a stored
        // one. The third character of the extension tells .lat from .lon.
        double north = 201000, east = 602000, v = 0;
        ASSERT_EQ(grid.Interpolate(north, east, v), gridfile::kGridOk);
        EXPECT_NEAR(v, ext[2] == 'a' ? 0.821 : 0.144, 1e-12);
        double lo = 0, hi = 0;
        ASSERT_EQ(grid.GetValueRange(lo, hi), gridfile::kGridOk);
        EXPECT_NEAR(lo, ext[2] == 'a' ? 0.82 : 0.14, 1e-12);
    }

    // Read back, the objects give the same files again.
    TempDir again;
    for (const auto& [cls, ext] : std::vector<std::pair<const char*, const char*>>{
             {"GridFile", ".lat"}, {"CombinedProjectionGridFile", ".pjg"}, {"ShiftGridFile", ".sgf"}}) {
        auto g = make(cls, again.path());
        // The name is given without an extension; each class adds its own. GenerateGridFiles takes
        // the description from the loaded file, so equal bytes also show that it was carried over.
        ASSERT_EQ(g->LoadGridFiles(_bstr_t(dir.file("OUT").c_str())), S_OK) << cls;
        ASSERT_EQ(g->GenerateGridFiles(_bstr_t("OUT"), VARIANT_FALSE), S_OK);
        EXPECT_EQ(read(again.file(std::string("OUT") + ext)), read(dir.file(std::string("OUT") + ext))) << cls;
    }
}

// A description of 32 characters fills the field exactly, leaving no room for a terminator, and
// one of 40 is cut to its first 32.
TEST(Quillet, DescriptionsFillTheirFieldAndAreCut)
{
    TempDir dir;
    const std::string text = dir.write("g.txt", textGrid(kHeader3x4, nodes3x4()));
    auto g = make("GridFile", dir.path());
    ASSERT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), S_OK);
    const std::string d32(32, 'D'), d40(40, 'E');
    ASSERT_EQ(g->GenerateGridFilesWithDescription(_bstr_t("A"), _bstr_t(d32.c_str()), VARIANT_FALSE), S_OK);
    ASSERT_EQ(g->GenerateGridFilesWithDescription(_bstr_t("B"), _bstr_t(d40.c_str()), VARIANT_FALSE), S_OK);
    EXPECT_EQ(read(dir.file("A.lat")).substr(16, 33), d32 + '\0');  // byte 48 starts the north minimum: 0
    EXPECT_EQ(read(dir.file("B.lat")).substr(16, 32), std::string(32, 'E'));
    // Without a description the object's own is used: "Default", then the one of files read.
    auto h = make("GridFile", dir.path());
    ASSERT_EQ(h->LoadTextFile(_bstr_t(text.c_str())), S_OK);
    ASSERT_EQ(h->GenerateGridFiles(_bstr_t("C"), VARIANT_FALSE), S_OK);
    EXPECT_EQ(read(dir.file("C.lat")).substr(16, 8), std::string("Default\0", 8));
}

// Each case loads a good grid and then the text under test, so a refusal also shows that the
// earlier grid is gone. After a success the counts, the flags byte and the fill value are taken
// from the written .lat.
TEST(Quillet, TextGridsGiveTheirLatticeAndFillValue)
{
    TempDir dir;
    // nodes is the number of node lines written; for accepted texts it must equal rows times
    // columns. 0 to 1 by 0.5 and 0 to 2 by 1 give 3 * 3 = 9, and 0 to 10 by 3 gives 4 rows of one
    // column. The header of five numbers takes its sixth from the leading 0 of the first node line
    // and is refused as a step of 0.
    struct Case {
        const char* name;
        std::string header;
        std::string fill;
        int nodes;
        HRESULT result;
        bool hasFill;
    } cases[] = {
        {"3 by 3", "0 1 0 2 0.5 1", "", 9, S_OK, false},
        {"partial step lost", "0 10 0 0 3 1", "", 4, S_OK, false},
        {"fill line", "0 1 0 2 0.5 1", "-9999", 9, S_OK, true},
        {"header over lines", "0\n1\n0\n2\n0.5\n1", "", 9, S_OK, false},
        {"one node line too few", "0 1 0 2 0.5 1", "", 8, QUILLET_E_FORMAT, false},
        {"five header numbers", "0 1 0 2 0.5", "", 9, QUILLET_E_FORMAT, false},
        {"fill line with a word", "0 1 0 2 0.5 1", "none", 9, QUILLET_E_FORMAT, false},
        // Lattices that describe no grid are refused before anything is allocated.
        {"north maximum below minimum", "1 0 0 2 0.5 1", "", 9, QUILLET_E_FORMAT, false},
        {"east maximum below minimum", "0 1 2 0 0.5 1", "", 9, QUILLET_E_FORMAT, false},
        {"north step 0", "0 1 0 2 0 1", "", 9, QUILLET_E_FORMAT, false},
        {"east step negative", "0 1 0 2 0.5 -1", "", 9, QUILLET_E_FORMAT, false},
        {"step not a number", "0 1 0 2 nan 1", "", 9, QUILLET_E_FORMAT, false},
        {"huge lattice", "0 1e9 0 1e9 1 1", "", 9, QUILLET_E_FORMAT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> nodes;
        for (int i = 0; i < c.nodes; ++i)
            nodes.push_back({0.5 + 0.01 * (i / 3), 0.1 + 0.01 * (i % 3)});
        const std::string text = dir.write("t.txt", textGrid(c.header, nodes, c.fill));
        auto g = make("GridFile", dir.path());
        // A grid held before a failing load is gone afterwards.
        const std::string good = dir.write("good.txt", textGrid(kHeader3x4, nodes3x4()));
        ASSERT_EQ(g->LoadTextFile(_bstr_t(good.c_str())), S_OK);
        EXPECT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), c.result);
        _com_ptr_t<IGridSettings> s(g.GetInterfacePtr());
        double v = 0;
        VARIANT_BOOL b = 0;
        if (FAILED(c.result)) {
            EXPECT_EQ(s->get_MinimumLatitude(&v), QUILLET_E_NO_GRID);
            EXPECT_EQ(s->get_IsWestAxis(&b), QUILLET_E_NO_GRID);
            EXPECT_EQ(g->GenerateGridFiles(_bstr_t("X"), VARIANT_TRUE), QUILLET_E_NO_GRID);
            continue;
        }
        // The cases all write the same X files, so overwriting has to be on.
        ASSERT_EQ(g->GenerateGridFiles(_bstr_t("X"), VARIANT_TRUE), S_OK);
        const std::string lat = read(dir.file("X.lat"));
        std::int32_t rows = 0, columns = 0;
        std::memcpy(&rows, lat.data() + 96, 4);
        std::memcpy(&columns, lat.data() + 100, 4);
        EXPECT_EQ(rows * columns, c.nodes);
        // The generator writes 0x20 in either case and adds 0x04 when the text had a fill line.
        EXPECT_EQ(static_cast<unsigned char>(lat[138]), c.hasFill ? 0x24 : 0x20);
        double fill = 0;
        std::memcpy(&fill, lat.data() + 120, 8);
        EXPECT_EQ(fill, c.hasFill ? -9999.0 : 0.0);
    }
    EXPECT_EQ(make("GridFile")->LoadTextFile(_bstr_t(dir.file("missing.txt").c_str())), QUILLET_E_OPEN_TEXT);
    EXPECT_EQ(make("GridFile")->GenerateTextFile(_bstr_t("X"), VARIANT_TRUE), E_NOTIMPL);
}

TEST(Quillet, OrientationAndTheDateline)
{
    TempDir dir;
    // In the first case -3.1 and -3.0 gain a full turn, so the maximum is 2 pi - 3.0. With both
    // meridians nothing is shifted and the corners decide: -0.1 is the smaller value of column 0,
    // 0.1 the larger of column 1. The shift grid takes 3.0 to -3.0 as plain falling numbers and so
    // runs west.
    struct Case {
        const char* name;
        const char* cls;
        std::string header;
        std::vector<std::pair<double, double>> nodes;
        HRESULT result;
        bool south, west;
        double minLon, maxLon;
    } cases[] = {
        {"across the antimeridian", "GridFile", "0 0 0 3 1 1", {{0.5, 3.0}, {0.5, 3.1}, {0.5, -3.1}, {0.5, -3.0}}, S_OK,
         false, false, 3.0, 2 * kPi - 3.0},
        {"both meridians", "GridFile", "0 1 0 1 1 1", {{0.6, -0.1}, {0.6, 0.1}, {0.5, 3.1}, {0.5, -3.1}},
         QUILLET_S_BOTH_MERIDIANS, true, false, -0.1, 0.1},
        {"already in (pi, 2pi]", "GridFile", "0 0 0 1 1 1", {{0.5, 3.5}, {0.5, 3.6}}, S_OK, false, false, 3.5, 3.6},
        {"running west", "CombinedProjectionGridFile", "0 1 0 1 1 1", {{0.5, 0.2}, {0.5, 0.1}, {0.6, 0.2}, {0.6, 0.1}},
         S_OK, false, true, 0.1, 0.2},
        {"one column is not west", "GridFile", "0 2 0 0 1 1", {{0.5, 0.2}, {0.6, 0.2}, {0.7, 0.2}}, S_OK, false,
         false, 0.2, 0.2},
        {"shift grid without the dateline rule", "ShiftGridFile", "0 0 0 1 1 1", {{10, 3.0}, {10, -3.0}}, S_OK, false,
         true, -3.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = dir.write("t.txt", textGrid(c.header, c.nodes));
        auto g = make(c.cls, dir.path());
        EXPECT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), c.result);
        VARIANT_BOOL south = 1, west = 1;
        double lo = 0, hi = 0;
        // The limits are reached through a different interface for shift grids; this branch also
        // checks that the longitude interface is refused.
        if (std::string(c.cls) == "ShiftGridFile") {
            _com_ptr_t<IShiftGridSettings> s(g.GetInterfacePtr());
            ASSERT_TRUE(s);
            ASSERT_EQ(s->get_IsSouthAxis(&south), S_OK);
            ASSERT_EQ(s->get_IsWestAxis(&west), S_OK);
            ASSERT_EQ(s->get_MinimumEasting(&lo), S_OK);
            ASSERT_EQ(s->get_MaximumEasting(&hi), S_OK);
            EXPECT_FALSE(_com_ptr_t<IGridSettings>(g.GetInterfacePtr()));
        } else {
            _com_ptr_t<IGridSettings> s(g.GetInterfacePtr());
            ASSERT_TRUE(s);
            ASSERT_EQ(s->get_IsSouthAxis(&south), S_OK);
            ASSERT_EQ(s->get_IsWestAxis(&west), S_OK);
            ASSERT_EQ(s->get_MinimumLongitude(&lo), S_OK);
            ASSERT_EQ(s->get_MaximumLongitude(&hi), S_OK);
        }
        EXPECT_EQ(south == VARIANT_TRUE, c.south);
        EXPECT_EQ(west == VARIANT_TRUE, c.west);
        EXPECT_NEAR(lo, c.minLon, 1e-15);
        EXPECT_NEAR(hi, c.maxLon, 1e-15);
    }
}

TEST(Quillet, NamesAndOverwriting)
{
    TempDir dir;
    auto empty = make("GridFile", dir.path());
    // Both names break a rule, yet the answer is QUILLET_E_NO_GRID, because the held grid is
    // checked first.
    EXPECT_EQ(empty->GenerateGridFiles(_bstr_t("ABCDEFGHI"), VARIANT_FALSE), QUILLET_E_NO_GRID);
    EXPECT_EQ(empty->GenerateGridFiles(_bstr_t("A.B"), VARIANT_FALSE), QUILLET_E_NO_GRID);
    const std::string text = dir.write("g.txt", textGrid(kHeader3x4, nodes3x4()));
    auto g = make("CombinedProjectionGridFile", dir.path());
    ASSERT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), S_OK);
    EXPECT_EQ(g->GenerateGridFiles(_bstr_t("ABCDEFGHI"), VARIANT_FALSE), QUILLET_E_NAME_LENGTH);
    EXPECT_EQ(g->GenerateGridFiles(_bstr_t("A.B"), VARIANT_FALSE), QUILLET_E_NAME_DOT);
    // Eight characters are the most a name may have, one fewer than the name refused above.
    ASSERT_EQ(g->GenerateGridFiles(_bstr_t("ABCDEFGH"), VARIANT_FALSE), S_OK);
    const std::string before = read(dir.file("ABCDEFGH.pjg"));
    // Another grid under the same name: refused without overwriting, written with it.
    const std::string other = dir.write("o.txt", textGrid("0 0 0 1 1 1", {{0.1, 0.2}, {0.1, 0.3}}));
    ASSERT_EQ(g->LoadTextFile(_bstr_t(other.c_str())), S_OK);
    EXPECT_EQ(g->GenerateGridFiles(_bstr_t("ABCDEFGH"), VARIANT_FALSE), QUILLET_E_EXISTS);
    EXPECT_EQ(read(dir.file("ABCDEFGH.pjg")), before);
    ASSERT_EQ(g->GenerateGridFiles(_bstr_t("ABCDEFGH"), VARIANT_TRUE), S_OK);
    EXPECT_NE(read(dir.file("ABCDEFGH.pjg")), before);
    // A pair is written whole or not at all: with an existing .lon nothing new appears.
    auto pair = make("GridFile", dir.path());
    ASSERT_EQ(pair->LoadTextFile(_bstr_t(text.c_str())), S_OK);
    // Only the second file of the pair is in the way. By the time it is refused, the .lat exists
    // as a temporary, which must be dropped and not renamed.
    dir.write("P.lon", "old");
    EXPECT_EQ(pair->GenerateGridFiles(_bstr_t("P"), VARIANT_FALSE), QUILLET_E_EXISTS);
    EXPECT_EQ(read(dir.file("P.lat")), "");
    EXPECT_EQ(read(dir.file("P.lon")), "old");
}

// Takes files the generator wrote, damages one property at a time and loads the result into an
// object that already holds a grid. A refusal must empty that object, while a file that cannot be
// opened must not.
TEST(Quillet, DamagedGridFilesAreRefusedAndLeaveTheObjectEmpty)
{
    TempDir dir;
    const std::string text = dir.write("g.txt", textGrid(kHeader3x4, nodes3x4()));
    for (const char* cls : {"GridFile", "CombinedProjectionGridFile"}) {
        auto g = make(cls, dir.path());
        ASSERT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), S_OK);
        ASSERT_EQ(g->GenerateGridFilesWithDescription(_bstr_t("G"), _bstr_t("Good"), VARIANT_TRUE), S_OK);
    }
    const std::string lat = read(dir.file("G.lat")), lon = read(dir.file("G.lon")), pjg = read(dir.file("G.pjg"));
    // A .lon of other counts: two rows instead of three.
    auto small = make("GridFile", dir.path());
    // 0 to 1 by 1 and 0 to 3 by 1 give 2 rows and 4 columns, hence 8 nodes. The description is
    // that of the good pair, so only the counts can cause the refusal.
    const std::string smallText = dir.write("s.txt", textGrid("0 1 0 3 1 1", std::vector<std::pair<double, double>>(8, {0.8, 0.1})));
    ASSERT_EQ(small->LoadTextFile(_bstr_t(smallText.c_str())), S_OK);
    ASSERT_EQ(small->GenerateGridFilesWithDescription(_bstr_t("S"), _bstr_t("Good"), VARIANT_TRUE), S_OK);
    std::string otherDescription = lon;
    // Byte 16 is the first of the description. Of the bytes changed below, 141 is the type byte,
    // where 0x08 lacks the required bit 0x10, and 5 lies inside the signature.
    otherDescription[16] = 'X';
    std::string fourByteReals = lat;
    fourByteReals[141] = 0x08;
    std::string badSignature = lat;
    badSignature[5] = 'X';
    std::string hugeCounts = lat;
    // With 4 columns this makes 8589934588 nodes, beyond the node limit. Formed in 32 bits the
    // product would wrap to -4 and pass that test.
    const std::int32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeCounts.data() + 96, &huge, 4);
    std::string version2 = pjg;
    version2[0] = 2;
    // The cuts fall in different places. 200 bytes leave (200 - 146) / 8 = 6 doubles where 14 are
    // needed; 250 leave 13, so just the last extreme is missing. Of the container, 400 bytes leave
    // 97 for the second grid, less than its header, 45 leave nothing for the first, and 30 end
    // before the container's own header does.
    struct Case {
        const char* name;
        const char* cls;
        std::string lat, lon, pjg;
        HRESULT result;
    } cases[] = {
        {"good pair", "GridFile", lat, lon, "", S_OK},
        {"different descriptions", "GridFile", lat, otherDescription, "", QUILLET_E_DESCRIPTIONS},
        {"different counts", "GridFile", lat, read(dir.file("S.lon")), "", QUILLET_E_FORMAT},
        {"4-byte reals", "GridFile", fourByteReals, lon, "", QUILLET_E_FORMAT},
        {"bad signature", "GridFile", badSignature, lon, "", QUILLET_E_FORMAT},
        {"counts beyond the file", "GridFile", hugeCounts, lon, "", QUILLET_E_FORMAT},
        {"short .lat", "GridFile", lat.substr(0, 200), lon, "", QUILLET_E_FORMAT},
        {"short .lon without extremes", "GridFile", lat, lon.substr(0, 250), "", QUILLET_E_FORMAT},
        {"good container", "CombinedProjectionGridFile", "", "", pjg, S_OK},
        {"container version 2", "CombinedProjectionGridFile", "", "", version2, QUILLET_E_FORMAT},
        {"container cut in the second grid", "CombinedProjectionGridFile", "", "", pjg.substr(0, 400), QUILLET_E_FORMAT},
        {"container header only", "CombinedProjectionGridFile", "", "", pjg.substr(0, 45), QUILLET_E_FORMAT},
        {"container cut in its header", "CombinedProjectionGridFile", "", "", pjg.substr(0, 30), QUILLET_E_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three files are replaced in each case, so nothing remains from the one before; a
        // class opens only those with its own extensions.
        dir.write("T.lat", c.lat);
        dir.write("T.lon", c.lon);
        dir.write("T.pjg", c.pjg);
        auto g = make(c.cls, dir.path());
        ASSERT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), S_OK);  // a grid held before
        EXPECT_EQ(g->LoadGridFiles(_bstr_t(dir.file("T").c_str())), c.result);
        _com_ptr_t<IGridSettings> s(g.GetInterfacePtr());
        double v = 0;
        if (FAILED(c.result)) {
            EXPECT_EQ(s->get_MinimumLatitude(&v), QUILLET_E_NO_GRID);
        } else {
            EXPECT_EQ(s->get_MinimumLatitude(&v), S_OK);
            EXPECT_DOUBLE_EQ(v, 0.82);
        }
    }
    EXPECT_EQ(make("ShiftGridFile")->LoadGridFiles(_bstr_t(dir.file("nothing").c_str())), HRESULT_FROM_WIN32(2));
    // A file that cannot be opened leaves the grid held before: the pair's second, the container.
    for (const char* cls : {"GridFile", "CombinedProjectionGridFile"}) {
        SCOPED_TRACE(cls);
        // H gets a .lat but neither a .lon nor a .pjg, so the pair fails on its second file and
        // the container on its only one. Both must fail before the held grid is cleared.
        dir.write("H.lat", lat);
        auto g = make(cls, dir.path());
        ASSERT_EQ(g->LoadTextFile(_bstr_t(text.c_str())), S_OK);
        EXPECT_EQ(g->LoadGridFiles(_bstr_t(dir.file("H").c_str())), HRESULT_FROM_WIN32(2));
        _com_ptr_t<IGridSettings> s(g.GetInterfacePtr());
        double v = 0;
        EXPECT_EQ(s->get_MinimumLatitude(&v), S_OK);
    }
}

}  // namespace
