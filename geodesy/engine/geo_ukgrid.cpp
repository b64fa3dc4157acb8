// UK national grid (kind 15): transverse Mercator on fixed parameters and a fixed ellipsoid,
// followed by north and east shifts from two grid files.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_projection_kinds.h"

#include <cfloat>

namespace {

// Projects with one transverse Mercator record shared by every instance, then adds a north and an
// east shift looked up in two grid files that each instance holds for itself. The forward path
// projects first and looks the shifts up at the projected point; the inverse finds the unshifted
// point by iteration before it unprojects. An open must have succeeded before any conversion,
// because it is the open that takes the shared record and fills its function table.
constexpr double kUkA = 6378137.0;
constexpr double kUkB = 6356752.3141;
constexpr double kUkFalseNorthing = -100000;
constexpr double kUkFalseEasting = 400000;

struct UkRecord {
    std::int16_t in_use = 0;
    std::int16_t northGrid = -1, eastGrid = -1;
};

struct UkState {
    geokind::Pool<UkRecord> pool;
    // The transverse Mercator record every instance projects with: taken by the first open that
    // finds one free, then kept for the life of the engine.
    std::int16_t tm = -1;
    // Filled together with tm, so it may be called through only once tm is no longer -1.
    projection_functions tmTable;
};

UkState& ukState()
{
    static UkState s;
    return s;
}

double (&ukParams())[5]
{
    // Same order as the transverse Mercator record's params, angles in radians: 49 and -2 degrees.
    // One array serves all instances.
    static double p[5] = {0.8552113334772214, -0.03490658503988659, kUkFalseNorthing, kUkFalseEasting, 0.9996012717};
    return p;
}

std::int16_t ukOpen(std::int16_t slot, geo_block* block)
{
    UkState& st = ukState();
    const int i = st.pool.lowestFree();
    if (i < 0)
        return -2001;
    // The 50-byte head is passed over unread, since the parameters are fixed; the north grid's
    // parameters must follow it, then the east grid's, the order ukWrite produces.
    if (!block->skip(50))
        return GEO_ERR_BLOCK;
    const std::int16_t north = geo_open_grid_file(slot, block);
    if (north < 0)
        return north;
    const std::int16_t east = geo_open_grid_file(slot, block);
    if (east < 0) {
        geo_close_grid_file(north);  // a failed open keeps no grid slot
        return east;
    }
    // Runs until one open succeeds in taking a record; later opens reuse it, and ukClose leaves it
    // alone. On failure both grids opened above are given back.
    if (st.tm < 0) {
        const std::int16_t tm = geo_tm_open_record(ukParams(), kUkA, kUkB);
        if (tm < 0) {
            geo_close_grid_file(east);
            geo_close_grid_file(north);
            return tm;
        }
        st.tm = tm;
        geo_tm_table(&st.tmTable);
    }
    UkRecord& r = st.pool.rec[i];
    r.in_use = 1;
    r.northGrid = north;
    r.eastGrid = east;
    return static_cast<std::int16_t>(i);
}

std::int16_t ukClose(std::int16_t instance)
{
    std::int16_t code;
    UkRecord* r = ukState().pool.open(instance, -2002, -2005, code);
    if (!r)
        return code;
    r->in_use = 0;
    code = geo_close_grid_file(r->northGrid);
    if (code >= 0)
        code = geo_close_grid_file(r->eastGrid);
    r->northGrid = r->eastGrid = -1;
    return code;
}

std::int16_t ukWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t byReference)
{
    std::int16_t code;
    const UkRecord* r = ukState().pool.open(instance, -2002, -2005, code);
    if (!r)
        return code;
    geo_projection_write_head(dest, ukParams());
    // The north part's size places the east part, so size and write must be given the same
    // byReference.
    const std::int32_t northSize = geo_grid_params_size(r->northGrid, byReference);
    if (northSize < 0)
        return static_cast<std::int16_t>(northSize);
    code = geo_write_grid_params(r->northGrid, dest + 50, byReference);
    if (code < 0)
        return code;
    return geo_write_grid_params(r->eastGrid, dest + 50 + northSize, byReference);
}

std::int16_t ukShifts(const UkRecord& r, const double position[2], double& dn, double& de)
{
    std::int16_t code = geo_grid_value(r.northGrid, position, &dn);
    if (code < 0)
        return code;
    code = geo_grid_value(r.eastGrid, position, &de);
    // Positive codes count as success and become 0.
    return code < 0 ? code : 0;
}

