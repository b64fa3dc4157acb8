#pragma once
// The engine's own state and geometry, shared by its sources; callers use Keltor.h.
#include "adjustment-engine/Keltor.h"

#include <cstdint>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace keltor_engine {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kArcSecond = kDegree / 3600.0;

struct Ellipsoid {
    double a;
    double b;
    double E2() const { return 1.0 - (b * b) / (a * a); }
};

struct Vec {
    double x, y, z;
};
inline Vec operator+(const Vec& p, const Vec& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
inline Vec operator-(const Vec& p, const Vec& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
inline Vec operator*(double s, const Vec& p) { return {s * p.x, s * p.y, s * p.z}; }
inline double Dot(const Vec& p, const Vec& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

Vec ToCartesian(const Ellipsoid& e, double lat, double lon, double h);
void ToGeodetic(const Ellipsoid& e, const Vec& p, double& lat, double& lon, double& h);
// The local north, east and up unit vectors at a geodetic position (radians).
void LocalFrame(double lat, double lon, Vec& north, Vec& east, Vec& up);
// The geodesic between two points (radians): length and forward azimuth. False when it cannot be
// computed (coincident or nearly antipodal points).
bool GeodesicInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2, double& distance,
                     double& azimuth);

// Quantiles and distributions.
double ChiSquareQuantile(double p, double dof);
double ChiSquareCdf(double x, double dof);
// Pope's critical value at significance alpha over n observations with r degrees of freedom.
double PopeTau(double alpha, int n, double r);

struct Station {
    KT_Station record{};  // current values; the sub-network number is kept in it
    int datumHeld = 0;    // components the engine holds to fix its sub-network's datum
    int givenKnown = 0;   // the known mask as the caller gave it, before start positions were computed
    bool leftOut = false; // no start position could be computed and the controls leave it out
    // Left out by the last adjustment: its observations do not determine it (leftOut is set too).
    bool undetermined = false;
};

// A parameter group: its number (1, 2, 3 the default groups of the GPS, terrestrial and geoid
// categories, then the groups created), category, name, type flags, the masks of the parameters
// used, held at their values and suppressed because the observations cannot determine them, and
// the values and standard errors in the record's units (arc seconds, factors, metres).
struct Group {
    int number = 0;
    int category = 0;
    std::string name;
    unsigned char flags = 0;
    int use = 0, fixed = 0, suppressed = 0;
    double values[7] = {0, 0, 0, 1, 1, 0, 0};
    double errors[7]{};
    int Estimated() const { return use & ~fixed & ~suppressed & 0x7f; }
};
// The parameter indexes: deflections in longitude and latitude, azimuth rotation (arc seconds),
// network and distance scales (factors), distance and height constants (metres).
enum : int {
    kLongitudeDeflection = 0,
    kLatitudeDeflection = 1,
    kAzimuthRotation = 2,
    kNetworkScale = 3,
    kDistanceScale = 4,
    kDistanceConstant = 5,
    kHeightConstant = 6,
};

// A variance component group: its number (1, 2, 3 the built-in GPS, terrestrial and geoid
// groups, then the groups created), category, record type and flags, name, the user's scalar and
// the estimate carried from the last adjustment, and that adjustment's figures.
struct VarianceGroup {
    int number = 0, category = 0, type = 0, flags = 0;
    std::string name;
    double userScalar = 1.0, estimate = 1.0;
    double referenceFactor = 0, redundancy = 0, computed = 1.0;
    int count = 0;
};

// A category's weighting strategy: the record as set (104 bytes), the estimate carried from the
// last adjustment and that adjustment's computed scalar.
struct Weighting {
    unsigned char record[104]{};
    double estimate = 1.0, computed = 1.0;
};

struct Vector {
    int vcGroup = 0;  // variance component group number; 0 the built-in GPS group
    int group = 0;  // parameter group number; 0 the GPS default
    int from = 0, to = 0;  // station numbers
    int sourceId[3]{};
    double delta[3]{};
    double covariance[6]{};
    double fromXYZ[3]{};
    int firstObservation = 0;
    // Strategy 2 (one scalar per observation) with an estimated weighting: the scalar its three
    // observations are weighted with, carried from the last adjustment, and that adjustment's.
    double estimate = 1.0, computed = 1.0;
};

// A terrestrial observation, level run or geoid height as created (value and error as given).
struct Terrestrial {
    std::uint32_t kind = 0;
    int rowId = 0;
    int stations[3]{};
    int flags[2]{};
    double value = 0, error = 0, instrumentHeight = 0, targetHeight = 0, temperature = 0, pressure = 0;
    int observation = 0;  // its observation number
    int group = 0;        // parameter group number; 0 the default of its category
    int vcGroup = 0;      // variance component group number; 0 the built-in group of its category
};

struct Observation {
    int vector = -1;  // index into the vectors, -1 for a terrestrial observation
    int component = 0;
    unsigned char status = 0;
    int terrestrial = -1;  // index into the terrestrial observations
};

// The station numbers an observation's stations: from and to (a horizontal angle: instrument and
// target, with the set-up's second station as third); a geoid height has only a from station.
struct Ends {
    int from = 0, to = 0, third = 0;
};


// The normals of an adjustment kept for the covariances its results do not hold (ours, in the
// adjustment's source).
struct Normals;

// The buffers an adjustment keeps in its network for the next one (ours, in the adjustment's
// source). A copy of a network starts without them: it analyses and allocates afresh.
struct Workspace {
    virtual ~Workspace() = default;
};
struct KeptWorkspace {
    std::unique_ptr<Workspace> kept;
    KeptWorkspace() = default;
    KeptWorkspace(const KeptWorkspace&) {}
    KeptWorkspace& operator=(const KeptWorkspace& other)
    {
        if (this != &other) kept.reset();
        return *this;
    }
    KeptWorkspace(KeptWorkspace&&) noexcept = default;
    KeptWorkspace& operator=(KeptWorkspace&&) noexcept = default;
};

struct Results {
    bool current = false;
    std::shared_ptr<Normals> normals;
    std::vector<std::array<int, 4>> unknowns;  // per station: the columns of north, east, h, H (-1 held)
    std::vector<std::pair<int, int>> joined;   // the station pairs an observation joins, smaller first, sorted
    int iterations = 0;
    std::vector<KT_NetworkResults> networks;  // 0 the whole network, then each sub-network
    std::vector<KT_StationResults> stations;
    std::vector<KT_ObservationResults> observations;
};

struct Network {
    Ellipsoid ellipsoid{};
    KT_DatumDefinition definition{};
    KT_Callback callback = nullptr;
    std::string logFolder;
    KT_AdjustmentControls controls{};
    double stationErrors[3][2]{};  // per category: antenna height error, centering error
    unsigned char relativePrecision[64]{};
    int observationDefaults[2]{};
    std::vector<Station> stations;
    std::vector<Vector> vectors;
    std::vector<Observation> observations;
    std::vector<Terrestrial> terrestrial;
    std::vector<Group> groups;  // by number from 1
    std::vector<VarianceGroup> varianceGroups;  // by number from 1
    Weighting weighting[3];
    bool geoidScaling = false;  // the last adjustment moved an estimated geoid scalar by more than 1 %
    unsigned char terrestrialDefaults[232]{};
    int subNetworks = 0;
    bool computed = false;
    int lastCompute = -1;
    int lastAdjust = -1;
    bool abortRequested = false;
    Results results;
    KeptWorkspace workspace;
};

struct Networks {
    std::map<int, Network> open;
    int next = 1;
};
Ends EndsOf(const Network& n, const Observation& o);
// The category of an observation (0 GPS, 1 terrestrial, 2 geoid) and its parameter group number.
int CategoryOf(const Network& n, const Observation& o);
int GroupOf(const Network& n, const Observation& o);
// The variance component group number of an observation, and the scalar its a-priori standard
// errors are multiplied by.
int VarianceGroupOf(const Network& n, const Observation& o);
double WeightScalar(const Network& n, int category, int varianceGroup);
// The scalar a GPS vector's covariance is weighted with: its own estimate under strategy 2 with an
// estimated weighting, else its category's or group's.
double VectorWeightScalar(const Network& n, const Vector& v);
// KT_ObservationDisabled when the controls leave the observation out, else 0.
unsigned char SwitchedOff(const Network& n, const Observation& o);
Networks& TheNetworks();
Network* Find(int handle);

// Notifications.
void Notify(Network& n, int code, void* data);
void SendMessage(Network& n, int code, int station, const char* text = "");

// The controls in effect, with the defaults for values not given.
int MaximumIterations(const Network& n);
double RefractionCoefficient(const Network& n);
double EndTolerance(const Network& n);
double UnivariateScalar(const Network& n);

// The covariance (scaled by the reference variance) of the columns given, from the kept normals;
// false without them. With patternOnly the entries off the factor's pattern are not solved for but
// answered as NaN.
bool CovarianceOf(const Results& r, const std::vector<int>& columns, std::vector<double>& out, bool patternOnly = false);

// KT_GetRelativeAdjustmentErrors.
int RelativeErrors(const Network& n, int from, int to, int request, KT_RelativeErrors& out);

// Start positions and sub-networks; the status of KT_ComputeNetwork.
int Compute(Network& n);
// The adjustment; the status of KT_AdjustNetwork.
int Adjust(Network& n);

}  // namespace keltor_engine
