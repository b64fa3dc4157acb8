/*
 * Checks conversions between grid, local geographic, WGS-84 and earth-centred coordinates against
 * PROJ running the corresponding projection, datum or geoid step. A test fills a parameter set,
 * loads it into a transformer with Create and passes that transformer by pointer to coordinates,
 * which must not outlive it. A coordinate is set in one form and read in the others, and a second
 * one is often set from the result to test the way back. Angles are in radians, lengths in metres,
 * and kNullDouble stands for a missing part.
 */
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include "platform/win/Registry.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace geodesy_world_coord_test {

namespace {

// π / 180. The tables of points are in degrees, while both the coordinate classes and PROJ's
// proj_coord input here take radians.
constexpr double kDeg = 0.017453292519943295;

// Builds a UTM zone on the International 1924 ellipsoid; the caller chooses the datum method and
// its shift.
tTolvarGeoParameters UtmOn(int zone, tTolvarGeoParameters::tDatumMethodID method, double dx, double dy, double dz)
{
    tTolvarGeoParameters p;
    p.ZoneName("UTM");
    p.EllipsoidSemiMajorAxis(6378388.0);   // International 1924
    // Follows from the flattening 1 / 297: 6378388 * (1 - 1 / 297).
    p.EllipsoidSemiMinorAxis(6356911.946127947);
    p.DatumMethodID(method);
    p.DatumTranslationX(dx);
    p.DatumTranslationY(dy);
    p.DatumTranslationZ(dz);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // Zones are six degrees wide and start at 180° west, so zone 32 has its central meridian at 32
    // * 6 - 183 = 9° east.
    p.ProjectionCentralLongitude((zone * 6 - 183) * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// Runs a PROJ pipeline on one coordinate (the same code the cct tool runs).
PJ_COORD Proj(const std::string& pipeline, PJ_COORD in, PJ_DIRECTION direction = PJ_FWD)
{
    PJ* p = proj_create(PJ_DEFAULT_CTX, pipeline.c_str());
    // A definition PROJ rejects is recorded as a failure, and the infinite coordinates returned
    // then fail the caller's comparisons too, without a null object being used.
    EXPECT_NE(p, nullptr) << pipeline;
    if (!p)
        return proj_coord(HUGE_VAL, HUGE_VAL, HUGE_VAL, 0);
    // PJ_INV runs the same definition backwards, which the geoid test uses.
    const PJ_COORD out = proj_trans(p, direction, in);
    proj_destroy(p);
    return out;
}

}  // namespace

TEST(WorldCoord, EveryFormAgainstProjPipelines)
{
    // A Molodensky datum shift from International 1924 to WGS 84, then UTM zone 32.
    const double dx = -87, dy = -98, dz = -121;
    // The transformer is shared by all the coordinates in the loop and is only read from there on.
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(UtmOn(32, tTolvarGeoParameters::dmMolodensky, dx, dy, dz)), 1);
    const std::string local = "+ellps=intl";
    // The rigorous datum change: geographic to cartesian on the local ellipsoid, three
    // translations, then back to geographic on WGS-84.
    const std::string toWgs = "+proj=pipeline +step +proj=cart " + local +
                              " +step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84";
    const std::string utm = "+proj=utm +zone=32 " + local;

    // The points cover a negative height, a high latitude, and a place near the equator on the
    // central meridian.
    const struct {
        double lat, lon, h;
    } points[] = {{48.1, 9.3, 310.0}, {40.0, 7.5, -20.0}, {60.5, 11.9, 1500.0}, {0.5, 9.0, 0.0}};
    for (const auto& p : points) {
        tTolvarWorldCoord c(&t);
        c.AsLocalLLH(tLLH(p.lat * kDeg, p.lon * kDeg, p.h), kNullDouble);

        // PROJ takes longitude before latitude, the reverse of tLLH.
        const PJ_COORD grid = Proj(utm, proj_coord(p.lon * kDeg, p.lat * kDeg, p.h, 0));
        double height = 0;
        // AsNEE returns the elevation inside the grid position and writes the ellipsoidal height
        // through the pointer.
        const tNEE nee = c.AsNEE(&height);
        EXPECT_NEAR(nee.North(), grid.enu.n, 0.001) << p.lat;
        EXPECT_NEAR(nee.East(), grid.enu.e, 0.001) << p.lat;
        EXPECT_NEAR(height, p.h, 0.001);

        // WGS-84 by the standard Molodensky formulas (PROJ's molodensky, not abridged).
        char molodensky[256];
        // PROJ's da and df are target minus source: 6378137 - 6378388 = -251 m for the semi-major
        // axis and about -1.419e-5 for the flattening.
        std::snprintf(molodensky, sizeof molodensky,
                      "+proj=molodensky +ellps=intl +dx=-87 +dy=-98 +dz=-121 +da=%.10f +df=%.17g",
                      6378137.0 - 6378388.0, 1 / 298.257223563 - 1 / 297.0);
        const PJ_COORD wgs = Proj(molodensky, proj_coord(p.lon * kDeg, p.lat * kDeg, p.h, 0));
        const tLLH w = c.AsWGS();
        // 1e-10 rad is about 0.6 mm on the ground.
        EXPECT_NEAR(w.Latitude(), wgs.lpz.phi, 1e-10) << p.lat;
        EXPECT_NEAR(w.Longitude(), wgs.lpz.lam, 1e-10) << p.lat;
        EXPECT_NEAR(w.Height(), wgs.lpz.z, 0.001) << p.lat;
        // The cartesian shift agrees to centimetres.
        const PJ_COORD shifted = Proj(toWgs, proj_coord(p.lon * kDeg, p.lat * kDeg, p.h, 0));
        // Looser than the check above, as the Molodensky formulas only approximate the cartesian
        // shift; 1e-8 rad is about 6 cm.
        EXPECT_NEAR(w.Latitude(), shifted.lpz.phi, 1e-8);

        // Earth-centred cartesian on WGS-84.
        const PJ_COORD xyz = Proj("+proj=cart +ellps=WGS84", proj_coord(w.Longitude(), w.Latitude(), w.Height(), 0));
        const tECEF ecef = c.AsECEF();
        EXPECT_NEAR(ecef.X(), xyz.xyz.x, 0.001);
        EXPECT_NEAR(ecef.Y(), xyz.xyz.y, 0.001);
        EXPECT_NEAR(ecef.Z(), xyz.xyz.z, 0.001);

        // Read back in every other form and set again from it: the same local position.
        tTolvarWorldCoord back(&t);
        // The height goes in as the second argument while the elevation is null. Without it there
        // would be no height to read back.
        back.AsNEE(tNEE(grid.enu.n, grid.enu.e, kNullDouble), p.h);
        const tLLH l = back.AsLocalLLH();
        EXPECT_NEAR(l.Latitude(), p.lat * kDeg, 1e-10);
        EXPECT_NEAR(l.Longitude(), p.lon * kDeg, 1e-10);
        EXPECT_NEAR(l.Height(), p.h, 0.001);
        // Setting another form replaces the earlier position, so the values read next come from
        // the WGS-84 input and not from the grid position above.
        back.AsWGS(w, kNullDouble);
        const tLLH l2 = back.AsLocalLLH();
        EXPECT_NEAR(l2.Latitude(), p.lat * kDeg, 1e-10);
        EXPECT_NEAR(l2.Longitude(), p.lon * kDeg, 1e-10);
        back.AsECEF(ecef);
        const tNEE n2 = back.AsNEE();
        EXPECT_NEAR(n2.North(), grid.enu.n, 0.001);
        EXPECT_NEAR(n2.East(), grid.enu.e, 0.001);
    }
}

TEST(WorldCoord, MissingPartsGiveNulls)
{
    tTolvarWorldTransformer t;
    // Even with zero translations, the change from International 1924 to WGS-84 remains a change
    // of ellipsoid, so it still needs a height.
    ASSERT_EQ(t.Create(UtmOn(32, tTolvarGeoParameters::dmMolodensky, 0, 0, 0)), 1);

    // A coordinate that was never set gives results equal to default-constructed ones, and none of
    // the five forms is available.
    tTolvarWorldCoord never(&t);
    EXPECT_EQ(never.AsNEE(), tNEE());
    EXPECT_EQ(never.AsLocalLLH(), tLLH());
    EXPECT_EQ(never.AsWGS(), tLLH());
    EXPECT_EQ(never.AsECEF(), tECEF());
    for (int s = 0; s < 5; ++s)
        EXPECT_FALSE(never.Available(static_cast<tWorldCoordSystem>(s))) << s;

    // Latitude and longitude alone: a grid position without elevation, no global form.
    tTolvarWorldCoord flat(&t);
    // The map projection needs only latitude and longitude, whereas the datum shift also needs a
    // height; this is why the grid is available and WGS-84 is not.
    flat.AsLocalLLH(tLLH(48 * kDeg, 9 * kDeg, kNullDouble), kNullDouble);
    const tNEE grid = flat.AsNEE();
    EXPECT_NE(grid.North(), kNullDouble);
    EXPECT_EQ(grid.Elevation(), kNullDouble);
    EXPECT_EQ(flat.AsLocalLLH().Height(), kNullDouble);
    EXPECT_EQ(flat.AsWGS(), tLLH());
    EXPECT_FALSE(flat.Available(wcsWGSLatLong));
    EXPECT_TRUE(flat.Available(wcsGrid));

    tTolvarWorldCoord wgs(&t);
    // The same rule the other way round: without a height the datum shift cannot be undone, so
    // neither the local nor the grid form exists.
    wgs.AsWGS(tLLH(48 * kDeg, 9 * kDeg, kNullDouble), kNullDouble);
    EXPECT_EQ(wgs.AsNEE(), tNEE());
    EXPECT_EQ(wgs.AsLocalLLH(), tLLH());

    // The given elevation is reported unchanged; the height comes from the component.
    tTolvarWorldCoord both(&t);
    // Elevation and height differ by 47.5 m though no geoid model is set; both are kept as given
    // and neither is derived from the other.
    both.AsNEE(tNEE(5300000.0, 510000.0, 12.5), 60.0);
    double h = 0;
    EXPECT_EQ(both.AsNEE(&h).Elevation(), 12.5);
    EXPECT_NEAR(h, 60.0, 1e-6);

    tTolvarWorldCoord noNorth(&t);
    // One missing horizontal part makes the pair useless: the easting that was given also reads
    // back as null, while the elevation survives.
    noNorth.AsNEE(tNEE(kNullDouble, 510000.0, 12.5), kNullDouble);
    EXPECT_EQ(noNorth.AsNEE(), tNEE(kNullDouble, kNullDouble, 12.5));
    EXPECT_EQ(noNorth.AsLocalLLH(), tLLH());
    EXPECT_EQ(noNorth.AsWGS(), tLLH());

    // A position the projection cannot give: null, never the component's -1e308.
    tTolvarWorldCoord far(&t);
    // An easting of 1e12 m lies far outside anything the projection can invert.
    far.AsNEE(tNEE(5300000.0, 1e12, kNullDouble), 0.0);
    const tLLH l = far.AsLocalLLH();
    // Both a null and a finite latitude are accepted; what must not leak out is the component's
    // own marker for no value.
    EXPECT_TRUE(l.Latitude() == kNullDouble || std::isfinite(l.Latitude()));
    EXPECT_NE(l.Latitude(), -1e308);
    EXPECT_NE(l.Longitude(), -1e308);
    EXPECT_NE(l.Height(), -1e308);
}

TEST(WorldCoord, SouthWestOrientation)
{
    tTolvarGeoParameters p = UtmOn(32, tTolvarGeoParameters::dmMolodensky, 0, 0, 0);
    tTolvarAziParameters southWest;
    // The flags affect only the orientated form. AsNEE keeps counting north and east as positive,
    // so the two forms differ by sign alone.
    southWest.IncreasesSouth(1);
    southWest.IncreasesWest(1);
    p.AziParameters(southWest);
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(p), 1);
    tTolvarWorldCoord c(&t);
    c.AsNEE(tNEE(5300000.0, 510000.0, 100.0), kNullDouble);
    const tNEE o = c.AsOrientatedNEE();
    EXPECT_NEAR(o.North(), -5300000.0, 1e-6);
    EXPECT_NEAR(o.East(), -510000.0, 1e-6);
    EXPECT_EQ(o.Elevation(), 100.0);
    tTolvarWorldCoord back(&t);
    // The orientated values are turned back on input, so the plain grid position of the second
    // coordinate matches the first.
    back.AsOrientatedNEE(o, kNullDouble);
    EXPECT_NEAR(back.AsNEE().North(), 5300000.0, 1e-6);
    EXPECT_NEAR(back.AsNEE().East(), 510000.0, 1e-6);
}

