/*
 * Checks how lines of meteorological readings are parsed and how whole files of them reach the
 * store. mcldmet_parse turns one line into a reading, while mcldmet_load goes through a file
 * twice, reporting progress in both passes, and stores the readings under a key in the second. The
 * tests look the records up again by key and exact time, and find errors in the engine's log.
 * Expected times come from Python's calendar and expected numbers from the C library's scanner, so
 * the engine is not measured against itself. The store and the log are shared by the whole
 * process, so the fixture opens and clears them around each test.
 */
#include "baseline-engine/estimator/met.h"
#include "baseline-engine/interface/mcldmet.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <random>
#include <sstream>
#include <string>

namespace {

class MetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        log_set_file_name(dir.file("ferrix.log").c_str());
        log_set_level(10);
        ASSERT_EQ(log_open(LOG_REPLACE), 0);
    }
    void TearDown() override
    {
        // The log is closed first, because the temporary folder that holds it is removed when the
        // fixture is destroyed, after TearDown.
        log_close();
        met_store_free();
    }
    const char* Write(const std::string& name, const std::string& text)
    {
        // The pointer returned belongs to this member and is good until the next Write, so callers
        // that need the path longer copy it. Binary mode keeps "\r\n" and the 0x1a mark as given.
        written = dir.file(name);
        std::ofstream(written, std::ios::binary) << text;
        return written.c_str();
    }
    std::string written;
    std::string Log()
    {
        // The log is closed so that all its text is in the file before it is read, then opened
        // again without LOG_REPLACE for the lines to come.
        log_close();
        std::ifstream in(dir.file("ferrix.log"));
        std::stringstream s;
        s << in.rdbuf();
        log_open(0);
        return s.str();
    }
    // The stored record of the key at the time (seconds since the GPS epoch).
    const MetRecord* At(std::uint32_t key, double gpsSeconds)
    {
        // Splits the time into week and rest: 604830 becomes week 1 and 30 s. met_bracket gives
        // the records on both sides of a time, and they are one and the same just when a record
        // lies exactly on it; a time between two records gives null.
        GpsTime t = GPS_TIME_ZERO;
        t.week = static_cast<std::int16_t>(gpsSeconds / 604800);
        t.seconds = gpsSeconds - t.week * 604800.0;
        const MetRecord *a = nullptr, *b = nullptr;
        met_bracket(key, &t, &a, &b);
        return a && a == b ? a : nullptr;
    }
    suite_testing::TempDir dir;
};

double GpsSeconds(const char* when)
{
    // Both dates are without a time zone, so each day counts 86400 s and no leap seconds come in,
    // as in GPS time.
    const std::string out = suite_testing::CommandOutput(
        std::string("/usr/bin/python3 -c \"import datetime as d; print(int((d.datetime.strptime('") + when +
        "', '%Y-%m-%d %H:%M:%S') - d.datetime(1980, 1, 6)).total_seconds()))\"");
    return std::stod(out);
}

}  // namespace

TEST_F(MetFiles, ReadingsParseByTheirRules)
{
    struct Case {
        const char* line;
        int result;
    };
    // The day is checked against 1 to 31 and not against the month, so 30 February is a reading.
    // The humidity limits hold for kind H. Years before 1980 are refused, two-digit ones among
    // them.
    for (const Case& c : {Case{"2024.3.5 12:30:15 H 20.5 40 1013.2", 0}, Case{" 2024.02.30 0:0:0 T 20 15 1000 ", 0},
                          Case{"2024.13.1 0:0:0 T 20 15 1000", -1}, Case{"2024.1.32 0:0:0 T 20 15 1000", -1},
                          Case{"2024.1.1 24:0:0 T 20 15 1000", -1}, Case{"2024.1.1 0:60:0 T 20 15 1000", -1},
                          Case{"2024.1.1 0:0:60 T 20 15 1000", -1}, Case{"2024.1.1 0:0:0 T 20 15", -1},
                          Case{"2024.1.1 0:0:0 X 20 15 1000", -1}, Case{"2024.1.1 0:0:0 H 20 101 1000", -1},
                          Case{"2024.1.1 0:0:0 H 20 -1 1000", -1}, Case{"05.1.1 0:0:0 T 20 15 1000", -1},
                          Case{"1979.12.31 23:59:59 T 20 15 1000", -1}, Case{"1980.1.6 0:0:0 T 20 15 1000", 0},
                          // The last second of GPS week 32767, and the first one no time holds.
                          Case{"2608.1.9 23:59:59 T 20 15 1000", 0}, Case{"2608.1.10 0:0:0 T 20 15 1000", -1},
                          Case{"20242024.3.5 0:0:0 T 20 15 1000", -1}}) {
        MetReading r{};
        EXPECT_EQ(mcldmet_parse(c.line, &r, 100), c.result) << c.line;
    }
    MetReading r{};
    ASSERT_EQ(mcldmet_parse("2024.3.5 12:30:15 H 20.5 40 1013.2", &r, 100), 0);
    // 5 March 2024 is day 16130 of GPS time, the third day of week 2304, so 12:30:15 is second
    // 217815 of that week.
    EXPECT_DOUBLE_EQ(r.time.week * 604800.0 + r.time.seconds, GpsSeconds("2024-03-05 12:30:15"));
    EXPECT_EQ(r.kind, 'H');
    EXPECT_DOUBLE_EQ(r.first, 20.5);
    EXPECT_DOUBLE_EQ(r.third, 1013.2);
    // The last argument is the upper limit of the humidity: 1.5 would pass under 100 and is
    // refused under 1.
    EXPECT_EQ(mcldmet_parse("2024.3.5 12:30:15 H 20.5 1.5 1013.2", &r, 1), -1);
}

