// Transverse Mercator projection: Krüger's series in the third flattening n to the sixth order,
// summed by Clenshaw's method through the conformal sphere (on a sphere the series vanish and the
// mapping is the closed form). The origin's northing comes from the meridian arc routines, which
// live here too.
#include "geodesy/engine/geo_projection.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>

namespace {

constexpr int kTmPool = 5;
constexpr double kTmToDegrees = 57.29577951308232;
constexpr double kTmToRadians = 0.017453292519943295;

constexpr int kTmOrder = 6;

struct TmRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // origin latitude, central meridian, false northing, false easting, k0
    double a = 0, b = 0;
    // Constants of the instance: k0 times the rectifying radius, the origin's northing from the
    // equator, the series coefficients and the limit across the central meridian.
    double kA = 0, originNorth = 0, etaLimit = 0;
    double toConformal[kTmOrder] = {}, toGeodetic[kTmOrder] = {}, alpha[kTmOrder] = {}, minusBeta[kTmOrder] = {};
    bool sphere = false;
};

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
    const double theta0 = M_PI / 2 - beta;
    const double r = std::cos(theta0), s = std::sin(theta0);
    double sum = theta0;
    double an = 1, ep = 1, in = theta0, rpow = r;  // rpow = r^(2n-1)
    for (int n = 1; n <= order; ++n) {
        an = an * (3 - 2 * n) / (2 * n);
        ep *= ep2;
        in = rpow * s / (2 * n) + (2.0 * n - 1) / (2 * n) * in;
        rpow *= r * r;
        sum += an * ep * in;
    }
    return b * sum;
}

double tmReducedLatitude(double a, double b, double latRadians)
{
    return std::atan2(b * std::sin(latRadians), a * std::cos(latRadians));
}

// Krüger's series agree with the exact mapping to nanometres within 4,000 km of the central
// meridian and to 0.2 mm up to eta' = atanh(sin d) = 1.5 (d the angular distance from the central
// meridian on the conformal sphere: 65 degrees, 9,600 km on the equator); beyond it a point is
// refused. On a sphere the mapping is exact everywhere but next to its two singular points.
constexpr double kTmEllipsoidEtaLimit = 1.5;
constexpr double kTmSphereEtaLimit = 12.0;
constexpr std::int16_t kTmOutside = -1905;

// Clenshaw sum of c[0] sin 2x + ... + c[5] sin 12x from sin 2x and cos 2x.
inline double tmSineSum(const double (&c)[kTmOrder], double sin2x, double cos2x)
{
    const double m = 2 * cos2x;
    double b1 = 0, b2 = 0;
    for (int j = kTmOrder - 1; j >= 0; --j) {
        const double b0 = m * b1 - b2 + c[j];
        b2 = b1;
        b1 = b0;
    }
    return b1 * sin2x;
}

// Complex Clenshaw sum of c[j] sin(2(j+1)(x + iy)) from sin 2x, cos 2x, sinh 2y and cosh 2y:
// real part into re, imaginary part into im.
inline void tmComplexSineSum(const double (&c)[kTmOrder], double sin2x, double cos2x, double sinh2y, double cosh2y,
                             double& re, double& im)
{
    const double ar = 2 * cos2x * cosh2y, ai = -2 * sin2x * sinh2y;
    double br1 = 0, bi1 = 0, br2 = 0, bi2 = 0;
    for (int j = kTmOrder - 1; j >= 0; --j) {
        const double br0 = ar * br1 - ai * bi1 - br2 + c[j];
        const double bi0 = ar * bi1 + ai * br1 - bi2;
        br2 = br1;
        bi2 = bi1;
        br1 = br0;
        bi1 = bi0;
    }
    const double sr = sin2x * cosh2y, si = cos2x * sinh2y;  // sin 2(x + iy)
    re = sr * br1 - si * bi1;
    im = sr * bi1 + si * br1;
}

