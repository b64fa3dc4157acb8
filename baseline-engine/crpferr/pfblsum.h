#pragma once
// The rows of the expected-precision layout of the report windows: per kinematic or code solution
// the rover's occupation with its expected horizontal precision (as a class, or as the shares of
// its epochs in three precision classes), and the heading with the reference station.
//
// Rows go through the bounded builder of the window's capacity: a piece that does not fit is not
// written, nothing after it either, and the row answers -1. Null arguments are traced under
// "BLSUM".
#include <cstddef>
#include <cstdint>

struct SolutionDetail;

// Counts the epochs of the stored kinematic solution (its result file "%08ld.sst" in the data
// folder, the last point solution in it) by expected precision: classes - 1 ascending thresholds
// (cm). 0, or -1 (traced under "PFBLERR") when the file or its solution cannot be read.
int pfblerr_quality_histogram(std::int32_t solutionId, int classes, const double* thresholds, int* counts);

// The row of a solution: the rover's point and file, its position and antenna height, the
// expected precision (with precisionFlag the class, else the shares of the epochs below 10 cm,
// below 50 cm and the rest) in blue, then the length. inProject (may be null) receives accepted.
int blsum_pf_solution_row(std::int32_t solutionId, const SolutionDetail* solution, char* text, std::size_t capacity,
                          std::int32_t* inProject, int precisionFlag);
// The heading of a vector's rows: the reference station, its file, position and antenna height,
// the span of its occupation and the column headings; headingLines (may be null) receives 5.
int blsum_pf_heading(const SolutionDetail* solution, char* text, std::size_t capacity, int* headingLines);
