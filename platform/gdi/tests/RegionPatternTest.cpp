// Pattern brushes, polygon regions, DIB blits and the monochrome conversions of blits, checked on
// the pixels of the raster driver.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

struct PixelCanvas {
    std::shared_ptr<Bitmap> bits = std::make_shared<Bitmap>();
    CDC dc;
    PixelCanvas(int w, int h)
    {
        bits->width = w;
        bits->height = h;
        bits->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kWhite);
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    }
    std::uint32_t at(int x, int y)
    {
        dc.Driver()->Flush();
        return bits->Pixel(x, y) & 0xFFFFFF;
    }
    // The pixels as rows of characters: '.' white, '#' anything else.
    std::string Picture()
    {
        dc.Driver()->Flush();
        std::string s;
        for (int y = 0; y < bits->height; ++y) {
            for (int x = 0; x < bits->width; ++x)
                s += (bits->Pixel(x, y) & 0xFFFFFF) == kWhite ? '.' : '#';
            s += '\n';
        }
        return s;
    }
};

// A 2 by 2 colour bitmap: red, green on the top row, blue, black below.
void MakeChecker(CBitmap& b)
{
    auto bits = std::make_shared<Bitmap>();
    bits->width = 2;
    bits->height = 2;
    bits->pixels = {kRed, kGreen, kBlue, kBlack};
    ASSERT_TRUE(b.Attach(bits));
}

} // namespace

TEST(PatternBrushTest, RepeatsTheBitmapFromTheDeviceOrigin)
{
    CBitmap checker;
    MakeChecker(checker);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&checker));
    EXPECT_EQ(brush.m_log.lbStyle, BS_PATTERN);

    // The brush keeps its own copy: drawing on the bitmap afterwards changes nothing.
    checker.GetBits()->pixels.assign(4, kWhite);

    PixelCanvas c(8, 8);
    const RECT r{1, 1, 7, 7};
    c.dc.FillRect(&r, &brush);
    const std::uint32_t pattern[2][2] = {{kRed, kGreen}, {kBlue, kBlack}};
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x)
            EXPECT_EQ(c.at(x, y), pattern[y % 2][x % 2]) << x << "," << y;
    EXPECT_EQ(c.at(0, 0), kWhite);
    EXPECT_EQ(c.at(7, 7), kWhite);

    // Selected, the brush fills shapes, and through a raster operation each pixel combines with
    // the pattern at that pixel.
    PixelCanvas p(6, 6);
    p.dc.SelectObject(&brush);
    p.dc.SelectStockObject(NULL_PEN);
    p.dc.Rectangle(0, 0, 7, 7);
    EXPECT_EQ(p.at(2, 3), kBlue);
    p.dc.SetROP2(R2_XORPEN);
    p.dc.Rectangle(0, 0, 7, 7);
    EXPECT_EQ(p.at(2, 3), kBlack);
    EXPECT_EQ(p.at(3, 2), kBlack);

    // PatBlt with the pattern.
    PixelCanvas q(4, 4);
    q.dc.SelectObject(&brush);
    q.dc.PatBlt(0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(q.at(1, 0), kGreen);
    EXPECT_EQ(q.at(3, 3), kBlack);
}

TEST(PatternBrushTest, MonochromePatternsTakeTheDcColoursAndBadBitmapsAreRefused)
{
    // Bits 1 0 / 0 1: set bits in the background colour, clear bits in the text colour.
    const std::uint8_t rows[4] = {0x80, 0, 0x40, 0};
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(2, 2, 1, 1, rows));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&mono));
    PixelCanvas c(4, 2);
    c.dc.SetTextColor(RGB(255, 0, 0));
    c.dc.SetBkColor(RGB(0, 0, 255));
    const RECT r{0, 0, 4, 2};
    c.dc.FillRect(&r, &brush);
    EXPECT_EQ(c.at(0, 0), kBlue);
    EXPECT_EQ(c.at(1, 0), kRed);
    EXPECT_EQ(c.at(0, 1), kRed);
    EXPECT_EQ(c.at(3, 1), kBlue);

    CBrush refused;
    CBitmap empty;
    EXPECT_FALSE(refused.CreatePatternBrush(nullptr));
    EXPECT_FALSE(refused.CreatePatternBrush(&empty));
    EXPECT_EQ(refused.GetSafeHandle(), nullptr);
}

