#pragma once
// One whole coordinate system in engine terms (tGeoSystemParameters) and the values of a site
// calibration and of the transformation pair that it carries. Plain values: no engine calls.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>

// A horizontal (plane) and a vertical (height) adjustment of grid coordinates.
class tSiteAdjustmentParameters {
public:
    tSiteAdjustmentParameters() = default;
    tSiteAdjustmentParameters(const tSiteAdjustmentParameters&) = default;
    tSiteAdjustmentParameters& operator=(const tSiteAdjustmentParameters&) = default;
    virtual ~tSiteAdjustmentParameters() = default;
    // Stream form: version byte 0, then the eleven values in the order below (89 bytes). Another
    // version records stream error 1 and leaves the defaults.
    explicit tSiteAdjustmentParameters(vorna::tInputStream& in);
    void Write(vorna::tOutputStream& out) const;

    double PlaneOriginNorthing() const { return v_[0]; }
    void PlaneOriginNorthing(double v) { v_[0] = v; }
    double PlaneOriginEasting() const { return v_[1]; }
    void PlaneOriginEasting(double v) { v_[1] = v; }
    double PlaneRotationAboutOrigin() const { return v_[2]; }
    void PlaneRotationAboutOrigin(double v) { v_[2] = v; }
    double PlaneTranslationNorth() const { return v_[3]; }
    void PlaneTranslationNorth(double v) { v_[3] = v; }
    double PlaneTranslationEast() const { return v_[4]; }
    void PlaneTranslationEast(double v) { v_[4] = v; }
    double PlaneScaleFactor() const { return v_[5]; }
    void PlaneScaleFactor(double v) { v_[5] = v; }
    double HeightOriginNorthing() const { return v_[6]; }
    void HeightOriginNorthing(double v) { v_[6] = v; }
    double HeightOriginEasting() const { return v_[7]; }
    void HeightOriginEasting(double v) { v_[7] = v; }
    double HeightHeightAboveOrigin() const { return v_[8]; }
    void HeightHeightAboveOrigin(double v) { v_[8] = v; }
    double HeightUnitSlopeNorth() const { return v_[9]; }
    void HeightUnitSlopeNorth(double v) { v_[9] = v; }
    double HeightUnitSlopeEast() const { return v_[10]; }
    void HeightUnitSlopeEast(double v) { v_[10] = v; }

    // Values 1-5 exactly 0 and the scale exactly 1.
    bool IsNullPlaneAdjustment() const;
    // Values 7-11 exactly 0.
    bool IsNullHeightAdjustment() const;
    bool operator==(const tSiteAdjustmentParameters& o) const;

private:
    double v_[11] = {0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 0};
};

// A seven-parameter transformation about an origin.
class tSiteTransformationParameters {
public:
    tSiteTransformationParameters() = default;
    tSiteTransformationParameters(const tSiteTransformationParameters&) = default;
    tSiteTransformationParameters& operator=(const tSiteTransformationParameters&) = default;
    virtual ~tSiteTransformationParameters() = default;
    // Stream form: version byte 0, origin x, y, z, then the seven values in the order below (81
    // bytes). Another version records stream error 1 and leaves the null origin and the defaults.
    explicit tSiteTransformationParameters(vorna::tInputStream& in);
    void Write(vorna::tOutputStream& out) const;

    tVector3 Origin() const { return origin_; }
    void SetOrigin(const tVector3& origin) { origin_ = origin; }
    void SetOriginZ(double z) { origin_.SetZ(z); }

    double TranslationX() const { return v_[0]; }
    void TranslationX(double v) { v_[0] = v; }
    double TranslationY() const { return v_[1]; }
    void TranslationY(double v) { v_[1] = v; }
    double TranslationZ() const { return v_[2]; }
    void TranslationZ(double v) { v_[2] = v; }
    double RotationX() const { return v_[3]; }
    void RotationX(double v) { v_[3] = v; }
    double RotationY() const { return v_[4]; }
    void RotationY(double v) { v_[4] = v; }
    double RotationZ() const { return v_[5]; }
    void RotationZ(double v) { v_[5] = v; }
    double ScaleFactor() const { return v_[6]; }
    void ScaleFactor(double v) { v_[6] = v; }

    bool operator==(const tSiteTransformationParameters& o) const;

private:
    tVector3 origin_ = tVector3::Null();
    double v_[7] = {0, 0, 0, 0, 0, 0, 1.0};
};

