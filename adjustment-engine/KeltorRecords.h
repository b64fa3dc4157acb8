#pragma once
// The records the adjustment engine exchanges with its callers, byte for byte. The datum
// definition and the parameter group info are stored in projects as they come, so their layouts
// do not change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The datum definition an empty network is opened with (592 bytes). Offsets of the fields read
// here: the network name (char[64]) at 0, the ellipsoid's semi-major and semi-minor axes
// (doubles, metres) at 64 and 72, the number of sub-networks (int32, written by the engine when it
// computes the network) at 324 and the engine's report folder (char[256]) at 336.
struct KT_DatumDefinition {
    unsigned char bytes[592];
};

// One parameter group of a solved network (208 bytes): the group's handle (int32) at 0, its type
// flags byte at 4, its name (char[28]) at 12, the bits of the solved, fixed and other parameters
// at 40, 44 and 48, the values from 80 (eight bytes each): three rotations in arc seconds, then the
// scale factor; the standard errors of the values from 144 (eight bytes each, same order).
struct KT_ParameterGroupInfo {
    unsigned char bytes[208];
};

namespace keltor_layout {
constexpr std::size_t kNetworkName = 0;
constexpr std::size_t kSemiMajorAxis = 64;
constexpr std::size_t kSemiMinorAxis = 72;
constexpr std::size_t kSolvedBits = 40;
constexpr std::size_t kFixedBits = 44;
constexpr std::size_t kOtherBits = 48;
constexpr std::size_t kValues = 80;
constexpr std::size_t kSubNetworkCount = 324;
constexpr std::size_t kReportFolder = 336;
constexpr std::size_t kReportFolderSize = 256;
constexpr std::size_t kGroupHandle = 0;
constexpr std::size_t kGroupFlags = 4;
constexpr std::size_t kGroupName = 12;
constexpr std::size_t kGroupNameSize = 28;
constexpr std::size_t kErrors = 144;
// Value indexes: rotations about north, east and up (arc seconds), then the scale.
enum : int { kRotationNorth = 0, kRotationEast = 1, kRotationUp = 2, kScale = 3 };

inline double ReadDouble(const unsigned char* bytes, std::size_t offset)
{
    double v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}
inline void WriteDouble(unsigned char* bytes, std::size_t offset, double v) { std::memcpy(bytes + offset, &v, sizeof v); }
inline double Value(const KT_ParameterGroupInfo& info, int k) { return ReadDouble(info.bytes, kValues + 8 * static_cast<std::size_t>(k)); }
inline void SetValue(KT_ParameterGroupInfo& info, int k, double v) { WriteDouble(info.bytes, kValues + 8 * static_cast<std::size_t>(k), v); }
inline std::int32_t ReadInt(const unsigned char* bytes, std::size_t offset)
{
    std::int32_t v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}
inline void WriteInt(unsigned char* bytes, std::size_t offset, std::int32_t v) { std::memcpy(bytes + offset, &v, sizeof v); }

inline std::int32_t SubNetworkCount(const KT_DatumDefinition& d) { return ReadInt(d.bytes, kSubNetworkCount); }
inline void SetSubNetworkCount(KT_DatumDefinition& d, std::int32_t n) { WriteInt(d.bytes, kSubNetworkCount, n); }
// The report folder, cut at its first zero byte or at the field's end.
inline std::string ReportFolder(const KT_DatumDefinition& d)
{
    const char* p = reinterpret_cast<const char*>(d.bytes + kReportFolder);
    return std::string(p, strnlen(p, kReportFolderSize));
}
// Writes the folder cut to the field, always zero-terminated.
inline void SetReportFolder(KT_DatumDefinition& d, const std::string& folder)
{
    std::memset(d.bytes + kReportFolder, 0, kReportFolderSize);
    std::memcpy(d.bytes + kReportFolder, folder.data(), folder.size() < kReportFolderSize ? folder.size() : kReportFolderSize - 1);
}

inline std::int32_t GroupHandle(const KT_ParameterGroupInfo& info) { return ReadInt(info.bytes, kGroupHandle); }
inline void SetGroupHandle(KT_ParameterGroupInfo& info, std::int32_t h) { WriteInt(info.bytes, kGroupHandle, h); }
inline unsigned char GroupFlags(const KT_ParameterGroupInfo& info) { return info.bytes[kGroupFlags]; }
inline void SetGroupFlags(KT_ParameterGroupInfo& info, unsigned char f) { info.bytes[kGroupFlags] = f; }
inline std::string GroupName(const KT_ParameterGroupInfo& info)
{
    const char* p = reinterpret_cast<const char*>(info.bytes + kGroupName);
    return std::string(p, strnlen(p, kGroupNameSize));
}
inline void SetGroupName(KT_ParameterGroupInfo& info, const std::string& name)
{
    std::memset(info.bytes + kGroupName, 0, kGroupNameSize);
    std::memcpy(info.bytes + kGroupName, name.data(), name.size() < kGroupNameSize ? name.size() : kGroupNameSize - 1);
}
inline double Error(const KT_ParameterGroupInfo& info, int k) { return ReadDouble(info.bytes, kErrors + 8 * static_cast<std::size_t>(k)); }
inline void SetError(KT_ParameterGroupInfo& info, int k, double v) { WriteDouble(info.bytes, kErrors + 8 * static_cast<std::size_t>(k), v); }
}  // namespace keltor_layout

