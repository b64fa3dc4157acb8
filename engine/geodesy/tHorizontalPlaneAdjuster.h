#pragma once
// The horizontal part of a site calibration applied to grid coordinates: a plane similarity about
// an origin (rotation clockwise, scale) followed by a translation.
#include "engine/base/tValueTypes.h"

class tTolvarSiteAdjustmentParameters;

class tHorizontalPlaneAdjuster {
public:
    explicit tHorizontalPlaneAdjuster(const tTolvarSiteAdjustmentParameters& parameters);
    tHorizontalPlaneAdjuster(double originEast, double originNorth, double translationEast, double translationNorth,
                             double rotation, double scale);

    // A null north or east makes both null.
    void Adjust(double& east, double& north) const;
    // North and east adjusted; the elevation is left as it is.
    void Adjust(tNEE& position) const;

private:
    double originNorth_, originEast_;
    double translationNorth_, translationEast_;
    double cosine_, sine_;  // of the negated rotation
    double scale_;
};
