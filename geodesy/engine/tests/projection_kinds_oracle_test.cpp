// The projection kinds against PROJ in process: forward and inverse on tables of points, with
// tolerances in metres on the grid and on the ground.
#include "geodesy/engine/tests/EngineTestUtil.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

class ProjOracle {
public:
    explicit ProjOracle(const std::string& definition)
    {
        ctx_ = proj_context_create();
        proj_context_set_enable_network(ctx_, 0);
        const char* paths[] = {"/usr/share/proj"};
        proj_context_set_search_paths(ctx_, 1, paths);
        pj_ = proj_create(ctx_, definition.c_str());
    }
    ~ProjOracle()
    {
        if (pj_)
            proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    ProjOracle(const ProjOracle&) = delete;
    ProjOracle& operator=(const ProjOracle&) = delete;
    bool ok() const { return pj_ != nullptr; }
    PJ_COORD fwd(double x, double y, double z = 0) const { return proj_trans(pj_, PJ_FWD, proj_coord(x, y, z, 0)); }
    PJ_COORD inv(double x, double y, double z = 0) const { return proj_trans(pj_, PJ_INV, proj_coord(x, y, z, 0)); }

private:
    PJ_CONTEXT* ctx_ = nullptr;
    PJ* pj_ = nullptr;
};

struct Ellipsoid {
    double a, b;
};
Ellipsoid fromInverseFlattening(double a, double rf) { return {a, a * (1 - 1 / rf)}; }
const Ellipsoid kGrs80 = fromInverseFlattening(6378137, 298.257222101);
const Ellipsoid kWgs84 = {kWgsA, kWgsB};
const Ellipsoid kBessel = fromInverseFlattening(6377397.155, 299.1528128);
const Ellipsoid kIntl = fromInverseFlattening(6378388, 297);
const Ellipsoid kGrs67 = fromInverseFlattening(6378160, 298.247167427);
const Ellipsoid kEverest = fromInverseFlattening(6377298.556, 300.8017);

std::string axes(const Ellipsoid& e)
{
    char s[80];
    std::snprintf(s, sizeof s, " +a=%.6f +b=%.9f", e.a, e.b);
    return s;
}

struct LatLon {
    double lat, lon;  // degrees
};

struct OracleCase {
    const char* name;
    std::int16_t kind;
    Bytes block;
    Ellipsoid ellipsoid;
    std::string proj;        // without the ellipsoid
    double falseNorth = 0;   // the oracle's coordinates minus these are the kind's
    double falseEast = 0;
    bool swapped = false;    // the oracle's x is the kind's north
    std::vector<LatLon> points;
    double forwardTolerance;  // metres on the grid
    double inverseTolerance;  // metres on the ground
    double roundTripTolerance = 1e-6;  // metres on the ground
};

double groundMetres(double lat1, double lon1, double lat2, double lon2)
{
    double dl = lon2 - lon1;
    if (dl > M_PI)
        dl -= 2 * M_PI;
    if (dl < -M_PI)
        dl += 2 * M_PI;
    return std::hypot((lat2 - lat1) * kWgsA, dl * kWgsA * std::cos(lat1));
}

Bytes head(double lat0Deg, double lon0Deg, double k0) { return projectionHead(lat0Deg * kDeg, lon0Deg * kDeg, 0, 0, k0); }

Bytes omercBlock(double lat0, double lonc, double k0, std::uint8_t variant, std::uint8_t rectify, std::uint8_t centre,
                 std::vector<double> extra)
{
    Bytes b = head(lat0, lonc, k0);
    b.u8(variant).u8(rectify).u8(centre);
    for (double v : extra)
        b.d(v * kDeg);
    return b;
}

std::string exact(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

// Towns across Hungary, from the western border to the eastern.
const std::vector<LatLon> kHungary = {
    {47.4979, 19.0402}, {47.5316, 21.6273}, {46.2530, 20.1414}, {46.0727, 18.2323}, {47.6875, 17.6504},
    {48.1035, 20.7784}, {47.6817, 16.5845}, {47.9495, 21.7244}, {46.8417, 16.8416}, {47.2307, 16.6218},
    {47.8700, 17.2700}, {48.2200, 22.0800}, {46.6500, 21.2800}, {45.9900, 18.6800}, {48.3900, 21.6500},
    {47.8300, 22.6800}, {47.3900, 16.5400}, {48.1000, 19.8000}, {46.1800, 18.9500}};

std::vector<LatLon> grid(double lat0, double lat1, double lon0, double lon1, int n = 4)
{
    std::vector<LatLon> out;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            out.push_back({lat0 + (lat1 - lat0) * i / n, lon0 + (lon1 - lon0) * j / n});
    return out;
}

// The azimuth of the central line at the centre that corresponds to an azimuth gamma0 at the
// equator of the projection (Hotine's D at the centre latitude).
double alphaFromGamma(const Ellipsoid& el, double lat0Deg, double gamma0Deg)
{
    const double e2 = 1 - el.b * el.b / (el.a * el.a);
    const double s0 = std::sin(lat0Deg * kDeg), c0 = std::cos(lat0Deg * kDeg);
    const double B = std::sqrt(1 + e2 * std::pow(c0, 4) / (1 - e2));
    const double D = B * std::sqrt(1 - e2) / (c0 * std::sqrt(1 - e2 * s0 * s0));
    return std::asin(D * std::sin(gamma0Deg * kDeg)) / kDeg;
}

std::vector<OracleCase> oracleCases()
{
    std::vector<OracleCase> c;
    c.push_back({"albers", 1, head(23, -96, 1).d(29.5 * kDeg).d(45.5 * kDeg), kGrs80,
                 "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5", 0, 0, false,
                 grid(20, 60, -125, -65), 1e-6, 1e-6});
    c.push_back({"albers southern cone", 1, head(-32, 132, 1).d(-18 * kDeg).d(-36 * kDeg), kGrs80,
                 "+proj=aea +lat_0=-32 +lon_0=132 +lat_1=-18 +lat_2=-36", 0, 0, false, grid(-45, -10, 110, 155),
                 1e-6, 1e-6});
    c.push_back({"lambert one parallel", 4, head(46.8, 2.33722917, 0.99987742).u8(1), kGrs80,
                 "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=2.33722917 +k_0=0.99987742", 0, 0, false,
                 grid(41, 51.5, -5, 10), 1e-6, 1e-6});
    c.push_back({"lambert two parallels", 4, head(41.75, -120.5, 1).u8(2).d(43 * kDeg).d(45.5 * kDeg), kGrs80,
                 "+proj=lcc +lat_0=41.75 +lon_0=-120.5 +lat_1=43 +lat_2=45.5", 0, 0, false,
                 grid(41, 47, -125, -116), 1e-6, 1e-6});
    // Equal standard parallels: the cone constant is the limit sin(phi1), not 0/0.
    c.push_back({"lambert two equal parallels", 4, head(40, 10, 1).u8(2).d(45 * kDeg).d(45 * kDeg), kGrs80,
                 "+proj=lcc +lat_0=40 +lon_0=10 +lat_1=45 +lat_2=45", 0, 0, false, grid(35, 55, 0, 20), 1e-6, 1e-6});
    c.push_back({"lambert two southern parallels", 4, head(-50, 145, 1).u8(2).d(-30 * kDeg).d(-60 * kDeg), kWgs84,
                 "+proj=lcc +lat_0=-50 +lon_0=145 +lat_1=-30 +lat_2=-60", 0, 0, false, grid(-65, -25, 120, 170),
                 1e-6, 1e-6});
    // The Cassini series are the same truncated series on both sides; they agree closely near the
    // central meridian.
    c.push_back({"cassini", 2, head(10.4416666667, -61.3333333333, 1), kIntl,
                 "+proj=cass +lat_0=10.4416666667 +lon_0=-61.3333333333", 0, 0, false, grid(9.8, 11.2, -62.2, -60.4),
                 1e-4, 1e-4, 1e-3});
    c.push_back({"mercator with scale", 5, head(0, 110, 0.997), kBessel, "+proj=merc +lon_0=110 +k_0=0.997", 0, 0,
                 false, grid(-70, 75, 60, 170), 1e-6, 1e-6});
    // Krovak: fixed constants on both sides; the kind's inverse takes the latitude from a series of
    // the sphere latitude, good to a few millimetres over the Czech and Slovak area.
    c.push_back({"krovak", 3, head(0, 0, 1), kBessel, "+proj=krovak", 0, 0, false, grid(47.5, 51.2, 12, 22.6),
                 2e-3, 5e-3, 5e-3});
    // Beyond that area the mapping still answers, both ways.
    c.push_back({"krovak beyond its area", 3, head(0, 0, 1), kBessel, "+proj=krovak", 0, 0, false,
                 grid(30, 50, 0, 50), 2e-3, 5e-3, 5e-3});
    c.push_back({"new zealand map grid", 6, head(0, 0, 1), kIntl, "+proj=nzmg", 6023150, 2510000, false,
                 grid(-47.5, -34, 166, 178.6), 1e-3, 1e-3, 1e-2});
    c.push_back({"polar stereographic north", 11, head(70, -45, 1), kWgs84, "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45",
                 0, 0, false, grid(55, 89.5, -180, 179), 1e-6, 1e-6});
    c.push_back({"polar stereographic south", 11, head(-71, 0, 1), kWgs84, "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0",
                 0, 0, false, grid(-89.5, -55, -180, 179), 1e-6, 1e-6});
    c.push_back({"polar stereographic pole scale", 11, head(90, 0, 0.994), kWgs84, "+proj=stere +lat_0=90 +k_0=0.994 +lon_0=0",
                 0, 0, false, grid(80, 89.9, -180, 179), 1e-6, 1e-6});
    c.push_back({"oblique stereographic", 9, head(46.95, 7.44, 0.9999), kBessel,
                 "+proj=stere +lat_0=46.95 +lon_0=7.44 +k_0=0.9999", 0, 0, false, grid(40, 54, 0, 15), 1e-6, 1e-6});
    c.push_back({"double stereographic", 18, head(52.15616055555555, 5.38763888888889, 0.9999079), kBessel,
                 "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079", 0, 0, false,
                 grid(50.5, 53.7, 3.2, 7.3), 1e-6, 1e-6});
    c.push_back({"double stereographic south", 18, head(-34, 19, 1), kWgs84, "+proj=sterea +lat_0=-34 +lon_0=19 +k=1",
                 0, 0, false, grid(-40, -28, 12, 26), 1e-6, 1e-6});
    // The RD polynomials approximate the double stereographic projection on Bessel at the RD origin;
    // over the Netherlands they agree with it to 0.1 mm both ways.
    c.push_back({"rd stereographic", 12, head(0, 0, 1), kBessel,
                 "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079", 0, 0, false,
                 grid(50.75, 53.5, 3.4, 7.2), 1e-4, 1e-4, 1e-4});
    c.push_back({"oblique conformal cylindrical", 7, head(46.95240555555556, 7.439583333333333, 1), kBessel,
                 "+proj=somerc +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1", 0, 0, false,
                 grid(45.5, 48, 5.8, 10.6), 1e-6, 1e-6});
    // The Hungarian series approximate the oblique cylindrical projection of the Hungarian grid: the
    // forward series to a few millimetres, the inverse series to 0.4 m in the north-east of the
    // country (the latitude to millimetres, the longitude less well). The oracle's x is the kind's
    // first component.
    c.push_back({"hungarian", 17, head(0, 0, 1), kGrs67,
                 "+proj=somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k_0=0.99993", 0, 0, true,
                 kHungary, 0.005, 0.4, 0.4});
    // Oblique Mercator: the oracle measures u from the centre unless told +no_uoff, and rectifies
    // with +gamma (by default the azimuth at the centre).
    const std::string om = "+proj=omerc +lat_0=4 +lonc=115 +k=0.99984";
    const auto omPoints = grid(0.5, 7.5, 109, 119.5);
    c.push_back({"oblique mercator azimuth rectified from centre", 8,
                 omercBlock(4, 115, 0.99984, 0, 1, 1, {53.31582047222222}), kEverest, om + " +alpha=53.31582047222222",
                 0, 0, false, omPoints, 1e-6, 1e-6});
    c.push_back({"oblique mercator azimuth rectified from natural origin", 8,
                 omercBlock(4, 115, 0.99984, 0, 1, 0, {53.31582047222222}), kEverest,
                 om + " +alpha=53.31582047222222 +no_uoff", 0, 0, false, omPoints, 1e-6, 1e-6});
    c.push_back({"oblique mercator azimuth skew", 8, omercBlock(4, 115, 0.99984, 0, 0, 1, {53.31582047222222}),
                 kEverest, om + " +alpha=53.31582047222222 +gamma=0", 0, 0, false, omPoints, 1e-6, 1e-6});
    c.push_back({"oblique mercator equator azimuth rectified", 8, omercBlock(4, 115, 0.99984, 1, 1, 1, {53.13010235415598}),
                 kEverest, om + " +gamma=53.13010235415598", 0, 0, false, omPoints, 1e-6, 1e-6});
    c.push_back({"oblique mercator equator azimuth skew", 8, omercBlock(4, 115, 0.99984, 1, 0, 0, {53.13010235415598}),
                 kEverest,
                 om + " +alpha=" + exact(alphaFromGamma(kEverest, 4, 53.13010235415598)) + " +gamma=0 +no_uoff", 0,
                 0, false, omPoints, 1e-6, 1e-6});
    c.push_back({"oblique mercator southern centre", 8, omercBlock(-36, 148, 1, 0, 1, 1, {-30}), kGrs80,
                 "+proj=omerc +lat_0=-36 +lonc=148 +k=1 +alpha=-30", 0, 0, false, grid(-39, -33, 144, 152), 1e-6, 1e-6});
    // A central line along the parallel of the centre (the Hungarian grid in Hotine's form): the
    // longitude of the natural origin comes from an arcsine of 1. Hotine's projection is then the
    // oblique cylindrical projection through the Gauss sphere; the oracle's own oblique Mercator
    // loses the arcsine's digits there.
    c.push_back({"oblique mercator azimuth 90 degrees", 8,
                 omercBlock(47.14439372222222, 19.04857177777778, 0.99993, 0, 1, 1, {90}), kGrs67,
                 "+proj=somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k_0=0.99993", 0, 0, false,
                 kHungary, 1e-5, 1e-5});
    c.push_back({"oblique mercator two points", 8, omercBlock(45, 0, 0.9996, 2, 1, 1, {40, -75, 50, -60}), kWgs84,
                 "+proj=omerc +lat_0=45 +lat_1=40 +lon_1=-75 +lat_2=50 +lon_2=-60 +k=0.9996", 0, 0, false,
                 grid(38, 52, -78, -57), 1e-6, 1e-6});
    return c;
}

class ProjectionKindOracleTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

} // namespace

TEST_F(ProjectionKindOracleTest, ForwardInverseAndRoundTripMatchProj)
{
    for (const OracleCase& oc : oracleCases()) {
        SCOPED_TRACE(oc.name);
        const ProjOracle proj(oc.proj + axes(oc.ellipsoid));
        ASSERT_TRUE(proj.ok());
        const std::int16_t slot = geo_open_system(1, oc.ellipsoid.a, oc.ellipsoid.b);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(geo_set_projection_kind(slot, oc.kind, oc.block.data(), oc.block.size()), 0);
        double worstForward = 0, worstInverse = 0, worstRoundTrip = 0;
        for (const LatLon& p : oc.points) {
            SCOPED_TRACE(::testing::Message() << p.lat << ", " << p.lon);
            const geo_position in = geo(p.lat, p.lon, 12.5);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &in, &g), 0);
            EXPECT_EQ(g.height, 12.5);
            const PJ_COORD o = proj.fwd(p.lon * kDeg, p.lat * kDeg);
            const double oNorth = (oc.swapped ? o.xy.x : o.xy.y) - oc.falseNorth;
            const double oEast = (oc.swapped ? o.xy.y : o.xy.x) - oc.falseEast;
            const double fwd = std::hypot(g.north - oNorth, g.east - oEast);
            EXPECT_LE(fwd, oc.forwardTolerance) << g.north << " " << g.east << " / " << oNorth << " " << oEast;
            worstForward = std::max(worstForward, fwd);

            // Inverse of the oracle's grid coordinates.
            grid_position og;
            og.north = oNorth;
            og.east = oEast;
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &og, &back), 0);
            const double inv = groundMetres(in.latitude, in.longitude, back.latitude, back.longitude);
            EXPECT_LE(inv, oc.inverseTolerance);
            worstInverse = std::max(worstInverse, inv);

            geo_position round;
            ASSERT_EQ(geo_to_geographic(slot, &g, &round), 0);
            const double rt = groundMetres(in.latitude, in.longitude, round.latitude, round.longitude);
            EXPECT_LE(rt, oc.roundTripTolerance);
            worstRoundTrip = std::max(worstRoundTrip, rt);
            EXPECT_EQ(round.height, 12.5);
        }
        if (std::getenv("GEO_ORACLE_REPORT"))
            std::printf("%-50s forward %.3g inverse %.3g round trip %.3g\n", oc.name, worstForward, worstInverse,
                        worstRoundTrip);
        EXPECT_EQ(geo_close_system(slot), 0);
    }
}

