// The engine's terrestrial observations, level runs and geoid heights: exact networks generated
// with GeographicLib's CartConvert, what each kind moves, and a dense numpy adjustment of mixed
// networks.
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/tests/KeltorTestNetwork.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <map>
#include <vector>

namespace keltor_terrestrial_test {

using namespace keltor_testing;

constexpr double kGrsA = 6378137.0;
constexpr double kGrsF = 1.0 / 298.257222101;
constexpr double kRefraction = 0.13;
constexpr double kArcSec = M_PI / 180.0 / 3600.0;
// The parameters' bits in a group's masks.
constexpr int kLongitudeDeflectionBit = 0, kLatitudeDeflectionBit = 1, kAzimuthRotationBit = 2, kDistanceConstantBit = 5,
              kHeightConstantBit = 6;

KT_DatumDefinition Grs80()
{
    KT_DatumDefinition d = Wgs84();
    keltor_layout::WriteDouble(d.bytes, keltor_layout::kSemiMinorAxis, kGrsA * (1 - kGrsF));
    return d;
}

struct Truth {
    double lat, lon, h, separation;  // the elevation is h - separation
};

// East, north and up of points in the local frame at an origin, by CartConvert on GRS 80.
std::vector<std::array<double, 3>> LocalCoordinates(const Truth& origin, double originOffset,
                                                    const std::vector<std::array<double, 3>>& points)
{
    suite_testing::TempDir dir;
    std::ostringstream in;
    in.precision(17);
    for (const auto& p : points) in << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    char command[512];
    std::snprintf(command, sizeof command, "CartConvert -e %.3f 1/298.257222101 -l %.15f %.15f %.9f -p 12 < '%s'", kGrsA,
                  origin.lat, origin.lon, origin.h + originOffset, dir.write("points.txt", in.str()).c_str());
    std::vector<std::array<double, 3>> out;
    for (const std::string& line : Lines(command)) {
        std::array<double, 3> p{};
        std::istringstream(line) >> p[0] >> p[1] >> p[2];
        out.push_back(p);
    }
    return out;
}

// The Gaussian radius sqrt(M N) at a latitude on GRS 80.
double GaussianRadius(double latDeg)
{
    const double e2 = kGrsF * (2 - kGrsF), s = std::sin(latDeg * kDeg);
    const double w = std::sqrt(1 - e2 * s * s);
    return std::sqrt(kGrsA * (1 - e2) / (w * w * w) * kGrsA / w);
}

KT_TerrestrialObservation Record(int kind, int a, int b, int c, double value, double error, double hi = 0, double ht = 0)
{
    KT_TerrestrialObservation r{};
    r.rowId = 1000 + a * 100 + b * 10 + c;
    r.kind = static_cast<std::uint32_t>(kind);
    r.stations[0] = a;
    r.stations[1] = b;
    r.stations[2] = c;
    r.value = value;
    r.error = error;
    r.instrumentHeight = hi;
    r.targetHeight = ht;
    r.temperature = 20;
    r.pressure = 1013;
    return r;
}

// Eight stations over about 2 km with their true positions and geoid separations.
std::vector<Truth> EightStations()
{
    std::vector<Truth> t;
    std::mt19937 random(133);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 8; ++i)
        t.push_back({47.1 + unit(random) * 1000.0 / 111000.0, 8.2 + unit(random) * 1000.0 / 76000.0, 450.0 + 60.0 * unit(random),
                     48.3 + 0.2 * unit(random)});
    return t;
}

// Every kind's observations among the stations, generated exactly: directions, distances and zenith
// angles from CartConvert's local coordinates of the target points in the instrument point's frame.
struct ExactNetwork {
    std::vector<Truth> truth = EightStations();
    std::vector<KT_TerrestrialObservation> observations;

    ExactNetwork()
    {
        const double hi = 1.55, ht = 1.8;
        for (int i = 1; i <= 8; ++i) {
            const Truth& at = truth[static_cast<std::size_t>(i - 1)];
            const int sights[3] = {i % 8 + 1, (i + 1) % 8 + 1, (i + 3) % 8 + 1};
            std::vector<std::array<double, 3>> points;
            for (int s : sights) {
                const Truth& to = truth[static_cast<std::size_t>(s - 1)];
                points.push_back({to.lat, to.lon, to.h + ht});
            }
            const auto local = LocalCoordinates(at, hi, points);
            EXPECT_EQ(local.size(), 3u);
            if (local.size() != 3) return;
            double direction[3];
            for (int k = 0; k < 3; ++k) {
                const auto& p = local[static_cast<std::size_t>(k)];
                const double s = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                direction[k] = std::atan2(p[0], p[1]);
                const double zenith = std::acos(p[2] / s) - kRefraction * s / (2 * GaussianRadius(at.lat));
                observations.push_back(Record(KT_KindDistance, i, sights[k], 0, s, 0.002, hi, ht));
                observations.push_back(Record(KT_KindZenith, i, sights[k], 0, zenith / kDeg, 3.0, hi, ht));
            }
            for (int k = 1; k < 3; ++k) {
                double angle = (direction[k] - direction[0]) / kDeg;
                if (angle < 0) angle += 360;
                observations.push_back(Record(KT_KindAngle, sights[0], i, sights[k], angle, 2.0, hi, ht));
            }
        }
        for (auto pair : {std::pair<int, int>{1, 2}, {3, 7}}) {
            const Truth& from = truth[static_cast<std::size_t>(pair.first - 1)];
            const Truth& to = truth[static_cast<std::size_t>(pair.second - 1)];
            const auto local = LocalCoordinates(from, 0, {{to.lat, to.lon, to.h}});
            double azimuth = std::atan2(local[0][0], local[0][1]) / kDeg;
            if (azimuth < 0) azimuth += 360;
            observations.push_back(Record(KT_KindAzimuth, pair.first, pair.second, 0, azimuth, 1.0));
        }
        for (int i = 1; i <= 8; ++i) {
            const int j = i % 8 + 1;
            observations.push_back(Record(KT_KindHeightDifference, i, j, 0, Elevation(j) - Elevation(i), 0.003));
        }
    }

    double Elevation(int s) const
    {
        const Truth& t = truth[static_cast<std::size_t>(s - 1)];
        return t.h - t.separation;
    }

    // Opens the network: station 1 held at its true position, the others known at positions moved
    // by up to 5 m in each component, their separations true.
    int Open(unsigned seed, int flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights,
             KT_Callback callback = nullptr) const
    {
        KT_DatumDefinition d = Grs80();
        int h = 0;
        if (KT_OpenEmptyNetwork(0, "", callback, &d, &h, "") != 0) return 0;
        KT_AdjustmentControls c{};
        c.flags = flags;
        c.maximumIterations = 20;
        c.endTolerance = 1e-7;
        KT_SetAdjustmentControls(h, &c);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(-5.0, 5.0);
        for (std::size_t i = 0; i < truth.size(); ++i) {
            KT_Station s{};
            std::snprintf(s.name, sizeof s.name, "T%zu", i + 1);
            const double dn = i ? unit(random) : 0, de = i ? unit(random) : 0, du = i ? unit(random) : 0;
            s.latitude = truth[i].lat + dn / 111000.0;
            s.longitude = truth[i].lon + de / 76000.0;
            s.ellipsoidalHeight = truth[i].h + du;
            s.elevation = s.ellipsoidalHeight - truth[i].separation;
            s.knownMask = 15;
            s.fixedMask = i ? 0 : 15;
            int station = 0;
            if (KT_CreateStation(h, 0, &s, &station) != 0) return 0;
        }
        return h;
    }

    int Add(int h, const KT_TerrestrialObservation& r) const
    {
        KT_TerrestrialObservation copy = r;
        int handle = 0;
        const int status = KT_CreateObservation(h, static_cast<int>(r.kind), &copy, 0, &handle);
        EXPECT_EQ(status, 0);
        return handle;
    }

    // The distance between a station as adjusted and its truth: horizontal, ellipsoidal height,
    // elevation.
    std::array<double, 3> Error(int h, int s) const
    {
        KT_Station st{};
        KT_GetStationData(h, s, &st);
        const Truth& t = truth[static_cast<std::size_t>(s - 1)];
        const auto p = Xyz(st.latitude, st.longitude, t.h), q = Xyz(t.lat, t.lon, t.h);
        return {std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2])),
                std::fabs(st.ellipsoidalHeight - t.h), std::fabs(st.elevation - Elevation(s))};
    }
};

TEST(KeltorTerrestrial, AnExactNetworkOfEveryKindComesBackFromMovedStarts)
{
    const ExactNetwork net;
    ASSERT_FALSE(net.observations.empty());
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        const int h = net.Open(seed);
        ASSERT_NE(h, 0);
        for (const auto& r : net.observations) net.Add(h, r);
        ASSERT_EQ(KT_ComputeNetwork(h), 0);
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        for (int s = 1; s <= 8; ++s) {
            const auto e = net.Error(h, s);
            EXPECT_LT(e[0], 1e-4) << "station " << s;
            EXPECT_LT(e[1], 1e-4) << "station " << s;
            EXPECT_LT(e[2], 1e-4) << "station " << s;
        }
        for (int k = 1; k <= KT_GetNumberOfObservations(h); ++k) {
            KT_ObservationResults o{};
            ASSERT_EQ(KT_GetObservationAdjustResults(h, k, &o), 0);
            KT_ObservationInfo info{};
            ASSERT_EQ(KT_GetObservationInfoByHandle(h, k, &info), 0);
            // Positions kept in degrees carry about a nanometre: over the shortest lines that is some
            // microseconds of arc.
            const bool angular = info.kind == KT_KindAngle || info.kind == KT_KindZenith || info.kind == static_cast<std::uint32_t>(KT_KindAzimuth);
            EXPECT_LT(std::fabs(o.residual), angular ? 1e-5 : 1e-6) << "observation " << k;
            EXPECT_EQ(info.kind, net.observations[static_cast<std::size_t>(k - 1)].kind);
            EXPECT_EQ(info.sourceId, net.observations[static_cast<std::size_t>(k - 1)].rowId);
            EXPECT_TRUE(info.status & KT_ObservationUsed);
        }
        KT_NetworkResults whole{};
        ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
        EXPECT_EQ(whole.observations, static_cast<int>(net.observations.size()));
        // Seven free stations with one unknown height each (the separations are held).
        EXPECT_EQ(whole.redundancy, static_cast<double>(net.observations.size()) - 7 * 3);
        EXPECT_NEAR(whole.terrestrialRedundancy, whole.redundancy, 1e-6);
        double types = 0;
        for (double r : whole.terrestrialRFactors) types += r;
        EXPECT_NEAR(types, whole.redundancy, 1e-6);
        // The elevation follows the height: the same change and the same variance.
        KT_StationResults r{};
        ASSERT_EQ(KT_GetStationAdjustResults(h, 5, &r), 0);
        EXPECT_NEAR(r.values[12], r.values[13], 1e-12);
        EXPECT_EQ(r.values[9], r.values[7]);
        EXPECT_EQ(r.values[8], r.values[7]);
        EXPECT_EQ(r.values[3], r.values[2]);
        KT_CloseNetwork(h, 0);
    }
}


