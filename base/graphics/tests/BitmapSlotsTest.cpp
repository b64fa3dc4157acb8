// Bitmaps drawn behind existing drawing, with a key colour and as DIBs; pattern fills and polygon
// regions, checked on the pixels of a raster.
#include "base/graphics/tBitmap.h"
#include "base/graphics/tGraphicDriver.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using CoreQuastel::tBitmap;
using CoreQuastel::tCDCGraphicDriver;
using CoreQuastel::tColour;
using CoreQuastel::tGraphicDriver;

namespace {

constexpr std::uint32_t kSlotWhite = 0xFFFFFF, kSlotBlack = 0, kSlotRed = 0xFF0000, kSlotGreen = 0x00FF00,
                        kSlotBlue = 0x0000FF, kSlotYellow = 0xFFFF00;

// An 8 by 8 white raster with a black column at x = 2 (drawing already on it), a driver on it,
// and a 2 by 2 source: red, green on top, blue, yellow below.
struct SlotCanvas {
    std::shared_ptr<Bitmap> target = std::make_shared<Bitmap>();
    CDC dc;
    tCDCGraphicDriver driver;
    tBitmap source;
    SlotCanvas()
    {
        target->width = 8;
        target->height = 8;
        target->pixels.assign(64, kSlotWhite);
        for (int y = 0; y < 8; ++y)
            target->pixels[static_cast<size_t>(y) * 8 + 2] = kSlotBlack;
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(target)));
        EXPECT_TRUE(driver.SetDC(dc.m_hDC, nullptr));
        driver.BeginDraw();
        auto pixels = std::make_shared<Bitmap>();
        pixels->width = 2;
        pixels->height = 2;
        pixels->pixels = {kSlotRed, kSlotGreen, kSlotBlue, kSlotYellow};
        EXPECT_TRUE(source.AttachHandle(pixels));
    }
    ~SlotCanvas() { driver.EndDraw(); }
    std::uint32_t at(int x, int y)
    {
        dc.Driver()->Flush();
        return target->Pixel(x, y) & 0xFFFFFF;
    }
};

} // namespace

