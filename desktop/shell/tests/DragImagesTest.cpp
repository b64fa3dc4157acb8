// The drag feedback over a window: item outlines from the drag's offsets (y divided by four), both
// icon sizes, counts that claim more items than the offsets hold, drags without offsets, and the
// outlines drawn, moved and erased on a window's DC.
#include "desktop/shell/ShellDropData.h"
#include "platform/win/DropFiles.h"

#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void put32(std::vector<std::uint8_t>& block, std::int32_t value)
{
    // The cast to unsigned comes before the shift, so a negative coordinate splits into its two's
    // complement bytes, lowest first: -20 becomes EC FF FF FF.
    for (int i = 0; i < 4; ++i)
        block.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

std::vector<std::uint8_t> dragHeader(int count, int width, int height)
{
    std::vector<std::uint8_t> block;
    for (int v : {count, width, height})
        put32(block, v);
    return block;
}

// Each point takes eight bytes, x before y. The first point belongs to no item, so a block of n
// points can describe at most n - 1 outlines.
std::vector<std::uint8_t> offsets(const std::vector<POINT>& points)
{
    std::vector<std::uint8_t> block;
    for (const POINT& p : points) {
        put32(block, p.x);
        put32(block, p.y);
    }
    return block;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(DragImages, OutlinesFromTheItemOffsets)
{
    const std::vector<std::uint8_t> points = offsets({{0, 0}, {10, 40}, {50, 81}, {-20, -9}});
    struct Case {
        const char* what;
        int count, width;
        std::vector<RECT> icons, labels;
    };
    // An icon starts at x - 16 and y / 4 in both sizes: {50, 81} gives 34 and 20. The division
    // truncates toward zero, so y = -9 gives -2, not -3. A small icon's label is 136 by 2 pixels
    // at x and y / 4 + 7; a large icon's is 52 by 1 at x - 26 and y / 4 + 36, so {10, 40} gives
    // {-16, 46, 36, 47}. The number of outlines is the smaller of the count and the three item
    // offsets.
    const Case cases[] = {
        {"small icons", 3, 16,
         {{-6, 10, 10, 26}, {34, 20, 50, 36}, {-36, -2, -20, 14}},
         {{10, 17, 146, 19}, {50, 27, 186, 29}, {-20, 5, 116, 7}}},
        {"large icons", 3, 32,
         {{-6, 10, 26, 42}, {34, 20, 66, 52}, {-36, -2, -4, 30}},
         {{-16, 46, 36, 47}, {24, 56, 76, 57}, {-46, 34, 6, 35}}},
        {"a count beyond the offsets", 1000000, 16,
         {{-6, 10, 10, 26}, {34, 20, 50, 36}, {-36, -2, -20, 14}},
         {{10, 17, 146, 19}, {50, 27, 186, 29}, {-20, 5, 116, 7}}},
        {"fewer items than offsets", 1, 16, {{-6, 10, 10, 26}}, {{10, 17, 146, 19}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The formats hold pointers to the blocks, so the header has to stay alive at least until
        // Begin has read it.
        const std::vector<std::uint8_t> header = dragHeader(c.count, c.width, c.width);
        shell_drop::tDragFormats formats;
        formats.dragImages = &header;
        formats.objectOffsets = &points;
        CDragImages images;
        images.Begin(formats, nullptr);
        // This check is fatal because the loop below indexes Images() up to the expected number.
        ASSERT_EQ(images.Images().size(), c.icons.size());
        for (size_t i = 0; i < c.icons.size(); ++i) {
            EXPECT_TRUE(sameRect(images.Images()[i].icon, c.icons[i])) << i;
            EXPECT_TRUE(sameRect(images.Images()[i].label, c.labels[i])) << i;
        }
    }
    // Dropped files alone (no offsets) give the count and no outline; a short offsets block none.
    const std::vector<std::uint8_t> files = win::dropFilesBytes({"/a/one.txt", "/a/two.txt"}, POINT{0, 0}, false, false);
    // A single point is only the entry that belongs to no item, so nothing remains to outline.
    const std::vector<std::uint8_t> shortBlock = offsets({{0, 0}});
    shell_drop::tDragFormats dropped;
    dropped.droppedFiles = &files;
    CDragImages images;
    images.Begin(dropped, nullptr);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_TRUE(images.Images().empty());
    dropped.objectOffsets = &shortBlock;
    images.Begin(dropped, nullptr);
    EXPECT_TRUE(images.Images().empty());
}

TEST(DragImages, OutlinesFollowThePointerAndAreErased)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 300, 200));
    CBitmap* old = dc.SelectObject(&bitmap);
    const COLORREF white = RGB(255, 255, 255);
    // The plain white ground makes each check a comparison with one colour: a drawn pixel differs
    // from it, an erased one equals it again.
    dc.FillSolidRect(0, 0, 300, 200, white);
    const std::vector<std::uint8_t> header = dragHeader(2, 16, 16);
    const std::vector<std::uint8_t> points = offsets({{0, 0}, {10, 40}, {50, 80}});
    shell_drop::tDragFormats formats;
    formats.dragImages = &header;
    formats.objectOffsets = &points;
    CDragImages images;
    images.Begin(formats, &dc);
    ASSERT_EQ(images.Images().size(), 2u);
    // The first item's icon outline at (100 - 6, 100 + 10): its top-left corner is inverted.
    images.Move(POINT{100, 100});
    EXPECT_TRUE(images.Started());
    EXPECT_NE(dc.GetPixel(94, 110), white);
    // The second item's offset {50, 80} puts its label at 50 and 80 / 4 + 7 = 27, which the
    // pointer at (100, 100) moves to (150, 127).
    EXPECT_NE(dc.GetPixel(150, 127), white) << "the second item's label line";
    EXPECT_EQ(dc.GetPixel(100, 115), white) << "inside the outline";
    // Moved on: the old place is clean again, the new one drawn.
    images.Move(POINT{150, 60});
    EXPECT_EQ(dc.GetPixel(94, 110), white);
    EXPECT_NE(dc.GetPixel(144, 70), white);
    images.End();
    EXPECT_FALSE(images.Started());
    EXPECT_TRUE(images.Images().empty());
    // Every third pixel is sampled in both directions. The left edge of the first icon last stood
    // at x = 144, a multiple of three, so an outline left behind there would be met.
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(dc.GetPixel(x, y), white) << x << "," << y;
    // The bitmap is declared after the DC and so destroyed before it; it must no longer be
    // selected by then.
    dc.SelectObject(old);
}
