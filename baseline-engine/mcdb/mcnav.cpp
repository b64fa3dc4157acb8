// Single-point code navigation of an epoch.
#include "baseline-engine/mcdb/mcnav.h"

#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/observations/orbit.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mcnav_impl {

constexpr const char* kPrefix = "MCNAV    : ";
constexpr double kF1Sq = 2.4819481764e18;
constexpr double kF2Sq = 1.50700176e18;
constexpr double kDegrees = 57.295779513082;
constexpr int kLogLevel = 10;

struct State {
    double last[3] = {0, 0, 0};
    bool factors = false;
    double a = 0;
    double b = 0;
};

State& state()
{
    static State s;
    return s;
}

// Weights of the ionosphere-free combination, worked out once: a is about 2.5457 and b about
// -1.5457. They add up to 1, so a shift common to both codes passes through at full size.
void factors(double* a, double* b)
{
    State& s = state();
    if (!s.factors) {
        s.a = kF1Sq / (kF1Sq - kF2Sq);
        s.b = -kF2Sq / (kF1Sq - kF2Sq);
        s.factors = true;
    }
    *a = s.a;
    *b = s.b;
}

// Clears the phase, C/A and P bits on both frequencies but leaves the measured values;
// mcnav_select_code then reports kind 0.
void dropSv(SvObs* e, const GpsTime& t)
{
    log_printf(kLogLevel, "%s%s %d %.3f\n", kPrefix, res_string(734), e->sv, t.seconds);
    e->l1Flags &= static_cast<std::uint8_t>(~0x31);
    e->l2Flags &= static_cast<std::uint8_t>(~0x31);
}

void clearAll(ObsEpoch* epoch)
{
    for (int i = 0; i < epoch->count; ++i) {
        epoch->entries[i].l1Flags &= static_cast<std::uint8_t>(~0x31);
        epoch->entries[i].l2Flags &= static_cast<std::uint8_t>(~0x31);
    }
}

int fail(const ObsEpoch* epoch, const char* reason)
{
    log_printf(kLogLevel, "%s%s %.3f %s\n", kPrefix, res_string(730), epoch->time.seconds, reason);
    return -1;
}

// Whole milliseconds of range in a residual, halves away from zero; a residual beyond any jump a
// receiver makes (or not a number) counts as a jump too large to repair.
int jumpMs(double v)
{
    // One millisecond is 299792.458 m, so a residual of 599000 m gives 1.998 and returns 2.
    const double j = std::round(v * 1000.0 / MCNAV_C);
    // The negated comparison also catches NaN, for which the cast to int would be undefined.
    if (!(std::fabs(j) < 1e6)) return 1000000;
    return static_cast<int>(j);
}

bool finite4(const double* x)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

// Adds the row's product with itself to the packed lower triangle. The diagonal sits at 0, 2, 5
// and 9; with n = 3 the clock elements 6 to 9 stay untouched.
void addRow(double* normal, const double* row, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) normal[i * (i + 1) / 2 + j] += row[i] * row[j];
}

// Up, north and east of d at the latitude and longitude; elevation and azimuth (rad).
void elevationAzimuth(double lat, double lon, const double d[3], double r, double* el, double* az)
{
    const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
    const double up = cl * co * d[0] + cl * so * d[1] + sl * d[2];
    const double north = -sl * co * d[0] - sl * so * d[1] + cl * d[2];
    const double east = -so * d[0] + co * d[1];
    // Rounding can push up / r slightly past 1, where asin gives NaN.
    double e = std::asin(std::clamp(up / r, -1.0, 1.0));
    // A satellite below the horizon is put at elevation 0, which keeps the tropospheric divisor in
    // mcnav_solve_epoch at 0.026 or more.
    e = std::clamp(e, 0.0, M_PI / 2);
    double a = (north == 0 && east == 0) ? 0.0 : std::atan2(east, north);
    *el = e;
    *az = std::clamp(a, -M_PI, M_PI);
}

}  // namespace mcnav_impl


void mcnav_set_last_position(double x, double y, double z)
{
    using namespace mcnav_impl;
    State& s = state();
    s.last[0] = x;
    s.last[1] = y;
    s.last[2] = z;
}

void mcnav_reset_state() { using namespace mcnav_impl; state() = State{}; }

