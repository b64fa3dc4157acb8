#pragma once
// Date and time values: calendar dates, instants, durations, times of day and GPS times, and the
// clock that reads the computer's time.
//
// Every real-valued type uses 1e308 for "no value"; a tDate of 0 is the null date. Instants are
// seconds since 1960-01-01 00:00:00 (Julian day 2436935); GPS times are instants on the GPS time
// scale, held with the same unit and origin.
#include <cstdint>

constexpr double kNullTimeValue = 1e308;

class tDate {
public:
    tDate() = default;
    // Stored as year * 10000 + month * 100 + day without checks.
    tDate(unsigned year, unsigned month, unsigned day) { Set(year, month, day); }
    // The date of a Julian day number.
    explicit tDate(long julianDay) { SetJulianDay(julianDay); }

    unsigned Day() const { return value_ % 100; }
    unsigned Month() const { return value_ % 10000 / 100; }
    unsigned Year() const { return value_ / 10000; }
    bool IsNull() const { return value_ == 0; }
    std::uint32_t Value() const { return value_; }

    long JulianDay() const;
    void Set(unsigned year, unsigned month, unsigned day) { value_ = year * 10000 + month * 100 + day; }
    void SetJulianDay(long julianDay);

    friend bool operator==(const tDate& a, const tDate& b) { return a.value_ == b.value_; }

private:
    std::uint32_t value_ = 0;
};

// Sets the date to the GPS epoch, 1980-01-06.
void GPSEpochDate(tDate& date);

class tDuration {
public:
    tDuration() = default;
    tDuration(double seconds) : v_(seconds) {}

    double Seconds() const { return v_; }
    bool IsNull() const { return v_ == kNullTimeValue; }

    // Factories: null stays null, anything else is multiplied by the unit.
    static tDuration Minutes(double n) { return Scaled(n, 60.0); }
    static tDuration Hours(double n) { return Scaled(n, 3600.0); }
    static tDuration Days(double n) { return Scaled(n, 86400.0); }
    static tDuration Days(long n) { return tDuration(static_cast<double>(n) * 86400.0); }
    static tDuration Weeks(double n) { return Scaled(n, 604800.0); }

    enum Unit { Second = 1, Minute = 60, Hour = 3600, Day = 86400, Week = 604800 };
    // Whole seconds (floor, as a real) and the rest.
    tDuration Split(double& wholeSeconds) const;
    // Whole units of minutes, hours, days or weeks (floor) and the rest.
    tDuration Split(Unit unit, std::int32_t& whole) const;

    tDuration operator+(tDuration o) const { return tDuration(v_ + o.v_); }
    tDuration operator-(tDuration o) const { return tDuration(v_ - o.v_); }
    tDuration operator*(double k) const { return tDuration(v_ * k); }

private:
    static tDuration Scaled(double n, double unit) { return n == kNullTimeValue ? tDuration(n) : tDuration(n * unit); }
    double v_ = kNullTimeValue;
};

class tTimeOfDay;

class tTime {
public:
    static constexpr long kOriginJulianDay = 2436935;  // 1960-01-01

    tTime() = default;
    explicit tTime(double seconds) : t_(seconds) {}
    // Null when the date is null; a null offset counts as 0.
    tTime(const tDate& date, const tDuration& offset);

    bool IsNull() const { return t_ == kNullTimeValue; }
    double Seconds() const { return t_; }
    tDate Date() const;
    tTimeOfDay TimeOfDay() const;

    // Comparisons of the raw value: a null time sorts after every real time.
    friend bool operator<(const tTime& a, const tTime& b) { return a.t_ < b.t_; }
    friend bool operator<=(const tTime& a, const tTime& b) { return a.t_ <= b.t_; }
    friend bool operator==(const tTime& a, const tTime& b) { return a.t_ == b.t_; }

    // Arithmetic does not test for null.
    tTime operator+(tDuration d) const { return tTime(t_ + d.Seconds()); }
    tTime operator-(tDuration d) const { return tTime(t_ - d.Seconds()); }
    tDuration operator-(const tTime& o) const { return tDuration(t_ - o.t_); }
    tTime& operator+=(tDuration d) { t_ += d.Seconds(); return *this; }
    tTime& operator-=(tDuration d) { t_ -= d.Seconds(); return *this; }

private:
    double t_ = kNullTimeValue;
};

class tTimeOfDay {
public:
    tTimeOfDay() = default;
    explicit tTimeOfDay(tDuration sinceMidnight) : t_(sinceMidnight) {}
    tTimeOfDay(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds, std::uint32_t milliseconds);
    virtual ~tTimeOfDay() = default;
    tTimeOfDay(const tTimeOfDay&) = default;
    tTimeOfDay& operator=(const tTimeOfDay&) = default;

    tDuration AsDuration() const { return t_; }
    bool IsNull() const { return t_.IsNull(); }
    long Hours() const;
    long Minutes() const;
    long Seconds() const;
    // Milliseconds rounded to the nearest while the seconds are truncated.
    long Milliseconds() const;

private:
    tDuration t_;
};

class tGPSTime {
public:
    tGPSTime() = default;
    explicit tGPSTime(const tTime& t) : t_(t) {}
    // Seconds since the GPS epoch; null stays null.
    explicit tGPSTime(double secondsSinceEpoch);
    // Week (low 16 bits used) and seconds of week; whole 1024-week periods are added, at most 50,
    // while the instant lies before 00:00 of the reference date; null when that is not enough.
    tGPSTime(long week, double secondsOfWeek, const tDate& reference);
    virtual ~tGPSTime() = default;
    tGPSTime(const tGPSTime&) = default;
    tGPSTime& operator=(const tGPSTime&) = default;

    static tTime Epoch();
    const tTime& Time() const { return t_; }
    bool IsNull() const { return t_.IsNull(); }
    tDuration SinceEpoch() const;
    // Whole weeks since the epoch and the seconds of that week (for times from the epoch on).
    long Week() const;
    double SecondsOfWeek() const;

private:
    tTime t_;
};

class tClock {
public:
    virtual ~tClock() = default;
    virtual tTime Now() = 0;
};

// The computer's clock, in UTC.
class tSystemClock : public tClock {
public:
    tTime Now() override;
};
