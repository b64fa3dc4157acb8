// Ellipsoid geometry: earth-centred Cartesian coordinates, radii of curvature and the inverse
// problem by normal sections (Rudoe's distance formula).
#include "geodesy/engine/geo_engine.h"

#include <cmath>

namespace {
// Angle units differ between the functions here: the radii and the inverse problem take degrees
// and convert with this factor, while the two Cartesian conversions work in radians throughout.
// The inverse problem also hands back its azimuths in radians.
constexpr double kCartDegree = M_PI / 180.0;
}

std::int16_t geo_cartesian_to_geodetic(double a, double b, double x, double y, double z, geo_position* out)
{
    const double e2 = 1.0 - (b * b) / (a * a);
    const double p = std::sqrt(x * x + y * y);
    // A fixed-point iteration on the latitude from 45 degrees, until two latitudes agree to 1e-15
    // (near the earth's surface within eight steps).
    double phi = M_PI / 4;
    double n = 0;
    bool settled = false;
    for (int i = 0; i < 100; ++i) {
        const double s = std::sin(phi);
        n = a / std::sqrt(1.0 - e2 * s * s);
        const double next = std::atan2(z + e2 * n * s, p);
        if (std::fabs(std::fabs(phi) - std::fabs(next)) < 1e-15) {
            settled = true;
            break;
        }
        phi = next;
    }
    // Reached after 100 passes without agreement, and also for NaN input, because a comparison
    // with NaN is false. Nothing has been written to out yet, so the caller's position stays as it
    // was.
    if (!settled)
        return GEO_ERR_CARTESIAN_ITERATION;
    out->latitude = phi;
    // On the polar axis every longitude fits; a fixed 0 avoids the pi that atan2 gives for a
    // negative zero x.
    out->longitude = (x == 0 && y == 0) ? 0.0 : std::atan2(y, x);
    // The height as the projection of the point onto the normal, less the normal's length to the
    // surface: good everywhere (Z / sin(latitude) loses every digit near the equator, and
    // p / cos(latitude) near the poles).
    const double s = std::sin(phi), c = std::cos(phi);
    // At the equator this reduces to p - a, at a pole to |z| - b.
    out->height = p * c + z * s - a * std::sqrt(1.0 - e2 * s * s);
    out->height_valid = 1;
    return 0;
}

std::int16_t geo_geodetic_to_cartesian(double a, double b, const geo_position* in, double* x, double* y, double* z)
{
    if (!in->height_valid)
        return GEO_ERR_CARTESIAN_HEIGHT;
    const double e2 = 1.0 - (b * b) / (a * a);
    const double s = std::sin(in->latitude), c = std::cos(in->latitude);
    // n is the length of the normal from the surface to the polar axis. Its part down to the
    // equatorial plane is n * (1 - e2), hence the different factor in z: at a pole that product is
    // exactly the semi-minor axis b.
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    const double h = in->height;
    *x = (n + h) * c * std::cos(in->longitude);
    *y = (n + h) * c * std::sin(in->longitude);
    *z = (n * (1.0 - e2) + h) * s;
    return 0;
}

void geo_radii_of_curvature(double latitude, double azimuth, double a, double b, double* m, double* n, double* r)
{
    const double e2 = 1.0 - (b * b) / (a * a);
    const double s = std::sin(latitude * kCartDegree);
    const double w = 1.0 - e2 * s * s;
    *m = a * (1.0 - e2) / std::pow(w, 1.5);
    *n = a / std::sqrt(w);
    // Euler's formula blends the two principal curvatures, so *m and *n must be set first. Azimuth
    // 0 gives the meridian radius, azimuth 90 the prime vertical radius.
    const double sa = std::sin(azimuth * kCartDegree), ca = std::cos(azimuth * kCartDegree);
    *r = 1.0 / (sa * sa / *n + ca * ca / *m);
}

