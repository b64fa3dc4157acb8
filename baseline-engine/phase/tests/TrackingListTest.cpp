// Tracking span lists: of a query context's maps clipped to its window, and of the tracking
// records of result files written by tests/data/tracking_records.py, one station or both combined.
#include "baseline-engine/phase/ph_tq8.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/util/darray.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace tracking_list_test {

// The context test adds this to its window and map times and spansOf subtracts it again, so
// expectations read as small offsets, 300 and not 345900. Spans read from result files use the
// same base.
constexpr double kBase = 345600.0;

std::string dataFile(const char* name)
{
    return std::string(SUITE_TEST_DATA) + "/tracking/" + name;
}

// A span as (start, end) seconds after the base time and its three flags.
using Span = std::tuple<double, double, int, int, int>;

// Moves the list's own cursor, so it must not run inside another walk of the same list. Weeks are
// not compared. The expected seconds are whole numbers, which doubles hold exactly, so plain
// equality is enough.
std::vector<Span> spansOf(EngineList* list, double base = kBase)
{
    std::vector<Span> out;
    for (auto* s = static_cast<TrackingSpan*>(list_first(list, sizeof(TrackingSpan))); s;
         s = static_cast<TrackingSpan*>(list_next(list, sizeof(TrackingSpan))))
        out.emplace_back(s->start.seconds - base, s->end.seconds - base, s->clipped_start, s->clipped_end,
                         s->half_cycle);
    return out;
}

// A copy of one satellite entry that outlives the list. The present flags tell a slot with no list
// from a slot with an empty one, which spans alone would show alike.
struct Item {
    int sv1, sv2;
    std::vector<Span> spans[3];
    bool present[3];
};

// The inner walk by spansOf does not disturb this one, because the span lists are separate lists
// with cursors of their own.
std::vector<Item> itemsOf(EngineList* list, double base = kBase)
{
    std::vector<Item> out;
    for (auto* t = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); t;
         t = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite)))) {
        Item item{t->sv1, t->sv2, {}, {}};
        for (int k = 0; k < 3; ++k) {
            item.present[k] = t->spans[k] != nullptr;
            if (t->spans[k])
                item.spans[k] = spansOf(t->spans[k], base);
        }
        out.push_back(item);
    }
    return out;
}

struct Read {
    std::int16_t status;
    std::vector<Item> items;
    std::string name1, name2;
};

// Everything a test looks at is copied out before the list is freed, so callers hold no pointers
// into it.
Read read(const std::string& path, std::int16_t selection)
{
    EngineList* list = list_create();
    // The dash marks a buffer the reader did not write. Twenty bytes leave room for 19 characters
    // and the terminator, which is where the expected names are cut.
    char n1[20] = "-", n2[20] = "-";
    Read r;
    r.status = ph_tracking_read(path.c_str(), selection, n1, n2, list);
    r.items = itemsOf(list);
    r.name1 = n1;
    r.name2 = n2;
    ph_tracking_free(list);
    return r;
}

TEST(TrackingListRead, BothStationsCombineIntoTheSpansBothTracked)
{
    const Read r = read(dataFile("two_stations.ssf"), 0);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.name1, "base_station_north.");  // after the last backslash, 19 characters
    EXPECT_EQ(r.name2, "rover_point_with_a_");
    // 9 and 11 are tracked by one station each and are absent; the third station is not read.
    ASSERT_EQ(r.items.size(), 3u);
    const Item& s5 = r.items[0];
    EXPECT_EQ(s5.sv1, 5);
    // 0-600 clipped at start against 300-900: 300-600, neither end clipped.
    EXPECT_EQ(s5.spans[0], (std::vector<Span>{{300, 600, 0, 0, 0}}));
    // 0-100 and 200-1000 (half-cycle) against 50-700: both pieces, half-cycle from either.
    EXPECT_EQ(s5.spans[1], (std::vector<Span>{{50, 100, 0, 0, 0}, {200, 700, 0, 0, 1}}));
    EXPECT_FALSE(s5.present[2]);
    const Item& s7 = r.items[1];
    EXPECT_EQ(s7.sv1, 7);
    // Both clipped at the same start: clipped; only one clipped at its (different) end: not.
    EXPECT_EQ(s7.spans[0], (std::vector<Span>{{0, 800, 1, 0, 0}}));
    const Item& pair = r.items[2];
    EXPECT_EQ(pair.sv1, 12);
    EXPECT_EQ(pair.sv2, 3);
    EXPECT_EQ(pair.spans[0], (std::vector<Span>{{15, 20, 0, 0, 0}}));
    EXPECT_FALSE(pair.present[1]);
    EXPECT_EQ(pair.spans[2], (std::vector<Span>{{30, 40, 0, 0, 0}}));
}