// The east, north and up of a point in the frame at an origin (geodetic, degrees), on GRS 80.
std::array<double, 3> Enu(double lat0, double lon0, double h0, double lat, double lon, double h)
{
    auto geocentric = [](double la, double lo, double he) {
        const double e2 = kGrsF * (2 - kGrsF), f = la * kDeg, l = lo * kDeg;
        const double n = kGrsA / std::sqrt(1 - e2 * std::sin(f) * std::sin(f));
        return std::array<double, 3>{(n + he) * std::cos(f) * std::cos(l), (n + he) * std::cos(f) * std::sin(l), (n * (1 - e2) + he) * std::sin(f)};
    };
    const auto o = geocentric(lat0, lon0, h0), p = geocentric(lat, lon, h);
    const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double f = lat0 * kDeg, l = lon0 * kDeg;
    const double east = -std::sin(l) * d[0] + std::cos(l) * d[1];
    const double north = -std::sin(f) * std::cos(l) * d[0] - std::sin(f) * std::sin(l) * d[1] + std::cos(f) * d[2];
    const double up = std::cos(f) * std::cos(l) * d[0] + std::cos(f) * std::sin(l) * d[1] + std::sin(f) * d[2];
    return {east, north, up};
}

// A seeded mixed network over about 2 km: vectors, every terrestrial kind, level runs and geoid
// heights with noise of their standard errors; station 1 held, station 2 held in position.
struct MixedNetwork {
    std::vector<Truth> truth;
    std::vector<TestVector> vectors;
    std::vector<KT_TerrestrialObservation> observations;
    double errors[4] = {0.002, 0.001, 0.001, 0.0015};  // GPS height, centering; terrestrial height, centering

    // With trigonometric set, every second height difference is marked as one the adjust command
    // made from a slope distance and a vertical angle.
    explicit MixedNetwork(unsigned seed, int count = 10, bool trigonometric = false)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        for (int i = 0; i < count; ++i)
            truth.push_back({47.1 + unit(random) * 1000.0 / 111000.0, 8.2 + unit(random) * 1000.0 / 76000.0,
                             450.0 + 60.0 * unit(random), 48.3 + 0.2 * unit(random)});
        auto t = [&](int s) -> const Truth& { return truth[static_cast<std::size_t>(s - 1)]; };
        for (int i = 2; i <= count; i += 2) {
            TestVector v{i - 1, i, {}, {0.003 * 0.003, 0.000001, 0, 0.003 * 0.003, 0.000002, 0.005 * 0.005}};
            const auto a = Geocentric(t(i - 1).lat, t(i - 1).lon, t(i - 1).h), b = Geocentric(t(i).lat, t(i).lon, t(i).h);
            for (int k = 0; k < 3; ++k) v.delta[k] = b[k] - a[k] + 0.003 * normal(random);
            vectors.push_back(v);
        }
        const double hi = 1.5, ht = 1.7;
        for (int i = 1; i <= count; ++i) {
            const int sights[3] = {i % count + 1, (i + 1) % count + 1, (i + 4) % count + 1};
            double direction[3];
            for (int k = 0; k < 3; ++k) {
                const Truth& to = t(sights[k]);
                const auto p = Enu(t(i).lat, t(i).lon, t(i).h + hi, to.lat, to.lon, to.h + ht);
                const double s = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                direction[k] = std::atan2(p[0], p[1]);
                const double zenith = std::acos(p[2] / s) - kRefraction * s / (2 * GaussianRadius(t(i).lat));
                observations.push_back(Record(KT_KindDistance, i, sights[k], 0, s + 0.002 * normal(random), 0.002, hi, ht));
                observations.push_back(
                    Record(KT_KindZenith, i, sights[k], 0, zenith / kDeg + 3.0 * normal(random) / 3600, 3.0, hi, ht));
            }
            for (int k = 1; k < 3; ++k) {
                double angle = (direction[k] - direction[0]) / kDeg + 2.0 * normal(random) / 3600;
                if (angle < 0) angle += 360;
                observations.push_back(Record(KT_KindAngle, sights[0], i, sights[k], angle, 2.0, hi, ht));
            }
            const int j = i % count + 1;
            observations.push_back(Record(KT_KindHeightDifference, i, j, 0,
                                          (t(j).h - t(j).separation) - (t(i).h - t(i).separation) + 0.002 * normal(random), 0.002));
            if (trigonometric && i % 2 == 0) observations.back().flags[0] = KT_TrigonometricHeightDifference;
        }
        const auto p = Enu(t(3).lat, t(3).lon, t(3).h, t(5).lat, t(5).lon, t(5).h);
        double azimuth = std::atan2(p[0], p[1]) / kDeg + 1.5 * normal(random) / 3600;
        if (azimuth < 0) azimuth += 360;
        observations.push_back(Record(KT_KindAzimuth, 3, 5, 0, azimuth, 1.5));
        for (int s : {4, 7})
            observations.push_back(Record(KT_KindGeoidHeight, s, 0, 0, -t(s).separation + 0.01 * normal(random), 0.01));
    }

    static std::array<double, 3> Geocentric(double lat, double lon, double h)
    {
        const double e2 = kGrsF * (2 - kGrsF), f = lat * kDeg, l = lon * kDeg;
        const double n = kGrsA / std::sqrt(1 - e2 * std::sin(f) * std::sin(f));
        return {(n + h) * std::cos(f) * std::cos(l), (n + h) * std::cos(f) * std::sin(l), (n * (1 - e2) + h) * std::sin(f)};
    }

    // Start values a few metres off; the separations at their truth.
    int Open(int flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights | KT_ControlReorder) const
    {
        KT_DatumDefinition d = Grs80();
        int h = 0;
        if (KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, "") != 0) return 0;
        KT_AdjustmentControls c{};
        c.flags = flags;
        c.maximumIterations = 20;
        c.endTolerance = 1e-8;
        KT_SetAdjustmentControls(h, &c);
        KT_SetStationErrors(h, 0, errors[0], errors[1]);
        KT_SetStationErrors(h, 1, errors[2], errors[3]);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(-3.0, 3.0);
        for (std::size_t i = 0; i < truth.size(); ++i) {
            KT_Station s{};
            const bool moved = i > 1;
            s.latitude = truth[i].lat + (moved ? unit(random) / 111000.0 : 0);
            s.longitude = truth[i].lon + (moved ? unit(random) / 76000.0 : 0);
            s.ellipsoidalHeight = truth[i].h + (i ? unit(random) : 0);
            s.elevation = s.ellipsoidalHeight - truth[i].separation;
            s.knownMask = 15;
            s.fixedMask = i == 0 ? 15 : i == 1 ? 3 : 0;
            int station = 0;
            if (KT_CreateStation(h, 0, &s, &station) != 0) return 0;
        }
        for (const TestVector& v : vectors) {
            KT_GPSModel m{};
            m.fromStation = v.from;
            m.toStation = v.to;
            std::memcpy(m.delta, v.delta, sizeof m.delta);
            std::memcpy(m.covariance, v.covariance, sizeof m.covariance);
            const auto p = Geocentric(truth[static_cast<std::size_t>(v.from - 1)].lat, truth[static_cast<std::size_t>(v.from - 1)].lon,
                                      truth[static_cast<std::size_t>(v.from - 1)].h);
            std::memcpy(m.fromXYZ, p.data(), sizeof m.fromXYZ);
            int handles[3];
            if (KT_CreateObservation(h, KT_KindGPSVector, &m, 0, handles) != 0) return 0;
        }
        for (const auto& r : observations) {
            KT_TerrestrialObservation copy = r;
            int handle = 0;
            if (KT_CreateObservation(h, static_cast<int>(r.kind), &copy, 0, &handle) != 0) return 0;
        }
        return h;
    }

    // The oracle's input with the stations' start values as the engine has them.
    std::string OracleInput(int h) const
    {
        std::ostringstream in;
        in.precision(17);
        in << "ELLIPSOID " << kGrsA << ' ' << kGrsA * (1 - kGrsF) << "\nERRORS";
        for (double e : errors) in << ' ' << e;
        in << "\nREFRACTION " << kRefraction << '\n';
        for (int s = 1; s <= static_cast<int>(truth.size()); ++s) {
            KT_Station st{};
            KT_GetStationData(h, s, &st);
            in << "STATION " << s << ' ' << st.latitude << ' ' << st.longitude << ' ' << st.ellipsoidalHeight << ' ' << st.elevation
               << ' ' << st.fixedMask << '\n';
        }
        for (const TestVector& v : vectors) {
            in << "VECTOR " << v.from << ' ' << v.to;
            for (double d : v.delta) in << ' ' << d;
            for (double q : v.covariance) in << ' ' << q;
            in << '\n';
        }
        for (const auto& r : observations)
            in << "OBS " << r.kind << ' ' << r.stations[0] << ' ' << r.stations[1] << ' ' << r.stations[2] << ' ' << r.value << ' '
               << r.error << ' ' << r.instrumentHeight << ' ' << r.targetHeight << ' ' << r.flags[0] << '\n';
        return in.str();
    }
};

