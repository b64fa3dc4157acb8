/*
 * Checks a driver that draws on a GDI device context, along with the font descriptions it takes.
 * Most tests run over a recording driver, so each drawing call comes back as a line of text that
 * can be compared exactly; the bitmap test draws into real pixels instead. A test attaches a DC,
 * begins drawing, clears the record, then sets colours, fonts or alignment and looks at the calls,
 * the objects selected in the DC, or the driver's own answers. Drawing state lasts between calls
 * on one driver, so the order of statements within a test matters.
 */
#include "base/graphics/tBitmap.h"
#include "base/graphics/tGraphicDriver.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using CoreQuastel::tCDCGraphicDriver;
using CoreQuastel::tColour;
using CoreQuastel::tFontDescription;
using CoreQuastel::tGraphicDriver;

namespace {

// A driver drawing on a DC over a recording driver.
struct Recorded {
    // Members are destroyed in reverse order, so the graphic driver goes before the DC it is
    // attached to.
    CDC dc;
    // Not owned: the DC takes the recording driver over, and this pointer is good only as long as
    // the DC keeps it.
    gdi::RecordingDriver* rec = nullptr;
    tCDCGraphicDriver driver;
    explicit Recorded(gdi::DeviceInfo info = {DT_RASDISPLAY, 640, 480, 96, 96, 32})
    {
        auto d = std::make_unique<gdi::RecordingDriver>(info);
        // Taken before the move below, which leaves d empty.
        rec = d.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(d)));
        EXPECT_TRUE(driver.SetDC(dc.m_hDC, nullptr));
        driver.BeginDraw();
        // Drops whatever attaching and BeginDraw recorded, so a test sees only the calls it causes
        // itself.
        rec->Clear();
    }
    std::vector<std::string> Calls() const { return rec->Calls(); }
};

}  // namespace

