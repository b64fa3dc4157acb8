// Following a geodetic azimuth on the ellipsoid.
#include "engine/base/GeodeticFollowAzimuth.h"

#include "geodesy/geodetic/GeodeticLib.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

// Solves the direct geodetic problem for a start point, azimuth and distance through a replaceable
// geometry object, and adds the height change that a zenith angle implies. The project's object
// sits in one process-wide slot; the overload without a geometry argument takes it from there,
// while the other works on the object it is given. The component wrapper translates between
// azimuths and the component's own directions, and its failures reach the caller as a cogo error
// code. For ground distances the object's working height is changed for the duration of one
// calculation and then restored.
constexpr double kFollowAzComponentNull = -1e308;

// The component's marker for a missing value is a finite number, so it passes an isfinite test and
// must be translated by exact comparison.
double FollowAzFromComponentNull(double v) { return v == kFollowAzComponentNull ? kNullDouble : v; }

std::shared_ptr<tGeodeticDirectGeometry>& ProjectGeometrySlot()
{
    static std::shared_ptr<tGeodeticDirectGeometry> geometry;
    return geometry;
}

// Space 3 belongs to both groups: it needs the working height and its distance is already
// horizontal. Space 5 is a ground space whose distance may still be reduced by the zenith angle.
bool FollowAzIsGroundSpace(tMeasurementSpace s) { return s == 3 || s == 5; }
bool FollowAzIsHorizontalSpace(tMeasurementSpace s) { return s == 2 || s == 3; }

}  // namespace

// Only a missing latitude or longitude makes the result false. A missing height outside spaces 0,
// 2 and 3 sets the error but still returns true, so the result and the error carry different
// information.
bool ValidCoordinateForSpace(const tLLH& coordinate, tMeasurementSpace space, tCogoError& error)
{
    if (IsNullDouble(coordinate.Latitude()) || IsNullDouble(coordinate.Longitude())) {
        error = tCogoError(kCogoUnspecifiedComponents);
        return false;
    }
    if (space != 0 && space != 2 && space != 3 && IsNullDouble(coordinate.Height())) error = tCogoError(kCogoUnspecifiedComponents);
    return true;
}

// Takes its own reference, which the destructor gives back, so the caller keeps and releases its
// own. A null pointer is accepted; Direct then reports failure and the working height calls throw.
tComponentCoordinateGeometry::tComponentCoordinateGeometry(CoreGeodeticLib::ICoordinateGeometry* geometry)
    : geometry_(geometry)
{
    if (geometry_) geometry_->AddRef();
}

tComponentCoordinateGeometry::~tComponentCoordinateGeometry()
{
    if (geometry_) geometry_->Release();
}

int tComponentCoordinateGeometry::Direct(double latitude, double longitude, double azimuth, double distance,
                                         double& endLatitude, double& endLongitude, double& endAzimuth)
{
    if (!geometry_) return 1;
    // The component counts directions counter-clockwise from east.
    double lat2 = 0, lon2 = 0, direction2 = 0;
    // Starts as a failure, so a call that returns without setting the status is not taken for a
    // success.
    LONG status = 1;
    // Azimuths run clockwise from north, so the direction is a quarter turn minus the azimuth:
    // azimuth 0 becomes pi/2 and azimuth pi/2 becomes 0. The same subtraction converts the end
    // direction back.
    const HRESULT hr = geometry_->GeodeticForward(latitude, longitude, M_PI / 2 - azimuth, distance, &lat2, &lon2,
                                                  &direction2, &status);
    if (FAILED(hr) || status != 0 || !std::isfinite(lat2) || !std::isfinite(lon2)) return 1;
    endLatitude = lat2;
    endLongitude = lon2;
    // The null marker is tested before the subtraction, because pi/2 minus the marker would be a
    // huge ordinary number that nobody recognises as null.
    endAzimuth = FollowAzFromComponentNull(direction2) == kNullDouble ? kNullDouble : M_PI / 2 - direction2;
    return 0;
}

