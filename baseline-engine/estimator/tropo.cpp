// The slant delay and the mapping functions of the troposphere models.
#include "baseline-engine/estimator/tropo.h"

#include "baseline-engine/estimator/caltime.h"
#include "baseline-engine/estimator/msis90.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>

namespace {

constexpr double tropoPi = 3.14159265358979323846;
// Multiplying by this turns radians into degrees. Angles arrive in radians, while the Niell and
// Saastamoinen tables and the Black terms need degrees.
constexpr double tropoDegree = 180.0 / tropoPi;

// Niell (1996): hydrostatic average (a, b, c), its seasonal amplitude (a, b, c) and wet (a, b, c)
// at 15, 30, 45, 60 and 75 degrees of latitude.
const double niellAverage[5][3] = {
    {1.2769934e-3, 2.9153695e-3, 62.610505e-3}, {1.2683230e-3, 2.9152299e-3, 62.837393e-3},
    {1.2465397e-3, 2.9288445e-3, 63.721774e-3}, {1.2196049e-3, 2.9022565e-3, 63.824265e-3},
    {1.2045996e-3, 2.9024912e-3, 64.258455e-3},
};
// Rows follow the latitudes of niellAverage. The zero first row means that at 15 degrees or less
// the season has no effect.
const double niellAmplitude[5][3] = {
    {0.0, 0.0, 0.0},
    {1.2709626e-5, 2.1414979e-5, 9.0128400e-5},
    {2.6523662e-5, 3.0160779e-5, 4.3497037e-5},
    {3.4000452e-5, 7.2562722e-5, 84.795348e-5},
    {4.1202191e-5, 11.723375e-5, 170.37206e-5},
};
const double niellWet[5][3] = {
    {5.8021897e-4, 1.4275268e-3, 4.3472961e-2}, {5.6794847e-4, 1.5138625e-3, 4.6729510e-2},
    {5.8118019e-4, 1.4572752e-3, 4.3908931e-2}, {5.9727542e-4, 1.5007428e-3, 4.4626982e-2},
    {6.1641693e-4, 1.7599082e-3, 5.4736038e-2},
};
// The a, b and c of the height correction in mapping_niell, applied to the dry value only.
const double niellHeight[3] = {0.0000253, 0.00549, 0.00114};

// z (deg), dR at sea level (m), reduction height (m).
const double saastTable[14][3] = {
    {50, 0, 4400},         {60, 0.003, 4600},     {66, 0.006, 4800},   {70, 0.012, 4600}, {73, 0.020, 4900},
    {75, 0.031, 4900},     {76, 0.039, 4900},     {77, 0.050, 4900},   {78, 0.065, 5080}, {78.5, 0.075, 5120},
    {79, 0.087, 5200},     {79.5, 0.102, 5220},   {79.75, 0.111, 5240}, {80, 0.121, 5260},
};

void tropoRefractivity(double t, double p, double e, double* nd, double* nw)
{
    *nd = t != 0.0 ? 77.64 * p / t : 0.0;
    *nw = t != 0.0 ? (371780.0 / t - 12.94) * e / t : 0.0;
}

} // namespace

void zenith_hopfield(double h, double t, double p, double e, double* dry, double* wet)
{
    double nd, nw;
    tropoRefractivity(t, p, e, &nd, &nw);
    if (nd < 0.0) nd = 0.0;
    if (nw < 0.0) nw = 0.0;
    // Top of the dry layer in metres, rising with the surface temperature: T = 288.15 gives about
    // 42365, and with nd = 273.0 a dry delay of about 2.31 m. The station height only switches a
    // layer off once the station is at or above its top; otherwise it acts through t, p and e.
    const double hd = 148.72 * (t - 273.16) + 40136.0;
    const double hw = 11000.0;
    *dry = hd > h ? 0.0000002 * nd * hd : 0.0;
    *wet = h < 11000.0 ? 0.0000002 * nw * hw : 0.0;
}

