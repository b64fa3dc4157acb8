// Geoid models: none, a geoid grid, an inclined plane fitted to a site, a constant separation.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>

namespace {

// Each kind that keeps records has its own pool of this size, so instance numbers run from 0 to 4
// and mean something only together with the kind: grid 2 and plane 2 are unrelated.
constexpr int kGeoidPool = 5;
constexpr double kGeoidWgsA = 6378137.0;
constexpr double kGeoidWgsB = 6356752.3142;

// The grid member holds the handle from geo_open_grid_file, which is separate from the instance
// number, the record's place in the pool. Pass the handle, not the instance, to the grid
// functions.
struct GeoidGridRecord {
    std::int16_t in_use = 0;
    std::int16_t grid = -1;
};

// The doubles from x0 to s are the stored parameters; the four vectors are derived from them once,
// in planeOpen, and are not written out by planeWrite.
struct PlaneRecord {
    std::int16_t in_use = 0;
    double x0 = 0, y0 = 0, z0 = 0, c = 0, alpha = 0, beta = 0, s = 1;
    double east[3] = {}, north[3] = {}, up[3] = {}, normal[3] = {};
};

struct ConstantRecord {
    std::int16_t in_use = 0;
    double n = 0;
};

struct GeoidState {
    GeoidGridRecord grid[kGeoidPool];
    PlaneRecord plane[kGeoidPool];
    ConstantRecord constant[kGeoidPool];
};

// The pools are built on the first call, so they are ready even if another file's static
// initialisation gets here first.
GeoidState& geoidState()
{
    static GeoidState state;
    return state;
}

// The open record of an instance; the kind's codes are its base less 2 (outside the pool) and
// less 3 (not open).
template <class R>
R* geoidRecord(R (&pool)[kGeoidPool], std::int16_t instance, std::int16_t base, std::int16_t& code)
{
    // Base -2100 gives -2102 and -2103. The open functions use the base less 1, here -2101, when
    // their pool has no free record.
    return geo_pool_record(pool, instance, static_cast<std::int16_t>(base - 2), static_cast<std::int16_t>(base - 3), code);
}

// ---- kind 0 ---------------------------------------------------------------------------------------

std::int16_t geoidNoneOpen(std::int16_t, geo_block*) { return 0; }
// This kind keeps no record, so its functions ignore the instance and work without a preceding
// open.
std::int16_t geoidNoneClose(std::int16_t) { return 0; }
std::int16_t geoidNoneWrite(std::int16_t, std::uint8_t*, std::uint8_t) { return 0; }
std::int16_t geoidNoneSeparation(std::int16_t, const geo_position*, double* n)
{
    *n = 0;
    return 0;
}
std::int16_t geoidNoneKind() { return 0; }
std::int16_t geoidNoneCount() { return 0; }
void* geoidNoneAddress(std::int16_t, std::int16_t) { return nullptr; }
std::int32_t geoidNoneSize(std::int16_t, std::uint8_t) { return 0; }

// ---- kind 1: geoid grid ---------------------------------------------------------------------------

std::int16_t geoidGridOpen(std::int16_t slot, geo_block* b)
{
    // The free record is looked for before the file is opened, so a full pool returns without
    // leaving a grid file open.
    std::int16_t n = geo_pool_free(geoidState().grid);
    if (n < 0)
        return -2101;
    std::int16_t g = geo_open_grid_file(slot, b);
    if (g < 0)
        return g;
    // The record is marked in use only once there is a valid handle; a failed open leaves it free.
    geoidState().grid[n] = {1, g};
    return n;
}

std::int16_t geoidGridClose(std::int16_t instance)
{
    std::int16_t code;
    GeoidGridRecord* r = geoidRecord(geoidState().grid, instance, -2100, code);
    if (!r)
        return code;
    // The handle must be used before the record is reset, since the reset sets it to -1. The
    // record is freed even when closing the file fails, and that failure is still returned.
    code = geo_close_grid_file(r->grid);
    *r = GeoidGridRecord{};
    return code;
}

std::int16_t geoidGridWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t byRef)
{
    std::int16_t code;
    const GeoidGridRecord* r = geoidRecord(geoidState().grid, instance, -2100, code);
    return r ? geo_write_grid_params(r->grid, dest, byRef) : code;
}