TEST(WorldCoord, FactorsAndConvergenceAgainstProj)
{
    const tTolvarGeoParameters p = UtmOn(32, tTolvarGeoParameters::dmMolodensky, 0.0, 0.0, 0.0);
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(p), 1);
    PJ* utm = proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=32 +ellps=intl");
    ASSERT_NE(utm, nullptr);
    const struct {
        double lat, lon, h;
    } points[] = {{47.0, 7.2, 400.0}, {52.5, 12.9, 35.0}, {38.1, 9.0, 2100.0}};
    for (const auto& pt : points) {
        tTolvarWorldCoord c(&t);
        c.AsLocalLLH(tLLH(pt.lat * kDeg, pt.lon * kDeg, pt.h), kNullDouble);
        // UTM is conformal, so the scale at a point is the same in every direction and PROJ's
        // meridional scale can stand for it.
        const PJ_FACTORS f = proj_factors(utm, proj_coord(pt.lon * kDeg, pt.lat * kDeg, 0, 0));
        double scale = 0, elevation = 0, combined = 0, convergence = 0;
        ASSERT_EQ(c.GetPointScaleFactor(scale), 1);
        EXPECT_NEAR(scale, f.meridional_scale, 1e-9) << pt.lat;
        ASSERT_EQ(c.GetPointElevationFactor(elevation), 1);
        ASSERT_EQ(c.GetPointCombinedFactor(combined), 1);
        // The combined factor is the product of the two others, so it needs both a position and a
        // height.
        EXPECT_NEAR(combined, scale * elevation, 1e-12) << pt.lat;
        // Heights above the ellipsoid shrink distances by about R / (R + h).
        EXPECT_NEAR(elevation, 6371000.0 / (6371000.0 + pt.h), 3e-6) << pt.lat;
        // Holds because all the heights in the table are positive; at 2100 m the factor is about
        // 0.99967.
        EXPECT_LT(elevation, 1.0);
        c.GetPointConvergence(convergence);
        // Grid north clockwise from true north: positive east of the central meridian.
        EXPECT_NEAR(convergence, f.meridian_convergence, 1e-9) << pt.lat;
    }
    proj_destroy(utm);

    // Without a local position or a height: no factors.
    tTolvarWorldCoord none(&t);
    // The missing northing leaves no position to evaluate the projection at.
    none.AsNEE(tNEE(kNullDouble, 500000.0, 10.0), kNullDouble);
    // c starts at 1 so that the 0 expected below proves the call wrote to it. Unlike the factors,
    // the convergence has no return value and gives 0 when there is no position.
    double k = 0, c = 1;
    EXPECT_EQ(none.GetPointScaleFactor(k), 0);
    EXPECT_EQ(k, kNullDouble);
    none.GetPointConvergence(c);
    EXPECT_EQ(c, 0.0);
    tTolvarWorldCoord flat(&t);
    // A position without a height is enough for the scale factor, but not for the elevation factor
    // or the combined one.
    flat.AsLocalLLH(tLLH(0.8, 0.15, kNullDouble), kNullDouble);
    EXPECT_EQ(flat.GetPointScaleFactor(k), 1);
    EXPECT_EQ(flat.GetPointCombinedFactor(k), 0);
    // The failed call replaced the valid scale factor that k held, so a caller cannot go on with
    // an old value by mistake.
    EXPECT_EQ(k, kNullDouble);
    EXPECT_EQ(flat.GetPointElevationFactor(k), 0);
}

