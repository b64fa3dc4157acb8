// Direct site calibration projection (kind 13): WGS 84 positions to site coordinates by a
// similarity transformation in the east-north-up frame of a site origin.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

// WGS 84 semi-axes in metres. Both conversions use these constants and not the ellipsoid of the
// slot.
constexpr double kScA = 6378137.0;
constexpr double kScB = 6356752.3142;

struct SitecalRecord {
    std::int16_t in_use = 0;
    // origin X, Y, Z; translations east, north, up; rotations omega, phi, kappa; scale
    double p[10] = {};
    // Row-major 3 by 3 matrices. M turns a geocentric offset from the origin into east, north, up,
    // Minv goes back, and R turns east, north, up into the site axes.
    double M[9] = {}, Minv[9] = {}, R[9] = {}, Rinv[9] = {};
    // Derived from the origin X, Y, Z on opening and reported as parameters 0 and 1. The
    // conversions work from the Cartesian origin and the matrices instead.
    double originLat = 0, originLon = 0;
    double zero = 0;  // what parameters 2 and 3 (false northing and easting) always hold
};

using SitecalKind = geokind::Kind<SitecalRecord, -1802, -1804>;

// Gives the same matrix as geo_rotation_forward(om, ph, ka), stored row by row. It is orthogonal,
// which is why sitecalToGeographic can undo it with the transpose. Zero angles give the identity;
// with only ka at 90 degrees, a vector one unit east becomes (0, -1, 0).
void sitecalRotation(double om, double ph, double ka, double R[9])
{
    const double co = std::cos(om), so = std::sin(om), cp = std::cos(ph), sp = std::sin(ph);
    const double ck = std::cos(ka), sk = std::sin(ka);
    R[0] = cp * ck;
    R[1] = sk * co + ck * sp * so;
    R[2] = sk * so - ck * sp * co;
    R[3] = -cp * sk;
    R[4] = ck * co - sk * sp * so;
    R[5] = ck * so + sk * sp * co;
    R[6] = sp;
    R[7] = -so * cp;
    R[8] = co * cp;
}

// General 3 by 3 inverse by the adjugate; false for a singular (or not finite) determinant.
bool sitecalInverse(const double m[9], double out[9])
{
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    const double det = a * (e * i - f * h) + b * (f * g - d * i) + c * (d * h - e * g);
    if (det == 0 || !std::isfinite(det))
        return false;
    out[0] = (e * i - f * h) / det;
    out[1] = (c * h - b * i) / det;
    out[2] = (b * f - c * e) / det;
    out[3] = (f * g - d * i) / det;
    out[4] = (a * i - c * g) / det;
    out[5] = (c * d - a * f) / det;
    out[6] = (d * h - e * g) / det;
    out[7] = (b * g - a * h) / det;
    out[8] = (a * e - b * d) / det;
    return true;
}

// The arrays out and v must not overlap, because out[0] is written before the later rows read
// v[0].
void sitecalApply(const double m[9], const double v[3], double out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[3 * row] * v[0] + m[3 * row + 1] * v[1] + m[3 * row + 2] * v[2];
}

std::int16_t sitecalOpen(std::int16_t, geo_block* block)
{
    // The free place is looked up first but filled only after the last check, so a failed open
    // leaves the pool as it was.
    const int i = SitecalKind::pool().lowestFree();
    if (i < 0)
        return -1801;
    SitecalRecord r;
    // The 50 bytes of the head are passed over because their values follow from the ten doubles
    // after them: latitude and longitude from X, Y, Z, and the scale from p[9].
    if (!block->skip(50))
        return GEO_ERR_BLOCK;
    for (double& v : r.p)
        if (!block->read_double(v))
            return GEO_ERR_BLOCK;
    sitecalRotation(r.p[6], r.p[7], r.p[8], r.R);
    sitecalRotation(-r.p[6], -r.p[7], -r.p[8], r.Rinv);
    geo_position origin;
    const std::int16_t c = geo_cartesian_to_geodetic(kScA, kScB, r.p[0], r.p[1], r.p[2], &origin);
    if (c < 0)
        return c;
    r.originLat = origin.latitude;
    r.originLon = origin.longitude;
    const double sp = std::sin(r.originLat), cp = std::cos(r.originLat);
    const double sl = std::sin(r.originLon), cl = std::cos(r.originLon);
    // The rows are the unit vectors east, north and up at the origin, in geocentric axes. At
    // latitude 0 and longitude 0 they are (0,1,0), (0,0,1) and (1,0,0): an offset in X is then
    // purely up.
    const double M[9] = {-sl, cl, 0, -sp * cl, -sp * sl, cp, cp * cl, cp * sl, sp};
    for (int k = 0; k < 9; ++k)
        r.M[k] = M[k];
    if (!sitecalInverse(r.M, r.Minv))
        return -1805;
    r.in_use = 1;
    SitecalKind::pool().rec[i] = r;
    return static_cast<std::int16_t>(i);
}

