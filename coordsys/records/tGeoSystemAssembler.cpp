// A geodetic system from database records.
#include "coordsys/records/tGeoSystemAssembler.h"

#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "geodesy/csdb/CsdInterfaces.h"

namespace {

// The datum shifts or translations X, Y, Z.
void asTranslation(tGeoSystemParameters& p, const tVector3& t)
{
    p.DatumParameter1(t.X());
    p.DatumParameter2(t.Y());
    p.DatumParameter3(t.Z());
}

// The five values most projections share.
void asCommon(tGeoSystemParameters& p, double centralLatitude, double centralLongitude, double falseNorthing,
              double falseEasting, double scale)
{
    p.CentralLatitude(centralLatitude);
    p.CentralLongitude(centralLongitude);
    p.FalseNorthing(falseNorthing);
    p.FalseEasting(falseEasting);
    p.ScaleFactor(scale);
}

// Z is any zone class with these five getters; the two-argument form reads them and passes them on
// in the order the longer form expects, northing before easting.
template <class Z>
void asCommon(tGeoSystemParameters& p, const Z& z)
{
    asCommon(p, z.CentralLatitude(), z.CentralLongitude(), z.FalseNorthing(), z.FalseEasting(), z.ScaleFactor());
}

// Albers and Lambert conic with two standard parallels.
template <class Z>
void asTwoParallels(tGeoSystemParameters& p, const Z& z)
{
    // These conics set no scale factor here, so the 1.0 that fillProjection writes beforehand
    // stands.
    p.CentralLatitude(z.CentralLatitude());
    p.CentralLongitude(z.CentralLongitude());
    p.NorthernParallel(z.NorthernParallel());
    p.SouthernParallel(z.SouthernParallel());
    p.FalseNorthing(z.FalseNorthing());
    p.FalseEasting(z.FalseEasting());
}

// The plane projection's eight values: central latitude and longitude, heights above ellipsoid and
// geoid, rotation, false northing and easting, scale.
void asPlane(tGeoSystemParameters& p, const double* v)
{
    // The array must hold eight values. False northing, false easting and scale sit at indexes 5
    // to 7, behind the heights and the rotation, so the indexes passed here are not consecutive.
    asCommon(p, v[0], v[1], v[5], v[6], v[7]);
    p.HeightAboveEllipsoid(v[2]);
    p.HeightAboveGeoid(v[3]);
    p.RotationAboutOrigin(v[4]);
}

}  // namespace

// Fills the inherited parameter block by the class of the main record. The walk only gathers
// values: a record that cannot be carried is noted through refuse, which keeps the first reason
// and does not stop the walk, and MakeCSIB later gives nothing for such a block. The datum, geoid
// and separation passed in complete a main record that lacks them; a site brings its own and
// ignores them.
tGeoSystemAssembler::tGeoSystemAssembler(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                                         const tMiroskDatabaseRecord* geoid, double separation,
                                         const tWideString& dataDirectory)
    : dataDirectory_(vorna::ToNarrow(dataDirectory))
{
    if (!main)
        return;
    // The key comes from the same four inputs as the block and is set before the kind of main
    // record is known.
    ZoneGroupKey(SystemKey(main, datum, geoid, separation));
    const auto* datumRecord = dynamic_cast<const tDatumConversionRecord*>(datum);
    const auto* geoidRecord = dynamic_cast<const tGeoidConversionRecord*>(geoid);
    if (const auto* d = dynamic_cast<const tDatumConversionRecord*>(main)) {
        fillDatum(d);
        // A datum on its own leaves the geoid fields untouched; only a geoid record or a real
        // separation fills them.
        if (geoidRecord || separation != kGeoNull)
            fillGeoid(geoidRecord, separation);
    } else if (const auto* g = dynamic_cast<const tGeoidConversionRecord*>(main)) {
        // A geoid as main record still needs an ellipsoid under it, so the null datum supplies the
        // WGS-84 axes. The separation argument is not used here, since in fillGeoid it would win
        // over the record.
        fillDatum(nullptr);
        fillGeoid(g, kGeoNull);
    } else if (const auto* z = dynamic_cast<const tZoneRecord*>(main)) {
        // The zone's own datum wins; the one passed in serves only a zone that has none.
        const tDatumConversionRecord* own = z->Datum();
        fillFromZone(*z, own ? own : datumRecord, geoidRecord, separation);
    } else if (const auto* site = dynamic_cast<const tSiteRecord*>(main)) {
        fillFromSite(*site);
    }
}

