/*
 * Orders small baseline lists by the rank of their occupations and checks which entries come first
 * and which are turned. Entry and Ranks build the input, OrderBaselines rearranges the list in
 * place, and Order writes the result as text to compare with a fixed string. The random networks
 * and the long chain have no such string, so CheckOrder tests the rules of the order against a
 * separate copy of the input. Lookups and rank values are checked on their own.
 */
#include "baseline/pairing/baselist.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

namespace {

// Values and file names derive from the occupation ids, so an end that moves without its data
// shows up: Entry(7, 1, 2) has fileA "1.dat" and valueB 20, and once turned it must have fileA
// "2.dat" and valueB 10.
tBaselineEntry Entry(std::int32_t pair, std::int32_t a, std::int32_t b, std::int32_t lock = 0, std::int32_t type = 1)
{
    tBaselineEntry e;
    e.pairID = pair;
    e.type = type;
    e.occupationA = a;
    e.occupationB = b;
    e.valueA = a * 10;
    e.valueB = b * 10;
    std::snprintf(e.fileA, sizeof e.fileA, "%d.dat", a);
    std::snprintf(e.fileB, sizeof e.fileB, "%d.dat", b);
    e.lock = lock;
    return e;
}

tBaselineList::tRankOf Ranks(std::map<std::int32_t, int> ranks)
{
    // The map is captured by value because the returned function outlives the parameter. An id
    // that is not in the map ranks 0.
    return [ranks](std::int32_t id) {
        const auto it = ranks.find(id);
        return it == ranks.end() ? 0 : it->second;
    };
}

// "pair:A>B" for each entry in order.
std::string Order(const tBaselineList& list)
{
    std::string s;
    for (const tBaselineEntry& e : list.Entries()) {
        if (!s.empty()) s += ' ';
        s += std::to_string(e.pairID) + ":" + std::to_string(e.occupationA) + ">" + std::to_string(e.occupationB);
        // The files and values move with their ends.
        EXPECT_EQ(std::string(e.fileA), std::to_string(e.occupationA) + ".dat");
        EXPECT_EQ(e.valueB, e.occupationB * 10);
    }
    return s;
}

TEST(BaselineOrder, Cases)
{
    // Ids left out of ranks count as 0, so {{1, 24}} makes occupation 1 the root. In the star case
    // entry 1 is turned and comes first; entry 3, with the root at its end A, then goes ahead of
    // entry 2, which has it at end B.
    struct Case {
        const char* what;
        std::vector<tBaselineEntry> entries;
        std::map<std::int32_t, int> ranks;
        const char* want;
    };
    // Occupations 1..4 stand for points P, Q, R, S.
    const Case cases[] = {
        {"one entry keeps its direction", {Entry(7, 1, 2)}, {{1, 3}, {2, 3}}, "7:1>2"},
        {"one entry turned to its better end B", {Entry(7, 1, 2)}, {{1, 3}, {2, 9}}, "7:2>1"},
        {"a locked entry is never turned at the root", {Entry(7, 1, 2, 1)}, {{1, 3}, {2, 9}}, "7:1>2"},
        {"a chain entered backwards is walked from its best point",
         {Entry(1, 2, 1), Entry(2, 3, 2), Entry(3, 4, 3)}, {{1, 24}}, "1:1>2 2:2>3 3:3>4"},
        {"a locked entry reached from end B keeps its direction and its place",
         {Entry(1, 1, 2), Entry(2, 3, 2, 1), Entry(3, 3, 4)}, {{1, 24}}, "1:1>2 2:3>2 3:3>4"},
        {"a second network follows the first, from its first node",
         {Entry(1, 5, 6), Entry(2, 1, 2), Entry(3, 6, 7), Entry(4, 2, 3)}, {{1, 24}}, "2:1>2 4:2>3 1:5>6 3:6>7"},
        {"parallel baselines both appear", {Entry(1, 1, 2), Entry(2, 2, 1)}, {{1, 5}}, "1:1>2 2:1>2"},
        {"ties keep the earlier entry and end A", {Entry(1, 1, 2), Entry(2, 3, 4)}, {{1, 5}, {2, 5}, {3, 5}, {4, 5}},
         "1:1>2 2:3>4"},
        {"a star from the root, end A items first", {Entry(1, 2, 1), Entry(2, 3, 1), Entry(3, 1, 4)}, {{1, 10}},
         "1:1>2 3:1>4 2:1>3"},
    };
    for (const Case& c : cases) {
        tBaselineList list;
        for (const tBaselineEntry& e : c.entries) list.Add(e);
        list.OrderBaselines(Ranks(c.ranks));
        EXPECT_EQ(Order(list), c.want) << c.what;
    }
}

TEST(BaselineOrder, LookupsAndRanks)
{
    tBaselineList list;
    list.Add(Entry(11, 1, 2));
    list.Add(Entry(12, 3, 4, 0, 4));
    list.Add(Entry(11, 5, 6));
    // Starts at a value that stands for neither direction, so the 0 expected below must have been
    // written by FindByEnds.
    int reversed = -1;
    // Pair id 11 is in the list twice, at 0 and 2; the lookup gives the first.
    EXPECT_EQ(list.FindByPairID(11), 0);
    EXPECT_EQ(list.FindByPairID(12), 1);
    EXPECT_EQ(list.FindByPairID(-11), -1);
    EXPECT_EQ(list.FindByPairID(99), -1);
    EXPECT_EQ(list.FindByEnds(3, 4, reversed), 1);
    EXPECT_EQ(reversed, 0);
    EXPECT_EQ(list.FindByEnds(4, 3, reversed), 1);
    EXPECT_EQ(reversed, 1);
    EXPECT_EQ(list.FindByEnds(-1, 3, reversed), -1);
    // Occupations 1 and 4 are both in the list, but in different entries, so there is no match.
    EXPECT_EQ(list.FindByEnds(1, 4, reversed), -1);
    EXPECT_TRUE(list.HasKinematicBaselineAt(4));
    EXPECT_FALSE(list.HasKinematicBaselineAt(1));
    EXPECT_FALSE(list.HasKinematicBaselineAt(-4));

    // The list ranks fit 24 - 5h - e and the engine ranks 248 - 40h - 2e: (1, 2) gives 17 and 204.
    // The out-of-range qualities here count as 4, so (0, 9) gives 20 and 240, except that an
    // out-of-range h makes the engine rank 0, as with (7, 0).
    struct RankCase {
        int h, e, list, engine;
    };
    const RankCase ranks[] = {{0, 0, 24, 248}, {1, 2, 17, 204}, {3, 3, 6, 122}, {0, 9, 20, 240},
                              {7, 0, 4, 0},   {-1, 1, 3, 0},   {2, -5, 10, 160}};
    for (const RankCase& r : ranks) {
        EXPECT_EQ(ListRank(r.h, r.e), r.list) << r.h << "," << r.e;
        EXPECT_EQ(EngineRank(r.h, r.e), r.engine) << r.h << "," << r.e;
    }
}

// An independent check of an ordered list: a permutation of the input; entry 0 starts at the
// best-ranked eligible end; each later entry with a reached end starts at a reached end unless
// it is locked (an entry with no end reached begins a further network).
void CheckOrder(const std::vector<tBaselineEntry>& input, const tBaselineList& list, const tBaselineList::tRankOf& rank)
{
    ASSERT_EQ(list.Count(), static_cast<int>(input.size()));
    // The ends are compared as a set because turning an entry swaps them; the pair id ties each
    // set to its own entry.
    std::multiset<std::pair<std::int32_t, std::set<std::int32_t>>> before, after;
    for (const tBaselineEntry& e : input) before.insert({e.pairID, {e.occupationA, e.occupationB}});
    for (const tBaselineEntry& e : list.Entries()) after.insert({e.pairID, {e.occupationA, e.occupationB}});
    ASSERT_EQ(before, after);
    std::map<std::int32_t, const tBaselineEntry*> inputOf;
    // Keyed by pair id, so the ids in the input must be unique.
    for (const tBaselineEntry& e : input) inputOf[e.pairID] = &e;
    int best = -1;
    for (const tBaselineEntry& e : input) {
        best = std::max(best, rank(e.occupationA));
        // A locked entry cannot be turned to start at its end B, so that end does not count
        // towards the best start.
        if (!e.lock) best = std::max(best, rank(e.occupationB));
    }
    EXPECT_EQ(rank(list[0].occupationA), best);
    std::set<std::int32_t> reached;
    for (int k = 0; k < list.Count(); ++k) {
        const tBaselineEntry& e = list[k];
        const bool a = reached.count(e.occupationA) > 0;
        const bool b = reached.count(e.occupationB) > 0;
        if (k > 0 && (a || b) && !e.lock) EXPECT_TRUE(a) << "entry " << k << " pair " << e.pairID;
        // A locked entry keeps its direction.
        const tBaselineEntry& in = *inputOf.at(e.pairID);
        if (in.lock) EXPECT_EQ(in.occupationA, e.occupationA);
        // The ends are added after the check, or an entry would count as reached through itself.
        reached.insert(e.occupationA);
        reached.insert(e.occupationB);
    }
}

TEST(BaselineOrder, RandomNetworksAreWalkedFromReachedEnds)
{
    // The fixed seed gives the same networks on each run, so a reported network number can be
    // found again.
    std::mt19937 random(132);
    for (int network = 0; network < 1000; ++network) {
        const int n = 1 + static_cast<int>(random() % 200);
        const int occupations = 2 + static_cast<int>(random() % (n + 2));
        std::map<std::int32_t, int> ranks;
        for (int id = 1; id <= occupations; ++id) ranks[id] = static_cast<int>(random() % 25);
        std::vector<tBaselineEntry> input;
        tBaselineList list;
        for (int i = 0; i < n; ++i) {
            const std::int32_t a = 1 + static_cast<std::int32_t>(random() % occupations);
            std::int32_t b = 1 + static_cast<std::int32_t>(random() % occupations);
            // Takes the next id and wraps at the last: with 5 occupations, a = 5 gives b = 1.
            if (b == a) b = a % occupations + 1;
            input.push_back(Entry(i + 1, a, b, random() % 5 == 0 ? 1 : 0));
            list.Add(input.back());
        }
        const tBaselineList::tRankOf rank = Ranks(ranks);
        list.OrderBaselines(rank);
        CheckOrder(input, list, rank);
        // An ASSERT in CheckOrder leaves only that function, so the loop has to stop by itself at
        // the first bad network.
        if (HasFatalFailure() || HasFailure()) {
            ADD_FAILURE() << "network " << network;
            return;
        }
    }
}

TEST(BaselineOrder, ListsBeyondSixteenBitCounts)
{
    // A chain of 40,000 baselines entered backwards: every one is turned and in chain order.
    const int n = 40000;
    std::vector<tBaselineEntry> input;
    tBaselineList list;
    for (int i = 0; i < n; ++i) {
        // Entry i runs from i + 2 to i + 1. With occupation 1 as the root, the first is turned to
        // 1>2, the second to 2>3 and so on; 40,000 is above 32,767, the largest signed 16-bit
        // count.
        input.push_back(Entry(i + 1, i + 2, i + 1));
        list.Add(input.back());
    }
    const tBaselineList::tRankOf rank = [](std::int32_t id) { return id == 1 ? 24 : 0; };
    list.OrderBaselines(rank);
    CheckOrder(input, list, rank);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(list[i].pairID, i + 1);
        ASSERT_EQ(list[i].occupationA, i + 1);
    }
}

TEST(BaselineOrder, ABaselineBetweenOneOccupationIsKept)
{
    tBaselineList list;
    list.Add(Entry(1, 1, 2));
    // Both ends are occupation 2, so the entry is reached from either end but must be listed just
    // once.
    list.Add(Entry(2, 2, 2));
    list.Add(Entry(3, 2, 3));
    list.OrderBaselines(Ranks({{1, 5}}));
    EXPECT_EQ(Order(list), "1:1>2 2:2>2 3:2>3");
}

} // namespace
