// The adjustment engine on a mixed network of 2,000 stations, two of them held: stations on a
// jittered 50 by 40 grid 1 km apart, 6,000 GPS vectors to neighbours, 3,000 slope distances and
// 1,000 level runs between neighbours, every observation a few millimetres off. Peer: the same
// normal equations assembled from triplets and solved once with Eigen's SimplicialLDLT directly.
// Cases: one engine iteration (no statistics), the adjustment with statistics, and the relative
// errors of every pair an observation joins (request 8 under control 0x1000).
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

namespace keltor_mixed_bench {

// kA and kB are the ellipsoid's semi-axes in metres. Xyz uses them here and Open copies the same
// two values into the engine's datum, so both sides must work on one ellipsoid; changing only one
// of the uses would turn into misclosures.
constexpr double kA = 6378137.0, kB = 6356752.314245179, kDeg = M_PI / 180.0;
constexpr int kColumns = 50, kRows = 40;

// Turns latitude and longitude in degrees and a height above the ellipsoid in metres into
// Earth-centred coordinates. n is the radius of curvature across the meridian; the third
// coordinate shrinks it by 1 - e2 because the ellipsoid is flattened.
std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double e2 = 1 - kB * kB / (kA * kA), lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon), (n * (1 - e2) + h) * std::sin(lat)};
}

struct Station {
    double lat, lon, h;
};
// from and to are station numbers counted from 1, one more than the index in Network::stations.
// The covariance is the upper triangle by rows: xx, xy, xz, yy, yz, zz.
struct Vector {
    int from, to;
    double delta[3], covariance[6];
};
// A slope distance (kind 0x4002) or a level run (0x82) between two stations.
struct Scalar {
    // Station numbers count from 1 here too. value and error are in metres, and error is the
    // standard deviation that the peer turns into the weight 1 / error^2.
    int kind, from, to;
    double value, error;
};

