// Double stereographic projection (kind 18): the ellipsoid onto the Gauss sphere of the origin
// latitude, then a stereographic projection of the sphere from the point opposite the origin.
#include "coordsys/engine/geo_projection_kinds.h"

namespace {

// Projects an ellipsoid onto a plane in two steps, by way of a sphere, and back again. dstereoOpen
// turns the ellipsoid of a slot and the five head values into a pooled record and returns its
// index, which the conversions and the scale then take as instance. They work from the constants
// derived at open and pass through the sphere latitude chi, which dstereoChi gives directly and a
// Newton iteration undoes. geo_dstereo_table hands the functions out, and geo_dstereo_reset clears
// the pool they share. Angles are in radians.
struct DstereoRecord {
    std::int16_t in_use = 0;
    double a = 0, e = 0, e2 = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0
    double n = 0, c = 0, R = 0, chi0 = 0, nLambda0 = 0, sinChi0 = 0, cosChi0 = 0;
};

using DstereoKind = geokind::Kind<DstereoRecord, -3103, -3104>;

// The latitude's Newton iteration settled neither within its tolerance nor within its bound.
constexpr std::int16_t kDsNoConvergence = -3105;
constexpr int kDsNewtonLimit = 30;

// Sphere latitude of the ellipsoid latitude phi: 2 atan(c q^n) less a quarter turn, where q is the
// tangent of 45 degrees plus half of phi, corrected for the eccentricity. With an origin on the
// equator c is 1, so phi = 0 gives q = 1 and chi = 0.
double dstereoChi(const DstereoRecord& r, double phi)
{
    const double es = r.e * std::sin(phi);
    return 2 * (std::atan(r.c * std::pow(std::tan(phi / 2 + geokind::kPi / 4) * std::pow((1 - es) / (1 + es), r.e / 2),
                                         r.n)) -
                geokind::kPi / 4);
}

std::int16_t dstereoOpen(std::int16_t slot, geo_block* block)
{
    const int i = DstereoKind::pool().lowestFree();
    if (i < 0)
        return -3101;
    // The record is built in a local and copied into the pool as the last step, so a bad slot or
    // block leaves the pool as it was.
    DstereoRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    const double phi0 = r.params[0], s0 = std::sin(phi0), c0 = std::cos(phi0), w = 1 - r.e2 * s0 * s0;
    const double rho0 = r.a * (1 - r.e2) / (w * std::sqrt(w)), nu0 = r.a / std::sqrt(w);
    // The sphere's radius is the geometric mean of the meridian and cross radii at phi0; for phi0
    // = 0 that is a sqrt(1 - e2).
    r.R = std::sqrt(rho0 * nu0);
    r.n = std::sqrt(1 + r.e2 * c0 * c0 * c0 * c0 / (1 - r.e2));
    r.chi0 = std::asin(s0 / r.n);
    r.sinChi0 = std::sin(r.chi0);
    r.cosChi0 = std::cos(r.chi0);
    r.nLambda0 = r.n * r.params[1];
    const double es0 = r.e * s0;
    // c is chosen so that dstereoChi(phi0) gives exactly chi0, which ties the sphere to the
    // ellipsoid at the origin. It needs n and chi0 from the lines above.
    r.c = std::tan(r.chi0 / 2 + geokind::kPi / 4) *
          std::pow(std::tan(phi0 / 2 + geokind::kPi / 4) * std::pow((1 - es0) / (1 + es0), r.e / 2), -r.n);
    r.in_use = 1;
    DstereoKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t dstereoToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const DstereoRecord* rp = DstereoKind::pool().any(instance);
    if (!rp)
        return -3103;
    const DstereoRecord& r = *rp;
    const double chi = dstereoChi(r, in->latitude);
    const double L = r.n * in->longitude - r.nLambda0;
    // One plus the cosine of the angle between the point and the origin: 2 at the origin, falling
    // to 0 at the opposite point, which has no image in the plane.
    const double B = 1 + std::sin(chi) * r.sinChi0 + std::cos(chi) * r.cosChi0 * std::cos(L);
    const double k0 = r.params[4];
    // East and north are relative to the origin; the false offsets in params[2] and params[3] are
    // not added here.
    out->east = k0 * 2 * r.R * std::cos(chi) * std::sin(L) / B;
    out->north = k0 * 2 * r.R * (std::sin(chi) * r.cosChi0 - std::cos(chi) * r.sinChi0 * std::cos(L)) / B;
    geokind::carry(in, out);
    return 0;
}

std::int16_t dstereoToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const DstereoRecord* rp = DstereoKind::pool().any(instance);
    if (!rp)
        return -3103;
    const DstereoRecord& r = *rp;
    const double E = in->east / r.params[4], N = in->north / r.params[4];
    const double rho = std::sqrt(E * E + N * N);
    double phi = r.params[0], lambda = r.params[1];
    if (rho != 0) {  // the origin itself has no direction and maps back to the origin
        const double sinG = N / rho, cosG = E / rho;
        // Angle on the sphere between the point and the origin, the inverse of rho = 2R tan(h /
        // 2). A rho of 2R gives 90 degrees.
        const double h = 2 * std::atan(rho / (2 * r.R));
        const double chi = std::asin(std::cos(h) * r.sinChi0 + sinG * std::sin(h) * r.cosChi0);
        const double L = std::asin(std::sin(h) * cosG / std::cos(chi));
        lambda = (L + r.nLambda0) / r.n;
        // The iteration looks for the latitude w at which c (H J)^n, the tangent inside
        // dstereoChi, equals D. It starts from chi, which differs from phi by little.
        const double D = std::tan(chi / 2 + geokind::kPi / 4);
        double w = chi;
        bool settled = false;
        for (int i = 0; i < kDsNewtonLimit; ++i) {
            const double sw = std::sin(w), es = r.e * sw;
            const double H = std::tan(w / 2 + geokind::kPi / 4);
            const double J = std::pow((1 - es) / (1 + es), r.e / 2);
            const double f = r.c * std::pow(H * J, r.n) - D;
            const double sec = 1 / std::cos(w / 2 + geokind::kPi / 4);
            // Derivative of f by w. The first term in the brackets comes from H and the second
            // from J, so a change to either formula has to be repeated here.
            const double fp = r.n * r.c * std::pow(H * J, r.n - 1) * J *
                              (sec * sec / 2 - H * r.e2 * std::cos(w) / (1 - r.e2 * sw * sw));
            const double next = w - f / fp;
            const double step = next - w;
            w = next;
            if (!(std::fabs(step) >= 1e-15)) {  // settled (a NaN step ends the loop as well)
                // A NaN step fails the comparison above and leaves w not finite, so it is reported
                // as kDsNoConvergence and not returned as a latitude.
                settled = std::isfinite(w);
                break;
            }
        }
        if (!settled)
            return kDsNoConvergence;
        phi = w;
    }
    out->latitude = phi;
    out->longitude = geokind::wrap(lambda);
    return geokind::finish(in, out, -3102);
}

