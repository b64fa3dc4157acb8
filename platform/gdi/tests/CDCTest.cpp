/*
 * Exercises CDC through its public calls over two main kinds of driver. Tests of mapping, saved
 * state and text layout draw into a recording driver and compare its lines, already in device
 * units, with an exact list. Tests of raster operations, clipping and blits draw into a bitmap in
 * memory and compare single pixels. RecordingDC and RasterDC give the driver to the DC while
 * keeping a way to look at the result. The PDF and PNG tests write into a temporary directory and
 * read the files back with poppler's tools or cairo.
 */
#include "platform/gdi/CDC.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDriver.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A DC over a recording driver; the driver stays reachable through rec.
struct RecordingDC {
    CDC dc;
    // Does not own the driver, which was moved into dc; valid only while dc keeps it.
    gdi::RecordingDriver* rec = nullptr;
    explicit RecordingDC(gdi::DeviceInfo info = {DT_RASDISPLAY, 640, 480, 96, 96, 32})
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(info);
        // The plain pointer has to be taken before the move below, which leaves driver empty.
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
};

// A DC over a white raster of the given size.
struct RasterDC {
    // Shared with the driver, so the test reads the very pixels that are drawn into.
    std::shared_ptr<Bitmap> bits = std::make_shared<Bitmap>();
    CDC dc;
    RasterDC(int w, int h)
    {
        bits->width = w;
        bits->height = h;
        bits->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFF);
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    }
    // Flushes pending drawing before reading, and masks off the top byte so that only the colour
    // is compared. Pixels are 0xRRGGBB, the reverse of a COLORREF: RGB(255, 0, 0) reads back as
    // 0xFF0000.
    std::uint32_t at(int x, int y)
    {
        dc.Driver()->Flush();
        return bits->Pixel(x, y) & 0xFFFFFF;
    }
};

