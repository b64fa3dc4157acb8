#pragma once
// The projection kinds other than transverse Mercator: the function table of each, and the
// helpers their modules share (instance pools, the common block head, height carrying).
#include "geodesy/engine/geo_projection.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>
#include <cstdint>

// Table of a kind (1 to 18 except 14); false for a kind these modules do not implement.
bool geo_projection_kind_table(std::int16_t kind, projection_functions* table);
// Clears the pools of every kind below (engine start-up and tests).
void geo_projection_kinds_reset();

void geo_albers_table(projection_functions* table);      // 1
void geo_cassini_table(projection_functions* table);     // 2
void geo_krovak_table(projection_functions* table);      // 3
void geo_lcc_table(projection_functions* table);         // 4
void geo_mercator_table(projection_functions* table);    // 5
void geo_nzmg_table(projection_functions* table);        // 6
void geo_occ_table(projection_functions* table);         // 7
void geo_omerc_table(projection_functions* table);       // 8
void geo_ostereo_table(projection_functions* table);     // 9
void geo_plane_table(projection_functions* table);       // 10
void geo_pstereo_table(projection_functions* table);     // 11
void geo_rdstereo_table(projection_functions* table);    // 12
void geo_sitecal_table(projection_functions* table);     // 13
void geo_ukgrid_table(projection_functions* table);      // 15
void geo_denmark_table(projection_functions* table);     // 16
void geo_hungarian_table(projection_functions* table);   // 17
void geo_dstereo_table(projection_functions* table);     // 18

void geo_albers_reset();
void geo_cassini_reset();
void geo_lcc_reset();
void geo_mercator_reset();
void geo_occ_reset();
void geo_omerc_reset();
void geo_ostereo_reset();
void geo_plane_reset();
void geo_pstereo_reset();
void geo_sitecal_reset();
void geo_ukgrid_reset();
void geo_denmark_reset();
void geo_hungarian_reset();
void geo_dstereo_reset();

// ---- Denmark zone polynomials -------------------------------------------------------------------
// The polynomial tables of the Danish zones are data of the installation: opening a zone without
// tables reads the zone table file GEO_DENMARK_TABLE_FILE from the engine's data directories
// (each table there is its zone, its direction 1 or -1, then the table below; the tables must be
// the zones' own: degree, first coefficient, references). Without the file opening fails with
// GEO_DENMARK_ERR_NO_TABLES, with a file that is not whole or not the zones' with
// GEO_DENMARK_ERR_BAD_TABLES.
// A table is (n, coefficients of output 1, reference of input 1, coefficients of output 2,
// reference of input 2): 2m + 1 doubles with m = (n + 1)(n + 2)/2 + 1. Each window is the open
// range of the table's inputs (south/north of input 1, then of input 2).
inline constexpr std::int16_t GEO_DENMARK_ERR_NO_TABLES = -2905;
inline constexpr std::int16_t GEO_DENMARK_ERR_BAD_TABLES = -2906;
inline constexpr const char* GEO_DENMARK_TABLE_FILE = "denmark_zones.txt";
struct geo_denmark_zone_tables {
    const double* forward = nullptr;
    std::size_t forward_count = 0;
    double forward_window[4] = {};
    const double* reverse = nullptr;
    std::size_t reverse_count = 0;
    double reverse_window[4] = {};
};
// Installs (copies) the tables of zone 1, 2 or 3; null tables remove them. -22 for another zone
// or a table whose length does not match its degree.
std::int16_t geo_denmark_set_zone_tables(int zone, const geo_denmark_zone_tables* tables);
// The zone polynomial: direction 1 forward (UTM to zone grid), -1 reverse. 0, -1 (no direction or
// the check back missed by 0.06 m or more), -2 (outside the window), or GEO_DENMARK_ERR_NO_TABLES.
std::int16_t geo_denmark_zone_polynomial(double x, double y, double* out_x, double* out_y, int zone, int direction);

