#include "baseline-engine/util/gpstime.h"
#include "testing/TempDir.h"
#include "testing/TestLocales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace gpstime_test {

GpsTime at(int week, double seconds) { return GpsTime{static_cast<std::int16_t>(week), {}, seconds}; }

// Runs a Python program with /usr/bin/python3 and answers its output lines.
std::vector<std::string> python(const std::string& program, const std::string& input, const std::string& env = "")
{
    suite_testing::TempDir dir;
    const std::string script = dir.write("oracle.py", program);
    const std::string in = dir.write("input.txt", input);
    const std::string command = env + " /usr/bin/python3 " + script + " < " + in;
    std::vector<std::string> lines;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        pclose(p);
    }
    return lines;
}

class GpsTimes : public ::testing::Test {
protected:
    void SetUp() override { gpstime_reset_state(); }
    void TearDown() override { gpstime_reset_state(); }
};

TEST_F(GpsTimes, ComparisonTable)
{
    const struct {
        const char* name;
        GpsTime a, b;
        double tolerance;  // NAN: the epoch synchronisation tolerance
        double syncTolerance;
        int expected;
    } cases[] = {
        {"1.5 ms at load", at(1500, 10.0), at(1500, 10.0015), NAN, 0.002, 0},
        {"2.5 ms at load", at(1500, 10.0), at(1500, 10.0025), NAN, 0.002, -1},
        {"15 ms with the control block's tolerance", at(1500, 10.015), at(1500, 10.0), NAN, 0.02, 0},
        {"25 ms with it", at(1500, 10.025), at(1500, 10.0), NAN, 0.02, 1},
        {"across the week boundary", at(1200, 604799.999), at(1201, 0.0005), NAN, 0.002, 0},
        {"unnormalised seconds", at(1200, 604800.0 + 5.0), at(1201, 5.0), NAN, 0.002, 0},
        {"negative tolerance", at(10, 1.0), at(10, 1.4), -0.5, 0.002, 0},
        {"zero tolerance, 1 ns apart", at(10, 1.0), at(10, 1.000000001), 0.0, 0.002, -1},
        {"zero tolerance, identical", at(10, 1.0), at(10, 1.0), 0.0, 0.002, 0},
        {"later week", at(11, 0.0), at(10, 604799.0), 0.1, 0.002, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gps_time_tolerance = c.syncTolerance;
        const int got = std::isnan(c.tolerance) ? gps_time_compare(&c.a, &c.b) : gps_time_compare_tol(&c.a, &c.b, c.tolerance);
        EXPECT_EQ(got, c.expected);
        const int back = std::isnan(c.tolerance) ? gps_time_compare(&c.b, &c.a) : gps_time_compare_tol(&c.b, &c.a, c.tolerance);
        EXPECT_EQ(back, -c.expected);
    }
}

TEST_F(GpsTimes, ArithmeticTable)
{
    GpsTime t = at(5, 0.0);
    EXPECT_EQ(gps_time_add(&t, -1.0), 0);
    EXPECT_EQ(t.week, 4);
    EXPECT_EQ(t.seconds, 604799.0);
    gps_time_add(&t, 1.0 + 3 * 604800.0 + 0.25);
    EXPECT_EQ(t.week, 8);
    EXPECT_EQ(t.seconds, 0.25);
    const GpsTime span = at(1, 100.0);
    gps_time_add_span(&t, &span);
    EXPECT_EQ(t.week, 9);
    EXPECT_EQ(t.seconds, 100.25);
    gps_time_sub_span(&t, &span);
    gps_time_sub_span(&t, &span);
    EXPECT_EQ(t.week, 6);
    EXPECT_EQ(t.seconds, 604800.0 - 100.0 + 0.25);

    const GpsTime a = at(0, 10.9), z = at(0, 0.0);
    EXPECT_EQ(gps_time_diff_int(&a, &z), 10);
    EXPECT_EQ(gps_time_diff_int(&z, &a), -10);
    EXPECT_DOUBLE_EQ(gps_time_diff(&a, &z), 10.9);
    const GpsTime w2 = at(2, 1.5), w1 = at(1, 604799.0);
    EXPECT_DOUBLE_EQ(gps_time_diff(&w2, &w1), 2.5);
    // The week part exactly plus the seconds difference truncated: 604800 + trunc(-604797.5).
    EXPECT_EQ(gps_time_diff_int(&w2, &w1), 3);
    // Beyond the 32-bit range (3551 weeks are 2,147,644,800 s) the difference is the nearest limit.
    const GpsTime apart = at(3551, 0.0), near = at(3550, 400000.0);
    EXPECT_EQ(gps_time_diff_int(&apart, &z), INT32_MAX);
    EXPECT_EQ(gps_time_diff_int(&z, &apart), INT32_MIN);
    EXPECT_EQ(gps_time_diff_int(&near, &z), 3550 * 604800 + 400000);
    const GpsTime damaged = at(0, 1e300);
    EXPECT_EQ(gps_time_diff_int(&damaged, &z), INT32_MAX);
    const GpsTime lost = at(0, std::numeric_limits<double>::quiet_NaN()), under = at(0, -0.75),
                  past = at(0, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(gps_time_diff_int(&lost, &z), INT32_MIN);
    EXPECT_EQ(gps_time_diff_int(&under, &z), 0);
    EXPECT_EQ(gps_time_diff_int(&past, &z), INT32_MIN);

    // Damaged seconds: huge values are normalised at once, non-finite ones left alone.
    GpsTime huge = at(100, 1e300);
    gps_time_normalize(&huge);
    EXPECT_GE(huge.seconds, 0.0);
    EXPECT_LT(huge.seconds, 604800.0);
    GpsTime inf = at(100, std::numeric_limits<double>::infinity());
    gps_time_normalize(&inf);
    EXPECT_TRUE(std::isinf(inf.seconds));
    EXPECT_EQ(inf.week, 100);
    GpsTime nan = at(100, NAN);
    gps_time_add(&nan, 1.0);
    EXPECT_TRUE(std::isnan(nan.seconds));
    GpsTime far = at(100, -7 * 604800.0 - 3.0);
    gps_time_normalize(&far);
    EXPECT_EQ(far.week, 92);
    EXPECT_EQ(far.seconds, 604797.0);

    GpsTime cleared = at(3, 3.0);
    EXPECT_EQ(gps_time_clear(&cleared), &cleared);
    EXPECT_EQ(cleared.week, 0);
    EXPECT_EQ(cleared.seconds, 0.0);
    EXPECT_EQ(GPS_TIME_LATEST.week, 30000);
    EXPECT_EQ(GPS_TIME_ZERO.seconds, 0.0);
}

TEST_F(GpsTimes, OverlapAndSatellites)
{
    GpsTime s, e;
    const GpsTime a1 = at(10, 100.0), a2 = at(10, 500.0), b1 = at(10, 200.0), b2 = at(10, 300.0);
    EXPECT_EQ(gps_time_overlap(&a1, &a2, &b1, &b2, &s, &e), 0);
    EXPECT_EQ(s.seconds, 200.0);
    EXPECT_EQ(e.seconds, 300.0);
    const GpsTime c1 = at(10, 500.001), c2 = at(10, 900.0);
    EXPECT_EQ(gps_time_overlap(&a1, &a2, &c1, &c2, nullptr, nullptr), 0);  // touching spans overlap
    const GpsTime d1 = at(10, 600.0);
    EXPECT_EQ(gps_time_overlap(&a1, &a2, &d1, &c2, &s, &e), 1);
    EXPECT_EQ(gps_time_overlap(&d1, &c2, &a1, &a2, &s, &e), -1);

    EXPECT_EQ(sv_bit(0), 0u);
    EXPECT_EQ(sv_bit(33), 0u);
    EXPECT_EQ(sv_bit(1), 1u);
    EXPECT_EQ(sv_bit(32), 0x80000000u);
    EXPECT_EQ(sv_valid(-1), 0);
    std::uint8_t svs[32];
    std::int16_t count = -1;
    sv_list_from_mask(0x80000001u, svs, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(svs[0], 1);
    EXPECT_EQ(svs[1], 32);
    sv_list_from_mask(0xFFFFFFFFu, svs, &count);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(svs[31], 32);
}

TEST_F(GpsTimes, CalendarSecondsAgainstPython)
{
    // Calendar instants; the oracle counts the seconds from the GPS epoch with Python's datetime
    // (calendar seconds, as the conversion takes them: no leap seconds are added).
    const char* instants[] = {"1980-01-06 00:00:00", "1980-01-13 00:00:30", "1999-08-21 23:59:59",
                              "1999-08-22 00:00:00", "2000-01-01 12:00:00", "2019-04-06 23:59:59",
                              "2019-04-07 00:00:00", "2026-12-17 18:24:08"};
    std::string input;
    for (const char* i : instants) input += std::string(i) + "\n";
    const auto lines = python(
        "import sys, datetime\n"
        "e = datetime.datetime(1980, 1, 6)\n"
        "u = datetime.datetime(1970, 1, 1)\n"
        "for l in sys.stdin:\n"
        "    d = datetime.datetime.strptime(l.strip(), '%Y-%m-%d %H:%M:%S')\n"
        "    s = int((d - e).total_seconds())\n"
        "    print(int((d - u).total_seconds()), s // 604800, s % 604800)\n",
        input);
    ASSERT_EQ(lines.size(), std::size(instants));
    for (const auto& line : lines) {
        std::istringstream in(line);
        std::int64_t unix = 0;
        int week = 0;
        double sow = 0;
        in >> unix >> week >> sow;
        GpsTime t{};
        unix_to_gps_time(unix, &t);
        EXPECT_EQ(t.week, week) << line;
        EXPECT_EQ(t.seconds, sow) << line;
    }
}

TEST_F(GpsTimes, SplitAndDuration)
{
    const struct {
        double seconds;
        long whole, hundredths;
    } splits[] = {{59.996, 60, 0}, {59.994, 59, 99}, {0.0, 0, 0}, {12.345, 12, 35}, {7.0049, 7, 0}, {7.005, 7, 1}};
    for (const auto& s : splits) {
        long w = -1, h = -1;
        split_hundredths(s.seconds, &w, &h);
        EXPECT_EQ(w, s.whole) << s.seconds;
        EXPECT_EQ(h, s.hundredths) << s.seconds;
    }
    const struct {
        double seconds;
        std::uint32_t flags;
        const char* text;
    } durations[] = {
        {3723.5, 0x80, "01:02:03.50"},
        {3723.5, 0, "01:02:03"},
        {3723.5, 0x80 | 0x2000, "01:02:03,50"},
        {360000.0, 0, "100:00:00"},
        {59.996, 0x80 | (static_cast<std::uint32_t>('h') << 16), "00h01h00.00"},
        {5.0, 0x01 << 16, "00:00:05"},  // an unprintable separator gives ':'
    };
    for (const auto& d : durations) {
        char out[32];
        EXPECT_STREQ(format_duration(d.seconds, out, d.flags), d.text) << d.seconds;
    }
}

constexpr std::uint32_t sep(char date, char time)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(date)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(time)) << 16);
}