std::int16_t ukToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const UkState& st = ukState();
    const UkRecord* r = ukState().pool.any(instance);
    if (!r || st.tm < 0)
        return -2002;
    std::int16_t code = st.tmTable.to_grid(st.tm, in, out);
    if (code < 0)
        return code;
    // to_grid answers without the false origin, but the grids are looked up with it: north 0, east
    // 0 is looked up at -100000, 400000.
    const double p[2] = {out->north + kUkFalseNorthing, out->east + kUkFalseEasting};
    double dn, de;
    code = ukShifts(*r, p, dn, de);
    if (code < 0)
        return code;
    out->north += dn;
    out->east += de;
    return 0;
}

std::int16_t ukToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const UkState& st = ukState();
    const UkRecord* r = ukState().pool.any(instance);
    if (!r || st.tm < 0)
        return -2002;
    // The copy carries the heights and their flags through to to_geographic.
    grid_position g = *in;
    const double p0[2] = {g.north + kUkFalseNorthing, g.east + kUkFalseEasting};
    double p[2] = {p0[0], p0[1]};
    double lastN = DBL_MAX, lastE = DBL_MAX;
    bool settled = false;
    // The shift belongs to the unshifted point, which is unknown, so each round looks it up at the
    // latest estimate and subtracts it from the fixed start p0. If the shift is 100 everywhere,
    // east 500000 gives 499900 in round one, and round two confirms it.
    for (int i = 0; i < 10; ++i) {
        double dn, de;
        const std::int16_t code = ukShifts(*r, p, dn, de);
        if (code < 0)
            return code;
        p[0] = p0[0] - dn;
        p[1] = p0[1] - de;
        // The DBL_MAX start values keep the first round from settling. For shifts of 8 or more,
        // neighbouring doubles lie further apart than 1e-15, so only an identical repeat passes.
        if (std::fabs(dn - lastN) < 1e-15 && std::fabs(de - lastE) < 1e-15) {
            settled = true;
            break;
        }
        lastN = dn;
        lastE = de;
    }
    if (!settled)
        return -2003;
    g.north = p[0] - kUkFalseNorthing;
    g.east = p[1] - kUkFalseEasting;
    return st.tmTable.to_geographic(st.tm, &g, out);
}

std::int16_t ukScale(std::int16_t instance, const geo_position* in, double* k)
{
    const UkState& st = ukState();
    if (!ukState().pool.any(instance) || st.tm < 0)
        return -2002;
    // The factor is that of the projection alone; the grid shifts do not enter it.
    return st.tmTable.point_scale_factor(st.tm, in, k);
}

std::int16_t ukKind() { return 15; }
std::int16_t ukCount() { return 10; }
void* ukAddress(std::int16_t instance, std::int16_t index)
{
    const UkRecord* r = ukState().pool.any(instance);
    if (!r)
        return nullptr;
    switch (index) {
    // These addresses are common to all instances. The open transverse Mercator record works on
    // its own copy, so a change made here does not reach its projections.
    case 0: case 1: case 2: case 3: case 4: return &ukParams()[index];
    case 5: return geo_grid_param_address(r->northGrid, 0);
    case 6: return geo_grid_param_address(r->northGrid, 1);
    case 7: return geo_grid_param_address(r->eastGrid, 1);
    case 8: return geo_grid_param_address(r->northGrid, 2);
    case 9: return geo_grid_param_address(r->eastGrid, 2);
    default: return nullptr;
    }
}
std::int32_t ukSize(std::int16_t instance, std::uint8_t byReference)
{
    std::int16_t code;
    const UkRecord* r = ukState().pool.open(instance, -2002, -2005, code);
    if (!r)
        return code;
    const std::int32_t north = geo_grid_params_size(r->northGrid, byReference);
    const std::int32_t east = geo_grid_params_size(r->eastGrid, byReference);
    if (north < 0)
        return north;
    if (east < 0)
        return east;
    return 50 + north + east;
}

} // namespace

void geo_ukgrid_reset()
{
    ukState().pool.clear();
    // Only the index is forgotten; the record itself stays in use until geo_tm_reset clears that
    // pool, and the next open takes another one.
    ukState().tm = -1;
}

void geo_ukgrid_table(projection_functions* t)
{
    *t = {ukOpen, ukClose, ukWrite, ukToGrid, ukToGeographic, ukScale, ukKind, ukCount, ukAddress, ukSize};
}
