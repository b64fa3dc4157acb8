// Image lists: strips split into images, masks by colour or bitmap, drawing with and without the
// background.
#include "platform/mfc/ImageList.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A strip of `count` 2 by 2 images: image k is all colour k + 1 (0x010101 steps) except its
// top-left pixel, which is magenta.
std::shared_ptr<Bitmap> Strip(int count, int extraWidth = 0)
{
    auto b = std::make_shared<Bitmap>();
    b->width = 2 * count + extraWidth;
    b->height = 2;
    b->pixels.assign(static_cast<size_t>(b->width) * 2, 0);
    for (int k = 0; k < count; ++k)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                b->pixels[static_cast<size_t>(y * b->width + 2 * k + x)] =
                    (x == 0 && y == 0) ? 0xFF00FFu : 0x010101u * static_cast<unsigned>(k + 1);
    return b;
}

struct ListCanvas {
    std::shared_ptr<Bitmap> bits = std::make_shared<Bitmap>();
    CDC dc;
    ListCanvas()
    {
        bits->width = 4;
        bits->height = 4;
        bits->pixels.assign(16, 0x123456);
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    }
    std::uint32_t at(int x, int y)
    {
        dc.Driver()->Flush();
        return bits->Pixel(x, y) & 0xFFFFFF;
    }
};

} // namespace

TEST(ImageListTest, StripsSplitIntoImagesWithTheirMasks)
{
    CImageList list;
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(Strip(3, 1)));
    EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), -1); // not created yet
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR24 | ILC_MASK, 4, 4));
    EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 3); // the odd column left over is no image
    EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 3);

    // Drawing leaves the magenta corner as it was.
    ListCanvas c;
    ASSERT_TRUE(list.Draw(&c.dc, 1, POINT{1, 1}, ILD_TRANSPARENT));
    EXPECT_EQ(c.at(1, 1), 0x123456u);
    EXPECT_EQ(c.at(2, 2), 0x020202u);
    ASSERT_TRUE(list.Draw(&c.dc, 2, POINT{1, 1}, ILD_NORMAL));
    EXPECT_EQ(c.at(1, 1), 0x123456u);
    EXPECT_EQ(c.at(2, 1), 0x030303u);

    // A mask bitmap: its white pixels are left out.
    CImageList masked;
    ASSERT_TRUE(masked.Create(2, 2, ILC_MASK, 1, 1));
    auto maskBits = std::make_shared<Bitmap>();
    maskBits->width = 2;
    maskBits->height = 2;
    maskBits->pixels = {0, 0xFFFFFF, 0, 0};
    CBitmap one, mask;
    ASSERT_TRUE(one.Attach(Strip(1)));
    ASSERT_TRUE(mask.Attach(maskBits));
    EXPECT_EQ(masked.Add(&one, &mask), 0);
    ListCanvas d;
    ASSERT_TRUE(masked.Draw(&d.dc, 0, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_EQ(d.at(0, 0), 0xFF00FFu);
    EXPECT_EQ(d.at(1, 0), 0x123456u);

    // The refusals.
    EXPECT_FALSE(list.Draw(&c.dc, 6, POINT{0, 0}, ILD_NORMAL));
    EXPECT_FALSE(list.Draw(nullptr, 0, POINT{0, 0}, ILD_NORMAL));
    CBitmap small;
    ASSERT_TRUE(small.CreateBitmap(1, 1, 1, 32, nullptr));
    EXPECT_EQ(list.Add(&small, RGB(0, 0, 0)), -1);
    EXPECT_EQ(masked.Add(&one, &small), -1); // a mask smaller than the images
    EXPECT_FALSE(CImageList().Create(0, 16, 0, 1, 1));
}

TEST(ImageListTest, PalettesKeepTheirEntries)
{
    LOGPALETTE log{};
    log.palNumEntries = 3;
    log.palPalEntry[0] = {0, 0, 0, 0};
    log.palPalEntry[1] = {255, 0, 0, 0};
    log.palPalEntry[2] = {0, 0, 250, 0};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&log));
    EXPECT_EQ(palette.GetEntryCount(), 3);
    EXPECT_EQ(palette.m_entries[2].peBlue, 250);

    for (const WORD n : {WORD{0}, WORD{257}}) {
        LOGPALETTE bad{};
        bad.palNumEntries = n;
        CPalette refused;
        EXPECT_FALSE(refused.CreatePalette(&bad)) << n;
    }

    // Selected into a DC it is answered back; realising changes nothing on a true-colour screen.
    ListCanvas c;
    EXPECT_EQ(c.dc.SelectPalette(&palette, FALSE), nullptr);
    EXPECT_EQ(c.dc.GetCurrentPalette(), &palette);
    EXPECT_EQ(c.dc.RealizePalette(), 0u);
    EXPECT_EQ(c.at(0, 0), 0x123456u);
    EXPECT_EQ(c.dc.SelectPalette(nullptr, FALSE), &palette);
}

