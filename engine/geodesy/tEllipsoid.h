#pragma once
// A reference ellipsoid: semi-major and semi-minor axes (metres).

enum tEllipsoidParametrisationType : int {
    eptSemiMinorAxis = 0,
    eptInverseFlattening = 1,
    eptEccentricity = 2,
};

class tEllipsoid {
public:
    // WGS-84 with the semi-minor axis rounded to 0.1 mm.
    tEllipsoid() = default;
    // The second value is what the type names; a sphere for an inverse flattening or
    // eccentricity of 0, and for an unknown type.
    tEllipsoid(double semiMajorAxis, double second, tEllipsoidParametrisationType type);
    virtual ~tEllipsoid() = default;
    tEllipsoid(const tEllipsoid&) = default;
    tEllipsoid& operator=(const tEllipsoid&) = default;

    double SemiMajorAxis() const { return a_; }
    double SemiMinorAxis() const { return b_; }
    // 0 for a sphere.
    double InverseFlattening() const;
    // 0 for a sphere, a zero axis or a semi-minor axis above the semi-major one.
    double Eccentricity() const;

    bool operator==(const tEllipsoid& other) const { return a_ == other.a_ && b_ == other.b_; }
    bool operator!=(const tEllipsoid& other) const { return !(*this == other); }

private:
    double a_ = 6378137.0;
    double b_ = 6356752.3142;
};
