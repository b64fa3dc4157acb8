// Denmark (kind 16): a UTM-type transverse Mercator projection carried to the Danish zone grids by
// two-dimensional polynomials, each evaluation checked by the reverse polynomial. The polynomial
// tables are data supplied to the engine (geo_denmark_set_zone_tables); a zone without them
// cannot be opened.
#include "geodesy/engine/geo_projection_kinds.h"

#include <vector>

namespace {

struct DenmarkRecord {
    std::int16_t in_use = 0;
    std::uint8_t zone = 0;
    std::int16_t tm = -1;  // the instance's own transverse Mercator record
};

struct DenmarkTable {
    std::vector<double> values;
    double window[4] = {};
};

struct DenmarkState {
    geokind::Pool<DenmarkRecord> pool;
    DenmarkTable forward[3], reverse[3];
};

DenmarkState& denmarkState()
{
    static DenmarkState s;
    return s;
}

projection_functions denmarkTm()
{
    projection_functions t;
    geo_tm_table(&t);
    return t;
}

bool denmarkHasTables(int zone)
{
    return zone >= 1 && zone <= 3 && !denmarkState().forward[zone - 1].values.empty() &&
           !denmarkState().reverse[zone - 1].values.empty();
}

// Number of doubles a table of degree n holds, or 0 for a degree that describes no table.
std::size_t denmarkTableLength(double degree)
{
    if (!(degree >= 0 && degree <= 30) || degree != std::floor(degree))
        return 0;
    const std::size_t n = static_cast<std::size_t>(degree);
    const std::size_t m = (n + 1) * (n + 2) / 2 + 1;
    return 2 * m + 1;
}

void denmarkEvaluate(const std::vector<double>& T, double x, double y, double& outX, double& outY)
{
    const int n = static_cast<int>(T[0]);
    const int m = (n + 1) * (n + 2) / 2 + 1;
    const double a = x - T[m], b = y - T[2 * m];
    double P = T[m - 1], Q = T[2 * m - 1];
    int i = m - 1, j = 2 * m - 1;
    for (int k = n; k >= 1; --k) {
        --i;
        --j;
        double U = T[i], V = T[j];
        for (int r = n; r >= k; --r) {
            --i;
            --j;
            U = a * U + T[i];
            V = b * V + T[j];
        }
        P = b * P + U;
        Q = a * Q + V;
    }
    outX = P;
    outY = Q;
}

std::int16_t denmarkOpen(std::int16_t slot, geo_block* block)
{
    DenmarkState& st = denmarkState();
    const int i = st.pool.lowestFree();
    if (i < 0)
        return -2901;
    geokind::Ellipsoid el;
    if (!geokind::slotEllipsoid(slot, el))
        return GEO_ERR_BAD_SLOT;
    std::uint8_t zone = 0;
    if (!block->skip(50) || !block->read_byte(zone))
        return GEO_ERR_BLOCK;
    if (zone < 1 || zone > 3)
        return GEO_ERR_RANGE;
    if (!denmarkHasTables(zone))
        return GEO_DENMARK_ERR_NO_TABLES;
    const double params[5] = {0, zone == 3 ? 0.2617993877991494 : 0.15707963267948966, 0, 500000, 0.9996};
    const std::int16_t tm = geo_tm_open_record(params, el.a, el.b);
    if (tm < 0)
        return tm;
    DenmarkRecord& r = st.pool.rec[i];
    r.in_use = 1;
    r.zone = zone;
    r.tm = tm;
    return static_cast<std::int16_t>(i);
}

std::int16_t denmarkClose(std::int16_t instance)
{
    std::int16_t code;
    DenmarkRecord* r = denmarkState().pool.open(instance, -2902, -2904, code);
    if (!r)
        return code;
    denmarkTm().close(r->tm);
    *r = DenmarkRecord{};
    return 0;
}

std::int16_t denmarkWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const DenmarkRecord* r = denmarkState().pool.open(instance, -2902, -2904, code);
    if (!r)
        return code;
    const projection_functions tm = denmarkTm();
    double head[5];
    for (int k = 0; k < 5; ++k)
        head[k] = *static_cast<const double*>(tm.param_address(r->tm, static_cast<std::int16_t>(k)));
    geo_projection_write_head(dest, head);
    dest[50] = r->zone;
    return 0;
}