TEST(BitmapSlotsTest, EachSlotPlacesTheImageAsItPromises)
{
    // The source scaled four times onto the whole raster; samples at the top-left (0, 0), on
    // the black column (2, 0), top-right (6, 0), bottom-left (0, 6) and bottom-right (6, 6).
    struct Case {
        const char* what;
        std::function<bool(SlotCanvas&)> draw;
        std::uint32_t topLeft, onColumn, topRight, bottomLeft, bottomRight;
    };
    const auto asDib = [](SlotCanvas& c, int sl, int st, int sr, int sb) {
        HGLOBAL dib = c.source.ToDIB(nullptr);
        const bool ok = c.driver.DrawDIB(dib, sl, st, sr, sb, 0, 0, 8, 8);
        GlobalFree(dib);
        return ok;
    };
    const std::vector<Case> cases = {
        {"behind: the drawing stays in front",
         [](SlotCanvas& c) { return c.driver.DrawBitmapBehind(c.source, 0, 0, 2, 2, 0, 0, 8, 8); }, kSlotRed,
         kSlotBlack, kSlotGreen, kSlotBlue, kSlotYellow},
        {"keyed: green is left out",
         [](SlotCanvas& c) {
             return c.driver.DrawKeyedBitmap(c.source, 0, 0, 2, 2, 0, 0, 8, 8, tColour(0, 255, 0), false);
         },
         kSlotRed, kSlotRed, kSlotWhite, kSlotBlue, kSlotYellow},
        {"keyed and behind",
         [](SlotCanvas& c) {
             return c.driver.DrawKeyedBitmap(c.source, 0, 0, 2, 2, 0, 0, 8, 8, tColour(0, 255, 0), true);
         },
         kSlotRed, kSlotBlack, kSlotWhite, kSlotBlue, kSlotYellow},
        {"a DIB, whole", [&](SlotCanvas& c) { return asDib(c, 0, 0, 2, 2); }, kSlotRed, kSlotRed, kSlotGreen,
         kSlotBlue, kSlotYellow},
        // Rows are counted from the top although the DIB is stored bottom-up.
        {"a DIB, top-right pixel", [&](SlotCanvas& c) { return asDib(c, 1, 0, 2, 1); }, kSlotGreen, kSlotGreen,
         kSlotGreen, kSlotGreen, kSlotGreen},
        {"a DIB, bottom row", [&](SlotCanvas& c) { return asDib(c, 0, 1, 2, 2); }, kSlotBlue, kSlotBlue,
         kSlotYellow, kSlotBlue, kSlotYellow},
        {"a bitmap as a DIB",
         [](SlotCanvas& c) { return c.driver.DrawBitmapAsDIB(c.source, 0, 0, 2, 2, 0, 0, 8, 8); }, kSlotRed,
         kSlotRed, kSlotGreen, kSlotBlue, kSlotYellow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SlotCanvas c;
        ASSERT_TRUE(k.draw(c));
        EXPECT_EQ(c.at(0, 0), k.topLeft);
        EXPECT_EQ(c.at(2, 0), k.onColumn);
        EXPECT_EQ(c.at(6, 0), k.topRight);
        EXPECT_EQ(c.at(0, 6), k.bottomLeft);
        EXPECT_EQ(c.at(6, 6), k.bottomRight);
    }

    // An 8-bit DIB with a two-entry colour table (its used-colour count says 2): the bits follow
    // those two entries, not a full table of 256.
    {
        std::vector<std::uint8_t> bytes(40 + 8 + 4, 0);
        const auto put32 = [&](size_t at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
        };
        put32(0, 40);
        put32(4, 2);      // width
        put32(8, 1);      // height, bottom-up
        bytes[12] = 1;    // planes
        bytes[14] = 8;    // bits per pixel
        put32(32, 2);     // colours used
        put32(40, 0x00FF0000); // entry 0: red (blue, green, red, 0)
        put32(44, 0x000000FF); // entry 1: blue
        bytes[48] = 0;
        bytes[49] = 1;
        HGLOBAL dib = GlobalAlloc(GMEM_FIXED, bytes.size());
        std::memcpy(GlobalLock(dib), bytes.data(), bytes.size());
        GlobalUnlock(dib);
        SlotCanvas shortTable;
        EXPECT_TRUE(shortTable.driver.DrawDIB(dib, 0, 0, 2, 1, 0, 0, 8, 8));
        EXPECT_EQ(shortTable.at(1, 1), kSlotRed);
        EXPECT_EQ(shortTable.at(6, 6), kSlotBlue);
        GlobalFree(dib);
    }

    // The keyed copy leaves the system window colours on the DC.
    SlotCanvas c;
    ASSERT_TRUE(c.driver.DrawKeyedBitmap(c.source, 0, 0, 2, 2, 0, 0, 8, 8, tColour(0, 255, 0), false));
    EXPECT_EQ(c.dc.GetBkColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(c.dc.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(BitmapSlotsTest, MissingAndMalformedInputDrawsNothing)
{
    SlotCanvas c;
    tBitmap empty;
    EXPECT_FALSE(c.driver.DrawDIB(nullptr, 0, 0, 2, 2, 0, 0, 8, 8));
    EXPECT_FALSE(c.driver.DrawBitmapAsDIB(empty, 0, 0, 2, 2, 0, 0, 8, 8));
    EXPECT_FALSE(c.driver.DrawBitmapBehind(c.source, 0, 0, 2, 2, 4, 4, 4, 8)); // no width
    EXPECT_FALSE(c.driver.DrawKeyedBitmap(c.source, 0, 0, 2, 2, 0, 8, 8, 0, tColour(0, 0, 0), false));

    // A DIB cut short after its header, and one whose header is garbage.
    HGLOBAL whole = c.source.ToDIB(nullptr);
    ASSERT_NE(whole, nullptr);
    const size_t size = GlobalSize(whole);
    for (const size_t keep : {size_t{8}, size_t{40}, size - 1}) {
        SCOPED_TRACE(keep);
        HGLOBAL cut = GlobalAlloc(GMEM_FIXED, keep);
        std::memcpy(GlobalLock(cut), GlobalLock(whole), keep);
        GlobalUnlock(cut);
        GlobalUnlock(whole);
        EXPECT_FALSE(c.driver.DrawDIB(cut, 0, 0, 2, 2, 0, 0, 8, 8));
        GlobalFree(cut);
    }
    HGLOBAL garbage = GlobalAlloc(GMEM_FIXED, size);
    std::memset(GlobalLock(garbage), 0xA5, size);
    GlobalUnlock(garbage);
    EXPECT_FALSE(c.driver.DrawDIB(garbage, 0, 0, 2, 2, 0, 0, 8, 8));
    GlobalFree(garbage);
    GlobalFree(whole);
    EXPECT_EQ(c.at(0, 0), kSlotWhite);
    EXPECT_EQ(c.at(2, 0), kSlotBlack);
}

TEST(BitmapSlotsTest, FillPatternsAndPolygonRegions)
{
    SlotCanvas c;
    // A bitmap pattern fills with the bitmap repeated; null goes back to the solid fill colour.
    ASSERT_TRUE(c.driver.SetFillPattern(&c.source));
    EXPECT_TRUE(c.driver.HasFillPattern());
    ASSERT_TRUE(c.driver.FillPolygonRegion({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, false));
    EXPECT_EQ(c.at(0, 0), kSlotRed);
    EXPECT_EQ(c.at(3, 0), kSlotGreen);
    EXPECT_EQ(c.at(4, 5), kSlotBlue);
    EXPECT_EQ(c.at(7, 7), kSlotYellow);

    tBitmap empty;
    EXPECT_FALSE(c.driver.SetFillPattern(&empty));
    EXPECT_TRUE(c.driver.HasFillPattern());
    c.driver.SetFillColour(tColour(0, 0, 255));
    ASSERT_TRUE(c.driver.SetFillPattern(nullptr));
    EXPECT_FALSE(c.driver.HasFillPattern());
    ASSERT_TRUE(c.driver.FillPolygonRegion({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false));
    EXPECT_EQ(c.at(1, 1), kSlotBlue);
    EXPECT_EQ(c.at(4, 4), kSlotRed); // outside the blue square: the pattern stays

    // The background mode holds for the call only: an opaque hatch paints the gaps in the
    // background colour, a transparent one leaves them.
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        SlotCanvas h;
        h.driver.SetColour(tColour(255, 0, 0));
        h.driver.SetHatch(HS_CROSS);
        h.driver.SetBackgroundColour(tColour(0, 0, 255));
        h.dc.SetBkMode(OPAQUE);
        ASSERT_TRUE(h.driver.FillPolygonRegion({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, transparent));
        EXPECT_EQ(h.dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(h.at(0, 0), kSlotRed);
        EXPECT_EQ(h.at(3, 3), transparent ? kSlotWhite : kSlotBlue);
    }
    EXPECT_FALSE(c.driver.FillPolygonRegion({{0, 0}, {4, 4}}, false));
}
