// The adjustment engine against a sparse direct solver of another library: SciPy's SuperLU
// (scipy.sparse.linalg.splu with the minimum degree ordering of A^T + A) on the same normal
// equations, timed by python3 in the same run. Two networks of 2,000 stations on a jittered 50 by
// 40 grid 1 km apart, two opposite corners held:
// - GNSS: 6,000 vectors to neighbours, each a few millimetres off;
// - terrestrial: slope distances to the right and lower neighbours, a horizontal angle at every
//   station between them, and level runs along the rows and the first column (about 7,800
//   observations).
// Cases: one engine iteration (assembly, factorisation and solution of the normals, and the update
// of the stations) of a network adjusted again, which keeps the analysis of the normals' pattern
// and its buffers from the adjustment before; the same of a network adjusted for the first time
// (the analysis included); and the peer's ordering, factorisation and solution alone of the
// normals assembled here the same way, as manual times.
#include "adjustment-engine/Keltor.h"

#include <benchmark/benchmark.h>
#include <eigen3/Eigen/Dense>
#include <eigen3/Eigen/SparseCore>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace keltor_sparse_peer_bench {

constexpr double kA = 6378137.0, kB = 6356752.314245179, kDeg = M_PI / 180.0, kArcSecond = kDeg / 3600.0;
constexpr int kColumns = 50, kRows = 40;

std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double e2 = 1 - kB * kB / (kA * kA), lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon), (n * (1 - e2) + h) * std::sin(lat)};
}

Eigen::Matrix3d Frame(double latDeg, double lonDeg)
{
    const double lat = latDeg * kDeg, lon = lonDeg * kDeg;
    Eigen::Matrix3d f;
    f << -std::sin(lat) * std::cos(lon), -std::sin(lon), std::cos(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lon),
        std::cos(lat) * std::sin(lon), std::cos(lat), 0, std::sin(lat);
    return f;
}

struct Station {
    double lat, lon, h;
};
struct Vector {
    int from, to;
    double delta[3], covariance[6];
};
struct Terrestrial {
    int kind, a, b, c;  // a angle: backsight a, instrument b, foresight c; else from a to b
    double value, error;
};

struct Network {
    std::vector<Station> stations;
    std::vector<Vector> vectors;
    std::vector<Terrestrial> terrestrial;
    std::mt19937 random{2026};

