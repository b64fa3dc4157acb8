// The engine against independent implementations: GeographicLib and PROJ, in process.
#include "geodesy/engine/tests/EngineTestUtil.h"

#include "testing/TempDir.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <gtest/gtest.h>
#include <proj.h>

#include <cstdio>
#include <fstream>

using namespace enginetest;

namespace {

// The search path handed to PROJ, and the directory from which the two grid tests read their
// source files. Those tests skip themselves when the file they need is not there.
constexpr char kProjData[] = "/usr/share/proj";

// Wraps one PROJ operation with a context of its own, so that settings made for one definition do
// not reach another. The object owns both raw handles; the tests keep it as a local and never copy
// it.
class Proj {
public:
    // A definition that PROJ rejects leaves the operation null rather than throwing, which is why
    // the tests assert ok() before they call trans.
    explicit Proj(const std::string& definition)
    {
        ctx_ = proj_context_create();
        // With the network off, a grid that is not on this machine makes the definition fail
        // instead of being downloaded, so results depend on local files alone.
        proj_context_set_enable_network(ctx_, 0);
        const char* paths[] = {kProjData};
        proj_context_set_search_paths(ctx_, 1, paths);
        pj_ = proj_create(ctx_, definition.c_str());
    }
    ~Proj()
    {
        // The operation goes before the context it was created in.
        if (pj_)
            proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    bool ok() const { return pj_ != nullptr; }
    // Angles in radians in and out (classic operations), metres otherwise.
    PJ_COORD trans(PJ_DIRECTION dir, double x, double y, double z = 0) const
    {
        // PROJ takes longitude or easting first and latitude or northing second, the reverse of
        // the engine's test helpers, so callers swap the two. The fourth coordinate is time, which
        // these operations do not use.
        return proj_trans(pj_, dir, proj_coord(x, y, z, 0));
    }

private:
    PJ_CONTEXT* ctx_ = nullptr;
    PJ* pj_ = nullptr;
};

// Slots and data directories are state of the engine, not of a test, so each test is framed by a
// reset and a shutdown. Some tests leave their slot open at the end and rely on this.
class OracleTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

// Metres on the ground between two nearby geodetic positions (radians).
double groundError(double lat1, double lon1, double lat2, double lon2)
{
    // Treats the small patch as flat: an angle in radians times the semi-major axis is a length,
    // so 1e-9 rad comes to about 6.4 mm. This holds for the tiny differences compared here, not
    // for long distances.
    const double dn = (lat2 - lat1) * kWgsA;
    // The remainder brings the difference into the half turn either side of zero: from 180 to
    // -179.9 degrees is -359.9, which becomes 0.1. The cosine then shrinks it to the length along
    // the parallel, half as much at latitude 60.
    const double de = std::remainder(lon2 - lon1, 2 * M_PI) * kWgsA * std::cos(lat1);  // -180 is +180
    return std::hypot(dn, de);
}

struct TmCase {
    double centralMeridian;
    // A value above 3 also selects the looser limits for convergence and scale at the end of the
    // test.
    double maxOffset;  // degrees from the central meridian covered
    double tolerance;  // metres, forward and back
};

} // namespace

// Transverse Mercator forward and inverse, convergence and point scale against GeographicLib's
// Krüger series (accurate to nanometres) and PROJ's tmerc, over UTM zones and a wide zone.
TEST_F(OracleTest, TransverseMercatorMatchesGeographicLibAndProj)
{
    const TmCase cases[] = {
        {-177, 3.0, 2e-5}, {-3, 3.0, 2e-5}, {9, 3.0, 2e-5}, {117, 3.0, 2e-5},
        {15, 6.0, 1e-3},  // a wide zone
    };
    // One object serves all the cases, because Forward is given the central meridian with each
    // call.
    const GeographicLib::TransverseMercator tm(kWgsA, kWgsF, 0.9996);
    for (const TmCase& c : cases) {
        SCOPED_TRACE("central meridian " + std::to_string(c.centralMeridian));
        // The origin latitude is 0 because GeographicLib counts northings from the equator. The
        // PROJ definition below has to use the same origin, scale and ellipsoid.
        const std::int16_t slot = openTmSlot(0, c.centralMeridian, 0.9996);
        ASSERT_GE(slot, 0);
        Proj proj("+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(c.centralMeridian) +
                  " +k=0.9996 +x_0=0 +y_0=0 +ellps=WGS84");
        ASSERT_TRUE(proj.ok());
        double worstForward = 0, worstInverse = 0, worstGamma = 0, worstScale = 0;
        // From -80 to 84 in steps of 4 gives 42 latitudes, roughly the range in which UTM is used.
        for (double lat = -80; lat <= 84; lat += 4)
            for (double off = -c.maxOffset; off <= c.maxOffset + 1e-9; off += c.maxOffset / 4) {
                // Nine offsets per latitude: for 3 degrees they run from -3 to 3 in steps of 0.75,
                // and the 1e-9 in the loop condition keeps the last one despite rounding. The zone
                // at -177 thus reaches longitude -180, where groundError has to wrap.
                const double lon = c.centralMeridian + off;
                geo_position p = geo(lat, lon, 12.5);
                grid_position g;
                ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
                double x, y, gamma, k;
                // GeographicLib works in degrees, and gamma comes back in degrees too; the engine
                // and PROJ use radians.
                tm.Forward(c.centralMeridian, lat, lon, x, y, gamma, k);
                // Against GeographicLib only the worst deviation is kept and checked once after
                // the loops, while PROJ is checked point by point so that a failure names its
                // position.
                worstForward = std::max(worstForward, std::hypot(g.east - x, g.north - y));
                const PJ_COORD pr = proj.trans(PJ_FWD, lon * kDeg, lat * kDeg);
                EXPECT_NEAR(g.east, pr.xy.x, c.tolerance) << lat << " " << lon;
                EXPECT_NEAR(g.north, pr.xy.y, c.tolerance) << lat << " " << lon;
                // The projection must hand the height through untouched, so the comparison is
                // exact.
                EXPECT_EQ(g.height, 12.5);

                // Back from the oracle's grid position.
                grid_position og;
                og.north = y;
                og.east = x;
                geo_position back;
                // Starting from GeographicLib's coordinates instead of the engine's own keeps an
                // error in the forward formulas from being cancelled by the same error in the
                // inverse.
                ASSERT_EQ(geo_to_geographic(slot, &og, &back), 0);
                worstInverse = std::max(worstInverse, groundError(back.latitude, back.longitude, lat * kDeg, lon * kDeg));

                double convergence = 0, scale = 0;
                ASSERT_EQ(geo_grid_convergence(slot, &p, &convergence), 0);
                ASSERT_EQ(geo_point_scale_factor(slot, &p, &scale), 0);
                // The engine's convergence is in radians: it is turned into degrees, compared with
                // its sign, and the difference is multiplied by 3600 to give arc-seconds.
                worstGamma = std::max(worstGamma, std::fabs(convergence / kDeg - gamma) * 3600);
                worstScale = std::max(worstScale, std::fabs(scale - k));
            }
        EXPECT_LT(worstForward, c.tolerance);
        EXPECT_LT(worstInverse, c.tolerance);
        EXPECT_LT(worstGamma, c.maxOffset > 3 ? 0.002 : 0.0005) << "arc-seconds";
        EXPECT_LT(worstScale, c.maxOffset > 3 ? 1e-8 : 1e-10);
        // Each case opens a slot of its own and gives it back before the next one.
        geo_close_system(slot);
    }
}

// A projection origin away from the equator and a false origin that the engine leaves to callers.
TEST_F(OracleTest, TransverseMercatorWithOriginLatitude)
{
    const double lat0 = 49, lon0 = -2, k0 = 0.9996012717;
    const double a = 6377563.396, b = 6356256.909;  // Airy 1830
    // The false origin of -100000 and 400000 goes into the slot, while PROJ gets x_0 and y_0 of 0.
    // The results still have to agree, because geo_to_grid does not add the false origin.
    const std::int16_t slot = openTmSlot(lat0, lon0, k0, a, b, -100000, 400000);
    ASSERT_GE(slot, 0);
    Proj proj("+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=0 +y_0=0 +a=6377563.396 +b=6356256.909");
    ASSERT_TRUE(proj.ok());
    // The first point is the projection origin, where both coordinates are zero; the others lie up
    // to 4.3 degrees from the central meridian, at longitude -6.3.
    const double points[][2] = {{49, -2}, {50.5, -1}, {52.6, 1.7}, {55.9, -3.2}, {58.6, -5.0}, {49.9, -6.3}, {60.8, -0.9}};
    for (const auto& pt : points) {
        geo_position p = geo(pt[0], pt[1]);
        grid_position g;
        ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
        const PJ_COORD r = proj.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg);
        EXPECT_NEAR(g.east, r.xy.x, 0.0005) << pt[0] << " " << pt[1];
        EXPECT_NEAR(g.north, r.xy.y, 0.0005) << pt[0] << " " << pt[1];
        geo_position back;
        // Here the way back starts from the engine's own grid position, so this checks that the
        // two directions undo each other, to half a millimetre.
        ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
        EXPECT_LT(groundError(back.latitude, back.longitude, p.latitude, p.longitude), 0.0005);
    }
}

