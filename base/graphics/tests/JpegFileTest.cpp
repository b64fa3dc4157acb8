#include "base/graphics/tJpegFile.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Prompter.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using suite_testing::CommandOutput;
using suite_testing::TempDir;

// A bitmap whose pixel (x, y) is colour(x, y) as 0x00RRGGBB.
template <class Colour>
void Fill(CBitmap& bitmap, int width, int height, Colour colour)
{
    ASSERT_TRUE(bitmap.CreateBitmap(width, height, 1, 32, nullptr));
    auto bits = bitmap.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits->pixels[static_cast<std::size_t>(y * width + x)] = colour(x, y);
}

// The decoded pixels of a JPEG file as RGB triples.
std::string Decode(const std::string& path)
{
    return CommandOutput("/usr/bin/convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
}

// The start-of-frame marker: 0xC0 for a baseline file.
int FrameMarker(const std::string& bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (static_cast<unsigned char>(bytes[i + 1]) & 0xF0) == 0xC0 &&
            static_cast<unsigned char>(bytes[i + 1]) != 0xC4 && static_cast<unsigned char>(bytes[i + 1]) != 0xCC)
            return static_cast<unsigned char>(bytes[i + 1]);
    return -1;
}

TEST(JpegFile, PlotBitmapsBecomeBaselineFilesOfQuality100)
{
    TempDir dir;
    CBitmap plot;
    Fill(plot, 720, 384, [](int x, int y) { return static_cast<std::uint32_t>(((x * 255 / 719) << 16) | ((y * 255 / 383) << 8) | 0x40); });
    const std::string path = dir.file("plot.jpg");
    tJpegFile::SaveBitmap(path.c_str(), plot);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_EQ(CommandOutput("/usr/bin/identify -format '%w %h %[channels] %Q %[colorspace]' '" + path + "'"),
              "720 384 srgb 100 sRGB");
    EXPECT_EQ(FrameMarker(suite_testing::readFile(path)), 0xC0);
    const std::string rgb = Decode(path);
    ASSERT_EQ(rgb.size(), 720u * 384u * 3u);
    // A corner pixel: red from x, green from y, blue constant.
    const std::size_t corner = (383u * 720u + 719u) * 3u;
    EXPECT_NEAR(static_cast<unsigned char>(rgb[corner]), 255, 3);
    EXPECT_NEAR(static_cast<unsigned char>(rgb[corner + 1]), 255, 3);
    EXPECT_NEAR(static_cast<unsigned char>(rgb[corner + 2]), 0x40, 3);
}

TEST(JpegFile, RowsOfAnyLengthKeepTheirPixelsInPlace)
{
    // 301 pixels at 24 bits: 903 bytes a row, padded to 904 in the device-independent copy. A row
    // read with the wrong length shifts each row against the last one.
    TempDir dir;
    CBitmap striped;
    const auto grey = [](int x, int y) { return ((x / 7) % 2 ? 220 : 30) + (y % 3) * 5; };
    Fill(striped, 301, 40, [&](int x, int y) {
        const std::uint32_t g = static_cast<std::uint32_t>(grey(x, y));
        return (g << 16) | (g << 8) | g;
    });
    const std::string path = dir.file("striped.jpg");
    tJpegFile::SaveBitmap(path.c_str(), striped);
    const std::string rgb = Decode(path);
    ASSERT_EQ(rgb.size(), 301u * 40u * 3u);
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 301; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(static_cast<unsigned char>(rgb[static_cast<std::size_t>((y * 301 + x) * 3 + c)]) -
                                                 grey(x, y)));
    EXPECT_LE(worst, 2);
}

