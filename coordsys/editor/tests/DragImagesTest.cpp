// The outlines of dragged records: built from the selected items relative to the drag's start,
// carried in the drag's data and read back, drawn inverted at the pointer and erased again.
#include "coordsys/editor/DragImages.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/win/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace drag_images_test {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CDragImages TwoItems()
{
    CDragImages images;
    // Two rows 18 pixels apart, pressed at (30, 60) of the window, (130, 260) on the screen.
    images.BuildFromSelection({{RECT{8, 52, 24, 70}, RECT{28, 52, 90, 70}}, {RECT{8, 70, 24, 88}, RECT{28, 70, 60, 88}}},
                              POINT{30, 60}, POINT{130, 260});
    return images;
}

TEST(DragImages, BuiltRelativeToTheDragPointTheLabelABandUnderItsTop)
{
    const CDragImages images = TwoItems();
    ASSERT_EQ(images.GetSize(), 2);
    EXPECT_TRUE(Same(images[0].icon, RECT{-22, -8, -6, 10}));
    EXPECT_TRUE(Same(images[0].label, RECT{-2, -2, 60, 0}));
    EXPECT_TRUE(Same(images[1].label, RECT{-2, 16, 30, 18}));
    EXPECT_TRUE(Same(images[1].lastIcon, RECT{}));
    EXPECT_EQ(images.DragPoint().x, 130);
    EXPECT_EQ(images.DragPoint().y, 260);
}

// The block: the count, eight numbers an image, 64 bytes an image in all; a block cut short, one
// naming more images than it holds, or none at all leaves the images as they were.
TEST(DragImages, TheDragsDataCarriesThemAndBadBlocksChangeNothing)
{
    const CDragImages sent = TwoItems();
    win::DataObject data;
    sent.CacheTo(data);
    const std::string block = data.GetData(CDragImages::Format()).value_or("");
    ASSERT_EQ(block.size(), 4u + 64u * 2u);
    EXPECT_EQ(static_cast<unsigned char>(block[0]), 2);
    CDragImages read;
    read.ReadFrom(data);
    ASSERT_EQ(read.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Same(read[i].icon, sent[i].icon));
        EXPECT_TRUE(Same(read[i].label, sent[i].label));
    }
    const std::string bad[] = {std::string(), std::string(3, '\0'), block.substr(0, 4 + 32 + 31),
                               std::string("\xFF\xFF\xFF\x7F", 4) + std::string(64, '\0'),
                               std::string("\xFF\xFF\xFF\xFF", 4) + std::string(64, '\0')};
    for (const std::string& b : bad) {
        win::DataObject damaged;
        damaged.SetData(CDragImages::Format(), b);
        CDragImages kept = TwoItems();
        kept.ReadFrom(damaged);
        EXPECT_EQ(kept.GetSize(), 2) << b.size();
    }
    win::DataObject none;
    none.SetData(CF_TEXT, "text");
    CDragImages kept = TwoItems();
    kept.ReadFrom(none);
    EXPECT_EQ(kept.GetSize(), 2);
}

// Drawn at the pointer the outlines are inverted; drawn again elsewhere the first place is restored;
// erased, the window is as it was and the images are gone.
TEST(DragImages, DrawnInvertedAtThePointerAndErasedAgain)
{
    auto bits = std::make_shared<Bitmap>();
    bits->width = 200;
    bits->height = 150;
    bits->pixels.assign(200 * 150, 0xFFFFFF);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    auto at = [&](int x, int y) {
        dc.Driver()->Flush();
        return bits->Pixel(x, y) & 0xFFFFFF;
    };
    CDragImages images = TwoItems();
    images.DrawAt(nullptr, 50, 50);  // no dc: nothing
    images.DrawAt(&dc, 50, 50);
    // The first icon's frame at (28, 42)-(44, 60), its label band at (48, 48)-(110, 50).
    EXPECT_EQ(at(28, 42), 0x000000u);
    EXPECT_EQ(at(30, 50), 0xFFFFFFu) << "inside the frame";
    EXPECT_EQ(at(60, 48), 0x000000u);
    EXPECT_EQ(at(60, 49), 0x000000u);
    EXPECT_EQ(at(60, 50), 0xFFFFFFu);
    images.DrawAt(&dc, 60, 70);
    EXPECT_EQ(at(28, 42), 0xFFFFFFu) << "the last place is erased";
    EXPECT_EQ(at(38, 62), 0x000000u);
    // The window paints over them: drawn again where they were, they are erased there by the next
    // move as before.
    CDC fill;
    ASSERT_TRUE(fill.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    fill.FillSolidRect(0, 0, 200, 150, RGB(255, 255, 255));
    fill.Driver()->Flush();
    EXPECT_EQ(at(38, 62), 0xFFFFFFu);
    images.DrawAgain(&dc);
    EXPECT_EQ(at(38, 62), 0x000000u);
    images.DrawAt(&dc, 60, 70);
    EXPECT_EQ(at(38, 62), 0x000000u) << "drawn at the same place again";
    images.EraseAndClear(&dc);
    EXPECT_EQ(images.GetSize(), 0);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
}

}  // namespace drag_images_test
