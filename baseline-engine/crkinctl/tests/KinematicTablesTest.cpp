// The kinematic vector table, the kinematic list's access and queries, and the user vector table.
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/crkinctl/usrfbl.h"
#include "baseline-engine/crstcntl/tests/StaticFixture.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/ferrixseams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kinematic_test {

using static_test::At;

// Records what the table shows, in order.
struct Shown {
    // One line is stored for each callback: "rows owner id style flag", "kin vector id index kind"
    // or "host id value". As they share a single list, a test can check the order between the
    // three kinds of call as well.
    std::vector<std::string> calls;
    // Return value of both row callbacks: 0 accepts the row, anything else stands for a display
    // that refuses it. The host callback does not use it and returns 0.
    int refuseRows = 0;
};

class KinematicTables : public ::testing::Test {
protected:
    // The callbacks capture this, so they may be called only while the fixture lives; TearDown
    // takes the display away again for that reason.
    void SetUp() override
    {
        KinVectDisplay d;
        d.solutionRows = [this](std::int32_t owner, std::int32_t id, int style, int flag) {
            shown.calls.push_back("rows " + std::to_string(owner) + " " + std::to_string(id) + " " +
                                  std::to_string(style) + " " + std::to_string(flag));
            return shown.refuseRows;
        };
        d.kinematicRow = [this](std::int32_t vector, std::int32_t id, int index, int kind) {
            shown.calls.push_back("kin " + std::to_string(vector) + " " + std::to_string(id) + " " +
                                  std::to_string(index) + " " + std::to_string(kind));
            return shown.refuseRows;
        };
        d.notifyHost = [this](std::int32_t id, int value) {
            shown.calls.push_back("host " + std::to_string(id) + " " + std::to_string(value));
            return 0;
        };
        kinvect_set_display(&d);
        // The copy has to be taken before kinvect_install_seams, or TearDown would put back the
        // table's own entries instead of the ones found here.
        seams = ferrix_seams();
        kinvect_install_seams();
    }
    void TearDown() override
    {
        // Tests leave their vectors and list entries in place and rely on this call to release
        // them. It also has to cope with nothing being left, since one test has already called it
        // by then.
        kinnet_free_all();
        kinvect_set_display(nullptr);
        ferrix_seams() = seams;
    }
    // An entry of the list with pairs of the given survey kinds (base kind, rover kind).
    static void AddEntry(std::uint32_t base, std::uint32_t rover, double start, double end,
                         const std::vector<std::pair<std::uint8_t, std::uint8_t>>& kinds, int inits = 0)
    {
        // Number is the count before the append plus one, so entries are numbered 1, 2, 3 in the
        // order they are added.
        KinListEntry e{};
        e.base = base;
        e.rover = rover;
        e.start = At(start);
        e.end = At(end);
        e.number = kinlst_count() + 1;
        e.pairs = llist_new();
        for (auto [a, b] : kinds) {
            // Only the two kinds matter to these tests; calloc leaves the times and segments of
            // the pair at zero. The pair is not freed here, as it belongs to the entry from the
            // append on.
            auto* p = static_cast<SpanPair*>(std::calloc(1, sizeof(SpanPair)));
            p->firstKind = a;
            p->secondKind = b;
            llist_insert(e.pairs, p, LLIST_AT_TAIL);
        }
        // With inits at 0 the entry has no array at all, and its pointer stays null;
        // kinqry_init_count is expected to answer 0 for such an entry, not -1.
        if (inits) {
            e.inits = darray_new(0);
            for (int i = 0; i < inits; ++i) {
                KinInit init{};
                init.kind = KININIT_KNOWN_VECTOR;
                init.vector = static_cast<double*>(std::calloc(3, sizeof(double)));
                darray_append(e.inits, &init, sizeof init, 1);
            }
        }
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // an entry too few.
        ASSERT_EQ(kinlst_append(&e), 0);
    }
    Shown shown;
    FerrixSeams seams;
};

