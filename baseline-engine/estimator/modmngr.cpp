// The model manager: the observation rows of an epoch, and geodetic helpers.
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Turns an epoch's observation groups into rows of a least-squares system, and converts points and
// their covariances between earth-centred, geodetic and local north-east-up frames. The
// conversions share one rotation and one covariance step; angles are in radians, and a null
// covariance skips propagation. Row building first gives the ambiguities their parameters, then
// combines station values, ambiguities and ionosphere row by row. Partials go to the run's design
// matrix, observed minus computed to its residual vector, and extra variance onto its cofactor
// diagonal. These matrices belong to the run, so each build replaces the design and residuals of
// the one before.
static constexpr double MODMNGR_PI = 3.14159265358979323846;
static constexpr int MODMNGR_MAX_ITERATIONS = 20;

// The rotation from earth-centred to north, east, up at a latitude and longitude.
static void modmngr_rotation(double latitude, double longitude, double m[3][3])
{
    // The rows of m are the unit vectors north, east and up in earth-centred axes. The matrix is
    // orthonormal, so its transpose is its inverse, and callers swap indices to go the other way.
    // At latitude 0 and longitude 0, north is (0, 0, 1), east (0, 1, 0) and up (1, 0, 0).
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    m[0][0] = -sp * cl; m[0][1] = -sp * sl; m[0][2] = cp;
    m[1][0] = -sl;      m[1][1] = cl;       m[1][2] = 0.0;
    m[2][0] = cp * cl;  m[2][1] = cp * sl;  m[2][2] = sp;
}

// out = R C R^T through temporary matrices; -1 without memory.
static int modmngr_propagate(const EngineMatrix* r, const EngineMatrix* c, EngineMatrix* out)
{
    EngineMatrix *rc = nullptr, *rt = nullptr;
    // The second allocation runs only after the first has succeeded, so on failure rc is the one
    // matrix that may be held.
    if (mmalloc(r->rows, c->columns, 1, &rc) || mmalloc(r->columns, r->rows, 1, &rt)) {
        mfree(&rc);
        return -1;
    }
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
    // Covariances are optional: with either one null there is nothing to propagate, and that
    // counts as success.
    if (!covariance || !covarianceOut) return 0;
    EngineMatrix* r = nullptr;
    const auto size = static_cast<std::uint16_t>(3 * n);
    if (mmalloc(size, size, 1, &r)) return -1;
    double m[3][3];
    modmngr_rotation(latitude, longitude, m);
    // One 3x3 block per point goes on the diagonal, all from the same m. Direction 0 turns
    // earth-centred into local axes; any other value places the transpose, for the way back.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r->row[3 * i + j][3 * i + k] = direction == 0 ? m[j][k] : m[k][j];
    const int status = modmngr_propagate(r, covariance, covarianceOut);
    mfree(&r);
    return status;
}

// Unlike modmngr_propagate_at, each point here gets the rotation of its own latitude and
// longitude, read from the first two values of its triple; the height is not used. The matrix must
// have room for 3n by 3n entries.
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

// The points must be geodetic, in radians, whichever way the covariance is turned, because the
// rotation angles come from them. The covariance on the geodetic side is therefore in north, east
// and up lengths, not in radians of latitude and longitude.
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

// Closed formula on the ellipsoid with semi-axes a and b. The points must stay unchanged until the
// end when a covariance is passed, since the rotation blocks read them again after xyz has been
// written.
int geodetic_to_cartesian(std::int16_t n, const double* points, const EngineMatrix* covariance, double a, double b,
                          double* xyz, EngineMatrix* covarianceOut)
{
    const double e2 = 1.0 - b * b / (a * a);
    for (int i = 0; i < n; ++i) {
        const double phi = points[3 * i], lambda = points[3 * i + 1], h = points[3 * i + 2];
        const double sp = std::sin(phi);
        // nu is the radius of curvature in the prime vertical. At the equator it equals a, so x
        // and y lie at a + h from the axis; at a pole it is a * a / b, and nu * (1 - e2) becomes
        // b, which gives z = b + h.
        const double nu = a / std::sqrt(1.0 - e2 * sp * sp);
        xyz[3 * i] = (nu + h) * std::cos(phi) * std::cos(lambda);
        xyz[3 * i + 1] = (nu + h) * std::cos(phi) * std::sin(lambda);
        xyz[3 * i + 2] = (nu * (1.0 - e2) + h) * sp;
    }
    return modmngr_propagate_blocks(n, points, a, b, 1, covariance, covarianceOut);
}

