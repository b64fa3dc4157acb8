#pragma once
// Precision of a GPS position: a WGS-84 earth-centred position to geographic, its XYZ covariance
// turned into north, east and up, the horizontal error ellipse, and the two precision figures.
// Every covariance matrix here is 3×3 and allocated by the caller; in a north-east-up matrix index
// 0 is north, 1 east, 2 up.
#include "engine/geodesy/MatrixRoutines.h"

// WGS-84 latitude, longitude (radians) and ellipsoid height of an earth-centred position.
void XYZToLLH(const double& x, const double& y, const double& z, double& latitude, double& longitude, double& height);

// The error ellipse of a horizontal covariance: semi-major and semi-minor axes, and the direction of
// the semi-major axis in [0, π] from north towards east (0 for a circle).
void ComputeErrorEllipse(double sigmaN, double sigmaE, double covarianceNE, double& semiMajor, double& semiMinor,
                         double& orientation);

// The XYZ covariance turned into north, east and up at the position. The output keeps its values
// when a work matrix cannot be had.
void CovXYZ2NEU(double& x, double& y, double& z, Matrix& xyzCovariance, Matrix& neuCovariance);
// The same rotation, written directly from the latitude and longitude.
void CovXYZ2LLH(double& x, double& y, double& z, Matrix& xyzCovariance, Matrix& neuCovariance);

// Standard deviations along north, east and up, the error ellipse and the horizontal (semi-major)
// and vertical precision, every variance multiplied by the scale first.
void CalculatePrecision(double& x, double& y, double& z, Matrix& xyzCovariance, double& scale,
                        double& horizontalPrecision, double& verticalPrecision, Matrix& neuCovariance, double& sigmaN,
                        double& sigmaE, double& sigmaU, double& semiMajor, double& semiMinor, double& orientation);
