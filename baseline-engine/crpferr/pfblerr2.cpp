/*
 * Rotates a baseline's covariance into local axes, scales the standard errors by empirical
 * formulas and computes an error ellipse. The precision function calls the covariance function
 * first, takes square roots of the diagonal, then picks a formula by model set and solution type.
 * The ellipse function calls neither, but its inputs have the form of the sigmaN, sigmaE and ne
 * outputs. The two intercepts are writable globals, read on each call for set 1, type 5.
 */
#include "baseline-engine/crpferr/pfblerr2.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>

double pfblerr2_intercept_east = 0.0;
double pfblerr2_intercept_up = 0.0;

namespace {

constexpr const char* PFBLERR2_MODULE = "pfblerr2";
constexpr double PFBLERR2_A = 6378137.0;
constexpr double PFBLERR2_B = 6356752.314245179;

int pfblerr2_fail(int line)
{
    trace_error(PFBLERR2_MODULE, line);
    return -1;
}

// Equals exp(intercept) * sigma^slope, with sigma in metres. For sigma 0.01, slope 0.79 and
// intercept -0.3 it is exp(-3.638 - 0.3), about 0.0195. A sigma of 0 gives 0 as long as the slope
// is positive.
double pfblerr2_power_law(double sigma, double slope, double intercept)
{
    return std::exp(slope * std::log(sigma) + intercept);
}

}  // namespace

int pfblerr2_local_covariance(const double* vector, const double* covariance, const double* origin, double* local)
{
    if (!vector || !covariance || !origin || !local) return pfblerr2_fail(__LINE__);
    const double end[3] = {origin[0] + vector[0], origin[1] + vector[1], origin[2] + vector[2]};
    double llh[3] = {};
    // The axes are those at the vector's end, not at its origin. All failures return before the
    // first write to local.
    if (cartesian_to_geodetic(1, end, nullptr, PFBLERR2_A, PFBLERR2_B, llh, nullptr) != 0) return pfblerr2_fail(__LINE__);
    const double sp = std::sin(llh[0]), cp = std::cos(llh[0]), sl = std::sin(llh[1]), cl = std::cos(llh[1]);
    // Rows: north, east, up in earth-centred components.
    const double r[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0.0}, {cp * cl, cp * sl, sp}};
    double rc[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) rc[i][j] += r[i][k] * covariance[3 * k + j];
    // The product R C is complete in rc before local is written, so local may be the same array as
    // covariance.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0.0;
            for (int k = 0; k < 3; ++k) v += rc[i][k] * r[j][k];
            local[3 * i + j] = v;
        }
    // Exactly symmetric.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) local[3 * j + i] = local[3 * i + j];
    return 0;
}

int pfblerr2_precision(const double* vector, const double* covariance, const double* origin, double* north,
                       double* east, double* up, double* ne, double* sigmaN, double* sigmaE, int modelSet,
                       int solutionType)
{
    // A null argument returns before the outputs are zeroed, so they then keep their old values.
    if (!vector || !covariance || !origin || !north || !east || !up || !ne || !sigmaN || !sigmaE)
        return pfblerr2_fail(__LINE__);
    *north = *east = *up = *ne = *sigmaN = *sigmaE = 0.0;
    double local[9];
    if (pfblerr2_local_covariance(vector, covariance, origin, local) != 0) return -1;
    *ne = local[1];
    const double sn = std::sqrt(local[0]), se = std::sqrt(local[4]), su = std::sqrt(local[8]);
    *sigmaN = sn;
    *sigmaE = se;
    const double km = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]) / 1000.0;
    if (modelSet == 1 && solutionType == 8) {
        *north = sn * (0.26 * km + 2.75);
        *east = se * (0.26 * km + 4.55);
        *up = su * (0.26 * km + 5.55);
    } else if (modelSet == 1 && solutionType == 5) {
        // The exponent falls as the baseline grows: 0.79 at 1 km, about 0.68 at 10 km.
        const double slope = 0.9 - 0.11 * std::pow(km, 0.3);
        *north = pfblerr2_power_law(sn, slope, -0.3);
        *east = pfblerr2_power_law(se, slope, pfblerr2_intercept_east);
        *up = pfblerr2_power_law(su, slope, pfblerr2_intercept_up);
    } else if (modelSet == 0 && solutionType == 8) {
        *north = 1.16 * sn;
        *east = 1.18 * se;
        *up = 2.25 * su;
    } else if (modelSet == 0 && solutionType == 5) {
        const double k1 = std::pow(km, 0.1), k2 = std::pow(km, 0.2);
        *north = pfblerr2_power_law(sn, 2.17 - 1.25 * k1, 6.07 - 4.53 * k1);
        *east = pfblerr2_power_law(se, 1.44 - 0.61 * k2, 3.41 - 2.12 * k2);
        *up = pfblerr2_power_law(su, 2.0 - 0.66 * k1, 5.91 - 2.22 * k1);
    } else {
        return pfblerr2_fail(__LINE__);
    }
    return 0;
}

int pfblerr2_error_ellipse(double sigmaA, double sigmaB, double covarianceAB, double* semiMajor, double* semiMinor,
                           double* orientation)
{
    if (!semiMajor || !semiMinor || !orientation) return pfblerr2_fail(__LINE__);
    const double d = sigmaA * sigmaA, e = sigmaB * sigmaB, f = covarianceAB;
    // h + g and h - g are the eigenvalues of the 2 x 2 covariance matrix. Errors of 0.03 and 0.04
    // without covariance give h = 0.00125 and g = 0.00035, hence axes of 0.04 and 0.03. A negative
    // h - g is taken as a minor axis of 0.
    const double g = std::sqrt((d - e) * (d - e) / 4.0 + f * f), h = (d + e) / 2.0;
    *semiMajor = std::sqrt(h + g);
    *semiMinor = h - g >= 0.0 ? std::sqrt(h - g) : 0.0;
    // The axes' direction is undefined only for a circle: both the variance difference and the
    // covariance vanish against the variances themselves.
    double o = 0.0;
    const double scale = 1e-12 * (d + e);
    if (std::fabs(e - d) > scale || std::fabs(f) > scale) {
        // Half of atan2 plus pi/2 already lies in 0..pi. With the larger variance on the second
        // axis and f = 0 the result is pi/2; with it on the first axis it is pi.
        o = std::atan2(2.0 * f, e - d) / 2.0 + M_PI / 2.0;
        if (o > M_PI) o -= M_PI;
        if (o < 0.0) o += M_PI;
    }
    *orientation = o;
    return 0;
}
