/*
 * Provides real vectors and matrices with transpose, product and inverse. Failure travels as a
 * valid flag in the result, so a caller has to test it before using the elements. The inverse is
 * made in two stages: DecomposeLU factors a copy and records its row exchanges in an index vector,
 * then InverseFromLU solves for one unit column at a time through SolveLU. The factors and the
 * index belong together and must come from the same decomposition.
 */
#include "survey/dcimport/tRealMatrix.h"

#include <cmath>
#include <new>
#include <utility>

// A negative size gives an empty, invalid vector. When memory runs out, size_ keeps the requested
// count while the storage is empty, so the flag must be tested before an element is touched.
tRealVector::tRealVector(int size) : size_(size < 0 ? 0 : size)
{
    try {
        storage_.assign(static_cast<size_t>(size_), 0.0);
        valid_ = size >= 0 ? 1 : 0;
    } catch (const std::bad_alloc&) {
        storage_.clear();
        valid_ = 0;
    }
}

tRealMatrix::tRealMatrix(int rows, int columns) : rows_(rows < 0 ? 0 : rows), columns_(columns < 0 ? 0 : columns)
{
    try {
        storage_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0.0);
        valid_ = rows >= 0 && columns >= 0 ? 1 : 0;
    } catch (const std::bad_alloc&) {
        storage_.clear();
        valid_ = 0;
    }
}

// The dimensions are kept so that a failed result still shows the shape it was meant to have.
tRealMatrix tRealMatrix::Invalid(int rows, int columns)
{
    tRealMatrix m(rows, columns);
    m.valid_ = 0;
    return m;
}

tRealMatrix tRealMatrix::Transpose() const
{
    if (!valid_)
        return *this;
    tRealMatrix t(columns_, rows_);
    if (!t.IsValid())
        return t;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            t.At(c, r) = At(r, c);
    return t;
}

tRealMatrix tRealMatrix::Product(const tRealMatrix& a, const tRealMatrix& b)
{
    tRealMatrix p(a.rows_, b.columns_);
    // Operands that do not fit give no product: the result says so instead of posing as zero.
    if (!a.IsValid() || !b.IsValid() || a.columns_ != b.rows_) {
        p.valid_ = 0;
        return p;
    }
    if (!p.IsValid())
        return p;
    for (int i = 0; i < a.rows_; ++i)
        for (int j = 0; j < b.columns_; ++j) {
            double sum = 0.0;
            for (int k = 0; k < a.columns_; ++k)
                sum += a.At(i, k) * b.At(k, j);
            p.At(i, j) = sum;
        }
    return p;
}

tRealMatrix tRealMatrix::Inverse() const
{
    if (!valid_ || rows_ != columns_)
        return Invalid(rows_, columns_);
    tRealVector index(rows_);
    if (!index.IsValid())
        return Invalid(rows_, columns_);
    tRealMatrix lu = DecomposeLU(index);
    if (!lu.IsValid())
        return Invalid(rows_, columns_);
    return InverseFromLU(lu, index);
}

tRealMatrix tRealMatrix::DecomposeLU(tRealVector& index) const
{
    const int n = rows_;
    if (!valid_ || rows_ != columns_ || index.Size() < n)
        return Invalid(rows_, columns_);
    tRealMatrix w(*this);
    tRealVector scale(n);
    if (!w.IsValid() || !scale.IsValid())
        return Invalid(rows_, columns_);

    // The scale of a row is one over its largest magnitude, so that pivots are compared relative
    // to their rows. A row of zeros makes the matrix singular and ends the work.
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) {
            const double v = std::fabs(w.At(i, j));
            if (v > big)
                big = v;
        }
        if (big == 0.0)
            return Invalid(rows_, columns_);
        scale.At(i) = 1.0 / big;
    }

    for (int j = 0; j < n; ++j) {
        // Elements above the diagonal become the upper factor. The loop below completes the rest
        // of the column, whose candidates are then compared for the pivot.
        for (int i = 0; i < j; ++i) {
            double sum = w.At(i, j);
            for (int k = 0; k < i; ++k)
                sum -= w.At(i, k) * w.At(k, j);
            w.At(i, j) = sum;
        }
        double big = 0.0;
        int pivot = 0;
        for (int i = j; i < n; ++i) {
            double sum = w.At(i, j);
            for (int k = 0; k < j; ++k)
                sum -= w.At(i, k) * w.At(k, j);
            w.At(i, j) = sum;
            // For the rows (1, 1000) and (1, 1) the scales are 0.001 and 1. The first column's
            // figures are then 0.001 and 1, so the second row becomes the pivot although both
            // entries are 1.
            const double figure = scale.At(i) * std::fabs(sum);
            if (figure >= big) {
                big = figure;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < n; ++k)
                std::swap(w.At(pivot, k), w.At(j, k));
            // Row j is finished after this step, so only the displaced row's scale has to be kept.
            scale.At(pivot) = scale.At(j);
        }
        index.At(j) = static_cast<double>(pivot);
        if (w.At(j, j) == 0.0)
            return Invalid(rows_, columns_);
        // Dividing by the pivot gives the lower factor, whose diagonal of ones is implied and not
        // stored. The last column has nothing below it.
        if (j < n - 1) {
            const double factor = 1.0 / w.At(j, j);
            for (int i = j + 1; i < n; ++i)
                w.At(i, j) *= factor;
        }
    }
    return w;
}

void tRealMatrix::SolveLU(const tRealMatrix& lu, const tRealVector& index, tRealVector& b)
{
    const int n = lu.rows_;
    if (!lu.IsValid() || lu.rows_ != lu.columns_ || index.Size() < n || b.Size() < n)
        return;
    // Marks the first nonzero right-hand element. Until it is found the sums have nothing to
    // subtract, which saves work on unit columns.
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const int p = static_cast<int>(index.At(i));
        if (p < 0 || p >= n)
            return;
        // The row exchanges are replayed in the order they were made, together with the forward
        // substitution.
        double sum = b.At(p);
        b.At(p) = b.At(i);
        if (first >= 0) {
            for (int k = first; k < i; ++k)
                sum -= lu.At(i, k) * b.At(k);
        } else if (sum != 0.0) {
            first = i;
        }
        b.At(i) = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = b.At(i);
        for (int k = i + 1; k < n; ++k)
            sum -= lu.At(i, k) * b.At(k);
        // The diagonal can be divided by because DecomposeLU refuses a matrix with a zero pivot.
        b.At(i) = sum / lu.At(i, i);
    }
}

tRealMatrix tRealMatrix::InverseFromLU(const tRealMatrix& lu, const tRealVector& index)
{
    const int n = lu.rows_;
    if (!lu.IsValid() || lu.rows_ != lu.columns_)
        return Invalid(lu.rows_, lu.columns_);
    tRealMatrix result(n, n);
    tRealVector b(n);
    if (!result.IsValid() || !b.IsValid())
        return Invalid(n, n);
    for (int c = 0; c < n; ++c) {
        // SolveLU overwrites b with the solution, so the unit column is built anew for each c.
        for (int i = 0; i < n; ++i)
            b.At(i) = 0.0;
        b.At(c) = 1.0;
        SolveLU(lu, index, b);
        for (int i = 0; i < n; ++i)
            result.At(i, c) = b.At(i);
    }
    return result;
}