TEST(DriverTest, PensAreMadeOnlyForChangedValues)
{
    Recorded r;
    // Kept to prove by address, at the end, that the very same pen is selected again.
    CPen* own = r.dc.GetCurrentPen();
    // The values BeginDraw set: no pen is made for them.
    r.driver.SetColour(tColour(0, 0, 0));
    r.driver.SetPenWidth(0);
    r.driver.SetLineStyle(tGraphicDriver::StyleSolid);
    EXPECT_EQ(r.driver.Pen(), nullptr);

    r.driver.SetColour(tColour(255, 0, 0));
    const CPen* red = r.driver.Pen();
    ASSERT_NE(red, nullptr);
    // Setting an equal colour must keep the existing pen object, hence the comparison of pointers
    // rather than of pen values.
    r.driver.SetColour(tColour(255, 0, 0));
    EXPECT_EQ(r.driver.Pen(), red);
    r.driver.SetPenWidth(3);
    r.driver.SetLineStyle(tGraphicDriver::StyleDash);
    ASSERT_NE(r.dc.GetCurrentPen(), nullptr);
    // The selected pen carries all three settings together: changing the width and then the style
    // keeps the red set earlier.
    EXPECT_EQ(r.dc.GetCurrentPen()->m_log.lopnWidth.x, 3);
    EXPECT_EQ(r.dc.GetCurrentPen()->m_log.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(r.dc.GetCurrentPen()->m_log.lopnStyle, static_cast<UINT>(PS_DASH));

    struct Style {
        int set;
        int answer;
    };
    // Styles 0 to 4 are kept as given; values outside that range, here 9 and -1, fall back to 0,
    // the solid style.
    for (const Style& s : {Style{1, 1}, Style{2, 2}, Style{3, 3}, Style{4, 4}, Style{0, 0}, Style{9, 0}, Style{-1, 0}}) {
        r.driver.SetLineStyle(s.set);
        EXPECT_EQ(r.driver.LineStyle(), s.answer) << s.set;
    }

    // Ending the drawing puts the DC's own pen and font back.
    tFontDescription font(2, "DejaVu Sans");
    font.SetHeight(-20);
    CFont* ownFont = r.dc.GetCurrentFont();
    r.driver.SetFont(&font);
    r.driver.EndDraw();
    EXPECT_EQ(r.driver.Pen(), nullptr);
    EXPECT_EQ(r.driver.Font(), nullptr);
    EXPECT_EQ(r.dc.GetCurrentPen(), own);
    EXPECT_EQ(r.dc.GetCurrentFont(), ownFont);
    EXPECT_FALSE(r.driver.IsDrawing());
    EXPECT_EQ(r.driver.OutputDC(), nullptr);
}

TEST(DriverTest, FontsFollowThePointSizeAndTheSmallFontLimit)
{
    Recorded r;
    tFontDescription font(1, "DejaVu Sans");
    font.SetPointSize(10);
    r.driver.SetFont(&font);
    ASSERT_NE(r.driver.Font(), nullptr);
    // 10 points at 96 dots per inch is 10 * 96 / 72 = 13.3, rounded to 13. The minus sign asks GDI
    // for character height rather than cell height.
    EXPECT_EQ(r.dc.GetCurrentFont()->m_log.lfHeight, -13);
    EXPECT_EQ(font.PointSize(), 10);  // the caller's description is given back
    // The height worked out for this device must not stay in the caller's object, which would
    // otherwise carry one device's pixels to another.
    EXPECT_EQ(font.Log().lfHeight, 0);
    const CFont* first = r.driver.Font();
    // The same description again reuses the font already made.
    r.driver.SetFont(&font);
    EXPECT_EQ(r.driver.Font(), first);

    struct Height {
        LONG height;
        bool small;
    };
    // The limit is on the magnitude: 5 and -5 are both small while -6 is not. A height of 0 also
    // counts as small.
    for (const Height& h : {Height{-5, true}, Height{-6, false}, Height{5, true}, Height{0, true}, Height{-40, false}}) {
        tFontDescription d(0, "DejaVu Sans");
        d.SetHeight(h.height);
        r.driver.SetFont(&d);
        EXPECT_EQ(r.driver.IsSmallFont(), h.small) << h.height;
    }
    // With no font set there is nothing to call small, so the flag must not linger from the font
    // before.
    r.driver.SetFont(nullptr);
    EXPECT_FALSE(r.driver.IsSmallFont());
}

TEST(DriverTest, FontDescriptions)
{
    struct Family {
        int code;
        BYTE pitch;
    };
    // Codes 1 to 5 each map to a family value in the high four bits; codes on either side of that
    // range give 0.
    for (const Family& f : {Family{1, 0x50}, Family{2, 0x30}, Family{3, 0x10}, Family{4, 0x40}, Family{5, 0x20},
                            Family{0, 0}, Family{6, 0}}) {
        EXPECT_EQ(tFontDescription(f.code, "Arial").Log().lfPitchAndFamily, f.pitch) << f.code;
    }
    const tFontDescription longName(0, "A face name that is far longer than thirty-one characters");
    // The face name field has room for 32 characters including the terminator, so 31 remain, here
    // ending in the space after "longer".
    EXPECT_EQ(std::string(longName.Log().lfFaceName), std::string("A face name that is far longer ").substr(0, 31));
    EXPECT_EQ(longName.Log().lfWeight, 400);

    tFontDescription d;
    // Only codes 0 and 2 change the weight, to 300 and 700; the others tried give the normal 400.
    for (auto [code, weight] : {std::pair{0, 300}, std::pair{2, 700}, std::pair{1, 400}, std::pair{7, 400}}) {
        d.SetWeight(code);
        EXPECT_EQ(d.Log().lfWeight, weight);
    }
    d.SetEscapement(std::numbers::pi / 2);
    EXPECT_EQ(d.Log().lfEscapement, 900);
    EXPECT_DOUBLE_EQ(d.Escapement(), std::numbers::pi / 2);
    d.SetEscapement(0.12345);  // whole tenths of a degree
    // 0.12345 radians is 7.073 degrees, or 70.73 tenths, and the fraction is cut off rather than
    // rounded up to 71.
    EXPECT_EQ(d.Log().lfEscapement, 70);

    tFontDescription a(2, "Arial");
    tFontDescription b(2, "Arial");
    EXPECT_TRUE(a == b);
    // The point size takes part in equality, even with family and face name alike.
    b.SetPointSize(12);
    EXPECT_FALSE(a == b);
    a = b;
    EXPECT_TRUE(a == b);

    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -17;
    font.CreateFontIndirect(&lf);
    const tFontDescription fromFont(font);
    // A description built from a font takes over its pixel height and leaves the point size at 0.
    EXPECT_EQ(fromFont.PointSize(), 0);
    EXPECT_EQ(fromFont.Log().lfHeight, -17);
}

TEST(DriverTest, ShapesDrawTheExpectedCalls)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*draw)(tGraphicDriver&);
        std::vector<std::string> calls;
    };
    // An outline opens with a zero-length segment at its first point, then draws each edge and the
    // closing one, so three points give four calls. Dots use the fill colour: sizes 1 and 2 are
    // set as pixels, while size 5 becomes an ellipse from 5 - 2 = 3 to 3 + 5 = 8. A circle of
    // radius 3 spans 2 to 8, and an arc whose start and end coincide goes all the way round.
    const std::vector<Case> cases = {
        {"triangle outline", [](tGraphicDriver& d) { d.PolygonOutline({{0, 0}, {10, 0}, {10, 10}}); },
         {"Polyline (0,0) (0,0) pen=solid/1/#000000", "Polyline (0,0) (10,0) pen=solid/1/#000000",
          "Polyline (10,0) (10,10) pen=solid/1/#000000", "Polyline (10,10) (0,0) pen=solid/1/#000000"}},
        {"empty outline", [](tGraphicDriver& d) { d.PolygonOutline({}); }, {}},
        {"dot 0", [](tGraphicDriver& d) { d.Dot(5, 5, 0); }, {}},
        {"dot 1", [](tGraphicDriver& d) { d.Dot(5, 5, 1); }, {"SetPixel (5,5) #0000ff"}},
        {"dot 2", [](tGraphicDriver& d) { d.Dot(5, 5, 2); }, {"SetPixel (5,5) #0000ff", "SetPixel (5,6) #0000ff"}},
        {"dot 5", [](tGraphicDriver& d) { d.Dot(5, 5, 5); },
         {"Ellipse (3,3,8,8) pen=solid/1/#000000 brush=solid/#0000ff"}},
        {"open circle", [](tGraphicDriver& d) { d.Circle(5, 5, 3, false); },
         {"Arc (2,2,8,8) from (8,5) to (8,5) ccw pen=solid/1/#000000"}},
        {"filled circle", [](tGraphicDriver& d) { d.Circle(5, 5, 3, true); },
         {"Ellipse (2,2,8,8) pen=solid/1/#000000 brush=solid/#0000ff"}},
    };
    for (const Case& c : cases) {
        // A new driver for each case keeps pens and brushes from one shape out of the next.
        Recorded r;
        r.driver.SetFillColour(tColour(0, 0, 255));
        r.rec->Clear();
        c.draw(r.driver);
        EXPECT_EQ(r.Calls(), c.calls) << c.what;
    }

    // An outline whose segments all fail leaves one pixel in the pen colour.
    Recorded r;
    r.driver.SetColour(tColour(0, 128, 0));
    r.rec->Clear();
    r.driver.PolygonOutline({{3, 4}});
    ASSERT_FALSE(r.Calls().empty());
}