// Lines whose numbers take every form the C library's scanner knows (signs, leading zeros,
// exponents, hexadecimal, infinities, long runs of digits, numbers run into letters): a line is a
// reading exactly when the scanner finds its ten fields within the rules, with the very values
// the scanner reads.
TEST_F(MetFiles, ReadingsReadAsTheCLibraryScannerReadsThem)
{
    // The fixed seed repeats the same lines in each run of one build, so a failing line comes
    // back.
    std::mt19937 random(121);
    auto pick = [&random](const std::vector<std::string>& forms) {
        return forms[std::uniform_int_distribution<std::size_t>(0, forms.size() - 1)(random)];
    };
    auto digits = [&random](int n) {
        std::string d;
        for (int k = 0; k < n; ++k) d += static_cast<char>('0' + random() % 10);
        return d;
    };
    // Up to 19 digits on either side of the point, and any part may be empty, so the result can
    // also be no number at all, such as "-" or "+e".
    auto decimal = [&] {
        std::string v = pick({"", "", "-", "+"}) + digits(static_cast<int>(random() % 20));
        if (random() % 2) v += "." + digits(static_cast<int>(random() % 20));
        if (random() % 4 == 0) v += pick({"e", "E", "e+", "e-"}) + digits(static_cast<int>(random() % 4));
        return v;
    };
    const std::vector<std::string> odd = {"0x1p4", "0X.8", "inf", "-INF", "nan", "1e", "1.5e+", ".5", "5.", ".",
                                          "-", "1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308",
                                          "9007199254740993", "0.1000000000000000055511151231257827", "1e22",
                                          "1e23", "123456789012345678901234567890", "20x", "1,5", "3e5x"};
    auto value = [&] { return random() % 3 ? decimal() : pick(odd); };
    // Three times in four the plain number, otherwise a signed, padded, overlong or empty form, or
    // a letter.
    auto integer = [&](const char* plain) {
        return random() % 4 ? std::string(plain)
                            : pick({"+" + std::string(plain), "-" + std::string(plain), " " + std::string(plain),
                                    "0" + std::string(plain), "00000000000" + std::string(plain), "99999999999",
                                    "x", ""});
    };
    const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    int readings = 0;
    for (int k = 0; k < 20000; ++k) {
        const std::string line = integer("2024") + "." + integer("3") + "." + integer("5") + " " + integer("12") + ":" +
                                 integer("30") + ":" + integer("15") + " " + pick({"H", "T", "T"}) + " " + value() +
                                 pick({" ", "  ", "\t"}) + value() + " " + value() + pick({"", " ", " x"});
        int y, mo, d, h, mi, se;
        char kind;
        double v[3];
        // The scanner takes its decimal point from the locale, so "C" is set for this call, for
        // this thread alone. The old locale is back before mcldmet_parse runs, which must read the
        // point correctly by itself.
        const locale_t previous = uselocale(c);
        const int n = std::sscanf(line.c_str(), " %d.%d.%d %d:%d:%d %c %lf %lf %lf ", &y, &mo, &d, &h, &mi, &se, &kind,
                                  &v[0], &v[1], &v[2]);
        uselocale(previous);
        // Years from 1980 to the last GPS week (9 January 2608).
        const bool year = y >= 1980 && (y < 2608 || (y == 2608 && mo == 1 && d <= 9));
        // A NaN humidity fails both comparisons, so it makes an H line invalid; a T line may hold
        // NaN in any of its values. Text after the tenth field does not count against a line.
        const bool valid = n == 10 && year && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 &&
                           mi >= 0 && mi <= 59 && se >= 0 && se <= 59 && (kind == 'H' || kind == 'T') &&
                           (kind != 'H' || (v[1] >= 0 && v[1] <= 100));
        MetReading r{};
        ASSERT_EQ(mcldmet_parse(line.c_str(), &r, 100), valid ? 0 : -1) << line;
        if (!valid) continue;
        ++readings;
        const double got[3] = {r.first, r.second, r.third};
        // Comparing bytes also tells -0.0 from 0.0, which == does not. NaNs may differ in their
        // bits.
        for (int f = 0; f < 3; ++f)
            ASSERT_TRUE(std::memcmp(&got[f], &v[f], sizeof(double)) == 0 || (std::isnan(got[f]) && std::isnan(v[f])))
                << line << " field " << f;
    }
    freelocale(c);
    // All six integers are plain in 0.75 to the sixth power of the lines, about 18 % or 3560 of
    // 20000, before the values are looked at.
    EXPECT_GT(readings, 2000);  // the plain forms are well represented
}

