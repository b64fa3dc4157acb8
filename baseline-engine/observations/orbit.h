#pragma once
// Satellite clock, position and velocity at signal transmission.
//
// sv_position_clock is the one entry point of the engine for satellite positions: it takes the
// precise orbits when the run uses them (precise_eph_used), else evaluates the broadcast ephemeris
// that the ephemeris store selects. For a signal received at t with the pseudorange a (in
// seconds) and the receiver clock offset b (s), the satellite is evaluated at its transmission
// time and rotated into the Earth-fixed frame of the reception time.
//
// Failures are -1; a satellite without a usable ephemeris gives -1 without a trace, other failures
// are traced as "orbit". Module state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

// The entry point: precise orbits when in use, else orbit_sv_position. The transmission time, the
// drift, position, velocity and third vector outputs are optional; the third vector is always
// zero. In precise mode the transmission time is t - a, the broadcast clock (0 when there is
// none) starts the precise lookup, and a valid precise clock replaces the clock offset (the drift
// stays the broadcast one). 0 or -1.
int sv_position_clock(int sv, const GpsTime* t, double a, double b, GpsTime* transmission, double* clock,
                      double* drift, double position[3], double velocity[3], double third[3]);
// The broadcast computation: transmission time t - a - clock offset; position and velocity there,
// rotated about Z by -(a - b + clock offset) omega_e. 0 or -1.
int orbit_sv_position(int sv, const GpsTime* t, double a, double b, GpsTime* transmission, double* clock,
                      double* drift, double position[3], double velocity[3], double third[3]);
// The broadcast clock offset (s) and drift (s/s) at t, with the relativistic term and without the
// group delay; outputs optional. 0 or -1.
int orbit_sv_clock(int sv, const GpsTime* t, double* clock, double* drift);
