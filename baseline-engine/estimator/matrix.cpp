// The engine's dense matrices.
#include "baseline-engine/estimator/matrix.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// In-use shapes fit the capacity.
[[maybe_unused]] static bool matrix_fits(const EngineMatrix* m)
{
    // A null matrix counts as not fitting. The function is called only inside asserts, so a build
    // with NDEBUG has no caller for it.
    return m && m->rows <= m->row_capacity && m->columns <= m->column_capacity;
}

// Module state: the fault injection of the tests.
struct MatrixState {
    long allocations_left = -1;  // operations that may still allocate; -1 no limit
};
static MatrixState matrix_state;

void matrix_fail_allocations_after(long operations)
{
    matrix_state.allocations_left = operations;
}

void matrix_reset_state()
{
    matrix_state = MatrixState{};
}

// Whether an operation may allocate.
static bool matrix_may_allocate()
{
    // A negative count means no limit and is never decremented. With a count of 2 the answers are
    // true, true, then false until the count is set again, since zero is not decremented either. A
    // whole operation uses one unit: mmalloc asks once however many rows it then allocates.
    if (matrix_state.allocations_left < 0) return true;
    if (matrix_state.allocations_left == 0) return false;
    --matrix_state.allocations_left;
    return true;
}

static double* matrix_new_row(std::size_t columns)
{
    // calloc gives zeroed elements. Zero columns still ask for one element, so a null result means
    // lack of memory and never an empty row.
    return static_cast<double*>(std::calloc(columns ? columns : 1, sizeof(double)));
}

std::int16_t mmalloc(std::uint16_t rows, std::uint16_t columns, std::int16_t, EngineMatrix** out)
{
    *out = nullptr;
    auto* m = matrix_may_allocate() ? static_cast<EngineMatrix*>(std::calloc(1, sizeof(EngineMatrix))) : nullptr;
    // The pointer array starts zeroed, so after a failure part way through the rows the ones not
    // reached are null and the clean-up below can free every entry alike.
    if (m) m->row = static_cast<double**>(std::calloc(rows ? rows : 1, sizeof(double*)));
    bool ok = m && m->row;
    for (std::uint16_t i = 0; ok && i < rows; ++i) ok = (m->row[i] = matrix_new_row(columns)) != nullptr;
    if (!ok) {
        if (m && m->row) {
            for (std::uint16_t i = 0; i < rows; ++i) std::free(m->row[i]);
            std::free(m->row);
        }
        std::free(m);
        trace_error("mmalloc", __LINE__);
        return -1;
    }
    // Capacity and in-use shape start equal. Later only mrealloc raises the capacity, while mfill,
    // mdelete and the operations that write a result change just the in-use shape.
    m->row_capacity = m->rows = rows;
    m->column_capacity = m->columns = columns;
    m->storage = 1;
    *out = m;
    return 0;
}

std::int16_t mfree(EngineMatrix** matrix)
{
    if (!matrix || !*matrix) return 0;
    EngineMatrix* m = *matrix;
    // The loop goes by capacity, not by rows in use: a matrix reshaped or cut down to fewer rows
    // still owns all the rows it was allocated with.
    for (std::uint16_t i = 0; i < m->row_capacity; ++i) std::free(m->row[i]);
    std::free(m->row);
    std::free(m);
    *matrix = nullptr;
    return 0;
}

std::int16_t mrealloc(EngineMatrix* m, std::uint16_t extraRows, std::uint16_t extraColumns)
{
    // The sums are formed as unsigned so that they can pass the 16-bit range and be tested: 65535
    // + 1 gives 65536 and is refused, where a 16-bit sum would wrap to 0.
    const unsigned newRows = unsigned(m->row_capacity) + extraRows;
    const unsigned newColumns = unsigned(m->column_capacity) + extraColumns;
    if (!extraRows && !extraColumns) return 0;
    // The size is tested first, so a request that is too large does not use up one of the
    // operations the tests allow.
    if (newRows > 65535 || newColumns > 65535 || !matrix_may_allocate()) {
        trace_error("mrealloc", __LINE__);
        return -1;
    }
    // Enlarged rows are harmless when a later step fails: the capacity only changes at the end.
    if (extraColumns) {
        for (std::uint16_t i = 0; i < m->row_capacity; ++i) {
            // The result goes to a local first: when realloc fails the old row is still valid and
            // still owned by the matrix.
            auto* r = static_cast<double*>(std::realloc(m->row[i], newColumns * sizeof(double)));
            if (!r) {
                trace_error("mrealloc", __LINE__);
                return -1;
            }
            // realloc leaves the added tail undefined. It is cleared from the old capacity on, in
            // spare rows too, so all elements gained are zero whatever shape is set later.
            std::memset(r + m->column_capacity, 0, extraColumns * sizeof(double));
            m->row[i] = r;
        }
    }
    if (extraRows) {
        // The pointer array grows before the new rows are made, because they are stored straight
        // into it. If one of them fails, only the rows made here are freed; the longer array stays
        // and the old capacity still describes it.
        auto* pointers = static_cast<double**>(std::realloc(m->row, newRows * sizeof(double*)));
        if (!pointers) {
            trace_error("mrealloc", __LINE__);
            return -1;
        }
        m->row = pointers;
        for (unsigned i = m->row_capacity; i < newRows; ++i) {
            // New rows get the new width, matching the old rows, which have been widened by now.
            if (!(m->row[i] = matrix_new_row(newColumns))) {
                for (unsigned k = m->row_capacity; k < i; ++k) std::free(m->row[k]);
                trace_error("mrealloc", __LINE__);
                return -1;
            }
        }
    }
    m->row_capacity = static_cast<std::uint16_t>(newRows);
    m->column_capacity = static_cast<std::uint16_t>(newColumns);
    return 0;
}

