// Every projection kind at the edges of the world: both poles, the antimeridian, far outside its
// area. Each conversion either answers finite values that round-trip, or answers a code.
#include "geodesy/engine/tests/EngineTestUtil.h"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>
#include <proj.h>

#include <cstdio>
#include <limits>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Small-distance measure: treats the two points as lying on a local plane and reads both in
// radians. It uses the WGS84 semi-major axis whatever ellipsoid the slot has, so it suits
// millimetre tolerances on a round trip but is not a geodesic length.
double edgeGroundMetres(const geo_position& p, const geo_position& q)
{
    // The remainder brings the longitude difference into -pi to pi, so -180 and 180 count as the
    // same meridian. From 179.99999 to -179.99999 the raw difference is -359.99998 degrees;
    // wrapped it is 0.00002, about 2.2 m on the equator rather than a whole turn.
    double dl = std::remainder(q.longitude - p.longitude, 2 * M_PI);
    // The first point sets the scale of a degree of longitude. At a pole the cosine is practically
    // zero, so a round trip there may come back with another longitude and still count as the same
    // place.
    const double c = std::cos(p.latitude);
    return std::hypot((q.latitude - p.latitude) * kWgsA, dl * kWgsA * c);
}

// Takes degrees where the block holds radians. Fields that a kind needs beyond this head are
// appended by the caller with u8 and d, and their order is part of the block's layout.
Bytes edgeHead(double lat0Deg, double lon0Deg, double k0) { return projectionHead(lat0Deg * kDeg, lon0Deg * kDeg, 0, 0, k0); }

// Degrees, handed to geo() as they stand.
struct LatLonPair {
    double lat, lon;
};

// One row of the sweep. The block alone configures the projection; lat0Deg and lon0Deg only steer
// where points are sampled. The two differ for krovak, whose head carries zeros while the points
// gather around 49.5, 17.
struct SweepCase {
    std::string name;
    std::int16_t kind;
    Bytes block;
    double a, b;
    double lat0Deg;               // points are also taken around this latitude
    double lon0Deg;               // and longitude
    // No row below overrides this, so the sweep holds each kind to one millimetre.
    double holds = 1e-3;          // round trip (metres on the ground) wherever the kind answers
};

// The rows hold the kinds in both hemispheres, with origins on a pole, and in their different
// parameter forms. Where an ellipsoid is given by its inverse flattening, b is a * (1 - 1 / rf):
// for 6378388 and 297 that is 6356911.946.
std::vector<SweepCase> sweepCases()
{
    const double intlA = 6378388, intlB = 6378388 * (1 - 1 / 297.0);
    const double besselA = 6377397.155, besselB = 6377397.155 * (1 - 1 / 299.1528128);
    std::vector<SweepCase> c;
    c.push_back({"albers", 1, edgeHead(23, -96, 1).d(29.5 * kDeg).d(45.5 * kDeg), kWgsA, kWgsB, 23, -96});
    c.push_back({"albers southern", 1, edgeHead(-32, 132, 1).d(-18 * kDeg).d(-36 * kDeg), kWgsA, kWgsB, -32, 132});
    c.push_back({"cassini", 2, edgeHead(10.44, -61.33, 1), intlA, intlB, 10.44, -61.33});
    c.push_back({"krovak", 3, edgeHead(0, 0, 1), besselA, besselB, 49.5, 17});
    // The byte after the head says how many standard parallels follow. With 1, the origin latitude
    // serves as the parallel and no angle is appended; with 2, two angles in radians must follow.
    c.push_back({"lambert one parallel", 4, edgeHead(46.8, 2.34, 0.99987742).u8(1), kWgsA, kWgsB, 46.8, 2.34});
    c.push_back({"lambert two parallels", 4, edgeHead(41.75, -120.5, 1).u8(2).d(43 * kDeg).d(45.5 * kDeg), kWgsA,
                 kWgsB, 41.75, -120.5});
    c.push_back({"lambert southern", 4, edgeHead(-50, 145, 1).u8(2).d(-30 * kDeg).d(-60 * kDeg), kWgsA, kWgsB, -50, 145});
    c.push_back({"mercator", 5, edgeHead(0, 110, 0.997), besselA, besselB, 0, 110});
    c.push_back({"new zealand map grid", 6, edgeHead(0, 0, 1), intlA, intlB, -41, 173});
    c.push_back({"oblique conformal cylindrical", 7, edgeHead(46.95, 7.44, 1), besselA, besselB, 46.95, 7.44});
    c.push_back({"oblique mercator", 8,
                 edgeHead(4, 115, 0.99984).u8(0).u8(1).u8(1).d(53.31582047222222 * kDeg), kWgsA, kWgsB, 4, 115});
    c.push_back({"oblique stereographic", 9, edgeHead(46.95, 7.44, 0.9999), besselA, besselB, 46.95, 7.44});
    c.push_back({"oblique stereographic north pole", 9, edgeHead(90, 0, 0.994), kWgsA, kWgsB, 90, 0});
    c.push_back({"oblique stereographic south pole", 9, edgeHead(-90, 0, 0.994), kWgsA, kWgsB, -90, 0});
    c.push_back({"polar stereographic north", 11, edgeHead(70, -45, 1), kWgsA, kWgsB, 70, -45});
    c.push_back({"polar stereographic south", 11, edgeHead(-71, 0, 1), kWgsA, kWgsB, -71, 0});
    c.push_back({"polar stereographic at the pole", 11, edgeHead(-90, 0, 0.994), kWgsA, kWgsB, -90, 0});
    c.push_back({"rd stereographic", 12, edgeHead(0, 0, 1), besselA, besselB, 52.1, 5.39});
    c.push_back({"transverse mercator", 14, edgeHead(0, 9, 0.9996), kWgsA, kWgsB, 0, 9});
    c.push_back({"transverse mercator origin north", 14, edgeHead(49, -2, 0.9996012717), kWgsA, kWgsB, 49, -2});
    // Passing the same length for both axes opens a sphere, which takes a different path through
    // this kind than the ellipsoid rows above.
    c.push_back({"transverse mercator sphere", 14, edgeHead(0, 9, 0.9996), kWgsA, kWgsA, 0, 9});
    c.push_back({"hungarian", 17, edgeHead(0, 0, 1), 6378160, 6378160 * (1 - 1 / 298.247167427), 47.2, 19.05});
    c.push_back({"plane", 10, edgeHead(47.1, 8.3, 1).d(0.2).d(512).d(465.2), kWgsA, kWgsB, 47.1, 8.3});
    c.push_back({"double stereographic", 18, edgeHead(52.156, 5.388, 0.9999079), besselA, besselB, 52.156, 5.388});
    c.push_back({"double stereographic north pole", 18, edgeHead(90, 0, 0.994), kWgsA, kWgsB, 90, 0});
    c.push_back({"double stereographic south pole", 18, edgeHead(-90, 0, 0.994), kWgsA, kWgsB, -90, 0});
    return c;
}