// P code wins over C/A on each frequency. The correction is stored in the entry, so a later call
// with 0 returns the repaired code.
void mcnav_select_code(SvObs* e, double* pseudorange, int* kind, double correction)
{
    using namespace mcnav_impl;
    double l1 = 0, l2 = 0;
    bool has1 = false, has2 = false;
    if (e->l1Flags & SVOBS_P_CODE) {
        if (correction != 0) e->l1P += correction;
        l1 = e->l1P;
        has1 = true;
    } else if (e->l1Flags & SVOBS_CA_CODE) {
        if (correction != 0) e->l1Ca += correction;
        l1 = e->l1Ca;
        has1 = true;
    }
    if (e->l2Flags & SVOBS_P_CODE) {
        if (correction != 0) e->l2P += correction;
        l2 = e->l2P;
        has2 = true;
    } else if (e->l2Flags & SVOBS_CA_CODE) {
        if (correction != 0) e->l2C += correction;
        l2 = e->l2C;
        has2 = true;
    }
    double a, b;
    factors(&a, &b);
    int k = 0;
    double p = 0;
    if (has1 && has2) {
        // With L1 = 20000005 m and L2 = 20000008 m this gives 20000005 - 1.5457 * 3 = 20000000.36
        // m.
        p = a * l1 + b * l2;
        k = 6;
    } else if (has1) {
        p = l1;
        k = 1;
    } else if (has2) {
        p = l2;
        k = 2;
    }
    if (pseudorange) *pseudorange = p;
    if (kind) *kind = k;
}

// Takes the Cholesky factor, inverts it and multiplies the inverse by its transpose. For n = 2,
// {4, 2, 3} becomes {2, 1, 1.414}, then {0.5, -0.354, 0.707} and finally {0.375, -0.25, 0.5}. A
// refused pivot leaves the array partly overwritten.
int mcnav_invert_packed(int n, double* a)
{
    using namespace mcnav_impl;
    if (n <= 0 || !a) return 1;
    auto at = [](int i, int j) { return i * (i + 1) / 2 + j; };
    // Cholesky factor L (lower) in place.
    for (int j = 0; j < n; ++j) {
        double d = a[at(j, j)];
        for (int k = 0; k < j; ++k) d -= a[at(j, k)] * a[at(j, k)];
        if (!(d > 0)) return j + 1;
        const double l = std::sqrt(d);
        a[at(j, j)] = l;
        for (int i = j + 1; i < n; ++i) {
            double s = a[at(i, j)];
            for (int k = 0; k < j; ++k) s -= a[at(i, k)] * a[at(j, k)];
            if (l == 0) return j + 1;
            a[at(i, j)] = s / l;
        }
    }
    // The inverse of L in place (lower).
    for (int j = 0; j < n; ++j) {
        a[at(j, j)] = 1.0 / a[at(j, j)];
        // Columns must go left to right: a(i, k) and a(i, i) still belong to L here, while a(k, j)
        // already belongs to the inverse.
        for (int i = j + 1; i < n; ++i) {
            double s = 0;
            for (int k = j; k < i; ++k) s -= a[at(i, k)] * a[at(k, j)];
            a[at(i, j)] = s / a[at(i, i)];
        }
    }
    // A^-1 = L^-T L^-1: element (i, j), j <= i, is the sum over k >= i of M(k, i) M(k, j).
    std::vector<double> m(a, a + n * (n + 1) / 2);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0;
            for (int k = i; k < n; ++k) s += m[at(k, i)] * m[at(k, j)];
            a[at(i, j)] = s;
        }
    return 0;
}