TEST_F(MetFiles, HumidityIsPercentWhenAnyReadingExceedsOneElseAFraction)
{
    const double t0 = GpsSeconds("2024-03-05 00:00:00");
    // Percent, CRLF, with a blank line and a wet-bulb reading.
    ASSERT_EQ(mcldmet_load(1, Write("percent.met", "2024.3.5 0:0:0 H 20 40 1000\r\n\r\n2024.3.5 0:0:30 H 20 80 1000\r\n"
                                                   "2024.3.5 0:1:0 T 20 20 990\r\n")),
              0);
    // Fractions, LF, ending at the end-of-file mark.
    ASSERT_EQ(mcldmet_load(2, Write("fraction.met", "2024.3.5 0:0:0 H 20 0.4 1000\n2024.3.5 0:0:30 H 20 0.8 1000\n"
                                                    "\x1a garbage\n")),
              0);
    // 40 and 0.4 must give the same vapour pressure, which shows that the unit was settled for the
    // file as a whole. Doubling the humidity at one temperature doubles the pressure.
    const MetRecord* p40 = At(1, t0);
    const MetRecord* p80 = At(1, t0 + 30);
    const MetRecord* f40 = At(2, t0);
    const MetRecord* f80 = At(2, t0 + 30);
    ASSERT_TRUE(p40 && p80 && f40 && f80);
    EXPECT_NEAR(p40->e, f40->e, 1e-9);
    EXPECT_NEAR(p80->e, 2 * p40->e, 1e-9);
    EXPECT_NEAR(p40->t, 293.15, 0.011);  // the store's Kelvin offset
    EXPECT_DOUBLE_EQ(f40->t, p40->t);
    EXPECT_DOUBLE_EQ(p40->p, 1000);
    // Wet bulb equal to the dry temperature: saturated, the saturation pressure at that temperature.
    const MetRecord* wet = At(1, t0 + 60);
    ASSERT_NE(wet, nullptr);
    EXPECT_NEAR(wet->e, met_goff_gratch(wet->t), 1e-9);
    EXPECT_DOUBLE_EQ(wet->p, 990);
    EXPECT_EQ(mcldmet_load(3, Write("empty.met", "")), 0);
    EXPECT_EQ(met_has_data(3), 0);
}

// A file far longer than one read of it, its lines ending alike and not, across days and years,
// the last one without its end: every reading is stored once, at its own time.
TEST_F(MetFiles, EveryLineOfALongFileIsReadOnce)
{
    struct Day {
        const char* text;
        const char* when;
    };
    const Day days[] = {{"2024.3.5", "2024-03-05 00:00:00"}, {"2024.3.6", "2024-03-06 00:00:00"},
                        {"2024.03.6", "2024-03-06 00:00:00"}, {"2024.12.31", "2024-12-31 00:00:00"},
                        {"2025.1.1", "2025-01-01 00:00:00"}};
    double midnight[5];
    for (int d = 0; d < 5; ++d) midnight[d] = GpsSeconds(days[d].when);
    const int kLines = 6000;  // some 200 KB
    std::string text;
    for (int k = 0; k < kLines; ++k) {
        const int d = k * 5 / kLines, s = k % (kLines / 5) * 13;
        text += std::string(days[d].text) + " " + std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" +
                std::to_string(s % 60) + " T 20 15 " + std::to_string(900 + k % 200) + (k % 3 ? "\n" : "\r\n");
    }
    // The last line, 5999, ends in a single "\n" because 5999 % 3 is 2, so dropping one character
    // leaves it without any line end.
    text.resize(text.size() - 1);
    ASSERT_EQ(mcldmet_load(1, Write("long.met", text)), 0);
    ASSERT_NE(met_store_find(1), nullptr);
    EXPECT_EQ(met_store_find(1)->count, kLines - kLines / 5);  // the two texts of 6 March hold the same times
    for (int k = 0; k < kLines; ++k) {
        const int d = k * 5 / kLines;
        const MetRecord* r = At(1, midnight[d] + k % (kLines / 5) * 13);
        ASSERT_NE(r, nullptr) << k;
        // 6 March read again: the first reading of a time is kept.
        EXPECT_DOUBLE_EQ(r->p, 900 + (d == 2 ? k - kLines / 5 : k) % 200) << k;
    }
}

