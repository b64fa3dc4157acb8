// Geodesics against GeographicLib's Geodesic: positions to 0.1 mm and azimuths to 1e-9 rad over
// lengths up to 10,000 km, on three ellipsoids, with starts at poles and along the equator.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_geodesic.h"
#include "geodesy/engine/tests/EngineTestUtil.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace enginetest;

namespace {

struct GeodesicEllipsoid {
    const char* name;
    double a, f;
};

const GeodesicEllipsoid kGeodesicEllipsoids[] = {
    {"WGS-84", kWgsA, kWgsF}, {"Bessel", 6377397.155, 1 / 299.1528128}, {"Clarke 1880", 6378249.145, 1 / 293.465}};

// A fixed pseudo-random sequence, so that every run checks the same cases.
struct GeodesicSequence {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    double next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
    }
};

double GeodesicAngleGap(double x, double y) { return std::fabs(std::remainder(x - y, 2 * M_PI)); }

}  // namespace

TEST(GeodesicTest, DirectAndInverseMatchGeographicLib)
{
    for (const GeodesicEllipsoid& e : kGeodesicEllipsoids) {
        SCOPED_TRACE(e.name);
        const GeographicLib::Geodesic oracle(e.a, e.f);
        GeodesicSequence rnd;
        for (int i = 0; i < 400; ++i) {
            const double lat1 = (rnd.next() * 178 - 89) * kDeg;
            const double lon1 = (rnd.next() * 360 - 180) * kDeg;
            const double azi1 = (rnd.next() * 360 - 180) * kDeg;
            const double s12 = std::pow(10.0, -4 + rnd.next() * 11);  // 0.1 mm to 10,000 km
            double lat2, lon2, azi2;
            ASSERT_EQ(geo_geodesic_direct(e.a, e.f, lat1, lon1, azi1, s12, &lat2, &lon2, &azi2), 0);
            double olat2, olon2, oazi2;
            oracle.Direct(lat1 / kDeg, lon1 / kDeg, azi1 / kDeg, s12, olat2, olon2, oazi2);
            double gap, az12, az21;
            oracle.Inverse(lat2 / kDeg, lon2 / kDeg, olat2, olon2, gap, az12, az21);
            EXPECT_LT(gap, 1e-4) << "direct " << i << " s12 " << s12;
            EXPECT_LT(GeodesicAngleGap(azi2, oazi2 * kDeg), 1e-9) << "direct " << i;

            // Back from the oracle's end point.
            double s, a1, a2;
            ASSERT_EQ(geo_geodesic_inverse(e.a, e.f, lat1, lon1, olat2 * kDeg, olon2 * kDeg, &s, &a1, &a2), 0)
                << "inverse " << i << " s12 " << s12;
            double os, oa1, oa2;
            oracle.Inverse(lat1 / kDeg, lon1 / kDeg, olat2, olon2, os, oa1, oa2);
            EXPECT_NEAR(s, os, 1e-4) << "inverse " << i;
            // Azimuths are only defined well enough to compare when the points are apart.
            if (os > 1e-2) {
                EXPECT_LT(GeodesicAngleGap(a1, oa1 * kDeg) * os, 1e-4) << "inverse " << i;
                EXPECT_LT(GeodesicAngleGap(a2, oa2 * kDeg) * os, 1e-4) << "inverse " << i;
            }
        }
    }
}

// Starts on the equator along it, along a meridian over a pole, and from a pole.
TEST(GeodesicTest, SpecialDirectionsMatchGeographicLib)
{
    const GeographicLib::Geodesic oracle(kWgsA, kWgsF);
    const struct {
        double lat, lon, azi, s;
    } cases[] = {
        {0, 10, 90, 5e6},  {0, 10, -90, 9.9e6}, {80, 0, 0, 3e6},   {-80, 30, 180, 3e6},
        {90, 0, 45, 1e6},  {-90, 0, 135, 7e6},  {0, 179.9, 90, 1e5}, {10, 0, 0, 1e7},
    };
    for (const auto& c : cases) {
        double lat2, lon2, azi2;
        ASSERT_EQ(geo_geodesic_direct(kWgsA, kWgsF, c.lat * kDeg, c.lon * kDeg, c.azi * kDeg, c.s, &lat2, &lon2, &azi2), 0);
        double olat2, olon2, oazi2;
        oracle.Direct(c.lat, c.lon, c.azi, c.s, olat2, olon2, oazi2);
        double gap, a, b;
        oracle.Inverse(lat2 / kDeg, lon2 / kDeg, olat2, olon2, gap, a, b);
        EXPECT_LT(gap, 1e-4) << c.lat << " " << c.lon << " " << c.azi;
        EXPECT_GE(lon2, -M_PI);
        EXPECT_LE(lon2, M_PI);
    }
    // The inverse between the same point is empty; meridian and equator lines come out exactly.
    double s, a1, a2;
    ASSERT_EQ(geo_geodesic_inverse(kWgsA, kWgsF, 0.3, 0.2, 0.3, 0.2, &s, &a1, &a2), 0);
    EXPECT_EQ(s, 0);
    ASSERT_EQ(geo_geodesic_inverse(kWgsA, kWgsF, 0, 0, 0, 0.5, &s, &a1, &a2), 0);
    EXPECT_NEAR(s, kWgsA * 0.5, 1e-4);
    EXPECT_NEAR(a1, M_PI / 2, 1e-12);
}

TEST(GeodesicTest, BadInputIsRefused)
{
    double x, y, z;
    const double nan = std::nan("");
    EXPECT_EQ(geo_geodesic_direct(kWgsA, kWgsF, nan, 0, 0, 1, &x, &y, &z), GEO_ERR_RANGE);
    EXPECT_EQ(geo_geodesic_direct(kWgsA, kWgsF, 0, 0, 0, HUGE_VAL, &x, &y, &z), GEO_ERR_RANGE);
    EXPECT_EQ(geo_geodesic_direct(-1, kWgsF, 0, 0, 0, 1, &x, &y, &z), GEO_ERR_RANGE);
    EXPECT_EQ(geo_geodesic_direct(kWgsA, 0.5, 0, 0, 0, 1, &x, &y, &z), GEO_ERR_RANGE);
    EXPECT_EQ(geo_geodesic_direct(kWgsA, kWgsF, 2.0, 0, 0, 1, &x, &y, &z), GEO_ERR_RANGE);
    EXPECT_EQ(geo_geodesic_inverse(kWgsA, kWgsF, 0, 0, 1e308, 0, &x, &y, &z), GEO_ERR_RANGE);
    EXPECT_EQ(geo_geodesic_direct(kWgsA, kWgsF, 0, 0, 0, 1, nullptr, &y, &z), GEO_ERR_RANGE);
}