TEST_F(KinematicTables, SolutionRecordsGrowInTensAndKeepTheirContents)
{
    ASSERT_EQ(kinvect_init(2), 0);
    ASSERT_EQ(kinvect_add(500, 3, 4), 0);
    // The numbers run from 1001 to 1011 and the ids from 2001 to 2011. The eleventh record is the
    // first beyond ten, so the records stored before it must survive the growth of the array.
    for (int i = 1; i <= 11; ++i) ASSERT_EQ(kinvect_add_solution(500, 1000 + i, 2000 + i, KINVECT_KNOWN_INIT), 0);
    KinVector* list = nullptr;
    // The return value is the number of vectors added, not the room made by kinvect_init: one
    // vector in a table for two gives 1.
    ASSERT_EQ(kinvect_get_list(&list), 1);
    ASSERT_EQ(list[0].solution_count, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(list[0].solutions[i].solution_number, 1001 + i);
        EXPECT_EQ(list[0].solutions[i].solution_id, 2001 + i);
    }
    // Only the first record of the vector is shown in the lead style.
    EXPECT_EQ(shown.calls[0], "rows 1001 2001 2 1");
    EXPECT_EQ(shown.calls[1], "rows 1002 2002 1 1");
    EXPECT_EQ(kinvect_get_list(nullptr), -1);
}

TEST_F(KinematicTables, FullTableAndUnknownVectorsFail)
{
    // Adding needs a table first. After kinvect_init(1) the second vector is refused as well, and
    // the count stays at 1, so a refusal leaves no half-made entry.
    EXPECT_EQ(kinvect_add(1, 1, 2), -1);  // no table
    EXPECT_EQ(kinvect_add_solution(1, 1, 1, KINVECT_KINEMATIC), -1);
    ASSERT_EQ(kinvect_init(1), 0);
    ASSERT_EQ(kinvect_add(7, 1, 2), 0);
    EXPECT_EQ(kinvect_add(8, 1, 2), -1);
    EXPECT_EQ(kinvect_count(), 1);
    EXPECT_EQ(kinvect_add_part(8, 1, KINVECT_PART_SPAN), -1);
    // Set only now, so that the failure of the next call comes from the display: vector 7 exists,
    // unlike vector 8 above.
    shown.refuseRows = 1;
    // A refused row fails the call; the record stays.
    EXPECT_EQ(kinvect_add_part(7, 31, KINVECT_PART_SPAN), -1);
    KinVector* list = nullptr;
    kinvect_get_list(&list);
    // A caller that gets -1 must not simply add the part again, since the first attempt is already
    // counted.
    EXPECT_EQ(list[0].part_count, 1);
}

TEST_F(KinematicTables, HostHearsOfStaticInitialisationsAndParts)
{
    ASSERT_EQ(kinvect_init(3), 0);
    ASSERT_EQ(kinvect_add(10, 1, 2), 0);
    ASSERT_EQ(kinvect_add(11, 1, 3), 0);
    ASSERT_EQ(kinvect_add_solution(10, 101, 201, KINVECT_STATIC_INIT), 0);
    ASSERT_EQ(kinvect_add_solution(10, 102, 202, KINVECT_KNOWN_INIT), 0);
    // A kinematic record carries the number of its vector, here 10, while each initialisation
    // above has a number of its own.
    ASSERT_EQ(kinvect_add_solution(10, 10, 203, KINVECT_KINEMATIC), 0);
    ASSERT_EQ(kinvect_add_part(10, 204, KINVECT_PART_SPAN), 0);
    ASSERT_EQ(kinvect_add_part(10, 205, KINVECT_PART_STOP), 0);
    // The first record of vector 11 is shown in style 2 again, although vector 10 already had its
    // own: the lead style goes by vector, not by table.
    ASSERT_EQ(kinvect_add_solution(11, 111, 211, KINVECT_KNOWN_INIT), 0);
    // The kinematic record takes index 0 and the parts follow as 1 and 2; the last number is 0 for
    // the kinematic record and the span, 1 for the stop. The host hears 1 for a static
    // initialisation or a stop and 2 for a span, and nothing for known initialisations or the
    // kinematic record.
    const std::vector<std::string> expected = {
        "rows 101 201 2 1", "host 201 1", "rows 102 202 1 1", "kin 10 203 0 0",
        "kin 10 204 1 0",   "host 204 2", "kin 10 205 2 1",   "host 205 1", "rows 111 211 2 1"};
    EXPECT_EQ(shown.calls, expected);
}

