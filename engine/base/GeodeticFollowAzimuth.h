#pragma once
// The ellipsoidal branch of following an azimuth: the point reached from a start point along a
// geodetic azimuth for a distance that is not a grid distance, by the direct problem on the
// ellipsoid of the project's coordinate system.
//
// The direct problem is asked of the project's coordinate geometry object, which the coordinate
// system of the open project provides (SetProjectCoordinateGeometry): the geometry object of the
// geodetic component, attached to the project's transformer, solves it with geodesics; its working
// height enlarges the ellipsoid for distances at ground height.
#include "engine/base/tCogoError.h"

#include <memory>

namespace CoreGeodeticLib {
struct ICoordinateGeometry;
}

class tGeodeticDirectGeometry {
public:
    virtual ~tGeodeticDirectGeometry() = default;
    // From latitude and longitude (radians) along the azimuth (radians) for the distance (metres):
    // the end latitude, longitude and azimuth. Answers the failure flag (0 = success). May throw
    // when the object cannot be reached.
    virtual int Direct(double latitude, double longitude, double azimuth, double distance, double& endLatitude,
                       double& endLongitude, double& endAzimuth) = 0;
    virtual double WorkingHeight() const = 0;
    virtual void SetWorkingHeight(double height) = 0;
};

// The geodetic component's geometry object (attached to a transformer) behind the interface. It
// holds a reference on the object; the working height calls throw std::runtime_error when the
// object refuses them.
class tComponentCoordinateGeometry : public tGeodeticDirectGeometry {
public:
    explicit tComponentCoordinateGeometry(CoreGeodeticLib::ICoordinateGeometry* geometry);
    ~tComponentCoordinateGeometry() override;
    tComponentCoordinateGeometry(const tComponentCoordinateGeometry&) = delete;
    tComponentCoordinateGeometry& operator=(const tComponentCoordinateGeometry&) = delete;

    int Direct(double latitude, double longitude, double azimuth, double distance, double& endLatitude,
               double& endLongitude, double& endAzimuth) override;
    double WorkingHeight() const override;
    void SetWorkingHeight(double height) override;

private:
    CoreGeodeticLib::ICoordinateGeometry* geometry_;
};

// The project's coordinate geometry object; none while no coordinate system provides one.
std::shared_ptr<tGeodeticDirectGeometry> ProjectCoordinateGeometry();
void SetProjectCoordinateGeometry(std::shared_ptr<tGeodeticDirectGeometry> geometry);

// Code 20 for a start without latitude or longitude, 4 for a ground distance (spaces 3 and 5)
// from a start without height (the end is not written then), 2 when there is no coordinate
// geometry object or it fails (the end is then all null), 0 on success.
tCogoError GeodeticFollowAzimuth(const tLLH& start, const tWorldDistance& distance, const tWorldAzimuth& azimuth,
                                 const tWorldAzimuth& zenith, tLLH& end);
// The same on a given system's geometry object (none: code 2), for a coordinate that carries a
// system of its own.
tCogoError GeodeticFollowAzimuth(tGeodeticDirectGeometry* geometry, const tLLH& start, const tWorldDistance& distance,
                                 const tWorldAzimuth& azimuth, const tWorldAzimuth& zenith, tLLH& end);
