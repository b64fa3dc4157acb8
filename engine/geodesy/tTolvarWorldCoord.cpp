// World coordinates: the grid form here, the other forms through the installed geodesy.
#include "engine/geodesy/tTolvarWorldCoord.h"

namespace {

tWorldCoordGeodesy*& InstalledGeodesy()
{
    static tWorldCoordGeodesy* geodesy = nullptr;
    return geodesy;
}

bool HasGrid(const tNEE& grid) { return grid.North() != kNullDouble && grid.East() != kNullDouble; }

}  // namespace

tTolvarWorldCoord::~tTolvarWorldCoord() = default;

tWorldCoordGeodesy* tTolvarWorldCoord::SetGeodesy(tWorldCoordGeodesy* geodesy)
{
    tWorldCoordGeodesy* previous = InstalledGeodesy();
    InstalledGeodesy() = geodesy;
    return previous;
}

tNEE tTolvarWorldCoord::AsNEE(double* secondHeight) const
{
    if (secondHeight) *secondHeight = secondHeight_;
    return grid_;
}

void tTolvarWorldCoord::AsNEE(const tNEE& grid, double secondHeight)
{
    grid_ = grid;
    secondHeight_ = secondHeight;
}

int tTolvarWorldCoord::Available(tWorldCoordKind kind) const
{
    if (!HasGrid(grid_)) return 0;
    if (kind == wckGrid) return 1;
    tWorldCoordGeodesy* g = InstalledGeodesy();
    if (!g) return 0;
    tLLH llh;
    t3DCoord xyz;
    switch (kind) {
    case wckLocalGeographic: return g->LocalLLH(system_, grid_, secondHeight_, llh) ? 1 : 0;
    case wckWGS84: return g->WGS84LLH(system_, grid_, secondHeight_, llh) ? 1 : 0;
    case wckECEF: return g->ECEF(system_, grid_, secondHeight_, xyz) ? 1 : 0;
    default: return 0;
    }
}

tLLH tTolvarWorldCoord::AsLocalLLH() const
{
    tLLH out;
    tWorldCoordGeodesy* g = InstalledGeodesy();
    if (g && HasGrid(grid_) && !g->LocalLLH(system_, grid_, secondHeight_, out)) out = tLLH();
    return out;
}

tLLH tTolvarWorldCoord::AsWGS() const
{
    tLLH out;
    tWorldCoordGeodesy* g = InstalledGeodesy();
    if (g && HasGrid(grid_) && !g->WGS84LLH(system_, grid_, secondHeight_, out)) out = tLLH();
    return out;
}

t3DCoord tTolvarWorldCoord::AsECEF() const
{
    t3DCoord out;
    tWorldCoordGeodesy* g = InstalledGeodesy();
    if (g && HasGrid(grid_) && !g->ECEF(system_, grid_, secondHeight_, out)) out = t3DCoord();
    return out;
}

namespace {

template <typename Fn>
int WorldCoordFactor(const tNEE& grid, double& value, Fn fn)
{
    tWorldCoordGeodesy* g = InstalledGeodesy();
    double out = kNullDouble;
    if (g && HasGrid(grid) && fn(*g, out)) {
        value = out;
        return 1;
    }
    value = kNullDouble;
    return 0;
}

}  // namespace

int tTolvarWorldCoord::GetPointScaleFactor(double& factor) const
{
    return WorldCoordFactor(grid_, factor, [&](tWorldCoordGeodesy& g, double& out) { return g.ScaleFactor(system_, grid_, out); });
}

int tTolvarWorldCoord::GetPointCombinedFactor(double& factor) const
{
    return WorldCoordFactor(grid_, factor, [&](tWorldCoordGeodesy& g, double& out) { return g.CombinedFactor(system_, grid_, out); });
}

int tTolvarWorldCoord::GetPointElevationFactor(double& factor) const
{
    return WorldCoordFactor(grid_, factor, [&](tWorldCoordGeodesy& g, double& out) { return g.ElevationFactor(system_, grid_, out); });
}

int tTolvarWorldCoord::GetPointConvergence(double& convergence) const
{
    return WorldCoordFactor(grid_, convergence, [&](tWorldCoordGeodesy& g, double& out) { return g.Convergence(system_, grid_, out); });
}