// Product of the scale from ellipsoid to sphere, n R cos chi / (nu cos phi), and that of the
// stereographic step, 2 k0 / B. At the origin the first is 1 and B is 2, which leaves k0.
std::int16_t dstereoScale(std::int16_t instance, const geo_position* in, double* k)
{
    const DstereoRecord* rp = DstereoKind::pool().any(instance);
    if (!rp)
        return -3103;
    const DstereoRecord& r = *rp;
    const double phi = in->latitude, s = std::sin(phi);
    const double chi = dstereoChi(r, phi);
    const double L = r.n * in->longitude - r.nLambda0;
    const double nu = r.a / std::sqrt(1 - r.e2 * s * s);
    *k = 2 * r.params[4] * r.n * r.R * std::cos(chi) /
         (nu * std::cos(phi) * (1 + std::sin(chi) * r.sinChi0 + std::cos(chi) * r.cosChi0 * std::cos(L)));
    return 0;
}

std::int16_t dstereoKind() { return 18; }
std::int16_t dstereoCount() { return 5; }
std::int32_t dstereoSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_dstereo_reset() { DstereoKind::pool().clear(); }

// The entries are matched by position. dstereoKind and dstereoCount have the same signature, so
// swapping them would still compile.
void geo_dstereo_table(projection_functions* t)
{
    *t = {dstereoOpen, DstereoKind::close, DstereoKind::writeHead, dstereoToGrid, dstereoToGeographic, dstereoScale,
          dstereoKind, dstereoCount, DstereoKind::headAddress, dstereoSize};
}
