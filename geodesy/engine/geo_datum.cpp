// Datum transformations between a local datum and WGS-84: none, Molodensky, multiple regression,
// seven parameters and datum grids.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_rotation.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kDatumPool = 5;
constexpr double kWgsA = 6378137.0;
constexpr double kWgsB = 6356752.3142;
constexpr double kWgsF = 0.003352810664747;
constexpr double kArcSecond = M_PI / 648000.0;

struct MolodenskyRecord {
    static constexpr std::int16_t kBadInstance = -202, kNotOpen = -204;
    std::uint8_t in_use = 0;
    double dx = 0, dy = 0, dz = 0, da = 0, df = 0, a = 0, b = 0, f = 0, e2 = 0;
};

struct RegressionSeries {
    std::int16_t count = 0;
    double* coefficients = nullptr;
    std::int16_t* u = nullptr;
    std::int16_t* v = nullptr;
};

struct RegressionRecord {
    static constexpr std::int16_t kBadInstance = -302, kNotOpen = -306;
    std::int16_t in_use = 0;
    std::uint8_t by_reference = 0;
    char* file_name = nullptr;
    double k = 0, phi0 = 0, lambda0 = 0;
    RegressionSeries series[3];  // latitude, longitude, height
    // Counts as doubles are not what param_address hands out: the int16 counts are.
};

struct SevenRecord {
    static constexpr std::int16_t kBadInstance = -402, kNotOpen = -404;
    std::int16_t in_use = 0;
    double p[7] = {};  // dX, dY, dZ, rX, rY, rZ, s
    double a = 0, b = 0;
    geo_matrix3 local{}, wgs{};
};

struct GridDatumRecord {
    static constexpr std::int16_t kBadInstance = -502, kNotOpen = -504;
    std::int16_t in_use = 0;
    std::int16_t latitude_grid = -1, longitude_grid = -1;
};

struct DatumState {
    MolodenskyRecord molodensky[kDatumPool];
    RegressionRecord regression[kDatumPool];
    SevenRecord seven[kDatumPool];
    GridDatumRecord grid[kDatumPool];
};

DatumState& datumState()
{
    static DatumState state;
    return state;
}

MolodenskyRecord (&datumPool(const MolodenskyRecord*))[kDatumPool] { return datumState().molodensky; }
RegressionRecord (&datumPool(const RegressionRecord*))[kDatumPool] { return datumState().regression; }
SevenRecord (&datumPool(const SevenRecord*))[kDatumPool] { return datumState().seven; }
GridDatumRecord (&datumPool(const GridDatumRecord*))[kDatumPool] { return datumState().grid; }

// The open record of an instance of kind R, or null with the kind's code.
template <class R>
R* datumFind(std::int16_t instance, std::int16_t& code)
{
    return geo_pool_record(datumPool(static_cast<const R*>(nullptr)), instance, R::kBadInstance, R::kNotOpen, code);
}

// Closes an instance whose record holds nothing to release.
template <class R>
std::int16_t datumClose(std::int16_t instance)
{
    return geo_pool_close(datumPool(static_cast<const R*>(nullptr)), instance, R::kBadInstance, R::kNotOpen);
}

// The local position of a WGS-84 one for a datum given by its shifts at local positions: the WGS-84
// position less the shifts at the local estimate, until the shifts settle (ten rounds at most,
// `unsettled` then). `angular` turns the latitude and longitude shifts into radians; `withHeight`
// says whether the height is shifted and must settle too.
template <class Shifts>
std::int16_t datumInvertShifts(const geo_position* in, geo_position* out, Shifts shifts, double angular, bool withHeight,
                               std::int16_t unsettled)
{
    geo_position e = *in;
    double last[3] = {0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        double s[3];
        shifts(e, s);
        e.latitude = in->latitude - s[0] * angular;
        e.longitude = in->longitude - s[1] * angular;
        if (withHeight)
            e.height = in->height - s[2];
        bool done = std::fabs(s[0] - last[0]) < 1e-15 && std::fabs(s[1] - last[1]) < 1e-15 &&
                    (!withHeight || std::fabs(s[2] - last[2]) < 1e-15);
        std::memcpy(last, s, sizeof last);
        if (done) {
            *out = e;
            return 0;
        }
    }
    return unsettled;
}

