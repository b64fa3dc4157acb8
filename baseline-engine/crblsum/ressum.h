#pragma once
// The residual records (213) of a solution in its result file: where a solution's head lies
// among the heads of the file, its stage list, the range and satellites of its residuals and the
// statistics of one satellite's residuals.
//
// A residual belongs to a wanted (kind, combination) pair when its stage's kind is the wanted
// one and its stage's combination is the wanted one or 6 (iono free). Failures are traced under
// "ressum".
#include "baseline-engine/crblsum/plotseries.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

struct StagePair {
    std::uint8_t kind;
    std::uint8_t combination;
};

inline constexpr int RESSUM_STAGES = 6;

struct ResidualSvStatistics {
    GpsTime earliest;
    GpsTime latest;
    double interval;
    double minimum;
    double maximum;
    double mean;
    double deviation;
    double figure;  // the summary's float at offset 31
    std::int32_t count;
    std::int32_t first;  // file position of the solution's first residual record
    StagePair stages[RESSUM_STAGES];
    std::int32_t stageCount;
    std::int32_t ionoFreeTaken;  // an iono-free residual was taken for another combination
};

// The position from 1, among all heads (112 and 238) of the file, of its n-th head of the wanted
// type (112 when staticFlag is set, else 238); -1.
int ressum_solution_ordinal(const char* path, int n, int staticFlag);
// Positions the file at its n-th head of any type (type 0) or of the type (112 or 238); the type
// of that head, or -1.
int ressum_seek_solution(std::FILE* file, int n, int type);
// 1 when the head at the ordinal is followed by a residual record before the next head, else 0.
int ressum_has_residuals(const char* path, int ordinal);
// The stage list read from the current position up to the next head or the first residual
// record; its length, or -1 when a record cannot be read or the summary announces more stages
// than the capacity.
int ressum_read_stage_list(std::FILE* file, StagePair* pairs, int capacity);
// The residual range and the satellite mask (bit n - 1 for satellite n) of the solution at the
// ordinal, of the wanted pair when given; 0 when the solution has residual records, else -1 with
// 0, 0 and an empty mask.
int ressum_extent(const char* path, int ordinal, const StagePair* wanted, float* low, float* high,
                  std::uint32_t* mask);
// The statistics of one satellite's residuals of the pair; 0 or -1.
int ressum_sv_statistics(std::FILE* file, int ordinal, int satellite, const StagePair* wanted,
                         ResidualSvStatistics* stats);

// One satellite's residuals of a solution over the solution's time span, on the value scale that
// all satellite plots of the solution share. Allocated zero-filled by the detail document and
// owned by the report window from then on.
struct ResidualPlotRequest {
    char path[260];
    std::int32_t solution_ordinal;  // among all heads of the file
    std::uint8_t satellite;
    std::uint8_t kind;
    std::uint8_t combination;
    std::uint8_t unused1;
    float value_low;
    float value_high;
    std::uint8_t unused2[4];
    GpsTime start;
    GpsTime end;
    PlotScreenCopy copy;  // the screen copy, empty until the first draw on the screen
};

// Draws the residual plot with its top-left corner at (x, y): the statistics line, the frame
// and the curve. 1, or 0 (traced) for a null request or a failed render.
int ressum_draw(CDC* dc, int x, int y, int bottom, ResidualPlotRequest* request);
// Deletes the request's screen copy and the request (allocated with new).
void ressum_free(ResidualPlotRequest* request);
