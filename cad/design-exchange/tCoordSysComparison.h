#pragma once
// Comparisons of coordinate system parameter sets for the data the CAD library exchanges. Copying
// and assigning a set is the parameter set's own.
#include "engine/geodesy/tTolvarGeoParameters.h"

// The same projection, datum transformation, grid files and ellipsoid: reals exactly, file names
// byte for byte. Names of the system, zone, datum, ellipsoid and geoid, the geoid and the ground
// coordinates and the site calibration take no part.
bool SameProjectionAndDatum(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b);
// The same projection and datum and the same site calibration.
bool SameCoordinateSystem(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b);
bool DifferentCoordinateSystem(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b);
// Whether the set's site calibration changes coordinates at all (in height or in the plane).
bool HasSiteCalibration(const tTolvarGeoParameters& parameters);
