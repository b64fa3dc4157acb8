#include "base/graphics/tOrientedRect.h"

#include <cmath>
#include <cstring>
#include <numbers>

using CoreQuastel::C2DCoord;
using CoreQuastel::CRectExtent;
using CoreQuastel::kNullReal;

namespace {

bool IsNullBits(double v)
{
    const double null = kNullReal;
    return std::memcmp(&v, &null, sizeof v) == 0;
}

}  // namespace

tOrientedRect::tOrientedRect(double x, double y, double width, double height, double angle, bool centred)
    : x_(x), y_(y), width_(width), height_(height), angle_(angle)
{
    if (centred) {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        x_ = x - (width / 2.0 * c - height / 2.0 * s);
        y_ = y - (height / 2.0 * c + width / 2.0 * s);
    }
    FixZeroAngle();
}

tOrientedRect::tOrientedRect(C2DCoord p0, C2DCoord p1, C2DCoord p2) : x_(p0.x), y_(p0.y)
{
    const double dx1 = p1.x - p0.x;
    const double dy1 = p1.y - p0.y;
    const double dx2 = p2.x - p1.x;
    const double dy2 = p2.y - p1.y;
    bool flipped;
    bool degenerateWidth;
    double ex;
    double ey;
    if (dx1 != 0.0 || dy1 != 0.0) {
        width_ = std::hypot(dx1, dy1);
        flipped = !(dx1 * dy2 - dy1 * dx2 > 0.0);
        degenerateWidth = false;
        ex = dx1;
        ey = dy1;
    } else {
        width_ = 0.0;
        flipped = true;
        degenerateWidth = true;
        ex = dx2;
        ey = dy2;
    }
    if (ex != 0.0 || ey != 0.0) {
        height_ = std::hypot(dx2, dy2);
        if (ey != 0.0) angle_ = std::atan2(ey, ex);
        else angle_ = ex < 0.0 ? std::numbers::pi : 0.0;
        if (degenerateWidth) {
            double a = std::fmod(angle_ + std::numbers::pi / 2.0, 2.0 * std::numbers::pi);
            if (a < 0.0) a += 2.0 * std::numbers::pi;
            angle_ = a;
        }
        if (flipped) height_ = -height_;
    } else {
        height_ = 0.0;
        angle_ = 0.0;
    }
    FixZeroAngle();
}

tOrientedRect::tOrientedRect(const CRectExtent& e, int cornerMode)
{
    if (e.IsEmpty()) {
        x_ = y_ = width_ = height_ = angle_ = kNullReal;
        return;
    }
    angle_ = 0.0;
    switch (cornerMode) {
    case 1:
        x_ = e.x2;
        y_ = e.y1;
        width_ = -(e.x2 - e.x1);
        height_ = e.y2 - e.y1;
        break;
    case 2:
        x_ = e.x1;
        y_ = e.y2;
        width_ = e.x2 - e.x1;
        height_ = -(e.y2 - e.y1);
        break;
    default:
        x_ = e.x1;
        y_ = e.y1;
        width_ = e.x2 - e.x1;
        height_ = e.y2 - e.y1;
        break;
    }
    FixZeroAngle();
}

void tOrientedRect::FixZeroAngle()
{
    if (angle_ == 0.0) {
        cos_ = 1.0;
        sin_ = 0.0;
    }
}

double tOrientedRect::Cos() const
{
    if (!cos_) cos_ = std::cos(angle_);
    return *cos_;
}

double tOrientedRect::Sin() const
{
    if (!sin_) sin_ = std::sin(angle_);
    return *sin_;
}

bool tOrientedRect::IsNull() const
{
    return x_ == kNullReal || y_ == kNullReal || IsNullBits(width_) || IsNullBits(height_) || IsNullBits(angle_);
}

C2DCoord tOrientedRect::Corner(int index) const
{
    if (IsNull()) return {0.0, 0.0};
    const double c = Cos();
    const double s = Sin();
    switch (index) {
    case 0: return {x_, y_};
    case 1: return {x_ + width_ * c, y_ + width_ * s};
    case 3: return {x_ - height_ * s, y_ + height_ * c};
    default: return {x_ + width_ * c - height_ * s, y_ + width_ * s + height_ * c};
    }
}

CRectExtent tOrientedRect::Bounds(int mode) const
{
    CRectExtent r(CRectExtent::Null);
    if (IsNull()) return r;
    for (int k = 0; k < 4; ++k) {
        const C2DCoord p = Corner(k);
        r.Include(p.x, p.y);
    }
    r.Orient(0);
    if (mode != 0) r.Orient(mode);
    return r;
}

tOrientedRect tOrientedRect::Transformed(const CoreQuastel::tTransform& t) const
{
    if (IsNull()) return *this;
    const C2DCoord p0 = Corner(0);
    const C2DCoord p1 = Corner(1);
    const C2DCoord p2 = Corner(2);
    return tOrientedRect(t.Apply2D(p0.x, p0.y), t.Apply2D(p1.x, p1.y), t.Apply2D(p2.x, p2.y));
}

namespace CoreQuastel {

std::optional<CRectExtent> DeviceRectInWorld(const CRectExtent& device, const tTransform& worldToDevice)
{
    const std::optional<tTransform> toWorld = worldToDevice.Inverse();
    if (!toWorld) return std::nullopt;
    return tOrientedRect(device, 2).Transformed(*toWorld).Bounds(0);
}

}  // namespace CoreQuastel
