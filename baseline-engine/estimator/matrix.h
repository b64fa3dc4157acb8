#pragma once
// The engine's dense matrices of doubles.
//
// A matrix holds one separately allocated row of `column_capacity` doubles per allocated row; the
// block of rows x columns at the top left is in use. Elements beyond it are spare capacity that
// keeps what was last written there: a matrix is allocated once at its largest shape and reshaped
// by setting its shape (mfill with the fill flag off). Element [i][j] is row i, column j, both
// 0-based.
//
// The operations check neither that a shape fits the capacity nor that the operands agree: the
// callers guarantee both. Builds without NDEBUG (the test build) assert it.
//
// Status results: 0 success, -1 failure (traced or logged), or for the numerical routines the
// positive 1-based index of the pivot that failed. The loops run in a fixed order, so results
// repeat bit for bit.
#include <cstdint>

struct EngineMatrix {
    double** row;                    // one pointer per allocated row
    std::uint16_t row_capacity;
    std::uint16_t rows;              // rows in use
    std::uint16_t column_capacity;
    std::uint16_t columns;           // columns in use
    std::uint16_t storage;           // always 1: every row holds column_capacity elements
};

// Allocates a zeroed rows x columns matrix, its capacity the same. The kind (1 general, 2
// symmetric) is accepted and both are stored full. -1 without memory (traced "mmalloc").
std::int16_t mmalloc(std::uint16_t rows, std::uint16_t columns, std::int16_t kind, EngineMatrix** out);
// Frees the matrix and sets the holder's pointer to null; a null matrix is left alone.
std::int16_t mfree(EngineMatrix** matrix);
// Grows the capacity by the extra rows and columns, new elements zero, contents and in-use shape
// kept. -1 without memory or beyond 65535 (traced "mrealloc"); the matrix is then as it was.
std::int16_t mrealloc(EngineMatrix* matrix, std::uint16_t extraRows, std::uint16_t extraColumns);
// With fill set, every element of the whole capacity becomes value (a value strictly inside
// +-1e-15 stores exact zeros); then the in-use shape becomes rows x columns.
std::int16_t mfill(EngineMatrix* matrix, std::uint16_t rows, std::uint16_t columns, int fill, double value);
// b = a over a's shape; b takes a's shape.
std::int16_t mcopy(const EngineMatrix* a, EngineMatrix* b);
// b = a transposed (b is not a).
std::int16_t mtransp(const EngineMatrix* a, EngineMatrix* b);
// c = a b (c is neither a nor b), each sum accumulated from k = 0 upwards.
std::int16_t mmult(const EngineMatrix* a, const EngineMatrix* b, EngineMatrix* c);
// c = a - b with subtract set, else a + b, over a's shape; c may be a or b.
std::int16_t madd(const EngineMatrix* a, const EngineMatrix* b, EngineMatrix* c, int subtract);
// Removes rowCount rows from firstRow and then columnCount columns from firstColumn; the
// following rows and columns move up and left. The capacity stays.
std::int16_t mdelete(EngineMatrix* matrix, std::uint16_t firstRow, std::uint16_t rowCount, std::uint16_t firstColumn,
                     std::uint16_t columnCount);
// Inverts a square matrix in place (Gauss-Jordan with row pivoting). 0; the 1-based column whose
// pivot magnitude is below 1e-300 or above 1e300 (text 28007 logged, the matrix left partly
// reduced); -1 without memory for the permutation (text 28008 logged).
std::int16_t minvert(EngineMatrix* a);
// Inverts a lower-triangular matrix in place. 0, or the 1-based row of a zero diagonal element.
std::int16_t minvert_lower(EngineMatrix* l);
// A = L L^T in place, L lower triangular with zeros above the diagonal. 0, or the 1-based column
// of a failing pivot.
std::int16_t msqrt(EngineMatrix* a);
// A = U U^T in place, U upper triangular with zeros below the diagonal. 0, or the 1-based index of
// a non-positive pivot.
std::int16_t msqrt_upper(EngineMatrix* a);

// The smallest and largest pivot magnitudes minvert accepts.
inline constexpr double MATRIX_PIVOT_MIN = 1e-300;
inline constexpr double MATRIX_PIVOT_MAX = 1e300;
// Texts the inversion logs.
inline constexpr std::uint16_t MATRIX_TEXT_SINGULAR = 28007;
inline constexpr std::uint16_t MATRIX_TEXT_NO_MEMORY = 28008;

// Tests: the next `operations` allocating calls (mmalloc, mrealloc, minvert) succeed and the later
// ones fail as without memory; -1 lifts the limit. matrix_reset_state lifts it too.
void matrix_fail_allocations_after(long operations);
void matrix_reset_state();
