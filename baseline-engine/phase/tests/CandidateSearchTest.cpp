// The integer candidate search: the best vectors against an exhaustive search and (when the
// RTKLIB library is at hand) its lambda, parity links, windows, the time limit, a singular
// covariance and the validation of an epoch with many observation rows.
#include "baseline-engine/phase/fsearch.h"

#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/util/progress.h"

#ifdef FERRIX_HAVE_RTKLIB
#include "RtklibLambda.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace candidate_search_test {

struct Matrix {
    EngineMatrix* m = nullptr;
    Matrix(int rows, int columns) { EXPECT_EQ(mmalloc(rows, columns, 1, &m), 0); }
    ~Matrix() { mfree(&m); }
    double* operator[](int i) const { return m->row[i]; }
};

// A float problem: parameters x (n), covariance P, the ambiguities at parameters 0..d-1.
struct Problem {
    int n;
    std::vector<double> x;
    std::vector<double> P;  // n x n, row-major
    std::vector<SearchEntry> table;
};

// A random symmetric positive definite d x d matrix of the given condition whose largest
// diagonal element is maxVar.
std::vector<double> randomCovariance(std::mt19937& rng, int d, double condition, double maxVar)
{
    std::normal_distribution<double> g;
    std::vector<double> V(d * d);
    for (double& v : V)
        v = g(rng);
    for (int i = 0; i < d; ++i) {  // Gram-Schmidt on the rows
        for (int j = 0; j < i; ++j) {
            double dot = 0;
            for (int k = 0; k < d; ++k)
                dot += V[i * d + k] * V[j * d + k];
            for (int k = 0; k < d; ++k)
                V[i * d + k] -= dot * V[j * d + k];
        }
        double norm = 0;
        for (int k = 0; k < d; ++k)
            norm += V[i * d + k] * V[i * d + k];
        norm = std::sqrt(norm);
        for (int k = 0; k < d; ++k)
            V[i * d + k] /= norm;
    }
    std::vector<double> D(d);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < d; ++i)
        D[i] = std::pow(condition, -(i == 0 ? 0.0 : i == d - 1 ? 1.0 : u(rng)));
    std::vector<double> Q(d * d, 0.0);
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j)
            for (int k = 0; k < d; ++k)
                Q[i * d + j] += V[k * d + i] * D[k] * V[k * d + j];
    double top = 0;
    for (int i = 0; i < d; ++i)
        top = std::max(top, Q[i * d + i]);
    for (double& q : Q)
        q *= maxVar / top;
    return Q;
}

Problem randomProblem(std::mt19937& rng, int d, double condition, double maxVar, int extra, double lambda)
{
    Problem p;
    p.n = d + extra;
    std::vector<double> Q = randomCovariance(rng, p.n, condition, maxVar);
    p.P = Q;
    for (double& v : p.P)
        v *= lambda * lambda;
    // Integers plus noise drawn from the covariance (x = z + L e, Q = L L^T): floats as a
    // consistent solution gives them.
    std::uniform_int_distribution<int> ints(-50, 50);
    std::normal_distribution<double> noise;
    const int n = p.n;
    std::vector<double> L(n * n, 0.0), e(n);
    for (int i = 0; i < n; ++i) {
        e[i] = noise(rng);
        for (int j = 0; j <= i; ++j) {
            double v = Q[i * n + j];
            for (int k = 0; k < j; ++k)
                v -= L[i * n + k] * L[j * n + k];
            L[i * n + j] = i == j ? std::sqrt(v) : v / L[j * n + j];
        }
    }
    p.x.resize(n);
    for (int i = 0; i < n; ++i) {
        double v = ints(rng);
        for (int k = 0; k <= i; ++k)
            v += L[i * n + k] * e[k];
        p.x[i] = v * lambda;
    }
    for (int i = 0; i < d; ++i) {
        SearchEntry e{};
        e.cycle_length = lambda;
        e.param_index = static_cast<std::int16_t>(i);
        e.half_width = 1;
        e.max_half_width = 6;
        e.link = -1;
        p.table.push_back(e);
    }
    return p;
}

