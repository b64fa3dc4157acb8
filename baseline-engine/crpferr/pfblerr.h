#pragma once
// The expected horizontal precision of a kinematic or code position: an empirical power law of
// the baseline's horizontal standard error whose coefficients depend on the baseline's length and
// on the rover's receiver class, its class table, and the per-epoch histogram and extent of a
// point solution.
//
// The model table, the raw mode and the log flag are module-wide (pfblerr_reset restores the
// four initial entries). Failures are traced under "PFBLERR" and give -1.
#include "baseline-engine/crblsum/plotseries.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

struct SolutionDetail;

// f0: the limit of type 8 solutions (below it: the class of 1 cm); f1 scale, f2 offset;
// c0 = f3 + f4 m^f5 + f6 m^f7, c1 = f8 + f9 m^f10 + f11 m^f12 with m the length in km.
struct PfblerrModelEntry {
    std::int16_t receiver_class;  // -1 for the default entry
    std::uint8_t unused[2];
    float f[13];
};
static_assert(sizeof(PfblerrModelEntry) == 56);

inline constexpr int PFBLERR_MAX_ENTRIES = 10;
inline constexpr int PFBLERR_CLASSES = 7;
// Centimetres; index 6: no class.
inline constexpr double PFBLERR_CLASS_TABLE[PFBLERR_CLASSES] = {1.0, 10.0, 20.0, 30.0, 50.0, 100.0, -1.0};

void pfblerr_reset();
int pfblerr_model_count();
const PfblerrModelEntry* pfblerr_model_entry(int index);
// The entry of the class; the default entry (0) when there is none.
const PfblerrModelEntry* pfblerr_model_of_class(int receiverClass);
// Raw mode: when positive the model answers its raw value instead of the class value. Answers
// the previous mode.
int pfblerr_set_raw_mode(int mode);

// The class value (cm), or in raw mode the expected precision E (cm); -1 for a type other than
// 5 and 8 or a null argument. position: latitude, longitude (radians), height of the vector's
// origin; vector dX, dY, dZ (m); covariance 3 x 3 row by row (m^2, earth-centred).
double pfblerr_expected_rms(const double* position, const double* vector, const double* covariance,
                            const PfblerrModelEntry* model, int solutionType);
// The class of a stored solution; -1 when it is not in the project, spans less than 120 s, has a
// reference variance above 200 or its rover's receiver class cannot be had.
double pfblerr_solution_expected_rms(const SolutionDetail* solution);
// Replaces (same class) or appends an entry from "receiver name;f0;...;f12". 0, or -1 for a full
// table, a missing or non-numeric field, or a name the receiver catalogue does not know.
int pfblerr_set_model_from_text(const char* line);
// Counts the epochs of the n-th point solution of the open file by expected precision (raw, the
// default entry): classes - 1 ascending thresholds (cm); an epoch without a precision, or with a
// residual figure of 0, counts in the last class. 0, or -1 when the solution cannot be read.
int pfblerr_quality_histogram_of_file(std::FILE* file, int n, int classes, const double* thresholds, int* counts);
// The time span (seconds rounded to 0.1 s) and the range (m) of the expected precision of the
// n-th point solution's epochs, and the number of epochs with one. 0, or -1.
int pfblerr_extent(std::FILE* file, int n, GpsTime* first, GpsTime* last, double* low, double* high, int* count);

// The expected horizontal precision of every epoch of a point solution over time. Allocated
// zero-filled by the detail document and owned by the report window from then on.
struct ExpectedPrecisionPlotRequest {
    char path[260];
    std::int32_t solution_number;  // the point solution's ordinal in the file, from 1
    PlotScreenCopy copy;           // the screen copy, empty until the first draw on the screen
};

// Draws the plot with its top-left corner at (x, y); 1, or 0 (traced) for a null request or a
// failed render.
int pfblerr_draw(CDC* dc, int x, int y, int bottom, ExpectedPrecisionPlotRequest* request);
// Deletes the request's screen copy and the request (allocated with new).
void pfblerr_free(ExpectedPrecisionPlotRequest* request);
