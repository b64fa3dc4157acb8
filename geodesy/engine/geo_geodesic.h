#pragma once
// Geodesics on an ellipsoid of revolution: the direct problem (the point reached from a start
// along an azimuth for a distance) and the inverse problem (distance and azimuths between two
// points). Latitudes, longitudes and azimuths in radians, azimuths clockwise from north;
// distances in metres. Each answers 0 on success or a negative engine status.
#include <cstdint>

// a: semi-major axis; f: flattening (|f| < 0.2). The end azimuth is the forward azimuth at the end.
std::int16_t geo_geodesic_direct(double a, double f, double lat1, double lon1, double azi1, double s12,
                                 double* lat2, double* lon2, double* azi2);

// The shortest geodesic between two points: its length, the forward azimuth at the start and the
// forward azimuth at the end. Nearly antipodal points, where the geodesic is not unique, may fail
// to converge (GEO_ERR_RANGE).
std::int16_t geo_geodesic_inverse(double a, double f, double lat1, double lon1, double lat2, double lon2,
                                  double* s12, double* azi1, double* azi2);
