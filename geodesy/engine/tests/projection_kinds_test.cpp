// The projection kinds' own behaviour: pools and codes, blocks through the CSIB, the UK national
// grid's shift grids, the Denmark zones, and the kinds' special answers.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_projection_kinds.h"
#include "geodesy/engine/tests/EngineTestUtil.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <functional>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

class ProjectionKindsTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override
    {
        geo_shutdown();
        for (int zone = 1; zone <= 3; ++zone)
            geo_denmark_set_zone_tables(zone, nullptr);
    }
};

Bytes headDeg(double lat0, double lon0, double k0, double fn = 0, double fe = 0)
{
    return projectionHead(lat0 * kDeg, lon0 * kDeg, fn, fe, k0);
}

// A block of every kind that opens without outside data.
struct KindBlock {
    std::int16_t kind;
    Bytes block;
};
std::vector<KindBlock> kindBlocks()
{
    return {
        {1, headDeg(23, -96, 1, 100, 200).d(29.5 * kDeg).d(45.5 * kDeg)},
        {2, headDeg(10.4, -61.3, 0.9999, 5, 6)},
        {3, headDeg(0, 0, 1)},
        {4, headDeg(46.8, 2.3, 0.9998, 7, 8).u8(1)},
        {4, headDeg(41.75, -120.5, 1, 9, 10).u8(2).d(43 * kDeg).d(45.5 * kDeg)},
        {5, headDeg(0, 110, 0.997, 11, 12)},
        {6, headDeg(0, 0, 1)},
        {7, headDeg(46.95, 7.44, 1, 13, 14)},
        {8, headDeg(4, 115, 0.99984, 15, 16).u8(0).u8(1).u8(1).d(53.3 * kDeg)},
        {8, headDeg(45, 0, 0.9996).u8(2).u8(0).u8(0).d(40 * kDeg).d(-75 * kDeg).d(50 * kDeg).d(-60 * kDeg)},
        {9, headDeg(46.95, 7.44, 0.9999, 17, 18)},
        {10, headDeg(47.1, 8.3, 1.00001, 19, 20).d(0.2).d(512).d(465)},
        {11, headDeg(-71, 10, 1, 21, 22)},
        {12, headDeg(0, 0, 1)},
        {13, Bytes().zeros(50).d(4331297).d(567555).d(4633133).d(5000).d(10000).d(100).d(1e-5).d(-2e-5).d(0.3).d(1.00001)},
        {17, headDeg(0, 0, 1)},
        {18, headDeg(52.1, 5.4, 0.9999079, 23, 24)},
    };
}

geo_position pointFor(std::int16_t kind)
{
    switch (kind) {
    case 1: return geo(40, -100, 10);
    case 2: return geo(10.6, -61.1, 10);
    case 3: return geo(50, 15, 10);
    case 4: return geo(45, -118, 10);
    case 5: return geo(20, 115, 10);
    case 6: return geo(-40, 175, 10);
    case 7: case 9: return geo(47.2, 8.1, 10);
    case 8: return geo(5, 116, 10);
    case 10: return geo(47.12, 8.33, 10);
    case 11: return geo(-80, 40, 10);
    case 12: return geo(52.3, 5.1, 10);
    case 13: return geo(46.9, 7.5, 10);
    case 17: return geo(47.5, 19.0, 10);
    default: return geo(52.3, 5.1, 10);
    }
}

std::vector<double> doubleParams(std::int16_t slot)
{
    std::vector<double> out;
    const std::int16_t count = geo_get_projection_param_count(slot);
    const std::int16_t kind = geo_get_projection_kind(slot);
    for (std::int16_t i = 0; i < count; ++i) {
        const void* p = geo_get_projection_param_address(slot, i);
        const bool byte = (kind == 4 && i == 5) || (kind == 8 && i >= 5 && i <= 7) || (kind == 11 && i == 5);
        out.push_back(p == nullptr ? -1e300 : byte ? *static_cast<const std::uint8_t*>(p) : *static_cast<const double*>(p));
    }
    return out;
}

} // namespace

// Every kind's block survives the CSIB: written by the slot, read into a new slot, the same
// parameters and the same grid coordinates; the fixed earth radius stays off.
TEST_F(ProjectionKindsTest, BlocksRoundTripThroughTheCsib)
{
    for (const KindBlock& kb : kindBlocks()) {
        SCOPED_TRACE(kb.kind);
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        ASSERT_EQ(geo_set_projection_kind(slot, kb.kind, kb.block.data(), kb.block.size()), 0);
        const geo_slot* s = geo_slot_record(slot);
        EXPECT_EQ(s->projection.params_size(s->projection_instance, 1), static_cast<std::int32_t>(kb.block.size()));
        const std::uint16_t size = geo_csib_size(slot, 1);
        ASSERT_GT(size, 0);
        std::vector<std::uint8_t> csib(size);
        ASSERT_EQ(geo_write_csib(slot, csib.data(), 1), 0);
        const std::int16_t copy = geo_read_csib(csib.data(), csib.size());
        ASSERT_GE(copy, 0);
        EXPECT_EQ(geo_slot_record(copy)->radius_given, 0);
        EXPECT_EQ(geo_get_projection_kind(copy), kb.kind);
        EXPECT_EQ(doubleParams(copy), doubleParams(slot));
        const geo_position p = pointFor(kb.kind);
        grid_position a, b;
        ASSERT_EQ(geo_to_grid(slot, &p, &a), 0);
        ASSERT_EQ(geo_to_grid(copy, &p, &b), 0);
        EXPECT_EQ(a.north, b.north);
        EXPECT_EQ(a.east, b.east);
        geo_close_system(copy);
        geo_close_system(slot);
    }
}

