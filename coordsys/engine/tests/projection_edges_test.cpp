// Every projection kind at the edges of the world: both poles, the antimeridian, far outside its
// area. Each conversion either answers finite values that round-trip, or answers a code.
#include "coordsys/engine/tests/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Flat-earth distance in metres between two positions in radians, good enough for the tiny gaps a
// round trip leaves. East-west error is scaled by the cosine of p's latitude, so at a pole, where
// longitude has no meaning, two answers with different longitudes still count as the same point.
double edgeGroundMetres(const geo_position& p, const geo_position& q)
{
    // The remainder folds the difference into -pi to pi. Without it 180 and -180 degrees, the same
    // meridian, would come out a full turn of about 40,000 km apart.
    double dl = std::remainder(q.longitude - p.longitude, 2 * M_PI);
    const double c = std::cos(p.latitude);
    return std::hypot((q.latitude - p.latitude) * kWgsA, dl * kWgsA * c);
}

// Takes degrees, but only for the origin. Angles a case appends with d() must be multiplied by
// kDeg by the case itself.
Bytes edgeHead(double lat0Deg, double lon0Deg, double k0) { return projectionHead(lat0Deg * kDeg, lon0Deg * kDeg, 0, 0, k0); }

struct SweepCase {
    std::string name;
    std::int16_t kind;
    Bytes block;
    double a, b;
    // Kept apart from the block because some cases pass a zero origin in the head (krovak, for
    // one) and yet need points near their own area.
    double lon0Deg;               // points are also taken around this longitude
    double holds = 1e-3;          // round trip (metres on the ground) wherever the kind answers
};

std::vector<SweepCase> sweepCases()
{
    // The second axis is derived from the inverse flattening: 6378388 * (1 - 1/297) is about
    // 6356911.946 m.
    const double intlA = 6378388, intlB = 6378388 * (1 - 1 / 297.0);
    const double besselA = 6377397.155, besselB = 6377397.155 * (1 - 1 / 299.1528128);
    std::vector<SweepCase> c;
    c.push_back({"albers", 1, edgeHead(23, -96, 1).d(29.5 * kDeg).d(45.5 * kDeg), kWgsA, kWgsB, -96});
    c.push_back({"albers southern", 1, edgeHead(-32, 132, 1).d(-18 * kDeg).d(-36 * kDeg), kWgsA, kWgsB, 132});
    c.push_back({"cassini", 2, edgeHead(10.44, -61.33, 1), intlA, intlB, -61.33});
    c.push_back({"krovak", 3, edgeHead(0, 0, 1), besselA, besselB, 24.83});
    c.push_back({"lambert one parallel", 4, edgeHead(46.8, 2.34, 0.99987742).u8(1), kWgsA, kWgsB, 2.34});
    c.push_back({"lambert two parallels", 4, edgeHead(41.75, -120.5, 1).u8(2).d(43 * kDeg).d(45.5 * kDeg), kWgsA,
                 kWgsB, -120.5});
    c.push_back({"lambert southern", 4, edgeHead(-50, 145, 1).u8(2).d(-30 * kDeg).d(-60 * kDeg), kWgsA, kWgsB, 145});
    c.push_back({"mercator", 5, edgeHead(0, 110, 0.997), besselA, besselB, 110});
    c.push_back({"new zealand map grid", 6, edgeHead(0, 0, 1), intlA, intlB, 173});
    c.push_back({"oblique conformal cylindrical", 7, edgeHead(46.95, 7.44, 1), besselA, besselB, 7.44});
    c.push_back({"oblique mercator", 8,
                 edgeHead(4, 115, 0.99984).u8(0).u8(1).u8(1).d(53.31582047222222 * kDeg), kWgsA, kWgsB, 115});
    c.push_back({"oblique stereographic", 9, edgeHead(46.95, 7.44, 0.9999), besselA, besselB, 7.44});
    c.push_back({"oblique stereographic north pole", 9, edgeHead(90, 0, 0.994), kWgsA, kWgsB, 0});
    c.push_back({"oblique stereographic south pole", 9, edgeHead(-90, 0, 0.994), kWgsA, kWgsB, 0});
    c.push_back({"polar stereographic north", 11, edgeHead(70, -45, 1), kWgsA, kWgsB, -45});
    c.push_back({"polar stereographic south", 11, edgeHead(-71, 0, 1), kWgsA, kWgsB, 0});
    c.push_back({"polar stereographic at the pole", 11, edgeHead(-90, 0, 0.994), kWgsA, kWgsB, 0});
    c.push_back({"rd stereographic", 12, edgeHead(0, 0, 1), besselA, besselB, 5.39});
    c.push_back({"transverse mercator", 14, edgeHead(0, 9, 0.9996), kWgsA, kWgsB, 9});
    c.push_back({"transverse mercator origin north", 14, edgeHead(49, -2, 0.9996012717), kWgsA, kWgsB, -2});
    // Both axes are the same here, so the flattening is zero and formulas that divide by the
    // eccentricity meet their limit.
    c.push_back({"transverse mercator sphere", 14, edgeHead(0, 9, 0.9996), kWgsA, kWgsA, 9});
    c.push_back({"hungarian", 17, edgeHead(0, 0, 1), 6378160, 6378160 * (1 - 1 / 298.247167427), 19.05});
    c.push_back({"double stereographic", 18, edgeHead(52.156, 5.388, 0.9999079), besselA, besselB, 5.388});
    c.push_back({"double stereographic north pole", 18, edgeHead(90, 0, 0.994), kWgsA, kWgsB, 0});
    c.push_back({"double stereographic south pole", 18, edgeHead(-90, 0, 0.994), kWgsA, kWgsB, 0});
    return c;
}

