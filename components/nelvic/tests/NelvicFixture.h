#pragma once
// The navigation file and the station of the planning tests and benchmark: a RINEX 2 navigation
// file read into the engine's integer form, the almanac nearest a time, and geodetic coordinates
// of an earth-centred position.
#include "baseline-engine/observations/ephcodec.h"
#include "components/nelvic/Nelvic.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace nelvic_fixture {

constexpr double kPi = 3.1415926535898;
constexpr std::int64_t kGpsEpoch = 315964800;

inline double Field(const std::string& line, std::size_t at)
{
    if (at >= line.size()) return 0.0;
    std::string f = line.substr(at, 19);
    for (char& c : f)
        if (c == 'D' || c == 'd') c = 'E';
    return std::strtod(f.c_str(), nullptr);
}

// The ephemerides of a RINEX 2 navigation file in the engine's integer form (angles in
// semicircles), as the RINEX conversion stores them.
inline std::vector<BroadcastEphemeris> ReadNavigation(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.find("END OF HEADER") == std::string::npos) {
    }
    std::vector<BroadcastEphemeris> out;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    for (std::size_t i = 0; i + 8 <= lines.size(); i += 8) {
        std::vector<double> v;
        for (int k = 0; k < 3; ++k) v.push_back(Field(lines[i], 22 + 19 * static_cast<std::size_t>(k)));
        for (std::size_t row = 1; row < 8; ++row)
            for (int k = 0; k < 4; ++k) v.push_back(Field(lines[i + row], 3 + 19 * static_cast<std::size_t>(k)));
        BroadcastEphemeris e{};
        e.sv = static_cast<std::uint8_t>(std::atoi(lines[i].substr(0, 2).c_str()));
        e.week = static_cast<std::int16_t>(v[21]);
        e.iodc = static_cast<std::int16_t>(v[26]);
        e.iode = static_cast<std::uint8_t>(static_cast<long>(v[3]) & 0xFF);
        e.toe = static_cast<std::int32_t>(std::nearbyint(v[11]));
        e.af0 = v[0];
        e.af1 = v[1];
        e.af2 = v[2];
        e.crs = v[4];
        e.deltaN = v[5] / kPi;
        e.m0 = v[6] / kPi;
        e.cuc = v[7] / kPi;
        e.e = v[8];
        e.cus = v[9] / kPi;
        e.sqrtA = v[10];
        e.cic = v[12] / kPi;
        e.omega0 = v[13] / kPi;
        e.cis = v[14] / kPi;
        e.i0 = v[15] / kPi;
        e.crc = v[16];
        e.omega = v[17] / kPi;
        e.omegaDot = v[18] / kPi;
        e.idot = v[19] / kPi;
        e.status = (static_cast<std::uint32_t>(v[24]) & 0x3F) << 4;
        out.push_back(e);
    }
    return out;
}

// Per satellite the ephemeris whose time of ephemeris lies nearest the time (GPS seconds since
// 1970), as the raw data group hands the almanac over.
inline std::vector<BroadcastEphemeris> Almanac(const std::vector<BroadcastEphemeris>& all, double t)
{
    std::map<int, BroadcastEphemeris> best;
    auto distance = [&](const BroadcastEphemeris& e) {
        return std::fabs(static_cast<double>(kGpsEpoch) + e.week * 604800.0 + e.toe - t);
    };
    for (const BroadcastEphemeris& e : all) {
        auto it = best.find(e.sv);
        if (it == best.end() || distance(e) < distance(it->second)) best[e.sv] = e;
    }
    std::vector<BroadcastEphemeris> out;
    for (auto& [sv, e] : best) out.push_back(e);
    return out;
}

inline PliPosition Geodetic(const double xyz[3])
{
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const double p = std::hypot(xyz[0], xyz[1]);
    double lat = std::atan2(xyz[2], p * (1 - e2)), h = 0;
    for (int k = 0; k < 10; ++k) {
        const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        h = p / std::cos(lat) - n;
        lat = std::atan2(xyz[2], p * (1 - e2 * n / (n + h)));
    }
    return PliPosition{lat * 180 / kPi, std::atan2(xyz[1], xyz[0]) * 180 / kPi, h};
}

} // namespace nelvic_fixture
