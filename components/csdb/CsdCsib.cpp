/*
 * Turns coordinate system records into the engine's block of bytes, by way of one
 * tGeoSystemParameters that is filled step by step. BuildCsib11 copies the zone's values first,
 * then csibDatum and csibGeoid add theirs, and the engine builds the block from the whole. The
 * helpers share no state beyond that parameter object and the error text. The first step to fail
 * sets the message and ends the build, and the output vector is written only after the engine has
 * delivered its bytes.
 */
#include "components/csdb/CsdCsib.h"

#include "coordsys/engine/geo_csib_holder.h"
#include "coordsys/engine/geo_param_block.h"

#include <cmath>

namespace csdb {

namespace {

// Returns false so that a caller can report and fail in one statement. A null `error` drops the
// text. Nothing here clears the string on success, so its content has meaning only after a false
// result.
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
    // The order of the names fixes the indices used below: 0 to 2 translations, 3 to 5 rotations,
    // 6 scale.
    const char* names[7] = {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y",
                            "Rotation Z", "Scale Factor"};
    for (int i = 0; i < 7; ++i)
        p[i] = d.Real(names[i]);
    // A Molodensky record stands for translations alone, so zero rotations and unit scale replace
    // whatever the loop read, and the inversion below then merely changes the signs.
    if (d.kind == kMolodensky) {
        p[3] = p[4] = p[5] = 0;
        p[6] = 1.0;
    }
    // Only a direction of exactly 1 is turned round; every other value, null included, leaves the
    // parameters as read.
    if (d.Real("Direction") != 1.0)
        return;
    // The inputs are copied out because p is overwritten in place further down.
    const double s = p[6], rx = p[3], ry = p[4], rz = p[5];
    // R^T T for the small-angle coordinate frame matrix [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]].
    const double tx = p[0], ty = p[1], tz = p[2];
    const double ux = tx - rz * ty + ry * tz;
    const double uy = rz * tx + ty - rx * tz;
    const double uz = -ry * tx + rx * ty + tz;
    // The inverse is again written as a translation plus a scaled rotation. With no rotation, a
    // translation of 10 and a scale of 1.25 become -8 and 0.8, since x = (y - 10) / 1.25 = -8 +
    // 0.8 y.
    p[0] = -ux / s;
    p[1] = -uy / s;
    p[2] = -uz / s;
    p[3] = -rx;
    p[4] = -ry;
    p[5] = -rz;
    p[6] = 1.0 / s;
}

std::string csibNarrow(const std::u16string& t) { return ToUtf8(t); }

// The projection kind of the engine's parameter block for a zone kind; 0 when it has none.
std::int32_t csibProjectionKind(const Record& z)
{
    switch (z.kind) {
    case kAlbers: return 1;
    case kCassini: return 2;
    case kKrovak: return 3;
    case kLambertOneParallel: return 4;
    case kLambertTwoParallel: return 5;
    case kMercator: return 6;
    case kNZMapGrid: return 7;
    case kObliqueConformalCylindrical: return 8;
    // The azimuth type selects the pair, 17 and 9 for type 1 or 18 and 10 otherwise; the rectified
    // flag selects within the pair.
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
    default: return 0;
    }
}

void csibDisplay(const Record& r, tAziParameters& azi)
{
    // A null value falls back to what `azi` already holds, so this function can be run over
    // several records in turn, with later ones overriding only what they set.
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

bool csibDatum(const Record& d, tGeoSystemParameters& p, std::string* error)
{
    p.DatumTransformationName(d.name);
    p.DatumTransformationExportName(d.exportName);
    p.DatumTransformationKey(d.Key());
    // Returns ahead of the ellipsoid check: a record of this kind needs no ellipsoid, because the
    // axes and name are supplied here.
    if (d.kind == kWgs84Datum) {
        p.DatumMethod(5);
        p.SemiMajorAxis(6378137.0);
        p.SemiMinorAxis(6356752.3142);
        p.EllipsoidName(u"World Geodetic System 1984");
        return true;
    }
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
        csibSevenToWgs(d, v);
        // Method 2 takes just the three translations, set below for both methods; method 4 also
        // needs rotations and scale.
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
        // Refused rather than dropped, since a block without the height grid would describe a
        // different transformation.
        if (!d.Text("Height Grid File").empty())
            return csibFail(error, "a datum height grid needs a newer block version");
        p.DatumMethod(1);
        p.DatumLatitudeGridFile(csibNarrow(d.Text("Latitude Grid File")));
        p.DatumLongitudeGridFile(csibNarrow(d.Text("Longitude Grid File")));
        return true;
    default: return csibFail(error, "not a datum transformation");
    }
}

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
        // Filled completely before it is handed to the parameters in a single call.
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

}  // namespace

