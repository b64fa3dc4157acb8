// The estimator's GPS calendar and the broken-down calendar, both ways against Python's datetime
// counted from the GPS epoch without leap seconds; satellite masks.
#include "baseline-engine/estimator/caltime.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace calendar_test {

std::string runPython(const suite_testing::TempDir& dir, const std::string& program, const std::string& input)
{
    const std::string script = dir.write("oracle.py", program);
    const std::string data = dir.write("input.txt", input);
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script + " " + data).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    return out;
}

TEST(Calendar, GpsCalendarAgainstDatetime)
{
    // Whole seconds from 1985-01-01 to the end of 2099 with a fraction of the second.
    const std::int64_t first = 1822LL * 86400, last = first + 41638LL * 86400 - 1;
    std::mt19937_64 random(1985);
    std::uniform_int_distribution<std::int64_t> instant(first, last);
    std::vector<std::int64_t> instants = {first, last, first + 5641LL * 86400 - 1 /* 2000-02-29 23:59:59 */};
    while (instants.size() < 10000) instants.push_back(instant(random));
    std::string input;
    for (std::int64_t n : instants) input += std::to_string(n) + "\n";
    suite_testing::TempDir dir;
    const std::string out = runPython(dir,
                                      "import sys, datetime\n"
                                      "epoch = datetime.datetime(1980, 1, 6)\n"
                                      "for line in open(sys.argv[1]):\n"
                                      "    t = epoch + datetime.timedelta(seconds=int(line))\n"
                                      "    print(t.year, t.month, t.day, t.hour, t.minute, t.second)\n",
                                      input);
    std::istringstream lines(out);
    int checked = 0;
    for (std::int64_t n : instants) {
        int year, month, day, hour, minute, second;
        ASSERT_TRUE(lines >> year >> month >> day >> hour >> minute >> second);
        const double fraction = (n % 7) * 0.125;
        const GpsTime time{static_cast<std::int16_t>(n / 604800), {}, double(n % 604800) + fraction};
        std::int16_t y, mo, d, h, mi;
        double s;
        gps_time_to_calendar(&time, &y, &mo, &d, &h, &mi, &s);
        ASSERT_EQ(std::vector<int>({y, mo, d, h, mi}), std::vector<int>({year, month, day, hour, minute})) << n;
        ASSERT_EQ(s, second + fraction) << n;
        GpsTime back;
        EXPECT_EQ(calendar_to_gps_time(year, month, day, hour, minute, second + fraction, &back), second);
        ASSERT_EQ(back.week, time.week) << n;
        ASSERT_EQ(back.seconds, time.seconds) << n;
        // The two-digit year gives the same.
        std::uint32_t two, full;
        calendar_to_gps_seconds(&two, static_cast<std::uint8_t>(year % 100), month, day, hour, minute, second);
        calendar_to_gps_seconds(&full, static_cast<std::uint8_t>(year - 1900), month, day, hour, minute, second);
        if (year < 2085) ASSERT_EQ(two, full) << n;
        ASSERT_EQ(full, static_cast<std::uint32_t>(n + 5)) << n;
        ++checked;
    }
    EXPECT_EQ(checked, 10000);
}

TEST(Calendar, GpsCalendarCases)
{
    // 1985-01-01 is week 260 and two whole days.
    const GpsTime newYear{260, {}, 2 * 86400.0};
    std::int16_t y, mo, d, h, mi;
    double s;
    gps_time_to_calendar(&newYear, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi}), std::vector<int>({1985, 1, 1, 0, 0}));
    EXPECT_EQ(s, 0.0);
    std::uint32_t n;
    calendar_to_gps_seconds(&n, 85, 1, 1, 0, 0, 0);
    EXPECT_EQ(n, CALTIME_1985);
    // The fraction stays, not rounded up.
    const GpsTime late{260, {}, 2 * 86400.0 + 59.999999};
    gps_time_to_calendar(&late, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(mi, 0);
    EXPECT_NEAR(s, 59.999999, 1e-9);
    // Through 29 February 2000.
    std::uint8_t by, bm, bd, bh, bmi, bs;
    calendar_to_gps_seconds(&n, 100, 2, 29, 23, 59, 59);
    gps_seconds_to_calendar(n, &by, &bm, &bd, &bh, &bmi, &bs);
    EXPECT_EQ(std::vector<int>({by, bm, bd, bh, bmi, bs}), std::vector<int>({100, 2, 29, 23, 59, 59}));
    gps_seconds_to_calendar(n + 1, &by, &bm, &bd, &bh, &bmi, &bs);
    EXPECT_EQ(std::vector<int>({by, bm, bd, bh, bmi, bs}), std::vector<int>({100, 3, 1, 0, 0, 0}));
}

