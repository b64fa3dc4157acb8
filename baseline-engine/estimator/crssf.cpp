// Distribution functions of the engine's statistical tests.
#include "baseline-engine/estimator/crssf.h"

#include <cmath>

// Computes probabilities and quantiles of the normal, chi-square, F and Student's t distributions.
// Log-gamma feeds the incomplete gamma and beta functions; the chi-square distribution function
// rests on the former, the F one on the latter. Quantiles start from a closed approximation built
// on the normal quantile and, for small degrees of freedom or a non-central case, are refined
// numerically. The stat_ functions return 0 or -1 and write their result through a pointer that is
// zeroed first, so check the status before using the value. No state is kept between calls.
static constexpr int CRSSF_ITMAX = 100;
static constexpr double CRSSF_EPS = 3e-7;
// exp(690.8) is about 1e300 and exp(-690.8) about 1e-300, so a clamped result neither overflows
// nor becomes zero. NaN fails both comparisons and passes through.
static constexpr double CRSSF_EXP_LIMIT = 690.8;
static constexpr double CRSSF_P_LOW = 1e-6;
static constexpr double CRSSF_P_HIGH = 0.999999;
static constexpr double CRSSF_X_MIN = 1e-6;
static constexpr int CRSSF_REFINE_STEPS = 40;
static constexpr double CRSSF_REFINE_TOL = 1e-6;
static constexpr double CRSSF_PI = 3.14159265358979323846;

// exp() with its argument kept inside the double range.
static double crssf_exp(double v)
{
    if (v < -CRSSF_EXP_LIMIT) v = -CRSSF_EXP_LIMIT;
    if (v > CRSSF_EXP_LIMIT) v = CRSSF_EXP_LIMIT;
    return std::exp(v);
}

static double crssf_clamp_p(double p)
{
    // Quantiles at exactly 0 or 1 may be infinite, so the ends are pulled inside. Only values
    // outside the open interval are replaced: 0 becomes 1e-6, while 1e-9 is kept.
    if (!(p > 0.0)) return CRSSF_P_LOW;
    if (p >= 1.0) return CRSSF_P_HIGH;
    return p;
}

static double crssf_clamp01(double v)
{
    if (v < 0.0) return 0.0;
    if (v > 1.0) return 1.0;
    return v;
}

// ln Gamma(x) by the Lanczos series for positive x. At x = 1, tmp and the closing logarithm are
// both about 4.6476 and cancel to 0, as ln Gamma(1) must.
int stat_gammln(double x, double* result)
{
    *result = 0.0;
    // The negated comparison also turns NaN away.
    if (!(x > 0.0)) return -1;
    static const double crssf_cof[6] = {76.18009173, -86.50532033, 24.01409822,
                                        -1.231739516, 0.00120858003, -5.36382e-06};
    const double y = x - 1.0;
    double tmp = y + 5.5;
    tmp -= (y + 0.5) * std::log(tmp);
    double ser = 1.0;
    for (int j = 0; j < 6; ++j) ser += crssf_cof[j] / (y + j + 1.0);
    *result = -tmp + std::log(2.50662827465 * ser);
    return 0;
}

// Works in logarithms because the gamma function itself overflows a double beyond about 171. For a
// = 2, b = 3 this is 1 * 2 / 24 = 1/12.
int stat_beta(double a, double b, double* result)
{
    *result = 0.0;
    double la, lb, lab;
    if (stat_gammln(a, &la) || stat_gammln(b, &lb) || stat_gammln(a + b, &lab)) return -1;
    *result = crssf_exp(la + lb - lab);
    return 0;
}

