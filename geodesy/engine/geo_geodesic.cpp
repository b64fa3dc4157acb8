// Geodesics on the ellipsoid by the auxiliary sphere: the distance and longitude integrals along
// the geodesic are evaluated by Gauss-Legendre quadrature, which keeps them exact to rounding for
// any length; the direct problem inverts the distance integral by Newton's method and the inverse
// problem solves the direct one for azimuth and length.
#include "geodesy/engine/geo_geodesic.h"

#include "geodesy/engine/geo_engine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kGeodesicNodes = 12;
constexpr double kGeodesicMaxStep = 0.5;  // radians of spherical arc per quadrature panel

struct GeodesicRule {
    std::array<double, kGeodesicNodes> x{}, w{};
    GeodesicRule()
    {
        // Nodes and weights of the Gauss-Legendre rule on [-1, 1], by Newton's method on the
        // Legendre polynomial.
        const int n = kGeodesicNodes;
        for (int i = 0; i < n; ++i) {
            double z = std::cos(M_PI * (i + 0.75) / (n + 0.5));
            double dp = 1;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double dz = p1 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-16) break;
            }
            x[i] = z;
            w[i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

const GeodesicRule& GeodesicQuadrature()
{
    static const GeodesicRule rule;
    return rule;
}

// ∫ from s0 to s1 of g(σ) dσ.
template <class F>
double GeodesicIntegral(double s0, double s1, F g)
{
    const GeodesicRule& rule = GeodesicQuadrature();
    const double span = s1 - s0;
    const int panels = std::max(1, static_cast<int>(std::ceil(std::fabs(span) / kGeodesicMaxStep)));
    const double h = span / panels;
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = s0 + (p + 0.5) * h;
        double part = 0;
        for (int i = 0; i < kGeodesicNodes; ++i) part += rule.w[i] * g(mid + 0.5 * h * rule.x[i]);
        sum += part * 0.5 * h;
    }
    return sum;
}

bool GeodesicEllipsoidOk(double a, double f) { return std::isfinite(a) && a > 0 && std::isfinite(f) && std::fabs(f) < 0.2; }

double GeodesicAngleNorm(double x)
{
    const double r = std::remainder(x, 2 * M_PI);
    return r == -M_PI ? M_PI : r;
}

}  // namespace

std::int16_t geo_geodesic_direct(double a, double f, double lat1, double lon1, double azi1, double s12,
                                 double* lat2, double* lon2, double* azi2)
{
    if (!lat2 || !lon2 || !azi2) return GEO_ERR_RANGE;
    if (!GeodesicEllipsoidOk(a, f) || !std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(azi1) ||
        !std::isfinite(s12) || std::fabs(lat1) > M_PI / 2 * (1 + 1e-15))
        return GEO_ERR_RANGE;
    const double b = a * (1 - f);
    const double ep2 = f * (2 - f) / ((1 - f) * (1 - f));

    // Reduced latitude of the start; a start at a pole keeps a tiny cosine so that the azimuth
    // still names the meridian left along.
    double sbet1 = (1 - f) * std::sin(lat1), cbet1 = std::cos(lat1);
    if (std::fabs(cbet1) < 1e-300) cbet1 = 1e-300;
    const double nb = std::hypot(sbet1, cbet1);
    sbet1 /= nb;
    cbet1 /= nb;
    const double salp1 = std::sin(azi1), calp1 = std::cos(azi1);
    const double salp0 = salp1 * cbet1;  // azimuth where the geodesic crosses the equator
    const double calp0 = std::hypot(calp1, salp1 * sbet1);
    const double ssig1 = sbet1, csig1 = calp1 * cbet1;
    const double sig1 = std::atan2(ssig1, csig1);
    const double k2 = ep2 * calp0 * calp0;

    auto distanceRate = [k2](double s) {
        const double sn = std::sin(s);
        return std::sqrt(1 + k2 * sn * sn);
    };

    // σ2 with b ∫σ1..σ2 √(1 + k² sin²σ) dσ = s12. The rate lies in [1, √(1 + k²)], so Newton's
    // method from the mean rate converges in a few steps.
    const double target = s12 / b;
    double sig2 = sig1 + target / (1 + k2 / 4);
    double covered = GeodesicIntegral(sig1, sig2, distanceRate);
    for (int it = 0; it < 20; ++it) {
        const double step = (target - covered) / distanceRate(sig2);
        if (!std::isfinite(step)) return GEO_ERR_RANGE;
        const double next = sig2 + step;
        covered += GeodesicIntegral(sig2, next, distanceRate);
        sig2 = next;
        if (std::fabs(step) < 1e-15 * std::max(1.0, std::fabs(sig2))) break;
    }
    const double ssig2 = std::sin(sig2), csig2 = std::cos(sig2);

    const double sbet2 = calp0 * ssig2;
    const double cbet2 = std::hypot(salp0, calp0 * csig2);
    *lat2 = std::atan2(sbet2, (1 - f) * cbet2);
    *azi2 = std::atan2(salp0, calp0 * csig2);

    // Longitude on the auxiliary sphere, counted through every turn, less the ellipsoidal part.
    const double e = std::copysign(1.0, salp0);
    const double somg1 = salp0 * ssig1, comg1 = csig1;
    const double somg2 = salp0 * ssig2, comg2 = csig2;
    const double omg12 = e * ((sig2 - sig1) - (std::atan2(ssig2, csig2) - std::atan2(ssig1, csig1)) +
                              (std::atan2(e * somg2, comg2) - std::atan2(e * somg1, comg1)));
    const double lonRate = GeodesicIntegral(sig1, sig2, [f, &distanceRate](double s) {
        return (2 - f) / (1 + (1 - f) * distanceRate(s));
    });
    const double lam12 = omg12 - f * salp0 * lonRate;
    *lon2 = GeodesicAngleNorm(lon1 + lam12);
    if (!std::isfinite(*lat2) || !std::isfinite(*lon2) || !std::isfinite(*azi2)) return GEO_ERR_RANGE;
    return 0;
}

