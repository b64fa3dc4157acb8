/*
 * Maps between positions on a sphere and real window coordinates, with no rounding to pixels.
 * SetCentre stores the sine and cosine of the centre latitude that Project and Unproject both use,
 * so the latitude must change only through it.
 */
#include "base/graphics/globe/GlobeProjection.h"

#include <algorithm>
#include <cmath>

namespace globe {

void GlobeProjection::SetCentre(double latitude, double longitude)
{
    centreLat_ = latitude;
    centreLon_ = longitude;
    sinLat0_ = std::sin(latitude);
    cosLat0_ = std::cos(latitude);
}

bool GlobeProjection::Project(double latitude, double longitude, double& x, double& y) const
{
    const double d = longitude - centreLon_;
    const double cosPhi = std::cos(latitude), sinPhi = std::sin(latitude), cosD = std::cos(d);
    const double r = ScaledRadius();
    x = windowX_ + r * cosPhi * std::sin(d);
    y = windowY_ - r * (cosLat0_ * sinPhi - sinLat0_ * cosPhi * cosD);
    // This is the cosine of the angle from the view centre, 0 on the rim; x and y are set even
    // when it is negative.
    return sinLat0_ * sinPhi + cosLat0_ * cosPhi * cosD >= 0;
}

bool GlobeProjection::Unproject(double x, double y, double& latitude, double& longitude) const
{
    const double r = ScaledRadius();
    if (r <= 0)
        return false;
    const double u = (x - windowX_) / r, v = (windowY_ - y) / r;
    const double rho = std::sqrt(u * u + v * v);
    if (rho > 1)
        return false;
    // At the centre itself the formulas below would divide by rho = 0.
    if (rho < 1e-15) {
        latitude = centreLat_;
        longitude = centreLon_;
    } else {
        const double sinC = rho, cosC = std::sqrt(std::max(0.0, 1 - rho * rho));
        latitude = std::asin(std::clamp(cosC * sinLat0_ + v * sinC * cosLat0_ / rho, -1.0, 1.0));
        longitude = centreLon_ + std::atan2(u * sinC, rho * cosLat0_ * cosC - v * sinLat0_ * sinC);
    }
    constexpr double pi = 3.14159265358979323846;
    longitude = std::remainder(longitude, 2 * pi);
    // std::remainder gives [−π, π], and the lower end is moved to π: 190° becomes −170°, −180°
    // becomes 180°.
    if (longitude <= -pi)
        longitude += 2 * pi;
    return true;
}

} // namespace globe