struct SearchRun {
    CandidateSearch* search = nullptr;
    double variance = 1.0;
    double ratio = -1.0;
    std::int16_t cancelled = -1, limit = -1;
    ~SearchRun() { fsearch_free(search); }
};

void runSearch(Problem& p, SearchRun& r, std::int32_t dof = 20, std::int32_t timeLimit = 3600)
{
    Matrix x(p.n, 1), P(p.n, p.n);
    for (int i = 0; i < p.n; ++i) {
        x[i][0] = p.x[i];
        for (int j = 0; j < p.n; ++j)
            P[i][j] = p.P[i * p.n + j];
    }
    r.search = fsearch_run(static_cast<std::int16_t>(p.table.size()), p.table.data(), x.m, P.m, dof, 1.0, &r.variance,
                           &r.ratio, &r.cancelled, timeLimit, &r.limit);
}

// The integer vector of a candidate.
std::vector<long> integers(const Problem& p, const AmbCandidate& c)
{
    std::vector<long> v;
    for (const SearchEntry& e : p.table)
        v.push_back(std::lround(c.ambiguity[e.column] / e.cycle_length + e.float_value));
    return v;
}

// A candidate's form v^T Qa^-1 v with the search's own inverse ambiguity covariance.
double searchForm(const CandidateSearch* search, const AmbCandidate& c)
{
    const double* v = c.ambiguity;
    double form = 0;
    for (int k = 0; k < search->m; ++k)
        for (int l = 0; l < search->m; ++l)
            form += v[k] * search->Qa_inv->row[k][l] * v[l];
    return form;
}

// (a - z)^T Q^-1 (a - z) in metres over the ambiguity block, by Cholesky.
double quadraticForm(const Problem& p, const std::vector<long>& z)
{
    const int d = static_cast<int>(p.table.size());
    std::vector<double> L(d * d, 0.0), r(d);
    for (int i = 0; i < d; ++i) {
        r[i] = (z[i] - p.x[i] / p.table[i].cycle_length) * p.table[i].cycle_length;
        for (int j = 0; j <= i; ++j) {
            double s = p.P[i * p.n + j];
            for (int k = 0; k < j; ++k)
                s -= L[i * d + k] * L[j * d + k];
            L[i * d + j] = i == j ? std::sqrt(s) : s / L[j * d + j];
        }
    }
    double q = 0;
    for (int i = 0; i < d; ++i) {
        double s = r[i];
        for (int k = 0; k < i; ++k)
            s -= L[i * d + k] * r[k];
        r[i] = s / L[i * d + i];
        q += r[i] * r[i];
    }
    return q;
}

class CandidateSearchTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        fsearch_set_clock({});
        matrix_reset_state();
    }
};

TEST_F(CandidateSearchTest, BestVectorsEqualAnExhaustiveSearchOfTheWindows)
{
    std::mt19937 rng(117);
    for (int trial = 0; trial < 60; ++trial) {
        const int d = 2 + trial % 3;
        Problem p = randomProblem(rng, d, std::pow(10.0, 1 + trial % 4), 0.2, trial % 2, trial % 2 ? 0.19 : 1.0);
        SearchRun r;
        runSearch(p, r);
        ASSERT_NE(r.search, nullptr);
        // Every vector of the windows, by its form.
        std::vector<std::pair<double, std::vector<long>>> all;
        std::vector<long> z(d);
        std::function<void(int)> walk = [&](int k) {
            if (k == d) {
                all.push_back({quadraticForm(p, z), z});
                return;
            }
            const SearchEntry& e = p.table[k];
            for (long v = std::lround(e.nearest) - e.window; v <= std::lround(e.nearest) + e.window; ++v) {
                z[k] = v;
                walk(k + 1);
            }
        };
        walk(0);
        std::sort(all.begin(), all.end());
        ASSERT_GE(r.search->count, 2);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(integers(p, r.search->candidates[c]), all[c].second) << "trial " << trial << " candidate " << c;
            EXPECT_NEAR(r.search->candidates[c].quadratic_form, c == 0 ? all[0].first : 0.0,
                        c == 0 ? 1e-9 * all[0].first : 1e300);
        }
        // Candidates come sorted and the ratio is the second's statistic.
        for (int c = 1; c < r.search->count; ++c)
            EXPECT_LE(r.search->candidates[c - 1].variance, r.search->candidates[c].variance);
        EXPECT_DOUBLE_EQ(r.ratio, r.search->candidates[1].statistic);
        EXPECT_DOUBLE_EQ(r.variance, r.search->candidates[0].variance);
    }
}