bool BuildCsib11(const Record& main, const Record* datum, const Record* geoid, std::vector<std::uint8_t>& out,
                 const std::string& dataDirectory, std::string* error)
{
    tGeoSystemParameters p;
    // A datum or geoid given by the caller takes precedence; the zone's own are consulted only
    // where these are null.
    const Record* d = datum;
    const Record* g = geoid;
    if (main.FamilyCode() == kFamilyZone) {
        const std::int32_t kind = csibProjectionKind(main);
        if (kind == 0)
            return csibFail(error, std::string("a ") + ClassNameOf(main.kind) + " needs a newer block version");
        if (!d)
            d = main.datum.get();
        if (!g)
            g = main.geoid.get();
        p.ZoneName(main.name);
        p.ZoneExportName(main.exportName);
        p.ZoneKey(main.Key());
        tAziParameters azi;
        // The group must come before the zone. If the group sets South Azimuth to 1, a zone with
        // null keeps 1, while a zone with 0 ends at 0.
        if (main.zoneGroup) {
            p.ZoneGroupName(main.zoneGroup->name);
            p.ZoneGroupExportName(main.zoneGroup->exportName);
            p.ZoneGroupKey(main.zoneGroup->Key());
            csibDisplay(*main.zoneGroup, azi);
        }
        csibDisplay(main, azi);
        p.AziParameters(azi);
        p.ProjectionKind(kind);
        // The values are copied without regard to the projection kind; whether enough of them are
        // present is left to IsComplete below.
        p.CentralLatitude(main.Real("Central Latitude"));
        p.CentralLongitude(main.Real("Central Longitude"));
        p.FalseNorthing(main.Real("False Northing"));
        p.FalseEasting(main.Real("False Easting"));
        p.ScaleFactor(main.Real("Scale Factor"));
        p.NorthernParallel(main.Real("Northern Parallel"));
        p.SouthernParallel(main.Real("Southern Parallel"));
        // The record has one azimuth, which feeds both engine fields. The origin flag is 0 just
        // for origin type 0 and 1 for anything else, null included.
        p.CentreAzimuth(main.Real("Azimuth"));
        p.EquatorAzimuth(main.Real("Azimuth"));
        p.OriginAtEquator(main.Real("Origin Type") == 0.0 ? 0 : 1);
        p.PointOneLatitude(main.Real("Point One Latitude"));
        p.PointOneLongitude(main.Real("Point One Longitude"));
        p.PointTwoLatitude(main.Real("Point Two Latitude"));
        p.PointTwoLongitude(main.Real("Point Two Longitude"));
        p.HeightAboveEllipsoid(main.Real("Height Above Ellipsoid"));
        p.HeightAboveGeoid(main.Real("Height Above Geoid"));
        p.RotationAboutOrigin(main.Real("Rotation About Origin"));
        p.NorthShiftGridFile(csibNarrow(main.Text("North Grid File")));
        p.EastShiftGridFile(csibNarrow(main.Text("East Grid File")));
        // Null is a marker and not a code, so it is replaced by 1 before the narrowing cast.
        const double area = main.Real("Area Code");
        p.DenmarkSystemType(static_cast<std::uint8_t>(area == kNull ? 1 : area));
        if (!main.Text("Shift Grid File").empty())
            return csibFail(error, "a projection shift grid needs a newer block version");
        if (main.Real("Area In Force") == 1.0) {
            p.AreaSouth(main.Real("Area South"));
            p.AreaWest(main.Real("Area West"));
            p.AreaNorth(main.Real("Area North"));
            p.AreaEast(main.Real("Area East"));
        }
    } else if (main.FamilyCode() == kFamilyDatum) {
        // The record itself is the datum here, so the `datum` argument is ignored, though a given
        // geoid is still used.
        d = &main;
    } else {
        return csibFail(error, "a block is made of a coordinate system or a datum transformation");
    }
    if (!d)
        return csibFail(error, "the coordinate system has no datum transformation");
    if (!csibDatum(*d, p, error))
        return false;
    if (g && !csibGeoid(*g, p, error))
        return false;
    // Asked before the engine runs, so that a missing parameter gets a message of its own instead
    // of the general refusal.
    if (!IsComplete(p))
        return csibFail(error, "the coordinate system lacks a parameter");
    std::unique_ptr<tCSIBSystem> built = BuildCSIB(p, dataDirectory);
    if (!built || !built->Bytes())
        return csibFail(error, "the engine refused the coordinate system");
    // The bytes are copied because `built` owns them and is destroyed on return.
    out.assign(built->Bytes(), built->Bytes() + built->Size());
    return true;
}

}  // namespace csdb