std::int16_t mfill(EngineMatrix* m, std::uint16_t rows, std::uint16_t columns, int fill, double value)
{
    if (fill) {
        // Tiny values of either sign, -1e-16 for example, end up as exact zeros. A NaN fails both
        // comparisons and is stored as it is by the other branch.
        if (value > -1e-15 && value < 1e-15) {
            for (std::uint16_t i = 0; i < m->row_capacity; ++i)
                std::memset(m->row[i], 0, m->column_capacity * sizeof(double));
        } else {
            for (std::uint16_t i = 0; i < m->row_capacity; ++i)
                for (std::uint16_t j = 0; j < m->column_capacity; ++j) m->row[i][j] = value;
        }
    }
    // Without the fill flag nothing but the shape changes, so enlarging the shape brings back into
    // use whatever the spare elements last held.
    m->rows = rows;
    m->columns = columns;
    assert(matrix_fits(m));
    return 0;
}

std::int16_t mcopy(const EngineMatrix* a, EngineMatrix* b)
{
    assert(matrix_fits(a) && b && a->rows <= b->row_capacity && a->columns <= b->column_capacity);
    // Copying a matrix onto itself is allowed and moves nothing. Elements of b outside a's shape
    // keep their values.
    if (a != b)
        for (std::uint16_t i = 0; i < a->rows; ++i) std::memmove(b->row[i], a->row[i], a->columns * sizeof(double));
    b->rows = a->rows;
    b->columns = a->columns;
    return 0;
}

std::int16_t mtransp(const EngineMatrix* a, EngineMatrix* b)
{
    assert(matrix_fits(a) && b && a != b && a->columns <= b->row_capacity && a->rows <= b->column_capacity);
    // The two matrices must be distinct: in place, writing [j][i] would destroy an element that is
    // still to be read.
    for (std::uint16_t i = 0; i < a->rows; ++i)
        for (std::uint16_t j = 0; j < a->columns; ++j) b->row[j][i] = a->row[i][j];
    b->rows = a->columns;
    b->columns = a->rows;
    return 0;
}

std::int16_t mmult(const EngineMatrix* a, const EngineMatrix* b, EngineMatrix* c)
{
    assert(matrix_fits(a) && matrix_fits(b) && c && c != a && c != b && a->columns == b->rows &&
           a->rows <= c->row_capacity && b->columns <= c->column_capacity);
    // c is written while a and b are still being read, which is why it may be neither of them.
    // With no columns in a, each sum stays 0 and c is all zeros.
    for (std::uint16_t i = 0; i < a->rows; ++i) {
        const double* ai = a->row[i];
        for (std::uint16_t j = 0; j < b->columns; ++j) {
            double s = 0.0;
            for (std::uint16_t k = 0; k < a->columns; ++k) s += ai[k] * b->row[k][j];
            c->row[i][j] = s;
        }
    }
    c->rows = a->rows;
    c->columns = b->columns;
    return 0;
}

std::int16_t madd(const EngineMatrix* a, const EngineMatrix* b, EngineMatrix* c, int subtract)
{
    assert(matrix_fits(a) && matrix_fits(b) && c && a->rows == b->rows && a->columns == b->columns &&
           a->rows <= c->row_capacity && a->columns <= c->column_capacity);
    // Each element depends only on the two at the same place, so c may share storage with an
    // operand.
    for (std::uint16_t i = 0; i < a->rows; ++i)
        for (std::uint16_t j = 0; j < a->columns; ++j)
            c->row[i][j] = subtract ? a->row[i][j] - b->row[i][j] : a->row[i][j] + b->row[i][j];
    c->rows = a->rows;
    c->columns = a->columns;
    return 0;
}

