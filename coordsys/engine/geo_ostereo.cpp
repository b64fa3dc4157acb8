// Oblique stereographic projection (kind 9): the single-step ellipsoidal form on the conformal
// latitude, scaled at the origin.
#include "coordsys/engine/geo_projection_kinds.h"

namespace {

// Projects the ellipsoid onto a plane through the conformal latitude chi, with no sphere radius in
// between, and back. ostereoOpen stores the head values with chi0, its sine and cosine and m0 in a
// pooled record and returns the index the other functions take. ostereoToGrid and ostereoScale
// share ostereoChi and the factor from ostereoA, so the two stay consistent. ostereoToGeographic
// finds chi in closed form and then settles the latitude by iteration. Angles are in radians.
struct OstereoRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0
    double a = 0, e = 0;
    double chi0 = 0, cosChi0 = 0, sinChi0 = 0, m0 = 0;
};

using OstereoKind = geokind::Kind<OstereoRecord, -1402, -1405>;

constexpr double kOsLargest = 1.7976931348623157e308;

// A quotient that turns into the largest double for a vanishing denominator (the poles).
double ostereoGuarded(double num, double den) { return std::fabs(den) < 1e-15 ? kOsLargest : num / den; }

// Conformal latitude from the sine alone. At the north pole 1 - s is 0, Y becomes the largest
// double and the arctangent reaches a quarter turn, so chi is 90 degrees; at the south pole Y is 0
// and chi is -90 degrees.
double ostereoChi(double e, double phi)
{
    const double s = std::sin(phi);
    const double Y = ostereoGuarded(1 + s, 1 - s);
    const double X = ostereoGuarded(1 - e * s, 1 + e * s);
    return 2 * std::atan(std::sqrt(std::pow(X, e) * Y)) - geokind::kPi / 2;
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
    r.a = el.a;
    r.e = el.e;
    const double s0 = std::sin(r.params[0]);
    // m0 times a is the radius of the parallel through the origin, which ostereoA needs to bring
    // the scale at the origin to k0.
    r.m0 = ostereoGuarded(std::cos(r.params[0]), std::sqrt(1 - el.e2 * s0 * s0));
    r.chi0 = ostereoChi(r.e, r.params[0]);
    r.cosChi0 = std::cos(r.chi0);
    r.sinChi0 = std::sin(r.chi0);
    r.in_use = 1;
    OstereoKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

// Common factor of north and east. At the origin the inner bracket is 2 and A is a k0 m0 /
// cosChi0, from which ostereoScale gets k0.
double ostereoA(const OstereoRecord& r, double chi, double dl)
{
    return 2 * r.a * r.params[4] * r.m0 /
           (r.cosChi0 * (1 + r.sinChi0 * std::sin(chi) + r.cosChi0 * std::cos(chi) * std::cos(dl)));
}

std::int16_t ostereoToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const OstereoRecord* rp = OstereoKind::pool().any(instance);
    if (!rp)
        return -1402;
    const OstereoRecord& r = *rp;
    const double chi = ostereoChi(r.e, in->latitude);
    // dl enters through its sine and cosine alone, so whole turns in it do no harm.
    const double dl = in->longitude - r.params[1];
    const double A = ostereoA(r, chi, dl);
    out->north = A * (r.cosChi0 * std::sin(chi) - r.sinChi0 * std::cos(chi) * std::cos(dl));
    out->east = A * std::cos(chi) * std::sin(dl);
    geokind::carry(in, out);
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
    double chi = r.chi0, lambda = r.params[1];
    // Below this distance chi and lambda keep the origin's values, which avoids the division by
    // rho.
    if (rho >= 1e-15) {
        const double ce = 2 * std::atan(rho * r.cosChi0 / (2 * r.a * r.params[4] * r.m0));
        chi = std::asin(std::cos(ce) * r.sinChi0 + y * std::sin(ce) * r.cosChi0 / rho);
        const double D = rho * r.cosChi0 * std::cos(ce) - y * r.sinChi0 * std::sin(ce);
        lambda = r.params[1] + std::atan(x * std::sin(ce) / D);
        // The arctangent covers half a turn, and a negative D means the point lies in the other
        // half. The sign of the correction does not change the direction, as both choices differ
        // by a whole turn.
        if (D < 0)
            lambda += lambda >= 0 ? -geokind::kPi : geokind::kPi;
    }
    double phi = chi;
    // Reads phi by reference and gives the next estimate for the value it holds at the call. With
    // e = 0 that is chi itself, the starting value.
    const auto nextLatitude = [&] {
        const double es = r.e * std::sin(phi);
        return 2 * std::atan(std::tan(geokind::kPi / 4 + chi / 2) * std::pow((1 + es) / (1 - es), r.e / 2)) -
               geokind::kPi / 2;
    };
    if (!geokind::settle(phi, nextLatitude))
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
    const double chi = ostereoChi(r.e, phi);
    const double A = ostereoA(r, chi, in->longitude - r.params[1]);
    // Radius of the point's parallel divided by a, the counterpart of m0.
    const double m = std::cos(phi) / std::sqrt(1 - r.e * r.e * s * s);
    *k = A * std::cos(chi) / (r.a * m);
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
