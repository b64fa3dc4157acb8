// The distribution functions against scipy.stats over probabilities and degrees of freedom 1 to
// 1000, and the values the engine's tests rely on.
#include "baseline-engine/estimator/crssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace statistics_test {

// Evaluates each Python expression (scipy.stats imported as stats) and answers the values.
std::vector<double> scipy(const std::vector<std::string>& expressions)
{
    // The directory has to outlive the Python process, since both the script and the requests are
    // read from it.
    suite_testing::TempDir dir;
    std::string input;
    // One expression a line, and one value a line comes back in the same order; callers match
    // values to requests by position alone.
    for (const std::string& e : expressions) input += e + "\n";
    const std::string requests = dir.write("requests.txt", input);
    // repr prints enough digits to give back the same double, so the oracle loses nothing on the
    // way through text.
    const std::string script = dir.write(
        "oracle.py",
        "import sys, warnings\nwarnings.simplefilter('ignore')\nfrom scipy import stats\n"
        "for line in open(sys.argv[1]):\n    print(repr(float(eval(line))))\n");
    std::vector<double> values;
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script + " " + requests).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose waits for the process. An expression that raises an exception ends Python with a
        // non-zero status and is reported here.
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) values.push_back(std::strtod(line.c_str(), nullptr));
    EXPECT_EQ(values.size(), expressions.size());
    // If values are missing, the rest is filled with NaN. Callers can then index without running
    // past the end, and a comparison with NaN fails instead of passing unnoticed.
    values.resize(expressions.size(), NAN);
    return values;
}