// The block one GPS vector is followed with: the start point, the vector, the datum
// transformation, the start position in the engine's angle units (degrees) and the result the
// engine writes.
struct KT_VectorBlock {
    std::int32_t one;
    std::int32_t unused0;
    double startX, startY, startZ;
    double vectorX, vectorY, vectorZ;
    KT_ParameterGroupInfo parameters;
    double startLatitude, startLongitude, startHeight;
    unsigned char unused1[48];
    double resultLatitude, resultLongitude, resultHeight;
    std::int32_t heightMode;
};

static_assert(sizeof(KT_DatumDefinition) == 592, "datum definition layout");
static_assert(sizeof(KT_ParameterGroupInfo) == 208, "parameter group layout");
static_assert(offsetof(KT_VectorBlock, startX) == 8, "vector block layout");
static_assert(offsetof(KT_VectorBlock, parameters) == 56, "vector block layout");
static_assert(offsetof(KT_VectorBlock, startLatitude) == 264, "vector block layout");
static_assert(offsetof(KT_VectorBlock, resultLatitude) == 336, "vector block layout");
static_assert(offsetof(KT_VectorBlock, heightMode) == 360, "vector block layout");

// Component masks of stations: 1 and 2 latitude and longitude (3 the horizontal position),
// 4 ellipsoidal height, 8 elevation.
enum : std::int32_t { KT_MaskHorizontal = 3, KT_MaskEllipsoidalHeight = 4, KT_MaskElevation = 8 };

// A station (104 bytes). Fixed components are held by the adjustment; known components have a
// start value.
struct KT_Station {
    char name[24];
    std::int32_t unused24, unused28;
    // Written by the engine: the components its last adjustment held, those fixed and those it
    // held to fix the datum of the station's sub-network (0 before an adjustment).
    std::int32_t heldMask;
    std::int32_t fixedMask;
    std::int32_t knownMask;
    std::int32_t unused44;
    double latitude;   // decimal degrees
    double longitude;  // decimal degrees
    double elevation;  // metres
    double ellipsoidalHeight;
    double northing;  // of the caller's orientated grid, kept as given
    double easting;
    std::int32_t pointId;
    std::int32_t subNetwork;  // written by the engine: from 1 once the network is computed, else 0
};

// Adjustment controls (56 bytes). Flags: 0x008 statistics (the station and observation results;
// without it only the coordinates and the network results), 0x080 adjust horizontal positions,
// 0x100 adjust heights, 0x200 fill-reducing ordering of the normals, 0x800 elevations follow the
// ellipsoidal heights (the geoid separations are held everywhere and observed geoid heights are left
// out); other bits are kept as set.
// Scalars of zero or less and null scalars mean 1.96 and 2.447; a limit of zero or less means 10
// iterations; an end tolerance of zero or less means 0.0001 m; a last-ditch tolerance of zero or
// less accepts nothing at the limit.
struct KT_AdjustmentControls {
    std::int32_t flags;
    std::int32_t unused4;
    double univariateScalar;
    double bivariateScalar;
    std::int32_t maximumIterations;
    std::int32_t unused28;
    double endTolerance;       // metres, largest correction of an iteration
    double lastDitchTolerance; // metres
    double unused48;
};
enum : std::int32_t {
    KT_ControlStatistics = 0x008,
    KT_ControlPositions = 0x080,
    KT_ControlHeights = 0x100,
    KT_ControlReorder = 0x200,
    KT_ControlHeldGeoid = 0x800,
    // Stations that get no start position are left out instead of stopping the computation: they
    // are still named by messages 11 and 19, the computation answers 0, and the adjustment leaves
    // out every observation that reaches one of them.
    KT_ControlLeaveOutUnplaced = 0x2000,
};

// A station's adjustment results: 0 to 9 the packed upper triangle (row by row) of the covariance of
// north, east, ellipsoidal height and elevation in square metres, scaled by the reference variance;
// 10 and 11 the changes of latitude and longitude (arc seconds), 12 and 13 of ellipsoidal height and
// elevation (metres), from the start values to the adjusted ones; 14 and 15 zero.
struct KT_StationResults {
    double values[16];
};