void tGeoSystemAssembler::fillArea(const tSiteRecord& site)
{
    if (!site.HasWorkingArea())
        return;
    AreaSouth(site.AreaSouth());
    AreaNorth(site.AreaNorth());
    AreaWest(site.AreaWest());
    AreaEast(site.AreaEast());
}

void tGeoSystemAssembler::fillFromSite(const tSiteRecord& site)
{
    SiteExportName(site.ExportName());
    SiteName(site.Name());
    // For a zone based site these settings are provisional: the zone's settings replace them
    // further down.
    AziParameters(site.AziParameters());
    fillArea(site);
    const tGeoidConversionRecord* geoid = site.GeoidModel();
    const double separation = site.GeoidSeparation();
    // Either a geoid record or a constant separation counts as a geoid.
    const bool hasGeoid = geoid || separation != kGeoNull;
    // A direct calibration is complete with its transformation and the optional geoid, so it
    // returns before any datum or projection is filled. The second argument of
    // ApplySiteTransformation is 3 when the transformation stands alone and 1 when fillGeoid
    // follows; fillGeoid itself passes 2.
    if (const auto* direct = dynamic_cast<const tDirectSiteCalibrationRecord*>(&site)) {
        if (!hasGeoid) {
            ApplySiteTransformation(direct->Transformation(), 3);
        } else {
            ApplySiteTransformation(direct->Transformation(), 1);
            fillGeoid(geoid, separation);
        }
        return;
    }
    const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(&site);
    if (!latLong)
        return;
    // A block has no place for an LLH adjustment: leaving it out would give other coordinates.
    if (latLong->LLHAdjustment())
        refuse("site with an LLH adjustment");
    // A site without a datum record gets the WGS-84 axes, because fillDatum accepts null.
    fillDatum(latLong->Datum());
    if (hasGeoid)
        fillGeoid(geoid, separation);
    // Plane and transverse Mercator sites carry their projection values themselves, in arrays
    // whose order must match the indexes used here, and need no zone.
    if (const auto* plane = dynamic_cast<const tPlaneSiteRecord*>(&site)) {
        ProjectionKind(13);
        asPlane(*this, plane->Values);
        return;
    }
    if (const auto* tm = dynamic_cast<const tTMSiteRecord*>(&site)) {
        const double* v = tm->Values;
        ProjectionKind(20);
        asCommon(*this, v[0], v[1], v[2], v[3], v[4]);
        return;
    }
    const auto* zoneBased = dynamic_cast<const tZoneBasedSiteRecord*>(&site);
    if (!zoneBased)
        return;
    // The zone's group is needed as well as the zone, because its names are read below without
    // another check.
    const tZoneRecord* zone = zoneBased->Zone();
    if (!zone || !zone->ZoneGroup()) {
        // Without its zone (and the zone's group) the site is no coordinate system.
        refuse("zone based site without zone");
        return;
    }
    // Ground coordinates and a site location change the coordinates the site gives; a block cannot
    // carry them.
    if (zoneBased->GroundScaleFactor() != 1.0 || zoneBased->FalseNorthingOffset() != 0 ||
        zoneBased->FalseEastingOffset() != 0)
        refuse("site with ground coordinates");
    if (zoneBased->HasSiteLocation())
        refuse("site with a site location");
    if (!zone->ShiftGridFile().empty())
        refuse("projection shift grid");
    ZoneGroupExportName(zone->ZoneGroup()->ExportName());
    ZoneGroupName(zone->ZoneGroup()->Name());
    ZoneExportName(zone->ExportName());
    ZoneName(zone->Name());
    // Replaces the site's own settings written at the start of this method.
    AziParameters(zone->AziParameters());
    // A latitude/longitude zone has no projection, so neither projection values nor the site
    // adjustment are written for it.
    if (!dynamic_cast<const tLatLongZoneRecord*>(zone)) {
        fillProjection(*zone);
        SiteAdjustment(zoneBased->SiteAdjustment());
    }
}