// A fixed ladder that closes in on both poles, plus three latitudes about the origin. Duplicates
// can occur and only cost a repeated check.
std::vector<double> sweepLatitudes(double lat0)
{
    std::vector<double> v = {-90, -89.99999, -89.999, -89, -75, -60, -45, -30, -10, 0, 10, 30, 45, 60, 75, 89, 89.999, 89.99999, 90};
    // For an origin at 90 the offset 1.5 would give 91.5, which the test drops, leaving 88.5 and
    // 90. Without it the sweep would feed latitudes that do not exist.
    for (double d : {-1.5, 0.0, 1.5})
        if (std::fabs(lat0 + d) <= 90)
            v.push_back(lat0 + d);
    return v;
}

// Mixes absolute longitudes, for the antimeridian, with offsets from the central meridian, for the
// distance at which a series gives out.
std::vector<double> sweepLongitudes(double lon0)
{
    std::vector<double> v = {-180, -179.99999, -150, -90, -45, 0, 45, 90, 150, 179.99999, 180};
    // The remainder keeps each sum within -180 to 180: a central meridian of 173 plus 60 gives
    // 233, which becomes -127.
    for (double d : {-170.0, -100.0, -60.0, -35.0, -20.0, -6.0, -1.0, 0.0, 1.0, 6.0, 20.0, 35.0, 60.0, 100.0, 170.0})
        v.push_back(std::remainder(lon0 + d, 360.0));
    return v;
}

// GoogleTest runs TearDown even when an ASSERT leaves the test body early, so geo_shutdown is
// still reached with slots that a test has not closed itself.
class ProjectionEdgesTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

// Collects the failures of one case so that a kind reports all its faults at once.
struct Faults {
    int count = 0;
    std::ostringstream text;
    void add(const std::string& what)
    {
        // The count goes up on every call but only the first eight messages are kept, so a kind
        // that fails everywhere still reports its true total without flooding the log.
        if (count++ < 8)
            text << "\n  " << what;
    }
};

} // namespace

