// The standard atmosphere and the upper-atmosphere climatology table.
#include "baseline-engine/estimator/msis90.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/caltime.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Computes temperature, pressure and water vapour pressure at a station from two models. The first
// steps through the layer table below and keeps no state. The second interpolates a gridded table
// read from disk in height, latitude and day of year: msis_met turns the time into a day,
// msis_load_day brings in the two day records around it unless they are resident, and msis_free
// drops them. Both models take humidity as a share of the same saturation pressure.
const AtmosphereLayer msisLayers[7] = {
    {0, 11000, -0.0065, 288.15, 1013.25, -5.255876114},
    {11000, 20000, 0.0, 216.65, 226.32, -0.0001576884133},
    {20000, 32000, 0.001, 216.65, 54.748, 34.16319473},
    {32000, 47000, 0.0028, 228.65, 8.6801, 12.20114098},
    {47000, 51000, 0.0, 270.65, 1.109, -0.0001262264723},
    {51000, 71000, -0.0028, 270.65, 0.66938, -12.20114098},
    {71000, 84852, -0.002, 214.65, 0.039564, -17.08159737},
};

constexpr double msisEarthRadius = 6356766.0;
constexpr double msisDegree = 57.29577951308232;

// Turns geometric height into geopotential height, which allows for gravity weakening with height:
// 10000 m becomes about 9984.3 m. The result is held to the range the layers are used for.
double msisClampGeopotential(double h)
{
    double g = h * msisEarthRadius / (h + msisEarthRadius);
    if (g < -5000.0) g = -5000.0;
    if (g > 84852.0) g = 84852.0;
    return g;
}

// A height on a boundary belongs to the lower layer: 11000 gives layer 0, not 1. Heights below 0
// also land in layer 0, whose law is extended downwards.
int msisLayerOf(double g)
{
    for (int i = 0; i < 7; ++i)
        if (msisLayers[i].top >= g) return i;
    return 6;
}

// Carries (t, p) at geopotential g0 inside layer k to g1 in the same layer.
void msisLayerStep(int k, double g0, double t0, double p0, double g1, double* t1, double* p1)
{
    const AtmosphereLayer& l = msisLayers[k];
    // An isothermal layer needs the exponential law, since t0 / t1 would be 1 at any height. The
    // start values come in by value, so t1 and p1 may point at the caller's own running t and p.
    if (l.lapse != 0.0) {
        *t1 = t0 + l.lapse * (g1 - g0);
        *p1 = p0 * std::pow(t0 / *t1, l.exponent);
    } else {
        *t1 = t0;
        *p1 = p0 * std::exp(l.exponent * (g1 - g0));
    }
}

struct MsisState {
    UpperAtmosphereDay days[2] = {};
    UpperAtmosphereCell* cells = nullptr;  // both grids in one block
    int dayNumbers[2] = {-1, -1};
};

MsisState& msisState()
{
    static MsisState state;
    return state;
}

int msisAllocate()
{
    MsisState& s = msisState();
    if (s.cells) return 0;
    s.cells = static_cast<UpperAtmosphereCell*>(
        std::calloc(2 * MSIS_HEIGHTS * MSIS_LATITUDES, sizeof(UpperAtmosphereCell)));
    if (!s.cells) {
        trace_error("msis90", __LINE__);
        return -1;
    }
    // Both days' rows point into the one block: day d, height i starts at cell (d * 87 + i) * 19,
    // so the second day begins at cell 1653.
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < MSIS_HEIGHTS; ++i)
            s.days[d].rows[i] = s.cells + (d * MSIS_HEIGHTS + i) * MSIS_LATITUDES;
    s.dayNumbers[0] = s.dayNumbers[1] = -1;
    mcmemory_register_cleanup(msis_free);
    return 0;
}

// Reads day record k of the open file into the grid.
bool msisReadRecord(std::FILE* f, int k, UpperAtmosphereDay& day)
{
    unsigned char image[MSIS_RECORD_BYTES];
    if (std::fseek(f, static_cast<long>(k) * MSIS_RECORD_BYTES, SEEK_SET) != 0) return false;
    if (std::fread(image, 1, sizeof image, f) != sizeof image) return false;
    // The conversion direction is a shared setting, so the previous one is put back after the
    // record. The failure returns above come before the change.
    const short saved = xlat_get_direction();
    xlat_set_direction(XLAT_TO_MEMORY);
    const unsigned char* p = image;
    for (int i = 0; i < MSIS_HEIGHTS; ++i)
        for (int j = 0; j < MSIS_LATITUDES; ++j, p += 4) {
            xlat_short(const_cast<unsigned char*>(p), &day.rows[i][j].temperature);
            xlat_short(const_cast<unsigned char*>(p + 2), &day.rows[i][j].pressure);
        }
    xlat_set_direction(saved);
    return true;
}

