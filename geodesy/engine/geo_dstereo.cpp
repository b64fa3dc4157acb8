// Double stereographic projection (kind 18): the ellipsoid onto the Gauss sphere of the origin
// latitude, then a stereographic projection of the sphere from the point opposite the origin.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct DstereoRecord {
    std::int16_t in_use = 0;
    double a = 0, e = 0, e2 = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0
    double n = 0, c = 0, R = 0, chi0 = 0, nLambda0 = 0, sinChi0 = 0, cosChi0 = 0;
    // A southern origin is computed as its mirror image through the equator (the constants below
    // hold for |phi0|), so that both poles take the same well-conditioned path.
    double mirror = 1;
};

using DstereoKind = geokind::Kind<DstereoRecord, -3103, -3104>;

// The latitude's Newton iteration settled neither within its tolerance nor within its bound.
constexpr std::int16_t kDsNoConvergence = -3105;
constexpr std::int16_t kDsAntipode = -3106;     // the point opposite the origin has no position
constexpr std::int16_t kDsParameters = -3107;   // an origin or scale it cannot use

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
    DstereoRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    if (!geo_projection_head_valid(r.params))
        return kDsParameters;
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    r.mirror = r.params[0] < 0 ? -1 : 1;
    const double phi0 = std::fabs(r.params[0]), s0 = std::sin(phi0), c0 = std::cos(phi0), w = 1 - r.e2 * s0 * s0;
    const double rho0 = r.a * (1 - r.e2) / (w * std::sqrt(w)), nu0 = r.a / std::sqrt(w);
    r.R = std::sqrt(rho0 * nu0);
    r.n = std::sqrt(1 + r.e2 * c0 * c0 * c0 * c0 / (1 - r.e2));
    r.chi0 = std::asin(s0 / r.n);
    r.sinChi0 = std::sin(r.chi0);
    r.cosChi0 = std::cos(r.chi0);
    r.nLambda0 = r.n * r.params[1];
    const double es0 = r.e * s0;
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
    geokind::carry(in, out);
    const double chi = dstereoChi(r, r.mirror * in->latitude);
    const double L = r.n * geokind::wrap(in->longitude - r.params[1]);
    const double B = 1 + std::sin(chi) * r.sinChi0 + std::cos(chi) * r.cosChi0 * std::cos(L);
    if (!(B > 1e-15))
        return kDsAntipode;
    const double k0 = r.params[4];
    out->east = k0 * 2 * r.R * std::cos(chi) * std::sin(L) / B;
    out->north = r.mirror * k0 * 2 * r.R * (std::sin(chi) * r.cosChi0 - std::cos(chi) * r.sinChi0 * std::cos(L)) / B;
    return 0;
}

std::int16_t dstereoToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const DstereoRecord* rp = DstereoKind::pool().any(instance);
    if (!rp)
        return -3103;
    const DstereoRecord& r = *rp;
    const double E = in->east / r.params[4], N = r.mirror * in->north / r.params[4];
    const double rho = std::sqrt(E * E + N * N);
    double phi = std::fabs(r.params[0]), lambda = r.params[1];
    if (rho != 0) {  // the origin itself has no direction and maps back to the origin
        const double sinG = N / rho, cosG = E / rho;
        const double h = 2 * std::atan(rho / (2 * r.R));
        const double sh = std::sin(h), ch = std::cos(h);
        const double sinChi = ch * r.sinChi0 + sinG * sh * r.cosChi0;
        const double east = sh * cosG, north = r.cosChi0 * ch - sinG * sh * r.sinChi0;
        const double cosChi = std::hypot(east, north);
        // The longitude on the sphere in its own quadrant (beyond 90 degrees from the origin too).
        const double L = std::atan2(east, north);
        lambda = L / r.n + r.params[1];
        // Back from the Gauss sphere through the isometric latitude: psi(phi) = (psi(chi) - ln c) / n.
        const double psi = (std::asinh(sinChi / cosChi) - std::log(r.c)) / r.n;
        const double tau = geokind::tanFromConformal(std::sinh(psi), r.e);
        if (std::isnan(tau))
            return kDsNoConvergence;
        phi = std::atan(tau);
    }
    out->latitude = r.mirror * phi;
    out->longitude = geokind::wrap(lambda);
    return geokind::finish(in, out, -3102);
}

std::int16_t dstereoScale(std::int16_t instance, const geo_position* in, double* k)
{
    const DstereoRecord* rp = DstereoKind::pool().any(instance);
    if (!rp)
        return -3103;
    const DstereoRecord& r = *rp;
    const double phi = in->latitude, s = std::sin(phi);
    const double chi = dstereoChi(r, r.mirror * phi);
    const double L = r.n * geokind::wrap(in->longitude - r.params[1]);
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

void geo_dstereo_table(projection_functions* t)
{
    *t = {dstereoOpen, DstereoKind::close, DstereoKind::writeHead, dstereoToGrid, dstereoToGeographic, dstereoScale,
          dstereoKind, dstereoCount, DstereoKind::headAddress, dstereoSize};
}