// ---- kind 0 ---------------------------------------------------------------------------------------

std::int16_t noneOpen(std::int16_t, geo_block*) { return 0; }
std::int16_t noneClose(std::int16_t) { return 0; }
std::int16_t noneWrite(std::int16_t, std::uint8_t*, std::uint8_t) { return 0; }
std::int16_t noneConvert(std::int16_t, const geo_position* in, geo_position* out)
{
    *out = *in;
    return 0;
}
std::int16_t noneKind() { return 0; }
std::int16_t noneCount() { return 0; }
void* noneAddress(std::int16_t, std::int16_t) { return nullptr; }
std::int32_t noneSize(std::int16_t, std::uint8_t) { return 0; }

// ---- kind 1: Molodensky ---------------------------------------------------------------------------

std::int16_t moloOpen(std::int16_t slot, geo_block* b)
{
    std::int16_t n = geo_pool_free(datumState().molodensky);
    if (n < 0)
        return -201;
    MolodenskyRecord r;
    if (!b->read_double(r.dx) || !b->read_double(r.dy) || !b->read_double(r.dz))
        return GEO_ERR_BLOCK;
    const geo_slot* s = geo_slot_record(slot);
    r.a = s->semi_major;
    r.b = s->semi_minor;
    r.f = s->flattening;
    r.e2 = s->eccentricity_squared;
    r.da = kWgsA - r.a;
    r.df = kWgsF - r.f;
    r.in_use = 1;
    datumState().molodensky[n] = r;
    return n;
}

std::int16_t moloWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const MolodenskyRecord* r = datumFind<MolodenskyRecord>(instance, code);
    if (!r)
        return code;
    geo_write_double(dest, r->dx);
    geo_write_double(dest + 8, r->dy);
    geo_write_double(dest + 16, r->dz);
    return 0;
}

// Shifts at a position on the local ellipsoid.
void moloShifts(const MolodenskyRecord& r, const geo_position& p, double& dphi, double& dlam, double& dh)
{
    const double sp = std::sin(p.latitude), cp = std::cos(p.latitude);
    const double sl = std::sin(p.longitude), cl = std::cos(p.longitude);
    const double w = 1.0 - r.e2 * sp * sp;
    const double n = r.a / std::sqrt(w);
    const double m = r.a * (1.0 - r.e2) / std::pow(w, 1.5);
    if (p.height_valid) {
        const double h = p.height;
        dphi = (-r.dx * sp * cl - r.dy * sp * sl + r.dz * cp + r.da * n * r.e2 * sp * cp / r.a +
                r.df * sp * cp * (m * r.a / r.b + n * r.b / r.a)) /
               (m + h);
        dlam = (-r.dx * sl + r.dy * cl) / ((n + h) * cp);
        dh = r.dx * cp * cl + r.dy * cp * sl + r.dz * sp - r.da * r.a / n + r.df * (r.b / r.a) * n * sp * sp;
    } else {
        dphi = (-r.dx * sp * cl - r.dy * sp * sl + r.dz * cp + (r.a * r.df + r.f * r.da) * std::sin(2 * p.latitude)) / m;
        dlam = (-r.dx * sl + r.dy * cl) / (n * cp);
        dh = 0;
    }
}

std::int16_t moloToWgs(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const MolodenskyRecord* r = datumFind<MolodenskyRecord>(instance, code);
    if (!r)
        return code;
    double dphi, dlam, dh;
    moloShifts(*r, *in, dphi, dlam, dh);
    geo_position o = *out;
    o.latitude = in->latitude + dphi;
    o.longitude = in->longitude + dlam;
    if (in->height_valid) {
        o.height = in->height + dh;
        o.height_valid = 1;
    } else {
        o.height_valid = 0;
    }
    o.orthometric_height = in->orthometric_height;
    o.orthometric_valid = in->orthometric_valid;
    *out = o;
    return 0;
}

