// Surface meteorology values: the source dispatcher and the two observed record makers.
#include "baseline-engine/estimator/met.h"

#include "baseline-engine/estimator/msis90.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>

namespace {

// Both record makers add this offset to Celsius readings. metSteamPoint lies exactly 100 above it,
// so the two constants have to be changed together.
constexpr double metKelvin = 273.16;
constexpr double metSteamPoint = 373.16;
constexpr double metSteamPressure = 1013.246;

} // namespace

int met_surface_values(std::int32_t source, std::uint32_t key, const GpsTime* time, const double position[3],
                       double r, double* t, double* p, double* e)
{
    const double h = position[2];
    switch (source) {
    case MET_UPPER_ATMOSPHERE:
        return msis_met(time, position, r, t, p, e);
    case MET_OBSERVED: {
        const MetRecord* a = nullptr;
        const MetRecord* b = nullptr;
        met_bracket(key, time, &a, &b);
        if (!a || !b) return 0;
        const std::int32_t dt = gps_time_diff_int(&b->time, &a->time);
        // A time at or outside the ends of the stored span gets one record for both ends, so dt is
        // 0 and its values are used unchanged; the test also keeps the division below from
        // dividing by zero.
        if (dt != 0) {
            // The cast makes this a floating-point division. A quarter of the way between the
            // records g is 0.25, so temperatures of 280 and 284 give 281.
            const double g = static_cast<double>(gps_time_diff_int(time, &a->time)) / dt;
            *t = a->t + (b->t - a->t) * g;
            *p = a->p + (b->p - a->p) * g;
            *e = a->e + (b->e - a->e) * g;
        } else {
            *t = a->t;
            *p = a->p;
            *e = a->e;
        }
        return 0;
    }
    // Pressure and vapour pressure fall off exponentially with height while the temperature stays
    // fixed. At height 0 the pressure is 980, at 8000 about 360.5.
    case MET_SIMPLE_ATMOSPHERE:
        *t = 288.15;
        *p = 980.0 * std::exp(-h / 8000.0);
        *e = 0.75 * std::exp(-h / 2000.0) * met_saturation_pressure(288.15);
        return 0;
    default:
        return std_atmosphere(h, t, p, e);
    }
}

int met_has_data(std::uint32_t key)
{
    const MetStore* s = met_store_find(key);
    return s && s->count > 0 ? 1 : 0;
}

int met_store_relative_humidity(std::uint32_t key, const GpsTime* time, double dryC, double humidity,
                                double pressure)
{
    struct Reading {
        double t, humidity, pressure;
    } const reading{dryC + metKelvin, humidity, pressure};
    // The lambda captures nothing, so it converts to the plain function pointer the store takes,
    // and the reading travels through context. It runs, if at all, before met_add_made_record
    // returns, so a local reading is enough. For a time already held it does not run and the
    // result is still 0.
    const auto make = [](const void* context, double* t, double* p, double* e) {
        const Reading& r = *static_cast<const Reading*>(context);
        *t = r.t;
        *p = r.pressure;
        *e = met_saturation_pressure(r.t) * r.humidity;
    };
    if (met_add_made_record(key, time, make, &reading) != 0) {
        trace_error("met", __LINE__);
        return -1;
    }
    return 0;
}

double met_goff_gratch(double tw)
{
    // At tw = 373.16 the ratio and both exponentials are 1, the outer exponent is 0 and the result
    // is exactly metSteamPressure.
    const double r = metSteamPoint / tw;
    const double f = std::exp(-8.03945 * (r - 1.0));
    const double g = std::exp(26.12055 * (1.0 - tw / metSteamPoint));
    return metSteamPressure * std::pow(r, 5.02808) *
           std::exp(-(18.19728 * (r - 1.0) + 0.0187265 * (1.0 - f) + 3.1813e-7 * (g - 1.0)));
}

int met_store_wet_bulb(std::uint32_t key, const GpsTime* time, double dryC, double wetC, double pressure)
{
    struct Reading {
        double tw, t, pressure;
    } const reading{wetC + metKelvin, dryC + metKelvin, pressure};
    // The vapour pressure is the saturation pressure at the wet-bulb temperature less a term
    // proportional to the difference of the two readings and to the pressure. With equal readings
    // that term is 0.
    const auto make = [](const void* context, double* t, double* p, double* e) {
        const Reading& r = *static_cast<const Reading*>(context);
        *t = r.t;
        *p = r.pressure;
        *e = met_goff_gratch(r.tw) - 0.00045 * (1.0 + 0.001168 * r.tw) * (r.t - r.tw) * r.pressure;
    };
    if (met_add_made_record(key, time, make, &reading) != 0) {
        trace_error("met", __LINE__);
        return -1;
    }
    return 0;
}