TEST_F(GpsTimes, TimeTextsAgainstPython)
{
    char out[40];
    EXPECT_STREQ(format_time_text(out, 0, 0.0, 1 | 0x10 | 0x20 | sep('.', ':')), "6.1.80 00:00:00");
    EXPECT_STREQ(format_time_text(out, 0, 0.0, 1 | 0x10 | 0x20 | 0x300 | sep('.', ':')), "06.01.80 00:00:00");

    set_time_offset(-3600);
    const struct {
        int week;
        double seconds;
        std::uint32_t flags;
    } cases[] = {
        {1023, 604799.5, 2 | 0x10 | 0x20 | 0x80 | sep('/', ':')},        // the last second before rollover
        {1024, 0.0, 2 | 0x10 | 0x20 | 0x300 | sep('/', ':')},            // the first week after it
        {990, 302400.25, 1 | 0x10 | 0x40 | sep('-', '.')},               // December 1998
        {1000, 302400.25, 1 | 0x10 | 0x20 | 0x300 | sep('.', ':')},      // 1999: "99"
        {1042, 518399.0, 0 | 0x10 | 0x20 | 0x300 | sep('-', ':')},       // 2000, year first
        {1042, 518459.996, 1 | 0x10 | 0x20 | 0x80 | sep('.', ':')},      // hundredths carry
        {1500, 86400.0, 1 | 0x10 | 0x20 | 0x1000 | sep('.', ':')},       // the stored offset
        {2047, 604799.994, 2 | 0x20 | 0x80 | 0x2000 | sep('/', ':')},    // decimal comma, no date
        {2300, 1234.5, 1 | 0x10},                                        // unprintable: '/' and ':'
        {2300, 1234.5, 1 | 0x10 | 0x40 | 0x20 | 0x80},                   // hours and minutes win
    };
    std::string input;
    for (const auto& c : cases) input += std::to_string(c.week) + " " + std::to_string(c.seconds) + " " + std::to_string(c.flags) + "\n";
    const auto lines = python(
        "import sys, datetime, math\n"
        "for l in sys.stdin:\n"
        "    w, s, f = l.split(); w = int(w); s = float(s); f = int(f)\n"
        "    t = w * 604800 + s + 315964800\n"
        "    whole = math.trunc(t); h = int((t - whole) * 100 + 0.5001)\n"
        "    if h == 100: whole += 1; h = 0\n"
        "    if f & 0x1000: whole += -3600\n"
        "    d = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=whole)\n"
        "    ds = chr((f >> 24) & 255); ts = chr((f >> 16) & 255)\n"
        "    ds = ds if 32 <= ord(ds) < 127 else '/'; ts = ts if 32 <= ord(ts) < 127 else ':'\n"
        "    dec = ',' if f & 0x2000 else '.'\n"
        "    day = d.strftime('%d') if f & 0x200 else str(d.day)\n"
        "    mon = d.strftime('%m') if f & 0x100 else str(d.month)\n"
        "    yr = d.strftime('%y')\n"
        "    o = f & 15\n"
        "    parts = [day, mon, yr] if o == 1 else [mon, day, yr] if o == 2 else [yr, mon, day]\n"
        "    text = ds.join(parts) if f & 0x10 else ''\n"
        "    if f & 0x60:\n"
        "        if text: text += ' '\n"
        "        if f & 0x40: text += d.strftime('%H') + ts + d.strftime('%M')\n"
        "        else:\n"
        "            text += ts.join([d.strftime('%H'), d.strftime('%M'), d.strftime('%S')])\n"
        "            if f & 0x80: text += dec + '%02d' % h\n"
        "    print(text)\n",
        input);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        EXPECT_STREQ(format_time_text(out, static_cast<std::int16_t>(c.week), c.seconds, c.flags), lines[k].c_str()) << k;
    }
    EXPECT_STREQ(format_time_text(out, 990, 302400.25, 1 | 0x10 | 0x40 | sep('-', '.')), "30-12-98 12.00");
}

