/*
 * Converts between geodetic and earth-centred coordinates, applies a similarity transformation
 * both ways and estimates its seven parameters from point pairs. The transformation and the solver
 * share one rotation matrix, so solved parameters fit the transformation in the same order and
 * sign. The solver takes earth-centred vectors, so geodetic points must be converted first. Each
 * round linearises about the current parameters, solves the normal equations and adds the
 * correction until the largest misclosure settles.
 */
#include "gridtool/datumgrid/SevenParameters.h"

#include <Eigen/Dense>

#include <cmath>

namespace drummel {

// For small angles the product tends to the rows (1, rz, -ry), (-rz, 1, rx), (ry, -rx, 1); the
// solver's derivatives rest on these signs.
CMatrix RotationMatrix(double rx, double ry, double rz)
{
    const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry), cz = std::cos(rz), sz = std::sin(rz);
    CMatrix r(3, 3);
    r(0, 0) = cy * cz;
    r(0, 1) = sx * sy * cz + cx * sz;
    r(0, 2) = -cx * sy * cz + sx * sz;
    r(1, 0) = -cy * sz;
    r(1, 1) = -sx * sy * sz + cx * cz;
    r(1, 2) = cx * sy * sz + sx * cz;
    r(2, 0) = sy;
    r(2, 1) = -sx * cy;
    r(2, 2) = cx * cy;
    return r;
}

// Needs seven elements, the last one non-zero because Inverse divides by it. The matrix is
// orthogonal, so its transpose serves as the inverse rotation.
CSevenParameterTransform::CSevenParameterTransform(const CVector& p) : t_{p[0], p[1], p[2]}, mu_(p[6])
{
    r_ = RotationMatrix(p[3], p[4], p[5]);
    rt_ = r_.Transpose();
}

CVector CSevenParameterTransform::Forward(const CVector& x) const { return t_ + mu_ * (r_ * x); }

CVector CSevenParameterTransform::Inverse(const CVector& x) const { return (rt_ * (x - t_)) / mu_; }

CVector GeodeticToXYZ(double a, double e2, double lat, double lon, double h)
{
    const double s = std::sin(lat);
    const double n = a / std::sqrt(1 - e2 * s * s);
    return CVector{(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon), (n * (1 - e2) + h) * s};
}

// The radius n depends on the latitude sought, so both are iterated from a start of 45 degrees.
// With so small a tolerance the loop ends in practice when two rounds give the same double, or
// after 50 rounds.
void XYZToGeodetic(double a, double e2, const CVector& xyz, double& lat, double& lon, double& h)
{
    const double x = xyz[0], y = xyz[1], z = xyz[2];
    const double p = std::sqrt(x * x + y * y);
    double phi = 0.7853981633974483, n = a;
    for (int i = 0; i < 50; ++i) {
        n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
        const double next = std::atan2(z + e2 * n * std::sin(phi), p);
        if (std::fabs(phi - next) < 1e-20)
            break;
        phi = next;
    }
    lat = phi;
    // The answer lies between -pi and pi: a point at 181 degrees east comes back as -179.
    lon = std::atan2(y, x);
    // Near the equator the height follows from the distance to the axis, near the poles from Z; the
    // two agree, and each is well defined where the other is not.
    if (std::fabs(std::cos(phi)) > std::fabs(std::sin(phi)))
        h = p / std::cos(phi) - n;
    else
        h = z / std::sin(phi) - (1 - e2) * n;
}