TEST_F(ProjectionEdgesTest, EveryKindAnswersAFiniteRoundTripOrACode)
{
    // Faults are gathered per case and checked with EXPECT, so one bad kind does not hide the
    // next. The two ASSERTs on opening and configuring do end the whole sweep.
    for (const SweepCase& sc : sweepCases()) {
        SCOPED_TRACE(sc.name);
        const std::int16_t slot = geo_open_system(1, sc.a, sc.b);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(geo_set_projection_kind(slot, sc.kind, sc.block.data(), sc.block.size()), 0);
        Faults faults;
        // Counts complete forward and inverse pairs in the first sweep only. Refusals are skipped
        // without a fault, so a kind that refused every point would look perfect were it not for
        // the check on this count at the end.
        int answered = 0;
        // Forward, then back.
        for (double lat : sweepLatitudes(sc.lat0Deg))
            for (double lon : sweepLongitudes(sc.lon0Deg)) {
                char where[64];
                std::snprintf(where, sizeof where, "(%.5f, %.5f)", lat, lon);
                const geo_position in = geo(lat, lon, 10);
                grid_position g;
                // A nonzero code is an acceptable answer at any point; only an answer given as a
                // success is judged. The same holds for the inverse calls below.
                if (geo_to_grid(slot, &in, &g) != 0)
                    continue;
                // Checked before the value goes into the inverse, so the fault names the step that
                // produced it.
                if (!std::isfinite(g.north) || !std::isfinite(g.east)) {
                    faults.add(std::string("forward not finite at ") + where);
                    continue;
                }
                geo_position back;
                if (geo_to_geographic(slot, &g, &back) != 0)
                    continue;
                if (!std::isfinite(back.latitude) || !std::isfinite(back.longitude)) {
                    faults.add(std::string("inverse not finite at ") + where);
                    continue;
                }
                ++answered;
                const double off = edgeGroundMetres(in, back);
                // Written as a negated comparison so that a NaN distance, for which every ordering
                // test is false, is recorded as a fault instead of slipping through.
                if (!(off <= sc.holds))
                    faults.add(std::string("round trip ") + std::to_string(off) + " m at " + where);
            }
        // Inverse of grid points near and far, then forward and inverse again: the second
        // inverse must find the first one's point.
        const double far[] = {-4e7, -2e7, -1e7, -5e6, -2e6, -5e5, -1e5, 0, 1e5, 5e5, 2e6, 5e6, 1e7, 2e7, 4e7};
        // All 225 pairs of northing and easting, most of them far outside the area a kind is meant
        // for.
        for (double n : far)
            for (double e : far) {
                char where[64];
                std::snprintf(where, sizeof where, "grid (%.0f, %.0f)", n, e);
                grid_position g;
                g.north = n;
                g.east = e;
                geo_position p;
                if (geo_to_geographic(slot, &g, &p) != 0)
                    continue;
                if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) {
                    faults.add(std::string("inverse not finite at ") + where);
                    continue;
                }
                // The comparison is made between ground points, not between g and g2, because a
                // grid point may lie outside the map's normal range. With the Mercator row, 4e7 m
                // of easting is 4e7 / (0.997 * 6377397) = 6.29 radians, just over a full turn, so
                // g2 may differ from g for the same place.
                grid_position g2;
                if (geo_to_grid(slot, &p, &g2) != 0)
                    continue;
                if (!std::isfinite(g2.north) || !std::isfinite(g2.east)) {
                    faults.add(std::string("forward not finite at ") + where);
                    continue;
                }
                geo_position p2;
                if (geo_to_geographic(slot, &g2, &p2) != 0)
                    continue;
                if (!std::isfinite(p2.latitude) || !std::isfinite(p2.longitude)) {
                    faults.add(std::string("second inverse not finite at ") + where);
                    continue;
                }
                const double off = edgeGroundMetres(p, p2);
                if (!(off <= sc.holds))
                    faults.add(std::string("inverse round trip ") + std::to_string(off) + " m at " + where);
            }
        EXPECT_EQ(faults.count, 0) << faults.text.str();
        EXPECT_GT(answered, 0);
        // Only EXPECTs stand between the sweeps and this call, so a case that recorded faults
        // still gives its slot back before the next one opens.
        geo_close_system(slot);
    }
}

