// Speed of the least-squares state on a static baseline's shape: 3,600 epochs of 11 double
// differences with full cofactors and 40 parameters (3 coordinates and 37 ambiguities), in the
// normal-equation mode and the sequential mode, beside the same problem whitened, accumulated and
// solved with Eigen (LLT of each epoch's cofactors, rank updates, LDLT of the normal matrix and
// its inverse) in the same run. Prints each mode's time over Eigen's.
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"

#include <benchmark/benchmark.h>

#include <eigen3/Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kLsqEpochs = 3600;
constexpr int kLsqRows = 11;
constexpr int kLsqParameters = 40;

// Eigen's copy of an epoch, and the same rows laid out as the estimator fills the state's
// matrices (row by row).
struct LsqEpoch {
    Eigen::MatrixXd A, Q;
    Eigen::VectorXd l;
    std::vector<double> rowsA, rowsQ;
};

const std::vector<LsqEpoch>& lsqProblem()
{
    static const std::vector<LsqEpoch> epochs = [] {
        std::mt19937 random(3600);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        std::vector<LsqEpoch> e(kLsqEpochs);
        // Double differences against one reference: cofactors 2 on the diagonal, 1 elsewhere.
        const Eigen::MatrixXd Q = Eigen::MatrixXd::Constant(kLsqRows, kLsqRows, 1.0) + Eigen::MatrixXd::Identity(kLsqRows, kLsqRows);
        for (int k = 0; k < kLsqEpochs; ++k) {
            LsqEpoch& ep = e[static_cast<std::size_t>(k)];
            ep.A = Eigen::MatrixXd::Zero(kLsqRows, kLsqParameters);
            ep.l.resize(kLsqRows);
            ep.Q = Q;
            const int first = (k / 600) * 5;  // the satellites in view change every 600 epochs
            for (int i = 0; i < kLsqRows; ++i) {
                for (int c = 0; c < 3; ++c) ep.A(i, c) = uniform(random);
                ep.A(i, 3 + (first + i) % (kLsqParameters - 3)) = 1.0;
                ep.l(i) = uniform(random);
            }
            for (int i = 0; i < kLsqRows; ++i) {
                for (int j = 0; j < kLsqParameters; ++j) ep.rowsA.push_back(ep.A(i, j));
                for (int j = 0; j < kLsqRows; ++j) ep.rowsQ.push_back(ep.Q(i, j));
            }
        }
        return e;
    }();
    return epochs;
}

std::map<int, double>& lsqSeconds()
{
    static std::map<int, double> s;
    return s;
}

void lsqKeepFastest(int key, double seconds)
{
    auto it = lsqSeconds().find(key);
    if (it == lsqSeconds().end() || seconds < it->second) lsqSeconds()[key] = seconds;
}

void put(EngineMatrix* m, int rows, int columns, const double* values)
{
    mfill(m, static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns), 0, 0.0);
    for (int i = 0; i < rows; ++i) std::memcpy(m->row[i], values + i * columns, columns * sizeof(double));
}

double enginePass(int mode)
{
    const auto& epochs = lsqProblem();
    double sum = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        LsqState* s = lsq_create(static_cast<std::uint16_t>(mode), kLsqParameters, kLsqRows, 1, 2, 0, 0, 0.95, 3.0);
        mfill(s->x, kLsqParameters, 1, 1, 0.0);
        mfill(s->N, kLsqParameters, kLsqParameters, 1, 0.0);
        for (int j = 0; j < kLsqParameters; ++j) s->N->row[j][j] = 1e4;
        const double sigma = 1.0;
        lsq_close_batch(s, &sigma);
        for (const LsqEpoch& e : epochs) {
            put(s->A, kLsqRows, kLsqParameters, e.rowsA.data());
            put(s->l, kLsqRows, 1, e.l.data());
            put(s->P, kLsqRows, kLsqRows, e.rowsQ.data());
            lsq_solve(s, 0, 0, nullptr, nullptr);
        }
        double factor = 0;
        lsq_results(s, nullptr, nullptr, nullptr, nullptr, nullptr, &factor, nullptr, nullptr);
        sum += s->x->row[0][0] + factor;
        lsq_free(s);
        lsqKeepFastest(mode, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return sum;
}

double eigenPass()
{
    const auto& epochs = lsqProblem();
    double sum = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        Eigen::MatrixXd N = Eigen::MatrixXd::Zero(kLsqParameters, kLsqParameters);
        Eigen::VectorXd u = Eigen::VectorXd::Zero(kLsqParameters);
        for (const LsqEpoch& e : epochs) {
            Eigen::LLT<Eigen::MatrixXd> llt(e.Q);
            const Eigen::MatrixXd Aw = llt.matrixL().solve(e.A);
            const Eigen::VectorXd lw = llt.matrixL().solve(e.l);
            N.selfadjointView<Eigen::Lower>().rankUpdate(Aw.transpose());
            u.noalias() += Aw.transpose() * lw;
        }
        Eigen::LDLT<Eigen::MatrixXd> ldlt(N.selfadjointView<Eigen::Lower>());
        const Eigen::VectorXd x = ldlt.solve(u);
        const Eigen::MatrixXd inverse = ldlt.solve(Eigen::MatrixXd::Identity(kLsqParameters, kLsqParameters));
        sum += x(0) + inverse(0, 0);
        lsqKeepFastest(0, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return sum;
}

// One pass of each in turn, so that all three see the same load of the machine.
void BM_Passes(benchmark::State& state)
{
    lsqProblem();
    double sum = 0;
    for (auto _ : state) sum += enginePass(1) + eigenPass() + enginePass(3);
    benchmark::DoNotOptimize(sum);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("lsq/mode1+eigen/ldlt+lsq/mode3", BM_Passes)->Unit(benchmark::kMillisecond)->Iterations(7);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto peer = lsqSeconds().find(0);
    if (peer == lsqSeconds().end()) return 0;
    std::printf("\n%d epochs x %d rows x %d parameters, full cofactors (fastest of seven passes each, taken in turn):\n", kLsqEpochs,
                kLsqRows, kLsqParameters);
    for (int mode : {1, 3}) {
        const auto e = lsqSeconds().find(mode);
        if (e != lsqSeconds().end())
            std::printf("  mode %d / Eigen LDLT: %.4f s / %.4f s = %.2f\n", mode, e->second, peer->second,
                        e->second / peer->second);
    }
    return 0;
}
