#pragma once
// The project's site calibration point list, kept in the project ini file (section "Calibration").
#include <cstdint>
#include <vector>

// One calibration pair: the record ids of its GPS (geographic) point and of its control (grid)
// point, and how it is used (1 vertical, 2 horizontal, 3 both).
struct tCalibrationPointEntry {
    std::int32_t gpsPointId = 0;
    std::int32_t controlPointId = 0;
    std::int32_t use = 0;
};

using tCalibrationPointEntries = std::vector<tCalibrationPointEntry>;

// Appends the pairs stored under "Point List" to the list. Groups of three integers separated by
// "," or ";" (runs of separators count as one); the first incomplete group ends the list. Answers
// nonzero when the key was read.
int LoadCalibrationPointList(tCalibrationPointEntries& list);
// Stores the list under "Point List", each pair as "%i,%i,%i;", and empties "Point Coordinates"
// (entries here have no typed coordinates). Answers nonzero when both keys were written.
int SaveCalibrationPointList(const tCalibrationPointEntries& list);