// Runs the command through the shell and gathers its standard output. The exit status is not
// looked at: a command that fails shows up only as empty or missing text.
std::string RunTool(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The shell's "command -v" ends with status 0 when it finds the name; its output is thrown away.
bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(CDCTest, AnisotropicMappingGivesTheExpectedDrawingCalls)
{
    RecordingDC r;
    CDC& dc = r.dc;
    // A plan of 1000 by 1000 units, y up, shown in 400 by 400 pixels with its origin at (50, 450).
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportOrg(50, 450);
    // One unit is now 0.4 pixel and the negative extent turns y up: (500, 500) lands on 50 + 200
    // and 450 - 200, that is (250, 250). The pen of width 10 comes out 4 pixels wide.
    dc.SetViewportExt(400, -400);

    CPen red(PS_SOLID, 10, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    dc.MoveTo(0, 0);
    // Each LineTo reaches the driver as a polyline of its own, starting where the last one ended,
    // so two records are expected.
    dc.LineTo(500, 500);
    dc.LineTo(1000, 0);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(1000, 0));
    dc.SelectObject(old);

    // A circle of radius 250 about the origin, 100 pixels about (50, 450). The direction has not
    // been set yet, so this also checks that arcs run counterclockwise by default.
    dc.Arc(-250, 250, 250, -250, 250, 0, 0, 250);
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.Arc(0, 1000, 100, 900, 100, 950, 50, 1000);

    CFont font;
    font.CreateFont(-50, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc.SelectObject(&font);
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(500, 250, "North");

    const std::vector<std::string> expected = {
        "Polyline (50,450) (250,250) pen=solid/4/#ff0000",
        "Polyline (250,250) (450,450) pen=solid/4/#ff0000",
        "Arc (-50,350,150,550) from (150,450) to (50,350) ccw pen=solid/1/#000000",
        "Arc (50,50,90,90) from (90,70) to (70,50) cw pen=solid/1/#000000",
        // 20 pixels high: 5 characters of 10 pixels centred on x 250, the baseline (ascent 16) at y 350.
        "Text (225,334) \"North\" font=DejaVu Sans/20/700 colour=#0000ff bk=transparent",
    };
    EXPECT_EQ(r.rec->Calls(), expected);
}

TEST(CDCTest, MappingModesConvertBothWays)
{
    RecordingDC r;
    CDC& dc = r.dc;
    struct Case {
        int mode;
        POINT logical;
        POINT device;
    };
    // 96 pixels per inch; the fixed modes have y up.
    const Case cases[] = {
        {MM_TEXT, {10, 20}, {10, 20}},
        {MM_LOMETRIC, {254, -508}, {96, 192}},
        {MM_HIMETRIC, {2540, 2540}, {96, -96}},
        {MM_LOENGLISH, {100, -50}, {96, 48}},
        {MM_HIENGLISH, {500, 0}, {48, 0}},
        {MM_TWIPS, {1440, -720}, {96, 48}},
    };
    // Each logical value is a whole number of pixels (254 tenths of a millimetre are one inch, 96
    // pixels; 720 twips are half an inch, 48), so the way back is exact and needs no tolerance.
    for (const Case& c : cases) {
        dc.SetMapMode(c.mode);
        POINT p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(CPoint(p), CPoint(c.device)) << c.mode;
        dc.DPtoLP(&p);
        EXPECT_EQ(CPoint(p), CPoint(c.logical)) << c.mode;
    }

    // Isotropic: the larger viewport extent shrinks so that both axes have the same scale.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(400, -200);
    // The axes ask for scales of 4 and 2; the smaller wins, so 100 units become 200 pixels both
    // ways. The size stays positive although the viewport's y extent is negative.
    CSize iso(100, 100);
    dc.LPtoDP(&iso);
    EXPECT_EQ(iso, CSize(200, 200));
    // Extents are ignored outside the isotropic and anisotropic modes.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowExt(5, 5);
    CSize text(7, 7);
    dc.LPtoDP(&text);
    EXPECT_EQ(text, CSize(7, 7));

    // Pen widths and font heights scale with the mapping.
    dc.SetMapMode(MM_LOMETRIC);
    CSize s(254, 254);
    dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(96, 96));
    // A font one inch high: 96 pixels, two characters of 48 pixels; the extent is in logical units.
    CFont inch;
    inch.CreateFont(-254, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc.SelectObject(&inch);
    EXPECT_EQ(dc.GetTextExtent("ab"), CSize(254, 254));
}

TEST(CDCTest, StateIsSavedRestoredAndObjectsSelectedBack)
{
    RecordingDC r;
    CDC& dc = r.dc;
    CBrush hatch(HS_CROSS, RGB(0, 128, 0));
    CBrush* stockBrush = dc.SelectObject(&hatch);
    ASSERT_NE(stockBrush, nullptr);
    // Everything changed from here to RestoreDC must be undone by it: drawing mode, mapping, clip
    // and the selected brush.
    const int level = dc.SaveDC();
    dc.SetROP2(R2_XORPEN);
    dc.SetMapMode(MM_LOMETRIC);
    // 254 tenths of a millimetre are 96 pixels, so the clip and the rectangle below are both
    // recorded as (0,0,96,96).
    dc.IntersectClipRect(0, 0, 254, -254);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(0, 0, 254, -254);
    ASSERT_TRUE(dc.RestoreDC(level));
    dc.Rectangle(0, 0, 10, 10);
    // Getting the hatch back shows that RestoreDC selected it again. It also takes the brush out
    // of the DC before the brush is destroyed, which happens ahead of r.
    EXPECT_EQ(dc.SelectObject(stockBrush), &hatch);
    EXPECT_FALSE(dc.RestoreDC(level)); // already restored
    const std::vector<std::string> expected = {
        "Rectangle (0,0,96,96) pen=solid/1/#000000 brush=null rop=7 clip=(0,0,96,96)",
        "Rectangle (0,0,10,10) pen=solid/1/#000000 brush=hatch4/#008000",
    };
    EXPECT_EQ(r.rec->Calls(), expected);
}

TEST(CDCTest, DrawTextLaysOutLinesInTheRectangle)
{
    RecordingDC r;
    CDC& dc = r.dc;
    CFont font;
    font.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // "&&" stands for one ampersand and a single "&" is dropped, leaving "A&Bc", 20 pixels wide.
    // Centred, it starts at (100 - 20) / 2 = 40 and (40 - 10) / 2 = 15.
    CRect box(0, 0, 100, 40);
    // Centred on one line: 4 characters of 5 pixels, 10 pixels high.
    EXPECT_EQ(dc.DrawText("A&&B&c", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 10);
    // Two lines, right aligned; the second is wrapped at the word.
    CRect narrow(0, 0, 50, 40);
    // At 5 pixels a character the whole text needs 65 of the 50 pixels. "one two" takes 35 and
    // starts at 15; "three" takes 25 and starts at 25.
    dc.DrawText("one two three", -1, &narrow, DT_RIGHT | DT_WORDBREAK);
    CRect calc(0, 0, 0, 0);
    // Only measures: the rectangle grows to 3 characters by 2 lines, and the list below holds no
    // record for this call.
    dc.DrawText("abc\nde", -1, &calc, DT_CALCRECT);
    EXPECT_EQ(calc, CRect(0, 0, 15, 20));
    const std::vector<std::string> expected = {
        "Text (40,15) \"A&Bc\" font=DejaVu Sans/10/400 colour=#000000 bk=transparent clip=(0,0,100,40)",
        "Text (15,0) \"one two\" font=DejaVu Sans/10/400 colour=#000000 bk=transparent clip=(0,0,50,40)",
        "Text (25,10) \"three\" font=DejaVu Sans/10/400 colour=#000000 bk=transparent clip=(0,0,50,40)",
    };
    EXPECT_EQ(r.rec->Calls(), expected);
}

TEST(CDCTest, RasterOperationsOnTheRaster)
{
    RasterDC r(64, 64);
    CDC& dc = r.dc;
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    dc.SelectObject(&blue);
    dc.MoveTo(5, 10);
    dc.LineTo(40, 10);
    EXPECT_EQ(r.at(5, 10), 0x0000FFu);
    EXPECT_EQ(r.at(39, 10), 0x0000FFu);
    EXPECT_EQ(r.at(40, 10), 0xFFFFFFu) << "the last point of a line is not drawn";

    // XOR twice leaves the picture as it was: a rubber band.
    dc.SetROP2(R2_XORPEN);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&white);
    dc.MoveTo(20, 0);
    // Crosses the blue line at (20, 10), so one stroke meets both a blue and a white background.
    dc.LineTo(20, 30);
    EXPECT_EQ(r.at(20, 10), 0xFFFF00u); // white XOR blue
    EXPECT_EQ(r.at(20, 20), 0x000000u); // white XOR white
    // LineTo moved the current position to the end, so the start is set again to cover exactly the
    // same pixels.
    dc.MoveTo(20, 0);
    dc.LineTo(20, 30);
    EXPECT_EQ(r.at(20, 10), 0x0000FFu);
    EXPECT_EQ(r.at(20, 20), 0xFFFFFFu);

    // R2_NOT inverts whatever is there, whatever the pen.
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    // The right and bottom edges are exclusive, so the outline's last pixel is (9, 49).
    dc.Rectangle(0, 40, 10, 50);
    EXPECT_EQ(r.at(0, 40), 0x000000u);
    EXPECT_EQ(r.at(9, 49), 0x000000u);
    EXPECT_EQ(r.at(5, 45), 0xFFFFFFu); // inside: null brush

    // Clipping keeps the fill inside the clip rectangle.
    dc.SetROP2(R2_COPYPEN);
    dc.IntersectClipRect(30, 30, 40, 40);
    // The fill alone would cover 25 to 44; with the clip only 30 to 39 remain. The pixel at x 27
    // lies inside the fill but outside the clip.
    dc.FillSolidRect(25, 25, 20, 20, RGB(255, 0, 0));
    EXPECT_EQ(r.at(35, 35), 0xFF0000u);
    EXPECT_EQ(r.at(27, 35), 0xFFFFFFu);
    dc.SelectClipRgn(nullptr);
    dc.InvertRect(CRect(0, 60, 2, 62));
    EXPECT_EQ(dc.GetPixel(1, 61), RGB(0, 0, 0));
}

TEST(CDCTest, ThinLinesStepThroughThePixelsAndKeepToTheClip)
{
    RasterDC r(40, 40);
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    r.dc.SelectObject(&pen);
    // The first leg climbs half a pixel per column and a half rounds up, so column 1 is set in row
    // 1 and column 3 in row 2. The upright leg covers rows 4 to 11.
    const POINT zigzag[] = {{0, 0}, {8, 4}, {8, 12}};
    r.dc.Polyline(zigzag, 3);
    // A shallow line sets one pixel per column; the end point of the polyline stays clear.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(r.at(x, (x + 1) / 2), 0u) << x;
    EXPECT_EQ(r.at(8, 11), 0u);
    EXPECT_EQ(r.at(8, 12), 0xFFFFFFu);

    r.dc.IntersectClipRect(20, 20, 30, 30);
    // The line would set columns 15 to 38; the pixels on either side of both clip edges are
    // checked.
    r.dc.MoveTo(15, 25);
    r.dc.LineTo(39, 25);
    EXPECT_EQ(r.at(19, 25), 0xFFFFFFu);
    EXPECT_EQ(r.at(20, 25), 0u);
    EXPECT_EQ(r.at(29, 25), 0u);
    EXPECT_EQ(r.at(30, 25), 0xFFFFFFu);
    // Far outside the surface: nothing, and no fault.
    r.dc.SelectClipRgn(nullptr);
    r.dc.MoveTo(-100000, -5);
    r.dc.LineTo(100000, -5);
    // A diagonal that starts and ends outside but crosses the surface must still pass through its
    // last pixel.
    r.dc.MoveTo(-50, -50);
    r.dc.LineTo(100, 100);
    EXPECT_EQ(r.at(39, 39), 0u);

    // Level and upright lines from far outside, either way, set the pixels of their visible part
    // (the end point left out) and take no time for the rest.
    RasterDC l(40, 40);
    l.dc.SelectObject(&pen);
    // The first case is 4,000,000,000 units long, more than a 32-bit int holds, so a length worked
    // out in int would overflow. In the second the line runs leftwards and its end, 10, is left
    // out, so the first set column is 11.
    struct Case {
        POINT from, to;
        int firstSet, lastSet;  // along the line, inclusive
    } cases[] = {
        {{-2000000000, 3}, {2000000000, 3}, 0, 39},
        {{2000000000, 5}, {10, 5}, 11, 39},
        {{10, 7}, {-2000000000, 7}, 0, 10},
        {{5, 9}, {20, 9}, 5, 19},
    };
    for (const Case& c : cases) {
        l.dc.MoveTo(c.from.x, c.from.y);
        l.dc.LineTo(c.to.x, c.to.y);
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(l.at(x, c.from.y), x >= c.firstSet && x <= c.lastSet ? 0u : 0xFFFFFFu) << c.from.x << " row " << c.from.y << " x " << x;
    }
    // Drawn upwards from far below: the end row 20 stays clear and rows 21 to 39 are set.
    l.dc.MoveTo(30, 2000000000);
    l.dc.LineTo(30, 20);
    EXPECT_EQ(l.at(30, 20), 0xFFFFFFu);
    EXPECT_EQ(l.at(30, 21), 0u);
    EXPECT_EQ(l.at(30, 39), 0u);
}

TEST(CDCTest, MemoryDCsAndBlits)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 8, 4));
    CBitmap* oldBitmap = mem.SelectObject(&bmp);
    ASSERT_NE(oldBitmap, nullptr);
    // A memory DC takes its size from the selected bitmap.
    EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 8);
    // Red on the left and green on the right, so that a shifted or mirrored copy can be told from
    // a straight one.
    mem.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 0));
    mem.FillSolidRect(4, 0, 4, 4, RGB(0, 255, 0));

    RasterDC screen(32, 32);
    ASSERT_TRUE(screen.dc.BitBlt(2, 2, 8, 4, &mem, 0, 0, SRCCOPY));
    EXPECT_EQ(screen.at(2, 2), 0xFF0000u);
    // The copy covers x 2 to 9 and y 2 to 5; this is its last pixel, and (10, 2) is the first one
    // beyond it.
    EXPECT_EQ(screen.at(9, 5), 0x00FF00u);
    EXPECT_EQ(screen.at(10, 2), 0xFFFFFFu);

    // SRCINVERT twice restores the destination.
    screen.dc.BitBlt(2, 2, 8, 4, &mem, 0, 0, SRCINVERT);
    EXPECT_EQ(screen.at(2, 2), 0x000000u);
    screen.dc.BitBlt(2, 2, 8, 4, &mem, 0, 0, SRCINVERT);
    EXPECT_EQ(screen.at(2, 2), 0xFF0000u);

    // Stretched twice as wide and tall; mirrored with a negative width.
    screen.dc.StretchBlt(0, 16, 16, 8, &mem, 0, 0, 8, 4, SRCCOPY);
    EXPECT_EQ(screen.at(7, 23), 0xFF0000u);
    EXPECT_EQ(screen.at(8, 16), 0x00FF00u);
    // The source starts at its right edge and runs left, so the green half comes out first.
    screen.dc.StretchBlt(24, 0, 8, 4, &mem, 8, 0, -8, 4, SRCCOPY);
    EXPECT_EQ(screen.at(24, 0), 0x00FF00u);
    EXPECT_EQ(screen.at(31, 0), 0xFF0000u);

    // Pattern operations use the brush; DSTINVERT and BLACKNESS need no source.
    CBrush blue(RGB(0, 0, 255));
    screen.dc.SelectObject(&blue);
    screen.dc.PatBlt(20, 20, 2, 2, PATCOPY);
    EXPECT_EQ(screen.at(21, 21), 0x0000FFu);
    screen.dc.BitBlt(20, 20, 1, 1, nullptr, 0, 0, DSTINVERT);
    EXPECT_EQ(screen.at(20, 20), 0xFFFF00u);
    // A blit that needs a source fails without one.
    EXPECT_FALSE(screen.dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));

    // Takes the bitmap out of the memory DC first, so the refusal below is not due to its being
    // selected elsewhere.
    EXPECT_EQ(mem.SelectObject(oldBitmap), &bmp);
    // A bitmap goes only into a memory DC.
    EXPECT_EQ(screen.dc.SelectObject(&bmp), nullptr);
}

