/*
 * Builds the name of a road's exclusion file, loads its stations into a list and answers whether a
 * station is in that list. The reader clears the list first and switches it on only after a full
 * read, so the lookup finds nothing after a missing, empty or rejected file.
 */
#include "road/editor/StationExclusions.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>

std::string StationExclusionFileName(int road)
{
    char digits[8];
    // The second modulo keeps the number within 0 to 999 for a negative road too: 1007 gives 007
    // and -1 gives 999.
    std::snprintf(digits, sizeof digits, "%03d", ((road % 1000) + 1000) % 1000);
    return std::string("RDEX") + digits;
}

bool ReadStationExclusions(const std::string& folder, int road, TStationExclusions& list, std::string& error)
{
    namespace fs = std::filesystem;
    list = TStationExclusions{};
    error.clear();
    const fs::path path = fs::path(folder) / StationExclusionFileName(road);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "The station exclusion file " + path.string() + " cannot be read.";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "The station exclusion file " + path.string() + " cannot be read.";
        return false;
    }
    in.close();
    if (bytes.empty()) {
        fs::remove(path, ec);
        return true;
    }
    if (bytes.size() % 8 != 0) {
        error = "The station exclusion file " + path.string() + " is damaged: its length is not a whole number of stations.";
        return false;
    }
    const std::size_t n = std::min(bytes.size() / 8, MaxExcludedStations);
    list.stations.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t bits = 0;
        // Taking byte 7 first leaves byte 0 lowest: six zero bytes followed by F0 3F become
        // 0x3FF0000000000000, which is 1.0.
        for (int b = 7; b >= 0; --b) bits = (bits << 8) | static_cast<unsigned char>(bytes[i * 8 + b]);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        list.stations.push_back(v);
    }
    list.on = true;
    return true;
}

bool IsExcludedStation(const TStationExclusions& list, double station)
{
    if (!list.on) return false;
    for (double s : list.stations)
        if (s == station) return true;
    return false;
}
