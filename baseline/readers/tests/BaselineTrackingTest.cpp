// The tracking picture of a baseline: GPS flag rows of both files (written with sqlite3), the
// engine's combined tracking list and the used tracking, each folded into span lists.
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/util/darray.h"
#include "baseline/readers/tBaselineTracking.h"
#include "baseline/results/tests/SolvaneProject.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWeek = 2000;
// The window: 1000 s to 2000 s of week 2000.
const tTimeSpan kWindow(kWeek, 1000.0, kWeek, 2000.0);

// "[a,b]" per span in seconds of week, "s" after a StartMark, "k" after a KindMark.
std::string Describe(const tSVSpanList* list)
{
    // A missing list reads "none" and a list without spans reads "", so the tests can tell the two
    // apart.
    if (!list) return "none";
    std::ostringstream out;
    for (const tFlaggedTimeSpan& span : *list) {
        out << "[" << span.Start().Seconds() << "," << span.End().Seconds() << "]";
        if (span.StartMark) out << "s";
        if (span.KindMark) out << "k";
    }
    return out.str();
}

// One row in the order the test tables write it: {5, 900, 1100, 3, 3, 1, 1, 0} has both counts 3,
// both flags 1 and type 0. The type goes into the FlagCode column, which the insert statement
// names before the counts.
struct FlagRow {
    int satellite;
    double start, end;
    int count1, count2, flag1, flag2, type;
};

struct Tracking : ::testing::Test {
    // The file number becomes the CDBID, which ties a row to one end of the baseline. Both times
    // are written in kWeek, so a row cannot cross a week boundary.
    void Row(long file, const FlagRow& r)
    {
        std::ostringstream sql;
        sql << "INSERT INTO [GPS Flags] (CDBID, SVID, StartWeek, StartSeconds, StopWeek, StopSeconds, FlagCode, "
               "FlagCount1, FlagCount2, fFlag1, fFlag2) VALUES ("
            << file << "," << r.satellite << "," << kWeek << "," << r.start << "," << kWeek << "," << r.end << ","
            << r.type << "," << r.count1 << "," << r.count2 << "," << r.flag1 << "," << r.flag2 << ")";
        project.Sql(sql.str());
    }
    // The test framework makes a new fixture for each test, so rows written by one test are not
    // left in this member for the next.
    SolvaneProject project;
};

TEST_F(Tracking, GPSFlagRowsFoldIntoSpansClippedToTheWindow)
{
    // The expected strings are in the form Describe gives, kind 1 first. In these rows flag1 puts
    // a span in the kind 1 list and flag2 in the kind 2 list, and a non-zero count of that kind is
    // what is expected to show as "s".
    struct Case {
        const char* what;
        std::vector<FlagRow> rows;
        std::string kind1, kind2;
    } cases[] = {
        {"a row from before the window is clipped and loses its break",
         {{5, 900, 1100, 3, 3, 1, 1, 0}},
         "[1000,1100]",
         "[1000,1100]"},
        {"overlapping kind 1 rows merge",
         {{5, 1000, 1100, 0, 0, 1, 0, 0}, {5, 1050, 1200, 0, 0, 1, 0, 0}, {5, 1300, 1400, 0, 0, 1, 0, 0}},
         "[1000,1200][1300,1400]",
         ""},
        {"touching rows merge into one",
         {{5, 1000, 1100, 0, 0, 1, 0, 0}, {5, 1050, 1200, 0, 0, 1, 0, 0}, {5, 1200, 1400, 0, 0, 1, 0, 0}},
         "[1000,1400]",
         ""},
        {"a reported break starts a span",
         {{5, 1000, 1100, 0, 0, 1, 0, 0}, {5, 1050, 1200, 2, 0, 1, 0, 0}},
         "[1000,1100][1050,1200]s",
         ""},
        {"a kind 2 type change starts a span, an equal type merges; a dual-frequency span (type 1) is no "
         "half-cycle one",
         {{5, 1000, 1100, 0, 0, 0, 1, 0}, {5, 1050, 1200, 0, 0, 0, 1, 1}, {5, 1150, 1300, 0, 0, 0, 1, 1},
          {5, 1400, 1500, 0, 4, 0, 1, 1}},
         "",
         "[1000,1100][1050,1300][1400,1500]s"},
        {"a row past the window end is cut at the end", {{5, 1900, 2500, 0, 0, 1, 0, 0}}, "[1900,2000]", ""},
    };
    long file = 100;
    for (const Case& c : cases) {
        // Each case gets a file number of its own, from 101 up, so the rows of earlier cases do
        // not join its spans. No rows are written for 9999, which is why the other end must have
        // no spans.
        ++file;
        for (const FlagRow& r : c.rows) Row(file, r);
        const tBaselineSVData data(file, 9999, kWindow);
        EXPECT_EQ(Describe(data.FindSVSpanList(svsFromFlags, 1, 5)), c.kind1) << c.what;
        // An expected "" also checks that the list exists, since a null result would read "none".
        EXPECT_EQ(Describe(data.FindSVSpanList(svsFromFlags, 2, 5)), c.kind2) << c.what;
        EXPECT_EQ(data.SVNumbers(), std::vector<int>{5}) << c.what;
        EXPECT_FALSE(data.HasSpans(svsToFlags, 1)) << c.what;
    }
}

