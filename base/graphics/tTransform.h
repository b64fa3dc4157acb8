#pragma once
// Affine transforms of the graphics layer: the first three rows of a 4 by 4 matrix, the fourth
// row being (0, 0, 0, 1). A point (x, y, z) maps to
//   (m00 x + m01 y + m02 z + m03, m10 x + m11 y + m12 z + m13, m20 x + m21 y + m22 z + m23).
// The planar flag is set while the third row is exactly (0, 0, 1, 0), so that z passes through.
#include <optional>

namespace CoreQuastel {

struct C2DCoord {
    double x = 0.0;
    double y = 0.0;
};

struct C3DCoord {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class tTransform {
public:
    // The identity, planar.
    tTransform();

    // The transform that applies this one first and then `other` (other x this).
    tTransform Compose(const tTransform& other) const;
    // This becomes Compose(other).
    void Append(const tTransform& other);

    C2DCoord Apply2D(double x, double y) const;
    C3DCoord Apply3D(double x, double y, double z) const;

    // Determinant of the 3 by 3 part.
    double Determinant() const;
    // The inverse transform; nullopt when the 3 by 3 part is singular (or so near it that the
    // inverse is not finite), so no caller goes on with meaningless numbers.
    std::optional<tTransform> Inverse() const;

    // Scale, translation and rotation applied after the transform.
    void Scale(double sx, double sy, double sz);
    void Translate(double tx, double ty, double tz);
    // Rotation about z by `angle` radians, counter-clockwise for a y axis pointing up.
    void Rotate(double angle);
    void RotateZ(double angle) { Rotate(angle); }

    // Element of the 4 by 4 form at a column-major index (column * 4 + row), 0 to 15.
    double Element(int index) const;
    // Element of the three stored rows (row 0 to 2, column 0 to 3).
    double At(int row, int column) const { return m_[row][column]; }
    void Set(int row, int column, double value);

    bool IsPlanar() const { return planar_; }

private:
    void UpdatePlanar();

    bool planar_ = true;
    double m_[3][4];
};

}  // namespace CoreQuastel