namespace {

// Wraps one PROJ operation as an independent reference. The object owns its context and its
// operation, and ok() has to be checked before fwd or inv is used, since a definition PROJ rejects
// leaves no operation behind.
class EdgeProj {
public:
    explicit EdgeProj(const std::string& definition)
    {
        ctx_ = proj_context_create();
        // Keeps the reference results independent of whatever a network fetch could supply.
        proj_context_set_enable_network(ctx_, 0);
        pj_ = proj_create(ctx_, definition.c_str());
    }
    ~EdgeProj()
    {
        // The operation goes first because it was created in the context that is destroyed after
        // it.
        if (pj_)
            proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    // A copy would hold the same two handles and destroy them a second time.
    EdgeProj(const EdgeProj&) = delete;
    EdgeProj& operator=(const EdgeProj&) = delete;
    bool ok() const { return pj_ != nullptr; }
    // Takes latitude first, like geo(), and swaps to PROJ's order of longitude, latitude in
    // radians. The result is read from xy, where x is the easting and y the northing.
    PJ_COORD fwd(double latDeg, double lonDeg) const
    {
        return proj_trans(pj_, PJ_FWD, proj_coord(lonDeg * kDeg, latDeg * kDeg, 0, 0));
    }
    // Swapped in the same way: PROJ wants easting before northing. The answer is in radians, with
    // lam the longitude and phi the latitude.
    PJ_COORD inv(double north, double east) const { return proj_trans(pj_, PJ_INV, proj_coord(east, north, 0, 0)); }

private:
    PJ_CONTEXT* ctx_ = nullptr;
    PJ* pj_ = nullptr;
};

// Folds opening and configuring into one result: a slot number, or the negative code of whichever
// step failed. A single ASSERT_GE(slot, 0) in the caller therefore covers both.
std::int16_t openKind(double a, double b, std::int16_t kind, const Bytes& block)
{
    const std::int16_t slot = geo_open_system(1, a, b);
    if (slot < 0)
        return slot;
    const std::int16_t r = geo_set_projection_kind(slot, kind, block.data(), block.size());
    return r < 0 ? r : slot;
}

} // namespace

// Krüger's series against the exact mapping and PROJ out to 4,000 km from the central meridian;
// beyond 65 degrees of arc the kind refuses; on a sphere the closed form holds everywhere.
TEST_F(ProjectionEdgesTest, TransverseMercatorFarFromTheCentralMeridian)
{
    const std::int16_t slot = openKind(kWgsA, kWgsB, 14, edgeHead(0, 9, 0.9996));
    ASSERT_GE(slot, 0);
    // This reference takes the flattening instead of the semi-minor axis, and gets its central
    // meridian with each Forward call, not here.
    const GeographicLib::TransverseMercatorExact exact(kWgsA, kWgsF, 0.9996);
    const EdgeProj proj("+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +ellps=WGS84");
    ASSERT_TRUE(proj.ok());
    int compared = 0;
    for (double lat = -88; lat <= 88; lat += 8)
        for (double off = 0; off <= 60; off += 3) {
            double x, y;
            exact.Forward(9, lat, 9 + off, x, y);
            // The cut is on the easting, not on the angle. On the equator x is close to 0.9996 * a
            // * atanh(sin(off)), about 3.9e6 at 33 degrees and 4.3e6 at 36, so the comparison
            // stops between them; at latitude 88 all offsets up to 60 are compared.
            if (std::fabs(x) > 4.0e6)
                continue;
            SCOPED_TRACE(::testing::Message() << lat << ", " << 9 + off);
            const geo_position p = geo(lat, 9 + off);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
            EXPECT_LT(std::hypot(g.east - x, g.north - y), 1e-6);
            const PJ_COORD o = proj.fwd(lat, 9 + off);
            // The tolerance against PROJ is a thousand times looser than the one against the exact
            // mapping, which is the stricter judge here.
            EXPECT_LT(std::hypot(g.east - o.xy.x, g.north - o.xy.y), 1e-3);
            // The inverse is fed the exact mapping's coordinates, not the engine's own, so an
            // error shared by forward and inverse cannot cancel out.
            grid_position og;
            og.north = y;
            og.east = x;
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &og, &back), 0);
            EXPECT_LT(edgeGroundMetres(p, back), 1e-6);
            ++compared;
        }
    // The loops visit 23 * 21 = 483 points before the easting cut. This makes sure the cut has not
    // emptied the test.
    EXPECT_GT(compared, 150);
    // Round trips 6 degrees from the central meridian, the edge of a wide zone.
    for (double lat = -84; lat <= 84; lat += 6) {
        // Central meridian 9 plus 6 degrees.
        const geo_position p = geo(lat, 15);
        grid_position g;
        geo_position back;
        ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
        ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
        EXPECT_LT(edgeGroundMetres(p, back), 1e-4) << lat;
    }
    // Beyond where the series hold: refused both ways, never answered.
    const geo_position far = geo(0, 9 + 70);
    grid_position g;
    // On the equator the longitude difference is itself the arc, so this point lies 70 degrees
    // out, past the limit of 65.
    EXPECT_EQ(geo_to_grid(slot, &far, &g), -1905);
    grid_position farGrid;
    // Chosen to lie past the same limit: 12.0e6 / (0.9996 * 6378137) is 1.882, and on a sphere
    // atan(sinh(1.882)) is about 73 degrees of arc.
    farGrid.east = 12.0e6;
    geo_position back;
    EXPECT_EQ(geo_to_geographic(slot, &farGrid, &back), -1905);

    // On a sphere: the closed form, a point 170 degrees away stays in its hemisphere.
    const double R = 6371000;
    const std::int16_t sphere = openKind(R, R, 14, edgeHead(0, 9, 1));
    ASSERT_GE(sphere, 0);
    const EdgeProj sproj("+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +R=6371000");
    ASSERT_TRUE(sproj.ok());
    // Each point is more than 90 degrees from the meridian at 9, where the northing runs on over
    // the pole. For 35, 179 the angle is atan2(tan 35, cos 170) = 144.6 degrees, a northing near
    // 16.08e6; a plain arctangent would give -35.4 and land in the wrong hemisphere.
    for (const auto& pt : {std::pair{35.0, 179.0}, std::pair{-35.0, 179.0}, std::pair{60.0, -100.0}, std::pair{5.0, 100.0}}) {
        SCOPED_TRACE(::testing::Message() << pt.first << ", " << pt.second);
        const geo_position p = geo(pt.first, pt.second);
        grid_position sg;
        ASSERT_EQ(geo_to_grid(sphere, &p, &sg), 0);
        const PJ_COORD o = sproj.fwd(pt.first, pt.second);
        EXPECT_NEAR(sg.east, o.xy.x, 1e-6);
        EXPECT_NEAR(sg.north, o.xy.y, 1e-6);
        geo_position sb;
        ASSERT_EQ(geo_to_geographic(sphere, &sg, &sb), 0);
        EXPECT_LT(edgeGroundMetres(p, sb), 1e-6);
        EXPECT_EQ(sb.latitude > 0, pt.first > 0);
    }
}

