// The cache object: one position, set in one coordinate kind and read in any. The position is
// placed once on the local datum and WGS-84 (the chain Earth-centred - WGS-84 - local datum -
// projection - site adjustments - orientation, with the geoid between ellipsoidal heights and
// elevations); each reading goes from there to its kind.
#include "geodesy/geodetic/GeodeticObjects.h"

#include "geodesy/engine/geo_engine.h"

#include <cmath>
#include <typeinfo>

namespace geodetic {

namespace {

constexpr double kCacheWgsA = 6378137.0;
constexpr double kCacheWgsB = 6378137.0 * (1 - 1 / 298.257223563);

bool CacheValueOk(double v) { return std::isfinite(v) && std::fabs(v) < 1e300; }

// The height of a position, ellipsoidal or orthometric.
template <class Position>
void CacheHeight(Position& p, double height, bool ellipsoidal, bool heightOk)
{
    if (ellipsoidal) {
        p.height = height;
        p.height_valid = heightOk;
    } else {
        p.orthometric_height = height;
        p.orthometric_valid = heightOk;
    }
}

// A geodetic position from latitude, longitude and a height that is ellipsoidal or orthometric.
void CacheGeodetic(geo_position& g, double latitude, double longitude, double height, bool ellipsoidal, bool heightOk)
{
    g.latitude = latitude;
    g.longitude = longitude;
    CacheHeight(g, height, ellipsoidal, heightOk);
}

// North and east negated where the zone's axes increase south or west.
void CacheOrient(const SystemParts& parts, double& north, double& east)
{
    if (parts.southing) north = -north;
    if (parts.westing) east = -east;
}

// Local datum position (with both heights where they can be had) from a WGS-84 position.
void CacheLocalFromWgs(std::int16_t slot, CachePosition& p)
{
    geo_position wgs = p.wgs, local;
    if (wgs.height_valid) {
        if (geo_wgs84_to_local(slot, &wgs, &local) < 0) return;
    } else if (wgs.orthometric_valid) {
        // An elevation is the same on either datum: find the ellipsoidal height whose local
        // position has that elevation.
        const double target = wgs.orthometric_height;
        geo_position trial = wgs;
        if (geo_height_from_orthometric(slot, &trial) < 0) return;
        double h = trial.height;
        bool found = false;
        for (int i = 0; i < 8 && !found; ++i) {
            trial = wgs;
            trial.height = h;
            trial.height_valid = 1;
            trial.orthometric_valid = 0;
            if (geo_wgs84_to_local(slot, &trial, &local) < 0 || !local.orthometric_valid) return;
            const double miss = target - local.orthometric_height;
            h += miss;
            found = std::fabs(miss) < 1e-6;
        }
        if (!found) return;
        wgs = trial;
    } else {
        return;
    }
    p.wgs = wgs;
    p.local = local;
    p.localOk = true;
}

// Local position to WGS-84, then the local position again so that it carries both heights.
void CacheWgsFromLocal(std::int16_t slot, CachePosition& p)
{
    if (!p.local.height_valid && !p.local.orthometric_valid) return;
    geo_position wgs;
    if (geo_local_to_wgs84(slot, &p.local, &wgs) < 0) return;
    p.wgs = wgs;
    p.wgsOk = true;
    geo_position again = wgs, local;
    if (geo_wgs84_to_local(slot, &again, &local) < 0) return;
    // Keep the horizontal position as it was given; take up the height that was missing.
    if (!p.local.height_valid && local.height_valid) {
        p.local.height = local.height;
        p.local.height_valid = 1;
    }
    if (!p.local.orthometric_valid && local.orthometric_valid) {
        p.local.orthometric_height = local.orthometric_height;
        p.local.orthometric_valid = 1;
    }
    p.wgs = again;
}

// Whether a reading in the kind takes anything from the WGS-84 position of a position placed
// locally, or a local height that only the way through WGS-84 supplies: a grid reading whose
// height is there and that has no vertical adjustment to apply (which is given both heights)
// and a local reading whose height is there do not.
bool CacheNeedsWgs(const SystemParts& parts, LONG kind, const geo_position& local)
{
    if (kind < 4) return true;
    const bool ellipsoidal = kind == 4 || kind == 6 || kind == 8;
    if (!(ellipsoidal ? local.height_valid : local.orthometric_valid)) return true;
    return kind >= 6 && parts.vertical;
}

// Works out the position from what was set (kind and values, the first two valid): false when it
// cannot be placed at all.
bool CachePlace(std::int16_t slot, const SystemParts& parts, LONG setKind, double v0, double v1, double v2, CachePosition& p)
{
    const bool thirdOk = CacheValueOk(v2);
    switch (setKind) {
    case 0:
        if (thirdOk && geo_cartesian_to_geodetic(kCacheWgsA, kCacheWgsB, v0, v1, v2, &p.wgs) >= 0) p.wgsOk = true;
        break;
    case 1:
    case 2:
        CacheGeodetic(p.wgs, v0, v1, v2, setKind == 1, thirdOk);
        p.wgsOk = thirdOk;
        break;
    case 4:
    case 5:
        CacheGeodetic(p.local, v0, v1, v2, setKind == 4, thirdOk);
        p.localOk = true;
        break;
    default: {  // grid kinds 6 to 9
        double north = v0, east = v1;
        if (setKind >= 8) CacheOrient(parts, north, east);
        grid_position g;
        g.north = north - parts.falseNorth;
        g.east = east - parts.falseEast;
        const bool ellipsoidal = setKind == 6 || setKind == 8;
        CacheHeight(g, v2, ellipsoidal, thirdOk);
        if (parts.vertical && g.orthometric_valid && geo_vertical_remove(slot, &g) < 0) return false;
        double ne[2] = {g.north, g.east};
        if (parts.horizontal && geo_horizontal_remove(slot, ne) < 0) return false;
        if (parts.ground && geo_ground_remove(slot, ne) < 0) return false;
        g.north = ne[0];
        g.east = ne[1];
        if (geo_to_geographic(slot, &g, &p.local) < 0) return false;
        p.local.height = g.height;
        p.local.height_valid = g.height_valid;
        p.local.orthometric_height = g.orthometric_height;
        p.local.orthometric_valid = g.orthometric_valid;
        p.localOk = true;
        break;
    }
    }
    if (p.wgsOk && !p.localOk) CacheLocalFromWgs(slot, p);
    else if (p.localOk && !p.wgsOk) p.wgsPending = true;  // worked out when a reading needs it

    return true;
}

}  // namespace

CoordinateCache::~CoordinateCache()
{
    if (transformer_) transformer_->Release();
}

HRESULT CoordinateCache::GetTransformer(IUnknown** transformer)
{
    if (!transformer) return E_POINTER;
    *transformer = nullptr;
    if (!transformer_) return S_OK;
    return transformer_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(transformer));
}