// The layer height 11385 p / nd is chosen so that nd cancels, leaving 0.002277 p, the same dry
// value as zenith_saastamoinen. The test on nw also keeps T = 0 away from 1255 / t, since
// tropoRefractivity returns 0 then. mapping_goad_goodman uses the same layer heights, so change
// both together.
void zenith_refractivity(double t, double p, double e, double* dry, double* wet)
{
    double nd, nw;
    tropoRefractivity(t, p, e, &nd, &nw);
    *dry = nd > 0.0 ? 0.0000002 * nd * (11385.0 * p / nd) : 0.0;
    *wet = nw > 0.0 ? 0.0000002 * nw * (11385.0 * (1255.0 / t + 0.05) * e / nw) : 0.0;
}

void zenith_saastamoinen(double t, double p, double e, double* dry, double* wet)
{
    *dry = 0.002277 * p;
    *wet = 0.002277 * (1255.0 / t + 0.05) * e;
}

// The constants under the roots keep the sine above zero at the horizon: elevation 0 gives about
// 22.9 dry and 38.2 wet instead of infinity.
void mapping_hopfield(double elevation, double* dry, double* wet)
{
    *dry = 1.0 / std::sin(std::sqrt(elevation * elevation + 0.001903858874));
    *wet = 1.0 / std::sin(std::sqrt(elevation * elevation + 0.0006853891946));
}

void mapping_black(double elevation, double r, double t, double* dry, double* wet)
{
    // The empirical terms take the elevation in degrees, while the cosines below need it in
    // radians.
    const double ed = elevation * tropoDegree;
    const double lc = 0.167 - (0.076 + 0.00015 * (t - 273.0)) * std::exp(-0.3 * ed);
    // The divisor is above 1 for ordinary temperatures, so cd and cw stay below 1 and the square
    // roots below do not reach zero at the horizon. At the zenith both cosines are 0 and the
    // result is 1 less a tail of about 0.00024.
    const double cd = std::cos(elevation) / (1.0 + lc * (148.72 * (t - 273.16) + 40136.0) / r);
    const double cw = std::cos(elevation) / (1.0 + lc * 11000.0 / r);
    const double tail = 1.92 / (ed * ed + 0.6);
    *dry = 1.0 / std::sqrt(1.0 - cd * cd) - tail;
    *wet = 1.0 / std::sqrt(1.0 - cw * cw) - tail;
}

// Integrates the refractivity profile n (1 + a s + b s^2)^4 along the path, with s the distance
// from the station, and divides by the same layer's zenith delay. Since n cancels, it affects the
// result only through the layer height. At the zenith a = -1/h, b is practically 0 and the path is
// h long, so the sum is h/5 and the mapping is 1.
void mapping_goad_goodman(double elevation, double r, double t, double p, double e, double* dry, double* wet)
{
    double nd, nw;
    tropoRefractivity(t, p, e, &nd, &nw);
    const double hd = nd > 0.0 ? 11385.0 * p / nd : 0.0;
    const double hw = nw > 0.0 ? 11385.0 * (1255.0 / t + 0.05) * e / nw : 0.0;
    double hopDry, hopWet;
    // Both outputs get the Hopfield value first, so each continue in the loop leaves a usable
    // mapping behind.
    mapping_hopfield(elevation, &hopDry, &hopWet);
    *dry = hopDry;
    *wet = hopWet;
    const double se = std::sin(elevation);
    const double ce2 = std::cos(elevation) * std::cos(elevation);
    const double n[2] = {nd, nw};
    const double hl[2] = {hd, hw};
    double* out[2] = {dry, wet};
    for (int k = 0; k < 2; ++k) {
        const double h = hl[k];
        // Written as a negated comparison so that NaN is skipped as well; the tests on sq and rr
        // work the same way.
        if (!(h > 0.0)) continue;
        const double zenith = 0.0000002 * n[k] * h;
        if (zenith == 0.0) continue;
        const double a = -se / h;
        const double b = -ce2 / (2.0 * r * h);
        // Triangle through the earth's centre: rr is the distance from the station, at radius r,
        // to the sphere of radius r + h along the elevation. Straight up it reduces to h.
        const double sq = (r + h) * (r + h) - ce2 * r * r;
        if (!(sq > 0.0)) continue;
        const double rr = std::sqrt(sq) - r * se;
        if (!(rr > 0.0)) continue;
        const double a2 = a * a;
        double pw = rr;
        double sum = rr;
        // From here pw holds the next power of rr at each step, and each term is the integral of
        // one coefficient of the expanded fourth power. The order matters, because every sum line
        // relies on the multiplication just before it.
        pw *= rr;
        sum += 4.0 * a * pw / 2.0;
        pw *= rr;
        sum += (6.0 * a2 + 4.0 * b) * pw / 3.0;
        pw *= rr;
        sum += 4.0 * a * (a2 + 3.0 * b) * pw / 4.0;
        pw *= rr;
        sum += (a2 * a2 + 12.0 * a2 * b + 6.0 * b * b) * pw / 5.0;
        pw *= rr;
        sum += 4.0 * a * b * (a2 + 3.0 * b) * pw / 6.0;
        pw *= rr;
        sum += b * b * (6.0 * a2 + 4.0 * b) * pw / 7.0;
        pw *= rr;
        sum += 4.0 * a * b * b * b * pw / 8.0;
        pw *= rr;
        sum += b * b * b * b * pw / 9.0;
        *out[k] = 0.000001 * n[k] * sum / zenith;
    }
}