// Pools of five, and each kind's own codes for a full pool, an instance outside the pool and an
// instance that is not open.
TEST_F(ProjectionKindsTest, PoolsAnswerWithTheirKindsCodes)
{
    struct PoolCase {
        std::int16_t kind, full, bad, notOpen;
    };
    const PoolCase cases[] = {
        {1, -601, -602, -605},    {2, -701, -702, -704},    {4, -901, -902, -905},    {5, -1001, -1002, -1005},
        {7, -1201, -1202, -1205}, {8, -1301, -1302, -1305}, {9, -1401, -1402, -1405}, {10, -1501, -1502, -1504},
        {11, -1601, -1602, -1605}, {13, -1801, -1802, -1804}, {17, -3001, -2902, -2904}, {18, -3101, -3103, -3104},
    };
    const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
    for (const PoolCase& pc : cases) {
        SCOPED_TRACE(pc.kind);
        Bytes block;
        for (const KindBlock& kb : kindBlocks())
            if (kb.kind == pc.kind) {
                block = kb.block;
                break;
            }
        projection_functions t;
        ASSERT_TRUE(geo_projection_table(pc.kind, &t));
        for (int i = 0; i < 5; ++i) {
            geo_block b{block.data(), block.size()};
            ASSERT_EQ(t.open(slot, &b), i);
        }
        geo_block b{block.data(), block.size()};
        EXPECT_EQ(t.open(slot, &b), pc.full);
        EXPECT_EQ(t.close(-1), pc.bad);
        EXPECT_EQ(t.close(5), pc.bad);
        EXPECT_EQ(t.close(2), 0);
        EXPECT_EQ(t.close(2), pc.notOpen);
        std::vector<std::uint8_t> dest(200);
        if (pc.kind != 17) {  // the Hungarian block holds fixed values whatever the instance
            EXPECT_EQ(t.write_params(2, dest.data(), 1), pc.notOpen);
        }
        b = geo_block{block.data(), block.size()};
        EXPECT_EQ(t.open(slot, &b), 2);  // the lowest free record
        EXPECT_EQ(t.param_address(0, t.param_count()), nullptr);
        for (std::int16_t i = 0; i < 5; ++i)
            EXPECT_EQ(t.close(i), 0);
        // A block cut short opens nothing.
        geo_block shortBlock{block.data(), block.size() - 1};
        if (pc.kind != 17) {
            EXPECT_EQ(t.open(slot, &shortBlock), GEO_ERR_BLOCK);
        } else {
            EXPECT_EQ(t.close(t.open(slot, &shortBlock)), 0);  // the block is not read at all
        }
    }
}

// Scale factors: the kinds without a formula say so, the fixed kinds answer their constants.
TEST_F(ProjectionKindsTest, PointScaleFactorAnswers)
{
    struct ScaleCase {
        std::int16_t kind;
        std::int16_t code;
        double k;  // expected k; NaN when k must stay as it was
    };
    const ScaleCase cases[] = {
        {2, GEO_ERR_NO_SCALE_FACTOR, 0}, {17, GEO_ERR_NUMERIC_SCALE, std::nan("")}, {13, GEO_ERR_NUMERIC_SCALE, 1},
        {12, 0, 0.9999079},            {6, 0, 1},                                  {10, 0, 1.00001},
    };
    for (const ScaleCase& sc : cases) {
        SCOPED_TRACE(sc.kind);
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        for (const KindBlock& kb : kindBlocks()) {
            if (kb.kind == sc.kind) {
                ASSERT_EQ(geo_set_projection_kind(slot, kb.kind, kb.block.data(), kb.block.size()), 0);
            }
        }
        const geo_slot* s = geo_slot_record(slot);
        double k = 42;
        const geo_position p = pointFor(sc.kind);
        EXPECT_EQ(s->projection.point_scale_factor(s->projection_instance, &p, &k), sc.code);
        if (std::isnan(sc.k)) {
            EXPECT_EQ(k, 42);
        } else {
            EXPECT_EQ(k, sc.k);
        }
        geo_close_system(slot);
    }
}