// Continued fraction of the incomplete beta function, without the power factor that crssf_betai
// multiplies in. Each pass applies one even and one odd coefficient and stops when the value
// changes by less than 3e-7 relatively.
int stat_betacf(double a, double b, double x, double* result)
{
    *result = 0.0;
    const double qab = a + b, qap = a + 1.0, qam = a - 1.0;
    double am = 1.0, bm = 1.0, az = 1.0;
    double bz = 1.0 - qab * x / qap;
    for (int m = 1; m <= CRSSF_ITMAX; ++m) {
        const double em = m, tem = em + em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((qap + tem) * (a + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        const double aold = az;
        // The recurrence is rescaled by bpp below to keep its terms from overflowing, so a zero or
        // infinite divisor must end it. After the division bz is 1 by definition.
        if (bpp == 0.0 || !std::isfinite(bpp)) return -1;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < CRSSF_EPS * std::fabs(az)) {
            *result = az;
            return 0;
        }
    }
    return -1;
}

// The incomplete beta function's parameters with their log-gamma values, worked out once for
// every x evaluated with the same a and b.
struct CrssfBetaParams {
    double a, b;
    double lab, la, lb;  // ln Gamma of a + b, a and b
    bool valid;          // a and b positive and their log-gamma values computed
};

// On refused input valid stays false. The || chain stops at the first failure, leaving later
// logarithms at their initial 0.
static CrssfBetaParams crssf_beta_params(double a, double b)
{
    CrssfBetaParams k{a, b, 0.0, 0.0, 0.0, false};
    if (a > 0.0 && b > 0.0)
        k.valid = !(stat_gammln(a + b, &k.lab) || stat_gammln(a, &k.la) || stat_gammln(b, &k.lb));
    return k;
}

static int crssf_betai(const CrssfBetaParams& k, double x, double* result)
{
    *result = 0.0;
    const double a = k.a, b = k.b;
    if (!(x >= 0.0 && x <= 1.0) || !(a > 0.0) || !(b > 0.0)) return -1;
    double bt = 0.0;
    // At the ends log(0) is avoided. bt stays 0, so the branches below give exactly 0 for x = 0
    // and 1 for x = 1.
    if (x != 0.0 && x != 1.0) {
        if (!k.valid) return -1;
        bt = crssf_exp(k.lab - k.la - k.lb + a * std::log(x) + b * std::log(1.0 - x));
    }
    double cf;
    // The fraction converges quickly only below this limit; above it the symmetry I_x(a, b) = 1 -
    // I_(1-x)(b, a) is used. With a = 1, b = 3 the limit is 1/3, so x = 0.5 takes the mirrored
    // branch and gives 0.875.
    if (x < (a + 1.0) / (a + b + 2.0)) {
        if (stat_betacf(a, b, x, &cf)) return -1;
        *result = bt * cf / a;
    } else {
        if (stat_betacf(b, a, 1.0 - x, &cf)) return -1;
        *result = 1.0 - bt * cf / b;
    }
    return 0;
}

int stat_betai(double a, double b, double x, double* result)
{
    *result = 0.0;
    if (!(x >= 0.0 && x <= 1.0) || !(a > 0.0) || !(b > 0.0)) return -1;
    return crssf_betai(crssf_beta_params(a, b), x, result);
}

// Lower incomplete gamma P(a, x) by its power series, with ln Gamma(a) returned in gln. For a = 1,
// x = 1 the sum 1 + 1/2 + 1/6 + ... is e - 1, and the factor exp(-1) makes it 0.632.
int stat_gser(double a, double x, double* result, double* gln)
{
    *result = 0.0;
    *gln = 0.0;
    if (stat_gammln(a, gln)) return -1;
    if (x < 0.0 || std::isnan(x)) return -1;
    // P(a, 0) is 0, already stored; going on would take log(0).
    if (x == 0.0) return 0;
    double ap = a, del = 1.0 / a, sum = del;
    for (int n = 1; n <= CRSSF_ITMAX; ++n) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * CRSSF_EPS) {
            *result = sum * crssf_exp(-x + a * std::log(x) - *gln);
            return 0;
        }
    }
    return -1;
}

