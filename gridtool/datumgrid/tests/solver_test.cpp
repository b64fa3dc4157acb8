// The seven-parameter solver, the earth-centred conversions and the matrix classes.
#include "gridtool/datumgrid/SevenParameters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drummel;

namespace {

const double kA = 6378137.0, kE2 = 0.00669438002290;  // GRS80

// The five points differ in latitude, longitude and height, so they lie neither on one line nor at
// one place and can fix all seven parameters. Their order is fixed, which lets a shifted copy be
// paired with them by index.
std::vector<CVector> spread(double lat0, double lon0)
{
    std::vector<CVector> xyz;
    const double d = 0.01;  // radians, about 60 km
    const double offsets[][3] = {{0, 0, 100}, {d, 0, 300}, {0, d, 50}, {d, d, 500}, {-d, d / 2, 20}};
    for (const auto& o : offsets)
        xyz.push_back(GeodeticToXYZ(kA, kE2, lat0 + o[0], lon0 + o[1], o[2]));
    return xyz;
}

} // namespace

TEST(SevenParameterSolver, IdentityTranslationAndRotation)
{
    const std::vector<CVector> from = spread(0.8, 0.15);
    CMatrix residuals;
    // Elements 0 to 2 are the translations, 3 to 5 the rotations in radians and 6 the scale
    // factor, which starts at 1 and not 0.
    CVector p{0, 0, 0, 0, 0, 0, 1};
    // A positive result counts the iterations. The mask 0 holds nothing, so the zeros in the
    // vector after it are not applied: the scale still ends at 1.
    EXPECT_EQ(SolveSevenParameters(from.data(), from.data(), 5, 0, CVector(7), p, residuals, 1e-5, 10), 2);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(p[k], 0, 1e-9);
    EXPECT_NEAR(p[6], 1, 1e-15);

    std::vector<CVector> to;
    for (const CVector& x : from)
        to.push_back(x + CVector{100, -50, 25});
    // The solver takes its start values from p and leaves its answer there, so p is set back
    // before each solve.
    p = CVector{0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(SolveSevenParameters(from.data(), to.data(), 5, 0, CVector(7), p, residuals, 1e-5, 10), 3);
    EXPECT_NEAR(p[0], 100, 1e-6);
    EXPECT_NEAR(p[1], -50, 1e-6);
    EXPECT_NEAR(p[2], 25, 1e-6);

    // A rotation of 1" about z moves (a, 0, 0) to (a cos rz, -a sin rz, 0).
    const double rz = 3.14159265358979323846 / 648000;
    // For kA the y shift is about -30.92 m, but x changes by only about 7.5e-5 m. The tolerance of
    // 1e-9 is tight enough to notice if cos rz were taken as 1.
    const CVector moved = CSevenParameterTransform(CVector{0, 0, 0, 0, 0, rz, 1}).Forward(CVector{kA, 0, 0});
    EXPECT_NEAR(moved[0], kA * std::cos(rz), 1e-9);
    EXPECT_NEAR(moved[1], -kA * std::sin(rz), 1e-9);
    const CVector back = CSevenParameterTransform(CVector{10, 20, 30, 1e-5, -2e-5, 3e-5, 1.00001}).Inverse(
        CSevenParameterTransform(CVector{10, 20, 30, 1e-5, -2e-5, 3e-5, 1.00001}).Forward(CVector{kA, 1000, 2000}));
    EXPECT_NEAR(back[0], kA, 1e-7);
    EXPECT_NEAR(back[2], 2000, 1e-7);

    // Fixed parameters stay where they are held.
    p = CVector{0, 0, 0, 0, 0, 0, 1};
    // 0x40 is bit 6, so only element 6, the scale, is held, at the 1 given in the vector.
    EXPECT_GT(SolveSevenParameters(from.data(), to.data(), 5, 0x40, CVector{0, 0, 0, 0, 0, 0, 1}, p, residuals, 1e-5, 10), 0);
    EXPECT_NEAR(p[6], 1, 1e-12);
}

TEST(SevenParameterSolver, PointsThatDoNotFixTheParametersFail)
{
    // Three points on one line, three coincident points, two points: the rotation about the line
    // (or more) is free, so no parameters are given out as a solution.
    const CVector a = GeodeticToXYZ(kA, kE2, 0.8, 0.15, 0), b = GeodeticToXYZ(kA, kE2, 0.81, 0.15, 0);
    // The third point is built from the chord a to b, not from a third latitude, because points
    // along a meridian lie on a curve and would not be exactly in line.
    const std::vector<std::vector<CVector>> sets = {{a, b, a + 2.0 * (b - a)}, {a, a, a}, {a, b}};
    for (const auto& set : sets) {
        std::vector<CVector> to;
        for (const CVector& x : set)
            to.push_back(x + CVector{1, 2, 3});
        CVector p{0, 0, 0, 0, 0, 0, 1};
        CMatrix residuals;
        EXPECT_EQ(SolveSevenParameters(set.data(), to.data(), static_cast<std::uint16_t>(set.size()), 0, CVector(7), p, residuals, 1e-5, 10),
                  kSolveUndetermined)
            << set.size();
    }
    // The iteration limit is a failure even when that iteration's correction was the last one needed.
    const std::vector<CVector> from = spread(0.8, 0.15);
    std::vector<CVector> to;
    for (const CVector& x : from)
        to.push_back(x + CVector{300, 200, 100});
    CVector p{0, 0, 0, 0, 0, 0, 1};
    CMatrix residuals;
    // The same kind of pure translation took 3 iterations above, so a limit of 2 stops it early.
    // The corrections made so far stay in p, which is why p[0] is already 300.
    EXPECT_EQ(SolveSevenParameters(from.data(), to.data(), 5, 0, CVector(7), p, residuals, 1e-5, 2), kSolveNotConverged);
    EXPECT_NEAR(p[0], 300, 1e-6);
}

TEST(EarthCentredCoordinates, RoundTripsEquatorAndPoles)
{
    // Dividing by sin(lat) breaks down at the equator and dividing by cos(lat) at the poles, so
    // the cases include both, and a latitude of 1e-12 just beside the equator.
    const struct {
        double lat, lon, h;
    } cases[] = {{0, 0.5, 123.456}, {0, -2.0, -30}, {1e-12, 1, 10}, {0.7, 3.0, 2500}, {-1.2, -0.3, 0},
                 {1.5707963267948966, 0, 15}, {-1.5707963267948966, 0.2, 15}};
    for (const auto& c : cases) {
        const CVector x = GeodeticToXYZ(kA, kE2, c.lat, c.lon, c.h);
        double lat = 0, lon = 0, h = 0;
        XYZToGeodetic(kA, kE2, x, lat, lon, h);
        EXPECT_NEAR(lat, c.lat, 1e-12) << c.lat;
        EXPECT_NEAR(h, c.h, 1e-8) << c.lat;  // latitude 0 too
        // Longitude has no meaning at a pole, where x and y are practically zero, so it is
        // compared only away from there.
        if (std::fabs(c.lat) < 1.5) {
            EXPECT_NEAR(lon, c.lon, 1e-12) << c.lat;
        }
    }
    const CVector pole = GeodeticToXYZ(kA, kE2, 1.5707963267948966, 0, 0);
    EXPECT_NEAR(pole[0], 0, 1e-6);
    // The distance from the centre to the pole is the semi-minor axis, a * sqrt(1 - e²), about
    // 6356752.314 m.
    EXPECT_NEAR(pole[2], kA * std::sqrt(1 - kE2), 1e-6);
}

TEST(DatumMatrix, ProductsInversesAndMismatches)
{
    CMatrix m(3, 3);
    const double upper[3][3] = {{4, 2, 0.4}, {0, 5, 1}, {0, 0, 3}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = i <= j ? upper[i][j] : 99;  // the lower triangle is not read
    CMatrix inverse;
    ASSERT_TRUE(m.SymmetricInverse(inverse));
    CMatrix full(3, 3);
    // This mirrors the upper triangle, so full(2, 0) takes upper[0][2] = 0.4. Multiplying by it
    // below shows that the inverse has both of its triangles filled.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            full(i, j) = upper[std::min(i, j)][std::max(i, j)];
    const CMatrix product = full * inverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1 : 0, 1e-12);
    // Read as symmetric this is {{1, 2}, {2, 1}}, with determinant -3. It has an ordinary inverse,
    // but it is not positive definite, and SymmetricInverse refuses it.
    CMatrix notDefinite(2, 2);
    notDefinite(0, 0) = 1;
    notDefinite(0, 1) = 2;
    notDefinite(1, 1) = 1;
    EXPECT_FALSE(notDefinite.SymmetricInverse(inverse));
    CMatrix general;
    ASSERT_TRUE(full.Inverse(general));
    EXPECT_NEAR(full.Determinant() * general.Determinant(), 1, 1e-12);
    // A new matrix holds zeros, so this one has no inverse.
    CMatrix singular(2, 2);
    EXPECT_FALSE(singular.Inverse(general));
    EXPECT_EQ(CMatrix(2, 3).Determinant(), 0);

    // Mismatched operands give zeros or leave the target unchanged.
    EXPECT_EQ(CMatrix(2, 3) * CMatrix(2, 3), CMatrix(2, 3));
    CMatrix target = full;
    target += CMatrix(2, 2);
    EXPECT_EQ(target, full);
    // The zero vector has the length of the left operand, here 2.
    EXPECT_EQ((CVector{1, 2} + CVector{1, 2, 3}), CVector(2));
    EXPECT_EQ((CVector{1, 2}.Dot(CVector{1})), 0);
    EXPECT_EQ((full * CVector{1, 2}), CVector(3));
    EXPECT_EQ((CVector{1, 0, 0} * full), (CVector{4, 2, 0.4}));
    EXPECT_EQ(full.Transpose().Row(2), full.Column(2));
}
