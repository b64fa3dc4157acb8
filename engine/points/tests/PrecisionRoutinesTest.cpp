// GPS precision: the XYZ to geographic conversion against CartConvert, the covariance rotation and
// the error ellipse against Eigen.
#include "engine/points/PrecisionRoutines.h"
#include "testing/TempDir.h"

#include <eigen3/Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Owns one 3 by 3 Matrix of the routines under test and converts it from and to Eigen. The
// destructor frees the storage, so copying is forbidden: two copies would free the same memory
// twice.
struct PrecisionMatrix {
    Matrix m{};
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    PrecisionMatrix() { EXPECT_EQ(AllocMatrix(&m, 3, 3), 1); }
    // Delegates first, so the storage exists before Set writes into it.
    explicit PrecisionMatrix(const Eigen::Matrix3d& e) : PrecisionMatrix() { Set(e); }
    ~PrecisionMatrix() { FreeMatrix(&m); }
    PrecisionMatrix(const PrecisionMatrix&) = delete;
    PrecisionMatrix& operator=(const PrecisionMatrix&) = delete;
    // Row and column keep their places and count from 0 on both sides, so nothing is transposed on
    // the way.
    void Set(const Eigen::Matrix3d& e)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.data[i][j] = e(i, j);
    }
    Eigen::Matrix3d Get() const
    {
        Eigen::Matrix3d e;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e(i, j) = m.data[i][j];
        return e;
    }
};

struct PrecisionXYZ {
    double x, y, z;
};

// Geographic positions (degrees, metres) of the XYZ points, by GeographicLib's CartConvert.
std::vector<Eigen::Vector3d> PrecisionCartConvert(const std::vector<PrecisionXYZ>& points)
{
    // Must live until the pipe is closed, since the command reads its input from a file in this
    // folder.
    suite_testing::TempDir dir;
    std::ostringstream text;
    // Seventeen significant digits bring a double back exactly, so both sides convert the same
    // point.
    text.precision(17);
    for (const PrecisionXYZ& p : points) text << p.x << " " << p.y << " " << p.z << "\n";
    const std::string input = dir.write("xyz.txt", text.str());
    // The -r switch asks for the reverse direction, from geocentric XYZ to latitude, longitude and
    // height.
    const std::string command = "CartConvert -r -p 12 < '" + input + "'";
    std::vector<Eigen::Vector3d> result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            double lat, lon, h;
            // A line that does not hold three numbers is skipped, and a tool that is not installed
            // prints none. Either way the result comes out shorter than the input, which the
            // caller checks.
            if (std::sscanf(line, "%lf %lf %lf", &lat, &lon, &h) == 3) result.emplace_back(lat, lon, h);
        }
        pclose(pipe);
    }
    return result;
}

// The north-east-up rotation at the geographic position.
Eigen::Matrix3d PrecisionNEURotation(double phi, double lambda)
{
    // The rows are north, east and up. At latitude 0 and longitude 0 they become (0,0,1), (0,1,0)
    // and (1,0,0): north is Z, east is Y and up is X.
    Eigen::Matrix3d r;
    r << -std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi), -std::sin(lambda),
        std::cos(lambda), 0, std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi);
    return r;
}

}  // namespace

TEST(PrecisionRoutines, XYZToLLHAgreesWithCartConvert)
{
    const std::vector<PrecisionXYZ> points = {
        {6378137, 0, 0},                         // on the equator at Greenwich
        {4000000, 1000000, 4800000},             // mid latitude, below the ellipsoid
        {-2700000, -4300000, 3850000},           // south of 45°, western hemisphere
        {4510731.0, 4510731.0, 0.0},             // on the equator at 45° east
        {1000.0, -2000.0, -6356000.0},           // near the south pole
        {3194419.145, 3194419.145, 4487348.409}, // near 45° north, the Z/sin φ branch
        {-1.0e7, 2.0e6, -5.0e6},                 // far above the ellipsoid
    };
    const std::vector<Eigen::Vector3d> expected = PrecisionCartConvert(points);
    // Has to stop the test, because the loop indexes the expected positions by the number of
    // points.
    ASSERT_EQ(expected.size(), points.size()) << "CartConvert did not answer";
    const double deg = M_PI / 180;
    for (size_t i = 0; i < points.size(); ++i) {
        double lat = 0, lon = 0, h = 0;
        XYZToLLH(points[i].x, points[i].y, points[i].z, lat, lon, h);
        // XYZToLLH answers in radians and CartConvert in degrees. The tolerance of 1e-11 rad is
        // about 0.06 mm on the ground, in keeping with the 0.1 mm allowed for the height.
        EXPECT_NEAR(lat, expected[i][0] * deg, 1e-11) << i;
        EXPECT_NEAR(lon, expected[i][1] * deg, 1e-11) << i;
        EXPECT_NEAR(h, expected[i][2], 1e-4) << i;
    }
}

