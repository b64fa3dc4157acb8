#pragma once
// A geographic coordinate that carries both heights: latitude, longitude (radians), ellipsoid
// height, then the elevation. The first three values are those of a tLLH, in the same order. Every
// value may be the null real; nothing is validated.
#include "engine/base/tValueTypes.h"

class tLLHE {
public:
    tLLHE() = default;
    // Latitude, longitude and ellipsoid height of the tLLH; the elevation stays null.
    explicit tLLHE(const tLLH& llh) { SetLLH(llh); }

    double Latitude() const { return latitude_; }
    double Longitude() const { return longitude_; }
    double Height() const { return height_; }
    double Elevation() const { return elevation_; }
    void Latitude(double v) { latitude_ = v; }
    void Longitude(double v) { longitude_ = v; }
    void Height(double v) { height_ = v; }
    void Elevation(double v) { elevation_ = v; }

    // The elevation is dropped; the third value is the ellipsoid height.
    tLLH AsLLH() const { return tLLH(latitude_, longitude_, height_); }

    // All four values null.
    void Reset() { *this = tLLHE(); }
    // Latitude, longitude and ellipsoid height from the tLLH; the elevation is kept.
    void SetLLH(const tLLH& llh)
    {
        latitude_ = llh.Latitude();
        longitude_ = llh.Longitude();
        height_ = llh.Height();
    }

private:
    double latitude_ = kNullDouble;
    double longitude_ = kNullDouble;
    double height_ = kNullDouble;
    double elevation_ = kNullDouble;
};