TEST_F(MetFiles, BadLinesFailTheFileNamingTheLineAndThePath)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const std::string good = "2024.3.5 0:0:0 H 20 40 1000\n";
    const std::string tail(200 - good.size() + 1, ' ');
    // Lines are counted from 1. In long.met the 27 characters of a good reading and 173 spaces
    // make 200, so the length alone fails it. In day.met the second line starts with the
    // "2024.3.1" of the line before, and what remains, "0:0:0", looks like a clock; a date taken
    // over by its prefix would let it pass.
    for (const Case& c : {Case{"h101.met", good + good + "2024.3.5 0:0:0 H 20 101 1000\n", 3},
                          Case{"month.met", "2024.13.5 0:0:0 H 20 40 1000\n", 1},
                          Case{"nine.met", good + "2024.3.5 0:0:0 H 20 40\n", 2},
                          // 200 characters: its tail is no second line.
                          Case{"long.met", "2024.3.5 0:0:0 H 20 40 1000" + std::string(173, ' ') + "\n" + good, 1},
                          Case{"year.met", "05.3.5 0:0:0 H 20 40 1000\n", 1},
                          // The date of the line before and a clock run into the day.
                          Case{"day.met", "2024.3.1 0:0:0 T 20 15 1000\n2024.3.10:0:0 T 20 15 1000\n", 2}}) {
        const std::string path = Write(c.name, c.text);
        EXPECT_EQ(mcldmet_load(9, path.c_str()), -1) << c.name;
        const std::string expected =
            "Line " + std::to_string(c.line) + " of the meteorological file " + path + " is not a valid reading.";
        // Each case has a file name of its own, so a message left by an earlier case cannot match.
        EXPECT_NE(Log().find(expected), std::string::npos) << c.name << "\n" << Log();
    }
    EXPECT_EQ(mcldmet_load(9, dir.file("missing.met").c_str()), -1);
    EXPECT_NE(Log().find("The meteorological file " + dir.file("missing.met") + " cannot be opened."),
              std::string::npos);
}

TEST_F(MetFiles, ACancelEndsTheLoadKeepingWhatWasStored)
{
    // Four lines of one length: the first pass reports 12, 25, 37 and 50 %, the second 62, 75,
    // 87 and 100 %.
    std::string text;
    for (int k = 0; k < 4; ++k) text += "2024.3.5 0:0:" + std::to_string(10 + k) + " H 20 40 1000\n";
    const std::string path = Write("cancel.met", text);
    const double t0 = GpsSeconds("2024-03-05 00:00:10");
    ASSERT_EQ(progress_open("load", "met", 1, 1), 1);
    // Cancelled before the load starts, so it ends in the first pass, which stores nothing.
    progress_cancel();
    EXPECT_EQ(mcldmet_load(1, path.c_str()), 1);
    EXPECT_EQ(met_has_data(1), 0);
    // The user cancels as the second pass reports 75 %: the reading before it is stored.
    ASSERT_EQ(progress_open("load", "met", 1, 1), 1);
    std::vector<int> positions;
    win::FunctionHandler relay([&positions](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m != PROGRESS_RELAY_MESSAGE) return 0;
        positions.push_back(static_cast<int>(w));
        if (w >= 70) progress_cancel();
        return 0;
    });
    HWND window = win::createWindow(&relay, "relay");
    set_relay_window(window);
    EXPECT_EQ(mcldmet_load(2, path.c_str()), 1);
    set_relay_window(nullptr);
    DestroyWindow(window);
    progress_reset_state();
    // Each pass covers half the range, a line being 12.5 % with the fraction cut off. The cancel
    // comes at 75, the second line of the second pass, and is seen before that reading is stored,
    // so one record remains and neither 87 nor 100 is reported.
    EXPECT_EQ(positions, (std::vector<int>{0, 12, 25, 37, 50, 62, 75}));
    ASSERT_NE(met_store_find(2), nullptr);
    EXPECT_EQ(met_store_find(2)->count, 1);
    EXPECT_NE(At(2, t0), nullptr);
    // Without a cancel the same file loads whole.
    EXPECT_EQ(mcldmet_load(3, path.c_str()), 0);
    ASSERT_NE(met_store_find(3), nullptr);
    EXPECT_EQ(met_store_find(3)->count, 4);
}
