/*
 * Holds one position by handing it to a geodetic component's cache in the form it arrived in, then
 * asking that cache for whichever form a caller wants. The setters also record flags that say
 * which parts were missing, and the getters use these to return nulls where the cache only holds a
 * substitute. Point factors, convergence and bearing conversions build on the local latitude and
 * longitude read back this way. They ask the transformer or geometry object first and fall back to
 * a measured step or the plain convergence. A setter has to run before the getters give values,
 * because the flags start out true.
 */
#include "engine/geodesy/tTolvarWorldCoord.h"

#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarAzimuth.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cmath>

namespace {

// The null is a sentinel compared exactly, so test for it before doing arithmetic on a value. A
// NaN counts as present here; wcFromComponent is the helper that turns those into nulls.
bool wcPresent(double v) { return v != kNullDouble; }

// The component's "no value" as the system's null.
double wcNull(double v) { return v == CoreGeodeticLib::kMissing ? kNullDouble : v; }

}  // namespace

tTolvarWorldCoord::tTolvarWorldCoord(const tTolvarWorldTransformer* transformer) : transformer_(transformer)
{
    Bind();
}

tTolvarWorldCoord::tTolvarWorldCoord(long systemID)
{
    KodrinClient* client = KodrinClient::InternalClient();
    // Without a valid client the transformer stays null. Bind still creates the cache, but no
    // conversion system is attached to it.
    transformer_ = client && client->IsValid() ? client->Projection(systemID) : nullptr;
    Bind();
}

// Gives back the one reference that Bind detached into the raw pointer. Copying is deleted in the
// class, so it is released once.
tTolvarWorldCoord::~tTolvarWorldCoord()
{
    if (cache_)
        cache_->Release();
}

void tTolvarWorldCoord::Bind()
{
    // The cache is created before the transformer is checked, so HasCache can be true for a
    // coordinate that has no transformer.
    _com_ptr_t<CoreGeodeticLib::ICoordinateCache> cache;
    if (FAILED(cache.CreateInstance(CoreGeodeticLib::kCacheProgId)) || !cache)
        return;
    // Detach moves the reference out of the smart pointer without releasing it; otherwise the
    // cache would be released when Bind returns.
    cache_ = cache.Detach();
    if (!transformer_)
        return;
    // The false argument skips AddRef: the smart pointer takes over the reference it is handed and
    // releases it at the end of the scope. It has the same effect as the Attach calls further
    // down.
    _com_ptr_t<CoreGeodeticLib::ICoordinateTransformer> t(transformer_->CoordinateTransformer(), false);
    if (t)
        (void)cache_->SetTransformer(t);
}

// The kinds used in this class are 0 for cartesian, 1 and 2 for WGS, 4 and 5 for local, 6 and 7
// for grid, 8 and 9 for orientated grid. In each pair the first carries a height and the second an
// elevation. The method can be const because it changes the component's object, not a member.
void tTolvarWorldCoord::Set(long kind, double a, double b, double c) const
{
    if (cache_)
        (void)cache_->SetCoordinate(kind, a, b, c);
}

long tTolvarWorldCoord::Get(long kind, double& a, double& b, double& c) const
{
    a = b = c = kNullDouble;
    // Starting at 1, the "cannot be given" status, keeps an unwritten status from being read as
    // success.
    LONG status = 1;
    if (!cache_ || FAILED(cache_->GetCoordinate(kind, &a, &b, &c, &status)))
        return 1;
    return status;
}

// ---- setters ----------------------------------------------------------------------------------------

void tTolvarWorldCoord::AsECEF(const tECEF& xyz)
{
    // Drops the elevation kept from an earlier setter, which GetGrid would otherwise return for
    // the new position.
    elevation_ = kNullDouble;
    if (!wcPresent(xyz.X()) || !wcPresent(xyz.Y()) || !wcPresent(xyz.Z())) {
        heightMissing_ = globalUnavailable_ = localUnavailable_ = true;
        return;
    }
    // The global flag blocks WGS and the local flag blocks local and grid forms, while the
    // cartesian getter needs both clear. Resetting them matters because one object can be set
    // repeatedly.
    heightMissing_ = globalUnavailable_ = horizontalMissing_ = localUnavailable_ = false;
    Set(0, xyz.X(), xyz.Y(), xyz.Z());
}