// One earth-centred point to geodetic; -1 for a non-finite point or one that does not settle.
static int modmngr_to_geodetic(const double* p, double a, double b, double* out)
{
    // Clearing the result first means that a point that fails reads as zeros. It also means out
    // must not overlap p, which is read only afterwards.
    out[0] = out[1] = out[2] = 0.0;
    const double x = p[0], y = p[1], z = p[2];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
    // On the polar axis rho would be zero and z / rho undefined, so the answer is set directly:
    // latitude plus or minus 90 degrees, longitude 0, height |z| - b. The earth's centre gets +90
    // degrees and height -a.
    if (x == 0.0 && y == 0.0) {
        out[0] = z < 0.0 ? -MODMNGR_PI / 2.0 : MODMNGR_PI / 2.0;
        out[2] = z == 0.0 ? -a : std::fabs(z) - b;
        return 0;
    }
    const double e2 = 1.0 - b * b / (a * a);
    double lambda = std::atan2(y, x);
    // Longitudes are returned from 0 up to 2 pi, so 90 degrees west comes out as 270 degrees.
    if (lambda < 0.0) lambda += 2.0 * MODMNGR_PI;
    const double rho = std::sqrt(x * x + y * y);
    // Starting values: the height above a sphere of radius a, with nu set to a. They only need to
    // be near enough for the loop below to settle.
    double h = std::sqrt(x * x + y * y + z * z) - a;
    double nu = a;
    // The iteration carries tan(phi) beside phi: sin(phi) and 1 / cos(phi) come from it by roots.
    double t = (z / rho) / (1.0 - e2 * nu / (nu + h));
    double phi = std::atan(t);
    // Each pass takes sin(phi) from the last tangent, renews nu and the height from rho = (nu + h)
    // * cos(phi), and then renews the tangent with both. After the last allowed pass without
    // agreement the point counts as failed.
    for (int iteration = 0; iteration < MODMNGR_MAX_ITERATIONS; ++iteration) {
        const double secant = std::sqrt(1.0 + t * t);
        const double sp = t / secant;
        nu = a / std::sqrt(1.0 - e2 * sp * sp);
        const double hNew = rho * secant - nu;
        t = (z / rho) / (1.0 - e2 * nu / (nu + hNew));
        const double phiNew = std::atan(t);
        // Latitude and height must both stand still. With axes in metres, 1.57e-11 radians is
        // about 0.1 mm on the ground, which matches the 0.0001 allowed for the height.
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
    // A failing point does not stop the loop, so the others are still converted and the failed
    // ones are left as zeros. The covariance is then not propagated. It has to come after the loop
    // in any case, because its rotations are taken at the geodetic points just found.
    int status = 0;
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
    // Multiplies by the transpose of m, hence the sum down its columns, then adds the origin. A
    // null origin turns vectors without shifting them. xyz must not overlap neu, because its first
    // component is written before the others have read their input.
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
        // All three differences are taken before anything is written, so xyz and neu may be the
        // same array.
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

// The covariance returned is that of north, east and up, not of distance and angles. If its
// propagation fails, -1 comes back although the polar values are already filled in.
int cartesian_to_polar(double latitude, double longitude, const double* origin, std::int16_t n, const double* xyz,
                       const EngineMatrix* covariance, double* distance, double* azimuth, double* elevation,
                       EngineMatrix* covarianceOut)
{
    int status = 0;
    for (int i = 0; i < n; ++i) {
        double neu[3];
        cartesian_to_local_at(latitude, longitude, origin, 1, xyz + 3 * i, nullptr, neu, nullptr);
        distance[i] = std::sqrt(neu[0] * neu[0] + neu[1] * neu[1] + neu[2] * neu[2]);
        // The azimuth runs from north towards east and stays between -pi and pi: a point due west
        // gives -pi / 2. It is not moved to the 0 to 2 pi range used for longitudes.
        azimuth[i] = std::atan2(neu[1], neu[0]);
        // A point at the origin has no direction; the test avoids dividing by zero and reports
        // elevation 0.
        elevation[i] = distance[i] > 0.0 ? std::asin(neu[2] / distance[i]) : 0.0;
    }
    if (modmngr_propagate_at(latitude, longitude, 0, n, covariance, covarianceOut)) status = -1;
    return status;
}

// a and b are the 1-based positions of two points' first coordinates in c, and 0 stands for a
// point without entries there. The result is the covariance of point b minus point a, and out is
// cleared to 3 by 3 before any failure is returned.
int difference_covariance(const EngineMatrix* c, int a, int b, EngineMatrix* out)
{
    mfill(out, 3, 3, 0, 0.0);
    if (a == 0 && b == 0) return -1;
    // A point without entries adds no uncertainty, so the difference has just the other point's
    // 3x3 block.
    if (a == 0 || b == 0) {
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
    // With D = [-I I] the product D C D^T gives Caa + Cbb - Cab - Cab^T. For one axis with
    // variances 4 and 9 and covariance 2 that is 4 + 9 - 2 - 2 = 9.
    const int fa = a - 1, fb = b - 1;
    for (int i = 0; i < 3; ++i) {
        d->row[i][i] = -1.0;
        d->row[i][i + 3] = 1.0;
        for (int j = 0; j < 3; ++j) {
            c6->row[i][j] = c->row[fa + i][fa + j];
            c6->row[i][j + 3] = c->row[fa + i][fb + j];
            // The lower left block is the transpose of the upper right, read from the same place
            // in c, so only the cross block at rows a and columns b has to be filled.
            c6->row[i + 3][j] = c->row[fa + j][fb + i];
            c6->row[i + 3][j + 3] = c->row[fb + i][fb + j];
        }
    }
    const int status = modmngr_propagate(d, c6, out);
    mfree(&d);
    mfree(&c6);
    return status;
}

// The sign is carried by the first field that is not zero, and the fields after it are given as
// magnitudes. So -12, 30, 0 is -12.5 degrees, and 0, -30, 36 is -0.5 - 0.01 = -0.51 degrees.
double dms_to_radians(std::int16_t degrees, std::int16_t minutes, double seconds)
{
    double v;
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
    // The fields are split from the absolute value, since floor on a negative angle would round
    // away from zero: -0.51 would give -1 degree instead of 0.
    const double v = radians * 57.29577951308200312;
    const double absolute = std::fabs(v);
    double d = std::floor(absolute);
    double rest = (absolute - d) * 60.0;
    double m = std::floor(rest);
    double s = (rest - m) * 60.0;
    *degrees = static_cast<std::int16_t>(d);
    *minutes = static_cast<std::int16_t>(m);
    *seconds = s;
    // Puts the sign on the first non-zero field, the form dms_to_radians reads: -0.51 degrees
    // becomes 0, -30, 36. Negative zero degrees could not be held in an integer.
    if (v < 0.0) {
        if (*degrees != 0)
            *degrees = static_cast<std::int16_t>(-*degrees);
        else if (*minutes != 0)
            *minutes = static_cast<std::int16_t>(-*minutes);
        else
            *seconds = -*seconds;
    }
}

// ---- observation rows


namespace {

const char* const kModelModule = "modmngr";

// Adds rather than sets, so contributions that meet in one column combine: a group shared by both
// arcs of a pair gets -1 and +1 and cancels to 0. The used size grows to cover the entry, and an
// entry beyond the capacity is dropped silently. Columns count from 0 here, while parameter
// positions count from 1 with 0 for none, so callers test the position before subtracting 1.
void modelAdd(EngineMatrix* a, int r, int c, double value)
{
    if (!a || r >= a->row_capacity || c >= a->column_capacity) return;
    a->row[r][c] += value;
    a->rows = static_cast<std::uint16_t>(std::max<int>(a->rows, r + 1));
    a->columns = static_cast<std::uint16_t>(std::max<int>(a->columns, c + 1));
}

// Callers divide by the result, so a failed lookup or a zero coefficient yields 1.0.
double modelL1CodeCoefficient()
{
    const std::uint8_t l1Code[2] = {OBSKIND_CODE, COMB_L1};
    double k = 1.0;
    if (ionomngr_coefficient(l1Code, &k) != 0 || k == 0.0) k = 1.0;
    return k;
}

// The bounds are the matrix's used rows and columns, not its capacity, so the cofactor must be
// sized before the rows are built. The value is added to whatever variance the diagonal already
// holds.
void modelAddCofactor(EstimatorRun* run, int r, double value)
{
    EngineMatrix* q = run->lsq_obs_cofactor;
    if (q && r < q->rows && r < q->columns) q->row[r][r] += value;
}

// The ambiguity columns of a row for the pair's two current arcs (and their group records): sign
// at the first arc's parameter and -sign at the second's, each used arc and parameter-carrying
// group counted. Without resolution only the counts change.
void modelAmbiguityColumns(EstimatorRun* run, EngineMatrix* a, int r, AmbArc* const arcs[2], bool resolve, double sign)
{
    (void)run;
    for (int side = 0; side < 2; ++side) {
        AmbArc* arc = arcs[side];
        if (!arc) continue;
        const double s = side == 0 ? sign : -sign;
        ++arc->use_count;
        if (resolve && arc->param_index) modelAdd(a, r, arc->param_index - 1, s);
        if (AmbArc* g = arc->group; g && g->param_index) {
            ++g->use_count;
            if (resolve) modelAdd(a, r, g->param_index - 1, s);
        }
    }
}

// The ionosphere term's columns in row r: the ambiguity arcs (and their groups) of the satellite
// pair in the two phase observables of the baseline's combination, with +c and -c at the first
// observable's reference and other satellite and -c and +c at the second's. The term's rows are
// no observations of those ambiguities: their counts stay.
std::int16_t modelIonoColumns(EstimatorRun* run, RunBaseline* baseline, EngineMatrix* a, int r,
                              const std::int16_t pair[2], double c)
{
    const std::int16_t* sources = baseline->combination_obs_index;
    for (int k = 0; k < 2; ++k) {
        if (sources[k] < 0) continue;
        RunObservable* source = &baseline->observables[sources[k]];
        // Ambiguities that are not being estimated have no columns to move with, so such an
        // observable is passed over.
        if (!source->ambiguities || !(source->obs_param_flags & PARAM_AMBIGUITIES)) continue;
        AmbArc* arcs[2] = {};
        double value = 0.0;
        if (const std::int16_t st = amb_dd_value(run, source, pair, arcs, &value); st != 0) return st;
        const double sign = k == 0 ? c : -c;
        for (int side = 0; side < 2; ++side) {
            const AmbArc* arc = arcs[side];
            if (!arc) continue;
            // With c = 0.5 the first observable's arcs get +0.5 and -0.5, the second's -0.5 and
            // +0.5. A group record takes the same value as its arc.
            const double v = side == 0 ? sign : -sign;
            if (arc->param_index) modelAdd(a, r, arc->param_index - 1, v);
            if (const AmbArc* g = arc->group; g && g->param_index) modelAdd(a, r, g->param_index - 1, v);
        }
    }
    return 0;
}

// Whether a row's satellite pair can carry its ambiguity: both satellites have an arc at the
// epoch. A pair without one is left out of the epoch as a group the station records left out.
bool modelPairUsable(const EstimatorRun* run, const RunBaseline* baseline, const RunObservable& obs,
                     const std::int16_t pair[2])
{
    // Epoch differences take the satellites' offsets only.
    if (stat_epoch_differenced(run->differencing)) return true;
    const std::uint8_t kind = obs.observable[0];
    if (kind != 3 && kind != OBSKIND_PHASE && kind != OBSKIND_PHASE_MINUS_CODE) return true;
    const std::int16_t* sources = baseline->combination_obs_index;
    // The ionosphere residual is formed from two phase observables, so the pair needs its arcs in
    // both of them. Where ambiguity records are missing there is nothing to test, and the pair
    // passes.
    if (obs.observable[1] == COMB_IONO_RESIDUAL && sources[0] >= 0 && sources[1] >= 0) {
        const RunObservable& first = baseline->observables[sources[0]];
        const RunObservable& second = baseline->observables[sources[1]];
        if (!first.ambiguities || !second.ambiguities) return true;
        return amb_pair_at_epoch(&first, pair) && amb_pair_at_epoch(&second, pair);
    }
    return !obs.ambiguities || amb_pair_at_epoch(&obs, pair);
}

} // namespace

// Returns 0, 12 for bad input or the status of the call that failed. After a failure the rows
// before it are already in the matrices and their arcs' use counts are raised, so the result must
// not be used as a complete epoch.
std::int16_t model_build_rows(EstimatorRun* run, RunBaseline* baseline, std::int16_t obsIndex,
                              const ObsVectorEntry* rows, std::uint16_t rowCount, int writeResiduals)
{
    if (!run || !baseline || obsIndex < 0 || obsIndex >= baseline->observable_count || (rowCount && !rows) ||
        !run->lsq_design || !run->lsq_residuals || !run->statistics) {
        trace_error(kModelModule, __LINE__);
        return 12;
    }
    RunObservable& obs = baseline->observables[obsIndex];
    const std::uint8_t kind = obs.observable[0], comb = obs.observable[1];
    const std::uint32_t flags = obs.obs_param_flags;
    const ObsManager* mgr = run->obs_manager;
    // An empty row list needs no current epoch; it just leaves empty matrices.
    if (rowCount && (!mgr || !mgr->currentEpoch)) {
        trace_error(kModelModule, __LINE__);
        return 12;
    }
    // New ambiguity parameters widen the state and may move the design matrix: every pair's arcs
    // become parameters before the first row is written.
    if ((flags & PARAM_AMBIGUITIES) && (kind == 3 || kind == OBSKIND_PHASE || kind == OBSKIND_PHASE_MINUS_CODE)) {
        const std::int16_t* sources = baseline->combination_obs_index;
        for (std::uint16_t r = 0; r < rowCount; ++r) {
            if (rows[r].current < 0 || rows[r].current >= obsmngr_header(mgr->currentEpoch)->count) continue;
            const ObsRecord& rec = obsmngr_records(mgr->currentEpoch)[rows[r].current];
            const std::int16_t svPair[2] = {rec.reference, rec.satellite};
            // Skipped pairs must not create parameters here, as the main loop writes no row for
            // them and the parameter would have no observation from it.
            if (!modelPairUsable(run, baseline, obs, svPair)) continue;
            double value = 0.0;
            std::int16_t st = 0;
            if (comb == COMB_IONO_RESIDUAL && sources[0] >= 0 && sources[1] >= 0) {
                RunObservable* first = &baseline->observables[sources[0]];
                RunObservable* second = &baseline->observables[sources[1]];
                if (first->ambiguities && second->ambiguities) {
                    // Null in place of the arcs: only the effect of giving them parameters is
                    // wanted, and the value is discarded.
                    st = amb_dd_value(run, first, svPair, nullptr, &value);
                    if (st == 0) st = amb_dd_value(run, second, svPair, nullptr, &value);
                }
            } else if (obs.ambiguities) {
                st = amb_dd_value(run, &obs, svPair, nullptr, &value);
            }
            if (st != 0) {
                trace_error(kModelModule, __LINE__);
                return st;
            }
        }
    }
    // Fetched after the pass above, because a pointer taken earlier could refer to a design matrix
    // that has since moved.
    EngineMatrix* a = run->lsq_design;
    EngineMatrix* l = run->lsq_residuals;
    // Both start with no rows or columns; modelAdd widens the design as entries arrive.
    mfill(a, 0, 0, 1, 0.0);
    mfill(l, 0, 0, 1, 0.0);
    const bool ionoResidual = comb == COMB_IONO_RESIDUAL;
    const bool ionoEstimated = (baseline->baseline_param_flags & PARAM_IONOSPHERE) && (flags & PARAM_IONOSPHERE);
    const std::uint16_t antcal = run->antcal_coef_count;
    std::vector<double> antcalPartials(antcal);
    EstimatorSeams& seams = estimator_seams();
    for (std::uint16_t r = 0; r < rowCount; ++r) {
        const ObsVectorEntry& row = rows[r];
        if (r >= l->row_capacity) {
            trace_error(kModelModule, __LINE__);
            return 12;
        }
        // The row is counted and zeroed before any reason to skip it arises. A group left out
        // therefore keeps an empty row, and row r goes on matching rows[r] and the cofactor's
        // diagonal entry r.
        l->rows = static_cast<std::uint16_t>(r + 1);
        l->columns = 1;
        l->row[r][0] = 0.0;
        if (row.current < 0 || row.current >= obsmngr_header(mgr->currentEpoch)->count) {
            trace_error(kModelModule, __LINE__);
            return 12;
        }
        const ObsRecord& rec = obsmngr_records(mgr->currentEpoch)[row.current];
        GroupModel m{};
        m.antcal_partials = antcal ? antcalPartials.data() : nullptr;
        const std::int16_t status = stat_group_values(run, flags, row.current, &m);
        if (status == -1) continue;  // the group is left out of the epoch
        {
            // Tested before the remaining statuses, so an unusable pair is skipped even if its
            // station values ended in an error.
            const std::int16_t pair[2] = {rec.reference, rec.satellite};
            if (!modelPairUsable(run, baseline, obs, pair)) continue;
        }
        if (status != 0) {
            trace_error(kModelModule, __LINE__);
            return status;
        }
        // Each effect takes one of two ways: an estimated one gets design columns and is added to
        // computed, any other is subtracted from observed. The residual is the same both ways: 100
        // observed with a range of 98 leaves 2. The flags decide only whether parameters can
        // absorb it.
        double observed = row.value, computed = 0.0;
        const int receivers[2] = {rec.receiver1, rec.receiver2};
        auto file = [&](int side) -> RunFile* {
            const int k = receivers[side];
            return k >= 0 && k < run->file_count ? &run->files[k] : nullptr;
        };
        // The remaining kinds and the ionosphere residual are differences of measurements over the
        // same path, in which range, troposphere and antenna terms have no part here.
        if ((kind == 1 || kind == OBSKIND_CODE || kind == OBSKIND_PHASE) && !ionoResidual) {
            if (flags & PARAM_COORDINATES) {
                for (int side = 0; side < 2; ++side) {
                    const RunFile* f = file(side);
                    // A station without a position parameter is held fixed: it gets no columns,
                    // though the range difference still counts in full.
                    if (!f || !f->position_param) continue;
                    // The partials are added as they come, so their sign for the base or rover
                    // side must already be in them. A position parameter of 4 fills columns 3, 4
                    // and 5.
                    const double* p = side == 0 ? m.base_partials : m.rover_partials;
                    for (int c = 0; c < 3; ++c) modelAdd(a, r, f->position_param - 1 + c, p[c]);
                }
                computed += m.range_diff;
            } else {
                observed -= m.range_diff;
            }
            if (flags & PARAM_ZENITH_DELAYS) {
                for (int side = 0; side < 2; ++side) {
                    const RunFile* f = file(side);
                    if (!f || !f->tropo_param) continue;
                    // Each interval has its own delay parameter, laid out in sequence: first
                    // parameter 10 and interval index 2 give column 10 - 1 + 2 = 11.
                    modelAdd(a, r, f->tropo_param - 1 + f->tropo_interval_index,
                             side == 0 ? m.base_tropo_partial : m.rover_tropo_partial);
                }
                computed += m.tropo_diff;
            } else {
                observed -= m.tropo_diff;
            }
            if (flags & PARAM_ANTENNA_CALIBRATION) {
                for (int side = 0; side < 2; ++side) {
                    const RunFile* f = file(side);
                    if (!f || !f->antcal_param) continue;
                    for (std::uint16_t j = 0; j < antcal; ++j) modelAdd(a, r, f->antcal_param - 1 + j, antcalPartials[j]);
                }
                computed += m.antenna_diff;
            } else {
                observed -= m.antenna_diff;
            }
        }
        const std::int16_t svPair[2] = {rec.reference, rec.satellite};
        if (kind == 3 || kind == OBSKIND_PHASE || kind == OBSKIND_PHASE_MINUS_CODE) {
            double ambiguity = 0.0;
            const std::int16_t* sources = baseline->combination_obs_index;
            const bool resolve = (flags & PARAM_AMBIGUITIES) != 0;
            if (ionoResidual && sources[0] >= 0 && sources[1] >= 0) {
                double a1 = 0.0, a2 = 0.0;
                RunObservable* first = &baseline->observables[sources[0]];
                RunObservable* second = &baseline->observables[sources[1]];
                if (first->ambiguities && second->ambiguities) {
                    AmbArc* arcs1[2] = {};
                    AmbArc* arcs2[2] = {};
                    std::int16_t st = amb_dd_value(run, first, svPair, arcs1, &a1);
                    if (st == 0) st = amb_dd_value(run, second, svPair, arcs2, &a2);
                    if (st != 0) {
                        trace_error(kModelModule, __LINE__);
                        return st;
                    }
                    // The term is the first ambiguity minus the second, so the two sets of columns
                    // have opposite signs. The calls are made without resolution too, because they
                    // also count the arcs' use.
                    modelAmbiguityColumns(run, a, r, arcs1, resolve, -1.0);
                    modelAmbiguityColumns(run, a, r, arcs2, resolve, 1.0);
                    // A term that is only corrected carries the candidates' corrections in the
                    // validation's table (resolved terms have their columns in the design).
                    if (!resolve) {
                        // Both pairs are handed over with the second satellite's arc first, the
                        // reverse of the order in which they were filled.
                        const AmbArc* const p1[2] = {arcs1[1], arcs1[0]};
                        const AmbArc* const p2[2] = {arcs2[1], arcs2[0]};
                        dd_table_fill(run, &obs, r, p1, p2);
                    }
                } else if (seams.amb_dd_value) {
                    // Without ambiguity records on both sources the values come from the seam, and
                    // no columns or counts are touched. With no seam installed the ambiguity stays
                    // zero.
                    std::int16_t st = seams.amb_dd_value(run, baseline, sources[0], svPair, &a1);
                    if (st == 0) st = seams.amb_dd_value(run, baseline, sources[1], svPair, &a2);
                    if (st != 0) {
                        trace_error(kModelModule, __LINE__);
                        return st;
                    }
                }
                ambiguity = a1 - a2;
                if (resolve) {
                    // The group's ionosphere value, divided by the L1 code coefficient, serves as
                    // a standard deviation: 0.06 with a coefficient of 2 adds 0.03 squared, or
                    // 0.0009.
                    const double k = modelL1CodeCoefficient();
                    modelAddCofactor(run, r, (m.iono_diff / k) * (m.iono_diff / k));
                }
            } else if (obs.ambiguities) {
                AmbArc* arcs[2] = {};
                if (const std::int16_t st = amb_dd_value(run, &obs, svPair, arcs, &ambiguity); st != 0) {
                    trace_error(kModelModule, __LINE__);
                    return st;
                }
                modelAmbiguityColumns(run, a, r, arcs, resolve, -1.0);
                if (!resolve) {
                    const AmbArc* const p1[2] = {arcs[1], arcs[0]};
                    // A single observable has just one pair of arcs, so the second pair is passed
                    // as nulls.
                    const AmbArc* const none[2] = {nullptr, nullptr};
                    dd_table_fill(run, &obs, r, p1, none);
                }
            } else if (seams.amb_dd_value) {
                if (const std::int16_t st = seams.amb_dd_value(run, baseline, obsIndex, svPair, &ambiguity); st != 0) {
                    trace_error(kModelModule, __LINE__);
                    return st;
                }
            }
            if (resolve)
                computed += ambiguity;
            else
                observed -= ambiguity;
        }
        if (kind != 6) {
            if (ionoEstimated) {
                double value = 0.0, variance = 0.0, a1 = 0.0, a2 = 0.0;
                const std::int16_t st =
                    ionomngr_pseudo_observation(run, baseline, obsIndex, &rec, svPair, &value, &variance, &a1, &a2);
                // Three outcomes: 0 brings a usable term with its variance, -1 means that this
                // group has none, and anything else ends the build.
                if (st == 0) {
                    computed += value;
                    modelAddCofactor(run, r, variance);
                    // The term is the phases' geometry-free difference less the two combinations'
                    // ambiguities, scaled by the coefficient: it moves with the ambiguities it
                    // was formed with, +c and -c at the first combination's two arcs, -c and +c
                    // at the second's (their groups alike).
                    if (const std::int16_t st2 = modelIonoColumns(run, baseline, a, r, svPair, obs.iono_coefficient);
                        st2 != 0) {
                        trace_error(kModelModule, __LINE__);
                        return st2;
                    }
                } else if (st == -1) {
                    // The row is kept without a correction, but the larger cofactor lowers its
                    // weight in line with the ionosphere left in it.
                    const double k = modelL1CodeCoefficient();
                    modelAddCofactor(run, r, (m.iono_diff / k) * (m.iono_diff / k));
                } else {
                    trace_error(kModelModule, __LINE__);
                    return st;
                }
            } else if (baseline->baseline_iono && obs.iono_kind != 0) {
                double value = 0.0;
                // Kind 2 scales the station records' ionosphere value by the observable's
                // coefficient and adds no variance; kind 1 uses the pseudo-observation and its
                // variance.
                if (obs.iono_kind == 2) {
                    value = m.iono_diff * obs.iono_coefficient;
                } else if (obs.iono_kind == 1) {
                    double variance = 0.0, a1 = 0.0, a2 = 0.0;
                    const std::int16_t st = ionomngr_pseudo_observation(run, baseline, obsIndex, &rec, svPair, &value,
                                                                        &variance, &a1, &a2);
                    if (st == 12) {
                        trace_error(kModelModule, __LINE__);
                        return 12;
                    }
                    // Here only status 12 is fatal. After any other failure the value is reset, so
                    // nothing the call may have written is subtracted, and the row goes on
                    // uncorrected.
                    if (st == 0)
                        modelAddCofactor(run, r, variance);
                    else
                        value = 0.0;
                }
                observed -= value;
            }
        }
        l->row[r][0] = observed - computed;
        // Residuals of the ionosphere residual observable are written in test mode only.
        if (writeResiduals && (!ionoResidual || test_mode_enabled())) {
            if (const std::int16_t st = model_write_residual(run, &row, obsIndex, observed - computed); st != 0) return st;
        }
    }
    // Done once after the loop, when all the variances added above are on the diagonal. The
    // condition names the cases in which a row may have received one.
    if (ionoEstimated || (baseline->baseline_iono && obs.iono_kind == 1) || ionoResidual) {
        if (run->lsq_obs_cofactor) ionomngr_scale_cofactor(baseline, obsIndex, run->lsq_obs_cofactor);
    }
    return 0;
}

// Needs an open residual file and a current epoch. Only a negative row->current is refused here,
// so the caller must have checked it against the epoch's record count, as model_build_rows does.
std::int16_t model_write_residual(EstimatorRun* run, const ObsVectorEntry* row, std::int16_t obsIndex, double residual)
{
    std::FILE* file = control_residual_file();
    const ObsManager* mgr = run ? run->obs_manager : nullptr;
    if (!file || !mgr || !mgr->currentEpoch || !row || row->current < 0) {
        trace_error(kModelModule, __LINE__);
        return 12;
    }
    const ObsEpochHeader* h = obsmngr_header(mgr->currentEpoch);
    const ObsRecord& rec = obsmngr_records(mgr->currentEpoch)[row->current];
    // Turns a satellite index into its number, from the manager's list if the index lies within
    // it, otherwise from the run's. 0 means no satellite, as for a negative index.
    auto satellite = [&](int index) -> std::uint8_t {
        if (index < 0) return 0;
        if (mgr->svs && index < mgr->svCount) return mgr->svs[index];
        return run->sv_list && index < run->sv_count ? run->sv_list[index] : 0;
    };
    SsfResidual out{};
    // Epochs are numbered from the start of the span, rounded to the nearest interval: 44.9 s at
    // 15 s gives 2.99 + 0.5, cut to 3. Without a positive interval the number is 0.
    const double epoch = run->epoch_interval > 0.0
                             ? std::trunc(gps_time_diff(&h->time, &run->span_start) / run->epoch_interval + 0.5)
                             : 0.0;
    // Clamped before the cast, because converting a floating value outside the 16-bit range is
    // undefined. Times before the span start become epoch 0 and late ones stop at 65535.
    out.epoch = static_cast<std::uint16_t>(std::clamp(epoch, 0.0, 65535.0));
    out.residual = static_cast<float>(residual);
    out.codes[0] = static_cast<std::uint8_t>(rec.receiver1);
    out.codes[1] = static_cast<std::uint8_t>(rec.receiver2);
    out.codes[2] = satellite(rec.reference);
    out.satellite = satellite(rec.satellite);
    out.stage = static_cast<std::uint8_t>(obsIndex);
    unsigned char image[64];
    int length = 0;
    // The record is first encoded into the buffer, and the file is written only if that succeeds,
    // so a failed encoding leaves the file untouched.
    if (ssf_record_out(SSF_RESIDUAL, &out, sizeof out, image, sizeof image, &length) != 0 ||
        ssf_write_record(file, image, SSF_RESIDUAL, static_cast<std::int16_t>(length)) != 0) {
        trace_error(kModelModule, __LINE__);
        return 12;
    }
    return 0;
}
