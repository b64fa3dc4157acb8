#pragma once
// Rotated rectangles: text boxes, plot frames, device windows seen in the world. The width edge
// runs from the origin in the direction `angle` (radians, counter-clockwise from the x axis); a
// negative height lies on the other side of the width edge. Corners: 0 the origin,
// 1 origin + (w cos, w sin), 2 origin + (w cos - h sin, w sin + h cos), 3 origin + (-h sin, h cos).
#include "base/graphics/CRectExtent.h"
#include "base/graphics/tTransform.h"

#include <optional>

class tOrientedRect {
public:
    // With `centred`, (x, y) is the centre of the rectangle, otherwise its origin.
    tOrientedRect(double x, double y, double width, double height, double angle, bool centred = false);
    // The rectangle whose corners 0, 1 and 2 are p0, p1 and p2.
    tOrientedRect(CoreQuastel::C2DCoord p0, CoreQuastel::C2DCoord p1, CoreQuastel::C2DCoord p2);
    // The axis-parallel rectangle of an extent; corner mode 1 starts at (x2, y1) with a negative
    // width, mode 2 at (x1, y2) with a negative height, any other mode at (x1, y1). An empty extent
    // gives a null rectangle.
    tOrientedRect(const CoreQuastel::CRectExtent& extent, int cornerMode);

    bool IsNull() const;
    // Corner 0, 1 or 3; any other index gives corner 2. A null rectangle answers (0, 0).
    CoreQuastel::C2DCoord Corner(int index) const;
    // The extent of the four corners, oriented by `mode`; the empty extent for a null rectangle.
    CoreQuastel::CRectExtent Bounds(int mode) const;
    tOrientedRect Transformed(const CoreQuastel::tTransform& transform) const;

    double X() const { return x_; }
    double Y() const { return y_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    double Angle() const { return angle_; }
    double Cos() const;
    double Sin() const;

private:
    void FixZeroAngle();

    double x_ = 0.0;
    double y_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    double angle_ = 0.0;
    mutable std::optional<double> cos_;
    mutable std::optional<double> sin_;
};

namespace CoreQuastel {

// The device rectangle of a view seen in the world: the bounds of the device extent mapped back
// through the inverse of the world-to-device transform. Nullopt when that transform cannot be
// inverted.
std::optional<CRectExtent> DeviceRectInWorld(const CRectExtent& device, const tTransform& worldToDevice);

}  // namespace CoreQuastel