TEST(KeltorTerrestrial, AMixedNetworkAgreesWithADenseNumpyAdjustment)
{
    // The third network correlates its geoid heights over 800 m.
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        // The second network's height differences are partly trigonometric ones.
        const MixedNetwork net(seed, 10, seed == 12);
        const int h = net.Open();
        ASSERT_NE(h, 0);
        const bool correlated = seed == 13;
        if (correlated) {
            unsigned char defaults[232];
            ASSERT_EQ(KT_GetTerrestrialObsDefaults(h, defaults), 0);
            keltor_layout::WriteInt(defaults, keltor_layout::kGeoidCorrelation, 1);
            keltor_layout::WriteDouble(defaults, keltor_layout::kGeoidCorrelationLength, 800.0);
            ASSERT_EQ(KT_SetTerrestrialObsDefaults(h, defaults), 0);
        }
        ASSERT_EQ(KT_ComputeNetwork(h), 0);
        suite_testing::TempDir dir;
        const std::string input = dir.write("network.txt", net.OracleInput(h) + (correlated ? "CORRELATION 800\n" : ""));
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        const std::vector<std::string> out = Lines("/usr/bin/python3 " SUITE_TEST_DATA "/mixed_oracle.py '" + input + "'");
        const std::size_t count = net.truth.size();
        ASSERT_EQ(out.size(), count + 3);
        double sigma0 = 0, dof = 0, vtpv = 0;
        std::sscanf(out[count].c_str(), "SIGMA0 %lf", &sigma0);
        std::sscanf(out[count + 1].c_str(), "DOF %lf", &dof);
        std::sscanf(out[count + 2].c_str(), "VTPV %lf", &vtpv);
        KT_NetworkResults whole{};
        ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
        // The residuals' squares carry the rounding of positions kept in degrees (about a nanometre)
        // at some 1e-9 of their sum: the covariances are compared as cofactors, the reference
        // factor on its own.
        const double ours = whole.referenceFactor * whole.referenceFactor, theirs = sigma0 * sigma0;
        for (std::size_t s = 1; s <= count; ++s) {
            std::istringstream line(out[s - 1]);
            std::string word;
            int number;
            double lat, lon, hh, elevation, cov[10];
            line >> word >> number >> lat >> lon >> hh >> elevation;
            for (double& q : cov) line >> q;
            KT_Station st{};
            ASSERT_EQ(KT_GetStationData(h, static_cast<int>(s), &st), 0);
            const auto p = Xyz(st.latitude, st.longitude, st.ellipsoidalHeight), q = Xyz(lat, lon, hh);
            EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-6) << "station " << s;
            EXPECT_NEAR(st.elevation, elevation, 1e-6) << "station " << s;
            KT_StationResults r{};
            ASSERT_EQ(KT_GetStationAdjustResults(h, static_cast<int>(s), &r), 0);
            const double scale =
                std::max({std::fabs(cov[0]), std::fabs(cov[4]), std::fabs(cov[7]), std::fabs(cov[9]), 1e-30}) / theirs;
            for (int k = 0; k < 10; ++k)
                EXPECT_NEAR(r.values[k] / ours, cov[k] / theirs, 1e-9 * scale) << "station " << s << " term " << k;
        }
        EXPECT_EQ(whole.redundancy, dof);
        EXPECT_NEAR(whole.referenceFactor, sigma0, 1e-7 * sigma0);
        EXPECT_NEAR(whole.weightedSquares, vtpv, 1e-7 * vtpv);
        // The categories' redundancies add up to the network's.
        EXPECT_NEAR(whole.gpsRedundancy + whole.terrestrialRedundancy + whole.geoidRedundancy, dof, 1e-6);
        EXPECT_GT(whole.geoidRedundancy, 0.0);
        KT_CloseNetwork(h, 0);
    }
}

TEST(KeltorTerrestrial, EachKindMovesOnlyWhatItDetermines)
{
    const std::vector<Truth> truth = EightStations();
    auto t = [&](int s) -> const Truth& { return truth[static_cast<std::size_t>(s - 1)]; };
    auto elevation = [&](int s) { return t(s).h - t(s).separation; };
    auto enu = [&](int a, int b, double hi, double ht) { return Enu(t(a).lat, t(a).lon, t(a).h + hi, t(b).lat, t(b).lon, t(b).h + ht); };
    auto direction = [&](int a, int b) {
        const auto p = enu(a, b, 0, 0);
        const double d = std::atan2(p[0], p[1]) / kDeg;
        return d < 0 ? d + 360 : d;
    };
    auto zenith = [&](int a, int b) {
        const auto p = enu(a, b, 0, 0);
        const double s = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return (std::acos(p[2] / s) - kRefraction * s / (2 * GaussianRadius(t(a).lat))) / kDeg;
    };
    auto distance = [&](int a, int b) {
        const auto p = enu(a, b, 0, 0);
        return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    };
    auto angle = [&](int back, int at, int to) {
        const double a = direction(at, to) - direction(at, back);
        return a < 0 ? a + 360 : a;
    };
    struct Case {
        const char* name;
        int fixed[3];  // of stations 1 to 3; station 3 starts moved in what it does not hold
        std::vector<KT_TerrestrialObservation> observations;
        bool horizontal, height, elevationOnly;
    } cases[] = {
        {"height differences", {15, 15, 0},
         {Record(KT_KindHeightDifference, 1, 3, 0, elevation(3) - elevation(1), 0.002),
          Record(KT_KindHeightDifference, 2, 3, 0, elevation(3) - elevation(2), 0.002)},
         false, true, false},
        {"geoid heights", {15, 15, 4}, {Record(KT_KindGeoidHeight, 3, 0, 0, -t(3).separation, 0.01)}, false, false, true},
        {"angles", {15, 15, 0},
         {Record(KT_KindAngle, 2, 1, 3, angle(2, 1, 3), 1.0), Record(KT_KindAngle, 3, 2, 1, angle(3, 2, 1), 1.0)}, true, false,
         false},
        {"azimuths and distances held in height", {15, 15, 4},
         {Record(KT_KindAzimuth, 1, 3, 0, direction(1, 3), 1.0), Record(KT_KindDistance, 1, 3, 0, distance(1, 3), 0.001)}, true,
         false, false},
        {"zenith angles held in position", {15, 15, 3},
         {Record(KT_KindZenith, 1, 3, 0, zenith(1, 3), 2.0), Record(KT_KindZenith, 2, 3, 0, zenith(2, 3), 2.0)}, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KT_DatumDefinition d = Grs80();
        int h = 0;
        ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, ""), 0);
        KT_AdjustmentControls controls{};
        controls.flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;
        controls.endTolerance = 1e-7;
        ASSERT_EQ(KT_SetAdjustmentControls(h, &controls), 0);
        KT_Station start[3];
        for (int i = 0; i < 3; ++i) {
            KT_Station s{};
            s.fixedMask = c.fixed[i];
            s.knownMask = 15;
            const bool moveHorizontal = !(c.fixed[i] & 3), moveHeight = !(c.fixed[i] & 4), moveElevation = !(c.fixed[i] & 8);
            s.latitude = t(i + 1).lat + (moveHorizontal ? 2.0 / 111000.0 : 0);
            s.longitude = t(i + 1).lon + (moveHorizontal ? -1.5 / 76000.0 : 0);
            s.ellipsoidalHeight = t(i + 1).h + (moveHeight ? 1.2 : 0);
            s.elevation = s.ellipsoidalHeight - t(i + 1).separation + (moveElevation && !moveHeight ? 0.7 : 0);
            start[i] = s;
            int station = 0;
            ASSERT_EQ(KT_CreateStation(h, 0, &s, &station), 0);
        }
        for (const auto& r : c.observations) {
            KT_TerrestrialObservation copy = r;
            int handle = 0;
            ASSERT_EQ(KT_CreateObservation(h, static_cast<int>(r.kind), &copy, 0, &handle), 0);
        }
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        KT_Station after{};
        ASSERT_EQ(KT_GetStationData(h, 3, &after), 0);
        const KT_Station& before = start[2];
        if (c.horizontal) {
            EXPECT_NEAR(after.latitude, t(3).lat, 1e-4 / 111000.0);
            EXPECT_NEAR(after.longitude, t(3).lon, 1e-4 / 76000.0);
        } else {
            EXPECT_EQ(after.latitude, before.latitude);
            EXPECT_EQ(after.longitude, before.longitude);
        }
        if (c.height) {
            EXPECT_NEAR(after.ellipsoidalHeight, t(3).h, 1e-4);
            // The separation is held: the elevation moved with the height.
            EXPECT_NEAR(after.ellipsoidalHeight - after.elevation, before.ellipsoidalHeight - before.elevation, 1e-9);
        } else {
            EXPECT_EQ(after.ellipsoidalHeight, before.ellipsoidalHeight);
        }
        if (c.elevationOnly)
            EXPECT_NEAR(after.elevation, elevation(3), 1e-6);
        else if (!c.height)
            EXPECT_EQ(after.elevation, before.elevation);
        KT_CloseNetwork(h, 0);
    }
}