// The enumeration written plainly, a node at a time as the search describes it: each node sums
// the entries above it, tries the offsets 0, -1, +1, ... of its window under the parity rules and
// prunes against the worst of the ten kept; keeping and sorting as the search does. Gives the
// ambiguity vectors in their sorted order.
std::vector<std::vector<double>> plainWalk(const CandidateSearch& s)
{
    const int count = s.entry_count, m = s.m;
    std::vector<double> work(m, 0.0), variance;
    std::vector<std::vector<double>> kept;
    int worst = -1;
    double partial = 0.0;
    auto sortKept = [&] {
        for (std::size_t i = 0; i < kept.size(); ++i)
            for (std::size_t j = i + 1; j < kept.size(); ++j)
                if (variance[j] < variance[i]) {
                    std::swap(variance[i], variance[j]);
                    std::swap(kept[i], kept[j]);
                    j = i;
                }
    };
    std::function<void(int)> walk = [&](int t) {
        if (t == count) {
            if (kept.size() < FSEARCH_CANDIDATES) {
                kept.push_back(work);
                variance.push_back(partial);
                return;
            }
            if (worst < 0) {
                sortKept();
                worst = FSEARCH_CANDIDATES - 1;
            }
            if (partial < variance[worst]) {
                variance[worst] = partial;
                kept[worst] = work;
                worst = 0;
                for (int c = 1; c < FSEARCH_CANDIDATES; ++c)
                    if (variance[c] > variance[worst])
                        worst = c;
            }
            return;
        }
        const SearchEntry& e = s.table[t];
        const int c = e.column;
        double sum = 0.0;
        for (int u = 0; u < t; ++u)
            sum += s.U->row[s.table[u].column][c] * work[s.table[u].column];
        long long linkedInteger = 0;
        const bool linked = e.link >= 0 && e.link < count;
        if (linked) {
            const SearchEntry& j = s.table[e.link];
            const double v = work[j.column] / j.cycle_length + j.float_value;
            linkedInteger = std::llround(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
        }
        const double entryPartial = partial;
        for (int step = 0; step <= 2 * e.window; ++step) {
            const int offset = (step + 1) / 2 * (step % 2 == 1 ? -1 : 1);
            const double integer = e.nearest + offset;
            const long long whole = std::llround(integer);
            if ((linked && ((linkedInteger + whole) & 1) != 0) || (e.link == -2 && (whole & 1) != 0) ||
                (e.link == -3 && (whole & 1) == 0))
                continue;
            const double g = (integer - e.float_value) * e.cycle_length;
            const double h = sum + s.U->row[c][c] * g;
            const double q = entryPartial + h * h;
            if (worst >= 0 && q > variance[worst])
                continue;
            work[c] = g;
            partial = q;
            walk(t + 1);
        }
    };
    walk(0);
    sortKept();
    return kept;
}

TEST_F(CandidateSearchTest, CandidatesAreThoseOfThePlainWalkToTheLastBit)
{
    // Wide and narrow windows, the three kinds of parity link, two cycle lengths: the search's
    // own walk keeps the same vectors in the same order as the plain one, bit for bit.
    std::mt19937 rng(1170);
    for (int trial = 0; trial < 120; ++trial) {
        const int d = 2 + trial % 9;
        Problem p = randomProblem(rng, d, std::pow(10.0, 1 + trial % 5), 0.05 + 0.1 * (trial % 4), trial % 3,
                                  trial % 2 ? 0.19 : 1.0);
        for (int i = 0; i < d; ++i) {
            SearchEntry& e = p.table[i];
            e.half_width = static_cast<std::uint16_t>(rng() % 3);
            e.max_half_width = static_cast<std::uint16_t>(e.half_width + rng() % 3);
            const unsigned kind = rng() % 6;
            e.link = kind == 0 ? -2 : kind == 1 ? -3 : (kind == 2 && i > 0) ? static_cast<std::int8_t>(rng() % i) : -1;
        }
        SearchRun r;
        runSearch(p, r);
        ASSERT_NE(r.search, nullptr) << trial;
        const std::vector<std::vector<double>> plain = plainWalk(*r.search);
        ASSERT_GE(plain.size(), r.search->count) << trial;
        for (int c = 0; c < r.search->count; ++c)
            for (int j = 0; j < r.search->m; ++j)
                ASSERT_EQ(r.search->candidates[c].ambiguity[j], plain[c][j]) << "trial " << trial << " candidate " << c;
    }
}

#ifdef FERRIX_HAVE_RTKLIB
TEST_F(CandidateSearchTest, BestTwoVectorsEqualRtklibLambda)
{
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> dims(2, 14);
    std::uniform_real_distribution<double> logCond(0.0, 6.0), var(0.01, 0.2);
    for (int trial = 0; trial < 500; ++trial) {
        const int d = dims(rng);
        Problem p = randomProblem(rng, d, std::pow(10.0, logCond(rng)), var(rng), 0, 1.0);
        std::vector<double> a(d), Q(d * d), F(d * 2), s(2);
        for (int i = 0; i < d; ++i) {
            a[i] = p.x[i];
            for (int j = 0; j < d; ++j)
                Q[i * d + j] = p.P[i * p.n + j];
        }
        ASSERT_EQ(lambda(d, 2, a.data(), Q.data(), F.data(), s.data()), 0) << trial;
        // Without decorrelation (the search tables' work) the best vectors of a strongly
        // correlated problem can lie beyond the sigma windows: the table's least half-widths reach
        // them, as the search tables' widths would.
        for (int i = 0; i < d; ++i) {
            const double nearest = std::round(a[i]);
            const double reach = static_cast<double>(std::max(std::labs(std::lround(F[i] - nearest)), std::labs(std::lround(F[d + i] - nearest))));
            p.table[i].half_width = static_cast<std::uint16_t>(reach);
            p.table[i].max_half_width = static_cast<std::uint16_t>(std::max(reach, 6.0));
        }
        SearchRun r;
        const std::int32_t dof = 20;
        runSearch(p, r, dof);
        ASSERT_NE(r.search, nullptr) << trial;
        ASSERT_GE(r.search->count, 2) << trial;
        for (int c = 0; c < 2; ++c) {
            std::vector<long> theirs(d);
            for (int i = 0; i < d; ++i)
                theirs[i] = std::lround(F[c * d + i]);
            EXPECT_EQ(integers(p, r.search->candidates[c]), theirs) << "trial " << trial << " candidate " << c;
            const double form = searchForm(r.search, r.search->candidates[c]);
            EXPECT_NEAR(form, s[c], 1e-9 * std::max(1.0, s[c])) << trial;
        }
        EXPECT_NEAR(r.search->candidates[0].quadratic_form, s[0], 1e-9 * std::max(1.0, s[0])) << trial;
    }
}

// As a run searches: the search tables scale the ambiguities to cycles and decorrelate them by
// integer Gauss transformations, the search runs with the widths they leave, and the candidates
// are mapped back through the transformation's inverse. With ambiguities of 0.19 m
// cycles and two further parameters, the best two integer vectors equal lambda's on the ambiguity
// block; every candidate's correction of every parameter is the one of the untransformed state
// (P S^T Qa^-1 (z - a) in metres), Z is left inverted, and x and P go back as they came.
TEST_F(CandidateSearchTest, DecorrelatedBestTwoVectorsEqualRtklibLambda)
{
    std::mt19937 rng(1117);
    std::uniform_int_distribution<int> dims(2, 14);
    std::uniform_real_distribution<double> logCond(0.0, 6.0), var(0.01, 0.2);
    const double cycle = 0.19;
    for (int trial = 0; trial < 500; ++trial) {
        const int d = dims(rng);
        Problem p = randomProblem(rng, d, std::pow(10.0, logCond(rng)), var(rng), 2, cycle);
        std::vector<double> a(d), Q(d * d), F(d * 2), s(2);
        for (int i = 0; i < d; ++i) {
            a[i] = p.x[i] / cycle;
            for (int j = 0; j < d; ++j)
                Q[i * d + j] = p.P[i * p.n + j] / (cycle * cycle);
        }
        ASSERT_EQ(lambda(d, 2, a.data(), Q.data(), F.data(), s.data()), 0) << trial;
        for (SearchEntry& e : p.table) {
            e.float_value = p.x[e.param_index] / cycle;
            e.nearest = std::round(e.float_value);
        }
        Matrix x(p.n, 1), P(p.n, p.n), Z(p.n, p.n), work(p.n, p.n), Qinv(d, d);
        for (int i = 0; i < p.n; ++i) {
            x[i][0] = p.x[i];
            for (int j = 0; j < p.n; ++j)
                P[i][j] = p.P[i * p.n + j];
        }
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j)
                Qinv[i][j] = p.P[i * p.n + j];
        ASSERT_EQ(minvert(Qinv.m), 0) << trial;
        ASSERT_EQ(search_transform(x.m, P.m, Z.m, p.table.data(), static_cast<std::int16_t>(d)), 0) << trial;
        SearchRun r;
        r.search = fsearch_run(static_cast<std::int16_t>(d), p.table.data(), x.m, P.m, 20, 1.0, &r.variance, &r.ratio,
                               &r.cancelled, 3600, &r.limit);
        ASSERT_NE(r.search, nullptr) << trial;
        ASSERT_GE(r.search->count, 2) << trial;
        std::vector<double> transformation(static_cast<std::size_t>(p.n) * p.n);
        for (int i = 0; i < p.n; ++i)
            for (int j = 0; j < p.n; ++j)
                transformation[static_cast<std::size_t>(i) * p.n + j] = Z[i][j];
        ASSERT_EQ(search_untransform(x.m, P.m, Z.m, work.m, r.search), 0) << trial;
        // Z was inverted in place: it times the transformation is the identity.
        for (int i = 0; i < p.n; ++i)
            for (int j = 0; j < p.n; ++j) {
                double s = 0;
                for (int k = 0; k < p.n; ++k)
                    s += Z[i][k] * transformation[static_cast<std::size_t>(k) * p.n + j];
                ASSERT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9) << "trial " << trial << " Z^-1 Z " << i << "," << j;
            }
        for (int c = 0; c < 2; ++c) {
            std::vector<long> ours(d), theirs(d);
            for (int i = 0; i < d; ++i) {
                ours[i] = std::lround((x[i][0] + r.search->candidates[c].correction[i]) / cycle);
                theirs[i] = std::lround(F[c * d + i]);
            }
            EXPECT_EQ(ours, theirs) << "trial " << trial << " candidate " << c;
            // The transformation is unimodular: the form in the decorrelated ambiguities is
            // lambda's squared norm.
            const double form = searchForm(r.search, r.search->candidates[c]);
            EXPECT_NEAR(form, s[c], 1e-9 * std::max(1.0, s[c])) << trial;
        }
        // The float state went back to metres as it came.
        for (int i = 0; i < d; ++i)
            EXPECT_NEAR(x[i][0], p.x[i], 1e-9) << trial;
        double largest = 0;
        for (double v : p.P)
            largest = std::max(largest, std::fabs(v));
        for (int i = 0; i < p.n; ++i)
            for (int j = 0; j < p.n; ++j)
                ASSERT_NEAR(P[i][j], p.P[i * p.n + j], 1e-9 * largest) << "trial " << trial << " P " << i << "," << j;
        for (int c = 0; c < r.search->count; ++c) {
            std::vector<double> v(d), w(d, 0.0);
            for (int i = 0; i < d; ++i)
                v[i] = std::round((x[i][0] + r.search->candidates[c].correction[i]) / cycle) * cycle - p.x[i];
            for (int i = 0; i < d; ++i)
                for (int j = 0; j < d; ++j)
                    w[i] += Qinv[i][j] * v[j];
            for (int k = 0; k < p.n; ++k) {
                double expected = 0;
                for (int i = 0; i < d; ++i)
                    expected += p.P[k * p.n + i] * w[i];
                ASSERT_NEAR(r.search->candidates[c].correction[k], expected, 1e-7)
                    << "trial " << trial << " candidate " << c << " parameter " << k;
            }
        }
    }
}
#endif

