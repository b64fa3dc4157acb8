// The requester's geodesy over the project's coordinate systems: world coordinates for the
// positions and the point factors, the geodetic component's transformer for the convergence.
#include "engine/settings/tRequesterGeodesy.h"

#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

namespace {

bool Known(double v) { return v != kNullDouble; }

class tProjectRequesterGeodesy final : public tRequesterGeodesy {
public:
    bool LocalLLH(std::int32_t system, const tNEE& grid, double secondHeight, tLLH& out) override
    {
        tTolvarWorldCoord coord(system);
        coord.AsNEE(grid, secondHeight);
        const tLLH llh = coord.AsLocalLLH();
        if (!Known(llh.Latitude()) || !Known(llh.Longitude())) return false;
        out = llh;
        return true;
    }
    bool WGS84LLH(std::int32_t system, const tNEE& grid, double secondHeight, tLLH& out) override
    {
        tTolvarWorldCoord coord(system);
        coord.AsNEE(grid, secondHeight);
        const tLLH llh = coord.AsWGS();
        if (!Known(llh.Latitude()) || !Known(llh.Longitude())) return false;
        out = llh;
        return true;
    }
    bool ECEF(std::int32_t system, const tNEE& grid, double secondHeight, t3DCoord& out) override
    {
        tTolvarWorldCoord coord(system);
        coord.AsNEE(grid, secondHeight);
        const tECEF xyz = coord.AsECEF();
        if (!Known(xyz.X()) || !Known(xyz.Y()) || !Known(xyz.Z())) return false;
        out = t3DCoord(xyz.X(), xyz.Y(), xyz.Z());
        return true;
    }
    // The factors are the point's own (tTolvarWorldCoord's, with their fallbacks): none where the
    // position has no local form, and the height-dependent ones none without a height.
    bool ScaleFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out) override
    {
        return PointFactor(system, grid, secondHeight, out, &tTolvarWorldCoord::GetPointScaleFactor);
    }
    bool CombinedFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out) override
    {
        return PointFactor(system, grid, secondHeight, out, &tTolvarWorldCoord::GetPointCombinedFactor);
    }
    bool ElevationFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out) override
    {
        return PointFactor(system, grid, secondHeight, out, &tTolvarWorldCoord::GetPointElevationFactor);
    }
    // The convergence as the point's own (GetPointConvergence: the component's at the local
    // latitude and longitude), except that a convergence that cannot be computed is none rather
    // than 0.
    bool Convergence(std::int32_t system, const tNEE& grid, double& out) override
    {
        tTolvarWorldCoord coord(system);
        coord.AsNEE(grid, kNullDouble);
        const tLLH llh = coord.AsLocalLLH();
        if (!Known(llh.Latitude()) || !Known(llh.Longitude())) return false;
        const tTolvarWorldTransformer* transformer = coord.Transformer();
        if (!transformer) return false;
        CoreGeodeticLib::ICoordinateTransformer* t = transformer->CoordinateTransformer();
        if (!t) return false;
        double v = kNullDouble;
        LONG status = 1;
        const HRESULT hr = t->ConvergenceAt(llh.Latitude(), llh.Longitude(), &v, &status);
        t->Release();
        if (FAILED(hr) || status != 0 || !Known(v) || v == CoreGeodeticLib::kMissing) return false;
        out = v;
        return true;
    }

private:
    static bool PointFactor(std::int32_t system, const tNEE& grid, double secondHeight, double& out,
                            int (tTolvarWorldCoord::*factor)(double&) const)
    {
        tTolvarWorldCoord coord(system);
        coord.AsNEE(grid, secondHeight);
        double v = kNullDouble;
        if (!(coord.*factor)(v) || !Known(v)) return false;
        out = v;
        return true;
    }
};

tRequesterGeodesy*& Installed()
{
    static tRequesterGeodesy* geodesy = nullptr;
    return geodesy;
}

}  // namespace

tRequesterGeodesy& tRequesterGeodesy::Current()
{
    static tProjectRequesterGeodesy project;
    tRequesterGeodesy* g = Installed();
    return g ? *g : project;
}

tRequesterGeodesy* tRequesterGeodesy::Install(tRequesterGeodesy* geodesy)
{
    tRequesterGeodesy* previous = Installed();
    Installed() = geodesy;
    return previous;
}
