/*
 * Exercises the observation edit tables: merging spans on an edit, cutting them on a restore, and
 * asking which satellites are edited at a time. The fixture frees the tables around each test,
 * because they are global, and scripts a database that knows just the epoch interval of a few
 * files, which restores need and edits do not. Times are written as plain seconds: at turns them
 * into GPS times on the way in and since turns them back when spans are read. The last test
 * replays random operations and compares the result with a separate Python model.
 */
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace obsedit_test {

constexpr std::int16_t kWeek = 1500;

// Normalizing lets tests write seconds beyond the week: at(604810) becomes 10 s of week 1501, and
// since turns that back into 604810.
GpsTime at(double seconds)
{
    GpsTime t{};
    t.week = kWeek;
    t.seconds = seconds;
    gps_time_normalize(&t);
    return t;
}

using Spans = std::vector<std::pair<double, double>>;

// Seconds past the start of kWeek.
double since(const GpsTime& t) { return (t.week - kWeek) * GPS_WEEK_SECONDS + t.seconds; }

// Gives an empty result both when there is no list and when the list has no spans, so a test that
// must tell these apart has to look at the slot itself.
Spans spansOf(std::int32_t a, std::int32_t b, const ObsCode* code, std::int16_t sv)
{
    Spans out;
    EngineList* list = obsedit_spans(a, b, code, sv);
    if (!list) return out;
    for (ListNode* n = list->head; n; n = n->next) {
        const auto* s = static_cast<const EditSpan*>(n->data);
        out.emplace_back(since(s->start), since(s->end));
    }
    return out;
}

class ObsEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ferrix_seams_reset();
        gpstime_reset_state();
        // The tables are global, so spans left by another test would otherwise merge with the ones
        // added here.
        obsedit_free_all();
        // The observables database: the epoch interval of each known file.
        ferrix_seams().mcqcdb_read_selected = [this](const std::uint32_t* ids, std::int16_t n, ObsFileInfo* out) {
            for (std::int16_t i = 0; i < n; ++i) {
                auto it = intervals.find(ids[i]);
                // One unknown file fails the whole request, including requests that name file 0,
                // which has no entry in the map.
                if (it == intervals.end()) return std::int16_t(-1);
                out[i] = ObsFileInfo{};
                out[i].id = ids[i];
                out[i].firstInterval = it->second;
            }
            return std::int16_t(0);
        };
    }
    void TearDown() override
    {
        obsedit_free_all();
        ferrix_seams_reset();
    }

    // The defaults, satellite 5 on files 3 and 4, give a pair in which both files have an interval
    // of 1 s.
    int edit(double a, double b, std::int16_t sv = 5, std::int32_t f1 = 3, std::int32_t f2 = 4,
             const ObsCode* code = nullptr)
    {
        const GpsTime s = at(a), e = at(b);
        return obsedit_apply(f1, f2, code, sv, &s, &e, 0);
    }
    int restore(double a, double b, std::int16_t sv = 5, std::int32_t f1 = 3, std::int32_t f2 = 4)
    {
        const GpsTime s = at(a), e = at(b);
        return obsedit_apply(f1, f2, nullptr, sv, &s, &e, OBSEDIT_RESTORE);
    }
    std::array<std::uint32_t, 4> masks(std::int32_t f1, std::int32_t f2, double t, int* result = nullptr)
    {
        // Filled with ones, so a mask that the call should have cleared but did not write stands
        // out.
        std::array<std::uint32_t, 4> m{~0u, ~0u, ~0u, ~0u};
        const GpsTime time = at(t);
        const int r = obsedit_edited_svs(f1, f2, &time, m.data());
        if (result) *result = r;
        return m;
    }

    // Seconds per epoch. Files 7 and 8 differ so that the choice of the smaller interval can be
    // seen.
    std::map<std::uint32_t, float> intervals{{3, 1.0f}, {4, 1.0f}, {7, 5.0f}, {8, 2.0f}};
};

