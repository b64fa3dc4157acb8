#pragma once
// Precision figures of a processed baseline for data collector records: the earth-centred
// covariance rotated into north, east, up at the baseline's end point, empirical north, east and
// up precisions by model set and solution type, and the horizontal error ellipse.
//
// Failures are traced under "pfblerr2".
#include <cstdint>

// The east and up intercepts of model set 1, solution type 5: module values that start at 0 and
// that nothing in the engine sets.
extern double pfblerr2_intercept_east;
extern double pfblerr2_intercept_up;

// The covariance (9 doubles, row by row, m^2, earth-centred) of the vector (m) from origin (m) in
// north, east, up at origin + vector: NN, NE, NU, NE, EE, EU, NU, EU, UU. 0, or -1 (local untouched).
int pfblerr2_local_covariance(const double* vector, const double* covariance, const double* origin, double* local);
// The north, east and up precision figures (m), the local north-east covariance (m^2) and the
// north and east standard errors (m). Model sets 0 and 1, solution types 5 and 8; another set or
// type leaves the three figures 0 and gives -1 after the covariance outputs were set.
int pfblerr2_precision(const double* vector, const double* covariance, const double* origin, double* north,
                       double* east, double* up, double* ne, double* sigmaN, double* sigmaE, int modelSet,
                       int solutionType);
// The horizontal error ellipse of two standard errors and their covariance: semi-axes (m) and
// the orientation of the major axis (radians, 0 to pi), turned from the first axis away from the
// second (atan2(2 cov, var_b - var_a) / 2 + pi/2, taken into 0..pi). Only a circle (variances
// equal and no covariance, against the variances' size) has orientation 0.
int pfblerr2_error_ellipse(double sigmaA, double sigmaB, double covarianceAB, double* semiMajor, double* semiMinor,
                           double* orientation);
