/*
 * Projects positions to whole window pixels and back. The setters keep derived values in step: the
 * sine and cosine of the centre latitude, and scale_, the product of zoom and radius. Project
 * works with scale_, while Unproject divides the zoom out first and compares with the radius at
 * zoom 1.
 */
#include "base/graphics/globe/MapProjection.h"

#include <algorithm>
#include <cmath>

namespace drummel {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Two single shifts and no loop, so the angle must be within a couple of turns of zero: 550°
// becomes 190° and then −170°.
double CMapProjection::NormaliseLongitude(double lambda)
{
    if (lambda > 2 * kPi)
        lambda -= 2 * kPi;
    else if (lambda < 0)
        lambda += 2 * kPi;
    if (lambda > kPi)
        lambda -= 2 * kPi;
    else if (lambda < -kPi)
        lambda += 2 * kPi;
    return lambda;
}

POINT CMapProjection::Project(double phi, double lambda, bool& visible) const
{
    const double dLambda = NormaliseLongitude(lambda) - centreLon_;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi), cosD = std::cos(dLambda);
    POINT p;
    // The offset is truncated before the centre is added, so it shrinks towards the centre on both
    // sides: 2.7 gives 2 and −2.7 gives −2.
    p.x = static_cast<LONG>(std::trunc(cosPhi * std::sin(dLambda) * scale_)) + windowCentreX_;
    p.y = windowCentreY_ - static_cast<LONG>(std::trunc((sinPhi * cosCentreLat_ - cosPhi * sinCentreLat_ * cosD) * scale_));
    visible = sinPhi * sinCentreLat_ + cosPhi * cosCentreLat_ * cosD >= 0;
    return p;
}

bool CMapProjection::ProjectsInside(double latitude, double longitude, const RECT& r) const
{
    bool visible = false;
    const POINT p = Project(latitude, longitude, visible);
    return visible && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool CMapProjection::Unproject(POINT point, double& latitude, double& longitude) const
{
    const double u = static_cast<double>(point.x - windowCentreX_) / zoom_;
    const double v = static_cast<double>(windowCentreY_ - point.y) / zoom_;
    const double rho = std::sqrt(u * u + v * v);
    if (rho > radius_)
        return false;
    if (rho < 1e-10) {
        latitude = centreLat_;
        longitude = centreLon_;
    } else {
        const double sinC = rho / radius_;
        const double cosC = std::cos(std::asin(sinC));
        latitude = std::asin(std::clamp(cosC * sinCentreLat_ + v * sinC * cosCentreLat_ / rho, -1.0, 1.0));
        // Over the north pole the cosine of the centre latitude is practically 0 and its sine 1,
        // so the general formula reduces to atan2(u, −v).
        if (std::fabs(centreLat_ - kPi / 2) >= 1e-10)
            longitude = centreLon_ + std::atan2(u * sinC, rho * cosCentreLat_ * cosC - v * sinCentreLat_ * sinC);
        else
            longitude = centreLon_ + std::atan2(u, -v);
    }
    // The sum goes into (−π, π] first and negative results then move up by a turn: a centre of
    // 170° plus 30° gives 200°, then −160°, then 200° again.
    if (longitude > kPi)
        longitude -= 2 * kPi;
    else if (longitude <= -kPi)
        longitude += 2 * kPi;
    if (longitude < 0)
        longitude += 2 * kPi;
    return true;
}

void CMapProjection::SetCentreLatitude(double latitude)
{
    centreLat_ = latitude;
    sinCentreLat_ = std::sin(latitude);
    cosCentreLat_ = std::cos(latitude);
}

void CMapProjection::SetCentreLongitude(double longitude) { centreLon_ = NormaliseLongitude(longitude); }

void CMapProjection::SetZoom(int zoom)
{
    zoom_ = zoom;
    scale_ = static_cast<double>(zoom_) * radius_;
}

void CMapProjection::SetRadius(int radius)
{
    radius_ = radius;
    scale_ = static_cast<double>(zoom_) * radius_;
}

} // namespace drummel