TEST(CDCTest, PaintDCDrawsOnTheSurfaceTheProviderGives)
{
    // Stands in for the window system: Open hands each DC a fresh recording driver, and Close
    // copies its lines out while the surface still exists. The prefix shows which kind of DC made
    // the call.
    struct Provider : gdi::SurfaceProvider {
        std::vector<std::string> closed;
        gdi::WindowSurface Open(CWnd*, bool paint) override
        {
            gdi::WindowSurface s;
            s.driver = std::make_unique<gdi::RecordingDriver>();
            s.client = CRect(0, 0, 200, 100);
            s.paint = paint ? CRect(10, 10, 50, 50) : s.client;
            return s;
        }
        void Close(CWnd*, gdi::WindowSurface& s, bool paint) override
        {
            auto* rec = dynamic_cast<gdi::RecordingDriver*>(s.driver.get());
            for (const std::string& c : rec->Calls())
                closed.push_back((paint ? "paint: " : "client: ") + c);
        }
    } provider;
    // The provider is a local object, so the previous one must be put back before this test ends.
    gdi::SurfaceProvider* previous = gdi::SetSurfaceProvider(&provider);
    {
        // The inner scopes matter: the DC hands its surface to Close when it is destroyed, and
        // only then do its lines appear in closed.
        CPaintDC dc(nullptr);
        EXPECT_EQ(CRect(dc.m_ps.rcPaint), CRect(10, 10, 50, 50));
        dc.MoveTo(0, 0);
        dc.LineTo(5, 5);
    }
    {
        CClientDC dc(nullptr);
        dc.SetPixel(3, 4, RGB(1, 2, 3));
    }
    gdi::SetSurfaceProvider(previous);
    // The paint DC is clipped to the rectangle to be painted; the client DC records no clip.
    const std::vector<std::string> expected = {
        "paint: Polyline (0,0) (5,5) pen=solid/1/#000000 clip=(10,10,50,50)",
        "client: SetPixel (3,4) #010203",
    };
    EXPECT_EQ(provider.closed, expected);
}

