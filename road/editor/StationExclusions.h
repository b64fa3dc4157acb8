#pragma once
// The station exclusion file of a road ("RDEX" and three digits of the road number in the project
// folder): 8-byte little-endian doubles, one station each, no header. A cross-section at an
// excluded station gets no position label.
#include <string>
#include <vector>

struct TStationExclusions {
    bool on = false;
    std::vector<double> stations;
};

// The most stations the list holds.
inline constexpr std::size_t MaxExcludedStations = 1000;

// "RDEX" followed by the last three digits of road + 1000 (road 7: "RDEX007").
std::string StationExclusionFileName(int road);
// Reads the road's exclusion file from folder. No file: the list is off and the result true. An
// empty file is deleted and the list is off. A file whose length is not a whole number of
// stations, or that cannot be read, leaves the list off and answers false with the reason in
// error. Stations beyond the first 1000 are not read.
bool ReadStationExclusions(const std::string& folder, int road, TStationExclusions& list, std::string& error);
// True when the station equals a listed station exactly (no tolerance) and the list is on.
bool IsExcludedStation(const TStationExclusions& list, double station);