// Iterated least squares for X, Y, Z and the receiver clock in metres, at most eleven passes.
// Three satellites borrow the start's distance from the Earth's centre as a fourth equation; one
// or two hold the position and solve for the clock. On failure the epoch's position, clock and
// PDOP stay as they were, though its codes may already be repaired or dropped.
int mcnav_solve_epoch(ObsEpoch* epoch)
{
    using namespace mcnav_impl;
    if (!epoch) return -1;
    const GpsTime t = epoch->time;
    const int count = std::min<int>(epoch->count, OBSEPOCH_ENTRIES);
    double pr[OBSEPOCH_ENTRIES] = {};
    int kind[OBSEPOCH_ENTRIES] = {};
    double delay[OBSEPOCH_ENTRIES] = {};
    int jump[OBSEPOCH_ENTRIES] = {};
    bool used[OBSEPOCH_ENTRIES] = {};
    int q0 = 0;
    for (int i = 0; i < count; ++i) {
        mcnav_select_code(&epoch->entries[i], &pr[i], &kind[i], 0);
        if (kind[i]) ++q0;
    }
    if (q0 == 0) return fail(epoch, "No valid code observations");
    double start[3];
    // A coordinate of exactly 0 counts as unknown, and the last accepted position takes over.
    if (epoch->x != 0 && epoch->y != 0 && epoch->z != 0) {
        start[0] = epoch->x;
        start[1] = epoch->y;
        start[2] = epoch->z;
    } else {
        std::memcpy(start, state().last, sizeof start);
    }
    const double startClock = epoch->clock * MCNAV_C;
    bool hasStart = true;
    if (start[0] == 0 && start[1] == 0 && start[2] == 0) {
        if (q0 < 4) return fail(epoch, "No initial position & nSVs < 4");
        // With nothing known the iteration starts 1 km from the Earth's centre. hasStart turns off
        // the jump test and the fallback to a constrained or held position, since both need a real
        // start.
        start[0] = 1000;
        hasStart = false;
    }
    const double radius = std::sqrt(start[0] * start[0] + start[1] * start[1] + start[2] * start[2]);
    bool constraint = q0 == 3;
    bool hold = q0 <= 2;
    bool recomputeSat = true, recomputeAtm = true, rebuild = true;
    double m = 1e20;
    double rx[4] = {start[0], start[1], start[2], startClock};
    double normal[10] = {};
    double inverse[10] = {};
    double pSum = 0;
    double ssq = 0;
    int n = 0;
    double lat = 0, lon = 0, hgt = 0;
    for (int j = 0;; ++j) {
        double b[4] = {};
        ssq = 0;
        if (rebuild) std::memset(normal, 0, sizeof normal);
        if (recomputeAtm) {
            double geo[3] = {};
            cartesian_to_geodetic(1, rx, nullptr, WGS84_A, WGS84_B, geo, nullptr);
            lat = geo[0];
            lon = geo[1];
            // Near the Earth's centre the height is about -6377 km, and exp(0.00013346 * 6377000)
            // = exp(851) would overflow.
            hgt = std::clamp(geo[2], -5000.0, 85000.0);
        }
        n = 0;
        int k = 0;
        for (int i = 0; i < count; ++i) {
            SvObs& e = epoch->entries[i];
            used[i] = false;
            jump[i] = 0;
            if (!kind[i]) continue;
            if (recomputeSat) {
                double pos[3], clock = 0;
                if (sv_position_clock(e.sv, &t, pr[i] / MCNAV_C, rx[3] / MCNAV_C, nullptr, &clock, nullptr, pos, nullptr,
                                      nullptr) != 0) {
                    dropSv(&e, t);
                    kind[i] = 0;
                    continue;
                }
                e.x = pos[0];
                e.y = pos[1];
                e.z = pos[2];
                e.clock = clock;
            }
            const double d[3] = {e.x - rx[0], e.y - rx[1], e.z - rx[2]};
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (r == 0) continue;
            const double row[4] = {-d[0] / r, -d[1] / r, -d[2] / r, 1.0};
            if (recomputeAtm) {
                double el, az;
                elevationAzimuth(lat, lon, d, r, &el, &az);
                e.elevation = static_cast<float>(el * kDegrees);
                e.azimuth = static_cast<float>(az * kDegrees);
                double iono = 0;
                // Kind 6 is already free of the ionospheric delay. The delay grows with the
                // inverse square of the frequency, so for L2 alone it is scaled by (77/60)^2 =
                // 1.6469: 5 m become 8.23 m.
                if (kind[i] != 6) {
                    if (iono_delay(&t, lat, lon, az, el, &iono) != 0) iono = 0;
                    if (kind[i] == 2) iono *= 1.64694444444;
                }
                // At height 0 this is 2.36 m at the zenith and 93.2 m at the horizon.
                const double tropo = 2.4224 * std::exp(-0.00013346 * hgt) / (std::sin(el) + 0.026);
                delay[i] = iono + tropo;
            }
            const double v = pr[i] - r - delay[i] - rx[3] + e.clock * MCNAV_C;
            // Without a clock estimate a plain receiver clock offset would look like a jump. When
            // the epoch brings clock 0, the first adjustment supplies the estimate and the test
            // starts with the pass after it.
            if (hasStart && rx[3] != 0 && std::fabs(v) > MCNAV_HALF_MS) {
                jump[i] = jumpMs(v);
                if (jump[i] != 0) ++k;
            }
            for (int q = 0; q < 4; ++q) b[q] += v * row[q];
            if (rebuild) addRow(normal, row, 4);
            ssq += v * v;
            used[i] = true;
            ++n;
        }
        if (n == 0) return fail(epoch, "No valid code observations");
        if (n < 4 && !hasStart) return fail(epoch, "No initial position & nSVs < 4");
        // Satellites may have been lost in this pass, so the mode follows the count that is left.
        if (n == 3) constraint = true;
        if (n < 3) {
            hold = true;
            constraint = false;
        }
        // When only some satellites jump, their codes are repaired and the pass makes no
        // adjustment. When all of them jump, the offset is common and the clock unknown takes it
        // up.
        if (k > 0 && k < n) {
            for (int i = 0; i < count; ++i) {
                if (!used[i] || jump[i] == 0) continue;
                SvObs& e = epoch->entries[i];
                log_printf(kLogLevel, "%s%s %d %.3f %d\n", kPrefix, res_string(736), jump[i], t.seconds, e.sv);
                // A jump of 2 ms adds -599584.916 m to the stored code, which stays changed after
                // the call.
                mcnav_select_code(&e, &pr[i], &kind[i], -jump[i] * 0.001 * MCNAV_C);
                if (std::abs(jump[i]) > 10) {
                    dropSv(&e, t);
                    kind[i] = 0;
                }
            }
            recomputeSat = recomputeAtm = rebuild = true;
        } else {
            if (constraint) {
                const double r = std::sqrt(rx[0] * rx[0] + rx[1] * rx[1] + rx[2] * rx[2]);
                if (r > 0) {
                    const double row[4] = {rx[0] / r, rx[1] / r, rx[2] / r, 0.0};
                    const double v = radius - r;
                    for (int q = 0; q < 3; ++q) b[q] += v * row[q];
                    if (rebuild) addRow(normal, row, 3);
                    ssq += v * v;
                }
            }
            if (rebuild) {
                std::memcpy(inverse, normal, sizeof inverse);
                // A weight of 1e20 on X, Y and Z makes their steps practically 0 and leaves the
                // clock as the one free unknown.
                if (hold) inverse[0] = inverse[2] = inverse[5] = 1e20;
                if (mcnav_invert_packed(4, inverse) != 0) return fail(epoch, "Singularity");
            }
            auto at = [](int r, int c) { return r >= c ? r * (r + 1) / 2 + c : c * (c + 1) / 2 + r; };
            double dx[4] = {};
            m = 0;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) dx[r] += inverse[at(r, c)] * b[c];
                rx[r] += dx[r];
                m = std::max(m, std::fabs(dx[r]));
            }
            if (!finite4(rx)) return fail(epoch, "Singularity");
            pSum = inverse[0] + inverse[2] + inverse[5];
            // Residuals are formed anew in each pass, the rest only as needed: after a step of 50
            // m the satellite positions are recomputed, but the delays and the inverse are used
            // again.
            recomputeSat = m >= 10;
            recomputeAtm = rebuild = m >= 100;
            // pSum is the squared PDOP, so 400 means a PDOP of 20. The fallback goes from free to
            // constrained to held.
            if (pSum > 400) {
                bool changed = false;
                if (hasStart) {
                    if (constraint && hold) return fail(epoch, "Bad geometry");
                    if (constraint) {
                        hold = true;
                        constraint = false;
                    } else {
                        constraint = true;
                    }
                    changed = true;
                } else if (j > 0 && pSum > 4e6) {
                    // The first pass is exempt, as it sees the satellites from near the Earth's
                    // centre; after it the limit is a PDOP of 2000.
                    return fail(epoch, "Bad geometry & no initial position");
                }
                if (changed) {
                    // The step just made came from weak geometry and may have carried rx far away,
                    // so the new mode begins at the start position. The pass count runs on.
                    rx[0] = start[0];
                    rx[1] = start[1];
                    rx[2] = start[2];
                    rx[3] = startClock;
                    recomputeSat = recomputeAtm = rebuild = true;
                    // Keeps the convergence test from ending the loop on the abandoned step.
                    m = 1e20;
                }
            }
        }
        if (m <= 0.01 || j >= 10) break;
    }
    const double clock = rx[3] / MCNAV_C;
    const double rms = std::sqrt(ssq / n);
    if (rms > 200.0) {
        log_printf(kLogLevel, "%s%s %s %.3f\n", kPrefix, res_string(730), res_string(732), t.seconds);
        log_printf(kLogLevel, "%s%s %.3f\n", kPrefix, res_string(731), t.seconds);
        clearAll(epoch);
        return -1;
    }
    // Reached only past the rms limit, so a rejected epoch cannot spoil the start of the next one.
    mcnav_set_last_position(rx[0], rx[1], rx[2]);
    if (std::fabs(clock) > 0.01) log_printf(kLogLevel, "%s%s %.1f\n", kPrefix, res_string(733), clock * 1e6);
    epoch->x = rx[0];
    epoch->y = rx[1];
    epoch->z = rx[2];
    epoch->clock = clock;
    epoch->pdop = static_cast<float>(std::sqrt(std::max(pSum, 0.0)));
    // Solutions from fewer than four satellites lean on the start position, so they are not passed
    // to the segment's positions.
    if (n >= 4 && pSum < 400) {
        EphRec101 nav{};
        nav.timeOfWeekMs = t.seconds * 1000.0;
        nav.x = rx[0];
        nav.y = rx[1];
        nav.z = rx[2];
        nav.pdop = std::sqrt(std::max(pSum, 0.0));
        nav.kind = 4;
        nav.svCount = static_cast<std::uint8_t>(n);
        mcldseg_add_position(t.week, &nav);
    }
    return 0;
}

