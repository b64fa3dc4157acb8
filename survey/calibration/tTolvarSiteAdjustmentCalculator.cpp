// The horizontal similarity by Gauss-Newton on (tE, tN, θ, s) with Eigen; the vertical plane by
// unweighted least squares on the suite's dense matrix.
#include "survey/calibration/tTolvarSiteAdjustmentCalculator.h"

#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tHorizontalPlaneAdjuster.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "survey/dcimport/tRealMatrix.h"

#include <Eigen/Dense>

#include <cmath>

namespace site_adjustment {

constexpr double kFixedScaleWeight = 1e70;
constexpr double kTranslationStep = 0.0005;
constexpr double kRotationStep = 2.42407e-06;
constexpr double kScaleStep = 5e-06;

// An angle into [low, low + 2π).
double Normalise(double angle, double low)
{
    if (IsNullDouble(angle)) return angle;
    double r = std::fmod(angle - low, 2 * M_PI);
    if (r < 0) r += 2 * M_PI;
    if (r >= 2 * M_PI) r = 0;
    return r + low;
}

// Distance and grid bearing (clockwise from north) from one grid position to another; false on an
// error of the geometry. The geometry's directions count counter-clockwise from east.
bool Separation(const tNEE& from, const tNEE& to, double& distance, double& bearing)
{
    tWorldDistance d;
    tWorldAzimuth a, z;
    if (SeparationBetweenCoords(from, to, 0, d, 0, a, z).ErrorCode() != 0) return false;
    distance = d.Distance();
    if (IsNullDouble(distance) || IsNullDouble(a.Azimuth())) return false;
    bearing = M_PI / 2 - a.Azimuth();
    return true;
}

} // namespace site_adjustment

std::int32_t tTolvarSiteAdjustmentCalculator::CoordinateUse(const tNEE& nee)
{
    const bool north = !IsNullDouble(nee.North()), east = !IsNullDouble(nee.East());
    const bool elevation = !IsNullDouble(nee.Elevation());
    if (north && east) return elevation ? 3 : 2;
    return elevation ? 1 : 0;
}

void tTolvarSiteAdjustmentCalculator::AddPair(tNEE from, tNEE to)
{
    const std::int32_t use = CoordinateUse(to);
    if (CoordinateUse(from) != 3 || use == 0) return;
    from_.push_back(from);
    to_.push_back(to);
    uses_.push_back(use);
    ++counts_[use];
}

int tTolvarSiteAdjustmentCalculator::SolvePlaneFromTwoPairs(const tNEE& from1, const tNEE& to1, const tNEE& from2,
                                                            const tNEE& to2, std::int32_t fixedScale,
                                                            tTolvarSiteAdjustmentParameters& out)
{
    const double dN = to1.North() - from1.North(), dE = to1.East() - from1.East();
    const tNEE shifted(from2.North() + dN, from2.East() + dE, from2.Elevation());
    double distanceFrom = 0, bearingFrom = 0, distanceTo = 0, bearingTo = 0;
    if (!site_adjustment::Separation(to1, shifted, distanceFrom, bearingFrom) ||
        !site_adjustment::Separation(to1, to2, distanceTo, bearingTo) || distanceFrom == 0 || distanceTo == 0)
        return 0;
    out.PlaneOriginNorthing(from1.North());
    out.PlaneOriginEasting(from1.East());
    out.PlaneRotationAboutOrigin(site_adjustment::Normalise(bearingTo - bearingFrom, 0));
    out.PlaneTranslationNorth(dN);
    out.PlaneTranslationEast(dE);
    out.PlaneScaleFactor(fixedScale ? 1.0 : distanceTo / distanceFrom);
    return 1;
}

int tTolvarSiteAdjustmentCalculator::SolveInclinedPlaneFromTwoPairs(const tNEE& adjusted1, const tNEE& to1,
                                                                    const tNEE& adjusted2, const tNEE& to2,
                                                                    tTolvarSiteAdjustmentParameters& out)
{
    const double dH1 = to1.Elevation() - adjusted1.Elevation();
    const double dH2 = to2.Elevation() - adjusted2.Elevation();
    const double g = dH2 - dH1;
    double distance = 0, bearing = 0;
    if (!site_adjustment::Separation(tNEE(adjusted1.North(), adjusted1.East(), 0),
                                     tNEE(adjusted2.North(), adjusted2.East(), g), distance, bearing) ||
        distance == 0)
        return 0;
    out.HeightOriginNorthing(adjusted1.North());
    out.HeightOriginEasting(adjusted1.East());
    out.HeightHeightAboveOrigin(dH1);
    out.HeightUnitSlopeNorth(std::cos(bearing) * g / distance);
    out.HeightUnitSlopeEast(std::sin(bearing) * g / distance);
    return 1;
}