TEST(WorldCoord, GroundCoordinatesAgainstProjPipelines)
{
    // UTM zone 32 with ground coordinates: positions relative to the false origin divided by the
    // site's combined factor, then shifted by the offsets. PROJ's affine step does the same.
    const double scale = 0.99962, offsetNorth = -5000000.0, offsetEast = 20000.0;
    tTolvarGeoParameters p = UtmOn(32, tTolvarGeoParameters::dmMolodensky, 0.0, 0.0, 0.0);
    // All ground values are set before Create, which loads the transformer from the finished set.
    p.GroundCoordinatesScaleFactor(scale);
    p.GroundCoordinatesFalseNorthingOffset(offsetNorth);
    p.GroundCoordinatesFalseEastingOffset(offsetEast);
    p.SiteLocationLatitude(47.5 * kDeg);
    p.SiteLocationLongitude(9.5 * kDeg);
    p.SiteLocationHeight(420.0);
    ASSERT_TRUE(p.IsUsingGroundCoordinates());
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(p), 1);
    EXPECT_TRUE(t.GeoParameters().IsUsingGroundCoordinates());
    EXPECT_EQ(t.GeoParameters().GroundCoordinatesScaleFactor(), scale);

    char pipeline[256];
    // Ground east is (E - 500000) / scale + 500000 + offsetEast. Gathering the constants gives
    // xoff = 520000 - 500000 / 0.99962, about 19809.93, so a point on the central meridian lands
    // at 520000. The false northing is 0, so yoff is the offset alone.
    std::snprintf(pipeline, sizeof pipeline,
                  "+proj=pipeline +step +proj=utm +zone=32 +ellps=intl "
                  "+step +proj=affine +xoff=%.10f +yoff=%.10f +s11=%.17g +s22=%.17g",
                  500000.0 + offsetEast - 500000.0 / scale, offsetNorth, 1 / scale, 1 / scale);
    // The plain projection without the affine step, needed only for its factors.
    PJ* utm = proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=32 +ellps=intl");
    ASSERT_NE(utm, nullptr);
    const struct {
        double lat, lon, h;
    } points[] = {{47.5, 9.5, 420.0}, {46.9, 8.1, 1200.0}, {48.3, 11.6, 15.0}};
    for (const auto& pt : points) {
        tTolvarWorldCoord c(&t);
        c.AsLocalLLH(tLLH(pt.lat * kDeg, pt.lon * kDeg, pt.h), kNullDouble);
        const PJ_COORD ground = Proj(pipeline, proj_coord(pt.lon * kDeg, pt.lat * kDeg, pt.h, 0));
        const tNEE nee = c.AsNEE();
        EXPECT_NEAR(nee.North(), ground.enu.n, 0.001) << pt.lat;
        EXPECT_NEAR(nee.East(), ground.enu.e, 0.001) << pt.lat;

        // Back from ground coordinates to the same position.
        tTolvarWorldCoord back(&t);
        // Undoes the offsets and the scale before the inverse projection; the height is handed
        // over separately because the grid position has no elevation.
        back.AsNEE(tNEE(ground.enu.n, ground.enu.e, kNullDouble), pt.h);
        const tLLH l = back.AsLocalLLH();
        EXPECT_NEAR(l.Latitude(), pt.lat * kDeg, 1e-10) << pt.lat;
        EXPECT_NEAR(l.Longitude(), pt.lon * kDeg, 1e-10) << pt.lat;

        // Ground lengths are the projection's divided by the scale: so is the point factor.
        const PJ_FACTORS f = proj_factors(utm, proj_coord(pt.lon * kDeg, pt.lat * kDeg, 0, 0));
        double k = 0;
        ASSERT_EQ(c.GetPointScaleFactor(k), 1);
        // On the central meridian this would be 0.9996 / 0.99962, about 0.99998.
        EXPECT_NEAR(k, f.meridional_scale / scale, 1e-9) << pt.lat;
    }
    proj_destroy(utm);

    // The block keeps the ground values: another transformer loaded from it gives the same grid.
    COleVariant block = t.GetCSIB();
    tTolvarWorldTransformer again;
    ASSERT_EQ(again.LoadCSIB(block, tString()), 1);
    EXPECT_TRUE(again.GeoParameters() == t.GeoParameters());
}