TEST_F(CandidateSearchTest, OneEntryWithWindowZeroGivesTheNearestIntegerAndRatioZero)
{
    Problem p;
    p.n = 2;
    p.x = {3.7 * 0.19, 1.0};
    p.P = {0.0001, 0.00002, 0.00002, 0.01};
    SearchEntry e{};
    e.cycle_length = 0.19;
    e.param_index = 0;
    e.link = -1;
    p.table = {e};
    SearchRun r;
    runSearch(p, r);
    ASSERT_NE(r.search, nullptr);
    EXPECT_EQ(p.table[0].window, 0);
    ASSERT_EQ(r.search->count, 1);
    EXPECT_EQ(integers(p, r.search->candidates[0]), std::vector<long>{4});
    EXPECT_EQ(r.ratio, 0.0);
    // The correction moves the ambiguity parameter onto the integer and the other one by its
    // correlation: K v = P S^T Qa^-1 v.
    const double v = (4 - 3.7) * 0.19;
    EXPECT_NEAR(r.search->candidates[0].correction[0], v, 1e-12);
    EXPECT_NEAR(r.search->candidates[0].correction[1], 0.2 * v, 1e-12);
}

TEST_F(CandidateSearchTest, ParityLinksHoldInEveryCandidate)
{
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        Problem p = randomProblem(rng, 4, 100.0, 0.3, 0, 1.0);
        p.table[1].link = -2;  // even
        p.table[2].link = -3;  // odd
        p.table[3].link = 0;   // the sum with entry 0 is even
        SearchRun r;
        runSearch(p, r);
        ASSERT_NE(r.search, nullptr);
        ASSERT_GT(r.search->count, 0);
        for (int c = 0; c < r.search->count; ++c) {
            const std::vector<long> z = integers(p, r.search->candidates[c]);
            EXPECT_EQ(std::abs(z[1]) % 2, 0) << trial;
            EXPECT_EQ(std::abs(z[2]) % 2, 1) << trial;
            EXPECT_EQ(std::abs(z[0] + z[3]) % 2, 0) << trial;
        }
    }
}

