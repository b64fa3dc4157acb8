// Icon files: choosing the image of a size, transparency from the mask or the alpha, refusal of
// truncated and malformed files, and drawing through the mask, plain and embossed.
#include "platform/gdi/Icon.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/DrawControls.h"
#include "platform/gdi/SysColor.h"
#include "testing/IcoBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace icon_test {

using suite_testing::IcoFile;
using suite_testing::IcoImage;

// A 16-pixel red image with a clear left column, a 32-pixel blue one with a clear top row.
std::vector<std::uint8_t> TwoSizes()
{
    // Width and height keep their defaults, which give the 16-pixel image.
    IcoImage small;
    small.colour = [](int, int) { return 0xFF0000u; };
    small.clear = [](int x, int) { return x == 0; };
    IcoImage large;
    large.width = large.height = 32;
    large.colour = [](int, int) { return 0x0000FFu; };
    large.clear = [](int, int y) { return y == 0; };
    return IcoFile({small, large});
}

TEST(IconTest, TheNearestSizeIsChosenAndScaled)
{
    const std::vector<std::uint8_t> file = TwoSizes();
    // Requested size, expected size and the colour that tells the two source images apart.
    struct Case {
        int cx, cy;
        int width, height;
        std::uint32_t colour;  // of an opaque pixel: which image was chosen
    };
    // A request for 20 is 4 away from 16 and 12 away from 32, so the red image is enlarged; 24 is
    // 8 away from both. A zero size gives 16 by 16 here, and a zero height beside a width of 32
    // gives 32 by 32.
    const Case cases[] = {
        {16, 16, 16, 16, 0xFF0000u}, {32, 32, 32, 32, 0x0000FFu}, {20, 20, 20, 20, 0xFF0000u},
        {24, 24, 24, 24, 0x0000FFu},  // as near to both: the larger
        {48, 48, 48, 48, 0x0000FFu}, {0, 0, 16, 16, 0xFF0000u}, {32, 0, 32, 32, 0x0000FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        std::string error;
        const std::optional<Icon> icon = ParseIcon(file.data(), file.size(), c.cx, c.cy, &error);
        ASSERT_TRUE(icon) << error;
        EXPECT_EQ(icon->Width(), c.width);
        EXPECT_EQ(icon->Height(), c.height);
        // The bottom right corner is opaque in both images, whose clear pixels lie in the left
        // column or the top row.
        EXPECT_EQ(icon->colour.Pixel(c.width - 1, c.height - 1), c.colour);
    }
    const std::optional<Icon> small = ParseIcon(file.data(), file.size(), 16, 16);
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->IsTransparent(0, 5));
    // Drawing first masks the background and then XORs the colours in. Anything but black under a
    // clear pixel would tint the background.
    EXPECT_EQ(small->colour.Pixel(0, 5), 0u) << "black under a clear pixel, for the XOR";
    EXPECT_FALSE(small->IsTransparent(1, 5));
    const std::optional<Icon> large = ParseIcon(file.data(), file.size(), 32, 32);
    ASSERT_TRUE(large);
    EXPECT_TRUE(large->IsTransparent(5, 0)) << "rows are stored bottom-up";
    // Were the stored rows not turned over, the clear row would appear here instead of at the top.
    EXPECT_FALSE(large->IsTransparent(5, 31));
}

TEST(IconTest, ThirtyTwoBitImagesTakeTransparencyFromTheirAlpha)
{
    IcoImage image;
    image.bits = 32;
    image.colour = [](int, int) { return 0x00FF00u; };
    // The edge lies between columns 7 and 8, which are the two probed below.
    image.alpha = [](int x, int) { return static_cast<std::uint8_t>(x < 8 ? 0 : 255); };
    const std::vector<std::uint8_t> file = IcoFile({image});
    const std::optional<Icon> icon = ParseIcon(file.data(), file.size(), 16, 16);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->IsTransparent(7, 3));
    EXPECT_FALSE(icon->IsTransparent(8, 3));
    // All alpha zero: the mask decides (an image of older tools).
    image.alpha = [](int, int) { return std::uint8_t{0}; };
    const std::vector<std::uint8_t> old = IcoFile({image});
    const std::optional<Icon> opaque = ParseIcon(old.data(), old.size(), 16, 16);
    ASSERT_TRUE(opaque);
    // With the alpha ignored, the mask marks this pixel opaque; taking the zero alpha at its word
    // would make the whole icon invisible.
    EXPECT_FALSE(opaque->IsTransparent(3, 3));
}

