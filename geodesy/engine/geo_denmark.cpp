// Denmark (kind 16): a UTM-type transverse Mercator projection carried to the Danish zone grids by
// two-dimensional polynomials, each evaluation checked by the reverse polynomial. The polynomial
// tables are data of the installation: the first open of a zone reads them from the zone table
// file in the engine's data directories (or a caller installs them with
// geo_denmark_set_zone_tables); a zone without them cannot be opened.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_projection_kinds.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Converts between geographic positions and zone grid coordinates in two stages: a transverse
// Mercator record owned by each instance, then a pair of polynomials chosen by zone. Going to the
// grid, the projection runs first and the forward polynomial second; going back, the reverse
// polynomial runs first. Instances live in a pool, while the polynomial tables are shared by every
// instance of a zone and outlive the instances. Opening an instance loads the tables if its zone
// lacks them, and each conversion looks them up again, so removing a zone's tables makes
// conversions of its open instances fail.
struct DenmarkRecord {
    std::int16_t in_use = 0;
    std::uint8_t zone = 0;
    std::int16_t tm = -1;  // the instance's own transverse Mercator record
};

// For degree n, with m = (n+1)(n+2)/2 + 1, values holds n at 0, the coefficients of output 1 at 1
// to m-1, the reference of input 1 at m, the coefficients of output 2 at m+1 to 2m-1 and the
// reference of input 2 at 2m.
struct DenmarkTable {
    std::vector<double> values;
    // Lower and upper bound of input 1, then lower and upper bound of input 2; the bounds
    // themselves are outside.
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
    // The range test must come first, since it guards the zone - 1 index. A zone counts only when
    // both directions are present, because every evaluation uses both.
    return zone >= 1 && zone <= 3 && !denmarkState().forward[zone - 1].values.empty() &&
           !denmarkState().reverse[zone - 1].values.empty();
}

// Number of doubles a table of degree n holds, or 0 for a degree that describes no table.
std::size_t denmarkTableLength(double degree)
{
    // Written as a negated range so that NaN is rejected too, and done before the cast so that the
    // conversion to an integer is always defined.
    if (!(degree >= 0 && degree <= 30) || degree != std::floor(degree))
        return 0;
    const std::size_t n = static_cast<std::size_t>(degree);
    // Degree 4 has 5 * 6 / 2 = 15 coefficients per output, so m is 16 and the table holds 33
    // doubles; degree 11 gives m = 79 and 159 doubles.
    const std::size_t m = (n + 1) * (n + 2) / 2 + 1;
    return 2 * m + 1;
}

// What is known of each zone's tables: the degree, and per table (forward, reverse) the first
// coefficient of output 1, the references of inputs 1 and 2 and the open windows of the inputs.
struct DenmarkZoneFacts {
    int degree;
    double first[2], reference1[2], reference2[2];
    double window[2][4];
};

// Indexed by zone - 1. The two directions mirror each other: in zone 1 the forward reference of
// input 1, 6211357.565, lies within centimetres of the first coefficient of the reverse table,
// 6211357.543, because that coefficient is the reverse output at its own references.
const DenmarkZoneFacts kDenmarkZones[3] = {
    {11,
     {179608.42195, 6211357.5431},
     {6211357.565339, 179608.367287},
     {535887.734971, 259884.1271},
     {{5900000, 6500000, 300000, 900000}, {-100000, 500000, -100000, 500000}}},
    {11,
     {108580.1864, 6143169.5373},
     {6143171.658806, 108578.008582},
     {679082.320128, 118029.907698},
     {{5900000, 6400000, 400000, 1000000}, {-100000, 400000, -100000, 400000}}},
    {4,
     {52222.355954, 6109645.6608},
     {6109645.68068, 52222.336107},
     {495134.215516, 47875.442993},
     {{6000000, 6200000, 400000, 600000}, {-50000, 150000, -50000, 150000}}},
};

// Whether a table read from the file is the zone's: its degree and the values known of it agree
// to the millimetre.
bool denmarkTableIsTheZones(const std::vector<double>& T, int zone, int which)
{
    const DenmarkZoneFacts& f = kDenmarkZones[zone - 1];
    if (T.empty() || T[0] != f.degree)
        return false;
    const std::size_t m = static_cast<std::size_t>((f.degree + 1) * (f.degree + 2) / 2 + 1);
    // The size is compared first, so the reads at m and 2m stay inside the table.
    return T.size() == 2 * m + 1 && std::fabs(T[1] - f.first[which]) < 0.001 &&
           std::fabs(T[m] - f.reference1[which]) < 0.001 && std::fabs(T[2 * m] - f.reference2[which]) < 0.001;
}

std::size_t denmarkTableLength(double degree);