TEST(Calendar, BrokenDownCalendar)
{
    EXPECT_EQ(cal_is_leap(100), 1);
    EXPECT_EQ(cal_is_leap(0), 0);
    EXPECT_EQ(cal_is_leap(96), 1);
    EXPECT_EQ(cal_is_leap(200), 0);
    std::tm epoch{};
    epoch.tm_year = 80;
    epoch.tm_mon = 0;
    epoch.tm_mday = 6;
    EXPECT_EQ(cal_seconds_since_1970(&epoch), 315964800);
    GpsTime t;
    cal_gps_time(&epoch, &t);
    EXPECT_EQ(t.week, 0);
    EXPECT_EQ(t.seconds, 0.0);

    std::mt19937 random(1900);
    std::uniform_int_distribution<int> year(0, 199), month(0, 11), day(1, 28), hour(0, 23), sixty(0, 59);
    std::vector<std::tm> times;
    std::string input;
    for (int k = 0; k < 2000; ++k) {
        std::tm tm{};
        tm.tm_year = year(random);
        tm.tm_mon = month(random);
        tm.tm_mday = k % 5 == 0 ? 28 + k % 4 : day(random);
        if (tm.tm_mday > 28 && tm.tm_mon == 1 && !cal_is_leap(tm.tm_year)) tm.tm_mday = 28;
        if (tm.tm_mday == 31 && (tm.tm_mon == 1 || tm.tm_mon == 3 || tm.tm_mon == 5 || tm.tm_mon == 8 || tm.tm_mon == 10))
            tm.tm_mday = 30;
        if (tm.tm_mday > 29 && tm.tm_mon == 1) tm.tm_mday = 29;
        tm.tm_hour = hour(random);
        tm.tm_min = sixty(random);
        tm.tm_sec = sixty(random);
        times.push_back(tm);
        input += std::to_string(tm.tm_year + 1900) + " " + std::to_string(tm.tm_mon + 1) + " " +
                 std::to_string(tm.tm_mday) + " " + std::to_string(tm.tm_hour) + " " + std::to_string(tm.tm_min) +
                 " " + std::to_string(tm.tm_sec) + "\n";
    }
    suite_testing::TempDir dir;
    const std::string out = runPython(dir,
                                      "import sys, calendar, datetime\n"
                                      "for line in open(sys.argv[1]):\n"
                                      "    y, mo, d, h, mi, s = map(int, line.split())\n"
                                      "    t = datetime.datetime(y, mo, d, h, mi, s)\n"
                                      "    print(calendar.timegm(t.timetuple()), t.timetuple().tm_yday,\n"
                                      "          (t.date() - datetime.date(1900, 1, 1)).days)\n",
                                      input);
    std::istringstream lines(out);
    for (const std::tm& tm : times) {
        long long seconds;
        int yday;
        long days;
        ASSERT_TRUE(lines >> seconds >> yday >> days);
        EXPECT_EQ(cal_seconds_since_1970(&tm), seconds) << input;
        EXPECT_EQ(cal_day_of_year(tm.tm_year, tm.tm_mon + 1, tm.tm_mday), yday);
        EXPECT_EQ(cal_days_between(tm.tm_year, tm.tm_mon + 1, tm.tm_mday, 0, 1, 1), days);
    }
}

TEST(Calendar, SatelliteMasks)
{
    std::uint32_t mask = 7;
    const std::uint8_t good[] = {1, 2, 32};
    EXPECT_EQ(sv_mask_from_list(good, 3, &mask), 0);
    EXPECT_EQ(mask, 0x80000003u);
    const std::uint8_t zero[] = {3, 0, 4};
    EXPECT_EQ(sv_mask_from_list(zero, 3, &mask), -1);
    EXPECT_EQ(mask, 0x4u);
    const std::uint8_t high[] = {33};
    EXPECT_EQ(sv_mask_from_list(high, 1, &mask), -1);
    EXPECT_EQ(sv_mask_from_list(nullptr, 1, &mask), -1);
    EXPECT_EQ(sv_mask_from_list(good, 3, nullptr), -1);
}

}  // namespace calendar_test