// The origin's northing is k0 times the meridian arc from the equator: origins from the far
// south to next to the north pole, on two ellipsoids, against PROJ to the micrometre, on the
// central meridian and 3 degrees off it; the origin itself is the grid's zero.
TEST_F(OracleTest, TransverseMercatorOriginLatitudesFromTheMeridianArc)
{
    const struct {
        double a, b, lat0;
    } cases[] = {{kWgsA, kWgsB, -80}, {kWgsA, kWgsB, -33.5}, {kWgsA, kWgsB, -0.25}, {kWgsA, kWgsB, 0},
                 {kWgsA, kWgsB, 31}, {6377563.396, 6356256.909, 49}, {6377563.396, 6356256.909, 61},
                 {kWgsA, kWgsB, 89.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("origin latitude " + std::to_string(c.lat0));
        const std::int16_t slot = openTmSlot(c.lat0, 12, 0.9996, c.a, c.b);
        ASSERT_GE(slot, 0);
        char definition[200];
        // Seventeen significant digits restore any double exactly, so PROJ computes with the same
        // axes and origin as the engine and the micrometre limits below are not spent on
        // formatting.
        std::snprintf(definition, sizeof definition,
                      "+proj=tmerc +lat_0=%.17g +lon_0=12 +k=0.9996 +x_0=0 +y_0=0 +a=%.17g +b=%.17g", c.lat0, c.a, c.b);
        Proj proj(definition);
        ASSERT_TRUE(proj.ok());
        geo_position origin = geo(c.lat0, 12);
        grid_position g;
        ASSERT_EQ(geo_to_grid(slot, &origin, &g), 0);
        // At the origin the northing is what is left after taking one long meridian arc from
        // another, so it gets a micrometre; the easting involves no such large numbers and is held
        // to a nanometre.
        EXPECT_NEAR(g.north, 0, 1e-6);
        EXPECT_NEAR(g.east, 0, 1e-9);
        // Six latitudes with three offsets give 18 points for each origin. They lie far from most
        // of the origins, so an error in the origin's arc shows up as the same northing shift at
        // each of them.
        for (const double lat : {-80.0, -20.0, 0.0, 20.0, 50.0, 84.0})
            for (const double off : {0.0, -3.0, 3.0}) {
                geo_position p = geo(lat, 12 + off);
                ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
                const PJ_COORD r = proj.trans(PJ_FWD, (12 + off) * kDeg, lat * kDeg);
                EXPECT_NEAR(g.north, r.xy.y, 1e-6) << lat << " " << off;
                EXPECT_NEAR(g.east, r.xy.x, 1e-6) << lat << " " << off;
                geo_position back;
                ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
                EXPECT_LT(groundError(back.latitude, back.longitude, p.latitude, p.longitude), 1e-6);
            }
        geo_close_system(slot);
    }
}

// Geodetic to Cartesian and back against GeographicLib's Geocentric.
TEST_F(OracleTest, CartesianConversionsMatchGeographicLib)
{
    // GeographicLib describes the ellipsoid by its flattening and the engine by its semi-minor
    // axis, so kWgsF and kWgsB have to stand for the same shape.
    const GeographicLib::Geocentric earth(kWgsA, kWgsF);
    // Latitude, longitude and height, with points close to both poles, one near the antimeridian
    // and two below the ellipsoid, where a conversion back to latitude is most delicate.
    const double points[][3] = {{0, 0, 0},         {45, 7, 250},      {-33.9, 18.4, 1500}, {89.99, -120, 10},
                                {-89.5, 170, -30}, {60, -179.9, 8000}, {12.3, 45.6, -100}};
    for (const auto& pt : points) {
        geo_position p = geo(pt[0], pt[1], pt[2]);
        double x, y, z, ex, ey, ez;
        ASSERT_EQ(geo_geodetic_to_cartesian(kWgsA, kWgsB, &p, &x, &y, &z), 0);
        earth.Forward(pt[0], pt[1], pt[2], ex, ey, ez);
        EXPECT_NEAR(x, ex, 1e-6);
        EXPECT_NEAR(y, ey, 1e-6);
        EXPECT_NEAR(z, ez, 1e-6);
        geo_position back;
        // The engine inverts the oracle's coordinates, not its own, and is compared with the
        // oracle's Reverse on the same input, so the two directions are judged separately.
        ASSERT_EQ(geo_cartesian_to_geodetic(kWgsA, kWgsB, ex, ey, ez, &back), 0);
        double lat, lon, h;
        earth.Reverse(ex, ey, ez, lat, lon, h);
        EXPECT_LT(groundError(back.latitude, back.longitude, lat * kDeg, lon * kDeg), 1e-6);
        EXPECT_NEAR(back.height, h, 1e-6);
    }
}

// The inverse problem by normal sections against the geodesic: distances and azimuths agree to
// well under a millimetre and an arc-second over the few hundred kilometres the engine uses it for.
TEST_F(OracleTest, InverseProblemMatchesGeodesicInverse)
{
    const GeographicLib::Geodesic geod(kWgsA, kWgsF);
    // Each row is latitude and longitude of point 1, then of point 2. Among them are lines across
    // the equator and one with both ends on the same parallel.
    const double pairs[][4] = {{45, 7, 45.5, 7.8},    {-33, 151, -34.2, 150.1}, {0, 10, 0.5, 10.5},
                               {60, -150, 61, -148},  {10, 0, 10, 2},           {-5, 100, 4, 101},
                               {70, 20, 72.5, 27.0},  {0.3, -60, -0.2, -59.1},  {51.5, -0.1, 48.85, 2.35}};
    for (const auto& q : pairs) {
        double d, az12, az21;
        // Positions go in as degrees, but the azimuths come back in radians, hence the division by
        // kDeg below.
        geo_inverse_rudoe(q[0], q[1], q[2], q[3], kWgsA, kWgsB, &d, &az12, &az21);
        double s12, azi1, azi2;
        geod.Inverse(q[0], q[1], q[2], q[3], s12, azi1, azi2);
        // The limit is 1 mm up to 100 km and grows with the distance after that: a line of 350 km
        // may differ by 3.5 mm.
        EXPECT_NEAR(d, s12, 1e-3 * std::max(1.0, s12 / 100000)) << q[0] << " " << q[1];
        // Azimuths may be given in different ranges, such as 315 and -45 for the same direction.
        // The remainder turns their difference of 360 into 0.
        auto angleDiff = [](double a, double b) { return std::remainder(a - b, 360.0); };
        EXPECT_NEAR(angleDiff(az12 / kDeg, azi1), 0, 1.0 / 3600) << q[0] << " " << q[1];
        // azimuth 2 to 1 is the forward azimuth at point 2 turned half round
        EXPECT_NEAR(angleDiff(az21 / kDeg, azi2 + 180), 0, 1.0 / 3600) << q[0] << " " << q[1];
    }
}

// Molodensky shifts against PROJ's standard (not abridged) Molodensky.
TEST_F(OracleTest, MolodenskyMatchesProj)
{
    const double a = 6378388.0, rf = 297.0;  // International 1924
    // The engine wants the semi-minor axis: 6378388 less a 297th part of itself, about
    // 6356911.946.
    const double b = a * (1 - 1 / rf);
    const double dx = -87, dy = -98, dz = -121;
    const std::int16_t slot = geo_open_system(1, a, b);
    ASSERT_GE(slot, 0);
    Bytes block;
    block.d(dx).d(dy).d(dz);
    ASSERT_EQ(geo_set_datum_kind(slot, 1, block.data(), block.size()), 0);
    // The differences are target minus source, so da is 6378137 - 6378388 = -251, and df is
    // negative as well. With the signs turned round PROJ would shift the wrong way.
    const double da = 6378137.0 - a, df = 0.003352810664747 - 1 / rf;
    char def[256];
    std::snprintf(def, sizeof def, "+proj=molodensky +a=%.3f +rf=%.1f +da=%.6f +df=%.15g +dx=%g +dy=%g +dz=%g", a, rf,
                  da, df, dx, dy, dz);
    Proj proj(def);
    ASSERT_TRUE(proj.ok());
    const double points[][3] = {{40, -3, 600}, {52, 5, 10}, {60, 25, 120}, {36.5, 14.5, 0}, {45, 9, 2000}};
    for (const auto& pt : points) {
        geo_position local = geo(pt[0], pt[1], pt[2]), wgs;
        ASSERT_EQ(geo_local_to_wgs84(slot, &local, &wgs), 0);
        const PJ_COORD r = proj.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, pt[2]);
        // PROJ returns longitude in lam and latitude in phi, and groundError takes latitude first.
        // The limit is a tenth of a millimetre.
        EXPECT_LT(groundError(wgs.latitude, wgs.longitude, r.lpz.phi, r.lpz.lam), 1e-4);
        EXPECT_NEAR(wgs.height, r.lpz.z, 1e-4);
        // and back: the iteration returns the start
        geo_position again;
        ASSERT_EQ(geo_wgs84_to_local(slot, &wgs, &again), 0);
        EXPECT_LT(groundError(again.latitude, again.longitude, local.latitude, local.longitude), 1e-6);
        EXPECT_NEAR(again.height, local.height, 1e-6);
    }
}

