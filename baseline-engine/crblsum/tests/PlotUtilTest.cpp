// The plot window, ticks, ceiling clipping, the marker and the time scale on the recording
// driver; the azimuth and vertical angle against GeographicLib's CartConvert -l.
#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/crblsum/sumutils.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace plotutil_test {

// A device context whose drawing calls are kept as text. The context owns the driver; rec merely
// points at it, is taken before the move, and is valid as long as dc lives.
struct RecordingDC {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    RecordingDC()
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASDISPLAY, 1000, 800, 96, 96, 32});
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    std::string calls() const
    {
        std::string all;
        for (const std::string& c : rec->Calls()) all += c + "\n";
        return all;
    }
};

TEST(PlotUtilTest, NiceTicks)
{
    // The step is a round number near span / divisions, and the ends move outward to multiples of
    // it. For -3.2 to 41 in 4 divisions, 44.2 / 4 = 11.05 gives a step of 10 and ticks from -10 to
    // 50, so there can be more intervals than were asked for.
    struct Case {
        double low, high;
        int divisions;
        double step, first, last;
    } cases[] = {
        {0.0, 7.3, 4, 2.0, 0.0, 8.0},        {0.1, 0.9, 4, 0.2, 0.0, 1.0},       {0.0, 8.0, 4, 2.0, 0.0, 8.0},
        {-3.2, 41.0, 4, 10.0, -10.0, 50.0},  {3600.0, 14400.0, 8, 1000.0, 3000.0, 15000.0},
        {0.0012, 0.0049, 4, 0.001, 0.001, 0.005}, {2.0000000001, 4.0, 1, 2.0, 2.0, 4.0},
    };
    for (const Case& c : cases) {
        double first = -1, last = -1, step = -1;
        plot_nice_ticks(c.low, c.high, c.divisions, &first, &last, &step);
        EXPECT_NEAR(step, c.step, 1e-12) << c.low << " " << c.high;
        EXPECT_NEAR(first, c.first, 1e-9) << c.low << " " << c.high;
        EXPECT_NEAR(last, c.last, 1e-9) << c.low << " " << c.high;
    }
}

TEST(PlotUtilTest, WindowMappingAndCeilingClip)
{
    // The plot window is state shared by the plot functions, so both rectangles must be set before
    // a point is mapped. Here x scales by 2 from 10, and y runs from 100 at the bottom up to 0:
    // 12.7 gives 35.4, tested as 35. The point at -0.3 lies outside the window and still maps, to
    // 9, without being clamped.
    plot_set_device_rect(10, 100, 110, 0);
    plot_set_world_window(0.0, -1.0, 50.0, 1.0);
    struct Map {
        PlotPoint w;
        PlotDevicePoint d;
    } maps[] = {{{0.0, -1.0}, {10, 100}}, {{50.0, 1.0}, {110, 0}}, {{12.7, 0.013}, {35, 49}}, {{-0.3, -1.0}, {9, 100}}};
    for (const Map& m : maps) {
        PlotDevicePoint d{};
        ASSERT_EQ(plot_to_device(&m.w, &d), 0);
        EXPECT_EQ(d.x, m.d.x) << m.w.x;
        EXPECT_EQ(d.y, m.d.y) << m.w.y;
    }
    // With minimum and maximum y both 1 there is no height to divide by; y then lands on the
    // bottom edge, 100, whatever its value, while x still maps normally to 60.
    plot_set_world_min_y(1.0);  // a flat world extent maps to 0
    PlotDevicePoint d{};
    const PlotPoint p{25.0, 7.0};
    ASSERT_EQ(plot_to_device(&p, &d), 0);
    EXPECT_EQ(d.x, 60);
    EXPECT_EQ(d.y, 100);
    EXPECT_EQ(plot_to_device(nullptr, &d), -1);

    // The result is 0 when the segment meets the ceiling of 10, with r the meeting point: from
    // (0,5) to (10,15) that is (5,10). An end lying exactly on the ceiling counts as the meeting
    // point. With both ends above, the result is 1 and r is the second end.
    struct Clip {
        PlotPoint p, q;
        int result;
        PlotPoint r;
    } clips[] = {{{0, 5}, {10, 15}, 0, {5, 10}},   {{0, 15}, {10, 5}, 0, {5, 10}}, {{0, 12}, {10, 15}, 1, {10, 15}},
                 {{0, 2}, {10, 10}, 0, {10, 10}}, {{0, 10}, {4, 11}, 0, {0, 10}}};
    for (const Clip& c : clips) {
        PlotPoint r{};
        EXPECT_EQ(plot_clip_at_ceiling(&c.p, &c.q, &r, 10.0), c.result);
        EXPECT_DOUBLE_EQ(r.x, c.r.x) << c.p.y << " " << c.q.y;
        EXPECT_DOUBLE_EQ(r.y, c.r.y);
    }
}

