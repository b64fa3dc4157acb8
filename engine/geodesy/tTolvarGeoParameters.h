#pragma once
// The parameters of one coordinate system: names and keys, ellipsoid, datum transformation, map
// projection with its grid files, geoid, site adjustment, azimuth conventions, site location and
// ground coordinates. Real values use the null real (1e308) for "not given"; angles are radians.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tEllipsoid.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <vector>

namespace csdb {
struct ICsdProjection;
}

// A site calibration: a similarity transformation in the grid plane about an origin and an
// inclined plane of height corrections about an origin. The defaults are the identity.
class tTolvarSiteAdjustmentParameters {
public:
    tTolvarSiteAdjustmentParameters() = default;
    tTolvarSiteAdjustmentParameters(double planeOriginNorthing, double planeOriginEasting, double planeRotation,
                                    double planeTranslationNorth, double planeTranslationEast, double planeScale,
                                    double heightOriginNorthing, double heightOriginEasting, double heightAboveOrigin,
                                    double slopeNorth, double slopeEast);
    tTolvarSiteAdjustmentParameters(const tTolvarSiteAdjustmentParameters&) = default;
    tTolvarSiteAdjustmentParameters& operator=(const tTolvarSiteAdjustmentParameters&) = default;
    virtual ~tTolvarSiteAdjustmentParameters() = default;

    double PlaneOriginNorthing() const { return v_[0]; }
    double PlaneOriginEasting() const { return v_[1]; }
    double PlaneRotationAboutOrigin() const { return v_[2]; }
    double PlaneTranslationNorth() const { return v_[3]; }
    double PlaneTranslationEast() const { return v_[4]; }
    double PlaneScaleFactor() const { return v_[5]; }
    double HeightOriginNorthing() const { return v_[6]; }
    double HeightOriginEasting() const { return v_[7]; }
    double HeightHeightAboveOrigin() const { return v_[8]; }
    double HeightUnitSlopeNorth() const { return v_[9]; }
    double HeightUnitSlopeEast() const { return v_[10]; }
    void PlaneOriginNorthing(double v) { v_[0] = v; }
    void PlaneOriginEasting(double v) { v_[1] = v; }
    void PlaneRotationAboutOrigin(double v) { v_[2] = v; }
    void PlaneTranslationNorth(double v) { v_[3] = v; }
    void PlaneTranslationEast(double v) { v_[4] = v; }
    void PlaneScaleFactor(double v) { v_[5] = v; }
    void HeightOriginNorthing(double v) { v_[6] = v; }
    void HeightOriginEasting(double v) { v_[7] = v; }
    void HeightHeightAboveOrigin(double v) { v_[8] = v; }
    void HeightUnitSlopeNorth(double v) { v_[9] = v; }
    void HeightUnitSlopeEast(double v) { v_[10] = v; }

