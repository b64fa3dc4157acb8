/*
 * Reduces each way of describing an ellipsoid to its two semi-axes, from which flattening and
 * eccentricity are derived on request.
 */
#include "engine/geodesy/tEllipsoid.h"

#include <cmath>

tEllipsoid::tEllipsoid(double semiMajorAxis, double second, tEllipsoidParametrisationType type)
    : a_(semiMajorAxis), b_(semiMajorAxis)
{
    double inverseFlattening = 0;
    switch (type) {
    case eptSemiMinorAxis: b_ = second; return;
    case eptInverseFlattening: inverseFlattening = second; break;
    case eptEccentricity: {
        // With eccentricity 0.6 the root is 0.8 and f 0.2, so the inverse flattening is 5 and b
        // becomes 0.8 of a.
        const double f = 1 - std::sqrt(1 - second * second);
        inverseFlattening = f == 0 ? 0 : 1 / f;
        break;
    }
    default: return;
    }
    b_ = inverseFlattening == 0 ? a_ : (1 - 1 / inverseFlattening) * a_;
}

double tEllipsoid::InverseFlattening() const { return a_ != b_ ? a_ / (a_ - b_) : 0; }

double tEllipsoid::Eccentricity() const
{
    if (b_ > a_ || a_ == 0) return 0;
    return std::sqrt(1 - (b_ * b_) / (a_ * a_));
}
