#pragma once
// Projections from world coordinates to device pixels, and the port that clips world geometry
// against a window and draws what remains through a graphic driver.
//
// A world point p reaches the device as C x B x A x p: the world transform A first, the view
// transform B, then the device transform C (metres on the view plane to pixels).
#include "base/graphics/CRectExtent.h"
#include "base/graphics/CRefPtr.h"
#include "base/graphics/tGraphicDriver.h"
#include "base/graphics/tTransform.h"

#include <cstdint>
#include <optional>

class CDC;

namespace CoreQuastel {

class tProjection {
public:
    static constexpr std::uint16_t kKind = 0;
    virtual tProjection* As(std::uint16_t kind);
    virtual std::uint16_t Kind() const;
    virtual ~tProjection() = default;

    virtual const tTransform& WorldTransform() const { return a_; }
    virtual bool SetWorldTransform(const tTransform& a);
    virtual const tTransform& ViewTransform() const { return b_; }
    virtual bool SetViewTransform(const tTransform& b);
    virtual const tTransform& DeviceTransform() const { return c_; }
    // Metres to the DC's pixels with y pointing down, y = 0 on the rectangle's bottom edge.
    virtual bool SetDeviceFromDC(CDC* dc, int left, int top, int right, int bottom);
    virtual bool SetDeviceTransform(const tTransform& c);

protected:
    // Called after any transform changed.
    virtual void Changed() {}

    tTransform a_;
    tTransform b_;
    tTransform c_;
};

class tComposedProjection : public tProjection {
public:
    static constexpr std::uint16_t kKind = 1;
    tProjection* As(std::uint16_t kind) override;
    std::uint16_t Kind() const override;

    virtual bool SetClipWindow(const CRectExtent& window);

    const tTransform& WorldToView() const { return ba_; }
    const tTransform& WorldToDevice() const { return cba_; }
    const tTransform& ModelToDevice() const { return cb_; }
    // Inverses, computed on first use after a change; nullopt when the transform is singular.
    std::optional<tTransform> ModelToWorld() const;
    std::optional<tTransform> DeviceToView() const;
    std::optional<tTransform> DeviceToModel() const;
    std::optional<tTransform> DeviceToWorld() const;

protected:
    void Changed() override;

private:
    std::optional<tTransform> Cached(int bit, const tTransform& of, std::optional<tTransform>& slot) const;

    tTransform ba_;
    tTransform cba_;
    tTransform cb_;
    mutable std::optional<tTransform> invA_, invC_, invCB_, invCBA_;
    mutable std::uint8_t valid_ = 0;
};

class tClipProjection : public tComposedProjection {
public:
    static constexpr std::uint16_t kKind = 2;
    tProjection* As(std::uint16_t kind) override;
    std::uint16_t Kind() const override;

    // The window in device coordinates; one narrower or lower than 1e-300 is refused.
    bool SetClipWindow(const CRectExtent& window) override;
    const CRectExtent& ClipWindow() const { return window_; }
    const tTransform& ClipFromWorld() const { return clipFromWorld_; }
    const tTransform& ClipToDevice() const { return clipToDevice_; }

protected:
    void Changed() override;

private:
    tTransform clipFromWorld_;
    tTransform clipToDevice_;
    std::int32_t mode_ = 0;
    CRectExtent window_{CRectExtent::Null};
    tTransform n_;
};

// A point of the unit clip square with its distances to the four edges and its outcode
// (1: u < 0, 2: u > 1, 4: v < 0, 8: v > 1).
struct tClipPoint {
    tClipPoint() : tClipPoint(0.0, 0.0, 0.0) {}
    tClipPoint(double u, double v, double w);
    tClipPoint Towards(const tClipPoint& q, double t) const;

    double u, v, w;
    double distance[4];
    std::uint8_t outcode;
};

// What a port's context points to: a code saying whose port it is and the pointer of the plan
// view's own port.
struct tPortContext {
    std::int32_t code = 0;
    void* pointer = nullptr;
};

class t3DGraphicPort {
public:
    explicit t3DGraphicPort(CRefPtr<tGraphicDriver> driver);
    virtual ~t3DGraphicPort() = default;

    virtual void SetProjection(CRefPtr<tClipProjection> projection);
    virtual CRefPtr<tClipProjection> Projection() const { return projection_; }
    virtual void Point2D(double, double) {}
    virtual void SetDeviceSize(int width, int height);
    virtual void MoveTo(double x, double y, double z);
    virtual void MoveTo(double x, double y) { MoveTo(x, y, 0.0); }
    virtual bool LineTo(double x, double y, double z);
    virtual bool LineTo(double x, double y) { return LineTo(x, y, 0.0); }

    CRefPtr<tGraphicDriver> Driver() const { return driver_; }
    // Takes the driver and sets the device transform from its pixel size and device height.
    void SetDriver(CRefPtr<tGraphicDriver> driver);
    void* Context() const { return context_; }
    void SetContext(void* context) { context_ = context; }
    // The world extent a device rectangle covers; empty when the projection cannot be inverted.
    CRectExtent DeviceRectToWorld(int left, int top, int right, int bottom) const;
    CRectExtent DeviceInWorld() const;

private:
    tClipPoint ClipPointOf(double x, double y, double z) const;
    POINT OnDevice(const tClipPoint& p) const;

    CRefPtr<tGraphicDriver> driver_;
    CRefPtr<tClipProjection> projection_;
    void* context_ = nullptr;
    tClipPoint last_;
};

}  // namespace CoreQuastel