TEST_F(KinematicTables, LookupsOverTheSlots)
{
    std::int32_t ids[2] = {11, 99};
    KinVector out[2];
    EXPECT_EQ(kinvect_get_entries(ids, 2, out), -1);  // no table: both zeroed
    EXPECT_EQ(out[0].id, 0);
    EXPECT_EQ(kinvect_contains(11), 0);
    ASSERT_EQ(kinvect_init(4), 0);
    ASSERT_EQ(kinvect_add(10, 1, 2), 0);
    ASSERT_EQ(kinvect_add(11, 5, 6), 0);
    // One unknown id makes the whole call return -1, yet the known one is still filled in. Which
    // id was missing shows only in the zeroed entry: 11 is found, 99 is not.
    EXPECT_EQ(kinvect_get_entries(ids, 2, out), -1);
    EXPECT_EQ(out[0].id, 11);
    EXPECT_EQ(out[0].base, 5);
    EXPECT_EQ(out[1].id, 0);
    EXPECT_EQ(out[1].base, 0);
    ids[1] = 10;
    // Results follow the order of the ids asked for, not that of the table: 11 sits in the second
    // slot but comes out first.
    EXPECT_EQ(kinvect_get_entries(ids, 2, out), 0);
    EXPECT_EQ(kinvect_contains(10), 1);
    EXPECT_EQ(kinvect_contains(12), 0);
}

TEST_F(KinematicTables, EngineEntriesAnswerFromTheTable)
{
    ASSERT_EQ(kinvect_init(2), 0);
    ASSERT_EQ(kinvect_add(10, 1, 2), 0);
    ASSERT_EQ(kinvect_add(20, 3, 4), 0);
    ASSERT_EQ(kinvect_add_solution(10, 101, 201, KINVECT_STATIC_INIT), 0);
    ASSERT_EQ(kinvect_add_solution(10, 10, 202, KINVECT_KINEMATIC), 0);
    ASSERT_EQ(kinvect_add_part(10, 203, KINVECT_PART_STOP), 0);
    ASSERT_EQ(kinvect_add_part(10, 204, KINVECT_PART_SPAN), 0);
    ASSERT_EQ(kinvect_add_part(10, 205, KINVECT_PART_STOP), 0);
    const FerrixSeams& s = ferrix_seams();
    // A number is known if it is the id of a vector (10, or 20 with no records at all) or the
    // number of a stored record (101). 102 is neither.
    EXPECT_TRUE(s.kinvect_knows_number(10));
    EXPECT_TRUE(s.kinvect_knows_number(101));
    EXPECT_TRUE(s.kinvect_knows_number(20));
    EXPECT_FALSE(s.kinvect_knows_number(102));
    std::int32_t ordinal = -1;
    // The ordinal counts from 1 among the parts of the kind asked for. The stops are 203 and 205,
    // and the span 204 between them is passed over, so 205 gives 2.
    EXPECT_TRUE(s.kinvect_part_index(10, 205, KINVECT_PART_STOP, &ordinal));
    EXPECT_EQ(ordinal, 2);  // second of the stops
    // The result only says that the vector is known. Part 204 is a span, so asked for as a stop it
    // gives true with ordinal 0; the unknown vector 30 gives false.
    EXPECT_TRUE(s.kinvect_part_index(10, 204, KINVECT_PART_STOP, &ordinal));
    EXPECT_EQ(ordinal, 0);
    EXPECT_FALSE(s.kinvect_part_index(30, 204, KINVECT_PART_STOP, &ordinal));
    const auto items = s.kinvect_result_items();
    // The static initialisation 201 and the parts 203, 204 and 205 make four. The kinematic record
    // 202 is no item, and vector 20, which has no records, adds none.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].solutionId, 201);
    EXPECT_EQ(items[0].pair, 0);
    EXPECT_EQ(items[0].number, 101u);
    EXPECT_EQ(items[1].solutionId, 203);
    EXPECT_EQ(items[1].partKind, KINVECT_PART_STOP);
    EXPECT_EQ(items[1].pair, 1);
    EXPECT_EQ(items[1].files[0], 1u);
    EXPECT_EQ(items[1].files[1], 2u);
    // A part is listed under the number of its vector, 10, whereas the initialisation above has
    // its own number, 101.
    EXPECT_EQ(items[1].number, 10u);
    // A part is found by its id under the number of its vector. The last query shows that an
    // unknown id gives 0 there, although kinematic record 202 is stored under the same number 10.
    EXPECT_EQ(s.kinvect_reported_solution(10, 204), 204u);
    EXPECT_EQ(s.kinvect_reported_solution(101, 999), 201u);  // the static initialisation stored under 101
    EXPECT_EQ(s.kinvect_reported_solution(10, 999), 0u);
}

