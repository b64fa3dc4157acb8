// Solid Earth and pole tide displacements of a station.
#include "baseline-engine/observations/tides.h"

#include "baseline-engine/observations/eop.h"

#include <cmath>

namespace {

constexpr double tidePi = 3.14159265358979323846;
constexpr double tideDegree = tidePi / 180.0;
constexpr double tideEarthRadius = 6378136.55;
constexpr double tideSunRatio = 332946.038;
constexpr double tideMoonRatio = 0.012300034;

// s, h, p, N', ps multipliers and the in-phase radial and transverse amplitudes (m).
const double tideDiurnalTable[11][7] = {
    {-2, 0, 1, 0, 0, -0.00009, 0},      {-1, 0, 0, -1, 0, -0.0001, 0},     {-1, 0, 0, 0, 0, -0.00053, 0.00002},
    {0, 0, 1, 0, 0, 0.00006, 0},        {1, -3, 0, 0, 1, -0.00005, 0},     {1, -2, 0, 0, 0, -0.00123, 0.00007},
    {1, 0, 0, -1, 0, -0.00022, 0.00001}, {1, 0, 0, 0, 0, 0.01204, -0.00072}, {1, 0, 0, 1, 0, 0.00174, -0.0001},
    {1, 1, 0, 0, -1, -0.0005, 0.00003}, {1, 2, 0, 0, 0, -0.00011, 0.00001},
};

double tideNorm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double tideMod360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

// Adds the local (north, east, up) vector at geocentric latitude and longitude in ECEF.
void tideAddLocal(double phi, double lam, double north, double east, double up, double out[3])
{
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
    out[0] += up * cp * cl - east * sl - north * sp * cl;
    out[1] += up * cp * sl + east * cl - north * sp * sl;
    out[2] += up * sp + north * cp;
}

} // namespace

void tide_degree23(const double station[3], const double body[3], double massRatio, double out[3])
{
    const double r = tideNorm(station), s = tideNorm(body);
    const double c = (station[0] * body[0] + station[1] * body[1] + station[2] * body[2]) / (r * s);
    const double zr = station[2] / r;
    const double p2 = 1.5 * zr * zr - 0.5;
    const double h2 = 0.6078 - 0.0006 * p2, l2 = 0.0847 + 0.0002 * p2;
    const double a = tideEarthRadius;
    const double f2 = massRatio * a * a * a * a / (s * s * s);
    const double f3 = f2 * a / s;
    const double bodyTerm = f2 * 3.0 * l2 * c + f3 * 0.0225 * (5.0 * c * c - 1.0);
    const double radialTerm = f2 * (3.0 * (h2 / 2.0 - l2) * c * c - h2 / 2.0) + f3 * (0.6175 * c * c * c - 0.4155 * c);
    for (int i = 0; i < 3; ++i) out[i] += bodyTerm * body[i] / s + radialTerm * station[i] / r;
}

void tide_diurnal(const double station[3], double t, double hourTt, double out[3])
{
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    double s = 218.31664563 + 481267.88194 * t - 0.0014663889 * t2 + 0.00000185139 * t3;
    const double tau = 15.0 * hourTt + 280.4606184 + 36000.7700536 * t + 0.00038793 * t2 - 0.0000000258 * t3 - s;
    s += 1.396971278 * t + 0.000308889 * t2 + 0.000000021 * t3 + 0.000000007 * t4;
    const double h = 280.46645 + 36000.7697489 * t + 0.00030322222 * t2 + 0.00000002 * t3 - 0.00000000654 * t4;
    const double p = 83.35324312 + 4069.01363525 * t - 0.01032172222 * t2 - 0.0000124991 * t3 + 0.00000005263 * t4;
    const double zns = 234.95544499 + 1934.13626197 * t - 0.00207561111 * t2 - 0.00000213944 * t3 + 0.0000000165 * t4;
    const double ps = 282.93734098 + 1.71945766667 * t + 0.00045688889 * t2 - 0.00000001778 * t3 - 0.00000000334 * t4;
    const double args[5] = {tideMod360(s), tideMod360(h), tideMod360(p), tideMod360(zns), tideMod360(ps)};
    const double r = tideNorm(station);
    const double phi = std::asin(station[2] / r);
    const double lam = std::atan2(station[1], station[0]);
    const double sp = std::sin(phi), cp = std::cos(phi);
    double north = 0.0, east = 0.0, up = 0.0;
    for (const auto& row : tideDiurnalTable) {
        double theta = tideMod360(tau);
        for (int k = 0; k < 5; ++k) theta += row[k] * args[k];
        const double th = theta * tideDegree + lam;
        up += row[5] * 2.0 * sp * cp * std::sin(th);
        north += row[6] * (cp * cp - sp * sp) * std::sin(th);
        east += row[6] * sp * std::cos(th);
    }
    tideAddLocal(phi, lam, north, east, up, out);
}