TEST_F(CandidateSearchTest, TimeLimitStopsAtTheSecondLevelOnceTheClockMoved)
{
    std::mt19937 rng(9);
    Problem p = randomProblem(rng, 3, 10.0, 0.1, 0, 1.0);
    int calls = 0;
    fsearch_set_clock([&] { return calls++ == 0 ? std::int64_t{100} : std::int64_t{101}; });
    SearchRun r;
    runSearch(p, r, 20, 0);
    EXPECT_EQ(r.search, nullptr);
    EXPECT_EQ(r.limit, 1);
    EXPECT_EQ(r.cancelled, 0);
    EXPECT_EQ(calls, 2);  // depth 0 and the first visit of depth 1

    // A clock that stands still never reaches a limit of 0.
    fsearch_set_clock([] { return std::int64_t{100}; });
    SearchRun still;
    runSearch(p, still, 20, 0);
    ASSERT_NE(still.search, nullptr);
    EXPECT_EQ(still.limit, 0);
}

TEST_F(CandidateSearchTest, SingularAmbiguityCovarianceGivesNoCandidate)
{
    Problem p;
    p.n = 2;
    p.x = {1.2, 3.4};
    p.P = {0.01, 0.01, 0.01, 0.01};  // rank one
    for (int i = 0; i < 2; ++i) {
        SearchEntry e{};
        e.cycle_length = 1.0;
        e.param_index = static_cast<std::int16_t>(i);
        e.half_width = 1;
        e.max_half_width = 3;
        e.link = -1;
        p.table.push_back(e);
    }
    SearchRun r;
    runSearch(p, r);
    EXPECT_EQ(r.search, nullptr);
    EXPECT_EQ(r.cancelled, 0);
    EXPECT_EQ(r.limit, 0);
    EXPECT_EQ(r.variance, 1.0);  // the float variance factor stays
}

