// The phase store: creation and discarding, packed epochs, the index lookups, map construction,
// and the store file against an independent decoder (tests/data/phase_store_dump.py).
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/phase/ph_load.h"
#include "baseline-engine/phase/ph_map.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace phase_store_test {

// The week narrows to the 16-bit field of GpsTime, and the empty braces zero the member between
// week and seconds.
GpsTime T(int week, double seconds) { return GpsTime{static_cast<std::int16_t>(week), {}, seconds}; }

// Reads in binary, so the bytes compare exactly; a file that can't be opened gives an empty
// string.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects the standard output of a shell command. The exit status is dropped and a failed popen
// gives an empty string, so a broken command shows up as a mismatch in the caller's comparison.
std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class PhaseStoreTest : public ::testing::Test {
protected:
    // The span serial outlives a store, so it is set back here; the first span appended in a test
    // then gets id 1, which the id checks rely on.
    void SetUp() override { ph_set_span_serial(0); }
    void TearDown() override
    {
        // Tests may end with or without a store. ph_destroy returns -1 when there is none, and the
        // check after it holds in both cases.
        if (ph_exists()) ph_destroy();
        EXPECT_EQ(ph_store().header, nullptr);
    }
    suite_testing::TempDir dir;
};

TEST_F(PhaseStoreTest, CreateTwiceFailsAndKeepsTheStore)
{
    ASSERT_EQ(ph_create(1), 0);
    EXPECT_EQ(ph_exists(), 1);
    // Kept to show that the refused second ph_create leaves the same header in place, not a fresh
    // one with equal contents.
    PhaseStoreHeader* header = ph_store().header;
    EXPECT_EQ(header->magic, PH_STORE_MAGIC);
    EXPECT_NE(header->created, 0);
    for (std::uint32_t v : header->reserved1) EXPECT_EQ(v, 0u);
    EXPECT_EQ(header->span_serial, 0u);
    EXPECT_EQ(ph_store().single->kind, 1);
    EXPECT_EQ(ph_store().pair->kind, 2);
    EXPECT_EQ(ph_store().single->count, 0);
    EXPECT_EQ(ph_create(1), -1);
    EXPECT_EQ(ph_store().header, header);
    EXPECT_EQ(ph_destroy(), 0);
    EXPECT_EQ(ph_exists(), 0);
    EXPECT_EQ(ph_destroy(), -1);  // absent
}

TEST_F(PhaseStoreTest, DiscardKeepsEntriesThatStillHoldATableInOrder)
{
    ASSERT_EQ(ph_create(1), 0);
    // File 10 has kinds 0 and 1, file 20 kind 0 only, file 30 kind 1 only.
    ASSERT_NE(ph_store_map(10, 0, 0, 0, 5, 0), nullptr);
    ASSERT_NE(ph_store_map(10, 0, 1, 0, 5, 7), nullptr);
    ASSERT_NE(ph_store_map(20, 0, 0, 1, 6, 0), nullptr);
    ASSERT_NE(ph_store_map(30, 0, 1, 2, 6, 8), nullptr);
    PhaseIndex* index = ph_store().single;
    ASSERT_EQ(index->count, 3);
    // File 10 still has its kind 1 table and stays with a null sv_table; file 20 has nothing left
    // and goes, so file 30 moves from position 2 to position 1.
    ASSERT_EQ(ph_index_discard_kind(index, 0), 0);
    ASSERT_EQ(index->count, 2);
    EXPECT_EQ(index->entries[0].file1, 10);
    EXPECT_EQ(index->entries[1].file1, 30);
    EXPECT_EQ(index->entries[0].sv_table, nullptr);
    ASSERT_EQ(ph_index_discard_kind(index, 1), 0);
    EXPECT_EQ(index->count, 0);
    // Kinds run from 0 to 3, so 4 is refused even on an index that is already empty.
    EXPECT_EQ(ph_index_discard_kind(index, 4), -1);

    // Kind 3 takes two files and two satellites, so this map lands in the pair index, which the
    // loop of kinds above never touched.
    ASSERT_NE(ph_store_map(1, 2, 3, 2, 3, 4), nullptr);
    ASSERT_EQ(ph_discard_maps(), 0);
    EXPECT_EQ(ph_store().pair->count, 0);
}

