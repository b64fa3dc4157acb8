/*
 * Checks GPS week-and-seconds arithmetic, tolerant comparison, conversion from Unix time, time
 * spans and the lists built on them. Every test runs on a fixture that resets the shared
 * tGPSTimeState when it is destroyed, because some of them change the tolerance or the clock held
 * there. Expected values are worked out by hand, apart from the instants, which Python's datetime
 * computes independently.
 */
#include "baseline/readers/tTimeSpan.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The reset sits in the destructor, so it also runs after a test that stops at a fatal assertion.
// Without it a changed tolerance or clock would carry over into the next test in the same process.
struct TimeStateReset : ::testing::Test {
    ~TimeStateReset() override { tGPSTimeState::Instance().Reset(); }
};

using GPSWeekTime = TimeStateReset;
using TimeSpan = TimeStateReset;

TEST_F(GPSWeekTime, NormalisesIntoTheWeek)
{
    struct Case {
        std::uint32_t week;
        double seconds;
        std::uint32_t wantWeek;
        double wantSeconds;
    };
    // Whole weeks move from the seconds into the week, and a negative rest borrows one more week.
    // For week 10 with -2 * 604800 - 0.25 seconds, two weeks come off to give 8, then -0.25
    // borrows another: week 7, 604799.75 s.
    const Case cases[] = {
        {0, 604800.0, 1, 0.0},
        {5, -1.0, 4, 604799.0},
        {2, 3 * 604800.0 + 12.5, 5, 12.5},
        {10, -2 * 604800.0 - 0.25, 7, 604799.75},
        {0, 604799.5, 0, 604799.5},
        // The data engine's null real holds no week: no time into the week.
        {0, 1e308, 0, 0.0},
        {3, -1e308, 3, 0.0},
    };
    for (const Case& c : cases) {
        const tGPSWeekTime t(c.week, c.seconds);
        EXPECT_EQ(t.Week(), c.wantWeek) << c.week << " " << c.seconds;
        EXPECT_DOUBLE_EQ(t.Seconds(), c.wantSeconds) << c.week << " " << c.seconds;
    }
    tGPSWeekTime t(3, 10.0);
    // 10 s less 20 s is -10 s, which borrows a week: week 2, 604790 s. Adding the 20 s back
    // crosses into week 3 again.
    t.Retard(20.0);
    EXPECT_EQ(t.Week(), 2u);
    EXPECT_DOUBLE_EQ(t.Seconds(), 604790.0);
    EXPECT_EQ(t.Plus(20.0).Week(), 3u);
    // The difference is signed and counts the weeks: a time exactly one week earlier gives
    // -604800.
    EXPECT_DOUBLE_EQ(tGPSWeekTime(1, 5.0).SecondsSince(tGPSWeekTime(2, 5.0)), -604800.0);
    EXPECT_EQ(gFarGPSWeekTime.Week(), 65536u);
    EXPECT_EQ(gNullGPSWeekTime.Week(), 0u);
}

TEST_F(GPSWeekTime, ComparesWithinTheTolerance)
{
    const tGPSWeekTime a(100, 5000.0);
    // Half a microsecond lies inside the default tolerance of 1e-6 s, so the two times count as
    // equal and neither is before or after the other. The 2e-6 s used further down lies outside
    // it.
    const tGPSWeekTime near(100, 5000.0 + 0.5e-6);
    EXPECT_TRUE(a.Equals(near));
    EXPECT_FALSE(a.IsBefore(near));
    EXPECT_FALSE(a.IsAfter(near));
    EXPECT_TRUE(a.IsNotAfter(near) && a.IsNotBefore(near) && near.IsNotAfter(a) && near.IsNotBefore(a));

    const tGPSWeekTime apart(100, 5000.0 + 2e-6);
    EXPECT_TRUE(a.IsBefore(apart));
    EXPECT_FALSE(apart.IsBefore(a));
    EXPECT_TRUE(apart.IsAfter(a));
    EXPECT_TRUE(a.Differs(apart));

    // Different weeks: the week alone decides, even within the tolerance.
    const tGPSWeekTime endOfWeek(99, 604800.0 - 1e-7);
    const tGPSWeekTime startOfNext(100, 0.0);
    EXPECT_FALSE(endOfWeek.Equals(startOfNext));
    EXPECT_TRUE(endOfWeek.IsBefore(startOfNext));
    EXPECT_FALSE(startOfNext.IsNotAfter(endOfWeek));

    // A gap of 0.0005 s is equal under a tolerance of 0.001 s and different again once Reset has
    // restored 1e-6 s.
    gTimeTolerance = 0.001;
    EXPECT_TRUE(a.Equals(tGPSWeekTime(100, 5000.0005)));
    tGPSTimeState::Instance().Reset();
    EXPECT_DOUBLE_EQ(gTimeTolerance, 1e-6);
    EXPECT_FALSE(a.Equals(tGPSWeekTime(100, 5000.0005)));
}