std::int16_t moloToLocal(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const MolodenskyRecord* r = datumFind<MolodenskyRecord>(instance, code);
    if (!r)
        return code;
    auto shifts = [r](const geo_position& e, double* s) { moloShifts(*r, e, s[0], s[1], s[2]); };
    return datumInvertShifts(in, out, shifts, 1.0, in->height_valid != 0, -203);
}

std::int16_t moloKind() { return 1; }
std::int16_t moloCount() { return 3; }
void* moloAddress(std::int16_t instance, std::int16_t index)
{
    if (instance < 0 || instance >= kDatumPool)
        return nullptr;
    MolodenskyRecord& r = datumState().molodensky[instance];
    switch (index) {
    case 0: return &r.dx;
    case 1: return &r.dy;
    case 2: return &r.dz;
    default: return nullptr;
    }
}
std::int32_t moloSize(std::int16_t instance, std::uint8_t)
{
    std::int16_t code;
    return datumFind<MolodenskyRecord>(instance, code) ? 24 : code;
}

// ---- kind 2: multiple regression ------------------------------------------------------------------

void regressionRelease(RegressionRecord& r)
{
    geo_free(r.file_name);
    for (RegressionSeries& s : r.series) {
        geo_free(s.coefficients);
        geo_free(s.u);
        geo_free(s.v);
        s = RegressionSeries{};
    }
    r = RegressionRecord{};
}

bool regressionAllocate(RegressionSeries& s, std::int16_t count)
{
    s.count = count < 1 ? 0 : count;
    std::size_t n = s.count ? s.count : 1;
    s.coefficients = static_cast<double*>(geo_alloc(n * sizeof(double)));
    s.u = static_cast<std::int16_t*>(geo_alloc(n * sizeof(std::int16_t)));
    s.v = static_cast<std::int16_t*>(geo_alloc(n * sizeof(std::int16_t)));
    return s.coefficients && s.u && s.v;
}

bool regressionExponentOk(long e) { return e >= 0 && e <= 9; }

// Fields of one line separated by one or more spaces, leading spaces skipped.
int regressionFields(char* line, char** fields, int most)
{
    int n = 0;
    char* p = line;
    while (n < most) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p || *p == '\r' || *p == '\n')
            break;
        fields[n++] = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        if (*p)
            *p++ = 0;
    }
    return n;
}

bool regressionNumber(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == 0 && std::isfinite(out);
}

bool regressionInteger(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == 0;
}

// Reads a line of at most 79 characters; false at the end of the file.
bool regressionLine(std::FILE* f, char* buffer)
{
    return geo_fgets(buffer, 80, f) != nullptr;
}

std::int16_t regressionReadFile(RegressionRecord& r)
{
    std::FILE* f = geo_open_data_file(r.file_name, "r", nullptr);
    if (!f)
        return -305;
    char line[80];
    char* fields[4];
    bool ok = regressionLine(f, line) && regressionFields(line, fields, 3) == 3 && regressionNumber(fields[0], r.k) &&
              regressionNumber(fields[1], r.phi0) && regressionNumber(fields[2], r.lambda0);
    for (int s = 0; ok && s < 3; ++s) {
        long count = 0;
        ok = regressionLine(f, line) && regressionFields(line, fields, 1) == 1 && regressionInteger(fields[0], count) &&
             count <= 32767;
        if (!ok)
            break;
        RegressionSeries& series = r.series[s];
        if (!regressionAllocate(series, static_cast<std::int16_t>(count < 1 ? 0 : count))) {
            geo_fclose(f);
            return GEO_ERR_MEMORY;
        }
        for (int t = 0; ok && t < series.count; ++t) {
            long u = 0, v = 0;
            ok = regressionLine(f, line) && regressionFields(line, fields, 3) == 3 &&
                 regressionNumber(fields[0], series.coefficients[t]) && regressionInteger(fields[1], u) &&
                 regressionInteger(fields[2], v) && regressionExponentOk(u) && regressionExponentOk(v);
            series.u[t] = static_cast<std::int16_t>(u);
            series.v[t] = static_cast<std::int16_t>(v);
        }
    }
    geo_fclose(f);
    return ok ? 0 : -305;
}