void tGeoSystemAssembler::fillDatum(const tDatumConversionRecord* datum)
{
    // No datum means WGS-84: its two axes with method 5, the method also used below for a record
    // that has an ellipsoid but no transformation.
    if (!datum) {
        DatumMethod(5);
        SemiMajorAxis(6378137.0);
        SemiMinorAxis(6356752.3142);
        return;
    }
    const tEllipsoidRecord* ellipsoid = datum->Ellipsoid();
    // This case must come before the general test for a missing ellipsoid, which would refuse it.
    // Only the names are added to what the null case fills.
    if (!ellipsoid && datum->TypeOf() == typeid(tNoDatumConversionRecord)) {
        // WGS-84 itself: its axes are the block's own, with or without an ellipsoid record.
        fillDatum(nullptr);
        DatumTransformationExportName(datum->ExportName());
        DatumTransformationName(datum->Name());
        return;
    }
    if (!ellipsoid) {
        // Without its ellipsoid a transformation is no datum: the block stays incomplete.
        refuse("datum transformation without ellipsoid");
        return;
    }
    EllipsoidExportName(ellipsoid->ExportName());
    EllipsoidName(ellipsoid->Name());
    SemiMajorAxis(ellipsoid->SemiMajorAxis());
    SemiMinorAxis(ellipsoid->SemiMinorAxis());
    DatumTransformationExportName(datum->ExportName());
    DatumTransformationName(datum->Name());
    // The exact class is compared, not a base class, so each static_cast below is valid once its
    // branch is taken. A class derived from one of these would not match and needs its own branch.
    const std::type_info& kind = datum->TypeOf();
    if (kind == typeid(tNoDatumConversionRecord)) {
        DatumMethod(5);
    } else if (kind == typeid(tMolodenskyRecord)) {
        DatumMethod(2);
        asTranslation(*this, static_cast<const tMolodenskyRecord*>(datum)->BlockTranslation());
    } else if (kind == typeid(tSevenParameterRecord)) {
        const auto* s = static_cast<const tSevenParameterRecord*>(datum);
        // The order is three translations, three rotations, then scale, and it becomes
        // DatumParameter1 to DatumParameter7. The conversion works in place on the whole array, so
        // the parameters must be read from v afterwards and not from the record.
        double v[7] = {s->Translation().X(), s->Translation().Y(), s->Translation().Z(), s->Rotation().X(),
                       s->Rotation().Y(),    s->Rotation().Z(),    s->ScaleFactor()};
        // The block carries parameters towards WGS-84: a record stored the other way round is turned
        // round by the coordinate system database component first.
        if (s->Direction() != 0)
            csdb::ConvertSevenParametersToOtherDirection(v);
        DatumMethod(4);
        asTranslation(*this, tVector3(v[0], v[1], v[2]));
        DatumParameter4(v[3]);
        DatumParameter5(v[4]);
        DatumParameter6(v[5]);
        DatumParameter7(v[6]);
    } else if (kind == typeid(tMultipleRegressionRecord)) {
        DatumMethod(3);
        MultipleRegressionFile(vorna::ToNarrow(static_cast<const tMultipleRegressionRecord*>(datum)->ParameterFileName()));
    } else if (kind == typeid(tDatumGridRecord)) {
        const auto* g = static_cast<const tDatumGridRecord*>(datum);
        // Only the latitude and longitude grid names are handed to the block, so a record that
        // also names a height grid is refused and not carried without its heights.
        if (!g->HeightGridFileName().empty())
            refuse("datum height grid");
        DatumMethod(1);
        DatumLatitudeGridFile(vorna::ToNarrow(g->LatitudeGridFileName()));
        DatumLongitudeGridFile(vorna::ToNarrow(g->LongitudeGridFileName()));
    }
}

