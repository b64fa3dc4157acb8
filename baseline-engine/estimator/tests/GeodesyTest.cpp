// The geodetic helpers against GeographicLib's CartConvert (forward, reverse and local frames),
// the covariance propagations, the refused points, and degrees-minutes-seconds.
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace geodesy_test {

// CartConvert is called below without an ellipsoid option, so it works on its default, WGS84.
// These axes have to describe the same ellipsoid or every comparison with it drifts.
constexpr double kA = 6378137.0;
constexpr double kB = 6378137.0 * (1.0 - 1.0 / 298.257223563);
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Takes a flat list of triples, one point per three values, so the length must be a multiple of
// three. Angles go in and come out in degrees, while the engine works in radians. The result has
// as many values as the input, even when the tool fails.
std::vector<double> cartConvert(const std::string& options, const std::vector<double>& triples)
{
    suite_testing::TempDir dir;
    std::string input;
    char b[120];
    for (std::size_t i = 0; i < triples.size(); i += 3) {
        // Seventeen significant digits carry a double through text unchanged. Three such numbers
        // take at most 24 characters each, so a line fits the buffer.
        std::snprintf(b, sizeof b, "%.17g %.17g %.17g\n", triples[i], triples[i + 1], triples[i + 2]);
        input += b;
    }
    const std::string file = dir.write("points.txt", input);
    std::string out;
    if (FILE* p = popen(("CartConvert -p 12 " + options + " --input-file " + file).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0);
    }
    std::istringstream values(out);
    std::vector<double> result;
    // Reading stops at the first text that is not a number, so an error message from the tool
    // shows up as a short count.
    for (double v; values >> v;) result.push_back(v);
    EXPECT_EQ(result.size(), triples.size());
    // Padding with NaN keeps the callers' indexing in range, and EXPECT_NEAR fails on NaN, so a
    // missing value cannot pass as a match.
    result.resize(triples.size(), NAN);
    return result;
}

// Owns one square engine matrix for the length of a scope and converts to the raw pointer the
// engine functions take. The allocation is checked with EXPECT because gtest's ASSERT macros
// cannot be used in a constructor.
struct Held {
    EngineMatrix* m = nullptr;
    explicit Held(int n) { EXPECT_EQ(mmalloc(n, n, 1, &m), 0); }
    ~Held() { mfree(&m); }
    operator EngineMatrix*() const { return m; }
    EngineMatrix* operator->() const { return m; }
};

// Wraps the difference into -180 to 180. The engine gives longitudes from 0 up to a full turn and
// CartConvert gives signed ones: 270 against -90 differs by 360, which becomes 0.
double angleDifference(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

TEST(Geodesy, AgainstCartConvert)
{
    // The fixed seed makes a failing index reproducible.
    std::mt19937 random(33118);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), height(-500, 10000);
    std::vector<double> degrees;  // latitude, longitude in degrees, height
    for (double la : {90.0, -90.0, 0.0, 89.9999, -89.9999})
        for (double lo : {180.0, -180.0, 0.0, 179.9999})
            degrees.insert(degrees.end(), {la, lo, -500.0}), degrees.insert(degrees.end(), {la, lo, 10000.0});
    while (degrees.size() < 3000) degrees.insert(degrees.end(), {lat(random), lon(random), height(random)});
    // The 5 latitudes, 4 longitudes and 2 heights give 40 fixed points, and random ones fill up to
    // 1000. The engine takes the count as a 16-bit integer, so it must stay below 32768.
    const int n = static_cast<int>(degrees.size() / 3);

    std::vector<double> points(degrees), xyz(degrees.size()), back(degrees.size());
    for (int i = 0; i < n; ++i) {
        points[3 * i] *= kDeg;
        points[3 * i + 1] *= kDeg;
    }
    ASSERT_EQ(geodetic_to_cartesian(static_cast<std::int16_t>(n), points.data(), nullptr, kA, kB, xyz.data(), nullptr), 0);
    const std::vector<double> forward = cartConvert("", degrees);
    for (std::size_t k = 0; k < xyz.size(); ++k) EXPECT_NEAR(xyz[k], forward[k], 1e-4) << k;

    // Starts from CartConvert's coordinates rather than the engine's own, so both reverse
    // conversions see the same input and a forward error cannot carry over.
    ASSERT_EQ(cartesian_to_geodetic(static_cast<std::int16_t>(n), forward.data(), nullptr, kA, kB, back.data(), nullptr), 0);
    const std::vector<double> reverse = cartConvert("-r", forward);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(back[3 * i] / kDeg, reverse[3 * i], 1e-9) << i;
        EXPECT_GE(back[3 * i + 1], 0.0);
        EXPECT_LT(back[3 * i + 1], 2 * 3.14159265358979323846);
        // At a pole the longitude is arbitrary, so it is compared only away from one. The points
        // at 89.9999 degrees are still compared.
        if (std::fabs(reverse[3 * i]) < 89.9999999)
            EXPECT_NEAR(angleDifference(back[3 * i + 1] / kDeg, reverse[3 * i + 1]), 0.0, 1e-9) << i;
        EXPECT_NEAR(back[3 * i + 2], reverse[3 * i + 2], 1e-4) << i;
    }

    // Local frames at a few origins; CartConvert gives east, north, up.
    for (int o = 0; o < 4; ++o) {
        // Index 40 is the first random point, so the origins are never the poles or other fixed
        // cases.
        const double la0 = degrees[3 * (40 + o)], lo0 = degrees[3 * (40 + o) + 1], h0 = degrees[3 * (40 + o) + 2];
        std::vector<double> near;
        for (int i = 0; i < 50; ++i)
            near.insert(near.end(), {la0 + lat(random) * 1e-3, lo0 + lon(random) * 1e-3, h0 + height(random) * 0.1});
        const std::vector<double> enu = cartConvert("-l " + std::to_string(la0) + " " + std::to_string(lo0) + " " +
                                                        std::to_string(h0), near);
        // to_string keeps six decimals, so the origin is read back from the same text CartConvert
        // received. Without this, 12.3456789 against 12.345679 would shift the frame by about a
        // centimetre, far beyond the tolerance.
        const double origin0[3] = {std::stod(std::to_string(la0)) * kDeg, std::stod(std::to_string(lo0)) * kDeg,
                                   std::stod(std::to_string(h0))};
        double originXyz[3];
        geodetic_to_cartesian(1, origin0, nullptr, kA, kB, originXyz, nullptr);
        std::vector<double> nearRad(near), nearXyz(near.size()), neu(near.size()), again(near.size());
        for (std::size_t k = 0; k < near.size(); k += 3) nearRad[k] *= kDeg, nearRad[k + 1] *= kDeg;
        geodetic_to_cartesian(50, nearRad.data(), nullptr, kA, kB, nearXyz.data(), nullptr);
        ASSERT_EQ(cartesian_to_local_at(origin0[0], origin0[1], originXyz, 50, nearXyz.data(), nullptr, neu.data(), nullptr), 0);
        for (int i = 0; i < 50; ++i) {
            // The engine orders local coordinates north, east, up, so the first two are swapped
            // against CartConvert.
            EXPECT_NEAR(neu[3 * i], enu[3 * i + 1], 1e-4);
            EXPECT_NEAR(neu[3 * i + 1], enu[3 * i], 1e-4);
            EXPECT_NEAR(neu[3 * i + 2], enu[3 * i + 2], 1e-4);
        }
        // The way back uses the engine's own local values, which have not been through text, so
        // the tolerance is tighter.
        ASSERT_EQ(local_to_cartesian_at(origin0[0], origin0[1], originXyz, 50, neu.data(), nullptr, again.data(), nullptr), 0);
        for (std::size_t k = 0; k < again.size(); ++k) EXPECT_NEAR(again[k], nearXyz[k], 1e-6);
        std::vector<double> distance(50), azimuth(50), elevation(50);
        ASSERT_EQ(cartesian_to_polar(origin0[0], origin0[1], originXyz, 50, nearXyz.data(), nullptr, distance.data(),
                                     azimuth.data(), elevation.data(), nullptr), 0);
        for (int i = 0; i < 50; ++i) {
            const double e = enu[3 * i], nn = enu[3 * i + 1], u = enu[3 * i + 2];
            const double dist = std::sqrt(e * e + nn * nn + u * u);
            EXPECT_NEAR(distance[i], dist, 1e-4);
            // Azimuth runs from north towards east and is signed: a point due west has -pi/2, not
            // 3pi/2. The comparison does not wrap, so that range is part of what is checked.
            EXPECT_NEAR(azimuth[i], std::atan2(e, nn), 1e-9);
            EXPECT_NEAR(elevation[i], std::asin(u / dist), 1e-9);
        }
    }
}

