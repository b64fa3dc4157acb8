// Speed of the integer candidate search on 14 ambiguities (a consistent float solution drawn from
// a covariance of condition 1e3, sigma below a cycle, windows of one cycle), beside the RTKLIB
// library's lambda on the same problem when libRTKLib.so.1 (librtklib1) can be loaded. Two rows
// of ours: the search alone on the table as it stands, and the search as a run does it, the
// table decorrelated by the search tables' integer Gauss transformations first and the
// candidates mapped back after (lambda decorrelates and maps back inside). Prints each row's time
// over lambda's (the goal is at most 2) and whether the decorrelated search's best two integer
// vectors and their quadratic forms agree with lambda's.
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/phase/fsearch.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kDim = 14;

using LambdaFn = int (*)(int, int, const double*, const double*, double*, double*);

struct SearchProblem {
    std::vector<double> x, Q;
    SearchProblem()
    {
        std::mt19937 rng(1414);
        std::normal_distribution<double> g;
        std::vector<double> V(kDim * kDim);
        for (double& v : V)
            v = g(rng);
        for (int i = 0; i < kDim; ++i) {
            for (int j = 0; j < i; ++j) {
                double dot = 0;
                for (int k = 0; k < kDim; ++k)
                    dot += V[i * kDim + k] * V[j * kDim + k];
                for (int k = 0; k < kDim; ++k)
                    V[i * kDim + k] -= dot * V[j * kDim + k];
            }
            double n = 0;
            for (int k = 0; k < kDim; ++k)
                n += V[i * kDim + k] * V[i * kDim + k];
            for (int k = 0; k < kDim; ++k)
                V[i * kDim + k] /= std::sqrt(n);
        }
        Q.assign(kDim * kDim, 0.0);
        for (int k = 0; k < kDim; ++k) {
            const double d = std::pow(1e3, -double(k) / (kDim - 1));
            for (int i = 0; i < kDim; ++i)
                for (int j = 0; j < kDim; ++j)
                    Q[i * kDim + j] += V[k * kDim + i] * d * V[k * kDim + j];
        }
        double top = 0;
        for (int i = 0; i < kDim; ++i)
            top = std::max(top, Q[i * kDim + i]);
        for (double& q : Q)
            q *= 0.05 / top;
        std::vector<double> L(kDim * kDim, 0.0), e(kDim);
        for (int i = 0; i < kDim; ++i) {
            e[i] = g(rng);
            for (int j = 0; j <= i; ++j) {
                double v = Q[i * kDim + j];
                for (int k = 0; k < j; ++k)
                    v -= L[i * kDim + k] * L[j * kDim + k];
                L[i * kDim + j] = i == j ? std::sqrt(v) : v / L[j * kDim + j];
            }
        }
        x.resize(kDim);
        for (int i = 0; i < kDim; ++i) {
            double v = std::round(10 * g(rng));
            for (int k = 0; k <= i; ++k)
                v += L[i * kDim + k] * e[k];
            x[i] = v;
        }
    }
};

const SearchProblem& problem()
{
    static SearchProblem p;
    return p;
}

LambdaFn rtklibLambda()
{
    static LambdaFn fn = [] {
        void* lib = dlopen("libRTKLib.so.1", RTLD_LAZY);
        return lib ? reinterpret_cast<LambdaFn>(dlsym(lib, "lambda")) : nullptr;
    }();
    return fn;
}

