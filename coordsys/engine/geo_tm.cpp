// Transverse Mercator projection by extended series in the longitude difference, with the
// meridian distance measured by a series integral on the auxiliary sphere.
#include "coordsys/engine/geo_projection.h"
#include "coordsys/engine/geo_support.h"

#include <cmath>

namespace {

// Converts between geographic positions and a transverse Mercator grid by power series about the
// central meridian, and offers two meridian arc functions that need no instance. tmOpenRecord
// fills one of the five pooled records, and its index is what the other projection functions take.
// Arc lengths come from tmPoleDistance, measured from the north pole, and tmFootpoint inverts it.
// tmToGrid and tmToGeographic add the series terms in longitude or easting to that arc. The
// projection functions work in radians, while tmRadii and the public meridian functions take
// degrees.
constexpr int kTmPool = 5;
constexpr double kTmToDegrees = 57.29577951308232;
constexpr double kTmToRadians = 0.017453292519943295;
// Five terms carry the meridian series up to e'^10. Forward and inverse use the same order, so
// that tmFootpoint undoes the arc that tmToGrid adds.
constexpr int kTmSeriesOrder = 5;

// ep2, quarter and originPoleDistance are fixed at open from a, b and the origin latitude, whereas
// the central meridian and k0 are read from params at each conversion.
struct TmRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // origin latitude, central meridian, false northing, false easting, k0
    double a = 0, b = 0;
    // Constants of the instance: e'^2, the quarter meridian and the origin's distance from the pole.
    double ep2 = 0, quarter = 0, originPoleDistance = 0;
};

// Returns the array by reference and not as a pointer, so its size stays part of the type and
// geo_tm_reset can loop over it.
TmRecord (&tmPool())[kTmPool]
{
    static TmRecord pool[kTmPool];
    return pool;
}

// Length of the meridian from the north pole down to reduced latitude beta (radians): b times the
// integral of sqrt(1 + e'^2 cos^2 t) for t from 0 to pi/2 - beta, the binomial series of the root
// integrated term by term (Wallis recursion) and cut after e'^(2 order).
double tmPoleDistance(double b, double ep2, double beta, int order)
{
    // Angle from the pole: 0 at the north pole, where the distance is 0, and a quarter turn on the
    // equator.
    const double theta0 = M_PI / 2 - beta;
    const double r = std::cos(theta0), s = std::sin(theta0);
    double sum = theta0;
    double an = 1, ep = 1, in = theta0, rpow = r;  // rpow = r^(2n-1)
    for (int n = 1; n <= order; ++n) {
        // Next binomial coefficient of the square root: 1/2 for n = 1, then 1/2 * -1/4 = -1/8,
        // then -1/8 * -3/6 = 1/16.
        an = an * (3 - 2 * n) / (2 * n);
        ep *= ep2;
        in = rpow * s / (2 * n) + (2.0 * n - 1) / (2 * n) * in;
        // Raised after the recursion has used it, since step n needs the power 2n - 1.
        rpow *= r * r;
        sum += an * ep * in;
    }
    return b * sum;
}

// tan(beta) = (b / a) tan(latitude). Taking the two parts through atan2 avoids an infinite tangent
// at the poles.
double tmReducedLatitude(double a, double b, double latRadians)
{
    return std::atan2(b * std::sin(latRadians), a * std::cos(latRadians));
}

// The latitude (radians) whose distance from the north pole along the meridian is `target`; a
// target beyond either pole continues down the other side of the earth.
double tmFootpoint(double a, double b, double ep2, double quarter, double target, int order)
{
    // Brings the target into one trip around the meridian, then folds the far half back. A target
    // of -0.1 quarters becomes 3.9 and then 0.1; one of 2.5 becomes 1.5.
    target = std::fmod(target, 4 * quarter);
    if (target < 0)
        target += 4 * quarter;
    if (target > 2 * quarter)
        target = 4 * quarter - target;
    // Newton on the reduced latitude, d'(beta) = -b sqrt(1 + e'^2 sin^2 beta), from the
    // rectifying latitude.
    double beta = M_PI / 2 * (1 - target / quarter);
    for (int i = 0; i < 12; ++i) {
        const double sb = std::sin(beta);
        // The distance falls as beta rises, so a distance that is too long gives a positive step.
        // The divisor is at least b, which keeps the step finite at the poles as well.
        const double step = (tmPoleDistance(b, ep2, beta, order) - target) / (b * std::sqrt(1 + ep2 * sb * sb));
        beta += step;
        if (std::fabs(step) <= 1e-15)
            break;
    }
    // Inverse of tmReducedLatitude, with a and b exchanged.
    return std::atan2(a * std::sin(beta), b * std::cos(beta));
}