TEST_F(PhaseStoreTest, EpochRecordsKeepOrderAcrossTheWeekAndPackOnlyFlags)
{
    // The key holds milliseconds of the week, with the top bit set for the week after the base:
    // 0.001 s of week 1001 gives 0x80000001. Milliseconds are cut, not rounded (12.3456 s gives
    // 12345), while the azimuth is rounded to hundredths with halves away from zero (0.125 gives
    // 13, -0.125 gives -13).
    struct Case {
        int week;
        double seconds;
        float azimuth;
        std::uint32_t key;
        std::int16_t hundredths;
    } cases[] = {
        {1000, 604799.999, 0.125f, 604799999u, 13},
        {1001, 0.001, -0.125f, 0x80000001u, -13},
        {1000, 0.0, 179.994f, 0u, 17999},
        {1000, 12.3456, -45.0f, 12345u, -4500},
    };
    std::vector<std::uint32_t> keys;
    for (const Case& c : cases) {
        EpochView v{};
        v.time = T(c.week, c.seconds);
        v.azimuth = c.azimuth;
        v.elevation = 10.0f;
        v.l1_phase = PH_PHASE_PRESENT | PH_PHASE_ENABLED | PH_PHASE_FULL_CYCLE;
        // The C code is present and enabled, the P code present but removed, so the usable checks
        // below must tell the two apart within one flag word.
        v.l1_code = PH_CODE_C | PH_CODE_C_ENABLED | PH_CODE_P | PH_CODE_P_REMOVED;
        v.l2_phase = PH_PHASE_PRESENT | PH_PHASE_REMOVED;
        v.l2_code = PH_CODE_C | PH_CODE_C_REMOVED;
        EpochRecord r;
        // The base week is not stored in the record, so packing and unpacking have to be given the
        // same one.
        ph_epoch_pack_new(&r, &v, 1000);
        EXPECT_EQ(r.key, c.key) << c.seconds;
        EXPECT_EQ(r.azimuth, c.hundredths) << c.azimuth;
        keys.push_back(r.key);
        EpochView back;
        ph_epoch_unpack(&r, 1000, &back);
        EXPECT_EQ(back.time.week, c.week);
        EXPECT_EQ(back.l1_phase, v.l1_phase);
        EXPECT_EQ(back.l1_code, v.l1_code);
        EXPECT_EQ(back.l2_phase, v.l2_phase);
        EXPECT_EQ(back.l2_code, v.l2_code);
        EXPECT_EQ(ph_phase_usable(back.l1_phase), 1);
        EXPECT_EQ(ph_phase_usable(back.l2_phase), 0);
        EXPECT_EQ(ph_c_code_usable(back.l1_code), 1);
        EXPECT_EQ(ph_p_code_usable(back.l1_code), 0);
        EXPECT_EQ(ph_c_code_usable(back.l2_code), 0);
        // A changed azimuth goes in together with a changed flag: ph_epoch_pack_flags must write
        // the flag to the record and leave the packed azimuth as it was.
        back.azimuth = 99.0f;
        back.l1_phase |= PH_PHASE_REMOVED;
        ph_epoch_pack_flags(&r, &back);
        EXPECT_EQ(r.azimuth, c.hundredths);
        EXPECT_EQ(r.flags[0] & PH_PHASE_REMOVED, PH_PHASE_REMOVED);
    }
    EXPECT_LT(keys[0], keys[1]);  // the next week sorts after the last millisecond
}

