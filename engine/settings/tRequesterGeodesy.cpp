// The requester's geodesy over the project's coordinate systems: world coordinates for the
// positions, the geodetic component's transformer for the factors and the convergence.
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
    bool ScaleFactor(std::int32_t system, const tNEE& grid, double& out) override
    {
        return Factor(system, grid, out, [](CoreGeodeticLib::ICoordinateTransformer& t, const tLLH& p, double& v,
                                           LONG& status) { return t.ScaleFactorAt(p.Latitude(), p.Longitude(), &v, &status); });
    }
    bool CombinedFactor(std::int32_t system, const tNEE& grid, double& out) override
    {
        return Factor(system, grid, out, [](CoreGeodeticLib::ICoordinateTransformer& t, const tLLH& p, double& v,
                                           LONG& status) {
            return t.CombinedFactorAt(p.Latitude(), p.Longitude(), p.Height(), &v, &status);
        });
    }
    // The combined factor is the scale factor times the elevation factor.
    bool ElevationFactor(std::int32_t system, const tNEE& grid, double& out) override
    {
        double scale = kNullDouble, combined = kNullDouble;
        if (!ScaleFactor(system, grid, scale) || !CombinedFactor(system, grid, combined) || scale == 0) return false;
        out = combined / scale;
        return true;
    }
    bool Convergence(std::int32_t system, const tNEE& grid, double& out) override
    {
        return Factor(system, grid, out, [](CoreGeodeticLib::ICoordinateTransformer& t, const tLLH& p, double& v,
                                           LONG& status) { return t.ConvergenceAt(p.Latitude(), p.Longitude(), &v, &status); });
    }

private:
    // A value of the transformer at the grid position's local latitude and longitude (its height
    // above the local ellipsoid where the position has an elevation).
    template <typename Fn>
    bool Factor(std::int32_t system, const tNEE& grid, double& out, Fn fn)
    {
        tTolvarWorldCoord coord(system);
        coord.AsNEE(grid, kNullDouble);
        tLLH llh = coord.AsLocalLLH();
        if (!Known(llh.Latitude()) || !Known(llh.Longitude())) return false;
        if (!Known(llh.Height())) llh = tLLH(llh.Latitude(), llh.Longitude(), 0.0);
        const tTolvarWorldTransformer* transformer = coord.Transformer();
        if (!transformer) return false;
        CoreGeodeticLib::ICoordinateTransformer* t = transformer->CoordinateTransformer();
        if (!t) return false;
        double v = kNullDouble;
        LONG status = 1;
        const HRESULT hr = fn(*t, llh, v, status);
        t->Release();
        if (FAILED(hr) || status != 0 || !Known(v)) return false;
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
