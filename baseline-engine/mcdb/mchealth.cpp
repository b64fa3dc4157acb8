// Satellite health, ephemeris coverage with its look-ahead, and the ephemeris file of a load.
#include "baseline-engine/mcdb/mchealth.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mchealth_impl {

// Gathers, for one file load, the health and the ephemeris coverage of each satellite in two
// tables that must be opened first. Ephemerides given to the mcephchk_add functions go to the
// ephemeris store and then widen the satellite's covered span. When a time lies outside that span,
// mcephchk_has_ephemeris reads ahead in the data file and puts the file position back.
// mcldeph_load fills the store from a separate ephemeris file and touches neither table.
constexpr const char* kHealth = "mchealth";
constexpr const char* kCoverage = "mcephchk";
constexpr const char* kEphFile = "mcldeph";

struct HealthState {
    std::unique_ptr<SvHealth[]> table;
    std::int16_t unhealthy = 0;
};

struct CoverageState {
    std::unique_ptr<SvEphCoverage[]> table;
    int lookaheadFinished = 0;
};

HealthState& health()
{
    static HealthState s;
    return s;
}

CoverageState& coverage()
{
    static CoverageState s;
    return s;
}

void extend(int sv, std::int16_t week, double reference, double toe)
{
    CoverageState& c = coverage();
    if (!c.table || !sv_valid(static_cast<std::int16_t>(sv))) return;
    // The week belongs to the reference time, so a toe more than half a week away lies in the
    // neighbouring week. With week 100, reference 604000 and toe 3600 the difference is -600400,
    // which gives week 101.
    int w = week;
    if (toe - reference >= 302401.0)
        w = week - 1;
    else if (toe - reference < -302400.0)
        w = week + 1;
    GpsTime t{static_cast<std::int16_t>(w), {}, toe};
    GpsTime from = t;
    GpsTime to = t;
    gps_time_add(&from, -EPHCHK_BEFORE);
    gps_time_add(&to, EPHCHK_AFTER);
    SvEphCoverage& e = c.table[sv];
    // One span is kept per satellite. The first window sets it and later ones can only widen it,
    // in whatever order they arrive.
    if (!e.valid) {
        e.coveredFrom = from;
        e.coveredTo = to;
        e.valid = 1;
        return;
    }
    if (gps_time_compare(&from, &e.coveredFrom) < 0) e.coveredFrom = from;
    if (gps_time_compare(&to, &e.coveredTo) > 0) e.coveredTo = to;
}

bool covers(const SvEphCoverage& e, const GpsTime* t)
{
    return e.valid && gps_time_compare(t, &e.coveredFrom) >= 0 && gps_time_compare(t, &e.coveredTo) <= 0;
}

// Adds the ephemerides ahead in the file to the store and the table until one covers t for this
// satellite. What it reads for other satellites stays, which spares later look-aheads.
void lookahead(int slot, std::int16_t sv, const GpsTime* t)
{
    CoverageState& c = coverage();
    if (c.lookaheadFinished || !c.table) return;
    // The loader goes on behind the record it was handling: that is where the file stands now.
    const std::int32_t resume = ephio_position(slot);
    // Without a known position the loader could not be put back, so nothing is read.
    if (resume < 0) return;
    std::int16_t type = 0;
    std::int16_t subtype = 0;
    EphioRecord record;
    int code = 0;
    while ((code = ephio_next_header(slot, &type, &subtype)) == 0) {
        if (type != 3 && type != 21) continue;
        if (ephio_read_record(slot, &record) != 0) continue;
        int recordSv = 0;
        if (type == 3) {
            // Written as a negation so that a NaN week is passed over too.
            if (!(record.r3.values[0] > 0)) continue;
            if (mcephchk_add_decoded(&record.r3) != 0) continue;
            recordSv = record.r3.sv;
        } else {
            if (record.r21.week <= 0) continue;
            if (mcephchk_add_integer(&record.r21) != 0) continue;
            recordSv = record.r21.sv;
        }
        if (recordSv == sv && covers(c.table[sv], t)) break;
    }
    // Only a walk to the end of the file sets this. Nothing new lies ahead then, and later calls
    // return at once. Stopping at a covering record leaves it clear.
    if (code == EPHIO_END) c.lookaheadFinished = 1;
    ephio_seek(slot, resume, SEEK_SET);
}

}  // namespace mchealth_impl


int mchealth_open()
{
    using namespace mchealth_impl;
    HealthState& h = health();
    // Zeroed entries matter: a zero week in firstObserved means not yet observed. There are 33 so
    // that satellite numbers 1 to 32 index directly.
    h.table.reset(new (std::nothrow) SvHealth[33]());
    h.unhealthy = 0;
    if (!h.table) {
        trace_error(kHealth, __LINE__);
        return -1;
    }
    return 0;
}

void mchealth_close()
{
    using namespace mchealth_impl;
    health().table.reset();
    health().unhealthy = 0;
}

void mchealth_record(std::int16_t sv, std::int16_t value)
{
    using namespace mchealth_impl;
    HealthState& h = health();
    if (!h.table) {
        trace_error(kHealth, __LINE__);
        return;
    }
    if (!sv_valid(sv)) return;
    SvHealth& e = h.table[sv];
    e.ephemerisSeen = 1;
    if (value == 0) return;
    // Counts satellites, not records: the values 0, 5, 3 for one satellite raise the count once
    // and leave maxHealth at 5.
    if (e.maxHealth == 0) ++h.unhealthy;
    if (value > e.maxHealth) e.maxHealth = value;
    e.unhealthySeen = 1;
}

