#pragma once
// Station displacement by the solid Earth tide (degree 2 and 3 in phase, with the diurnal
// frequency-dependent correction) and, when pole coordinates are available, the pole tide.
//
// Positions and displacements Earth-centred Earth-fixed, metres; the date is UTC.
#include <cstdint>

// The displacement of the station at the civil date (day of month with its fraction). The zero
// displacement for a station at the Earth's centre. Returns 0.
int tide_station_displacement(const double station[3], int year, int month, double day, double displacement[3]);

// The pieces, for tests: the solid tide of one body (degree 2 and 3, in phase) and the diurnal
// correction at T centuries (TT) and hour hourTt of the TT day; the pole tide for the pole (").
void tide_degree23(const double station[3], const double body[3], double massRatio, double out[3]);
void tide_diurnal(const double station[3], double t, double hourTt, double out[3]);
void tide_pole(const double station[3], double xp, double yp, double out[3]);
