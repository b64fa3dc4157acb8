// The shapefile extent box: its start values, widening, and its three byte layouts.
#include "cad/dwg/tExtentBox.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace extent_box_test {

// Puts each value together from eight bytes, the last of them as the highest, so the result does
// not depend on the byte order of the machine running the test. The integer division drops a tail
// shorter than eight bytes.
std::vector<double> Doubles(const std::string& bytes)
{
    std::vector<double> out(bytes.size() / 8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint64_t bits = 0;
        for (int b = 7; b >= 0; --b)
            bits = bits << 8 | static_cast<unsigned char>(bytes[i * 8 + b]);
        std::memcpy(&out[i], &bits, 8);
    }
    return out;
}

TEST(ExtentBox, BytesOfEmptyAndWidenedBoxes)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("box.bin");
    const double big = 9.999999e+300;
    {
        tBufferedFile file(path.c_str(), tBufferedFile::ModeWrite, 1);
        tExtentBox empty;
        EXPECT_EQ(32u, empty.WriteXYBox(file));
        EXPECT_EQ(16u, empty.WriteZRange(file));
        // Z comes from the single IncludeXYZ call, so both its ends are 7; the two points together
        // give x from 3 to 5 and y from -2 to 4.
        tExtentBox box;
        box.IncludeXYZ(5.0, -2.0, 7.0);
        box.IncludeXY(3.0, 4.0);
        EXPECT_EQ(48u, box.WriteHeaderBox(file, 0));
        EXPECT_EQ(48u, box.WriteHeaderBox(file, 1));
        EXPECT_EQ(144, file.Position());
    }
    const std::string bytes = suite_testing::readFile(path);
    ASSERT_EQ(144u, bytes.size());
    // Little-endian: the lowest byte first.
    std::uint64_t bits;
    std::memcpy(&bits, &big, 8);
    EXPECT_EQ(static_cast<char>(bits & 0xFF), bytes[0]);
    // The 144 bytes hold 18 doubles: six from the empty box, whose minima start high and maxima
    // low, then six for each header box. With 0 the header's Z pair is 0, 0; with 1 it is 7, 7.
    EXPECT_EQ((std::vector<double>{big, big, -big, -big, big, -big, 3, -2, 5, 4, 0, 0, 3, -2, 5, 4, 7, 7}), Doubles(bytes));
    // Comparing doubles would let -0.0 pass as 0, so the Z bytes of the first header box, after 48
    // bytes of empty box and 32 of XY, are compared raw.
    EXPECT_EQ(std::string(16, '\0'), bytes.substr(48 + 32, 16));
}

TEST(ExtentBox, OnePointAndTheOneSidedRules)
{
    tExtentBox box;
    box.IncludeX(1.5);
    box.IncludeY(-2.5);
    box.IncludeZ(3.5);
    EXPECT_EQ(box.MinimumCorner().East(), box.MaximumCorner().East());
    EXPECT_EQ(box.MinimumCorner().North(), box.MaximumCorner().North());
    EXPECT_EQ(3.5, box.MaximumCorner().Elevation());
    EXPECT_EQ(-2.5, box.MinimumCorner().North());
    box.LowerMinimum(9, 9, 9);  // not below: nothing changes
    box.RaiseMaximum(0, 0, 0);
    EXPECT_EQ(1.5, box.XMin());
    EXPECT_EQ(1.5, box.XMax());
    box.LowerMinimum(-1, -3, 0);
    box.RaiseMaximum(2, 0, 4);
    EXPECT_EQ(-1, box.XMin());
    EXPECT_EQ(2, box.XMax());
    EXPECT_EQ(-3, box.YMin());
    EXPECT_EQ(0, box.YMax());
    EXPECT_EQ(0, box.ZMin());
    EXPECT_EQ(4, box.ZMax());
}

TEST(ExtentBox, WithoutAFileTheCountStays)
{
    // No path was given, so nothing can be written: the size returned and the position must both
    // stay 0.
    tBufferedFile closed;
    tExtentBox box;
    EXPECT_EQ(0u, box.WriteHeaderBox(closed, 1));
    EXPECT_EQ(0, closed.Position());
}

}  // namespace extent_box_test
