// Conversions through a slot: working area, heights and geoids, scale factors, the adjustments,
// the transformation pair and the datum kinds.
#include "geodesy/engine/tests/EngineTestUtil.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The engine's state is shared by the whole process, so each test starts from a fresh one and
// shuts it down afterwards; slots left open by a test end with it.
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

} // namespace

TEST_F(ConversionTest, WorkingArea)
{
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    // Latitude 95 lies beyond the pole, which shows that no range check takes place while the slot
    // has no area.
    geo_position far = geo(95, 0);
    EXPECT_EQ(geo_in_working_area(s, &far), 1) << "no area: every position is inside";
    // West is 350 and east is 10, so the area spans the zero meridian. Longitudes must be compared
    // around the circle: -5 and 350 are both inside, 20 is outside, and the corner at 50, 10
    // counts as inside.
    ASSERT_EQ(geo_set_area(s, 40 * kDeg, 350 * kDeg, 50 * kDeg, 10 * kDeg), 0);
    const struct {
        double lat, lon;
        bool inside;
    } cases[] = {{45, -5, true}, {45, 5, true}, {45, 20, false}, {39, 0, false}, {45, 350, true}, {50, 10, true}};
    for (const auto& c : cases) {
        geo_position p = geo(c.lat, c.lon, 0), out;
        EXPECT_EQ(geo_in_working_area(s, &p), c.inside) << c.lat << " " << c.lon;
        EXPECT_EQ(geo_wgs84_to_local(s, &p, &out), c.inside ? 0 : GEO_ERR_OUTSIDE_AREA);
    }
}

TEST_F(ConversionTest, HeightsWithoutAndWithAGeoid)
{
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    geo_position w = geo(30, 30, 100), l;
    ASSERT_EQ(geo_wgs84_to_local(s, &w, &l), 0);
    EXPECT_EQ(l.orthometric_valid, 1);
    EXPECT_EQ(l.orthometric_height, 100);

    // With the ellipsoidal height marked invalid, the conversion has to start from the orthometric
    // height. No geoid is set yet, so 75 passes through unchanged.
    geo_position o = geo(30, 30, 0, false);
    o.orthometric_height = 75;
    o.orthometric_valid = 1;
    ASSERT_EQ(geo_local_to_wgs84(s, &o, &w), 0);
    EXPECT_EQ(w.height, 75);
    EXPECT_EQ(w.height_valid, 1);
    EXPECT_EQ(w.orthometric_valid, 0);

    // Neither height is valid here, which leaves the conversion nothing to start from.
    geo_position none = geo(30, 30, 0, false);
    EXPECT_EQ(geo_local_to_wgs84(s, &none, &w), GEO_ERR_NO_VALID_HEIGHT);

    Bytes sep;
    sep.d(25);
    // The separation is ellipsoidal minus orthometric height. With 25, a height of 100 gives 75,
    // the stored 75 goes back to 100, and 10 gives 35.
    ASSERT_EQ(geo_set_geoid_kind(s, 3, sep.data(), sep.size()), 0);
    w = geo(30, 30, 100);
    ASSERT_EQ(geo_wgs84_to_local(s, &w, &l), 0);
    EXPECT_EQ(w.orthometric_height, 75) << "the caller's position gains its orthometric height";
    EXPECT_EQ(l.orthometric_height, 75);
    ASSERT_EQ(geo_local_to_wgs84(s, &o, &w), 0);
    EXPECT_EQ(w.height, 100);
    geo_position q = geo(0, 0, 0, false);
    q.orthometric_height = 10;
    ASSERT_EQ(geo_height_from_orthometric(s, &q), 0);
    EXPECT_EQ(q.height, 35);
    EXPECT_EQ(q.height_valid, 1);
}