// The engine's transformation: two seven-parameter sets (translations X, Y, Z, rotations X, Y, Z,
// scale, then the same for the second set). Incomplete until all fourteen values are set.
class tTransformationPairParameters {
public:
    tTransformationPairParameters() = default;
    tTransformationPairParameters(const tTransformationPairParameters&) = default;
    tTransformationPairParameters& operator=(const tTransformationPairParameters&) = default;
    virtual ~tTransformationPairParameters() = default;

    std::int32_t Incomplete() const { return incomplete_; }
    // Value 0 to 13 in the order above (1e308 for an index outside).
    double Value(int index) const { return index >= 0 && index < 14 ? v_[index] : kGeoNull; }

    double FirstTranslationX() const { return v_[0]; }
    void FirstTranslationX(double v) { set(0, v); }
    double FirstTranslationY() const { return v_[1]; }
    void FirstTranslationY(double v) { set(1, v); }
    double FirstTranslationZ() const { return v_[2]; }
    void FirstTranslationZ(double v) { set(2, v); }
    double FirstRotationX() const { return v_[3]; }
    void FirstRotationX(double v) { set(3, v); }
    double FirstRotationY() const { return v_[4]; }
    void FirstRotationY(double v) { set(4, v); }
    double FirstRotationZ() const { return v_[5]; }
    void FirstRotationZ(double v) { set(5, v); }
    double FirstScale() const { return v_[6]; }
    void FirstScale(double v) { set(6, v); }
    double SecondTranslationX() const { return v_[7]; }
    void SecondTranslationX(double v) { set(7, v); }
    double SecondTranslationY() const { return v_[8]; }
    void SecondTranslationY(double v) { set(8, v); }
    double SecondTranslationZ() const { return v_[9]; }
    void SecondTranslationZ(double v) { set(9, v); }
    double SecondRotationX() const { return v_[10]; }
    void SecondRotationX(double v) { set(10, v); }
    double SecondRotationY() const { return v_[11]; }
    void SecondRotationY(double v) { set(11, v); }
    double SecondRotationZ() const { return v_[12]; }
    void SecondRotationZ(double v) { set(12, v); }
    double SecondScale() const { return v_[13]; }
    void SecondScale(double v) { set(13, v); }

private:
    void set(int index, double v);

