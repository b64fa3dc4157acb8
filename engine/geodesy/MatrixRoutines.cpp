// Dense vector and matrix routines: LU decomposition (Crout, implicit scaling), Cholesky inversion.
#include "engine/geodesy/MatrixRoutines.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// Checks its arguments, then computes on tables of separately allocated row pointers, keeping no
// state between calls. Inverting a general matrix copies the source, decomposes the copy into LU
// factors and solves for one unit column at a time. The factors and their pivot index belong
// together, so a solve needs both from the same successful decomposition. Symmetric matrices take
// a separate path through a Cholesky factor, its inverse and a final product. The checks here look
// at pointers alone; each routine compares the shapes it depends on.
bool MatrixOk(const Matrix* m)
{
    if (!m || !m->data) return false;
    for (unsigned i = 0; i < m->rows; ++i)
        if (!m->data[i]) return false;
    return true;
}

bool VectorOk(const Vector* v) { return v && v->data; }

}  // namespace

extern "C" {

// The old data pointer is overwritten without being read, so a fresh struct needs no initialising,
// while an allocated one must be freed first. Elements start at zero.
unsigned char AllocVector(Vector* vector, unsigned short count)
{
    if (!vector) return 0;
    vector->count = count;
    vector->data = static_cast<double*>(std::calloc(count, sizeof(double)));
    // calloc may answer null for zero elements. The one-byte block lets an empty vector count as
    // allocated, so it passes VectorOk and can be freed like the others.
    if (!vector->data && count == 0) vector->data = static_cast<double*>(std::malloc(1));
    return vector->data ? 1 : 0;
}

unsigned char AllocMatrix(Matrix* matrix, unsigned short rows, unsigned short columns)
{
    if (!matrix) return 0;
    // Stays null until every row exists, so after a failed allocation the matrix counts as not
    // allocated.
    matrix->data = nullptr;
    // At least one element is requested here and for each row, so a null answer means lack of
    // memory and not an empty shape.
    auto** table = static_cast<double**>(std::calloc(rows ? rows : 1, sizeof(double*)));
    if (!table) return 0;
    for (unsigned i = 0; i < rows; ++i) {
        table[i] = static_cast<double*>(std::calloc(columns ? columns : 1, sizeof(double)));
        if (!table[i]) {
            // Row i failed, so only rows 0 to i - 1 exist to be given back.
            for (unsigned k = 0; k < i; ++k) std::free(table[k]);
            std::free(table);
            return 0;
        }
    }
    matrix->rows = rows;
    matrix->columns = columns;
    matrix->data = table;
    return 1;
}

unsigned char FreeVector(Vector* vector)
{
    if (!VectorOk(vector)) return 0;
    std::free(vector->data);
    vector->data = nullptr;
    return 1;
}

// Frees through the row pointers, so their order does not matter and a matrix whose rows
// LUDecompose has swapped is freed the same way. rows must still hold the allocated number.
// Afterwards data is null, and a second call answers 0.
unsigned char FreeMatrix(Matrix* matrix)
{
    if (!matrix || !matrix->data) return 0;
    for (unsigned i = 0; i < matrix->rows; ++i) {
        if (!matrix->data[i]) return 0;
        std::free(matrix->data[i]);
        matrix->data[i] = nullptr;
    }
    std::free(matrix->data);
    matrix->data = nullptr;
    return 1;
}

unsigned char ZeroVector(Vector* vector)
{
    if (!VectorOk(vector)) return 0;
    for (unsigned i = 0; i < vector->count; ++i) vector->data[i] = 0;
    return 1;
}

unsigned char ZeroMatrix(Matrix* matrix)
{
    if (!MatrixOk(matrix)) return 0;
    for (unsigned i = 0; i < matrix->rows; ++i)
        for (unsigned j = 0; j < matrix->columns; ++j) matrix->data[i][j] = 0;
    return 1;
}

unsigned char ScaleVector(double factor, Vector* vector)
{
    if (!VectorOk(vector)) return 0;
    for (unsigned i = 0; i < vector->count; ++i) vector->data[i] *= factor;
    return 1;
}

// Copies values, not row pointers. The target must already have the same shape, and later changes
// to it, such as a decomposition, leave the source alone.
unsigned char CopyMatrix(const Matrix* source, Matrix* target)
{
    if (!MatrixOk(source) || !MatrixOk(target) || source->rows != target->rows || source->columns != target->columns)
        return 0;
    for (unsigned i = 0; i < source->rows; ++i)
        for (unsigned j = 0; j < source->columns; ++j) target->data[i][j] = source->data[i][j];
    return 1;
}

unsigned char Vector_Operator_Vector(Vector* result, const Vector* a, int operation, const Vector* b)
{
    if (!VectorOk(result) || !VectorOk(a) || !VectorOk(b)) return 0;
    if (result->count != a->count || a->count != b->count || (operation != 0 && operation != 1)) return 0;
    // Each element is read before its own place is written, so result may be the same vector as a
    // or b.
    for (unsigned i = 0; i < a->count; ++i)
        result->data[i] = operation == 0 ? a->data[i] + b->data[i] : a->data[i] - b->data[i];
    return 1;
}

unsigned char Matrix_Operator_Matrix(Matrix* result, const Matrix* a, int operation, const Matrix* b)
{
    if (!MatrixOk(result) || !MatrixOk(a) || !MatrixOk(b)) return 0;
    if (operation == 0 || operation == 1) {
        if (result->rows != a->rows || a->rows != b->rows || result->columns != a->columns || a->columns != b->columns)
            return 0;
        for (unsigned i = 0; i < a->rows; ++i)
            for (unsigned j = 0; j < a->columns; ++j)
                result->data[i][j] = operation == 0 ? a->data[i][j] + b->data[i][j] : a->data[i][j] - b->data[i][j];
        return 1;
    }
    if (operation != 2) return 0;
    // The inner dimensions must agree and the outer ones give the result: 2×3 times 3×4 needs a
    // 2×4 result.
    if (result->rows != a->rows || a->columns != b->rows || b->columns != result->columns) return 0;
    // The loops below add into the result, so it has to start at zero. This would also wipe an
    // operand passed as the result.
    if (!ZeroMatrix(result)) return 0;
    for (unsigned i = 0; i < a->rows; ++i)
        for (unsigned k = 0; k < a->columns; ++k)
            for (unsigned j = 0; j < b->columns; ++j) result->data[i][j] += a->data[i][k] * b->data[k][j];
    return 1;
}

unsigned char Matrix_Times_Vector(Vector* result, const Matrix* matrix, const Vector* vector)
{
    if (!VectorOk(result) || !MatrixOk(matrix) || !VectorOk(vector)) return 0;
    if (result->count != matrix->rows || vector->count != matrix->columns) return 0;
    if (!ZeroVector(result)) return 0;
    for (unsigned i = 0; i < matrix->rows; ++i)
        for (unsigned j = 0; j < matrix->columns; ++j) result->data[i] += matrix->data[i][j] * vector->data[j];
    return 1;
}

// Works column by column and overwrites the matrix: U on and above the diagonal, L below it with
// its unit diagonal implied. For rows (1, 2) and (3, 4) the scales are 1/2 and 1/4, so column 0
// weighs 0.5 against 0.75 and row 1 becomes the pivot. The result is (3, 4) and (1/3, 2/3) with
// index (1, 1). After a failure in the column loop the matrix is left partly decomposed.
unsigned char LUDecompose(Matrix* matrix, Vector* index)
{
    if (!MatrixOk(matrix) || !VectorOk(index)) return 0;
    const int n = matrix->columns;
    if (matrix->rows != n || index->count != n) return 0;
    double** a = matrix->data;
    Vector scale;
    if (!AllocVector(&scale, static_cast<unsigned short>(n))) return 0;
    for (int i = 0; i < n; ++i) {
        double big = 0;
        for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(a[i][j]));
        // A row of zeros makes the matrix singular, and its scale would be a division by zero.
        if (big == 0) {
            FreeVector(&scale);
            return 0;
        }
        scale.data[i] = 1 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0;
        int pivot = j;
        // Candidates are compared after scaling by their row's largest original element, so a row
        // multiplied by a large constant gains no advantage. Among equal weights the lowest row
        // wins, because of the >=.
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double weighted = scale.data[i] * std::fabs(sum);
            if (weighted >= big) {
                big = weighted;
                pivot = i;
            }
        }
        // Swapping pointers moves the whole row, including the L factors already stored in it. The
        // scale of row j is not read again, so it only needs copying to the row that moved down.
        if (pivot != j) {
            double* row = a[pivot];
            a[pivot] = a[j];
            a[j] = row;
            scale.data[pivot] = scale.data[j];
        }
        // Recorded even when no swap took place, since LUBackSubstitute replays one entry per row.
        index->data[j] = pivot;
        // A pivot that vanishes against its row's size (relative to rounding) leaves the matrix
        // singular: no inverse is made up from it.
        if (big <= n * DBL_EPSILON) {
            FreeVector(&scale);
            return 0;
        }
        if (j != n - 1) {
            const double inverse = 1 / a[j][j];
            for (int i = j + 1; i < n; ++i) a[i][j] *= inverse;
        }
    }
    FreeVector(&scale);
    return 1;
}

