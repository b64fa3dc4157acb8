// The least-squares state: random overdetermined problems against numpy's lstsq in both solving
// modes, outlier rejection, parameters added and removed on the way, a straight line, the state's
// growth and accessors, and the failures the solve and the whitening must survive.
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/kinvect.h"
#include "baseline-engine/estimator/matrix.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lsq_test {

using Dense = Eigen::MatrixXd;
using suite_testing::readFile;

// The size comes from d and must fit the capacity m was created with. With a fourth argument of 0,
// mfill sets rows and columns but leaves the elements as they are, so the loop has to write each
// one.
void put(EngineMatrix* m, const Dense& d)
{
    mfill(m, static_cast<std::uint16_t>(d.rows()), static_cast<std::uint16_t>(d.cols()), 0, 0.0);
    for (int i = 0; i < d.rows(); ++i)
        for (int j = 0; j < d.cols(); ++j) m->row[i][j] = d(i, j);
}

// Copies the rows and columns in use, not the spare capacity. The result no longer depends on the
// engine matrix, so it may be kept across later solves and after the state is freed.
Dense get(const EngineMatrix* m)
{
    Dense d(m->rows, m->columns);
    for (int i = 0; i < m->rows; ++i)
        for (int j = 0; j < m->columns; ++j) d(i, j) = m->row[i][j];
    return d;
}

// Ratio of Frobenius norms, so one bad element counts against the size of the whole matrix. The
// floor of 1e-300 avoids 0/0 for an oracle of zeros: equal matrices then give 0, and any ordinary
// difference a huge number.
double relative(const Dense& ours, const Dense& oracle)
{
    return (ours - oracle).norm() / std::max(oracle.norm(), 1e-300);
}

// One epoch: its design rows, observed values and their cofactors.
struct Epoch {
    // A is rows by n, obs is rows by 1 and Q is rows by rows. The noise covariance is Q itself, so
    // the whitened observations have unit variance.
    Dense A, obs, Q;
};

// Each epoch's A must have exactly n columns; numpyLstsq reads the raw file back on that
// assumption.
struct Problem {
    int n = 0;
    std::vector<Epoch> epochs;
};

// A random sparse problem: each row observes a few parameters, the noise has the epoch's
// cofactors (diagonal or full).
Problem randomProblem(int n, int epochs, bool full, unsigned seed, double varianceSpread = 4.0)
{
    // All draws come from this one seeded generator, so a seed gives the same problem on each run.
    // Adding, dropping or reordering a draw changes everything drawn after it.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    Dense truth(n, 1);
    for (int i = 0; i < n; ++i) truth(i, 0) = 10 * uniform(random);
    Problem p;
    p.n = n;
    for (int e = 0; e < epochs; ++e) {
        // Between 1 and 33 rows. solve() creates its state for 33 observations, so the two numbers
        // have to move together.
        const int rows = 1 + static_cast<int>(random() % 33);
        Epoch ep{Dense::Zero(rows, n), Dense(rows, 1), Dense::Zero(rows, rows)};
        for (int i = 0; i < rows; ++i) {
            // Two to seven draws a row. The same column may be drawn twice, in which case the
            // later value replaces the earlier one and the row observes fewer parameters.
            const int touched = 2 + static_cast<int>(random() % 6);
            for (int t = 0; t < touched; ++t) ep.A(i, random() % n) = uniform(random);
        }
        if (full) {
            Dense b(rows, rows);
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < rows; ++j) b(i, j) = uniform(random);
            // b times its transpose has no negative eigenvalues, and adding the identity lifts
            // them all to 1 or more, so the Cholesky factorisations here, in numpy and in the
            // engine succeed.
            ep.Q = 0.3 * b * b.transpose() + Dense::Identity(rows, rows);
        } else {
            // The exponent runs from -0.5 to 0.5, so the variances lie between 1/sqrt(spread) and
            // sqrt(spread): 0.5 to 2 for a spread of 4, about 0.91 to 1.10 for 1.2.
            for (int i = 0; i < rows; ++i) ep.Q(i, i) = std::pow(varianceSpread, uniform(random) * 0.5);
        }
        Dense z(rows, 1);
        for (int i = 0; i < rows; ++i) z(i, 0) = normal(random);
        // With Q = L L^T and z of unit variance, L z has covariance Q, so the noise really has the
        // cofactors handed to the solvers.
        ep.obs = ep.A * truth + Dense(ep.Q.llt().matrixL()) * z;
        p.epochs.push_back(ep);
    }
    return p;
}

// numpy's answer for the whitened system of the problem, with a prior of variance priorVariance
// on every parameter (at 0) as extra rows when it is positive: x, the inverse of the normal
// matrix, and the sum of the squared whitened residuals.
struct Oracle {
    // x is n by 1. The inverse is n by n and is not multiplied by a variance factor, so it
    // compares with the cofactors of an Outcome and not with the scaled covariance.
    Dense x, inverse;
    double residuals = 0;
};

