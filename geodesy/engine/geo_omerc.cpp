// Oblique Mercator projection in Hotine's form (kind 8): the central line by its azimuth at the
// centre, by its azimuth at the equator of the projection, or by two points; skew or rectified
// coordinates, measured from the natural origin or from the centre.
#include "geodesy/engine/geo_projection_kinds.h"

#include <initializer_list>

namespace {

struct OmercRecord {
    std::int16_t in_use = 0;
    std::uint8_t variant = 0, rectify = 0, fromCentre = 0;
    double params[5] = {};  // phi0, lambda of the centre, false northing, false easting, k0
    double angle = 0;
    double points[4] = {};  // phi1, lambda1, phi2, lambda2
    double a = 0, e = 0, e2 = 0;
    double A = 0, B = 0, E = 0, alphac = 0, uc = 0, gamma0 = 0, lambda0 = 0;
    // Per-instance constants of the conversions.
    double lnE = 0, cosGamma0 = 0, sinGamma0 = 0, cosTheta = 0, sinTheta = 0, flip = 1;
};

using OmercKind = geokind::Kind<OmercRecord, -1302, -1305>;

double omercT(const OmercRecord& r, double x)
{
    const double es = r.e * std::sin(x);
    return std::tan(geokind::kPi / 4 - x / 2) / std::pow((1 - es) / (1 + es), r.e / 2);
}

// Angle of the rectified grid.
double omercTheta(const OmercRecord& r) { return r.variant == 1 ? r.gamma0 : r.alphac; }

constexpr std::int16_t kOmercParameters = -1307;  // a centre, line or scale that defines no projection

std::int16_t omercOpen(std::int16_t slot, geo_block* block)
{
    const int i = OmercKind::pool().lowestFree();
    if (i < 0)
        return -1301;
    OmercRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params) || !block->read_byte(r.variant) || !block->read_byte(r.rectify) ||
        !block->read_byte(r.fromCentre))
        return GEO_ERR_BLOCK;
    if (r.variant == 2) {
        for (double& p : r.points)
            if (!block->read_double(p))
                return GEO_ERR_BLOCK;
    } else if (!block->read_double(r.angle)) {
        return GEO_ERR_BLOCK;
    }
    // The centre strictly between the poles (a central line through a pole has no azimuth), and
    // for the two-point form two distinct points off the poles at different latitudes.
    const double half = geokind::kPi / 2;
    if (!geo_projection_head_valid(r.params) || !(std::fabs(r.params[0]) < half))
        return kOmercParameters;
    if (r.variant == 2) {
        for (double p : r.points)
            if (!std::isfinite(p))
                return kOmercParameters;
        if (!(std::fabs(r.points[0]) < half) || !(std::fabs(r.points[2]) < half) || r.points[0] == r.points[2])
            return kOmercParameters;
    } else if (!std::isfinite(r.angle)) {
        return kOmercParameters;
    }
    r.a = el.a;
    r.e = el.e;
    r.e2 = el.e2;
    const double phi0 = r.params[0], s0 = std::sin(phi0), c0 = std::cos(phi0), e2 = r.e2;
    r.B = std::sqrt(1 + e2 * c0 * c0 * c0 * c0 / (1 - e2));
    r.A = r.a * r.B * r.params[4] * std::sqrt(1 - e2) / (1 - e2 * s0 * s0);
    double D = r.B * std::sqrt(1 - e2) / (c0 * std::sqrt(1 - e2 * s0 * s0));
    if (D * D < 1)
        D = 1;
    const double F = phi0 >= 0 ? D + std::sqrt(D * D - 1) : D - std::sqrt(D * D - 1);
    r.E = F * std::pow(omercT(r, phi0), r.B);
    if (r.variant == 2) {
        const double H = std::pow(omercT(r, r.points[0]), r.B), L = std::pow(omercT(r, r.points[2]), r.B);
        const double Fp = r.E / H;
        const double G = (Fp - 1 / Fp) / 2;
        const double J = (r.E * r.E - L * H) / (r.E * r.E + L * H);
        const double P = (L - H) / (L + H);
        const double l1 = r.points[1];
        if (l1 - r.points[3] < -geokind::kPi)
            r.points[3] -= 2 * geokind::kPi;
        else if (l1 - r.points[3] > geokind::kPi)
            r.points[3] += 2 * geokind::kPi;
        const double l2 = r.points[3];
        r.lambda0 = (l1 + l2) / 2 - std::atan(J * std::tan(r.B * (l1 - l2) / 2) / P) / r.B;
        r.gamma0 = std::atan(std::sin(r.B * (l1 - r.lambda0)) / G);
        r.alphac = std::asin(D * std::sin(r.gamma0));
        r.params[1] = geokind::wrap(std::asin(G * std::tan(r.gamma0)) / r.B + r.lambda0);
    } else {
        const double G = (F - 1 / F) / 2;
        if (r.variant == 1) {
            r.gamma0 = r.angle;
            r.alphac = std::asin(D * std::sin(r.gamma0));
        } else {
            r.alphac = r.angle;
            r.gamma0 = std::asin(std::sin(r.alphac) / D);
        }
        // asin(G tan gamma0) in a form that keeps its precision: with G^2 = D^2 - 1 and
        // sin gamma0 = sin alphac / D, 1 - (G tan gamma0)^2 = (cos alphac / cos gamma0)^2. The
        // plain asin loses half the digits near 1 (an azimuth near 90 degrees), centimetres in
        // the grid. tan gamma0 takes the sign of cos gamma0 too (an azimuth at the equator of the
        // projection past 90 degrees).
        const double sinSide = std::cos(r.gamma0) < 0 ? -std::sin(r.gamma0) : std::sin(r.gamma0);
        r.lambda0 = r.params[1] - std::atan2(G * sinSide, std::fabs(std::cos(r.alphac))) / r.B;
    }
    if (r.fromCentre == 1) {
        const double ca = std::cos(r.alphac);
        r.uc = ca == 0 ? (r.A / r.B) * geokind::kPi / 2 : (r.A / r.B) * std::atan(std::sqrt(D * D - 1) / ca);
        if (phi0 < 0)
            r.uc = -r.uc;
    }
    // An azimuth the centre cannot have (the sine of the other angle beyond 1) leaves the
    // constants without a value.
    for (double v : {r.A, r.B, r.E, r.alphac, r.gamma0, r.lambda0, r.uc, r.params[1]})
        if (!std::isfinite(v))
            return kOmercParameters;
    r.lnE = std::log(r.E);
    r.cosGamma0 = std::cos(r.gamma0);
    r.sinGamma0 = std::sin(r.gamma0);
    r.cosTheta = std::cos(omercTheta(r));
    r.sinTheta = std::sin(omercTheta(r));
    r.flip = std::cos(r.alphac) < 0 ? -1 : 1;
    r.in_use = 1;
    OmercKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t omercWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const OmercRecord* r = OmercKind::find(instance, code);
    if (!r)
        return code;
    geo_projection_write_head(dest, r->params);
    dest[50] = r->variant;
    dest[51] = r->rectify;
    dest[52] = r->fromCentre;
    if (r->variant == 2)
        for (int k = 0; k < 4; ++k)
            geo_write_double(dest + 53 + 8 * k, r->points[k]);
    else
        geo_write_double(dest + 53, r->angle);
    return 0;
}