// Origins map to the grid origin and back; the fixed kinds ignore the slot's ellipsoid.
TEST_F(ProjectionKindsTest, OriginsAndFixedKinds)
{
    struct OriginCase {
        std::int16_t kind;
        Bytes block;
        double lat, lon;  // the natural origin, degrees
    };
    const OriginCase cases[] = {
        {1, headDeg(23, -96, 1).d(29.5 * kDeg).d(45.5 * kDeg), 23, -96},
        {2, headDeg(10.4, -61.3, 0.9999), 10.4, -61.3},
        {4, headDeg(46.8, 2.3, 0.9998).u8(1), 46.8, 2.3},
        {5, headDeg(33, 110, 0.997), 0, 110},  // the origin latitude of a Mercator block is ignored
        {7, headDeg(46.95, 7.44, 1), 46.95, 7.44},
        {9, headDeg(46.95, 7.44, 0.9999), 46.95, 7.44},
        {11, headDeg(90, 10, 0.994), 90, 10},
        {12, headDeg(0, 0, 1), 0.9102967268933169 / kDeg, 0.09403203751960199 / kDeg},
        {18, headDeg(52.1, 5.4, 0.9999079), 52.1, 5.4},
        {6, headDeg(0, 0, 1), -41, 173},
    };
    for (const OriginCase& oc : cases) {
        SCOPED_TRACE(oc.kind);
        for (const double a : {kWgsA, 6377397.155}) {
            const std::int16_t slot = geo_open_system(1, a, a * (1 - 1 / 299.0));
            ASSERT_EQ(geo_set_projection_kind(slot, oc.kind, oc.block.data(), oc.block.size()), 0);
            const geo_position p = geo(oc.lat, oc.lon, 3);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
            EXPECT_NEAR(g.north, 0, 1e-6);
            EXPECT_NEAR(g.east, 0, 1e-6);
            grid_position zero;
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &zero, &back), 0);
            EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
            if (oc.kind != 11) {  // the pole has no longitude of its own
                EXPECT_NEAR(back.longitude, p.longitude, 1e-9);
            }
            geo_close_system(slot);
        }
    }
    // The Krovak grid origin is the cone's origin, 24 degrees 50 minutes east of Greenwich.
    {
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        const Bytes b = headDeg(0, 0, 1);
        ASSERT_EQ(geo_set_projection_kind(slot, 3, b.data(), b.size()), 0);
        grid_position zero;
        geo_position back;
        ASSERT_EQ(geo_to_geographic(slot, &zero, &back), 0);
        EXPECT_EQ(back.latitude, 1.042966852996137);
        EXPECT_NEAR(back.longitude, (24 + 50 / 60.0) * kDeg, 1e-15);
        // It answers far from its area, both ways; only the sliver about the meridian opposite
        // its origin, where two meridians would meet on the grid, is refused.
        for (const geo_position p : {geo(35, 0), geo(65, 40), geo(-30, 100), geo(0, -155.0), geo(10, -155.3)}) {
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0) << p.latitude / kDeg << " " << p.longitude / kDeg;
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            EXPECT_NEAR(back.latitude, p.latitude, 1e-10);
            EXPECT_NEAR(back.longitude, p.longitude, 1e-10);
        }
        for (const geo_position p : {geo(0, -155.17), geo(49.5, -155.1), geo(-60, -155.25)}) {
            grid_position g;
            EXPECT_EQ(geo_to_grid(slot, &p, &g), -802) << p.latitude / kDeg << " " << p.longitude / kDeg;
        }
        geo_close_system(slot);
    }
    // RD, Krovak and Hungarian give the same coordinates on any ellipsoid and with any block.
    for (const std::int16_t kind : {std::int16_t(3), std::int16_t(12), std::int16_t(17)}) {
        grid_position g[2];
        int i = 0;
        for (const double a : {kWgsA, 6377397.155}) {
            const std::int16_t slot = geo_open_system(1, a, a * (1 - 1 / 299.0));
            const Bytes b = headDeg(10, 10, 2);
            ASSERT_EQ(geo_set_projection_kind(slot, kind, b.data(), b.size()), 0);
            const geo_position p = pointFor(kind);
            ASSERT_EQ(geo_to_grid(slot, &p, &g[i++]), 0);
            geo_close_system(slot);
        }
        EXPECT_EQ(g[0].north, g[1].north);
        EXPECT_EQ(g[0].east, g[1].east);
    }
}

TEST_F(ProjectionKindsTest, ObliqueMercatorTwoPointsAcrossTheAntimeridian)
{
    const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
    Bytes b = headDeg(-17, 0, 1);
    b.u8(2).u8(1).u8(1).d(-16 * kDeg).d(178 * kDeg).d(-18 * kDeg).d(-178 * kDeg);
    ASSERT_EQ(geo_set_projection_kind(slot, 8, b.data(), b.size()), 0);
    // The second longitude is moved by a full turn and stays moved; the centre longitude is the
    // computed one, near the antimeridian.
    EXPECT_NEAR(*static_cast<double*>(geo_get_projection_param_address(slot, 12)), 182 * kDeg, 1e-12);
    const double centre = *static_cast<double*>(geo_get_projection_param_address(slot, 1));
    EXPECT_LT(std::fabs(std::remainder(centre - M_PI, 2 * M_PI)), 3 * kDeg);
    EXPECT_NE(centre, 0.0);
    for (const auto& [lat, lon] : std::vector<std::pair<double, double>>{{-16, 178}, {-18, -178}, {-17.2, 179.9}}) {
        const geo_position p = geo(lat, lon);
        grid_position g;
        ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
        geo_position back;
        ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
        EXPECT_NEAR(back.latitude, p.latitude, 1e-11);
        EXPECT_NEAR(std::remainder(back.longitude - p.longitude, 2 * M_PI), 0, 1e-11);
    }
    geo_close_system(slot);
}

