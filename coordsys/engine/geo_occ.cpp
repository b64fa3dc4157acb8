// Oblique conformal cylindrical projection (kind 7): the ellipsoid onto its Gauss sphere at the
// origin latitude, the sphere rotated to put the origin on its equator, then normal Mercator.
#include "coordsys/engine/geo_projection_kinds.h"

namespace {

// Projects an ellipsoid onto a cylinder laid around a rotated sphere, and back. occOpen derives
// the sphere's constants from the ellipsoid and the origin latitude and stores them in a pooled
// record, whose index the other functions take. Towards the grid a position goes from ellipsoid
// latitude to sphere latitude b, then to the rotated pair B and L, then to north and east;
// occToGeographic takes the same steps backwards and iterates for the last one. occScale repeats
// the forward steps up to B. Angles are in radians.
struct OccRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0 (not used)
    double a = 0, e = 0, e2 = 0;
    double alpha = 0, b0 = 0, R = 0, K = 0;
};

using OccKind = geokind::Kind<OccRecord, -1202, -1205>;

constexpr double kOccQuarter = geokind::kPi / 4;

std::int16_t occOpen(std::int16_t slot, geo_block* block)
{
    const int i = OccKind::pool().lowestFree();
    if (i < 0)
        return -1201;
    OccRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    const double phi0 = r.params[0], s0 = std::sin(phi0), c0 = std::cos(phi0), w = 1 - r.e2 * s0 * s0;
    // alpha is the factor by which longitudes are stretched on the sphere. It is above 1 for an
    // ellipsoid with e2 above 0, unless the origin is at a pole.
    r.alpha = std::sqrt(1 + r.e2 * c0 * c0 * c0 * c0 / (1 - r.e2));
    r.b0 = std::asin(s0 / r.alpha);
    r.R = std::sqrt((r.a * (1 - r.e2) / (w * std::sqrt(w))) * (r.a / std::sqrt(w)));
    // Constant of integration that makes phi0 map to b0. For phi0 = 0 the three terms vanish and K
    // is 0.
    r.K = std::log(std::tan(kOccQuarter + r.b0 / 2)) - r.alpha * std::log(std::tan(kOccQuarter + phi0 / 2)) +
          (r.alpha * r.e / 2) * std::log((1 + r.e * s0) / (1 - r.e * s0));
    r.in_use = 1;
    OccKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t occToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const OccRecord* rp = OccKind::pool().any(instance);
    if (!rp)
        return -1202;
    const OccRecord& r = *rp;
    const double phi = in->latitude, es = r.e * std::sin(phi);
    // The difference is wrapped before it is multiplied: alpha times a whole turn is in general
    // not a whole turn, so an extra turn would no longer cancel in the sine and cosine below.
    const double l = r.alpha * geokind::wrap(in->longitude - r.params[1]);
    // Sphere latitude by the logarithmic form of the conformal mapping. occScale holds the same
    // expression and occToGeographic its inverse, so the three must change together.
    const double b = 2 * (std::atan(std::exp(r.alpha * std::log(std::tan(kOccQuarter + phi / 2)) -
                                             (r.alpha * r.e / 2) * std::log((1 + es) / (1 - es)) + r.K)) -
                          kOccQuarter);
    // Rotation that brings the origin to B = 0 and L = 0. With l = 0 and b = b0 the two products
    // are equal and cancel, so north and east are both 0 there.
    const double B = std::asin(std::sin(b) * std::cos(r.b0) - std::cos(l) * std::cos(b) * std::sin(r.b0));
    const double L = std::asin(std::sin(l) * std::cos(b) / std::cos(B));
    out->north = r.R * std::log(std::tan(kOccQuarter + B / 2));
    // The stored k0 is not applied to north or east, nor the false offsets; occToGeographic
    // likewise takes plain values.
    out->east = r.R * L;
    geokind::carry(in, out);
    return 0;
}

std::int16_t occToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const OccRecord* rp = OccKind::pool().any(instance);
    if (!rp)
        return -1202;
    const OccRecord& r = *rp;
    const double B = 2 * (std::atan(std::exp(in->north / r.R)) - kOccQuarter);
    const double L = in->east / r.R;
    // The rotation of occToGrid in reverse, hence the plus sign before the second product.
    const double b = std::asin(std::sin(B) * std::cos(r.b0) + std::cos(B) * std::sin(r.b0) * std::cos(L));
    const double l = std::asin(std::cos(B) * std::sin(L) / std::cos(b));
    const double lambda = r.params[1] + l / r.alpha;
    // Isometric latitude on the ellipsoid: K and alpha are taken out in the opposite order to that
    // in which the forward formula put them in.
    const double iso = (std::log(std::tan(kOccQuarter + b / 2)) - r.K) / r.alpha;
    // The loop starts at the origin latitude and feeds the eccentricity term with the previous
    // phi. Without a difference below 1e-15 in ten passes, or with a NaN, the result is -1203 and
    // out stays unwritten.
    double phi = r.params[0];
    bool settled = false;
    for (int i = 0; i < 10; ++i) {
        const double es = r.e * std::sin(phi);
        const double next = 2 * (std::atan(std::exp(iso + (r.e / 2) * std::log((1 + es) / (1 - es)))) - kOccQuarter);
        if (std::fabs(next - phi) < 1e-15) {
            settled = true;
            break;
        }
        phi = next;
    }
    if (!settled)
        return -1203;
    out->latitude = phi;
    out->longitude = geokind::wrap(lambda);
    return geokind::finish(in, out, -1204);
}

// The scale of the composition: the conformal mapping onto the sphere (alpha R cos b / (nu cos phi))
// times the Mercator scale on the rotated sphere (1 / cos B).
std::int16_t occScale(std::int16_t instance, const geo_position* in, double* k)
{
    const OccRecord* rp = OccKind::pool().any(instance);
    if (!rp)
        return -1202;
    const OccRecord& r = *rp;
    const double phi = in->latitude, s = std::sin(phi), es = r.e * s;
    const double l = r.alpha * geokind::wrap(in->longitude - r.params[1]);
    const double b = 2 * (std::atan(std::exp(r.alpha * std::log(std::tan(kOccQuarter + phi / 2)) -
                                             (r.alpha * r.e / 2) * std::log((1 + es) / (1 - es)) + r.K)) -
                          kOccQuarter);
    const double B = std::asin(std::sin(b) * std::cos(r.b0) - std::cos(l) * std::cos(b) * std::sin(r.b0));
    // At the origin alpha R cos b0 equals nu cos phi0 and cos B is 1, so the scale there is 1.
    const double nu = r.a / std::sqrt(1 - r.e2 * s * s);
    *k = r.alpha * r.R * std::cos(b) / (nu * std::cos(phi) * std::cos(B));
    return 0;
}

std::int16_t occKind() { return 7; }
std::int16_t occCount() { return 5; }
std::int32_t occSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_occ_reset() { OccKind::pool().clear(); }

void geo_occ_table(projection_functions* t)
{
    *t = {occOpen, OccKind::close, OccKind::writeHead, occToGrid, occToGeographic, occScale, occKind, occCount, OccKind::headAddress, occSize};
}