std::int16_t omercToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const OmercRecord* rp = OmercKind::pool().any(instance);
    if (!rp)
        return -1302;
    const OmercRecord& r = *rp;
    // Q = E / t^B with t = exp(-psi), psi the isometric latitude.
    const double psi = geokind::isometric(std::sin(in->latitude), std::cos(in->latitude), r.e);
    const double Q = std::exp(r.lnE + r.B * psi);
    const double S = (Q - 1 / Q) / 2, T = (Q + 1 / Q) / 2;
    const double dl = geokind::wrap(in->longitude - r.lambda0);
    const double V = std::sin(r.B * dl), W = std::cos(r.B * dl);
    const double U = (-V * r.cosGamma0 + S * r.sinGamma0) / T;
    double v = r.A * std::log((1 - U) / (1 + U)) / (2 * r.B);
    // In its own quadrant: points beyond 90 degrees of the sphere's longitude do not fold back.
    double u = r.A * std::atan2(S * r.cosGamma0 + V * r.sinGamma0, W) / r.B;
    u *= r.flip;
    v *= r.flip;
    if (r.fromCentre == 1)
        u -= r.uc;
    if (r.rectify == 1) {
        out->east = v * r.cosTheta + u * r.sinTheta;
        out->north = u * r.cosTheta - v * r.sinTheta;
    } else {
        out->east = v;
        out->north = u;
    }
    geokind::carry(in, out);
    return 0;
}

