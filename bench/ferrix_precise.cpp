// Speed of precise orbits: 32 satellites every second through precise_sv_position over the span
// that one day of IGS orbits (../shared/data/gnss/igs15904.sp3, 15 min) serves, and the share of
// calls that refit coefficients. The EF18 file is written here from the SP3 text; the data folder
// is SUITE_SHARED_DATA or ../shared/data from the folder the program runs in.
#include "baseline-engine/observations/precise.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ferrix_precise_bench {

template <typename T>
void put(std::vector<unsigned char>& b, std::size_t offset, T value)
{
    std::memcpy(b.data() + offset, &value, sizeof value);
}

std::int32_t nearest(double v) { return static_cast<std::int32_t>(std::lround(v)); }

// One EF18 file of the day's 96 epochs and 32 satellites in a folder of its own; the folder.
std::string makeFolder()
{
    const char* shared = std::getenv("SUITE_SHARED_DATA");
    std::ifstream in(std::string(shared && *shared ? shared : "../shared/data") + "/gnss/igs15904.sp3");
    std::vector<std::map<int, std::vector<double>>> epochs;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("*", 0) == 0) epochs.emplace_back();
        if (line.rfind("PG", 0) == 0 && !epochs.empty()) {
            std::vector<double> v(4);
            std::istringstream(line.substr(4)) >> v[0] >> v[1] >> v[2] >> v[3];
            epochs.back()[std::stoi(line.substr(2, 2))] = v;
        }
    }
    char pattern[] = "/tmp/ferrix-precise-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    std::vector<unsigned char> file(792, 0);
    put<std::int16_t>(file, 0, 2010);
    file[2] = 7;
    file[3] = 1;
    put<std::int32_t>(file, 14, static_cast<std::int32_t>(epochs.size()));
    put<std::int16_t>(file, 36, 1590);
    put<double>(file, 38, 345600.0);
    put<double>(file, 46, 900.0);
    file[66] = 32;
    for (int j = 0; j < 32; ++j) file[72 + j] = static_cast<unsigned char>(j + 1);
    for (const auto& epoch : epochs) {
        for (int sv = 1; sv <= 32; ++sv) {
            std::vector<unsigned char> r(18, 0);
            const auto it = epoch.find(sv);
            const bool clockBad = it == epoch.end() || it->second[3] >= 999999.0;
            r[0] = it == epoch.end() ? 1 : 0;
            r[1] = clockBad ? 1 : 0;
            for (int k = 0; k < 3 && it != epoch.end(); ++k) put<std::int32_t>(r, 2 + 4 * k, nearest(it->second[k] * 20000));
            put<std::int32_t>(r, 14, clockBad ? 999999999 : nearest(it->second[3] * 1e4));
            file.insert(file.end(), r.begin(), r.end());
        }
    }
    std::ofstream(folder + "/igs15904.e18", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                                   static_cast<std::streamsize>(file.size()));
    return folder;
}

void SvPositionEverySecond(benchmark::State& state)
{
    const std::string folder = makeFolder();
    precise_reset_state();
    if (precise_eph_open(folder.c_str()) != 0) {
        state.SkipWithError("no precise orbit file (set SUITE_SHARED_DATA)");
        return;
    }
    precise_eph_set_used();
    // Behind epoch 8 to epoch 87 of the day: the span whose windows lie inside the file.
    const GpsTime first{1590, {}, 345600.0 + 8 * 900.0};
    const int seconds = 79 * 900;
    std::int64_t calls = 0, failures = 0;
    double sum = 0.0;
    for (auto _ : state) {
        for (int s = 1; s <= seconds; ++s) {
            GpsTime t = first;
            gps_time_add(&t, s);
            for (int sv = 1; sv <= 32; ++sv) {
                double position[3] = {}, velocity[3], clock, rate;
                int clockValid;
                if (precise_sv_position(sv, &t, 1e-4, 0.072, position, velocity, &clockValid, &clock, &rate) != 0) ++failures;
                sum += position[0];
                ++calls;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["refit_share"] = static_cast<double>(precise_refit_count()) / static_cast<double>(calls);
    state.counters["failures"] = static_cast<double>(failures);
    precise_reset_state();
    std::remove((folder + "/igs15904.e18").c_str());
    rmdir(folder.c_str());
}
BENCHMARK(SvPositionEverySecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace ferrix_precise_bench

BENCHMARK_MAIN();
