// The geometry object: geodesics on the attached system's ellipsoid, plane geometry on its grid
// and the geoid separation.
#include "geodesy/geodetic/GeodeticObjects.h"

#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_geodesic.h"

#include <cmath>

namespace geodetic {

namespace {

using CoreGeodeticLib::kMissing;

// Rejects NaN, the infinities and anything of magnitude 1e300 or more, which leaves room for the
// sums and differences of two accepted values in the grid methods to stay finite.
bool GeometryInputOk(double v) { return std::isfinite(v) && std::fabs(v) < 1e300; }

// A direction in [0, 2π).
double GeometryDirection(double x)
{
    // fmod keeps the sign of x, so r lies strictly between -2π and 2π and one added turn is
    // enough: -π/2 becomes 3π/2, and 5π/2 becomes π/2.
    double r = std::fmod(x, 2 * M_PI);
    if (r < 0) r += 2 * M_PI;
    // A tiny negative r, such as -1e-20, rounds to exactly 2π when the turn is added; returning 0
    // keeps the upper end of the range open.
    return r >= 2 * M_PI ? 0 : r;
}

// Failures are told through status while the HRESULT stays S_OK, so callers must read status
// before using the outputs. A negative engine code passes through unchanged; any other r is
// reported as 1, because 0 means success.
HRESULT GeometryFail(std::int16_t r, double* a, double* b, double* c, LONG* status)
{
    *a = *b = *c = kMissing;
    *status = r < 0 ? r : 1;
    return S_OK;
}

}  // namespace

// Gives back the reference that HoldTransformer took when the transformer was attached.
CoordinateGeometry::~CoordinateGeometry()
{
    if (transformer_) transformer_->Release();
}

HRESULT CoordinateGeometry::Synchronise(LONG) { return S_OK; }

// Null detaches the current transformer. An object that is not this library's own transformer
// gives E_INVALIDARG and leaves the earlier one attached.
HRESULT CoordinateGeometry::AttachTransformer(IUnknown* transformer)
{
    return HoldTransformer(transformer_, transformer);
}

// Gives the geodesic methods their semi-major axis and flattening, or false when no system is
// loaded or its axes are unusable. With axes 6378137 and 6356752.3 and a working height of 1000, a
// is 6379137 and f stays about 0.0033528.
bool CoordinateGeometry::Ellipsoid(double& a, double& f) const
{
    if (!transformer_) return false;
    const std::int16_t slot = transformer_->Slot();
    if (slot < 0) return false;
    const double major = geo_get_semi_major(slot), minor = geo_get_semi_minor(slot);
    // Written as negated comparisons so that a NaN axis is refused too.
    if (!(major > 0) || !(minor > 0)) return false;
    // Raised by the working height, keeping the flattening.
    a = major + height_;
    f = 1 - minor / major;
    // A negative working height may reach -1e6, which could exceed the semi-major axis of a very
    // small ellipsoid.
    return a > 0;
}

// Directions here are radians counted from east towards north, while the engine takes azimuths
// from north towards east. The expression π/2 minus the angle converts either way: direction 0 is
// azimuth π/2, and azimuth 0 is direction π/2.
HRESULT CoordinateGeometry::GeodeticForward(double latitude, double longitude, double direction, double distance,
                                            double* endLatitude, double* endLongitude, double* endDirection, LONG* status)
{
    if (!endLatitude || !endLongitude || !endDirection || !status) return E_POINTER;
    double a = 0, f = 0;
    if (!Ellipsoid(a, f)) return GeometryFail(GEO_ERR_NOT_IN_USE, endLatitude, endLongitude, endDirection, status);
    if (!GeometryInputOk(latitude) || !GeometryInputOk(longitude) || !GeometryInputOk(direction) ||
        !GeometryInputOk(distance))
        return GeometryFail(GEO_ERR_RANGE, endLatitude, endLongitude, endDirection, status);
    double lat2 = 0, lon2 = 0, azi2 = 0;
    const std::int16_t r = geo_geodesic_direct(a, f, latitude, longitude, M_PI / 2 - direction, distance, &lat2, &lon2, &azi2);
    if (r < 0) return GeometryFail(r, endLatitude, endLongitude, endDirection, status);
    *endLatitude = lat2;
    *endLongitude = lon2;
    *endDirection = GeometryDirection(M_PI / 2 - azi2);
    *status = 0;
    return S_OK;
}

// For two points along the equator, the second to the east, both azimuths are π/2, so forward
// comes out as 0 and reverse as π.
HRESULT CoordinateGeometry::GeodeticInverse(double latitude1, double longitude1, double latitude2, double longitude2,
                                            double* forward, double* reverse, double* distance, LONG* status)
{
    if (!forward || !reverse || !distance || !status) return E_POINTER;
    double a = 0, f = 0;
    if (!Ellipsoid(a, f)) return GeometryFail(GEO_ERR_NOT_IN_USE, forward, reverse, distance, status);
    if (!GeometryInputOk(latitude1) || !GeometryInputOk(longitude1) || !GeometryInputOk(latitude2) ||
        !GeometryInputOk(longitude2))
        return GeometryFail(GEO_ERR_RANGE, forward, reverse, distance, status);
    double s12 = 0, azi1 = 0, azi2 = 0;
    const std::int16_t r = geo_geodesic_inverse(a, f, latitude1, longitude1, latitude2, longitude2, &s12, &azi1, &azi2);
    if (r < 0) return GeometryFail(r, forward, reverse, distance, status);
    *forward = GeometryDirection(M_PI / 2 - azi1);
    // At the second point the line back runs against the geodesic's own direction there.
    *reverse = GeometryDirection(M_PI / 2 - azi2 + M_PI);
    *distance = s12;
    *status = 0;
    return S_OK;
}

// Plain trigonometry that needs no attached transformer and ignores the working height. Direction
// π/2 with distance 100 adds 100 to north and, but for rounding, nothing to east.
HRESULT CoordinateGeometry::GridForward(double north, double east, double direction, double distance,
                                        double* endNorth, double* endEast, double* endDirection, LONG* status)
{
    if (!endNorth || !endEast || !endDirection || !status) return E_POINTER;
    if (!GeometryInputOk(north) || !GeometryInputOk(east) || !GeometryInputOk(direction) || !GeometryInputOk(distance))
        return GeometryFail(GEO_ERR_RANGE, endNorth, endEast, endDirection, status);
    *endNorth = north + distance * std::sin(direction);
    *endEast = east + distance * std::cos(direction);
    *endDirection = GeometryDirection(direction);
    *status = 0;
    return S_OK;
}

HRESULT CoordinateGeometry::GridInverse(double north1, double east1, double north2, double east2, double* forward,
                                        double* reverse, double* distance, LONG* status)
{
    if (!forward || !reverse || !distance || !status) return E_POINTER;
    if (!GeometryInputOk(north1) || !GeometryInputOk(east1) || !GeometryInputOk(north2) || !GeometryInputOk(east2))
        return GeometryFail(GEO_ERR_RANGE, forward, reverse, distance, status);
    // Differences of 3 north and 4 east give distance 5, forward about 0.6435 and reverse about
    // 3.7851. Coincident points have no direction, so they get the fixed pair 0 and π with status
    // 0.
    const double dn = north2 - north1, de = east2 - east1;
    *distance = std::hypot(dn, de);
    *forward = *distance == 0 ? 0 : GeometryDirection(std::atan2(dn, de));
    *reverse = *distance == 0 ? M_PI : GeometryDirection(*forward + M_PI);
    *status = 0;
    return S_OK;
}

HRESULT CoordinateGeometry::GeoidSeparationAt(double latitude, double longitude, double* separation, LONG* status)
{
    if (!separation || !status) return E_POINTER;
    *separation = kMissing;
    *status = 1;
    if (!transformer_ || !GeometryInputOk(latitude) || !GeometryInputOk(longitude)) return S_OK;
    const std::int16_t slot = transformer_->Slot();
    // Without a geoid the separation stays kMissing with status 1, so a caller cannot take it for
    // a true separation of zero.
    if (slot < 0 || geo_get_geoid_kind(slot) == 0) return S_OK;
    geo_position p;
    p.latitude = latitude;
    p.longitude = longitude;
    // Orthometric height is ellipsoidal height less the separation, so at height zero the engine's
    // answer is the separation negated: an answer of -47 means a separation of 47.
    p.height = 0;
    p.height_valid = 1;
    const std::int16_t r = geo_orthometric_from_height(slot, &p);
    if (r < 0 || !std::isfinite(p.orthometric_height)) {
        *status = r < 0 ? r : 1;
        return S_OK;
    }
    *separation = -p.orthometric_height;
    *status = 0;
    return S_OK;
}

HRESULT CoordinateGeometry::get_WorkingHeight(double* height)
{
    if (!height) return E_POINTER;
    *height = height_;
    return S_OK;
}

// The height takes effect from the next GeodeticForward or GeodeticInverse, through Ellipsoid. A
// refused value leaves the earlier height in place.
HRESULT CoordinateGeometry::put_WorkingHeight(double height)
{
    if (!std::isfinite(height) || std::fabs(height) > 1e6) return E_INVALIDARG;
    height_ = height;
    return S_OK;
}

}  // namespace geodetic