// An inclined plane with no tilt is the separation of a level surface through its origin.
TEST_F(ConversionTest, SiteCalibrationGeoid)
{
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    geo_position origin = geo(47, 8, 500);
    double x, y, z;
    // The plane's origin is geocentric, so the geodetic point at height 500 is converted before it
    // goes into the block.
    ASSERT_EQ(geo_geodetic_to_cartesian(kWgsA, 6356752.3142, &origin, &x, &y, &z), 0);
    Bytes plane;
    // Origin, a vertical shift of 2, two tilts and a scale factor of 1, the order in which the
    // wizard system reads a geoid of kind 2.
    plane.d(x).d(y).d(z).d(2.0).d(0).d(0).d(1);
    ASSERT_EQ(geo_set_geoid_kind(s, 2, plane.data(), plane.size()), 0);
    geo_position p = geo(47, 8, 600);
    ASSERT_EQ(geo_orthometric_from_height(s, &p), 0);
    // Directly above the origin the separation is its height less the shift: 500 - 2 = 498.
    EXPECT_NEAR(600 - p.orthometric_height, 500 - 2.0, 1e-6);
    // Tilting the plane by 1e-5 rad about the east axis raises N by about 1 cm a kilometre north.
    geo_position north = geo(47 + 1000 / 111180.0, 8, 0);
    ASSERT_EQ(geo_orthometric_from_height(s, &north), 0);
    Bytes tilted;
    tilted.d(x).d(y).d(z).d(2.0).d(1e-5).d(0).d(1);
    // Setting the kind again replaces the level plane in the same slot, so the two northern
    // results differ by the tilt alone.
    ASSERT_EQ(geo_set_geoid_kind(s, 2, tilted.data(), tilted.size()), 0);
    geo_position northTilted = geo(47 + 1000 / 111180.0, 8, 0);
    ASSERT_EQ(geo_orthometric_from_height(s, &northTilted), 0);
    // A larger separation means a smaller orthometric height, hence untilted minus tilted. Over
    // 1000 m, a tilt of 1e-5 gives 0.01 m.
    EXPECT_NEAR(north.orthometric_height - northTilted.orthometric_height, 0.01, 0.0002);
}

TEST_F(ConversionTest, ScaleFactors)
{
    const std::int16_t s = openTmSlot(0, 9, 0.9996);
    geo_position p = geo(48, 12, 0, false);
    double k;
    // The combined factor needs a height for its reduction to the ellipsoid, so a position without
    // a valid one is refused.
    EXPECT_EQ(geo_combined_scale_factor(s, &p, &k), GEO_ERR_NO_HEIGHT);
    p.height = 1000;
    p.height_valid = 1;
    double point;
    ASSERT_EQ(geo_point_scale_factor(s, &p, &point), 0);
    ASSERT_EQ(geo_combined_scale_factor(s, &p, &k), 0);
    const double e2 = 1 - kWgsB * kWgsB / (kWgsA * kWgsA), sn = std::sin(48 * kDeg);
    // This is the Gaussian mean radius at latitude 48, the square root of the product of the
    // meridian and prime vertical radii.
    const double r = kWgsA * std::sqrt(1 - e2) / (1 - e2 * sn * sn);
    // Height shrinks the factor by r / (r + h); at 1000 m that is about 0.99984.
    EXPECT_NEAR(k, point * r / (r + 1000), 1e-15);
    geo_position cm = geo(30, 9);
    ASSERT_EQ(geo_point_scale_factor(s, &cm, &point), 0);
    // On the central meridian, longitude 9, the point scale equals the projection's own factor.
    EXPECT_DOUBLE_EQ(point, 0.9996);
}

TEST_F(ConversionTest, HorizontalAndVerticalAdjustments)
{
    // False northing and easting of the projection: the blocks of version 1.1 carry origins with them.
    const std::int16_t s = openTmSlot(0, 9, 0.9996, kWgsA, kWgsB, 1000, 500000);
    Bytes rotate;
    // The origin is given with the false values included: 5001000 less 1000 is 5000000 north, and
    // 600000 less 500000 is 100000 east. The getter returns the value as it was given.
    rotate.d(5001000).d(600000).d(0).d(0).d(M_PI / 2).d(1);
    ASSERT_EQ(geo_set_horizontal_adjustment(s, rotate.data(), rotate.size()), 0);
    EXPECT_EQ(geo_get_horizontal_parameter(s, 1), 5001000);
    // The rotation turns clockwise, as bearings do: 100 m east of the origin (5000000, 100000
    // without the false origin) goes to 100 m south of it.
    double ne[2] = {5000000, 100100};
    ASSERT_EQ(geo_horizontal_apply(s, ne), 0);
    EXPECT_NEAR(ne[0], 4999900, 1e-8);
    EXPECT_NEAR(ne[1], 100000, 1e-8);

    Bytes general;
    general.d(5001000).d(600000).d(12.5).d(-7.25).d(0.0123).d(1.0000321);
    ASSERT_EQ(geo_set_horizontal_adjustment(s, general.data(), general.size()), 0);
    const double start[][2] = {{4990000, 90000}, {5000000, 100000}, {5012345.6, 123456.7}};
    // One point lies south-west of the origin, one on it and one north-east of it, so the round
    // trip is tested with offsets of both signs and with none.
    for (const auto& st : start) {
        double v[2] = {st[0], st[1]};
        ASSERT_EQ(geo_horizontal_apply(s, v), 0);
        ASSERT_EQ(geo_horizontal_remove(s, v), 0);
        EXPECT_NEAR(v[0], st[0], 1e-8);
        EXPECT_NEAR(v[1], st[1], 1e-8);
    }

    Bytes vertical;
    vertical.d(5001000).d(600000).d(0.5).d(0.001).d(0);
    grid_position g;
    EXPECT_EQ(geo_vertical_apply(s, &g), GEO_ERR_NO_VERTICAL);
    ASSERT_EQ(geo_set_vertical_adjustment(s, vertical.data(), vertical.size()), 0);
    g.north = 5001000;
    g.east = 100000;
    g.orthometric_height = 10;
    ASSERT_EQ(geo_vertical_apply(s, &g), 0);
    // Without the false northing the origin lies at 5000000 north, so the point is 1000 m north of
    // it and 0 m east: 10 + 0.5 + 0.001 * 1000 = 11.5. Were the false northing left in the origin,
    // the distance would be 0 and the result 10.5.
    EXPECT_NEAR(g.orthometric_height, 11.5, 1e-12);
    ASSERT_EQ(geo_vertical_remove(s, &g), 0);
    EXPECT_NEAR(g.orthometric_height, 10, 1e-12);
    EXPECT_EQ(geo_get_vertical_parameter(s, 2), 600000);
}