std::int16_t geoidGridSeparation(std::int16_t instance, const geo_position* p, double* n)
{
    std::int16_t code;
    const GeoidGridRecord* r = geoidRecord(geoidState().grid, instance, -2100, code);
    if (!r)
        return code;
    // The lookup takes latitude first, then longitude; the height of the position plays no part.
    const double pos[2] = {p->latitude, p->longitude};
    return geo_grid_value(r->grid, pos, n);
}

std::int16_t geoidGridKind() { return 1; }
std::int16_t geoidGridCount() { return 2; }
void* geoidGridAddress(std::int16_t instance, std::int16_t item)
{
    // A pointer result cannot carry an error code, so the range is tested here, and before in_use
    // is read, to keep the index inside the pool.
    if (instance < 0 || instance >= kGeoidPool || !geoidState().grid[instance].in_use)
        return nullptr;
    return geo_grid_param_address(geoidState().grid[instance].grid, item);
}
std::int32_t geoidGridSize(std::int16_t instance, std::uint8_t byRef)
{
    std::int16_t code;
    const GeoidGridRecord* r = geoidRecord(geoidState().grid, instance, -2100, code);
    return r ? geo_grid_params_size(r->grid, byRef) : code;
}

// ---- kind 2: inclined plane -----------------------------------------------------------------------

std::int16_t planeOpen(std::int16_t, geo_block* b)
{
    std::int16_t n = geo_pool_free(geoidState().plane);
    if (n < 0)
        return -2201;
    // Everything is built in a local record, so a short block or a failed conversion leaves the
    // pool unchanged.
    PlaneRecord r;
    // This is the order of the values in the block. planeWrite and planeAddress list them in the
    // same order, so all three must change together.
    double* fields[7] = {&r.x0, &r.y0, &r.z0, &r.c, &r.alpha, &r.beta, &r.s};
    for (double* f : fields)
        if (!b->read_double(*f))
            return GEO_ERR_BLOCK;
    // The plane's unit normal in local east, north and up components. With alpha and beta both 0
    // it is (0, 0, 1), straight up; alpha 0.1 alone gives about (0, -0.0998, 0.995), leaning
    // south.
    r.normal[0] = std::sin(r.beta);
    r.normal[1] = -std::sin(r.alpha) * std::cos(r.beta);
    r.normal[2] = std::cos(r.alpha) * std::cos(r.beta);
    geo_position origin;
    // Only the latitude and longitude of the origin are used, to orient the local axes.
    std::int16_t code = geo_cartesian_to_geodetic(kGeoidWgsA, kGeoidWgsB, r.x0, r.y0, r.z0, &origin);
    if (code < 0)
        return code;
    const double sp = std::sin(origin.latitude), cp = std::cos(origin.latitude);
    const double sl = std::sin(origin.longitude), cl = std::cos(origin.longitude);
    // Unit east, north and up vectors in Earth-centred axes. At latitude 0 and longitude 0 they
    // are (0, 1, 0), (0, 0, 1) and (1, 0, 0).
    const double e[3] = {-sl, cl, 0}, nr[3] = {-sp * cl, -sp * sl, cp}, u[3] = {cp * cl, cp * sl, sp};
    for (int i = 0; i < 3; ++i) {
        r.east[i] = e[i];
        r.north[i] = nr[i];
        r.up[i] = u[i];
    }
    r.in_use = 1;
    geoidState().plane[n] = r;
    return n;
}

std::int16_t planeClose(std::int16_t instance) { return geo_pool_close(geoidState().plane, instance, -2202, -2203); }

std::int16_t planeWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const PlaneRecord* r = geoidRecord(geoidState().plane, instance, -2200, code);
    if (!r)
        return code;
    const double v[7] = {r->x0, r->y0, r->z0, r->c, r->alpha, r->beta, r->s};
    // Seven doubles of 8 bytes fill 56 bytes, the size planeSize reports, so dest must have that
    // much room.
    for (int i = 0; i < 7; ++i)
        geo_write_double(dest + 8 * i, v[i]);
    return 0;
}