TEST(KeltorTerrestrial, TheSwitchesLeaveOutWhatTheyHoldAndUnusableObservationsAreMarked)
{
    const MixedNetwork net(21, 8);
    struct Case {
        int flags;
        std::uint32_t disabled[4];  // kinds that get 0x10
    } cases[] = {
        {KT_ControlPositions, {KT_KindZenith, KT_KindHeightDifference, KT_KindGeoidHeight, 0}},
        {KT_ControlHeights, {KT_KindAngle, static_cast<std::uint32_t>(KT_KindAzimuth), 0, 0}},
        {KT_ControlPositions | KT_ControlHeights | KT_ControlHeldGeoid, {KT_KindGeoidHeight, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const int h = net.Open(KT_ControlStatistics | c.flags);
        ASSERT_NE(h, 0);
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        int disabled = 0;
        for (int k = 1; k <= KT_GetNumberOfObservations(h); ++k) {
            KT_ObservationInfo info{};
            ASSERT_EQ(KT_GetObservationInfoByHandle(h, k, &info), 0);
            bool off = false;
            for (std::uint32_t kind : c.disabled) off = off || (kind && info.kind == kind);
            EXPECT_EQ((info.status & KT_ObservationDisabled) != 0, off) << "observation " << k << " kind " << info.kind;
            EXPECT_EQ((info.status & KT_ObservationUsed) != 0, !off) << "observation " << k;
            disabled += off;
        }
        EXPECT_EQ(KT_GetNumberOfDisabledObservations(h), disabled);
        KT_CloseNetwork(h, 0);
    }

    // A zenith angle of 0 or 180 degrees and an angle whose target coincides with its instrument are
    // left out as unusable; the rest adjusts.
    MixedNetwork bad(21, 8);
    bad.observations.push_back(Record(KT_KindZenith, 1, 2, 0, 0.0, 3.0));
    bad.observations.push_back(Record(KT_KindZenith, 1, 3, 0, 180.0, 3.0));
    const int h = bad.Open();
    KT_Station twin{};
    ASSERT_EQ(KT_GetStationData(h, 4, &twin), 0);
    twin.fixedMask = 15;
    int station = 0;
    ASSERT_EQ(KT_CreateStation(h, 0, &twin, &station), 0);
    KT_TerrestrialObservation coincident = Record(KT_KindAngle, 2, 4, station, 10.0, 1.0);
    int handle = 0;
    ASSERT_EQ(KT_CreateObservation(h, KT_KindAngle, &coincident, 0, &handle), 0);
    KT_TerrestrialObservation same = Record(KT_KindAngle, 2, 4, 4, 10.0, 1.0);
    EXPECT_EQ(KT_CreateObservation(h, KT_KindAngle, &same, 0, &handle), KT_StatusBadDefinition);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    const int count = KT_GetNumberOfObservations(h);
    for (int k : {count - 2, count - 1, count}) {
        KT_ObservationInfo info{};
        ASSERT_EQ(KT_GetObservationInfoByHandle(h, k, &info), 0);
        EXPECT_EQ(info.status & (KT_ObservationUnusable | KT_ObservationUsed), KT_ObservationUnusable) << k;
    }
    EXPECT_EQ(KT_GetNumberOfDisabledObservations(h), 3);
    // The terrestrial category's scalars: one per observation used, the unusable ones left out.
    int terrestrial = 0;
    for (int k = 1; k <= count; ++k) {
        KT_ObservationInfo info{};
        KT_GetObservationInfoByHandle(h, k, &info);
        terrestrial += info.kind != KT_KindGPSVector && info.kind != KT_KindGeoidHeight && !(info.status & KT_ObservationUnusable);
    }
    unsigned char user[104] = {};
    keltor_layout::WriteInt(user, 0, 2);
    keltor_layout::WriteInt(user, 4, 3);
    keltor_layout::WriteDouble(user, 16, 1.5);
    ASSERT_EQ(KT_SetWeightingStrategy(h, 1, user), 0);
    std::vector<double> scalars(static_cast<std::size_t>(count), -1.0);
    unsigned char read[104] = {};
    double* array = scalars.data();
    std::memcpy(read + 32, &array, sizeof array);
    keltor_layout::WriteInt(read, 100, count);
    ASSERT_EQ(KT_GetWeightingStrategy(h, 1, 1, read), 0);
    EXPECT_EQ(keltor_layout::ReadInt(read, 4), 3);
    EXPECT_EQ(keltor_layout::ReadDouble(read, 88), bad.errors[3]) << "the category's centering error";
    for (int k = 0; k < count; ++k) EXPECT_EQ(scalars[static_cast<std::size_t>(k)], k < terrestrial ? 1.5 : -1.0) << k;
    KT_CloseNetwork(h, 0);
}

TEST(KeltorTerrestrial, SeparationsChangeOnlyWhereGeoidHeightsAreObserved)
{
    const MixedNetwork net(31);
    for (int held : {0, static_cast<int>(KT_ControlHeldGeoid)}) {
        SCOPED_TRACE(held);
        const int h = net.Open(KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights | held);
        ASSERT_EQ(KT_ComputeNetwork(h), 0);
        std::vector<double> before;
        for (int s = 1; s <= 10; ++s) {
            KT_Station st{};
            KT_GetStationData(h, s, &st);
            before.push_back(st.ellipsoidalHeight - st.elevation);
        }
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        for (int s = 1; s <= 10; ++s) {
            KT_Station st{};
            KT_GetStationData(h, s, &st);
            const double change = st.ellipsoidalHeight - st.elevation - before[static_cast<std::size_t>(s - 1)];
            KT_StationResults r{};
            ASSERT_EQ(KT_GetStationAdjustResults(h, s, &r), 0);
            if ((s == 4 || s == 7) && !held) {
                EXPECT_GT(std::fabs(change), 1e-5) << "station " << s;
                EXPECT_NE(r.values[9], r.values[7]);
            } else {
                EXPECT_NEAR(change, 0.0, 1e-9) << "station " << s;
                EXPECT_NEAR(r.values[12], r.values[13], 1e-9) << "station " << s;
                EXPECT_EQ(r.values[9], r.values[7]) << "station " << s;
            }
        }
        KT_CloseNetwork(h, 0);
    }
}

TEST(KeltorTerrestrial, StartValuesFromPolarPointsAndLevelRuns)
{
    const ExactNetwork net;
    const int h = net.Open(1);
    ASSERT_NE(h, 0);
    // Only station 1 is known: the others start from the azimuth, the angles, distances and zenith
    // angles.
    for (int s = 2; s <= 8; ++s) {
        KT_Station blank{};
        blank.knownMask = 0;
        ASSERT_EQ(KT_ModifyStation(h, s, KT_ChangeKnown | KT_ChangeFixed, &blank), 0);
    }
    for (const auto& r : net.observations) net.Add(h, r);
    ASSERT_EQ(KT_ComputeNetwork(h), 0);
    // Start values carry the neglected refraction and the separations of the stations they came
    // from; the caller then gives each station its separation, as a geoid model would.
    for (int s = 2; s <= 8; ++s) {
        const auto e = net.Error(h, s);
        EXPECT_LT(e[0], 0.05) << "station " << s;
        EXPECT_LT(e[1], 0.5) << "station " << s;
        KT_Station st{};
        ASSERT_EQ(KT_GetStationData(h, s, &st), 0);
        EXPECT_EQ(st.knownMask, 15);
        st.elevation = st.ellipsoidalHeight - net.truth[static_cast<std::size_t>(s - 1)].separation;
        ASSERT_EQ(KT_ModifyStation(h, s, KT_ChangeElevation, &st), 0);
    }
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    for (int s = 2; s <= 8; ++s) {
        const auto e = net.Error(h, s);
        EXPECT_LT(std::max({e[0], e[1], e[2]}), 1e-4) << "station " << s;
    }
    KT_CloseNetwork(h, 0);

    // A level run chain from a bench mark: elevations along the runs in either direction; the
    // station no run reaches has no start value.
    KT_DatumDefinition d = Grs80();
    int level = 0;
    ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &level, ""), 0);
    for (int i = 0; i < 4; ++i) {
        KT_Station s{};
        if (i == 0) {
            s.elevation = 100.0;
            s.knownMask = s.fixedMask = KT_MaskElevation;
        }
        int station = 0;
        ASSERT_EQ(KT_CreateStation(level, 0, &s, &station), 0);
    }
    KT_TerrestrialObservation runs[] = {Record(KT_KindHeightDifference, 1, 2, 0, 1.25, 0.001),
                                        Record(KT_KindHeightDifference, 3, 2, 0, -0.5, 0.001)};
    int handle = 0;
    for (auto& r : runs) ASSERT_EQ(KT_CreateObservation(level, KT_KindHeightDifference, &r, 0, &handle), 0);
    EXPECT_EQ(KT_ComputeNetwork(level), KT_StatusNoStartPosition);
    KT_TerrestrialObservation third = Record(KT_KindHeightDifference, 4, 1, 0, 2.0, 0.001);
    ASSERT_EQ(KT_CreateObservation(level, KT_KindHeightDifference, &third, 0, &handle), 0);
    ASSERT_EQ(KT_ComputeNetwork(level), 0);
    const double expected[4] = {100.0, 101.25, 101.75, 98.0};
    for (int s = 1; s <= 4; ++s) {
        KT_Station st{};
        ASSERT_EQ(KT_GetStationData(level, s, &st), 0);
        EXPECT_DOUBLE_EQ(st.elevation, expected[s - 1]) << "station " << s;
    }
    ASSERT_EQ(KT_AdjustNetwork(level), 0);
    KT_CloseNetwork(level, 0);
}

// Group controls: the masks of the parameters used and held, and the values.
void SetControls(int h, int group, int use, int fixed, const std::array<double, 7>& values)
{
    ASSERT_EQ(SetGroupControls(h, group, use, fixed, values), 0);
}

// The scalar a variance component group weights with now.
double WeightOf(int h, int group)
{
    unsigned char info[104] = {};
    KT_GetVarianceComponentGroupInfo(h, group, 1, info);
    return keltor_layout::ReadDouble(info, 72);
}

struct Messages {
    std::vector<KT_Message> seen;
};
Messages* g_messages = nullptr;
int Collect(void*, void*, void* code, void* data)
{
    if (g_messages && reinterpret_cast<std::intptr_t>(code) == KT_NotifyMessage)
        g_messages->seen.push_back(*static_cast<KT_Message*>(data));
    return 0;
}

TEST(KeltorGroups, VectorsFollowedWithRotationsAndScaleGiveThemBack)
{
    // Each vector is the one KT_FollowGPSVector turns and scales onto the true difference.
    const double rotation[3] = {1.0, -1.5, 2.0}, scale = 1.000005;
    TestNetwork base;
    const int h = OpenFollowedNetwork(rotation, scale, &base);
    ASSERT_NE(h, 0);
    SetControls(h, 1, 0x0f, 0, {0, 0, 0, 1, 1, 0, 0});
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    KT_ParameterGroupInfo info{};
    ASSERT_NE(KT_GetParameterGroupInfo(h, 1, &info), 0);
    EXPECT_EQ(keltor_layout::GroupFlags(info), 1);
    EXPECT_EQ(keltor_layout::ReadInt(info.bytes, keltor_layout::kSolvedBits), 0x0f);
    EXPECT_EQ(keltor_layout::ReadInt(info.bytes, keltor_layout::kFixedBits), 0) << "nothing suppressed";
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(keltor_layout::Value(info, k), rotation[k], 1e-4) << k;
    EXPECT_NEAR(keltor_layout::Value(info, 3), scale, 1e-9);
    for (int k = 0; k < 4; ++k) EXPECT_GT(keltor_layout::Error(info, k), 0.0) << k;
    for (int k = 4; k < 7; ++k) EXPECT_EQ(keltor_layout::Error(info, k), 0.0) << k;
    for (std::size_t i = 3; i < base.stations.size(); ++i) {
        KT_Station st{};
        ASSERT_EQ(KT_GetStationData(h, static_cast<int>(i) + 1, &st), 0);
        const auto p = Xyz(st), q = base.True(static_cast<int>(i) + 1);
        EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-6) << i + 1;
    }
    // Held at the values: the same positions without estimating.
    SetControls(h, 1, 0x0f, 0x0f, {rotation[0], rotation[1], rotation[2], scale, 1, 0, 0});
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    ASSERT_NE(KT_GetParameterGroupInfo(h, 1, &info), 0);
    EXPECT_EQ(keltor_layout::Value(info, 3), scale);
    EXPECT_EQ(keltor_layout::Error(info, 3), 0.0);
    KT_NetworkResults whole{};
    ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
    EXPECT_LT(whole.referenceFactor, 1e-3) << "the vectors fit exactly";
    KT_CloseNetwork(h, 0);
}