TEST_F(ObsEdits, EditsMergeWhenTheyTouchOrOverlap)
{
    struct Case {
        const char* name;
        Spans edits;
        Spans expected;
    };
    const std::vector<Case> cases = {
        {"overlap", {{100, 200}, {150, 300}}, {{100, 300}}},
        {"touching", {{100, 200}, {200, 300}}, {{100, 300}}},
        {"one second apart", {{100, 200}, {201, 300}}, {{100, 200}, {201, 300}}},
        {"same span twice", {{100, 200}, {100, 200}}, {{100, 200}}},
        {"bridge", {{100, 200}, {300, 400}, {150, 350}}, {{100, 400}}},
        {"earlier span first", {{300, 400}, {100, 200}}, {{100, 200}, {300, 400}}},
        {"within", {{100, 400}, {200, 300}}, {{100, 400}}},
        {"covers several", {{100, 110}, {120, 130}, {500, 600}, {90, 140}}, {{90, 140}, {500, 600}}},
        {"same start longer", {{100, 200}, {100, 250}}, {{100, 250}}},
    };
    // In the bridge case 150 to 350 overlaps both earlier spans and leaves a single 100 to 400. In
    // the case that covers several, 90 to 140 swallows two spans, while the one at 500 stays as it
    // was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obsedit_free_all();
        for (const auto& [a, b] : c.edits) ASSERT_EQ(edit(a, b), 0);
        // Edited as (3, 4) but read as (4, 3), so this also checks that the order of the ids does
        // not matter.
        EXPECT_EQ(spansOf(4, 3, nullptr, 5), c.expected);
        EditSlot* slots = nullptr;
        obsedit_spans(3, 4, nullptr, 5, &slots);
        ASSERT_NE(slots, nullptr);
        // The slot keeps its earliest start and latest end beside the list. Both must follow each
        // merge, or they would disagree with the spans. Index 4 is satellite 5.
        EXPECT_EQ(since(slots[4].firstStart), c.expected.front().first);
        EXPECT_EQ(since(slots[4].lastEnd), c.expected.back().second);
    }
    // Spans across a week boundary keep their order.
    obsedit_free_all();
    // The span runs from 604790 s of one week to 10 s of the next. Comparing seconds without the
    // week would sort its end before its start.
    ASSERT_EQ(edit(604790, 604810), 0);
    ASSERT_EQ(edit(604700, 604795), 0);
    EXPECT_EQ(spansOf(3, 4, nullptr, 5), (Spans{{604700, 604810}}));
}