void mchealth_count_observation(std::int16_t sv, const GpsTime* time)
{
    using namespace mchealth_impl;
    HealthState& h = health();
    if (!h.table || !time || !sv_valid(sv)) return;
    SvHealth& e = h.table[sv];
    // The observed span stops growing at the satellite's first ephemeris, while the count goes on.
    if (!e.ephemerisSeen) {
        if (e.firstObserved.week == 0) e.firstObserved = *time;
        e.lastObserved = *time;
    }
    ++e.observationCount;
}

int mchealth_any_unhealthy() { using namespace mchealth_impl; return health().unhealthy > 0 ? 1 : 0; }

int mchealth_observed_without_ephemeris()
{
    using namespace mchealth_impl;
    const HealthState& h = health();
    if (!h.table) return 0;
    for (int sv = 1; sv <= 32; ++sv) {
        const SvHealth& e = h.table[sv];
        // A satellite seen for 60 seconds or less without an ephemeris is not reported.
        if (e.observationCount > 0 && !e.ephemerisSeen && gps_time_diff(&e.lastObserved, &e.firstObserved) > 60.0)
            return 1;
    }
    return 0;
}

int mchealth_unhealthy_observed()
{
    using namespace mchealth_impl;
    const HealthState& h = health();
    if (!h.table) return 0;
    for (int sv = 1; sv <= 32; ++sv) {
        const SvHealth& e = h.table[sv];
        if (e.observationCount > 0 && e.ephemerisSeen && e.maxHealth != 0) return 1;
    }
    return 0;
}

const SvHealth* mchealth_table() { using namespace mchealth_impl; return health().table.get(); }

std::int16_t mchealth_unhealthy_count() { using namespace mchealth_impl; return health().unhealthy; }

int mcephchk_open()
{
    using namespace mchealth_impl;
    CoverageState& c = coverage();
    c.table.reset(new (std::nothrow) SvEphCoverage[33]());
    c.lookaheadFinished = 0;
    if (!c.table) {
        mcdb_error_set(48, kCoverage, __LINE__);
        return -1;
    }
    return 0;
}

void mcephchk_close() { using namespace mchealth_impl; coverage().table.reset(); }

int mcephchk_add_decoded(const EphRec3* record)
{
    using namespace mchealth_impl;
    if (!record) return -1;
    // The store comes first: a record it refuses leaves the coverage as it was.
    if (ephdb_add_decoded(record) != 0) {
        trace_error(kCoverage, __LINE__);
        return -1;
    }
    const double w = std::trunc(record->values[0]);
    // Keeps NaN and weeks too large for 16 bits out of the conversion below. The record is already
    // stored, so this is no failure.
    if (!(std::fabs(w) < 32768.0)) return 0;
    extend(record->sv, static_cast<std::int16_t>(w), std::round(record->values[1]), std::round(record->values[16]));
    return 0;
}

int mcephchk_add_integer(const BroadcastEphemeris* record)
{
    using namespace mchealth_impl;
    if (!record) return -1;
    if (ephdb_add(record) != 0) {
        trace_error(kCoverage, __LINE__);
        return -1;
    }
    // The health is the six bits from bit 4 of the status, so 0x3F0 gives 63. An unhealthy
    // ephemeris is stored but does not extend the coverage.
    const int healthValue = static_cast<int>((record->status >> 4) & 0x3F);
    if (healthValue == 0) extend(record->sv, record->week, record->tot, record->toe);
    return 0;
}

// The time only decides whether to look ahead. The answer is 1 for a satellite with any coverage,
// even if the time still lies outside it afterwards.
int mcephchk_has_ephemeris(int slot, std::int16_t sv, const GpsTime* time)
{
    using namespace mchealth_impl;
    CoverageState& c = coverage();
    if (!c.table || !time || !sv_valid(sv)) return 0;
    if (!c.table[sv].valid) {
        lookahead(slot, sv, time);
        if (!c.table[sv].valid) return 0;
    }
    if (gps_time_compare(time, &c.table[sv].coveredFrom) < 0 || gps_time_compare(time, &c.table[sv].coveredTo) > 0)
        lookahead(slot, sv, time);
    return 1;
}

const SvEphCoverage* mcephchk_table() { using namespace mchealth_impl; return coverage().table.get(); }

int mcephchk_lookahead_finished() { using namespace mchealth_impl; return coverage().lookaheadFinished; }

int mcldeph_load(const char* fileName)
{
    using namespace mchealth_impl;
    std::FILE* file = fileName ? std::fopen(fileName, "rb") : nullptr;
    if (!file) {
        mcdb_error_set(MCDB_E_FILE, kEphFile, __LINE__);
        return -1;
    }
    std::uint8_t body[EPHIO_EPHEMERIS_BODY];
    std::uint8_t trailer[EPHIO_EPHEMERIS_TRAILER];
    for (int n = 0; n < MCLDEPH_RECORDS;) {
        if (ephio_read_ephemeris(file, body, trailer) != 0) break;
        // Counted before the range checks, because the n-th record belongs to satellite n. If
        // record 5 is passed over, record 6 still goes to satellite 6.
        ++n;
        pump_messages();
        double values[EPHDB_VALUES];
        std::memcpy(values, body, sizeof values);
        const bool inRange24 = values[3] > -1.0 && values[3] < 1025.0;
        const bool inRange64 = values[8] > -1.0 && values[8] < 1025.0;
        if (!(values[0] > 0) || !inRange24 || !inRange64) continue;
        if (ephdb_add_values(n, values) != 0) {
            std::fclose(file);
            trace_error(kEphFile, __LINE__);
            return -1;
        }
    }
    std::fclose(file);
    return 0;
}
