// Landmarks file handling and the colouring computations.
#include "gridtool/view/GridColouring.h"
#include "gridtool/view/Landmarks.h"

#include "gridtool/app/AngleText.h"

#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drummel;

// Follows one file through load, edit, save and reload, then tries the name length limit and
// folders that do not exist.
TEST(Landmarks, ReadWriteKeepBadLinesRefuseCommas)
{
    suite_testing::TempDir dir;
    // The file's degree sign is the ANSI byte 0xB0; lines end in LF or CR LF.
    const std::string original = "Home, 10\xB0" "00'00.00000\"N, 20\xB0" "30'00.00000\"E\r\n\nBroken line without fields\nFar Away, 33 30 S, 120 45 30 W\n"
                                 "Second bad, xx, yy\r\nLast, 1N, 2E";
    dir.write("LandMarks", original);
    CLandmarkList list(dir.path());
    ASSERT_TRUE(list.Load());
    // Home, Far Away and Last are read. Last has no line end, which must not cost the landmark.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].name, "Home");
    EXPECT_NEAR(list[0].latitude * kDegreesPerRadian, 10, 1e-12);
    EXPECT_NEAR(list[0].longitude * kDegreesPerRadian, 20.5, 1e-12);
    // Degrees and minutes separated by blanks are accepted, and S makes the angle negative: 33 30
    // S is -33.5 degrees.
    EXPECT_NEAR(list[1].latitude * kDegreesPerRadian, -33.5, 1e-12);
    EXPECT_EQ(list[2].name, "Last");
    // The blank second line is counted though it is skipped, which puts the two unreadable lines
    // at 3 and 5.
    EXPECT_EQ(list.BadLines(), (std::vector<int>{3, 5}));

    // A name with a comma would split at the next reading: refused.
    EXPECT_FALSE(list.Add(Landmark{"Smith, John", 0.1, 0.2}));
    EXPECT_FALSE(list.Add(Landmark{"", 0.1, 0.2}));
    EXPECT_TRUE(list.Add(Landmark{"New Town", -0.5, 2.0}));
    // Index 1 is Far Away. Home, Last and New Town remain, so New Town is at index 2 after the
    // reload.
    list.Remove(1);
    ASSERT_TRUE(list.Save());
    const std::string saved = suite_testing::readFile(list.Path());
    const std::string home = "Home, 10\xB0" "00'00.00000\"N, 20\xB0" "30'00.00000\"E\r\n";
    // Compares bytes, so both the layout made by LineOf and the conversion of the degree sign back
    // to 0xB0 are covered.
    EXPECT_EQ(saved.substr(0, home.size()), home);
    // The lines that are no landmark are still there after the save.
    EXPECT_NE(saved.find("Broken line without fields\r\n"), std::string::npos);
    // In the original the broken line ended in LF alone; the save gives every line CR LF.
    EXPECT_NE(saved.find("Second bad, xx, yy\r\n"), std::string::npos);
    // The added slash must lead to the same file as the path without one.
    CLandmarkList again(dir.path() + "/");
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Count(), 3u);
    EXPECT_EQ(again[2].name, "New Town");
    // The angle went through text with five decimals of a second. Rounding there is at most
    // 0.000005 seconds, about 2.4e-11 radians, well inside the tolerance.
    EXPECT_NEAR(again[2].latitude, -0.5, 1e-9);
    EXPECT_EQ(again.BadLines().size(), 2u);

    // A name of 80 characters read from the file stays whole, and is saved that way.
    const std::string longName(80, 'n');
    // Add stops at 79 characters but ParseLine takes 80, and Save does not check names again. The
    // 82 characters compared below are the name, the comma and the blank.
    dir.write("LandMarks", longName + ", 1N, 2E\r\n");
    CLandmarkList eighty(dir.path());
    ASSERT_TRUE(eighty.Load());
    ASSERT_EQ(eighty.Count(), 1u);
    EXPECT_EQ(eighty[0].name, longName);
    ASSERT_TRUE(eighty.Save());
    EXPECT_EQ(suite_testing::readFile(eighty.Path()).substr(0, 82), longName + ", ");

    CLandmarkList missing(dir.file("none"));
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.Count(), 0u);
    // The constructor does not touch the disk, so the absent folder shows only when Save cannot
    // open its temporary file.
    CLandmarkList unwritable(dir.file("no/such/folder"));
    EXPECT_FALSE(unwritable.Save());
}

