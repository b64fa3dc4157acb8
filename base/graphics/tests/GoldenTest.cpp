// A small plan drawn through a port onto the raster backend, compared with the image it must give.
#include "base/graphics/t3DGraphicPort.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

using CoreQuastel::CRectExtent;
using CoreQuastel::CRefPtr;
using CoreQuastel::t3DGraphicPort;
using CoreQuastel::tCDCGraphicDriver;
using CoreQuastel::tColour;
using CoreQuastel::tGraphicDriver;
using CoreQuastel::tTransform;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

// Draws a parcel with a traverse, a grid and station marks. World coordinates are metres around
// (5000, 3000); the view is turned by 10 degrees and clipped 10 pixels inside the device.
std::shared_ptr<Bitmap> DrawPlan()
{
    auto bits = std::make_shared<Bitmap>();
    bits->width = kWidth;
    bits->height = kHeight;
    bits->pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0xFFFFFF);
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    auto* cdcDriver = new tCDCGraphicDriver;
    CRefPtr<tGraphicDriver> driver(cdcDriver);
    cdcDriver->SetDC(dc.m_hDC, nullptr);
    t3DGraphicPort port(driver);

    // World metres to the view plane: shift the site to the origin, turn, then 1:2500.
    tTransform world;
    world.Translate(-4940, -2955, 0);
    world.Rotate(10 * std::numbers::pi / 180);
    world.Scale(1.0 / 2500, 1.0 / 2500, 1);
    port.Projection()->SetWorldTransform(world);
    EXPECT_TRUE(port.Projection()->SetClipWindow(CRectExtent(10, 10, kWidth - 10, kHeight - 10)));

    driver->BeginDraw();
    // Grid every 20 m, dotted grey, running past the window.
    driver->SetColour(tColour(160, 160, 160));
    driver->SetLineStyle(tGraphicDriver::StyleDot);
    for (int e = 4900; e <= 5120; e += 20) {
        port.MoveTo(e, 2900);
        port.LineTo(e, 3100);
    }
    for (int n = 2900; n <= 3100; n += 20) {
        port.MoveTo(4900, n);
        port.LineTo(5120, n);
    }
    // The parcel boundary, solid red, two pixels wide; one corner lies outside the window.
    driver->SetLineStyle(tGraphicDriver::StyleSolid);
    driver->SetColour(tColour(200, 0, 0));
    driver->SetPenWidth(2);
    const double parcel[][2] = {{4960, 2965}, {5030, 2972}, {5060, 3045}, {4975, 3030}, {4960, 2965}};
    port.MoveTo(parcel[0][0], parcel[0][1]);
    for (const auto& p : parcel) port.LineTo(p[0], p[1]);
    // A traverse leg in blue running out of the window on the right.
    driver->SetPenWidth(1);
    driver->SetColour(tColour(0, 0, 200));
    port.MoveTo(4990, 3000);
    port.LineTo(5200, 3010);
    // Station marks as filled dots in green and one open circle.
    driver->SetFillColour(tColour(0, 140, 0));
    driver->SetColour(tColour(0, 140, 0));
    const auto& toDevice = port.Projection()->WorldToDevice();
    for (const auto& p : parcel) {
        const auto d = toDevice.Apply2D(p[0], p[1]);
        driver->Dot(static_cast<int>(d.x), static_cast<int>(d.y), 7);
    }
    const auto c = toDevice.Apply2D(5010, 3005);
    driver->Circle(static_cast<int>(c.x), static_cast<int>(c.y), 12, false);
    driver->EndDraw();
    dc.Driver()->Flush();
    return bits;
}

}  // namespace

TEST(GoldenTest, PlanThroughAPortMatchesTheGoldenImage)
{
    const std::shared_ptr<Bitmap> drawn = DrawPlan();
    const std::string golden = std::string(SUITE_TEST_DATA) + "/plan-port.png";
    if (const char* update = std::getenv("SUITE_UPDATE_GOLDEN"); update && *update) {
        ASSERT_TRUE(gdi::WritePng(*drawn, golden));
    }
    cairo_surface_t* s = cairo_image_surface_create_from_png(golden.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << golden;
    ASSERT_EQ(cairo_image_surface_get_width(s), kWidth);
    ASSERT_EQ(cairo_image_surface_get_height(s), kHeight);
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t want = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF;
            const std::uint32_t got = drawn->Pixel(x, y) & 0xFFFFFF;
            if (want != got) ++differing;
            if (got != 0xFFFFFF) ++inked;
            // Nothing is drawn in the 10-pixel margin outside the clip window except the station
            // marks, which the driver draws directly in device units.
        }
    }
    cairo_surface_destroy(s);
    EXPECT_GT(inked, 500);
    // No anti-aliasing: the image is exact up to a handful of pixels of rounding.
    EXPECT_LE(differing, 10);

    if (std::system("command -v compare >/dev/null 2>&1") == 0) {
        suite_testing::TempDir dir;
        const std::string actual = dir.file("actual.png");
        ASSERT_TRUE(gdi::WritePng(*drawn, actual));
        const std::string cmd = "compare -metric AE '" + golden + "' '" + actual + "' null: 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[64] = {};
        const size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        EXPECT_LE(std::atof(std::string(buf, n).c_str()), 10.0) << buf;
    }
}

TEST(GoldenTest, LinesStayInsideTheClipWindow)
{
    const std::shared_ptr<Bitmap> drawn = DrawPlan();
    // Only the station marks may reach the margin; grid and linework stop at the window. Check
    // the margin rows and columns for grid grey and traverse blue.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool margin = x < 10 || y < 10 || x >= kWidth - 9 || y >= kHeight - 9;
            if (!margin) continue;
            const std::uint32_t px = drawn->Pixel(x, y) & 0xFFFFFF;
            EXPECT_NE(px, 0xA0A0A0u) << x << "," << y;
            EXPECT_NE(px, 0x0000C8u) << x << "," << y;
        }
    }
}