// The pole tide of the IERS Conventions (2010), eq. 7.26, with m1 = xp and m2 = -yp (the pole
// coordinates as they come, no mean pole removed) in arcseconds, the colatitude theta = 90 deg -
// phi of the geocentric latitude phi:
//   S_r      = -0.032 sin 2theta (m1 cos lam + m2 sin lam)  (up)
//   S_theta  = -0.009 cos 2theta (m1 cos lam + m2 sin lam)  (south)
//   S_lambda =  0.009 cos theta  (m1 sin lam - m2 cos lam)  (east)
// in metres; with sin 2theta = sin 2phi, cos 2theta = -cos 2phi and cos theta = sin phi.
void tide_pole(const double station[3], double xp, double yp, double out[3])
{
    const double r = tideNorm(station);
    const double phi = std::asin(station[2] / r);
    const double lam = std::atan2(station[1], station[0]);
    const double m1 = xp, m2 = -yp;
    const double inPhase = m1 * std::cos(lam) + m2 * std::sin(lam);
    const double up = -0.032 * std::sin(2.0 * phi) * inPhase;
    const double south = 0.009 * std::cos(2.0 * phi) * inPhase;
    const double east = 0.009 * std::sin(phi) * (m1 * std::sin(lam) - m2 * std::cos(lam));
    tideAddLocal(phi, lam, -south, east, up, out);
}

int tide_station_displacement(const double station[3], int year, int month, double day, double displacement[3])
{
    displacement[0] = displacement[1] = displacement[2] = 0.0;
    if (station[0] == 0.0 && station[1] == 0.0 && station[2] == 0.0) return 0;
    const double jd = eop_julian_date(year, month, day);
    const double dt = eop_tt_minus_utc(year, month, static_cast<int>(day)) / 86400.0;
    const double jdTt = jd + dt;
    double hour = (day - std::floor(day) + dt) * 24.0;
    if (hour > 24.0) hour -= 24.0;
    const EopEpoch& epoch = eop_epoch(jd, jdTt);
    double xp = 0.0, yp = 0.0;
    const bool pole = eop_pole_at(jdTt - dt, nullptr, nullptr) == 0;
    eop_last_pole(&xp, &yp);
    double rot[3][3];
    eop_rotation(epoch.gast, xp, yp, rot);
    double sunTod[3], moonTod[3], sun[3], moon[3];
    eop_sun(epoch, sunTod);
    eop_moon(epoch, moonTod);
    for (int i = 0; i < 3; ++i) {
        sun[i] = rot[i][0] * sunTod[0] + rot[i][1] * sunTod[1] + rot[i][2] * sunTod[2];
        moon[i] = rot[i][0] * moonTod[0] + rot[i][1] * moonTod[1] + rot[i][2] * moonTod[2];
    }
    tide_degree23(station, sun, tideSunRatio, displacement);
    tide_degree23(station, moon, tideMoonRatio, displacement);
    tide_diurnal(station, epoch.t, hour, displacement);
    if (pole) tide_pole(station, xp * EOP_RAD_TO_ARCSEC, yp * EOP_RAD_TO_ARCSEC, displacement);
    return 0;
}
