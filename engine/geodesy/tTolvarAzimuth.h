#pragma once
// Following an azimuth from a world coordinate: a grid distance in the grid plane, any other on the
// ellipsoid of the local datum with the end placed back on the requested grid bearing.
#include "engine/base/tCogoError.h"

class tEllipsoid;
class tTolvarWorldCoord;
class tTolvarWorldTransformer;

// What a follow of a distance other than a grid one works out from its start alone: the start's
// place on the local datum, the grid's convergence there and the grid position it is followed
// from. Many follows from one start (the shots of a station) can share it.
struct tFollowStart {
    bool startWithoutElevation = false;      // the start had no elevation: the end gets none
    bool computedWithoutElevation = false;   // followed at the default elevation: the end gets none
    bool available = false;                  // the start has a place on the local datum
    double convergence = 0.0;
    tLLH llh;
    tNEE gridStart;
    const tTolvarWorldTransformer* transformer = nullptr;
};

class tTolvarAzimuth {
public:
    // Code 1 when the start has no grid position (grid distances), 2 when it has no position on
    // the local datum (other distances); `to` is then left as it was. Other codes come from the
    // routine that follows the azimuth.
    static tCogoError TolvarFollowAzimuth(const tTolvarWorldCoord& from, const tWorldDistance& distance,
                                          const tWorldAzimuth& azimuth, const tWorldAzimuth& secondAzimuth,
                                          tTolvarWorldCoord& to);
    // TolvarFollowAzimuth of a distance other than a grid one in two steps: what the start gives,
    // worked out on `work` (a coordinate of the caller's, set here), then the follow from it. The
    // two give exactly what TolvarFollowAzimuth gives.
    static void PrepareFollowStart(const tTolvarWorldCoord& from, tTolvarWorldCoord& work, tFollowStart& start);
    static tCogoError FollowFromStart(const tFollowStart& start, const tWorldDistance& distance,
                                      const tWorldAzimuth& azimuth, const tWorldAzimuth& secondAzimuth,
                                      tTolvarWorldCoord& to);
};

// The grid distance and the grid bearing (clockwise from north) from one grid position to
// another; both 0 when either lacks north or east.
void GridDistanceAndAzimuth(const tNEE& from, const tNEE& to, double& distance, double& azimuth);
