#pragma once
// The epochs (208) of a kinematic point solution (238) for its quality plots: finding the n-th
// point solution and scanning its epochs' residual RMS (kind 1) or precision factor (kind 2).
// Failures are traced under "CKQSUM"; the head's epoch count and byte distance are checked
// against the bytes the file holds.
#include "baseline/engine/crssf/ssfrec.h"
#include "baseline/engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

inline constexpr int CKQSUM_RMS = 1;
inline constexpr int CKQSUM_PRECISION = 2;

// Positions the file just behind the n-th point solution head (from 1) and converts it.
int ckqsum_seek_point_solution(std::FILE* file, int n, SsfPointSolution* head);
// Scans the head's epochs from the current position (just behind the head): the span and count
// of the head, the value range of the kind, and the codes at offsets 81 and 82 of the first
// epoch (the second replaced by a later different one while it is 6; a difference sets
// codesDiffer). The file position is restored on success.
int ckqsum_scan_epochs(std::FILE* file, const SsfPointSolution* head, GpsTime* start, GpsTime* end, double* low,
                       double* high, std::int32_t* epochCount, std::int32_t* codesDiffer, std::uint8_t codes[2],
                       int kind);
