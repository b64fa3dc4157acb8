// BMP files to and from packed device-independent bitmaps.
#include "engine/units/tBitmapFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

void Put16(std::string& s, std::size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, std::size_t at, unsigned v)
{
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

unsigned Get32(const std::string& s, std::size_t at)
{
    auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(s[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// A BMP file: header fields as given, colour table and bits following the 54 bytes of headers.
std::string Bmp(int width, int height, int bits, unsigned clrUsed, unsigned sizeImage, std::size_t tableBytes,
                std::size_t bitBytes)
{
    std::string s(54 + tableBytes + bitBytes, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<unsigned>(s.size()));
    Put32(s, 10, static_cast<unsigned>(54 + tableBytes));
    Put32(s, 14, 40);
    Put32(s, 18, static_cast<unsigned>(width));
    Put32(s, 22, static_cast<unsigned>(height));
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<unsigned>(bits));
    Put32(s, 34, sizeImage);
    Put32(s, 46, clrUsed);
    for (std::size_t i = 54; i < s.size(); ++i)
        s[i] = static_cast<char>(i * 7);
    return s;
}

} // namespace

TEST(BitmapFiles, LoadFillsColourCountAndImageSize)
{
    suite_testing::TempDir dir;
    // 24 bits, no colour table, image size 0: rows of 12 bytes.
    auto dib = LoadDIB(dir.write("true.bmp", Bmp(3, 2, 24, 0, 0, 0, 24)).c_str());
    ASSERT_TRUE(dib);
    ASSERT_EQ(40u + 24u, dib->size());
    const std::string block(dib->begin(), dib->end());
    EXPECT_EQ(24u, Get32(block, 20));
    EXPECT_EQ(0u, Get32(block, 32));
    EXPECT_EQ(static_cast<char>(54 * 7), block[40]);   // the bits follow the header directly

    auto indexed = LoadDIB(dir.write("indexed.bmp", Bmp(4, 4, 8, 0, 16, 1024, 16)).c_str());
    ASSERT_TRUE(indexed);
    const std::string b8(indexed->begin(), indexed->end());
    EXPECT_EQ(256u, Get32(b8, 32));
    EXPECT_EQ(40u + 1024u + 16u, indexed->size());
}

TEST(BitmapFiles, MalformedFilesGiveNull)
{
    suite_testing::TempDir dir;
    std::string notBmp = Bmp(3, 2, 24, 0, 0, 0, 24);
    notBmp[0] = 'X';
    std::string os2 = Bmp(3, 2, 24, 0, 0, 0, 24);
    Put32(os2, 14, 12);
    const std::string truncatedBits = Bmp(3, 2, 24, 0, 0, 0, 24).substr(0, 70);
    std::string hugeColours = Bmp(3, 2, 8, 70000, 0, 0, 24);
    std::string badOffset = Bmp(3, 2, 24, 0, 0, 0, 24);
    Put32(badOffset, 10, 0x7FFFFFFF);
    const std::string cases[] = {notBmp, os2, truncatedBits, hugeColours, badOffset, "BM", ""};
    int n = 0;
    for (const std::string& bytes : cases)
        EXPECT_FALSE(LoadDIB(dir.write("bad" + std::to_string(n++) + ".bmp", bytes).c_str())) << n;
    EXPECT_FALSE(LoadDIB(dir.file("missing.bmp").c_str()));
}

TEST(BitmapFiles, SaveWritesTheFileHeaderAndRecomputesTheImageSize)
{
    suite_testing::TempDir dir;
    auto dib = LoadDIB(dir.write("in.bmp", Bmp(3, 2, 24, 0, 0, 0, 24)).c_str());
    ASSERT_TRUE(dib);
    const std::string out = dir.file("out.bmp");
    ASSERT_EQ(0, SaveDIB(dib.get(), out.c_str()));
    const std::string written = suite_testing::readFile(out);
    ASSERT_EQ(78u, written.size());
    EXPECT_EQ('B', written[0]);
    EXPECT_EQ('M', written[1]);
    EXPECT_EQ(78u, Get32(written, 2));
    EXPECT_EQ(54u, Get32(written, 10));
    EXPECT_EQ(24u, Get32(written, 14 + 20));
    auto again = LoadDIB(out.c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(*dib, *again);

    EXPECT_EQ(20, SaveDIB(nullptr, dir.file("none.bmp").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bmp")));
    DibBlock shortBlock(20, 0);
    EXPECT_EQ(3, SaveDIB(&shortBlock, dir.file("short.bmp").c_str()));
    DibBlock core(60, 0);
    core[0] = 12;
    EXPECT_EQ(4, SaveDIB(&core, dir.file("core.bmp").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("core.bmp")));
    EXPECT_EQ(4, SaveDIB(dib.get(), (dir.file("no-such-folder") + "/x.bmp").c_str()));
}