// Seventeen significant digits identify a double exactly, so scipy evaluates at the same argument
// as the engine and rounding of the text adds no error.
std::string text(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

const std::vector<double> kProbabilities = {0.001, 0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975, 0.99, 0.999};
// The pairs 10 and 11, 39 and 40, 199 and 200 stand on either side of the points where the
// quantile functions change their method.
const std::vector<int> kDegrees = {1, 2, 3, 4, 5, 7, 10, 11, 15, 20, 30, 39, 40, 50, 100, 199, 200, 300, 500, 1000};

TEST(Statistics, ValuesTheTestsRelyOn)
{
    // The starting value is none of the expected results, so an output that is not written cannot
    // pass.
    double v = -1;
    EXPECT_EQ(stat_normal_inverse(0.975, &v), 0);
    EXPECT_NEAR(v, 1.959964, 4.5e-4);
    EXPECT_EQ(stat_normal_inverse(0.025, &v), 0);
    EXPECT_NEAR(v, -1.959964, 4.5e-4);
    EXPECT_EQ(stat_normal_inverse(0.5, &v), 0);
    EXPECT_NEAR(v, 0.0, 4.5e-4);
    EXPECT_EQ(stat_chi2_inverse(0.95, 1, 0, &v), 0);
    EXPECT_NEAR(v, 3.841, 1e-3);
    EXPECT_EQ(stat_chi2_inverse(0.95, 10, 0, &v), 0);
    EXPECT_NEAR(v, 18.307, 1e-3);
    EXPECT_EQ(stat_f_inverse(0.95, 5, 0, 10, &v), 0);
    EXPECT_NEAR(v, 3.3258, 1e-3);
    double p = -1;
    // The quantile just found goes back through the distribution function and must return the
    // probability it came from.
    EXPECT_EQ(stat_f_cdf(v, 5, 0, 10, &p), 0);
    EXPECT_NEAR(p, 0.95, 1e-5);
    // The probability of t is two-sided: 0.95 lies between -2.228 and 2.228, which is the
    // one-sided quantile of 0.975.
    EXPECT_EQ(stat_t_inverse(0.95, 10, &v), 0);
    EXPECT_NEAR(v, 2.228, 1e-3);
    // A probability of 1 is taken as 0.999999, of 0 as 1e-6.
    double one, almost;
    EXPECT_EQ(stat_chi2_inverse(1.0, 5, 0, &one), 0);
    EXPECT_EQ(stat_chi2_inverse(0.999999, 5, 0, &almost), 0);
    // Exact equality is right here: both calls work with the same probability and so take the same
    // steps.
    EXPECT_EQ(one, almost);
    EXPECT_EQ(stat_t_inverse(0.0, 5, &one), 0);
    EXPECT_EQ(stat_t_inverse(1e-6, 5, &almost), 0);
    EXPECT_EQ(one, almost);
}

TEST(Statistics, FailuresLeaveTheOutputZero)
{
    double v;
    // Each call is made with the output at 7, so the 0 seen here was written by the failing
    // function itself. The argument is evaluated before the body runs, so v already holds the
    // result of the call.
    const auto fails = [&](int status) {
        EXPECT_EQ(status, -1);
        EXPECT_EQ(v, 0.0);
    };
    v = 7; fails(stat_chi2_inverse(0.95, 0, 0, &v));
    v = 7; fails(stat_chi2_cdf(3.0, 0, 0, &v));
    v = 7; fails(stat_f_inverse(0.95, 0, 0, 10, &v));
    v = 7; fails(stat_f_inverse(0.95, 5, 0, 0, &v));
    v = 7; fails(stat_f_cdf(3.0, 5, 0, -2, &v));
    v = 7; fails(stat_t_inverse(0.95, 0, &v));
    // The incomplete beta function takes x from 0 to 1 only; both ends themselves are valid and
    // are tested with the special functions.
    v = 7; fails(stat_betai(2, 3, 1.5, &v));
    v = 7; fails(stat_betai(2, 3, -0.1, &v));
    // The incomplete gamma functions need a positive shape and an x that is not negative.
    v = 7; fails(stat_gammp(2, -1, &v));
    v = 7; fails(stat_gammp(0, 1, &v));
    v = 7; fails(stat_gammq(-1, 1, &v));
    v = 7; fails(stat_gammln(0, &v));
    double gln = 7;
    v = 7; fails(stat_gser(2, -1, &v, &gln));
    // Near the median of a large shape the series and the continued fraction do not settle
    // within their 100 terms: that is a failure, never a value.
    v = 7; fails(stat_chi2_cdf(1000, 1000, 0, &v));
    // The same holds for the quantile, which needs the distribution function near that median.
    v = 7; fails(stat_chi2_inverse(0.5, 1000, 2, &v));
    // The series of P at x = 0 is 0.
    EXPECT_EQ(stat_gser(2, 0, &v, &gln), 0);
    EXPECT_EQ(v, 0.0);
    // The second output is the logarithm of gamma at the shape, and gamma of 2 is 1.
    EXPECT_NEAR(gln, 0.0, 1e-9);
}

TEST(Statistics, SpecialFunctions)
{
    for (double x : {0.05, 0.5, 1.0, 1.5, 2.0, 3.7, 10.0, 55.5, 171.0, 500.0, 1e4}) {
        double v;
        ASSERT_EQ(stat_gammln(x, &v), 0);
        // The tolerance is relative for large values but never below 1e-9, because the logarithm
        // of gamma is 0 at 1 and at 2, where a purely relative one would allow no error at all.
        EXPECT_NEAR(v, std::lgamma(x), 1e-9 * std::max(1.0, std::fabs(std::lgamma(x)))) << x;
    }
    double b;
    ASSERT_EQ(stat_beta(2.5, 3.5, &b), 0);
    EXPECT_NEAR(b, std::exp(std::lgamma(2.5) + std::lgamma(3.5) - std::lgamma(6.0)), 1e-10);
    struct Case { double a, b, x; };
    // Besides ordinary points the list has very unequal parameters, x close to an end, and the
    // ends 0 and 1 themselves, where the results are 0 and 1.
    const std::vector<Case> cases = {{0.5, 0.5, 0.2}, {1, 1, 0.7}, {2, 5, 0.1}, {5, 2, 0.9}, {30, 40, 0.45},
                                     {100, 3, 0.97}, {0.5, 500, 0.001}, {2, 3, 0}, {2, 3, 1}};
    std::vector<std::string> requests;
    // scipy takes x first and the parameters after it, the engine's function takes x last.
    for (const Case& c : cases) requests.push_back("stats.beta.cdf(" + text(c.x) + "," + text(c.a) + "," + text(c.b) + ")");
    const std::vector<double> shapes = {0.5, 1, 3, 10, 50};
    const std::vector<double> points = {0.1, 1, 2.9, 4, 9, 11, 40, 80};
    for (double a : shapes)
        for (double x : points) requests.push_back("stats.gamma.cdf(" + text(x) + "," + text(a) + ")");
    const std::vector<double> oracle = scipy(requests);
    // A single index runs through both groups: nine beta values first, then forty gamma values.
    // The loops below must therefore nest in the same order as those that built the requests.
    std::size_t k = 0;
    for (const Case& c : cases) {
        double v;
        ASSERT_EQ(stat_betai(c.a, c.b, c.x, &v), 0);
        EXPECT_NEAR(v, oracle[k++], 1e-6) << c.a << " " << c.b << " " << c.x;
    }
    for (double a : shapes)
        for (double x : points) {
            double p, q;
            ASSERT_EQ(stat_gammp(a, x, &p), 0);
            ASSERT_EQ(stat_gammq(a, x, &q), 0);
            EXPECT_NEAR(p, oracle[k], 1e-6) << a << " " << x;
            // P and Q have to complement each other to rounding error, far closer than either
            // agrees with the oracle.
            EXPECT_NEAR(p + q, 1.0, 1e-15);
            ++k;
        }
}

TEST(Statistics, NormalQuantileWithinItsApproximation)
{
    std::vector<double> ps;
    // The steps run from 1e-6 to 0.987501, and the next would exceed 1. The list after it adds
    // points further out in both tails.
    for (double p = 1e-6; p < 1.0; p += 0.0125) ps.push_back(p);
    for (double p : {1e-5, 1e-4, 0.999, 0.99999}) ps.push_back(p);
    std::vector<std::string> requests;
    for (double p : ps) requests.push_back("stats.norm.ppf(" + text(p) + ")");
    const std::vector<double> oracle = scipy(requests);
    for (std::size_t k = 0; k < ps.size(); ++k) {
        double z;
        ASSERT_EQ(stat_normal_inverse(ps[k], &z), 0);
        EXPECT_NEAR(z, oracle[k], 4.5e-4) << ps[k];
    }
}

TEST(Statistics, CentralDistributionFunctions)
{
    // The engine's value and a description for the message, kept at the same index as its request
    // to scipy.
    struct Ours { double value; std::string what; };
    std::vector<Ours> ours;
    std::vector<std::string> requests;
    for (double x : {0.01, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 100.0, 300.0, 1000.0, 1500.0})
        for (int n : kDegrees) {
            double v;
            // Value and request are added together or not at all. A failed call adds neither, so
            // the two lists stay in step.
            if (stat_chi2_cdf(x, n, 0, &v) == 0) {
                ours.push_back({v, "chi2 " + text(x) + " " + std::to_string(n)});
                requests.push_back("stats.chi2.cdf(" + text(x) + "," + std::to_string(n) + ")");
            } else {
                // Only where the shape is large and x near its median.
                EXPECT_GE(n, 500);
                // The failure is accepted only for x between half and one and a half times the
                // degrees of freedom; anywhere else it is an error.
                EXPECT_NEAR(x / n, 1.0, 0.5);
            }
            for (int m : kDegrees) {
                // Dividing by n puts the F argument on the scale of the chi-square one: x = 10
                // with n = 5 is tested at F = 2. Unlike chi-square, F has to succeed for every
                // pair.
                const double f = x / n;
                ASSERT_EQ(stat_f_cdf(f, n, 0, m, &v), 0) << f << " " << n << " " << m;
                ours.push_back({v, "F " + text(f) + " " + std::to_string(n) + " " + std::to_string(m)});
                requests.push_back("stats.f.cdf(" + text(f) + "," + std::to_string(n) + "," + std::to_string(m) + ")");
            }
        }
    const std::vector<double> oracle = scipy(requests);
    for (std::size_t k = 0; k < ours.size(); ++k) EXPECT_NEAR(ours[k].value, oracle[k], 1e-6) << ours[k].what;
}

// The quantiles: where a refinement runs, the distribution at the quantile is p within 1e-5, or
// the quantile is within the bisection's steps of the true one (the steps are 1e-6 in x, which
// near 0 with one degree of freedom is more than 1e-5 in p). Where no refinement runs, the
// approximation's error stays inside its bound: Wilson-Hilferty (chi-square, 40 degrees of
// freedom on) relative 5e-3, Abramowitz and Stegun 26.6.16 (F, both from 200) relative 1.5e-4,
// the Cornish-Fisher expansion (t, 11 on) 5e-4 in probability.
TEST(Statistics, CentralQuantiles)
{
    // The member p has two meanings: the requested probability for kinds 0 and 2, and the
    // permitted relative error for kind 1.
    struct Ours { double x, p; int kind; std::string what; };  // kind 0 refined, 1 relative, 2 t expansion
    std::vector<Ours> ours;
    std::vector<std::string> requests;
    for (double p : kProbabilities)
        for (int n : kDegrees) {
            double x;
            ASSERT_EQ(stat_chi2_inverse(p, n, 0, &x), 0);
            const std::string args = text(p) + "," + std::to_string(n);
            if (n < 40) {
                ours.push_back({x, p, 0, "chi2 " + args});
                requests.push_back("stats.chi2.cdf(" + text(x) + "," + std::to_string(n) + ")");
                requests.push_back("stats.chi2.ppf(" + args + ")");
            } else {
                ours.push_back({x, 5e-3, 1, "chi2 " + args});
                requests.push_back("stats.chi2.ppf(" + args + ")");
                // Each entry owns exactly two requests, because the check reads positions 2k and
                // 2k + 1. This kind needs only one, and the constant fills the other place.
                requests.push_back("0");
            }
            ASSERT_EQ(stat_t_inverse(p, n, &x), 0);
            ours.push_back({x, p, n < 11 ? 0 : 2, "t " + args});
            // The two-sided probability of x is 2 F(x) - 1, and the matching quantile is taken at
            // 1 - (1 - p) / 2, so 0.95 becomes 0.975.
            requests.push_back("2*stats.t.cdf(" + text(x) + "," + std::to_string(n) + ")-1");
            requests.push_back("stats.t.ppf(1-(1-" + text(p) + ")/2," + std::to_string(n) + ")");
            for (int m : kDegrees) {
                ASSERT_EQ(stat_f_inverse(p, n, 0, m, &x), 0);
                const std::string fargs = args + "," + std::to_string(m);
                // One small degree of freedom is enough for the refinement to run; only when both
                // reach 200 does the approximation stand alone.
                if (n < 200 || m < 200) {
                    ours.push_back({x, p, 0, "F " + fargs});
                    requests.push_back("stats.f.cdf(" + text(x) + "," + std::to_string(n) + "," + std::to_string(m) + ")");
                } else {
                    ours.push_back({x, 1.5e-4, 1, "F " + fargs});
                    requests.push_back("stats.f.ppf(" + fargs + ")");
                }
                // Shared by both branches, so F entries also have two requests each.
                requests.push_back("stats.f.ppf(" + fargs + ")");
            }
        }
    const std::vector<double> oracle = scipy(requests);
    for (std::size_t k = 0; k < ours.size(); ++k) {
        const Ours& o = ours[k];
        const double first = oracle[2 * k], second = oracle[2 * k + 1];
        if (o.kind == 0) {
            // Passing either test is enough. The limit of 4e-6 in x amounts to four of the
            // bisection's steps.
            EXPECT_TRUE(std::fabs(first - o.p) < 1e-5 || std::fabs(o.x - second) < 4e-6)
                << o.what << ": " << o.x << " has probability " << first << ", the quantile is " << second;
        } else if (o.kind == 1) {
            // For this kind first is the true quantile and not a probability, and o.p is the bound
            // on the relative error.
            EXPECT_LT(std::fabs(o.x / first - 1.0), o.p) << o.what << ": " << o.x << " against " << first;
        } else {
            EXPECT_LT(std::fabs(first - o.p), 5e-4) << o.what << ": " << o.x << " against " << second;
        }
    }
}

// Patnaik's approximation of the non-central distributions is what the engine uses; its error
// against the exact distributions is a few hundredths with few degrees of freedom and shrinks
// with more: below 0.06 overall and below 0.006 from 10 degrees of freedom on. The quantiles give
// back p through the approximated distribution function.
TEST(Statistics, NonCentralByPatnaik)
{
    // The degrees of freedom are kept with each value because they decide its tolerance at the
    // end.
    struct Ours { double value; int n; std::string what; };
    std::vector<Ours> ours;
    std::vector<std::string> requests;
    for (double lambda : {0.5, 2.0, 10.0, 50.0})
        for (int n : kDegrees) {
            for (double x : {0.1, 1.0, 5.0, 10.0, 30.0, 100.0, 300.0}) {
                double v;
                const std::string args = std::to_string(n) + "," + text(lambda);
                // A distribution function that does not settle is left out here, together with its
                // request; F with 10 degrees of freedom in the denominator has to give a value
                // each time.
                if (stat_chi2_cdf(x, n, lambda, &v) == 0) {
                    ours.push_back({v, n, "ncx2 " + text(x) + "," + args});
                    requests.push_back("stats.ncx2.cdf(" + text(x) + "," + args + ")");
                }
                ASSERT_EQ(stat_f_cdf(x / n, n, lambda, 10, &v), 0);
                ours.push_back({v, n, "ncf " + text(x / n) + "," + args});
                // scipy takes the non-centrality last, after both degrees of freedom, while the
                // engine has it between them.
                requests.push_back("stats.ncf.cdf(" + text(x / n) + "," + std::to_string(n) + ",10," + text(lambda) + ")");
            }
            for (double p : {0.05, 0.5, 0.95}) {
                double x, back;
                if (stat_chi2_inverse(p, n, lambda, &x) == 0) {
                    // The quantile returns through the engine's own distribution function and not
                    // through scipy, so the error of the approximation cancels and 1e-5 can be
                    // demanded. Where a quantile was found, this call must succeed too.
                    ASSERT_EQ(stat_chi2_cdf(x, n, lambda, &back), 0);
                    EXPECT_NEAR(back, p, 1e-5) << "chi2 inverse " << p << " " << n << " " << lambda;
                }
                ASSERT_EQ(stat_f_inverse(p, n, lambda, 10, &x), 0);
                ASSERT_EQ(stat_f_cdf(x, n, lambda, 10, &back), 0);
                EXPECT_NEAR(back, p, 1e-5) << "F inverse " << p << " " << n << " " << lambda;
            }
        }
    const std::vector<double> oracle = scipy(requests);
    for (std::size_t k = 0; k < ours.size(); ++k)
        EXPECT_NEAR(ours[k].value, oracle[k], ours[k].n >= 10 ? 6e-3 : 6e-2) << ours[k].what;
}

}  // namespace statistics_test
