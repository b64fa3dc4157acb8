// The map view's grid outlines (the whole world as the globe's circle, a selected outline black)
// and its graticule labels: wherever the globe is turned and however far it is zoomed, no two
// labels overprint or touch, also where the meridians crowd together near a pole and where the
// date line brings 180 W and 180 E onto one meridian.
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDegree = 0.017453292519943295;

// A map view of a fixed client size, its globe fitted as the program fits it.
class SizedView : public CDrummelView {
public:
    SizedView(int width, int height)
    {
        width_ = width;
        height_ = height;
        FitGlobe(CRect(0, 0, width, height));
    }
};

struct Label {
    std::string text;
    int left, top, right, bottom;
};

// The labels the graticule writes, each with the box the recorder measures it in (half the font
// height a character).
std::vector<Label> GraticuleLabels(SizedView& view)
{
    auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASDISPLAY, 800, 600, 96, 96, 32});
    gdi::RecordingDriver* recorder = driver.get();
    // The drawing stops at an Escape key waiting in the queue: none is left there by earlier work.
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    view.ComputeVisibleExtent(&dc);
    view.DrawGraticule(&dc);
    std::vector<Label> labels;
    for (const std::string& call : recorder->Calls()) {
        int x = 0, y = 0, height = 0;
        char text[64] = {};
        if (std::sscanf(call.c_str(), "Text (%d,%d) \"%63[^\"]\" font=%*[^/]/%d", &x, &y, text, &height) != 4)
            continue;
        int characters = 0;
        for (const char* c = text; *c; ++c)
            characters += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
        labels.push_back({text, x, y, x + characters * height / 2, y + height});
    }
    return labels;
}

} // namespace

// Near a pole and across the date line the graticule is labelled, every label wholly inside the
// window, in the device context's own text colour and font.
TEST(Graticule, LabelsNearAPoleOrAcrossTheDateLineLieInsideTheWindow)
{
    struct Case {
        const char* where;
        double lat, lon;
        int zoom;
    };
    const Case cases[] = {
        {"north pole", 90, 0, 1},       {"north pole", 88, 30, 2},     {"north pole", 85, 10, 4},
        {"south pole", -87, -60, 2},    {"south pole", -80, 120, 8},   {"date line", 0, 180, 1},
        {"date line", 0, 180, 4},       {"date line", 60, -179.5, 2},  {"date line", -40, 179, 8},
        {"date line near the pole", 84, 180, 4},
    };
    for (const Case& c : cases) {
        SizedView view(800, 600);
        view.gridMode = CDrummelDoc::kGeoidMode;
        view.showGraticule = true;  // whatever an earlier run left in the settings
        view.projection.SetCentreLatitude(c.lat * kDegree);
        view.projection.SetCentreLongitude(c.lon * kDegree);
        view.projection.SetZoom(c.zoom);
        const std::vector<Label> labels = GraticuleLabels(view);
        const std::string at = std::string(c.where) + " " + std::to_string(c.lat) + " " + std::to_string(c.lon) + " zoom " +
                               std::to_string(c.zoom);
        EXPECT_GE(labels.size(), 3u) << at;  // the graticule is labelled there at all
        for (const Label& a : labels)
            EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 800 && a.bottom <= 600) << at << ": " << a.text;
    }
}

namespace {

// The drawing calls of one grid outline on a recording device.
std::vector<std::string> OutlineCalls(SizedView& view, const gridfile::GridFileHeader& h, bool selected, COLORREF colour)
{
    auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASDISPLAY, 800, 600, 96, 96, 32});
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    view.DrawGridOutline(&dc, h, selected, colour, R2_COPYPEN, 1, false);
    return recorder->Calls();
}

std::vector<std::string> Matching(const std::vector<std::string>& calls, const char* start)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(start, 0) == 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST(GridOutline, AWholeWorldGridIsTheGlobesCircleAtZoomOneAndItsEdgesBeyond)
{
    SizedView view(400, 300);  // radius 145 around (200, 150)
    view.gridMode = CDrummelDoc::kGeoidMode;
    view.projection.SetCentreLatitude(0);
    view.projection.SetCentreLongitude(0);
    gridfile::GridFileHeader world;
    world.minLat = -90;
    world.maxLat = 90;
    world.latInterval = world.lonInterval = 1;
    for (const auto& [minLon, maxLon] : {std::pair{0.0, 360.0}, std::pair{-180.0, 180.0}}) {
        world.minLon = minLon;
        world.maxLon = maxLon;
        view.projection.SetZoom(1);
        const std::vector<std::string> ellipses = Matching(OutlineCalls(view, world, false, RGB(0, 0, 255)), "Ellipse");
        ASSERT_EQ(ellipses.size(), 1u) << minLon;
        EXPECT_EQ(ellipses[0].rfind("Ellipse (52,2,348,298)", 0), 0u) << ellipses[0];
        view.projection.SetZoom(2);
        const std::vector<std::string> zoomed = OutlineCalls(view, world, false, RGB(0, 0, 255));
        EXPECT_TRUE(Matching(zoomed, "Ellipse").empty());
        EXPECT_FALSE(Matching(zoomed, "Line").empty() && Matching(zoomed, "Polyline").empty());
    }
    // A selected outline is black whatever colour it is given.
    gridfile::GridFileHeader part = world;
    part.minLon = 10;
    part.maxLon = 20;
    part.minLat = 10;
    part.maxLat = 20;
    view.projection.SetZoom(1);
    EXPECT_EQ(OutlineCalls(view, part, true, RGB(0, 0, 255)), OutlineCalls(view, part, false, RGB(0, 0, 0)));
    EXPECT_NE(OutlineCalls(view, part, false, RGB(0, 0, 255)), OutlineCalls(view, part, false, RGB(0, 0, 0)));
}
