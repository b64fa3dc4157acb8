#pragma once
// Calendar values of the editor. Dates, times, durations, times of day and the system clock are
// the data engine's (engine/base/tTime.h): the same layouts (a date as year * 10000 + month * 100
// + day, a time as seconds since 1960-01-01 00:00, 1e308 for no value) and the same rules. The
// editor adds the checks below and its own time zone, which shifts every time by the one offset in
// force when it was made.
#include "geodesy/engine/geo_system_values.h"
#include "engine/base/tTime.h"

namespace hobrin {

// 1 for Monday through 7 for Sunday.
int DayOfWeek(const tDate& date);
bool IsLeapYear(unsigned year);
inline bool IsLeapYear(const tDate& date) { return IsLeapYear(date.Year()); }
// Days in a month (1 to 12) of a year; 0 for another month.
unsigned DaysInMonth(unsigned year, unsigned month);
// The day lies between 1 and the length of the date's month.
bool IsValid(const tDate& date);
// Year 200 to 2999, month 1 to 12, day within the month.
bool IsValidYear(long year);
bool IsValidMonth(long month);
bool IsValidDate(long year, long month, long day);

// What the system tells of its time zone; biases are in minutes, universal minus local.
struct tZoneInformation {
    enum Result { Failed = -1, NoDaylightSaving = 0, Standard = 1, Daylight = 2 };
    Result result = Failed;
    long bias = 0;
    long standardBias = 0;
    long daylightBias = 0;
    tCharString standardName;
};

// The zone the computer is set to, as of now.
tZoneInformation SystemZoneInformation();

class tQVXTimeZone {
public:
    // Reads the computer's zone.
    tQVXTimeZone();
    explicit tQVXTimeZone(const tZoneInformation& info);
    virtual ~tQVXTimeZone() = default;
    tQVXTimeZone(const tQVXTimeZone&) = default;
    tQVXTimeZone& operator=(const tQVXTimeZone&) = default;

    // Empty when the zone has no daylight saving dates (or the system gave none).
    const tCharString& Name() const { return name_; }
    // Local minus universal time.
    const tDuration& Offset() const { return offset_; }
    // t plus (minus) the offset; a null time stays null, a null offset counts as 0.
    tTime FromUniversalTime(const tTime& t) const;
    tTime ToUniversalTime(const tTime& t) const;

private:
    tCharString name_;
    tDuration offset_{0.0};
};

}  // namespace hobrin
