/*
 * Translates coordinate system records into the binary block that starts with "VRZ CSIB", and such
 * blocks back into records. For writing, PartsOf picks the zone, datum transformation and geoid
 * that apply, BuildCsib11 copies them into the engine's parameter block and lets the engine lay
 * out the version 1.1 fields, and BuildBlock then cuts those fields down to 1.0 or appends tagged
 * items and a trailer for versions after 1.1. For reading, ParseBlock splits the block, has
 * csibParseFields rebuild records from the fields, and then completes them from the items. The
 * writing and reading halves mirror each other in method codes, item layouts and defaults, so a
 * change in one needs its counterpart in the other.
 */
#include "geodesy/csdb/CsdCsib.h"

#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_param_block.h"
#include "geodesy/engine/geo_wizard_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace csdb {

namespace {

// Stores the message when the caller passed a string and returns false, so a failing check can be
// one return statement. Functions that return a pointer or a BlockResult call it on the left of a
// comma operator and discard the false.
bool csibFail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// The engine's seven parameters run from the local datum to WGS-84; a record that runs the other
// way is turned round: x = R^T (y - T) / s, with the rotations negated to first order.
void csibSevenToWgs(const Record& d, double p[7])
{
    // The order here fixes the indices used below and in csibDatum: 0 to 2 are translations, 3 to
    // 5 rotations, 6 the scale factor.
    const char* names[7] = {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y",
                            "Rotation Z", "Scale Factor"};
    for (int i = 0; i < 7; ++i)
        p[i] = d.Real(names[i]);
    // A Molodensky record has only translations. Neutral rotations and a scale of 1 reduce the
    // inversion below to a change of sign: (10, 20, 30) becomes (-10, -20, -30).
    if (d.kind == kMolodensky) {
        p[3] = p[4] = p[5] = 0;
        p[6] = 1.0;
    }
    // Only the value 1 marks a record that runs from WGS-84; with any other value, null included,
    // the values are returned as they were read.
    if (d.Real("Direction") != 1.0)
        return;
    // The originals are copied out first because p is both input and output, and the new
    // translations need the old rotations and scale.
    const double s = p[6], rx = p[3], ry = p[4], rz = p[5];
    // R^T T for the small-angle coordinate frame matrix [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]].
    const double tx = p[0], ty = p[1], tz = p[2];
    const double ux = tx - rz * ty + ry * tz;
    const double uy = rz * tx + ty - rx * tz;
    const double uz = -ry * tx + rx * ty + tz;
    // The turned translation is divided by the scale because x = R^T (y - T) / s. With no
    // rotations, T = (100, 0, 0) and s = 2, the inverse has the translation (-50, 0, 0) and the
    // scale 0.5.
    p[0] = -ux / s;
    p[1] = -uy / s;
    p[2] = -uz / s;
    p[3] = -rx;
    p[4] = -ry;
    p[5] = -rz;
    p[6] = 1.0 / s;
}

// File names are wide in the records and narrow in the block. csibParseFields goes the other way
// with ToUtf16.
std::string csibNarrow(const std::u16string& t) { return ToUtf8(t); }

// The projection kind of the engine's parameter block for a zone kind; 0 when it has none.
std::int32_t csibProjectionKind(const Record& z)
{
    // csibZoneKindOf is the inverse of this table, so both must change together. Code 19 is
    // missing here because csibParseFields takes it as a direct site calibration, which is no
    // zone.
    switch (z.kind) {
    case kAlbers: return 1;
    case kCassini: return 2;
    case kKrovak: return 3;
    case kLambertOneParallel: return 4;
    case kLambertTwoParallel: return 5;
    case kMercator: return 6;
    case kNZMapGrid: return 7;
    case kObliqueConformalCylindrical: return 8;
    // One record kind spreads over four engine codes: Azimuth Type 1 gives 9, or 17 when
    // rectified; any other type gives 10, or 18 when rectified. csibParseFields recovers both
    // settings from the code alone.
    case kObliqueMercatorAngle: {
        const bool rectified = z.Real("Rectified") == 1.0;
        if (z.Real("Azimuth Type") == 1.0)
            return rectified ? 17 : 9;
        return rectified ? 18 : 10;
    }
    case kObliqueMercatorTwoPoints: return z.Real("Rectified") == 1.0 ? 16 : 11;
    case kObliqueStereographic: return 12;
    case kPlane: return 13;
    case kPolarStereographic: return 14;
    case kRDStereographic: return 15;
    case kTransverseMercator: return 20;
    case kUKNationalGrid: return 21;
    case kDenmark: return 22;
    case kHungarian: return 23;
    case kDoubleStereographic: return 24;
    // Grid projection zones end here as well. BuildCsib11 refuses a 0, which is why BuildBlock
    // sends such zones through csibGridProjectionFields.
    default: return 0;
    }
}

// Lays a record's display settings over those already in azi. Calling it for the zone group, then
// the zone, then the site gives the later record precedence wherever it has a value.
void csibDisplay(const Record& r, tAziParameters& azi)
{
    // A null real keeps the setting already present: with a unit of 2 from the group and null in
    // the zone, the result stays 2.
    auto get = [&](const char* n, std::int32_t fallback) {
        const double v = r.Real(n);
        return v == kNull ? fallback : static_cast<std::int32_t>(v);
    };
    azi.HorizontalUnit(get("Horizontal Unit", azi.HorizontalUnit()));
    azi.VerticalUnit(get("Vertical Unit", azi.VerticalUnit()));
    azi.DisplayCode(get("Display Code", azi.DisplayCode()));
    azi.SouthAzimuth(get("South Azimuth", azi.SouthAzimuth()));
    azi.IncreasesSouth(get("Increases South", azi.IncreasesSouth()));
    azi.IncreasesWest(get("Increases West", azi.IncreasesWest()));
    azi.AltitudeReference(get("Altitude Reference", azi.AltitudeReference()));
}

// Fills the datum transformation and ellipsoid part of the parameter block. The method codes set
// here (1 grid, 2 Molodensky, 3 multiple regression, 4 seven parameters, 5 WGS 84) are the ones
// csibParseFields switches on.
bool csibDatum(const Record& d, tGeoSystemParameters& p, std::string* error)
{
    p.DatumTransformationName(d.name);
    p.DatumTransformationExportName(d.exportName);
    p.DatumTransformationKey(d.Key());
    // WGS 84 takes its ellipsoid from constants, so it must return before the check below, which
    // would refuse a record without an ellipsoid of its own.
    if (d.kind == kWgs84Datum) {
        p.DatumMethod(5);
        p.SemiMajorAxis(6378137.0);
        p.SemiMinorAxis(6356752.3142);
        p.EllipsoidName(u"World Geodetic System 1984");
        return true;
    }
    // The remaining kinds take both axes from the ellipsoid record, which is dereferenced without
    // another test further down.
    if (!d.ellipsoid)
        return csibFail(error, "datum transformation \"" + ToUtf8(d.name) + "\" has no ellipsoid");
    p.SemiMajorAxis(d.ellipsoid->Real("Semi-Major Axis"));
    p.SemiMinorAxis(d.ellipsoid->Real("Semi-Minor Axis"));
    p.EllipsoidName(d.ellipsoid->name);
    p.EllipsoidExportName(d.ellipsoid->exportName);
    p.EllipsoidKey(d.ellipsoid->Key());
    switch (d.kind) {
    case kMolodensky:
    case kSevenParameter: {
        double v[7];
        // The values now run towards WGS-84 whatever the record's direction, so no direction is
        // written; csibParseFields sets Direction to 0 on the way back.
        csibSevenToWgs(d, v);
        // Method 2 is given only the three translations; the rotations and scale that
        // csibSevenToWgs made up for a Molodensky record are not written.
        if (d.kind == kMolodensky) {
            p.DatumMethod(2);
        } else {
            p.DatumMethod(4);
            p.DatumParameter4(v[3]);
            p.DatumParameter5(v[4]);
            p.DatumParameter6(v[5]);
            p.DatumParameter7(v[6]);
        }
        p.DatumParameter1(v[0]);
        p.DatumParameter2(v[1]);
        p.DatumParameter3(v[2]);
        return true;
    }
    case kMultipleRegression:
        p.DatumMethod(3);
        p.MultipleRegressionFile(csibNarrow(d.Text("Parameter File")));
        return true;
    case kDatumGrid:
        // These fields have no place for a height grid, and dropping it silently would change the
        // heights. BuildBlock strips the name from a copy of the datum and carries it in item 3
        // instead.
        if (!d.Text("Height Grid File").empty())
            return csibFail(error, "a datum height grid needs a newer block version");
        p.DatumMethod(1);
        p.DatumLatitudeGridFile(csibNarrow(d.Text("Latitude Grid File")));
        p.DatumLongitudeGridFile(csibNarrow(d.Text("Longitude Grid File")));
        return true;
    default: return csibFail(error, "not a datum transformation");
    }
}

// Fills the geoid part of the parameter block with method 1 for a grid, 2 for a site calibration
// and 3 for a constant separation. Method 0 is what csibParseFields reads as no geoid.
bool csibGeoid(const Record& g, tGeoSystemParameters& p, std::string* error)
{
    p.GeoidModelName(g.name);
    p.GeoidModelExportName(g.exportName);
    switch (g.kind) {
    case kGeoidGrid:
        p.GeoidModelKey(g.Key());
        p.GeoidMethod(1);
        p.GeoidGridFile(csibNarrow(g.Text("Grid File")));
        return true;
    case kConstantSeparation:
        p.GeoidMethod(3);
        p.GeoidSeparation(g.Real("Separation"));
        return true;
    case kSiteCalibrationGeoid: {
        p.GeoidModelKey(g.Key());
        p.GeoidMethod(2);
        // Only the vertical shift, the two tilts, the scale and the origin are set; the remaining
        // values stay as the default constructor left them. csibParseFields reads back the same
        // set.
        tSiteTransformationParameters t;
        t.SetOrigin(tVector3(g.Real("Origin X"), g.Real("Origin Y"), g.Real("Origin Z")));
        t.TranslationZ(g.Real("Translation Z"));
        t.RotationX(g.Real("Rotation X"));
        t.RotationY(g.Real("Rotation Y"));
        t.ScaleFactor(g.Real("Scale Factor"));
        p.SiteTransformation(t);
        return true;
    }
    default: return csibFail(error, "not a geoid model");
    }
}

// What a site adds to its coordinate system: its names, display settings and working area, its
// plane and height adjustments and its LLH adjustment (as the engine's transformation pair, the
// same seven values for both kinds of height); a direct calibration its transformation.
bool csibSite(const Record& site, tGeoSystemParameters& p, std::string* error)
{
    p.SiteName(site.name);
    p.SiteExportName(site.exportName);
    p.SiteKey(site.Key());
    // Starts from the settings the zone left in p, so a site overrides only what it defines
    // itself. BuildCsib11 must therefore fill the zone before it calls csibSite.
    tAziParameters azi = p.AziParameters();
    csibDisplay(site, azi);
    p.AziParameters(azi);
    // A site area in force replaces the one taken from the zone; without one, the zone's limits
    // stay in the block.
    if (site.Real("Area In Force") == 1.0) {
        p.AreaSouth(site.Real("Area South"));
        p.AreaWest(site.Real("Area West"));
        p.AreaNorth(site.Real("Area North"));
        p.AreaEast(site.Real("Area East"));
    }
    // A direct calibration ends here: the plane, height and LLH adjustments below are not looked
    // at for this kind.
    if (site.kind == kDirectSiteCalibration) {
        tSiteTransformationParameters t;
        t.SetOrigin(tVector3(site.Real("Origin X"), site.Real("Origin Y"), site.Real("Origin Z")));
        t.TranslationX(site.Real("Translation X"));
        t.TranslationY(site.Real("Translation Y"));
        t.TranslationZ(site.Real("Translation Z"));
        t.RotationX(site.Real("Rotation X"));
        t.RotationY(site.Real("Rotation Y"));
        t.RotationZ(site.Real("Rotation Z"));
        t.ScaleFactor(site.Real("Scale Factor"));
        // Checked before the transformation is applied, so a calibration with a null origin fails
        // with its own message instead of the general one about a missing parameter.
        if (t.Origin() == tVector3::Null())
            return csibFail(error, "the direct calibration has no origin");
        p.ApplySiteTransformation(t, 1);
        return true;
    }
    tSiteAdjustmentParameters a;
    // An adjustment's values are copied only when its flag is 1, so numbers left in a record with
    // the adjustment switched off don't reach the block.
    if (site.Real("Plane Adjustment") == 1.0) {
        a.PlaneOriginNorthing(site.Real("Plane Origin Northing"));
        a.PlaneOriginEasting(site.Real("Plane Origin Easting"));
        a.PlaneTranslationNorth(site.Real("Plane Translation North"));
        a.PlaneTranslationEast(site.Real("Plane Translation East"));
        a.PlaneRotationAboutOrigin(site.Real("Plane Rotation"));
        a.PlaneScaleFactor(site.Real("Plane Scale Factor"));
    }
    if (site.Real("Height Adjustment") == 1.0) {
        a.HeightOriginNorthing(site.Real("Height Origin Northing"));
        a.HeightOriginEasting(site.Real("Height Origin Easting"));
        a.HeightHeightAboveOrigin(site.Real("Height Above Origin"));
        a.HeightUnitSlopeNorth(site.Real("Height Slope North"));
        a.HeightUnitSlopeEast(site.Real("Height Slope East"));
    }
    p.SiteAdjustment(a);
    // The engine takes one transformation for each kind of height. The record has only one set of
    // seven, so it is written to both halves, and csibParseFields refuses a pair whose halves
    // differ.
    if (site.Real("LLH Adjustment") == 1.0) {
        tTransformationPairParameters pair;
        const double v[7] = {site.Real("LLH Translation X"), site.Real("LLH Translation Y"),
                             site.Real("LLH Translation Z"), site.Real("LLH Rotation X"),
                             site.Real("LLH Rotation Y"),    site.Real("LLH Rotation Z"),
                             site.Real("LLH Scale Factor")};
        pair.FirstTranslationX(v[0]);
        pair.FirstTranslationY(v[1]);
        pair.FirstTranslationZ(v[2]);
        pair.FirstRotationX(v[3]);
        pair.FirstRotationY(v[4]);
        pair.FirstRotationZ(v[5]);
        pair.FirstScale(v[6]);
        pair.SecondTranslationX(v[0]);
        pair.SecondTranslationY(v[1]);
        pair.SecondTranslationZ(v[2]);
        pair.SecondRotationX(v[3]);
        pair.SecondRotationY(v[4]);
        pair.SecondRotationZ(v[5]);
        pair.SecondScale(v[6]);
        // Tested before the pair is stored, so that a missing value is reported as a problem of
        // the LLH adjustment.
        if (pair.Incomplete())
            return csibFail(error, "the site's LLH adjustment lacks a value");
        p.TransformationPair(pair);
    }
    return true;
}

}  // namespace