TEST(DriverTest, TextLinesAndTheSmallFontBox)
{
    Recorded r;
    r.driver.MoveTo(10, 20);
    // Each line runs from its start index up to, but not including, its end: 0 to 5 is "Hello" and
    // 6 to 11 is "World". The pair 4, 4 is empty and is drawn as a single space. The step of 12
    // puts the lines at y 20, 32 and 44.
    r.driver.DrawTextLines("Hello World", {0, 6, 4}, {5, 11, 4}, 12.0);
    std::vector<std::string> texts;
    // Keeps only the text calls and cuts them before the font part, so the comparison doesn't
    // depend on font details.
    for (const std::string& c : r.Calls())
        if (c.rfind("Text ", 0) == 0) texts.push_back(c.substr(0, c.find(" font=")));
    EXPECT_EQ(texts, (std::vector<std::string>{"Text (10,20) \"Hello\"", "Text (10,32) \"World\"", "Text (10,44) \" \""}));
    // The lines are placed downwards without leaving the current position changed.
    EXPECT_EQ(r.driver.CurrentPosition(), CPoint(10, 20));

    // Indexes past the text are held to it instead of reading beyond it.
    r.rec->Clear();
    r.driver.DrawTextLines("abc", {1}, {99}, 12.0);
    ASSERT_EQ(r.Calls().size(), 1u);
    EXPECT_NE(r.Calls()[0].find("\"bc\""), std::string::npos);

    // A tiny font draws the box in the text colour and leaves the pen alone.
    tFontDescription tiny(0, "DejaVu Sans");
    tiny.SetHeight(-4);
    r.driver.SetFont(&tiny);
    r.driver.SetColour(tColour(255, 0, 0));
    r.driver.SetPenWidth(2);
    r.driver.SetLineStyle(tGraphicDriver::StyleDash);
    r.driver.SetTextColour(tColour(0, 0, 255));
    r.rec->Clear();
    r.driver.DrawTextOrBox("Hello", {{0, 0}, {20, 0}, {20, 5}, {0, 5}});
    // Four corners give five segments, as with the outlines above, and no text call is among them.
    ASSERT_EQ(r.Calls().size(), 5u);
    for (const std::string& c : r.Calls()) EXPECT_NE(c.find("pen=solid/1/#0000ff"), std::string::npos) << c;
    // The red, two-wide, dashed pen set before must still be reported, although the box was drawn
    // solid, one wide and blue.
    EXPECT_EQ(r.driver.Colour(), tColour(255, 0, 0));
    EXPECT_EQ(r.driver.PenWidth(), 2);
    EXPECT_EQ(r.driver.LineStyle(), tGraphicDriver::StyleDash);
}

