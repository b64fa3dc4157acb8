// Projection parameter range checks.
#include "coordsys/records/ProjectionChecks.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 6.283185307179586;

// Checks one value against [minimum, maximum].
bool pcRange(tParameterCheck& c, double value, std::int32_t field, double minimum, double maximum)
{
    // The first failure sticks: once Status is set, later checks return without touching the
    // bounds or the field, so checks can follow one another without a test in between.
    if (c.Status != 0)
        return false;
    // The bounds are stored before the check, so a failing result carries the range that its value
    // missed. After a pass the last bounds stay in the result.
    c.Minimum = minimum;
    c.Maximum = maximum;
    return CheckParameterRange(value, field, c);
}

bool pcLatitude(tParameterCheck& c, double v, std::int32_t field) { return pcRange(c, v, field, -kHalfPi, kHalfPi); }
bool pcLongitude(tParameterCheck& c, double v, std::int32_t field) { return pcRange(c, v, field, -kPi, kPi); }

tParameterCheck pcStart()
{
    tParameterCheck c;
    InitCheck(c);
    return c;
}

// Moves the failing field of a check run on rearranged arguments.
tParameterCheck pcRenumber(tParameterCheck c, std::int32_t (*map)(std::int32_t))
{
    if (c.Status != 0)
        c.FieldId = map(c.FieldId);
    return c;
}

}  // namespace

tParameterCheck CheckProjectionOrigin(double lat, double lon, double northing, double easting)
{
    tParameterCheck c = pcStart();
    // The chain stops at the first failure. Fields are numbered 0 to 3 in argument order.
    pcLatitude(c, lat, 0) && pcLongitude(c, lon, 1) && pcRange(c, northing, 2, -20000000, 20000000) &&
        pcRange(c, easting, 3, -30000000, 30000000);
    return c;
}

tParameterCheck CheckTransverseMercator(double lat, double lon, double northing, double easting, double scale)
{
    tParameterCheck c = CheckProjectionOrigin(lat, lon, northing, easting);
    pcRange(c, scale, 4, 0.05, 1.95);
    return c;
}

tParameterCheck CheckPolarStereographic(double lon, double northing, double easting, double scale)
{
    return CheckTransverseMercator(0, lon, northing, easting, scale);
}

tParameterCheck CheckDoubleStereographic(double lat, double lon, double northing, double easting, double scale)
{
    tParameterCheck c = CheckProjectionOrigin(lat, lon, northing, easting);
    // A narrower scale range than the transverse Mercator one: 1.3 passes there and fails here.
    pcRange(c, scale, 4, 0.75, 1.25);
    return c;
}

tParameterCheck CheckLambertOneParallel(double lat, double lon, double northing, double easting, double scale)
{
    tParameterCheck c = CheckTransverseMercator(lat, lon, northing, easting, scale);
    if (c.Status == 0) {
        // Latitude goes through the check a second time with 0.0 as the excluded value, after
        // everything else has passed, so a bad scale is reported before an excluded latitude.
        c.Excluded = 0.0;
        pcLatitude(c, lat, 0);
    }
    return c;
}

tParameterCheck CheckLambertTwoParallels(double lat, double lon, double northern, double southern, double northing,
                                         double easting)
{
    // Positions 2 and 3 belong to the parallels here, so a false northing failure moves from 2 to
    // 4 and a false easting one from 3 to 5.
    tParameterCheck c = pcRenumber(CheckProjectionOrigin(lat, lon, northing, easting),
                                   [](std::int32_t f) { return f >= 2 ? f + 2 : f; });
    if (c.Status != 0)
        return c;
    if (!(pcLatitude(c, northern, 2) && pcLatitude(c, southern, 3)))
        return c;
    c.Maximum = kHalfPi;
    c.Minimum = southern;
    // Equal parallels fail too, with status 3 on the northern one and the southern one as its
    // lower bound.
    if (!(northern > southern)) {
        c.Status = 3;
        c.FieldId = 2;
    } else if (std::abs(northern + southern) < 1e-10) {
        // Parallels mirrored about the equator, such as 0.5 and -0.5, give a cone constant of
        // zero, so the northern value is reported as excluded.
        c.Excluded = northern;
        c.Status = 4;
        c.FieldId = 2;
    }
    return c;
}

tParameterCheck CheckPlane(double lat, double lon, double heightAboveEllipsoid, double heightAboveGeoid,
                           double rotation, double northing, double easting, double scale)
{
    // Northing, easting and scale move from 2, 3 and 4 to 5, 6 and 7, which leaves 2 to 4 for the
    // heights and the rotation.
    tParameterCheck c = pcRenumber(CheckTransverseMercator(lat, lon, northing, easting, scale),
                                   [](std::int32_t f) { return f >= 2 ? f + 3 : f; });
    if (c.Status != 0)
        return c;
    pcRange(c, heightAboveEllipsoid, 2, -10000, 10000) && pcRange(c, heightAboveGeoid, 3, -10000, 10000) &&
        pcRange(c, rotation, 4, -kTwoPi, kTwoPi);
    return c;
}

tParameterCheck CheckObliqueMercator(double lat, double northing, double easting, double scale)
{
    // There is no longitude argument: a 0 that passes stands in for it, and northing, easting and
    // scale move down from 2, 3, 4 to 1, 2, 3.
    return pcRenumber(CheckTransverseMercator(lat, 0, northing, easting, scale),
                      [](std::int32_t f) { return f > 1 ? f - 1 : f; });
}

tParameterCheck CheckObliqueMercatorAngle(double lat, double lon, double azimuth, double northing, double easting,
                                          double scale)
{
    tParameterCheck c = pcRenumber(CheckTransverseMercator(lat, lon, northing, easting, scale),
                                   [](std::int32_t f) { return f > 1 ? f + 1 : f; });
    if (c.Status == 0)
        pcRange(c, azimuth, 2, -kTwoPi, kTwoPi);
    return c;
}

tParameterCheck CheckObliqueMercatorTwoPoints(double lat, double lat1, double lon1, double lat2, double lon2,
                                              double northing, double easting, double scale)
{
    // The inner check has already numbered northing, easting and scale 1 to 3; adding 4 puts them
    // at 5 to 7, behind the two points. The central latitude keeps 0.
    tParameterCheck c = pcRenumber(CheckObliqueMercator(lat, northing, easting, scale),
                                   [](std::int32_t f) { return f != 0 ? f + 4 : f; });
    // Both latitudes are tested before both longitudes, so when fields 2 and 3 are both bad the
    // report names 3.
    if (c.Status == 0)
        pcLatitude(c, lat1, 1) && pcLatitude(c, lat2, 3) && pcLongitude(c, lon1, 2) && pcLongitude(c, lon2, 4);
    return c;
}

tParameterCheck CheckKrovak(double ferroConstant)
{
    tParameterCheck c = pcStart();
    pcRange(c, ferroConstant, 0, -kPi, kPi);
    return c;
}

tParameterCheck CheckWorkingArea(double south, double north, double west, double east)
{
    tParameterCheck c = pcStart();
    pcLatitude(c, south, 0) && pcLatitude(c, north, 1) && pcLongitude(c, west, 2) && pcLongitude(c, east, 3);
    return c;
}