    // Exact comparisons: the identity in the plane (all zero, scale 1) or in height (all zero).
    int IsNullPlaneAdjustment() const;
    int IsNullHeightAdjustment() const;
    int operator==(const tTolvarSiteAdjustmentParameters& other) const;
    int operator!=(const tTolvarSiteAdjustmentParameters& other) const { return !(*this == other); }

private:
    double v_[11] = {0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

// The azimuth and axis conventions of a coordinate system. Settings 1-3 and 7 are kept, copied
// and compared only.
class tTolvarAziParameters {
public:
    tTolvarAziParameters() = default;
    tTolvarAziParameters(const tTolvarAziParameters&) = default;
    tTolvarAziParameters& operator=(const tTolvarAziParameters&) = default;
    virtual ~tTolvarAziParameters() = default;

    std::int32_t IncreasesSouth() const { return increasesSouth_; }
    std::int32_t IncreasesWest() const { return increasesWest_; }
    std::int32_t SouthAzimuth() const { return southAzimuth_; }
    void IncreasesSouth(std::int32_t v) { increasesSouth_ = v; }
    void IncreasesWest(std::int32_t v) { increasesWest_ = v; }
    void SouthAzimuth(std::int32_t v) { southAzimuth_ = v; }
    std::int32_t Setting1() const { return setting1_; }
    std::int32_t Setting2() const { return setting2_; }
    std::int32_t Setting3() const { return setting3_; }
    std::int32_t Setting7() const { return setting7_; }
    void Setting1(std::int32_t v) { setting1_ = v; }
    void Setting2(std::int32_t v) { setting2_ = v; }
    void Setting3(std::int32_t v) { setting3_ = v; }
    void Setting7(std::int32_t v) { setting7_ = v; }

    int operator==(const tTolvarAziParameters& other) const;
    int operator!=(const tTolvarAziParameters& other) const { return !(*this == other); }

private:
    std::int32_t setting1_ = 0, setting2_ = 0, setting3_ = 1;
    std::int32_t increasesSouth_ = 0, increasesWest_ = 0, southAzimuth_ = 0;
    std::int32_t setting7_ = 3;
};

class tTolvarGeoParameters {
public:
    enum tDatumMethodID : std::int32_t {
        dmNone = 0,
        dmGrid = 1,
        dmMolodensky = 2,
        dmMultipleRegression = 3,
        dmSevenParameter = 4,
        dmWGS84 = 5,
    };
    enum tGeoidMethodID : std::int32_t { gmNone = 0, gmGrid = 1, gmOther = 2, gmConstantSeparation = 3 };
    // 0 none, 1-26 the projection kinds (20 has no kind and is never valid).
    using tProjectionID = std::int32_t;
    static constexpr tProjectionID kMaxProjectionID = 26;

    tTolvarGeoParameters() = default;
    tTolvarGeoParameters(const tTolvarGeoParameters&) = default;
    tTolvarGeoParameters& operator=(const tTolvarGeoParameters&) = default;
    virtual ~tTolvarGeoParameters() = default;

#define TOLVAR_GEO_TEXT(name)                                                                                          \
    tString name() const { return name##_; }                                                                           \
    void name(const tString& v) { name##_ = v; }
#define TOLVAR_GEO_VALUE(type, name)                                                                                   \
    type name() const { return name##_; }                                                                              \
    void name(type v) { name##_ = v; }
    TOLVAR_GEO_TEXT(CoordinateSystemName)
    TOLVAR_GEO_TEXT(ZoneName)
    TOLVAR_GEO_TEXT(SiteName)
    TOLVAR_GEO_TEXT(ZoneKey)
    TOLVAR_GEO_TEXT(SiteKey)
    TOLVAR_GEO_TEXT(DatumName)
    TOLVAR_GEO_TEXT(EllipsoidName)
    TOLVAR_GEO_TEXT(DatumKey)
    TOLVAR_GEO_VALUE(tDatumMethodID, DatumMethodID)
    TOLVAR_GEO_VALUE(double, EllipsoidSemiMajorAxis)
    TOLVAR_GEO_VALUE(double, EllipsoidSemiMinorAxis)
    TOLVAR_GEO_TEXT(DatumLatGridFileName)
    TOLVAR_GEO_TEXT(DatumLongGridFileName)
    TOLVAR_GEO_TEXT(DatumHeightGridFileName)
    TOLVAR_GEO_TEXT(DatumMRParamFileName)
    TOLVAR_GEO_VALUE(double, DatumTranslationX)
    TOLVAR_GEO_VALUE(double, DatumTranslationY)
    TOLVAR_GEO_VALUE(double, DatumTranslationZ)
    TOLVAR_GEO_VALUE(double, DatumRotationX)
    TOLVAR_GEO_VALUE(double, DatumRotationY)
    TOLVAR_GEO_VALUE(double, DatumRotationZ)
    TOLVAR_GEO_VALUE(double, DatumScaleFactor)
    TOLVAR_GEO_TEXT(ProjectionKey)
    TOLVAR_GEO_VALUE(tProjectionID, ProjectionID)
    TOLVAR_GEO_VALUE(double, ProjectionCentralLatitude)
    TOLVAR_GEO_VALUE(double, ProjectionCentralLongitude)
    TOLVAR_GEO_VALUE(double, ProjectionCentralHeightAboveEllipsoid)
    TOLVAR_GEO_VALUE(double, ProjectionCentralHeightAboveGeoid)
    TOLVAR_GEO_VALUE(double, ProjectionFalseNorthing)
    TOLVAR_GEO_VALUE(double, ProjectionFalseEasting)
    TOLVAR_GEO_VALUE(double, ProjectionScaleFactor)
    TOLVAR_GEO_VALUE(double, ProjectionAzimuth)
    TOLVAR_GEO_VALUE(double, ProjectionConvergence)
    TOLVAR_GEO_VALUE(double, ProjectionRotationAboutOrigin)
    TOLVAR_GEO_VALUE(double, ProjectionPoint1Latitude)
    TOLVAR_GEO_VALUE(double, ProjectionPoint1Longitude)
    TOLVAR_GEO_VALUE(double, ProjectionPoint2Latitude)
    TOLVAR_GEO_VALUE(double, ProjectionPoint2Longitude)
    TOLVAR_GEO_VALUE(std::int32_t, ProjectionObliqueMercatorOriginAtEquator)
    TOLVAR_GEO_VALUE(double, ProjectionFerroConstant)
    TOLVAR_GEO_VALUE(std::int32_t, ProjectionDenmarkType)
    TOLVAR_GEO_TEXT(GeoidName)
    TOLVAR_GEO_TEXT(GeoidMethodKey)
    TOLVAR_GEO_TEXT(GeoidKey)
    TOLVAR_GEO_VALUE(tGeoidMethodID, GeoidMethodID)
    TOLVAR_GEO_TEXT(GeoidGridFileName)
    TOLVAR_GEO_VALUE(double, GeoidConstantSeparation)
    TOLVAR_GEO_VALUE(double, SiteLocationLatitude)
    TOLVAR_GEO_VALUE(double, SiteLocationLongitude)
    TOLVAR_GEO_VALUE(double, SiteLocationHeight)
    TOLVAR_GEO_VALUE(std::int32_t, GroundCoordinatesIsComputedScaleFactor)
    TOLVAR_GEO_VALUE(double, GroundCoordinatesScaleFactor)
    TOLVAR_GEO_VALUE(double, GroundCoordinatesFalseNorthingOffset)
    TOLVAR_GEO_VALUE(double, GroundCoordinatesFalseEastingOffset)
#undef TOLVAR_GEO_TEXT
#undef TOLVAR_GEO_VALUE

    // Written by LoadCSIB; the setter is for parameters made by hand.
    std::int32_t IsHeightShiftDefined() const { return isHeightShiftDefined_; }
    void SetHeightShiftDefined(std::int32_t defined) { isHeightShiftDefined_ = defined; }
    tString ProjectionName() const { return projectionName_; }
    tZoneOrientation ZoneOrientation() const { return zoneOrientation_; }
    tEllipsoid Ellipsoid() const { return ellipsoid_; }

    double ProjectionParallel1() const { return parallel1_; }
    double ProjectionParallel2() const { return parallel2_; }
    // The parallel of the larger magnitude becomes parallel 1 (the second on equal magnitudes).
    void ProjectionParallels(double p1, double p2);

    // North and east projection grids (.pgf). With byDescription non-zero the text is a grid
    // description searched among the grids of the geodetic library folder; otherwise it is a file
    // name, optionally behind a prefix ending in a colon ("north.pgf" / "east.pgf" when empty).
    tString ProjectionNorthGridFileName() const { return northGridName_; }
    tString ProjectionEastGridFileName() const { return eastGridName_; }
    tString ProjectionNorthGridFileDesc() const { return northGridDesc_; }
    tString ProjectionEastGridFileDesc() const { return eastGridDesc_; }
    void ProjectionNorthGridFileName(const tString& text, int byDescription);
    void ProjectionEastGridFileName(const tString& text, int byDescription);
    // Combined projection grids (.pjg) and projection shift grids (.sgf), found by description.
    tString ProjectionProjectionGridName() const { return projectionGridName_; }
    tString ProjectionProjectionGridDesc() const { return projectionGridDesc_; }
    tString ProjectionShiftGridName() const { return shiftGridName_; }
    tString ProjectionShiftGridDesc() const { return shiftGridDesc_; }
    void ProjectionProjectionGridDesc(const tString& description);
    void ProjectionShiftGridDesc(const tString& description);

    tTolvarSiteAdjustmentParameters SiteAdjustmentParameters() const { return site_; }
    void SiteAdjustmentParameters(const tTolvarSiteAdjustmentParameters& p) { site_ = p; }
    tTolvarAziParameters AziParameters() const { return azi_; }
    void AziParameters(const tTolvarAziParameters& p) { azi_ = p; }

    int IsValid() const;
    int IsFullySpecified() const;
    bool HasSiteLocation() const;
    bool IsUsingGroundCoordinates() const;
    bool ObliqueMercatorAngle() const;
    double ObliqueMercatorAngleAzimuth() const;
    tString OMAAzimuthToken() const;
    bool IsObliqueMercatorConvergence() const;
    bool IsObliqueMercatorAzimuth() const;
    // The coordinate system database component's zone kind of a projection id (0 when none).
    static std::int32_t ProjectionRecordType(tProjectionID id);

    // Same coordinate system for computation: only the members the methods use, with tolerances.
    bool operator==(const tTolvarGeoParameters& other) const;
    bool operator!=(const tTolvarGeoParameters& other) const { return !(*this == other); }

    // Fills the parameters from a coordinate system information block: 1 when loaded, 0 (after a
    // message) when refused. Fields the block does not define keep their values.
    int LoadCSIB(const COleVariant& csib, int requireZone);
    // Builds the block of a fully specified parameter set: 1 when csib holds it, else 0 and csib
    // unchanged.
    int GetCSIB(COleVariant& csib, int forceSite, int version14) const;

    // Named values of a projection of the coordinate system database component. A missing name
    // reads as 0.0 / 0 / empty (a boolean stays as the caller set it) and writes nothing.
    static HRESULT GetDoubleProperty(csdb::ICsdProjection* collection, const char* name, double& value);
    static HRESULT GetEnumProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t& value);
    static HRESULT GetBoolProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t& value);
    static HRESULT GetStringProperty(csdb::ICsdProjection* collection, const char* name, tString& value);
    static HRESULT PutDoubleProperty(csdb::ICsdProjection* collection, const char* name, double value);
    static HRESULT PutBoolProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t value);
    static HRESULT PutEnumProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t value);
    static HRESULT PutStringProperty(csdb::ICsdProjection* collection, const char* name, const tString& value);

    // The description of a north/east projection grid (.pgf) in a folder; empty when it cannot be
    // opened. Answered by the subgridder of the coordinate system database component once it exists;
    // until then empty unless a describer is installed.
    using tGridDescriber = tString (*)(const tString& folder, const tString& fileName);
    static void SetProjectionGridDescriber(tGridDescriber describer);
    static tString ProjectionGridDescription(const tString& folder, const tString& fileName);

private:
    friend class tTolvarGeoParametersLoader;
    int IsDatumValid() const;
    int IsProjectionValid() const;
    int IsGeoidValid() const;
    int IsSiteAdjustmentValid() const;
    void SetGridFileName(tString& name, tString& description, const tString& text, int byDescription,
                         const char* defaultName);

    tString CoordinateSystemName_, ZoneName_, SiteName_, ZoneKey_, SiteKey_, DatumName_, EllipsoidName_, DatumKey_;
    tDatumMethodID DatumMethodID_ = dmNone;
    double EllipsoidSemiMajorAxis_ = kNullDouble, EllipsoidSemiMinorAxis_ = kNullDouble;
    tString DatumLatGridFileName_, DatumLongGridFileName_, DatumHeightGridFileName_;
    std::int32_t isHeightShiftDefined_ = 0;
    tString DatumMRParamFileName_;
    double DatumTranslationX_ = kNullDouble, DatumTranslationY_ = kNullDouble, DatumTranslationZ_ = kNullDouble;
    double DatumRotationX_ = kNullDouble, DatumRotationY_ = kNullDouble, DatumRotationZ_ = kNullDouble;
    double DatumScaleFactor_ = kNullDouble;
    tString projectionName_, ProjectionKey_;
    tProjectionID ProjectionID_ = 0;
    double ProjectionCentralLatitude_ = kNullDouble, ProjectionCentralLongitude_ = kNullDouble;
    double ProjectionCentralHeightAboveEllipsoid_ = kNullDouble, ProjectionCentralHeightAboveGeoid_ = kNullDouble;
    double ProjectionFalseNorthing_ = kNullDouble, ProjectionFalseEasting_ = kNullDouble;
    double ProjectionScaleFactor_ = kNullDouble;
    double parallel1_ = kNullDouble, parallel2_ = kNullDouble;
    double ProjectionAzimuth_ = kNullDouble, ProjectionConvergence_ = kNullDouble;
    double ProjectionRotationAboutOrigin_ = kNullDouble;
    tString northGridName_, eastGridName_, northGridDesc_, eastGridDesc_;
    tString projectionGridName_, projectionGridDesc_, shiftGridName_, shiftGridDesc_;
    double ProjectionPoint1Latitude_ = kNullDouble, ProjectionPoint1Longitude_ = kNullDouble;
    double ProjectionPoint2Latitude_ = kNullDouble, ProjectionPoint2Longitude_ = kNullDouble;
    std::int32_t ProjectionObliqueMercatorOriginAtEquator_ = 1;
    double ProjectionFerroConstant_ = kNullDouble;
    std::int32_t ProjectionDenmarkType_ = -1;
    tTolvarSiteAdjustmentParameters site_;
    tTolvarAziParameters azi_;
    tZoneOrientation zoneOrientation_;
    tEllipsoid ellipsoid_;
    tString GeoidName_, GeoidMethodKey_, GeoidKey_;
    tGeoidMethodID GeoidMethodID_ = gmNone;
    tString GeoidGridFileName_;
    double GeoidConstantSeparation_ = kNullDouble;
    double SiteLocationLatitude_ = kNullDouble, SiteLocationLongitude_ = kNullDouble, SiteLocationHeight_ = kNullDouble;
    std::int32_t GroundCoordinatesIsComputedScaleFactor_ = 0;
    double GroundCoordinatesScaleFactor_ = 1.0;
    double GroundCoordinatesFalseNorthingOffset_ = 0.0, GroundCoordinatesFalseEastingOffset_ = 0.0;
};