// Replays the row swaps while solving with L, then solves with U from the last row up. With the
// factors (3, 4), (1/3, 2/3) and index (1, 1), a right-hand side (5, 11) becomes (11, 4/3) and
// then (1, 2). Index and rhs must each have one element per matrix column.
unsigned char LUBackSubstitute(const Matrix* matrix, const Vector* index, Vector* rhs)
{
    if (!MatrixOk(matrix) || !VectorOk(index) || !VectorOk(rhs)) return 0;
    const int n = matrix->columns;
    double** a = matrix->data;
    double* b = rhs->data;
    // The first row with a nonzero value. Until it is found the products would all be zero, which
    // saves work on the unit columns of InvertMatrix.
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const int p = static_cast<int>(index->data[i]);
        double sum = b[p];
        b[p] = b[i];
        if (first >= 0)
            for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
        else if (sum != 0)
            first = i;
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
    return 1;
}

unsigned char InvertMatrix(const Matrix* source, Matrix* target)
{
    if (!MatrixOk(source) || !MatrixOk(target)) return 0;
    const unsigned short n = source->rows;
    if (source->columns != n || target->rows != n || target->columns != n) return 0;
    Matrix work;
    Vector index, column;
    if (!AllocMatrix(&work, n, n)) return 0;
    if (!AllocVector(&index, n)) {
        FreeMatrix(&work);
        return 0;
    }
    if (!AllocVector(&column, n)) {
        FreeMatrix(&work);
        FreeVector(&index);
        return 0;
    }
    // The decomposition overwrites its input, so it runs on a copy. The source is not read after
    // this, so target may be the same matrix.
    CopyMatrix(source, &work);
    unsigned char ok = LUDecompose(&work, &index);
    // Solving for unit column i gives column i of the inverse. When the decomposition failed the
    // loop is skipped and target keeps its values.
    for (unsigned i = 0; ok && i < n; ++i) {
        ZeroVector(&column);
        column.data[i] = 1;
        LUBackSubstitute(&work, &index, &column);
        for (unsigned r = 0; r < n; ++r) target->data[r][i] = column.data[r];
    }
    FreeMatrix(&work);
    FreeVector(&index);
    FreeVector(&column);
    return ok;
}

