// Geodetic systems from records: blocks that project like PROJ, and records a 1.1 block cannot
// carry refused rather than dropped.
#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_engine.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoSystemAssembler.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tRecordsFromCSIB.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tests/RecordTestUtil.h"
#include "geodesy/engine/geo_value_strings.h"
#include "geodesy/csdb/CsdInterfaces.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <memory>

namespace {

using namespace recordtest;

// Checks the way from records to a binary system block and back. The fixture fills a small
// database with ellipsoids, datums and a zone group; the tests add zones and sites, let
// tGeoSystemAssembler make a block, and then either project a point through the engine and PROJ or
// hand the block to RecordFromCSIB and compare keys, pointers and record counts. The engine has to
// be started before blocks are made and read, which SetUp does for each test. Angles are in
// radians throughout, and this constant converts from degrees.
constexpr double kDeg = 0.017453292519943295;

// GoogleTest makes a new fixture object for each test, so the names, hidden flags and records one
// test changes do not reach the next. The constructor runs before SetUp, so the basic records
// exist before the engine is started.
class AssemblerTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an engine that
    // did not start; TearDown is still called.
    void SetUp() override { ASSERT_GE(geo_init(), 0); }
    void TearDown() override { geo_shutdown(); }

    // A small database of real systems.
    AssemblerTest()
    {
        wgs84 = add(new tEllipsoidRecord(systemBlock(1, u"WGS 84"), 6378137, 6356752.3142));
        grs80 = add(new tEllipsoidRecord(systemBlock(2, u"GRS 1980"), 6378137, 6356752.314140356));
        airy = add(new tEllipsoidRecord(systemBlock(3, u"Airy 1830"), 6377563.396, 6356256.909237285));
        tDatumCreationBlock b;
        // The cast limits the assignment to the common record part, so one block serves for three
        // datums. The ellipsoid is not covered by it and has to be set anew each time, or the
        // datum would keep the previous one.
        static_cast<tRecordCreationBlock&>(b) = systemBlock(10, u"WGS 84");
        b.Ellipsoid = wgs84;
        noDatum = add(new tNoDatumConversionRecord(b));
        static_cast<tRecordCreationBlock&>(b) = systemBlock(11, u"RGF93");
        b.Ellipsoid = grs80;
        // Zero translations and rotations with scale 1.0 change nothing: the scale is a factor, so
        // its neutral value is 1, not 0.
        rgf93 = add(new tSevenParameterRecord(b, 0, tVector3(), tVector3(), 1.0));
        static_cast<tRecordCreationBlock&>(b) = systemBlock(12, u"OSGB36");
        b.Ellipsoid = airy;
        // Rotations are given in arc seconds and divided by 206264.806 to get radians: -0.15
        // becomes about -7.27e-7. The scale of 20.4894 parts per million is written as the factor
        // 1.0000204894. The 0 marks parameters that lead towards WGS-84.
        osgb = add(new tSevenParameterRecord(b, 0, tVector3(-446.448, 125.157, -542.06),
                                             tVector3(-0.15 / 206264.806, -0.247 / 206264.806, -0.842 / 206264.806),
                                             1 + 20.4894e-6));
        group = add(new tZoneGroupRecord(systemBlock(20, u"World"), tAziParameters()));
    }
    // Returns the pointer with its own type, so that a record can be made, added and kept for
    // later comparison in one expression.
    template <class T>
    T* add(T* r)
    {
        db.Add(r);
        return r;
    }
    // Gives a user zone in the shared group on the given datum. Working area, shift grid, geoid
    // model and separation keep their defaults, so a test that needs one of them sets it itself.
    tZoneCreationBlock zoneOn(tDatumConversionRecord* datum, const char* name)
    {
        tZoneCreationBlock zb;
        static_cast<tRecordCreationBlock&>(zb) = userBlock(name);
        zb.ZoneGroup = group;
        zb.Datum = datum;
        return zb;
    }

