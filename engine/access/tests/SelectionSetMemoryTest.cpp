/*
 * Checks the selection set, an ordered list of view and record handles, and the list of recently
 * used names kept beside it. A fake view lookup is installed for each fixture test, because
 * removing duplicates and intersecting decide by table type whether two handles mean the same
 * record. The helpers build a set from a vector and read it back, so expectations compare order as
 * well as content. Naming a set also writes to a shared recently used list, which is why the
 * fixture clears it first and deletes it afterwards. The list's own tests work on local objects
 * and need no fixture.
 */
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Views 5 and 9 read one table (type 27); view 6 another (type 48).
class FakeViews : public tViewLookup {
public:
    // Views 7 and 8 keep separate table ids although they share a table type, which lets the tests
    // tell sameness by type from sameness by table id.
    long TableID(long v) const override { return v == 9 ? 5 : v; }
    tTableType TableTypeFromViewID(long v) const override
    {
        return v == 5 || v == 9 ? ttPoint : v == 6 ? ttNECoordinate : v == 7 || v == 8 ? ttFeatureAttribute : ttNone;
    }
    // Point leads back to view 5, never 9, so going from view to type and back does not always
    // return the same view.
    long ViewIDFromTableType(tTableType t) const override { return t == ttPoint ? 5 : t == ttNECoordinate ? 6 : 0; }
};

class SelectionSetMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lookup is held by pointer to a member of this fixture, so TearDown must put the
        // previous one back before the fixture is destroyed.
        previous_ = tViewLookup::SetCurrent(&views_);
        tSelectionSet::MRUList()->Clear();
    }
    void TearDown() override
    {
        tViewLookup::SetCurrent(previous_);
        tSelectionSet::DeleteMRUList();
    }
    // Uses Append, which keeps repeated handles, so a test can start from a set with duplicates.
    static tSelectionSet Make(std::vector<tRecordHandle> handles)
    {
        tSelectionSet s;
        for (tRecordHandle h : handles) s.Append(h.viewID, h.recordID);
        return s;
    }
    static std::vector<tRecordHandle> Handles(const tSelectionSet& s)
    {
        std::vector<tRecordHandle> v;
        for (std::uint32_t i = 0; i < s.Count(); ++i) v.push_back(s[i]);
        return v;
    }
    FakeViews views_;
    const tViewLookup* previous_ = nullptr;
};

