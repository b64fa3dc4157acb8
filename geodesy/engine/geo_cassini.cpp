// Cassini-Soldner projection (kind 2), ellipsoidal series form.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

struct CassiniRecord {
    std::int16_t in_use = 0;
    double params[5] = {};  // phi0, lambda0, false northing, false easting, k0
    double a = 0, b = 0, e2 = 0, e4 = 0, e6 = 0;
    double M0 = 0;
};

using CassiniKind = geokind::Kind<CassiniRecord, -702, -704>;

// The meridian arc from sin phi and cos phi: sin 4phi and sin 6phi by the multiple-angle
// formulas instead of calls of their own.
double cassiniArc(const CassiniRecord& r, double phi, double s, double c)
{
    const double e2 = r.e2, e4 = r.e4, e6 = r.e6;
    const double s2 = 2 * s * c, c2 = (c - s) * (c + s);
    const double s4 = 2 * s2 * c2, s6 = s4 * c2 + (c2 * c2 - s2 * s2) * s2;
    return r.a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * s2 +
                  (15 * e4 / 256 + 45 * e6 / 1024) * s4 - (35 * e6 / 3072) * s6);
}

double cassiniArc(const CassiniRecord& r, double phi)
{
    const double e2 = r.e2, e4 = r.e4, e6 = r.e6;
    return r.a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                  (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                  (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}


constexpr std::int16_t kCassiniParameters = -706;  // an origin or scale it cannot use
std::int16_t cassiniOpen(std::int16_t slot, geo_block* block)
{
    const int i = CassiniKind::pool().lowestFree();
    if (i < 0)
        return -701;
    CassiniRecord r;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    if (!geo_projection_read_head(block, r.params))
        return GEO_ERR_BLOCK;
    if (!geo_projection_head_valid(r.params))
        return kCassiniParameters;
    r.a = el.a;
    r.b = el.b;
    r.e2 = el.e2;
    r.e4 = r.e2 * r.e2;
    r.e6 = r.e4 * r.e2;
    r.M0 = cassiniArc(r, r.params[0]);
    r.in_use = 1;
    CassiniKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

// The series of the forward mapping for a longitude difference dl (not wrapped), with k0.
void cassiniSeries(const CassiniRecord& r, double phi, double dl, double& north, double& east)
{
    const double k0 = r.params[4];
    const double s = std::sin(phi), c = std::cos(phi), t = s / c;
    const double nu = r.a / std::sqrt(1 - r.e2 * s * s);
    const double T = t * t, C = r.e2 * c * c / (1 - r.e2), A = dl * c;
    const double A2 = A * A, A3 = A2 * A, A4 = A2 * A2, A5 = A4 * A;
    north = k0 * (cassiniArc(r, phi, s, c) - r.M0 + nu * t * (A2 / 2 + (5 - T + 6 * C) * A4 / 24));
    east = k0 * nu * (A - T * A3 / 6 - (8 - T + 8 * C) * T * A5 / 120);
}

constexpr std::int16_t kCassiniNoConvergence = -705;  // no latitude and longitude give the grid point
// The series are a development in the longitude difference: beyond 30 degrees of longitude from
// the central meridian they no longer describe a one-to-one mapping (near the poles they fold),
// and a point there is refused (the inverse refuses what would come back from beyond it).
constexpr double kCassiniLongitudeLimit = geokind::kPi / 6;

std::int16_t cassiniToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const CassiniRecord* rp = CassiniKind::pool().any(instance);
    if (!rp)
        return -702;
    geokind::carry(in, out);
    const double dl = geokind::wrap(in->longitude - rp->params[1]);
    if (!(std::fabs(dl) <= kCassiniLongitudeLimit) || !(std::fabs(in->latitude) <= geokind::kPi / 2))
        return kCassiniNoConvergence;
    cassiniSeries(*rp, in->latitude, dl, out->north, out->east);
    return 0;
}

// The inverse series give a first estimate (off by centimetres 100 km from the central meridian);
// Newton's method on the forward series then finds the point whose forward mapping is the grid
// point, so that the two directions agree to the rounding floor.
std::int16_t cassiniToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const CassiniRecord* rp = CassiniKind::pool().any(instance);
    if (!rp)
        return -702;
    const CassiniRecord& r = *rp;
    const double k0 = r.params[4], e2 = r.e2, e4 = r.e4, e6 = r.e6;
    const double root = std::sqrt(1 - e2);
    const double e1 = (1 - root) / (1 + root);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_2 * e1_2;
    const double mu = (r.M0 + in->north / k0) / (r.a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
    const double s2 = std::sin(2 * mu), c2 = std::cos(2 * mu);
    const double s4 = 2 * s2 * c2, c4 = (c2 - s2) * (c2 + s2), s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
    const double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * s2 + (21 * e1_2 / 16 - 55 * e1_4 / 32) * s4 +
                        (151 * e1_3 / 96) * s6 + (1097 * e1_4 / 512) * s8;
    const double s1 = std::sin(phi1), cos1 = std::cos(phi1), t1 = s1 / cos1;
    const double T1 = t1 * t1;
    const double w = 1 - e2 * s1 * s1;
    const double nu1 = r.a / std::sqrt(w);
    const double rho1 = r.a * (1 - e2) / (w * std::sqrt(w));
    const double D = in->east / k0 / nu1;
    const double D2 = D * D, D3 = D2 * D, D4 = D2 * D2, D5 = D4 * D;
    double phi = phi1 - (nu1 * t1 / rho1) * (D2 / 2 - (1 + 3 * T1) * D4 / 24);
    double dl = (D - T1 * D3 / 3 + (1 + 3 * T1) * T1 * D5 / 15) / cos1;
    if (!std::isfinite(phi) || !std::isfinite(dl))
        return kCassiniNoConvergence;
    // Newton's method on the forward series. Its Jacobian is taken once, from the series' terms to
    // the second order at the first estimate (each step gains about the fourth power of the
    // distance from the central meridian over the earth's radius); a residual of 0.1 micrometre
    // ends it. Where that is too slow (far out, near the poles) a full Newton's method takes over.
    constexpr double kSettled = 1e-7;
    const double s0 = std::sin(phi), c0 = std::cos(phi), t0 = s0 / c0;
    const double nu0 = r.a / std::sqrt(1 - e2 * s0 * s0), rho0 = nu0 * (1 - e2) / (1 - e2 * s0 * s0);
    const double A0 = dl * c0, A2 = A0 * A0, T0 = t0 * t0, C0 = e2 * c0 * c0 / (1 - e2);
    // Partial derivatives of the series to their second order in A = dl cos phi.
    const double a11 = k0 * (rho0 + nu0 * A2 * (1 - T0) / 2);
    const double a12 = k0 * nu0 * s0 * A0 * (1 + (5 - T0 + 6 * C0) * A2 / 6);
    const double a21 = -k0 * nu0 * A0 * t0 * (1 + A2 * (2 - T0) / 6);
    const double a22 = k0 * nu0 * c0 * (1 - T0 * A2 / 2);
    const double det = a11 * a22 - a12 * a21;
    // What a step leaves of the residual: the Jacobian's neglected terms, of the fourth order in
    // A with T = tan^2 phi growing them near the poles, taken ten times over. A step whose
    // residual times this is below the tolerance has settled without another evaluation.
    const double left = 10 * (A2 * (1 + T0)) * (A2 * (1 + T0));
    bool settled = false;
    for (int i = 0; i < 8 && std::isfinite(det) && det != 0; ++i) {
        double n0, e0;
        cassiniSeries(r, phi, dl, n0, e0);
        const double fn = n0 - in->north, fe = e0 - in->east;
        const double residual = std::fabs(fn) + std::fabs(fe);
        if (residual < kSettled) {
            settled = true;
            break;
        }
        phi -= (a22 * fn - a12 * fe) / det;
        dl -= (a11 * fe - a21 * fn) / det;
        if (!std::isfinite(phi) || !std::isfinite(dl))
            break;
        if (residual * left < kSettled / 10) {
            settled = true;
            break;
        }
    }
    if (!settled && std::isfinite(phi) && std::isfinite(dl)) {
        const auto forward = [&r](double f, double l, double& n, double& e) {
            cassiniSeries(r, f, l, n, e);
            return true;
        };
        settled = geokind::refineInverse(forward, in->north, in->east, phi, dl);
    }
    if (!settled || !(std::fabs(dl) <= kCassiniLongitudeLimit))
        return kCassiniNoConvergence;
    out->latitude = phi;
    out->longitude = geokind::wrap(r.params[1] + dl);
    return geokind::finish(in, out, -703);
}

// No analytic scale factor: the engine answers -23 to its caller.
std::int16_t cassiniScale(std::int16_t, const geo_position*, double* k)
{
    *k = 0;
    return GEO_ERR_NO_SCALE_FACTOR;
}

std::int16_t cassiniKind() { return 2; }
std::int16_t cassiniCount() { return 5; }
std::int32_t cassiniSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_cassini_reset() { CassiniKind::pool().clear(); }

void geo_cassini_table(projection_functions* t)
{
    *t = {cassiniOpen, CassiniKind::close, CassiniKind::writeHead, cassiniToGrid, cassiniToGeographic, cassiniScale,
          cassiniKind, cassiniCount, CassiniKind::headAddress, cassiniSize};
}
