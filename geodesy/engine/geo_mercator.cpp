// Mercator projection with a scale factor (kind 5), ellipsoidal form.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct MercatorRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0 (always 0), lambda0, false northing, false easting, k0
    double a = 0, e = 0;
};

using MercatorKind = geokind::Kind<MercatorRecord, -1002, -1005>;

constexpr std::int16_t kMercatorPole = -1006;        // a pole (or beyond) has no Mercator position
constexpr std::int16_t kMercatorParameters = -1007;  // a scale factor or meridian it cannot use

std::int16_t mercatorOpen(std::int16_t slot, geo_block* block)
{
    const int i = MercatorKind::pool().lowestFree();
    if (i < 0)
        return -1001;
    MercatorRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    r.params[0] = 0;  // the origin latitude of the block is ignored
    if (!geo_projection_head_valid(r.params))
        return kMercatorParameters;
    r.a = el.a;
    r.e = el.e;
    r.in_use = 1;
    MercatorKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t mercatorToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const MercatorRecord* r = MercatorKind::pool().any(instance);
    if (!r)
        return -1002;
    geokind::carry(in, out);
    if (!(std::fabs(in->latitude) < geokind::kPi / 2))
        return kMercatorPole;
    const double k0a = r->params[4] * r->a;
    const double dl = geokind::wrap(in->longitude - r->params[1]);
    out->north = k0a * geokind::isometric(std::sin(in->latitude), std::cos(in->latitude), r->e);
    out->east = k0a * dl;
    return 0;
}

std::int16_t mercatorToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const MercatorRecord* r = MercatorKind::pool().any(instance);
    if (!r)
        return -1002;
    const double k0a = r->params[4] * r->a;
    // The latitude from t = exp(-north / (k0 a)), improved at most ten times until a step moves it
    // by less than 1e-15.
    const double t = std::exp(-in->north / k0a), e = r->e;
    double phi = geokind::kPi / 2 - 2 * std::atan(t);
    bool settled = false;
    for (int i = 0; i < 10 && !settled; ++i) {
        const double s = std::sin(phi);
        const double next = geokind::kPi / 2 - 2 * std::atan(t * std::pow((1 - e * s) / (1 + e * s), e / 2));
        settled = std::fabs(next - phi) < 1e-15;
        phi = next;
    }
    if (!settled)
        return -1003;
    out->latitude = phi;
    out->longitude = geokind::wrap(in->east / k0a + r->params[1]);
    return geokind::finish(in, out, -1004);
}

std::int16_t mercatorScale(std::int16_t instance, const geo_position* in, double* k)
{
    const MercatorRecord* r = MercatorKind::pool().any(instance);
    if (!r)
        return -1002;
    const double s = std::sin(in->latitude);
    *k = r->params[4] * std::sqrt(1 - r->e * r->e * s * s) / std::cos(in->latitude);
    return 0;
}

std::int16_t mercatorKind() { return 5; }
std::int16_t mercatorCount() { return 5; }
std::int32_t mercatorSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_mercator_reset() { MercatorKind::pool().clear(); }

void geo_mercator_table(projection_functions* t)
{
    *t = {mercatorOpen, MercatorKind::close, MercatorKind::writeHead, mercatorToGrid, mercatorToGeographic, mercatorScale,
          mercatorKind, mercatorCount, MercatorKind::headAddress, mercatorSize};
}
