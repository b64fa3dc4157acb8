#pragma once
// The network adjustment engine's calls. A network holds stations, GPS vectors, terrestrial
// observations, level runs and observed geoid heights on the ellipsoid of its datum definition; it
// computes start positions, adjusts the observations by least squares with their parameter groups
// and variance components, and answers the results, their statistics and the relative errors of
// station pairs. Callers go through the call table, which tests replace.
// Calls answer 0 for success unless they say otherwise, else one of the statuses below.
#include "adjustment-engine/KeltorRecords.h"

enum : int {
    KT_StatusOk = 0,
    KT_StatusNoStartPosition = 2,  // a station has no start value and none can be computed
    KT_StatusAborted = 3,          // KT_AbortAdjustmentNow during a computation or adjustment
    KT_StatusNotConverged = 4,     // the iteration limit was reached
    KT_StatusSingular = 5,         // the normal equations have a pivot that is not positive
    KT_StatusBadDefinition = 20,   // a record or argument the engine cannot take
    KT_StatusUnknownStation = 28,
    KT_StatusUnknownObservation = 29,
    KT_StatusWriteFailed = 31,     // the archive could not be written
    KT_StatusUnknownNetwork = 39,
    KT_StatusNotAvailable = 40,    // a call the engine does not offer, or results that do not exist
    KT_StatusLeftOut = 42,         // a GPS vector the engine cannot model
};

// Notification codes of the callback, which is called synchronously from the computing call with
// two null words, the code (as a pointer-sized integer) and the code's data: 5 start (none),
// 6 progress (two int32: percentage, iteration), 7 end (the whole network's KT_NetworkResults when
// results exist, else null), 8 a message (KT_Message). Its result is ignored.
using KT_Callback = int (*)(void*, void*, void*, void*);
enum : int { KT_NotifyStart = 5, KT_NotifyProgress = 6, KT_NotifyEnd = 7, KT_NotifyMessage = 8 };
// Message codes: 11 stations without start position follow, 19 a station without start position,
// 20 a pivot of the station that is not positive, 21 the station of the largest correction when the
// adjustment did not converge, 23 the last correction was accepted by the last-ditch tolerance,
// 22 parameters of a group suppressed (the group at its field, their names in the text), 24 a
// station's components were held to fix a sub-network's datum, 25 no observation to adjust, 26 a
// station its observations do not determine (a side shot of angles without a distance; the free
// components in the text), which the adjustment left out under KT_ControlLeaveOutUnplaced.
enum : int {
    KT_MessageNoStartPositions = 11,
    KT_MessageNoStartPosition = 19,
    KT_MessageSingular = 20,
    KT_MessageNotConverged = 21,
    KT_MessageSuppressed = 22,
    KT_MessageLastDitch = 23,
    KT_MessageHeldForDatum = 24,
    KT_MessageNoObservations = 25,
    KT_MessageUndetermined = 26,
};
// KT_ModifyStation change codes, bits: 1 name, 2 fixed mask, 4 known mask, 8 latitude and
// longitude, 16 elevation, 32 ellipsoidal height, 64 grid northing and easting.
enum : int {
    KT_ChangeName = 1,
    KT_ChangeFixed = 2,
    KT_ChangeKnown = 4,
    KT_ChangeLatLong = 8,
    KT_ChangeElevation = 16,
    KT_ChangeEllipsoidalHeight = 32,
    KT_ChangeGrid = 64,
};
// Observation kinds.
// Observation kinds. Terrestrial observations act on the points at the instrument and target heights
// along the normals of their stations and are read in the instrument's local horizon (north, east,
// up of the ellipsoid normal):
// - 0x40002 horizontal angle, clockwise from the set-up's second station to the target;
// - 0x4002 slope distance between the instrument and target points;
// - 0x402 zenith angle from the instrument point to the target point, the geometric one less the
//   refraction k s / (2 R) with s the slope distance, R the Gaussian radius sqrt(M N) at the
//   instrument and k the terrestrial defaults' coefficient;
// - 0x82 height difference, elevation of the to station less the from station's;
// - 0x80000002 azimuth from the from station to the to station, clockwise from north;
// - 0x100 observed geoid height, elevation less ellipsoidal height at the station.
// A station's elevation H and ellipsoidal height h differ by its geoid separation N = h - H, which
// keeps its start value unless observed geoid heights at the station tie the two: there h and H are
// separate unknowns.
enum : int {
    KT_KindGPSVector = 4,
    KT_KindAngle = 0x40002,
    KT_KindDistance = 0x4002,
    KT_KindZenith = 0x402,
    KT_KindHeightDifference = 0x82,
    KT_KindAzimuth = static_cast<int>(0x80000002u),
    KT_KindGeoidHeight = 0x100,
};
// A height difference whose first flag word has this bit was derived from a slope distance and a
// vertical angle (a trigonometric one): the terrestrial set-up height error counts at both its ends,
// as it does for a zenith angle. Level runs leave it clear.
enum : int { KT_TrigonometricHeightDifference = 0x1 };