// Radii of curvature at a latitude: rho along the meridian, nu across it, and radius in the
// direction of the azimuth by Euler's formula. Both angles are in degrees. Azimuth 0 gives radius
// = rho and 90 gives nu.
void tmRadii(const TmRecord& r, double latDegrees, double azDegrees, double& rho, double& nu, double& radius)
{
    const double e2 = (r.a * r.a - r.b * r.b) / (r.a * r.a);
    const double s = std::sin(latDegrees * kTmToRadians);
    const double w = 1 - e2 * s * s;
    rho = r.a * (1 - e2) / (w * std::sqrt(w));
    nu = r.a / std::sqrt(w);
    const double sa = std::sin(azDegrees * kTmToRadians), ca = std::cos(azDegrees * kTmToRadians);
    radius = 1 / (sa * sa / nu + ca * ca / rho);
}

TmRecord* tmRecord(std::int16_t instance, std::int16_t& code)
{
    return geo_pool_record(tmPool(), instance, -1902, -1904, code);
}

// Fills the lowest free record with the parameters and the ellipsoid (a, b).
std::int16_t tmOpenRecord(const double params[5], double a, double b)
{
    const std::int16_t n = geo_pool_free(tmPool());
    if (n < 0)
        return -1901;
    TmRecord r;
    for (int i = 0; i < 5; ++i)
        r.params[i] = params[i];
    r.a = a;
    r.b = b;
    r.ep2 = (r.a * r.a - r.b * r.b) / (r.b * r.b);
    // Reduced latitude 0 is the equator, so this is the arc from pole to equator. It relies on ep2
    // being set just before.
    r.quarter = tmPoleDistance(r.b, r.ep2, 0.0, kTmSeriesOrder);
    r.originPoleDistance = tmPoleDistance(r.b, r.ep2, tmReducedLatitude(r.a, r.b, r.params[0]), kTmSeriesOrder);
    r.in_use = 1;
    // The finished record is copied in with in_use already set, so the pool does not hold a
    // half-filled instance.
    tmPool()[n] = r;
    return n;
}

std::int16_t tmOpen(std::int16_t slot, geo_block* block)
{
    // Checked ahead of the block, so a full pool gives -1901 without reading it. tmOpenRecord
    // tests again because geo_tm_open_record reaches it directly.
    if (geo_pool_free(tmPool()) < 0)
        return -1901;
    double params[5];
    if (!geo_projection_read_head(block, params))
        return GEO_ERR_BLOCK;
    const geo_slot* s = geo_slot_record(slot);
    return tmOpenRecord(params, s->semi_major, s->semi_minor);
}

std::int16_t tmClose(std::int16_t instance) { return geo_pool_close(tmPool(), instance, -1902, -1904); }

std::int16_t tmWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const TmRecord* r = tmRecord(instance, code);
    if (!r)
        return code;
    geo_projection_write_head(dest, r->params);
    return 0;
}