// Mercator to within a metre of the poles; the poles themselves answer a code.
TEST_F(ProjectionEdgesTest, MercatorNearThePoles)
{
    const double besselA = 6377397.155, besselB = 6377397.155 * (1 - 1 / 299.1528128);
    const std::int16_t slot = openKind(besselA, besselB, 5, edgeHead(0, 110, 0.997));
    ASSERT_GE(slot, 0);
    char def[160];
    // The axes are printed into the definition so that PROJ works on the same ellipsoid; b is a
    // computed value and gets more decimals.
    std::snprintf(def, sizeof def, "+proj=merc +lon_0=110 +k_0=0.997 +a=%.6f +b=%.9f", besselA, besselB);
    const EdgeProj proj(def);
    ASSERT_TRUE(proj.ok());
    // The last latitude is 1e-5 degrees short of the pole, about 1.1 m on the ground.
    for (double lat : {89.0, 89.9, 89.99, 89.999, 89.9999, 89.99999}) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(sign * lat);
            const geo_position p = geo(sign * lat, 123.4);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
            const PJ_COORD o = proj.fwd(sign * lat, 123.4);
            // The grid scale near the pole is huge: compare where it matters, on the ground.
            double k = 0;
            ASSERT_EQ(geo_point_scale_factor(slot, &p, &k), 0);
            // Dividing by the point scale turns grid metres into ground metres. At 89.99999 the
            // scale is about 5.7e6, so one millimetre on the ground corresponds to some 5.7 km of
            // northing.
            EXPECT_LT(std::fabs(g.north - o.xy.y) / k, 1e-3);
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            EXPECT_LT(edgeGroundMetres(p, back), 1e-3);
            const PJ_COORD oi = proj.inv(g.north, g.east);
            // The tolerance is one millimetre expressed as an angle in radians.
            EXPECT_NEAR(back.latitude, oi.lp.phi, 1e-3 / kWgsA);
        }
    }
    // The Mercator northing grows without bound towards a pole, so there is no grid value to
    // return and the exact code is required.
    for (double lat : {90.0, -90.0}) {
        const geo_position pole = geo(lat, 0);
        grid_position g;
        EXPECT_EQ(geo_to_grid(slot, &pole, &g), -1006) << lat;
    }
}

// Stereographic projections whose origin is a pole: both poles, both kinds.
TEST_F(ProjectionEdgesTest, StereographicOriginsAtBothPoles)
{
    struct PoleCase {
        std::int16_t kind;
        double lat0;
        const char* proj;
    };
    const PoleCase cases[] = {{9, 90, "+proj=stere +lat_0=90 +lon_0=0 +k_0=0.994 +ellps=WGS84"},
                              {9, -90, "+proj=stere +lat_0=-90 +lon_0=0 +k_0=0.994 +ellps=WGS84"},
                              {18, 90, "+proj=sterea +lat_0=90 +lon_0=0 +k=0.994 +ellps=WGS84"},
                              {18, -90, "+proj=sterea +lat_0=-90 +lon_0=0 +k=0.994 +ellps=WGS84"}};
    for (const PoleCase& pc : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << pc.kind << " at " << pc.lat0);
        const std::int16_t slot = openKind(kWgsA, kWgsB, pc.kind, edgeHead(pc.lat0, 0, 0.994));
        ASSERT_GE(slot, 0);
        const EdgeProj proj(pc.proj);
        ASSERT_TRUE(proj.ok());
        // Mirrors the sample latitudes into the hemisphere of the origin, so both poles are probed
        // at the same distances, starting from the pole itself.
        const double sign = pc.lat0 > 0 ? 1 : -1;
        for (double lat : {90.0, 89.0, 80.0, 60.0, 30.0})
            for (double lon : {-180.0, -45.0, 0.0, 60.0, 179.5}) {
                const geo_position p = geo(sign * lat, lon);
                grid_position g;
                ASSERT_EQ(geo_to_grid(slot, &p, &g), 0) << lat << " " << lon;
                const PJ_COORD o = proj.fwd(sign * lat, lon);
                EXPECT_LT(std::hypot(g.north - o.xy.y, g.east - o.xy.x), 1e-6) << lat << " " << lon;
                geo_position back;
                ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
                EXPECT_LT(edgeGroundMetres(p, back), 1e-6) << lat << " " << lon;
            }
        geo_close_system(slot);
    }
    // The double stereographic kind about the south pole is the mirror image of the one about the
    // north pole.
    const std::int16_t north = openKind(kWgsA, kWgsB, 18, edgeHead(90, 0, 0.994));
    const std::int16_t south = openKind(kWgsA, kWgsB, 18, edgeHead(-90, 0, 0.994));
    ASSERT_GE(north, 0);
    ASSERT_GE(south, 0);
    // The last latitude is on the far side of the equator from the origin, so the mirror rule is
    // tested beyond the home hemisphere as well.
    for (double lat : {90.0, 75.0, 20.0, -40.0})
        for (double lon : {-120.0, 0.0, 33.0, 180.0}) {
            const geo_position pn = geo(lat, lon), ps = geo(-lat, lon);
            grid_position gn, gs;
            ASSERT_EQ(geo_to_grid(north, &pn, &gn), 0);
            ASSERT_EQ(geo_to_grid(south, &ps, &gs), 0);
            EXPECT_TRUE(std::isfinite(gs.north) && std::isfinite(gs.east));
            // Negating the latitude and keeping the longitude flips the direction of the central
            // meridian on the grid but not east and west, hence a sign change in the northing
            // only.
            EXPECT_NEAR(gs.north, -gn.north, 1e-6) << lat << " " << lon;
            EXPECT_NEAR(gs.east, gn.east, 1e-6) << lat << " " << lon;
            geo_position back;
            ASSERT_EQ(geo_to_geographic(south, &gs, &back), 0);
            EXPECT_LT(edgeGroundMetres(ps, back), 1e-6);
        }
}