TEST_F(GPSWeekTime, InstantsAgreeWithPythonDatetime)
{
    // Seconds since 1970 against GPS week and seconds as Python's datetime counts them from the
    // GPS epoch (the GPS time scale has no leap seconds of its own here: the instants are the
    // engine's, already in GPS time).
    const char* script =
        "import datetime as d\n"
        "e=d.datetime(1980,1,6,tzinfo=d.timezone.utc)\n"
        "for t in [d.datetime(1980,1,6,0,0,1),d.datetime(2010,6,30,12,0,0),d.datetime(2019,4,6,23,59,59),"
        "d.datetime(2024,2,29,6,30,15),d.datetime(2026,12,20,3,40,0)]:\n"
        " t=t.replace(tzinfo=d.timezone.utc);s=(t-e).total_seconds()\n"
        " print(int(t.timestamp()),int(s//604800),s%604800)\n";
    // The shell command wraps the script in single quotes, so the script itself must not contain
    // one.
    std::istringstream lines(suite_testing::CommandOutput("/usr/bin/python3 -c '" + std::string(script) + "'"));
    long long unix = 0;
    std::uint32_t week = 0;
    double seconds = 0;
    int n = 0;
    // The loop ends at the first line that does not parse. If Python failed to run it would end at
    // once and check nothing, which is why the count of five is tested afterwards.
    while (lines >> unix >> week >> seconds) {
        const tGPSWeekTime t = tGPSWeekTime::FromUnixTime(double(unix));
        EXPECT_EQ(t.Week(), week) << unix;
        EXPECT_DOUBLE_EQ(t.Seconds(), seconds) << unix;
        EXPECT_EQ(t.UnixTime(), unix);
        EXPECT_DOUBLE_EQ(tGPSWeekTime::FromTotalSeconds(t.TotalSeconds()).Seconds(), seconds);
        ++n;
    }
    EXPECT_EQ(n, 5);

    // The replaced clock makes Now() repeatable; the fixture restores it. The instant is 961934400
    // s after the GPS epoch, which is 1590 weeks and 302400 s.
    tGPSTimeState::Instance().clock = [] { return std::time_t(1277899200); }; // 2010-06-30 12:00:00
    const tGPSWeekTime now = tGPSWeekTime::Now();
    EXPECT_EQ(now.Week(), 1590u);
    EXPECT_DOUBLE_EQ(now.Seconds(), 302400.0);
}

TEST_F(TimeSpan, OverlapsUnionsAndClips)
{
    const tTimeSpan a(1, 10.0, 1, 20.0);
    const tTimeSpan touching(1, 20.0, 1, 30.0);
    const tTimeSpan apart(1, 21.0, 1, 30.0);
    const tTimeSpan inside(1, 12.0, 1, 15.0);
    // Spans include both bounds, so sharing only the instant 20.0 is an overlap, and the
    // intersection there is a span of zero length rather than the null span.
    EXPECT_TRUE(a.Overlaps(touching) && touching.Overlaps(a));
    EXPECT_TRUE(a.Overlaps(inside) && inside.Overlaps(a));
    EXPECT_FALSE(a.Overlaps(apart) || apart.Overlaps(a));
    EXPECT_TRUE(a.Intersection(touching).IsEqual(tTimeSpan(1, 20.0, 1, 20.0)));
    EXPECT_TRUE(a.Union(touching).IsEqual(tTimeSpan(1, 10.0, 1, 30.0)));
    // A union never bridges a gap: with 20 to 21 s uncovered the result is the null span, not 10
    // to 30 s.
    EXPECT_TRUE(a.Union(apart).IsEqual(gNullTimeSpan));
    EXPECT_TRUE(a.Intersection(apart).IsEqual(gNullTimeSpan));
    // Across a week boundary.
    EXPECT_TRUE(tTimeSpan(1, 604790.0, 2, 5.0).Overlaps(tTimeSpan(2, 0.0, 2, 10.0)));

    // ExtendTo and ClipTo change the span they are called on, so each check starts from a fresh
    // copy of a.
    tTimeSpan extended = a;
    extended.ExtendTo(tTimeSpan(1, 15.0, 1, 40.0));
    EXPECT_TRUE(extended.IsEqual(tTimeSpan(1, 10.0, 1, 40.0)));
    tTimeSpan clipped = a;
    clipped.ClipTo(tTimeSpan(1, 15.0, 1, 40.0));
    EXPECT_TRUE(clipped.IsEqual(tTimeSpan(1, 15.0, 1, 20.0)));
    tTimeSpan lost = a;
    lost.ExtendTo(apart);
    EXPECT_TRUE(lost.IsEqual(gNullTimeSpan));
    // The failed ExtendTo replaced the whole span with the null span, so it has to be restored
    // before ClipTo is tried.
    lost = a;
    lost.ClipTo(apart);
    EXPECT_TRUE(lost.IsEqual(gNullTimeSpan));

    // An end before the start is the start; SetEnd raises it likewise.
    const tTimeSpan backwards(1, 50.0, 1, 40.0);
    EXPECT_DOUBLE_EQ(backwards.Length(), 0.0);
    EXPECT_TRUE(backwards.End().Equals(tGPSWeekTime(1, 50.0)));
    tTimeSpan s = a;
    // 5 s lies before the start at 10 s, so the end becomes the start and the span has zero
    // length.
    s.SetEnd(tGPSWeekTime(1, 5.0));
    EXPECT_TRUE(s.End().Equals(s.Start()));

    // Shifts, across the week and with the bounds kept in order.
    struct Shift {
        // A pointer to the member function lets one loop drive all four ways of moving a span.
        void (tTimeSpan::*move)(double);
        double n;
        tTimeSpan expected;
    } shifts[] = {
        {&tTimeSpan::StartEarlier, 15.0, tTimeSpan(0, 604795.0, 1, 20.0)},
        {&tTimeSpan::StartEarlier, -25.0, tTimeSpan(1, 20.0, 1, 20.0)},  // not past the end
        {&tTimeSpan::EndLater, 604790.0, tTimeSpan(1, 10.0, 2, 10.0)},
        {&tTimeSpan::EndLater, -25.0, tTimeSpan(1, 10.0, 1, 10.0)},  // not before the start
        {&tTimeSpan::Earlier, 20.0, tTimeSpan(0, 604790.0, 1, 0.0)},
        {&tTimeSpan::Later, 2, tTimeSpan(1, 12.0, 1, 22.0)},
    };
    for (const Shift& c : shifts) {
        // Each shift starts again from a, 10 to 20 s of week 1. StartEarlier by 15 gives -5 s,
        // hence week 0, 604795 s; EndLater by 604790 gives 604810 s, hence week 2, 10 s.
        tTimeSpan moved = a;
        (moved.*c.move)(c.n);
        EXPECT_TRUE(moved.IsEqual(c.expected)) << c.n << ": " << moved.Start().Week() << " " << moved.Start().Seconds()
                                               << " .. " << moved.End().Week() << " " << moved.End().Seconds();
    }
}