    // The pointers below refer to records added to this database. Tests compare against them to
    // see that a record was reused and not copied.
    tMiroskDatabase db;
    tEllipsoidRecord *wgs84, *grs80, *airy;
    tNoDatumConversionRecord* noDatum;
    tSevenParameterRecord *rgf93, *osgb;
    tZoneGroupRecord* group;
};

// The engine's grid position of a local latitude and longitude (radians), false origin added.
bool engineProjects(const tCSIBSystem& csib, double lat, double lon, double& east, double& north)
{
    // From here on the slot is open, so the function has one way out below, which closes it
    // whether or not the projection worked.
    const std::int16_t slot = geo_read_csib(csib.Bytes(), csib.Size());
    if (slot < 0)
        return false;
    geo_position local;
    local.latitude = lat;
    local.longitude = lon;
    local.height_valid = 1;
    grid_position grid;
    const std::int16_t rc = geo_to_grid(slot, &local, &grid);
    // The engine's grid position comes without the false origin, while PROJ's includes it.
    // Parameter 2 is added to north and 3 to east; both are read while the slot is still open.
    const double* fn = static_cast<const double*>(geo_get_projection_param_address(slot, 2));
    const double* fe = static_cast<const double*>(geo_get_projection_param_address(slot, 3));
    const bool ok = rc >= 0 && fn && fe;
    if (ok) {
        north = grid.north + *fn;
        east = grid.east + *fe;
    }
    geo_close_system(slot);
    return ok;
}

// Projects from the system's own geodetic system to its grid, so no datum shift enters and the
// projection alone is compared. Each step runs only if the one before gave an object, so an
// unknown code ends in false and not in a crash.
bool projProjects(const char* epsg, double lat, double lon, double& east, double& north)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* crs = proj_create(ctx, epsg);
    PJ* geo = crs ? proj_crs_get_geodetic_crs(ctx, crs) : nullptr;
    PJ* op = geo ? proj_create_crs_to_crs_from_pj(ctx, geo, crs, nullptr, nullptr) : nullptr;
    PJ* norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    bool ok = false;
    if (norm) {
        // After normalization PROJ takes longitude before latitude, in degrees, and returns east
        // before north.
        PJ_COORD r = proj_trans(norm, PJ_FWD, proj_coord(lon / kDeg, lat / kDeg, 0, 0));
        east = r.xy.x;
        north = r.xy.y;
        // PROJ reports a point it cannot transform with infinite coordinates, so these must not
        // pass as a result.
        ok = std::isfinite(east) && std::isfinite(north);
    }
    // proj_destroy accepts null, so this also serves when a step above failed. The context goes
    // last because the objects were made in it.
    proj_destroy(norm);
    proj_destroy(op);
    proj_destroy(geo);
    proj_destroy(crs);
    proj_context_destroy(ctx);
    return ok;
}

TEST_F(AssemblerTest, BlocksProjectLikeProj)
{
    // The zones are not added to the database; the shared pointers keep them alive while an
    // assembler uses them. False northing comes before false easting in these constructors: the
    // British grid passes -100000, then 400000. The cases cover north and south of the equator, a
    // shifted origin on another ellipsoid, and a conic projection with two parallels.
    struct Case {
        const char* epsg;
        std::shared_ptr<tZoneRecord> zone;
        double lat, lon;  // degrees
    } cases[] = {
        {"EPSG:32632", std::make_shared<tTransverseMercatorZoneRecord>(zoneOn(noDatum, "UTM32N"), 0, 9 * kDeg, 0, 500000, 0.9996),
         52.1, 7.3},
        {"EPSG:32733", std::make_shared<tTransverseMercatorZoneRecord>(zoneOn(noDatum, "UTM33S"), 0, 15 * kDeg, 10000000, 500000, 0.9996),
         -33.9, 18.4},
        {"EPSG:27700",
         std::make_shared<tTransverseMercatorZoneRecord>(zoneOn(osgb, "BNG"), 49 * kDeg, -2 * kDeg, -100000, 400000,
                                                         0.9996012717),
         54.5, -3.2},
        {"EPSG:2154",
         std::make_shared<tLambertTwoParallelZoneRecord>(zoneOn(rgf93, "L93"), 46.5 * kDeg, 3 * kDeg, 49 * kDeg,
                                                         44 * kDeg, 6600000, 700000),
         45.2, 5.7},
    };
    for (const Case& c : cases) {
        // None of these zones or datums names a grid file, so a block must come out although the
        // folder given is not a real one.
        tGeoSystemAssembler assembler(c.zone.get(), nullptr, nullptr, kGeoNull, u"/nonexistent/");
        std::unique_ptr<tCSIBSystem> csib = assembler.MakeCSIB();
        ASSERT_TRUE(csib) << c.epsg << " " << assembler.Refusal();
        double e = 0, n = 0, pe = 0, pn = 0;
        ASSERT_TRUE(engineProjects(*csib, c.lat * kDeg, c.lon * kDeg, e, n)) << c.epsg;
        ASSERT_TRUE(projProjects(c.epsg, c.lat * kDeg, c.lon * kDeg, pe, pn)) << c.epsg;
        // The tolerance is one millimetre, as the coordinates are in metres.
        EXPECT_NEAR(e, pe, 0.001) << c.epsg;
        EXPECT_NEAR(n, pn, 0.001) << c.epsg;
        EXPECT_EQ(assembler.ZoneGroupKey(), c.zone->Key()) << c.epsg;
    }
}

