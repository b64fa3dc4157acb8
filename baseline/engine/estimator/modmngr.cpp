// Geodetic helpers of the model manager.
#include "baseline/engine/estimator/modmngr.h"

#include "baseline/engine/estimator/matrix.h"

#include <cmath>

// Converts points between geodetic, earth-centred and local north, east, up coordinates, carrying
// covariances along as R C R^T, and converts angles to and from degrees, minutes and seconds.
// Points are packed as triples in flat arrays with angles in radians, and covariance rows follow
// the same packing. Direction 0 rotates earth-centred to local, any other value the reverse. In
// the point conversions, leaving either covariance argument null skips the propagation and counts
// as success.
static constexpr double MODMNGR_PI = 3.14159265358979323846;
static constexpr int MODMNGR_MAX_ITERATIONS = 20;

// The rotation from earth-centred to north, east, up at a latitude and longitude.
static void modmngr_rotation(double latitude, double longitude, double m[3][3])
{
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    // The rows are the north, east and up unit vectors, so the transpose undoes the rotation. At
    // latitude 0 and longitude 0 they are (0,0,1), (0,1,0) and (1,0,0).
    m[0][0] = -sp * cl; m[0][1] = -sp * sl; m[0][2] = cp;
    m[1][0] = -sl;      m[1][1] = cl;       m[1][2] = 0.0;
    m[2][0] = cp * cl;  m[2][1] = cp * sl;  m[2][2] = sp;
}

// out = R C R^T through temporary matrices; -1 without memory.
static int modmngr_propagate(const EngineMatrix* r, const EngineMatrix* c, EngineMatrix* out)
{
    EngineMatrix *rc = nullptr, *rt = nullptr;
    if (mmalloc(r->rows, c->columns, 1, &rc) || mmalloc(r->columns, r->rows, 1, &rt)) {
        mfree(&rc);
        return -1;
    }
    // The product goes through rc, so out is first written after c has been read.
    mmult(r, c, rc);
    mtransp(r, rt);
    mmult(rc, rt, out);
    mfree(&rc);
    mfree(&rt);
    return 0;
}

// The block-diagonal rotation of n points at the same latitude and longitude (direction as for
// geodetic_rotation_blocks), propagated over a covariance.
static int modmngr_propagate_at(double latitude, double longitude, int direction, std::int16_t n,
                                const EngineMatrix* covariance, EngineMatrix* covarianceOut)
{
    if (!covariance || !covarianceOut) return 0;
    EngineMatrix* r = nullptr;
    // The 16-bit size limits n to 21845 points.
    const auto size = static_cast<std::uint16_t>(3 * n);
    if (mmalloc(size, size, 1, &r)) return -1;
    double m[3][3];
    modmngr_rotation(latitude, longitude, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r->row[3 * i + j][3 * i + k] = direction == 0 ? m[j][k] : m[k][j];
    const int status = modmngr_propagate(r, covariance, covarianceOut);
    mfree(&r);
    return status;
}

// Each point is rotated by its own latitude and longitude; its height and the two unnamed
// arguments play no part. A covariance on the geodetic side is therefore in length units along
// north, east and up, not in radians.
int geodetic_rotation_blocks(std::int16_t n, const double* points, double, double, int direction, EngineMatrix* matrix)
{
    const auto size = static_cast<std::uint16_t>(3 * n);
    mfill(matrix, size, size, 0, 0.0);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) matrix->row[i][j] = 0.0;
    for (int i = 0; i < n; ++i) {
        double m[3][3];
        modmngr_rotation(points[3 * i], points[3 * i + 1], m);
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) matrix->row[3 * i + j][3 * i + k] = direction == 0 ? m[j][k] : m[k][j];
    }
    return 0;
}

static int modmngr_propagate_blocks(std::int16_t n, const double* points, double a, double b, int direction,
                                    const EngineMatrix* covariance, EngineMatrix* covarianceOut)
{
    if (!covariance || !covarianceOut) return 0;
    EngineMatrix* r = nullptr;
    const auto size = static_cast<std::uint16_t>(3 * n);
    if (mmalloc(size, size, 1, &r)) return -1;
    geodetic_rotation_blocks(n, points, a, b, direction, r);
    const int status = modmngr_propagate(r, covariance, covarianceOut);
    mfree(&r);
    return status;
}

int geodetic_to_cartesian(std::int16_t n, const double* points, const EngineMatrix* covariance, double a, double b,
                          double* xyz, EngineMatrix* covarianceOut)
{
    // The squared eccentricity comes from the two semi-axes. At the equator nu is a, so x at
    // longitude 0 is a + h; at the pole nu * (1 - e2) reduces to b, so z is b + h.
    const double e2 = 1.0 - b * b / (a * a);
    for (int i = 0; i < n; ++i) {
        const double phi = points[3 * i], lambda = points[3 * i + 1], h = points[3 * i + 2];
        const double sp = std::sin(phi);
        const double nu = a / std::sqrt(1.0 - e2 * sp * sp);
        xyz[3 * i] = (nu + h) * std::cos(phi) * std::cos(lambda);
        xyz[3 * i + 1] = (nu + h) * std::cos(phi) * std::sin(lambda);
        xyz[3 * i + 2] = (nu * (1.0 - e2) + h) * sp;
    }
    // This reads points again, so they must not share storage with xyz when a covariance is
    // passed.
    return modmngr_propagate_blocks(n, points, a, b, 1, covariance, covarianceOut);
}