// The centre of the projection lies on the central line (skew east 0) whichever way the line is
// given, an azimuth at the equator of the projection past 90 degrees included: the natural
// origin's longitude follows the azimuth in each of its quadrants. Measured from the centre, a line
// whose azimuths stay within 90 degrees has the centre at the grid's origin, skew or rectified.
TEST_F(ProjectionKindsTest, ObliqueMercatorCentreLiesOnTheCentralLine)
{
    const struct {
        std::uint8_t variant;
        double angle;
        bool atOrigin;
    } cases[] = {{0, 53.3, true}, {0, -30, true}, {0, 120, true}, {1, 40, true},
                 {1, -60, true},  {1, 135, false}, {1, -150, false}};
    for (const auto& c : cases) {
        for (const std::uint8_t rectify : {0, 1}) {
            const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
            Bytes b = headDeg(4, 115, 0.99984);
            b.u8(c.variant).u8(rectify).u8(1).d(c.angle * kDeg);
            ASSERT_EQ(geo_set_projection_kind(slot, 8, b.data(), b.size()), 0) << c.angle;
            const geo_position centre = geo(4, 115);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &centre, &g), 0);
            if (rectify == 0) EXPECT_NEAR(g.east, 0, 1e-6) << int(c.variant) << " " << c.angle;
            if (c.atOrigin) {
                EXPECT_NEAR(g.north, 0, 1e-6) << int(c.variant) << " " << c.angle << " " << int(rectify);
                EXPECT_NEAR(g.east, 0, 1e-6) << int(c.variant) << " " << c.angle << " " << int(rectify);
            }
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            EXPECT_NEAR(back.latitude, centre.latitude, 1e-11);
            EXPECT_NEAR(back.longitude, centre.longitude, 1e-11);
            geo_close_system(slot);
        }
    }
}

// The double stereographic latitude iteration is bounded: a grid point that gives no latitude (not
// finite) ends with a code instead of looping; far points reach the antipode; the origin itself
// maps back to the origin.
TEST_F(ProjectionKindsTest, DoubleStereographicInverseIsBounded)
{
    const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
    const Bytes b = headDeg(52.1, 5.4, 0.9999079);
    ASSERT_EQ(geo_set_projection_kind(slot, 18, b.data(), b.size()), 0);
    for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        grid_position g;
        g.north = bad;
        g.east = 1000;
        geo_position out;
        EXPECT_EQ(geo_to_geographic(slot, &g, &out), -3105) << bad;
    }
    grid_position far;
    far.north = 1e200;
    far.east = 1e200;
    geo_position antipode;
    EXPECT_EQ(geo_to_geographic(slot, &far, &antipode), 0);
    grid_position origin;
    geo_position out;
    ASSERT_EQ(geo_to_geographic(slot, &origin, &out), 0);
    EXPECT_DOUBLE_EQ(out.latitude, 52.1 * kDeg);
    EXPECT_DOUBLE_EQ(out.longitude, 5.4 * kDeg);
    geo_close_system(slot);
}

namespace {

// A plane grid over the national grid (north 0 to 1300 km, east 0 to 700 km) with linear values.
std::vector<std::uint8_t> ukShiftGrid(double c, double perNorth, double perEast)
{
    gridfile::GridFileHeader h = gridHeader(0, 1300000, 0, 700000, 100000, 100000);
    h.flags = gridfile::kPlaneGrid;
    std::vector<double> values;
    for (int row = 0; row < h.rowCount; ++row)
        for (int col = 0; col < h.columnCount; ++col)
            values.push_back(c + perNorth * row * 100000 + perEast * col * 100000);
    return gridFileBytes(h, values);
}

double ukNorth(double n, double e) { return 0.12 + 2e-7 * n + 1e-6 * e; }
double ukEast(double n, double e) { return -0.2 + 3e-7 * n - 1e-7 * e; }

Bytes ukBlock(const std::vector<std::uint8_t>& north, const std::vector<std::uint8_t>& east)
{
    Bytes b = headDeg(49, -2, 0.9996012717, -100000, 400000);
    b.text("north.grd").raw(north).text("east.grd").raw(east);
    return b;
}

int gridSlotsInUse()
{
    int n = 0;
    for (std::int16_t i = 0; i < GEO_GRID_SLOT_COUNT; ++i)
        n += geo_grid_param_address(i, 0) != nullptr;
    return n;
}

} // namespace

