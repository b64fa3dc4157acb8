// What the open project's coordinate system provides to the rest of the engine: the point record
// set's conversions between local latitude, longitude and height and grid northing, easting and
// elevation (through a world coordinate, one kept per record set), and the default location and
// ellipsoid of the observation corrections. Installed when the library loads.
#include "engine/base/GeodeticFollowAzimuth.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/geodesy/tSDRCorrections.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The project's coordinate system; none without an open project that has one loaded.
const tTolvarWorldTransformer* ProjectSystem()
{
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* t = client && client->IsValid() ? client->Projection(-1) : nullptr;
    return t && t->IsLoaded() ? t : nullptr;
}

// A point's grid position from its local latitude, longitude and height through a world
// coordinate on the project's system; false when it cannot be computed.
bool LocalToGridThrough(tTolvarWorldCoord& coord, double lat, double lon, double height, double elevation,
                        double& north, double& east, double& gridElevation, double& localHeight)
{
    coord.AsLocalLLH(tLLH(lat, lon, height), elevation);
    double h = kNullDouble;
    const tNEE nee = coord.AsNEE(&h);
    if (nee.North() == kNullDouble || nee.East() == kNullDouble)
        return false;
    north = nee.North();
    east = nee.East();
    gridElevation = nee.Elevation();
    localHeight = h;
    return true;
}

// The local position of a grid position; the coordinate is left holding it, for the grid
// elevation to be read back when it is wanted.
bool GridPositionThrough(tTolvarWorldCoord& coord, double north, double east, double elevation, double height,
                         double& lat, double& lon, double& localHeight)
{
    coord.AsNEE(tNEE(north, east, elevation), height);
    const tLLH llh = coord.AsLocalLLH();
    if (llh.Latitude() == kNullDouble || llh.Longitude() == kNullDouble)
        return false;
    lat = llh.Latitude();
    lon = llh.Longitude();
    localHeight = llh.Height();
    return true;
}

bool GridToLocalThrough(tTolvarWorldCoord& coord, double north, double east, double elevation, double height,
                        double& lat, double& lon, double& localHeight, double& gridElevation)
{
    if (!GridPositionThrough(coord, north, east, elevation, height, lat, lon, localHeight))
        return false;
    gridElevation = coord.AsNEE().Elevation();
    return true;
}

// The converter of one point record set: one world coordinate serves all its points, bound again
// only when the project's system changes. Without a loaded system the coordinate's component has
// no system and every conversion fails, as it does through the project's converter.
class tKeptWorldCoordPointConverter final : public tPointCoordinateConverter {
public:
    bool LocalToGrid(double lat, double lon, double height, double elevation, double& north, double& east,
                     double& gridElevation, double& localHeight) override
    {
        tTolvarWorldCoord& coord = kept_.Coordinate();
        if (!coord.Transformer())
            return false;
        return LocalToGridThrough(coord, lat, lon, height, elevation, north, east, gridElevation, localHeight);
    }
    bool GridToLocal(double north, double east, double elevation, double height, double& lat, double& lon,
                     double& localHeight, double& gridElevation) override
    {
        tTolvarWorldCoord& coord = kept_.Coordinate();
        if (!coord.Transformer())
            return false;
        return GridToLocalThrough(coord, north, east, elevation, height, lat, lon, localHeight, gridElevation);
    }
    // Without the grid elevation read back, which is a forward projection of the position.
    bool GridToLocalPosition(double north, double east, double elevation, double height, double& lat, double& lon,
                             double& localHeight) override
    {
        tTolvarWorldCoord& coord = kept_.Coordinate();
        if (!coord.Transformer())
            return false;
        return GridPositionThrough(coord, north, east, elevation, height, lat, lon, localHeight);
    }

private:
    tKeptWorldCoord kept_;
};

// The project's converter: a world coordinate per point; record sets get one of their own.
class tWorldCoordPointConverter final : public tPointCoordinateConverter {
public:
    bool LocalToGrid(double lat, double lon, double height, double elevation, double& north, double& east,
                     double& gridElevation, double& localHeight) override
    {
        const tTolvarWorldTransformer* project = ProjectSystem();
        if (!project)
            return false;
        tTolvarWorldCoord coord(project);
        return LocalToGridThrough(coord, lat, lon, height, elevation, north, east, gridElevation, localHeight);
    }
    bool GridToLocal(double north, double east, double elevation, double height, double& lat, double& lon,
                     double& localHeight, double& gridElevation) override
    {
        const tTolvarWorldTransformer* project = ProjectSystem();
        if (!project)
            return false;
        tTolvarWorldCoord coord(project);
        return GridToLocalThrough(coord, north, east, elevation, height, lat, lon, localHeight, gridElevation);
    }
    bool GridToLocalPosition(double north, double east, double elevation, double height, double& lat, double& lon,
                             double& localHeight) override
    {
        const tTolvarWorldTransformer* project = ProjectSystem();
        if (!project)
            return false;
        tTolvarWorldCoord coord(project);
        return GridPositionThrough(coord, north, east, elevation, height, lat, lon, localHeight);
    }
    std::unique_ptr<tPointCoordinateConverter> ForRecordSet() override
    {
        return std::make_unique<tKeptWorldCoordPointConverter>();
    }
};

// The direct problem on the ellipsoid of whatever system the open project has at the time of the
// call (its geometry object); fails like a missing object without one.
class tProjectDirectGeometry final : public tGeodeticDirectGeometry {
public:
    int Direct(double latitude, double longitude, double azimuth, double distance, double& endLatitude,
               double& endLongitude, double& endAzimuth) override
    {
        const auto geometry = ProjectGeometryObject();
        if (!geometry)
            return 1;
        tComponentCoordinateGeometry g(geometry);
        return g.Direct(latitude, longitude, azimuth, distance, endLatitude, endLongitude, endAzimuth);
    }
    double WorkingHeight() const override
    {
        const auto geometry = ProjectGeometryObject();
        if (!geometry)
            throw std::runtime_error("no coordinate system is open");
        return tComponentCoordinateGeometry(geometry).WorkingHeight();
    }
    void SetWorkingHeight(double height) override
    {
        const auto geometry = ProjectGeometryObject();
        if (!geometry)
            throw std::runtime_error("no coordinate system is open");
        tComponentCoordinateGeometry(geometry).SetWorkingHeight(height);
    }
};

struct tProjectSystemServicesInstaller {
    tProjectSystemServicesInstaller()
    {
        static tWorldCoordPointConverter converter;
        if (!tPointCoordinateConverter::Current())
            tPointCoordinateConverter::SetCurrent(&converter);
        tSDRCorrections::tProjectContext context;
        context.defaultLocation = [] {
            tLLH llh(kNullDouble, kNullDouble, kNullDouble);
            if (const tTolvarWorldTransformer* t = ProjectSystem())
                t->DefaultLocation(llh);
            return llh;
        };
        context.ellipsoid = [] {
            const tTolvarWorldTransformer* t = ProjectSystem();
            return t ? t->Ellipsoid() : tEllipsoid();
        };
        tSDRCorrections::SetProjectContext(std::move(context));
        if (!ProjectCoordinateGeometry())
            SetProjectCoordinateGeometry(std::make_shared<tProjectDirectGeometry>());
    }
} projectSystemServicesInstaller;

}  // namespace