// Network.
// Writes "1.1000" into the 256-byte buffer; nonzero.
int KT_GetDLLVersion(char* buffer);
// 0 and a nonzero handle for a definition whose ellipsoid axes are valid; 20 otherwise.
int KT_OpenEmptyNetwork(int zero, const char* folder, KT_Callback callback, KT_DatumDefinition* definition,
                        int* handle, const char* reportFolder);
// 0 when the result fields of the block were written.
int KT_FollowGPSVector(int handle, int one, KT_VectorBlock* block);
int KT_CloseNetwork(int handle, int zero);
// Writes every station and observation (each with its parameter and variance component group
// numbers), then the parameter groups and the variance component groups, as text headed
// "KELTOR ARCHIVE 1", to a temporary file beside the path and renames it into place; 31 when it
// cannot.
int KT_ArchiveNetwork(int handle, const char* path);
// Forgets the results of the last adjustment; the stations keep their coordinates.
int KT_ClearAdjustment(int handle);
// Asks a running computation or adjustment to stop: it answers 3 at its next check.
int KT_AbortAdjustmentNow(int handle);

// Controls.
int KT_SetAdjustmentControls(int handle, const KT_AdjustmentControls* controls);
int KT_GetAdjustmentControls(int handle, KT_AdjustmentControls* controls);
int KT_SetObservationDefaults(int handle, int a, int b);
int KT_GetTerrestrialObsDefaults(int handle, void* record232);
int KT_SetTerrestrialObsDefaults(int handle, const void* record232);
// The relative precision definition (64 bytes) is kept as given and answered as set: flags (0),
// display kinds of the horizontal and 3D precisions (16-bit at 4 and 6: 0 ratio, 1 parts per
// million, 2 none), their propagation kinds (16-bit at 10 and 12: 0 the distance's standard error,
// 1 the semi-major axis of the relative error ellipse or ellipsoid, 2 the azimuth's standard error
// across the line, 3 the larger of 0 and 2), constants (reals at 16, 24) and scalars (40, 48; 1
// when not positive).
int KT_SetRelativePrecisionDefinition(int handle, const void* record64);
int KT_GetRelativePrecisionDefinition(int handle, void* record64);
// Set-up errors of category kind, metres: the standard errors of the antenna or instrument height and
// of the centering. Kind 0 (GPS) applies them at both ends of each vector; kind 1 (terrestrial)
// adds, per end of an observed line of length d, the centering's sc^2 / d^2 to angles and azimuths
// and sc^2 to distances, and the height's sh^2 / d^2 to zenith angles; kind 2 is kept.
int KT_SetStationErrors(int handle, int kind, double heightError, double centeringError);
// The weighting strategy of a category (104 bytes): strategy (word 0: 1 one scalar for the category,
// 2 per observation, 3 per variance component group), weighting kind (word 4: 1 none, 2 estimated,
// 3 the user's), the computed scalar (real 8, answered), the user's scalar (real 16), an array
// (pointer at 32, its size in reals at word 100) and the category's station errors (reals 80 and
// 88, answered). The a-priori standard errors are multiplied by the scalar: 1 for kind 1, the
// user's (the category's, or with strategy 3 the group's) for kind 3, for kind 2 the estimate
// carried from the network's last adjustment (1 at first), which each adjustment with statistics
// multiplies by sqrt(vTPv / r) of the category (or group). A get with an array fills one scalar per
// observation of the category in creation order, leaving out those with status 0x10 or 0x20.
int KT_GetWeightingStrategy(int handle, int groupKind, int selector, void* record104);
int KT_SetWeightingStrategy(int handle, int groupKind, const void* record104);
// The definition as opened, with the number of sub-networks at 324 once the network is computed.
int KT_GetDatumDefinition(int handle, KT_DatumDefinition* definition);