// The UK national grid: transverse Mercator on GRS 80 plus the shifts of the two grids, against
// PROJ's tmerc plus the same linear shifts; the inverse removes the shifts again.
TEST_F(ProjectionKindsTest, UkNationalGridAddsAndRemovesTheShifts)
{
    const std::int16_t slot = geo_open_system(0, 6378249.145, 6356514.87);  // not the kind's ellipsoid
    const Bytes b = ukBlock(ukShiftGrid(0.12, 2e-7, 1e-6), ukShiftGrid(-0.2, 3e-7, -1e-7));
    ASSERT_EQ(geo_set_projection_kind(slot, 15, b.data(), b.size()), 0);
    EXPECT_EQ(gridSlotsInUse(), 2);
    EXPECT_STREQ(static_cast<const char*>(geo_get_projection_param_address(slot, 6)), "north.grd");
    EXPECT_STREQ(static_cast<const char*>(geo_get_projection_param_address(slot, 7)), "east.grd");
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* tm = proj_create(ctx, "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 "
                              "+a=6378137 +b=6356752.3141");
    ASSERT_NE(tm, nullptr);
    for (double lat = 50; lat <= 58.5; lat += 1.7)
        for (double lon = -6; lon <= 1.7; lon += 1.1) {
            SCOPED_TRACE(::testing::Message() << lat << ", " << lon);
            const geo_position p = geo(lat, lon, 7);
            grid_position g;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
            const PJ_COORD o = proj_trans(tm, PJ_FWD, proj_coord(lon * kDeg, lat * kDeg, 0, 0));
            const double N = o.xy.y, E = o.xy.x;
            EXPECT_NEAR(g.north, N + 100000 + ukNorth(N, E), 1e-3);
            EXPECT_NEAR(g.east, E - 400000 + ukEast(N, E), 1e-3);
            geo_position back;
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            EXPECT_NEAR(back.latitude, p.latitude, 1e-11);
            EXPECT_NEAR(back.longitude, p.longitude, 1e-11);
        }
    // Outside the shift grids both directions fail with the grid module's code.
    const geo_position far = geo(40, -2);
    grid_position g;
    EXPECT_EQ(geo_to_grid(slot, &far, &g), GEO_GRID_ERR_OUTSIDE);
    g.north = -900000;
    g.east = 0;
    geo_position back;
    EXPECT_EQ(geo_to_geographic(slot, &g, &back), GEO_GRID_ERR_OUTSIDE);
    proj_destroy(tm);
    proj_context_destroy(ctx);
    // Closing the system closes both grids.
    geo_close_system(slot);
    EXPECT_EQ(gridSlotsInUse(), 0);
}

// An open that fails after the north grid was opened closes it again: failing opens never use up
// the twenty grid slots.
TEST_F(ProjectionKindsTest, UkNationalGridFailedOpenKeepsNoGrid)
{
    const std::int16_t slot = geo_open_system(0, kWgsA, kWgsB);
    std::vector<std::uint8_t> broken = ukShiftGrid(0, 0, 0);
    broken.resize(broken.size() - 10);  // the east grid is cut short
    const Bytes bad = ukBlock(ukShiftGrid(0, 0, 0), broken);
    for (int i = 0; i < GEO_GRID_SLOT_COUNT + 5; ++i)
        ASSERT_LT(geo_set_projection_kind(slot, 15, bad.data(), bad.size()), 0);
    EXPECT_EQ(gridSlotsInUse(), 0);
    const Bytes good = ukBlock(ukShiftGrid(0, 0, 0), ukShiftGrid(0, 0, 0));
    ASSERT_EQ(geo_set_projection_kind(slot, 15, good.data(), good.size()), 0);

    // With every transverse Mercator record taken before the kind's first open, the open fails with
    // the transverse Mercator pool's code and keeps no grid.
    geo_close_system(slot);
    resetEngine();
    std::int16_t tmSlots[5];
    const Bytes tmHead = headDeg(0, 0, 1);
    for (std::int16_t& s : tmSlots) {
        s = geo_open_system(0, kWgsA, kWgsB);
        ASSERT_EQ(geo_set_projection_kind(s, 14, tmHead.data(), tmHead.size()), 0);
    }
    ASSERT_EQ(geo_open_system(0, kWgsA, kWgsB), -19);  // five slots hold the five records: use the table
    projection_functions t;
    ASSERT_TRUE(geo_projection_table(15, &t));
    geo_block block{good.data(), good.size()};
    EXPECT_EQ(t.open(tmSlots[0], &block), -1901);
    EXPECT_EQ(gridSlotsInUse(), 0);
    // Once a record is free the next open takes it.
    geo_close_system(tmSlots[4]);
    block = geo_block{good.data(), good.size()};
    const std::int16_t instance = t.open(tmSlots[0], &block);
    ASSERT_GE(instance, 0);
    EXPECT_EQ(t.close(instance), 0);
    EXPECT_EQ(gridSlotsInUse(), 0);
}