std::int16_t regressionReadBlock(RegressionRecord& r, geo_block* b)
{
    if (!b->read_double(r.k) || !b->read_double(r.phi0) || !b->read_double(r.lambda0))
        return GEO_ERR_BLOCK;
    for (RegressionSeries& s : r.series) {
        std::int16_t count = 0;
        if (!b->read_int16(count))
            return GEO_ERR_BLOCK;
        if (count > 0 && b->remaining() < static_cast<std::size_t>(count) * 12)
            return GEO_ERR_BLOCK;
        if (!regressionAllocate(s, count))
            return GEO_ERR_MEMORY;
        for (int t = 0; t < s.count; ++t) {
            b->read_double(s.coefficients[t]);
            b->read_int16(s.u[t]);
            b->read_int16(s.v[t]);
            if (!regressionExponentOk(s.u[t]) || !regressionExponentOk(s.v[t]))
                return -305;
        }
    }
    return 0;
}

std::int16_t regressionOpen(std::int16_t slot, geo_block* b)
{
    std::int16_t n = geo_pool_free(datumState().regression);
    if (n < 0)
        return -301;
    const geo_slot* s = geo_slot_record(slot);
    RegressionRecord r;
    r.by_reference = s->grids_by_reference;
    std::int16_t code = 0;
    if (s->csib_version >= 1.1) {
        const char* name = nullptr;
        std::size_t length = 0;
        if (!b->read_text(name, length))
            return GEO_ERR_BLOCK;
        r.file_name = geo_copy_text(name);
        if (!r.file_name)
            return GEO_ERR_MEMORY;
    }
    if (r.by_reference) {
        code = r.file_name ? regressionReadFile(r) : -305;
    } else {
        code = regressionReadBlock(r, b);
    }
    if (code < 0) {
        regressionRelease(r);
        return code;
    }
    r.in_use = 1;
    datumState().regression[n] = r;
    return n;
}

std::int16_t regressionClose(std::int16_t instance)
{
    std::int16_t code;
    if (RegressionRecord* r = datumFind<RegressionRecord>(instance, code))
        regressionRelease(*r);
    return code;
}

std::size_t regressionNameLength(const RegressionRecord& r) { return r.file_name ? std::strlen(r.file_name) : 0; }

std::int32_t regressionSize(std::int16_t instance, std::uint8_t byRef)
{
    std::int16_t code;
    const RegressionRecord* r = datumFind<RegressionRecord>(instance, code);
    if (!r)
        return code;
    std::int32_t name = static_cast<std::int32_t>(regressionNameLength(*r));
    if (byRef)
        return name + 1;
    return name + 12 * (r->series[0].count + r->series[1].count + r->series[2].count) + 31;
}

std::int16_t regressionWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t byRef)
{
    std::int16_t code;
    const RegressionRecord* r = datumFind<RegressionRecord>(instance, code);
    if (!r)
        return code;
    std::size_t name = regressionNameLength(*r);
    if (name)
        std::memcpy(dest, r->file_name, name);
    dest[name] = 0;
    std::uint8_t* p = dest + name + 1;
    if (byRef)
        return 0;
    for (double v : {r->k, r->phi0, r->lambda0}) {
        geo_write_double(p, v);
        p += 8;
    }
    for (const RegressionSeries& s : r->series) {
        std::memcpy(p, &s.count, 2);
        p += 2;
        for (int t = 0; t < s.count; ++t) {
            geo_write_double(p, s.coefficients[t]);
            std::memcpy(p + 8, &s.u[t], 2);
            std::memcpy(p + 10, &s.v[t], 2);
            p += 12;
        }
    }
    return 0;
}