void tTolvarWorldCoord::AsWGS(const tLLH& llh, double elevation)
{
    heightMissing_ = globalUnavailable_ = horizontalMissing_ = localUnavailable_ = false;
    if (!wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()))
        globalUnavailable_ = localUnavailable_ = true;
    // The given elevation is kept only when a height came with it, since the cache then receives
    // just the height. With height 80 and elevation 50, kind 1 stores 80 and GetGrid later returns
    // the 50. With an elevation alone, kind 2 carries it and nothing needs keeping.
    elevation_ = wcPresent(llh.Height()) && wcPresent(elevation) ? elevation : kNullDouble;
    if (wcPresent(llh.Height()))
        Set(1, llh.Latitude(), llh.Longitude(), llh.Height());
    else if (wcPresent(elevation))
        Set(2, llh.Latitude(), llh.Longitude(), elevation);
    else
        globalUnavailable_ = localUnavailable_ = true;
}

void tTolvarWorldCoord::AsLocalLLH(const tLLH& llh, double elevation)
{
    heightMissing_ = globalUnavailable_ = horizontalMissing_ = localUnavailable_ = false;
    if (!wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()))
        horizontalMissing_ = globalUnavailable_ = localUnavailable_ = true;
    elevation_ = wcPresent(llh.Height()) && wcPresent(elevation) ? elevation : kNullDouble;
    if (wcPresent(llh.Height())) {
        Set(4, llh.Latitude(), llh.Longitude(), llh.Height());
    } else if (wcPresent(elevation)) {
        Set(5, llh.Latitude(), llh.Longitude(), elevation);
    } else {
        // With neither height nor elevation the horizontal position is still usable locally, so
        // 0.0 is stored in place of the elevation. heightMissing_ makes the getters hide that
        // zero, and the global forms are blocked because they would depend on it.
        heightMissing_ = globalUnavailable_ = true;
        Set(5, llh.Latitude(), llh.Longitude(), 0.0);
    }
}

void tTolvarWorldCoord::SetGrid(const tNEE& nee, double height, long heightKind, long elevationKind)
{
    heightMissing_ = globalUnavailable_ = horizontalMissing_ = localUnavailable_ = false;
    if (!wcPresent(nee.North()) || !wcPresent(nee.East()))
        horizontalMissing_ = globalUnavailable_ = localUnavailable_ = true;
    // Kept even when a height is given, so reading the grid returns the caller's own elevation
    // rather than a converted one. For elevation 50 and height 80, the cache gets 80 and GetGrid
    // answers 50.
    elevation_ = nee.Elevation();
    if (wcPresent(height)) {
        Set(heightKind, nee.North(), nee.East(), height);
    } else if (wcPresent(nee.Elevation())) {
        Set(elevationKind, nee.North(), nee.East(), nee.Elevation());
    } else {
        // Same substitution as in AsLocalLLH: the zero lets north and east convert, and the flag
        // keeps it out of the results.
        heightMissing_ = globalUnavailable_ = true;
        Set(elevationKind, nee.North(), nee.East(), 0.0);
    }
}

void tTolvarWorldCoord::AsNEE(const tNEE& nee, double height) { SetGrid(nee, height, 6, 7); }

void tTolvarWorldCoord::AsOrientatedNEE(const tNEE& nee, double height) { SetGrid(nee, height, 8, 9); }

// ---- getters ----------------------------------------------------------------------------------------

tECEF tTolvarWorldCoord::AsECEF() const
{
    // Either flag is enough to refuse, as cartesian values need a full position including its
    // height.
    if (globalUnavailable_ || localUnavailable_)
        return tECEF();
    double x, y, z;
    if (Get(0, x, y, z) != 0)
        return tECEF();
    return tECEF(wcNull(x), wcNull(y), wcNull(z));
}

