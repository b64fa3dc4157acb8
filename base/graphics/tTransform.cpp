#include "base/graphics/tTransform.h"

#include <cmath>

namespace CoreQuastel {

tTransform::tTransform()
    : m_{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}}
{
}

void tTransform::UpdatePlanar()
{
    planar_ = m_[2][0] == 0.0 && m_[2][1] == 0.0 && m_[2][2] == 1.0 && m_[2][3] == 0.0;
}

void tTransform::Set(int row, int column, double value)
{
    m_[row][column] = value;
    UpdatePlanar();
}

tTransform tTransform::Compose(const tTransform& other) const
{
    tTransform r;
    const auto& a = other.m_;
    const auto& b = m_;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
            if (j == 3) v += a[i][3];
            r.m_[i][j] = v;
        }
    }
    // z passing through `other` unchanged leaves this transform's z row as it is, exactly.
    if (other.planar_) {
        for (int j = 0; j < 4; ++j) r.m_[2][j] = b[2][j];
    }
    r.UpdatePlanar();
    return r;
}

void tTransform::Append(const tTransform& other)
{
    *this = Compose(other);
}

C2DCoord tTransform::Apply2D(double x, double y) const
{
    return {m_[0][0] * x + m_[0][1] * y + m_[0][3], m_[1][0] * x + m_[1][1] * y + m_[1][3]};
}

C3DCoord tTransform::Apply3D(double x, double y, double z) const
{
    C3DCoord r{m_[0][0] * x + m_[0][1] * y + m_[0][2] * z + m_[0][3],
               m_[1][0] * x + m_[1][1] * y + m_[1][2] * z + m_[1][3],
               m_[2][0] * x + m_[2][1] * y + m_[2][2] * z + m_[2][3]};
    if (planar_) r.z = z;
    return r;
}

double tTransform::Determinant() const
{
    const auto& m = m_;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

std::optional<tTransform> tTransform::Inverse() const
{
    const double det = Determinant();
    if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
    const auto& m = m_;
    double adj[3][3] = {
        {m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][1] * m[1][2] - m[0][2] * m[1][1]},
        {m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2]},
        {m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1], m[0][0] * m[1][1] - m[0][1] * m[1][0]},
    };
    tTransform r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m_[i][j] = adj[i][j] / det;
    }
    for (int i = 0; i < 3; ++i) {
        r.m_[i][3] = -(r.m_[i][0] * m[0][3] + r.m_[i][1] * m[1][3] + r.m_[i][2] * m[2][3]);
    }
    for (const auto& row : r.m_) {
        for (double v : row) {
            if (!std::isfinite(v)) return std::nullopt;
        }
    }
    r.planar_ = planar_;
    return r;
}

void tTransform::Scale(double sx, double sy, double sz)
{
    for (int j = 0; j < 4; ++j) {
        m_[0][j] *= sx;
        m_[1][j] *= sy;
    }
    if (sz != 1.0) {
        planar_ = false;
        for (int j = 0; j < 4; ++j) m_[2][j] *= sz;
    }
}

void tTransform::Translate(double tx, double ty, double tz)
{
    m_[0][3] += tx;
    m_[1][3] += ty;
    m_[2][3] += tz;
    if (tz != 0.0) planar_ = false;
}

void tTransform::Rotate(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int j = 0; j < 4; ++j) {
        const double a = m_[0][j];
        const double b = m_[1][j];
        m_[0][j] = c * a - s * b;
        m_[1][j] = s * a + c * b;
    }
}

double tTransform::Element(int index) const
{
    if (index < 0 || index > 15) return 0.0;
    const int column = index / 4;
    const int row = index % 4;
    if (row == 3) return column == 3 ? 1.0 : 0.0;
    return m_[row][column];
}

}  // namespace CoreQuastel