struct Network {
    std::vector<Station> stations;
    std::vector<Vector> vectors;
    std::vector<Scalar> scalars;
    // One generator with a fixed seed feeds every draw, so each run with the same standard library
    // gets the same network. Adding, removing or moving a draw shifts all the later ones, and
    // timings are then of a different network.
    Network()
    {
        std::mt19937 random(2026);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        // Stations go in row by row, so grid place (r, c) has index r * 50 + c. At this latitude a
        // degree is about 111 km north and 76 km east, which makes one step about 1 km and the
        // jitter up to 0.3 km; heights run from 400 to 800 m.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                stations.push_back({46.0 + (r + 0.3 * unit(random)) / 111.0, 7.0 + (c + 0.3 * unit(random)) / 76.0,
                                    600 + 200 * unit(random)});
        // Takes indices from 0 and stores station numbers from 1.
        auto add = [&](int a, int b) {
            Vector v{a + 1, b + 1, {}, {}};
            // s lies between 1 and 5 mm.
            const double s = 0.003 + 0.002 * unit(random);
            // In units of s^2 the diagonal is 1, 1, 4 and the rest 0.2, -0.1, 0.15. Each diagonal
            // term exceeds the sum of the others in its row, so the matrix is positive definite
            // and the peer can invert it.
            v.covariance[0] = s * s, v.covariance[1] = 0.2 * s * s, v.covariance[2] = -0.1 * s * s;
            v.covariance[3] = s * s, v.covariance[4] = 0.15 * s * s, v.covariance[5] = 4 * s * s;
            const auto p = Xyz(stations[static_cast<std::size_t>(a)].lat, stations[static_cast<std::size_t>(a)].lon,
                               stations[static_cast<std::size_t>(a)].h);
            const auto q = Xyz(stations[static_cast<std::size_t>(b)].lat, stations[static_cast<std::size_t>(b)].lon,
                               stations[static_cast<std::size_t>(b)].h);
            for (int k = 0; k < 3; ++k) v.delta[k] = q[static_cast<std::size_t>(k)] - p[static_cast<std::size_t>(k)] + s * normal(random);
            vectors.push_back(v);
        };
        // Right, down and both diagonals, and two to the right or two down.
        const int steps[6][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, 2}, {2, 0}};
        std::vector<std::pair<int, int>> longer;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                for (int k = 0; k < 6; ++k) {
                    const int r2 = r + steps[k][0], c2 = c + steps[k][1];
                    // No step goes up a row, so r2 needs no lower check; c2 needs one because the
                    // step {1, -1} goes left.
                    if (r2 >= kRows || c2 < 0 || c2 >= kColumns) continue;
                    if (k >= 4) longer.emplace_back(r * kColumns + c, r2 * kColumns + c2);
                }
        // Pairs of neighbours in a random order: vectors (6,000 with a chain through every station
        // first, so that each has a start position), then slope distances and level runs.
        std::vector<std::pair<int, int>> pairs;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                for (int k = 0; k < 4; ++k) {
                    const int r2 = r + steps[k][0], c2 = c + steps[k][1];
                    if (r2 >= kRows || c2 < 0 || c2 >= kColumns) continue;
                    pairs.emplace_back(r * kColumns + c, r2 * kColumns + c2);
                }
        // The 7,732 neighbour pairs and the 3,820 longer ones are joined before the shuffle, so
        // each kind of observation gets a mixture of both lengths.
        pairs.insert(pairs.end(), longer.begin(), longer.end());
        std::shuffle(pairs.begin(), pairs.end(), random);
        // A spanning chain first, so that every station has a start position from the vectors.
        for (int i = 0; i + 1 < kRows * kColumns; ++i) add(i, i + 1);
        // k runs on through the three loops, so an entry of pairs serves one observation. The
        // chain supplies 1,999 vectors, leaving 4,001 to draw here; with 3,000 distances and 1,000
        // level runs that takes 8,001 of the 11,552 pairs, so the sizes end the loops and not the
        // list. A pair may still repeat a link of the chain.
        std::size_t k = 0;
        for (; vectors.size() < 6000 && k < pairs.size(); ++k) add(pairs[k].first, pairs[k].second);
        for (; scalars.size() < 3000 && k < pairs.size(); ++k) {
            const auto p = Xyz(stations[static_cast<std::size_t>(pairs[k].first)].lat, stations[static_cast<std::size_t>(pairs[k].first)].lon,
                               stations[static_cast<std::size_t>(pairs[k].first)].h);
            const auto q = Xyz(stations[static_cast<std::size_t>(pairs[k].second)].lat,
                               stations[static_cast<std::size_t>(pairs[k].second)].lon, stations[static_cast<std::size_t>(pairs[k].second)].h);
            const double d = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
            scalars.push_back({0x4002, pairs[k].first + 1, pairs[k].second + 1, d + 0.003 * normal(random), 0.003});
        }
        // The limit is the total of scalars: 3,000 distances are already there, so this adds
        // 1,000.
        for (; scalars.size() < 4000 && k < pairs.size(); ++k) {
            const double dh = stations[static_cast<std::size_t>(pairs[k].second)].h - stations[static_cast<std::size_t>(pairs[k].first)].h;
            scalars.push_back({0x82, pairs[k].first + 1, pairs[k].second + 1, dh + 0.002 * normal(random), 0.002});
        }
    }

    // Opens the network in the engine; the two held stations are opposite corners.
    int Open(int flags) const
    {
        KT_DatumDefinition d{};
        // Seven bytes are the six letters and the closing zero. The semi-axes go in as raw doubles
        // at offsets 64 and 72.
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
            // Only the held corners are given coordinates. The others keep zero masks, so their
            // start positions have to come from KT_ComputeNetwork, which the cases call before
            // they adjust or read positions.
            if (i == 0 || i + 1 == stations.size()) {
                s.fixedMask = s.knownMask = 7;
                s.latitude = stations[i].lat, s.longitude = stations[i].lon, s.ellipsoidalHeight = stations[i].h;
            }
            int number;
            // The number handed back is not used: the observations below name stations as index +
            // 1, so stations must be created in this order and before any observation.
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
        for (const Scalar& o : scalars) {
            KT_TerrestrialObservation r{};
            r.kind = static_cast<std::uint32_t>(o.kind);
            r.stations[0] = o.from, r.stations[1] = o.to;
            r.value = o.value, r.error = o.error;
            int handle1 = 0;
            KT_CreateObservation(handle, o.kind, &r, 0, &handle1);
        }
        return handle;
    }
};

