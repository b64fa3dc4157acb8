// Oblique conformal cylindrical projection (kind 7): the ellipsoid onto its Gauss sphere at the
// origin latitude, the sphere rotated to put the origin on its equator, then normal Mercator.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct OccRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0 (not used)
    double a = 0, e = 0, e2 = 0;
    double alpha = 0, b0 = 0, R = 0, K = 0;
    double sinB0 = 0, cosB0 = 0;
};

using OccKind = geokind::Kind<OccRecord, -1202, -1205>;

constexpr double kOccQuarter = geokind::kPi / 4;


constexpr std::int16_t kOccParameters = -1207;  // an origin or scale it cannot use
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
    if (!geo_projection_head_valid(r.params) || !(std::fabs(r.params[0]) < geokind::kPi / 2))
        return kOccParameters;  // the origin's sphere constant has no value at a pole
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    const double phi0 = r.params[0], s0 = std::sin(phi0), c0 = std::cos(phi0), w = 1 - r.e2 * s0 * s0;
    r.alpha = std::sqrt(1 + r.e2 * c0 * c0 * c0 * c0 / (1 - r.e2));
    r.b0 = std::asin(s0 / r.alpha);
    r.R = std::sqrt((r.a * (1 - r.e2) / (w * std::sqrt(w))) * (r.a / std::sqrt(w)));
    r.K = std::log(std::tan(kOccQuarter + r.b0 / 2)) - r.alpha * std::log(std::tan(kOccQuarter + phi0 / 2)) +
          (r.alpha * r.e / 2) * std::log((1 + r.e * s0) / (1 - r.e * s0));
    r.sinB0 = std::sin(r.b0);
    r.cosB0 = std::cos(r.b0);
    r.in_use = 1;
    OccKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

constexpr std::int16_t kOccOutside = -1206;  // a point 90 degrees from the central line

std::int16_t occToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const OccRecord* rp = OccKind::pool().any(instance);
    if (!rp)
        return -1202;
    const OccRecord& r = *rp;
    const double phi = in->latitude;
    const double l = r.alpha * geokind::wrap(in->longitude - r.params[1]);
    // Latitude b on the sphere from its isometric latitude alpha psi(phi) + K: sin b = tanh,
    // cos b = sech, from one exponential.
    const double x = std::exp(r.alpha * geokind::isometric(std::sin(phi), std::cos(phi), r.e) + r.K);
    const double sb = (x - 1 / x) / (x + 1 / x), cb = 2 / (x + 1 / x);
    geokind::carry(in, out);
    // Rotation onto the oblique sphere; the longitude there in its own quadrant, so that points
    // beyond 90 degrees from the central meridian do not fold back.
    const double sl = std::sin(l), cl = std::cos(l);
    const double sinB = sb * r.cosB0 - cl * cb * r.sinB0;
    const double L = std::atan2(sl * cb, cl * cb * r.cosB0 + sb * r.sinB0);
    // The two points 90 degrees from the central line have no position.
    const double north = r.R * std::atanh(sinB);
    if (!std::isfinite(north) || !(std::fabs(sinB) < 1 - 1e-15))
        return kOccOutside;
    out->north = north;
    out->east = r.R * L;
    return 0;
}

std::int16_t occToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const OccRecord* rp = OccKind::pool().any(instance);
    if (!rp)
        return -1202;
    const OccRecord& r = *rp;
    // Latitude B on the oblique sphere from its isometric latitude north / R.
    const double x = std::exp(in->north / r.R);
    const double sB = (x - 1 / x) / (x + 1 / x), cB = 2 / (x + 1 / x);
    const double L = in->east / r.R;
    const double sL = std::sin(L), cL = std::cos(L);
    const double sinb = sB * r.cosB0 + cB * r.sinB0 * cL;
    const double east = cB * sL, north = cB * cL * r.cosB0 - sB * r.sinB0;
    const double l = std::atan2(east, north);
    const double lambda = r.params[1] + l / r.alpha;
    // Isometric latitude on the sphere, then on the ellipsoid.
    const double iso = (std::asinh(sinb / std::hypot(east, north)) - r.K) / r.alpha;
    // The latitude by iteration from the origin's; the value before the step that settles is kept.
    double phi = r.params[0];
    bool settled = false;
    for (int i = 0; i < 10; ++i) {
        const double es = r.e * std::sin(phi);
        const double next = 2 * (std::atan(std::exp(iso + r.e / 2 * std::log((1 + es) / (1 - es)))) - kOccQuarter);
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