TEST(KeltorGroups, AnEdmConstantComesBackWhileAnUndeterminableRotationIsSuppressed)
{
    Messages messages;
    g_messages = &messages;
    const ExactNetwork net;
    const int h = net.Open(3, KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights, Collect);
    ASSERT_NE(h, 0);
    // The distances of a user group carry a 3 mm constant.
    int number = 0, handle = 0;
    ASSERT_EQ(KT_CreateParameterGroup(h, 1, &number, "EDM", &handle), 0);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(KT_GetNumberOfParameterGroups(h), 4);
    for (const auto& r : net.observations) {
        KT_TerrestrialObservation copy = r;
        if (r.kind == KT_KindDistance) copy.value += 0.003;
        const int k = net.Add(h, copy);
        if (r.kind == KT_KindDistance) ASSERT_EQ(KT_AddObservationToParameterGroup(h, k, handle, nullptr, 1), 0);
        if (r.kind == KT_KindGeoidHeight) EXPECT_NE(KT_AddObservationToParameterGroup(h, k, handle, nullptr, 1), 0);
    }
    // The group estimates an azimuth rotation too, which its distances cannot determine.
    SetControls(h, handle, (1 << kDistanceConstantBit) | (1 << kAzimuthRotationBit), 0, {0, 0, 0, 1, 1, 0, 0});
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    KT_ParameterGroupInfo info{};
    ASSERT_NE(KT_GetParameterGroupInfo(h, handle, &info), 0);
    EXPECT_EQ(keltor_layout::GroupFlags(info), 8 | 2);
    EXPECT_EQ(keltor_layout::GroupName(info), "EDM");
    EXPECT_NEAR(keltor_layout::Value(info, 5), 0.003, 1e-7);
    EXPECT_GT(keltor_layout::Error(info, 5), 0.0);
    EXPECT_EQ(keltor_layout::ReadInt(info.bytes, keltor_layout::kFixedBits), 1 << kAzimuthRotationBit) << "suppressed";
    EXPECT_EQ(keltor_layout::Value(info, 2), 0.0);
    EXPECT_EQ(keltor_layout::Error(info, 2), 0.0);
    int suppressed = 0;
    for (const auto& m : messages.seen)
        if (m.code == KT_MessageSuppressed) {
            ++suppressed;
            EXPECT_EQ(m.group, handle);
            EXPECT_STREQ(m.text, "azimuth rotation");
        }
    EXPECT_EQ(suppressed, 1);
    for (int s = 1; s <= 8; ++s) EXPECT_LT(std::max({net.Error(h, s)[0], net.Error(h, s)[1], net.Error(h, s)[2]}), 1e-4) << s;
    g_messages = nullptr;
    KT_CloseNetwork(h, 0);
}

TEST(KeltorGroups, AGeoidTiltAndOffsetFromGeoidHeights)
{
    const std::vector<Truth> truth = EightStations();
    KT_DatumDefinition d = Grs80();
    int h = 0;
    ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, ""), 0);
    for (const Truth& t : truth) {
        KT_Station s{};
        s.latitude = t.lat;
        s.longitude = t.lon;
        s.ellipsoidalHeight = t.h;
        s.elevation = t.h - t.separation;
        s.knownMask = s.fixedMask = 15;
        int station = 0;
        ASSERT_EQ(KT_CreateStation(h, 0, &s, &station), 0);
    }
    // Observed geoid heights that a 4 cm offset and a tilt of 2" north and -1" east explain.
    const double offset = 0.04, xi = 2.0, eta = -1.0;
    for (int s = 1; s <= 8; ++s) {
        const Truth& t = truth[static_cast<std::size_t>(s - 1)];
        const auto p = Enu(truth[0].lat, truth[0].lon, truth[0].h, t.lat, t.lon, t.h);
        const double value = -t.separation - (offset + xi * kArcSec * p[1] + eta * kArcSec * p[0]);
        KT_TerrestrialObservation r = Record(KT_KindGeoidHeight, s, 0, 0, value, 0.01);
        r.flags[0] = r.flags[1] = 1;
        int handle = 0;
        ASSERT_EQ(KT_CreateObservation(h, KT_KindGeoidHeight, &r, 0, &handle), 0);
    }
    SetControls(h, 3, (1 << kLongitudeDeflectionBit) | (1 << kLatitudeDeflectionBit) | (1 << kHeightConstantBit), 0,
                {0, 0, 0, 1, 1, 0, 0});
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    KT_ParameterGroupInfo info{};
    ASSERT_NE(KT_GetParameterGroupInfo(h, 3, &info), 0);
    EXPECT_EQ(keltor_layout::GroupFlags(info), 4);
    EXPECT_NEAR(keltor_layout::Value(info, 6), offset, 1e-9);
    EXPECT_NEAR(keltor_layout::Value(info, 1), xi, 1e-6);
    EXPECT_NEAR(keltor_layout::Value(info, 0), eta, 1e-6);
    KT_NetworkResults whole{};
    ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
    EXPECT_EQ(whole.redundancy, 8 - 3);
    EXPECT_NEAR(whole.geoidRedundancy, 5.0, 1e-9);
    KT_CloseNetwork(h, 0);
}
TEST(KeltorVariance, EstimatedGroupScalarsSettleAtTheNoiseTheirVectorsCarry)
{
    TestNetwork net = TestNetwork::Random(60, 140, 77, 5000.0);
    // The second half of the vectors carry twice the noise their covariances say.
    const std::size_t half = net.vectors.size() / 2;
    for (std::size_t k = half; k < net.vectors.size(); ++k) {
        TestVector& v = net.vectors[k];
        const auto a = net.True(v.from), b = net.True(v.to);
        for (int c = 0; c < 3; ++c) v.delta[c] = (b[c] - a[c]) + 2.0 * (v.delta[c] - (b[c] - a[c]));
    }
    const int h = net.Open();
    ASSERT_NE(h, 0);
    int number = 0, group = 0;
    ASSERT_EQ(KT_CreateVarianceComponentGroup(h, 0, &number, "noisy", &group), 0);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(KT_GetNumberOfVarianceComponentGroups(h), 4);
    for (std::size_t k = half; k < net.vectors.size(); ++k)
        ASSERT_EQ(KT_AddObservationToVCGroup(h, static_cast<int>(3 * k + 1), group, nullptr, 1), 0);
    unsigned char strategy[104] = {};
    keltor_layout::WriteInt(strategy, 0, 3);
    keltor_layout::WriteInt(strategy, 4, 2);
    ASSERT_EQ(KT_SetWeightingStrategy(h, 0, strategy), 0);
    double previous[2] = {1.0, 1.0};
    for (int pass = 0; pass < 8; ++pass) {
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        unsigned char info[2][104];
        ASSERT_NE(KT_GetVarianceComponentGroupInfo(h, 1, 2, info[0]), 0);
        ASSERT_NE(KT_GetVarianceComponentGroupInfo(h, group, 2, info[1]), 0);
        KT_NetworkResults whole{};
        ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
        // Each estimate is the scalar weighted with times the group's reference factor; the
        // groups' redundancies share the network's.
        for (int g = 0; g < 2; ++g) {
            const double factor = keltor_layout::ReadDouble(info[g], 56), computed = keltor_layout::ReadDouble(info[g], 72);
            EXPECT_NEAR(computed, previous[g] * factor, 1e-12);
            previous[g] = computed;
        }
        EXPECT_NEAR(keltor_layout::ReadDouble(info[0], 64) + keltor_layout::ReadDouble(info[1], 64), whole.redundancy, 1e-6);
        EXPECT_EQ(keltor_layout::ReadInt(info[1], 4), 9);
        EXPECT_EQ(keltor_layout::ReadInt(info[1], 40), static_cast<int>(3 * (net.vectors.size() - half)));
        if (pass == 7) {
            EXPECT_NEAR(previous[0], 1.0, 0.1);
            EXPECT_NEAR(previous[1], 2.0, 0.2);
            EXPECT_EQ(whole.chiSquarePassed, 1);
            EXPECT_NEAR(whole.referenceFactor, 1.0, 0.01) << "settled";
        }
    }
    // The per-observation array: one scalar per GPS observation used, the group's.
    std::vector<double> scalars(3 * net.vectors.size() + 5, -1.0);
    unsigned char read[104] = {};
    double* array = scalars.data();
    std::memcpy(read + 32, &array, sizeof array);
    keltor_layout::WriteInt(read, 100, static_cast<int>(scalars.size()));
    ASSERT_EQ(KT_GetWeightingStrategy(h, 0, 2, read), 0);
    EXPECT_EQ(keltor_layout::ReadInt(read, 0), 3);
    EXPECT_EQ(scalars[0], WeightOf(h, 1));
    EXPECT_EQ(scalars[3 * half], WeightOf(h, group));
    EXPECT_EQ(scalars[3 * net.vectors.size()], -1.0) << "only the observations";
    KT_CloseNetwork(h, 0);
}

// A GPS network for the estimates: 24 stations, a vector between the two held stations first (it
// determines nothing but adds its residuals and its whole redundancy), the second half of the
// vectors carrying three times the noise their covariances say.
TestNetwork EstimateNetwork()
{
    TestNetwork net = TestNetwork::Random(24, 40, 91, 5000.0);
    TestVector held = net.vectors.front();
    held.from = 1;
    held.to = 2;
    const auto a = net.True(1), b = net.True(2);
    for (int c = 0; c < 3; ++c) held.delta[c] = b[c] - a[c] + 0.004;
    net.vectors.insert(net.vectors.begin(), held);
    for (std::size_t k = net.vectors.size() / 2; k < net.vectors.size(); ++k) {
        TestVector& v = net.vectors[k];
        const auto from = net.True(v.from), to = net.True(v.to);
        for (int c = 0; c < 3; ++c) v.delta[c] = (to[c] - from[c]) + 3.0 * (v.delta[c] - (to[c] - from[c]));
    }
    return net;
}

