#pragma once
// Clipping of line work to the world extent a port shows: the two ends of the visible part of a
// line, an arc or a curve. Lines are clipped by Liang and Barsky's parametric method; arcs and
// curves through the polylines they are drawn with, the visible part running from the first
// point of the polyline inside the extent to the last.
#include "base/graphics/CRectExtent.h"

#include <vector>

class tQuastelArcBase;

namespace CoreQuastel {
class t3DGraphicPort;
}

class tTolvarClipping {
public:
    // Each answers whether any part is visible, and then its first and last point along the line
    // work. The extent is grown by the margin (world metres) on every side first; a part that
    // touches the extent's edge is visible. An empty extent shows nothing.
    static bool ClipWorldLine(const CoreQuastel::CRectExtent& extent, CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b,
                              double margin, CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last);
    static bool ClipArc(const CoreQuastel::CRectExtent& extent, const tQuastelArcBase& arc, CoreQuastel::C2DCoord& first,
                        CoreQuastel::C2DCoord& last);
    // The control points of a chain of cubic pieces (3n + 1).
    static bool ClipCurve(const CoreQuastel::CRectExtent& extent, const std::vector<CoreQuastel::C2DCoord>& control,
                          CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last);
    static bool ClipPolyline(const CoreQuastel::CRectExtent& extent, const std::vector<CoreQuastel::C2DCoord>& points,
                             CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last);

    // The same over the world extent of a port's clip window.
    static bool ClipWorldLine(const CoreQuastel::t3DGraphicPort& port, CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b,
                              double margin, CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last);
    static bool ClipArc(const CoreQuastel::t3DGraphicPort& port, const tQuastelArcBase& arc, CoreQuastel::C2DCoord& first,
                        CoreQuastel::C2DCoord& last);
    static bool ClipCurve(const CoreQuastel::t3DGraphicPort& port, const std::vector<CoreQuastel::C2DCoord>& control,
                          CoreQuastel::C2DCoord& first, CoreQuastel::C2DCoord& last);

    // Steps of the polylines: an arc's points at most this angle apart, a cubic piece's count.
    static constexpr double kArcStep = 3.14159265358979323846 / 180;
    static constexpr int kCurveSteps = 32;
};