TEST_F(KinematicTables, ListAccessQueriesAndPlanItems)
{
    EXPECT_EQ(kinlst_first(), nullptr);
    EXPECT_EQ(kinlst_count(), 0);
    EXPECT_EQ(kinqry_pair_count(nullptr), -1);
    EXPECT_EQ(kinqry_init_count(nullptr), -1);
    AddEntry(1, 2, 0, 600, {{0, 0}, {0, 2}, {1, 0}}, 2);
    AddEntry(1, 3, 700, 900, {{3, 0}, {2, 3}});
    AddEntry(2, 3, 0, 100, {{1, 1}});
    EXPECT_EQ(kinlst_count(), 3);
    // First, next and kinqry_entry share one position in the list. First gives entry 0, next entry
    // 1, and kinqry_entry(-1) moves on to entry 2, after which next has nothing left and gives
    // null.
    EXPECT_EQ(kinlst_first()->rover, 2u);
    EXPECT_EQ(kinlst_next()->rover, 3u);
    EXPECT_EQ(kinqry_entry(-1)->base, 2u);
    EXPECT_EQ(kinlst_next(), nullptr);
    // For kinlst_at a negative index is simply out of range; only kinqry_entry reads -1 as a
    // request for the following entry.
    EXPECT_EQ(kinlst_at(-1), nullptr);
    EXPECT_EQ(kinlst_at(3), nullptr);
    EXPECT_EQ(kinqry_entry(0)->number, 1);
    EXPECT_EQ(kinqry_entry(-1)->number, 2);  // the entry after the one returned last
    EXPECT_EQ(kinqry_pair_count(kinlst_at(0)), 3);
    EXPECT_EQ(kinqry_init_count(kinlst_at(0)), 2);
    EXPECT_EQ(kinqry_init_count(kinlst_at(1)), 0);
    // Of the six pairs, three have both kinds at 0 or 1: {0, 0} and {1, 0} in the first entry and
    // {1, 1} in the third. A moving kind on either side leaves a pair out.
    EXPECT_EQ(kinvect_count_static_pairs(), 3);
    EXPECT_EQ(kinvect_planned_count(), 3);
    const auto items = ferrix_seams().kinqry_plan_items();
    ASSERT_EQ(items.size(), 3u);
    // Vectors comes from the two initialisations of the first entry, and spanPairs takes in all
    // three of its pairs, the one with a moving rover included.
    EXPECT_EQ(items[0].vectors, 2);
    EXPECT_EQ(items[0].spanPairs, 3);
    EXPECT_EQ(items[1].files[1], 3u);
    EXPECT_DOUBLE_EQ(items[1].start.seconds, 700);
    EXPECT_EQ(ferrix_seams().kinvect_count_static_pairs(), 3);
    kinnet_free_all();  // the leak check sees the pairs and records go
    EXPECT_EQ(kinlst_count(), 0);
    EXPECT_EQ(ferrix_seams().kinvect_count_static_pairs(), 0);
}

TEST_F(KinematicTables, UserVectorsAreStoredLowerSegmentFirst)
{
    const double v[3] = {1, -2, 3};
    const GpsTime s = At(0), e = At(300);
    // Added from 9 to 4 as {1, -2, 3}, the vector is kept from 4 to 9 as {-1, 2, -3}. A query in
    // either order finds it, with the sign turned to suit the order asked for.
    ASSERT_EQ(usrfbl_add(9, 4, &s, &e, v), 0);
    DArray* out = darray_new(0);
    ASSERT_EQ(usrfbl_get(4, 9, out), 0);
    ASSERT_EQ(usrfbl_get(9, 4, out), 0);
    // Finding nothing is no failure: the call returns 0 and leaves the array as it was, so the
    // count below is 2 after three queries.
    ASSERT_EQ(usrfbl_get(4, 5, out), 0);  // nothing stored for the pair
    ASSERT_EQ(out->count, 2);
    const auto* a = static_cast<const UserVector*>(out->entries[0]->data);
    const auto* b = static_cast<const UserVector*>(out->entries[1]->data);
    EXPECT_EQ(a->firstSegment, 4u);
    EXPECT_DOUBLE_EQ(a->vector[0], -1);
    EXPECT_DOUBLE_EQ(a->vector[1], 2);
    EXPECT_EQ(b->firstSegment, 9u);
    EXPECT_DOUBLE_EQ(b->vector[2], 3);
    darray_free(out);
    EXPECT_EQ(usrfbl_get(4, 9, nullptr), -1);
    EXPECT_EQ(usrfbl_add(4, 9, &s, nullptr, v), -1);
}