tLLH tTolvarWorldCoord::GetGeographic(long heightKind, long elevationKind) const
{
    double lat, lon, h;
    if (Get(heightKind, lat, lon, h) == 0)
        return tLLH(wcNull(lat), wcNull(lon), wcNull(h));
    // The third value here is an elevation, not an ellipsoid height, so only the latitude and
    // longitude are passed on and the height is null.
    if (Get(elevationKind, lat, lon, h) == 0)
        return tLLH(wcNull(lat), wcNull(lon), kNullDouble);
    return tLLH();
}

tLLH tTolvarWorldCoord::AsWGS() const
{
    if (globalUnavailable_)
        return tLLH();
    return GetGeographic(1, 2);
}

tLLH tTolvarWorldCoord::AsLocalLLH() const
{
    if (localUnavailable_)
        return tLLH();
    // The component's missing values are the system's nulls here as in every other form.
    tLLH llh = GetGeographic(4, 5);
    if (horizontalMissing_) {
        llh.SetLatitude(kNullDouble);
        llh.SetLongitude(kNullDouble);
    }
    // The cache may be holding the 0.0 that stood in for an unknown height, so its answer is
    // replaced by null.
    if (heightMissing_)
        llh.SetHeight(kNullDouble);
    return llh;
}

tNEE tTolvarWorldCoord::GetGrid(double* height, long heightKind, long elevationKind) const
{
    if (height)
        *height = kNullDouble;
    // A point without north or east can still report its elevation: a grid set with no north but
    // elevation 50 reads back as null, null, 50.
    if (localUnavailable_)
        return tNEE(kNullDouble, kNullDouble, heightMissing_ ? kNullDouble : elevation_);
    double north, east, elevation;
    const long byElevation = Get(elevationKind, north, east, elevation);
    if (byElevation != 0)
        elevation = kNullDouble;
    // The height form is queried when the caller wants the height, or when the elevation form
    // failed and north and east have to come from somewhere. If it succeeds, its north and east
    // replace the earlier ones; if it fails after a good elevation query, the earlier ones stand.
    if (byElevation != 0 || height) {
        double n, e, h;
        const long byHeight = Get(heightKind, n, e, h);
        if (byHeight == 0) {
            north = n;
            east = e;
            if (height)
                *height = wcNull(h);
        } else if (byElevation != 0) {
            // Neither form answered, so north, east and elevation hold nothing usable.
            return tNEE();
        }
    }
    tNEE nee(wcNull(north), wcNull(east), wcNull(elevation));
    if (horizontalMissing_) {
        nee.SetNorth(kNullDouble);
        nee.SetEast(kNullDouble);
    }
    // The order matters: a missing height wins over everything, then an elevation given by the
    // caller, and only then the component's converted value.
    if (heightMissing_)
        nee.SetElevation(kNullDouble);
    else if (wcPresent(elevation_))
        nee.SetElevation(elevation_);
    return nee;
}

tNEE tTolvarWorldCoord::AsNEE(double* height) const { return GetGrid(height, 6, 7); }

tNEE tTolvarWorldCoord::AsOrientatedNEE(double* height) const { return GetGrid(height, 8, 9); }

// Checks the flags first, then queries the two kinds of the system in turn. The third value is not
// tested, so a position with an unknown height still counts as available.
bool tTolvarWorldCoord::Available(tWorldCoordSystem system) const
{
    long first, second;
    switch (system) {
    case wcsWGSLatLong:
        if (globalUnavailable_)
            return false;
        first = 1;
        second = 2;
        break;
    case wcsECEF:
        if (globalUnavailable_)
            return false;
        first = second = 0;
        break;
    case wcsLocalLatLong:
        if (localUnavailable_)
            return false;
        first = 4;
        second = 5;
        break;
    case wcsGrid:
        if (localUnavailable_)
            return false;
        first = 7;
        second = 6;
        break;
    default: return false;
    }
    double a, b, c;
    long status = Get(first, a, b, c);
    // Cartesian has a single kind, so first equals second and the query is not repeated.
    if (status != 0 && second != first)
        status = Get(second, a, b, c);
    return status != 1 && wcPresent(a) && wcPresent(b) && a != CoreGeodeticLib::kMissing &&
           b != CoreGeodeticLib::kMissing;
}

