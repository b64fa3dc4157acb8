// Plane projection (kind 10): the east-north-up frame of a site origin, scaled and rotated onto
// the site grid; elevations follow from the origin's ellipsoidal height and elevation.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct SitePlaneRecord {
    std::int16_t in_use = 0;
    double phi0 = 0, lambda0 = 0, h0 = 0, H0 = 0, fn = 0, fe = 0, omega = 0, k = 0;
    double a = 0, b = 0, e2 = 0;
    double sinPhi0 = 0, cosPhi0 = 0, cosLambda0 = 0, sinLambda0 = 0;
    double cosOmega = 0, sinOmega = 0;
    double X0 = 0, Y0 = 0, Z0 = 0;
    double limitDrop = 0;  // how far below the origin's plane the edge of its area lies
};

using SitePlaneKind = geokind::Kind<SitePlaneRecord, -1502, -1504>;

std::int16_t sitePlaneOpen(std::int16_t slot, geo_block* block)
{
    const int i = SitePlaneKind::pool().lowestFree();
    if (i < 0)
        return -1501;
    SitePlaneRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    double head[5];
    if (!geo_projection_read_head(block, head) || !block->read_double(r.omega) || !block->read_double(r.h0) ||
        !block->read_double(r.H0))
        return GEO_ERR_BLOCK;
    r.phi0 = head[0];
    r.lambda0 = head[1];
    r.fn = head[2];
    r.fe = head[3];
    r.k = head[4];
    r.a = el.a;
    r.b = el.b;
    r.e2 = el.e2;
    r.sinPhi0 = std::sin(r.phi0);
    r.cosPhi0 = std::cos(r.phi0);
    r.cosLambda0 = std::cos(r.lambda0);
    r.sinLambda0 = std::sin(r.lambda0);
    r.cosOmega = std::cos(r.omega);
    r.sinOmega = std::sin(r.omega);
    geo_position origin;
    origin.latitude = r.phi0;
    origin.longitude = r.lambda0;
    origin.height = r.h0;
    origin.height_valid = 1;
    const std::int16_t c = geo_geodetic_to_cartesian(r.a, r.b, &origin, &r.X0, &r.Y0, &r.Z0);
    if (c < 0)
        return c;
    r.limitDrop = (r.a / std::sqrt(1 - r.e2 * r.sinPhi0 * r.sinPhi0) + r.h0) * (1 - 0.17364817766693);
    r.in_use = 1;
    SitePlaneKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t sitePlaneWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const SitePlaneRecord* r = SitePlaneKind::find(instance, code);
    if (!r)
        return code;
    const double head[5] = {r->phi0, r->lambda0, r->fn, r->fe, r->k};
    geo_projection_write_head(dest, head);
    geo_write_double(dest + 50, r->omega);
    geo_write_double(dest + 58, r->h0);
    geo_write_double(dest + 66, r->H0);
    return 0;
}

// The plane holds the hemisphere about its origin: points more than 80 degrees of arc away (and
// grid points beyond that circle) are refused, as is a height iteration that does not settle.
constexpr double kPlaneLimitSine = 0.984807753012208;   // sin 80 degrees
constexpr std::int16_t kPlaneOutside = -1505;

std::int16_t sitePlaneToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const SitePlaneRecord* rp = SitePlaneKind::pool().any(instance);
    if (!rp)
        return -1502;
    const SitePlaneRecord& r = *rp;
    geo_position p = *in;
    p.height = r.h0;
    double X, Y, Z;
    const std::int16_t c = geo_geodetic_to_cartesian(r.a, r.b, &p, &X, &Y, &Z);
    if (c < 0)
        return c;
    const double dX = X - r.X0, dY = Y - r.Y0, dZ = Z - r.Z0;
    const double xa = dX * r.cosLambda0 + dY * r.sinLambda0;
    const double ea = dY * r.cosLambda0 - dX * r.sinLambda0;
    const double na = dZ * r.cosPhi0 - xa * r.sinPhi0;
    // Its up coordinate tells how far round the earth it lies: R (cos(arc) - 1) on a sphere.
    const double up = xa * r.cosPhi0 + dZ * r.sinPhi0;
    if (!(up >= -r.limitDrop))
        return kPlaneOutside;
    const double n = r.k * na, e = r.k * ea;
    out->north = n * r.cosOmega + e * r.sinOmega;
    out->east = e * r.cosOmega - n * r.sinOmega;
    out->height = in->height;
    out->height_valid = 1;
    out->orthometric_height = in->height - r.h0 + r.H0;
    out->orthometric_valid = 1;
    return 0;
}