// A 24-bit bitmap is written from its own bits; the file is byte for byte the one the same pixels
// give through the 24-bit device-independent copy of a deeper bitmap. 301 pixels make a row of 903
// bytes: 904 in the bitmap's own rows, 904 in the copy's too, but the copy's are bottom up.
TEST(JpegFile, TwentyFourBitBitmapsAreCopiedDirectlyIntoTheSameFile)
{
    TempDir dir;
    const int width = 301, height = 23;
    const auto colour = [](int x, int y) {
        return static_cast<std::uint32_t>(((x * 255 / 300) << 16) | (((x + 3 * y) % 256) << 8) | (y * 11));
    };
    CBitmap deep;
    Fill(deep, width, height, colour);
    // The same pixels as rows of blue, green, red, each padded to 32 bits.
    const std::size_t stride = ((static_cast<std::size_t>(width) * 3 + 3) / 4) * 4;
    std::vector<unsigned char> bits(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = colour(x, y);
            unsigned char* p = bits.data() + static_cast<std::size_t>(y) * stride + 3u * static_cast<std::size_t>(x);
            p[0] = static_cast<unsigned char>(v & 0xFF);
            p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
            p[2] = static_cast<unsigned char>(v >> 16);
        }
    CBitmap direct;
    ASSERT_TRUE(direct.CreateBitmap(width, height, 1, 24, bits.data()));
    BITMAP description;
    ASSERT_NE(direct.GetBitmap(&description), 0);
    ASSERT_EQ(description.bmBitsPixel, 24);
    EXPECT_EQ(description.bmWidthBytes, 904);

    const std::string deepPath = dir.file("deep.jpg");
    const std::string directPath = dir.file("direct.jpg");
    tJpegFile::SaveBitmap(deepPath.c_str(), deep);
    tJpegFile::SaveBitmap(directPath.c_str(), direct);
    const std::string written = suite_testing::readFile(directPath);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, suite_testing::readFile(deepPath));
    EXPECT_EQ(CommandOutput("/usr/bin/identify -format '%w %h %Q' '" + directPath + "'"), "301 23 100");
}

TEST(JpegFile, GreyOutputAndFailures)
{
    TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);

    // Grey output of pure red is 76 (0.299 x 255, truncated).
    std::vector<unsigned char> red(16 * 16 * 3, 0);
    for (std::size_t i = 0; i < red.size(); i += 3) red[i] = 255;
    const std::string greyPath = dir.file("grey.jpg");
    ASSERT_TRUE(tJpegFile::WriteJpeg(greyPath.c_str(), red.data(), 16, 16, false, 100));
    EXPECT_EQ(CommandOutput("/usr/bin/identify -format '%[channels]' '" + greyPath + "'"), "gray");
    const std::string decoded = CommandOutput("/usr/bin/convert '" + greyPath + "' -depth 8 gray:- 2>/dev/null");
    ASSERT_EQ(decoded.size(), 256u);
    EXPECT_EQ(static_cast<unsigned char>(decoded[100]), 76);

    std::vector<unsigned char> triple = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(tJpegFile::SwapRedBlue(triple.data(), 2, 1));
    EXPECT_EQ(triple, (std::vector<unsigned char>{3, 2, 1, 6, 5, 4}));
    EXPECT_FALSE(tJpegFile::SwapRedBlue(nullptr, 2, 1));
    EXPECT_FALSE(tJpegFile::WriteJpeg(dir.file("none.jpg").c_str(), red.data(), 0, 16, true, 100));
    EXPECT_TRUE(prompter.Prompts().empty());

    // A folder that does not exist: the box names the path, and no file is written.
    const std::string missing = dir.file("no/such/folder/plot.jpg");
    EXPECT_FALSE(tJpegFile::WriteJpeg(missing.c_str(), red.data(), 16, 16, true, 100));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), "tJpegFile :\nCan't open " + missing + "\n");

    // libjpeg refuses an image wider than it can write: the fatal error is shown and neither the
    // file nor its temporary is left.
    std::vector<unsigned char> wide(70000 * 3, 128);
    const std::string tooWide = dir.file("wide.jpg");
    EXPECT_FALSE(tJpegFile::WriteJpeg(tooWide.c_str(), wide.data(), 70000, 1, true, 100));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts().back().caption.GetString()), "JPEG Fatal Error");
    EXPECT_EQ(prompter.Prompts().back().type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_FALSE(prompter.LastText().empty());
    EXPECT_FALSE(std::filesystem::exists(tooWide));
    EXPECT_FALSE(std::filesystem::exists(tooWide + ".part"));
}

} // namespace
