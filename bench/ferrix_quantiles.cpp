// Speed of the engine's quantiles (chi-square, F and Student's t) against Boost.Math's over the
// same probabilities and degrees of freedom in the same run. Prints the ratio of the two times.
#include "baseline-engine/estimator/crssf.h"

#include <benchmark/benchmark.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Runs both libraries over one shared table of cases, a pass of each in turn, and keeps the
// fastest time per distribution in two global arrays. main registers one benchmark per
// distribution, whose argument is the index into those arrays and the names, and prints the ratios
// once the runs have filled them. The passes return their sums so that the computed quantiles stay
// in use.
struct QuantileCase {
    double p;
    int nu1, nu2;
};

const std::vector<QuantileCase>& quantileCases()
{
    static const std::vector<QuantileCase> cases = [] {
        std::vector<QuantileCase> c;
        // 143 values of nu (1, 8 and so on up to 995) for each of 6 probabilities give 858 cases;
        // nu1 stays within 1 to 40, so nu = 120 gives nu1 = 1.
        for (double p : {0.9, 0.95, 0.975, 0.99, 0.995, 0.999})
            for (int nu = 1; nu <= 1000; nu += 7) c.push_back({p, 1 + nu % 40, nu});
        return c;
    }();
    return cases;
}

// 1e30 marks a distribution that has not run; main leaves its line out, as when a filter selects
// only some benchmarks.
double quantileEngine[3] = {1e30, 1e30, 1e30};
double quantileBoost[3] = {1e30, 1e30, 1e30};
const char* const kQuantileNames[3] = {"chi-square", "F", "Student t"};

double enginePass(int kind)
{
    double sum = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        for (const QuantileCase& c : quantileCases()) {
            double v = 0;
            if (kind == 0) stat_chi2_inverse(c.p, c.nu2, 0.0, &v);
            else if (kind == 1) stat_f_inverse(c.p, c.nu1, 0.0, c.nu2, &v);
            else stat_t_inverse(c.p, c.nu2, &v);
            sum += v;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The minimum drops slow passes, such as the very first one, which also builds the case
        // table inside its timed span.
        if (s < quantileEngine[kind]) quantileEngine[kind] = s;
    }
    return sum;
}

double boostPass(int kind)
{
    double sum = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        for (const QuantileCase& c : quantileCases()) {
            // Boost's quantile is one-sided, so Student's t needs a shifted probability: 0.95
            // becomes 0.975, leaving 2.5 % in each tail.
            if (kind == 0) sum += boost::math::quantile(boost::math::chi_squared(c.nu2), c.p);
            else if (kind == 1) sum += boost::math::quantile(boost::math::fisher_f(c.nu1, c.nu2), c.p);
            else sum += boost::math::quantile(boost::math::students_t(c.nu2), (1.0 + c.p) / 2);  // two-sided
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < quantileBoost[kind]) quantileBoost[kind] = s;
    }
    return sum;
}

// The engine's and Boost's pass of one kind in turn, so that both see the same load.
void BM_Passes(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    double sum = 0;
    for (auto _ : state) sum += enginePass(kind) + boostPass(kind);
    benchmark::DoNotOptimize(sum);
    // One item is one case computed by both libraries.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quantileCases().size()));
}

} // namespace

int main(int argc, char** argv)
{
    for (int kind = 0; kind < 3; ++kind) {
        // The 20 here must agree with the twenty named in the printed heading.
        benchmark::RegisterBenchmark((std::string("engine+boost/") + kQuantileNames[kind]).c_str(), BM_Passes)->Arg(kind)->Iterations(20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nengine / Boost.Math, %zu quantiles (fastest of twenty passes each, taken in turn):\n", quantileCases().size());
    for (int kind = 0; kind < 3; ++kind)
        if (quantileEngine[kind] < 1e30 && quantileBoost[kind] < 1e30)
            std::printf("  %-10s %.5f s / %.5f s = %.2f\n", kQuantileNames[kind], quantileEngine[kind], quantileBoost[kind],
                        quantileEngine[kind] / quantileBoost[kind]);
    return 0;
}