namespace {

// Degree-one zone tables that move the UTM coordinates by a fixed offset: forward
// (x, y) -> (x - rx + cx, y - ry + cy), reverse the other way.
struct ShiftTables {
    std::vector<double> forward, reverse;
    geo_denmark_zone_tables tables;
    ShiftTables(double rx, double ry, double cx, double cy, bool spoilReverse = false)
    {
        forward = {1, cx, 1, 0, rx, cy, 1, 0, ry};
        reverse = {1, rx, 1, 0, cx, ry, 1, 0, cy};
        if (spoilReverse)
            reverse[1] += 0.07;  // the check back misses by more than 0.06 m
        tables.forward = forward.data();
        tables.forward_count = forward.size();
        tables.reverse = reverse.data();
        tables.reverse_count = reverse.size();
        const double fw[4] = {5900000, 6500000, 300000, 900000};
        const double rw[4] = {-100000, 500000, -100000, 500000};
        for (int i = 0; i < 4; ++i) {
            tables.forward_window[i] = fw[i];
            tables.reverse_window[i] = rw[i];
        }
    }
};

Bytes denmarkBlock(std::uint8_t zone)
{
    Bytes b = headDeg(0, 0, 1);
    b.u8(zone);
    return b;
}

} // namespace

// Without its polynomial tables a Denmark zone cannot be opened, and a failed open keeps nothing.
TEST_F(ProjectionKindsTest, DenmarkZonesWithoutTablesAreRefused)
{
    const std::int16_t slot = geo_open_system(1, 6378388, 6356911.946);
    for (std::uint8_t zone : {1, 2, 3}) {
        const Bytes b = denmarkBlock(zone);
        EXPECT_EQ(geo_set_projection_kind(slot, 16, b.data(), b.size()), GEO_DENMARK_ERR_NO_TABLES);
    }
    const Bytes other = denmarkBlock(4);
    EXPECT_EQ(geo_set_projection_kind(slot, 16, other.data(), other.size()), GEO_ERR_RANGE);
    double x, y;
    EXPECT_EQ(geo_denmark_zone_polynomial(6200000, 500000, &x, &y, 1, 1), GEO_DENMARK_ERR_NO_TABLES);
    // Tables whose length does not fit their degree are refused.
    ShiftTables t(6211357.565339, 535887.734971, 179608.42195, 259884.1271);
    t.tables.forward_count -= 1;
    EXPECT_EQ(geo_denmark_set_zone_tables(1, &t.tables), GEO_ERR_RANGE);
    // No transverse Mercator record was taken by the refused opens.
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(openTmSlot(0, 0, 1), 0);
}

// With tables supplied, each open has its own transverse Mercator record: a second open with
// another zone gets that zone's central meridian and its slot's ellipsoid.
TEST_F(ProjectionKindsTest, DenmarkZonesProjectOnTheirOwnRecords)
{
    ShiftTables z1(6211357.565339, 535887.734971, 179608.42195, 259884.1271);
    ShiftTables z3(6109645.68068, 495134.215516, 52222.355954, 47875.442993);
    z3.tables.forward_window[0] = 6000000;
    z3.tables.forward_window[1] = 6200000;
    z3.tables.forward_window[2] = 400000;
    z3.tables.forward_window[3] = 600000;
    ASSERT_EQ(geo_denmark_set_zone_tables(1, &z1.tables), 0);
    ASSERT_EQ(geo_denmark_set_zone_tables(3, &z3.tables), 0);

    const std::int16_t s1 = geo_open_system(1, 6378388, 6356911.946);
    const Bytes b1 = denmarkBlock(1);
    ASSERT_EQ(geo_set_projection_kind(s1, 16, b1.data(), b1.size()), 0);
    const std::int16_t s3 = geo_open_system(1, kWgsA, kWgsB);
    const Bytes b3 = denmarkBlock(3);
    ASSERT_EQ(geo_set_projection_kind(s3, 16, b3.data(), b3.size()), 0);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(geo_get_projection_param_address(s1, 1)), 9 * kDeg);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(geo_get_projection_param_address(s3, 1)), 15 * kDeg);
    EXPECT_EQ(*static_cast<std::uint8_t*>(geo_get_projection_param_address(s3, 5)), 3);

    // Zone 3 against PROJ's UTM 33 on the slot's own ellipsoid, carried by the zone's offsets.
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* utm = proj_create(ctx, "+proj=utm +zone=33 +ellps=WGS84");
    const geo_position p = geo(55.1, 14.8, 3);
    grid_position g;
    ASSERT_EQ(geo_to_grid(s3, &p, &g), 0);
    const PJ_COORD o = proj_trans(utm, PJ_FWD, proj_coord(14.8 * kDeg, 55.1 * kDeg, 0, 0));
    EXPECT_NEAR(g.north, o.xy.y - 6109645.68068 + 52222.355954, 1e-3);
    EXPECT_NEAR(g.east, -(o.xy.x - 495134.215516 + 47875.442993 - 500000), 1e-3);
    geo_position back;
    ASSERT_EQ(geo_to_geographic(s3, &g, &back), 0);
    EXPECT_NEAR(back.latitude, p.latitude, 1e-11);
    EXPECT_NEAR(back.longitude, p.longitude, 1e-11);
    proj_destroy(utm);
    proj_context_destroy(ctx);

    // The block of each names its own zone and central meridian.
    for (const std::int16_t s : {s1, s3}) {
        std::vector<std::uint8_t> csib(geo_csib_size(s, 1));
        ASSERT_EQ(geo_write_csib(s, csib.data(), 1), 0);
        const std::int16_t copy = geo_read_csib(csib.data(), csib.size());
        ASSERT_GE(copy, 0);
        EXPECT_EQ(*static_cast<double*>(geo_get_projection_param_address(copy, 1)),
                  *static_cast<double*>(geo_get_projection_param_address(s, 1)));
        geo_close_system(copy);
    }
    // Closing gives the transverse Mercator records back.
    geo_close_system(s1);
    geo_close_system(s3);
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(openTmSlot(0, 0, 1), 0);
}

