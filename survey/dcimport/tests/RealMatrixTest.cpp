/*
 * Checks tRealMatrix and tRealVector through their public calls: element access, transpose,
 * product, LU decomposition and inverse. Failure is reported in the returned object, so the tests
 * ask IsValid() before they read its elements. Small hand-worked matrices pin down exact results,
 * singular input and the choice of pivot row. Random matrices are then compared with Eigen, and a
 * least-squares plane fit runs transpose, product and inverse as one chain.
 */
#include "survey/dcimport/tRealMatrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace realmatrix_test {

// The first row sets the column count, so rows must hold at least one row, and no later row may be
// longer than the first.
tRealMatrix FromRows(const std::vector<std::vector<double>>& rows)
{
    tRealMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            m.At(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
    return m;
}

}  // namespace realmatrix_test

TEST(RealMatrix, NewObjectsReadZeroAndTransposeSwapsIndices)
{
    tRealMatrix m(5, 3);
    tRealVector v(4);
    ASSERT_TRUE(m.IsValid());
    ASSERT_TRUE(v.IsValid());
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.At(r, c), 0.0);
            // Each element gets its own value, so a wrong index shows: element (4, 2) holds 42 and
            // must turn up at (2, 4) of the transpose.
            m.At(r, c) = 10 * r + c;
        }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.At(i), 0.0);
    const tRealMatrix t = m.Transpose();
    ASSERT_TRUE(t.IsValid());
    ASSERT_EQ(t.Rows(), 3);
    ASSERT_EQ(t.Columns(), 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.At(c, r), 10 * r + c);
}

TEST(RealMatrix, ProductOfMismatchedOrInvalidOperandsIsInvalid)
{
    const tRealMatrix a = realmatrix_test::FromRows({{1, 2}, {3, 4}});
    const tRealMatrix b = realmatrix_test::FromRows({{5}, {6}});
    const tRealMatrix ab = tRealMatrix::Product(a, b);
    ASSERT_TRUE(ab.IsValid());
    // 1*5 + 2*6 = 17, and below it 3*5 + 4*6 = 39.
    EXPECT_EQ(ab.At(0, 0), 17.0);
    EXPECT_EQ(ab.At(1, 0), 39.0);

    // The inner sizes 5 and 4 differ; the invalid result still reports the outer sizes, 3 by 2.
    const tRealMatrix mismatched = tRealMatrix::Product(tRealMatrix(3, 5), tRealMatrix(4, 2));
    EXPECT_FALSE(mismatched.IsValid());
    EXPECT_EQ(mismatched.Rows(), 3);
    EXPECT_EQ(mismatched.Columns(), 2);

    const tRealMatrix singular = realmatrix_test::FromRows({{1, 2}, {2, 4}});
    // The determinant is 1*4 - 2*2 = 0. The invalid inverse then serves as an operand, to show
    // that Product and Transpose pass invalidity on.
    const tRealMatrix invalid = singular.Inverse();
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_FALSE(tRealMatrix::Product(invalid, b).IsValid());
    EXPECT_FALSE(invalid.Transpose().IsValid());
}