// Uses the position and clock already in the epoch and solves for neither. Without a position it
// fills in satellite positions and clocks and leaves the PDOP unchanged.
int mcnav_epoch_geometry(ObsEpoch* epoch)
{
    using namespace mcnav_impl;
    if (!epoch) return 0;
    const GpsTime t = epoch->time;
    const bool hasPosition = epoch->x != 0 && epoch->y != 0 && epoch->z != 0;
    double normal[10] = {};
    int rows = 0;
    for (int i = 0; i < std::min<int>(epoch->count, OBSEPOCH_ENTRIES); ++i) {
        SvObs& e = epoch->entries[i];
        double correction = 0;
        for (int pass = 0; pass < 4; ++pass) {
            double p = 0;
            int kind = 0;
            // Applies the correction found by the pass before; it is zeroed next so that it cannot
            // be applied twice, and the repaired code is tested again.
            mcnav_select_code(&e, &p, &kind, correction);
            correction = 0;
            if (!kind) break;
            double pos[3], clock = 0;
            if (sv_position_clock(e.sv, &t, p / MCNAV_C, epoch->clock, nullptr, &clock, nullptr, pos, nullptr,
                                  nullptr) != 0) {
                dropSv(&e, t);
                break;
            }
            e.x = pos[0];
            e.y = pos[1];
            e.z = pos[2];
            e.clock = clock;
            if (!hasPosition) break;
            const double d[3] = {pos[0] - epoch->x, pos[1] - epoch->y, pos[2] - epoch->z};
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (r == 0) break;
            // Atmospheric delays are left out because they are tiny against the limit of 149896 m.
            const double v = p - r - (epoch->clock - clock) * MCNAV_C;
            if (std::fabs(v) > MCNAV_HALF_MS) {
                const int j = jumpMs(v);
                log_printf(kLogLevel, "%s%s %d %.3f %d\n", kPrefix, res_string(735), j, t.seconds, e.sv);
                if (j == 1000000) break;
                correction = -j * MCNAV_C * 0.001;
                continue;
            }
            const bool phase = (e.l1Flags & SVOBS_PHASE) || (e.l2Flags & SVOBS_PHASE);
            const bool l1Out = (e.l1Flags & SVOBS_PHASE) && (e.state & 0x01);
            const bool l2Out = (e.l2Flags & SVOBS_PHASE) && (e.state & 0x10);
            // An out bit counts only where that frequency has phase, and one such bit keeps the
            // whole satellite out of the PDOP.
            if (phase && !l1Out && !l2Out) {
                const double row[4] = {-d[0] / r, -d[1] / r, -d[2] / r, 1.0};
                addRow(normal, row, 4);
                ++rows;
            }
            break;
        }
    }
    if (rows > 0) {
        // Four unknowns need four rows, or the matrix is singular. One or two rows pin X, Y and Z,
        // and three rows pin Z alone. If the inversion still fails, the epoch keeps its old PDOP.
        if (rows < 3)
            normal[0] = normal[2] = normal[5] = 1e20;
        else if (rows == 3)
            normal[5] = 1e20;
        if (mcnav_invert_packed(4, normal) == 0)
            epoch->pdop = static_cast<float>(std::sqrt(std::max(normal[0] + normal[2] + normal[5], 0.0)));
    }
    return 0;
}
