// Observation edits carried into the maps of single files and file pairs, with a fake bounds
// function in place of the observation map's.
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_edit.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace phase_edit_test {

GpsTime T(double seconds) { return GpsTime{1, {}, seconds}; }

struct BoundsCall {
    std::int32_t file1, file2;
};
std::vector<BoundsCall> boundsCalls;
GpsTime fakeStart, fakeEnd;
int fakeResult = 0;

int fakeBounds(std::int32_t file1, std::int32_t file2, std::int16_t, const GpsTime*, std::int16_t, GpsTime* w1s,
               GpsTime* w1e, GpsTime* w2s, GpsTime* w2e)
{
    boundsCalls.push_back({file1, file2});
    *w1s = *w2s = fakeStart;
    *w1e = *w2e = fakeEnd;
    return fakeResult;
}

void addSpans(PhaseMap* map, std::initializer_list<std::pair<double, double>> spans)
{
    for (auto [a, b] : spans) {
        GpsTime s = T(a), e = T(b);
        ASSERT_EQ(ph_map_append_span(map, 0, &s, &e, 50, 0), 0);
    }
}

class PhaseEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ph_create(1), 0);
        boundsCalls.clear();
        fakeResult = 0;
    }
    void TearDown() override { ph_destroy(); }
    PhaseSvEntry& svEntry(PhaseIndex* index, int entry, bool pairTable)
    {
        PhaseIndexEntry& e = index->entries[entry];
        return (pairTable ? e.pair_table : e.sv_table)->entries[0];
    }
};

TEST_F(PhaseEditTest, WindowsOverAndIntoSpansOfASingleFile)
{
    PhaseMap* only = ph_store_map(7, 0, 0, 0, 12, 0);
    addSpans(only, {{0, 100}});
    PhaseMap* two = ph_store_map(7, 0, 0, 0, 13, 0);
    addSpans(two, {{0, 100}, {150, 250}});
    PhaseMap* combined = ph_store_map(7, 0, 0, 2, 13, 0);
    addSpans(combined, {{0, 100}, {150, 250}});

    // Over the only span of satellite 12: its map goes and the slot is emptied.
    GpsTime a = T(-10), b = T(110), null{};
    ASSERT_EQ(ph_edit_apply(7, 12, &a, 0, 2, &a, &b, &a, &b, fakeBounds, 11), 0);
    EXPECT_EQ(svEntry(ph_store().single, 0, false).maps[0], nullptr);

    // From inside the first span of satellite 13 to after it: the end and the gap's start move.
    GpsTime c = T(60), d = T(120), inside1 = T(20), inside2 = T(30);
    ASSERT_EQ(ph_edit_apply(7, 13, &c, 0, 2, &c, &d, &inside1, &inside2, fakeBounds, 11), 0);
    PhaseMap* edited = ph_store().single->entries[0].sv_table->entries[1].maps[0];
    ASSERT_EQ(edited, two);
    EXPECT_EQ(two->head->end.seconds, 60.0);
    EXPECT_EQ(two->head->gap_after->from.seconds, 60.0);
    EXPECT_DOUBLE_EQ(two->head->gap_after->length, 90.0);
    // The second slot's window lay inside a span: unchanged.
    EXPECT_EQ(combined->head->end.seconds, 100.0);
    EXPECT_EQ(combined->head->start.seconds, 0.0);

    // A window 1 end of the null time changes no single-file map.
    GpsTime e = T(140), f = T(300);
    ASSERT_EQ(ph_edit_apply(7, 13, &e, 0, 2, &e, &null, &e, &f, fakeBounds, 11), 0);
    EXPECT_EQ(ph_map_span_count(two), 2);
    EXPECT_TRUE(boundsCalls.empty());

    EXPECT_EQ(ph_edit_apply(0, 13, &e, 0, 2, &e, &f, &e, &f, fakeBounds, 11), -1);
    EXPECT_EQ(ph_edit_apply(7, 0, &e, 0, 2, &e, &f, &e, &f, fakeBounds, 11), -1);
    EXPECT_EQ(ph_edit_apply(7, 13, &e, 0, 3, &e, &f, &e, &f, fakeBounds, 11), -1);
}

TEST_F(PhaseEditTest, TheSecondFileOfAPairEditsThePairsMapsThroughTheBounds)
{
    PhaseMap* single = ph_store_map(3, 8, 2, 0, 5, 0);
    addSpans(single, {{0, 100}, {150, 250}});
    PhaseMap* doubled = ph_store_map(3, 8, 3, 0, 5, 6);
    addSpans(doubled, {{0, 100}, {150, 250}});
    PhaseMap* other = ph_store_map(3, 9, 2, 0, 5, 0);
    addSpans(other, {{0, 100}});
    fakeStart = T(140);
    fakeEnd = T(260);
    GpsTime epoch = T(200), ignored = T(0);
    ASSERT_EQ(ph_edit_apply(8, 5, &epoch, 0, 2, &ignored, &ignored, &ignored, &ignored, fakeBounds, 11), 0);
    ASSERT_EQ(boundsCalls.size(), 1u);
    EXPECT_EQ(boundsCalls[0].file1, 3);
    EXPECT_EQ(boundsCalls[0].file2, 8);
    EXPECT_EQ(ph_map_span_count(single), 1);
    EXPECT_EQ(ph_map_span_count(doubled), 1);  // satellite 5 is the pair's first satellite
    EXPECT_EQ(ph_map_span_count(other), 1);

    // A bounds function that fails skips the pair.
    fakeResult = -1;
    fakeStart = T(-10);
    fakeEnd = T(110);
    ASSERT_EQ(ph_edit_apply(8, 5, &epoch, 0, 2, &ignored, &ignored, &ignored, &ignored, fakeBounds, 11), 0);
    EXPECT_EQ(ph_map_span_count(single), 1);
}

}  // namespace phase_edit_test
