#include "base/graphics/tTolvarClipping.h"

#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <algorithm>
#include <cmath>

namespace tolvar_clipping {

CoreQuastel::CRectExtent Grown(const CoreQuastel::CRectExtent& extent, double margin)
{
    CoreQuastel::CRectExtent e = extent;
    e.Orient(0);
    if (std::isfinite(margin) && margin > 0) e.Inflate(margin);
    return e;
}

// Liang and Barsky: the parameters t0 <= t1 of the part of a + t (b - a), 0 <= t <= 1, inside the
// extent; false when none is.
bool LineParameters(const CoreQuastel::CRectExtent& e, CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b, double& t0, double& t1)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - e.x1, e.x2 - a.x, a.y - e.y1, e.y2 - a.y};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(p[i]) || !std::isfinite(q[i])) return false;
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to this edge and outside it
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

CoreQuastel::C2DCoord At(CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b, double t)
{
    if (t <= 0) return a;
    if (t >= 1) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

CoreQuastel::CRectExtent PortExtent(const CoreQuastel::t3DGraphicPort& port)
{
    const CoreQuastel::CRefPtr<CoreQuastel::tClipProjection> projection = port.Projection();
    if (!projection || projection->ClipWindow().IsEmpty()) return port.DeviceInWorld();
    const std::optional<CoreQuastel::tTransform> toWorld = projection->DeviceToWorld();
    if (!toWorld) return CoreQuastel::CRectExtent(CoreQuastel::CRectExtent::Null);
    const CoreQuastel::CRectExtent& w = projection->ClipWindow();
    CoreQuastel::CRectExtent out(CoreQuastel::CRectExtent::Null);
    for (const auto& [x, y] : {std::pair{w.x1, w.y1}, std::pair{w.x2, w.y1}, std::pair{w.x1, w.y2}, std::pair{w.x2, w.y2}}) {
        const CoreQuastel::C2DCoord p = toWorld->Apply2D(x, y);
        out.Include(p.x, p.y);
    }
    return out;
}

} // namespace tolvar_clipping

bool tTolvarClipping::ClipWorldLine(const CoreQuastel::CRectExtent& extent, CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b,
                                    double margin, CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last)
{
    if (extent.IsEmpty()) return false;
    const CoreQuastel::CRectExtent e = tolvar_clipping::Grown(extent, margin);
    double t0, t1;
    if (!tolvar_clipping::LineParameters(e, a, b, t0, t1)) return false;
    first = tolvar_clipping::At(a, b, t0);
    last = tolvar_clipping::At(a, b, t1);
    return true;
}

bool tTolvarClipping::ClipPolyline(const CoreQuastel::CRectExtent& extent, const std::vector<CoreQuastel::C2DCoord>& points,
                                   CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last)
{
    if (extent.IsEmpty() || points.empty()) return false;
    if (points.size() == 1) return ClipWorldLine(extent, points[0], points[0], 0, first, last);
    bool any = false;
    for (size_t i = 1; i < points.size(); ++i) {
        CoreQuastel::C2DCoord a, b;
        if (!ClipWorldLine(extent, points[i - 1], points[i], 0, a, b)) continue;
        if (!any) first = a;
        last = b;
        any = true;
    }
    return any;
}

bool tTolvarClipping::ClipArc(const CoreQuastel::CRectExtent& extent, const tQuastelArcBase& arc, CoreQuastel::C2DCoord& first,
                              CoreQuastel::C2DCoord& last)
{
    return arc.IsValid() && ClipPolyline(extent, arc.Points(kArcStep), first, last);
}

bool tTolvarClipping::ClipCurve(const CoreQuastel::CRectExtent& extent, const std::vector<CoreQuastel::C2DCoord>& control,
                                CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last)
{
    return ClipPolyline(extent, BezierPoints(control, kCurveSteps), first, last);
}

bool tTolvarClipping::ClipWorldLine(const CoreQuastel::t3DGraphicPort& port, CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b,
                                    double margin, CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last)
{
    return ClipWorldLine(tolvar_clipping::PortExtent(port), a, b, margin, first, last);
}

bool tTolvarClipping::ClipArc(const CoreQuastel::t3DGraphicPort& port, const tQuastelArcBase& arc, CoreQuastel::C2DCoord& first,
                              CoreQuastel::C2DCoord& last)
{
    return ClipArc(tolvar_clipping::PortExtent(port), arc, first, last);
}

bool tTolvarClipping::ClipCurve(const CoreQuastel::t3DGraphicPort& port, const std::vector<CoreQuastel::C2DCoord>& control,
                                CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last)
{
    return ClipCurve(tolvar_clipping::PortExtent(port), control, first, last);
}