TEST_F(TimeSpan, FlaggedMergesAndSpanLists)
{
    tFlaggedTimeSpan plain(1, 10.0, 1, 20.0);
    tFlaggedTimeSpan marked(1, 15.0, 1, 25.0);
    marked.StartMark = 1;
    tFlaggedTimeSpan same = plain;
    same.MergeExtend(plain);
    EXPECT_TRUE(same.IsEqualFlagged(plain));
    // Merging joins the marks as well as the times: plain had no StartMark and takes the one of
    // marked. In the clip below, its own KindMark stays while StartMark comes from the other span.
    plain.MergeExtend(marked);
    EXPECT_TRUE(plain.IsEqual(tTimeSpan(1, 10.0, 1, 25.0)));
    EXPECT_EQ(plain.StartMark, 1);
    EXPECT_EQ(plain.KindMark, 0);
    tFlaggedTimeSpan clip(1, 10.0, 1, 20.0);
    clip.KindMark = 1;
    clip.MergeClip(marked);
    EXPECT_TRUE(clip.IsEqual(tTimeSpan(1, 15.0, 1, 20.0)));
    EXPECT_EQ(clip.KindMark, 1);
    EXPECT_EQ(clip.StartMark, 1);

    tSVSpanList list(7, 2);
    for (int i = 0; i < 25; ++i) list.AddTail(tFlaggedTimeSpan(1, i * 10.0, 1, i * 10.0 + 5));
    tSVSpanList copy;
    copy = list;
    // Assigning the list to itself through a reference must keep its 25 spans; an assignment that
    // emptied the target before copying would lose them.
    tSVSpanList& alias = copy;
    copy = alias;
    ASSERT_EQ(copy.Count(), 25u);
    EXPECT_EQ(copy.Satellite(), 7);
    EXPECT_EQ(copy.Kind(), 2);
    double expected = 0;
    for (const tFlaggedTimeSpan& span : copy) {
        EXPECT_DOUBLE_EQ(span.Start().Seconds(), expected);
        expected += 10.0;
    }

    tSVSpanListArray array;
    array.SetSize(1);
    EXPECT_EQ(array.Capacity(), 1);
    array.SetSize(40);
    array[39] = list;
    // Growing from 40 to 41 leaves a capacity of 45, which is 40 plus an eighth of it. The list
    // stored in slot 39 must survive the growth, and the new slot 40 starts with satellite 0.
    array.SetSize(41);
    EXPECT_EQ(array.Capacity(), 45);
    EXPECT_EQ(array[39].Count(), 25u);
    EXPECT_EQ(array[40].Satellite(), 0);
    // Shrinking discards the elements beyond the new size, so slot 39 must come back empty after
    // regrowing instead of showing its former 25 spans.
    array.SetSize(10);
    array.SetSize(41);
    EXPECT_TRUE(array[39].IsEmpty());
}

} // namespace