namespace {

// The ellipsoid point as Earth-centred coordinates on the surface.
void GeodesicSurfacePoint(double a, double f, double lat, double lon, double xyz[3])
{
    const double e2 = f * (2 - f);
    const double sl = std::sin(lat), cl = std::cos(lat);
    const double n = a / std::sqrt(1 - e2 * sl * sl);
    xyz[0] = n * cl * std::cos(lon);
    xyz[1] = n * cl * std::sin(lon);
    xyz[2] = n * (1 - e2) * sl;
}

// North and east components, at the first point, of the chord from the first to the second.
void GeodesicLocalOffset(double a, double f, double lat, double lon, double lat2, double lon2, double& dn, double& de)
{
    double p[3], q[3];
    GeodesicSurfacePoint(a, f, lat, lon, p);
    GeodesicSurfacePoint(a, f, lat2, lon2, q);
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
    dn = -sl * co * d[0] - sl * so * d[1] + cl * d[2];
    de = -so * d[0] + co * d[1];
}

}  // namespace

std::int16_t geo_geodesic_inverse(double a, double f, double lat1, double lon1, double lat2, double lon2,
                                  double* s12, double* azi1, double* azi2)
{
    if (!s12 || !azi1 || !azi2) return GEO_ERR_RANGE;
    if (!GeodesicEllipsoidOk(a, f) || !std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(lat2) ||
        !std::isfinite(lon2) || std::fabs(lat1) > M_PI / 2 * (1 + 1e-15) || std::fabs(lat2) > M_PI / 2 * (1 + 1e-15))
        return GEO_ERR_RANGE;
    const double dlon = GeodesicAngleNorm(lon2 - lon1);
    if (lat1 == lat2 && dlon == 0) {
        *s12 = 0;
        *azi1 = *azi2 = 0;
        return 0;
    }
    // Start from the great circle on a sphere of the mean radius.
    const double radius = a * (1 - f / 3);
    const double c1 = std::cos(lat1), s1 = std::sin(lat1), c2 = std::cos(lat2), s2 = std::sin(lat2);
    double az = std::atan2(std::sin(dlon) * c2, c1 * s2 - s1 * c2 * std::cos(dlon));
    double dist = radius * std::atan2(std::hypot(c2 * std::sin(dlon), c1 * s2 - s1 * c2 * std::cos(dlon)),
                                      s1 * s2 + c1 * c2 * std::cos(dlon));
    // Earth-centred coordinates carry about a nanometre of rounding: the solution is taken when
    // the end lies within 20 nm of the point.
    const double tolerance = 2e-8 * std::max(1.0, a / 6.4e6);
    for (int it = 0; it < 60; ++it) {
        double el = 0, eo = 0, ea = 0;
        std::int16_t r = geo_geodesic_direct(a, f, lat1, lon1, az, dist, &el, &eo, &ea);
        if (r < 0) return r;
        double dn = 0, de = 0;
        GeodesicLocalOffset(a, f, el, eo, lat2, lon2, dn, de);
        const double along = dn * std::cos(ea) + de * std::sin(ea);
        const double across = -dn * std::sin(ea) + de * std::cos(ea);
        if (std::fabs(along) < tolerance && std::fabs(across) < tolerance) {
            *s12 = dist;
            *azi1 = GeodesicAngleNorm(az);
            *azi2 = ea;
            return 0;
        }
        // How far the end moves across the line for a turn of the start azimuth: the reduced
        // length, by a difference quotient.
        const double h = std::clamp(1.0 / dist, 1e-7, 1e-2);
        double hl = 0, ho = 0, ha = 0;
        if ((r = geo_geodesic_direct(a, f, lat1, lon1, az + h, dist, &hl, &ho, &ha)) < 0) return r;
        double mn = 0, me = 0;
        GeodesicLocalOffset(a, f, el, eo, hl, ho, mn, me);
        const double m12 = (-mn * std::sin(ea) + me * std::cos(ea)) / h;
        if (!(std::fabs(m12) > 1e-6)) return GEO_ERR_RANGE;
        dist += along;
        az += across / m12;
        if (dist < 0) {  // the start looked the wrong way: turn round
            dist = -dist;
            az += M_PI;
        }
    }
    return GEO_ERR_RANGE;
}
