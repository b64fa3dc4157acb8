/*
 * Checks, on two device contexts, that the plot driver turns pure white into black for paper. The
 * first test draws to a recording printer and reads back the pen, brush and text colours the
 * driver selected. The second prints a white square and white text into a PDF, then has the
 * poppler command-line tools extract the text and rasterise the page, so the result is judged from
 * the finished document. The driver is attached with SetDC before BeginDraw, and the PDF is read
 * only after EndDoc.
 */
#include "base/graphics/tPlotCDCGraphicDriver.h"

#include "platform/gdi/RecordingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using CoreQuastel::tColour;

namespace {

// The shell's "command -v" exits with 0 when it can resolve the name, and system() passes that
// status on.
bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Collects only standard output. A pipe that cannot be opened gives an empty string, which the
// caller's search then fails to match.
std::string RunTool(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

}  // namespace

TEST(PlotDriverTest, WhiteIsDrawnBlackOnPaper)
{
    CDC dc;
    auto rec = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASPRINTER, 2480, 3508, 300, 300, 24});
    ASSERT_TRUE(dc.CreateFromDriver(std::move(rec)));
    tPlotCDCGraphicDriver d;
    EXPECT_FALSE(d.SetDC(nullptr, nullptr));
    ASSERT_TRUE(d.SetDC(dc.m_hDC, nullptr));
    EXPECT_EQ(d.Kind(), 20);
    EXPECT_EQ(d.As(0), &d);
    d.BeginDraw();

    struct Case {
        tColour given;
        tColour drawn;
    };
    // Only exact white is replaced: 254,255,255 differs by one step in red and must come through
    // unchanged.
    for (const Case& c : {Case{{255, 255, 255}, {0, 0, 0}}, Case{{254, 255, 255}, {254, 255, 255}},
                          Case{{192, 192, 192}, {192, 192, 192}}, Case{{255, 0, 0}, {255, 0, 0}}}) {
        // Another colour goes in first, so the pen checked below must come from setting the given
        // colour and not from the previous case.
        d.SetColour(tColour(1, 2, 3));
        d.SetColour(c.given);
        EXPECT_EQ(d.Colour(), c.drawn);
        ASSERT_NE(dc.GetCurrentPen(), nullptr);
        EXPECT_EQ(dc.GetCurrentPen()->m_log.lopnColor, c.drawn.ColorRef());
        d.SetFillColour(c.given);
        EXPECT_EQ(d.FillColour(), c.drawn);
        ASSERT_NE(dc.GetCurrentBrush(), nullptr);
        EXPECT_EQ(dc.GetCurrentBrush()->m_log.lbColor, c.drawn.ColorRef());
        d.SetTextColour(c.given);
        EXPECT_EQ(dc.GetTextColor(), c.drawn.ColorRef());
    }
    d.EndDraw();
}

TEST(PlotDriverTest, PrintsThroughThePdfPrinter)
{
    if (!HaveTool("pdftoppm") || !HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    suite_testing::TempDir dir;
    const std::string out = dir.file("plot.pdf");
    CDC printer;
    ASSERT_TRUE(printer.CreateDC("PDF", "A4", nullptr, nullptr));
    tPlotCDCGraphicDriver d;
    ASSERT_TRUE(d.SetDC(printer.m_hDC, nullptr));
    DOCINFO doc;
    doc.lpszDocName = "Plot";
    doc.lpszOutput = out.c_str();
    ASSERT_GT(printer.StartDoc(&doc), 0);
    ASSERT_GT(printer.StartPage(), 0);
    d.BeginDraw();
    // A4 at 300 dots per inch: 210 mm / 25.4 * 300 gives 2480 pixels across, 297 mm gives 3508
    // down.
    EXPECT_EQ(d.DeviceRect(), CRect(0, 0, 2480, 3508));
    // A white square and white text, as a plan drawn for a dark screen gives them.
    d.SetColour(tColour(255, 255, 255));
    d.SetFillColour(tColour(255, 255, 255));
    d.FillRectangle(300, 300, 900, 900);
    CoreQuastel::tFontDescription font(2, "DejaVu Sans");
    font.SetPointSize(14);
    d.SetFont(&font);
    d.SetTransparent(true);
    d.MoveTo(300, 1000);
    d.DrawString("Boundary plan");
    d.EndDraw();
    ASSERT_GT(printer.EndPage(), 0);
    ASSERT_GT(printer.EndDoc(), 0);

    EXPECT_NE(RunTool("pdftotext '" + out + "' -").find("Boundary plan"), std::string::npos);
    // At 30 dots per inch the square covers pixels 30 to 90.
    const std::string png = dir.file("page");
    // With -singlefile the tool adds just ".png" to the name, without a page number, which is the
    // path opened next.
    RunTool("pdftoppm -r 30 -png -singlefile '" + out + "' '" + png + "'");
    cairo_surface_t* s = cairo_image_surface_create_from_png((png + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Rows are stride bytes apart, not width * 4. The mask drops the top byte, so the comparison
    // sees red, green and blue alone.
    auto pixel = [&](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(60, 60), 0x000000u);
    EXPECT_EQ(pixel(10, 10), 0xFFFFFFu);
    cairo_surface_destroy(s);
}