// Decides which zone, datum transformation and geoid describe a record. An explicit datum or geoid
// argument generally wins over the record's own reference. The result only borrows: its pointers
// lead to the arguments, to records held by main or to the static below, so main must outlive it.
// BuildBlock, csibItems and ParseBlock use it too, which keeps the kinds item in step with the
// fields.
SystemParts PartsOf(const Record& main, const Record* datum, const Record* geoid)
{
    // Static because its address is handed out in the result and has to stay valid after the call.
    static const Record wgs84(kWgs84Datum);
    SystemParts s;
    switch (main.FamilyCode()) {
    // Datum and geoid may both come out null here. BuildCsib11 refuses a null datum but accepts a
    // null geoid.
    case kFamilyZone:
        s.zone = &main;
        s.datum = datum ? datum : main.datum.get();
        s.geoid = geoid ? geoid : main.geoid.get();
        break;
    case kFamilySite:
        if (main.kind == kZoneBasedSite) {
            // A site's own datum transformation, else its zone's; its zone's geoid when it takes
            // the geoid from the coordinate system, else its own.
            s.zone = main.zone.get();
            // A site may have no zone yet, so both lookups go through a null test.
            const Record* zoneDatum = s.zone ? s.zone->datum.get() : nullptr;
            const Record* zoneGeoid = s.zone ? s.zone->geoid.get() : nullptr;
            // With no argument, a site that has its own datum uses it even if its zone has
            // another; only a site without one falls back to the zone's.
            s.datum = datum ? datum : main.datum ? main.datum.get() : zoneDatum;
            s.geoid = geoid ? geoid : main.Real("Use System Geoid") == 1.0 ? zoneGeoid : main.geoid.get();
        } else if (main.kind == kLatLongSite) {
            // A latitude and longitude site leaves zone null, so no projection is written for it.
            s.datum = datum ? datum : main.datum.get();
            s.geoid = geoid ? geoid : main.geoid.get();
        } else {
            // The datum argument is deliberately not consulted in this branch; only the geoid can
            // be replaced.
            s.datum = &wgs84;  // a direct calibration runs straight from WGS 84
            s.geoid = geoid ? geoid : main.geoid.get();
        }
        break;
    case kFamilyDatum:
        s.datum = datum ? datum : &main;
        s.geoid = geoid;
        break;
    case kFamilyGeoid:
        s.datum = datum ? datum : &wgs84;  // a geoid model alone rides on WGS 84
        s.geoid = geoid ? geoid : &main;
        break;
    default: break;
    }
    return s;
}