// Seven parameters against PROJ's Helmert in the coordinate frame convention (exact rotations).
TEST_F(OracleTest, SevenParametersMatchHelmertCoordinateFrame)
{
    const double a = 6377397.155, rf = 299.1528128;  // Bessel 1841
    const double b = a * (1 - 1 / rf);
    // Half a turn is 180 * 3600 = 648000 arc-seconds.
    const double arcsec = M_PI / 648000;
    const double tx = 582, ty = 105, tz = 414, rx = -1.04, ry = -0.35, rz = 3.08, ppm = 8.3;
    const std::int16_t slot = geo_open_system(1, a, b);
    ASSERT_GE(slot, 0);
    Bytes block;
    // The engine takes radians and a full scale factor, so 8.3 parts per million becomes
    // 1.0000083. PROJ is given the same rotations in arc-seconds and the scale in parts per
    // million.
    block.d(tx).d(ty).d(tz).d(rx * arcsec).d(ry * arcsec).d(rz * arcsec).d(1 + ppm * 1e-6);
    ASSERT_EQ(geo_set_datum_kind(slot, 3, block.data(), block.size()), 0);
    char def[512];
    // The pipeline goes from geodetic to Cartesian on the local ellipsoid, applies the seven
    // parameters, and returns to geodetic on the WGS-84 axes. The convention fixes the sign of the
    // rotations, and +exact asks for the full rotation matrix in place of the small-angle one.
    std::snprintf(def, sizeof def,
                  "+proj=pipeline +step +proj=cart +a=%.3f +rf=%.7f +step +proj=helmert +x=%g +y=%g +z=%g +rx=%g "
                  "+ry=%g +rz=%g +s=%g +convention=coordinate_frame +exact +step +inv +proj=cart +a=6378137 +b=6356752.3142",
                  a, rf, tx, ty, tz, rx, ry, rz, ppm);
    Proj proj(def);
    ASSERT_TRUE(proj.ok());
    const double points[][3] = {{52.1, 5.3, 40}, {47.5, 11, 900}, {54, 10, 0}, {50.8, 4.4, 100}};
    for (const auto& pt : points) {
        geo_position local = geo(pt[0], pt[1], pt[2]), wgs;
        ASSERT_EQ(geo_local_to_wgs84(slot, &local, &wgs), 0);
        const PJ_COORD r = proj.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, pt[2]);
        EXPECT_LT(groundError(wgs.latitude, wgs.longitude, r.lpz.phi, r.lpz.lam), 1e-6);
        EXPECT_NEAR(wgs.height, r.lpz.z, 1e-6);
        geo_position again;
        ASSERT_EQ(geo_wgs84_to_local(slot, &wgs, &again), 0);
        // The round trip is held to 10 nanometres, a hundred times tighter than the comparison
        // with PROJ, so the way back has to be a true inverse of the way out.
        EXPECT_LT(groundError(again.latitude, again.longitude, local.latitude, local.longitude), 1e-8);
        EXPECT_NEAR(again.height, local.height, 1e-8);
    }
}