TEST(PrecisionRoutines, XYZToLLHOnTheAxes)
{
    // Starting from 1 shows that each result is really written, even where the answer is 0.
    double lat = 1, lon = 1, h = 1;
    XYZToLLH(6378137.0, 0.0, 0.0, lat, lon, h);
    EXPECT_NEAR(lat, 0, 1e-15);
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(h, 0, 1e-8);
    // On the Z axis the longitude is 0 and the height comes from Z / sin φ: the pole is b away.
    const double b = 6378137.0 * std::sqrt(1 - 0.006694380004260814);
    // On this axis both the distance from it and cos φ are 0, so a height taken from their
    // quotient would be undefined.
    XYZToLLH(0.0, 0.0, b + 100.0, lat, lon, h);
    EXPECT_NEAR(lat, M_PI / 2, 1e-12);
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(h, 100.0, 1e-6);
}

TEST(PrecisionRoutines, ErrorEllipseMatchesEigenDecomposition)
{
    // Two standard deviations and a covariance for each case. All of these matrices have positive
    // eigenvalues and none is a circle, so the major axis has a definite direction; the circle and
    // the negative eigenvalue are tried separately below.
    const struct {
        double sn, se, c;
    } cases[] = {
        {2, 1, 0},       {1, 2, 0},      {1, 1, 0.5},     {1, 1, -0.5},   {0.03, 0.02, 0.0004},
        {0.02, 0.03, -0.0004}, {3, 1, 2.5}, {1, 3, -1.2}, {0.5, 0.5, 1e-3},
    };
    for (const auto& c : cases) {
        double major = 0, minor = 0, orientation = 0;
        ComputeErrorEllipse(c.sn, c.se, c.c, major, minor, orientation);
        Eigen::Matrix2d q;
        // The deviations are squared for the matrix, while the covariance goes in as it is.
        q << c.sn * c.sn, c.c, c.c, c.se * c.se;
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eig(q);
        // The solver sorts its eigenvalues in increasing order, so index 1 is the major axis, here
        // and for the eigenvector.
        const double lambdaMin = eig.eigenvalues()[0], lambdaMax = eig.eigenvalues()[1];
        EXPECT_NEAR(major, std::sqrt(lambdaMax), 1e-12) << c.sn << " " << c.se << " " << c.c;
        EXPECT_NEAR(minor, lambdaMin < 0 ? 0.0 : std::sqrt(lambdaMin), 1e-9) << c.sn << " " << c.se << " " << c.c;
        // The major axis as an azimuth from north towards east, both ends of it in [0, π].
        const Eigen::Vector2d v = eig.eigenvectors().col(1);
        // The first component is north and the second east. An eigenvector may come with either
        // sign, so negative angles are turned by half a circle.
        double azimuth = std::atan2(v[1], v[0]);
        if (azimuth < 0) azimuth += M_PI;
        // An axis is the same at 0 and at π, and the two methods may pick different ends. Doubling
        // the angle makes both ends equal, where comparing the angles directly would fail for an
        // axis along north.
        EXPECT_NEAR(std::sin(2 * orientation), std::sin(2 * azimuth), 1e-9) << c.sn << " " << c.se << " " << c.c;
        EXPECT_NEAR(std::cos(2 * orientation), std::cos(2 * azimuth), 1e-9) << c.sn << " " << c.se << " " << c.c;
        EXPECT_GE(orientation, 0);
        EXPECT_LE(orientation, M_PI);
    }
    // Elongated along north is π, along east π/2; only a circle has orientation 0.
    double major, minor, orientation;
    ComputeErrorEllipse(2, 1, 0, major, minor, orientation);
    EXPECT_DOUBLE_EQ(orientation, M_PI);
    ComputeErrorEllipse(1, 2, 0, major, minor, orientation);
    EXPECT_DOUBLE_EQ(orientation, M_PI / 2);
    // The eigenvalues are 1 + 0.5 and 1 - 0.5, and equal deviations with a positive covariance put
    // the axis halfway between north and east.
    ComputeErrorEllipse(1, 1, 0.5, major, minor, orientation);
    EXPECT_DOUBLE_EQ(major, std::sqrt(1.5));
    EXPECT_DOUBLE_EQ(minor, std::sqrt(0.5));
    EXPECT_NEAR(orientation, M_PI / 4, 1e-15);
    ComputeErrorEllipse(1, 1, 0, major, minor, orientation);
    EXPECT_EQ(orientation, 0);
    // A negative variance product: the minor axis is clamped to 0.
    ComputeErrorEllipse(1, 1, 2, major, minor, orientation);
    // The eigenvalues are 3 and -1; the root of -1 would not be a number.
    EXPECT_EQ(minor, 0);
}