// Stations, numbered from 1 in creation order; a station's handle is its number.
int KT_CreateStation(int handle, int zero, const KT_Station* station, int* stationHandle);
int KT_ModifyStation(int handle, int station, int changeCode, const KT_Station* record);
int KT_GetStationData(int handle, int station, KT_Station* out);
int KT_GetStationDataByNumber(int handle, int one, int number, KT_Station* out);
// The number of stations (0 for an unknown network).
int KT_GetNumberOfStations(int handle);

// Observations, numbered from 1 in creation order; an observation's handle is its number.
// Writes the covariance of (geodetic forward azimuth in square arc seconds, ellipsoidal height
// difference, ellipsoid distance, square metres) as an upper triangle through model->output;
// 42 for one station at both ends or a covariance that is not positive definite.
int KT_ModelGPSSolution(int handle, KT_GPSModel* model);
// Kind 4: record is a KT_GPSModel; three observations (X, Y, Z) whose handles go to handles[0..2].
// The terrestrial kinds: record is a KT_TerrestrialObservation; one observation whose handle goes to
// handles[0]. Other kinds answer 40.
int KT_CreateObservation(int handle, int kind, void* record, int zero, int* handles);
int KT_GetNumberOfObservations(int handle);
int KT_GetNumberOfDisabledObservations(int handle);
int KT_GetObservationInfoByNumber(int handle, int one, int number, KT_ObservationInfo* out);
int KT_GetObservationInfoByHandle(int handle, int observation, KT_ObservationInfo* out);

// Parameter groups, numbered from 1: the default groups 1, 2 and 3 of the GPS, terrestrial and
// geoid categories exist from the open (type flags 1, 2, 4); created groups follow (flags
// 8 | 1 << category). An observation belongs to the default group of its category until it is
// added to another group of the category; a vector's three observations share one group. The
// parameters, by bit: 0 deflection in longitude, 1 deflection in latitude, 2 azimuth rotation (arc
// seconds), 3 network scale, 4 distance scale (factors), 5 distance constant, 6 height constant
// (metres). The controls record (KT_ParameterGroupInfo) carries the mask of the parameters used at
// 40, of those held at their values at 48 and the values from 80; the others are estimated.
// The models, per category:
// - GPS: the vector observed is (1/k) R^T (X_to - X_from), that is, k R times the vector observed
//   is the difference of the stations, as KT_FollowGPSVector follows it: R = Ru Re Rn turns right
//   handed about the from station's north (deflection in longitude), then east (deflection in
//   latitude), then up (azimuth rotation) axes, k is the network scale;
// - terrestrial: the instrument's vertical is deflected, the zenith angle observed being the
//   geometric one less (xi cos a + eta sin a) and each direction the geometric one less
//   (xi sin a - eta cos a) cot z, xi the deflection in latitude, eta in longitude, a and z the
//   line's azimuth and zenith angle; azimuths add the azimuth rotation; distances are
//   d k_network k_distance + c; height differences add the height constant;
// - geoid: the geoid height observed is H - h - (c + xi n + eta e), n and e the station's north and
//   east from the first station observed in the group, c the height constant.
// A parameter the observations cannot determine (its pivot below 1e-10 of its diagonal) is
// suppressed with message 22, whose text names it ("longitude deflection", "latitude deflection",
// "azimuth rotation", "network scale", "distance scale", "distance constant", "height constant"),
// and the adjustment is repeated without it.
int KT_CreateParameterGroup(int handle, int category, int* groupNumber, const char* name, int* groupHandle);
// The observation's (for a vector: the vector's) group becomes the given one, of its category.
int KT_AddObservationToParameterGroup(int handle, int observation, int group, int* unused, int one);
int KT_SetParameterGroupControls(int handle, int group, const void* record208);
// Nonzero when the group exists: its number at 0, flags at 4, name at 12, the masks of the
// parameters used (40), suppressed (44) and held (48), the values (80) and, after an adjustment,
// the standard errors of the estimated ones (144; 0 for the others).
int KT_GetParameterGroupInfo(int handle, int group, KT_ParameterGroupInfo* info);
int KT_GetNumberOfParameterGroups(int handle);
// Variance component groups, numbered from 1: the built-in groups 1, 2 and 3 of the GPS,
// terrestrial and geoid categories (record types 9, 10, 11; the geoid group with flags 4), then the
// groups created. An observation (a vector with its three) belongs to the built-in group of its
// category until it is added to another group of the category.
int KT_CreateVarianceComponentGroup(int handle, int category, int* groupNumber, const char* name, int* groupHandle);
int KT_AddObservationToVCGroup(int handle, int observation, int group, void* unused, int one);
// Nonzero when the group exists. The record (104 bytes): type (4), name (8, 12 bytes), flags (20),
// number (36), count of observations (40), user scalar (80); selector 2 after an adjustment: the
// group's reference factor sqrt(vTPv / r) (56), its redundancy r (64) and the estimated scalar
// (72), else the estimate carried (72).
int KT_GetVarianceComponentGroupInfo(int handle, int group, int selector, void* record104);
int KT_GetNumberOfVarianceComponentGroups(int handle);
int KT_SetVarianceComponentGroupUDWeightsScalar(int handle, int group, double scalar);

