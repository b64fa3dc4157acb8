#pragma once
// The GEONET RINEX files converted for the engine's benchmarks by the suite's own conversion
// (DoRinexToDAT): the receiver data file, and with a navigation file its ephemeris file beside it
// (the receiver data file's name with the extension "eph").
#include "components/vexlor/RinexToDat.h"

#include <cstdio>
#include <string>

namespace bench_rinex {

// true when the conversion wrote the file; its message on standard error otherwise.
inline bool Convert(const std::string& obs, const std::string& nav, const std::string& dat)
{
    const char* files[4] = {obs.c_str(), nav.empty() ? nullptr : nav.c_str(), nullptr, dat.c_str()};
    char message[256] = "";
    if (DoRinexToDAT(files, message, nullptr, nullptr, nullptr) == 0) return true;
    std::fprintf(stderr, "conversion of %s failed: %s\n", obs.c_str(), message);
    return false;
}

}  // namespace bench_rinex