// ---- helpers shared by the kinds ------------------------------------------------------------------
namespace geokind {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kToDegrees = 57.29577951308232;
inline constexpr double kToRadians = 0.017453292519943295;

// Into -pi..pi, one step.
inline double wrap(double x)
{
    if (x > kPi)
        return x - 2 * kPi;
    if (x < -kPi)
        return x + 2 * kPi;
    return x;
}

inline void carry(const geo_position* in, grid_position* out)
{
    out->height = in->height;
    out->orthometric_height = in->orthometric_height;
    out->height_valid = in->height_valid;
    out->orthometric_valid = in->orthometric_valid;
}

inline void carry(const grid_position* in, geo_position* out)
{
    out->height = in->height;
    out->orthometric_height = in->orthometric_height;
    out->height_valid = in->height_valid;
    out->orthometric_valid = in->orthometric_valid;
}

// Height fields carried over, then the code of a conversion to geographic: 0, or `outside` for a
// latitude beyond the poles.
inline std::int16_t finish(const grid_position* in, geo_position* out, std::int16_t outside)
{
    carry(in, out);
    return out->latitude >= -kPi / 2 && out->latitude <= kPi / 2 ? 0 : outside;
}

// Fixed-point iteration of a latitude: `next` gives the next value from the current `phi` (which
// it reads through its capture), ten rounds at most; false when no step fell below 1e-15.
template <class Next>
bool settle(double& phi, Next next)
{
    for (int i = 0; i < 10; ++i) {
        const double value = next();
        const double step = value - phi;
        phi = value;
        if (std::fabs(step) < 1e-15)
            return true;
    }
    return false;
}

// Conformal (isometric) latitude helpers on an ellipsoid of eccentricity e, in forms that hold at
// both poles. psi = asinh(tan phi) - e atanh(e sin phi), from sin phi and cos phi.
inline double isometric(double s, double c, double e) { return std::asinh(s / c) - e * std::atanh(e * s); }

// cos(phi) cosh(psi(phi)), the ratio of the parallel's radius on the conformal sphere to its radius
// on the ellipsoid over a: finite and positive at both poles.
inline double conformalCosRatio(double s, double e)
{
    const double E = e * std::atanh(e * s), x = std::exp(E);
    return 0.5 * ((1 + s) / x + (1 - s) * x);
}

// tan phi from tau' = sinh psi, by Newton's method on tan phi (quadratic: a few steps reach the
// rounding floor). An infinite tau' gives itself (the pole).
inline double tanFromConformal(double taup, double e)
{
    if (!std::isfinite(taup) || e == 0)
        return taup;
    const double e2m = 1 - e * e;
    double tau = std::fabs(taup) > 70 ? taup * std::exp(e * std::atanh(e)) : taup / e2m;
    const double tolerance = 1.5e-9 * (std::fabs(taup) > 1 ? std::fabs(taup) : 1.0);
    for (int i = 0; i < 6; ++i) {
        const double tau1 = std::sqrt(1 + tau * tau);
        const double sig = std::sinh(e * std::atanh(e * tau / tau1));
        const double taupa = std::sqrt(1 + sig * sig) * tau - sig * tau1;
        const double step = (taup - taupa) * (1 + e2m * tau * tau) / (e2m * tau1 * std::sqrt(1 + taupa * taupa));
        tau += step;
        if (!(std::fabs(step) >= tolerance))
            break;
    }
    return tau;
}

// Newton's method on a forward mapping: improves (phi, lambda) until forward(phi, lambda) lies
// within 0.1 micrometre of (north, east). The Jacobian is taken by differences and kept for three steps
// (each step then costs one forward evaluation). `forward(phi, lambda, n, e)` answers false where
// it has no value. False when the point is not reached in sixteen steps.
template <class Forward>
bool refineInverse(Forward forward, double north, double east, double& phi, double& lambda)
{
    constexpr double kStep = 1e-7, kSettled = 1e-7;
    double a11 = 0, a12 = 0, a21 = 0, a22 = 0, det = 0;
    for (int i = 0; i < 16; ++i) {
        double n0, e0;
        if (!forward(phi, lambda, n0, e0))
            return false;
        const double fn = n0 - north, fe = e0 - east;
        if (std::fabs(fn) < kSettled && std::fabs(fe) < kSettled)
            return true;
        if (i % 3 == 0) {
            double n1, e1, n2, e2;
            if (!forward(phi + kStep, lambda, n1, e1) || !forward(phi, lambda + kStep, n2, e2))
                return false;
            a11 = (n1 - n0) / kStep;
            a12 = (n2 - n0) / kStep;
            a21 = (e1 - e0) / kStep;
            a22 = (e2 - e0) / kStep;
            det = a11 * a22 - a12 * a21;
            if (!(std::fabs(det) > 0) || !std::isfinite(det))
                return false;
        }
        phi -= (a22 * fn - a12 * fe) / det;
        lambda -= (a11 * fe - a21 * fn) / det;
        if (!std::isfinite(phi) || !std::isfinite(lambda) || std::fabs(phi) > kPi)
            return false;
    }
    return false;
}

// A pool of five instance records, each with an `in_use` member.
template <class R, int N = 5>
struct Pool {
    R rec[N];

