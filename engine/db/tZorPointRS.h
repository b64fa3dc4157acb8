#pragma once
// tZorPointRS: the record set of the Point table. Beyond the other per-table record sets it keeps
// a point's two coordinate triples consistent when a row is written (the local latitude,
// longitude and height, and the grid northing, easting and elevation: when the caller changed
// one, the other is computed through the project's coordinate system) and fits a name too long
// for the name column.
#include "engine/base/tValueTypes.h"
#include "engine/db/tRSBase.h"
#include "engine/schema/tTableRows.h"

#include <memory>

class tPointCoordinateConverter;

class tZorPointRS : public tTableRSTemplate<tZorPointTbl, ttPoint> {
public:
    tZorPointRS();
    ~tZorPointRS() override;

    void Edit() override;
    void AddNew(int setNull) override;
    HRESULT Update() override;
    long UpdateAndMoveLast() override;

protected:
    virtual void FitName();
    virtual void Initialise();
    virtual bool Changed() const;
    virtual void Convert();

private:
    void BindData(tBinding& binding) override;

    double keptLongitude_ = 0;
    double keptLatitude_ = 0;
    double keptHeight_ = 0;
    double keptNorthing_ = 0;
    double keptEasting_ = 0;
    double keptElevation_ = 0;
    // The set's own converter, made by the current one (`madeBy_`) for this set's points.
    std::unique_ptr<tPointCoordinateConverter> ownConverter_;
    tPointCoordinateConverter* madeBy_ = nullptr;
    unsigned nameFieldSize_ = 0;
};

// The world coordinate through which the point record set converts between a point's local
// latitude, longitude and height and its grid northing, easting and elevation. The coordinate
// system subsystem installs the real one; without it no conversion is made.
class tPointCoordinateConverter {
public:
    virtual ~tPointCoordinateConverter() = default;
    // From local latitude, longitude, height (radians, metres) and the elevation as second
    // height, to grid northing, easting, elevation. False when it cannot be computed.
    virtual bool LocalToGrid(double lat, double lon, double height, double elevation, double& north, double& east,
                             double& gridElevation, double& localHeight) = 0;
    // From grid northing, easting, elevation and the height as second height, to local
    // latitude, longitude, height.
    virtual bool GridToLocal(double north, double east, double elevation, double height, double& lat, double& lon,
                             double& localHeight, double& gridElevation) = 0;
    // The same for a caller that keeps the elevation it gave (a non-null one) and needs no grid
    // elevation back: the local position alone, equal to GridToLocal's. By default GridToLocal's.
    virtual bool GridToLocalPosition(double north, double east, double elevation, double height, double& lat,
                                     double& lon, double& localHeight)
    {
        double gridElevation = kNullDouble;
        return GridToLocal(north, east, elevation, height, lat, lon, localHeight, gridElevation);
    }
    // A converter of its own for one record set, which may keep what it binds from one point to
    // the next (a world coordinate bound once rather than per point). A set asks for it when it
    // first converts and uses it while this converter stays the current one. None (the default):
    // the set converts through this converter.
    virtual std::unique_ptr<tPointCoordinateConverter> ForRecordSet() { return nullptr; }

    static tPointCoordinateConverter* Current();
    static tPointCoordinateConverter* SetCurrent(tPointCoordinateConverter* converter);
};