TEST_F(CandidateSearchTest, FirstTwoCandidatesSurviveTheTestWhateverTheirStatistics)
{
    // Two far-apart floats with a tiny covariance: every candidate but the best is rejected by
    // a large margin, yet the second stays.
    Problem p;
    p.n = 2;
    p.x = {10.02, -4.03};
    p.P = {1e-4, 0, 0, 1e-4};
    for (int i = 0; i < 2; ++i) {
        SearchEntry e{};
        e.cycle_length = 1.0;
        e.param_index = static_cast<std::int16_t>(i);
        e.half_width = 2;
        e.max_half_width = 2;
        e.link = -1;
        p.table.push_back(e);
    }
    SearchRun r;
    runSearch(p, r, 5);
    ASSERT_NE(r.search, nullptr);
    EXPECT_EQ(r.search->count, 2);
    EXPECT_GT(r.ratio, 100.0);
}

TEST_F(CandidateSearchTest, ValidationEpochWithMoreRowsThanParametersUpdatesCovarianceAsOneBatch)
{
    std::mt19937 rng(33);
    Problem p = randomProblem(rng, 2, 10.0, 0.1, 1, 1.0);  // three parameters
    SearchRun r;
    runSearch(p, r);
    ASSERT_NE(r.search, nullptr);
    const int n = 3, o = 20;  // more rows than max(n, 12)
    Matrix P(n, n), l(o, 1), A(o, n), F(o, o), Aw(o, n);
    std::normal_distribution<double> g;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            P[i][j] = p.P[i * n + j];
    for (int i = 0; i < o; ++i) {
        l[i][0] = g(rng);
        F[i][i] = 1.0;
        for (int j = 0; j < n; ++j)
            A[i][j] = Aw[i][j] = g(rng);
    }
    // The batch form: P' = (P^-1 + A^T A)^-1.
    Matrix N(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            N[i][j] = P[i][j];
    ASSERT_EQ(minvert(N.m), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < o; ++k)
                N[i][j] += A[k][i] * A[k][j];
    ASSERT_EQ(minvert(N.m), 0);

    std::vector<double> before(r.search->count);
    for (int c = 0; c < r.search->count; ++c)
        before[c] = r.search->candidates[c].variance;
    std::vector<double> l0(o);
    for (int i = 0; i < o; ++i)
        l0[i] = l[i][0];
    ASSERT_EQ(fsearch_validate_epoch(r.search, P.m, l.m, A.m, F.m, Aw.m, nullptr, 0), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(P[i][j], N[i][j], 1e-12);
    EXPECT_EQ(r.search->validation_observations, o);
    // Each candidate's variance grows by the squared innovations after its correction, which
    // l now holds for the first one.
    double sum = 0;
    for (int i = 0; i < o; ++i) {
        double e = l0[i];
        for (int j = 0; j < n; ++j)
            e -= A[i][j] * r.search->candidates[0].correction[j];
        EXPECT_NEAR(l[i][0], e, 1e-12);
        sum += e * e;
    }
    EXPECT_NEAR(r.search->candidates[0].variance - before[0], sum, 1e-9);
    for (int c = 1; c < r.search->count; ++c)
        EXPECT_GT(r.search->candidates[c].variance, before[c]);
}

}  // namespace candidate_search_test
