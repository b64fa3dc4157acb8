// A 24-hour satellite plan of the GEONET station 0759 (2400 steps of 36 s, every healthy satellite
// of 07590920.05n) in milliseconds, beside rnx2rtkp's single-point run over the hour of
// 07590920.05o (120 epochs) in the same run. Run from the repository's root, or point
// NELVIC_GNSS at the folder of the two files.
#include "components/nelvic/Nelvic.h"
#include "components/nelvic/tests/NelvicFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nelvic_bench {

std::string Folder()
{
    const char* f = std::getenv("NELVIC_GNSS");
    return f && *f ? f : "baseline-engine/observations/tests/data/gnss";
}

void BM_Plan24h(benchmark::State& state)
{
    const auto all = nelvic_fixture::ReadNavigation(Folder() + "/07590920.05n");
    constexpr std::int64_t start = nelvic_fixture::kGpsEpoch + 1316LL * 604800 + 518400;
    const auto almanac = nelvic_fixture::Almanac(all, static_cast<double>(start));
    const double xyz[3] = {-3976219.5082, 3382372.5671, 3652512.9849};
    const PliPosition position = nelvic_fixture::Geodetic(xyz);
    const PliControls controls{10, start + 13, start + 13 + 86400, 9, 36, 0, 1, 1};
    const PliAlmanac a{almanac.data(), static_cast<int>(almanac.size())};
    long epochs = 0;
    for (auto _ : state) {
        PLIHANDLE plan = 0;
        if (pli_OpenPlan(&plan, &a, &position, 0, &controls) != 0) {
            state.SkipWithError("the plan was refused");
            return;
        }
        epochs = pli_EpochCount(plan);
        pli_ClosePlan(plan);
    }
    state.counters["epochs"] = static_cast<double>(epochs);
    state.counters["satellites"] = static_cast<double>(almanac.size());
}
BENCHMARK(BM_Plan24h)->Unit(benchmark::kMillisecond);

void BM_Rnx2rtkpHour(benchmark::State& state)
{
    // The solution and its ".stat" companion go to the temporary folder.
    const char* tmp = std::getenv("TMPDIR");
    const std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_nelvic_plan.pos";
    const std::string command = "rnx2rtkp -p 0 -m 0 -y 2 -o " + out + " " + Folder() + "/07590920.05o " + Folder() +
                                "/07590920.05n > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("rnx2rtkp failed");
            return;
        }
    std::remove(out.c_str());
    std::remove((out + ".stat").c_str());
}
BENCHMARK(BM_Rnx2rtkpHour)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace nelvic_bench

BENCHMARK_MAIN();
