// Seven-parameter solution: Gauss-Newton on the exact derivatives of T + s·R·x; the normal
// equations of the free parameters are solved with Eigen.
#include "engine/geodesy/tParametersCalculator.h"

#include <Eigen/Dense>

#include <cmath>
#include <cstdint>

namespace {

double SevenNullAsZero(double v) { return IsNullDouble(v) ? 0 : v; }

// R = R3(rz)·R2(ry)·R1(rx) and its derivatives by each angle.
struct SevenRotation {
    Eigen::Matrix3d r, drx, dry, drz;
    SevenRotation(double rx, double ry, double rz)
    {
        const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
        const double cz = std::cos(rz), sz = std::sin(rz);
        Eigen::Matrix3d r1, r2, r3, d1, d2, d3;
        r1 << 1, 0, 0, 0, cx, sx, 0, -sx, cx;
        r2 << cy, 0, -sy, 0, 1, 0, sy, 0, cy;
        r3 << cz, sz, 0, -sz, cz, 0, 0, 0, 1;
        d1 << 0, 0, 0, 0, -sx, cx, 0, -cx, -sx;
        d2 << -sy, 0, -cy, 0, 0, 0, cy, 0, -sy;
        d3 << -sz, cz, 0, -cz, -sz, 0, 0, 0, 0;
        r = r3 * r2 * r1;
        drx = r3 * r2 * d1;
        dry = r3 * d2 * r1;
        drz = d3 * r2 * r1;
    }
};

}  // namespace

tParametersCalculator::tParametersCalculator()
{
    constraints_.fill(kNullDouble);
    guesses_ = {0, 0, 0, 0, 0, 0, 1.0};
    parameters_ = guesses_;
}

void tParametersCalculator::CoordinatePair(const t3DCoord& source, const t3DCoord& target)
{
    pairs_.push_back({SevenNullAsZero(source.X()), SevenNullAsZero(source.Y()), SevenNullAsZero(source.Z()),
                      SevenNullAsZero(target.X()), SevenNullAsZero(target.Y()), SevenNullAsZero(target.Z())});
}

void tParametersCalculator::SetConstraint(tSevenParameters which, double value)
{
    if (which >= 0 && which < 7) constraints_[which] = value;
}

void tParametersCalculator::SetGuess(tSevenParameters which, double value)
{
    if (which >= 0 && which < 7) guesses_[which] = value;
}

double tParametersCalculator::GetParameter(tSevenParameters which) const
{
    return which >= 0 && which < 7 ? parameters_[which] : kNullDouble;
}

int tParametersCalculator::Compute()
{
    Eigen::Matrix<double, 7, 1> p;
    for (int i = 0; i < 7; ++i) p(i) = guesses_[i];
    // The iteration counter is 16 bits wide: a limit of 0 allows 65536 iterations.
    const std::uint32_t limit = (maxIterations_ & 0xFFFF) == 0 ? 65536 : (maxIterations_ & 0xFFFF);
    int free[7];
    int freeCount = 0;
    for (int i = 0; i < 7; ++i)
        if (IsNullDouble(constraints_[i])) free[freeCount++] = i;

    bool converged = false, singular = false;
    for (std::uint32_t k = 0; k < limit; ++k) {
        // A fixed parameter takes its value; only the free ones are estimated.
        Eigen::Matrix<double, 7, 1> q = p;
        for (int i = 0; i < 7; ++i)
            if (!IsNullDouble(constraints_[i])) q(i) = constraints_[i];
        const SevenRotation rot(q(3), q(4), q(5));
        const Eigen::Vector3d t(q(0), q(1), q(2));
        const double s = q(6);
        Eigen::Matrix<double, 7, 7> n = Eigen::Matrix<double, 7, 7>::Zero();
        Eigen::Matrix<double, 7, 1> u = Eigen::Matrix<double, 7, 1>::Zero();
        double worst = -1e70;
        for (const auto& pair : pairs_) {
            const Eigen::Vector3d x(pair[0], pair[1], pair[2]), y(pair[3], pair[4], pair[5]);
            const Eigen::Vector3d rx = rot.r * x;
            const Eigen::Vector3d v = y - (t + s * rx);
            worst = std::max(worst, v.norm());
            Eigen::Matrix<double, 3, 7> a;
            a.leftCols<3>() = Eigen::Matrix3d::Identity();
            a.col(3) = s * rot.drx * x;
            a.col(4) = s * rot.dry * x;
            a.col(5) = s * rot.drz * x;
            a.col(6) = rx;
            n += a.transpose() * a;
            u += a.transpose() * v;
        }
        if (freeCount == 0) {
            p = q;
        } else {
            Eigen::MatrixXd nf(freeCount, freeCount);
            Eigen::VectorXd uf(freeCount);
            for (int i = 0; i < freeCount; ++i) {
                uf(i) = u(free[i]);
                for (int j = 0; j < freeCount; ++j) nf(i, j) = n(free[i], free[j]);
            }
            // Translations, rotations and scale differ in size by many orders: the system is
            // equilibrated by its diagonal before it is factored and tested for singularity.
            const Eigen::VectorXd diagonal = nf.diagonal();
            if (!(diagonal.minCoeff() > 0)) {
                singular = true;
                break;
            }
            const Eigen::VectorXd w = diagonal.cwiseSqrt().cwiseInverse();
            const Eigen::MatrixXd scaled = w.asDiagonal() * nf * w.asDiagonal();
            const Eigen::LDLT<Eigen::MatrixXd> ldlt(scaled);
            const Eigen::VectorXd d = ldlt.vectorD().cwiseAbs();
            if (ldlt.info() != Eigen::Success || !ldlt.isPositive() || !(d.minCoeff() > 1e-12)) {
                singular = true;
                break;
            }
            const Eigen::VectorXd delta = w.asDiagonal() * ldlt.solve(w.asDiagonal() * uf);
            p = q;
            for (int i = 0; i < freeCount; ++i) p(free[i]) += delta(i);
        }
        if (worst < acceptableError_) {
            converged = true;
            break;
        }
    }
    for (int i = 0; i < 7; ++i) parameters_[i] = singular ? guesses_[i] : p(i);
    return converged && !singular ? 1 : 0;
}