std::int16_t omercToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const OmercRecord* rp = OmercKind::pool().any(instance);
    if (!rp)
        return -1302;
    const OmercRecord& r = *rp;
    double u, v;
    if (r.rectify == 1) {
        v = in->east * r.cosTheta - in->north * r.sinTheta;
        u = in->north * r.cosTheta + in->east * r.sinTheta;
    } else {
        v = in->east;
        u = in->north;
    }
    if (r.fromCentre == 1)
        u += r.uc;
    u *= r.flip;
    v *= r.flip;
    const double Qp = std::exp(-r.B * v / r.A);
    const double Sp = (Qp - 1 / Qp) / 2, Tp = (Qp + 1 / Qp) / 2;
    const double Vp = std::sin(r.B * u / r.A), Cp = std::cos(r.B * u / r.A);
    const double Up = (Vp * r.cosGamma0 + Sp * r.sinGamma0) / Tp;
    // The two other components of the point on the unit sphere: their length is the cosine of the
    // latitude whose sine is Up, free of the cancellation in 1 - Up^2 near the poles.
    const double Wp = (Sp * r.cosGamma0 - Vp * r.sinGamma0) / Tp, Xp = Cp / Tp;
    const double cosUp = std::hypot(Wp, Xp);
    double phi, lambda;
    if (std::fabs(std::fabs(Up) - 1) < 1e-15 || cosUp == 0) {
        phi = std::copysign(geokind::kPi / 2, Up);
        lambda = r.lambda0;
    } else {
        // sqrt((1 + Up) / (1 - Up)) in the form that keeps its digits on either side; then
        // t = (E / it)^(1/B) and the latitude by iteration from the sphere's.
        const double ratio = Up >= 0 ? (1 + Up) / cosUp : cosUp / (1 - Up);
        const double t = std::exp((r.lnE - std::log(ratio)) / r.B);
        phi = geokind::kPi / 2 - 2 * std::atan(t);
        bool settled = false;
        for (int i = 0; i < 10 && !settled; ++i) {
            const double es = r.e * std::sin(phi);
            const double next = geokind::kPi / 2 - 2 * std::atan(t * std::pow((1 - es) / (1 + es), r.e / 2));
            settled = std::fabs(phi - next) < 1e-15;
            phi = next;
        }
        if (!settled)
            return -1303;
        lambda = r.lambda0 - std::atan2(Sp * r.cosGamma0 - Vp * r.sinGamma0, Cp) / r.B;
    }
    out->latitude = phi;
    out->longitude = geokind::wrap(lambda);
    return geokind::finish(in, out, -1304);
}

std::int16_t omercScale(std::int16_t instance, const geo_position* in, double* k)
{
    const OmercRecord* rp = OmercKind::pool().any(instance);
    if (!rp)
        return -1302;
    const OmercRecord& r = *rp;
    const double phi = in->latitude, s = std::sin(phi);
    const double Q = r.E / std::pow(omercT(r, phi), r.B);
    const double S = (Q - 1 / Q) / 2;
    const double dl = geokind::wrap(in->longitude - r.lambda0);
    const double V = std::sin(r.B * dl);
    // u in the quadrant of its two terms, as the forward projection takes it: east of a natural
    // origin a quarter of the way round (central lines near 90 degrees) cos(B dl) is negative, and
    // the plain arctangent would give the scale factor a negative sign.
    const double u = r.A * std::atan2(S * std::cos(r.gamma0) + V * std::sin(r.gamma0), std::cos(r.B * dl)) / r.B;
    *k = r.A * std::cos(r.B * u / r.A) * std::sqrt(1 - r.e2 * s * s) / (r.a * std::cos(phi) * std::cos(r.B * dl));
    return 0;
}

std::int16_t omercKind() { return 8; }
std::int16_t omercCount() { return 13; }
void* omercAddress(std::int16_t instance, std::int16_t index)
{
    OmercRecord* r = OmercKind::pool().any(instance);
    if (!r)
        return nullptr;
    switch (index) {
    case 0: case 1: case 2: case 3: case 4: return &r->params[index];
    case 5: return &r->variant;
    case 6: return &r->rectify;
    case 7: return &r->fromCentre;
    case 8: return &r->angle;
    case 9: case 10: case 11: case 12: return &r->points[index - 9];
    default: return nullptr;
    }
}
std::int32_t omercSize(std::int16_t instance, std::uint8_t)
{
    const OmercRecord* r = OmercKind::pool().any(instance);
    return r && r->variant == 2 ? 85 : 61;
}

} // namespace

void geo_omerc_reset() { OmercKind::pool().clear(); }

void geo_omerc_table(projection_functions* t)
{
    *t = {omercOpen, OmercKind::close, omercWrite, omercToGrid, omercToGeographic, omercScale,
          omercKind, omercCount, omercAddress, omercSize};
}