// The published check point of the New Zealand map grid.
TEST_F(ProjectionKindOracleTest, NewZealandMapGridOriginGivesTheFalseOrigin)
{
    const std::int16_t slot = geo_open_system(1, kIntl.a, kIntl.b);
    const Bytes b = head(0, 0, 1);
    ASSERT_EQ(geo_set_projection_kind(slot, 6, b.data(), b.size()), 0);
    const geo_position in = geo(-41, 173);
    grid_position g;
    ASSERT_EQ(geo_to_grid(slot, &in, &g), 0);
    const double fn = *static_cast<double*>(geo_get_projection_param_address(slot, 2));
    const double fe = *static_cast<double*>(geo_get_projection_param_address(slot, 3));
    EXPECT_NEAR(g.north + fn, 6023150, 1e-6);
    EXPECT_NEAR(g.east + fe, 2510000, 1e-6);
    const ProjOracle proj("+proj=nzmg +ellps=intl");
    const PJ_COORD o = proj.fwd(173 * kDeg, -41 * kDeg);
    EXPECT_NEAR(o.xy.x, 2510000, 1e-6);
    EXPECT_NEAR(o.xy.y, 6023150, 1e-6);
}

// Point scale factors of the analytic kinds against the oracle's meridian scale (conformal kinds:
// the same in every direction).
TEST_F(ProjectionKindOracleTest, PointScaleFactorsMatchProjFactors)
{
    for (const OracleCase& oc : oracleCases()) {
        if (oc.kind == 2 || oc.kind == 17 || oc.kind == 12 || oc.kind == 3 || oc.kind == 6)
            continue;  // no formula, or fixed approximations
        SCOPED_TRACE(oc.name);
        PJ_CONTEXT* ctx = proj_context_create();
        PJ* pj = proj_create(ctx, (oc.proj + axes(oc.ellipsoid)).c_str());
        ASSERT_NE(pj, nullptr);
        const std::int16_t slot = geo_open_system(1, oc.ellipsoid.a, oc.ellipsoid.b);
        ASSERT_EQ(geo_set_projection_kind(slot, oc.kind, oc.block.data(), oc.block.size()), 0);
        geo_slot* s = geo_slot_record(slot);
        for (const LatLon& p : oc.points) {
            if (std::fabs(p.lat) > 89)
                continue;
            const geo_position in = geo(p.lat, p.lon);
            double k = 0;
            ASSERT_EQ(s->projection.point_scale_factor(s->projection_instance, &in, &k), 0);
            const PJ_FACTORS f = proj_factors(pj, proj_coord(p.lon * kDeg, p.lat * kDeg, 0, 0));
            const double expected = oc.kind == 1 ? f.parallel_scale : f.meridional_scale;
            // The oracle's factors come from numeric derivatives, good to about 1e-9 relative.
            EXPECT_NEAR(k, expected, 1e-8 * expected) << p.lat << ", " << p.lon;
        }
        geo_close_system(slot);
        proj_destroy(pj);
        proj_context_destroy(ctx);
    }
}