namespace {

// An NTv2 file's first sub grid as two grid files of the suite (latitude and longitude shifts in
// arc-seconds, longitude shifts positive west as the engine expects them).
bool convertNtv2(const std::string& path, const std::string& latOut, const std::string& lonOut)
{
    const std::string d = suite_testing::readFile(path);
    // The file header and the first sub grid's header are 11 records of 16 bytes each: 2 * 176 =
    // 352. A shorter file cannot hold the fields read next.
    if (d.size() < 352)
        return false;
    // Copies the bytes because an offset into a string need not be aligned for a double. The value
    // is taken in the machine's own byte order, so the file must have been written in that order.
    auto f64 = [&](std::size_t o) {
        double v;
        std::memcpy(&v, d.data() + o, 8);
        return v;
    };
    const std::size_t sub = 176;
    // A header record is an 8 byte name followed by its value, hence the + 8. Limits and steps are
    // in arc-seconds, and longitudes count positive to the west, so w is larger than e.
    const double s = f64(sub + 4 * 16 + 8), n = f64(sub + 5 * 16 + 8);
    const double e = f64(sub + 6 * 16 + 8), w = f64(sub + 7 * 16 + 8);
    const double dlat = f64(sub + 8 * 16 + 8), dlon = f64(sub + 9 * 16 + 8);
    // The limits are themselves nodes, so there is one more row than intervals: a span of 3600
    // with a step of 360 gives 11. Rounding keeps a quotient such as 9.9999 from losing a row.
    const int rows = static_cast<int>(std::lround((n - s) / dlat)) + 1;
    const int cols = static_cast<int>(std::lround((w - e) / dlon)) + 1;
    const std::size_t values = sub + 176;
    // A node is four floats, 16 bytes. The cast makes the product a size_t before it can overflow
    // an int.
    if (d.size() < values + static_cast<std::size_t>(rows) * cols * 16)
        return false;
    // Changing the sign turns west-positive longitudes into east-positive ones and so swaps the
    // order of the limits: a western edge of 18000 arc-seconds becomes -5 degrees, the smaller
    // longitude.
    gridfile::GridFileHeader h = gridHeader(s / 3600, n / 3600, -w / 3600, -e / 3600, dlat / 3600, dlon / 3600);
    h.valueType = gridfile::kTypeDouble;
    std::vector<double> latShift(rows * cols), lonShift(rows * cols);
    // Rows keep their order from south to north, but columns are mirrored: with 5 columns, output
    // column 0 takes the node at index 4 of its row, the westernmost one.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // NTv2 rows run west from the eastern edge.
            const std::size_t node = static_cast<std::size_t>(r) * cols + (cols - 1 - c);
            // Latitude and longitude shift are the first two floats of the node; the two
            // accuracies after them are not needed.
            float v[2];
            std::memcpy(v, d.data() + values + node * 16, 8);
            latShift[r * cols + c] = v[0];
            lonShift[r * cols + c] = v[1];
        }
    // writeGridFile returns an error text, empty on success. If the latitude file fails, the
    // longitude file is not attempted.
    return gridfile::writeGridFile(latOut, h, latShift).empty() && gridfile::writeGridFile(lonOut, h, lonShift).empty();
}