TEST(PlotUtilTest, MarkerClippedToItsBand)
{
    RecordingDC r;
    // The device bottom is 0 and the top -100, so y becomes more negative going up. The marker at
    // y -2 would reach down to 2, and its vertical stroke is cut at 0, the lower limit of the
    // band.
    plot_set_device_rect(0, 0, 100, -100);
    plot_set_world_window(0.0, 0.0, 10.0, 10.0);
    // 96 dpi: arms of 4 device units; the band is device y -100 .. 0.
    const PlotDevicePoint inside{50, -50}, edge{20, -2};
    ASSERT_EQ(plot_marker(&r.dc, &inside, 0.0, 10.0), 0);
    ASSERT_EQ(plot_marker(&r.dc, &edge, 0.0, 10.0), 0);
    const std::vector<std::string> expected = {
        "Polyline (50,-54) (50,-46) pen=solid/1/#000000", "Polyline (46,-50) (54,-50) pen=solid/1/#000000",
        "Polyline (20,-6) (20,0) pen=solid/1/#000000", "Polyline (16,-2) (24,-2) pen=solid/1/#000000"};
    EXPECT_EQ(r.rec->Calls(), expected);
    // Polyline does not move the current position in GDI, so plot_marker has to move it itself; it
    // ends at the x of the last marker.
    EXPECT_EQ(r.dc.GetCurrentPosition().x, 20);
    EXPECT_EQ(plot_marker(&r.dc, nullptr, 0.0, 1.0), -1);
}

TEST(PlotUtilTest, TimeScaleStepsAndLabels)
{
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    // The number of fields is the span divided by the step named in the label: 3 hours at 20
    // minutes give 9, and 30 hours at 5 hours give 6.
    struct Case {
        double start, span;
        const char* label;
        int fields;
    } cases[] = {{3600.0, 3 * 3600.0, "\"20 min / div\"", 9}, {100.0, 100.0, "\"10 sec / div\"", 10},
                 {0.0, 300.0, "\"30 sec / div\"", 10}, {0.0, 30 * 3600.0, "\"5 hr / div\"", 6}};
    for (const Case& c : cases) {
        RecordingDC r;
        ASSERT_EQ(plot_time_scale(&r.dc, c.start, c.span, 576, 4, 0.0), 0);
        const std::string all = r.calls();
        EXPECT_NE(all.find(c.label), std::string::npos) << all;
        int rectangles = 0;
        // Searching backwards from position 0 makes this a test of whether the call starts with
        // "Rectangle".
        for (const std::string& call : r.rec->Calls()) rectangles += call.rfind("Rectangle", 0) == 0;
        EXPECT_EQ(rectangles, c.fields + 2) << all;  // the fields and the two caps
        // The start label: the first tick's seconds.
        std::ostringstream first;
        // plot_time_scale sets the shared window itself, so its first tick is read back from x_min
        // after the call. The label ends with that tick in whole seconds, in brackets.
        first << "(" << static_cast<long>(plot_window().x_min) << ")\"";
        EXPECT_NE(all.find(first.str()), std::string::npos) << all;
        EXPECT_EQ(plot_window().right, 576);
    }
    res_string_reset_state();
}

// Returns what the command writes to standard output, or an empty string when it cannot be
// started. Without CartConvert the callers therefore find no numbers to read, and their assertions
// fail rather than skip the comparison.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST(PlotUtilTest, AzimuthAndVerticalAngleAgainstCartConvert)
{
    const double lat = 47.2, lon = 8.6, h = 400.0;
    const double deg = M_PI / 180.0;
    // Earth-centred origin from CartConvert, then the local frame of the end points.
    char line[256];
    std::snprintf(line, sizeof line, "echo %.12f %.12f %.3f | CartConvert -p 12", lat, lon, h);
    std::istringstream o(run(line));
    double x0, y0, z0;
    ASSERT_TRUE(o >> x0 >> y0 >> z0);
    const double vectors[][3] = {{512.3, -1210.7, 333.1}, {-80.0, 20.0, -300.0}, {0.0, 0.0, 0.0}};
    // The function under test takes latitude and longitude in radians, while CartConvert is given
    // degrees.
    const double position[2] = {lat * deg, lon * deg};
    for (const auto& v : vectors) {
        // The starting values of 7 show that both outputs are written even for the zero vector,
        // which has no direction and must give 0 for both angles.
        double az = 7, va = 7;
        ASSERT_EQ(sumutils_azimuth_vertical_angle(position, v, &az, &va), 0);
        if (v[0] == 0 && v[1] == 0 && v[2] == 0) {
            EXPECT_EQ(az, 0.0);
            EXPECT_EQ(va, 0.0);
            continue;
        }
        // The end point goes to geodetic coordinates and from there into the local east, north and
        // up frame. The intermediate digits matter: for the 311 m vector, the tolerance of 1e-9
        // rad is about 0.3 micrometres.
        std::snprintf(line, sizeof line,
                      "echo %.9f %.9f %.9f | CartConvert -r -p 16 | CartConvert -l %.12f %.12f %.3f -p 12",
                      x0 + v[0], y0 + v[1], z0 + v[2], lat, lon, h);
        std::istringstream in(run(line));
        double e, n, u;
        ASSERT_TRUE(in >> e >> n >> u);
        // Azimuth is measured from north towards east, hence east as the first argument. The first
        // vector points west, with e near -1274 m, so its azimuth is expected as about -1.58 and
        // not wrapped to a positive angle.
        EXPECT_NEAR(az, std::atan2(e, n), 1e-9);
        EXPECT_NEAR(va, std::atan2(u, std::hypot(e, n)), 1e-9);
    }
    // Due east along the local east axis.
    const double east[3] = {-std::sin(lon * deg) * 100, std::cos(lon * deg) * 100, 0.0};
    // Both start away from their expected values, so an output left unwritten would be noticed.
    double az = 0, va = 1;
    ASSERT_EQ(sumutils_azimuth_vertical_angle(position, east, &az, &va), 0);
    EXPECT_NEAR(az, M_PI / 2, 1e-12);
    EXPECT_NEAR(va, 0.0, 1e-12);
    EXPECT_EQ(sumutils_azimuth_vertical_angle(position, nullptr, &az, &va), -1);
}

}  // namespace plotutil_test