// Upper incomplete gamma Q(a, x) by continued fraction, the complement of what stat_gser returns.
// Callers wanting P must subtract it from 1.
int stat_gcf(double a, double x, double* result, double* gln)
{
    *result = 0.0;
    *gln = 0.0;
    if (stat_gammln(a, gln)) return -1;
    if (!(x > 0.0)) return -1;
    double gold = 0.0, fac = 1.0, b1 = 1.0, b0 = 0.0, a0 = 1.0, a1 = x;
    for (int n = 1; n <= CRSSF_ITMAX; ++n) {
        const double an = n, ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const double anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        // Scaling by 1 / a1 keeps the recurrence in range, and b1 / a1 is the current value of the
        // fraction. When a1 is zero there is no such value, so the pass is skipped without a
        // convergence test.
        if (a1 != 0.0) {
            fac = 1.0 / a1;
            const double g = b1 * fac;
            if (std::fabs((g - gold) / g) < CRSSF_EPS) {
                *result = crssf_exp(-x + a * std::log(x) - *gln) * g;
                return 0;
            }
            gold = g;
        }
    }
    return -1;
}

int stat_gammp(double a, double x, double* result)
{
    *result = 0.0;
    if (!(x >= 0.0) || !(a > 0.0)) return -1;
    double v, gln;
    // The series converges fast for x below a + 1, the continued fraction above it.
    if (x < a + 1.0) {
        if (stat_gser(a, x, &v, &gln)) return -1;
        *result = v;
    } else {
        if (stat_gcf(a, x, &v, &gln)) return -1;
        *result = 1.0 - v;
    }
    return 0;
}

int stat_gammq(double a, double x, double* result)
{
    *result = 0.0;
    double p;
    if (stat_gammp(a, x, &p)) return -1;
    *result = 1.0 - p;
    return 0;
}