double tComponentCoordinateGeometry::WorkingHeight() const
{
    double height = 0;
    if (!geometry_ || FAILED(geometry_->get_WorkingHeight(&height)))
        throw std::runtime_error("the coordinate geometry object does not answer");
    return height;
}

void tComponentCoordinateGeometry::SetWorkingHeight(double height)
{
    if (!geometry_ || FAILED(geometry_->put_WorkingHeight(height)))
        throw std::runtime_error("the coordinate geometry object refuses the working height");
}

std::shared_ptr<tGeodeticDirectGeometry> ProjectCoordinateGeometry() { return ProjectGeometrySlot(); }

void SetProjectCoordinateGeometry(std::shared_ptr<tGeodeticDirectGeometry> geometry) { ProjectGeometrySlot() = std::move(geometry); }

tCogoError GeodeticFollowAzimuth(const tLLH& start, const tWorldDistance& distance, const tWorldAzimuth& azimuth,
                                 const tWorldAzimuth& zenith, tLLH& end)
{
    // The temporary shared pointer lives until the call returns, so the object survives even if
    // the project's slot is replaced meanwhile.
    return GeodeticFollowAzimuth(ProjectCoordinateGeometry().get(), start, distance, azimuth, zenith, end);
}

tCogoError GeodeticFollowAzimuth(tGeodeticDirectGeometry* geometry, const tLLH& start, const tWorldDistance& distance,
                                 const tWorldAzimuth& azimuth, const tWorldAzimuth& zenith, tLLH& end)
{
    const tMeasurementSpace space = distance.MeasurementSpace();
    tCogoError error;
    if (!ValidCoordinateForSpace(start, space, error)) return error;
    if (FollowAzIsGroundSpace(space) && IsNullDouble(start.Height())) return tCogoError(kCogoGroundNeedsHeight);

    const bool noZenith = IsNullDouble(zenith.Azimuth());
    // A slope distance without a zenith angle is taken as it stands.
    const double horizontal = FollowAzIsHorizontalSpace(space) || noZenith ? distance.Distance() : distance.Distance() * std::sin(zenith.Azimuth());

    // Failure is the starting assumption, so a null geometry falls through to the error return
    // below.
    int failed = 1;
    double lat2 = 0, lon2 = 0, azi2 = 0;
    if (geometry) {
        double savedHeight = 0;
        bool heightSet = false;
        try {
            if (FollowAzIsGroundSpace(space)) {
                savedHeight = geometry->WorkingHeight();
                geometry->SetWorkingHeight(start.Height());
                // Set only after the new height was accepted; if reading or setting it throws,
                // there is nothing to put back.
                heightSet = true;
            }
            failed = geometry->Direct(start.Latitude(), start.Longitude(), azimuth.Azimuth(), horizontal, lat2, lon2, azi2);
        } catch (const std::exception&) {
            failed = 1;
        }
        // The object is shared by the project: its working height is always put back.
        if (heightSet) {
            try {
                geometry->SetWorkingHeight(savedHeight);
            } catch (const std::exception&) {
                // A point already computed is given up when the shared object could not be
                // restored.
                failed = 1;
            }
        }
    }
    if (failed) {
        end = tLLH();
        return tCogoError(kCogoNoLocalCoordinates);
    }
    // Horizontal distances keep the start height, and a missing start height stays missing. A
    // slope distance without a zenith angle leaves the end height unknown, hence null. The start
    // is last read here, before the end is written, so both may be the same object.
    double height = start.Height();
    if (!IsNullDouble(start.Height()) && !FollowAzIsHorizontalSpace(space))
        height = noZenith ? kNullDouble : start.Height() + distance.Distance() * std::cos(zenith.Azimuth());
    // The end azimuth is not returned.
    end = tLLH(FollowAzFromComponentNull(lat2), FollowAzFromComponentNull(lon2), height);
    return tCogoError(kCogoOK);
}
