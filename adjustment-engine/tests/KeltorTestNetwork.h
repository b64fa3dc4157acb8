/*
 * Generates repeatable GPS vector networks whose true positions are known and loads them into the
 * engine through its KT_ calls. A network is first built in memory, stations before vectors,
 * because each vector's components come from the true positions of its two ends. Opening it
 * follows the same order: controls, stations, then observations that name stations by number,
 * counted from 1. A second way of opening replaces the noisy components with ones solved so that
 * the engine's own vector following lands on the true end points. Both answer the handle, or 0
 * when a checked step fails, and leave closing to the caller.
 */
#pragma once
// Networks for the engine's tests: seeded GPS vector networks around a place, with their true
// positions, and a way to run the Python oracles.
#include "adjustment-engine/Keltor.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace keltor_testing {

constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245179;
constexpr double kDeg = M_PI / 180.0;

inline KT_DatumDefinition Wgs84()
{
    KT_DatumDefinition d{};
    std::snprintf(reinterpret_cast<char*>(d.bytes), 64, "ADJUST");
    keltor_layout::WriteDouble(d.bytes, keltor_layout::kSemiMajorAxis, kA);
    keltor_layout::WriteDouble(d.bytes, keltor_layout::kSemiMinorAxis, kB);
    keltor_layout::SetSubNetworkCount(d, 1);
    return d;
}

// Geodetic to geocentric in metres; n is the ellipsoid's radius of curvature across the meridian.
// At latitude, longitude and height 0 the result is (kA, 0, 0); at the pole n * (1 - e2) comes to
// kB.
inline std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double e2 = 1 - kB * kB / (kA * kA), lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon), (n * (1 - e2) + h) * std::sin(lat)};
}

inline std::array<double, 3> Xyz(const KT_Station& s) { return Xyz(s.latitude, s.longitude, s.ellipsoidalHeight); }

// Output of a shell command, line by line.
inline std::vector<std::string> Lines(const std::string& command)
{
    std::vector<std::string> out;
    FILE* p = popen(command.c_str(), "r");
    // An empty result means either that the pipe did not open or that the command printed nothing.
    if (!p) return out;
    char line[4096];
    // A line longer than the buffer arrives in pieces of 4095 characters, each its own entry.
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        out.push_back(s);
    }
    pclose(p);
    return out;
}

// Degrees and metres. The value in fixed becomes both the fixed and the known mask in Open: 7 for
// a held station, 0 for a free one.
struct TrueStation {
    double lat, lon, h;
    int fixed;
};

// Stations are numbered from 1, so station 1 is stations[0]. The components are geocentric, to
// minus from, in metres; the covariance is the upper triangle by rows: xx, xy, xz, yy, yz, zz.
struct TestVector {
    int from, to;
    double delta[3];
    double covariance[6];
};

// A network with known true positions: stations scattered over about `spread` metres, each joined
// to an earlier one and some more by vectors whose errors follow their covariances.
struct TestNetwork {
    std::vector<TrueStation> stations;
    std::vector<TestVector> vectors;
    // Handed to KT_SetStationErrors by Open, so a test that wants them sets them before opening.
    double heightError = 0, centeringError = 0;