TEST_F(AssemblerTest, WhatTheBlockCannotCarryGivesNoBlock)
{
    // The control case: an ordinary zone on the same datum and group gives a block, so a refusal
    // below comes from what was changed there.
    tTransverseMercatorZoneRecord good(zoneOn(noDatum, "TM"), 0, 0, 0, 500000, 0.9996);
    tGeoSystemAssembler ok(&good, nullptr, nullptr, kGeoNull, u"");
    ASSERT_TRUE(ok.MakeCSIB());

    tTransverseMercatorZoneRecord shifted(zoneOn(noDatum, "TM"), 0, 0, 0, 500000, 0.9996);
    shifted.ShiftGridFile(u"shift.sgf");
    tMercatorZoneRecord mercator(zoneOn(noDatum, "M"), 0.1, 0, 0, 1);
    mercator.CentralLatitude(0.5);
    tKrovakZoneRecord krovak(zoneOn(noDatum, "K"));
    krovak.FerroConstant(0.3);
    tGridProjectionZoneRecord gridZone;
    // Group and datum are set so that the kind of projection, and not a missing reference, is what
    // stands in the way of a block.
    gridZone.SetZoneGroup(group);
    gridZone.SetDatum(noDatum);
    tDatumCreationBlock b;
    b.Ellipsoid = grs80;
    tDatumGridRecord heightGrid(b, u"a.lat", u"a.lon");
    heightGrid.HeightGridFileName(u"h.grd");
    tTransverseMercatorZoneRecord onHeightGrid(zoneOn(&heightGrid, "TMH"), 0, 0, 0, 500000, 0.9996);
    tMolodenskyRecord noEllipsoid(tDatumCreationBlock(), 0, tVector3(1, 2, 3));
    tTransverseMercatorZoneRecord onNoEllipsoid(zoneOn(&noEllipsoid, "TME"), 0, 0, 0, 500000, 0.9996);
    tTransverseMercatorZoneRecord noGroup(zoneOn(noDatum, "TMG"), 0, 0, 0, 500000, 0.9996);
    // zoneOn puts in the shared group, so it has to be taken away again for this case.
    noGroup.SetZoneGroup(nullptr);

    const std::pair<const char*, const tMiroskDatabaseRecord*> cases[] = {
        {"shift grid", &shifted},     {"Mercator off the equator", &mercator},
        {"Ferro constant", &krovak},  {"grid projection", &gridZone},
        {"height grid", &onHeightGrid}, {"datum without ellipsoid", &onNoEllipsoid},
        {"datum without ellipsoid alone", &noEllipsoid}, {"zone without group", &noGroup},
    };
    // Only the absence of a block is checked, not the reason. Each record should therefore have a
    // single obstacle, or the case would pass for the wrong one.
    for (const auto& [name, record] : cases) {
        tGeoSystemAssembler a(record, nullptr, nullptr, kGeoNull, u"");
        EXPECT_FALSE(a.MakeCSIB()) << name;
    }
    // No main record at all must also end in an empty result.
    tGeoSystemAssembler none(nullptr, nullptr, nullptr, kGeoNull, u"");
    EXPECT_FALSE(none.MakeCSIB());
}

