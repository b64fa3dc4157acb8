#pragma once
// The geodetic component's interfaces as its callers see them. Objects are created by ProgID
// "Corvane.Core.Geodetic.<kind>". Angles are radians and lengths metres. Every operation answers a
// result code; a status output of 0 means the values are valid, and an output that cannot be
// given is -1e308.
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace CoreGeodeticLib {

inline constexpr double kMissing = -1e308;
inline constexpr const char* kTransformerProgId = "Corvane.Core.Geodetic.CoordinateTransformer";
inline constexpr const char* kGeometryProgId = "Corvane.Core.Geodetic.CoordinateGeometry";
inline constexpr const char* kCacheProgId = "Corvane.Core.Geodetic.CoordinateCache";

// One coordinate system, loaded from its information block.
struct ICoordinateTransformer : IUnknown {
    static constexpr IID iid = MakeGuid("{7786FC54-FCF0-11D2-8812-00104B1571AA}");
    using ComBaseInterface = IUnknown;
    // Loads the block (a byte array). Status 0: loaded. Otherwise the system loaded before stays
    // and the message holds a text for the user.
    virtual HRESULT LoadCoordinateSystem(VARIANT csib, VARIANT* message, LONG* status) = 0;
    // At a local latitude and longitude: the grid convergence (the bearing of grid north
    // clockwise from true north) and the grid scale factor.
    virtual HRESULT ConvergenceAt(double latitude, double longitude, double* convergence, LONG* status) = 0;
    virtual HRESULT ScaleFactorAt(double latitude, double longitude, double* factor, LONG* status) = 0;
    // The grid scale factor times the elevation factor at a height above the local ellipsoid.
    virtual HRESULT CombinedFactorAt(double latitude, double longitude, double height, double* factor,
                                     LONG* status) = 0;
    // The loaded block; empty when none is loaded.
    virtual HRESULT CoordinateSystemBlock(VARIANT* csib) = 0;
    // The reciprocal of the elevation factor at a height above the local ellipsoid.
    virtual HRESULT ElevationFactorAt(double latitude, double longitude, double height, double* value,
                                      LONG* status) = 0;
};

// Geodesics on the attached transformer's ellipsoid and plane geometry on its grid. Directions are
// counter-clockwise from east (a bearing b is the direction pi/2 - b).
struct ICoordinateGeometry : IUnknown {
    static constexpr IID iid = MakeGuid("{7786FC57-FCF0-11D2-8812-00104B1571AA}");
    using ComBaseInterface = IUnknown;
    // 1: the attached transformer was (re)loaded; the object takes up its ellipsoid again.
    virtual HRESULT Synchronise(LONG what) = 0;
    virtual HRESULT AttachTransformer(IUnknown* transformer) = 0;
    // The end of the geodesic from a local latitude and longitude; the third output is the
    // direction of the geodesic at the end.
    virtual HRESULT GeodeticForward(double latitude, double longitude, double direction, double distance,
                                    double* endLatitude, double* endLongitude, double* endDirection, LONG* status) = 0;
    // The geodesic between two local positions: the direction at the first point towards the
    // second, the direction at the second towards the first, and its length.
    virtual HRESULT GeodeticInverse(double latitude1, double longitude1, double latitude2, double longitude2,
                                    double* forward, double* reverse, double* distance, LONG* status) = 0;
    // Plane geometry on the grid; the third output of GridForward is the direction followed.
    virtual HRESULT GridForward(double north, double east, double direction, double distance, double* endNorth,
                                double* endEast, double* endDirection, LONG* status) = 0;
    virtual HRESULT GridInverse(double north1, double east1, double north2, double east2, double* forward,
                                double* reverse, double* distance, LONG* status) = 0;
    // The geoid separation at a WGS-84 latitude and longitude; status 1 without a geoid model.
    virtual HRESULT GeoidSeparationAt(double latitude, double longitude, double* separation, LONG* status) = 0;
    // Geodesics at a height above the ellipsoid: the ellipsoid is taken as raised by it (0 after
    // creation).
    virtual HRESULT get_WorkingHeight(double* height) = 0;
    virtual HRESULT put_WorkingHeight(double height) = 0;
};

// One position in the attached transformer's system, set in one kind and read in any:
// 0 Earth-centred X, Y, Z; 1 WGS-84 latitude, longitude, ellipsoidal height; 2 the same with the
// elevation; 4 local latitude, longitude, ellipsoidal height; 5 the same with the elevation;
// 6 grid north, east, local ellipsoidal height; 7 the same with the elevation; 8 and 9 as 6 and 7
// in the zone's orientated axes (north and east negated where they increase south or west).
struct ICoordinateCache : IUnknown {
    static constexpr IID iid = MakeGuid("{7786FC56-FCF0-11D2-8812-00104B1571AA}");
    using ComBaseInterface = IUnknown;
    virtual HRESULT GetTransformer(IUnknown** transformer) = 0;
    virtual HRESULT SetTransformer(IUnknown* transformer) = 0;
    virtual HRESULT SetCoordinate(LONG kind, double first, double second, double third) = 0;
    // Status 0: the values are valid; 1: the position cannot be given in that kind.
    virtual HRESULT GetCoordinate(LONG kind, double* first, double* second, double* third, LONG* status) = 0;
};

inline constexpr CLSID CLSID_CoordinateTransformer = MakeGuid("{5C0A3E21-7D41-4B8E-9F10-2A6B3C4D5E01}");
inline constexpr CLSID CLSID_CoordinateGeometry = MakeGuid("{5C0A3E21-7D41-4B8E-9F10-2A6B3C4D5E02}");
inline constexpr CLSID CLSID_CoordinateCache = MakeGuid("{5C0A3E21-7D41-4B8E-9F10-2A6B3C4D5E03}");

}  // namespace CoreGeodeticLib

// Registers the three classes (done when the library loads; callable again).
extern "C" HRESULT CorvaneGeodeticRegisterClasses();

// Whether the transformer of a cache of this component holds a coordinate system, without a copy
// of its block: 1 when it does, 0 when it holds none or the cache has no transformer, -1 when the
// object is not a cache of this component.
extern "C" LONG CorvaneGeodeticCacheSystemLoaded(CoreGeodeticLib::ICoordinateCache* cache);
// The same of a transformer: 1 when it holds a system, 0 when not, -1 when the object is not a
// transformer of this component.
extern "C" LONG CorvaneGeodeticTransformerSystemLoaded(CoreGeodeticLib::ICoordinateTransformer* transformer);