namespace {

// A window of a GTX geoid grid (big-endian: south-west corner, spacing, counts, then float rows
// from the south) written twice: as a GTX for PROJ and as our grid file. False when the source
// cannot be read.
bool CutGeoidWindow(const std::string& gtx, double south, double west, int rows, int columns,
                    const std::string& gtxOut, const std::string& ggfOut)
{
    const std::string bytes = suite_testing::readFile(gtx);
    const std::vector<unsigned char> d(bytes.begin(), bytes.end());
    // The header takes four doubles and two 32-bit counts, 4 * 8 + 2 * 4 = 40 bytes; a shorter
    // file cannot be read.
    if (d.size() < 40)
        return false;
    // Reverses the byte order, which serves for reading and writing alike. It relies on a
    // little-endian host.
    auto swap = [](const unsigned char* p, int n, unsigned char* out) {
        for (int i = 0; i < n; ++i)
            out[i] = p[n - 1 - i];
    };
    auto f64 = [&](std::size_t o) {
        unsigned char t[8];
        swap(d.data() + o, 8, t);
        double v;
        std::memcpy(&v, t, 8);
        return v;
    };
    auto i32 = [&](std::size_t o) {
        unsigned char t[4];
        swap(d.data() + o, 4, t);
        std::int32_t v;
        std::memcpy(&v, t, 4);
        return v;
    };
    const double lat0 = f64(0), lon0 = f64(8), dlat = f64(16), dlon = f64(24);
    const int allRows = i32(32), allColumns = i32(36);
    // Rounded, because the division may fall just short of a whole number and truncation would
    // then pick the row below. For a grid starting at -90 with a spacing of 0.25, latitude 44 is
    // row 536.
    const int r0 = static_cast<int>(std::lround((south - lat0) / dlat));
    const int c0 = static_cast<int>(std::lround((west - lon0) / dlon));
    // The whole window has to lie inside the grid, and the file must be long enough for every cell
    // it announces. The cast makes the product a std::size_t, so it cannot overflow int.
    if (r0 < 0 || c0 < 0 || r0 + rows > allRows || c0 + columns > allColumns ||
        d.size() < 40 + static_cast<std::size_t>(allRows) * allColumns * 4)
        return false;

    // Only the header is sized in advance; the cells are appended behind it in the loop.
    std::vector<unsigned char> out(40);
    auto put64 = [&](std::size_t o, double v) {
        unsigned char t[8];
        std::memcpy(t, &v, 8);
        swap(t, 8, out.data() + o);
    };
    auto put32 = [&](std::size_t o, std::int32_t v) {
        unsigned char t[4];
        std::memcpy(t, &v, 4);
        swap(t, 4, out.data() + o);
    };
    put64(0, south);
    put64(8, west);
    put64(16, dlat);
    put64(24, dlon);
    put32(32, rows);
    put32(36, columns);
    std::vector<double> values;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Rows follow each other from the south without gaps. With 1440 columns, row 536 and
            // column 740 start at 40 + (536 * 1440 + 740) * 4 = 3090360.
            const std::size_t at = 40 + (static_cast<std::size_t>(r0 + r) * allColumns + (c0 + c)) * 4;
            // For the GTX the four bytes are copied as they stand, since they are already
            // big-endian; only the number kept for the grid file is swapped.
            out.insert(out.end(), d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at) + 4);
            unsigned char t[4];
            swap(d.data() + at, 4, t);
            float v;
            std::memcpy(&v, t, 4);
            values.push_back(v);
        }
    // The unnamed stream is closed at the end of the statement, so the file is complete when PROJ
    // opens it.
    std::ofstream(gtxOut, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                 static_cast<std::streamsize>(out.size()));
    gridfile::GridFileHeader h;
    h.description = "EGM96 window";
    h.minLat = south;
    // The header names the last node, not the edge beyond it, so there is one interval fewer than
    // rows: at a spacing of 0.25, 25 rows from 44 end at 50.
    h.maxLat = south + (rows - 1) * dlat;
    h.minLon = west;
    h.maxLon = west + (columns - 1) * dlon;
    h.latInterval = dlat;
    h.lonInterval = dlon;
    h.rowCount = rows;
    h.columnCount = columns;
    h.valueType = gridfile::kTypeDouble;
    // An empty error text means success.
    return gridfile::writeGridFile(ggfOut, h, values).empty();
}

}  // namespace