TEST_F(AssemblerTest, DatumAndGeoidChoices)
{
    tDatumCreationBlock b;
    b.Ellipsoid = airy;
    // The two records differ only in the direction flag. With 1 the shifts lead away from WGS-84
    // and change sign in the block, -375 to 375 and -431 to 431; with 0 they stay. Parameters are
    // counted from 1, so 1 is X and 3 is Z.
    tMolodenskyRecord from(b, 1, tVector3(-375, 111, -431));
    tMolodenskyRecord to(b, 0, tVector3(-375, 111, -431));
    tGeoSystemAssembler a(&from, nullptr, nullptr, kGeoNull, u"");
    EXPECT_EQ(a.DatumMethod(), 2);
    EXPECT_EQ(a.DatumParameter(1), 375);
    EXPECT_EQ(a.DatumParameter(3), 431);
    tGeoSystemAssembler c(&to, nullptr, nullptr, kGeoNull, u"");
    EXPECT_EQ(c.DatumParameter(1), -375);

    // A zone's own datum wins over the one passed; a separation wins over a geoid model, and the
    // system key of such a contradictory request is empty.
    tTransverseMercatorZoneRecord zone(zoneOn(osgb, "BNG"), 0.855, -0.035, -100000, 400000, 0.9996012717);
    tGeoidGridRecord geoid(userBlock("G"), u"g.ggf");
    // Both choices are contradictory on purpose. Method 4 comes from the zone's seven-parameter
    // datum, not from noDatum, and geoid method 3 stands for the constant separation of 47.5, not
    // for the grid.
    tGeoSystemAssembler z(&zone, noDatum, &geoid, 47.5, u"");
    EXPECT_EQ(z.DatumMethod(), 4);
    EXPECT_EQ(z.GeoidMethod(), 3);
    EXPECT_EQ(z.GeoidSeparation(), 47.5);
    EXPECT_EQ(z.ZoneGroupKey(), "");
    std::unique_ptr<tCSIBSystem> withGeoid = z.MakeCSIB();
    std::unique_ptr<tCSIBSystem> without = z.MakeCSIBWithoutGeoid();
    ASSERT_TRUE(withGeoid && without);
    // Making a block without the geoid must not change the assembler: the method is still 3
    // afterwards, although the two blocks differ in their bytes.
    EXPECT_EQ(z.GeoidMethod(), 3);
    EXPECT_NE(std::vector<std::uint8_t>(withGeoid->Bytes(), withGeoid->Bytes() + withGeoid->Size()),
              std::vector<std::uint8_t>(without->Bytes(), without->Bytes() + without->Size()));

    // Display settings given to MakeCSIB do not stay in the block.
    tAziParameters feet;
    feet.HorizontalUnit(1);
    ASSERT_TRUE(z.MakeCSIB(&feet));
    EXPECT_TRUE(z.AziParameters() == zone.AziParameters());

    // A geoid model as main record goes on WGS-84.
    tGeoSystemAssembler g(&geoid, nullptr, nullptr, kGeoNull, u"");
    EXPECT_EQ(g.DatumMethod(), 5);
    EXPECT_EQ(g.GeoidMethod(), 1);
    EXPECT_EQ(g.GeoidGridFile(), "g.ggf");
}

