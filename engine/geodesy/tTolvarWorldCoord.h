#pragma once
// A world coordinate: one position of the open project, set as a grid coordinate and read back in
// the other forms (geographic on the local datum and on WGS-84, earth-centred) with the scale
// factors and the convergence at the point.
//
// The grid form is held here. Every other form is computed by the project's geodesy, which the
// coordinate system share installs with SetGeodesy; until it does, a coordinate has its grid form
// only, and every other form reports that it is not available.
#include "engine/base/tValueTypes.h"

#include <cstdint>

// The forms of a world coordinate (Available).
enum tWorldCoordKind : int {
    wckGrid = 1,
    wckLocalGeographic = 2,
    wckWGS84 = 3,
    wckECEF = 4,
};

// The computations behind the other forms, for the coordinate system selected by a world
// coordinate (-1 the project's current system). Each answers false, leaving its output alone,
// when it can't give a value.
class tWorldCoordGeodesy {
public:
    virtual ~tWorldCoordGeodesy() = default;
    virtual bool LocalLLH(std::int32_t system, const tNEE& grid, double secondHeight, tLLH& out) = 0;
    virtual bool WGS84LLH(std::int32_t system, const tNEE& grid, double secondHeight, tLLH& out) = 0;
    virtual bool ECEF(std::int32_t system, const tNEE& grid, double secondHeight, t3DCoord& out) = 0;
    virtual bool ScaleFactor(std::int32_t system, const tNEE& grid, double& out) = 0;
    virtual bool ElevationFactor(std::int32_t system, const tNEE& grid, double& out) = 0;
    virtual bool CombinedFactor(std::int32_t system, const tNEE& grid, double& out) = 0;
    virtual bool Convergence(std::int32_t system, const tNEE& grid, double& out) = 0;
};

class tTolvarWorldCoord {
public:
    // The coordinate system selector: -1 the project's current system.
    explicit tTolvarWorldCoord(std::int32_t system = -1) : system_(system) {}
    virtual ~tTolvarWorldCoord();

    std::int32_t System() const { return system_; }

    // The grid coordinate, and the second height it was set with when asked for.
    tNEE AsNEE(double* secondHeight = nullptr) const;
    // Replaces the coordinate by a grid coordinate; the second height may be the null real.
    void AsNEE(const tNEE& grid, double secondHeight);

    // Whether the coordinate can be given in the form.
    int Available(tWorldCoordKind kind) const;
    // The forms; all null where not available.
    tLLH AsLocalLLH() const;
    tLLH AsWGS() const;
    t3DCoord AsECEF() const;

    // 1 and the value, or 0 and the null real.
    int GetPointScaleFactor(double& factor) const;
    int GetPointCombinedFactor(double& factor) const;
    int GetPointElevationFactor(double& factor) const;
    // 1 and the grid convergence (radians), or 0 and the null real when it can't be computed;
    // never a made-up 0.
    int GetPointConvergence(double& convergence) const;

    // Installs the geodesy behind the other forms (null for none); the caller keeps ownership.
    // Answers the one it replaces.
    static tWorldCoordGeodesy* SetGeodesy(tWorldCoordGeodesy* geodesy);

private:
    std::int32_t system_;
    tNEE grid_;
    double secondHeight_ = kNullDouble;
};