namespace {

// Rotation of the site calibration kind, rows: east, north, up.
void siteRotation(double om, double ph, double ka, double R[9])
{
    const double co = std::cos(om), so = std::sin(om), cp = std::cos(ph), sp = std::sin(ph);
    const double ck = std::cos(ka), sk = std::sin(ka);
    const double m[9] = {cp * ck,  sk * co + ck * sp * so, sk * so - ck * sp * co,
                         -cp * sk, ck * co - sk * sp * so, ck * so + sk * sp * co,
                         sp,       -so * cp,               co * cp};
    for (int i = 0; i < 9; ++i)
        R[i] = m[i];
}

} // namespace

// The plane kind is the east-north-up frame of its origin at the origin's height, scaled and
// rotated: cart + topocentric + affine.
TEST_F(ProjectionKindOracleTest, PlaneMatchesCartesianTopocentricPipeline)
{
    struct PlaneCase {
        double lat0, lon0, h0, H0, k, omegaDeg;
    };
    const PlaneCase cases[] = {{47.1, 8.3, 512.0, 465.2, 1.0, 0.0},
                               {-33.9, 151.2, 45.0, 22.5, 0.99995, 12.5},
                               {64.1, -21.9, 120.0, 80.0, 1.0002, -40.0}};
    for (const PlaneCase& pc : cases) {
        SCOPED_TRACE(pc.lat0);
        const double om = pc.omegaDeg * kDeg;
        char def[512];
        std::snprintf(def, sizeof def,
                      "+proj=pipeline +step +proj=cart%s +step +proj=topocentric%s +lat_0=%.12f +lon_0=%.12f +h_0=%.6f "
                      "+step +proj=affine +s11=%.17g +s12=%.17g +s21=%.17g +s22=%.17g",
                      axes(kWgs84).c_str(), axes(kWgs84).c_str(), pc.lat0, pc.lon0, pc.h0, pc.k * std::cos(om),
                      -pc.k * std::sin(om), pc.k * std::sin(om), pc.k * std::cos(om));
        const ProjOracle proj(def);
        ASSERT_TRUE(proj.ok());
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        Bytes b = head(pc.lat0, pc.lon0, pc.k);
        b.d(om).d(pc.h0).d(pc.H0);
        ASSERT_EQ(geo_set_projection_kind(slot, 10, b.data(), b.size()), 0);
        for (double dn : {-0.04, 0.0, 0.013, 0.05})
            for (double de : {-0.05, 0.0, 0.02, 0.06}) {
                const geo_position in = geo(pc.lat0 + dn, pc.lon0 + de, pc.h0 + 37.5);
                grid_position g;
                ASSERT_EQ(geo_to_grid(slot, &in, &g), 0);
                const PJ_COORD o = proj.fwd(in.longitude, in.latitude, pc.h0);
                EXPECT_NEAR(g.north, o.xyz.y, 1e-6);
                EXPECT_NEAR(g.east, o.xyz.x, 1e-6);
                EXPECT_NEAR(g.orthometric_height, pc.H0 + 37.5, 1e-9);
                EXPECT_TRUE(g.orthometric_valid);
                geo_position back;
                ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
                // One height correction step: millimetres within a few kilometres of the origin.
                EXPECT_LE(groundMetres(in.latitude, in.longitude, back.latitude, back.longitude), 1e-3);
                EXPECT_NEAR(back.height, pc.h0 + 37.5, 1e-9);
            }
        geo_close_system(slot);
    }
}