double regressionEvaluate(const RegressionSeries& s, const double* up, const double* vp)
{
    if (s.count < 1)
        return 0;
    double sum = s.coefficients[0];
    for (int t = 1; t < s.count; ++t)
        sum += s.coefficients[t] * up[s.u[t]] * vp[s.v[t]];
    return sum;
}

void regressionShifts(const RegressionRecord& r, const geo_position& p, double shifts[3])
{
    double lambda = p.longitude;
    if (r.lambda0 > 180 && lambda < 0)
        lambda += 2 * M_PI;
    const double u = r.k * (p.latitude * 180.0 / M_PI - r.phi0);
    const double v = r.k * (lambda * 180.0 / M_PI - r.lambda0);
    double up[10], vp[10];
    up[0] = vp[0] = 1;
    for (int i = 1; i < 10; ++i) {
        up[i] = up[i - 1] * u;
        vp[i] = vp[i - 1] * v;
    }
    for (int i = 0; i < 3; ++i)
        shifts[i] = regressionEvaluate(r.series[i], up, vp);
}

std::int16_t regressionToWgs(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const RegressionRecord* r = datumFind<RegressionRecord>(instance, code);
    if (!r)
        return code;
    geo_position o = *in;
    if (r->series[0].count > 0) {
        double s[3];
        regressionShifts(*r, *in, s);
        o.latitude += s[0] * kArcSecond;
        o.longitude += s[1] * kArcSecond;
        o.height += s[2];
    }
    *out = o;
    return 0;
}

std::int16_t regressionToLocal(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const RegressionRecord* r = datumFind<RegressionRecord>(instance, code);
    if (!r)
        return code;
    if (r->series[0].count == 0) {
        *out = *in;
        return 0;
    }
    auto shifts = [r](const geo_position& e, double* s) { regressionShifts(*r, e, s); };
    return datumInvertShifts(in, out, shifts, kArcSecond, true, -306);
}

std::int16_t regressionKind() { return 2; }
std::int16_t regressionCount() { return 17; }
void* regressionAddress(std::int16_t instance, std::int16_t index)
{
    if (instance < 0 || instance >= kDatumPool)
        return nullptr;
    RegressionRecord& r = datumState().regression[instance];
    if (index >= 3 && index <= 14) {
        RegressionSeries& s = r.series[(index - 3) / 4];
        switch ((index - 3) % 4) {
        case 0: return &s.count;
        case 1: return s.coefficients;
        case 2: return s.u;
        default: return s.v;
        }
    }
    switch (index) {
    case 0: return &r.k;
    case 1: return &r.phi0;
    case 2: return &r.lambda0;
    case 15: return &r.by_reference;
    case 16: return r.file_name;
    default: return nullptr;
    }
}

// ---- kind 3: seven parameters ---------------------------------------------------------------------

std::int16_t sevenOpen(std::int16_t slot, geo_block* b)
{
    std::int16_t n = geo_pool_free(datumState().seven);
    if (n < 0)
        return -401;
    SevenRecord r;
    for (double& v : r.p)
        if (!b->read_double(v))
            return GEO_ERR_BLOCK;
    const geo_slot* s = geo_slot_record(slot);
    r.a = s->semi_major;
    r.b = s->semi_minor;
    r.wgs = geo_rotation_forward(r.p[3], r.p[4], r.p[5]);
    r.local = geo_rotation_inverse(r.p[3], r.p[4], r.p[5]);
    r.in_use = 1;
    datumState().seven[n] = r;
    return n;
}

std::int16_t sevenWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
{
    std::int16_t code;
    const SevenRecord* r = datumFind<SevenRecord>(instance, code);
    if (!r)
        return code;
    for (int i = 0; i < 7; ++i)
        geo_write_double(dest + 8 * i, r->p[i]);
    return 0;
}

