// Walking a phase map span by span and by ambiguity groups, and the isolated short spans.
#include "baseline-engine/phase/ph_map.h"
#include "baseline-engine/util/darray.h"

#include <gtest/gtest.h>

#include <vector>

namespace phase_map_cursor_test {

// Keeps every time of these tests in week 1, so a reported week of 0 or 30000 can't have come from
// a span's own bounds.
GpsTime T(double seconds) { return GpsTime{1, {}, seconds}; }

// Spans [0, 100] (11 epochs), [150, 250] (12), [300, 400] (13).
PhaseMap* threeSpans()
{
    // Each span can be recognised by its epoch count, 11, 12 or 13, and the middle one also by the
    // flag 1 in the last argument. Both come back through the cursor. The caller frees the map.
    PhaseMap* map = ph_map_new();
    for (int i = 0; i < 3; ++i) {
        GpsTime a = T(150.0 * i), b = T(150.0 * i + 100);
        // A non-fatal check, because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_EQ(ph_map_append_span(map, 1, &a, &b, 11 + i, i == 1), 0);
    }
    return map;
}

struct Step {
    std::int16_t move;
    std::int16_t result;
    int span;  // index of the span reported, -1 for none
    std::int16_t state;
};

TEST(PhaseMapCursor, SpanModeWalksWithItsStates)
{
    PhaseMap* map = threeSpans();
    std::vector<MapSpan*> spans;
    for (MapSpan* s = map->head; s; s = s->next) spans.push_back(s);
    // The state tells how a span was reached, not where it lies. The tail gives 2 when reached by
    // next, but 3 when entered from behind or by move 3; the head gives 1 on a restart and 2 when
    // reached by previous. Stepping off leaves 0 before the map and 4 after it, and repeating that
    // step changes nothing.
    const Step steps[] = {
        {2, 0, 0, 1},   // next from before the first restarts at the head
        {2, 0, 1, 2}, {2, 0, 2, 2}, {2, -1, -1, 4}, {1, 0, 2, 3},  // previous from after: the tail
        {1, 0, 1, 2}, {1, 0, 0, 2}, {1, -1, -1, 0}, {1, -1, -1, 0},
        {3, 0, 2, 3}, {2, -1, -1, 4}, {2, -1, -1, 4}, {0, 0, 0, 1}, {1, -1, -1, 0},
    };
    MapCursor* c = ph_map_cursor_open(map, 0, 0, 0);
    ASSERT_NE(c, nullptr);
    int n = 0;
    for (const Step& s : steps) {
        std::int32_t id = 0, count = 0;
        GpsTime before{}, after{};
        // Starts at a value that matches neither expected flag, so an output left unwritten fails
        // the check below.
        std::int16_t half = -1;
        EXPECT_EQ(ph_map_cursor_move(c, s.move, &id, nullptr, nullptr, &before, &after, &count, nullptr, &half), s.result)
            << "step " << n;
        EXPECT_EQ(c->state, s.state) << "step " << n;
        if (s.span >= 0) {
            EXPECT_EQ(id, spans[static_cast<std::size_t>(s.span)]->id) << "step " << n;
            EXPECT_EQ(count, 11 + s.span);
            EXPECT_EQ(half, s.span == 1 ? 1 : 0);
            // The outer spans have a neighbour on one side only: the head reports week 0 as the
            // bound before it and the tail week 30000 as the bound after it.
            EXPECT_EQ(before.week, s.span == 0 ? 0 : 1);
            EXPECT_EQ(after.week, s.span == 2 ? 30000 : 1);
        }
        ++n;
    }
    ph_map_cursor_close(c);
    // Mode 4 is refused, and mode 1 refuses 0 and 6 as observable and 6 as last argument, whereas
    // mode 0 opened above with zeros. A map without spans gives no cursor even in mode 0.
    EXPECT_EQ(ph_map_cursor_open(map, 4, 1, 0), nullptr);
    EXPECT_EQ(ph_map_cursor_open(map, 1, 0, 0), nullptr);
    EXPECT_EQ(ph_map_cursor_open(map, 1, 6, 0), nullptr);
    EXPECT_EQ(ph_map_cursor_open(map, 1, 1, 6), nullptr);
    PhaseMap* empty = ph_map_new();
    EXPECT_EQ(ph_map_cursor_open(empty, 0, 0, 0), nullptr);
    ph_map_free(empty);
    ph_map_free(map);
}

TEST(PhaseMapCursor, GroupsFollowTheAnchorsOfTheirSlot)
{
    PhaseMap* map = threeSpans();
    // Float slips in both gaps join the three spans into one float chain but leave the fixed
    // chains broken, which is what separates mode 2 from modes 1 and 3 below.
    for (MapGap* g = map->head->gap_after; g; g = g->after->gap_after)
        ASSERT_EQ(ph_map_set_float_slip(map, 1, &g->from, &g->to, 5, 9, 2, 0.1, 0), 0);
    // Sets by hand the negative count that ph_map_cut leaves on a span, without moving any bounds.
    // The float group then sums 11 + 12 + 13 to 36 and takes the sign.
    map->head->next->epoch_count = -12;

    const struct {
        std::int16_t mode;
        std::vector<std::int32_t> counts;
    } cases[] = {
        {1, {-36}},          // one float group: the sum of magnitudes, negative for the cut span
        {3, {-36}},
        {2, {11, -12, 13}},  // no fixed slip joins them
    };
    for (const auto& c : cases) {
        MapCursor* cursor = ph_map_cursor_open(map, c.mode, 1, 0);
        ASSERT_NE(cursor, nullptr);
        std::vector<std::int32_t> counts;
        std::int32_t count = 0;
        GpsTime start{}, end{};
        for (std::int16_t move = 0; ph_map_cursor_move(cursor, move, nullptr, &start, &end, nullptr, nullptr, &count,
                                                       nullptr, nullptr) == 0;
             move = 2)
            counts.push_back(count);
        EXPECT_EQ(counts, c.counts) << "mode " << c.mode;
        EXPECT_EQ(cursor->state, 4);
        // Previous from behind the end must land on the last group: 0 to 400 when all spans form
        // one group, 300 to 400 when each stands alone.
        ASSERT_EQ(ph_map_cursor_move(cursor, 1, nullptr, &start, &end, nullptr, nullptr, &count, nullptr, nullptr), 0);
        EXPECT_EQ(end.seconds, 400.0);
        EXPECT_EQ(start.seconds, c.counts.size() == 1 ? 0.0 : 300.0);
        ph_map_cursor_close(cursor);
    }

    // From a time: the first group is the one of the first span ending at or after it.
    MapCursor* cursor = ph_map_cursor_open(map, 2, 1, 0);
    GpsTime from = T(200), start{};
    ASSERT_EQ(ph_map_cursor_move_from(cursor, 0, &from, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr),
              0);
    EXPECT_EQ(start.seconds, 150.0);
    ph_map_cursor_close(cursor);
    ph_map_free(map);
}

TEST(PhaseMapCursor, ShortSpansAreIsolatedOnesUnderTheLimit)
{
    PhaseMap* map = threeSpans();
    GpsTime a = T(450), b = T(460);
    ASSERT_EQ(ph_map_append_span(map, 1, &a, &b, 3, 0), 0);
    MapGap* last = map->tail->gap_before;
    // Joins the third and fourth spans in observable 2 only, so they stop being isolated there
    // while observable 1 still sees four separate spans.
    ASSERT_EQ(ph_map_set_float_slip(map, 2, &last->from, &last->to, 5, 9, 1, 0, 0), 0);
    GpsTime ws = T(0), we = T(1000);
    const struct {
        double limit;
        std::int16_t observable, second;
        std::size_t listed;
    } cases[] = {{0.0, 1, 0, 0}, {100.0, 1, 0, 1}, {101.0, 1, 0, 4}, {101.0, 2, 0, 2}, {101.0, 1, 2, 2}, {20.0, 3, 0, 1}};
    // The limit is exclusive: 100.0 lists just the 10 s span, 101.0 all four. Naming observable 2,
    // as first or second, leaves the two unjoined spans, so a slip in either observable is enough
    // to exclude a span.
    for (const auto& c : cases) {
        EngineList* list = list_create();
        ASSERT_EQ(ph_map_short_spans(map, c.observable, c.second, list, c.limit, &ws, &we), 0);
        EXPECT_EQ(static_cast<std::size_t>(list_length(list)), c.listed) << c.limit << " " << c.observable;
        list_destroy(list);
    }
    // The window opens inside the last span, which is still listed with its full bounds, 450 to
    // 460, not clipped to 455.
    GpsTime late = T(455);
    EngineList* list = list_create();
    ASSERT_EQ(ph_map_short_spans(map, 1, 0, list, 101.0, &late, &we), 0);
    EXPECT_EQ(list_length(list), 1);
    const auto* entry = static_cast<const GpsTime*>(list_first(list, 32));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry[0].seconds, 450.0);
    EXPECT_EQ(entry[1].seconds, 460.0);
    list_destroy(list);
    ph_map_free(map);
}

}  // namespace phase_map_cursor_test