std::int16_t mdelete(EngineMatrix* m, std::uint16_t firstRow, std::uint16_t rowCount, std::uint16_t firstColumn,
                     std::uint16_t columnCount)
{
    assert(matrix_fits(m));
    if (rowCount > 0) {
        assert(unsigned(firstRow) + rowCount <= m->rows);
        // Contents are copied up and the row pointers stay where they are. With 5 rows, firstRow 1
        // and rowCount 2, rows 3 and 4 are copied to 1 and 2 and 3 rows remain in use. Source and
        // target are always different rows because rowCount is above 0, so memcpy is enough.
        for (unsigned i = firstRow; i + rowCount < m->rows; ++i)
            std::memcpy(m->row[i], m->row[i + rowCount], m->columns * sizeof(double));
        m->rows = static_cast<std::uint16_t>(m->rows - rowCount);
    }
    if (columnCount > 0) {
        assert(unsigned(firstColumn) + columnCount <= m->columns);
        // The rows are already gone, so only the remaining ones are shifted. Going left to right
        // reads each element before it is overwritten.
        for (std::uint16_t i = 0; i < m->rows; ++i)
            for (unsigned j = firstColumn; j + columnCount < m->columns; ++j) m->row[i][j] = m->row[i][j + columnCount];
        m->columns = static_cast<std::uint16_t>(m->columns - columnCount);
    }
    return 0;
}

// y[k] -= f x[k] for k < n (y and x distinct rows), two elements at a time where the processor
// has pairs: the same operation on every element.
static void matrix_row_subtract(double* y, const double* x, double f, std::uint16_t n)
{
    // k is shared by both loops: the paired loop stops when fewer than two elements are left and
    // the scalar loop finishes an odd one, or does all the work without SSE2. The unaligned load
    // and store put no alignment demand on the rows.
    std::uint16_t k = 0;
#if defined(__SSE2__)
    const __m128d m = _mm_set1_pd(f);
    for (; k + 2 <= n; k += 2)
        _mm_storeu_pd(y + k, _mm_sub_pd(_mm_loadu_pd(y + k), _mm_mul_pd(m, _mm_loadu_pd(x + k))));
#endif
    for (; k < n; ++k) y[k] -= f * x[k];
}

std::int16_t minvert(EngineMatrix* a)
{
    assert(matrix_fits(a) && a->rows == a->columns);
    const std::uint16_t n = a->rows;
    auto* perm = matrix_may_allocate() ? static_cast<std::uint16_t*>(std::malloc((n ? n : 1) * sizeof(std::uint16_t)))
                                       : nullptr;
    if (!perm) {
        log_printf(LOG_ERROR, "%s\n", res_string(MATRIX_TEXT_NO_MEMORY));
        return -1;
    }
    // perm[i] records which original row now stands at position i. The row swaps below keep it up
    // to date and the last loop undoes them on the columns.
    for (std::uint16_t i = 0; i < n; ++i) perm[i] = i;
    double** r = a->row;
    for (std::uint16_t i = 0; i < n; ++i) {
        std::uint16_t pivot = i;
        double largest = std::fabs(r[i][i]);
        // The largest magnitude in the column at or below the diagonal becomes the pivot, which
        // limits the growth of rounding errors. On a tie the upper row stays.
        for (std::uint16_t j = static_cast<std::uint16_t>(i + 1); j < n; ++j)
            if (std::fabs(r[j][i]) > largest) {
                largest = std::fabs(r[j][i]);
                pivot = j;
            }
        // Written as a negated range test so that a NaN pivot is refused as well, since it fails
        // both comparisons.
        if (!(largest >= MATRIX_PIVOT_MIN && largest <= MATRIX_PIVOT_MAX)) {
            log_printf(LOG_ERROR, "%s %d\n", res_string(MATRIX_TEXT_SINGULAR), i + 1);
            std::free(perm);
            return static_cast<std::int16_t>(i + 1);
        }
        if (pivot != i) {
            std::swap_ranges(r[i], r[i] + n, r[pivot]);
            std::swap(perm[i], perm[pivot]);
        }
        const double p = r[i][i];
        // The inverse is built in the space of the matrix itself: column i, now finished, takes
        // over the matching column of the identity. The 1 placed here becomes 1/p when the row is
        // scaled.
        r[i][i] = 1.0;
        if (p != 1.0) {
            const double inv = 1.0 / p;
            for (std::uint16_t k = 0; k < n; ++k) r[i][k] *= inv;
        }
        for (std::uint16_t j = 0; j < n; ++j) {
            // A zero factor would leave the row unchanged, so it is skipped.
            if (j == i || r[j][i] == 0.0) continue;
            // The factor must be saved before its element is cleared. The subtraction then leaves
            // -f/p in that element, which belongs to the inverse.
            const double f = r[j][i];
            r[j][i] = 0.0;
            matrix_row_subtract(r[j], r[i], f, n);
        }
    }
    // What stands here is the inverse of the row-swapped matrix, so its columns have to be put
    // back. For rows (0 2) and (4 0) the elimination swaps the rows and leaves 0.25 and 0.5 on the
    // diagonal with perm {1, 0}; swapping the columns gives (0 0.25) and (0.5 0). Each pass puts
    // at least one column in its final place, so the inner loop ends.
    for (std::uint16_t i = 0; i < n; ++i) {
        while (perm[i] != i) {
            const std::uint16_t b = perm[i];
            for (std::uint16_t k = 0; k < n; ++k) std::swap(r[k][i], r[k][b]);
            std::swap(perm[i], perm[b]);
        }
    }
    std::free(perm);
    return 0;
}