TEST(Geodesy, PolesCentreAndRefusedPoints)
{
    double out[3];
    // The z value equals the semi-minor axis passed in, so the height is exactly 0 and can be
    // compared with EXPECT_EQ. With kB it would be about -0.0002.
    const double pole[3] = {0, 0, 6356752.314};
    ASSERT_EQ(cartesian_to_geodetic(1, pole, nullptr, kA, 6356752.314, out, nullptr), 0);
    EXPECT_EQ(out[0], 3.14159265358979323846 / 2);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 0.0);
    const double south[3] = {0, 0, -6356852.314};
    ASSERT_EQ(cartesian_to_geodetic(1, south, nullptr, kA, 6356752.314, out, nullptr), 0);
    EXPECT_EQ(out[0], -3.14159265358979323846 / 2);
    EXPECT_NEAR(out[2], 100.0, 1e-9);
    const double centre[3] = {0, 0, 0};
    ASSERT_EQ(cartesian_to_geodetic(1, centre, nullptr, kA, kB, out, nullptr), 0);
    EXPECT_EQ(out[2], -kA);
    // Non-finite coordinates are refused instead of iterating for ever; the good point is kept.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {inf, -inf, nan}) {
        const double two[6] = {4500000, 800000, 4400000, bad, 1e6, 1e6};
        // Filled with 9 so that the zeros expected for the refused point prove they were written.
        double geo[6] = {9, 9, 9, 9, 9, 9};
        // One bad point makes the whole call return -1, though the other point's result is still
        // valid.
        EXPECT_EQ(cartesian_to_geodetic(2, two, nullptr, kA, kB, geo, nullptr), -1);
        EXPECT_NEAR(geo[0] / kDeg, 44.103784158957190, 1e-9);
        EXPECT_EQ(geo[3], 0.0);
        EXPECT_EQ(geo[5], 0.0);
    }
    // A point that needs more than 20 iterations (on a very flat ellipsoid it takes 36) fails.
    const double point[3] = {kA, 0.0, 0.5 * kA};
    EXPECT_EQ(cartesian_to_geodetic(1, point, nullptr, kA, 0.5 * kA, out, nullptr), -1);
    EXPECT_EQ(out[0], 0.0);
}