std::int16_t sevenToWgs(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const SevenRecord* r = datumFind<SevenRecord>(instance, code);
    if (!r)
        return code;
    if (!in->height_valid)
        return -403;
    double x[3], y[3];
    if ((code = geo_geodetic_to_cartesian(r->a, r->b, in, &x[0], &x[1], &x[2])) < 0)
        return code;
    geo_rotate(r->wgs, x, y);
    for (int i = 0; i < 3; ++i)
        y[i] = r->p[i] + r->p[6] * y[i];
    geo_position o = *in;
    if ((code = geo_cartesian_to_geodetic(kWgsA, kWgsB, y[0], y[1], y[2], &o)) < 0)
        return code;
    o.height_valid = 1;
    *out = o;
    return 0;
}

std::int16_t sevenToLocal(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const SevenRecord* r = datumFind<SevenRecord>(instance, code);
    if (!r)
        return code;
    if (!in->height_valid)
        return -403;
    double x[3], y[3];
    if ((code = geo_geodetic_to_cartesian(kWgsA, kWgsB, in, &x[0], &x[1], &x[2])) < 0)
        return code;
    for (int i = 0; i < 3; ++i)
        x[i] -= r->p[i];
    geo_rotate(r->local, x, y);
    for (double& v : y)
        v /= r->p[6];
    geo_position o = *in;
    if ((code = geo_cartesian_to_geodetic(r->a, r->b, y[0], y[1], y[2], &o)) < 0)
        return code;
    *out = o;
    return 0;
}

std::int16_t sevenKind() { return 3; }
std::int16_t sevenCount() { return 7; }
void* sevenAddress(std::int16_t instance, std::int16_t index)
{
    if (instance < 0 || instance >= kDatumPool || index < 0 || index > 6)
        return nullptr;
    return &datumState().seven[instance].p[index];
}
std::int32_t sevenSize(std::int16_t instance, std::uint8_t)
{
    std::int16_t code;
    return datumFind<SevenRecord>(instance, code) ? 56 : code;
}

// ---- kind 4: datum grid ---------------------------------------------------------------------------

std::int16_t gridDatumOpen(std::int16_t slot, geo_block* b)
{
    std::int16_t n = geo_pool_free(datumState().grid);
    if (n < 0)
        return -501;
    std::int16_t lat = geo_open_grid_file(slot, b);
    if (lat < 0)
        return lat;
    std::int16_t lon = geo_open_grid_file(slot, b);
    if (lon < 0) {
        geo_close_grid_file(lat);
        return lon;
    }
    GridDatumRecord& r = datumState().grid[n];
    r.latitude_grid = lat;
    r.longitude_grid = lon;
    r.in_use = 1;
    return n;
}

std::int16_t gridDatumClose(std::int16_t instance)
{
    std::int16_t code;
    GridDatumRecord* r = datumFind<GridDatumRecord>(instance, code);
    if (!r)
        return code;
    std::int16_t a = geo_close_grid_file(r->latitude_grid);
    std::int16_t b = geo_close_grid_file(r->longitude_grid);
    *r = GridDatumRecord{};
    return a < 0 ? a : b < 0 ? b : 0;
}

std::int16_t gridDatumWrite(std::int16_t instance, std::uint8_t* dest, std::uint8_t byRef)
{
    std::int16_t code;
    const GridDatumRecord* r = datumFind<GridDatumRecord>(instance, code);
    if (!r)
        return code;
    if ((code = geo_write_grid_params(r->latitude_grid, dest, byRef)) < 0)
        return code;
    return geo_write_grid_params(r->longitude_grid, dest + geo_grid_params_size(r->latitude_grid, byRef), byRef);
}

std::int32_t gridDatumSize(std::int16_t instance, std::uint8_t byRef)
{
    std::int16_t code;
    const GridDatumRecord* r = datumFind<GridDatumRecord>(instance, code);
    if (!r)
        return code;
    std::int32_t a = geo_grid_params_size(r->latitude_grid, byRef);
    std::int32_t b = geo_grid_params_size(r->longitude_grid, byRef);
    if (a < 0)
        return a;
    if (b < 0)
        return b;
    return a + b;
}