TEST(CDCTest, PrintingWritesAPdfThatReadsBack)
{
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    suite_testing::TempDir dir;
    const std::string out = dir.file("report.pdf");
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("PDF", "A4", nullptr, nullptr));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2480); // 210 mm at 300 dots per inch
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 210);
    DOCINFO doc;
    doc.lpszDocName = "Traverse";
    doc.lpszOutput = out.c_str();
    ASSERT_GT(dc.StartDoc(&doc), 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_LOMETRIC);
        CFont font;
        // The size is in tenths of a point: 120 is 12 points, whatever the mapping mode.
        font.CreatePointFont(120, "DejaVu Sans", &dc);
        dc.SelectObject(&font);
        // In this mode y points up, so going down the page takes negative values; 200 units are 20
        // mm.
        dc.TextOut(200, -200, "Traverse closure page " + std::to_string(page));
        dc.MoveTo(200, -300);
        dc.LineTo(1800, -300);
        dc.Ellipse(200, -400, 400, -600);
        ASSERT_GT(dc.EndPage(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written before the end of the document";
    ASSERT_GT(dc.EndDoc(), 0);
    // The final "-" makes pdftotext write to standard output, where RunTool can collect it.
    const std::string text = RunTool("pdftotext -layout '" + out + "' -");
    EXPECT_NE(text.find("Traverse closure page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Traverse closure page 2"), std::string::npos) << text;
    if (HaveTool("pdfinfo")) {
        const std::string info = RunTool("pdfinfo '" + out + "'");
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        // Skips the six characters of "Pages:"; stoi passes over the blanks before the number.
        EXPECT_EQ(std::stoi(info.substr(at + 6)), 2) << info;
    }
}

TEST(CDCTest, PrintingFailuresAreReported)
{
    suite_testing::TempDir dir;
    CDC dc;
    EXPECT_FALSE(dc.CreateDC("Fax", nullptr, nullptr, nullptr));
    ASSERT_TRUE(dc.CreateDC("PDF", "Letter,landscape", nullptr, nullptr));
    // The long side of a Letter sheet, 11 inches at 300 dots per inch, lies across in landscape.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 3300);
    EXPECT_LT(dc.StartPage(), 0) << "no page outside a document";
    DOCINFO doc;
    doc.lpszDocName = "no output";
    EXPECT_LT(dc.StartDoc(&doc), 0) << "no output file named";
    const std::string out = dir.file("missing/folder/out.pdf");
    doc.lpszOutput = out.c_str();
    // The missing folder is no obstacle yet, because the file is written only at the end of the
    // document; EndDoc has to report it.
    ASSERT_GT(dc.StartDoc(&doc), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.TextOut(10, 10, "x");
    EXPECT_LT(dc.EndDoc(), 0) << "the folder does not exist";
    EXPECT_FALSE(std::filesystem::exists(out));

    // A screen cannot print.
    RasterDC screen(4, 4);
    const DOCINFO named{sizeof(DOCINFO), "x", nullptr};
    EXPECT_LT(screen.dc.StartDoc(&named), 0);
}

TEST(CDCTest, PngOfARasterReadsBack)
{
    suite_testing::TempDir dir;
    RasterDC r(16, 8);
    r.dc.FillSolidRect(0, 0, 8, 8, RGB(10, 20, 30));
    const std::string path = dir.file("shot.png");
    std::string error;
    ASSERT_TRUE(gdi::WritePng(*r.bits, path, &error)) << error;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 16);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    // 10, 20 and 30 are 0A, 14 and 1E in hexadecimal. The top byte is masked off as it holds no
    // colour, and row[15] lies in the half left white.
    EXPECT_EQ(row[0] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(row[15] & 0xFFFFFF, 0xFFFFFFu);
    cairo_surface_destroy(s);
    EXPECT_FALSE(gdi::WritePng(*r.bits, dir.file("no/such/dir/x.png"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(CDCTest, TextOnTheRasterMarksPixels)
{
    RasterDC r(120, 80);
    CFont font;
    font.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    r.dc.SelectObject(&font);
    const CSize ext = r.dc.GetTextExtent("Survey");
    EXPECT_GT(ext.cx, 40);
    EXPECT_GE(ext.cy, 20);
    r.dc.SetTextColor(RGB(0, 0, 0));
    // The same text twice: both come out in the selected font.
    r.dc.TextOut(5, 5, "Survey");
    r.dc.TextOut(5, 45, "Survey");
    int dark[2] = {0, 0};
    // y / 40 sorts the rows into an upper and a lower half, one for each text. The texts are
    // exactly 40 rows apart, so the counts of dark pixels must be equal and not merely close.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            dark[y / 40] += r.at(x, y) < 0x404040 ? 1 : 0;
    EXPECT_GT(dark[0], 50);
    EXPECT_EQ(dark[0], dark[1]);
}