// Runs.
// Drops the adjustment's results and observations reduced for it.
int KT_ClearReducedObservations(int handle);
// Start positions along the vectors and the sub-networks: 0, 2 (message 11, then 19 per station);
// under the controls' KT_ControlLeaveOutUnplaced those stations are left out after the messages and
// the computation answers 0.
int KT_ComputeNetwork(int handle);
// 0 when adjusted; 2, 3, 4, 5 as the statuses say. Station results: the packed covariance of
// north, east, h and H (elements 3, 6, 8 and 9 the elevation's row) and the changes, 13 that of
// the elevation; network results: the GPS, terrestrial and geoid shares of the redundancy with
// their reference factors, the terrestrial types' (80 to 152) and at 160 whether an estimated
// geoid scalar still moved by more than 1 %. Angles' residuals and errors are in arc seconds.
int KT_AdjustNetwork(int handle);
int KT_GetNetworkComputationStatus(int handle, KT_ComputationStatus* out);
// Sub-network 0 is the whole network; 20 for a sub-network that does not exist, 40 without results.
int KT_GetNetworkAdjustResults(int handle, int subNetwork, KT_NetworkResults* out);
// KT_StatusLeftOut for a station the adjustment left out.
int KT_GetStationAdjustResults(int handle, int station, KT_StationResults* out);
int KT_GetObservationAdjustResults(int handle, int observation, KT_ObservationResults* out);
// Direction 1: *result = P(chi-square of dimensions <= scalar^2); otherwise *result is the scalar k
// with P(chi-square of dimensions <= k^2) = *scalar. Dimensions 1 to 3, else 20.
int KT_GetConfidenceRegion(double* scalar, double* result, int dimensions, int direction);
// The relative errors of a station pair (KT_RelativeErrors) from the last adjustment with
// statistics. Request 0 always computes them; request 8 under the controls 0x200 or 0x1000 answers
// a pair no observation joins with status 0 (not computed), and of a joined pair the quantities
// the adjustment's inverse gives on its pattern (a pair only level runs join: the height ones).
int KT_GetRelativeAdjustmentErrors(int handle, int from, int to, int request, void* record96);

