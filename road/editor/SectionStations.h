#pragma once
// The open road's extra section stations: stations asked for beside the natural run's intervals
// (by the calculator, at a station where no natural cross-section lies). The natural section run
// takes a section at each of them. They live while the road is open; the road files keep none.
#include <vector>

// Adds the station to the sorted list unless one lies within 0.001 of it.
void AddSectionStation(double station);
std::vector<double> ExtraSectionStations();
void ClearSectionStations();
