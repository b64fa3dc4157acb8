#pragma once
// The rows of the engine's report windows: the summary row of a stored solution and of a point
// position, formatted as report markup (tabs, line feeds, "\033^" before numeric cells) into the
// window's buffer.
//
// Every text goes through a bounded builder of the window's capacity: a piece that does not fit
// is not written, nothing after it either, and the row answers -1 (what fitted stays, always
// terminated). Null arguments are traced under "BLSUM" or "MCDBBL".
#include <cstddef>
#include <cstdint>

struct LoadedSolution;

// Made by the summary window for each row and handed to the builders.
struct ReportRowItem {
    std::int32_t solution_id;
    std::int32_t vector_number;
    std::int32_t solution_number;  // -1 when the vector's row stands for a single solution
    std::int32_t static_flag;      // 1 static, 0 kinematic
};
static_assert(sizeof(ReportRowItem) == 16);

// A point position of the point solution table: its station name, latitude and longitude
// (radians), ellipsoidal height and three-dimensional standard error (m).
struct BlsumPointPosition {
    char name[24];
    double latitude;
    double longitude;
    double height;
    double sigma;
};

// The bounded builder.
struct BlsumText {
    char* buffer;
    std::size_t capacity;  // bytes, the terminator included
    std::size_t used;
    bool full;  // a piece did not fit: nothing more is written
};
void blsum_text_begin(BlsumText* text, char* buffer, std::size_t capacity);
// Appends the formatted piece whole, or nothing (then the builder is full); 0 or -1.
int blsum_text_add(BlsumText* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

int blsum_point_position_row(const BlsumPointPosition* item, char* text, std::size_t capacity);
// The row of a loaded solution; in_project (may be null) receives whether it is in the project.
int blsum_solution_row(const LoadedSolution* solution, std::int32_t vectorNumber, std::int32_t solutionNumber,
                       std::int32_t staticFlag, std::int32_t* inProject, char* text, std::size_t capacity);
// Loads the row item's solution from the observables database and formats its row.
int mcdbbl_summary_row(const ReportRowItem* item, std::int32_t* inProject, char* text, std::size_t capacity);