HRESULT CoordinateCache::SetTransformer(IUnknown* transformer)
{
    placedValid_ = false;
    return HoldTransformer(transformer_, transformer);
}

HRESULT CoordinateCache::SetCoordinate(LONG kind, double first, double second, double third)
{
    if (kind < 0 || kind > 9 || kind == 3) return E_INVALIDARG;
    kind_ = kind;
    placedValid_ = false;
    values_[0] = first;
    values_[1] = second;
    values_[2] = third;
    return S_OK;
}

HRESULT CoordinateCache::GetCoordinate(LONG kind, double* first, double* second, double* third, LONG* status)
{
    if (!first || !second || !third || !status) return E_POINTER;
    *first = *second = *third = CoreGeodeticLib::kMissing;
    *status = 1;
    if (kind < 0 || kind > 9 || kind == 3) return E_INVALIDARG;
    const std::int16_t slot = transformer_ ? transformer_->Slot() : GEO_ERR_NOT_IN_USE;
    if (kind_ < 0 || slot < 0) return S_OK;
    const double v0 = values_[0], v1 = values_[1], v2 = values_[2];
    if (!CacheValueOk(v0) || !CacheValueOk(v1)) return S_OK;

    // A position read again (in another kind, or the same) is placed once.
    const std::uint64_t generation = transformer_->Generation();
    const SystemParts& parts = transformer_->Parts();
    if (!placedValid_ || placedBy_ != transformer_ || placedGeneration_ != generation) {
        placed_ = CachePosition{};
        placedOk_ = CachePlace(slot, parts, kind_, v0, v1, v2, placed_);
        placedValid_ = true;
        placedBy_ = transformer_;
        placedGeneration_ = generation;
    }
    if (!placedOk_) return S_OK;
    if (placed_.wgsPending && CacheNeedsWgs(parts, kind, placed_.local)) {
        placed_.wgsPending = false;
        CacheWgsFromLocal(slot, placed_);
    }
    const CachePosition& p = placed_;

    switch (kind) {
    case 0: {
        if (!p.wgsOk || !p.wgs.height_valid) return S_OK;
        double x, y, z;
        if (geo_geodetic_to_cartesian(kCacheWgsA, kCacheWgsB, &p.wgs, &x, &y, &z) < 0) return S_OK;
        *first = x, *second = y, *third = z;
        break;
    }
    case 1:
    case 2: {
        if (!p.wgsOk) return S_OK;
        double h;
        if (kind == 1) {
            if (!p.wgs.height_valid) return S_OK;
            h = p.wgs.height;
        } else if (p.localOk && p.local.orthometric_valid) {
            h = p.local.orthometric_height;  // one elevation, whichever datum the position is read on
        } else if (p.wgs.orthometric_valid) {
            h = p.wgs.orthometric_height;
        } else {
            return S_OK;
        }
        *first = p.wgs.latitude, *second = p.wgs.longitude, *third = h;
        break;
    }
    case 4:
    case 5:
        if (!p.localOk) return S_OK;
        if (kind == 4 ? !p.local.height_valid : !p.local.orthometric_valid) return S_OK;
        *first = p.local.latitude, *second = p.local.longitude;
        *third = kind == 4 ? p.local.height : p.local.orthometric_height;
        break;
    default: {
        if (!p.localOk) return S_OK;
        const bool ellipsoidal = kind == 6 || kind == 8;
        if (ellipsoidal ? !p.local.height_valid : !p.local.orthometric_valid) return S_OK;
        grid_position g;
        if (geo_to_grid(slot, &p.local, &g) < 0) return S_OK;
        double ne[2] = {g.north, g.east};
        // The projection's position, then the site's ground coordinates, then its adjustment.
        if (parts.ground && geo_ground_apply(slot, ne) < 0) return S_OK;
        if (parts.horizontal && geo_horizontal_apply(slot, ne) < 0) return S_OK;
        g.north = ne[0];
        g.east = ne[1];
        g.height = p.local.height;
        g.height_valid = p.local.height_valid;
        g.orthometric_height = p.local.orthometric_height;
        g.orthometric_valid = p.local.orthometric_valid;
        if (parts.vertical && g.orthometric_valid && geo_vertical_apply(slot, &g) < 0) return S_OK;
        double north = g.north + parts.falseNorth, east = g.east + parts.falseEast;
        if (kind >= 8) CacheOrient(parts, north, east);
        *first = north, *second = east;
        *third = ellipsoidal ? g.height : g.orthometric_height;
        break;
    }
    }
    if (!std::isfinite(*first) || !std::isfinite(*second) || !std::isfinite(*third)) {
        *first = *second = *third = CoreGeodeticLib::kMissing;
        return S_OK;
    }
    *status = 0;
    return S_OK;
}

}  // namespace geodetic

extern "C" LONG CorvaneGeodeticCacheSystemLoaded(CoreGeodeticLib::ICoordinateCache* cache)
{
    // Asked for every position a world coordinate reads: the class is final, so its exact type
    // answers what a dynamic_cast would, without walking the hierarchy.
    if (!cache || typeid(*cache) != typeid(geodetic::CoordinateCache)) return -1;
    return static_cast<const geodetic::CoordinateCache*>(cache)->SystemLoaded() ? 1 : 0;
}

extern "C" LONG CorvaneGeodeticTransformerSystemLoaded(CoreGeodeticLib::ICoordinateTransformer* transformer)
{
    if (!transformer || typeid(*transformer) != typeid(geodetic::CoordinateTransformer)) return -1;
    return static_cast<const geodetic::CoordinateTransformer*>(transformer)->Loaded() ? 1 : 0;
}
