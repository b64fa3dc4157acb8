// Sorted name and number tables: equal names in their order of insertion, the last equal name
// found, keys replaced or inserted, and both against a sorted container over many insertions.
#include "road/roaddata/SortedTables.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Both handles start at 0 and each test creates just the table it needs, so TearDown also passes a
// handle still at 0 to the other table's free function.
class SortedTablesTest : public RoadUnitsTest {
protected:
    void TearDown() override
    {
        FreeNameTable(names);
        FreeNumberTable(numbers);
        RoadUnitsTest::TearDown();
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        std::string n;
        TSectionPoint p;
        // Positions count from 1; the first one without an entry ends the loop.
        for (int i = 1; NameTableEntry(names, i, n, p); ++i) out.push_back(n);
        return out;
    }
    TPagedArrayHandle names = 0, numbers = 0;
};

TEST_F(SortedTablesTest, NamesKeepTheirInsertionOrderAmongEquals)
{
    ASSERT_TRUE(CreateNameTable(names));
    InsertName(names, "B", {1, 10});
    InsertName(names, "a", {2, 20});
    InsertName(names, "b", {3, 30});
    // "B" and "b" compare equal and stay in the order they were inserted, while "a" moves ahead of
    // both.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "B", "b"}));
    TSectionPoint p;
    ASSERT_TRUE(LookupName(names, "B", p));
    // Of the equal names the last one answers: "B" yields the record stored under "b".
    EXPECT_EQ(p.offset, 3);
    EXPECT_FALSE(LookupName(names, "c", p));
    int index = 0;
    EXPECT_FALSE(FindName(names, "c", index));
    // On a miss the index is where the name would go, here one past the three entries.
    EXPECT_EQ(index, 4);
    // Letters beyond ASCII too, in either case.
    InsertName(names, "\xc3\xa9" "cluse", {5, 50});
    // The literal is split because a hex escape would otherwise take the following C as another
    // digit.
    ASSERT_TRUE(LookupName(names, "\xc3\x89" "CLUSE", p));
    EXPECT_EQ(p.offset, 5);
    EXPECT_FALSE(LookupName(names, "\xd0\xb4\xd0\xbe\xd0\xbc", p));
    InsertName(names, "\xd0\x94\xd0\x9e\xd0\x9c", {6, 60});
    ASSERT_TRUE(LookupName(names, "\xd0\xb4\xd0\xbe\xd0\xbc", p));
    EXPECT_EQ(p.offset, 6);
    InsertName(names, "A NAME LONGER THAN TWENTY", {4, 40});
    // The 25-character name is found by its first 20 characters.
    EXPECT_TRUE(LookupName(names, "a name longer than t", p));
    ClearNameTable(names);
    EXPECT_EQ(NameTableCount(names), 0);
    EXPECT_FALSE(LookupName(names, "a", p));

    // Against a stable sort without regard to case.
    std::mt19937 random(7);
    std::vector<std::pair<std::string, int>> model;
    // Six letters and three digits give 18 names apart from case, so 300 insertions produce many
    // equals; the offset i tells them apart.
    for (int i = 0; i < 300; ++i) {
        std::string n(1, static_cast<char>('a' + random() % 6));
        if (random() % 2) n[0] = static_cast<char>(n[0] - 32);
        n += std::to_string(random() % 3);
        InsertName(names, n, {static_cast<double>(i), 0});
        model.emplace_back(n, i);
    }
    // The sort has to be stable, or equal names could lose their insertion order in the model.
    std::stable_sort(model.begin(), model.end(),
                     [](const auto& x, const auto& y) { return strcasecmp(x.first.c_str(), y.first.c_str()) < 0; });
    ASSERT_EQ(NameTableCount(names), 300);
    for (int i = 1; i <= 300; ++i) {
        std::string n;
        ASSERT_TRUE(NameTableEntry(names, i, n, p));
        EXPECT_EQ(n, model[static_cast<size_t>(i - 1)].first) << i;
        EXPECT_EQ(p.offset, model[static_cast<size_t>(i - 1)].second) << i;
    }
}

TEST_F(SortedTablesTest, NumbersAreReplacedOrInserted)
{
    ASSERT_TRUE(CreateNumberTable(numbers));
    TNumberRecord r{};
    for (const int key : {9, 2, 5}) {
        r[0] = static_cast<std::uint8_t>(key);
        PutNumber(numbers, key, r);
    }
    r[0] = 55;
    // Key 5 exists, so its record is replaced; key 6 is new and goes between 5 and 9.
    PutNumber(numbers, 5, r);
    r[0] = 66;
    PutNumber(numbers, 6, r);
    std::vector<int> keys;
    std::vector<int> first;
    std::int32_t k;
    for (int i = 1; NumberTableEntry(numbers, i, k, r); ++i) {
        keys.push_back(k);
        first.push_back(r[0]);
    }
    EXPECT_EQ(keys, (std::vector<int>{2, 5, 6, 9}));
    EXPECT_EQ(first, (std::vector<int>{2, 55, 66, 9}));
    ASSERT_TRUE(LookupNumber(numbers, 6, r));
    EXPECT_EQ(r[0], 66);
    EXPECT_FALSE(LookupNumber(numbers, 7, r));

    std::mt19937 random(11);
    std::map<int, int> model;
    ClearNumberTable(numbers);
    for (int i = 0; i < 500; ++i) {
        // The cast comes before the subtraction, as unsigned arithmetic would wrap; keys run from
        // -200 to 199, and 500 draws must repeat some.
        const int key = static_cast<int>(random() % 400) - 200;
        r[0] = static_cast<std::uint8_t>(i);
        PutNumber(numbers, key, r);
        // Matches the cast to one byte above: i = 300 is stored as 44.
        model[key] = i & 0xFF;
    }
    ASSERT_EQ(NumberTableCount(numbers), static_cast<int>(model.size()));
    int i = 1;
    // The map iterates in ascending signed order, so negative keys must come first in the table
    // too.
    for (const auto& [key, value] : model) {
        ASSERT_TRUE(NumberTableEntry(numbers, i++, k, r));
        EXPECT_EQ(k, key);
        EXPECT_EQ(r[0], value);
    }
}

}  // namespace