    std::int32_t incomplete_ = 1;
    double v_[14] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull,
                     kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

// Each field has a setter named after it, taking its value, and a getter of the same name.
#define GEO_PB_FIELD(Type, Name, init)                 \
public:                                                \
    const Type& Name() const { return m##Name; }       \
    void Name(const Type& value) { m##Name = value; }  \
                                                       \
private:                                               \
    Type m##Name = init;

// One complete coordinate system, field by field, in the vocabulary of the engine.
class tGeoSystemParameters {
public:
    tGeoSystemParameters() = default;
    tGeoSystemParameters(const tGeoSystemParameters&) = default;
    tGeoSystemParameters& operator=(const tGeoSystemParameters&) = default;
    virtual ~tGeoSystemParameters() = default;

    // Copies `t` in, unless its origin is null. Mode 1 or 3: datum method 5 and projection kind 19
    // (a direct site calibration); mode 2 or 3: geoid method 2 (a site calibration geoid).
    void ApplySiteTransformation(const tSiteTransformationParameters& t, std::int32_t mode);

    // The seven datum parameters: 1-3 shifts or translations, 4-6 rotations, 7 scale.
    double DatumParameter(int number) const { return number >= 1 && number <= 7 ? mDatumParameters[number - 1] : kGeoNull; }
    void DatumParameter1(double v) { mDatumParameters[0] = v; }
    void DatumParameter2(double v) { mDatumParameters[1] = v; }
    void DatumParameter3(double v) { mDatumParameters[2] = v; }
    void DatumParameter4(double v) { mDatumParameters[3] = v; }
    void DatumParameter5(double v) { mDatumParameters[4] = v; }
    void DatumParameter6(double v) { mDatumParameters[5] = v; }
    void DatumParameter7(double v) { mDatumParameters[6] = v; }

    GEO_PB_FIELD(tCharString, ZoneGroupExportName, {})
    GEO_PB_FIELD(tCharString, ZoneGroupKey, {})
    GEO_PB_FIELD(tCharString, ZoneExportName, {})
    GEO_PB_FIELD(tCharString, ZoneKey, {})
    GEO_PB_FIELD(tCharString, SiteExportName, {})
    GEO_PB_FIELD(tCharString, SiteKey, {})
    GEO_PB_FIELD(tWideString, ZoneGroupName, {})
    GEO_PB_FIELD(tWideString, ZoneName, {})
    GEO_PB_FIELD(tWideString, SiteName, {})
    GEO_PB_FIELD(double, AreaSouth, kGeoNull)
    GEO_PB_FIELD(double, AreaWest, kGeoNull)
    GEO_PB_FIELD(double, AreaNorth, kGeoNull)
    GEO_PB_FIELD(double, AreaEast, kGeoNull)
    GEO_PB_FIELD(tCharString, DatumKey, {})
    GEO_PB_FIELD(tCharString, DatumTransformationExportName, {})
    GEO_PB_FIELD(tCharString, DatumTransformationKey, {})
    GEO_PB_FIELD(tWideString, DatumTransformationName, {})
    GEO_PB_FIELD(tWideString, EllipsoidName, {})
    GEO_PB_FIELD(tCharString, EllipsoidExportName, {})
    GEO_PB_FIELD(tCharString, EllipsoidKey, {})
    // 0 not set, 1 datum grid, 2 Molodensky, 3 multiple regression, 4 seven parameter, 5 none.
    GEO_PB_FIELD(std::int32_t, DatumMethod, 0)
    GEO_PB_FIELD(double, SemiMajorAxis, kGeoNull)
    GEO_PB_FIELD(double, SemiMinorAxis, kGeoNull)
    GEO_PB_FIELD(tCharString, DatumLatitudeGridFile, {})
    GEO_PB_FIELD(tCharString, DatumLongitudeGridFile, {})
    GEO_PB_FIELD(tCharString, MultipleRegressionFile, {})
    GEO_PB_FIELD(tCharString, ProjectionKey, {})
    // 0 none, else 1 to 24 (see the CSIB builder).
    GEO_PB_FIELD(std::int32_t, ProjectionKind, 0)
    GEO_PB_FIELD(double, CentralLatitude, kGeoNull)
    GEO_PB_FIELD(double, CentralLongitude, kGeoNull)
    GEO_PB_FIELD(double, HeightAboveEllipsoid, kGeoNull)
    GEO_PB_FIELD(double, HeightAboveGeoid, kGeoNull)
    GEO_PB_FIELD(double, FalseNorthing, kGeoNull)
    GEO_PB_FIELD(double, FalseEasting, kGeoNull)
    GEO_PB_FIELD(double, ScaleFactor, kGeoNull)
    GEO_PB_FIELD(std::uint8_t, DenmarkSystemType, 1)
    GEO_PB_FIELD(double, NorthernParallel, kGeoNull)
    GEO_PB_FIELD(double, SouthernParallel, kGeoNull)
    GEO_PB_FIELD(double, CentreAzimuth, kGeoNull)
    GEO_PB_FIELD(double, EquatorAzimuth, kGeoNull)
    GEO_PB_FIELD(double, RotationAboutOrigin, kGeoNull)
    GEO_PB_FIELD(tCharString, NorthShiftGridFile, {})
    GEO_PB_FIELD(tCharString, EastShiftGridFile, {})
    GEO_PB_FIELD(double, PointOneLatitude, kGeoNull)
    GEO_PB_FIELD(double, PointOneLongitude, kGeoNull)
    GEO_PB_FIELD(double, PointTwoLatitude, kGeoNull)
    GEO_PB_FIELD(double, PointTwoLongitude, kGeoNull)
    // Oblique Mercator: 1 the false origin at the equator of the projection, 0 at its centre.
    GEO_PB_FIELD(std::int32_t, OriginAtEquator, 1)
    GEO_PB_FIELD(tSiteAdjustmentParameters, SiteAdjustment, {})
    GEO_PB_FIELD(tSiteTransformationParameters, SiteTransformation, {})
    GEO_PB_FIELD(tAziParameters, AziParameters, {})
    GEO_PB_FIELD(tTransformationPairParameters, TransformationPair, {})
    GEO_PB_FIELD(tCharString, GeoidKey, {})
    GEO_PB_FIELD(tCharString, GeoidModelExportName, {})
    GEO_PB_FIELD(tCharString, GeoidModelKey, {})
    GEO_PB_FIELD(tWideString, GeoidModelName, {})
    // 0 none, 1 geoid grid, 2 site calibration geoid, 3 constant separation.
    GEO_PB_FIELD(std::int32_t, GeoidMethod, 0)
    GEO_PB_FIELD(tCharString, GeoidGridFile, {})
    GEO_PB_FIELD(double, GeoidSeparation, kGeoNull)

private:
    double mDatumParameters[7] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

#undef GEO_PB_FIELD