namespace {

// A zone table of the given degree that moves its inputs by a fixed offset: output 1 is
// input 1 - reference 1 + c1, output 2 input 2 - reference 2 + c2; the higher terms are zero.
std::string shiftTableText(int zone, int direction, int degree, double c1, double r1, double c2, double r2)
{
    const int m = (degree + 1) * (degree + 2) / 2 + 1;
    std::vector<double> t(2 * m + 1, 0.0);
    t[0] = degree;
    t[1] = c1;
    t[2] = 1;
    t[m] = r1;
    t[m + 1] = c2;
    t[m + 2] = 1;
    t[2 * m] = r2;
    std::string out = "# zone " + std::to_string(zone) + "\n" + std::to_string(zone) + " " + std::to_string(direction);
    char number[64];
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.17g", i % 6 == 0 ? "\n" : " ", t[i]);
        out += number;
    }
    return out + "\n";
}

// Zone 1's two tables as shifts between the references the zone's tables carry.
std::string zoneOneTables(int degree = 11)
{
    return shiftTableText(1, 1, degree, 179608.42195, 6211357.565339, 259884.1271, 535887.734971) +
           shiftTableText(1, -1, degree, 6211357.5431, 179608.367287, 535887.734971, 259884.1271);
}

} // namespace

// A zone's tables come from the zone table file of the data directories at its first open; a
// file that is not whole, not numbers or not the zone's tables is refused and installs nothing.
TEST_F(ProjectionKindsTest, DenmarkZoneTablesAreReadFromTheDataDirectory)
{
    suite_testing::TempDir dir;
    const char* dirs[] = {dir.path().c_str()};
    ASSERT_EQ(geo_set_data_directories(dirs, 1), 0);
    const std::int16_t slot = geo_open_system(1, 6378388, 6356911.946);
    const Bytes b1 = denmarkBlock(1);
    EXPECT_EQ(geo_set_projection_kind(slot, 16, b1.data(), b1.size()), GEO_DENMARK_ERR_NO_TABLES);

    const std::string good = zoneOneTables();
    struct Bad {
        const char* what;
        std::string text;
    };
    const Bad bad[] = {
        {"cut short", good.substr(0, good.size() - 40)},
        {"a word among the numbers", good + "1 1 x\n"},
        {"another degree", zoneOneTables(4)},
        {"the other zone's references", shiftTableText(2, 1, 11, 179608.42195, 6211357.565339, 0, 535887.734971)},
        {"a table twice", good + shiftTableText(1, 1, 11, 179608.42195, 6211357.565339, 259884.1271, 535887.734971)},
        {"no zone", good + "4 1 1\n"},
        {"garbage", std::string("\x01\xff\x00 7", 5)},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.what);
        dir.write(GEO_DENMARK_TABLE_FILE, c.text);
        EXPECT_EQ(geo_set_projection_kind(slot, 16, b1.data(), b1.size()), GEO_DENMARK_ERR_BAD_TABLES);
        double x, y;
        EXPECT_EQ(geo_denmark_zone_polynomial(6200000, 600000, &x, &y, 1, 1), GEO_DENMARK_ERR_NO_TABLES);
    }

    // Zone 1's tables alone: zone 1 opens and projects through them, zone 3 still has none.
    dir.write(GEO_DENMARK_TABLE_FILE, good);
    ASSERT_EQ(geo_set_projection_kind(slot, 16, b1.data(), b1.size()), 0);
    double x = 0, y = 0;
    EXPECT_EQ(geo_denmark_zone_polynomial(6211357.565339, 535887.734971, &x, &y, 1, 1), 0);
    EXPECT_DOUBLE_EQ(x, 179608.42195);
    EXPECT_DOUBLE_EQ(y, 259884.1271);
    // The windows are the zone's own: its forward window ends at 6500000.
    EXPECT_EQ(geo_denmark_zone_polynomial(6500000, 600000, &x, &y, 1, 1), -2);
    const geo_position p = geo(56.1, 9.4, 20);
    grid_position g;
    ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
    geo_position back;
    ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
    EXPECT_NEAR(back.latitude, p.latitude, 1e-8);
    EXPECT_NEAR(back.longitude, p.longitude, 1e-8);
    const std::int16_t other = geo_open_system(1, 6378388, 6356911.946);
    const Bytes b3 = denmarkBlock(3);
    EXPECT_EQ(geo_set_projection_kind(other, 16, b3.data(), b3.size()), GEO_DENMARK_ERR_NO_TABLES);
}

