#pragma once
// Vectors and dense matrices of doubles for the datum computation. Operations on operands of
// mismatched sizes give the zero or unchanged results noted; nothing is reported.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace drummel {

class CMatrix;

class CVector {
public:
    CVector() = default;
    explicit CVector(std::int32_t n) : v_(n > 0 ? n : 0, 0.0) {}
    CVector(std::initializer_list<double> values) : v_(values) {}

    std::int32_t Size() const { return static_cast<std::int32_t>(v_.size()); }
    void Resize(std::int32_t n) { v_.assign(n > 0 ? n : 0, 0.0); }
    double& operator[](std::int32_t i) { return v_[i]; }
    double operator[](std::int32_t i) const { return v_[i]; }
    void Zero();
    bool operator==(const CVector& o) const { return v_ == o.v_; }
    bool operator!=(const CVector& o) const { return !(*this == o); }

    CVector& operator+=(const CVector& o);
    CVector& operator-=(const CVector& o);
    CVector& operator+=(double s);
    CVector& operator-=(double s);
    CVector& operator*=(double s);
    CVector& operator/=(double s);

    double Dot(const CVector& o) const;  // 0 when the sizes differ
    double Norm() const;

private:
    std::vector<double> v_;
};

CVector operator+(const CVector& a, const CVector& b);  // a zero vector of a's size when sizes differ
CVector operator-(const CVector& a, const CVector& b);
CVector operator*(double s, const CVector& v);
CVector operator*(const CVector& v, double s);
CVector operator/(const CVector& v, double s);
CVector operator*(const CMatrix& m, const CVector& v);  // zeros (one a row) when sizes do not fit
CVector operator*(const CVector& v, const CMatrix& m);  // zeros (one a column) when sizes do not fit

class CMatrix {
public:
    CMatrix() = default;
    CMatrix(std::int32_t rows, std::int32_t columns);

    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }
    double& operator()(std::int32_t i, std::int32_t j) { return a_[static_cast<std::size_t>(i) * columns_ + j]; }
    double operator()(std::int32_t i, std::int32_t j) const { return a_[static_cast<std::size_t>(i) * columns_ + j]; }
    void Resize(std::int32_t rows, std::int32_t columns);
    void Zero();
    void Identity();
    bool operator==(const CMatrix& o) const { return rows_ == o.rows_ && columns_ == o.columns_ && a_ == o.a_; }
    bool operator!=(const CMatrix& o) const { return !(*this == o); }
    // Copies the elements when both have the same shape; otherwise this matrix stays unchanged.
    void Assign(const CMatrix& o);

    CMatrix& operator+=(const CMatrix& o);  // unchanged when the shapes differ
    CMatrix& operator-=(const CMatrix& o);
    CMatrix& operator*=(const CMatrix& o);  // unchanged when the shapes do not fit
    CMatrix& operator*=(double s);

    CVector Row(std::int32_t i) const;
    CVector Column(std::int32_t j) const;
    CMatrix Transpose() const;
    CMatrix Lower() const;
    CMatrix Upper() const;

    // The inverse of the symmetric matrix held in the upper triangle (the lower one is not read);
    // false, and the matrix unchanged, when it is not positive definite.
    bool SymmetricInverse(CMatrix& inverse) const;
    // The general inverse; false, and the matrix unchanged, for a singular or non-square matrix.
    bool Inverse(CMatrix& inverse) const;
    double Determinant() const;  // 0 for a non-square matrix

private:
    std::int32_t rows_ = 0, columns_ = 0;
    std::vector<double> a_;
};

CMatrix operator+(const CMatrix& a, const CMatrix& b);  // zeros of a's shape when shapes differ
CMatrix operator-(const CMatrix& a, const CMatrix& b);
CMatrix operator*(const CMatrix& a, const CMatrix& b);  // zeros when a's columns differ from b's rows
CMatrix operator*(double s, const CMatrix& a);
CMatrix operator*(const CMatrix& a, double s);

} // namespace drummel
