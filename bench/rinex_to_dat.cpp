// A 24-hour, 30-second RINEX 2 observation file (the GEONET hour of station 0759 repeated with its
// epochs moved on by whole hours: 2,880 epochs) and its navigation file converted to a receiver
// data file by DoRinexToDAT, against RTKLIB's convbin rewriting the same file as RINEX ("of
// convbin", wall time of both, the goal at most 3).
#include "components/vexlor/RinexToDat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::filesystem::path Source()
{
    // The benchmarks lie in <build>/bench; the source tree is the build folder's parent.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return exe.parent_path().parent_path().parent_path();
}

std::string Gnss() { return (Source() / "baseline-engine/observations/tests/data/gnss").string(); }

struct Files {
    std::filesystem::path folder;
    std::string obs, nav;
    Files()
    {
        folder = std::filesystem::temp_directory_path() / ("rinex_to_dat_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        obs = (folder / "day0920.05o").string();
        nav = Gnss() + "/07590920.05n";
        std::ifstream in(Gnss() + "/07590920.05o");
        std::vector<std::string> header, body;
        bool inHeader = true;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            (inHeader ? header : body).push_back(l);
            if (inHeader && l.find("END OF HEADER") != std::string::npos) inHeader = false;
        }
        std::ofstream out(obs);
        for (const std::string& l : header) out << l << "\n";
        for (int hour = 0; hour < 24; ++hour)
            for (std::string l : body) {
                // Epoch lines begin with the date of the file: move their hour on.
                if (l.compare(0, 9, " 05  4  2") == 0) {
                    char h[4];
                    std::snprintf(h, sizeof h, "%3d", hour);
                    l.replace(9, 3, h);
                }
                out << l << "\n";
            }
    }
    ~Files() { std::filesystem::remove_all(folder); }
};

using Clock = std::chrono::steady_clock;
double gConvbinSeconds = 0;

void BM_ConvbinPeer(benchmark::State& state)
{
    Files files;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::string command = "convbin -r rinex -v 2.11 -od -os -o '" + (files.folder / "peer.obs").string() +
                                    "' -n '" + (files.folder / "peer.nav").string() + "' '" + files.obs +
                                    "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) state.SkipWithError("convbin failed");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    gConvbinSeconds = seconds / static_cast<double>(state.iterations());
}

void BM_DoRinexToDAT(benchmark::State& state)
{
    Files files;
    const std::string out = (files.folder / "day.dat").string();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const char* names[4] = {files.obs.c_str(), files.nav.c_str(), nullptr, out.c_str()};
        char message[256];
        if (DoRinexToDAT(names, message, nullptr, nullptr, nullptr) != 0) state.SkipWithError(message);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["epochs/s"] = 2880.0 / each;
    if (gConvbinSeconds > 0) state.counters["of convbin"] = each / gConvbinSeconds;
}

} // namespace

BENCHMARK(BM_ConvbinPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DoRinexToDAT)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
