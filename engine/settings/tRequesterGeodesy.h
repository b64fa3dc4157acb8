#pragma once
// What the requester computes from a grid position: the geographic forms, the earth-centred form,
// the scale factors and the convergence there. The project's own coordinate system answers by
// default; tests and tools may install another.
#include "engine/base/tValueTypes.h"

#include <cstdint>

class tRequesterGeodesy {
public:
    virtual ~tRequesterGeodesy() = default;
    // Each answers false, leaving its output alone, when it can't give a value. `system` is a
    // coordinate system of the open project (-1 its current system); `secondHeight` the height
    // above the local ellipsoid when known, else the null real.
    virtual bool LocalLLH(std::int32_t system, const tNEE& grid, double secondHeight, tLLH& out) = 0;
    virtual bool WGS84LLH(std::int32_t system, const tNEE& grid, double secondHeight, tLLH& out) = 0;
    virtual bool ECEF(std::int32_t system, const tNEE& grid, double secondHeight, t3DCoord& out) = 0;
    virtual bool ScaleFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out) = 0;
    virtual bool ElevationFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out) = 0;
    virtual bool CombinedFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out) = 0;
    virtual bool Convergence(std::int32_t system, const tNEE& grid, double& out) = 0;

    // The geodesy in use: the installed one, else the project's coordinate system.
    static tRequesterGeodesy& Current();
    // Installs a geodesy (null: back to the project's); the caller keeps ownership. Answers the
    // one it replaces.
    static tRequesterGeodesy* Install(tRequesterGeodesy* geodesy);
};
