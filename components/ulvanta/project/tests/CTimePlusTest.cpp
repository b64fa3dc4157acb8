// Times of the raw GPS data objects: whole seconds in 64 bits, their strftime fields on the GPS
// scale and in UTC against Python's datetime, and the durations between them.
#include "components/ulvanta/project/CTimePlus.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/base/LeapSeconds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace time_plus_test {

std::vector<std::string> Lines(const std::string& command)
{
    std::vector<std::string> lines;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << command;
    }
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CTimePlus, FieldsAgreeWithPythonOnTheGPSScaleAndInUTC)
{
    ResetLeapSecondTable();
    // GPS seconds since 1970; GPS minus UTC from the published list (13 s in 1999 and 2005, 18 s
    // from 2017 on), which Python is given as it stands.
    struct Case {
        double seconds;
        int leap;
    } cases[] = {{921414896.78, 13}, {1136073599.25, 13}, {2225001600.5, 18}};
    const char* const masks[] = {"%Y-%m-%d %H:%M:%S", "%d/%m/%y %H:%M:%S.S", "%j %H%M%S.SS", "%%S.S %S"};
    std::string script = "import datetime\n";
    for (const Case& c : cases)
        for (int utc = 0; utc < 2; ++utc) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "t = datetime.datetime(1970, 1, 1) + datetime.timedelta(microseconds=round(%.6f * 1e6) - %d)\n",
                          c.seconds, utc ? c.leap * 1000000 : 0);
            script += line;
            script += "print(t.strftime('%Y-%m-%d %H:%M:%S'))\n"
                      "print(t.strftime('%d/%m/%y %H:%M:%S') + '.%d' % (t.microsecond // 100000))\n"
                      "print(t.strftime('%j %H%M%S') + '.%02d' % (t.microsecond // 10000))\n"
                      "print('%S.S ' + t.strftime('%S'))\n";
        }
    const std::vector<std::string> expected = Lines("/usr/bin/python3 -c \"" + script + "\"");
    ASSERT_EQ(expected.size(), 24u);
    std::size_t k = 0;
    for (const Case& c : cases)
        for (int utc = 0; utc < 2; ++utc)
            for (const char* mask : masks) {
                EXPECT_EQ(CTimePlus(c.seconds).Format(mask, utc), expected[k]) << mask << " utc " << utc;
                ++k;
            }
}

TEST(CTimePlus, WeeksSentinelsAndSpans)
{
    // Week 1316, 518400 s: the first epoch of the GEONET pair.
    const CTimePlus first(1316, 518400.0);
    EXPECT_EQ(first.Format("%Y/%m/%d %H:%M:%S", 0), "2005/04/02 00:00:00");
    EXPECT_EQ(first.GetGPSWeek(), 1316);
    EXPECT_EQ(first.GetGPSSeconds(), 518400.0);
    EXPECT_EQ(first.GetTime(), kUlvantaGpsEpoch + 1316 * kUlvantaWeek + 518400);
    // Past 2038 and the far sentinels keep their value and their order.
    const CTimePlus past2038(2225001600.0), near(9000000000.0), far(9999999999.0);
    EXPECT_EQ(past2038.GetGPSTime(), 2225001600);
    EXPECT_EQ(far.GetGPSTime(), 9999999999LL);
    EXPECT_LT(near, far);
    EXPECT_LT(past2038, near);
    // Comparisons are of whole seconds; 0 is the null time; the library's null is null.
    EXPECT_EQ(CTimePlus(100.2), CTimePlus(100.9));
    EXPECT_LT(CTimePlus(100.9), CTimePlus(101.0));
    EXPECT_TRUE(CTimePlus().IsNull());
    EXPECT_TRUE(CTimePlus(kUlvantaNull).IsNull());
    // Spans.
    const CTimeSpanPlus span = CTimePlus(1000.5) - CTimePlus(100.0);
    EXPECT_EQ(span.GetTotalSeconds(), 900.5);
    EXPECT_EQ((CTimePlus(100.0) + span).GetTime(), 1000.5);
    EXPECT_EQ(CTimeSpanPlus(1, 2, 3, 4).GetTotalSeconds(), 93784);
    EXPECT_EQ(CTimeSpanPlus(1, 2, 3, 4).Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
    EXPECT_EQ(CTimeSpanPlus(-61).Format("%M:%S"), "-01:01");
}

} // namespace time_plus_test