std::int16_t sitePlaneToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const SitePlaneRecord* rp = SitePlaneKind::pool().any(instance);
    if (!rp)
        return -1502;
    const SitePlaneRecord& r = *rp;
    const double n = in->north / r.k, e = in->east / r.k;
    const double ep = e * r.cosOmega + n * r.sinOmega;
    const double np = n * r.cosOmega - e * r.sinOmega;
    auto toGeodetic = [&r, ep, np, out](double u) {
        const double xa = u * r.cosPhi0 - np * r.sinPhi0;
        const double z = np * r.cosPhi0 + u * r.sinPhi0;
        const double X = xa * r.cosLambda0 - ep * r.sinLambda0 + r.X0;
        const double Y = ep * r.cosLambda0 + xa * r.sinLambda0 + r.Y0;
        // The point is near the surface (at the origin's height): Bowring's latitude and one
        // fixed-point step are within 1e-14 rad of the converged latitude.
        const double Z = z + r.Z0;
        const double p = std::sqrt(X * X + Y * Y), ep2 = r.e2 / (1 - r.e2);
        const double w = std::atan2(Z * r.a, p * r.b), sw = std::sin(w), cw = std::cos(w);
        const double phi = std::atan2(Z + ep2 * r.b * sw * sw * sw, p - r.e2 * r.a * cw * cw * cw);
        const double sp = std::sin(phi);
        const double N = r.a / std::sqrt(1 - r.e2 * sp * sp);
        out->latitude = std::atan2(Z + r.e2 * N * sp, p);
        out->longitude = (X == 0 && Y == 0) ? 0.0 : std::atan2(Y, X);
        return std::isfinite(out->latitude) ? std::int16_t(0) : GEO_ERR_CARTESIAN_ITERATION;
    };
    // The point lies on the surface at the origin's height: find its up coordinate u by Newton's
    // method on its height (the plane's height correction step, repeated until the height is the origin's
    // to a micrometre). Only heights are needed on the way, and the height along the
    // normal is stationary in the latitude, so Bowring's closed-form latitude gives them.
    const double R0 = r.a / std::sqrt(1 - r.e2 * r.cosPhi0 * r.cosPhi0);
    const double dist = std::sqrt(np * np + ep * ep);
    if (!(dist <= (R0 + r.h0) * kPlaneLimitSine))
        return kPlaneOutside;
    const double Rh = R0 + r.h0, rootTerm = std::sqrt((Rh - dist) * (Rh + dist));
    const double slope = rootTerm / Rh;  // cos(atan2(dist, R0 + h0))
    const auto heightAt = [&r, ep, np](double up) {
        const double xa = up * r.cosPhi0 - np * r.sinPhi0;
        const double z = np * r.cosPhi0 + up * r.sinPhi0 + r.Z0;
        const double X = xa * r.cosLambda0 - ep * r.sinLambda0 + r.X0;
        const double Y = ep * r.cosLambda0 + xa * r.sinLambda0 + r.Y0;
        const double p = std::sqrt(X * X + Y * Y), ep2 = r.e2 / (1 - r.e2);
        const double w = std::atan2(z * r.a, p * r.b), sw = std::sin(w), cw = std::cos(w);
        const double phi = std::atan2(z + ep2 * r.b * sw * sw * sw, p - r.e2 * r.a * cw * cw * cw);
        const double sp = std::sin(phi), cp = std::cos(phi);
        return p * cp + z * sp - r.a * std::sqrt(1 - r.e2 * sp * sp);
    };
    // A step leaves about (dist / R)^2 of what it corrects (the slope is the sphere's); a step
    // whose correction times ten times that is below a micrometre has settled.
    const double left = 10 * (dist / (R0 + r.h0)) * (dist / (R0 + r.h0));
    // Start from the drop of a sphere of radius R0 + h0 below the origin's plane at this distance
    // (within centimetres of the answer on a site), so one step mostly suffices.
    double u = -dist * dist / (Rh + rootTerm);
    bool settled = false;
    for (int i = 0; i < 30; ++i) {
        const double dh = heightAt(u) - r.h0;
        if (!std::isfinite(dh))
            break;
        u -= dh / slope;
        if (std::fabs(dh) < 1e-6 || std::fabs(dh) * left < 1e-7) {
            settled = true;
            break;
        }
    }
    if (!settled)
        return kPlaneOutside;
    const std::int16_t c = toGeodetic(u);
    if (c < 0)
        return c;
    if (in->orthometric_valid) {
        out->height = in->orthometric_height + r.h0 - r.H0;
        out->height_valid = 1;
        out->orthometric_height = in->orthometric_height;
        out->orthometric_valid = 1;
    } else {
        out->height_valid = 0;
        out->orthometric_valid = 0;
    }
    out->longitude = geokind::wrap(out->longitude);
    return out->latitude >= -geokind::kPi / 2 && out->latitude <= geokind::kPi / 2 ? 0 : -1503;
}

std::int16_t sitePlaneScale(std::int16_t instance, const geo_position*, double* k)
{
    const SitePlaneRecord* r = SitePlaneKind::pool().any(instance);
    if (!r)
        return -1502;
    *k = r->k;
    return 0;
}

std::int16_t sitePlaneKind() { return 10; }
std::int16_t sitePlaneCount() { return 8; }
void* sitePlaneAddress(std::int16_t instance, std::int16_t index)
{
    SitePlaneRecord* r = SitePlaneKind::pool().any(instance);
    if (!r)
        return nullptr;
    switch (index) {
    case 0: return &r->phi0;
    case 1: return &r->lambda0;
    case 2: return &r->fn;
    case 3: return &r->fe;
    case 4: return &r->k;
    case 5: return &r->omega;
    case 6: return &r->h0;
    case 7: return &r->H0;
    default: return nullptr;
    }
}
std::int32_t sitePlaneSize(std::int16_t, std::uint8_t) { return 74; }

} // namespace

void geo_plane_reset() { SitePlaneKind::pool().clear(); }

void geo_plane_table(projection_functions* t)
{
    *t = {sitePlaneOpen, SitePlaneKind::close, sitePlaneWrite, sitePlaneToGrid, sitePlaneToGeographic, sitePlaneScale,
          sitePlaneKind, sitePlaneCount, sitePlaneAddress, sitePlaneSize};
}
