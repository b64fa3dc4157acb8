// Lambert conformal conic projection with one or two standard parallels (kind 4).
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct LccRecord {
    std::int16_t in_use = 0;
    std::uint8_t parallels = 1;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0
    double phi1 = 0, phi2 = 0;
    double a = 0, b = 0, e = 0;
    double n = 0, G = 0, rho0 = 0;
    double lnG = 0;  // ln G, for the inverse
};

using LccKind = geokind::Kind<LccRecord, -902, -905>;

constexpr std::int16_t kLccOutside = -906;     // the pole opposite the cone's apex
constexpr std::int16_t kLccParameters = -907;  // parallels or an origin that define no cone

double lccM(const LccRecord& r, double phi) { return std::cos(std::atan(r.b / r.a * std::tan(phi))); }

// Isometric latitude.
double lccPsi(const LccRecord& r, double phi)
{
    const double s = std::sin(phi);
    return std::atanh(s) - r.e * std::atanh(r.e * s);
}

std::int16_t lccOpen(std::int16_t slot, geo_block* block)
{
    const int i = LccKind::pool().lowestFree();
    if (i < 0)
        return -901;
    LccRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params) || !block->read_byte(r.parallels))
        return GEO_ERR_BLOCK;
    if (r.parallels != 1 && r.parallels != 2)
        return GEO_ERR_BLOCK;  // a block that describes neither form
    if (r.parallels == 2 && (!block->read_double(r.phi1) || !block->read_double(r.phi2)))
        return GEO_ERR_BLOCK;
    // One parallel: the origin latitude is the parallel, neither the equator nor a pole, and the
    // scale factor applies. Two: both parallels strictly between the poles and not symmetric about
    // the equator (the cone would be a cylinder); the scale factor is not used.
    const double half = geokind::kPi / 2;
    const double phi0 = r.params[0];
    if (!std::isfinite(phi0) || !std::isfinite(r.params[1]) || !(std::fabs(phi0) < half))
        return kLccParameters;
    if (r.parallels == 1 && (phi0 == 0 || !(r.params[4] > 0) || !std::isfinite(r.params[4])))
        return kLccParameters;
    if (r.parallels == 2 && (!(std::fabs(r.phi1) < half) || !(std::fabs(r.phi2) < half) || r.phi1 + r.phi2 == 0))
        return kLccParameters;
    r.a = el.a;
    r.b = el.b;
    r.e = el.e;
    if (r.parallels == 1) {
        r.n = std::sin(r.params[0]);
        r.rho0 = lccM(r, r.params[0]) * r.params[4] * r.a / r.n;
        r.G = std::exp(r.n * lccPsi(r, r.params[0]));
    } else {
        const double m1 = lccM(r, r.phi1), m2 = lccM(r, r.phi2);
        if (r.phi1 == r.phi2)
            r.n = std::sin(r.phi1);  // the limit of the quotient below for equal parallels
        else
            r.n = (std::log(r.a * m2) - std::log(r.a * m1)) / (lccPsi(r, r.phi1) - lccPsi(r, r.phi2));
        r.G = std::exp(r.n * lccPsi(r, r.params[0]));
        r.rho0 = r.a * m1 * std::exp(r.n * lccPsi(r, r.phi1)) / (r.n * r.G);
    }
    r.lnG = std::log(r.G);
    r.in_use = 1;
    LccKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t lccWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const LccRecord* r = LccKind::find(instance, code);
    if (!r)
        return code;
    geo_projection_write_head(dest, r->params);
    dest[50] = r->parallels;
    if (r->parallels == 2) {
        geo_write_double(dest + 51, r->phi1);
        geo_write_double(dest + 59, r->phi2);
    }
    return 0;
}

std::int16_t lccToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const LccRecord* r = LccKind::pool().any(instance);
    if (!r)
        return -902;
    const double dl = geokind::wrap(in->longitude - r->params[1]);
    geokind::carry(in, out);
    const double ratio = r->G * std::exp(-r->n * lccPsi(*r, in->latitude));
    if (!std::isfinite(ratio))
        return kLccOutside;
    const double theta = r->n * dl;
    out->north = (1 - ratio * std::cos(theta)) * r->rho0;
    out->east = ratio * std::sin(theta) * r->rho0;
    return 0;
}

std::int16_t lccToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const LccRecord* rp = LccKind::pool().any(instance);
    if (!rp)
        return -902;
    const LccRecord& r = *rp;
    // The radius to the apex with the cone's sign and the angle about it, each in its own quadrant
    // (beyond a quarter turn of the cone a plain arc tangent would answer the opposite side).
    const double sign = r.n < 0 ? -1.0 : 1.0;
    const double dy = r.rho0 - in->north;
    const double rho = sign * std::hypot(in->east, dy);
    const double theta = std::atan2(sign * in->east, sign * dy);
    // h = (rho0 G / rho)^(1/n); phi' = phi + pi/2 starts at 2 atan(h) and is improved at most ten
    // times until a step moves it by less than 1e-15.
    const double h = std::exp((r.lnG - std::log(rho / r.rho0)) / r.n);
    double phi = 2 * std::atan(h);
    bool settled = false;
    for (int i = 0; i < 10 && !settled; ++i) {
        const double next = 2 * std::atan(h * std::exp(r.e * std::atanh(-r.e * std::cos(phi))));
        settled = std::fabs(next - phi) < 1e-15;
        phi = next;
    }
    if (!settled)
        return -903;
    out->latitude = phi - geokind::kPi / 2;
    out->longitude = geokind::wrap(theta / r.n + r.params[1]);
    return geokind::finish(in, out, -904);
}

std::int16_t lccScale(std::int16_t instance, const geo_position* in, double* k)
{
    const LccRecord* r = LccKind::pool().any(instance);
    if (!r)
        return -902;
    const double phi = in->latitude;
    if (r->parallels == 1)
        *k = r->params[4] * lccM(*r, r->params[0]) * r->G * std::exp(-r->n * lccPsi(*r, phi)) / lccM(*r, phi);
    else
        *k = lccM(*r, r->phi1) * std::exp(r->n * lccPsi(*r, r->phi1)) /
             (lccM(*r, phi) * std::exp(r->n * lccPsi(*r, phi)));
    return 0;
}

std::int16_t lccKind() { return 4; }
std::int16_t lccCount() { return 8; }
void* lccAddress(std::int16_t instance, std::int16_t index)
{
    LccRecord* r = LccKind::pool().any(instance);
    if (!r)
        return nullptr;
    switch (index) {
    case 0: case 1: case 2: case 3: case 4: return &r->params[index];
    case 5: return &r->parallels;
    case 6: return &r->phi1;
    case 7: return &r->phi2;
    default: return nullptr;
    }
}
std::int32_t lccSize(std::int16_t instance, std::uint8_t)
{
    const LccRecord* r = LccKind::pool().any(instance);
    return r && r->parallels == 2 ? 67 : 51;
}

} // namespace

void geo_lcc_reset() { LccKind::pool().clear(); }

void geo_lcc_table(projection_functions* t)
{
    *t = {lccOpen, LccKind::close, lccWrite, lccToGrid, lccToGeographic, lccScale, lccKind, lccCount, lccAddress, lccSize};
}