    // The same arguments give the same network because all draws come from one generator in a
    // fixed order. Adding, dropping or reordering a draw changes everything after it.
    static TestNetwork Random(int count, int extra, unsigned seed, double spread = 20000.0)
    {
        TestNetwork net;
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        // The divisors are roughly the metres in a degree of latitude and, near 47 degrees north,
        // of longitude. A spread of 20000 gives up to 0.18 degrees either way in latitude. The
        // first two stations are held.
        for (int i = 0; i < count; ++i)
            net.stations.push_back({47.0 + unit(random) * spread / 111000.0, 8.0 + unit(random) * spread / 76000.0,
                                    500.0 + 300.0 * unit(random), i < 2 ? 7 : 0});
        auto add = [&](int from, int to) {
            // A covariance L L^T with millimetre-sized, correlated terms.
            const double l00 = 0.002 + 0.004 * (unit(random) + 1) / 2, l11 = 0.002 + 0.004 * (unit(random) + 1) / 2,
                         l22 = 0.004 + 0.006 * (unit(random) + 1) / 2;
            const double l10 = 0.001 * unit(random), l20 = 0.001 * unit(random), l21 = 0.001 * unit(random);
            TestVector v{from, to, {}, {}};
            v.covariance[0] = l00 * l00;
            v.covariance[1] = l00 * l10;
            v.covariance[2] = l00 * l20;
            v.covariance[3] = l10 * l10 + l11 * l11;
            v.covariance[4] = l10 * l20 + l11 * l21;
            v.covariance[5] = l20 * l20 + l21 * l21 + l22 * l22;
            const double z0 = normal(random), z1 = normal(random), z2 = normal(random);
            // The noise is L times independent unit normals, which makes its covariance the L L^T
            // stored above. The stated accuracy is thus the real one, and statistics of an
            // adjustment can be judged against it.
            const double noise[3] = {l00 * z0, l10 * z0 + l11 * z1, l20 * z0 + l21 * z1 + l22 * z2};
            const auto a = net.True(from), b = net.True(to);
            for (int k = 0; k < 3; ++k) v.delta[k] = b[k] - a[k] + noise[k];
            net.vectors.push_back(v);
        };
        // Station i + 1 is tied to one of the stations 1 to i, so the count - 1 vectors connect
        // the whole network. The first pass can only choose station 1.
        for (int i = 1; i < count; ++i) add(static_cast<int>(random() % static_cast<unsigned>(i)) + 1, i + 1);
        for (int k = 0; k < extra; ++k) {
            const int a = static_cast<int>(random() % static_cast<unsigned>(count)) + 1;
            int b = static_cast<int>(random() % static_cast<unsigned>(count)) + 1;
            // A vector from a station to itself is moved on to the next number, wrapping at the
            // end: with 8 stations, 8 to 8 becomes 8 to 1. This needs at least two stations.
            // Repeated pairs are allowed.
            if (a == b) b = a % count + 1;
            add(a, b);
        }
        return net;
    }

    std::array<double, 3> True(int station) const
    {
        const TrueStation& s = stations[static_cast<std::size_t>(station - 1)];
        return Xyz(s.lat, s.lon, s.h);
    }

    // Opens the network in the engine: held stations at their true positions, the others without
    // start values.
    int Open(KT_Callback callback = nullptr, int flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights) const
    {
        KT_DatumDefinition d = Wgs84();
        int handle = 0;
        if (KT_OpenEmptyNetwork(0, "", callback, &d, &handle, "") != 0) return 0;
        KT_AdjustmentControls c{};
        c.flags = flags;
        c.maximumIterations = 10;
        c.endTolerance = 1e-6;
        KT_SetAdjustmentControls(handle, &c);
        KT_SetStationErrors(handle, 0, heightError, centeringError);
        for (std::size_t i = 0; i < stations.size(); ++i) {
            KT_Station s{};
            std::snprintf(s.name, sizeof s.name, "%zu", i + 1);
            // Name, point id and order of creation all give the same number, the one the vectors
            // carry as from and to.
            s.pointId = static_cast<int>(i) + 1;
            if (stations[i].fixed) {
                s.fixedMask = s.knownMask = stations[i].fixed;
                s.latitude = stations[i].lat;
                s.longitude = stations[i].lon;
                s.ellipsoidalHeight = stations[i].h;
            }
            int station = 0;
            if (KT_CreateStation(handle, 0, &s, &station) != 0) return 0;
        }
        for (const TestVector& v : vectors) {
            KT_GPSModel m = Model(v);
            int handles[3];
            if (KT_CreateObservation(handle, KT_KindGPSVector, &m, 0, handles) != 0) return 0;
        }
        return handle;
    }

    KT_GPSModel Model(const TestVector& v) const
    {
        KT_GPSModel m{};
        // The id comes from the vector's place in the array, 100 for the first and 101 for the
        // second, so v must be a reference into this network's vectors and not a copy.
        for (int k = 0; k < 3; ++k) m.vectorId[k] = 100 + static_cast<int>(&v - vectors.data());
        const int fixed[6] = {4, 2, 0, 0, 1, 2};
        for (int k = 0; k < 6; ++k) m.fixed[k] = fixed[k];
        m.fromStation = v.from;
        m.toStation = v.to;
        for (int k = 0; k < 3; ++k) m.delta[k] = v.delta[k];
        for (int k = 0; k < 6; ++k) m.covariance[k] = v.covariance[k];
        // The from point as the project knows it: near, not at, its true position.
        const auto p = True(v.from);
        // Half a metre on each axis, about 0.87 m in all.
        for (int k = 0; k < 3; ++k) m.fromXYZ[k] = p[k] + 0.5;
        return m;
    }
};