// A seven-parameter transformation stored from WGS-84 is turned round by the database component
// before it reaches the block, which carries parameters towards WGS-84: the translations and
// rotations change sign and the scale inverts (to first order); one stored towards WGS-84 passes
// as it is.
TEST_F(AssemblerTest, SevenParametersStoredFromWgs84AreTurnedRound)
{
    // The component classes do the turning, so they are registered before an assembler gets the
    // record stored from WGS-84.
    csdb::RegisterComponentClasses();
    tDatumCreationBlock b;
    b.Ellipsoid = airy;
    const tVector3 t(-446.448, 125.157, -542.06);
    const tVector3 r(-0.15 / 206264.806, -0.247 / 206264.806, -0.842 / 206264.806);
    const double scale = 1 + 20.4894e-6;
    tSevenParameterRecord fromWgs(b, 1, t, r, scale);
    tSevenParameterRecord toWgs(b, 0, t, r, scale);

    tGeoSystemAssembler turned(&fromWgs, nullptr, nullptr, kGeoNull, u"");
    tGeoSystemAssembler kept(&toWgs, nullptr, nullptr, kGeoNull, u"");
    EXPECT_EQ(turned.DatumMethod(), 4);
    // Compared exactly, because parameters that already lead towards WGS-84 are passed on without
    // arithmetic.
    EXPECT_EQ(kept.DatumParameter(1), t.X());
    EXPECT_EQ(kept.DatumParameter(7), scale);
    // The expected values ignore products of small terms, which the tolerances allow for. The
    // scale applied to the largest shift gives about 542 * 20.5e-6 = 0.011 m, below 0.05; for the
    // scale itself the neglected square is about 4.2e-10, below 1e-9.
    const double expected[7] = {-t.X(), -t.Y(), -t.Z(), -r.X(), -r.Y(), -r.Z(), 1.0 / scale};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(turned.DatumParameter(i + 1), expected[i], 0.05) << "translation " << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_NEAR(turned.DatumParameter(i + 1), expected[i], 1e-8) << "rotation " << i - 3;
    EXPECT_NEAR(turned.DatumParameter(7), expected[6], 1e-9);
    // A block that was not turned would still hold -446.448 here instead of about 446.4.
    EXPECT_NE(turned.DatumParameter(1), t.X());
}

