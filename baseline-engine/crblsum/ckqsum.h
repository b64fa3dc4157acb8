#pragma once
// The epochs (208) of a kinematic point solution (238) for its quality plots: finding the n-th
// point solution and scanning its epochs' residual RMS (kind 1) or precision factor (kind 2).
// Failures are traced under "CKQSUM"; the head's epoch count and byte distance are checked
// against the bytes the file holds.
#include "baseline-engine/crblsum/plotseries.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/util/gpstime.h"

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

// The residual RMS (kind 1) or precision factor (kind 2) of a point solution's epochs over time.
// Allocated zero-filled by the detail document and owned by the report window from then on.
struct CkQualityPlotRequest {
    char path[260];
    std::int32_t solution_number;  // among the file's point solution heads, from 1
    float value_low;
    float value_high;  // replaces the scanned maximum when it differs from value_low
    std::uint8_t kind;
    PlotScreenCopy copy;  // the screen copy, empty until the first draw on the screen
};

// Draws the plot with its top-left corner at (x, y); 1, or 0 (traced) for a null request or a
// failed render.
int ckqsum_draw(CDC* dc, int x, int y, int bottom, CkQualityPlotRequest* request);
// Deletes the request's screen copy and the request (allocated with new).
void ckqsum_free(CkQualityPlotRequest* request);