std::int16_t tmToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    std::int16_t code;
    const TmRecord* rec = tmRecord(instance, code);
    if (!rec)
        return code;
    const TmRecord& r = *rec;
    const double phi = in->latitude;
    const double L = in->longitude - r.params[1];
    const double k0 = r.params[4];
    const double ep2 = (r.a * r.a - r.b * r.b) / (r.b * r.b);
    const double c = std::cos(phi), sn = std::sin(phi), t = std::tan(phi);
    const double eta2 = ep2 * c * c;
    double rho, nu, radius;
    tmRadii(r, phi * kTmToDegrees, 0, rho, nu, radius);

    // Unsigned arc between the point's parallel and the origin's; sign restores the direction,
    // positive for latitudes at or north of the origin.
    const double S = std::fabs(tmPoleDistance(r.b, ep2, tmReducedLatitude(r.a, r.b, phi), kTmSeriesOrder) -
                               r.originPoleDistance);
    const double sign = phi * kTmToDegrees - r.params[0] * kTmToDegrees >= 0 ? 1.0 : -1.0;

    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    // Despite their names these are powers of eta2 = e'^2 cos^2(phi), not of the first
    // eccentricity that tmRadii calls e2.
    const double e2 = eta2, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2, e10 = e8 * e2, e12 = e10 * e2;
    const double Lc = L * c;
    const double Lc2 = Lc * Lc, Lc3 = Lc2 * Lc, Lc5 = Lc3 * Lc2, Lc7 = Lc5 * Lc2;

    // Easting holds the odd powers of L cos(phi). On the equator with L = 0.05 and eta2 left out,
    // E1 is 0.05 and E3 is 0.000125 / 6, about 0.00002.
    const double E1 = Lc;
    const double E3 = Lc3 * (1 - t2 + e2) / 6;
    const double E5 = Lc5 * (5 - 18 * t2 + t4 + 14 * e2 - 58 * t2 * e2 + 13 * e4 - 64 * t2 * e4 + 4 * e6 - 24 * t2 * e6) / 120;
    const double E7 = Lc7 *
                      (61 - 479 * t2 + 179 * t4 - t6 + 331 * e2 - 3298 * t2 * e2 + 1771 * t4 * e2 + 715 * e4 -
                       8655 * t2 * e4 + 6080 * t4 * e4 + 769 * e6 - 10964 * t2 * e6 + 9480 * t4 * e6 + 412 * e8 -
                       6760 * t2 * e8 + 6912 * t4 * e8 + 88 * e10 - 1632 * t2 * e10 + 1920 * t4 * e10) /
                      5040;

    // Northing holds the even powers of L. Each term has one power of the cosine fewer than of L
    // and a sine instead, so L and c are raised separately here.
    const double L2 = L * L, L4 = L2 * L2, L6 = L4 * L2, L8 = L4 * L4;
    const double c3 = c * c * c, c5 = c3 * c * c, c7 = c5 * c * c;
    const double N2 = L2 * sn * c / 2;
    const double N4 = L4 * sn * c3 * (5 - t2 + 9 * e2 + 4 * e4) / 24;
    const double N6 = L6 * sn * c5 *
                      (61 - 58 * t2 + t4 + 270 * e2 - 330 * t2 * e2 + 445 * e4 - 680 * t2 * e4 + 324 * e6 -
                       600 * t2 * e6 + 88 * e8 - 192 * t2 * e8) /
                      720;
    const double N8 = L8 * sn * c7 *
                      (1385 - 3111 * t2 + 543 * t4 - t6 + 10899 * e2 - 32802 * t2 * e2 + 9219 * t4 * e2 + 34419 * e4 -
                       129087 * t2 * e4 + 49644 * t4 * e4 + 56385 * e6 - 252084 * t2 * e6 + 121800 * t4 * e6 +
                       50856 * e8 - 263088 * t2 * e8 + 151872 * t4 * e8 + 24048 * e10 - 140928 * t2 * e10 +
                       94080 * t4 * e10 + 4672 * e12 - 30528 * t2 * e12 + 23040 * t4 * e12) /
                      40320;

    out->east = k0 * nu * (E1 + E3 + E5 + E7);
    // On the central meridian the N terms are 0 and the arc alone remains. Elsewhere they carry
    // the sign of the latitude and bend the parallel towards the nearer pole. The false offsets
    // are not added.
    out->north = k0 * (sign * S + nu * (N2 + N4 + N6 + N8));
    out->height = in->height;
    out->orthometric_height = in->orthometric_height;
    out->height_valid = in->height_valid;
    out->orthometric_valid = in->orthometric_valid;
    return 0;
}

