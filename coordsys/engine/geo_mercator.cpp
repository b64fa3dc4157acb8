// Mercator projection with a scale factor (kind 5), ellipsoidal form.
#include "coordsys/engine/geo_projection_kinds.h"

namespace {

// Maps latitude and longitude to a Mercator grid on the ellipsoid and back, for instances kept in
// a shared pool. mercatorOpen stores the head values and the ellipsoid's a and e in the lowest
// free record and returns its index, which the other functions take. Nothing else is precomputed,
// so the conversions read lambda0 and k0 from the record at each call. The way to the grid is a
// closed formula, while the way back iterates on the latitude. Angles are in radians.
struct MercatorRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0 (always 0), lambda0, false northing, false easting, k0
    double a = 0, e = 0;
};

geokind::Pool<MercatorRecord>& mercatorPool()
{
    static geokind::Pool<MercatorRecord> pool;
    return pool;
}

std::int16_t mercatorOpen(std::int16_t slot, geo_block* block)
{
    const int i = mercatorPool().lowestFree();
    if (i < 0)
        return -1001;
    MercatorRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    // Clearing it in the record means that mercatorWrite also writes 0, whatever latitude the
    // block held.
    r.params[0] = 0;  // the origin latitude of the block is ignored
    r.a = el.a;
    r.e = el.e;
    r.in_use = 1;
    mercatorPool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t mercatorClose(std::int16_t instance)
{
    std::int16_t code;
    if (MercatorRecord* r = mercatorPool().open(instance, -1002, -1005, code))
        r->in_use = 0;
    return code;
}

std::int16_t mercatorWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const MercatorRecord* r = mercatorPool().open(instance, -1002, -1005, code);
    if (!r)
        return code;
    geo_projection_write_head(dest, r->params);
    return 0;
}

std::int16_t mercatorToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const MercatorRecord* r = mercatorPool().any(instance);
    if (!r)
        return -1002;
    const double k0 = r->params[4], e = r->e;
    // East is proportional to this difference, so whole turns must be taken out first: longitude
    // -3.1 seen from lambda0 = 3.1 is 0.083 east of it, not 6.2 west.
    const double dl = geokind::wrap(in->longitude - r->params[1]);
    const double s = std::sin(in->latitude);
    // The logarithm is twice the isometric latitude, hence a / 2. It is 0 on the equator and grows
    // without bound towards the poles.
    out->north = k0 * (r->a / 2) * std::log((1 + s) / (1 - s) * std::pow((1 - e * s) / (1 + e * s), e));
    out->east = k0 * r->a * dl;
    geokind::carry(in, out);
    return 0;
}

std::int16_t mercatorToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const MercatorRecord* r = mercatorPool().any(instance);
    if (!r)
        return -1002;
    const double k0 = r->params[4], e = r->e;
    const double t = std::exp(-in->north / (k0 * r->a));
    // The latitude for a sphere serves as the first guess. For north = 0, t is 1 and phi is 0, and
    // the loop settles in its first pass.
    double phi = geokind::kPi / 2 - 2 * std::atan(t);
    bool settled = false;
    for (int i = 0; i < 10; ++i) {
        const double s = std::sin(phi);
        const double next = geokind::kPi / 2 - 2 * std::atan(t * std::pow((1 - e * s) / (1 + e * s), e / 2));
        const double step = next - phi;
        phi = next;
        if (std::fabs(step) < 1e-15) {
            settled = true;
            break;
        }
    }
    // Ten passes without a step below 1e-15 give -1003 and leave out untouched; a NaN ends here
    // too, as it never passes the comparison.
    if (!settled)
        return -1003;
    out->latitude = phi;
    out->longitude = geokind::wrap(in->east / (k0 * r->a) + r->params[1]);
    geokind::carry(in, out);
    // The position has already been written when -1004 is returned.
    return out->latitude >= -geokind::kPi / 2 && out->latitude <= geokind::kPi / 2 ? 0 : -1004;
}

std::int16_t mercatorScale(std::int16_t instance, const geo_position* in, double* k)
{
    const MercatorRecord* r = mercatorPool().any(instance);
    if (!r)
        return -1002;
    // The scale depends on latitude alone. With e = 0 and latitude 60 degrees it is k0 / 0.5,
    // twice k0.
    const double s = std::sin(in->latitude);
    *k = r->params[4] * std::sqrt(1 - r->e * r->e * s * s) / std::cos(in->latitude);
    return 0;
}

std::int16_t mercatorKind() { return 5; }
std::int16_t mercatorCount() { return 5; }
void* mercatorAddress(std::int16_t instance, std::int16_t index)
{
    // The pointer leads into the pooled record, so a value written through it takes effect at the
    // next conversion.
    MercatorRecord* r = mercatorPool().any(instance);
    return r && index >= 0 && index < 5 ? &r->params[index] : nullptr;
}
std::int32_t mercatorSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_mercator_reset() { mercatorPool().clear(); }

void geo_mercator_table(projection_functions* t)
{
    *t = {mercatorOpen, mercatorClose, mercatorWrite, mercatorToGrid, mercatorToGeographic, mercatorScale,
          mercatorKind, mercatorCount, mercatorAddress, mercatorSize};
}
