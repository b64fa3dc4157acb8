// The engine matrices: capacity and shape handling, the failing pivots, and the numerical
// routines against Eigen on random matrices of 1 to 80 rows.
#include "baseline-engine/estimator/matrix.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <random>
#include <vector>

namespace matrix_test {

using Dense = Eigen::MatrixXd;

// A matrix that frees itself.
struct Held {
    EngineMatrix* m = nullptr;
    Held(int rows, int columns) { EXPECT_EQ(mmalloc(rows, columns, 1, &m), 0); }
    ~Held() { mfree(&m); }
    EngineMatrix* operator->() const { return m; }
    operator EngineMatrix*() const { return m; }
};

void put(EngineMatrix* m, const Dense& d)
{
    mfill(m, static_cast<std::uint16_t>(d.rows()), static_cast<std::uint16_t>(d.cols()), 0, 0.0);
    for (int i = 0; i < d.rows(); ++i)
        for (int j = 0; j < d.cols(); ++j) m->row[i][j] = d(i, j);
}

Dense get(const EngineMatrix* m)
{
    Dense d(m->rows, m->columns);
    for (int i = 0; i < m->rows; ++i)
        for (int j = 0; j < m->columns; ++j) d(i, j) = m->row[i][j];
    return d;
}

double relative(const Dense& ours, const Dense& oracle)
{
    return (ours - oracle).norm() / std::max(oracle.norm(), 1e-300);
}

TEST(EngineMatrix, CapacityAndShape)
{
    Held a(3, 3);
    EXPECT_EQ(a->storage, 1);
    EXPECT_EQ(a->row_capacity, 3);
    EXPECT_EQ(a->column_capacity, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(a->row[i][j], 0.0);

    // Values strictly inside +-1e-15 store exact zeros over the whole capacity; the shape follows.
    struct Fill { double value, stored; };
    for (const Fill& f : {Fill{1e-16, 0.0}, Fill{-9.9e-16, 0.0}, Fill{1e-15, 1e-15}, Fill{-1e-15, -1e-15}, Fill{2.5, 2.5}}) {
        mfill(a, 1, 2, 1, f.value);
        EXPECT_EQ(a->rows, 1);
        EXPECT_EQ(a->columns, 2);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(a->row[i][j], f.stored) << f.value;
    }
    // Without the flag only the shape changes: spare capacity keeps what was written.
    a->row[2][2] = 7.0;
    mfill(a, 3, 3, 0, 0.0);
    EXPECT_EQ(a->row[2][2], 7.0);
    EXPECT_EQ(a->row[0][0], 2.5);

    // Growth by 0 rows and 2 columns keeps every element and adds zero columns to every row.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a->row[i][j] = 10 * i + j;
    ASSERT_EQ(mrealloc(a, 0, 2), 0);
    EXPECT_EQ(a->column_capacity, 5);
    EXPECT_EQ(a->columns, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(a->row[i][j], 10 * i + j);
        EXPECT_EQ(a->row[i][3], 0.0);
        EXPECT_EQ(a->row[i][4], 0.0);
    }
    ASSERT_EQ(mrealloc(a, 2, 1), 0);
    EXPECT_EQ(a->row_capacity, 5);
    EXPECT_EQ(a->column_capacity, 6);
    EXPECT_EQ(a->rows, 3);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(a->row[i][j], i < 3 && j < 3 ? 10 * i + j : 0.0);
    // Beyond 65535 the growth fails and the matrix stays as it was.
    EXPECT_EQ(mrealloc(a, 65535, 0), -1);
    EXPECT_EQ(a->row_capacity, 5);

    // Deleting row and column 0 of a 3 x 3 leaves the block of rows and columns 1 and 2.
    mdelete(a, 0, 1, 0, 1);
    EXPECT_EQ(get(a), (Dense(2, 2) << 11, 12, 21, 22).finished());
    EXPECT_EQ(a->row_capacity, 5);
    // A middle row and the last column.
    put(a, (Dense(4, 3) << 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12).finished());
    mdelete(a, 1, 2, 2, 1);
    EXPECT_EQ(get(a), (Dense(2, 2) << 1, 2, 10, 11).finished());

    EngineMatrix* gone = a.m;
    EXPECT_EQ(mfree(&gone), 0);
    EXPECT_EQ(gone, nullptr);
    a.m = nullptr;
    EXPECT_EQ(mfree(&gone), 0);
}

TEST(EngineMatrix, FailingPivots)
{
    struct Case {
        const char* what;
        Dense input;
        int invert, lower, cholesky, upper;
    };
    const std::vector<Case> cases = {
        {"identity", Dense::Identity(3, 3), 0, 0, 0, 0},
        {"zero second column", (Dense(3, 3) << 1, 0, 2, 3, 0, 4, 5, 0, 6).finished(), 2, 2, 2, 2},
        {"tiny pivot", (Dense(2, 2) << 1e-301, 0, 0, 1).finished(), 1, 0, 0, 0},
        {"huge pivot", (Dense(2, 2) << 1, 0, 0, 1e301).finished(), 2, 0, 0, 0},
        {"negative second pivot", (Dense(2, 2) << 1, 2, 2, 1).finished(), 0, 0, 2, 1},
        {"1 x 1 of -4", (Dense(1, 1) << -4).finished(), 0, 0, 1, 1},
        {"zero first diagonal", (Dense(2, 2) << 0, 1, 1, 3).finished(), 0, 1, 1, 1},
        {"singular", (Dense(2, 2) << 1, 2, 2, 4).finished(), 2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.input.rows());
        Held a(n, n);
        put(a, c.input);
        EXPECT_EQ(minvert(a), c.invert) << c.what;
        Dense lower = c.input.triangularView<Eigen::Lower>();
        put(a, lower);
        EXPECT_EQ(minvert_lower(a), c.lower) << c.what;
        put(a, c.input);
        EXPECT_EQ(msqrt(a), c.cholesky) << c.what;
        put(a, c.input);
        EXPECT_EQ(msqrt_upper(a), c.upper) << c.what;
    }
    // The inverse of the identity is exact.
    Held a(4, 4);
    put(a, Dense::Identity(4, 4));
    ASSERT_EQ(minvert(a), 0);
    EXPECT_EQ(get(a), Dense::Identity(4, 4));
    // A zero pivot in the last column is accepted and leaves a zero diagonal element.
    put(a, (Dense(2, 2) << 4, 2, 2, 1).finished());
    a->rows = a->columns = 2;
    ASSERT_EQ(msqrt(a), 0);
    EXPECT_EQ(get(a), (Dense(2, 2) << 2, 0, 1, 0).finished());
}

TEST(EngineMatrix, AgainstEigen)
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    auto randomDense = [&](int r, int c) {
        Dense d(r, c);
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) d(i, j) = uniform(random);
        return d;
    };
    for (int n : {1, 2, 3, 5, 8, 13, 21, 34, 55, 80}) {
        const int m = 1 + static_cast<int>(random() % 80);
        const Dense g = randomDense(n, n);
        const Dense spd = g * g.transpose() + n * Dense::Identity(n, n);
        // Capacity larger than the shape, spare elements filled with rubbish.
        Held a(n + 3, 81), b(81, n + 2), c(n + 1, 90), d(n, 80);
        mfill(a, 0, 0, 1, 99.0);
        mfill(b, 0, 0, 1, -99.0);

        put(a, g);
        ASSERT_EQ(minvert(a), 0) << n;
        EXPECT_LT(relative(get(a), g.inverse()), 1e-12) << "inverse " << n;
        EXPECT_EQ(a->row[n][0], 99.0);

        put(a, spd);
        ASSERT_EQ(msqrt(a), 0) << n;
        const Dense l = get(a);
        EXPECT_LT(relative(l, Dense(spd.llt().matrixL())), 1e-12) << "cholesky " << n;
        EXPECT_LT(relative(l * l.transpose(), spd), 1e-12);

        ASSERT_EQ(minvert_lower(a), 0) << n;
        EXPECT_LT(relative(get(a), Dense(l.triangularView<Eigen::Lower>().solve(Dense::Identity(n, n)))), 1e-12)
            << "lower inverse " << n;

        put(a, spd);
        ASSERT_EQ(msqrt_upper(a), 0) << n;
        const Dense u = get(a);
        EXPECT_EQ(Dense(u.triangularView<Eigen::StrictlyLower>()), Dense::Zero(n, n));
        EXPECT_LT(relative(u * u.transpose(), spd), 1e-12) << "upper " << n;

        const Dense x = randomDense(n, m), y = randomDense(m, n + 2);
        put(a, x);
        put(b, y);
        ASSERT_EQ(mmult(a, b, c), 0);
        EXPECT_LT(relative(get(c), x * y), 1e-12) << "product " << n << " " << m;
        ASSERT_EQ(mtransp(a, b), 0);
        EXPECT_EQ(get(b), Dense(x.transpose()));
        mcopy(a, c);
        EXPECT_EQ(get(c), x);
        put(d, y.transpose().topLeftCorner(n, m));
        ASSERT_EQ(madd(a, d, c, 0), 0);
        EXPECT_EQ(get(c), Dense(x + y.transpose().topLeftCorner(n, m)));
        ASSERT_EQ(madd(a, d, a, 1), 0);
        EXPECT_EQ(get(a), Dense(x - y.transpose().topLeftCorner(n, m)));
    }
}

}  // namespace matrix_test