// Order counts: the same handles in another sequence are unequal. The size check comes first so
// that indexing b stays in range.
bool operator==(const std::vector<tRecordHandle>& a, const std::vector<tRecordHandle>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

const tRecordHandle a(5, 1), b(5, 2), c(5, 3), h(6, 7), x(6, 9);

TEST_F(SelectionSetMemory, AddMovesToTheEndAndToggleTakesOut)
{
    // The removed set starts out holding x, so each row also shows that earlier entries are kept
    // and new ones go after them. In the fourth row h is taken out and added again, so it must not
    // remain reported as removed.
    struct Case {
        const char* what;
        std::vector<tRecordHandle> start;
        int toggle;
        bool withRemoved;
        std::vector<tRecordHandle> after;
        std::vector<tRecordHandle> removedAfter;
    } cases[] = {
        {"present, plain add moves it last", {a, h, b}, 0, false, {a, b, h}, {}},
        {"present, toggled out into removed", {a, h, b}, 1, true, {a, b}, {x, h}},
        {"absent, toggle adds it", {a, b}, 1, true, {a, b, h}, {x}},
        {"present, plain add takes the reported copy back", {a, h, b}, 0, true, {a, b, h}, {x}},
        {"several copies all go, toggled", {h, a, h}, 1, true, {a}, {x, h, h}},
    };
    for (const Case& k : cases) {
        tSelectionSet s = Make(k.start);
        tSelectionSet removed = Make({x});
        s.Add(k.toggle, h, k.withRemoved ? &removed : nullptr);
        EXPECT_TRUE(Handles(s) == k.after) << k.what;
        if (k.withRemoved) {
            EXPECT_TRUE(Handles(removed) == k.removedAfter) << k.what;
        }
    }
}

TEST_F(SelectionSetMemory, RemoveTakesEveryCopy)
{
    // The result says whether anything was removed, not how many: three copies go and it is still
    // 1.
    tSelectionSet s = Make({h, h, a, h});
    EXPECT_EQ(s.Remove(h), 1);
    EXPECT_TRUE(Handles(s) == std::vector<tRecordHandle>{a});
    EXPECT_EQ(s.Remove(h), 0);
}

TEST_F(SelectionSetMemory, AddingASetKeepsItsOrderAndToggles)
{
    tSelectionSet s = Make({a, b});
    // Handles are added in the order given: c makes {a, b, c}, then a, already present, moves last
    // to give {b, c, a}.
    s.Add(0, Make({c, a}));
    EXPECT_TRUE(Handles(s) == (std::vector<tRecordHandle>{b, c, a}));

    tSelectionSet t = Make({a, b});
    tSelectionSet removed;
    t.Add(1, Make({b, c, h, h}), &removed);
    // b was present: out; c joins; h listed twice is added then toggled out again.
    EXPECT_TRUE(Handles(t) == (std::vector<tRecordHandle>{a, c}));
    EXPECT_TRUE(Handles(removed) == (std::vector<tRecordHandle>{b, h}));

    // The whole-set add matches adding handle by handle on a large set.
    tSelectionSet big, oneByOne, other;
    // In the other set 2996 and 3003 are multiples of 7 and become 100, so 100 is toggled out and
    // later added again near the end. Nine of the ids from 2990 to 2999 leave and nine from 3000
    // to 3009 join, so the count ends at 3000 as it began.
    for (long i = 0; i < 3000; ++i) big.Append(5, i);
    for (long i = 2990; i < 3010; ++i) other.Append(5, i % 7 == 0 ? 100 : i);
    oneByOne = big;
    big.Add(1, other);
    for (std::uint32_t i = 0; i < other.Count(); ++i) oneByOne.Add(1, other[i]);
    EXPECT_TRUE(Handles(big) == Handles(oneByOne));
}

TEST_F(SelectionSetMemory, RecordSamenessFollowsTheTableType)
{
    // Record 10 in view 6 stays because its table type differs, though the id is the same.
    tSelectionSet s = Make({tRecordHandle(5, 10), tRecordHandle(9, 10), tRecordHandle(6, 10), tRecordHandle(7, 3),
                            tRecordHandle(8, 3)});
    s.RemoveDuplicates();
    // Views 5 and 9 read one table; the two feature attribute views share table type 70.
    EXPECT_TRUE(Handles(s) == (std::vector<tRecordHandle>{tRecordHandle(5, 10), tRecordHandle(6, 10), tRecordHandle(7, 3)}));

    // The set keeps its own handles: 9/10 survives through the match with 5/10 and is not
    // rewritten to view 5.
    tSelectionSet t = Make({tRecordHandle(9, 10), tRecordHandle(6, 11), tRecordHandle(8, 3)});
    t.Intersect(Make({tRecordHandle(5, 10), tRecordHandle(7, 3)}));
    EXPECT_TRUE(Handles(t) == (std::vector<tRecordHandle>{tRecordHandle(9, 10), tRecordHandle(8, 3)}));

    // Over many pages of the set: the first handle of each record stays, in its place.
    tSelectionSet big;
    std::vector<tRecordHandle> expected;
    // Ids repeat after 1700 steps, so 5000 handles hold 1700 distinct records and the expected
    // list is the first 1700 in order.
    for (long i = 0; i < 5000; ++i) {
        const tRecordHandle h(i % 2 ? 9 : 5, i % 1700);
        big.Append(h.viewID, h.recordID);
        if (i < 1700) expected.push_back(h);
    }
    big.RemoveDuplicates();
    EXPECT_TRUE(Handles(big) == expected);
    tSelectionSet held;
    // Takes 0, 3, 6 and so on up to 1698, which is 567 ids, all through view 5. Odd ids sit in the
    // big set under view 9, so they match only by table type.
    for (long i = 0; i < 1700; i += 3) held.Append(5, i);
    big.Intersect(held);
    ASSERT_EQ(big.Count(), 567u);
    EXPECT_EQ(big[566].recordID, 1698);
}

TEST_F(SelectionSetMemory, EqualityAndNames)
{
    tSelectionSet one = Make({a, b}), two = Make({a, b});
    EXPECT_TRUE(one == two);
    // The name is part of equality, so equal handles are not enough.
    two.Name("Other");
    EXPECT_FALSE(one == two);
    EXPECT_TRUE(tSelectionSet() == tSelectionSet());
    tSelectionSet e1, e2;
    e1.Name("E1");
    EXPECT_FALSE(e1 == e2);
    // Naming keeps the recently used list in step.
    tMRUList& mru = *tSelectionSet::MRUList();
    ASSERT_EQ(mru.Count(), 2u);
    EXPECT_EQ(mru.ItemAt(0), tString("E1"));
    // Renaming replaces the entry where it stands; adding E2 as a new name would have left three
    // entries.
    e1.Name("E2");
    ASSERT_EQ(mru.Count(), 2u);
    EXPECT_EQ(mru.ItemAt(0), tString("E2"));
    EXPECT_EQ(mru.ItemAt(1), tString("Other"));
}

std::vector<std::string> MruEntries(const tMRUList& l)
{
    std::vector<std::string> v;
    for (unsigned i = 0; i < l.Count(); ++i) v.push_back(l.ItemAt(i).str());
    return v;
}

TEST(MRUList, AddKeepsTenNewestFirst)
{
    tMRUList l;
    // Eleven names go in, so the oldest, "0", falls off the end.
    for (int i = 0; i < 11; ++i) l.Add(tString(std::to_string(i)));
    EXPECT_EQ(MruEntries(l), (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    l.Add("5");   // already listed: moved first, nothing dropped
    EXPECT_EQ(MruEntries(l), (std::vector<std::string>{"5", "10", "9", "8", "7", "6", "4", "3", "2", "1"}));
    // An empty name is ignored. Were it added, the count would still be 10, but the entries read
    // below would only show the two names that follow.
    l.Add("");
    EXPECT_EQ(l.Count(), 10u);
    l.Add("a");
    l.Add("A");   // case counts
    EXPECT_EQ(MruEntries(l)[0], "A");
    EXPECT_EQ(MruEntries(l)[1], "a");
}

TEST(MRUList, DeleteAndRenameWorkOnWholeComponents)
{
    tMRUList l;
    for (const char* e : {"AB", "A/B/C", "B"}) l.Add(e);
    // The entry B goes entirely and A/B/C loses its middle component to become A/C, while AB stays
    // because B is only part of its name.
    l.Delete("B");
    EXPECT_EQ(MruEntries(l), (std::vector<std::string>{"A/C", "AB"}));
    l.Delete("Z");
    EXPECT_EQ(MruEntries(l), (std::vector<std::string>{"A/C", "AB"}));

    tMRUList r;
    for (const char* e : {"BA", "A/B", "A"}) r.Add(e);
    // Both A and the leading component of A/B change, BA does not, and the entries keep their
    // order.
    r.Rename("A", "X");
    EXPECT_EQ(MruEntries(r), (std::vector<std::string>{"X", "X/B", "BA"}));
}

}   // namespace