TEST(TrackingListRead, OneStationAtATime)
{
    const Read first = read(dataFile("two_stations.ssf"), 1);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.name1, "base_station_north.");
    // With one station selected its name goes to the first buffer, for station 2 as well, and the
    // second keeps its dash.
    EXPECT_EQ(first.name2, "-");
    ASSERT_EQ(first.items.size(), 4u);
    // Read alone, this span keeps its start flag. In the combined reading the start moves to 300,
    // taken from the other station's span, and the flag is gone.
    EXPECT_EQ(first.items[0].spans[0], (std::vector<Span>{{0, 600, 1, 0, 0}}));
    EXPECT_EQ(first.items[0].spans[1], (std::vector<Span>{{0, 100, 0, 0, 0}, {200, 1000, 0, 0, 1}}));
    EXPECT_FALSE(first.items[0].present[2]);  // an empty slot reads as none
    EXPECT_EQ(first.items[2].sv1, 9);

    const Read second = read(dataFile("two_stations.ssf"), 2);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.name1, "rover_point_with_a_");
    ASSERT_EQ(second.items.size(), 4u);
    // Both flags are set here, while the combined span 0-800 keeps just the start flag, since the
    // other station is not clipped at that end.
    EXPECT_EQ(second.items[1].spans[0], (std::vector<Span>{{0, 800, 1, 1, 0}}));
    EXPECT_EQ(second.items[2].sv1, 11);
}

TEST(TrackingListRead, CountsBoundWhatIsRead)
{
    // A span beyond its satellite's counts is dropped; a satellite beyond the station's count
    // stops the reading.
    const Read r = read(dataFile("extra_span.ssf"), 1);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].spans[0], (std::vector<Span>{{0, 60, 0, 0, 0}}));
}

