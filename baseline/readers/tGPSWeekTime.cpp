/*
 * Holds GPS times as a week number and seconds into that week, and compares them within a
 * tolerance. Normalise carries whole weeks out of the seconds, and assignment applies it too. The
 * comparisons decide on the week first and look at the seconds only when the weeks agree, so they
 * rely on normalised times. The tolerance and the clock behind Now sit in one shared state object,
 * so a change there affects every comparison.
 */
#include "baseline/readers/tGPSWeekTime.h"

#include <cmath>

tGPSTimeState& tGPSTimeState::Instance()
{
    static tGPSTimeState state;
    return state;
}

void tGPSTimeState::Reset()
{
    tolerance = kDefaultTolerance;
    clock = nullptr;
}

// A reference to the shared field, not a copy, so Reset takes effect through this name too.
double& gTimeTolerance = tGPSTimeState::Instance().tolerance;

namespace {
const tGPSWeekTime kNullGPSWeekTime;
const tGPSWeekTime kFarGPSWeekTime(65536, 0.0);
} // namespace

const tGPSWeekTime& gNullGPSWeekTime = kNullGPSWeekTime;
const tGPSWeekTime& gFarGPSWeekTime = kFarGPSWeekTime;

tGPSWeekTime& tGPSWeekTime::operator=(const tGPSWeekTime& other)
{
    week_ = other.week_;
    seconds_ = other.seconds_;
    Normalise();
    return *this;
}

tGPSWeekTime tGPSWeekTime::Now()
{
    const tGPSTimeState& state = tGPSTimeState::Instance();
    const std::time_t now = state.clock ? state.clock() : std::time(nullptr);
    return FromUnixTime(double(now));
}

void tGPSWeekTime::Normalise()
{
    // A time far outside the weeks a 32-bit week can count (or not a number) would loop for ever
    // one week at a time: take whole weeks at once.
    if (!(seconds_ >= 0.0 && seconds_ < kSecondsPerWeek)) {
        // So is a time no week number holds (the data engine's null real, 1e308).
        if (!std::isfinite(seconds_) || std::fabs(seconds_) >= 4294967296.0 * kSecondsPerWeek) {
            // The week number is left as it was; only the unusable seconds are dropped.
            seconds_ = 0.0;
            return;
        }
        // floor rounds down, so -1.5 weeks gives -2 and leaves half a week of positive seconds. A
        // result of 1 or -1 is left to the loops below.
        const double weeks = std::floor(seconds_ / kSecondsPerWeek);
        if (weeks > 1.0 || weeks < -1.0) {
            week_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(week_) + static_cast<std::int64_t>(weeks));
            seconds_ -= weeks * kSecondsPerWeek;
        }
    }
    while (seconds_ >= kSecondsPerWeek) {
        ++week_;
        seconds_ -= kSecondsPerWeek;
    }
    while (seconds_ < 0.0) {
        --week_;
        seconds_ += kSecondsPerWeek;
    }
}

bool tGPSWeekTime::IsBefore(const tGPSWeekTime& other) const
{
    if (week_ != other.week_) return week_ < other.week_;
    // Earlier by less than the tolerance does not count as before.
    return seconds_ - other.seconds_ < -gTimeTolerance;
}

bool tGPSWeekTime::IsAfter(const tGPSWeekTime& other) const
{
    if (week_ != other.week_) return week_ > other.week_;
    return seconds_ - other.seconds_ > gTimeTolerance;
}

bool tGPSWeekTime::IsNotAfter(const tGPSWeekTime& other) const
{
    if (week_ != other.week_) return week_ < other.week_;
    return seconds_ - other.seconds_ < gTimeTolerance;
}

bool tGPSWeekTime::IsNotBefore(const tGPSWeekTime& other) const
{
    if (week_ != other.week_) return week_ > other.week_;
    return seconds_ - other.seconds_ > -gTimeTolerance;
}

bool tGPSWeekTime::Equals(const tGPSWeekTime& other) const
{
    if (week_ != other.week_) return false;
    const double d = seconds_ - other.seconds_;
    return -gTimeTolerance < d && d < gTimeTolerance;
}