// What gnss_oracle.py answers for the network from the engine's positions, with the extra lines.
std::vector<std::string> GnssOracle(int h, const TestNetwork& net, const std::string& extra)
{
    std::ostringstream in;
    in.precision(17);
    in << "ELLIPSOID " << kA << ' ' << kB << "\nERRORS 0 0\n";
    for (int s = 1; s <= static_cast<int>(net.stations.size()); ++s) {
        KT_Station st{};
        KT_GetStationData(h, s, &st);
        in << "STATION " << s << ' ' << st.latitude << ' ' << st.longitude << ' ' << st.ellipsoidalHeight << ' '
           << st.fixedMask << '\n';
    }
    for (const TestVector& v : net.vectors) {
        in << "VECTOR " << v.from << ' ' << v.to;
        for (double d : v.delta) in << ' ' << d;
        for (double q : v.covariance) in << ' ' << q;
        in << '\n';
    }
    in << extra;
    suite_testing::TempDir dir;
    const std::string input = dir.write("network.txt", in.str());
    return Lines("/usr/bin/python3 " SUITE_TEST_DATA "/gnss_oracle.py '" + input + "'");
}

// The estimates of one kind ("GROUPVAR" or "VECTORVAR") the oracle printed, by their number.
std::map<int, double> OracleEstimates(const std::vector<std::string>& out, const std::string& kind)
{
    std::map<int, double> found;
    for (const std::string& line : out) {
        std::istringstream words(line);
        std::string word;
        int number = 0;
        double value = 0;
        if (words >> word >> number >> value && word == kind) found[number] = value;
    }
    return found;
}

// One estimating run from scalars of 1: each group's estimate equals numpy's sqrt(v'Pv_g / r_g) of
// the same adjustment.
TEST(KeltorVariance, OneRunsGroupEstimatesEqualNumpys)
{
    const TestNetwork net = EstimateNetwork();
    const std::size_t half = net.vectors.size() / 2;
    const int h = net.Open();
    ASSERT_NE(h, 0);
    int number = 0, group = 0;
    ASSERT_EQ(KT_CreateVarianceComponentGroup(h, 0, &number, "noisy", &group), 0);
    for (std::size_t k = half; k < net.vectors.size(); ++k)
        ASSERT_EQ(KT_AddObservationToVCGroup(h, static_cast<int>(3 * k + 1), group, nullptr, 1), 0);
    unsigned char strategy[104] = {};
    keltor_layout::WriteInt(strategy, 0, 3);
    keltor_layout::WriteInt(strategy, 4, 2);
    ASSERT_EQ(KT_SetWeightingStrategy(h, 0, strategy), 0);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    std::string groups = "GROUP 2";
    for (std::size_t k = half; k < net.vectors.size(); ++k) groups += " " + std::to_string(k);
    const std::map<int, double> oracle = OracleEstimates(GnssOracle(h, net, groups + "\n"), "GROUPVAR");
    ASSERT_EQ(oracle.size(), 2u);
    ASSERT_GT(oracle.at(2), 2.0) << "the noisy group carries three times its stated noise";
    EXPECT_NEAR(WeightOf(h, 1), oracle.at(1), 1e-7 * oracle.at(1));
    EXPECT_NEAR(WeightOf(h, group), oracle.at(2), 1e-7 * oracle.at(2));
    KT_CloseNetwork(h, 0);
}

// Strategy 2 with an estimated weighting: each vector's scalar, one per observation in the array,
// is numpy's sqrt(v'Pv_k / r_k) of its own residuals after a run from 1, and the next run weights
// with it; the noisy vectors' scalars stand clearly above the others' on the whole (each from a
// redundancy of about one and a half).
TEST(KeltorVariance, StrategyTwoEstimatesEachVectorFromItsOwnResiduals)
{
    const TestNetwork net = EstimateNetwork();
    const int h = net.Open();
    ASSERT_NE(h, 0);
    unsigned char strategy[104] = {};
    keltor_layout::WriteInt(strategy, 0, 2);
    keltor_layout::WriteInt(strategy, 4, 2);
    ASSERT_EQ(KT_SetWeightingStrategy(h, 0, strategy), 0);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    const std::map<int, double> oracle = OracleEstimates(GnssOracle(h, net, "VECTORVARS\n"), "VECTORVAR");
    ASSERT_EQ(oracle.size(), net.vectors.size());
    const auto read = [&] {
        std::vector<double> scalars(3 * net.vectors.size() + 3, -1.0);
        unsigned char record[104] = {};
        double* array = scalars.data();
        std::memcpy(record + 32, &array, sizeof array);
        keltor_layout::WriteInt(record, 100, static_cast<int>(scalars.size()));
        EXPECT_EQ(KT_GetWeightingStrategy(h, 0, 2, record), 0);
        return scalars;
    };
    const std::vector<double> first = read();
    double quiet = 0, noisy = 0;
    for (std::size_t k = 0; k < net.vectors.size(); ++k) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(first[3 * k + static_cast<std::size_t>(c)], oracle.at(static_cast<int>(k)), 1e-7) << k;
        (k < net.vectors.size() / 2 ? quiet : noisy) += oracle.at(static_cast<int>(k));
    }
    EXPECT_EQ(first[3 * net.vectors.size()], -1.0) << "one scalar per observation";
    EXPECT_GT(noisy, 1.3 * quiet);
    // The next run weights each vector with its scalar: the weighted squares' factor comes near 1.
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    KT_NetworkResults whole{};
    ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
    EXPECT_NEAR(whole.gpsReferenceFactor, 1.0, 0.35);
    KT_CloseNetwork(h, 0);
}

// Observations the controls leave out have no scalar in the array: with heights not adjusted, the
// terrestrial array passes over the zenith angles and height differences.
TEST(KeltorVariance, TheArrayPassesOverObservationsTheControlsLeaveOut)
{
    const MixedNetwork net(31);
    const int h = net.Open();
    ASSERT_NE(h, 0);
    KT_AdjustmentControls c{};
    ASSERT_EQ(KT_GetAdjustmentControls(h, &c), 0);
    c.flags &= ~KT_ControlHeights;
    ASSERT_EQ(KT_SetAdjustmentControls(h, &c), 0);
    std::size_t kept = 0;
    for (const auto& r : net.observations)
        if (r.kind != static_cast<std::uint32_t>(KT_KindZenith) && r.kind != static_cast<std::uint32_t>(KT_KindHeightDifference) &&
            r.kind != static_cast<std::uint32_t>(KT_KindGeoidHeight))
            ++kept;
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, net.observations.size());
    std::vector<double> scalars(net.observations.size() + 2, -1.0);
    unsigned char record[104] = {};
    double* array = scalars.data();
    std::memcpy(record + 32, &array, sizeof array);
    keltor_layout::WriteInt(record, 100, static_cast<int>(scalars.size()));
    ASSERT_EQ(KT_GetWeightingStrategy(h, 1, 2, record), 0);
    for (std::size_t i = 0; i < scalars.size(); ++i) EXPECT_EQ(scalars[i] != -1.0, i < kept) << i;
    KT_CloseNetwork(h, 0);
}

KT_RelativeErrors Relative(int h, int i, int j, int request = 0)
{
    KT_RelativeErrors r{};
    EXPECT_EQ(KT_GetRelativeAdjustmentErrors(h, i, j, request, &r), 0);
    return r;
}

TEST(KeltorRelative, EveryPairAgreesWithNumpysPropagationOfTheFullCovariance)
{
    const MixedNetwork net(51);
    const int h = net.Open();
    ASSERT_EQ(KT_ComputeNetwork(h), 0);
    suite_testing::TempDir dir;
    const std::string input = dir.write("network.txt", net.OracleInput(h) + "PAIRS\n");
    KT_RelativeErrors r{};
    EXPECT_EQ(KT_GetRelativeAdjustmentErrors(h, 1, 2, 0, &r), KT_StatusNotAvailable) << "before an adjustment";
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    const std::vector<std::string> out = Lines("/usr/bin/python3 " SUITE_TEST_DATA "/mixed_oracle.py '" + input + "'");
    const std::size_t count = net.truth.size();
    ASSERT_EQ(out.size(), count + 3 + count * (count - 1) / 2);
    double sigma0 = 0;
    std::sscanf(out[count].c_str(), "SIGMA0 %lf", &sigma0);
    KT_NetworkResults whole{};
    ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &whole), 0);
    for (std::size_t k = count + 3; k < out.size(); ++k) {
        int i = 0, j = 0;
        double theirs[4];
        ASSERT_EQ(std::sscanf(out[k].c_str(), "PAIR %d %d %lf %lf %lf %lf", &i, &j, &theirs[0], &theirs[1], &theirs[2], &theirs[3]), 6);
        const KT_RelativeErrors ours = Relative(h, i, j);
        EXPECT_EQ(ours.status, KT_RelativeComputed | KT_RelativeHorizontal | KT_RelativeHeight | KT_RelativeElevation);
        const double mine[4] = {ours.azimuthError, ours.distanceError, ours.heightError, ours.elevationError};
        // As cofactors: the reference factors differ by the rounding of the residuals' squares.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(mine[c] / whole.referenceFactor, theirs[c] / sigma0, 1e-9 * theirs[c] / sigma0) << i << "-" << j << " term " << c;
        KT_Station a{}, b{};
        KT_GetStationData(h, i, &a);
        KT_GetStationData(h, j, &b);
        EXPECT_DOUBLE_EQ(ours.elevationDifference, b.elevation - a.elevation);
        EXPECT_DOUBLE_EQ(ours.heightDifference, b.ellipsoidalHeight - a.ellipsoidalHeight);
    }
    KT_CloseNetwork(h, 0);
}