TEST(DriverTest, TextCornersFollowTheAlignment)
{
    Recorded r;
    TEXTMETRIC tm{};
    r.dc.GetTextMetrics(&tm);
    const CRect rect(100, 50, 140, 50 + tm.tmHeight);
    struct Case {
        int h, v;
        double angle;
        std::vector<POINT> corners;
    };
    const LONG th = tm.tmHeight;
    // The rectangle is 40 wide and only its size matters; the anchor is (100, 50). Horizontal 2
    // ends the text at the anchor, so x runs from 60 to 100; horizontal 1 centres it, 80 to 120;
    // vertical 3 puts it above the anchor.
    const std::vector<Case> cases = {
        {0, 0, 0, {{100, 50}, {140, 50}, {140, 50 + th}, {100, 50 + th}}},
        {2, 0, 0, {{60, 50}, {100, 50}, {100, 50 + th}, {60, 50 + th}}},
        {1, 3, 0, {{80, 50 - th}, {120, 50 - th}, {120, 50}, {80, 50}}},
        // A quarter turn: the width edge runs along +y from the start.
        {0, 0, std::numbers::pi / 2, {{100, 50}, {100, 90}, {100 - th, 90}, {100 - th, 50}}},
    };
    for (const Case& c : cases) {
        r.driver.SetTextAlignment(c.h, c.v);
        CPoint offset;
        // Starts with a stray point to show that the result replaces the old contents instead of
        // being appended.
        std::vector<POINT> corners{{1, 1}};
        r.driver.TextCorners(offset, POINT{100, 50}, rect, c.angle, corners);
        ASSERT_EQ(corners.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            // One pixel of slack allows for rounding of the rotated corners.
            EXPECT_NEAR(corners[k].x, c.corners[k].x, 1) << c.h << "/" << c.v << " corner " << k;
            EXPECT_NEAR(corners[k].y, c.corners[k].y, 1) << c.h << "/" << c.v << " corner " << k;
        }
    }
    EXPECT_EQ(r.dc.GetTextAlign(), TA_UPDATECP | TA_LEFT | TA_TOP);
    r.driver.SetTextAlignment(1, 1);
    EXPECT_EQ(r.dc.GetTextAlign(), TA_UPDATECP | TA_CENTER | TA_BASELINE);

    // The measured box of a line starts at the current position and is as wide as the text.
    r.driver.SetTextAlignment(0, 0);
    r.driver.MoveTo(30, 40);
    CPoint offset;
    std::vector<POINT> box;
    r.driver.TextBox(offset, "Hello", box);
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0].x, 30);
    EXPECT_EQ(box[0].y, 40);
    EXPECT_GT(box[1].x, 30);
    EXPECT_EQ(r.driver.CurrentPosition(), CPoint(30, 40));
    std::vector<POINT> twoLines;
    r.driver.TextLinesBox(offset, "Hello World", {0, 6}, {5, 11}, twoLines, 20.0);
    ASSERT_EQ(twoLines.size(), 4u);
    // The second line starts one step of 20 below y 40 and adds its own text height.
    EXPECT_EQ(twoLines[2].y, 40 + 20 + th);
}