// Turns a GTX file, big-endian with a 40 byte header and rows of floats from the south, into a
// grid file of the suite. Returns false if the input is too short or the output cannot be written.
bool convertGtx(const std::string& path, const std::string& out)
{
    const std::string bytes = suite_testing::readFile(path);
    const std::vector<unsigned char> d(bytes.begin(), bytes.end());
    // The header is four doubles and two 32 bit integers: 4 * 8 + 2 * 4 = 40 bytes.
    if (d.size() < 40)
        return false;
    // Reverses n bytes, at most 8, to get from the file's order to that of a little-endian
    // machine: 00 00 02 D1 becomes D1 02 00 00, which is read as 721.
    auto be = [&](std::size_t o, int n) {
        unsigned char t[8];
        for (int i = 0; i < n; ++i)
            t[i] = d[o + n - 1 - i];
        return std::vector<unsigned char>(t, t + n);
    };
    auto f64 = [&](std::size_t o) {
        double v;
        std::memcpy(&v, be(o, 8).data(), 8);
        return v;
    };
    auto i32 = [&](std::size_t o) {
        std::int32_t v;
        std::memcpy(&v, be(o, 4).data(), 4);
        return v;
    };
    const double lat0 = f64(0), lon0 = f64(8), dlat = f64(16), dlon = f64(24);
    const int rows = i32(32), cols = i32(36);
    if (d.size() < 40 + static_cast<std::size_t>(rows) * cols * 4)
        return false;
    // One more column repeats the first, so that the grid closes the circle.
    gridfile::GridFileHeader h = gridHeader(lat0, lat0 + (rows - 1) * dlat, lon0, lon0 + cols * dlon, dlat, dlon);
    // Rows of the output are cols + 1 wide. With 1440 columns of 0.25 degrees, for example, the
    // grid then spans 360 degrees instead of 359.75.
    std::vector<double> v(static_cast<std::size_t>(rows) * (cols + 1));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            float x;
            // For the extra column c equals cols, and c % cols leads back to column 0. The source
            // is indexed with a row length of cols, the output below with cols + 1; mixing them up
            // would shear the grid.
            std::memcpy(&x, be(40 + (static_cast<std::size_t>(r) * cols + c % cols) * 4, 4).data(), 4);
            v[static_cast<std::size_t>(r) * (cols + 1) + c] = x;
        }
    return gridfile::writeGridFile(out, h, v).empty();
}

} // namespace

