/*
 * Moves grid coordinates by a plane similarity whose sine and cosine are computed once at
 * construction, so that adjusting many points costs only arithmetic.
 */
#include "engine/geodesy/tHorizontalPlaneAdjuster.h"

#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cmath>

tHorizontalPlaneAdjuster::tHorizontalPlaneAdjuster(const tTolvarSiteAdjustmentParameters& p)
    : tHorizontalPlaneAdjuster(p.PlaneOriginEasting(), p.PlaneOriginNorthing(), p.PlaneTranslationEast(),
                               p.PlaneTranslationNorth(), p.PlaneRotationAboutOrigin(), p.PlaneScaleFactor())
{
}

tHorizontalPlaneAdjuster::tHorizontalPlaneAdjuster(double originEast, double originNorth, double translationEast,
                                                   double translationNorth, double rotation, double scale)
    : originNorth_(originNorth),
      originEast_(originEast),
      translationNorth_(translationNorth),
      translationEast_(translationEast),
      cosine_(std::cos(-rotation)),
      sine_(std::sin(-rotation)),
      scale_(scale)
{
}

void tHorizontalPlaneAdjuster::Adjust(double& east, double& north) const
{
    if (IsNullDouble(north) || IsNullDouble(east)) {
        north = east = kNullDouble;
        return;
    }
    // Both offsets are taken before either output is written, as east and north are references
    // that are overwritten below. With rotation pi/2, scale 1 and no origin or translation,
    // cosine_ is 0 and sine_ -1, so a point 1 north lands 1 east.
    const double dn = north - originNorth_, de = east - originEast_;
    const double n = de * sine_ + dn * cosine_;
    const double e = de * cosine_ - dn * sine_;
    // The translation is added after scaling, so it is itself neither rotated nor scaled.
    north = n * scale_ + translationNorth_ + originNorth_;
    east = e * scale_ + translationEast_ + originEast_;
}

void tHorizontalPlaneAdjuster::Adjust(tNEE& position) const
{
    double east = position.East(), north = position.North();
    Adjust(east, north);
    position.SetEast(east);
    position.SetNorth(north);
}