// One earth-centred point to geodetic; -1 for a non-finite point or one that does not settle.
static int modmngr_to_geodetic(const double* p, double a, double b, double* out)
{
    out[0] = out[1] = out[2] = 0.0;
    const double x = p[0], y = p[1], z = p[2];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
    // On the polar axis rho is 0 and z / rho has no use, so the answer is set directly with
    // longitude 0. The centre itself counts as latitude +90 degrees at height -a.
    if (x == 0.0 && y == 0.0) {
        out[0] = z < 0.0 ? -MODMNGR_PI / 2.0 : MODMNGR_PI / 2.0;
        out[2] = z == 0.0 ? -a : std::fabs(z) - b;
        return 0;
    }
    const double e2 = 1.0 - b * b / (a * a);
    double lambda = std::atan2(y, x);
    // Longitude is reported from 0 to 2 pi: 10 degrees west becomes 350 degrees.
    if (lambda < 0.0) lambda += 2.0 * MODMNGR_PI;
    const double rho = std::sqrt(x * x + y * y);
    double h = std::sqrt(x * x + y * y + z * z) - a;
    double nu = a;
    // The iteration carries tan(phi) beside phi: sin(phi) and 1 / cos(phi) come from it by roots.
    double t = (z / rho) / (1.0 - e2 * nu / (nu + h));
    double phi = std::atan(t);
    for (int iteration = 0; iteration < MODMNGR_MAX_ITERATIONS; ++iteration) {
        const double secant = std::sqrt(1.0 + t * t);
        const double sp = t / secant;
        nu = a / std::sqrt(1.0 - e2 * sp * sp);
        const double hNew = rho * secant - nu;
        t = (z / rho) / (1.0 - e2 * nu / (nu + hNew));
        const double phiNew = std::atan(t);
        // Both values must settle. On an earth-sized ellipsoid in metres 1.57e-11 rad is about 0.1
        // mm on the ground, in line with the height limit.
        const bool settled = std::fabs(phiNew - phi) < 1.57e-11 && std::fabs(hNew - h) < 0.0001;
        phi = phiNew;
        h = hNew;
        if (settled) {
            out[0] = phi;
            out[1] = lambda;
            out[2] = h;
            return 0;
        }
    }
    return -1;
}

int cartesian_to_geodetic(std::int16_t n, const double* xyz, const EngineMatrix* covariance, double a, double b,
                          double* points, EngineMatrix* covarianceOut)
{
    int status = 0;
    // A bad point does not stop the loop: it is left as zeros while the others are converted, and
    // the covariance is then skipped. Each output triple is zeroed before its input is read, so
    // xyz and points must not overlap.
    for (int i = 0; i < n; ++i)
        if (modmngr_to_geodetic(xyz + 3 * i, a, b, points + 3 * i)) status = -1;
    if (status) return -1;
    return modmngr_propagate_blocks(n, points, a, b, 0, covariance, covarianceOut);
}

int local_to_cartesian_at(double latitude, double longitude, const double* origin, std::int16_t n, const double* neu,
                          const EngineMatrix* covariance, double* xyz, EngineMatrix* covarianceOut)
{
    double m[3][3];
    modmngr_rotation(latitude, longitude, m);
    // Multiplies by the transposed rotation. neu is read again for each component, so xyz must not
    // be the same array.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            xyz[3 * i + k] = m[0][k] * neu[3 * i] + m[1][k] * neu[3 * i + 1] + m[2][k] * neu[3 * i + 2] +
                             (origin ? origin[k] : 0.0);
    return modmngr_propagate_at(latitude, longitude, 1, n, covariance, covarianceOut);
}

int local_to_cartesian(double latitude, double longitude, std::int16_t n, const double* neu,
                       const EngineMatrix* covariance, double* xyz, EngineMatrix* covarianceOut)
{
    return local_to_cartesian_at(latitude, longitude, nullptr, n, neu, covariance, xyz, covarianceOut);
}

int cartesian_to_local_at(double latitude, double longitude, const double* origin, std::int16_t n, const double* xyz,
                          const EngineMatrix* covariance, double* neu, EngineMatrix* covarianceOut)
{
    double m[3][3];
    modmngr_rotation(latitude, longitude, m);
    for (int i = 0; i < n; ++i) {
        double d[3];
        // The triple is copied first, which allows neu and xyz to be the same array.
        for (int k = 0; k < 3; ++k) d[k] = xyz[3 * i + k] - (origin ? origin[k] : 0.0);
        for (int j = 0; j < 3; ++j) neu[3 * i + j] = m[j][0] * d[0] + m[j][1] * d[1] + m[j][2] * d[2];
    }
    return modmngr_propagate_at(latitude, longitude, 0, n, covariance, covarianceOut);
}

