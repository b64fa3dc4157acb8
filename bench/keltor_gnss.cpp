// The adjustment engine on a GPS network of 2,000 stations and 10,000 vectors, two of them held:
// stations on a jittered 50 by 40 grid 1 km apart, each joined to up to five neighbours, every
// vector a few millimetres off. Peer: the same normal equations assembled from triplets and
// solved once with Eigen's SimplicialLDLT directly. Cases: one engine iteration (no statistics),
// and the whole run (start positions, adjustment, every station's results), each with and without
// control 0x200 (the engine orders the normals to reduce fill either way).
#include "adjustment-engine/Keltor.h"

#include <eigen3/Eigen/Dense>
#include <eigen3/Eigen/OrderingMethods>
#include <eigen3/Eigen/SparseCholesky>
#include <eigen3/Eigen/SparseCore>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace keltor_gnss_bench {

constexpr double kA = 6378137.0, kB = 6356752.314245179, kDeg = M_PI / 180.0;
constexpr int kColumns = 50, kRows = 40;

// Geodetic degrees and metres to earth-centred X, Y, Z. n is the radius of curvature across the
// meridian. At latitude, longitude and height 0 it equals kA and the result is (6378137, 0, 0); at
// the pole n * (1 - e2) comes to kB.
std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double e2 = 1 - kB * kB / (kA * kA), lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon), (n * (1 - e2) + h) * std::sin(lat)};
}

struct Station {
    double lat, lon, h;
};
// Station numbers count from 1, as in the engine, so indexing the stations takes one off. The
// covariance is the upper triangle by rows: xx, xy, xz, yy, yz, zz.
struct Vector {
    int from, to;
    double delta[3], covariance[6];
};

struct Network {
    std::vector<Station> stations;
    std::vector<Vector> vectors;
    Network()
    {
        // The fixed seed gives the same network in each run. All draws come from this one
        // generator, so adding, dropping or moving a draw changes everything after it.
        std::mt19937 random(2026);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        // 1/111 of a degree of latitude and, near 46 degrees, 1/76 of a degree of longitude are
        // each about 1 km. The jitter moves a station by up to 0.3 of that. Station (r, c) lands
        // at index r * kColumns + c, which the joins below rely on.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                stations.push_back({46.0 + (r + 0.3 * unit(random)) / 111.0, 7.0 + (c + 0.3 * unit(random)) / 76.0,
                                    600 + 200 * unit(random)});
        // Takes indices from 0 and stores numbers from 1. The vector is the difference of the true
        // positions plus noise.
        auto add = [&](int a, int b) {
            Vector v{a + 1, b + 1, {}, {}};
            // Between 1 and 5 mm. At 3 mm the xx variance is 9e-6, the xy covariance 1.8e-6 and
            // the zz variance 3.6e-5 square metres.
            const double s = 0.003 + 0.002 * unit(random);
            v.covariance[0] = s * s, v.covariance[1] = 0.2 * s * s, v.covariance[2] = -0.1 * s * s;
            v.covariance[3] = s * s, v.covariance[4] = 0.15 * s * s, v.covariance[5] = 4 * s * s;
            const auto p = Xyz(stations[static_cast<std::size_t>(a)].lat, stations[static_cast<std::size_t>(a)].lon,
                               stations[static_cast<std::size_t>(a)].h);
            const auto q = Xyz(stations[static_cast<std::size_t>(b)].lat, stations[static_cast<std::size_t>(b)].lon,
                               stations[static_cast<std::size_t>(b)].h);
            for (int k = 0; k < 3; ++k) v.delta[k] = q[static_cast<std::size_t>(k)] - p[static_cast<std::size_t>(k)] + s * normal(random);
            vectors.push_back(v);
        };
        // Right, down and both diagonals, then a random choice of the ones two to the right or
        // two down to make 10,000.
        const int steps[6][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, 2}, {2, 0}};
        std::vector<std::pair<int, int>> longer;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                for (int k = 0; k < 6; ++k) {
                    const int r2 = r + steps[k][0], c2 = c + steps[k][1];
                    // No step goes up a row, so r2 needs no lower check, but the second diagonal
                    // can leave the grid on the left.
                    if (r2 >= kRows || c2 < 0 || c2 >= kColumns) continue;
                    if (k < 4)
                        add(r * kColumns + c, r2 * kColumns + c2);
                    else
                        longer.emplace_back(r * kColumns + c, r2 * kColumns + c2);
                }
        // The four short steps give 1960 + 1950 + 2 * 1911 = 7732 vectors. The first 2268 of the
        // 3820 shuffled longer ones fill up the rest.
        std::shuffle(longer.begin(), longer.end(), random);
        for (std::size_t k = 0; vectors.size() < 10000 && k < longer.size(); ++k) add(longer[k].first, longer[k].second);
    }

    // Opens the network in the engine; the two held stations are opposite corners.
    int Open(int flags) const
    {
        // The definition is a plain block of bytes: the name with its closing zero at the start,
        // and the two semi-axes as doubles at offsets 64 and 72. memcpy puts them there without
        // assuming any alignment.
        KT_DatumDefinition d{};
        std::memcpy(d.bytes, "ADJUST", 7);
        std::memcpy(d.bytes + 64, &kA, 8);
        std::memcpy(d.bytes + 72, &kB, 8);
        int handle = 0;
        KT_OpenEmptyNetwork(0, "", nullptr, &d, &handle, "");
        KT_AdjustmentControls c{};
        c.flags = flags;
        c.maximumIterations = 10;
        c.endTolerance = 1e-5;
        KT_SetAdjustmentControls(handle, &c);
        for (std::size_t i = 0; i < stations.size(); ++i) {
            KT_Station s{};
            std::snprintf(s.name, sizeof s.name, "%zu", i + 1);
            // 7 sets three bits, one for each coordinate. The other stations are created with
            // empty masks and no coordinates, so KT_ComputeNetwork has to run before their
            // positions can be used.
            if (i == 0 || i + 1 == stations.size()) {
                s.fixedMask = s.knownMask = 7;
                s.latitude = stations[i].lat, s.longitude = stations[i].lon, s.ellipsoidalHeight = stations[i].h;
            }
            int number;
            // The number given back is not used: vectors refer to stations by index + 1, so
            // stations have to be created in this order and before any observation.
            KT_CreateStation(handle, 0, &s, &number);
        }
        for (const Vector& v : vectors) {
            KT_GPSModel m{};
            m.fromStation = v.from, m.toStation = v.to;
            for (int k = 0; k < 3; ++k) m.delta[k] = v.delta[k];
            for (int k = 0; k < 6; ++k) m.covariance[k] = v.covariance[k];
            const auto p = Xyz(stations[static_cast<std::size_t>(v.from - 1)].lat, stations[static_cast<std::size_t>(v.from - 1)].lon,
                               stations[static_cast<std::size_t>(v.from - 1)].h);
            for (int k = 0; k < 3; ++k) m.fromXYZ[k] = p[static_cast<std::size_t>(k)];
            int handles[3];
            KT_CreateObservation(handle, KT_KindGPSVector, &m, 0, handles);
        }
        return handle;
    }
};