// The numerator is the denominator's value at s = 1, so the zenith maps to exactly 1. With
// positive coefficients the result stays finite as s goes to 0, unlike 1 / s.
double mapping_continued_fraction(double s, double a, double b, double c)
{
    return (1.0 + a / (1.0 + b / (1.0 + c))) / (s + a / (s + b / (s + c)));
}

void mapping_niell(double latitude, double h, double elevation, double day, double* dry, double* wet)
{
    const double phi = std::fabs(latitude) * tropoDegree;
    // The southern hemisphere uses the same table rows with the season moved by 182.625 days, half
    // of the 365.25-day cycle. On day 28 in the north the phase is 1 and the full amplitude is
    // subtracted.
    const double phase = std::cos((day - (latitude < 0.0 ? 210.625 : 28.0)) * 0.01720242384);
    double hc[3], wc[3];
    auto rowAt = [&](int i, int k, double* hv, double* wv) {
        *hv = niellAverage[i][k] - niellAmplitude[i][k] * phase;
        *wv = niellWet[i][k];
    };
    for (int k = 0; k < 3; ++k) {
        if (phi <= 15.0) {
            rowAt(0, k, &hc[k], &wc[k]);
        } else if (phi >= 75.0) {
            rowAt(4, k, &hc[k], &wc[k]);
        } else {
            // Here phi lies strictly between 15 and 75, so i is 0 to 3 and row i + 1 exists.
            // Latitude 52 gives i = 2, the 45-degree row, and f = 7/15. The cap guards against a
            // quotient rounded up to 5.
            int i = static_cast<int>(phi / 15.0) - 1;
            if (i > 3) i = 3;
            const double f = (phi - 15.0 * (i + 1)) / 15.0;
            double h0, w0, h1, w1;
            rowAt(i, k, &h0, &w0);
            rowAt(i + 1, k, &h1, &w1);
            hc[k] = h0 + (h1 - h0) * f;
            wc[k] = w0 + (w1 - w0) * f;
        }
    }
    // The height term, with h in kilometres, is the excess of 1 / s over its own continued
    // fraction. Both are 1 at the zenith, so the correction vanishes there.
    const double s = std::sin(elevation);
    *dry = mapping_continued_fraction(s, hc[0], hc[1], hc[2]) +
           h * 0.001 * (1.0 / s - mapping_continued_fraction(s, niellHeight[0], niellHeight[1], niellHeight[2]));
    *wet = mapping_continued_fraction(s, wc[0], wc[1], wc[2]);
}

