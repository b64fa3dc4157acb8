#pragma once
// The stations at which a road's natural cross-sections are taken: regular intervals of the
// template ranges, with the key stations of the vertical alignment, the superelevation table and
// the road's extra stations put between them.
#include <cstdint>
#include <vector>

struct TKeyStation {
    double station = 0;
    std::uint8_t kind = 0;  // 4 vertical alignment, 5 superelevation, 1 extra station
};

// A template range as the section stations use it.
struct TSectionRange {
    double start = 0, end = 0;
    double leftWidth = 0, rightWidth = 0;
    double interval[2] = {20, 20};  // [0] for sections of kind 3, [1] for the others
};

struct TNatSectionState {
    std::vector<TKeyStation> keys;  // increasing, no two within 0.001
    int nextKey = 1;                // 1-based
    std::vector<TSectionRange> ranges;
    double roadEnd = 0;
};
TNatSectionState& NatSectionState();

// Adds a key station unless one lies within 0.001 of it.
void AddKeyStation(std::uint8_t kind, double station);
// The key stations of the master alignment's VIPs (curve start and end, or the VIP itself), the
// given superelevation and extra stations; the next-key index goes back to 1.
void BuildKeyStations(const std::vector<double>& superStations, const std::vector<double>& extraStations);
// The index of the template range holding station (the last one beyond them), -1 without ranges.
int RangeIndexAtStation(double station);
// The section station after c for a section of the given kind; isKey 1 for a range limit, the
// key's kind for a key station, else 0.
void NextSectionStation(int kind, double& next, int& isKey, double c);
// The sample widths of the range holding the station: minus its left width, its right width (a
// width the range does not hold, none or not above 0, is the default one).
void SampleWidthsAtStation(double& left, double& right, double station);