const Network& TheNetwork()
{
    static const Network network;
    return network;
}

constexpr int kAll = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;

// The benchmark's argument chooses the case: Arg(1) adds the flag, Arg(0) leaves the flags alone.
void Reorder(benchmark::State& state, int& flags) { flags |= state.range(0) ? KT_ControlReorder : 0; }

// One iteration of the engine from the computed start positions, without statistics: the network
// adjusted again, keeping the analysis of its normals' pattern and its buffers from the call before.
void BM_EngineIteration(benchmark::State& state)
{
    int flags = KT_ControlPositions | KT_ControlHeights;
    Reorder(state, flags);
    const int h = TheNetwork().Open(flags);
    KT_ComputeNetwork(h);
    KT_AdjustmentControls c{};
    // Read back first, so that the flags given to Open survive and just the limits change.
    KT_GetAdjustmentControls(h, &c);
    // One iteration per call, so each pass of the timed loop measures a single one.
    c.maximumIterations = 1;
    c.endTolerance = 1e-12;
    c.lastDitchTolerance = 1e9;
    KT_SetAdjustmentControls(h, &c);
    for (auto _ : state) {
        const int status = KT_AdjustNetwork(h);
        if (status != 0) {
            std::fprintf(stderr, "adjustment status %d\n", status);
            state.SkipWithError("adjustment failed");
            break;
        }
    }
    KT_CloseNetwork(h, 0);
}
BENCHMARK(BM_EngineIteration)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The peer: the same normals from the same start positions, assembled and solved once.
void BM_PeerNormals(benchmark::State& state)
{
    const Network& net = TheNetwork();
    // The engine is opened here just for its start positions; these are copied out and the network
    // closed before the timing begins.
    const int h = net.Open(kAll);
    KT_ComputeNetwork(h);
    const int count = static_cast<int>(net.stations.size());
    std::vector<Eigen::Vector3d> position(static_cast<std::size_t>(count));
    // The columns of each matrix are the north, east and up directions at the station in X, Y, Z.
    // At latitude and longitude 0 they are (0, 0, 1), (0, 1, 0) and (1, 0, 0).
    std::vector<Eigen::Matrix3d> frame(static_cast<std::size_t>(count));
    // The first unknown of each station, or -1 for a held one. Station 1 is held, station 2 starts
    // at 0, station 3 at 3, and the 1998 free stations make 5994 unknowns.
    std::vector<int> first(static_cast<std::size_t>(count), -1);
    int unknowns = 0;
    for (int i = 0; i < count; ++i) {
        KT_Station s{};
        KT_GetStationData(h, i + 1, &s);
        const auto p = Xyz(s.latitude, s.longitude, s.ellipsoidalHeight);
        position[static_cast<std::size_t>(i)] = {p[0], p[1], p[2]};
        const double lat = s.latitude * kDeg, lon = s.longitude * kDeg;
        frame[static_cast<std::size_t>(i)] << -std::sin(lat) * std::cos(lon), -std::sin(lon), std::cos(lat) * std::cos(lon),
            -std::sin(lat) * std::sin(lon), std::cos(lon), std::cos(lat) * std::sin(lon), std::cos(lat), 0, std::sin(lat);
        if (!s.fixedMask) {
            first[static_cast<std::size_t>(i)] = unknowns;
            unknowns += 3;
        }
    }
    KT_CloseNetwork(h, 0);
    for (auto _ : state) {
        std::vector<Eigen::Triplet<double>> triplets;
        // A vector adds at most 6 x 6 entries, fewer when it touches a held station, so the list
        // does not have to grow.
        triplets.reserve(net.vectors.size() * 36);
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
        for (const Vector& v : net.vectors) {
            const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
            Eigen::Matrix3d cov;
            const double* q = v.covariance;
            cov << q[0], q[1], q[2], q[1], q[3], q[4], q[2], q[4], q[5];
            const Eigen::Matrix3d w = cov.inverse();
            Eigen::Matrix<double, 3, 6> a;
            // The computed vector is "to" minus "from", hence the minus sign for the "from"
            // station. The frames turn north, east and up corrections into X, Y, Z.
            a.leftCols<3>() = -frame[f];
            a.rightCols<3>() = frame[t];
            // Observed minus computed, so the solution is the correction to add to the start
            // positions.
            const Eigen::Vector3d misclosure = Eigen::Vector3d(v.delta[0], v.delta[1], v.delta[2]) - (position[t] - position[f]);
            const Eigen::Matrix<double, 6, 6> n = a.transpose() * w * a;
            const Eigen::Matrix<double, 6, 1> b = a.transpose() * w * misclosure;
            const int columns[2] = {first[f], first[t]};
            for (int i = 0; i < 6; ++i) {
                // i / 3 picks the station and i % 3 the axis: i = 4 is the east component of the
                // "to" station. Rows and columns of held stations are left out, which keeps those
                // stations where they are.
                if (columns[i / 3] < 0) continue;
                rhs(columns[i / 3] + i % 3) += b(i);
                for (int j = 0; j < 6; ++j)
                    if (columns[j / 3] >= 0) triplets.emplace_back(columns[i / 3] + i % 3, columns[j / 3] + j % 3, n(i, j));
            }
        }
        Eigen::SparseMatrix<double> normals(unknowns, unknowns);
        // Entries at the same place are added up here; this is how the vectors meeting at a
        // station combine.
        normals.setFromTriplets(triplets.begin(), triplets.end());
        // The constructor orders, analyses and factors the matrix, so the peer pays for the
        // analysis in each iteration.
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(normals);
        Eigen::VectorXd dx = solver.solve(rhs);
        benchmark::DoNotOptimize(dx.data());
    }
}
BENCHMARK(BM_PeerNormals)->Unit(benchmark::kMillisecond);

// Start positions, the adjustment with statistics, and every station's results.
void BM_WholeRun(benchmark::State& state)
{
    int flags = kAll;
    Reorder(state, flags);
    const Network& net = TheNetwork();
    int iterations = 0;
    for (auto _ : state) {
        // Building the network is kept out of the time. A new one is opened for each iteration, so
        // every run begins from stations without positions.
        state.PauseTiming();
        const int h = net.Open(flags);
        state.ResumeTiming();
        if (KT_ComputeNetwork(h) != 0 || KT_AdjustNetwork(h) != 0) {
            state.SkipWithError("adjustment failed");
            break;
        }
        for (int s = 1; s <= KT_GetNumberOfStations(h); ++s) {
            KT_StationResults r{};
            KT_GetStationAdjustResults(h, s, &r);
            benchmark::DoNotOptimize(r.values[0]);
        }
        KT_NetworkResults n{};
        KT_GetNetworkAdjustResults(h, 0, &n);
        // The count from the last run, reported as a counter to show how many steps the measured
        // time covers.
        iterations = n.iterations;
        state.PauseTiming();
        KT_CloseNetwork(h, 0);
        state.ResumeTiming();
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_WholeRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace keltor_gnss_bench

BENCHMARK_MAIN();
