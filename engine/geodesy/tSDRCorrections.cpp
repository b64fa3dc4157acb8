/*
 * Applies instrument, atmospheric and earth curvature corrections to single distances and angles,
 * mostly in place and in radians. A null observation is left unchanged. The functions keep no
 * state between calls except the project context, whose two callbacks supply the default location
 * and the ellipsoid when a height or radius is not given. Each correction stands alone, so the
 * caller decides which ones to apply and in which order.
 */
#include "engine/geodesy/tSDRCorrections.h"

#include "engine/base/tCogoError.h"
#include "engine/geodesy/tCoordinateGeometry.h"

#include <cmath>
#include <utility>

namespace {

tSDRCorrections::tProjectContext& SdrContext()
{
    static tSDRCorrections::tProjectContext context;
    return context;
}

tLLH SdrDefaultLocation()
{
    const auto& c = SdrContext();
    // Without an installed callback the location is null, which the callers test for.
    return c.defaultLocation ? c.defaultLocation() : tLLH(kNullDouble, kNullDouble, kNullDouble);
}

tEllipsoid SdrEllipsoid()
{
    const auto& c = SdrContext();
    return c.ellipsoid ? c.ellipsoid() : tEllipsoid();
}

struct SdrConstants {
    int first, last;
    double a, b;
};

// Both ends of a range are inclusive, and the rows cover types 0 to 29 without gap or overlap.
const SdrConstants kSdrTable[] = {{0, 1, 0, 0},           {2, 13, 278.5, 105.6},  {14, 16, 279.6, 106.0},
                                  {17, 18, 281.1, 106.6}, {19, 24, 282.0, 105.9}, {25, 28, 255.1, 105.6},
                                  {29, 29, 279.75, 106.0}};

// The curvature and refraction term (1 - k)·S / (2R), R the prime vertical radius at the default
// location's latitude (30° without one) unless given.
double SdrCurvature(double slopeDistance, double k, double radius)
{
    if (IsNullDouble(radius)) {
        const tLLH location = SdrDefaultLocation();
        const double phi = IsNullDouble(location.Latitude()) ? M_PI / 6 : std::fabs(location.Latitude());
        const tEllipsoid e = SdrEllipsoid();
        const double ecc = e.Eccentricity(), s = std::sin(phi);
        radius = e.SemiMajorAxis() / std::sqrt(1 - ecc * ecc * s * s);
    }
    // The result is an angle in radians: k = 0.13, S = 1000 and R = 6380000 give 870 / 12760000,
    // about 0.0000682 or 14 seconds of arc.
    return (1 - k) * slopeDistance / (2 * radius);
}

}  // namespace

void tSDRCorrections::SetProjectContext(tProjectContext context) { SdrContext() = std::move(context); }

void tSDRCorrections::PrismConstantCorrection(double& distance, double prismConstant)
{
    if (!IsNullDouble(distance) && !IsNullDouble(prismConstant)) distance += prismConstant;
}

void tSDRCorrections::EDMOffsetCorrection(double& d, double z, tMountType mount, double b, double c)
{
    if (IsNullDouble(d) || IsNullDouble(z) || IsNullDouble(b) || IsNullDouble(c) || mount == 3) return;
    double corrected;
    if (mount == 2 || mount == 5) {
        // Only the difference of the two offsets matters for these mounts. With b = 3, c = 0, z =
        // 90° and d = 5 the result is the square root of 25 - 9, which is 4.
        const double e = b - c;
        const double radicand = d * d - e * e * std::sin(z) * std::sin(z);
        if (radicand < 0) return;
        corrected = std::sqrt(radicand) + e * std::cos(z);
    } else {
        // Instrument and target offsets perpendicular to the line of sight.
        const double across = b - c * std::sin(z);
        // A negative radicand means the offset across the line exceeds the measured distance; no
        // triangle exists and d stays as it was. On a level sight equal offsets cancel and leave d
        // unchanged.
        const double radicand = d * d - across * across;
        if (radicand < 0) return;
        corrected = std::sqrt(radicand) + c * std::cos(z);
    }
    d = corrected;
}