std::int16_t sitecalWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const SitecalRecord* r = SitecalKind::find(instance, code);
    if (!r)
        return code;
    // Rebuilds the head that sitecalOpen skips. The ten doubles follow from byte 50 in the order
    // of p, so dest needs 130 bytes.
    const double head[5] = {r->originLat, r->originLon, 0, 0, r->p[9]};
    geo_projection_write_head(dest, head);
    for (int k = 0; k < 10; ++k)
        geo_write_double(dest + 50 + 8 * k, r->p[k]);
    return 0;
}

std::int16_t sitecalToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const SitecalRecord* rp = SitecalKind::pool().any(instance);
    if (!rp)
        return -1802;
    const SitecalRecord& r = *rp;
    double X, Y, Z;
    const std::int16_t c = geo_geodetic_to_cartesian(kScA, kScB, in, &X, &Y, &Z);
    if (c < 0)
        return c;
    // The geocentric offset is turned into east, north, up, then rotated, scaled and shifted, in
    // that order. With zero angles, a scale of 1.0001 and an east translation of 1000, a point
    // with enu[0] = 100 gets east 1100.01.
    const double d[3] = {X - r.p[0], Y - r.p[1], Z - r.p[2]};
    double enu[3];
    sitecalApply(r.M, d, enu);
    const double s = r.p[9];
    out->east = s * (r.R[0] * enu[0] + r.R[1] * enu[1] + r.R[2] * enu[2]) + r.p[3];
    out->north = s * (r.R[3] * enu[0] + r.R[4] * enu[1] + r.R[5] * enu[2]) + r.p[4];
    geokind::carry(in, out);
    return 0;
}

std::int16_t sitecalToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const SitecalRecord* rp = SitecalKind::pool().any(instance);
    if (!rp)
        return -1802;
    const SitecalRecord& r = *rp;
    const double s = r.p[9];
    // Takes the steps of sitecalToGrid backwards: the translation comes off before the division by
    // the scale. The height must be filled in, because it is the third component of the vector
    // and, once rotated, can also move the point sideways.
    const double d[3] = {(in->east - r.p[3]) / s, (in->north - r.p[4]) / s, (in->orthometric_height - r.p[5]) / s};
    double enu[3], xyz[3];
    // The transpose of R undoes the rotation.
    const double Rt[9] = {r.R[0], r.R[3], r.R[6], r.R[1], r.R[4], r.R[7], r.R[2], r.R[5], r.R[8]};
    sitecalApply(Rt, d, enu);
    sitecalApply(r.Minv, enu, xyz);
    // The matrices work on offsets, so the origin is added back to get geocentric coordinates.
    const std::int16_t c =
        geo_cartesian_to_geodetic(kScA, kScB, xyz[0] + r.p[0], xyz[1] + r.p[1], xyz[2] + r.p[2], out);
    if (c < 0)
        return c;
    geokind::carry(in, out);
    out->longitude = geokind::wrap(out->longitude);
    // Written as a range that must hold, so a NaN latitude also gives -1803.
    return out->latitude >= -geokind::kPi / 2 && out->latitude <= geokind::kPi / 2 ? 0 : -1803;
}

// The engine measures the scale numerically.
std::int16_t sitecalScale(std::int16_t, const geo_position*, double* k)
{
    *k = 1;
    return GEO_ERR_NUMERIC_SCALE;
}

std::int16_t sitecalKind() { return 13; }
std::int16_t sitecalCount() { return 15; }
// Parameters 0 to 4 mirror the head and 5 to 14 are p[0] to p[9]. The scale is thus reachable
// twice, as 4 and as 14, through the same address.
void* sitecalAddress(std::int16_t instance, std::int16_t index)
{
    SitecalRecord* r = SitecalKind::pool().any(instance);
    if (!r || index < 0 || index > 14)
        return nullptr;
    switch (index) {
    case 0: return &r->originLat;
    case 1: return &r->originLon;
    case 2: case 3: return &r->zero;
    case 4: return &r->p[9];
    default: return &r->p[index - 5];
    }
}
// The 50 bytes of the head plus ten doubles of 8 bytes, matching what sitecalOpen reads and
// sitecalWrite writes.
std::int32_t sitecalSize(std::int16_t, std::uint8_t) { return 130; }

} // namespace

void geo_sitecal_reset() { SitecalKind::pool().clear(); }

void geo_sitecal_table(projection_functions* t)
{
    *t = {sitecalOpen, SitecalKind::close, sitecalWrite, sitecalToGrid, sitecalToGeographic, sitecalScale,
          sitecalKind, sitecalCount, sitecalAddress, sitecalSize};
}