int cartesian_to_local(double latitude, double longitude, std::int16_t n, const double* xyz,
                       const EngineMatrix* covariance, double* neu, EngineMatrix* covarianceOut)
{
    return cartesian_to_local_at(latitude, longitude, nullptr, n, xyz, covariance, neu, covarianceOut);
}

// Azimuth runs from -pi to pi, from north towards east, and a point at the origin gets elevation
// 0. The covariance out is that of north, east and up, not of distance and angles. A failed
// propagation returns -1 with the polar values already written.
int cartesian_to_polar(double latitude, double longitude, const double* origin, std::int16_t n, const double* xyz,
                       const EngineMatrix* covariance, double* distance, double* azimuth, double* elevation,
                       EngineMatrix* covarianceOut)
{
    int status = 0;
    for (int i = 0; i < n; ++i) {
        double neu[3];
        cartesian_to_local_at(latitude, longitude, origin, 1, xyz + 3 * i, nullptr, neu, nullptr);
        distance[i] = std::sqrt(neu[0] * neu[0] + neu[1] * neu[1] + neu[2] * neu[2]);
        azimuth[i] = std::atan2(neu[1], neu[0]);
        elevation[i] = distance[i] > 0.0 ? std::asin(neu[2] / distance[i]) : 0.0;
    }
    if (modmngr_propagate_at(latitude, longitude, 0, n, covariance, covarianceOut)) status = -1;
    return status;
}

int difference_covariance(const EngineMatrix* c, int a, int b, EngineMatrix* out)
{
    mfill(out, 3, 3, 0, 0.0);
    if (a == 0 && b == 0) return -1;
    if (a == 0 || b == 0) {
        // Indexes a and b count from 1, and 0 stands for a point without covariance, so the other
        // point's block is the whole answer.
        const int first = (a == 0 ? b : a) - 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out->row[i][j] = c->row[first + i][first + j];
        return 0;
    }
    EngineMatrix *d = nullptr, *c6 = nullptr;
    if (mmalloc(3, 6, 1, &d) || mmalloc(6, 6, 1, &c6)) {
        mfree(&d);
        return -1;
    }
    const int fa = a - 1, fb = b - 1;
    for (int i = 0; i < 3; ++i) {
        // With D = [-I I] the result is Caa + Cbb - Cab - Cba, the covariance of b minus a. For
        // variances 4 and 9 with covariance 2 that is 4 + 9 - 2 - 2 = 9. The lower cross block is
        // taken from the upper one transposed, so only c's a-to-b block is read.
        d->row[i][i] = -1.0;
        d->row[i][i + 3] = 1.0;
        for (int j = 0; j < 3; ++j) {
            c6->row[i][j] = c->row[fa + i][fa + j];
            c6->row[i][j + 3] = c->row[fa + i][fb + j];
            c6->row[i + 3][j] = c->row[fa + j][fb + i];
            c6->row[i + 3][j + 3] = c->row[fb + i][fb + j];
        }
    }
    const int status = modmngr_propagate(d, c6, out);
    mfree(&d);
    mfree(&c6);
    return status;
}

double dms_to_radians(std::int16_t degrees, std::int16_t minutes, double seconds)
{
    double v;
    // The first nonzero field carries the sign: -33, 30, 0 gives -33.5 degrees and 0, -30, 0 gives
    // -0.5. With both leading fields zero, the seconds bring their own sign.
    if (degrees < 0)
        v = degrees - minutes / 60.0 - seconds / 3600.0;
    else if (minutes < 0)
        v = minutes / 60.0 - seconds / 3600.0;
    else
        v = degrees + minutes / 60.0 + seconds / 3600.0;
    return v * 0.017453292519943;
}

void radians_to_dms(double radians, std::int16_t* degrees, std::int16_t* minutes, double* seconds)
{
    const double v = radians * 57.29577951308200312;
    const double absolute = std::fabs(v);
    double d = std::floor(absolute);
    double rest = (absolute - d) * 60.0;
    double m = std::floor(rest);
    double s = (rest - m) * 60.0;
    *degrees = static_cast<std::int16_t>(d);
    *minutes = static_cast<std::int16_t>(m);
    *seconds = s;
    // Puts the sign on the first nonzero field, as dms_to_radians expects, because an integer zero
    // cannot hold it: -0.25 degrees becomes 0, -15, 0.
    if (v < 0.0) {
        if (*degrees != 0)
            *degrees = static_cast<std::int16_t>(-*degrees);
        else if (*minutes != 0)
            *minutes = static_cast<std::int16_t>(-*minutes);
        else
            *seconds = -*seconds;
    }
}
