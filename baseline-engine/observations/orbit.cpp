/*
 * Computes a satellite's clock offset, position and velocity for a received signal, from broadcast
 * parameters or from precise orbits. The reception time less the pseudorange gives the satellite's
 * own clock reading at transmission, and the clock offset computed there corrects it for the
 * broadcast orbit. The broadcast path then turns the result into the Earth-fixed frame of
 * reception, while the precise path hands the travel time to the lookup. The broadcast clock is
 * needed on both paths.
 */
#include "baseline-engine/observations/orbit.h"

#include "baseline-engine/observations/orbitpri.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>

namespace orbit_impl {

const char* const kModule = "orbit";

void zero(double v[3])
{
    if (v) v[0] = v[1] = v[2] = 0.0;
}

}  // namespace orbit_impl

int orbit_sv_clock(int sv, const GpsTime* t, double* clock, double* drift)
{
    using namespace orbit_impl;
    OrbitParams p;
    if (!t || orbitpri_params(sv, t, &p) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const GpsTime ephemerisTime{p.week, {}, static_cast<double>(p.toe)};
    double bigE = 0.0;
    // The eccentric anomaly counts from the time of ephemeris, while the clock polynomial below
    // counts from the time of clock; the two may differ and must not be exchanged.
    if (orbitpri_kepler(p.n * gps_time_diff(t, &ephemerisTime) + p.m0, p.e, &bigE, nullptr) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const GpsTime clockTime{p.week, {}, static_cast<double>(p.toc)};
    const double dt = gps_time_diff(t, &clockTime);
    const double relativity = ORBIT_F * p.e * std::sqrt(p.a);
    if (clock) *clock = p.af0 + p.af1 * dt + p.af2 * dt * dt + relativity * std::sin(bigE);
    // The derivative of the offset: the eccentric anomaly moves at n / (1 - e cos E).
    if (drift) *drift = p.af1 + 2.0 * p.af2 * dt + relativity * std::cos(bigE) * p.n / (1.0 - p.e * std::cos(bigE));
    return 0;
}

int orbit_sv_position(int sv, const GpsTime* t, double a, double b, GpsTime* transmission, double* clock,
                      double* drift, double position[3], double velocity[3], double third[3])
{
    using namespace orbit_impl;
    if (!t) return -1;
    GpsTime t1 = *t;
    gps_time_add(&t1, -a);
    OrbitParams p;
    // Asked before orbit_sv_clock, which would trace the same failure: a satellite without usable
    // parameters leaves here silently.
    if (orbitpri_params(sv, &t1, &p) != 0) return -1;
    double offset = 0.0, rate = 0.0;
    if (orbit_sv_clock(sv, &t1, &offset, &rate) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    GpsTime tt = t1;
    gps_time_add(&tt, -offset);
    // Stored before the orbit is evaluated, so it may be set although the call then returns -1.
    if (transmission) *transmission = tt;
    double x[3], v[3];
    if (orbitpri_keplerian(p.week, p.toe, p.a, p.e, p.n, p.m0, p.i0, p.idot, p.omega, p.omega0, p.omegaDot, p.cuc,
                           p.cus, p.crc, p.crs, p.cic, p.cis, tt.week, tt.seconds, ORBIT_OMEGA_E, x, v) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    // The Earth turns while the signal travels.
    const double theta = -(a - b + offset) * ORBIT_OMEGA_E;
    const double c = std::cos(theta), s = std::sin(theta);
    if (position) {
        position[0] = c * x[0] - s * x[1];
        position[1] = s * x[0] + c * x[1];
        position[2] = x[2];
    }
    if (velocity) {
        velocity[0] = c * v[0] - s * v[1];
        velocity[1] = s * v[0] + c * v[1];
        velocity[2] = v[2];
    }
    if (clock) *clock = offset;
    if (drift) *drift = rate;
    zero(third);
    return 0;
}

int sv_position_clock(int sv, const GpsTime* t, double a, double b, GpsTime* transmission, double* clock,
                      double* drift, double position[3], double velocity[3], double third[3])
{
    using namespace orbit_impl;
    if (!t) return -1;
    if (!precise_eph_used())
        return orbit_sv_position(sv, t, a, b, transmission, clock, drift, position, velocity, third) == 0 ? 0 : -1;

    GpsTime t1 = *t;
    gps_time_add(&t1, -a);
    if (transmission) *transmission = t1;
    double offset = 0.0, rate = 0.0;
    // Without a broadcast clock the precise orbit can still be used, so the failure, already
    // traced by the callee, is replaced by zeros.
    if (orbit_sv_clock(sv, &t1, &offset, &rate) != 0) offset = rate = 0.0;
    double x[3], v[3], preciseClock = 0.0;
    int clockValid = 0;
    if (precise_sv_position(sv, &t1, offset, a - b + offset, x, v, &clockValid, &preciseClock, nullptr) != 0) {
        log_printf(10, "No precise ephemeris for SV %2d @ %8.1lf\n", sv, t->seconds);
        return -1;
    }
    // The lookup fills local arrays, which lets the caller pass null for either vector.
    for (int k = 0; k < 3; ++k) {
        if (position) position[k] = x[k];
        if (velocity) velocity[k] = v[k];
    }
    zero(third);
    if (clock) *clock = clockValid ? preciseClock : offset;
    if (drift) *drift = rate;
    return 0;
}