// Built on the first call and shared by all cases, so the cost of generating it is paid once.
// Callers first use it before their timed loops.
const Network& TheNetwork()
{
    static const Network network;
    return network;
}

constexpr int kAll = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;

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
    // Reads the controls back before changing them, so the flags given to Open, reordering
    // included, stay in force and only the three limits differ.
    KT_GetAdjustmentControls(h, &c);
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
    // Also reached after the break, so a failed run closes its network too.
    KT_CloseNetwork(h, 0);
}
// Argument 1 runs with KT_ControlReorder, argument 0 without it.
BENCHMARK(BM_EngineIteration)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The peer: the same normals from the same start positions, assembled and solved once.
void BM_PeerNormals(benchmark::State& state)
{
    const Network& net = TheNetwork();
    // The engine serves here only to supply the start positions; it is closed before timing
    // starts.
    const int h = net.Open(kAll);
    KT_ComputeNetwork(h);
    const int count = static_cast<int>(net.stations.size());
    std::vector<Eigen::Vector3d> position(static_cast<std::size_t>(count));
    std::vector<Eigen::Matrix3d> frame(static_cast<std::size_t>(count));
    // Index of a station's first unknown, or -1 for a held one. With two of 2,000 stations held
    // there are 1,998 * 3 = 5,994 unknowns.
    std::vector<int> first(static_cast<std::size_t>(count), -1);
    std::vector<double> heights(static_cast<std::size_t>(count));
    int unknowns = 0;
    for (int i = 0; i < count; ++i) {
        KT_Station s{};
        KT_GetStationData(h, i + 1, &s);
        const auto p = Xyz(s.latitude, s.longitude, s.ellipsoidalHeight);
        position[static_cast<std::size_t>(i)] = {p[0], p[1], p[2]};
        heights[static_cast<std::size_t>(i)] = s.elevation;
        const double lat = s.latitude * kDeg, lon = s.longitude * kDeg;
        // The columns are north, east and up at the station in Earth-centred axes, so frame *
        // (north, east, up) is a shift in x, y, z.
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
        // An observation between two stations gives at most a 6 by 6 block, hence 36 entries each;
        // held ends give fewer.
        triplets.reserve(net.vectors.size() * 36 + net.scalars.size() * 36);
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
        for (const Vector& v : net.vectors) {
            const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
            Eigen::Matrix3d cov;
            const double* q = v.covariance;
            cov << q[0], q[1], q[2], q[1], q[3], q[4], q[2], q[4], q[5];
            const Eigen::Matrix3d w = cov.inverse();
            Eigen::Matrix<double, 3, 6> a;
            // The vector is position[t] - position[f], so its derivative is minus the frame at the
            // start and plus the frame at the end.
            a.leftCols<3>() = -frame[f];
            a.rightCols<3>() = frame[t];
            const Eigen::Vector3d misclosure = Eigen::Vector3d(v.delta[0], v.delta[1], v.delta[2]) - (position[t] - position[f]);
            const Eigen::Matrix<double, 6, 6> n = a.transpose() * w * a;
            const Eigen::Matrix<double, 6, 1> b = a.transpose() * w * misclosure;
            const int columns[2] = {first[f], first[t]};
            // i / 3 picks the end and i % 3 the component: i = 4 is east at the second station.
            // Rows and columns of held stations are left out, which fixes their corrections at
            // zero.
            for (int i = 0; i < 6; ++i) {
                if (columns[i / 3] < 0) continue;
                rhs(columns[i / 3] + i % 3) += b(i);
                for (int j = 0; j < 6; ++j)
                    if (columns[j / 3] >= 0) triplets.emplace_back(columns[i / 3] + i % 3, columns[j / 3] + j % 3, n(i, j));
            }
        }
        for (const Scalar& o : net.scalars) {
            const std::size_t f = static_cast<std::size_t>(o.from - 1), t = static_cast<std::size_t>(o.to - 1);
            Eigen::Matrix<double, 1, 6> a = Eigen::Matrix<double, 1, 6>::Zero();
            double misclosure;
            if (o.kind == 0x82) {
                // Heights: the separations are held, so the elevation moves with the height.
                a(0, 2) = -1, a(0, 5) = 1;
                misclosure = o.value - (heights[t] - heights[f]);
            } else {
                const Eigen::Vector3d d = position[t] - position[f];
                // A distance changes by the shift along the line's unit vector, so g is projected
                // on each end's frame. The ends must not coincide, or the division by the norm
                // fails.
                const Eigen::RowVector3d g = (d / d.norm()).transpose();
                a.leftCols<3>() = -g * frame[f];
                a.rightCols<3>() = g * frame[t];
                misclosure = o.value - d.norm();
            }
            // An error of 0.002 m gives a weight of 250,000, one of 0.003 m about 111,111.
            const double w = 1.0 / (o.error * o.error);
            const int columns[2] = {first[f], first[t]};
            for (int i = 0; i < 6; ++i) {
                if (columns[i / 3] < 0) continue;
                rhs(columns[i / 3] + i % 3) += w * a(0, i) * misclosure;
                for (int j = 0; j < 6; ++j)
                    if (columns[j / 3] >= 0) triplets.emplace_back(columns[i / 3] + i % 3, columns[j / 3] + j % 3, w * a(0, i) * a(0, j));
            }
        }
        Eigen::SparseMatrix<double> normals(unknowns, unknowns);
        // Sums entries that fall on the same row and column, which the assembly relies on, since
        // many observations share a station.
        normals.setFromTriplets(triplets.begin(), triplets.end());
        // The constructor does the ordering and the factorisation, so every pass pays for both,
        // unlike an engine network that is adjusted again.
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(normals);
        Eigen::VectorXd dx = solver.solve(rhs);
        benchmark::DoNotOptimize(dx.data());
    }
}
BENCHMARK(BM_PeerNormals)->Unit(benchmark::kMillisecond);