// Blended drawing: a half (or a quarter) of the blend colour over each drawn pixel, the system
// highlight colour by default; masked pixels stay as they were.
TEST(ImageListTest, BlendedImagesTakeAHalfOrAQuarterOfTheColour)
{
    CImageList list;
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(Strip(1)));
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1));
    ASSERT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const auto mixed = [](std::uint32_t pixel, COLORREF with, int quarters) {
        const auto mix = [quarters](int a, int b) { return static_cast<std::uint32_t>((a * (4 - quarters) + b * quarters + 2) / 4); };
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        return (mix(r, GetRValue(with)) << 16) | (mix(g, GetGValue(with)) << 8) | mix(b, GetBValue(with));
    };
    struct Case {
        UINT style;
        COLORREF foreground;
        COLORREF expect;  // the colour blended in
        int quarters;
    } cases[] = {{ILD_TRANSPARENT, RGB(255, 255, 255), 0, 0},
                 {ILD_TRANSPARENT | ILD_BLEND50, RGB(200, 100, 0), RGB(200, 100, 0), 2},
                 {ILD_TRANSPARENT | ILD_BLEND25, RGB(0, 0, 255), RGB(0, 0, 255), 1},
                 {ILD_SELECTED, CLR_DEFAULT, highlight, 2},
                 {ILD_FOCUS, CLR_NONE, highlight, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        ListCanvas c;
        ASSERT_TRUE(list.DrawEx(&c.dc, 0, POINT{1, 1}, SIZE{0, 0}, CLR_NONE, k.foreground, k.style));
        EXPECT_EQ(c.at(1, 1), 0x123456u) << "a masked pixel";
        EXPECT_EQ(c.at(2, 2), mixed(0x010101u, k.expect, k.quarters));
    }
    // Draw's blend is with the highlight colour.
    ListCanvas d;
    ASSERT_TRUE(list.Draw(&d.dc, 0, POINT{0, 0}, ILD_SELECTED));
    EXPECT_EQ(d.at(1, 1), mixed(0x010101u, highlight, 2));
}

// A cursor of an image with an overlay laid over it: the overlay's drawn pixels replace the
// image's, its masked ones let the image show; the cursor is freed once, system cursors never.
TEST(ImageListTest, ACursorIsTheImageWithTheOverlayLaidOverIt)
{
    CImageList list;
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(Strip(2)));
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR24 | ILC_MASK, 2, 2));
    ASSERT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
    const HCURSOR cursor = list.MakeCursor(0, 1);
    ASSERT_NE(cursor, nullptr);
    int w = 0, h = 0, x = -1, y = -1;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(win::CursorImage(cursor, w, h, pixels, x, y));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Both images have their top-left pixel masked: it stays clear; the others are the overlay's.
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0x00000000u, 0xFF020202u, 0xFF020202u, 0xFF020202u}));
    const HCURSOR plain = list.MakeCursor(1, -1);
    ASSERT_TRUE(win::CursorImage(plain, w, h, pixels, x, y));
    EXPECT_EQ(pixels[1], 0xFF020202u);
    EXPECT_EQ(list.MakeCursor(2, -1), nullptr);
    EXPECT_EQ(list.MakeCursor(0, 2), nullptr);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_FALSE(win::CursorImage(cursor, w, h, pixels, x, y));
    EXPECT_TRUE(DestroyCursor(plain));
    EXPECT_FALSE(DestroyCursor(LoadCursor(nullptr, IDC_ARROW)));
    EXPECT_FALSE(win::CursorImage(LoadCursor(nullptr, IDC_ARROW), w, h, pixels, x, y));
}