double searchSeconds(int repeats)
{
    const SearchProblem& p = problem();
    EngineMatrix *x = nullptr, *P = nullptr;
    mmalloc(kDim, 1, 1, &x);
    mmalloc(kDim, kDim, 2, &P);
    for (int i = 0; i < kDim; ++i) {
        x->row[i][0] = p.x[i];
        for (int j = 0; j < kDim; ++j)
            P->row[i][j] = p.Q[i * kDim + j];
    }
    std::vector<SearchEntry> table(kDim);
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        for (int i = 0; i < kDim; ++i) {
            table[i] = SearchEntry{};
            table[i].cycle_length = 1.0;
            table[i].param_index = static_cast<std::int16_t>(i);
            table[i].half_width = 1;
            table[i].max_half_width = 1;
            table[i].link = -1;
        }
        double variance = 1.0, ratio = 0.0;
        std::int16_t cancelled = 0, limit = 0;
        CandidateSearch* s =
            fsearch_run(kDim, table.data(), x, P, 30, 1.0, &variance, &ratio, &cancelled, 3600, &limit);
        benchmark::DoNotOptimize(s);
        fsearch_free(s);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mfree(&x);
    mfree(&P);
    return seconds / repeats;
}

// The search tables' path: scale and decorrelate (search_transform), search, map the candidates
// and the state back (search_untransform). x and P are set anew for every repetition, since the
// transformation works on them in place. With `check`, the best two integer vectors of the last
// repetition (the float value plus each candidate's correction, mapped back) and their quadratic
// forms go to `check`; `searchOnly` receives the time of the search itself (fsearch_run) per
// repetition.
struct DecorrelatedResult {
    std::vector<std::vector<long>> best;
    std::vector<double> forms;
};

double decorrelatedSearchSeconds(int repeats, DecorrelatedResult* check = nullptr, double* searchOnly = nullptr)
{
    const SearchProblem& p = problem();
    EngineMatrix *x = nullptr, *P = nullptr, *work = nullptr;
    mmalloc(kDim, 1, 1, &x);
    mmalloc(kDim, kDim, 2, &P);
    mmalloc(kDim, kDim, 2, &work);
    std::vector<SearchEntry> table(kDim);
    std::chrono::steady_clock::duration inSearch{};
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        for (int i = 0; i < kDim; ++i) {
            x->row[i][0] = p.x[i];
            for (int j = 0; j < kDim; ++j)
                P->row[i][j] = p.Q[i * kDim + j];
            table[i] = SearchEntry{};
            table[i].cycle_length = 1.0;
            table[i].float_value = p.x[i];
            table[i].nearest = std::round(p.x[i]);
            table[i].param_index = static_cast<std::int16_t>(i);
            table[i].half_width = 1;
            table[i].max_half_width = 8;
            table[i].link = -1;
        }
        // As the search tables do: the transformation, inverted after the search.
        EngineMatrix* Z = nullptr;
        mmalloc(kDim, kDim, 1, &Z);
        search_transform(x, P, Z, table.data(), kDim);
        double variance = 1.0, ratio = 0.0;
        std::int16_t cancelled = 0, limit = 0;
        const auto s0 = std::chrono::steady_clock::now();
        CandidateSearch* s =
            fsearch_run(kDim, table.data(), x, P, 30, 1.0, &variance, &ratio, &cancelled, 3600, &limit);
        inSearch += std::chrono::steady_clock::now() - s0;
        search_untransform(x, P, Z, work, s);
        mfree(&Z);
        benchmark::DoNotOptimize(s);
        if (check && r == repeats - 1 && s) {
            check->best.clear();
            check->forms.clear();
            for (int c = 0; c < std::min<int>(2, s->count); ++c) {
                std::vector<long> z(kDim);
                for (int i = 0; i < kDim; ++i)
                    z[i] = std::lround(x->row[i][0] + s->candidates[c].correction[i]);
                check->best.push_back(z);
                // The form with the search's inverse covariance of the (decorrelated) ambiguities,
                // which the unimodular transformation leaves as it is.
                const double* v = s->candidates[c].ambiguity;
                double form = 0;
                for (int k = 0; k < s->m; ++k)
                    for (int l = 0; l < s->m; ++l)
                        form += v[k] * s->Qa_inv->row[k][l] * v[l];
                check->forms.push_back(form);
            }
        }
        fsearch_free(s);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mfree(&x);
    mfree(&P);
    mfree(&work);
    if (searchOnly)
        *searchOnly = std::chrono::duration<double>(inSearch).count() / repeats;
    return seconds / repeats;
}

