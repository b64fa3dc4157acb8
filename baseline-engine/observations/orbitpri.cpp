/*
 * Turns broadcast ephemerides into orbit parameters and evaluates them as Earth-fixed position and
 * velocity. A request first lets the ephemeris store select an ephemeris for the time, then reuses
 * the satellite's cached conversion or rebuilds it. The evaluation functions keep no state: one
 * solves Kepler's equation, the other uses it and adds the harmonic corrections and the rotation
 * of the node. The cache is made on first use and released through a registered cleanup.
 */
#include "baseline-engine/observations/orbitpri.h"

#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <memory>
#include <new>

namespace orbitpri_impl {

const char* const kModule = "orbitpri";

struct Entry {
    OrbitParams params{};
    // While false, params are just zeros and must not be compared or handed out.
    bool held = false;  // params hold a converted ephemeris
};

struct Cache {
    // Indexed directly by satellite number, 0 to 32.
    std::unique_ptr<Entry> entries[33];
};

struct State {
    std::unique_ptr<Cache> cache;
    long conversions = 0;
};

State& state()
{
    static State s;
    return s;
}

// Leaves the pointer null, so the next request builds a new cache; the conversion count is not
// touched.
void cleanup() { state().cache.reset(); }

void convert(const BroadcastEphemeris& b, OrbitParams& p)
{
    p.sv = b.sv;
    p.iode = b.iode;
    p.iodc = b.iodc;
    p.week = b.week;
    p.toe = b.toe;
    p.toc = b.toc;
    p.af0 = b.af0;
    p.af1 = b.af1;
    p.af2 = b.af2;
    // Angles arrive in half turns and leave in radians: 0.3 becomes about 0.942.
    p.m0 = b.m0 * ORBIT_PI;
    p.e = b.e;
    p.a = b.sqrtA * b.sqrtA;
    // Kepler's third law gives the mean motion, and the broadcast correction is added to it. A
    // square root of 5153.7 gives an axis of about 26,560 km and some 1.459e-4 rad/s.
    p.n = std::sqrt(ORBIT_GM / (p.a * p.a * p.a)) + b.deltaN * ORBIT_PI;
    p.omega = b.omega * ORBIT_PI;
    p.i0 = b.i0 * ORBIT_PI;
    p.idot = b.idot * ORBIT_PI;
    p.omega0 = b.omega0 * ORBIT_PI;
    p.omegaDot = b.omegaDot * ORBIT_PI;
    p.cuc = b.cuc * ORBIT_PI;
    p.cus = b.cus * ORBIT_PI;
    p.crc = b.crc;
    p.crs = b.crs;
    p.cic = b.cic * ORBIT_PI;
    p.cis = b.cis * ORBIT_PI;
    p.tgd = b.tgd;
}

}  // namespace orbitpri_impl