void tGeoSystemAssembler::fillGeoid(const tGeoidConversionRecord* geoid, double separation)
{
    // A constant separation wins over a geoid record: with a separation of 45.0 and a record,
    // method 3 and 45.0 are written and the record's names are not. kGeoNull means that there is
    // no separation.
    if (separation != kGeoNull) {
        GeoidMethod(3);
        GeoidSeparation(separation);
        return;
    }
    if (!geoid)
        return;
    GeoidModelExportName(geoid->ExportName());
    GeoidModelName(geoid->Name());
    if (dynamic_cast<const tNoGeoidConversionRecord*>(geoid)) {
        GeoidMethod(0);
    } else if (const auto* g = dynamic_cast<const tGeoidGridRecord*>(geoid)) {
        GeoidMethod(1);
        GeoidGridFile(vorna::ToNarrow(g->GridFileName()));
    } else if (const auto* s = dynamic_cast<const tSiteCalibrationGeoidRecord*>(geoid)) {
        // The calibrated geoid only changes heights: it has a vertical shift, two tilts and a
        // scale. The horizontal shifts and the rotation about the vertical axis are set to 0 so
        // that the full transformation structure can carry it.
        tSiteTransformationParameters t;
        t.SetOrigin(s->Origin());
        t.TranslationX(0);
        t.TranslationY(0);
        t.TranslationZ(s->TranslationZ());
        t.RotationX(s->RotationX());
        t.RotationY(s->RotationY());
        t.RotationZ(0);
        t.ScaleFactor(s->ScaleFactor());
        ApplySiteTransformation(t, 2);
    }
}