int tTolvarSiteAdjustmentCalculator::SolvePlaneByIteration(const std::vector<tNEE>& from, const std::vector<tNEE>& to,
                                                           std::int32_t fixedScale,
                                                           tTolvarSiteAdjustmentParameters& out) const
{
    using site_adjustment::kFixedScaleWeight;
    Eigen::Vector4d x(out.PlaneTranslationEast(), out.PlaneTranslationNorth(), out.PlaneRotationAboutOrigin(),
                      out.PlaneScaleFactor());
    const double wantedScale = out.PlaneScaleFactor();
    int result = 0;
    for (std::int32_t k = 0;; ++k) {
        if (k == iterationLimit_) break;
        const double c = std::cos(x(2)), sn = std::sin(x(2)), s = x(3);
        Eigen::Matrix4d m = Eigen::Matrix4d::Zero();
        Eigen::Vector4d b = Eigen::Vector4d::Zero();
        for (size_t i = 0; i < from.size(); ++i) {
            const double n = from[i].North(), e = from[i].East();
            const double rotatedE = sn * n + c * e, rotatedN = c * n - sn * e;
            const double vE = to[i].East() - (s * rotatedE + x(0));
            const double vN = to[i].North() - (s * rotatedN + x(1));
            const Eigen::Vector4d aE(1, 0, s * rotatedN, rotatedE);
            const Eigen::Vector4d aN(0, 1, -s * rotatedE, rotatedN);
            m += aE * aE.transpose() + aN * aN.transpose();
            b += aE * vE + aN * vN;
        }
        if (fixedScale) {
            m(3, 3) += kFixedScaleWeight;
            b(3) += (wantedScale - s) * kFixedScaleWeight;
        }
        // The scale weight makes the diagonal differ by 70 orders: the system is equilibrated by
        // its diagonal before it is factored and tested for singularity.
        const Eigen::Vector4d diagonal = m.diagonal();
        if (!(diagonal.minCoeff() > 0)) break;
        const Eigen::Vector4d w = diagonal.cwiseSqrt().cwiseInverse();
        const Eigen::Matrix4d scaled = w.asDiagonal() * m * w.asDiagonal();
        const Eigen::LDLT<Eigen::Matrix4d> ldlt(scaled);
        if (ldlt.info() != Eigen::Success || !ldlt.isPositive() || !(ldlt.vectorD().cwiseAbs().minCoeff() > 1e-12))
            break;
        const Eigen::Vector4d delta = w.asDiagonal() * ldlt.solve(w.asDiagonal() * b);
        x += delta;
        if (std::fabs(delta(0)) < site_adjustment::kTranslationStep &&
            std::fabs(delta(1)) < site_adjustment::kTranslationStep &&
            std::fabs(delta(2)) < site_adjustment::kRotationStep && std::fabs(delta(3)) < site_adjustment::kScaleStep) {
            result = 1;
            break;
        }
    }
    out.PlaneTranslationEast(x(0));
    out.PlaneTranslationNorth(x(1));
    out.PlaneRotationAboutOrigin(x(2));
    out.PlaneScaleFactor(x(3));
    return result;
}