    explicit Network(bool gnss)
    {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                stations.push_back({46.0 + (r + 0.3 * unit(random)) / 111.0, 7.0 + (c + 0.3 * unit(random)) / 76.0,
                                    600 + 200 * unit(random)});
        if (gnss)
            MakeVectors();
        else
            MakeTerrestrial();
    }
    int Index(int r, int c) const { return r * kColumns + c; }
    Eigen::Vector3d Position(int s) const
    {
        const Station& t = stations[static_cast<std::size_t>(s)];
        const auto p = Xyz(t.lat, t.lon, t.h);
        return {p[0], p[1], p[2]};
    }
    void MakeVectors()
    {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        auto add = [&](int a, int b) {
            Vector v{a + 1, b + 1, {}, {}};
            const double s = 0.003 + 0.002 * unit(random);
            v.covariance[0] = s * s, v.covariance[1] = 0.2 * s * s, v.covariance[2] = -0.1 * s * s;
            v.covariance[3] = s * s, v.covariance[4] = 0.15 * s * s, v.covariance[5] = 4 * s * s;
            const Eigen::Vector3d d = Position(b) - Position(a);
            for (int k = 0; k < 3; ++k) v.delta[k] = d(k) + s * normal(random);
            vectors.push_back(v);
        };
        // Right, down and one diagonal, then longer ones two to the right to make 6,000.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                if (c + 1 < kColumns) add(Index(r, c), Index(r, c + 1));
                if (r + 1 < kRows) add(Index(r, c), Index(r + 1, c));
                if (r + 1 < kRows && c + 1 < kColumns) add(Index(r, c), Index(r + 1, c + 1));
            }
        for (int r = 0; r < kRows && vectors.size() < 6000; ++r)
            for (int c = 0; c + 2 < kColumns && vectors.size() < 6000; c += 2) add(Index(r, c), Index(r, c + 2));
    }
    double Direction(int from, int to) const
    {
        const Station& s = stations[static_cast<std::size_t>(from)];
        const Eigen::Vector3d d = Frame(s.lat, s.lon).transpose() * (Position(to) - Position(from));
        return std::atan2(d(1), d(0));
    }
    void MakeTerrestrial()
    {
        std::normal_distribution<double> normal(0.0, 1.0);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const int s = Index(r, c);
                const int right = c + 1 < kColumns ? Index(r, c + 1) : -1, down = r + 1 < kRows ? Index(r + 1, c) : -1;
                for (int to : {right, down}) {
                    if (to < 0) continue;
                    const double d = (Position(to) - Position(s)).norm();
                    terrestrial.push_back({KT_KindDistance, s + 1, to + 1, 0, d + 0.002 * normal(random), 0.002});
                }
                if (right >= 0 && down >= 0) {
                    double angle = (Direction(s, down) - Direction(s, right)) / kDeg;
                    if (angle < 0) angle += 360;
                    terrestrial.push_back({KT_KindAngle, right + 1, s + 1, down + 1, angle + 2.0 / 3600 * normal(random), 2.0});
                }
                // Level runs along the rows and down the first column reach every station.
                const Station &a = stations[static_cast<std::size_t>(s)];
                for (int to : {right, c == 0 ? down : -1}) {
                    if (to < 0) continue;
                    const Station& b = stations[static_cast<std::size_t>(to)];
                    terrestrial.push_back({KT_KindHeightDifference, s + 1, to + 1, 0, b.h - a.h + 0.002 * normal(random), 0.002});
                }
            }
    }
    bool Held(int s) const { return s == 0 || s + 1 == static_cast<int>(stations.size()); }

    // Opens the network in the engine: every station known at its true place (the free ones a
    // few centimetres off), the corners held.
    int Open() const
    {
        KT_DatumDefinition d{};
        std::memcpy(d.bytes, "ADJUST", 7);
        std::memcpy(d.bytes + 64, &kA, 8);
        std::memcpy(d.bytes + 72, &kB, 8);
        int handle = 0;
        KT_OpenEmptyNetwork(0, "", nullptr, &d, &handle, "");
        KT_AdjustmentControls c{};
        c.flags = KT_ControlPositions | KT_ControlHeights;
        c.maximumIterations = 1;
        c.endTolerance = 1e-12;
        c.lastDitchTolerance = 1e9;
        KT_SetAdjustmentControls(handle, &c);
        for (std::size_t i = 0; i < stations.size(); ++i) {
            KT_Station s{};
            std::snprintf(s.name, sizeof s.name, "%zu", i + 1);
            const bool held = Held(static_cast<int>(i));
            s.knownMask = 15;
            s.fixedMask = held ? 15 : 0;
            s.latitude = stations[i].lat + (held ? 0 : 2e-7);
            s.longitude = stations[i].lon - (held ? 0 : 2e-7);
            s.ellipsoidalHeight = stations[i].h + (held ? 0 : 0.02);
            s.elevation = s.ellipsoidalHeight;
            int number;
            KT_CreateStation(handle, 0, &s, &number);
        }
        for (const Vector& v : vectors) {
            KT_GPSModel m{};
            m.fromStation = v.from, m.toStation = v.to;
            for (int k = 0; k < 3; ++k) m.delta[k] = v.delta[k];
            for (int k = 0; k < 6; ++k) m.covariance[k] = v.covariance[k];
            const Eigen::Vector3d p = Position(v.from - 1);
            for (int k = 0; k < 3; ++k) m.fromXYZ[k] = p(k);
            int handles[3];
            KT_CreateObservation(handle, KT_KindGPSVector, &m, 0, handles);
        }
        for (const Terrestrial& t : terrestrial) {
            KT_TerrestrialObservation r{};
            r.kind = static_cast<std::uint32_t>(t.kind);
            r.stations[0] = t.a, r.stations[1] = t.b, r.stations[2] = t.c;
            r.value = t.value;
            r.error = t.error;
            r.temperature = 20;
            r.pressure = 1013;
            int handles[1];
            KT_CreateObservation(handle, t.kind, &r, 0, handles);
        }
        return handle;
    }

    // The normals of one iteration at the true positions, three unknowns (north, east, up) per
    // free station, in the lower triangle.
    Eigen::SparseMatrix<double> Normals(Eigen::VectorXd& rhs) const
    {
        const int count = static_cast<int>(stations.size());
        std::vector<int> first(static_cast<std::size_t>(count), -1);
        std::vector<Eigen::Matrix3d> frames(static_cast<std::size_t>(count));
        int unknowns = 0;
        for (int i = 0; i < count; ++i) {
            frames[static_cast<std::size_t>(i)] = Frame(stations[static_cast<std::size_t>(i)].lat, stations[static_cast<std::size_t>(i)].lon);
            if (!Held(i)) {
                first[static_cast<std::size_t>(i)] = unknowns;
                unknowns += 3;
            }
        }
        std::vector<Eigen::Triplet<double>> triplets;
        rhs = Eigen::VectorXd::Zero(unknowns);
        // Adds rows a (one per observation, over the three components of up to three stations)
        // with their weight matrix.
        auto add = [&](const std::vector<int>& ends, const Eigen::MatrixXd& a, const Eigen::MatrixXd& w, const Eigen::VectorXd& misclosure) {
            const Eigen::MatrixXd n = a.transpose() * w * a;
            const Eigen::VectorXd b = a.transpose() * w * misclosure;
            for (Eigen::Index i = 0; i < a.cols(); ++i) {
                const int ci = first[static_cast<std::size_t>(ends[static_cast<std::size_t>(i / 3)])];
                if (ci < 0) continue;
                rhs(ci + i % 3) += b(i);
                for (Eigen::Index j = 0; j < a.cols(); ++j) {
                    const int cj = first[static_cast<std::size_t>(ends[static_cast<std::size_t>(j / 3)])];
                    if (cj >= 0 && cj + j % 3 <= ci + i % 3) triplets.emplace_back(ci + i % 3, cj + j % 3, n(i, j));
                }
            }
        };
        for (const Vector& v : vectors) {
            const int f = v.from - 1, t = v.to - 1;
            Eigen::Matrix3d cov;
            const double* q = v.covariance;
            cov << q[0], q[1], q[2], q[1], q[3], q[4], q[2], q[4], q[5];
            Eigen::MatrixXd a(3, 6);
            a.leftCols(3) = -frames[static_cast<std::size_t>(f)];
            a.rightCols(3) = frames[static_cast<std::size_t>(t)];
            const Eigen::VectorXd misclosure = Eigen::Vector3d(v.delta[0], v.delta[1], v.delta[2]) - (Position(t) - Position(f));
            add({f, t}, a, cov.inverse(), misclosure);
        }
        for (const Terrestrial& o : terrestrial) {
            if (o.kind == KT_KindDistance || o.kind == KT_KindHeightDifference) {
                const int f = o.a - 1, t = o.b - 1;
                Eigen::MatrixXd a = Eigen::MatrixXd::Zero(1, 6);
                double computed;
                if (o.kind == KT_KindDistance) {
                    const Eigen::Vector3d d = Position(t) - Position(f);
                    computed = d.norm();
                    const Eigen::Vector3d u = d / computed;
                    a.block(0, 0, 1, 3) = -(frames[static_cast<std::size_t>(f)].transpose() * u).transpose();
                    a.block(0, 3, 1, 3) = (frames[static_cast<std::size_t>(t)].transpose() * u).transpose();
                } else {
                    computed = stations[static_cast<std::size_t>(t)].h - stations[static_cast<std::size_t>(f)].h;
                    a(0, 2) = -1, a(0, 5) = 1;
                }
                add({f, t}, a, Eigen::MatrixXd::Constant(1, 1, 1.0 / (o.error * o.error)), Eigen::VectorXd::Constant(1, o.value - computed));
            } else {
                const int back = o.a - 1, at = o.b - 1, fore = o.c - 1;
                const Eigen::Matrix3d& fa = frames[static_cast<std::size_t>(at)];
                Eigen::MatrixXd a = Eigen::MatrixXd::Zero(1, 9);
                auto direction = [&](int to, double sign, int column) {
                    const Eigen::Vector3d d = fa.transpose() * (Position(to) - Position(at));
                    const double r2 = d(0) * d(0) + d(1) * d(1);
                    const Eigen::Vector3d g(-d(1) / r2, d(0) / r2, 0);  // by the local north and east of the target
                    a.block(0, column, 1, 3) += sign * (frames[static_cast<std::size_t>(to)].transpose() * fa * g).transpose();
                    a.block(0, 3, 1, 3) -= sign * g.transpose();
                };
                direction(fore, 1, 6);
                direction(back, -1, 0);
                double computed = Direction(at, fore) - Direction(at, back);
                if (computed < 0) computed += 2 * M_PI;
                const double w = 1.0 / ((o.error * kArcSecond) * (o.error * kArcSecond));
                add({back, at, fore}, a, Eigen::MatrixXd::Constant(1, 1, w), Eigen::VectorXd::Constant(1, o.value * kDeg - computed));
            }
        }
        Eigen::SparseMatrix<double> normals(unknowns, unknowns);
        normals.setFromTriplets(triplets.begin(), triplets.end());
        return normals;
    }
};