// Sets the projection kind and the values that kind uses. Callers rely on a latitude/longitude
// zone leaving the projection fields as they were.
void tGeoSystemAssembler::fillProjection(const tZoneRecord& zone)
{
    if (dynamic_cast<const tLatLongZoneRecord*>(&zone))
        return;
    // Neutral values come first because several kinds below set only some of these or none.
    // Krovak, for example, sets just its kind and so ends with zeros and a scale of 1.0. Moving
    // these lines below the branches would wipe the zone's values.
    CentralLatitude(0);
    CentralLongitude(0);
    FalseNorthing(0);
    FalseEasting(0);
    ScaleFactor(1.0);
    const std::type_info& k = zone.TypeOf();
    if (k == typeid(tAlbersZoneRecord)) {
        ProjectionKind(1);
        asTwoParallels(*this, static_cast<const tAlbersZoneRecord&>(zone));
    } else if (k == typeid(tCassiniZoneRecord)) {
        ProjectionKind(2);
        asCommon(*this, static_cast<const tCassiniZoneRecord&>(zone));
    } else if (k == typeid(tKrovakZoneRecord)) {
        // The constant itself is not written to the block, so only a zone with the default value
        // can be described by the kind alone.
        if (static_cast<const tKrovakZoneRecord&>(zone).FerroConstant() != tKrovakZoneRecord::kDefaultFerroConstant)
            refuse("Krovak with another Ferro constant");
        ProjectionKind(3);
    } else if (k == typeid(tLambertOneParallelZoneRecord)) {
        ProjectionKind(4);
        asCommon(*this, static_cast<const tLambertOneParallelZoneRecord&>(zone));
    } else if (k == typeid(tLambertTwoParallelZoneRecord)) {
        ProjectionKind(5);
        asTwoParallels(*this, static_cast<const tLambertTwoParallelZoneRecord&>(zone));
    } else if (k == typeid(tMercatorZoneRecord)) {
        const auto& z = static_cast<const tMercatorZoneRecord&>(zone);
        if (z.CentralLatitude() != 0)
            refuse("Mercator latitude of true scale off the equator");
        ProjectionKind(6);
        // The latitude is known to be 0 unless the zone was refused just above, so a literal 0 is
        // passed.
        asCommon(*this, 0, z.CentralLongitude(), z.FalseNorthing(), z.FalseEasting(), z.ScaleFactor());
    } else if (k == typeid(tNZMapGridZoneRecord)) {
        ProjectionKind(7);
    } else if (k == typeid(tObliqueConformalCylindricalZoneRecord)) {
        ProjectionKind(8);
        asCommon(*this, static_cast<const tObliqueConformalCylindricalZoneRecord&>(zone));
    } else if (k == typeid(tObliqueMercatorAngleZoneRecord)) {
        const auto& z = static_cast<const tObliqueMercatorAngleZoneRecord&>(zone);
        asCommon(*this, z);
        OriginAtEquator(z.OriginAtEquator());
        // The kind joins two choices, where the azimuth is given and whether the coordinates are
        // rectified: rectified at the centre gives 17, unrectified at the equator gives 10. The
        // azimuth goes to the field that matches the first choice.
        if (z.AzimuthAtCentre()) {
            ProjectionKind(z.Rectified() ? 17 : 9);
            CentreAzimuth(z.Azimuth());
        } else {
            ProjectionKind(z.Rectified() ? 18 : 10);
            EquatorAzimuth(z.Azimuth());
        }
    } else if (k == typeid(tObliqueMercatorTwoPointsZoneRecord)) {
        const auto& z = static_cast<const tObliqueMercatorTwoPointsZoneRecord&>(zone);
        // The two points fix the direction of the central line, so no azimuth is written and the
        // central longitude keeps the 0 set above.
        ProjectionKind(z.Rectified() ? 16 : 11);
        CentralLatitude(z.CentralLatitude());
        FalseNorthing(z.FalseNorthing());
        FalseEasting(z.FalseEasting());
        ScaleFactor(z.ScaleFactor());
        OriginAtEquator(z.OriginAtEquator());
        PointOneLatitude(z.PointOneLatitude());
        PointOneLongitude(z.PointOneLongitude());
        PointTwoLatitude(z.PointTwoLatitude());
        PointTwoLongitude(z.PointTwoLongitude());
    } else if (k == typeid(tObliqueStereographicZoneRecord)) {
        ProjectionKind(12);
        asCommon(*this, static_cast<const tObliqueStereographicZoneRecord&>(zone));
    } else if (k == typeid(tPlaneZoneRecord)) {
        ProjectionKind(13);
        // asPlane indexes this array up to 7, so the zone's values must keep the order listed
        // there.
        asPlane(*this, static_cast<const tPlaneZoneRecord&>(zone).Values().data());
    } else if (k == typeid(tPolarStereographicZoneRecord)) {
        ProjectionKind(14);
        asCommon(*this, static_cast<const tPolarStereographicZoneRecord&>(zone));
    } else if (k == typeid(tRDStereographicZoneRecord)) {
        ProjectionKind(15);
    } else if (k == typeid(tTransverseMercatorZoneRecord)) {
        ProjectionKind(20);
        asCommon(*this, static_cast<const tTransverseMercatorZoneRecord&>(zone));
    } else if (k == typeid(tUKNationalGridZoneRecord)) {
        const auto& z = static_cast<const tUKNationalGridZoneRecord&>(zone);
        ProjectionKind(21);
        NorthShiftGridFile(vorna::ToNarrow(z.NorthShiftGridFile()));
        EastShiftGridFile(vorna::ToNarrow(z.EastShiftGridFile()));
    } else if (k == typeid(tDenmarkZoneRecord)) {
        ProjectionKind(22);
        DenmarkSystemType(static_cast<const tDenmarkZoneRecord&>(zone).SystemType());
    } else if (k == typeid(tHungarianZoneRecord)) {
        ProjectionKind(23);
    } else if (k == typeid(tDoubleStereographicZoneRecord)) {
        ProjectionKind(24);
        asCommon(*this, static_cast<const tDoubleStereographicZoneRecord&>(zone));
    } else {
        // A grid projection (or any kind without a place in the block) must not become
        // latitude/longitude.
        refuse("projection a 1.1 block cannot carry");
    }
}