unsigned char InvertSymmetricMatrix(const Matrix* source, Matrix* target)
{
    if (!MatrixOk(source) || !MatrixOk(target)) return 0;
    const int n = source->rows;
    if (source->columns != n || target->rows != n || target->columns != n) return 0;
    Matrix work;
    if (!AllocMatrix(&work, static_cast<unsigned short>(n), static_cast<unsigned short>(n))) return 0;
    double** w = work.data;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) w[i][j] = w[j][i] = source->data[i][j];
    // Cholesky: the lower triangle becomes L with A = L·Lᵀ. A pivot that vanishes against its
    // diagonal (relative to rounding) leaves the matrix singular, as in the LU decomposition: no
    // inverse is made up from rounding errors.
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
            // At i == j this is still the source's own diagonal element, taken before the
            // subtraction so that the rounding test has something to compare with.
            const double diagonal = w[i][j];
            double s = w[i][j];
            for (int k = 0; k < j; ++k) s -= w[i][k] * w[j][k];
            if (i == j) {
                // A value at or below zero also means the matrix is not positive definite: rows
                // (1, 2) and (2, 1) give 1 - 4 = -3 in the second column. The test must come
                // before the square root.
                if (s <= 0 || s <= n * DBL_EPSILON * diagonal) {
                    FreeMatrix(&work);
                    return 0;
                }
                w[j][j] = std::sqrt(s);
            } else {
                w[i][j] = s / w[j][j];
            }
        }
    // L⁻¹ in place.
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
            if (i == j) {
                w[i][i] = 1 / w[i][i];
                continue;
            }
            double s = 0;
            // Row i still holds L from column j on, while the rows above already hold the inverse
            // in column j. Going down each column, left to right, keeps both available in one
            // array.
            for (int k = j; k < i; ++k) s -= w[i][k] * w[k][j];
            w[i][j] = s / w[i][i];  // the diagonal of row i is inverted later, with its own column
        }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) w[i][j] = 0;
    // A⁻¹ = L⁻ᵀ·L⁻¹.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            double s = 0;
            // Starts at j because L⁻¹ is zero above its diagonal. For rows (4, 2) and (2, 3) the
            // products give (3/8, -1/4) and (-1/4, 1/2).
            for (int k = j; k < n; ++k) s += w[k][i] * w[k][j];
            target->data[i][j] = target->data[j][i] = s;
        }
    FreeMatrix(&work);
    return 1;
}
}