TEST(KeltorRelative, PrecisionKindsAndRestrictedPairs)
{
    const MixedNetwork net(52);
    const int h = net.Open(KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights | 0x1000);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    const KT_RelativeErrors base = Relative(h, 2, 6);
    struct Case {
        std::int16_t display, propagation;
        double constant, scalar;
        double expected;  // from the pair's own figures
    } cases[] = {
        {0, 0, 0.0, 1.0, base.distance / base.distanceError},
        {1, 0, 0.002, 2.0, (0.002 + 2.0 * base.distanceError) / base.distance * 1e6},
        {0, 2, 0.0, 1.0, base.distance / (base.azimuthError * kArcSec * base.distance)},
        {0, 3, 0.0, 0.0, base.distance / std::max(base.distanceError, base.azimuthError * kArcSec * base.distance)},
        {2, 0, 0.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display * 10 + c.propagation);
        unsigned char definition[64] = {};
        std::memcpy(definition + 4, &c.display, 2);
        std::memcpy(definition + 10, &c.propagation, 2);
        keltor_layout::WriteDouble(definition, 16, c.constant);
        keltor_layout::WriteDouble(definition, 40, c.scalar);
        ASSERT_EQ(KT_SetRelativePrecisionDefinition(h, definition), 0);
        EXPECT_NEAR(Relative(h, 2, 6).horizontalPrecision, c.expected, 1e-9 * std::max(1.0, c.expected));
    }
    // The semi-major axis lies between the distance's and the azimuth's errors' larger one and
    // their root sum of squares.
    unsigned char definition[64] = {};
    const std::int16_t ellipse = 1;
    std::memcpy(definition + 10, &ellipse, 2);
    ASSERT_EQ(KT_SetRelativePrecisionDefinition(h, definition), 0);
    const double axis = base.distance / Relative(h, 2, 6).horizontalPrecision;
    const double across = base.azimuthError * kArcSec * base.distance;
    EXPECT_GE(axis, std::max(base.distanceError, across) * (1 - 1e-9));
    EXPECT_LE(axis, std::hypot(base.distanceError, across) * (1 + 1e-9));

    // Request 8 under restricted covariances: exactly the pairs an observation joins.
    std::set<std::pair<int, int>> joined;
    for (const TestVector& v : net.vectors) joined.insert({std::min(v.from, v.to), std::max(v.from, v.to)});
    for (const auto& o : net.observations) {
        const int ends[3] = {o.stations[0], o.stations[1], o.stations[2]};
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (ends[a] && ends[b]) joined.insert({std::min(ends[a], ends[b]), std::max(ends[a], ends[b])});
    }
    for (int i = 1; i <= 10; ++i)
        for (int j = i + 1; j <= 10; ++j) {
            const KT_RelativeErrors restricted = Relative(h, i, j, 8), full = Relative(h, i, j, 0);
            EXPECT_EQ((restricted.status & KT_RelativeComputed) != 0, joined.count({i, j}) == 1) << i << "-" << j;
            EXPECT_TRUE(full.status & KT_RelativeComputed);
        }
    KT_CloseNetwork(h, 0);
}

// Lines due north and due east: at the meridian 0 and the equator their cross gradients are exactly
// zero while the stations sit on the lines, and no longer once an iteration has moved them off.
TEST(KeltorTerrestrial, LinesDueNorthAndDueEastAdjust)
{
    const double step = 0.009;  // about a kilometre
    const Truth truth[] = {{0, 0, 0, 0}, {step, 0, 0, 0}, {0, step, 0, 0}, {step, step, 0, 0}, {-step, 0.5 * step, 0, 0}};
    auto enu = [&](int a, int b) {
        const Truth &p = truth[a - 1], &q = truth[b - 1];
        return Enu(p.lat, p.lon, p.h, q.lat, q.lon, q.h);
    };
    auto direction = [&](int a, int b) {
        const auto p = enu(a, b);
        const double d = std::atan2(p[0], p[1]) / kDeg;
        return d < 0 ? d + 360 : d;
    };
    auto distance = [&](int a, int b) {
        const auto p = enu(a, b);
        return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    };
    std::vector<KT_TerrestrialObservation> observations;
    const std::pair<int, int> lines[] = {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {1, 4}, {1, 5}, {3, 5}};
    int k = 0;
    for (auto [a, b] : lines) {
        // Millimetres of noise, so that the adjustment moves the stations off their lines.
        observations.push_back(Record(KT_KindDistance, a, b, 0, distance(a, b) + 0.002 * ((k++ % 3) - 1), 0.002));
    }
    observations.push_back(Record(KT_KindAzimuth, 1, 2, 0, direction(1, 2) + 0.5 / 3600, 1.0));
    for (auto [back, at, to] : {std::array<int, 3>{2, 1, 3}, {3, 1, 5}, {1, 2, 4}, {4, 3, 1}, {1, 3, 5}}) {
        double angle = direction(at, to) - direction(at, back);
        if (angle < 0) angle += 360;
        observations.push_back(Record(KT_KindAngle, back, at, to, angle + 1.0 / 3600, 2.0));
    }
    for (int startOnLine : {1, 0}) {
        SCOPED_TRACE(startOnLine ? "stations start on their lines" : "stations start off their lines");
        KT_DatumDefinition d = Grs80();
        int h = 0;
        ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, ""), 0);
        KT_AdjustmentControls controls{};
        controls.flags = KT_ControlStatistics | KT_ControlPositions;
        controls.maximumIterations = 20;
        controls.endTolerance = 1e-7;
        ASSERT_EQ(KT_SetAdjustmentControls(h, &controls), 0);
        for (int i = 0; i < 5; ++i) {
            KT_Station s{};
            s.knownMask = 15;
            s.fixedMask = i == 0 ? 15 : 0;
            const double off = startOnLine ? 0 : 0.3 / 111000.0;
            s.latitude = truth[i].lat + (i == 2 ? off : 0) + (i == 4 ? 1e-5 : 0);
            s.longitude = truth[i].lon + (i == 1 ? off : 0) + (i == 3 ? 1e-5 : 0);
            int station = 0;
            ASSERT_EQ(KT_CreateStation(h, 0, &s, &station), 0);
        }
        for (const auto& r : observations) {
            KT_TerrestrialObservation copy = r;
            int handle = 0;
            ASSERT_EQ(KT_CreateObservation(h, static_cast<int>(r.kind), &copy, 0, &handle), 0);
        }
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        for (int i = 2; i <= 5; ++i) {
            KT_Station after{};
            ASSERT_EQ(KT_GetStationData(h, i, &after), 0);
            EXPECT_NEAR(after.latitude, truth[i - 1].lat, 0.01 / 111000.0) << i;
            EXPECT_NEAR(after.longitude, truth[i - 1].lon, 0.01 / 111000.0) << i;
        }
        KT_StationResults r{};
        EXPECT_EQ(KT_GetStationAdjustResults(h, 2, &r), 0);
        KT_CloseNetwork(h, 0);
    }
}

// A network adjusted again, after a change or none, gives exactly what a new network of the same
// stations at the same start positions and the same observations gives: what an adjustment keeps
// for the next one (the normals' buffers, the analysis of their pattern) follows the change.
TEST(KeltorTerrestrial, AdjustingAgainAfterAChangeGivesWhatANewNetworkGives)
{
    const ExactNetwork net;
    // Stations 2 and 6 are joined by none of the observations adjusted first; the others are
    // millimetres and seconds off, so that every observation has a residual.
    std::vector<KT_TerrestrialObservation> observed;
    for (const auto& r : net.observations) {
        const int* s = r.stations;
        const bool two = s[0] == 2 || s[1] == 2 || s[2] == 2, six = s[0] == 6 || s[1] == 6 || s[2] == 6;
        if (!(two && six)) observed.push_back(r);
    }
    for (std::size_t k = 0; k < observed.size(); ++k) {
        const int kind = static_cast<int>(observed[k].kind);
        const bool angular = kind == KT_KindAngle || kind == KT_KindAzimuth || kind == KT_KindZenith;
        observed[k].value += (static_cast<double>(k % 5) - 2.0) * (angular ? 1.0 / 3600 : 0.001);
    }
    const KT_TerrestrialObservation joining = Record(KT_KindDistance, 2, 6, 0, 1.0, 0.002);
    const int all = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;
    struct Case {
        const char* name;
        int flags;  // of the second adjustment
        int held;   // a station held for it
        bool join;  // the distance from 2 to 6 added for it
    } cases[] = {
        {"nothing changed", all, 0, false},
        {"two stations joined for the first time", all, 0, true},
        {"a station held", all, 4, false},
        {"heights no longer adjusted", KT_ControlStatistics | KT_ControlPositions, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int a = net.Open(7, all);
        ASSERT_NE(a, 0);
        for (const auto& r : observed) net.Add(a, r);
        ASSERT_EQ(KT_AdjustNetwork(a), 0);
        KT_TerrestrialObservation line = joining;
        if (c.join) {
            KT_Station from{}, to{};
            KT_GetStationData(a, 2, &from);
            KT_GetStationData(a, 6, &to);
            const auto p = Xyz(from.latitude, from.longitude, from.ellipsoidalHeight), q = Xyz(to.latitude, to.longitude, to.ellipsoidalHeight);
            line.value = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2])) + 0.003;
            net.Add(a, line);
        }
        if (c.held) {
            KT_Station s{};
            s.fixedMask = 15;
            ASSERT_EQ(KT_ModifyStation(a, c.held, KT_ChangeFixed, &s), 0);
        }
        KT_AdjustmentControls controls{};
        ASSERT_EQ(KT_GetAdjustmentControls(a, &controls), 0);
        controls.flags = c.flags;
        ASSERT_EQ(KT_SetAdjustmentControls(a, &controls), 0);

        // The new network: the stations where the first adjustment left them.
        KT_DatumDefinition d = Grs80();
        int b = 0;
        ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &b, ""), 0);
        ASSERT_EQ(KT_SetAdjustmentControls(b, &controls), 0);
        for (int s = 1; s <= static_cast<int>(net.truth.size()); ++s) {
            KT_Station st{};
            ASSERT_EQ(KT_GetStationData(a, s, &st), 0);
            st.subNetwork = 0;
            int station = 0;
            ASSERT_EQ(KT_CreateStation(b, 0, &st, &station), 0);
        }
        for (const auto& r : observed) net.Add(b, r);
        if (c.join) net.Add(b, line);

        ASSERT_EQ(KT_AdjustNetwork(a), 0);
        ASSERT_EQ(KT_AdjustNetwork(b), 0);
        for (int s = 1; s <= static_cast<int>(net.truth.size()); ++s) {
            KT_Station x{}, y{};
            KT_GetStationData(a, s, &x);
            KT_GetStationData(b, s, &y);
            EXPECT_EQ(x.latitude, y.latitude) << s;
            EXPECT_EQ(x.longitude, y.longitude) << s;
            EXPECT_EQ(x.ellipsoidalHeight, y.ellipsoidalHeight) << s;
            EXPECT_EQ(x.elevation, y.elevation) << s;
            KT_StationResults p{}, q{};
            EXPECT_EQ(KT_GetStationAdjustResults(a, s, &p), KT_GetStationAdjustResults(b, s, &q));
            for (int k = 0; k < 14; ++k) EXPECT_EQ(p.values[k], q.values[k]) << s << " " << k;
        }
        KT_NetworkResults p{}, q{};
        ASSERT_EQ(KT_GetNetworkAdjustResults(a, 0, &p), 0);
        ASSERT_EQ(KT_GetNetworkAdjustResults(b, 0, &q), 0);
        EXPECT_EQ(p.weightedSquares, q.weightedSquares);
        EXPECT_EQ(p.redundancy, q.redundancy);
        EXPECT_EQ(p.iterations, q.iterations);
        const int count = KT_GetNumberOfObservations(a);
        ASSERT_EQ(count, KT_GetNumberOfObservations(b));
        for (int o = 1; o <= count; ++o) {
            KT_ObservationResults x{}, y{};
            EXPECT_EQ(KT_GetObservationAdjustResults(a, o, &x), KT_GetObservationAdjustResults(b, o, &y)) << o;
            EXPECT_EQ(x.residual, y.residual) << o;
            EXPECT_EQ(x.standardisedResidual, y.standardisedResidual) << o;
            EXPECT_EQ(x.aposterioriError, y.aposterioriError) << o;
            EXPECT_EQ(x.redundancyNumber, y.redundancyNumber) << o;
        }
        for (auto [from, to] : {std::pair<int, int>{2, 6}, {1, 7}}) {
            KT_RelativeErrors x{}, y{};
            EXPECT_EQ(KT_GetRelativeAdjustmentErrors(a, from, to, 0, &x), KT_GetRelativeAdjustmentErrors(b, from, to, 0, &y));
            EXPECT_EQ(x.status, y.status);
            EXPECT_EQ(x.azimuthError, y.azimuthError) << from << "-" << to;
            EXPECT_EQ(x.distanceError, y.distanceError) << from << "-" << to;
            EXPECT_EQ(x.heightError, y.heightError) << from << "-" << to;
        }
        KT_CloseNetwork(a, 0);
        KT_CloseNetwork(b, 0);
    }
}