void saastamoinen_corrections(double h, double elevation, double* b, double* dr)
{
    double bb = 1.156 * std::exp(-0.000142653 * h);
    if (bb < 0.0) bb = 0.0;
    *b = bb;
    const double z = 90.0 - elevation * tropoDegree;
    // Returning here also guarantees that z is beyond the first row when the search below starts
    // at row 1.
    if (z <= 50.0) {
        *dr = 0.0;
        return;
    }
    // Stops at the first row beyond z, or at the last row, so a z above 80 is extrapolated from
    // the last interval. z = 72 falls between 70 and 73: f = 2/3, a sea-level dR of 0.0173 m and a
    // reduction height of 4800 m.
    int i = 1;
    while (i < 13 && !(saastTable[i][0] > z)) ++i;
    const double f = (z - saastTable[i - 1][0]) / (saastTable[i][0] - saastTable[i - 1][0]);
    const double dr0 = saastTable[i - 1][1] + (saastTable[i][1] - saastTable[i - 1][1]) * f;
    const double hs = saastTable[i - 1][2] + (saastTable[i][2] - saastTable[i - 1][2]) * f;
    *dr = dr0 * std::exp(-h / hs);
}

double mapping_cosecant(double elevation)
{
    // The lower clamp also takes in zero and negative elevations, so the result runs from 1 to
    // about 206000.
    if (elevation < 0.000004848) elevation = 0.000004848;
    if (elevation > tropoPi / 2.0) elevation = tropoPi / 2.0;
    return 1.0 / std::sin(elevation);
}

int tropo_delay(std::uint8_t observedMets, std::int16_t model, std::uint32_t key, const double position[3],
                const double xyz[3], const GpsTime* time, double elevation, double* delay, double* wetMap)
{
    const double r2 = xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2];
    if (r2 == 0.0) {
        *delay = 0.0;
        *wetMap = 0.0;
        return 0;
    }
    const double h = position[2];
    // Distance from the earth's centre less the height, taken as the radius below the station; the
    // zenith and mapping calls share it.
    const double r = std::sqrt(r2) - h;
    double t, p, e, dz, wz;
    if (tropo_zenith_delays(observedMets, model, key, position, r, time, &t, &p, &e, &dz, &wz) != 0) {
        trace_error("tropo", __LINE__);
        return -1;
    }
    if (model == TROPO_SAASTAMOINEN) {
        // The station's zenith delays are kept up to date even for a path too low to map.
        if (elevation < TROPO_SAASTAMOINEN_MIN_ELEVATION) {
            trace_error("tropo", __LINE__);
            return -1;
        }
        double b, dr;
        saastamoinen_corrections(h, elevation, &b, &dr);
        // The elevation limit above keeps s well away from zero. This model corrects the summed
        // zenith delays with B and dR instead of using separate dry and wet mappings, so the wet
        // mapping value handed back is plain 1 / s.
        const double s = std::sin(elevation);
        const double cot = std::cos(elevation) / s;
        *delay = (dz + wz - 0.002277 * b * cot * cot) / s + dr;
        *wetMap = 1.0 / s;
        return 0;
    }
    double md, mw;
    // TROPO_NONE is not singled out and takes the default branch like Hopfield. Black and Niell
    // have only their own mappings; their zenith delays come from the Hopfield branch of
    // tropo_zenith_delays.
    switch (model) {
    case TROPO_GOAD_GOODMAN:
        mapping_goad_goodman(elevation, r, t, p, e, &md, &mw);
        break;
    case TROPO_BLACK:
        mapping_black(elevation, r, t, &md, &mw);
        break;
    case TROPO_NIELL:
        mapping_niell(position[0], h, elevation, met_day_of_year(time), &md, &mw);
        break;
    default:
        mapping_hopfield(elevation, &md, &mw);
        break;
    }
    *delay = md * dz + mw * wz;
    *wetMap = mw;
    return 0;
}
