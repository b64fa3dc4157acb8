// The broadcast ionosphere model.
#include "baseline-engine/estimator/iono.h"

#include "baseline-engine/util/enginelog.h"

#include <cmath>

namespace {
constexpr double ionoPi = 3.14159265358979323846;
constexpr double ionoLight = 299792458.0;
} // namespace

void klobuchar_delay(const double alpha[4], const double beta[4], double secondsOfWeek, double latitude,
                     double longitude, double azimuth, double elevation, double* delay)
{
    // Dividing radians by pi gives semicircles, the unit the model's constants are stated in, so
    // each cosine below multiplies by pi again.
    const double phiU = latitude / ionoPi;
    const double lamU = longitude / ionoPi;
    const double e = elevation / ionoPi;
    const double psi = 0.0137 / (e + 0.11) - 0.022;
    double phiI = phiU + psi * std::cos(azimuth);
    // The limit keeps the cosine that divides below away from zero near the poles: 0.416
    // semicircles is about 75 degrees, with a cosine near 0.26.
    if (phiI > 0.416) phiI = 0.416;
    if (phiI < -0.416) phiI = -0.416;
    const double lamI = lamU + psi * std::sin(azimuth) / std::cos(phiI * ionoPi);
    const double phiM = phiI + 0.064 * std::cos((lamI - 1.617) * ionoPi);
    double amp = alpha[0] + phiM * (alpha[1] + phiM * (alpha[2] + phiM * alpha[3]));
    if (amp < 0.0) amp = 0.0;
    double per = beta[0] + phiM * (beta[1] + phiM * (beta[2] + phiM * beta[3]));
    if (per < 72000.0) per = 72000.0;
    double t = 43200.0 * lamI + secondsOfWeek;
    // floor, unlike truncation, also brings a negative time into the day: -3600 becomes 82800.
    t -= std::floor(t / 86400.0) * 86400.0;
    const double x = (t - 50400.0) * 2.0 * ionoPi / per;
    double vertical = 5e-9;
    // Outside this range only the constant 5 ns stays. At x = 0, 14:00 local time, the full
    // amplitude is added.
    if (x > -1.57 && x < 1.57) {
        const double x2 = x * x;
        vertical += amp * (1.0 - x2 / 2.0 + x2 * x2 / 24.0);
    }
    // The slant factor is about 1.0004 at the zenith (e = 0.5) and about 3.4 at the horizon (e =
    // 0).
    const double f = 0.53 - e;
    *delay = (1.0 + 16.0 * f * f * f) * vertical * ionoLight;
}

int iono_delay(const GpsTime* time, double latitude, double longitude, double azimuth, double elevation,
               double* delay)
{
    const auto day = static_cast<std::int16_t>(time->seconds / 86400.0);
    const IonoRecord* record = iono_coefficients(time->week, day);
    if (!record) {
        trace_error("iono", __LINE__);
        return -1;
    }
    klobuchar_delay(record->alpha, record->beta, time->seconds, latitude, longitude, azimuth, elevation, delay);
    return 0;
}