// Makes the version 1.1 fields. The parts are copied into one parameter block in the order zone,
// datum, geoid, site, then checked for completeness and handed to the engine. The order matters
// for the site, which overrides display settings and area already put there by the zone. On
// failure out keeps its old contents.
bool BuildCsib11(const Record& main, const Record* datum, const Record* geoid, std::vector<std::uint8_t>& out,
                 const std::string& dataDirectory, std::string* error)
{
    tGeoSystemParameters p;
    const std::int32_t family = main.FamilyCode();
    if (family != kFamilyZone && family != kFamilyDatum && family != kFamilyGeoid && family != kFamilySite)
        return csibFail(error, "a block is made of a coordinate system, a site, a datum transformation or a geoid model");
    // Without this test the missing zone would go unnoticed, since a null zone is valid for other
    // kinds, and the site's adjustments would be written without a projection.
    if (main.kind == kZoneBasedSite && !main.zone)
        return csibFail(error, "the site has no coordinate system");
    const SystemParts parts = PartsOf(main, datum, geoid);
    const Record* d = parts.datum;
    const Record* g = parts.geoid;
    // Only zones and sites on a zone get here with a projection; for the other records the
    // projection part of p keeps its defaults.
    if (parts.zone) {
        // This main hides the function's parameter and is the zone, even when the block is made
        // for a site. After this block, main is the site again, which is what csibSite needs.
        const Record& main = *parts.zone;
        const std::int32_t kind = csibProjectionKind(main);
        // Stops kinds the engine has no code for before anything is laid out.
        if (kind == 0)
            return csibFail(error, std::string("a ") + ClassNameOf(main.kind) + " needs a newer block version");
        p.ZoneName(main.name);
        p.ZoneExportName(main.exportName);
        p.ZoneKey(main.Key());
        tAziParameters azi;
        // The group's display settings go in first so that the zone's own can override them in the
        // next call.
        if (main.zoneGroup) {
            p.ZoneGroupName(main.zoneGroup->name);
            p.ZoneGroupExportName(main.zoneGroup->exportName);
            p.ZoneGroupKey(main.zoneGroup->Key());
            csibDisplay(*main.zoneGroup, azi);
        }
        csibDisplay(main, azi);
        p.AziParameters(azi);
        p.ProjectionKind(kind);
        // The parameters are copied whatever the projection kind, without sorting out which ones
        // it uses. Whether something is missing is left to IsComplete at the end.
        p.CentralLatitude(main.Real("Central Latitude"));
        p.CentralLongitude(main.Real("Central Longitude"));
        p.FalseNorthing(main.Real("False Northing"));
        p.FalseEasting(main.Real("False Easting"));
        p.ScaleFactor(main.Real("Scale Factor"));
        p.NorthernParallel(main.Real("Northern Parallel"));
        p.SouthernParallel(main.Real("Southern Parallel"));
        // The record has one azimuth and the engine two. Both get the value, and the projection
        // kind tells which one counts: on reading, codes 9 and 17 take the centre azimuth, 10 and
        // 18 the equator azimuth.
        p.CentreAzimuth(main.Real("Azimuth"));
        p.EquatorAzimuth(main.Real("Azimuth"));
        // Only an Origin Type of exactly 0 gives 0; null counts as 1 like any other value.
        p.OriginAtEquator(main.Real("Origin Type") == 0.0 ? 0 : 1);
        p.PointOneLatitude(main.Real("Point One Latitude"));
        p.PointOneLongitude(main.Real("Point One Longitude"));
        p.PointTwoLatitude(main.Real("Point Two Latitude"));
        p.PointTwoLongitude(main.Real("Point Two Longitude"));
        p.HeightAboveEllipsoid(main.Real("Height Above Ellipsoid"));
        p.HeightAboveGeoid(main.Real("Height Above Geoid"));
        p.RotationAboutOrigin(main.Real("Rotation About Origin"));
        p.NorthShiftGridFile(csibNarrow(main.Text("North Shift Grid File Name")));
        p.EastShiftGridFile(csibNarrow(main.Text("East Shift Grid File Name")));
        const double area = main.Real("System Type");
        // Null is replaced by 1 before the cast, because kNull itself is not a system type and
        // must not be squeezed into a byte.
        p.DenmarkSystemType(static_cast<std::uint8_t>(area == kNull ? 1 : area));
        // Refused rather than dropped, since coordinates would come out without the shifts. For a
        // zone, BuildBlock removes the name from its copy and writes it as item 6.
        if (!main.Text("Shift Grid File").empty())
            return csibFail(error, "a projection shift grid needs a newer block version");
        // The limits are copied only while the area is in force; otherwise they stay null, which
        // csibParseFields takes as no area.
        if (main.Real("Area In Force") == 1.0) {
            p.AreaSouth(main.Real("Area South"));
            p.AreaWest(main.Real("Area West"));
            p.AreaNorth(main.Real("Area North"));
            p.AreaEast(main.Real("Area East"));
        }
    }
    // A datum transformation is required, while the geoid tested below is optional.
    if (!d)
        return csibFail(error, "the coordinate system has no datum transformation");
    if (!csibDatum(*d, p, error))
        return false;
    if (g && !csibGeoid(*g, p, error))
        return false;
    // Must come after the zone part, because csibSite reads the display settings back from p and
    // replaces the area.
    if (family == kFamilySite && !csibSite(main, p, error))
        return false;
    // Catches a missing parameter before the engine is asked, so the caller gets a more precise
    // message than a refusal.
    if (!IsComplete(p))
        return csibFail(error, "the coordinate system lacks a parameter");
    std::unique_ptr<tCSIBSystem> built = BuildCSIB(p, dataDirectory);
    if (!built || !built->Bytes())
        return csibFail(error, "the engine refused the coordinate system");
    // The bytes belong to the engine's object, which goes away on return, so they are copied.
    out.assign(built->Bytes(), built->Bytes() + built->Size());
    return true;
}

}  // namespace csdb