TEST(Geodesy, Covariances)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1, 1);
    const int n = 3;
    const double points[9] = {0.7, 0.2, 120.0, -1.2, 3.0, -40.0, 0.01, 5.9, 8000.0};
    Eigen::MatrixXd g(3 * n, 3 * n);
    for (int i = 0; i < 3 * n; ++i)
        for (int j = 0; j < 3 * n; ++j) g(i, j) = u(random);
    // A matrix times its own transpose is symmetric with no negative variances, as a covariance
    // must be. It also correlates the three points with each other, so the cross blocks are tested
    // too.
    const Eigen::MatrixXd c = g * g.transpose() * 1e-4;
    Held in(3 * n), xyzCov(3 * n), back(3 * n), r(3 * n);
    for (int i = 0; i < 3 * n; ++i)
        for (int j = 0; j < 3 * n; ++j) in->row[i][j] = c(i, j);
    double xyz[9], geo[9];
    ASSERT_EQ(geodetic_to_cartesian(n, points, in, kA, kB, xyz, xyzCov), 0);
    ASSERT_EQ(geodetic_rotation_blocks(n, points, kA, kB, 1, r), 0);
    EXPECT_EQ(r->rows, 3 * n);
    // The up direction of each point is the ellipsoid normal: its variance is kept.
    for (int p = 0; p < n; ++p) {
        const double la = points[3 * p], lo = points[3 * p + 1];
        const Eigen::Vector3d up(std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la));
        const Eigen::Vector3d north(-std::sin(la) * std::cos(lo), -std::sin(la) * std::sin(lo), std::cos(la));
        Eigen::Matrix3d block;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) block(i, j) = xyzCov->row[3 * p + i][3 * p + j];
        // The input covariance is in each point's north, east, up axes. Projecting the rotated
        // block back on those directions must return the original entries, here up with up and
        // then north with up.
        EXPECT_NEAR(up.dot(block * up), c(3 * p + 2, 3 * p + 2), 1e-12);
        EXPECT_NEAR(north.dot(block * up), c(3 * p, 3 * p + 2), 1e-12);
        // Each point turns by its own rotation only, so the block linking it to the next point,
        // wrapping from the last to the first, must be exactly zero.
        for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(r->row[3 * p + q][3 * ((p + 1) % n) + k], 0.0);
    }
    ASSERT_EQ(cartesian_to_geodetic(n, xyz, xyzCov, kA, kB, geo, back), 0);
    for (int i = 0; i < 3 * n; ++i)
        for (int j = 0; j < 3 * n; ++j) EXPECT_NEAR(back->row[i][j], c(i, j), 1e-12);

    // The covariance of a difference.
    Held d(3);
    // The two positions count from 1 and name a point's first coordinate, so 1 and 7 pick rows 0
    // to 2 and 6 to 8. The expected value is the sum of both blocks minus the two cross blocks.
    ASSERT_EQ(difference_covariance(in, 1, 7, d), 0);
    const Eigen::Matrix3d expected = c.block(6, 6, 3, 3) + c.block(0, 0, 3, 3) - c.block(0, 6, 3, 3) - c.block(6, 0, 3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(d->row[i][j], expected(i, j), 1e-15);
    // Position 0 stands for no point, leaving just the other point's block, whichever side it is
    // on. With 0 on both sides the call is refused.
    ASSERT_EQ(difference_covariance(in, 0, 4, d), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(d->row[i][j], c(3 + i, 3 + j));
    ASSERT_EQ(difference_covariance(in, 4, 0, d), 0);
    EXPECT_EQ(d->row[2][1], c(5, 4));
    EXPECT_EQ(difference_covariance(in, 0, 0, d), -1);
}

TEST(Geodesy, DegreesMinutesSeconds)
{
    std::int16_t d, m;
    double s;
    // Half a minute is 30 seconds, so degrees and minutes are both 0. An integer 0 cannot hold a
    // sign, which leaves the seconds to carry it.
    const double halfMinute = -0.5 / 60.0 * kDeg;
    radians_to_dms(halfMinute, &d, &m, &s);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(m, 0);
    EXPECT_NEAR(s, -30.0, 1e-9);
    EXPECT_NEAR(dms_to_radians(d, m, s), halfMinute, 1e-15);
    // The sign sits on the first field that is not 0.
    struct Case { double degrees; int signedField; };
    // The second value is the field expected to be negative: 0 degrees, 1 minutes, 2 seconds, -1
    // none. So -12.51 gives -12, 30, 36, while -0.76 gives 0, -45, 36 and -0.001 gives 0, 0, -3.6.
    for (const Case& c : {Case{-12.51, 0}, Case{-0.76, 1}, Case{-0.001, 2}, Case{45.2575, -1}, Case{0.0, -1}}) {
        radians_to_dms(c.degrees * kDeg, &d, &m, &s);
        EXPECT_NEAR(std::abs(d) + std::abs(m) / 60.0 + std::fabs(s) / 3600.0, std::fabs(c.degrees), 1e-12) << c.degrees;
        EXPECT_EQ(d < 0, c.signedField == 0) << c.degrees;
        EXPECT_EQ(m < 0, c.signedField == 1) << c.degrees;
        EXPECT_EQ(s < 0, c.signedField == 2) << c.degrees;
        // The one sign has to apply to all three fields on the way back: -12, 30, 36 means -12.51,
        // not -12 plus 0.51.
        EXPECT_NEAR(dms_to_radians(d, m, s), c.degrees * kDeg, 1e-13) << c.degrees;
    }
}

}  // namespace geodesy_test
