// Control point files and the ellipsoid list file.
#include "gridtool/datumgrid/ControlPoints.h"
#include "gridtool/datumgrid/EllipsoidList.h"

#include "gridtool/app/AngleText.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drummel;

// A point is three lines, name, FROM and TO. Blank lines before a name are skipped, but straight
// after the FROM line a blank line counts as an empty TO line.
TEST(ControlPointFile, GroupsFieldsAndFaults)
{
    suite_testing::TempDir dir;
    // The text opens with a bare line feed in both passes, so the first pass also mixes the two
    // line endings in one file.
    for (const std::string eol : {"\r\n", "\n"}) {
        const std::string text = "\n  Station 12  " + eol + "45.503472N, 7.250000E, 412.30" + eol + "45.503583N, 7.248917E," + eol + eol +
                                 "Two D" + eol + "45.5N,7.25E,1" + eol + " ,7.248917E,410" + eol + "Fields" + eol + "45.5N,7.25E,1" + eol +
                                 "45.5N,,7.25E" + eol + "Nothing" + eol + "1N,2E,3" + eol + eol + "Last" + eol + "1N,2E,3" + eol + eol;
        std::vector<ControlPoint> pts;
        PointFileResult r = ReadControlPointFile(dir.write("p.asc", text), pts);
        ASSERT_TRUE(r.ok) << r.line;
        ASSERT_EQ(pts.size(), 5u);
        EXPECT_EQ(pts[0].name, "Station 12");
        EXPECT_NEAR(pts[0].fromLat * kDegreesPerRadian, 45.503472, 1e-12);
        EXPECT_TRUE(pts[0].Is2D());
        // The comma after the TO longitude ends the line and makes no third field, so the height
        // counts as not given.
        EXPECT_FALSE(pts[0].toHeightGiven);
        EXPECT_TRUE(pts[1].Is2D());
        EXPECT_FALSE(pts[1].toLatKnown);
        EXPECT_NEAR(pts[1].toLon * kDegreesPerRadian, 7.248917, 1e-12);
        // The doubled comma in "45.5N,,7.25E" makes no empty field, so 7.25E is read as the
        // longitude and the height stays unknown.
        EXPECT_TRUE(pts[2].toLatKnown && pts[2].toLonKnown && !pts[2].toHeightKnown);
        EXPECT_EQ(pts[3].KnownCount(), 0);  // an empty TO line
        EXPECT_EQ(pts[4].name, "Last");
    }
    // The count kept is the number of points completed before the fault. In the first case A and B
    // are whole and C ends after its FROM line, so two remain.
    const struct {
        std::string text;
        std::size_t kept;
    } faults[] = {
        {"A\n1N,2E,3\n1N,2E,3\nB\n1N,2E,3\n1N,2E,3\nC\n1N,2E,3\n", 2},  // TO line missing
        {"A\n45 30 12.5N,2E,3\n\n", 0},                                  // blanks run the parts together
        {"A\n1N,2E\n\n", 0},                                             // fewer than three FROM fields
        {"A\n\nB\n", 0},                                                 // a blank line for the FROM line
        {"A\n1N,2E,3\nxN,2E,3\n", 0},                                    // a TO field that does not parse
        {std::string(80, 'n') + "\n1N,2E,3\n\n", 0},                     // a name too long for the field
    };
    for (const auto& f : faults) {
        std::vector<ControlPoint> pts;
        PointFileResult r = ReadControlPointFile(dir.write("bad.asc", f.text), pts);
        EXPECT_FALSE(r.ok) << f.text;
        EXPECT_EQ(r.message, 59437u) << f.text;
        EXPECT_EQ(pts.size(), f.kept) << f.text;
    }
    std::vector<ControlPoint> none;
    // A file that cannot be opened carries message 0, which tells it apart from a file with a
    // fault in its text.
    PointFileResult missing = ReadControlPointFile(dir.file("missing.asc"), none);
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(missing.message, 0u);
    EXPECT_EQ(SplitPointFields(",,a,,b,c"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(EllipsoidListFile, LoadSaveAndBadEntries)
{
    suite_testing::TempDir dir;
    std::vector<EllipsoidEntry> list;
    const std::string text = "World Geodetic System 1984\n6378137.0\n298.2572236\r\nBroken\nabc\n300\nBessel 1841\r\n6377397.155\r\n299.1528128\r\nCut\n6378000\n";
    EllipsoidListResult r = LoadEllipsoids(dir.write("Ellipse", text), list);
    EXPECT_TRUE(r.opened);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(r.refusedLines, std::vector<int>{4});
    EXPECT_EQ(list[1].name, "Bessel 1841");
    EXPECT_NEAR(1 / list[0].flattening, 298.2572236, 1e-9);
    ASSERT_TRUE(SaveEllipsoids(dir.file("Ellipse"), list));
    // The 56 characters are 26 for the name, 14 for the axis, 12 of the reciprocal flattening and
    // two line ends of 2. Saving writes CR LF even after entries that were read with a bare LF.
    EXPECT_EQ(suite_testing::readFile(dir.file("Ellipse")).substr(0, 56), "World Geodetic System 1984\r\n6378137.000000\r\n298.25722360");
    std::vector<EllipsoidEntry> again;
    LoadEllipsoids(dir.file("Ellipse"), again);
    ASSERT_EQ(again.size(), 2u);
    // An error d in the saved reciprocal moves the flattening by about d / 298.26², so this
    // tolerance allows roughly 9e-11 in the text.
    EXPECT_NEAR(again[0].flattening, list[0].flattening, 1e-15);
    // The first two entries were saved without trouble above, so the 79 character name alone makes
    // this save fail.
    list.push_back({std::string(79, 'x'), 6378000, 1 / 300.0});
    EXPECT_FALSE(SaveEllipsoids(dir.file("Ellipse"), list));
    EXPECT_FALSE(SaveEllipsoids(dir.file("no/folder/Ellipse"), again));
    std::vector<EllipsoidEntry> empty;
    EXPECT_FALSE(LoadEllipsoids(dir.file("missing"), empty).opened);
}

TEST(EllipsoidListFile, ShippedListLoads)
{
    std::vector<EllipsoidEntry> list;
    EllipsoidListResult r = LoadEllipsoids(std::string(SUITE_SOURCE_DIR) + "/resources/drummel/Ellipse", list);
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.refusedLines.empty());
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[0].name, "World Geodetic System 1984");
}