// Rational approximation in the tail probability q, with an absolute error below about 4.5e-4; the
// sign is restored at the end. For p = 0.975, q is 0.025, t is 2.716 and the result 1.9604.
int stat_normal_inverse(double p, double* result)
{
    *result = 0.0;
    if (std::isnan(p)) return -1;
    double q = p > 0.5 ? 1.0 - p : p;
    // p at or beyond 0 or 1 would make the logarithm infinite or meaningless; it is answered as a
    // tail of 1e-6, roughly -4.75 or 4.75.
    if (q <= 0.0) q = CRSSF_P_LOW;
    if (q >= 1.0) q = CRSSF_P_HIGH;
    const double t = std::sqrt(std::log(1.0 / (q * q)));
    const double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                             (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
    *result = p < 0.5 ? -z : z;
    return 0;
}

// The (non-central) F distribution through its central approximation, set up once for any
// number of x: the degrees of freedom as the incomplete beta function takes them, with their
// log-gamma values.
struct CrssfF {
    double nu1;
    double lambda;
    // Remains 0 unless lambda is positive, the only case in which crssf_f_cdf divides by it.
    double shift;  // nu1 + lambda
    double a;      // nu1, or its central equivalent
    double b;      // nu2
    CrssfBetaParams beta;
};

static CrssfF crssf_f(std::int32_t nu1, double lambda, std::int32_t nu2)
{
    CrssfF f{};
    f.nu1 = nu1;
    f.lambda = lambda;
    f.a = nu1;
    f.b = nu2;
    if (lambda > 0.0) {
        f.shift = f.a + lambda;
        // Replaces the non-central numerator by a central one with adjusted degrees of freedom:
        // nu1 = 4, lambda = 2 gives 36 / 8 = 4.5. shift must be taken first, since a is
        // overwritten here.
        f.a = (f.a + lambda) * (f.a + lambda) / (f.a + 2.0 * lambda);
    }
    f.beta = crssf_beta_params(f.b / 2.0, f.a / 2.0);
    return f;
}

// The degrees of freedom and x checked by the caller (not NaN).
static int crssf_f_cdf(const CrssfF& f, double x, double* result)
{
    *result = 0.0;
    if (x <= 0.0) x = CRSSF_X_MIN;
    // The central equivalent needs x reduced by nu1 / (nu1 + lambda): with 4 and 2, x = 3 becomes
    // 2.
    if (f.lambda > 0.0) x = x * f.nu1 / f.shift;
    double i;
    // With nu2 / 2 as first parameter the beta function yields the upper tail, hence the
    // complement below. For nu1 = nu2 = 2 and x = 1 both are 0.5.
    if (crssf_betai(f.beta, f.b / (f.b + f.a * x), &i)) return -1;
    *result = crssf_clamp01(1.0 - i);
    return 0;
}

int stat_f_cdf(double x, std::int32_t nu1, double lambda, std::int32_t nu2, double* result)
{
    *result = 0.0;
    if (nu1 < 1 || nu2 < 1 || std::isnan(x) || std::isnan(lambda)) return -1;
    return crssf_f_cdf(crssf_f(nu1, lambda, nu2), x, result);
}

// The distribution function a quantile is refined against.
struct CrssfCdf {
    int kind;  // 0 F, 1 chi-square
    std::int32_t nu1;
    std::int32_t nu2;
    double lambda;
    CrssfF f;  // kind 0
    // The F parameters are worked out once here, so the many evaluations of a refinement do not
    // repeat the log-gammas. For chi-square f stays zeroed and is not read.
    CrssfCdf(int kind, std::int32_t nu1, std::int32_t nu2, double lambda)
        : kind(kind), nu1(nu1), nu2(nu2), lambda(lambda), f(kind == 0 ? crssf_f(nu1, lambda, nu2) : CrssfF{})
    {
    }
    int operator()(double x, double* p) const
    {
        if (kind != 0) return stat_chi2_cdf(x, nu1, lambda, p);
        *p = 0.0;
        if (std::isnan(x)) return -1;
        return crssf_f_cdf(f, x, p);
    }
};

// Brackets and bisects cdf(x) = p starting around the approximation x. Answers -1 when the
// distribution function fails, else 0 with the refined value, or the approximation when the
// bracketing or the bisection does not finish within its steps.
static int crssf_refine(const CrssfCdf& cdf, double p, bool sameSignOnly, double* x)
{
    double x1 = 0.875 * *x, x2 = 1.125 * *x, f1, f2;
    if (cdf(x1, &f1) || cdf(x2, &f2)) return -1;
    f1 -= p;
    f2 -= p;
    // The strict form demands a rise through p from x1 to x2; the looser one also accepts an end
    // that hits p exactly.
    auto bracketed = [&] { return sameSignOnly ? !(f1 * f2 > 0.0) : (f1 < 0.0 && f2 > 0.0); };
    int steps = 0;
    while (!bracketed()) {
        if (steps++ == CRSSF_REFINE_STEPS) return 0;
        // The end whose probability is nearer p moves outwards by 1.6 times the width. From x = 8
        // the bracket is 7 to 9, and moving the upper end gives 12.2.
        if (std::fabs(f2) <= std::fabs(f1)) {
            x2 += 1.6 * (x2 - x1);
            if (x2 < CRSSF_X_MIN) x2 = CRSSF_X_MIN;
            if (cdf(x2, &f2)) return -1;
            f2 -= p;
        } else {
            x1 += 1.6 * (x1 - x2);
            if (x1 < CRSSF_X_MIN) x1 = CRSSF_X_MIN;
            if (cdf(x1, &f1)) return -1;
            f1 -= p;
        }
    }
    double rtb, dx;
    // rtb starts at the end below p and dx carries the sign towards the other end, so the halving
    // works in either orientation.
    if (f1 < 0.0) {
        rtb = x1;
        dx = x2 - x1;
    } else {
        rtb = x2;
        dx = x1 - x2;
    }
    for (int j = 0; j < CRSSF_REFINE_STEPS; ++j) {
        dx *= 0.5;
        const double xmid = rtb + dx;
        double fmid;
        if (cdf(xmid, &fmid)) return -1;
        fmid -= p;
        if (fmid <= 0.0) rtb = xmid;
        if (std::fabs(dx) < CRSSF_REFINE_TOL || std::fabs(fmid) < CRSSF_REFINE_TOL) {
            *x = xmid < CRSSF_X_MIN ? CRSSF_X_MIN : xmid;
            return 0;
        }
    }
    // Forty halvings bring dx below 1e-6 unless the bracket is wider than about 1.1 million; then
    // x keeps the approximation.
    return 0;
}

int stat_f_inverse(double p, std::int32_t nu1, double lambda, std::int32_t nu2, double* result)
{
    *result = 0.0;
    if (nu1 < 1 || nu2 < 1 || std::isnan(p) || std::isnan(lambda)) return -1;
    p = crssf_clamp_p(p);
    double z;
    if (stat_normal_inverse(p, &z)) return -1;
    double a = nu1, b = nu2;
    if (lambda > 0.0) a = (a + lambda) * (a + lambda) / (a + 2.0 * lambda);
    // The start formula divides by a - 1 and b - 1, so one degree of freedom cannot enter as it
    // is. The substitutes shape only the starting point; the refinement uses the real degrees.
    if (a < 2.0 && b < 2.0) {
        a = b = 1.25;
    } else {
        if (a < 2.0) a = 2.0;
        if (b < 2.0) b = 2.0;
    }
    const double h = 2.0 / (1.0 / (a - 1.0) + 1.0 / (b - 1.0));
    const double l = (z * z - 3.0) / 6.0;
    const double w = z * std::sqrt(h + l) / h -
                     (1.0 / (a - 1.0) - 1.0 / (b - 1.0)) * (l + 0.8333333333 - 2.0 / (3.0 * h));
    double x = crssf_exp(2.0 * w);
    // With a = b = 1.25, h is 0.25, and p near 0.5 makes l about -0.5, so the square root is NaN.
    // The negated test catches that and starts the search at 1e-6.
    if (!(x > 0.0)) x = CRSSF_X_MIN;
    if (nu1 < 200 || nu2 < 200 || lambda > 0.0) {
        if (crssf_refine(CrssfCdf{0, nu1, nu2, lambda}, p, false, &x)) return -1;
    }
    *result = x;
    return 0;
}

int stat_chi2_cdf(double x, std::int32_t nu, double lambda, double* result)
{
    *result = 0.0;
    if (nu < 1 || std::isnan(x) || std::isnan(lambda)) return -1;
    double c = nu;
    if (x <= 0.0) x = CRSSF_X_MIN;
    if (lambda > 0.0) {
        // Scales x and the degrees of freedom to a central equivalent: nu = 4, lambda = 2 gives k
        // = 0.75, c = 4.5, and x = 8 becomes 6.
        const double k = 1.0 / (lambda / (nu + lambda) + 1.0);
        c = (nu + lambda) * k;
        x *= k;
    }
    double v;
    if (stat_gammp(c / 2.0, x / 2.0, &v)) return -1;
    *result = crssf_clamp01(v);
    return 0;
}

int stat_chi2_inverse(double p, std::int32_t nu, double lambda, double* result)
{
    *result = 0.0;
    if (nu < 1 || std::isnan(p) || std::isnan(lambda)) return -1;
    p = crssf_clamp_p(p);
    double z;
    if (stat_normal_inverse(p, &z)) return -1;
    double c = nu;
    if (lambda > 0.0) c = (nu + lambda) / (lambda / (nu + lambda) + 1.0);
    const double h = 0.222222222222222 / c;
    const double r = z * std::sqrt(h) + 1.0 - h;
    // Wilson-Hilferty cube: c = 10 and z = 1.96 give r = 1.270 and x = 20.48. Few degrees and a
    // small p can make r negative, which the next line replaces.
    double x = c * r * r * r;
    if (!(x > 0.0)) x = CRSSF_X_MIN;
    if (nu < 40 || lambda > 0.0) {
        if (crssf_refine(CrssfCdf{1, nu, 0, lambda}, p, true, &x)) return -1;
    }
    *result = x;
    return 0;
}

// The exact two-sided probability P(|T| <= t) of Student's t with nu degrees of freedom at the
// angle theta = atan(t / sqrt(nu)), and its derivative in theta.
static void crssf_t_probability(double theta, std::int32_t nu, double* value, double* slope)
{
    const double s = std::sin(theta), c = std::cos(theta);
    double sum = 0.0, dsum = 0.0;
    // Sum of a_k s c^m (m = k - 2) and of its derivative c^(m+1) - m s^2 c^(m-1).
    const int first = nu % 2 == 0 ? 2 : 3;
    double ak = 1.0;
    // The factors run 1, 1/2, 3/8 for even nu and 1, 2/3 for odd. With nu = 1 the loop does not
    // run and the probability is just 2 theta / pi.
    for (int k = first; k <= nu; k += 2) {
        if (k > first) ak *= (k - 3.0) / (k - 2.0);
        const int m = k - 2;
        sum += ak * s * std::pow(c, m);
        dsum += ak * (std::pow(c, m + 1) - (m > 0 ? m * s * s * std::pow(c, m - 1) : 0.0));
    }
    if (nu % 2 == 0) {
        *value = sum;
        *slope = dsum;
    } else {
        *value = 2.0 / CRSSF_PI * (theta + sum);
        *slope = 2.0 / CRSSF_PI * (1.0 + dsum);
    }
}

int stat_t_inverse(double p, std::int32_t nu, double* result)
{
    *result = 0.0;
    if (nu < 1 || std::isnan(p)) return -1;
    p = crssf_clamp_p(p);
    double z;
    // p is two-sided, so half of the remainder lies in each tail: p = 0.95 asks for the normal
    // quantile at 0.975.
    if (stat_normal_inverse(1.0 - (1.0 - p) / 2.0, &z)) return -1;
    const double n = nu, z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
    double t = z + (z3 + z) / (4.0 * n) + (5.0 * z5 + 16.0 * z3 + 3.0 * z) / (96.0 * n * n) +
               (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z) / (384.0 * n * n * n) +
               (79.0 * z9 + 776.0 * z7 + 1482.0 * z5 - 1920.0 * z3 - 945.0 * z) / (92160.0 * n * n * n * n);
    if (!(t > 0.0)) t = CRSSF_X_MIN;
    if (nu < 11) {
        // Newton's method in the angle. It is bounded: when it does not settle inside the first
        // quadrant the expansion stands.
        double theta = std::atan(t / std::sqrt(n));
        bool settled = false;
        for (int step = 0; step < CRSSF_ITMAX; ++step) {
            double a, da;
            crssf_t_probability(theta, nu, &a, &da);
            if (!(da != 0.0) || !std::isfinite(da)) break;
            const double d = (a - p) / da;
            theta -= d;
            // Outside 0 to pi/2 the tangent no longer gives a positive finite t; leaving unsettled
            // keeps the expansion's value. NaN ends here too.
            if (!(theta > 0.0 && theta < CRSSF_PI / 2.0)) break;
            // The correction is already applied when its size is tested, so the final angle is
            // better than the 0.001 limit suggests. For nu = 1, p = 0.5 the angle is pi/4 and t is
            // 1.
            if (!(std::fabs(d) > 0.001)) {
                settled = true;
                break;
            }
        }
        if (settled) {
            t = std::sqrt(n) * std::tan(theta);
            if (!(t > 0.0)) t = CRSSF_X_MIN;
        }
    }
    *result = t;
    return 0;
}
