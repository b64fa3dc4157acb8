// Error ellipses from standard errors and covariance.
#include "components/desktopfw/app/tErrorEllipseArtist.h"

#include <algorithm>
#include <cmath>

namespace {
struct EllipsePopulation {
    double scale = 1.0;
    double tick = 1.0;
    double ellipse = 0.0001;
    double height = 0.0001;
    double elevation = 0.0001;
};
EllipsePopulation g_ellipsePopulation;
}  // namespace

void tErrorEllipseArtist::CalcEllipse(double s1, double s0, double c, double& a1, double& a2, double& a3)
{
    const double v1 = s1 * s1;
    const double v0 = s0 * s0;
    const double mean = (v1 + v0) / 2;
    const double radius = std::hypot((v1 - v0) / 2, c);
    if (!(mean > 0)) {
        a1 = a2 = a3 = 0;
        return;
    }
    a1 = std::sqrt(mean + radius);
    a2 = std::sqrt(std::max(0.0, mean - radius));
    a3 = (c == 0 && v1 == v0) ? 0.0 : 0.5 * std::atan2(2 * c, v1 - v0);
}

void tErrorEllipseArtist::SetPopulationCharacteristics(double scale, double tickSize, double ellipseReference,
                                                       double heightReference, double elevationReference)
{
    g_ellipsePopulation = {scale, tickSize, ellipseReference, heightReference, elevationReference};
}

double tErrorEllipseArtist::Scale() { return g_ellipsePopulation.scale; }
double tErrorEllipseArtist::GetTickSize() { return g_ellipsePopulation.tick; }
double tErrorEllipseArtist::EllipseReference() { return g_ellipsePopulation.ellipse; }
double tErrorEllipseArtist::HeightReference() { return g_ellipsePopulation.height; }
double tErrorEllipseArtist::ElevationReference() { return g_ellipsePopulation.elevation; }
