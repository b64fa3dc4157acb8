#pragma once
// The azimuth and vertical angle of a baseline vector at its origin.
//
// position: latitude and longitude (radians) of the vector's origin; vector dX, dY, dZ (m,
// earth-centred). The azimuth atan2(east, north) in (-pi, pi], the vertical angle
// atan2(up, horizontal); each 0 when both its parts are 0. Null arguments are traced under
// "sumutils" and leave the results untouched; 0 or -1.
int sumutils_azimuth_vertical_angle(const double* position, const double* vector, double* azimuth,
                                    double* verticalAngle);
