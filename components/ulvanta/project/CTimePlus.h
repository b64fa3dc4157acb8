#pragma once
// Times of the raw GPS data objects as the timeline shows them: a CTimePlus is a signed 64-bit
// count of whole seconds since 1970-01-01 on the GPS time scale (0 is the null time), with the
// fraction of its second kept for display; comparisons are of whole seconds. A CTimeSpanPlus is
// a duration in seconds.
#include <cstdint>
#include <string>

class CTimeSpanPlus {
public:
    CTimeSpanPlus() = default;
    explicit CTimeSpanPlus(double seconds) : seconds_(seconds) {}
    CTimeSpanPlus(long days, int hours, int minutes, double seconds)
        : seconds_(((days * 24.0 + hours) * 60.0 + minutes) * 60.0 + seconds)
    {
    }
    double GetTotalSeconds() const { return seconds_; }
    // strftime-like fields of a duration: %D days, %H hours of the day, %M minutes, %S seconds,
    // %% a percent sign; other characters as they stand.
    std::string Format(const char* mask) const;

private:
    double seconds_ = 0;
};

class CTimePlus {
public:
    CTimePlus() = default;
    // Seconds since 1970 on the GPS scale.
    explicit CTimePlus(double seconds);
    // A GPS week and seconds of week.
    CTimePlus(int week, double secondsOfWeek);

    bool IsNull() const { return whole_ == 0 && fraction_ == 0; }
    // Seconds since 1970 on the GPS scale (with the fraction).
    double GetTime() const { return static_cast<double>(whole_) + fraction_; }
    // Whole seconds since 1970 on the GPS scale.
    std::int64_t GetGPSTime() const { return whole_; }
    int GetGPSWeek() const;
    double GetGPSSeconds() const;
    // The same instant on the UTC scale (seconds since 1970 in UTC), by the engine's leap second
    // table.
    CTimePlus GetUTCTime() const;
    // strftime fields of the time, on the GPS scale (utc 0) or in UTC (utc 1), never local time;
    // ".S" or ".SS" right after "%S" gives the tenths or hundredths of the second.
    std::string Format(const char* mask, int utc) const;

    friend bool operator==(const CTimePlus& a, const CTimePlus& b) { return a.whole_ == b.whole_; }
    friend bool operator!=(const CTimePlus& a, const CTimePlus& b) { return a.whole_ != b.whole_; }
    friend bool operator<(const CTimePlus& a, const CTimePlus& b) { return a.whole_ < b.whole_; }
    friend bool operator>(const CTimePlus& a, const CTimePlus& b) { return a.whole_ > b.whole_; }
    friend bool operator<=(const CTimePlus& a, const CTimePlus& b) { return a.whole_ <= b.whole_; }
    friend bool operator>=(const CTimePlus& a, const CTimePlus& b) { return a.whole_ >= b.whole_; }
    CTimeSpanPlus operator-(const CTimePlus& o) const { return CTimeSpanPlus(GetTime() - o.GetTime()); }
    CTimePlus operator+(const CTimeSpanPlus& d) const { return CTimePlus(GetTime() + d.GetTotalSeconds()); }
    CTimePlus operator-(const CTimeSpanPlus& d) const { return CTimePlus(GetTime() - d.GetTotalSeconds()); }

private:
    std::int64_t whole_ = 0;
    double fraction_ = 0;
};