struct tKeltorNetworkCalls {
    int (*GetDLLVersion)(char*) = KT_GetDLLVersion;
    int (*OpenEmptyNetwork)(int, const char*, KT_Callback, KT_DatumDefinition*, int*, const char*) = KT_OpenEmptyNetwork;
    int (*FollowGPSVector)(int, int, KT_VectorBlock*) = KT_FollowGPSVector;
    int (*CloseNetwork)(int, int) = KT_CloseNetwork;
    int (*ArchiveNetwork)(int, const char*) = KT_ArchiveNetwork;
    int (*ClearAdjustment)(int) = KT_ClearAdjustment;
    int (*AbortAdjustmentNow)(int) = KT_AbortAdjustmentNow;
    int (*SetAdjustmentControls)(int, const KT_AdjustmentControls*) = KT_SetAdjustmentControls;
    int (*GetAdjustmentControls)(int, KT_AdjustmentControls*) = KT_GetAdjustmentControls;
    int (*SetObservationDefaults)(int, int, int) = KT_SetObservationDefaults;
    int (*GetTerrestrialObsDefaults)(int, void*) = KT_GetTerrestrialObsDefaults;
    int (*SetTerrestrialObsDefaults)(int, const void*) = KT_SetTerrestrialObsDefaults;
    int (*SetRelativePrecisionDefinition)(int, const void*) = KT_SetRelativePrecisionDefinition;
    int (*GetRelativePrecisionDefinition)(int, void*) = KT_GetRelativePrecisionDefinition;
    int (*SetStationErrors)(int, int, double, double) = KT_SetStationErrors;
    int (*GetWeightingStrategy)(int, int, int, void*) = KT_GetWeightingStrategy;
    int (*SetWeightingStrategy)(int, int, const void*) = KT_SetWeightingStrategy;
    int (*GetDatumDefinition)(int, KT_DatumDefinition*) = KT_GetDatumDefinition;
    int (*CreateStation)(int, int, const KT_Station*, int*) = KT_CreateStation;
    int (*ModifyStation)(int, int, int, const KT_Station*) = KT_ModifyStation;
    int (*GetStationData)(int, int, KT_Station*) = KT_GetStationData;
    int (*GetStationDataByNumber)(int, int, int, KT_Station*) = KT_GetStationDataByNumber;
    int (*GetNumberOfStations)(int) = KT_GetNumberOfStations;
    int (*ModelGPSSolution)(int, KT_GPSModel*) = KT_ModelGPSSolution;
    int (*CreateObservation)(int, int, void*, int, int*) = KT_CreateObservation;
    int (*GetNumberOfObservations)(int) = KT_GetNumberOfObservations;
    int (*GetNumberOfDisabledObservations)(int) = KT_GetNumberOfDisabledObservations;
    int (*GetObservationInfoByNumber)(int, int, int, KT_ObservationInfo*) = KT_GetObservationInfoByNumber;
    int (*GetObservationInfoByHandle)(int, int, KT_ObservationInfo*) = KT_GetObservationInfoByHandle;
    int (*CreateParameterGroup)(int, int, int*, const char*, int*) = KT_CreateParameterGroup;
    int (*AddObservationToParameterGroup)(int, int, int, int*, int) = KT_AddObservationToParameterGroup;
    int (*SetParameterGroupControls)(int, int, const void*) = KT_SetParameterGroupControls;
    int (*GetParameterGroupInfo)(int, int, KT_ParameterGroupInfo*) = KT_GetParameterGroupInfo;
    int (*GetNumberOfParameterGroups)(int) = KT_GetNumberOfParameterGroups;
    int (*CreateVarianceComponentGroup)(int, int, int*, const char*, int*) = KT_CreateVarianceComponentGroup;
    int (*AddObservationToVCGroup)(int, int, int, void*, int) = KT_AddObservationToVCGroup;
    int (*GetVarianceComponentGroupInfo)(int, int, int, void*) = KT_GetVarianceComponentGroupInfo;
    int (*GetNumberOfVarianceComponentGroups)(int) = KT_GetNumberOfVarianceComponentGroups;
    int (*SetVarianceComponentGroupUDWeightsScalar)(int, int, double) = KT_SetVarianceComponentGroupUDWeightsScalar;
    int (*ClearReducedObservations)(int) = KT_ClearReducedObservations;
    int (*ComputeNetwork)(int) = KT_ComputeNetwork;
    int (*AdjustNetwork)(int) = KT_AdjustNetwork;
    int (*GetNetworkComputationStatus)(int, KT_ComputationStatus*) = KT_GetNetworkComputationStatus;
    int (*GetNetworkAdjustResults)(int, int, KT_NetworkResults*) = KT_GetNetworkAdjustResults;
    int (*GetStationAdjustResults)(int, int, KT_StationResults*) = KT_GetStationAdjustResults;
    int (*GetObservationAdjustResults)(int, int, KT_ObservationResults*) = KT_GetObservationAdjustResults;
    int (*GetConfidenceRegion)(double*, double*, int, int) = KT_GetConfidenceRegion;
    int (*GetRelativeAdjustmentErrors)(int, int, int, int, void*) = KT_GetRelativeAdjustmentErrors;
};

// The calls in use (the engine's own unless replaced).
const tKeltorNetworkCalls& KeltorNetworkCalls();
// Installs calls; answers the ones replaced.
tKeltorNetworkCalls SetKeltorNetworkCalls(const tKeltorNetworkCalls& calls);