// Bilinear T and P in one day record.
void msisCellValues(const UpperAtmosphereDay& day, int i, int j, double u, double v, double* t, double* p)
{
    auto tv = [&](int a, int b) { return day.rows[a][b].temperature * 0.1; };
    auto pv = [&](int a, int b) { return day.rows[a][b].pressure * 0.1; };
    // At the last latitude or height there is no neighbour, so the interpolation drops that
    // direction instead of reaching past the grid.
    const bool lastColumn = j >= MSIS_LATITUDES - 1;
    const bool topRow = i >= MSIS_HEIGHTS - 1;
    if (lastColumn && topRow) {
        *t = tv(i, j);
        *p = pv(i, j);
    } else if (lastColumn) {
        *t = tv(i, j) + (tv(i + 1, j) - tv(i, j)) * u;
        *p = pv(i, j) + (pv(i + 1, j) - pv(i, j)) * u;
    } else if (topRow) {
        *t = tv(i, j) + (tv(i, j + 1) - tv(i, j)) * v;
        *p = pv(i, j) + (pv(i, j + 1) - pv(i, j)) * v;
    } else {
        *t = (1 - u) * (1 - v) * tv(i, j) + u * (1 - v) * tv(i + 1, j) + (1 - u) * v * tv(i, j + 1) +
             u * v * tv(i + 1, j + 1);
        *p = (1 - u) * (1 - v) * pv(i, j) + u * (1 - v) * pv(i + 1, j) + (1 - u) * v * pv(i, j + 1) +
             u * v * pv(i + 1, j + 1);
    }
}

} // namespace

double met_saturation_pressure(double t) { return std::exp(0.213166 * t - 37.2465 - 0.000256908 * t * t); }

void std_atmosphere_geopotential(double g, double* t, double* p)
{
    if (g < -5000.0) g = -5000.0;
    if (g > 84852.0) g = 84852.0;
    const int k = msisLayerOf(g);
    const AtmosphereLayer& l = msisLayers[k];
    msisLayerStep(k, l.base, l.baseTemperature, l.basePressure, g, t, p);
}

int std_atmosphere(double h, double* t, double* p, double* e)
{
    const double g = msisClampGeopotential(h);
    double tt, pp;
    std_atmosphere_geopotential(g, &tt, &pp);
    if (t) *t = tt;
    if (p) *p = pp;
    if (e) *e = g > 16000.0 ? 0.0 : met_saturation_pressure(tt) * (0.5 - 0.00003125 * g);
    return 0;
}

int std_atmosphere_transfer(double h1, double t1, double p1, double e1, double h2, double* t2, double* p2,
                            double* e2)
{
    const double g1 = msisClampGeopotential(h1);
    const double g2 = msisClampGeopotential(h2);
    int k = msisLayerOf(g1);
    const int k2 = msisLayerOf(g2);
    double g = g1, t = t1, p = p1;
    // The walk stops at each boundary so that a step uses one layer's law. From 10000 to 12000 it
    // goes to 11000 with layer 0, then on with layer 1; going down, it leaves a layer through its
    // base.
    while (k != k2) {
        const double boundary = k < k2 ? msisLayers[k].top : msisLayers[k].base;
        msisLayerStep(k, g, t, p, boundary, &t, &p);
        g = boundary;
        k += k < k2 ? 1 : -1;
    }
    msisLayerStep(k, g, t, p, g2, &t, &p);
    const double es1 = met_saturation_pressure(t1);
    // Humidity is carried as a ratio: it loses 0.05 for 1600 m of climb, and a ratio below 0
    // counts as 0.
    double rh = (es1 > 0.0 ? e1 / es1 : 0.0) - 0.00003125 * (g2 - g1);
    if (rh < 0.0) rh = 0.0;
    if (t2) *t2 = t;
    if (p2) *p2 = p;
    if (e2) *e2 = met_saturation_pressure(t) * rh;
    return 0;
}