TEST_F(ConversionTest, TransformationPair)
{
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    Bytes pair;
    // The block holds two sets of seven values, each ending in a scale factor close to 1.
    for (double v : {1.5, -2.0, 0.7, 2e-6, -1e-6, 3e-6, 1.000002, 0.3, 0.2, -0.1, 0.0, 1e-6, 0.0, 0.999999})
        pair.d(v);
    geo_position p = geo(-33.9, 151.2, 40);
    EXPECT_EQ(geo_transformation_forward(s, &p), GEO_ERR_NO_TRANSFORMATION);
    ASSERT_EQ(geo_set_transformation(s, pair.data(), pair.size()), 0);

    geo_position noHeight = geo(-33.9, 151.2, 0, false);
    noHeight.orthometric_height = 20;
    noHeight.orthometric_valid = 1;
    geo_position copy = noHeight;
    // Both directions need an ellipsoidal height and refuse with the same code. A failed reverse
    // may still have changed the position, so a caller must not go on using it as the original.
    EXPECT_EQ(geo_transformation_forward(s, &copy), -2603);
    EXPECT_EQ(geo_transformation_reverse(s, &copy), -2603);
    EXPECT_NE(copy.orthometric_height, 20) << "reverse converts the orthometric height first";

    geo_position start = geo(-33.9, 151.2, 40);
    start.orthometric_height = 18;
    start.orthometric_valid = 1;
    geo_position moved = start;
    ASSERT_EQ(geo_transformation_forward(s, &moved), 0);
    // A latitude difference in radians times the semi-major axis is roughly metres. Requiring more
    // than half a metre makes sure that the round trip below does not pass merely because nothing
    // moved.
    EXPECT_GT(std::fabs(moved.latitude - start.latitude) * kWgsA, 0.5);
    geo_position back = moved;
    ASSERT_EQ(geo_transformation_reverse(s, &back), 0);
    // At the earth's radius 1e-14 radians is about 0.06 micrometres.
    EXPECT_NEAR(back.latitude, start.latitude, 1e-14);
    EXPECT_NEAR(back.longitude, start.longitude, 1e-14);
    EXPECT_NEAR(back.height, start.height, 1e-8);
    // The height pass of the reverse starts from the position the ellipsoidal pass produced, not
    // from where the forward height pass ended: exact to well under a micrometre.
    EXPECT_NEAR(back.orthometric_height, start.orthometric_height, 1e-6);

    geo_position onlyH = start;
    // Clearing the flag leaves the number in place, so the test can see that an invalid
    // orthometric height is not transformed.
    onlyH.orthometric_valid = 0;
    ASSERT_EQ(geo_transformation_forward(s, &onlyH), 0);
    EXPECT_EQ(onlyH.orthometric_height, start.orthometric_height);

    // Inside the datum conversions: WGS-84 to local applies it, local to WGS-84 removes it.
    geo_position w = geo(-33.9, 151.2, 40), l, w2;
    ASSERT_EQ(geo_wgs84_to_local(s, &w, &l), 0);
    ASSERT_EQ(geo_local_to_wgs84(s, &l, &w2), 0);
    EXPECT_NEAR(w2.latitude, w.latitude, 1e-14);
    EXPECT_NEAR(w2.height, 40, 1e-8);
}