TEST_F(PhaseStoreTest, LookupsMatchPairsInEitherOrderAndRefuseBadSatellites)
{
    ASSERT_EQ(ph_create(1), 0);
    std::int16_t o = 0;
    PhaseIndex* pairs = ph_store().pair;
    // The last argument asks for the entry to be made. Orientation is 1 when the files are given
    // in stored order and -1 when they are swapped.
    ASSERT_NE(ph_index_entry(pairs, 2, 7, 9, &o, 1), nullptr);
    EXPECT_EQ(o, 1);
    PhaseIndexEntry* e = ph_index_find(pairs, 2, 9, 7, &o);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(o, -1);
    EXPECT_EQ(e->file1, 7);
    EXPECT_EQ(ph_index_find(pairs, 2, 9, 8, &o), nullptr);

    // Asked for as 9, 7, this must find the entry stored as 7, 9 and hang the table on it.
    PhaseSvTable* table = ph_index_sv_table(pairs, 3, 9, 7, &o, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->capacity, 10);
    // Satellite numbers run from 1 to 32. Refused ones must not take up an entry, which the count
    // of 11 below confirms.
    for (int sv : {0, 33}) EXPECT_EQ(ph_sv_table_entry(table, 3, sv, 5, &o, 1), nullptr) << sv;
    // Eleven different pairs, (1, 2) to (11, 12): the first ten fill the starting capacity and the
    // eleventh makes the table grow by five to 15.
    for (int sv = 1; sv <= 11; ++sv) ASSERT_NE(ph_sv_table_entry(table, 3, sv, sv + 1, &o, 1), nullptr);
    EXPECT_EQ(table->capacity, 15);
    EXPECT_EQ(table->count, 11);
    ASSERT_NE(ph_sv_table_find(table, 3, 5, 4, &o), nullptr);
    EXPECT_EQ(o, -1);
    // The first argument is the kind: a kind with two satellites matches them in either order,
    // while kind 0 does not accept the swap.
    EXPECT_EQ(ph_sv_pair_match(1, 4, 5, 5, 4), 1);
    EXPECT_EQ(ph_sv_pair_match(0, 4, 5, 5, 4), 0);
    // A map entry has slots 0 to 2, so slot 3 is refused even when creation is asked for.
    EXPECT_EQ(ph_sv_table_map(table, 3, 3, 1, 2, &o, 1), nullptr);

    // Observables 3, 4 and 5 share slot 2, and numbers outside 1 to 5 have no slot. Code that
    // indexes maps with the result has to check for -1 first.
    const std::pair<int, int> slots[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, -1}, {0, -1}};
    for (auto [observable, slot] : slots) EXPECT_EQ(ph_map_slot_of(observable), slot) << observable;
}

TEST_F(PhaseStoreTest, LoadStateNeedsAStoreAndMakesTheFilesTable)
{
    EXPECT_EQ(ph_load_state_create(4), nullptr);
    ASSERT_EQ(ph_create(1), 0);
    PhaseLoadState* state = ph_load_state_create(4);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(ph_store().single->count, 1);
    EXPECT_EQ(state->table, ph_store().single->entries[0].sv_table);
    EXPECT_EQ(state->table->kind, 0);
    EXPECT_EQ(state->current.week, 0);
    EXPECT_EQ(state->runs[32][1].map, nullptr);
    // A second state for the same file must join the existing table, otherwise the maps of one
    // file would be split over two tables.
    PhaseLoadState* again = ph_load_state_create(4);
    EXPECT_EQ(again->table, state->table);
    ph_load_state_free(again);
    ph_load_state_free(state);
}

