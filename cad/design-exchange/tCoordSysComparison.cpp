/*
 * Compares two coordinate system parameter sets field by field and tells whether a set carries a
 * site calibration. SameCoordinateSystem builds on SameProjectionAndDatum and adds the site
 * calibration, and DifferentCoordinateSystem is its plain negation, so a change to the first
 * carries through to the others. Nothing is stored between calls.
 */
#include "cad/design-exchange/tCoordSysComparison.h"

#include <cstring>

namespace {

// Exact: equal bits are equal (the null real too), otherwise the values must compare equal.
bool SameReal(double a, double b)
{
    // The byte test makes two NaNs with the same bits equal, which == alone would deny. The ==
    // test makes 0.0 and -0.0 equal although their bits differ. No tolerance applies: 0.9996 and
    // 0.99960001 are different.
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

// Case counts, so "Grid.dat" and "grid.dat" are two different files here.
bool SameName(const tString& a, const tString& b)
{
    return std::strcmp(a.GetString(), b.GetString()) == 0;
}

}  // namespace

bool SameProjectionAndDatum(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b)
{
    if (&a == &b)
        return true;
    if (a.ProjectionID() != b.ProjectionID() || a.DatumMethodID() != b.DatumMethodID())
        return false;
    using tReal = double (tTolvarGeoParameters::*)() const;
    // Member pointers let one loop read the same accessor from both sets. A real takes part only
    // if it is listed, so a new projection parameter has to be added here or sets that differ in
    // it will pass as the same.
    static constexpr tReal kProjectionReals[] = {
        &tTolvarGeoParameters::ProjectionCentralLatitude,
        &tTolvarGeoParameters::ProjectionCentralLongitude,
        &tTolvarGeoParameters::ProjectionCentralHeightAboveEllipsoid,
        &tTolvarGeoParameters::ProjectionCentralHeightAboveGeoid,
        &tTolvarGeoParameters::ProjectionRotationAboutOrigin,
        &tTolvarGeoParameters::ProjectionFalseNorthing,
        &tTolvarGeoParameters::ProjectionFalseEasting,
        &tTolvarGeoParameters::ProjectionScaleFactor,
        &tTolvarGeoParameters::ProjectionParallel1,
        &tTolvarGeoParameters::ProjectionParallel2,
        &tTolvarGeoParameters::ObliqueMercatorAngleAzimuth,
        &tTolvarGeoParameters::ProjectionPoint1Latitude,
        &tTolvarGeoParameters::ProjectionPoint1Longitude,
        &tTolvarGeoParameters::ProjectionPoint2Latitude,
        &tTolvarGeoParameters::ProjectionPoint2Longitude,
    };
    for (tReal real : kProjectionReals)
        if (!SameReal((a.*real)(), (b.*real)()))
            return false;
    if (!SameName(a.ProjectionNorthGridFileName(), b.ProjectionNorthGridFileName()) ||
        !SameName(a.ProjectionEastGridFileName(), b.ProjectionEastGridFileName()))
        return false;
    static constexpr tReal kDatumReals[] = {
        &tTolvarGeoParameters::DatumTranslationX, &tTolvarGeoParameters::DatumTranslationY,
        &tTolvarGeoParameters::DatumTranslationZ, &tTolvarGeoParameters::DatumRotationX,
        &tTolvarGeoParameters::DatumRotationY,    &tTolvarGeoParameters::DatumRotationZ,
        &tTolvarGeoParameters::DatumScaleFactor,
    };
    for (tReal real : kDatumReals)
        if (!SameReal((a.*real)(), (b.*real)()))
            return false;
    if (!SameName(a.DatumMRParamFileName(), b.DatumMRParamFileName()) ||
        !SameName(a.DatumLatGridFileName(), b.DatumLatGridFileName()) ||
        !SameName(a.DatumLongGridFileName(), b.DatumLongGridFileName()) ||
        !SameName(a.DatumHeightGridFileName(), b.DatumHeightGridFileName()))
        return false;
    return SameReal(a.EllipsoidSemiMajorAxis(), b.EllipsoidSemiMajorAxis()) &&
           SameReal(a.EllipsoidSemiMinorAxis(), b.EllipsoidSemiMinorAxis());
}

bool SameCoordinateSystem(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b)
{
    if (&a == &b)
        return true;
    // The calibrations are compared by their own operator==, and only once projection and datum
    // have matched.
    return SameProjectionAndDatum(a, b) && a.SiteAdjustmentParameters() == b.SiteAdjustmentParameters();
}

bool DifferentCoordinateSystem(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b)
{
    return !SameCoordinateSystem(a, b);
}

bool HasSiteCalibration(const tTolvarGeoParameters& parameters)
{
    const tTolvarSiteAdjustmentParameters site = parameters.SiteAdjustmentParameters();
    // One adjustment that is not null is enough: a height adjustment alone already answers true.
    return !site.IsNullHeightAdjustment() || !site.IsNullPlaneAdjustment();
}
