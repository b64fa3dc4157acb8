// Speed of broadcast orbits: sv_position_clock for 32 satellites every second over one day from the
// day's broadcast ephemerides (../shared/data/gnss/brdc1820.10n, 421 ephemerides), with how often
// the parameter cache was rebuilt and how many records were read from the store's file. The
// ephemerides are read from the RINEX text here; the data folder is SUITE_SHARED_DATA or
// ../shared/data from the folder the program runs in.
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/orbit.h"
#include "baseline-engine/observations/orbitpri.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ferrix_orbit_bench {

double field(const std::string& line, std::size_t from)
{
    std::string text = line.size() > from ? line.substr(from, 19) : std::string();
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    return text.find_first_not_of(' ') == std::string::npos ? 0.0 : std::strtod(text.c_str(), nullptr);
}

// The navigation records as the 25 values of the decoded form; the number added to the store.
int loadNavigation()
{
    const char* shared = std::getenv("SUITE_SHARED_DATA");
    std::ifstream in(std::string(shared && *shared ? shared : "../shared/data") + "/gnss/brdc1820.10n");
    std::string line;
    while (std::getline(in, line) && line.find("END OF HEADER") == std::string::npos) {
    }
    constexpr double pi = 3.1415926535898;
    int added = 0;
    std::vector<std::string> block;
    while (std::getline(in, line)) {
        block.push_back(line);
        if (block.size() < 8) continue;
        std::vector<double> v;
        for (int k = 0; k < 3; ++k) v.push_back(field(block[0], 22 + 19 * k));
        for (int row = 1; row < 8; ++row)
            for (int k = 0; k < 4; ++k) v.push_back(field(block[row], 3 + 19 * k));
        const int sv = std::atoi(block[0].substr(0, 2).c_str());
        const double seconds = std::atoi(block[0].substr(12, 2).c_str()) * 3600.0 +
                               std::atoi(block[0].substr(15, 2).c_str()) * 60.0 + std::strtod(block[0].substr(17, 5).c_str(), nullptr);
        const double toe = v[11];
        const double toc = static_cast<int>(toe / 86400.0) * 86400.0 + seconds;
        // week, tot, TGD, IODC, toc, af2, af1, af0, IODE, Crs, dn, M0, Cuc, e, Cus, sqrtA, toe, Cic,
        // Omega0, Cis, i0, Crc, omega, Omega dot, IDOT (angles in semicircles).
        const double values[EPHDB_VALUES] = {v[21], v[27], v[25], v[26], toc, v[2], v[1], v[0], v[3],
                                             v[4], v[5] / pi, v[6] / pi, v[7] / pi, v[8], v[9] / pi, v[10],
                                             toe, v[12] / pi, v[13] / pi, v[14] / pi, v[15] / pi, v[16],
                                             v[17] / pi, v[18] / pi, v[19] / pi};
        if (ephdb_add_values(sv, values) == 0) ++added;
        block.clear();
    }
    return added;
}

void SvPositionClockEverySecond(benchmark::State& state)
{
    ephdb_reset_state();
    orbitpri_reset_state();
    if (ephdb_open(nullptr) != 0 || loadNavigation() == 0) {
        state.SkipWithError("no broadcast ephemerides (set SUITE_SHARED_DATA)");
        return;
    }
    const long readsBefore = ephdb_file_reads();
    const GpsTime first{1590, {}, 345600.0};
    std::int64_t calls = 0, failures = 0;
    double sum = 0.0;
    for (auto _ : state) {
        for (int s = 0; s < 86400; ++s) {
            GpsTime t = first;
            gps_time_add(&t, s);
            for (int sv = 1; sv <= 32; ++sv) {
                double clock = 0.0, position[3] = {}, velocity[3];
                if (sv_position_clock(sv, &t, 0.072, 1e-4, nullptr, &clock, nullptr, position, velocity, nullptr) != 0)
                    ++failures;
                sum += position[0];
                ++calls;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["rebuilds"] = static_cast<double>(orbitpri_conversions());
    state.counters["file_reads"] = static_cast<double>(ephdb_file_reads() - readsBefore);
    ephdb_reset_state();
    orbitpri_reset_state();
}
BENCHMARK(SvPositionClockEverySecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace ferrix_orbit_bench

BENCHMARK_MAIN();