TEST_F(PhaseStoreTest, TheEpochAccumulatorFlushesARunWhenItsSatelliteLeavesOrBreaks)
{
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    ASSERT_EQ(ph_create(1), 0);
    PhaseLoadState* state = ph_load_state_create(4);
    ASSERT_NE(state, nullptr);
    // Satellite 5 on L1 over epochs 0-30, broken at 20; on L2 absent at 10; satellite 7 present
    // only at 30 and flushed by the end; satellite 9 breaks while absent.
    testing::internal::CaptureStderr();
    for (int i = 0; i <= 3; ++i) {
        // Indexed by slot and then directly by satellite number, hence 33 columns with column 0
        // unused. Both arrays start at zero for each epoch, so a satellite counts as absent unless
        // set here.
        std::uint8_t present[2][33] = {}, broken[2][33] = {};
        present[0][5] = 1;
        // A break at 20 ends the open run at the epoch before it and starts a new one at 20
        // itself: 0-10 with two epochs, then 20-30 with two.
        broken[0][5] = i == 2;
        // Missing at 10 closes the L2 run after a single epoch, which gives the span 0-0 with
        // count 1.
        present[1][5] = i != 1;
        present[0][7] = i == 3;
        broken[0][9] = i == 1;
        const GpsTime t = T(1, 10.0 * i);
        ASSERT_EQ(ph_load_add_epoch(state, &t, present, broken), 0) << i;
    }
    // Runs still open after the last epoch become spans only here; without this call the spans
    // ending at 30 would be missing from the maps.
    ASSERT_EQ(ph_load_flush_all(state), 0);
    const std::string lines = testing::internal::GetCapturedStderr();
    std::int16_t orientation = 1;
    // Writes the spans of one map as start-end/count. The final 0 looks the map up without
    // creating it, so a satellite that never had a run gives an empty list.
    const auto spans = [&](std::int16_t slot, std::int16_t sv) {
        std::vector<std::string> out;
        PhaseMap* map = ph_sv_table_map(state->table, 0, slot, sv, 0, &orientation, 0);
        for (MapSpan* s = map ? map->head : nullptr; s; s = s->next)
            out.push_back(std::to_string(static_cast<int>(s->start.seconds)) + "-" +
                          std::to_string(static_cast<int>(s->end.seconds)) + "/" + std::to_string(s->epoch_count));
        return out;
    };
    EXPECT_EQ(spans(0, 5), (std::vector<std::string>{"0-10/2", "20-30/2"}));
    EXPECT_EQ(spans(1, 5), (std::vector<std::string>{"0-0/1", "20-30/2"}));
    EXPECT_EQ(spans(0, 7), (std::vector<std::string>{"30-30/1"}));
    EXPECT_TRUE(spans(0, 9).empty());
    // A break flagged for an absent satellite makes no span, but it is reported on stderr.
    EXPECT_NE(lines.find("satellite 9"), std::string::npos) << lines;
    EXPECT_EQ(ph_load_flush_all(state), 0) << "nothing left open";
    EXPECT_EQ(spans(0, 5).size(), 2u);
    // The loader keeps runs for slots 0 and 1 only, so slot 2 is refused.
    EXPECT_EQ(ph_load_flush_run(state, 2, 5, &state->current), -1);
    ph_load_state_free(state);
}

TEST_F(PhaseStoreTest, PruneFreesOnlyEmptyMaps)
{
    ASSERT_EQ(ph_create(1), 0);
    PhaseMap* full = ph_store_map(1, 0, 0, 0, 3, 0);
    ASSERT_NE(ph_store_map(1, 0, 0, 1, 3, 0), nullptr);
    GpsTime a = T(1, 0), b = T(1, 30);
    ASSERT_EQ(ph_map_append_span(full, 0, &a, &b, 31, 0), 0);
    ASSERT_EQ(ph_prune_empty_maps(), 0);
    PhaseSvEntry& e = ph_store().single->entries[0].sv_table->entries[0];
    EXPECT_EQ(e.maps[0], full);
    // The pointer in the entry has to be cleared along with the map, or later lookups would return
    // freed memory.
    EXPECT_EQ(e.maps[1], nullptr);
}

TEST_F(PhaseStoreTest, AppendsLinkGapsCountChangesAndFindTheEarlierOfTouchingSpans)
{
    PhaseMap* map = ph_map_new();
    const std::int32_t generation = ph_map_generation();
    // The second span starts exactly where the first ends. Touching spans are not merged: they
    // stay two spans with a gap of length zero between them.
    GpsTime s1 = T(5, 100), e1 = T(5, 200), s2 = T(5, 200), e2 = T(5, 260);
    ASSERT_EQ(ph_map_append_span(map, 0, &s1, &e1, 101, 1), 0);
    EXPECT_EQ(map->head->gap_after, nullptr);
    ASSERT_EQ(ph_map_append_span(map, 0, &s2, &e2, 61, 0), 0);
    MapGap* gap = map->head->gap_after;
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->length, 0.0);
    EXPECT_EQ(gap->after, map->tail);
    EXPECT_EQ(map->tail->gap_before, gap);
    EXPECT_EQ(map->head->id, 1);
    EXPECT_EQ(map->tail->id, 2);
    EXPECT_EQ(map->tail->length, 60.0);
    EXPECT_EQ(map->head->flags, 1u);
    // This time is 0.1 ms past the end of the first span and inside the second; the end is matched
    // with a tolerance and the search from the head gives the earlier span.
    GpsTime at = T(5, 200.0001);
    EXPECT_EQ(ph_map_find_span(map, &at), map->head);
    GpsTime inside = T(5, 150);
    EXPECT_EQ(ph_map_gap_at(map, &inside, 1), nullptr);
    EXPECT_EQ(ph_map_gap_at(map, &e1, 1), gap);
    EXPECT_EQ(ph_map_span_count(map), 2);
    EXPECT_EQ(map->change_count, 2u);
    // The counter returns to 0 when counted on from the wrap value, so a reader can compare it for
    // equality but not for order.
    map->change_count = PH_MAP_CHANGE_WRAP;
    ph_map_count_change(map);
    EXPECT_EQ(map->change_count, 0u);
    EXPECT_EQ(ph_map_free(map), 0);
    // Freeing a map raises the generation by one while the appends leave it alone, so a changed
    // generation tells holders of map pointers that a map has gone.
    EXPECT_EQ(ph_map_generation(), generation + 1);
}