// A network's (or sub-network's) adjustment results (168 bytes). Fields the callers do not read are
// ours: 0 the weighted sum of squared residuals; 164 the number of observations used.
struct KT_NetworkResults {
    double weightedSquares;
    double referenceFactor;  // the a-posteriori standard deviation of unit weight, 1 without redundancy
    std::int32_t chiSquarePassed;
    std::int32_t iterations;
    double redundancy;  // degrees of freedom
    double gpsRedundancy;
    double gpsReferenceFactor;
    double geoidRedundancy, geoidReferenceFactor;
    double terrestrialRedundancy, terrestrialReferenceFactor;
    double terrestrialRFactors[5];
    double terrestrialRefFactors[5];
    std::int32_t geoidScaling;
    std::int32_t observations;
};

// An observation's information (44 bytes): its handle, the stations at its ends, the kind word of
// its observation kind, the component of a GPS vector (0 to 2), the caller's id of the observation
// it came from, the sub-network and the status byte.
struct KT_ObservationInfo {
    std::int32_t handle;
    std::int32_t fromStation;
    std::int32_t toStation;
    std::uint32_t kind;
    std::int32_t component;
    std::int32_t sourceId;
    std::int32_t subNetwork;
    std::int32_t unused28;
    unsigned char status;
    unsigned char unused33[11];
};
// Status bits: 0x10 left out because the controls hold every component it determines (or, for
// zenith angles, height differences and geoid heights, heights are not adjusted; for angles and
// azimuths, positions are not); 0x40 used by the current adjustment.
// 0x20 left out because it cannot be computed (an angle without start positions or with coincident
// ends, a zenith angle of 0 or 180 degrees).
enum : unsigned char { KT_ObservationDisabled = 0x10, KT_ObservationUnusable = 0x20, KT_ObservationUsed = 0x40 };

// An observation's adjustment results (80 bytes). The three observations of a GPS vector are read in
// the from station's frame: azimuth (degrees from north; residual and standard errors in arc
// seconds), ellipsoidal height difference and chord distance (metres).
struct KT_ObservationResults {
    double value;                 // adjusted
    double residual;              // adjusted minus observed
    double standardisedResidual;  // residual / (reference factor x cofactor root of the residual)
    double aprioriError;
    double aposterioriError;
    double univariateScalar;
    double residualError;
    double tau;  // Pope's critical value at 0.05 over the observations used
    double redundancyNumber;
    double referenceFactor;
};

// A GPS solution as the engine models it: an empty name, the caller's vector id per component,
// six fixed values (4, 2, 0, 0, 1, 2), the stations at its ends, the vector (metres), the upper
// triangle of its covariance (XX XY XZ YY YZ ZZ, square metres) and the earth-centred position of
// its from point; `output`, when not null, receives the modelled covariance (six reals).
struct KT_GPSModel {
    char name[24];
    std::int32_t vectorId[3];
    std::int32_t fixed[6];
    std::int32_t fromStation;
    std::int32_t toStation;
    std::int32_t unused68;
    double delta[3];
    double covariance[6];
    double fromXYZ[3];
    double* output;
};

// A terrestrial observation, a level run or an observed geoid height (88 bytes): the caller's row
// id, the kind word, the stations (a horizontal angle: the set-up's second station, the instrument,
// the target; a geoid height: the station; the others: from or instrument, to or target; unused ones
// 0), two flag words (kept), the observed value (angles and azimuths in degrees, the others in
// metres), its standard error (arc seconds for angles and azimuths, else metres), the instrument and
// target heights above the stations (metres, along the normal), the temperature (degrees Celsius)
// and the pressure (millibars), which are kept but not used.
struct KT_TerrestrialObservation {
    std::int32_t rowId;
    std::uint32_t kind;
    std::int32_t stations[3];
    std::int32_t flags[2];
    std::int32_t unused28;
    double value;
    double error;
    double instrumentHeight;
    double targetHeight;
    double temperature;
    double pressure;
    double unused80;
};
static_assert(sizeof(KT_TerrestrialObservation) == 88 && offsetof(KT_TerrestrialObservation, value) == 32 &&
                  offsetof(KT_TerrestrialObservation, pressure) == 72,
              "terrestrial observation layout");

// The terrestrial defaults (232 bytes): the refraction coefficient (real at 0; 0.13 when not set, a
// value of zero or less or not finite meaning not set), the geoid correlation switch (word at 220)
// and length (metres, real at 224). Other bytes are kept as set.
namespace keltor_layout {
constexpr std::size_t kRefraction = 0;
constexpr std::size_t kGeoidCorrelation = 220;
constexpr std::size_t kGeoidCorrelationLength = 224;
}  // namespace keltor_layout

