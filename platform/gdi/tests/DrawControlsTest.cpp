// Control parts on a raster: push button frames, bitmaps and texts in the normal and the
// disabled state, colour-mapped and resized bitmaps.
#include "platform/gdi/DrawControls.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/SysColor.h"

#include <gtest/gtest.h>

#include <memory>

namespace drawcontrols_test {

// A COLORREF keeps red in the low byte while Bitmap pixels are 0xRRGGBB, so RGB(255, 0, 0), which
// is 0x0000FF, must become 0xFF0000 before the two are compared.
std::uint32_t Px(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// The bitmap is shared with the raster driver, so what the dc draws can be read from `bits`. The
// fill 0x123456 differs from the colours drawn here, so an unpainted pixel stands out.
struct Raster {
    std::shared_ptr<Bitmap> bits = std::make_shared<Bitmap>();
    CDC dc;
    Raster(int w, int h)
    {
        bits->width = w;
        bits->height = h;
        bits->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0x123456u);
        // A fatal ASSERT contains a return statement with a value of type void and cannot be used
        // in a constructor, hence EXPECT.
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    }
    std::uint32_t at(int x, int y)
    {
        // Drawing may still be pending in the driver; without the flush the bitmap could show an
        // earlier state.
        dc.Driver()->Flush();
        return bits->Pixel(x, y) & 0xFFFFFFu;
    }
};

// Builds a new bitmap on each call, so a test may give one away and still compare with a fresh
// copy. The top row is grey, black, red, grey; the bottom row is white, grey, green, black.
std::shared_ptr<Bitmap> Face()
{
    auto b = std::make_shared<Bitmap>();
    b->width = 4;
    b->height = 2;
    b->pixels = {0xC0C0C0u, 0x000000u, 0xFF0000u, 0xC0C0C0u, 0xFFFFFFu, 0xC0C0C0u, 0x00FF00u, 0x000000u};
    return b;
}

TEST(DrawControls, MappedBitmapReplacesExactColoursAndCopyResizes)
{
    const COLORMAP map[] = {{RGB(192, 192, 192), RGB(255, 255, 255)}, {RGB(255, 0, 0), RGB(0, 0, 255)}};
    const std::shared_ptr<Bitmap> mapped = CreateMappedBitmap(*Face(), map, 2);
    ASSERT_TRUE(mapped);
    // Grey turns white and red turns blue; black, green and the white already there have no entry
    // in the map and stay.
    EXPECT_EQ(mapped->pixels, (std::vector<std::uint32_t>{0xFFFFFFu, 0, 0x0000FFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0x00FF00u, 0}));
    EXPECT_EQ(CreateMappedBitmap(Bitmap{}, map, 2), nullptr);

    std::shared_ptr<Bitmap> source = Face();
    const std::shared_ptr<Bitmap> kept = CopyImage(source, 8, 4, LR_DEFAULTCOLOR);
    ASSERT_TRUE(kept && source);
    EXPECT_EQ(kept->width, 8);
    // Doubling maps a target pixel to half its coordinates: (3,0) reads source (1,0), black, and
    // (4,3) reads (2,1), green.
    EXPECT_EQ(kept->Pixel(3, 0), 0x000000u);
    EXPECT_EQ(kept->Pixel(4, 3), 0x00FF00u);
    // Zero for both sizes keeps the source's own size.
    const std::shared_ptr<Bitmap> moved = CopyImage(source, 0, 0, LR_COPYDELETEORG);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->pixels, Face()->pixels);
    EXPECT_EQ(source, nullptr) << "LR_COPYDELETEORG deletes the original";
    // `source` was emptied by the call above, so this is the null input case.
    EXPECT_EQ(CopyImage(source, 4, 4, 0), nullptr);
}

TEST(DrawControls, PushButtonFrameRaisedAndPushed)
{
    Raster r(20, 10);
    CRect box(0, 0, 20, 10);
    ASSERT_TRUE(DrawFrameControl(&r.dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(r.at(0, 0), Px(GetSysColor(COLOR_BTNHIGHLIGHT)));
    // The box excludes its right and bottom edges, so (19,9) is its last pixel.
    EXPECT_EQ(r.at(19, 9), Px(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(r.at(18, 8), Px(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(r.at(10, 5), Px(GetSysColor(COLOR_BTNFACE)));
    // Painted over the raised frame on the same raster, so the pushed frame has to replace the old
    // edge colours.
    ASSERT_TRUE(DrawFrameControl(&r.dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    EXPECT_EQ(r.at(0, 0), Px(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(r.at(19, 9), Px(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_FALSE(DrawFrameControl(&r.dc, &box, 1, DFCS_BUTTONPUSH));
}

TEST(DrawControls, BitmapStatesAndPrefixText)
{
    Raster r(10, 6);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(Face()));
    // Zero width and height take the bitmap's own size. Placed at (1,1), raster pixel (3,1) shows
    // bitmap pixel (2,0), red.
    ASSERT_TRUE(DrawState(&r.dc, 1, 1, 0, 0, &bitmap, DST_BITMAP));
    EXPECT_EQ(r.at(2, 1), 0x000000u);
    EXPECT_EQ(r.at(3, 1), 0xFF0000u);
    // Disabled: what is not white is embossed, the highlight one pixel down and right.
    Raster d(10, 6);
    ASSERT_TRUE(DrawState(&d.dc, 1, 1, 0, 0, &bitmap, DST_BITMAP | DSS_DISABLED));
    EXPECT_EQ(d.at(1, 2), Px(GetSysColor(COLOR_BTNFACE))) << "white stays the face";
    EXPECT_EQ(d.at(2, 1), Px(GetSysColor(COLOR_BTNSHADOW)));
    // Bitmap pixel (1,1) lies at (2,2) on the raster, so its highlight falls on (3,3), one row
    // below the bitmap itself.
    EXPECT_EQ(d.at(3, 3), Px(GetSysColor(COLOR_BTNHIGHLIGHT))) << "right of and below the grey pixel (1,1)";

    CDC rec;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    // Taken before the move, since the dc owns the driver afterwards; the pointer is good only
    // while `rec` keeps that driver.
    gdi::RecordingDriver* calls = driver.get();
    ASSERT_TRUE(rec.CreateFromDriver(std::move(driver)));
    ASSERT_TRUE(DrawState(&rec, 10, 20, "&Go && stop", DST_PREFIXTEXT));
    ASSERT_GE(calls->Calls().size(), 2u);
    // rfind with position 0 tests for a prefix, so the rest of the recorded call is left open. The
    // single & marks the underlined G and && yields one plain &.
    EXPECT_EQ(calls->Calls()[0].rfind("Text (10,20) \"Go & stop\"", 0), 0u) << calls->Calls()[0];
    EXPECT_EQ(calls->Calls()[1].rfind("Polyline", 0), 0u) << "the underline of G";
    calls->Clear();
    ASSERT_TRUE(DrawState(&rec, 10, 20, "Go", DST_TEXT | DSS_DISABLED));
    ASSERT_EQ(calls->Calls().size(), 2u);
    // The shifted copy has to come first, so that the text at the requested place lies on top of
    // it.
    EXPECT_EQ(calls->Calls()[0].rfind("Text (11,21)", 0), 0u) << calls->Calls()[0];
    EXPECT_EQ(calls->Calls()[1].rfind("Text (10,20)", 0), 0u) << calls->Calls()[1];
    EXPECT_FALSE(DrawState(&rec, 0, 0, 0, 0, &bitmap, DST_ICON));
}

} // namespace drawcontrols_test