// The polar stereographic grid origin is the pole; its longitude is a quarter turn from the
// central meridian (east of it about the north pole, west of it about the south pole).
TEST_F(ProjectionEdgesTest, PolarStereographicPoleGivesAQuarterTurnFromTheCentralMeridian)
{
    for (const double lat0 : {70.0, -71.0, 90.0, -90.0}) {
        SCOPED_TRACE(lat0);
        const std::int16_t slot = openKind(kWgsA, kWgsB, 11, edgeHead(lat0, 30, 0.994));
        ASSERT_GE(slot, 0);
        const double sign = lat0 > 0 ? 1 : -1;
        grid_position g;
        // The longitude 10 is arbitrary and deliberately not the central meridian 30: whatever
        // longitude the pole is given, it must fall on the grid origin.
        const geo_position pole = geo(sign * 90, 10);
        ASSERT_EQ(geo_to_grid(slot, &pole, &g), 0);
        EXPECT_NEAR(g.north, 0, 1e-6);
        EXPECT_NEAR(g.east, 0, 1e-6);
        // The forward result may be off by a rounding residue, and its direction would then decide
        // the longitude. Exact zeros make the inverse meet the singular point itself.
        g.north = g.east = 0;
        geo_position back;
        ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
        EXPECT_NEAR(back.latitude, sign * M_PI / 2, 1e-12);
        // With the central meridian at 30 this expects 120 about the north pole and -60 about the
        // south pole.
        EXPECT_NEAR(back.longitude, (30 + sign * 90) * kDeg, 1e-12);
        geo_close_system(slot);
    }
}

// The Cassini inverse agrees with its own forward far from the origin, where the inverse series
// alone are centimetres off, and with PROJ's iterated inverse.
TEST_F(ProjectionEdgesTest, CassiniInverseAgreesWithItsForward)
{
    const double a = 6378388, b = 6378388 * (1 - 1 / 297.0);
    const std::int16_t slot = openKind(a, b, 2, edgeHead(10.44, -61.33, 1));
    ASSERT_GE(slot, 0);
    char def[160];
    std::snprintf(def, sizeof def, "+proj=cass +lat_0=10.44 +lon_0=-61.33 +a=%.6f +b=%.9f", a, b);
    const EdgeProj proj(def);
    ASSERT_TRUE(proj.ok());
    for (double lat : {-40.0, 0.0, 10.44, 30.0, 55.0, 75.0})
        for (double off : {-3.0, -1.0, 0.9, 2.0, 4.0}) {
            SCOPED_TRACE(::testing::Message() << lat << ", " << off);
            const geo_position p = geo(lat, -61.33 + off);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            // Stricter than the comparison with PROJ below, because here the kind is measured only
            // against its own forward.
            EXPECT_LT(edgeGroundMetres(p, back), 1e-4);
            // The oracle's meridian arc is a longer series than the kind's: up to a millimetre apart
            // far from the origin latitude, the same on either side.
            const PJ_COORD o = proj.inv(g.north, g.east);
            // Both differences become metres before they are combined. The longitudes stay near
            // -61, so no wrapping at the antimeridian is needed.
            EXPECT_LT(std::hypot((back.latitude - o.lp.phi) * a, (back.longitude - o.lp.lam) * a * std::cos(back.latitude)),
                      1e-3);
        }
    // Beyond 30 degrees of longitude the series fold: refused.
    const geo_position far = geo(80, -61.33 + 60);
    grid_position g;
    // The point is 60 degrees from the central meridian, twice the limit.
    EXPECT_EQ(geo_to_grid(slot, &far, &g), -705);
}