std::int32_t SolveSevenParameters(const CVector* from, const CVector* to, std::uint16_t count, std::uint8_t fixedMask,
                                  const CVector& fixedValues, CVector& parameters, CMatrix& residuals, double tolerance,
                                  int maxIterations)
{
    using Matrix7 = Eigen::Matrix<double, 7, 7>;
    using Vector7 = Eigen::Matrix<double, 7, 1>;
    residuals.Resize(count, 3);
    Vector7 p;
    for (int k = 0; k < 7; ++k)
        p[k] = parameters[k];
    // No real misclosure comes near this value, so the first round cannot pass the convergence
    // test and a success answers at least 2.
    double previous = 1e20;
    for (int iteration = 1;; ++iteration) {
        Matrix7 n = Matrix7::Zero();
        Vector7 u = Vector7::Zero();
        const CMatrix r = RotationMatrix(p[3], p[4], p[5]);
        const double mu = p[6];
        double largest = 0;
        for (std::uint16_t g = 0; g < count; ++g) {
            const double X = from[g][0], Y = from[g][1], Z = from[g][2];
            const CVector s = mu * (r * from[g]) + CVector{p[0], p[1], p[2]};
            const CVector w = to[g] - s;
            for (int c = 0; c < 3; ++c)
                residuals(g, c) = w[c];
            largest = std::max(largest, w.Norm());
            // Each coordinate adds one row of derivatives. They use the small-angle form of the
            // rotation, while the misclosures come from the full matrix.
            for (int c = 0; c < 3; ++c) {
                Vector7 q = Vector7::Zero();
                q[c] = 1;
                if (c == 0) {
                    q[4] = -mu * Z;
                    q[5] = mu * Y;
                    q[6] = X + p[5] * Y - p[4] * Z;
                } else if (c == 1) {
                    q[3] = mu * Z;
                    q[5] = -mu * X;
                    q[6] = Y - p[5] * X + p[3] * Z;
                } else {
                    q[3] = -mu * Y;
                    q[4] = mu * X;
                    q[6] = Z + p[4] * X - p[3] * Y;
                }
                u += q * w[c];
                n += q * q.transpose();
            }
        }
        // The huge weight swamps the observations, so the correction becomes practically
        // fixedValues[k] - p[k]. With mask 64 (bit 6), a start of 1 and a fixed scale of 1.00001,
        // the first round adds about 0.00001.
        for (int k = 0; k < 7; ++k)
            if (fixedMask & (1u << k)) {
                n(k, k) += 1e20;
                u[k] += (fixedValues[k] - p[k]) * 1e20;
            }
        // The normal equations must fix every parameter: judged on the matrix scaled to a unit
        // diagonal, so that metres, radians and the scale weigh alike.
        Vector7 d;
        for (int k = 0; k < 7; ++k)
            d[k] = n(k, k) > 0 ? 1 / std::sqrt(n(k, k)) : 0;
        const Matrix7 scaled = d.asDiagonal() * n * d.asDiagonal();
        Eigen::SelfAdjointEigenSolver<Matrix7> eigen(scaled, Eigen::EigenvaluesOnly);
        // Eigenvalues come in ascending order, so the smallest is held against the largest. A zero
        // in d marks a parameter that no observation touches. Three points are required even when
        // the mask holds parameters fixed.
        if (count < 3 || d.minCoeff() == 0 || eigen.info() != Eigen::Success || eigen.eigenvalues()[0] < 1e-13 * eigen.eigenvalues()[6]) {
            for (int k = 0; k < 7; ++k)
                parameters[k] = p[k];
            return kSolveUndetermined;
        }
        // The correction from the inverse of the normal matrix, whose upper triangle holds the sums.
        CMatrix normal(7, 7), inverse;
        CVector rhs(7);
        for (int k = 0; k < 7; ++k) {
            rhs[k] = u[k];
            for (int l = k; l < 7; ++l)
                normal(k, l) = n(k, l);
        }
        if (!normal.SymmetricInverse(inverse)) {
            for (int k = 0; k < 7; ++k)
                parameters[k] = p[k];
            return kSolveUndetermined;
        }
        const CVector correction = inverse * rhs;
        for (int k = 0; k < 7; ++k)
            p[k] += correction[k];
        if (iteration == maxIterations) {
            for (int k = 0; k < 7; ++k)
                parameters[k] = p[k];
            return kSolveNotConverged;
        }
        // Compares the largest misclosure with that of the round before, not the size of the
        // correction. The residuals were taken before the correction just added.
        if (std::fabs(largest - previous) < tolerance) {
            for (int k = 0; k < 7; ++k)
                parameters[k] = p[k];
            return iteration;
        }
        previous = largest;
    }
}

} // namespace drummel