TEST(RealMatrix, InverseCases)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> m;
        bool valid;
        // Empty for singular input, so the element loop below does not run for it.
        std::vector<std::vector<double>> inverse;
    };
    const std::vector<Case> cases = {
        {"one by one", {{4}}, true, {{0.25}}},
        {"exchange", {{0, 1}, {1, 0}}, true, {{0, 1}, {1, 0}}},
        {"zero row", {{1, 2, 3}, {0, 0, 0}, {4, 5, 7}}, false, {}},
        {"two equal rows", {{1, 2, 3}, {1, 2, 3}, {4, 5, 7}}, false, {}},
        {"tie", {{1, 0}, {2, 1}}, true, {{1, 0}, {-2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tRealMatrix inv = realmatrix_test::FromRows(c.m).Inverse();
        ASSERT_EQ(inv.IsValid() != 0, c.valid);
        for (size_t r = 0; r < c.inverse.size(); ++r)
            for (size_t k = 0; k < c.inverse.size(); ++k)
                EXPECT_DOUBLE_EQ(inv.At(static_cast<int>(r), static_cast<int>(k)), c.inverse[r][k]);
    }
    // A matrix that is not square has no inverse; the answer is an invalid object.
    EXPECT_FALSE(tRealMatrix(2, 3).Inverse().IsValid());
}

TEST(RealMatrix, EqualScaledPivotFiguresChooseTheLaterRow)
{
    // Row scales 1 and 1/2 give both rows the figure 1 in the first column.
    const tRealMatrix m = realmatrix_test::FromRows({{1, 0}, {2, 1}});
    tRealVector index(2);
    const tRealMatrix lu = m.DecomposeLU(index);
    ASSERT_TRUE(lu.IsValid());
    // The index vector holds zero-based row numbers as doubles: row 1 was taken as the pivot for
    // column 0.
    EXPECT_EQ(index.At(0), 1.0);
    EXPECT_EQ(lu.At(0, 0), 2.0);
    // The multiplier 1/2 is kept below the diagonal, in the place of the eliminated element.
    EXPECT_EQ(lu.At(1, 0), 0.5);
    // A third row of equal figure after an earlier tie still moves up.
    const tRealMatrix three = realmatrix_test::FromRows({{1, 0, 0}, {2, 1, 0}, {3, 0, 1}});
    tRealVector index3(3);
    ASSERT_TRUE(three.DecomposeLU(index3).IsValid());
    // The scaled figures are 1*1, 2*(1/2) and 3*(1/3), all equal, so the choice moves from row 0
    // to 1 to 2.
    EXPECT_EQ(index3.At(0), 2.0);
}

TEST(RealMatrix, InverseMatchesEigenOnRandomWellConditionedMatrices)
{
    // The fixed seed repeats the same matrices on each run, so a reported n and trial can be
    // reproduced.
    std::mt19937 rng(57);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (int n = 1; n <= 6; ++n)
        for (int trial = 0; trial < 20; ++trial) {
            Eigen::MatrixXd e(n, n);
            tRealMatrix m(n, n);
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    double v = value(rng);
                    if (r == c)
                        v += (v < 0 ? -1 : 1) * 10.0 * n;  // diagonally dominant
                    e(r, c) = v;
                    m.At(r, c) = v;
                }
            const Eigen::MatrixXd expected = e.fullPivLu().inverse();
            const tRealMatrix inv = m.Inverse();
            ASSERT_TRUE(inv.IsValid());
            // The tolerance follows the largest element of the inverse, since these elements
            // shrink as the diagonal grows.
            const double norm = expected.cwiseAbs().maxCoeff();
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c)
                    EXPECT_NEAR(inv.At(r, c), expected(r, c), 1e-12 * norm) << "n " << n << " trial " << trial;
        }
}

TEST(RealMatrix, HeightPlaneThroughFourPoints)
{
    // h = 12.5 + 0.002 dN - 0.0035 dE, fitted as (AtA)^-1 At b.
    const double dn[4] = {0.0, 150.0, -80.0, 220.0};
    const double de[4] = {0.0, 40.0, 190.0, -130.0};
    tRealMatrix a(4, 3);
    tRealMatrix b(4, 1);
    for (int i = 0; i < 4; ++i) {
        a.At(i, 0) = 1.0;
        a.At(i, 1) = dn[i];
        a.At(i, 2) = de[i];
        // The heights lie exactly on the plane, e.g. 12.5 + 0.3 - 0.14 = 12.66 for the second
        // point, so four equations in three unknowns still give back the coefficients up to
        // rounding.
        b.At(i, 0) = 12.5 + 0.002 * dn[i] - 0.0035 * de[i];
    }
    const tRealMatrix at = a.Transpose();
    // AtA is 3 by 3 and can be inverted because the four points do not lie on one line.
    const tRealMatrix inverse = tRealMatrix::Product(at, a).Inverse();
    ASSERT_TRUE(inverse.IsValid());
    const tRealMatrix x = tRealMatrix::Product(tRealMatrix::Product(inverse, at), b);
    ASSERT_TRUE(x.IsValid());
    EXPECT_NEAR(x.At(0, 0), 12.5, 1e-9);
    EXPECT_NEAR(x.At(1, 0), 0.002, 1e-12);
    EXPECT_NEAR(x.At(2, 0), -0.0035, 1e-12);
}