// ---- the store file

// A store with single and paired files, every map kind, gaps, slips and estimates.
void fillStore()
{
    // A failed ASSERT only returns from this helper, so callers test HasFatalFailure() before they
    // use the store.
    ASSERT_EQ(ph_create(1), 0);
    // A fixed creation time keeps the written bytes the same from run to run.
    ph_store().header->created = 1700000000;
    int n = 0;
    for (int kind = 0; kind < 4; ++kind)
        for (int slot = 0; slot < 3; ++slot) {
            // Kinds 0 and 1 belong to one file, 2 and 3 to two; odd kinds have a second satellite.
            // With three slots each this makes twelve maps.
            const bool pair = kind >= 2;
            PhaseMap* map = ph_store_map(100 + kind, pair ? 200 : 0, static_cast<std::int16_t>(kind),
                                         static_cast<std::int16_t>(slot), static_cast<std::int16_t>(3 + slot),
                                         (kind & 1) ? 17 : 0);
            ASSERT_NE(map, nullptr);
            // Different values, one stamp positive and one negative, so that swapped fields or a
            // lost sign would show in the dump.
            map->slip_stamp = 7 + kind;
            map->ambiguity_stamp = -3 - slot;
            for (int s = 0; s < 3; ++s) {
                // Spans of 600.25 s that start 1000 s apart leave two gaps of 399.75 s in each
                // map.
                GpsTime a = T(2200, 1000.0 * s + 0.25), b = T(2200, 1000.0 * s + 600.5);
                ASSERT_EQ(ph_map_append_span(map, static_cast<std::int16_t>(slot), &a, &b, 100 + s, s & 1), 0);
            }
            map->tail->epoch_count = -42;
            for (MapSpan* sp = map->head; sp; sp = sp->next)
                for (std::int16_t obs : {1, 3}) {
                    SpanAmbiguity* amb = ph_span_ambiguity(sp, obs, 1);
                    ASSERT_NE(amb, nullptr);
                    // Since n differs for each record, a misplaced estimate can't go unnoticed,
                    // and 0.01 * n is mostly inexact in binary, which tests that all bits survive.
                    amb->slot[0] = AmbiguitySlot{sp->id, -2.5, 0.0, 10.125 + n, 0.01 * n, 0x31, 4};
                    amb->slot[1] = AmbiguitySlot{map->head->id, 3.0, 0.0, -7.0, -1.0, 0x51, 0};
                    ++n;
                }
            // Steps from gap to gap through the span that follows; the last span has no gap_after,
            // which ends the loop.
            for (MapGap* g = map->head->gap_after; g; g = g->after->gap_after) {
                for (std::int16_t obs : {4, 2}) {
                    // Zeroed memory leaves the previous link null for the entry at the head. Each
                    // slip is pushed in front, so the list reads 2, then 4.
                    auto* slip = static_cast<GapSlip*>(std::calloc(1, sizeof(GapSlip)));
                    slip->observable = obs;
                    slip->slot[0] = SlipSlot{2.0, 0.3, 1};
                    slip->slot[1] = SlipSlot{-3.0, 0.0, static_cast<std::uint8_t>(obs == 4)};
                    slip->next = g->slips;
                    if (g->slips) g->slips->previous = slip;
                    g->slips = slip;
                }
            }
        }
}