void tGeoSystemAssembler::fillFromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum,
                                       const tGeoidConversionRecord* geoid, double separation)
{
    // The group's names are part of the block; without a group nothing is filled beyond the key
    // the constructor set.
    const tZoneGroupRecord* group = zone.ZoneGroup();
    if (!group)
        return;
    if (!zone.ShiftGridFile().empty())
        refuse("projection shift grid");
    ZoneGroupExportName(group->ExportName());
    ZoneGroupName(group->Name());
    ZoneExportName(zone.ExportName());
    ZoneName(zone.Name());
    fillDatum(datum);
    fillProjection(zone);
    // The zone's own geoid and separation are taken as a pair, and only when the caller gave
    // neither. A passed geoid record is therefore not overridden by a separation stored in the
    // zone, which fillGeoid would otherwise prefer.
    if (!geoid && separation == kGeoNull) {
        geoid = zone.GeoidModel();
        separation = zone.GeoidSeparation();
    }
    fillGeoid(geoid, separation);
    AziParameters(zone.AziParameters());
    if (zone.HasWorkingArea()) {
        AreaSouth(zone.AreaSouth());
        AreaNorth(zone.AreaNorth());
        AreaWest(zone.AreaWest());
        AreaEast(zone.AreaEast());
    }
}

std::unique_ptr<tCSIBSystem> tGeoSystemAssembler::MakeCSIB(const tAziParameters* settings)
{
    // An empty reason means that the walk refused nothing; the first character decides.
    if (*refusal_)
        return nullptr;
    // BuildCSIB reads the block itself, so the caller's settings have to be put into it for the
    // length of the call. This copy restores the record's settings afterwards, and a later call
    // without settings sees them unchanged.
    const tAziParameters kept = AziParameters();
    if (settings) {
        tAziParameters shown = kept;
        // Just these three settings come from the caller; the others stay as the record gave them.
        shown.HorizontalUnit(settings->HorizontalUnit());
        shown.VerticalUnit(settings->VerticalUnit());
        shown.AltitudeReference(settings->AltitudeReference());
        AziParameters(shown);
    }
    std::unique_ptr<tCSIBSystem> result = BuildCSIB(*this, dataDirectory_);
    if (settings)
        AziParameters(kept);
    return result;
}

std::unique_ptr<tCSIBSystem> tGeoSystemAssembler::MakeCSIBWithoutGeoid(const tAziParameters* settings)
{
    // The geoid is switched off in the block for one call and put back afterwards, so MakeCSIB
    // still includes it later. Because both methods change the object while they work, they must
    // not run at the same time on one assembler.
    const std::int32_t method = GeoidMethod();
    const tCharString exportName = GeoidModelExportName();
    const tWideString name = GeoidModelName();
    // Method 0 is what fillGeoid writes for a record that stands for no geoid. The names are
    // cleared with it, so the result does not name a model it does not use.
    GeoidMethod(0);
    GeoidModelExportName(tCharString());
    GeoidModelName(tWideString());
    std::unique_ptr<tCSIBSystem> result = MakeCSIB(settings);
    // Restoring also happens when MakeCSIB returned nothing, since a refusal is reported by a null
    // result.
    GeoidMethod(method);
    GeoidModelExportName(exportName);
    GeoidModelName(name);
    return result;
}