TEST_F(AssemblerTest, RecordsFromABlockReuseWhatTheDatabaseHolds)
{
    // Records of the database need names for blocks that come back.
    for (tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(wgs84), static_cast<tMiroskDatabaseRecord*>(airy),
                                     static_cast<tMiroskDatabaseRecord*>(noDatum), static_cast<tMiroskDatabaseRecord*>(osgb),
                                     static_cast<tMiroskDatabaseRecord*>(group)})
        r->ExportName(vorna::ToNarrow(r->Name()));
    auto* utm = add(new tTransverseMercatorZoneRecord(zoneOn(noDatum, "UTM32N"), 0, 9 * kDeg, 0, 500000, 0.9996));
    utm->Name(u"UTM zone 32 north");
    auto* bng = add(new tTransverseMercatorZoneRecord(zoneOn(osgb, "BNG"), 49 * kDeg, -2 * kDeg, -100000, 400000,
                                                      0.9996012717));
    bng->Name(u"British National Grid");
    // Zone and datum are hidden before the loop so that the checks after it can show that finding
    // the zone makes both visible.
    bng->Hidden(1);
    osgb->Hidden(1);
    const std::int32_t count = db.Count();

    for (tZoneRecord* zone : {static_cast<tZoneRecord*>(utm), static_cast<tZoneRecord*>(bng)}) {
        tGeoSystemAssembler assembler(zone, nullptr, nullptr, kGeoNull, u"");
        std::unique_ptr<tCSIBSystem> csib = assembler.MakeCSIB();
        ASSERT_TRUE(csib);
        // Indexed by record kind, so the order must follow the kind constants: ellipsoid, datum,
        // geoid model, zone group, zone. The geoid entry is null because neither zone has a geoid,
        // and its key must come back empty.
        const tMiroskDatabaseRecord* expected[] = {zone->Datum()->Ellipsoid(), zone->Datum(), nullptr, group, zone};
        for (std::int32_t kind = kCSIBEllipsoid; kind <= kCSIBZone; ++kind) {
            // A starting value that is no key shows that the call really writes the result, also
            // when the result is empty.
            tCharString key = "unchanged";
            ASSERT_EQ(RecordFromCSIB(*csib, u"", db, kind, true, key), kCSIBDone) << kind;
            EXPECT_EQ(key, expected[kind] ? expected[kind]->Key() : tCharString()) << kind;
        }
        // The records were all found, so nothing may have been added for either zone.
        EXPECT_EQ(db.Count(), count);
    }
    // The zone found is made visible with what it uses.
    EXPECT_EQ(bng->Hidden(), 0);
    EXPECT_EQ(osgb->Hidden(), 0);

    // Another zone under a known export name differs; under a new name it is added, resolved
    // against the database's records.
    tTransverseMercatorZoneRecord changed(zoneOn(noDatum, "UTM32N"), 0, 9 * kDeg, 0, 500000, 0.9995);
    changed.Name(u"UTM zone 32 north");
    tGeoSystemAssembler a(&changed, nullptr, nullptr, kGeoNull, u"");
    std::unique_ptr<tCSIBSystem> csib = a.MakeCSIB();
    ASSERT_TRUE(csib);
    tCharString key;
    EXPECT_EQ(RecordFromCSIB(*csib, u"", db, kCSIBZone, true, key), kCSIBDiffers);
    changed.ExportName("UTM32N-2");
    changed.Name(u"Other");
    csib = tGeoSystemAssembler(&changed, nullptr, nullptr, kGeoNull, u"").MakeCSIB();
    ASSERT_TRUE(csib);
    ASSERT_EQ(RecordFromCSIB(*csib, u"", db, kCSIBZone, true, key), kCSIBDone);
    ASSERT_EQ(db.Count(), count + 1);
    // A new record goes to the end, so its index is the count from before the call.
    auto* added = dynamic_cast<tTransverseMercatorZoneRecord*>(db.RecordAt(count));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Key(), key);
    // Pointer equality shows that the added zone refers to the database's own datum and group, not
    // to copies made from the block.
    EXPECT_EQ(added->Datum(), noDatum);
    EXPECT_EQ(added->ZoneGroup(), group);
    EXPECT_EQ(added->ScaleFactor(), 0.9995);

    // A database without a record for WGS-84 itself cannot stand for it.
    tMiroskDatabase bare;
    // A clone is added so that the fixture's record does not end up in two databases.
    bare.Add(wgs84->Clone());
    EXPECT_EQ(RecordFromCSIB(*csib, u"", bare, kCSIBDatumTransformation, true, key), kCSIBNoDatum);
    EXPECT_EQ(RecordFromCSIB(*csib, u"", bare, kCSIBZone, true, key), kCSIBNoDatum);
    EXPECT_EQ(RecordFromCSIB(*csib, u"", bare, kCSIBSite, true, key), kCSIBNoDatum);
    // The text is exactly 16 bytes without its terminator.
    tCSIBSystem garbage(reinterpret_cast<const std::uint8_t*>("VRZ CSIB garbage"), 16);
    EXPECT_EQ(RecordFromCSIB(garbage, u"", db, kCSIBZone, true, key), kCSIBCannotOpen);
    // The failed calls must leave the database as it was, with its one ellipsoid.
    EXPECT_EQ(bare.Count(), 1);
}