std::int16_t minvert_lower(EngineMatrix* l)
{
    assert(matrix_fits(l) && l->rows == l->columns);
    const std::uint16_t n = l->rows;
    double** r = l->row;
    for (std::uint16_t i = 0; i < n; ++i) {
        for (std::uint16_t j = 0; j < n; ++j) {
            // The first pass (i = 0) meets every diagonal element, so a zero is found there,
            // though the rows above it have already been changed in column 0.
            if (r[j][j] == 0.0) return static_cast<std::int16_t>(j + 1);
            if (j < i) {
                r[j][i] = 0.0;
            } else if (j == i) {
                r[i][i] = 1.0 / r[i][i];
            } else {
                double s = 0.0;
                // Forward substitution for column i: r[k][i] already holds the inverse, while
                // r[j][k] still holds the original, because columns are finished from left to
                // right. For rows (2 0) and (1 4), the first element becomes 0.5, then s = 1 * 0.5
                // and the element below becomes -0.5 / 4 = -0.125.
                for (std::uint16_t k = i; k < j; ++k) s += r[j][k] * r[k][i];
                r[j][i] = -s / r[j][j];
            }
        }
    }
    return 0;
}

std::int16_t msqrt(EngineMatrix* a)
{
    assert(matrix_fits(a) && a->rows == a->columns);
    const std::uint16_t n = a->rows;
    double** r = a->row;
    for (std::uint16_t i = 0; i < n; ++i) {
        for (std::uint16_t j = 0; j < n; ++j) {
            double sum = 0.0;
            // Columns before i already hold L. For rows (4 2) and (2 5), column 0 becomes 2 and 1,
            // then the second pivot is 5 - 1 * 1 = 4 with root 2.
            for (std::uint16_t k = 0; k < i; ++k) sum += r[j][k] * r[i][k];
            const double s = r[j][i] - sum;
            if (j == i) {
                if (s < 0.0) return static_cast<std::int16_t>(i + 1);
                r[i][i] = std::sqrt(s);
            } else {
                // A pivot whose root came out as zero cannot divide the elements below it, so the
                // column is reported here and the matrix stays partly factored.
                if (r[i][i] == 0.0) return static_cast<std::int16_t>(i + 1);
                r[j][i] = s / r[i][i];
            }
        }
    }
    // The main loop also writes elements above the diagonal. They are no part of L, and the rows
    // at and below the diagonal never draw on them, so they are cleared at the end.
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = static_cast<std::uint16_t>(i + 1); j < n; ++j) r[i][j] = 0.0;
    return 0;
}

std::int16_t msqrt_upper(EngineMatrix* a)
{
    assert(matrix_fits(a) && a->rows == a->columns);
    const int n = a->rows;
    if (n == 0) return 0;
    // 1-based indices as in the factorisation's usual statement.
    auto at = [a](int i, int j) -> double& { return a->row[i - 1][j - 1]; };
    // Works from the last column back to the second, reading only the diagonal and the elements
    // above it. For rows (5 2) and (2 4), the last pivot gives 2, the element above it 2 / 2 = 1,
    // and the first pivot 5 - 1 * 1 = 4 gives 2.
    for (int i = n; i >= 2; --i) {
        const double v = at(i, i);
        // The negated test refuses zero, negative and NaN pivots alike. Columns after i have been
        // replaced by then.
        if (!(v > 0.0)) return static_cast<std::int16_t>(i);
        const double c = std::sqrt(v);
        at(i, i) = c;
        const double inv = 1.0 / c;
        for (int j = 1; j <= i - 1; ++j) {
            const double d = at(j, i) * inv;
            at(j, i) = d;
            // Takes the finished column's product out of the block still to be factored. k stops
            // at j, so at(k, i) has already been scaled and only the upper triangle is updated.
            for (int k = 1; k <= j; ++k) at(k, j) -= at(k, i) * d;
        }
    }
    // The first element has no column above it left to scale, so it is handled outside the loop.
    if (!(at(1, 1) > 0.0)) return 1;
    at(1, 1) = std::sqrt(at(1, 1));
    for (int i = 2; i <= n; ++i)
        for (int j = 1; j < i; ++j) at(i, j) = 0.0;
    return 0;
}
