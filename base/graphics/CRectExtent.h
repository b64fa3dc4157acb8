#pragma once
// Rectangular extents in world or device coordinates. An empty extent holds the null value 1e308
// in all four coordinates.
#include "base/graphics/tTransform.h"

struct POINT;

namespace CoreQuastel {

// The null real of the graphics layer.
constexpr double kNullReal = 1e308;

class CRectExtent {
public:
    enum { Zero = 0, Null = 1 };

    // Mode 1 (Null): the empty extent; any other mode: the zero extent (not empty).
    explicit CRectExtent(int mode = Null);
    CRectExtent(double x1, double y1, double x2, double y2);

    bool IsEmpty() const { return empty_; }

    // Swaps the corners so that mode 0 has x1 < x2, y1 < y2; mode 1 x1 >= x2, y1 < y2; mode 2
    // x1 >= x2, y1 >= y2; mode 3 x1 < x2, y1 >= y2. Equal pairs stay; nothing on an empty extent.
    void Orient(int mode);
    void Inflate(double d);
    void Include(double x, double y);
    bool Contains(double x, double y) const;
    C2DCoord Centre() const;

    double x1, y1, x2, y2;

private:
    bool empty_;
};

// Truncates a device coordinate pair toward zero into `out`, which is first set to (-1, -1).
// False when x or y lies outside [lower, upper] (a y outside leaves out.y at -1).
bool AsDevicePoint(double x, double y, POINT& out, double upper, double lower);

}  // namespace CoreQuastel