std::int16_t tmToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    std::int16_t code;
    const TmRecord* rec = tmRecord(instance, code);
    if (!rec)
        return code;
    const TmRecord& r = *rec;
    const double k0 = r.params[4];
    const double Np = in->north / k0, Ep = in->east / k0;
    // Latitude on the central meridian with the same northing. Going north shortens the distance
    // from the pole, hence the minus sign.
    const double phi1 = tmFootpoint(r.a, r.b, r.ep2, r.quarter, r.originPoleDistance - Np, kTmSeriesOrder);
    const double ep2 = (r.a * r.a - r.b * r.b) / (r.b * r.b);
    const double c1 = std::cos(phi1), t1 = std::tan(phi1);
    // Powers of e'^2 cos^2 at the footpoint latitude, not at the latitude being sought.
    const double e2 = ep2 * c1 * c1, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2, e10 = e8 * e2;
    double rho1, nu1, radius;
    tmRadii(r, phi1 * kTmToDegrees, 0, rho1, nu1, radius);
    const double q = Ep / nu1;
    const double q2 = q * q, q3 = q2 * q, q5 = q3 * q2, q7 = q5 * q2;
    const double t2 = t1 * t1, t4 = t2 * t2, t6 = t4 * t2;

    const double D1 = q;
    const double D3 = q3 * (1 + 2 * t2 + e2) / 6;
    const double D5 = q5 * (5 + 6 * e2 + 28 * t2 - 3 * e4 + 8 * t2 * e2 + 24 * t4 - 4 * e6 + 4 * t2 * e4 + 24 * t2 * e6) / 120;
    const double D7 = q7 *
                      (61 + 662 * t2 + 1320 * t4 + 720 * t6 + 107 * e2 + 43 * e4 + 440 * t2 * e2 + 336 * t4 * e2 +
                       234 * t2 * e4 + 192 * t4 * e4 + 97 * e6 - 772 * t2 * e6 - 408 * t4 * e6 + 188 * e8 -
                       2392 * t2 * e8 + 1536 * t4 * e8 - 88 * e10 - 1632 * t2 * e10 + 1920 * t4 * e10) /
                      5040;
    // The series gives an arc angle along the parallel direction; dividing by the cosine of the
    // footpoint latitude turns it into a longitude difference.
    const double dLambda = (D1 - D3 + D5 - D7) / c1;

    const double E2 = Ep * Ep, E4 = E2 * E2, E6 = E4 * E2, E8 = E4 * E4;
    const double nu3 = nu1 * nu1 * nu1, nu5 = nu3 * nu1 * nu1, nu7 = nu5 * nu1 * nu1;
    // Even powers of the easting, with rho1 and nu1 at the footpoint. P2 has the sign of the
    // latitude and is subtracted, so a point off the central meridian lies nearer the equator than
    // its footpoint.
    const double P2 = t1 * E2 / (2 * rho1 * nu1);
    const double P4 = t1 * E4 * (5 + 3 * t2 + e2 - 4 * e4 - 9 * t2 * e2) / (24 * rho1 * nu3);
    const double P6 = t1 * E6 *
                      (61 + 90 * t2 + 46 * e2 + 45 * t4 - 252 * t2 * e2 - 3 * e4 + 100 * e6 - 66 * t2 * e4 -
                       90 * t4 * e2 + 88 * e8 + 225 * t4 * e4 + 84 * t2 * e6 - 192 * t2 * e8) /
                      (720 * rho1 * nu5);
    const double P8 = t1 * E8 * (1385 + 3633 * t2 + 4095 * t4 + 1575 * t6) / (40320 * rho1 * nu7);

    out->latitude = phi1 - P2 + P4 - P6 + P8;
    out->longitude = r.params[1] + (dLambda * kTmToDegrees) * kTmToRadians;
    out->height = in->height;
    out->orthometric_height = in->orthometric_height;
    out->height_valid = in->height_valid;
    out->orthometric_valid = in->orthometric_valid;
    // out has been filled before this check, so -1903 comes with a written position.
    return geo_projection_normalise(out) ? 0 : -1903;
}