// Singular normals: the message names the motions of the whole network the datum leaves free, or,
// when the datum is complete, the station the observations do not determine.
TEST(KeltorTerrestrial, ASingularNetworkSaysWhatIsFree)
{
    const ExactNetwork net;
    struct Case {
        const char* name;
        std::set<int> kinds;  // of the exact network's observations
        std::vector<std::string> free, determined;
    } cases[] = {
        {"no azimuth", {KT_KindAngle, KT_KindDistance, KT_KindZenith, KT_KindHeightDifference},
         {"rotation about the vertical"}, {"scale", "translation"}},
        // Zenith angles with the height differences would give the lines' lengths.
        {"angles and level runs", {KT_KindAngle, KT_KindHeightDifference}, {"rotation about the vertical", "scale"},
         {"translation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KT_Message> messages;
        static std::vector<KT_Message>* seen;
        seen = &messages;
        const int h = net.Open(7, KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights, [](void*, void*, void* code, void* data) {
            if (static_cast<int>(reinterpret_cast<std::intptr_t>(code)) == KT_NotifyMessage) seen->push_back(*static_cast<KT_Message*>(data));
            return 0;
        });
        ASSERT_NE(h, 0);
        for (const auto& r : net.observations)
            if (c.kinds.count(static_cast<int>(r.kind))) net.Add(h, r);
        EXPECT_EQ(KT_AdjustNetwork(h), KT_StatusSingular);
        ASSERT_FALSE(messages.empty());
        const KT_Message& m = messages.back();
        EXPECT_EQ(m.code, KT_MessageSingular);
        EXPECT_EQ(m.station, 0) << "the datum, not a station, is missing";
        const std::string text = m.text;
        for (const std::string& f : c.free) EXPECT_NE(text.find(f), std::string::npos) << text;
        for (const std::string& f : c.determined) EXPECT_EQ(text.find(f), std::string::npos) << text;
        KT_CloseNetwork(h, 0);
        seen = nullptr;
    }
}

TEST(KeltorTerrestrial, SideShotsTheObservationsDoNotDetermineAreLeftOutAndTheRestAdjusted)
{
    // The exact network of eight stations, station 1 held, and four side shots near stations 1
    // and 2, each known at a start position some decimetres off: 9 by a horizontal angle from 1
    // only, 10 by an angle and a zenith angle from 2 (both free along their lines of sight), 11
    // by angles from 1 and from 2 (an intersection) and 12 by an angle, a zenith angle and a
    // distance from 1.
    const ExactNetwork net;
    const double hi = 1.55, ht = 1.8;
    std::vector<Truth> shots;
    for (int k = 0; k < 4; ++k) {
        const Truth& near = net.truth[k == 1 ? 1 : 0];
        shots.push_back({near.lat + (40.0 + 15 * k) / 111000.0, near.lon + (25.0 - 10 * k) / 76000.0, near.h + 1.5 + k,
                         near.separation});
    }
    // The angle at an instrument station from its backsight (the exact network's first sight) to a
    // shot, the zenith angle and the slope distance to it.
    struct Sight {
        double angle, zenith, distance;
    };
    const auto sight = [&](int instrument, const Truth& to) {
        const Truth& at = net.truth[static_cast<std::size_t>(instrument - 1)];
        const Truth& back = net.truth[static_cast<std::size_t>(instrument % 8)];
        const auto local = LocalCoordinates(at, hi, {{back.lat, back.lon, back.h + ht}, {to.lat, to.lon, to.h + ht}});
        const auto& p = local[1];
        const double s = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        double angle = (std::atan2(p[0], p[1]) - std::atan2(local[0][0], local[0][1])) / kDeg;
        if (angle < 0) angle += 360;
        return Sight{angle, (std::acos(p[2] / s) - kRefraction * s / (2 * GaussianRadius(at.lat))) / kDeg, s};
    };
    std::vector<KT_TerrestrialObservation> extra;
    const auto angleFrom = [&](int instrument, int target) {
        extra.push_back(Record(KT_KindAngle, instrument % 8 + 1, instrument, target,
                               sight(instrument, shots[static_cast<std::size_t>(target - 9)]).angle, 2.0, hi, ht));
    };
    angleFrom(1, 9);
    angleFrom(2, 10);
    extra.push_back(Record(KT_KindZenith, 2, 10, 0, sight(2, shots[1]).zenith, 3.0, hi, ht));
    angleFrom(1, 11);
    angleFrom(2, 11);
    angleFrom(1, 12);
    extra.push_back(Record(KT_KindZenith, 1, 12, 0, sight(1, shots[3]).zenith, 3.0, hi, ht));
    extra.push_back(Record(KT_KindDistance, 1, 12, 0, sight(1, shots[3]).distance, 0.002, hi, ht));

    std::vector<KT_Message> messages;
    static std::vector<KT_Message>* seen;
    seen = &messages;
    const auto open = [&](bool withShots, int flags) {
        const int h = net.Open(11, flags, [](void*, void*, void* code, void* data) {
            if (seen && static_cast<int>(reinterpret_cast<std::intptr_t>(code)) == KT_NotifyMessage)
                seen->push_back(*static_cast<KT_Message*>(data));
            return 0;
        });
        EXPECT_NE(h, 0);
        for (const auto& r : net.observations) net.Add(h, r);
        if (!withShots) return h;
        for (const Truth& t : shots) {
            KT_Station s{};
            s.latitude = t.lat + 0.3 / 111000.0;
            s.longitude = t.lon - 0.2 / 76000.0;
            s.ellipsoidalHeight = t.h + 0.25;
            s.elevation = s.ellipsoidalHeight - t.separation;
            s.knownMask = 15;
            int station = 0;
            EXPECT_EQ(KT_CreateStation(h, 0, &s, &station), 0);
        }
        for (const auto& r : extra) net.Add(h, r);
        return h;
    };
    const int flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;
    const int h = open(true, flags | KT_ControlLeaveOutUnplaced);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "adjusted again" : "first run");
        messages.clear();
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        std::map<int, std::string> told;
        for (const KT_Message& m : messages)
            if (m.code == KT_MessageUndetermined) told[m.station] = m.text;
        EXPECT_EQ(told, (std::map<int, std::string>{{9, "horizontal position"}, {10, "horizontal position, height"}}));
        KT_StationResults results{};
        EXPECT_EQ(KT_GetStationAdjustResults(h, 9, &results), KT_StatusLeftOut);
        EXPECT_EQ(KT_GetStationAdjustResults(h, 10, &results), KT_StatusLeftOut);
        for (int s = 1; s <= 8; ++s) {
            const auto e = net.Error(h, s);
            EXPECT_LT(std::max({e[0], e[1], e[2]}), 1e-4) << "station " << s;
        }
        // The intersection and the polar point come to their true places.
        for (int s : {11, 12}) {
            EXPECT_EQ(KT_GetStationAdjustResults(h, s, &results), 0) << s;
            KT_Station st{};
            ASSERT_EQ(KT_GetStationData(h, s, &st), 0);
            const Truth& t = shots[static_cast<std::size_t>(s - 9)];
            const auto p = Xyz(st.latitude, st.longitude, t.h), q = Xyz(t.lat, t.lon, t.h);
            EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-3) << s;
        }
    }
    // The degrees of freedom are those of the network without the shots: the left-out shots'
    // observations count nowhere, and each kept shot brings as many observations as unknowns
    // (11: two angles for its horizontal position; 12: three observations for three unknowns).
    KT_NetworkResults with{}, without{};
    ASSERT_EQ(KT_GetNetworkAdjustResults(h, 0, &with), 0);
    seen = nullptr;
    const int plain = open(false, flags | KT_ControlLeaveOutUnplaced);
    ASSERT_EQ(KT_AdjustNetwork(plain), 0);
    ASSERT_EQ(KT_GetNetworkAdjustResults(plain, 0, &without), 0);
    EXPECT_DOUBLE_EQ(with.redundancy, without.redundancy);
    EXPECT_EQ(with.observations, without.observations + 5);
    KT_CloseNetwork(plain, 0);
    KT_CloseNetwork(h, 0);

    // Without leaving points out the run stops on the first such point, as before.
    const int strict = open(true, flags);
    EXPECT_EQ(KT_AdjustNetwork(strict), KT_StatusSingular);
    KT_CloseNetwork(strict, 0);
    seen = nullptr;
}

}  // namespace keltor_terrestrial_test
