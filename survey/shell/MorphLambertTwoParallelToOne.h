#pragma once
// Rewrites a Lambert conformal conic given by two standard parallels (projection kind 5) as the
// same projection given by one standard parallel φ0 (kind 4): central latitude φ0, scale factor k0
// on it and the false northing of the new origin. False easting and central meridian stay, and
// every grid coordinate the projection gives stays the same.
//
// Equal parallels (within 1e-12 rad) give φ0 on them and k0 = 1. Parallels whose cone constant
// sin φ0 is 0 (symmetric about the equator) have no one-parallel form: the answer is false and the
// parameters are left as they were.
class tTolvarGeoParameters;

bool MorphLambertTwoParallelToOne(tTolvarGeoParameters& parameters);