// The adjustment with statistics from the computed start positions.
void BM_Adjustment(benchmark::State& state)
{
    const Network& net = TheNetwork();
    // Keeps the limits from Open, up to 10 iterations with an end tolerance of 1e-5.
    const int h = net.Open(kAll | 0x1000);
    KT_ComputeNetwork(h);
    for (auto _ : state) {
        if (KT_AdjustNetwork(h) != 0) {
            state.SkipWithError("adjustment failed");
            break;
        }
    }
    KT_CloseNetwork(h, 0);
}
BENCHMARK(BM_Adjustment)->Unit(benchmark::kMillisecond)->Iterations(2);

// The relative errors of every pair an observation joins, after one adjustment.
void BM_RelativeErrorsOfObservedPairs(benchmark::State& state)
{
    const Network& net = TheNetwork();
    const int h = net.Open(kAll | 0x1000);
    KT_ComputeNetwork(h);
    // Runs before the loop, so the adjustment is not timed. After SkipWithError here the timed
    // loop is not entered, but the network is still closed below.
    if (KT_AdjustNetwork(h) != 0) state.SkipWithError("adjustment failed");
    std::vector<std::pair<int, int>> pairs;
    for (const Vector& v : net.vectors) pairs.emplace_back(v.from, v.to);
    for (const Scalar& o : net.scalars) pairs.emplace_back(o.from, o.to);
    for (auto _ : state) {
        int computed = 0;
        for (const auto& p : pairs) {
            KT_RelativeErrors r{};
            // A pair counts only if the call returns 0 and the computed bit is set; a single miss
            // among the 10,000 marks the case as failed.
            if (KT_GetRelativeAdjustmentErrors(h, p.first, p.second, 8, &r) == 0 && (r.status & KT_RelativeComputed)) ++computed;
        }
        if (computed != static_cast<int>(pairs.size())) state.SkipWithError("a pair was not computed");
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    KT_CloseNetwork(h, 0);
}
BENCHMARK(BM_RelativeErrorsOfObservedPairs)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace keltor_mixed_bench

// Defines main, so it has to stand outside the namespace.
BENCHMARK_MAIN();
