// The leap second table and the conversions between UTC and GPS time.
#include "engine/base/LeapSeconds.h"

#include "baseline-engine/util/leapseconds.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Converts between UTC and GPS time with a process-wide table of offsets that is filled on demand.
// The lookups first make sure the table is loaded, from the settings section or else from the
// built-in list, and then scan it in table order. The two conversions add or subtract the offset
// found, each searching with the time scale it is given.
std::vector<tLeapSecondEntry>& LeapTable()
{
    static std::vector<tLeapSecondEntry> table;
    return table;
}

// An empty table is the sign that loading is due, which is why clearing it is enough to force a
// reload.
void EnsureLeapTable()
{
    if (LeapTable().empty()) LoadLeapSecondTable();
}

bool LeapReadNumber(const char*& p, unsigned& value, int& digits)
{
    while (*p == ' ' || *p == '\t') ++p;
    value = 0;
    digits = 0;
    while (*p >= '0' && *p <= '9') {
        // Nine digits are the limit, so the value stays at or below 999999999 and cannot overflow
        // a 32-bit unsigned. A tenth digit makes the read fail.
        if (digits == 9) return false;
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
        ++digits;
    }
    return digits > 0;
}

}  // namespace

// The start is written only on success. "1 1 2017" is accepted, "1 1 17" fails on the digit count,
// and "1/1/2017" fails because a blank must follow the day.
bool ParseLeapSecondDate(const char* text, tTime& start)
{
    if (!text) return false;
    const char* p = text;
    unsigned day = 0, month = 0, year = 0;
    int digits = 0;
    if (!LeapReadNumber(p, day, digits) || (*p != ' ' && *p != '\t')) return false;
    if (!LeapReadNumber(p, month, digits) || (*p != ' ' && *p != '\t')) return false;
    if (!LeapReadNumber(p, year, digits) || digits != 4) return false;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return false;
    if (day < 1 || day > 31 || month < 1 || month > 12) return false;
    const tDate date(year, month, day);
    // Reject days that do not exist in the month (31 4 2020).
    if (!(tDate(date.JulianDay()) == date)) return false;
    start = tTime(date, tDuration(0.0));
    return true;
}

void LoadLeapSecondTable()
{
    std::vector<tLeapSecondEntry>& table = LeapTable();
    table.clear();
    // The application settings' registry object when there is one; otherwise an object of our own
    // for the same machine-wide key.
    std::unique_ptr<CRegistry> own;
    CRegistry* registry = tAppConfig::Registry();
    if (!registry) {
        own = std::make_unique<CRegistry>("Corvane Fenwold", "1.6", HKEY_CURRENT_USER);
        registry = own.get();
    }
    registry->SetSection("UTC Leap Seconds");
    std::vector<std::unique_ptr<tRegValue>> values;
    if (registry->GetAllValues(values)) {
        for (const auto& v : values) {
            tTime start;
            // The type and size are checked before the copy below, which takes exactly four bytes.
            if (v->Type() != static_cast<int>(REG_DWORD) || v->DataSize() != 4) continue;
            if (!ParseLeapSecondDate(v->Name(), start)) continue;
            std::uint32_t seconds = 0;
            std::memcpy(&seconds, v->Data(), 4);
            table.push_back({start, static_cast<double>(seconds)});
        }
    }
    // One usable settings row is enough to leave the built-in list out; the two sources are not
    // merged.
    if (!table.empty()) return;
    // The built-in list: the one the baseline engine keeps for itself.
    for (const LeapSecondRow& row : kLeapSecondList) {
        const tDate date(static_cast<unsigned>(row.year), static_cast<unsigned>(row.month),
                         static_cast<unsigned>(row.day));
        table.push_back({tTime(date, tDuration(0.0)), row.seconds});
    }
}

// The reference is to the live table, so its content changes with a later load or reset.
const std::vector<tLeapSecondEntry>& LeapSecondTable() { return LeapTable(); }

void ResetLeapSecondTable() { LeapTable().clear(); }

double LeapSecondsAt(tTime utc)
{
    EnsureLeapTable();
    double seconds = 0;
    // There is no early exit: a later row that also qualifies overrides an earlier one, so row
    // order matters. A time before every start gets 0.
    for (const auto& row : LeapTable())
        if (row.start <= utc) seconds = row.seconds;
    return seconds;
}

double UTCCorrection(tGPSTime gps)
{
    EnsureLeapTable();
    double seconds = 0;
    // Row starts are UTC, so each row's own offset is taken off the GPS time before comparing. For
    // the 18 s row of 1 January 2017, GPS 00:00:18 gives 00:00:00 and the row applies; GPS
    // 00:00:17 gives 23:59:59 the day before, so the preceding 17 s row holds.
    for (const auto& row : LeapTable())
        if (row.start <= gps.Time() - tDuration(row.seconds)) seconds = row.seconds;
    return seconds;
}

tGPSTime AsGPSTime(tTime utc)
{
    // Null is answered before the lookup, so it neither loads the table nor enters the arithmetic.
    if (utc.IsNull()) return tGPSTime();
    return tGPSTime(utc + tDuration(LeapSecondsAt(utc)));
}

tTime AsUTCTime(tGPSTime gps)
{
    if (gps.IsNull()) return tTime();
    return gps.Time() - tDuration(UTCCorrection(gps));
}