TEST_F(ConversionTest, DatumKindsNoneMolodenskySevenParameters)
{
    // The axes differ from WGS-84 on purpose: while no datum kind is set, latitude and height must
    // still pass through exactly, without a change of ellipsoid.
    const std::int16_t s = geo_open_system(1, 6378388.0, 6356911.946);
    geo_position in = geo(45, 7, 300), out;
    in.orthometric_height = 250;
    in.orthometric_valid = 1;
    ASSERT_EQ(geo_local_to_wgs84(s, &in, &out), 0);
    EXPECT_EQ(out.latitude, in.latitude);
    EXPECT_EQ(out.height, in.height);

    Bytes molo;
    molo.d(-87).d(-98).d(-121);
    ASSERT_EQ(geo_set_datum_kind(s, 1, molo.data(), molo.size()), 0);
    // Without an ellipsoidal height the module uses the short formulas (the slot itself asks for
    // some height first).
    geo_position flat = geo(45, 7, 0, false);
    const datum_functions molodensky = geo_slot_record(s)->datum;
    const std::int16_t instance = geo_slot_record(s)->datum_instance;
    ASSERT_EQ(molodensky.local_to_wgs84(instance, &flat, &out), 0);
    EXPECT_EQ(out.height_valid, 0);
    // The shift must exceed 10 m, so the return to within 1e-12 radians, some 6 micrometres, tests
    // a real inverse.
    EXPECT_GT(std::fabs(out.latitude - flat.latitude) * kWgsA, 10);
    geo_position back;
    ASSERT_EQ(molodensky.wgs84_to_local(instance, &out, &back), 0);
    EXPECT_NEAR(back.latitude, flat.latitude, 1e-12);
    // The short and the full formulas agree closely at height 0.
    geo_position full;
    geo_position zero = geo(45, 7, 0);
    ASSERT_EQ(geo_local_to_wgs84(s, &zero, &full), 0);
    EXPECT_LT(std::fabs(full.latitude - out.latitude) * kWgsA, 0.05);

    Bytes seven;
    seven.d(-87).d(-98).d(-121).d(0).d(0).d(0).d(1);
    ASSERT_EQ(geo_set_datum_kind(s, 3, seven.data(), seven.size()), 0);
    // The slot refuses the position before the datum module sees it, with the slot's error code.
    // The direct calls below reach the module, which has its own code for a missing height, -403.
    EXPECT_EQ(geo_local_to_wgs84(s, &flat, &out), GEO_ERR_NO_VALID_HEIGHT) << "no ellipsoidal or orthometric height";
    geo_position noH = geo(45, 7, 0, false);
    geo_position o2;
    // The function table is fetched again because the copy taken earlier still holds the functions
    // of the previous datum kind.
    datum_functions t = geo_slot_record(s)->datum;
    EXPECT_EQ(t.local_to_wgs84(geo_slot_record(s)->datum_instance, &noH, &o2), -403);
    EXPECT_EQ(t.wgs84_to_local(geo_slot_record(s)->datum_instance, &noH, &o2), -403);
}

namespace {

// Returns an open slot that the caller closes, or the negative error of the datum call. On failure
// the slot is closed here, so a run of refused files leaves no slots behind.
std::int16_t openRegression(const suite_testing::TempDir& dir, const std::string& text)
{
    dir.write("coeff.mrc", text);
    const char* dirs[] = {dir.path().c_str()};
    geo_set_data_directories(dirs, 1);
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    Bytes block;
    block.text("coeff.mrc");
    const std::int16_t r = geo_set_datum_kind(s, 2, block.data(), block.size());
    if (r < 0) {
        geo_close_system(s);
        return r;
    }
    return s;
}

} // namespace

