/*
 * Packed DIBs are assembled byte by byte, handed to the conversion functions, and the colours,
 * sizes and pixels that come back are compared with values worked out by hand. Put16 and Put32
 * write the header fields that InfoDib lays out, and tests then alter single bytes or fields of
 * its block. The other direction starts from a Bitmap, turns it into a DIB and back, and compares
 * pixels. Damaged blocks and BMP files must yield a null or empty result.
 */
#include "platform/gdi/Dib.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Stores the low byte first, as DIB headers require whatever the host's byte order. Nothing checks
// the range, so at + 1 must lie inside the block.
void Put16(DibBlock& b, size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low byte first as well: 65553 (0x00010011) is stored as 11 00 01 00.
void Put32(DibBlock& b, size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A packed DIB with an info header, a colour table of `colours` entries (entry k is (k, 2k, 3k) as
// red, green, blue) and zeroed bits.
DibBlock InfoDib(int width, int height, std::uint16_t bits, std::uint32_t colorsUsed, std::uint32_t colours)
{
    // Rows are padded to whole 32-bit words. Three pixels of 24 bits are 72 bits: (72 + 31) / 32 =
    // 3 words, so 12 bytes.
    const size_t stride = ((bits * static_cast<size_t>(width) + 31) / 32) * 4;
    DibBlock b(40 + 4 * colours + stride * static_cast<size_t>(height < 0 ? -height : height), 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<std::uint32_t>(width));
    // A negative height, meaning top-down rows, survives the cast as two's complement: -2 is
    // stored as 0xFFFFFFFE.
    Put32(b, 8, static_cast<std::uint32_t>(height));
    Put16(b, 12, 1);
    Put16(b, 14, bits);
    // Independent of `colours`, the entries really present. Zero here means the full table of the
    // depth, so 8 bits with 0 used needs 256 entries.
    Put32(b, 32, colorsUsed);
    for (std::uint32_t k = 0; k < colours; ++k) {
        // Table entries are stored blue, green, red, reserved. The cast wraps large entries: k =
        // 100 gives blue 300 - 256 = 44.
        b[40 + 4 * k] = static_cast<std::uint8_t>(3 * k);
        b[40 + 4 * k + 1] = static_cast<std::uint8_t>(2 * k);
        b[40 + 4 * k + 2] = static_cast<std::uint8_t>(k);
    }
    return b;
}

}  // namespace

TEST(Dib, ColourTablesAndPalettes)
{
    const DibBlock trueColour = InfoDib(3, 2, 24, 0, 0);
    EXPECT_EQ(DIBColourCount(trueColour.data()), 0);
    EXPECT_EQ(CreateDIBPalette(&trueColour), nullptr);
    EXPECT_NE(DIBToBitmap(&trueColour, nullptr), nullptr);

    const DibBlock used17 = InfoDib(4, 4, 8, 17, 17);
    EXPECT_EQ(DIBColourCount(used17.data()), 17);
    EXPECT_EQ(DIBColourTableSize(used17.data()), 68);
    // Seventeen entries of 4 bytes make 68, so the bits start at byte 108 and not after a full
    // 256-entry table.
    EXPECT_EQ(DIBBits(used17.data()), used17.data() + 40 + 68);
    // The bitmap reads its pixels after the 17 entries: the bottom row's first pixel is entry 16.
    DibBlock indexed = used17;
    indexed[40 + 68] = 16;
    const auto fromIndexed = DIBToBitmap(&indexed, nullptr);
    ASSERT_NE(fromIndexed, nullptr);
    // Entry 16 is red 16, green 32, blue 48, that is 0x102030. Row 3 is the bottom one because a
    // positive height stores the bottom row first.
    EXPECT_EQ(fromIndexed->Pixel(0, 3), 0x102030u);
    EXPECT_EQ(fromIndexed->Pixel(1, 3), 0u);
    // A colours-used field beyond 16 bits is refused rather than read modulo 65536.
    const DibBlock tooManyColours = InfoDib(4, 4, 8, 65536 + 17, 65536 + 17);
    // The block does hold 65553 entries, so only the count can cause the refusal. Cut to 16 bits
    // it would be 17 and look like the valid table above.
    EXPECT_EQ(DIBToBitmap(&tooManyColours, nullptr), nullptr);
    const auto p17 = CreateDIBPalette(&used17);
    ASSERT_NE(p17, nullptr);
    ASSERT_EQ(p17->entries.size(), 17u);
    EXPECT_EQ(p17->entries[16], (PaletteEntry{16, 32, 48, 0}));
    EXPECT_EQ(p17->version, 0x300);

    // A core header: 4 bits per pixel, 16 entries of 3 bytes (blue, green, red).
    DibBlock core(12 + 16 * 3 + 4 * 2, 0);
    // The size field of 12 marks the core header, whose width and height are 16-bit fields, unlike
    // the 32-bit ones of the info header.
    Put32(core, 0, 12);
    Put16(core, 4, 2);
    Put16(core, 6, 2);
    Put16(core, 8, 1);
    Put16(core, 10, 4);
    for (int k = 0; k < 16; ++k) {
        core[12 + 3 * k] = static_cast<std::uint8_t>(k);          // blue
        core[12 + 3 * k + 2] = static_cast<std::uint8_t>(100 + k);  // red
    }
    core[12 + 48] = 0x5F;  // bottom row: pixel 0 is index 5, pixel 1 index 15
    EXPECT_EQ(DIBColourCount(core.data()), 16);
    EXPECT_EQ(DIBColourTableSize(core.data()), 48);
    const auto pCore = CreateDIBPalette(&core);
    ASSERT_NE(pCore, nullptr);
    ASSERT_EQ(pCore->entries.size(), 16u);
    EXPECT_EQ(pCore->entries[3], (PaletteEntry{103, 0, 3, 0}));
    const auto bmCore = DIBToBitmap(&core, pCore.get());
    ASSERT_NE(bmCore, nullptr);
    // Index 5 has red 100 + 5 and blue 5; green was left at zero.
    EXPECT_EQ(bmCore->Pixel(0, 1), (105u << 16) | 5u);
    EXPECT_EQ(bmCore->Pixel(1, 1), (115u << 16) | 15u);
}

TEST(Dib, BitmapRoundTripsThroughTwentyFourBits)
{
    for (int depth : {32, 16}) {
        Bitmap bm;
        bm.width = 5;  // odd width: rows need padding
        bm.height = 3;
        bm.bitsPixel = depth;
        // The largest factor is 15, giving 0x0F1E2D, so no channel carries into the next and a
        // swapped channel or shifted row would show.
        for (int k = 0; k < 15; ++k) bm.pixels.push_back(static_cast<std::uint32_t>(0x010203 * (k + 1)));
        const auto dib = BitmapToDIB(&bm, nullptr);
        ASSERT_TRUE(dib.has_value());
        const auto h = ReadDibHeader(dib->data(), dib->size());
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->bitCount, 24) << depth;
        // Five pixels of 3 bytes are 15, padded to 16 for each of the 3 rows.
        EXPECT_EQ(h->imageSize, 16u * 3u);
        EXPECT_EQ(dib->size(), 40u + 48u);
        const auto back = DIBToBitmap(&*dib, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->pixels, bm.pixels);
    }
}

TEST(Dib, PalettedBitmapTakesNearestColours)
{
    Bitmap bm;
    bm.width = 3;
    bm.height = 1;
    bm.bitsPixel = 8;
    // Pure red must come back exactly from the 256 colours, while the two near-greys move to black
    // and white.
    bm.pixels = {0xFF0000, 0x010101, 0xFEFEFE};
    const auto dib = BitmapToDIB(&bm, nullptr);
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(DIBColourCount(dib->data()), 256);
    const auto back = DIBToBitmap(&*dib, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixels, (std::vector<std::uint32_t>{0xFF0000, 0x000000, 0xFFFFFF}));

    // With two colours left, red becomes black: it differs from black in one channel and from
    // white in two.
    bm.bitsPixel = 1;
    const auto mono = BitmapToDIB(&bm, nullptr);
    ASSERT_TRUE(mono.has_value());
    EXPECT_EQ(DIBToBitmap(&*mono, nullptr)->pixels, (std::vector<std::uint32_t>{0x000000, 0x000000, 0xFFFFFF}));
}

TEST(Dib, MalformedInputGivesNull)
{
    DibBlock truncated = InfoDib(8, 8, 8, 0, 256);
    // Only the last pixel byte is gone and the colour table is whole, yet the palette is refused
    // too.
    truncated.resize(truncated.size() - 1);
    DibBlock badBits = InfoDib(2, 2, 7, 0, 0);
    DibBlock compressed = InfoDib(2, 2, 8, 0, 256);
    // Offset 16 is the compression field; 1 stands for run-length coding.
    Put32(compressed, 16, 1);
    DibBlock huge = InfoDib(1, 1, 24, 0, 0);
    // The block still holds a single pixel. The row size for this width exceeds 32 bits, so the
    // size arithmetic has to cope with it.
    Put32(huge, 4, 0x7FFFFFFF);
    const DibBlock garbage = {1, 2, 3};
    for (const DibBlock* d : std::initializer_list<const DibBlock*>{&truncated, &badBits, &compressed, &huge, &garbage}) {
        EXPECT_EQ(DIBToBitmap(d, nullptr), nullptr);
        EXPECT_EQ(CreateDIBPalette(d), nullptr);
    }
    EXPECT_EQ(DIBToBitmap(nullptr, nullptr), nullptr);
    EXPECT_FALSE(BitmapToDIB(nullptr, nullptr).has_value());
    // Four pixels are promised but the pixel vector stays empty.
    Bitmap inconsistent;
    inconsistent.width = 2;
    inconsistent.height = 2;
    EXPECT_FALSE(BitmapToDIB(&inconsistent, nullptr).has_value());
}

TEST(Dib, BmpFileRoundTripAndDamagedFiles)
{
    suite_testing::TempDir dir;
    DibBlock dib = InfoDib(3, -2, 8, 0, 256);  // top-down rows
    dib[40 + 1024] = 7;
    const std::string path = dir.file("a.bmp");
    std::string error;
    ASSERT_TRUE(WriteBmpFile(path, dib, &error)) << error;
    const std::string bytes = suite_testing::readFile(path);
    ASSERT_EQ(bytes.size(), 14 + dib.size());
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The bits offset is 1078, stored as 0x36 0x04. The casts keep a signed char from extending
    // its sign into the upper bits.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8), 14 + 40 + 1024);
    const auto read = ReadBmpFile(path, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, dib);

    struct Case { std::string bytes; const char* why; };
    const Case cases[] = {
        {"", "shorter"},
        {"XM" + bytes.substr(2), "signature"},
        {bytes.substr(0, 30), "truncated"},
        {bytes.substr(0, bytes.size() - 1), "truncated"},
    };
    for (const auto& c : cases) {
        // A message left by the preceding case could otherwise satisfy the search below.
        error.clear();
        const auto r = ParseBmp(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), &error);
        EXPECT_FALSE(r.has_value());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_FALSE(ReadBmpFile(dir.file("missing.bmp"), &error).has_value());
}
