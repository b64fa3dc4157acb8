/*
 * Builds a block's placement step by step in one matrix, which Apply then uses on points. Order
 * matters, since each step acts on the results of those before it.
 */
#include "cad/dwg/tAD2BlockTransform.h"

#include <cmath>

tAD2BlockTransform::tAD2BlockTransform()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m_m[r][c] = r == c ? 1.0 : 0.0;
}

void tAD2BlockTransform::Apply(double x, double y, double z, double& xOut, double& yOut, double& zOut) const
{
    const double rx = m_m[0][0] * x + m_m[0][1] * y + m_m[0][2] * z + m_m[0][3];
    const double ry = m_m[1][0] * x + m_m[1][1] * y + m_m[1][2] * z + m_m[1][3];
    const double rz = m_2D ? z : m_m[2][0] * x + m_m[2][1] * y + m_m[2][2] * z + m_m[2][3];
    xOut = rx;
    yOut = ry;
    zOut = rz;
}

void tAD2BlockTransform::Rotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 4; ++col) {
        // Both old values are kept because the second row still needs the first row's old value.
        const double r0 = m_m[0][col], r1 = m_m[1][col];
        m_m[0][col] = c * r0 - s * r1;
        m_m[1][col] = s * r0 + c * r1;
    }
}

void tAD2BlockTransform::Scale(double sx, double sy, double sz)
{
    // The offset column is scaled too: a shift of 5 followed by a scale of 2 gives 10.
    for (int col = 0; col < 4; ++col) {
        m_m[0][col] *= sx;
        m_m[1][col] *= sy;
    }
    if (sz != 1.0) {
        for (int col = 0; col < 4; ++col) m_m[2][col] *= sz;
        m_2D = false;
    }
}

void tAD2BlockTransform::Translate(double tx, double ty, double tz)
{
    m_m[0][3] += tx;
    m_m[1][3] += ty;
    m_m[2][3] += tz;
}

void tAD2BlockTransform::Then(const tAD2BlockTransform& outer)
{
    double m[3][4];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += outer.m_m[r][k] * m_m[k][c];
            // The matrix's unstored last row is 0 0 0 1, so only column 3 gains the outer offset.
            m[r][c] = v + (c == 3 ? outer.m_m[r][3] : 0.0);
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m_m[r][c] = m[r][c];
    m_2D = m_2D && outer.m_2D;
}

// Scaling x by -1 gives -1 and mirrors; scaling both axes by -1 gives 1 and does not.
bool tAD2BlockTransform::Mirrors() const { return m_m[0][0] * m_m[1][1] - m_m[0][1] * m_m[1][0] < 0; }