namespace csdb {

namespace {

// Upper bound of IsBlockVersion, and so of what BuildBlock writes and csibSplit accepts. A kind or
// item that needs a later version has to raise it.
constexpr double kNewestBlockVersion = 10.3;

// Gives the lowest block version that can hold a zone's projection. MinimumBlockVersion raises the
// result further for display flags, a shift grid and the records the zone refers to.
double csibZoneKindMinimum(const Record& z)
{
    switch (z.kind) {
    case kObliqueStereographic:
    case kObliqueConformalCylindrical:
    case kAlbers:
    case kUKNationalGrid: return 1.1;
    case kDoubleStereographic: return 1.3;
    case kDenmark:
    case kHungarian: return 1.2;
    // The fields give a Mercator projection the equator as origin, so any other latitude needs
    // item 7 and version 1.4. With a latitude of 0 or null, 1.1 is enough.
    case kMercator: return z.Real("Central Latitude") != 0.0 && z.Real("Central Latitude") != kNull ? 1.4 : 1.1;
    // Any constant but the default must travel as item 4. The comparison is exact, so this literal
    // and the one in csibItems have to stay identical to the last digit.
    case kKrovak: {
        const double ferro = z.Real("Ferro Constant");
        return ferro != 0.3083415011856649 && ferro != kNull ? 1.4 : 1.1;
    }
    // The real is 0 when the combined file is in use, which takes 10.3; any other value, null
    // included, gives 10.1.
    case kGridProjection: return z.Real("Uses Combined Grid File") == 0.0 ? 10.3 : 10.1;
    default: return 1.0;
    }
}

// A key's system number ("00", two kind digits, '0', eight hexadecimal digits); -1 for a user key.
std::int16_t csibNumberOfKey(const std::string& key)
{
    // Two zeros, two kind digits, a '0' and eight digits make 13 characters. Only the length and
    // the fifth character are tested; the kind digits are not looked at.
    if (key.size() < 13 || key[4] != '0')
        return -1;
    const unsigned long v = std::strtoul(key.substr(5, 8).c_str(), nullptr, 16);
    // The number must fit the signed 16-bit field of the record. "00120000000FF" gives 255; zero,
    // digits that don't parse and anything above 32767 give -1, as for a user key.
    return v >= 1 && v <= 32767 ? static_cast<std::int16_t>(v) : -1;
}

// Sets the identity of a record read from a block. The key itself isn't kept, only the system
// number found in it.
void csibNames(Record& r, const std::u16string& name, const std::string& exportName, const std::string& key)
{
    r.name = name;
    r.exportName = exportName;
    r.systemNumber = csibNumberOfKey(key);
}

// Turns an engine projection code back into a record kind. The oblique Mercator variants collapse
// here, so csibParseFields looks at the code again to restore the azimuth type and the rectified
// flag.
std::int32_t csibZoneKindOf(std::int32_t projectionKind)
{
    switch (projectionKind) {
    case 1: return kAlbers;
    case 2: return kCassini;
    case 3: return kKrovak;
    case 4: return kLambertOneParallel;
    case 5: return kLambertTwoParallel;
    case 6: return kMercator;
    case 7: return kNZMapGrid;
    case 8: return kObliqueConformalCylindrical;
    case 9: case 10: case 17: case 18: return kObliqueMercatorAngle;
    case 11: case 16: return kObliqueMercatorTwoPoints;
    case 12: return kObliqueStereographic;
    case 13: return kPlane;
    case 14: return kPolarStereographic;
    case 15: return kRDStereographic;
    case 20: return kTransverseMercator;
    case 21: return kUKNationalGrid;
    case 22: return kDenmark;
    case 23: return kHungarian;
    case 24: return kDoubleStereographic;
    default: return 0;
    }
}

// Ties a record's real to the getter that reads it from the engine's parameters. The getter is a
// plain function pointer, so the lambdas that fill it must not capture anything.
struct CsibParam {
    const char* name;
    double (*get)(const tGeoSystemParameters&);
};

// The real parameters of a zone kind that the engine's parameter block carries by name.
std::vector<CsibParam> CsibParamsOf(std::int32_t kind)
{
    const CsibParam lat{"Central Latitude", [](const tGeoSystemParameters& p) { return p.CentralLatitude(); }};
    const CsibParam lon{"Central Longitude", [](const tGeoSystemParameters& p) { return p.CentralLongitude(); }};
    const CsibParam fn{"False Northing", [](const tGeoSystemParameters& p) { return p.FalseNorthing(); }};
    const CsibParam fe{"False Easting", [](const tGeoSystemParameters& p) { return p.FalseEasting(); }};
    const CsibParam k{"Scale Factor", [](const tGeoSystemParameters& p) { return p.ScaleFactor(); }};
    const CsibParam np{"Northern Parallel", [](const tGeoSystemParameters& p) { return p.NorthernParallel(); }};
    const CsibParam sp{"Southern Parallel", [](const tGeoSystemParameters& p) { return p.SouthernParallel(); }};
    switch (kind) {
    // These kinds share one list though some may lack a value for an entry. csibParseFields skips
    // a null value unless the new record already has that real.
    case kTransverseMercator:
    case kMercator:
    case kLambertOneParallel:
    case kObliqueConformalCylindrical:
    case kObliqueStereographic:
    case kCassini:
    case kDoubleStereographic:
    case kPolarStereographic:
    case kObliqueMercatorAngle: return {lat, lon, fn, fe, k};
    case kObliqueMercatorTwoPoints:
        return {lat,
                {"Point One Latitude", [](const tGeoSystemParameters& p) { return p.PointOneLatitude(); }},
                {"Point One Longitude", [](const tGeoSystemParameters& p) { return p.PointOneLongitude(); }},
                {"Point Two Latitude", [](const tGeoSystemParameters& p) { return p.PointTwoLatitude(); }},
                {"Point Two Longitude", [](const tGeoSystemParameters& p) { return p.PointTwoLongitude(); }},
                fn,
                fe,
                k};
    case kPlane:
        return {lat,
                lon,
                {"Height Above Ellipsoid", [](const tGeoSystemParameters& p) { return p.HeightAboveEllipsoid(); }},
                {"Height Above Geoid", [](const tGeoSystemParameters& p) { return p.HeightAboveGeoid(); }},
                {"Rotation About Origin", [](const tGeoSystemParameters& p) { return p.RotationAboutOrigin(); }},
                fn,
                fe,
                k};
    // With two parallels there is no scale factor to read.
    case kLambertTwoParallel:
    case kAlbers: return {lat, lon, np, sp, fn, fe};
    // The remaining kinds take no real through this table. What they need beyond it is read in
    // csibParseFields by projection code or comes with an item.
    default: return {};
    }
}

// ---- blocks after version 1.1: the fields of 1.1, tagged items, their length and "VRZX" ----------

enum : std::uint16_t {
    // The tags are stored in blocks, so a value must not be changed or reused. A reader skips a
    // tag it doesn't know by its length.
    kItemKinds = 1,            // int32 kind codes of the zone, the datum transformation, the geoid model
    // 56 bytes: three doubles (24), two 32-bit flags (8) and three doubles (24).
    kItemGroundAndLocation = 2,
    kItemDatumHeightGrid = 3,  // narrow file name
    kItemFerroConstant = 4,    // double
    // At least 8 bytes: a 32-bit position, one flag byte and three names that each take at least
    // their ending zero.
    kItemGridProjection = 5,
    kItemShiftGrid = 6,        // narrow file name
    kItemMercatorLatitude = 7, // double: the origin latitude of a Mercator projection
};

// Writes the low byte first whatever the machine's byte order. The items and trailer are put
// together with these helpers, so they come out in the order csibGet16 calls not swapped.
void csibPut16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void csibPut32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The bits are copied into an integer so that shifts give a byte order independent of the machine,
// and values such as kNull survive bit for bit.
void csibPutDouble(std::vector<std::uint8_t>& b, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
// With swapped set, the high byte comes first: the bytes 01 02 give 513 normally and 258 swapped.
std::uint16_t csibGet16(const std::uint8_t* p, bool swapped)
{
    return swapped ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}
std::uint32_t csibGet32(const std::uint8_t* p, bool swapped)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[swapped ? 3 - i : i]) << (8 * i);
    return v;
}
double csibGetDouble(const std::uint8_t* p, bool swapped)
{
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(p[swapped ? 7 - i : i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}
// Overwrites the version, a double in bytes 8 to 15, so b must have at least 16 bytes. The byte
// order passed must be that of the rest of the block, or the reader would misjudge it.
void csibSetVersion(std::vector<std::uint8_t>& b, double v, bool swapped)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[8 + static_cast<std::size_t>(swapped ? 7 - i : i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Appends a 16-bit tag, a 16-bit length and the value. A value too long for the length field would
// wrap it, but then the whole block also passes 65535 bytes and BuildBlock refuses it.
void csibItem(std::vector<std::uint8_t>& items, std::uint16_t tag, const std::vector<std::uint8_t>& value)
{
    csibPut16(items, tag);
    csibPut16(items, static_cast<std::uint16_t>(value.size()));
    items.insert(items.end(), value.begin(), value.end());
}

// UTF-8 text with its ending zero. An empty text becomes a single zero byte, so an item made from
// it is still well formed.
std::vector<std::uint8_t> csibTextValue(const std::u16string& t)
{
    const std::string n = ToUtf8(t);
    std::vector<std::uint8_t> v(n.begin(), n.end());
    v.push_back(0);
    return v;
}

// Whether a zone based site uses ground coordinates or has a site location (item 2).
bool csibHasGround(const Record& site)
{
    if (site.kind != kZoneBasedSite)
        return false;
    const double k = site.Real("Ground Scale Factor"), n = site.Real("False Northing Offset"),
                 e = site.Real("False Easting Offset");
    // Null counts as the neutral value, so a site with a scale of 1 and no offsets needs no item.
    // A scale of 1.0002, or the location flag alone, is enough to require it.
    return (k != 1.0 && k != kNull) || (n != 0.0 && n != kNull) || (e != 0.0 && e != kNull) ||
           site.Real("Has Site Location") == 1.0;
}

// The projection kind a grid projection zone's block gives in field 21: no engine kind has it, so
// the engine refuses the block; the component reads it with item 5.
constexpr std::uint8_t kCsibGridProjectionKind = 25;

// Item 5: where field 21 stands (32 bits), the combined-file flag (1 = the combined file is in use),
// then the combined, latitude and longitude grid file names (narrow, each ended by 0).
std::vector<std::uint8_t> csibGridProjectionItem(const Record& z, std::uint32_t field21)
{
    std::vector<std::uint8_t> v;
    csibPut32(v, field21);
    // The meaning is inverted on purpose: the record has 0 for the combined file in use, the block
    // has 1. ParseBlock turns it back.
    v.push_back(z.Real("Uses Combined Grid File") == 0.0 ? 1 : 0);
    // The order combined, latitude, longitude must match CsibGridItem::names, because the names
    // are told apart only by position.
    for (const char* k : {"Combined Projection Grid File Name", "Latitude Grid File Name", "Longitude Grid File Name"}) {
        const std::vector<std::uint8_t> t = csibTextValue(z.Text(k));
        v.insert(v.end(), t.begin(), t.end());
    }
    return v;
}

// The items a record needs, in tag order.
std::vector<std::uint8_t> csibItems(const Record& system, const Record* datum, const Record* geoid,
                                    std::uint32_t field21 = 0)
{
    std::vector<std::uint8_t> items, v;
    // For a site this is the zone beneath it, so projection items describe the zone, while the
    // ground item further down is taken from the site itself.
    const Record* zoneRecord = PartsOf(system, datum, geoid).zone;
    const bool zone = zoneRecord != nullptr;
    const Record& main = zone ? *zoneRecord : system;
    // A part that is missing is written as kind 0, which ParseBlock compares with what it finds in
    // the fields.
    csibPut32(v, static_cast<std::uint32_t>(zone ? main.kind : 0));
    csibPut32(v, static_cast<std::uint32_t>(datum ? datum->kind : 0));
    csibPut32(v, static_cast<std::uint32_t>(geoid ? geoid->kind : 0));
    csibItem(items, kItemKinds, v);
    if (csibHasGround(system)) {
        // Ground scale, false northing and easting offsets, the computed-scale flag, the location
        // flag, then latitude, longitude and height of the site.
        v.clear();
        // Null is replaced by the neutral value, since the item exists as soon as one of the
        // settings is in use and the others must still read as having no effect.
        auto real = [&](const char* k, double fallback) {
            const double x = system.Real(k);
            csibPutDouble(v, x == kNull ? fallback : x);
        };
        real("Ground Scale Factor", 1.0);
        real("False Northing Offset", 0.0);
        real("False Easting Offset", 0.0);
        csibPut32(v, system.Real("Computed Scale Factor") == 1.0 ? 1u : 0u);
        const bool located = system.Real("Has Site Location") == 1.0;
        csibPut32(v, located ? 1u : 0u);
        // The three location values are written even without a location, as nulls, so the item
        // keeps the fixed 56 bytes ParseBlock insists on.
        for (const char* k : {"Site Latitude", "Site Longitude", "Site Height"})
            csibPutDouble(v, located ? system.Real(k) : kNull);
        csibItem(items, kItemGroundAndLocation, v);
    }
    // Here the datum must be the original record; the copy made for the fields has lost this file
    // name.
    if (datum && datum->kind == kDatumGrid && !datum->Text("Height Grid File").empty())
        csibItem(items, kItemDatumHeightGrid, csibTextValue(datum->Text("Height Grid File")));
    // Written for any Krovak zone, even with the default constant, so the reader needn't know
    // which default applied.
    if (zone && main.kind == kKrovak) {
        v.clear();
        const double ferro = main.Real("Ferro Constant");
        csibPutDouble(v, ferro == kNull ? 0.3083415011856649 : ferro);
        csibItem(items, kItemFerroConstant, v);
    }
    if (zone && main.kind == kGridProjection)
        csibItem(items, kItemGridProjection, csibGridProjectionItem(main, field21));
    if (zone && !main.Text("Shift Grid File").empty())
        csibItem(items, kItemShiftGrid, csibTextValue(main.Text("Shift Grid File")));
    // Written even for latitude 0. The fields can't carry the latitude, and a null is stored as 0,
    // the equator.
    if (zone && main.kind == kMercator) {
        v.clear();
        const double lat = main.Real("Central Latitude");
        csibPutDouble(v, lat == kNull ? 0.0 : lat);
        csibItem(items, kItemMercatorLatitude, v);
    }
    return items;
}

// Bytes after field 38 in a version 1.1 block: the transformation section, the area, the display
// codes and the twelve wide names.
bool csibTailAfterVersion10(const std::vector<std::uint8_t>& block11, std::size_t& tail)
{
    // The engine opens the block in a slot that has to be released; a negative slot means it
    // refused the block and there is nothing to close.
    const std::int16_t slot = geo_read_csib(block11.data(), block11.size());
    if (slot < 0)
        return false;
    // One byte tells whether a transformation follows, then come 32 bytes of area and 7 of display
    // codes.
    tail = 1 + 32 + 7;
    // The section holds an export name and a key, each with its ending zero, and 112 bytes for the
    // 14 doubles of the transformation pair.
    if (geo_get_transformation_present(slot))
        tail += std::strlen(geo_get_export_name(slot, GEO_NAME_TRANSFORMATION)) + 1 +
                std::strlen(geo_get_key(slot, GEO_NAME_TRANSFORMATION)) + 1 + 112;
    // A wide name takes two bytes a character and two for its ending zero, so a name of three
    // characters adds 8 and an empty one 2. Twelve empty names and no transformation give a tail
    // of 40 + 24 = 64 bytes.
    for (int id = 0; id < GEO_NAME_COUNT; ++id)
        tail += 2 * std::char_traits<char16_t>::length(geo_get_name(slot, static_cast<geo_name_id>(id))) + 2;
    geo_close_system(slot);
    // BuildBlock subtracts the tail from the block's size, so a tail as long as the block must be
    // refused to avoid wrapping around.
    return tail < block11.size();
}

// The parts of a block: its version, byte order, where its fields end and where its items run.
struct CsibParts {
    // The fields run from the start of the block to fieldsEnd and the items from there to
    // itemsEnd. In blocks up to 1.1 both equal the block's size, so there are no items to walk.
    double version = 0;
    bool swapped = false;
    std::size_t fieldsEnd = 0, itemsEnd = 0;
};

// Checks the frame of a block and finds its sections without looking inside them. The single items
// are checked later, when ParseBlock walks them.
bool csibSplit(const std::vector<std::uint8_t>& b, CsibParts& parts, std::string* error)
{
    // Eight bytes of signature and the eight-byte version must be there before either is read.
    if (b.size() < 16 || std::memcmp(b.data(), "VRZ CSIB", 8) != 0)
        return csibFail(error, "not a coordinate system information block");
    // The version also reveals the byte order: it is read plainly first, and swapped if the result
    // is out of range. For example, 1.1 read in the wrong order is a tiny negative number and
    // fails IsBlockVersion.
    parts.version = csibGetDouble(b.data() + 8, false);
    if (!IsBlockVersion(parts.version)) {
        parts.version = csibGetDouble(b.data() + 8, true);
        parts.swapped = true;
        if (!IsBlockVersion(parts.version))
            return csibFail(error, "unknown block version");
    }
    parts.fieldsEnd = parts.itemsEnd = b.size();
    if (parts.version <= 1.1)
        return true;
    // 24 bytes are the 16 of the header and the 8 of the trailer, which also keeps the subtraction
    // below from wrapping.
    if (b.size() < 24 || std::memcmp(b.data() + b.size() - 4, "VRZX", 4) != 0)
        return csibFail(error, "the block has no trailer");
    const std::uint32_t total = csibGet32(b.data() + b.size() - 8, parts.swapped);
    // Leaves at least the 16 header bytes to the fields, as csibSetVersion needs later. In a block
    // of 300 bytes with 40 bytes of items, itemsEnd is 292 and fieldsEnd 252.
    if (total > b.size() - 24)
        return csibFail(error, "the block's items overrun it");
    parts.itemsEnd = b.size() - 8;
    parts.fieldsEnd = parts.itemsEnd - total;
    return true;
}

// The first byte where two blocks differ.
std::size_t csibFirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // When one block is the start of the other, the result is the length of the shorter one; the
    // caller must allow for an index past the last byte.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

// The fields of a grid projection zone: those of the engine for the zone on a stand-in projection,
// with the stand-in's projection (fields 21-24) replaced by the grid projection kind, an empty
// export name, an empty key and no projection block. Where the projection fields start and end is
// found by building the stand-in against another projection and against another geoid: the blocks
// are the same up to the first field that differs.
bool csibGridProjectionFields(const Record& zone, const Record* datum, const Record* geoid,
                              const std::string& dataDirectory, std::vector<std::uint8_t>& out,
                              std::uint32_t& field21, std::string* error)
{
    // A Transverse Mercator zone takes the place of the grid projection because the engine can lay
    // it out. It keeps the zone's names, group, area and display settings, which end up in the
    // result.
    Record standIn = zone;
    standIn.kind = kTransverseMercator;
    // The texts must go: a shift grid name among them would make BuildCsib11 refuse the zone.
    standIn.texts.clear();
    // Any values would do, since the bytes they produce are cut out again, but they have to be
    // present to pass IsComplete.
    for (const char* k : {"Central Latitude", "Central Longitude", "False Northing", "False Easting"})
        standIn.SetReal(k, 0.0);
    standIn.SetReal("Scale Factor", 1.0);
    Record other = standIn;
    other.kind = kCassini;
    // Looked up on the untouched zone before the copies lose their geoids, and passed on
    // explicitly afterwards.
    const Record* g = PartsOf(zone, datum, geoid).geoid;
    Record otherGeoidZone = standIn;
    Record separation(kConstantSeparation);
    separation.SetReal("Separation", 0.0);
    // Without these resets PartsOf would fall back to the zone's geoid when the argument is null,
    // and the third block could not be built without a geoid.
    standIn.geoid.reset();
    other.geoid.reset();
    otherGeoidZone.geoid.reset();
    std::vector<std::uint8_t> a, b, c;
    if (!BuildCsib11(standIn, datum, g, a, dataDirectory, error) ||
        !BuildCsib11(other, datum, g, b, dataDirectory, error) ||
        !BuildCsib11(otherGeoidZone, datum, g ? nullptr : &separation, c, dataDirectory, error))
        return false;
    // Block c has a geoid exactly when a has none, so a and c first differ where the geoid fields
    // begin, right behind the projection.
    const std::size_t start = csibFirstDifference(a, b), end = csibFirstDifference(a, c);
    // If the blocks don't differ in the expected order, the positions mean nothing and splicing
    // would damage the block.
    if (start >= end || end >= a.size())
        return csibFail(error, "the engine's block has no projection fields where they were looked for");
    // Three bytes replace the projection: the code, an empty export name and an empty key. With
    // start 200 and end 250, the bytes from 250 on move to 203 and the block gets 47 bytes
    // shorter.
    out.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start));
    out.insert(out.end(), {kCsibGridProjectionKind, 0, 0});
    out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(end), a.end());
    // The bytes before start are unchanged, so the position holds for the result as well. It goes
    // into item 5, where ParseBlock uses it to find the code again.
    field21 = static_cast<std::uint32_t>(start);
    return true;
}

}  // namespace

// Tests the range only, so a number between two known versions passes too; a NaN fails both
// comparisons.
bool IsBlockVersion(double version) { return version >= 1.0 && version <= kNewestBlockVersion; }
double NewestBlockVersion() { return kNewestBlockVersion; }

// The lowest version that can hold a record and everything it refers to, taken as the maximum over
// the parts. It follows references recursively, so they must not form a cycle. A zone that needs
// 1.0 on a datum with a height grid gives 1.2.
double MinimumBlockVersion(const Record& r)
{
    double v = 1.0;
    switch (r.FamilyCode()) {
    case kFamilyDatum:
        if (r.kind == kMultipleRegression)
            v = 1.1;
        if (r.kind == kDatumGrid)
            v = r.Text("Height Grid File").empty() ? 1.1 : 1.2;
        break;
    case kFamilyZone:
        v = csibZoneKindMinimum(r);
        // Axes that increase south or west need the display codes at the end of the 1.1 fields,
        // which a 1.0 block doesn't have.
        if (r.Real("Increases South") == 1.0 || r.Real("Increases West") == 1.0)
            v = std::max(v, 1.1);
        if (!r.Text("Shift Grid File").empty())
            v = std::max(v, 10.3);
        break;
    case kFamilySite:
        // Ground coordinates and the site location take the items of 1.4; an LLH adjustment and a
        // direct calibration the fields of 1.1.
        if (csibHasGround(r))
            v = 1.4;
        else if (r.kind == kDirectSiteCalibration || r.Real("LLH Adjustment") == 1.0)
            v = 1.1;
        // A site's block also contains its zone's projection, so it can't be older than the zone
        // requires.
        if (r.zone)
            v = std::max(v, MinimumBlockVersion(*r.zone));
        break;
    default: break;
    }
    for (const RecordPtr* ref : {&r.ellipsoid, &r.datum, &r.geoid})
        if (*ref)
            v = std::max(v, MinimumBlockVersion(**ref));
    return v;
}

// Replaces a record by its inverse and flips its direction, so it describes the same
// transformation from the other end. Other kinds are left alone and give false. Rotations are
// inverted to first order only, so reversing twice may not restore the exact numbers.
bool ReverseSevenParameters(Record& r)
{
    if (r.kind != kMolodensky && r.kind != kSevenParameter)
        return false;
    double p[7];
    // The direction is forced on a copy, because the inversion must happen whichever way r runs
    // and r is still needed with its own direction at the end.
    Record turned = r;
    turned.SetReal("Direction", 1.0);  // csibSevenToWgs inverts a record that runs from WGS-84
    csibSevenToWgs(turned, p);
    r.SetReal("Translation X", p[0]);
    r.SetReal("Translation Y", p[1]);
    r.SetReal("Translation Z", p[2]);
    // A Molodensky record keeps only its translations; the neutral rotations and scale are not
    // added to it.
    if (r.kind == kSevenParameter) {
        r.SetReal("Rotation X", p[3]);
        r.SetReal("Rotation Y", p[4]);
        r.SetReal("Rotation Z", p[5]);
        r.SetReal("Scale Factor", p[6]);
    }
    // Done last and from the old value: 1 becomes 0, and anything else, null included, becomes 1.
    r.SetReal("Direction", r.Real("Direction") == 1.0 ? 0.0 : 1.0);
    return true;
}

// Writes a block of the requested version. It first rejects a version that can't hold the record,
// then has the 1.1 fields made from copies stripped of what only items can carry, cuts or extends
// them, and stamps the version. kVersion means another version may work, kFailed that the records
// or the engine stood in the way. Out is assigned only on success.
BlockResult BuildBlock(const Record& main, const Record* datum, const Record* geoid, double version,
                       const std::string& dataDirectory, std::vector<std::uint8_t>& out, std::string* error)
{
    if (!IsBlockVersion(version))
        return csibFail(error, "no block version " + std::to_string(version)), BlockResult::kVersion;
    // Datum and geoid arguments count too, since they may need a later version than the records
    // main refers to.
    double need = MinimumBlockVersion(main);
    for (const Record* r : {datum, geoid})
        if (r)
            need = std::max(need, MinimumBlockVersion(*r));
    if (version < need)
        return csibFail(error, "block version " + std::to_string(version) + " cannot hold it"), BlockResult::kVersion;
    std::uint32_t field21 = 0;
    // What only the items of a later version carry stays out of the fields.
    Record fieldsMain = main;
    // Works on the copy, so the original still has the name when csibItems looks for it.
    fieldsMain.texts.erase("Shift Grid File");
    std::optional<Record> fieldsDatum;
    const Record* d0 = main.FamilyCode() == kFamilyDatum && !datum ? nullptr : PartsOf(main, datum, geoid).datum;
    if (d0 && d0->kind == kDatumGrid && !d0->Text("Height Grid File").empty()) {
        // The stripped copy is passed to the field builders as the datum argument, which takes
        // precedence over the zone's or site's own reference. Item 3 gets the file name from the
        // original.
        fieldsDatum = *d0;
        fieldsDatum->texts.erase("Height Grid File");
        if (main.FamilyCode() == kFamilyDatum && !datum)
            fieldsMain.texts.erase("Height Grid File");
    }
    // With a false easting of 500000, a plane origin easting of 512000 is written as 12000. Nulls
    // count as 0 on both sides of the subtraction.
    if (version == 1.0 && main.kind == kZoneBasedSite && main.zone) {
        // The adjustment origins of a 1.0 block are counted from the projection's natural origin;
        // later blocks (and the records) include the false origin.
        auto plain = [](double v) { return v == kNull ? 0.0 : v; };
        const double fn = plain(main.zone->Real("False Northing")), fe = plain(main.zone->Real("False Easting"));
        for (const char* k : {"Plane Origin Northing", "Height Origin Northing"})
            fieldsMain.SetReal(k, plain(main.Real(k)) - fn);
        for (const char* k : {"Plane Origin Easting", "Height Origin Easting"})
            fieldsMain.SetReal(k, plain(main.Real(k)) - fe);
    }
    std::vector<std::uint8_t> b;
    // The engine has no code for this projection, so its fields are spliced together. The original
    // main is passed, as csibGridProjectionFields clears the texts of its own copies.
    if (main.kind == kGridProjection) {
        if (!csibGridProjectionFields(main, fieldsDatum ? &*fieldsDatum : datum, geoid, dataDirectory, b, field21, error))
            return BlockResult::kFailed;
    } else if (!BuildCsib11(fieldsMain, fieldsDatum ? &*fieldsDatum : datum, geoid, b, dataDirectory, error)) {
        return BlockResult::kFailed;
    }
    // A 1.0 block is the 1.1 block without its tail. The tail's length varies with the names, so
    // the engine reads the block back to measure it.
    if (version == 1.0) {
        std::size_t tail = 0;
        if (!csibTailAfterVersion10(b, tail))
            return csibFail(error, "the engine cannot read its own block"), BlockResult::kFailed;
        b.resize(b.size() - tail);
    } else if (version > 1.1) {
        // Resolved from the originals instead of the stripped copies, so the file names removed
        // above reach the items.
        const SystemParts parts = PartsOf(main, datum, geoid);
        const std::vector<std::uint8_t> items = csibItems(main, parts.datum, parts.geoid, field21);
        b.insert(b.end(), items.begin(), items.end());
        // The length covers the items alone, without itself and the marker. It stands behind them
        // because csibSplit finds its way from the end of the block.
        csibPut32(b, static_cast<std::uint32_t>(items.size()));
        b.insert(b.end(), {'V', 'R', 'Z', 'X'});
        // Checked after the trailer is added, so the limit applies to the complete block.
        if (b.size() > 65535)
            return csibFail(error, "the block would pass 65535 bytes"), BlockResult::kFailed;
    }
    // Stamped last: until now the block says 1.1, which is what csibTailAfterVersion10 needs the
    // engine to read.
    csibSetVersion(b, version, false);
    out = std::move(b);
    return BlockResult::kOk;
}

namespace {
// Declared ahead because ParseBlock calls it before its definition. The default argument stands
// here only; repeating it at the definition would not compile.
RecordPtr csibParseFields(const std::vector<std::uint8_t>& block, std::string* error, const std::string& dataDirectory,
                          bool gridProjection = false);

// Item 5 of a block, when it has one: the grid projection's fields and files.
struct CsibGridItem {
    // Tells a block without the item from one whose item has empty names.
    bool present = false;
    // Position of the projection code, counted from the start of the block.
    std::uint32_t field21 = 0;
    bool combined = false;
    std::u16string names[3];  // combined, latitude, longitude
};

// Looks for item 5 ahead of the regular item walk, because the engine can't read the fields until
// the grid projection code in them has been replaced. No item is not an error; present then stays
// false.
bool csibFindGridItem(const std::vector<std::uint8_t>& block, const CsibParts& parts, CsibGridItem& item,
                      std::string* error)
{
    std::size_t pos = parts.fieldsEnd;
    while (pos + 4 <= parts.itemsEnd) {
        const std::uint16_t tag = csibGet16(block.data() + pos, parts.swapped);
        const std::size_t n = csibGet16(block.data() + pos + 2, parts.swapped);
        pos += 4;
        if (parts.itemsEnd - pos < n)
            return true;  // the item walk reports it
        if (tag == kItemGridProjection) {
            const std::uint8_t* v = block.data() + pos;
            // Position, flag and three empty names are the least an item can hold, so the fixed
            // part can be read without further tests.
            if (n < 8)
                return csibFail(error, "bad grid projection item");
            item.present = true;
            item.field21 = csibGet32(v, parts.swapped);
            item.combined = v[4] == 1;
            // The names begin after four bytes of position and one of flag.
            std::size_t at = 5;
            for (std::u16string& name : item.names) {
                // The search stays inside the item, and a name without an ending zero makes the
                // block fail. Testing at first covers an item that ends before its third name.
                const void* nul = at < n ? std::memchr(v + at, 0, n - at) : nullptr;
                if (!nul)
                    return csibFail(error, "bad grid projection item");
                const std::size_t len = static_cast<const std::uint8_t*>(nul) - (v + at);
                name = ToUtf16(std::string(reinterpret_cast<const char*>(v + at), len));
                at += len + 1;
            }
            return true;
        }
        pos += n;
    }
    return true;
}
}

// Returns the record a block describes: a zone, a site or a datum transformation with its parts
// attached, or null with a message. Blocks up to 1.1 are fields alone; for later ones the items
// fill in what the fields can't express, and the kinds item guards against fields and items that
// don't belong together.
RecordPtr ParseBlock(const std::vector<std::uint8_t>& block, std::string* error, const std::string& dataDirectory)
{
    CsibParts parts;
    if (!csibSplit(block, parts, error))
        return nullptr;
    if (parts.version <= 1.1)
        return csibParseFields(block, error, dataDirectory);
    // The fields are read as the version 1.1 block they are; the items then complete the records.
    std::vector<std::uint8_t> fields(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(parts.fieldsEnd));
    // The fields are cut off from the items and labelled 1.1 in the block's own byte order, so
    // that the engine accepts them.
    csibSetVersion(fields, 1.1, parts.swapped);
    CsibGridItem grid;
    if (!csibFindGridItem(block, parts, grid, error))
        return nullptr;
    if (grid.present) {
        // Field 21 holds the grid projection kind with an empty export name and key: read the
        // fields as those of a zone without projection.
        const std::size_t at = grid.field21;
        // The position comes from the block, so it is checked against the size and the three
        // expected bytes before anything is changed.
        if (at + 3 > fields.size() || fields[at] != kCsibGridProjectionKind || fields[at + 1] != 0 || fields[at + 2] != 0)
            return csibFail(error, "the grid projection item does not match the block's fields"), nullptr;
        // A block without projection has just the code 0 here, so the two empty strings behind it
        // are removed and three bytes become one.
        fields[at] = 0;
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(at + 1), fields.begin() + static_cast<std::ptrdiff_t>(at + 3));
    }
    // The flag makes the reader build a grid projection zone where projection code 0 would
    // otherwise mean a bare datum transformation.
    RecordPtr main = csibParseFields(fields, error, dataDirectory, grid.present);
    if (!main)
        return nullptr;
    if (grid.present) {
        main->SetText("Combined Projection Grid File Name", grid.names[0]);
        main->SetText("Latitude Grid File Name", grid.names[1]);
        main->SetText("Longitude Grid File Name", grid.names[2]);
        // Turned back from the block's sense: a combined file in use is 0 in the record.
        main->SetReal("Uses Combined Grid File", grid.combined ? 0 : 1);
    }
    // The datum record that a height grid item may complete. For a site it belongs to the zone,
    // where csibParseFields puts it.
    Record* datum = main->FamilyCode() == kFamilyZone                         ? main->datum.get()
                    : main->FamilyCode() == kFamilyDatum                      ? main.get()
                    : main->kind == kZoneBasedSite && main->zone             ? main->zone->datum.get()
                                                                              : nullptr;
    // Taken with no overrides, so it shows what the fields alone describe; the kinds item is
    // compared with this.
    const SystemParts described = PartsOf(*main, nullptr, nullptr);
    std::size_t pos = parts.fieldsEnd;
    // At least four bytes must remain for a tag and length, and the value must fit in what
    // follows. Either failure rejects the whole block instead of returning a record that is only
    // partly completed.
    while (pos < parts.itemsEnd) {
        if (parts.itemsEnd - pos < 4)
            return csibFail(error, "a block item is cut short"), nullptr;
        const std::uint16_t tag = csibGet16(block.data() + pos, parts.swapped);
        const std::size_t n = csibGet16(block.data() + pos + 2, parts.swapped);
        pos += 4;
        if (parts.itemsEnd - pos < n)
            return csibFail(error, "a block item is cut short"), nullptr;
        const std::uint8_t* v = block.data() + pos;
        // Reads up to the first zero and doesn't look past the item; without a zero the result is
        // empty.
        auto text = [&]() -> std::u16string {
            const void* nul = std::memchr(v, 0, n);
            return nul ? ToUtf16(std::string(reinterpret_cast<const char*>(v), static_cast<const std::uint8_t*>(nul) - v))
                       : std::u16string();
        };
        switch (tag) {
        case kItemKinds: {
            if (n != 12)
                return csibFail(error, "bad kinds item"), nullptr;
            // The kinds the fields describe must be those the item names.
            const std::int32_t zoneKind = static_cast<std::int32_t>(csibGet32(v, parts.swapped));
            const std::int32_t datumKind = static_cast<std::int32_t>(csibGet32(v + 4, parts.swapped));
            const std::int32_t geoidKind = static_cast<std::int32_t>(csibGet32(v + 8, parts.swapped));
            // A mismatch means that the engine read the fields as something else than was written,
            // and completing such a record would mix two systems.
            if (zoneKind != (described.zone ? described.zone->kind : 0) ||
                datumKind != (described.datum ? described.datum->kind : 0) ||
                geoidKind != (described.geoid ? described.geoid->kind : 0))
                return csibFail(error, "the block's kinds item does not match its fields"), nullptr;
            break;
        }
        // The offsets follow csibItems: doubles at 0, 8 and 16, flags at 24 and 28, the location
        // at 32, 40 and 48.
        case kItemGroundAndLocation: {
            if (n != 56)
                return csibFail(error, "bad ground coordinates item"), nullptr;
            if (main->kind != kZoneBasedSite)
                break;
            main->SetReal("Ground Scale Factor", csibGetDouble(v, parts.swapped));
            main->SetReal("False Northing Offset", csibGetDouble(v + 8, parts.swapped));
            main->SetReal("False Easting Offset", csibGetDouble(v + 16, parts.swapped));
            main->SetReal("Computed Scale Factor", csibGet32(v + 24, parts.swapped) == 1 ? 1 : 0);
            const bool located = csibGet32(v + 28, parts.swapped) == 1;
            main->SetReal("Has Site Location", located ? 1 : 0);
            // Without a location the item holds nulls, which are not copied into the record.
            if (located) {
                main->SetReal("Site Latitude", csibGetDouble(v + 32, parts.swapped));
                main->SetReal("Site Longitude", csibGetDouble(v + 40, parts.swapped));
                main->SetReal("Site Height", csibGetDouble(v + 48, parts.swapped));
            }
            break;
        }
        case kItemDatumHeightGrid:
            if (datum && datum->kind == kDatumGrid) {
                datum->SetText("Height Grid File", text());
                datum->SetReal("Has Height Grid", 1);
            }
            break;
        case kItemFerroConstant:
            if (n != 8)
                return csibFail(error, "bad Ferro constant item"), nullptr;
            if (main->kind == kKrovak)
                main->SetReal("Ferro Constant", csibGetDouble(v, parts.swapped));
            break;
        case kItemShiftGrid:
            if (main->FamilyCode() == kFamilyZone)
                main->SetText("Shift Grid File", text());
            break;
        // Replaces the latitude 0 that csibParseFields gave the zone, so this must run after the
        // fields are read.
        case kItemMercatorLatitude:
            if (n != 8)
                return csibFail(error, "bad Mercator latitude item"), nullptr;
            if (main->kind == kMercator)
                main->SetReal("Central Latitude", csibGetDouble(v, parts.swapped));
            break;
        // The grid projection item lands here as well; it was already taken before the fields were
        // read.
        default: break;  // items of later versions
        }
        pos += n;
    }
    return main;
}