// A network of 8 stations over 3 km (three held) whose vectors are those KT_FollowGPSVector turns by
// the rotations (arc seconds) and scales onto the true differences; the other stations start a
// little off. Answers the open network's handle, 0 when the engine refused a step.
inline int OpenFollowedNetwork(const double rotation[3], double scale, TestNetwork* truth = nullptr)
{
    // Fixed arguments, so each call yields the same stations. Of the vectors only the end points
    // and covariances are used; their noisy components are replaced below.
    const TestNetwork base = TestNetwork::Random(8, 10, 41, 3000.0);
    if (truth) *truth = base;
    KT_DatumDefinition d = Wgs84();
    int h = 0;
    if (KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, "") != 0) return 0;
    KT_AdjustmentControls c{};
    c.flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;
    c.maximumIterations = 20;
    c.endTolerance = 1e-8;
    if (KT_SetAdjustmentControls(h, &c) != 0) return 0;
    for (std::size_t i = 0; i < base.stations.size(); ++i) {
        KT_Station s{};
        // 1e-5 degrees is about 1.1 m north. Stations after the third start there and 0.5 m too
        // high, which leaves the adjustment something to correct; the held ones start true.
        s.latitude = base.stations[i].lat + (i > 2 ? 1e-5 : 0);
        s.longitude = base.stations[i].lon;
        s.ellipsoidalHeight = base.stations[i].h + (i > 2 ? 0.5 : 0);
        s.knownMask = 7;
        s.fixedMask = i < 3 ? 7 : 0;
        int station = 0;
        if (KT_CreateStation(h, 0, &s, &station) != 0) return 0;
    }
    for (const TestVector& tv : base.vectors) {
        const TrueStation& a = base.stations[static_cast<std::size_t>(tv.from - 1)];
        const auto pa = base.True(tv.from), pb = base.True(tv.to);
        KT_VectorBlock block{};
        block.one = 1;
        block.startLatitude = a.lat;
        block.startLongitude = a.lon;
        block.startHeight = a.h;
        for (int k = 0; k < 3; ++k) keltor_layout::SetValue(block.parameters, k, rotation[k]);
        keltor_layout::SetValue(block.parameters, keltor_layout::kScale, scale);
        double v[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        // Solves backwards for the vector by following it and subtracting the miss divided by
        // scale, which must not be 0. With scale 1.0001 and 1000 m, the first end is 0.1 m too far
        // and the vector becomes 999.90001. Small rotations leave a remainder that shrinks with
        // each pass.
        for (int iteration = 0; iteration < 6; ++iteration) {
            block.vectorX = v[0], block.vectorY = v[1], block.vectorZ = v[2];
            if (KT_FollowGPSVector(h, 1, &block) != 0) return 0;
            const auto end = Xyz(block.resultLatitude, block.resultLongitude, block.resultHeight);
            for (int k = 0; k < 3; ++k) v[k] -= (end[k] - pb[k]) / scale;
        }
        KT_GPSModel m = base.Model(tv);
        // Covariance, ids and the shifted from point stay as Model made them; the components are
        // now free of noise, up to what the iteration leaves.
        for (int k = 0; k < 3; ++k) m.delta[k] = v[k];
        int handles[3];
        if (KT_CreateObservation(h, KT_KindGPSVector, &m, 0, handles) != 0) return 0;
    }
    return h;
}

// Sets a parameter group's controls: the parameters it uses and those held at the values.
inline int SetGroupControls(int h, int group, int use, int fixed, const std::array<double, 7>& values)
{
    KT_ParameterGroupInfo info{};
    keltor_layout::WriteInt(info.bytes, keltor_layout::kSolvedBits, use);
    keltor_layout::WriteInt(info.bytes, keltor_layout::kOtherBits, fixed);
    // All seven values are written, whichever of them the two bit masks select.
    for (int k = 0; k < 7; ++k) keltor_layout::SetValue(info, k, values[static_cast<std::size_t>(k)]);
    return KT_SetParameterGroupControls(h, group, &info);
}

}  // namespace keltor_testing
