/*
 * Vector and matrix arithmetic with sizes set at run time. Element-wise work and products are
 * written out here, while inverses and the determinant copy the matrix into Eigen first. Sizes
 * that do not fit raise no error: the compound operators leave their left side unchanged, and the
 * binary ones return a result of the expected shape without computing it, so callers have to make
 * sure of the sizes themselves.
 */
#include "gridtool/datumgrid/DatumMatrix.h"

#include <Eigen/Dense>

#include <cmath>

namespace drummel {

namespace {

using DynamicMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

DynamicMatrix toEigen(const CMatrix& m)
{
    DynamicMatrix e(m.Rows(), m.Columns());
    for (std::int32_t i = 0; i < m.Rows(); ++i)
        for (std::int32_t j = 0; j < m.Columns(); ++j)
            e(i, j) = m(i, j);
    return e;
}

// Taking the evaluated matrix type means that a lazy Eigen expression, such as a solve or an
// inverse, is computed on the call.
CMatrix fromEigen(const DynamicMatrix& e)
{
    CMatrix m(static_cast<std::int32_t>(e.rows()), static_cast<std::int32_t>(e.cols()));
    for (std::int32_t i = 0; i < m.Rows(); ++i)
        for (std::int32_t j = 0; j < m.Columns(); ++j)
            m(i, j) = e(i, j);
    return m;
}

} // namespace

void CVector::Zero() { std::fill(v_.begin(), v_.end(), 0.0); }

CVector& CVector::operator+=(const CVector& o)
{
    if (o.Size() == Size())
        for (std::size_t i = 0; i < v_.size(); ++i)
            v_[i] += o.v_[i];
    return *this;
}

CVector& CVector::operator-=(const CVector& o)
{
    if (o.Size() == Size())
        for (std::size_t i = 0; i < v_.size(); ++i)
            v_[i] -= o.v_[i];
    return *this;
}

CVector& CVector::operator+=(double s)
{
    for (double& x : v_)
        x += s;
    return *this;
}

CVector& CVector::operator-=(double s)
{
    for (double& x : v_)
        x -= s;
    return *this;
}

CVector& CVector::operator*=(double s)
{
    for (double& x : v_)
        x *= s;
    return *this;
}

CVector& CVector::operator/=(double s)
{
    for (double& x : v_)
        x /= s;
    return *this;
}

// 0 also stands for vectors of different size, so it does not prove them perpendicular.
double CVector::Dot(const CVector& o) const
{
    if (o.Size() != Size())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < v_.size(); ++i)
        sum += v_[i] * o.v_[i];
    return sum;
}

double CVector::Norm() const { return std::sqrt(Dot(*this)); }

CVector operator+(const CVector& a, const CVector& b)
{
    // Tested here as well, because += would skip the addition and a would come back as if it were
    // the sum.
    if (a.Size() != b.Size())
        return CVector(a.Size());
    CVector r = a;
    return r += b;
}

CVector operator-(const CVector& a, const CVector& b)
{
    if (a.Size() != b.Size())
        return CVector(a.Size());
    CVector r = a;
    return r -= b;
}

CVector operator*(double s, const CVector& v)
{
    CVector r = v;
    return r *= s;
}

CVector operator*(const CVector& v, double s) { return s * v; }

CVector operator/(const CVector& v, double s)
{
    CVector r = v;
    return r /= s;
}

CVector operator*(const CMatrix& m, const CVector& v)
{
    CVector r(m.Rows());
    if (m.Columns() != v.Size())
        return r;
    for (std::int32_t i = 0; i < m.Rows(); ++i) {
        double sum = 0;
        for (std::int32_t j = 0; j < m.Columns(); ++j)
            sum += m(i, j) * v[j];
        r[i] = sum;
    }
    return r;
}

// Treats v as a row: the same values as m.Transpose() * v, without building the transpose.
CVector operator*(const CVector& v, const CMatrix& m)
{
    CVector r(m.Columns());
    if (m.Rows() != v.Size())
        return r;
    for (std::int32_t j = 0; j < m.Columns(); ++j) {
        double sum = 0;
        for (std::int32_t i = 0; i < m.Rows(); ++i)
            sum += v[i] * m(i, j);
        r[j] = sum;
    }
    return r;
}

CMatrix::CMatrix(std::int32_t rows, std::int32_t columns) { Resize(rows, columns); }

// Old contents are lost even when the shape stays the same. Negative counts become 0, and the
// product is formed in size_t so that it does not overflow 32 bits.
void CMatrix::Resize(std::int32_t rows, std::int32_t columns)
{
    rows_ = rows > 0 ? rows : 0;
    columns_ = columns > 0 ? columns : 0;
    a_.assign(static_cast<std::size_t>(rows_) * columns_, 0.0);
}

void CMatrix::Zero() { std::fill(a_.begin(), a_.end(), 0.0); }

// Keeps the shape; a matrix that is not square gets its ones along the main diagonal.
void CMatrix::Identity()
{
    for (std::int32_t i = 0; i < rows_; ++i)
        for (std::int32_t j = 0; j < columns_; ++j)
            (*this)(i, j) = i == j ? 1.0 : 0.0;
}

// Copies values only between equal shapes and so leaves the shape alone.
void CMatrix::Assign(const CMatrix& o)
{
    if (o.rows_ == rows_ && o.columns_ == columns_)
        a_ = o.a_;
}