// Reads the zone table file: numbers separated by white space, '#' starting a comment to the end
// of its line. Each table is its zone (1 to 3), its direction (1 forward, -1 reverse) and then the
// table itself (degree, coefficients and references). Every table must be whole and be the
// zone's; a file that fails anywhere installs nothing. Zones with both tables are installed.
// 0, GEO_DENMARK_ERR_NO_TABLES (no file) or GEO_DENMARK_ERR_BAD_TABLES.
std::int16_t denmarkLoadTables()
{
    std::FILE* f = geo_open_data_file(GEO_DENMARK_TABLE_FILE, "rb", nullptr);
    if (!f)
        return GEO_DENMARK_ERR_NO_TABLES;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 22))
        text.append(buffer, got);
    std::fclose(f);
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (std::isspace(c)) {
            ++i;
        } else {
            // A token also ends at '#', so "1.5#note" yields 1.5 and the rest of the line is
            // skipped as a comment.
            const std::size_t end = text.find_first_of(" \t\r\n#", i);
            const std::string token = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            char* stop = nullptr;
            const double v = std::strtod(token.c_str(), &stop);
            // The whole token must be a number: "12x" leaves stop on the x and rejects the file,
            // as do infinities and NaN.
            if (token.empty() || *stop != 0 || !std::isfinite(v))
                return GEO_DENMARK_ERR_BAD_TABLES;
            numbers.push_back(v);
            i = end == std::string::npos ? text.size() : end;
        }
    }
    std::vector<double> tables[3][2];
    std::size_t k = 0;
    while (k < numbers.size()) {
        // At least the zone, the direction and the degree must remain before they are read.
        if (k + 3 > numbers.size())
            return GEO_DENMARK_ERR_BAD_TABLES;
        const double zone = numbers[k], direction = numbers[k + 1];
        // The degree is the first double of the table itself, so the length counts it. A degree 4
        // entry takes 2 + 33 = 35 numbers in the file.
        const std::size_t length = denmarkTableLength(numbers[k + 2]);
        if ((zone != 1 && zone != 2 && zone != 3) || (direction != 1 && direction != -1) || length == 0 ||
            k + 2 + length > numbers.size())
            return GEO_DENMARK_ERR_BAD_TABLES;
        const int z = static_cast<int>(zone), which = direction == 1 ? 0 : 1;
        std::vector<double>& table = tables[z - 1][which];
        // A second table for the same zone and direction rejects the file.
        if (!table.empty())
            return GEO_DENMARK_ERR_BAD_TABLES;
        table.assign(numbers.begin() + static_cast<std::ptrdiff_t>(k + 2),
                     numbers.begin() + static_cast<std::ptrdiff_t>(k + 2 + length));
        if (!denmarkTableIsTheZones(table, z, which))
            return GEO_DENMARK_ERR_BAD_TABLES;
        k += 2 + length;
    }
    for (int z = 1; z <= 3; ++z) {
        if (tables[z - 1][0].empty() || tables[z - 1][1].empty())
            continue;
        // Only pointers into the local vectors are handed over; geo_denmark_set_zone_tables copies
        // the values before they go out of scope.
        geo_denmark_zone_tables t;
        t.forward = tables[z - 1][0].data();
        t.forward_count = tables[z - 1][0].size();
        t.reverse = tables[z - 1][1].data();
        t.reverse_count = tables[z - 1][1].size();
        for (int w = 0; w < 4; ++w) {
            t.forward_window[w] = kDenmarkZones[z - 1].window[0][w];
            t.reverse_window[w] = kDenmarkZones[z - 1].window[1][w];
        }
        // Replaces whatever the zone held, including zones other than the one whose opening
        // started the load.
        geo_denmark_set_zone_tables(z, &t);
    }
    // Success does not mean that a particular zone was installed; the caller has to check for the
    // one it needs.
    return 0;
}