// A datum grid made from an NTv2 file of Debian's proj-data against PROJ's hgridshift on it.
TEST_F(OracleTest, DatumGridMatchesHgridshift)
{
    const std::string ntv2 = std::string(kProjData) + "/ntf_r93.gsb";
    if (!std::ifstream(ntv2))
        GTEST_SKIP() << "proj-data is not installed";
    // The directory has to outlive the slot's use of the grids, so it is declared before the slot
    // is opened.
    suite_testing::TempDir dir;
    ASSERT_TRUE(convertNtv2(ntv2, dir.file("ntf_lat.dgf"), dir.file("ntf_lon.dgf")));
    const char* dirs[] = {dir.path().c_str()};
    ASSERT_EQ(geo_set_data_directories(dirs, 1), 0);

    const double clarkeA = 6378249.2, clarkeB = 6356515.0;
    const std::int16_t slot = geo_open_system(1, clarkeA, clarkeB);
    ASSERT_GE(slot, 0);
    Bytes block;
    // The datum block holds two bare file names, latitude shifts first; the engine looks for them
    // in the data directories, which therefore have to be set beforehand.
    block.text("ntf_lat.dgf").text("ntf_lon.dgf");
    ASSERT_EQ(geo_set_datum_kind(slot, 4, block.data(), block.size()), 0);

    // PROJ reads the original NTv2 file while the engine reads the converted pair, so a mistake in
    // convertNtv2 would show up here too.
    Proj proj("+proj=hgridshift +grids=" + ntv2);
    ASSERT_TRUE(proj.ok());
    const double points[][2] = {{48.85, 2.35}, {43.3, 5.4}, {45.76, 4.83}, {47.2, -1.55}, {50.63, 3.06},
                                {42.7, 2.9},   {48.58, 7.75}, {44.84, -0.58}, {46.3, 6.1}};
    for (const auto& pt : points) {
        geo_position local = geo(pt[0], pt[1], 55), wgs;
        ASSERT_EQ(geo_local_to_wgs84(slot, &local, &wgs), 0);
        const PJ_COORD r = proj.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, 0);
        EXPECT_LT(groundError(wgs.latitude, wgs.longitude, r.lp.phi, r.lp.lam), 1e-4) << pt[0] << " " << pt[1];
        EXPECT_EQ(wgs.height, 55);
        geo_position back;
        ASSERT_EQ(geo_wgs84_to_local(slot, &wgs, &back), 0);
        // The inverse is checked twice: against PROJ's inverse at the same position to a
        // millimetre, and against the engine's own starting point to a micrometre.
        const PJ_COORD ri = proj.trans(PJ_INV, wgs.longitude, wgs.latitude, 0);
        EXPECT_LT(groundError(back.latitude, back.longitude, ri.lp.phi, ri.lp.lam), 1e-3);
        EXPECT_LT(groundError(back.latitude, back.longitude, local.latitude, local.longitude), 1e-6);
    }
    // The slot names its grids; a block written by reference reads back to the same shifts.
    const std::uint16_t size = geo_csib_size(slot, 1);
    ASSERT_GT(size, 0);
    // The size was asked for with the same flag that geo_write_csib is given next, so the buffer
    // fits what is written.
    std::vector<std::uint8_t> csib(size);
    ASSERT_EQ(geo_write_csib(slot, csib.data(), 1), 0);
    const std::int16_t copy = geo_read_csib(csib.data(), csib.size());
    ASSERT_GE(copy, 0);
    geo_position local = geo(46.0, 3.0, 0), w1, w2;
    ASSERT_EQ(geo_local_to_wgs84(slot, &local, &w1), 0);
    ASSERT_EQ(geo_local_to_wgs84(copy, &local, &w2), 0);
    // Both slots use the same grid files and the same input, so the results must be identical, not
    // just close.
    EXPECT_EQ(w1.latitude, w2.latitude);
    EXPECT_EQ(w1.longitude, w2.longitude);
}