double lambdaSeconds(int repeats)
{
    const SearchProblem& p = problem();
    std::vector<double> F(kDim * 2), s(2);
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r)
        benchmark::DoNotOptimize(rtklibLambda()(kDim, 2, p.x.data(), p.Q.data(), F.data(), s.data()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / repeats;
}

void BM_CandidateSearch14(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(searchSeconds(1));
}
BENCHMARK(BM_CandidateSearch14)->Unit(benchmark::kMillisecond);

void BM_DecorrelatedCandidateSearch14(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decorrelatedSearchSeconds(1));
}
BENCHMARK(BM_DecorrelatedCandidateSearch14)->Unit(benchmark::kMillisecond);

void BM_RtklibLambda14(benchmark::State& state)
{
    if (!rtklibLambda()) {
        state.SkipWithError("libRTKLib.so.1 not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lambdaSeconds(1));
}
BENCHMARK(BM_RtklibLambda14)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // `--repeat=<row>,<count>` (row plain, decorrelated or lambda) runs only that row `count`
    // times, for instruction counts: the difference between two counts under callgrind is the
    // row's work.
    for (int i = 1; i < argc; ++i) {
        char row[32] = {};
        int count = 0;
        if (std::sscanf(argv[i], "--repeat=%31[a-z],%d", row, &count) != 2)
            continue;
        const std::string which = row;
        if (which == "plain")
            searchSeconds(count);
        else if (which == "decorrelated")
            decorrelatedSearchSeconds(count);
        else if (which == "lambda" && rtklibLambda())
            lambdaSeconds(count);
        else
            return 1;
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (rtklibLambda()) {
        // Rounds taken in turn, the fastest of each side: a shared machine's load falls on both.
        double ours = 1e9, decorrelated = 1e9, decorrelatedSearch = 1e9, theirs = 1e9;
        for (int round = 0; round < 15; ++round) {
            ours = std::min(ours, searchSeconds(20));
            double searchOnly = 0;
            decorrelated = std::min(decorrelated, decorrelatedSearchSeconds(20, nullptr, &searchOnly));
            decorrelatedSearch = std::min(decorrelatedSearch, searchOnly);
            theirs = std::min(theirs, lambdaSeconds(20));
        }
        std::printf("candidate search %.3f ms, lambda %.3f ms: %.2f x lambda's time\n", ours * 1e3, theirs * 1e3,
                    ours / theirs);
        std::printf("decorrelated candidate search %.3f ms (the search itself %.3f ms), lambda %.3f ms: %.2f x "
                    "lambda's time (the search itself %.2f x)\n",
                    decorrelated * 1e3, decorrelatedSearch * 1e3, theirs * 1e3, decorrelated / theirs,
                    decorrelatedSearch / theirs);

        // The decorrelated search's best two against lambda's on the same problem.
        const SearchProblem& p = problem();
        std::vector<double> F(kDim * 2), s(2);
        DecorrelatedResult mine;
        decorrelatedSearchSeconds(1, &mine);
        bool agree = rtklibLambda()(kDim, 2, p.x.data(), p.Q.data(), F.data(), s.data()) == 0 && mine.best.size() == 2;
        for (int c = 0; agree && c < 2; ++c) {
            for (int i = 0; i < kDim; ++i)
                agree = agree && mine.best[c][i] == std::lround(F[c * kDim + i]);
            agree = agree && std::fabs(mine.forms[c] - s[c]) <= 1e-9 * std::max(1.0, s[c]);
        }
        std::printf("decorrelated search's best two integer vectors and forms %s lambda's\n",
                    agree ? "equal" : "DIFFER FROM");
    }
    benchmark::Shutdown();
    return 0;
}
