/*
 * Finds the single parallel from the cone constant of the two given ones, takes scale and northing
 * from the cone radius there, and writes to the parameters only after every check has passed.
 */
#include "survey/shell/MorphLambertTwoParallelToOne.h"

#include "engine/geodesy/tTolvarGeoParameters.h"

#include <cmath>

namespace lambert_morph {

constexpr int kLambertOneParallel = 4;

struct tEllipse {
    double a;
    double e;
    double W(double phi) const { return std::sqrt(1.0 - e * e * std::sin(phi) * std::sin(phi)); }
    // The isometric latitude.
    double Q(double phi) const
    {
        const double s = std::sin(phi);
        return 0.5 * (std::log((1.0 + s) / (1.0 - s)) - e * std::log((1.0 + e * s) / (1.0 - e * s)));
    }
};

} // namespace lambert_morph

bool MorphLambertTwoParallelToOne(tTolvarGeoParameters& parameters)
{
    using lambert_morph::tEllipse;
    const double a = parameters.EllipsoidSemiMajorAxis();
    const double b = parameters.EllipsoidSemiMinorAxis();
    const double f = (a - b) / a;
    const tEllipse ellipse{a, std::sqrt(2.0 * f - f * f)};

    const double phi1 = parameters.ProjectionParallel1();
    const double phi2 = parameters.ProjectionParallel2();
    const double phiF = parameters.ProjectionCentralLatitude();
    const double falseNorthing = parameters.ProjectionFalseNorthing();

    double phi0 = phi1;
    if (std::fabs(phi1 - phi2) >= 1e-12) {
        // With m = cos φ / W, the cone constant is ln(m2 / m1) / (Q1 - Q2). On a sphere, parallels
        // of 33° and 45° give -0.1706 / -0.2706 = 0.6305, so φ0 is about 39.1°.
        const double ratio = std::log(std::cos(phi2) * ellipse.W(phi1) / (std::cos(phi1) * ellipse.W(phi2)));
        phi0 = std::asin(ratio / (ellipse.Q(phi1) - ellipse.Q(phi2)));
    }
    const double n = std::sin(phi0);
    // An asin argument beyond 1 gives NaN, which stops here; n near 0 would make k divide by zero.
    if (!std::isfinite(n) || std::fabs(n) < 1e-12) return false;

    const double k = a * std::cos(phi2) * std::exp(n * ellipse.Q(phi2)) / (n * ellipse.W(phi2));
    const auto rho = [&](double phi) { return k / std::exp(n * ellipse.Q(phi)); };
    // Solves rho(φ0) = k0 * a / (tan φ0 * W(φ0)) for k0.
    const double k0 = std::fabs(phi1 - phi2) < 1e-12 ? 1.0 : std::tan(phi0) * ellipse.W(phi0) * rho(phi0) / a;
    // Moving the origin from phiF to φ0 shifts northings by the difference of the two radii.
    const double northing = falseNorthing + rho(phiF) - rho(phi0);
    if (!std::isfinite(k0) || !std::isfinite(northing)) return false;

    parameters.ProjectionID(lambert_morph::kLambertOneParallel);
    parameters.ProjectionCentralLatitude(phi0);
    parameters.ProjectionScaleFactor(k0);
    parameters.ProjectionFalseNorthing(northing);
    return true;
}