std::string f17(double v)
{
    char buf[40];
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // values.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string timeText(const GpsTime& t) { return std::to_string(t.week) + " " + f17(t.seconds); }

// What the decoder must print for the store in memory.
std::string expectedDump()
{
    std::ostringstream o;
    const PhaseStore& s = ph_store();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", s.header->magic);
    o << "header " << hex << ' ' << s.header->created << ' ' << s.header->span_serial << '\n';
    // The order of lines must follow the order of records in the file: single index before pair
    // index, and for each span its ambiguities, then the gap after it with its slips.
    for (const PhaseIndex* index : {s.single, s.pair}) {
        o << "index " << index->kind << ' ' << index->capacity << ' ' << index->count << '\n';
        for (int i = 0; i < index->count; ++i) {
            const PhaseIndexEntry& e = index->entries[i];
            o << "entry " << e.file1 << ' ' << e.file2 << '\n';
            for (const PhaseSvTable* t : {e.sv_table, e.pair_table}) {
                if (!t) continue;
                o << "table " << t->kind << ' ' << t->capacity << ' ' << t->count << '\n';
                for (int j = 0; j < t->count; ++j) {
                    // The casts make one-byte numbers print as digits instead of characters.
                    o << "sv " << int(t->entries[j].sv1) << ' ' << int(t->entries[j].sv2) << '\n';
                    for (int slot = 0; slot < 3; ++slot) {
                        const PhaseMap* m = t->entries[j].maps[slot];
                        if (!m) continue;
                        o << "map " << slot << ' ' << m->change_count << ' ' << m->slip_stamp << ' '
                          << m->ambiguity_stamp << '\n';
                        for (const MapSpan* sp = m->head; sp; sp = sp->next) {
                            o << "span " << sp->id << ' ' << timeText(sp->start) << ' ' << timeText(sp->end) << ' '
                              << f17(sp->length) << ' ' << sp->epoch_count << ' ' << sp->slot << ' ' << sp->flags
                              << '\n';
                            for (const SpanAmbiguity* a = sp->ambiguities; a; a = a->next) {
                                o << "amb " << a->observable;
                                for (const AmbiguitySlot& k : a->slot)
                                    o << ' ' << k.anchor << ' ' << f17(k.offset) << ' ' << f17(k.reserved) << ' '
                                      << f17(k.estimate) << ' ' << f17(k.quality) << ' ' << int(k.flags) << ' '
                                      << k.window_id;
                                o << '\n';
                            }
                            if (const MapGap* g = sp->gap_after) {
                                o << "gap " << timeText(g->from) << ' ' << timeText(g->to) << ' ' << f17(g->length)
                                  << '\n';
                                for (const GapSlip* p = g->slips; p; p = p->next) {
                                    o << "slip " << p->observable;
                                    for (const SlipSlot& k : p->slot)
                                        o << ' ' << f17(k.whole) << ' ' << f17(k.fraction) << ' ' << int(k.known);
                                    o << '\n';
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    o << "end " << hex << '\n';
    return o.str();
}

std::string decoded(const std::string& path)
{
    return run("/usr/bin/python3 " + std::string(SUITE_TEST_DATA) + "/phase_store_dump.py " + path);
}

TEST_F(PhaseStoreTest, EmptyStoreFileIsHeaderTwoIndexesAndEnd)
{
    ASSERT_EQ(ph_create(1), 0);
    const std::string path = dir.path() + "/empty.atd";
    ASSERT_EQ(ph_store_write(path.c_str()), 0);
    const std::string bytes = bytesOf(path);
    // Each record has a 4-byte frame, so the payloads are 36 bytes for the header, 12 for each
    // index and 4 for the end record.
    ASSERT_EQ(bytes.size(), 40u + 16u + 16u + 8u);
    EXPECT_EQ(decoded(path), expectedDump());
}

TEST_F(PhaseStoreTest, FullStoreRoundTripsAndDecodesIndependently)
{
    fillStore();
    if (HasFatalFailure()) return;
    const std::string path = dir.path() + "/store.atd";
    ASSERT_EQ(ph_store_write(path.c_str()), 0);
    // Taken while the store is still in memory, as the dump walks the live structures that
    // ph_destroy is about to free.
    const std::string written = expectedDump();
    EXPECT_EQ(decoded(path), written);
    // Guards against both dumps agreeing merely because no slips were written.
    EXPECT_NE(written.find("slip 2"), std::string::npos);
    const std::int32_t serial = ph_span_serial();
    ASSERT_EQ(ph_destroy(), 0);
    // Set to zero so that the serial seen after reading can only have come from the file.
    ph_set_span_serial(0);
    ASSERT_EQ(ph_store_read(path.c_str()), 0);
    EXPECT_EQ(ph_span_serial(), serial);
    EXPECT_EQ(expectedDump(), written);
    // The links rebuilt by the reader.
    PhaseMap* map = ph_store().pair->entries[1].pair_table->entries[0].maps[0];
    ASSERT_NE(map, nullptr);
    // The dump follows forward links only, so wrong back links or a wrong tail would not show
    // there.
    for (MapSpan* sp = map->head; sp; sp = sp->next) {
        if (sp->next) {
            EXPECT_EQ(sp->next->previous, sp);
            EXPECT_EQ(sp->gap_after->after, sp->next);
            EXPECT_EQ(sp->next->gap_before, sp->gap_after);
            EXPECT_EQ(sp->gap_after->before, sp);
        } else {
            EXPECT_EQ(map->tail, sp);
        }
    }
    const std::string again = dir.path() + "/again.atd";
    ASSERT_EQ(ph_store_write(again.c_str()), 0);
    EXPECT_EQ(bytesOf(again), bytesOf(path));
    // With this variable set, a copy of the file is kept under the given name; the test result
    // does not depend on it.
    if (const char* keep = std::getenv("PHASE_STORE_SAMPLE")) std::ofstream(keep, std::ios::binary) << bytesOf(path);
}

// Record offsets of a file: (offset, type, length).
struct Rec {
    std::size_t at;
    int type;
    // Payload bytes, without the four bytes of the frame.
    int length;
};

std::vector<Rec> recordsOf(const std::string& b)
{
    std::vector<Rec> out;
    for (std::size_t p = 0; p + 4 <= b.size();) {
        // The length is stored low byte first: 0x71 0x17 is 0x1771, or 6001. The casts keep bytes
        // above 0x7f from turning negative.
        const int n = static_cast<unsigned char>(b[p + 2]) | (static_cast<unsigned char>(b[p + 3]) << 8);
        out.push_back({p, static_cast<unsigned char>(b[p + 1]), n});
        p += 4 + static_cast<std::size_t>(n);
    }
    return out;
}

TEST_F(PhaseStoreTest, DamagedFilesAreRefusedAndLeaveNoStore)
{
    fillStore();
    if (HasFatalFailure()) return;
    const std::string good = dir.path() + "/good.atd";
    ASSERT_EQ(ph_store_write(good.c_str()), 0);
    ASSERT_EQ(ph_destroy(), 0);
    const std::string bytes = bytesOf(good);
    const std::vector<Rec> recs = recordsOf(bytes);
    // Gives the first record of a type. The fallback would point at the file header, so the types
    // asked for below have to be ones that fillStore produces.
    auto first = [&](int type) {
        for (const Rec& r : recs)
            if (r.type == type) return r;
        return Rec{0, -1, 0};
    };
    // Overwrites in place without changing the size, so the record offsets stay valid. A zero byte
    // must be passed as a string with an explicit length, since a plain literal would end before
    // it.
    auto patched = [&](std::size_t at, std::string with) {
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    std::string emptyStore;
    {
        // Capacity 0 leaves no room for entries, which the case below needs.
        ASSERT_EQ(ph_create(0), 0);
        const std::string p = dir.path() + "/e.atd";
        ASSERT_EQ(ph_store_write(p.c_str()), 0);
        ASSERT_EQ(ph_destroy(), 0);
        emptyStore = bytesOf(p);
    }
    const Rec index = first(2), entry = first(3), table = first(4), sv = first(5), span = first(9);
    // The single-file index of capacity 0 followed by an entry.
    std::string beyond = emptyStore.substr(0, 56) + std::string("\x64\x03\x10\x00", 4) + std::string(16, '\x01') +
                         emptyStore.substr(56);
    // All 6001 payload bytes are really there, so the length itself must cause the refusal and not
    // the end of the file.
    std::string big = bytes.substr(0, 40) + std::string("\x64\x02\x71\x17", 4) + std::string(6001, '\0');
    const double inf = 1.0 / 0.0;
    std::string infinite(8, '\0');
    std::memcpy(infinite.data(), &inf, 8);
    // Offsets add 4 to skip the frame of the record. Each case damages one thing in an otherwise
    // valid file, so that a refusal points to the check meant.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"first record not a header", bytes.substr(index.at)},
        {"header of 35 bytes", patched(2, std::string("\x23", 1))},
        {"bad magic", patched(4, "\x01")},
        {"no end record", bytes.substr(0, recs.back().at)},
        {"cut in a record", bytes.substr(0, span.at + 50)},
        {"cut in a frame", bytes.substr(0, span.at + 2)},
        {"entry beyond capacity", beyond},
        {"type 19", patched(span.at + 1, "\x13")},
        {"type 13", patched(span.at + 1, "\x0d")},
        {"length 6001", big},
        {"second header", patched(index.at + 1, std::string("\x00", 1))},
        {"bad frame mark", patched(entry.at, "\x65")},
        {"satellite 0", patched(sv.at + 4, std::string("\x00", 1))},
        {"satellite 33", patched(sv.at + 4, "\x21")},
        {"second satellite 33", patched(sv.at + 5, "\x21")},
        {"slot 3", patched(span.at + 4 + 68, "\x03")},
        {"infinite start", patched(span.at + 4 + 24 + 8, infinite)},
        {"table kind of the other index", patched(table.at + 4 + 4, "\x02")},
        {"end magic wrong", patched(recs.back().at + 4, std::string(1, '\0'))},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("bad.atd", c.file);
        EXPECT_EQ(ph_store_read(path.c_str()), -1) << c.what;
        // A store left behind would also make the next read return -1, and the cases after it
        // would then prove nothing.
        EXPECT_EQ(ph_exists(), 0) << c.what;
        EXPECT_EQ(ph_store().single, nullptr) << c.what;
        EXPECT_EQ(ph_store().header, nullptr) << c.what;
    }
    EXPECT_EQ(ph_store_read((dir.path() + "/missing.atd").c_str()), -1);
    // The undamaged file still loads after all the refusals, so they came from the damage and not
    // from state left by earlier reads.
    ASSERT_EQ(ph_store_read(good.c_str()), 0);
    EXPECT_EQ(ph_store_read(good.c_str()), -1);  // never over a present store
}

TEST_F(PhaseStoreTest, FailedWriteKeepsTheOldFile)
{
    ASSERT_EQ(ph_create(1), 0);
    const std::string path = dir.path() + "/keep.atd";
    ASSERT_EQ(ph_store_write(path.c_str()), 0);
    const std::string old = bytesOf(path);
    ASSERT_EQ(ph_destroy(), 0);
    fillStore();
    if (HasFatalFailure()) return;
    // The size limit applies to the whole process, so it is set in a child and the test's own
    // later file work is not affected.
    const auto result = suite_testing::RunChild(
        [&](int) {
            // Going over the limit raises SIGXFSZ, which would kill the child; ignored, it lets
            // the write fail with an error that ph_store_write can return.
            std::signal(SIGXFSZ, SIG_IGN);
            // The full store is far larger than 200 bytes, so the write breaks off partway. Exit
            // code 2 means the limit could not be set, 1 that the write did not report failure.
            rlimit limit{200, 200};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            return ph_store_write(path.c_str()) == -1 ? 0 : 1;
        },
        20);
    EXPECT_EQ(result.status, 0) << result.text;
    EXPECT_EQ(bytesOf(path), old);
    ASSERT_EQ(ph_destroy(), 0);
    ASSERT_EQ(ph_store_read(path.c_str()), 0);
    // The failed write must not leave a partial or temporary file beside the old one.
    const std::string listing = run("ls " + dir.path());
    EXPECT_EQ(listing, "keep.atd\n");
}

}  // namespace phase_store_test
