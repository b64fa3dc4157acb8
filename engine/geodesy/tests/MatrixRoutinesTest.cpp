// The matrix routines against Eigen, and their failures.
#include "engine/geodesy/MatrixRoutines.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct OwnedMatrix {
    Matrix m{};
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
    // constructor cannot return a value.
    OwnedMatrix(unsigned short r, unsigned short c) { EXPECT_EQ(AllocMatrix(&m, r, c), 1); }
    ~OwnedMatrix() { FreeMatrix(&m); }
    // The loops run over the shape of e, not of m, so e must not be larger than the allocated
    // matrix.
    void Set(const Eigen::MatrixXd& e)
    {
        for (int i = 0; i < e.rows(); ++i)
            for (int j = 0; j < e.cols(); ++j) m.data[i][j] = e(i, j);
    }
    Eigen::MatrixXd Get() const
    {
        Eigen::MatrixXd e(m.rows, m.columns);
        for (int i = 0; i < e.rows(); ++i)
            for (int j = 0; j < e.cols(); ++j) e(i, j) = m.data[i][j];
        return e;
    }
};

// Repeatable values in [-1, 1): the unsigned seed wraps modulo 2^32 at each step, its top 24 bits
// are divided by 2^24 to give [0, 1), and that is stretched and shifted. The same seed gives the
// same matrix, so a failure can be reproduced.
Eigen::MatrixXd RandomMatrix(int n, int m, std::uint32_t seed)
{
    Eigen::MatrixXd e(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            seed = seed * 1664525u + 1013904223u;
            e(i, j) = (seed >> 8) / double(1 << 24) * 2 - 1;
        }
    return e;
}

}  // namespace

TEST(MatrixRoutines, InversesAndProductsMatchEigen)
{
    for (int n : {1, 2, 3, 7, 12}) {
        SCOPED_TRACE(n);
        const Eigen::MatrixXd a = RandomMatrix(n, n, 17u + n) + Eigen::MatrixXd::Identity(n, n) * 0.5;
        OwnedMatrix src(n, n), inv(n, n);
        src.Set(a);
        ASSERT_EQ(InvertMatrix(&src.m, &inv.m), 1);
        // The bound scales with the size of the inverse, since rounding errors grow with its
        // entries.
        EXPECT_LT((inv.Get() - a.inverse()).norm(), 1e-10 * a.inverse().norm());
        EXPECT_EQ(src.Get(), a);  // the source is left unchanged
    }
}

TEST(MatrixRoutines, SymmetricInverseReadsTheUpperTriangleOnly)
{
    for (int n : {1, 3, 7}) {
        const Eigen::MatrixXd r = RandomMatrix(n + 2, n, 99u + n);
        // The product of r with its transpose has no negative eigenvalue, and the added 0.1 on the
        // diagonal keeps them all at 0.1 or more, so no pivot can fail here.
        const Eigen::MatrixXd spd = r.transpose() * r + Eigen::MatrixXd::Identity(n, n) * 0.1;
        Eigen::MatrixXd upperOnly = spd;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j) upperOnly(i, j) = 1e9;  // never read
        OwnedMatrix src(n, n), inv(n, n);
        src.Set(upperOnly);
        ASSERT_EQ(InvertSymmetricMatrix(&src.m, &inv.m), 1);
        const Eigen::MatrixXd expected = spd.ldlt().solve(Eigen::MatrixXd::Identity(n, n));
        EXPECT_LT((inv.Get() - expected).norm(), 1e-9 * expected.norm()) << n;
    }
    // A zero or negative pivot fails.
    for (double d : {0.0, -1.0}) {
        // With -1 the matrix does have an inverse; it is refused because this routine takes
        // positive pivots only.
        OwnedMatrix src(2, 2), inv(2, 2);
        src.Set((Eigen::MatrixXd(2, 2) << d, 0, 0, 1).finished());
        EXPECT_EQ(InvertSymmetricMatrix(&src.m, &inv.m), 0);
    }
}