TEST_F(Tracking, SatellitesOutsideTheWindowOrTheRangeGetNoListAndTheEndsGiveTheirOwnRows)
{
    Row(1, {3, 2500, 2600, 0, 0, 1, 1, 0});  // after the window
    Row(1, {3, 100, 200, 0, 0, 1, 1, 0});
    Row(1, {0, 1000, 1100, 0, 0, 1, 1, 0});  // no such satellite
    Row(1, {300, 1000, 1100, 0, 0, 1, 1, 0});
    Row(1, {7, 1000, 1100, 0, 0, 1, 1, 0});
    Row(2, {7, 1000, 1500, 0, 0, 1, 0, 0});
    Row(2, {12, 1000, 1500, 0, 0, 1, 0, 0});
    Row(2, {14, 1000, 1500, 0, 0, 1, 0, 0});
    const tBaselineSVData data(1, 2, kWindow);
    // Satellite 7 has rows in both files but is listed once; 12 and 14 come from the second file
    // alone.
    EXPECT_EQ(data.SVNumbers(), (std::vector<int>{7, 12, 14}));
    EXPECT_EQ(data.FindSVSpanList(svsFromFlags, 1, 3), nullptr);
    EXPECT_EQ(data.FindSVSpanList(svsFromFlags, 1, 0), nullptr);
    EXPECT_EQ(data.FlagRowCount(), 3);
    EXPECT_EQ(Describe(data.FindSVSpanList(svsToFlags, 1, 12)), "[1000,1500]");
    // Lockstep: the kind 2 array holds an (empty) list for every satellite of the kind 1 array.
    EXPECT_EQ(Describe(data.FindSVSpanList(svsToFlags, 2, 14)), "");
    EXPECT_EQ(data.FindSVSpanList(4, 1, 7), nullptr);
    // Compares pointers: kind 0 must give the very list that kind 2 gives, not just equal spans.
    EXPECT_EQ(data.FindSVSpanList(svsFromFlags, 0, 7), data.FindSVSpanList(svsFromFlags, 2, 7));
    EXPECT_TRUE(data.HasSpans(svsFromFlags, 2));
    EXPECT_FALSE(data.HasSpans(svsCombined, 1));
    // A source number outside the known ones must answer false, as source 4 above must give null.
    EXPECT_FALSE(data.HasSpans(-1, 1));
}

// An engine tracking list of satellites whose span lists the test fills.
class EngineTracking {
public:
    EngineTracking() : list_(list_create()) {}
    // The list stays owned by this object, so it must outlive the calls that are given List().
    ~EngineTracking() { ph_tracking_free(list_); }
    struct Span {
        double start, end;
        std::uint8_t clipped, half;
    };
    // The first vector becomes spans[0] and the second spans[1], which the tests later look up as
    // kinds 1 and 2.
    void Add(int satellite, const std::vector<Span>& first, const std::vector<Span>& second)
    {
        TrackingSatellite record{};
        record.sv1 = static_cast<std::uint8_t>(satellite);
        record.spans[0] = Spans(first);
        record.spans[1] = Spans(second);
        list_append_copy(list_, &record, sizeof record);
    }
    EngineList* List() { return list_; }
    // The engine record of the k-th span of a satellite's list.
    TrackingSpan* Record(int satellite, int list, int k)
    {
        // The walk takes no cursor, only the list, so a second walk of the same list must not be
        // started inside this one.
        for (auto* s = static_cast<TrackingSatellite*>(list_first(list_, sizeof(TrackingSatellite))); s;
             s = static_cast<TrackingSatellite*>(list_next(list_, sizeof(TrackingSatellite)))) {
            if (s->sv1 != satellite) continue;
            auto* span = static_cast<TrackingSpan*>(list_first(s->spans[list], sizeof(TrackingSpan)));
            while (span && k-- > 0) span = static_cast<TrackingSpan*>(list_next(s->spans[list], sizeof(TrackingSpan)));
            return span;
        }
        return nullptr;
    }

private:
    static EngineList* Spans(const std::vector<Span>& spans)
    {
        // A kind without spans is a null list rather than an empty one, so the loader is also
        // tried with a null list for either kind.
        if (spans.empty()) return nullptr;
        EngineList* list = list_create();
        for (const Span& s : spans) {
            TrackingSpan r{};
            r.start = GpsTime{static_cast<std::int16_t>(kWeek), {}, s.start};
            r.end = GpsTime{static_cast<std::int16_t>(kWeek), {}, s.end};
            r.clipped_start = s.clipped;
            r.half_cycle = s.half;
            list_append_copy(list, &r, sizeof r);
        }
        return list;
    }
    EngineList* list_;
};