// The New Zealand map grid answers where its series hold and refuses elsewhere.
TEST_F(ProjectionEdgesTest, NewZealandMapGridFarOutsideIsRefused)
{
    const std::int16_t slot = openKind(6378388, 6378388 * (1 - 1 / 297.0), 6, edgeHead(0, 0, 1));
    ASSERT_GE(slot, 0);
    // The longitudes include -176.5, which is 183.5 east. The kind has to see it as 10.5 degrees
    // east of 173 and not as 349.5 degrees west.
    for (double lat = -48; lat <= -34; lat += 2)
        for (double lon : {166.0, 170.0, 174.5, 178.5, -176.5}) {
            const geo_position p = geo(lat, lon);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0) << lat << " " << lon;
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            EXPECT_LT(edgeGroundMetres(p, back), 1e-3) << lat << " " << lon;
        }
    const LatLonPair outside[] = {{0, 0}, {-41, 100}, {-60, 173}, {-20, 173}};
    for (const LatLonPair& o : outside) {
        const geo_position p = geo(o.lat, o.lon);
        grid_position g;
        EXPECT_EQ(geo_to_grid(slot, &p, &g), -1102) << o.lat << " " << o.lon;
    }
    // Grid points 10,000 km away: once answered 10,000 km off with success.
    for (double n : {-1e7, 1e7})
        for (double e : {-1e7, 0.0, 1e7}) {
            grid_position g;
            g.north = n;
            g.east = e;
            geo_position back;
            // Any negative code will do for the inverse, while the forward refusals above must
            // give one particular code.
            EXPECT_LT(geo_to_geographic(slot, &g, &back), 0) << n << " " << e;
        }
}

// Parameters a kind cannot project with are refused when the kind is set; the slot is then left
// without a projection instance and converts nothing.
TEST_F(ProjectionEdgesTest, ParametersAreCheckedWhenTheKindIsSet)
{
    const double nan = std::nan("");
    struct BadCase {
        const char* name;
        std::int16_t kind;
        Bytes block;
        std::int16_t code;
    };
    // Several rows make the cone constant zero, which would end in a division by it: parallels at
    // 30 and -30, or a single parallel on the equator. In the steep azimuth row, a line crossing
    // the equator at 80 degrees climbs only to about latitude 10 and never reaches a centre at 60.
    const BadCase cases[] = {
        {"lambert parallels 0 and 90", 4, edgeHead(45, 0, 1).u8(2).d(0).d(90 * kDeg), -907},
        {"lambert parallels 90 and 90", 4, edgeHead(45, 0, 1).u8(2).d(90 * kDeg).d(90 * kDeg), -907},
        {"lambert parallel beyond 90", 4, edgeHead(45, 0, 1).u8(2).d(100 * kDeg).d(30 * kDeg), -907},
        {"lambert parallels symmetric", 4, edgeHead(0, 0, 1).u8(2).d(30 * kDeg).d(-30 * kDeg), -907},
        {"lambert one parallel on the equator", 4, edgeHead(0, 0, 1).u8(1), -907},
        {"lambert origin beyond the pole", 4, edgeHead(95, 0, 1).u8(1), -907},
        {"albers parallels symmetric", 1, edgeHead(0, 0, 1).d(20 * kDeg).d(-20 * kDeg), -607},
        {"albers parallel beyond 90", 1, edgeHead(0, 0, 1).d(120 * kDeg).d(20 * kDeg), -607},
        {"oblique mercator centre at the pole", 8, edgeHead(90, 0, 1).u8(0).u8(1).u8(1).d(0), -1307},
        {"oblique mercator azimuth at the equator too steep", 8, edgeHead(60, 0, 1).u8(1).u8(1).u8(1).d(80 * kDeg), -1307},
        {"oblique mercator two equal latitudes", 8, edgeHead(45, 0, 1).u8(2).u8(1).u8(1).d(40 * kDeg).d(0).d(40 * kDeg).d(0.2),
         -1307},
        {"transverse mercator scale 0", 14, edgeHead(0, 9, 0), -1906},
        {"transverse mercator origin beyond the pole", 14, edgeHead(100, 9, 1), -1906},
        {"transverse mercator meridian not a number", 14, edgeHead(0, nan, 1), -1906},
        {"mercator scale negative", 5, edgeHead(0, 9, -1), -1007},
        {"cassini scale 0", 2, edgeHead(10, 9, 0), -706},
        {"oblique stereographic scale 0", 9, edgeHead(45, 9, 0), -1407},
        {"double stereographic origin beyond the pole", 18, edgeHead(-91, 9, 1), -3107},
        {"polar stereographic scale not a number", 11, edgeHead(-71, 0, nan), -1607},
        {"oblique conformal cylindrical origin at the pole", 7, edgeHead(90, 7, 1), -1207},
    };
    for (const BadCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(geo_set_projection_kind(slot, bc.kind, bc.block.data(), bc.block.size()), bc.code);
        // An ordinary point, so a failure to convert it comes from the state of the slot and not
        // from the place.
        const geo_position p = geo(45, 10);
        grid_position g;
        EXPECT_LT(geo_to_grid(slot, &p, &g), 0);
        geo_close_system(slot);
    }
}