TEST(IconTest, MalformedFilesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> good = TwoSizes();
    // Returns a copy of the good file with one byte replaced, so a case differs from a readable
    // file in that byte alone.
    auto with = [&](size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<std::uint8_t> png = IcoFile({IcoImage{}});
    // With one image the data begins at 6 + 16 = 22, after the file header and a single directory
    // entry. The first two bytes of the PNG signature replace the start of the DIB header.
    png[22] = 0x89;
    png[23] = 'P';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Two directory entries of 16 bytes follow the 6-byte header, so the first DIB starts at 6 +
    // 32 = 38. Offset 6 + 15 is the top byte of the first entry's data offset, and 0x7F puts it
    // near 2 GB. In the DIB, +8 is the height, which counts colour and mask rows together and so
    // must be even, and +14 is the bit count.
    const Case cases[] = {
        {"empty", {}, "the icon file is too short"},
        {"a cursor", with(2, 2), "not an icon file"},
        {"no images", IcoFile({}), "the icon file holds no image"},
        {"directory cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "the icon file's directory is truncated"},
        {"image beyond the end", with(6 + 15, 0x7F), "an icon image lies outside the file"},
        {"only a PNG image", png, "the icon file holds no image that can be read"},
        {"odd DIB height", with(6 + 32 + 8, 31), "an icon image has no readable header"},
        {"unknown bit count", with(6 + 32 + 14, 7), "an icon image's colours are truncated or of a form that is not read"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseIcon(c.bytes.data(), c.bytes.size(), 16, 16, &error)) << c.name;
        // The whole message is compared, so a file refused at the wrong check fails the test.
        EXPECT_EQ(error, c.reason) << c.name;
    }
    // A mask cut short: the colours are there, the mask is not.
    std::vector<std::uint8_t> cut = IcoFile({IcoImage{}});
    // The mask comes last, 16 rows of 4 bytes, so losing 10 bytes leaves the colours complete.
    cut.resize(cut.size() - 10);
    const std::uint32_t size = static_cast<std::uint32_t>(cut.size() - 22);
    // The entry's size field, at offset 8 of the entry, is lowered to the bytes that remain.
    // Otherwise the image would reach past the end of the file and be refused before its mask is
    // looked at.
    for (int i = 0; i < 4; ++i) cut[6 + 8 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    std::string error;
    EXPECT_FALSE(ParseIcon(cut.data(), cut.size(), 16, 16, &error));
    EXPECT_EQ(error, "an icon image's mask is truncated");
    // Every cut of a good file is read or refused; none crashes.
    for (size_t n = 0; n < good.size(); n += 7) (void)ParseIcon(good.data(), n, 16, 16);
    suite_testing::TempDir dir;
    EXPECT_FALSE(ReadIconFile(dir.file("missing.ico"), 16, 16, &error));
    // The message must name the file that could not be read.
    EXPECT_NE(error.find("missing.ico"), std::string::npos);
}

// Turns a system colour, which has red in its low byte, into the 0xRRGGBB order of Bitmap pixels.
std::uint32_t Px(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

TEST(IconTest, DrawingLetsTheBackgroundShowThroughClearPixels)
{
    const std::vector<std::uint8_t> file = TwoSizes();
    const std::optional<Icon> icon = ParseIcon(file.data(), file.size(), 16, 16);
    ASSERT_TRUE(icon);
    auto bits = std::make_shared<Bitmap>();
    bits->width = bits->height = 40;
    bits->pixels.assign(1600, 0x123456u);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    EXPECT_TRUE(DrawState(&dc, 2, 2, 16, 16, &*icon, DST_ICON));
    // Placed clear of the first icon, which covers 2 to 17; this one covers 20 to 35, and its
    // highlight reaches 36.
    EXPECT_TRUE(DrawState(&dc, 20, 20, 16, 16, &*icon, DST_ICON | DSS_DISABLED));
    EXPECT_FALSE(DrawState(&dc, 0, 0, 16, 16, &*icon, DST_BITMAP)) << "the kind must be DST_ICON";
    // The pixels are read straight from the bitmap below, so pending drawing must be written out
    // first.
    dc.Driver()->Flush();
    // Raster pixel (2,5) is icon pixel (0,3), in the clear left column; its neighbour at x = 3 is
    // the first opaque one.
    EXPECT_EQ(bits->Pixel(2, 5) & 0xFFFFFFu, 0x123456u) << "clear column";
    EXPECT_EQ(bits->Pixel(3, 5) & 0xFFFFFFu, 0xFF0000u);
    // Embossed: shadow on the opaque pixels, the clear column and the rest untouched.
    EXPECT_EQ(bits->Pixel(20, 25) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(bits->Pixel(21, 25) & 0xFFFFFFu, Px(GetSysColor(COLOR_BTNSHADOW)));
    // The icon's last pixel lies at (35,35), so (36,36) can only be painted by the shifted
    // highlight, and (37,37) by neither pass.
    EXPECT_EQ(bits->Pixel(36, 36) & 0xFFFFFFu, Px(GetSysColor(COLOR_BTNHIGHLIGHT))) << "the highlight one pixel down and right";
    EXPECT_EQ(bits->Pixel(37, 37) & 0xFFFFFFu, 0x123456u);
}

} // namespace icon_test
