#pragma once
// One position in one coordinate system, set in one of five forms and read in any of them:
// earth-centred cartesian, WGS-84 latitude/longitude/height, local datum latitude/longitude/height,
// grid north/east/elevation and the grid in the zone's orientated axes. The geodetic component's
// coordinate cache object does the conversions; this class keeps what was given.
#include "engine/base/tValueTypes.h"

namespace CoreGeodeticLib {
struct ICoordinateCache;
}

class tTolvarWorldTransformer;

// Earth-centred cartesian coordinate (metres).
class tECEF {
public:
    tECEF() = default;
    tECEF(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    bool operator==(const tECEF& o) const { return x_ == o.x_ && y_ == o.y_ && z_ == o.z_; }

private:
    double x_ = kNullDouble, y_ = kNullDouble, z_ = kNullDouble;
};

enum tWorldCoordSystem : int {
    wcsWGSLatLong = 0,
    wcsECEF = 1,
    wcsLocalLatLong = 2,
    wcsGrid = 3,
};

class tTolvarWorldCoord {
public:
    // Bound to a transformer that must outlive the coordinate.
    explicit tTolvarWorldCoord(const tTolvarWorldTransformer* transformer);
    // Bound to a coordinate system of the open project: a stored record id, -1 the project's
    // system, -2 its primary system, -3 the secondary system when one is active.
    explicit tTolvarWorldCoord(long systemID);
    tTolvarWorldCoord(const tTolvarWorldCoord&) = delete;
    tTolvarWorldCoord& operator=(const tTolvarWorldCoord&) = delete;
    virtual ~tTolvarWorldCoord();

    // The second value is the elevation for the geographic forms and the height above the local
    // ellipsoid for the grid forms; null when not known.
    void AsECEF(const tECEF& xyz);
    void AsWGS(const tLLH& llh, double elevation);
    void AsLocalLLH(const tLLH& llh, double elevation);
    void AsNEE(const tNEE& nee, double height);
    void AsOrientatedNEE(const tNEE& nee, double height);

    tECEF AsECEF() const;
    tLLH AsWGS() const;
    tLLH AsLocalLLH() const;
    // A non-null height asks for the height above the local ellipsoid too (null when unknown).
    tNEE AsNEE(double* height = nullptr) const;
    tNEE AsOrientatedNEE(double* height = nullptr) const;

    bool Available(tWorldCoordSystem system) const;
    // The grid scale factor, the elevation factor and their product (the combined factor) at the
    // point: 1 when computed, else 0 with the factor null. Without a direct answer of the geodetic
    // component, the grid length of a one-metre step on the ellipsoid (or the ground) is taken.
    int GetPointScaleFactor(double& factor) const;
    int GetPointElevationFactor(double& factor) const;
    int GetPointCombinedFactor(double& factor) const;
    // Bearings (clockwise from north) of a line from the point, grid to geodetic and back, through
    // the geodesic of that length on the project's system; lines shorter than a metre, and points
    // without a local position, turn by the convergence alone (or not at all, geodetic to grid).
    double GridToGeodeticAzimuth(double bearing, double distance) const;
    double GeodeticToGridAzimuth(double bearing, double distance) const;
    // The same for the line to another point: its ellipsoid length (grid to geodetic) or its ground
    // length (geodetic to grid) between the two local positions.
    double GridToGeodeticAzimuth(double bearing, const tTolvarWorldCoord& to) const;
    double GeodeticToGridAzimuth(double bearing, const tTolvarWorldCoord& to) const;
    // The geoid separation at a local position on the project's system; null without one.
    static double GeoidSeparation(const tLLH& llh);
    // The grid convergence at the point (radians, the bearing of grid north clockwise from true
    // north); 0 when the point has no local position or the convergence cannot be computed.
    void GetPointConvergence(double& convergence) const;
    // 1 when the bound transformer has a system loaded.
    int IsNull() const;
    const tTolvarWorldTransformer* Transformer() const { return transformer_; }
    // False when the geodetic component's coordinate cache could not be created.
    bool HasCache() const { return cache_ != nullptr; }

private:
    void Bind();
    void Set(long kind, double a, double b, double c) const;
    // The status of the query (0 valid, 1 when it cannot be given or the call failed).
    long Get(long kind, double& a, double& b, double& c) const;
    void SetGrid(const tNEE& nee, double height, long heightKind, long elevationKind);
    tNEE GetGrid(double* height, long heightKind, long elevationKind) const;
    tLLH GetGeographic(long heightKind, long elevationKind) const;
    // A factor asked of the transformer object at the local position (with the height when the
    // kind needs one); false when it cannot be had.
    bool AskFactor(int kind, double& factor) const;
    int PointFactor(int kind, double& factor) const;
    static int ScaleFactorByFollowing(int space, double& factor, const tNEE& nee);
    // The grid direction (counter-clockwise from east) of the chord from the point to the end of
    // the geodesic along the direction; false when the geodesic cannot be followed.
    bool ChordDirection(double direction, double distance, double& chord) const;

    bool heightMissing_ = true;
    bool globalUnavailable_ = true;
    bool horizontalMissing_ = true;
    bool localUnavailable_ = true;
    double elevation_ = kNullDouble;
    const tTolvarWorldTransformer* transformer_ = nullptr;
    CoreGeodeticLib::ICoordinateCache* cache_ = nullptr;
};