TEST(WorldCoord, GeoidGridElevationsAgainstVgridshift)
{
    const std::string gtx = "/usr/share/proj/egm96_15.gtx";
    if (!std::ifstream(gtx))
        GTEST_SKIP() << "proj-data is not installed";
    // The grid lies in the data folder the coordinate system database names.
    suite_testing::TempDir data;
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
    // At a spacing of 0.25 the window covers latitudes 44 to 50 and longitudes 5 to 12, and the
    // test points inside lie between nodes as well as near the edges.
    ASSERT_TRUE(CutGeoidWindow(gtx, 44.0, 5.0, 25, 29, data.file("window.gtx"), data.file("EGMWIN.GGF")));

    tTolvarGeoParameters p = UtmOn(32, tTolvarGeoParameters::dmMolodensky, 0.0, 0.0, 0.0);
    // Replaces the International ellipsoid with that of WGS-84, to which the EGM96 separations
    // refer. With a zero datum shift, local heights and WGS-84 heights are then the same.
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.GeoidMethodID(tTolvarGeoParameters::gmGrid);
    p.GeoidGridFileName("EGMWIN.GGF");
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(p), 1);
    // Checked before the points, so that a grid that was not found is reported here and not as a
    // series of wrong elevations.
    ASSERT_TRUE(t.HasGeoidModel());

    // Elevation = ellipsoidal height - separation: vgridshift's inverse.
    const std::string vgridshift = "+proj=vgridshift +grids=" + data.file("window.gtx") + " +multiplier=1";
    const struct {
        double lat, lon, h;
    } points[] = {{46.5, 8.2, 600.0}, {44.1, 5.3, 0.0}, {49.9, 11.8, 1500.0}, {47.123, 9.987, 250.0}};
    for (const auto& pt : points) {
        const PJ_COORD want = Proj(vgridshift, proj_coord(pt.lon * kDeg, pt.lat * kDeg, pt.h, 0), PJ_INV);
        tTolvarWorldCoord c(&t);
        c.AsLocalLLH(tLLH(pt.lat * kDeg, pt.lon * kDeg, pt.h), kNullDouble);
        const tNEE nee = c.AsNEE();
        EXPECT_NEAR(nee.Elevation(), want.xyz.z, 0.001) << pt.lat << " " << pt.lon;
        // And back: an elevation on the grid gives the ellipsoidal height.
        tTolvarWorldCoord back(&t);
        // Only the elevation is given, so the height has to come from the geoid grid at the
        // position the projection yields.
        back.AsNEE(tNEE(nee.North(), nee.East(), want.xyz.z), kNullDouble);
        EXPECT_NEAR(back.AsLocalLLH().Height(), pt.h, 0.001) << pt.lat;
    }
    // Outside the grid there is no elevation.
    tTolvarWorldCoord outside(&t);
    // Latitude 30 lies south of the window, which starts at 44.
    outside.AsLocalLLH(tLLH(30.0 * kDeg, 9.0 * kDeg, 100.0), kNullDouble);
    EXPECT_EQ(outside.AsNEE().Elevation(), kNullDouble);
}