int orbitpri_params(int sv, const GpsTime* t, OrbitParams* params)
{
    using namespace orbitpri_impl;
    if (sv < 0 || sv > 32 || !t || !params) return -1;
    State& s = state();
    if (!s.cache) {
        // The non-throwing new turns exhausted memory into a traced -1 instead of an exception.
        s.cache.reset(new (std::nothrow) Cache);
        if (!s.cache) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        mcmemory_register_cleanup(cleanup);
    }
    std::unique_ptr<Entry>& entry = s.cache->entries[sv];
    if (!entry) {
        entry.reset(new (std::nothrow) Entry);
        if (!entry) {
            trace_error(kModule, __LINE__);
            return -1;
        }
    }
    std::int16_t iodc = 0;
    GpsTime reference{};
    // The selection runs on each request, even with a filled cache, since the time alone can call
    // for another ephemeris.
    if (ephdb_select(sv, t, &iodc, &reference) != 0) return -1;
    // Rebuilt when another ephemeris is selected: another IODC, or the same IODC come again with
    // another time of ephemeris.
    const OrbitParams& kept = entry->params;
    if (!entry->held || kept.iodc != iodc || kept.week != reference.week ||
        static_cast<double>(kept.toe) != reference.seconds) {
        BroadcastEphemeris record;
        if (ephdb_read(sv, iodc, &record, nullptr) != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        // Bits 4 to 9 of the status word: the satellite's health.
        if ((record.status >> 4) & 0x3F) return -1;
        // An unhealthy record has already returned with the entry untouched, so further requests
        // that select it read it again instead of finding it cached.
        convert(record, entry->params);
        entry->held = true;
        ++s.conversions;
    }
    *params = entry->params;
    return 0;
}

int orbitpri_kepler(double meanAnomaly, double e, double* eccentricAnomaly, double* trueAnomaly)
{
    // Brings any angle into 0 to 2 pi; the inner fmod keeps the sign, so the turn is added before
    // the second: -1 becomes about 5.283.
    const double m = std::fmod(std::fmod(meanAnomaly, ORBIT_TWO_PI) + ORBIT_TWO_PI, ORBIT_TWO_PI);
    // Fixed-point corrections from E = M (the orbits' small eccentricities converge in a few).
    double x = m;
    // Starts above the tolerance so that the loop is entered. With e = 0.01 and M = 1 the
    // corrections are about 0.0084, then 0.000045, shrinking by at least the factor e.
    double d = 1.0;
    for (int k = 0; k < ORBIT_KEPLER_CORRECTIONS && std::fabs(d) > ORBIT_KEPLER_TOLERANCE; ++k) {
        d = e * std::sin(x) + m - x;
        x += d;
    }
    // Written as a negated test so that a NaN, which also ends the loop, fails here instead of
    // passing as converged.
    if (!(std::fabs(d) <= ORBIT_KEPLER_TOLERANCE)) {
        trace_error(orbitpri_impl::kModule, __LINE__);
        return -1;
    }
    if (eccentricAnomaly) *eccentricAnomaly = x;
    if (trueAnomaly) *trueAnomaly = std::atan2(std::sqrt(1.0 - e * e) * std::sin(x), std::cos(x) - e);
    return 0;
}

int orbitpri_keplerian(std::int16_t week, double toe, double a, double e, double n, double m0, double i0,
                       double idot, double omega, double omega0, double omegaDot, double cuc, double cus,
                       double crc, double crs, double cic, double cis, std::int16_t evaluationWeek,
                       double evaluationSeconds, double omegaE, double position[3], double velocity[3])
{
    double tk = (static_cast<int>(evaluationWeek) - static_cast<int>(week)) * ORBIT_WEEK + evaluationSeconds - toe;
    // Folds the interval to the nearer week: with equal weeks, toe 0 and 604000 s, tk becomes
    // -800. One week is added or removed at most.
    if (tk < -ORBIT_HALF_WEEK) tk += ORBIT_WEEK;
    else if (tk > ORBIT_HALF_WEEK) tk -= ORBIT_WEEK;

    double bigE = 0.0, v = 0.0;
    if (orbitpri_kepler(n * tk + m0, e, &bigE, &v) != 0) return -1;

    const double phi = v + omega;
    const double s2 = std::sin(2.0 * phi), c2 = std::cos(2.0 * phi);
    const double oneMinus = 1.0 - e * std::cos(bigE);
    const double u = phi + cuc * c2 + cus * s2;
    const double r = a * oneMinus + crc * c2 + crs * s2;
    const double i = i0 + idot * tk + cic * c2 + cis * s2;
    const double cu = std::cos(u), su = std::sin(u), ci = std::cos(i), si = std::sin(i);
    const double xp = r * cu, yp = r * su;
    // The node is turned back by the Earth's rotation since the start of the week, toe plus tk,
    // which makes the result Earth-fixed.
    const double bigOmega = omega0 + (omegaDot - omegaE) * tk - omegaE * toe;
    const double cO = std::cos(bigOmega), sO = std::sin(bigOmega);

    if (position) {
        position[0] = xp * cO - yp * ci * sO;
        position[1] = xp * sO + yp * ci * cO;
        position[2] = yp * si;
    }
    if (velocity) {
        // The rates of the harmonic corrections follow from their argument 2 phi.
        const double phiDot = n * std::sqrt(1.0 - e * e) / (oneMinus * oneMinus);
        const double uDot = phiDot * (1.0 + 2.0 * (cus * c2 - cuc * s2));
        const double rDot = a * e * n * std::sin(bigE) / oneMinus + 2.0 * phiDot * (crs * c2 - crc * s2);
        const double iDot = idot + 2.0 * phiDot * (cis * c2 - cic * s2);
        const double xpDot = rDot * cu - r * uDot * su;
        const double ypDot = rDot * su + r * uDot * cu;
        const double k = omegaDot - omegaE;
        // p and q collect the product-rule terms of the position formulas that go with cO and sO
        // in x; y uses the same two with their roles exchanged.
        const double p = xpDot - yp * ci * k;
        const double q = yp * si * iDot - xp * k - ypDot * ci;
        velocity[0] = cO * p + sO * q;
        velocity[1] = sO * p - cO * q;
        velocity[2] = ypDot * si + yp * ci * iDot;
    }
    return 0;
}

// Requests answered from the cache do not raise this count.
long orbitpri_conversions() { return orbitpri_impl::state().conversions; }

void orbitpri_reset_state()
{
    orbitpri_impl::cleanup();
    orbitpri_impl::state().conversions = 0;
}