// The relative errors of a station pair (96 bytes): the stations, the status (0x1 azimuth and
// distance, set when positions are adjusted; 0x2 elevation difference and 0x4 ellipsoidal height
// difference, set when heights are; 0x10 the pair's covariance was computed), the azimuth from the first station (degrees from north, in its horizon) and its
// standard error (arc seconds), the horizontal distance in that horizon, the ellipsoidal height and
// elevation differences (second less first, metres) with their standard errors, and the horizontal
// and 3D precisions as the relative precision definition asks for them.
struct KT_RelativeErrors {
    std::int32_t from;
    std::int32_t to;
    std::uint32_t status;
    std::int32_t unused12;
    double azimuth, azimuthError;
    double distance, distanceError;
    double heightDifference, heightError;
    double elevationDifference, elevationError;
    double horizontalPrecision, threeDPrecision;
};
static_assert(sizeof(KT_RelativeErrors) == 96 && offsetof(KT_RelativeErrors, status) == 8 && offsetof(KT_RelativeErrors, azimuth) == 16,
              "relative errors layout");
enum : std::uint32_t { KT_RelativeHorizontal = 0x1, KT_RelativeElevation = 0x2, KT_RelativeHeight = 0x4, KT_RelativeComputed = 0x10 };

// A message the engine sends with notification 8: its code, the station and parameter group it
// names (0 when none), the observation it names (ours) and from byte 20 a text.
struct KT_Message {
    std::int32_t code;
    std::int32_t station;
    std::int32_t group;
    std::int32_t observation;
    std::int32_t unused16;
    char text[236];
};

// The computation status: word 0 the last computation's status, 1 the last adjustment's status,
// 2 the number of stations, 3 of observations, 4 of sub-networks, 5 the iterations of the last
// adjustment; word 8 has bit 0x10 while an adjustment is current. Other words are zero.
struct KT_ComputationStatus {
    std::int32_t words[16];
};

static_assert(sizeof(KT_Station) == 104 && offsetof(KT_Station, fixedMask) == 36 && offsetof(KT_Station, knownMask) == 40 &&
                  offsetof(KT_Station, latitude) == 48 && offsetof(KT_Station, elevation) == 64 &&
                  offsetof(KT_Station, ellipsoidalHeight) == 72 && offsetof(KT_Station, northing) == 80 &&
                  offsetof(KT_Station, pointId) == 96 && offsetof(KT_Station, subNetwork) == 100,
              "station layout");
static_assert(sizeof(KT_AdjustmentControls) == 56 && offsetof(KT_AdjustmentControls, univariateScalar) == 8 &&
                  offsetof(KT_AdjustmentControls, bivariateScalar) == 16 && offsetof(KT_AdjustmentControls, maximumIterations) == 24 &&
                  offsetof(KT_AdjustmentControls, endTolerance) == 32 && offsetof(KT_AdjustmentControls, lastDitchTolerance) == 40,
              "controls layout");
static_assert(sizeof(KT_StationResults) == 128, "station results layout");
static_assert(sizeof(KT_NetworkResults) == 168 && offsetof(KT_NetworkResults, referenceFactor) == 8 &&
                  offsetof(KT_NetworkResults, chiSquarePassed) == 16 && offsetof(KT_NetworkResults, iterations) == 20 &&
                  offsetof(KT_NetworkResults, redundancy) == 24 && offsetof(KT_NetworkResults, gpsRedundancy) == 32 &&
                  offsetof(KT_NetworkResults, gpsReferenceFactor) == 40 && offsetof(KT_NetworkResults, geoidRedundancy) == 48 &&
                  offsetof(KT_NetworkResults, terrestrialRedundancy) == 64 && offsetof(KT_NetworkResults, terrestrialRFactors) == 80 &&
                  offsetof(KT_NetworkResults, terrestrialRefFactors) == 120 && offsetof(KT_NetworkResults, geoidScaling) == 160,
              "network results layout");
static_assert(sizeof(KT_ObservationInfo) == 44 && offsetof(KT_ObservationInfo, kind) == 12 && offsetof(KT_ObservationInfo, status) == 32,
              "observation info layout");
static_assert(sizeof(KT_ObservationResults) == 80 && offsetof(KT_ObservationResults, standardisedResidual) == 16 &&
                  offsetof(KT_ObservationResults, aposterioriError) == 32 && offsetof(KT_ObservationResults, univariateScalar) == 40 &&
                  offsetof(KT_ObservationResults, tau) == 56 && offsetof(KT_ObservationResults, redundancyNumber) == 64 &&
                  offsetof(KT_ObservationResults, referenceFactor) == 72,
              "observation results layout");
static_assert(offsetof(KT_Message, text) == 20 && sizeof(KT_Message) == 256, "message layout");
static_assert(offsetof(KT_GPSModel, delta) == 72 && offsetof(KT_GPSModel, fromXYZ) == 144 && offsetof(KT_GPSModel, output) == 168,
              "GPS model layout");
