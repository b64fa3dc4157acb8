#pragma once
// A small dense matrix of doubles and its companion vector. Failures never throw: an operation that
// cannot give a result answers an invalid object, and the caller tests IsValid.
#include <cstddef>
#include <vector>

class tRealVector {
public:
    explicit tRealVector(int size);
    double& At(int index) { return storage_[static_cast<size_t>(index)]; }
    double At(int index) const { return storage_[static_cast<size_t>(index)]; }
    int IsValid() const { return valid_; }
    int Size() const { return size_; }

private:
    int valid_ = 0;
    int size_ = 0;
    std::vector<double> storage_;
};

class tRealMatrix {
public:
    tRealMatrix(int rows, int columns);

    double& At(int row, int column) { return storage_[Offset(row, column)]; }
    double At(int row, int column) const { return storage_[Offset(row, column)]; }
    int IsValid() const { return valid_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    tRealMatrix Transpose() const;
    // A.rows x B.columns; an invalid matrix of that shape when an operand is invalid or the
    // operands' shapes do not fit.
    static tRealMatrix Product(const tRealMatrix& a, const tRealMatrix& b);
    tRealMatrix Inverse() const;

    // The LU form of this matrix by Crout's method with implicit row scaling and partial pivoting;
    // index receives the row interchanges. Invalid when the matrix is singular.
    tRealMatrix DecomposeLU(tRealVector& index) const;
    // Overwrites b with the solution of M x = b, lu and index coming from DecomposeLU of M.
    static void SolveLU(const tRealMatrix& lu, const tRealVector& index, tRealVector& b);
    static tRealMatrix InverseFromLU(const tRealMatrix& lu, const tRealVector& index);

private:
    static tRealMatrix Invalid(int rows, int columns);
    size_t Offset(int row, int column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    }

    int valid_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<double> storage_;
};