CMatrix& CMatrix::operator+=(const CMatrix& o)
{
    if (o.rows_ == rows_ && o.columns_ == columns_)
        for (std::size_t i = 0; i < a_.size(); ++i)
            a_[i] += o.a_[i];
    return *this;
}

CMatrix& CMatrix::operator-=(const CMatrix& o)
{
    if (o.rows_ == rows_ && o.columns_ == columns_)
        for (std::size_t i = 0; i < a_.size(); ++i)
            a_[i] -= o.a_[i];
    return *this;
}

CMatrix& CMatrix::operator*=(const CMatrix& o)
{
    // The product is complete in a temporary before the assignment, so o may be this matrix
    // itself.
    if (columns_ == o.rows_)
        *this = *this * o;
    return *this;
}

CMatrix& CMatrix::operator*=(double s)
{
    for (double& x : a_)
        x *= s;
    return *this;
}

CVector CMatrix::Row(std::int32_t i) const
{
    CVector r(columns_);
    for (std::int32_t j = 0; j < columns_; ++j)
        r[j] = (*this)(i, j);
    return r;
}

CVector CMatrix::Column(std::int32_t j) const
{
    CVector c(rows_);
    for (std::int32_t i = 0; i < rows_; ++i)
        c[i] = (*this)(i, j);
    return c;
}

CMatrix CMatrix::Transpose() const
{
    CMatrix t(columns_, rows_);
    for (std::int32_t i = 0; i < rows_; ++i)
        for (std::int32_t j = 0; j < columns_; ++j)
            t(j, i) = (*this)(i, j);
    return t;
}

// The diagonal is included, and the rest stays at the zeros from the constructor. The second bound
// on j matters when there are more rows than columns.
CMatrix CMatrix::Lower() const
{
    CMatrix l(rows_, columns_);
    for (std::int32_t i = 0; i < rows_; ++i)
        for (std::int32_t j = 0; j <= i && j < columns_; ++j)
            l(i, j) = (*this)(i, j);
    return l;
}

CMatrix CMatrix::Upper() const
{
    CMatrix u(rows_, columns_);
    for (std::int32_t i = 0; i < rows_; ++i)
        for (std::int32_t j = i; j < columns_; ++j)
            u(i, j) = (*this)(i, j);
    return u;
}

// Reads only the diagonal and the upper triangle, so a caller may leave the lower one unfilled.
// False means not square, empty or not positive definite: a matrix with 1 and -1 on its diagonal
// is refused although it has an inverse. The argument is then left as it was.
bool CMatrix::SymmetricInverse(CMatrix& inverse) const
{
    if (rows_ != columns_ || rows_ == 0)
        return false;
    DynamicMatrix full = toEigen(*this);
    // Eigen's LLT reads the lower triangle by default, so the upper one is mirrored there first.
    for (std::int32_t i = 0; i < rows_; ++i)
        for (std::int32_t j = 0; j < i; ++j)
            full(i, j) = full(j, i);
    Eigen::LLT<DynamicMatrix> llt(full);
    if (llt.info() != Eigen::Success)
        return false;
    inverse = fromEigen(llt.solve(DynamicMatrix::Identity(rows_, rows_)));
    return true;
}

// Serves general square matrices. The rank is judged with a tolerance, so a nearly singular matrix
// can be refused too; inverse is written only on success.
bool CMatrix::Inverse(CMatrix& inverse) const
{
    if (rows_ != columns_ || rows_ == 0)
        return false;
    Eigen::FullPivLU<DynamicMatrix> lu(toEigen(*this));
    if (!lu.isInvertible())
        return false;
    inverse = fromEigen(lu.inverse());
    return true;
}

// 0 is also the answer for an empty matrix or one that is not square.
double CMatrix::Determinant() const
{
    if (rows_ != columns_ || rows_ == 0)
        return 0;
    return toEigen(*this).determinant();
}

CMatrix operator+(const CMatrix& a, const CMatrix& b)
{
    if (a.Rows() != b.Rows() || a.Columns() != b.Columns())
        return CMatrix(a.Rows(), a.Columns());
    CMatrix r = a;
    return r += b;
}

CMatrix operator-(const CMatrix& a, const CMatrix& b)
{
    if (a.Rows() != b.Rows() || a.Columns() != b.Columns())
        return CMatrix(a.Rows(), a.Columns());
    CMatrix r = a;
    return r -= b;
}

CMatrix operator*(const CMatrix& a, const CMatrix& b)
{
    CMatrix r(a.Rows(), b.Columns());
    if (a.Columns() != b.Rows())
        return r;
    // With j innermost, r and b are both walked along their rows. The sums build up in r, which
    // starts at zero.
    for (std::int32_t i = 0; i < a.Rows(); ++i)
        for (std::int32_t k = 0; k < a.Columns(); ++k) {
            const double x = a(i, k);
            for (std::int32_t j = 0; j < b.Columns(); ++j)
                r(i, j) += x * b(k, j);
        }
    return r;
}

CMatrix operator*(double s, const CMatrix& a)
{
    CMatrix r = a;
    return r *= s;
}

CMatrix operator*(const CMatrix& a, double s) { return s * a; }

} // namespace drummel