    int lowestFree() const { return geo_pool_free(rec); }
    // The open record of `instance`, or null with the bad-instance or the not-open code.
    R* open(std::int16_t instance, std::int16_t badCode, std::int16_t notOpenCode, std::int16_t& code)
    {
        return geo_pool_record(rec, instance, badCode, notOpenCode, code);
    }
    // The record of `instance` whatever its mark (conversion entries), null outside the pool.
    R* any(std::int16_t instance) { return instance >= 0 && instance < N ? &rec[instance] : nullptr; }
    void clear()
    {
        for (R& r : rec)
            r = R{};
    }
};

// The instance pool of one kind and the table entries every kind answers alike. `Bad` and
// `NotOpen` are the kind's codes for an instance outside the pool and for one not open.
template <class R, std::int16_t Bad, std::int16_t NotOpen>
struct Kind {
    static Pool<R>& pool()
    {
        static Pool<R> instances;
        return instances;
    }
    static R* find(std::int16_t instance, std::int16_t& code) { return pool().open(instance, Bad, NotOpen, code); }
    static std::int16_t close(std::int16_t instance) { return geo_pool_close(pool().rec, instance, Bad, NotOpen); }
    // For the kinds whose block is the common head alone, held in `params`.
    static std::int16_t writeHead(std::int16_t instance, std::uint8_t* dest, std::uint8_t)
    {
        std::int16_t code;
        const R* r = find(instance, code);
        if (!r)
            return code;
        geo_projection_write_head(dest, r->params);
        return 0;
    }
    static void* headAddress(std::int16_t instance, std::int16_t index)
    {
        R* r = pool().any(instance);
        return r && index >= 0 && index < 5 ? &r->params[index] : nullptr;
    }
};

// The kinds whose values are all fixed read nothing of their 50-byte block; the cursor moves past
// it (or to the end of a shorter block).
inline void skipFixedBlock(geo_block* block)
{
    const std::size_t n = block->remaining() < 50 ? block->remaining() : 50;
    block->skip(n);
}

// Ellipsoid values of a slot.
struct Ellipsoid {
    double a = 0, b = 0, e = 0, e2 = 0;
};
inline bool slotEllipsoid(std::int16_t slot, Ellipsoid& out)
{
    const geo_slot* s = geo_slot_record(slot);
    if (!s)
        return false;
    out.a = s->semi_major;
    out.b = s->semi_minor;
    out.e = s->eccentricity;
    out.e2 = s->eccentricity_squared;
    return true;
}

} // namespace geokind