// The zone polynomial: strict windows, the reference point gives the first coefficients, and a
// check back that misses by 0.06 m or more fails.
TEST_F(ProjectionKindsTest, DenmarkZonePolynomialChecks)
{
    ShiftTables z1(6211357.565339, 535887.734971, 179608.42195, 259884.1271);
    ASSERT_EQ(geo_denmark_set_zone_tables(1, &z1.tables), 0);
    double x = 0, y = 0;
    EXPECT_EQ(geo_denmark_zone_polynomial(6211357.565339, 535887.734971, &x, &y, 1, 1), 0);
    EXPECT_DOUBLE_EQ(x, 179608.42195);
    EXPECT_DOUBLE_EQ(y, 259884.1271);
    struct WindowCase {
        double x, y;
        int direction;
        std::int16_t code;
    };
    const WindowCase cases[] = {
        {5900000, 600000, 1, -2},  {6500000, 600000, 1, -2}, {6200000, 300000, 1, -2}, {6200000, 900000, 1, -2},
        {5900000.001, 600000, 1, 0}, {-100000, 0, -1, -2},   {0, 0, -1, 0},            {6200000, 600000, 0, -1},
    };
    for (const WindowCase& wc : cases)
        EXPECT_EQ(geo_denmark_zone_polynomial(wc.x, wc.y, &x, &y, 1, wc.direction), wc.code) << wc.x << " " << wc.y;
    ShiftTables spoilt(6211357.565339, 535887.734971, 179608.42195, 259884.1271, true);
    ASSERT_EQ(geo_denmark_set_zone_tables(1, &spoilt.tables), 0);
    EXPECT_EQ(geo_denmark_zone_polynomial(6200000, 600000, &x, &y, 1, 1), -1);
}

// The conic kinds' conventions: longitudes are brought into -pi..pi before projecting, and the
// Albers inverse iteration recovers latitudes from near the equator to near the pole.
TEST_F(ProjectionKindsTest, ConicKindsWrapLongitudesAndRecoverLatitudes)
{
    const Bytes albers = headDeg(0, 0, 1).d(20 * kDeg).d(60 * kDeg);
    const Bytes lambert = headDeg(45, 0, 1).u8(1);
    for (const auto& [kind, block] : {std::pair<std::int16_t, Bytes>{1, albers}, {4, lambert}}) {
        SCOPED_TRACE(kind);
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        ASSERT_EQ(geo_set_projection_kind(slot, kind, block.data(), block.size()), 0);
        const geo_position east350 = geo(50, 350), west10 = geo(50, -10);
        grid_position a, b;
        ASSERT_EQ(geo_to_grid(slot, &east350, &a), 0);
        ASSERT_EQ(geo_to_grid(slot, &west10, &b), 0);
        EXPECT_NEAR(a.north, b.north, 1e-9);
        EXPECT_NEAR(a.east, b.east, 1e-9);
        EXPECT_LT(a.east, 0);
        for (const double lat : {5.0, 45.0, 85.0}) {
            const geo_position p = geo(lat, 12);
            grid_position g;
            geo_position back;
            ASSERT_EQ(geo_to_grid(slot, &p, &g), 0);
            ASSERT_EQ(geo_to_geographic(slot, &g, &back), 0);
            EXPECT_NEAR(back.latitude, p.latitude, 1e-12) << lat;
            EXPECT_NEAR(back.longitude, p.longitude, 1e-12) << lat;
        }
        geo_close_system(slot);
    }
}

// A CSIB cut anywhere is refused, whichever kind's block it was cut in, and leaves no slot open.
TEST_F(ProjectionKindsTest, TruncatedCsibsAreRefused)
{
    for (const KindBlock& kb : kindBlocks()) {
        SCOPED_TRACE(kb.kind);
        const std::int16_t slot = geo_open_system(1, kWgsA, kWgsB);
        ASSERT_EQ(geo_set_projection_kind(slot, kb.kind, kb.block.data(), kb.block.size()), 0);
        std::vector<std::uint8_t> csib(geo_csib_size(slot, 1));
        ASSERT_EQ(geo_write_csib(slot, csib.data(), 1), 0);
        geo_close_system(slot);
        for (std::size_t n = 0; n < csib.size(); ++n) {
            const std::vector<std::uint8_t> cut(csib.begin(), csib.begin() + static_cast<std::ptrdiff_t>(n));
            const std::int16_t r = geo_read_csib(cut.data(), cut.size());
            EXPECT_LT(r, 0) << n;
            if (r >= 0)
                geo_close_system(r);
        }
        for (std::int16_t i = 0; i < GEO_SLOT_COUNT; ++i)
            EXPECT_NE(geo_check_slot(i), 0);
    }
}
