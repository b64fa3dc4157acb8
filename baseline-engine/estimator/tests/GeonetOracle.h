#pragma once
// rnx2rtkp, run at test time on the GEONET pair, as the oracle of the estimator's solutions.
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace geonet_oracle {

// The settings file of every rnx2rtkp run (L1+L2 combined, mask 15 degrees, broadcast orbits and
// ionosphere, Saastamoinen, fix-and-hold at ratio 3, the base at its header position, one static
// solution, times as week and seconds), shared by the estimator's and the static run's tests.
inline std::string RtklibSettingsFile()
{
    return std::string(SUITE_SOURCE_DIR) + "/baseline-engine/estimator/tests/data/geonet_static.conf";
}

// One solution epoch of rnx2rtkp: GPS week, seconds of week and the ECEF position.
struct RtklibEpoch {
    int week = 0;
    double seconds = 0;
    double xyz[3] = {};
    int quality = 0;     // 1 fixed, 2 float, 4 differential code, 5 single
    int satellites = 0;  // satellites of the solution
};

// Every solution epoch of rnx2rtkp (mode -p) on the files, with the settings file; false when the
// program is missing or gave none. More options (lines) replace those they name.
inline bool RtklibEpochs(int mode, const std::string& files, const std::string& folder, std::vector<RtklibEpoch>* epochs,
                         const char* more = "")
{
    const std::string conf = folder + "/rtk.conf", out = folder + "/rtk.pos";
    const std::string settings = suite_testing::readFile(RtklibSettingsFile());
    if (settings.empty()) return false;
    if (FILE* f = std::fopen(conf.c_str(), "w")) {
        std::fputs(settings.c_str(), f);
        std::fputs(more, f);
        std::fclose(f);
    }
    std::remove(out.c_str());
    int status = 0;
    suite_testing::RunCommand("rnx2rtkp -k " + conf + " -p " + std::to_string(mode) + " -e -o " + out + " " + files +
                                  " 2>/dev/null",
                              &status);
    if (status != 0) return false;
    std::istringstream in(suite_testing::readFile(out));
    std::string line;
    epochs->clear();
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%') continue;
        std::istringstream l(line);
        RtklibEpoch e;
        if (!(l >> e.week >> e.seconds >> e.xyz[0] >> e.xyz[1] >> e.xyz[2])) continue;
        l >> e.quality >> e.satellites;
        epochs->push_back(e);
    }
    return !epochs->empty();
}

// The mean ECEF position of rnx2rtkp's solutions (mode -p) and its last solution; false when the
// program is missing or gave none. More options (lines) replace those they name.
inline bool Rtklib(int mode, const std::string& files, const std::string& folder, double mean[3], double last[3] = nullptr,
                   const char* more = "")
{
    std::vector<RtklibEpoch> epochs;
    if (!RtklibEpochs(mode, files, folder, &epochs, more)) return false;
    double sum[3] = {};
    for (const RtklibEpoch& e : epochs)
        for (int k = 0; k < 3; ++k) sum[k] += e.xyz[k];
    for (int k = 0; k < 3; ++k) mean[k] = sum[k] / static_cast<double>(epochs.size());
    if (last)
        for (int k = 0; k < 3; ++k) last[k] = epochs.back().xyz[k];
    return true;
}

// North, east and up of a difference at a position.
inline void Local(const double at[3], const double d[3], double neu[3])
{
    const double lon = std::atan2(at[1], at[0]);
    const double lat = std::atan2(at[2], std::hypot(at[0], at[1]));  // geocentric: enough for metres
    const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
    neu[0] = -sl * co * d[0] - sl * so * d[1] + cl * d[2];
    neu[1] = -so * d[0] + co * d[1];
    neu[2] = cl * co * d[0] + cl * so * d[1] + sl * d[2];
}

}  // namespace geonet_oracle