TEST(TrackingListRead, FilesWithoutTrackingAndBadInput)
{
    const Read none = read(dataFile("no_tracking.ssf"), 0);
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.items.empty());

    // The failing calls below share this list, so the one check that it is empty covers them
    // together.
    EngineList* list = list_create();
    EXPECT_EQ(ph_tracking_read(dataFile("two_stations.ssf").c_str(), 3, nullptr, nullptr, list), -1);
    EXPECT_EQ(ph_tracking_read(nullptr, 0, nullptr, nullptr, list), -1);
    EXPECT_EQ(ph_tracking_read(dataFile("two_stations.ssf").c_str(), 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ph_tracking_read(dataFile("missing.ssf").c_str(), 0, nullptr, nullptr, list), -1);
    EXPECT_TRUE(list_is_empty(list));
    ph_tracking_free(list);
    ph_tracking_free(nullptr);

    std::ifstream in(dataFile("two_stations.ssf"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    suite_testing::TempDir dir;
    // Without the header record first; cut inside a record; garbage.
    const std::string noHeader = bytes.substr(174);  // from the second record on
    for (const std::string& damaged : {noHeader, bytes.substr(0, 700), std::string(300, '\x7f')}) {
        const Read r = read(dir.write("damaged.ssf", damaged), 0);
        EXPECT_EQ(r.status, -1);
    }
}

TEST(TrackingListCombine, SpanListsWalkBothOnce)
{
    // Builds a list from tuples. The local span can be reused for the next tuple because
    // list_append_copy stores its own block, and the size passed must equal the one spansOf asks
    // for, or the walk finds nothing.
    auto make = [](std::vector<Span> spans) {
        EngineList* l = list_create();
        for (const Span& s : spans) {
            TrackingSpan t{};
            t.start.week = t.end.week = 2400;
            t.start.seconds = std::get<0>(s);
            t.end.seconds = std::get<1>(s);
            t.clipped_start = std::get<2>(s);
            t.clipped_end = std::get<3>(s);
            t.half_cycle = std::get<4>(s);
            list_append_copy(l, &t, sizeof t);
        }
        return l;
    };
    struct Case {
        std::vector<Span> p, q, expected;
    };
    // In the first case 0-100, clipped at both ends, meets 0-10, clipped at its start: both starts
    // are 0 and clipped, so that flag stays, while the end at 10 comes from the unclipped side and
    // gives 0.
    const Case cases[] = {
        // one long span against several short ones, and the other way round
        {{{0, 100, 1, 1, 0}}, {{0, 10, 1, 0, 0}, {20, 30, 0, 0, 0}, {90, 100, 0, 1, 0}},
         {{0, 10, 1, 0, 0}, {20, 30, 0, 0, 0}, {90, 100, 0, 1, 0}}},
        {{{0, 10, 0, 0, 0}, {20, 30, 0, 0, 1}, {90, 120, 0, 0, 0}}, {{5, 95, 0, 0, 0}},
         {{5, 10, 0, 0, 0}, {20, 30, 0, 0, 1}, {90, 95, 0, 0, 0}}},
        // disjoint lists give nothing; touching spans share an instant
        {{{0, 10, 0, 0, 0}}, {{20, 30, 0, 0, 0}}, {}},
        {{{0, 10, 0, 0, 0}}, {{10, 30, 0, 0, 0}}, {{10, 10, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        EngineList *p = make(c.p), *q = make(c.q), *out = list_create();
        ASSERT_EQ(ph_span_lists_combine(p, q, out), 0);
        EXPECT_EQ(spansOf(out, 0), c.expected);
        list_destroy(p);
        list_destroy(q);
        list_destroy(out);
    }
}

TEST(TrackingListContext, SpansOfEverySlotClippedToTheWindowInSatelliteOrder)
{
    auto at = [](double s) { GpsTime t{}; t.week = 2400; t.seconds = kBase + s; return t; };
    // EXPECT is used because a googletest ASSERT needs a function returning void, and this lambda
    // returns the map.
    auto mapOf = [&](std::vector<std::pair<double, double>> spans, int half) {
        PhaseMap* m = ph_map_new();
        for (auto [a, b] : spans) {
            GpsTime s = at(a), e = at(b);
            EXPECT_EQ(ph_map_append_span(m, 0, &s, &e, 10, half), 0);
        }
        return m;
    };
    // The entries are deliberately out of satellite order, 9, 7, 3, 4, so the order of the result
    // shows the sorting.
    PhaseSvEntry entries[4] = {};
    entries[0] = {9, 2, {mapOf({{0, 50}}, 0), nullptr, nullptr}};
    // Against the window 0-600, -100 to 200 becomes 0-200 clipped at its start, 300-400 passes
    // unchanged, and 500-900 in the second slot becomes 500-600 clipped at its end with the
    // half-cycle flag kept.
    entries[1] = {7, 0, {mapOf({{-100, 200}, {300, 400}}, 0), mapOf({{500, 900}}, 1), nullptr}};
    entries[2] = {3, 0, {mapOf({{950, 1000}}, 0), nullptr, nullptr}};  // outside the window
    entries[3] = {4, 0, {nullptr, nullptr, mapOf({{100, 1000}}, 0)}};
    PhaseSvTable table{entries, 0, 4, 4};
    PhaseContext context{};
    context.start = at(0);
    context.end = at(600);
    context.sv_table = &table;
    EngineList* list = list_create();
    ASSERT_EQ(ph_context_tracking(&context, list), 0);
    const std::vector<Item> items = itemsOf(list);
    ASSERT_EQ(items.size(), 3u);  // 4, 7 (satellite 2 = 0) before 9/2; 3 has nothing in the window
    EXPECT_EQ(items[0].sv1, 4);
    EXPECT_EQ(items[0].spans[2], (std::vector<Span>{{100, 600, 0, 1, 0}}));
    EXPECT_FALSE(items[0].present[0]);
    EXPECT_EQ(items[1].sv1, 7);
    EXPECT_EQ(items[1].spans[0], (std::vector<Span>{{0, 200, 1, 0, 0}, {300, 400, 0, 0, 0}}));
    EXPECT_EQ(items[1].spans[1], (std::vector<Span>{{500, 600, 0, 1, 1}}));
    EXPECT_EQ(items[2].sv1, 9);
    EXPECT_EQ(items[2].sv2, 2);
    ph_tracking_free(list);
    // The maps belong to the test and are freed after the tracking list. Empty slots pass null to
    // ph_map_free.
    for (PhaseSvEntry& e : entries)
        for (PhaseMap* m : e.maps)
            ph_map_free(m);

    EngineList* empty = list_create();
    EXPECT_EQ(ph_context_tracking(nullptr, empty), -1);
    context.sv_table = nullptr;
    EXPECT_EQ(ph_context_tracking(&context, empty), -1);
    EXPECT_TRUE(list_is_empty(empty));
    list_destroy(empty);
}

}  // namespace tracking_list_test