namespace {

// A site's LLH adjustment travels as the engine's transformation pair, which the engine's system
// reader does not take back: its values are read here and the block is read without it.
bool csibTakeTransformation(std::vector<std::uint8_t>& block, double values[14], bool& present)
{
    // Cleared first, so that the early returns all report no transformation. The values are filled
    // only when one is found.
    present = false;
    const std::int16_t slot = geo_read_csib(block.data(), block.size());
    if (slot < 0)
        return true;  // the system reader gives the message
    // A slot stays open until it is closed, so this early return has to release it too.
    if (geo_get_transformation_present(slot) != 1) {
        geo_close_system(slot);
        return true;
    }
    // The engine counts from 1. Values 0 to 6 are the first transformation of the pair and 7 to 13
    // the second.
    for (int i = 0; i < 14; ++i)
        values[i] = geo_get_transformation_parameter(slot, i + 1);
    std::size_t names = 0;
    // Measured like the tail in csibTailAfterVersion10; both depend on the same layout and have to
    // change together.
    for (int id = 0; id < GEO_NAME_COUNT; ++id)
        names += 2 * std::char_traits<char16_t>::length(geo_get_name(slot, static_cast<geo_name_id>(id))) + 2;
    const std::size_t section = std::strlen(geo_get_export_name(slot, GEO_NAME_TRANSFORMATION)) + 1 +
                                std::strlen(geo_get_key(slot, GEO_NAME_TRANSFORMATION)) + 1 + 112;
    // Closed only now, because the names and keys measured above are asked for by slot.
    geo_close_system(slot);
    // Field 39 (present), 40-42, then the area (32 bytes), the display codes (7) and the names.
    if (block.size() < names + 39 + section + 1)
        return false;
    // Counted from the end, since the names in the fields before it vary in length. In a block of
    // 400 bytes with 24 of names and a section of 114, the present byte is at 400 - 24 - 39 - 114
    // - 1 = 222.
    const std::size_t start = block.size() - names - 39 - section - 1;
    // The engine has said that a transformation is present, so any other byte here means the
    // position was worked out wrongly, and nothing may be erased.
    if (block[start] != 1)
        return false;
    // Clearing the byte and removing the section leaves a valid block that merely has no
    // transformation.
    block[start] = 0;
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(start + 1),
                block.begin() + static_cast<std::ptrdiff_t>(start + 1 + section));
    present = true;
    return true;
}