int tTolvarWorldCoord::IsNull() const
{
    if (!cache_)
        return 0;
    // The component's own cache answers without copying the system's block.
    if (const LONG loaded = CorvaneGeodeticCacheSystemLoaded(cache_); loaded >= 0)
        return loaded ? 1 : 0;
    _com_ptr_t<IUnknown> unknown;
    if (FAILED(cache_->GetTransformer(&unknown)) || !unknown)
        return 0;
    // This constructor queries for the transformer interface and leaves the pointer null when the
    // object does not support it, hence the test on t below.
    _com_ptr_t<CoreGeodeticLib::ICoordinateTransformer> t(unknown.GetInterfacePtr());
    _variant_t csib;
    if (!t || FAILED(t->CoordinateSystemBlock(&csib)))
        return 0;
    return csib.vt != VT_EMPTY ? 1 : 0;
}

void tTolvarWorldCoord::GetPointConvergence(double& convergence) const
{
    // Set before any early return, so a caller can add or subtract the result without checking
    // whether it was computed.
    convergence = 0.0;
    if (!transformer_)
        return;
    const tLLH llh = AsLocalLLH();
    if (!wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()))
        return;
    _com_ptr_t<CoreGeodeticLib::ICoordinateTransformer> t;
    // Attach takes over the returned reference without adding one, so it is released on leaving
    // the method.
    t.Attach(transformer_->CoordinateTransformer());
    double value = 0.0;
    LONG status = 1;
    if (t && SUCCEEDED(t->ConvergenceAt(llh.Latitude(), llh.Longitude(), &value, &status)) && status == 0 &&
        std::isfinite(value) && value != CoreGeodeticLib::kMissing)
        convergence = value;
}

// ---- factors at the point -------------------------------------------------------------------------

namespace {

// AskFactor and PointFactor switch on these values. AskFactor handles wcElevation in its default
// branch, so a new kind needs its own case there.
enum : int { wcScale, wcCombined, wcElevation };

}  // namespace

bool tTolvarWorldCoord::AskFactor(int kind, double& factor) const
{
    const tLLH llh = AsLocalLLH();
    if (!transformer_)
        return false;
    _com_ptr_t<CoreGeodeticLib::ICoordinateTransformer> t;
    t.Attach(transformer_->CoordinateTransformer());
    if (!t)
        return false;
    double value = 0.0;
    LONG status = 1;
    HRESULT hr = E_FAIL;
    switch (kind) {
    case wcScale: hr = t->ScaleFactorAt(llh.Latitude(), llh.Longitude(), &value, &status); break;
    case wcCombined: hr = t->CombinedFactorAt(llh.Latitude(), llh.Longitude(), llh.Height(), &value, &status); break;
    default: hr = t->ElevationFactorAt(llh.Latitude(), llh.Longitude(), llh.Height(), &value, &status); break;
    }
    if (FAILED(hr) || status != 0 || !std::isfinite(value) || value == CoreGeodeticLib::kMissing)
        return false;
    if (kind == wcElevation) {
        // The component gives the reciprocal.
        if (value == 0.0)
            return false;
        // For example, 1.25 from the component becomes a factor of 0.8.
        value = 1.0 / value;
    }
    // Written only on success, so the null that PointFactor put there survives a failed query.
    factor = value;
    return true;
}

