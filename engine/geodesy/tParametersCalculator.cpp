// Seven-parameter solution: Gauss-Newton on the exact derivatives of T + s·R·x; a fixed parameter
// is a heavy pseudo-observation, and the normal matrix is inverted by its Cholesky factor.
#include "engine/geodesy/tParametersCalculator.h"

#include "engine/geodesy/MatrixRoutines.h"

#include <Eigen/Dense>

#include <cmath>
#include <cstdint>

namespace {

// Nulls are turned to 0 before storing, so Compute needs no null test on the coordinates.
double SevenNullAsZero(double v) { return IsNullDouble(v) ? 0 : v; }

// R = R3(rz)·R2(ry)·R1(rx) and its derivatives by each angle.
struct SevenRotation {
    // Each angle occurs in one factor of the product, so a derivative of r is the same product
    // with that factor replaced by its own derivative.
    Eigen::Matrix3d r, drx, dry, drz;
    SevenRotation(double rx, double ry, double rz)
    {
        const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
        const double cz = std::cos(rz), sz = std::sin(rz);
        Eigen::Matrix3d r1, r2, r3, d1, d2, d3;
        // Eigen fills the matrix row by row. The signs turn the frame, not the point: with rz =
        // 90°, r3 takes (1, 0, 0) to (0, -1, 0).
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
    // The scale must not start at 0: the three rotation columns carry it as a factor and would
    // vanish, leaving free rotations undetermined.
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
    // Each call starts from the guesses, not from the last result.
    double p[7];
    for (int i = 0; i < 7; ++i) p[i] = guesses_[i];
    // The iteration counter is 16 bits wide: a limit of 0 allows 65536 iterations.
    const std::uint32_t limit = (maxIterations_ & 0xFFFF) == 0 ? 65536 : (maxIterations_ & 0xFFFF);
    // A fixed parameter is a pseudo-observation of this weight on its value.
    constexpr double kFixedWeight = 1e70;

    Matrix normal{}, inverse{};
    if (!AllocMatrix(&normal, 7, 7) || !AllocMatrix(&inverse, 7, 7)) {
        FreeMatrix(&normal);
        for (int i = 0; i < 7; ++i) parameters_[i] = guesses_[i];
        return 0;
    }
    bool converged = false, singular = false;
    for (std::uint32_t k = 0; k < limit; ++k) {
        const SevenRotation rot(p[3], p[4], p[5]);
        const Eigen::Vector3d t(p[0], p[1], p[2]);
        const double s = p[6];
        ZeroMatrix(&normal);
        double u[7] = {0, 0, 0, 0, 0, 0, 0};
        double worst = -1e70;
        for (const auto& pair : pairs_) {
            const Eigen::Vector3d x(pair[0], pair[1], pair[2]), y(pair[3], pair[4], pair[5]);
            const Eigen::Vector3d rx = rot.r * x;
            const Eigen::Vector3d v = y - (t + s * rx);
            worst = std::max(worst, v.norm());
            const Eigen::Vector3d d3 = s * rot.drx * x, d4 = s * rot.dry * x, d5 = s * rot.drz * x;
            for (int c = 0; c < 3; ++c) {
                // One row of the design matrix: the derivatives of component c by the seven
                // parameters. A translation moves only its own axis, and the derivative by the
                // scale is the rotated point itself.
                const double a[7] = {c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0, d3(c), d4(c), d5(c), rx(c)};
                for (int j = 0; j < 7; ++j) {
                    u[j] += a[j] * v(c);
                    for (int m = j; m < 7; ++m) normal.data[j][m] += a[j] * a[m];
                }
            }
        }
        for (int j = 0; j < 7; ++j)
            if (!IsNullDouble(constraints_[j])) {
                // The weight swamps what the pairs contribute. With a constraint of 5 and a
                // current value of 3, u gains 2e70 against 1e70 on the diagonal, so the step is 2
                // and the parameter lands on 5.
                normal.data[j][j] += kFixedWeight;
                u[j] += (constraints_[j] - p[j]) * kFixedWeight;
            }
        // Only the upper triangle is filled: the inversion reads no more.
        if (!InvertSymmetricMatrix(&normal, &inverse)) {
            // Two points give six equations for seven unknowns, so without a constraint the normal
            // matrix has no inverse.
            singular = true;
            break;
        }
        for (int j = 0; j < 7; ++j) {
            double delta = 0;
            for (int m = 0; m < 7; ++m) delta += inverse.data[j][m] * u[m];
            p[j] += delta;
        }
        // The misclosure dates from before this update. If the first pass brings it from 0.5 to
        // 0.01, only a second pass sees that, so a limit of 1 answers 0 although the parameters
        // already fit.
        if (worst < acceptableError_) {
            converged = true;
            break;
        }
    }
    FreeMatrix(&normal);
    FreeMatrix(&inverse);
    // Only a singular system goes back to the guesses; at the iteration limit the last estimate is
    // kept.
    for (int i = 0; i < 7; ++i) parameters_[i] = singular ? guesses_[i] : p[i];
    return converged ? 1 : 0;
}