std::int16_t denmarkToGrid(std::int16_t instance, const geo_position* in, grid_position* out)
{
    const DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use)
        return -2904;
    std::int16_t code = denmarkTm().to_grid(r->tm, in, out);
    if (code < 0)
        return code;
    double x, y;
    code = geo_denmark_zone_polynomial(out->north, out->east + 500000, &x, &y, r->zone, 1);
    if (code < 0)
        return code;
    out->north = x;
    out->east = -(y - 500000);
    return 0;
}

std::int16_t denmarkToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use)
        return -2904;
    grid_position g = *in;
    double x, y;
    std::int16_t code = geo_denmark_zone_polynomial(g.north, -g.east + 500000, &x, &y, r->zone, -1);
    if (code < 0)
        return code;
    g.north = x;
    g.east = y - 500000;
    code = denmarkTm().to_geographic(r->tm, &g, out);
    if (code < 0)
        return code;
    out->longitude = geokind::wrap(out->longitude);
    return out->latitude >= -geokind::kPi / 2 && out->latitude <= geokind::kPi / 2 ? 0 : -2903;
}

std::int16_t denmarkScale(std::int16_t instance, const geo_position* in, double* k)
{
    const DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use)
        return -2904;
    return denmarkTm().point_scale_factor(r->tm, in, k);
}

std::int16_t denmarkKind() { return 16; }
std::int16_t denmarkCount() { return 6; }
void* denmarkAddress(std::int16_t instance, std::int16_t index)
{
    DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use || index < 0 || index > 5)
        return nullptr;
    return index == 5 ? static_cast<void*>(&r->zone) : denmarkTm().param_address(r->tm, index);
}
std::int32_t denmarkSize(std::int16_t, std::uint8_t) { return 51; }

} // namespace

std::int16_t geo_denmark_set_zone_tables(int zone, const geo_denmark_zone_tables* tables)
{
    if (zone < 1 || zone > 3)
        return GEO_ERR_RANGE;
    DenmarkTable& f = denmarkState().forward[zone - 1];
    DenmarkTable& rv = denmarkState().reverse[zone - 1];
    if (!tables || !tables->forward || !tables->reverse) {
        f = DenmarkTable{};
        rv = DenmarkTable{};
        return 0;
    }
    if (tables->forward_count == 0 || tables->reverse_count == 0 ||
        denmarkTableLength(tables->forward[0]) != tables->forward_count ||
        denmarkTableLength(tables->reverse[0]) != tables->reverse_count)
        return GEO_ERR_RANGE;
    f.values.assign(tables->forward, tables->forward + tables->forward_count);
    rv.values.assign(tables->reverse, tables->reverse + tables->reverse_count);
    for (int k = 0; k < 4; ++k) {
        f.window[k] = tables->forward_window[k];
        rv.window[k] = tables->reverse_window[k];
    }
    return 0;
}

std::int16_t geo_denmark_zone_polynomial(double x, double y, double* outX, double* outY, int zone, int direction)
{
    if (direction != 1 && direction != -1)
        return -1;
    if (!denmarkHasTables(zone))
        return GEO_DENMARK_ERR_NO_TABLES;
    const DenmarkState& st = denmarkState();
    const DenmarkTable& first = direction == 1 ? st.forward[zone - 1] : st.reverse[zone - 1];
    const DenmarkTable& second = direction == 1 ? st.reverse[zone - 1] : st.forward[zone - 1];
    if (!(x > first.window[0] && x < first.window[1] && y > first.window[2] && y < first.window[3]))
        return -2;
    denmarkEvaluate(first.values, x, y, *outX, *outY);
    double backX, backY;
    denmarkEvaluate(second.values, *outX, *outY, backX, backY);
    return std::fabs(backX - x) < 0.06 && std::fabs(backY - y) < 0.06 ? 0 : -1;
}

void geo_denmark_reset()
{
    // Instances go with the engine; the supplied tables are data and stay.
    denmarkState().pool.clear();
}

void geo_denmark_table(projection_functions* t)
{
    *t = {denmarkOpen, denmarkClose, denmarkWrite, denmarkToGrid, denmarkToGeographic, denmarkScale,
          denmarkKind, denmarkCount, denmarkAddress, denmarkSize};
}
