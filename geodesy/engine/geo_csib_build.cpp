// A CSIB from a parameter block: checked for completeness, translated into engine kinds and
// parameter blocks, opened in a temporary engine slot and written out by the engine.
#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_param_block.h"
#include "geodesy/engine/geo_support.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

bool pbSet(double v) { return v != kGeoNull; }

bool pbAllSet(std::initializer_list<double> values)
{
    for (double v : values)
        if (!pbSet(v))
            return false;
    return true;
}

// A parameter block being assembled: doubles in the machine's (little-endian) order, bytes and
// zero-terminated texts, without gaps.
struct PbBlockWriter {
    std::vector<std::uint8_t> b;
    PbBlockWriter& d(double v)
    {
        std::uint8_t t[8];
        geo_write_double(t, v);
        b.insert(b.end(), t, t + 8);
        return *this;
    }
    PbBlockWriter& u8(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    PbBlockWriter& text(const tCharString& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    PbBlockWriter& zeros(std::size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

std::uint8_t pbUnitCode(std::int32_t unit)
{
    static const std::uint8_t map[13] = {1, 2, 4, 5, 6, 7, 8, 3, 9, 10, 11, 12, 13};
    return unit >= 0 && unit <= 12 ? map[unit] : 1;
}

void pbDisplayCodes(const tAziParameters& azi, std::uint8_t codes[7])
{
    codes[0] = pbUnitCode(azi.HorizontalUnit());
    codes[1] = pbUnitCode(azi.VerticalUnit());
    codes[2] = azi.DisplayCode() >= 2 && azi.DisplayCode() <= 4 ? static_cast<std::uint8_t>(azi.DisplayCode()) : 1;
    codes[3] = azi.IncreasesSouth() == 0 ? 1 : 2;
    codes[4] = azi.IncreasesWest() == 0 ? 1 : 2;
    codes[5] = azi.SouthAzimuth() == 0 ? 1 : 2;
    codes[6] = azi.AltitudeReference() == 1 ? 1 : azi.AltitudeReference() == 2 ? 2 : 3;
}

bool pbDatumBlock(const tGeoSystemParameters& p, std::int16_t& kind, PbBlockWriter& w)
{
    switch (p.DatumMethod()) {
    case 1: kind = 4; w.text(p.DatumLatitudeGridFile()).text(p.DatumLongitudeGridFile()); return true;
    case 2: kind = 1; w.d(p.DatumParameter(1)).d(p.DatumParameter(2)).d(p.DatumParameter(3)); return true;
    case 3: kind = 2; w.text(p.MultipleRegressionFile()); return true;
    case 4:
        kind = 3;
        for (int i = 1; i <= 7; ++i)
            w.d(p.DatumParameter(i));
        return true;
    case 5: kind = 0; return true;
    default: return false;
    }
}

bool pbProjectionBlock(const tGeoSystemParameters& p, std::int16_t& kind, PbBlockWriter& w)
{
    const std::int32_t k = p.ProjectionKind();
    if (k == 0) {
        kind = 0;
        return true;
    }
    if (k < 1 || k > 24)
        return false;
    w.d(p.CentralLatitude()).d(p.CentralLongitude()).d(p.FalseNorthing()).d(p.FalseEasting()).d(p.ScaleFactor()).zeros(10);
    const std::uint8_t rectify = (k == 16 || k == 17 || k == 18) ? 1 : 0;
    const std::uint8_t fromCentre = p.OriginAtEquator() == 0 ? 1 : 0;
    switch (k) {
    case 1: kind = 1; w.d(p.NorthernParallel()).d(p.SouthernParallel()); break;
    case 2: kind = 2; break;
    case 3: kind = 3; break;
    case 4: kind = 4; w.u8(1); break;
    case 5: kind = 4; w.u8(2).d(p.NorthernParallel()).d(p.SouthernParallel()); break;
    case 6: kind = 5; break;
    case 7: kind = 6; break;
    case 8: kind = 7; break;
    case 9: case 17: kind = 8; w.u8(0).u8(rectify).u8(fromCentre).d(p.CentreAzimuth()); break;
    case 10: case 18: kind = 8; w.u8(1).u8(rectify).u8(fromCentre).d(p.EquatorAzimuth()); break;
    case 11: case 16:
        kind = 8;
        w.u8(2).u8(rectify).u8(fromCentre);
        w.d(p.PointOneLatitude()).d(p.PointOneLongitude()).d(p.PointTwoLatitude()).d(p.PointTwoLongitude());
        break;
    case 12: kind = 9; break;
    case 13: kind = 10; w.d(p.RotationAboutOrigin()).d(p.HeightAboveEllipsoid()).d(p.HeightAboveGeoid()); break;
    case 14: kind = 11; break;
    case 15: kind = 12; break;
    case 19: {
        kind = 13;
        const tSiteTransformationParameters& t = p.SiteTransformation();
        const tVector3 o = t.Origin();
        w.d(o.X()).d(o.Y()).d(o.Z()).d(t.TranslationX()).d(t.TranslationY()).d(t.TranslationZ());
        w.d(t.RotationX()).d(t.RotationY()).d(t.RotationZ()).d(t.ScaleFactor());
        break;
    }
    case 20: kind = 14; break;
    case 21: kind = 15; w.text(p.NorthShiftGridFile()).text(p.EastShiftGridFile()); break;
    case 22: kind = 16; w.u8(p.DenmarkSystemType()); break;
    case 23: kind = 17; break;
    case 24: kind = 18; break;
    default: return false;
    }
    return true;
}

bool pbGeoidBlock(const tGeoSystemParameters& p, std::int16_t& kind, PbBlockWriter& w)
{
    switch (p.GeoidMethod()) {
    case 0: kind = 0; return true;
    case 1: kind = 1; w.text(p.GeoidGridFile()); return true;
    case 2: {
        kind = 2;
        const tSiteTransformationParameters& t = p.SiteTransformation();
        const tVector3 o = t.Origin();
        w.d(o.X()).d(o.Y()).d(o.Z()).d(t.TranslationZ()).d(t.RotationX()).d(t.RotationY()).d(t.ScaleFactor());
        return true;
    }
    case 3: kind = 3; w.d(p.GeoidSeparation()); return true;
    default: return false;
    }
}

// A triple over texts the caller keeps alive; empty texts are passed as absent.
geo_name_triple pbTriple(const tCharString* exportName, const tCharString* key, const tWideString* name)
{
    geo_name_triple t;
    t.export_name = exportName && !exportName->empty() ? const_cast<char*>(exportName->c_str()) : nullptr;
    t.key = key && !key->empty() ? const_cast<char*>(key->c_str()) : nullptr;
    t.name = name && !name->empty() ? const_cast<char16_t*>(name->c_str()) : nullptr;
    return t;
}

} // namespace

bool IsComplete(const tGeoSystemParameters& p)
{
    const std::int32_t method = p.DatumMethod();
    if (method < 1 || method > 5)
        return false;
    if (method != 5 && !pbAllSet({p.SemiMajorAxis(), p.SemiMinorAxis()}))
        return false;
    if (method == 2 && !pbAllSet({p.DatumParameter(1), p.DatumParameter(2), p.DatumParameter(3)}))
        return false;
    if (method == 4) {
        for (int i = 1; i <= 7; ++i)
            if (!pbSet(p.DatumParameter(i)))
                return false;
    }
    const double lat = p.CentralLatitude(), lon = p.CentralLongitude(), fn = p.FalseNorthing(), fe = p.FalseEasting(),
                 k = p.ScaleFactor();
    switch (p.ProjectionKind()) {
    case 0: case 3: case 7: case 15: case 21: case 23: case 24: break;
    case 1: case 5:
        if (!pbAllSet({lat, lon, p.NorthernParallel(), p.SouthernParallel(), fn, fe}))
            return false;
        break;
    case 6:
        if (!pbAllSet({lon, fn, fe, k}))
            return false;
        break;
    case 9: case 17:
        if (!pbAllSet({lat, lon, p.CentreAzimuth(), fn, fe, k}))
            return false;
        break;
    case 10: case 18:
        if (!pbAllSet({lat, lon, p.EquatorAzimuth(), fn, fe, k}))
            return false;
        break;
    case 11: case 16:
        if (!pbAllSet({lat, p.PointOneLatitude(), p.PointOneLongitude(), p.PointTwoLatitude(), p.PointTwoLongitude(),
                         fn, fe, k}))
            return false;
        break;
    case 13:
        if (!pbAllSet({lat, lon, p.HeightAboveEllipsoid(), p.HeightAboveGeoid(), p.RotationAboutOrigin(), fn, fe, k}))
            return false;
        break;
    case 19: {
        const tSiteTransformationParameters& t = p.SiteTransformation();
        const tVector3 o = t.Origin();
        if (!pbAllSet({o.X(), o.Y(), o.Z(), t.TranslationX(), t.TranslationY(), t.TranslationZ(), t.RotationX(),
                         t.RotationY(), t.RotationZ(), t.ScaleFactor()}))
            return false;
        break;
    }
    case 2: case 4: case 8: case 12: case 14: case 20: case 22:
        if (!pbAllSet({lat, lon, fn, fe, k}))
            return false;
        break;
    default: return false;
    }
    const std::int32_t geoid = p.GeoidMethod();
    if (geoid < 0 || geoid > 3 || (geoid == 3 && !pbSet(p.GeoidSeparation())))
        return false;
    const tSiteAdjustmentParameters& a = p.SiteAdjustment();
    if (!a.IsNullPlaneAdjustment() &&
        (p.ProjectionKind() == 0 || !pbAllSet({a.PlaneOriginNorthing(), a.PlaneOriginEasting(), a.PlaneRotationAboutOrigin(),
                                                 a.PlaneTranslationNorth(), a.PlaneTranslationEast(), a.PlaneScaleFactor()})))
        return false;
    if (!a.IsNullHeightAdjustment() &&
        (p.ProjectionKind() == 0 || !pbAllSet({a.HeightOriginNorthing(), a.HeightOriginEasting(), a.HeightHeightAboveOrigin(),
                                                 a.HeightUnitSlopeNorth(), a.HeightUnitSlopeEast()})))
        return false;
    return true;
}

std::unique_ptr<tCSIBSystem> BuildCSIB(const tGeoSystemParameters& p, const tCharString& dataDirectory)
{
    if (!IsComplete(p))
        return nullptr;
    const char* dirs[1] = {dataDirectory.c_str()};
    if (geo_set_data_directories(dirs, 1) < 0)
        return nullptr;

    geo_system_description d;
    const int areaSet = pbSet(p.AreaSouth()) + pbSet(p.AreaWest()) + pbSet(p.AreaNorth()) + pbSet(p.AreaEast());
    if (areaSet != 0 && areaSet != 4)
        return nullptr;
    if (areaSet == 4) {
        d.area_south = p.AreaSouth();
        d.area_west = p.AreaWest();
        d.area_north = p.AreaNorth();
        d.area_east = p.AreaEast();
    }

    PbBlockWriter datum, projection, geoid, horizontal, vertical, transformation;
    if (!pbDatumBlock(p, d.datum_kind, datum) || !pbProjectionBlock(p, d.projection_kind, projection) ||
        !pbGeoidBlock(p, d.geoid_kind, geoid))
        return nullptr;

    d.site = pbTriple(&p.SiteExportName(), &p.SiteKey(), &p.SiteName());
    d.zone_group = pbTriple(&p.ZoneGroupExportName(), &p.ZoneGroupKey(), &p.ZoneGroupName());
    d.zone = pbTriple(&p.ZoneExportName(), &p.ZoneKey(), &p.ZoneName());
    d.grids_by_reference = 1;
    d.ellipsoid = pbTriple(&p.EllipsoidExportName(), &p.EllipsoidKey(), &p.EllipsoidName());
    if (p.DatumMethod() == 5) {
        d.semi_major = 6378137.0;
        d.semi_minor = 6356752.3142;
    } else {
        d.semi_major = p.SemiMajorAxis();
        d.semi_minor = p.SemiMinorAxis();
    }
    d.datum = pbTriple(nullptr, &p.DatumKey(), nullptr);
    d.datum_transformation =
        pbTriple(&p.DatumTransformationExportName(), &p.DatumTransformationKey(), &p.DatumTransformationName());
    d.datum_params = datum.b.empty() ? nullptr : datum.b.data();
    d.datum_params_length = datum.b.size();
    d.projection = pbTriple(nullptr, &p.ProjectionKey(), nullptr);
    d.projection_params = projection.b.empty() ? nullptr : projection.b.data();
    d.projection_params_length = projection.b.size();
    d.geoid = pbTriple(nullptr, &p.GeoidKey(), nullptr);
    d.geoid_model = pbTriple(&p.GeoidModelExportName(), &p.GeoidModelKey(), &p.GeoidModelName());
    d.geoid_params = geoid.b.empty() ? nullptr : geoid.b.data();
    d.geoid_params_length = geoid.b.size();

    const tSiteAdjustmentParameters& a = p.SiteAdjustment();
    if (!a.IsNullPlaneAdjustment()) {
        horizontal.d(a.PlaneOriginNorthing()).d(a.PlaneOriginEasting()).d(a.PlaneTranslationNorth());
        horizontal.d(a.PlaneTranslationEast()).d(a.PlaneRotationAboutOrigin()).d(a.PlaneScaleFactor());
        d.horizontal_present = 1;
        d.horizontal_params = horizontal.b.data();
        d.horizontal_params_length = horizontal.b.size();
    }
    if (!a.IsNullHeightAdjustment()) {
        vertical.d(a.HeightOriginNorthing()).d(a.HeightOriginEasting()).d(a.HeightHeightAboveOrigin());
        vertical.d(a.HeightUnitSlopeNorth()).d(a.HeightUnitSlopeEast());
        d.vertical_present = 1;
        d.vertical_params = vertical.b.data();
        d.vertical_params_length = vertical.b.size();
    }
    const tTransformationPairParameters& pair = p.TransformationPair();
    if (!pair.Incomplete()) {
        for (int i = 0; i < 14; ++i)
            transformation.d(pair.Value(i));
        d.transformation_present = 1;
        d.transformation_params = transformation.b.data();
        d.transformation_params_length = transformation.b.size();
    }
    pbDisplayCodes(p.AziParameters(), d.display_codes);

    geo_init();
    const std::int16_t slot = geo_open_description(&d);
    if (slot < 0)
        return nullptr;
    const std::uint16_t size = geo_csib_size(slot, 1);
    std::vector<std::uint8_t> bytes(size);
    const std::int16_t written = size > 0 ? geo_write_csib(slot, bytes.data(), 1) : GEO_ERR_BLOCK;
    const std::int16_t closed = geo_close_system(slot);
    if (written < 0 || closed < 0)
        return nullptr;
    return std::make_unique<tCSIBSystem>(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
