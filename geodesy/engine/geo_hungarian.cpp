// Hungarian national grid (kind 17) by fixed series in arc seconds: nothing comes from the block or
// from the slot's ellipsoid. The first output component is the grid's Y (eastward), the second its X.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

constexpr double kHuParams[5] = {0.8228248943093227, 0.3324602953246919, 650000, 200000, 0.99993};
// Codes of this kind: its own pool and latitude codes, and the bad-instance and not-open codes it
// shares with the Denmark kind.
constexpr std::int16_t kHuPoolFull = -3001;
constexpr std::int16_t kHuLatitude = -3002;
constexpr std::int16_t kHuBadInstance = -2902;
constexpr std::int16_t kHuNotOpen = -2904;

struct HungarianRecord {
    std::int16_t in_use = 0;
    double params[5] = {};
};

using HungarianKind = geokind::Kind<HungarianRecord, kHuBadInstance, kHuNotOpen>;

std::int16_t hungarianOpen(std::int16_t, geo_block* block)
{
    const int i = HungarianKind::pool().lowestFree();
    if (i < 0)
        return kHuPoolFull;
    geokind::skipFixedBlock(block);
    HungarianRecord& r = HungarianKind::pool().rec[i];
    for (int k = 0; k < 5; ++k)
        r.params[k] = kHuParams[k];
    r.in_use = 1;
    return static_cast<std::int16_t>(i);
}

// The block holds the five fixed values and ten zero bytes; nothing reads them back.
std::int16_t hungarianWrite(std::int16_t, std::uint8_t* dest, std::uint8_t)
{
    geo_projection_write_head(dest, kHuParams);
    return 0;
}

// The series describe Hungary: latitudes 45 to 49.5 degrees north, longitudes 15 to 23.5 east.
// Points outside are refused, and so is a grid point whose inverse falls outside.
constexpr std::int16_t kHuOutside = -3005;

bool hungarianInside(double latitude, double longitude)
{
    return latitude >= 45 * geokind::kToRadians && latitude <= 49.5 * geokind::kToRadians &&
           longitude >= 15 * geokind::kToRadians && longitude <= 23.5 * geokind::kToRadians;
}

// The forward series: first component (north field) the grid's Y, second its X.
void hungarianSeries(double latitude, double longitude, double& north, double& east)
{
    const double p = latitude * geokind::kToDegrees, l = longitude * geokind::kToDegrees;
    const double d = (p - 47.16666666667) * 3600;
    const double ps = ((d * (0.99844601 + d * (2.4323e-08 - 5.3e-15 * d))) / 3600 + 47.122238277777775) * geokind::kToRadians;
    const double ls = (l - 19.04857177777778) * 1.0007197049 * geokind::kToRadians;
    const double c = std::cos(0.8220500776893293), s = std::sin(0.8220500776893293);
    const double f = std::sin(ps) * c - std::cos(ps) * s * std::cos(ls);
    const double cosB = std::sqrt(1 - f * f + 1e-99);  // B = asin f lies within the quarter
    const double B = std::atan(f / cosB);
    const double g = std::sin(ls) * std::cos(ps) / cosB;
    const double L = std::atan(g / std::sqrt(1 - g * g + 1e-99));
    const double Bs = B * geokind::kToDegrees * 3600, Ls = L * geokind::kToDegrees * 3600;
    north = 30.9277018 * Ls;
    east = 30.9277018 * Bs + 1.21156e-10 * Bs * Bs * Bs + 7.1e-22 * Bs * Bs * Bs * Bs * Bs;
}

std::int16_t hungarianToGrid(std::int16_t, const geo_position* in, grid_position* out)
{
    geokind::carry(in, out);
    if (!hungarianInside(in->latitude, geokind::wrap(in->longitude)))
        return kHuOutside;
    hungarianSeries(in->latitude, geokind::wrap(in->longitude), out->north, out->east);
    return 0;
}

std::int16_t hungarianToGeographic(std::int16_t, const grid_position* in, geo_position* out)
{
    const double x = in->east / 100000, y = in->north / 100000;
    const double x2 = x * x, x3 = x2 * x, x4 = x2 * x2, x5 = x4 * x;
    const double y2 = y * y, y3 = y2 * y, y4 = y2 * y2, y5 = y4 * y;
    const double S = 3233.347264 * x - 27.271785 * y2 - 0.132421 * x3 - 0.46005 * x * y2 - 0.007761 * x2 * y2 +
                     0.002499 * y4 - 0.00015 * x3 * y2 + 0.000136 * x * y4 + 8e-06 * x5;
    const double u = S - 80.0578;
    const double lat = std::fabs(169800 + 1.00155641 * u - 2.4436e-08 * u * u + 6.5e-15 * u * u * u) / 3600;
    const double T = 4749.887086 * y + 80.126192 * x * y - 0.450552 * y3 + 1.351655 * x2 * y + 0.026083 * x3 * y -
                     (0.026083 * x * y3 - 0.000991 * x2 * y3 + 0.000495 * x4 * y + 9.91e-05 * y5);
    const double lon = (T / 1.0007197049 + 68574.8584) / 3600;
    // The inverse series are decimetres from the forward ones in the north-east of the country:
    // Newton's method on the forward series from there, so that both directions agree.
    double phi = lat * geokind::kToRadians, lambda = lon * geokind::kToRadians;
    const auto forward = [](double f, double l, double& n, double& e) {
        hungarianSeries(f, l, n, e);
        return true;
    };
    if (!geokind::refineInverse(forward, in->north, in->east, phi, lambda))
        return kHuOutside;
    out->latitude = phi;
    out->longitude = geokind::wrap(lambda);
    const std::int16_t code = geokind::finish(in, out, kHuLatitude);
    if (code == 0 && !hungarianInside(out->latitude, out->longitude))
        return kHuOutside;
    return code;
}

// No formula: the engine measures the scale numerically.
std::int16_t hungarianScale(std::int16_t, const geo_position*, double*) { return GEO_ERR_NUMERIC_SCALE; }

std::int16_t hungarianKind() { return 17; }
std::int16_t hungarianCount() { return 5; }
std::int32_t hungarianSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_hungarian_reset() { HungarianKind::pool().clear(); }

void geo_hungarian_table(projection_functions* t)
{
    *t = {hungarianOpen, HungarianKind::close, hungarianWrite, hungarianToGrid, hungarianToGeographic, hungarianScale,
          hungarianKind, hungarianCount, HungarianKind::headAddress, hungarianSize};
}
