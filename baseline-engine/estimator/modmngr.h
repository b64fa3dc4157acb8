#pragma once
// Geodetic helpers of the model manager: geodetic and earth-centred coordinates, local
// north-east-up frames, polar coordinates, and the propagation of their covariances.
//
// Geodetic points are triples (latitude, longitude in radians, ellipsoidal height in metres);
// earth-centred points are triples in metres; the ellipsoid is given by its semi-major axis a and
// semi-minor axis b. Covariances of n points are 3n x 3n matrices; on the geodetic side a point's
// block is in its local north, east, up frame. A covariance input or output may be null; an
// output matrix needs a capacity of 3n x 3n. The results return 0, or -1 when a temporary matrix
// cannot be had (the coordinates are complete then) or a point cannot be converted.
//
// Other modules' names for these: local_to_earth_centred is local_to_cartesian, ecef_to_local
// cartesian_to_local, dms_from_radians radians_to_dms.
#include <cstdint>

struct EngineMatrix;

int geodetic_to_cartesian(std::int16_t n, const double* points, const EngineMatrix* covariance, double a, double b,
                          double* xyz, EngineMatrix* covarianceOut);
// Iterates until the latitude changes by less than 1.57e-11 rad and the height by less than
// 0.1 mm. A point with a non-finite coordinate, or one that does not settle within 20
// iterations, gets zeros and makes the result -1 (no covariance is then propagated).
int cartesian_to_geodetic(std::int16_t n, const double* xyz, const EngineMatrix* covariance, double a, double b,
                          double* points, EngineMatrix* covarianceOut);
int local_to_cartesian(double latitude, double longitude, std::int16_t n, const double* neu,
                       const EngineMatrix* covariance, double* xyz, EngineMatrix* covarianceOut);
// The same with the origin added to every result.
int local_to_cartesian_at(double latitude, double longitude, const double* origin, std::int16_t n, const double* neu,
                          const EngineMatrix* covariance, double* xyz, EngineMatrix* covarianceOut);
int cartesian_to_local(double latitude, double longitude, std::int16_t n, const double* xyz,
                       const EngineMatrix* covariance, double* neu, EngineMatrix* covarianceOut);
// The same for points taken relative to the origin.
int cartesian_to_local_at(double latitude, double longitude, const double* origin, std::int16_t n, const double* xyz,
                          const EngineMatrix* covariance, double* neu, EngineMatrix* covarianceOut);
// Distance (m), azimuth atan2(east, north) (-pi .. pi) and elevation asin(up / distance) of each
// point seen from the origin; the covariance out is the north-east-up one.
int cartesian_to_polar(double latitude, double longitude, const double* origin, std::int16_t n, const double* xyz,
                       const EngineMatrix* covariance, double* distance, double* azimuth, double* elevation,
                       EngineMatrix* covarianceOut);
// The 3 x 3 covariance of triple b minus triple a; a and b are the 1-based first rows of the
// triples, 0 for an absent one (then the other's block is copied). -1 when both are 0.
int difference_covariance(const EngineMatrix* covariance, int a, int b, EngineMatrix* out);
// The 3n x 3n block-diagonal rotation: direction 0 earth-centred to north-east-up, 1 back.
int geodetic_rotation_blocks(std::int16_t n, const double* points, double a, double b, int direction,
                             EngineMatrix* matrix);
double dms_to_radians(std::int16_t degrees, std::int16_t minutes, double seconds);
void radians_to_dms(double radians, std::int16_t* degrees, std::int16_t* minutes, double* seconds);

// ---- observation rows
struct EstimatorRun;
struct RunBaseline;
struct ObsVectorEntry;

// The design rows, misclosures and cofactor additions of one epoch's differenced rows of the
// baseline's observable obsIndex (module modmngr). The design matrix and the observation vector
// are cleared to an empty shape; every write widens it. Per row: code and phase observables
// (other than the ionosphere residual) take the position, zenith delay and calibration groups
// whose parameter flags are set, and the modelled term of a group whose flag is clear moves into
// the observation; phase, phase-minus-code and difference observables take the double-difference
// ambiguity (the ambiguity sets' value; without the ambiguity flag it moves into the observation);
// every kind but Doppler takes the ionosphere terms (estimated, the broadcast model times the
// coefficient, or the manager's value). A row whose group the station manager left out of the
// epoch keeps a zero design row and a zero misclosure. The ionosphere manager scales the cofactors
// after the last row when the observable estimates or models the ionosphere. 0, or the failing
// step's status (traced "modmngr").
// The residual record (type 213) of a row: the epoch's number in the span, observed - computed,
// the row's receiver indices, its satellites and the observable's index, appended to the residual
// sweep's result file. 0, or 12 (traced) when no file is open or the record cannot be written.
std::int16_t model_write_residual(EstimatorRun* run, const ObsVectorEntry* row, std::int16_t obsIndex, double residual);
std::int16_t model_build_rows(EstimatorRun* run, RunBaseline* baseline, std::int16_t obsIndex,
                              const ObsVectorEntry* rows, std::uint16_t rowCount, int writeResiduals);
