#pragma once
// GPS time as an unsigned week counted from the GPS epoch (6 January 1980, 00:00) without rollover
// and seconds of week, kept in 0 <= seconds < 604800 after every constructor and every arithmetic
// operation. Every comparison of two times uses the process-wide tolerance gTimeTolerance.
#include <cstdint>
#include <ctime>
#include <functional>

class tGPSWeekTime {
public:
    static constexpr double kSecondsPerWeek = 604800.0;
    // Seconds from 1 January 1970 to the GPS epoch.
    static constexpr std::int64_t kUnixToGPS = 315964800;

    tGPSWeekTime() = default;
    tGPSWeekTime(std::uint32_t week, double seconds) : week_(week), seconds_(seconds) { Normalise(); }
    tGPSWeekTime(const tGPSWeekTime& other) : week_(other.week_), seconds_(other.seconds_) { Normalise(); }
    tGPSWeekTime& operator=(const tGPSWeekTime& other);
    virtual ~tGPSWeekTime() = default;

    // Week 0 plus the seconds since the GPS epoch, normalised.
    static tGPSWeekTime FromTotalSeconds(double seconds) { return tGPSWeekTime(0, seconds); }
    // From seconds since 1970.
    static tGPSWeekTime FromUnixTime(double seconds) { return tGPSWeekTime(0, seconds - double(kUnixToGPS)); }
    // The clock of the time state (the computer clock unless a test set another), whole seconds.
    static tGPSWeekTime Now();

    std::uint32_t Week() const { return week_; }
    double Seconds() const { return seconds_; }

    double TotalSeconds() const { return double(week_) * kSecondsPerWeek + seconds_; }
    // This time less the other in seconds; negative when this one is earlier.
    double SecondsSince(const tGPSWeekTime& other) const
    {
        return (double(week_) - double(other.week_)) * kSecondsPerWeek + seconds_ - other.seconds_;
    }

    void Advance(double n) { seconds_ += n; Normalise(); }
    void Retard(double n) { seconds_ -= n; Normalise(); }
    tGPSWeekTime Plus(double n) const { return tGPSWeekTime(week_, seconds_ + n); }
    tGPSWeekTime Minus(double n) const { return tGPSWeekTime(week_, seconds_ - n); }

    bool IsBefore(const tGPSWeekTime& other) const;
    bool IsAfter(const tGPSWeekTime& other) const;
    bool IsNotAfter(const tGPSWeekTime& other) const;
    bool IsNotBefore(const tGPSWeekTime& other) const;
    bool Equals(const tGPSWeekTime& other) const;
    bool Differs(const tGPSWeekTime& other) const { return !Equals(other); }

    // Whole seconds since the GPS epoch (the seconds of week truncated), and the same instant as
    // seconds since 1970.
    std::int64_t WholeSeconds() const { return std::int64_t(week_) * 604800 + std::int64_t(seconds_); }
    double WholeSecondsDouble() const { return double(WholeSeconds()); }
    std::int64_t UnixTime() const { return WholeSeconds() + kUnixToGPS; }
    double UnixTimeDouble() const { return double(UnixTime()); }

private:
    void Normalise();

    std::uint32_t week_ = 0;
    double seconds_ = 0.0;
};

// The process-wide state of the GPS times: the comparison tolerance and the clock of Now. Tests
// change them and call Reset to restore the defaults.
struct tGPSTimeState {
    static constexpr double kDefaultTolerance = 1e-6;
    double tolerance = kDefaultTolerance;
    // Seconds since 1970; the computer clock when empty.
    std::function<std::time_t()> clock;

    static tGPSTimeState& Instance();
    void Reset();
};

// The comparison tolerance in seconds (1e-6 at start); one result graph changes it around a
// single equality test and restores it.
extern double& gTimeTolerance;
// Week 0, second 0 (also a default-constructed time), and week 65536, second 0.
extern const tGPSWeekTime& gNullGPSWeekTime;
extern const tGPSWeekTime& gFarGPSWeekTime;