// The direct site calibration kind: cart + topocentric about the geocentric origin, then the
// similarity (rotation, scale, translations) as an affine step.
TEST_F(ProjectionKindOracleTest, SiteCalibrationMatchesCartesianTopocentricAffinePipeline)
{
    struct SiteCase {
        double X, Y, Z, tE, tN, tU, om, ph, ka, s;
    };
    const SiteCase cases[] = {
        {4331297.0, 567555.0, 4633133.0, 5000.0, 10000.0, 100.0, 0.0, 0.0, 0.0, 1.0},
        {-4646390.0, 2553133.0, -3534305.0, 250000.5, 6200000.25, -12.0, 1.5e-5, -2.0e-5, 0.0123, 1.0000125},
        {2210000.0, -4810000.0, 3700000.0, 0.0, 0.0, 0.0, -3e-4, 2e-4, -0.8, 0.9999},
    };
    for (const SiteCase& sc : cases) {
        SCOPED_TRACE(sc.X);
        double R[9];
        siteRotation(sc.om, sc.ph, sc.ka, R);
        char def[1024];
        std::snprintf(def, sizeof def,
                      "+proj=pipeline +step +proj=cart +a=6378137 +b=6356752.3142 +step +proj=topocentric +a=6378137 "
                      "+b=6356752.3142 +X_0=%.6f +Y_0=%.6f +Z_0=%.6f +step +proj=affine +xoff=%.6f +yoff=%.6f "
                      "+s11=%.17g +s12=%.17g +s13=%.17g +s21=%.17g +s22=%.17g +s23=%.17g",
                      sc.X, sc.Y, sc.Z, sc.tE, sc.tN, sc.s * R[0], sc.s * R[1], sc.s * R[2], sc.s * R[3], sc.s * R[4],
                      sc.s * R[5]);
        const ProjOracle proj(def);
        ASSERT_TRUE(proj.ok());
        std::snprintf(def, sizeof def,
                      "+proj=pipeline +step +proj=cart +a=6378137 +b=6356752.3142 +step +proj=topocentric +a=6378137 "
                      "+b=6356752.3142 +X_0=%.6f +Y_0=%.6f +Z_0=%.6f",
                      sc.X, sc.Y, sc.Z);
        const ProjOracle topocentric(def);
        ASSERT_TRUE(topocentric.ok());
        const std::int16_t slot = geo_open_system(1, 6378249.145, 6356514.87);  // not used by the kind
        Bytes b;
        b.zeros(50).d(sc.X).d(sc.Y).d(sc.Z).d(sc.tE).d(sc.tN).d(sc.tU).d(sc.om).d(sc.ph).d(sc.ka).d(sc.s);
        ASSERT_EQ(geo_set_projection_kind(slot, 13, b.data(), b.size()), 0);
        const double lat0 = *static_cast<double*>(geo_get_projection_param_address(slot, 0));
        const double lon0 = *static_cast<double*>(geo_get_projection_param_address(slot, 1));
        for (double dn : {-0.03, 0.0, 0.02})
            for (double de : {-0.02, 0.0, 0.04}) {
                const geo_position in = geo(lat0 / kDeg + dn, lon0 / kDeg + de, 85.0);
                grid_position g;
                ASSERT_EQ(geo_to_grid(slot, &in, &g), 0);
                const PJ_COORD o = proj.fwd(in.longitude, in.latitude, in.height);
                EXPECT_NEAR(g.north, o.xyz.y, 1e-6);
                EXPECT_NEAR(g.east, o.xyz.x, 1e-6);
                // Back, with the site elevation the transformation gives the point, returns it.
                const PJ_COORD enu = topocentric.fwd(in.longitude, in.latitude, in.height);
                grid_position site = g;
                site.orthometric_height = sc.s * (R[6] * enu.xyz.x + R[7] * enu.xyz.y + R[8] * enu.xyz.z) + sc.tU;
                geo_position back;
                ASSERT_EQ(geo_to_geographic(slot, &site, &back), 0);
                EXPECT_LE(groundMetres(in.latitude, in.longitude, back.latitude, back.longitude), 1e-6);
            }
        geo_close_system(slot);
    }
}