TEST(MatrixRoutines, SingularMatricesAreRefused)
{
    // In the last case the third row is the sum of the other two: 2+1, 4+3, 6+5 gives 3, 7, 11.
    const Eigen::MatrixXd cases[] = {
        (Eigen::MatrixXd(3, 3) << 1, 2, 3, 4, 5, 6, 7, 8, 9).finished(),     // rank 2 with rounding
        (Eigen::MatrixXd(2, 2) << 1, 2, 2, 4).finished(),                    // an exactly zero pivot
        (Eigen::MatrixXd(3, 3) << 1, 2, 3, 0, 0, 0, 7, 8, 9).finished(),     // an all-zero row
        (Eigen::MatrixXd(3, 3) << 2, 4, 6, 1, 3, 5, 3, 7, 11).finished(),    // rows dependent
    };
    for (const auto& c : cases) {
        OwnedMatrix src(3, 3), inv(3, 3);
        if (c.rows() == 2) {
            OwnedMatrix s2(2, 2), i2(2, 2);
            s2.Set(c);
            EXPECT_EQ(InvertMatrix(&s2.m, &i2.m), 0);
            continue;
        }
        src.Set(c);
        EXPECT_EQ(InvertMatrix(&src.m, &inv.m), 0) << c;
    }
    // The symmetric inverse: a normal matrix of two design rows (rank 2) leaves only rounding on
    // its last pivot, here a positive 2.2e-16; a negative pivot too.
    const Eigen::MatrixXd design = (Eigen::MatrixXd(2, 3) << -0.7819084623568421, -0.2571922406188707,
                                    0.008142180518343508, -0.2756029052993704, 1.2940638143982073, 1.0067243153057943)
                                       .finished();
    // Both entries are turned into MatrixXd so that the list has one element type. In the second,
    // elimination leaves 1 - 2*2/1 = -3 as the second pivot.
    for (const Eigen::MatrixXd& c : {Eigen::MatrixXd(design.transpose() * design),
                                     Eigen::MatrixXd((Eigen::MatrixXd(3, 3) << 1, 2, 0, 2, 1, 0, 0, 0, 1).finished())}) {
        OwnedMatrix src(3, 3), inv(3, 3);
        src.Set(c);
        EXPECT_EQ(InvertSymmetricMatrix(&src.m, &inv.m), 0) << c;
    }
}

TEST(MatrixRoutines, ShapesAndMissingData)
{
    OwnedMatrix a(2, 3), b(3, 2), r(2, 2), wrong(3, 3);
    a.Set(RandomMatrix(2, 3, 5));
    b.Set(RandomMatrix(3, 2, 6));
    ASSERT_EQ(Matrix_Operator_Matrix(&r.m, &a.m, 2, &b.m), 1);
    EXPECT_LT((r.Get() - a.Get() * b.Get()).norm(), 1e-14);
    r.Set(Eigen::MatrixXd::Constant(2, 2, 7));
    EXPECT_EQ(Matrix_Operator_Matrix(&r.m, &a.m, 3, &b.m), 0);
    EXPECT_EQ(r.Get()(0, 0), 7);  // untouched
    // The product is 2 by 2, so a 3 by 3 target is refused; the next call fails as operator 0 gets
    // operands of different shapes.
    EXPECT_EQ(Matrix_Operator_Matrix(&wrong.m, &a.m, 2, &b.m), 0);
    EXPECT_EQ(Matrix_Operator_Matrix(&a.m, &a.m, 0, &b.m), 0);
    EXPECT_EQ(InvertMatrix(&a.m, &a.m), 0);

    Vector x{}, y{}, z{};
    ASSERT_EQ(AllocVector(&x, 3), 1);
    ASSERT_EQ(AllocVector(&y, 2), 1);
    ASSERT_EQ(AllocVector(&z, 2), 1);
    x.data[0] = 1, x.data[1] = 2, x.data[2] = 3;
    ASSERT_EQ(Matrix_Times_Vector(&y, &a.m, &x), 1);
    const Eigen::VectorXd ey = a.Get() * Eigen::Vector3d(1, 2, 3);
    EXPECT_NEAR(y.data[0], ey(0), 1e-14);
    EXPECT_NEAR(y.data[1], ey(1), 1e-14);
    // The product has two elements while x has three, and x is also the operand.
    EXPECT_EQ(Matrix_Times_Vector(&x, &a.m, &x), 0);
    ASSERT_EQ(Vector_Operator_Vector(&z, &y, 1, &y), 1);
    // Operator 1 subtracts, so y minus itself is exactly zero. Operator 2, the product for
    // matrices, is refused for vectors.
    EXPECT_EQ(z.data[0], 0);
    EXPECT_EQ(Vector_Operator_Vector(&z, &y, 2, &y), 0);
    EXPECT_EQ(Vector_Operator_Vector(&z, &x, 0, &y), 0);
    ASSERT_EQ(ScaleVector(2, &y), 1);
    EXPECT_NEAR(y.data[0], 2 * ey(0), 1e-14);
    FreeVector(&x);
    FreeVector(&y);
    FreeVector(&z);
    // A freed vector is recognised as having no data, so a second free reports 0.
    EXPECT_EQ(FreeVector(&x), 0);
    EXPECT_EQ(ZeroVector(&x), 0);

    Matrix none{2, 2, nullptr};
    EXPECT_EQ(FreeMatrix(&none), 0);
    EXPECT_EQ(ZeroMatrix(&none), 0);
    EXPECT_EQ(CopyMatrix(&none, &r.m), 0);
    EXPECT_EQ(CopyMatrix(&a.m, &r.m), 0);

    Vector empty{};
    // A vector of length zero still counts as allocated: zeroing it succeeds, unlike the freed x
    // above.
    ASSERT_EQ(AllocVector(&empty, 0), 1);
    EXPECT_EQ(ZeroVector(&empty), 1);
    FreeVector(&empty);
}
