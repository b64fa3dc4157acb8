#pragma once
// Plane-geometry routines shared by the displayers and the road section routines: whether a point
// of a circle lies on an arc, the extents of an arc, the turn between two directions and two value
// packers. Angles are radians; a direction is a whole-circle bearing from 0 to 2 pi (clockwise
// from north). Points are (x, y) with x east and y north.
//
// The turning flag set means the arc turns clockwise (its bearings grow from start to end); on a
// view whose two axis directions differ (a mirrored view) the arc turns the other way, so that it
// keeps its shape.
#include <cstdint>

// Byte 0 at bit 0, byte 1 shifted left by 4, byte 2 by 6, byte 3 by 7, or-ed (no masking).
void PackTextLayout(std::uint16_t& word, std::uint32_t value);
// A := v * factor, B := u * factor.
void ScalePair(double& a, double& b, double u, double v, double factor);
// P, taken to lie on the circle through S about C, falls within the sweep from S to E.
bool PointOnArc(bool turning, bool axesAgree, double px, double py, double cx, double cy, double sx, double sy,
                double ex, double ey);
void ArcExtents(bool turning, bool axesAgree, double& minX, double& minY, double& maxX, double& maxY, double cx,
                double cy, double sx, double sy, double ex, double ey);
// b - a when a <= b, else b + (2 pi - a).
double AngleFromTo(double a, double b);
// The angle swept from start to end about the centre: -g when turning, else 2 pi - g, g being the
// growth of the bearing from start to end.
double SweepAngle(bool turning, double cx, double cy, double sx, double sy, double ex, double ey);