TEST(DriverTest, KindsDevicesAndPixelSizes)
{
    tCDCGraphicDriver d;
    EXPECT_EQ(d.Kind(), 20);
    // Code 0 and the driver's own kind both give back the same object; another kind gives null.
    EXPECT_EQ(d.As(0), &d);
    EXPECT_EQ(d.As(20), &d);
    EXPECT_EQ(d.As(21), nullptr);
    EXPECT_FALSE(d.SetDC(nullptr, nullptr));
    d.BeginUse();  // no DC: nothing attached
    EXPECT_EQ(d.OutputDC(), nullptr);
    d.EndUse();

    Recorded screen;
    // An inch is 0.0254 metres, so a pixel at 96 per inch is about 0.000265 metres.
    EXPECT_NEAR(screen.driver.PixelWidth(), 0.0254 / 96, 1e-12);
    EXPECT_NEAR(screen.driver.PixelHeight(), 0.0254 / 96, 1e-12);
    // A device reporting zero dots per inch must not lead to an infinite pixel size.
    Recorded noDpi(gdi::DeviceInfo{DT_RASDISPLAY, 10, 10, 0, 0, 32});
    EXPECT_GT(noDpi.driver.PixelWidth(), 0.0);
    EXPECT_TRUE(std::isfinite(noDpi.driver.PixelWidth()));

    Recorded printer(gdi::DeviceInfo{DT_RASPRINTER, 2480, 3508, 300, 300, 24});
    EXPECT_EQ(printer.driver.DeviceRect(), CRect(0, 0, 2480, 3508));
    EXPECT_EQ(printer.driver.Technology(), DT_RASPRINTER);

    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 128, 96));
    memory.SelectObject(&bitmap);
    tCDCGraphicDriver onMemory;
    onMemory.SetDC(memory.m_hDC, nullptr);
    // For a memory DC the drawing area is that of the selected bitmap.
    EXPECT_EQ(onMemory.DeviceRect(), CRect(0, 0, 128, 96));
}

TEST(DriverTest, BitmapsAreCopiedOrStretched)
{
    // Shared with the raster driver, so the test can read the pixels while the DC draws into them.
    auto target = std::make_shared<Bitmap>();
    target->width = 40;
    target->height = 40;
    target->pixels.assign(1600, 0xFFFFFF);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(target)));
    tCDCGraphicDriver d;
    d.SetDC(dc.m_hDC, nullptr);
    d.BeginDraw();

    auto pixels = std::make_shared<Bitmap>();
    pixels->width = 2;
    pixels->height = 2;
    // Rows run from the top: red and green, then blue and black.
    pixels->pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    CoreQuastel::tBitmap source;
    ASSERT_TRUE(source.AttachHandle(pixels));
    ASSERT_TRUE(d.DrawBitmap(source, 0, 0, 2, 2, 0, 0, 2, 2));
    // The mask leaves the top byte out, so only the colour is compared.
    EXPECT_EQ(target->Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target->Pixel(1, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(target->Pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The last four numbers are edges, not a position and size: each source pixel fills a 10 by 10
    // block between 10 and 30, and (31, 31) stays white.
    ASSERT_TRUE(d.DrawBitmap(source, 0, 0, 2, 2, 10, 10, 30, 30));
    EXPECT_EQ(target->Pixel(12, 12) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target->Pixel(28, 12) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(target->Pixel(12, 28) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target->Pixel(31, 31) & 0xFFFFFF, 0xFFFFFFu);

    // A blit from this driver into another DC.
    CDC other;
    ASSERT_TRUE(other.CreateCompatibleDC(nullptr));
    CBitmap otherBits;
    ASSERT_TRUE(otherBits.CreateCompatibleBitmap(&other, 8, 8));
    other.SelectObject(&otherBits);
    EXPECT_TRUE(d.BlitToDC(&other, 10, 10, 0, 0, 0, 0, 4, 4, SRCCOPY));
    // Pixel (3, 3) comes from (13, 13) in the target, inside the red block.
    EXPECT_EQ(otherBits.GetBits()->Pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
    d.EndDraw();
}