// An ellipsoid with b > a, or a flattening of 1 or more, is refused wherever a system is opened.
TEST_F(ProjectionEdgesTest, EllipsoidsThatCannotBeAreRefused)
{
    const double nan = std::nan("");
    // A semi-minor axis of 0 is a flattening of exactly 1, and -10 just exceeds it. Two negative
    // axes have a normal-looking ratio, so the sign matters by itself. NaN makes every comparison
    // false, so a test such as b > a alone would let it pass.
    const double bad[][2] = {{6378137, 6400000}, {6378137, 0}, {6378137, -10}, {-6378137, -6356752}, {nan, 6356752},
                             {6378137, nan}};
    for (const auto& ab : bad) {
        SCOPED_TRACE(::testing::Message() << ab[0] << " " << ab[1]);
        EXPECT_EQ(geo_open_system(1, ab[0], ab[1]), GEO_ERR_RANGE);
        // The same axes go in through the second way of opening a system, which must refuse them
        // with the same code.
        geo_system_description d;
        d.semi_major = ab[0];
        d.semi_minor = ab[1];
        EXPECT_EQ(geo_open_description(&d), GEO_ERR_RANGE);
    }
    EXPECT_TRUE(geo_ellipsoid_valid(6378137, 6378137));  // a sphere
    EXPECT_TRUE(geo_ellipsoid_valid(0, 0));              // no ellipsoid of its own
    // A block carrying such an ellipsoid: written from a sound slot, then its semi-minor axis
    // changed where the slot record keeps it.
    const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
    ASSERT_GE(slot, 0);
    // Opening refuses b > a, so the record of an open slot is altered directly to get a block that
    // carries such axes.
    geo_slot_record(slot)->semi_minor = kWgsA * 1.01;
    std::vector<std::uint8_t> block(geo_csib_size(slot, 0));
    ASSERT_EQ(geo_write_csib(slot, block.data(), 0), 0);
    // Closed before reading, so the refusal below rests on the bytes of the block alone.
    geo_close_system(slot);
    EXPECT_EQ(geo_read_csib(block.data(), block.size()), GEO_ERR_RANGE);
}

// Whatever a module answers, the engine never passes a value that is not finite as a success.
TEST_F(ProjectionEdgesTest, NoConversionAnswersANonFiniteValueWithSuccess)
{
    const std::int16_t slot = openKind(kWgsA, kWgsB, 14, edgeHead(0, 9, 0.9996));
    ASSERT_GE(slot, 0);
    geo_slot* s = geo_slot_record(slot);
    // A copy by value of the whole function table, put back at the end so that the stubs do not
    // outlive the checks.
    const projection_functions kept = s->projection;
    // The lambdas capture nothing, which is what lets them convert to the table's plain function
    // pointers. Both report 0, so only a check by the engine itself can turn the result into an
    // error; one gives an infinity, the other a NaN.
    s->projection.to_grid = [](std::int16_t, const geo_position*, grid_position* out) -> std::int16_t {
        out->north = std::numeric_limits<double>::infinity();
        out->east = 0;
        return 0;
    };
    s->projection.to_geographic = [](std::int16_t, const grid_position*, geo_position* out) -> std::int16_t {
        out->latitude = std::nan("");
        out->longitude = 0;
        return 0;
    };
    const geo_position p = geo(45, 10);
    grid_position g;
    EXPECT_EQ(geo_to_grid(slot, &p, &g), GEO_ERR_NOT_FINITE);
    geo_position back;
    EXPECT_EQ(geo_to_geographic(slot, &g, &back), GEO_ERR_NOT_FINITE);
    s->projection = kept;
    // With the real functions back, the same point converts, which shows that the refused answers
    // did not leave the slot unusable.
    EXPECT_EQ(geo_to_grid(slot, &p, &g), 0);
}

// Cartesian to geodetic next to the equator: a millimetre's nanometre in Z must not move the
// height (the height once came from Z / sin(latitude)).
TEST(EllipsoidEdges, CartesianToGeodeticNextToTheEquatorAndThePoles)
{
    // The latitude is in radians because the cases sit within tiny angles of the equator and the
    // pole; the longitude is in degrees.
    struct Case {
        double latRad, lonDeg, h;
    };
    // On the ground 1e-10 radians is about 0.6 mm from the equator, and the offset of 1e-12 from
    // the pole is about 6 micrometres.
    const Case cases[] = {{1e-10, 10, 100}, {-3e-12, -170, 12.5}, {0, 0, 0}, {M_PI / 2 - 1e-12, 45, 2000},
                          {-M_PI / 2, 0, -50}, {0.7, 33, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latRad);
        geo_position p;
        p.latitude = c.latRad;
        p.longitude = c.lonDeg * kDeg;
        p.height = c.h;
        p.height_valid = 1;
        double x, y, z;
        ASSERT_EQ(geo_geodetic_to_cartesian(kWgsA, kWgsB, &p, &x, &y, &z), 0);
        // At latitude 1e-10, dividing Z by the sine would magnify a nanometre to 1e-9 / 1e-10 = 10
        // m of height with the latitude held, far beyond the micrometre allowed below.
        for (double dz : {0.0, 1e-9, -1e-9}) {
            geo_position back;
            ASSERT_EQ(geo_cartesian_to_geodetic(kWgsA, kWgsB, x, y, z + dz, &back), 0);
            EXPECT_NEAR(back.height, c.h, 1e-6) << dz;
            // A nanometre in Z turns the latitude by about 1.6e-16 radians, which stays inside
            // this tolerance. The longitude is not compared, as it has no meaning at the pole.
            EXPECT_NEAR(back.latitude, c.latRad, 1e-15) << dz;
        }
    }
}
