// Satellite spans inside the tracking windows of a context, the length filter, the copies of the
// result, the span counts and whether a window lies inside one span.
#include "PhaseObsFixture.h"

#include "baseline-engine/phase/ph_edit.h"
#include "baseline-engine/phase/ph_gamct.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/util/darray.h"

#include <sstream>
#include <string>
#include <vector>

namespace satellite_spans_test {

using namespace phase_obs_fixture;
using Spans = std::vector<std::pair<double, double>>;

// Checks which spans of each satellite survive the tracking windows and the length filter. Small
// synthetic tracks are loaded as file 1, a context is opened over a time window, and the resulting
// engine lists are turned into plain values that can be compared with ==. The filter settings are
// shared state, so the fixture puts them back after each test. Further tests cover the warnings,
// the ownership of copied lists and the span counts.
struct SvSpans {
    int sv;
    Spans spans;
    double total;
    bool operator==(const SvSpans&) const = default;
};

// Copies the nested engine list into vectors, so the result outlives the list. It also checks on
// the way that the stored count equals the number of spans found.
std::vector<SvSpans> itemsOf(EngineList* list)
{
    std::vector<SvSpans> out;
    for (auto* it = static_cast<SatelliteSpans*>(list_first(list, sizeof(SatelliteSpans))); it;
         it = static_cast<SatelliteSpans*>(list_next(list, sizeof(SatelliteSpans)))) {
        SvSpans s{it->sv, {}, it->total};
        for (auto* sp = static_cast<SpanItem*>(list_first(it->spans, sizeof(SpanItem))); sp;
             sp = static_cast<SpanItem*>(list_next(it->spans, sizeof(SpanItem))))
            s.spans.emplace_back(sp->start.seconds, sp->end.seconds);
        EXPECT_EQ(it->count, static_cast<std::int16_t>(s.spans.size()));
        out.push_back(s);
    }
    return out;
}

// Takes the first list by value and extends it, which is how the tests write a track with a gap:
// 0-400 joined with 600-1000 has no epoch between them.
std::vector<double> join(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SatelliteSpansTest : public PhaseObsTest {
protected:
    // The filter goes back to its defaults, since settings changed by one test would otherwise
    // decide which spans the next one keeps.
    void TearDown() override
    {
        ph_span_filter_reset();
        PhaseObsTest::TearDown();
    }
    // Opens an undifferenced context on file 1, collects the spans and frees everything again. The
    // status is handed out separately because an empty result can mean success or failure. Callers
    // preset it to 1, so a 0 must have come from the call.
    std::vector<SvSpans> spansOf(double from, double to, std::int16_t observable, std::int16_t minimum,
                                 std::int16_t second, std::int16_t* status)
    {
        GpsTime a = T(from), b = T(to);
        PhaseContext* c = ph_context_create(&a, &b, observable, 0, 1, 0, 0);
        EXPECT_NE(c, nullptr);
        EngineList* list = list_create();
        *status = ph_satellite_spans(c, 0, list, minimum, second);
        std::vector<SvSpans> out = itemsOf(list);
        list_destroy_nested(list);
        ph_context_free(c);
        return out;
    }
};

TEST_F(SatelliteSpansTest, LengthFilterKeepsLongSpansAndShortOnesByTheLongest)
{
    // Sets the window fraction, the short and the long length. A span passes if it is longer than
    // the fraction of the window. Otherwise it needs the long length if the satellite's longest
    // span reaches that, or the short length if not.
    ph_span_filter_set(0.03, 180, 360);
    const struct {
        double window;
        std::vector<double> lengths, kept;
    } cases[] = {
        {3600, {120}, {120}},             // more than 0.03 x 3600 = 108 s
        {3600, {100}, {}},                // less, and shorter than the short length
        {10000, {400, 250}, {400}},       // the longest reaches the long length: 250 < 360
        {10000, {300, 250}, {300, 250}},  // it does not: 250 >= 180
        {20000, {360, 359}, {360}},
    };
    for (const auto& c : cases) {
        EngineList* in = list_create();
        EngineList* out = list_create();
        double t = 0;
        for (double d : c.lengths) {
            SpanItem s{T(t), T(t + d), 0};
            list_append_copy(in, &s, sizeof s);
            // Leaves 10 s between spans so that they never touch.
            t += d + 10;
        }
        ASSERT_EQ(ph_spans_filter(in, out, c.window), 0);
        std::vector<double> kept;
        for (auto* s = static_cast<SpanItem*>(list_first(out, sizeof(SpanItem))); s;
             s = static_cast<SpanItem*>(list_next(out, sizeof(SpanItem))))
            kept.push_back(s->end.seconds - s->start.seconds);
        EXPECT_EQ(kept, c.kept) << c.window << " " << c.lengths.size();
        list_destroy(in);
        list_destroy(out);
    }
}

// Each setting is judged by itself. The first call has 1.5 and -1 refused but 200 taken, although
// that is below the short length still in force. The second shows that 0 is refused as a fraction
// and accepted as a length.
TEST_F(SatelliteSpansTest, FilterSettingsTakeOnlyValuesInRange)
{
    double f, s, l;
    ph_span_filter_get(&f, &s, &l);
    EXPECT_EQ(f, 0.1);
    EXPECT_EQ(s, 300);
    EXPECT_EQ(l, 600);
    ph_span_filter_set(1.5, -1, 200);
    ph_span_filter_get(&f, &s, &l);
    EXPECT_EQ(f, 0.1);
    EXPECT_EQ(s, 300);
    EXPECT_EQ(l, 200);
    ph_span_filter_set(0.0, 0, 0);
    ph_span_filter_get(&f, &s, &l);
    EXPECT_EQ(f, 0.1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 0);
}

TEST_F(SatelliteSpansTest, SpansPerSatelliteInsideTheWindowsOfEnoughSatellites)
{
    // 3 continuous; 5 with a gap 400-600; 8 to 900 and a 40 s piece at the end.
    loadFile(1, {{3, {every(0, 1000, 10), {}}},
                 {5, {join(every(0, 400, 10), every(600, 1000, 10)), {}}},
                 {8, {join(every(0, 900, 10), every(960, 1000, 10)), {}}}});
    std::int16_t status = 1;
    // Two satellites are required. Satellite 3 runs throughout and 5 or 8 accompanies it at all
    // times, so a single window covers 0-1000.
    const std::vector<SvSpans> got = spansOf(0, 1000, 1, 2, 0, &status);
    ASSERT_EQ(status, 0);
    // The 40 s piece is below 0.1 x 1000 s and the satellite's longest reaches 600 s: dropped.
    const std::vector<SvSpans> expected = {
        {3, {{0, 1000}}, 1000}, {5, {{0, 400}, {600, 1000}}, 800}, {8, {{0, 900}}, 900}};
    EXPECT_EQ(got, expected);

    // Clipped to a narrower context window.
    const std::vector<SvSpans> inner = spansOf(100, 700, 1, 2, 0, &status);
    ASSERT_EQ(status, 0);
    const std::vector<SvSpans> expectedInner = {
        {3, {{100, 700}}, 600}, {5, {{100, 400}, {600, 700}}, 400}, {8, {{100, 700}}, 600}};
    EXPECT_EQ(inner, expectedInner);

    // With the L2 phase as second observable the spans are the same (both phases tracked).
    EXPECT_EQ(spansOf(0, 1000, 1, 2, 2, &status), expected);
    EXPECT_EQ(status, 0);
}

TEST_F(SatelliteSpansTest, ASatelliteInTwoWindowsGetsBothInOneItem)
{
    // Only 9 is tracked over 400-600: two windows of two satellites, and 9, tracked throughout,
    // gets the part of each window.
    const std::vector<double> broken = join(every(0, 400, 10), every(600, 1000, 10));
    loadFile(1, {{3, {broken, {}}}, {5, {broken, {}}}, {8, {every(600, 1000, 10), {}}}, {9, {every(0, 1000, 10), {}}}});
    std::int16_t status = 1;
    const std::vector<SvSpans> got = spansOf(0, 1000, 1, 2, 0, &status);
    ASSERT_EQ(status, 0);
    // The totals add up the pieces, so satellite 9 has 800 s although its own track lasts 1000 s.
    const std::vector<SvSpans> expected = {{3, {{0, 400}, {600, 1000}}, 800},
                                           {5, {{0, 400}, {600, 1000}}, 800},
                                           {8, {{600, 1000}}, 400},
                                           {9, {{0, 400}, {600, 1000}}, 800}};
    EXPECT_EQ(got, expected);
}

TEST_F(SatelliteSpansTest, NoWindowSucceedsEmptyAndBadRequestsFail)
{
    loadFile(1, {{3, {every(0, 1000, 10), {}}}, {5, {every(0, 1000, 10), {}}}});
    std::int16_t status = 1;
    // Asking for five satellites when two are tracked is no error: the list is empty and the
    // status 0.
    EXPECT_TRUE(spansOf(0, 1000, 1, 5, 0, &status).empty());
    EXPECT_EQ(status, 0);
    // The ionosphere-free observable takes its second observable from the phase model.
    EXPECT_TRUE(spansOf(0, 1000, 5, 2, 1, &status).empty());
    EXPECT_EQ(status, -1);
    EngineList* list = list_create();
    EXPECT_EQ(ph_satellite_spans(nullptr, 0, list, 2, 0), -1);
    list_destroy_nested(list);
    // Destroying a null list must do no harm.
    list_destroy_nested(nullptr);
}

// A file of a single epoch, however many satellites it holds: its phase spans have no length, so
// no tracking window opens and no satellite has a span to carry an ambiguity.
TEST_F(SatelliteSpansTest, ASingleEpochGivesNoSpans)
{
    loadFile(1, {{3, {{500}, {}}}, {5, {{500}, {}}}, {8, {{500}, {}}}, {9, {{500}, {}}}, {12, {{500}, {}}}});
    // Shows that the map does hold a span at 500, so the empty results below come from its zero
    // length and not from missing data.
    ASSERT_EQ(spans(undiffMap(1, 3, 0)), (std::vector<std::pair<double, double>>{{500, 500}}));
    std::int16_t status = 1;
    EXPECT_TRUE(spansOf(500, 500, 1, 2, 0, &status).empty());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(spansOf(0, 1000, 1, 2, 0, &status).empty());
    EXPECT_EQ(status, 0);
}

TEST_F(SatelliteSpansTest, TheWarningsOfNoWindowAndNoSecondMapAreLinesOfTheirOwn)
{
    // Must exist before the first call that logs, as the test reads the warnings back from it.
    EngineLogFile logFile;
    // L1 alone: no map of L2 for either satellite.
    std::map<double, Obs> l1Only;
    for (double t : every(0, 1000, 10)) l1Only[t] = Obs{.l2 = false, .p2 = false};
    loadFile(1, {{3, {every(0, 1000, 10), l1Only}}, {5, {every(0, 1000, 10), l1Only}}});
    std::int16_t status = 1;
    EXPECT_TRUE(spansOf(0, 1000, 1, 5, 0, &status).empty());  // no window of five satellites
    // A marker right after the warning. If the warning didn't end its own line, the marker would
    // share it and the count of five below would fail.
    log_text(LOG_WARNING, "next entry");
    EXPECT_TRUE(spansOf(0, 1000, 1, 2, 2, &status).empty());  // both satellites skipped
    log_text(LOG_WARNING, "last entry");
    std::istringstream in(logFile.text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Compares the tail alone, so whatever the log puts in front of an entry doesn't matter.
    const auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Keeps the expected warnings and the two markers, so unrelated log entries can't shift the
    // indices.
    std::vector<std::string> ours;
    for (const std::string& line : lines)
        if (line.find("No tracking window") != std::string::npos || line.find("No map of the second") != std::string::npos ||
            line.find("entry") != std::string::npos)
            ours.push_back(line);
    ASSERT_EQ(ours.size(), 5u);
    EXPECT_TRUE(endsWith(ours[0], "from week 1800 0.000 s to week 1800 1000.000 s")) << ours[0];
    EXPECT_TRUE(endsWith(ours[1], "next entry")) << ours[1];
    EXPECT_TRUE(endsWith(ours[2], "satellite pair 0/3; skipped")) << ours[2];
    EXPECT_TRUE(endsWith(ours[3], "satellite pair 0/5; skipped")) << ours[3];
    EXPECT_TRUE(endsWith(ours[4], "last entry")) << ours[4];
}

TEST_F(SatelliteSpansTest, CopiesOwnTheirSpanLists)
{
    loadFile(1, {{3, {every(0, 1000, 10), {}}}, {5, {join(every(0, 400, 10), every(600, 1000, 10)), {}}}});
    GpsTime a = T(0), b = T(1000);
    PhaseContext* c = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    EngineList* list = list_create();
    ASSERT_EQ(ph_satellite_spans(c, 0, list, 2, 0), 0);
    EngineList* copy = list_create();
    ASSERT_EQ(ph_satellite_spans_copy(copy, list), 0);
    // Taken before the list is destroyed. Reading the copy afterwards would fail if it still
    // pointed at the original's spans.
    const std::vector<SvSpans> original = itemsOf(list);
    list_destroy_nested(list);  // the copy keeps its own spans
    EXPECT_EQ(itemsOf(copy), original);
    EXPECT_EQ(original.size(), 2u);
    list_destroy_nested(copy);
    ph_context_free(c);
}

TEST_F(SatelliteSpansTest, WindowInOneSpanAndSpanCounts)
{
    loadFile(1, {{3, {join(every(0, 400, 10), every(600, 1000, 10)), {}}}, {5, {every(0, 1000, 10), {}}}});
    GpsTime a = T(0), b = T(1000);
    PhaseContext* c = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    ASSERT_NE(c, nullptr);
    // 300-700 has both ends tracked but crosses the gap, so it is not inside one span. 400-400 is
    // the last epoch of the first span and counts, as the ends belong to it. Satellite 7 was not
    // loaded, and slot 3 lies past the three slots.
    const struct {
        std::int16_t slot, sv;
        double t1, t2;
        int inside;
    } cases[] = {
        {0, 3, 100, 300, 1}, {0, 3, 300, 700, 0}, {0, 3, 400, 400, 1}, {1, 5, 0, 1000, 1},
        {0, 7, 100, 200, 0}, {3, 5, 100, 200, 0},
    };
    for (const auto& k : cases) {
        GpsTime t1 = T(k.t1), t2 = T(k.t2);
        EXPECT_EQ(ph_window_in_span(c, k.slot, k.sv, &t1, &t2), k.inside) << k.sv << " " << k.t1;
    }

    // Only spans holding a record of the observable count.
    std::int32_t counts[33];
    // The maps have spans by now, but no span holds a record yet, so the counts are 0.
    ASSERT_EQ(ph_span_counts(c, 1, counts), 0);
    EXPECT_EQ(counts[3], 0);
    EXPECT_EQ(ph_sv_count_with_spans(c, 1), 0);
    PhaseMap* m3 = undiffMap(1, 3, 0);
    ASSERT_NE(m3, nullptr);
    // Gives both spans of satellite 3 a record for observable 1, which raises its count to 2 and
    // leaves satellite 5 at 0.
    for (MapSpan* s = m3->head; s; s = s->next)
        ASSERT_NE(ph_span_ambiguity(s, 1, 1), nullptr);
    ASSERT_EQ(ph_span_counts(c, 1, counts), 0);
    EXPECT_EQ(counts[3], 2);
    EXPECT_EQ(counts[5], 0);
    EXPECT_EQ(ph_sv_count_with_spans(c, 1), 1);
    // Records belong to an observable: those made for 1 don't count for 2.
    EXPECT_EQ(ph_sv_count_with_spans(c, 2), 0);
    ph_context_free(c);
}

}  // namespace satellite_spans_test
