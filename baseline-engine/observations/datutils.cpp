/*
 * Walks a data file's records once, gathers a candidate time per record type, and picks one by a
 * fixed order of preference after the walk. The switch only collects, so the order of the records
 * does not affect which type wins, only which value each type holds. The two optional flags are
 * filled during the same walk and also influence when it may stop early.
 */
#include "baseline-engine/observations/datutils.h"

#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdint>

namespace datutils_impl {

const char* const kModule = "datutils";

// The best time seen so far for one record type. Calling set replaces the held time, so the last
// record wins; keepLatest replaces it only with a later one.
struct Candidate {
    bool found = false;
    GpsTime time = GPS_TIME_ZERO;

    void set(std::int16_t week, double seconds)
    {
        found = true;
        time = GpsTime{week, {}, seconds};
    }
    // Keeps the later of the held time and this one (larger week, then larger seconds).
    void keepLatest(std::int16_t week, double seconds)
    {
        if (!found || week > time.week || (week == time.week && seconds > time.seconds)) set(week, seconds);
    }
    // A found time with week 0 or below is still held but cannot be chosen.
    bool counts() const { return found && time.week > 0; }
};

}  // namespace datutils_impl

int datutils_start_time(EphioTable& table, const char* fileName, GpsTime* start, int* hasType7, int* hasType17)
{
    using datutils_impl::Candidate;
    // Cleared before the open, so the flags read 0 when the file cannot be opened.
    if (hasType7) *hasType7 = 0;
    if (hasType17) *hasType17 = 0;
    const int slot = table.open(fileName, "r");
    if (slot < 0) {
        trace_error(datutils_impl::kModule, __LINE__);
        return -1;
    }
    // Every candidate belongs to this call: a second file starts from nothing.
    Candidate type3, type5, type12, type19, type21;
    EphioRecord record;
    std::int16_t type = 0, subtype = 0;
    int handled = 0;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        const bool timeKnown = type3.found || type5.found || type12.found || type21.found;
        const bool flagsWanted = hasType7 || hasType17;
        const bool flagSet = (hasType7 && *hasType7) || (hasType17 && *hasType17);
        // Tested before a record is handled, so at least 100 are always looked at if the file has
        // them. When both flags are requested, one of them being set is enough to stop.
        if (timeKnown && (!flagsWanted || flagSet) && handled >= 100) break;
        ++handled;
        switch (type) {
        case 3:
            if (table.readRecord(slot, &record) == 0) {
                const double week = record.r3.values[0];
                // A week that is no number or no 16-bit value is no time.
                if (std::isfinite(week) && week > -32768.0 && week < 32768.0)
                    type3.keepLatest(static_cast<std::int16_t>(week), record.r3.values[1]);
            }
            break;
        case 5:
            if (subtype == 1 && table.readRecord(slot, &record) == 0 && record.r5Sub1.shorts[4] > 0) {
                // Splits a running count of seconds into week and seconds of week: 1209700 gives
                // week 2 and 100 s. Even the largest 32-bit count gives week 7101, which fits 16
                // bits.
                const std::uint32_t count = record.r5Sub1.gpsSeconds;
                type5.set(static_cast<std::int16_t>(count / 604800u), static_cast<double>(count % 604800u));
            }
            break;
        case 7:
            if (hasType7) *hasType7 = 1;
            break;
        case 12:
            // Milliseconds become seconds here, the unit the other candidates use.
            if (table.readRecord(slot, &record) == 0) type12.set(record.r12.week, record.r12.values[0] / 1000.0);
            break;
        case 17:
            if (hasType17) *hasType17 = 1;
            break;
        case 19:
            // Testing found before readRecord keeps the first such time and spares reading later
            // ones.
            if (subtype == 5 && !type19.found && table.readRecord(slot, &record) == 0)
                type19.set(static_cast<std::int16_t>(record.r19Time.week), record.r19Time.timeOfWeekMs / 1000.0);
            break;
        case 21:
            if (table.readRecord(slot, &record) == 0) type21.keepLatest(record.r21.week, record.r21.tot);
            break;
        default:
            break;
        }
    }
    table.close(slot);

    const Candidate* chosen = nullptr;
    // 302400 s is half of a 604800 s week. With type 19 at week 2200 and type 12 at the same
    // second of week 2201, the difference is 604800, so type 12 is taken. Without a usable type 12
    // time there is nothing to compare and type 19 stands.
    if (type19.counts() && !(type12.counts() && gps_time_diff(&type12.time, &type19.time) > 302400.0))
        chosen = &type19;
    else if (type12.counts())
        chosen = &type12;
    else if (type5.counts())
        chosen = &type5;
    else if (type21.counts())
        chosen = &type21;
    else if (type3.counts())
        chosen = &type3;
    // On this path *start stays untouched, though the flags may already be set.
    if (!chosen) {
        trace_error(datutils_impl::kModule, __LINE__);
        return -1;
    }
    if (start) *start = chosen->time;
    return 0;
}

int datutils_start_time(const char* fileName, GpsTime* start, int* hasType7, int* hasType17)
{
    return datutils_start_time(ephio_table(), fileName, start, hasType7, hasType17);
}