// Fills the series coefficients and the origin's northing of a record with a, b and params set.
void tmSetUp(TmRecord& r)
{
    const double n = (r.a - r.b) / (r.a + r.b);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    r.sphere = n == 0;
    // Rectifying radius A, scaled.
    r.kA = r.params[4] * r.a / (1 + n) * (1 + n2 * (1 / 4.0 + n2 * (1 / 64.0 + n2 / 256.0)));
    // Geodetic to conformal latitude and back.
    r.toConformal[0] = n * (-2 + n * (2 / 3.0 + n * (4 / 3.0 + n * (-82 / 45.0 + n * (32 / 45.0 + n * (4642 / 4725.0))))));
    r.toConformal[1] = n2 * (5 / 3.0 + n * (-16 / 15.0 + n * (-13 / 9.0 + n * (904 / 315.0 + n * (-1522 / 945.0)))));
    r.toConformal[2] = n3 * (-26 / 15.0 + n * (34 / 21.0 + n * (8 / 5.0 + n * (-12686 / 2835.0))));
    r.toConformal[3] = n4 * (1237 / 630.0 + n * (-12 / 5.0 + n * (-24832 / 14175.0)));
    r.toConformal[4] = n5 * (-734 / 315.0 + n * (109598 / 31185.0));
    r.toConformal[5] = n6 * (444337 / 155925.0);
    r.toGeodetic[0] = n * (2 + n * (-2 / 3.0 + n * (-2 + n * (116 / 45.0 + n * (26 / 45.0 + n * (-2854 / 675.0))))));
    r.toGeodetic[1] = n2 * (7 / 3.0 + n * (-8 / 5.0 + n * (-227 / 45.0 + n * (2704 / 315.0 + n * (2323 / 945.0)))));
    r.toGeodetic[2] = n3 * (56 / 15.0 + n * (-136 / 35.0 + n * (-1262 / 105.0 + n * (73814 / 2835.0))));
    r.toGeodetic[3] = n4 * (4279 / 630.0 + n * (-332 / 35.0 + n * (-399572 / 14175.0)));
    r.toGeodetic[4] = n5 * (4174 / 315.0 + n * (-144838 / 6237.0));
    r.toGeodetic[5] = n6 * (601676 / 22275.0);
    // Conformal sphere to the ellipsoid's grid (alpha) and back (beta, negated).
    r.alpha[0] = n * (1 / 2.0 + n * (-2 / 3.0 + n * (5 / 16.0 + n * (41 / 180.0 + n * (-127 / 288.0 + n * (7891 / 37800.0))))));
    r.alpha[1] = n2 * (13 / 48.0 + n * (-3 / 5.0 + n * (557 / 1440.0 + n * (281 / 630.0 + n * (-1983433 / 1935360.0)))));
    r.alpha[2] = n3 * (61 / 240.0 + n * (-103 / 140.0 + n * (15061 / 26880.0 + n * (167603 / 181440.0))));
    r.alpha[3] = n4 * (49561 / 161280.0 + n * (-179 / 168.0 + n * (6601661 / 7257600.0)));
    r.alpha[4] = n5 * (34729 / 80640.0 + n * (-3418889 / 1995840.0));
    r.alpha[5] = n6 * (212378941 / 319334400.0);
    r.minusBeta[0] = n * (-1 / 2.0 + n * (2 / 3.0 + n * (-37 / 96.0 + n * (1 / 360.0 + n * (81 / 512.0 + n * (-96199 / 604800.0))))));
    r.minusBeta[1] = n2 * (-1 / 48.0 + n * (-1 / 15.0 + n * (437 / 1440.0 + n * (-46 / 105.0 + n * (1118711 / 3870720.0)))));
    r.minusBeta[2] = n3 * (-17 / 480.0 + n * (37 / 840.0 + n * (209 / 4480.0 + n * (-5569 / 90720.0))));
    r.minusBeta[3] = n4 * (-4397 / 161280.0 + n * (11 / 504.0 + n * (830251 / 7257600.0)));
    r.minusBeta[4] = n5 * (-4583 / 161280.0 + n * (108847 / 3991680.0));
    r.minusBeta[5] = n6 * (-20648693 / 638668800.0);
    r.etaLimit = r.sphere ? kTmSphereEtaLimit : kTmEllipsoidEtaLimit;
    // Northing of the origin latitude: k0 times the meridian arc from the equator, by the engine's
    // meridian series (to e'^10, nanometres from the exact arc), signed like the latitude.
    const double phi0 = r.params[0];
    const double arc = geo_meridian_distance(r.a, r.b, 0, phi0 * kTmToDegrees, 5);
    r.originNorth = r.params[4] * (phi0 < 0 ? -arc : arc);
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
    tmSetUp(r);
    r.in_use = 1;
    tmPool()[n] = r;
    return n;
}

