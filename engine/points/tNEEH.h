#pragma once
// A grid coordinate that carries both heights: northing, easting, elevation, then the ellipsoid
// height. The first three values are those of a tNEE, in the same order. Every value may be the
// null real; nothing is validated.
#include "engine/base/tValueTypes.h"

class tNEEH {
public:
    tNEEH() = default;
    // Northing, easting and elevation of the tNEE; the ellipsoid height stays null.
    explicit tNEEH(const tNEE& nee) { SetNEE(nee); }

    double Northing() const { return northing_; }
    double Easting() const { return easting_; }
    double Elevation() const { return elevation_; }
    double Height() const { return height_; }
    void Northing(double v) { northing_ = v; }
    void Easting(double v) { easting_ = v; }
    void Elevation(double v) { elevation_ = v; }
    void Height(double v) { height_ = v; }

    // The ellipsoid height is dropped.
    tNEE AsNEE() const { return tNEE(northing_, easting_, elevation_); }

    // All four values null.
    void Reset() { *this = tNEEH(); }
    // Northing, easting and elevation from the tNEE; the ellipsoid height is kept.
    void SetNEE(const tNEE& nee)
    {
        northing_ = nee.North();
        easting_ = nee.East();
        elevation_ = nee.Elevation();
    }

private:
    double northing_ = kNullDouble;
    double easting_ = kNullDouble;
    double elevation_ = kNullDouble;
    double height_ = kNullDouble;
};