// Datums that change nothing on WGS-84 stand for the database's own WGS-84 record; a constant
// separation answers with its key.
TEST_F(AssemblerTest, NeutralDatumsOnWgs84AndConstantSeparations)
{
    for (tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(wgs84), static_cast<tMiroskDatabaseRecord*>(noDatum),
                                     static_cast<tMiroskDatabaseRecord*>(group)})
        r->ExportName(vorna::ToNarrow(r->Name()));
    tDatumCreationBlock b;
    static_cast<tRecordCreationBlock&>(b) = userBlock("Neutral");
    b.Ellipsoid = wgs84;
    // (A multiple regression block needs its file in the data folder to be made.)
    tSevenParameterRecord zeros(b, 0, tVector3(), tVector3(), 1.0);
    // Half a metre along one axis is enough to make this a transformation of its own, which must
    // not be taken for WGS-84.
    tSevenParameterRecord shifted(b, 0, tVector3(0.5, 0, 0), tVector3(), 1.0);
    const struct {
        tDatumConversionRecord* datum;
        bool standsForWgs84;
    } cases[] = {{&zeros, true}, {&shifted, false}};
    for (const auto& c : cases) {
        // The assembler is a temporary that is gone after this statement; the block lives on in
        // its own pointer.
        std::unique_ptr<tCSIBSystem> csib = tGeoSystemAssembler(c.datum, nullptr, nullptr, kGeoNull, u"").MakeCSIB();
        ASSERT_TRUE(csib) << c.standsForWgs84;
        const std::int32_t count = db.Count();
        tCharString key;
        const std::int32_t rc = RecordFromCSIB(*csib, u"", db, kCSIBDatumTransformation, false, key);
        // (A transformation of its own is merged by its names, which this block does not carry.)
        EXPECT_EQ(rc == kCSIBDone && key == noDatum->Key(), c.standsForWgs84) << rc;
        EXPECT_EQ(db.Count(), count) << "nothing added";
    }

    // A zone with a constant separation: kind 2 gives the separation's key and adds nothing.
    tTransverseMercatorZoneRecord zone(zoneOn(noDatum, "UTM32N"), 0, 9 * kDeg, 0, 500000, 0.9996);
    // The zone has no separation itself; 10.0 comes in through the assembler's argument and must
    // still reach the block.
    std::unique_ptr<tCSIBSystem> csib = tGeoSystemAssembler(&zone, nullptr, nullptr, 10.0, u"").MakeCSIB();
    ASSERT_TRUE(csib);
    const std::int32_t count = db.Count();
    tCharString key;
    ASSERT_EQ(RecordFromCSIB(*csib, u"", db, kCSIBGeoidModel, false, key), kCSIBDone);
    EXPECT_EQ(key, ConstantSeparationKey(10.0));
    EXPECT_EQ(db.Count(), count);
}