std::int16_t tmOpen(std::int16_t slot, geo_block* block)
{
    if (geo_pool_free(tmPool()) < 0)
        return -1901;
    double params[5];
    if (!geo_projection_read_head(block, params))
        return GEO_ERR_BLOCK;
    if (!geo_projection_head_valid(params))
        return -1906;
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

// The point on the conformal sphere seen from the central meridian: xi' (along it) and eta'
// (across it), with sin 2xi', cos 2xi', sinh 2eta', cosh 2eta'. False beyond the limit.
struct TmSphere {
    double xi, eta, sin2xi, cos2xi, sinh2eta, cosh2eta;
};

inline bool tmToSphere(const TmRecord& r, double phi, double lambda, TmSphere& z)
{
    const double sp = std::sin(phi), cp = std::cos(phi);
    // Conformal latitude chi from phi, then its sine and cosine.
    // chi - phi is below 0.0034 rad: its sine and cosine by Taylor polynomials, then those of chi
    // by the addition theorems, without trigonometric calls of their own.
    const double d = tmSineSum(r.toConformal, 2 * sp * cp, (cp - sp) * (cp + sp));
    const double dd = d * d;
    const double sinD = d * (1 - dd / 6 * (1 - dd / 20 * (1 - dd / 42)));
    const double cosD = 1 - dd / 2 * (1 - dd / 12 * (1 - dd / 30 * (1 - dd / 56)));
    const double sc = sp * cosD + cp * sinD, cc = cp * cosD - sp * sinD;
    const double sl = std::sin(lambda), cl = std::cos(lambda);
    const double ccl = cc * cl;
    const double d2 = sc * sc + ccl * ccl;  // cos^2 of the angular distance from the central meridian
    const double tanEta = cc * sl / std::sqrt(d2);
    // eta' = asinh(tan eta') = ln q; e^(2 eta') = q^2 then needs no exponential of its own. For a
    // negative tan eta' the positive branch is taken and mirrored (q would lose its digits).
    const double t = std::fabs(tanEta);
    double q = t + std::sqrt(1 + t * t);
    z.eta = std::log(q);
    if (!(z.eta <= r.etaLimit))
        return false;
    if (tanEta < 0) {
        z.eta = -z.eta;
        q = 1 / q;
    }
    z.xi = std::atan2(sc, ccl);
    // sin 2xi' and cos 2xi' from sin xi' = sc / sqrt(d2), cos xi' = ccl / sqrt(d2).
    z.sin2xi = 2 * sc * ccl / d2;
    z.cos2xi = (ccl * ccl - sc * sc) / d2;
    const double ex = q * q, ix = 1 / ex;
    z.sinh2eta = 0.5 * (ex - ix);
    z.cosh2eta = 0.5 * (ex + ix);
    return true;
}

std::int16_t tmToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    std::int16_t code;
    const TmRecord* rec = tmRecord(instance, code);
    if (!rec)
        return code;
    const TmRecord& r = *rec;
    out->height = in->height;
    out->orthometric_height = in->orthometric_height;
    out->height_valid = in->height_valid;
    out->orthometric_valid = in->orthometric_valid;
    if (!(std::fabs(in->latitude) <= M_PI / 2))
        return kTmOutside;
    TmSphere z;
    if (!tmToSphere(r, in->latitude, in->longitude - r.params[1], z))
        return kTmOutside;
    double dXi, dEta;
    tmComplexSineSum(r.alpha, z.sin2xi, z.cos2xi, z.sinh2eta, z.cosh2eta, dXi, dEta);
    out->north = r.kA * (z.xi + dXi) - r.originNorth;
    out->east = r.kA * (z.eta + dEta);
    return 0;
}