TEST_F(ObsEdits, AnEditReachesTheTablesItsObservableCovers)
{
    struct Case {
        const char* name;
        ObsCode code;
        // Tells the case to pass a null code. An ObsCode of zeros is not the same thing, so the
        // flag is needed beside the code.
        bool null;
        std::set<int> tables;
    };
    const std::vector<Case> cases = {
        {"all observables", {}, true, {0, 1, 2, 3, 4, 5, 6}},
        {"L1 code", {1, 1}, false, {6, 4, 0}},
        {"L1 phase", {4, 1}, false, {6, 5, 1}},
        {"L2 code", {2, 2}, false, {6, 4, 2}},
        {"L2 phase", {4, 2}, false, {6, 5, 3}},
        {"code of a combination", {1, 3}, false, {6, 4, 0, 2}},
        {"phase of a combination", {4, 9}, false, {6, 5, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obsedit_free_all();
        ASSERT_EQ(edit(100, 200, 7, 3, 4, c.null ? nullptr : &c.code), 0);
        for (int t = 0; t < OBSEDIT_TABLES; ++t) {
            EditSlot* slots = nullptr;
            // This goes straight to the table, which does not order the ids, so the smaller one
            // has to be given first.
            if (obsedit_table(t)) htab2_find(obsedit_table(t), reinterpret_cast<void*>(3), reinterpret_cast<void*>(4), &slots);
            // Checks both directions: the covered tables have spans for satellite 7 (index 6), and
            // the remaining ones must have none.
            EXPECT_EQ(slots != nullptr && slots[6].spans != nullptr, c.tables.count(t) == 1) << "table " << t;
        }
    }
}

TEST_F(ObsEdits, BadArgumentsAreRefusedAndChangeNothing)
{
    const GpsTime s = at(100), e = at(200);
    // Kind 3 lies between the codes (1 and 2) and phase (4), so it matches no observable.
    const ObsCode badKind{3, 1};
    EXPECT_EQ(obsedit_apply(3, 4, nullptr, 0, &s, &e, 0), -1);
    EXPECT_EQ(obsedit_apply(3, 4, nullptr, 33, &s, &e, 0), -1);
    EXPECT_EQ(obsedit_apply(3, 4, nullptr, 5, nullptr, &e, 0), -1);
    EXPECT_EQ(obsedit_apply(3, 4, nullptr, 5, &s, nullptr, 0), -1);
    EXPECT_EQ(obsedit_apply(3, 4, &badKind, 5, &s, &e, 0), -1);
    // A refused edit must not even create a table, so the arguments have to be checked before any
    // table is made.
    for (int t = 0; t < OBSEDIT_TABLES; ++t) EXPECT_EQ(obsedit_table(t), nullptr);
    EXPECT_EQ(obsedit_spans(3, 4, nullptr, 5), nullptr);

    // With spans in place, the null results below come from the bad satellite and the bad kind and
    // not from empty tables.
    ASSERT_EQ(edit(100, 200), 0);
    EXPECT_EQ(obsedit_spans(3, 4, nullptr, 33), nullptr);
    EXPECT_EQ(obsedit_spans(3, 4, &badKind, 5), nullptr);
    // The table indices end at 6, so 7 is the first one out of range.
    EXPECT_EQ(obsedit_add_span(7, 3, 4, 5, &s, &e), -1);
}

TEST_F(ObsEdits, RestoresCutOneEpochIntervalAroundTheSpan)
{
    struct Case {
        const char* name;
        Spans edits;
        std::pair<double, double> restored;
        Spans expected;
    };
    // Spans include both ends, so restoring 200 to 300 takes epoch 200 away from 100 to 200 and
    // leaves 100 to 199. Restoring 101 to 300 would leave a piece from 100 to 100; a piece with no
    // length is dropped.
    const std::vector<Case> cases = {
        {"inside", {{100, 300}}, {140, 160}, {{100, 139}, {161, 300}}},
        {"covering", {{100, 300}}, {50, 400}, {}},
        {"the end", {{100, 300}}, {250, 400}, {{100, 249}}},
        {"the start", {{100, 300}}, {50, 150}, {{151, 300}}},
        {"two neighbours", {{100, 200}, {300, 400}}, {90, 410}, {}},
        {"parts of two", {{100, 200}, {300, 400}}, {150, 350}, {{100, 149}, {351, 400}}},
        {"elsewhere", {{100, 200}}, {300, 400}, {{100, 200}}},
        {"touching the end", {{100, 200}}, {200, 300}, {{100, 199}}},
        {"leaving one epoch", {{100, 300}}, {101, 300}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obsedit_free_all();
        for (const auto& [a, b] : c.edits) ASSERT_EQ(edit(a, b), 0);
        ASSERT_EQ(restore(c.restored.first, c.restored.second), 0);
        for (int t = 0; t < OBSEDIT_TABLES; ++t) {
            // Position t holds a code whose most specific table is t: combination 3 leads to the
            // general code and phase tables 4 and 5, and null stands for table 6.
            const ObsCode codes[] = {{1, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {4, 3}};
            EXPECT_EQ(spansOf(3, 4, t < 6 ? &codes[t] : nullptr, 5), c.expected) << "table " << t;
        }
        EditSlot* slots = nullptr;
        obsedit_spans(3, 4, nullptr, 5, &slots);
        ASSERT_NE(slots, nullptr);
        // When the last span is cut the slot array stays, and both cached times go back to
        // GPS_TIME_ZERO rather than keeping the old limits.
        EXPECT_EQ(since(slots[4].firstStart), c.expected.empty() ? since(GPS_TIME_ZERO) : c.expected.front().first);
        EXPECT_EQ(since(slots[4].lastEnd), c.expected.empty() ? since(GPS_TIME_ZERO) : c.expected.back().second);
    }
}

TEST_F(ObsEdits, ARestoreUsesTheSmallerIntervalAndNeedsBothFiles)
{
    // Files 7 (5 s) and 8 (2 s): pieces end and begin 2 s from the restored span.
    ASSERT_EQ(edit(100, 300, 5, 8, 7), 0);
    ASSERT_EQ(restore(140, 160, 5, 7, 8), 0);
    // 140 - 2 = 138 and 160 + 2 = 162. With the 5 s of file 7 the pieces would have ended at 135
    // and begun at 165.
    EXPECT_EQ(spansOf(7, 8, nullptr, 5), (Spans{{100, 138}, {162, 300}}));

    // A pair with the first id 0 has no database record to read.
    ASSERT_EQ(edit(100, 300, 5, 0, 3), 0);
    EXPECT_EQ(restore(140, 160, 5, 3, 0), -1);
    EXPECT_EQ(spansOf(0, 3, nullptr, 5), (Spans{{100, 300}}));
    // Nothing edited for the pair or the satellite: nothing to read, nothing to do.
    EXPECT_EQ(restore(140, 160, 6, 0, 3), 0);
    // File 99 is unknown to the scripted database, so a result of 0 shows that the spans are
    // looked up before any record is read.
    EXPECT_EQ(restore(140, 160, 5, 0, 99), 0);
}

TEST_F(ObsEdits, EditedSatellitesOfAPair)
{
    int r = 1;
    // No edit at all: empty masks, even for two ids of 0.
    EXPECT_EQ(masks(0, 0, 100, &r), (std::array<std::uint32_t, 4>{}));
    EXPECT_EQ(r, 0);

    // Satellite 5 of file 7 with any partner, over [100, 200].
    ASSERT_EQ(edit(100, 200, 5, 0, 7), 0);
    const std::uint32_t sv5 = 1u << 4;
    EXPECT_EQ(masks(7, 9, 150), (std::array<std::uint32_t, 4>{sv5, sv5, sv5, sv5}));
    // Times 100 and 200 are the two ends of the span and both count as edited, while 200.5 lies
    // beyond it.
    EXPECT_EQ(masks(9, 7, 100), (std::array<std::uint32_t, 4>{sv5, sv5, sv5, sv5}));
    EXPECT_EQ(masks(7, 0, 200), (std::array<std::uint32_t, 4>{sv5, sv5, sv5, sv5}));
    EXPECT_EQ(masks(7, 9, 200.5), (std::array<std::uint32_t, 4>{}));
    EXPECT_EQ(masks(8, 9, 150), (std::array<std::uint32_t, 4>{}));
    // The same two zero ids that gave 0 on empty tables are refused now that an edit exists.
    masks(0, 0, 150, &r);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(obsedit_edited_svs(7, 9, nullptr, nullptr), -1);

    // L2 code and phase of satellite 12 on the pair (9, 7) only.
    const ObsCode l2Code{1, 2}, l2Phase{4, 2};
    ASSERT_EQ(edit(120, 130, 12, 9, 7, &l2Code), 0);
    ASSERT_EQ(edit(120, 130, 12, 9, 7, &l2Phase), 0);
    const std::uint32_t sv12 = 1u << 11;
    EXPECT_EQ(masks(7, 9, 125), (std::array<std::uint32_t, 4>{sv5, sv5, sv5 | sv12, sv5 | sv12}));
    // An edit of the pair (7, 9) must not show for file 7 with another partner, nor for file 9
    // asked alone, whereas the edit under (0, 7) applies to file 7 with whichever partner.
    EXPECT_EQ(masks(7, 8, 125), (std::array<std::uint32_t, 4>{sv5, sv5, sv5, sv5}));
    EXPECT_EQ(masks(9, 0, 125), (std::array<std::uint32_t, 4>{}));
    // A code edit of a combination reaches the L1 and L2 code tables.
    const ObsCode wideLaneCode{1, 5};
    ASSERT_EQ(edit(500, 600, 1, 7, 9, &wideLaneCode), 0);
    // Satellite 1 is bit 0. The phase masks stay 0, and satellite 5 is absent because its span
    // ended at 200.
    EXPECT_EQ(masks(9, 7, 550), (std::array<std::uint32_t, 4>{1u, 0, 1u, 0}));
}

TEST_F(ObsEdits, RemovingAFileDropsEveryPairThatNamesIt)
{
    ASSERT_EQ(edit(100, 200, 5, 0, 7), 0);
    ASSERT_EQ(edit(100, 200, 5, 7, 9), 0);
    ASSERT_EQ(edit(100, 200, 5, 3, 7), 0);
    ASSERT_EQ(edit(100, 200, 5, 8, 9), 0);
    obsedit_remove_file(7);
    for (auto [a, b] : {std::pair{0, 7}, {7, 9}, {3, 7}}) EXPECT_TRUE(spansOf(a, b, nullptr, 5).empty()) << a << "," << b;
    EXPECT_EQ(spansOf(8, 9, nullptr, 5), (Spans{{100, 200}}));
    // The inner tables of 0 and 3 had only file 7 in them.
    HTab* all = obsedit_table(OBSEDIT_TABLE_ALL);
    // File id 0 is an ordinary key, although it looks like a null pointer. Its inner table must
    // have been removed and not just emptied.
    EXPECT_EQ(htab_find(all, reinterpret_cast<void*>(0), nullptr), nullptr);
    EXPECT_EQ(htab_find(all, reinterpret_cast<void*>(3), nullptr), nullptr);
    EXPECT_EQ(masks(7, 9, 150), (std::array<std::uint32_t, 4>{}));

    // The pair (8, 9) is still there, so there is something to empty. Clearing keeps the tables,
    // whereas the reset below frees them and makes the lookups answer null.
    obsedit_clear();
    for (int t = 0; t < OBSEDIT_TABLES; ++t) {
        ASSERT_NE(obsedit_table(t), nullptr);
        EXPECT_TRUE(htab_is_empty(obsedit_table(t)));
    }
    obsedit_reset();
    for (int t = 0; t < OBSEDIT_TABLES; ++t) EXPECT_EQ(obsedit_table(t), nullptr);
}

// A thousand random edits and restores of three satellites against the closed-interval model,
// then the edited satellites at random times (in random order, so that the list searches move
// both ways) against the model's spans.
TEST_F(ObsEdits, RandomEditsAndRestoresMatchTheIntervalModel)
{
    // The fixed seed repeats the same operations from run to run. The standard leaves the
    // distributions' algorithm open, so another library may produce a different sequence.
    std::mt19937 rng(20260512);
    std::uniform_int_distribution<int> svOf(1, 3), startOf(0, 3000), lengthOf(0, 150), kindOf(0, 2);
    suite_testing::TempDir dir;
    const std::string ops = dir.file("ops.txt");
    {
        // The inner block closes the file, and so flushes it, before the Python script opens it.
        std::ofstream out(ops);
        for (int i = 0; i < 1000; ++i) {
            const int sv = svOf(rng), a = startOf(rng), b = a + lengthOf(rng);
            // About one operation in three is a restore. A length of 0 is possible too, which
            // edits or restores a single epoch.
            const bool isRestore = kindOf(rng) == 0;
            out << (isRestore ? "R " : "E ") << sv << ' ' << a << ' ' << b << '\n';
            ASSERT_EQ(isRestore ? restore(a, b, static_cast<std::int16_t>(sv)) : edit(a, b, static_cast<std::int16_t>(sv)),
                      0);
        }
    }
    const std::string cmd = "/usr/bin/python3 tests/tools/obsedit_model.py " + ops + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::map<int, Spans> model;
    char line[256];
    std::string output;
    while (std::fgets(line, sizeof line, p)) {
        output += line;
        std::istringstream in(line);
        int sv = 0;
        double s = 0, e = 0;
        // A line that does not hold three numbers, such as an error message, adds no span but is
        // still kept in output for the failure text.
        if (in >> sv >> s >> e) model[sv].emplace_back(s, e);
    }
    ASSERT_EQ(pclose(p), 0) << output;
    // Without this, a script that printed nothing would make the model say that nothing is edited.
    ASSERT_FALSE(model.empty());
    // Indexing the map adds an empty entry for a satellite the model left without spans, which is
    // then compared with an empty list.
    for (int sv = 1; sv <= 3; ++sv) EXPECT_EQ(spansOf(3, 4, nullptr, static_cast<std::int16_t>(sv)), model[sv]) << sv;

    std::uniform_real_distribution<double> timeOf(-10, 3200);
    for (int i = 0; i < 2000; ++i) {
        // Odd rounds fall half a second between epochs, where a one-second gap between spans has
        // to read as unedited; even rounds can hit the span ends exactly. Spans end at 3150 at the
        // latest, so the range reaches past both sides.
        const double t = std::floor(timeOf(rng)) + (i % 2 ? 0.5 : 0.0);
        std::uint32_t expected = 0;
        for (auto& [sv, spans] : model)
            for (const auto& [s, e] : spans)
                if (t >= s && t <= e) expected |= 1u << (sv - 1);
        const auto m = masks(4, 3, t);
        // The edits covered all observables, so the four masks must agree; the first and the last
        // are compared.
        ASSERT_EQ(m[0], expected) << "at " << t;
        ASSERT_EQ(m[3], expected) << "at " << t;
    }
}

}  // namespace obsedit_test