int tTolvarSiteAdjustmentCalculator::Compute(tTolvarSiteAdjustmentParameters& result,
                                             std::int32_t& horizontalConverged, std::int32_t& verticalConverged,
                                             std::int32_t horizontal, std::int32_t vertical,
                                             std::int32_t fixedScale) const
{
    if (from_.empty()) return 0;

    double centreN = 0, centreE = 0;
    int planeCount = 0;
    for (size_t i = 0; i < from_.size(); ++i)
        if (uses_[i] == 2 || uses_[i] == 3) {
            centreN += from_[i].North();
            centreE += from_[i].East();
            ++planeCount;
        }
    if (planeCount) {
        centreN /= planeCount;
        centreE /= planeCount;
    }
    if (!IsNullDouble(origin_.North())) {
        centreN = origin_.North();
        centreE = origin_.East();
    }

    horizontalConverged = 1;
    if (horizontal) {
        std::vector<size_t> plane;
        std::vector<tNEE> reducedFrom, reducedTo;
        for (size_t i = 0; i < from_.size(); ++i) {
            if (uses_[i] != 2 && uses_[i] != 3) continue;
            plane.push_back(i);
            reducedFrom.emplace_back(from_[i].North() - centreN, from_[i].East() - centreE, from_[i].Elevation());
            reducedTo.emplace_back(to_[i].North() - centreN, to_[i].East() - centreE, to_[i].Elevation());
        }
        if (plane.empty()) return 0;
        if (plane.size() == 1) {
            const tNEE& f = from_[plane[0]];
            const tNEE& t = to_[plane[0]];
            result.PlaneOriginNorthing(centreN);
            result.PlaneOriginEasting(centreE);
            result.PlaneRotationAboutOrigin(0);
            result.PlaneTranslationNorth(t.North() - f.North());
            result.PlaneTranslationEast(t.East() - f.East());
            result.PlaneScaleFactor(1);
        } else if (plane.size() == 2) {
            horizontalConverged = SolvePlaneFromTwoPairs(from_[plane[0]], to_[plane[0]], from_[plane[1]],
                                                         to_[plane[1]], fixedScale, result);
        } else {
            tTolvarSiteAdjustmentParameters start;
            SolvePlaneFromTwoPairs(from_[plane[0]], to_[plane[0]], from_[plane[1]], to_[plane[1]], fixedScale, start);
            result.PlaneRotationAboutOrigin(start.PlaneRotationAboutOrigin());
            result.PlaneScaleFactor(start.PlaneScaleFactor());
            result.PlaneOriginNorthing(centreN);
            result.PlaneOriginEasting(centreE);
            horizontalConverged = SolvePlaneByIteration(reducedFrom, reducedTo, fixedScale, result);
        }
    } else {
        result.PlaneOriginNorthing(centreN);
        result.PlaneOriginEasting(centreE);
        result.PlaneRotationAboutOrigin(0);
        result.PlaneTranslationNorth(0);
        result.PlaneTranslationEast(0);
        result.PlaneScaleFactor(1);
    }

    verticalConverged = 1;
    if (vertical) {
        const tHorizontalPlaneAdjuster adjuster(result);
        std::vector<tNEE> adjusted, target;
        std::vector<double> differences;
        for (size_t i = 0; i < from_.size(); ++i) {
            if (uses_[i] != 1 && uses_[i] != 3) continue;
            tNEE position = from_[i];
            adjuster.Adjust(position);
            adjusted.push_back(position);
            target.push_back(to_[i]);
            differences.push_back(to_[i].Elevation() - from_[i].Elevation());
        }
        if (adjusted.empty()) {
            verticalConverged = 0;
        } else if (adjusted.size() == 1) {
            result.HeightOriginNorthing(adjusted[0].North());
            result.HeightOriginEasting(adjusted[0].East());
            result.HeightHeightAboveOrigin(differences[0]);
            result.HeightUnitSlopeNorth(0);
            result.HeightUnitSlopeEast(0);
        } else if (adjusted.size() == 2) {
            verticalConverged = SolveInclinedPlaneFromTwoPairs(adjusted[0], target[0], adjusted[1], target[1], result);
        } else {
            const int rows = static_cast<int>(adjusted.size());
            tRealMatrix a(rows, 3), l(rows, 1);
            const double n0 = adjusted[0].North(), e0 = adjusted[0].East();
            for (int r = 0; r < rows; ++r) {
                a.At(r, 0) = 1;
                a.At(r, 1) = adjusted[static_cast<size_t>(r)].North() - n0;
                a.At(r, 2) = adjusted[static_cast<size_t>(r)].East() - e0;
                l.At(r, 0) = differences[static_cast<size_t>(r)];
            }
            const tRealMatrix at = a.Transpose();
            const tRealMatrix inverse = tRealMatrix::Product(at, a).Inverse();
            const tRealMatrix x = tRealMatrix::Product(inverse, tRealMatrix::Product(at, l));
            if (!inverse.IsValid() || !x.IsValid()) {
                verticalConverged = 0;
            } else {
                result.HeightOriginNorthing(n0);
                result.HeightOriginEasting(e0);
                result.HeightHeightAboveOrigin(x.At(0, 0));
                result.HeightUnitSlopeNorth(x.At(1, 0));
                result.HeightUnitSlopeEast(x.At(2, 0));
            }
        }
    } else {
        result.HeightOriginNorthing(0);
        result.HeightOriginEasting(0);
        result.HeightHeightAboveOrigin(0);
        result.HeightUnitSlopeNorth(0);
        result.HeightUnitSlopeEast(0);
    }

    result.PlaneRotationAboutOrigin(site_adjustment::Normalise(result.PlaneRotationAboutOrigin(), -M_PI));
    return horizontalConverged && verticalConverged ? 1 : 0;
}