std::int16_t tmToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    std::int16_t code;
    const TmRecord* rec = tmRecord(instance, code);
    if (!rec)
        return code;
    const TmRecord& r = *rec;
    out->height = in->height;
    out->orthometric_height = in->orthometric_height;
    out->height_valid = in->height_valid;
    out->orthometric_valid = in->orthometric_valid;
    const double xi = (in->north + r.originNorth) / r.kA, eta = in->east / r.kA;
    // The grid's limit lies a little beyond the sphere's, so that every point the forward
    // answers comes back.
    if (!(std::fabs(eta) <= r.etaLimit * 1.01) || !std::isfinite(xi))
        return kTmOutside;
    // One sine, cosine and exponential serve the whole inverse: those of xi' and eta' follow from
    // them by the addition theorems, with the series' small corrections (below 0.003 rad) taken
    // by their Taylor polynomials.
    const double sxi = std::sin(xi), cxi = std::cos(xi);
    const double e1 = std::exp(eta), e2 = e1 * e1, i2 = 1 / e2;
    double dXi, dEta;
    tmComplexSineSum(r.minusBeta, 2 * sxi * cxi, (cxi - sxi) * (cxi + sxi), 0.5 * (e2 - i2), 0.5 * (e2 + i2), dXi,
                     dEta);
    const double d2 = dXi * dXi;
    const double sinD = dXi * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
    const double cosD = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30 * (1 - d2 / 56)));
    const double sx = sxi * cosD + cxi * sinD, cx = cxi * cosD - sxi * sinD;
    const double expD = 1 + dEta * (1 + dEta / 2 * (1 + dEta / 3 * (1 + dEta / 4 * (1 + dEta / 5 * (1 + dEta / 6 * (1 + dEta / 7))))));
    const double eS = e1 * expD;
    const double sinhEta = 0.5 * (eS - 1 / eS);
    const double rr = std::sqrt(sinhEta * sinhEta + cx * cx);
    // Conformal latitude chi = atan2(sx, rr), longitude atan2(sinh eta', cos xi').
    const double lambda = (sinhEta != 0 || cx != 0) ? std::atan2(sinhEta, cx) : 0.0;
    const double chi = std::atan2(sx, rr);
    // sin 2chi and cos 2chi from sin chi = sx / q, cos chi = rr / q, q^2 = sx^2 + rr^2.
    const double q2 = sx * sx + rr * rr;
    const double phi = chi + tmSineSum(r.toGeodetic, 2 * sx * rr / q2, (rr * rr - sx * sx) / q2);
    out->latitude = phi;
    out->longitude = r.params[1] + lambda;
    return geo_projection_normalise(out) ? 0 : -1903;
}

// Exact point scale factor of the series mapping.
std::int16_t tmScale(std::int16_t instance, const geo_position* in, double* k)
{
    std::int16_t code;
    const TmRecord* rec = tmRecord(instance, code);
    if (!rec)
        return code;
    const TmRecord& r = *rec;
    const double phi = in->latitude, lambda = in->longitude - r.params[1];
    TmSphere z;
    if (!(std::fabs(phi) < M_PI / 2) || !tmToSphere(r, phi, lambda, z))
        return kTmOutside;
    // Derivative of the series: p' + i q' = 1 + sum 2j alpha_j cos(2j (xi' + i eta')).
    double p = 1, q = 0;
    for (int j = 1; j <= kTmOrder; ++j) {
        const double c = 2 * j * r.alpha[j - 1];
        p += c * std::cos(2 * j * z.xi) * std::cosh(2 * j * z.eta);
        q -= c * std::sin(2 * j * z.xi) * std::sinh(2 * j * z.eta);
    }
    // Scale of the conformal sphere onto the ellipsoid and of the sphere's own mapping.
    const double n = (r.a - r.b) / (r.a + r.b);
    const double t = std::tan(phi);
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double chi = phi + tmSineSum(r.toConformal, 2 * sp * cp, (cp - sp) * (cp + sp));
    const double tc = std::tan(chi), cl = std::cos(lambda);
    const double ratio = (1 - n) / (1 + n) * t;
    *k = r.kA / r.a * std::sqrt(1 + ratio * ratio) * std::sqrt((p * p + q * q) / (tc * tc + cl * cl));
    return 0;
}

std::int16_t tmKind() { return 14; }
std::int16_t tmCount() { return 5; }
void* tmAddress(std::int16_t instance, std::int16_t index)
{
    if (instance < 0 || instance >= kTmPool || index < 0 || index > 4)
        return nullptr;
    return &tmPool()[instance].params[index];
}
std::int32_t tmSize(std::int16_t instance, std::uint8_t)
{
    std::int16_t code;
    return tmRecord(instance, code) ? 50 : code;
}

} // namespace

void geo_tm_reset()
{
    for (TmRecord& r : tmPool())
        r = TmRecord{};
}

std::int16_t geo_tm_open_record(const double params[5], double a, double b) { return tmOpenRecord(params, a, b); }

void geo_tm_table(projection_functions* t)
{
    *t = {tmOpen, tmClose, tmWrite, tmToGrid, tmToGeographic, tmScale, tmKind, tmCount, tmAddress, tmSize};
}

double geo_meridian_distance(double a, double b, double lat1, double lat2, int order)
{
    if (lat1 == lat2)
        return 0;
    const double ep2 = (a * a - b * b) / (b * b);
    const double d1 = tmPoleDistance(b, ep2, tmReducedLatitude(a, b, lat1 * kTmToRadians), order);
    const double d2 = tmPoleDistance(b, ep2, tmReducedLatitude(a, b, lat2 * kTmToRadians), order);
    return std::fabs(d1 - d2);
}