TEST_F(ConversionTest, MultipleRegressionFromAFile)
{
    suite_testing::TempDir dir;
    // K, phi0, lambda0; then the latitude, longitude and height series.
    const std::string text = "  1.0  45.0   200.0\n2\n0.5 2 3\n0.1 1 0\n1\n-0.25 0 0\n2\n1.5 0 0\n0.01 0 1\n";
    std::int16_t s = openRegression(dir, text);
    ASSERT_GE(s, 0);
    geo_position in = geo(46, -10, 10), out;
    ASSERT_EQ(geo_local_to_wgs84(s, &in, &out), 0);
    // Latitude: 0.5 (exponents of the first term ignored) + 0.1 * U; lambda -10 is taken as 350.
    EXPECT_NEAR((out.latitude - in.latitude) / kDeg * 3600, 0.5 + 0.1 * 1.0, 1e-9);
    // The coefficients yield arc seconds, so the difference in radians is turned into degrees and
    // multiplied by 3600.
    EXPECT_NEAR((out.longitude - in.longitude) / kDeg * 3600, -0.25, 1e-9);
    // The second height term is linear in V = 1.0 * (350 - 200) = 150, which gives 1.5 + 1.5 = 3.
    // If -10 were not taken as 350, V would be -210 and the shift -0.6.
    EXPECT_NEAR(out.height - in.height, 1.5 + 0.01 * 150, 1e-9);
    geo_position back;
    ASSERT_EQ(geo_wgs84_to_local(s, &out, &back), 0);
    EXPECT_NEAR(back.latitude, in.latitude, 1e-14);
    EXPECT_NEAR(back.height, in.height, 1e-9);

    // Carried inside the block it reads back to the same shifts.
    const std::uint16_t size = geo_csib_size(s, 0);
    // The buffer is sized from the engine's own count, taken after the datum was set so that the
    // coefficients are included.
    std::vector<std::uint8_t> csib(size);
    ASSERT_EQ(geo_write_csib(s, csib.data(), 0), 0);
    const std::int16_t copy = geo_read_csib(csib.data(), csib.size());
    ASSERT_GE(copy, 0);
    geo_position again;
    ASSERT_EQ(geo_local_to_wgs84(copy, &in, &again), 0);
    EXPECT_EQ(again.latitude, out.latitude);
    EXPECT_EQ(again.height, out.height);
    geo_close_system(copy);
    geo_close_system(s);

    // No latitude terms: every position passes unchanged.
    s = openRegression(dir, "1 0 0\n0\n1\n5.0 0 0\n1\n3.0 0 0\n");
    ASSERT_GE(s, 0);
    ASSERT_EQ(geo_local_to_wgs84(s, &in, &out), 0);
    // The file still lists a longitude term of 5.0 and a height term of 3.0; with a latitude count
    // of 0 neither is applied.
    EXPECT_EQ(out.longitude, in.longitude);
    EXPECT_EQ(out.height, in.height);
    geo_close_system(s);
}

TEST_F(ConversionTest, MultipleRegressionRefusesBadCoefficients)
{
    suite_testing::TempDir dir;
    const struct {
        const char* what;
        std::string text;
    } bad[] = {
        {"exponent above 9", "1 0 0\n2\n0.5 0 0\n0.1 10 0\n0\n0\n"},
        {"negative exponent", "1 0 0\n2\n0.5 0 0\n0.1 0 -1\n0\n0\n"},
        {"missing term", "1 0 0\n3\n0.5 0 0\n0.1 1 0\n"},
        {"missing field", "1 0\n0\n0\n0\n"},
        {"not a number", "1 0 x\n0\n0\n0\n"},
    };
    // The cases share one file name, so the file has to be read anew for each of them.
    for (const auto& b : bad)
        EXPECT_EQ(openRegression(dir, b.text), -305) << b.what;

    const char* dirs[] = {dir.path().c_str()};
    geo_set_data_directories(dirs, 1);
    const std::int16_t s = geo_open_system(0, kWgsA, kWgsB);
    Bytes missing;
    missing.text("nothing.mrc");
    // With this flag set the block carries just the file name, and a file that is not found gives
    // the same code as bad coefficients.
    geo_slot_record(s)->grids_by_reference = 1;
    EXPECT_EQ(geo_set_datum_kind(s, 2, missing.data(), missing.size()), -305);

    // Inside a block: an exponent of 12 indexes no power and is refused.
    geo_slot_record(s)->grids_by_reference = 0;
    Bytes block;
    // After the name come the three constants, then the latitude count and its terms, each a
    // double with two 16-bit exponents. The last two zeros are the longitude and height counts.
    block.text("").d(1).d(0).d(0).i16(2).d(0.5).i16(0).i16(0).d(0.1).i16(12).i16(0).i16(0).i16(0);
    EXPECT_EQ(geo_set_datum_kind(s, 2, block.data(), block.size()), -305);
    Bytes good;
    good.text("").d(1).d(0).d(0).i16(2).d(0.5).i16(0).i16(0).d(0.1).i16(9).i16(0).i16(0).i16(0);
    // An exponent of 9 is the highest accepted, the counterpart of the file case that refuses 10.
    EXPECT_EQ(geo_set_datum_kind(s, 2, good.data(), good.size()), 0);
    Bytes huge;  // a count far beyond the block
    huge.text("").d(1).d(0).d(0).i16(32000).d(0.5);
    // At 12 bytes a term, 32000 terms would need 384000 bytes. The count is refused as a malformed
    // block, with a different code from the one for bad coefficients.
    EXPECT_EQ(geo_set_datum_kind(s, 2, huge.data(), huge.size()), GEO_ERR_BLOCK);
}