// A geoid grid made from egm96_15.gtx against PROJ's vgridshift on it.
TEST_F(OracleTest, GeoidGridMatchesVgridshift)
{
    const std::string gtx = std::string(kProjData) + "/egm96_15.gtx";
    if (!std::ifstream(gtx))
        GTEST_SKIP() << "proj-data is not installed";
    suite_testing::TempDir dir;
    ASSERT_TRUE(convertGtx(gtx, dir.file("egm96.ggf")));
    // The first directory does not exist: the search has to go on to the second one instead of
    // giving up.
    const char* dirs[] = {"/nonexistent/first", dir.path().c_str()};
    ASSERT_EQ(geo_set_data_directories(dirs, 2), 0);
    const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
    ASSERT_GE(slot, 0);
    Bytes block;
    block.text("egm96.ggf");
    ASSERT_EQ(geo_set_geoid_kind(slot, 1, block.data(), block.size()), 0);

    // With multiplier 1 the forward shift adds the separation to the height.
    Proj proj("+proj=vgridshift +grids=" + gtx + " +multiplier=1");
    ASSERT_TRUE(proj.ok());
    // The points cover both hemispheres, high latitudes, and longitudes 179.9 and -179.95 on
    // either side of the antimeridian, where a grid without its closing column could leave a gap.
    const double points[][2] = {{0, 0},       {46.5, 8.2},  {-33.9, 18.4}, {27.98, 86.92}, {-8.5, 115.2},
                                {64.1, -21.9}, {-45, 170.5}, {35.1, -106.6}, {-12.3, -77.0}, {71.0, 179.9},
                                {-77.8, 166.7}, {10.125, -179.95}};
    for (const auto& pt : points) {
        geo_position wgs = geo(pt[0], pt[1], 100);
        double n = 0;
        // With an input height of 0 the shifted height is the geoid separation itself.
        const PJ_COORD r = proj.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, 0);
        ASSERT_EQ(geo_orthometric_from_height(slot, &wgs), 0) << pt[0] << " " << pt[1];
        // The orthometric height is the ellipsoidal height less the separation, so 100 minus the
        // result gives the separation back.
        n = 100 - wgs.orthometric_height;
        EXPECT_NEAR(n, r.xyz.z, 1e-4) << pt[0] << " " << pt[1];
    }
    // Local to WGS-84 from an orthometric height finds the ellipsoidal height through the geoid.
    geo_position local = geo(46.5, 8.2, 0, false), wgs;
    local.orthometric_height = 450;
    // This flag marks the orthometric height as the one that is given, so the engine has to derive
    // the ellipsoidal height from it.
    local.orthometric_valid = 1;
    ASSERT_EQ(geo_local_to_wgs84(slot, &local, &wgs), 0);
    // PROJ adds the separation to 450, which is the ellipsoidal height expected of the engine.
    const PJ_COORD r = proj.trans(PJ_FWD, 8.2 * kDeg, 46.5 * kDeg, 450);
    EXPECT_NEAR(wgs.height, r.xyz.z, 1e-4);
}