std::int16_t planeSeparation(std::int16_t instance, const geo_position* p, double* n)
{
    std::int16_t code;
    const PlaneRecord* r = geoidRecord(geoidState().plane, instance, -2200, code);
    if (!r)
        return code;
    // The point is placed on the ellipsoid itself, at height 0, so the separation depends on
    // latitude and longitude and not on the caller's height.
    geo_position g;
    g.latitude = p->latitude;
    g.longitude = p->longitude;
    g.height = 0;
    g.height_valid = 1;
    double x[3];
    if ((code = geo_geodetic_to_cartesian(kGeoidWgsA, kGeoidWgsB, &g, &x[0], &x[1], &x[2])) < 0)
        return code;
    const double d[3] = {x[0] - r->x0, x[1] - r->y0, x[2] - r->z0};
    auto dot = [&d](const double* v) { return v[0] * d[0] + v[1] * d[1] + v[2] * d[2]; };
    // The offset from the origin is resolved along the local axes so that it can be multiplied by
    // the normal. For a level plane with s = 1 and c = 2, a point with u = -5 gives -(-5 + 2) = 3.
    const double e = dot(r->east), nn = dot(r->north), u = dot(r->up);
    *n = -(r->s * (r->normal[0] * e + r->normal[1] * nn + r->normal[2] * u) + r->c);
    return 0;
}

std::int16_t planeKind() { return 2; }
std::int16_t planeCount() { return 7; }
void* planeAddress(std::int16_t instance, std::int16_t index)
{
    if (instance < 0 || instance >= kGeoidPool)
        return nullptr;
    PlaneRecord& r = geoidState().plane[instance];
    // The pointer leads into the live record, so a change to x0, y0, z0, c or s made through it
    // acts on the next separation.
    double* fields[7] = {&r.x0, &r.y0, &r.z0, &r.c, &r.alpha, &r.beta, &r.s};
    return index >= 0 && index < 7 ? fields[index] : nullptr;
}
std::int32_t planeSize(std::int16_t instance, std::uint8_t)
{
    std::int16_t code;
    // The condition is evaluated first, so code is already set when it is returned for a missing
    // record.
    return geoidRecord(geoidState().plane, instance, -2200, code) ? 56 : code;
}

// ---- kind 3: constant separation ------------------------------------------------------------------

std::int16_t constantOpen(std::int16_t, geo_block* b)
{
    std::int16_t n = geo_pool_free(geoidState().constant);
    if (n < 0)
        return -2301;
    double v;
    if (!b->read_double(v))
        return GEO_ERR_BLOCK;
    // Stored only after the value has been read, so a short block does not use up a record.
    geoidState().constant[n] = {1, v};
    return n;
}

std::int16_t constantClose(std::int16_t instance)
{
    return geo_pool_close(geoidState().constant, instance, -2302, -2303);
}

std::int16_t constantWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const ConstantRecord* r = geoidRecord(geoidState().constant, instance, -2300, code);
    if (!r)
        return code;
    geo_write_double(dest, r->n);
    return 0;
}

std::int16_t constantSeparation(std::int16_t instance, const geo_position*, double* n)
{
    std::int16_t code;
    const ConstantRecord* r = geoidRecord(geoidState().constant, instance, -2300, code);
    if (!r)
        return code;
    *n = r->n;
    return 0;
}

std::int16_t constantKind() { return 3; }
std::int16_t constantCount() { return 1; }
void* constantAddress(std::int16_t instance, std::int16_t)
{
    if (instance < 0 || instance >= kGeoidPool)
        return nullptr;
    // There is a single parameter, so the item index is ignored.
    return &geoidState().constant[instance].n;
}
std::int32_t constantSize(std::int16_t instance, std::uint8_t)
{
    std::int16_t code;
    return geoidRecord(geoidState().constant, instance, -2300, code) ? 8 : code;
}

} // namespace

// All records return to their defaults, so geoidRecord reports instances opened earlier as not
// open.
void geo_geoid_reset() { geoidState() = GeoidState{}; }

// The functions in each list must follow the member order of geoid_functions. An unknown kind
// returns false and leaves the table untouched.
bool geo_geoid_table(std::int16_t kind, geoid_functions* t)
{
    switch (kind) {
    case 0:
        *t = {geoidNoneOpen, geoidNoneClose, geoidNoneWrite, geoidNoneSeparation, geoidNoneKind, geoidNoneCount,
              geoidNoneAddress, geoidNoneSize};
        return true;
    case 1:
        *t = {geoidGridOpen, geoidGridClose, geoidGridWrite, geoidGridSeparation, geoidGridKind, geoidGridCount,
              geoidGridAddress, geoidGridSize};
        return true;
    case 2:
        *t = {planeOpen, planeClose, planeWrite, planeSeparation, planeKind, planeCount, planeAddress, planeSize};
        return true;
    case 3:
        *t = {constantOpen, constantClose, constantWrite, constantSeparation, constantKind, constantCount,
              constantAddress, constantSize};
        return true;
    default:
        return false;
    }
}