RecordPtr csibParseFields(const std::vector<std::uint8_t>& original, std::string* error, const std::string& dataDirectory,
                          bool gridProjection)
{
    // A copy, because taking the transformation out edits the block and the caller's bytes are
    // const.
    std::vector<std::uint8_t> block = original;
    double pair[14];
    bool hasPair = false;
    // Must run before the system reader gets the block, since that reader doesn't return the pair.
    if (!csibTakeTransformation(block, pair, hasPair))
        return csibFail(error, "the block's transformation cannot be read"), nullptr;
    tCSIBSystem holder(block.data(), static_cast<std::uint32_t>(block.size()));
    tWizardSystem system(holder, dataDirectory);
    if (system.IsClosed())
        return csibFail(error, "not a block the engine reads"), nullptr;
    const tGeoSystemParameters p = system.Parameters();
    RecordPtr datum;
    // The inverse of the method codes in csibDatum. An unknown code fails, because the rest of the
    // record would have no meaning.
    switch (p.DatumMethod()) {
    case 1: datum = NewRecord(kDatumGrid); break;
    case 2: datum = NewRecord(kMolodensky); break;
    case 3: datum = NewRecord(kMultipleRegression); break;
    case 4: datum = NewRecord(kSevenParameter); break;
    case 5: datum = NewRecord(kWgs84Datum); break;
    default: return csibFail(error, "the block's datum transformation has no record kind"), nullptr;
    }
    csibNames(*datum, p.DatumTransformationName(), p.DatumTransformationExportName(), p.DatumTransformationKey());
    // WGS 84 gets no ellipsoid record; csibDatum writes its axes from constants.
    if (datum->kind != kWgs84Datum) {
        RecordPtr e = NewRecord(kEllipsoid);
        csibNames(*e, p.EllipsoidName(), p.EllipsoidExportName(), p.EllipsoidKey());
        e->SetReal("Semi-Major Axis", p.SemiMajorAxis());
        e->SetReal("Semi-Minor Axis", p.SemiMinorAxis());
        // The block has only the two axes, so the semi-minor axis is recorded as the value that
        // defines the ellipsoid.
        e->SetReal("Defining Parameter Kind", 1);
        e->SetReal("Defining Parameter Value", p.SemiMinorAxis());
        datum->ellipsoid = e;
    }
    const char* tn[7] = {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y", "Rotation Z",
                         "Scale Factor"};
    if (datum->kind == kMolodensky || datum->kind == kSevenParameter) {
        // A Molodensky record takes the three translations only. Direction is 0 since blocks hold
        // values towards WGS-84, so a record written with direction 1 comes back inverted but
        // equivalent.
        for (int i = 0; i < (datum->kind == kMolodensky ? 3 : 7); ++i)
            datum->SetReal(tn[i], p.DatumParameter(i + 1));
        datum->SetReal("Direction", 0);
    }
    if (datum->kind == kMultipleRegression)
        datum->SetText("Parameter File", ToUtf16(p.MultipleRegressionFile()));
    if (datum->kind == kDatumGrid) {
        datum->SetText("Latitude Grid File", ToUtf16(p.DatumLatitudeGridFile()));
        datum->SetText("Longitude Grid File", ToUtf16(p.DatumLongitudeGridFile()));
    }
    RecordPtr geoid;
    switch (p.GeoidMethod()) {
    // No geoid: the pointer stays null, and so does the reference of the record that would carry
    // it.
    case 0: break;
    case 1:
        geoid = NewRecord(kGeoidGrid);
        geoid->SetText("Grid File", ToUtf16(p.GeoidGridFile()));
        break;
    case 2: {
        geoid = NewRecord(kSiteCalibrationGeoid);
        const tSiteTransformationParameters& t = p.SiteTransformation();
        geoid->SetReal("Origin X", t.Origin().X());
        geoid->SetReal("Origin Y", t.Origin().Y());
        geoid->SetReal("Origin Z", t.Origin().Z());
        geoid->SetReal("Translation Z", t.TranslationZ());
        geoid->SetReal("Rotation X", t.RotationX());
        geoid->SetReal("Rotation Y", t.RotationY());
        geoid->SetReal("Scale Factor", t.ScaleFactor());
        break;
    }
    case 3:
        geoid = NewRecord(kConstantSeparation);
        geoid->SetReal("Separation", p.GeoidSeparation());
        break;
    default: return csibFail(error, "the block's geoid has no record kind"), nullptr;
    }
    if (geoid)
        csibNames(*geoid, p.GeoidModelName(), p.GeoidModelExportName(), p.GeoidModelKey());
    // The block has no flag for a site, so one is inferred from a name, key, adjustment,
    // transformation pair or the direct calibration code. A site with none of these reads back as
    // its plain zone.
    const bool site = !p.SiteName().empty() || !p.SiteKey().empty() || !p.SiteExportName().empty() ||
                      !p.SiteAdjustment().IsNullPlaneAdjustment() || !p.SiteAdjustment().IsNullHeightAdjustment() ||
                      hasPair || p.ProjectionKind() == 19;
    // The pair becomes the LLH adjustment of a zone based site, so it needs a real projection
    // beside it.
    if (hasPair && (p.ProjectionKind() == 0 || p.ProjectionKind() == 19))
        return csibFail(error, "a transformation pair without a coordinate system"), nullptr;
    // The datum built above is dropped here, as a direct calibration has no reference to one and
    // PartsOf supplies WGS 84.
    if (p.ProjectionKind() == 19) {
        RecordPtr direct = NewRecord(kDirectSiteCalibration);
        csibNames(*direct, p.SiteName(), p.SiteExportName(), p.SiteKey());
        const tSiteTransformationParameters& t = p.SiteTransformation();
        direct->SetReal("Origin X", t.Origin().X());
        direct->SetReal("Origin Y", t.Origin().Y());
        direct->SetReal("Origin Z", t.Origin().Z());
        direct->SetReal("Translation X", t.TranslationX());
        direct->SetReal("Translation Y", t.TranslationY());
        direct->SetReal("Translation Z", t.TranslationZ());
        direct->SetReal("Rotation X", t.RotationX());
        direct->SetReal("Rotation Y", t.RotationY());
        direct->SetReal("Rotation Z", t.RotationZ());
        direct->SetReal("Scale Factor", t.ScaleFactor());
        direct->geoid = geoid;
        const tAziParameters azi = p.AziParameters();
        direct->SetReal("Horizontal Unit", azi.HorizontalUnit());
        direct->SetReal("Vertical Unit", azi.VerticalUnit());
        direct->SetReal("Display Code", azi.DisplayCode());
        direct->SetReal("South Azimuth", azi.SouthAzimuth());
        direct->SetReal("Increases South", azi.IncreasesSouth());
        direct->SetReal("Increases West", azi.IncreasesWest());
        direct->SetReal("Altitude Reference", azi.AltitudeReference());
        if (p.AreaSouth() != kNull) {
            direct->SetReal("Area South", p.AreaSouth());
            direct->SetReal("Area West", p.AreaWest());
            direct->SetReal("Area North", p.AreaNorth());
            direct->SetReal("Area East", p.AreaEast());
            direct->SetReal("Area In Force", 1);
        }
        return direct;
    }
    // With no projection the block describes a datum transformation, which is returned itself
    // instead of hanging on a zone.
    if (p.ProjectionKind() == 0 && !gridProjection) {
        if (site)
            return csibFail(error, "a site without a coordinate system"), nullptr;
        datum->geoid = geoid;
        return datum;
    }
    // The caller has set the projection code to 0, so another code, or signs of a site, contradict
    // the grid projection item.
    if (gridProjection && (p.ProjectionKind() != 0 || site))
        return csibFail(error, "a grid projection block with another projection"), nullptr;
    const std::int32_t kind = gridProjection ? kGridProjection : csibZoneKindOf(p.ProjectionKind());
    if (kind == 0)
        return csibFail(error, "the block's projection has no record kind"), nullptr;
    RecordPtr z = NewRecord(kind);
    csibNames(*z, p.ZoneName(), p.ZoneExportName(), p.ZoneKey());
    z->datum = datum;
    z->geoid = geoid;
    // A group is made even if its names are empty. The display settings go to the zone, because
    // the block holds only the merged result and doesn't tell which came from the group.
    RecordPtr g = NewRecord(kZoneGroup);
    csibNames(*g, p.ZoneGroupName(), p.ZoneGroupExportName(), p.ZoneGroupKey());
    const tAziParameters azi = p.AziParameters();
    z->SetReal("Horizontal Unit", azi.HorizontalUnit());
    z->SetReal("Vertical Unit", azi.VerticalUnit());
    z->SetReal("Display Code", azi.DisplayCode());
    z->SetReal("South Azimuth", azi.SouthAzimuth());
    z->SetReal("Increases South", azi.IncreasesSouth());
    z->SetReal("Increases West", azi.IncreasesWest());
    z->SetReal("Altitude Reference", azi.AltitudeReference());
    z->zoneGroup = g;
    // A null is stored only over a real the new record already has, so that a default isn't
    // mistaken for a value from the block.
    for (const CsibParam& c : CsibParamsOf(kind)) {
        const double v = c.get(p);
        if (v != kNull || z->reals.count(c.name))
            z->SetReal(c.name, v);
    }
    // The fields give a Mercator projection the equator as origin.
    if (kind == kMercator)
        z->SetReal("Central Latitude", 0.0);
    switch (p.ProjectionKind()) {
    // Codes 9 and 17 mean Azimuth Type 1 and use the centre azimuth, 10 and 18 type 0 and the
    // equator azimuth. The case then falls through, since the rectified flag and origin type also
    // apply to the two-point kind.
    case 9: case 10: case 17: case 18:
        z->SetReal("Azimuth Type", p.ProjectionKind() == 9 || p.ProjectionKind() == 17 ? 1 : 0);
        z->SetReal("Azimuth", p.ProjectionKind() == 9 || p.ProjectionKind() == 17 ? p.CentreAzimuth() : p.EquatorAzimuth());
        [[fallthrough]];
    case 11: case 16:
        // Codes 16, 17 and 18 are the rectified forms of 11, 9 and 10, so one comparison covers
        // them.
        z->SetReal("Rectified", p.ProjectionKind() >= 16 ? 1 : 0);
        z->SetReal("Origin Type", p.OriginAtEquator() ? 1 : 0);
        break;
    case 21:
        z->SetText("North Shift Grid File Name", ToUtf16(p.NorthShiftGridFile()));
        z->SetText("East Shift Grid File Name", ToUtf16(p.EastShiftGridFile()));
        break;
    case 22: z->SetReal("System Type", p.DenmarkSystemType()); break;
    default: break;
    }
    // A null southern limit stands for no area at all, so the flag is set only along with real
    // limits.
    if (p.AreaSouth() != kNull) {
        z->SetReal("Area South", p.AreaSouth());
        z->SetReal("Area West", p.AreaWest());
        z->SetReal("Area North", p.AreaNorth());
        z->SetReal("Area East", p.AreaEast());
        z->SetReal("Area In Force", 1);
    }
    if (!site)
        return z;
    // A site on the zone: the zone carries the datum transformation, geoid, area and display settings
    // of the block; the site its names and adjustments.
    RecordPtr zs = NewRecord(kZoneBasedSite);
    csibNames(*zs, p.SiteName(), p.SiteExportName(), p.SiteKey());
    zs->zone = z;
    // The geoid was attached to the zone, so the site must be told to take it from there. Its
    // datum stays unset for the same reason, and PartsOf falls back to the zone's.
    zs->SetReal("Use System Geoid", 1);
    const tSiteAdjustmentParameters& a = p.SiteAdjustment();
    // The flag is set together with the values, since csibSite writes an adjustment only when its
    // flag is 1.
    if (!a.IsNullPlaneAdjustment()) {
        zs->SetReal("Plane Adjustment", 1);
        zs->SetReal("Plane Origin Northing", a.PlaneOriginNorthing());
        zs->SetReal("Plane Origin Easting", a.PlaneOriginEasting());
        zs->SetReal("Plane Translation North", a.PlaneTranslationNorth());
        zs->SetReal("Plane Translation East", a.PlaneTranslationEast());
        zs->SetReal("Plane Rotation", a.PlaneRotationAboutOrigin());
        zs->SetReal("Plane Scale Factor", a.PlaneScaleFactor());
    }
    if (!a.IsNullHeightAdjustment()) {
        zs->SetReal("Height Adjustment", 1);
        zs->SetReal("Height Origin Northing", a.HeightOriginNorthing());
        zs->SetReal("Height Origin Easting", a.HeightOriginEasting());
        zs->SetReal("Height Above Origin", a.HeightHeightAboveOrigin());
        zs->SetReal("Height Slope North", a.HeightUnitSlopeNorth());
        zs->SetReal("Height Slope East", a.HeightUnitSlopeEast());
    }
    if (hasPair) {
        // Written with the same seven values for both heights; another pair has no site record.
        for (int i = 0; i < 7; ++i)
            if (pair[i] != pair[i + 7])
                return csibFail(error, "a transformation pair that is no LLH adjustment"), nullptr;
        // Reached only when both halves agree, so the first seven values stand for the whole pair.
        // The names below follow the order in which csibSite filled it.
        zs->SetReal("LLH Adjustment", 1);
        const char* names[7] = {"LLH Translation X", "LLH Translation Y", "LLH Translation Z", "LLH Rotation X",
                                "LLH Rotation Y",    "LLH Rotation Z",    "LLH Scale Factor"};
        for (int i = 0; i < 7; ++i)
            zs->SetReal(names[i], pair[i]);
    }
    return zs;
}

}  // namespace

}  // namespace csdb
