// The globe's orthographic projection against PROJ's (+proj=ortho on a sphere, through cct), and
// its inverse.
#include "base/graphics/globe/GlobeProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace globe_projection_test {

constexpr double kDeg = 0.017453292519943295;

struct Point {
    double latitude, longitude;  // degrees
};

// cct's eastings and northings of the points (longitude, latitude in degrees).
std::vector<std::pair<double, double>> ProjOrtho(double radius, double lat0, double lon0, const std::vector<Point>& points)
{
    std::ostringstream input;
    input.precision(17);
    for (const Point& p : points)
        input << p.longitude << ' ' << p.latitude << " 0 0\n";
    // mkstemp writes the chosen name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char name[] = "/tmp/globe_projection_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    const std::string text = input.str();
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        close(fd);
        return {};
    }
    close(fd);
    std::ostringstream command;
    command.precision(17);
    command << "cct -d 9 +proj=ortho +R=" << radius << " +lat_0=" << lat0 << " +lon_0=" << lon0 << " " << name;
    std::vector<std::pair<double, double>> out;
    if (FILE* pipe = popen(command.str().c_str(), "r")) {
        // A point on the far side gives an error record ("# Record ...") and a line of reason.
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            double e = 0, n = 0;
            // A far-side point still takes one entry, so that out[i] belongs to points[i]; the
            // line of reason does not parse as two numbers and adds nothing.
            if (line[0] == '#')
                out.emplace_back(NAN, NAN);
            else if (std::sscanf(line, "%lf %lf", &e, &n) == 2)
                out.emplace_back(e, n);
        }
        pclose(pipe);
    }
    std::remove(name);
    return out;
}

} // namespace globe_projection_test

// Passes each view's scaled radius to cct, so its eastings and northings come out in pixels from
// the window centre and compare directly with Project.
TEST(GlobeProjection, AgreesWithProjOrthographicOnASphere)
{
    using globe_projection_test::kDeg;
    struct View {
        double lat0, lon0, zoom;
    };
    const View views[] = {{38.0, -101.0, 1.0}, {-33.9, 151.2, 4.0}, {0.0, 0.0, 16.0}, {89.0, 45.0, 1.4142135623731}};
    const std::vector<globe_projection_test::Point> points = {
        {40.0, -100.0}, {35.0, -110.5}, {-30.0, 150.0}, {0.5, 0.25}, {60.0, 10.0}, {-10.0, 20.0}, {80.0, -170.0},
    };
    int compared = 0;
    for (const View& v : views) {
        globe::GlobeProjection p;
        p.SetCentre(v.lat0 * kDeg, v.lon0 * kDeg);
        p.SetWindowCentre(160, 158);
        p.SetRadius(150);
        p.SetZoom(v.zoom);
        const auto expected = globe_projection_test::ProjOrtho(150 * v.zoom, v.lat0, v.lon0, points);
        // A failed temporary file or a missing cct leaves too few entries, so the test stops here
        // before indexing them.
        ASSERT_EQ(expected.size(), points.size()) << "cct from proj-bin is needed";
        for (size_t i = 0; i < points.size(); ++i) {
            double x = 0, y = 0;
            const bool visible = p.Project(points[i].latitude * kDeg, points[i].longitude * kDeg, x, y);
            // PROJ gives infinities (or nothing) for the far side; compare the near side only.
            if (!visible || !std::isfinite(expected[i].first))
                continue;
            ++compared;
            EXPECT_NEAR(x - 160, expected[i].first, 1e-6) << v.lat0 << ' ' << i;
            // Window y grows downwards, so the northing is the centre minus y.
            EXPECT_NEAR(158 - y, expected[i].second, 1e-6) << v.lat0 << ' ' << i;
        }
    }
    // Far-side points are passed over, so this makes sure that enough of the 4 × 7 = 28 pairs were
    // really compared.
    EXPECT_GE(compared, 12);
}

TEST(GlobeProjection, UnprojectRoundTripsAndRefusesPointsOffTheGlobe)
{
    using globe_projection_test::kDeg;
    globe::GlobeProjection p;
    p.SetCentre(38 * kDeg, -101 * kDeg);
    p.SetWindowCentre(158, 157.5);
    p.SetRadius(154);
    for (double zoom : {1.0, 2.0, 16.0}) {
        p.SetZoom(zoom);
        // The steps end at 85° and 180°: the poles, where longitude has no single value, are not
        // reached, while the 180° meridian is.
        for (double lat = -50; lat <= 89; lat += 7.5)
            for (double lon = -170; lon <= 180; lon += 12.5) {
                double x = 0, y = 0;
                if (!p.Project(lat * kDeg, lon * kDeg, x, y))
                    continue;
                double la = 0, lo = 0;
                ASSERT_TRUE(p.Unproject(x, y, la, lo));
                // Near the rim the inverse loses digits; well inside it holds to 1e-9 rad.
                const double rho = std::hypot(x - 158, y - 157.5) / p.ScaledRadius();
                // At rho = 0.999 the cosine recovered from 1 − rho² is only about 0.045, and
                // rounding in rho weighs more the closer it gets to 0.
                if (rho > 0.999)
                    continue;
                EXPECT_NEAR(la, lat * kDeg, 1e-9) << lat << ' ' << lon << ' ' << zoom;
                // The difference is taken modulo a full turn, as a longitude of 180° may come back
                // as about −180°.
                EXPECT_NEAR(std::remainder(lo - lon * kDeg, 2 * M_PI), 0.0, 1e-9) << lat << ' ' << lon << ' ' << zoom;
            }
    }
    double la = 0, lo = 0;
    p.SetZoom(1);
    // The window centre takes the rho < 1e-15 branch, which returns the stored latitude, so the
    // value comes back unchanged.
    EXPECT_TRUE(p.Unproject(158, 157.5, la, lo));
    EXPECT_DOUBLE_EQ(la, 38 * kDeg);
    // 155 pixels lie just beyond the radius of 154; the corner (0, 0) is about 223 pixels away.
    EXPECT_FALSE(p.Unproject(158 + 155, 157.5, la, lo));
    EXPECT_FALSE(p.Unproject(0, 0, la, lo));
}