// Moves one metre from the point in the given space and measures the grid distance covered. Both
// temporary points use the project's system, whatever transformer the calling coordinate is bound
// to.
int tTolvarWorldCoord::ScaleFactorByFollowing(int space, double& factor, const tNEE& nee)
{
    factor = kNullDouble;
    tTolvarWorldCoord from(-1L), to(-1L);
    from.AsNEE(nee, kNullDouble);
    const tCogoError error = tTolvarAzimuth::TolvarFollowAzimuth(from, tWorldDistance(1.0, space), tWorldAzimuth(0.0, space),
                                                                 tWorldAzimuth(M_PI / 2, space), to);
    if (error.ErrorCode() != 0 || !to.Available(wcsGrid))
        return 0;
    double distance = kNullDouble;
    tCoordinateGeometry::GridHorzDistance(nee, to.AsNEE(), distance);
    if (distance == kNullDouble)
        return 0;
    // The step is one metre, so the distance is itself the factor: 0.9996 grid metres gives
    // 0.9996. A different step length has to change the divisor too.
    factor = distance / 1.0;
    return 1;
}

int tTolvarWorldCoord::PointFactor(int kind, double& factor) const
{
    factor = kNullDouble;
    const tLLH llh = AsLocalLLH();
    // The scale depends on latitude and longitude alone; the other two kinds also pass the height
    // to the component.
    const bool needsHeight = kind != wcScale;
    if (!wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()) || (needsHeight && !wcPresent(llh.Height())))
        return 0;
    if (AskFactor(kind, factor))
        return 1;
    if (kind == wcElevation) {
        double combined = kNullDouble, scale = kNullDouble;
        // The combined factor is elevation times scale, so dividing recovers the elevation factor:
        // 0.9994 / 0.9996 is about 0.9998. The recursion goes one level deep, because neither
        // inner kind enters this branch.
        if (PointFactor(wcCombined, combined) && PointFactor(wcScale, scale) && scale != 0.0) {
            factor = combined / scale;
            return 1;
        }
        factor = kNullDouble;
        return 0;
    }
    // A step on the ellipsoid for the grid scale, on the ground for the combined factor.
    return ScaleFactorByFollowing(kind == wcScale ? 2 : 3, factor, AsNEE());
}

int tTolvarWorldCoord::GetPointScaleFactor(double& factor) const { return PointFactor(wcScale, factor); }

int tTolvarWorldCoord::GetPointCombinedFactor(double& factor) const { return PointFactor(wcCombined, factor); }

int tTolvarWorldCoord::GetPointElevationFactor(double& factor) const { return PointFactor(wcElevation, factor); }

// ---- bearings and the geoid -------------------------------------------------------------------------

namespace {

// The geometry object of the open project's system; none without.
_com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> wcProjectGeometry()
{
    // The pointer stays empty when there is no valid client, projection or geometry object, so
    // callers test it before use.
    _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> geometry;
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* t = client && client->IsValid() ? client->TheProjection() : nullptr;
    if (t)
        geometry.Attach(t->CoordinateGeometry());
    return geometry;
}

double wcFromComponent(double v) { return v == CoreGeodeticLib::kMissing || !std::isfinite(v) ? kNullDouble : v; }

}  // namespace

// Follows the geodesic from the local position to its end, converts both ends to grid and takes
// the direction of the straight grid line between them.
bool tTolvarWorldCoord::ChordDirection(double direction, double distance, double& chord) const
{
    const tLLH llh = AsLocalLLH();
    const _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> geometry = wcProjectGeometry();
    double lat2 = 0, lon2 = 0, unused = 0;
    LONG status = 1;
    if (!geometry ||
        FAILED(geometry->GeodeticForward(llh.Latitude(), llh.Longitude(), direction, distance, &lat2, &lon2, &unused,
                                         &status)) ||
        status != 0 || !wcPresent(wcFromComponent(lat2)) || !wcPresent(wcFromComponent(lon2)))
        return false;
    tTolvarWorldCoord end(-1L);
    // The height of 0.0 counts as known, so the end point is stored by the height form; only its
    // north and east are used below.
    end.AsLocalLLH(tLLH(lat2, lon2, 0.0), kNullDouble);
    const tNEE from = AsNEE(), to = end.AsNEE();
    double forward = 0, reverse = 0, length = 0;
    status = 1;
    chord = 0.0;
    if (SUCCEEDED(geometry->GridInverse(from.North(), from.East(), to.North(), to.East(), &forward, &reverse, &length,
                                        &status)) &&
        status == 0 && wcPresent(wcFromComponent(forward)))
        chord = forward;
    return true;
}

