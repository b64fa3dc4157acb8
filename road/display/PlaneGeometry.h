#pragma once
// The plane geometry of the plan display: the signs of the plan axes from the survey's axis
// orientation, polar conversions, and the squared distances from a picked position to the rays,
// lines and arcs of the entity store, and the point-in-triangle test.
#include "road/display/EntityRecords.h"

class TEntityManager;
class TMapSurface;
class TDQMModelConfiguration;

// The degree conversions of the plan display use this value of pi.
inline constexpr double PlanPi = 3.141592654;

// +1 or -1 for the first (east) and second (north) axis, from the axis orientation setting.
void GetAxisSigns(int& first, int& second);
// Bearings are radians from north towards east, 0 .. 2 pi.
void PolarToXY(double startNorth, double startEast, double bearing, double distance, double& north, double& east);
void PolarToXYExtended(long double startNorth, long double startEast, long double bearing, long double distance,
                       long double& north, long double& east);
void XYToPolar(double startNorth, double startEast, double endNorth, double endEast, double& bearing,
               double& distance);
void XYToPolarExtended(long double startNorth, long double startEast, long double endNorth, long double endEast,
                       long double& bearing, long double& distance);
// Distance and bearing in degrees between two positions given on the first and second axis.
void DistanceAndBearing(double from1, double from2, double to1, double to2, double& distance, double& bearing);

double RayDistance(TEntityManager& store, const TRayRecord& ray, double p1, double p2);
// The line's part inside the view when a surface is given; end 1 or 2, the nearer end.
double SegmentDistance(TEntityManager& store, const TLineRecord& line, int& end, const TMapSurface* surface,
                       double p1, double p2);
double ArcDistance(TEntityManager& store, const TArcRecord& arc, int& end, double p1, double p2,
                   double toleranceSquared);
// The triangle's vertices (first and second coordinates); the border counts as inside.
bool PointInTriangle(const double u[3], const double v[3], double pu, double pv);