TEST_F(GpsTimes, EpochCorrectionIsZeroOnEveryZone)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    for (const char* zone : {"Asia/Singapore", "Asia/Kathmandu", "Australia/Sydney", "UTC", "America/St_Johns"}) {
        setenv("TZ", zone, 1);
        gpstime_reset_state();
        EXPECT_EQ(epoch_local_correction(), 0) << zone;
        EXPECT_EQ(local_offset_add(1000), 1000);
        EXPECT_EQ(local_offset_sub(1000), 1000);
        char out[40];
        EXPECT_STREQ(format_time_text(out, 0, 0.0, 1 | 0x10 | 0x20 | 0x300 | sep('.', ':')), "06.01.80 00:00:00") << zone;
    }
    if (previous) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// The build's locales (testing/TestLocales.h), else locales made in a folder of the test's own
// with localedef; found through LOCPATH.
class Locales : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* const names[] = {"en_US", "de_DE", "ja_JP", "C"};
        locpath = suite_testing::BuiltLocales("en_US.UTF-8");
        for (const char* l : names)
            if (suite_testing::BuiltLocales(std::string(l) + ".UTF-8").empty()) locpath.clear();
        if (!locpath.empty()) return;
        folder = new suite_testing::TempDir;
        locpath = folder->path();
        for (const char* l : names) {
            const std::string cmd = std::string("localedef -i ") + l + " -f UTF-8 " + folder->file(std::string(l) + ".UTF-8") +
                                    " >/dev/null 2>&1";
            built = std::system(cmd.c_str()) == 0 && built;
        }
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        if (!built) GTEST_SKIP() << "localedef could not build the locales (Debian package locales)";
        const char* p = std::getenv("LOCPATH");
        savedLocpath = p ? p : "";
        hadLocpath = p != nullptr;
        setenv("LOCPATH", locpath.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("LC_ALL");
        if (hadLocpath) setenv("LOCPATH", savedLocpath.c_str(), 1);
        else unsetenv("LOCPATH");
    }
    static suite_testing::TempDir* folder;
    static std::string locpath;
    static bool built;
    std::string savedLocpath;
    bool hadLocpath = false;
};