int met_day_of_year(const GpsTime* time)
{
    // Days before each month in a leap year; other years take one off after February. 1 March is
    // day 61 in 2024 and day 60 in 2023.
    static const int before[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    std::int16_t year, month, day, hour, minute;
    double seconds;
    gps_time_to_calendar(time, &year, &month, &day, &hour, &minute, &seconds);
    if (month < 1 || month > 12) month = 1;
    int doy = before[month - 1] + day;
    if (year % 4 != 0 && month > 2) doy -= 1;
    return doy;
}

int msis_load_day(int day)
{
    if (msisAllocate() != 0) return -1;
    MsisState& s = msisState();
    // Day 45 gives 4.4, cut to 4, so the first record is day 41 and its index in the file is 41 /
    // 10 = 4.
    const int a = static_cast<int>((day - 1) * 0.1) * 10 + 1;
    if (a == s.dayNumbers[0]) return 0;
    char dir[PROJINFO_DIR_CHARS];
    if (projinfo_engine_dir(dir, sizeof dir) != 0) {
        trace_error("msis90", __LINE__);
        return -1;
    }
    const std::string path = std::string(dir) + MSIS_FILE_NAME;
    // The days are marked as not loaded before the grid is overwritten, so a read that fails
    // halfway is not taken for resident data on the next call.
    s.dayNumbers[0] = s.dayNumbers[1] = -1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        log_printf(LOG_WARNING, "%s\n", res_string(28501));
        return -1;
    }
    const int next = a == 361 ? 0 : a / 10 + 1;
    const bool ok = msisReadRecord(f, a / 10, s.days[0]) && msisReadRecord(f, next, s.days[1]);
    std::fclose(f);
    if (!ok) {
        log_printf(LOG_WARNING, "%s\n", res_string(28502));
        return -1;
    }
    s.dayNumbers[0] = a;
    s.dayNumbers[1] = a == 361 ? 1 : a + 10;
    return 0;
}

int msis_met(const GpsTime* time, const double position[3], double r, double* t, double* p, double* e)
{
    const int day = met_day_of_year(time);
    if (msis_load_day(day) != 0) return -1;
    const MsisState& s = msisState();
    const double phi = position[0];
    const double h = position[2];
    const double c2 = std::cos(2.0 * phi);
    const double gravity = (1.0 - 0.0026373 * c2 + 0.0000059 * c2 * c2) * 0.99995;
    double hk = gravity * r * h / (r + h) * 0.001;
    if (hk < -1.0) hk = -1.0;
    if (hk > 85.0) hk = 85.0;
    // Row 0 is -1 km, so row i lies at i - 1 km: 10.4 km gives i = 11 and, below, u = 0.4. At 85
    // km the row is the last and u is 0.
    int i = static_cast<int>(hk + 1.0);
    if (i > MSIS_HEIGHTS - 1) i = MSIS_HEIGHTS - 1;
    if (i < 0) i = 0;
    const double phiDeg = phi * msisDegree;
    // 45 degrees gives j = 13, the column at 40 degrees, and v = 0.5.
    int j = static_cast<int>((phiDeg + 90.0) * 0.1);
    if (j < 0) j = 0;
    if (j > MSIS_LATITUDES - 1) j = MSIS_LATITUDES - 1;
    const double u = hk - (i - 1);
    const double v = (phiDeg - (10.0 * j - 90.0)) / 10.0;
    double t1, p1, t2, p2;
    msisCellValues(s.days[0], i, j, u, v, &t1, &p1);
    msisCellValues(s.days[1], i, j, u, v, &t2, &p2);
    double span = s.dayNumbers[1] - s.dayNumbers[0];
    // Across the year end the span is 1 - 361 + 365 = 5 days, so day 363 gets weight 2 / 5 = 0.4.
    // Elsewhere the span is 10 days.
    if (span < 0) span += 365.0;
    const double w = (day - s.dayNumbers[0]) / span;
    const double tt = t1 + (t2 - t1) * w;
    const double pp = p1 + (p2 - p1) * w;
    if (t) *t = tt;
    if (p) *p = pp;
    if (e) *e = hk > 16.0 ? 0.0 : met_saturation_pressure(tt) * (0.5 - 0.03125 * hk);
    return 0;
}

void msis_free()
{
    MsisState& s = msisState();
    std::free(s.cells);
    // Back to null cells and days of -1, so the next load allocates again and cannot use the freed
    // rows.
    s = MsisState{};
}

void msis_loaded_days(int* first, int* second)
{
    if (first) *first = msisState().dayNumbers[0];
    if (second) *second = msisState().dayNumbers[1];
}