// Writes the problem to a temporary directory, runs a script on it and parses the three lines it
// prints. A failure to run or a short answer is reported as a test failure here, and the function
// still returns an Oracle of the right shape. It needs python3 under /usr/bin with numpy
// installed.
Oracle numpyLstsq(const Problem& p, double priorVariance)
{
    suite_testing::TempDir dir;
    // Raw doubles: n, epochs, prior, then per epoch its rows r, A (r x n), the values (r) and the
    // cofactors (r x r), each row by row.
    std::vector<double> raw = {double(p.n), double(p.epochs.size()), priorVariance};
    for (const Epoch& e : p.epochs) {
        raw.push_back(double(e.A.rows()));
        // The order A, values, cofactors must match the order of the take() calls in the script.
        // The elements are pushed by index because Eigen stores its matrices by column while
        // numpy's reshape expects them by row.
        for (const Dense* m : {&e.A, &e.obs, &e.Q})
            for (int i = 0; i < m->rows(); ++i)
                for (int j = 0; j < m->cols(); ++j) raw.push_back((*m)(i, j));
    }
    // The bytes go out in the machine's own order and the script reads '<f8', so this relies on a
    // little-endian host.
    const std::string data =
        dir.write("problem.bin", std::string(reinterpret_cast<const char*>(raw.data()), raw.size() * sizeof(double)));
    // Solving with the Cholesky factor L of each epoch whitens A and y. The prior becomes rows of
    // I/sqrt(prior) observed as 0: a variance of 100 gives rows of 0.1 and adds 0.01 to the
    // diagonal of the normal matrix. repr() prints enough digits for each double to be read back
    // exactly, which tolerances near 1e-9 depend on.
    const std::string script = dir.write(
        "oracle.py",
        "import sys\nimport numpy as np\n"
        "t = np.fromfile(sys.argv[1], dtype='<f8')\npos = 3\n"
        "def take(k):\n    global pos\n    v = t[pos:pos + k]\n    pos += k\n    return v\n"
        "n = int(t[0]); epochs = int(t[1]); prior = t[2]\n"
        "rows = []; rhs = []\n"
        "for e in range(epochs):\n"
        "    r = int(take(1)[0])\n"
        "    A = take(r * n).reshape(r, n); y = take(r); Q = take(r * r).reshape(r, r)\n"
        "    L = np.linalg.cholesky(Q)\n"
        "    rows.append(np.linalg.solve(L, A)); rhs.append(np.linalg.solve(L, y))\n"
        "if prior > 0:\n"
        "    rows.append(np.eye(n) / np.sqrt(prior)); rhs.append(np.zeros(n))\n"
        "A = np.vstack(rows); y = np.concatenate(rhs)\n"
        "x = np.linalg.lstsq(A, y, rcond=None)[0]\n"
        "inv = np.linalg.inv(A.T @ A)\n"
        "res = y - A @ x\n"
        "print(' '.join(repr(float(v)) for v in x))\n"
        "print(' '.join(repr(float(v)) for v in inv.ravel()))\n"
        "print(repr(float(res @ res)))\n");
    std::string text;
    // The output is read to its end before pclose, which waits for the program and returns its
    // status. Closing earlier could stop the script in the middle of its printing.
    if (FILE* f = popen(("/usr/bin/python3 " + script + " " + data).c_str(), "r")) {
        char buffer[65536];
        std::size_t k;
        while ((k = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, k);
        EXPECT_EQ(pclose(f), 0) << "numpy failed";
    }
    std::istringstream in(text);
    Oracle o{Dense::Zero(p.n, 1), Dense::Zero(p.n, p.n), NAN};
    for (int i = 0; i < p.n; ++i) in >> o.x(i, 0);
    // The inverse arrives as one flat line, row after row. For n = 10, number 37 belongs to row 3,
    // column 7.
    for (int i = 0; i < p.n * p.n; ++i) in >> o.inverse(i / p.n, i % p.n);
    in >> o.residuals;
    // A stream that fails once stays failed, so this single check covers every number read above.
    EXPECT_TRUE(in) << "numpy's answer is incomplete";
    return o;
}

// Runs the problem through a state of the given mode and weighting (1 diagonal, 2 full).
struct Solving {
    // What solve() does with a problem. The defaults are one pass of mode 1 with diagonal weights,
    // no outlier test and no change in the number of parameters. Mode 1 collects normal equations
    // and solves them at the end of a pass; mode 3 updates the parameters and their covariance
    // with each epoch.
    int mode = 1;
    int weighting = 1;
    double priorVariance = 100.0;  // mode 3
    int iterations = 1;            // mode 1
    std::int16_t option = 0;       // 1 tests the observations (from the last iteration on in mode 1)
    double threshold = 5.0;
    // epoch index -> parameters added before it (at the end) or removed (count, first index)
    int addBefore = -1, addCount = 0;
    // removeFirst counts in the state as it is at that moment, not in the problem's columns. The
    // -1 defaults match no epoch, so nothing is added or removed unless asked for.
    int removeBefore = -1, removeCount = 0, removeFirst = 0;
};

// Copies taken at the end of the last pass, so they outlive the state. The list of rejections
// covers that pass alone, and the cofactors are the ones before scaling by the variance factor.
struct Outcome {
    Dense x, cofactors;
    double varianceFactor = 0;
    std::int32_t dof = 0, rejected = 0;
    std::vector<std::pair<int, int>> rejections;  // (epoch, row)
};

// Drives a state the way a caller would: create, set the start values, close the batch to begin,
// then for each epoch fill the matrices and call lsq_solve, and finally ask lsq_results, which in
// mode 1 also solves the collected equations. A startParameters below p.n leaves the problem's
// last columns to be added on the way.
Outcome solve(const Problem& p, const Solving& run, int startParameters = -1)
{
    const int n0 = startParameters < 0 ? p.n : startParameters;
    LsqState* s = lsq_create(static_cast<std::uint16_t>(run.mode), static_cast<std::uint16_t>(n0), 33, 1,
                             static_cast<std::int16_t>(run.weighting), 1, 0, 0.95, run.threshold);
    EXPECT_NE(s, nullptr);
    Outcome out;
    if (!s) return out;
    // Which problem column each state parameter stands for.
    std::vector<int> columns;
    // This map must change together with the state's parameters; each design row below is built
    // through it.
    for (int j = 0; j < n0; ++j) columns.push_back(j);
    // The start values must be in place before the batch is closed, because closing sizes the
    // normal equations to the rows of x. The sigma passed in becomes the sigma of the observation
    // groups. The diagonal written here is the prior of mode 3; in mode 1 a successful solve
    // replaces it.
    auto start = [&]() {
        mfill(s->x, static_cast<std::uint16_t>(n0), 1, 1, 0.0);
        mfill(s->N, static_cast<std::uint16_t>(n0), static_cast<std::uint16_t>(n0), 1, 0.0);
        for (int j = 0; j < n0; ++j) s->N->row[j][j] = run.priorVariance;
        const double sigma = 1.0;
        lsq_close_batch(s, &sigma);
    };
    start();
    // Mode 3 gets a single pass whatever iterations says. Its result is the prior of whatever
    // follows, so a second pass would count each observation twice.
    for (int it = 0; it < (run.mode == 1 ? run.iterations : 1); ++it) {
        const bool last = it + 1 == (run.mode == 1 ? run.iterations : 1);
        for (std::size_t e = 0; e < p.epochs.size(); ++e) {
            // The additions and removals would be repeated in each pass, so a run that uses them
            // must keep iterations at 1.
            if (int(e) == run.addBefore) {
                std::uint16_t count = 0;
                EXPECT_EQ(lsq_add_params(s, static_cast<std::uint16_t>(run.addCount), &count), 0);
                for (int j = 0; j < run.addCount; ++j) {
                    const int column = static_cast<int>(columns.size());
                    // lsq_add_params gives a new parameter zero covariance. Left so, mode 3 would
                    // take its value as exactly known and never correct it, hence the prior
                    // variance written here.
                    s->N->row[column][column] = run.priorVariance;
                    // New parameters stand for the problem's last columns. With n = 20 and four
                    // added they are columns 16 to 19.
                    columns.push_back(p.n - run.addCount + j);
                }
                EXPECT_EQ(count, columns.size());
            }
            if (int(e) == run.removeBefore) {
                EXPECT_EQ(lsq_remove_params(s, static_cast<std::uint16_t>(run.removeCount),
                                            static_cast<std::uint16_t>(run.removeFirst)), 0);
                // After removing two parameters from index 3, state parameter 3 stands for problem
                // column 5. Without this erase the later rows would be filled from the wrong
                // columns.
                columns.erase(columns.begin() + run.removeFirst, columns.begin() + run.removeFirst + run.removeCount);
            }
            // The epoch's rows in the state's parameters, their misclosures at the current x.
            const Epoch& ep = p.epochs[e];
            const int rows = static_cast<int>(ep.A.rows());
            const int n = static_cast<int>(columns.size());
            // Only the sizes are set here; the loops below overwrite each element, including those
            // left from the previous epoch.
            mfill(s->A, static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(n), 0, 0.0);
            mfill(s->l, static_cast<std::uint16_t>(rows), 1, 0, 0.0);
            mfill(s->P, static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(rows), 0, 0.0);
            for (int i = 0; i < rows; ++i) {
                // The state works with observed minus computed. In mode 1, x stays put during a
                // pass, so the first pass uses the plain observations; in mode 3 it moves with
                // each epoch, so this can't be worked out in advance.
                double misclosure = ep.obs(i, 0);
                for (int j = 0; j < n; ++j) {
                    s->A->row[i][j] = ep.A(i, columns[j]);
                    misclosure -= s->A->row[i][j] * s->x->row[j][0];
                }
                s->l->row[i][0] = misclosure;
                // With diagonal weighting the off-diagonal elements are cleared, since the matrix
                // may still hold values from an earlier epoch.
                for (int k = 0; k < rows; ++k) s->P->row[i][k] = run.weighting == 1 && k != i ? 0.0 : ep.Q(i, k);
            }
            std::int32_t* flags = nullptr;
            // Starts at a value that no count can have, so the comparison below also shows that
            // lsq_solve wrote it.
            std::int32_t rejected = -1;
            EXPECT_EQ(lsq_solve(s, 0, last ? run.option : 0, &flags, &rejected), 0);
            // The flags are the state's own array, not a copy. They have to be read before the
            // next lsq_solve and must not be freed.
            EXPECT_EQ(flags, s->observation_flags);
            for (int i = 0; i < rows; ++i)
                if (flags[i]) out.rejections.push_back({int(e), i});
            EXPECT_EQ(rejected, std::count_if(flags, flags + rows, [](std::int32_t f) { return f != 0; }));
        }
        EngineMatrix *x = nullptr, *cov = nullptr;
        std::int32_t used = 0;
        double largest = -1;
        std::int16_t index = 0;
        // In mode 1 this call solves the normal equations and corrects x, so it has to come before
        // x is copied or the next pass begins.
        EXPECT_EQ(lsq_results(s, &x, &cov, &used, &out.rejected, &out.dof, &out.varianceFactor, &largest, &index), 0);
        EXPECT_EQ(x, s->x);
        EXPECT_EQ(cov, s->Q);
        // Closing without a sigma keeps the one just estimated for the tests of the next pass and
        // empties the normal equations. The last pass is left open, as its results are copied
        // straight from the state.
        if (!last) {
            out.rejections.clear();
            lsq_close_batch(s, nullptr);
        }
    }
    out.x = get(s->x);
    out.cofactors = get(s->N);
    lsq_free(s);
    return out;
}

// Mode 1 has no prior, so the oracle gets 0 for it; mode 3 starts from a variance of 100, which
// the oracle sees as extra rows. The option stays 0, so no row may be rejected.
TEST(LeastSquares, RandomProblemsAgainstNumpy)
{
    struct Case {
        int n;
        bool full;
        int mode;
    };
    const std::vector<Case> cases = {{10, false, 1}, {37, false, 1}, {60, true, 1}, {10, true, 3}, {60, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + (c.full ? " full" : " diagonal") + " mode " + std::to_string(c.mode));
        const Problem p = randomProblem(c.n, 200, c.full, 1000u + c.n + 7u * c.full);
        Solving run;
        run.mode = c.mode;
        run.weighting = c.full ? 2 : 1;
        run.iterations = 2;
        const Oracle o = numpyLstsq(p, c.mode == 3 ? run.priorVariance : 0.0);
        const Outcome r = solve(p, run);
        // The sequential mode is allowed ten times the difference of the normal equations.
        const double tolerance = c.mode == 1 ? 1e-9 : 1e-8;
        EXPECT_LT(relative(r.x, o.x), tolerance);
        EXPECT_LT(relative(r.cofactors, o.inverse), tolerance);
        EXPECT_TRUE(r.rejections.empty());
        if (c.mode == 1) {
            // The second iteration's misclosures are the residuals of the first solution.
            int observations = 0;
            for (const Epoch& e : p.epochs) observations += static_cast<int>(e.A.rows());
            // Only mode 1 is checked here: each row of each epoch counts as one observation and
            // each parameter takes one degree of freedom away.
            EXPECT_EQ(r.dof, observations - c.n);
            EXPECT_NEAR(r.varianceFactor, o.residuals / r.dof, 1e-9 * o.residuals / r.dof);
        }
    }
}

// An error of ten sigma in one row has to be found by a threshold of 5, and the result must agree
// with a problem that never had the row. The low variance spread of 1.2 keeps the rows nearly
// equally weighted.
TEST(LeastSquares, BlunderIsRejectedAndLeavesTheCleanSolution)
{
    const int blunderEpoch = 150;
    Problem p = randomProblem(10, 200, false, 77, 1.2);
    Problem clean = p;
    const int row = static_cast<int>(p.epochs[blunderEpoch].A.rows()) / 2;
    // Scaled by the row's own sigma, so the blunder is ten units after whitening whatever variance
    // was drawn.
    p.epochs[blunderEpoch].obs(row, 0) += 10.0 * std::sqrt(p.epochs[blunderEpoch].Q(row, row));
    // The same problem without the blundered row.
    Epoch& e = clean.epochs[blunderEpoch];
    const int rows = static_cast<int>(e.A.rows());
    std::vector<int> keep;
    for (int i = 0; i < rows; ++i)
        if (i != row) keep.push_back(i);
    Epoch without{Dense(keep.size(), 10), Dense(keep.size(), 1), Dense::Zero(keep.size(), keep.size())};
    for (std::size_t i = 0; i < keep.size(); ++i) {
        without.A.row(i) = e.A.row(keep[i]);
        without.obs(i, 0) = e.obs(keep[i], 0);
        // Copying only the diagonal is enough because this problem was drawn with full = false.
        without.Q(i, i) = e.Q(keep[i], keep[i]);
    }
    e = without;

    for (int mode : {1, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Solving run;
        run.mode = mode;
        // In mode 1 the first pass finds the parameters, the second finds sigma from their
        // residuals and the third applies the test. Mode 3 ignores the number and tests against
        // the starting sigma of 1.
        run.iterations = 3;  // the third tests against the sigma the second found
        run.option = 1;
        const Outcome r = solve(p, run);
        // Must stop the test when it fails, since the next line reads the first element.
        ASSERT_EQ(r.rejections.size(), 1u);
        EXPECT_EQ(r.rejections[0], std::make_pair(blunderEpoch, row));
        EXPECT_EQ(r.rejected, 1);
        Solving plain = run;
        plain.option = 0;
        const Outcome c = solve(clean, plain);
        EXPECT_LT(relative(r.x, c.x), 1e-11);
        EXPECT_LT(relative(r.cofactors, c.cofactors), 1e-11);
        // Without the test the blunder stays in.
        const Outcome kept = solve(p, plain);
        EXPECT_TRUE(kept.rejections.empty());
        // Shows that the blunder does move the solution. Without this, the agreement above could
        // also hold for an error too small to matter.
        EXPECT_GT(relative(kept.x, c.x), 1e-4);
    }
}

// A state that starts with 16 parameters, gains 4 and loses 2 is compared with one that had its
// size from the start. The two modes need different references, because removing a parameter means
// something different in each.
TEST(LeastSquares, ParametersAddedAndRemovedOnTheWayEqualTheProblemAtItsFinalSize)
{
    // 20 parameters; the last 4 are observed only from epoch 80 on, parameters 3 and 4 only before
    // epoch 120.
    Problem p = randomProblem(20, 200, true, 4242);
    // Only the design is cleared; the observations still contain what the cleared parameters
    // contributed. That does no harm, as both solutions under comparison are given the same
    // numbers and neither is compared with the truth.
    for (int e = 0; e < 200; ++e) {
        if (e < 80) p.epochs[e].A.rightCols(4).setZero();
        if (e >= 120) p.epochs[e].A.middleCols(3, 2).setZero();
    }
    for (int mode : {1, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Solving grown;
        grown.mode = mode;
        grown.weighting = 2;
        grown.addBefore = 80;
        grown.addCount = 4;
        grown.removeBefore = 120;
        grown.removeCount = 2;
        grown.removeFirst = 3;
        const Outcome r = solve(p, grown, 16);
        // 16 + 4 - 2 = 18. The shapes must agree before the matrices are subtracted further down.
        ASSERT_EQ(r.x.rows(), 18);
        Solving plain;
        plain.mode = mode;
        plain.weighting = 2;
        if (mode == 1) {
            // The normal equations of the final size: parameters 3 and 4 never there (held at 0).
            Problem final = p;
            for (Epoch& e : final.epochs) {
                Dense A(e.A.rows(), 18);
                // Columns 0 to 2 and 5 to 19, 3 + 15 = 18. Striking a parameter from normal
                // equations formed at x = 0 is the same as never having had its column.
                A << e.A.leftCols(3), e.A.rightCols(15);
                e.A = A;
            }
            final.n = 18;
            const Outcome f = solve(final, plain);
            EXPECT_LT(relative(r.x, f.x), 1e-12);
            EXPECT_LT(relative(r.cofactors, f.cofactors), 1e-12);
        } else {
            // The sequential state at its largest size from the start: parameters 3 and 4, no longer
            // observed after their removal, are marginalised, the others agree.
            const Outcome f = solve(p, plain);
            // Maps the 18 remaining parameters to their places among the 20: state index 3 is
            // column 5 and index 17 is column 19.
            std::vector<int> kept = {0, 1, 2};
            for (int j = 5; j < 20; ++j) kept.push_back(j);
            Dense x(18, 1), P(18, 18);
            for (int i = 0; i < 18; ++i) {
                x(i, 0) = f.x(kept[i], 0);
                // Taking the rows and columns of the kept parameters out of a covariance is the
                // marginalisation; no further calculation is needed.
                for (int j = 0; j < 18; ++j) P(i, j) = f.cofactors(kept[i], kept[j]);
            }
            EXPECT_LT(relative(r.x, x), 1e-10);
            EXPECT_LT(relative(r.cofactors, P), 1e-10);
        }
    }
}

// A problem small enough to solve directly with Eigen. It is run through mode 1, through mode 3 in
// one batch and through mode 3 in three batches, and the last two must agree exactly.
TEST(LeastSquares, StraightLineInThreeEpochsAndThreeBatches)
{
    // y = 2 + 0.5 t with a small disturbance, four points an epoch.
    Problem p;
    p.n = 2;
    Dense all(12, 2), y(12, 1);
    for (int e = 0; e < 3; ++e) {
        Epoch ep{Dense(4, 2), Dense(4, 1), Dense::Identity(4, 4)};
        for (int i = 0; i < 4; ++i) {
            const double t = 4 * e + i;
            ep.A(i, 0) = 1.0;
            ep.A(i, 1) = t;
            // The disturbance repeats -0.1, 0, 0.1. At t = 5 it is +0.1, so the value is 2 + 2.5 +
            // 0.1 = 4.6.
            ep.obs(i, 0) = 2.0 + 0.5 * t + ((4 * e + i) % 3 - 1) * 0.1;
            all.row(4 * e + i) = ep.A.row(i);
            y(4 * e + i, 0) = ep.obs(i, 0);
        }
        p.epochs.push_back(ep);
    }
    // All cofactors are the identity, so the normal equations need no weights.
    const Dense normal = all.transpose() * all;
    const Dense fit = normal.ldlt().solve(all.transpose() * y);
    const Dense residual = y - all * fit;
    Solving run;
    run.mode = 1;
    run.iterations = 2;
    const Outcome r = solve(p, run);
    EXPECT_LT(relative(r.x, fit), 1e-13);
    EXPECT_LT(relative(r.cofactors, Dense(normal.inverse())), 1e-13);
    // Twelve points less two parameters.
    EXPECT_EQ(r.dof, 10);
    EXPECT_NEAR(r.varianceFactor, residual.squaredNorm() / 10, 1e-15);

    // Sequentially with a prior of variance 1e4 on both.
    Solving seq;
    seq.mode = 3;
    seq.priorVariance = 1e4;
    const Outcome s = solve(p, seq);
    // A prior of variance 1e4 adds its inverse, 1e-4, to the diagonal. Its mean is 0, so the
    // right-hand side is unchanged.
    const Dense withPrior = normal + 1e-4 * Dense::Identity(2, 2);
    EXPECT_LT(relative(s.x, Dense(withPrior.ldlt().solve(all.transpose() * y))), 1e-9);
    EXPECT_LT(relative(s.cofactors, Dense(withPrior.inverse())), 1e-9);

    // The same sequentially in three batches, one epoch each: closing a batch keeps the parameters
    // and their covariance and gives the batch's own statistics.
    LsqState* state = lsq_create(3, 2, 4, 1, 0, 0, 0, 0.95, 3.0);
    ASSERT_NE(state, nullptr);
    mfill(state->x, 2, 1, 1, 0.0);
    // Must be the same prior as seq.priorVariance above, or the exact comparison at the end cannot
    // hold.
    put(state->N, 1e4 * Dense::Identity(2, 2));
    lsq_close_batch(state, nullptr);
    for (const Epoch& e : p.epochs) {
        put(state->A, e.A);
        put(state->l, e.obs);
        // The parameters have moved since the last epoch, so the values just stored are reduced by
        // what the current estimate predicts.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j) state->l->row[i][0] -= e.A(i, j) * state->x->row[j][0];
        ASSERT_EQ(lsq_solve(state, 0, 0, nullptr, nullptr), 0);
        // Read before the batch is closed, because closing starts the statistics afresh.
        const double sum = state->weighted_sum;
        std::int32_t dof = 0;
        double factor = 0;
        ASSERT_EQ(lsq_results(state, nullptr, nullptr, nullptr, nullptr, &dof, &factor, nullptr, nullptr), 0);
        // Counted for this batch alone: four observations less two parameters. The prior and the
        // earlier batches do not add to it.
        EXPECT_EQ(dof, 2);
        EXPECT_EQ(factor, sum / 2);
        lsq_close_batch(state, nullptr);
        EXPECT_EQ(state->variance_factor, sum / 2);
        EXPECT_EQ(state->observation_count, 0);
    }
    // Compared without a tolerance: splitting the epochs into batches may not change a single bit.
    // It also shows that weighting 0 gives the same doubles as diagonal weighting with unit
    // variances.
    EXPECT_EQ(get(state->x), s.x);
    EXPECT_EQ(get(state->N), s.cofactors);
    lsq_free(state);
}

// ---- the state itself

class LsqState_ : public ::testing::Test {
protected:
    // The log, the strings and the matrix module keep state for the whole process, so each test
    // begins by resetting them and opening a log of its own.
    void SetUp() override
    {
        log_reset_state();
        res_string_reset_state();
        matrix_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        log_set_file_name(logPath.c_str());
        ASSERT_EQ(log_open(LOG_REPLACE), 0);
    }
    void TearDown() override
    {
        // Also cancels an allocation failure still armed by a test that an ASSERT ended early;
        // otherwise it would strike in the next test.
        matrix_reset_state();
        log_reset_state();
        res_string_reset_state();
    }
    // The log is closed first so that all of its text is in the file, and opened again afterwards
    // so that the test can go on and call this more than once.
    std::string logged()
    {
        log_close();
        const std::string text = readFile(logPath);
        log_open(0);
        return text;
    }
    // Must stay declared before logPath, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    suite_testing::TempDir dir;
    std::string logPath = dir.file("ferrix.log");
};

// Goes through the four modes without weighting and with the full one. It pins down which matrices
// exist, which are shared and how lsq_matrix numbers them.
TEST_F(LsqState_, CreationMatricesAndMembersByMode)
{
    for (int mode = 0; mode <= 3; ++mode) {
        for (int weighting : {0, 2}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " weighting " + std::to_string(weighting));
            LsqState* s = lsq_create(static_cast<std::uint16_t>(mode), 6, 4, 2, static_cast<std::int16_t>(weighting), 1, 1, 0.99, 3.0);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->parameter_count, 6);
            EXPECT_EQ(s->parameter_capacity, 6);
            EXPECT_EQ(s->observation_capacity, 4);
            // A confidence of 0.99 leaves (1 - 0.99) / 2 = 0.005 in each tail. It is kept as a
            // float, hence the comparison in float precision.
            EXPECT_FLOAT_EQ(s->tail_probability, 0.005f);
            for (EngineMatrix* m : {s->x, s->N, s->A, s->l}) {
                // Creation only reserves capacity. A matrix has no rows in use until the caller
                // gives it a size.
                EXPECT_EQ(m->rows, 0);
                EXPECT_EQ(m->columns, 0);
            }
            EXPECT_EQ(s->x->row_capacity, 6);
            EXPECT_EQ(s->A->row_capacity, 4);
            EXPECT_EQ(s->A->column_capacity, 6);
            EXPECT_EQ(s->Q->row_capacity, 6);
            const bool block = mode == 1 || mode == 2;
            // Indexed by the number passed to lsq_matrix. Numbers 2 and 3 give the same matrix, 9
            // and 10 exist only with normal equations, and 0 and 11 lie outside the range and give
            // null.
            const std::vector<EngineMatrix*> expected = {
                nullptr, s->x, s->N, s->N, s->l, s->A, s->P, s->l_weighted, s->A_weighted,
                block ? s->block->N : nullptr, block ? s->block->u : nullptr, nullptr};
            for (int number = 0; number <= 11; ++number) EXPECT_EQ(lsq_matrix(s, number), expected[number]) << number;
            EXPECT_EQ(lsq_matrix(s, 6) != nullptr, weighting != 0);
            // Without weighting the weighted matrices are the plain ones under a second name, so
            // writing to one changes the other.
            EXPECT_EQ(lsq_matrix(s, 8) == s->A, weighting == 0);
            EXPECT_EQ(lsq_matrix(s, 7) == s->l, weighting == 0);
            // Without normal equations there is nothing to accumulate or solve; groups are 0 and 1.
            if (!block) {
                EXPECT_EQ(lsqpri_accumulate(s, 0), -1);
                EXPECT_EQ(blsq_solve(s, nullptr, nullptr, nullptr), -1);
            }
            EXPECT_EQ(lsq_solve(s, 2, 0, nullptr, nullptr), -1);
            lsq_free(s);
        }
    }
    // Mode 4 and weighting 3 lie just past the accepted values and give no state. Freeing a null
    // state is allowed.
    EXPECT_EQ(lsq_create(4, 3, 3, 1, 0, 0, 0, 0.95, 3), nullptr);
    EXPECT_EQ(lsq_create(1, 3, 3, 1, 3, 0, 0, 0.95, 3), nullptr);
    lsq_free(nullptr);
}

// Growth depends on the rows in use, not on the capacity. The work matrices must hold the larger
// of the parameters and the observations: with 13 and 20 they stay at 20, with 13 and 5 they grow
// to 13.
TEST_F(LsqState_, GrowthFollowsTheUsedRows)
{
    struct Case {
        int used, add, mode, observations;
        int capacity, count, workCapacity;
    };
    // x has a capacity of 10.
    const std::vector<Case> cases = {
        {10, 3, 1, 20, 13, 13, 20},  // full: x, N, A and the normal equations grow by 3
        {10, 3, 3, 5, 13, 13, 13},   // the work matrices follow when they are short
        {4, 3, 1, 20, 10, 7, 20},    // room enough: nothing grows
        {0, 2, 2, 5, 10, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("used " + std::to_string(c.used) + " mode " + std::to_string(c.mode));
        LsqState* s = lsq_create(static_cast<std::uint16_t>(c.mode), 10, static_cast<std::uint16_t>(c.observations), 1, 1, 0, 0, 0.95, 3);
        ASSERT_NE(s, nullptr);
        // Rubbish in the spare capacity must not reach the new parameters.
        mfill(s->x, 0, 0, 1, 9.0);
        mfill(s->N, 0, 0, 1, 9.0);
        mfill(s->x, static_cast<std::uint16_t>(c.used), 1, 0, 0.0);
        mfill(s->N, static_cast<std::uint16_t>(c.used), static_cast<std::uint16_t>(c.used), 0, 0.0);
        std::uint16_t count = 0;
        ASSERT_EQ(lsq_add_params(s, static_cast<std::uint16_t>(c.add), &count), 0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(s->parameter_count, c.count);
        EXPECT_EQ(s->parameter_capacity, c.capacity);
        EXPECT_EQ(s->x->row_capacity, c.capacity);
        EXPECT_EQ(s->N->row_capacity, c.capacity);
        EXPECT_EQ(s->A->column_capacity, c.capacity);
        EXPECT_EQ(s->A_weighted->column_capacity, c.capacity);
        EXPECT_EQ(s->Q->row_capacity, c.workCapacity);
        EXPECT_EQ(s->W->column_capacity, c.workCapacity);
        if (s->block) EXPECT_EQ(s->block->N->row_capacity, c.capacity);
        EXPECT_EQ(s->x->rows, c.count);
        Dense x = get(s->x), N = get(s->N);
        EXPECT_EQ(x.topRows(c.used), Dense::Constant(c.used, 1, 9.0));
        // The old values must survive the growth, and the new parameters start at zero with no
        // covariance with the others.
        EXPECT_EQ(x.bottomRows(c.add), Dense::Zero(c.add, 1));
        EXPECT_EQ(N.topLeftCorner(c.used, c.used), Dense::Constant(c.used, c.used, 9.0));
        EXPECT_EQ(N.rightCols(c.add), Dense::Zero(c.count, c.add));
        EXPECT_EQ(N.bottomRows(c.add), Dense::Zero(c.add, c.count));
        if (s->block) EXPECT_EQ(get(s->block->N).rows(), c.count);

        ASSERT_EQ(lsq_remove_params(s, 2, 0), 0);
        EXPECT_EQ(s->parameter_count, c.count - 2);
        EXPECT_EQ(s->x->rows, c.count - 2);
        // The index is one past the last parameter left. In the last case two parameters were
        // added and both removed, so even index 0 is refused.
        EXPECT_EQ(lsq_remove_params(s, 1, static_cast<std::uint16_t>(c.count - 2)), -1);
        lsq_free(s);
    }
}

// Growth is all or nothing as seen by the caller. The allowance of successful allocations rises by
// one each round, so each allocation is the failing one once, until the growth gets through.
TEST_F(LsqState_, FailedGrowthLeavesTheStateAsItWas)
{
    // Every allocating step of the growth fails in turn; then the growth is completed.
    for (long after = 0;; ++after) {
        LsqState* s = lsq_create(1, 4, 2, 1, 2, 0, 0, 0.95, 3);
        ASSERT_NE(s, nullptr);
        mfill(s->x, 4, 1, 1, 1.5);
        mfill(s->N, 4, 4, 1, 2.5);
        const Dense x = get(s->x), N = get(s->N);
        matrix_fail_allocations_after(after);
        std::uint16_t count = 0;
        const int status = lsq_add_params(s, 3, &count);
        // Lifts the failure at once, so that it hits only the call under test and not the second
        // attempt below.
        matrix_reset_state();
        if (status == 0) {
            // With no allocation allowed the growth must fail; success there would mean that
            // nothing was being tested.
            EXPECT_GT(after, 0);
            lsq_free(s);
            break;
        }
        EXPECT_EQ(status, -1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(s->parameter_count, 4);
        EXPECT_EQ(s->parameter_capacity, 4);
        EXPECT_EQ(get(s->x), x);
        EXPECT_EQ(get(s->N), N);
        // The second attempt has to work from whatever the failed one left behind. Some matrices
        // may already have grown, so the capacities below are checked as at least 4 + 3 = 7 and
        // not for an exact value.
        ASSERT_EQ(lsq_add_params(s, 3, &count), 0) << after;
        EXPECT_EQ(count, 7);
        EXPECT_GE(s->block->N->row_capacity, 7);
        EXPECT_GE(s->block->u->row_capacity, 7);
        EXPECT_GE(s->A_weighted->column_capacity, 7);
        EXPECT_GE(s->Q->row_capacity, 7);
        EXPECT_GE(s->W->row_capacity, 7);
        lsq_free(s);
    }
    // Creation fails cleanly at every allocation (the leak check sees the rest).
    for (long after = 0;; ++after) {
        // The same scheme for creation, which must return null on each failure and release what it
        // had already obtained.
        matrix_fail_allocations_after(after);
        LsqState* s = lsq_create(1, 4, 2, 1, 2, 0, 0, 0.95, 3);
        matrix_reset_state();
        if (s) {
            lsq_free(s);
            break;
        }
    }
    EXPECT_NE(logged().find("(lsq)"), std::string::npos);
}

TEST_F(LsqState_, CloseBatchAndResults)
{
    LsqState* s = lsq_create(1, 2, 4, 2, 0, 1, 1, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    mfill(s->x, 2, 1, 1, 0.0);
    const double sigma = 0.25;
    // A sigma passed on closing goes to both groups, while the threshold stays as given at
    // creation. Closing also sizes the empty normal equations to the two parameters.
    lsq_close_batch(s, &sigma);
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(s->type_statistics[g].sigma, 0.25);
        EXPECT_EQ(s->type_statistics[g].threshold, 3.0);
    }
    EXPECT_EQ(s->block->N->rows, 2);
    EXPECT_EQ(s->block->u->rows, 2);

    // As many observations as parameters: no redundancy.
    put(s->A, (Dense(2, 2) << 1, 0, 1, 1).finished());
    put(s->l, (Dense(2, 1) << 1, 3).finished());
    ASSERT_EQ(lsq_solve(s, 0, 0, nullptr, nullptr), 0);
    std::int32_t dof = -1, used = 0;
    double factor = 0, largest = 0;
    std::int16_t index = 0;
    ASSERT_EQ(lsq_results(s, nullptr, nullptr, &used, nullptr, &dof, &factor, &largest, &index), 0);
    // The first row gives x0 = 1 and the second x0 + x1 = 3, so x1 = 2. That is also the largest
    // correction, at index 1.
    EXPECT_EQ(get(s->x), (Dense(2, 1) << 1, 2).finished());
    EXPECT_EQ(used, 2);
    EXPECT_EQ(dof, 0);
    // Two observations for two parameters leave no redundancy, and the variance factor is then set
    // to 1 in place of 0/0.
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(largest, 2.0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(get(s->Q), get(s->N));  // scaled by 1
    lsq_close_batch(s, nullptr);
    EXPECT_EQ(s->variance_factor, 1.0);
    EXPECT_EQ(s->degrees_of_freedom, 0);
    EXPECT_EQ(s->A->rows, 0);
    EXPECT_EQ(s->block->solved, 0);
    EXPECT_EQ(get(s->block->N), Dense::Zero(2, 2));

    // Group 1 gets five observations (three of redundancy): its sigma is the root of its sum over
    // them, and its threshold Student's t at 1 - 0.025 / 3 with 3 degrees of freedom.
    put(s->A, (Dense(4, 2) << 1, 0, 0, 1, 1, 1, 1, -1).finished());
    // In mode 1 the sum is taken over the misclosures as given, not over the residuals after the
    // solve: the five squares add up to 0.34, and 5 - 2 = 3 degrees of freedom remain.
    put(s->l, (Dense(4, 1) << 0.1, -0.2, 0.3, 0.2).finished());
    ASSERT_EQ(lsq_solve(s, 1, 0, nullptr, nullptr), 0);
    put(s->A, (Dense(1, 2) << 2, 1).finished());
    put(s->l, (Dense(1, 1) << -0.4).finished());
    ASSERT_EQ(lsq_solve(s, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(s->type_statistics[1].count, 5);
    ASSERT_EQ(lsq_results(s, nullptr, nullptr, &used, nullptr, &dof, &factor, nullptr, nullptr), 0);
    EXPECT_EQ(dof, 3);
    EXPECT_NEAR(factor, (0.01 + 0.04 + 0.09 + 0.04 + 0.16) / 3, 1e-15);
    // Read after lsq_results, which inverts the normal equations and forms the scaled matrix from
    // the result and the factor.
    Dense scaled = factor * get(s->N);
    EXPECT_LT(relative(get(s->Q), scaled), 1e-15);
    lsq_close_batch(s, nullptr);
    EXPECT_NEAR(s->type_statistics[1].sigma, std::sqrt(0.34 / 3), 1e-15);
    // scipy: stats.t.ppf((1 + p) / 2, 3) with p = 1 - float(0.025) / 3
    EXPECT_NEAR(s->type_statistics[1].threshold, 6.231543447227318, 1e-4);
    EXPECT_EQ(s->type_statistics[0].sigma, 0.25);  // no observations, no default: kept
    EXPECT_NEAR(s->variance_factor, 0.34 / 3, 1e-15);
    EXPECT_EQ(s->degrees_of_freedom, 3);
    EXPECT_EQ(s->observation_count, 0);
    EXPECT_EQ(s->type_statistics[1].count, 0);
    lsq_free(s);
}

TEST_F(LsqState_, SolveWithoutParametersTwiceAndWithTooFewObservations)
{
    LsqState* s = lsq_create(1, 3, 3, 1, 0, 0, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    double corrections[3] = {7, 7, 7}, largest = 5;
    std::int16_t index = 5;
    // With no parameters in use there is nothing to solve, and that counts as success: the largest
    // correction is 0, the index -1, and the caller's array keeps its sevens.
    ASSERT_EQ(blsq_solve(s, corrections, &largest, &index), 0);
    EXPECT_EQ(largest, 0.0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(corrections[0], 7.0);

    mfill(s->x, 3, 1, 1, 0.0);
    lsq_close_batch(s, nullptr);
    put(s->A, Dense::Identity(2, 3));
    put(s->l, (Dense(2, 1) << 1, 2).finished());
    lsq_solve(s, 0, 0, nullptr, nullptr);
    // Two observations cannot determine three parameters. The failed solve keeps what has been
    // accumulated, which is why the single row added below is enough to complete the system.
    EXPECT_EQ(blsq_solve(s, corrections, &largest, &index), -1);
    EXPECT_NE(logged().find("Too few observations to solve the normal equations"), std::string::npos);
    EXPECT_EQ(get(s->x), Dense::Zero(3, 1));

    put(s->A, (Dense(1, 3) << 0, 0, 4).finished());
    put(s->l, (Dense(1, 1) << -8).finished());
    lsq_solve(s, 0, 0, nullptr, nullptr);
    ASSERT_EQ(blsq_solve(s, corrections, &largest, &index), 0);
    // The identity rows give 1 and 2, and the new row gives 4 x2 = -8, so x2 = -2.
    EXPECT_EQ(get(s->x), (Dense(3, 1) << 1, 2, -2).finished());
    EXPECT_EQ(corrections[2], -2.0);
    EXPECT_EQ(largest, 2.0);
    EXPECT_EQ(index, 1);  // the first of two equal corrections
    // Solved once per batch: a second call answers the kept results and changes nothing.
    s->block->u->row[0][0] = 100;
    // Cleared to show that the second call writes them again. The right-hand side was changed just
    // before, so a repeated solve would have given other values.
    largest = 0;
    index = 0;
    ASSERT_EQ(blsq_solve(s, nullptr, &largest, &index), 0);
    EXPECT_EQ(largest, 2.0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(get(s->x), (Dense(3, 1) << 1, 2, -2).finished());
    lsq_free(s);
}

// A solve that fails may not leave a trace in the parameters or in the cofactors of an earlier
// solution, and it must be possible to try again once the cause is gone.
TEST_F(LsqState_, SingularNormalMatrixFailsAndStoresNothing)
{
    LsqState* s = lsq_create(1, 3, 4, 1, 0, 0, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    mfill(s->x, 3, 1, 1, 0.5);
    mfill(s->N, 3, 3, 1, 0.0);
    s->N->row[0][0] = s->N->row[1][1] = s->N->row[2][2] = 4.0;
    lsq_close_batch(s, nullptr);
    // Parameter 2 is never observed.
    put(s->A, (Dense(4, 3) << 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, -1, 0).finished());
    put(s->l, (Dense(4, 1) << 1, 2, 3, 4).finished());
    lsq_solve(s, 0, 0, nullptr, nullptr);
    // Taken after the accumulation and before the failing solve, as the reference for what must
    // stay unchanged.
    const Dense x = get(s->x), N = get(s->N);
    double largest = 9;
    std::int16_t index = 9;
    EXPECT_EQ(lsq_results(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &largest, &index), -1);
    EXPECT_EQ(largest, 0.0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(get(s->x), x);
    EXPECT_EQ(get(s->N), N);
    EXPECT_EQ(s->block->solved, 0);
    const std::string log = logged();
    // The log counts columns from 1, so column 3 is the parameter with index 2.
    EXPECT_NE(log.find("singular or out-of-range pivot in column 3"), std::string::npos) << log;
    EXPECT_NE(log.find("(blsq)"), std::string::npos);
    // Without memory for the inversion the solve fails as well.
    s->block->N->row[2][2] = 1.0;
    // With the missing diagonal element supplied the matrix can be inverted, so the only possible
    // cause of the next failure is the refused allocation.
    matrix_fail_allocations_after(0);
    EXPECT_EQ(blsq_solve(s, nullptr, nullptr, nullptr), -1);
    matrix_reset_state();
    EXPECT_NE(logged().find("Matrix inversion failed: out of memory"), std::string::npos);
    EXPECT_EQ(get(s->x), x);
    // Succeeds on the same equations, so neither of the failed attempts has damaged them.
    EXPECT_EQ(blsq_solve(s, nullptr, nullptr, nullptr), 0);
    lsq_free(s);
}

TEST_F(LsqState_, CofactorsThatCannotBeFactorisedRejectTheEpoch)
{
    LsqState* s = lsq_create(1, 2, 3, 1, 2, 0, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    mfill(s->x, 2, 1, 1, 0.0);
    lsq_close_batch(s, nullptr);
    const Dense A = (Dense(3, 2) << 1, 0, 0, 1, 1, 1).finished();
    put(s->A, A);
    put(s->l, (Dense(3, 1) << 1, 2, 3).finished());
    // The upper left block has determinant 1 - 4 = -3, so no Cholesky factor exists.
    put(s->P, (Dense(3, 3) << 1, 2, 0, 2, 1, 0, 0, 0, 1).finished());  // not positive definite
    std::int32_t* flags = nullptr;
    std::int32_t rejected = 0;
    // Rejecting a whole epoch is not an error: the call returns 0, and the caller learns of it
    // through the flags and the count. No row of it enters the sums or the normal equations.
    ASSERT_EQ(lsq_solve(s, 0, 0, &flags, &rejected), 0);
    EXPECT_EQ(rejected, 3);
    EXPECT_EQ(flags[0] + flags[1] + flags[2], 3);
    EXPECT_EQ(s->outlier, 1);
    EXPECT_EQ(s->observation_count, 0);
    EXPECT_EQ(get(s->block->N), Dense::Zero(2, 2));
    EXPECT_EQ(get(s->A_weighted), Dense::Zero(3, 2));
    EXPECT_NE(logged().find("cannot be factorised"), std::string::npos);

    // The next epoch goes on as usual; a zero variance on the diagonal rejects only its row.
    put(s->A, A);
    put(s->l, (Dense(3, 1) << 1, 2, 3).finished());
    put(s->P, Dense::Identity(3, 3));
    ASSERT_EQ(lsq_solve(s, 0, 0, &flags, &rejected), 0);
    EXPECT_EQ(rejected, 0);
    EXPECT_EQ(s->observation_count, 3);
    lsq_free(s);

    s = lsq_create(1, 2, 3, 1, 1, 0, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    mfill(s->x, 2, 1, 1, 0.0);
    lsq_close_batch(s, nullptr);
    put(s->A, A);
    put(s->l, (Dense(3, 1) << 1, 2, 3).finished());
    // Variances of 4, 0 and 1 give factors of 0.5, none and 1. Row 0 becomes (0.5, 0) with value
    // 0.5, row 1 is cleared and flagged, and row 2 stays as it is.
    put(s->P, (Dense(3, 3) << 4, 0, 0, 0, 0, 0, 0, 0, 1).finished());
    ASSERT_EQ(lsq_solve(s, 0, 0, &flags, &rejected), 0);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(get(s->A_weighted), (Dense(3, 2) << 0.5, 0, 0, 0, 1, 1).finished());
    EXPECT_EQ(get(s->l_weighted), (Dense(3, 1) << 0.5, 0, 3).finished());
    EXPECT_EQ(s->observation_count, 2);
    lsq_free(s);
}

// Runs the same epoch without and with the outlier test and compares it with a plain Kalman update
// written out below. The value 50 lies far beyond the limit of 3 sqrt(2), about 4.2, for a row
// with unit noise and unit prior.
TEST_F(LsqState_, SequentialRejectionLeavesTheParametersButWritesTheResidual)
{
    // Two parameters with unit prior, unit weights; the second row is an outlier.
    for (std::int16_t option : {0, 1}) {
        SCOPED_TRACE("option " + std::to_string(option));
        LsqState* s = lsq_create(3, 2, 3, 1, 0, 1, 0, 0.95, 3.0);
        ASSERT_NE(s, nullptr);
        mfill(s->x, 2, 1, 1, 0.0);
        put(s->N, Dense::Identity(2, 2));
        lsq_close_batch(s, nullptr);
        const Dense A = (Dense(3, 2) << 1, 0, 0, 1, 1, 1).finished();
        const Dense l = (Dense(3, 1) << 0.1, 50, -0.1).finished();
        put(s->A, A);
        put(s->l, l);
        std::int32_t* flags = nullptr;
        std::int32_t rejected = 0;
        ASSERT_EQ(lsq_solve(s, 0, option, &flags, &rejected), 0);
        // Kalman's update of the rows that are kept, one after the other.
        Dense x = Dense::Zero(2, 1), P = Dense::Identity(2, 2);
        for (int i = 0; i < 3; ++i) {
            if (option == 1 && i == 1) continue;
            const Dense a = A.row(i).transpose();
            // Row 0 as an example: P a is (1, 0) and the innovation variance 2, so the gain is
            // 0.5, x0 becomes 0.05 and its variance falls to 0.5.
            const Dense gain = P * a / (1.0 + (a.transpose() * P * a)(0, 0));
            x += gain * (l(i, 0) - (a.transpose() * x)(0, 0));
            P -= gain * (P * a).transpose();
        }
        EXPECT_LT(relative(get(s->x), x), 1e-15);
        EXPECT_LT(relative(get(s->N), P), 1e-15);
        EXPECT_EQ(rejected, option == 1 ? 1 : 0);
        EXPECT_EQ(flags[1], option == 1 ? 1 : 0);
        // Every row's residual is written, the rejected one's too; the sums leave it out.
        EXPECT_LT(relative(get(s->l), l - A * x), 1e-15);
        EXPECT_EQ(s->observation_count, option == 1 ? 2 : 3);
        const Dense r = l - A * x;
        // The weights are 1, so the weighted sum is the plain sum of squares less the rejected
        // row's share.
        const double kept = r.squaredNorm() - (option == 1 ? r(1, 0) * r(1, 0) : 0.0);
        EXPECT_NEAR(s->weighted_sum, kept, 1e-12);
        lsq_free(s);
    }
}

// With numbers: the pretest limit is about 30.1, so 10 passes. The first row moves x to 0.990 and
// leaves an innovation of 9.01 for the second, against a limit of about 4.23.
TEST_F(LsqState_, InnovationTestRejectsWhatThePretestPassed)
{
    // One parameter of prior variance 100 observed twice in an epoch: the second value passes the
    // pretest (3 sqrt(101)) but not the innovation test after the first (3 sqrt(1 + 100 / 101)).
    LsqState* s = lsq_create(3, 1, 2, 1, 0, 1, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    mfill(s->x, 1, 1, 1, 0.0);
    mfill(s->N, 1, 1, 1, 100.0);
    lsq_close_batch(s, nullptr);
    put(s->A, (Dense(2, 1) << 1, 1).finished());
    put(s->l, (Dense(2, 1) << 1, 10).finished());
    std::int32_t* flags = nullptr;
    std::int32_t rejected = 0;
    ASSERT_EQ(lsq_solve(s, 0, 1, &flags, &rejected), 0);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    // Both are 100/101, from the first row alone: the gain is 100/101 on a misclosure of 1, and
    // the variance is 100 (1 - 100/101).
    EXPECT_DOUBLE_EQ(s->x->row[0][0], 100.0 / 101.0);
    EXPECT_NEAR(s->N->row[0][0], 100.0 / 101.0, 1e-13);
    EXPECT_DOUBLE_EQ(s->innovation_sigma[1], std::sqrt(1.0 + 100.0 / 101.0));
    EXPECT_DOUBLE_EQ(s->l->row[1][0], 10.0 - 100.0 / 101.0);
    EXPECT_EQ(s->observation_count, 1);
    lsq_free(s);
}

// The loops fix the order of the additions and the skipping of zeros, since floating-point sums
// depend on it. Rewriting them as matrix products, here or in the engine, may change the last bits
// and break the exact comparisons.
TEST_F(LsqState_, WhiteningAndSequentialUpdateRepeatTheElementwiseOrderBitForBit)
{
    // The whitening sums each weighted element over the rows k <= i, the update takes the rows
    // one at a time with the covariance mirrored after each: done here element by element, the
    // state's results must be the same doubles.
    const int n = 30, m = 20;
    std::mt19937 random(5150);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Dense A = Dense::Zero(m, n), l(m, 1), g(m, m), h(n, n);
    for (int i = 0; i < m; ++i) {
        for (int t = 0; t < 6; ++t) A(i, random() % n) = uniform(random);
        l(i, 0) = uniform(random);
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) g(i, j) = uniform(random);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) h(i, j) = uniform(random);
    const Dense Q = g * g.transpose() + Dense::Identity(m, m);
    Dense P = h * h.transpose() + Dense::Identity(n, n);
    // Averaging with the transpose makes the matrix exactly symmetric, which the mirrored update
    // relies on. eval() is needed because P stands on both sides and would otherwise be
    // overwritten while still being read.
    P = (0.5 * (P + P.transpose())).eval();

    LsqState* s = lsq_create(3, n, m, 1, 2, 0, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    mfill(s->x, n, 1, 1, 0.0);
    put(s->N, P);
    lsq_close_batch(s, nullptr);
    put(s->A, A);
    put(s->l, l);
    put(s->P, Q);
    ASSERT_EQ(lsq_solve(s, 0, 0, nullptr, nullptr), 0);

    // L^-1 by the engine's own factorisations.
    EngineMatrix* f = nullptr;
    ASSERT_EQ(mmalloc(m, m, 1, &f), 0);
    put(f, Q);
    // msqrt and minvert_lower both work in place, so f holds first the cofactors, then their
    // factor and finally its inverse.
    ASSERT_EQ(msqrt(f), 0);
    ASSERT_EQ(minvert_lower(f), 0);
    const Dense F = get(f);
    mfree(&f);
    Dense Aw = Dense::Zero(m, n), lw = Dense::Zero(m, 1);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            // The inverse factor is lower triangular, so the elements past k = i are zero and are
            // left out of the sum.
            for (int k = 0; k <= i; ++k)
                if (A(k, j) != 0.0) sum += A(k, j) * F(i, k);
            Aw(i, j) = sum;
        }
        double sum = 0.0;
        for (int k = 0; k <= i; ++k) sum += F(i, k) * l(k, 0);
        lw(i, 0) = sum;
    }
    EXPECT_EQ(get(s->A_weighted), Aw);
    EXPECT_EQ(get(s->l_weighted), lw);

    // c collects the corrections over the epoch. The state starts at x = 0, so c must equal its
    // parameters at the end.
    std::vector<double> c(n, 0.0), w(n);
    for (int j = 0; j < m; ++j) {
        // The misclosures were formed before the epoch, so what the earlier rows have already
        // corrected is taken off first.
        double e = lw(j, 0);
        for (int k = 0; k < n; ++k)
            if (Aw(j, k) != 0.0) e -= Aw(j, k) * c[k];
        for (int k = 0; k < n; ++k) {
            double sum = 0.0;
            for (int q = 0; q < n; ++q)
                if (Aw(j, q) != 0.0) sum += P(k, q) * Aw(j, q);
            w[k] = sum;
        }
        // Innovation variance of the row. The 1 is the variance of a whitened observation, and the
        // rest comes from the covariance of the parameters.
        double v = 1.0;
        for (int k = 0; k < n; ++k)
            if (Aw(j, k) != 0.0) v += Aw(j, k) * w[k];
        for (int k = 0; k < n; ++k) {
            if (w[k] == 0.0) continue;
            const double gain = w[k] / v;
            // Only the upper triangle is calculated and then mirrored, which keeps P exactly
            // symmetric for the next row. w was completed beforehand, so changing P here does not
            // affect it.
            for (int q = k; q < n; ++q) {
                P(k, q) -= gain * w[q];
                P(q, k) = P(k, q);
            }
            c[k] += e * gain;
        }
    }
    for (int k = 0; k < n; ++k) EXPECT_EQ(s->x->row[k][0], c[k]) << k;
    EXPECT_EQ(get(s->N), P);
    lsq_free(s);
}

// lsq_prepare_weighted puts the whitened design, the misclosures and the inverse factor into the
// caller's matrices. The caller allocates them with enough capacity and frees them; they do not
// belong to the state.
TEST_F(LsqState_, PreparedWeightedCopies)
{
    LsqState* s = lsq_create(2, 2, 2, 1, 2, 0, 0, 0.95, 3.0);
    ASSERT_NE(s, nullptr);
    EngineMatrix *design = nullptr, *misclosures = nullptr, *factor = nullptr;
    ASSERT_EQ(mmalloc(2, 2, 1, &design), 0);
    ASSERT_EQ(mmalloc(2, 1, 1, &misclosures), 0);
    ASSERT_EQ(mmalloc(2, 2, 1, &factor), 0);
    const Dense A = (Dense(2, 2) << 1, 2, 3, 4).finished(), l = (Dense(2, 1) << 1, -1).finished();
    // L is (2, 0; 1, 2) and its inverse (0.5, 0; -0.25, 0.5). The misclosures (1, -1) therefore
    // become (0.5, -0.75), and the second design row becomes (1.25, 1.5).
    const Dense Q = (Dense(2, 2) << 4, 2, 2, 5).finished();
    put(s->A, A);
    put(s->l, l);
    put(s->P, Q);
    // Leftovers from an earlier epoch are planted to show that the call clears both the flags and
    // the count.
    s->observation_flags[0] = 1;
    s->rejected_count = 4;
    ASSERT_EQ(lsq_prepare_weighted(s, design, misclosures, factor), 0);
    EXPECT_EQ(s->observation_flags[0], 0);
    EXPECT_EQ(s->rejected_count, 0);
    const Dense inverse = Dense(Q.llt().matrixL()).inverse();
    EXPECT_LT(relative(get(factor), inverse), 1e-15);
    EXPECT_LT(relative(get(design), inverse * A), 1e-15);
    EXPECT_LT(relative(get(misclosures), inverse * l), 1e-15);
    lsq_free(s);
    s = lsq_create(0, 2, 2, 1, 0, 0, 0, 0.95, 3.0);
    put(s->A, A);
    // The misclosures may be left out by passing null. Without weighting the design is copied
    // unchanged and the factor is given no rows, though it still holds its size from the call
    // before.
    ASSERT_EQ(lsq_prepare_weighted(s, design, nullptr, factor), 0);
    EXPECT_EQ(get(design), A);
    EXPECT_EQ(factor->rows, 0);
    lsq_free(s);
    mfree(&design);
    mfree(&misclosures);
    mfree(&factor);
}

TEST(KinematicVectorTable, FreeAllReleasesEverySlot)
{
    KinVectorTable* t = kinvect_table();
    // The table is shared by the whole process, so it is emptied first; otherwise entries already
    // there would be lost when the pointer is overwritten.
    kinvect_free_all();
    EXPECT_EQ(t->entries, nullptr);
    t->capacity = 3;
    t->count = 2;
    // Room for three slots with two in use. calloc leaves the third one's pointers null. The table
    // owns the entries and the two arrays of each, so the test frees none of them itself.
    t->entries = static_cast<KinVector*>(std::calloc(3, sizeof(KinVector)));
    for (int i = 0; i < 2; ++i) {
        t->entries[i].solutions = static_cast<KinVectorSolution*>(std::calloc(10, sizeof(KinVectorSolution)));
        t->entries[i].parts = static_cast<KinVectorPart*>(std::calloc(10, sizeof(KinVectorPart)));
    }
    EXPECT_EQ(kinvect_free_all(), 0);  // the leak check sees what it left
    EXPECT_EQ(t->entries, nullptr);
    EXPECT_EQ(t->capacity, 0);
    EXPECT_EQ(t->count, 0);
    // Calling it on an empty table is allowed and also returns 0.
    EXPECT_EQ(kinvect_free_all(), 0);
}

}  // namespace lsq_test