suite_testing::TempDir* Locales::folder = nullptr;
std::string Locales::locpath;
bool Locales::built = true;

TEST_F(Locales, DateOrderAgreesWithTheLocaleAsPythonReadsIt)
{
    const char* oracle =
        "import locale, re, sys, time\n"
        "name = sys.stdin.read().strip()\n"
        "locale.setlocale(locale.LC_ALL, name)\n"
        "li = locale.nl_langinfo\n"
        "def expand(f):\n"
        "    f = f.replace('%D', '%m/%d/%y').replace('%F', '%Y-%m-%d').replace('%T', '%H:%M:%S').replace('%R', '%H:%M')\n"
        "    return f.replace('%r', li(locale.T_FMT_AMPM))\n"
        "conv = re.compile(r'%([-_0^#]*)[0-9]*[EO]?(.)')\n"
        "def sep(f):\n"
        "    s = expand(f); fs = list(conv.finditer(s))\n"
        "    if len(fs) < 2: return 0\n"
        "    between = s[fs[0].end():fs[1].start()].encode()\n"
        "    return between[0] if between else 0\n"
        "d = expand(li(locale.D_FMT)); fs = list(conv.finditer(d))\n"
        "flags = 0; pos = {}\n"
        "for i, m in enumerate(fs):\n"
        "    c = m.group(2); nopad = '-' in m.group(1) or '_' in m.group(1)\n"
        "    if c in 'de' and 'd' not in pos:\n"
        "        pos['d'] = i\n"
        "        if c == 'd' and not nopad: flags |= 0x200\n"
        "    elif c in 'mbBh' and 'm' not in pos:\n"
        "        pos['m'] = i\n"
        "        if c == 'm' and not nopad: flags |= 0x100\n"
        "    elif c in 'yYC' and 'y' not in pos: pos['y'] = i\n"
        "if len(pos) == 3:\n"
        "    if pos['d'] < pos['m'] < pos['y']: flags |= 1\n"
        "    elif pos['m'] < pos['d'] < pos['y']: flags |= 2\n"
        "flags |= sep(li(locale.D_FMT)) << 24\n"
        "flags |= sep(li(locale.T_FMT)) << 16\n"
        "if li(locale.RADIXCHAR) == ',': flags |= 0x2000\n"
        "print(flags)\n"
        "print(time.strftime('%A %e %B %Y', time.struct_time((2026, 12, 17, 18, 24, 8, 3, 351, 0))))\n"
        "print(time.strftime(li(locale.T_FMT), time.gmtime(1797530648)))\n";
    const struct {
        const char* name;
        std::uint32_t order;
    } cases[] = {{"C.UTF-8", 2}, {"en_US.UTF-8", 2}, {"de_DE.UTF-8", 1}, {"ja_JP.UTF-8", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = python(oracle, c.name, std::string("LOCPATH=") + locpath + " LC_ALL=" + c.name + " TZ=UTC");
        ASSERT_EQ(lines.size(), 3u);
        setenv("LC_ALL", c.name, 1);
        const std::uint32_t flags = locale_date_order();
        EXPECT_EQ(flags, static_cast<std::uint32_t>(std::stoul(lines[0])));
        EXPECT_EQ(flags & 0xF, c.order);
        std::tm fields{};
        fields.tm_year = 126;
        fields.tm_mon = 11;
        fields.tm_mday = 17;
        fields.tm_hour = 18;
        fields.tm_min = 24;
        fields.tm_sec = 8;
        fields.tm_wday = 4;
        fields.tm_yday = 350;
        char out[81];
        EXPECT_STREQ(format_long_date(&fields, out), lines[1].c_str());
        EXPECT_STREQ(format_local_time(1797530648, out), lines[2].c_str());
    }
    // de_DE: "." between date fields, ":" in the time, decimal comma, zero-padded day and month.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(locale_date_order(), 1u | 0x100 | 0x200 | 0x2000 | sep('.', ':'));
}

} // namespace gpstime_test
