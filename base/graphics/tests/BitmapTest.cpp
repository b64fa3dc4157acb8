/*
 * Checks colours, the bitmap class and packed DIBs by comparing exact pixels, bytes and offsets.
 * The helpers write a DIB block field by field with a colour table that follows a simple rule, so
 * an expected pixel can be worked out from its table index. Blocks go into global memory for the
 * calls that take a handle and come back out as plain bytes for inspection. The rotation tests
 * turn small images whose every pixel, or whose uncovered corner, is known beforehand.
 */
#include "base/graphics/tBitmap.h"
#include "base/graphics/tColour.h"

#include "platform/gdi/SysColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

using CoreQuastel::tBitmap;
using CoreQuastel::tColour;

namespace {

constexpr double kPi = std::numbers::pi;

// Writes `v` lowest byte first, as DIB headers store it, whatever the byte order of the machine:
// 40 becomes 28 00 00 00 in hexadecimal. The block is not grown, so all four bytes from `at` must
// already lie within it.
void Put32(DibBlock& b, size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A bottom-up packed DIB with an info header, `colours` table entries (entry k is blue k, green
// 2k, red 3k) and zeroed bits.
DibBlock MakeDib(int width, int height, std::uint16_t bits, std::uint32_t colorsUsed, std::uint32_t colours,
                 std::uint32_t compression = 0, std::uint32_t masks = 0)
{
    // Rows are padded to whole groups of 32 bits: 3 pixels of 1 bit take 4 bytes, 8 pixels of 24
    // bits take 24.
    const size_t stride = ((bits * static_cast<size_t>(width) + 31) / 32) * 4;
    // The order is header, masks, table, bits. A negative height marks a top-down DIB, so only its
    // magnitude counts towards the size.
    DibBlock b(40 + masks * 4 + 4 * colours + stride * static_cast<size_t>(height < 0 ? -height : height), 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<std::uint32_t>(width));
    // The cast keeps the sign in two's complement: -4 is stored as 0xFFFFFFFC and reads back as
    // -4.
    Put32(b, 8, static_cast<std::uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<std::uint8_t>(bits);
    Put32(b, 16, compression);
    // Written independently of `colours`, so a header can claim more entries than the block holds.
    // With 0 the table counts as full for depths up to 8 bits.
    Put32(b, 32, colorsUsed);
    for (std::uint32_t k = 0; k < colours; ++k) {
        // Each byte wraps at 256, so entry 100 has red 300 - 256 = 44. Blue alone still tells all
        // 256 entries apart.
        b[40 + masks * 4 + 4 * k] = static_cast<std::uint8_t>(k);
        b[40 + masks * 4 + 4 * k + 1] = static_cast<std::uint8_t>(2 * k);
        b[40 + masks * 4 + 4 * k + 2] = static_cast<std::uint8_t>(3 * k);
    }
    return b;
}

// The caller owns the returned handle and has to free it.
HGLOBAL ToGlobal(const DibBlock& dib)
{
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, dib.size());
    std::memcpy(GlobalLock(h), dib.data(), dib.size());
    GlobalUnlock(h);
    return h;
}

// Copies the bytes and leaves the handle allocated, so the caller still has to free it.
DibBlock FromGlobal(HGLOBAL h)
{
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    DibBlock b(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return b;
}

// A true-colour bitmap of the given pixels (top row first, 0x00RRGGBB).
std::shared_ptr<Bitmap> Pixels(int width, int height, std::vector<std::uint32_t> pixels)
{
    // `pixels` must hold width times height values, as nothing here checks it. The depth keeps its
    // default; a test that needs another sets it before attaching the bitmap.
    auto b = std::make_shared<Bitmap>();
    b->width = width;
    b->height = height;
    b->pixels = std::move(pixels);
    return b;
}

}  // namespace

TEST(ColourTest, BytesNamedAndSystemColours)
{
    // A COLORREF holds red in its lowest byte, so 1, 2, 3 reads backwards as 0x030201.
    EXPECT_EQ(tColour(1, 2, 3).ColorRef(), 0x030201u);
    struct Named {
        int index;
        tColour colour;
    };
    // The indexes 17 and -1 have to give black rather than fail.
    for (const Named& n : {Named{0, {0, 0, 0}}, Named{1, {255, 255, 255}}, Named{5, {0, 0, 255}},
                           Named{9, {255, 0, 0}}, Named{16, {128, 128, 0}}, Named{17, {0, 0, 0}},
                           Named{-1, {0, 0, 0}}}) {
        EXPECT_EQ(tColour(tColour::Named, n.index), n.colour) << n.index;
    }
    const COLORREF scroll = GetSysColor(COLOR_SCROLLBAR);
    const tColour scrollColour(GetRValue(scroll), GetGValue(scroll), GetBValue(scroll));
    // Such unrelated indexes as -3 and 1000 share the scroll bar colour, which acts as the
    // fallback.
    for (int index : {5, 10, -3, 1000}) EXPECT_EQ(tColour(tColour::System, index), scrollColour) << index;
    EXPECT_EQ(tColour(tColour::System, 2), tColour(255, 255, 255));
    EXPECT_EQ(tColour(tColour::System, 0).ColorRef(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(tColour(tColour::System, 0), tColour(tColour::System, 1));
}

TEST(BitmapTest, SizeFollowsTheAttachedBitmap)
{
    tBitmap b;
    EXPECT_EQ(b.Size(), std::make_pair(0, 0));
    EXPECT_EQ(b.ToDIB(nullptr), nullptr);
    // The result tells whether there was a bitmap to let go: false here, true after the creation
    // below.
    EXPECT_FALSE(b.Release());
    ASSERT_TRUE(b.CreateMonochrome(5, 3));
    EXPECT_EQ(b.Size(), std::make_pair(5, 3));
    EXPECT_TRUE(b.Release());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_FALSE(b.CreateCompatible(0, 4, nullptr));
    ASSERT_TRUE(b.CreateCompatible(7, 4, nullptr));
    EXPECT_EQ(b.Height(), 4);
    // The refusal must leave the object with a bitmap, since the DC below draws into it.
    EXPECT_FALSE(b.AttachHandle(nullptr));

    // A memory DC draws into the bitmap.
    CDC* dc = b.CreateDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // RGB puts red in the lowest byte while the bitmap keeps it in the highest of three, so 10,
    // 20, 30 must come back as 0x0A141E.
    dc->SetPixel(2, 1, RGB(10, 20, 30));
    // The call also sets the caller's pointer to null, so a stale DC cannot be used afterwards.
    b.DeleteDC(dc);
    EXPECT_EQ(dc, nullptr);
    EXPECT_EQ(b.GetBits()->Pixel(2, 1), 0x0A141Eu);
}

TEST(BitmapTest, DibConversionsPlaceTheColourTableAndBits)
{
    struct Case {
        int bitsPixel;
        size_t table;
    };
    // A table entry takes 4 bytes: 2 entries for 1 bit make 8, 256 entries for 8 bits make 1024,
    // and 32-bit pixels need no table.
    for (const Case& c : {Case{1, 8}, Case{8, 1024}, Case{32, 0}}) {
        auto bits = Pixels(3, 2, std::vector<std::uint32_t>(6, 0));
        bits->bitsPixel = c.bitsPixel;
        tBitmap b;
        ASSERT_TRUE(b.AttachHandle(bits));
        HGLOBAL dib = b.ToDIB(nullptr);
        ASSERT_NE(dib, nullptr);
        const DibBlock block = FromGlobal(dib);
        EXPECT_EQ(CoreQuastel::DIBBitsOffset(block.data(), block.size()), 40 + c.table) << c.bitsPixel;
        EXPECT_EQ(GlobalFree(dib), nullptr);
    }

    // An 8-bit DIB using 16 colours: its bits start after 64 bytes of table.
    DibBlock dib8 = MakeDib(2, 1, 8, 16, 16);
    dib8[40 + 64] = 3;
    dib8[40 + 64 + 1] = 15;
    EXPECT_EQ(CoreQuastel::DIBBitsOffset(dib8.data(), dib8.size()), 104u);
    HGLOBAL h = ToGlobal(dib8);
    tBitmap b;
    const std::shared_ptr<Bitmap> made = b.FromDIB(h);
    // Freed before the pixels are read, so the bitmap made must not depend on the DIB's memory.
    GlobalFree(h);
    ASSERT_TRUE(made);
    // Entry 3 is blue 3, green 6, red 9; entry 15 is blue 15, green 30, red 45, or 0x2D1E0F.
    EXPECT_EQ(made->Pixel(0, 0), 0x090603u);
    EXPECT_EQ(made->Pixel(1, 0), 0x2D1E0Fu);
    EXPECT_EQ(b.FromDIB(nullptr), nullptr);

    // Colour masks and used colours before true-colour bits; tables that do not fit are refused.
    DibBlock masked = MakeDib(1, 1, 16, 0, 0, 3, 3);
    // Three masks of 4 bytes follow the 40-byte header: 40 + 12 = 52.
    EXPECT_EQ(CoreQuastel::DIBBitsOffset(masked.data(), masked.size()), 52u);
    DibBlock lying = MakeDib(1, 1, 8, 200, 2);
    // The 200 claimed entries would put the bits at 40 + 800 = 840, far beyond this block of 52
    // bytes. The next check offers fewer bytes than the header itself needs.
    EXPECT_FALSE(CoreQuastel::DIBBitsOffset(lying.data(), lying.size()));
    EXPECT_FALSE(CoreQuastel::DIBBitsOffset(lying.data(), 20));
}

TEST(BitmapTest, TurnedCopiesKeepEveryPixel)
{
    // A B C      quarter turn       C F
    // D E F   counter-clockwise ->  B E
    //                               A D
    const std::vector<std::uint32_t> src = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
    tBitmap b;
    ASSERT_TRUE(b.AttachHandle(Pixels(3, 2, src)));
    // The cosine of this angle is about 6e-17 in a double, not 0, and that remainder must not
    // shift a pixel or change the size.
    const std::shared_ptr<Bitmap> quarter = b.Rotate(kPi / 2, nullptr, tColour(255, 0, 0));
    ASSERT_TRUE(quarter);
    EXPECT_EQ(quarter->width, 2);
    EXPECT_EQ(quarter->height, 3);
    EXPECT_EQ(quarter->pixels, (std::vector<std::uint32_t>{0xC, 0xF, 0xB, 0xE, 0xA, 0xD}));

    const std::shared_ptr<Bitmap> same = b.Rotate(0, nullptr, tColour(255, 0, 0));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width, 3);
    EXPECT_EQ(same->pixels, src);

    const std::shared_ptr<Bitmap> half = b.Rotate(kPi, nullptr, tColour(255, 0, 0));
    ASSERT_TRUE(half);
    // Half a turn reverses both rows and columns, which is the pixel list read backwards.
    EXPECT_EQ(half->pixels, (std::vector<std::uint32_t>{0xF, 0xE, 0xD, 0xC, 0xB, 0xA}));

    // An eighth of a turn leaves the corners uncovered: they take the background.
    tBitmap grey;
    ASSERT_TRUE(grey.AttachHandle(Pixels(20, 20, std::vector<std::uint32_t>(400, 0x808080))));
    const std::shared_ptr<Bitmap> diamond = grey.Rotate(kPi / 4, nullptr, tColour(255, 0, 0));
    ASSERT_TRUE(diamond);
    const int w = diamond->width, h = diamond->height;
    // 20 cos 45 is 14.14, so the width is 28 whether each term or their sum is truncated. The
    // 8-pixel DIBs of the next test tell the two apart, with 10 against 11.
    EXPECT_EQ(w, 28);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
        EXPECT_EQ(diamond->Pixel(x, y), 0xFF0000u) << x << "," << y;
    EXPECT_EQ(diamond->Pixel(w / 2, h / 2), 0x808080u);
}

TEST(BitmapTest, TurningDibsOfEachDepth)
{
    // `expectedCorner` is the raw stored value, not always a colour: a table index up to 8 bits,
    // the packed word at 16, and 0xRRGGBB above.
    struct Case {
        std::uint16_t bits;
        std::uint32_t colours;
        std::uint32_t compression;
        std::uint32_t masks;
        tColour background;
        std::uint32_t expectedCorner;
    };
    // The 1-bit table holds only (0, 0, 0) and (3, 2, 1), so neither of its backgrounds is an
    // exact entry. Full red is 0x7C00 in the default 5-5-5 layout and 0xF800 once a mask moves it
    // to the top five bits.
    const Case cases[] = {
        {1, 2, 0, 0, tColour(255, 255, 255), 1},
        {1, 2, 0, 0, tColour(0, 0, 200), 0},
        {4, 16, 0, 0, tColour(15, 10, 5), 5},     // table entry 5 is (15, 10, 5)
        {8, 256, 0, 0, tColour(30, 20, 10), 10},
        {8, 256, 0, 0, tColour(1, 1, 1), 0},      // not in the table
        {16, 0, 0, 0, tColour(255, 0, 0), 0x7C00},
        {16, 0, 3, 3, tColour(255, 0, 0), 0xF800},
        {24, 0, 0, 0, tColour(255, 0, 0), 0xFF0000},
        {32, 0, 0, 0, tColour(0, 255, 0), 0x00FF00},
    };
    for (const Case& c : cases) {
        DibBlock dib = MakeDib(8, 8, c.bits, 0, c.colours, c.compression, c.masks);
        // MakeDib leaves the masks zero. The first one, at byte 40, is red, the only channel the
        // background of that case uses.
        if (c.masks) Put32(dib, 40, 0xF800);
        // At an eighth of a turn the image leaves the corners of the result bare, so the pixel
        // read below is pure background.
        const std::optional<DibBlock> turned = CoreQuastel::RotateDIB(dib, kPi / 4, c.background);
        ASSERT_TRUE(turned) << c.bits;
        const std::optional<DibHeader> h = ReadDibHeader(turned->data(), turned->size());
        ASSERT_TRUE(h);
        EXPECT_EQ(h->width, 10);  // 8 cos 45 and 8 sin 45 both truncate to 5
        const size_t offset = *CoreQuastel::DIBBitsOffset(turned->data(), turned->size());
        const std::uint8_t* p = turned->data() + offset;  // bottom-left pixel
        std::uint32_t corner = 0;
        switch (c.bits) {
        // The leftmost pixel sits in the highest bits of its byte, hence the shifts by 7 and by 4.
        case 1: corner = p[0] >> 7; break;
        case 4: corner = p[0] >> 4; break;
        case 8: corner = p[0]; break;
        case 16: corner = p[0] | (p[1] << 8); break;
        // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is not compared.
        default: corner = p[0] | (p[1] << 8) | (p[2] << 16); break;
        }
        EXPECT_EQ(corner, c.expectedCorner) << c.bits << " bits";
    }

    // Top-down, compressed, truncated and odd-depth DIBs are not turned.
    DibBlock topDown = MakeDib(4, -4, 24, 0, 0);
    DibBlock rle = MakeDib(4, 4, 8, 0, 256, 1);
    DibBlock truncated = MakeDib(4, 4, 24, 0, 0);
    // One byte short of the last row is enough for a refusal: 87 bytes instead of 40 + 4 * 12 =
    // 88.
    truncated.resize(truncated.size() - 1);
    DibBlock odd = MakeDib(4, 4, 2, 0, 4);
    for (const DibBlock* d : {&topDown, &rle, &truncated, &odd})
        EXPECT_FALSE(CoreQuastel::RotateDIB(*d, 1.0, tColour())) << d - &topDown;
}
