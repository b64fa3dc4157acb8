/*
 * Turns world points into device pixels and draws line segments clipped to a window. Each
 * transform setter of a projection ends in Changed(), which rebuilds the products and drops the
 * cached inverses; the clip projection adds a step into a unit square whose sides are the window's
 * edges. The port tests points in that square and sends what remains through ClipToDevice to the
 * driver. MoveTo and LineTo share last_, so a line starts where the call before ended, visible or
 * not.
 */
#include "base/graphics/t3DGraphicPort.h"

#include "base/graphics/tOrientedRect.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>

namespace CoreQuastel {

namespace {

constexpr double kInchesPerMetreForPort = 39.37007874012;

}  // namespace

// Projections -------------------------------------------------------------------------------

tProjection* tProjection::As(std::uint16_t kind)
{
    // A class answers to its own kind and to those of its bases, so a new subclass has to list
    // them all in its override.
    return kind == kKind ? this : nullptr;
}

std::uint16_t tProjection::Kind() const
{
    return kKind;
}

bool tProjection::SetWorldTransform(const tTransform& a)
{
    a_ = a;
    Changed();
    return true;
}

bool tProjection::SetViewTransform(const tTransform& b)
{
    b_ = b;
    Changed();
    return true;
}

bool tProjection::SetDeviceTransform(const tTransform& c)
{
    c_ = c;
    Changed();
    return true;
}

bool tProjection::SetDeviceFromDC(CDC* dc, int left, int top, int right, int bottom)
{
    const int px = dc ? dc->GetDeviceCaps(LOGPIXELSX) : 0;
    const int py = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 0;
    if (px != 0 && py != 0) {
        c_ = tTransform();
        // The capabilities are pixels per inch, so the second scale makes them pixels per metre:
        // 96 becomes about 3780. The translation below is in pixels and must therefore follow both
        // scales.
        c_.Scale(px, -py, 1.0);
        c_.Scale(kInchesPerMetreForPort, kInchesPerMetreForPort, 1.0);
    }
    const double ty = c_.At(1, 1) < 0.0 && top < bottom ? bottom - top : 0.0;
    const double tx = c_.At(0, 0) < 0.0 && right < left ? right - left : 0.0;
    c_.Translate(tx, ty, 0.0);
    Changed();
    return true;
}

tProjection* tComposedProjection::As(std::uint16_t kind)
{
    return kind == kKind || kind == tProjection::kKind ? this : nullptr;
}

std::uint16_t tComposedProjection::Kind() const
{
    return kKind;
}

bool tComposedProjection::SetClipWindow(const CRectExtent&)
{
    return false;
}

void tComposedProjection::Changed()
{
    // Compose applies its receiver first: ba_ is A, then B. cba_ is built from ba_ and has to come
    // after it.
    ba_ = a_.Compose(b_);
    cba_ = ba_.Compose(c_);
    cb_ = b_.Compose(c_);
    valid_ = 0;
    invA_.reset();
    invC_.reset();
    invCB_.reset();
    invCBA_.reset();
}

std::optional<tTransform> tComposedProjection::Cached(int bit, const tTransform& of,
                                                      std::optional<tTransform>& slot) const
{
    // The bit is set even when there is no inverse, so a singular transform is tried once per
    // change and its nullopt is then served from the slot. Each bit must stay tied to one
    // transform and one slot.
    if (!(valid_ & bit)) {
        slot = of.Inverse();
        valid_ = static_cast<std::uint8_t>(valid_ | bit);
    }
    return slot;
}

std::optional<tTransform> tComposedProjection::ModelToWorld() const
{
    return Cached(1, a_, invA_);
}

std::optional<tTransform> tComposedProjection::DeviceToView() const
{
    return Cached(2, c_, invC_);
}

std::optional<tTransform> tComposedProjection::DeviceToModel() const
{
    return Cached(4, cb_, invCB_);
}

std::optional<tTransform> tComposedProjection::DeviceToWorld() const
{
    return Cached(8, cba_, invCBA_);
}

tProjection* tClipProjection::As(std::uint16_t kind)
{
    return kind == kKind || kind == tComposedProjection::kKind || kind == tProjection::kKind ? this : nullptr;
}

std::uint16_t tClipProjection::Kind() const
{
    return kKind;
}

bool tClipProjection::SetClipWindow(const CRectExtent& w)
{
    if (w.IsEmpty() || std::fabs(w.x2 - w.x1) < 1e-300 || std::fabs(w.y2 - w.y1) < 1e-300) return false;
    window_ = w;
    mode_ = 0;
    // N takes x1 to 0 and x2 to 1, but y2 to 0 and y1 to 1. With a window from (0, 0) to (800,
    // 600), device point (200, 450) gives u = 200 / 800 = 0.25 and v = -150 / -600 = 0.25.
    n_ = tTransform();
    n_.Translate(-w.x1, -w.y2, 0.0);
    n_.Scale(1.0 / (w.x2 - w.x1), 1.0 / (-(w.y2 - w.y1)), 1.0);
    Changed();
    return true;
}

void tClipProjection::Changed()
{
    tComposedProjection::Changed();
    // SetClipWindow refuses an empty window, so this return is taken only until the first one is
    // accepted.
    if (window_.IsEmpty()) return;
    clipFromWorld_ = WorldToDevice().Compose(n_);
    // N scales by the window's finite, non-zero size, so it always has an inverse.
    clipToDevice_ = n_.Inverse().value_or(tTransform());
}

// Clip points -------------------------------------------------------------------------------

tClipPoint::tClipPoint(double pu, double pv, double pw)
    : u(pu), v(pv), w(pw), distance{pu, 1.0 - pu, pv, 1.0 - pv}, outcode(0)
{
    for (int k = 0; k < 4; ++k) {
        // A point exactly on an edge has distance 0 and counts as inside.
        if (distance[k] < 0.0) outcode = static_cast<std::uint8_t>(outcode | (1 << k));
    }
}

tClipPoint tClipPoint::Towards(const tClipPoint& q, double t) const
{
    return tClipPoint(u + t * (q.u - u), v + t * (q.v - v), 0.0);
}

// The port ----------------------------------------------------------------------------------

t3DGraphicPort::t3DGraphicPort(CRefPtr<tGraphicDriver> driver)
    : projection_(new tClipProjection)
{
    SetDriver(std::move(driver));
}

void t3DGraphicPort::SetProjection(CRefPtr<tClipProjection> projection)
{
    projection_ = std::move(projection);
}

void t3DGraphicPort::SetDriver(CRefPtr<tGraphicDriver> driver)
{
    driver_ = std::move(driver);
    if (!driver_) return;
    const bool drawing = driver_->IsDrawing();
    // A driver that is already drawing is left in use, since EndUse here would end the drawing of
    // the caller.
    if (!drawing) driver_->BeginUse();
    const double pw = driver_->PixelWidth();
    const double ph = driver_->PixelHeight();
    const CRect device = driver_->DeviceRect();
    if (!drawing) driver_->EndUse();
    tTransform c;
    c.Scale(1.0 / pw, -1.0 / ph, 1.0);
    c.Translate(0.0, device.bottom - device.top, 0.0);
    if (projection_) projection_->SetDeviceTransform(c);
}

void t3DGraphicPort::SetDeviceSize(int width, int height)
{
    if (!driver_ || !projection_) return;
    const bool drawing = driver_->IsDrawing();
    if (!drawing) driver_->BeginUse();
    projection_->SetDeviceFromDC(CDC::FromHandle(driver_->OutputDC()), 0, 0, width, height);
    if (!drawing) driver_->EndUse();
}

tClipPoint t3DGraphicPort::ClipPointOf(double x, double y, double z) const
{
    const C3DCoord c = projection_->ClipFromWorld().Apply3D(x, y, z);
    return tClipPoint(c.x, c.y, c.z);
}

POINT t3DGraphicPort::OnDevice(const tClipPoint& p) const
{
    const C3DCoord d = projection_->ClipToDevice().Apply3D(p.u, p.v, p.w);
    return POINT{static_cast<LONG>(d.x), static_cast<LONG>(d.y)};
}

void t3DGraphicPort::MoveTo(double x, double y, double z)
{
    const tClipPoint q = ClipPointOf(x, y, z);
    if (q.outcode == 0) {
        const POINT d = OnDevice(q);
        driver_->MoveTo(d.x, d.y);
    }
    // A point outside is kept too, because LineTo clips from it; the driver's own position then
    // stays where it was.
    last_ = q;
}

bool t3DGraphicPort::LineTo(double x, double y, double z)
{
    const tClipPoint p = last_;
    const tClipPoint q = ClipPointOf(x, y, z);
    last_ = q;
    if (p.outcode & q.outcode) return false;
    // No driver MoveTo is needed for a visible p: the MoveTo or LineTo that stored it also left
    // the driver there. A first LineTo therefore needs a MoveTo before it.
    if (p.outcode == 0 && q.outcode == 0) {
        const POINT d = OnDevice(q);
        driver_->LineTo(d.x, d.y);
        return true;
    }
    double t0 = 0.0;
    double t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        const int bit = 1 << k;
        if (!((p.outcode | q.outcode) & bit)) continue;
        const double dp = p.distance[k];
        const double dq = q.distance[k];
        // Just one end is outside this edge, as shared bits returned above, so dp - dq cannot be
        // 0. From u = -0.5 to u = 1.5 the left edge gives t0 = -0.5 / -2 = 0.25 and the right edge
        // t1 = 1.5 / 2 = 0.75.
        const double t = dp / (dp - dq);
        if (!(p.outcode & bit)) t1 = std::min(t1, t);
        else t0 = std::max(t0, t);
        // The line leaves one edge's inner side before it reaches another's, so it passes a corner
        // without touching the window.
        if (t1 < t0) return false;
    }
    if (p.outcode) {
        const POINT d = OnDevice(p.Towards(q, t0));
        driver_->MoveTo(d.x, d.y);
    }
    const POINT d = OnDevice(q.outcode == 0 ? q : p.Towards(q, t1));
    driver_->LineTo(d.x, d.y);
    return true;
}

CRectExtent t3DGraphicPort::DeviceRectToWorld(int left, int top, int right, int bottom) const
{
    const std::optional<tTransform> toWorld = projection_ ? projection_->DeviceToWorld() : std::nullopt;
    if (!toWorld) return CRectExtent(CRectExtent::Null);
    return tOrientedRect(CRectExtent(left, top, right, bottom), 2).Transformed(*toWorld).Bounds(0);
}

CRectExtent t3DGraphicPort::DeviceInWorld() const
{
    if (!driver_) return CRectExtent(CRectExtent::Null);
    const CRect r = driver_->DeviceRect();
    return DeviceRectToWorld(r.left, r.top, r.right, r.bottom);
}

}  // namespace CoreQuastel