const Network& Gnss()
{
    static const Network network(true);
    return network;
}
const Network& Mixed()
{
    static const Network network(false);
    return network;
}

const Network& Of(benchmark::State& state) { return state.range(0) ? Gnss() : Mixed(); }

// One engine iteration from the start positions.
void BM_EngineIteration(benchmark::State& state)
{
    const int h = Of(state).Open();
    if (KT_ComputeNetwork(h) != 0) state.SkipWithError("no start positions");
    for (auto _ : state) {
        const int status = KT_AdjustNetwork(h);
        if (status != 0) {
            std::fprintf(stderr, "adjustment status %d\n", status);
            state.SkipWithError("adjustment failed");
            break;
        }
    }
    KT_CloseNetwork(h, 0);
    state.SetLabel(state.range(0) ? "GNSS" : "terrestrial");
}
// As the peer's figure, the best of the repetitions counts.
BENCHMARK(BM_EngineIteration)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// One engine iteration of a network adjusted for the first time: the analysis of the normals'
// pattern and the buffers' allocation, which later adjustments of the same network keep, included.
void BM_EngineFirstIteration(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const int h = Of(state).Open();
        if (KT_ComputeNetwork(h) != 0) state.SkipWithError("no start positions");
        state.ResumeTiming();
        const int status = KT_AdjustNetwork(h);
        state.PauseTiming();
        KT_CloseNetwork(h, 0);
        state.ResumeTiming();
        if (status != 0) {
            state.SkipWithError("adjustment failed");
            break;
        }
    }
    state.SetLabel(state.range(0) ? "GNSS" : "terrestrial");
}
BENCHMARK(BM_EngineFirstIteration)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// The peer: SuperLU's factorisation and solution of the same normals, the best of five, as
// python3 measures it around the two calls.
void BM_ScipySplu(benchmark::State& state)
{
    Eigen::VectorXd rhs;
    const Eigen::SparseMatrix<double> normals = Of(state).Normals(rhs);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("keltor_peer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "normals.mtx");
        out.precision(17);
        out << "%%MatrixMarket matrix coordinate real symmetric\n" << normals.rows() << ' ' << normals.cols() << ' ' << normals.nonZeros() << '\n';
        for (int k = 0; k < normals.outerSize(); ++k)
            for (Eigen::SparseMatrix<double>::InnerIterator it(normals, k); it; ++it) out << it.row() + 1 << ' ' << it.col() + 1 << ' ' << it.value() << '\n';
        std::ofstream b(folder / "rhs.txt");
        b.precision(17);
        for (Eigen::Index i = 0; i < rhs.size(); ++i) b << rhs(i) << '\n';
    }
    const std::string script = R"(
import sys, time, numpy, scipy.io, scipy.sparse.linalg as la
a = scipy.io.mmread(sys.argv[1] + '/normals.mtx').tocsc()
b = numpy.loadtxt(sys.argv[1] + '/rhs.txt')
best = 1e9
for _ in range(5):
    t = time.perf_counter()
    x = la.splu(a, permc_spec='MMD_AT_PLUS_A').solve(b)
    best = min(best, time.perf_counter() - t)
print(best, numpy.linalg.norm(a @ x - b) / numpy.linalg.norm(b))
)";
    std::ofstream(folder / "peer.py") << script;
    const std::string command = "/usr/bin/python3 '" + (folder / "peer.py").string() + "' '" + folder.string() + "'";
    double seconds = 0, residual = 0;
    if (FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf", &seconds, &residual) != 2) seconds = 0;
        pclose(p);
    }
    std::filesystem::remove_all(folder);
    if (!(seconds > 0)) state.SkipWithError("python3 with SciPy did not answer");
    for (auto _ : state) state.SetIterationTime(seconds);
    state.counters["unknowns"] = static_cast<double>(normals.rows());
    state.counters["residual"] = residual;
    state.SetLabel(state.range(0) ? "GNSS" : "terrestrial");
}
BENCHMARK(BM_ScipySplu)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace keltor_sparse_peer_bench

BENCHMARK_MAIN();