// A coordinate has a system to convert through while its transformer holds one: none before the
// transformer is loaded, one after it is (a coordinate made before asks the transformer again),
// none without a transformer; the transformer says it is loaded exactly when it hands out a block.
TEST(WorldCoord, HasASystemWhileItsTransformerHoldsOne)
{
    tTolvarWorldTransformer t;
    tTolvarWorldCoord before(&t);
    // IsNull answers 1 when the coordinate has a system to convert through and 0 when it has none,
    // so the values here read the other way round from the name.
    EXPECT_EQ(before.IsNull(), 0);
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_EQ(t.GetCSIB().vt, VT_EMPTY);
    ASSERT_EQ(t.Create(UtmOn(32, tTolvarGeoParameters::dmMolodensky, -87, -98, -121)), 1);
    // The same coordinate now answers differently without having been touched, because it asks its
    // transformer on each call and keeps no copy of the answer.
    EXPECT_EQ(before.IsNull(), 1);
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_NE(t.GetCSIB().vt, VT_EMPTY);
    EXPECT_EQ(tTolvarWorldCoord(&t).IsNull(), 1);
    // The cast gives the null pointer the transformer's type and so selects that constructor.
    EXPECT_EQ(tTolvarWorldCoord(static_cast<const tTolvarWorldTransformer*>(nullptr)).IsNull(), 0);
}

}  // namespace geodesy_world_coord_test