TEST_F(AssemblerTest, SitesMakeBlocksAndComeBackAsTheSameRecords)
{
    for (tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(wgs84), static_cast<tMiroskDatabaseRecord*>(airy),
                                     static_cast<tMiroskDatabaseRecord*>(noDatum), static_cast<tMiroskDatabaseRecord*>(osgb),
                                     static_cast<tMiroskDatabaseRecord*>(group)})
        r->ExportName(vorna::ToNarrow(r->Name()));
    tZoneCreationBlock zb = zoneOn(osgb, "BNG");
    // No geoid model is set in this block, so the zone keeps the separation, and the site below
    // can take it from there.
    zb.GeoidSeparation = 48.0;
    auto* bng = add(new tTransverseMercatorZoneRecord(zb, 49 * kDeg, -2 * kDeg, -100000, 400000, 0.9996012717));
    bng->Name(u"British National Grid");

    // A site on the grid, with a plane and a height adjustment, taking its geoid from the zone.
    tLatLongSiteCreationBlock sb;
    static_cast<tRecordCreationBlock&>(sb) = userBlock("DAM", u"Dam");
    tSiteAdjustmentParameters a;
    a.PlaneOriginNorthing(300000);
    a.PlaneOriginEasting(400000);
    a.PlaneTranslationNorth(1.25);
    a.PlaneTranslationEast(-0.75);
    a.PlaneRotationAboutOrigin(1e-6);
    a.PlaneScaleFactor(1.00002);
    a.HeightHeightAboveOrigin(0.3);
    auto* site = add(new tZoneBasedSiteRecord(sb, bng, 1, a));
    // A direct calibration with a constant separation.
    tSiteCreationBlock db2;
    static_cast<tRecordCreationBlock&>(db2) = userBlock("QUARRY", u"Quarry");
    db2.GeoidSeparation = 25.0;
    tSiteTransformationParameters t;
    // Geocentric metres: the vector is about 6,360 km long, which puts the origin near the surface
    // of the ellipsoid.
    t.SetOrigin(tVector3(3980000, -100000, 4960000));
    t.TranslationX(10), t.TranslationY(-20), t.TranslationZ(5);
    t.RotationX(1e-6), t.RotationY(-1e-6), t.RotationZ(2e-6), t.ScaleFactor(1.00001);
    auto* direct = add(new tDirectSiteCalibrationRecord(db2, t));
    db.IndexAllReferences();
    const std::int32_t count = db.Count();

    // Both kinds of site must be found again under their own key with nothing added, so the
    // adjustment values have to survive the way through the block.
    for (tSiteRecord* s : {static_cast<tSiteRecord*>(site), static_cast<tSiteRecord*>(direct)}) {
        tGeoSystemAssembler assembler(s, nullptr, nullptr, kGeoNull, u"");
        std::unique_ptr<tCSIBSystem> csib = assembler.MakeCSIB();
        ASSERT_TRUE(csib) << assembler.Refusal();
        tCharString key;
        ASSERT_EQ(RecordFromCSIB(*csib, u"", db, kCSIBSite, true, key), kCSIBDone) << s->ExportName();
        EXPECT_EQ(key, s->Key());
        EXPECT_EQ(db.Count(), count);
    }

    // Under a new name the block's site is added on the database's zone, taking the zone's datum
    // and geoid, with the adjustment it carried.
    site->ExportName("DAM-2");
    site->Name(u"Dam 2");
    std::unique_ptr<tCSIBSystem> csib = tGeoSystemAssembler(site, nullptr, nullptr, kGeoNull, u"").MakeCSIB();
    ASSERT_TRUE(csib);
    site->ExportName("DAM");
    site->Name(u"Dam");
    tCharString key;
    ASSERT_EQ(RecordFromCSIB(*csib, u"", db, kCSIBSite, true, key), kCSIBDone);
    ASSERT_EQ(db.Count(), count + 1);
    auto* added = dynamic_cast<tZoneBasedSiteRecord*>(db.RecordAt(count));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Zone(), bng);
    // No datum of its own: the site gets it through the zone.
    EXPECT_EQ(added->OwnDatum(), nullptr);
    EXPECT_EQ(added->UseSystemGeoid(), 1);
    EXPECT_TRUE(added->SiteAdjustment() == a);
    // The two sites have different names and must still compare as the same.
    EXPECT_NE(added->IsSame(*site, 1), 0);

    // A site whose zone the database does not hold.
    tMiroskDatabase other;
    // Ellipsoid, datum and group are present, so the zone is the one thing that can be missing.
    for (tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(airy), static_cast<tMiroskDatabaseRecord*>(osgb),
                                     static_cast<tMiroskDatabaseRecord*>(group)})
        other.Add(r->Clone());
    EXPECT_EQ(RecordFromCSIB(*csib, u"", other, kCSIBSite, true, key), kCSIBNoZone);

    // What a block cannot carry, or a site without its zone, gives no block.
    auto refused = [](const tSiteRecord& s) {
        tGeoSystemAssembler assembler(&s, nullptr, nullptr, kGeoNull, u"");
        // The block has to be asked for before the refusal is read, and the left-to-right
        // evaluation ensures it. An empty refusal text counts as a failure, as a user would get no
        // reason.
        return !assembler.MakeCSIB() && *assembler.Refusal();
    };
    // Each clone starts from a site that gave a block above and gets one addition, so that
    // addition accounts for the refusal. Clone returns a base pointer; the cast holds because the
    // source is a zone-based site.
    std::unique_ptr<tZoneBasedSiteRecord> ground(static_cast<tZoneBasedSiteRecord*>(site->Clone()));
    ground->GroundScaleFactor(1.0001);
    std::unique_ptr<tZoneBasedSiteRecord> located(static_cast<tZoneBasedSiteRecord*>(site->Clone()));
    located->HasSiteLocation(1);
    std::unique_ptr<tZoneBasedSiteRecord> llh(static_cast<tZoneBasedSiteRecord*>(site->Clone()));
    llh->LLHAdjustment(tLLHAdjustment());
    // Built with the same names and adjustment but without a zone, so there is no projection to
    // put into a block.
    tZoneBasedSiteRecord orphan(sb, nullptr, 0, a);
    EXPECT_TRUE(refused(*ground));
    EXPECT_TRUE(refused(*located));
    EXPECT_TRUE(refused(*llh));
    EXPECT_TRUE(refused(orphan));
}

}  // namespace