TEST(PrecisionRoutines, CovarianceRotationMatchesEigen)
{
    Eigen::Matrix3d a;
    a << 0.004, 0.001, -0.002, 0.0005, 0.003, 0.001, -0.001, 0.002, 0.006;
    // A matrix times its transpose is symmetric, and the small diagonal term keeps it positive
    // definite, as a covariance must be.
    const Eigen::Matrix3d cxyz = a * a.transpose() + Eigen::Matrix3d::Identity() * 1e-6;
    // The last two points lie on the equator and at the pole, where terms of the rotation vanish.
    const std::vector<PrecisionXYZ> points = {
        {4000000, 1000000, 4800000}, {-2700000, -4300000, -3850000}, {6378137, 0, 0}, {0, 0, 6356752.3}};
    for (const PrecisionXYZ& p : points) {
        double x = p.x, y = p.y, z = p.z, phi, lambda, h;
        XYZToLLH(x, y, z, phi, lambda, h);
        const Eigen::Matrix3d r = PrecisionNEURotation(phi, lambda);
        const Eigen::Matrix3d expected = r * cxyz * r.transpose();
        PrecisionMatrix c(cxyz), neu, llh;
        CovXYZ2NEU(x, y, z, c.m, neu.m);
        // The same matrix as for north, east and up is expected, so the horizontal terms are in
        // the squared length units of the input and not in squared radians.
        CovXYZ2LLH(x, y, z, c.m, llh.m);
        EXPECT_LT((neu.Get() - expected).cwiseAbs().maxCoeff(), 1e-15) << p.x;
        EXPECT_LT((llh.Get() - neu.Get()).cwiseAbs().maxCoeff(), 1e-15) << p.x;
        EXPECT_EQ(c.Get(), cxyz);   // the input is left alone
    }
}

// A run with scale 1 is checked against its own covariance matrix and then serves as the yardstick
// for a run with scale 4.
TEST(PrecisionRoutines, CalculatePrecisionChainsAndScales)
{
    Eigen::Matrix3d a;
    a << 0.01, 0.002, 0.0, -0.003, 0.008, 0.001, 0.002, 0.0, 0.015;
    PrecisionMatrix c(a * a.transpose());
    double x = 4000000, y = 1000000, z = 4800000;
    struct Out {
        double hp, vp, sn, se, su, major, minor, orientation;
    } one{}, four{};
    PrecisionMatrix neu1, neu4;
    double scale = 1;
    CalculatePrecision(x, y, z, c.m, scale, one.hp, one.vp, neu1.m, one.sn, one.se, one.su, one.major, one.minor,
                       one.orientation);
    scale = 4;
    CalculatePrecision(x, y, z, c.m, scale, four.hp, four.vp, neu4.m, four.sn, four.se, four.su, four.major,
                       four.minor, four.orientation);
    const Eigen::Matrix3d q = neu1.Get();
    // With scale 1 the deviations are the roots of the diagonal, in the order north, east, up.
    EXPECT_DOUBLE_EQ(one.sn, std::sqrt(q(0, 0)));
    EXPECT_DOUBLE_EQ(one.se, std::sqrt(q(1, 1)));
    EXPECT_DOUBLE_EQ(one.su, std::sqrt(q(2, 2)));
    EXPECT_DOUBLE_EQ(one.vp, one.su);
    // The horizontal figure is the major semi-axis alone, not a combination of both axes.
    EXPECT_DOUBLE_EQ(one.hp, one.major);
    double major, minor, orientation;
    // Feeding the deviations and the north-east covariance back must give the same ellipse, which
    // shows that the chain hands on exactly these three values.
    ComputeErrorEllipse(one.sn, one.se, q(0, 1), major, minor, orientation);
    EXPECT_DOUBLE_EQ(one.major, major);
    EXPECT_DOUBLE_EQ(one.orientation, orientation);
    // Scale 4 doubles every standard deviation and both figures; the direction stays.
    EXPECT_NEAR(four.sn, 2 * one.sn, 1e-15);
    // The scale multiplies variances, so a deviation grows by its root: √4 = 2.
    EXPECT_NEAR(four.se, 2 * one.se, 1e-15);
    EXPECT_NEAR(four.su, 2 * one.su, 1e-15);
    EXPECT_NEAR(four.hp, 2 * one.hp, 1e-15);
    EXPECT_NEAR(four.vp, 2 * one.vp, 1e-15);
    EXPECT_NEAR(four.minor, 2 * one.minor, 1e-15);
    EXPECT_NEAR(four.orientation, one.orientation, 1e-12);
}
