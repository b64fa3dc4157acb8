// Polar stereographic projection (kind 11) about the north or the south pole; the sign of the
// origin latitude picks the pole, its size is the latitude of true scale.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct PstereoRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // true-scale latitude (signed), lambda0, false northing, false easting, k0
    double phic = 0, lambdac = 0;
    double a = 0, e = 0, e2 = 0;
    std::uint8_t south = 0;
    double factor = 0;  // rho = factor * t(phi), t = exp(-psi(phi))
};

using PstereoKind = geokind::Kind<PstereoRecord, -1602, -1605>;

// No settled latitude after ten iterations.
constexpr std::int16_t kPsNoConvergence = -1603;

double pstereoT(const PstereoRecord& r, double x)
{
    const double es = r.e * std::sin(x);
    return std::tan(geokind::kPi / 4 - x / 2) / std::pow((1 - es) / (1 + es), r.e / 2);
}

double pstereoM(const PstereoRecord& r, double x)
{
    const double s = std::sin(x);
    return std::cos(x) / std::sqrt(1 - r.e2 * s * s);
}

double pstereoPoleFactor(const PstereoRecord& r)
{
    return std::sqrt(std::pow(1 + r.e, 1 + r.e) * std::pow(1 - r.e, 1 - r.e));
}

constexpr std::int16_t kPsParameters = -1607;  // an origin or scale it cannot use
std::int16_t pstereoOpen(std::int16_t slot, geo_block* block)
{
    const int i = PstereoKind::pool().lowestFree();
    if (i < 0)
        return -1601;
    PstereoRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    if (!geo_projection_head_valid(r.params))
        return kPsParameters;
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    r.south = r.params[0] < 0 ? 1 : 0;
    r.phic = std::fabs(r.params[0]);
    r.lambdac = r.south ? -r.params[1] : r.params[1];
    r.factor = std::fabs(r.phic - geokind::kPi / 2) > 1e-15 ? r.a * pstereoM(r, r.phic) / pstereoT(r, r.phic)
                                                          : 2 * r.a * r.params[4] / pstereoPoleFactor(r);
    r.in_use = 1;
    PstereoKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t pstereoToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const PstereoRecord* rp = PstereoKind::pool().any(instance);
    if (!rp)
        return -1602;
    const PstereoRecord& r = *rp;
    const double sign = r.south ? -1 : 1;
    const double phi = sign * in->latitude, lambda = sign * in->longitude;
    const double rho = r.factor * std::exp(-geokind::isometric(std::sin(phi), std::cos(phi), r.e));
    const double dl = geokind::wrap(lambda - r.lambdac);
    out->east = sign * rho * std::sin(dl);
    out->north = sign * -rho * std::cos(dl);
    geokind::carry(in, out);
    return 0;
}

std::int16_t pstereoToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const PstereoRecord* rp = PstereoKind::pool().any(instance);
    if (!rp)
        return -1602;
    const PstereoRecord& r = *rp;
    const double sign = r.south ? -1 : 1;
    const double x = sign * in->east, y = sign * in->north;
    const double rho = std::sqrt(x * x + y * y);
    // t = exp(-psi) from the radius; the latitude from its isometric latitude (the pole at rho 0).
    const double psi = -std::log(rho / r.factor);
    const double tau = geokind::tanFromConformal(std::sinh(psi), r.e);
    if (std::isnan(tau))
        return kPsNoConvergence;
    const double phi = std::atan(tau);
    // The pole itself gives the longitude a quarter turn from the central meridian, as the
    // quadrant rule does for a point on the grid's x axis.
    const double lambda = r.lambdac + (rho != 0 ? std::atan2(x, -y) : geokind::kPi / 2);
    out->latitude = sign * phi;
    out->longitude = geokind::wrap(sign * lambda);
    return geokind::finish(in, out, -1604);
}

std::int16_t pstereoScale(std::int16_t instance, const geo_position* in, double* k)
{
    const PstereoRecord* rp = PstereoKind::pool().any(instance);
    if (!rp)
        return -1602;
    const PstereoRecord& r = *rp;
    const double phi = r.south ? -in->latitude : in->latitude;
    *k = r.factor * std::exp(-geokind::isometric(std::sin(phi), std::cos(phi), r.e)) / (r.a * pstereoM(r, phi));
    return 0;
}

std::int16_t pstereoKind() { return 11; }
std::int16_t pstereoCount() { return 6; }
void* pstereoAddress(std::int16_t instance, std::int16_t index)
{
    PstereoRecord* r = PstereoKind::pool().any(instance);
    if (!r || index < 0 || index > 5)
        return nullptr;
    return index == 5 ? static_cast<void*>(&r->south) : static_cast<void*>(&r->params[index]);
}
std::int32_t pstereoSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_pstereo_reset() { PstereoKind::pool().clear(); }

void geo_pstereo_table(projection_functions* t)
{
    *t = {pstereoOpen, PstereoKind::close, PstereoKind::writeHead, pstereoToGrid, pstereoToGeographic, pstereoScale,
          pstereoKind, pstereoCount, pstereoAddress, pstereoSize};
}