TEST(GridColouring, HueRampAndZeroRange)
{
    // Lightness and saturation of 0.5 give channel levels 0.75 and 0.25, truncated to 191 and 63.
    // A change from truncation to rounding would break these numbers, as 63.75 would become 64.
    EXPECT_EQ(CellColour(true, 0, false, 0, 30), (Rgb{191, 63, 63}));
    // Hue 360 meets hue 0, so both ends of the range look alike.
    EXPECT_EQ(CellColour(true, 30, false, 0, 30), (Rgb{191, 63, 63}));
    EXPECT_EQ(CellColour(true, 10, false, 0, 30), (Rgb{63, 191, 63}));
    EXPECT_EQ(CellColour(true, 20, false, 0, 30), (Rgb{63, 63, 191}));
    EXPECT_EQ(CellColour(true, 5, false, 5, 5), (Rgb{191, 63, 63}));  // one value everywhere
    EXPECT_EQ(CellColour(false, 0, true, 0, 1), (Rgb{192, 192, 192}));
    EXPECT_EQ(CellColour(false, 0, false, 0, 1), (Rgb{0, 0, 0}));
}

TEST(GridColouring, RasterAndCellValues)
{
    gridfile::GridFileHeader h;
    h.minLat = h.minLon = 0;
    h.maxLat = h.maxLon = 10;
    h.latInterval = h.lonInterval = 1;
    h.rowCount = h.columnCount = 11;
    ColourRaster r = MakeColourRaster(h, 1, false, nullptr);
    const std::vector<double> rows = r.RowCentres(), columns = r.ColumnCentres();
    // Eleven nodes one degree apart enclose ten cells, with centres from 0.5 to 9.5.
    ASSERT_EQ(rows.size(), 10u);
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_NEAR(rows.front() * kDegreesPerRadian, 0.5, 1e-12);
    // The tolerance is wider than for the first centre because the last one is reached by repeated
    // addition.
    EXPECT_NEAR(columns.back() * kDegreesPerRadian, 9.5, 1e-9);
    EXPECT_TRUE(MakeColourRaster(h, 0, false, nullptr).RowCentres().empty());
    const ColourExtent visible{0, 4.6 * kRadiansPerDegree, 0, 10 * kRadiansPerDegree};
    // The clip at 4.6 degrees leaves the centres 0.5 to 4.5.
    EXPECT_EQ(MakeColourRaster(h, 1, false, &visible).RowCentres().size(), 5u);

    // Two overlapping grids; the second holds a missing value in its corner.
    suite_testing::TempDir dir;
    h.valueType = gridfile::kTypeDouble;
    std::vector<double> first(121, 1.0);
    ASSERT_EQ(gridfile::writeGridFile(dir.file("a.ggf"), h, first), "");
    gridfile::GridFileHeader h2 = h;
    h2.minLat = h2.minLon = 5;
    h2.maxLat = h2.maxLon = 15;
    h2.flags = gridfile::kHasMissingValue;
    h2.missingValue = -99;
    std::vector<double> second(121, 2.0);
    // The last of the 11 by 11 nodes. The check at 14.5, 14.5 relies on it being the one at 15,
    // 15.
    second[120] = -99;
    ASSERT_EQ(gridfile::writeGridFile(dir.file("b.ggf"), h2, second), "");
    std::int16_t s1 = 0, s2 = 0;
    gridfile::CGridFile a(dir.file("a.ggf"), s1), b(dir.file("b.ggf"), s2);
    std::vector<gridfile::CGridInterpolator*> chosen = {&a, &b};
    double lo = 0, hi = 0;
    ASSERT_TRUE(GridsValueRange(chosen, lo, hi));
    // The marker -99 must stay out of the range, otherwise it would be the minimum here.
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    CellValue v = ColourCellValue(b, chosen, 2, 2);  // outside b: a's value
    EXPECT_TRUE(v.hasValue);
    EXPECT_EQ(v.value, 1);
    // Grid a ends at 10 and cannot step in, so the note of a missing value has to survive the pass
    // over both grids.
    v = ColourCellValue(b, chosen, 14.5, 14.5);  // only b covers it, next to its missing node
    EXPECT_FALSE(v.hasValue);
    EXPECT_TRUE(v.missingNoted);
    // Outside both grids nothing is noted as missing; CellColour paints such a cell black rather
    // than grey.
    v = ColourCellValue(a, chosen, 20, 20);
    EXPECT_FALSE(v.hasValue);
    EXPECT_FALSE(v.missingNoted);
}
