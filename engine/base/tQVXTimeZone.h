#pragma once
// tQVXTimeZone: the computer's time zone as it is set when the object is made, converting single
// times between universal and local time. Whether daylight saving time applies at an instant is
// the C library's decision for that instant (from TZ and the zone database); the offsets are
// those of the zone's current rules. Make one object per conversion.
#include "engine/base/tString.h"
#include "engine/base/tTime.h"

class tQVXTimeZone {
public:
    // Reads the computer's zone.
    tQVXTimeZone();
    // A fixed zone: both offsets the given one, no daylight saving.
    tQVXTimeZone(const tString& name, const tDuration& offset);
    virtual ~tQVXTimeZone() = default;

    tTime FromUniversalTime(const tTime& universal) const;
    tTime ToUniversalTime(const tTime& local) const;

    // The zone's name for standard time; empty for a zone without daylight saving rules.
    tString Name() const { return name_; }
    // Local minus universal time when the object was made.
    const tDuration& CurrentOffset() const { return currentOffset_; }
    const tDuration& StandardOffset() const { return standardOffset_; }
    const tDuration& DaylightIncrement() const { return daylightIncrement_; }

private:
    tTime Convert(const tTime& t, bool toUniversal) const;

    tString name_;
    tDuration currentOffset_{0.0};
    tDuration standardOffset_{0.0};
    tDuration daylightIncrement_{0.0};
};

// Shift a date-time held as a count of days by the offset in force now.
void LocalToUniversalDays(double& days);
void UniversalToLocalDays(double& days);
