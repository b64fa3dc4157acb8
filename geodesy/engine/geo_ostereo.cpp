// Oblique stereographic projection (kind 9): the single-step ellipsoidal form on the conformal
// latitude, scaled at the origin.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct OstereoRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0
    double a = 0, e = 0;
    double chi0 = 0, cosChi0 = 0, sinChi0 = 0;
    // 2 a k0 times the ratio of the origin parallel's radius on the ellipsoid to its radius on the
    // conformal sphere: the stereographic radius of the sphere, finite at both poles.
    double diameter = 0;
};

using OstereoKind = geokind::Kind<OstereoRecord, -1402, -1405>;

constexpr std::int16_t kOsAntipode = -1406;     // the point opposite the origin has no position
constexpr std::int16_t kOsParameters = -1407;   // an origin or scale it cannot use

// Sine and cosine of the conformal latitude of phi, through the isometric latitude (both poles
// included: psi stays finite for a latitude of +-pi/2 in doubles).
void ostereoConformal(double e, double phi, double& sinChi, double& cosChi)
{
    const double psi = geokind::isometric(std::sin(phi), std::cos(phi), e);
    sinChi = std::tanh(psi);
    cosChi = 1 / std::cosh(psi);
}

std::int16_t ostereoOpen(std::int16_t slot, geo_block* block)
{
    const int i = OstereoKind::pool().lowestFree();
    if (i < 0)
        return -1401;
    OstereoRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    if (!geo_projection_head_valid(r.params))
        return kOsParameters;
    r.a = el.a;
    r.e = el.e;
    const double s0 = std::sin(r.params[0]);
    ostereoConformal(r.e, r.params[0], r.sinChi0, r.cosChi0);
    r.chi0 = std::atan2(r.sinChi0, r.cosChi0);
    r.diameter = 2 * r.a * r.params[4] * geokind::conformalCosRatio(s0, r.e) / std::sqrt(1 - el.e2 * s0 * s0);
    r.in_use = 1;
    OstereoKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

// The stereographic factor of a point: its grid distance over its chord on the unit sphere; zero
// (with false) at the point opposite the origin.
bool ostereoA(const OstereoRecord& r, double sinChi, double cosChi, double cosDl, double& A)
{
    const double d = 1 + r.sinChi0 * sinChi + r.cosChi0 * cosChi * cosDl;
    if (!(d > 1e-15))
        return false;
    A = r.diameter / d;
    return true;
}

std::int16_t ostereoToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const OstereoRecord* rp = OstereoKind::pool().any(instance);
    if (!rp)
        return -1402;
    const OstereoRecord& r = *rp;
    geokind::carry(in, out);
    double sinChi, cosChi, A;
    ostereoConformal(r.e, in->latitude, sinChi, cosChi);
    const double dl = in->longitude - r.params[1];
    const double cosDl = std::cos(dl);
    if (!ostereoA(r, sinChi, cosChi, cosDl, A))
        return kOsAntipode;
    out->north = A * (r.cosChi0 * sinChi - r.sinChi0 * cosChi * cosDl);
    out->east = A * cosChi * std::sin(dl);
    return 0;
}

std::int16_t ostereoToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const OstereoRecord* rp = OstereoKind::pool().any(instance);
    if (!rp)
        return -1402;
    const OstereoRecord& r = *rp;
    const double x = in->east, y = in->north;
    const double rho = std::sqrt(x * x + y * y);
    double sinChi = r.sinChi0, cosChi = r.cosChi0, lambda = r.params[1];
    if (rho >= 1e-15) {
        const double ce = 2 * std::atan(rho / r.diameter);
        const double sc = std::sin(ce), cc = std::cos(ce);
        sinChi = cc * r.sinChi0 + y * sc * r.cosChi0 / rho;
        sinChi = sinChi > 1 ? 1 : sinChi < -1 ? -1 : sinChi;
        // cos chi from the two components of the point's direction in the meridian's plane.
        const double D = rho * r.cosChi0 * cc - y * r.sinChi0 * sc;
        cosChi = std::hypot(x * sc, D) / rho;
        lambda = r.params[1] + std::atan2(x * sc, D);
    }
    // The latitude whose conformal latitude is chi: from phi = chi, improved at most ten times
    // until a step moves it by less than 1e-15.
    const double chi = std::atan2(sinChi, cosChi), e = r.e;
    const double T = std::tan(geokind::kPi / 4 + chi / 2);
    double phi = chi;
    bool settled = false;
    for (int i = 0; i < 10 && !settled; ++i) {
        const double s = std::sin(phi);
        const double next = 2 * std::atan(T * std::pow((1 + e * s) / (1 - e * s), e / 2)) - geokind::kPi / 2;
        settled = std::fabs(next - phi) < 1e-15;
        phi = next;
    }
    if (!settled)
        return -1403;
    out->latitude = phi;
    out->longitude = geokind::wrap(lambda);
    return geokind::finish(in, out, -1404);
}

std::int16_t ostereoScale(std::int16_t instance, const geo_position* in, double* k)
{
    const OstereoRecord* rp = OstereoKind::pool().any(instance);
    if (!rp)
        return -1402;
    const OstereoRecord& r = *rp;
    const double phi = in->latitude, s = std::sin(phi);
    double sinChi, cosChi, A;
    ostereoConformal(r.e, phi, sinChi, cosChi);
    if (!ostereoA(r, sinChi, cosChi, std::cos(in->longitude - r.params[1]), A))
        return kOsAntipode;
    // cos chi over m, m = cos phi / sqrt(1 - e^2 sin^2 phi), in its form that holds at the poles.
    *k = A * std::sqrt(1 - r.e * r.e * s * s) / (r.a * geokind::conformalCosRatio(s, r.e));
    return 0;
}

std::int16_t ostereoKind() { return 9; }
std::int16_t ostereoCount() { return 5; }
std::int32_t ostereoSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_ostereo_reset() { OstereoKind::pool().clear(); }

void geo_ostereo_table(projection_functions* t)
{
    *t = {ostereoOpen, OstereoKind::close, OstereoKind::writeHead, ostereoToGrid, ostereoToGeographic, ostereoScale,
          ostereoKind, ostereoCount, OstereoKind::headAddress, ostereoSize};
}