TEST_F(Tracking, CombinedTrackingClipsMarksTheEngineRecordAndSkipsSatellitesAfterTheWindow)
{
    EngineTracking engine;
    // Covers each position against the window of 1000 to 2000 s: across its start, inside, after
    // it, beginning exactly at its start, and across its end.
    engine.Add(3, {{900, 1100, 0, 0}, {1200, 1300, 0, 0}, {2100, 2200, 0, 0}}, {{1000, 1500, 1, 1}, {1600, 2300, 0, 0}});
    engine.Add(7, {}, {{3000, 3100, 0, 1}});  // second kind only, after the window
    engine.Add(8, {{100, 200, 0, 0}}, {});     // before the window
    engine.Add(9, {}, {{1500, 1600, 0, 0}});   // second kind only, inside
    engine.Add(0, {{1000, 1100, 0, 0}}, {});
    tBaselineTracking tracking(1, 2, kWindow, "", 1, 1);
    tracking.LoadCombinedTracking(engine.List());

    EXPECT_EQ(tracking.SVNumbers(), (std::vector<int>{3, 9}));
    // The first span loses its break because its start was moved from 900 to 1000; the second
    // starts inside the window unclipped and keeps it. The third, from 2100, is gone.
    EXPECT_EQ(Describe(tracking.FindSVSpanList(svsCombined, 1, 3)), "[1000,1100][1200,1300]s");
    // The record already marked as clipped gets no "s", and its half_cycle gives the "k". Cutting
    // 2300 to 2000 changes only the end, so the second span keeps its "s".
    EXPECT_EQ(Describe(tracking.FindSVSpanList(svsCombined, 2, 3)), "[1000,1500]k[1600,2000]s");
    EXPECT_EQ(engine.Record(3, 0, 0)->clipped_start, 1);  // the clipped start is marked in the engine's list
    EXPECT_EQ(engine.Record(3, 0, 1)->clipped_start, 0);
    EXPECT_EQ(tracking.FindSVSpanList(svsCombined, 1, 7), nullptr);
    // Satellite 9 has spans of the second kind only, yet must also have an empty list of the
    // first.
    EXPECT_EQ(Describe(tracking.FindSVSpanList(svsCombined, 1, 9)), "");
    EXPECT_EQ(Describe(tracking.FindSVSpanList(svsCombined, 2, 9)), "[1500,1600]s");
    EXPECT_EQ(tracking.FlagRowCount(), 0);

    EngineTracking only;
    only.Add(7, {}, {{3000, 3100, 0, 0}, {3200, 3300, 0, 0}});
    // The overall span runs from the first start to the last end across the gap between 3100 and
    // 3200, where tTimeSpan::Union would give the null span. The window plays no part in it.
    const tTimeSpan overall = tBaselineTracking::SVOverallSpan(*static_cast<TrackingSatellite*>(
        list_first(only.List(), sizeof(TrackingSatellite))));
    EXPECT_DOUBLE_EQ(overall.Start().Seconds(), 3000.0);
    EXPECT_DOUBLE_EQ(overall.End().Seconds(), 3300.0);
}

TEST_F(Tracking, UsedTrackingSplitsSpansByTheirFlagsWithoutWindowOrMask)
{
    GpsTime starts[3] = {{2000, {}, 500.0}, {2000, {}, 1100.0}, {2000, {}, 1300.0}};
    GpsTime ends[3] = {{2000, {}, 900.0}, {2000, {}, 1200.0}, {2000, {}, 1400.0}};
    // The three values cover the combinations used: 0x11 is expected in both lists, 0x01 in the
    // kind 1 list only and 0x00 in neither, so the span from 1300 to 1400 appears nowhere.
    std::uint8_t kinds[3] = {0x11, 0x01, 0x00};
    // Both entries share the same three arrays; the second differs only in its satellite 0, which
    // must get no list.
    UsedTrackingSv entries[2] = {{4, 3, starts, ends, kinds}, {0, 3, starts, ends, kinds}};
    UsedTracking used{0, 0, 2, entries};
    tBaselineTracking tracking(1, 2, kWindow, "", 1, 1);
    tracking.LoadUsedTracking(&used);
    // The span from 500 to 900 lies wholly before the window and must come through uncut.
    EXPECT_EQ(Describe(tracking.FindSVSpanList(svsUsed, 1, 4)), "[500,900][1100,1200]");
    EXPECT_EQ(Describe(tracking.FindSVSpanList(svsUsed, 2, 4)), "[500,900]");
    // Used tracking alone must not add satellites to SVNumbers, although the list for satellite 4
    // can be found.
    EXPECT_TRUE(tracking.SVNumbers().empty());
    EXPECT_EQ(tracking.FindSVSpanList(svsUsed, 1, 0), nullptr);
    // Nothing is checked afterwards; the call only has to return when there is no used tracking.
    tracking.LoadUsedTracking(nullptr);
}

}  // namespace
