#pragma once
// The x, y and z range of one shape of a shapefile, written in the shapefile's byte layout
// (little-endian doubles). A box that never took a value holds 9.999999e+300 as its minima and
// -9.999999e+300 as its maxima.
#include "engine/base/tValueTypes.h"

#include <cstddef>

class tBufferedFile;

class tExtentBox {
public:
    static constexpr double kStart = 9.999999e+300;

    tExtentBox() = default;
    virtual ~tExtentBox() = default;

    void IncludeX(double x) { Widen(xmin_, xmax_, x); }
    void IncludeY(double y) { Widen(ymin_, ymax_, y); }
    void IncludeZ(double z) { Widen(zmin_, zmax_, z); }
    void IncludeXY(double x, double y) { IncludeX(x); IncludeY(y); }
    void IncludeXYZ(double x, double y, double z) { IncludeX(x); IncludeY(y); IncludeZ(z); }
    // Only the minimum rule, or only the maximum rule, on each axis.
    void LowerMinimum(double x, double y, double z) { Lower(xmin_, x); Lower(ymin_, y); Lower(zmin_, z); }
    void RaiseMaximum(double x, double y, double z) { Raise(xmax_, x); Raise(ymax_, y); Raise(zmax_, z); }

    // (x, y, z) of the minima and of the maxima.
    tNEE MinimumCorner() const { return tNEE::FromEastNorth(xmin_, ymin_, zmin_); }
    tNEE MaximumCorner() const { return tNEE::FromEastNorth(xmax_, ymax_, zmax_); }
    double XMin() const { return xmin_; }
    double XMax() const { return xmax_; }
    double YMin() const { return ymin_; }
    double YMax() const { return ymax_; }
    double ZMin() const { return zmin_; }
    double ZMax() const { return zmax_; }

    // x minimum, y minimum, x maximum, y maximum: 32 bytes. Each answers the bytes written (0
    // without a stream; the file's position grows by them).
    std::size_t WriteXYBox(tBufferedFile& file) const;
    // z minimum, z maximum: 16 bytes.
    std::size_t WriteZRange(tBufferedFile& file) const;
    // The xy box, then the z range when the flag is nonzero, else two zero doubles: 48 bytes.
    std::size_t WriteHeaderBox(tBufferedFile& file, int withZ) const;

    // Writes one double as 8 little-endian bytes.
    static std::size_t WriteDouble(tBufferedFile& file, double value);

private:
    static void Lower(double& minimum, double v)
    {
        if (!(v >= minimum))
            minimum = v;
    }
    static void Raise(double& maximum, double v)
    {
        if (v > maximum)
            maximum = v;
    }
    static void Widen(double& minimum, double& maximum, double v)
    {
        Lower(minimum, v);
        Raise(maximum, v);
    }

    double xmin_ = kStart, xmax_ = -kStart;
    double ymin_ = kStart, ymax_ = -kStart;
    double zmin_ = kStart, zmax_ = -kStart;
};