std::int16_t tmScale(std::int16_t instance, const geo_position* in, double* k)
{
    std::int16_t code;
    const TmRecord* rec = tmRecord(instance, code);
    if (!rec)
        return code;
    const TmRecord& r = *rec;
    const double ep2 = (r.a * r.a - r.b * r.b) / (r.b * r.b);
    const double L = in->longitude - r.params[1];
    const double c = std::cos(in->latitude), t = std::tan(in->latitude);
    const double e2 = ep2 * c * c, e4 = e2 * e2, e6 = e4 * e2;
    const double t2 = t * t, t4 = t2 * t2;
    // Even powers of L cos(phi), so the scale is the same east and west of the central meridian,
    // where it is k0.
    const double Lc2 = L * L * c * c, Lc4 = Lc2 * Lc2, Lc6 = Lc4 * Lc2;
    *k = r.params[4] * (1 + Lc2 * (1 + e2) / 2 +
                        Lc4 * (5 - 4 * t2 + 14 * e2 + 13 * e4 - 28 * t2 * e2 + 4 * e6 - 48 * t2 * e4 - 24 * t2 * e6) / 24 +
                        Lc6 * (61 - 148 * t2 + 16 * t4) / 720);
    return 0;
}

std::int16_t tmKind() { return 14; }
std::int16_t tmCount() { return 5; }
void* tmAddress(std::int16_t instance, std::int16_t index)
{
    // The bounds are tested here because the access below is plain indexing. Valid indexes are 0
    // to 4, in the order of params.
    if (instance < 0 || instance >= kTmPool || index < 0 || index > 4)
        return nullptr;
    return &tmPool()[instance].params[index];
}
std::int32_t tmSize(std::int16_t instance, std::uint8_t)
{
    std::int16_t code;
    // tmRecord sets code before the conditional reads it, so an instance that is not found returns
    // the error code in place of a size.
    return tmRecord(instance, code) ? 50 : code;
}

} // namespace

// Overwrites the records with default ones, which clears in_use and makes earlier instance numbers
// invalid.
void geo_tm_reset()
{
    for (TmRecord& r : tmPool())
        r = TmRecord{};
}

// Opens an instance from plain values without a block or slot. The latitude and longitude in
// params must be in radians, and b is the semi-minor axis, not a flattening.
std::int16_t geo_tm_open_record(const double params[5], double a, double b) { return tmOpenRecord(params, a, b); }

void geo_tm_table(projection_functions* t)
{
    *t = {tmOpen, tmClose, tmWrite, tmToGrid, tmToGeographic, tmScale, tmKind, tmCount, tmAddress, tmSize};
}

// Length of the meridian arc between two latitudes in degrees, as the difference of their
// distances from the north pole. The order of the latitudes does not matter. order is the number
// of series terms; with 0 the result is b times the difference in reduced latitude.
double geo_meridian_distance(double a, double b, double lat1, double lat2, int order)
{
    if (lat1 == lat2)
        return 0;
    const double ep2 = (a * a - b * b) / (b * b);
    const double d1 = tmPoleDistance(b, ep2, tmReducedLatitude(a, b, lat1 * kTmToRadians), order);
    const double d2 = tmPoleDistance(b, ep2, tmReducedLatitude(a, b, lat2 * kTmToRadians), order);
    return std::fabs(d1 - d2);
}

// Latitude in degrees reached from lat1 after distance along the meridian. The cosine keeps the
// north-south part of the azimuth: 0 subtracts the full distance, 180 adds it. quarter has to be
// computed with the same order as start, or tmFootpoint would fold the target at the wrong place.
double geo_meridian_direct(double a, double b, double lat1, double azimuth, double distance, int order)
{
    const double ep2 = (a * a - b * b) / (b * b);
    const double quarter = tmPoleDistance(b, ep2, 0.0, order);
    const double start = tmPoleDistance(b, ep2, tmReducedLatitude(a, b, lat1 * kTmToRadians), order);
    // Heading north shortens the distance from the north pole.
    return tmFootpoint(a, b, ep2, quarter, start - std::cos(azimuth * kTmToRadians) * distance, order) * kTmToDegrees;
}