TEST(RegionTest, PolygonRegionsFillByTheirFillMode)
{
    // Two overlapping squares as one region: the overlap is outside with ALTERNATE and inside
    // with WINDING (both squares wound the same way).
    const POINT squares[8] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}, {9, 3}, {9, 9}, {3, 9}};
    const int counts[2] = {4, 4};
    struct Case {
        int mode;
        std::uint32_t overlap;
    };
    for (const Case k : {Case{ALTERNATE, kWhite}, Case{WINDING, kRed}}) {
        CRgn rgn;
        ASSERT_TRUE(rgn.CreatePolyPolygonRgn(squares, counts, 2, k.mode));
        EXPECT_EQ(rgn.m_rect, CRect(0, 0, 9, 9));
        PixelCanvas c(10, 10);
        CBrush red(RGB(255, 0, 0));
        ASSERT_TRUE(c.dc.FillRgn(&rgn, &red));
        SCOPED_TRACE(k.mode);
        EXPECT_EQ(c.at(1, 1), kRed);
        EXPECT_EQ(c.at(4, 4), k.overlap);
        EXPECT_EQ(c.at(8, 8), kRed);
        // The right and bottom edges are outside, as for rectangles.
        EXPECT_EQ(c.at(9, 5), kWhite);
        EXPECT_EQ(c.at(5, 9), kWhite);
        EXPECT_EQ(c.at(1, 7), kWhite);
    }
}

TEST(RegionTest, PaintRgnUsesTheSelectedBrushInLogicalCoordinates)
{
    const POINT triangle[3] = {{0, 0}, {8, 0}, {0, 8}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(triangle, 3, ALTERNATE));
    PixelCanvas c(12, 12);
    c.dc.SetViewportOrg(2, 2);
    CBrush blue(RGB(0, 0, 255));
    c.dc.SelectObject(&blue);
    ASSERT_TRUE(c.dc.PaintRgn(&rgn));
    // Pixels whose centres lie on the slanted edge are inside, as for a polygon drawn without
    // a pen; the rows and columns on the far corners' edges are outside.
    EXPECT_EQ(c.Picture(), "............\n"
                           "............\n"
                           "..#########.\n"
                           "..########..\n"
                           "..#######...\n"
                           "..######....\n"
                           "..#####.....\n"
                           "..####......\n"
                           "..###.......\n"
                           "..##........\n"
                           "............\n"
                           "............\n");
    EXPECT_EQ(c.at(2, 2), kBlue);

    // A rectangular region fills like FillRect; the clip of a polygon region is its box.
    CRgn rect;
    ASSERT_TRUE(rect.CreateRectRgn(0, 0, 2, 2));
    PixelCanvas r(4, 4);
    ASSERT_TRUE(r.dc.FillRgn(&rect, &blue));
    EXPECT_EQ(r.Picture(), "##..\n##..\n....\n....\n");

    // Fewer than three corners, a bad fill mode or no region at all are refused.
    const int two = 2;
    CRgn bad;
    EXPECT_FALSE(bad.CreatePolygonRgn(triangle, 2, ALTERNATE));
    EXPECT_FALSE(bad.CreatePolyPolygonRgn(triangle, &two, 1, WINDING));
    EXPECT_FALSE(bad.CreatePolygonRgn(triangle, 3, 7));
    EXPECT_FALSE(r.dc.FillRgn(&bad, &blue));
    EXPECT_FALSE(r.dc.PaintRgn(nullptr));
}

namespace {

// A packed 24-bit DIB's header and bits: 2 by 2, rows as the height's sign says.
struct SmallDib {
    BITMAPINFO info{};
    std::vector<std::uint8_t> bits;
    SmallDib(bool topDown, std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft,
             std::uint32_t bottomRight)
    {
        info.bmiHeader.biWidth = 2;
        info.bmiHeader.biHeight = topDown ? -2 : 2;
        info.bmiHeader.biBitCount = 24;
        const std::uint32_t top[2] = {topLeft, topRight}, bottom[2] = {bottomLeft, bottomRight};
        const std::uint32_t* stored[2] = {topDown ? top : bottom, topDown ? bottom : top};
        for (const std::uint32_t* row : stored) {
            for (int x = 0; x < 2; ++x) {
                bits.push_back(static_cast<std::uint8_t>(row[x] & 0xFF));          // blue
                bits.push_back(static_cast<std::uint8_t>((row[x] >> 8) & 0xFF));   // green
                bits.push_back(static_cast<std::uint8_t>((row[x] >> 16) & 0xFF));  // red
            }
            bits.push_back(0);
            bits.push_back(0); // rows padded to 4 bytes
        }
    }
};

} // namespace