std::vector<double> sweepLatitudes()
{
    // The values 89.99999 and -89.99999 lie about 1.1 m from a pole, close enough to show trouble
    // that the exact pole may hide behind a special case.
    return {-90, -89.99999, -89, -75, -60, -45, -30, -10, 0, 10, 30, 45, 60, 75, 89, 89.99999, 90};
}

std::vector<double> sweepLongitudes(double lon0)
{
    std::vector<double> v = {-180, -179.99999, -150, -90, -45, 0, 45, 90, 150, 179.99999, 180};
    // Offsets from the case's own meridian are folded back to -180 to 180: 173 + 20 = 193 becomes
    // -167. With the fixed values this makes 26 longitudes, so each case tries 17 * 26 = 442
    // points.
    for (double d : {-170.0, -100.0, -60.0, -35.0, -20.0, -6.0, -1.0, 0.0, 1.0, 6.0, 20.0, 35.0, 60.0, 100.0, 170.0})
        v.push_back(std::remainder(lon0 + d, 360.0));
    return v;
}

// A failed ASSERT leaves the test before geo_close_system is reached; TearDown still runs then, so
// geo_shutdown is called on that path too.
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
        // The count goes on rising after the eighth message, so the report shows the true number
        // of faults but only the first eight texts.
        if (count++ < 8)
            text << "\n  " << what;
    }
};

} // namespace

TEST_F(ProjectionEdgesTest, EveryKindAnswersAFiniteRoundTripOrACode)
{
    for (const SweepCase& sc : sweepCases()) {
        SCOPED_TRACE(sc.name);
        const std::int16_t slot = geo_open_system(1, sc.a, sc.b);
        // A negative slot means the system was not opened, and nothing after this could be judged,
        // hence ASSERT and not EXPECT.
        ASSERT_GE(slot, 0);
        ASSERT_EQ(geo_set_projection_kind(slot, sc.kind, sc.block.data(), sc.block.size()), 0);
        Faults faults;
        int answered = 0;
        // Forward, then back.
        for (double lat : sweepLatitudes())
            for (double lon : sweepLongitudes(sc.lon0Deg)) {
                char where[64];
                std::snprintf(where, sizeof where, "(%.5f, %.5f)", lat, lon);
                const geo_position in = geo(lat, lon, 10);
                grid_position g;
                // A refusal is a valid answer, so the point is passed over without a fault; only
                // an accepted conversion is held to finite values.
                if (geo_to_grid(slot, &in, &g) != 0)
                    continue;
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
                // Written as a negated comparison so that a NaN distance, for which every
                // comparison is false, is also recorded as a fault.
                if (!(off <= sc.holds))
                    faults.add(std::string("round trip ") + std::to_string(off) + " m at " + where);
            }
        // Inverse of grid points near and far, then forward and inverse again: the second
        // inverse must find the first one's point.
        const double far[] = {-4e7, -2e7, -1e7, -5e6, -2e6, -5e5, -1e5, 0, 1e5, 5e5, 2e6, 5e6, 1e7, 2e7, 4e7};
        // The 15 * 15 grid points are compared as geographic positions, not as grid values. A
        // point far outside the projection's area may come back as a position whose own grid image
        // lies elsewhere, which is allowed; from that position on, the conversions must agree.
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
        // EXPECT lets the loop go on, so one failing kind does not hide the results of the kinds
        // after it.
        EXPECT_EQ(faults.count, 0) << faults.text.str();
        // Guards against an empty pass: a kind that refused every point would have no faults
        // either. Only complete round trips of the first sweep count, not those that start from
        // grid points.
        EXPECT_GT(answered, 0);
        geo_close_system(slot);
    }
}
