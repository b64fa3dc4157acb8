#pragma once
// The code navigation solution of an epoch (module "mcnav"): single-point position and receiver
// clock from the code observations, millisecond jump repair, satellite geometry and PDOP of a
// stored epoch. Log lines start with "MCNAV    : ". Module state for the worker thread only.
#include "baseline-engine/mcdb/mcobsepoch.h"

#include <cstdint>

inline constexpr double MCNAV_C = 299792458.0;
// Half a millisecond of range.
inline constexpr double MCNAV_HALF_MS = 149896.229;

void mcnav_set_last_position(double x, double y, double z);
// 0 solved (position, clock and PDOP written into the epoch), -1 not (reason logged).
int mcnav_solve_epoch(ObsEpoch* epoch);
// Satellite positions, millisecond corrections and the PDOP of a stored epoch; 0.
int mcnav_epoch_geometry(ObsEpoch* epoch);
// The code of an entry: kind 0 none, 1 L1, 2 L2, 6 ionosphere-free; a non-zero correction (m) is
// first added to the stored codes.
void mcnav_select_code(SvObs* entry, double* pseudorange, int* kind, double correction);
// Inverts the packed lower triangle (element (i, j), j <= i, at i(i+1)/2 + j) of a symmetric
// positive definite matrix in place; 0, or the row + 1 of a pivot that is not positive.
int mcnav_invert_packed(int n, double* packed);
// Forgets the last position (tests and the loader's start).
void mcnav_reset_state();