TEST(StretchDIBitsTest, CopiesAndScalesDibsOfEitherRowOrder)
{
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const SmallDib dib(topDown, kRed, kGreen, kBlue, kBlack);
        PixelCanvas c(6, 4);
        // The whole DIB doubled.
        EXPECT_EQ(c.dc.StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.bits.size(), &dib.info,
                                     DIB_RGB_COLORS, SRCCOPY),
                  2);
        EXPECT_EQ(c.at(0, 0), kRed);
        EXPECT_EQ(c.at(3, 0), kGreen);
        EXPECT_EQ(c.at(1, 3), kBlue);
        EXPECT_EQ(c.at(3, 3), kBlack);
        // One source pixel: row 0 is the bottom row of a bottom-up DIB, the top row otherwise.
        EXPECT_EQ(c.dc.StretchDIBits(5, 0, 1, 1, 1, 0, 1, 1, dib.bits.data(), dib.bits.size(), &dib.info,
                                     DIB_RGB_COLORS, SRCCOPY),
                  1);
        EXPECT_EQ(c.at(5, 0), topDown ? kGreen : kBlack);
    }
}

TEST(StretchDIBitsTest, RefusesDibsThatDoNotDescribeTheirBits)
{
    const SmallDib good(false, kRed, kGreen, kBlue, kBlack);
    struct Case {
        const char* what;
        std::function<void(BITMAPINFO&, size_t&, UINT&)> spoil;
    };
    const std::vector<Case> cases = {
        {"bits shorter than the rows", [](BITMAPINFO&, size_t& n, UINT&) { n -= 1; }},
        {"palette indexes", [](BITMAPINFO&, size_t&, UINT& usage) { usage = DIB_PAL_COLORS; }},
        {"compressed", [](BITMAPINFO& i, size_t&, UINT&) { i.bmiHeader.biCompression = 1; }},
        {"odd bit count", [](BITMAPINFO& i, size_t&, UINT&) { i.bmiHeader.biBitCount = 12; }},
        {"no width", [](BITMAPINFO& i, size_t&, UINT&) { i.bmiHeader.biWidth = 0; }},
        {"no height", [](BITMAPINFO& i, size_t&, UINT&) { i.bmiHeader.biHeight = 0; }},
        {"short header", [](BITMAPINFO& i, size_t&, UINT&) { i.bmiHeader.biSize = 12; }},
        {"more colours than the depth has", [](BITMAPINFO& i, size_t&, UINT&) {
             i.bmiHeader.biBitCount = 1;
             i.bmiHeader.biClrUsed = 300;
         }},
        {"huge", [](BITMAPINFO& i, size_t&, UINT&) { i.bmiHeader.biWidth = 1 << 20; i.bmiHeader.biHeight = 1 << 20; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BITMAPINFO info = good.info;
        size_t size = good.bits.size();
        UINT usage = DIB_RGB_COLORS;
        k.spoil(info, size, usage);
        PixelCanvas c(2, 2);
        EXPECT_EQ(c.dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, good.bits.data(), size, &info, usage, SRCCOPY), 0);
        EXPECT_EQ(c.at(0, 0), kWhite);
    }
    PixelCanvas c(2, 2);
    EXPECT_EQ(c.dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, nullptr, 16, &good.info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(MonochromeBlitTest, ColourToMonochromeAndBack)
{
    // Colour source: white background with a red pixel and a blue pixel.
    auto colour = std::make_shared<Bitmap>();
    colour->width = 3;
    colour->height = 1;
    colour->pixels = {kWhite, kRed, kBlue};
    CBitmap source;
    ASSERT_TRUE(source.Attach(colour));
    CDC sourceDC;
    ASSERT_TRUE(sourceDC.CreateCompatibleDC(nullptr));
    sourceDC.SelectObject(&source);

    // Into monochrome: the source DC's background colour becomes set bits.
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(3, 1, 1, 1, nullptr));
    CDC monoDC;
    ASSERT_TRUE(monoDC.CreateCompatibleDC(nullptr));
    monoDC.SelectObject(&mono);
    sourceDC.SetBkColor(RGB(255, 0, 0));
    ASSERT_TRUE(monoDC.BitBlt(0, 0, 3, 1, &sourceDC, 0, 0, SRCCOPY));
    monoDC.Driver()->Flush();
    EXPECT_EQ(mono.GetBits()->pixels, (std::vector<std::uint32_t>{kBlack, kWhite, kBlack}));

    // Out of monochrome: set bits take the destination's background colour, clear bits its text
    // colour.
    PixelCanvas c(3, 1);
    c.dc.SetBkColor(RGB(0, 255, 0));
    c.dc.SetTextColor(RGB(0, 0, 255));
    ASSERT_TRUE(c.dc.BitBlt(0, 0, 3, 1, &monoDC, 0, 0, SRCCOPY));
    EXPECT_EQ(c.at(0, 0), kBlue);
    EXPECT_EQ(c.at(1, 0), kGreen);
    EXPECT_EQ(c.at(2, 0), kBlue);
}
