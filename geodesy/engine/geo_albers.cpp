// Albers equal-area conic projection (kind 1), ellipsoidal form.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct AlbersRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0 (not used)
    double phi1 = 0, phi2 = 0;
    double a = 0, e = 0, e2 = 0;
    double n = 0, C = 0, rho0 = 0;
    // q at the pole, and the series from the authalic latitude to the latitude (a first value for
    // the inverse that one Newton step finishes).
    double qPole = 0, authalic[3] = {};
};

using AlbersKind = geokind::Kind<AlbersRecord, -602, -605>;

double albersM(const AlbersRecord& r, double phi)
{
    const double s = std::sin(phi);
    return std::cos(phi) / std::sqrt(1 - r.e2 * s * s);
}

double albersQ(const AlbersRecord& r, double phi)
{
    const double s = std::sin(phi);
    if (r.e == 0)
        return 2 * s;  // the sphere's limit
    return (1 - r.e2) * (s / (1 - r.e2 * s * s) - std::log((1 - r.e * s) / (1 + r.e * s)) / (2 * r.e));
}

double albersRho(const AlbersRecord& r, double phi)
{
    const double v = r.C - r.n * albersQ(r, phi);
    return r.a * std::sqrt(v > 0 ? v : 0) / r.n;
}

constexpr std::int16_t kAlbersParameters = -607;  // parallels or an origin that define no cone

std::int16_t albersOpen(std::int16_t slot, geo_block* block)
{
    const int i = AlbersKind::pool().lowestFree();
    if (i < 0)
        return -601;
    AlbersRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params) || !block->read_double(r.phi1) || !block->read_double(r.phi2))
        return GEO_ERR_BLOCK;
    // Parallels and origin within the poles, and parallels not symmetric about the equator (the
    // cone would be a cylinder). The scale factor is not used.
    const double half = geokind::kPi / 2;
    if (!(std::fabs(r.params[0]) <= half) || !std::isfinite(r.params[1]) || !(std::fabs(r.phi1) <= half) ||
        !(std::fabs(r.phi2) <= half) || r.phi1 + r.phi2 == 0)
        return kAlbersParameters;
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    const double m1 = albersM(r, r.phi1), m2 = albersM(r, r.phi2);
    const double q1 = albersQ(r, r.phi1), q2 = albersQ(r, r.phi2);
    // Equal parallels: the limit of the quotient is sin phi1.
    r.n = r.phi1 == r.phi2 ? std::sin(r.phi1) : (m1 * m1 - m2 * m2) / (q2 - q1);
    r.C = m1 * m1 + r.n * q1;
    r.rho0 = albersRho(r, r.params[0]);
    r.qPole = albersQ(r, geokind::kPi / 2);
    const double e4 = r.e2 * r.e2, e6 = e4 * r.e2;
    r.authalic[0] = r.e2 / 3 + 31 * e4 / 180 + 517 * e6 / 5040;
    r.authalic[1] = 23 * e4 / 360 + 251 * e6 / 3780;
    r.authalic[2] = 761 * e6 / 45360;
    r.in_use = 1;
    AlbersKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t albersWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const AlbersRecord* r = AlbersKind::find(instance, code);
    if (!r)
        return code;
    geo_projection_write_head(dest, r->params);
    geo_write_double(dest + 50, r->phi1);
    geo_write_double(dest + 58, r->phi2);
    return 0;
}

// A pole is a circle arc on the grid, and a point near it lies off that arc by the square of its
// distance from the pole: within 0.0005 degrees (55 m) of a pole the grid no longer holds the
// position to a millimetre, and such points are refused.
constexpr double kAlbersPolarCap = (90 - 0.0005) * geokind::kToRadians;
constexpr std::int16_t kAlbersNearPole = -606;

std::int16_t albersToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const AlbersRecord* r = AlbersKind::pool().any(instance);
    if (!r)
        return -602;
    if (!(std::fabs(in->latitude) <= kAlbersPolarCap)) {
        geokind::carry(in, out);
        return kAlbersNearPole;
    }
    const double dl = geokind::wrap(in->longitude - r->params[1]);
    const double rho = albersRho(*r, in->latitude);
    const double theta = r->n * dl;
    out->north = r->rho0 - rho * std::cos(theta);
    out->east = rho * std::sin(theta);
    geokind::carry(in, out);
    return 0;
}

std::int16_t albersToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const AlbersRecord* rp = AlbersKind::pool().any(instance);
    if (!rp)
        return -602;
    const AlbersRecord& r = *rp;
    const double x = in->east, y = in->north;
    const double theta = r.n >= 0 ? std::atan2(x, r.rho0 - y) : std::atan2(-x, y - r.rho0);
    const double rho = std::sqrt(x * x + (r.rho0 - y) * (r.rho0 - y));
    const double q = (r.C - rho * rho * r.n * r.n / (r.a * r.a)) / r.n;
    // Beyond the value of q at the poles the point lies at the pole.
    const double qPole = r.qPole;
    double phi;
    if (std::fabs(q) >= qPole - 1e-15) {
        phi = std::copysign(geokind::kPi / 2, q);
    } else if (r.e == 0) {
        phi = std::asin(q / 2);
    } else {
        // From the authalic latitude by its series (good to 1e-9 rad), then Newton's method, which
        // from there settles in one or two steps.
        const double beta = std::asin(q / qPole);
        const double s2 = std::sin(2 * beta), c2 = std::cos(2 * beta);
        const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2, s6 = s4 * c2 + c4 * s2;
        phi = beta + r.authalic[0] * s2 + r.authalic[1] * s4 + r.authalic[2] * s6;
        bool settled = false;
        for (int i = 0; i < 30; ++i) {
            const double s = std::sin(phi), w = 1 - r.e2 * s * s;
            const double step = w * w / (2 * std::cos(phi)) *
                                (q / (1 - r.e2) - s / w + std::log((1 - r.e * s) / (1 + r.e * s)) / (2 * r.e));
            phi += step;
            // Newton's method doubles the digits each step: after a step below 1e-9 what
            // remains is below the rounding of the latitude.
            if (std::fabs(step) < 1e-9) {
                settled = true;
                break;
            }
        }
        if (!settled)
            return -603;
    }
    out->latitude = phi;
    out->longitude = geokind::wrap(theta / r.n + r.params[1]);
    return geokind::finish(in, out, -604);
}

std::int16_t albersScale(std::int16_t instance, const geo_position* in, double* k)
{
    const AlbersRecord* r = AlbersKind::pool().any(instance);
    if (!r)
        return -602;
    *k = albersRho(*r, in->latitude) * r->n / (r->a * albersM(*r, in->latitude));
    return 0;
}

std::int16_t albersKind() { return 1; }
std::int16_t albersCount() { return 6; }
void* albersAddress(std::int16_t instance, std::int16_t index)
{
    AlbersRecord* r = AlbersKind::pool().any(instance);
    if (!r)
        return nullptr;
    switch (index) {
    case 0: case 1: case 2: case 3: return &r->params[index];
    case 4: return &r->phi1;
    case 5: return &r->phi2;
    default: return nullptr;
    }
}
std::int32_t albersSize(std::int16_t, std::uint8_t) { return 66; }

} // namespace

void geo_albers_reset() { AlbersKind::pool().clear(); }

void geo_albers_table(projection_functions* t)
{
    *t = {albersOpen, AlbersKind::close, albersWrite, albersToGrid, albersToGeographic, albersScale,
          albersKind, albersCount, albersAddress, albersSize};
}
