/*
 * Converts earth-centred coordinates to latitude, longitude and height, and turns a 3×3 covariance
 * matrix at such a point into north, east and up axes. CalculatePrecision runs the whole chain:
 * position, rotation, scaled standard deviations, then the error ellipse. Angles are in radians
 * throughout.
 */
#include "engine/points/PrecisionRoutines.h"

#include <cmath>

namespace {

constexpr double kPrecisionSemiMajor = 6378137.0;
constexpr double kPrecisionE2 = 0.006694380004260814;
constexpr double kPrecisionPi = 3.14159265358979323846;

// A 3×3 work matrix released on leaving.
struct PrecisionWorkMatrix {
    // Zeroed first, because the destructor passes it to FreeMatrix even when the allocation has
    // failed.
    Matrix m{};
    bool ok = false;
    PrecisionWorkMatrix() { ok = AllocMatrix(&m, 3, 3) == 1; }
    ~PrecisionWorkMatrix() { FreeMatrix(&m); }
    // A copy would hold the same storage, and both destructors would release it.
    PrecisionWorkMatrix(const PrecisionWorkMatrix&) = delete;
    PrecisionWorkMatrix& operator=(const PrecisionWorkMatrix&) = delete;
};

// out := R · C · Rᵀ; out keeps its values when a work matrix cannot be had or a product fails.
void PrecisionRotate(const double r[3][3], const Matrix& c, Matrix& out)
{
    PrecisionWorkMatrix rot, rotT, t, result;
    if (!rot.ok || !rotT.ok || !t.ok || !result.ok) return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            rot.m.data[i][j] = r[i][j];
            rotT.m.data[j][i] = r[i][j];
        }
    if (!Matrix_Operator_Matrix(&t.m, &rot.m, 2, &c)) return;
    if (!Matrix_Operator_Matrix(&result.m, &t.m, 2, &rotT.m)) return;
    // Written only after both products have succeeded and c has been read for the last time.
    CopyMatrix(&result.m, &out);
}

}  // namespace

void XYZToLLH(const double& x, const double& y, const double& z, double& latitude, double& longitude, double& height)
{
    const double p = std::sqrt(x * x + y * y);
    double phi = 0.7853981633974483;
    double s = std::sin(phi);
    double n = kPrecisionSemiMajor;
    for (int i = 0; i < 100; ++i) {
        s = std::sin(phi);
        n = kPrecisionSemiMajor / std::sqrt(1.0 - kPrecisionE2 * s * s);
        const double next = std::atan2(z + kPrecisionE2 * n * s, p);
        // Leaves before phi is replaced, so s and n still belong to the phi used for the height
        // below.
        if (std::fabs(phi - next) < 1e-15) break;
        phi = next;
    }
    latitude = phi;
    longitude = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
    // Divides by the larger of sine and cosine. Near a pole p and the cosine both approach 0, and
    // near the equator z and the sine do.
    if (std::fabs(phi) >= kPrecisionPi / 4)
        height = z / s - n * (1.0 - kPrecisionE2);
    else
        height = p / std::cos(phi) - n;
}

void ComputeErrorEllipse(double sigmaN, double sigmaE, double covarianceNE, double& semiMajor, double& semiMinor,
                         double& orientation)
{
    const double d = sigmaN * sigmaN;
    const double e = sigmaE * sigmaE;
    const double c = covarianceNE;
    const double m = (d + e) / 2;
    const double r = std::sqrt((d - e) * (d - e) / 4 + c * c);
    // The squared axes are the eigenvalues m + r and m - r of the 2×2 covariance. With sigmas 3
    // north and 4 east and no covariance, m is 12.5 and r is 3.5, giving axes 4 and 3 and an
    // orientation of π/2, due east.
    semiMajor = std::sqrt(m + r);
    // Rounding, or a covariance too large for the sigmas, can push m - r below zero.
    semiMinor = m - r < 0 ? 0.0 : std::sqrt(m - r);
    // Only a circle has no direction; equal variances with a covariance still give a tilted
    // ellipse. The direction is the azimuth of the major axis, from north towards east.
    orientation = 0.0;
    if (std::fabs(e - d) > 1e-6 || std::fabs(2 * c) > 1e-6) {
        // A zero covariance must stay +0: atan2(-0, negative) would turn a north ellipse by π.
        const double y = c == 0 ? 0.0 : -2 * c;
        orientation = std::atan2(y, e - d) / 2 + kPrecisionPi / 2;
        // The comparison is strict, so a major axis due north is reported as π, not 0.
        if (orientation > kPrecisionPi) orientation -= kPrecisionPi;
        if (orientation < 0) orientation += kPrecisionPi;
    }
}

void CovXYZ2NEU(double& x, double& y, double& z, Matrix& xyzCovariance, Matrix& neuCovariance)
{
    double phi = 0, lambda = 0, h = 0;
    XYZToLLH(x, y, z, phi, lambda, h);
    const double a = phi - kPrecisionPi / 2;
    const double b = lambda - kPrecisionPi;
    // The shifted angles only change signs and swap sine with cosine: cos(a) is sin(phi) and
    // cos(b) is -cos(lambda). The rows are the north, east and up directions, the same as in
    // CovXYZ2LLH.
    const double r[3][3] = {
        {std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), -std::sin(a)},
        {std::sin(b), -std::cos(b), 0.0},
        {std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)},
    };
    PrecisionRotate(r, xyzCovariance, neuCovariance);
}

void CovXYZ2LLH(double& x, double& y, double& z, Matrix& xyzCovariance, Matrix& neuCovariance)
{
    double phi = 0, lambda = 0, h = 0;
    XYZToLLH(x, y, z, phi, lambda, h);
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
    const double r[3][3] = {
        {-sp * cl, -sp * sl, cp},
        {-sl, cl, 0.0},
        {cp * cl, cp * sl, sp},
    };
    PrecisionRotate(r, xyzCovariance, neuCovariance);
}

void CalculatePrecision(double& x, double& y, double& z, Matrix& xyzCovariance, double& scale,
                        double& horizontalPrecision, double& verticalPrecision, Matrix& neuCovariance, double& sigmaN,
                        double& sigmaE, double& sigmaU, double& semiMajor, double& semiMinor, double& orientation)
{
    CovXYZ2NEU(x, y, z, xyzCovariance, neuCovariance);
    double** q = neuCovariance.data;
    // The scale applies to variances, so a scale of 4 doubles the sigmas. The matrix handed back
    // stays unscaled.
    sigmaN = std::sqrt(q[0][0] * scale);
    sigmaE = std::sqrt(q[1][1] * scale);
    sigmaU = std::sqrt(q[2][2] * scale);
    ComputeErrorEllipse(sigmaN, sigmaE, q[0][1] * scale, semiMajor, semiMinor, orientation);
    // Horizontal precision is the error in the worst direction, not a mean of north and east.
    horizontalPrecision = semiMajor;
    verticalPrecision = std::sqrt(q[2][2] * scale);
}