TEST_F(KinematicTables, LongestUserVectorWinsTheFirstOnATie)
{
    const double first[3] = {1, 0, 0}, second[3] = {2, 0, 0}, third[3] = {3, 0, 0};
    double v[3] = {};
    // No vector gives 0 and a found one gives 1, so this result is a count, not an error code. The
    // check needs a table without vectors for this pair at the start.
    EXPECT_EQ(usrfbl_best(4, 9, v), 0);
    const GpsTime s = At(0), e300 = At(300), e301 = At(301);
    ASSERT_EQ(usrfbl_add(4, 9, &s, &e300, first), 0);
    ASSERT_EQ(usrfbl_add(9, 4, &s, &e300, second), 0);
    // Both vectors span 300 s. The second, added from 9 to 4, would read -2 in this direction, so
    // the value 1 proves that the earlier one was kept.
    ASSERT_EQ(usrfbl_best(4, 9, v), 1);
    EXPECT_DOUBLE_EQ(v[0], 1);
    ASSERT_EQ(usrfbl_add(4, 9, &s, &e301, third), 0);
    // One second more, 301 against 300, is enough to win. The third vector was added from 4 to 9
    // and is asked for from 9 to 4, hence -3.
    ASSERT_EQ(usrfbl_best(9, 4, v), 1);
    EXPECT_DOUBLE_EQ(v[0], -3);
    // A vector at one epoch (the desktop's file pairs) is used too.
    ASSERT_EQ(usrfbl_add(5, 6, &s, &s, first), 0);
    ASSERT_EQ(usrfbl_best(5, 6, v), 1);
    EXPECT_DOUBLE_EQ(v[0], 1);
}

class UserVectorsFromTheDatabase : public static_test::StaticTest {
protected:
    void TearDown() override
    {
        // The stored vectors are released first, before the base fixture takes its own state down.
        usrfbl_free();
        StaticTest::TearDown();
    }
};

TEST_F(UserVectorsFromTheDatabase, FilePairAtAnEpochAndStationOverlaps)
{
    AddFile(1, 15, "/job/base.dat");
    AddFile(2, 15, "/job/rover.dat");
    // The base occupies its station throughout, the rover from 0 to 1000 and again from 2000 to
    // 3000. The epoch 2500 thus picks the second rover segment, and 1500 falls in the gap.
    const std::int32_t a = AddSegment(1, "BASE", 0, 3600);
    const std::int32_t b1 = AddSegment(2, "ROVR", 0, 1000);
    const std::int32_t b2 = AddSegment(2, "ROVR", 2000, 3000);
    ASSERT_GT(a, 0);
    const double v[3] = {10, 20, 30};
    const GpsTime t = At(2500);
    usrfbl_install_seams();
    // The files are registered with a directory but looked up here by bare name.
    ASSERT_EQ(ferrix_seams().usrfbl_add_files("base.dat", "rover.dat", &t, v), 0);
    EXPECT_EQ(usrfbl_add_files("base.dat", "missing.dat", &t, v), -1);
    const GpsTime gap = At(1500);
    EXPECT_EQ(usrfbl_add_files("base.dat", "rover.dat", &gap, v), -1);  // the rover was not there
    double out[3] = {};
    ASSERT_EQ(usrfbl_best(static_cast<std::uint32_t>(b2), static_cast<std::uint32_t>(a), out), 1);
    // Asked from rover to base, so the 20 given from base to rover comes back as -20. The first
    // rover segment got nothing, as the epoch lies outside it.
    EXPECT_DOUBLE_EQ(out[1], -20);
    EXPECT_EQ(usrfbl_best(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b1), out), 0);

    // Stations need no epoch: the vector is stored for the time two occupations share. For the
    // base (0 to 3600) and the first rover segment (0 to 1000) that is 0 to 1000.
    ASSERT_EQ(usrfbl_add_stations("BASE", "ROVR", v), 0);
    DArray* list = darray_new(0);
    ASSERT_EQ(usrfbl_get(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b1), list), 0);
    ASSERT_EQ(list->count, 1);
    const auto* u = static_cast<const UserVector*>(list->entries[0]->data);
    EXPECT_DOUBLE_EQ(u->start.seconds, 0);
    EXPECT_DOUBLE_EQ(u->end.seconds, 1000);
    darray_free(list);
}

}  // namespace kinematic_test
