#pragma once
// Point lists in the plane of a cross-section (x the offset, z the level) and the crossings of rays
// cast at a direction with their segments. Directions are angles from straight up towards +x: pi/2
// is horizontal to the right, pi straight down.
#include "road/shell/units/RoadTypes.h"

#include <list>

// A doubly linked list of section points with a cursor; the cursor at the end stands for none.
struct PointList {
    std::list<TSectionPoint> points;
    std::list<TSectionPoint>::iterator cursor = points.end();
    PointList() = default;
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;
};

bool NewPointList(PointList*& list);
void FreePointList(PointList*& list);
void ClearPointList(PointList& list);
void ResetPointCursor(PointList& list);
bool AppendPoint(PointList& list, const TSectionPoint& p);
// Before the n-th point (1-based); at the end when there is none.
bool InsertPointAt(PointList& list, const TSectionPoint& p, int n);
// False when there is no n-th point; a cursor on it moves to the next one.
bool DeletePointAt(PointList& list, int n);
// The cursor moves on (from none: to the head) or back (from none: to the tail).
bool NextPoint(PointList& list, TSectionPoint& p);
bool PrevPoint(PointList& list, TSectionPoint& p);

bool RaySegmentCrossing(const TSectionPoint& p, const TSectionPoint& a, const TSectionPoint& b, double angle,
                        TSectionPoint& x);
// The crossing nearest to p; with extendEnds a polyline missed is extended level at both ends.
bool RayPolylineCrossing(const TSectionPoint& p, PointList& list, bool extendEnds, double angle, TSectionPoint& x);
// The first crossing in list order of the ray from p through q that is not above q.
bool CrossingTowardsPoint(const TSectionPoint& p, const TSectionPoint& q, PointList& list, TSectionPoint& x);
// The direction of a slope dz/dx on the side (sign -1 or +1); the marker slopes +-99999999.999
// stand for straight up and straight down.
double SlopeAngle(double slope, int sign);