double geo_azimuth_of(double y, double x)
{
    if (x == 0 && y == 0)
        return 0;
    if (x == 0)
        return y > 0 ? M_PI / 2 : 3 * M_PI / 2;
    double a = std::atan2(y, x);
    // atan2 answers from -pi to pi; negative angles move up a full turn, so y = -1, x = 1 gives 7
    // pi / 4 rather than -pi / 4.
    return a < 0 ? a + 2 * M_PI : a;
}

// Differs from std::copysign: a sign source of -0.0 counts as positive, and a negative magnitude
// is not made positive first.
double geo_copy_sign(double magnitude, double sign_source)
{
    if (magnitude == 0)
        return 0;
    return sign_source >= 0 ? magnitude : -magnitude;
}

// Finite only for x strictly between -1 and 1; the ends give infinities.
double geo_atanh(double x) { return 0.5 * std::log((1 + x) / (1 - x)); }

void geo_inverse_rudoe(double lat1, double lon1, double lat2, double lon2, double a, double b, double* distance,
                       double* azimuth12, double* azimuth21)
{
    // Both names of the 180 degree meridian become one, so that the test for coincident points
    // below also catches -180 against 180.
    if (lon1 == -180.0)
        lon1 = 180.0;
    if (lon2 == -180.0)
        lon2 = 180.0;
    if ((lat1 == lat2 && lon1 == lon2) || (std::fabs(lat1) == 90.0 && lat2 == lat1)) {
        *distance = *azimuth12 = *azimuth21 = 0;
        return;
    }
    const double phi1 = lat1 * kCartDegree, phi2 = lat2 * kCartDegree;
    const double e2 = 1.0 - (b * b) / (a * a);
    const double ep2 = (a * a - b * b) / (b * b);
    double m1, n1, r1, m2, n2, r2;
    // Only n1 and n2 are used further on; the azimuth of 90 merely fills the argument for the
    // unused r1 and r2.
    geo_radii_of_curvature(lat1, 90.0, a, b, &m1, &n1, &r1);
    geo_radii_of_curvature(lat2, 90.0, a, b, &m2, &n2, &r2);
    const double dl = std::fabs(lon1 - lon2);
    // Longitude has no meaning at a pole. Taking the other point's meridian makes the difference
    // zero, so the section runs along that meridian.
    if (std::fabs(lat1) == 90.0)
        lon2 = lon1;
    const bool dlMultiple180 = std::fmod(dl, 180.0) == 0.0;
    double a12 = 0, a21 = 0;
    const double d = (lon2 - lon1) * kCartDegree;

    // Poles are sorted out before the general formulas, which divide by the cosines and tangents
    // of the latitudes.
    if (lat1 == 90.0 || lat2 == -90.0) {
        a12 = M_PI;
        a21 = 0;
    } else if (lat1 == -90.0 || lat2 == 90.0) {
        a12 = 0;
        a21 = M_PI;
    } else if (lat1 == 0 && lat2 == 0) {
        if (lon2 - lon1 > 0) {
            a12 = M_PI / 2;
            a21 = 3 * M_PI / 2;
        } else {
            a12 = 3 * M_PI / 2;
            a21 = M_PI / 2;
        }
        // The equator is a circle of radius n1 = a, and the shorter way round counts: 200 degrees
        // becomes 160. The distance is finished here because the section formulas below degenerate
        // when both latitudes are zero.
        double dd = std::fabs(d);
        if (dd > M_PI)
            dd = 2 * M_PI - dd;
        *azimuth12 = a12;
        *azimuth21 = a21;
        *distance = n1 * dd;
        return;
    } else if (lat1 == 0 && dlMultiple180) {
        if (lat2 > 0) {
            a12 = 0;
            a21 = M_PI;
        } else {
            a12 = M_PI;
            a21 = 0;
        }
    } else if (lat2 == 0 && dlMultiple180) {
        if (lat1 < 0) {
            a12 = 0;
            a21 = M_PI;
        } else {
            a12 = M_PI;
            a21 = 0;
        }
        a21 = std::fmod(a12 + M_PI, 2 * M_PI);
    } else {
        // Each azimuth formula divides by the tangent of its own point's latitude, so a point on
        // the equator is left for the step after these two.
        if (lat1 != 0) {
            const double A = std::tan(phi2) / ((1 + ep2) * std::tan(phi1)) + e2 * n1 * std::cos(phi1) / (n2 * std::cos(phi2));
            a12 = geo_azimuth_of(std::sin(d), std::sin(phi1) * (A - std::cos(d)));
        }
        if (lat2 != 0) {
            const double A = std::tan(phi1) / ((1 + ep2) * std::tan(phi2)) + e2 * n2 * std::cos(phi2) / (n1 * std::cos(phi1));
            a21 = geo_azimuth_of(std::sin(-d), std::sin(phi2) * (A - std::cos(d)));
        }
        // The equatorial point's azimuth follows from the other one, already computed above. x is
        // the tangent of half the convergence of the meridians; near a common meridian it is
        // small, g is close to pi in size, and the two azimuths come out nearly opposite.
        if (lat1 == 0 || lat2 == 0) {
            const double x = std::tan(d / 2) * std::sin((phi2 + phi1) / 2) / std::cos((phi2 - phi1) / 2);
            const double g = 2 * std::atan(1 / x);
            if (lat1 == 0)
                a12 = a21 + g;
            if (lat2 == 0) {
                const double c1 = std::cos(phi1);
                a21 = a12 - (std::sin(phi1) * (e2 * e2 / 4) * d * phi1 * phi1 * c1 * c1 * c1 * c1 + g);
            }
        }
    }
    while (a12 > 2 * M_PI)
        a12 -= 2 * M_PI;
    while (a12 < 0)
        a12 += 2 * M_PI;
    while (a21 > 2 * M_PI)
        a21 -= 2 * M_PI;
    while (a21 < 0)
        a21 += 2 * M_PI;
    *azimuth12 = a12;
    *azimuth21 = a21;

    const double s1 = std::sin(phi1), c1 = std::cos(phi1);
    const double s2 = std::sin(phi2), c2 = std::cos(phi2);
    const double ca = std::cos(a12), sa = std::sin(a12);
    // e02 plays the part of ep2 for the ellipse cut by the normal section. On a sphere it is 0, so
    // B = n1, c0 = 1, the other coefficients vanish and the distance is n1 * |du|.
    const double e02 = ep2 * (s1 * s1 + c1 * c1 * ca * ca);
    const double B = n1 * std::sqrt(1 + ep2 * c1 * c1 * ca * ca) / (1 + e02);
    const double u1 = std::fabs(lat1) == 90.0 ? phi1 : std::atan2(std::tan(phi1), std::sqrt(1 + e02) * ca);
    const double z1 = (1 - e2) * n1 * s1, z2 = (1 - e2) * n2 * s2;
    const double dd = (lon2 - lon1) * kCartDegree;
    const double x2 = n2 * c2 * std::cos(dd), y2 = n2 * c2 * std::sin(dd);
    const double ya = n1 * s1 + (1 + e02) * (z2 - z1);
    const double xa = std::sqrt(1 + e02) * (x2 * ca - y2 * s1 * sa);
    const double u2 = (ya == 0 && xa == 0) ? phi2 : std::atan2(ya, xa);
    double du = u2 - u1;
    // u1 and u2 come from atan2 and may lie on either side of its cut: 170 and -170 degrees differ
    // by -340, which becomes 20.
    if (std::fabs(du) > M_PI)
        du -= geo_copy_sign(2 * M_PI, du);
    const double e04 = e02 * e02, e06 = e04 * e02;
    const double c0 = 1 + e02 / 4 - 3 * e04 / 64 + 5 * e06 / 256;
    const double cc2 = -e02 / 8 + e04 / 32 - 15 * e06 / 1024;
    const double cc4 = -e04 / 256 + 3 * e06 / 1024;
    const double cc6 = -e06 / 3072;
    *distance = std::fabs(B * (c0 * du + cc2 * (std::sin(2 * u2) - std::sin(2 * u1)) +
                               cc4 * (std::sin(4 * u2) - std::sin(4 * u1)) + cc6 * (std::sin(6 * u2) - std::sin(6 * u1))));
}