void tSDRCorrections::AtmosphericCorrection(double& d, tEDMType type, double constantA, double constantB,
                                            double pressure, double temperature, double ppm)
{
    // These values remain in force for a type outside the table when either of the caller's
    // constants is null.
    double a = 278.5, b = 105.6;
    bool fromTable = false;
    for (const SdrConstants& row : kSdrTable)
        if (type >= row.first && type <= row.last) {
            a = row.a;
            b = row.b;
            fromTable = true;
        }
    // Any other type, negative ones included, takes the caller's constants.
    if (!fromTable && !IsNullDouble(constantA) && !IsNullDouble(constantB)) {
        a = constantA;
        b = constantB;
    }
    // A ppm passed in takes precedence, and for type 1 none is ever computed. For type 2, pressure
    // 750 and temperature 300 give 278.5 - 264 = 14.5 ppm, which lengthens 1000 by 0.0145.
    if (IsNullDouble(ppm) && !IsNullDouble(pressure) && !IsNullDouble(temperature) && type != 1)
        ppm = a - b * pressure / temperature;
    if (!IsNullDouble(d) && !IsNullDouble(ppm)) d += d * ppm * 1e-6;
}

void tSDRCorrections::NormaliseVerticalObservation(double& v, tVAngleType type, double correction, int faceOne)
{
    if (IsNullDouble(v)) return;
    // A reading on the other face runs the opposite way round the circle: 270° becomes 90°.
    if (!faceOne) v = 2 * M_PI - v;
    // Type 2 counts from the horizontal, so 10° becomes 80°; type 3 counts from the nadir, so 100°
    // becomes 80°. Any other type is taken as a zenith angle already.
    if (type == 2) v = M_PI / 2 - v;
    else if (type == 3) v = M_PI - v;
    // The correction comes last, so it applies to the normalised angle, with its sign reversed on
    // the second face.
    if (!IsNullDouble(correction)) v += faceOne ? correction : -correction;
}

void tSDRCorrections::CurvatureAndRefractionCorrection(double& z, double s, double k, int direction, double radius)
{
    if (IsNullDouble(z) || IsNullDouble(s) || IsNullDouble(k)) return;
    const double c = SdrCurvature(s, k, radius);
    z = direction ? z - c : z + c;
}

void tSDRCorrections::UnCurvatureAndRefractionCorrection(double& z, double s, double k, int direction, double radius)
{
    if (IsNullDouble(z) || IsNullDouble(s) || IsNullDouble(k)) return;
    const double c = SdrCurvature(s, k, radius);
    // The signs mirror CurvatureAndRefractionCorrection. The term does not depend on z, so the
    // same distance, k, direction and radius restore the angle up to rounding.
    z = direction ? z + c : z - c;
}

void tSDRCorrections::NormaliseHorizontalFaceObservation(double& h, double correction, int faceOne)
{
    if (IsNullDouble(h)) return;
    // The result may be negative, as 90° becomes -90°; the range is only restored by
    // NormaliseAngle in NormaliseHorizontalObservation.
    if (!faceOne) h -= M_PI;
    if (!IsNullDouble(correction)) h += faceOne ? correction : -correction;
}

void tSDRCorrections::NormaliseHorizontalObservation(double& h, double orientation)
{
    if (IsNullDouble(h) || IsNullDouble(orientation)) return;
    h = NormaliseAngle(h - orientation);
}

int tSDRCorrections::UnSeaLevelCorrect(int apply, double& distance, double height)
{
    // The answers differ: 1 when nothing was to be done, -1 when no height could be found, 0 when
    // the distance was replaced.
    if (!apply || IsNullDouble(distance)) return 1;
    if (IsNullDouble(height)) height = SdrDefaultLocation().Height();
    if (IsNullDouble(height)) return -1;
    distance = tCoordinateGeometry::HeightAdjustment(distance, height, tCoordinateGeometry::hadEnlarge, 0);
    return 0;
}