double tTolvarWorldCoord::GridToGeodeticAzimuth(double bearing, const tTolvarWorldCoord& to) const
{
    double ellipsoid = 0, ground = 0, azimuth = 0;
    if (!tCoordinateGeometry::Separation(AsLocalLLH(), to.AsLocalLLH(), ellipsoid, ground, azimuth, 0))
        ellipsoid = 0.0;
    return GridToGeodeticAzimuth(bearing, ellipsoid);
}

double tTolvarWorldCoord::GeodeticToGridAzimuth(double bearing, const tTolvarWorldCoord& to) const
{
    double ellipsoid = 0, ground = 0, azimuth = 0;
    tCoordinateGeometry::Separation(AsLocalLLH(), to.AsLocalLLH(), ellipsoid, ground, azimuth, 0);
    return GeodeticToGridAzimuth(bearing, ground);
}

double tTolvarWorldCoord::GeodeticToGridAzimuth(double bearing, double distance) const
{
    const tLLH llh = AsLocalLLH();
    if (distance < 1.0 || !wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()))
        return bearing;
    double chord = 0.0;
    // Bearings run clockwise from north and directions counter-clockwise from east, so pi/2 minus
    // one gives the other: bearing 0 becomes pi/2, and bearing pi/2 becomes 0. The same formula
    // converts back.
    if (!ChordDirection(NormaliseAngle(M_PI / 2 - bearing), distance, chord)) {
        double convergence = 0.0;
        GetPointConvergence(convergence);
        return NormaliseAngle(bearing - convergence);
    }
    return NormaliseAngle(M_PI / 2 - chord);
}

double tTolvarWorldCoord::GridToGeodeticAzimuth(double bearing, double distance) const
{
    double convergence = 0.0;
    GetPointConvergence(convergence);
    const tLLH llh = AsLocalLLH();
    if (distance < 1.0 || !wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()))
        return NormaliseAngle(bearing + convergence);
    // The geodetic direction whose chord on the grid has the wanted grid direction: start from
    // the grid direction turned by the convergence and correct by what the chord misses.
    const double wanted = NormaliseAngle(M_PI / 2 - bearing);
    // With bearing 0.5 and convergence 0.02, wanted is about 1.0708 and the first direction about
    // 1.0508, which is a geodetic bearing of 0.52.
    double direction = NormaliseAngle(wanted - convergence);
    for (int step = 0; step < 10; ++step) {
        double chord = 0.0;
        // If a geodesic cannot be followed at any step, the partly corrected direction is dropped
        // in favour of the plain convergence.
        if (!ChordDirection(direction, distance, chord))
            return NormaliseAngle(bearing + convergence);
        const double miss = AngleDifference(chord, wanted);
        // The tolerance is in radians, about 1 mm sideways over 1 km. After ten steps the latest
        // direction is used even if it has not been reached.
        if (std::fabs(miss) <= 1e-6)
            break;
        direction = NormaliseAngle(direction + miss);
    }
    return NormaliseAngle(M_PI / 2 - direction);
}

double tTolvarWorldCoord::GeoidSeparation(const tLLH& llh)
{
    if (!wcPresent(llh.Latitude()) || !wcPresent(llh.Longitude()))
        return kNullDouble;
    const _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> geometry = wcProjectGeometry();
    double separation = 0.0;
    LONG status = 1;
    if (!geometry || FAILED(geometry->GeoidSeparationAt(llh.Latitude(), llh.Longitude(), &separation, &status)) ||
        status != 0)
        return kNullDouble;
    // A missing or non-finite answer also becomes null, so callers can tell it from a true
    // separation of zero.
    return wcFromComponent(separation);
}
