#pragma once
// The standard errors of one GPS vector as the network adjustment engine models them: an empty
// network on the project's ellipsoid, one modelled solution, and the network closed again.

// A network on the ellipsoid of the project's coordinate system; 0 when the engine opens none.
int OpenModelNetwork();

// The covariance of (azimuth in square arc seconds, height difference, ellipsoid distance) that
// the engine models for the vector from the earth-centred position with the components and the
// upper triangle (XX, XY, XZ, YY, YZ, ZZ) of its XYZ covariance; six null reals (1e308) when no
// network opens or the engine refuses the model.
void ModelVectorCovariance(const double position[3], const double components[3], const double covariance[6],
                           double modelled[6]);