std::int16_t gridDatumShifts(const GridDatumRecord& r, const geo_position& p, double& dphi, double& dlam)
{
    const double pos[2] = {p.latitude, p.longitude};
    std::int16_t code = geo_grid_value(r.latitude_grid, pos, &dphi);
    if (code < 0)
        return code;
    return geo_grid_value(r.longitude_grid, pos, &dlam);
}

constexpr double kGridArcSecond = 4.84813681109536e-6;

std::int16_t gridDatumToWgs(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const GridDatumRecord* r = datumFind<GridDatumRecord>(instance, code);
    if (!r)
        return code;
    double dphi, dlam;
    if ((code = gridDatumShifts(*r, *in, dphi, dlam)) < 0)
        return code;
    geo_position o = *in;
    o.latitude = in->latitude + dphi * kGridArcSecond;
    o.longitude = in->longitude - dlam * kGridArcSecond;
    *out = o;
    return 0;
}

std::int16_t gridDatumToLocal(std::int16_t instance, const geo_position* in, geo_position* out)
{
    std::int16_t code;
    const GridDatumRecord* r = datumFind<GridDatumRecord>(instance, code);
    if (!r)
        return code;
    geo_position e = *in;
    double lastPhi = 1.7976931348623157e308, lastLam = 1.7976931348623157e308;
    for (int i = 0; i < 10; ++i) {
        double dphi, dlam;
        if ((code = gridDatumShifts(*r, e, dphi, dlam)) < 0)
            return code;
        e.latitude = in->latitude - dphi * kGridArcSecond;
        e.longitude = in->longitude + dlam * kGridArcSecond;
        if (std::fabs(dphi - lastPhi) < 1e-14 && std::fabs(dlam - lastLam) < 1e-14) {
            *out = e;
            return 0;
        }
        lastPhi = dphi;
        lastLam = dlam;
    }
    return -503;
}

std::int16_t gridDatumKind() { return 4; }
std::int16_t gridDatumCount() { return 5; }
void* gridDatumAddress(std::int16_t instance, std::int16_t index)
{
    if (instance < 0 || instance >= kDatumPool)
        return nullptr;
    const GridDatumRecord& r = datumState().grid[instance];
    if (!r.in_use)
        return nullptr;
    switch (index) {
    case 0: return geo_grid_param_address(r.latitude_grid, 0);
    case 1: return geo_grid_param_address(r.latitude_grid, 1);
    case 2: return geo_grid_param_address(r.longitude_grid, 1);
    case 3: return geo_grid_param_address(r.latitude_grid, 2);
    case 4: return geo_grid_param_address(r.longitude_grid, 2);
    default: return nullptr;
    }
}

} // namespace

void geo_datum_reset()
{
    DatumState& s = datumState();
    for (RegressionRecord& r : s.regression)
        if (r.in_use)
            regressionRelease(r);
    s = DatumState{};
}

bool geo_datum_table(std::int16_t kind, datum_functions* t)
{
    switch (kind) {
    case 0:
        *t = {noneOpen, noneClose, noneWrite, noneConvert, noneConvert, noneKind, noneCount, noneAddress, noneSize};
        return true;
    case 1:
        *t = {moloOpen, datumClose<MolodenskyRecord>, moloWrite, moloToLocal, moloToWgs, moloKind, moloCount, moloAddress, moloSize};
        return true;
    case 2:
        *t = {regressionOpen, regressionClose, regressionWrite, regressionToLocal, regressionToWgs,
              regressionKind, regressionCount, regressionAddress, regressionSize};
        return true;
    case 3:
        *t = {sevenOpen, datumClose<SevenRecord>, sevenWrite, sevenToLocal, sevenToWgs, sevenKind, sevenCount, sevenAddress, sevenSize};
        return true;
    case 4:
        *t = {gridDatumOpen, gridDatumClose, gridDatumWrite, gridDatumToLocal, gridDatumToWgs, gridDatumKind,
              gridDatumCount, gridDatumAddress, gridDatumSize};
        return true;
    default:
        return false;
    }
}