// Evaluates both polynomials of total degree n by nested Horner steps, walking the coefficients
// from last to first. Output 1 nests powers of a inside powers of b, and output 2 the reverse. For
// n = 2, output 1 is T[1] + a T[2] + a² T[3] + b T[4] + ab T[5] + b² T[6].
void denmarkEvaluate(const std::vector<double>& T, double x, double y, double& outX, double& outY)
{
    const int n = static_cast<int>(T[0]);
    const int m = (n + 1) * (n + 2) / 2 + 1;
    // Inputs are taken relative to the references, which keeps the powers small; at the references
    // themselves the outputs are just T[1] and T[m+1].
    const double a = x - T[m], b = y - T[2 * m];
    double P = T[m - 1], Q = T[2 * m - 1];
    int i = m - 1, j = 2 * m - 1;
    for (int k = n; k >= 1; --k) {
        --i;
        --j;
        double U = T[i], V = T[j];
        // Runs n - k + 1 times, so each outer step takes one more coefficient than the one before,
        // and i ends on 1 and j on m + 1.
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
    // The 50-byte head is skipped unread: the projection constants follow from the zone alone, and
    // only the zone byte after the head matters.
    if (!block->skip(50) || !block->read_byte(zone))
        return GEO_ERR_BLOCK;
    if (zone < 1 || zone > 3)
        return GEO_ERR_RANGE;
    if (!denmarkHasTables(zone)) {
        const std::int16_t loaded = denmarkLoadTables();
        if (loaded < 0)
            return loaded;
        // The file may load without holding both tables of this zone.
        if (!denmarkHasTables(zone))
            return GEO_DENMARK_ERR_NO_TABLES;
    }
    // Origin latitude, central meridian, false northing, false easting and scale. The meridian is
    // 15 degrees for zone 3 and 9 degrees for zones 1 and 2, in radians.
    const double params[5] = {0, zone == 3 ? 0.2617993877991494 : 0.15707963267948966, 0, 500000, 0.9996};
    // Opened as the last step that can fail, so no earlier error return leaves a transverse
    // Mercator record held. The pool record is filled only afterwards.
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
    // Must come before the record is reset, which sets tm back to -1 and loses the number.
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
    // The head comes from the transverse Mercator record's five parameters, so a written block
    // carries the constants in use and not those skipped on opening.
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
    // The polynomial works on eastings that include the 500000 false easting, so it is added here.
    code = geo_denmark_zone_polynomial(out->north, out->east + 500000, &x, &y, r->zone, 1);
    if (code < 0)
        return code;
    out->north = x;
    // The second grid coordinate changes sign about 500000: a polynomial output of 260000 becomes
    // 240000. denmarkToGeographic undoes this with -240000 + 500000 = 260000.
    out->east = -(y - 500000);
    return 0;
}

std::int16_t denmarkToGeographic(std::int16_t instance, const grid_position* in, geo_position* out)
{
    const DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use)
        return -2904;
    // A copy, so the caller's position stays unchanged while its other fields still reach the
    // transverse Mercator.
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
    // A NaN latitude fails both comparisons and also answers -2903.
    return out->latitude >= -geokind::kPi / 2 && out->latitude <= geokind::kPi / 2 ? 0 : -2903;
}

std::int16_t denmarkScale(std::int16_t instance, const geo_position* in, double* k)
{
    const DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use)
        return -2904;
    // The factor of the transverse Mercator alone; the polynomials do not enter it.
    return denmarkTm().point_scale_factor(r->tm, in, k);
}

std::int16_t denmarkKind() { return 16; }
std::int16_t denmarkCount() { return 6; }
void* denmarkAddress(std::int16_t instance, std::int16_t index)
{
    DenmarkRecord* r = denmarkState().pool.any(instance);
    if (!r || !r->in_use || index < 0 || index > 5)
        return nullptr;
    // Index 5 points to a single byte, the zone, whereas 0 to 4 lead to the parameters of the
    // transverse Mercator record.
    return index == 5 ? static_cast<void*>(&r->zone) : denmarkTm().param_address(r->tm, index);
}
// The 50-byte head plus the zone byte, matching what denmarkWrite stores.
std::int32_t denmarkSize(std::int16_t, std::uint8_t) { return 51; }

} // namespace

std::int16_t geo_denmark_set_zone_tables(int zone, const geo_denmark_zone_tables* tables)
{
    if (zone < 1 || zone > 3)
        return GEO_ERR_RANGE;
    DenmarkTable& f = denmarkState().forward[zone - 1];
    DenmarkTable& rv = denmarkState().reverse[zone - 1];
    // A null set, or one lacking either direction, removes both tables of the zone and counts as
    // success.
    if (!tables || !tables->forward || !tables->reverse) {
        f = DenmarkTable{};
        rv = DenmarkTable{};
        return 0;
    }
    // Both tables are checked before either is stored, so a rejected call leaves the installed
    // pair as it was. The zero counts are tested first because the degree is read from element 0.
    // Only the lengths are checked here, not the known zone values.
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
    // Negated so that NaN inputs are refused as well. The window is that of the table applied
    // first; the result is not tested against the other one.
    if (!(x > first.window[0] && x < first.window[1] && y > first.window[2] && y < first.window[3]))
        return -2;
    denmarkEvaluate(first.values, x, y, *outX, *outY);
    double backX, backY;
    denmarkEvaluate(second.values, *outX, *outY, backX, backY);
    // The way back must return within 0.06 m in each coordinate. The outputs are already written
    // when this answers -1, so callers must go by the status.
    return std::fabs(backX - x) < 0.06 && std::fabs(backY - y) < 0.06 ? 0 : -1;
}

void geo_denmark_reset()
{
    // Instances go with the engine; the supplied tables are data and stay.
    denmarkState().pool.clear();
}

// The entries are positional and must keep the member order of projection_functions.
void geo_denmark_table(projection_functions* t)
{
    *t = {denmarkOpen, denmarkClose, denmarkWrite, denmarkToGrid, denmarkToGeographic, denmarkScale,
          denmarkKind, denmarkCount, denmarkAddress, denmarkSize};
}
